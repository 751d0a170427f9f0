#include "colour/spectral_measures.h"

#include <cmath>
#include <string>

#include "colour/spec_module.h"
#include "colour/specimen.h"

namespace ColorModule {

SNIRange SNIRangeOf(std::int64_t start, std::int64_t end, std::int64_t step) {
  return {SpecModule::TruncToInt64(static_cast<double>(start - 380) / static_cast<double>(step)),
          SpecModule::TruncToInt64(static_cast<double>(end - 380) / static_cast<double>(step))};
}

namespace {
// Both ends checked once; the loops read unchecked.
void CheckEnds(const DoubleArray& values, SNIRange r) {
  if (r.i1 >= r.i0) {
    (void)values(r.i0);
    (void)values(r.i1);
  }
}
}  // namespace

double SpectrumToSNI(const DoubleArray& values, std::int64_t start, std::int64_t end, std::int64_t step) {
  const SNIRange r = SNIRangeOf(start, end, step);
  CheckEnds(values, r);
  const double* v = values.data();
  double s = 0.0;
  for (std::int64_t k = r.i0; k <= r.i1; ++k) s += v[k];
  return SpectrumToSNIFromSum(values, r, s);
}

double SpectrumToSNIFromSum(const DoubleArray& values, SNIRange range, double s) {
  CheckEnds(values, range);
  const std::int64_t i0 = range.i0, i1 = range.i1;
  const double* v = values.data();
  const double n = static_cast<double>(i1 - i0 + 1);
  const double m = s / n;
  double T = 0.0;
  for (std::int64_t k = i0; k <= i1; ++k) {
    const double d = std::fabs(100.0 * (v[k] - m));
    T += d * d * d;
  }
  // The general power with exponent 1/3, not cbrt: stored SNI values were made this way.
  return 100.0 - 2.0 * std::pow(T / n, 1.0 / 3.0);
}

double RMSE(const Specimen& a, const Specimen& b) { return RMSE(a.Data1nm.Values(), b.Data1nm.Values()); }

double RMSE(const DoubleArray& a, const DoubleArray& b) {
  if (a.Count() < 401 || b.Count() < 401)
    throw OutOfBoundsException("RMSE needs 401 grid values, got " + std::to_string(a.Count()) + " and " +
                               std::to_string(b.Count()));
  const double* pa = a.data();
  const double* pb = b.data();
  double s = 0.0;
  for (int i = 0; i <= 400; ++i) {
    const double d = pa[i] - pb[i];
    s += d * d;
  }
  return std::sqrt(s / 401.0);
}

double StandardDeviation(const DoubleArray& values, std::int64_t n) {
  if (n > values.Count())
    throw OutOfBoundsException("standard deviation of " + std::to_string(n) + " values from an array of " +
                               std::to_string(values.Count()));
  const double* v = values.data();
  double s = 0.0;
  for (std::int64_t k = 0; k < n; ++k) s += v[k];
  const double m = s / static_cast<double>(n);
  double q = 0.0;
  for (std::int64_t k = 0; k < n; ++k) q += (v[k] - m) * (v[k] - m);
  return std::sqrt(q / static_cast<double>(n));
}

}  // namespace ColorModule
