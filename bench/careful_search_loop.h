// SPDX-License-Identifier: MIT
#pragma once
// The careful loop one would write on one thread for a spectral search, which
// the search's benchmarks set beside it: each candidate's 1 nm grid made once,
// compared with every reference by its sum of squared differences in the
// grid's order (as RMSE sums them, so a match gets RMSE's very value), each
// pair left as soon as its partial sum can no longer end below the
// tolerance; the matches ranked as the search ranks them. And whether a
// search's groups hold the loop's matches, in its order, bit for bit.
#include <time.h>

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "colour/specimen.h"
#include "measured_action.h"
#include "colour/specimen_group.h"
#include "platform/checked_array.h"
#include "platform/text.h"
#include "tools/search_store.h"

namespace Bench {

struct LoopMatch {
  const Specimen* specimen;
  const std::string* collection;
  double d;
};

inline std::vector<std::vector<LoopMatch>> CarefulSearchLoop(const std::vector<const SearchSource*>& sources,
                                                             const CheckedArray<std::shared_ptr<Specimen>>& references,
                                                             double tolerance) {
  std::vector<const double*> grids;
  std::vector<QString> ids;
  for (std::int64_t r = 0; r < references.Count(); ++r) {
    grids.push_back(std::as_const(references)(r)->Data1nm.Values().data());
    ids.push_back(QString::fromStdString(std::as_const(references)(r)->Id1));
  }
  // A partial sum at this limit ends at or above it, whose RMSE lies above
  // the tolerance whatever the rounding of the square root.
  const double limit = 401.0 * tolerance * tolerance * (1.0 + 1e-9);
  std::vector<std::vector<LoopMatch>> found(grids.size());
  DoubleArray scratch;
  for (const SearchSource* source : sources) {
    for (const std::shared_ptr<Specimen>& s : source->specimens) {
      const double* y = s->Data1nm.Values(scratch).data();
      for (std::size_t r = 0; r < grids.size(); ++r) {
        const double* x = grids[r];
        double sum = 0.0;
        int i = 0;
        for (; i <= 400; ++i) {
          const double d = x[i] - y[i];
          sum += d * d;
          if (sum >= limit) break;
        }
        if (i <= 400) continue;
        const double d = std::sqrt(sum / 401.0);
        if (d < tolerance && !Platform::SameText(QString::fromStdString(s->Id1), ids[r]))
          found[r].push_back({s.get(), &source->title, d});
      }
    }
  }
  for (std::vector<LoopMatch>& group : found)
    std::stable_sort(group.begin(), group.end(), [](const LoopMatch& a, const LoopMatch& b) { return a.d < b.d; });
  return found;
}

// The groups hold the loop's matches: the same specimens and collections in
// the same order, the same RMSD bit for bit.
inline bool SameAsLoop(const CheckedArray<std::shared_ptr<SearchResultGroup>>& groups,
                       const std::vector<std::vector<LoopMatch>>& loop) {
  if (groups.Count() != static_cast<std::int64_t>(loop.size())) return false;
  for (std::size_t r = 0; r < loop.size(); ++r) {
    const SearchResultGroup& g = *std::as_const(groups)(static_cast<std::int64_t>(r));
    if (g.Specimens.Count() != static_cast<std::int64_t>(loop[r].size())) return false;
    for (std::size_t k = 0; k < loop[r].size(); ++k) {
      const auto at = static_cast<std::int64_t>(k);
      if (std::as_const(g.Specimens)(at).get() != loop[r][k].specimen ||
          std::as_const(g.CollectionName)(at) != *loop[r][k].collection ||
          std::memcmp(&std::as_const(g.Metric1)(at), &loop[r][k].d, sizeof(double)) != 0)
        return false;
    }
  }
  return true;
}

}  // namespace Bench
