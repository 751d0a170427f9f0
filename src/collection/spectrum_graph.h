#pragma once
// The collection window's spectrum graph without its widget: the vertical
// axis (scale, limits, title, tick mask) for reflectance and for each plotted
// specimen type, the factor every plotted value of a specimen is multiplied
// by, and the data groups of the selected specimens. Works on the graph's
// model, so tests check scales and groups without a screen.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "colour/specimen.h"

class Graph2DModel;

namespace SpectrumGraphing {

// The application's reflectance-scale preferences, read afresh at each call.
struct AxisPrefs {
  std::string RTScale;         // "0-1" or "0-100%"
  double RTScaleFactor = 100;  // 1 with "0-1", 100 otherwise
  double LogScaleMin = 0.01;   // smallest value on the logarithmic axis
  static AxisPrefs FromApp();
};

// The window's graph settings.
struct GraphSettings {
  bool DrawWithOriginalData = true;
  std::int64_t YAxisScaling = 0;        // 0 linear, other logarithmic
  std::int64_t ScaleEmissiveLight = 0;  // 0 maximum of each, 1 maximum of all, 2 560 nm
  bool DrawWithSpectralBackground = false;
  std::int64_t SpectrumLineWidth = 2;
  Color SpectrumBackgroundColor{255, 255, 255};
};

// The vertical limits the reflectance axis was given last. A later scale
// wider than them widens the graph's limits to cover it, so no curve is cut
// off by the limits of another scale.
struct AxisLimits {
  double min = 0;
  double max = 400;
};

// The reflectance axis, limits included; returns the limits set.
AxisLimits SetSpectrumGraphVAxis(Graph2DModel& g, std::int64_t yAxisScaling, const AxisPrefs& p);

// What the selection holds, taken before plotting.
struct SelectionSummary {
  std::int64_t firstType = -1;
  bool mixed = false;        // emissive and non-emissive specimens together
  double maxMeasured = 0;    // largest MaxVal
  double max1nm = 0;         // largest MaxVal1nm
  std::int64_t count = 0;    // number of selected rows
};
SelectionSummary Summarize(const std::vector<const Specimen*>& selected);

// Sets the axis for one plotted specimen and returns its spectrum factor.
double SetSpectrumGraphVAxisForSpecimen(Graph2DModel& g, const Specimen& s, const SelectionSummary& sel,
                                        const GraphSettings& w, const AxisPrefs& p, const AxisLimits& base);

// The most spectra the graph draws. Past a few hundred the lines cover the
// data rectangle many times over and more of them show nothing new, while
// time and memory grow with every one: a larger selection is drawn by this
// many of its rows, spread evenly over it in list order, and the graph's
// title says how many of how many are drawn.
constexpr std::int64_t kMaxDrawnSpectra = 500;

// Of `count` selected rows of which `drawn` are drawn, the row drawn k-th:
// floor(k count / drawn), so the first row is always among them.
std::size_t DrawnRow(std::size_t k, std::size_t drawn, std::size_t count);

// The title of a graph that draws `drawn` of `count` spectra.
std::string DrawnSampleTitle(std::int64_t drawn, std::int64_t count);

// Replaces the graph's data groups by one line per selected specimen, in list
// order (at most kMaxDrawnSpectra of them), with the axis, legend, title and
// background the whole selection calls for; sets NeedsRedrawing. The caller
// assigns the background picture when the settings ask for the spectral
// background and something was plotted.
void PlotSpectra(Graph2DModel& g, const std::vector<const Specimen*>& selected, const GraphSettings& w,
                 const AxisPrefs& p, const AxisLimits& base);

}  // namespace SpectrumGraphing
