#include "colour/integration.h"

#include <limits>
#include <string>

#include "colour/observer.h"
#include "platform/errors.h"

namespace ColorModule {

namespace {

struct Cmf {
  const double* x;
  const double* y;
  const double* z;
};

// The three tables of the chosen observer; an unfilled table is a missing object.
Cmf Observer(std::int64_t observer) {
  const DoubleArray& x = observer == 0 ? gx31 : gx64;
  const DoubleArray& y = observer == 0 ? gy31 : gy64;
  const DoubleArray& z = observer == 0 ? gz31 : gz64;
  if (x.Count() == 0 || y.Count() == 0 || z.Count() == 0)
    throw NilObjectException("observer tables not set");
  if (x.Count() < kGridPoints || y.Count() < kGridPoints || z.Count() < kGridPoints)
    throw OutOfBoundsException("observer table shorter than the spectral grid");
  return {x.data(), y.data(), z.data()};
}

// Every element up to index 400 is read; checking once up front keeps the
// inner loops free of per-element checks and leaves the results untouched on failure.
const double* Grid(const DoubleArray& a) {
  if (a.Count() < kGridPoints)
    throw OutOfBoundsException("index " + std::to_string(a.Count()) + " outside 0.." + std::to_string(a.LastIndex()));
  return a.data();
}

}  // namespace

ReflectionTerms CheckedReflectionTerms(std::int64_t observer, const DoubleArray& S, const DoubleArray& R) {
  static_assert(kGridPoints == 401, "the weighted sums run over the 401 grid values");
  const Cmf cmf = Observer(observer);
  const double* s = Grid(S);
  const double* r = Grid(R);
  return {cmf.x, cmf.y, cmf.z, s, r};
}

// CIE 15:2004 tristimulus values of a reflecting or transmitting object, 1 nm weighted sums.
void SpectrumToXYZRefl(std::int64_t observer, const DoubleArray& S, const DoubleArray& R, double& X, double& Y,
                       double& Z) {
  SpectrumToXYZReflAlong(observer, S, R, X, Y, Z, [](std::int64_t, double) {});
}

// CIE 15:2004 tristimulus values of a light source, absolute (Km = 683.002 lm/W).
void SpectrumToXYZIllumAbs(const DoubleArray& S, std::int64_t observer, double& X, double& Y, double& Z) {
  const Cmf cmf = Observer(observer);
  const double* s = Grid(S);
  double sx = 0, sy = 0, sz = 0;
  for (std::int64_t i = 0; i < kGridPoints; ++i) {
    sx += s[i] * cmf.x[i];
    sy += s[i] * cmf.y[i];
    sz += s[i] * cmf.z[i];
  }
  X = kKm * sx;
  Y = kKm * sy;
  Z = kKm * sz;
}

// CIE 15:2004 tristimulus values of a light source relative to a reference with Y = 100.
void SpectrumToXYZIllumRel(const DoubleArray& S, const DoubleArray& W, std::int64_t observer, double& X, double& Y,
                           double& Z) {
  const Cmf cmf = Observer(observer);
  const double* s = Grid(S);
  const double* w = Grid(W);
  double N = 0, sx = 0, sy = 0, sz = 0;
  for (std::int64_t i = 0; i < kGridPoints; ++i) {
    N += w[i] * cmf.y[i];
    sx += s[i] * cmf.x[i];
    sy += s[i] * cmf.y[i];
    sz += s[i] * cmf.z[i];
  }
  X = 100.0 * sx / N;
  Y = 100.0 * sy / N;
  Z = 100.0 * sz / N;
}

void SpectrumToXYZ(const DoubleArray& P, std::int64_t type, std::int64_t observer, const DoubleArray& S, double& X,
                   double& Y, double& Z) {
  switch (type) {
    case 0:
    case 1:
      SpectrumToXYZIllumAbs(P, observer, X, Y, Z);
      return;
    case 2: {
      // Equal-energy scaling: a spectrum of all ones has Y = 100.
      const Cmf cmf = Observer(observer);
      const double* p = Grid(P);
      double N = 0, sx = 0, sy = 0, sz = 0;
      for (std::int64_t i = 0; i < kGridPoints; ++i) {
        N += cmf.y[i];
        sx += p[i] * cmf.x[i];
        sy += p[i] * cmf.y[i];
        sz += p[i] * cmf.z[i];
      }
      X = 100.0 * sx / N;
      Y = 100.0 * sy / N;
      Z = 100.0 * sz / N;
      return;
    }
    case 3:
    case 4:
      SpectrumToXYZRefl(observer, S, P, X, Y, Z);
      return;
    default:
      // Nothing is summed: 100 * 0 / 0.
      X = Y = Z = std::numeric_limits<double>::quiet_NaN();
      return;
  }
}

}  // namespace ColorModule
