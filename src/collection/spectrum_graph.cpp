#include "collection/spectrum_graph.h"

#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "colour/spec_module.h"
#include "graph/graph_math.h"
#include "graph/graph_model.h"

namespace SpectrumGraphing {

AxisPrefs AxisPrefs::FromApp() {
  AxisPrefs p;
  p.RTScale = App::CollSpecRTScale;
  p.RTScaleFactor = App::CollSpecRTScaleFactor;
  p.LogScaleMin = App::CollSpecLogScaleMin;
  return p;
}

namespace {

bool ZeroToOne(const AxisPrefs& p) { return p.RTScale == "0-1"; }

std::string Titled(const char* quantity, const AxisPrefs& p) {
  return ZeroToOne(p) ? std::string(quantity) : std::string(quantity) + ", %";
}

bool Emissive(std::int64_t type) { return type == 0 || type == 1; }
bool NonEmissive(std::int64_t type) { return type == 2 || type == 3 || type == 4; }

// 1 / m, or 1 when m gives no finite factor (a spectrum of zeros is drawn as
// it is rather than not at all).
double Reciprocal(double m) {
  if (!(m > 0) || !std::isfinite(1.0 / m)) return 1.0;
  return 1.0 / m;
}

// The top of a scale that follows the data; a spectrum of zeros still gets an
// axis of some height.
double Top(double m) { return m > 0 && std::isfinite(m) ? m : 1.0; }

// A scale whose range the graph's limits cover: the limits are those of the
// reflectance axis, widened where the scale reaches beyond them.
void CoveringScale(Graph2DModel& g, const AxisLimits& base, const char* type, double min, double max, double divMajor,
                   double divMinor) {
  g.SetScaleLimitsV(std::min(base.min, min), std::max(base.max, max));
  g.SetScaleV(type, min, max, divMajor, divMinor);
}

// The vertical labels of a linear scale in the one form that writes each of
// them distinct and true, and no wider than that needs; a mask left from
// another scale (a light's exponent form on a percent axis, whole numbers on
// a 0-1 axis) would not. The exponent form only where the numbers need it
// ("5.00e-1" left the axis title no room).
void FitLabelMask(Graph2DModel& g) {
  g.TickMarkLabelFormatV = GraphMath::LinearLabelMask(g.ScaleMinV, g.ScaleMaxV, g.ScaleDivMajorV);
}

}  // namespace

AxisLimits SetSpectrumGraphVAxis(Graph2DModel& g, std::int64_t yAxisScaling, const AxisPrefs& p) {
  const double F = p.RTScaleFactor;
  AxisLimits limits;
  if (yAxisScaling == 0) {
    limits = {0.0, 4 * F};
    g.SetScaleLimitsV(limits.min, limits.max);
    g.SetScaleV("linear", 0, F, F / 2, F / 10);
    FitLabelMask(g);
    g.ScaleLabelV = Titled("Reflection", p);
  } else {
    const double lmin = SpecModule::Log10(p.LogScaleMin);
    limits = {lmin, SpecModule::Log10(4 * F)};
    g.SetScaleLimitsV(limits.min, limits.max);
    g.SetScaleV("log", lmin, SpecModule::Log10(F), SpecModule::Log10(F / 2), SpecModule::Log10(F / 2));
    g.TickMarkLabelFormatV = "-0.0###";
    g.ScaleLabelV = Titled("Log Reflection", p);
  }
  return limits;
}

SelectionSummary Summarize(const std::vector<const Specimen*>& selected) {
  SelectionSummary sel;
  for (const Specimen* s : selected) {
    sel.maxMeasured = std::max(sel.maxMeasured, s->MaxVal);
    sel.max1nm = std::max(sel.max1nm, s->MaxVal1nm);
    if (sel.firstType < 0) sel.firstType = s->Type;
    if ((Emissive(sel.firstType) && NonEmissive(s->Type)) || (NonEmissive(sel.firstType) && Emissive(s->Type)))
      sel.mixed = true;
    ++sel.count;
  }
  return sel;
}

double SetSpectrumGraphVAxisForSpecimen(Graph2DModel& g, const Specimen& s, const SelectionSummary& sel,
                                        const GraphSettings& w, const AxisPrefs& p, const AxisLimits& base) {
  const double F = p.RTScaleFactor;
  const bool logAxis = w.YAxisScaling != 0;
  switch (s.Type) {
    case 0: {
      const double ownMax = w.DrawWithOriginalData ? s.MaxVal : s.MaxVal1nm;
      if (sel.mixed) {
        CoveringScale(g, base, "linear", 0, 1, 0.5, 0.1);
        g.ScaleLabelV.clear();
        g.TickMarkLabelFormatV.clear();
        return Reciprocal(ownMax);
      }
      double factor = 1;
      if (w.ScaleEmissiveLight == 1) {
        const double M = Top(w.DrawWithOriginalData ? sel.maxMeasured : sel.max1nm);
        CoveringScale(g, base, "linear", 0, M, M / 2, M / 10);
      } else if (w.ScaleEmissiveLight == 2) {
        DoubleArray scratch;  // read for the scale, not kept
        const double v = s.Data1nm.Values(scratch)(180);  // 560 nm
        factor = v > 1e-8 ? 1.0 / v : 1.0;
        CoveringScale(g, base, "linear", 0, 1, 0.5, 0.1);
      } else {
        factor = Reciprocal(ownMax);
        CoveringScale(g, base, "linear", 0, 1, 0.5, 0.1);
      }
      const bool one = sel.count == 1;
      g.ScaleLabelV = one ? "Emission, W/m^2" : "";
      if (one)
        FitLabelMask(g);
      else
        g.TickMarkLabelFormatV.clear();
      return factor;
    }
    case 1:
      if (sel.mixed) {
        g.ScaleLabelV.clear();
        g.TickMarkLabelFormatV.clear();
        return Reciprocal(s.MaxVal);
      } else {
        const double M = Top(s.MaxVal);
        CoveringScale(g, base, "linear", 0, M, M / 2, M / 10);
        g.ScaleLabelV = "Emission, W/(m^2 sr)";
        FitLabelMask(g);
        return 1;
      }
    case 2:
      if (sel.mixed) {
        g.ScaleLabelV.clear();
        return 1;
      }
      g.ScaleLabelV = "Relative Response, %";
      if (g.ScaleTypeV == "linear") FitLabelMask(g);
      return 100;
    case 3:
    case 4: {
      const bool refl = s.Type == 3;
      if (sel.mixed) {
        CoveringScale(g, base, "linear", 0, 1, 0.5, refl ? 0.5 : 0.1);
        g.ScaleLabelV.clear();
        FitLabelMask(g);
        return 1;
      }
      if (!logAxis) {
        CoveringScale(g, base, "linear", 0, F, 0.5 * F, 0.1 * F);
        g.ScaleLabelV = Titled(refl ? "Reflection" : "Transmission", p);
        FitLabelMask(g);
      } else {
        CoveringScale(g, base, "log", SpecModule::Log10(p.LogScaleMin), SpecModule::Log10(F), 0.5, 0.5);
        g.ScaleLabelV = Titled(refl ? "Log Reflection" : "Log Transmission", p);
        g.TickMarkLabelFormatV = "-0.0###";
      }
      return F;
    }
    default:
      return 1;
  }
}

std::size_t DrawnRow(std::size_t k, std::size_t drawn, std::size_t count) {
  // k < drawn <= kMaxDrawnSpectra: the product stays far inside 64 bits.
  return drawn == 0 ? 0 : k * count / drawn;
}

std::string DrawnSampleTitle(std::int64_t drawn, std::int64_t count) {
  return std::to_string(drawn) + " of " + std::to_string(count) + " spectra drawn";
}

void PlotSpectra(Graph2DModel& g, const std::vector<const Specimen*>& selected, const GraphSettings& w,
                 const AxisPrefs& p, const AxisLimits& base) {
  g.DeleteAllGroups();
  const SelectionSummary sel = Summarize(selected);
  const std::size_t count = selected.size();
  const std::size_t drawn = std::min(count, static_cast<std::size_t>(kMaxDrawnSpectra));

  // Every row's axis step first, so every line is stored for the scale the
  // graph ends with (a row of a mixed selection that sets no scale would
  // otherwise be stored as logarithms under a final linear scale). The axis
  // follows the whole selection, drawn rows or not.
  // A reflective or transmissive row sets the axis from its type alone, so a
  // run of rows of one such type sets it as its first row did: the step is
  // taken once for the run, with the same factor for every row of it.
  std::vector<double> factors;
  factors.reserve(drawn);
  std::int64_t runType = -1;
  double runFactor = 1;
  for (std::size_t row = 0; row < count; ++row) {
    const Specimen& s = *selected[row];
    const bool byTypeAlone = s.Type == 3 || s.Type == 4;
    if (!byTypeAlone || s.Type != runType) {
      runFactor = SetSpectrumGraphVAxisForSpecimen(g, s, sel, w, p, base);
      runType = byTypeAlone ? s.Type : -1;
    }
    if (factors.size() < drawn && row == DrawnRow(factors.size(), drawn, count)) factors.push_back(runFactor);
  }
  const bool logAxis = g.ScaleTypeV == "log";

  G2DPoint point;
  G2DGroup group;
  DoubleArray scratch;  // the drawn grids are read, not kept
  for (std::size_t k = 0; k < drawn; ++k) {
    const Specimen& s = *selected[DrawnRow(k, drawn, count)];
    const double f = factors[k];
    group.DeleteAllPoints();
    point.Name = s.Id1;
    auto add = [&](double x, double value) {
      const double y = f * value;
      // A logarithmic axis has no place for zero or negative values.
      if (logAxis && !(y > 0)) return;
      point.X = x;
      point.Y = y;
      group.AddPoint(point);
    };
    if (w.DrawWithOriginalData) {
      group.Group.reserve(static_cast<std::size_t>(std::max<std::int64_t>(s.NumData, 0)));
      for (std::int64_t i = 0; i < s.NumData; ++i)
        add(static_cast<double>(s.DataStart + i * s.DataInc), s.DataOriginal(i));
    } else {
      group.Group.reserve(401);
      const DoubleArray& grid = s.Data1nm.Values(scratch);
      for (std::int64_t i = 0; i <= 400; ++i) add(static_cast<double>(380 + i), grid(i));
    }
    const Color c = s.DrawWithSpecColor ? s.SpecColor : s.SpotColor;
    group.FillColor = c;
    group.LineColor = c;
    group.LineWidth = static_cast<double>(w.SpectrumLineWidth);
    group.Size = static_cast<double>(w.SpectrumLineWidth);
    group.Connect = true;
    group.DrawWithGroupAttributes = true;
    group.LegendMarkerSize = 10;
    group.OutlineOpacity = 0;
    group.Name = s.Id1;
    g.AddGroup(group);
  }
  // Nothing selected leaves legend, title and background as they were.
  if (count > 0) {
    g.ShowLegend = sel.count >= 2 && sel.count <= 4;
    g.TitleText = sel.count == 1   ? selected[0]->Id1
                  : drawn < count ? DrawnSampleTitle(static_cast<std::int64_t>(drawn), sel.count)
                                  : std::string();
    if (w.DrawWithSpectralBackground) {
      g.ShowBackgroundImage = true;
    } else {
      g.ScaleLineRectFillColor = w.SpectrumBackgroundColor;
      g.ShowBackgroundImage = false;
    }
  }
  g.NeedsRedrawing = true;
}

}  // namespace SpectrumGraphing
