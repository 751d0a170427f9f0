#pragma once
// The model of the difference window: the reference and test specimens it
// owns (deep copies), the rows of its two lists, the per-test differences and
// verdicts, the thresholds, formula factors and colorimetry settings, and what
// its "Test Specimen" panel and statistics show. No widgets: WinDifference
// inherits this class and mirrors the lists and labels on screen through the
// hooks at the end; tests use the class as it stands.
//
// Rows reach their specimens only through the hidden last column (the store
// index). The per-test arrays are indexed by test row as the lists stood at
// the last calculation; when test rows move, the arrays move with them.
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "collection/specimen_list.h"
#include "colour/specimen.h"
#include "platform/checked_array.h"

class Graph2DModel;

// One label of the panel or the statistics group as the window shows it.
struct DiffLabel {
  std::string text;
  Color colour{0, 0, 0};
  bool operator==(const DiffLabel&) const = default;
};

// One Boolean entry of a per-test array (std::vector<bool> hands out no
// references, so checked element access needs a real bool object).
struct DiffFlag {
  bool value = false;
  DiffFlag() = default;
  DiffFlag(bool v) : value(v) {}  // NOLINT: used as a plain bool
  operator bool() const { return value; }  // NOLINT
  bool operator==(const DiffFlag&) const = default;
};

// The verdict of a test row on the pass/fail metric. A pair the metric says
// nothing about (a colour temperature difference where a specimen has no
// colour temperature) is not judged: it neither passes nor fails, and it
// stays out of the statistics.
enum class DiffVerdict : std::uint8_t { Fail, Pass, NotJudged };

// What the "P/F" cell shows for a row that is not judged, and the panel's
// colour temperature row for a pair that has no temperature difference.
inline constexpr const char* kNotJudgedCell = "n/a";
// Whether a colour temperature difference between two specimens means
// anything: only when both have a colour temperature. Between any others it
// is a difference of values that mean nothing (a reflective specimen's 0 or
// left-over value, the -1 of a light whose temperature was not found), and
// neither the window nor the export judges or shows it.
bool BothHaveColourTemperature(const Specimen& a, const Specimen& b);

// The five verdict metrics, in the order the inspector offers them.
inline constexpr std::array<const char*, 5> kPassFailMetrics = {"dE(ab)", "dE(CMC)", "dE94", "dE2000", "dCCT"};

namespace DiffColours {
inline constexpr Color kGreen{0, 144, 0};
inline constexpr Color kRed{224, 32, 0};
inline constexpr Color kYellow{255, 240, 0};
inline constexpr Color kBlack{0, 0, 0};
inline constexpr Color kPassCell{0, 208, 80};
inline constexpr Color kFailCell{255, 64, 32};
}  // namespace DiffColours

// The observer and illuminant caption, "2°/D65 Abs"; an index outside its
// list gives an empty part rather than a failure.
std::string ObsIllumCaption(std::int64_t observer, std::int64_t illuminant, bool relative);
// Whether a difference is within its tolerance: |v| <= threshold; NaN is not.
bool WithinThreshold(double v, double threshold);
// A threshold that is NaN is none: the difference it would judge is shown
// without a verdict. ΔH*ab has no setting of its own and starts so, until
// the inspector gives it one.
inline constexpr double kNoThreshold = std::numeric_limits<double>::quiet_NaN();
inline bool HasThreshold(double threshold) { return !std::isnan(threshold); }
// The wavelengths, within the 380..780 nm grid, that both specimens measured
// (MeasuredRange): where one of them has no data a difference would be drawn
// against nothing. first > last when the two ranges do not meet.
NmRange CommonMeasuredRange(const Specimen& a, const Specimen& b);
// The settings the difference graph opens with (zoom steps, data rectangle,
// axis titles and scales, tick masks, pick tolerance by the screen's width).
void SetUpDiffGraph(Graph2DModel& g, int screenWidth);
// The white rounded panel painted behind the graph, from the graph's place:
// 8 pixels outside on the left, top and right, 4 pixels short at the bottom.
struct PanelRect {
  int left, top, width, height;
  bool operator==(const PanelRect&) const = default;
};
PanelRect DiffGraphPanel(int L, int T, int W, int H);

class DifferenceStore {
 public:
  DifferenceStore();
  virtual ~DifferenceStore() = default;
  DifferenceStore(const DifferenceStore&) = delete;
  DifferenceStore& operator=(const DifferenceStore&) = delete;

  // ---- Specimen storage and list rows ----------------------------------------
  CheckedArray<std::shared_ptr<Specimen>> ref, test, tref, ttest;
  SpecimenList LstReference;  // 3 columns: colour box, "Id", hidden store index
  SpecimenList LstTest;       // 4 columns: colour box, "Id", "P/F", hidden store index

  // ---- Per-test results (one entry per test row) ----------------------------
  CheckedArray<DiffFlag> Mismatch;
  CheckedArray<DiffVerdict> testpf;
#define QV_DIFF_ARRAYS(X)                                                                                      \
  X(dXt) X(dYt) X(dZt) X(dxc) X(dyc) X(dSum) X(dLstar) X(dastar) X(dbstar) X(dCstarab) X(dhab) X(dHstarab)  \
  X(dEc) X(dustar) X(dvstar) X(dCstaruv) X(dhuv) X(dsuv) X(dJCIE) X(dCCIE) X(dhCIE) X(dacCIE) X(dbcCIE)       \
  X(dPhoto) X(dCCT) X(dVdens) X(dISO1) X(dISO2) X(dAdensR) X(dAdensG) X(dAdensB) X(dEdensR) X(dEdensG)        \
  X(dEdensB) X(dIdensR) X(dIdensG) X(dIdensB) X(dMdensR) X(dMdensG) X(dMdensB) X(dTdensR) X(dTdensG)          \
  X(dTdensB) X(dEab) X(dE94) X(dECMC) X(dE2000)
#define QV_DECLARE(name) DoubleArray name;
  QV_DIFF_ARRAYS(QV_DECLARE)
#undef QV_DECLARE
  // The 47 arrays in the order they are resized, with their names.
  static const std::vector<std::pair<DoubleArray DifferenceStore::*, const char*>>& DiffArrays();

  // ---- Thresholds: tolerance on the magnitude of the like-named difference ----
#define QV_THRESHOLDS(X)                                                                                       \
  X(ThreshdXt) X(ThreshdYt) X(ThreshdZt) X(Threshdxc) X(Threshdyc) X(ThreshdSum) X(ThreshdLstar)               \
  X(Threshdastar) X(Threshdbstar) X(ThreshdCstarab) X(Threshdhab) X(ThreshdHstarab) X(ThreshdEab) X(ThreshdE94) \
  X(ThreshdECMC) X(ThreshdE2000) X(Threshdustar) X(Threshdvstar) X(ThreshdCstaruv) X(Threshdhuv) X(Threshdsuv)  \
  X(ThreshdJCIE) X(ThreshdCCIE) X(ThreshdHCIE) X(ThreshdacCIE) X(ThreshdbcCIE) X(ThreshdEc) X(ThreshdCCT)       \
  X(ThreshdVdens) X(ThreshdISO1) X(ThreshdISO2) X(ThreshdAdensR) X(ThreshdAdensG) X(ThreshdAdensB)              \
  X(ThreshdEdensR) X(ThreshdEdensG) X(ThreshdEdensB) X(ThreshdIdensR) X(ThreshdIdensG) X(ThreshdIdensB)         \
  X(ThreshdTdensR) X(ThreshdTdensG) X(ThreshdTdensB) X(ThreshdMdensR) X(ThreshdMdensG) X(ThreshdMdensB)         \
  X(Threshdlux) X(Threshdcd)
#define QV_DECLARE(name) double name = 0;
  QV_THRESHOLDS(QV_DECLARE)
#undef QV_DECLARE

  // ---- Colour-difference formula factors ----------------------------------------
  double CMCl = 1.0, CMCc = 1.0;
  double kL94 = 1.0, kC94 = 1.0, kH94 = 1.0;
  double kL2000 = 1.0, kC2000 = 1.0, kH2000 = 1.0;
  std::string PassFail;  // the verdict metric, one of kPassFailMetrics

  // ---- Colorimetry settings ---------------------------------------------------------
  std::int64_t observer = 0;
  std::int64_t IlluminantIndex = 0;
  DoubleArray ColorimetryIlluminant = DoubleArray(401);
  bool RelCalculate = false;
  std::shared_ptr<Specimen> RelSpec;
  bool RelRefCalculate = false;
  std::shared_ptr<Specimen> RelRefSpec;
  double LuminanceAmbient = 0, Ccoef = 0, ChromInductFactor = 0, DegreeOfAdapt = 0;
  const double (*matXYZtoRGB)[3] = nullptr;  // refers to App::MonXYZtoRGB once opened, never a copy
  double minvgamma = 0;
  std::int64_t compand = 0;
  std::int64_t LightUnits = 0;

  // ---- Difference curve and graph colours ------------------------------------------
  std::int64_t LineWidth = 1;
  Color LineColor{0, 0, 0};
  Color GridColor{192, 192, 192};

  // ---- Window state ----------------------------------------------------------------------
  std::int64_t SelectedList = 1;  // 1 the reference list, 2 the test list
  bool EnableDiffExport = false;
  std::string wexportfile;

  // ---- What the window shows --------------------------------------------------------------
  // Every value label of the panel, LblPassFail, the four statistics labels,
  // TxtObsIllum and the two count labels, by control name.
  std::map<std::string, DiffLabel> Labels;
  std::int64_t PnlDensityValue = 0;  // page of PnlDensity, 0 to 3
  bool PatchVisible = true;           // ColorPatch1 shown
  std::shared_ptr<Specimen> PatchRefSpecimen, PatchTestSpecimen;
  std::int64_t PatchNumColorsToShow = 0;
  Graph2DModel* DiffGraphModel = nullptr;  // the window's DiffGraph; none in model-only use

  // The names of the labels ClearDifferences empties (the panel's value
  // labels on every page, the verdict and the statistics).
  static const std::vector<std::string>& ClearedLabels();
  const DiffLabel& Label(const std::string& name) const;

  // ---- Opening ------------------------------------------------------------------------------
  // Takes the settings from App as the window's opening does (everything but
  // the graph's own setup).
  void OpenSettings();

  // ---- Storage ------------------------------------------------------------------------------
  void AddReference(const Specimen& s);
  void AddTest(const Specimen& s);
  // Many specimens at once (a drop, a paste, the rows a deletion leaves):
  // the rows, differences, verdicts and statistics that adding them one by
  // one gives, with the pairs computed once, after the last. A null entry is
  // passed over. `stored(n)` runs after each entry, n of them done so far.
  using Stored = std::function<void(std::int64_t done)>;
  void AddReferences(const std::vector<const Specimen*>& specimens, const Stored& stored = {});
  void AddTests(const std::vector<const Specimen*>& specimens, const Stored& stored = {});
  bool ResizeRef(std::int64_t count);
  bool ResizeTest(std::int64_t count);
  void DeleteRefSpecimens();
  void DeleteTestSpecimens();
  // Test rows moved into a new order (order[i] is the old row now at i): the
  // rows and the per-test arrays move together, then everything is recomputed
  // and the panel shows the selected row's new pair.
  void ReorderTests(const std::vector<std::int64_t>& order);

  // ---- Computation -----------------------------------------------------------------------------
  void CalculateDeltas();
  void CalculatePassFail();
  void RecalcColorimetry();
  // Number of test rows that have a reference under the pairing rule.
  std::int64_t PairedRowCount() const;
  // The test and reference specimens of a test row, through the hidden
  // columns (the reference: ref(0) with one reference row). Throws
  // OutOfBoundsException for a row or index outside the storage.
  Specimen& TestOfRow(std::int64_t row) const;
  Specimen& ReferenceOfRow(std::int64_t row) const;
  // What the "P/F" cell of a test row shows: "Pass", "Fail", "n/a" (not
  // judged) or nothing (no reference for the row, a type mismatch, or an
  // empty list).
  std::string PassFailCell(std::int64_t row) const;
  // The statistics of the verdict metric that the window and the
  // differences export show, over the paired rows the metric says something
  // of: every one on a ΔE metric (a mismatched pair counts with what its
  // entries hold), on "dCCT" only pairs of two specimens that both have a
  // colour temperature. `known` is false for a metric that is none of the
  // five; `count` is 0 when no row is judged, and then the values mean nothing.
  struct MetricStatistics {
    bool known = false;
    std::int64_t count = 0;
    double mean = 0, minimum = 0, maximum = 0, deviation = 0;
  };
  MetricStatistics VerdictStatistics() const;

  // ---- Display ---------------------------------------------------------------------------------
  void SelectTest(std::int64_t row);
  void ClearDifferences();
  void UpdateObsIllum();

 protected:
  // Hooks for the window; the model alone records messages and does nothing else.
  virtual void ShowMessage(const std::string& text);
  virtual void PanelChanged() {}   // labels, page, patch or the P/F column changed
  virtual void RepaintGraph() {}   // DiffGraph redrawn at once
  virtual void RepaintPatch() {}   // ColorPatch1 repainted

 public:
  std::vector<std::string> Messages;  // every message shown, for tests and the window's log

 private:
  void ComputeColour(Specimen& s, const double (*matrix)[3], double inverseGamma, std::int64_t companding) const;
  // A copy of the specimen, its colour values and its row; false (said) when
  // there is no room for it.
  bool StoreReference(const Specimen& s);
  bool StoreTest(const Specimen& s);
  // Stores each specimen into one of the lists, telling `stored` after each;
  // returns how many were stored.
  std::int64_t StoreEach(const std::vector<const Specimen*>& specimens, bool (DifferenceStore::*store)(const Specimen&),
                         const Stored& stored);
  // The differences and verdicts of test rows [from, to), each against its
  // reference, or all against `only`.
  void CalculateDeltaRows(std::int64_t from, std::int64_t to, const Specimen* only);
  void JudgeRows(std::int64_t from, std::int64_t to, const Specimen* only);
  void SetCountCaptions();
  void SetValueLabel(const std::string& name, double v, double threshold, const char* mask, const char* suffix = "");
  void ClearGraph();
  void ResetTestArrays();
};
