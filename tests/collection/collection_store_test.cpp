// The collection store: adding, deleting and renumbering, opening files into
// the store (the count always follows the rows made), saving atomically in
// display order, the colorimetry settings, and the average of the selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include <sys/stat.h>

#include "app/app.h"
#include "collection/collection_file.h"
#include "collection/collection_store.h"
#include "collection/specimen_clipboard.h"
#include "colour/illuminant_table.h"
#include "colour/spec_module.h"
#include "collection_support.h"
#include "graph/graph_model.h"
#include "platform/atomic_save.h"
#include "platform/failing_device.h"
#include "platform/number_format.h"
#include "platform/ticks.h"

namespace CF = CollectionFile;
using CollectionTest::Bytes;

namespace {

class Store : public CollectionStore {
 public:
  Store() {
    CollectionTest::InitColour();
    TakeSettingsFromApp();
  }
  int updateListCalls = 0;
  std::vector<std::string> titles;
  // What the progress window was told, with the rows and messages there were then.
  std::vector<std::string> progress;
  void UpdateList() override { ++updateListCalls; }
  void TitleChanged(const std::string& t) override { titles.push_back(t); }

 protected:
  void ProgressShow(std::int64_t maximum, const std::string& message) override {
    progress.push_back("show 0.." + std::to_string(maximum) + " \"" + message + "\"" + Now());
  }
  void ProgressValue(std::int64_t value) override { progress.push_back("at " + std::to_string(value) + Now()); }
  void ProgressHide() override { progress.push_back("hide" + Now()); }

 private:
  std::string Now() const {
    return " (" + std::to_string(LstId.RowCount()) + " rows, " + std::to_string(Messages.size()) + " messages)";
  }
};

std::shared_ptr<Specimen> Refl(const std::string& id) {
  return std::make_shared<Specimen>(CollectionTest::MakeReflective36(id));
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(CollectionStore, AddSpecimenNumbersRowsAndCounts) {
  Store st;
  auto a = Refl("a");
  st.AddSpecimen(a);
  EXPECT_EQ(st.gnspec, 1);
  EXPECT_EQ(st.TotalSpecimensCaption, "1 specimen");
  EXPECT_EQ(st.LstId.Cell(0, 1), "a");
  EXPECT_EQ(st.LstId.Cell(0, st.LstId.ColumnCount() - 1), "0");
  EXPECT_EQ(st.spec(0), a);  // the very object, shared
  EXPECT_TRUE(a->Data1nmAvailable);
  EXPECT_GT(a->Yt, 0.0);
  EXPECT_EQ(st.LstId.RowPicture(0).width, 20);
  EXPECT_TRUE(st.ListModified);
  st.AddSpecimen(Refl("b"));
  EXPECT_EQ(st.TotalSpecimensCaption, "2 specimens");
  EXPECT_EQ(st.LstId.Cell(1, st.LstId.ColumnCount() - 1), "1");
  EXPECT_THROW(st.AddSpecimen(nullptr), NilObjectException);
  // ResizeStorage leaves empty entries; the next addition goes after them.
  Store s2;
  EXPECT_TRUE(s2.ResizeStorage(5));
  EXPECT_EQ(s2.spec.Count(), 5);
  s2.AddSpecimen(Refl("c"));
  EXPECT_EQ(s2.LstId.Cell(0, s2.LstId.ColumnCount() - 1), "5");
  EXPECT_FALSE(s2.ResizeStorage(-1));
  EXPECT_EQ(s2.Messages.back(), "** Error ** Unable to allocate specimen storage.");
}

TEST(CollectionStore, DeleteCompactsTheStoreAndRenumbers) {
  Store st;
  for (const char* id : {"a", "b", "c", "d"}) st.AddSpecimen(Refl(id));
  st.LstId.Reorder({3, 2, 1, 0});  // display d c b a
  st.LstId.SetSelected(1, true);   // c
  st.LstId.SetSelected(3, true);   // a
  st.ResetListModified();
  st.DeleteSpecimens();
  EXPECT_FALSE(st.UpdateInProgress);
  ASSERT_EQ(st.gnspec, 2);
  EXPECT_EQ(st.spec.Count(), 2);
  EXPECT_EQ(st.TotalSpecimensCaption, "2 specimens");
  EXPECT_TRUE(st.ListModified);
  for (std::int64_t r = 0; r < 2; ++r) EXPECT_EQ(st.RowSpecimen(r)->Id1, st.LstId.Cell(r, 1));
  EXPECT_EQ(st.LstId.Cell(0, 1), "d");
  EXPECT_EQ(st.LstId.Cell(0, st.LstId.ColumnCount() - 1), "1");
  EXPECT_EQ(st.LstId.Cell(1, st.LstId.ColumnCount() - 1), "0");
}

TEST(CollectionStore, RecentListHoldsTwentyNewestFirst) {
  App::RecentCollections.clear();
  Store st;
  for (int i = 0; i < 20; ++i) st.AddToRecentList("f" + std::to_string(i));
  st.AddToRecentList("f5");
  ASSERT_EQ(App::RecentCollections.size(), 20u);
  EXPECT_EQ(App::RecentCollections.front(), "f5");
  EXPECT_EQ(App::RecentCollections.back(), "f1");
  App::RecentCollections.clear();
}

TEST(CollectionStore, OpenFillsStoreRowsAndSelection) {
  Store st;
  Specimen a = CollectionTest::MakeReflective36("a"), b = CollectionTest::MakeReflective36("b");
  Specimen c = CollectionTest::MakeReflective36("c");
  const std::string file = CF::EncodeV50("coll note", {&a, &b, &c});
  st.RelCalculate = true;  // reading computes absolute values whatever this says
  ASSERT_TRUE(st.OpenCollectionData(file.data(), file.size(), "x.quorvel"));
  EXPECT_EQ(st.gnspec, 3);
  EXPECT_EQ(st.TotalSpecimensCaption, "3 specimens");
  EXPECT_EQ(st.Description, "coll note");
  EXPECT_TRUE(st.EnableSave);
  EXPECT_TRUE(st.EnableSaveAs);
  EXPECT_FALSE(st.ListModified);
  EXPECT_EQ(st.LstId.ListIndex(), 0);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(st.LstId.Cell(r, st.LstId.ColumnCount() - 1), std::to_string(r));
    EXPECT_EQ(st.spec(r)->IlluminantIndex, 4);
    EXPECT_DOUBLE_EQ(st.spec(r)->CIECAM02ccoef, 0.69);
    EXPECT_TRUE(st.spec(r)->Data1nmAvailable);
  }
  EXPECT_EQ(st.LstId.Cell(2, 1), "c");
  EXPECT_TRUE(st.Messages.empty());
}

TEST(CollectionStore, OpenErrorsKeepTheCountWithTheRows) {
  Specimen a = CollectionTest::MakeReflective36("a");
  const std::string three = CF::EncodeV50("kept note", {&a, &a, &a});
  const std::size_t header = 2 + 4 + 1 + 9;
  const std::size_t record = (three.size() - header) / 3;
  Bytes v4;
  v4.I16(4).I32(5).Str("");
  Bytes count0;
  count0.I16(3).I32(0).Str("just a note");
  std::string huge = three;
  huge.replace(2, 4, std::string("\xff\xff\xff\x7f", 4));
  const std::string inSecond = three.substr(0, header + record + 10), inThird = three.substr(0, header + 2 * record + 10);
  // Fifty specimens cut short early, seven of them whole: far fewer bytes
  // than the header's count needs.
  const std::vector<const Specimen*> fifty(50, &a);
  const std::string cutEarly = CF::EncodeV50("kept note", fifty).substr(0, header + 7 * record + 10);
  const std::string error = "An error was encountered reading the file\n\nf.quorvel";

  struct Case {
    const char* name;
    std::string bytes;
    bool ok;
    std::int64_t rows;
    std::string message;  // the whole message; empty for none
    std::string note;     // the collection note afterwards
  } cases[] = {
      // Cut inside its specimens: the note of the header is read all the same.
      {"truncated in the second record", inSecond, false, 1,
       error + ", specimen 2 of 3, byte " + std::to_string(inSecond.size()) +
           ": the file ends inside the record.\nThe specimen before it was read.",
       "kept note"},
      {"truncated in the third record", inThird, false, 2,
       error + ", specimen 3 of 3, byte " + std::to_string(inThird.size()) +
           ": the file ends inside the record.\nThe 2 specimens before it were read.",
       "kept note"},
      {"cut short early", cutEarly, false, 7,
       error + ", specimen 8 of 50, byte " + std::to_string(cutEarly.size()) +
           ": the file ends inside the record.\nThe 7 specimens before it were read.",
       "kept note"},
      {"truncated in the header", three.substr(0, 4), false, 0, error + ", byte 2: the file ends inside its header.", ""},
      // A version no collection has: the file is of another kind.
      {"unknown version", v4.b, false, 0,
       "f.quorvel is not a Quorvel collection.\n\nf.quorvel, byte 0: unknown file version 4.", ""},
      // A count the file cannot hold: every record there is is read.
      {"huge count", huge, false, 3,
       error + ", specimen 4 of 2147483647, byte " + std::to_string(huge.size()) +
           ": the file ends before the record.\nThe 3 specimens before it were read.",
       "kept note"},
      {"count 0", count0.b, true, 0, "", "just a note"},
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string path = dir.filePath("f.quorvel").toStdString();
  for (const Case& c : cases) {
    // Bytes in memory, and the same bytes as a file opened from the disk,
    // whose header is judged before the rest of it is read.
    for (const bool fromFile : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (fromFile ? ", from a file" : ""));
      Store st;
      if (fromFile) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        st.wcollectionfile = path;
        EXPECT_EQ(st.OpenCollection(), c.ok);
        App::RecentCollections.clear();
      } else {
        EXPECT_EQ(st.OpenCollectionData(c.bytes.data(), c.bytes.size(), "f.quorvel"), c.ok);
      }
      EXPECT_EQ(st.gnspec, c.rows);
      EXPECT_EQ(st.LstId.RowCount(), c.rows);
      // The store holds what was read, never what the header announced.
      EXPECT_EQ(st.spec.Count(), c.rows);
      EXPECT_FALSE(st.EnableSave);
      EXPECT_EQ(st.TotalSpecimensCaption, std::to_string(c.rows) + (c.rows == 1 ? " specimen" : " specimens"));
      EXPECT_EQ(st.Messages, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
      EXPECT_EQ(st.Description, c.note);
      // What was read is shown from its first specimen and can be kept under
      // another name (Save As); Save never writes part of a file over it.
      EXPECT_EQ(st.LstId.ListIndex(), c.rows > 0 ? 0 : -1);
      EXPECT_EQ(st.EnableSaveAs, c.rows > 0);
    }
  }
}

// A file that is no collection is said to be what it is: a text (the
// program's old texts, any other, or one File > Import reads) is not taken
// for a version number, and a file whose bytes cannot be read (a failing
// disk, a file of the system that refuses reading) is said so, with the
// system's reason, never called a file of another kind. The specimens read
// whole before a failure stay.
TEST(CollectionStore, OpenSaysWhatAFileThatIsNoCollectionIs) {
  Specimen a = CollectionTest::MakeReflective36("a");
  const std::string three = CF::EncodeV50("", {&a, &a, &a});
  const std::size_t record = (three.size() - 7) / 3;
  const std::string notOne = "f.quorvel is not a Quorvel collection.\n\n";
  const std::string unread = "f.quorvel could not be read.\n\nf.quorvel";
  const std::string noneImported = notOne + "It is a text file, and its first line names none of the files File > "
                                            "Import reads.";
  struct Case {
    const char* name;
    std::string bytes;
    std::int64_t good;  // bytes that can be read; -1: all
    std::string message;
    std::int64_t rows;
  } cases[] = {
      {"a Quorvel 2.0 text", "Quorvel 2.0\r\nID\tX\tY\tZ\r\n", -1,
       notOne + "It is a Quorvel 2.0 text file, which File > Import does not read either.", 0},
      {"a Quorvel 1.0 text", "Quorvel 1.0\r\n", -1,
       notOne + "It is a Quorvel 1.0 text file, which File > Import does not read either.", 0},
      {"another text", "Hello, these are notes.\n\tindented\f\r\n", -1, noneImported, 0},
      {"a text shorter than a header", "abc", -1, noneImported, 0},
      {"a text in UTF-8", "\xEF\xBB\xBF\xC3\x9C" "ber die Farben\n", -1, noneImported, 0},
      {"a text File > Import reads", "Quorvel 5.0\r\n", -1,
       notOne + "It is a text file that File > Import reads: choose File > Import to read its specimens into a new "
                "collection.",
       0},
      {"a file of another kind", std::string("\x04\x00\x05\x00\x00\x00\x00", 7), -1,
       notOne + "f.quorvel, byte 0: unknown file version 4.", 0},
      {"unreadable from its first byte", three, 0, unread + ", byte 0: Input/output error.", 0},
      {"unreadable inside its header", three, 3, unread + ", byte 2: Input/output error.", 0},
      {"unreadable from its second specimen", three, static_cast<std::int64_t>(7 + record),
       unread + ", specimen 2 of 3, byte " + std::to_string(7 + record) +
           ": Input/output error.\nThe specimen before it was read.",
       1},
      {"a CGATS.17 text unreadable inside its second line", "CGATS.17\r\nORIGINATOR\t\"x\"\r\n", 15,
       unread + ": the file could not be read after line 2 (Input/output error).", 0},
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string path = dir.filePath("f.quorvel").toStdString();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store st;
    if (c.good < 0) {
      std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
      st.wcollectionfile = path;
      EXPECT_FALSE(st.OpenCollection());
      App::RecentCollections.clear();
    } else {
      Platform::FailingDevice device(QByteArray::fromStdString(c.bytes), c.good);
      ASSERT_TRUE(device.open(QIODevice::ReadOnly));
      EXPECT_FALSE(st.OpenCollectionDevice(device, "f.quorvel"));
    }
    EXPECT_EQ(st.Messages, std::vector<std::string>{c.message});
    EXPECT_EQ(st.LstId.RowCount(), c.rows);
    EXPECT_EQ(st.gnspec, c.rows);
  }
}

// The opening shows its progress window before the first record is read,
// its bar over the records the header announces, moved to each record
// before that record is read, and hides it before a message; a count of 0,
// a version no collection has and a count larger than the file holds show
// and hide it too.
TEST(CollectionStore, OpeningShowsItsProgressFromTheStartOneStepPerRecord) {
  Specimen a = CollectionTest::MakeReflective36("a");
  const std::string three = CF::EncodeV50("", {&a, &a, &a});
  const std::size_t header = 2 + 4 + 1, record = (three.size() - header) / 3;
  Bytes v4;
  v4.I16(4).I32(5).Str("");
  Bytes count0;
  count0.I16(50).I32(0).Str("");
  const std::string cutEarly =
      CF::EncodeV50("", std::vector<const Specimen*>(50, &a)).substr(0, header + 2 * record + record / 2);
  const std::string show = "show 0..";
  const std::string opening = " \"Opening collection: f.quorvel\" (0 rows, 0 messages)";
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> progress;
  } cases[] = {
      {"three specimens", three,
       {show + "2" + opening, "at 0 (0 rows, 0 messages)", "at 1 (1 rows, 0 messages)", "at 2 (2 rows, 0 messages)",
        "hide (3 rows, 0 messages)"}},
      {"count 0", count0.b, {show + "-1" + opening, "hide (0 rows, 0 messages)"}},
      {"version 4", v4.b, {show + "4" + opening, "hide (0 rows, 0 messages)"}},
      {"50 announced, 2 whole", cutEarly,
       {show + "49" + opening, "at 0 (0 rows, 0 messages)", "at 1 (1 rows, 0 messages)", "at 2 (2 rows, 0 messages)",
        "hide (2 rows, 0 messages)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store st;
    st.OpenCollectionData(c.bytes.data(), c.bytes.size(), "f.quorvel");
    EXPECT_EQ(st.progress, c.progress);
  }
}

TEST(CollectionStore, OpenCollectionReportsMissingFileAndRecordsItInRecents) {
  App::RecentCollections.clear();
  Store st;
  st.wcollectionfile = "/nonexistent/dir/none.quorvel";
  EXPECT_FALSE(st.OpenCollection());
  ASSERT_EQ(st.Messages.size(), 1u);
  EXPECT_EQ(App::RecentCollections.front(), st.wcollectionfile);
  App::RecentCollections.clear();
}

TEST(CollectionStore, SaveWritesDisplayOrderAtomicallyAndNeverLeavesATail) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string path = dir.filePath("c.quorvel").toStdString();
  {
    std::ofstream big(path, std::ios::binary);
    big << std::string(100000, 'z');  // an older, longer file
  }
  Store st;
  for (const char* id : {"a", "b", "c"}) st.AddSpecimen(Refl(id));
  st.LstId.Reorder({2, 0, 1});
  st.Description = "n";
  st.wcollectionfile = path;
  ASSERT_TRUE(st.SaveCollectionV5());
  EXPECT_FALSE(st.ListModified);
  ASSERT_EQ(st.titles.size(), 1u);
  EXPECT_EQ(st.titles[0], "c");
  const std::string bytes = ReadAll(path);
  std::vector<const Specimen*> order{st.spec(2).get(), st.spec(0).get(), st.spec(1).get()};
  EXPECT_EQ(bytes, CF::EncodeV50("n", order));

  // Version 2 leaves the saved state to its caller.
  st.SetListModified();
  st.wcollectionfile = dir.filePath("c.qvc").toStdString();
  ASSERT_TRUE(st.SaveCollectionV2());
  EXPECT_TRUE(st.ListModified);
  st.wcollectionfile = dir.filePath("c.qv3").toStdString();
  ASSERT_TRUE(st.SaveCollectionV3());
  EXPECT_FALSE(st.ListModified);
}

// A failed save says so on its first line and why on the next, and whether
// anything is left of what was there: a file (or a pipe) it was refused
// stays as it was; where there was none, nothing was written. Judged by the
// permission bits, as the superuser is too.
TEST(CollectionStore, FailedSaveSaysWhyAndWhatItLeftAndKeepsTheCollectionModified) {
  const struct {
    const char* what;
    const char* name;  // the file in the folder
    std::function<bool(const QString& folder, const QString& path)> make;
    const char* reason;
    const char* left;
  } cases[] = {
      {"a folder that does not exist", "none/c.quorvel", [](const QString&, const QString&) { return true; },
       "No such file or directory", "Nothing was written."},
      {"a folder the user may not write, no file", "c.quorvel",
       [](const QString& folder, const QString&) {
         return ::chmod(QFile::encodeName(folder).constData(), 0555) == 0;
       },
       "Permission denied", "Nothing was written."},
      {"a file the user may not write", "c.quorvel",
       [](const QString&, const QString& path) {
         QFile f(path);
         return f.open(QIODevice::WriteOnly) && f.write("old") == 3 && f.flush() &&
                ::chmod(QFile::encodeName(path).constData(), 0444) == 0;
       },
       "Permission denied", "The file on disk was left as it was."},
      {"a named pipe", "c.quorvel",
       [](const QString&, const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0; },
       "It is a named pipe (FIFO), not a regular file", "Nothing was written to it."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString path = folder + u'/' + QLatin1String(c.name);
    ASSERT_TRUE(c.make(folder, path));
    Store st;
    st.AddSpecimen(Refl("a"));
    st.wcollectionfile = path.toStdString();
    EXPECT_FALSE(st.SaveCollectionV5());
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_TRUE(st.ListModified);
    EXPECT_TRUE(st.titles.empty());
    ASSERT_EQ(st.Messages.size(), 1u);
    EXPECT_EQ(st.Messages[0], "The collection could not be saved.\n\nThe file \"" + st.wcollectionfile +
                                  "\" could not be written: " + c.reason + ". " + c.left);
  }

  // No file set: nothing happens.
  Store st;
  st.AddSpecimen(Refl("a"));
  EXPECT_FALSE(st.SaveCollectionV5());
  EXPECT_TRUE(st.Messages.empty());
}

// A save whose folder could not be synced has put the new file in place but
// is no save that lasts: the collection stays marked modified (saving again
// can make it last), the title names the file that now holds it, and the
// message says the collection was written and the file replaced.
TEST(CollectionStore, ASaveWhoseFolderCannotBeSyncedKeepsTheCollectionModified) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Store st;
  st.AddSpecimen(Refl("a"));
  st.wcollectionfile = dir.filePath(QStringLiteral("c.quorvel")).toStdString();
  ASSERT_TRUE(st.SaveCollectionV5());
  st.AddSpecimen(Refl("b"));
  st.SetListModified();
  st.titles.clear();
  Platform::SetFolderSync([](int) {
    errno = EIO;
    return -1;
  });
  const bool saved = st.SaveCollectionV5();
  Platform::SetFolderSync({});
  EXPECT_FALSE(saved);
  EXPECT_TRUE(st.ListModified);
  EXPECT_EQ(st.titles, std::vector<std::string>{"c"});
  ASSERT_EQ(st.Messages.size(), 1u);
  EXPECT_EQ(st.Messages[0], "The collection was written, but it stays marked as not saved.\n\nThe file \"" +
                                st.wcollectionfile +
                                "\" was replaced, but the disk did not confirm it: " + std::strerror(EIO) +
                                ". The new file may not survive a power cut.");
}

// The file keeps 255 bytes of a text: a save that shortens texts says which
// (the first ten, then how many more), naming the row, the specimen and the
// field; a save that shortens nothing says nothing. The file holds the
// shortened texts, never half a character.
TEST(CollectionStore, ASaveSaysWhichTextsItShortened) {
  std::string e300;
  for (int i = 0; i < 150; ++i) e300 += "\xC3\xA9";  // é, two bytes each
  const std::string x260(260, 'x');
  Store st;
  st.Description = std::string(256, 'n');
  auto a = Refl("A");
  a->Note = e300;
  a->InstrSerNum = std::string(300, 's');  // a field of versions 50 only
  auto b = Refl("B");
  b->Id1 = x260;
  st.AddSpecimen(a);
  st.AddSpecimen(b);
  st.AddSpecimen(Refl("short"));
  const std::string head = "The collection was saved, but its file keeps at most 255 bytes of a text, so ";
  const std::string rowA = "\nrow 1 (\"A\"): Comments, 300 bytes";
  const std::string rowB = "\nrow 2 (\"" + std::string(40, 'x') + "\u2026\"): Identifier 1, 260 bytes";
  const std::string note = "\nthe collection's note, 256 bytes";
  const struct {
    const char* name;
    bool (CollectionStore::*save)();
    std::string message;
  } cases[] = {
      {"c.quorvel", &CollectionStore::SaveCollectionV5,
       head + "4 texts were shortened to fit:" + note + rowA + "\nrow 1 (\"A\"): Instrument Serial Number, 300 bytes" +
           rowB},
      {"c.qv3", &CollectionStore::SaveCollectionV3, head + "3 texts were shortened to fit:" + note + rowA + rowB},
      {"c.qvc", &CollectionStore::SaveCollectionV2, head + "2 texts were shortened to fit:" + rowA + rowB},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    st.wcollectionfile = dir.filePath(QLatin1String(c.name)).toStdString();
    st.Messages.clear();
    ASSERT_TRUE((st.*c.save)());
    ASSERT_EQ(st.Messages.size(), 1u);
    EXPECT_EQ(st.Messages[0], c.message);
    const std::string bytes = ReadAll(st.wcollectionfile);
    const auto r = CF::Decode(bytes.data(), bytes.size());
    ASSERT_FALSE(r.failed) << r.problem;
    ASSERT_EQ(r.specimens.size(), 3u);
    EXPECT_EQ(r.specimens[0]->Note, e300.substr(0, 254));
    EXPECT_EQ(r.specimens[1]->Id1, x260.substr(0, 255));
  }

  // Past ten, how many more; and nothing when nothing is shortened.
  Store many;
  for (int i = 0; i < 12; ++i) {
    auto s = Refl("s" + std::to_string(i + 1));
    s->Material = std::string(256, 'm');
    many.AddSpecimen(s);
  }
  QTemporaryDir dir;
  many.wcollectionfile = dir.filePath(QStringLiteral("m.quorvel")).toStdString();
  ASSERT_TRUE(many.SaveCollectionV5());
  ASSERT_EQ(many.Messages.size(), 1u);
  std::string expected = head + "12 texts were shortened to fit:";
  for (int i = 1; i <= 10; ++i)
    expected += "\nrow " + std::to_string(i) + " (\"s" + std::to_string(i) + "\"): Material, 256 bytes";
  EXPECT_EQ(many.Messages[0], expected + "\nand 2 more.");
  Store none;
  auto longest = Refl("L");
  longest->Id1 = std::string(255, 'x');
  none.AddSpecimen(longest);
  none.wcollectionfile = dir.filePath(QStringLiteral("n.quorvel")).toStdString();
  ASSERT_TRUE(none.SaveCollectionV5());
  EXPECT_TRUE(none.Messages.empty());
}

TEST(CollectionStore, RemoveFileExtensionFromString) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {{"Untitled.quorvel", "Untitled"}, {"a.quorvel.qvc", "a"},   {"a.qv3 b.qv3", "a b.qv3"},
               {"Samples", "Samples"},           {"Old.QVL", "Old"},       {"x.qvc.qvl", "x"}};
  for (const auto& c : cases) EXPECT_EQ(CollectionStore::RemoveFileExtensionFromString(c.in), c.out) << c.in;
}

TEST(CollectionStore, ObserverIlluminantCaption) {
  Store st;
  EXPECT_EQ(st.ObsIllum, "2\xC2\xB0/D65");  // the opening's form, without a mode word
  st.UpdateObsIllum();
  EXPECT_EQ(st.ObsIllum, "2\xC2\xB0/D65 Abs.");
  st.observerindex = 1;
  st.illuminantindex = 19;
  st.RelCalculate = true;
  st.UpdateObsIllum();
  EXPECT_EQ(st.ObsIllum, "10\xC2\xB0/Cust. Rel.");
  st.observerindex = 2;
  st.UpdateObsIllum();
  EXPECT_EQ(st.ObsIllum, "/Cust. Rel.");
  // The opening's caption names only what it knows: no observer, no "/".
  const std::int64_t observer = App::CollObserver;
  App::CollObserver = 5;
  Store other;
  EXPECT_EQ(other.ObsIllum, "D65");
  App::CollObserver = 1;
  Store ten;
  EXPECT_EQ(ten.ObsIllum, "10\xC2\xB0/D65");
  App::CollObserver = observer;
}

TEST(CollectionStore, UpdateRGBLeavesTheApplicationMatrixAlone) {
  Store st;
  EXPECT_EQ(st.matXYZtoRGB, App::gXYZtoRGB);  // shared at first
  const double before = App::gXYZtoRGB[0][0];
  struct {
    const char* name;
    std::int64_t compand;
  } cases[] = {{"sRGB", 1}, {"SRGB", 1}, {"eciRGB v2", 2}, {"Adobe 1998", 0}, {"Custom", 0}};
  for (const auto& c : cases) {
    st.UpdateRGB(c.name, 0.64, 0.33, 0.3, 0.6, 0.15, 0.06, 0.3127, 0.329, 1.8);
    EXPECT_EQ(st.compand, c.compand) << c.name;
    EXPECT_NE(st.matXYZtoRGB, App::gXYZtoRGB);
  }
  EXPECT_NEAR(st.mgamma, 1.8, 1e-12);  // "Custom" takes the gamma given
  st.UpdateRGB("Adobe 1998", 0, 0, 0, 0, 0, 0, 0, 0, 7.0);
  EXPECT_NEAR(st.mgamma, 2.2, 1e-12);  // a named space takes its own
  EXPECT_EQ(App::gXYZtoRGB[0][0], before);
}

// A new window computes its specimens' display RGB with its working space's
// own companding from the start, as choosing the space in the inspector
// does. A flat grey under D65 in sRGB has R = G = B = Y, which the sRGB
// curve of IEC 61966-2-1 (1.055 Y^(1/2.4) - 0.055) turns into 0.4663 x 255 =
// 118.9 for Y = 18.42 % (L* 50) and 0.7354 x 255 = 187.5 for Y = 50 %; the
// power law of sRGB's gamma 2.4 would give 126 and 191.
TEST(CollectionStore, ANewWindowUsesItsSpacesOwnCurveFromTheStart) {
  CollectionTest::InitColour();
  ASSERT_EQ(App::grgbname, "sRGB");
  ASSERT_EQ(App::CollIlluminant, 4);  // D65, the white of sRGB
  auto flat = [](const std::string& id, double r) {
    return std::make_shared<Specimen>(CollectionTest::Reflective10nm(id, [r](int) { return r; }));
  };
  auto redish = [](const std::string& id) {
    return std::make_shared<Specimen>(
        CollectionTest::Reflective10nm(id, [](int nm) { return nm < 580 ? 0.05 : 0.05 + 0.8 * (nm - 580) / 200.0; }));
  };
  Store fresh;
  EXPECT_EQ(fresh.compand, ColorModule::CompandingOf("sRGB"));
  fresh.AddSpecimen(flat("grey 18.42", 0.1842));
  fresh.AddSpecimen(flat("grey 50", 0.5));
  fresh.AddSpecimen(redish("red"));
  // The byte is the standard's value rounded; the spectrum's own D65 white
  // differs from sRGB's by a few parts in ten thousand, so a channel may
  // land on either side of 187.5.
  struct {
    std::int64_t row;
    double standard;
  } greys[] = {{0, 118.9}, {1, 187.5}};
  for (const auto& g : greys) {
    const Color c = fresh.spec(g.row)->SpecColor;
    for (const std::uint8_t channel : {c.r, c.g, c.b})
      EXPECT_NEAR(channel, g.standard, 0.6)
          << fresh.spec(g.row)->Id1 << ": " << int(c.r) << "/" << int(c.g) << "/" << int(c.b);
  }
  // One setting, one answer: another space and sRGB again change nothing.
  const Color red = fresh.spec(2)->SpecColor;
  fresh.UpdateRGB("Adobe 1998", 0, 0, 0, 0, 0, 0, 0, 0, 0);
  fresh.RecalcColorimetry();
  EXPECT_NE(fresh.spec(2)->SpecColor, red);
  fresh.UpdateRGB("sRGB", 0, 0, 0, 0, 0, 0, 0, 0, 0);
  fresh.RecalcColorimetry();
  EXPECT_EQ(fresh.spec(2)->SpecColor, red);
  EXPECT_EQ(fresh.spec(0)->SpecColor.g, 119);

  // Every space a window may start in takes its own curve.
  const std::string saved = App::grgbname;
  for (const char* name : {"eciRGB v2", "Adobe 1998", "sRGB"}) {
    App::grgbname = name;
    Store other;
    EXPECT_EQ(other.compand, ColorModule::CompandingOf(name)) << name;
  }
  App::grgbname = saved;
}

TEST(CollectionStore, RecalculationFollowsTheObserver) {
  Store st;
  st.AddSpecimen(Refl("a"));
  const double y2 = st.spec(0)->Yt;
  st.observerindex = 1;
  st.RecalcColorimetry();
  EXPECT_EQ(st.spec(0)->observer, 1);
  EXPECT_NE(st.spec(0)->Yt, y2);
  Store empty;
  empty.RecalcColorimetry();  // nothing to do, nothing fails

  // A specimen without colour values (a collection file's spectrum with no
  // sample on the grid) does not stop the recalculation of the others.
  auto far = Refl("far");
  far->DataStart = 200;
  far->DataEnd = 350;
  far->DataInc = 10;
  far->NumData = 16;
  st.spec.Append(far);
  st.spec.Append(Refl("b"));
  st.gnspec = 3;
  st.spec(2)->Yt = 0;
  st.observerindex = 0;
  EXPECT_NO_THROW(st.RecalcColorimetry());
  EXPECT_EQ(st.spec(0)->observer, 0);
  EXPECT_GT(st.spec(2)->Yt, 1.0);
  EXPECT_EQ(st.spec(1)->Yt, 0.0);
}

// What a computation gives a specimen, every number by its bits.
std::vector<std::uint64_t> ComputedBits(const Specimen& s) {
  std::vector<std::uint64_t> v;
  for (const double x :
       {s.Xt, s.Yt, s.Zt, s.xc, s.yc, s.Lstar, s.astar, s.bstar, s.Cstarab, s.hab, s.ustar, s.vstar, s.uprime,
        s.vprime, s.suv, s.Cstaruv, s.huv, s.domwave, s.pe, s.CCT, s.SNI, s.JCAM02, s.CCAM02, s.HCAM02, s.aCAM02,
        s.bCAM02, s.Photometric, s.Radiometric, s.SumSpectrum, s.MaxVal, s.MinVal, s.NmMax, s.SDev, s.Xn, s.Yn,
        s.Zn, s.AdensR, s.AdensG, s.AdensB, s.EdensR, s.EdensG, s.EdensB, s.IdensR, s.IdensG, s.IdensB, s.MdensR,
        s.MdensG, s.MdensB, s.TdensR, s.TdensG, s.TdensB, s.Vdens, s.ISO1dens, s.ISO2dens})
    v.push_back(std::bit_cast<std::uint64_t>(x));
  v.push_back((std::uint64_t{s.SpecColor.r} << 16) | (std::uint64_t{s.SpecColor.g} << 8) | s.SpecColor.b);
  v.push_back(static_cast<std::uint64_t>(s.RGBClipped));
  v.push_back(static_cast<std::uint64_t>(s.observer));
  v.push_back(static_cast<std::uint64_t>(s.IlluminantIndex));
  return v;
}

// A recalculation of many specimens shares them among threads, a piece at a
// time: each ends with exactly the values it gets computed alone under the
// new settings, also a specimen the store holds more than once.
TEST(CollectionStore, RecalculationOfManyGivesEachSpecimenItsOwnValues) {
  Store st;
  constexpr int kPiece = 8192, kStretch = 256;  // what the recalculation shares out at once, and takes at a time
  const auto varied = [](const std::string& id, int i) {
    auto s = Refl(id);
    s->Type = i % 3 == 0 ? 4 : 3;
    for (int j = 0; j < 36; ++j) s->DataOriginal(j) = 0.05 + 0.9 * ((i * 37 + j * 11) % 100) / 100.0;
    s->Init1nmData();
    return s;
  };
  for (int i = 0; i < kPiece; ++i) st.AddSpecimen(varied("s" + std::to_string(i), i));
  // The second piece: a stretch of specimens as they come from a reading
  // (every place of a spectrum, their grid held: computing one lets both
  // go), then seven stretches that hold them again, row j of stretch k the
  // specimen j * (k + 1) of the first. The threads that take these stretches
  // at once come to the same specimen at the same time, however late each
  // starts: the first stretch's thread reaches specimen m after m rows, the
  // thread of stretch k after m / (k + 1) rows and its delay.
  std::vector<std::shared_ptr<Specimen>> fresh;
  for (int j = 0; j < kStretch; ++j) {
    fresh.push_back(varied("f" + std::to_string(j), j));
    st.spec.Append(fresh.back());
  }
  for (int k = 1; k < 8; ++k)
    for (int j = 0; j < kStretch; ++j) st.spec.Append(fresh[static_cast<std::size_t>(j * (k + 1) % kStretch)]);
  st.gnspec = st.spec.Count();
  st.observerindex = 1;
  st.illuminantindex = 2;  // D50
  for (std::int64_t w = 0; w <= 400; ++w) st.CurrentIlluminant(w) = ColorModule::gcillum(2, w);
  ASSERT_NO_THROW(st.RecalcColorimetry());
  for (std::int64_t i = 0; i < st.gnspec; ++i) {
    Specimen alone;
    SpecModule::CopySpecimen(*st.spec(i), alone);
    st.ComputeSpecimen(alone);
    ASSERT_EQ(ComputedBits(*st.spec(i)), ComputedBits(alone)) << "specimen " << i;
  }
}

// Relative values of light sources against one of the collection's own
// specimens: every thread reads the reference while the one that computes it
// lets its grid go. Each specimen, the reference among them, ends with the
// values it gets computed alone, in every one of several recalculations.
TEST(CollectionStore, RecalculationAgainstAReferenceOfItsOwnGivesEachItsValues) {
  Store st;
  constexpr int kCount = 6000;
  for (int i = 0; i < kCount; ++i) {
    auto s = Refl("e" + std::to_string(i));
    s->Type = 1;  // emissive light: the reference serves it
    for (int j = 0; j < 36; ++j) s->DataOriginal(j) = 0.5 + ((i * 37 + j * 11) % 100) / 10.0;
    st.AddSpecimen(s);
  }
  st.RelSpec = st.spec(3000);
  st.RelCalculate = true;
  for (int run = 0; run < 16; ++run) {
    SCOPED_TRACE("recalculation " + std::to_string(run));
    // Another illuminant each time, so every run computes new values.
    const std::int64_t illuminant = run % 2 == 0 ? 2 : 4;  // D50, D65
    st.illuminantindex = illuminant;
    for (std::int64_t w = 0; w <= 400; ++w) st.CurrentIlluminant(w) = ColorModule::gcillum(illuminant, w);
    ASSERT_NO_THROW(st.RecalcColorimetry());
    for (std::int64_t i = 0; i < kCount; ++i) {
      Specimen alone;
      SpecModule::CopySpecimen(*st.spec(i), alone);
      st.ComputeSpecimen(alone);
      ASSERT_EQ(ComputedBits(*st.spec(i)), ComputedBits(alone)) << "specimen " << i;
    }
  }
}

// A list sorted by a column keeps its rows in their order through a
// recalculation; when the recalculation changes what the marked column shows,
// the rows are no longer in its order and the mark goes, as when a sort is
// undone. A mark on a column that keeps its texts stays.
TEST(CollectionStore, RecalculationThatChangesTheSortedColumnTakesItsMark) {
  struct Case {
    const char* what;
    std::int64_t marked;
    std::int64_t illuminant;  // 4 (D65) is the one the values were computed under
    std::int64_t markAfter;
  } cases[] = {
      {"a* under another illuminant", 3, 2, -1},
      {"a* under the same illuminant", 3, 4, 3},
      {"ID1 under another illuminant", 1, 2, 1},
      {"Type under another illuminant", 2, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Store st;
    for (int i = 0; i < 5; ++i) {
      auto s = Refl("s" + std::to_string(i));
      for (int j = 0; j < 36; ++j) s->DataOriginal(j) = 0.1 + 0.8 * ((i * 7 + j * 3) % 10) / 10.0;
      st.AddSpecimen(s);
    }
    st.LstId.SetDataColumns({"Type", "a*"});
    st.ListRefresh();
    const std::vector<std::int64_t> order{3, 0, 4, 1, 2};
    st.LstId.Reorder(order);
    st.LstId.SetHeadingIndex(c.marked);
    st.illuminantindex = c.illuminant;
    for (std::int64_t w = 0; w <= 400; ++w) st.CurrentIlluminant(w) = ColorModule::gcillum(c.illuminant, w);
    st.RecalcColorimetry();
    EXPECT_EQ(st.LstId.HeadingIndex(), c.markAfter);
    for (std::int64_t r = 0; r < 5; ++r) {
      EXPECT_EQ(st.LstId.StoreIndex(r), order[static_cast<std::size_t>(r)]) << "row " << r;
      EXPECT_EQ(st.LstId.Cell(r, 3), Platform::Format(st.RowSpecimen(r)->astar, u"-#0.00").toStdString());
    }
  }
}

TEST(CollectionStore, AverageInOriginalSampling) {
  Store st;
  auto a = Refl("a"), b = Refl("b");
  for (int j = 0; j < 36; ++j) b->DataOriginal(j) = a->DataOriginal(j) + (j == 0 ? 0.0 : 0.1);
  st.AddSpecimen(a);
  st.AddSpecimen(b);
  st.LstId.SetSelected(0, true);
  st.LstId.SetSelected(1, true);
  st.AppendAverage();
  EXPECT_FALSE(st.Selection_In_Progress);
  ASSERT_EQ(st.gnspec, 3);
  const Specimen& m = *st.spec(2);
  EXPECT_EQ(m.Id1, "Untitled average");
  EXPECT_EQ(m.DataStart, 380);
  EXPECT_EQ(m.DataEnd, 730);
  EXPECT_EQ(m.DataInc, 10);
  EXPECT_EQ(m.NumData, 36);
  EXPECT_EQ(m.NMeasurements, 2);
  EXPECT_EQ(m.Type, 3);
  EXPECT_EQ(m.DataStdDev(0), 0.0);
  for (int j = 1; j < 36; ++j) {
    const double x = a->DataOriginal(j), y = b->DataOriginal(j);
    EXPECT_NEAR(m.DataOriginal(j), (x + y) / 2, 1e-15);
    EXPECT_EQ(m.DataMin(j), x);
    EXPECT_EQ(m.DataMax(j), y);
    EXPECT_NEAR(m.DataStdDev(j), std::fabs(x - y) / std::sqrt(2.0), 1e-9);  // sample deviation of two values
  }
  EXPECT_EQ(m.DataOriginal.Count(), 36);  // a kept specimen holds its own values only
  EXPECT_EQ(m.DataMin(36), 9e99);
  EXPECT_EQ(m.DataMax(400), -9e99);
  EXPECT_FALSE(st.LstId.Selected(2));
  EXPECT_TRUE(st.LstId.Selected(0));
}

TEST(CollectionStore, AverageOfMixedSamplingsUsesTheGrid) {
  Store st;
  auto a = Refl("a"), b = Refl("b");
  b->DataStart = 400;
  b->NumData = 34;
  b->Type = 4;
  st.AddSpecimen(b);  // upper row: its type wins
  st.AddSpecimen(a);
  st.LstId.SetSelected(0, true);
  st.LstId.SetSelected(1, true);
  st.AppendAverage();
  // Only the wavelengths both measured (400 to 730 nm), at 1 nm: past 730 nm
  // and below 400 nm one of them holds no value to average.
  const Specimen& m = *st.spec(2);
  EXPECT_EQ(m.DataStart, 400);
  EXPECT_EQ(m.DataEnd, 730);
  EXPECT_EQ(m.DataInc, 1);
  EXPECT_EQ(m.NumData, 331);
  EXPECT_EQ(m.Type, 4);
  for (const int nm : {400, 480, 730}) {
    const double x = a->Data1nm(nm - 380), y = b->Data1nm(nm - 380);
    EXPECT_NEAR(m.DataOriginal(nm - 400), (x + y) / 2, 1e-15) << nm << " nm";
    EXPECT_EQ(m.DataMin(nm - 400), std::min(x, y)) << nm << " nm";
    EXPECT_EQ(m.DataMax(nm - 400), std::max(x, y)) << nm << " nm";
  }
  EXPECT_GT(m.Data1nm(730 - 380), 0.0);
  EXPECT_EQ(m.Data1nm(731 - 380), 0.0);  // nothing made up beyond the shared range
  EXPECT_TRUE(st.Messages.empty());
  // Fewer than two rows: nothing appended.
  st.DeselectAll();
  st.LstId.SetSelected(0, true);
  st.AppendAverage();
  EXPECT_EQ(st.gnspec, 3);
  // Spectra that share no wavelength have no average: nothing appended, and
  // the user is told why.
  auto low = Refl("low"), high = Refl("high");
  low->DataEnd = 500;
  low->NumData = 13;
  high->DataStart = 600;
  high->NumData = 14;
  st.AddSpecimen(low);
  st.AddSpecimen(high);
  st.DeselectAll();
  st.LstId.SetSelected(3, true);
  st.LstId.SetSelected(4, true);
  st.AppendAverage();
  EXPECT_EQ(st.gnspec, 5);
  ASSERT_EQ(st.Messages.size(), 1u);
  EXPECT_NE(st.Messages.back().find("share no wavelength"), std::string::npos) << st.Messages.back();
}

TEST(CollectionStore, ChromaticityGraphPlotsTheSelectionInRowOrder) {
  Store st;
  Graph2DModel graph;
  st.GraphChromaticityModel = &graph;
  auto a = Refl("a"), light = Refl("light"), c = Refl("c");
  light->Type = 0;
  c->Type = 4;
  st.AddSpecimen(a);
  st.AddSpecimen(light);
  st.AddSpecimen(c);
  st.UpdateChromaticityGraph();
  ASSERT_EQ(graph.DataGroups.size(), 1u);
  EXPECT_TRUE(graph.DataGroups[0].Group.empty());  // nothing selected: one empty group
  st.LstId.Reorder({2, 1, 0});
  for (int r = 0; r < 3; ++r) st.LstId.SetSelected(r, true);
  st.UpdateChromaticityGraph();
  ASSERT_EQ(graph.DataGroups.size(), 1u);
  const auto& pts = graph.DataGroups[0].Group;
  ASSERT_EQ(pts.size(), 2u);  // the emissive specimen is left out in absolute mode
  EXPECT_EQ(pts[0].Name, "c");
  EXPECT_EQ(pts[1].Name, "a");
  EXPECT_EQ(pts[1].X, a->astar);
  EXPECT_EQ(pts[1].Y, a->bstar);
  EXPECT_EQ(pts[1].Size, 10);
  EXPECT_EQ(pts[1].FillColor, a->SpecColor);
  EXPECT_FALSE(graph.DataGroups[0].Connect);
  EXPECT_TRUE(graph.NeedsRedrawing);
  st.RelCalculate = true;
  st.UpdateChromaticityGraph();
  EXPECT_EQ(graph.DataGroups[0].Group.size(), 3u);
}

TEST(CollectionStore, SelectedSpecimenDisplay) {
  Store st;
  EXPECT_FALSE(st.SelectedSpecimenDisplay());
  auto a = Refl("a"), t = Refl("t");
  t->Type = 4;
  t->NMeasurements = -3;
  t->Surface = "Velvet";
  a->Type = 9;
  st.AddSpecimen(a);
  st.AddSpecimen(t);
  st.Description = "note of the collection";
  st.LstId.Reorder({1, 0});
  st.LstId.SetListIndex(0);
  auto d = st.SelectedSpecimenDisplay();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->index, 1);  // through the hidden index, not the row number
  EXPECT_EQ(d->description, "note of the collection");
  EXPECT_EQ(d->fields.front().second, "t");
  EXPECT_EQ(d->typeCaption, "Transmissive");
  EXPECT_EQ(d->popTypeIndex, 4);
  EXPECT_FALSE(d->reflectiveControlsVisible);
  auto field = [&d](const std::string& name) {
    for (const auto& f : d->fields)
      if (f.first == name) return f.second;
    return std::string("missing");
  };
  EXPECT_EQ(field("NMeasurements"), "-3");
  EXPECT_EQ(field("Surface"), "Velvet");
  st.LstId.SetListIndex(1);
  d = st.SelectedSpecimenDisplay();
  EXPECT_FALSE(d->typeKnown);  // type 9: the type display stays as it was
  EXPECT_EQ(field("Id1"), "a");
}

// A paste felt as long (30 ticks) shows "Pasting N specimens" with how many
// records it has taken, in thousandths, and closes it once at the end; the
// windows repaint every 10 ticks from the start. A short paste shows nothing.
// The tick counter moves by one at each reading, one per specimen pasted.
TEST(CollectionStore, ALongPasteShowsItsProgressAndRepaints) {
  class Watched : public Store {
   public:
    std::vector<std::string> shown;
    std::vector<std::int64_t> values, drawnAt;
    int hidden = 0;
    std::int64_t* now = nullptr;
    std::int64_t maximum = 0;
    void ProgressShow(std::int64_t m, const std::string& message) override {
      maximum = m;
      shown.push_back(message);
    }
    void ProgressValue(std::int64_t v) override { values.push_back(v); }
    void ProgressHide() override { ++hidden; }
    void KeepDrawn() override { drawnAt.push_back(*now); }
  };
  struct Case {
    int records;
    bool shown;
  };
  for (const Case c : {Case{120, true}, Case{20, false}}) {
    SCOPED_TRACE(c.records);
    std::vector<Specimen> made;
    for (int i = 0; i < c.records; ++i) made.push_back(CollectionTest::MakeReflective36("p" + std::to_string(i)));
    std::vector<const Specimen*> all;
    for (const Specimen& s : made) all.push_back(&s);
    const std::string text = SpecimenClipboard::Write(all);
    std::int64_t now = 0;
    Platform::ScopedTickSource ticks([&now] { return ++now; });
    Watched st;
    st.now = &now;
    st.ProcessPasteString(text);
    EXPECT_EQ(st.gnspec, c.records);
    for (std::size_t k = 1; k < st.drawnAt.size(); ++k) {
      EXPECT_GE(st.drawnAt[k] - st.drawnAt[k - 1], Platform::FeltProgress::kEveryTicks);
    }
    if (c.shown) {
      EXPECT_EQ(st.shown, std::vector<std::string>{"Pasting " + std::to_string(c.records) + " specimens"});
      EXPECT_EQ(st.hidden, 1);
      EXPECT_GE(st.drawnAt.size(), 8u);
      ASSERT_GE(st.values.size(), 3u);
      EXPECT_TRUE(std::is_sorted(st.values.begin(), st.values.end()));
      EXPECT_GT(st.values.front(), 0);
      EXPECT_LE(st.values.back(), 1000);
    } else {
      EXPECT_TRUE(st.shown.empty());
      EXPECT_EQ(st.hidden, 0);
    }
  }
}

// Computing every colour value again, filling the list's cells and its
// colour boxes, felt as long (30 ticks), each show what they do with how far
// they have come, in thousandths, and close it once; the windows repaint
// every 10 ticks from the start, a piece of specimens at a time (the counter
// moves by 10 at each reading, once a piece). Short ones show nothing.
TEST(CollectionStore, LongWorkOnEverySpecimenShowsItsProgressAndRepaints) {
  class Watched : public Store {
   public:
    std::vector<std::string> shown;
    std::vector<std::int64_t> values;
    int hidden = 0, drawn = 0;
    void ProgressShow(std::int64_t maximum, const std::string& message) override {
      EXPECT_EQ(maximum, 1000);
      shown.push_back(message);
    }
    void ProgressValue(std::int64_t v) override { values.push_back(v); }
    void ProgressHide() override { ++hidden; }
    void KeepDrawn() override { ++drawn; }
  };
  struct Case {
    const char* what;
    void (CollectionStore::*work)();
    int specimens;
    int drawnAtLeast;  // 0: nothing shown
    std::int64_t firstValueAtMost;  // the computing is 800 thousandths of a recalculation
    bool fillsCells;
  } cases[] = {
      {"Computing the colour values of", &CollectionStore::RecalcColorimetry, 20000, 6, 800, true},
      {"Filling the list of", &CollectionStore::ListRefresh, 20000, 3, 1000, true},
      {"Filling the list of", &CollectionStore::UpdateListColorBoxes, 20000, 3, 1000, false},
      {"", &CollectionStore::RecalcColorimetry, 20, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.specimens));
    Watched st;
    for (int i = 0; i < c.specimens; ++i) st.AddSpecimen(Refl("w" + std::to_string(i)));
    st.LstId.SetDataColumns({"L*", "a*"});
    std::int64_t now = 0;
    Platform::ScopedTickSource ticks([&now] { return now += 10; });
    (st.*c.work)();
    if (c.drawnAtLeast > 0) {
      EXPECT_EQ(st.shown, std::vector<std::string>{std::string(c.what) + " " + std::to_string(c.specimens) + " specimens"});
      EXPECT_EQ(st.hidden, 1);
      EXPECT_GE(st.drawn, c.drawnAtLeast);
      ASSERT_GE(st.values.size(), 1u);
      EXPECT_TRUE(std::is_sorted(st.values.begin(), st.values.end()));
      EXPECT_LE(st.values.front(), c.firstValueAtMost);
      EXPECT_EQ(st.values.back(), 1000);
    } else {
      EXPECT_TRUE(st.shown.empty());
      EXPECT_EQ(st.hidden, 0);
    }
    if (c.fillsCells) {
      EXPECT_EQ(st.LstId.Cell(c.specimens - 1, 3),
                Platform::Format(st.spec(c.specimens - 1)->astar, u"-#0.00").toStdString());
    }
  }
}

// An opening, long or short, shows "Opening collection: <name>" from its
// start, its bar over the records, and closes it once, after the rows and the
// first selection are shown; the windows repaint every 10 ticks from the
// start, while the records are read. The rows are shown before the first
// selection, which runs as it always has: the list's selection event, then
// the specimen's display and the list's focus. The tick counter moves by one
// at each reading, one per specimen read.
TEST(CollectionStore, ALongOpeningShowsItsProgressAndRepaints) {
  class Watched : public Store {
   public:
    std::vector<std::string> shown, events;
    std::vector<std::int64_t> values, drawnAt;
    int hidden = 0;
    std::int64_t* now = nullptr;
    std::int64_t maximum = 0;
    void ProgressShow(std::int64_t m, const std::string& message) override {
      maximum = m;
      shown.push_back(message);
    }
    void ProgressValue(std::int64_t v) override { values.push_back(v); }
    void ProgressHide() override {
      ++hidden;
      events.push_back("progress closed");
    }
    void KeepDrawn() override {
      drawnAt.push_back(*now);
      // Only while the records are read: the rows wait, nothing is selected.
      EXPECT_TRUE(events.empty());
    }
    void ShowHeldRows(const std::function<void(std::int64_t, std::int64_t)>&) override { events.push_back("rows"); }
    void UpdateList() override { events.push_back("selection event"); }
    void SelectSpecimen() override { events.push_back("specimen " + std::to_string(LstId.ListIndex())); }
    void ListFocus() override { events.push_back("focus"); }
  };
  struct Case {
    int specimens;
    std::size_t repaints;  // at least
  };
  QTemporaryDir dir;
  for (const Case c : {Case{120, 10}, Case{20, 1}}) {
    SCOPED_TRACE(c.specimens);
    std::vector<Specimen> made;
    for (int i = 0; i < c.specimens; ++i) made.push_back(CollectionTest::MakeReflective36("o" + std::to_string(i)));
    std::vector<const Specimen*> all;
    for (const Specimen& s : made) all.push_back(&s);
    const std::string path = dir.filePath(QStringLiteral("long.quorvel")).toStdString();
    std::ofstream(path, std::ios::binary) << CF::EncodeV50("", all);
    std::int64_t now = 0;
    Platform::ScopedTickSource ticks([&now] { return ++now; });
    Watched st;
    st.now = &now;
    st.wcollectionfile = path;
    ASSERT_TRUE(st.OpenCollection());
    ASSERT_EQ(st.gnspec, c.specimens);
    for (int r = 0; r < c.specimens; ++r) {
      EXPECT_EQ(st.LstId.Cell(r, 1), "o" + std::to_string(r));
      EXPECT_EQ(st.LstId.StoreIndex(r), r);
    }
    EXPECT_EQ(st.LstId.ListIndex(), 0);
    EXPECT_EQ(st.LstId.SelCount(), 1);
    for (std::size_t k = 1; k < st.drawnAt.size(); ++k) {
      EXPECT_GE(st.drawnAt[k] - st.drawnAt[k - 1], Platform::FeltProgress::kEveryTicks);
    }
    EXPECT_GE(st.drawnAt.size(), c.repaints);
    EXPECT_EQ(st.shown, std::vector<std::string>{"Opening collection: long.quorvel"});
    EXPECT_EQ(st.maximum, c.specimens - 1);
    std::vector<std::int64_t> steps(static_cast<std::size_t>(c.specimens));
    std::iota(steps.begin(), steps.end(), 0);
    EXPECT_EQ(st.values, steps);
    EXPECT_EQ(st.hidden, 1);
    EXPECT_EQ(st.events, (std::vector<std::string>{"rows", "selection event", "specimen 0", "focus", "progress closed"}));
  }
}
