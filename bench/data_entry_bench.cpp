// The data editor: Enter making 401 rows (380 to 780 nm by 1 nm) and Done
// handing the typed spectrum to a collection window that already holds
// 10,000 specimens. Targets: each under 100 ms.
#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>

#include "../tests/collection/colour_setup.h"
#include "app/app.h"
#include "app/app_qt.h"
#include "collection/collection_store.h"
#include "collection/win_collection.h"
#include "offscreen_app.h"
#include "platform/recording_dialogs.h"
#include "tools/win_edit_data.h"

namespace {

void Init() {
  static bool done = false;
  if (done) return;
  done = true;
  Bench::OffscreenApp();
  CollectionTest::InitColour();
  AppWindows::Install();
}

WinEditData* Filled() {
  WinEditData* e = WinEditData::Instance();
  e->CreateNewSpecimen();
  e->TxtNmStart->setText(QStringLiteral("380"));
  e->TxtNmEnd->setText(QStringLiteral("780"));
  e->TxtNmInc->setText(QStringLiteral("1"));
  e->TxtDefaultValue->setText(QStringLiteral("0.5"));
  e->BtnEnter_Action();
  e->PopType->setCurrentIndex(3);
  return e;
}

void BM_Enter401Rows(benchmark::State& state) {
  Init();
  WinEditData* e = Filled();
  for (auto _ : state) {
    e->BtnEnter_Action();
    benchmark::DoNotOptimize(e->LstData->rowCount());
  }
  delete e;
}
BENCHMARK(BM_Enter401Rows)->Unit(benchmark::kMillisecond);

void BM_DoneInto10000(benchmark::State& state) {
  Init();
  RecordingDialogs dialogs;
  auto* c = new WinCollection();
  c->show();
  AppWindows::BringToFront(c);
  {
    FlagScope bulk(c->UpdateInProgress, true);
    for (int i = 0; i < 10000; ++i) {
      auto s = std::make_shared<Specimen>();
      s->Id1 = "Patch " + std::to_string(i);
      s->Type = 3;
      s->DataStart = 380, s->DataEnd = 780, s->DataInc = 10, s->NumData = 41;
      for (int j = 0; j <= 40; ++j) s->DataOriginal(j) = 0.2 + 0.6 * ((i * 7 + j) % 97) / 97.0;
      c->AddSpecimen(s);
    }
  }
  for (auto _ : state) {
    state.PauseTiming();
    WinEditData* e = Filled();
    state.ResumeTiming();
    e->BtnDone_Action();
    state.PauseTiming();
    delete e;
    state.ResumeTiming();
  }
  c->ResetListModified();
  delete c;
}
BENCHMARK(BM_DoneInto10000)->Unit(benchmark::kMillisecond);

}  // namespace
