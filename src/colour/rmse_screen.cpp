// SPDX-License-Identifier: MIT
#include "colour/rmse_screen.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ColorModule {

namespace {

constexpr std::size_t kEven = (RmseScreen::kCurves + 1) / 2, kOdd = RmseScreen::kCurves / 2;
constexpr std::size_t kMiddle = (RmseScreen::kPoints - 1) / 2;  // the grid point every curve mirrors about

// Curve k at point n and at point 400 - n are the same value, of the opposite
// sign for odd k (exactly: the second half is the first mirrored), and odd
// curves are 0 in the middle. So a grid's projections are summed over the
// first half, of the sums of each pair of mirrored values for the even
// curves and of their differences for the odd ones. Point by point, the
// curves side by side: every projection is summed as the values are read
// once.
struct Halves {
  std::array<std::array<double, kEven>, kMiddle + 1> even{};
  std::array<std::array<double, kOdd>, kMiddle + 1> odd{};
};

const Halves& Curves() {
  static const Halves halves = [] {
    Halves h;
    const double n = static_cast<double>(RmseScreen::kPoints);
    for (std::size_t i = 0; i <= kMiddle; ++i) {
      for (std::size_t k = 0; k < RmseScreen::kCurves; ++k) {
        const double c = k == 0 ? 1.0 / std::sqrt(n)
                                : std::sqrt(2.0 / n) * std::cos(std::numbers::pi * static_cast<double>(k) *
                                                                (static_cast<double>(i) + 0.5) / n);
        if (k % 2 == 0)
          h.even[i][k / 2] = c;
        else
          h.odd[i][k / 2] = i == kMiddle ? 0.0 : c;
      }
    }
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
  const auto at = static_cast<std::size_t>(n <= static_cast<std::int64_t>(kMiddle) ? n : kPoints - 1 - n);
  const auto half = static_cast<std::size_t>(k / 2);
  if (k % 2 == 0) return h.even[at][half];
  return n <= static_cast<std::int64_t>(kMiddle) ? h.odd[at][half] : -h.odd[at][half];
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
  std::array<double, kEven> even{};
  std::array<double, kOdd> odd{};
  double q0 = 0.0, q1 = 0.0;
  for (std::size_t i = 0; i < kMiddle; ++i) {
    const double a = v[i], b = v[kPoints - 1 - i];
    const double sum = a + b, difference = a - b;
    for (std::size_t k = 0; k < kEven; ++k) even[k] += curves.even[i][k] * sum;
    for (std::size_t k = 0; k < kOdd; ++k) odd[k] += curves.odd[i][k] * difference;
    q0 += a * a;
    q1 += b * b;
  }
  const double middle = v[kMiddle];
  for (std::size_t k = 0; k < kEven; ++k) even[k] += curves.even[kMiddle][k] * middle;
  for (std::size_t k = 0; k < kCurves; ++k) out.projection[k] = k % 2 == 0 ? even[k / 2] : odd[k / 2];
  out.norm = std::sqrt(q0 + q1 + middle * middle);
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
