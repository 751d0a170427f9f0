// Dragging the inspector's La slider over a collection: every reported step
// recomputes every specimen's colour values, refills the list's data columns
// and redraws the selection display of the front window. Target: each step of
// a 1,000-specimen collection under 50 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSlider>

#include "../tests/collection/colour_setup.h"
#include "app/app.h"
#include "app/app_qt.h"
#include "collection/collection_store.h"
#include "collection/win_collection.h"
#include "collection/win_collection_inspector.h"
#include "offscreen_app.h"

namespace {

QApplication& Application() {
  QApplication& app = Bench::OffscreenApp();
  static bool colours = [] {
    CollectionTest::InitColour();
    AppWindows::Install();
    return true;
  }();
  (void)colours;
  return app;
}

// A reflective specimen measured 380..730 nm by 10 nm, a different curve each.
std::shared_ptr<Specimen> Patch(std::int64_t i) {
  auto s = std::make_shared<Specimen>();
  s->Id1 = "Patch " + std::to_string(i);
  s->Type = 3;
  s->DataStart = 380;
  s->DataEnd = 730;
  s->DataInc = 10;
  s->NumData = 36;
  for (std::int64_t j = 0; j < 36; ++j)
    s->DataOriginal(j) = 0.05 + 0.9 * static_cast<double>((i * 37 + j * 11) % 100) / 100.0;
  s->Init1nmData();
  return s;
}

void BM_DragLaSlider(benchmark::State& state) {
  Application();
  const std::int64_t n = state.range(0);
  auto* w = new WinCollection();
  for (std::int64_t i = 0; i < n; ++i) w->AddSpecimen(Patch(i));
  // Three data columns, two of them CIECAM02 values that follow La.
  w->LstId.SetColumnCount(6);
  w->LstId.SetHeading(2, "CIECAM02 J");
  w->LstId.SetHeading(3, "CIECAM02 C");
  w->LstId.SetHeading(4, "L*");
  w->LstId.SetListIndex(0);
  w->EnableSaveAs = true;
  w->show();
  AppWindows::BringToFront(w);
  WinCollectionInspector* ins = WinCollectionInspector::Instance();
  ins->SettingsPush(*w);
  int value = 200;
  for (auto _ : state) {
    value = value >= 1000 ? 1 : value + 7;  // one drag step
    ins->SldLa->setValue(value);
  }
  if (w->LuminanceAmbient != value) state.SkipWithError("the slider did not reach the window");
  state.counters["specimens"] = static_cast<double>(n);
  w->ResetListModified();
  delete w;
}
BENCHMARK(BM_DragLaSlider)->Arg(1000)->Unit(benchmark::kMillisecond);

// The share of one step that is the collection model's alone (colour values
// and list cells, no widgets): what remains of a step is the window's display.
void BM_ModelStepOnly(benchmark::State& state) {
  Application();
  const std::int64_t n = state.range(0);
  CollectionStore store;
  store.TakeSettingsFromApp();
  for (std::int64_t i = 0; i < n; ++i) store.AddSpecimen(Patch(i));
  store.LstId.SetColumnCount(6);
  store.LstId.SetHeading(2, "CIECAM02 J");
  store.LstId.SetHeading(3, "CIECAM02 C");
  store.LstId.SetHeading(4, "L*");
  int value = 200;
  for (auto _ : state) {
    value = value >= 1000 ? 1 : value + 7;
    store.LuminanceAmbient = value;
    store.RecalcColorimetry();
  }
}
BENCHMARK(BM_ModelStepOnly)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
