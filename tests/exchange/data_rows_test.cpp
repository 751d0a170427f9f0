// SPDX-License-Identifier: MIT
// Every row of a data block as the file holds it: the one way the readers
// gather a block's lines into rows (DataRows), then each reader of rows on
// files with one bad line among good rows, through the importers File >
// Import calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QStringList>

#include "exchange/cgats_text.h"
#include "exchange/exchange_frame.h"
#include "exchange_support.h"
#include "platform/recording_dialogs.h"

using namespace ExchangeTest;
using Exchange::DataRow;
using Exchange::DataRows;
using Exchange::RowLayout;

namespace {

// ---- The gathering ---------------------------------------------------------------

// A row as a test names it: its fields joined by "|", its lines, whether
// it is whole.
struct Gathered {
  std::string fields;
  std::int64_t first, last;
  bool whole;
  bool operator==(const Gathered&) const = default;
};

void PrintTo(const Gathered& g, std::ostream* os) {
  *os << "{\"" << g.fields << "\", " << g.first << ", " << g.last << ", " << (g.whole ? "whole" : "short") << "}";
}

struct Block {
  std::vector<Gathered> rows;
  DataRows::End end;
  QString said;              // the closing message (the comment note)
  std::int64_t lineAfter;    // the line the source stands on after the block
};

Block GatherBlock(const RowLayout& layout, const QStringList& lines, std::int64_t announced) {
  RecordingDialogs dialogs;
  Store w;
  Exchange::ImportFrame f(w);
  CgatsText::LineSource in(lines);
  DataRows rows(f, in, QStringLiteral("in.txt"), layout, announced);
  DataRow row;
  Block b;
  while (rows.Next(row)) {
    QStringList fields;
    for (const QStringView v : row.fields.Views()) fields << v.toString();
    b.rows.push_back({fields.join(u'|').toStdString(), row.firstLine, row.lastLine, row.whole});
  }
  b.end = rows.Ended();
  b.lineAfter = in.LineNumber();
  f.Finish();
  // What the frame says of an import that kept nothing is none of the
  // gathering's.
  dialogs.messages.removeAll(Exchange::NoSpecimensMessage(QString()));
  b.said = dialogs.messages.join(u'\n');
  return b;
}

RowLayout Converted(std::int64_t fields) {
  RowLayout l;
  l.fields = fields;
  return l;
}

}  // namespace

// What the one way makes of each shape of line, in each kind of layout.
TEST(DataRows, EachLineShapeInEachLayout) {
  RowLayout pairs = Converted(3);  // rows that span lines, with comments (CGATS.17 pairs)
  pairs.spansLines = true;
  pairs.comments = true;
  RowLayout columns = Converted(3);  // rows of one line, with comments (X-Rite)
  columns.comments = true;
  RowLayout textLast = columns;  // a last column of text (SAMPLE_NAME)
  textLast.lastFieldText = true;
  RowLayout quorvel = Converted(4);  // rows that span lines and begin with a quoted identifier
  quorvel.spansLines = true;
  quorvel.quoteBeginsRow = true;
  RowLayout joinsAll = quorvel;
  joinsAll.quoteBeginsRow = false;
  RowLayout sheet;  // cells at commas, no END_DATA (ColorMunki)
  sheet.split = RowLayout::Split::AtSeparator;
  sheet.separator = QLatin1Char(',');
  sheet.fields = 3;
  sheet.endData = false;
  RowLayout tabs = sheet;  // cells at TABs, END_DATA (MeasureTool)
  tabs.separator = QLatin1Char('\t');
  tabs.endData = true;
  RowLayout socs = Converted(2);  // a value in field 2 of every line (SOCS)
  socs.numberField = 2;
  socs.comments = true;
  using End = DataRows::End;
  constexpr std::int64_t kAll = 1000;
  const struct {
    const char* what;
    RowLayout layout;
    QStringList lines;
    std::int64_t announced;
    std::vector<Gathered> rows;
    End end;
    const char* said;  // a part of the closing message, or "" for none
  } cases[] = {
      {"lines without fields are no rows", columns, {"a b c", "", " \t ", "\x01\x7f", "d e f", "END_DATA"}, kAll,
       {{"a|b|c", 1, 1, true}, {"d|e|f", 5, 5, true}}, End::EndData, ""},
      {"the announced rows end the block", columns, {"a b c", "d e f", "g h i"}, 2,
       {{"a|b|c", 1, 1, true}, {"d|e|f", 2, 2, true}}, End::Count, ""},
      {"END_DATA before the announced rows", columns, {"a b c", "end_data", "d e f"}, 3, {{"a|b|c", 1, 1, true}},
       End::EndData, ""},
      {"the end of the file before them", columns, {"a b c"}, 3, {{"a|b|c", 1, 1, true}}, End::FileEnd, ""},
      // Read on to END_DATA: the row after the short one is its own row.
      {"a short row, the block read on to END_DATA", columns, {"a b c", "d e", "f g h", "i j k", "END_DATA"}, 3,
       {{"a|b|c", 1, 1, true}, {"d|e", 2, 2, false}, {"f|g|h", 3, 3, true}, {"i|j|k", 4, 4, true}}, End::EndData,
       ""},
      {"a row split where rows may not span lines", columns, {"a b", "c", "d e f"}, 2,
       {{"a|b", 1, 1, false}, {"c", 2, 2, false}, {"d|e|f", 3, 3, true}}, End::FileEnd, ""},
      {"a comment", columns, {"a b c", "  # comment", "d e f"}, 2, {{"a|b|c", 1, 1, true}, {"d|e|f", 3, 3, true}},
       End::Count, "in.txt: line 2, which begins with \"#\", was read as a comment"},
      {"the first comment alone is named", columns, {"#1", "a b c", "#2"}, 1, {{"a|b|c", 2, 2, true}}, End::Count,
       "line 1, which"},
      {"a whole row whose name begins with #", columns, {"#12 b c", "d e f"}, 2,
       {{"#12|b|c", 1, 1, true}, {"d|e|f", 2, 2, true}}, End::Count, ""},
      {"comments only where the layout has them", Converted(3), {"# a b", "c d e"}, 2,
       {{"#|a|b", 1, 1, true}, {"c|d|e", 2, 2, true}}, End::Count, ""},
      {"a row over two lines", pairs, {"a b", "c", "d e f"}, 2, {{"a|b|c", 1, 2, true}, {"d|e|f", 3, 3, true}},
       End::Count, ""},
      {"a row over two lines, a blank at the first's end", pairs, {"a b ", "c", "d e f"}, 2,
       {{"a|b|c", 1, 2, true}, {"d|e|f", 3, 3, true}}, End::Count, ""},
      {"a row over two lines with an empty line and a comment between", pairs, {"a", "", "# x", "b c"}, 1,
       {{"a|b|c", 1, 4, true}}, End::Count, "line 3, which"},
      {"a short row before a whole one", pairs, {"a b", "c d e"}, 2, {{"a|b", 1, 1, false}, {"c|d|e", 2, 2, true}},
       End::FileEnd, ""},
      {"a short row before a split one", pairs, {"a b", "c d", "e", "END_DATA"}, 2,
       {{"a|b", 1, 1, false}, {"c|d|e", 2, 3, true}}, End::EndData, ""},
      {"END_DATA ends a split row", pairs, {"a b", "END_DATA"}, 2, {{"a|b", 1, 1, false}}, End::EndData, ""},
      {"a line with more fields than announced is one row", pairs, {"a b c d", "e f g"}, 2,
       {{"a|b|c|d", 1, 1, true}, {"e|f|g", 2, 2, true}}, End::Count, ""},
      {"a quoted identifier begins the next row", quorvel, {"\"a\" b", "\"c\" d", "e f"}, 2,
       {{"\"a\"|b", 1, 1, false}, {"\"c\"|d|e|f", 2, 3, true}}, End::FileEnd, ""},
      {"joined where a quote begins nothing", joinsAll, {"\"a\" b", "\"c\" d"}, 1, {{"\"a\"|b|\"c\"|d", 1, 2, true}},
       End::Count, ""},
      {"a last text field left empty", textLast, {"a b\t", "c d e", "f g"}, 3,
       {{"a|b|", 1, 1, true}, {"c|d|e", 2, 2, true}, {"f|g", 3, 3, false}}, End::FileEnd, ""},
      {"the TAB holds the empty field only for a text column", columns, {"a b\t", "c d e"}, 2,
       {{"a|b", 1, 1, false}, {"c|d|e", 2, 2, true}}, End::FileEnd, ""},
      {"cells: trailing empty ones are no fields, empty ones inside are", sheet, {"a,b,c,,,", ",,,", "a,,c", "a,b"},
       kAll, {{"a|b|c", 1, 1, true}, {"a||c", 3, 3, true}, {"a|b", 4, 4, false}}, End::FileEnd, ""},
      {"cells run to the end of the file past END_DATA", sheet, {"a,b,c", "END_DATA", "d,e,f"}, kAll,
       {{"a|b|c", 1, 1, true}, {"END_DATA", 2, 2, false}, {"d|e|f", 3, 3, true}}, End::FileEnd, ""},
      {"TAB cells keep an empty first cell", tabs, {"\tb\tc", "\t\t", "a\tb\tc\t\t", "END_DATA"}, kAll,
       {{"|b|c", 1, 1, true}, {"a|b|c", 3, 3, true}}, End::EndData, ""},
      {"a SOCS line without a number", socs, {"400 45", "# a comment", "410 nan", "420", "430 5,5", "END_DATA"}, 4,
       {{"400|45", 1, 1, true}, {"410|nan", 3, 3, false}, {"420", 4, 4, false}, {"430|5,5", 5, 5, true}}, End::EndData,
       "line 2, which"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Block b = GatherBlock(c.layout, c.lines, c.announced);
    EXPECT_EQ(b.rows, c.rows);
    EXPECT_EQ(b.end, c.end);
    if (*c.said == 0) {
      EXPECT_TRUE(b.said.isEmpty()) << b.said.toStdString();
    } else {
      EXPECT_TRUE(b.said.contains(QString::fromUtf8(c.said))) << b.said.toStdString();
      EXPECT_EQ(b.said.count(QStringLiteral("was read as a comment")), 1) << b.said.toStdString();
    }
  }
}

// The line each field of a gathered row stands on, and where the block
// leaves the source: at END_DATA, unread, for the reader's keyword loop.
TEST(DataRows, LinesOfFieldsAndWhereTheBlockEnds) {
  RowLayout pairs = Converted(7);
  pairs.spansLines = true;
  RecordingDialogs dialogs;
  Store w;
  Exchange::ImportFrame f(w);
  CgatsText::LineSource in(QStringList{"BEGIN_DATA", "a 380 1", "", "390 2", "400 3", "END_DATA", "x"});
  in.ReadLine();
  DataRows rows(f, in, QStringLiteral("in.txt"), pairs, 5);
  DataRow row;
  ASSERT_TRUE(rows.Next(row));
  EXPECT_TRUE(row.whole);
  EXPECT_EQ(row.Count(), 7);
  const std::int64_t lines[] = {2, 2, 2, 4, 4, 5, 5};
  for (std::int64_t n = 1; n <= 7; ++n) EXPECT_EQ(row.LineOf(n), lines[n - 1]) << "field " << n;
  EXPECT_FALSE(rows.Next(row));
  EXPECT_EQ(rows.Ended(), DataRows::End::EndData);
  EXPECT_EQ(in.PeekLine(), QStringLiteral("END_DATA"));
  EXPECT_EQ(rows.Held(), 1);
  EXPECT_TRUE(rows.NoteRowsEnded());
  f.Finish();
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("in.txt: END_DATA comes after 1 of the 5 data rows")))
      << dialogs.messages[0].toStdString();
}

// The readers' one conversion of a spectral field: a number at its start,
// "." or "," as its decimal point; anything else is no number.
TEST(DataRows, AFieldHoldsANumberOnlyWhenItBeginsWithOne) {
  const struct {
    const char* text;
    bool number;
    double value;
  } cases[] = {
      {"0.25", true, 0.25}, {"0,25", true, 0.25}, {" 7", true, 7},      {"-1e-3", true, -0.001},
      {"5 nm", true, 5},    {"1e400", true, 0},   {"nan", false, 0},    {"inf", false, 0},
      {"n/a", false, 0},    {"-", false, 0},      {"word", false, 0},   {"", false, 0},
  };
  for (const auto& c : cases) {
    double v = -1;
    EXPECT_EQ(Exchange::FieldNumber(QString::fromLatin1(c.text), v), c.number) << c.text;
    if (QByteArray(c.text) == "1e400") {
      EXPECT_TRUE(std::isinf(v));  // a number, but no finite one: the frame names that apart
    } else {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}
