// SPDX-License-Identifier: MIT
#include "colour/rmse_screen.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ColorModule {

namespace {

constexpr std::size_t kCurves = RmseScreen::kCurves;
constexpr std::size_t kEven = (kCurves + 1) / 2;
constexpr std::size_t kMiddle = (RmseScreen::kPoints - 1) / 2;  // the grid point every curve mirrors about

// Two sums side by side, in the two halves of one vector register.
using Two = double __attribute__((vector_size(16)));
constexpr std::size_t kTwos = (kCurves + 1) / 2;

// Curve k at point n and at point 400 - n are the same value, of the opposite
// sign for odd k (exactly: the second half is the first mirrored), and odd
// curves are 0 in the middle. So a grid's projections are summed over the
// first half, of the sum of each pair of mirrored values for the even curves
// and of their difference for the odd ones. The sums lie side by side, the
// even curves' first (slot s holds curve 2s), then the odd ones' (slot
// kEven + s holds curve 2s + 1), two to a register, every projection summed
// as the values are read once.
constexpr bool SlotOfSums(std::size_t slot) { return slot < kEven; }
constexpr std::size_t CurveOfSlot(std::size_t slot) { return slot < kEven ? 2 * slot : 2 * (slot - kEven) + 1; }

struct Halves {
  // Point n of the first half (and the middle), the curves in their slots
  // (a slot past the last curve holds 0).
  std::array<std::array<Two, kTwos>, kMiddle + 1> rows{};
};

double CurveValue(std::size_t k, std::size_t n) {
  const double points = static_cast<double>(RmseScreen::kPoints);
  if (k == 0) return 1.0 / std::sqrt(points);
  if (k % 2 == 1 && n == kMiddle) return 0.0;
  return std::sqrt(2.0 / points) *
         std::cos(std::numbers::pi * static_cast<double>(k) * (static_cast<double>(n) + 0.5) / points);
}

const Halves& Curves() {
  static const Halves halves = [] {
    Halves h;
    for (std::size_t n = 0; n <= kMiddle; ++n)
      for (std::size_t slot = 0; slot < kCurves; ++slot)
        h.rows[n][slot / 2][slot % 2] = CurveValue(CurveOfSlot(slot), n);
    return h;
  }();
  return halves;
}

// The margin, from the rounding of both computations (u = 2^-53, γn = nu/(1 - nu)).
// Let d be the exact difference of the two grids and S = ||d||².
//  - The full computation sums 401 rounded squares of rounded differences in
//    turn (each term within γ3 of its exact value, the sum of non-negative
//    terms within γ400 of theirs), then divides by 401 and takes the root,
//    one rounding each: its RMSE is at least √(S/401)·(1 - γ405). So a pair
//    with √S ≥ √401·T / (1 - γ405) is never below the tolerance T there.
//  - A computed projection on curve k has at most 202 roundings on the way of
//    each value (a mirrored pair's sum or difference, a product, 200
//    additions), so it lies within γ401·Σ|curve·value| of the exact one, at
//    most γ401·||curve||·||grid|| (Cauchy-Schwarz), the curves' norms 1 to
//    within 1e-14 and the computed norm N of a grid within γ402 of the exact
//    one. With one rounding more for each difference, the K computed
//    differences δ̂ lie within √K·γ401·(1 + 1e-13)·(Na + Nb) + u·||δ̂|| of the
//    exact ones δ (2-norm).
//  - Bessel's inequality, for curves orthonormal to within 1e-14 in each
//    entry of their Gram matrix (a test checks them): ||δ|| ≤ √λ·√S, with
//    λ ≤ 1 + K·1e-14 (Gershgorin).
//  - The computed sum B of the K squares lies within γ(K+1) of ||δ̂||².
// Together: √S ≥ (√B·(1 - γ(K+2)) - √K·γ401·(1 + 1e-13)·(Na + Nb)) / √λ, so the
// pair is not a match when
//     √B > ρ·√401·T + α·(Na + Nb),
//     ρ ≥ √λ / ((1 - γ405)·(1 - γ(K+2))) ≈ 1 + 9e-14,  α ≥ √K·γ401·(1 + 1e-13) / (1 - γ(K+2)) ≈ 1.3e-13.
// ρ and α below hold these with room to spare for the few roundings of the
// threshold t = ρ·√401·T + α·(Na + Nb) and of t², compared with B itself
// (a relative 4u at most). The same holds of the first term of B alone, the
// difference of the means, which is how references far from the
// candidate's mean are passed over without a look. Tolerances between
// 1e-100 and 1e100 keep t² and √401·T clear of overflow, and the sums'
// errors from numbers too small for their digits (at most a few 2^-1074)
// far below the margin.
constexpr double kRelative = 1.0 + 1e-12;
constexpr double kAbsolute = 1e-12;

}  // namespace

double RmseScreen::Curve(int k, std::int64_t n) {
  const Halves& h = Curves();
  const bool first = n <= static_cast<std::int64_t>(kMiddle);
  const auto at = static_cast<std::size_t>(first ? n : kPoints - 1 - n);
  const auto slot = static_cast<std::size_t>(k % 2 == 0 ? k / 2 : kEven + static_cast<std::size_t>(k / 2));
  const double c = h.rows[at][slot / 2][slot % 2];
  return first || k % 2 == 0 ? c : -c;
}

bool RmseScreen::Proves(double tolerance) { return tolerance >= 1e-100 && tolerance <= 1e100; }

RmseScreen::Numbers RmseScreen::NumbersOf(const DoubleArray& grid) {
  Numbers out;
  if (grid.Count() < kPoints) {
    out.projection.fill(std::numeric_limits<double>::quiet_NaN());
    out.norm = std::numeric_limits<double>::quiet_NaN();
    return out;
  }
  const Halves& curves = Curves();
  const double* v = grid.data();
  Two sums[kTwos] = {};
  Two squares = {};
  for (std::size_t n = 0; n < kMiddle; ++n) {
    const double a = v[n], b = v[kPoints - 1 - n];
    const double sum = a + b, difference = a - b;
    const Two both = {a, b};
    squares += both * both;
    for (std::size_t t = 0; t < kTwos; ++t) {
      const Two by = {SlotOfSums(2 * t) ? sum : difference, SlotOfSums(2 * t + 1) ? sum : difference};
      sums[t] += curves.rows[n][t] * by;
    }
  }
  // The middle point: the odd curves are 0 there.
  const double middle = v[kMiddle];
  const Two by = {middle, middle};
  for (std::size_t t = 0; t < kTwos; ++t) sums[t] += curves.rows[kMiddle][t] * by;
  for (std::size_t slot = 0; slot < kCurves; ++slot) out.projection[CurveOfSlot(slot)] = sums[slot / 2][slot % 2];
  out.norm = std::sqrt(squares[0] + squares[1] + middle * middle);
  return out;
}

RmseScreen::RmseScreen(const std::vector<Numbers>& references, double tolerance)
    : count_(references.size()), proves_(Proves(tolerance)) {
  // A reference whose mean or reach is not finite (a value of its grid is
  // not) is never proved apart, and takes no place in the ranking.
  const double reach = kRelative * std::sqrt(static_cast<double>(kPoints)) * tolerance;
  const auto reachOf = [&](const Numbers& n) { return reach + kAbsolute * n.norm; };
  std::vector<std::uint32_t> order;
  for (std::size_t r = 0; r < count_; ++r) {
    if (std::isfinite(references[r].projection[0]) && std::isfinite(reachOf(references[r])))
      order.push_back(static_cast<std::uint32_t>(r));
    else
      unsorted_.push_back(static_cast<std::uint32_t>(r));
  }
  std::stable_sort(order.begin(), order.end(), [&references](std::uint32_t a, std::uint32_t b) {
    return references[a].projection[0] < references[b].projection[0];
  });
  sorted_ = order.size();
  projections_.resize(sorted_ * kCurves);
  reach_.resize(sorted_);
  place_ = order;
  for (std::size_t i = 0; i < sorted_; ++i) {
    const Numbers& n = references[order[i]];
    for (std::size_t k = 0; k < kCurves; ++k) projections_[k * sorted_ + i] = n.projection[k];
    reach_[i] = reachOf(n);
    farthest_ = std::max(farthest_, reach_[i]);
  }
}

std::size_t RmseScreen::NotApart(const Numbers& candidate, std::uint32_t* places) const {
  std::size_t n = 0;
  const double margin = kAbsolute * candidate.norm;
  const double mean = candidate.projection[0];
  const double within = farthest_ + margin;
  // A candidate's value that is not finite makes its mean or its margin so,
  // and nothing is proved apart from it.
  if (!proves_ || !std::isfinite(mean) || !std::isfinite(within)) {
    for (std::size_t r = 0; r < count_; ++r) places[r] = static_cast<std::uint32_t>(r);
    return count_;
  }
  // A reference whose mean lies farther than its own threshold from the
  // candidate's is proved apart by the difference of the means alone. Its
  // threshold t (computed as below) is at most `within`; the bounds of the
  // range are each taken a step outward beyond their rounded values, so
  // that every mean outside them lies farther than `within`, exactly.
  const double* means = projections_.data();
  const double lo = std::nextafter(mean - within, -std::numeric_limits<double>::infinity());
  const double hi = std::nextafter(mean + within, std::numeric_limits<double>::infinity());
  const std::size_t first = static_cast<std::size_t>(std::lower_bound(means, means + sorted_, lo) - means);
  const std::size_t last = static_cast<std::size_t>(std::upper_bound(means, means + sorted_, hi) - means);
  // The references in range a chunk at a time: first each pair's sum of
  // squares over every curve, in a loop the processor takes several
  // references at a time, then whether it lies beyond the pair's threshold.
  constexpr std::size_t kChunk = 64;
  double b[kChunk];
  for (std::size_t from = first; from < last; from += kChunk) {
    const std::size_t length = std::min(kChunk, last - from);
    for (std::size_t i = 0; i < length; ++i) b[i] = 0.0;
    for (std::size_t k = 0; k < kCurves; ++k) {
      const double* row = projections_.data() + k * sorted_ + from;
      const double c = candidate.projection[k];
      for (std::size_t i = 0; i < length; ++i) {
        const double d = row[i] - c;
        b[i] += d * d;
      }
    }
    for (std::size_t i = 0; i < length; ++i) {
      const double t = reach_[from + i] + margin;
      places[n] = place_[from + i];
      // Not a number anywhere (a value that is not finite) proves nothing.
      n += b[i] > t * t ? 0u : 1u;
    }
  }
  for (const std::uint32_t r : unsorted_) places[n++] = r;
  return n;
}

}  // namespace ColorModule
