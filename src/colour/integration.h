#pragma once
// Spectrum-to-XYZ integration over the 1 nm grid (CIE 15 weighted sums,
// 401 terms from 380 nm to 780 nm, no step factor). Observer 0 uses the 1931
// tables, any other value the 1964 tables. Spectra shorter than 401 elements
// throw OutOfBoundsException and leave X, Y, Z untouched; longer ones are read
// up to index 400 only.
#include <cstdint>

#include "colour/two_lanes.h"
#include "platform/checked_array.h"

namespace ColorModule {

// The luminous efficacy factor of the absolute form (lm/W), for either observer.
inline constexpr double kKm = 683.002;

// Reflectance or transmittance R under illuminant S; the perfect reflector has Y = 100.
void SpectrumToXYZRefl(std::int64_t observer, const DoubleArray& S, const DoubleArray& R, double& X, double& Y,
                       double& Z);
// The same, calling alongside(i, r) with each grid value r = R(i) in order, i
// from 0 to 400, once the tables and both spectra have passed their checks: a
// caller's own sums over R are made in the same pass, their additions running
// beside the integration's instead of each waiting on its own previous one
// through a pass of its own. The object is the pass's own (its sums stay in
// registers) and comes back with what it made.
template <class Alongside>
Alongside SpectrumToXYZReflAlong(std::int64_t observer, const DoubleArray& S, const DoubleArray& R, double& X,
                                 double& Y, double& Z, Alongside alongside);

// What the weighted sums read: the observer's three tables and the two
// spectra, each checked to hold the 401 grid values (a missing table is a
// missing object, a short one or a short spectrum out of bounds).
struct ReflectionTerms {
  const double* x;
  const double* y;
  const double* z;
  const double* s;
  const double* r;
};
ReflectionTerms CheckedReflectionTerms(std::int64_t observer, const DoubleArray& S, const DoubleArray& R);

template <class Alongside>
Alongside SpectrumToXYZReflAlong(std::int64_t observer, const DoubleArray& S, const DoubleArray& R, double& X,
                                 double& Y, double& Z, Alongside alongside) {
  const ReflectionTerms t = CheckedReflectionTerms(observer, S, R);
  // The four sums two to a register, (N, sx) and (sy, sz): each lane
  // multiplies and adds as its own sum does, one multiplication and one
  // addition a register where they took four of each.
  TwoLanes a = {0, 0}, b = {0, 0};
  for (std::int64_t i = 0; i < 401; ++i) {
    const double s = t.s[i], r = t.r[i];
    const double sr = s * r;
    const TwoLanes w1 = {t.y[i], t.x[i]}, w2 = {t.y[i], t.z[i]};
    const TwoLanes v1 = {s, sr}, v2 = {sr, sr};
    a += v1 * w1;
    b += v2 * w2;
    alongside(i, r);
  }
  const double N = a[0], sx = a[1], sy = b[0], sz = b[1];
  X = 100.0 * sx / N;
  Y = 100.0 * sy / N;
  Z = 100.0 * sz / N;
  return alongside;
}
// Emission spectrum on the absolute photometric scale.
void SpectrumToXYZIllumAbs(const DoubleArray& S, std::int64_t observer, double& X, double& Y, double& Z);
// Emission spectrum S relative to W, whose Y is taken as 100.
void SpectrumToXYZIllumRel(const DoubleArray& S, const DoubleArray& W, std::int64_t observer, double& X, double& Y,
                           double& Z);
// Picks the form by specimen type: 0, 1 absolute; 2 equal-energy; 3, 4 reflective
// under S; any other type gives NaN. S is read only for types 3 and 4.
void SpectrumToXYZ(const DoubleArray& P, std::int64_t type, std::int64_t observer, const DoubleArray& S, double& X,
                   double& Y, double& Z);

}  // namespace ColorModule
