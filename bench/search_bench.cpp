// Spectral search: one reference against 10,000 and 100,000 collection
// specimens (RMS difference over the 401-point grid, the matches ranked), and
// the search window's model doing the same through Search (result rows
// included). The candidates are read each from its own specimen, as the
// search window reads them in every search.
// ContiguousSum reads as many doubles from one contiguous array with four
// sums in the same run: the pace memory allows on this machine, so the ratio
// of the two bytes_per_second figures holds however busy it is.
// FirstAndRepeatedSearches: the first, second and later searches of a
// collection of 100,000 side by side with the search that keeps no copy.
// SearchMeasuredAt10nm: 100,000 spectra of 36 values, their grids let go as
// a collection keeps them, against the same with every grid held.
// SearchAgainstSum: the window's first and repeated searches of a collection
// at 10,000 and 100,000, its grids held or let go, against the plain sum.
// ManyReferencesBesideLoop: 200 references searched in four collections of
// 10 nm spectra, beside the careful loop of one thread over the same pairs.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "../tests/collection/colour_setup.h"
#include "careful_search_loop.h"
#include "collection/collection_file.h"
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

double Median(std::vector<double> x) {
  std::nth_element(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(x.size() / 2), x.end());
  return x[x.size() / 2];
}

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

// 100,000 reflectances measured at 10 nm (36 values each), searched as a
// collection keeps them (range(1) = 1: each grid let go and made again for
// the comparison alone) and with every grid held (0). held_MiB: what the
// grids hold between searches (none once let go).
// A smooth reflectance measured at 10 nm from 380 to 730 nm, its grid let go
// as a collection keeps it: `level` sets its height, `phase` its shape.
std::shared_ptr<Specimen> TenNmReflectance(int n, int level, int phase) {
  auto s = std::make_shared<Specimen>();
  s->Id1 = "S" + std::to_string(n);
  s->Type = 3;
  s->DataStart = 380;
  s->DataEnd = 730;
  s->DataInc = 10;
  s->NumData = 36;
  const double a = 0.05 + 0.9 * static_cast<double>((level * 37) % 101) / 100.0;
  for (int j = 0; j < 36; ++j) s->DataOriginal(j) = a * (0.3 + 0.35 * (1 + std::sin(6.0 * j / 35.0 + 0.0648 * phase)));
  s->Init1nmData();
  s->KeepOwnValuesOnly();
  return s;
}

void BM_SearchMeasuredAt10nm(benchmark::State& state) {
  CollectionTest::InitColour();
  const int count = static_cast<int>(state.range(0));
  const bool letGo = state.range(1) != 0;
  std::vector<SearchSource> sources(1);
  sources[0].title = "Bench";
  const double before = static_cast<double>(mallinfo2().uordblks);
  for (int n = 0; n < count; ++n) {
    const std::shared_ptr<Specimen> s = TenNmReflectance(n, n, n % 97);
    if (!letGo) (void)std::as_const(*s).Data1nm.Values();  // read once: held from then on
    sources[0].specimens.push_back(s);
  }
  const double held = static_cast<double>(mallinfo2().uordblks) - before;
  auto ref = std::make_shared<Specimen>(*sources[0].specimens[5]);
  ref->Id1 = "reference";
  CheckedArray<std::shared_ptr<Specimen>> refs{ref};
  CheckedArray<std::shared_ptr<SearchResultGroup>> groups{std::make_shared<SearchResultGroup>()};
  for (auto _ : state) {
    SearchSpectra(refs, sources, 0.05, groups);
    benchmark::DoNotOptimize(groups(0)->Metric1.Count());
  }
  state.counters["matches"] = static_cast<double>(groups(0)->Metric1.Count());
  state.counters["specimens_MiB"] = held / (1024.0 * 1024.0);
}
BENCHMARK(BM_SearchMeasuredAt10nm)->Args({100000, 1})->Args({100000, 0})->Unit(benchmark::kMillisecond);

// The plain sum over n x 401 doubles with four independent accumulators: one
// accumulator would measure an add chain's latency, not the memory.
double ContiguousSum4(const std::vector<double>& v) {
  const std::size_t n = v.size();
  double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    s0 += v[i];
    s1 += v[i + 1];
    s2 += v[i + 2];
    s3 += v[i + 3];
  }
  for (; i < n; ++i) s0 += v[i];
  return (s0 + s1) + (s2 + s3);
}

void BM_ContiguousSum(benchmark::State& state) {
  const std::vector<double> v(static_cast<std::size_t>(state.range(0)) * 401, 0.5);
  for (auto _ : state) benchmark::DoNotOptimize(ContiguousSum4(v));
  state.SetBytesProcessed(
      static_cast<std::int64_t>(static_cast<double>(state.iterations()) * state.range(0) * kGridBytes));
}
BENCHMARK(BM_ContiguousSum)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The search against the plain four-sum over as many contiguous doubles,
// taken in turn nine times in this one process: "ratio" is the median of the
// nine (sum time / search time), which is the search's bytes/s over the
// sum's. A busy machine slows both alike within a round, so the ratio holds
// where the absolute figures of separate benchmarks drift apart.
void BM_SearchVsContiguousSum(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::vector<SearchSource> sources = Candidates(count);
  CheckedArray<std::shared_ptr<Specimen>> refs{Reference()};
  CheckedArray<std::shared_ptr<SearchResultGroup>> groups{std::make_shared<SearchResultGroup>()};
  std::vector<double> v(static_cast<std::size_t>(count) * 401, 0.5);
  using Clock = std::chrono::steady_clock;
  std::vector<double> ratios, searchSeconds, sumSeconds;
  for (auto _ : state) {
    for (int round = 0; round < 9; ++round) {
      const auto t0 = Clock::now();
      benchmark::DoNotOptimize(ContiguousSum4(v));
      const auto t1 = Clock::now();
      SearchSpectra(refs, sources, 0.05, groups);
      benchmark::DoNotOptimize(groups(0)->Metric1.Count());
      const auto t2 = Clock::now();
      const double sum = std::chrono::duration<double>(t1 - t0).count();
      const double search = std::chrono::duration<double>(t2 - t1).count();
      ratios.push_back(sum / search);
      sumSeconds.push_back(sum);
      searchSeconds.push_back(search);
    }
  }
  state.counters["ratio"] = Median(ratios);
  state.counters["search_GB/s"] = count * kGridBytes / Median(searchSeconds) / 1e9;
  state.counters["sum_GB/s"] = count * kGridBytes / Median(sumSeconds) / 1e9;
  state.counters["matches"] = static_cast<double>(groups(0)->Metric1.Count());
}
BENCHMARK(BM_SearchVsContiguousSum)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The search window's first search after the collection changed (its list
// turned upside down, so every candidate is taken afresh) and a repeated
// one, each against the plain four-sum over as many contiguous
// doubles (401 a specimen), at 10,000 and 100,000 specimens opened from a
// file: measured at 1 nm (range(1) = 1: every grid held, the samples
// themselves) and at 10 nm (10: 36 values from 380 to 730 nm, every grid let
// go and made again by each search). Nine rounds in this one process, each
// timing the sum, the first search and the repeated one in turn;
// first_ratio and repeated_ratio are the medians of (sum time / search
// time). kept_MiB: the heap a search window opened afresh holds after two
// searches beyond what it held before them.
void BM_SearchAgainstSum(benchmark::State& state) {
  CollectionTest::InitColour();
  const int count = static_cast<int>(state.range(0));
  const int step = static_cast<int>(state.range(1));
  const int values = step == 1 ? 401 : 36;
  std::string file;
  {
    std::vector<Specimen> made(static_cast<std::size_t>(count));
    std::vector<const Specimen*> specimens;
    std::uint32_t seed = 12345;
    auto rnd = [&seed](double lo, double hi) {
      seed = seed * 1664525u + 1013904223u;
      return lo + (hi - lo) * (seed >> 8) / double(1u << 24);
    };
    for (int n = 0; n < count; ++n) {
      Specimen& s = made[static_cast<std::size_t>(n)];
      s.Id1 = "S" + std::to_string(n);
      s.Type = 3;
      s.DataStart = 380;
      s.DataEnd = 380 + (values - 1) * step;
      s.DataInc = step;
      s.NumData = values;
      const double offset = rnd(-0.5, 0.5), tilt = rnd(-0.2, 0.2);
      for (int i = 0; i < values; ++i) s.DataOriginal(i) = 0.5 + offset + tilt * (i * step - 200) / 400.0;
      specimens.push_back(&s);
    }
    file = CollectionFile::EncodeV50("bench", specimens);
  }
  CollectionStore collection;
  collection.TakeSettingsFromApp();
  if (!collection.OpenCollectionData(file.data(), file.size(), "bench.quorvel")) state.SkipWithError("open failed");
  // The reference flat at 0.5, sampled as the candidates are.
  Specimen reference;
  reference.Id1 = "reference";
  reference.Type = 3;
  reference.DataStart = 380;
  reference.DataEnd = 380 + (values - 1) * step;
  reference.DataInc = step;
  reference.NumData = values;
  for (int i = 0; i < values; ++i) reference.DataOriginal(i) = 0.5;
  auto open = [&reference](SearchStore& store) {
    store.OpenSettings({"Bench"});
    store.Tolerance = 0.05;
    store.AddSpecimen(reference);
  };
  // The search itself: the window's candidates, taken afresh after a change,
  // and their comparison with the reference (the result rows the window then
  // makes for the matches are timed in FirstAndRepeatedSearches).
  auto search = [&collection](SearchStore& store) {
    SearchSpectraIn(store.spec, {&store.CandidatesOf(collection, "Bench")}, store.Tolerance, store.matches);
  };
  auto heap = [] { return static_cast<double>(mallinfo2().uordblks); };
  // The change before each first search: the list turned upside down (as a
  // sort does), so the search takes every one of its candidates afresh.
  std::vector<std::int64_t> reversed(static_cast<std::size_t>(count));
  for (int row = 0; row < count; ++row) reversed[static_cast<std::size_t>(row)] = count - 1 - row;
  SearchStore store;
  open(store);
  search(store);
  double kept = 0;
  {
    SearchStore fresh;
    open(fresh);
    const double before = heap();
    search(fresh);
    search(fresh);
    kept = heap() - before;
  }
  const std::vector<double> v(static_cast<std::size_t>(count) * 401, 0.5);
  using Clock = std::chrono::steady_clock;
  auto timed = [](auto&& run) {
    const auto t0 = Clock::now();
    run();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  };
  std::vector<double> sums, firsts, repeats, firstRatios, repeatRatios;
  for (auto _ : state) {
    for (int round = 0; round < 9; ++round) {
      const double sum = timed([&] { benchmark::DoNotOptimize(ContiguousSum4(v)); });
      collection.LstId.Reorder(reversed);
      collection.NoteChange();
      const double first = timed([&] { search(store); });
      const double repeated = timed([&] { search(store); });
      sums.push_back(sum);
      firsts.push_back(first);
      repeats.push_back(repeated);
      firstRatios.push_back(sum / first);
      repeatRatios.push_back(sum / repeated);
    }
  }
  state.counters["first_ratio"] = Median(firstRatios);
  state.counters["repeated_ratio"] = Median(repeatRatios);
  state.counters["sum_ms"] = Median(sums);
  state.counters["first_ms"] = Median(firsts);
  state.counters["repeated_ms"] = Median(repeats);
  state.counters["kept_MiB"] = kept / (1024.0 * 1024.0);
  state.counters["grids_released"] = static_cast<double>(
      std::count_if(collection.spec.begin(), collection.spec.end(),
                    [](const std::shared_ptr<Specimen>& s) { return s && s->Data1nm.Released(); }));
  state.counters["matches"] = static_cast<double>(store.matches(0)->Metric1.Count());
}
BENCHMARK(BM_SearchAgainstSum)
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Args({10000, 10})
    ->Args({100000, 10})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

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

// The search window's searches of a collection of 100,000 as the user makes
// them, through the window's model (the candidates kept between searches,
// and the result rows): after the collection changed, the first search, the
// second and a third. The same again with a search window opened afresh
// (new_*: nothing kept from an earlier search). plain: the same search as
// the window made it before it kept anything between searches (the
// candidates taken from the list in display order, searched, and dropped).
// Each of nine rounds changes the collection and times them all in turn, in
// this one process; the counters are the medians, so a busy machine moves
// them alike. first_over_plain: the first search's time over the plain
// search's, the median of the rounds' ratios. new_*_kept_MiB: the heap the
// new window holds after its first and its second search beyond what it
// held before them (its list of candidates and its results): no copy of the
// spectra, so it stays a small fraction of the 306 MiB they take.
struct SearchRound {
  double first = 0, second = 0, third = 0, newFirst = 0, newSecond = 0, plain = 0;
};

void BM_FirstAndRepeatedSearches(benchmark::State& state) {
  CollectionTest::InitColour();
  const int count = static_cast<int>(state.range(0));
  // The candidates of Candidates(), in a collection opened from its file.
  std::string file;
  {
    const std::vector<SearchSource> made = Candidates(count);
    std::vector<const Specimen*> specimens;
    for (const auto& s : made[0].specimens) {
      s->Type = 3;
      s->DataStart = 380;
      s->DataEnd = 780;
      s->DataInc = 1;
      s->NumData = 401;
      for (int i = 0; i <= 400; ++i) s->DataOriginal(i) = s->Data1nm(i);
      specimens.push_back(s.get());
    }
    file = CollectionFile::EncodeV50("bench", specimens);
  }
  CollectionStore collection;
  collection.TakeSettingsFromApp();
  if (!collection.OpenCollectionData(file.data(), file.size(), "bench.quorvel")) state.SkipWithError("open failed");
  auto open = [](SearchStore& store) {
    store.OpenSettings({"Bench"});
    store.Tolerance = 0.05;
    store.AddSpecimen(*Reference());
  };
  SearchStore kept;
  open(kept);
  using Clock = std::chrono::steady_clock;
  auto timed = [](auto&& run) {
    const auto t0 = Clock::now();
    run();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  };
  auto search = [&collection](SearchStore& store) { store.SearchIn({&store.CandidatesOf(collection, "Bench")}); };
  auto heap = [] { return static_cast<double>(mallinfo2().uordblks); };
  double newFirstKept = 0, newSecondKept = 0;
  std::vector<SearchRound> rounds;
  for (auto _ : state) {
    for (int round = 0; round < 9; ++round) {
      SearchRound r;
      collection.NoteChange();
      r.first = timed([&] { search(kept); });
      r.second = timed([&] { search(kept); });
      r.third = timed([&] { search(kept); });
      {
        SearchStore fresh;
        open(fresh);
        const double before = heap();
        r.newFirst = timed([&] { search(fresh); });
        newFirstKept = heap() - before;
        r.newSecond = timed([&] { search(fresh); });
        newSecondKept = heap() - before;
      }
      r.plain = timed([&] {
        SearchSource plain;
        plain.title = "Bench";
        for (std::int64_t row = 0; row < collection.LstId.RowCount(); ++row)
          plain.specimens.push_back(collection.spec(collection.LstId.StoreIndex(row)));
        kept.SearchIn({&plain});
      });
      rounds.push_back(r);
    }
  }
  auto of = [&](double SearchRound::*m) {
    std::vector<double> x;
    for (const SearchRound& r : rounds) x.push_back(r.*m);
    return Median(x);
  };
  std::vector<double> ratios;
  for (const SearchRound& r : rounds) ratios.push_back(r.first / r.plain);
  state.counters["first_ms"] = of(&SearchRound::first);
  state.counters["second_ms"] = of(&SearchRound::second);
  state.counters["third_ms"] = of(&SearchRound::third);
  state.counters["new_first_ms"] = of(&SearchRound::newFirst);
  state.counters["new_second_ms"] = of(&SearchRound::newSecond);
  state.counters["plain_ms"] = of(&SearchRound::plain);
  state.counters["first_over_plain"] = Median(ratios);
  state.counters["new_first_kept_MiB"] = newFirstKept / (1024.0 * 1024.0);
  state.counters["new_second_kept_MiB"] = newSecondKept / (1024.0 * 1024.0);
  state.counters["matches"] = static_cast<double>(kept.matches(0)->Metric1.Count());
}
BENCHMARK(BM_FirstAndRepeatedSearches)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

// 200 references against four collections of range(0) reflectances each,
// measured at 10 nm from 380 to 730 nm as the large collection's CGATS file
// has them (97 smooth curves in turn, their grids let go as a collection
// keeps them; the four bear the same identifiers, as four imports of one
// file do), through the search window's model (its result rows included),
// beside the careful loop on one thread over the same candidates and
// references (careful_search_loop.h). Five rounds in turn in this one
// process; search_cpu_ms is the search's CPU time, every thread together,
// loop_cpu_ms the loop's, cpu_over_loop the median of the rounds' ratios.
// Target: at most 0.25 (the window's own search is
// BM_SearchManyReferencesBesideLoop in large_collection_bench). same_as_loop:
// 1 when every search found the loop's matches in its order, bit for bit.
void BM_ManyReferencesBesideLoop(benchmark::State& state) {
  CollectionTest::InitColour();
  const int count = static_cast<int>(state.range(0));
  std::vector<SearchSource> sources(4);
  for (std::size_t c = 0; c < sources.size(); ++c) {
    sources[c].title = "Bench " + std::to_string(c + 1);
    for (int n = 0; n < count; ++n) sources[c].specimens.push_back(TenNmReflectance(n, n % 97, n % 97));
  }
  std::vector<const SearchSource*> list;
  for (const SearchSource& source : sources) list.push_back(&source);
  SearchStore store;
  store.OpenSettings({"Bench 1", "Bench 2", "Bench 3", "Bench 4"});
  for (int k = 0; k < 200; ++k) store.AddSpecimen(*sources[0].specimens[static_cast<std::size_t>(k * 397 % count)]);
  std::vector<double> loopCpu, searchCpu, ratios;
  bool same = true;
  double matches = 0;
  for (auto _ : state) {
    for (int round = 0; round < 5; ++round) {
      const double loop0 = Bench::ThreadCpuMs();
      const auto loop = Bench::CarefulSearchLoop(list, store.spec, store.Tolerance);
      loopCpu.push_back(Bench::ThreadCpuMs() - loop0);
      malloc_trim(0);
      const double search0 = Bench::ProcessCpuMs();
      store.SearchIn(list);
      searchCpu.push_back(Bench::ProcessCpuMs() - search0);
      ratios.push_back(searchCpu.back() / loopCpu.back());
      same = same && Bench::SameAsLoop(store.matches, loop);
      matches = 0;
      for (const auto& group : loop) matches += static_cast<double>(group.size());
    }
  }
  state.counters["loop_cpu_ms"] = Median(loopCpu);
  state.counters["search_cpu_ms"] = Median(searchCpu);
  state.counters["cpu_over_loop"] = Median(ratios);
  state.counters["same_as_loop"] = same ? 1.0 : 0.0;
  state.counters["matches"] = matches;
}
BENCHMARK(BM_ManyReferencesBesideLoop)->Arg(25000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
