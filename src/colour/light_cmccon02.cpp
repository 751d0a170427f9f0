// CMCCON02 colour inconstancy index (Luo, Li, Hunt, Rigg & Smith, Coloration Technology 119 (2003) 280-285):
// CAT02 with complete adaptation to D65, CMC(l:c) against the D65 colour.
#include <array>

#include "colour/conversions.h"
#include "colour/difference.h"
#include "colour/illuminant_table.h"
#include "colour/integration.h"
#include "colour/light_metrics.h"

namespace ColorModule {

namespace {

using Mat = std::array<std::array<double, 3>, 3>;

constexpr Mat kM02{{{0.7328, 0.4296, -0.1624}, {-0.7036, 1.6975, 0.0061}, {0.0030, 0.0136, 0.9834}}};

// The inverse by cofactors, so the way back is the true inverse of M02 and not
// a rounded published one.
constexpr Mat Inverse(const Mat& m) {
  const double c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
  const double c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
  const double c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
  const double det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
  return Mat{{{c00 / det, (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det, (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det},
              {c01 / det, (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det, (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det},
              {c02 / det, (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det, (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det}}};
}

constexpr Mat kM02inv = Inverse(kM02);

// The D65 white and its CAT02 responses.
constexpr double kXn = 94.81, kYn = 100.0, kZn = 107.31;
constexpr double kRw65 = 95.009624, kGw65 = 103.696275, kBw65 = 107.173084;

inline void Apply(const Mat& m, double a, double b, double c, double& x, double& y, double& z) {
  x = m[0][0] * a + m[0][1] * b + m[0][2] * c;
  y = m[1][0] * a + m[1][1] * b + m[1][2] * c;
  z = m[2][0] * a + m[2][1] * b + m[2][2] * c;
}

}  // namespace

double CMCCON02(const DoubleArray& sample, const DoubleArray& test, double l, double c, double& Lref, double& aref,
                double& bref, double& Ltest, double& atest, double& btest) {
  DoubleArray d65(401);
  for (std::int64_t i = 0; i <= 400; ++i) d65(i) = gcillum(4, i);

  double X1, Y1, Z1, X2, Y2, Z2, Xw, Yw, Zw;
  SpectrumToXYZRefl(1, test, sample, X1, Y1, Z1);
  SpectrumToXYZRefl(1, d65, sample, X2, Y2, Z2);
  SpectrumToXYZIllumAbs(test, 1, Xw, Yw, Zw);
  const double Xws = 100.0 * Xw / Yw, Yws = 100.0, Zws = 100.0 * Zw / Yw;

  double R, G, B, Rw, Gw, Bw;
  Apply(kM02, X1, Y1, Z1, R, G, B);
  Apply(kM02, Xws, Yws, Zws, Rw, Gw, Bw);
  const double Rc = R * kRw65 / Rw, Gc = G * kGw65 / Gw, Bc = B * kBw65 / Bw;
  double Xc, Yc, Zc;
  Apply(kM02inv, Rc, Gc, Bc, Xc, Yc, Zc);

  double Cref, href, Ctest, htest;
  XYZtoLab(X2, Y2, Z2, kXn, kYn, kZn, Lref, aref, bref);
  abtoCh(aref, bref, Cref, href);
  XYZtoLab(Xc, Yc, Zc, kXn, kYn, kZn, Ltest, atest, btest);
  abtoCh(atest, btest, Ctest, htest);
  return DeltaECMC(Lref, aref, bref, Cref, href, Ltest, atest, btest, Ctest, htest, l, c);
}

}  // namespace ColorModule
