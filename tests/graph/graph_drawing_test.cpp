// What a composition hands to the drawing: checked on a recording sink, not on pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "graph/graph_model.h"
#include "platform/number_format.h"

namespace {
using K = RecordingSink::Kind;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

class TestGraph : public Graph2DModel {
 public:
  TestGraph() {
    CanvasWidth = 600;
    CanvasHeight = 400;
    SetDataRectangle(0.85, 0.3, 5, 3.5);
    SetScaleLimitsH(0, 10);
    SetScaleLimitsV(0, 10);
    SetScaleH("linear", 0, 10, 5, 1);
    SetScaleV("linear", 0, 10, 5, 1);
    ShowAxes = false;
    ShowTickMarkLabelsH = ShowTickMarkLabelsV = false;
    Initialize();
  }
  double bgW = 0, bgH = 0;
  bool BackgroundImageSize(double& w, double& h) const override {
    w = bgW;
    h = bgH;
    return bgW > 0;
  }
  std::pair<double, double> Px(double x, double y) {
    double px = 0, py = 0;
    TransformCoordinates(1, x, y, px, py);
    return {px, py};
  }
};

// The data step's shapes: everything after the last shape of a composition of
// the same graph without groups.
std::vector<RecordingSink::Shape> DataShapes(TestGraph& g) {
  RecordingSink with;
  g.Compose(with);
  std::vector<G2DGroup> saved;
  saved.swap(g.DataGroups);
  std::vector<G2DGroup> savedRegions;
  savedRegions.swap(g.Regions);
  const bool legend = g.ShowLegend;
  RecordingSink without;
  g.Compose(without);
  g.DataGroups.swap(saved);
  g.Regions.swap(savedRegions);
  g.ShowLegend = legend;
  return {with.shapes.begin() + static_cast<long>(without.shapes.size()), with.shapes.end()};
}

std::vector<RecordingSink::Shape> OfKind(const std::vector<RecordingSink::Shape>& v, K k) {
  std::vector<RecordingSink::Shape> out;
  for (const auto& s : v)
    if (s.kind == k) out.push_back(s);
  return out;
}

G2DPoint P(double x, double y, bool visible = true) {
  G2DPoint p;
  p.X = x;
  p.Y = y;
  p.Visible = visible;
  return p;
}
}  // namespace

TEST(GraphDrawing, FrameOrder) {
  TestGraph g;
  g.TitleText = "T";
  g.ScaleLabelH = "H";
  g.ScaleLabelV = "V";
  RecordingSink s;
  g.Compose(s);
  ASSERT_GE(s.shapes.size(), 3u);
  EXPECT_EQ(s.shapes[0].kind, K::Fill);
  EXPECT_EQ(s.shapes[0].colour, (Color{255, 255, 255}));
  EXPECT_EQ(s.shapes[1].kind, K::Rect);
  EXPECT_EQ(s.shapes[1].a[2], std::round(g.ScaleLineRectWidth * 360));
  EXPECT_EQ(s.shapes[2].kind, K::Text);  // title before the ticks
  EXPECT_EQ(s.shapes[2].text, "T");
  const auto texts = s.Of(K::Text);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[2].text, "V");
  EXPECT_NEAR(texts[2].rotation, 3 * M_PI / 2, 1e-12);
  EXPECT_FALSE(g.GraphNotEmpty);  // set only by the widget's DrawGraph
}

TEST(GraphDrawing, TicksGridAndAxes) {
  TestGraph g;
  g.SetScaleH("linear", 0, 10, 5, 1);
  RecordingSink s;
  g.Compose(s);
  // 11 horizontal and 11 vertical positions, two ticks each.
  EXPECT_EQ(s.Of(K::Line).size(), 44u);
  g.ShowGridH = g.ShowGridV = true;
  g.ShowAxes = true;
  RecordingSink t;
  g.Compose(t);
  // Grid at 0, 5, 10 on each axis; axes y=0 and x=0 on the window's edges.
  EXPECT_EQ(t.Of(K::Line).size(), 44u + 6 + 2);
  // A dot scale has ticks but no grid.
  g.ScaleTypeH = "dot";
  RecordingSink u;
  g.Compose(u);
  EXPECT_EQ(u.Of(K::Line).size(), 44u + 3 + 2);
  // Axes outside the visible range are skipped.
  g.ScaleMinV = 0.1;
  g.ScaleMaxV = 1;
  g.ShowGridH = g.ShowGridV = false;
  g.ScaleTypeH = "linear";
  g.ScaleDivMinorV = g.ScaleDivMajorV = 0.1;
  RecordingSink v;
  g.Compose(v);
  size_t axes = 0;
  for (const auto& l : v.Of(K::Line))
    if (l.colour == g.AxesColor) ++axes;
  EXPECT_EQ(axes, 1u);
}

TEST(GraphDrawing, TickLabels) {
  Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
  TestGraph g;
  g.ShowTickMarkLabelsH = true;
  g.SetScaleLimitsH(-5, 5);
  g.SetScaleH("log", -0.5, 2.3, 1, 1);
  RecordingSink s;
  g.Compose(s);
  std::vector<std::string> texts;
  for (const auto& t : s.Of(K::Text)) texts.push_back(t.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"0.5", "1.0", "5.0", "10.0", "50.0", "100.0"}));
  const auto first = s.Of(K::Text)[0];
  EXPECT_EQ(first.h, TextHAlign::Center);
  EXPECT_EQ(first.v, TextVAlign::Top);
  EXPECT_EQ(first.size, 45);

  // Vertical linear labels end 1.5 points plus a major tick left of the frame.
  TestGraph v;
  v.ShowTickMarkLabelsV = true;
  v.TickMarkLabelFormatV = "-0";
  RecordingSink t;
  v.Compose(t);
  const auto vl = t.Of(K::Text);
  ASSERT_EQ(vl.size(), 3u);
  EXPECT_EQ(vl[0].text, "0");
  EXPECT_EQ(vl[2].text, "10");
  double x = 0, y = 0;
  v.TransformCoordinates(0, v.ScaleLineRectH - v.TickMarkSizeMajor - 1.5 / 72, 0, x, y);
  EXPECT_DOUBLE_EQ(vl[0].a[0], x);
  EXPECT_EQ(vl[0].h, TextHAlign::Right);

  // Dot labels: the first group's names, shortened, rotated -30 degrees.
  TestGraph d;
  d.ShowTickMarkLabelsH = true;
  d.SetScaleH("dot", 0, 2, 1, 1);
  G2DGroup grp;
  for (const char* n : {"Red", "Green", "A name of 25 characters!!"}) {
    G2DPoint p = P(0, 0);
    p.Name = n;
    grp.AddPoint(p);
  }
  d.AddGroup(grp);
  RecordingSink u;
  d.Compose(u);
  const auto dl = u.Of(K::Text);
  ASSERT_EQ(dl.size(), 3u);
  EXPECT_EQ(dl[2].text, "A name of 25 char...");
  EXPECT_NEAR(dl[0].rotation, -M_PI / 6, 1e-12);
  EXPECT_EQ(dl[0].h, TextHAlign::Right);
}

TEST(GraphDrawing, MarkersAndConnectingLines) {
  TestGraph g;
  G2DGroup grp;
  grp.Connect = true;
  grp.JoinEnds = true;
  grp.LineWidth = 2;
  grp.LineColor = Color{10, 20, 30};
  for (const G2DPoint& p : {P(1, 1), P(5, 9, false), P(9, 1), P(20, 5)}) grp.AddPoint(p);
  g.AddGroup(grp);
  const auto shapes = DataShapes(g);
  const auto lines = OfKind(shapes, K::Line);
  // A-C bridged over the hidden point, C-D clipped at the right edge, closing D-A clipped.
  ASSERT_EQ(lines.size(), 3u);
  const auto a = g.Px(1, 1), c = g.Px(9, 1);
  EXPECT_DOUBLE_EQ(lines[0].a[0], a.first);
  EXPECT_DOUBLE_EQ(lines[0].a[2], c.first);
  EXPECT_DOUBLE_EQ(lines[1].a[2], g.Px(10, 0).first);  // cut at the window's edge
  EXPECT_EQ(lines[0].width, 2 * g.OnePoint);
  EXPECT_EQ(lines[0].colour, (Color{10, 20, 30}));
  // Markers last, for visible points inside the window only.
  const auto ovals = OfKind(shapes, K::Oval);
  ASSERT_EQ(ovals.size(), 2u);
  EXPECT_EQ(shapes.back().kind, K::Oval);
  EXPECT_DOUBLE_EQ(ovals[1].a[0], c.first);
  EXPECT_DOUBLE_EQ(ovals[1].a[1], c.second);
  EXPECT_EQ(ovals[0].a[2], g.OnePoint);  // default diameter one point

  // Group attributes replace every point's own look.
  g.DataGroups[0].DrawWithGroupAttributes = true;
  g.DataGroups[0].Size = 4;
  g.DataGroups[0].FillColor = Color{1, 1, 1};
  const auto byGroup = OfKind(DataShapes(g), K::Oval);
  EXPECT_EQ(byGroup[0].a[2], 4 * g.OnePoint);
  EXPECT_EQ(byGroup[0].colour, (Color{1, 1, 1}));

  // A hidden group draws nothing.
  g.DataGroups[0].Visible = false;
  EXPECT_TRUE(DataShapes(g).empty());
}

TEST(GraphDrawing, LogOfNonPositiveIsSkipped) {
  TestGraph g;
  g.SetScaleLimitsV(-3, 3);
  g.SetScaleV("log", -1, 1, 1, 1);
  G2DGroup grp;
  grp.Connect = true;
  for (double y : {1.0, 0.0, -2.0, 5.0, kNaN, 2.0}) grp.AddPoint(P(5, y));
  g.AddGroup(grp);
  const auto shapes = DataShapes(g);
  for (const auto& s : shapes)
    for (double v : s.a) EXPECT_TRUE(std::isfinite(v));
  // Only the segments between drawable values remain: 1-0? no; 5-NaN no; NaN-2 no.
  EXPECT_EQ(OfKind(shapes, K::Oval).size(), 3u);  // 1, 5, 2
}

TEST(GraphDrawing, PairLinesAndArrows) {
  TestGraph g;
  G2DGroup a;
  for (const G2DPoint& p : {P(1, 1), P(2, 2, false), P(3, 3), P(4, 4)}) a.AddPoint(p);
  a.Pair = true;
  a.PairGroup = 1;
  a.Arrows = true;
  a.ArrowLength = 4;
  a.ArrowWidth = 2;
  a.PairLineColor = Color{200, 0, 0};
  a.Group[0].Size = 4;
  G2DGroup b;
  for (const G2DPoint& p : {P(1, 5), P(3, 5), P(4, 4)}) b.AddPoint(p);
  g.AddGroup(a);
  g.AddGroup(b);
  const auto shapes = DataShapes(g);
  // Group 0: pair lines by visible rank (0-0, 2-1, 3-2); the last pair has zero
  // length and gets its line but no arrowhead.
  std::vector<RecordingSink::Shape> pairs;
  for (const auto& s : OfKind(shapes, K::Line))
    if (s.colour == (Color{200, 0, 0})) pairs.push_back(s);
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_DOUBLE_EQ(pairs[1].a[0], g.Px(3, 3).first);
  EXPECT_DOUBLE_EQ(pairs[1].a[3], g.Px(3, 5).second);
  const auto arrows = OfKind(shapes, K::Triangle);
  ASSERT_EQ(arrows.size(), 2u);
  // Each arrowhead follows its own line.
  EXPECT_EQ(shapes[1].kind, K::Triangle);
  // The tip stops the marker radius (size 4 -> 2 points) short of the partner point.
  const auto end = g.Px(1, 5);
  EXPECT_NEAR(arrows[0].a[0], std::round(end.first), 0.5);
  EXPECT_NEAR(arrows[0].a[1], std::round(end.second + 2 * g.OnePoint), 0.5);
  EXPECT_EQ(arrows[0].colour, (Color{200, 0, 0}));

  // A partner beyond the array draws no pair lines and does not fail.
  g.DataGroups[0].PairGroup = 7;
  EXPECT_TRUE(OfKind(DataShapes(g), K::Triangle).empty());
}

TEST(GraphDrawing, Legend) {
  TestGraph g;
  g.ShowLegend = true;
  for (int k = 0; k < 12; ++k) {
    G2DGroup grp;
    grp.Name = k == 0 ? "Twenty characters!!!" : "g" + std::to_string(k);
    grp.LegendMarkerSize = 2;
    grp.Visible = k != 1;  // a hidden group keeps its entry
    g.AddGroup(grp);
  }
  RecordingSink s;
  g.Compose(s);
  std::vector<RecordingSink::Shape> names;
  for (const auto& t : s.Of(K::Text))
    if (t.h == TextHAlign::Left) names.push_back(t);
  ASSERT_EQ(names.size(), 8u);
  EXPECT_EQ(names[0].text, "Twenty characte");
  EXPECT_EQ(names[0].size, 45);
  // Column pitch a quarter of the data rectangle; rows 0.2 and 0.4 above the
  // frame. A name too long for its quarter takes the room it needs: the next
  // entry starts after it, and the fourth no longer fits the first row.
  double x0, y0, x1, y1, x4, y4;
  g.TransformCoordinates(0, g.DataRectX + 0.25, g.ScaleLineRectV + g.ScaleLineRectHeight + 0.2, x0, y0);
  g.TransformCoordinates(0, g.DataRectX + g.DataRectWidth / 4 + 0.25, 0, x1, y1);
  g.TransformCoordinates(0, 0, g.ScaleLineRectV + g.ScaleLineRectHeight + 0.4, x4, y4);
  EXPECT_DOUBLE_EQ(names[0].a[0], x0);
  EXPECT_DOUBLE_EQ(names[0].a[1], y0);
  EXPECT_GT(names[1].a[0], x1);
  const double end0 = names[0].a[0] + g.TextWidth(names[0].text, "", names[0].size, false);
  EXPECT_GT(s.Of(K::Oval)[1].a[0] - s.Of(K::Oval)[1].a[2] / 2, end0);
  EXPECT_DOUBLE_EQ(names[2].a[0] - names[1].a[0], x1 - x0);
  EXPECT_DOUBLE_EQ(names[3].a[0], x0);
  EXPECT_DOUBLE_EQ(names[3].a[1], y4);
  EXPECT_DOUBLE_EQ(names[4].a[0], x1);
  // Marker and line sample lifted half the font size; line sample 18 to 72 px right.
  const auto ovals = s.Of(K::Oval);
  ASSERT_EQ(ovals.size(), 8u);
  EXPECT_DOUBLE_EQ(ovals[0].a[1], y0 - 22.5);
  EXPECT_EQ(ovals[0].a[2], 2 * g.OnePoint);
  double ax, ay;
  g.TransformCoordinates(0, g.DataRectX, g.ScaleLineRectV + g.ScaleLineRectHeight + 0.2, ax, ay);
  bool found = false;
  for (const auto& l : s.Of(K::Line))
    if (l.a[0] == ax + 18 && l.a[2] == ax + 72 && l.a[1] == ay - 22.5) found = true;
  EXPECT_TRUE(found);
}

TEST(GraphDrawing, BackgroundImageSource) {
  TestGraph g;
  g.ShowBackgroundImage = true;
  g.bgW = 400;
  g.bgH = 200;
  RecordingSink s;
  g.Compose(s);
  auto img = s.Of(K::Image);
  ASSERT_EQ(img.size(), 1u);
  EXPECT_EQ(img[0].a[0], 0);
  EXPECT_EQ(img[0].a[1], 0);
  EXPECT_EQ(img[0].a[2], 400);
  EXPECT_EQ(img[0].a[3], 200);
  EXPECT_EQ(img[0].a[6], std::round(5 * 360.0));
  // The middle half of both ranges: the middle quarter of the image.
  g.ScaleMinH = 2.5;
  g.ScaleMaxH = 7.5;
  g.ScaleMinV = 2.5;
  g.ScaleMaxV = 7.5;
  RecordingSink t;
  g.Compose(t);
  img = t.Of(K::Image);
  EXPECT_EQ(img[0].a[0], 100);
  EXPECT_EQ(img[0].a[1], 50);
  EXPECT_EQ(img[0].a[2], 200);
  EXPECT_EQ(img[0].a[3], 100);
}

namespace {

// The box a recorded text takes, by the model's own text measures.
struct Box {
  std::string text;
  double l, t, r, b;
};
Box BoxOf(const Graph2DModel& g, const RecordingSink::Shape& s) {
  double w = g.TextWidth(s.text, s.font, s.size, s.bold), h = g.TextHeight(s.font, s.size, s.bold);
  const bool upright = std::fabs(std::sin(s.rotation)) > 0.5;
  double x0 = s.h == TextHAlign::Left ? 0 : s.h == TextHAlign::Center ? -w / 2 : -w;
  double y0 = s.v == TextVAlign::Top ? 0 : s.v == TextVAlign::Center ? -h / 2 : -h;
  if (!upright) return {s.text, s.a[0] + x0, s.a[1] + y0, s.a[0] + x0 + w, s.a[1] + y0 + h};
  // Turned a quarter: its height runs along x, its width along y.
  return {s.text, s.a[0] - h / 2, s.a[1] - w / 2, s.a[0] + h / 2, s.a[1] + w / 2};
}

}  // namespace

// On screen the texts are composed larger than the page gives them room for:
// the labels that would run into each other are thinned, the axis titles
// move clear of the tick labels, and the title clear of the legend, all
// inside the page. A table of crowded graphs.
TEST(GraphDrawing, EnlargedTextsStayApartAndOnThePage) {
  Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
  struct Case {
    const char* name;
    std::function<void(Graph2DModel&)> set;
  };
  auto groups = [](Graph2DModel& g, std::vector<std::string> names) {
    for (const std::string& n : names) {
      G2DGroup grp;
      grp.Name = n;
      grp.LegendMarkerSize = 10;
      g.AddGroup(grp);
    }
    g.ShowLegend = true;
  };
  const Case cases[] = {
      {"emission axis: exponent labels wider than the title's spacing",
       [](Graph2DModel& g) {
         g.SetScaleV("linear", 0, 1, 0.5, 0.1);
         g.TickMarkLabelFormatV = "-0.00e-0";
         g.ScaleLabelV = "Emission, W/m^2";
         g.SetScaleLabelSpacingV(0.4);
       }},
      {"a*b* axes from -125 to 125 on a small graph",
       [](Graph2DModel& g) {
         g.SetScaleLimitsH(-125, 125);
         g.SetScaleLimitsV(-125, 125);
         g.SetScaleH("linear", -125, 125, 25, 25);
         g.SetScaleV("linear", -125, 125, 25, 25);
         g.TickMarkLabelFormatH = g.TickMarkLabelFormatV = "-0.0";
         g.ScaleLabelH = "a*";
         g.ScaleLabelV = "b*";
         g.SetScaleLabelSpacingH(0.25);
       }},
      {"legend under the title",
       [&groups](Graph2DModel& g) {
         g.TitleText = "Test Specimen";
         g.SetTitleSpacing(0.05);
         groups(g, {"Reference", "Test"});
       }},
      {"a long legend under a long title",
       [&groups](Graph2DModel& g) {
         g.TitleText = "A rather long title for a graph";
         groups(g, {"Reference", "Test", "Third specimen", "Fourth one"});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestGraph g;
    g.ShowTickMarkLabelsH = g.ShowTickMarkLabelsV = true;
    g.SetTitleFontSize(12);
    c.set(g);
    g.Initialize();
    // As a graph shown at a fifth of its page size is composed.
    g.MinTextPixels = 5 * Graph2DModel::kLegiblePixels;
    RecordingSink s;
    g.Compose(s);
    std::vector<Box> boxes;
    for (const auto& t : s.Of(K::Text)) boxes.push_back(BoxOf(g, t));
    ASSERT_GE(boxes.size(), 3u);
    const double W = static_cast<double>(g.PictureWidth), H = static_cast<double>(g.PictureHeight);
    for (size_t i = 0; i < boxes.size(); ++i) {
      const Box& a = boxes[i];
      EXPECT_TRUE(a.l >= -1e-6 && a.t >= -1e-6 && a.r <= W + 1e-6 && a.b <= H + 1e-6) << a.text << " off the page";
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        const Box& b = boxes[j];
        const bool apart = a.r <= b.l + 1e-6 || b.r <= a.l + 1e-6 || a.b <= b.t + 1e-6 || b.b <= a.t + 1e-6;
        EXPECT_TRUE(apart) << "\"" << a.text << "\" over \"" << b.text << "\"";
      }
    }
  }
}

// An axis of many steps, as the 2D graph's sum and illuminance axes (100 steps
// each) and the difference graph's short vertical axis have them: the tick
// labels shown are thinned to every first, second, fifth, tenth... step, so
// they keep to round values from the first one, and each keeps a gap of
// 0.4 of its size from the next one, along either axis.
TEST(GraphDrawing, CrowdedTickLabelsKeepRoundStepsAndAGap) {
  Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
  struct Case {
    const char* name;
    double min, max, step;
    bool vertical;
    double height;  // of the data rectangle, inches
  } cases[] = {
      {"illuminance up", 0, 20000, 200, true, 3.5},
      {"sum of the spectrum up", 0, 1000000, 10000, true, 3.5},
      {"nine labels up a short axis, as the difference graph's", -100, 100, 25, true, 1.3},
      {"illuminance across", 0, 20000, 200, false, 3.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestGraph g;
    g.SetDataRectangle(0.85, 0.3, 5, c.height);
    (c.vertical ? g.ShowTickMarkLabelsV : g.ShowTickMarkLabelsH) = true;
    if (c.vertical) {
      g.SetScaleLimitsV(c.min, c.max);
      g.SetScaleV("linear", c.min, c.max, c.step, c.step);
      g.TickMarkLabelFormatV = "-0";
    } else {
      g.SetScaleLimitsH(c.min, c.max);
      g.SetScaleH("linear", c.min, c.max, c.step, c.step);
      g.TickMarkLabelFormatH = "-0";
    }
    g.Initialize();
    // As a graph shown at a fifth of its page size is composed.
    g.MinTextPixels = 5 * Graph2DModel::kLegiblePixels;
    RecordingSink s;
    g.Compose(s);
    std::vector<double> values;
    std::vector<Box> boxes;
    double size = 0;
    for (const auto& t : s.Of(K::Text)) {
      values.push_back(std::stod(t.text));
      boxes.push_back(BoxOf(g, t));
      size = t.size;
    }
    ASSERT_GE(values.size(), 3u);
    EXPECT_EQ(values.front(), c.min);
    const double shown = values[1] - values[0];
    const double k = shown / c.step;
    EXPECT_TRUE(k == 1 || k == 2 || k == 5 || k == 10 || k == 20 || k == 50) << k;
    for (size_t i = 1; i < values.size(); ++i) {
      EXPECT_EQ(values[i] - values[i - 1], shown) << i;
      const Box &a = boxes[i - 1], &b = boxes[i];
      const double apart = c.vertical ? std::max(a.t - b.b, b.t - a.b) : std::max(b.l - a.r, a.l - b.r);
      EXPECT_GE(apart, 0.4 * size - 1e-6) << a.text << " and " << b.text;
    }
  }
}

// A title wider than the page is drawn smaller, or broken between its words,
// never past the page's sides: every word is drawn, each line inside the
// page, apart from the other lines and the legend. The title of a tester's
// chromaticity graph, given sizes that make it a little, and much, wider
// than the page. A title that would need a smaller size than two thirds of
// its own, or more lines than the page has above the frame, keeps that size
// and is shortened with "…": the title larger still, a word wider than the
// page, and a specimen's name of 5,000 characters, in one word and in words,
// at the spectrum graph's title size.
TEST(GraphDrawing, ATitleWiderThanThePageIsDrawnOnIt) {
  const std::string kLong =
      "Chromaticity of five test specimens under D65 \xe2\x80\x94 a rather long title to see whether it is cut";
  const std::string kEllipsis = "\xe2\x80\xa6";
  std::string words;
  while (words.size() < 5000) words += "Tile" + std::to_string(words.size()) + " ";
  words.resize(5000);
  struct Case {
    const char* name;
    std::string title;
    double timesThePage;  // the title's width at its given size
    bool legend;
    bool lines;      // drawn on more than one line
    bool shortened;  // its last line ends in "…"
  };
  const Case cases[] = {
      {"a little wider: smaller", kLong, 1.3, false, false, false},
      {"much wider: on several lines", kLong, 2.5, false, true, false},
      {"on more lines than the page has above the frame", kLong, 3, false, true, true},
      {"a little wider, with a legend", kLong, 1.3, true, false, false},
      {"one word wider than the page", std::string(60, 'W'), 2.5, false, false, true},
      {"a name of 5,000 characters", std::string(5000, 'W'), 0, false, false, true},
      {"a name of 5,000 characters in words", words, 0, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestGraph g;
    g.ShowScaleLabelH = g.ShowScaleLabelV = false;
    g.TitleText = c.title;
    if (c.legend) {
      for (const char* n : {"Reference", "Test"}) {
        G2DGroup grp;
        grp.Name = n;
        grp.LegendMarkerSize = 10;
        g.AddGroup(grp);
      }
      g.ShowLegend = true;
    }
    const double W = static_cast<double>(g.PictureWidth), H = static_cast<double>(g.PictureHeight);
    const double onePointWide = g.TextWidth(c.title, g.TitleFont, g.OnePoint, g.TitleFontBold);
    g.SetTitleFontSize(c.timesThePage > 0 ? c.timesThePage * W / onePointWide : 12);  // else as the spectrum graph's
    g.SetTitleSpacing(0.15);
    g.Initialize();
    RecordingSink s;
    g.Compose(s);
    std::vector<Box> lines, legend;
    double smallest = std::numeric_limits<double>::infinity();
    for (const auto& t : s.Of(K::Text)) {
      const bool entry = t.text == "Reference" || t.text == "Test";
      (entry ? legend : lines).push_back(BoxOf(g, t));
      if (!entry) smallest = std::min(smallest, t.size);
    }
    ASSERT_FALSE(lines.empty());
    std::string joined;
    for (const Box& l : lines) joined += (joined.empty() ? "" : " ") + l.text;
    const bool marked = joined.size() >= kEllipsis.size() &&
                        joined.compare(joined.size() - kEllipsis.size(), kEllipsis.size(), kEllipsis) == 0;
    EXPECT_EQ(marked, c.shortened);
    if (marked) {
      // Its start, at two thirds of its size at least.
      const std::string start = joined.substr(0, joined.size() - kEllipsis.size());
      EXPECT_GT(start.size(), 20u);
      EXPECT_EQ(c.title.compare(0, start.size(), start), 0) << start;
    } else {
      EXPECT_EQ(joined, c.title);  // every word, in order
    }
    EXPECT_GE(smallest, g.TextPx(g.TitleFontSize) * 2 / 3 - 1e-9);  // never smaller
    EXPECT_EQ(lines.size() > 1, c.lines) << lines.size();
    double frameLeft = 0, frameTop = 0;
    g.TransformCoordinates(0, g.ScaleLineRectH, g.ScaleLineRectV + g.ScaleLineRectHeight, frameLeft, frameTop);
    for (size_t i = 0; i < lines.size(); ++i) {
      const Box& a = lines[i];
      EXPECT_TRUE(a.l >= -1e-6 && a.t >= -1e-6 && a.r <= W + 1e-6 && a.b <= H + 1e-6)
          << "\"" << a.text << "\" off the page: " << a.l << " " << a.t << " " << a.r << " " << a.b;
      EXPECT_LE(a.b, frameTop + 1e-6) << a.text;  // above the frame, never over the graph
      for (size_t j = i + 1; j < lines.size(); ++j) EXPECT_LE(a.b, lines[j].t + 1e-6) << a.text;
      for (const Box& b : legend)
        EXPECT_TRUE(a.r <= b.l || b.r <= a.l || a.b <= b.t || b.b <= a.t) << "\"" << a.text << "\" over " << b.text;
    }
  }
}
