// Daylight and Planckian spectra for a colour temperature. Expected values:
// CIE 15:2004 chromaticities of the daylight illuminants and of illuminant A,
// the CIE 1 nm table of illuminant A (Planck's law at 2848 K with the old c2),
// Robertson's isotemperature table, and the documented stated values.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "colour/dominant_cct.h"
#include "light_fixture.h"
#include "platform/errors.h"

using namespace ColorModule;
using light_test::Chromaticity;

namespace {

class LightSpectra : public light_test::Tables {};

DoubleArray Filled(double v) { return DoubleArray(401, v); }

}  // namespace

TEST(DaylightCoefficients, StatedValues) {
  struct Case {
    double T, xD, yD, M1, M2;
  };
  const Case cases[] = {{7000, 0.305357, 0.321646, -0.077285, -0.782536},
                        {6504, 0.312714, 0.329119, -0.301586, -0.713464},
                        {4000, 0.382344, 0.383766, -1.507338, 2.813618},
                        {25000, 0.249854, 0.254799, 2.890928, 1.616054}};
  for (const Case& c : cases) {
    double xD, yD, M1, M2;
    light_detail::DaylightCoefficients(c.T, xD, yD, M1, M2);
    EXPECT_NEAR(xD, c.xD, 5e-7) << c.T;
    EXPECT_NEAR(yD, c.yD, 5e-7) << c.T;
    EXPECT_NEAR(M1, c.M1, 5e-7) << c.T;
    EXPECT_NEAR(M2, c.M2, 5e-7) << c.T;
  }
  // Just above 7000 K the second formula takes over: xD steps (the two CIE
  // fits meet only approximately), just below it does not.
  double xa, xb, xc, y, m1, m2;
  light_detail::DaylightCoefficients(7000, xa, y, m1, m2);
  light_detail::DaylightCoefficients(7000 - 1e-9, xb, y, m1, m2);
  light_detail::DaylightCoefficients(7000 + 1e-9, xc, y, m1, m2);
  EXPECT_NEAR(xa, xb, 1e-12);
  EXPECT_GT(std::fabs(xc - xa), 1e-7);
  const double xSecond = -2.0064e9 / (7000.0 * 7000.0 * 7000.0) + 1.9018e6 / (7000.0 * 7000.0) + 247.48 / 7000.0 + 0.23704;
  EXPECT_NEAR(xc, xSecond, 1e-9);
}

// CIE 15:2004 Table T.3 chromaticities (2 degree) of the daylight illuminants
// at their nominal temperatures. The CIE values come from its 5 nm tables
// (odd points the mean of their 10 nm neighbours, M1 and M2 rounded), these
// from Sprague 1 nm components with unrounded M1 and M2: y lies up to 2e-4
// higher.
TEST_F(LightSpectra, DaylightChromaticityMatchesCie) {
  struct Case {
    double T, x, y;
  };
  const Case cases[] = {{5003, 0.34567, 0.35850}, {5503, 0.33242, 0.34743}, {6504, 0.31271, 0.32902},
                        {7504, 0.29902, 0.31485}};
  for (const Case& c : cases) {
    DoubleArray s = Filled(-1);
    ASSERT_TRUE(CreateDIlluminant(c.T, s));
    double x, y;
    Chromaticity(s, x, y);
    EXPECT_NEAR(x, c.x, 1e-4) << c.T;
    EXPECT_NEAR(y, c.y, 2e-4) << c.T;
    EXPECT_EQ(s(180), 1.0) << c.T;
  }
  // At the 10 nm points the tabulated D65 is the same recipe with rounded M1, M2.
  DoubleArray d65(401);
  CreateDIlluminant(6504, d65);
  for (int i = 0; i <= 400; i += 10) EXPECT_NEAR(d65(i), gcillum(4, i), 6e-3) << i;
}

// Robertson's CCT (from its published isotemperature table) of a daylight or
// Planckian spectrum is the temperature it was made for.
TEST_F(LightSpectra, CorrelatedColourTemperatureOfTheSpectra) {
  for (double T : {2000.0, 2856.0, 3000.0, 4000.0, 5000.0, 6500.0, 10000.0}) {
    DoubleArray s(401);
    CreatePlanckianIlluminant(T, s);
    double x, y, cct = 0;
    Chromaticity(s, x, y);
    ASSERT_TRUE(xytoCCT(x, y, cct)) << T;
    EXPECT_NEAR(cct, T, 0.002 * T) << "Planckian " << T;
    if (T >= 4000) {
      CreateDIlluminant(T, s);
      Chromaticity(s, x, y);
      ASSERT_TRUE(xytoCCT(x, y, cct)) << T;
      EXPECT_NEAR(cct, T, 0.003 * T) << "daylight " << T;
    }
  }
}

TEST_F(LightSpectra, PlanckianStatedValuesAndIlluminantA) {
  DoubleArray s = Filled(7);
  ASSERT_TRUE(CreatePlanckianIlluminant(2856, s));
  const struct {
    int nm;
    double v;
  } cases[] = {{380, 0.098018}, {480, 0.482539}, {560, 1}, {680, 1.853821}, {780, 2.415773}};
  for (const auto& c : cases) EXPECT_NEAR(s(c.nm - 380), c.v, 5e-7) << c.nm;
  EXPECT_EQ(s(180), 1.0);
  // CIE 15:2004: illuminant A, x = 0.44757, y = 0.40745.
  double x, y;
  Chromaticity(s, x, y);
  EXPECT_NEAR(x, 0.44757, 5e-5);
  EXPECT_NEAR(y, 0.40745, 5e-5);

  // Illuminant A is Planck's law at 2848 K with c2 = 1.435e-2 m K, the same
  // c2 / T as 2848 * 1.4388 / 1.435 K here: the CIE 1 nm table (6 significant digits).
  const std::string path = std::string(QUORVEL_DATA_DIR) + "/cie/illuminant_A_1nm.csv";
  std::ifstream f(path);
  ASSERT_TRUE(f) << "reference table not read: " << path;
  CreatePlanckianIlluminant(2848.0 * 0.014388 / 0.01435, s);
  std::string line;
  std::getline(f, line);
  int seen = 0;
  while (std::getline(f, line)) {
    std::stringstream ss(line);
    std::string nm, v;
    std::getline(ss, nm, ',');
    std::getline(ss, v, ',');
    const int w = std::stoi(nm);
    if (w < 380 || w > 780) continue;
    const double a = std::stod(v) / 100;
    EXPECT_NEAR(s(w - 380), a, 6e-6 * a) << w;
    ++seen;
  }
  EXPECT_EQ(seen, 401);
}

TEST_F(LightSpectra, AnyTemperatureIsComputedAndOverwritesEverything) {
  for (double T : {3000.0, 30000.0, 5000.0}) {
    DoubleArray s = Filled(-5);
    EXPECT_TRUE(CreateDIlluminant(T, s)) << T;
    EXPECT_EQ(s(180), 1.0);
    for (double v : s) EXPECT_NE(v, -5.0);
  }
  for (double T : {500.0, 1000.0, 25000.0}) {
    DoubleArray s = Filled(-5);
    EXPECT_TRUE(CreatePlanckianIlluminant(T, s)) << T;
    EXPECT_EQ(s(180), 1.0);
    for (double v : s) EXPECT_TRUE(v > 0 && std::isfinite(v)) << T;
  }
  // A longer array keeps what lies beyond the grid.
  DoubleArray longer(450, -5);
  CreatePlanckianIlluminant(3000, longer);
  EXPECT_EQ(longer(401), -5.0);
}

TEST_F(LightSpectra, NotANumberWritesNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  DoubleArray s = Filled(3);
  EXPECT_FALSE(CreateDIlluminant(nan, s));
  EXPECT_FALSE(CreatePlanckianIlluminant(nan, s));
  for (double v : s) EXPECT_EQ(v, 3.0);
}

TEST_F(LightSpectra, ShortArraysAndUnsetComponents) {
  DoubleArray shortArray(100, -1);
  EXPECT_THROW(CreateDIlluminant(6500, shortArray), OutOfBoundsException);
  EXPECT_NE(shortArray(99), -1.0);  // written up to the failing index
  DoubleArray empty;
  EXPECT_THROW(CreatePlanckianIlluminant(6500, empty), OutOfBoundsException);

  DoubleArray saved;
  std::swap(saved, gs1);
  DoubleArray s(401);
  EXPECT_THROW(CreateDIlluminant(6500, s), NilObjectException);
  std::swap(saved, gs1);
  EXPECT_TRUE(CreateDIlluminant(6500, s));
}
