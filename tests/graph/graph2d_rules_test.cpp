// The 2D graph window's rules without a screen: the axis-quantity table and
// the value each quantity reads, the graph's starting state, putting a
// quantity on an axis, the spectral locus against the CIE tables, graph sets
// and their deletion with pairs, the step arrows and the resize rule.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "colour/observer.h"
#include "graph/graph2d_rules.h"

using namespace Graph2DRules;

namespace {

struct Model : Graph2DModel {
  Model() {
    PageSize = 0;
    PageOrientation = 0;
    CanvasWidth = 527;
    CanvasHeight = 527;
  }
};

// A specimen whose fields all hold distinct values: field of quantity i holds 100 + i.
Specimen Distinct() {
  Specimen s;
  double* fields[] = {&s.Xt,      &s.Yt,      &s.Zt,      &s.xc,       &s.yc,       &s.SumSpectrum, &s.Lstar,
                      &s.astar,   &s.bstar,   &s.Cstarab, &s.hab,      &s.ustar,    &s.vstar,       &s.Cstaruv,
                      &s.huv,     &s.suv,     &s.JCAM02,  &s.CCAM02,   &s.HCAM02,   &s.aCAM02,      &s.bCAM02,
                      &s.domwave, &s.pe,      &s.uprime,  &s.vprime};
  for (std::size_t i = 0; i < std::size(fields); ++i) *fields[i] = 100.0 + static_cast<double>(i);
  s.SpecColor = Color{255, 128, 64};
  double* rest[] = {&s.Photometric, &s.CCT,    &s.Vdens,  &s.ISO1dens, &s.ISO2dens, &s.AdensR, &s.AdensG,
                    &s.AdensB,      &s.EdensR, &s.EdensG, &s.EdensB,   &s.IdensR,   &s.IdensG, &s.IdensB,
                    &s.MdensR,      &s.MdensG, &s.MdensB, &s.TdensR,   &s.TdensG,   &s.TdensB};
  for (std::size_t i = 0; i < std::size(rest); ++i) *rest[i] = 128.0 + static_cast<double>(i);
  return s;
}

Specimen WithLab(const std::string& id, double L, double a, double b) {
  Specimen s;
  s.Id1 = id;
  s.Lstar = L;
  s.astar = a;
  s.bstar = b;
  return s;
}

std::vector<const Specimen*> Pointers(const std::vector<Specimen>& v) {
  std::vector<const Specimen*> out;
  for (const Specimen& s : v) out.push_back(&s);
  return out;
}

// Chromaticity of the published colour-matching functions at one wavelength.
bool CieChromaticity(const std::string& file, int nm, double& x, double& y) {
  std::ifstream f(std::string(QUORVEL_DATA_DIR) + "/cie/" + file);
  std::string line;
  while (std::getline(f, line)) {
    std::stringstream ss(line);
    std::string w, a, b, c;
    if (!std::getline(ss, w, ',') || !std::getline(ss, a, ',') || !std::getline(ss, b, ',') ||
        !std::getline(ss, c, ','))
      continue;
    if (w != std::to_string(nm)) continue;
    const double X = std::stod(a), Y = std::stod(b), Z = std::stod(c);
    x = X / (X + Y + Z);
    y = Y / (X + Y + Z);
    return true;
  }
  return false;
}

}  // namespace

TEST(Graph2DAxes, TableHasFortyNineQuantitiesBlankUntilFilled) {
  AxisArrays a;
  for (auto count : {a.AxisLabel.Count(), a.ScaleFormat.Count(), a.WorldMin.Count(), a.WorldMax.Count(),
                     a.WorldLimitMin.Count(), a.WorldLimitMax.Count(), a.WorldInc.Count()})
    EXPECT_EQ(count, 49);
  EXPECT_EQ(a.AxisLabel(48), "");
  EXPECT_EQ(a.WorldMax(0), 0.0);
  a.Fill();
  EXPECT_EQ(a.AxisLabel.Count(), 49);
  EXPECT_EQ(a.ScaleFormat(48), "");
  EXPECT_EQ(a.WorldMin(48), 1.0);
  EXPECT_EQ(a.WorldMax(48), 2.0);
  EXPECT_EQ(a.WorldInc(48), 1.0);
  EXPECT_EQ(a.WorldLimitMax(0), 200.0);  // X, Y and Z may be zoomed out beyond 100
  EXPECT_EQ(a.WorldMax(0), 100.0);
  EXPECT_EQ(a.WorldMin(21), -400.0);
  EXPECT_EQ(std::string(Quantity(5).item), "\xE2\x88\x91");  // U+2211
  EXPECT_EQ(std::string(Quantity(28).item), "Photo.");
  EXPECT_EQ(a.AxisLabel(28), "Lux");
  EXPECT_EQ(a.AxisLabel(19), "CIECAM02 a(c)");
  EXPECT_EQ(a.AxisLabel(33), "Status A: R/C");
  EXPECT_EQ(a.ScaleFormat(7), "-###.0");
  EXPECT_EQ(std::string(Quantity(23).item), "u'");
  EXPECT_THROW(Quantity(49), OutOfBoundsException);
}

TEST(Graph2DAxes, SelectColorValuesReadsTheNamedField) {
  const Specimen s = Distinct();
  for (std::int64_t i = 0; i <= 24; ++i) {
    double v = -1;
    SelectColorValues(s, i, v);
    EXPECT_EQ(v, 100.0 + static_cast<double>(i)) << "index " << i;
  }
  const double rgb[] = {255, 128, 64};
  for (std::int64_t i = 25; i <= 27; ++i) {
    double v = -1;
    SelectColorValues(s, i, v);
    EXPECT_EQ(v, rgb[i - 25]) << "index " << i;
  }
  for (std::int64_t i = 28; i <= 47; ++i) {
    double v = -1;
    SelectColorValues(s, i, v);
    EXPECT_EQ(v, 128.0 + static_cast<double>(i - 28)) << "index " << i;
  }
  for (std::int64_t i : {48, -1, 49}) {
    double v = 7.5;
    SelectColorValues(s, i, v);
    EXPECT_EQ(v, 7.5) << "index " << i;
  }
}

TEST(Graph2DAxes, StartingGraphIsAStarAcrossBStarUp) {
  AxisArrays a;
  a.Fill();
  for (int width : {1999, 2000}) {
    Model g;
    SetUpGraph(g, a, width);
    EXPECT_EQ(g.ScaleTypeH, "linear");
    EXPECT_EQ(g.ScaleMinH, -200.0);
    EXPECT_EQ(g.ScaleMaxH, 200.0);
    EXPECT_EQ(g.ScaleDivMajorH, 50.0);
    EXPECT_EQ(g.ScaleDivMinorH, 50.0);
    EXPECT_EQ(g.ScaleLimitMinV, -200.0);
    EXPECT_EQ(g.ScaleLimitMaxV, 200.0);
    EXPECT_EQ(g.ScaleLabelH, "a*");
    EXPECT_EQ(g.ScaleLabelV, "b*");
    EXPECT_EQ(g.TickMarkLabelFormatH, "-###.0");
    EXPECT_EQ(g.TickMarkLabelFormatV, "-###.0");
    EXPECT_EQ(g.Magnifications.Count(), 14);
    EXPECT_EQ(g.Magnifications(1), 0.3333);
    EXPECT_EQ(g.MagDefaultIndex, 4);
    EXPECT_EQ(g.MagnificationIndex, 4);
    EXPECT_TRUE(g.MagEnabledH && g.MagEnabledV && g.TitleFontBold && g.NeedsRedrawing);
    EXPECT_EQ(g.PickToleranceH, width < 2000 ? 3.0 : 6.0);
    EXPECT_EQ(g.PickToleranceV, width < 2000 ? 3.0 : 6.0);
  }
}

TEST(Graph2DAxes, AColourQuantityMovesEveryPointOfItsAxisOnly) {
  AxisArrays a;
  a.Fill();
  Model g;
  SetUpGraph(g, a, 1000);
  GraphSets sets;
  const std::vector<Specimen> one{WithLab("a", 50, 10, 20), WithLab("b", 60, -5, 3)};
  const std::vector<Specimen> two{WithLab("c", 70, 1, 2)};
  sets.Append(g, "Untitled-0", Pointers(one), {}, kAStar, kBStar);
  sets.Append(g, "Untitled-1", Pointers(two), {}, kAStar, kBStar);
  g.DataGroups[1].Visible = false;  // hidden sets move too
  ApplyAxisQuantity(g, a, true, 6, sets.setlist);
  EXPECT_EQ(g.ScaleMinH, 0.0);
  EXPECT_EQ(g.ScaleMaxH, 100.0);
  EXPECT_EQ(g.ScaleLimitMaxH, 100.0);
  EXPECT_EQ(g.ScaleDivMajorH, 10.0);
  EXPECT_EQ(g.ScaleLabelH, "L*");
  EXPECT_EQ(g.TickMarkLabelFormatH, "###.0");
  EXPECT_EQ(g.DataGroups[0].Group[0].X, 50.0);
  EXPECT_EQ(g.DataGroups[0].Group[1].X, 60.0);
  EXPECT_EQ(g.DataGroups[1].Group[0].X, 70.0);
  EXPECT_EQ(g.DataGroups[0].Group[0].Y, 20.0);
  EXPECT_EQ(g.DataGroups[1].Group[0].Y, 2.0);
  EXPECT_EQ(g.ScaleLabelV, "b*");
}

TEST(Graph2DAxes, SpecimenAxisPlacesSpecimenJAtJ) {
  AxisArrays a;
  a.Fill();
  std::vector<Specimen> thirty;
  for (int i = 0; i < 30; ++i) thirty.push_back(WithLab(std::string("s").append(std::to_string(i)), 1, 2, 3));
  struct Case {
    bool horizontal;
    double viewMax;
  } cases[] = {{true, 23}, {false, 29}};
  for (const Case& c : cases) {
    Model g;
    SetUpGraph(g, a, 1000);
    GraphSets sets;
    sets.Append(g, "Untitled-0", Pointers(thirty), {}, kAStar, kBStar);
    ApplyAxisQuantity(g, a, c.horizontal, kSpecimen, sets.setlist);
    EXPECT_EQ(c.horizontal ? g.ScaleTypeH : g.ScaleTypeV, "dot");
    EXPECT_EQ(c.horizontal ? g.ScaleLimitMaxH : g.ScaleLimitMaxV, 29.0);
    EXPECT_EQ(c.horizontal ? g.ScaleMaxH : g.ScaleMaxV, c.viewMax);
    EXPECT_EQ(c.horizontal ? g.ScaleDivMajorH : g.ScaleDivMajorV, 1.0);
    EXPECT_FALSE(c.horizontal ? g.ShowScaleLabelH : g.ShowScaleLabelV);
    EXPECT_TRUE(c.horizontal ? g.ShowScaleLabelV : g.ShowScaleLabelH);
    const G2DPoint& p = g.DataGroups[0].Group[17];
    EXPECT_EQ(c.horizontal ? p.X : p.Y, 17.0);
    // A colour quantity afterwards shows the axis title again.
    ApplyAxisQuantity(g, a, c.horizontal, kX, sets.setlist);
    EXPECT_TRUE(c.horizontal ? g.ShowScaleLabelH : g.ShowScaleLabelV);
    EXPECT_EQ(c.horizontal ? g.ScaleLabelH : g.ScaleLabelV, "x");
  }
  // No set, or a first set of one specimen: the scale spans 0 to 1.
  for (int n : {0, 1}) {
    Model g;
    SetUpGraph(g, a, 1000);
    GraphSets sets;
    if (n) sets.Append(g, "Untitled-0", Pointers({WithLab("one", 1, 2, 3)}), {}, kAStar, kBStar);
    ApplyAxisQuantity(g, a, true, kSpecimen, sets.setlist);
    EXPECT_EQ(g.ScaleLimitMinH, 0.0);
    EXPECT_EQ(g.ScaleLimitMaxH, 1.0);
    EXPECT_EQ(g.ScaleMaxH, 1.0);
  }
}

TEST(Graph2DLocus, PointsFollowTheAxesAndObserver) {
  ColorModule::SetColorDefaults1();
  double x31 = 0, y31 = 0, x64 = 0, y64 = 0, x31e = 0, y31e = 0;
  if (!CieChromaticity("cie1931_2deg_cmf_1nm.csv", 380, x31, y31) ||
      !CieChromaticity("cie1964_10deg_cmf_1nm.csv", 380, x64, y64) ||
      !CieChromaticity("cie1931_2deg_cmf_1nm.csv", 780, x31e, y31e))
    FAIL() << "reference tables not read: " << QUORVEL_DATA_DIR << "/cie/cie19*_cmf_1nm.csv";
  // CIE 1976 u', v' from x, y (CIE 15:2004, eq. 8.8).
  auto uv = [](double x, double y, double& u, double& v) {
    u = 4 * x / (-2 * x + 12 * y + 3);
    v = 9 * y / (-2 * x + 12 * y + 3);
  };
  struct Case {
    std::int64_t h, v, observer;
    bool points, swapped, isUv;
  } cases[] = {
      {3, 4, 0, true, false, false},   {4, 3, 0, true, true, false},    {23, 24, 0, true, false, true},
      {24, 23, 0, true, true, true},   {3, 24, 0, false, false, false}, {7, 8, 0, false, false, false},
      {3, 4, 1, true, false, false},   {24, 23, 1, true, true, true},
  };
  for (const Case& c : cases) {
    LocusSettings l;
    l.ShowLocus = true;
    l.LocusType = c.observer;
    l.LocusColor = Color{255, 0, 0};
    l.LocusLineWidth = 3;
    const G2DGroup g = LocusGroup(l, c.h, c.v);
    SCOPED_TRACE(testing::Message() << c.h << "/" << c.v << " observer " << c.observer);
    EXPECT_EQ(g.Name, "locus");
    EXPECT_EQ(g.LineWidth, 3.0);
    EXPECT_EQ(g.LineColor, (Color{255, 0, 0}));
    EXPECT_EQ(g.FillColor, (Color{255, 0, 0}));
    EXPECT_TRUE(g.Connect && g.JoinEnds && g.DrawWithGroupAttributes && g.Visible);
    EXPECT_EQ(g.OutlineWidth, 0.0);
    if (!c.points) {
      EXPECT_TRUE(g.Group.empty());
      continue;
    }
    ASSERT_EQ(g.Group.size(), 401u);
    double a = c.observer == 0 ? x31 : x64, b = c.observer == 0 ? y31 : y64;
    if (c.isUv) uv(a, b, a, b);
    const G2DPoint& first = g.Group.front();
    EXPECT_NEAR(c.swapped ? first.Y : first.X, a, 2e-4);
    EXPECT_NEAR(c.swapped ? first.X : first.Y, b, 2e-4);
    if (c.observer == 0) {
      double e = x31e, f = y31e;
      if (c.isUv) uv(e, f, e, f);
      const G2DPoint& last = g.Group.back();
      EXPECT_NEAR(c.swapped ? last.Y : last.X, e, 2e-4);
      EXPECT_NEAR(c.swapped ? last.X : last.Y, f, 2e-4);
    }
  }
}

TEST(Graph2DLocus, DrawLocusReplacesRegionsOnlyWhileShown) {
  ColorModule::SetColorDefaults1();
  Model g;
  LocusSettings l;
  g.AddRegion(G2DGroup{});
  g.NeedsRedrawing = false;
  DrawLocus(g, l, kX, kY);  // hidden: nothing changes
  EXPECT_EQ(g.Regions.size(), 1u);
  EXPECT_FALSE(g.NeedsRedrawing);
  l.ShowLocus = true;
  DrawLocus(g, l, kX, kY);
  DrawLocus(g, l, kX, kY);
  ASSERT_EQ(g.Regions.size(), 1u);
  EXPECT_EQ(g.Regions[0].Name, "locus");
  EXPECT_EQ(g.Regions[0].Group.size(), 401u);
  EXPECT_TRUE(g.NeedsRedrawing);
  DrawLocus(g, l, kAStar, kBStar);
  ASSERT_EQ(g.Regions.size(), 1u);
  EXPECT_TRUE(g.Regions[0].Group.empty());
}

TEST(Graph2DSets, ANewSetTakesThePanelAndItsSpecimens) {
  Model g;
  GraphSets sets;
  PanelAttributes p;
  p.Size = 5;
  p.FillColor = Color{1, 2, 3};
  p.PointOutlineColor = Color{4, 5, 6};
  p.DrawWithGroupAttributes = true;
  p.LineWidth = 2.5;
  p.Connect = true;
  p.JoinEnds = true;
  p.Pair = true;
  p.PairLineColor = Color{7, 8, 9};
  p.ArrowLength = 3;
  p.ArrowWidth = 4;
  std::vector<Specimen> v{WithLab("first", 50, 10, 20), WithLab("second", 60, 30, 40)};
  v[0].SpecColor = Color{200, 100, 50};
  sets.Append(g, "Untitled-0", Pointers(v), p, kSpecimen, kBStar);
  ASSERT_EQ(sets.Count(), 1);
  ASSERT_EQ(g.DataGroups.size(), 1u);
  EXPECT_EQ(sets.ShowGraphSet, std::vector<bool>{true});
  EXPECT_EQ(sets.setlist[0].Name, "Untitled-0");
  v[0].Id1 = "changed";  // the set holds its own copies
  EXPECT_EQ(sets.setlist[0].Specimens(0)->Id1, "first");
  const G2DGroup& grp = g.DataGroups[0];
  EXPECT_EQ(grp.Name, "Untitled-0");
  EXPECT_EQ(grp.Size, 5.0);
  EXPECT_EQ(grp.FillColor, (Color{1, 2, 3}));
  EXPECT_TRUE(grp.DrawWithGroupAttributes && grp.Connect && grp.JoinEnds && grp.Pair && grp.Visible);
  EXPECT_EQ(grp.LineWidth, 2.5);
  EXPECT_EQ(grp.PairLineColor, (Color{7, 8, 9}));
  EXPECT_EQ(grp.ArrowLength, 3.0);
  EXPECT_EQ(grp.ArrowWidth, 4.0);
  // Not taken from the panel.
  EXPECT_EQ(grp.LineColor, (Color{0, 0, 0}));
  EXPECT_EQ(grp.PairLineWidth, 1.0);
  EXPECT_FALSE(grp.Arrows);
  EXPECT_EQ(grp.PairGroup, -1);
  EXPECT_EQ(grp.OutlineColor, (Color{0, 0, 0}));
  ASSERT_EQ(grp.Group.size(), 2u);
  const G2DPoint& p0 = grp.Group[0];
  EXPECT_EQ(p0.Name, "first");
  EXPECT_TRUE(p0.ShowName && p0.Visible);
  EXPECT_EQ(p0.Size, 5.0);
  EXPECT_EQ(p0.FillColor, (Color{200, 100, 50}));
  EXPECT_EQ(p0.OutlineColor, (Color{4, 5, 6}));
  EXPECT_EQ(grp.Group[1].X, 1.0);  // "Specimen" across: specimen j at j
  EXPECT_EQ(grp.Group[1].Y, 40.0);
}

TEST(Graph2DSets, DeletionKeepsTheFourPlacesAndPairsInStep) {
  auto three = [](Model& g, GraphSets& sets) {
    for (int i = 0; i < 3; ++i)
      sets.Append(g, std::string("Untitled-").append(std::to_string(i)), Pointers({WithLab("s", i, i, i)}), {}, kAStar, kBStar);
    g.DataGroups[2].PairGroup = 1;
    g.DataGroups[0].PairGroup = 2;
  };
  {
    Model g;
    GraphSets sets;
    three(g, sets);
    EXPECT_EQ(sets.Delete(g, {false, true, false}), std::vector<std::int64_t>{1});
    ASSERT_EQ(sets.Count(), 2);
    ASSERT_EQ(g.DataGroups.size(), 2u);
    EXPECT_EQ(sets.ShowGraphSet.size(), 2u);
    EXPECT_EQ(sets.setlist[1].Name, "Untitled-2");
    EXPECT_EQ(g.DataGroups[1].Name, "Untitled-2");
    EXPECT_EQ(g.DataGroups[1].PairGroup, -1);  // its partner went
    EXPECT_EQ(g.DataGroups[0].PairGroup, 1);   // its partner moved down
  }
  {
    Model g;
    GraphSets sets;
    three(g, sets);
    EXPECT_TRUE(sets.Delete(g, {false, false, false}).empty());
    EXPECT_EQ(sets.Count(), 3);
    EXPECT_EQ(g.DataGroups.size(), 3u);
  }
  {
    Model g;
    GraphSets sets;
    sets.Append(g, "Untitled-0", {}, {}, kAStar, kBStar);
    g.AddRegion(G2DGroup{});
    sets.Delete(g, {true});
    EXPECT_EQ(sets.Count(), 0);
    EXPECT_TRUE(g.DataGroups.empty() && sets.ShowGraphSet.empty());
    EXPECT_EQ(g.Regions.size(), 1u);  // the locus stays
  }
}

TEST(Graph2DArrows, StepsWithinTheirOwnBound) {
  struct Case {
    double field;
    bool up;
    std::int64_t bound, expect;
  } cases[] = {
      {1, false, 99, 1},  {98, true, 99, 99}, {99, true, 99, 99},  {0, false, 99, 1},   {0, true, 99, 1},
      {7.9, false, 99, 6}, {7.9, true, 99, 8}, {-3, true, 99, -2},  {150, false, 99, 149}, {1, false, 9, 1},
      {9, true, 9, 9},     {2.7, true, 9, 3},  {2.7, false, 9, 1},  {15, true, 9, 9},    {15, false, 9, 14},
      {-4, true, 9, -3},   {1e300, true, 99, 99}, {-1e300, false, 99, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StepArrow(c.field, c.up, c.bound), c.expect) << c.field << (c.up ? " up" : " down");
}

TEST(Graph2DResize, TheLargerSideDrivesTheOther) {
  const double aspect = 563.0 / 942.0;
  struct Case {
    int w, h, ew, eh;
  } cases[] = {
      {1200, 563, 1200, 717},  // 1200 * 563 / 942 = 717.2
      {942, 900, 942, 563},    // wider still: the height follows the width
      {900, 1000, 1673, 1000},  // taller: 1000 / aspect = 1673.2
      {800, 800, 800, 478},    // a tie counts as the width case
  };
  for (const Case& c : cases) {
    int w = c.w, h = c.h;
    KeepAspect(aspect, w, h);
    EXPECT_EQ(w, c.ew);
    EXPECT_EQ(h, c.eh);
  }
  int w = 10, h = 20;
  KeepAspect(0, w, h);  // no proportion yet: nothing changes
  EXPECT_EQ(w, 10);
  EXPECT_EQ(h, 20);
}

// The room left on a 1366 × 768 screen: the shape is kept and neither side
// passes its limit, whichever side the user dragged.
TEST(Graph2DResize, AKeptShapeStopsAtTheScreensEdge) {
  const double aspect = 563.0 / 942.0;
  struct Case {
    int w, h, maxW, maxH, ew, eh;
  } cases[] = {
      {1300, 563, 1366, 748, 1251, 748},  // the reported drag: 1300 wide wants 777 high
      {1200, 563, 1366, 748, 1200, 717},  // fits: as KeepAspect
      {900, 1000, 1366, 748, 1251, 748},  // taller than wide: the height is held
      {1300, 563, 1000, 2000, 1000, 597},  // the width is the limit
      {1300, 563, 0, 0, 1300, 777},       // no limit known: as KeepAspect
      {1300, 800, 1200, 747, 1200, 717},  // both limits: held to the height, then to the width
  };
  for (const Case& c : cases) {
    int w = c.w, h = c.h;
    KeepAspectWithin(aspect, w, h, c.maxW, c.maxH);
    EXPECT_EQ(w, c.ew) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.eh) << c.w << "x" << c.h;
    if (c.maxW > 0) {
      EXPECT_LE(w, c.maxW);
      EXPECT_LE(h, c.maxH);
    }
  }
}
