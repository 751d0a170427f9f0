// Colour-difference formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "colour/conversions.h"
#include "colour/difference.h"

using namespace ColorModule;

namespace {

// G. Sharma, W. Wu, E. N. Dalal, "The CIEDE2000 color-difference formula:
// implementation notes, supplementary test data, and mathematical observations",
// Color Res. Appl. 30 (2005) 21-30, Table 1: L1 a1 b1, L2 a2 b2, delta E00.
struct SharmaPair {
  double L1, a1, b1, L2, a2, b2, dE;
};
const SharmaPair kSharma[34] = {
    {50.0000, 2.6772, -79.7751, 50.0000, 0.0000, -82.7485, 2.0425},
    {50.0000, 3.1571, -77.2803, 50.0000, 0.0000, -82.7485, 2.8615},
    {50.0000, 2.8361, -74.0200, 50.0000, 0.0000, -82.7485, 3.4412},
    {50.0000, -1.3802, -84.2814, 50.0000, 0.0000, -82.7485, 1.0000},
    {50.0000, -1.1848, -84.8006, 50.0000, 0.0000, -82.7485, 1.0000},
    {50.0000, -0.9009, -85.5211, 50.0000, 0.0000, -82.7485, 1.0000},
    {50.0000, 0.0000, 0.0000, 50.0000, -1.0000, 2.0000, 2.3669},
    {50.0000, -1.0000, 2.0000, 50.0000, 0.0000, 0.0000, 2.3669},
    {50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0009, 7.1792},
    {50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0010, 7.1792},
    {50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0011, 7.2195},
    {50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0012, 7.2195},
    {50.0000, -0.0010, 2.4900, 50.0000, 0.0009, -2.4900, 4.8045},
    {50.0000, -0.0010, 2.4900, 50.0000, 0.0010, -2.4900, 4.8045},
    {50.0000, -0.0010, 2.4900, 50.0000, 0.0011, -2.4900, 4.7461},
    {50.0000, 2.5000, 0.0000, 50.0000, 0.0000, -2.5000, 4.3065},
    {50.0000, 2.5000, 0.0000, 73.0000, 25.0000, -18.0000, 27.1492},
    {50.0000, 2.5000, 0.0000, 61.0000, -5.0000, 29.0000, 22.8977},
    {50.0000, 2.5000, 0.0000, 56.0000, -27.0000, -3.0000, 31.9030},
    {50.0000, 2.5000, 0.0000, 58.0000, 24.0000, 15.0000, 19.4535},
    {50.0000, 2.5000, 0.0000, 50.0000, 3.1736, 0.5854, 1.0000},
    {50.0000, 2.5000, 0.0000, 50.0000, 3.2972, 0.0000, 1.0000},
    {50.0000, 2.5000, 0.0000, 50.0000, 1.8634, 0.5757, 1.0000},
    {50.0000, 2.5000, 0.0000, 50.0000, 3.2592, 0.3350, 1.0000},
    {60.2574, -34.0099, 36.2677, 60.4626, -34.1751, 39.4387, 1.2644},
    {63.0109, -31.0961, -5.8663, 62.8187, -29.7946, -4.0864, 1.2630},
    {61.2901, 3.7196, -5.3901, 61.4292, 2.2480, -4.9620, 1.8731},
    {35.0831, -44.1164, 3.7933, 35.0232, -40.0716, 1.5901, 1.8645},
    {22.7233, 20.0904, -46.6940, 23.0331, 14.9730, -42.5619, 2.0373},
    {36.4612, 47.8580, 18.3852, 36.2715, 50.5065, 21.2231, 1.4146},
    {90.8027, -2.0831, 1.4410, 91.1528, -1.6435, 0.0447, 1.4441},
    {90.9257, -0.5406, -0.9208, 88.6381, -0.8985, -0.7239, 1.5381},
    {6.7747, -0.2908, -2.4247, 5.8714, -0.0985, -2.2286, 0.6377},
    {2.0776, 0.0795, -1.1350, 0.9033, -0.0636, -0.5514, 0.9082},
};

}  // namespace

TEST(DeltaE2000, SharmaWuDalalPairs) {
  for (int k = 0; k < 34; ++k) {
    const SharmaPair& p = kSharma[k];
    EXPECT_NEAR(DeltaE2000(p.L1, p.a1, p.b1, p.L2, p.a2, p.b2, 1, 1, 1), p.dE, 5e-5) << "pair " << k + 1;
    EXPECT_NEAR(DeltaE2000(p.L2, p.a2, p.b2, p.L1, p.a1, p.b1, 1, 1, 1), p.dE, 5e-5) << "pair " << k + 1 << " swapped";
  }
}

TEST(DeltaE2000, NeutralColourUsesOtherHue) {
  // With one neutral colour the mean hue is the other's alone; the weights
  // then follow that hue, so the result equals the same pair reflected in L.
  const double d1 = DeltaE2000(50, 0, 0, 50, 10, 10, 1, 1, 1);
  const double d2 = DeltaE2000(50, 10, 10, 50, 0, 0, 1, 1, 1);
  EXPECT_EQ(d1, d2);
  EXPECT_GT(d1, 0.0);
}

TEST(Differences, EqualColoursGiveExactlyZero) {
  const double L = 47.3, a = -12.5, b = 33.1;
  double C, h;
  abtoCh(a, b, C, h);
  EXPECT_EQ(DeltaE1976(L, a, b, L, a, b), 0.0);
  EXPECT_EQ(DeltaE1994(L, a, b, C, h, L, a, b, C, h, 1, 1, 1), 0.0);
  EXPECT_EQ(DeltaECMC(L, a, b, C, h, L, a, b, C, h, 2, 1), 0.0);
  EXPECT_EQ(DeltaE2000(L, a, b, L, a, b, 1, 1, 1), 0.0);
  EXPECT_EQ(DeltaHab(a, b, a, b), 0.0);
  EXPECT_EQ(DeltaEc(a, b, a, b), 0.0);
}

TEST(Differences, HueDifferenceSign) {
  struct Case {
    double a1, b1, a2, b2, dH;
  };
  const Case cases[] = {{10, 0, 0, 10, 14.1421356}, {0, 10, 10, 0, -14.1421356}, {10, 0, -10, 0, -20},
                        {10, 0, 20, 0, 0},           {3, 4, 0, 0, 0}};
  for (const Case& c : cases) EXPECT_NEAR(DeltaHab(c.a1, c.b1, c.a2, c.b2), c.dH, 5e-8);
}

// The hue angle difference by its rule: h1 minus h2 the short way round, in
// (-180, 180], half a turn +180 whichever way it is taken.
TEST(Differences, HueAngleDifferenceShortWayRound) {
  struct Case {
    double h1, h2, dh;
  };
  const Case cases[] = {
      {10, 350, 20},        {350, 10, -20},       // across 0 degrees, both ways
      {1, 359, 2},          {359, 1, -2},         // 2 degrees apart across 0, not 358
      {139.3, 5.2, 134.1},  {5.2, 139.3, -134.1}, // less than half a turn: the plain difference
      {46.3, 260, 146.3},   {260, 46.3, -146.3},  // more than half a turn: the other way
      {180, 0, 180},        {0, 180, 180},        // half a turn: +180 both ways
      {270, 90, 180},       {90, 270, 180},
      {359.5, 179.5, 180},  {179.5, 359.5, 180},
      {180.5, 0, -179.5},   {0, 180.5, 179.5},    // just past half a turn
      {42, 42, 0},          {0, 0, 0},            // equal angles
      {0, 359.999, 0.001},  {359.999, 0, -0.001},
      {725, -10, 15},       {-90, 90, 180},       // angles outside 0 .. 360 alike
  };
  for (const Case& c : cases) {
    const double dh = DeltaHueAngle(c.h1, c.h2);
    EXPECT_NEAR(dh, c.dh, 1e-9) << c.h1 << " - " << c.h2;
    EXPECT_GT(dh, -180.0) << c.h1 << " - " << c.h2;
    EXPECT_LE(dh, 180.0) << c.h1 << " - " << c.h2;
  }
  // An undefined hue has no difference.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(std::isnan(DeltaHueAngle(nan, 10)));
  EXPECT_TRUE(std::isnan(DeltaHueAngle(10, nan)));
}

// Worked pair (50, 20, 10) against (50, 10, 20), all factors 1.
TEST(Differences, WorkedPairAllFormulas) {
  const double C = 22.3606798, h1 = 26.5650512, h2 = 63.4349488;
  EXPECT_NEAR(DeltaE1976(50, 20, 10, 50, 10, 20), 14.1421356, 5e-8);
  EXPECT_NEAR(DeltaHab(20, 10, 10, 20), 14.1421356, 5e-8);
  EXPECT_NEAR(DeltaE1994(50, 20, 10, C, h1, 50, 10, 20, C, h2, 1, 1, 1), 10.5901061, 5e-7);
  EXPECT_NEAR(DeltaECMC(50, 20, 10, C, h1, 50, 10, 20, C, h2, 1, 1), 14.7078661, 5e-7);
  EXPECT_NEAR(DeltaE2000(50, 20, 10, 50, 10, 20, 1, 1, 1), 12.3372075, 5e-8);
  EXPECT_NEAR(DeltaE1976(50, 0, 0, 53, 4, 0), 5.0, 1e-15);
  EXPECT_NEAR(DeltaEc(1, 2, 4, 6), 5.0, 1e-15);
}

TEST(Differences, DeltaE1994GeometricMeanChroma) {
  // The neutral has C 0, so SC = SH = 1 whatever the other chroma; h is not read.
  EXPECT_NEAR(DeltaE1994(50, 0, 0, 0, 0, 50, 3, 4, 5, 0, 1, 1, 1), 5.0, 1e-12);
  EXPECT_NEAR(DeltaE1994(50, 0, 0, 0, 123, 50, 3, 4, 5, 321, 1, 1, 1), 5.0, 1e-12);
}

TEST(Differences, CMCWeights) {
  double C, h;
  abtoCh(20, 10, C, h);
  EXPECT_NEAR(DeltaECMC(60, 20, 10, C, h, 55, 20, 10, C, h, 1, 1), 4.1875127, 5e-8);
  EXPECT_NEAR(DeltaECMC(60, 20, 10, C, h, 55, 20, 10, C, h, 2, 1), 2.0937564, 5e-8);
  // SL: 0.511 below L1 = 16, 0.040975 L1 / (1 + 0.01765 L1) from 16 on; a pure
  // lightness difference of 1 shows it as 1 / SL.
  EXPECT_NEAR(DeltaECMC(15.999, 0, 0, 0, 0, 14.999, 0, 0, 0, 0, 1, 1), 1 / 0.511, 1e-12);
  EXPECT_NEAR(DeltaECMC(16, 0, 0, 0, 0, 15, 0, 0, 0, 0, 1, 1), 1 / 0.5112289, 1e-6);
  // Hue function branches: 164 and 345 belong to the 0.56 branch. A pure hue
  // difference of length d at chroma C shows SH through d / SH.
  auto SH = [](double h1) {
    const double C1 = 30, rad = h1 / 57.29577951308232, rad2 = (h1 + 1) / 57.29577951308232;
    const double a1 = C1 * std::cos(rad), b1 = C1 * std::sin(rad), a2 = C1 * std::cos(rad2), b2 = C1 * std::sin(rad2);
    const double dH = DeltaHab(a1, b1, a2, b2);
    return std::fabs(dH) / DeltaECMC(50, a1, b1, C1, h1, 50, a2, b2, C1, h1 + 1, 1, 1);
  };
  auto expectedSH = [](double h1, bool inner) {
    const double C1 = 30, C14 = C1 * C1 * C1 * C1;
    const double SC = 0.0638 * C1 / (1 + 0.0131 * C1) + 0.638, F = std::sqrt(C14 / (C14 + 1900));
    const double T = inner ? 0.56 + std::fabs(0.2 * std::cos((h1 + 168) / 57.2957795))
                           : 0.36 + std::fabs(0.4 * std::cos((h1 + 35) / 57.2957795));
    return SC * (F * T + 1 - F);
  };
  for (double h1 : {164.0, 345.0}) EXPECT_NEAR(SH(h1), expectedSH(h1, true), 1e-9) << h1;
  for (double h1 : {163.9, 345.1}) EXPECT_NEAR(SH(h1), expectedSH(h1, false), 1e-9) << h1;
  // C1 = 0: F = 0 and SH = SC = 0.638.
  EXPECT_NEAR(DeltaECMC(50, 0, 0, 0, 0, 50, 0, 0, 0, 0, 1, 1), 0.0, 0.0);
}
