#include "colour/specimen_group.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>
#include <vector>

#include <string>
#include <utility>

#include "colour/spec_module.h"

void SpecimenGroup::SpecimenAdd(const Specimen* specimen) {
  try {
    // The copy is made before the array grows, so a copy that fails leaves
    // no blank specimen behind in the graph set.
    auto copy = std::make_shared<Specimen>();
    SpecModule::CopySpecimen(specimen, copy.get());
    Specimens.Append(std::move(copy));
  } catch (...) {
    SpecModule::ShowMessage("** Error ** Unable to allocate specimen storage.");
  }
}

void SearchResultGroup::SpecimenAdd(std::shared_ptr<Specimen> specimen, const std::string& collectionName,
                                    double metric) {
  const std::int64_t before = Specimens.Count();
  try {
    Specimens.Append(std::move(specimen));
    CollectionName.Append(collectionName);
    Metric1.Append(metric);
  } catch (...) {
    // Keep the three arrays parallel: undo whatever part of the match was added.
    Specimens.ResizeTo(before - 1);
    CollectionName.ResizeTo(before - 1);
    Metric1.ResizeTo(before - 1);
    SpecModule::ShowMessage("** Error ** Unable to allocate search result specimen storage.");
  }
}

void SearchResultGroup::Sort() {
  const std::int64_t last = Specimens.LastIndex();
  if (last < 1) return;
  // Check the parallel arrays before anything moves, so a broken group fails
  // whole instead of losing the entry held aside.
  if (CollectionName.LastIndex() < last || Metric1.LastIndex() < last)
    throw OutOfBoundsException("search results: " + std::to_string(Specimens.Count()) + " specimens but " +
                               std::to_string(CollectionName.Count()) + " names and " +
                               std::to_string(Metric1.Count()) + " metrics");
  // Without NaN the order is a strict weak one, and a stable sort gives the
  // one order the insertion below gives, in n log n instead of n² (a search
  // of 100,000 candidates finds thousands of matches).
  const double* metric = std::as_const(Metric1).data();
  if (std::none_of(metric, metric + last + 1, [](double m) { return std::isnan(m); })) {
    // In order already (as a search fills its groups): nothing moves.
    if (std::is_sorted(metric, metric + last + 1)) return;
    std::vector<std::int64_t> order(static_cast<std::size_t>(last + 1));
    std::iota(order.begin(), order.end(), std::int64_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [metric](std::int64_t a, std::int64_t b) { return metric[a] < metric[b]; });
    CheckedArray<std::shared_ptr<Specimen>> specimens(last + 1);
    CheckedArray<std::string> names(last + 1);
    DoubleArray metrics(last + 1);
    for (std::int64_t k = 0; k <= last; ++k) {
      const std::int64_t from = order[static_cast<std::size_t>(k)];
      specimens(k) = std::move(Specimens(from));
      names(k) = std::move(CollectionName(from));
      metrics(k) = metric[from];
    }
    // Entries past `last` (none in a sound group) stay where they were.
    for (std::int64_t k = last + 1; k < CollectionName.Count(); ++k) names.Append(std::move(CollectionName(k)));
    for (std::int64_t k = last + 1; k < Metric1.Count(); ++k) metrics.Append(Metric1(k));
    Specimens = std::move(specimens);
    CollectionName = std::move(names);
    Metric1 = std::move(metrics);
    return;
  }
  for (std::int64_t n = last - 1; n >= 0; --n) {
    const double m = Metric1(n);
    std::string name = std::move(CollectionName(n));
    std::shared_ptr<Specimen> spec = std::move(Specimens(n));
    std::int64_t i = n + 1;
    while (i <= last && m > Metric1(i)) {
      Metric1(i - 1) = Metric1(i);
      CollectionName(i - 1) = std::move(CollectionName(i));
      Specimens(i - 1) = std::move(Specimens(i));
      ++i;
    }
    Metric1(i - 1) = m;
    CollectionName(i - 1) = std::move(name);
    Specimens(i - 1) = std::move(spec);
  }
}
