// The collection window's specimen list: filling it with n specimens (the
// window's own AddSpecimen with the selection display held off, so rows,
// data columns, colour boxes and the list widget are all counted) and
// re-sorting it by a numeric data column (the rows move in the widget; no
// row is rebuilt). Targets: 10,000 rows filled in under 300 ms, sorted in
// under 100 ms, both growing linearly from 1,000 to 10,000.
#include <benchmark/benchmark.h>


#include "../tests/collection/colour_setup.h"
#include "app/app.h"
#include "collection/collection_store.h"
#include "collection/win_collection.h"
#include "offscreen_app.h"
#include "platform/recording_dialogs.h"

namespace {

void Init() {
  static bool done = false;
  if (done) return;
  done = true;
  Bench::OffscreenApp();
  CollectionTest::InitColour();
}

std::vector<std::shared_ptr<Specimen>> MakeSpecimens(std::int64_t n) {
  std::vector<std::shared_ptr<Specimen>> v;
  for (std::int64_t i = 0; i < n; ++i) {
    auto s = std::make_shared<Specimen>();
    s->Id1 = "Patch " + std::to_string(i);
    s->Type = 3;
    s->DataStart = 380;
    s->DataEnd = 780;
    s->DataInc = 10;
    s->NumData = 41;
    for (int j = 0; j <= 40; ++j) s->DataOriginal(j) = 0.2 + 0.6 * ((i * 7 + j) % 97) / 97.0;
    s->Init1nmData();
    v.push_back(s);
  }
  return v;
}

// As opening a file does: the rows are added with the selection display held
// off, then the last row is selected, which shows every row in the widget.
void Fill(WinCollection& w, const std::vector<std::shared_ptr<Specimen>>& v) {
  {
    FlagScope bulk(w.UpdateInProgress, true);
    for (const auto& s : v) w.AddSpecimen(s);
  }
  w.LstId.SetListIndex(w.LstId.RowCount() - 1);
}

void BM_FillList(benchmark::State& state) {
  Init();
  RecordingDialogs dialogs;
  const auto v = MakeSpecimens(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto* w = new WinCollection();
    w->LstId.SetDataColumns({"L*", "a*", "b*"});
    state.ResumeTiming();
    Fill(*w, v);
    state.PauseTiming();
    w->ResetListModified();
    delete w;
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FillList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The same fill without the window: the model's share (colour values, cells,
// colour boxes), so the list widget's share is the difference.
void BM_FillModelOnly(benchmark::State& state) {
  Init();
  const auto v = MakeSpecimens(state.range(0));
  for (auto _ : state) {
    CollectionStore st;
    st.TakeSettingsFromApp();
    st.LstId.SetDataColumns({"L*", "a*", "b*"});
    FlagScope bulk(st.UpdateInProgress, true);
    for (const auto& s : v) st.AddSpecimen(s);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FillModelOnly)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_SortNumericColumn(benchmark::State& state) {
  Init();
  RecordingDialogs dialogs;
  const auto v = MakeSpecimens(state.range(0));
  auto* w = new WinCollection();
  w->LstId.SetDataColumns({"L*", "a*", "b*"});
  Fill(*w, v);
  w->ColNumSort[3] = true;  // a*
  bool ascending = true;
  for (auto _ : state) {
    w->LstId_SortColumn(3, ascending);
    ascending = !ascending;
  }
  state.SetComplexityN(state.range(0));
  w->ResetListModified();
  delete w;
}
BENCHMARK(BM_SortNumericColumn)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
