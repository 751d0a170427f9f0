// CIECAM02 (CIE 159) with complete adaptation, and CMCCAT2000.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "colour/ciecam02.h"

using namespace ColorModule;

// Worked example: sRGB red (41.24, 21.26, 1.93) against D65, La 64, average surround.
TEST(CIECAM02, WorkedExample) {
  for (double F : {1.0, 0.8, 0.0}) {
    double J, C, h, ac, bc;
    XYZtoCIECAM02(41.24, 21.26, 1.93, 95.047, 100, 108.883, 64, 0.69, 1.0, F, J, C, h, ac, bc);
    EXPECT_NEAR(J, 47.312, 5e-4);
    EXPECT_NEAR(C, 112.711, 5e-4);
    EXPECT_NEAR(h, 32.291, 5e-4);
    EXPECT_NEAR(ac, 95.280, 5e-4);
    EXPECT_NEAR(bc, 60.212, 5e-4);
  }
}

// What the model takes from the white and the adapting luminance is kept for
// the colours that follow: the worked example's colour under several whites
// and luminances in turn (each of Xw, Yw, Zw and La alone differing from the
// conditions before it somewhere), twice over, gives every time what a thread
// that never computed anything before gives for the same conditions.
TEST(CIECAM02, EachWhiteAndLuminanceGiveTheirOwnValuesWhateverCameBefore) {
  struct Seen {
    double J, C, h, ac, bc;
    bool operator==(const Seen&) const = default;
  };
  const struct {
    double Xw, Yw, Zw, La;
  } conditions[] = {{95.047, 100, 108.883, 64},   {95.047, 100, 108.883, 200}, {109.85, 100, 35.585, 200},
                    {109.85, 100, 35.585, 64},    {95.047, 100.5, 108.883, 64}, {95.047, 100, 108.883, 64},
                    {109.85, 100, 108.883, 64},   {109.85, 100, 35.585, 64}};
  const auto compute = [](const auto& c) {
    Seen s{};
    XYZtoCIECAM02(41.24, 21.26, 1.93, c.Xw, c.Yw, c.Zw, c.La, 0.69, 1.0, 1.0, s.J, s.C, s.h, s.ac, s.bc);
    return s;
  };
  for (int round = 0; round < 2; ++round)
    for (const auto& c : conditions) {
      const Seen here = compute(c);
      Seen fresh{};
      std::thread([&] { fresh = compute(c); }).join();
      EXPECT_EQ(here, fresh) << c.Xw << " " << c.Yw << " " << c.Zw << " La " << c.La;
    }
}

TEST(CIECAM02, WhiteAndBlack) {
  double J, C, h, ac, bc;
  XYZtoCIECAM02(95.047, 100, 108.883, 95.047, 100, 108.883, 64, 0.69, 1.0, 1.0, J, C, h, ac, bc);
  EXPECT_EQ(J, 100.0);
  EXPECT_LT(C, 0.01);
  EXPECT_GT(C, 0.0);  // the published HPE matrix's first row sums to 1.00001
  XYZtoCIECAM02(0, 0, 0, 95.047, 100, 108.883, 64, 0.69, 1.0, 1.0, J, C, h, ac, bc);
  EXPECT_NEAR(J, 0, 1e-20);
  EXPECT_NEAR(C, 0, 1e-20);
}

TEST(CIECAM02, HueStaysBelow360AndNegativeResponsesStayReal) {
  // A sweep of saturated colours around the hue circle, some far outside the
  // gamut of real surfaces so that a cone response goes negative.
  for (int k = 0; k < 360; ++k) {
    const double r = k * 3.14159265358979 / 180;
    const double X = 30 + 40 * std::cos(r), Y = 30, Z = 30 + 40 * std::sin(r);
    double J, C, h, ac, bc;
    XYZtoCIECAM02(X, Y, Z, 95.047, 100, 108.883, 64, 0.69, 1.0, 1.0, J, C, h, ac, bc);
    EXPECT_GE(h, 0.0);
    EXPECT_LT(h, 360.0);
    EXPECT_FALSE(std::isnan(J) || std::isnan(C) || std::isnan(ac) || std::isnan(bc)) << k;
  }
}

TEST(CMCCAT2000, WhitesAndColour) {
  double X, Y, Z;
  CATCMC2000(95.047, 100, 108.883, 95.047, 100, 108.883, 96.422, 100, 82.521, 1, 1000, 1000, X, Y, Z);
  EXPECT_NEAR(X, 96.422, 1e-5);
  EXPECT_NEAR(Y, 100, 1e-5);
  EXPECT_NEAR(Z, 82.521, 1e-5);
  CATCMC2000(41.24, 21.26, 1.93, 95.047, 100, 108.883, 96.422, 100, 82.521, 1, 1000, 1000, X, Y, Z);
  EXPECT_NEAR(X, 43.3169, 5e-5);
  EXPECT_NEAR(Y, 21.9665, 5e-5);
  EXPECT_NEAR(Z, 1.3230, 5e-5);
}

TEST(CMCCAT2000, DegreeOfAdaptation) {
  // F 0 gives D 0: the colour comes back up to the six-decimal inverse matrix.
  double X, Y, Z;
  CATCMC2000(41.24, 21.26, 1.93, 95.047, 100, 108.883, 96.422, 100, 82.521, 0, 1000, 1000, X, Y, Z);
  EXPECT_NEAR(X, 41.24, 1e-4);
  EXPECT_NEAR(Y, 21.26, 1e-4);
  EXPECT_NEAR(Z, 1.93, 1e-4);
  // LA1 = LA2 = 100 gives D = 0.08 * 2 + 0.76 = 0.92: the white lands 92 % of
  // the way (channel by channel) to the destination.
  double Xd, Yd, Zd;
  CATCMC2000(95.047, 100, 108.883, 95.047, 100, 108.883, 96.422, 100, 82.521, 1, 100, 100, Xd, Yd, Zd);
  EXPECT_NEAR(Zd, 108.883 + 0.92 * (82.521 - 108.883), 2e-3);
}
