// Sprague interpolation as recommended by CIE 167:2005 (weights of its fifth-degree
// polynomial at each sub-step, times the denominator D; end extension over 209).
#include "colour/resample.h"

#include <array>
#include <iterator>
#include <utility>
#include <string>

#include "colour/wide_copies.h"

namespace ColorModule {
namespace {

constexpr int kGridLast = 400;

template <int S>
struct SpragueTable {
  double w[S][6];
  double d;
};

constexpr SpragueTable<10> kW10{{{0, 0, 160000, 0, 0, 0},
                                 {1215, -9381, 157614, 12094, -1581, 39},
                                 {2048, -15616, 149504, 27904, -4096, 256},
                                 {2401, -18431, 135394, 47594, -7651, 693},
                                 {2304, -18176, 116224, 70144, -11776, 1280},
                                 {1875, -15625, 93750, 93750, -15625, 1875},
                                 {1280, -11776, 70144, 116224, -18176, 2304},
                                 {693, -7651, 47594, 135394, -18431, 2401},
                                 {256, -4096, 27904, 149504, -15616, 2048},
                                 {39, -1581, 12094, 157614, -9381, 1215}},
                                160000.0};

constexpr SpragueTable<5> kW5{{{0, 0, 10000, 0, 0, 0},
                               {128, -976, 9344, 1744, -256, 16},
                               {144, -1136, 7264, 4384, -736, 80},
                               {80, -736, 4384, 7264, -1136, 144},
                               {16, -256, 1744, 9344, -976, 128}},
                              10000.0};

constexpr SpragueTable<4> kW4{{{0, 0, 8192, 0, 0, 0},
                               {117, -893, 7330, 1910, -295, 23},
                               {96, -800, 4800, 4800, -800, 96},
                               {23, -295, 1910, 7330, -893, 117}},
                              8192.0};

constexpr SpragueTable<2> kW2{{{0, 0, 256, 0, 0, 0}, {3, -25, 150, 150, -25, 3}}, 256.0};

// Steps with no printed table (3, 6 and 8 nm, which the data editor offers,
// and every other step up to 20 nm that instruments and other programs write)
// take their weights from the same fifth-degree polynomial the printed tables
// come from, evaluated at x = k / S: weight j = 24 S^5 * (coefficient of p_j),
// D = 24 S^5, all integers, so the table is exact.
constexpr std::int64_t kSpragueCoef[6][6] = {
    // x^0 .. x^5, times 24, for the window samples p-2 .. p3
    {0, 2, -1, -9, 13, -5},         // p-2
    {0, -16, 16, 39, -64, 25},      // p-1
    {24, 0, -30, -70, 126, -50},    // p0
    {0, 16, 16, 66, -124, 50},      // p1
    {0, -2, -1, -33, 61, -25},      // p2
    {0, 0, 0, 7, -12, 5},           // p3
};

constexpr std::int64_t PolynomialWeight(int S, int k, int j) {
  std::int64_t w = 0, kp = 1;
  for (int m = 0; m <= 5; ++m) {
    std::int64_t sp = 1;
    for (int e = 0; e < 5 - m; ++e) sp *= S;
    w += kSpragueCoef[j][m] * kp * sp;
    kp *= k;
  }
  return w;
}

template <int S>
constexpr SpragueTable<S> FromPolynomial() {
  SpragueTable<S> t{};
  std::int64_t d = 24;
  for (int e = 0; e < 5; ++e) d *= S;
  for (int k = 0; k < S; ++k)
    for (int j = 0; j < 6; ++j) t.w[k][j] = static_cast<double>(PolynomialWeight(S, k, j));
  t.d = static_cast<double>(d);
  return t;
}

// The longest step a spectrum is resampled from.
constexpr int kLongestStep = 20;

template <int S>
constexpr SpragueTable<S> kPolynomialTable = FromPolynomial<S>();

// 1.3 nm data go through a 0.1 nm fine grid: 13 sub-steps, D = 13^5.
constexpr SpragueTable<13> kW13{{{0, 0, 371293, 0, 0, 0},
                                 {2232, -17335, 368120, 20905, -2672, 43},
                                 {3993, -30547, 357390, 46650, -6490, 297},
                                 {5125, -39080, 338290, 77918, -11815, 855},
                                 {5589, -42960, 311145, 114280, -18465, 1704},
                                 {5440, -42670, 277168, 154445, -25840, 2750},
                                 {4802, -39025, 238210, 196510, -33047, 3843},
                                 {3843, -33047, 196510, 238210, -39025, 4802},
                                 {2750, -25840, 154445, 277168, -42670, 5440},
                                 {1704, -18465, 114280, 311145, -42960, 5589},
                                 {855, -11815, 77918, 338290, -39080, 5125},
                                 {297, -6490, 46650, 357390, -30547, 3993},
                                 {43, -2672, 20905, 368120, -17335, 2232}},
                                371293.0};

// CIE 167 end extension: two points before the first sample from samples 0..5,
// two after the last from the last six samples.
constexpr double kHeadM2[6] = {884, -1960, 3033, -2648, 1080, -180};
constexpr double kHeadM1[6] = {508, -540, 488, -367, 144, -24};
constexpr double kTail0[6] = {-24, 144, -367, 488, -540, 508};
constexpr double kTail1[6] = {-180, 1080, -2648, 3033, -1960, 884};

// Window sum in window order, then the division, then the clamp; the order of
// the operations is part of the result (the illuminant table is built from it
// to the last bit).
inline double Weighted(const double* w, double d, const double* p) {
  double s = w[0] * p[0];
  s += w[1] * p[1];
  s += w[2] * p[2];
  s += w[3] * p[3];
  s += w[4] * p[4];
  s += w[5] * p[5];
  const double r = s / d;
  return r < 0.0 ? 0.0 : r;
}

inline double Extension(const double* c, const double* v) {
  double s = c[0] * v[0];
  s += c[1] * v[1];
  s += c[2] * v[2];
  s += c[3] * v[3];
  s += c[4] * v[4];
  s += c[5] * v[5];
  return s / 209.0;
}

// The extended sample sequence read through checked access: p[-2], p[-1] and
// p[count], p[count + 1] come from the extension, the rest from `values`.
class Extended {
 public:
  Extended(const DoubleArray& v, std::int64_t count) : v_(v), count_(count) {}
  void Head() {
    double six[6];
    for (int j = 0; j < 6; ++j) six[j] = v_(j);
    m2_ = Extension(kHeadM2, six);
    m1_ = Extension(kHeadM1, six);
  }
  void Tail() {
    double six[6];
    for (int j = 0; j < 6; ++j) six[j] = v_(count_ - 6 + j);
    c0_ = Extension(kTail0, six);
    c1_ = Extension(kTail1, six);
  }
  double operator()(std::int64_t i) const {
    if (i == -2) return m2_;
    if (i == -1) return m1_;
    if (i == count_) return c0_;
    if (i == count_ + 1) return c1_;
    return v_(i);
  }
  void Window(std::int64_t i, double* p) const {
    for (int j = 0; j < 6; ++j) p[j] = (*this)(i - 2 + j);
  }

 private:
  const DoubleArray& v_;
  std::int64_t count_;
  double m2_ = 0, m1_ = 0, c0_ = 0, c1_ = 0;
};

// A grid position from wavelength arithmetic on caller-supplied integers,
// worked out wide so that absurd arguments give the out-of-range failure
// rather than signed overflow.
inline std::int64_t Position(__int128 at, const DoubleArray& grid) {
  if (at < 0 || at >= grid.Count())
    throw OutOfBoundsException("grid index " + std::to_string(static_cast<long long>(at < 0 ? -1 : at)) +
                               " outside 0.." + std::to_string(grid.LastIndex()));
  return static_cast<std::int64_t>(at);
}

// Every read and write checked, in the order of the algorithm, so a failure
// leaves exactly the writes made before it.
template <int S>
void SpragueChecked(const SpragueTable<S>& t, const DoubleArray& values, std::int64_t start, std::int64_t end,
                    std::int64_t step, std::int64_t count, DoubleArray& grid) {
  for (std::int64_t k = 0; k <= kGridLast; ++k) grid(k) = 0.0;
  Extended p(values, count);
  p.Head();
  double win[6];
  for (std::int64_t i = 0; i <= count - 4; ++i) {
    p.Window(i, win);
    for (int k = 0; k < S; ++k) {
      const double v = Weighted(t.w[k], t.d, win);
      grid(Position(static_cast<__int128>(start) + static_cast<__int128>(i) * step + k - 380, grid)) = v;
    }
  }
  p.Tail();
  for (int back = 2; back >= 1; --back) {
    p.Window(count - 1 - back, win);
    for (int k = 0; k < S; ++k) {
      const double v = Weighted(t.w[k], t.d, win);
      grid(Position(static_cast<__int128>(end) - back * S + k - 380, grid)) = v;
    }
  }
  grid(Position(static_cast<__int128>(end) - 380, grid)) = values(count - 1);
}

// The weights of a table by window position, so the sub-steps of one interval
// run as one vectorisable loop.
template <int S>
struct Transposed {
  double w[6][S];
};

template <int S>
constexpr Transposed<S> Transpose(const SpragueTable<S>& t) {
  Transposed<S> r{};
  for (int j = 0; j < 6; ++j)
    for (int k = 0; k < S; ++k) r.w[j][k] = t.w[k][j];
  return r;
}

// One interval: the same sums in the same order as Weighted, for all sub-steps.
// With Divide false the sub-steps after the first multiply by 1 / d instead
// of dividing by d, which may differ in the last bit; the first sub-step, on
// the sample itself, still divides so every sample lands on its grid point
// exactly as before.
// Always inlined: called out of line from the AVX2 copy of SpragueFast below
// (as the inliner chose once this file held a member for every step up to
// 20 nm), it ran as baseline code with the upper halves of the vector
// registers in use, and GCC returned from that copy without clearing them (no
// vzeroupper), so every 128-bit and scalar instruction after a resampling
// waited on them until something cleared them: the integrations that follow
// an import's resampling took three to four times as long.
template <int S, bool Divide>
[[gnu::always_inline]] inline void Interval(const Transposed<S>& t, double d, const double* p, double* __restrict o) {
  const double inv = 1.0 / d;
  const double p0 = p[0], p1 = p[1], p2 = p[2], p3 = p[3], p4 = p[4], p5 = p[5];
#pragma GCC unroll 16
  for (int k = 0; k < S; ++k) {
    double s = t.w[0][k] * p0;
    s += t.w[1][k] * p1;
    s += t.w[2][k] * p2;
    s += t.w[3][k] * p3;
    s += t.w[4][k] * p4;
    s += t.w[5][k] * p5;
    const double r = (Divide || k == 0) ? s / d : s * inv;
    o[k] = r < 0.0 ? 0.0 : r;
  }
}

// The same computation on raw storage once the bounds of every read and write
// have been established up front; the results are identical bit for bit.
// Wider vectors where the processor has them; without FMA the sums round
// exactly as in the baseline copy.
template <int S, bool Divide>
QUORVEL_WIDE_COPIES
void SpragueFast(const Transposed<S>& t, double d, const double* v, std::int64_t start, std::int64_t end,
                 std::int64_t step, std::int64_t count, double* out) {
  for (int k = 0; k <= kGridLast; ++k) out[k] = 0.0;
  const double head[8] = {Extension(kHeadM2, v), Extension(kHeadM1, v), v[0], v[1], v[2], v[3], v[4], v[5]};
  const double* last = v + count - 6;
  const double tail[8] = {last[0], last[1], last[2], last[3], last[4], last[5], Extension(kTail0, last),
                          Extension(kTail1, last)};
  // Intervals 0 and 1 reach back into the head extension, the last two
  // (placed back from `end`) into the tail extension.
  for (std::int64_t i = 0; i <= count - 4; ++i)
    Interval<S, Divide>(t, d, i < 2 ? head + i : v + i - 2, out + (start + i * step - 380));
  Interval<S, Divide>(t, d, tail + 1, out + (end - 2 * S - 380));
  Interval<S, Divide>(t, d, tail + 2, out + (end - S - 380));
  out[end - 380] = v[count - 1];
}

template <int S, const SpragueTable<S>& T>
void Sprague(const DoubleArray& values, std::int64_t start, std::int64_t end,
             std::int64_t step, std::int64_t count, DoubleArray& grid) {
  // Plain arguments of sane size whose every read and write lies inside the
  // arrays take the unchecked loop; anything else goes the checked way so the
  // failure and the partial writes come out as the checked algorithm makes them.
  // So does a call that resamples an array into itself, where the order of
  // reads and writes decides the result.
  constexpr std::int64_t kSane = 1000000000;
  const bool sane = &values != &grid && count >= 6 && count <= kSane && values.Count() >= count && grid.Count() > kGridLast &&
                    start > -kSane && start < kSane && end > -kSane && end < kSane && step > -kSane && step < kSane;
  if (sane) {
    const std::int64_t a = start - 380, b = start - 380 + (count - 4) * step;
    const std::int64_t lo = a < b ? a : b, hi = (a < b ? b : a) + S - 1;
    const std::int64_t tailLo = end - 2 * S - 380, tailHi = end - 380;
    if (lo >= 0 && hi < grid.Count() && tailLo >= 0 && tailHi < grid.Count()) {
      static constexpr Transposed<S> tt = Transpose(T);
      // Only the 10 nm member trades the division for a multiplication: the
      // 5 nm member builds the illuminant and light tables at start-up, which
      // must come out as the committed tables to the last bit.
      SpragueFast<S, S != 10>(tt, T.d, values.data(), start, end, step, count, grid.WritableData());
      return;
    }
  }
  SpragueChecked(T, values, start, end, step, count, grid);
}

}  // namespace

void Interpolate10To1nm(const DoubleArray& values, std::int64_t start, std::int64_t end, std::int64_t step,
                        std::int64_t count, DoubleArray& grid) {
  Sprague<10, kW10>(values, start, end, step, count, grid);
}

void Interpolate5To1nm(const DoubleArray& values, std::int64_t start, std::int64_t end, std::int64_t step,
                       std::int64_t count, DoubleArray& grid) {
  Sprague<5, kW5>(values, start, end, step, count, grid);
}

void Interpolate4To1nm(const DoubleArray& values, std::int64_t start, std::int64_t end, std::int64_t step,
                       std::int64_t count, DoubleArray& grid) {
  Sprague<4, kW4>(values, start, end, step, count, grid);
}

void Interpolate2To1nm(const DoubleArray& values, std::int64_t start, std::int64_t end, std::int64_t step,
                       std::int64_t count, DoubleArray& grid) {
  Sprague<2, kW2>(values, start, end, step, count, grid);
}

void Interpolate3To1nm(const DoubleArray& values, std::int64_t start, std::int64_t end, std::int64_t step,
                       std::int64_t count, DoubleArray& grid) {
  Sprague<3, kPolynomialTable<3>>(values, start, end, step, count, grid);
}

void Interpolate6To1nm(const DoubleArray& values, std::int64_t start, std::int64_t end, std::int64_t step,
                       std::int64_t count, DoubleArray& grid) {
  Sprague<6, kPolynomialTable<6>>(values, start, end, step, count, grid);
}

void Interpolate8To1nm(const DoubleArray& values, std::int64_t start, std::int64_t end, std::int64_t step,
                       std::int64_t count, DoubleArray& grid) {
  Sprague<8, kPolynomialTable<8>>(values, start, end, step, count, grid);
}

namespace {

template <int S>
void InterpolateFromPolynomial(const DoubleArray& values, std::int64_t start, std::int64_t end, std::int64_t step,
                               std::int64_t count, DoubleArray& grid) {
  Sprague<S, kPolynomialTable<S>>(values, start, end, step, count, grid);
}

// No member for no step (0) and the plain copy (1); the printed tables for
// their steps, the polynomial's for every other.
template <int S>
constexpr Resampler MemberFor() {
  if constexpr (S < 2) return nullptr;
  else if constexpr (S == 2) return Interpolate2To1nm;
  else if constexpr (S == 4) return Interpolate4To1nm;
  else if constexpr (S == 5) return Interpolate5To1nm;
  else if constexpr (S == 10) return Interpolate10To1nm;
  else return InterpolateFromPolynomial<S>;
}

template <std::size_t... S>
constexpr std::array<Resampler, sizeof...(S)> Members(std::index_sequence<S...>) {
  return {MemberFor<static_cast<int>(S)>()...};
}

constexpr std::array<Resampler, kLongestStep + 1> kMembers = Members(std::make_index_sequence<kLongestStep + 1>());

}  // namespace

Resampler ResamplerFor(std::int64_t step) {
  return step >= 2 && step <= kLongestStep ? kMembers[static_cast<std::size_t>(step)] : nullptr;
}

bool GoesOntoGrid(std::int64_t step) { return step == 1 || ResamplerFor(step) != nullptr; }

void ResampleOntoGrid(const DoubleArray& values, std::int64_t start, std::int64_t end, std::int64_t step,
                      std::int64_t count, DoubleArray& grid) {
  constexpr std::int64_t kFirst = 380, kLast = 780;
  const std::int64_t from = start > kFirst ? start : kFirst;
  const std::int64_t to = end < kLast ? end : kLast;
  if (step == 1) {
    // An exact copy of the samples on the grid: negative values stay
    // negative; grid values outside the measured range keep what they held.
    (void)values(to - start);
    (void)grid(kGridLast);
    const double* src = values.data();
    double* dst = grid.WritableData();
    for (std::int64_t w = from; w <= to; ++w) dst[w - kFirst] = src[w - start];
  } else if (start >= kFirst && end <= kLast) {
    ResamplerFor(step)(values, start, end, step, count, grid);
  } else {
    // Sampled past the grid: interpolated over the whole measured range,
    // whose samples beyond 380 or 780 nm are real neighbours of the ends,
    // then cut to the grid.
    const std::int64_t lo = start < kFirst ? start : kFirst;
    const std::int64_t hi = end > kLast ? end : kLast;
    DoubleArray wide(hi - lo + 1, 0.0);
    const std::int64_t shift = kFirst - lo;  // the wide grid's wavelength lo sits at index 0
    ResamplerFor(step)(values, start + shift, end + shift, step, count, wide);
    (void)grid(kGridLast);
    double* dst = grid.WritableData();
    for (std::int64_t i = 0; i <= kGridLast; ++i) dst[i] = wide(shift + i);
  }
}

bool SpragueWeights(int step, int k, double w[6], double& d) {
  auto take = [&](const auto& t) {
    if (k < 0 || k >= static_cast<int>(std::size(t.w))) return false;
    for (int j = 0; j < 6; ++j) w[j] = t.w[k][j];
    d = t.d;
    return true;
  };
  switch (step) {
    case 2: return take(kW2);
    case 4: return take(kW4);
    case 5: return take(kW5);
    case 10: return take(kW10);
    // The other members' tables are the polynomial's own weights.
    default: return ResamplerFor(step) != nullptr && SpragueWeightsFromPolynomial(step, k, w, d);
  }
}

bool SpragueWeightsFromPolynomial(int step, int k, double w[6], double& d) {
  if (step < 1 || step > kLongestStep || k < 0 || k >= step) return false;
  double dd = 24;
  for (int e = 0; e < 5; ++e) dd *= step;
  for (int j = 0; j < 6; ++j) w[j] = static_cast<double>(PolynomialWeight(step, k, j));
  d = dd;
  return true;
}

void Interpolate1_3To1nm(const DoubleArray& values, std::int64_t /*start*/, std::int64_t /*end*/, double /*step*/,
                         std::int64_t count, DoubleArray& grid) {
  constexpr std::int64_t kFineLast = 4004;  // 380.0 .. 780.4 nm at 0.1 nm
  for (std::int64_t k = 0; k <= kGridLast; ++k) grid(k) = 0.0;
  DoubleArray fine(kFineLast + 1, 0.0);
  Extended p(values, count);
  p.Head();
  double win[6];
  auto interval = [&](std::int64_t i) {
    p.Window(i, win);
    for (int m = 0; m < 13; ++m) {
      const double v = Weighted(kW13.w[m], kW13.d, win);
      fine(Position(static_cast<__int128>(13) * i + m, fine)) = v;
    }
  };
  for (std::int64_t i = 0; i <= count - 4; ++i) interval(i);
  p.Tail();
  interval(count - 3);
  interval(count - 2);
  fine(Position(static_cast<__int128>(13) * (count - 1), fine)) = values(count - 1);
  for (std::int64_t k = 0; k <= kGridLast; ++k) grid(k) = fine(10 * k);
}

}  // namespace ColorModule
