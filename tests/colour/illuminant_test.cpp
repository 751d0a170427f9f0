// The standard illuminant table. Expected values: the published CIE tables in
// tests/data (5 nm tables of A, C, D65, F1-F12; daylight components
// for D50, D55, D75 by the CIE recipe), the CIE 1 nm table of A (from its
// defining formula), and the documented build rule and its stated values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "colour/illuminant_table.h"
#include "colour/illuminants_data.h"
#include "colour/resample.h"

namespace {

// Whether the table was all zero before any test ran (module initialisation state).
bool gZeroAtStart = false;

class SnapshotAtStart : public ::testing::Environment {
 public:
  void SetUp() override {
    bool zero = ColorModule::gcillum.LastRow() == 30 && ColorModule::gcillum.LastColumn() == 400 &&
                ColorModule::gnillum == 0;
    for (int r = 0; r <= 30; ++r)
      for (int c = 0; c <= 400; ++c) zero = zero && ColorModule::gcillum(r, c) == 0.0;
    gZeroAtStart = zero;
  }
};
const auto* const kSnapshot = ::testing::AddGlobalTestEnvironment(new SnapshotAtStart);

class IlluminantTable : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ColorModule::SetColorDefaults3(); }
  static double At(int row, int nm) { return ColorModule::gcillum(row, nm - 380); }
};

// Text cells of a CSV table of the data folder, by wavelength and column name.
using Table = std::map<int, std::map<std::string, std::string>>;
Table ReadCsv(const std::string& name) {
  Table t;
  const std::string path = std::string(QUORVEL_DATA_DIR) + "/cie/" + name;
  std::ifstream f(path);
  if (!f) ADD_FAILURE() << "reference table not read: " << path;
  std::string line;
  std::vector<std::string> header;
  while (std::getline(f, line)) {
    std::vector<std::string> cells;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, ',')) cells.push_back(cell);
    if (header.empty()) {
      header = cells;
      continue;
    }
    for (size_t i = 1; i < cells.size() && i < header.size(); ++i) t[std::stoi(cells[0])][header[i]] = cells[i];
  }
  return t;
}

// The double nearest to the decimal text divided by 100.
double Hundredth(const std::string& text) { return std::strtod((text + "e-2").c_str(), nullptr); }

// A decimal with at most `places` decimals as an integer count of 10^-places.
std::int64_t Units(const std::string& text, int places) {
  const auto dot = text.find('.');
  std::string whole = text.substr(0, dot), frac = dot == std::string::npos ? "" : text.substr(dot + 1);
  frac.resize(static_cast<size_t>(places), '0');
  const bool neg = !whole.empty() && whole[0] == '-';
  std::int64_t v = std::llabs(std::stoll(whole.empty() || whole == "-" ? "0" : whole));
  for (char ch : frac) v = v * 10 + (ch - '0');
  return neg ? -v : v;
}

TEST(IlluminantStorage, AllZeroAtProcessStart) { EXPECT_TRUE(gZeroAtStart); }

TEST_F(IlluminantTable, GeneratedPointsAreThePublishedCieTables) {
  const Table a = ReadCsv("illuminant_A_5nm.csv"), c = ReadCsv("illuminant_C_5nm.csv"),
              d65 = ReadCsv("illuminant_D65_5nm.csv"), fl = ReadCsv("illuminants_FL_5nm.csv"),
              s = ReadCsv("daylight_components_S0_S1_S2_5nm.csv");
  ASSERT_FALSE(a.empty() || c.empty() || d65.empty() || fl.empty() || s.empty());
  // Daylight recipe, exactly in integers: S in 10^-3 (means of 10 nm values of
  // two decimals), M in 10^-3, the sum in 10^-6, rounded half up to 10^-3.
  auto daylight = [&](int nm, std::int64_t m1, std::int64_t m2) {
    auto comp = [&](const char* k) {
      if (nm % 10 == 0) return 10 * Units(s.at(nm).at(k), 2);
      return 5 * (Units(s.at(nm - 5).at(k), 2) + Units(s.at(nm + 5).at(k), 2));
    };
    const std::int64_t sum = 1000 * comp("S0") + m1 * comp("S1") + m2 * comp("S2");
    const std::int64_t q = sum >= 0 ? (sum + 500) / 1000 : -((-sum + 499) / 1000);  // half up
    return static_cast<double>(q) / 1e5;  // 10^-3 on the CIE scale, /100
  };
  for (int j = 0; j <= 80; ++j) {
    const int nm = 380 + 5 * j;
    const double expect[19] = {Hundredth(a.at(nm).at("S_A")),
                               Hundredth(c.at(nm).at("S_C")),
                               daylight(nm, -1039, 363),
                               daylight(nm, -785, -198),
                               Hundredth(d65.at(nm).at("S_D65")),
                               daylight(nm, 145, -760),
                               1.0,
                               Hundredth(fl.at(nm).at("FL1")), Hundredth(fl.at(nm).at("FL2")),
                               Hundredth(fl.at(nm).at("FL3")), Hundredth(fl.at(nm).at("FL4")),
                               Hundredth(fl.at(nm).at("FL5")), Hundredth(fl.at(nm).at("FL6")),
                               Hundredth(fl.at(nm).at("FL7")), Hundredth(fl.at(nm).at("FL8")),
                               Hundredth(fl.at(nm).at("FL9")), Hundredth(fl.at(nm).at("FL10")),
                               Hundredth(fl.at(nm).at("FL11")), Hundredth(fl.at(nm).at("FL12"))};
    for (int r = 0; r < 19; ++r) {
      EXPECT_EQ(ColorModule::kIlluminant5nm[r][j], expect[r]) << "row " << r << " at " << nm;
      EXPECT_EQ(At(r, nm), expect[r]) << "row " << r << " at " << nm;
    }
  }
  // The published D50, D55, D75 5 nm tables are this recipe's results.
  const char* names[3] = {"D50", "D55", "D75"};
  const int rows[3] = {2, 3, 5};
  for (int i = 0; i < 3; ++i) {
    const Table d = ReadCsv(std::string("illuminant_") + names[i] + "_5nm.csv");
    for (int nm = 380; nm <= 780; nm += 5)
      EXPECT_EQ(At(rows[i], nm), Hundredth(d.at(nm).at(std::string("S_") + names[i]))) << names[i] << " " << nm;
  }
}

TEST_F(IlluminantTable, IlluminantAFollowsItsDefiningFormulaAtEveryNanometre) {
  // CIE 1 nm table of A (the formula to 6 significant digits, so good to 5e-6
  // relative): Sprague between the 5 nm points follows it to that precision
  // inside; in the two end intervals on each side, which lean on the CIE 167
  // extrapolated points, to 4e-4.
  const Table a1 = ReadCsv("illuminant_A_1nm.csv");
  for (int nm = 380; nm <= 780; ++nm) {
    const double tol = (nm < 390 || nm > 770) ? 4e-4 : 1e-5;
    EXPECT_NEAR(At(0, nm), Hundredth(a1.at(nm).at("S_A")), tol * At(0, nm)) << nm;
  }
}

TEST_F(IlluminantTable, StatedValuesAsHeld) {
  struct Case {
    int row, nm;
    double v;
  };
  const Case cases[] = {
      {0, 380, 0.097951},   {0, 381, 0.1001276},  {0, 560, 1},          {0, 780, 2.41675},    {0, 561, 1.0071458},
      {0, 700, 1.98261},    {0, 779, 2.4121628},  {1, 380, 0.33},       {1, 381, 0.3435919},  {1, 560, 1.053},
      {1, 780, 0.591},      {1, 476, 1.2409958},  {1, 561, 1.0512363},  {2, 380, 0.24488},    {2, 381, 0.2508936},
      {2, 560, 1},          {2, 780, 0.78274},    {2, 480, 0.95109},    {2, 670, 1.03003},    {3, 380, 0.32584},
      {3, 381, 0.3321221},  {3, 560, 1},          {3, 780, 0.71818},    {3, 410, 0.68554},    {3, 531, 1.0422954},
      {4, 380, 0.499755},   {4, 381, 0.5054825},  {4, 560, 1},          {4, 780, 0.633828},   {4, 385, 0.523118},
      {4, 459, 1.1785776},  {4, 760, 0.464182},   {5, 380, 0.66703},    {5, 381, 0.6715839},  {5, 560, 1},
      {5, 780, 0.58324},    {5, 452, 1.3338987},  {5, 760, 0.42617},    {7, 380, 0.0187},     {7, 381, 0.0196462},
      {7, 560, 0.1433},     {7, 780, 0.0043},     {7, 435, 0.4367},     {7, 579, 0.19764},    {7, 398, 0.0295344},
      {8, 380, 0.0118},     {8, 381, 0.0123791},  {8, 560, 0.1616},     {8, 780, 0.0027},     {8, 435, 0.3498},
      {8, 546, 0.2493893},  {9, 380, 0.0082},     {9, 381, 0.0085876},  {9, 560, 0.1663},     {9, 780, 0.0021},
      {9, 428, 0.0003467},  {9, 435, 0.3185},     {10, 380, 0.0057},    {10, 381, 0.0059479}, {10, 560, 0.1633},
      {10, 780, 0.0019},    {10, 426, 0.0125589}, {10, 427, 0},         {10, 428, 0},         {10, 429, 0},
      {10, 435, 0.3028},    {11, 380, 0.0187},    {11, 381, 0.0196266}, {11, 560, 0.152},     {11, 780, 0.004},
      {11, 435, 0.4076},    {11, 579, 0.1975258}, {12, 380, 0.0105},    {12, 381, 0.0109986}, {12, 560, 0.1722},
      {12, 780, 0.0021},    {12, 435, 0.3261},    {12, 546, 0.2533029}, {13, 380, 0.0256},    {13, 381, 0.0268377},
      {13, 560, 0.1258},    {13, 780, 0.0081},    {13, 435, 0.4414},    {13, 579, 0.169493},  {14, 380, 0.0121},
      {14, 381, 0.0126822}, {14, 560, 0.1176},    {14, 780, 0.0132},    {14, 435, 0.341},     {14, 579, 0.162729},
      {15, 380, 0.009},     {15, 381, 0.0094417}, {15, 560, 0.1274},    {15, 780, 0.0112},    {15, 435, 0.3262},
      {15, 579, 0.1827896}, {16, 380, 0.0111},    {16, 381, 0.0104395}, {16, 560, 0.0338},    {16, 780, 0.0009},
      {16, 398, 0},         {16, 545, 0.7369},    {16, 611, 0.4623358}, {17, 380, 0.0091},    {17, 381, 0.0085056},
      {17, 560, 0.0283},    {17, 780, 0.0009},    {17, 545, 0.7284},    {17, 611, 0.5789904}, {18, 380, 0.0096},
      {18, 381, 0.0089489}, {18, 560, 0.0308},    {18, 780, 0.0005},    {18, 611, 0.718459},
  };
  for (const Case& c : cases) EXPECT_EQ(At(c.row, c.nm), c.v) << "row " << c.row << " at " << c.nm;

  // Stated extremes.
  struct Extreme {
    int row, nm;
    bool largest;
  };
  const Extreme ext[] = {{1, 476, true},  {2, 670, true},  {3, 531, true},  {4, 459, true},  {4, 760, false},
                         {5, 452, true},  {5, 760, false}, {7, 435, true},  {8, 435, true},  {11, 435, true},
                         {12, 435, true}, {13, 435, true}, {14, 435, true}, {15, 435, true}, {16, 545, true},
                         {17, 545, true}, {18, 611, true}};
  for (const Extreme& e : ext)
    for (int nm = 380; nm <= 780; ++nm)
      if (e.largest)
        EXPECT_LE(At(e.row, nm), At(e.row, e.nm)) << "row " << e.row << " at " << nm;
      else
        EXPECT_GE(At(e.row, nm), At(e.row, e.nm)) << "row " << e.row << " at " << nm;
  for (int nm = 380; nm <= 780; ++nm)
    if (nm != 428) {
      EXPECT_GT(At(9, nm), At(9, 428)) << nm;  // F3's smallest
    }
}

TEST_F(IlluminantTable, ShapeOfTheTable) {
  EXPECT_EQ(ColorModule::gnillum, 19);
  for (int c = 0; c <= 400; ++c) {
    EXPECT_EQ(ColorModule::gcillum(6, c), 1.0) << c;
    for (int r = 19; r <= 30; ++r) EXPECT_EQ(ColorModule::gcillum(r, c), 0.0) << r << " " << c;
  }
  for (int r : {0, 2, 3, 4, 5}) EXPECT_EQ(ColorModule::gcillum(r, 180), 1.0) << r;
  // Exactly 14 zeros, where the interpolation dips below 0 next to steep lines.
  std::vector<std::pair<int, int>> zeros;
  for (int r = 0; r < 19; ++r)
    for (int nm = 380; nm <= 780; ++nm)
      if (At(r, nm) == 0.0) zeros.push_back({r, nm});
  const std::vector<std::pair<int, int>> expected = {{10, 427}, {10, 428}, {10, 429}, {16, 398}, {17, 397},
                                                     {17, 398}, {18, 397}, {18, 398}, {18, 399}, {18, 411},
                                                     {18, 412}, {18, 427}, {18, 428}, {18, 429}};
  EXPECT_EQ(zeros, expected);
  EXPECT_THROW(ColorModule::gcillum(31, 0), OutOfBoundsException);
  EXPECT_THROW(ColorModule::gcillum(0, 401), OutOfBoundsException);
  EXPECT_THROW(ColorModule::gcillum(-1, 0), OutOfBoundsException);
}

TEST_F(IlluminantTable, EveryValueIsTheRoundedFiveNanometreSpragueResult) {
  // Resampling each row's 5 nm points reproduces the row to within 1e-7, and
  // the table's off-grid values are 7-decimal numbers.
  DoubleArray points(81), out(401);
  for (int r = 0; r < 19; ++r) {
    for (int j = 0; j <= 80; ++j) points(j) = ColorModule::gcillum(r, 5 * j);
    ColorModule::Interpolate5To1nm(points, 380, 780, 5, 81, out);
    for (int c = 0; c <= 400; ++c) {
      EXPECT_NEAR(out(c), ColorModule::gcillum(r, c), 0.5e-7 + 1e-15) << r << " " << c;
      if (c % 5) {
        EXPECT_EQ(ColorModule::gcillum(r, c), std::nearbyint(ColorModule::gcillum(r, c) * 1e7) / 1e7);
      }
    }
  }
}

}  // namespace
