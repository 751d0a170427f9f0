// SPDX-License-Identifier: MIT
#pragma once
// A few numbers of a grid spectrum that prove most pairs of spectra at least
// a tolerance apart by RMSE without reading either spectrum again.
//
// The RMS difference of two grids is never below the RMS of the differences
// of their projections on a few orthonormal curves over the 401 grid points
// (Bessel's inequality; the first curve is the constant one, whose projection
// difference is that of the means). A search that compares many references
// with many candidates finds most pairs far apart: their projections alone
// prove it, and only the pairs left over need their RMSE computed in full.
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
  static constexpr int kCurves = 6;
  static constexpr std::int64_t kPoints = 401;

  // A grid's projections on the curves and the 2-norm of its values (as
  // computed: the margin allows for its rounding). A grid of fewer than 401
  // values, or with values that are not finite, gives numbers that prove
  // nothing apart.
  struct Numbers {
    std::array<double, kCurves> projection{};
    double norm = 0.0;
  };
  static Numbers NumbersOf(const DoubleArray& grid);

  // Curve k (0 <= k < kCurves) at grid point n: the cosines of the discrete
  // cosine transform over the 401 points, curve 0 the constant 1/√401.
  static double Curve(int k, std::int64_t n);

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
  // projections (curve k of the i-th at [k * sorted_ + i]), the distance it
  // reaches before the margin for the candidate, and its place.
  std::size_t sorted_ = 0;
  std::vector<double> projections_;
  std::vector<double> reach_;
  std::vector<std::uint32_t> place_;
  double farthest_ = 0.0;  // the largest reach
  std::vector<std::uint32_t> unsorted_;  // the places of the others (never proved apart)
};

}  // namespace ColorModule
