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
// property test and the fuzz target read the same readers there).
//
// By hand, DISABLED_EveryChoiceOfKinds reads every choice of one edit of each
// kind QUORVEL_ROW_EDITS_KINDS names (as a report names a class: "replace by
// a word + break the line inside + drop field" by default) on distinct lines
// of those rows, in the variant
// QUORVEL_ROW_EDITS_VARIANT (an index of kVariants): a wider look at three
// damages than the chains of the property test, too many for every run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "row_edits_run.h"

using namespace RowEdits;

namespace {

constexpr int kPairRows = 6;

Sound SoundOf(Variant v) { return Make(v.layout, kPairRows, v.shape); }

// The edits that may stand beside others, on the lines of the rows they
// touch: the first three; where rows are wide (80 values), the second, the
// one whose every byte a line break is put before, and the third: the pairs
// of a wide row's bytes with its neighbour's edits are what its width adds.
std::vector<Edit> EditsOfRows(const Sound& s) {
  const int first = s.shape == Shape::Plain ? 0 : 1, last = 2;
  std::vector<Edit> out;
  for (const Edit& e : SingleEdits(s)) {
    const Line& l = s.lines[e.line];
    if (Combinable(e) && l.role == Role::Row && !l.rows.empty() && l.rows.front() >= first && l.rows.front() <= last)
      out.push_back(e);
  }
  return out;
}

// A variant's pairs in kParts parts (those whose first edit's place in the
// list is the part's, modulo kParts), so that a wide variant's many are
// spread over the shards.
constexpr int kParts = 4;
class RowEditsPairs : public ::testing::TestWithParam<std::tuple<int, int>> {};

}  // namespace

TEST_P(RowEditsPairs, EveryPairOfEditsKeepsTheRule) {
  const auto [variant, part] = GetParam();
  const Variant v = kVariants[variant];
  const Sound s = SoundOf(v);
  const std::vector<Edit> edits = EditsOfRows(s);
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

TEST(RowEditsWide, DISABLED_EveryChoiceOfKinds) {
  const char* index = std::getenv("QUORVEL_ROW_EDITS_VARIANT");
  const Variant v = kVariants[index ? std::strtoul(index, nullptr, 10) % std::size(kVariants) : 0];
  const Sound s = SoundOf(v);
  // The kinds as a report names a class of them (Edit::KindName, joined by
  // " + "), so that one a failure names can be read again as it stands.
  std::vector<std::string> kinds;
  {
    const char* named = std::getenv("QUORVEL_ROW_EDITS_KINDS");
    std::string list = named ? named : "replace by a word + break the line inside + drop field";
    for (std::size_t at = 0;;) {
      const std::size_t plus = list.find(" + ", at);
      kinds.push_back(list.substr(at, plus == std::string::npos ? std::string::npos : plus - at));
      if (plus == std::string::npos) break;
      at = plus + 3;
    }
  }
  const std::vector<Edit> edits = EditsOfRows(s);
  std::vector<std::vector<Edit>> byKind(kinds.size());
  for (const Edit& e : edits)
    for (std::size_t k = 0; k < kinds.size(); ++k)
      if (e.KindName() == kinds[k]) byKind[k].push_back(e);
  for (std::size_t k = 0; k < kinds.size(); ++k)
    ASSERT_FALSE(byKind[k].empty()) << "no edit of the kind \"" << kinds[k] << "\" on those rows";
  Tried t;
  std::vector<Edit> chosen;
  const std::function<void(std::size_t)> choose = [&](std::size_t k) {
    if (k == kinds.size()) {
      if (Held(s, chosen)) Try(s, chosen, t);
      return;
    }
    for (const Edit& e : byKind[k]) {
      bool sameLine = false;
      for (const Edit& c : chosen) sameLine = sameLine || c.line == e.line;
      if (sameLine) continue;
      chosen.push_back(e);
      choose(k + 1);
      chosen.pop_back();
    }
  };
  choose(0);
  EXPECT_EQ(t.failed, 0u) << VariantName(v) << ": " << Report(t);
  std::printf("%s: %zu edited files\n", VariantName(v).c_str(), t.edits);
}
