#include "graph/graph2d_rules.h"

#include <algorithm>
#include <cmath>

#include "colour/conversions.h"
#include "colour/observer.h"
#include "colour/spec_module.h"

namespace Graph2DRules {

namespace {

// Item, axis title, tick mask, default range, scale limits and division of
// each axis quantity, in the order of the axis popups.
const std::array<AxisQuantity, kQuantityCount> kQuantities{{
    {"X", "X", "##0.0", 0, 100, 0, 200, 10},
    {"Y", "Y", "##0.0", 0, 100, 0, 200, 10},
    {"Z", "Z", "##0.0", 0, 100, 0, 200, 10},
    {"x", "x", "#.00", 0, 1, 0, 1, 0.1},
    {"y", "y", "#.00", 0, 1, 0, 1, 0.1},
    {"\u2211", "\u2211", "###.0", 0, 1000000, 0, 1000000, 10000},
    {"L*", "L*", "###.0", 0, 100, 0, 100, 10},
    {"a*", "a*", "-###.0", -200, 200, -200, 200, 50},
    {"b*", "b*", "-###.0", -200, 200, -200, 200, 50},
    {"C*(ab)", "C*(ab)", "###.0", 0, 150, 0, 150, 15},
    {"h(ab)", "h(ab)", "###.0", 0, 360, 0, 360, 45},
    {"u*", "u*", "-###.0", -200, 200, -200, 200, 20},
    {"v*", "v*", "-###.0", -200, 200, -200, 200, 20},
    {"C*(uv)", "C*(uv)", "###.0", 0, 250, 0, 250, 25},
    {"h(uv)", "h(uv)", "###.0", 0, 360, 0, 360, 45},
    {"s", "s", "#.00", 0, 2, 0, 2, 0.2},
    {"CIECAM02 J", "CIECAM02 J", "#.00", 0, 100, 0, 100, 10},
    {"CIECAM02 C", "CIECAM02 C", "#.00", 0, 150, 0, 150, 15},
    {"CIECAM02 h", "CIECAM02 h", "#.00", 0, 360, 0, 360, 45},
    {"CIECAM02 a", "CIECAM02 a(c)", "-#.00", -200, 200, -200, 200, 50},
    {"CIECAM02 b", "CIECAM02 b(c)", "-#.00", -200, 200, -200, 200, 50},
    {"nm", "nm", "-#0.0", -400, 780, -400, 780, 100},
    {"pe", "pe", "#.00", 0, 1, 0, 1, 0.1},
    {"u'", "u'", "#.00", 0, 1, 0, 1, 0.1},
    {"v'", "v'", "#.00", 0, 1, 0, 1, 0.1},
    {"R", "R", "###", 0, 255, 0, 255, 16},
    {"G", "G", "###", 0, 255, 0, 255, 16},
    {"B", "B", "###", 0, 255, 0, 255, 16},
    {"Photo.", "Lux", "#0.0", 0, 20000, 0, 20000, 200},
    {"CCT", "CCT", "#.0", 2000, 25000, 2000, 25000, 1000},
    {"V", "Status V", "#.00", 0, 4, 0, 4, 0.5},
    {"ISO1", "ISO1", "#.00", 0, 4, 0, 4, 0.5},
    {"ISO2", "ISO2", "#.00", 0, 4, 0, 4, 0.5},
    {"A:R/C", "Status A: R/C", "#.00", 0, 4, 0, 4, 0.5},
    {"A:G/M", "Status A: G/M", "#.00", 0, 4, 0, 4, 0.5},
    {"A:B/Y", "Status A: B/Y", "#.00", 0, 4, 0, 4, 0.5},
    {"E:R/C", "Status E: R/C", "#.00", 0, 4, 0, 4, 0.5},
    {"E:G/M", "Status E: G/M", "#.00", 0, 4, 0, 4, 0.5},
    {"E:B/Y", "Status E: B/Y", "#.00", 0, 4, 0, 4, 0.5},
    {"I:R/C", "Status I: R/C", "#.00", 0, 4, 0, 4, 0.5},
    {"I:G/M", "Status I: G/M", "#.00", 0, 4, 0, 4, 0.5},
    {"I:B/Y", "Status I: B/Y", "#.00", 0, 4, 0, 4, 0.5},
    {"M:R/C", "Status M: R/C", "#.00", 0, 4, 0, 4, 0.5},
    {"M:G/M", "Status M: G/M", "#.00", 0, 4, 0, 4, 0.5},
    {"M:B/Y", "Status M: B/Y", "#.00", 0, 4, 0, 4, 0.5},
    {"T:R/C", "Status T: R/C", "#.00", 0, 4, 0, 4, 0.5},
    {"T:G/M", "Status T: G/M", "#.00", 0, 4, 0, 4, 0.5},
    {"T:B/Y", "Status T: B/Y", "#.00", 0, 4, 0, 4, 0.5},
    {"Specimen", "Specimen", "", 1, 2, 1, 2, 1},
}};

// The stored field of each colour quantity 0..47 (25..27 are the bytes of SpecColor).
double ColourValue(const Specimen& s, std::int64_t i) {
  switch (i) {
    case 0: return s.Xt;
    case 1: return s.Yt;
    case 2: return s.Zt;
    case 3: return s.xc;
    case 4: return s.yc;
    case 5: return s.SumSpectrum;
    case 6: return s.Lstar;
    case 7: return s.astar;
    case 8: return s.bstar;
    case 9: return s.Cstarab;
    case 10: return s.hab;
    case 11: return s.ustar;
    case 12: return s.vstar;
    case 13: return s.Cstaruv;
    case 14: return s.huv;
    case 15: return s.suv;
    case 16: return s.JCAM02;
    case 17: return s.CCAM02;
    case 18: return s.HCAM02;
    case 19: return s.aCAM02;
    case 20: return s.bCAM02;
    case 21: return s.domwave;
    case 22: return s.pe;
    case 23: return s.uprime;
    case 24: return s.vprime;
    case 25: return s.SpecColor.r;
    case 26: return s.SpecColor.g;
    case 27: return s.SpecColor.b;
    case 28: return s.Photometric;
    case 29: return s.CCT;
    case 30: return s.Vdens;
    case 31: return s.ISO1dens;
    case 32: return s.ISO2dens;
    case 33: return s.AdensR;
    case 34: return s.AdensG;
    case 35: return s.AdensB;
    case 36: return s.EdensR;
    case 37: return s.EdensG;
    case 38: return s.EdensB;
    case 39: return s.IdensR;
    case 40: return s.IdensG;
    case 41: return s.IdensB;
    case 42: return s.MdensR;
    case 43: return s.MdensG;
    case 44: return s.MdensB;
    case 45: return s.TdensR;
    case 46: return s.TdensG;
    default: return s.TdensB;
  }
}

// The coordinate of specimen j on an axis showing quantity `index`.
double AxisValue(const Specimen& s, std::int64_t j, std::int64_t index) {
  if (index == kSpecimen) return static_cast<double>(j);
  double v = 0;
  SelectColorValues(s, index, v);
  return v;
}

}  // namespace

const AxisQuantity& Quantity(std::int64_t index) {
  if (index < 0 || index >= kQuantityCount)
    throw OutOfBoundsException("axis quantity " + std::to_string(index) + " outside 0..48");
  return kQuantities[static_cast<std::size_t>(index)];
}

void AxisArrays::Fill() {
  for (std::int64_t i = 0; i < kQuantityCount; ++i) {
    const AxisQuantity& q = Quantity(i);
    AxisLabel(i) = q.label;
    ScaleFormat(i) = q.format;
    WorldMin(i) = q.worldMin;
    WorldMax(i) = q.worldMax;
    WorldLimitMin(i) = q.limitMin;
    WorldLimitMax(i) = q.limitMax;
    WorldInc(i) = q.inc;
  }
}

void SelectColorValues(const Specimen& s, std::int64_t index, double& value) {
  if (index >= 0 && index < kSpecimen) value = ColourValue(s, index);
}

double PickTolerance(int screenWidth) { return screenWidth < 2000 ? 3 : 6; }

void SetUpGraph(Graph2DModel& g, const AxisArrays& a, int screenWidth) {
  g.SetDataRectangle(1, 1, 5.5, 5.5);
  g.SetDataRectSpacing(0.04);
  g.SetTitleSpacing(0.25);
  g.SetTitleFontSize(12);
  g.TitleFontBold = true;
  g.SetScaleLimitsH(a.WorldLimitMin(kAStar), a.WorldLimitMax(kAStar));
  g.SetScaleLimitsV(a.WorldLimitMin(kBStar), a.WorldLimitMax(kBStar));
  g.SetScaleH("linear", a.WorldMin(kAStar), a.WorldMax(kAStar), a.WorldInc(kAStar), a.WorldInc(kAStar));
  g.ScaleLabelH = a.AxisLabel(kAStar);
  g.SetScaleLabelSpacingH(0.9);
  g.TickMarkLabelFormatH = a.ScaleFormat(kAStar);
  g.SetScaleV("linear", a.WorldMin(kBStar), a.WorldMax(kBStar), a.WorldInc(kBStar), a.WorldInc(kBStar));
  g.ScaleLabelV = a.AxisLabel(kBStar);
  g.SetScaleLabelSpacingV(0.9);
  g.TickMarkLabelFormatV = a.ScaleFormat(kBStar);
  g.SetScaleLabelFontSize(9);
  g.SetTickMarkLabelFontSize(9);
  g.ShowAxes = true;
  const double tolerance = PickTolerance(screenWidth);
  g.SetPickTolerance(tolerance, tolerance);
  DoubleArray factors{0.25, 0.3333, 0.5, 0.6667, 1, 1.25, 1.5, 2, 2.5, 3, 4, 5, 7.5, 10};
  g.SetMagnifications(factors, 4);
  g.MagEnabledH = true;
  g.MagEnabledV = true;
  g.Initialize();
  g.NeedsRedrawing = true;
}

void ApplyAxisQuantity(Graph2DModel& g, const AxisArrays& a, bool horizontal, std::int64_t index,
                       const std::vector<SpecimenGroup>& setlist) {
  if (index < 0 || index >= kQuantityCount) return;
  g.ResetMagnification();
  auto limits = [&](double lo, double hi) { horizontal ? g.SetScaleLimitsH(lo, hi) : g.SetScaleLimitsV(lo, hi); };
  auto scale = [&](const char* type, double lo, double hi, double div) {
    horizontal ? g.SetScaleH(type, lo, hi, div, div) : g.SetScaleV(type, lo, hi, div, div);
  };
  if (index == kSpecimen) {
    // The first set's positions; a set of fewer than two gives 0..1, so the
    // scale never collapses to a single value.
    const std::int64_t last = setlist.empty() ? -1 : setlist.front().Specimens.LastIndex();
    const std::int64_t n = std::max<std::int64_t>(last, 1);
    limits(0, static_cast<double>(n));
    scale("dot", 0, static_cast<double>(std::min<std::int64_t>(n, horizontal ? 23 : 47)), 1);
    (horizontal ? g.ShowScaleLabelH : g.ShowScaleLabelV) = false;
  } else {
    limits(a.WorldLimitMin(index), a.WorldLimitMax(index));
    scale("linear", a.WorldMin(index), a.WorldMax(index), a.WorldInc(index));
    (horizontal ? g.ScaleLabelH : g.ScaleLabelV) = a.AxisLabel(index);
    (horizontal ? g.ShowScaleLabelH : g.ShowScaleLabelV) = true;
    (horizontal ? g.TickMarkLabelFormatH : g.TickMarkLabelFormatV) = a.ScaleFormat(index);
  }
  // Groups and sets stand index for index; the shorter of the two bounds the walk.
  const std::size_t sets = std::min(setlist.size(), g.DataGroups.size());
  for (std::size_t k = 0; k < sets; ++k) {
    const auto& specimens = setlist[k].Specimens;
    std::vector<G2DPoint>& points = g.DataGroups[k].Group;
    const std::size_t n = std::min(static_cast<std::size_t>(specimens.Count()), points.size());
    for (std::size_t j = 0; j < n; ++j) {
      const double v = AxisValue(*specimens.vec()[j], static_cast<std::int64_t>(j), index);
      (horizontal ? points[j].X : points[j].Y) = v;
    }
  }
  g.Initialize();
}

G2DGroup LocusGroup(const LocusSettings& l, std::int64_t h, std::int64_t v) {
  G2DGroup group;
  group.Name = "locus";
  group.LineColor = l.LocusColor;
  group.FillColor = l.LocusColor;
  group.LineWidth = static_cast<double>(l.LocusLineWidth);
  group.Connect = true;
  group.JoinEnds = true;
  group.OutlineWidth = 0;
  group.DrawWithGroupAttributes = true;
  const bool xy = (h == kX && v == kY) || (h == kY && v == kX);
  const bool uv = (h == kUPrime && v == kVPrime) || (h == kVPrime && v == kUPrime);
  const DoubleArray* tx = l.LocusType == 0 ? &ColorModule::gslx31 : l.LocusType == 1 ? &ColorModule::gslx64 : nullptr;
  const DoubleArray* ty = l.LocusType == 0 ? &ColorModule::gsly31 : l.LocusType == 1 ? &ColorModule::gsly64 : nullptr;
  if ((xy || uv) && tx && ty && tx->Count() >= 401 && ty->Count() >= 401) {
    group.Group.reserve(401);
    const bool swapped = h == kY || h == kVPrime;
    G2DPoint p;
    for (std::int64_t i = 0; i <= 400; ++i) {
      double a = (*tx)(i), b = (*ty)(i);
      if (uv) {
        double u = 0, w = 0;
        ColorModule::xytouv(a, b, u, w);
        a = u;
        b = w;
      }
      p.X = swapped ? b : a;
      p.Y = swapped ? a : b;
      group.AddPoint(p);
    }
  }
  group.Visible = l.ShowLocus;
  return group;
}

void DrawLocus(Graph2DModel& g, const LocusSettings& l, std::int64_t h, std::int64_t v) {
  if (!l.ShowLocus) return;
  g.DeleteAllRegions();
  g.AddRegion(LocusGroup(l, h, v));
  g.NeedsRedrawing = true;
}

G2DGroup NewGroup(const std::string& name, const PanelAttributes& p) {
  G2DGroup group;
  group.Name = name;
  group.Visible = true;
  group.Size = p.Size;
  group.FillColor = p.FillColor;
  group.LineWidth = p.LineWidth;
  group.LineColor = p.LineColor;
  group.ArrowLength = p.ArrowLength;
  group.ArrowWidth = p.ArrowWidth;
  group.Connect = p.Connect;
  group.JoinEnds = p.JoinEnds;
  group.PairLineColor = p.PairLineColor;
  group.Pair = p.Pair;
  group.DrawWithGroupAttributes = p.DrawWithGroupAttributes;
  return group;
}

G2DPoint NewPoint(const Specimen& s, std::int64_t j, std::int64_t h, std::int64_t v, const PanelAttributes& p) {
  G2DPoint point;
  point.Visible = true;
  point.X = AxisValue(s, j, h);
  point.Y = AxisValue(s, j, v);
  point.Size = p.Size;
  point.FillColor = s.SpecColor;
  point.OutlineColor = p.PointOutlineColor;
  point.Name = s.Id1;
  point.ShowName = true;
  return point;
}

void GraphSets::Append(Graph2DModel& g, const std::string& name, const std::vector<const Specimen*>& specimens,
                       const PanelAttributes& p, std::int64_t h, std::int64_t v) {
  SpecimenGroup set;
  set.Name = name;
  G2DGroup group = NewGroup(name, p);
  group.Group.reserve(specimens.size());
  for (const Specimen* s : specimens) {
    const std::int64_t before = set.Specimens.Count();
    set.SpecimenAdd(s);
    // A copy that could not be made was reported; the set goes on without it.
    if (set.Specimens.Count() == before) continue;
    group.AddPoint(NewPoint(*set.Specimens(before), before, h, v, p));
  }
  setlist.push_back(std::move(set));
  ShowGraphSet.push_back(true);
  g.AddGroup(group);
  // The graph could not store its copy: the set goes again, so the four
  // places keep one count.
  if (static_cast<std::int64_t>(g.DataGroups.size()) != Count()) {
    setlist.pop_back();
    ShowGraphSet.pop_back();
  }
}

std::vector<std::int64_t> GraphSets::Delete(Graph2DModel& g, const std::vector<bool>& selected) {
  std::vector<std::int64_t> removed;
  const std::int64_t n = Count();
  for (std::int64_t i = n - 1; i >= 0; --i)
    if (static_cast<std::size_t>(i) < selected.size() && selected[static_cast<std::size_t>(i)]) removed.push_back(i);
  if (removed.empty()) return removed;
  if (static_cast<std::int64_t>(removed.size()) == n) {
    g.DeleteAllGroups();
    setlist.clear();
    ShowGraphSet.clear();
    return removed;
  }
  for (std::int64_t i : removed) {
    g.DeleteGroup(i);
    setlist.erase(setlist.begin() + i);
    ShowGraphSet.erase(ShowGraphSet.begin() + i);
  }
  // Partners: a removed partner leaves its sets unpaired, a later one moves
  // down by the number of removed sets before it.
  for (G2DGroup& group : g.DataGroups) {
    if (group.PairGroup < 0) continue;
    std::int64_t below = 0;
    bool gone = false;
    for (std::int64_t r : removed) {
      if (r == group.PairGroup) gone = true;
      if (r < group.PairGroup) ++below;
    }
    group.PairGroup = gone ? -1 : group.PairGroup - below;
  }
  return removed;
}

PasteResult ReadPaste(const std::string& text) {
  PasteResult result;
  result.problems = SpecimenClipboard::Paste(text, [&result](std::shared_ptr<Specimen> s) {
                      result.taken.push_back(std::move(s));
                      return std::string();
                    }).problems;
  return result;
}

std::int64_t StepArrow(double fieldValue, bool up, std::int64_t upperBound) {
  const std::int64_t n = SpecModule::TruncToInt64(fieldValue);
  // n ± 1 cannot overflow once n is held inside the 64-bit range by one step.
  if (up) return n >= upperBound ? upperBound : n + 1;
  return n <= 2 ? 1 : n - 1;
}

void KeepAspect(double aspect, int& width, int& height) {
  if (!(aspect > 0) || !std::isfinite(aspect)) return;
  if (width >= height) {
    height = std::max(1, static_cast<int>(std::lround(width * aspect)));
  } else {
    width = std::max(1, static_cast<int>(std::lround(height / aspect)));
  }
}

void KeepAspectWithin(double aspect, int& width, int& height, int maxWidth, int maxHeight) {
  KeepAspect(aspect, width, height);
  if (!(aspect > 0) || !std::isfinite(aspect)) return;
  // Rounding the derived side can step one pixel over its limit: that side is
  // then the one held, and the other follows it.
  if (maxHeight > 0 && height > maxHeight) {
    height = maxHeight;
    width = std::max(1, static_cast<int>(std::floor(height / aspect)));
  }
  if (maxWidth > 0 && width > maxWidth) {
    width = maxWidth;
    height = std::max(1, static_cast<int>(std::floor(width * aspect)));
  }
}

}  // namespace Graph2DRules
