// The readers of the version-5 and version-3 text exports: a round trip from
// the exporters, the keyword rules, and a table of damaged and foreign files.
#include <cmath>
#include <string>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "collection/collection_store.h"
#include "exchange/exchange_frame.h"
#include "exchange/text_export.h"
#include "exchange/text_import.h"
#include "platform/number_format.h"
#include "platform/recording_dialogs.h"
#include "text_exchange_fixture.h"

using namespace TextExchange;
using TextExchangeTest::Add;
using TextExchangeTest::MakeSpecimen;
using TextExchangeTest::Settle;
using TextExchangeTest::V3File;
using TextExchangeTest::V5File;

namespace {

// What an import said and which of the window's hooks it ran.
struct Recorded {
  RecordingDialogs dialogs;
  int counts = 0, focus = 0, redraws = 0;
  Exchange::ImportHooks Hooks() {
    Exchange::ImportHooks h;
    h.countChanged = [this] { ++counts; };
    h.listFocus = [this] { ++focus; };
    h.redraw = [this] { ++redraws; };
    return h;
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> m;
    for (const QString& t : dialogs.messages) m.push_back(t.toStdString());
    return m;
  }
};

// Reads lines as File > Import reads a file: through the import frame.
void ReadLines(CollectionStore& w, const QStringList& lines, bool v5, Recorded& rec) {
  Exchange::ImportFrame f(w, rec.Hooks());
  v5 ? ImportQuorvel5Lines(f, lines) : ImportQuorvel3Lines(f, lines);
}

void ReadFile(CollectionStore& w, bool v5, Recorded& rec) {
  Exchange::ImportFrame f(w, rec.Hooks());
  f.ReadWhole(v5 ? ImportQuorvel5 : ImportQuorvel3, QString::fromStdString(w.wcollectionfile));
}

QStringList SplitText(const std::string& text) {
  QStringList lines = QString::fromStdString(text).split(QStringLiteral("\r\n"));
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
  return lines;
}

// Every store holds exactly the specimens its rows show.
void ExpectConsistent(const CollectionStore& w, const char* what) {
  EXPECT_EQ(w.gnspec, w.LstId.RowCount()) << what;
  EXPECT_EQ(w.spec.Count(), w.gnspec) << what;
  for (std::int64_t r = 0; r < w.LstId.RowCount(); ++r) EXPECT_EQ(w.LstId.StoreIndex(r), r) << what;
}

class TextImport : public ::testing::Test {
 protected:
  void SetUp() override {
    TextExchangeTest::InitColour();
    w.TakeSettingsFromApp();
  }
  Platform::ScopedNumberFormat period{Platform::NumberFormat::Period()};
  CollectionStore w;
  Recorded rec;
};

}  // namespace

// A line end or form feed inside a quoted keyword value, and a TAB, line end
// or form feed inside a name of a data row, are written as blanks: kept, the
// first would cut the keyword's line and the second shift the row's fields,
// so the file would read back as other specimens. A TAB inside a keyword
// value stays, as the reader keeps it.
TEST_F(TextImport, LineBreaksInValuesAndTabsInNamesBecomeBlanksAndReadBack) {
  for (const bool v5 : {true, false}) {
    SCOPED_TRACE(v5 ? "version 5" : "version 3");
    CollectionStore source;
    Settle(source);
    auto odd = MakeSpecimen(3, "Film\tA\fB");
    odd->Id2 = "x\r\ny\nz\rw";
    odd->Note = "two\r\nlines\fpage\tTAB";
    odd->Material = "paper\nboard";
    Add(source, odd);
    Add(source, MakeSpecimen(4, "Filter"));
    ExportOptions o;
    o.fields = FieldChoice::All();
    const std::string text = v5 ? ComposeQuorvel5(source, o) : ComposeQuorvel3(source, o);
    EXPECT_NE(text.find("\r\nNOTE\t\"two  lines page\tTAB\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nMATERIAL\t\"paper board\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n\"Film A B\"\t\"x  y z w\"\t\"\"\t"), std::string::npos);
    EXPECT_EQ(text.find('\f'), std::string::npos);

    CollectionStore back;
    Settle(back);
    Recorded readRec;
    ReadLines(back, SplitText(text), v5, readRec);
    EXPECT_TRUE(readRec.Messages().empty());
    ASSERT_EQ(back.gnspec, 2);
    const Specimen& a = *back.spec(0);
    EXPECT_EQ(a.Id1, "Film A B");
    EXPECT_EQ(a.Id2, "x  y z w");
    EXPECT_EQ(a.Note, "two  lines page\tTAB");
    EXPECT_EQ(a.Material, "paper board");
    const Specimen& b = *back.spec(1);
    EXPECT_EQ(b.Id1, "Filter");
    EXPECT_EQ(b.Type, 4);
    ASSERT_EQ(b.NumData, 31);
    for (std::int64_t k = 0; k < 31; ++k) EXPECT_NEAR(b.DataOriginal(k), 0.05 + 0.025 * static_cast<double>(k), 5e-7);
  }
}

TEST_F(TextImport, Version5RoundTripKeepsSpectraMetadataAndOrder) {
  CollectionStore source;
  Settle(source);
  source.Description = "Round\ttrip\nback";  // a TAB stays inside the quotes, a line break cannot
  source.illuminantindex = 2;  // D50: the reader takes it over
  Add(source, MakeSpecimen(3, "Patch 1"));
  Add(source, MakeSpecimen(4, "Filter"));
  Add(source, MakeSpecimen(3, "Patch 2"));
  Add(source, MakeSpecimen(0, "Lamp"));
  source.spec(2)->DataOriginal(30) = 1.234567e-5;
  // A reflective block's quoted keyword value keeps its TAB; its line breaks
  // would end the value's line early, and become blanks.
  source.spec(2)->Note = "two\r\nlines\fand\ta tab";
  source.LstId.Reorder({2, 0, 1, 3});
  ExportOptions o;
  o.fields = FieldChoice::All();
  ReadLines(w, SplitText(ComposeQuorvel5(source, o)), true, rec);

  EXPECT_TRUE(rec.Messages().empty());
  ExpectConsistent(w, "round trip");
  ASSERT_EQ(w.gnspec, 4);
  const char* ids[] = {"Patch 2", "Patch 1", "Filter", "Lamp"};
  const std::int64_t types[] = {3, 3, 4, 0};
  for (std::int64_t i = 0; i < 4; ++i) {
    const Specimen& s = *w.spec(i);
    const Specimen& o = *source.spec(source.LstId.StoreIndex(i));
    EXPECT_EQ(s.Id1, ids[i]);
    EXPECT_EQ(s.Id2, o.Id2);
    EXPECT_EQ(s.Type, types[i]);
    EXPECT_EQ(s.DataStart, 400);
    EXPECT_EQ(s.DataInc, 10);
    EXPECT_EQ(s.DataEnd, 700);
    EXPECT_EQ(s.NumData, 31);
    for (std::int64_t k = 0; k < 31; ++k)  // seven significant digits
      EXPECT_NEAR(s.DataOriginal(k), o.DataOriginal(k), 5e-7 * std::fabs(o.DataOriginal(k))) << ids[i] << " " << k;
    EXPECT_EQ(s.Originator, "Lab");
    EXPECT_EQ(s.InstrSerNum, "IS9");
    EXPECT_EQ(s.NMeasurements, 3);
    EXPECT_EQ(s.AcquireDate, o.AcquireDate);
    EXPECT_TRUE(s.Data1nmAvailable) << "colour values computed";
  }
  EXPECT_EQ(w.spec(0)->Backing, "White");
  EXPECT_EQ(w.spec(0)->Note, "two  lines and\ta tab");
  EXPECT_EQ(w.Description, "Round\ttrip back");
  EXPECT_EQ(w.illuminantindex, 2);
  EXPECT_EQ(w.CurrentIlluminant(180), ColorModule::gcillum(2, 180)) << "the table follows the index";
  // Finishing steps.
  EXPECT_TRUE(w.EnableSaveAs);
  EXPECT_TRUE(w.ListModified);
  EXPECT_EQ(w.LstId.ListIndex(), 0);
  EXPECT_EQ(w.TotalSpecimensCaption, "4 specimens");
  EXPECT_EQ(rec.focus, 1);
}

TEST_F(TextImport, Version3RoundTripOnTheGrid) {
  CollectionStore source;
  Settle(source);
  source.DrawWithOriginalData = false;
  Add(source, MakeSpecimen(4, "Filter"));
  ExportOptions o;
  o.fields = FieldChoice::All();
  ReadLines(w, SplitText(ComposeQuorvel3(source, o)), false, rec);
  EXPECT_TRUE(rec.Messages().empty());
  ASSERT_EQ(w.gnspec, 1);
  const Specimen& s = *w.spec(0);
  EXPECT_EQ(s.Type, 4);
  EXPECT_EQ(s.DataStart, 380);
  EXPECT_EQ(s.DataEnd, 780);
  EXPECT_EQ(s.NumData, 401);
  EXPECT_NEAR(s.DataOriginal(400), 0.4, 1e-9);
  EXPECT_EQ(s.Material, "Paper");
  EXPECT_EQ(w.TotalSpecimensCaption, "1 specimen");
}

TEST_F(TextImport, KeywordsIgnoreCaseAndStayInForce) {
  const std::string text =
      "Quorvel\t5.0\r\n"
      "  number_of_sets   2\r\n"
      "SPECTRUM_TYPE \"transmissive\"\r\n"
      "MATERIAL\t\"Glass  pane\"\r\n"
      "ORIGINATOR\tbare\r\n"
      "ILLUMINANT\t\"d65\"\r\n"
      "NUMBER_OF_FIELDS\t7\r\nBEGIN_DATA_FORMAT\r\n"
      "SAMPLE_ID1 SAMPLE_ID2 SAMPLE_ID3\r\nSPECTRAL_NM\tSPECTRAL_VAL\tSPECTRAL_NM\tSPECTRAL_VAL\r\n"
      "END_DATA_FORMAT\r\nBEGIN_DATA\r\n"
      "\"one two\"\tnoquotes\t\"x\"\t400.7\t0,125\t401\t0.5\r\n"
      "END_DATA\r\n"
      "NUMBER_OF_FIELDS\t7\r\nBEGIN_DATA_FORMAT\r\n"
      "SAMPLE_ID1\tSAMPLE_ID2\tSAMPLE_ID3\tSPECTRAL_NM\tSPECTRAL_VAL\tSPECTRAL_NM\tSPECTRAL_VAL\r\n"
      "END_DATA_FORMAT\r\nBEGIN_DATA\r\n\"two\"\t\"\"\t\"\"\t400\t0.25\t401\t0.5\r\nEND_DATA\r\n";
  ReadLines(w, SplitText(text), true, rec);
  EXPECT_TRUE(rec.Messages().empty());
  ASSERT_EQ(w.gnspec, 2);
  const Specimen& a = *w.spec(0);
  EXPECT_EQ(a.Id1, "one two");
  EXPECT_EQ(a.Id2, "");
  EXPECT_EQ(a.Type, 4);
  EXPECT_EQ(a.Material, "Glass  pane");
  EXPECT_EQ(a.Originator, "");
  EXPECT_EQ(a.DataStart, 400);  // 400.7 cut toward zero
  EXPECT_EQ(a.DataInc, 1);
  EXPECT_EQ(a.DataOriginal(0), 0.125);  // a decimal comma reads as well
  EXPECT_EQ(w.spec(1)->Material, "Glass  pane");  // in force for the second block
  EXPECT_EQ(w.illuminantindex, 4);
}

// The collection takes the illuminant the file names, with its table, and a
// specimen read while the collection's own illuminant was in force is
// computed again under the file's: two blocks of the same flat reflectance,
// the first naming no illuminant (D65, the collection's, stays in force),
// the second naming A, give two specimens of the same colour values.
TEST_F(TextImport, SpecimensReadBeforeTheFileNamesItsIlluminantFollowIt) {
  ASSERT_EQ(w.illuminantindex, 4);
  const std::string first = V5File(2, 1, 31);
  const std::string block = first.substr(first.find("NUMBER_OF_FIELDS"));
  ReadLines(w, SplitText(first + "ILLUMINANT\t\"A\"\r\n" + block), true, rec);
  EXPECT_TRUE(rec.Messages().empty());
  ASSERT_EQ(w.gnspec, 2);
  EXPECT_EQ(w.illuminantindex, 0);
  for (std::int64_t k = 0; k <= 400; k += 20)
    EXPECT_EQ(w.CurrentIlluminant(k), ColorModule::gcillum(0, k)) << "the table of A at " << 380 + k << " nm";
  const Specimen &a = *w.spec(0), &b = *w.spec(1);
  EXPECT_DOUBLE_EQ(a.Xt, b.Xt);
  EXPECT_DOUBLE_EQ(a.Yt, b.Yt);
  EXPECT_DOUBLE_EQ(a.Zt, b.Zt);
  EXPECT_DOUBLE_EQ(a.astar, b.astar);
  EXPECT_DOUBLE_EQ(a.bstar, b.bstar);
}

// Damaged and foreign files: each gives its message (or none), keeps the
// specimens read before the fault and leaves the count equal to the rows.
// An error that ends the read shows its rows and count but takes none of
// the finishing steps: the collection is not marked modified, Save As not
// offered, no row selected.
TEST_F(TextImport, ErrorTable) {
  struct Case {
    const char* what;
    bool v5;
    std::string text;
    std::string message;  // empty: no message
    std::int64_t specimens;
  };
  std::string truncated5 = V5File(2, 2, 7);
  truncated5.resize(truncated5.find("420\t0.5", truncated5.find("\"S1\"")));
  // A stop that kept no row: cut inside the first row.
  std::string firstCut5 = V5File(2, 2, 7);
  firstCut5.resize(firstCut5.find("420\t0.5"));
  std::string truncated3 = V3File(3, 2, 400, 460, 10, 7);
  truncated3 = truncated3.substr(0, truncated3.rfind("END_DATA"));
  std::string mismatch5 = V5File(2, 1, 7) + V5File(1, 1, 7, 16).substr(13);  // second block declares 16 of 17
  std::string beyond5 = V5File(1, 1, 402);
  // Files that announce no specimen, with NUMBER_OF_SETS 0 or no such line.
  const auto withoutSets = [](std::string text) { return text.erase(text.find("NUMBER_OF_SETS\t0\r\n"), 18); };
  const auto sets = [](std::string text, const std::string& count) {
    return text.replace(text.find("NUMBER_OF_SETS\t0\r\n") + 15, 1, count);
  };
  // A file's block again, from its NUMBER_OF_FIELDS line to its END_DATA.
  const auto secondBlock = [](const std::string& text) { return text.substr(text.find("NUMBER_OF_FIELDS")); };
  const char* const noData = "Unable to process the file because it does not contain spectral data.";
  const char* const fieldCount =
      "Unable to process the file because the NUMBER_OF_FIELDS does not equal the quantity in the format definition.";
  const Case cases[] = {
      {"v5 foreign text", true, "Hello\r\nworld\r\n", noData, 0},
      {"v5 SPECTRAL_NM on the last line", true, "Quorvel\t5.0\r\nSPECTRAL_NM", noData, 0},
      {"v5 empty file", true, "", noData, 0},
      {"v5 whole file", true, V5File(2, 2, 7), "", 2},
      // Nothing made: the import says so (its window does not stay behind
      // empty), and a count of rows that announces none is named with what
      // it holds, rows after it or not.
      {"v5 NUMBER_OF_SETS 0", true, V5File(0, 2, 7), ": NUMBER_OF_SETS is 0, which announces no data rows.", 0},
      {"v5 NUMBER_OF_SETS -3", true, sets(V5File(0, 2, 7), "-3"),
       ": NUMBER_OF_SETS is -3, which announces no data rows.", 0},
      {"v5 NUMBER_OF_SETS abc", true, sets(V5File(0, 2, 7), "abc"),
       ": NUMBER_OF_SETS is \"abc\", which announces no data rows: it is no number.", 0},
      // A file of rows holds specimens whatever its header lost: its rows are
      // said as no count announced them.
      {"v5 without a NUMBER_OF_SETS line", true, withoutSets(V5File(0, 2, 7)),
       ": no NUMBER_OF_SETS line announces the 2 rows of its data block, on lines 8 to 23, so they could not be "
       "imported.",
       0},
      // END_DATA before the rows announced: said, as every reader with blocks says it.
      {"v5 fewer rows than declared", true, V5File(5, 2, 7),
       ": END_DATA comes after 2 of the 5 data rows that NUMBER_OF_SETS announced.", 2},
      // Rows past the count stay unread, but are said.
      {"v5 more rows than declared", true, V5File(1, 3, 7),
       ": the data block holds 2 more whole rows after the 1 that NUMBER_OF_SETS announced, on lines 17 to 32: they "
       "were not read.",
       1},
      {"v5 a second block without its own NUMBER_OF_SETS", true, V5File(2, 2, 7) + secondBlock(V5File(2, 2, 7)),
       ": the file holds a second data block, on lines 31 to 46, without a NUMBER_OF_SETS of its own: its 2 rows were "
       "not read.",
       2},
      {"v5 a huge NUMBER_OF_SETS allocates nothing", true, V5File(2000000000, 1, 7),
       ": END_DATA comes after 1 of the 2000000000 data rows that NUMBER_OF_SETS announced.", 1},
      {"v5 ends inside a row", true, truncated5, "The file ends inside a data row on line: 19", 1},
      {"v5 ends inside its first row", true, firstCut5, "The file ends inside a data row on line: 11", 0},
      {"v5 field count mismatch", true, mismatch5, fieldCount, 1},
      // NUMBER_OF_FIELDS two over the names: gathered to its count, the
      // section would take in END_DATA_FORMAT and BEGIN_DATA as names, and
      // the block's rows would be lost unsaid. Refused as a count that does
      // not fit.
      {"v5 NUMBER_OF_FIELDS two over the names", true, V5File(1, 1, 7, 19), fieldCount, 0},
      {"v5 401 points", true, V5File(1, 1, 401), "", 1},
      {"v5 402 points", true, beyond5, "OutOfBoundsException in the file on line: 411", 0},
      // The row's own last line, wherever the reading stands.
      {"v5 402 points, two rows", true, V5File(2, 2, 402), "OutOfBoundsException in the file on line: 411", 0},
      {"v3 foreign text", false, "Quorvel\t3.0\r\nNUMBER_OF_SETS\t1\r\n", noData, 0},
      {"v3 whole file, decimal comma", false, V3File(2, 2, 400, 460, 10, 7), "", 2},
      {"v3 NUMBER_OF_SETS 0", false, V3File(0, 2, 400, 460, 10, 7),
       ": NUMBER_OF_SETS is 0, which announces no data rows.", 0},
      {"v3 NUMBER_OF_SETS abc", false, sets(V3File(0, 2, 400, 460, 10, 7), "abc"),
       ": NUMBER_OF_SETS is \"abc\", which announces no data rows: it is no number.", 0},
      {"v3 more rows than declared", false, V3File(2, 3, 400, 460, 10, 7),
       ": the data block holds 1 more whole row after the 2 that NUMBER_OF_SETS announced, on line 11: it was not "
       "read.",
       2},
      {"v3 a second block without its own NUMBER_OF_SETS", false,
       V3File(1, 1, 400, 460, 10, 7) + secondBlock(V3File(1, 1, 400, 460, 10, 7)),
       ": the file holds a second data block, on line 16, without a NUMBER_OF_SETS of its own: its row was not read.",
       1},
      {"v3 NUMBER_OF_FIELDS two over the names", false,
       [] {
         std::string t = V3File(1, 1, 400, 460, 10, 7);
         return t.replace(t.find("NUMBER_OF_FIELDS\t13"), 19, "NUMBER_OF_FIELDS\t15");
       }(),
       fieldCount, 0},
      {"v3 without a NUMBER_OF_SETS line", false, withoutSets(V3File(0, 2, 400, 460, 10, 7)),
       ": no NUMBER_OF_SETS line announces the 2 rows of its data block, on lines 8 to 9, so they could not be "
       "imported.",
       0},
      {"v3 span not a whole number of steps", false, V3File(1, 1, 380, 735, 10, 36), "", 1},
      {"v3 ends where END_DATA is due", false, truncated3, "The file ends before END_DATA on line: 10", 2},
      // A row whose sampling gives no count a spectrum holds is left out and
      // named, as any sampling without grid values is; the import reads on.
      {"v3 zero increment", false, V3File(1, 1, 400, 440, 0, 5),
       ": This specimen was left out:\nline 9 (\"S0\"): its step of 0 nm is not a step", 0},
      {"v3 402 values", false, V3File(1, 1, 380, 781, 1, 402),
       ": This specimen was left out:\nline 9 (\"S0\"): its spectrum from 380 to 781 nm by 1 nm needs more values than "
       "the 401 a spectrum holds",
       0},
      {"v3 fewer names than declared", false,
       "Quorvel\t3.0\r\nNUMBER_OF_SETS\t1\r\nNUMBER_OF_FIELDS\t10\r\nBEGIN_DATA_FORMAT\r\n"
       "SAMPLE_ID1\tSAMPLE_ID2\tSAMPLE_ID3\tSPECTRAL_START\tSPECTRAL_END\tSPECTRAL_INC\tSPECTRAL_VAL\tSPECTRAL_VAL\r\n"
       "END_DATA_FORMAT\r\n",
       fieldCount, 0},
  };
  // Each case on its own, so that one that fails does not hide the next.
  for (const Case& c : cases) [&] {
    CollectionStore s;
    s.TakeSettingsFromApp();
    Recorded r;
    ReadLines(s, SplitText(c.text), c.v5, r);
    const std::vector<std::string> said = r.Messages();
    if (c.message.empty())
      EXPECT_TRUE(said.empty()) << c.what << ": " << (said.empty() ? "" : said[0]);
    else
    {
      ASSERT_EQ(said.size(), 1u) << c.what;
      // A message of more than one line is checked whole, else its first line.
      EXPECT_EQ(c.message.find('\n') == std::string::npos ? said[0].substr(0, said[0].find('\n')) : said[0], c.message)
          << c.what;
    }
    EXPECT_EQ(s.gnspec, c.specimens) << c.what;
    ExpectConsistent(s, c.what);
    const bool stopped = c.message.rfind("The file ends ", 0) == 0 || c.message.rfind("OutOfBounds", 0) == 0;
    // The rows an import kept, stopped or not, are marked as the user's to
    // save: closing the window asks before they go.
    EXPECT_EQ(s.ListModified, c.specimens > 0) << c.what;
    EXPECT_EQ(s.EnableSaveAs, c.specimens > 0) << c.what;
    EXPECT_EQ(s.LstId.ListIndex(), c.specimens > 0 && !stopped ? 0 : -1) << c.what;
    if (c.specimens > 0) {
      EXPECT_EQ(s.TotalSpecimensCaption, std::to_string(c.specimens) + (c.specimens == 1 ? " specimen" : " specimens"))
          << c.what;
    }
  }();
}

TEST_F(TextImport, ReadsTheWindowsFileInAnyLineEnd) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("in.txt"));
  const std::string text = V3File(1, 1, 400, 460, 10, 7);
  std::string crOnly;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\n' && i > 0 && text[i - 1] == '\r')) crOnly.push_back(text[i]);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("\xEF\xBB\xBF");
  f.write(crOnly.data(), static_cast<qint64>(crOnly.size()));
  f.close();
  w.wcollectionfile = path.toStdString();
  ReadFile(w, false, rec);
  EXPECT_TRUE(rec.Messages().empty());
  ASSERT_EQ(w.gnspec, 1);
  EXPECT_NEAR(w.spec(0)->DataOriginal(4), 0.25, 1e-12);
  // A file that cannot be read says so.
  CollectionStore other;
  other.TakeSettingsFromApp();
  other.wcollectionfile = dir.filePath(QStringLiteral("missing.txt")).toStdString();
  Recorded r;
  ReadFile(other, true, r);
  ASSERT_EQ(r.Messages().size(), 1u);
  EXPECT_EQ(r.Messages()[0].rfind("Unknown error encountered processing in the file on line: ", 0), 0u);
}
