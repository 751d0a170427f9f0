// CIE 13.3 colour rendering index. Expected values: the general colour
// rendering index Ra of the CIE fluorescent illuminants F1-F12 as CIE 15:2004
// lists them (Table T.8.1, with their correlated colour temperatures), and the
// documented rule (range, reference switch, rounding).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "colour/dominant_cct.h"
#include "light_fixture.h"
#include "platform/errors.h"

using namespace ColorModule;

namespace {

class Rendering : public light_test::Tables {
 protected:
  struct Result {
    double refCCT = -1, DC = -1, Ri = -1, dEab = -1;
  };
  static bool Score(std::int64_t method, double cct, const DoubleArray& source, const DoubleArray& sample, Result& r) {
    double u, v;
    light_test::UvPrime(source, u, v);
    return CRI(method, cct, u, v, source, sample, r.refCCT, r.DC, r.Ri, r.dEab);
  }
};

}  // namespace

// CIE 15:2004 Table T.8.1: correlated colour temperature and Ra of FL1..FL12.
TEST_F(Rendering, GeneralIndexOfTheCieFluorescentIlluminants) {
  const struct {
    int row;
    double cct, Ra;
  } lamps[] = {{7, 6430, 76},  {8, 4230, 64},  {9, 3450, 57},  {10, 2940, 51}, {11, 6350, 72}, {12, 4150, 59},
               {13, 6500, 90}, {14, 5000, 95}, {15, 4150, 90}, {16, 5000, 81}, {17, 4000, 83}, {18, 3000, 83}};
  for (const auto& lamp : lamps) {
    const DoubleArray source = light_test::IlluminantRow(lamp.row);
    double x, y, cct = 0;
    light_test::Chromaticity(source, x, y);
    ASSERT_TRUE(xytoCCT(x, y, cct));
    EXPECT_NEAR(cct, lamp.cct, 10) << "F" << lamp.row - 6;
    double sum = 0;
    for (int s = 0; s < 8; ++s) {
      Result r;
      ASSERT_TRUE(Score(0, cct, source, light_test::Row(gcrisample, s), r));
      EXPECT_EQ(r.Ri, std::floor(r.Ri));
      EXPECT_EQ(r.refCCT, cct);
      sum += r.Ri;
    }
    EXPECT_NEAR(sum / 8, lamp.Ra, 0.5) << "F" << lamp.row - 6;
  }
}

TEST_F(Rendering, TemperatureRange) {
  const DoubleArray sample = light_test::Row(gcrisample, 0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double T : {999.0, 25001.0, -5.0, nan}) {
    for (std::int64_t method : {0, 1}) {
      DoubleArray source(401);
      CreatePlanckianIlluminant(3000, source);
      Result r;
      EXPECT_FALSE(Score(method, T, source, sample, r)) << T;
      EXPECT_EQ(r.refCCT, -1.0);
      EXPECT_EQ(r.DC, -1.0);
      EXPECT_EQ(r.Ri, -1.0);
      EXPECT_EQ(r.dEab, -1.0);
    }
  }
}

// A source that is its own reference renders every sample perfectly, at the
// ends of the range and on both sides of the Planckian/daylight switch.
TEST_F(Rendering, SourceEqualToItsReference) {
  for (double T : {1000.0, 2700.0, 4999.0, 5000.0, 6504.0, 25000.0}) {
    DoubleArray source(401);
    if (T < 5000)
      CreatePlanckianIlluminant(T, source);
    else
      CreateDIlluminant(T, source);
    for (int s = 0; s < 14; ++s) {
      Result r;
      ASSERT_TRUE(Score(0, T, source, light_test::Row(gcrisample, s), r));
      EXPECT_EQ(r.refCCT, T);
      EXPECT_NEAR(r.DC, 0.0, 1e-12) << T;
      EXPECT_EQ(r.Ri, 100.0) << T << " sample " << s + 1;
      EXPECT_NEAR(r.dEab, 0.0, 1e-9) << T << " sample " << s + 1;
    }
  }
}

// Just below 5000 K the reference is Planckian, from 5000 K it is daylight:
// a daylight source at 4999 K is not its own reference.
TEST_F(Rendering, ReferenceSwitchAt5000K) {
  DoubleArray daylight(401), planck(401);
  CreateDIlluminant(4999, daylight);
  CreatePlanckianIlluminant(4999, planck);
  const DoubleArray sample = light_test::Row(gcrisample, 8);
  Result d, p;
  ASSERT_TRUE(Score(0, 4999, daylight, sample, d));
  ASSERT_TRUE(Score(0, 4999, planck, sample, p));
  EXPECT_GT(std::fabs(d.DC), 1e-3);
  EXPECT_EQ(p.Ri, 100.0);
  CreateDIlluminant(5000, daylight);
  ASSERT_TRUE(Score(0, 5000, daylight, sample, d));
  EXPECT_NEAR(d.DC, 0.0, 1e-12);
}

TEST_F(Rendering, Iso3664MethodUsesD50) {
  const DoubleArray d50 = light_test::IlluminantRow(2);
  for (double T : {1000.0, 2856.0, 6504.0, 25000.0}) {
    for (int s = 0; s < 14; ++s) {
      Result r;
      ASSERT_TRUE(Score(1, T, d50, light_test::Row(gcrisample, s), r));
      EXPECT_EQ(r.refCCT, 5000.0);
      EXPECT_NEAR(r.DC, 0.0, 1e-12);
      EXPECT_EQ(r.Ri, 100.0);
      EXPECT_NEAR(r.dEab, 0.0, 1e-9);
    }
  }
}

// DC is signed by v: a source below its reference is negative, of the plain distance.
TEST_F(Rendering, SignedDistance) {
  DoubleArray source(401);
  CreatePlanckianIlluminant(3000, source);
  double u, v;
  light_test::UvPrime(source, u, v);
  const DoubleArray sample = light_test::Row(gcrisample, 0);
  double refCCT, DC, Ri, dE;
  ASSERT_TRUE(CRI(0, 3000, u, v - 0.003, source, sample, refCCT, DC, Ri, dE));
  EXPECT_NEAR(DC, -0.002, 1e-12);  // v = v' / 1.5
  ASSERT_TRUE(CRI(0, 3000, u + 0.004, v + 0.0045, source, sample, refCCT, DC, Ri, dE));
  EXPECT_NEAR(DC, 0.005, 1e-12);
}

// A neutral sample keeps its colour under a source off the Planckian locus:
// the transform carries the source white onto the reference white, so Ri is
// 100 and the CIELAB difference is 0 (both colours are in the reference white).
TEST_F(Rendering, NeutralSampleUnderAnOffLocusSource) {
  const DoubleArray grey(401, 0.4);
  for (double T : {2700.0, 4000.0, 6500.0}) {
    for (double tint : {0.4, -0.3}) {  // greenish (above the locus) and purplish (below)
      DoubleArray source(401);
      CreatePlanckianIlluminant(T, source);
      for (int i = 0; i <= 400; ++i) source(i) *= 1 + tint * std::exp(-0.5 * std::pow((i - 160) / 25.0, 2));
      double x, y, cct;
      light_test::Chromaticity(source, x, y);
      ASSERT_TRUE(xytoCCT(x, y, cct));
      Result r;
      ASSERT_TRUE(Score(0, cct, source, grey, r));
      EXPECT_GT(std::fabs(r.DC), 2e-3) << T << " " << tint;
      EXPECT_EQ(r.DC > 0, tint > 0);
      EXPECT_EQ(r.Ri, 100.0) << T << " " << tint;
      EXPECT_NEAR(r.dEab, 0.0, 1e-6) << T << " " << tint;
    }
  }
}

// Strongly distorting sources give negative whole Ri, and a scaled source scores the same.
TEST_F(Rendering, NegativeIndexAndScale) {
  DoubleArray narrow(401, 0.0);
  for (int i = 0; i <= 400; ++i) narrow(i) = std::exp(-0.5 * std::pow((i - 200) / 4.0, 2)) + 1e-3;
  double x, y, cct;
  light_test::Chromaticity(narrow, x, y);
  ASSERT_TRUE(xytoCCT(x, y, cct));
  Result a, b;
  ASSERT_TRUE(Score(0, cct, narrow, light_test::Row(gcrisample, 8), a));
  EXPECT_LT(a.Ri, 0.0);
  EXPECT_EQ(a.Ri, std::floor(a.Ri));
  DoubleArray scaled = narrow;
  for (double& v : scaled.WritableVec()) v *= 37.5;
  ASSERT_TRUE(Score(0, cct, scaled, light_test::Row(gcrisample, 8), b));
  EXPECT_EQ(a.Ri, b.Ri);
  EXPECT_NEAR(a.dEab, b.dEab, 1e-9);
}

TEST_F(Rendering, ShortSpectra) {
  const DoubleArray shortArray(400, 1.0), source = light_test::IlluminantRow(8);
  Result r;
  EXPECT_THROW(Score(0, 4230, source, shortArray, r), OutOfBoundsException);
  double refCCT = -1, DC = -1, Ri = -1, dE = -1;
  EXPECT_THROW(CRI(0, 4230, 0.2, 0.5, shortArray, source, refCCT, DC, Ri, dE), OutOfBoundsException);
  EXPECT_EQ(refCCT, 4230.0);  // written before the source is read
  EXPECT_EQ(Ri, -1.0);
}
