#include "colour/dominant_cct.h"

#include <cmath>

#include "colour/observer.h"
#include "platform/errors.h"

namespace ColorModule {

std::int64_t CIEObserver = 0;

// Intersection of two lines in parametric form (Cramer's rule).
bool Intercept(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4, double& t,
               double& s) {
  const double den = (x4 - x3) * (y2 - y1) - (x2 - x1) * (y4 - y3);
  if (den != 0.0 && !std::isnan(den)) {
    t = ((x4 - x3) * (y3 - y1) - (x3 - x1) * (y4 - y3)) / den;
    s = ((x2 - x1) * (y3 - y1) - (x3 - x1) * (y2 - y1)) / den;
    return true;
  }
  t = 0.0;
  return false;
}

// CIE 15:2004, dominant (complementary) wavelength and excitation purity.
void xytoDomNmPurity(double x, double y, double Xn, double Yn, double Zn, double& domnm, double& purity) {
  const double sum = Xn + Yn + Zn;
  const double xw = Xn / sum, yw = Yn / sum;
  double lambdad = 0.0;
  double xD = 0.0, yD = 0.0;

  const DoubleArray* lx = nullptr;
  const DoubleArray* ly = nullptr;
  if (CIEObserver == 0) {
    lx = &gslx31;
    ly = &gsly31;
  } else if (CIEObserver == 1) {
    lx = &gslx64;
    ly = &gsly64;
  } else {
    domnm = 0.0;
    return;
  }
  if (lx->Count() == 0 || ly->Count() == 0) throw NilObjectException("spectral locus table not set");
  if (lx->Count() < kGridPoints || ly->Count() < kGridPoints)
    throw OutOfBoundsException("spectral locus table shorter than the spectral grid");
  const double* X = lx->data();
  const double* Y = ly->data();

  // A grey is the white itself: its chromaticity differs from the white's
  // only by the rounding of the two integrations (about 1e-16), and a ray
  // along that difference would give it a wavelength that rounding invents
  // and that a file's float values change on reopening. Colorimetric data
  // carry nowhere near 12 decimals, so nothing real is lost.
  if (std::fabs(x - xw) <= kWhiteTolerance && std::fabs(y - yw) <= kWhiteTolerance) {
    domnm = 0.0;
    purity = 0.0;
    return;
  }

  // f[c] is the numerator of Intercept's s for segment c, computed by the
  // same operations: the cross product of (x - xw, y - yw) with locus point c
  // seen from the white. Where f of both ends has one sign and is clear of
  // zero by 1e-9 of the ray's size (rounding reaches about 1e-15 of it), s
  // lies outside [0, 1] whatever the rounding of its divisor, so only the
  // two or three segments that may meet the ray pay for the two divisions;
  // they are visited in the same order as before, so the same one wins.
  const double dx = x - xw, dy = y - yw;
  const double m = 1e-9 * (std::fabs(dx) + std::fabs(dy));
  double f[kGridPoints];
  for (std::int64_t c = 0; c < kGridPoints; ++c) f[c] = dx * (Y[c] - yw) - (X[c] - xw) * dy;
  const auto mayMeet = [&f, m](std::int64_t c) {
    return !(f[c] * f[c + 1] > 0.0 && std::fabs(f[c]) > m && std::fabs(f[c + 1]) > m);
  };

  bool found = false;
  double t = 0.0, s = 0.0;
  for (std::int64_t c = 0; c < kGridPoints - 1; ++c) {
    if (!mayMeet(c)) continue;
    if (Intercept(xw, yw, x, y, X[c], Y[c], X[c + 1], Y[c + 1], t, s) && t >= 0 && s >= 0 && s <= 1) {
      found = true;
      lambdad = 380.0 + static_cast<double>(c) + s;
      xD = X[c] + s * (X[c + 1] - X[c]);
      yD = Y[c] + s * (Y[c + 1] - Y[c]);
    }
  }
  if (!found) {
    for (std::int64_t c = 0; c < kGridPoints - 1; ++c) {
      if (!mayMeet(c)) continue;
      if (Intercept(xw, yw, x, y, X[c], Y[c], X[c + 1], Y[c + 1], t, s) && t < 0 && s >= 0 && s <= 1) {
        lambdad = -(380.0 + static_cast<double>(c) + s);
        double tp = 0.0, sp = s;
        Intercept(xw, yw, x, y, X[0], Y[0], X[400], Y[400], tp, sp);
        xD = X[0] + sp * (X[400] - X[0]);
        yD = Y[0] + sp * (Y[400] - Y[0]);
      }
    }
  }
  domnm = lambdad;
  purity = std::sqrt(((x - xw) * (x - xw) + (y - yw) * (y - yw)) / ((xD - xw) * (xD - xw) + (yD - yw) * (yD - yw)));
}

// Robertson, J. Opt. Soc. Am. 58 (1968) 1528-1535: CCT from the isotemperature lines.
bool xytoCCT(double x, double y, double& cct) {
  if (gisotemp.LastRow() < 0) throw NilObjectException("isotemperature table not set");
  const double u = 2.0 * x / (6.0 * y - x + 1.5);
  const double v = 3.0 * y / (6.0 * y - x + 1.5);
  double dprev = 0.0;
  for (std::int64_t i = 0; i <= 30; ++i) {
    const double Mi = gisotemp(i, 0), ui = gisotemp(i, 1), vi = gisotemp(i, 2), ti = gisotemp(i, 3);
    const double di = ((v - vi) - ti * (u - ui)) / std::sqrt(1.0 + ti * ti);
    if (di == 0.0) {
      // Exactly on an isotemperature line: its own temperature. Row 0 is the
      // line of infinite temperature, which has no whole number of kelvin.
      if (i == 0) return false;
      cct = std::round(1.0e6 / Mi);
      return true;
    }
    if (i > 0 && dprev / di < 0) {
      const double Mprev = gisotemp(i - 1, 0);
      const double M = Mi + di * (Mi - Mprev) / (dprev - di);
      cct = std::round(1.0e6 / M);
      return true;
    }
    dprev = di;
  }
  return false;
}

}  // namespace ColorModule
