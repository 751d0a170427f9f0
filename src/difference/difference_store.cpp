/*
 * Holds reference and test specimens in two lists, pairs them row by row, works out how each test
 * differs from its reference, judges the difference against a tolerance and prepares the texts,
 * curve and colour patch that show one pair. Stored specimens go through ComputeColour,
 * CalculateDeltas fills the per-row arrays, CalculatePassFail judges them and SelectTest turns one
 * row into labels and a graph; each stage reads what the one before left, so their order matters.
 * Specimens are looked up through the store index of their list row, whereas differences, mismatch
 * flags and verdicts are indexed by the row itself. OpenSettings supplies the observer,
 * illuminant, tolerances and metric used throughout, so it comes before specimens are added.
 */
#include "difference/difference_store.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "app/app.h"
#include "colour/difference.h"
#include "colour/illuminant_table.h"
#include "colour/spec_module.h"
#include "graph/graph_model.h"
#include "platform/errors.h"
#include "platform/number_format.h"

namespace {

std::string Fmt(double v, const char* mask) { return Platform::Format(v, QString::fromLatin1(mask)).toStdString(); }

// Label returns a reference to this for an unknown name, so it has to outlive the call.
const DiffLabel kEmptyLabel{};

// The pointers are borrowed: the array passed in must keep its specimens alive until the caller
// has finished with the result. The delete methods therefore empty tref and ttest after the
// specimens have been added again, not before.
std::vector<const Specimen*> Survivors(const CheckedArray<std::shared_ptr<Specimen>>& kept) {
  std::vector<const Specimen*> out;
  out.reserve(static_cast<std::size_t>(kept.Count()));
  for (std::int64_t i = 0; i < kept.Count(); ++i) out.push_back(kept(i).get());
  return out;
}

}  // namespace


std::string ObsIllumCaption(std::int64_t observer, std::int64_t illuminant, bool relative) {
  // Both tables are indexed by the stored settings, so their order is part of the meaning of those
  // numbers. Observer 1 with illuminant 4, not relative, gives "10°/D65 Abs"; an index out of
  // range leaves its part empty, as in "/D65 Abs".
  static const char* const kObservers[] = {"2°", "10°"};
  static const char* const kIlluminants[] = {"A",  "C",  "D50", "D55", "D65", "D75", "E",   "F1",  "F2", "F3",
                                             "F4", "F5", "F6",  "F7",  "F8",  "F9",  "F10", "F11", "F12"};
  std::string s = observer >= 0 && observer < 2 ? kObservers[observer] : "";
  s += "/";
  s += ColorModule::IsValidIlluminantIndex(illuminant) ? kIlluminants[illuminant] : "";
  s += relative ? " Rel" : " Abs";
  return s;
}

// The limit is inclusive and the sign is ignored: with a threshold of 0.5, both 0.5 and -0.5 are
// within it and -0.6 is not. A NaN compares false and so counts as outside.
bool WithinThreshold(double v, double threshold) { return std::fabs(v) <= threshold; }

bool BothHaveColourTemperature(const Specimen& a, const Specimen& b) {
  return HasColourTemperature(a) && HasColourTemperature(b);
}

NmRange CommonMeasuredRange(const Specimen& a, const Specimen& b) { return SharedMeasuredRange({&a, &b}); }

void SetUpDiffGraph(Graph2DModel& g, int screenWidth) {
  DoubleArray steps{0.25, 0.3333, 0.5, 0.6667, 1, 1.25, 1.5, 2, 2.5, 3, 4, 5, 7.5, 10};
  g.SetMagnifications(steps, 4);
  // Zooming along the wavelength axis would only hide part of the spectrum.
  g.MagEnabledH = false;
  g.SetDataRectangle(0.85, 0.5, 6, 1.6);
  g.SetDataRectSpacing(0.04);
  g.TickMarkLabelFormatH = "0";
  g.ScaleLabelH = "Wavelength, nm";
  g.SetScaleLabelSpacingH(0.45);
  g.ScaleLabelV = "Difference, %";
  g.SetScaleLabelSpacingV(0.85);
  g.SetScaleLabelFontSize(10);
  // The axis covers the same 380 to 780 nm that SelectTest assumes when it reads a spectrum at nm
  // - 380.
  g.SetScaleLimitsH(380, 780);
  g.SetScaleLimitsV(-100, 100);
  g.SetScaleH("linear", 380, 780, 100, 10);
  g.SetScaleV("linear", -100, 100, 25, 25);
  g.SetTickMarkLabelFontSize(10);
  g.TickMarkLabelFormatH = "0";
  g.TickMarkLabelFormatV = "-0";
  if (screenWidth < 2000)
    g.SetPickTolerance(3, 3);
  else
    g.SetPickTolerance(6, 6);
  // Initialize comes after every setting above, so the model starts from the finished
  // configuration.
  g.Initialize();
}

// For L 100, T 50, W 400 and H 200 this gives 92, 42, 416 and 204: a margin of 8 at the left, top
// and right, while the bottom edge, at 246, ends 4 above that of the graph.
PanelRect DiffGraphPanel(int L, int T, int W, int H) { return {L - 8, T - 8, W + 16, H + 4}; }

// ---- Construction and tables ----------------------------------------------------------

DifferenceStore::DifferenceStore() {
  LstReference.SetColumnCount(3);
  LstReference.SetHeading(0, " ");
  LstReference.SetHeading(1, "Id");
  LstReference.SetHeading(2, "");
  // The last column has zero width. StoreReference writes the specimen's index in ref there, which
  // ties a row to its specimen; LstTest does the same for test in its fourth column.
  LstReference.SetColumnWidths("24,*,0");
  LstTest.SetColumnCount(4);
  LstTest.SetHeading(0, " ");
  LstTest.SetHeading(1, "Id");
  LstTest.SetHeading(2, "P/F");
  LstTest.SetHeading(3, " ");
  LstTest.SetColumnWidths("24,*,50,0");
  // Creates an entry for each clearable label, so the panel has its full set before anything has
  // been calculated.
  for (const std::string& n : ClearedLabels()) Labels[n] = {};
  Labels["TxtObsIllum"] = {"2°/D65 Abs", DiffColours::kBlack};
  ThreshdHstarab = kNoThreshold;  // no setting of its own
  SetCountCaptions();
}

const std::vector<std::pair<DoubleArray DifferenceStore::*, const char*>>& DifferenceStore::DiffArrays() {
// Expands the macro list into pairs of member pointer and name. ResizeTest, ResetTestArrays and
// ReorderTests all loop over this table, so an array added to the list is sized, reset and moved
// with the others, and one left out of it would fall out of step with the rows.
#define QV_ENTRY(name) {&DifferenceStore::name, #name},
  static const std::vector<std::pair<DoubleArray DifferenceStore::*, const char*>> k = {QV_DIFF_ARRAYS(QV_ENTRY)};
#undef QV_ENTRY
  return k;
}

const std::vector<std::string>& DifferenceStore::ClearedLabels() {
  // The verdict, the metric name and the three statistics are in this list along with the
  // differences, so ClearDifferences blanks them as well. The observer caption and the specimen
  // counts are not, and survive it.
  static const std::vector<std::string> k = {
      "LbldXt",      "LbldYt",      "LbldZt",      "Lbldxc",      "Lbldyc",      "LbldSum",     "LbldLstar",
      "Lbldastar",   "Lbldbstar",   "LbldCstarab", "Lbldhab",     "LbldHstarab", "LbldEc",      "Lbldustar",
      "Lbldvstar",   "LbldCstaruv", "Lbldhuv",     "Lbldsuv",     "LbldJCIE",    "LbldCCIE",    "LbldhCIE",
      "LbldacCIE",   "LbldbcCIE",   "LbldPhoto",   "LbldCCT",     "LbldVdensr",  "LbldISO1",    "LbldISO2",
      "LbldAdensRr", "LbldAdensGr", "LbldAdensBr", "LbldEdensR",  "LbldEdensG",  "LbldEdensB",  "LbldIdensR",
      "LbldIdensG",  "LbldIdensB",  "LbldTdensR",  "LbldTdensG",  "LbldTdensB",  "LbldVdenst",  "LbldAdensRt",
      "LbldAdensGt", "LbldAdensBt", "LbldMdensRt", "LbldMdensGt", "LbldMdensBt", "LbldEab",     "LbldECMC",
      "LbldE94",     "LbldE2000",   "LblPassFail", "LblMetric",   "LblMean",     "LblStdDev",   "LblMaximum"};
  return k;
}

const DiffLabel& DifferenceStore::Label(const std::string& name) const {
  // Uses find because the method is const and a lookup should not add an entry, which operator[]
  // would do.
  auto it = Labels.find(name);
  return it == Labels.end() ? kEmptyLabel : it->second;
}

void DifferenceStore::ShowMessage(const std::string& text) {
  Messages.push_back(text);
  SpecModule::ShowMessage(text);
}

// ---- Opening -------------------------------------------------------------------------------

void DifferenceStore::OpenSettings() {
  // Values from the preferences file are checked before they index a table.
  observer = App::CollObserver == 1 ? 1 : 0;
  // Falls back to 4, which is D65 in the caption table. The illuminant table on the next line is
  // filled from this index and is what ComputeColour uses, so a change of IlluminantIndex has no
  // effect on the colours until the table is filled again.
  IlluminantIndex = ColorModule::IsValidIlluminantIndex(App::CollIlluminant) ? App::CollIlluminant : 4;
  for (std::int64_t i = 0; i <= 400; ++i) ColorimetryIlluminant(i) = ColorModule::gcillum(IlluminantIndex, i);
  LuminanceAmbient = 200;
  Ccoef = 0.69;
  ChromInductFactor = 1;
  DegreeOfAdapt = 1;
  CMCl = 1;
  CMCc = 1;
  LightUnits = 0;
  // Has to match a name in kVerdicts exactly, because FindVerdict compares the whole string. With
  // any other text no metric is found and rows are not judged.
  PassFail = "dE(ab)";
  // Judging and colouring read these members, not the preferences they are copied from.
  ThreshdXt = App::DiffThreshdXt;
  ThreshdYt = App::DiffThreshdYt;
  ThreshdZt = App::DiffThreshdZt;
  Threshdxc = App::DiffThreshdxc;
  Threshdyc = App::DiffThreshdyc;
  ThreshdSum = App::DiffThreshdSum;
  ThreshdLstar = App::DiffThreshdLstar;
  Threshdastar = App::DiffThreshdastar;
  Threshdbstar = App::DiffThreshdbstar;
  ThreshdCstarab = App::DiffThreshdCstarab;
  Threshdhab = App::DiffThreshdhab;
  Threshdustar = App::DiffThreshdustar;
  Threshdvstar = App::DiffThreshdvstar;
  ThreshdCstaruv = App::DiffThreshdCstaruv;
  Threshdhuv = App::DiffThreshdhuv;
  Threshdsuv = App::DiffThreshdsuv;
  ThreshdJCIE = App::DiffThreshdJCIE;
  ThreshdCCIE = App::DiffThreshdCCIE;
  ThreshdHCIE = App::DiffThreshdHCIE;
  ThreshdacCIE = App::DiffThreshdacCIE;
  ThreshdbcCIE = App::DiffThreshdbcCIE;
  Threshdcd = App::DiffThreshdcd;
  Threshdlux = App::DiffThreshdlux;
  ThreshdCCT = App::DiffThreshdCCT;
  ThreshdVdens = App::DiffThreshdVdens;
  ThreshdISO1 = App::DiffThreshdISO1;
  ThreshdISO2 = App::DiffThreshdISO2;
  ThreshdAdensR = App::DiffThreshdAdensR;
  ThreshdAdensG = App::DiffThreshdAdensG;
  ThreshdAdensB = App::DiffThreshdAdensB;
  ThreshdEdensR = App::DiffThreshdEdensR;
  ThreshdEdensG = App::DiffThreshdEdensG;
  ThreshdEdensB = App::DiffThreshdEdensB;
  ThreshdIdensR = App::DiffThreshdIdensR;
  ThreshdIdensG = App::DiffThreshdIdensG;
  ThreshdIdensB = App::DiffThreshdIdensB;
  ThreshdMdensR = App::DiffThreshdMdensR;
  ThreshdMdensG = App::DiffThreshdMdensG;
  ThreshdMdensB = App::DiffThreshdMdensB;
  ThreshdTdensR = App::DiffThreshdTdensR;
  ThreshdTdensG = App::DiffThreshdTdensG;
  ThreshdTdensB = App::DiffThreshdTdensB;
  ThreshdEab = App::DiffThreshdEab;
  ThreshdECMC = App::DiffThreshdECMC;
  ThreshdE94 = App::DiffThreshdE94;
  ThreshdE2000 = App::DiffThreshdE2000;
  // The ΔEc tolerance has a preference of its own; ΔH*ab has none and keeps
  // what it has (none from the start: it is not judged until the inspector
  // gives it one).
  ThreshdEc = App::DiffThreshdEC;
  // RecalcColorimetry works with these three values, while StoreReference and StoreTest take the
  // monitor settings from App directly.
  matXYZtoRGB = App::MonXYZtoRGB;
  minvgamma = App::MonInvGamma;
  compand = App::MonCompand;
  RelCalculate = false;
  // ComputeColour passes this specimen and RelRefSpec on even while both relative flags are false,
  // so blank ones are created here to give it something to point to.
  RelSpec = std::make_shared<Specimen>();
  RelRefCalculate = false;
  RelRefSpec = std::make_shared<Specimen>();
  EnableDiffExport = false;
  UpdateObsIllum();
}

// ---- Storage ---------------------------------------------------------------------------------

void DifferenceStore::ComputeColour(Specimen& s, const double (*matrix)[3], double inverseGamma,
                                    std::int64_t companding) const {
  // Writes the results into s, using the observer, illuminant table and viewing conditions held by
  // the store. A null matrix is replaced by the monitor matrix from App; the gamma and companding
  // arguments have no such fallback.
  s.ComputeColorimetry(observer, ColorimetryIlluminant, RelCalculate, RelSpec.get(), RelRefCalculate,
                       RelRefSpec.get(), LuminanceAmbient, Ccoef, ChromInductFactor, DegreeOfAdapt,
                       matrix ? matrix : App::MonXYZtoRGB, inverseGamma, companding);
}

void DifferenceStore::SetCountCaptions() {
  Labels["LblNRefSpecimens"].text = SpecModule::SpecimenCountCaption(LstReference.RowCount());
  Labels["LblNTestSpecimens"].text = SpecModule::SpecimenCountCaption(LstTest.RowCount());
}

// Grows the array by count while keeping what it holds; ResizeTo takes the last index, not the
// number of elements. A failed allocation becomes a message and false, so StoreEach leaves that
// specimen out and goes on with the next.
bool DifferenceStore::ResizeRef(std::int64_t count) {
  try {
    ref.ResizeTo(ref.LastIndex() + count);
    return true;
  } catch (const std::bad_alloc&) {
    ShowMessage("Unable to allocate reference specimen storage.");
    return false;
  } catch (const std::length_error&) {
    ShowMessage("Unable to allocate reference specimen storage.");
    return false;
  }
}

bool DifferenceStore::ResizeTest(std::int64_t count) {
  try {
    // The mismatch flags, verdicts and difference arrays get the same last index as test, because
    // the calculations write to them by row without checking the size first.
    const std::int64_t last = test.LastIndex() + count;
    test.ResizeTo(last);
    Mismatch.ResizeTo(last);
    testpf.ResizeTo(last);
    for (const auto& [member, name] : DiffArrays()) (this->*member).ResizeTo(last);
    return true;
  } catch (const std::bad_alloc&) {
    ShowMessage("Unable to allocate test specimen storage.");
    return false;
  } catch (const std::length_error&) {
    ShowMessage("Unable to allocate test specimen storage.");
    return false;
  }
}

// Stores a specimen of its own, filled from s, and gives it a list row. The row is added after the
// storage has grown, so a failed resize leaves the list as it was. The colours are computed before
// the picture is made, since MakeColorBox is given the stored specimen. The third reference, for
// example, gets index 2, and "2" goes in the hidden column.
bool DifferenceStore::StoreReference(const Specimen& s) {
  if (!ResizeRef(1)) return false;
  const std::int64_t k = ref.LastIndex();
  ref(k) = std::make_shared<Specimen>();
  SpecModule::CopySpecimen(s, *ref(k));
  // The display colour comes from the monitor space as it is now.
  ComputeColour(*ref(k), App::MonXYZtoRGB, App::MonInvGamma, App::MonCompand);
  const std::int64_t row = LstReference.AddRow("");
  LstReference.SetCell(row, 1, ref(k)->Id1);
  LstReference.SetCell(row, LstReference.ColumnCount() - 1, std::to_string(k));
  LstReference.SetRowPicture(row, SpecModule::MakeColorBox(*ref(k), observer));
  return true;
}

bool DifferenceStore::StoreTest(const Specimen& s) {
  if (!ResizeTest(1)) return false;
  const std::int64_t k = test.LastIndex();
  test(k) = std::make_shared<Specimen>();
  SpecModule::CopySpecimen(s, *test(k));
  ComputeColour(*test(k), App::MonXYZtoRGB, App::MonInvGamma, App::MonCompand);
  const std::int64_t row = LstTest.AddRow("");
  LstTest.SetCell(row, 1, test(k)->Id1);
  LstTest.SetCell(row, 2, "");
  LstTest.SetCell(row, LstTest.ColumnCount() - 1, std::to_string(k));
  LstTest.SetRowPicture(row, SpecModule::MakeColorBox(*test(k), observer));
  return true;
}

std::int64_t DifferenceStore::StoreEach(const std::vector<const Specimen*>& specimens,
                                        bool (DifferenceStore::*store)(const Specimen&), const Stored& stored) {
  // A null pointer or a failed store is not counted, but the callback still runs for that
  // position, so progress reaches the full size. Three specimens with a null in the middle report
  // 1, 2 and 3, and the result is 2.
  std::int64_t added = 0;
  for (std::size_t i = 0; i < specimens.size(); ++i) {
    if (specimens[i] && (this->*store)(*specimens[i])) ++added;
    if (stored) stored(static_cast<std::int64_t>(i) + 1);
  }
  return added;
}

void DifferenceStore::AddReference(const Specimen& s) { AddReferences({&s}); }
void DifferenceStore::AddTest(const Specimen& s) { AddTests({&s}); }

// Adding references one at a time computes every pair after each; what the
// last computation leaves is what these computations leave, once.
void DifferenceStore::AddReferences(const std::vector<const Specimen*>& specimens, const Stored& stored) {
  // Taken before anything is stored, since the pairing below depends on whether the list was
  // empty.
  const std::int64_t before = LstReference.RowCount();
  if (StoreEach(specimens, &DifferenceStore::StoreReference, stored) == 0) return;
  SetCountCaptions();
  PanelChanged();
  // Without tests there is nothing to pair, and the counts are already up to date.
  if (LstTest.RowCount() < 1) return;
  // The first reference of an empty list was every test's reference: a test
  // past the last reference, or of another type than its own, keeps what
  // that first pairing gave it.
  if (before == 0 && LstReference.RowCount() > 1) {
    // With five tests and two references added to an empty list, this pass sets all five rows
    // against the first reference. The normal pass below then covers rows 0 and 1 only, so rows 2
    // to 4 keep the results from the first reference.
    const Specimen& first = ReferenceOfRow(0);
    CalculateDeltaRows(0, LstTest.RowCount(), &first);
    JudgeRows(0, LstTest.RowCount(), &first);
  }
  CalculateDeltas();
  CalculatePassFail();
  if (LstReference.SelCount() == 0) LstReference.SetListIndex(0);
}

void DifferenceStore::AddTests(const std::vector<const Specimen*>& specimens, const Stored& stored) {
  const std::int64_t added = StoreEach(specimens, &DifferenceStore::StoreTest, stored);
  if (added == 0) return;
  SetCountCaptions();
  PanelChanged();
  if (LstReference.RowCount() >= 1) {
    CalculateDeltas();
    CalculatePassFail();
    EnableDiffExport = true;
    if (LstTest.SelCount() == 0) {
      // Chosen after the first test, which a test added after it judges
      // again: the statistics are those of every test.
      LstTest.SetListIndex(0);
      SelectTest(0);
      // When row 0 is mismatched, SelectTest calls ClearDifferences, which also blanks the metric
      // name and the statistics. This second pass fills them in again.
      if (added > 1) CalculatePassFail();
    }
  } else {
    EnableDiffExport = false;
    // One false per row clears the whole selection: without a reference no test has a pair to
    // show.
    std::vector<bool> none(static_cast<std::size_t>(LstTest.RowCount()), false);
    LstTest.SetSelection(none);
    SelectTest(LstTest.ListIndex());
  }
}

void DifferenceStore::ClearGraph() {
  // The model may not exist yet; the repaint is requested either way.
  if (DiffGraphModel) {
    DiffGraphModel->DeleteAllGroups();
    DiffGraphModel->NeedsRedrawing = true;
  }
  RepaintGraph();
}

void DifferenceStore::ResetTestArrays() {
  // Overwrites the values but keeps the array sizes. Fail is merely the fill value here, which
  // JudgeRows replaces for each row it judges.
  Mismatch.Fill(DiffFlag{});
  testpf.Fill(DiffVerdict::Fail);
  for (const auto& [member, name] : DiffArrays()) (this->*member).Fill(0.0);
}

void DifferenceStore::DeleteRefSpecimens() {
  const std::int64_t n = LstReference.RowCount();
  const std::int64_t s = LstReference.SelCount();
  // Also true for an empty list, where both counts are zero. Nothing remains to be paired, so the
  // graph, the texts and the patch are cleared instead of recalculated.
  if (s == n) {
    LstReference.RemoveAllRows();
    ref = {};
    SetCountCaptions();
    ClearGraph();
    ClearDifferences();
    PatchNumColorsToShow = 0;
    RepaintPatch();
    PanelChanged();
    return;
  }
  // The references that stay are set aside in row order, and then the list and the store are
  // rebuilt from them. This closes the gaps: with four rows and row 1 selected, the old rows 0, 2
  // and 3 become rows 0, 1 and 2, with store indexes to match. ReferenceOfRow relies on this when
  // it takes ref(0) for a single reference.
  tref = CheckedArray<std::shared_ptr<Specimen>>(n - s);
  std::int64_t next = 0;
  for (std::int64_t row = 0; row < n; ++row)
    if (!LstReference.Selected(row)) tref(next++) = ref(LstReference.StoreIndex(row));
  LstReference.RemoveAllRows();
  ref = {};
  SetCountCaptions();
  // Adding them again makes new specimens and computes their colours with the current settings.
  // The list is empty at this point, so the pairing of every test with the first reference happens
  // here too if more than one is left.
  AddReferences(Survivors(tref));
  tref = {};
  // Has to come before CalculatePassFail, because it also blanks the statistics that
  // CalculatePassFail writes.
  ClearDifferences();
  CalculateDeltas();
  CalculatePassFail();
  // The tests pair anew with the references left, as after a move: the
  // selected test shows its new pair, or none; with no test selected nothing
  // stays drawn of a pair whose reference may be gone.
  if (LstTest.ListIndex() >= 0) {
    SelectTest(LstTest.ListIndex());
  } else {
    ClearGraph();
    PatchVisible = false;
    PanelChanged();
  }
}

void DifferenceStore::DeleteTestSpecimens() {
  const std::int64_t n = LstTest.RowCount();
  const std::int64_t s = LstTest.SelCount();
  if (s == n) {
    LstTest.RemoveAllRows();
    test = {};
    SetCountCaptions();
    ClearGraph();
    ClearDifferences();
    PatchNumColorsToShow = 1;
    RepaintPatch();
    PanelChanged();
    return;
  }
  // Rebuilt in the same way as the references, so that rows and store indexes run without gaps
  // again.
  ttest = CheckedArray<std::shared_ptr<Specimen>>(n - s);
  std::int64_t next = 0;
  for (std::int64_t row = 0; row < n; ++row)
    if (!LstTest.Selected(row)) ttest(next++) = test(LstTest.StoreIndex(row));
  LstTest.RemoveAllRows();
  test = {};
  // The survivors take new rows: results of the old rows belong to other
  // specimens now and must not be shown for them.
  ResetTestArrays();
  SetCountCaptions();
  AddTests(Survivors(ttest));
  ttest = {};
  // AddTests selects row 0 when no test is selected. A deletion ends without a selection, so this
  // undoes it; the texts of that row are then cleared, and the last call puts the statistics back.
  LstTest.SetListIndex(-1);
  ClearDifferences();
  CalculateDeltas();
  CalculatePassFail();
}

// order[i] is the old row that moves to row i: with {2, 0, 1} the old row 2 comes first. An order
// whose length differs from the number of rows is ignored.
void DifferenceStore::ReorderTests(const std::vector<std::int64_t>& order) {
  if (static_cast<std::int64_t>(order.size()) != LstTest.RowCount()) return;
  // The per-test entries follow their rows, so an unpaired row keeps its own
  // (stale) entries and never another specimen's.
  auto permute = [&](auto& arr) {
    // Works from a full copy, because writing in place would overwrite entries that a later row
    // still has to read. The bounds are tested because an array need not be as long as the list.
    auto old = arr;
    for (std::size_t i = 0; i < order.size(); ++i)
      if (order[i] <= old.LastIndex() && static_cast<std::int64_t>(i) <= arr.LastIndex())
        arr(static_cast<std::int64_t>(i)) = old(order[i]);
  };
  permute(Mismatch);
  permute(testpf);
  for (const auto& [member, name] : DiffArrays()) permute(this->*member);
  // The specimens stay where they are in test; rows find them through their store index. The list
  // has to be in its new order before CalculateDeltas, which pairs by row.
  LstTest.Reorder(order);
  CalculateDeltas();
  CalculatePassFail();
  // The selected row may now stand beside another reference: the panel, its
  // verdict and the reference highlight follow its new pair.
  SelectTest(LstTest.ListIndex());
}

// ---- Computation ----------------------------------------------------------------------------

Specimen& DifferenceStore::TestOfRow(std::int64_t row) const {
  const auto& p = test(LstTest.StoreIndex(row));
  if (!p) throw NilObjectException("test specimen of row " + std::to_string(row));
  return *p;
}

Specimen& DifferenceStore::ReferenceOfRow(std::int64_t row) const {
  // A single reference serves every test; with more, row i of the tests goes with row i of the
  // references. The caller must keep row below the reference count in that case, as PairedRowCount
  // does. An empty slot raises an exception instead of being dereferenced.
  const auto& p = LstReference.RowCount() == 1 ? ref(0) : ref(LstReference.StoreIndex(row));
  if (!p) throw NilObjectException("reference specimen of row " + std::to_string(row));
  return *p;
}

// The number of tests, counted from the top, that have a reference. One reference and six tests
// give 6, four references and six tests give 4, and no references give 0.
std::int64_t DifferenceStore::PairedRowCount() const {
  const std::int64_t r = LstReference.RowCount(), t = LstTest.RowCount();
  return r == 1 ? t : std::min(r, t);
}

void DifferenceStore::CalculateDeltas() {
  CalculateDeltaRows(0, PairedRowCount(), nullptr);
  PanelChanged();
}

// Covers the rows from from up to but not including to. A non-null only replaces the row's own
// reference. A row whose types differ is flagged and its earlier numbers stay in the arrays, so a
// reader has to check Mismatch before using them.
void DifferenceStore::CalculateDeltaRows(std::int64_t from, std::int64_t to, const Specimen* only) {
  for (std::int64_t i = from; i < to; ++i) {
    const Specimen& T = TestOfRow(i);
    const Specimen& R = only ? *only : ReferenceOfRow(i);
    if (T.Type != R.Type) {
      Mismatch(i) = true;
      LstTest.SetCell(i, 2, "");
      continue;
    }
    Mismatch(i) = false;
    // Plain differences are test minus reference: an L* of 52 against 50 gives +2, a lighter test.
    dXt(i) = T.Xt - R.Xt;
    dYt(i) = T.Yt - R.Yt;
    dZt(i) = T.Zt - R.Zt;
    dxc(i) = T.xc - R.xc;
    dyc(i) = T.yc - R.yc;
    dSum(i) = T.SumSpectrum - R.SumSpectrum;
    dLstar(i) = T.Lstar - R.Lstar;
    dastar(i) = T.astar - R.astar;
    dbstar(i) = T.bstar - R.bstar;
    dCstarab(i) = T.Cstarab - R.Cstarab;
    dhab(i) = ColorModule::DeltaHab(T.astar, T.bstar, R.astar, R.bstar);
    dHstarab(i) = dhab(i);
    dEc(i) = ColorModule::DeltaEc(T.astar, T.bstar, R.astar, R.bstar);
    dustar(i) = T.ustar - R.ustar;
    dvstar(i) = T.vstar - R.vstar;
    dCstaruv(i) = T.Cstaruv - R.Cstaruv;
    // Hue angles are taken the short way round: 350° and 10° are 20° apart.
    dhuv(i) = ColorModule::DeltaHueAngle(T.huv, R.huv);
    dsuv(i) = T.suv - R.suv;
    dJCIE(i) = T.JCAM02 - R.JCAM02;
    dCCIE(i) = T.CCAM02 - R.CCAM02;
    dhCIE(i) = ColorModule::DeltaHueAngle(T.HCAM02, R.HCAM02);
    dacCIE(i) = T.aCAM02 - R.aCAM02;
    dbcCIE(i) = T.bCAM02 - R.bCAM02;
    dPhoto(i) = T.Photometric - R.Photometric;
    dCCT(i) = T.CCT - R.CCT;
    dVdens(i) = T.Vdens - R.Vdens;
    dISO1(i) = T.ISO1dens - R.ISO1dens;
    dISO2(i) = T.ISO2dens - R.ISO2dens;
    dAdensR(i) = T.AdensR - R.AdensR;
    dAdensG(i) = T.AdensG - R.AdensG;
    dAdensB(i) = T.AdensB - R.AdensB;
    dEdensR(i) = T.EdensR - R.EdensR;
    dEdensG(i) = T.EdensG - R.EdensG;
    dEdensB(i) = T.EdensB - R.EdensB;
    dIdensR(i) = T.IdensR - R.IdensR;
    dIdensG(i) = T.IdensG - R.IdensG;
    dIdensB(i) = T.IdensB - R.IdensB;
    dMdensR(i) = T.MdensR - R.MdensR;
    dMdensG(i) = T.MdensG - R.MdensG;
    dMdensB(i) = T.MdensB - R.MdensB;
    dTdensR(i) = T.TdensR - R.TdensR;
    dTdensG(i) = T.TdensG - R.TdensG;
    dTdensB(i) = T.TdensB - R.TdensB;
    // The test goes first: CMC takes its weights from the first colour.
    dEab(i) = ColorModule::DeltaE1976(T.Lstar, T.astar, T.bstar, R.Lstar, R.astar, R.bstar);
    dECMC(i) = ColorModule::DeltaECMC(T.Lstar, T.astar, T.bstar, T.Cstarab, T.hab, R.Lstar, R.astar, R.bstar,
                                      R.Cstarab, R.hab, CMCl, CMCc);
    dE94(i) = ColorModule::DeltaE1994(T.Lstar, T.astar, T.bstar, T.Cstarab, T.hab, R.Lstar, R.astar, R.bstar,
                                      R.Cstarab, R.hab, kL94, kC94, kH94);
    dE2000(i) = ColorModule::DeltaE2000(T.Lstar, T.astar, T.bstar, R.Lstar, R.astar, R.bstar, kL2000, kC2000,
                                        kH2000);
  }
}

namespace {
// Ties a metric's name to its difference array, its threshold and its panel row. The member
// pointers let the judging, the statistics and the panel share one path for all metrics.
struct Verdict {
  const char* name;
  DoubleArray DifferenceStore::*array;
  double DifferenceStore::*threshold;
  const char* row;  // the panel's row of the metric
  bool colourTemperature;  // a CCT difference: judged on its size, and only between colour temperatures
};
// The row name must be one that SelectTest reports through its filled lambda. A metric added here
// without that call would be judged in the list but leave the verdict on the panel empty.
constexpr Verdict kVerdicts[] = {
    {"dE(ab)", &DifferenceStore::dEab, &DifferenceStore::ThreshdEab, "LbldEab", false},
    {"dE(CMC)", &DifferenceStore::dECMC, &DifferenceStore::ThreshdECMC, "LbldECMC", false},
    {"dE94", &DifferenceStore::dE94, &DifferenceStore::ThreshdE94, "LbldE94", false},
    {"dE2000", &DifferenceStore::dE2000, &DifferenceStore::ThreshdE2000, "LbldE2000", false},
    {"dCCT", &DifferenceStore::dCCT, &DifferenceStore::ThreshdCCT, "LbldCCT", true},
};
const Verdict* FindVerdict(const std::string& name) {
  for (const Verdict& v : kVerdicts)
    if (name == v.name) return &v;
  return nullptr;
}
// A CCT difference is kept for every pair, but only a pair of colour
// temperatures is judged on it: a pass anywhere else would judge nothing.
bool Applies(const Verdict& metric, const Specimen& T, const Specimen& R) {
  return !metric.colourTemperature || BothHaveColourTemperature(T, R);
}
}  // namespace

// Reads the difference arrays, so CalculateDeltaRows must have covered the same rows with the same
// reference first. It sets the mismatch flag again from the types.
void DifferenceStore::JudgeRows(std::int64_t from, std::int64_t to, const Specimen* only) {
  const Verdict* metric = FindVerdict(PassFail);
  for (std::int64_t i = from; i < to; ++i) {
    const Specimen& T = TestOfRow(i);
    const Specimen& R = only ? *only : ReferenceOfRow(i);
    if (T.Type != R.Type) {
      Mismatch(i) = true;
      LstTest.SetCell(i, 2, "");
      continue;
    }
    Mismatch(i) = false;
    if (!metric) continue;
    if (!Applies(*metric, T, R)) {
      testpf(i) = DiffVerdict::NotJudged;
      continue;
    }
    // The limit is inclusive: a difference of 1.0 passes a threshold of 1.0. For colour
    // temperature, -120 against 150 passes, because 120 is what is compared.
    const double v = (this->*(metric->array))(i);
    // ΔE values are never negative; a CCT difference is judged on its size.
    const bool pass = (metric->colourTemperature ? std::fabs(v) : v) <= this->*(metric->threshold);
    testpf(i) = pass ? DiffVerdict::Pass : DiffVerdict::Fail;
  }
}

DifferenceStore::MetricStatistics DifferenceStore::VerdictStatistics() const {
  MetricStatistics st;
  const Verdict* metric = FindVerdict(PassFail);
  if (!metric) return st;
  st.known = true;
  const std::int64_t n = PairedRowCount();
  const DoubleArray& all = this->*(metric->array);
  // Gathers the values the metric applies to at the front, with st.count as their number. For dCCT
  // over four paired rows where row 1 lacks a colour temperature, it holds rows 0, 2 and 3 and the
  // count is 3. The minimum length of 1 avoids an empty array when nothing is paired.
  DoubleArray judged(std::max<std::int64_t>(n, 1));
  for (std::int64_t i = 0; i < n; ++i)
    if (Applies(*metric, TestOfRow(i), ReferenceOfRow(i))) judged(st.count++) = all(i);
  if (st.count > 0) SpecModule::CalculateStatistics(st.count, judged, st.mean, st.minimum, st.maximum, st.deviation);
  return st;
}

void DifferenceStore::CalculatePassFail() {
  // Judges by the differences as they stand, so CalculateDeltas has to run first whenever
  // specimens, settings or pairing have changed.
  JudgeRows(0, PairedRowCount(), nullptr);
  Labels["LblMetric"].text = PassFail;
  const MetricStatistics st = VerdictStatistics();
  // Nothing judged: no statistics rather than numbers of nothing (a metric
  // that is none of the five shows zeros while rows are paired).
  if (st.known ? st.count == 0 : PairedRowCount() == 0) {
    Labels["LblMean"].text.clear();
    Labels["LblStdDev"].text.clear();
    Labels["LblMaximum"].text.clear();
  } else {
    Labels["LblMean"].text = Fmt(st.mean, "#0.00");
    Labels["LblStdDev"].text = Fmt(st.deviation, "#0.00");
    Labels["LblMaximum"].text = Fmt(st.maximum, "#0.00");
  }
  PanelChanged();
}

void DifferenceStore::RecalcColorimetry() {
  // Updates the colour values of the stored specimens and nothing else. The difference arrays,
  // verdicts and labels still describe the old colours until CalculateDeltas, CalculatePassFail
  // and SelectTest are run.
  for (std::int64_t row = 0; row < LstReference.RowCount(); ++row)
    if (const auto& p = ref(LstReference.StoreIndex(row))) ComputeColour(*p, matXYZtoRGB, minvgamma, compand);
  for (std::int64_t row = 0; row < LstTest.RowCount(); ++row)
    if (const auto& p = test(LstTest.StoreIndex(row))) ComputeColour(*p, matXYZtoRGB, minvgamma, compand);
}

std::string DifferenceStore::PassFailCell(std::int64_t row) const {
  // Only a row judged against a reference of its own type has a verdict; the
  // entries of other rows are left over from earlier calculations.
  if (row < 0 || LstTest.RowCount() == 0 || LstReference.RowCount() == 0 || row >= PairedRowCount()) return {};
  if (row > Mismatch.LastIndex() || row > testpf.LastIndex() || Mismatch(row)) return {};
  switch (testpf(row)) {
    case DiffVerdict::Pass: return "Pass";
    case DiffVerdict::Fail: return "Fail";
    case DiffVerdict::NotJudged: break;
  }
  // Reached for NotJudged. The marker tells a paired row that the metric does not apply to from an
  // unpaired or mismatched one, whose cell is empty.
  return kNotJudgedCell;
}

// ---- Display -------------------------------------------------------------------------------

void DifferenceStore::ClearDifferences() {
  // Clears the texts only; a label keeps its colour until it is set again. Whoever still needs the
  // statistics has to call CalculatePassFail afterwards.
  for (const std::string& n : ClearedLabels()) Labels[n].text.clear();
  PanelChanged();
}

void DifferenceStore::UpdateObsIllum() {
  Labels["TxtObsIllum"].text = ObsIllumCaption(observer, IlluminantIndex, RelCalculate);
  PanelChanged();
}

void DifferenceStore::SetValueLabel(const std::string& name, double v, double threshold, const char* mask,
                                    const char* suffix) {
  // The colour is decided on the full value, not on the rounded text: 0.52 against a threshold of
  // 0.5 is red even where the text reads like the threshold.
  DiffLabel& l = Labels[name];
  // A value without a threshold of its own is shown, not judged.
  l.colour = !HasThreshold(threshold)          ? DiffColours::kBlack
             : WithinThreshold(v, threshold) ? DiffColours::kGreen
                                             : DiffColours::kRed;
  l.text = Fmt(v, mask) + suffix;
}

void DifferenceStore::SelectTest(std::int64_t row) {
  // With no row or no possible pair the panel stays as it is; clearing it is up to the caller.
  if (row < 0 || LstTest.RowCount() == 0 || LstReference.RowCount() == 0) return;
  const std::int64_t r = LstReference.RowCount();
  const std::int64_t n = std::min(r, LstTest.RowCount());
  // With three references and five tests, n is 3, so row 2 is paired and row 3 is not. With one
  // reference, n is 1 and every row is paired; the min below then keeps the highlight on reference
  // 0.
  const bool paired = n <= 1 || row < n;
  // The reference list highlights the row's own pair, and no other: a row
  // beyond the last reference has none, and leaves no earlier pair lit.
  {
    std::vector<bool> sel(static_cast<std::size_t>(r), false);
    if (paired) sel[static_cast<std::size_t>(std::min(r - 1, row))] = true;
    LstReference.SetSelection(sel);
  }
  // An unpaired row's entries are those it had beside its last reference.
  const bool mismatched = paired && Mismatch(row);
  if (mismatched || !paired) {
    PatchVisible = false;
    // Comes before the verdict is written, because LblPassFail is among the labels it clears.
    ClearDifferences();
    DiffLabel& v = Labels["LblPassFail"];
    if (mismatched)
      v = {"Mismatched types", DiffColours::kYellow};
    else
      v = {"", DiffColours::kBlack};
    PanelChanged();
    // Nothing of this row can be drawn; the curve of the pair shown before
    // would read as this row's.
    ClearGraph();
    return;
  }
  PatchVisible = true;
  // These rows show the stored differences and calculate nothing, so CalculateDeltas must have run
  // for the current pairing.
  SetValueLabel("LbldXt", dXt(row), ThreshdXt, "-#0.0");
  SetValueLabel("LbldYt", dYt(row), ThreshdYt, "-#0.0");
  SetValueLabel("LbldZt", dZt(row), ThreshdZt, "-#0.0");
  SetValueLabel("Lbldxc", dxc(row), Threshdxc, "-#0.0000");
  SetValueLabel("Lbldyc", dyc(row), Threshdyc, "-#0.0000");
  SetValueLabel("LbldSum", dSum(row), ThreshdSum, "-#0.0");
  SetValueLabel("LbldLstar", dLstar(row), ThreshdLstar, "-#0.0");
  SetValueLabel("Lbldastar", dastar(row), Threshdastar, "-#0.0");
  SetValueLabel("Lbldbstar", dbstar(row), Threshdbstar, "-#0.0");
  SetValueLabel("LbldCstarab", dCstarab(row), ThreshdCstarab, "-#0.0");
  SetValueLabel("Lbldhab", dhab(row), Threshdhab, "-#0.0");
  SetValueLabel("LbldHstarab", dHstarab(row), ThreshdHstarab, "-#0.0");
  SetValueLabel("LbldEc", dEc(row), ThreshdEc, "#0.0");
  SetValueLabel("Lbldustar", dustar(row), Threshdustar, "-#0.0");
  SetValueLabel("Lbldvstar", dvstar(row), Threshdvstar, "-#0.0");
  SetValueLabel("LbldCstaruv", dCstaruv(row), ThreshdCstaruv, "-#0.0");
  SetValueLabel("Lbldhuv", dhuv(row), Threshdhuv, "-#0.0");
  SetValueLabel("Lbldsuv", dsuv(row), Threshdsuv, "-#0.0");
  SetValueLabel("LbldJCIE", dJCIE(row), ThreshdJCIE, "-#0.0");
  SetValueLabel("LbldCCIE", dCCIE(row), ThreshdCCIE, "-#0.0");
  SetValueLabel("LbldhCIE", dhCIE(row), ThreshdHCIE, "-#0.0");
  SetValueLabel("LbldacCIE", dacCIE(row), ThreshdacCIE, "-#0.0");
  SetValueLabel("LbldbcCIE", dbcCIE(row), ThreshdbcCIE, "-#0.0");

  // Light, density and metric rows, and the verdict.
  const Specimen& T = TestOfRow(row);
  const Specimen& R = ReferenceOfRow(row);
  const Verdict* metric = FindVerdict(PassFail);
  const char* verdictRow = metric ? metric->row : nullptr;
  bool verdictFilled = false;
  // Notes whether the metric's own row was written during this call. Otherwise its label could
  // still hold the colour of an earlier test: with dCCT chosen and a type 3 specimen, LbldCCT is
  // not written, and the verdict has to stay empty.
  auto filled = [&](const char* name) {
    if (verdictRow && std::string(name) == verdictRow) verdictFilled = true;
  };
  // Mismatched pairs have already returned, so the type of the test stands for both specimens. It
  // selects the page through PnlDensityValue: types 0 and 1 share page 1 and differ in threshold
  // and unit, 3 and 4 have a page each, and any other type gets 0.
  switch (T.Type) {
    case 0:
    case 1:
      PnlDensityValue = 1;
      if (T.Type == 0)
        SetValueLabel("LbldPhoto", dPhoto(row), Threshdlux, "-#0.0", " lux");
      else
        SetValueLabel("LbldPhoto", dPhoto(row), Threshdcd, "-#0.0", " cd/m^2");
      // Without two colour temperatures the stored difference is made from
      // the "not found" marker: no number to show, nothing to judge.
      if (BothHaveColourTemperature(T, R))
        SetValueLabel("LbldCCT", dCCT(row), ThreshdCCT, "-#0.0");
      else
        Labels["LbldCCT"] = {kNotJudgedCell, DiffColours::kBlack};
      filled("LbldCCT");
      break;
    case 3:
      PnlDensityValue = 2;
      SetValueLabel("LbldVdensr", dVdens(row), ThreshdVdens, "-#0.000");
      SetValueLabel("LbldISO1", dISO1(row), ThreshdISO1, "-#0.000");
      SetValueLabel("LbldISO2", dISO2(row), ThreshdISO2, "-#0.000");
      SetValueLabel("LbldAdensRr", dAdensR(row), ThreshdAdensR, "-#0.000");
      SetValueLabel("LbldAdensGr", dAdensG(row), ThreshdAdensG, "-#0.000");
      SetValueLabel("LbldAdensBr", dAdensB(row), ThreshdAdensB, "-#0.000");
      SetValueLabel("LbldEdensR", dEdensR(row), ThreshdEdensR, "-#0.000");
      SetValueLabel("LbldEdensG", dEdensG(row), ThreshdEdensG, "-#0.000");
      SetValueLabel("LbldEdensB", dEdensB(row), ThreshdEdensB, "-#0.000");
      SetValueLabel("LbldIdensR", dIdensR(row), ThreshdIdensR, "-#0.000");
      SetValueLabel("LbldIdensG", dIdensG(row), ThreshdIdensG, "-#0.000");
      SetValueLabel("LbldIdensB", dIdensB(row), ThreshdIdensB, "-#0.000");
      SetValueLabel("LbldTdensR", dTdensR(row), ThreshdTdensR, "-#0.000");
      SetValueLabel("LbldTdensG", dTdensG(row), ThreshdTdensG, "-#0.000");
      SetValueLabel("LbldTdensB", dTdensB(row), ThreshdTdensB, "-#0.000");
      break;
    case 4:
      PnlDensityValue = 3;
      // The transmissive page has a visual density row too; it shows the same
      // difference as the reflective one.
      SetValueLabel("LbldVdenst", dVdens(row), ThreshdVdens, "-#0.000");
      SetValueLabel("LbldAdensRt", dAdensR(row), ThreshdAdensR, "-#0.000");
      SetValueLabel("LbldAdensGt", dAdensG(row), ThreshdAdensG, "-#0.000");
      SetValueLabel("LbldAdensBt", dAdensB(row), ThreshdAdensB, "-#0.000");
      SetValueLabel("LbldMdensRt", dMdensR(row), ThreshdMdensR, "-#0.000");
      SetValueLabel("LbldMdensGt", dMdensG(row), ThreshdMdensG, "-#0.000");
      SetValueLabel("LbldMdensBt", dMdensB(row), ThreshdMdensB, "-#0.000");
      break;
    default:
      PnlDensityValue = 0;
      break;
  }
  SetValueLabel("LbldEab", dEab(row), ThreshdEab, "#0.0");
  filled("LbldEab");
  SetValueLabel("LbldECMC", dECMC(row), ThreshdECMC, "#0.0");
  filled("LbldECMC");
  SetValueLabel("LbldE94", dE94(row), ThreshdE94, "#0.0");
  filled("LbldE94");
  SetValueLabel("LbldE2000", dE2000(row), ThreshdE2000, "#0.0");
  filled("LbldE2000");
  DiffLabel& verdict = Labels["LblPassFail"];
  // verdictFilled can be true only if a metric was found, so metric is not null when it is
  // dereferenced here.
  if (verdictFilled && Applies(*metric, T, R)) {
    // The verdict is read back from the colour just given to the metric's row, so the two agree on
    // the panel.
    const bool pass = Labels[verdictRow].colour == DiffColours::kGreen;
    verdict = {pass ? "Pass" : "Fail", pass ? DiffColours::kGreen : DiffColours::kRed};
  } else {
    // No verdict for this test (a CCT verdict where a specimen has no colour
    // temperature, or no metric): none rather than another test's.
    verdict = {"", DiffColours::kBlack};
  }

  // The spectral difference, test minus reference in percent.
  G2DGroup group;
  G2DPoint point;
  group.DeleteAllPoints();
  // Zero size and outline leave out the point markers; with Connect set on the group below, the
  // points appear as a line.
  point.Size = 0;
  point.OutlineWidth = 0;
  point.FillColor = LineColor;
  point.OutlineColor = LineColor;
  // Only where both were measured; the stored differences and every delta E
  // keep using the whole grid as they always have.
  const NmRange both = CommonMeasuredRange(T, R);
  // If first is greater than last, the loop adds no points and the group stays empty.
  for (std::int64_t nm = both.first; nm <= both.last; ++nm) {
    point.X = static_cast<double>(nm);
    // The spectrum index starts at 380 nm: a shared range of 400 to 700 nm reads indexes 20 to 320
    // and gives 301 points. Values of 0.52 and 0.50 are drawn as +2 percent.
    point.Y = (T.Data1nm(nm - 380) - R.Data1nm(nm - 380)) * 100.0;
    group.AddPoint(point);
  }
  group.LineColor = LineColor;
  group.FillColor = LineColor;
  group.OutlineColor = LineColor;
  group.PairLineColor = LineColor;
  group.LineWidth = static_cast<double>(LineWidth);
  group.Connect = true;
  group.DrawWithGroupAttributes = true;
  group.Visible = true;
  group.Size = 0;
  group.OutlineWidth = 0;
  group.OutlineOpacity = 0;
  if (DiffGraphModel) {
    // The old curve is removed first, so the graph holds just the curve of the selected pair.
    DiffGraphModel->DeleteAllGroups();
    DiffGraphModel->AddGroup(group);
    DiffGraphModel->NeedsRedrawing = true;
  }
  // Picks the reference by the same rule as ReferenceOfRow, but keeps the pointer, so the patch
  // shows the pair that the labels and the curve describe.
  PatchRefSpecimen = LstReference.RowCount() == 1 ? ref(0) : ref(LstReference.StoreIndex(row));
  PatchTestSpecimen = test(LstTest.StoreIndex(row));
  PatchNumColorsToShow = 2;
  // The repaints come last, once the labels, the curve and the patch all belong to the new row.
  RepaintPatch();
  PanelChanged();
  RepaintGraph();
}
