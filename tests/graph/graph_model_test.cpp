// The graph control's model: page, scales, zoom, scrolling, picking, and what
// a composition hands to the drawing (through a recording sink).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "graph/graph_model.h"
#include "platform/errors.h"
#include "platform/number_format.h"

namespace {
// A model with no widget behind it: the canvas size comes from the constructor, messages are
// collected instead of shown, and there is a background image just while bgW is above 0.
class TestGraph : public Graph2DModel {
 public:
  TestGraph(double w = 600, double h = 400) {
    CanvasWidth = w;
    CanvasHeight = h;
  }
  std::vector<std::string> messages;
  void ShowMessage(const std::string& t) override { messages.push_back(t); }
  double bgW = 0, bgH = 0;
  // Both sizes are written even when the answer is false, so with the defaults a caller gets 0 by
  // 0 and "no image".
  bool BackgroundImageSize(double& w, double& h) const override {
    w = bgW;
    h = bgH;
    return bgW > 0;
  }
};

G2DPoint P(double x, double y, bool visible = true) {
  G2DPoint p;
  p.X = x;
  p.Y = y;
  p.Visible = visible;
  return p;
}

// AddPoint copies, so the points may be temporaries in a braced list.
G2DGroup Group(std::initializer_list<G2DPoint> pts) {
  G2DGroup g;
  for (const G2DPoint& p : pts) g.AddPoint(p);
  return g;
}

}  // namespace

TEST(GraphPage, FreshControl) {
  TestGraph g;
  EXPECT_EQ(g.TitleFontSize, 0);
  EXPECT_EQ(g.ScaleLabelFontSize, 10);
  EXPECT_EQ(g.TickMarkLabelFontSize, 9);
  EXPECT_EQ(g.OnePoint, 5.0);
  EXPECT_EQ(g.PageResolution, 360);
  EXPECT_EQ(g.ScaleTypeH, "linear");
  EXPECT_EQ(g.PictureWidth, 0);
  EXPECT_FALSE(g.ScrHBar.Visible);
  EXPECT_EQ(g.WindowMinH.Count(), 2);
  g.SetTitleFontSize(-3);
  EXPECT_EQ(g.TitleFontSize, 0);
  g.SetPageResolution(100);  // before Initialize the unit factors are 0
  // OnePoint is the resolution times a unit factor. The starting 5 is 360 / 72, but a call before
  // Initialize multiplies by a factor of 0 and loses it.
  EXPECT_EQ(g.OnePoint, 0);
  g.SetScaleLabelSpacingV(0.05);
  EXPECT_EQ(g.ScaleLabelSpacingV, 0.05);
  g.Initialize();
  // A resolution below 1 is raised to 1, which makes OnePoint 1/72 now that the unit factors
  // exist.
  g.SetPageResolution(0.5);
  EXPECT_EQ(g.PageResolution, 1);
  EXPECT_DOUBLE_EQ(g.OnePoint, 1.0 / 72);
  g.SetScaleLabelSpacingV(0.05);
  // The same 0.05 that was kept as given before Initialize now comes back as 10/72, about 0.139.
  EXPECT_DOUBLE_EQ(g.ScaleLabelSpacingV, 10.0 / 72);
  g.SetPageMargins(-1, 0.5, 0.5, 0.5);
  EXPECT_EQ(g.PageMarginLeft, 0);
}

TEST(GraphPage, PageModel) {
  TestGraph wide(600, 400);
  wide.Initialize();
  EXPECT_EQ(wide.OffscreenAspectRatioH, 1);
  // The longer canvas side gets the ratio 1 and the other its share of it, here 400 / 600. The
  // page is 7 wide, so the picture is 7 x 360 = 2520 pixels across.
  EXPECT_DOUBLE_EQ(wide.OffscreenAspectRatioV, 400.0 / 600);
  EXPECT_DOUBLE_EQ(wide.PageWidth, 7.0);
  EXPECT_EQ(wide.PictureWidth, 2520);
  EXPECT_EQ(wide.PictureHeight, 1679);  // 360 x 4.666... truncated

  TestGraph tall(400, 600);
  tall.Initialize();
  EXPECT_DOUBLE_EQ(tall.PageHeight, 10.0);
  // On an upright canvas the height leads: 10 x 360 = 3600 pixels, and two thirds of that, 2400,
  // for the width.
  EXPECT_EQ(tall.PictureWidth, 2400);
  EXPECT_EQ(tall.PictureHeight, 3600);

  // The picture is made once: a later Initialize on other proportions keeps it.
  tall.CanvasWidth = 600;
  tall.CanvasHeight = 400;
  tall.Initialize();
  // The offscreen size follows the new proportions, while the picture keeps the 2400 of the first
  // Initialize. The two can therefore differ after a resize.
  EXPECT_EQ(tall.OffscreenWidth, 2520);
  EXPECT_EQ(tall.PictureWidth, 2400);

  TestGraph a4;
  a4.SelectPageSize(1, 1);
  a4.Initialize();
  EXPECT_EQ(a4.PageUnits, 1);
  EXPECT_DOUBLE_EQ(a4.PageMaxWidth, 29.7);
  EXPECT_DOUBLE_EQ(a4.PageWidth, 28.2);
  EXPECT_EQ(a4.OnePoint, 5.0);  // until SetPageResolution

  TestGraph odd;
  odd.SelectPageSize(7, 0);
  odd.Initialize();
  // Size 7 does not fail. It ends with units 0 and a maximum width of 8.5.
  EXPECT_EQ(odd.PageUnits, 0);
  EXPECT_DOUBLE_EQ(odd.PageMaxWidth, 8.5);

  // A canvas without area makes no page and no picture, and nothing fails.
  TestGraph none(0, 0);
  none.Initialize();
  EXPECT_EQ(none.PictureWidth, 0);
  RecordingSink sink;
  // Initialize passes quietly without a picture. Composing is the step that needs one, and it
  // throws.
  EXPECT_THROW(none.Compose(sink), NilObjectException);
}

TEST(GraphScales, SetScaleTable) {
  struct Case {
    const char* type;
    double min, max, major, minor, limMin, limMax;
    const char* storedType;
    double sMin, sMax, range, storedMinor;
  } cases[] = {
      {"linear", 380, 780, 100, 10, 380, 780, "linear", 380, 780, 400, 10},
      {"linear", 380, 780, 100, 10, 0, 0, "linear", 380, 0, -380, 10},
      {"Linear", 0, 10, 2, 0, 0, 10, "linear", 0, 10, 10, 2},
      {"linear", -200, 200, 25, 25, -128, 127, "linear", -128, 127, 255, 25},
      {"LOG", -1, 2, 1, 1, -5, 5, "log", -1, 2, 3, 1},
  };
  // The limits cut the scale from both sides: -200..200 within -128..127 becomes -128..127, a
  // range of 255. With limits 0 and 0 the minimum stays 380 but the maximum drops to 0, so the
  // range is -380. The type is stored in lower case, and a minor division of 0 takes the major
  // one, 2.
  for (const Case& c : cases) {
    TestGraph g;
    g.SetScaleLimitsH(c.limMin, c.limMax);
    g.SetScaleH(c.type, c.min, c.max, c.major, c.minor);
    EXPECT_EQ(g.ScaleTypeH, c.storedType) << c.type;
    EXPECT_EQ(g.ScaleMinH, c.sMin);
    EXPECT_EQ(g.ScaleMaxH, c.sMax);
    EXPECT_EQ(g.DefaultScaleMinH, c.sMin);
    EXPECT_EQ(g.ScaleRangeH, c.range);
    EXPECT_EQ(g.ScaleDivMinorH, c.storedMinor);
  }
  TestGraph g;
  g.SetScaleV("logarithmic", 0, 10, 1, 1);
  // "logarithmic" is not taken for "log": the scale stays linear and the default type stays empty,
  // so the call left no trace there.
  EXPECT_EQ(g.ScaleTypeV, "linear");
  EXPECT_EQ(g.DefaultScaleTypeV, "");
  g.MagV = 2;
  g.SetScaleLimitsV(0, 10);
  g.SetScaleV("linear", 0, 10, 1, 1);
  // The stored range is divided by the magnification: 10 / 2 = 5.
  EXPECT_EQ(g.ScaleRangeV, 5);
}

TEST(GraphScales, TransformCoordinates) {
  TestGraph g;
  g.PictureWidth = 2520;
  g.PictureHeight = 1680;
  g.DefineWindow(1, 0, 10, 0, 10);
  g.DefineViewport(1, 360, 2376, 252, 1476);
  double px = 0, py = 0;
  g.TransformCoordinates(1, 5, 0, px, py);
  // World x 5 lies halfway along 0..10, so it lands halfway between 360 and 2376. Pixel rows count
  // downwards, so y is flipped: world 0 is viewport 252 and row 1680 - 1 - 252 = 1427, and world
  // 10 is row 1680 - 1 - 1476 = 203.
  EXPECT_DOUBLE_EQ(px, 1368);
  EXPECT_DOUBLE_EQ(py, 1427);
  g.TransformCoordinates(1, 5, 10, px, py);
  EXPECT_DOUBLE_EQ(py, 203);
  // A zero-width window puts every point at the bottom-left pixel.
  g.DefineWindow(1, 3, 3, 0, 10);
  g.TransformCoordinates(1, 5, 5, px, py);
  EXPECT_EQ(px, 0);
  EXPECT_EQ(py, 1679);
  // A fresh model has two windows, so 0 and 1 are the valid indices and 2 is the first one past
  // the end.
  EXPECT_THROW(g.TransformCoordinates(2, 0, 0, px, py), OutOfBoundsException);
  EXPECT_THROW(g.DefineWindow(-1, 0, 1, 0, 1), OutOfBoundsException);
}

TEST(GraphScales, BindScrollState) {
  TestGraph g;
  g.Initialize();
  g.SetScaleLimitsH(0, 100);
  g.SetScaleLimitsV(0, 100);
  g.SetScaleH("linear", 0, 100, 10, 10);
  g.SetScaleV("linear", 0, 100, 10, 10);
  g.BindGraphAttributes();
  // The scroll position is the centre of the visible range. With the whole 0..100 showing, the
  // centre can only be 50, so the bar has no travel and stays hidden.
  EXPECT_EQ(g.ScrollMinH, 50);
  EXPECT_EQ(g.ScrollMaxH, 50);
  EXPECT_FALSE(g.ScrHBar.Visible);
  // Zoomed in by 4 and panned: a quarter of the limits shows, with a bar.
  g.MagH = 4;
  g.ScaleMinH = 25;
  g.ScaleMaxH = 50;
  g.WorldRangeH = 100;
  g.BindGraphAttributes();
  // A quarter of 100 is 25, so the centre can run from 12.5 to 87.5. The range 25..50 has its
  // centre at 37.5, which is (37.5 - 12.5) / 75 of the way, or 3333 on a bar of 10000.
  EXPECT_EQ(g.ScrollMinH, 12.5);
  EXPECT_EQ(g.ScrollMaxH, 87.5);
  EXPECT_EQ(g.ScrollPosH, 37.5);
  EXPECT_EQ(g.ScrHBar.Value, 3333);
  EXPECT_TRUE(g.ScrHBar.Visible);
  // At a magnification of 1 the default range shows whole, and limits wider
  // than it (known once a zoom key set the world range) show no bar.
  g.MagH = 1;
  g.SetScaleLimitsH(0, 400);
  g.WorldRangeH = 400;
  g.ScaleMinH = 0;
  g.ScaleMaxH = 100;
  g.BindGraphAttributes();
  EXPECT_FALSE(g.ScrHBar.Visible);
  EXPECT_EQ(g.ScaleLineRectH, g.DataRectX - g.DataRectSpacing);
}

TEST(GraphGroups, StorageAndLogRule) {
  TestGraph g;
  g.SetScaleLimitsV(-5, 5);
  g.SetScaleV("log", -1, 3, 1, 1);
  G2DGroup grp = Group({P(550, 100), P(550, 10), P(550, 1), P(550, 1000)});
  grp.Name = "curve";
  grp.Font = "Courier";
  grp.FontSize = 20;
  grp.FontColor = Color{1, 2, 3};
  grp.LegendMarkerSize = 3;
  g.AddGroup(grp);
  g.AddRegion(grp);
  const G2DGroup& s = g.DataGroups[0];
  EXPECT_EQ(s.Group[0].X, 550);
  // The vertical scale is logarithmic, so AddGroup stores log10 of y (100 becomes 2) and leaves
  // the linear x as it was. The scale must be set before the groups are added.
  EXPECT_EQ(s.Group[0].Y, 2);
  EXPECT_EQ(s.Group[1].Y, 1);
  EXPECT_EQ(s.Group[2].Y, 0);
  EXPECT_EQ(s.Group[3].Y, std::nextafter(3.0, 0.0));  // ln/ln10, not 3
  // AddGroup puts the font, its size and its colour back to the defaults but keeps the legend
  // marker size. AddRegion resets that size as well.
  EXPECT_EQ(s.Font, "System");
  EXPECT_EQ(s.FontSize, 10);
  EXPECT_EQ(s.FontColor, Color{});
  EXPECT_EQ(s.LegendMarkerSize, 3);
  EXPECT_EQ(g.Regions[0].Group[0].Y, 100);  // regions keep what was handed in
  EXPECT_EQ(g.Regions[0].LegendMarkerSize, 1);
  // The caller's group may be reused.
  grp.DeleteAllPoints();
  EXPECT_EQ(g.DataGroups[0].Group.size(), 4u);

  for (const char* n : {"b", "c"}) {
    grp.Name = n;
    grp.PairGroup = 2;
    g.AddGroup(grp);
  }
  // The model leaves pair indices alone on deletion: "c" moves to index 1 and still holds 2.
  // Renumbering is done by the window that owns the sets.
  g.DeleteGroup(1);
  ASSERT_EQ(g.DataGroups.size(), 2u);
  EXPECT_EQ(g.DataGroups[1].Name, "c");
  EXPECT_EQ(g.DataGroups[1].PairGroup, 2);
  // An index outside the list is ignored, not an error.
  g.DeleteGroup(3);
  g.DeleteGroup(-1);
  EXPECT_EQ(g.DataGroups.size(), 2u);
  g.DeleteAllRegions();
  EXPECT_TRUE(g.Regions.empty());
  EXPECT_EQ(g.DataGroups.size(), 2u);
}

TEST(GraphZoom, KeysStepsAndScrolling) {
  TestGraph g;
  g.SetScaleLimitsH(380, 780);
  g.SetScaleLimitsV(0, 100);
  g.SetScaleH("linear", 380, 780, 100, 10);
  g.SetScaleV("linear", 0, 100, 10, 10);
  // Index 4 is the magnification 1, the step that "0" returns to. "+" and "-" move one place along
  // this list.
  DoubleArray steps{0.25, 0.3333, 0.5, 0.6667, 1, 1.25, 1.5, 2, 2.5, 3, 4, 5, 7.5, 10};
  g.SetMagnifications(steps, 4);
  g.MagEnabledH = g.MagEnabledV = true;
  g.Initialize();
  g.BindGraphAttributes();
  EXPECT_EQ(g.ScrollPosH, 580);

  g.KeyUp("+", true);  // without the focus nothing happens
  EXPECT_EQ(g.MagH, 1);
  g.GraphHasFocus = true;
  g.KeyUp("+", false);  // Control not held: the same zoom re-applied
  EXPECT_EQ(g.MagnificationIndex, 4);

  struct Step {
    const char* key;
    int presses;
    double mag, min, max;
  } table[] = {
      {"+", 1, 1.25, 420, 740},
      {"=", 8, 10, 560, 600},
      {"+", 3, 10, 560, 600},   // stays at the last step
      {"0", 1, 1, 380, 780},
      {"-", 1, 0.6667, 380, 780},  // clipped to the limits
      {"-", 5, 0.25, 380, 780},
  };
  // The rows build on each other, so their order matters. Zooming keeps the centre at 580 and
  // shows 400 / magnification: 1.25 gives 320, hence 420..740, and 10 gives 40, hence 560..600. At
  // 0.6667 the 600 would pass the limits and is cut to 380..780.
  for (const Step& s : table) {
    for (int i = 0; i < s.presses; ++i) g.KeyUp(s.key, true);
    EXPECT_DOUBLE_EQ(g.MagH, s.mag) << s.key;
    EXPECT_DOUBLE_EQ(g.ScaleMinH, s.min) << s.key;
    EXPECT_DOUBLE_EQ(g.ScaleMaxH, s.max) << s.key;
    EXPECT_EQ(g.ScrHBar.Visible, s.mag > 1);
  }
  EXPECT_EQ(g.MagnificationIndex, 0);
  g.KeyUp("0", true);
  g.KeyUp("+", true);
  // At 1.25 half of the visible 320 is 160, so the centre may run from 380 + 160 to 780 - 160. Bar
  // values 0 and 10000 stand for these two ends.
  EXPECT_EQ(g.ScrollMinH, 540);
  EXPECT_EQ(g.ScrollMaxH, 620);

  // Panning over the limits: the bar's ends show the ends of the limits.
  g.ScrHValueChanged(0);
  EXPECT_DOUBLE_EQ(g.ScaleMinH, 380);
  EXPECT_DOUBLE_EQ(g.ScaleMaxH, 700);
  g.ScrHValueChanged(10000);
  EXPECT_DOUBLE_EQ(g.ScaleMinH, 460);
  EXPECT_DOUBLE_EQ(g.ScaleMaxH, 780);
  EXPECT_EQ(g.WindowMaxH(1), 780);
  g.ScrVValueChanged(0);  // the top of the bar is the top of the world
  EXPECT_DOUBLE_EQ(g.ScaleMaxV, 100);

  // Only the enabled axis zooms.
  g.MagEnabledH = false;
  g.KeyUp("+", true);
  // The axis was at 1.25. Once it is disabled, the next zoom key takes it back to 1 instead of
  // leaving it there.
  EXPECT_EQ(g.MagH, 1);
  EXPECT_FALSE(g.ScrHBar.Visible);
  EXPECT_GT(g.MagV, 1);

  g.GraphHasFocus = false;
  g.ResetMagnification();
  EXPECT_GT(g.MagV, 1);
  g.GraphHasFocus = true;
  g.ResetMagnification();
  EXPECT_EQ(g.MagV, 1);
}

TEST(GraphZoom, SetMagnificationsBounds) {
  TestGraph g;
  DoubleArray f{2, 0, -1};
  g.SetMagnifications(f, 5);
  // The array is passed by reference and mended in place, so the caller sees it too: steps of 0 or
  // less become 1. The default index 5 is brought back to the last one, 2.
  EXPECT_EQ(f, (DoubleArray{2, 1, 1}));
  EXPECT_EQ(g.Magnifications, (DoubleArray{2, 1, 1}));
  EXPECT_EQ(g.MagDefaultIndex, 2);
  EXPECT_EQ(g.MagnificationIndex, 2);
  DoubleArray none;
  g.SetMagnifications(none, 3);
  EXPECT_EQ(g.MagDefaultIndex, 0);
  g.GraphHasFocus = true;
  g.KeyUp("+", true);  // no steps: nothing happens
  EXPECT_EQ(g.MagH, 1);
}

TEST(GraphPick, LabelAndTolerance) {
  Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
  TestGraph g(516, 516);
  g.SetDataRectangle(0.5, 0.5, 6, 6);
  g.SetScaleLimitsH(0, 100);
  g.SetScaleLimitsV(0, 100);
  g.SetScaleH("linear", 0, 100, 10, 10);
  g.SetScaleV("linear", 0, 100, 10, 10);
  g.SetPickTolerance(3, 3);
  g.TickMarkLabelFormatH = g.TickMarkLabelFormatV = "-0.00";
  g.Initialize();
  g.BindGraphAttributes();
  // Canvas position of a world point on the drawn (canvas - 16) picture.
  auto click = [&](double wx, double wy) {
    double u = 0, v = 0;
    Graph2DModel::WindowToViewport2D(wx, wy, 0, 100, 0, 100, g.ViewportMinH(1), g.ViewportMaxH(1), g.ViewportMinV(1),
                                     g.ViewportMaxV(1), u, v);
    // Runs the drawing's mapping forwards, so the click lands where the point is painted: viewport
    // units are scaled to 500 pixels, then y is flipped with the same - 1 as in
    // TransformCoordinates.
    const double x = u * 500 / g.ViewportMaxH(0);
    const double y = 500 - 1 - v * 500 / g.ViewportMaxV(0);
    return g.Pick(x, y, 516, 516);
  };
  EXPECT_FALSE(click(50, 50));  // no groups
  G2DGroup a = Group({P(50, 50)});
  a.Group[0].Name = "Red";
  G2DGroup b = Group({P(50, 50)});
  b.Group[0].Name = "Blue";
  g.AddGroup(a);
  g.AddGroup(b);
  ASSERT_TRUE(click(50, 50));
  EXPECT_EQ(g.LabelText, "Blue: 50.00; 50.00");  // the later group wins
  EXPECT_TRUE(g.DisplayLabel);
  // With a tolerance of 3 on an axis of 0..100, 2.9 units beside the point still hits and 3.1
  // misses. A miss inside the data rectangle also hides the label.
  EXPECT_TRUE(click(52.9, 50));
  EXPECT_FALSE(click(53.1, 50));
  EXPECT_FALSE(g.DisplayLabel);
  g.DataGroups[1].Group[0].Name.clear();
  ASSERT_TRUE(click(50, 50));
  EXPECT_EQ(g.LabelText.substr(0, 2), ": ");
  g.PickReleased();
  EXPECT_FALSE(g.DisplayLabel);
  // A click outside the data rectangle leaves the label alone.
  g.DisplayLabel = true;
  EXPECT_FALSE(g.Pick(1, 1, 516, 516));
  EXPECT_TRUE(g.DisplayLabel);
}
