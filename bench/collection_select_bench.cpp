// SPDX-License-Identifier: MIT
// Select All in a collection window of 100,000 reflectance spectra (41
// values, 380-780 nm by 10 nm), offscreen.
//
// SelectAllSpectrumGraph/1: the spectrum graph alone, as a selection change
// makes it: its content taken from the selected rows (UpdateSpectrumGraph)
// and its picture composed (what the next paint does). Target: under a
// second, for any selection. kept_MiB is the heap the graph still holds
// afterwards beyond what it held with one row selected: it must not grow with
// the count. /0: the same drawn from the 1 nm grid (401 points a curve, the
// most a spectrum has), the window's other drawing setting.
//
// SelectAllWindow: the whole of Select All as the list's selection event
// runs it (the averages panel, both graphs) and the paint of both graphs.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../tests/collection/colour_setup.h"
#include "app/app_qt.h"
#include "colour/colour_module.h"
#include "collection/collection_file.h"
#include "collection/win_collection.h"
#include "graph/graph2d.h"
#include "windows_app.h"

namespace {

QApplication& App() { return Bench::WindowsApp(); }

// A version-50 file of n smooth reflectance curves, 97 different ones in turn.
std::string CollectionFileOf(std::int64_t n) {
  std::vector<Specimen> kinds(97);
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    Specimen& s = kinds[k];
    s.Id1 = "Patch " + std::to_string(k);
    s.Type = 3;
    s.DataStart = 380;
    s.DataEnd = 780;
    s.DataInc = 10;
    s.NumData = 41;
    const double a = 0.05 + 0.9 * static_cast<double>((k * 37) % 101) / 100.0;
    for (int j = 0; j < 41; ++j)
      s.DataOriginal(j) = a * (0.3 + 0.35 * (1 + std::sin(6.0 * j / 40.0 + 0.0648 * static_cast<double>(k))));
  }
  std::vector<const Specimen*> specimens;
  for (std::int64_t i = 0; i < n; ++i) specimens.push_back(&kinds[static_cast<std::size_t>(i) % kinds.size()]);
  return CollectionFile::EncodeV50("bench", specimens);
}

WinCollection& Collection100000() {
  static WinCollection* w = [] {
    App();
    auto* c = new WinCollection();
    const std::string file = CollectionFileOf(100000);
    if (!c->OpenCollectionData(file.data(), file.size(), "bench.quorvel")) std::abort();
    QApplication::processEvents();
    AppWindows::BringToFront(c);
    return c;
  }();
  return *w;
}

void SelectRows(WinCollection& c, bool all) {
  std::vector<bool> sel(static_cast<std::size_t>(c.LstId.RowCount()), all);
  if (!all) sel[0] = true;
  c.LstId.SetSelection(sel);
}

void Compose(Graph2D& g, QImage& target) {
  g.NeedsRedrawing = true;
  QPainter p(&target);
  g.DrawGraph(p, target.width(), target.height());
}

void BM_SelectAllSpectrumGraph(benchmark::State& state) {
  WinCollection& c = Collection100000();
  Graph2D& g = *c.SpectrumGraph;
  QImage target(g.CanGraph()->size(), QImage::Format_ARGB32_Premultiplied);
  c.DrawWithOriginalData = state.range(0) != 0;
  double kept = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SelectRows(c, false);
    Compose(g, target);
    malloc_trim(0);
    const double before = static_cast<double>(mallinfo2().uordblks);
    {
      // The rows alone, without running the selection event.
      FlagScope quiet(c.UpdateInProgress, true);
      SelectRows(c, true);
    }
    state.ResumeTiming();
    c.UpdateSpectrumGraph();
    Compose(g, target);
    state.PauseTiming();
    kept = static_cast<double>(mallinfo2().uordblks) - before;
    state.ResumeTiming();
  }
  state.counters["kept_MiB"] = kept / (1024.0 * 1024.0);
  state.counters["selected"] = static_cast<double>(c.LstId.SelCount());
  std::size_t points = 0;
  for (const G2DGroup& grp : g.DataGroups) points += grp.Group.size();
  state.counters["drawn_points"] = static_cast<double>(points);
  state.SetLabel(std::to_string(g.OffscreenPicture.width()) + "x" + std::to_string(g.OffscreenPicture.height()));
  c.DrawWithOriginalData = true;
}
BENCHMARK(BM_SelectAllSpectrumGraph)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SelectAllWindow(benchmark::State& state) {
  WinCollection& c = Collection100000();
  QImage spectra(c.SpectrumGraph->CanGraph()->size(), QImage::Format_ARGB32_Premultiplied);
  QImage chroma(c.GraphChromaticity->CanGraph()->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    state.PauseTiming();
    SelectRows(c, false);
    state.ResumeTiming();
    SelectRows(c, true);
    Compose(*c.SpectrumGraph, spectra);
    Compose(*c.GraphChromaticity, chroma);
  }
  state.counters["selected"] = static_cast<double>(c.LstId.SelCount());
}
BENCHMARK(BM_SelectAllWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
