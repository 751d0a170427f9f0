// The 2D graph window with 10,000 points in five sets (offscreen): choosing
// another quantity on an axis (every point's value, then the recomposition
// of the graph's picture; target under 100 ms), a repaint of that graph
// (target under 50 ms), and a drop of 1,000 rows from a collection window
// (target under 200 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <cmath>

#include "app/app_qt.h"
#include "collection/win_collection.h"
#include "colour/colour_module.h"
#include "graph/graph2d.h"
#include "graph/win_graph2d.h"
#include "offscreen_app.h"

namespace {

QApplication& App() {
  QApplication& app = Bench::OffscreenApp();
  static bool tables = [] {
    ColorModule::SetColorDefaults1();
    ColorModule::SetColorDefaults3();
    ColorModule::SetColorDefaults4();
    ColorModule::SetColorDefaults5();
    AppWindows::Install();
    return true;
  }();
  (void)tables;
  return app;
}

// A collection window of n varied reflectance spectra, in front.
WinCollection* Collection(int n) {
  auto* c = new WinCollection();
  for (int i = 0; i < n; ++i) {
    auto s = std::make_shared<Specimen>();
    s->Id1 = std::string("S").append(std::to_string(i));
    s->Type = 3;
    s->DataStart = 380;
    s->DataEnd = 780;
    s->DataInc = 1;
    s->NumData = 401;
    for (int k = 0; k < 401; ++k)
      s->DataOriginal(k) = 0.5 + 0.4 * std::sin(k / (30.0 + i % 17) + i * 0.37);
    s->Init1nmData();
    c->AddSpecimen(s);
  }
  AppWindows::BringToFront(c);
  return c;
}

QString AllRows(int n) {
  QStringList fields;
  for (int i = 0; i < n; ++i) fields << QString::number(i);
  return fields.join(QLatin1Char('\t'));
}

struct Fixture {
  WinCollection* collection;
  WinGraph2D* window;
};

// Five sets of 2,000 points each.
Fixture& TenThousandPoints() {
  static Fixture f = [] {
    App();
    WinCollection* c = Collection(2000);
    WinGraph2D* w = WinGraph2D::Instance();
    AppWindows::BringToFront(c);
    const QString rows = AllRows(2000);
    for (int s = 0; s < 5; ++s) w->LstGraphSets_DropObject(rows);
    return Fixture{c, w};
  }();
  return f;
}

void Redraw(Graph2D& g, QImage& target) {
  g.NeedsRedrawing = true;
  QPainter p(&target);
  g.DrawGraph(p, target.width(), target.height());
}

void BM_AxisChange10000Points(benchmark::State& state) {
  Fixture& f = TenThousandPoints();
  Graph2D& g = *f.window->ClrGraph;
  QImage target(g.CanGraph()->size(), QImage::Format_ARGB32_Premultiplied);
  int pick = 0;
  for (auto _ : state) {
    f.window->PopHAxis->setCurrentIndex(pick++ % 2 == 0 ? 6 : 7);  // L*, a*
    Redraw(g, target);
  }
  state.SetLabel(std::to_string(g.DataGroups.size()) + " sets");
}

void BM_Repaint10000Points(benchmark::State& state) {
  Fixture& f = TenThousandPoints();
  Graph2D& g = *f.window->ClrGraph;
  QImage target(g.CanGraph()->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) Redraw(g, target);
  state.SetLabel(std::to_string(g.OffscreenPicture.width()) + "x" + std::to_string(g.OffscreenPicture.height()));
}

void BM_Drop1000Rows(benchmark::State& state) {
  Fixture& f = TenThousandPoints();
  static WinCollection* c = Collection(1000);
  const QString rows = AllRows(1000);
  WinGraph2D* w = f.window;
  for (auto _ : state) {
    AppWindows::BringToFront(c);
    w->LstGraphSets_DropObject(rows);
    // The new set goes again, so every drop meets the same window.
    state.PauseTiming();
    w->DeleteGroups();  // the new set is the selected one
    state.ResumeTiming();
  }
  state.SetLabel(std::to_string(w->setlist.size()) + " sets left");
}

}  // namespace

BENCHMARK(BM_AxisChange10000Points)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Repaint10000Points)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Drop1000Rows)->Unit(benchmark::kMillisecond);
