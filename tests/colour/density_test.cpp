// Status density weights and densities. Expected values: the stated figures of
// each weight row (peak, bands, end values, sums), the stated Status I weights,
// the ISO 5-3 spectral products in tests/data, and the definition
// of a density as -log10 of the weighted sum over 100.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "colour/density.h"
#include "upper_halves.h"

namespace {

using ColorModule::gdensA;
using ColorModule::gdensE;
using ColorModule::gdensI;
using ColorModule::gdensM;
using ColorModule::gdensT;
using ColorModule::gdensV;

const CheckedArray2D<double>* const kTables[6] = {&gdensA, &gdensE, &gdensI, &gdensM, &gdensT, &gdensV};

bool gZeroAtStart = false;

class SnapshotAtStart : public ::testing::Environment {
 public:
  void SetUp() override {
    bool zero = true;
    for (const auto* t : kTables) {
      zero = zero && t->LastRow() == 2 && t->LastColumn() == 400;
      for (int r = 0; r <= 2; ++r)
        for (int c = 0; c <= 400; ++c) zero = zero && (*t)(r, c) == 0.0;
    }
    gZeroAtStart = zero;
  }
};
const auto* const kSnapshot = ::testing::AddGlobalTestEnvironment(new SnapshotAtStart);

class Density : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ColorModule::SetColorDefaults2(); }
};

struct RowFigures {
  const CheckedArray2D<double>* table;
  int row;
  const char* name;
  double peak;
  int peakFrom, peakTo, halfFrom, halfTo, oneFrom, oneTo;
  double w380, w770, sum;
};

// The stated figures of the broad-band rows.
const RowFigures kFigures[] = {
    {&gdensA, 0, "A red", 3.48, 618, 618, 611, 636, 602, 683, 5.01e-62, 1.18e-05, 100.0356},
    {&gdensA, 1, "A green", 3.2, 531, 531, 519, 548, 506, 577, 5.66e-30, 3.04e-34, 100.0085},
    {&gdensA, 2, "A blue", 3.27, 441, 441, 428, 457, 418, 479, 8.24e-17, 7.56e-43, 100.0001},
    {&gdensE, 0, "E red", 3.18, 601, 602, 592, 621, 583, 663, 2.03e-18, 2.03e-08, 99.9953},
    {&gdensE, 1, "E green", 1.91, 528, 530, 506, 556, 480, 597, 1.91e-22, 9.34e-19, 100.0094},
    {&gdensE, 2, "E blue", 1.9, 440, 442, 417, 469, 386, 499, 0.00512, 6.36e-22, 100.0024},
    {&gdensM, 0, "M red", 3.56, 640, 640, 632, 656, 624, 702, 1.82e-65, 6.4e-05, 99.9948},
    {&gdensM, 1, "M green", 2.33, 545, 545, 524, 563, 489, 591, 9.16e-14, 1.66e-23, 99.9992},
    {&gdensM, 2, "M blue", 2.5, 452, 452, 434, 471, 414, 499, 9.91e-11, 1.11e-60, 99.9797},
    {&gdensT, 0, "T red", 3.18, 601, 602, 592, 621, 583, 663, 2.03e-18, 2.03e-08, 99.9953},
    {&gdensT, 1, "T green", 1.91, 528, 530, 506, 556, 480, 597, 1.51e-22, 9.34e-19, 100.0085},
    {&gdensT, 2, "T blue", 1.41, 460, 464, 425, 496, 388, 525, 0.00421, 4.72e-18, 99.9801},
    {&gdensV, 0, "visual", 0.946, 569, 571, 520, 622, 447, 696, 2e-05, 9.24e-05, 100.0057},
    {&gdensV, 1, "ISO type 1", 6.22, 400, 400, 393, 407, 381, 419, 0.0451, 2.16e-25, 99.9857},
    {&gdensV, 2, "ISO type 2", 1.16, 428, 433, 380, 473, 380, 516, 0.666, 9.34e-33, 99.9871},
};

double RowSum(const CheckedArray2D<double>& t, int r) {
  double s = 0;
  for (int k = 0; k <= 400; ++k) s += t(r, k);
  return s;
}

// First and last nm whose weight is at least `level`, and whether they form one run.
struct Band {
  int from = -1, to = -1;
  bool contiguous = true;
};
Band BandAtLeast(const CheckedArray2D<double>& t, int r, double level) {
  Band b;
  for (int k = 0; k <= 400; ++k) {
    if (t(r, k) >= level * (1 - 1e-12)) {
      if (b.from < 0) b.from = 380 + k;
      if (b.to >= 0 && b.to != 380 + k - 1) b.contiguous = false;
      b.to = 380 + k;
    }
  }
  return b;
}

TEST(DensityStorage, AllZeroAtProcessStart) { EXPECT_TRUE(gZeroAtStart); }

TEST_F(Density, BroadBandRowsMeetTheirStatedFigures) {
  for (const RowFigures& f : kFigures) {
    SCOPED_TRACE(f.name);
    const auto& t = *f.table;
    double peak = 0;
    for (int k = 0; k <= 400; ++k) peak = std::max(peak, t(f.row, k));
    EXPECT_EQ(peak, f.peak);
    for (int k = 0; k <= 400; ++k) {
      EXPECT_EQ(t(f.row, k) == peak, 380 + k >= f.peakFrom && 380 + k <= f.peakTo) << 380 + k;
      EXPECT_GT(t(f.row, k), 0.0) << 380 + k;
      // One peak: rising up to it, falling after it.
      if (380 + k < f.peakFrom) {
        EXPECT_LE(t(f.row, k), t(f.row, k + 1)) << 380 + k;
      }
      if (380 + k >= f.peakTo && k < 400) {
        EXPECT_GE(t(f.row, k), t(f.row, k + 1)) << 380 + k;
      }
    }
    const Band half = BandAtLeast(t, f.row, peak / 2), one = BandAtLeast(t, f.row, peak / 100);
    EXPECT_TRUE(half.contiguous && one.contiguous);
    EXPECT_EQ(half.from, f.halfFrom);
    EXPECT_EQ(half.to, f.halfTo);
    EXPECT_EQ(one.from, f.oneFrom);
    EXPECT_EQ(one.to, f.oneTo);
    EXPECT_EQ(t(f.row, 0), f.w380);
    for (int k = 390; k <= 400; ++k) EXPECT_EQ(t(f.row, k), f.w770) << 380 + k;
    EXPECT_NEAR(RowSum(t, f.row), f.sum, 0.00005);
    // Every weight is a decimal of at most three significant digits.
    for (int k = 0; k <= 400; ++k) {
      char text[32];
      std::snprintf(text, sizeof text, "%.2e", t(f.row, k));
      EXPECT_EQ(std::strtod(text, nullptr), t(f.row, k)) << 380 + k;
    }
  }
}

TEST_F(Density, StatusEAndTShareTheirRedRowAndNearlyTheirGreenRow) {
  for (int k = 0; k <= 400; ++k) EXPECT_EQ(gdensE(0, k), gdensT(0, k)) << k;
  const std::vector<int> differ = {482, 484, 493, 506, 521, 632};
  for (int nm = 480; nm <= 780; ++nm) {
    const double e = gdensE(1, nm - 380), t = gdensT(1, nm - 380);
    if (std::find(differ.begin(), differ.end(), nm) == differ.end()) {
      EXPECT_EQ(e, t) << nm;
    } else {
      const double unit = std::pow(10.0, std::floor(std::log10(std::min(e, t))) - 2);
      EXPECT_NEAR(std::fabs(e - t), unit, unit * 1e-6) << nm;
    }
  }
  // E green rises from 1.91e-22 at 380 nm tenfold every 5 nm up to 1.91e-10 at 440 nm.
  for (int j = 0; j <= 12; ++j) EXPECT_NEAR(gdensE(1, 5 * j), 1.91e-22 * std::pow(10.0, j), 1e-12 * 1.91e-22 * std::pow(10.0, j));
}

TEST_F(Density, StatusIIsTheStatedNarrowBandWeighting) {
  const double red625[] = {6.07, 6.03, 5.92, 5.73, 5.48, 5.16, 4.77, 4.29, 3.73, 3.1, 2.44, 1.79, 1.18, 0.65,
                           0.214, -0.128, -0.392, -0.562, -0.634, -0.617, -0.535, -0.415, -0.287, -0.173, -0.0877,
                           -0.0288, 0.0183, 0.0516, 0.0678, 0.0679, 0.0561, 0.0381, 0.0199, 0.00652, 0.00035, 0,
                           0.000713, 0.00117, 0.00139, 0.00142, 0.00131, 0.00109, 0.00082, 0.000531, 0.000253, 0,
                           -0.000218, -0.000368, -0.000432, -0.000414, -0.000337, -0.00023, -0.000125, -4.6e-05,
                           -7e-06, 0};
  for (int d = 0; d <= 55; ++d) {
    EXPECT_EQ(gdensI(0, 245 + d), red625[d]) << d;
    EXPECT_EQ(gdensI(0, 245 - d), red625[d]) << d;
  }
  for (int k = 0; k <= 400; ++k) {
    if (k < 191 || k > 299) {
      EXPECT_EQ(gdensI(0, k), 0.0) << k;
    }
    EXPECT_EQ(gdensI(1, k), k <= 310 ? gdensI(0, k + 90) : 0.0) << k;
    if (k == 0 || k >= 110) {
      EXPECT_EQ(gdensI(2, k), 0.0) << k;
    }
  }
  double lowest = 0;
  for (int k = 0; k <= 400; ++k) lowest = std::min(lowest, gdensI(0, k));
  EXPECT_EQ(lowest, -0.634);
  EXPECT_EQ(gdensI(0, 607 - 380), -0.634);
  EXPECT_EQ(gdensI(0, 643 - 380), -0.634);
  const double blueSpot[][2] = {{381, -0.00169}, {430, 7.24}, {489, -2e-07}};
  for (const auto& s : blueSpot) EXPECT_EQ(gdensI(2, int(s[0]) - 380), s[1]) << s[0];
  for (int d = 0; d <= 30; ++d) EXPECT_EQ(gdensI(2, 50 - d), gdensI(2, 50 + d)) << d;
  EXPECT_NEAR(RowSum(gdensI, 0), 99.9852, 0.00005);
  EXPECT_NEAR(RowSum(gdensI, 1), 99.9852, 0.00005);
  EXPECT_NEAR(RowSum(gdensI, 2), 100.0105, 0.00005);
  // The 887 zero weights all lie in Status I.
  int zeros = 0, zerosI = 0;
  for (const auto* t : kTables)
    for (int r = 0; r <= 2; ++r)
      for (int k = 0; k <= 400; ++k)
        if ((*t)(r, k) == 0.0) {
          ++zeros;
          if (t == &gdensI) ++zerosI;
        }
  EXPECT_EQ(zeros, 887);
  EXPECT_EQ(zerosI, 887);
}

// ---- Against the published spectral products ---------------------------------

std::map<int, std::map<std::string, std::string>> ReadCsv(const std::string& name) {
  std::map<int, std::map<std::string, std::string>> t;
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
    if (cells.size() < header.size()) cells.resize(header.size());
    if (header.empty()) {
      header = cells;
      continue;
    }
    for (size_t i = 1; i < header.size(); ++i) t[std::stoi(cells[0])][header[i]] = cells[i];
  }
  return t;
}

TEST_F(Density, WeightsFollowTheIsoSpectralProductsInsideTheirBands) {
  const std::string iso = "iso5_3_density_log10_10nm.csv", argyll = "argyll_status_E_T_log10_10nm.csv";
  const char* columns[] = {"statusA_red", "statusA_green", "statusA_blue", "statusE_red", "statusE_green",
                           "statusE_blue", "statusM_red", "statusM_green", "statusM_blue", "statusT_red",
                           "statusT_green", "statusT_blue", "visual", "type1", "type2"};
  for (int i = 0; i < 15; ++i) {
    const RowFigures& f = kFigures[i];
    SCOPED_TRACE(f.name);
    const bool fromArgyll = f.table == &gdensE || f.table == &gdensT;
    const auto data = ReadCsv(fromArgyll ? argyll : iso);
    int compared = 0;
    for (int nm = f.oneFrom; nm <= f.oneTo; ++nm) {
      if (nm % 10 || !data.count(nm)) continue;
      const std::string cell = data.at(nm).at(columns[i]);
      if (cell.empty() || cell[0] == '<' || (fromArgyll && std::stod(cell) <= 0.5)) continue;
      // Products are log10 with the peak at 5.000; weights are scaled to sum to 100.
      EXPECT_NEAR(std::log10(f.table->operator()(f.row, nm - 380) / f.peak), std::stod(cell) - 5.0, 0.15) << nm;
      ++compared;
    }
    EXPECT_GE(compared, 2);
  }
}

TEST(DensityTables, GeneratedSourcesMatchTheGeneratorOnTheData) {
  namespace fs = std::filesystem;
  const fs::path data = QUORVEL_DATA_DIR, src = QUORVEL_SOURCE_DIR;
  for (const char* table : {"iso5_3_density_log10_10nm.csv", "argyll_status_E_T_log10_10nm.csv"})
    ASSERT_TRUE(fs::exists(data / "cie" / table)) << "reference table missing: " << (data / "cie" / table);
  ASSERT_EQ(std::system("python3 -c pass > /dev/null 2>&1"), 0) << "python3, which the tests need, is not installed";
  const fs::path out = fs::temp_directory_path() / ("quorvel_grid_tables_" + std::to_string(::getpid()));
  fs::create_directories(out);
  const std::string cmd = "python3 '" + (src / "tools" / "gen_grid_tables.py").string() + "' '" + data.string() +
                          "' '" + out.string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  auto slurp = [](const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  for (const char* name : {"illuminants_data.cpp", "density_weights_data.cpp"}) {
    const std::string fresh = slurp(out / name);
    EXPECT_FALSE(fresh.empty()) << name;
    EXPECT_EQ(fresh, slurp(src / "src" / "colour" / name)) << name << " is stale: rerun tools/gen_grid_tables.py";
  }
  fs::remove_all(out);
}

// ---- Densities ----------------------------------------------------------------

using StatusFn = void (*)(const DoubleArray&, std::int64_t, std::int64_t, std::int64_t, double&, double&, double&);
struct Status {
  StatusFn fn;
  const CheckedArray2D<double>* table;
};
const Status kStatus[6] = {{ColorModule::SpectrumtoStatusA, &gdensA}, {ColorModule::SpectrumtoStatusE, &gdensE},
                           {ColorModule::SpectrumtoStatusI, &gdensI}, {ColorModule::SpectrumtoStatusM, &gdensM},
                           {ColorModule::SpectrumtoStatusT, &gdensT}, {ColorModule::SpectrumtoStatusV, &gdensV}};

// -log10 of the weighted sum over 100, with value(k) the value at grid position k.
template <typename F>
double Expected(const CheckedArray2D<double>& t, int r, F value) {
  double s = 0;
  for (int k = 0; k <= 400; ++k) s += t(r, k) * value(k);
  return -std::log10(s / 100);
}

TEST_F(Density, DensitiesOfFullRangeSpectraInRowOrder) {
  DoubleArray spec(401);
  for (int k = 0; k <= 400; ++k) spec(k) = 0.05 + 0.9 * (0.5 + 0.5 * std::sin(k / 37.0));
  for (const Status& s : kStatus) {
    double d[3] = {7, 7, 7};
    s.fn(spec, 380, 780, 1, d[0], d[1], d[2]);
    for (int r = 0; r < 3; ++r) EXPECT_NEAR(d[r], Expected(*s.table, r, [&](int k) { return spec(k); }), 1e-12) << r;
  }
  // Uniform grey: density -log10(c) within the 0.0002 that the row sums allow.
  for (double c : {1.0, 0.1, 0.01}) {
    DoubleArray grey(401, c);
    for (const Status& s : kStatus) {
      double d[3];
      s.fn(grey, 380, 780, 1, d[0], d[1], d[2]);
      for (double x : d) EXPECT_NEAR(x, -std::log10(c), 0.0002) << c;
    }
  }
}

TEST_F(Density, PositionsOutsideTheDataTakeTheNearestMeasuredValue) {
  DoubleArray spec(401, 99.0);  // outside 400..700 the array holds junk that must not be read as data
  for (int k = 20; k <= 320; ++k) spec(k) = 0.2 + k / 1000.0;
  for (const Status& s : kStatus) {
    double d[3];
    s.fn(spec, 400, 700, 1, d[0], d[1], d[2]);
    for (int r = 0; r < 3; ++r)
      EXPECT_NEAR(d[r], Expected(*s.table, r, [&](int k) { return spec(k < 20 ? 20 : k > 320 ? 320 : k); }), 1e-12);
    // A single wavelength: every position takes its value.
    s.fn(spec, 500, 500, 1, d[0], d[1], d[2]);
    for (int r = 0; r < 3; ++r) EXPECT_NEAR(d[r], -std::log10(spec(120) * RowSum(*s.table, r) / 100), 1e-12);
    // A range reaching past the grid is cut to it.
    double e[3];
    s.fn(spec, 370, 790, 1, d[0], d[1], d[2]);
    s.fn(spec, 380, 780, 1, e[0], e[1], e[2]);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(d[r], e[r]);
  }
  // A step other than 1 divides the offsets: 400..700 nm at step 5 is positions 4..64.
  double d[3];
  ColorModule::SpectrumtoStatusV(spec, 400, 700, 5, d[0], d[1], d[2]);
  for (int r = 0; r < 3; ++r)
    EXPECT_NEAR(d[r], Expected(gdensV, r, [&](int k) { return spec(k < 4 ? 4 : k > 64 ? 64 : k); }), 1e-12);
}

TEST_F(Density, UnguardedSumsAndShortSpectra) {
  DoubleArray zero(401, 0.0);
  double d[3];
  ColorModule::SpectrumtoStatusA(zero, 380, 780, 1, d[0], d[1], d[2]);
  for (double x : d) EXPECT_EQ(x, std::numeric_limits<double>::infinity());
  // Low inside the Status I red band, high on its negative lobes: a negative sum.
  DoubleArray lobes(401, 0.0);
  for (int k = 0; k <= 400; ++k) lobes(k) = gdensI(0, k) < 0 ? 1.0 : 0.0;
  ColorModule::SpectrumtoStatusI(lobes, 380, 780, 1, d[0], d[1], d[2]);
  EXPECT_TRUE(std::isnan(d[0]));
  // A spectrum array too short for the grid fails and writes no result.
  DoubleArray shortSpec(300, 0.5);
  double r = 7, g = 7, b = 7;
  EXPECT_THROW(ColorModule::SpectrumtoStatusM(shortSpec, 380, 780, 1, r, g, b), OutOfBoundsException);
  EXPECT_EQ(r, 7);
  EXPECT_EQ(g, 7);
  EXPECT_EQ(b, 7);
}

}  // namespace

// All eighteen densities at once are, bit for bit, those of the six single
// status functions, whatever part of the grid the spectrum covers.
TEST_F(Density, AllStatusDensitiesAtOnceEqualTheSingleOnesBitForBit) {
  const struct {
    std::int64_t start, end;
  } ranges[] = {{380, 780}, {400, 700}, {380, 730}, {300, 900}, {500, 510}, {780, 780}};
  for (int shape = 0; shape < 4; ++shape)
    for (const auto& r : ranges) {
      DoubleArray spec(401);
      for (int k = 0; k <= 400; ++k)
        spec(k) = 0.02 + 0.95 * (0.5 + 0.5 * std::sin(k / (11.0 + 9 * shape) + shape)) + 1e-7 * ((k * 7919) % 13);
      double all[18];
      std::fill(std::begin(all), std::end(all), 7.0);
      ColorModule::SpectrumtoStatusAll(spec, r.start, r.end, 1, all);
      for (int i = 0; i < 6; ++i) {
        double d[3] = {-1, -1, -1};
        kStatus[i].fn(spec, r.start, r.end, 1, d[0], d[1], d[2]);
        for (int c = 0; c < 3; ++c)
          EXPECT_EQ(std::memcmp(&all[3 * i + c], &d[c], sizeof(double)), 0)
              << "table " << i << " row " << c << " range " << r.start << "-" << r.end << ": " << all[3 * i + c]
              << " vs " << d[c];
      }
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// The eighteen sums run in a copy built for wider vectors where the
// processor has them; it returns with the upper halves of the vector
// registers clear (upper_halves.h).
TEST_F(Density, AllStatusDensitiesLeaveTheUpperHalvesOfTheVectorRegistersClear) {
  const bool seen = ColourTest::UpperHalvesSeen();
  DoubleArray spec(401);
  for (int k = 0; k <= 400; ++k) spec(k) = 0.3 + 0.2 * std::sin(k / 40.0);
  double all[18];
  const auto after = ColourTest::UpperHalvesAfter(seen, [&] { ColorModule::SpectrumtoStatusAll(spec, 380, 730, 1, all); });
  EXPECT_FALSE(after == ColourTest::UpperHalves::InUse) << "the upper halves are left in use";
}
#endif
