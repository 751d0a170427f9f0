// The collection inspector's rules without a screen: the RGB spaces offered
// per illuminant, the CIECAM02 surrounds, the La slider and line width
// readings, the list column layouts, unsorting, the transposition of a chart
// block and its checks, the specimen read from pasted text and the index
// read from a drop.
#include <gtest/gtest.h>

#include <QString>
#include <cmath>
#include <fstream>
#include <limits>

#include "collection/collection_inspector_rules.h"
#include "collection/specimen_list.h"
#include "collection_support.h"
#include "colour/ciecam02.h"
#include "platform/number_format.h"

using namespace InspectorRules;

namespace {

// ---- RGB spaces, surrounds, slider, line width --------------------------------------

TEST(InspectorRulesTest, RGBSpacesOfferedShareTheIlluminantsWhite) {
  struct Case {
    std::int64_t illuminant;
    bool link;
    std::vector<std::string> expected;
  };
  const std::vector<std::string> full = {"Adobe 1998", "Apple",    "Beta",    "CIE",     "ColorMatch",
                                         "eciRGB v2",  "HDTV",     "LCD",     "NTSC",    "ProPhoto",
                                         "ProStar",    "SMPTE-C",  "sRGB",    "Wide Gamut"};
  const Case cases[] = {
      {0, true, full},                                                                          // A
      {1, true, {"NTSC"}},                                                                      // C
      {2, true, {"Beta", "Colormatch", "eciRGB v2", "ProPhoto", "ProStar", "Wide Gamut"}},      // D50
      {3, true, full},                                                                          // D55
      {4, true, {"Adobe 1998", "Apple", "HDTV", "SMPTE-C", "sRGB"}},                            // D65
      {5, true, full},                                                                          // D75
      {6, true, {"CIE"}},                                                                       // E
      {18, true, full},                                                                         // F12
      {19, true, full},  // the custom illuminant's white is unknown
      {2, false, full},
      {4, false, full},
  };
  for (const Case& c : cases) EXPECT_EQ(RGBSpaceList(c.illuminant, c.link), c.expected) << c.illuminant;

  // Every linked list names spaces whose white in the shared table is the
  // illuminant's (D50, D65, C, E chromaticities of CIE 15).
  const std::pair<std::int64_t, std::pair<double, double>> whites[] = {
      {2, {0.3457, 0.3585}}, {4, {0.3127, 0.329}}, {1, {0.3101, 0.3162}}, {6, {0.3333, 0.3333}}};
  for (const auto& [ill, white] : whites)
    for (const std::string& name : RGBSpaceList(ill, true)) {
      const ColorModule::RGBSpaceRow* row = FindRGBSpace(name);
      ASSERT_NE(row, nullptr) << name;
      EXPECT_EQ(row->whitex, white.first) << name;
      EXPECT_EQ(row->whitey, white.second) << name;
    }
  // Case is ignored: the D50 list's "Colormatch" is the ColorMatch space.
  ASSERT_NE(FindRGBSpace("Colormatch"), nullptr);
  EXPECT_EQ(FindRGBSpace("Colormatch")->gamma, 1.8);
  EXPECT_EQ(FindRGBSpace("no such space"), nullptr);
}

TEST(InspectorRulesTest, SurroundsAreThoseOfCIE159) {
  // CIE 159:2004, table of surround conditions.
  ASSERT_TRUE(SurroundFor("dark"));
  EXPECT_EQ(SurroundFor("dark")->c, 0.525);
  EXPECT_EQ(SurroundFor("dark")->Nc, 0.8);
  EXPECT_EQ(SurroundFor("dark")->F, 0.8);
  EXPECT_EQ(SurroundFor("dim")->c, 0.59);
  EXPECT_EQ(SurroundFor("dim")->Nc, 0.9);
  EXPECT_EQ(SurroundFor("dim")->F, 0.9);
  EXPECT_EQ(SurroundFor("Average")->c, 0.69);
  EXPECT_EQ(SurroundFor("average")->Nc, 1.0);
  EXPECT_EQ(SurroundFor("average")->F, 1.0);
  EXPECT_FALSE(SurroundFor("bright"));
  EXPECT_EQ(SurroundItemFor(0.8), 0);
  EXPECT_EQ(SurroundItemFor(0.9), 1);
  EXPECT_EQ(SurroundItemFor(0.85), 2);
  EXPECT_EQ(SurroundItemFor(1.0), 2);
}

TEST(InspectorRulesTest, LaSliderIsHeldToItsRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The slider starts at 1: La 0 is no adapting luminance.
  const std::pair<double, int> typed[] = {{123.4, 123}, {123.5, 124}, {1500, 1000}, {-20, 1}, {200.4, 200},
                                          {999.6, 1000}, {nan, 1},    {inf, 1000},   {-inf, 1}, {0.4, 1}};
  for (const auto& [v, pos] : typed) EXPECT_EQ(LaSliderPosition(v), pos) << v;
  const std::pair<double, int> shown[] = {{200.9, 200}, {-5, 1}, {1e300, 1000}, {1000.7, 1000}, {nan, 1}, {0.9, 1}};
  for (const auto& [v, pos] : shown) EXPECT_EQ(LaSliderPositionTruncated(v), pos) << v;
  Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
  EXPECT_EQ(ReadLaText("123.4"), 123.4);
  EXPECT_EQ(ReadLaText("abc"), 0.0);
}

// What the La fields take gives CIECAM02 values that mean something: a grey
// (Y 20) lies between black and white and sRGB red keeps a hue and a chroma.
// At La 0 the model has no luminance adaptation (F_L = 0) and every colour,
// grey and red alike, comes out as white (J = 100, C ~ 0).
TEST(InspectorRulesTest, TheLaRangeGivesCIECAM02Values) {
  const double white[3] = {95.047, 100, 108.883};
  auto J = [&](double X, double Y, double Z, double La, double* C = nullptr) {
    double j, c, h, ac, bc;
    ColorModule::XYZtoCIECAM02(X, Y, Z, white[0], white[1], white[2], La, 0.69, 1.0, 1.0, j, c, h, ac, bc);
    if (C) *C = c;
    return j;
  };
  double C = 0;
  EXPECT_EQ(J(19.0094, 20, 21.7766, 0), 100.0);
  EXPECT_EQ(J(41.24, 21.26, 1.93, 0, &C), 100.0);
  EXPECT_LT(C, 1e-6);
  EXPECT_FALSE(LaInRange(0));
  for (const double La : {kLaMinimum, 1.0, 64.0, kLaMaximum}) {
    SCOPED_TRACE(La);
    EXPECT_TRUE(LaInRange(La));
    const double grey = J(19.0094, 20, 21.7766, La);
    EXPECT_GT(grey, 20.0);
    EXPECT_LT(grey, 80.0);
    const double red = J(41.24, 21.26, 1.93, La, &C);
    EXPECT_TRUE(std::isfinite(red));
    EXPECT_GT(C, 10.0);
  }
  for (const double La : {std::nextafter(kLaMinimum, 0.0), std::nextafter(kLaMaximum, 2e6), -1.0,
                          std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    EXPECT_FALSE(LaInRange(La)) << La;
}

TEST(InspectorRulesTest, LineWidthAndArrows) {
  Platform::ScopedNumberFormat comma(Platform::NumberFormat::Comma());
  const std::pair<const char*, std::int64_t> stored[] = {{"5", 5}, {"2,9", 2}, {"0", 1},  {"-3", 1},
                                                         {"abc", 1}, {"", 1},  {"12", 9}, {"9", 9}};
  for (const auto& [text, width] : stored) EXPECT_EQ(LineWidthFromText(QString::fromUtf8(text)), width) << text;
  const std::pair<const char*, const char*> down[] = {{"1", "1"}, {"0", "1"}, {"abc", "1"}, {"15", "14"}};
  for (const auto& [from, to] : down) EXPECT_EQ(LineWidthArrowDown(QString::fromUtf8(from)), QString::fromUtf8(to));
  const std::pair<const char*, const char*> up[] = {{"9", "9"}, {"", "1"}, {"-5", "-4"}, {"3", "4"}};
  for (const auto& [from, to] : up) EXPECT_EQ(LineWidthArrowUp(QString::fromUtf8(from)), QString::fromUtf8(to));
  EXPECT_EQ(EmissiveScalingFor("Maximum of each"), 0);
  EXPECT_EQ(EmissiveScalingFor("Maximum of all"), 1);
  EXPECT_EQ(EmissiveScalingFor("560 nm"), 2);
}

// ---- Column layout and contents ---------------------------------------------------------

// A list of `rows` rows whose index column holds 0..rows-1 and Id1 "r<k>".
SpecimenList ListOf(int rows) {
  SpecimenList list;
  for (int k = 0; k < rows; ++k) {
    const std::int64_t r = list.AddRow("");
    list.SetCell(r, 1, "r" + std::to_string(k));
    list.SetCell(r, list.ColumnCount() - 1, std::to_string(k));
  }
  return list;
}

TEST(InspectorRulesTest, ColumnWidthStringsForEveryChoice) {
  const char* expected[] = {"22,*,0",         "22,*,*,0",         "22,*,*,*,0",         "22,*,*,*,*,0",
                            "22,*,*,*,*,*,0", "22,*,*,*,*,*,*,0", "22,*,*,*,*,*,*,*,0", "22,*,*,*,*,*,*,*,*,0"};
  for (std::int64_t k = 0; k <= 7; ++k) {
    SpecimenList list = ListOf(3);
    SortFlags flags = {};
    ASSERT_TRUE(LayoutColumns(list, flags, k));
    EXPECT_EQ(list.ColumnCount(), k + 3);
    EXPECT_EQ(list.ColumnWidths(), expected[k]);
    EXPECT_TRUE(flags[k + 2]);
    for (std::int64_t r = 0; r < 3; ++r) EXPECT_EQ(list.StoreIndex(r), r) << "k " << k;
  }
}

TEST(InspectorRulesTest, EightColumnsAreRefusedWithinTheSortFlags) {
  // The popup's ninth item would need an eleventh sort flag.
  SpecimenList list = ListOf(2);
  SortFlags flags = {};
  EXPECT_FALSE(LayoutColumns(list, flags, 8));
  EXPECT_FALSE(LayoutColumns(list, flags, -1));
  EXPECT_EQ(list.ColumnCount(), 3);
  EXPECT_EQ(list.ColumnWidths(), "22,*,0");
  for (bool f : flags) EXPECT_FALSE(f);
}

TEST(InspectorRulesTest, GrowingAndShrinkingMoveTheIndexColumn) {
  SpecimenList list = ListOf(4);
  SortFlags flags = {};
  ASSERT_TRUE(LayoutColumns(list, flags, 0));  // marks the index column (2) numeric
  ASSERT_TRUE(LayoutColumns(list, flags, 3));
  // Index values moved from column 2 to 5; column 2 is the first data column, empty.
  for (std::int64_t r = 0; r < 4; ++r) {
    EXPECT_EQ(list.Cell(r, 5), std::to_string(r));
    EXPECT_EQ(list.Cell(r, 2), "");
    EXPECT_EQ(list.Cell(r, 1), "r" + std::to_string(r));
  }
  EXPECT_TRUE(flags[2]);  // the former index column keeps its numeric flag
  ASSERT_TRUE(LayoutColumns(list, flags, 5));
  ASSERT_TRUE(ChooseColumnContent(list, flags, 2, "X", 15));
  ASSERT_TRUE(ChooseColumnContent(list, flags, 3, "ID2", 0));
  ASSERT_TRUE(ChooseColumnContent(list, flags, 4, "L*", 21));
  for (std::int64_t r = 0; r < 4; ++r) list.SetCell(r, 2, "x" + std::to_string(r));
  // Shrinking from 5 to 2: the index overwrites column 4, columns 5..7 go.
  ASSERT_TRUE(LayoutColumns(list, flags, 2));
  EXPECT_EQ(list.ColumnCount(), 5);
  EXPECT_EQ(list.Headings()[2], "X");
  EXPECT_EQ(list.Headings()[3], "ID2");
  EXPECT_EQ(list.Headings()[4], "L*");  // the hidden column keeps the heading column 4 had
  for (std::int64_t r = 0; r < 4; ++r) {
    EXPECT_EQ(list.StoreIndex(r), r);
    EXPECT_EQ(list.Cell(r, 2), "x" + std::to_string(r));
  }
  // The same count again moves nothing and resets the widths.
  list.SetColumnWidths("22,100,50,*,0");
  ASSERT_TRUE(LayoutColumns(list, flags, 2));
  EXPECT_EQ(list.ColumnWidths(), "22,*,*,*,0");
  EXPECT_EQ(list.Cell(1, 2), "x1");
}

TEST(InspectorRulesTest, ColumnContentsNameTheHeadingAndTheSortKind) {
  const auto& items = ColumnItems();
  ASSERT_EQ(items.size(), 64u);
  EXPECT_EQ(items[14], "Filter");
  EXPECT_EQ(items[15], "X");
  EXPECT_EQ(items[33], "CIECAM02 h");
  EXPECT_EQ(items[63], "T:B/Y");

  SpecimenList list = ListOf(2);
  SortFlags flags = {};
  ASSERT_TRUE(LayoutColumns(list, flags, 2));
  EXPECT_TRUE(ChooseColumnContent(list, flags, 2, "Filter", 14));
  EXPECT_FALSE(flags[2]);
  EXPECT_TRUE(ChooseColumnContent(list, flags, 3, "X", 15));
  EXPECT_TRUE(flags[3]);
  EXPECT_EQ(list.Headings()[3], "X");
  // A chooser of a column the list does not have renames nothing.
  EXPECT_FALSE(ChooseColumnContent(list, flags, 4, "Y", 16));
  EXPECT_EQ(list.Headings()[4], "");
  EXPECT_FALSE(ChooseColumnContent(list, flags, 1, "Y", 16));
  EXPECT_EQ(list.Headings()[1], "ID1");
}

TEST(InspectorRulesTest, UnsortRestoresTheStoreOrderAndClearsTheMark) {
  SpecimenList list = ListOf(12);
  SortFlags flags = {};
  // Rows sorted as text would put "10" before "2"; the index column is numeric.
  list.Reorder({11, 10, 2, 9, 0, 1, 3, 4, 8, 5, 6, 7});
  list.SetHeadingIndex(1);
  Unsort(list, flags);
  for (std::int64_t r = 0; r < 12; ++r) {
    EXPECT_EQ(list.StoreIndex(r), r);
    EXPECT_EQ(list.Cell(r, 1), "r" + std::to_string(r));
  }
  EXPECT_EQ(list.HeadingIndex(), -1);
  EXPECT_EQ(list.SortedColumn, 2);
  EXPECT_TRUE(flags[2]);
}

// ---- Transposition ---------------------------------------------------------------------

TEST(InspectorRulesTest, TransposeTwoByThreeAndBack) {
  // Worked example: chart columns A, B and rows 1..3, stored A1 B1 A2 B2 A3 B3.
  const std::vector<std::int64_t> horizontal = {0, 1, 2, 3, 4, 5};  // A1 B1 A2 B2 A3 B3
  const std::vector<std::int64_t> vertical =
      TransposeOrder(horizontal, 0, 2, 3, TransposeOrientation::HorizontalToVertical);
  EXPECT_EQ(vertical, (std::vector<std::int64_t>{0, 2, 4, 1, 3, 5}));  // A1 A2 A3 B1 B2 B3
  EXPECT_EQ(TransposeOrder(vertical, 0, 2, 3, TransposeOrientation::VerticalToHorizontal), horizontal);
  // 2 x 2 on A1 B1 A2 B2 gives A1 A2 B1 B2.
  EXPECT_EQ(TransposeOrder({10, 11, 12, 13}, 0, 2, 2, TransposeOrientation::HorizontalToVertical),
            (std::vector<std::int64_t>{10, 12, 11, 13}));
  // One column or one row: unchanged.
  EXPECT_EQ(TransposeOrder({5, 6, 7}, 0, 1, 3, TransposeOrientation::HorizontalToVertical),
            (std::vector<std::int64_t>{5, 6, 7}));
  EXPECT_EQ(TransposeOrder({5, 6, 7}, 0, 3, 1, TransposeOrientation::VerticalToHorizontal),
            (std::vector<std::int64_t>{5, 6, 7}));
  // A block of rows 3..8 in ten rows: the rows around it keep their places.
  std::vector<std::int64_t> ten(10);
  for (int i = 0; i < 10; ++i) ten[static_cast<std::size_t>(i)] = i;
  EXPECT_EQ(TransposeOrder(ten, 3, 2, 3, TransposeOrientation::HorizontalToVertical),
            (std::vector<std::int64_t>{0, 1, 2, 3, 5, 7, 4, 6, 8, 9}));
  // A block that would run past the end is never read.
  EXPECT_EQ(TransposeOrder(ten, 6, 2, 3, TransposeOrientation::HorizontalToVertical), ten);
}

struct PlanCase {
  const char* name;
  int rows;
  std::vector<int> selected;
  bool sorted;
  const char* columns;
  const char* rowsText;
  TransposeBlock block;
  std::vector<std::int64_t> types;  // empty: all reflective
  std::vector<std::string> messages;
  std::int64_t first = 0;
};

const char* const kSorted = "Error: The list must be unsorted before it can be transposed. Transposition aborted.";
const char* const kPatch =
    "Error: The horizontal and vertical patch counts must both be greater than zero. Transposition aborted.";
const char* const kCount =
    "Error: The total selected specimens must equal the total number of horizontal and vertical patches. "
    "Transposition aborted.";
const char* const kType = "Error: The selected specimens must all be the same type. Transposition aborted.";
const char* const kContiguous = "Error: The specimens to transpose must be contiguous. Transposition aborted.";

TEST(InspectorRulesTest, TransposeChecksInTheirOrder) {
  using B = TransposeBlock;
  const PlanCase cases[] = {
      {"all fits", 6, {}, false, "2", "3", B::All, {}, {}, 0},
      {"sorted, then passes", 6, {}, true, "2", "3", B::All, {}, {kSorted}},
      {"zero columns", 6, {}, false, "0", "3", B::All, {}, {kPatch}},
      {"empty columns", 6, {}, false, "", "3", B::All, {}, {kPatch}},
      {"negative counts", 6, {}, false, "-2", "-3", B::All, {}, {kPatch}},
      {"fraction cut", 6, {}, false, "2.9", "3", B::All, {}, {}, 0},
      {"all with 7 rows", 7, {}, false, "2", "3", B::All, {}, {kCount}},
      {"selected block", 10, {3, 4, 5, 6, 7, 8}, false, "2", "3", B::Selected, {}, {}, 3},
      {"gap", 10, {3, 4, 5, 6, 7, 9}, false, "2", "3", B::Selected, {}, {kContiguous}},
      {"mixed types", 6, {0, 1, 2, 3, 4, 5}, false, "2", "3", B::Selected, {3, 3, 4, 3, 3, 3}, {kType}},
      {"three at once", 10, {0, 1, 3, 4}, true, "2", "3", B::Selected, {}, {kSorted, kCount, kContiguous}},
      {"nothing selected", 6, {}, false, "2", "3", B::Selected, {}, {kCount}},
      {"block past the end", 6, {4, 5}, false, "2", "3", B::Selected, {}, {kCount, kContiguous}},
      {"empty list", 0, {}, false, "2", "3", B::All, {}, {kCount}},
      {"huge counts", 6, {}, false, "99999999999", "99999999999", B::All, {}, {kCount}},
  };
  for (const PlanCase& c : cases) {
    SpecimenList list = ListOf(c.rows);
    for (int r : c.selected) list.SetSelected(r, true);
    if (c.sorted) list.SetHeadingIndex(1);
    std::vector<std::int64_t> types = c.types;
    if (types.empty()) types.assign(static_cast<std::size_t>(c.rows), 3);
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    const TransposePlan p = PlanTranspose(list, QString::fromUtf8(c.columns), QString::fromUtf8(c.rowsText),
                                          c.block, types);
    EXPECT_EQ(p.messages, c.messages) << c.name;
    EXPECT_EQ(p.abort, !c.messages.empty() || c.rows == 0) << c.name;
    EXPECT_EQ(list.HeadingIndex(), -1) << c.name;  // the sort mark goes whatever the outcome
    if (!p.abort) {
      EXPECT_EQ(p.first, c.first) << c.name;
      EXPECT_EQ(p.columns, 2) << c.name;
      EXPECT_EQ(p.rows, 3) << c.name;
    }
  }
}

// ---- Pasted specimens and drops -------------------------------------------------------------

class InspectorPasteTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { CollectionTest::InitColour(); }

  // A record laid out field by field: fields 1..33 then the values.
  static std::string Record(const std::string& id, const std::string& type, const std::string& observer,
                            const std::string& illuminant, std::int64_t start, std::int64_t end, std::int64_t inc,
                            const std::vector<double>& values, const std::string& numData = {}) {
    std::vector<std::string> f(33);
    f[0] = id;
    f[3] = type;
    f[4] = observer;
    f[5] = illuminant;
    f[6] = "200";
    f[7] = "0.69";
    f[8] = "1";
    f[9] = "1";
    f[29] = std::to_string(start);
    f[30] = std::to_string(end);
    f[31] = std::to_string(inc);
    f[32] = numData.empty() ? std::to_string(values.size()) : numData;
    std::string out;
    for (const std::string& x : f) out += x + "\t";
    for (double v : values) out += Platform::NumberToTextPeriod(v).toStdString() + "\t";
    out.pop_back();
    return out;
  }

  // CIE D65 from 380 to 780 nm by 5 nm (ISO/CIE 11664-2, tests/data/cie/illuminant_D65_5nm.csv).
  static std::vector<double> D65by5() {
    std::vector<double> v;
    std::ifstream f(std::string(QUORVEL_DATA_DIR) + "/cie/illuminant_D65_5nm.csv");
    std::string line;
    std::getline(f, line);
    while (std::getline(f, line)) {
      const std::size_t comma = line.find(',');
      if (comma == std::string::npos) continue;
      const int nm = std::stoi(line.substr(0, comma));
      if (nm >= 380 && nm <= 780) v.push_back(std::stod(line.substr(comma + 1)));
    }
    return v;
  }
};

std::vector<double> FlatBy10() { return std::vector<double>(41, 1.0); }

TEST_F(InspectorPasteTest, AnEmissiveSpecimenIsComputedUnderItsOwnSettings) {
  // The chromaticity of D65 itself, 2 degree observer: x 0.3127, y 0.3290 (CIE 15:2004).
  const std::vector<double> d65 = D65by5();
  ASSERT_EQ(d65.size(), 81u) << "reference table not read: " << QUORVEL_DATA_DIR << "/cie/illuminant_D65_5nm.csv";
  const PastedSpecimen p =
      ReadPastedSpecimen(Record("lamp", "Emissive-light", "1931 2-degree", "4", 380, 780, 5, d65) + "\f");
  ASSERT_TRUE(p.specimen) << p.problem;
  EXPECT_EQ(p.specimen->Id1, "lamp");
  EXPECT_EQ(p.specimen->Type, 0);
  EXPECT_EQ(p.specimen->NumData, 81);
  EXPECT_NEAR(p.specimen->xc, 0.3127, 5e-4);
  EXPECT_NEAR(p.specimen->yc, 0.3290, 5e-4);
  EXPECT_EQ(p.specimen->CIECAM02La, 200.0);
  // The 1 nm data lie on the 5 nm samples.
  EXPECT_NEAR(p.specimen->Data1nm(180), 100.0, 1e-9);
}

TEST_F(InspectorPasteTest, TheFirstRecordOnlyAndWordsWithoutCase) {
  const std::vector<double> v = FlatBy10();
  struct Case {
    std::string text;
    std::string id;
    std::int64_t type, observer;
  };
  const Case cases[] = {
      {Record("one", "EMISSIVE-LIGHT", "1964 10-degree", "4", 380, 780, 10, v), "one", 0, 1},  // no form feed
      {Record("first", "Reflective", "", "4", 380, 780, 10, v) + "\f" + Record("second", "Observer", "", "4", 380,
                                                                               780, 10, v) + "\f",
       "first", 3, 0},
      {Record("x", "", "", "0", 380, 780, 10, v), "x", 0, 0},          // empty type word: light
      {Record("x", "emisive", "foo", "0", 380, 780, 10, v), "x", 0, 0},  // misspelt: light, 1931
      {Record("x", "Unknown", "", "6", 380, 780, 10, v), "x", -1, 0},
      {Record("x", "observer", "", "6", 380, 780, 10, v), "x", 2, 0},
  };
  for (const Case& c : cases) {
    const PastedSpecimen p = ReadPastedSpecimen(c.text);
    ASSERT_TRUE(p.specimen) << c.id << ": " << p.problem;
    EXPECT_EQ(p.specimen->Id1, c.id);
    EXPECT_EQ(p.specimen->Type, c.type) << c.id;
    EXPECT_EQ(p.specimen->observer, c.observer) << c.id;
  }
}

TEST_F(InspectorPasteTest, RecordsTheProgramCannotHoldAreRefused) {
  const std::vector<double> v = FlatBy10();
  const std::vector<double> many(402, 1.0);
  const std::string refused[] = {
      Record("big", "Emissive-light", "", "4", 380, 781, 1, many),     // 402 values, more than a spectrum holds
      Record("neg", "Emissive-light", "", "4", 380, 780, 10, {}, "-5"),  // negative count
      Record("none", "Emissive-light", "", "4", 380, 780, 10, {}),       // no values
      Record("ill", "Emissive-light", "", "19", 380, 780, 10, v),      // no CIE illuminant 19
      Record("ill", "Emissive-light", "", "-1", 380, 780, 10, v),
      Record("ill", "Emissive-light", "", "1e30", 380, 780, 10, v),
      Record("grid", "Emissive-light", "", "4", 100, 370, 10, std::vector<double>(28, 0.5)),  // no sample on the grid
      "",
  };
  for (const std::string& text : refused) {
    const PastedSpecimen p = ReadPastedSpecimen(text);
    EXPECT_FALSE(p.specimen) << text.substr(0, 20);
    EXPECT_FALSE(p.problem.empty()) << text.substr(0, 20);
  }
  EXPECT_NE(ReadPastedSpecimen(refused[0]).problem.find("402"), std::string::npos);
  EXPECT_NE(ReadPastedSpecimen(refused[3]).problem.find("19"), std::string::npos);
}

TEST(InspectorRulesTest, DropIndexNamesAnExistingSpecimenOnly) {
  EXPECT_EQ(DropIndex("2\t5\t1", 6), 2);  // the topmost dragged row
  EXPECT_EQ(DropIndex("5", 6), 5);
  EXPECT_EQ(DropIndex("3.7", 6), 3);
  const char* refused[] = {"6", "-1", "abc", "", "\t1", "1e20", "nan", "2 apples"};
  for (const char* t : refused) EXPECT_FALSE(DropIndex(t, 6)) << t;
  EXPECT_FALSE(DropIndex("0", 0));
}

}  // namespace
