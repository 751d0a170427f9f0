#include "colour/density.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "colour/density_weights_data.h"
#include "colour/spec_module.h"
#include "colour/wide_copies.h"

namespace ColorModule {

CheckedArray2D<double> gdensA(2, 400);
CheckedArray2D<double> gdensE(2, 400);
CheckedArray2D<double> gdensI(2, 400);
CheckedArray2D<double> gdensM(2, 400);
CheckedArray2D<double> gdensT(2, 400);
CheckedArray2D<double> gdensV(2, 400);

namespace {
// The eighteen weights of each wavelength side by side (A red, green, blue,
// then E, I, M, T, V) and two zeros, set with the tables: the all-status sums
// then read one run of five times four per wavelength, which the adder works
// through four (or two) at a time. Each run starts on a multiple of 32
// bytes, so no read of four weights straddles two cache lines.
constexpr int kLanes = 20;
struct ByWavelength {
  alignas(64) double weights[kLanes * 401] = {};
  bool set = false;
};
ByWavelength& WeightsByWavelength() {
  static ByWavelength w;
  return w;
}
}  // namespace

void SetColorDefaults2() {
  // Every row is complete before any table element is written, so a failure
  // while building leaves all six tables as they were.
  std::vector<DoubleArray> rows;
  rows.reserve(18);
  for (int r = 0; r < 18; ++r) {
    DoubleArray row(401);
    for (int k = 0; k <= 400; ++k) row(k) = kDensityWeights[r][k];
    rows.push_back(std::move(row));
  }
  std::vector<double> byNm(kLanes * 401, 0.0);
  for (int i = 0; i <= 400; ++i)
    for (int r = 0; r < 18; ++r) byNm[static_cast<size_t>(kLanes * i + r)] = rows[static_cast<size_t>(r)](i);
  CheckedArray2D<double>* tables[6] = {&gdensA, &gdensE, &gdensI, &gdensM, &gdensT, &gdensV};
  for (int i = 0; i <= 400; ++i)
    for (int r = 0; r < 18; ++r) (*tables[r / 3])(r % 3, i) = rows[static_cast<size_t>(r)](i);
  ByWavelength& kept = WeightsByWavelength();
  std::copy(byNm.begin(), byNm.end(), kept.weights);
  kept.set = true;
}

namespace {

void StatusDensities(const CheckedArray2D<double>& table, const DoubleArray& spectrum, std::int64_t start,
                     std::int64_t end, std::int64_t step, double& r1, double& r2, double& r3) {
  // Grid positions of the first and last measured value. A range reaching
  // past the grid is cut to it: each grid position then takes its own value.
  std::int64_t s = SpecModule::TruncToInt64((static_cast<double>(start) - 380.0) / static_cast<double>(step));
  std::int64_t e = SpecModule::TruncToInt64((static_cast<double>(end) - 380.0) / static_cast<double>(step));
  s = s < 0 ? 0 : (s > 400 ? 400 : s);
  e = e < 0 ? 0 : (e > 400 ? 400 : e);
  double sum[3] = {0.0, 0.0, 0.0};
  if (spectrum.Count() >= 401 && table.LastRow() >= 2 && table.LastColumn() == 400) {
    // Every index below is inside both arrays, so the densities of every
    // specimen are not paid for with 7,000 bound checks.
    const double* v = spectrum.data();
    const double* w = table.data();
    for (std::int64_t k = 0; k <= 400; ++k) {
      const double x = v[k < s ? s : (k <= e ? k : e)];
      sum[0] += w[k] * x;
      sum[1] += w[401 + k] * x;
      sum[2] += w[802 + k] * x;
    }
  } else {
    for (std::int64_t k = 0; k <= 400; ++k) {
      const double v = spectrum(k < s ? s : (k <= e ? k : e));
      for (int row = 0; row < 3; ++row) sum[row] += table(row, k) * v;
    }
  }
  // No guard on the sum: 0 gives +inf, a negative sum NaN.
  const double ln10 = std::log(10.0);
  const double d0 = -std::log(sum[0] / 100.0) / ln10;
  const double d1 = -std::log(sum[1] / 100.0) / ln10;
  const double d2 = -std::log(sum[2] / 100.0) / ln10;
  r1 = d0;
  r2 = d1;
  r3 = d2;
}

// The eighteen sums of the weights of each grid position times the value
// there (the first or the last for a position outside s..e), each added in
// grid order as its own operation adds it. Twenty sums run side by side, four
// to a register: five registers for one multiplication and one addition per
// lane at each position. The registers stay registers, so where the
// processor has wider vectors the loop runs at their width; with no fused
// multiply-add either way, every lane rounds as the single sums do.
QUORVEL_WIDE_COPIES
void StatusSums(const double* v, std::int64_t s, std::int64_t e, const double* weights, double sum[18]) {
  typedef double Four __attribute__((vector_size(32)));
  Four a0 = {}, a1 = {}, a2 = {}, a3 = {}, a4 = {};
  const double* wk = weights;
  for (std::int64_t k = 0; k <= 400; ++k, wk += kLanes) {
    const double x = v[k < s ? s : (k <= e ? k : e)];
    const Four xx = {x, x, x, x};
    Four w;
    std::memcpy(&w, wk, sizeof w);
    a0 += w * xx;
    std::memcpy(&w, wk + 4, sizeof w);
    a1 += w * xx;
    std::memcpy(&w, wk + 8, sizeof w);
    a2 += w * xx;
    std::memcpy(&w, wk + 12, sizeof w);
    a3 += w * xx;
    std::memcpy(&w, wk + 16, sizeof w);
    a4 += w * xx;
  }
  std::memcpy(sum, &a0, sizeof a0);
  std::memcpy(sum + 4, &a1, sizeof a1);
  std::memcpy(sum + 8, &a2, sizeof a2);
  std::memcpy(sum + 12, &a3, sizeof a3);
  std::memcpy(sum + 16, &a4, 2 * sizeof(double));
}

}  // namespace

void SpectrumtoStatusAll(const DoubleArray& spectrum, std::int64_t start, std::int64_t end, std::int64_t step,
                         double d[18]) {
  const CheckedArray2D<double>* tables[6] = {&gdensA, &gdensE, &gdensI, &gdensM, &gdensT, &gdensV};
  bool whole = spectrum.Count() >= 401;
  for (const auto* t : tables) whole = whole && t->LastRow() >= 2 && t->LastColumn() == 400;
  if (!whole) {
    for (int i = 0; i < 6; ++i) StatusDensities(*tables[i], spectrum, start, end, step, d[3 * i], d[3 * i + 1], d[3 * i + 2]);
    return;
  }
  std::int64_t s = SpecModule::TruncToInt64((static_cast<double>(start) - 380.0) / static_cast<double>(step));
  std::int64_t e = SpecModule::TruncToInt64((static_cast<double>(end) - 380.0) / static_cast<double>(step));
  s = s < 0 ? 0 : (s > 400 ? 400 : s);
  e = e < 0 ? 0 : (e > 400 ? 400 : e);
  // One pass for all eighteen sums. Each sum still adds its terms in
  // wavelength order, so every density is the one its own operation gives;
  // eighteen independent sums keep the adder busy where one sum of three
  // waited on its own previous addition at every wavelength.
  const double* v = spectrum.data();
  double sum[18] = {};
  const ByWavelength& byNm = WeightsByWavelength();
  if (byNm.set) {
    StatusSums(v, s, e, byNm.weights, sum);
    const double ln10 = std::log(10.0);
    for (int i = 0; i < 18; ++i) d[i] = -std::log(sum[i] / 100.0) / ln10;
    return;
  }
  const double* w[6];
  for (int i = 0; i < 6; ++i) w[i] = tables[i]->data();
  for (std::int64_t k = 0; k <= 400; ++k) {
    const double x = v[k < s ? s : (k <= e ? k : e)];
    for (int i = 0; i < 6; ++i) {
      sum[3 * i] += w[i][k] * x;
      sum[3 * i + 1] += w[i][401 + k] * x;
      sum[3 * i + 2] += w[i][802 + k] * x;
    }
  }
  const double ln10 = std::log(10.0);
  for (int i = 0; i < 18; ++i) d[i] = -std::log(sum[i] / 100.0) / ln10;
}

void SpectrumtoStatusA(const DoubleArray& spectrum, std::int64_t start, std::int64_t end, std::int64_t step, double& r,
                       double& g, double& b) {
  StatusDensities(gdensA, spectrum, start, end, step, r, g, b);
}
void SpectrumtoStatusE(const DoubleArray& spectrum, std::int64_t start, std::int64_t end, std::int64_t step, double& r,
                       double& g, double& b) {
  StatusDensities(gdensE, spectrum, start, end, step, r, g, b);
}
void SpectrumtoStatusI(const DoubleArray& spectrum, std::int64_t start, std::int64_t end, std::int64_t step, double& r,
                       double& g, double& b) {
  StatusDensities(gdensI, spectrum, start, end, step, r, g, b);
}
void SpectrumtoStatusM(const DoubleArray& spectrum, std::int64_t start, std::int64_t end, std::int64_t step, double& r,
                       double& g, double& b) {
  StatusDensities(gdensM, spectrum, start, end, step, r, g, b);
}
void SpectrumtoStatusT(const DoubleArray& spectrum, std::int64_t start, std::int64_t end, std::int64_t step, double& r,
                       double& g, double& b) {
  StatusDensities(gdensT, spectrum, start, end, step, r, g, b);
}
void SpectrumtoStatusV(const DoubleArray& spectrum, std::int64_t start, std::int64_t end, std::int64_t step, double& r,
                       double& g, double& b) {
  StatusDensities(gdensV, spectrum, start, end, step, r, g, b);
}

}  // namespace ColorModule
