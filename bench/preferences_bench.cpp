// The preferences window: building its 397 controls and loading the six pages
// from App (target: under 200 ms), and closing it, which stores every page and
// writes the preferences file once (target: under 50 ms; the window's controls
// are freed afterwards, outside the close event). Offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "../tests/collection/colour_setup.h"
#include "offscreen_app.h"
#include "platform/recording_dialogs.h"
#include "preferences/preferences_file.h"
#include "preferences/win_preferences.h"

namespace {

QApplication& Application() {
  QApplication& app = Bench::OffscreenApp();
  static bool colours = [] {
    CollectionTest::InitColour();
    return true;
  }();
  (void)colours;
  return app;
}

void Close(WinPreferences* w) {
  w->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_OpenPreferences(benchmark::State& state) {
  Application();
  QTemporaryDir dir;
  Preferences::ScopedFilePath at(dir.filePath(QStringLiteral("prefs")));
  RecordingDialogs dialogs;
  for (auto _ : state) {
    WinPreferences* w = WinPreferences::Instance();
    benchmark::DoNotOptimize(w);
    state.PauseTiming();
    Close(w);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenPreferences)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClosePreferences(benchmark::State& state) {
  Application();
  QTemporaryDir dir;
  Preferences::ScopedFilePath at(dir.filePath(QStringLiteral("prefs")));
  RecordingDialogs dialogs;
  for (auto _ : state) {
    state.PauseTiming();
    WinPreferences* w = WinPreferences::Instance();
    state.ResumeTiming();
    // The close event: every page stored, the matrices rebuilt, the file written.
    w->close();
    state.PauseTiming();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ClosePreferences)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

