// The graph's arithmetic against the documented rules and their worked cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "colour/spec_module.h"
#include "graph/graph_math.h"
#include "graph/graph_model.h"
#include "platform/number_format.h"
#include "graph/graph_types.h"

using namespace GraphMath;

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
}  // namespace

TEST(GraphTypes, Defaults) {
  G2DPoint p;
  EXPECT_EQ(p.Size, 1);
  EXPECT_EQ(p.OutlineWidth, 1);
  EXPECT_EQ(p.FillOpacity, 100);
  EXPECT_TRUE(p.Visible);
  EXPECT_EQ(p.NamePosition, 0);
  G2DGroup g;
  EXPECT_TRUE(g.Group.empty());
  EXPECT_EQ(g.PairGroup, -1);
  EXPECT_EQ(g.ArrowLength, 0);
  EXPECT_EQ(g.ArrowWidth, 1);
  EXPECT_EQ(g.Font, "System");
  EXPECT_EQ(g.FontSize, 10);
  EXPECT_EQ(g.LegendMarkerSize, 1);
}

TEST(GraphTypes, AddPointCopies) {
  G2DGroup g;
  G2DPoint p;
  for (double x : {1.0, 2.0, 3.0}) {
    p.X = x;
    g.AddPoint(p);
  }
  p.X = 99;
  ASSERT_EQ(g.Group.size(), 3u);
  EXPECT_EQ(g.Group[0].X, 1);
  EXPECT_EQ(g.Group[2].X, 3);
  g.Name = "kept";
  g.DeleteAllPoints();
  EXPECT_TRUE(g.Group.empty());
  EXPECT_EQ(g.Name, "kept");
}

TEST(GraphMath, WindowToViewport) {
  double u = -7, v = -7;
  GraphicsModule::gmWindowToViewport2D(2.5, 25, 0, 10, 0, 100, 0, 1, 1, 0, u, v);
  EXPECT_DOUBLE_EQ(u, 0.25);
  EXPECT_DOUBLE_EQ(v, 0.75);
  GraphicsModule::gmWindowToViewport2D(12, -10, 0, 10, 0, 100, 0, 1, 1, 0, u, v);
  EXPECT_DOUBLE_EQ(u, 1.2);
  EXPECT_DOUBLE_EQ(v, 1.1);
  WindowToViewport2D(5, 2.5, 0, 10, 0, 5, 0, 99, 0, 49, u, v);
  EXPECT_DOUBLE_EQ(u, 49.5);
  EXPECT_DOUBLE_EQ(v, 24.5);
  // A zero-width or zero-height window writes neither result.
  u = -7, v = -7;
  WindowToViewport2D(1, 1, 3, 3, 0, 10, 0, 100, 0, 100, u, v);
  WindowToViewport2D(1, 1, 0, 10, 4, 4, 0, 100, 0, 100, u, v);
  EXPECT_EQ(u, -7);
  EXPECT_EQ(v, -7);
  double x = -7, y = -7;
  ViewportToWindow2D(49.5, 24.5, 0, 10, 0, 5, 0, 99, 0, 49, x, y);
  EXPECT_DOUBLE_EQ(x, 5);
  EXPECT_DOUBLE_EQ(y, 2.5);
  x = -7;
  ViewportToWindow2D(1, 1, 0, 10, 0, 5, 3, 3, 0, 49, x, y);
  EXPECT_EQ(x, -7);
  double r = -7;
  MapWnToVp1D(5, 2, 2, 0, 100, r);
  EXPECT_EQ(r, -7);
  MapWnToVp1D(37.5, 12.5, 87.5, 0, 10000, r);
  EXPECT_NEAR(r, 3333.33, 0.01);
}

TEST(GraphMath, ClipPoint) {
  struct Case {
    double x, y;
    bool in;
  } cases[] = {{0, 0, true},   {10, 10, true},          {5, 10, true},  {10.000001, 5, false},
               {-1e-12, 5, false}, {kNaN, 5, false},    {5, kNaN, false}, {-kInf, 5, false}};
  for (const Case& c : cases) EXPECT_EQ(ClipPoint2D(c.x, c.y, 0, 10, 0, 10), c.in) << c.x << "," << c.y;
  EXPECT_FALSE(ClipPoint2D(5, 5, 10, 0, 0, 10));  // xmin > xmax
}

TEST(GraphMath, ClipLineTable) {
  struct Case {
    double x1, y1, x2, y2;
    bool in;
    double cx1, cy1, cx2, cy2;
  } cases[] = {
      {2, 2, 8, 8, true, 2, 2, 8, 8},
      {0, 0, 10, 10, true, 0, 0, 10, 10},
      {-5, 2, -1, 8, false, 0, 0, 0, 0},
      {-5, 5, 15, 5, true, 0, 5, 10, 5},
      {5, -5, 5, 15, true, 5, 0, 5, 10},
      {5, 5, 15, 15, true, 5, 5, 10, 10},
      {-2, 5, 5, 12, true, 0, 7, 3, 10},
      {-4, 8, 2, 14, false, 0, 0, 0, 0},
      {-4, 6, 4, 14, true, 0, 10, 0, 10},
      {3, 3, 3, 3, true, 3, 3, 3, 3},
      {12, 3, 12, 3, false, 0, 0, 0, 0},
      {-5, 12, 5, -20, false, 0, 0, 0, 0},
      {-5, 12, 15, -8, true, 0, 7, 7, 0},
  };
  for (const Case& c : cases) {
    double a = kNaN, b = kNaN, d = kNaN, e = kNaN;
    const bool in = ClipLine2D(c.x1, c.y1, c.x2, c.y2, 0, 10, 0, 10, a, b, d, e);
    EXPECT_EQ(in, c.in) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    if (in && c.in) {
      EXPECT_DOUBLE_EQ(a, c.cx1);
      EXPECT_DOUBLE_EQ(b, c.cy1);
      EXPECT_DOUBLE_EQ(d, c.cx2);
      EXPECT_DOUBLE_EQ(e, c.cy2);
    }
  }
  // The vertical crossing keeps x exactly.
  double a, b, d, e;
  ASSERT_TRUE(ClipLine2D(5, -5, 5, 15, 0, 10, 0, 10, a, b, d, e));
  EXPECT_EQ(a, 5);
  EXPECT_EQ(d, 5);
  // A logarithm of zero reaches the clipper as -inf: the result is NaN or
  // rejected, never a finite point on the wrong side.
  const bool in = ClipLine2D(5, -kInf, 5, 5, 0, 10, 0, 10, a, b, d, e);
  if (in) { EXPECT_FALSE(std::isfinite(a) && std::isfinite(b) && std::isfinite(d) && std::isfinite(e)); }
}

TEST(GraphMath, StepValues) {
  // Repeated addition drifts: 0..1 by 0.1 still gives eleven positions.
  EXPECT_EQ(StepValues(0, 1, 0.1).size(), 11u);
  const auto s = StepValues(-0.25, 0.3, 0.05);
  ASSERT_FALSE(s.empty());
  EXPECT_DOUBLE_EQ(s.front(), -0.25);
  const auto down = StepValues(10, 0, -5);  // negative step runs downwards
  ASSERT_EQ(down.size(), 3u);
  EXPECT_EQ(down[0], 10);
  EXPECT_EQ(down[2], 0);
  // Steps that could never end the run give nothing.
  EXPECT_TRUE(StepValues(0, 10, 0).empty());
  EXPECT_TRUE(StepValues(0, 10, kNaN).empty());
  EXPECT_TRUE(StepValues(0, kInf, 1).empty());
  EXPECT_TRUE(StepValues(0, 1e12, 1).empty());
  EXPECT_LE(StepValues(1e17, 1e17 + 100, 1).size(), 101u);  // step below the value's precision
}

TEST(GraphMath, LinearTicks) {
  const auto t = LinearTicks(380, 780, 10, 50);
  ASSERT_EQ(t.size(), 41u);
  int majors = 0;
  for (const Tick& k : t) majors += k.Major;
  EXPECT_EQ(majors, 8);  // 400, 450, ..., 750
  EXPECT_EQ(t.front().Value, 380);
  EXPECT_FALSE(t.front().Major);
  EXPECT_EQ(t.back().Value, 780);
  // 0..1 by 0.1 with major 0.5: only 0 and 0.5 pass the exact test; the last
  // tick lies a hair below 1 and is minor.
  const auto u = LinearTicks(0, 1, 0.1, 0.5);
  ASSERT_EQ(u.size(), 11u);
  int m = 0;
  for (const Tick& k : u) m += k.Major;
  EXPECT_EQ(m, 2);
  EXPECT_TRUE(u[0].Major);
  EXPECT_TRUE(u[5].Major);
  EXPECT_FALSE(u[10].Major);
  EXPECT_LT(u[10].Value, 1);
}

TEST(GraphMath, LogTicksAndGrid) {
  const auto t = LogTicks(-1, 1, 1);
  EXPECT_EQ(t.size(), 20u);  // 0.1..1 and 1..10, the decade 1 twice
  int majors = 0;
  for (const Tick& k : t) majors += k.Major;
  EXPECT_GE(majors, 2);  // 1 and 10 come out exactly 0 and 1
  EXPECT_EQ(t[9].Value, 0);
  EXPECT_EQ(t[10].Value, 0);
  EXPECT_EQ(t.back().Value, 1);
  const auto g = LogGrid(-0.5, 2.3);
  ASSERT_EQ(g.size(), 3u);
  EXPECT_EQ(g[0], 0);
  EXPECT_EQ(g[2], 2);
  EXPECT_TRUE(LogTicks(kNaN, 1, 1).empty());
  EXPECT_TRUE(LogGrid(0, kInf).empty());
}

TEST(GraphMath, Labels) {
  const auto l = LinearLabels(0.05, 1, 0.1);
  ASSERT_EQ(l.size(), 10u);
  EXPECT_DOUBLE_EQ(l.front().Value, 0.1);
  EXPECT_NEAR(l.back().Value, 1.0, 1e-12);
  EXPECT_NEAR(LinearLabels(-0.25, 1, 0.1).front().Value, -0.2, 1e-12);

  const auto g = LogLabels(-0.5, 2.3);
  const double expect[] = {0.5, 1, 5, 10, 50, 100};
  ASSERT_EQ(g.size(), 6u);
  for (size_t i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(g[i].Value, expect[i]);
  EXPECT_DOUBLE_EQ(g[1].Position, 0);
  const auto h = LogLabels(0, 1);
  ASSERT_EQ(h.size(), 3u);
  EXPECT_DOUBLE_EQ(h[2].Value, 10);

  const auto d = DotLabels(0, 2, 1, 3);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[2].Index, 2);
  // Positions past the first group's points get no label.
  EXPECT_EQ(DotLabels(-1, 5, 1, 3).size(), 3u);
  EXPECT_TRUE(DotLabels(0, 2, 0, 3).empty());
}

// One mask per linear axis: every label distinct and reading as its value
// (the spectrum graph's 0-1 axis once read "1", "1", "0", and its percent
// axis "1.00e2", "5.00e1", "0.00e0").
TEST(GraphMath, LinearLabelMaskShowsEveryLabelTrue) {
  Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
  struct Case {
    double min, max, div;
    const char* mask;
    std::vector<std::string> texts;
  } cases[] = {
      {0, 1, 0.5, "0.0", {"0.0", "0.5", "1.0"}},
      {0, 100, 50, "0", {"0", "50", "100"}},
      {0, 4, 2, "0", {"0", "2", "4"}},
      {0, 1, 0.25, "0.00", {"0.00", "0.25", "0.50", "0.75", "1.00"}},
      {0, 0.3, 0.15, "0.00", {"0.00", "0.15", "0.30"}},
      {0, 0.05, 0.025, "0.000", {"0.000", "0.025", "0.050"}},
      {-200, 200, 100, "0", {"-200", "-100", "0", "100", "200"}},
      {0, 1, 0.1, "0.0", {"0.0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1.0"}},
      {380, 780, 100, "0", {"400", "500", "600", "700"}},
      {0, 1234.5678, 617.2839, "0", {"0", "617", "1235"}},     // no short decimal: off by less than step / 20
      {0, 0.0005, 0.00025, "0.0e-0", {"0.0e0", "2.5e-4", "5.0e-4"}},  // tiny: exponent form
      {0, 2e7, 1e7, "0e-0", {"0e0", "1e7", "2e7"}},
      {0, 1.234567e-5, 6.172835e-6, "0.00e-0", {"0.00e0", "6.17e-6", "1.23e-5"}},
      // A step far finer than the labels: more places than six decimals or
      // four mantissa places, or every label would read the same.
      {0.0012, 0.0012002, 5e-8, "0.00000000",
       {"0.00120000", "0.00120005", "0.00120010", "0.00120015", "0.00120020"}},
      {1e6, 1000002, 0.5, "0.0000000e-0",
       {"1.0000000e6", "1.0000005e6", "1.0000010e6", "1.0000015e6", "1.0000020e6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " by " + std::to_string(c.div));
    const std::string mask = LinearLabelMask(c.min, c.max, c.div);
    EXPECT_EQ(mask, c.mask);
    std::vector<std::string> texts;
    for (const LabelValue& l : LinearLabels(c.min, c.max, c.div)) {
      const std::string t = GraphFormatNumber(l.Value, mask);
      texts.push_back(t);
      // True: the text reads back within a twentieth of a step.
      EXPECT_NEAR(Platform::ReadNumber(QString::fromStdString(t), Platform::NumberReading::Period), l.Value,
                  c.div / 20)
          << t;
    }
    EXPECT_EQ(texts, c.texts);
    // Distinct.
    std::vector<std::string> sorted = texts;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  }
  // A range without labels, or a step that ends no run, gets the plain mask.
  EXPECT_EQ(LinearLabelMask(0, 1, 0), "0");
  EXPECT_EQ(LinearLabelMask(0, 1, std::numeric_limits<double>::quiet_NaN()), "0");
}

TEST(GraphMath, LabelStrideThinsLabelsThatWouldTouch) {
  struct Case {
    std::vector<double> centres, extents;
    double gap;
    std::int64_t stride;
  } cases[] = {
      {{0, 100, 200, 300}, {40, 40, 40, 40}, 10, 1},          // room to spare
      {{0, 50, 100, 150}, {40, 40, 40, 40}, 10, 1},           // exactly the gap between
      {{0, 50, 100, 150}, {40, 40, 40, 41}, 10, 2},           // one label too wide
      {{0, 30, 60, 90, 120}, {50, 50, 50, 50, 50}, 5, 2},     // "-125 -100 -75 ..." on a small graph
      {{0, 10, 20, 30, 40, 50}, {35, 35, 35, 35, 35, 35}, 0, 5},  // 4 would do: 5 keeps to round steps
      {{0, 10, 20, 30, 40, 50, 60}, {25, 25, 25, 25, 25, 25, 25}, 0, 5},  // and so 3
      {{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110}, {55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55}, 0, 10},
      {{100, 50, 0}, {40, 40, 40}, 10, 1},                    // falling positions (a vertical axis)
      {{0, 1}, {100, 100}, 0, 2},                             // no two fit: the first alone
      {{0}, {1000}, 0, 1},
      {{}, {}, 0, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(LabelStride(c.centres, c.extents, c.gap), c.stride) << c.centres.size();
}

TEST(GraphMath, TextsKeepAThirdOfTheSmallerSizeApart) {
  EXPECT_EQ(TextGap(9, 12), 3.0);
  EXPECT_EQ(TextGap(12, 9), 3.0);
  const TextBox a{0, 0, 30, 10};
  struct Case {
    TextBox b;
    bool apart;
  } cases[] = {
      {{33, 0, 60, 10}, true},     // beside, the gap between
      {{32.9, 0, 60, 10}, false},  // beside, short of it
      {{-40, 0, -3, 10}, true},    // on the other side
      {{0, 13, 30, 23}, true},     // below
      {{10, 12, 40, 22}, false},   // below and along: a "600" over its axis title
      {{-20, -12, -2, -2}, false}, // corner to corner, closer than the gap both ways
      {{-20, -13, -2, -3}, true},  // corner to corner, the gap above
      {{5, 5, 25, 8}, false},      // inside
  };
  for (const Case& c : cases)
    EXPECT_EQ(Apart(a, c.b, 3), c.apart) << c.b.left << " " << c.b.top << " " << c.b.right << " " << c.b.bottom;
  for (const Case& c : cases) EXPECT_EQ(Apart(c.b, a, 3), c.apart);  // either way round
}

TEST(GraphMath, LegendFlowFillsRowsUpwards) {
  struct Case {
    std::vector<double> widths;
    std::vector<std::pair<double, double>> expected;  // x, bottom
  } cases[] = {
      {{100, 100, 100, 100}, {{0, 500}, {100, 500}, {200, 500}, {300, 500}}},   // four quarters in a row
      {{100, 100, 100, 100, 100}, {{0, 500}, {100, 500}, {200, 500}, {300, 500}, {0, 480}}},
      {{130, 100, 100, 100}, {{0, 500}, {130, 500}, {230, 500}, {0, 480}}},     // a long name moves the rest on
      {{500, 100}, {{0, 500}, {0, 480}}},                                       // wider than the row: alone
      {{}, {}},
  };
  for (const Case& c : cases) {
    const auto flow = LegendFlow(c.widths, 0, 400, 500, 20);
    ASSERT_EQ(flow.size(), c.expected.size());
    for (size_t i = 0; i < flow.size(); ++i) {
      EXPECT_EQ(flow[i].X, c.expected[i].first) << i;
      EXPECT_EQ(flow[i].Bottom, c.expected[i].second) << i;
    }
  }
}

TEST(GraphMath, Names) {
  EXPECT_EQ(ShortenName("Red", 20), "Red");
  EXPECT_EQ(ShortenName("abcdefghijklmnopqrstuvwxy", 20), "abcdefghijklmnopq...");
  EXPECT_EQ(ShortenName("abcdefghijkl", 11), "abcdefgh...");
  EXPECT_EQ(ShortenName("abcdefghijk", 11), "abcdefghijk");
  // Characters, not bytes.
  EXPECT_EQ(ShortenName("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 11),
            "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9...");
  EXPECT_EQ(FirstChars("Twenty characters!!!", 15), "Twenty characte");
  EXPECT_EQ(CharCount("\xE2\x82\xAC"), 1);
}

// A text that does not fit keeps its longest start that fits with "…",
// measured here in characters: whole characters, no blank before the "…".
TEST(GraphMath, ShortenedToFit) {
  const std::string e = "\xe2\x80\xa6";
  struct Case {
    std::string text;
    std::int64_t room;  // characters
    std::string shown;
  } cases[] = {
      {"Tile", 4, "Tile"},
      {"Tile", 10, "Tile"},
      {"Tiles", 4, "Til" + e},
      {"Red tile", 6, "Red t" + e},
      {"Red tile", 5, "Red" + e},  // never a blank before the mark
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 3, "\xC3\xA9\xC3\xA9" + e},  // characters, not bytes
      {std::string(5000, 'W'), 40, std::string(39, 'W') + e},
      {"Tile", 1, e},
      {"Tile", 0, e},  // nothing fits: the mark alone
  };
  for (const Case& c : cases) {
    int asked = 0;
    const std::string shown = ShortenedToFit(c.text, [&](const std::string& t) {
      ++asked;
      return CharCount(t) <= c.room;
    });
    EXPECT_EQ(shown, c.shown) << c.text.substr(0, 20) << " in " << c.room;
    EXPECT_LE(asked, 16) << "a start found by halving";
  }
}

TEST(GraphMath, Arrow) {
  const auto a = ArrowGeometry(0, 0, 100, 0, 5, 10, 6);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->TipX, 95);
  EXPECT_EQ(a->TipY, 0);
  EXPECT_EQ(a->B1X, 85);
  EXPECT_EQ(a->B1Y, -3);
  EXPECT_EQ(a->B2X, 85);
  EXPECT_EQ(a->B2Y, 3);
  // Length 0: a bar across the line at the tip.
  const auto bar = ArrowGeometry(0, 0, 0, 50, 0, 0, 4);
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->B1Y, 50);
  EXPECT_EQ(bar->B2Y, 50);
  EXPECT_EQ(std::fabs(bar->B1X - bar->B2X), 4);
  // A zero-length line has no direction: no arrowhead rather than 0/0.
  EXPECT_FALSE(ArrowGeometry(3, 3, 3, 3, 1, 10, 6));
  EXPECT_FALSE(ArrowGeometry(kNaN, 3, 3, 3, 1, 10, 6));
}
