// SPDX-License-Identifier: MIT
#include "colour/rmse_screen.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "colour/two_lanes.h"

namespace ColorModule {

namespace {

constexpr std::size_t kBlocks = RmseScreen::kBlocks;

// 1/√m for each block of m points: its curve's value over the block.
const std::array<double, kBlocks>& BlockScales() {
  static const std::array<double, kBlocks> scales = [] {
    std::array<double, kBlocks> s{};
    for (std::size_t k = 0; k < kBlocks; ++k)
      s[k] = 1.0 / std::sqrt(static_cast<double>(RmseScreen::BlockStart(static_cast<int>(k) + 1) -
                                                 RmseScreen::BlockStart(static_cast<int>(k))));
    return s;
  }();
  return scales;
}

// The margin, from the rounding of both computations (u = 2^-53, γn = nu/(1 - nu)).
// Let d be the exact difference of the two grids and S = ||d||².
//  - The full computation sums 401 rounded squares of rounded differences in
//    turn (each term within γ3 of its exact value, the sum of non-negative
//    terms within γ400 of theirs), then divides by 401 and takes the root,
//    one rounding each: its RMSE is at least √(S/401)·(1 - γ405). So a pair
//    with √S ≥ √401·T / (1 - γ405) is never below the tolerance T there.
//  - A block's computed projection, its m values summed and the sum scaled
//    by 1/√m (m ≤ 26), lies within γ(m+1)·Σ|value|/√m of the exact one, at
//    most γ27·||the block's values|| (Cauchy-Schwarz); over all blocks the
//    errors lie within γ27·||grid|| in 2-norm, and the computed norm N of a
//    grid is within γ402 of the exact one. With one rounding more for each
//    difference, the K computed differences δ̂ lie within
//    γ27·(1 + 1e-13)·(Na + Nb) + u·||δ̂|| of the exact ones δ (2-norm).
//  - Bessel's inequality: the blocks' curves are orthogonal (no point in
//    two blocks) and of norm √m·fl(1/√m), within 2u of 1, so
//    ||δ|| ≤ √λ·√S with λ ≤ 1 + 4u.
//  - The computed sum B of the K squares lies within γ(K+1) of ||δ̂||².
// Together: √S ≥ (√B·(1 - γ(K+2)) - γ27·(1 + 1e-13)·(Na + Nb)) / √λ, so the
// pair is not a match when
//     √B > ρ·√401·T + α·(Na + Nb),
//     ρ ≥ √λ / ((1 - γ405)·(1 - γ(K+2))) ≈ 1 + 5e-14,  α ≥ γ27·(1 + 1e-13) / (1 - γ(K+2)) ≈ 3e-15.
// The mean's projection alone (the constant curve, of unit norm to within
// 2u, the blocks' sums added and scaled by 1/√401) is within γ403·||grid||
// of the exact one, and the difference of the means proves a pair apart in
// the same way with α ≥ γ403·(1 + 1e-13) ≈ 4.5e-14: that is how references
// far from the candidate's mean are passed over without a look.
// ρ and α below hold these with room to spare for the few roundings of the
// threshold t = ρ·√401·T + α·(Na + Nb) and of t², compared with B itself
// (a relative 4u at most). Tolerances between 1e-100 and 1e100 keep t² and
// √401·T clear of overflow, and the sums' errors from numbers too small for
// their digits (at most a few 2^-1074) far below the margin; so too the norm
// of a grid whose squares fall below 2^-1022, which then lies short of the
// exact one by at most √(401·2^-1075) < 4e-161 instead of a relative γ402,
// next to a relative margin of 1e-12 of √401·T ≥ 2e-99.
constexpr double kRelative = 1.0 + 1e-12;
constexpr double kAbsolute = 1e-12;

}  // namespace

std::int64_t RmseScreen::BlockStart(int k) { return static_cast<std::int64_t>(k) * kPoints / kBlocks; }

bool RmseScreen::Proves(double tolerance) { return tolerance >= 1e-100 && tolerance <= 1e100; }

RmseScreen::Numbers RmseScreen::NumbersOf(const DoubleArray& grid) {
  Numbers out;
  if (grid.Count() < kPoints) {
    out.mean = std::numeric_limits<double>::quiet_NaN();
    out.block.fill(std::numeric_limits<double>::quiet_NaN());
    out.norm = std::numeric_limits<double>::quiet_NaN();
    return out;
  }
  const std::array<double, kBlocks>& scales = BlockScales();
  const double* v = grid.data();
  // Each block's sum, and the squares, in two or four parts side by side so
  // that each addition need not wait on the one before (the margin holds
  // for sums in any order).
  TwoLanes squares[2] = {};
  double total = 0.0;
  for (std::size_t k = 0; k < kBlocks; ++k) {
    const auto from = static_cast<std::size_t>(BlockStart(static_cast<int>(k)));
    const auto to = static_cast<std::size_t>(BlockStart(static_cast<int>(k) + 1));
    TwoLanes sum = {};
    std::size_t n = from;
    for (; n + 2 <= to; n += 2) {
      const TwoLanes x = {v[n], v[n + 1]};
      sum += x;
      squares[(n / 2) % 2] += x * x;
    }
    double block = sum[0] + sum[1];
    if (n < to) {
      block += v[n];
      squares[0][0] += v[n] * v[n];
    }
    out.block[k] = block * scales[k];
    total += block;
  }
  out.mean = total * (1.0 / std::sqrt(static_cast<double>(kPoints)));
  out.norm = std::sqrt((squares[0][0] + squares[0][1]) + (squares[1][0] + squares[1][1]));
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
    if (std::isfinite(references[r].mean) && std::isfinite(reachOf(references[r])))
      order.push_back(static_cast<std::uint32_t>(r));
    else
      unsorted_.push_back(static_cast<std::uint32_t>(r));
  }
  std::stable_sort(order.begin(), order.end(), [&references](std::uint32_t a, std::uint32_t b) {
    return references[a].mean < references[b].mean;
  });
  sorted_ = order.size();
  means_.resize(sorted_);
  blocks_.resize(sorted_ * kBlocks);
  reach_.resize(sorted_);
  place_ = order;
  for (std::size_t i = 0; i < sorted_; ++i) {
    const Numbers& n = references[order[i]];
    means_[i] = n.mean;
    for (std::size_t k = 0; k < kBlocks; ++k) blocks_[k * sorted_ + i] = n.block[k];
    reach_[i] = reachOf(n);
    farthest_ = std::max(farthest_, reach_[i]);
  }
}

std::size_t RmseScreen::NotApart(const Numbers& candidate, std::uint32_t* places) const {
  std::size_t n = 0;
  const double margin = kAbsolute * candidate.norm;
  const double mean = candidate.mean;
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
  const double* means = means_.data();
  const double lo = std::nextafter(mean - within, -std::numeric_limits<double>::infinity());
  const double hi = std::nextafter(mean + within, std::numeric_limits<double>::infinity());
  const std::size_t first = static_cast<std::size_t>(std::lower_bound(means, means + sorted_, lo) - means);
  const std::size_t last = static_cast<std::size_t>(std::upper_bound(means, means + sorted_, hi) - means);
  // The references in range a chunk at a time: first each pair's sum of
  // squares over the blocks, in a loop the processor takes several
  // references at a time, then whether it lies beyond the pair's threshold.
  constexpr std::size_t kChunk = 64;
  double squares[kChunk];
  for (std::size_t from = first; from < last; from += kChunk) {
    const std::size_t length = std::min(kChunk, last - from);
    for (std::size_t i = 0; i < length; ++i) squares[i] = 0.0;
    for (std::size_t k = 0; k < kBlocks; ++k) {
      const double* references = blocks_.data() + k * sorted_ + from;
      const double own = candidate.block[k];
      for (std::size_t i = 0; i < length; ++i) {
        const double d = references[i] - own;
        squares[i] += d * d;
      }
    }
    for (std::size_t i = 0; i < length; ++i) {
      const double threshold = reach_[from + i] + margin;
      places[n] = place_[from + i];
      // Not a number anywhere (a value that is not finite) proves nothing.
      n += squares[i] > threshold * threshold ? 0u : 1u;
    }
  }
  for (const std::uint32_t r : unsorted_) places[n++] = r;
  return n;
}

}  // namespace ColorModule
