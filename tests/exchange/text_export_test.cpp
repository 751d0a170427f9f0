// The version-5 and version-3 text exports: golden files of a small
// collection, field counts against the format's tables, run breaks and the
// driver's selection and failure paths.
//
// Golden files: tests/exchange/golden/quorvel{5,3}_small.txt. After a
// deliberate change of the format, regenerate them with
//   QUORVEL_REGENERATE_GOLDEN=1 build-<name>/tests/exchange_tests --gtest_filter='TextExportGolden*'
// and read the diff line by line against the format before committing.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "collection/collection_store.h"
#include "exchange/text_export.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/number_format.h"
#include "platform/recording_dialogs.h"
#include "text_exchange_fixture.h"

using namespace TextExchange;
using TextExchangeTest::Add;
using TextExchangeTest::MakeSpecimen;
using TextExchangeTest::Settle;

namespace {

std::string ReadFileBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll().toStdString();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t a = 0;
  while (a < text.size()) {
    const std::size_t b = text.find("\r\n", a);
    if (b == std::string::npos) {
      out.push_back(text.substr(a));
      break;
    }
    out.push_back(text.substr(a, b - a));
    a = b + 2;
  }
  return out;
}

// The value of the NUMBER_OF_FIELDS line and the number of names on the line
// after BEGIN_DATA_FORMAT, of the first block of a text.
std::pair<long, long> FieldCounts(const std::string& text) {
  const auto lines = Lines(text);
  long declared = -1, named = -1;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("NUMBER_OF_FIELDS\t", 0) == 0) declared = std::stol(lines[i].substr(17));
    if (lines[i] == "BEGIN_DATA_FORMAT" && i + 1 < lines.size()) {
      std::string names = lines[i + 1];
      if (!names.empty() && names.back() == '\t') names.pop_back();
      named = 1 + static_cast<long>(std::count(names.begin(), names.end(), '\t'));
      break;
    }
  }
  return {declared, named};
}

class TextExport : public ::testing::Test {
 protected:
  void SetUp() override { Settle(w); }
  Platform::ScopedNumberFormat period{Platform::NumberFormat::Period()};
  CollectionStore w;
};

// The fixture of the golden files: two alike reflective specimens, one
// transmissive and one emissive light, shown in an order unlike the store's.
void GoldenCollection(CollectionStore& w) {
  Settle(w);
  w.Description = "Fixture\tcollection";  // a TAB stays inside the quoted value
  Add(w, MakeSpecimen(3, "Patch 1"));
  Add(w, MakeSpecimen(4, "Filter"));
  Add(w, MakeSpecimen(3, "Patch 2"));
  Add(w, MakeSpecimen(0, "Lamp"));
  w.LstId.Reorder({0, 2, 1, 3});  // rows: Patch 1, Patch 2, Filter, Lamp
}

ExportOptions GoldenOptions() {
  ExportOptions o;
  o.RdoAll = true;
  o.fields.ChkSpectrum = o.fields.ChkXYZ = o.fields.ChkLab = o.fields.ChkRGB = true;
  o.fields.ChkStatusV = o.fields.ChkStatusA = o.fields.ChkStatusM = o.fields.ChkICCT = true;
  return o;
}

void CheckGolden(const std::string& text, const char* name) {
  const QString path = QStringLiteral(QUORVEL_SOURCE_DIR "/tests/exchange/golden/") + QLatin1String(name);
  if (std::getenv("QUORVEL_REGENERATE_GOLDEN")) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), static_cast<qint64>(text.size()));
  }
  EXPECT_EQ(text, ReadFileBytes(path)) << "golden file " << name;
}

}  // namespace

TEST(TextExportGolden, Version5) {
  Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
  CollectionStore w;
  GoldenCollection(w);
  CheckGolden(ComposeQuorvel5(w, GoldenOptions()), "quorvel5_small.txt");
}

TEST(TextExportGolden, Version3) {
  Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
  CollectionStore w;
  GoldenCollection(w);
  CheckGolden(ComposeQuorvel3(w, GoldenOptions()), "quorvel3_small.txt");
}

// NUMBER_OF_FIELDS of every block type against the counts the format gives,
// and against the names actually written; the first data row holds as many
// fields across its lines.
TEST_F(TextExport, FieldCountsFollowTheFormatTables) {
  struct Case {
    const char* what;
    std::int64_t type;
    bool v5;
    bool original;  // DrawWithOriginalData (31 points) or the 401-point grid
    bool relative;  // RelCalculate
    FieldChoice choice;
    long expected;
  };
  FieldChoice none, lchuv, luvchs, labs, spectrum, all = FieldChoice::All();
  lchuv.ChkLChuv = true;
  luvchs.ChkLuvChs = true;
  labs.ChkLab = labs.ChkLCHab = labs.ChkLabCh = true;
  spectrum.ChkSpectrum = true;
  const Case cases[] = {
      {"v5 reflective, nothing chosen", 3, true, false, false, none, 3},
      {"v5 reflective, L*C*h(uv)", 3, true, false, false, lchuv, 6},
      {"v5 transmissive, L*u*v*C*hs", 4, true, false, false, luvchs, 9},
      {"v5 three CIELAB groups", 4, true, false, false, labs, 14},
      {"v5 spectrum on the grid", 3, true, false, false, spectrum, 805},
      {"v5 spectrum, 31 own points", 3, true, true, false, spectrum, 65},
      {"v5 reflective, everything", 3, true, false, false, all, 869},
      {"v5 transmissive, everything", 4, true, false, false, all, 861},
      {"v5 observer, everything", 2, true, false, false, all, 856},
      {"v5 monitor, everything, relative", 1, true, false, true, all, 856},
      {"v5 light, everything, absolute", 0, true, false, false, all, 822},
      {"v5 observer, everything, absolute", 2, true, false, false, all, 856},
      {"v3 reflective, nothing chosen", 3, false, false, false, none, 3},
      {"v3 spectrum on the grid", 3, false, false, false, spectrum, 407},
      {"v3 reflective, everything", 3, false, false, false, all, 471},
      {"v3 transmissive, everything", 4, false, false, false, all, 463},
      {"v3 observer, everything", 2, false, false, false, all, 458},
      {"v3 light, everything, relative", 0, false, false, true, all, 458},
      {"v3 spectrum, 31 own points", 4, false, true, false, spectrum, 37},
  };
  for (const Case& c : cases) {
    CollectionStore s;
    Settle(s);
    s.DrawWithOriginalData = c.original;
    s.RelCalculate = c.relative;
    Add(s, MakeSpecimen(c.type, "A"));
    ExportOptions o;
    o.fields = c.choice;
    const std::string text = c.v5 ? ComposeQuorvel5(s, o) : ComposeQuorvel3(s, o);
    const auto [declared, named] = FieldCounts(text);
    EXPECT_EQ(declared, c.expected) << c.what;
    EXPECT_EQ(named, c.expected) << c.what;
    // The row's fields across its lines (TAB or line end between two fields).
    const auto lines = Lines(text);
    auto at = std::find(lines.begin(), lines.end(), "BEGIN_DATA");
    ASSERT_NE(at, lines.end()) << c.what;
    long fields = 0;
    for (++at; at != lines.end() && *at != "END_DATA"; ++at) {
      std::string l = *at;
      if (!l.empty() && l.back() == '\t') l.pop_back();
      fields += 1 + static_cast<long>(std::count(l.begin(), l.end(), '\t'));
    }
    EXPECT_EQ(fields, c.expected) << c.what << " (data row)";
  }
}

TEST_F(TextExport, RowValuesUseTheirMasks) {
  FieldChoice c;
  c.ChkXYZ = true;
  c.ChkRGB = true;
  Add(w, MakeSpecimen(3, "A"));
  std::string row;
  Write_Reflective_Data5(row, w, 0, c);
  // RGB: the three bytes of SpecColor, then the clipped flag as a quoted word.
  EXPECT_EQ(row, "\"A\"\t\"A b\"\t\"\"\t41.20\t21.30\t1.93\t128\t255\t32\t\"True\"\t\r\n");
  FieldChoice icct;
  icct.ChkICCT = true;
  w.spec(0)->CCT = -1;  // no temperature found: "0"
  row.clear();
  Write_Emissive_Light_Data5(row, w, 0, icct);
  EXPECT_EQ(row, "\"A\"\t\"A b\"\t\"\"\t512.3\t0\t\r\n");
  w.LightUnits = 1;
  row.clear();
  Write_Emissive_Monitor_Data(row, w, 0, icct);
  EXPECT_EQ(row, "\"A\"\t\"A b\"\t\"\"\t2.500\t0\t\r\n");
}

TEST_F(TextExport, BlockLinesFollowTheSpecimenAndTheWindow) {
  auto s = MakeSpecimen(3, "A");
  s->AcquireDate.clear();
  s->Manufacturer.clear();
  s->Instrument.clear();
  Add(w, s);
  w.observerindex = 1;
  w.illuminantindex = 19;
  w.CustomIlluminant = MakeSpecimen(0, "My lamp");
  Platform::ScopedClock clock([] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)); });
  std::string block;
  Write_Reflective_Metadata5(block, w, 0, FieldChoice{});
  EXPECT_NE(block.find("CREATED\t\"2024-05-06 07:08:09\"\r\n"), std::string::npos);
  EXPECT_EQ(block.find("MANUFACTURER"), std::string::npos);
  EXPECT_NE(block.find("INSTRUMENTATION\t\"\"\r\n"), std::string::npos);
  EXPECT_NE(block.find("NSAMPLES\t3\r\n"), std::string::npos);
  EXPECT_NE(block.find("SAMPLE_BACKING\t\"White\"\r\n"), std::string::npos);
  EXPECT_NE(block.find("OBSERVER\t\"10 degree\"\r\nILLUMINANT\t\"My lamp\"\r\nRGB_SPACE\t\"sRGB\"\r\n"),
            std::string::npos);
  EXPECT_NE(block.find("NUMBER_OF_FIELDS\t3\r\nBEGIN_DATA_FORMAT\r\nSAMPLE_ID1\tSAMPLE_ID2\tSAMPLE_ID3\t\r\n"
                       "END_DATA_FORMAT\r\nBEGIN_DATA\r\n"),
            std::string::npos);
  // Emissive-light blocks name their RGB space only with the RGB group; v5
  // emissive blocks have no measurement source, v3 ones do.
  std::string light;
  Write_Emissive_Light_Metadata5(light, w, 0, FieldChoice{});
  EXPECT_EQ(light.find("RGB_SPACE"), std::string::npos);
  EXPECT_EQ(light.find("MEASUREMENT_SOURCE"), std::string::npos);
  std::string light3;
  Write_Emissive_Light_Metadata(light3, w, 0, FieldChoice{});
  EXPECT_NE(light3.find("MEASUREMENT_SOURCE"), std::string::npos);
  EXPECT_EQ(light3.find("INSTRUMENT_SERIAL_NUMBER"), std::string::npos);
  // Index 19 without a custom illuminant is a missing object.
  w.CustomIlluminant.reset();
  std::string broken;
  EXPECT_THROW(Write_Observer_Metadata5(broken, w, 0, FieldChoice{}), NilObjectException);
}

TEST_F(TextExport, MetadataChangedComparesTypeSamplingTextsAndDate) {
  Add(w, MakeSpecimen(3, "A"));
  Add(w, MakeSpecimen(3, "B"));
  Specimen& b = *w.spec(1);
  EXPECT_TRUE(MetadataChanged(w, -1, 99));  // no row yet: whatever the current index
  EXPECT_FALSE(MetadataChanged(w, 0, 0));
  EXPECT_FALSE(MetadataChanged(w, 0, 1));  // only Id1 differs
  struct Change {
    const char* what;
    std::function<void(Specimen&)> apply;
    bool breaks;
  };
  const Change changes[] = {
      {"NMeasurements", [](Specimen& s) { s.NMeasurements = 9; }, false},
      {"a colour value", [](Specimen& s) { s.Xt = 1; }, false},
      {"time of day", [](Specimen& s) { s.AcquireDate = "2021-03-04 23:59:59"; }, false},
      {"date", [](Specimen& s) { s.AcquireDate = "2021-03-05 10:00:00"; }, true},
      {"type", [](Specimen& s) { s.Type = 4; }, true},
      {"increment", [](Specimen& s) { s.DataInc = 5; }, true},
      {"InstrSerNum", [](Specimen& s) { s.InstrSerNum = "other"; }, true},
      {"Backing", [](Specimen& s) { s.Backing = "Black"; }, true},
      {"Reference", [](Specimen& s) { s.Reference = "Absolute"; }, true},
      {"ProductionDate time part", [](Specimen& s) { s.ProductionDate = " 10:00"; }, true},
      {"Material case only", [](Specimen& s) { s.Material = "PAPER"; }, false},
  };
  for (const Change& c : changes) {
    const Specimen saved = b;
    c.apply(b);
    EXPECT_EQ(MetadataChanged(w, 0, 1), c.breaks) << c.what;
    b = saved;
  }
  EXPECT_THROW(MetadataChanged(w, 0, 5), OutOfBoundsException);
}

TEST_F(TextExport, DriverWalksListRowsAndBreaksRuns) {
  Add(w, MakeSpecimen(3, "R1"));
  Add(w, MakeSpecimen(4, "T"));
  Add(w, MakeSpecimen(3, "R2"));
  Add(w, MakeSpecimen(7, "Odd"));  // no writer: counted, nothing written
  ExportOptions o;
  o.RdoAll = false;
  // No row selected: header, zero sets, one END_DATA.
  EXPECT_EQ(ComposeQuorvel5(w, o), "Quorvel\t5.0\r\nNUMBER_OF_SETS\t0\r\nEND_DATA\r\n");
  // Two alike rows with another type between them, unselected: one block.
  w.LstId.SetSelected(0, true);
  w.LstId.SetSelected(2, true);
  std::string text = ComposeQuorvel5(w, o);
  auto lines = Lines(text);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "BEGIN_DATA"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "END_DATA"), 1);
  EXPECT_EQ(lines[1], "NUMBER_OF_SETS\t2");
  // Every row: R1, T, R2 make three runs; the odd type writes nothing.
  o.RdoAll = true;
  w.Description = "Desc";
  lines = Lines(ComposeQuorvel3(w, o));
  EXPECT_EQ(lines[0], "Quorvel\t3.0");
  EXPECT_EQ(lines[1], "FILE_DESCRIPTOR\t\"Desc\"");
  EXPECT_EQ(lines[2], "NUMBER_OF_SETS\t4");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "BEGIN_DATA"), 3);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "END_DATA"), 3);
  EXPECT_EQ(lines.back(), "END_DATA");
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("Odd") != l.npos; }),
            0);
}

TEST_F(TextExport, RunAsksForTheFileAndWritesItWhole) {
  RecordingDialogs dialogs;
  std::vector<std::string> messages;
  const auto message = [&](const std::string& m) { messages.push_back(m); };
  ExportOptions o;
  // No specimen: no dialog, nothing written.
  EXPECT_FALSE(RunTextExport(w, Version::V5, o, "Untitled", message));
  EXPECT_TRUE(dialogs.calls.empty());
  Add(w, MakeSpecimen(3, "A"));
  // Cancelled: no file, no message.
  EXPECT_FALSE(RunTextExport(w, Version::V5, o, "Coll.qvl", message));
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].name, QStringLiteral("Coll.qvl.txt"));
  EXPECT_TRUE(w.wexportfile.empty());
  EXPECT_TRUE(messages.empty());
  // Written.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("out.txt"));
  dialogs.saveAnswers.push_back(path);
  EXPECT_TRUE(RunTextExport(w, Version::V3, o, "Coll", message));
  EXPECT_EQ(w.wexportfile, path.toStdString());
  EXPECT_EQ(ReadFileBytes(path).rfind("Quorvel\t3.0\r\n", 0), 0u);
  // A missing custom illuminant stops the export with its message; the file
  // written before stays whole.
  const std::string before = ReadFileBytes(path);
  w.illuminantindex = 19;
  w.CustomIlluminant.reset();
  dialogs.saveAnswers.push_back(path);
  EXPECT_FALSE(RunTextExport(w, Version::V5, o, "Coll", message));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "** Error ** Unable to open export file.");
  EXPECT_EQ(ReadFileBytes(path), before);
}
