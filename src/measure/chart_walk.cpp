/*
 * Turns a chart file into patches and walks them one at a time, gathering a series of readings for
 * each patch and making one specimen per measurement condition from it. Open sets the chart and
 * the first patch; each Take then adds one reading, and the one that completes the series delivers
 * the specimens, colours the patch and advances pindex. The Routine functions only describe an
 * instrument's grid and conditions, while the On... functions map the settings to the call a
 * window should run and read nothing themselves. Single-condition series run in SpecModule's
 * shared sums, so two such series cannot be under way at once.
 */
#include "measure/chart_walk.h"

#include <cmath>
#include <limits>

#include "colour/spec_module.h"
#include "instruments/coloreye_xth.h"
#include "measure/chart_file.h"
#include "measure/meas_window_parts.h"
#include "measure/trans_acquisition.h"
#include "platform/clock.h"
#include "platform/number_format.h"

namespace ChartWalk {

// ---- The chart ---------------------------------------------------------------------

Chart FromFile(const ChartFile::Chart& file, const Chart& previous) {
  Chart c;
  c.name = file.Holds(ChartFile::kName) ? file.Name.toStdString() : previous.name;
  c.xmax = file.Holds(ChartFile::kWidth) ? Platform::FileTextToNumber(file.Width) : previous.xmax;
  c.ymax = file.Holds(ChartFile::kHeight) ? Platform::FileTextToNumber(file.Height) : previous.ymax;
  const QStringList& names = ChartFile::FieldNames(file.Type);
  // Finds a column by its name in the file type's field list, so column order does not matter. A
  // column the type lacks, or a row too short to reach it, gives an empty text.
  const auto cell = [&names](const QStringList& row, const char* field) {
    const qsizetype i = names.indexOf(QLatin1String(field));
    return i >= 0 && i < row.size() ? row[i] : QString();
  };
  c.patches.reserve(file.Rows.size());
  for (const QStringList& row : file.Rows) {
    Patch p;
    p.id = cell(row, "ID").toStdString();
    p.surface = cell(row, "SURFACE").toStdString();
    p.left = Platform::FileTextToNumber(cell(row, "PATCH_LEFT"));
    p.top = Platform::FileTextToNumber(cell(row, "PATCH_TOP"));
    p.width = Platform::FileTextToNumber(cell(row, "PATCH_WIDTH"));
    p.height = Platform::FileTextToNumber(cell(row, "PATCH_HEIGHT"));
    c.patches.push_back(std::move(p));
  }
  return c;
}

// ---- The chart view ---------------------------------------------------------------

namespace {
int Px(double v) { return Platform::TruncToInt(std::round(v)); }
}  // namespace

// With xmax 200 and ymax 100 in a canvas of 401 × 301, the scales are 2 and 3; the smaller, 2,
// gives a border of 400 × 200 whose far edge still falls on the last pixel column, which is why
// one is taken off the canvas size.
ChartView Layout(const Chart& chart, int w, int h) {
  ChartView v;
  constexpr double kNone = std::numeric_limits<double>::infinity();
  const double sx = chart.xmax > 0 ? (w - 1) / chart.xmax : kNone;
  const double sy = chart.ymax > 0 ? (h - 1) / chart.ymax : kNone;
  const double s = sy >= sx ? sx : sy;
  // Infinity remains only when both sizes are missing, and a canvas one pixel wide or high gives
  // 0; either way the view stays unscaled and without patches.
  if (!std::isfinite(s) || s <= 0) return v;
  v.scaled = true;
  v.scale = s;
  v.border = {0, 0, Px(s * chart.xmax), Px(s * chart.ymax)};
  v.patches.reserve(chart.patches.size());
  for (const Patch& p : chart.patches)
    v.patches.push_back({Px(s * p.left), Px(s * p.top), Px(s * p.width), Px(s * p.height)});
  return v;
}

// ---- Routines ------------------------------------------------------------------------

Routine I1() {
  Routine r;
  r.serialNumber = true;
  return r;
}

// The slot picks the walk's sums for that condition, and the order here is the order in which Take
// expects the readings.
Routine I1Combined() {
  Routine r = I1();
  r.conditions = {{0, " M0", "M0 (Illum. A)"}, {1, " M1", "M1 (D50)"}, {2, " M2", "M2 (UV Cut)"}};
  return r;
}

// The grid must agree with the band count: 400 to 700 in the default steps of 10 is 31 values.
Routine EXact() {
  Routine r;
  r.bands = 31;
  r.start = 400;
  r.end = 700;
  r.serialNumber = true;
  return r;
}

Routine EXactCombined() {
  Routine r = EXact();
  r.conditions = {{0, " M0", "M0 (Illum. A)"}, {2, " M2", "M2 (UV Cut)"}, {3, " M3", "M3 (A)"}};
  return r;
}

// The PR, XTH, Spectrolino and FD-7 share one reading cycle, whose
// specimens go to the collection only: the routing boxes are the i1Pro's
// and the eXact's.
Routine PR(std::int64_t step, std::int64_t points) {
  // The caller has to pass a matching pair, since nothing checks it here: from 380 to 780 a step
  // of 4 goes with 101 points, a step of 2 with 201.
  Routine r;
  r.bands = points;
  r.start = 380;
  r.end = 780;
  r.inc = step;
  r.route = false;
  return r;
}

Routine XTH() {
  Routine r;
  r.bands = 38;
  r.end = 750;
  r.route = false;
  return r;
}

Routine Spectrolino() {
  Routine r;
  r.route = false;
  return r;
}

Routine FD7() {
  Routine r;
  r.route = false;
  return r;
}

namespace {
Routine Transmissive(const Specimen& reference, double threshold, bool route) {
  Routine r;
  r.route = route;
  // The reference is captured by address and read only when a patch completes; the threshold is
  // copied.
  r.mean = [&reference, threshold](std::int64_t b, double sum, std::int64_t n) {
    return TransAcquisition::Transmittance(sum, n, reference.DataOriginal(b), reference.DataStdDev(b), threshold);
  };
  return r;
}
}  // namespace

Routine TransI1(const Specimen& reference, double threshold) { return Transmissive(reference, threshold, true); }
Routine TransSpectrolino(const Specimen& reference, double threshold) {
  return Transmissive(reference, threshold, false);
}
// No mean function is set, so the plain average stands: these readings are already transmittances
// when they reach Take.
Routine TransPR(std::int64_t step, std::int64_t points) { return PR(step, points); }

// ---- The walk ----------------------------------------------------------------------------

Walk::Walk() = default;

void Walk::Open(Chart chart) {
  chart_ = std::move(chart);
  prgb.assign(chart_.patches.size(), Color{255, 255, 255});
  pindex = 0;
}

std::string Walk::CurrentId() const { return Done() ? std::string() : chart_.patches[static_cast<std::size_t>(pindex)].id; }

std::string Walk::CurrentSurface() const {
  return Done() ? std::string() : chart_.patches[static_cast<std::size_t>(pindex)].surface;
}

std::string Walk::Instructions() const { return "Measure patch: " + CurrentId(); }

Walk::NamedCaption Walk::NotKeptCaption() const { return {"Patch ", CurrentId(), " not kept"}; }

Walk::NamedCaption Walk::StoppedCaption(const std::string& why) const {
  std::string clause = why;
  // Only one closing full stop is dropped, so that the reason reads on after the colon.
  if (!clause.empty() && clause.back() == '.') clause.pop_back();
  // "The PR-670 did not ..." reads on as "the PR-670 did not ..."; a name
  // ("PR-670 ...", "i1Pro ...") keeps its letters.
  const auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
  const auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
  if (clause.size() > 1 && upper(clause[0]) && lower(clause[1])) clause[0] = static_cast<char>(clause[0] - 'A' + 'a');
  return {"Stopped at ", CurrentId(), ": " + clause};
}

// Setting cursample back to 1 is what makes the next Take treat its reading as the first. The sums
// of the combined conditions are left alone here; that first reading starts them afresh.
void Walk::Clear() {
  for (std::int64_t i = 0; i <= 400; ++i) {
    SpecModule::sumx(i) = 0.0;
    SpecModule::sumx2(i) = 0.0;
    avgdata(i) = 0.0;
  }
  cursample = 1;
}

// A combined condition's arrays hold 36 values, so a routine with slots may not have more bands
// than that; the window's own arrays hold 401.
ReflAcquisition::SeriesArrays Walk::Arrays(const Condition& c) {
  if (c.slot < 0) return {avgdata, SpecModule::sumx, SpecModule::sumx2, runMin, runMax};
  const auto k = static_cast<std::size_t>(c.slot);
  return {avgdataM[k], condSum[k], condSq[k], condMin[k], condMax[k]};
}

// With nsamples 3, the first two readings return Counted and the third completes the patch.
// `readings` must hold at least one array for each of the routine's conditions.
Outcome Walk::Take(const Routine& routine, const std::vector<const double*>& readings, Host& host) {
  if (Done()) return Outcome::NoPatch;
  // Asked before anything is added, so a refusal leaves the sums and cursample as they were and
  // the same reading can be taken again.
  if (cursample >= nsamples && !host.CanDeliver()) return Outcome::NoCollection;
  const bool first = cursample == 1;
  // The number of repeats stays locked from the first reading to completion, because the mean is
  // taken over nsamples.
  if (first) host.RepeatsEnabled(false);
  for (std::size_t c = 0; c < routine.conditions.size(); ++c)
    ReflAcquisition::AddReading(Arrays(routine.conditions[c]), readings[c], routine.bands, first);
  ++cursample;
  if (cursample <= nsamples) {
    host.Tone(MeasParts::kNoteNext);
    host.ShowProgress(ReflAcquisition::MeasureCaption(cursample, nsamples));
    return Outcome::Counted;
  }

  // The patch is complete: one specimen per condition, one acquisition time.
  std::vector<std::shared_ptr<Specimen>> set;
  ReflAcquisition::RecordFields fields = host.Fields();
  // The identifiers come from pindex, so the record has to be filled before pindex moves on.
  fields.Identifier1 = CurrentId();
  fields.Identifier2.clear();
  fields.Identifier3.clear();
  if (!routine.model) fields.Model.clear();
  fields.Surface = CurrentSurface();
  if (!routine.serialNumber) fields.InstrumentSerialNumber.clear();
  // Taken once, outside the loop, so that the specimens of a combined measurement carry the same
  // time.
  const std::string date = Platform::SqlDateTimeNow().toStdString();
  for (const Condition& c : routine.conditions) {
    auto s = std::make_shared<Specimen>();
    const ReflAcquisition::SeriesArrays a = Arrays(c);
    ReflAcquisition::Finish(a, routine.bands, nsamples, *s);
    if (routine.mean) {
      // Finish has cleared the running sum; the mean is taken from Σx, which
      // holds the same sum until the next first reading.
      for (std::int64_t b = 0; b < routine.bands; ++b) s->DataOriginal(b) = routine.mean(b, a.sum(b), nsamples);
    }
    ReflAcquisition::RecordVariant v;
    v.suffix = c.suffix;
    v.illuminant = c.illuminant;
    v.hasRange = true;
    v.start = routine.start;
    v.end = routine.end;
    v.inc = routine.inc;
    v.count = routine.bands;
    ReflAcquisition::FillRecord(*s, fields, v, date);
    set.push_back(std::move(s));
  }
  host.ShowAcquireDate(date);
  prgb[static_cast<std::size_t>(pindex)] = host.Deliver(set);
  cursample = 1;
  host.ShowProgress(ReflAcquisition::MeasureCaption(1, nsamples));
  host.RepeatsEnabled(true);
  host.Tone(MeasParts::kNoteDone);
  // Moves on only after the colour is stored at the old index, and before PatchChanged, so that
  // the host's instructions name the next patch. ChartDone comes last, once the final specimens
  // have been routed.
  ++pindex;
  host.PatchChanged();
  if (routine.route) host.Route(set);
  if (Done()) host.ChartDone();
  return Outcome::Completed;
}

// ---- Dispatch ------------------------------------------------------------------------------

namespace {
bool IsPR(const std::string& i) { return i == "PR-655" || i == "PR-670"; }

// The XTH's mode and data selector, or ChooseGeometry when the setting takes no reading.
Action XTHAction(const Settings& s) {
  const std::int64_t mode = ColorEyeXTH::ColorEyeXTH_Mode(s.geometry, s.aperture);
  if (mode == 0 || s.geometry == "Sphere-SCI+SCE") return {Call::ChooseGeometry};
  return {Call::XTH, mode, s.geometry == "Sphere-SCI" ? 0 : 1};
}
}  // namespace

Action OnStart(const Settings& s) {
  if (s.instrument == "ColorEye XTH") return XTHAction(s);
  if (s.instrument == "i1Pro") return {Call::Flush};
  return {};
}

Action OnStop(const Settings& s) {
  if (s.instrument == "ColorEye XTH") return {Call::Reset};
  return {};
}

// The eXact and the FD-7 have no entry here; their readings are taken on the timer tick alone,
// while the PR is read here and not on the tick.
Action OnMeasure(const Settings& s) {
  if (s.instrument == "ColorEye XTH") return XTHAction(s);
  if (s.instrument == "i1Pro") return {s.illuminant == "M0+M1+M2" ? Call::I1Combined : Call::I1};
  if (IsPR(s.instrument)) return {Call::PR};
  if (s.instrument == "Spectrolino") return {Call::Spectrolino};
  return {};
}

Action OnTick(const Settings& s) {
  if (s.instrument == "ColorEye XTH") {
    // A setting that takes no reading gives no action here, so the request to choose a geometry is
    // not repeated at every tick.
    const Action a = XTHAction(s);
    return a.call == Call::XTH ? a : Action{};
  }
  if (s.instrument == "eXact") {
    const int set = ReflAcquisition::EXactResultSet(s.illuminant, s.filter);
    // The combined set is tested first so that it is never passed on as a plain result set; a
    // negative set means no reading.
    if (set == ReflAcquisition::kEXactCombined) return {Call::EXactCombined};
    if (set >= 0) return {Call::EXact, set};
    return {};
  }
  if (s.instrument == "FD-7") return {Call::FD7};
  if (s.instrument == "i1Pro") return {s.illuminant == "M0+M1+M2" ? Call::I1Combined : Call::I1};
  if (s.instrument == "Spectrolino") return {Call::Spectrolino};
  return {};
}

namespace {
bool IsSpectrolinoFamily(const std::string& i) { return i == "Spectrolino" || i == "SpectroScan" || i == "SpectroScan T"; }
}  // namespace

// Unlike the reflective start, a setting without a mode gives no action rather than a request to
// choose, and the selector stays 0.
Action OnStartTrans(const Settings& s) {
  if (s.instrument == "ColorEye XTH") {
    const std::int64_t mode = ColorEyeXTH::ColorEyeXTH_Mode(s.geometry, s.aperture);
    return mode != 0 ? Action{Call::XTH, mode} : Action{};
  }
  if (s.instrument == "i1Pro") return {Call::Flush};
  return {};
}

// The i1Pro runs its single-condition call whatever the illuminant setting says.
Action OnMeasureTrans(const Settings& s) {
  if (s.instrument == "i1Pro") return {Call::I1};
  if (IsPR(s.instrument)) return {Call::PR};
  if (IsSpectrolinoFamily(s.instrument)) return {Call::Spectrolino};
  return {};
}

Action OnTickTrans(const Settings& s) {
  if (s.instrument == "i1Pro") return {Call::I1};
  if (IsSpectrolinoFamily(s.instrument)) return {Call::Spectrolino};
  return {};
}

}  // namespace ChartWalk
