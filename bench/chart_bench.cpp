// The reflective chart measurement window on a chart of 1,000 patches: one
// paint of the chart view, and the walk over every patch with the i1Pro
// stand-in answering at once (one reading per patch), each patch handed to
// the collection window and the chart view repainted; and opening the chart
// file. Targets: a paint under 20 ms; the walk under 3 ms per patch (3 s for
// the chart); opening under 50 ms.
#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QImage>
#include <QTemporaryDir>
#include <QPainter>
#include <array>

#include "../tests/collection/colour_setup.h"
#include "app/app.h"
#include "chart_bench_support.h"
#include "app/app_qt.h"
#include "collection/win_collection.h"
#include "instruments/i1pro_module.h"
#include "instruments/vendor_library.h"
#include "measure/chart_file.h"
#include "measure/chart_walk.h"
#include "measure/win_meas_chart_refl.h"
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

ChartWalk::Chart Chart(int n) {
  ChartWalk::Chart c;
  c.xmax = 40;
  c.ymax = 25;
  for (int i = 0; i < n; ++i)
    c.patches.push_back({"P" + std::to_string(i), "Matte", 1.0 * (i % 40), 1.0 * (i / 40), 0.9, 0.9});
  return c;
}

void BM_OpenChart(benchmark::State& state) {
  Init();
  RecordingDialogs dialogs;
  QTemporaryDir dir;
  ChartFile::Chart file;
  file.Name = QStringLiteral("Bench");
  file.Width = QStringLiteral("40");
  file.Height = QStringLiteral("25");
  for (const ChartWalk::Patch& p : Chart(static_cast<int>(state.range(0))).patches)
    file.Rows.push_back({QString::fromStdString(p.id), QStringLiteral("Matte"), QString::number(p.left),
                         QString::number(p.top), QStringLiteral("0.9"), QStringLiteral("0.9")});
  const QString path = dir.filePath(QStringLiteral("chart.txt"));
  if (!ChartFile::WriteFile(path, file)) {
    state.SkipWithError("cannot write the chart file");
    return;
  }
  WinMeasChartRefl* w = WinMeasChartRefl::Instance();
  for (auto _ : state) {
    if (!w->ChartOpenFile(path)) state.SkipWithError("the chart was refused");
  }
  w->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_OpenChart)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_PaintChart(benchmark::State& state) {
  Init();
  RecordingDialogs dialogs;
  WinMeasChartRefl* w = WinMeasChartRefl::Instance();
  w->TakeChart(Chart(static_cast<int>(state.range(0))));
  QImage target(w->CanChart->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter g(&target);
    w->CanChart_Paint(g);
  }
  w->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_PaintChart)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_WalkChart(benchmark::State& state) {
  Init();
  RecordingDialogs dialogs;
  App::InstrumentIlluminant = "A";
  App::InstrumentFilter = "None";
  if (!Bench::ConnectI1Standin("ReflectanceSpot", 3)) {
    state.SkipWithError("the i1Pro stand-in is not beside the program");
    return;
  }
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    WinCollection* c = Bench::FrontCollection();
    WinMeasChartRefl* w = WinMeasChartRefl::Instance();
    w->ChkAudio->setChecked(false);
    w->TakeChart(Chart(n));
    state.ResumeTiming();
    for (int i = 0; i < n; ++i) {
      w->BtnMeasure_Action();
      w->CanChart->repaint();
    }
    state.PauseTiming();
    if (c->gnspec != n) state.SkipWithError("not every patch was measured");
    Bench::CloseAfterRun(w, c);
    state.ResumeTiming();
  }
  Bench::PerPatch(state, n);
}
BENCHMARK(BM_WalkChart)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
