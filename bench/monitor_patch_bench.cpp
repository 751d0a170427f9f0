// A slider move repaints the monitor patch at once: from setting SwatchRed to
// the finished repaint of a 2000 × 2000 patch window on the offscreen
// platform. Target: under 5 ms.
#include <benchmark/benchmark.h>

#include "offscreen_app.h"
#include "tools/win_monitor_spec.h"

namespace {

void BM_SwatchRedToRepaint(benchmark::State& state) {
  Bench::OffscreenApp();
  WinMonitorSpec* w = WinMonitorSpec::Instance();
  w->setMaximumSize(32000, 32000);
  w->resize(2000, 2000);
  QCoreApplication::processEvents();
  std::int64_t red = 0;
  for (auto _ : state) {
    red = (red + 37) % 256;
    w->SwatchRed = red;
    w->CanSwatch->repaint();
  }
}
BENCHMARK(BM_SwatchRedToRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
