// SPDX-License-Identifier: MIT
// The readers' rule (row_edits_support.h) over every pair of edits, not a
// sample: in each layout and shape, a file of six rows and every two edits
// that may stand together on two lines of its first three rows (the first
// row after BEGIN_DATA and two between others; the second and the third
// where rows are wide), each read as File > Import
// reads it. The property test draws a few hundred pairs a layout; damage
// meets a file in any two places, and a reading that holds for one pair
// and not for the one beside it is what a sample misses. A ctest run per
// variant, so that they run side by side; not under the sanitizers (the
// property test and the fuzz target read the same readers there). A wider
// look at three damages, run by hand: row_edits_open's
// RowEditsWide.EveryChoiceOfKinds.
#include <gtest/gtest.h>

#include <cstdio>
#include <tuple>
#include <vector>

#include "row_edits_run.h"

using namespace RowEdits;

namespace {

// A variant's pairs in kParts parts (those whose first edit's place in the
// list is the part's, modulo kParts), so that a wide variant's many are
// spread over the shards.
constexpr int kParts = 4;
class RowEditsPairs : public ::testing::TestWithParam<std::tuple<int, int>> {};

}  // namespace

TEST_P(RowEditsPairs, EveryPairOfEditsKeepsTheRule) {
  const auto [variant, part] = GetParam();
  const Variant v = kVariants[variant];
  const Sound s = SweepSound(v);
  const std::vector<Edit> edits = SweepEdits(s);
  Tried t;
  for (std::size_t i = static_cast<std::size_t>(part); i < edits.size(); i += kParts)
    for (std::size_t j = i + 1; j < edits.size(); ++j)
      if (edits[i].line != edits[j].line && Held(s, {edits[i], edits[j]})) Try(s, {edits[i], edits[j]}, t);
  EXPECT_EQ(t.failed, 0u) << VariantName(v) << ": " << Report(t);
  std::printf("%s, part %d: %zu edited files\n", VariantName(v).c_str(), part, t.edits);
}

INSTANTIATE_TEST_SUITE_P(Variants, RowEditsPairs,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kVariants))),
                                            ::testing::Range(0, kParts)));
