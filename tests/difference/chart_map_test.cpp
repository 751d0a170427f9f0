// The chart map's rules without a window: reading chart files (good, short,
// foreign, refused), laying on the difference window's values, the zone
// table and the limit edit rule, the transformations, the chart's place in
// the picture and on a page, and the patches as recorded shapes.
#include <gtest/gtest.h>

#include <cmath>

#include "difference/chart_map.h"
#include "platform/number_format.h"

namespace {

using namespace ChartMap;

QByteArray ChartText(const QString& count, const QString& rows, const QString& header = "Quorvel 5 Chart",
                     const QString& type = "Reflective", const QString& size = "CHART_WIDTH\t10\nCHART_HEIGHT\t5\n") {
  return (header + "\nCHART_TYPE\t\"" + type + "\"\nCHART_NAME\t\"N\"\nCHART_UNITS\t\"CM\"\n" + size +
          "#\nBEGIN_DATA_FORMAT\nID\tSURFACE\tPATCH_LEFT\tPATCH_TOP\tPATCH_WIDTH\tPATCH_HEIGHT\nEND_DATA_FORMAT\n#\n"
          "NUMBER_OF_SETS\t" + count + "\nBEGIN_DATA\n" + rows + "END_DATA\n")
      .toUtf8();
}

const QString kTwoRows = "\"A1\"\t\"Matte\"\t0\t0\t1\t1\n\"A2\"\t\"Matte\"\t1.5\t2\t3\t4\n";

TEST(ChartMapRead, HeaderAndTypeTable) {
  struct Case {
    const char* header;
    const char* type;
    ReadStatus status;
  } cases[] = {
      {"Quorvel 5 Chart", "Reflective", ReadStatus::Ok},
      {"quorvel 3 chart", "reflective", ReadStatus::Ok},
      {"Quorvel 3 Chart ", "Reflective", ReadStatus::NotAChart},  // a trailing blank is refused
      {"Quorvel 4 Chart", "Reflective", ReadStatus::NotAChart},
      {"CGATS.17", "Reflective", ReadStatus::NotAChart},
      {"Quorvel 5 Chart", "Transmissive", ReadStatus::NotReflective},
      {"Quorvel 5 Chart", "Monitor", ReadStatus::NotReflective},
  };
  for (const Case& c : cases) {
    Chart chart;
    chart.NPatches = 7;  // a refused file leaves the chart before it alone
    const ReadResult r = ReadChart(ChartText("2", kTwoRows, c.header, c.type), chart);
    EXPECT_EQ(r.status, c.status) << c.header << " / " << c.type;
    if (c.status == ReadStatus::Ok) {
      EXPECT_EQ(chart.NPatches, 2);
      EXPECT_TRUE(r.messages.isEmpty());
    } else {
      EXPECT_EQ(chart.NPatches, 7);
      ASSERT_EQ(r.messages.size(), 1);
      EXPECT_EQ(r.messages[0], c.status == ReadStatus::NotAChart
                                   ? QStringLiteral("Error, not a recognized Quorvel chart file")
                                   : QStringLiteral("Error, not a reflective chart file"));
    }
  }
}

TEST(ChartMapRead, RowsSizesAndCounts) {
  Chart chart;
  ASSERT_EQ(ReadChart(ChartText("2", kTwoRows), chart).status, ReadStatus::Ok);
  EXPECT_EQ(chart.ChartSizeH, 10);
  EXPECT_EQ(chart.ChartSizeV, 5);
  ASSERT_GE(chart.Patches.size(), 2u);
  EXPECT_EQ(chart.PatchName[0], "A1");
  EXPECT_EQ(chart.PatchName[1], "A2");
  EXPECT_EQ(chart.Patches[1], (std::array<double, 4>{1.5, 2, 3, 4}));

  // Counts: truncated, rows taken by count; 0 is no chart's count and refused.
  Chart truncated;
  ReadChart(ChartText("1.9", kTwoRows), truncated);
  EXPECT_EQ(truncated.NPatches, 1);
  EXPECT_EQ(truncated.PatchName[0], "A1");
  Chart none;
  EXPECT_EQ(ReadChart(ChartText("0", kTwoRows), none).status, ReadStatus::NotAChart);
  EXPECT_EQ(none.NPatches, 0);
  EXPECT_TRUE(none.PatchName.empty());
}

TEST(ChartMapRead, TruncatedAndMalformedFilesNeverReadPastStorage) {
  const QString damaged = QStringLiteral("Error, the Quorvel chart file is damaged\n\n");
  // The file ends after the type line: a damaged file, not an empty map.
  Chart bare;
  const ReadResult cut = ReadChart("Quorvel 5 Chart\r\nCHART_TYPE\t\"Reflective\"", bare);
  EXPECT_EQ(cut.status, ReadStatus::NotAChart);
  EXPECT_EQ(cut.messages, QStringList{damaged + "Line 2: the file ends before its BEGIN_DATA line."});
  EXPECT_EQ(bare.NPatches, 0);

  // Fewer rows than the count: a damaged file, refused naming its line; the
  // chart before it stays as it was.
  Chart shortRows;
  ReadChart(ChartText("1", kTwoRows), shortRows);
  const ReadResult refused = ReadChart(ChartText("4", kTwoRows) + "\"Late\"\t\"s\"\t9\t9\t9\t9\n", shortRows);
  EXPECT_EQ(refused.status, ReadStatus::NotAChart);
  ASSERT_EQ(refused.messages.size(), 1);
  EXPECT_EQ(refused.messages[0], damaged + "Line 16: NUMBER_OF_SETS announces 4 patches, but END_DATA comes after 2.");
  EXPECT_EQ(shortRows.NPatches, 1);
  EXPECT_EQ(shortRows.PatchName[0], "A1");

  // The patches are the rows read, never a count: a count after the data
  // makes no patch to compose or draw, and one below 1 is refused with its line.
  Chart late;
  const ReadResult afterData =
      ReadChart("Quorvel 5 Chart\nCHART_TYPE\t\"Reflective\"\nBEGIN_DATA\nEND_DATA\nNUMBER_OF_SETS\t3\n", late);
  EXPECT_EQ(afterData.status, ReadStatus::Ok);
  EXPECT_TRUE(afterData.messages.isEmpty());
  EXPECT_EQ(late.NPatches, 0);
  EXPECT_TRUE(late.PatchName.empty());
  Chart negative;
  const ReadResult below = ReadChart(
      "Quorvel 5 Chart\nCHART_TYPE\t\"Reflective\"\nNUMBER_OF_SETS\t-4\nBEGIN_DATA\n\"A1\"\t\"Matte\"\t0\t0\t1\t1\nEND_DATA\n",
      negative);
  EXPECT_EQ(below.status, ReadStatus::NotAChart);
  EXPECT_EQ(below.messages, QStringList{damaged + "Line 3: NUMBER_OF_SETS is \"-4\"; a chart holds at least one patch."});
  EXPECT_EQ(negative.NPatches, 0);

  // A count no chart has is refused before anything is made for it.
  Chart absurd;
  const ReadResult big = ReadChart(ChartText("999979", kTwoRows), absurd);
  EXPECT_EQ(big.status, ReadStatus::NotAChart);
  EXPECT_TRUE(absurd.Patches.empty());
  EXPECT_EQ(absurd.DrawableCount(), 0);
  QStringList messages;
  EXPECT_FALSE(AddPatches(absurd, -4, messages));  // the storage rule stays for callers
  EXPECT_EQ(messages, QStringList{QStringLiteral("** Error ** Unable to allocate storage for chart patches.")});

  // Letters where numbers belong, and a chart of no size, are refused.
  for (const QByteArray& bytes : {ChartText("1", "\"P\"\t\"s\"\tleft\t0\t2\t1\n"),
                                  ChartText("1", "\"P\"\t\"s\"\t0\t0\t2\t1\n", "Quorvel 5 Chart", "Reflective",
                                            "CHART_WIDTH\t0\nCHART_HEIGHT\t5\n")}) {
    Chart bad;
    EXPECT_EQ(ReadChart(bytes, bad).status, ReadStatus::NotAChart);
    EXPECT_EQ(bad.NPatches, 0);
  }

  // Windows-1252 names survive.
  Chart text;
  QByteArray bytes = ChartText("1", "\"Grxn\"\t\"s\"\t1\t0\t2\t1\n");
  bytes.replace("Grxn", "Gr\xfcn");  // a Windows-1252 file
  ReadChart(bytes, text);
  EXPECT_EQ(text.Patches[0], (std::array<double, 4>{1, 0, 2, 1}));
  EXPECT_EQ(text.PatchName[0], QString::fromUtf8("Gr\xc3\xbcn"));
}

TEST(ChartMapRead, SecondSmallerChartKeepsRowsAndMissingValuesStay) {
  Chart chart;
  ReadChart(ChartText("2", kTwoRows), chart);
  ReadChart(ChartText("1", "\"Z\"\t\"s\"\t0\t0\t5\t5\n", "Quorvel 5 Chart", "Reflective", ""), chart);
  EXPECT_EQ(chart.NPatches, 1);
  EXPECT_EQ(chart.PatchName[1], "A2");  // hidden by NPatches
  EXPECT_EQ(chart.ChartSizeH, 10);      // not in the second file

  // A third chart whose rows fall short of its count is refused: the chart
  // on show stays, never a mix of the two.
  EXPECT_EQ(ReadChart(ChartText("2", "\"Y\"\t\"s\"\t0\t0\t1\t1\n"), chart).status, ReadStatus::NotAChart);
  EXPECT_EQ(chart.NPatches, 1);
  EXPECT_EQ(chart.PatchName[0], "Z");
}

TEST(ChartMapRead, InchesAndCentimetresGiveTheSameMap) {
  Chart inches, cm;
  ReadChart(ChartText("1", "\"P\"\t\"s\"\t1\t1\t2\t1\n", "Quorvel 5 Chart", "Reflective",
                      "CHART_WIDTH\t4\nCHART_HEIGHT\t2\n"),
            inches);
  ReadChart(ChartText("1", "\"P\"\t\"s\"\t2.54\t2.54\t5.08\t2.54\n", "Quorvel 5 Chart", "Reflective",
                      "CHART_WIDTH\t10.16\nCHART_HEIGHT\t5.08\n"),
            cm);
  Transforms ti, tc;
  Set_Chart(ti, inches.ChartSizeH, inches.ChartSizeV, 750, 500);
  Set_Chart(tc, cm.ChartSizeH, cm.ChartSizeV, 750, 500);
  QStringList m;
  AddPatches(inches, 1, m);
  AddPatches(cm, 1, m);
  const auto a = ComposePatches(inches, ti, {1, 2, 3, 4}, 7.2);
  const auto b = ComposePatches(cm, tc, {1, 2, 3, 4}, 7.2);
  ASSERT_EQ(a.size(), b.size());
  EXPECT_NEAR(a[0].x, b[0].x, 1e-9);
  EXPECT_NEAR(a[0].w, b[0].w, 1e-9);
}

TEST(ChartMapRead, LabelName) {
  EXPECT_EQ(ChartLabelName("/d/Swatches.TXT"), "Swatches");
  EXPECT_EQ(ChartLabelName("/d/Swatches.csv"), "Swatches.csv");
}

// The four reasons a load lays no values on, tried in this order, each
// answered with a text that names its own numbers; with enough rows and a ΔE
// metric the values go on and there is no text. Before, the answer was a
// bare false that the window threw away: a valid chart stayed white without
// a word.
TEST(ChartMapLayOn, ReasonsAndTheirTexts) {
  auto source = [](bool enabled, std::int64_t refs, std::int64_t tests, const char* metric) {
    return DifferenceSource{enabled, refs, tests, metric, [](const std::string& m, std::int64_t row) {
                              return (m == "dE94" ? 100.0 : 0.0) + double(row);
                            }};
  };
  struct Case {
    std::int64_t patches;
    DifferenceSource s;
    LayOutcome outcome;
    const char* text;
  } cases[] = {
      {24, source(true, 30, 30, "dE94"), LayOutcome::LaidOn, ""},
      {24, source(true, 24, 24, "dE(ab)"), LayOutcome::LaidOn, ""},
      {24, source(false, 30, 30, "dE94"), LayOutcome::NoDifferences,
       "No values: the difference window has no differences computed."},
      {6, source(true, 1, 5, "dE(ab)"), LayOutcome::FewReferences,
       "No values: the chart has 6 patches; the difference window has 1 reference and 5 tests, fewer references "
       "than patches."},
      {1, source(true, 0, 0, "dE(ab)"), LayOutcome::FewReferences,
       "No values: the chart has 1 patch; the difference window has 0 references and 0 tests, fewer references "
       "than patches."},
      {24, source(true, 24, 23, "dE94"), LayOutcome::FewTests,
       "No values: the chart has 24 patches; the difference window has 24 references and 23 tests, fewer tests "
       "than patches."},
      {6, source(true, 6, 1, "dE94"), LayOutcome::FewTests,
       "No values: the chart has 6 patches; the difference window has 6 references and 1 test, fewer tests than "
       "patches."},
      {24, source(true, 24, 24, "dCCT"), LayOutcome::MetricNotShown,
       "No values: the pass/fail metric is dCCT; the map shows dE(ab), dE(CMC), dE94 or dE2000."},
  };
  for (const Case& c : cases) {
    Chart chart;
    QStringList m;
    AddPatches(chart, c.patches, m);
    const LayOutcome outcome = LayDifferences(chart, c.s);
    EXPECT_EQ(outcome, c.outcome) << c.text;
    EXPECT_EQ(NoValuesText(outcome, chart.NPatches, c.s).toStdString(), c.text);
    const double last = chart.Delta[static_cast<std::size_t>(c.patches - 1)];
    const double laid = (c.s.PassFail == "dE94" ? 100.0 : 0.0) + double(c.patches - 1);
    EXPECT_EQ(last, c.outcome == LayOutcome::LaidOn ? laid : -1.0) << c.text;
  }
}

TEST(ChartMapZones, ZoneTable) {
  const std::array<double, 4> z{1, 2, 3, 4};
  struct Case {
    double d;
    int zone;
    Rgb colour;
  } cases[] = {{-1, 0, {255, 255, 255}}, {0, 0, {255, 255, 255}},   {1e-9, 1, {116, 255, 128}},
               {1, 1, {116, 255, 128}},  {1.5, 2, {192, 255, 116}}, {3, 3, {255, 255, 144}},
               {4, 4, {255, 196, 144}},  {4.01, 5, {255, 152, 160}}, {std::nan(""), 0, {255, 255, 255}}};
  for (const Case& c : cases) {
    EXPECT_EQ(ZoneOf(c.d, z), c.zone) << c.d;
    EXPECT_EQ(ZoneColor(ZoneOf(c.d, z)), c.colour) << c.d;
  }
}

TEST(ChartMapZones, LimitEditTable) {
  Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
  struct Case {
    std::array<double, 4> from;
    int k;
    double v;
    bool accepted;
    std::array<double, 4> to;
    const char* message;
  } cases[] = {
      {{1, 2, 3, 4}, 0, 2.5, true, {2.5, 3.5, 4.5, 5.5}, ""},
      {{1, 2, 3, 4}, 0, 1.5, true, {1.5, 2, 3, 4}, ""},
      {{1, 2, 3, 4}, 1, 3, true, {1, 3, 4, 5}, ""},
      {{1, 2, 5, 6}, 0, 2, true, {2, 3, 5, 6}, ""},
      {{1, 2, 3, 4}, 3, 1000, true, {1, 2, 3, 1000}, ""},
      {{1, 2, 3, 4}, 0, 1.234, true, {1.234, 2, 3, 4}, ""},
      {{1, 2, 3, 4}, 2, 2, false, {1, 2, 3, 4}, "The difference zone value must be greater than 2.00"},
      {{1, 2, 3, 4}, 0, 0, false, {1, 2, 3, 4}, "The difference zone value must be greater than 0."},
      {{1, 2, 3, 4}, 0, -3, false, {1, 2, 3, 4}, "The difference zone value must be greater than 0."},
      // An infinity is no limit: it used to push every higher one to infinity.
      {{1, 2, 3, 4}, 1, HUGE_VAL, false, {1, 2, 3, 4}, "The difference zone value must be greater than 1.00"},
  };
  for (const Case& c : cases) {
    const ZoneEdit e = EditZoneLimit(c.from, c.k, c.v);
    EXPECT_EQ(e.accepted, c.accepted) << c.k << " " << c.v;
    EXPECT_EQ(e.limits, c.to) << c.k << " " << c.v;
    EXPECT_EQ(e.message, QString::fromUtf8(c.message));
  }
  const ZoneEdit shown = EditZoneLimit({1, 2, 3, 4}, 0, 1.234);
  EXPECT_EQ(shown.texts[0], "1.23");
  const ZoneEdit refused = EditZoneLimit({1, 2, 3, 4}, 2, 2);
  EXPECT_EQ(refused.texts[2], "3.00");
}

TEST(ChartMapLayout, TransformationErrors) {
  Transforms t;
  EXPECT_EQ(t.Set_Window(21, 0, 1, 0, 1), 1);
  EXPECT_EQ(t.Set_Window(-1, 0, 1, 0, 1), 1);
  EXPECT_EQ(t.Set_Window(0, 1, 1, 0, 1), 2);
  EXPECT_EQ(t.Set_Viewport(25, 0, 0, 0, 0), 1);
  EXPECT_EQ(t.Set_Viewport(0, 0, 1, 0, 1), 0);
  EXPECT_EQ(t.Set_Viewport(0, 0, 1.0001, 0, 1), 3);
  EXPECT_EQ(TransformErrorText(2), "Invalid rectangle definition");
}

TEST(ChartMapLayout, SetChartPlacementsAndPatchScale) {
  Transforms t;
  const SetChartResult wide = Set_Chart(t, 10, 5, 750, 500);
  ASSERT_EQ(wide.error, 0);
  EXPECT_EQ(wide.placement.Aspect_Ratio_H, 0.5);
  EXPECT_EQ(wide.placement.Pic_Viewport_Xmax, 3599);
  EXPECT_EQ(wide.placement.Pic_Viewport_Ymax, 1799);
  EXPECT_EQ(wide.placement.windowWidth, 750);
  EXPECT_EQ(wide.placement.windowHeight, 250);
  double x, y, w, h;
  t.Transform(0, 0, 0, x, y);
  t.Transform(0, 1, 1, w, h);
  EXPECT_EQ(x, 0);
  EXPECT_NEAR(w, 359.9, 1e-9);
  EXPECT_NEAR(h, 359.9, 1e-9);

  const SetChartResult tall = Set_Chart(t, 5, 10, 750, 500);
  EXPECT_EQ(tall.placement.Aspect_Ratio_W, 0.5);
  EXPECT_EQ(tall.placement.Pic_Viewport_Xmax, 1799);
  EXPECT_EQ(tall.placement.windowWidth, 375);
  const SetChartResult square = Set_Chart(t, 3, 3, 750, 500);
  EXPECT_EQ(square.placement.Aspect_Ratio_W, 1);
  EXPECT_EQ(square.placement.windowHeight, 500);
  Transforms before = t;
  EXPECT_EQ(Set_Chart(t, 0, 5, 750, 500).error, 2);
  EXPECT_EQ(t.SL_Window, before.SL_Window);

  int W = 901, H = 1;
  ResizeKeepingAspect(1.0, 0.5, W, H);
  EXPECT_EQ(H, 450);
}

TEST(ChartMapLayout, PrintedAndStretchedDestination) {
  DestRect tall = Destination(1799, 3599, 600, 800, true);
  EXPECT_NEAR(tall.w, 800.0 * 1799 / 3599, 1e-9);
  EXPECT_EQ(tall.h, 800);
  DestRect wide = Destination(3599, 1799, 600, 800, true);
  EXPECT_EQ(wide.w, 600);
  EXPECT_NEAR(wide.h, 600.0 * 1799 / 3599, 1e-9);
  DestRect screen = Destination(3599, 1799, 500, 500, false);
  EXPECT_EQ(screen.w, 500);
  EXPECT_EQ(screen.h, 500);
}

TEST(ChartMapShapes, PatchesWithValuesAndNames) {
  Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
  Chart chart;
  ReadChart(ChartText("3", kTwoRows + "\"A3\"\t\"s\"\t2\t0\t1\t1\n"), chart);
  Transforms t;
  Set_Chart(t, 10, 5, 750, 500);
  QStringList m;
  AddPatches(chart, 3, m);
  EXPECT_TRUE(ComposePatches(Chart{}, t, {1, 2, 3, 4}, 7.2).empty());
  chart.Delta = {0.0, 4.01, -1.0};
  const auto s = ComposePatches(chart, t, {1, 2, 3, 4}, 7.2);
  // Patch 0: white with "0.00"; patch 1: zone 5 with "4.01"; patch 2: white,
  // name only. Every fill comes before every label, so that no patch covers
  // a label running past its neighbour's edge.
  ASSERT_EQ(s.size(), 8u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s[i].kind, Shape::Fill) << i;
  EXPECT_EQ(s[0].colour, (Rgb{255, 255, 255}));
  EXPECT_EQ(s[1].colour, (Rgb{255, 152, 160}));
  EXPECT_EQ(s[3].text, "0.00");
  EXPECT_TRUE(s[3].bold);
  EXPECT_NEAR(s[3].size, 12 * 7.2, 1e-9);
  EXPECT_NEAR(s[3].x, 359.9 / 2, 1e-9);
  EXPECT_EQ(s[4].text, "4.01");
  EXPECT_EQ(s[5].kind, Shape::NameLabel);
  EXPECT_EQ(s[5].text, "A1");
  EXPECT_NEAR(s[5].x, 2 * 7.2, 1e-9);
  EXPECT_NEAR(s[5].size, 9 * 7.2, 1e-9);
  EXPECT_EQ(s[7].text, "A3");

  // Shown at a scale that would make them smaller than legible, the labels
  // are drawn at the smallest size that reads; larger ones keep theirs.
  const auto shown = ComposePatches(chart, t, {1, 2, 3, 4}, 7.2, 80);
  ASSERT_EQ(shown.size(), 8u);
  EXPECT_NEAR(shown[3].size, 12 * 7.2, 1e-9);
  EXPECT_NEAR(shown[5].size, 80, 1e-9);
  EXPECT_NEAR(shown[5].x, 2 * 7.2, 1e-9);
}

}  // namespace
