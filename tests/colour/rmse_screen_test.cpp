// SPDX-License-Identifier: MIT
// The screen that proves pairs of grid spectra apart by RMSE from a few
// numbers of each: its blocks cover the 401 grid points once, far pairs are
// proved apart,
// and numbers of values that are not finite, or a tolerance outside the
// range the margin is reasoned for, prove nothing. That the screen never
// drops a pair the full computation keeps, at the tolerance itself, is
// tested through the search (search_store_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "colour/rmse_screen.h"
#include "colour/spectral_measures.h"

namespace {

using ColorModule::RmseScreen;

DoubleArray Grid(const std::function<double(double)>& f) {
  DoubleArray g(401);
  for (std::int64_t n = 0; n <= 400; ++n) g(n) = f(static_cast<double>(n));
  return g;
}

// How many of the references the screen leaves for the candidate.
std::size_t Left(const std::vector<DoubleArray>& references, const DoubleArray& candidate, double tolerance) {
  std::vector<RmseScreen::Numbers> numbers;
  for (const DoubleArray& r : references) numbers.push_back(RmseScreen::NumbersOf(r));
  const RmseScreen screen(numbers, tolerance);
  std::vector<std::uint32_t> places(references.size());
  return screen.NotApart(RmseScreen::NumbersOf(candidate), places.data());
}

// The blocks, whose curves are orthonormal (what Bessel's inequality, and so
// the proof, needs) because no grid point lies in two of them: they follow
// each other from point 0 to point 400, as long as can be, a point apart at
// most.
TEST(RmseScreen, BlocksCoverTheGridOnce) {
  EXPECT_EQ(RmseScreen::BlockStart(0), 0);
  EXPECT_EQ(RmseScreen::BlockStart(RmseScreen::kBlocks), 401);
  std::int64_t shortest = 401, longest = 0;
  for (int k = 0; k < RmseScreen::kBlocks; ++k) {
    const std::int64_t length = RmseScreen::BlockStart(k + 1) - RmseScreen::BlockStart(k);
    shortest = std::min(shortest, length);
    longest = std::max(longest, length);
  }
  EXPECT_GE(shortest, 1);
  EXPECT_LE(longest - shortest, 1);
}

// Pairs whose RMSE (by the rule) lies well beyond the tolerance are proved
// apart, each by a different part of the numbers: the means, and the blocks
// where the means are the same (a tilt, a wave).
TEST(RmseScreen, ProvesFarPairsApart) {
  const struct {
    const char* what;
    std::function<double(double)> a, b;
  } cases[] = {
      {"levels 0.1 apart", [](double) { return 0.5; }, [](double) { return 0.6; }},
      {"tilted the other way", [](double n) { return 0.3 + n / 1000; }, [](double n) { return 0.7 - n / 1000; }},
      {"a wave across the range", [](double) { return 0.5; },
       [](double n) { return 0.5 + 0.2 * std::cos(3.14159265358979 * 2 * (n + 0.5) / 401); }},
  };
  for (const auto& c : cases) {
    const DoubleArray a = Grid(c.a), b = Grid(c.b);
    ASSERT_GT(ColorModule::RMSE(a, b), 0.07) << c.what;
    EXPECT_EQ(Left({a}, b, 0.05), 0u) << c.what;
  }
}

// Numbers of values that are not finite, of a grid too short, or a tolerance
// outside 1e-100 to 1e100, prove nothing: the references are left for the
// full computation, which decides (NaN never matches, a short grid fails).
// Where one reference is to blame, the other, far from the candidate, is
// still proved apart.
TEST(RmseScreen, ProvesNothingBeyondWhatItsMarginHoldsFor) {
  const DoubleArray flat = Grid([](double) { return 0.5; });
  const DoubleArray far = Grid([](double) { return 5.0; });
  auto with = [](DoubleArray g, std::int64_t n, double v) {
    g(n) = v;
    return g;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  DoubleArray shortGrid = far;
  shortGrid.ResizeTo(399);
  const struct {
    const char* what;
    std::vector<DoubleArray> references;
    DoubleArray candidate;
    double tolerance;
    std::size_t left;
  } cases[] = {
      {"a candidate value not a number", {flat, flat}, with(far, 17, nan), 0.05, 2},
      {"a candidate value infinite", {flat, flat}, with(far, 17, inf), 0.05, 2},
      {"a candidate grid of 400 values", {flat, flat}, shortGrid, 0.05, 2},
      {"a reference value not a number", {with(flat, 300, nan), flat}, far, 0.05, 1},
      {"a reference value infinite", {with(flat, 300, -inf), flat}, far, 0.05, 1},
      {"a reference grid of 400 values", {shortGrid, flat}, Grid([](double) { return 50.0; }), 0.05, 1},
      {"tolerance 0", {flat, flat}, far, 0.0, 2},
      {"tolerance below 1e-100", {flat, flat}, far, 1e-101, 2},
      {"tolerance above 1e100", {flat, flat}, Grid([](double) { return 1e110; }), 1e101, 2},
      {"tolerance not a number", {flat, flat}, far, nan, 2},
      {"tolerance below 0", {flat, flat}, far, -0.05, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(Left(c.references, c.candidate, c.tolerance), c.left) << c.what;
}

}  // namespace
