// NIST colour quality scale. Expected values: the documented worked values
// (scale conversion, CCT factor, chroma credit, a source that is its own
// reference) and the documented rule (range, outputs untouched on refusal).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "light_fixture.h"
#include "platform/errors.h"

using namespace ColorModule;
using namespace ColorModule::light_detail;

namespace {

class Quality : public light_test::Tables {
 protected:
  struct Out {
    DoubleArray Qi = DoubleArray(15, -1), dE = DoubleArray(15, -1);
    double Qa = -1, Qf = -1, Qp = -1, Qg = -1;
  };
  static bool Run(double T, const DoubleArray& St, Out& o) { return CQS(T, St, o.Qi, o.Qa, o.Qf, o.Qp, o.Qg, o.dE); }
  static DoubleArray Reference(double T) {
    DoubleArray s(401);
    if (T < 5000)
      CreatePlanckianIlluminant(T, s);
    else
      CreateDIlluminant(T, s);
    return s;
  }
};

}  // namespace

TEST(CqsSteps, ScaleConversion) {
  const struct {
    double x, q;
  } cases[] = {{100, 100.000454}, {90, 90.001234}, {50, 50.067153}, {0, 6.931472}, {-50, 0.067153}};
  for (const auto& c : cases) EXPECT_NEAR(CqsScale(c.x), c.q, 5e-7) << c.x;
  EXPECT_GE(CqsScale(-500), 0.0);
}

TEST(CqsSteps, CctFactor) {
  const struct {
    double T, M;
  } cases[] = {{1000, 0.581054}, {1500, 0.749867}, {2000, 0.874886}, {2700, 0.976341},
               {3000, 0.993546}, {3199.999, 0.996257}, {3200, 1},       {6500, 1}};
  for (const auto& c : cases) EXPECT_NEAR(CqsCctFactor(c.T), c.M, 5e-7) << c.T;
  EXPECT_EQ(CqsCctFactor(3200), 1.0);
}

TEST(CqsSteps, ChromaCredit) {
  EXPECT_NEAR(CqsCreditedDifference(15, 15), 11.180340, 5e-7);  // gain of 15, credit capped at 10
  EXPECT_NEAR(CqsCreditedDifference(5, 3), 4.0, 1e-12);         // gain of 3 fully credited
  EXPECT_EQ(CqsCreditedDifference(7, -4), 7.0);                 // a loss earns nothing
  // Rounding below zero in the radicand gives the exact-arithmetic 0, not NaN.
  const double dC = 0.3;
  EXPECT_EQ(CqsCreditedDifference(std::nextafter(dC, 0.0), dC), 0.0);
}

TEST(CqsSteps, GamutArea) {
  const double a[4] = {1, -1, -1, 1}, b[4] = {1, 1, -1, -1};
  EXPECT_NEAR(CqsGamutArea(a, b, 4), 4.0, 1e-12);
  // Points on one ray from the origin make degenerate triangles; rounding
  // leaves Heron's radicand at -2.7e-15 for the first one here, whose root
  // would be NaN. The area is 0.
  const double c[4] = {1, 3, 0, 0.3}, d[4] = {0.1, 0.3, 0, 0.03};
  EXPECT_EQ(CqsGamutArea(c, d, 4), 0.0);
}

TEST_F(Quality, TemperatureRangeLeavesOutputsAlone) {
  const DoubleArray St = light_test::IlluminantRow(8);
  for (double T : {999.0, 25001.0, std::numeric_limits<double>::quiet_NaN()}) {
    Out o;
    EXPECT_FALSE(Run(T, St, o)) << T;
    EXPECT_EQ(o.Qa, -1.0);
    EXPECT_EQ(o.Qf, -1.0);
    EXPECT_EQ(o.Qp, -1.0);
    EXPECT_EQ(o.Qg, -1.0);
    for (int k = 0; k < 15; ++k) {
      EXPECT_EQ(o.Qi(k), -1.0);
      EXPECT_EQ(o.dE(k), -1.0);
    }
  }
  Out o;
  EXPECT_TRUE(Run(1000, Reference(1000), o));
  EXPECT_TRUE(Run(25000, Reference(25000), o));
}

// A source equal to its reference differs from it only by the rounding of
// the adaptation matrices (at 1000 K, where the white is most unbalanced,
// that reaches 0.011).
TEST_F(Quality, SourceEqualToItsReference) {
  for (double T : {1000.0, 2000.0, 3000.0, 4999.0, 5000.0, 6500.0, 25000.0}) {
    Out o;
    ASSERT_TRUE(Run(T, Reference(T), o)) << T;
    for (int k = 0; k < 15; ++k) {
      EXPECT_LT(o.dE(k), T > 1000 ? 0.01 : 0.015) << T << " VS" << k + 1;
      EXPECT_GE(o.Qi(k), 99.96);
      EXPECT_LE(o.Qi(k), 100.0005);
    }
    for (double q : {o.Qa, o.Qf}) {
      EXPECT_GE(q, 99.96) << T;
      EXPECT_LE(q, 100.0005) << T;
    }
    EXPECT_NEAR(o.Qg, 100.0, 0.05) << T;
    EXPECT_NEAR(o.Qp, CqsCctFactor(T) * 100.0005, 0.04) << T;
  }
  Out o;
  ASSERT_TRUE(Run(3000, Reference(3000), o));
  EXPECT_NEAR(o.Qp, 99.355, 0.04);
  ASSERT_TRUE(Run(6500, Reference(6500), o));
  EXPECT_NEAR(o.Qp, 100.0005, 0.04);
}

// The 4999 K reference is Planckian: a daylight source there scores below the Planckian one.
TEST_F(Quality, ReferenceSwitch) {
  DoubleArray day(401);
  CreateDIlluminant(4999, day);
  Out a, b;
  ASSERT_TRUE(Run(4999, day, a));
  ASSERT_TRUE(Run(4999, Reference(4999), b));
  double maxA = 0;
  for (int k = 0; k < 15; ++k) maxA = std::max<double>(maxA, a.dE(k));
  EXPECT_GT(maxA, 0.1);
  EXPECT_LT(a.Qa, b.Qa);
}

TEST_F(Quality, ScaleOfTheSourceDoesNotMatter) {
  const DoubleArray St = light_test::IlluminantRow(10);  // F4
  DoubleArray scaled = St;
  for (double& v : scaled.WritableVec()) v *= 123.25;
  Out a, b;
  ASSERT_TRUE(Run(2940, St, a));
  ASSERT_TRUE(Run(2940, scaled, b));
  EXPECT_NEAR(a.Qa, b.Qa, 1e-9);
  EXPECT_NEAR(a.Qf, b.Qf, 1e-9);
  EXPECT_NEAR(a.Qp, b.Qp, 1e-9);
  EXPECT_NEAR(a.Qg, b.Qg, 1e-9);
  for (int k = 0; k < 15; ++k) {
    EXPECT_NEAR(a.Qi(k), b.Qi(k), 1e-9);
    EXPECT_NEAR(a.dE(k), b.dE(k), 1e-9);
  }
  // A lamp of poor colour rendering loses on every score, and every output is finite.
  EXPECT_LT(a.Qa, 90.0);
  EXPECT_LT(a.Qf, 90.0);
  EXPECT_LT(a.Qg, 100.0);
  for (int k = 0; k < 15; ++k) EXPECT_TRUE(std::isfinite(a.Qi(k)));
}

// Spreading the test colours away from the grey axis raises the gamut above
// 100 and the preference score above the general score.
TEST_F(Quality, SaturatingSourceGetsGamutAbove100) {
  // Three narrow bands (a "three-band" lamp) at a daylight-like balance.
  DoubleArray St(401, 0.0);
  for (int i = 0; i <= 400; ++i) {
    const double nm = 380 + i;
    St(i) = 0.9 * std::exp(-0.5 * std::pow((nm - 450) / 10, 2)) + 1.0 * std::exp(-0.5 * std::pow((nm - 540) / 10, 2)) +
            1.1 * std::exp(-0.5 * std::pow((nm - 620) / 10, 2)) + 0.01;
  }
  double x, y;
  light_test::Chromaticity(St, x, y);
  Out o;
  ASSERT_TRUE(Run(6000, St, o));
  EXPECT_GT(o.Qg, 100.0);
  EXPECT_GT(o.Qp, o.Qa);
}

TEST_F(Quality, ShortOutputArrays) {
  Out o;
  o.dE = DoubleArray(10, -1);
  EXPECT_THROW(Run(6500, Reference(6500), o), OutOfBoundsException);
  EXPECT_NE(o.dE(9), -1.0);  // written before the failure
  EXPECT_EQ(o.Qa, -1.0);
  Out p;
  p.Qi = DoubleArray(3, -1);
  EXPECT_THROW(Run(6500, Reference(6500), p), OutOfBoundsException);
  EXPECT_NE(p.Qa, -1.0);  // Qa comes before the per-sample scores
}
