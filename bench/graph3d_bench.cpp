// The 3D view's render path with a full window: 10,000 specimens held in the
// storage (through Graph3D_Add_Specimen) and 100 group rows, one frame per
// iteration (paintGL and the frame's presentation, through a synchronous
// repaint). Needs a GL context: run under xvfb-run with QT_QPA_PLATFORM=xcb.
// Target: 30 frames per second or more on llvmpipe.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeWidget>

#include "app/app_qt.h"
#include "collection/win_collection.h"
#include "colour/specimen.h"
#include "graph/win_graph3d.h"
#include "platform/multi_column_list.h"

namespace {

void BM_Graph3DFrame(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "graph3d_bench";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  AppWindows::Install();
  auto* c = new WinCollection();
  c->show();
  AppWindows::BringToFront(c);
  WinGraph3D* w = WinGraph3D::Instance();
  for (int k = 0; k < 100; ++k) w->LstGroup_DropObject(QStringLiteral("0"));
  for (int k = 0; k < 10000; ++k) w->Graph3D_Add_Specimen(std::make_shared<Specimen>());
  std::int64_t frames = 0;
  OglGraphSurface::FrameRecorder = [&frames](OglGraphSurface&) { ++frames; };
  QCoreApplication::processEvents();
  frames = 0;
  for (auto _ : state) {
    // One update request: the window repaints, the surface renders and the
    // frame is composed and flushed to the screen.
    w->OglGraph->update();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
  OglGraphSurface::FrameRecorder = nullptr;
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  delete w;
  c->ResetListModified();
  delete c;
}
BENCHMARK(BM_Graph3DFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
