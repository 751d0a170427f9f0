// Chart definition speed, offscreen: the largest display chart the window
// makes (a 17-sample 3D set, 4,913 rows each with its swatch) from "+" to
// the complete list, then saving it and opening it again; and reading a
// 10,000-patch reflective chart file. Targets: each window step under
// 0.5 s, the reflective read under 50 ms.
#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "measure/chart_file.h"
#include "measure/win_define_chart_emis_mon.h"
#include "offscreen_app.h"
#include "platform/multi_column_list.h"
#include "platform/recording_dialogs.h"

namespace {

void Init() {
  static bool done = false;
  if (done) return;
  done = true;
  Bench::OffscreenApp();
}

WinDefineChartEmisMon* Window17() {
  WinDefineChartEmisMon* w = WinDefineChartEmisMon::Instance();
  w->show();
  w->SldSamples->setValue(17);
  return w;
}

void Close(WinDefineChartEmisMon* w) {
  w->ResetChartMonModified();
  w->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_Display3DSet17(benchmark::State& state) {
  Init();
  RecordingDialogs dialogs;
  WinDefineChartEmisMon* w = Window17();
  for (auto _ : state) {
    w->LstPatch->clear();
    w->BtnAddPatches_Action();
    QCoreApplication::processEvents();
    if (w->RowCount() != 4913) state.SkipWithError("wrong row count");
  }
  Close(w);
}
BENCHMARK(BM_Display3DSet17)->Unit(benchmark::kMillisecond);

void BM_Display3DSet17SaveAndOpen(benchmark::State& state) {
  Init();
  RecordingDialogs dialogs;
  QTemporaryDir dir;
  const QString path = dir.filePath("display.txt");
  WinDefineChartEmisMon* w = Window17();
  w->BtnAddPatches_Action();
  for (auto _ : state) {
    dialogs.saveAnswers.push_back(path);
    w->ChartSave();
    dialogs.openAnswers.push_back(path);
    w->ChartOpen();
    QCoreApplication::processEvents();
    if (w->RowCount() != 4913) state.SkipWithError("wrong row count");
  }
  Close(w);
}
BENCHMARK(BM_Display3DSet17SaveAndOpen)->Unit(benchmark::kMillisecond);

void BM_ReadReflective10000(benchmark::State& state) {
  ChartFile::Chart chart;
  chart.Type = ChartFile::ChartType::Reflective;
  chart.Name = QStringLiteral("Big");
  chart.Width = QStringLiteral("100");
  chart.Height = QStringLiteral("100");
  for (int i = 0; i < 10000; ++i)
    chart.Rows.push_back({QStringLiteral("Patch-%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("matte"),
                          QString::number(i % 100), QString::number(i / 100), QStringLiteral("0.9"),
                          QStringLiteral("0.9")});
  const QByteArray bytes = ChartFile::Bytes(chart);
  for (auto _ : state) {
    const ChartFile::ReadResult r =
        ChartFile::Read(bytes, ChartFile::ChartType::Reflective, ChartFile::Reader::Measuring);
    if (r.chart.Rows.size() != 10000) state.SkipWithError("wrong row count");
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_ReadReflective10000)->Unit(benchmark::kMillisecond);

}  // namespace
