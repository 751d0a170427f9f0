// Every saver of the program over a full disk: the save reports failure with
// the system's reason, the good file it would have replaced stays byte for
// byte, and no file appears where there was none. The disk is "full" through
// a file-size limit on this process (no root needed).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>

#include <sys/stat.h>

#include "../collection/colour_setup.h"
#include "../platform/file_size_limit.h"
#include "../platform/special_files.h"
#include "app/app.h"
#include "app/file_types.h"
#include "collection/collection_store.h"
#include "difference/diff_export.h"
#include "difference/diff_settings.h"
#include "difference/difference_store.h"
#include "exchange/cgats_exchange.h"
#include "exchange/exchange_frame.h"
#include "exchange/text_export.h"
#include "exchange/xrite_exchange.h"
#include "graph/graph_picture.h"
#include "lighting/lighting_export.h"
#include "lighting/lighting_store.h"
#include "measure/chart_file.h"
#include "platform/atomic_save.h"
#include "platform/config_folder.h"
#include "platform/recording_dialogs.h"
#include "platform/text.h"
#include "preferences/preferences_file.h"
#include "tools/search_store.h"

namespace {

using CollectionTest::Store;

Specimen Reflective(const std::string& id) {
  return CollectionTest::Reflective10nm(id, [](int nm) { return 0.2 + 0.01 * ((nm - 380) / 10); });
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList Entries(const QString& dir) {
  return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A picture that no encoder squeezes below the limit.
QImage Noise() {
  QImage img(64, 64, QImage::Format_RGB32);
  quint32 x = 12345;
  for (int y = 0; y < 64; ++y)
    for (int c = 0; c < 64; ++c) {
      x = x * 1103515245u + 12345u;
      img.setPixel(c, y, x >> 8);
    }
  return img;
}

struct Saver {
  const char* name;
  const char* file;  // the file's name in the folder
  // The first line of the message a failed save shows, the words of the
  // failed write on the lines after it; empty for savers that give their
  // caller those words alone.
  const char* firstLine;
  // Saves to the path; false on failure with the text the user is shown in
  // `said`.
  std::function<bool(const QString& path, QString& said)> save;
  // The first line when the new file stands in place but the disk did not
  // confirm it, where it is not `firstLine`.
  const char* writtenLine = nullptr;
};

// The saver's own first line, and on the next the words every saver uses.
QString WithFirstLine(const Saver& s, const QString& words) {
  return *s.firstLine ? QString::fromLatin1(s.firstLine) + QStringLiteral("\n\n") + words : words;
}

// What a saver says when its write of `path` failed for `reason`, what stood
// there left as it was.
QString Said(const Saver& s, const QString& path, const QString& reason, const char* left) {
  return WithFirstLine(
      s, QStringLiteral("The file \"%1\" could not be written: %2. %3").arg(path, reason, QLatin1String(left)));
}

// A picture writer's result in the words the windows show it in.
std::function<bool(const QString& path, QString& said)> Picture(PictureFormat format, int dpi) {
  return [format, dpi](const QString& p, QString& said) {
    const Platform::SaveFailure failure = WritePicture(Noise(), p, format, dpi);
    if (failure.reason.isEmpty()) return true;
    said = Platform::WriteFailed(p, failure);
    return false;
  };
}

class Savers : public ::testing::Test {
 protected:
  Savers() {
    col.AddSpecimen(std::make_shared<Specimen>(Reflective("A01")));
    col.AddSpecimen(std::make_shared<Specimen>(Reflective("A02")));
    diff.AddReference(Reflective("ref"));
    diff.AddTest(Reflective("test"));
    hooks.hideDialog = [] {};
    hooks.title = QStringLiteral("Chart");
  }
  // The message the saver showed, or an empty text.
  QString Shown() const { return dialogs.messages.isEmpty() ? QString() : dialogs.messages.back(); }
  // Runs `run` for every saver over a good file (kGood) and where there was
  // none, each in a folder of its own, with the path of the saver's file.
  static constexpr char kGood[] = "a good file\r\n";
  void OverAGoodFileAndNone(const std::function<void(const Saver&, bool existing, const QString& path)>& run) {
    for (const Saver& s : All()) {
      for (const bool existing : {true, false}) {
        SCOPED_TRACE(std::string(s.name) + (existing ? ", over a good file" : ", new file"));
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QString::fromLatin1(s.file));
        if (existing) {
          QFile f(path);
          ASSERT_TRUE(f.open(QIODevice::WriteOnly));
          f.write(kGood);
        }
        dialogs.clear();
        run(s, existing, path);
      }
    }
  }
  // For savers that ask for the file first.
  void Answer(const QString& path) { dialogs.saveAnswers.push_back(path); }

  std::vector<Saver> All() {
    return {
        {"collection file", "c.quorvel", "The collection could not be saved.",
         [this](const QString& p, QString& said) {
           col.wcollectionfile = p.toStdString();
           col.Messages.clear();
           const bool ok = col.SaveCollectionV5();
           if (!col.Messages.empty()) said = QString::fromStdString(col.Messages.back());
           return ok && col.Messages.empty();
         },
         "The collection was written, but it stays marked as not saved."},
        {"preferences", "prefs", "", [](const QString& p, QString& said) { return Preferences::Save(p, &said); }},
        {"difference settings", "settings.txt", "",
         [](const QString& p, QString& said) {
           return DiffSettings::WriteFile(p, DiffSettings::Compose([](const QString&) { return QStringLiteral("5"); }),
                                          &said);
         }},
        {"difference export", "diff.txt", "Error writing to the difference export file.",
         [this](const QString& p, QString& said) {
           Answer(p);
           const bool ok = DiffExport::ExportDiff(diff, DiffExportChoices{}, QStringLiteral("Difference"));
           said = Shown();
           return ok;
         }},
        {"text export", "text.txt", "** Error ** Unable to open export file.",
         [this](const QString& p, QString& said) {
           Answer(p);
           return TextExchange::RunTextExport(col, TextExchange::Version::V5, TextExchange::ExportOptions{}, "Coll",
                                              [&](const std::string& m) { said = QString::fromStdString(m); });
         }},
        {"CGATS.17 export", "cgats.txt", "** Error ** Unable to open export file.",
         [this](const QString& p, QString& said) {
           Answer(p);
           CgatsExchange::ExportCGATS17(col, hooks, true, true, true, true, true, true, true, true);
           said = Shown();
           return said.isEmpty();
         }},
        {"X-Rite CGATS export", "xrite.txt", "** Error ** Unable to open export file.",
         [this](const QString& p, QString& said) {
           Answer(p);
           XRiteExchange::ExportXRiteCGATS(col, hooks, true, false, QStringLiteral("Chart"), 2, 1);
           said = Shown();
           return said.isEmpty();
         }},
        {"MeasureTool export", "measuretool.txt", "** Error ** Unable to open export file.",
         [this](const QString& p, QString& said) {
           Answer(p);
           CgatsExchange::ExportMeasureTool(col, hooks, true, false);
           said = Shown();
           return said.isEmpty();
         }},
        {"data-only export", "data.txt", "** Error ** Unable to open export file.",
         [this](const QString& p, QString& said) {
           Answer(p);
           CgatsExchange::ExportDataOnly(col, hooks, true);
           said = Shown();
           return said.isEmpty();
         }},
        {"CRI/CQS export", "cri.txt", "",
         [](const QString& p, QString& said) {
           Lighting::LightingStore store;
           return LightingExport::Write(p, store, true, &said);
         }},
        {"search results", "search.txt", "",
         [](const QString& p, QString& said) {
           SearchStore store;
           return store.WriteResults(p.toStdString(), &said);
         }},
        {"PNG picture", "g.png", "", Picture(PictureFormat::Png, 72)},
        {"JPEG picture", "g.jpg", "", Picture(PictureFormat::Jpeg, 72)},
        {"TIFF picture", "g.tif", "", Picture(PictureFormat::Tiff, 72)},
        {"GIF picture", "g.gif", "", Picture(PictureFormat::Gif, 0)},
        {"chart file", "chart.txt", "",
         [](const QString& p, QString& said) {
           ChartFile::Chart chart;
           chart.Name = QStringLiteral("Tiles");
           return ChartFile::WriteFile(p, chart, &said);
         }},
    };
  }

  Store col;
  DifferenceStore diff;
  Exchange::ExportHooks hooks;
  RecordingDialogs dialogs;
};

}  // namespace

TEST_F(Savers, EverySaverOnAFullDiskReportsTheReasonAndKeepsTheOldFile) {
  const QString reason = QString::fromLocal8Bit(FileSizeLimit::Reason());
  const QByteArray good = QByteArrayLiteral("a good file\r\n");
  for (const Saver& s : All()) {
    for (const bool existing : {true, false}) {
      SCOPED_TRACE(std::string(s.name) + (existing ? ", over a good file" : ", new file"));
      QTemporaryDir dir;
      ASSERT_TRUE(dir.isValid());
      const QString path = dir.filePath(QString::fromLatin1(s.file));
      // The saver works when there is room.
      dialogs.clear();
      QString said;
      ASSERT_TRUE(s.save(path, said)) << said.toStdString();
      // A saver that asks for the file offers text files in its dialog (the
      // exports that asked for the type code "TEXT" offered no type at all),
      // and only the program's own: never source code or the other types the
      // text type opens.
      for (const RecordingDialogs::Call& call : dialogs.calls)
        if (call.kind == RecordingDialogs::Kind::Save) {
          EXPECT_EQ(call.filter, FileTypes::TextSaveFilter()) << call.filter.toStdString();
          EXPECT_EQ(call.filter, QStringLiteral("text/plain (*.txt)"));
        }
      if (existing) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(good);
      } else {
        QFile::remove(path);
      }
      const QStringList before = Entries(dir.path());
      said.clear();
      dialogs.clear();
      bool saved;
      {
        FileSizeLimit limit(16);
        ASSERT_TRUE(limit.ok());
        saved = s.save(path, said);
      }
      EXPECT_FALSE(saved);
      EXPECT_EQ(said.toStdString(),
                Said(s, path, reason, existing ? "The file on disk was left as it was." : "Nothing was written.")
                    .toStdString());
      EXPECT_EQ(Entries(dir.path()), before);
      if (existing) { EXPECT_EQ(ReadAll(path), good); }
    }
  }
}

// The folder's sync after the rename fails (as a failing disk's EIO): the new
// file is already in place, so every saver says the file was replaced (or,
// where there was none, made) and may not survive a power cut, never that
// the file was left as it was or that nothing was written.
TEST_F(Savers, EverySaverWhoseFolderCannotBeSyncedSaysTheFileWasReplaced) {
  const QString reason = QString::fromLocal8Bit(std::strerror(EIO));
  OverAGoodFileAndNone([&](const Saver& s, bool existing, const QString& path) {
    QString said;
    Platform::SetFolderSync([](int) {
      errno = EIO;
      return -1;
    });
    const bool saved = s.save(path, said);
    Platform::SetFolderSync({});
    EXPECT_FALSE(saved);
    Saver written = s;
    if (s.writtenLine) written.firstLine = s.writtenLine;
    EXPECT_EQ(said.toStdString(),
              WithFirstLine(written, QStringLiteral("The file \"%1\" was %2, but the disk did not confirm it: %3. "
                                                    "The new file may not survive a power cut.")
                                         .arg(path, QLatin1String(existing ? "replaced" : "made"), reason))
                  .toStdString());
    EXPECT_TRUE(QFileInfo(path).isFile());
    EXPECT_NE(ReadAll(path), kGood);
    EXPECT_EQ(Entries(QFileInfo(path).path()), QStringList{QString::fromLatin1(s.file)});
  });
}

// The rename that puts the new file in the old one's place fails (as a
// failing disk's EIO): nothing was replaced, so every saver says the file on
// disk was left as it was (or, where there was none, that nothing was
// written), never that it was replaced; the old file stays byte for byte
// and the temporary file is gone.
TEST_F(Savers, EverySaverWhoseRenameFailsSaysTheOldFileWasLeftAsItWas) {
  const QString reason = QString::fromLocal8Bit(std::strerror(EIO));
  OverAGoodFileAndNone([&](const Saver& s, bool existing, const QString& path) {
    const QStringList before = Entries(QFileInfo(path).path());
    QString said;
    int renames = 0;
    Platform::SetRenameInFolder([&renames](int, const char*, const char*) {
      ++renames;
      errno = EIO;
      return -1;
    });
    const bool saved = s.save(path, said);
    Platform::SetRenameInFolder({});
    EXPECT_FALSE(saved);
    EXPECT_EQ(renames, 1);
    EXPECT_EQ(said.toStdString(),
              Said(s, path, reason, existing ? "The file on disk was left as it was." : "Nothing was written.")
                  .toStdString());
    EXPECT_EQ(Entries(QFileInfo(path).path()), before);
    if (existing) { EXPECT_EQ(ReadAll(path), kGood); }
  });
}

// Every saver over a file the user made read-only (mode 444) refuses it with
// its own message and leaves it as it was; over one of mode 640 it saves and
// the file stays 640.
TEST_F(Savers, EverySaverKeepsTheFilesPermissionsAndRefusesAReadOnlyFile) {
  const QByteArray good = QByteArrayLiteral("a good file\r\n");
  const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
  for (const Saver& s : All()) {
    SCOPED_TRACE(s.name);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QString::fromLatin1(s.file));
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(good);
    }
    const QByteArray native = QFile::encodeName(path);
    ASSERT_EQ(::chmod(native.constData(), 0444), 0);
    dialogs.clear();
    QString said;
    EXPECT_FALSE(s.save(path, said));
    EXPECT_EQ(said.toStdString(), Said(s, path, denied, "The file on disk was left as it was.").toStdString());
    EXPECT_EQ(ReadAll(path), good);
    struct stat st{};
    ASSERT_EQ(::stat(native.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(Entries(dir.path()), QStringList{QString::fromLatin1(s.file)});

    ASSERT_EQ(::chmod(native.constData(), 0640), 0);
    dialogs.clear();
    said.clear();
    EXPECT_TRUE(s.save(path, said)) << said.toStdString();
    EXPECT_NE(ReadAll(path), good);
    ASSERT_EQ(::stat(native.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
  }
}

// Every saver onto a named pipe, a socket or a folder, there or through a
// link, refuses it with its own first line and the reason on the next, and
// leaves it as it was; through a link to a regular file it saves that file.
// The refusal comes before anything is written: on a disk without room for
// one byte the reason is still what stands there, not the full disk.
TEST_F(Savers, EverySaverRefusesWhatIsNotARegularFileAndSavesThroughALinkToOne) {
  for (const Saver& s : All()) {
    for (const SpecialFiles::Case& c : SpecialFiles::kCases) {
      for (const bool room : {true, false}) {
        SCOPED_TRACE(std::string(s.name) + " onto " + c.what + (room ? "" : ", no room on the disk"));
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QString::fromLatin1(s.file));
        ASSERT_TRUE(SpecialFiles::Make(c, path));
        const std::string before = SpecialFiles::Describe(path);
        const QStringList entries = Entries(dir.path());
        dialogs.clear();
        QString said;
        bool saved;
        if (room) {
          saved = s.save(path, said);
        } else {
          FileSizeLimit limit(0);
          ASSERT_TRUE(limit.ok());
          saved = s.save(path, said);
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(said.toStdString(),
                  Said(s, path, QLatin1String(c.reason), "Nothing was written to it.").toStdString());
        EXPECT_EQ(SpecialFiles::Describe(path), before);
        EXPECT_EQ(Entries(dir.path()), entries);
      }
    }
    SCOPED_TRACE(std::string(s.name) + " through a link to a file");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QString::fromLatin1(s.file));
    const QString target = path + QStringLiteral(".target");
    {
      QFile f(target);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("old");
    }
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
    dialogs.clear();
    QString said;
    EXPECT_TRUE(s.save(path, said)) << said.toStdString();
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_NE(ReadAll(target), QByteArrayLiteral("old"));
    EXPECT_EQ(Entries(dir.path()).size(), 2);
  }
}

// The recents file is written at shut-down and tells no one; a failed write
// leaves the list of the last run whole.
TEST(Recents, AFailedWriteKeepsThePreviousList) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QByteArray oldHome = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
  const std::vector<std::string> oldList = App::RecentCollections;
  App::RecentCollections = {"/data/first.quorvel", "/data/second.quorvel"};
  App::Save_Recents();
  const QString path = QDir(Platform::ConfigFolder()).filePath(QStringLiteral("Quorvel 5 Recents"));
  const QByteArray written = ReadAll(path);
  EXPECT_TRUE(written.startsWith("/data/first.quorvel"));
  App::RecentCollections.insert(App::RecentCollections.begin(), std::string(200, 'p'));
  {
    FileSizeLimit limit(16);
    ASSERT_TRUE(limit.ok());
    App::Save_Recents();
  }
  EXPECT_EQ(ReadAll(path), written);
  EXPECT_EQ(Entries(QFileInfo(path).path()).filter(QStringLiteral("Recents")), QStringList{QStringLiteral("Quorvel 5 Recents")});
  App::RecentCollections = oldList;
  if (oldHome.isEmpty())
    qunsetenv("XDG_CONFIG_HOME");
  else
    qputenv("XDG_CONFIG_HOME", oldHome);
}
