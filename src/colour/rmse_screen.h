// SPDX-License-Identifier: MIT
#pragma once
// A few numbers of a grid spectrum that prove most pairs of spectra at least
// a tolerance apart by RMSE without reading either spectrum again.
//
// The RMS difference of two grids is never below the RMS of the differences
// of their projections on a few orthonormal curves over the 401 grid points
// (Bessel's inequality), nor below the difference of their means (the
// projection on the constant curve, one unit curve alone). The curves here
// are the blocks: curve k is 1/√m over the m points of block k of the grid,
// 0 elsewhere, so that a grid's projections are its blocks' sums, read in
// one pass. A search that compares many references with many candidates
// finds most pairs far apart: these numbers prove it, and only the pairs
// left over need their RMSE computed in full.
//
// The proof holds for the values as the full computation rounds them: a pair
// proved apart is one whose computed RMSE(a, b) is at or above the tolerance
// (or not a number), never one it finds below (rmse_screen.cpp has the
// margin's reasoning).
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/checked_array.h"

namespace ColorModule {

class RmseScreen {
 public:
  static constexpr int kBlocks = 16;
  static constexpr std::int64_t kPoints = 401;

  // A grid's projection on the constant curve (√401 times its mean), on the
  // curve of each block, and the 2-norm of its values (as computed: the
  // margin allows for their rounding). A grid of fewer than 401 values, or
  // with values that are not finite, gives numbers that prove nothing apart.
  struct Numbers {
    double mean = 0.0;
    std::array<double, kBlocks> block{};
    double norm = 0.0;
  };
  static Numbers NumbersOf(const DoubleArray& grid);

  // The first grid point of block k (0 <= k <= kBlocks; kBlocks gives 401):
  // the blocks are as long as can be, a point apart at most.
  static std::int64_t BlockStart(int k);

  // Whether the screen proves anything at this tolerance: a finite one
  // between 1e-100 and 1e100, where no value of the margin's reasoning
  // overflows or loses itself in numbers too small to hold their digits.
  static bool Proves(double tolerance);

  // The references' numbers, laid out to be screened against one candidate
  // at a time.
  RmseScreen(const std::vector<Numbers>& references, double tolerance);

  // The places of the references not proved apart from the candidate (those
  // whose RMSE from it, as ColorModule::RMSE computes it, may lie below the
  // tolerance), in no particular order, into `places` (room for every
  // reference); their count.
  std::size_t NotApart(const Numbers& candidate, std::uint32_t* places) const;

 private:
  std::size_t count_ = 0;
  bool proves_ = false;
  // The references of finite numbers, ascending by their means; each one's
  // mean, its blocks (block k of the i-th at [k * sorted_ + i]), the
  // distance it reaches before the margin for the candidate, and its place.
  std::size_t sorted_ = 0;
  std::vector<double> means_;
  std::vector<double> blocks_;
  std::vector<double> reach_;
  std::vector<std::uint32_t> place_;
  double farthest_ = 0.0;  // the largest reach
  std::vector<std::uint32_t> unsorted_;  // the places of the others (never proved apart)
};

}  // namespace ColorModule
