// Drawing a full graph (the default Letter page, 7 inches at 360 pixels per
// inch on a 3:2 canvas: a 2520 x 1679 picture) from scratch: 20 spectra of
// 401 points, and 10,000 chromaticity points. Targets: under 30 ms and under
// 50 ms per recomposition.
#include <benchmark/benchmark.h>

#include <QPainter>
#include <cmath>

#include "graph/graph2d.h"
#include "offscreen_app.h"

namespace {
// Sets only what both benchmarks share; each caller then sets its own limits, scales and label
// formats before calling Initialize.
void Prepare(Graph2D& g) {
  g.resize(600, 400);  // the page takes the control's 3:2 proportions
  g.SetDataRectangle(0.85, 0.6, 5.8, 3.6);
  g.SetScaleLabelSpacingH(0.4);
  g.SetScaleLabelSpacingV(0.6);
  g.ShowGridH = g.ShowGridV = true;
  g.ScaleLabelH = "Wavelength (nm)";
  g.ScaleLabelV = "Reflectance";
  g.TitleText = "Spectra";
  g.SetTitleFontSize(12);
  g.ShowLegend = true;
}

// Raises NeedsRedrawing before each DrawGraph so that every iteration times a recomposition. The
// painter lives inside the loop, so its setup and teardown are timed too.
void Recompose(benchmark::State& state, Graph2D& g) {
  QImage target(600, 400, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    g.NeedsRedrawing = true;
    QPainter p(&target);
    g.DrawGraph(p, 600, 400);
  }
  // Read after the loop, once a picture has been composed; its size differs from the 600 x 400
  // target.
  state.SetLabel(std::to_string(g.OffscreenPicture.width()) + "x" + std::to_string(g.OffscreenPicture.height()));
}

void BM_Spectra20x401(benchmark::State& state) {
  Bench::OffscreenApp();
  Graph2D g;
  Prepare(g);
  g.SetScaleLimitsH(380, 780);
  g.SetScaleLimitsV(0, 1);
  g.SetScaleH("linear", 380, 780, 100, 10);
  g.SetScaleV("linear", 0, 1, 0.2, 0.05);
  g.TickMarkLabelFormatH = "0";
  g.Initialize();
  for (int s = 0; s < 20; ++s) {
    G2DGroup grp;
    grp.Name = "Specimen " + std::to_string(s + 1);
    grp.Connect = true;
    grp.LineWidth = 1;
    // With s at most 19, red peaks at 228 and blue falls to 27, so both casts fit a byte.
    grp.LineColor = Color{static_cast<std::uint8_t>(12 * s), 80, static_cast<std::uint8_t>(255 - 12 * s)};
    G2DPoint p;
    p.Visible = true;
    p.Size = 0.5;
    for (int k = 0; k <= 400; ++k) {
      p.X = 380 + k;
      // The damped sine keeps Y within 0.05 to 0.95, inside the 0 to 1 scale; 17 * s shifts each
      // curve's phase.
      p.Y = 0.5 + 0.45 * std::sin((k + 17 * s) / 40.0) * std::exp(-k / 900.0);
      grp.AddPoint(p);
    }
    g.AddGroup(grp);
  }
  Recompose(state, g);
}

void BM_Chromaticity10000(benchmark::State& state) {
  Bench::OffscreenApp();
  Graph2D g;
  Prepare(g);
  // Must follow Prepare, which turns the legend on.
  g.ShowLegend = false;
  g.SetScaleLimitsH(0, 0.8);
  g.SetScaleLimitsV(0, 0.9);
  g.SetScaleH("linear", 0, 0.8, 0.1, 0.02);
  g.SetScaleV("linear", 0, 0.9, 0.1, 0.02);
  g.TickMarkLabelFormatH = g.TickMarkLabelFormatV = "0.0";
  g.Initialize();
  G2DGroup grp;
  grp.Name = "Specimens";
  G2DPoint p;
  p.Size = 3;
  p.OutlineWidth = 0.5;
  // A fixed seed gives the same points on every run.
  std::uint32_t seed = 12345;
  auto rnd = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    // Dropping 8 of 32 bits leaves 24, and dividing by 2^24 gives a value from 0 up to but
    // excluding 1.
    return (seed >> 8) / 16777216.0;
  };
  for (int i = 0; i < 10000; ++i) {
    // X stays in 0.1 to 0.7 and Y in 0.05 to 0.85, within the axis limits.
    p.X = 0.1 + 0.6 * rnd();
    p.Y = 0.05 + 0.8 * rnd();
    p.FillColor = Color{static_cast<std::uint8_t>(255 * p.X), static_cast<std::uint8_t>(255 * p.Y), 120};
    grp.AddPoint(p);
  }
  g.AddGroup(grp);
  // The spectral locus as a closed region.
  G2DGroup locus;
  locus.Connect = locus.JoinEnds = true;
  G2DPoint q;
  q.Size = 0;
  // An ellipse spanning 0.05 to 0.65 by 0 to 0.8; k = 400 returns to the starting point, bar
  // rounding.
  for (int k = 0; k <= 400; ++k) {
    const double t = k / 400.0 * 2 * M_PI;
    q.X = 0.35 + 0.3 * std::cos(t);
    q.Y = 0.4 + 0.4 * std::sin(t);
    locus.AddPoint(q);
  }
  g.AddRegion(locus);
  Recompose(state, g);
}
}  // namespace

BENCHMARK(BM_Spectra20x401)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Chromaticity10000)->Unit(benchmark::kMillisecond);
