#include "colour/spectral_measures.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "colour/spec_module.h"
#include "colour/specimen.h"
#include "colour/two_lanes.h"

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

namespace {

// The RMSE of each of 2·L grids a[j] from b. Every sum is a sum of its own,
// taken in the grid's order: lane by lane the same roundings in the same
// order as one sum alone, L pairs of sums at once so that each addition need
// not wait on the one before.
template <int L>
void RMSEs(const double* const* a, const double* b, double* rmse) {
  TwoLanes s[L] = {};
  for (int i = 0; i <= 400; ++i) {
    const TwoLanes y = {b[i], b[i]};
    for (int j = 0; j < L; ++j) {
      const TwoLanes x = {a[2 * j][i], a[2 * j + 1][i]};
      const TwoLanes d = x - y;
      s[j] += d * d;
    }
  }
  for (int j = 0; j < L; ++j) {
    rmse[2 * j] = std::sqrt(s[j][0] / 401.0);
    rmse[2 * j + 1] = std::sqrt(s[j][1] / 401.0);
  }
}

}  // namespace

double RMSE(const DoubleArray& a, const DoubleArray& b) {
  if (a.Count() < 401 || b.Count() < 401)
    throw OutOfBoundsException("RMSE needs 401 grid values, got " + std::to_string(a.Count()) + " and " +
                               std::to_string(b.Count()));
  const double* const grids[2] = {a.data(), a.data()};
  double rmse[2];
  RMSEs<1>(grids, b.data(), rmse);
  return rmse[0];
}

void RMSEOfEach(const double* const* a, std::size_t count, const double* b, double* rmse) {
  std::size_t j = 0;
  for (; j + 8 <= count; j += 8) RMSEs<4>(a + j, b, rmse + j);
  const std::size_t rest = count - j;
  if (rest == 0) return;
  // The rest side by side as well, the last of them standing in for the
  // grids missing from a full set, whose results go nowhere.
  const double* grids[8];
  double out[8];
  for (std::size_t k = 0; k < 8; ++k) grids[k] = a[j + std::min(k, rest - 1)];
  if (rest <= 2)
    RMSEs<1>(grids, b, out);
  else if (rest <= 4)
    RMSEs<2>(grids, b, out);
  else if (rest <= 6)
    RMSEs<3>(grids, b, out);
  else
    RMSEs<4>(grids, b, out);
  for (std::size_t k = 0; k < rest; ++k) rmse[j + k] = out[k];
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
