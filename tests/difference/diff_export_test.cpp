// The differences export: the whole file of a small reflective fixture
// (golden text written from the format's rules, not printed by the code), the
// field-name and threshold lines of each specimen type against the format's
// tables, data rows that always line up with their field names, rows found
// through the hidden store index, the verdict rule, rows without differences,
// and the save itself (dialog, default name, atomic file, errors).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/app.h"
#include "collection/colour_setup.h"
#include "difference/diff_export.h"
#include "difference/difference_store.h"
#include "platform/number_format.h"
#include "platform/recording_dialogs.h"
#include "difference_support.h"

namespace {

using DifferenceTest::Flat;

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::size_t a = 0;
  for (;;) {
    const std::size_t b = s.find(sep, a);
    if (b == std::string::npos) {
      out.push_back(s.substr(a));
      return out;
    }
    out.push_back(s.substr(a, b - a));
    a = b + 1;
  }
}

// The lines of a text whose every line ends in CR LF (checked).
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t a = 0;
  while (a < text.size()) {
    const std::size_t b = text.find("\r\n", a);
    EXPECT_NE(b, std::string::npos) << "line without CR LF at " << a;
    if (b == std::string::npos) break;
    const std::string line = text.substr(a, b - a);
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    out.push_back(line);
    a = b + 2;
  }
  return out;
}

DiffExportChoices Only(std::initializer_list<bool DiffExportChoices::*> flags) {
  DiffExportChoices c = DiffExportChoices::None();
  c.RdoAll = true;
  for (auto f : flags) c.*f = true;
  return c;
}

DiffExportChoices Every() {
  std::array<bool, DiffExportChoices::kCount> all{};
  all.fill(true);
  return DiffExportChoices::FromList(all);
}

class DiffExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CollectionTest::InitColour();
    App::CollObserver = 0;
    App::CollIlluminant = 4;
    d.OpenSettings();
    d.PassFail = "dE(ab)";
  }
  // One reference and reflective tests T1, T2 with hand-set differences.
  void Fixture() {
    d.AddReference(Flat("ref", 3, 0.5));
    d.AddTest(Flat("T1", 3, 0.4));
    d.AddTest(Flat("T2", 3, 0.6));
    d.ThreshdEab = 2;
    d.ThreshdLstar = 1;
    d.Threshdastar = 0.5;
    d.Threshdbstar = 0.25;
    d.dEab(0) = 1.234;
    d.dEab(1) = 3.0;
    d.dLstar(0) = -0.5;
    d.dastar(0) = 0.5;
    d.dbstar(0) = 0.3;
    d.dLstar(1) = 2;
    d.dastar(1) = -0.25;
    d.dbstar(1) = std::numeric_limits<double>::quiet_NaN();
  }
  Platform::ScopedNumberFormat period{Platform::NumberFormat::Period()};
  DifferenceStore d;
};

TEST(DiffExportChoicesTest, ReadingOrderAndDialogDefaults) {
  const DiffExportChoices defaults;
  const auto list = defaults.ToList();
  // On at first: all rows (1), ΔE1976 (2) and L*a*b* (10).
  for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i], i == 0 || i == 1 || i == 9) << i + 1;
  std::array<bool, DiffExportChoices::kCount> one{};
  one[25] = true;  // choice 26
  EXPECT_TRUE(DiffExportChoices::FromList(one).ChkStatusM);
  EXPECT_FALSE(DiffExportChoices::FromList(one).ChkStatusT);
  EXPECT_EQ(DiffExportChoices::FromList(list), defaults);
}

// The whole file, every line ending CR LF. Statistics of dE(ab) over both
// rows: mean (1.234 + 3) / 2 = 2.117, maximum 3, population deviation 0.883.
TEST_F(DiffExportTest, GoldenReflectiveFile) {
  Fixture();
  const std::string expected =
      "Quorvel Differences\r\n"
      "STATISTICS_DE_METRIC\tdE(ab)\r\n"
      "ALL_MEAN\t2.12\r\n"
      "ALL_MAXIMUM\t3.00\r\n"
      "ALL_STD_DEV\t0.88\r\n"
      "THRESHOLD_DE1976\t2\r\n"
      "THRESHOLD_LAB_L\t1\r\n"
      "THRESHOLD_LAB_A\t0.5\r\n"
      "THRESHOLD_LAB_B\t0.25\r\n"
      "NUMBER_OF_SETS\t2\r\n"
      "BEGIN_FORMAT\r\n"
      "ID1\tDE_1976\tDE_1976_Q\tD_LAB_L\tD_LAB_L_Q\tD_LAB_A\tD_LAB_A_Q\tD_LAB_B\tD_LAB_B_Q\t\r\n"
      "END_FORMAT\r\n"
      "BEGIN_DATA\r\n"
      // |−0.5| ≤ 1 passes, 0.5 on its threshold passes, 0.3 > 0.25 fails.
      "T1\t1.234\tPass\t-0.5\tPass\t0.5\tPass\t0.3\tFail\r\n"
      // A NaN difference fails.
      "T2\t3\tFail\t2\tFail\t-0.25\tPass\tNaN\tFail\r\n"
      "END_DATA\r\n";
  EXPECT_EQ(DiffExport::ExportText(d, DiffExportChoices{}), expected);
}

TEST_F(DiffExportTest, NumbersFollowTheSystemDecimalCharacter) {
  Fixture();
  Platform::ScopedNumberFormat comma(Platform::NumberFormat::Comma());
  const std::string text = DiffExport::ExportText(d, DiffExportChoices{});
  EXPECT_NE(text.find("ALL_MEAN\t2,12\r\n"), std::string::npos);
  EXPECT_NE(text.find("THRESHOLD_LAB_A\t0,5\r\n"), std::string::npos);
  EXPECT_NE(text.find("T1\t1,234\tPass\t-0,5\t"), std::string::npos);
}

// Field-name lines against the format's tables.
TEST(DiffExportFormat, NamesByTypeAndChoice) {
  using C = DiffExportChoices;
  struct Case {
    const char* what;
    void (*writer)(std::string&, const DiffExportChoices&);
    DiffExportChoices choices;
    std::string names;
  } cases[] = {
      {"emissive defaults: no ΔE names", DiffExport::Write_Emissive_Light_Format, C{},
       "D_LAB_L\tD_LAB_L_Q\tD_LAB_A\tD_LAB_A_Q\tD_LAB_B\tD_LAB_B_Q\t"},
      {"emissive CCT", DiffExport::Write_Emissive_Monitor_Format, Only({&C::ChkICCT}), "D_DCCT\tD_DCCT_Q\t"},
      {"reflective defaults", DiffExport::Write_Reflective_Format, C{},
       "DE_1976\tDE_1976_Q\tD_LAB_L\tD_LAB_L_Q\tD_LAB_A\tD_LAB_A_Q\tD_LAB_B\tD_LAB_B_Q\t"},
      {"reflective ignores CCT and Status M", DiffExport::Write_Reflective_Format,
       Only({&C::ChkICCT, &C::ChkStatusM, &C::ChkSpectrum}), ""},
      {"L*u*v* keeps the CIELAB verdict name for L*", DiffExport::Write_Transmissive_Format, Only({&C::ChkLuv}),
       "D_LUV_L\tD_LAB_L_Q\tD_LUV_U\tD_LUV_U_Q\tD_LUV_V\tD_LUV_V_Q\t"},
      {"transmissive densities: V, A then M", DiffExport::Write_Transmissive_Format,
       Only({&C::ChkStatusM, &C::ChkStatusA, &C::ChkISO1, &C::ChkStatusT}),
       "D_STATUS_A_R\tD_STATUS_A_R_Q\tD_STATUS_A_G\tD_STATUS_A_G_Q\tD_STATUS_A_B\tD_STATUS_A_B_Q\t"
       "D_STATUS_M_R\tD_STATUS_M_R_Q\tD_STATUS_M_G\tD_STATUS_M_G_Q\tD_STATUS_M_B\tD_STATUS_M_B_Q\t"},
      {"reflective ISO names", DiffExport::Write_Reflective_Format, Only({&C::ChkISO2, &C::ChkISO1}),
       "D_ISO1\tD_ISO1_Q\tD_ISO2\tD_ISO2_Q\t"},
  };
  for (const Case& c : cases) {
    std::string out;
    c.writer(out, c.choices);
    EXPECT_EQ(out, c.names) << c.what;
  }
  // Every used choice: 84, 120 and 104 names, each followed by a TAB.
  struct Count {
    void (*writer)(std::string&, const DiffExportChoices&);
    std::size_t names;
  } counts[] = {{DiffExport::Write_Emissive_Light_Format, 84},
                {DiffExport::Write_Reflective_Format, 120},
                {DiffExport::Write_Transmissive_Format, 104}};
  for (const Count& c : counts) {
    std::string out;
    c.writer(out, Every());
    EXPECT_EQ(static_cast<std::size_t>(std::count(out.begin(), out.end(), '\t')), c.names);
  }
}

TEST_F(DiffExportTest, ThresholdLinesByTypeAndChoice) {
  using C = DiffExportChoices;
  d.Threshdxc = 0.01;
  d.Threshdyc = 0.02;
  d.ThreshdYt = 3;
  d.ThreshdLstar = 1;
  d.Threshdustar = -2;
  d.Threshdvstar = 0;
  d.ThreshdCCT = 100;
  struct Case {
    const char* what;
    void (*writer)(std::string&, const DifferenceStore&, const DiffExportChoices&);
    DiffExportChoices choices;
    std::string lines;
  } cases[] = {
      {"ΔE choices and CCT write nothing for reflective tests", DiffExport::Write_Reflective_Thresholds,
       Only({&C::ChkdE1976, &C::ChkdE2000, &C::ChkICCT}), ""},
      {"xyY: x, y and Y under three keys", DiffExport::Write_Transmissive_Thresholds, Only({&C::ChkxyY}),
       "THRESHOLD_XYY_X\t0.01\r\nTHRESHOLD_XYY_Y\t0.02\r\nTHRESHOLD_XYY_CAPY\t3\r\n"},
      {"L*u*v* under LAB_ keys, values unrounded", DiffExport::Write_Emissive_Light_Thresholds, Only({&C::ChkLuv}),
       "THRESHOLD_LAB_L\t1\r\nTHRESHOLD_LAB_U\t-2\r\nTHRESHOLD_LAB_V\t0\r\n"},
      {"CCT for emissive tests only", DiffExport::Write_Emissive_Monitor_Thresholds, Only({&C::ChkICCT}),
       "THRESHOLD_DCCT\t100\r\n"},
  };
  for (const Case& c : cases) {
    std::string out;
    c.writer(out, d, c.choices);
    EXPECT_EQ(out, c.lines) << c.what;
  }
  struct Count {
    void (*writer)(std::string&, const DifferenceStore&, const DiffExportChoices&);
    std::size_t lines;
  } counts[] = {{DiffExport::Write_Emissive_Light_Thresholds, 42},
                {DiffExport::Write_Reflective_Thresholds, 56},
                {DiffExport::Write_Transmissive_Thresholds, 48}};
  for (const Count& c : counts) {
    std::string out;
    c.writer(out, d, Every());
    EXPECT_EQ(Lines(out).size(), c.lines);
  }
}

// Whatever is chosen, a data row has one field under each name of its
// type's field-name line (which ends with one TAB more).
TEST_F(DiffExportTest, RowsLineUpWithTheirFieldNames) {
  struct Type {
    std::int64_t type;
    void (*format)(std::string&, const DiffExportChoices&);
    void (*row)(std::string&, const DifferenceStore&, std::int64_t, const DiffExportChoices&);
    std::size_t columns;
  } types[] = {{0, DiffExport::Write_Emissive_Light_Format, DiffExport::Write_Emissive_Light_Differences, 42},
               {1, DiffExport::Write_Emissive_Monitor_Format, DiffExport::Write_Emissive_Monitor_Differences, 42},
               {3, DiffExport::Write_Reflective_Format, DiffExport::Write_Reflective_Differences, 60},
               {4, DiffExport::Write_Transmissive_Format, DiffExport::Write_Transmissive_Differences, 52}};
  for (const Type& t : types) {
    DifferenceStore w;
    w.OpenSettings();
    w.AddReference(Flat("r", t.type, 0.5));
    w.AddTest(Flat("t", t.type, 0.4));
    for (const DiffExportChoices& c : {DiffExportChoices{}, Every(), DiffExportChoices::None()}) {
      std::string names = "ID1\t", row;
      t.format(names, c);
      t.row(row, w, 0, c);
      const auto n = Split(names, '\t');
      const auto r = Split(Lines(row).at(0), '\t');
      ASSERT_EQ(n.size(), r.size() + 1) << "type " << t.type;
      EXPECT_EQ(n.back(), "");
      for (std::size_t k = 2; k < r.size(); k += 2) EXPECT_TRUE(r[k] == "Pass" || r[k] == "Fail") << r[k];
    }
    std::string row;
    t.row(row, w, 0, Every());
    EXPECT_EQ(Split(Lines(row).at(0), '\t').size(), 1 + 2 * t.columns) << "type " << t.type;
  }
}

TEST_F(DiffExportTest, RowsCarryTheirOwnTestAfterTheRowsMoved) {
  Fixture();
  d.ReorderTests({1, 0});
  // The arrays moved with their rows and were computed again; set them anew.
  ASSERT_EQ(d.LstTest.Cell(0, 1), "T2");
  d.dLstar(0) = 7;
  d.dLstar(1) = 8;
  const auto lines = Lines(DiffExport::ExportText(d, Only({&DiffExportChoices::ChkLab})));
  const auto begin = std::find(lines.begin(), lines.end(), "BEGIN_DATA");
  ASSERT_NE(begin, lines.end());
  EXPECT_EQ(Split(*(begin + 1), '\t').at(0), "T2");
  EXPECT_EQ(Split(*(begin + 1), '\t').at(1), "7");
  EXPECT_EQ(Split(*(begin + 2), '\t').at(0), "T1");
  EXPECT_EQ(Split(*(begin + 2), '\t').at(1), "8");
}

TEST_F(DiffExportTest, RowsWithoutDifferencesKeepTheirColumnsEmpty) {
  d.AddReference(Flat("r0", 3, 0.5));
  d.AddReference(Flat("r1", 3, 0.5));
  d.AddTest(Flat("emissive", 0, 0.4));  // its reference is reflective
  d.AddTest(Flat("paired", 3, 0.4));
  d.AddTest(Flat("no reference", 3, 0.4));
  ASSERT_TRUE(d.Mismatch(0));
  d.dXt(0) = 9;  // a left-over that must not be reported
  d.dXt(2) = 9;
  std::string row;
  const DiffExportChoices c = Only({&DiffExportChoices::ChkXYZ});
  DiffExport::Write_Emissive_Light_Differences(row, d, 0, c);
  DiffExport::Write_Reflective_Differences(row, d, 2, c);
  EXPECT_EQ(row, "emissive\t\t\t\t\t\t\r\nno reference\t\t\t\t\t\t\r\n");
}

// A light whose colour temperature was not found (all zeros: -1) has no
// temperature difference from a light of 3000 K, whatever the verdict metric:
// the export leaves its two CCT fields empty and the panel reads "n/a" in
// black, with no verdict under dCCT. The two lights with temperatures are
// judged on the size of test minus reference against 100 K (2920 - 3000 =
// -80 passes, 2880 - 3000 = -120 fails) under either metric, since the
// export judges each column by its own threshold. Before, the zero light
// exported -3001 and "Fail", and its panel showed -3001.0 in red.
TEST_F(DiffExportTest, TemperatureColumnsOnlyBetweenTwoColourTemperatures) {
  for (const char* metric : {"dCCT", "dE(ab)"}) {
    DifferenceStore e;
    e.OpenSettings();
    e.AddReference(Flat("3000 K", 0, 0.5));
    e.AddTest(Flat("2920 K", 0, 0.5));
    e.AddTest(Flat("2880 K", 0, 0.5));
    e.AddTest(Flat("dark", 0, 0.0));
    ASSERT_FALSE(CCTKnown(e.TestOfRow(2).CCT)) << e.TestOfRow(2).CCT;
    e.ref(0)->CCT = 3000;
    e.TestOfRow(0).CCT = 2920;
    e.TestOfRow(1).CCT = 2880;
    e.ThreshdCCT = 100;
    e.PassFail = metric;
    e.CalculateDeltas();
    e.CalculatePassFail();
    const auto lines = Lines(DiffExport::ExportText(e, Only({&DiffExportChoices::ChkICCT})));
    const auto begin = std::find(lines.begin(), lines.end(), "BEGIN_DATA");
    ASSERT_NE(begin, lines.end());
    ASSERT_GE(lines.end() - begin, 5);
    EXPECT_EQ(*(begin - 2), "ID1\tD_DCCT\tD_DCCT_Q\t") << metric;
    EXPECT_EQ(*(begin + 1), "2920 K\t-80\tPass") << metric;
    EXPECT_EQ(*(begin + 2), "2880 K\t-120\tFail") << metric;
    EXPECT_EQ(*(begin + 3), "dark\t\t") << metric;
    e.SelectTest(2);
    EXPECT_EQ(e.Label("LbldCCT"), (DiffLabel{"n/a", DiffColours::kBlack})) << metric;
    if (std::string(metric) == "dCCT") {
      EXPECT_EQ(e.Label("LblPassFail"), (DiffLabel{"", DiffColours::kBlack}));
      EXPECT_EQ(e.PassFailCell(2), "n/a");
    } else {
      // A ΔE verdict judges the pair as before and says what its cell says.
      EXPECT_EQ(e.Label("LblPassFail").text, e.PassFailCell(2));
      EXPECT_NE(e.PassFailCell(2), "n/a");
    }
    e.SelectTest(0);
    EXPECT_EQ(e.Label("LbldCCT"), (DiffLabel{"-80.0", DiffColours::kGreen})) << metric;
  }
}

// The CIELUV and CIECAM02 hue columns hold the hue difference the short way
// round, judged against the hue thresholds (5), with the reference's hues at
// 359° and 1°: a test at 10° and 350° is +11 and -11 and fails, one at 1° and
// 359° is +2 and -2 and passes, half a turn is +180 either way, and an
// undefined CIECAM02 hue stays NaN. Before, the first two rows read -349, 349,
// -358 and 358, the third -180.
TEST_F(DiffExportTest, HueColumnsTakeTheShortWayRound) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  d.AddReference(Flat("ref", 3, 0.5));
  for (const char* id : {"T1", "T2", "T3", "T4"}) d.AddTest(Flat(id, 3, 0.5));
  d.Threshdhuv = 5;
  d.ThreshdHCIE = 5;
  d.ref(0)->huv = 359;
  d.ref(0)->HCAM02 = 1;
  const double tests[][2] = {{10, 350}, {1, 359}, {179, 181}, {2, nan}};  // huv, HCAM02
  for (std::int64_t k = 0; k < 4; ++k) {
    d.TestOfRow(k).huv = tests[k][0];
    d.TestOfRow(k).HCAM02 = tests[k][1];
  }
  d.CalculateDeltas();
  const auto lines = Lines(DiffExport::ExportText(
      d, Only({&DiffExportChoices::ChkLChuv, &DiffExportChoices::ChkLuvChs, &DiffExportChoices::ChkJCh,
               &DiffExportChoices::ChkJChab})));
  const auto begin = std::find(lines.begin(), lines.end(), "BEGIN_DATA");
  ASSERT_NE(begin, lines.end());
  ASSERT_GE(lines.end() - begin, 5);
  const auto names = Split(*(begin - 2), '\t');
  // Every column of a hue name, across the groups that hold one.
  auto columns = [&](const std::string& name) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) at.push_back(i);
    return at;
  };
  const struct {
    const char* field;
    const char* rows[4];
  } expected[] = {
      {"D_LUV_H", {"11", "2", "180", "3"}},
      {"D_LUV_H_Q", {"Fail", "Pass", "Fail", "Pass"}},
      {"D_JCH_H", {"-11", "-2", "180", "NaN"}},
      {"D_JCH_H_Q", {"Fail", "Pass", "Fail", "Fail"}},
  };
  for (const auto& e : expected) {
    const std::vector<std::size_t> at = columns(e.field);
    EXPECT_EQ(at.size(), 2u) << e.field;
    for (std::size_t col : at)
      for (std::size_t k = 0; k < 4; ++k) {
        const auto row = Split(*(begin + 1 + static_cast<std::ptrdiff_t>(k)), '\t');
        ASSERT_LT(col, row.size());
        EXPECT_EQ(row[col], e.rows[k]) << e.field << " row " << k;
      }
  }
}

TEST_F(DiffExportTest, SelectionObserversAndMixedTypes) {
  d.AddReference(Flat("r", 2, 0.5));
  d.AddTest(Flat("observer", 2, 0.4));
  d.AddTest(Flat("reflective", 3, 0.4));
  d.AddTest(Flat("also observer", 2, 0.4));
  {
    // The first test is an observer: no type thresholds, names "ID1" alone,
    // and only the reflective test gets a row, which the count says.
    const auto lines = Lines(DiffExport::ExportText(d, DiffExportChoices{}));
    const std::vector<std::string> tail(lines.end() - 7, lines.end());
    EXPECT_EQ(lines[5], "THRESHOLD_DE1976\t" + Platform::NumberToText(d.ThreshdEab).toStdString());
    EXPECT_EQ(tail[0], "NUMBER_OF_SETS\t1");
    EXPECT_EQ(tail[2], "ID1\t");
    EXPECT_EQ(Split(tail[5], '\t').at(0), "reflective");
    EXPECT_EQ(tail[6], "END_DATA");
  }
  {
    // Only the selected rows, none selected: no rows at all.
    DiffExportChoices c;
    c.RdoAll = false;
    d.LstTest.SetSelection({false, false, false});
    const auto lines = Lines(DiffExport::ExportText(d, c));
    EXPECT_EQ(lines[lines.size() - 6], "NUMBER_OF_SETS\t0");
    EXPECT_EQ(lines[lines.size() - 2], "BEGIN_DATA");
  }
}

TEST_F(DiffExportTest, IdentifiersAreCleanedAndUnknownMetricGivesZeros) {
  Fixture();
  d.TestOfRow(0).Id1 = "a\tb\r\nc";
  d.TestOfRow(1).Id1 = "form\ffeed";  // a form feed alone
  d.PassFail = "something else";
  const auto lines = Lines(DiffExport::ExportText(d, DiffExportChoices{}));
  EXPECT_EQ(lines[2], "ALL_MEAN\t0.00");
  EXPECT_EQ(lines[4], "ALL_STD_DEV\t0.00");
  const auto begin = std::find(lines.begin(), lines.end(), "BEGIN_DATA");
  ASSERT_NE(begin, lines.end());
  EXPECT_EQ(Split(*(begin + 1), '\t').at(0), "a b  c");
  EXPECT_EQ(Split(*(begin + 1), '\t').size(), 9u);
  EXPECT_EQ(Split(*(begin + 2), '\t').at(0), "form feed");
}

TEST_F(DiffExportTest, SaveAsksWritesAtomicallyAndReports) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  RecordingDialogs dialogs;
  // Nothing to export: no dialog.
  EXPECT_FALSE(DiffExport::ExportDiff(d, DiffExportChoices{}, QStringLiteral("Difference")));
  EXPECT_TRUE(dialogs.calls.empty());

  Fixture();
  // Cancelled: nothing written, no file remembered.
  d.wexportfile = "old";
  EXPECT_FALSE(DiffExport::ExportDiff(d, DiffExportChoices{}, QStringLiteral("Difference")));
  ASSERT_EQ(dialogs.calls.size(), 1u);
  EXPECT_EQ(dialogs.calls[0].name, QStringLiteral("Difference_Diff.txt"));
  EXPECT_EQ(d.wexportfile, "");
  EXPECT_TRUE(dialogs.messages.isEmpty());

  const QString path = dir.filePath(QStringLiteral("out.txt"));
  dialogs.saveAnswers.push_back(path);
  EXPECT_TRUE(DiffExport::ExportDiff(d, DiffExportChoices{}, QStringLiteral("Difference")));
  EXPECT_EQ(d.wexportfile, path.toStdString());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll().toStdString(), DiffExport::ExportText(d, DiffExportChoices{}));
  f.close();

  // A folder that does not exist: the message, and no file.
  const QString bad = dir.filePath(QStringLiteral("missing/out.txt"));
  dialogs.saveAnswers.push_back(bad);
  EXPECT_FALSE(DiffExport::ExportDiff(d, DiffExportChoices{}, QStringLiteral("Difference")));
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_TRUE(dialogs.messages[0].startsWith(QStringLiteral("Error writing to the difference export file.\n\n")));
  EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("No such file or directory")));
  EXPECT_FALSE(QFile::exists(bad));
}

}  // namespace
