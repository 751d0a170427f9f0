#include "colour/spectral_measures.h"

#include <cmath>
#include <string>

#include "colour/spec_module.h"
#include "colour/specimen.h"

namespace ColorModule {

double SpectrumToSNI(const DoubleArray& values, std::int64_t start, std::int64_t end, std::int64_t step) {
  const std::int64_t i0 = SpecModule::TruncToInt64(static_cast<double>(start - 380) / static_cast<double>(step));
  const std::int64_t i1 = SpecModule::TruncToInt64(static_cast<double>(end - 380) / static_cast<double>(step));
  if (i1 >= i0) {
    (void)values(i0);  // both ends checked once; the loops read unchecked
    (void)values(i1);
  }
  const double* v = values.data();
  double s = 0.0;
  for (std::int64_t k = i0; k <= i1; ++k) s += v[k];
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

namespace {

// The sums of squared differences of N grids a[j] from b, each in the order
// of the grid, side by side, and their RMSE.
template <int N>
void RMSEs(const double* const* a, const double* b, double* rmse) {
  double s[N] = {};
  for (int i = 0; i <= 400; ++i) {
    const double y = b[i];
    for (int j = 0; j < N; ++j) {
      const double d = a[j][i] - y;
      s[j] += d * d;
    }
  }
  for (int j = 0; j < N; ++j) rmse[j] = std::sqrt(s[j] / 401.0);
}

}  // namespace

double RMSE(const DoubleArray& a, const DoubleArray& b) {
  if (a.Count() < 401 || b.Count() < 401)
    throw OutOfBoundsException("RMSE needs 401 grid values, got " + std::to_string(a.Count()) + " and " +
                               std::to_string(b.Count()));
  const double* pa = a.data();
  double rmse = 0.0;
  RMSEs<1>(&pa, b.data(), &rmse);
  return rmse;
}

void RMSEOfEach(const double* const* a, std::size_t count, const double* b, double* rmse) {
  std::size_t j = 0;
  for (; j + 4 <= count; j += 4) RMSEs<4>(a + j, b, rmse + j);
  if (j + 2 <= count) {
    RMSEs<2>(a + j, b, rmse + j);
    j += 2;
  }
  if (j < count) RMSEs<1>(a + j, b, rmse + j);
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
