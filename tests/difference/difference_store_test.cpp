// The difference window's model: storage, pairing of tests with references
// through the hidden store index, the stored differences, the pass/fail
// judgement and statistics, and what the "Test Specimen" panel and the
// spectral graph show. Expected values come from the rules of the window
// (test minus reference, |v| <= threshold) and, for the metrics, from the
// published formulas' worked values quoted beside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "collection/colour_setup.h"
#include "collection/colour_values_panel.h"
#include "colour/illuminant_table.h"
#include "colour/light_metrics.h"
#include "difference/diff_export.h"
#include "difference/difference_store.h"
#include "graph/graph_model.h"
#include "platform/number_format.h"
#include "difference_support.h"

namespace {

using DifferenceTest::Flat;

class DiffStore : public ::testing::Test {
 protected:
  void SetUp() override {
    CollectionTest::InitColour();
    App::CollObserver = 0;
    App::CollIlluminant = 4;
    d.OpenSettings();
  }
  // The stored copy of a test row, to set its colour values by hand.
  Specimen& T(std::int64_t row) { return d.TestOfRow(row); }
  Specimen& R(std::int64_t row) { return d.ReferenceOfRow(row); }
  std::vector<std::string> TestIds() {
    std::vector<std::string> v;
    for (std::int64_t r = 0; r < d.LstTest.RowCount(); ++r) v.push_back(d.LstTest.Cell(r, 1));
    return v;
  }
  Platform::ScopedNumberFormat period{Platform::NumberFormat::Period()};
  DifferenceStore d;
};

TEST(DiffCaptions, ObserverAndIlluminant) {
  struct Case {
    std::int64_t obs, ill;
    bool rel;
    const char* caption;
  } cases[] = {{0, 4, false, "2°/D65 Abs"}, {1, 18, false, "10°/F12 Abs"}, {0, 0, false, "2°/A Abs"},
               {1, 2, true, "10°/D50 Rel"}};
  for (const Case& c : cases) EXPECT_EQ(ObsIllumCaption(c.obs, c.ill, c.rel), c.caption) << c.obs << " " << c.ill;
  // The last case: indexes outside the lists leave their parts empty.
  EXPECT_EQ(ObsIllumCaption(5, -1, false), "/ Abs");
}

TEST(DiffCaptions, WithinThreshold) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double v, t;
    bool within;
  } cases[] = {{2.0, 2.0, true},     {-2.0, 2.0, true}, {2.0000001, 2.0, false}, {-2.04, 2.0, false},
               {0.0, 0.0, true},     {1e-12, 0.0, false}, {0.0, -1.0, false},   {nan, 5.0, false}};
  for (const Case& c : cases) EXPECT_EQ(WithinThreshold(c.v, c.t), c.within) << c.v << " vs " << c.t;
}

TEST(DiffGraphSetup, PickToleranceByScreenWidthAndPanel) {
  for (auto [width, tol] : {std::pair{1999, 3.0}, {2000, 6.0}, {800, 3.0}, {3840, 6.0}}) {
    Graph2DModel g;
    SetUpDiffGraph(g, width);
    EXPECT_EQ(g.PickToleranceH, tol) << width;
    EXPECT_EQ(g.PickToleranceV, tol) << width;
    EXPECT_FALSE(g.MagEnabledH);
    EXPECT_EQ(g.ScaleLabelH, "Wavelength, nm");
    EXPECT_EQ(g.ScaleLabelV, "Difference, %");
    EXPECT_EQ(g.TickMarkLabelFormatH, "0");
    EXPECT_EQ(g.TickMarkLabelFormatV, "-0");
  }
  // 8 pixels outside on three sides, the bottom 4 pixels above the graph's.
  EXPECT_EQ(DiffGraphPanel(380, 45, 466, 160), (PanelRect{372, 37, 482, 164}));
}

TEST_F(DiffStore, OpeningTakesPreferences) {
  App::CollObserver = 1;
  App::CollIlluminant = 2;
  App::DiffThreshdXt = 1.5;
  App::DiffThreshdEC = 2.5;
  App::DiffThreshdTdensB = 0.3;
  DifferenceStore w;
  w.ThreshdHstarab = 9;  // a value the opening must not touch
  w.OpenSettings();
  EXPECT_EQ(w.observer, 1);
  EXPECT_EQ(w.IlluminantIndex, 2);
  for (int i = 0; i <= 400; i += 50) EXPECT_EQ(w.ColorimetryIlluminant(i), ColorModule::gcillum(2, i));
  EXPECT_EQ(w.Label("TxtObsIllum").text, "10°/D50 Abs");
  EXPECT_EQ(w.ThreshdXt, 1.5);
  EXPECT_EQ(w.ThreshdEc, 2.5);
  EXPECT_EQ(w.ThreshdTdensB, 0.3);
  EXPECT_EQ(w.ThreshdHstarab, 9);
  EXPECT_EQ(w.PassFail, "dE(ab)");
  EXPECT_EQ(w.LuminanceAmbient, 200);
  EXPECT_EQ(w.Ccoef, 0.69);
  EXPECT_EQ(w.matXYZtoRGB, App::MonXYZtoRGB);  // the very matrix, not a copy
  EXPECT_FALSE(w.EnableDiffExport);
  EXPECT_EQ(w.SelectedList, 1);
  // A garbled preference never indexes outside the illuminant table.
  App::CollIlluminant = 99;
  App::CollObserver = 7;
  DifferenceStore g;
  g.OpenSettings();
  EXPECT_EQ(g.IlluminantIndex, 4);
  EXPECT_EQ(g.observer, 0);
  App::CollObserver = 0;
  App::CollIlluminant = 4;
}

TEST_F(DiffStore, StorageKeepsIndependentCopiesAndCounts) {
  Specimen s = Flat("a", 3, 0.5);
  d.AddTest(s);
  d.AddTest(s);
  s.Id1 = "changed";
  EXPECT_EQ(d.test.Count(), 2);
  EXPECT_NE(d.test(0).get(), d.test(1).get());
  EXPECT_EQ(d.test(0)->Id1, "a");
  EXPECT_EQ(d.LstTest.Cell(1, 3), "1");
  EXPECT_EQ(d.Label("LblNTestSpecimens").text, "2 specimens");
  // No reference: nothing selected, no export.
  EXPECT_FALSE(d.EnableDiffExport);
  EXPECT_EQ(d.LstTest.ListIndex(), -1);
  EXPECT_EQ(d.Mismatch.Count(), 2);
  EXPECT_EQ(d.dE2000.Count(), 2);
  // The first reference computes differences and selects reference row 0, but
  // shows no test and leaves the export off.
  d.AddReference(Flat("r", 3, 0.5));
  EXPECT_EQ(d.LstReference.ListIndex(), 0);
  EXPECT_EQ(d.LstTest.ListIndex(), -1);
  EXPECT_FALSE(d.EnableDiffExport);
  EXPECT_EQ(d.Label("LblNRefSpecimens").text, "1 specimen");
  // A test added now selects and shows row 0.
  d.AddTest(Flat("b", 3, 0.4));
  EXPECT_TRUE(d.EnableDiffExport);
  EXPECT_EQ(d.LstTest.ListIndex(), 0);
  EXPECT_EQ(d.Label("LblPassFail").text, "Pass");
}

TEST_F(DiffStore, PairingFollowsRowCounts) {
  struct Case {
    int refs, tests;
    std::int64_t paired;
  } cases[] = {{0, 3, 0}, {1, 5, 5}, {2, 5, 2}, {5, 2, 2}, {3, 0, 0}};
  for (const Case& c : cases) {
    DifferenceStore w;
    w.OpenSettings();
    // References first, so no earlier pairing has written the unpaired rows.
    for (int i = 0; i < c.refs; ++i) w.AddReference(Flat("r" + std::to_string(i), 3, 0.5));
    for (int i = 0; i < c.tests; ++i) w.AddTest(Flat("t" + std::to_string(i), 3, 0.2 + 0.1 * i));
    EXPECT_EQ(w.PairedRowCount(), c.paired) << c.refs << "/" << c.tests;
    for (std::int64_t row = 0; row < c.tests; ++row) {
      if (row < c.paired) {
        const Specimen& t = w.TestOfRow(row);
        const Specimen& r = w.ReferenceOfRow(row);
        EXPECT_DOUBLE_EQ(w.dYt(row), t.Yt - r.Yt) << row;
        EXPECT_NE(w.PassFailCell(row), "");
      } else {
        // Unpaired rows are never written and paint no verdict.
        EXPECT_EQ(w.dYt(row), 0.0) << row;
        EXPECT_EQ(w.PassFailCell(row), "") << row;
      }
    }
  }
}

TEST_F(DiffStore, ReferenceFoundThroughHiddenIndexNotRowPosition) {
  d.AddReference(Flat("r0", 3, 0.2));
  d.AddReference(Flat("r1", 3, 0.8));
  d.AddTest(Flat("t0", 3, 0.25));
  d.AddTest(Flat("t1", 3, 0.75));
  // Put the reference rows in the other order: row 0 now shows ref(1).
  d.LstReference.Reorder({1, 0});
  d.CalculateDeltas();
  EXPECT_EQ(&d.ReferenceOfRow(0), d.ref(1).get());
  EXPECT_DOUBLE_EQ(d.dYt(0), d.test(0)->Yt - d.ref(1)->Yt);
  EXPECT_DOUBLE_EQ(d.dYt(1), d.test(1)->Yt - d.ref(0)->Yt);
}

TEST_F(DiffStore, MovedTestRowsKeepTheirOwnResults) {
  d.AddReference(Flat("r0", 3, 0.5));
  d.AddReference(Flat("r1", 3, 0.5));
  for (int i = 0; i < 4; ++i) d.AddTest(Flat("t" + std::to_string(i), 3, 0.1 + 0.2 * i));
  // Row 3 has no reference; give its entries a value that marks them.
  d.dEab(3) = 123.0;
  d.testpf(3) = DiffVerdict::Pass;
  // Move row 3 to the top: with two references rows 0 and 1 are paired.
  d.ReorderTests({3, 0, 1, 2});
  EXPECT_EQ(TestIds(), (std::vector<std::string>{"t3", "t0", "t1", "t2"}));
  for (std::int64_t row = 0; row < 2; ++row)
    EXPECT_DOUBLE_EQ(d.dYt(row), T(row).Yt - R(row).Yt) << "row " << row << " against its own specimen";
  // The stale entries of t3 went with it, then were recomputed; t2 (now row
  // 3, unpaired) carries its own old entries, never t3's.
  EXPECT_NE(d.dEab(3), 123.0);
  EXPECT_EQ(d.PassFailCell(3), "");
}

TEST_F(DiffStore, MismatchedTypesAreFlaggedAndKeepEntries) {
  Graph2DModel graph;
  d.DiffGraphModel = &graph;
  d.AddReference(Flat("light", 0, 1.0));
  d.AddReference(Flat("light 2", 0, 1.0));
  d.AddTest(Flat("paper", 3, 0.5));
  d.AddTest(Flat("lamp", 0, 0.9));
  EXPECT_TRUE(d.Mismatch(0));
  EXPECT_EQ(d.dYt(0), 0.0);
  EXPECT_EQ(d.LstTest.Cell(0, 2), "");
  EXPECT_EQ(d.PassFailCell(0), "");
  d.SelectTest(1);
  ASSERT_EQ(graph.DataGroups.size(), 1u);
  d.SelectTest(0);
  EXPECT_EQ(d.Label("LblPassFail"), (DiffLabel{"Mismatched types", DiffColours::kYellow}));
  EXPECT_FALSE(d.PatchVisible);
  // Its own reference lit, and no curve: not the pair shown before.
  EXPECT_EQ(d.LstReference.ListIndex(), 0);
  EXPECT_EQ(d.LstReference.SelCount(), 1);
  EXPECT_TRUE(graph.DataGroups.empty());
  d.DiffGraphModel = nullptr;
  for (const char* l : {"LbldXt", "LbldEab", "LblMean"}) EXPECT_EQ(d.Label(l).text, "") << l;
  // Paired with a reference of its own type at the next calculation.
  T(0).Type = 0;
  d.CalculateDeltas();
  EXPECT_FALSE(d.Mismatch(0));
  EXPECT_DOUBLE_EQ(d.dYt(0), T(0).Yt - R(0).Yt);
}

// Colour values set by hand on the stored copies, so each row checks one rule.
TEST_F(DiffStore, ComponentDifferencesAreTestMinusReference) {
  d.AddReference(Flat("r", 3, 0.5));
  d.AddTest(Flat("t", 3, 0.5));
  struct Case {
    double ta, tb, ra, rb, dhab;
  } hue[] = {
      {0, 10, 10, 0, -std::sqrt(200.0)},  // test at 90°, reference at 0°
      {10, 0, 0, 10, std::sqrt(200.0)},   // swapped
      {10, -1, 10, 1, 2.0},               // clockwise across 0°
      {-10, 0, 10, 0, -20.0},             // opposite hues
      {3, 4, 6, 8, 0.0},                  // same hue, other chroma
      {0, 0, 30, 40, 0.0},                // neutral test
  };
  for (const Case& c : hue) {
    T(0).astar = c.ta;
    T(0).bstar = c.tb;
    R(0).astar = c.ra;
    R(0).bstar = c.rb;
    d.CalculateDeltas();
    EXPECT_NEAR(d.dhab(0), c.dhab, 1e-9) << c.ta << "," << c.tb;
    EXPECT_EQ(d.dHstarab(0), d.dhab(0));
    EXPECT_NEAR(d.dEc(0), std::hypot(c.ta - c.ra, c.tb - c.rb), 1e-12);
  }
  // Hue angles are taken the short way round; a missing CCT (−1) enters like any value.
  T(0).huv = 10;
  R(0).huv = 350;
  T(0).HCAM02 = 350;
  R(0).HCAM02 = 10;
  T(0).CCT = -1;
  R(0).CCT = 6500;
  T(0).Photometric = 450;
  R(0).Photometric = 500;
  d.CalculateDeltas();
  EXPECT_EQ(d.dhuv(0), 20.0);
  EXPECT_EQ(d.dhCIE(0), -20.0);
  EXPECT_EQ(d.dCCT(0), -6501.0);
  EXPECT_EQ(d.dPhoto(0), -50.0);
  // Calculating twice changes nothing.
  std::vector<double> first;
  for (const auto& [m, n] : DifferenceStore::DiffArrays()) first.push_back((d.*m)(0));
  d.CalculateDeltas();
  std::size_t k = 0;
  for (const auto& [m, n] : DifferenceStore::DiffArrays()) EXPECT_EQ((d.*m)(0), first[k++]) << n;
}

// Two hues either side of 0° are as far apart as the short way round says,
// in the arrays, on the panel and in its colour against a 5° threshold, and
// the collection window's panel reads the same pair alike (its first
// specimen the reference). Before, 10° against 350° read -340.0 in red and
// two hues 2° apart across 0° read ±358.
TEST_F(DiffStore, HueAnglesAcrossZeroAreTakenTheShortWayRound) {
  d.AddReference(Flat("r", 3, 0.5));
  d.AddTest(Flat("t", 3, 0.5));
  d.Threshdhuv = 5;
  d.ThreshdHCIE = 5;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double tHuv, rHuv, tH, rH;  // test and reference hue angles, CIELUV and CIECAM02
    double dhuv, dhCIE;
    DiffLabel luv, cam;
  } cases[] = {
      {10, 350, 350, 10, 20, -20, {"20.0", DiffColours::kRed}, {"-20.0", DiffColours::kRed}},
      {1, 359, 359, 1, 2, -2, {"2.0", DiffColours::kGreen}, {"-2.0", DiffColours::kGreen}},
      // Less than half a turn the short way, more the plain way.
      {46.3, 272, 40, 261.1, 134.3, 138.9, {"134.3", DiffColours::kRed}, {"138.9", DiffColours::kRed}},
      {120, 73.3, 343.4, 70, 46.7, -86.6, {"46.7", DiffColours::kRed}, {"-86.6", DiffColours::kRed}},
      // Half a turn reads +180, whichever hue is the test's.
      {180, 0, 0, 180, 180, 180, {"180.0", DiffColours::kRed}, {"180.0", DiffColours::kRed}},
      {3, 3, 357, 357, 0, 0, {"0.0", DiffColours::kGreen}, {"0.0", DiffColours::kGreen}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.tHuv) + " against " + std::to_string(c.rHuv));
    T(0).huv = c.tHuv;
    R(0).huv = c.rHuv;
    T(0).HCAM02 = c.tH;
    R(0).HCAM02 = c.rH;
    d.CalculateDeltas();
    EXPECT_NEAR(d.dhuv(0), c.dhuv, 1e-9);
    EXPECT_NEAR(d.dhCIE(0), c.dhCIE, 1e-9);
    d.SelectTest(0);
    EXPECT_EQ(d.Label("Lbldhuv"), c.luv);
    EXPECT_EQ(d.Label("LbldhCIE"), c.cam);
    const ColourPanels::PairDifferences collection = ColourPanels::ComputeDifferences(R(0), T(0));
    EXPECT_EQ(collection.d.huv, d.dhuv(0));
    EXPECT_EQ(collection.d.HCAM02, d.dhCIE(0));
  }
  // An undefined CIECAM02 hue has no difference.
  T(0).HCAM02 = nan;
  d.CalculateDeltas();
  EXPECT_TRUE(std::isnan(d.dhCIE(0)));
  EXPECT_TRUE(std::isnan(ColourPanels::ComputeDifferences(R(0), T(0)).d.HCAM02));
}

TEST_F(DiffStore, MetricsTakeTheTestFirst) {
  d.AddReference(Flat("r", 3, 0.5));
  d.AddTest(Flat("t", 3, 0.5));
  auto set = [](Specimen& s, double L, double a, double b) {
    s.Lstar = L;
    s.astar = a;
    s.bstar = b;
    s.Cstarab = std::hypot(a, b);
    s.hab = 0;
  };
  // Test L*50 a*10 b*0 against reference L*50 a*40 b*0: ΔE*ab = ΔEc = 30,
  // ΔE*94 = 30 / (1 + 0.045·20) (G = √(10·40)), CMC(1:1) = 30 / S_C with S_C
  // at C*ab 10 (0.0638·10/(1 + 0.0131·10) + 0.638); swapped, S_C at C*ab 40.
  set(T(0), 50, 10, 0);
  set(R(0), 50, 40, 0);
  d.CalculateDeltas();
  const double sc10 = 0.0638 * 10 / (1 + 0.0131 * 10) + 0.638;
  const double sc40 = 0.0638 * 40 / (1 + 0.0131 * 40) + 0.638;
  EXPECT_NEAR(d.dEab(0), 30.0, 1e-12);
  EXPECT_NEAR(d.dEc(0), 30.0, 1e-12);
  EXPECT_NEAR(d.dE94(0), 30.0 / 1.9, 1e-9);
  EXPECT_NEAR(d.dECMC(0), 30.0 / sc10, 1e-9);
  const double de2000 = d.dE2000(0);
  set(T(0), 50, 40, 0);
  set(R(0), 50, 10, 0);
  d.CalculateDeltas();
  EXPECT_NEAR(d.dECMC(0), 30.0 / sc40, 1e-9);
  EXPECT_NEAR(d.dE94(0), 30.0 / 1.9, 1e-9);
  EXPECT_NEAR(d.dE2000(0), de2000, 1e-9);
  // The window's factors reach the formulas: kL94 = 2 halves the lightness term.
  set(T(0), 60, 0, 0);
  set(R(0), 50, 0, 0);
  d.kL94 = 2;
  d.CMCl = 2;
  d.CalculateDeltas();
  EXPECT_NEAR(d.dE94(0), 5.0, 1e-12);
  EXPECT_NEAR(d.dEab(0) * d.dEab(0), d.dLstar(0) * d.dLstar(0) + d.dEc(0) * d.dEc(0), 1e-9);
}

TEST_F(DiffStore, PassFailOnEachMetricAndStatistics) {
  d.AddReference(Flat("r", 3, 0.5));
  for (int i = 0; i < 3; ++i) d.AddTest(Flat("t" + std::to_string(i), 3, 0.5));
  struct Case {
    const char* metric;
    DoubleArray DifferenceStore::*arr;
    double DifferenceStore::*thr;
    double v0, v1, v2, threshold;
    bool p0, p1, p2;
    const char *mean, *sd, *max;
  } cases[] = {
      {"dE(ab)", &DifferenceStore::dEab, &DifferenceStore::ThreshdEab, 2, 2.0000001, 1, 2, true, false, true,
       "1.67", "0.47", "2.00"},
      {"dE(CMC)", &DifferenceStore::dECMC, &DifferenceStore::ThreshdECMC, 0.5, 0.5, 0.5, 0.5, true, true, true,
       "0.50", "0.00", "0.50"},
      {"dE94", &DifferenceStore::dE94, &DifferenceStore::ThreshdE94, std::numeric_limits<double>::quiet_NaN(), 1,
       3, 2, false, true, false, "NaN", "NaN", "3.00"},
      {"dE2000", &DifferenceStore::dE2000, &DifferenceStore::ThreshdE2000, 1, 2, 3, 0, false, false, false, "2.00",
       "0.82", "3.00"},
  };
  for (const Case& c : cases) {
    d.PassFail = c.metric;
    d.*(c.thr) = c.threshold;
    (d.*(c.arr))(0) = c.v0;
    (d.*(c.arr))(1) = c.v1;
    (d.*(c.arr))(2) = c.v2;
    d.CalculatePassFail();
    EXPECT_EQ(d.testpf(0) == DiffVerdict::Pass, c.p0) << c.metric;
    EXPECT_EQ(d.testpf(1) == DiffVerdict::Pass, c.p1) << c.metric;
    EXPECT_EQ(d.testpf(2) == DiffVerdict::Pass, c.p2) << c.metric;
    EXPECT_EQ(d.PassFailCell(1), c.p1 ? "Pass" : "Fail");
    EXPECT_EQ(d.Label("LblMetric").text, c.metric);
    EXPECT_EQ(d.Label("LblMean").text, c.mean) << c.metric;
    EXPECT_EQ(d.Label("LblStdDev").text, c.sd) << c.metric;
    EXPECT_EQ(d.Label("LblMaximum").text, c.max) << c.metric;
  }
}

// A CCT difference is a verdict only between two specimens that both have a
// colour temperature (a light or a display whose CCT is above 0). Any other
// pair is not judged: "n/a" in the list, no verdict in the panel, and out of
// the statistics of the window and of the export alike. Before, two
// reflective specimens passed on 0 - 0, and a light whose temperature was not
// found (-1) failed on -6501 K. The expected values follow from the rules:
// the difference is test minus reference (6420 - 6500 = -80, 6380 - 6500 =
// -120), judged on its size against 100, and the statistics are the mean,
// the largest value and the population deviation (divisor n) of the judged
// differences: mean -100, maximum -80, deviation sqrt((20² + 20²) / 2) = 20.
TEST_F(DiffStore, CctVerdictOnlyBetweenColourTemperatures) {
  struct Case {
    const char* name;
    std::int64_t type;
    double refCct;
    std::array<double, 3> testCct;
    std::array<const char*, 3> cells;
    const char *mean, *maximum, *deviation;
  } cases[] = {
      {"lights", 0, 6500, {6420, 6380, -1}, {"Pass", "Fail", "n/a"}, "-100.00", "-80.00", "20.00"},
      {"displays", 1, 6500, {6420, 6380, 0}, {"Pass", "Fail", "n/a"}, "-100.00", "-80.00", "20.00"},
      {"reference without a temperature", 0, -1, {6420, 6380, 6500}, {"n/a", "n/a", "n/a"}, "", "", ""},
      // Reflective specimens keep whatever CCT they were given: even values
      // that would pass and fail between lights judge nothing here.
      {"reflective", 3, 0, {0, 6420, 0}, {"n/a", "n/a", "n/a"}, "", "", ""},
      {"reflective with temperatures", 3, 6500, {6420, 6380, 6500}, {"n/a", "n/a", "n/a"}, "", "", ""},
  };
  for (const Case& c : cases) {
    DifferenceStore e;
    e.OpenSettings();
    e.AddReference(Flat("r", c.type, 0.5));
    for (int i = 0; i < 3; ++i) e.AddTest(Flat("t" + std::to_string(i), c.type, 0.5));
    e.ref(0)->CCT = c.refCct;
    for (std::int64_t i = 0; i < 3; ++i) e.TestOfRow(i).CCT = c.testCct[static_cast<std::size_t>(i)];
    e.PassFail = "dCCT";
    e.ThreshdCCT = 100;
    e.CalculateDeltas();
    e.CalculatePassFail();
    const std::string export_ = DiffExport::ExportText(e, DiffExportChoices{});
    for (std::int64_t i = 0; i < 3; ++i) {
      const std::string cell = c.cells[static_cast<std::size_t>(i)];
      EXPECT_EQ(e.PassFailCell(i), cell) << c.name << " row " << i;
      e.SelectTest(i);
      EXPECT_EQ(e.Label("LblPassFail").text, cell == "n/a" ? "" : cell) << c.name << " row " << i;
    }
    EXPECT_EQ(e.Label("LblMean").text, c.mean) << c.name;
    EXPECT_EQ(e.Label("LblMaximum").text, c.maximum) << c.name;
    EXPECT_EQ(e.Label("LblStdDev").text, c.deviation) << c.name;
    EXPECT_NE(export_.find(std::string("\r\nALL_MEAN\t") + c.mean + "\r\nALL_MAXIMUM\t" + c.maximum +
                           "\r\nALL_STD_DEV\t" + c.deviation + "\r\n"),
              std::string::npos)
        << c.name << "\n" << export_;
    // The differences themselves are kept as computed.
    EXPECT_DOUBLE_EQ(e.dCCT(1), c.testCct[1] - c.refCct) << c.name;
  }
}

TEST_F(DiffStore, UnjudgedRowsKeepVerdictsAndStatisticsCoverJudgedRows) {
  for (int i = 0; i < 5; ++i) d.AddTest(Flat("t" + std::to_string(i), 3, 0.5));
  for (int i = 0; i < 3; ++i) d.AddReference(Flat("r" + std::to_string(i), 3, 0.5));
  d.ThreshdEab = 1;
  for (int i = 0; i < 5; ++i) d.dEab(i) = i;  // rows 3, 4 unpaired
  d.testpf(3) = DiffVerdict::Pass;
  d.testpf(4) = DiffVerdict::NotJudged;
  d.CalculatePassFail();
  EXPECT_EQ(d.testpf(3), DiffVerdict::Pass);
  EXPECT_EQ(d.testpf(4), DiffVerdict::NotJudged);
  EXPECT_EQ(d.Label("LblMean").text, "1.00");  // over 0, 1, 2
  EXPECT_EQ(d.Label("LblMaximum").text, "2.00");
  // No judged row: no statistics at all rather than start values.
  DifferenceStore e;
  e.OpenSettings();
  e.AddTest(Flat("t", 3, 0.5));
  e.CalculatePassFail();
  EXPECT_EQ(e.Label("LblMetric").text, "dE(ab)");
  EXPECT_EQ(e.Label("LblMean").text, "");
  EXPECT_EQ(e.Label("LblMaximum").text, "");
}

TEST_F(DiffStore, PanelShowsOneTestWithColoursPagesAndVerdict) {
  d.AddReference(Flat("r", 3, 0.5));
  d.AddTest(Flat("t", 3, 0.5));
  d.ThreshdLstar = 2;
  d.Threshdxc = 0.002;
  d.ThreshdEab = 1;
  d.ThreshdVdens = 0.02;
  d.ThreshdEc = 0;
  d.dLstar(0) = -2.04;
  d.dxc(0) = -0.00123;
  d.dEab(0) = 1;
  d.dVdens(0) = -0.05;
  d.dEc(0) = 0;
  d.SelectTest(0);
  EXPECT_EQ(d.Label("LbldLstar"), (DiffLabel{"-2.0", DiffColours::kRed}));
  EXPECT_EQ(d.Label("Lbldxc"), (DiffLabel{"-0.0012", DiffColours::kGreen}));
  EXPECT_EQ(d.Label("LbldEab"), (DiffLabel{"1.0", DiffColours::kGreen}));
  EXPECT_EQ(d.Label("LbldVdensr"), (DiffLabel{"-0.050", DiffColours::kRed}));
  EXPECT_EQ(d.Label("LbldEc"), (DiffLabel{"0.0", DiffColours::kGreen}));
  EXPECT_EQ(d.Label("LblPassFail"), (DiffLabel{"Pass", DiffColours::kGreen}));
  EXPECT_EQ(d.PnlDensityValue, 2);
  EXPECT_TRUE(d.PatchVisible);
  EXPECT_EQ(d.PatchNumColorsToShow, 2);
  EXPECT_EQ(d.PatchTestSpecimen, d.test(0));
  // The page and the photometry unit follow the test's type.
  struct Case {
    std::int64_t type, page;
    const char* photo;
  } pages[] = {{0, 1, "12.3 lux"}, {1, 1, "12.3 cd/m^2"}, {4, 3, nullptr}, {2, 0, nullptr}, {3, 2, nullptr}};
  d.dPhoto(0) = 12.34;
  for (const Case& c : pages) {
    T(0).Type = c.type;
    d.SelectTest(0);
    EXPECT_EQ(d.PnlDensityValue, c.page) << c.type;
    if (c.photo) { EXPECT_EQ(d.Label("LbldPhoto").text, c.photo); }
  }
  // A CCT verdict for a pair of lights with colour temperatures; none for a
  // reflective pair, nor for a light whose temperature was not found, whose
  // difference from the "not found" marker is no number to show either.
  T(0).Type = 0;
  R(0).Type = 0;
  T(0).CCT = 6350;
  R(0).CCT = 6500;
  d.PassFail = "dCCT";
  d.ThreshdCCT = 100;
  d.dCCT(0) = -150;
  d.SelectTest(0);
  EXPECT_EQ(d.Label("LbldCCT"), (DiffLabel{"-150.0", DiffColours::kRed}));
  EXPECT_EQ(d.Label("LblPassFail"), (DiffLabel{"Fail", DiffColours::kRed}));
  T(0).CCT = -1;
  d.dCCT(0) = -6501;
  d.SelectTest(0);
  EXPECT_EQ(d.Label("LbldCCT"), (DiffLabel{"n/a", DiffColours::kBlack}));
  EXPECT_EQ(d.Label("LblPassFail"), (DiffLabel{"", DiffColours::kBlack}));
  T(0).CCT = 6450;
  d.dCCT(0) = -50;
  d.SelectTest(0);
  EXPECT_EQ(d.Label("LblPassFail"), (DiffLabel{"Pass", DiffColours::kGreen}));
  T(0).Type = 3;
  R(0).Type = 3;
  d.SelectTest(0);
  EXPECT_EQ(d.Label("LblPassFail"), (DiffLabel{"", DiffColours::kBlack}));
}

TEST_F(DiffStore, SelectTestGuardsAndRowsWithoutReference) {
  for (int i = 0; i < 5; ++i) d.AddTest(Flat("t" + std::to_string(i), 3, 0.5));
  // Tests but no references: nothing changes.
  const auto before = d.Labels;
  d.SelectTest(0);
  d.SelectTest(-1);
  EXPECT_EQ(d.Labels, before);
  for (int i = 0; i < 3; ++i) d.AddReference(Flat("r" + std::to_string(i), 3, 0.5));
  d.SelectTest(2);
  EXPECT_EQ(d.LstReference.ListIndex(), 2);
  EXPECT_EQ(d.LstReference.SelCount(), 1);
  EXPECT_EQ(d.Label("LblPassFail").text, "Pass");
  Graph2DModel graph;
  d.DiffGraphModel = &graph;
  d.SelectTest(2);
  ASSERT_EQ(graph.DataGroups.size(), 1u);
  // Beyond the three reference rows, with the flag a mismatched pair left
  // when the row stood beside a reference.
  d.Mismatch(3) = true;
  d.SelectTest(3);
  EXPECT_EQ(d.Label("LblPassFail"), (DiffLabel{"", DiffColours::kBlack}));
  EXPECT_EQ(d.Label("LbldXt").text, "");
  EXPECT_FALSE(d.PatchVisible);
  // No pair: no reference highlighted, no curve (before, row 2's stayed).
  EXPECT_EQ(d.LstReference.SelCount(), 0);
  EXPECT_TRUE(graph.DataGroups.empty());
  d.SelectTest(1);
  EXPECT_TRUE(d.PatchVisible);
  EXPECT_EQ(d.LstReference.ListIndex(), 1);
  EXPECT_EQ(graph.DataGroups.size(), 1u);
  d.DiffGraphModel = nullptr;
}

TEST_F(DiffStore, SpectralDifferenceCurve) {
  Graph2DModel graph;
  d.DiffGraphModel = &graph;
  d.AddReference(Flat("r", 3, 0.5));
  d.AddTest(Flat("t", 3, 0.75));
  d.LineColor = Color{10, 20, 30};
  d.LineWidth = 3;
  d.SelectTest(0);
  d.SelectTest(0);
  ASSERT_EQ(graph.DataGroups.size(), 1u);
  const G2DGroup& g = graph.DataGroups[0];
  ASSERT_EQ(g.Group.size(), 401u);
  EXPECT_EQ(g.Group.front().X, 380.0);
  EXPECT_EQ(g.Group.back().X, 780.0);
  for (const G2DPoint& p : g.Group) EXPECT_NEAR(p.Y, 25.0, 1e-9);
  EXPECT_EQ(g.LineWidth, 3.0);
  EXPECT_EQ(g.LineColor, (Color{10, 20, 30}));
  EXPECT_TRUE(g.Connect);
  EXPECT_TRUE(graph.NeedsRedrawing);
  d.DiffGraphModel = nullptr;
}

// The curve covers only the wavelengths both specimens measured (a test read
// at 380-730 nm against a reference read to 780 nm has no difference beyond
// 730 nm).
TEST_F(DiffStore, SpectralDifferenceOnlyWhereBothWereMeasured) {
  auto ranged = [](const std::string& id, double level, std::int64_t start, std::int64_t end) {
    Specimen s = Flat(id, 3, level);
    s.DataStart = start;
    s.DataEnd = end;
    s.NumData = (end - start) / 10 + 1;
    for (std::int64_t i = 0; i < s.NumData; ++i) s.DataOriginal(i) = level;
    return s;
  };
  struct Case {
    std::int64_t testStart, testEnd, refStart, refEnd;
    NmRange drawn;
  } cases[] = {
      {380, 730, 380, 780, {380, 730}},  // an i1Pro reading against a full one
      {380, 780, 380, 730, {380, 730}},  // either side may be the short one
      {400, 700, 380, 780, {400, 700}},
      {360, 830, 380, 780, {380, 780}},  // sampled past the grid: the grid
      {400, 700, 420, 760, {420, 700}},
      {380, 780, 380, 780, {380, 780}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.testStart) + "-" + std::to_string(c.testEnd) + " against " +
                 std::to_string(c.refStart) + "-" + std::to_string(c.refEnd));
    const Specimen t = ranged("t", 0.75, c.testStart, c.testEnd);
    const Specimen r = ranged("r", 0.5, c.refStart, c.refEnd);
    EXPECT_EQ(CommonMeasuredRange(t, r), c.drawn);
    DifferenceStore store;
    store.OpenSettings();
    Graph2DModel graph;
    store.DiffGraphModel = &graph;
    store.AddReference(r);
    store.AddTest(t);
    store.SelectTest(0);
    ASSERT_EQ(graph.DataGroups.size(), 1u);
    const G2DGroup& g = graph.DataGroups[0];
    ASSERT_EQ(static_cast<std::int64_t>(g.Group.size()), c.drawn.last - c.drawn.first + 1);
    EXPECT_EQ(g.Group.front().X, double(c.drawn.first));
    EXPECT_EQ(g.Group.back().X, double(c.drawn.last));
    for (const G2DPoint& p : g.Group) EXPECT_NEAR(p.Y, 25.0, 1e-9) << p.X;
    store.DiffGraphModel = nullptr;
  }
}

TEST_F(DiffStore, DeletingRowsKeepsEachRowWithItsSpecimen) {
  d.AddReference(Flat("r", 3, 0.5));
  for (int i = 0; i < 4; ++i) d.AddTest(Flat("t" + std::to_string(i), 3, 0.2 + 0.1 * i));
  d.ReorderTests({2, 0, 3, 1});
  d.LstTest.SetListIndex(1);  // t0
  d.DeleteTestSpecimens();
  EXPECT_EQ(TestIds(), (std::vector<std::string>{"t2", "t3", "t1"}));
  for (std::int64_t r = 0; r < 3; ++r) {
    EXPECT_EQ(d.LstTest.StoreIndex(r), r);  // storage in row order afterwards
    EXPECT_DOUBLE_EQ(d.dYt(r), T(r).Yt - R(r).Yt);
  }
  EXPECT_EQ(d.LstTest.ListIndex(), -1);
  EXPECT_EQ(d.Label("LbldXt").text, "");
  EXPECT_EQ(d.Label("LblNTestSpecimens").text, "3 specimens");
  // Backspace with nothing selected in a full list rebuilds every row.
  d.LstReference.SetListIndex(-1);
  d.DeleteRefSpecimens();
  EXPECT_EQ(d.LstReference.RowCount(), 1);
  EXPECT_EQ(d.LstReference.ListIndex(), 0);
  // Every row selected: the list empties, the patch shows nothing.
  d.LstReference.SetListIndex(0);
  d.DeleteRefSpecimens();
  EXPECT_EQ(d.ref.Count(), 0);
  EXPECT_EQ(d.Label("LblNRefSpecimens").text, "0 specimens");
  EXPECT_EQ(d.PatchNumColorsToShow, 0);
  // A new reference is again ref(0) for the single-reference pairing.
  d.AddReference(Flat("r2", 3, 0.4));
  EXPECT_EQ(&R(0), d.ref(0).get());
  d.LstTest.SetSelection({true, true, true});
  d.DeleteTestSpecimens();
  EXPECT_EQ(d.test.Count(), 0);
  EXPECT_EQ(d.PatchNumColorsToShow, 1);
  EXPECT_EQ(d.dYt.Count(), 3);  // the arrays keep their size until the next add
  d.AddTest(Flat("n", 3, 0.5));
  EXPECT_EQ(d.dYt.Count(), 1);
}

TEST_F(DiffStore, RecalcReachesEveryListedSpecimenOnce) {
  d.AddReference(Flat("r", 3, 0.5));
  for (int i = 0; i < 3; ++i) d.AddTest(Flat("t" + std::to_string(i), 3, 0.3 + 0.2 * i));
  d.ReorderTests({2, 0, 1});
  const double y2 = d.test(2)->Zt;
  d.observer = 1;
  d.RecalcColorimetry();
  Specimen fresh = Flat("t2", 3, 0.7);
  fresh.ComputeColorimetry(1, d.ColorimetryIlluminant, false, nullptr, false, nullptr, 200, 0.69, 1, 1,
                           App::MonXYZtoRGB, App::MonInvGamma, App::MonCompand);
  EXPECT_NE(d.test(2)->Zt, y2);
  EXPECT_DOUBLE_EQ(d.test(2)->Zt, fresh.Zt);
  // The differences follow only when they are calculated again.
  const double before = d.dZt(0);
  EXPECT_EQ(d.dZt(0), before);
  d.CalculateDeltas();
  EXPECT_DOUBLE_EQ(d.dZt(0), d.test(2)->Zt - d.ref(0)->Zt);
}

// A light's colour temperature is defined on its CIE 1931 chromaticity and
// its illuminance with V(λ), the 1931 ȳ: the window shows one ΔCCT, one Δlux
// and one verdict whatever its observer. A Planckian radiator's temperature
// is its correlated colour temperature (CIE 15), here within Robertson's
// rounding. Before, under 10° the two radiators read 2789 K and 3932 K, and
// 77,719.0 lux for the 73,690.8 of the first.
TEST_F(DiffStore, TemperatureAndIlluminanceDifferencesAreThoseOfThe1931Observer) {
  const auto planckian = [](double T) {
    Specimen s;
    s.Id1 = "P" + std::to_string(static_cast<int>(T));
    s.Type = 0;
    s.DataStart = 380;
    s.DataEnd = 780;
    s.DataInc = 1;
    s.NumData = 401;
    DoubleArray spd(401);
    ColorModule::CreatePlanckianIlluminant(T, spd);
    for (int i = 0; i <= 400; ++i) s.DataOriginal(i) = spd(i);
    return s;
  };
  std::map<std::string, DiffLabel> shown[2];
  double values[2][4] = {};
  for (std::int64_t observer : {0, 1}) {
    SCOPED_TRACE(observer);
    DifferenceStore e;
    e.OpenSettings();
    e.observer = observer;
    e.PassFail = "dCCT";
    e.ThreshdCCT = 1150;
    e.AddReference(planckian(2856));
    e.AddTest(planckian(4000));
    e.CalculatePassFail();
    e.SelectTest(0);
    EXPECT_NEAR(e.ref(0)->CCT, 2856, 1);
    EXPECT_NEAR(e.test(0)->CCT, 4000, 1);
    EXPECT_EQ(e.dCCT(0), e.test(0)->CCT - e.ref(0)->CCT);
    for (const char* name : {"LbldCCT", "LbldPhoto", "LblPassFail"}) shown[observer][name] = e.Label(name);
    const double v[4] = {e.ref(0)->Photometric, e.test(0)->Photometric, e.dPhoto(0), e.dCCT(0)};
    std::copy(std::begin(v), std::end(v), values[observer]);
  }
  EXPECT_EQ(shown[1], shown[0]);
  EXPECT_EQ(shown[0]["LbldCCT"].text, "1144.0");
  EXPECT_EQ(shown[0]["LblPassFail"].text, "Pass");
  for (int k = 0; k < 4; ++k) EXPECT_EQ(values[1][k], values[0][k]) << k;
}

TEST_F(DiffStore, ClearDifferencesEmptiesEveryValueLabel) {
  d.AddReference(Flat("r", 4, 0.5));
  d.AddTest(Flat("t", 4, 0.4));
  d.SelectTest(0);
  EXPECT_NE(d.Label("LbldVdenst").text, "");
  const Color colour = d.Label("LbldXt").colour;
  d.ClearDifferences();
  for (const std::string& n : DifferenceStore::ClearedLabels()) EXPECT_EQ(d.Label(n).text, "") << n;
  EXPECT_EQ(DifferenceStore::ClearedLabels().size(), 56u);  // 55 and the transmissive ∆V
  EXPECT_EQ(d.Label("LbldXt").colour, colour);
  EXPECT_EQ(d.PnlDensityValue, 3);
  EXPECT_EQ(d.Label("TxtObsIllum").text, "2°/D65 Abs");
}

}  // namespace

namespace {

// Everything the window shows or exports of a difference store, with every
// stored number by its bits: two stores that give the same are the same to
// the user.
struct DiffState {
  std::vector<std::vector<std::string>> refCells, testCells;
  std::vector<bool> refSelected, testSelected;
  std::vector<std::uint64_t> numbers;  // every per-test array, row by row, by bits
  std::vector<bool> mismatch;
  std::vector<DiffVerdict> verdict;
  std::vector<std::string> passFailCells;
  std::map<std::string, DiffLabel> labels;
  bool exportEnabled = false, patchVisible = false;
  std::int64_t page = 0, patchColours = 0;
  bool operator==(const DiffState&) const = default;
};

std::vector<std::vector<std::string>> CellsOf(const SpecimenList& l) {
  std::vector<std::vector<std::string>> out;
  for (std::int64_t r = 0; r < l.RowCount(); ++r) {
    out.emplace_back();
    for (std::int64_t c = 0; c < l.ColumnCount(); ++c) out.back().push_back(l.Cell(r, c));
  }
  return out;
}

DiffState StateOf(const DifferenceStore& d) {
  DiffState s;
  s.refCells = CellsOf(d.LstReference);
  s.testCells = CellsOf(d.LstTest);
  for (std::int64_t r = 0; r < d.LstReference.RowCount(); ++r) s.refSelected.push_back(d.LstReference.Selected(r));
  for (std::int64_t r = 0; r < d.LstTest.RowCount(); ++r) {
    s.testSelected.push_back(d.LstTest.Selected(r));
    s.passFailCells.push_back(d.PassFailCell(r));
    s.mismatch.push_back(d.Mismatch(r));
    s.verdict.push_back(d.testpf(r));
    for (const auto& [member, name] : DifferenceStore::DiffArrays())
      s.numbers.push_back(std::bit_cast<std::uint64_t>(static_cast<double>((d.*member)(r))));
  }
  s.labels = d.Labels;
  s.exportEnabled = d.EnableDiffExport;
  s.patchVisible = d.PatchVisible;
  s.page = d.PnlDensityValue;
  s.patchColours = d.PatchNumColorsToShow;
  return s;
}

// Reflective specimens of different levels and slopes, every third one
// transmissive, so that some pairs are of mismatched types.
std::vector<Specimen> Varied(const std::string& prefix, int count, int firstTransmissive) {
  std::vector<Specimen> v;
  for (int i = 0; i < count; ++i)
    v.push_back(Flat(prefix + std::to_string(i), (i - firstTransmissive) % 3 == 0 && i >= firstTransmissive ? 4 : 3,
                     0.2 + 0.05 * (i % 7), 0.002 * (i % 5)));
  return v;
}

}  // namespace

// A drop or a paste adds its specimens at once and computes the pairs after
// the last: what it leaves (rows, every difference and verdict, the unpaired
// rows' entries, the statistics and the panel) is what adding them one by one
// leaves.
TEST_F(DiffStore, ManyAddedAtOnceLeaveWhatOneByOneLeaves) {
  struct Case {
    const char* name;
    int refs, tests;    // in the lists before
    bool ontoTests;     // the new specimens are tests
    int added;
    int firstTransmissive;  // of the new ones: every third from here is transmissive
    const char* metric;
  } cases[] = {
      // The first reference pairs with every test, later ones with one each.
      {"references onto more tests", 0, 7, false, 3, 1, "dE2000"},
      {"one reference onto tests", 0, 4, false, 1, 0, "dE(ab)"},
      {"references onto references", 2, 6, false, 3, 0, "dE94"},
      // Row 0 mismatched: showing it clears the statistics of the first test.
      {"tests onto references, the first mismatched", 3, 0, true, 5, 0, "dE2000"},
      {"tests onto references and tests", 2, 2, true, 4, 1, "dE(CMC)"},
      {"tests onto no reference", 0, 1, true, 4, 2, "dE(ab)"},
      {"tests onto one reference", 1, 0, true, 3, 2, "dCCT"},
  };
  for (const Case& c : cases) {
    DifferenceStore one, many;
    for (DifferenceStore* d : {&one, &many}) {
      d->OpenSettings();
      d->PassFail = c.metric;
      for (const Specimen& s : Varied("r", c.refs, 1)) d->AddReference(s);
      for (const Specimen& s : Varied("t", c.tests, 0)) d->AddTest(s);
    }
    const std::vector<Specimen> added = Varied("n", c.added, c.firstTransmissive);
    std::vector<const Specimen*> all;
    for (const Specimen& s : added) {
      all.push_back(&s);
      c.ontoTests ? one.AddTest(s) : one.AddReference(s);
    }
    std::int64_t reported = 0;
    const DifferenceStore::Stored count = [&reported](std::int64_t done) { reported = done; };
    c.ontoTests ? many.AddTests(all, count) : many.AddReferences(all, count);
    EXPECT_EQ(reported, c.added) << c.name;
    const DiffState a = StateOf(one), b = StateOf(many);
    EXPECT_EQ(a.testCells, b.testCells) << c.name;
    EXPECT_EQ(a.refCells, b.refCells) << c.name;
    EXPECT_EQ(a.numbers, b.numbers) << c.name;
    EXPECT_EQ(a.mismatch, b.mismatch) << c.name;
    EXPECT_EQ(a.verdict, b.verdict) << c.name;
    EXPECT_EQ(a.passFailCells, b.passFailCells) << c.name;
    EXPECT_EQ(a.labels, b.labels) << c.name;
    EXPECT_TRUE(a == b) << c.name;
  }
}

// Deleting some rows adds the others again at once: what it leaves is what
// adding them again one by one left.
TEST_F(DiffStore, DeletingSomeRowsLeavesWhatAddingTheRestOneByOneLeaves) {
  const auto filled = [](int tests) {
    auto s = std::make_unique<DifferenceStore>();
    s->OpenSettings();
    s->PassFail = "dE2000";
    for (const Specimen& r : Varied("r", 5, 1)) s->AddReference(r);
    for (const Specimen& t : Varied("t", tests, 0)) s->AddTest(t);
    return s;
  };
  for (const bool tests : {false, true}) {
    const auto deleted = filled(8);
    SpecimenList& list = tests ? deleted->LstTest : deleted->LstReference;
    std::vector<bool> sel(static_cast<std::size_t>(list.RowCount()), false);
    sel[1] = sel[3] = true;
    list.SetSelection(sel);
    std::vector<Specimen> survivors;
    for (std::int64_t r = 0; r < list.RowCount(); ++r)
      if (!sel[static_cast<std::size_t>(r)]) survivors.push_back(tests ? deleted->TestOfRow(r) : *deleted->ref(r));
    tests ? deleted->DeleteTestSpecimens() : deleted->DeleteRefSpecimens();
    ASSERT_EQ(list.RowCount(), tests ? 6 : 3);
    // Tests: the survivors join zeroed results with every reference there, as
    // tests added to the references alone. References: every reference
    // deleted, then the survivors added one at a time.
    const auto again = filled(tests ? 0 : 8);
    if (tests) {
      for (const Specimen& t : survivors) again->AddTest(t);
      again->LstTest.SetListIndex(-1);
    } else {
      again->LstReference.SetSelection(std::vector<bool>(5, true));
      again->DeleteRefSpecimens();
      for (const Specimen& r : survivors) again->AddReference(r);
    }
    again->ClearDifferences();
    again->CalculateDeltas();
    again->CalculatePassFail();
    // References: the selected test then shows its new pair, as after a move.
    if (!tests) again->SelectTest(again->LstTest.ListIndex());
    const DiffState a = StateOf(*again), b = StateOf(*deleted);
    EXPECT_EQ(a.testCells, b.testCells) << tests;
    EXPECT_EQ(a.refCells, b.refCells) << tests;
    EXPECT_EQ(a.numbers, b.numbers) << tests;
    EXPECT_EQ(a.mismatch, b.mismatch) << tests;
    EXPECT_EQ(a.verdict, b.verdict) << tests;
    EXPECT_EQ(a.labels, b.labels) << tests;
    EXPECT_TRUE(a == b) << tests;
  }
}
