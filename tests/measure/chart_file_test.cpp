// The chart definition file without a window: the three writers against
// golden files (the reflective one also against the format's worked example,
// line by line), one table of reading cases, the rows a block takes with and
// without a count, and a round trip per chart type of text the format cannot
// carry as it stands.
//
// Golden files: tests/measure/golden/chart_*.txt, regression pins checked by
// eye against the format. Regenerate with
//   QUORVEL_REGENERATE_GOLDEN=1 build/tests/measure_tests --gtest_filter='ChartFileGolden*'
// and read the diff before committing.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

#include "measure/chart_file.h"

namespace {

using namespace ChartFile;

QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void ExpectGolden(const QString& name, const QByteArray& actual) {
  const QString path = QStringLiteral(QUORVEL_SOURCE_DIR "/tests/measure/golden/") + name;
  if (qEnvironmentVariableIsSet("QUORVEL_REGENERATE_GOLDEN")) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(actual);
    return;
  }
  EXPECT_EQ(ReadBytes(path).toStdString(), actual.toStdString()) << "golden file " << name.toStdString();
}

// The worked example of the format: a reflective chart of two patches,
// 8 cm by 4 cm, on paper.
Chart GlossTest(ChartType type) {
  Chart c;
  c.Type = type;
  c.Name = "Gloss test";
  c.ChartUnits = Units::Centimetres;
  c.Width = "8";
  c.Height = "4";
  c.Material = "paper";
  if (type == ChartType::Reflective) {
    c.Rows = {{"Untitled-0", "matte", "1", "1", "2", "2"}, {"Untitled-1", "matte", "3.5", "1", "2", "2"}};
  } else {
    c.Rows = {{"Untitled-0", "1", "1", "2", "2"}, {"Untitled-1", "3.5", "1", "2", "2"}};
  }
  return c;
}

TEST(ChartFileGolden, ReflectiveWorkedExample) {
  const QByteArray bytes = Bytes(GlossTest(ChartType::Reflective));
  // The example's 22 lines, field by field, every line ending in CR LF.
  const char* const kLines[] = {
      "Quorvel 5 Chart", "CHART_TYPE\t\"Reflective\"", "CHART_NAME\t\"Gloss test\"", "CHART_UNITS\t\"CM\"",
      "CHART_WIDTH\t8", "CHART_HEIGHT\t4", "UL_DESCRIPTION\t\"\"", "UR_DESCRIPTION\t\"\"", "LL_DESCRIPTION\t\"\"",
      "LR_DESCRIPTION\t\"\"", "MANUFACTURER\t\"\"", "MATERIAL\t\"paper\"", "#", "BEGIN_DATA_FORMAT",
      "ID\tSURFACE\tPATCH_LEFT\tPATCH_TOP\tPATCH_WIDTH\tPATCH_HEIGHT", "END_DATA_FORMAT", "#",
      "NUMBER_OF_SETS\t2", "BEGIN_DATA", "\"Untitled-0\"\t\"matte\"\t1\t1\t2\t2",
      "\"Untitled-1\"\t\"matte\"\t3.5\t1\t2\t2", "END_DATA"};
  QByteArray expected;
  for (const char* l : kLines) expected += QByteArray(l) + "\r\n";
  EXPECT_EQ(bytes.toStdString(), expected.toStdString());
  ExpectGolden("chart_reflective.txt", bytes);
}

TEST(ChartFileGolden, TransmissiveAndDisplayCharts) {
  // The same chart by the transmissive writer: small-letter type and units,
  // no surface.
  const QByteArray trans = Bytes(GlossTest(ChartType::Transmissive));
  EXPECT_TRUE(trans.contains("CHART_TYPE\t\"transmissive\"\r\nCHART_NAME\t\"Gloss test\"\r\nCHART_UNITS\t\"cm\"\r\n"));
  EXPECT_TRUE(trans.contains("\r\nID\tPATCH_LEFT\tPATCH_TOP\tPATCH_WIDTH\tPATCH_HEIGHT\r\n"));
  EXPECT_TRUE(trans.contains("\r\n\"Untitled-1\"\t3.5\t1\t2\t2\r\nEND_DATA\r\n"));
  ExpectGolden("chart_transmissive.txt", trans);

  // The display example: two patches, 13 lines.
  Chart mon;
  mon.Type = ChartType::EmissiveMonitor;
  mon.Name = "Untitled";
  mon.Rows = {{"R000-G128-B255", "0", "128", "255"}, {"x", "255", "255", "255"}};
  const QByteArray bytes = Bytes(mon);
  const QStringList lines = QString::fromUtf8(bytes).split("\r\n");
  ASSERT_EQ(lines.size(), 14);  // 13 lines and the empty text after the last line end
  EXPECT_EQ(lines[1], "CHART_TYPE\t\"Emissive_monitor\"");
  EXPECT_EQ(lines[5], "ID\tRGB_R\tRGB_G\tRGB_B");
  EXPECT_EQ(lines[8], "NUMBER_OF_SETS\t2");
  EXPECT_EQ(lines[10], "\"R000-G128-B255\"\t0\t128\t255");
  EXPECT_EQ(lines[12], "END_DATA");
  ExpectGolden("chart_display.txt", bytes);
}

// ---- reading ---------------------------------------------------------------------------

QByteArray Join(const QStringList& lines, const char* eol = "\n") {
  return lines.join(QString::fromLatin1(eol)).toUtf8() + eol;
}

// A reflective file with the lines between the type and the data replaced.
QStringList ReflFile(const QStringList& keywords, const QString& count, const QStringList& rows,
                     const QString& tag = "Quorvel 5 Chart", const QString& typeLine = "CHART_TYPE\t\"Reflective\"") {
  QStringList l{tag, typeLine};
  l << keywords << "#" << "BEGIN_DATA_FORMAT" << "ID\tSURFACE\tPATCH_LEFT\tPATCH_TOP\tPATCH_WIDTH\tPATCH_HEIGHT"
    << "END_DATA_FORMAT" << "#";
  if (!count.isNull()) l << "NUMBER_OF_SETS\t" + count;
  l << "BEGIN_DATA" << rows << "END_DATA";
  return l;
}

QStringList Rows(int n) {
  QStringList rows;
  for (int i = 0; i < n; ++i) rows << QString("\"P%1\"\t\"matte\"\t%1\t0\t1\t1").arg(i);
  return rows;
}

TEST(ChartFileRead, CasesTable) {
  const QStringList full{"CHART_NAME\t\"Gloss\"", "CHART_UNITS\t\"IN\"", "CHART_WIDTH\t8", "CHART_HEIGHT\t4",
                         "UL_DESCRIPTION\t\"ul\"", "MANUFACTURER\t\"Acme\"", "MATERIAL\t\"paper\""};
  const QString damaged = QStringLiteral("Error, the Quorvel chart file is damaged\n\n");
  struct Case {
    const char* what;
    QByteArray bytes;
    ReadStatus status;
    int rows;                // rows taken
    std::function<void(const Chart&)> check;  // more to check, or none
    QString message;         // the whole message of a refused file
  };
  auto withUnits = [&](const char* units) {
    return Join(ReflFile({QString("CHART_UNITS\t\"%1\"").arg(units)}, "1", Rows(1)));
  };
  QByteArray bom = "\xEF\xBB\xBF" + Join(ReflFile(full, "2", Rows(2)));
  const std::vector<Case> cases = {
      {"LF", Join(ReflFile(full, "2", Rows(2))), ReadStatus::Ok, 2,
       [](const Chart& c) {
         EXPECT_EQ(c.Name, "Gloss");
         EXPECT_EQ(c.ChartUnits, Units::Inches);
         EXPECT_EQ(c.Width, "8");
         EXPECT_EQ(c.Height, "4");
         EXPECT_EQ(c.DescribeUL, "ul");
         EXPECT_EQ(c.Manufacturer, "Acme");
         EXPECT_EQ(c.Material, "paper");
         EXPECT_FALSE(c.Holds(kDescribeLR));  // not in the file: the window keeps its own
         EXPECT_EQ(c.Rows[1], (QStringList{"P1", "matte", "1", "0", "1", "1"}));
       }, {}},
      {"CR LF", Join(ReflFile(full, "2", Rows(2)), "\r\n"), ReadStatus::Ok, 2, nullptr, {}},
      {"CR", Join(ReflFile(full, "2", Rows(2)), "\r"), ReadStatus::Ok, 2,
       [](const Chart& c) { EXPECT_EQ(c.Material, "paper"); }, {}},
      {"BOM", bom, ReadStatus::Ok, 2, nullptr, {}},
      {"old tag, small letters", Join(ReflFile(full, "2", Rows(2), "quorvel 3 chart")), ReadStatus::Ok, 2, nullptr, {}},
      {"tag with a trailing blank", Join(ReflFile(full, "2", Rows(2), "Quorvel 5 Chart ")), ReadStatus::NotAChart, 0,
       nullptr, "Error, not a recognized Quorvel chart file"},
      {"empty file", QByteArray(), ReadStatus::NotAChart, 0, nullptr, "Error, not a recognized Quorvel chart file"},
      {"type unquoted", Join(ReflFile(full, "2", Rows(2), "Quorvel 5 Chart", "CHART_TYPE\tReflective")),
       ReadStatus::WrongType, 0, nullptr, "Error, not a reflective chart file"},
      {"another type", Join(ReflFile(full, "2", Rows(2), "Quorvel 5 Chart", "CHART_TYPE\t\"transmissive\"")),
       ReadStatus::WrongType, 0, nullptr, "Error, not a reflective chart file"},
      {"type in small letters, other keyword", Join(ReflFile(full, "1", Rows(1), "Quorvel 5 Chart", "X\t\"reflective\"")),
       ReadStatus::Ok, 1, nullptr, {}},
      {"keyword followed by a blank", Join(ReflFile({"CHART_NAME \t\"skipped\"", "material\t\"m\""}, "1", Rows(1))),
       ReadStatus::Ok, 1,
       [](const Chart& c) {
         EXPECT_FALSE(c.Holds(kName));
         EXPECT_EQ(c.Material, "m");  // keywords in small letters count
       }, {}},
      {"units cm", withUnits("cm"), ReadStatus::Ok, 1,
       [](const Chart& c) { EXPECT_EQ(c.ChartUnits, Units::Centimetres); }, {}},
      {"units IN", withUnits("IN"), ReadStatus::Ok, 1, [](const Chart& c) { EXPECT_EQ(c.ChartUnits, Units::Inches); }, {}},
      {"units empty", withUnits(""), ReadStatus::Ok, 1, [](const Chart& c) {
         EXPECT_TRUE(c.Holds(kUnits));
         EXPECT_EQ(c.ChartUnits, Units::Inches);
       }, {}},
      {"no material", Join(ReflFile({"CHART_NAME\t\"n\""}, "1", Rows(1))), ReadStatus::Ok, 1,
       [](const Chart& c) { EXPECT_FALSE(c.Holds(kMaterial)); }, {}},
      {"count 3, five rows", Join(ReflFile(full, "3", Rows(5))), ReadStatus::Ok, 3, nullptr, {}},
      // A count the rows fall short of: the rows up to END_DATA.
      {"count 5, three rows", Join(ReflFile(full, "5", Rows(3))), ReadStatus::Ok, 3,
       [](const Chart& c) { EXPECT_EQ(c.Count, 5); }, {}},
      {"count 2.9", Join(ReflFile(full, "2.9", Rows(5))), ReadStatus::Ok, 2,
       [](const Chart& c) { EXPECT_EQ(c.Count, 2); }, {}},
      {"count 1e12", Join(ReflFile(full, "1e12", Rows(3))), ReadStatus::Ok, 3, nullptr, {}},
      // Missing fields are empty texts.
      {"short rows", Join(ReflFile(full, "2", {"\"A\"\t\"gloss\"\t1", "\"B"})), ReadStatus::Ok, 2,
       [](const Chart& c) {
         EXPECT_EQ(c.Rows[0], (QStringList{"A", "gloss", "1", "", "", ""}));
         EXPECT_EQ(c.Rows[1], (QStringList{"B", "", "", "", "", ""}));
       }, {}},
      // Cells and sizes are texts, taken as they stand.
      {"cells that are no numbers",
       Join(ReflFile({"CHART_WIDTH\twide", "CHART_HEIGHT\t0"}, "1", {"\"A\"\t\"m\"\tx\t-1\t0\t"})), ReadStatus::Ok,
       1,
       [](const Chart& c) {
         EXPECT_EQ(c.Width, "wide");
         EXPECT_EQ(c.Height, "0");
         EXPECT_EQ(c.Rows[0], (QStringList{"A", "m", "x", "-1", "0", ""}));
       }, {}},
      {"unknown keys and a second type line",
       Join(ReflFile({"FOO\t\"bar\"", "CHART_TYPE\t\"transmissive\"", "", "CHART_NAME\t\"n\""}, "1", Rows(1))),
       ReadStatus::Ok, 1, [](const Chart& c) { EXPECT_EQ(c.Name, "n"); }, {}},
      {"keyword twice takes the later value",
       Join(ReflFile({"CHART_NAME\t\"first\"", "CHART_NAME\t\"second\""}, "1", Rows(1))), ReadStatus::Ok, 1,
       [](const Chart& c) { EXPECT_EQ(c.Name, "second"); }, {}},
      {"name with a double quote reads up to it", Join(ReflFile({"CHART_NAME\t\"A \"B\" C\""}, "1", Rows(1))),
       ReadStatus::Ok, 1, [](const Chart& c) { EXPECT_EQ(c.Name, "A "); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadResult r = Read(c.bytes, ChartType::Reflective, Reader::Definition);
    EXPECT_EQ(r.status, c.status);
    if (c.status != ReadStatus::Ok) {
      EXPECT_EQ(r.message.toStdString(), c.message.toStdString());
      EXPECT_EQ(r.chart.Held, 0u);
      EXPECT_TRUE(r.chart.Rows.empty());
      continue;
    }
    EXPECT_TRUE(r.message.isEmpty());
    EXPECT_EQ(static_cast<int>(r.chart.Rows.size()), c.rows);
    for (const QStringList& row : r.chart.Rows) EXPECT_EQ(row.size(), 6);
    if (c.check && static_cast<int>(r.chart.Rows.size()) == c.rows) c.check(r.chart);
  }
}

// A block without a count before it, or after a count of 0 or less: the
// definition windows take its first row, the measurement windows none (a
// count below 1 they refuse); every block ends at its END_DATA line.
TEST(ChartFileRead, RowBlockWithoutCount) {
  struct Case {
    const char* what;
    QStringList lines;
    int definition, measuring;
  } cases[] = {
      {"no count", ReflFile({}, QString(), Rows(3)), 1, 0},
      {"BEGIN_DATA before the count",
       {"Quorvel 5 Chart", "CHART_TYPE\t\"Reflective\"", "BEGIN_DATA", "\"A\"\t\"m\"\t0\t0\t1\t1",
        "\"B\"\t\"m\"\t1\t0\t1\t1", "END_DATA", "NUMBER_OF_SETS\t2"},
       1, 0},
      {"first line END_DATA", ReflFile({}, QString(), {}), 0, 0},
      // The definition windows append it; the measurement windows start
      // the chart again with it (DisplayChartOfTwoBlocks).
      {"a second block counts afresh",
       ReflFile({}, "2", Rows(3) + QStringList{"END_DATA", "BEGIN_DATA"} + Rows(3)), 4, 2},
      {"count 0", ReflFile({}, "0", Rows(3)), 1, -1},
      {"count -2", ReflFile({}, "-2", Rows(3)), 1, -1},
      {"count in letters", ReflFile({}, "many", Rows(3)), 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray bytes = Join(c.lines);
    // How many rows a block takes, whatever they hold.
    const ReadResult first = Read(bytes, ChartType::Reflective, Reader::Definition);
    const ReadResult none = Read(bytes, ChartType::Reflective, Reader::Measuring);
    ASSERT_EQ(first.status, ReadStatus::Ok);
    EXPECT_EQ(static_cast<int>(first.chart.Rows.size()), c.definition);
    if (c.measuring >= 0) {
      EXPECT_EQ(none.status, ReadStatus::Ok);
      EXPECT_EQ(static_cast<int>(none.chart.Rows.size()), c.measuring);
    } else {
      EXPECT_EQ(none.status, ReadStatus::NotAChart);
    }
    EXPECT_TRUE(first.chart.Holds(kRowBlock));
  }
  // The count after the data is still the chart's count.
  const ReadResult late = Read(Join(cases[1].lines), ChartType::Reflective, Reader::Definition);
  EXPECT_EQ(late.chart.Count, 2);
  ASSERT_EQ(late.chart.Rows.size(), 1u);
  EXPECT_EQ(late.chart.Rows[0][0], "A");
}

// The measuring windows and the chart map refuse a damaged file as damaged,
// then the line and what was wrong: the file is never taken as a smaller or
// blank chart, or as one whose count is no count. The definition windows
// open the same files as they stand.
TEST(ChartFileRead, DamagedFiles) {
  const QString head = QStringLiteral("Error, the Quorvel chart file is damaged\n\n");
  constexpr int kRefused = -1;
  struct Case {
    const char* what;
    int definition;  // the rows the definition windows take, or kRefused alike
    QByteArray bytes;
    ChartType type;
    QString message;  // the Measuring reader's; empty: read (Ok)
  } cases[] = {
      {"count 6, four rows", 4, Join(ReflFile({}, "6", Rows(4))), ChartType::Reflective,
       "Line 14: NUMBER_OF_SETS announces 6 patches, but END_DATA comes after 4."},
      {"count 6, the file ends after four rows", 4, Join(ReflFile({}, "6", Rows(4)).mid(0, 13)), ChartType::Reflective,
       "Line 13: NUMBER_OF_SETS announces 6 patches, but the file ends after 4."},
      // The fourth row lost the end of its height and its line end: three
      // patches are whole.
      {"count 6, the file cut inside the fourth row", 4,
       Join(ReflFile({}, "6", Rows(3) + QStringList{"\"P3\"\t\"matte\"\t3\t0\t1\t12"}).mid(0, 13)).chopped(2),
       ChartType::Reflective, "Line 13: NUMBER_OF_SETS announces 6 patches, but the file ends after 3."},
      {"count 2, END_DATA after one row", 1, Join(ReflFile({}, "2", Rows(1) + QStringList{"END_DATA"} + Rows(3))),
       ChartType::Reflective, "Line 11: NUMBER_OF_SETS announces 2 patches, but END_DATA comes after 1."},
      // A count below 1 is no count: the rows after it are not the chart's.
      {"count -4, twelve rows", 1, Join(ReflFile({}, "-4", Rows(12))), ChartType::Reflective,
       "Line 8: NUMBER_OF_SETS is \"-4\"; a chart holds at least one patch."},
      {"count 0", 1, Join(ReflFile({}, "0", Rows(3))), ChartType::Reflective,
       "Line 8: NUMBER_OF_SETS is \"0\"; a chart holds at least one patch."},
      {"count in letters", 1, Join(ReflFile({}, "many", Rows(3))), ChartType::Reflective,
       "Line 8: NUMBER_OF_SETS is \"many\"; a chart holds at least one patch."},
      {"a transmissive chart of count 0", 1,
       Join({"Quorvel 5 Chart", "CHART_TYPE\t\"transmissive\"", "NUMBER_OF_SETS\t0", "BEGIN_DATA",
             "\"T\"\t1\t2\t3\t4", "END_DATA"}),
       ChartType::Transmissive, "Line 3: NUMBER_OF_SETS is \"0\"; a chart holds at least one patch."},
      // A display chart may count 0 patches (ChartFileRead.DisplayChartOfNoPatches), no fewer.
      {"a monitor chart of count -1", 1,
       Join({"Quorvel 5 Chart", "CHART_TYPE\t\"Emissive_monitor\"", "NUMBER_OF_SETS\t-1", "BEGIN_DATA",
             "\"M\"\t1\t2\t3", "END_DATA"}),
       ChartType::EmissiveMonitor, "Line 3: NUMBER_OF_SETS is \"-1\"; a display chart holds 0 patches or more."},
      {"a monitor chart whose count is in letters", 1,
       Join({"Quorvel 5 Chart", "CHART_TYPE\t\"Emissive_monitor\"", "NUMBER_OF_SETS\tnone", "BEGIN_DATA",
             "\"M\"\t1\t2\t3", "END_DATA"}),
       ChartType::EmissiveMonitor, "Line 3: NUMBER_OF_SETS is \"none\"; a display chart holds 0 patches or more."},
      // Only the two header lines: no chart, though nothing in it is wrong.
      {"a monitor chart of its header lines alone", 0, Join({"Quorvel 5 Chart", "CHART_TYPE\t\"Emissive_monitor\""}),
       ChartType::EmissiveMonitor, "Line 2: the file ends before its BEGIN_DATA line."},
      // Cut short: before its rows, or inside them.
      {"the file ends after its type", 0, Join({"Quorvel 5 Chart", "CHART_TYPE\t\"Reflective\""}), ChartType::Reflective,
       "Line 2: the file ends before its BEGIN_DATA line."},
      {"the file ends before BEGIN_DATA", 0, Join(ReflFile({"CHART_WIDTH\t8"}, "2", Rows(2)).mid(0, 9)),
       ChartType::Reflective, "Line 9: the file ends before its BEGIN_DATA line."},
      {"the file ends after BEGIN_DATA", 0, Join({"Quorvel 5 Chart", "CHART_TYPE\t\"Reflective\"", "BEGIN_DATA"}),
       ChartType::Reflective, "Line 3: the file ends before the END_DATA line of its patches."},
      {"a block without a count cut short", 1,
       Join({"Quorvel 5 Chart", "CHART_TYPE\t\"Reflective\"", "BEGIN_DATA", "\"A\"\t\"m\"\t0\t0\t1\t1",
             "\"B\"\t\"m\"\t1\t0\t1\t1"}),
       ChartType::Reflective, "Line 5: the file ends before the END_DATA line of its patches."},
      {"a counted block without END_DATA", 2, Join(ReflFile({}, "2", Rows(3)).mid(0, 12)), ChartType::Reflective,
       "Line 12: the file ends before the END_DATA line of its patches."},
      {"width 0", 1, Join(ReflFile({"CHART_WIDTH\t0", "CHART_HEIGHT\t4"}, "1", Rows(1))), ChartType::Reflective,
       "Line 3: CHART_WIDTH is \"0\"; the chart's width must be a number greater than 0."},
      {"height 0", 1, Join(ReflFile({"CHART_WIDTH\t8", "CHART_HEIGHT\t0"}, "1", Rows(1))), ChartType::Reflective,
       "Line 4: CHART_HEIGHT is \"0\"; the chart's height must be a number greater than 0."},
      {"height in letters", 1, Join(ReflFile({"CHART_HEIGHT\tfour"}, "1", Rows(1))), ChartType::Reflective,
       "Line 3: CHART_HEIGHT is \"four\"; the chart's height must be a number greater than 0."},
      {"negative width", 1, Join(ReflFile({"CHART_WIDTH\t-8"}, "1", Rows(1))), ChartType::Reflective,
       "Line 3: CHART_WIDTH is \"-8\"; the chart's width must be a number greater than 0."},
      {"letters in a patch size", 2, Join(ReflFile({}, "2", {"\"A\"\t\"m\"\t0\t0\t1\t1", "\"B\"\t\"m\"\t1\t0\tw\t1"})),
       ChartType::Reflective, "Line 11: PATCH_WIDTH of patch \"B\" is \"w\", not a number."},
      // A patch of no area is drawn as a line and measured nowhere.
      {"a patch of width 0", 2,
       Join(ReflFile({"CHART_WIDTH\t8", "CHART_HEIGHT\t4"}, "2", {"\"A\"\t\"m\"\t0\t0\t1\t1", "\"B\"\t\"m\"\t1\t0\t0\t1"})),
       ChartType::Reflective, "Line 13: PATCH_WIDTH of patch \"B\" is \"0\"; a patch's width must be a number greater "
       "than 0."},
      {"a transmissive patch of negative height", 1,
       Join({"Quorvel 5 Chart", "CHART_TYPE\t\"transmissive\"", "NUMBER_OF_SETS\t1", "BEGIN_DATA", "\"T\"\t1\t2\t3\t-4",
             "END_DATA"}),
       ChartType::Transmissive, "Line 5: PATCH_HEIGHT of patch \"T\" is \"-4\"; a patch's height must be a number "
       "greater than 0."},
      {"a transmissive patch without its height", 1,
       Join({"Quorvel 5 Chart", "CHART_TYPE\t\"transmissive\"", "NUMBER_OF_SETS\t1", "BEGIN_DATA", "\"T\"\t1\t2\t3",
             "END_DATA"}),
       ChartType::Transmissive, "Line 5: PATCH_HEIGHT of patch \"T\" is \"\", not a number."},
      {"a count above any chart", 1, Join(ReflFile({}, "10001", Rows(1))), ChartType::Reflective,
       "Line 8: NUMBER_OF_SETS is 10001, more patches than a chart can hold (10000)."},
      {"the largest chart", 10000, Join(ReflFile({}, "10000", Rows(10000))), ChartType::Reflective, QString()},
      {"a line of two megabytes", kRefused, Join(ReflFile({"CHART_NAME\t\"" + QString(2 << 20, 'x') + "\""}, "1", Rows(1))),
       ChartType::Reflective, "Line 3: the line is longer than any line of a chart file."},
      // The monitor chart has no size: the keys are not its own.
      {"monitor with a width 0 line", 1,
       Join({"Quorvel 5 Chart", "CHART_TYPE\t\"Emissive_monitor\"", "CHART_WIDTH\t0", "NUMBER_OF_SETS\t1", "BEGIN_DATA",
             "\"M\"\t1\t2\t3", "END_DATA"}),
       ChartType::EmissiveMonitor, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadResult r = Read(c.bytes, c.type, Reader::Measuring);
    if (c.message.isEmpty()) {
      EXPECT_EQ(r.status, ReadStatus::Ok) << r.message.toStdString();
    } else {
      EXPECT_EQ(r.status, ReadStatus::NotAChart);
      EXPECT_EQ(r.message.toStdString(), (head + c.message).toStdString());
      EXPECT_EQ(r.chart.Held, 0u);
      EXPECT_TRUE(r.chart.Rows.empty());
    }
    // The definition windows open what the file holds, unless it is larger
    // than any chart.
    const ReadResult d = Read(c.bytes, c.type, Reader::Definition);
    if (c.definition == kRefused) {
      EXPECT_EQ(d.status, ReadStatus::NotAChart);
      EXPECT_EQ(d.message.toStdString(), (head + c.message).toStdString());
      EXPECT_TRUE(d.chart.Rows.empty());
    } else {
      EXPECT_EQ(d.status, ReadStatus::Ok) << d.message.toStdString();
      EXPECT_EQ(static_cast<int>(d.chart.Rows.size()), c.definition);
    }
  }

  // More rows than any chart, in blocks without a count the definition
  // windows take one row of each.
  QStringList blocks{"Quorvel 5 Chart", "CHART_TYPE\t\"Reflective\""};
  for (int i = 0; i <= kMaxRows; ++i) blocks << "BEGIN_DATA" << "\"P\"\t\"m\"\t0\t0\t1\t1" << "END_DATA";
  const ReadResult many = Read(Join(blocks), ChartType::Reflective, Reader::Definition);
  EXPECT_EQ(many.status, ReadStatus::NotAChart);
  EXPECT_TRUE(many.message.endsWith(": the chart has more than 10000 patches, more than a chart can hold."))
      << many.message.toStdString();

  // A file on disk is named in the message.
  QTemporaryDir dir;
  const QString path = dir.filePath("short.txt");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(Join(ReflFile({}, "6", Rows(4))));
  f.close();
  EXPECT_EQ(ReadFile(path, ChartType::Reflective, Reader::Measuring).message.toStdString(),
            (head + "short.txt, line 14: NUMBER_OF_SETS announces 6 patches, but END_DATA comes after 4.").toStdString());
}

// A display chart that counts 0 patches opens with none to measure: its
// block still takes the line after BEGIN_DATA as its row (so that line is no
// keyword line), and keeps no patch of it or of any row after it.
TEST(ChartFileRead, DisplayChartOfNoPatches) {
  const QStringList head{"Quorvel 5 Chart", "CHART_TYPE\t\"Emissive_monitor\"", "CHART_NAME\t\"Blank\"", "#",
                         "BEGIN_DATA_FORMAT", "ID\tRGB_R\tRGB_G\tRGB_B", "END_DATA_FORMAT", "#", "NUMBER_OF_SETS\t0",
                         "BEGIN_DATA"};
  const struct {
    const char* what;
    QStringList after;  // the lines after BEGIN_DATA
    const char* name;   // the chart name read
  } cases[] = {
      {"one row", {"\"M\"\t1\t2\t3", "END_DATA"}, "Blank"},
      {"no row", {"END_DATA"}, "Blank"},
      {"three rows", {"\"A\"\t1\t2\t3", "\"B\"\t4\t5\t6", "\"C\"\t7\t8\t9", "END_DATA"}, "Blank"},
      // The line after BEGIN_DATA is the block's row, whatever it reads like.
      {"a row that reads like a key", {"CHART_NAME\t\"Other\"", "END_DATA"}, "Blank"},
      {"a key line after the row", {"\"M\"\t1\t2\t3", "CHART_NAME\t\"Other\"", "END_DATA"}, "Other"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadResult r = Read(Join(head + c.after), ChartType::EmissiveMonitor, Reader::Measuring);
    ASSERT_EQ(r.status, ReadStatus::Ok) << r.message.toStdString();
    EXPECT_EQ(r.chart.Count, 0);
    EXPECT_TRUE(r.chart.Rows.empty());
    EXPECT_EQ(r.chart.Held, unsigned(kName | kCount | kRowBlock));
    EXPECT_EQ(r.chart.Name.toStdString(), c.name);
  }
  // Cut after its BEGIN_DATA line, the file lost its end as any other.
  const ReadResult cut = Read(Join(head), ChartType::EmissiveMonitor, Reader::Measuring);
  EXPECT_EQ(cut.status, ReadStatus::NotAChart);
  EXPECT_EQ(cut.message.toStdString(),
            "Error, the Quorvel chart file is damaged\n\nLine 10: the file ends before the END_DATA line of its patches.");
  // The reflective and transmissive readers refuse a count of 0 (DamagedFiles).
}

// A chart file of two row blocks, for each chart type: the measurement
// windows' chart is the second block's rows from its first patch on, with the
// count before that block; the definition windows, which mend a chart, keep
// both blocks' rows.
TEST(ChartFileRead, DisplayChartOfTwoBlocks) {
  // A patch's cells as the file holds them, numbered so that no two patches
  // read alike.
  const auto cells = [](ChartType type, const QString& id, int n) -> QStringList {
    const QString a = QString::number(n), b = QString::number(n + 1), c = QString::number(n + 2);
    switch (type) {
      case ChartType::Reflective: return {id, "matte", a, b, "1", "2"};
      case ChartType::Transmissive: return {id, a, b, "1", "2"};
      case ChartType::EmissiveMonitor: break;
    }
    return {id, a, b, c};
  };
  const auto line = [](ChartType type, QStringList row) {
    row[0] = '"' + row[0] + '"';
    if (type == ChartType::Reflective) row[1] = '"' + row[1] + '"';
    return row.join('\t');
  };
  const auto typeLine = [](ChartType type) {
    switch (type) {
      case ChartType::Reflective: return QStringLiteral("CHART_TYPE\t\"Reflective\"");
      case ChartType::Transmissive: return QStringLiteral("CHART_TYPE\t\"Transmissive\"");
      case ChartType::EmissiveMonitor: break;
    }
    return QStringLiteral("CHART_TYPE\t\"Emissive_monitor\"");
  };
  struct Case {
    const char* what;
    ChartType type;
    QString between;       // a count between the blocks, or none
    QStringList second;    // the second block's patch ids
    std::int64_t count;
    QStringList measured;  // the Measuring reader's patch ids, in order
    QStringList defined;   // the Definition reader's
  };
  std::vector<Case> cases;
  for (const ChartType type : {ChartType::Reflective, ChartType::Transmissive, ChartType::EmissiveMonitor}) {
    cases.push_back({"the same count", type, {}, {"B1", "B2"}, 2, {"B1", "B2"}, {"A1", "A2", "B1", "B2"}});
    cases.push_back({"a smaller count between the blocks", type, "NUMBER_OF_SETS\t1", {"B1"}, 1, {"B1"},
                     {"A1", "A2", "B1"}});
    cases.push_back({"a larger count between the blocks", type, "NUMBER_OF_SETS\t3", {"B1", "B2", "B3"}, 3,
                     {"B1", "B2", "B3"}, {"A1", "A2", "B1", "B2", "B3"}});
  }
  // Only a display chart may count no patch (the others refuse a count of 0:
  // DamagedFiles).
  cases.push_back({"a second block of no patches", ChartType::EmissiveMonitor, "NUMBER_OF_SETS\t0", {"B1"}, 0, {},
                   {"A1", "A2", "B1"}});
  const auto ids = [](const Chart& chart) {
    QStringList out;
    for (const QStringList& row : chart.Rows) out << row[0];
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", type " + std::to_string(static_cast<int>(c.type)));
    QStringList lines{"Quorvel 5 Chart", typeLine(c.type), "NUMBER_OF_SETS\t2", "BEGIN_DATA",
                      line(c.type, cells(c.type, "A1", 1)), line(c.type, cells(c.type, "A2", 4)), "END_DATA"};
    if (!c.between.isEmpty()) lines << c.between;
    lines << "BEGIN_DATA";
    for (int k = 0; k < c.second.size(); ++k) lines << line(c.type, cells(c.type, c.second[k], 7 + 3 * k));
    lines << "END_DATA";
    const QByteArray bytes = Join(lines);
    const ReadResult m = Read(bytes, c.type, Reader::Measuring);
    ASSERT_EQ(m.status, ReadStatus::Ok) << m.message.toStdString();
    EXPECT_EQ(m.chart.Count, c.count);
    EXPECT_EQ(ids(m.chart).join(' ').toStdString(), c.measured.join(' ').toStdString());
    // The second block's first patch is patch 0, its cells and all.
    if (!c.measured.isEmpty()) {
      EXPECT_EQ(m.chart.Rows[0], cells(c.type, "B1", 7));
    }
    const ReadResult d = Read(bytes, c.type, Reader::Definition);
    ASSERT_EQ(d.status, ReadStatus::Ok);
    EXPECT_EQ(ids(d.chart).join(' ').toStdString(), c.defined.join(' ').toStdString());
  }
}

TEST(ChartFileRead, TransmissiveAndMonitorRows) {
  const QStringList trans{"quorvel 5 chart", "CHART_TYPE\t\"TRANSMISSIVE\"", "CHART_UNITS\t\"cm\"",
                          "NUMBER_OF_SETS\t2", "BEGIN_DATA", "\"T1\"\t1\t2\t3\t4\textra", "\"T2\"\t5\t6\t7\t8", "END_DATA"};
  const ReadResult t = Read(Join(trans), ChartType::Transmissive, Reader::Definition);
  ASSERT_EQ(t.status, ReadStatus::Ok);
  EXPECT_EQ(t.chart.ChartUnits, Units::Centimetres);
  ASSERT_EQ(t.chart.Rows.size(), 2u);
  EXPECT_EQ(t.chart.Rows[0], (QStringList{"T1", "1", "2", "3", "4"}));
  EXPECT_EQ(t.chart.Rows[1], (QStringList{"T2", "5", "6", "7", "8"}));
  EXPECT_EQ(Read(Join(trans), ChartType::Reflective, Reader::Definition).message, "Error, not a reflective chart file");
  EXPECT_EQ(Read(Join(trans), ChartType::EmissiveMonitor, Reader::Definition).message, "Error, not an emissive-monitor chart file");

  // The monitor reader knows only the name and the count; levels stay text.
  const QStringList mon{"Quorvel 5 Chart", "CHART_TYPE\t\"emissive_monitor\"", "CHART_NAME\t\"Screen\"",
                        "CHART_UNITS\t\"CM\"", "CHART_WIDTH\t8", "UL_DESCRIPTION\t\"x\"", "NUMBER_OF_SETS\t1",
                        "BEGIN_DATA", "\"M\"\t-3\t300\tabc", "END_DATA"};
  const ReadResult m = Read(Join(mon), ChartType::EmissiveMonitor, Reader::Definition);
  ASSERT_EQ(m.status, ReadStatus::Ok);
  EXPECT_EQ(m.chart.Name, "Screen");
  EXPECT_EQ(m.chart.Held, unsigned(kName | kCount | kRowBlock));
  EXPECT_EQ(m.chart.Rows[0], (QStringList{"M", "-3", "300", "abc"}));
  EXPECT_EQ(Read(Join(mon), ChartType::Transmissive, Reader::Definition).message, "Error, not a transmissive chart file");
}

TEST(ChartFileRead, FilesThatCannotBeOpened) {
  QTemporaryDir dir;
  const ReadResult missing = ReadFile(dir.filePath("none.txt"), ChartType::Reflective, Reader::Definition);
  EXPECT_EQ(missing.status, ReadStatus::CannotOpen);
  EXPECT_EQ(missing.message, "Error, unable to open chart file.");
  const ReadResult folder = ReadFile(dir.path(), ChartType::Reflective, Reader::Definition);
  EXPECT_EQ(folder.status, ReadStatus::CannotOpen);
  const QString path = dir.filePath("c.txt");
  ASSERT_TRUE(WriteFile(path, GlossTest(ChartType::Reflective)));
  EXPECT_EQ(ReadFile(path, ChartType::Reflective, Reader::Definition).chart.Rows.size(), 2u);
  EXPECT_FALSE(WriteFile(dir.filePath("no/such/folder/c.txt"), GlossTest(ChartType::Reflective)));
}

// Text the format cannot carry as it stands comes back as one line, quotes as
// apostrophes; everything else, non-ASCII text included, comes back exactly.
TEST(ChartFileRoundTrip, EveryTypeWithQuotesTabsLineBreaksAndNonAscii) {
  const QString odd = QString::fromUtf8("Gr\xc3\xbcn \"A\"\tB\r\nC\nD\xe2\x82\xac");
  const QString safe = QString::fromUtf8("Gr\xc3\xbcn 'A' B  C D\xe2\x82\xac");
  const QString plain = QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac 2.5");
  for (ChartType type : {ChartType::Reflective, ChartType::Transmissive, ChartType::EmissiveMonitor}) {
    SCOPED_TRACE(static_cast<int>(type));
    Chart c;
    c.Type = type;
    c.Name = odd;
    c.ChartUnits = Units::Inches;
    c.Width = "12.5";
    c.Height = "8";
    c.DescribeUL = odd;
    c.DescribeUR = plain;
    c.DescribeLL = "";
    c.DescribeLR = "line one\nline two";
    c.Manufacturer = plain;
    c.Material = odd;
    // A patch's rectangle holds numbers (text there is refused,
    // ChartFileRead.DamagedFiles); every other cell holds text.
    const int rect = type == ChartType::Reflective ? 2 : type == ChartType::Transmissive ? 1 : FieldCount(type);
    const auto inRect = [rect](int i) { return i >= rect && i < rect + 4; };
    QStringList row{odd}, empty{QString()};
    for (int i = 1; i < FieldCount(type); ++i) {
      row << (inRect(i) ? QStringLiteral("2.5") : i == 1 ? odd : plain);
      empty << (inRect(i) ? QStringLiteral("1") : QString());
    }
    c.Rows = {row, empty};

    const ReadResult r = Read(Bytes(c), type, Reader::Measuring);
    ASSERT_EQ(r.status, ReadStatus::Ok);
    const Chart& b = r.chart;
    EXPECT_EQ(b.Name, safe);
    EXPECT_EQ(b.Count, 2);
    ASSERT_EQ(b.Rows.size(), 2u);
    EXPECT_EQ(b.Rows[0][0], safe);
    // An unquoted cell keeps a double quote; only TAB and line breaks go.
    if (type == ChartType::Reflective) {
      EXPECT_EQ(b.Rows[0][1], safe);
    } else if (type == ChartType::EmissiveMonitor) {
      EXPECT_EQ(b.Rows[0][1], QString(odd).replace('\t', ' ').replace('\r', ' ').replace('\n', ' '));
    } else {
      EXPECT_EQ(b.Rows[0][1], row[1]);
    }
    for (int i = 2; i < FieldCount(type); ++i) EXPECT_EQ(b.Rows[0][i], row[i]);
    EXPECT_EQ(b.Rows[1], empty);
    if (type == ChartType::EmissiveMonitor) {
      EXPECT_EQ(b.Held, unsigned(kName | kCount | kRowBlock));
      continue;
    }
    EXPECT_EQ(b.ChartUnits, Units::Inches);
    EXPECT_EQ(b.Width, "12.5");
    EXPECT_EQ(b.Height, "8");
    EXPECT_EQ(b.DescribeUL, safe);
    EXPECT_EQ(b.DescribeUR, plain);
    EXPECT_EQ(b.DescribeLL, "");
    EXPECT_EQ(b.DescribeLR, "line one line two");  // several lines saved and read back whole
    EXPECT_EQ(b.Manufacturer, plain);
    EXPECT_EQ(b.Material, safe);
    // A second round changes nothing more.
    Chart again = b;
    EXPECT_EQ(Bytes(again), Bytes(Read(Bytes(again), type, Reader::Measuring).chart));
  }
}

}  // namespace
