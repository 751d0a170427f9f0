// The chart walk without a screen: scripted routines and a recording host,
// the chart view geometry, the handlers' dispatch and the i1Pro drain.
// Expected values are worked by hand from the documented rules (the mean, the
// sample standard deviation, the scale of the drawing).
#include "measure/chart_walk.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/app.h"
#include "colour/spec_module.h"
#include "instruments/i1pro_module.h"
#include "instruments/instruments_support.h"
#include "measure/chart_file.h"
#include "measure/i1_flush.h"
#include "measure/monitor_chart.h"
#include "measure/measure_support.h"
#include "platform/clock.h"

using namespace ChartWalk;

namespace {

// Records what the walk asks of its window.
class RecordingHost : public Host {
 public:
  // The answer CanDeliver gives. A test sets it to false to act out a missing collection, and back
  // to true to let the same series finish.
  bool collection = true;
  int refused = 0;
  // One log for nearly all calls, so a test can check their order as well as their number.
  // Refusals and ChartDone are kept out of it, in counters of their own, and so leave an exact
  // comparison of the log untouched.
  std::vector<std::string> events;
  // Holds the same shared pointers the walk handed over, not copies. Comparing this list with
  // `routed` therefore tests that the very same specimens were sent, in the same order.
  std::vector<std::shared_ptr<Specimen>> delivered;
  std::vector<std::shared_ptr<Specimen>> routed;
  int done = 0;
  ReflAcquisition::RecordFields fields;
  Color colour{10, 20, 30};

  bool CanDeliver() override {
    if (!collection) ++refused;
    return collection;
  }
  void RepeatsEnabled(bool on) override { events.push_back(on ? "repeats on" : "repeats off"); }
  void ShowProgress(const std::string& caption) override { events.push_back(caption); }
  void Tone(int note) override { events.push_back("tone " + std::to_string(note)); }
  ReflAcquisition::RecordFields Fields() override { return fields; }
  void ShowAcquireDate(const std::string& date) override { events.push_back("date " + date); }
  // Takes the whole set of one patch in one call: a routine with three conditions logs "deliver 3"
  // once, not "deliver 1" three times. The colour returned is what the walk stores in prgb for
  // that patch.
  Color Deliver(const std::vector<std::shared_ptr<Specimen>>& set) override {
    for (const auto& s : set) delivered.push_back(s);
    events.push_back("deliver " + std::to_string(set.size()));
    return colour;
  }
  void PatchChanged() override { events.push_back("patch"); }
  void Route(const std::vector<std::shared_ptr<Specimen>>& set) override {
    for (const auto& s : set) routed.push_back(s);
    events.push_back("route");
  }
  void ChartDone() override { ++done; }
};

// Ids and surfaces count from 1 (P1 with S1, P2 with S2) while the walk's pindex counts from 0, so
// pindex 1 means P2. The patches all lie on the same square, since the walk tests never look at
// positions.
Chart Patches(int n) {
  Chart c;
  c.xmax = 10;
  c.ymax = 10;
  for (int i = 0; i < n; ++i) c.patches.push_back({"P" + std::to_string(i + 1), "S" + std::to_string(i + 1), 0, 0, 1, 1});
  return c;
}

// A routine of one band.
Routine OneBand(Routine r = Routine{}) {
  // With a single band a reading can be passed as the address of one double. Only the count
  // changes: start and end keep the routine's values, which is why a specimen below has one value
  // and still ends at 730.
  r.bands = 1;
  return r;
}

// The seconds are not zero, so that a date string which dropped them would fail the comparison.
QDateTime Noon() { return QDateTime(QDate(2024, 3, 4), QTime(12, 0, 5)); }

}  // namespace

// ---- The chart view ---------------------------------------------------------------------

TEST(ChartView, ScaleBorderAndPatchesOnTheCanvas) {
  Chart c;
  // The patch is x 2, y 3, width 4, height 2.5 in chart units. At scale 23.95 these become 47.9,
  // 71.85, 95.8 and 59.875, rounded to 48, 72, 96 and 60.
  c.patches.push_back({"A1", "", 2, 3, 4, 2.5});
  struct Case {
    // The scale is the smaller of (w - 1) / xmax and (h - 1) / ymax, so the border's last pixel
    // still falls on the canvas: 479 / 20 = 23.95 for 480 pixels. A size of 10 then gives 239.5,
    // which rounds up to 240.
    double xmax, ymax;
    int w, h;
    bool scaled;
    double scale;
    Rect border, patch;
  } cases[] = {
      // The worked example: sx 23.95, sy 29.9375; s = sx.
      {20, 16, 480, 480, true, 23.95, {0, 0, 479, 383}, {48, 72, 96, 60}},
      // Taller than wide: the height sets the scale.
      {10, 20, 480, 480, true, 479.0 / 20, {0, 0, 240, 479}, {48, 72, 96, 60}},
      // One size missing: the other direction's scale.
      {0, 16, 480, 480, true, 479.0 / 16, {0, 0, 0, 479}, {60, 90, 120, 75}},
      {20, 0, 480, 480, true, 23.95, {0, 0, 479, 0}, {48, 72, 96, 60}},
      // No size at all (a new window): only the cleared canvas.
      {0, 0, 480, 480, false, 0, {}, {}},
      {-5, -5, 480, 480, false, 0, {}, {}},
  };
  for (const Case& k : cases) {
    c.xmax = k.xmax;
    c.ymax = k.ymax;
    const ChartView v = Layout(c, k.w, k.h);
    SCOPED_TRACE(std::to_string(k.xmax) + " x " + std::to_string(k.ymax));
    EXPECT_EQ(v.scaled, k.scaled);
    // Without a scale there is no drawing to compare, so the table's zeros for scale, border and
    // patch are only fillers in those rows.
    if (!k.scaled) {
      EXPECT_TRUE(v.patches.empty());
      continue;
    }
    EXPECT_NEAR(v.scale, k.scale, 1e-12);
    EXPECT_EQ(v.border, k.border);
    ASSERT_EQ(v.patches.size(), 1u);
    EXPECT_EQ(v.patches[0], k.patch);
  }
}

TEST(ChartView, HugeNumbersFromAFileStayDefined) {
  Chart c;
  // The scale becomes 479 / 1e-300 = 4.79e302, and multiplying it by 1e300 overflows to infinity.
  // Converting such a value to int is undefined in C++, so Layout has to bound it first. Where the
  // patch ends up is left open; only its presence is checked.
  c.xmax = 1e-300;
  c.ymax = 1e-300;
  c.patches.push_back({"A", "", 1e300, -1e300, 1e308, 1});
  const ChartView v = Layout(c, 480, 480);
  ASSERT_EQ(v.patches.size(), 1u);  // drawn off the canvas, never undefined
}

// ---- The member table ----------------------------------------------------------------------

TEST(ChartRoutines, MemberTable) {
  struct Case {
    const char* name;
    Routine r;
    // The four numbers must agree: bands = (end - start) / inc + 1. For the i1Pro that is 350 / 10
    // + 1 = 36, for the PR at 2 nm 400 / 2 + 1 = 201. A changed range needs a changed count.
    std::int64_t bands, start, end, inc;
    std::size_t conditions;
    bool serial;
    bool route;  // the routing boxes apply; the shared cycle of the other four delivers to the collection only
  } cases[] = {
      {"i1Pro", I1(), 36, 380, 730, 10, 1, true, true},
      {"i1Pro M0+M1+M2", I1Combined(), 36, 380, 730, 10, 3, true, true},
      {"eXact", EXact(), 31, 400, 700, 10, 1, true, true},
      {"eXact M0+M2+M3", EXactCombined(), 31, 400, 700, 10, 3, true, true},
      {"PR 2 nm", PR(2, 201), 201, 380, 780, 2, 1, false, false},
      {"PR 4 nm", PR(4, 101), 101, 380, 780, 4, 1, false, false},
      {"XTH", XTH(), 38, 380, 750, 10, 1, false, false},
      {"Spectrolino", Spectrolino(), 36, 380, 730, 10, 1, false, false},
      {"FD-7", FD7(), 36, 380, 730, 10, 1, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(k.r.bands, k.bands);
    EXPECT_EQ(k.r.start, k.start);
    EXPECT_EQ(k.r.end, k.end);
    EXPECT_EQ(k.r.inc, k.inc);
    EXPECT_EQ(k.r.conditions.size(), k.conditions);
    EXPECT_EQ(k.r.serialNumber, k.serial);
    EXPECT_EQ(k.r.route, k.route);
  }
  // A slot is not the position in the list of conditions. The eXact's combined routine skips slot
  // 1, so its third condition, at index 2, has slot 3.
  const std::vector<int> i1Slots{0, 1, 2}, eXactSlots{0, 2, 3};
  for (std::size_t c = 0; c < 3; ++c) {
    EXPECT_EQ(I1Combined().conditions[c].slot, i1Slots[c]);
    EXPECT_EQ(EXactCombined().conditions[c].slot, eXactSlots[c]);
  }
  // The suffix brings its own leading space because it is appended directly to the patch's id:
  // "P1" becomes "P1 M1".
  EXPECT_EQ(I1Combined().conditions[1].suffix, " M1");
  EXPECT_EQ(*I1Combined().conditions[1].illuminant, "M1 (D50)");
  EXPECT_EQ(*EXactCombined().conditions[2].illuminant, "M3 (A)");
}

// ---- One patch's series ----------------------------------------------------------------------

TEST(ChartWalk, ThreeReadingsMakeOneSpecimenAndTheWalkMovesOn) {
  Platform::ScopedClock clock(&Noon);
  Walk w;
  w.Open(Patches(2));
  w.nsamples = 3;
  RecordingHost h;
  h.fields.Material = "card";
  // The hint text stands for a field nobody filled in. It must not reach the record, so the
  // specimen's production date is expected to be empty.
  h.fields.ProdDate = ReflAcquisition::kProdDateHint;
  h.fields.Identifier1 = "typed";  // the patch names the specimen, not a field
  h.fields.Model = "M";
  h.fields.Instrument = "FD-7";
  h.fields.InstrumentSerialNumber = "SN-1";
  h.fields.NMeasure = "3";
  const double r[] = {0.2, 0.4, 0.6};
  const Routine fd7 = OneBand(FD7());
  EXPECT_EQ(w.Take(fd7, {&r[0]}, h), Outcome::Counted);
  EXPECT_EQ(w.Take(fd7, {&r[1]}, h), Outcome::Counted);
  // Two of three readings leave the walk on its patch; only the reading that completes the series
  // moves pindex.
  EXPECT_EQ(w.pindex, 0);
  EXPECT_EQ(w.Take(fd7, {&r[2]}, h), Outcome::Completed);
  // The order matters. Repeats are locked once, at the first reading, and each caption names the
  // reading to come. The date is shown before the hand-over. The caption returns to 1 of 3 and the
  // repeats are unlocked before the closing tone, and the host hears of the new patch last, when
  // the walk already stands on it.
  const std::vector<std::string> expected{"repeats off", "tone 90",   "Measure 2 of 3", "tone 90",
                                          "Measure 3 of 3", "date 2024-03-04 12:00:05", "deliver 1",
                                          "Measure 1 of 3", "repeats on", "tone 72", "patch"};  // not routed
  EXPECT_EQ(h.events, expected);
  ASSERT_EQ(h.delivered.size(), 1u);
  const Specimen& s = *h.delivered[0];
  EXPECT_NEAR(s.DataOriginal(0), 0.4, 1e-12);
  EXPECT_NEAR(s.DataStdDev(0), 0.2, 1e-12);  // (0.56 − 1.44/3)/2 = 0.04
  // Minimum and maximum are readings taken over unchanged, so they compare exactly; the mean and
  // the deviation are computed and need a tolerance.
  EXPECT_EQ(s.DataMin(0), 0.2);
  EXPECT_EQ(s.DataMax(0), 0.6);
  EXPECT_EQ(s.Id1, "P1");
  EXPECT_EQ(s.Surface, "S1");
  // "M" was typed into the field, but a reflective chart's specimen carries no model. The display
  // chart's routine, tested at the end, does keep it.
  EXPECT_EQ(s.Model, "");
  EXPECT_EQ(s.Material, "card");
  EXPECT_EQ(s.ProductionDate, "");
  EXPECT_EQ(s.InstrSerNum, "");  // the FD-7 record carries no serial number
  EXPECT_EQ(s.NMeasurements, 3);
  EXPECT_EQ(s.DataStart, 380);
  EXPECT_EQ(s.DataEnd, 730);
  EXPECT_EQ(s.NumData, 1);
  EXPECT_EQ(s.AcquireDate, "2024-03-04 12:00:05");
  EXPECT_EQ(w.pindex, 1);
  // cursample is the number of the reading to take next, counted from 1, so 1 means that no
  // reading of the new patch is held.
  EXPECT_EQ(w.cursample, 1);
  EXPECT_EQ(w.prgb[0], h.colour);
  EXPECT_EQ(w.prgb[1], (Color{255, 255, 255}));
  EXPECT_EQ(w.Instructions(), "Measure patch: P2");
  // The sum has to be back at zero here, or the first patch's readings would be added to the
  // second's mean.
  EXPECT_EQ(w.avgdata(0), 0.0);
}

TEST(ChartWalk, OneReadingPerPatchHasNoDeviationAndTheSerialNumberFollowsTheInstrument) {
  Walk w;
  w.Open(Patches(1));
  RecordingHost h;
  h.fields.InstrumentSerialNumber = "SN-7";
  const double r = 0.37;
  EXPECT_EQ(w.Take(OneBand(I1()), {&r}, h), Outcome::Completed);
  const Specimen& s = *h.delivered[0];
  EXPECT_EQ(s.DataOriginal(0), 0.37);
  // The sample deviation divides by n - 1, which is zero for a single reading. The walk has to
  // treat that case apart and store 0.
  EXPECT_EQ(s.DataStdDev(0), 0.0);  // not 0/0
  EXPECT_EQ(s.InstrSerNum, "SN-7");
  // Tone 90 asks for a further reading of the same patch. With one reading per patch there is none
  // to ask for.
  EXPECT_EQ(std::count(h.events.begin(), h.events.end(), "tone 90"), 0);
}

TEST(ChartWalk, ThreeConditionsShareOnePatchAndOneTime) {
  Platform::ScopedClock clock(&Noon);
  Walk w;
  w.Open(Patches(2));
  w.nsamples = 3;
  RecordingHost h;
  const Routine r = OneBand(I1Combined());
  // M0 reads 0.2, 0.4, 0.3; M1 and M2 constant.
  const double m0[] = {0.2, 0.4, 0.3}, m1 = 0.5, m2 = 0.6;
  // Each call passes one pointer per condition, in the order of the routine's conditions. The
  // three spectra together count as one reading, so cursample rises by one, not by three.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(w.Take(r, {&m0[i], &m1, &m2}, h), Outcome::Counted);
  EXPECT_EQ(w.Take(r, {&m0[2], &m1, &m2}, h), Outcome::Completed);
  // Σx and Σx² of M0 cover the three readings; the running mean sum is cleared.
  EXPECT_NEAR(w.condSum[0](0), 0.9, 1e-12);
  // 0.04 + 0.16 + 0.09 = 0.29. The deviation follows as the root of (0.29 - 0.81 / 3) / 2 = 0.01,
  // the 0.1 expected of the first specimen below.
  EXPECT_NEAR(w.condSq[0](0), 0.29, 1e-12);
  EXPECT_EQ(w.condMin[0](0), 0.2);
  EXPECT_EQ(w.condMax[0](0), 0.4);
  EXPECT_EQ(w.avgdataM[0](0), 0.0);
  ASSERT_EQ(h.delivered.size(), 3u);
  const char* ids[] = {"P1 M0", "P1 M1", "P1 M2"};
  const char* conditions[] = {"M0 (Illum. A)", "M1 (D50)", "M2 (UV Cut)"};
  for (std::size_t c = 0; c < 3; ++c) {
    EXPECT_EQ(h.delivered[c]->Id1, ids[c]);
    EXPECT_EQ(h.delivered[c]->InstrIlluminant, conditions[c]);
    EXPECT_EQ(h.delivered[c]->AcquireDate, "2024-03-04 12:00:05");
  }
  EXPECT_NEAR(h.delivered[0]->DataOriginal(0), 0.3, 1e-12);
  EXPECT_NEAR(h.delivered[0]->DataStdDev(0), 0.1, 1e-12);
  EXPECT_EQ(h.delivered[1]->DataOriginal(0), 0.5);
  // One hand-over of the three (the patch takes the colour of the last row
  // the host selected), one advance, the three routed in order.
  EXPECT_EQ(std::count(h.events.begin(), h.events.end(), "deliver 3"), 1);
  // The patch index moves once for the set. An advance per condition would have run past the
  // second patch.
  EXPECT_EQ(w.pindex, 1);
  EXPECT_EQ(h.routed, h.delivered);
}

TEST(ChartWalk, ClearDiscardsThePartialSeries) {
  Walk w;
  w.Open(Patches(1));
  w.nsamples = 2;
  RecordingHost h;
  const double a = 0.9, b = 0.1, c = 0.3;
  w.Take(OneBand(), {&a}, h);
  EXPECT_EQ(w.cursample, 2);
  w.Clear();
  EXPECT_EQ(w.cursample, 1);
  // This sum is read from SpecModule, not from the walk: the running sums live outside the Walk
  // object. Clear must therefore reset them as well as cursample, or the dropped reading would
  // still count in the next mean.
  EXPECT_EQ(SpecModule::sumx(0), 0.0);
  w.Take(OneBand(), {&b}, h);
  w.Take(OneBand(), {&c}, h);
  ASSERT_EQ(h.delivered.size(), 1u);
  EXPECT_NEAR(h.delivered[0]->DataOriginal(0), 0.2, 1e-12);  // 0.9 is gone
  // The maximum shows that Clear resets the extremes too; a leftover 0.9 would win over 0.3.
  EXPECT_EQ(h.delivered[0]->DataMax(0), 0.3);
}

TEST(ChartWalk, NoCollectionCountsNothing) {
  Walk w;
  w.Open(Patches(1));
  w.nsamples = 2;
  RecordingHost h;
  h.collection = false;
  const double a = 0.5;
  EXPECT_EQ(w.Take(OneBand(), {&a}, h), Outcome::Counted);  // the first of two needs no collection yet
  // This reading would complete the series, so only now is the host asked whether it can deliver.
  // The question comes before the reading is counted, which is why cursample stays at 2 and the
  // same reading can be taken again once there is a collection.
  EXPECT_EQ(w.Take(OneBand(), {&a}, h), Outcome::NoCollection);
  EXPECT_EQ(h.refused, 1);
  EXPECT_EQ(w.cursample, 2);
  h.collection = true;
  EXPECT_EQ(w.Take(OneBand(), {&a}, h), Outcome::Completed);
}

TEST(ChartWalk, AfterTheLastPatchNothingIsReadOrWritten) {
  Walk w;
  w.Open(Patches(2));
  RecordingHost h;
  const double a = 0.5;
  w.Take(OneBand(), {&a}, h);
  EXPECT_EQ(h.done, 0);
  w.Take(OneBand(), {&a}, h);
  // ChartDone comes with the last patch's completion, not with the next attempt to read; the
  // refused Take below does not have to announce it.
  EXPECT_EQ(h.done, 1);
  EXPECT_TRUE(w.Done());
  EXPECT_EQ(w.Instructions(), "Measure patch: ");
  EXPECT_EQ(w.CurrentSurface(), "");
  // pindex is now past the last patch. Take has to return before it touches the patch list or
  // prgb, which the unchanged counts below confirm.
  EXPECT_EQ(w.Take(OneBand(), {&a}, h), Outcome::NoPatch);
  EXPECT_EQ(h.delivered.size(), 2u);
  EXPECT_EQ(w.prgb.size(), 2u);

  // A second, smaller chart: exactly its rows, walked from its first patch.
  w.Open(Patches(1));
  EXPECT_EQ(w.npatches(), 1);
  EXPECT_EQ(w.pindex, 0);
  // Opening a chart replaces the colours, all white again, rather than adding to them. The list
  // always has to be as long as the new chart.
  EXPECT_EQ(w.prgb, (std::vector<Color>{{255, 255, 255}}));
  EXPECT_EQ(w.Instructions(), "Measure patch: P1");

  // A chart without patches is done from the start.
  w.Open(Chart{});
  EXPECT_TRUE(w.Done());
  EXPECT_EQ(w.Take(OneBand(), {&a}, h), Outcome::NoPatch);
}

// The reason a walk stopped reads on after the patch: a message's sentence
// becomes a clause, a name keeps its letters.
TEST(ChartWalk, StoppedCaptionNamesThePatchAndWhy) {
  Walk w;
  w.Open(Patches(3));
  w.pindex = 1;
  const struct {
    const char* why;
    const char* caption;
  } rows[] = {
      {"the instrument was lost", "Stopped at P2: the instrument was lost"},
      {"The PR-670 did not send its reply within 60 s.", "Stopped at P2: the PR-670 did not send its reply within 60 s"},
      {"No PR-655 or PR-670 is connected.", "Stopped at P2: no PR-655 or PR-670 is connected"},
      {"PR-670 reply cut short.", "Stopped at P2: PR-670 reply cut short"},
      {"FD-7 error", "Stopped at P2: FD-7 error"},
      {"i1Pro refused", "Stopped at P2: i1Pro refused"},
      {"X", "Stopped at P2: X"},
      {".", "Stopped at P2: "},
  };
  // The rows separate three rules. A closing full stop is dropped. An ordinary capitalised word is
  // lowered ("The", "No"). A name whose first letter is followed by another capital, or a lone
  // capital, stays: "PR-670", "FD-7", "X".
  for (const auto& r : rows) EXPECT_EQ(w.StoppedCaption(r.why).Text(), r.caption) << r.why;
  // The name is the part a narrow label may shorten.
  EXPECT_EQ(w.StoppedCaption("the instrument was lost").name, "P2");
  EXPECT_EQ(w.NotKeptCaption().Text(), "Patch P2 not kept");
  EXPECT_EQ(w.NotKeptCaption().name, "P2");
}

TEST(ChartWalk, ARoutineMayTakeItsOwnMean) {
  Walk w;
  w.Open(Patches(1));
  w.nsamples = 2;
  RecordingHost h;
  Routine r = OneBand();
  // The function receives the band, the sum of the readings and their number, not a finished mean.
  // Here (0.4 + 0.8) / (2 × 2) = 0.3, where the plain mean would be 0.6, so the result proves that
  // the routine's own function was used.
  r.mean = [](std::int64_t, double sum, std::int64_t n) { return sum / (2.0 * static_cast<double>(n)); };
  const double a = 0.4, b = 0.8;
  w.Take(r, {&a}, h);
  w.Take(r, {&b}, h);
  EXPECT_NEAR(h.delivered[0]->DataOriginal(0), 0.3, 1e-12);
  EXPECT_EQ(h.delivered[0]->DataMin(0), 0.4);  // the extremes stay the readings
}

// ---- Which routine the handlers run --------------------------------------------------------------

TEST(ChartDispatch, StartStopMeasureAndTick) {
  struct Case {
    // In order: instrument, illuminant, filter, geometry, aperture. An empty action means that the
    // handler does nothing for these settings. Near misses are listed on purpose, such as the
    // eXact with filter "D65" or the XTH with an aperture of 4 mm.
    Settings s;
    Action start, stop, measure, tick;
  } cases[] = {
      {{"i1Pro", "A", "None", "", ""}, {Call::Flush}, {}, {Call::I1}, {Call::I1}},
      {{"i1Pro", "M2", "None", "", ""}, {Call::Flush}, {}, {Call::I1}, {Call::I1}},
      {{"i1Pro", "M0+M1+M2", "None", "", ""}, {Call::Flush}, {}, {Call::I1Combined}, {Call::I1Combined}},
      {{"eXact", "A", "None", "", ""}, {}, {}, {}, {Call::EXact, 0}},
      {{"eXact", "A", "UV-Cut", "", ""}, {}, {}, {}, {Call::EXact, 1}},
      {{"eXact", "A", "Polarizer", "", ""}, {}, {}, {}, {Call::EXact, 2}},
      {{"eXact", "A", "D65", "", ""}, {}, {}, {}, {}},
      {{"eXact", "D50", "Polarizer", "", ""}, {}, {}, {}, {Call::EXact, 0}},
      {{"eXact", "M0+M2+M3", "None", "", ""}, {}, {}, {}, {Call::EXactCombined}},
      {{"eXact", "F2", "None", "", ""}, {}, {}, {}, {}},
      {{"PR-655", "", "", "", ""}, {}, {}, {Call::PR}, {}},
      {{"PR-670", "", "", "", ""}, {}, {}, {Call::PR}, {}},
      {{"ColorEye XTH", "", "", "Sphere-SCI", "5 mm"}, {Call::XTH, 2, 0}, {Call::Reset}, {Call::XTH, 2, 0}, {Call::XTH, 2, 0}},
      {{"ColorEye XTH", "", "", "Sphere-SCI", "10 mm"}, {Call::XTH, 4, 0}, {Call::Reset}, {Call::XTH, 4, 0}, {Call::XTH, 4, 0}},
      {{"ColorEye XTH", "", "", "Sphere-SCE", "5 mm"}, {Call::XTH, 1, 1}, {Call::Reset}, {Call::XTH, 1, 1}, {Call::XTH, 1, 1}},
      {{"ColorEye XTH", "", "", "Sphere-SCE", "10 mm"}, {Call::XTH, 8, 1}, {Call::Reset}, {Call::XTH, 8, 1}, {Call::XTH, 8, 1}},
      {{"ColorEye XTH", "", "", "Sphere-SCI+SCE", "10 mm"}, {Call::ChooseGeometry}, {Call::Reset}, {Call::ChooseGeometry}, {}},
      {{"ColorEye XTH", "", "", "Sphere-SCE", "4 mm"}, {Call::ChooseGeometry}, {Call::Reset}, {Call::ChooseGeometry}, {}},
      {{"Spectrolino", "", "UV-Cut", "", ""}, {}, {}, {Call::Spectrolino}, {Call::Spectrolino}},
      {{"SpectroScan", "", "", "", ""}, {}, {}, {}, {}},
      {{"SpectroScan T", "", "", "", ""}, {}, {}, {}, {}},
      {{"FD-7", "A", "None", "", ""}, {}, {}, {}, {Call::FD7}},
      {{"", "", "", "", ""}, {}, {}, {}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.s.instrument + " " + k.s.illuminant + " " + k.s.filter + " " + k.s.geometry + " " + k.s.aperture);
    EXPECT_EQ(OnStart(k.s), k.start);
    EXPECT_EQ(OnStop(k.s), k.stop);
    EXPECT_EQ(OnMeasure(k.s), k.measure);
    EXPECT_EQ(OnTick(k.s), k.tick);
  }
}

// ---- The i1Pro drain ----------------------------------------------------------------------------

class Flush : public ::testing::Test {
 protected:
  void SetUp() override {
    InstrumentTest::ResetStandins();
    ASSERT_TRUE(MeasureTest::OpenSimulatedI1());
    I1ProModule::I1SetOption(App::i1Device, "MeasurementMode", "ReflectanceSpot");
    ASSERT_EQ(I1ProModule::I1Calibrate(App::i1Device), 0);
  }
  // The fetch that fails after `made` fetches tells how many Flushi1 made:
  // the stand-in fails only the n-th call from the moment the fault is set.
  static void FailFetchNumber(int n) {
    // For n = 5 the option reads "I1_GetSpectrum=14@5": the fifth fetch from now returns 14. It
    // has to be set right before Flushi1, or fetches made earlier would shift the count.
    I1ProModule::I1SetGlobalOption("SimFault", ("I1_GetSpectrum=14@" + std::to_string(n)).c_str());
  }
  // Returns the status of one fetch, which is all these tests need. A 14 means that this call was
  // the n-th, so the drain made exactly n - 1. The buffer holds the 36 bands of one spectrum.
  static std::int64_t Fetch() {
    double s[36];
    return I1ProModule::I1GetSpectrum(App::i1Device, s, 0);
  }
};

TEST_F(Flush, NothingHeldFetchesNothing) {
  FailFetchNumber(1);
  Flushi1();
  EXPECT_EQ(Fetch(), 14);  // the first fetch after the drain is the first at all
}

TEST_F(Flush, ThreeHeldAndThePressFetchFour) {
  for (int i = 0; i < 3; ++i) ASSERT_EQ(I1ProModule::I1TriggerMeasurement(App::i1Device), 0);
  I1ProModule::I1SetGlobalOption("SimPressButton", "1");
  // The press is not among the samples held: the count is 3 although four fetches are due.
  ASSERT_EQ(I1ProModule::I1GetNumberOfAvailableSamples(App::i1Device), 3);
  FailFetchNumber(5);
  Flushi1();
  EXPECT_EQ(I1ProModule::I1GetNumberOfAvailableSamples(App::i1Device), 0);
  // The fourth fetch uses up the press. If it stayed pending, the first poll after the drain would
  // take it for a new measurement.
  EXPECT_FALSE(I1ProModule::I1ButtonPressed(App::i1Device));
  EXPECT_EQ(Fetch(), 14);  // three held, one for the press
}

TEST_F(Flush, ThreeHeldWithoutAPressFetchThree) {
  for (int i = 0; i < 3; ++i) ASSERT_EQ(I1ProModule::I1TriggerMeasurement(App::i1Device), 0);
  FailFetchNumber(4);
  Flushi1();
  EXPECT_EQ(Fetch(), 14);
}

TEST_F(Flush, ANegativeCountFetchesOnlyForThePress) {
  I1ProModule::I1SetGlobalOption("SimPressButton", "1");
  I1ProModule::I1SetGlobalOption("SimFault", "I1_GetNumberOfAvailableSamples=-3");
  // A negative count has to act as nothing held. Read as an unsigned number it would turn into a
  // huge count of fetches. One fetch for the press remains, so the test's own is the second.
  ASSERT_EQ(I1ProModule::I1GetNumberOfAvailableSamples(App::i1Device), -3);
  FailFetchNumber(2);
  Flushi1();
  EXPECT_EQ(Fetch(), 14);
}

// ---- The transmissive chart window ------------------------------------------------------------

TEST(ChartDispatch, TransmissiveStartMeasureAndTick) {
  struct Case {
    Settings s;
    // The XTH's numbers add up: 4 and 8 are the 10 mm values of SCI and SCE in the reflective
    // table, and both together give 12. The SpectroScans run the Spectrolino routine here, whereas
    // the reflective chart does nothing for them.
    Action start, measure, tick;
  } cases[] = {
      {{"i1Pro", "", "", "", ""}, {Call::Flush}, {Call::I1}, {Call::I1}},
      {{"PR-655", "", "", "", ""}, {}, {Call::PR}, {}},
      {{"PR-670", "", "", "", ""}, {}, {Call::PR}, {}},
      {{"Spectrolino", "", "", "", ""}, {}, {Call::Spectrolino}, {Call::Spectrolino}},
      {{"SpectroScan", "", "", "", ""}, {}, {Call::Spectrolino}, {Call::Spectrolino}},
      {{"SpectroScan T", "", "", "", ""}, {}, {Call::Spectrolino}, {Call::Spectrolino}},
      // The XTH's button is armed as the instrument window set it up; nothing reads it here.
      {{"ColorEye XTH", "", "", "Sphere-SCI+SCE", "10 mm"}, {Call::XTH, 12}, {}, {}},
      {{"ColorEye XTH", "", "", "Sphere-SCE", "5 mm"}, {Call::XTH, 1}, {}, {}},
      {{"ColorEye XTH", "", "", "Sphere-SCE", "4 mm"}, {}, {}, {}},
      {{"eXact", "A", "None", "", ""}, {}, {}, {}},
      {{"FD-7", "A", "None", "", ""}, {}, {}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.s.instrument + " " + k.s.geometry + " " + k.s.aperture);
    EXPECT_EQ(OnStartTrans(k.s), k.start);
    EXPECT_EQ(OnMeasureTrans(k.s), k.measure);
    EXPECT_EQ(OnTickTrans(k.s), k.tick);
  }
}

TEST(ChartWalk, TransmissiveRoutinesTakeTheMeanAgainstTheLightBox) {
  // Band 0: reference 0.5 ± 0.05 (ratio 10); band 1: exactly five deviations
  // (reliable); band 2: 4.99 deviations (dark); band 3 below the threshold.
  Specimen ref;
  ref.Type = 4;
  // The 0.02 passed to the routine is the threshold. Band 3 has a deviation of zero, so the test
  // against five deviations could not reject it; only the threshold does, since 0.01 lies below
  // it.
  const double r[] = {0.5, 0.5, 0.499, 0.01}, s[] = {0.05, 0.1, 0.1, 0.0};
  for (int b = 0; b < 4; ++b) {
    ref.DataOriginal(b) = r[b];
    ref.DataStdDev(b) = s[b];
  }
  Walk w;
  w.Open(Patches(1));
  w.nsamples = 2;
  RecordingHost h;
  Routine i1 = TransI1(ref, 0.02);
  i1.bands = 4;
  const double a[] = {0.2, 0.8, 0.3, 0.2}, b[] = {0.4, 0.6, 0.3, 0.4};
  w.Take(i1, {a}, h);
  w.Take(i1, {b}, h);
  ASSERT_EQ(h.delivered.size(), 1u);
  const Specimen& sp = *h.delivered[0];
  EXPECT_NEAR(sp.DataOriginal(0), 0.6, 1e-12);  // mean 0.3 over 0.5
  // The mean 0.7 over the reference 0.5 would be 1.4, which is cut to 1.
  EXPECT_EQ(sp.DataOriginal(1), 1.0);           // above the reference: at most 1
  EXPECT_EQ(sp.DataOriginal(2), 0.0);
  EXPECT_EQ(sp.DataOriginal(3), 0.0);
  EXPECT_EQ(sp.DataMin(0), 0.2);  // the extremes are raw readings
  EXPECT_EQ(sp.DataMax(0), 0.4);
  // The deviation is that of the raw readings 0.2 and 0.4, (0.2 - 0.36 / 2) / 1 = 0.02 under the
  // root. Unlike the mean it is not divided by the reference.
  EXPECT_NEAR(sp.DataStdDev(0), std::sqrt(0.02), 1e-12);
  EXPECT_EQ(h.routed.size(), 1u);
  EXPECT_EQ(sp.InstrSerNum, "");

  // The PR averages its readings' transmittances; neither it nor the
  // Spectrolino is routed.
  w.Open(Patches(2));
  w.nsamples = 3;
  Routine pr = TransPR(4, 1);
  const double t[] = {1.0, 0.4, 0.1};
  for (double v : t) w.Take(pr, {&v}, h);
  // (1.0 + 0.4 + 0.1) / 3 = 0.5, with no light box involved: the PR's values arrive as
  // transmittances, so its routine takes no reference.
  EXPECT_NEAR(h.delivered.back()->DataOriginal(0), 0.5, 1e-12);
  EXPECT_EQ(h.delivered.back()->DataInc, 4);
  Routine lino = TransSpectrolino(ref, 0.02);
  lino.bands = 1;
  w.nsamples = 1;
  const double neg = -0.1;
  w.Take(lino, {&neg}, h);
  // -0.1 / 0.5 = -0.2. The ratio is limited at 1 but not at 0.
  EXPECT_NEAR(h.delivered.back()->DataOriginal(0), -0.2, 1e-12);  // a negative sum stays negative
  EXPECT_EQ(h.routed.size(), 1u);
}

// ---- The display chart ---------------------------------------------------------------

TEST(MonitorChart, SettleTimeTicksSliderAndField) {
  // Ticks: seconds × 60 truncated; a settle time below 1/60 s gives no wait.
  const struct {
    const char* text;
    std::int64_t ticks;
  } waits[] = {{"1", 60}, {"0.5", 30}, {"0.25", 15}, {"0.01", 0}, {"", 0}, {"x", 0}};
  for (const auto& c : waits) EXPECT_EQ(MonitorChart::SettleTicks(QString::fromLatin1(c.text)), c.ticks) << c.text;
  // The slider counts tenths within 1..100; the field shows them with one decimal.
  const struct {
    const char* text;
    int tenths;
    const char* shown;
  } fields[] = {{"2.34", 23, "2.3"}, {"0.04", 1, "0.1"}, {"25", 100, "10.0"}, {"1", 10, "1.0"}, {"-3", 1, "0.1"},
                {"abc", 1, "0.1"}};
  for (const auto& c : fields) {
    // The limits apply after the text is cut to tenths: 0.04 gives 0 and is raised to 1, 25 gives
    // 250 and is lowered to 100. Text that is no number counts as 0 and so ends at 1 as well.
    const int t = MonitorChart::SliderTenths(QString::fromLatin1(c.text));
    EXPECT_EQ(t, c.tenths) << c.text;
    EXPECT_EQ(MonitorChart::SettleText(t), QString::fromLatin1(c.shown)) << c.text;
  }
}

TEST(MonitorChart, WhichReadingAnInstrumentTakes) {
  using MonitorChart::Reader;
  const std::pair<const char*, Reader> cases[] = {{"i1Pro", Reader::I1},
                                                  {"PR-655", Reader::PR},
                                                  {"PR-670", Reader::PR},
                                                  {"Spectrolino", Reader::Spectrolino},
                                                  {"SpectroScan", Reader::None},
                                                  {"SpectroScan T", Reader::None},
                                                  {"", Reader::None}};
  for (const auto& [name, reader] : cases) EXPECT_EQ(MonitorChart::ReaderFor(name), reader) << name;
}

TEST(MonitorChart, ThePatchesAreTheRowsRead) {
  // A count smaller than the rows: the rows beyond it have no patch and are
  // never stored; values are truncated and stored as read, a missing one is 0.
  const QByteArray file =
      "Quorvel 5 Chart\r\nCHART_TYPE\t\"Emissive_monitor\"\r\nCHART_NAME\t\"Grey\"\r\n"
      "NUMBER_OF_SETS\t2\r\nBEGIN_DATA\r\n\"A\"\t12.9\t300\t-4\r\n\"B\"\t7\r\n\"C\"\t1\t2\t3\r\nEND_DATA\r\n";
  const ChartFile::ReadResult r =
      ChartFile::Read(file, ChartFile::ChartType::EmissiveMonitor, ChartFile::Reader::Measuring);
  ASSERT_EQ(r.status, ChartFile::ReadStatus::Ok);
  const std::vector<MonitorChart::Patch> p = MonitorChart::FromFile(r.chart);
  // The announced count of 2 wins over the three rows present, so "C" is left out.
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].id, "A");
  EXPECT_EQ(p[0].r, 12);
  // 300 and -4 pass through unchanged; nothing here limits them to the 0 to 255 of a display
  // channel.
  EXPECT_EQ(p[0].g, 300);
  EXPECT_EQ(p[0].b, -4);
  EXPECT_EQ(p[1].id, "B");
  EXPECT_EQ(p[1].g, 0);
  const Chart c = MonitorChart::WalkChart(p);
  ASSERT_EQ(c.patches.size(), 2u);
  EXPECT_EQ(c.patches[1].id, "B");
  // A display patch has no surface of its own, so the conversion to a walk's chart fills in "N/A",
  // which the specimen then carries.
  EXPECT_EQ(c.patches[1].surface, "N/A");
  // A count announced far beyond any chart allocates nothing: the file is
  // refused at that line.
  const QByteArray huge =
      "Quorvel 3 Chart\nCHART_TYPE\t\"EMISSIVE_MONITOR\"\nNUMBER_OF_SETS\t999999999999\nBEGIN_DATA\n\"A\"\t1\t2\t3\n";
  const ChartFile::ReadResult h =
      ChartFile::Read(huge, ChartFile::ChartType::EmissiveMonitor, ChartFile::Reader::Measuring);
  ASSERT_EQ(h.status, ChartFile::ReadStatus::NotAChart);
  EXPECT_TRUE(h.chart.Rows.empty());
}

TEST(MonitorChart, DisplayReadingsMakeAnAbsoluteSpecimenWithTheMonitorsModel) {
  Platform::ScopedClock clock(&Noon);
  Walk w;
  w.Open(MonitorChart::WalkChart({{"G1", 1, 2, 3}, {"G2", 4, 5, 6}}));
  w.nsamples = 3;
  RecordingHost h;
  h.fields.Material = "N/A";
  h.fields.Backing = "N/A";
  h.fields.Model = "Screen 27";
  h.fields.ProdDate = "2020-05-01";
  h.fields.NMeasure = "3";
  h.fields.InstrumentSerialNumber = "SN";
  // The i1Pro's 100, 200 and 300 after their division by 1000 (the documented rule).
  const double r[] = {0.1, 0.2, 0.3};
  // The walk follows pindex wherever it is set, so the series belongs to the second patch and the
  // specimen is named G2.
  w.pindex = 1;
  for (double v : r) w.Take(OneBand(MonitorChart::EmisI1()), {&v}, h);
  ASSERT_EQ(h.delivered.size(), 1u);
  const Specimen& s = *h.delivered[0];
  EXPECT_NEAR(s.DataOriginal(0), 0.2, 1e-12);
  EXPECT_NEAR(s.DataMin(0), 0.1, 1e-12);
  EXPECT_NEAR(s.DataMax(0), 0.3, 1e-12);
  // (0.14 - 0.36 / 3) / 2 = 0.01, whose root is 0.1.
  EXPECT_NEAR(s.DataStdDev(0), 0.1, 1e-12);
  EXPECT_EQ(s.Id1, "G2");
  EXPECT_EQ(s.Model, "Screen 27");
  EXPECT_EQ(s.Material, "N/A");
  EXPECT_EQ(s.Surface, "N/A");
  EXPECT_EQ(s.Backing, "N/A");
  EXPECT_EQ(s.Reference, "Absolute");
  EXPECT_EQ(s.ProductionDate, "2020-05-01");
  // "SN" was typed into the field, but this routine's record leaves the serial number out.
  EXPECT_EQ(s.InstrSerNum, "");
  EXPECT_TRUE(h.routed.empty());
  // The PR's grid follows its reply.
  const Routine pr = MonitorChart::EmisPR(2, 201);
  EXPECT_EQ(pr.bands, 201);
  EXPECT_EQ(pr.inc, 2);
  EXPECT_EQ(pr.end, 780);
  EXPECT_TRUE(pr.model);
  EXPECT_FALSE(pr.route);
}
