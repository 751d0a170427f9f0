// Dominant wavelength, purity and Robertson's correlated colour temperature.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "cie_data_support.h"
#include "colour/conversions.h"
#include "colour/dominant_cct.h"
#include "colour/integration.h"
#include "colour/observer.h"
#include "upper_halves.h"

using namespace ColorModule;

namespace {

class Locus : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { SetColorDefaults1(); }
};

// The search's rule with every segment of the 1931 locus tried in order: the
// last segment that the ray from the white through (x, y) meets ahead of the
// colour (t >= 0, 0 <= s <= 1) gives the dominant wavelength; with none, the
// last it meets behind gives the complementary one, and the purity is taken
// against the purple line. Colours at the white are 0 and 0.
void EverySegmentTried(double x, double y, double Xn, double Yn, double Zn, double& domnm, double& purity) {
  const double sum = Xn + Yn + Zn;
  const double xw = Xn / sum, yw = Yn / sum;
  if (std::fabs(x - xw) <= kWhiteTolerance && std::fabs(y - yw) <= kWhiteTolerance) {
    domnm = purity = 0.0;
    return;
  }
  const double* X = gslx31.data();
  const double* Y = gsly31.data();
  double lambdad = 0.0, xD = 0.0, yD = 0.0, t = 0.0, s = 0.0;
  bool found = false;
  for (int c = 0; c < 400; ++c) {
    if (Intercept(xw, yw, x, y, X[c], Y[c], X[c + 1], Y[c + 1], t, s) && t >= 0 && s >= 0 && s <= 1) {
      found = true;
      lambdad = 380.0 + c + s;
      xD = X[c] + s * (X[c + 1] - X[c]);
      yD = Y[c] + s * (Y[c + 1] - Y[c]);
    }
  }
  for (int c = 0; c < 400 && !found; ++c) {
    if (Intercept(xw, yw, x, y, X[c], Y[c], X[c + 1], Y[c + 1], t, s) && t < 0 && s >= 0 && s <= 1) {
      lambdad = -(380.0 + c + s);
      double tp = 0.0, sp = s;
      Intercept(xw, yw, x, y, X[0], Y[0], X[400], Y[400], tp, sp);
      xD = X[0] + sp * (X[400] - X[0]);
      yD = Y[0] + sp * (Y[400] - Y[0]);
    }
  }
  domnm = lambdad;
  purity = std::sqrt(((x - xw) * (x - xw) + (y - yw) * (y - yw)) / ((xD - xw) * (xD - xw) + (yD - yw) * (yD - yw)));
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

TEST(Intercept, CrossingAndParallel) {
  double t = 9, s = 9;
  EXPECT_TRUE(Intercept(0, 0, 1, 1, 0, 1, 1, 0, t, s));
  EXPECT_DOUBLE_EQ(t, 0.5);
  EXPECT_DOUBLE_EQ(s, 0.5);
  s = 42;
  EXPECT_FALSE(Intercept(0, 0, 1, 1, 0, 1, 1, 2, t, s));
  EXPECT_EQ(t, 0.0);
  EXPECT_EQ(s, 42.0);
  EXPECT_FALSE(Intercept(0, 0, 1, 1, 0.5, 0.5, 0.5, 0.5, t, s));  // a line given by one point
}

// Documented cases against the white 95.047, 100, 108.883 and the 1931 locus.
TEST_F(Locus, DominantWavelengthAndPurity) {
  struct Case {
    double x, y, nm, pe;
  };
  const Case cases[] = {{0.45, 0.40, 585.57, 0.583}, {0.30, 0.15, -554.84, 0.667}, {0, 0, 477.41, 1.479}};
  for (const Case& c : cases) {
    double nm = 1, pe = 1;
    xytoDomNmPurity(c.x, c.y, 95.047, 100, 108.883, nm, pe);
    EXPECT_NEAR(nm, c.nm, 0.005) << c.x << "," << c.y;
    EXPECT_NEAR(pe, c.pe, 0.0005) << c.x << "," << c.y;
  }
  const double sum = 95.047 + 100 + 108.883;
  double nm = 1, pe = 1;
  xytoDomNmPurity(95.047 / sum, 100 / sum, 95.047, 100, 108.883, nm, pe);
  EXPECT_EQ(nm, 0.0);
  EXPECT_EQ(pe, 0.0);
  xytoDomNmPurity(0.4, 0.4, 0, 0, 0, nm, pe);
  EXPECT_EQ(nm, 0.0);
  EXPECT_TRUE(std::isnan(pe));
}

// A colour on the line from the white through a tabulated locus point gets that point's wavelength.
TEST_F(Locus, LocusPointGivesItsWavelength) {
  const double Xn = 95.047, Yn = 100, Zn = 108.883, sum = Xn + Yn + Zn;
  const double xw = Xn / sum, yw = Yn / sum;
  for (int nm : {450, 500, 530, 560, 600}) {
    const int i = nm - 380;
    const double x = xw + 0.5 * (gslx31(i) - xw), y = yw + 0.5 * (gsly31(i) - yw);
    double d, pe;
    xytoDomNmPurity(x, y, Xn, Yn, Zn, d, pe);
    EXPECT_NEAR(d, nm, 1e-6);
    EXPECT_NEAR(pe, 0.5, 1e-9);
  }
}

// A chromaticity within 1e-6 of the white's in x and in y is the white (0
// and 0); one a little farther away, toward a locus point, still gets that
// point's wavelength and its share of the way as purity.
TEST_F(Locus, AtTheWhiteWithinRoundingAndJustBeyond) {
  const double Xn = 95.047, Yn = 100, Zn = 108.883, sum = Xn + Yn + Zn;
  const double xw = Xn / sum, yw = Yn / sum;
  const double atWhite[][2] = {{1e-16, -1e-16}, {-3e-13, 0}, {0, 1e-12}, {3.8e-10, -2e-10}, {1e-6, -1e-6},
                               {-1e-6, 0}, {0.9e-6, 1e-6}};
  for (const auto& d : atWhite) {
    double nm = 1, pe = 1;
    xytoDomNmPurity(xw + d[0], yw + d[1], Xn, Yn, Zn, nm, pe);
    EXPECT_EQ(nm, 0.0) << d[0] << "," << d[1];
    EXPECT_EQ(pe, 0.0) << d[0] << "," << d[1];
  }
  for (int nm : {450, 530, 600}) {
    const int i = nm - 380;
    for (const double away : {2e-6, 1e-4}) {
      // The larger of the offsets in x and in y is `away`.
      const double k = away / std::max(std::fabs(gslx31(i) - xw), std::fabs(gsly31(i) - yw));
      double d = 0, pe = 0;
      xytoDomNmPurity(xw + k * (gslx31(i) - xw), yw + k * (gsly31(i) - yw), Xn, Yn, Zn, d, pe);
      EXPECT_NEAR(d, nm, 1e-3) << away;
      EXPECT_NEAR(pe, k, 1e-6 * k) << away;
    }
  }
}

// The search tries only the segments the ray may meet: what it finds is, bit
// for bit, what trying every segment finds, for colours all over the diagram
// and beyond it, on the rays through the tabulated points and between them,
// and next to the white. Past 699 nm the 1931 table repeats one point; under
// the equal-energy white, a ray a few units in the last place off the one
// through it has f of one sign at both ends of the segment into that point,
// yet Intercept's rounding puts s just below 1 there: only the margin that
// keeps a segment with an end that close to the ray among those tried finds
// what trying every segment finds.
TEST_F(Locus, TheSearchFindsWhatTryingEverySegmentFinds) {
  struct Colour {
    double x, y, Xn, Yn, Zn;
  };
  std::vector<Colour> colours;
  const double Xn = 95.047, Yn = 100, Zn = 108.883, sum = Xn + Yn + Zn;
  const double xw = Xn / sum, yw = Yn / sum;
  for (int i = -10; i <= 90; ++i)
    for (int j = -10; j <= 90; ++j)
      colours.push_back({0.01 * i + 0.0013 * (j % 7), 0.01 * j + 0.0007 * (i % 5), Xn, Yn, Zn});
  for (int c = 0; c <= 400; c += 3)
    for (double k : {1e-9, 1e-5, 1e-4, 0.3, 0.999, 1.0, 1.5})
      colours.push_back({xw + k * (gslx31(c) - xw), yw + k * (gsly31(c) - yw), Xn, Yn, Zn});
  for (int a = 0; a < 720; ++a)
    for (double r : {2e-12, 1e-10, 1e-7, 1.2e-6, 2e-6, 1e-5})
      colours.push_back({xw + r * std::cos(a * 0.00872664626), yw + r * std::sin(a * 0.00872664626), Xn, Yn, Zn});
  const double third = 1.0 / 3.0;  // the equal-energy white's x and y
  for (int ux = -3; ux <= 3; ++ux)
    for (int uy = -3; uy <= 3; ++uy) {
      double x = third + 3.0 * (gslx31(400) - third), y = third + 3.0 * (gsly31(400) - third);
      for (int u = 0; u < std::abs(ux); ++u) x = std::nextafter(x, ux > 0 ? 2.0 : -2.0);
      for (int u = 0; u < std::abs(uy); ++u) y = std::nextafter(y, uy > 0 ? 2.0 : -2.0);
      colours.push_back({x, y, 100, 100, 100});
    }
  int compared = 0;
  for (const Colour& c : colours) {
    double nm = 7, pe = 7, nmAll = 8, peAll = 8;
    xytoDomNmPurity(c.x, c.y, c.Xn, c.Yn, c.Zn, nm, pe);
    EverySegmentTried(c.x, c.y, c.Xn, c.Yn, c.Zn, nmAll, peAll);
    EXPECT_TRUE(SameBits(nm, nmAll) && SameBits(pe, peAll))
        << c.x << "," << c.y << " under " << c.Zn << ": " << nm << " " << pe << " against " << nmAll << " " << peAll;
    ++compared;
  }
  EXPECT_GT(compared, 12000);
}

#if defined(__x86_64__) && defined(__GNUC__)
// Which segments the ray may meet is worked out in a copy built for wider
// vectors where the processor has them; the search returns with the upper
// halves of the vector registers clear (upper_halves.h).
TEST_F(Locus, TheSearchLeavesTheUpperHalvesOfTheVectorRegistersClear) {
  const bool seen = ColourTest::UpperHalvesSeen();
  for (const auto& xy : {std::pair{0.45, 0.40}, std::pair{0.30, 0.15}}) {
    // Plain names, not a structured binding: clang 14 takes none into a lambda.
    const double x = xy.first, y = xy.second;
    double nm = 0, pe = 0;
    const auto after = ColourTest::UpperHalvesAfter(seen, [&] { xytoDomNmPurity(x, y, 95.047, 100, 108.883, nm, pe); });
    EXPECT_FALSE(after == ColourTest::UpperHalves::InUse) << x << "," << y;
  }
}
#endif

TEST_F(Locus, ObserverSettingChoosesLocus) {
  double d31, p31, d64, p64, d = 5, p = 5;
  xytoDomNmPurity(0.45, 0.40, 95.047, 100, 108.883, d31, p31);
  CIEObserver = 1;
  xytoDomNmPurity(0.45, 0.40, 95.047, 100, 108.883, d64, p64);
  CIEObserver = 7;
  xytoDomNmPurity(0.45, 0.40, 95.047, 100, 108.883, d, p);
  CIEObserver = 0;
  EXPECT_NE(d31, d64);
  EXPECT_EQ(d, 0.0);
  EXPECT_EQ(p, 5.0);  // purity not written without a search
}

TEST_F(Locus, RobertsonDocumentedCases) {
  struct Case {
    double x, y, cct;
  };
  const Case found[] = {{0.31271, 0.32902, 6503}, {0.44757, 0.40745, 2856}, {0.25, 0.25, 28848}, {0.30, 0.60, 6064}};
  for (const Case& c : found) {
    double T = -5;
    EXPECT_TRUE(xytoCCT(c.x, c.y, T)) << c.x;
    EXPECT_EQ(T, c.cct) << c.x << "," << c.y;
  }
  for (const Case& c : {Case{0.60, 0.38, 0}, Case{0.20, 0.20, 0}, Case{0, 0, 0}}) {
    double T = -5;
    EXPECT_FALSE(xytoCCT(c.x, c.y, T)) << c.x;
    EXPECT_EQ(T, -5.0);
  }
}

// CIE illuminant A is a Planckian radiator of 2856 K (ISO/CIE 11664-2).
TEST_F(Locus, RobertsonOnIlluminantA) {
  const std::string f = cie_data::DataFile("illuminant_A_1nm.csv");
  const DoubleArray A = cie_data::Spectrum(f, 1);
  ASSERT_EQ(A.Count(), 401) << "reference table not read: " << f;
  double X, Y, Z, x, y, T = 0;
  SpectrumToXYZIllumRel(A, A, 0, X, Y, Z);
  XYZtoxy(X, Y, Z, x, y);
  ASSERT_TRUE(xytoCCT(x, y, T));
  EXPECT_NEAR(T, 2856, 1);
}

// A chromaticity exactly on an isotemperature line (distance 0) gets that
// line's temperature; row 0 is infinite temperature and gives none.
TEST_F(Locus, ExactlyOnIsotemperatureLine) {
  int tried = 0;
  for (int r = 0; r <= 30; ++r) {
    const double ur = gisotemp(r, 1), vr = gisotemp(r, 2);
    // The chromaticity of the table's Planckian point, nudged by a few ulps
    // until the distance the method forms is exactly 0.
    const double D = 2 * ur - 8 * vr + 4;
    const double x0 = 3 * ur / D, y0 = 2 * vr / D;
    bool done = false;
    double x = x0;
    for (int i = 0; i < 64 && !done; ++i, x = std::nextafter(x, 1.0)) {
      double y = y0;
      for (int j = 0; j < 64 && !done; ++j, y = std::nextafter(y, 1.0)) {
        const double u = 2 * x / (6 * y - x + 1.5), v = 3 * y / (6 * y - x + 1.5);
        const double t = gisotemp(r, 3);
        if (((v - vr) - t * (u - ur)) / std::sqrt(1 + t * t) != 0.0) continue;
        double T = -1;
        if (r == 0) {
          EXPECT_FALSE(xytoCCT(x, y, T));
          EXPECT_EQ(T, -1.0);
        } else {
          // The previous line's distance is positive here, so a sign change
          // alone would never be seen on this row.
          const double tp = gisotemp(r - 1, 3);
          EXPECT_GT(((v - gisotemp(r - 1, 2)) - tp * (u - gisotemp(r - 1, 1))) / std::sqrt(1 + tp * tp), 0.0);
          EXPECT_TRUE(xytoCCT(x, y, T)) << "row " << r;
          EXPECT_EQ(T, std::round(1e6 / gisotemp(r, 0))) << "row " << r;
        }
        done = true;
        ++tried;
      }
    }
  }
  EXPECT_GE(tried, 5);
}
