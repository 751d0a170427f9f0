// Spectral search: one reference against 10,000 and 100,000 collection
// specimens (RMS difference over the 401-point grid, the matches ranked), and
// the search window's model doing the same through Search (result rows
// included). ContiguousSum reads as many doubles from one contiguous array
// with four sums in the same run: the pace memory allows on this machine, so
// the ratio of the two bytes_per_second figures holds however busy it is.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "../tests/collection/colour_setup.h"
#include "tools/search_store.h"

namespace {

// 10,000 smooth reflectance curves; about one in twenty lies within 0.05 of
// the reference.
std::vector<SearchSource> Candidates(int count = 10000) {
  std::vector<SearchSource> sources(1);
  sources[0].title = "Bench";
  std::uint32_t seed = 12345;
  auto rnd = [&seed](double lo, double hi) {
    seed = seed * 1664525u + 1013904223u;
    return lo + (hi - lo) * (seed >> 8) / double(1u << 24);
  };
  for (int n = 0; n < count; ++n) {
    auto s = std::make_shared<Specimen>();
    s->Id1 = "S" + std::to_string(n);
    const double offset = rnd(-0.5, 0.5), tilt = rnd(-0.2, 0.2);
    for (int i = 0; i <= 400; ++i) s->Data1nm(i) = 0.5 + offset + tilt * (i - 200) / 400.0;
    s->Data1nmAvailable = true;
    sources[0].specimens.push_back(s);
  }
  return sources;
}

std::shared_ptr<Specimen> Reference() {
  auto r = std::make_shared<Specimen>();
  r->Id1 = "reference";
  for (int i = 0; i <= 400; ++i) r->Data1nm(i) = 0.5;
  r->Data1nmAvailable = true;
  return r;
}

constexpr double kGridBytes = 401.0 * sizeof(double);

void BM_SearchSpectra(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::vector<SearchSource> sources = Candidates(count);
  CheckedArray<std::shared_ptr<Specimen>> refs{Reference()};
  CheckedArray<std::shared_ptr<SearchResultGroup>> groups{std::make_shared<SearchResultGroup>()};
  for (auto _ : state) {
    SearchSpectra(refs, sources, 0.05, groups);
    benchmark::DoNotOptimize(groups(0)->Metric1.Count());
  }
  state.counters["matches"] = static_cast<double>(groups(0)->Metric1.Count());
  state.SetItemsProcessed(state.iterations() * count);
  state.SetBytesProcessed(static_cast<std::int64_t>(static_cast<double>(state.iterations()) * count * kGridBytes));
}
BENCHMARK(BM_SearchSpectra)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ContiguousSum(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0)) * 401;
  std::vector<double> v(n, 0.5);
  for (auto _ : state) {
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
      s0 += v[i];
      s1 += v[i + 1];
      s2 += v[i + 2];
      s3 += v[i + 3];
    }
    for (; i < n; ++i) s0 += v[i];
    benchmark::DoNotOptimize((s0 + s1) + (s2 + s3));
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(static_cast<double>(state.iterations()) * state.range(0) * kGridBytes));
}
BENCHMARK(BM_ContiguousSum)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SearchStoreSearch(benchmark::State& state) {
  CollectionTest::InitColour();
  const std::vector<SearchSource> sources = Candidates();
  SearchStore store;
  store.OpenSettings({"Bench"});
  Specimen ref;
  ref.Id1 = "reference";
  ref.Type = 3;
  ref.DataStart = 380;
  ref.DataEnd = 780;
  ref.DataInc = 10;
  ref.NumData = 41;
  for (int i = 0; i < 41; ++i) ref.DataOriginal(i) = 0.5;
  store.AddSpecimen(ref);
  for (auto _ : state) {
    store.Search(sources);
    benchmark::DoNotOptimize(store.LstResults.RowCount());
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_SearchStoreSearch)->Unit(benchmark::kMillisecond);

}  // namespace
