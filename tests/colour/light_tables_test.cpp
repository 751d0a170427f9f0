// The start-up tables of the light-source metrics. Expected values: the
// published CIE tables in tests/data (CIE 13.3 test colour
// samples, CQS 9.0 samples of CIE 253, CIE 15 daylight components) and the
// documented build rule with its stated values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "colour/illuminant_table.h"
#include "colour/integration.h"
#include "colour/light_metrics.h"
#include "colour/light_tables_data.h"
#include "light_fixture.h"

using namespace ColorModule;

namespace {

bool gZeroAtStart = false;

class SnapshotLightTables : public ::testing::Environment {
 public:
  void SetUp() override {
    bool zero = gcrisample.LastRow() == 14 && gcrisample.LastColumn() == 400 && gcqssample.LastRow() == 14 &&
                gcqssample.LastColumn() == 400;
    for (const DoubleArray* a : {&gs0, &gs1, &gs2, &gperfectdiffuser}) {
      zero = zero && a->Count() == 401;
      for (double v : *a) zero = zero && v == 0.0;
    }
    for (int r = 0; r <= 14; ++r)
      for (int c = 0; c <= 400; ++c) zero = zero && gcrisample(r, c) == 0.0 && gcqssample(r, c) == 0.0;
    gZeroAtStart = zero;
  }
};
const auto* const kSnapshot = ::testing::AddGlobalTestEnvironment(new SnapshotLightTables);

// Text cells of a CSV table of the data folder by wavelength; empty (and the
// test failed) when it cannot be read.
std::map<int, std::vector<std::string>> ReadCsv(const std::string& name) {
  std::map<int, std::vector<std::string>> t;
  const std::string path = std::string(QUORVEL_DATA_DIR) + "/cie/" + name;
  std::ifstream f(path);
  if (!f) ADD_FAILURE() << "reference table not read: " << path;
  std::string line;
  bool header = true;
  while (std::getline(f, line)) {
    if (header) {
      header = false;
      continue;
    }
    std::vector<std::string> cells;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, ',')) cells.push_back(cell);
    if (!cells.empty()) t[std::atoi(cells[0].c_str())] = std::vector<std::string>(cells.begin() + 1, cells.end());
  }
  return t;
}

double Num(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

class LightTables : public light_test::Tables {};

// The daylight rule in double arithmetic: Sprague between the 10 nm nodes with
// the CIE 167 end extension.
std::vector<double> DaylightRule(const std::vector<double>& nodes) {
  auto P = [&](int n) -> double {
    static const double m1[6] = {508, -540, 488, -367, 144, -24}, m2[6] = {884, -1960, 3033, -2648, 1080, -180};
    auto ext = [&](const double* c, bool head) {
      double s = 0;
      for (int k = 0; k < 6; ++k) s += c[k] * nodes[static_cast<size_t>(head ? k : 40 - k)];
      return s / 209;
    };
    if (n == -1) return ext(m1, true);
    if (n == -2) return ext(m2, true);
    if (n == 41) return ext(m1, false);
    if (n == 42) return ext(m2, false);
    return nodes[static_cast<size_t>(n)];
  };
  std::vector<double> out;
  for (int n = 0; n < 40; ++n) {
    double Q[6];
    for (int k = 0; k < 6; ++k) Q[k] = P(n - 2 + k);
    const double a0 = Q[2], a1 = (2 * Q[0] - 16 * Q[1] + 16 * Q[3] - 2 * Q[4]) / 24,
                 a2 = (-Q[0] + 16 * Q[1] - 30 * Q[2] + 16 * Q[3] - Q[4]) / 24,
                 a3 = (-9 * Q[0] + 39 * Q[1] - 70 * Q[2] + 66 * Q[3] - 33 * Q[4] + 7 * Q[5]) / 24,
                 a4 = (13 * Q[0] - 64 * Q[1] + 126 * Q[2] - 124 * Q[3] + 61 * Q[4] - 12 * Q[5]) / 24,
                 a5 = (-5 * Q[0] + 25 * Q[1] - 50 * Q[2] + 50 * Q[3] - 25 * Q[4] + 5 * Q[5]) / 24;
    for (int j = 0; j < 10; ++j) {
      const double u = j / 10.0;
      out.push_back(a0 + u * (a1 + u * (a2 + u * (a3 + u * (a4 + u * a5)))));
    }
  }
  out.push_back(nodes[40]);
  return out;
}

}  // namespace

TEST(LightTableStorage, ZeroWithTheirShapesAtProcessStart) { EXPECT_TRUE(gZeroAtStart); }

// The generated constants are the published data, digit for digit.
TEST(LightTableData, GeneratedFilesHoldThePublishedValues) {
  const auto tcs = ReadCsv("tcs_cie13_3_5nm.csv"), cqs = ReadCsv("cqs_9_0_vs_5nm.csv"),
             comp = ReadCsv("daylight_components_S0_S1_S2_5nm.csv");
  ASSERT_FALSE(tcs.empty() || cqs.empty() || comp.empty());
  for (int k = 0; k <= 80; ++k) {
    const int nm = 380 + 5 * k;
    for (int s = 0; s < 14; ++s) EXPECT_EQ(kCriSample5nm[s][k], Num(tcs.at(nm).at(s))) << "TCS" << s + 1 << " " << nm;
    for (int s = 0; s < 15; ++s) EXPECT_EQ(kCqsSample5nm[s][k], Num(cqs.at(nm).at(s))) << "VS" << s + 1 << " " << nm;
  }
  for (int c = 0; c < 3; ++c) {
    std::vector<double> nodes;
    for (int n = 0; n <= 40; ++n) {
      const double published = Num(comp.at(380 + 10 * n).at(c)) / 100;
      nodes.push_back(published);
      EXPECT_NEAR(kDaylightComponents1nm[c][10 * n], published, 1e-15) << "S" << c << " " << 380 + 10 * n;
    }
    const std::vector<double> rule = DaylightRule(nodes);
    for (int i = 0; i <= 400; ++i) {
      EXPECT_NEAR(kDaylightComponents1nm[c][i], rule[static_cast<size_t>(i)], 5e-7 + 1e-12) << "S" << c << " " << i;
      EXPECT_EQ(std::round(kDaylightComponents1nm[c][i] * 1e6) / 1e6, kDaylightComponents1nm[c][i]) << "six decimals";
    }
  }
}

TEST_F(LightTables, CriSamplesOnTheGrid) {
  for (int r = 0; r < 14; ++r)
    for (int k = 0; k <= 80; ++k) EXPECT_EQ(gcrisample(r, 5 * k), kCriSample5nm[r][k]) << r << " " << k;
  // Published CIE 13.3 values at the ends: TCS01 and TCS14 at 380 and 780 nm.
  EXPECT_EQ(gcrisample(0, 0), 0.219);
  EXPECT_EQ(gcrisample(13, 400), 0.399);
  for (int c = 0; c <= 400; ++c) EXPECT_EQ(gcrisample(14, c), 0.0) << c;
  for (int r = 0; r < 14; ++r)
    for (int c = 0; c <= 400; ++c) EXPECT_GE(gcrisample(r, c), 0.0);
}

TEST_F(LightTables, DaylightComponentsStatedValues) {
  struct Case {
    int i;
    double s0, s1, s2;
  };
  const Case cases[] = {{0, 0.634, 0.385, 0.03},
                        {5, 0.614509, 0.354212, 0.022256},
                        {175, 1.024969, 0.008898, -0.001523},
                        {180, 1, 0, 0},
                        {395, 0.702479, -0.113696, 0.074753},
                        {400, 0.65, -0.104, 0.068}};
  for (const Case& c : cases) {
    EXPECT_EQ(gs0(c.i), c.s0) << c.i;
    EXPECT_EQ(gs1(c.i), c.s1) << c.i;
    EXPECT_EQ(gs2(c.i), c.s2) << c.i;
  }
  EXPECT_EQ(gs0.Count(), 401);
  EXPECT_EQ(gs1.Count(), 401);
  EXPECT_EQ(gs2.Count(), 401);
}

TEST_F(LightTables, CqsSamplesAndPerfectDiffuser) {
  for (int r = 0; r < 15; ++r)
    for (int k = 0; k <= 80; ++k) EXPECT_EQ(gcqssample(r, 5 * k), kCqsSample5nm[r][k]) << r << " " << k;
  EXPECT_EQ(gcqssample(0, 0), 0.0530);
  EXPECT_EQ(gcqssample(0, 400), 0.7680);
  EXPECT_EQ(gcqssample(3, 10), 0.0366);
  EXPECT_EQ(gcqssample(14, 0), 0.1069);
  EXPECT_EQ(gcqssample(14, 400), 0.7399);
  for (int r = 0; r < 15; ++r)
    for (int c = 0; c <= 400; ++c) EXPECT_GE(gcqssample(r, c), 0.0) << r << " " << c;
  ASSERT_EQ(gperfectdiffuser.Count(), 401);
  for (double v : gperfectdiffuser) EXPECT_EQ(v, 1.0);
  for (int row : {0, 4, 9, 17}) {
    double X, Y, Z;
    SpectrumToXYZRefl(0, light_test::IlluminantRow(row), gperfectdiffuser, X, Y, Z);
    EXPECT_NEAR(Y, 100.0, 1e-12) << row;
  }
}

// Building again gives the same tables (no state carries from one build to the next).
TEST_F(LightTables, RebuildIsIdentical) {
  const CheckedArray2D<double> cri = gcrisample, cqs = gcqssample;
  const DoubleArray s0 = gs0;
  SetColorDefaults4();
  SetColorDefaults5();
  for (int r = 0; r <= 14; ++r)
    for (int c = 0; c <= 400; ++c) {
      EXPECT_EQ(gcrisample(r, c), cri(r, c));
      EXPECT_EQ(gcqssample(r, c), cqs(r, c));
    }
  EXPECT_TRUE(gs0 == s0);
}
