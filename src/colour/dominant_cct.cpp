#include "colour/dominant_cct.h"

#include <cmath>
#include <cstdint>

#include "colour/observer.h"
#include "colour/wide_copies.h"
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

namespace {

constexpr std::int64_t kSegments = kGridPoints - 1;
static_assert(kSegments % 4 == 0, "the segments are looked at four at a time");

// For each segment c of the locus (points X, Y), 1.0 when the ray from the
// white (xw, yw) along (dx, dy) cannot meet it, 0.0 when it may: f is the
// cross product that Intercept's s has as its numerator, computed by the
// same operations, and a segment both of whose ends have an f of one sign
// clear of zero by m lies wholly on one side of the ray. Comparisons without
// a branch, in a copy built for wider vectors where the processor has them.
QUORVEL_WIDE_COPIES
void SegmentsApart(const double* X, const double* Y, double xw, double yw, double dx, double dy, double m,
                   double apart[kSegments]) {
  double f[kGridPoints];
  for (std::int64_t c = 0; c < kGridPoints; ++c) f[c] = dx * (Y[c] - yw) - (X[c] - xw) * dy;
  for (std::int64_t c = 0; c < kSegments; ++c)
    apart[c] = f[c] * f[c + 1] > 0.0 ? (std::fabs(f[c]) > m ? (std::fabs(f[c + 1]) > m ? 1.0 : 0.0) : 0.0) : 0.0;
}

}  // namespace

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

  // A colour this close to the white is the white: its offset is what the
  // rounding of the integrations and of a resampled table leaves (the white's
  // own table, taken as a light, lands some 4e-10 from it), and a ray along
  // that offset would name a wavelength that rounding invents and that a
  // file's float values change on reopening (kWhiteTolerance).
  if (std::fabs(x - xw) <= kWhiteTolerance && std::fabs(y - yw) <= kWhiteTolerance) {
    domnm = 0.0;
    purity = 0.0;
    return;
  }

  // f[c] (SegmentsApart) is the numerator of Intercept's s for segment c:
  // the cross product of (x - xw, y - yw) with locus point c seen from the
  // white. Where f of both ends has one sign and is clear of zero by 1e-9 of
  // the ray's size (rounding reaches about 1e-15 of it), s lies outside
  // [0, 1] whatever the rounding of its divisor, so only the two or three
  // segments that may meet the ray pay for the two divisions; they are
  // visited in the same order as before, so the same one wins.
  const double dx = x - xw, dy = y - yw;
  const double m = 1e-9 * (std::fabs(dx) + std::fabs(dy));
  // Which segments may meet the ray (0) and which cannot (1), all of them in
  // one pass; then the few that may, in order, each intersected once (the
  // same operands give the same t and s for both searches below).
  double apart[kSegments];
  SegmentsApart(X, Y, xw, yw, dx, dy, m, apart);
  struct Crossing {
    std::int64_t c;
    bool met;
    double t, s;
  };
  Crossing crossings[kSegments];
  std::int64_t count = 0;
  for (std::int64_t c = 0; c < kSegments; c += 4) {
    if (apart[c] + apart[c + 1] + apart[c + 2] + apart[c + 3] == 4.0) continue;  // none of these four
    for (std::int64_t k = c; k < c + 4; ++k) {
      if (apart[k] != 0.0) continue;
      Crossing& q = crossings[count++];
      q.c = k;
      q.t = 0.0;
      q.s = 0.0;
      q.met = Intercept(xw, yw, x, y, X[k], Y[k], X[k + 1], Y[k + 1], q.t, q.s);
    }
  }

  bool found = false;
  for (std::int64_t j = 0; j < count; ++j) {
    const Crossing& q = crossings[j];
    const std::int64_t c = q.c;
    const double s = q.s;
    if (q.met && q.t >= 0 && s >= 0 && s <= 1) {
      found = true;
      lambdad = 380.0 + static_cast<double>(c) + s;
      xD = X[c] + s * (X[c + 1] - X[c]);
      yD = Y[c] + s * (Y[c + 1] - Y[c]);
    }
  }
  if (!found) {
    for (std::int64_t j = 0; j < count; ++j) {
      const Crossing& q = crossings[j];
      const std::int64_t c = q.c;
      const double s = q.s;
      if (q.met && q.t < 0 && s >= 0 && s <= 1) {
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
