// SPDX-License-Identifier: MIT
// The edits of the readers' rule that the readers do not hold yet: the
// classes that Held (row_edits_support.cpp) names, read as the property test
// reads the others. Built, but not run by ctest: it fails until the readers
// hold them, and then their classes leave the list and the property test
// reads them. QUORVEL_ROW_EDITS_DUMP=folder writes each broken file there.
//
// RowEditsWide.EveryChoiceOfKinds reads every choice of one edit of each kind
// QUORVEL_ROW_EDITS_KINDS names (as a report names a class: "replace by a
// word + break the line inside + drop field" by default) on distinct lines
// of the rows row_edits_pairs reads, in the variant QUORVEL_ROW_EDITS_VARIANT
// (an index of kVariants, 0 by default): a wider look at three damages than
// the chains of the property test, too many for every run.
//
// RowEditsWide.TheClassesOfTheFaultsFound lists the classes of three edits
// that the faults found make, one per line, the variant's index and the
// kinds parted by a TAB: tests/exchange/row_edits_sweep.sh reads every one of
// them as EveryChoiceOfKinds does, side by side.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "row_edits_run.h"

using namespace RowEdits;

TEST(RowEditsOpen, EveryEditNotYetHeld) {
  for (const Variant v : kVariants) {
    const Sound s = Make(v.layout, kRows, v.shape);
    Tried t;
    for (const std::vector<Edit>& edits : Sample(s))
      if (!Held(s, edits)) Try(s, edits, t);
    EXPECT_EQ(t.failed, 0u) << VariantName(v) << ": " << Report(t);
  }
}

TEST(RowEditsOpen, TheFaultsFoundNotYetHeld) {
  for (const Fault& f : FaultsFound()) {
    const Sound s = Make(f.variant.layout, f.rows, f.variant.shape);
    if (!f.open) continue;
    Tried t;
    Try(s, f.edits, t);
    EXPECT_EQ(t.failed, 0u) << f.what << "\n" << VariantName(f.variant) << ": " << Report(t);
  }
}

TEST(RowEditsWide, EveryChoiceOfKinds) {
  const char* index = std::getenv("QUORVEL_ROW_EDITS_VARIANT");
  const Variant v = kVariants[index ? std::strtoul(index, nullptr, 10) % std::size(kVariants) : 0];
  const Sound s = SweepSound(v);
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
  const std::vector<Edit> edits = SweepEdits(s);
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

TEST(RowEditsWide, TheClassesOfTheFaultsFound) {
  std::set<std::pair<std::size_t, std::string>> classes;
  for (const Fault& f : FaultsFound()) {
    if (f.edits.size() != 3) continue;
    std::size_t v = 0;
    while (v + 1 < std::size(kVariants) &&
           !(kVariants[v].layout == f.variant.layout && kVariants[v].shape == f.variant.shape))
      ++v;
    std::string kinds;
    for (const Edit& e : f.edits) kinds += (kinds.empty() ? "" : " + ") + e.KindName();
    classes.emplace(v, kinds);
  }
  for (const auto& [v, kinds] : classes) std::printf("%zu\t%s\n", v, kinds.c_str());
}
