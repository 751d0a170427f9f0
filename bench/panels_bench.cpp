// The averages panel of 5,000 selected specimens: the walk over the
// selected rows through their hidden indexes, the means, and the drawing of
// the whole panel into a 378 x 600 picture as the window does it. Target:
// under 100 ms per selection.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <memory>
#include <string>

#include "collection/colour_values_panel.h"
#include "graph/graph_painter.h"
#include "offscreen_app.h"

namespace {

struct Selection {
  ColourPanels::SpecimenStore spec;
  SpecimenList list;
};

// n reflective specimens, listed in reverse store order (as after a sort),
// every row selected.
Selection& Selected(std::int64_t n) {
  static Selection sel = [n] {
    Selection s;
    s.spec = ColourPanels::SpecimenStore(n);
    for (std::int64_t k = 0; k < n; ++k) {
      auto sp = std::make_shared<Specimen>();
      sp->Type = 3;
      sp->Xt = 20 + static_cast<double>(k % 50);
      sp->Lstar = 40 + static_cast<double>(k % 30);
      sp->astar = -10 + static_cast<double>(k % 20);
      sp->Vdens = 0.01 * static_cast<double>(k % 100);
      s.spec(k) = std::move(sp);
    }
    for (std::int64_t k = 0; k < n; ++k) {
      const std::int64_t row = s.list.AddRow("");
      s.list.SetCell(row, s.list.ColumnCount() - 1, std::to_string(n - 1 - k));
    }
    std::vector<bool> all(static_cast<std::size_t>(n), true);
    s.list.SetSelection(all);
    return s;
  }();
  return sel;
}

void BM_AveragesPanel5000(benchmark::State& state) {
  Bench::OffscreenApp();
  Selection& s = Selected(5000);
  QImage pic(378, 600, QImage::Format_ARGB32_Premultiplied);
  ColourPanels::PanelSettings ps;
  ps.obsIllum = "2\xC2\xB0/D65 Abs.";
  for (auto _ : state) {
    const ColourPanels::SelectionMeans m = ColourPanels::AverageSelection(s.list, s.spec);
    QPainter painter(&pic);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PainterSink sink(painter, nullptr, &pic);
    ColourPanels::DrawAverages(sink, ps, ColourPanels::SpecimenAt(s.spec, m.lastIndex), m.means);
    sink.Flush();
    benchmark::DoNotOptimize(pic.constBits());
  }
}
BENCHMARK(BM_AveragesPanel5000)->Unit(benchmark::kMillisecond);

// The arithmetic alone.
void BM_AveragesOnly5000(benchmark::State& state) {
  Selection& s = Selected(5000);
  for (auto _ : state) {
    const ColourPanels::SelectionMeans m = ColourPanels::AverageSelection(s.list, s.spec);
    benchmark::DoNotOptimize(m.means.Means().Xt);
  }
}
BENCHMARK(BM_AveragesOnly5000)->Unit(benchmark::kMillisecond);

}  // namespace
