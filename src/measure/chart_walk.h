#pragma once
// The walk over a chart's patches that the reflective and transmissive chart
// measurement windows share: the chart (its patches, their colours in the
// chart view, the patch to measure next), the series of readings of that
// patch, and the completion that turns the series into one specimen per
// measurement condition named after the patch, hands it over, colours the
// patch and moves on. An acquisition routine supplies only its reading and
// its constants (Routine); the window supplies the controls and the
// collection (Host). No widgets here: tests drive it with scripted routines.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "colour/specimen.h"
#include "measure/refl_acquisition.h"
#include "platform/checked_array.h"

namespace ChartFile {
struct Chart;
}

namespace ChartWalk {

// ---- The chart ------------------------------------------------------------------
struct Patch {
  std::string id, surface;
  double left = 0, top = 0, width = 0, height = 0;  // chart units
};

// A chart as the measurement windows hold it. Its patches are exactly the
// rows read from the chart file; nothing is sized from a declared count.
struct Chart {
  std::string name;
  double xmax = 0, ymax = 0;  // CHART_WIDTH, CHART_HEIGHT
  std::vector<Patch> patches;
};

// The chart a reflective or transmissive chart file holds, as the windows
// walk it: its rows are the patches (numbers read as the chart files write
// them, anything else 0); a width or height the file lacks keeps the one of
// `previous`, the chart on show.
Chart FromFile(const ::ChartFile::Chart& file, const Chart& previous);

// ---- The chart view ----------------------------------------------------------------
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};
struct ChartView {
  bool scaled = false;   // false: no chart size, only the cleared canvas is drawn
  double scale = 0;      // pixels per chart unit
  Rect border;           // the chart's own outline
  std::vector<Rect> patches;
};
// The chart drawn to scale in a canvas of w × h pixels, anchored at its
// top-left corner: the scale is the smaller of (w − 1)/xmax and (h − 1)/ymax
// (a missing size takes the other direction's), every edge rounded to the
// nearest pixel.
ChartView Layout(const Chart& chart, int w, int h);

// ---- What a routine supplies ------------------------------------------------------------
// One measurement condition of a reading: its own running sums (slot 0 to 3
// for M0 to M3 of a combined measurement; a single condition uses the
// window's avgdata and the shared SpecModule sums), the Id1 suffix and the
// condition text its specimen carries instead of App's.
struct Condition {
  int slot = -1;
  std::string suffix;
  std::optional<std::string> illuminant;
};

struct Routine {
  std::int64_t bands = 36;                    // values per reading
  std::int64_t start = 380, end = 730, inc = 10;  // the specimen's DataStart, DataEnd, DataInc
  std::vector<Condition> conditions{Condition{}};
  bool serialNumber = false;  // the specimen carries the instrument's serial number
  bool route = true;          // the routing boxes apply to its specimens
  bool model = false;         // the specimen carries the window's model (a display's)
  // The mean of a band from its sum over n readings (default: sum / n); a
  // transmissive routine divides by its light-box reference here.
  std::function<double(std::int64_t band, double sum, std::int64_t n)> mean;
};

// The routines of the reflective chart window. Only the i1Pro's and the
// eXact's specimens are routed.
Routine I1();
Routine I1Combined();  // M0, M1, M2
Routine EXact();
Routine EXactCombined();  // M0, M2, M3
Routine PR(std::int64_t step, std::int64_t points);
Routine XTH();
Routine Spectrolino();
Routine FD7();

// The routines of the transmissive chart window: the i1Pro and the
// Spectrolino take the transmittance of the mean against the light-box
// reference (`reference` must outlive the routine); the PR averages the
// transmittances of its readings. Only i1Pro specimens are routed.
Routine TransI1(const Specimen& reference, double threshold);
Routine TransSpectrolino(const Specimen& reference, double threshold);
Routine TransPR(std::int64_t step, std::int64_t points);

// ---- What the window supplies ----------------------------------------------------------
class Host {
 public:
  virtual ~Host() = default;
  // A reading that completes a patch needs a collection to take it; without
  // one the host tells the user and the reading is not counted (false): the
  // window's walk then stops at that patch, as its cancel stops it.
  virtual bool CanDeliver() = 0;
  virtual void RepeatsEnabled(bool on) = 0;
  virtual void ShowProgress(const std::string& caption) = 0;
  virtual void Tone(int note) = 0;  // the host knows whether tones are wanted
  virtual ReflAcquisition::RecordFields Fields() = 0;
  virtual void ShowAcquireDate(const std::string& date) = 0;
  // Adds the specimens to the front collection window in order, leaves the
  // row added last alone selected and marks the collection changed; returns
  // the display colour of the specimen that row holds.
  virtual Color Deliver(const std::vector<std::shared_ptr<Specimen>>& set) = 0;
  // The patch to measure next (or a colour) changed: instructions, chart view.
  virtual void PatchChanged() = 0;
  virtual void Route(const std::vector<std::shared_ptr<Specimen>>& set) = 0;
  // Every patch is measured.
  virtual void ChartDone() = 0;
};

// ---- The walk -----------------------------------------------------------------------------
enum class Outcome {
  NoPatch,       // the chart holds no patch left to measure: nothing counted
  NoCollection,  // the completing reading had nowhere to go: nothing counted
  Counted,       // more readings of this patch follow
  Completed,     // the patch's specimens were handed over and the walk moved on
};

class Walk {
 public:
  Walk();

  // ---- The chart
  // Takes the chart's patches, all white, and starts at the first one.
  void Open(Chart chart);
  const Chart& chart() const { return chart_; }
  std::int64_t npatches() const { return static_cast<std::int64_t>(chart_.patches.size()); }
  std::int64_t pindex = 0;
  // Fill colour of each patch in the chart view.
  std::vector<Color> prgb;
  bool Done() const { return pindex >= npatches(); }
  // The patch to measure next; empty names after the last one.
  std::string CurrentId() const;
  std::string CurrentSurface() const;
  // "Measure patch: " and the patch to measure next.
  std::string Instructions() const;
  // A caption that names the patch to measure next: the text before its
  // name, the name, and the text after it. A label too narrow for it
  // shortens the name, never the rest (FormFit::SetCaption).
  struct NamedCaption {
    std::string before, name, after;
    std::string Text() const { return before + name + after; }
  };
  // The walk stopped because the patch to measure next had no collection to
  // take its specimen: "Patch " and the patch, " not kept".
  NamedCaption NotKeptCaption() const;
  // The walk stopped before the patch to measure next was measured, for the
  // reason `why` (a message's sentence, or a clause): "Stopped at " and the
  // patch, ": " and the reason as a clause (an ordinary first word in lower
  // case, no closing full stop).
  NamedCaption StoppedCaption(const std::string& why) const;

  // ---- The series of the current patch
  std::int64_t nsamples = 1;
  std::int64_t cursample = 1;
  DoubleArray avgdata = DoubleArray(401);
  DoubleArray runMin = DoubleArray(401), runMax = DoubleArray(401);
  // Per condition M0 to M3 of a combined measurement.
  DoubleArray avgdataM[4] = {DoubleArray(36), DoubleArray(36), DoubleArray(36), DoubleArray(36)};
  DoubleArray condSum[4] = {DoubleArray(36), DoubleArray(36), DoubleArray(36), DoubleArray(36)};
  DoubleArray condSq[4] = {DoubleArray(36), DoubleArray(36), DoubleArray(36), DoubleArray(36)};
  DoubleArray condMin[4] = {DoubleArray(36), DoubleArray(36), DoubleArray(36), DoubleArray(36)};
  DoubleArray condMax[4] = {DoubleArray(36), DoubleArray(36), DoubleArray(36), DoubleArray(36)};

  // Discards the series under way: the single-condition sums (the window's
  // and SpecModule's) are zero and the next reading is the patch's first.
  void Clear();

  // One reading of the current patch: one array of routine.bands values per
  // condition, in the routine's order.
  Outcome Take(const Routine& routine, const std::vector<const double*>& readings, Host& host);

 private:
  ReflAcquisition::SeriesArrays Arrays(const Condition& c);
  Chart chart_;
};

// ---- Which routine a handler runs ----------------------------------------------------------
struct Settings {
  std::string instrument, illuminant, filter, geometry, aperture;
};
enum class Call {
  None,
  I1,             // GetSpecimeni1
  I1Combined,     // GetSpecimeni1_M0M1M2
  EXact,          // GetSpecimen_eXact(arg)
  EXactCombined,  // GetSpecimen_eXact_M0M2M3
  PR,             // GetSpecimenPR655
  XTH,            // the XTH in mode arg, its specimens from selector
  Spectrolino,    // GetSpecimenSpectrolino (Measure: after the trigger)
  FD7,            // GetSpecimenFD7
  Flush,          // Start: Flushi1
  Reset,          // Stop: the XTH's reset, its armed reply dropped
  ChooseGeometry  // the XTH setting takes no reading: ask for SCI or SCE
};
struct Action {
  Call call = Call::None;
  std::int64_t arg = 0;       // the eXact result set, the XTH mode
  std::int64_t selector = 0;  // XTH: 0 SCI, 1 SCE
  bool operator==(const Action&) const = default;
};
constexpr const char* kChooseGeometryMessage =
    "Choose \"Sphere-SCI\" or \"Sphere-SCE\" with an aperture of 5 mm or 10 mm in the instrument window to measure a "
    "chart with the ColorEye XTH.";
// Start (the instrument's preparation), Stop, Measure and a timer tick of
// the reflective chart window.
Action OnStart(const Settings& s);
Action OnStop(const Settings& s);
Action OnMeasure(const Settings& s);
Action OnTick(const Settings& s);
// The same for the transmissive chart window (Stop as OnStop): the i1Pro,
// the PR-655/PR-670 and the Spectrolino family measure; the XTH's button is
// armed at Start as the instrument window set it up, and nothing reads it.
Action OnStartTrans(const Settings& s);
Action OnMeasureTrans(const Settings& s);
Action OnTickTrans(const Settings& s);

}  // namespace ChartWalk
