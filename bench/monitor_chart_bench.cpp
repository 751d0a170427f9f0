// The display chart measurement window on a chart of 1,000 patches: opening
// the chart file, and the automatic run over every patch with settle time 0
// and the i1Pro stand-in answering at once (one reading per patch), each
// patch colour shown on the monitor patch window and repainted, each patch
// handed to the collection window. Targets: opening under 50 ms; the run
// under 3 ms per patch (3 s for the chart).
#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <array>

#include "../tests/collection/colour_setup.h"
#include "app/app.h"
#include "chart_bench_support.h"
#include "app/app_qt.h"
#include "collection/win_collection.h"
#include "instruments/i1pro_module.h"
#include "instruments/vendor_library.h"
#include "measure/chart_file.h"
#include "measure/win_meas_chart_emis_mon.h"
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

// A display chart file of n patches in a folder that lives as long as the program.
QString ChartPath(int n) {
  static QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("monitor-%1.txt").arg(n));
  if (QFile::exists(path)) return path;
  ChartFile::Chart file;
  file.Type = ChartFile::ChartType::EmissiveMonitor;
  file.Name = QStringLiteral("Bench");
  for (int i = 0; i < n; ++i)
    file.Rows.push_back({QStringLiteral("P%1").arg(i), QString::number(i % 256), QString::number((i * 7) % 256),
                         QString::number((i * 13) % 256)});
  return ChartFile::WriteFile(path, file) ? path : QString();
}

void BM_OpenMonitorChart(benchmark::State& state) {
  Init();
  RecordingDialogs dialogs;
  const QString path = ChartPath(static_cast<int>(state.range(0)));
  WinMeasChartEmisMon* w = WinMeasChartEmisMon::Instance();
  for (auto _ : state) {
    if (!w->ChartOpenFile(path)) state.SkipWithError("the chart was refused");
  }
  w->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_OpenMonitorChart)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_RunMonitorChart(benchmark::State& state) {
  Init();
  RecordingDialogs dialogs;
  if (!Bench::ConnectI1Standin("EmissionSpot", 1)) {
    state.SkipWithError("the i1Pro stand-in is not beside the program");
    return;
  }
  const int n = static_cast<int>(state.range(0));
  const QString path = ChartPath(n);
  for (auto _ : state) {
    state.PauseTiming();
    WinCollection* c = Bench::FrontCollection();
    WinMeasChartEmisMon* w = WinMeasChartEmisMon::Instance();
    w->ChkAudio->setChecked(false);
    w->FldNSecs->setText(QStringLiteral("0"));
    w->ChartOpenFile(path);
    state.ResumeTiming();
    w->BtnStartStop_Action();
    state.PauseTiming();
    if (c->gnspec != n) state.SkipWithError("not every patch was measured");
    Bench::CloseAfterRun(w, c);
    state.ResumeTiming();
  }
  Bench::PerPatch(state, n);
}
BENCHMARK(BM_RunMonitorChart)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
