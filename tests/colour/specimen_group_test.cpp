// Graph sets (own deep copies) and search results (shared specimens, stable
// sort by metric).
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "colour/spec_module.h"
#include "colour/specimen_group.h"

namespace {

// Exercises adding to two specimen containers and sorting the second, whose specimens, collection
// names and metrics sit in parallel arrays that must stay in step. Named builds specimens told
// apart by Id1 alone, so a test can follow each one through an add or a sort. Failed adds are
// observed as messages: MessageCatcher redirects the shared sink into texts while it lives.
// Sorting is checked against small hand-worked orders, a large generated set, and a group whose
// arrays disagree in length.
struct MessageCatcher {
  std::vector<std::string> texts;
  MessageCatcher() {
    // The lambda holds this catcher's address, so the sink must be reset before the catcher goes
    // away.
    SpecModule::SetMessageSink([this](const std::string& t) { texts.push_back(t); });
  }
  // Clears the sink instead of putting back an earlier one, so catchers cannot be nested.
  ~MessageCatcher() { SpecModule::SetMessageSink(nullptr); }
};

std::shared_ptr<Specimen> Named(const std::string& id) {
  auto s = std::make_shared<Specimen>();
  s->Id1 = id;
  return s;
}

}  // namespace

TEST(SpecimenGroup, AddsAnIndependentCopy) {
  SpecimenGroup g;
  Specimen src;
  src.Id1 = "red tile";
  src.NumData = 3;
  src.DataOriginal(2) = 0.4;
  src.Data1nm(10) = 0.3;
  src.Data1nmAvailable = true;
  g.SpecimenAdd(src);
  ASSERT_EQ(g.Specimens.Count(), 1);
  const Specimen& copy = *g.Specimens(0);
  EXPECT_NE(&copy, &src);
  EXPECT_EQ(copy.Id1, "red tile");
  EXPECT_EQ(copy.DataOriginal(2), 0.4);
  EXPECT_EQ(copy.Data1nm(10), 0.3);
  EXPECT_FALSE(copy.Data1nmAvailable);  // not carried: the copy resamples first
  // Changing the source after the add shows that neither the text nor the grid is shared with the
  // copy.
  src.Id1 = "changed";
  src.Data1nm(10) = 9;
  EXPECT_EQ(copy.Id1, "red tile");
  EXPECT_EQ(copy.Data1nm(10), 0.3);
}

TEST(SpecimenGroup, FailedCopyLeavesNoBlankSpecimen) {
  MessageCatcher messages;
  SpecimenGroup g;
  g.SpecimenAdd(*Named("kept"));
  Specimen bad;
  bad.NumData = 402;  // runs off the arrays part-way through the copy
  g.SpecimenAdd(bad);
  g.SpecimenAdd(nullptr);
  EXPECT_EQ(g.Specimens.Count(), 1);
  EXPECT_EQ(g.Specimens(0)->Id1, "kept");
  // One message per rejected add, the oversized specimen first and the null pointer second;
  // neither call throws.
  ASSERT_EQ(messages.texts.size(), 2u);
  EXPECT_EQ(messages.texts[0], "** Error ** Unable to allocate specimen storage.");
}

TEST(SearchResultGroup, AddKeepsTheVeryObject) {
  SearchResultGroup g;
  auto s = Named("A");
  g.SpecimenAdd(s, "c1", 0.25);
  ASSERT_EQ(g.Specimens.Count(), 1);
  EXPECT_EQ(g.Specimens(0).get(), s.get());
  EXPECT_EQ(g.CollectionName(0), "c1");
  EXPECT_EQ(g.Metric1(0), 0.25);
}

TEST(SearchResultGroup, SortIsStableAndMovesWholeEntries) {
  struct Case {
    std::vector<double> metrics;
    std::vector<int> expectedOrder;  // indexes of the entries as added
  };
  const double nan = std::nan("");
  // In the four-value case 0.1 (entry 1) and 0.2 (entry 3) come first, then the tied 0.3s in the
  // order added, 0 before 2.
  const Case cases[] = {
      {{}, {}},
      {{0.7}, {0}},
      {{0.3, 0.1, 0.3, 0.2}, {1, 3, 0, 2}},
      {{0.1, 0.2, 0.3}, {0, 1, 2}},
      {{0.3, 0.2, 0.1}, {2, 1, 0}},
      {{0.5, nan, 0.1}, {0, 1, 2}},  // nothing moves past a NaN
  };
  for (const Case& c : cases) {
    SearchResultGroup g;
    std::vector<std::shared_ptr<Specimen>> added;
    for (size_t k = 0; k < c.metrics.size(); ++k) {
      added.push_back(Named(std::string(1, static_cast<char>('A' + k))));
      g.SpecimenAdd(added.back(), "c" + std::to_string(k + 1), c.metrics[k]);
    }
    g.Sort();
    ASSERT_EQ(g.Specimens.Count(), static_cast<std::int64_t>(c.expectedOrder.size()));
    ASSERT_EQ(g.CollectionName.Count(), g.Specimens.Count());
    ASSERT_EQ(g.Metric1.Count(), g.Specimens.Count());
    for (size_t k = 0; k < c.expectedOrder.size(); ++k) {
      const int from = c.expectedOrder[k];
      // Comparing pointers shows that sorting moves the shared objects themselves, not equal
      // copies.
      EXPECT_EQ(g.Specimens(k).get(), added[from].get()) << k;
      EXPECT_EQ(g.CollectionName(k), "c" + std::to_string(from + 1)) << k;
      const double m = c.metrics[from];
      // NaN never compares equal, even to itself, so it needs its own check.
      if (std::isnan(m))
        EXPECT_TRUE(std::isnan(g.Metric1(k)));
      else
        EXPECT_EQ(g.Metric1(k), m) << k;
    }
  }
}

// Thousands of matches with many ties (a large search): the order is the one
// the stable insertion rule gives (ascending, equal metrics in the order
// added), worked out here independently of the sort.
TEST(SearchResultGroup, SortOfManyTiedMatchesKeepsTheOrderAdded) {
  SearchResultGroup g;
  std::vector<std::pair<double, int>> expected;
  std::uint32_t seed = 7;
  for (int k = 0; k < 3000; ++k) {
    // Unsigned arithmetic wraps at 32 bits, so the fixed seed gives the same metrics on every run.
    seed = seed * 1664525u + 1013904223u;
    const double m = static_cast<double>((seed >> 8) % 50) / 1000.0;  // 50 distinct values
    g.SpecimenAdd(Named("s" + std::to_string(k)), "c" + std::to_string(k), m);
    // The unique k breaks ties when pairs are compared, so a plain std::sort has just one possible
    // result.
    expected.emplace_back(m, k);
  }
  // Ascending metric, then ascending order of addition: the stable order.
  std::sort(expected.begin(), expected.end());
  g.Sort();
  ASSERT_EQ(g.Specimens.Count(), 3000);
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(g.Metric1(static_cast<std::int64_t>(k)), expected[k].first);
    EXPECT_EQ(g.CollectionName(static_cast<std::int64_t>(k)), "c" + std::to_string(expected[k].second));
    EXPECT_EQ(g.Specimens(static_cast<std::int64_t>(k))->Id1, "s" + std::to_string(expected[k].second));
  }
}

TEST(SearchResultGroup, SortOfBrokenGroupFailsWithoutLosingEntries) {
  SearchResultGroup g;
  g.SpecimenAdd(Named("A"), "c1", 0.3);
  g.SpecimenAdd(Named("B"), "c2", 0.1);
  g.Metric1.ResizeTo(0);  // arrays no longer parallel
  // The metrics 0.3 and 0.1 would have swapped the entries, so finding A still first shows nothing
  // moved before the throw.
  EXPECT_THROW(g.Sort(), OutOfBoundsException);
  EXPECT_EQ(g.Specimens(0)->Id1, "A");
  EXPECT_EQ(g.Specimens(1)->Id1, "B");
  EXPECT_EQ(g.CollectionName(1), "c2");
}
