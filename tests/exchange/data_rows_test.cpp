// SPDX-License-Identifier: MIT
// Every row of a data block as the file holds it: the one way the readers
// gather a block's lines into rows (DataRows), then each reader of rows on
// files with one bad line among good rows, through the importers File >
// Import calls.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include "colour/spec_module.h"
#include "exchange/cgats_exchange.h"
#include "exchange/cgats_text.h"
#include "exchange/data_rows.h"
#include "exchange/exchange_frame.h"
#include "exchange/import_format.h"
#include "exchange/text_export.h"
#include "exchange/xrite_exchange.h"
#include "exchange_support.h"
#include "platform/number_format.h"
#include "platform/recording_dialogs.h"

using namespace ExchangeTest;
using Exchange::DataRow;
using Exchange::DataRows;
using Exchange::RowLayout;

namespace {

// ---- The gathering ---------------------------------------------------------------

// A row as a test names it: its fields joined by "|", its lines, whether
// it is whole, and whether its lines are in doubt ('J' a join either way,
// 'S' split where rows stand on one line each, 'P' pieces there that read
// as rows more than one way alike, '-' neither).
struct Gathered {
  std::string fields;
  std::int64_t first, last;
  bool whole;
  char doubt = '-';
  bool operator==(const Gathered&) const = default;
};

void PrintTo(const Gathered& g, std::ostream* os) {
  *os << "{\"" << g.fields << "\", " << g.first << ", " << g.last << ", " << (g.whole ? "whole" : "short") << ", "
      << g.doubt << "}";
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
    const char doubt = row.doubt == DataRow::Doubt::Join     ? 'J'
                       : row.doubt == DataRow::Doubt::Split  ? 'S'
                       : row.doubt == DataRow::Doubt::Pieces ? 'P'
                                                             : '-';
    b.rows.push_back({fields.join(u'|').toStdString(), row.firstLine, row.lastLine, row.whole, doubt});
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

RowLayout Converted(std::int64_t fields) { return RowLayout::Converted(fields); }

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
  RowLayout pairsTextLast = pairs;
  pairsTextLast.lastFieldText = true;
  RowLayout quorvel = Converted(4);  // rows that span lines and begin with a quoted identifier
  quorvel.spansLines = true;
  quorvel.quoteBeginsRow = true;
  quorvel.identifiers = 2;
  RowLayout quorvelWords = quorvel;  // whose fields are numbers or quoted texts
  quorvelWords.wordsEndRows = true;
  RowLayout joinsAll = quorvel;
  joinsAll.quoteBeginsRow = false;
  RowLayout sheet = RowLayout::Cells(QLatin1Char(','), 3);  // cells at commas, no END_DATA (ColorMunki)
  sheet.endData = false;
  RowLayout tabs = sheet;  // cells at TABs, END_DATA (MeasureTool)
  tabs.separator = QLatin1Char('\t');
  tabs.endData = true;
  RowLayout valued = RowLayout::Cells(QLatin1Char('\t'), 4);  // numbers in fields 3 and 4 (MeasureTool)
  valued.numbersFrom = 3;
  valued.numbersTo = 4;
  RowLayout numbered = valued;  // and a running number in field 1
  numbered.firstIsNumber = true;
  RowLayout numberedColumns = Converted(4);  // rows of one line, a running number, numbers in fields 3 and 4 (X-Rite)
  numberedColumns.numbersFrom = 3;
  numberedColumns.numbersTo = 4;
  numberedColumns.firstIsNumber = true;
  RowLayout announcing = numbered;  // a header that announces a field more than its format
  announcing.announcedFields = 5;
  RowLayout announcingMore = numbered;  // a header that announces two rows' fields of its format and more
  announcingMore.numbersTo = 9;
  announcingMore.announcedFields = 9;
  RowLayout valuedSheet = valued;  // at commas, no END_DATA (ColorMunki)
  valuedSheet.separator = QLatin1Char(',');
  valuedSheet.endData = false;
  // A count a header gave past what twice of it an int64 holds.
  RowLayout huge = RowLayout::Cells(QLatin1Char('\t'), std::numeric_limits<std::int64_t>::max());
  huge.announcedFields = std::numeric_limits<std::int64_t>::max();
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
      {"a field count of the int64's most", huge, {"a\tb", "c"}, kAll, {{"a|b", 1, 1, false}, {"c", 2, 2, false}},
       End::FileEnd, ""},
      {"lines without fields are no rows", columns, {"a b c", "", " \t ", "\x01\x7f", "d e f", "END_DATA"}, kAll,
       {{"a|b|c", 1, 1, true}, {"d|e|f", 5, 5, true}}, End::EndData, ""},
      {"the announced rows end the block", columns, {"a b c", "d e f", "g h i"}, 2,
       {{"a|b|c", 1, 1, true}, {"d|e|f", 2, 2, true}}, End::Count, ""},
      {"END_DATA before the announced rows", columns, {"a b c", "end_data", "d e f"}, 3, {{"a|b|c", 1, 1, true}},
       End::EndData, ""},
      {"the end of the file before them", columns, {"a b c"}, 3, {{"a|b|c", 1, 1, true}}, End::FileEnd, ""},
      // Read on to END_DATA: the row after the short one is its own row,
      // and the message says the block holds more rows than announced.
      {"a short row, the block read on to END_DATA", columns, {"a b c", "d e", "f g h", "i j k", "END_DATA"}, 3,
       {{"a|b|c", 1, 1, true}, {"d|e", 2, 2, false}, {"f|g|h", 3, 3, true}, {"i|j|k", 4, 4, true}}, End::EndData,
       "in.txt: the data block holds 4 rows, more than the 3 that NUMBER_OF_SETS announced: as a row of it was left "
       "out, it was read on to its END_DATA"},
      // One row in doubt, never two of which the second is named by a value.
      {"a row split where rows may not span lines", columns, {"a b", "1", "d e f"}, 2,
       {{"a|b|1", 1, 2, false, 'S'}, {"d|e|f", 3, 3, true}}, End::FileEnd, ""},
      // Over three lines, one row named once, never a piece named by a value.
      {"a row split over three lines", columns, {"a", "1", "2", "d e f"}, 2,
       {{"a|1|2", 1, 3, false, 'S'}, {"d|e|f", 4, 4, true}}, End::FileEnd, ""},
      {"cells of a row split over three lines", tabs, {"a", "1", "2", "d\te\tf"}, 2,
       {{"a|1|2", 1, 3, false, 'S'}, {"d|e|f", 4, 4, true}}, End::FileEnd, ""},
      // A line that holds no number is no piece of a row's values: the
      // row before it is a short row.
      {"a short row before a word", columns, {"a b", "Notes", "d e f"}, 3,
       {{"a|b", 1, 1, false}, {"Notes", 2, 2, false}, {"d|e|f", 3, 3, true}}, End::FileEnd, ""},
      {"a short row before a comment", tabs, {"a\tb", "# a", "d\te\tf"}, 3,
       {{"a|b", 1, 1, false}, {"# a", 2, 2, false}, {"d|e|f", 3, 3, true}}, End::FileEnd, ""},
      {"two short lines that hold more than a row are two rows", columns, {"a b", "c d", "e f g"}, 3,
       {{"a|b", 1, 1, false}, {"c|d", 2, 2, false}, {"e|f|g", 3, 3, true}}, End::FileEnd, ""},
      {"cells of a row split over two lines", tabs, {"a\tb", "1", "END_DATA"}, 2, {{"a|b|1", 1, 2, false, 'S'}},
       End::EndData, ""},
      // Pieces of rows of one line, read the one way the marks fit: line 2
      // completes no row whose next would begin with a word where a running
      // number stands.
      {"a short row, then a row split after its running number", numbered, {"1\ta\t5", "2", "b\t6\t7", "END_DATA"},
       3, {{"1|a|5", 1, 1, false}, {"2|b|6|7", 2, 3, false, 'S'}}, End::EndData, ""},
      // Without that mark the two readings fit alike: both rows in doubt.
      {"pieces that read as rows two ways alike", valued, {"a\tb\t1", "2", "c\t3\t4", "END_DATA"}, 3,
       {{"a|b|1", 1, 1, false, 'P'}, {"2|c|3|4", 2, 3, false, 'P'}}, End::EndData, ""},
      // Fields past a whole row's that begin a row (its running number),
      // completed by the next line: the line's own row is its first fields.
      {"fields past a whole row's begin the row the next line completes", numbered,
       {"1\ta\t5\t6\t2\tb", "7\t8", "END_DATA"}, 3, {{"1|a|5|6", 1, 1, true}, {"2|b|7|8", 1, 2, false, 'S'}},
       End::EndData, ""},
      // The same where the next running number runs on the row's last value
      // (the line end between them lost, nothing in its place).
      {"the next running number on a row's last value begins the row the next line completes", numbered,
       {"1\ta\t5\t62\tb\t7", "8", "END_DATA"}, 3, {{"1|a|5|6", 1, 1, true}, {"2|b|7|8", 1, 2, false, 'S'}},
       End::EndData, ""},
      // So where the next line begins with that number too, short of a row:
      // it may be the rest of a value a line break parted (7, 2), and the
      // reading tells that it is, the row read over both lines, never a row
      // of its own that lost its name and values.
      {"the next running number on a row's last value, and a line after it that begins with it", numbered,
       {"1\ta\t5\t62\tb\t7", "2\t8", "END_DATA"}, 3, {{"1|a|5|6", 1, 1, true}, {"2|b|72|8", 1, 2, false, 'S'}},
       End::EndData, ""},
      // Not where a value's digit after its point would be that number: a
      // writer writes no value that ends at its point, so the line is one
      // row a field over, the next a row that lost its number.
      {"a value's digit after its point is no running number", numbered, {"1\ta\t5\t6\t0.2", "b\t7\t8", "END_DATA"},
       3, {{"1|a|5|6|0.2", 1, 1, true}, {"b|7|8", 2, 2, false}}, End::EndData, ""},
      // Where what stays of the value is one as written (0.4 of 0.42), the
      // lines read as a row a field over with the next running number run
      // on its last value, the next line that row's rest, as well as a row
      // a field over and a row that lost its number: as many rows lose a
      // mark either way, so neither row is kept, each named by its own
      // first line.
      {"a running number that may run on a row's last value or be its digit", numbered,
       {"1\ta\t5\t6\t0.42", "b\t7\t8", "END_DATA"}, 3,
       {{"1|a|5|6|0.42", 1, 1, false, 'P'}, {"b|7|8", 2, 2, false, 'P'}}, End::EndData, ""},
      // A value's lone rest, read with the running number that begins the
      // next line, makes a number that runs on from no row before it (15,
      // where 6 stands after the run): no row begins at that rest, which is
      // the rest of the row before, and each split row is named by its own
      // lines.
      {"a value's rest before a split row makes no running number with it", numberedColumns,
       {"3\tc\t0.5\t0.6", "1", "5\te\t0.5", "0.6", "6\tf\t0.5\t0.6", "END_DATA"}, kAll,
       {{"3|c|0.5|0.61", 1, 2, false, 'S'}, {"5|e|0.5|0.6", 3, 4, false, 'S'}, {"6|f|0.5|0.6", 5, 5, true}},
       End::EndData, ""},
      // A row broken inside its last value, whose rest ran onto the next
      // row's running number (that line end lost, nothing in its place),
      // the number after it on the line after: the row is left out, named
      // by its lines, never kept with its value's head (0.); the next row
      // is its own. So at the count's last row, before END_DATA.
      {"a value's rest run onto the next running number", numberedColumns,
       {"1\ta\t0.5\t0.6", "2\tb\t0.5\t0.", "63\tc\t0.5\t0.6", "4\td\t0.5\t0.6", "END_DATA"}, 4,
       {{"1|a|0.5|0.6", 1, 1, true}, {"2|b|0.5|0.6", 2, 3, false, 'S'}, {"3|c|0.5|0.6", 3, 3, true},
        {"4|d|0.5|0.6", 4, 4, true}},
       End::EndData, ""},
      {"a value's rest run onto the count's last running number", numberedColumns,
       {"1\ta\t0.5\t0.6", "2\tb\t0.5\t0.", "63\tc\t0.5\t0.6", "END_DATA"}, 3,
       {{"1|a|0.5|0.6", 1, 1, true}, {"2|b|0.5|0.6", 2, 3, false, 'S'}, {"3|c|0.5|0.6", 3, 3, true}},
       End::EndData, ""},
      // Where no line tells before a run that rows begin with a running
      // number (a word stands in place of the first row), a line of the run
      // after a row's head and values, led by a whole number, tells it: a
      // word line before a whole row is then no name's head that the row's
      // line holds the rest of, and is passed over.
      // (Not a line after a name's head alone, which it may hold the rest of:
      // "R0", then "2" and the rest of R02's row. Where nothing else tells,
      // the lines are in doubt, never kept as rows numbered 2 and 3.)
      // (Nor a lone number after a row's line: the rest of its last value,
      // which tells nothing of the next row's name, R03's after "R0".)
      {"a value's rest alone after a row's line, where nothing tells", numberedColumns,
       {"R0", "2\tb\t0.5\t0.", "6", "R0", "3\tc\t0.5\t0.6", "END_DATA"}, 2,
       {{"2|b|0.5|0.6", 2, 3, false, 'S'}, {"R0", 4, 4, false, 'P'}, {"3|c|0.5|0.6", 5, 5, false, 'P'}},
       End::EndData, "line 1, which begins with the word \"R0\""},
      {"a name's head alone before a line led by a digit, where nothing tells", numberedColumns,
       {"R0", "2\tb\t0.5\t0.6", "R0", "3\tc\t0.5\t0.6", "END_DATA"}, 2,
       {{"R0", 1, 1, false, 'P'}, {"2|b|0.5|0.6", 2, 2, false, 'P'}, {"R0", 3, 3, false, 'P'},
        {"3|c|0.5|0.6", 4, 4, false, 'P'}},
       End::EndData, ""},
      {"a word line in place of a row before rows told numbered inside the run", numberedColumns,
       {"abc", "2\tb\t0.5\t0.6", "abc", "4\td\t0.5\t0.6", "5\te\t0.5", "0.6", "END_DATA"}, 5,
       {{"2|b|0.5|0.6", 2, 2, true}, {"4|d|0.5|0.6", 4, 4, true}, {"5|e|0.5|0.6", 5, 6, false, 'S'}}, End::EndData,
       "line 1, which begins with the word \"abc\" and does not fit a row's fields, and 1 more such line are no rows"},
      // Not where the line after goes on from the number as it stands: rows
      // were lost between, and each row is whole.
      {"a running number that ends with the next one, and the line after goes on from it", numberedColumns,
       {"1\ta\t0.5\t0.6", "2\tb\t0.5\t0.6", "13\tc\t0.5\t0.6", "14\td\t0.5\t0.6", "END_DATA"}, 14,
       {{"1|a|0.5|0.6", 1, 1, true}, {"2|b|0.5|0.6", 2, 2, true}, {"13|c|0.5|0.6", 3, 3, true},
        {"14|d|0.5|0.6", 4, 4, true}},
       End::EndData, ""},
      // A name broken so that its rest is the next running number: where the
      // line after begins with that number as well, the two lines are one
      // row, named once; where it goes on with the number after, each line
      // is a short row of its own.
      {"a name's rest that is the next running number, the line after it of that number", numberedColumns,
       {"1\ta\t0.5\t0.6", "2\tb", "3\t0.5\t0.6", "3\tc\t0.5\t0.6", "END_DATA"}, 3,
       {{"1|a|0.5|0.6", 1, 1, true}, {"2|b3|0.5|0.6", 2, 3, false, 'S'}, {"3|c|0.5|0.6", 4, 4, true}},
       End::EndData, ""},
      {"a short row, then one that lost its name, the line after it of the number after", numberedColumns,
       {"1\ta\t0.5\t0.6", "2\tb", "3\t0.5\t0.6", "4\tc\t0.5\t0.6", "END_DATA"}, 4,
       {{"1|a|0.5|0.6", 1, 1, true}, {"2|b", 2, 2, false}, {"3|0.5|0.6", 3, 3, false}, {"4|c|0.5|0.6", 4, 4, true}},
       End::EndData, ""},
      // A spreadsheet's row is its line, the cells past its last column with
      // it (its reader reads its columns and judges the rest); the line that
      // goes on with those cells is not read, said.
      {"cells past a sheet's last column go on over the next line", valuedSheet, {"a,b,1,2,c,d,3", "4"}, kAll,
       {{"a|b|1|2|c|d|3", 1, 1, true}}, End::FileEnd, "line 1 holds cells past the file's last value column"},
      // Whole by the format, short of the fields the header announces.
      {"a row of the fields the header announces, split", announcing, {"1\ta\t5\t6", "7", "END_DATA"}, 3,
       {{"1|a|5|6|7", 1, 2, false, 'S'}}, End::EndData, ""},
      // Where the header announces two rows' fields of the format and more,
      // a row of them is whole, and its pieces (one holds more than the
      // format's fields, fewer than announced) are one row split; a line of
      // two rows of the format is still read for the second's running number.
      {"a row of more fields the header announces, split", announcingMore,
       {"1\ta\t5\t6\t7\t8\t9\t1\t2", "2\tb", "5\t6\t7\t8\t9\t1\t2", "3\tc\t5\t6\t7\t8\t9\t1\t2", "END_DATA"}, 3,
       {{"1|a|5|6|7|8|9|1|2", 1, 1, true}, {"2|b|5|6|7|8|9|1|2", 2, 3, false, 'S'}, {"3|c|5|6|7|8|9|1|2", 4, 4, true}},
       End::EndData, ""},
      {"two rows of the format on one line, where the header announces more", announcingMore,
       {"1\ta\t5\t6", "2\tb\t5\t6\t3\tc\t5\t6", "END_DATA"}, 3,
       {{"1|a|5|6", 1, 1, true}, {"2|b|5|6", 2, 2, true}, {"3|c|5|6", 2, 2, true}}, End::Count, ""},
      // END_DATA is the whole first field, in a line as it stands and in one
      // converted.
      {"a first field that begins with END_DATA is a row", columns, {"END_DATAX\tb\tc", "END_DATA_2 b c", "END_DATA"},
       3, {{"END_DATAX|b|c", 1, 1, true}, {"END_DATA_2|b|c", 2, 2, true}}, End::EndData, ""},
      {"a comment", columns, {"a b c", "  # comment", "d e f"}, 2, {{"a|b|c", 1, 1, true}, {"d|e|f", 3, 3, true}},
       End::Count, "in.txt: line 2, which begins with \"#\", was read as a comment"},
      {"the first comment alone is named", columns, {"#1", "a b c", "#2"}, 2, {{"a|b|c", 2, 2, true}},
       End::FileEnd, "line 1, which"},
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
      // Line 2 completes line 1 or begins the row line 3 completes: both
      // rows are in doubt, the whole one beginning at line 2.
      {"a short row, then one split after its first field", pairs, {"a b", "c", "d e", "f g h", "END_DATA"}, 3,
       {{"a|b", 1, 1, false, 'J'}, {"c|d|e", 2, 3, true, 'J'}, {"f|g|h", 4, 4, true}}, End::EndData, ""},
      {"the same with empty lines between", pairs, {"a b", "", "c", "", "d e", "END_DATA"}, 2,
       {{"a|b", 1, 1, false, 'J'}, {"c|d|e", 3, 5, true, 'J'}}, End::EndData, ""},
      // Joined either way, the lines after the completing one hold a whole row
      // and no more: no doubt.
      {"a row completed, then a split one", pairs, {"a b", "c", "d e", "f", "END_DATA"}, 2,
       {{"a|b|c", 1, 2, true}, {"d|e|f", 3, 4, true}}, End::Count, ""},
      {"a row completed, then a short one of another count", pairs, {"a", "b c", "d e", "END_DATA"}, 2,
       {{"a|b|c", 1, 2, true}, {"d|e", 3, 3, false}}, End::EndData, ""},
      // The lines after the last announced row are no rows of the block.
      {"a row completed as the last announced", pairs, {"a b", "c", "d e"}, 1, {{"a|b|c", 1, 2, true}}, End::Count,
       ""},
      {"END_DATA ends a split row", pairs, {"a b", "END_DATA"}, 2, {{"a|b", 1, 1, false}}, End::EndData, ""},
      {"a line with more fields than announced is one row", pairs, {"a b c d", "e f g"}, 2,
       {{"a|b|c|d", 1, 1, true}, {"e|f|g", 2, 2, true}}, End::Count, ""},
      {"a quoted identifier begins the next row", quorvel, {"\"a\" b", "\"c\" d", "e f"}, 2,
       {{"\"a\"|b", 1, 1, false}, {"\"c\"|d|e|f", 2, 3, true}}, End::FileEnd, ""},
      // Unless the short row before it and the short one it begins make one.
      {"a row split after a quoted field", quorvel, {"\"a\" b c d", "\"c\"", "\"\" e f", "\"g\" h i j"}, 3,
       {{"\"a\"|b|c|d", 1, 1, true}, {"\"c\"|\"\"|e|f", 2, 3, true}, {"\"g\"|h|i|j", 4, 4, true}}, End::Count, ""},
      {"a row split after two quoted fields", quorvel, {"\"c\" \"\"", "\"\"", "e", "\"g\" h i j"}, 2,
       {{"\"c\"|\"\"|\"\"|e", 1, 3, true}, {"\"g\"|h|i|j", 4, 4, true}}, End::Count, ""},
      {"a short quoted line before a whole row stays short", quorvel, {"\"a\"", "\"c\" d e f"}, 2,
       {{"\"a\"", 1, 1, false}, {"\"c\"|d|e|f", 2, 2, true}}, End::FileEnd, ""},
      {"a short line and a short row of more fields than one row", quorvel, {"# x", "\"c\" d", "e f", "\"g\" h i j"}, 3,
       {{"#|x", 1, 1, false}, {"\"c\"|d|e|f", 2, 3, true}, {"\"g\"|h|i|j", 4, 4, true}}, End::FileEnd, ""},
      {"joined where a quote begins nothing", joinsAll, {"\"a\" b", "\"c\" d"}, 1, {{"\"a\"|b|\"c\"|d", 1, 2, true}},
       End::Count, ""},
      {"a last text field left empty", textLast, {"a b\t", "c d e", "f g"}, 3,
       {{"a|b|", 1, 1, true}, {"c|d|e", 2, 2, true}, {"f|g", 3, 3, false}}, End::FileEnd, ""},
      // Whole by itself, the line is never the rest of the short one before.
      {"a line one field short ending in its TAB is a row of its own", pairsTextLast, {"a", "b c\t", "# d"}, 3,
       {{"a", 1, 1, false}, {"b|c|", 2, 2, true}}, End::FileEnd, "line 3, which"},
      {"the TAB holds the empty field only for a text column", columns, {"a b\t", "c d e"}, 2,
       {{"a|b", 1, 1, false}, {"c|d|e", 2, 2, true}}, End::FileEnd, ""},
      {"cells: trailing empty ones are no fields, empty ones inside are", sheet, {"a,b,c,,,", ",,,", "a,,c", "a,b"},
       kAll, {{"a|b|c", 1, 1, true}, {"a||c", 3, 3, true}, {"a|b", 4, 4, false}}, End::FileEnd, ""},
      // END_DATA where it ends nothing is a keyword line: no row.
      {"cells run to the end of the file past END_DATA", sheet, {"a,b,c", "END_DATA", "d,e,f"}, kAll,
       {{"a|b|c", 1, 1, true}, {"d|e|f", 3, 3, true}}, End::FileEnd,
       "in.txt: line 2 begins with the keyword END_DATA inside a data block, where no row holds it: it is no row"},
      // A header's keyword line inside a block is no row in any layout, and
      // a row whole before it stays whole.
      {"a keyword line between whole rows", columns, {"a b c", "NUMBER_OF_FIELDS 13", "BEGIN_DATA", "d e f"}, kAll,
       {{"a|b|c", 1, 1, true}, {"d|e|f", 4, 4, true}}, End::FileEnd,
       "line 2 begins with the keyword NUMBER_OF_FIELDS inside a data block, where no row holds it, and 1 more line begins"},
      {"a keyword line between rows that span lines", pairs, {"a b c", "NUMBER_OF_FIELDS\t13", "d e f"}, kAll,
       {{"a|b|c", 1, 1, true}, {"d|e|f", 3, 3, true}}, End::FileEnd, "line 2 begins with the keyword NUMBER_OF_FIELDS"},
      {"a keyword line inside a row that spans lines", pairs, {"a b", "OBSERVER 2", "c", "d e f"}, kAll,
       {{"a|b|c", 1, 3, true}, {"d|e|f", 4, 4, true}}, End::FileEnd, "line 2 begins with the keyword OBSERVER"},
      {"a keyword line between cells", tabs, {"a\tb\tc", "NUMBER_OF_SETS\t3", "d\te\tf", "END_DATA"}, kAll,
       {{"a|b|c", 1, 1, true}, {"d|e|f", 3, 3, true}}, End::EndData, "line 2 begins with the keyword NUMBER_OF_SETS"},
      {"a keyword line after a whole quote-led row", quorvel, {"\"a\" b", "1 2", "OBSERVER 2", "\"c\" d e f"}, kAll,
       {{"\"a\"|b|1|2", 1, 2, true}, {"\"c\"|d|e|f", 4, 4, true}}, End::FileEnd, "line 3 begins with the keyword OBSERVER"},
      // A line of words among a quote-led row's lines is no row and no part of
      // one: the row's lines after it are its own.
      {"a line of words inside a quote-led row", quorvelWords, {"\"a\" b", "1", "# x", "2", "\"c\" d e f"}, kAll,
       {{"\"a\"|b|1|2", 1, 4, true}, {"\"c\"|d|e|f", 5, 5, true}}, End::FileEnd,
       "line 3, which is short of a row's fields and holds no name where a row holds one, is no row"},
      // After a whole quote-led row, a line that begins with a word is none of
      // it: an identifier line whose quotes are lost begins a row.
      {"an identifier line without its quotes after a whole quote-led row", quorvel,
       {"\"a\" b", "1 2", "c 0.1", "3", "\"e\" f g h"}, kAll,
       {{"\"a\"|b|1|2", 1, 2, true}, {"c|0.1|3", 3, 4, false}, {"\"e\"|f|g|h", 5, 5, true}}, End::FileEnd, ""},
      // A row split right after a separator: its first piece's empty last
      // cell is where the next piece's first stands.
      {"numbered cells split right after a separator", numbered, {"1\ta\t5\t", "6", "2\tb\t7\t8", "END_DATA"}, kAll,
       {{"1|a|5|6", 1, 2, false, 'S'}, {"2|b|7|8", 3, 3, true}}, End::EndData, ""},
      {"numbered cells split right before a separator", numbered, {"1", "\ta\t5\t6", "2\tb\t7\t8", "END_DATA"}, kAll,
       {{"1|a|5|6", 1, 2, false, 'S'}, {"2|b|7|8", 3, 3, true}}, End::EndData, ""},
      // A running number is a mark only where the block's first whole row
      // begins with one: rows named by their SAMPLE_ID.
      {"a row split in a layout whose rows begin with names", numbered, {"R1\ta\t5\t6", "R2\tb", "7\t8", "END_DATA"},
       kAll, {{"R1|a|5|6", 1, 1, true}, {"R2|b|7|8", 2, 3, false, 'S'}}, End::EndData, ""},
      {"the first row split in a layout whose rows begin with names", numbered, {"R1\ta", "5\t6", "R2\tb\t7\t8"},
       kAll, {{"R1|a|5|6", 1, 2, false, 'S'}, {"R2|b|7|8", 3, 3, true}}, End::FileEnd, ""},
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
      EXPECT_LE(b.said.count(QStringLiteral("was read as a comment")), 1) << b.said.toStdString();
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
// "." or "," as its decimal point; anything else is no number. A value
// written as one that no finite number is (nan, inf) is still written as a
// value, where value lines are counted; "-" and words are not.
TEST(DataRows, AFieldHoldsANumberOnlyWhenItBeginsWithOne) {
  const struct {
    const char* text;
    bool number;
    double value;
    bool written;
  } cases[] = {
      {"0.25", true, 0.25, true}, {"0,25", true, 0.25, true}, {" 7", true, 7, true},    {"-1e-3", true, -0.001, true},
      {"5 nm", true, 5, true},    {"1e400", true, 0, true},   {"nan", false, 0, true},  {"inf", false, 0, true},
      {"-INF", false, 0, true},   {"NaN", false, 0, true},    {"n/a", false, 0, false}, {"-", false, 0, false},
      {"word", false, 0, false},  {"", false, 0, false},      {"nan2", false, 0, false},
  };
  for (const auto& c : cases) {
    double v = -1;
    EXPECT_EQ(Exchange::WrittenValue(QString::fromLatin1(c.text)), c.written) << c.text;
    EXPECT_EQ(Exchange::FieldNumber(QString::fromLatin1(c.text), v), c.number) << c.text;
    if (QByteArray(c.text) == "1e400") {
      EXPECT_TRUE(std::isinf(v));  // a number, but no finite one: the frame names that apart
    } else {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

// ---- The readers ----------------------------------------------------------------

namespace {

// What the bad line of a file is, at row `at` of five good rows S01 to S05
// (in SOCS, at value `value` of block 3, one block a specimen).
enum class Shape {
  Whole,                  // none: the five rows as they are
  Comment,                // a line "# a comment" before the row
  EmptyLine,              // an empty line before the row
  Blanks,                 // a line of blanks and TABs before the row
  Cells,                  // a line of empty cells (separators only) before the row
  EmptyAtEnd,             // an empty line after the last row
  EmptyLastName,          // the row's name, in the last column, empty: its line ends in the TAB
  Split,                  // the row over two lines
  SplitAfterBlank,        // the same, the first line ending in a blank
  SplitByEmptyLine,       // the same, an empty line between the two
  Short,                  // the row's last value missing
  NoNumber,               // its value 6 "nan"
  NotFinite,              // its value 6 "1e999"
  EmptyThenNotFinite,     // SOCS: an empty line before value `value`, the value after it "1e999"
  FreeText,               // the row replaced by a line of free text
  HashShort,              // the row's SAMPLE_ID "#12", and its last value missing
  QuoteInName,            // a quote mark inside its quoted name
  BlankInName,            // a blank inside its unquoted name
  ValueAfterLast,         // one more value after its last
  ValueAmongPairs,        // one more value after its fifth value, inside its pairs
  NoReading,              // Murakami: its value 6 "----.----"
  WavelengthNoNumber,     // its wavelength 6 "n/a" (Quorvel 3.0: its SPECTRAL_INC)
  OffStep,                // its wavelength 6 5 nm off the step of the first two
  BlanksInside,           // a line of blanks and TABs between two lines of the row
  // Where rows meet:
  ShortThenSplitAfterId,  // the row's last value missing, and the next row split right after its first field
  SplitAfterId,           // the row split right after its first field
  SplitAfterTwoIds,       // the row split right after its second field (the Quorvel texts: SAMPLE_ID2)
  InsertedNoNumber,       // a sixth row, "X", after the row, its value 6 "nan"
  InsertedShort,          // the same, its last value missing
  InsertedWhole,          // the same, whole
  InsertedWords,          // MeasureTool: after the row, a line of as many cells as a row, each `word`
  HashAtEnd,              // a line "#" after the last row
  PairGone,               // its pair of 420 nm gone (Quorvel 5.0: that line deleted)
  TwoLastPairsGone,       // its last pair gone, and the next row's too
  SplitAfterEachId,       // the row split after its first identifier and after its second
  ShortThenWord,          // the row's last value missing, then a line `word` after it
  LastValueBroken,        // a line break inside its last value, before that value's last three digits
  BrokenThenWord,         // the row broken so, the row after it a line `word` instead, the next split
  TabInName,              // a TAB inside its quoted name
  ShortThenTwoSplit,      // the row's last value missing, the next two split right after their first field
  SplitThree,             // the row over three lines
  CutAfterPair,           // the file ends after the row's line of 720 nm (Quorvel 5.0)
  SplitThenEight,         // the row over two lines, and the next row its first eight fields only
  FirstEight,             // (the next row of SplitThenEight)
  SplitBeforeLastThenGap, // the row's last value on a line of its own, and the next row without its wavelength of 410 nm
  SplitBeforeLast,        // (the first row of SplitBeforeLastThenGap)
  WavelengthGone,         // (the next row of SplitBeforeLastThenGap)
  // Faults of one field:
  OffStepThird,           // its wavelength 3 5 nm off the step of the first two
  TwoNoNumbers,           // its values 6 and 9 "nan"
};

// The spectrum every row of a reader's files holds.
struct Sampling {
  int start, step, count;
};

// Value k of row i as the file writes it: distinct in every row and at
// every wavelength, so that a value read from a neighbour's field shows.
QByteArray ValueText(int i, int k) { return QByteArray::number(0.05 + 0.01 * i + 0.002 * k, 'f', 4); }

// A file as it is made, line by line, with the line its bad line stands on.
struct Made {
  QByteArray bytes;
  int lines = 0;
  int damage = 0;  // the line the message is to name (the bad line, a comment)
  // The first and the last line of each row (1 to 5; 0: the inserted row).
  int rowFirst[6] = {}, rowLast[6] = {};
  void Add(const QByteArray& line) {
    bytes += line + "\r\n";
    ++lines;
  }
};

// Whether row i is the one the shape is at.
struct Spot {
  Shape shape;
  int at;     // the row (1 to 5)
  int value;  // SOCS: the value in block 3 (0 to 30)
  QByteArray sep;
  bool numericIds = false;  // each row's first identifier its number, unquoted
  QByteArray word = "abc";  // of InsertedWords
  bool Inserted() const {
    return shape == Shape::InsertedNoNumber || shape == Shape::InsertedShort || shape == Shape::InsertedWhole ||
           shape == Shape::InsertedWords;
  }
  Shape At(int i) const {
    if (shape == Shape::TwoLastPairsGone) return i == at || i == at + 1 ? Shape::TwoLastPairsGone : Shape::Whole;
    if (shape == Shape::ShortThenWord) return i == at ? Shape::Short : Shape::Whole;
    if (shape == Shape::BrokenThenWord)
      return i == at ? Shape::LastValueBroken : i == at + 2 ? Shape::Split : Shape::Whole;
    if (shape == Shape::SplitBeforeLastThenGap)
      return i == at ? Shape::SplitBeforeLast : i == at + 1 ? Shape::WavelengthGone : Shape::Whole;
    if (shape == Shape::SplitThenEight) return i == at ? Shape::Split : i == at + 1 ? Shape::FirstEight : Shape::Whole;
    if (shape == Shape::ShortThenTwoSplit)
      return i == at ? Shape::Short : i == at + 1 || i == at + 2 ? Shape::SplitAfterId : Shape::Whole;
    if (shape == Shape::ShortThenSplitAfterId)
      return i == at ? Shape::Short : i == at + 1 ? Shape::SplitAfterId : Shape::Whole;
    if (Inserted() || shape == Shape::HashAtEnd) return Shape::Whole;
    return i == at ? shape : Shape::Whole;
  }
  // The shape of the row inserted after row `at`.
  Shape OfInserted() const {
    return shape == Shape::InsertedNoNumber ? Shape::NoNumber
           : shape == Shape::InsertedShort  ? Shape::Short
           : shape == Shape::InsertedWords  ? Shape::InsertedWords
                                            : Shape::Whole;
  }
};

// The fields of row i's spectrum in a row of columns (`pairs`: each value
// after its wavelength), with the shape's damage to them.
QList<QByteArray> SpectrumFields(const Sampling& s, int i, Shape shape, bool pairs) {
  QList<QByteArray> f;
  for (int k = 0; k < s.count; ++k) {
    if ((shape == Shape::PairGone && k == 4) || (shape == Shape::TwoLastPairsGone && k == s.count - 1)) continue;
    if (pairs && !(shape == Shape::WavelengthGone && k == 3))
      f << (k == 5 && shape == Shape::WavelengthNoNumber
                ? QByteArray("n/a")
                : QByteArray::number(s.start + s.step * k + (k == 5 && shape == Shape::OffStep ? 5 : 0) +
                                     (k == 2 && shape == Shape::OffStepThird ? 5 : 0)));
    if ((shape == Shape::Short || shape == Shape::HashShort) && k == s.count - 1) break;
    if (shape == Shape::ValueAmongPairs && k == 5) f << "7";
    f << ((k == 5 && shape == Shape::NoNumber) || ((k == 5 || k == 8) && shape == Shape::TwoNoNumbers)
              ? QByteArray("nan")
          : k == 5 && shape == Shape::NotFinite ? QByteArray("1e999")
          : k == 5 && shape == Shape::NoReading ? QByteArray("----.----")
                                                : ValueText(i, k));
  }
  if (shape == Shape::ValueAfterLast) f << "0.5";
  return f;
}

// A row's fields as lines: one, or two for a split row.
void AddRow(Made& m, const QList<QByteArray>& fields, const QByteArray& sep, Shape shape) {
  const bool split = shape == Shape::Split || shape == Shape::SplitAfterBlank || shape == Shape::SplitByEmptyLine ||
                     shape == Shape::SplitAfterId || shape == Shape::SplitAfterTwoIds;
  if (shape == Shape::SplitThree || shape == Shape::SplitAfterEachId) {
    const int first = shape == Shape::SplitThree ? 8 : 1, second = shape == Shape::SplitThree ? 20 : 2;
    m.Add(fields.mid(0, first).join(sep));
    m.Add(fields.mid(first, second - first).join(sep));
    m.Add(fields.mid(second).join(sep));
    return;
  }
  if (shape == Shape::SplitBeforeLast) {
    m.Add(fields.mid(0, fields.size() - 1).join(sep));
    m.Add(fields.back());
    return;
  }
  if (shape == Shape::FirstEight) {
    m.Add(fields.mid(0, 8).join(sep));
    return;
  }
  if (shape == Shape::LastValueBroken) {
    const QByteArray& last = fields.back();
    m.Add((fields.mid(0, fields.size() - 1) + QList<QByteArray>{last.chopped(3)}).join(sep));
    m.Add(last.right(3));
    return;
  }
  if (!split) {
    m.Add(fields.join(sep));
    return;
  }
  const int at = shape == Shape::SplitAfterId ? 1 : shape == Shape::SplitAfterTwoIds ? 2 : 8;
  m.Add(fields.mid(0, at).join(sep) + (shape == Shape::SplitAfterBlank ? " " : ""));
  if (shape == Shape::SplitByEmptyLine) m.Add("");
  m.Add(fields.mid(at).join(sep));
}

// The lines before row i that the shape puts there.
void AddBefore(Made& m, int i, const Spot& spot, const QByteArray& cells) {
  const Shape shape = spot.At(i);
  const auto add = [&](const QByteArray& line) {
    m.Add(line);
    m.damage = m.lines;
  };
  if (shape == Shape::Comment) add("# a comment");
  if (shape == Shape::EmptyLine) add("");
  if (shape == Shape::Blanks) add(" \t  \t ");
  if (shape == Shape::Cells) add(cells);
}

// Rows 1 to 5, the shape's lines among them; `row` adds row i.
template <class AddRowI>
void AddRows(Made& m, const Spot& spot, const QByteArray& cells, AddRowI&& row) {
  for (int i = 1; i <= 5; ++i) {
    AddBefore(m, i, spot, cells);
    if (i == spot.at && spot.shape != Shape::Comment && spot.shape != Shape::EmptyLine &&
        spot.shape != Shape::Blanks && spot.shape != Shape::Cells)
      m.damage = m.lines + 1;
    m.rowFirst[i] = m.lines + 1;
    if (spot.At(i) == Shape::FreeText)
      m.Add("this is a line of free text");
    else if (spot.shape == Shape::BrokenThenWord && i == spot.at + 1)
      m.Add(spot.word);
    else
      row(i, spot.At(i));
    m.rowLast[i] = m.lines;
    if (i == spot.at && spot.shape == Shape::ShortThenWord) m.Add(spot.word);
    if (i == spot.at && spot.Inserted()) {
      m.rowFirst[0] = m.damage = m.lines + 1;
      row(0, spot.OfInserted());
      m.rowLast[0] = m.lines;
    }
  }
  if (spot.shape == Shape::EmptyAtEnd) m.Add("");
  if (spot.shape == Shape::HashAtEnd) {
    m.Add("#");
    m.damage = m.lines;
  }
}

// The name of row i, "X" for the one inserted.
QByteArray Name(int i) { return i == 0 ? QByteArray("X") : "S0" + QByteArray::number(i); }

// CGATS.17 with pairs of wavelength and value columns (SAMPLE_ID first, or
// last where the shape leaves it empty), as fractions.
Made CgatsPairs(const Sampling& s, const Spot& spot) {
  const bool idLast = spot.shape == Shape::EmptyLastName;
  Made m;
  m.Add("CGATS.17");
  m.Add("NUMBER_OF_FIELDS\t" + QByteArray::number(1 + 2 * s.count));
  m.Add("BEGIN_DATA_FORMAT");
  m.Add(QByteArray(idLast ? "" : "SAMPLE_ID ") + QByteArray("SPECTRAL_NM SPECTRAL_DEC ").repeated(s.count).trimmed() +
        (idLast ? " SAMPLE_ID" : ""));
  m.Add("END_DATA_FORMAT");
  m.Add("NUMBER_OF_SETS\t5");
  m.Add("BEGIN_DATA");
  AddRows(m, spot, {}, [&](int i, Shape shape) {
    QList<QByteArray> f = SpectrumFields(s, i, shape, true);
    const QByteArray id = shape == Shape::EmptyLastName ? QByteArray()
                          : shape == Shape::HashShort   ? QByteArray("#12")
                          : shape == Shape::QuoteInName ? "\"" + Name(i) + "\" tile\""
                          : shape == Shape::BlankInName ? "S0 " + QByteArray::number(i)
                          : spot.numericIds             ? QByteArray::number(i)
                                                        : "\"" + Name(i) + "\"";
    if (idLast)
      f << id;
    else
      f.prepend(id);
    AddRow(m, f, spot.sep, shape);
  });
  m.Add("END_DATA");
  return m;
}

// CGATS.17 with one column for each wavelength (SAMPLE_ID, SAMPLE_NAME,
// then the spectrum; SAMPLE_NAME last where the shape leaves it empty).
Made XRite(const Sampling& s, const Spot& spot) {
  const bool nameLast = spot.shape == Shape::EmptyLastName;
  Made m;
  m.Add("CGATS.17");
  m.Add("NUMBER_OF_FIELDS\t" + QByteArray::number(2 + s.count));
  m.Add("BEGIN_DATA_FORMAT");
  QByteArray names = nameLast ? "SAMPLE_ID" : "SAMPLE_ID\tSAMPLE_NAME";
  for (int k = 0; k < s.count; ++k) names += "\tSPECTRAL_NM" + QByteArray::number(s.start + s.step * k);
  m.Add(names + (nameLast ? "\tSAMPLE_NAME" : ""));
  m.Add("END_DATA_FORMAT");
  m.Add("NUMBER_OF_SETS\t5");
  m.Add("BEGIN_DATA");
  AddRows(m, spot, {}, [&](int i, Shape shape) {
    QList<QByteArray> f = SpectrumFields(s, i, shape, false);
    const QByteArray name = shape == Shape::EmptyLastName ? QByteArray()
                            : shape == Shape::QuoteInName ? "\"" + Name(i) + "\" tile\""
                            : shape == Shape::BlankInName ? "S0 " + QByteArray::number(i)
                                                          : Name(i);
    const QByteArray id = shape == Shape::HashShort ? QByteArray("#12") : QByteArray::number(i);
    if (nameLast) {
      f.prepend(id);
      f << name;
    } else {
      f.prepend(name);
      f.prepend(id);
    }
    AddRow(m, f, spot.sep, shape);
  });
  m.Add("END_DATA");
  return m;
}

// SOCS: one record a specimen, its values in percent, one line a value.
Made Socs(const Sampling& s, const Spot& spot) {
  Made m;
  for (int i = 1; i <= 5; ++i) {
    m.Add("SPECTRUM");
    m.Add("SAMPLE_LOC\t\"" + Name(i) + "\"");
    m.Add("NUMBER_OF_FIELDS\t2");
    m.Add("BEGIN_DATA_FORMAT");
    m.Add("SPECTRAL_NM SPECTRAL_PCT");
    m.Add("END_DATA_FORMAT");
    m.Add("NUMBER_OF_SETS\t" + QByteArray::number(s.count));
    m.Add("BEGIN_DATA");
    const Shape shape = i == 3 ? spot.shape : Shape::Whole;
    for (int k = 0; k < s.count; ++k) {
      const QByteArray wl = QByteArray::number(s.start + s.step * k);
      const bool here = k == spot.value && shape != Shape::Whole;
      if (here) {
        const Spot inside{shape, 3, 0, {}};
        AddBefore(m, 3, inside, {});
        if (shape == Shape::EmptyThenNotFinite) m.Add("");
        if (shape != Shape::Comment && shape != Shape::EmptyLine && shape != Shape::Blanks)
          m.damage = m.lines + 1;
      }
      if (here && shape == Shape::Short) {
        m.Add(wl);
      } else if (here && shape == Shape::FreeText) {
        m.Add("this is a line of free text");
      } else if (here && shape == Shape::Split) {
        m.Add(wl);
        m.Add(ValueText(i, k) + "0");
      } else {
        const QByteArray v = here && shape == Shape::NoNumber                                 ? QByteArray("nan")
                             : here && (shape == Shape::NotFinite || shape == Shape::EmptyThenNotFinite) ? QByteArray("1e999")
                                                                                                           : ValueText(i, k) + "0";
        m.Add(wl + spot.sep + v);
      }
    }
    m.Add("END_DATA");
  }
  return m;
}

// MeasureTool, as its export writes it.
Made MeasureTool(const Sampling& s, const Spot& spot) {
  Made m;
  m.Add("LGOROWLENGTH\t1");
  m.Add("CREATED\t\"3/5/2012\"");
  m.Add("INSTRUMENTATION\t\"Spectrolino\"");
  m.Add("MEASUREMENT_SOURCE\t\"WhiteBase=Absolute Filter=No\"");
  m.Add("KEYWORD\t\"SampleID\"");
  m.Add("KEYWORD\t\"SAMPLE_NAME\"");
  m.Add("NUMBER_OF_FIELDS\t" + QByteArray::number(2 + s.count));
  m.Add("BEGIN_DATA_FORMAT");
  QByteArray names = "SampleID\tSAMPLE_NAME";
  for (int k = 0; k < s.count; ++k) names += "\tnm" + QByteArray::number(s.start + s.step * k);
  m.Add(names);
  m.Add("END_DATA_FORMAT");
  m.Add("NUMBER_OF_SETS\t5");
  m.Add("BEGIN_DATA");
  AddRows(m, spot, "\t\t\t", [&](int i, Shape shape) {
    if (shape == Shape::InsertedWords) {
      m.Add(QList<QByteArray>(2 + s.count, spot.word).join("\t"));
      return;
    }
    QList<QByteArray> f = SpectrumFields(s, i, shape, false);
    f.prepend(shape == Shape::TabInName ? "\"S0\t" + QByteArray::number(i) + "\"" : "\"" + Name(i) + "\"");
    f.prepend(QByteArray::number(i));
    AddRow(m, f, "\t", shape);
  });
  m.Add("END_DATA");
  return m;
}

// A Murakami spreadsheet: two header lines, then identifiers and values.
Made Murakami(const Sampling& s, const Spot& spot) {
  Made m;
  m.Add("Murakami/Excel");
  m.Add("Sample\tNote\t390");
  AddRows(m, spot, "\t\t\t\t", [&](int i, Shape shape) {
    QList<QByteArray> f = SpectrumFields(s, i, shape, false);
    f.prepend("B0" + QByteArray::number(i));
    f.prepend(Name(i));
    AddRow(m, f, "\t", shape);
  });
  return m;
}

// A ColorMunki export: its heading line, then name, L*a*b* and values.
Made ColorMunki(const Sampling& s, const Spot& spot) {
  Made m;
  QByteArray heading = "Name,L*,a*,b*";
  for (int k = 0; k < s.count; ++k) heading += "," + QByteArray::number(s.start + s.step * k) + " nm";
  m.Add(heading);
  AddRows(m, spot, ",,,,,,", [&](int i, Shape shape) {
    QList<QByteArray> f = SpectrumFields(s, i, shape, false);
    f.prepend("2.5");
    f.prepend("-1.5");
    f.prepend("50");
    f.prepend(Name(i));
    AddRow(m, f, ",", shape);
  });
  return m;
}

// The head of a Quorvel text export, up to its BEGIN_DATA: its product
// line, five sets of reflectance and the data format `names`.
void QuorvelHead(Made& m, const QByteArray& product, int fields, const QByteArray& names) {
  m.Add(product);
  m.Add("NUMBER_OF_SETS\t5");
  m.Add("SPECTRUM_TYPE\t\"Reflective\"");
  m.Add("NUMBER_OF_FIELDS\t" + QByteArray::number(fields));
  m.Add("BEGIN_DATA_FORMAT");
  m.Add(names);
  m.Add("END_DATA_FORMAT");
  m.Add("BEGIN_DATA");
}

// The SAMPLE_ID1 (quoted, or its number), SAMPLE_ID2 and SAMPLE_ID3 of row i.
QList<QByteArray> QuorvelIds(int i, Shape shape, const Spot& spot) {
  return {shape == Shape::HashShort ? QByteArray("\"#12\"")
          : spot.numericIds         ? QByteArray::number(i)
                                    : "\"" + Name(i) + "\"",
          "\"\"", "\"\""};
}

// The version-5 text export: a row's identifiers on a line (ended by a TAB,
// as the export ends it), then a line for each wavelength and its value. A
// split row has its line of 430 nm over two; an empty line or one of blanks
// stands between two of its lines.
Made Quorvel5(const Sampling& s, const Spot& spot) {
  Made m;
  QuorvelHead(m, "Quorvel\t5.0", 3 + 2 * s.count,
              "SAMPLE_ID1\tSAMPLE_ID2\tSAMPLE_ID3" + QByteArray("\tSPECTRAL_NM\tSPECTRAL_VAL").repeated(s.count));
  AddRows(m, spot, {}, [&](int i, Shape shape) {
    const QByteArray& sep = spot.sep;
    const QList<QByteArray> f = SpectrumFields(s, i, shape, true);
    const QList<QByteArray> ids = QuorvelIds(i, shape, spot);
    if (shape == Shape::SplitAfterId || shape == Shape::SplitAfterTwoIds) {
      const int at = shape == Shape::SplitAfterId ? 1 : 2;
      m.Add(ids.mid(0, at).join(sep));
      m.Add(ids.mid(at).join(sep) + sep);
    } else if (shape == Shape::SplitAfterEachId) {
      m.Add(ids[0]);
      m.Add(ids[1]);
      m.Add(ids[2] + sep);
    } else {
      m.Add(ids.join(sep) + sep);
    }
    for (qsizetype j = 0; j < f.size(); j += 2) {
      if (shape == Shape::CutAfterPair && j == f.size() - 2) break;
      const bool here = j == 10;  // the line of 430 nm
      if (here && shape == Shape::SplitByEmptyLine) m.Add("");
      if (here && shape == Shape::BlanksInside) m.Add(" \t  \t ");
      if (here && (shape == Shape::Split || shape == Shape::SplitAfterBlank)) {
        m.Add(f[j] + (shape == Shape::SplitAfterBlank ? " " : ""));
        m.Add(f[j + 1]);
        continue;
      }
      m.Add(f.mid(j, 2).join(sep));
      // A field without a number, or one that is not finite, is named with
      // its own line.
      if (here && (shape == Shape::NoNumber || shape == Shape::NotFinite || shape == Shape::WavelengthNoNumber))
        m.damage = m.lines;
    }
  });
  // Cut: the file ends on the line of 720 nm, its line end included.
  if (spot.shape != Shape::CutAfterPair) m.Add("END_DATA");
  return m;
}

// The version-3 text export: a row on one line, its sampling before its values.
Made Quorvel3(const Sampling& s, const Spot& spot) {
  Made m;
  QuorvelHead(m, "Quorvel\t3.0", 6 + s.count,
              "SAMPLE_ID1\tSAMPLE_ID2\tSAMPLE_ID3\tSPECTRAL_START\tSPECTRAL_END\tSPECTRAL_INC" +
                  QByteArray("\tSPECTRAL_VAL").repeated(s.count));
  AddRows(m, spot, {}, [&](int i, Shape shape) {
    const QList<QByteArray> sampling = {
        QByteArray::number(s.start), QByteArray::number(s.start + s.step * (s.count - 1)),
        shape == Shape::WavelengthNoNumber ? QByteArray("n/a") : QByteArray::number(s.step)};
    AddRow(m, QuorvelIds(i, shape, spot) + sampling + SpectrumFields(s, i, shape, false), spot.sep, shape);
  });
  m.Add("END_DATA");
  return m;
}

struct ReaderOf {
  const char* name;
  Exchange::ImportFormat format;  // what File > Import finds the file to be
  Sampling sampling;
  double divisor;  // of the values as the file writes them
  Made (*make)(const Sampling&, const Spot&);
  bool comments;  // a line beginning with "#" that holds no whole row is a comment
  // The closing message says where a block ends before the rows NUMBER_OF_SETS
  // announced.
  bool countsRows;
};

const ReaderOf kReaders[] = {
    {"CGATS.17 pairs", Exchange::ImportFormat::CGATS, {380, 10, 36}, 1, CgatsPairs, true, true},
    {"X-Rite", Exchange::ImportFormat::XRiteCGATS, {380, 10, 36}, 1, XRite, true, true},
    {"SOCS", Exchange::ImportFormat::SOCS, {400, 10, 31}, 100, Socs, true, false},
    {"MeasureTool", Exchange::ImportFormat::MeasureTool, {380, 10, 36}, 1, MeasureTool, false, true},
    {"Murakami", Exchange::ImportFormat::MurakamiExcel, {390, 10, 35}, 1, Murakami, false, false},
    {"ColorMunki", Exchange::ImportFormat::ColorMunki, {380, 10, 36}, 1, ColorMunki, false, false},
    {"Quorvel 5.0", Exchange::ImportFormat::Quorvel5, {380, 10, 36}, 1, Quorvel5, false, true},
    {"Quorvel 3.0", Exchange::ImportFormat::Quorvel3, {380, 10, 36}, 1, Quorvel3, false, true},
};

const ReaderOf& Reader(const char* name) {
  for (const ReaderOf& r : kReaders)
    if (std::string(r.name) == name) return r;
  throw std::logic_error(std::string("no generator for ") + name);
}

struct Imported {
  std::unique_ptr<Store> w = std::make_unique<Store>();
  QString said;  // every message, joined
};

// Imported as File > Import imports it: the reader its lines choose, into
// an empty collection.
Imported ImportAsFileImport(const QString& path, Exchange::ImportFormat expected) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(Exchange::DetectImportFormat(file, nullptr), expected);
  file.close();
  RecordingDialogs dialogs;
  Imported r;
  r.w->wcollectionfile = path.toStdString();
  EXPECT_TRUE(ImportAs(*r.w, path, expected));
  r.said = dialogs.messages.join(u'\n');
  return r;
}

// The lines a message names ("line 12 (" for a row, "line 12, which" for a
// comment), in order.
std::vector<int> LinesNamed(const QString& said) {
  std::vector<int> lines;
  static const QRegularExpression kLine(QStringLiteral("\\bline (\\d+)(?: \\(|, which)"));
  for (auto it = kLine.globalMatch(said); it.hasNext();) lines.push_back(it.next().captured(1).toInt());
  return lines;
}

// Which lines the message names: none, the bad line (or comment) as a row
// left out, or the bad line as a line that is no row of its block (short,
// with no name where a row holds one, where "#" begins no comment).
// The line a message names: none, the damaged line, that as no row, or the
// damaged row's own first line (a value on a later line of its row said
// where it stands).
// NoRowThenEnd: the damaged line as no row, and the SOCS record it stood in,
// a value short, named by the END_DATA line that ends it.
enum class Named { None, Line, NoRow, FirstLine, NoRowThenEnd };

}  // namespace

// One bad line among five good rows, in each reader of rows: the rows kept
// are the file's rows with exactly their values and wavelengths, the bad one
// is left out and named (or, for what is no row, passed over), the count
// caption says the rows kept. Before, each reader gathered its lines its own
// way: a comment or an empty line became a row of zeros or pushed the last
// row out of NUMBER_OF_SETS, a short row or "nan" read as 0, a split row read
// a wavelength as a value.
TEST(DataRowsImport, OneBadLineAmongGoodRows) {
  const QByteArray tab = "\t", blank = " ";
  const char* const all = "S01 S02 S03 S04 S05";
  const char* const but3 = "S01 S02 S04 S05";
  const char* const but5 = "S01 S02 S03 S04";
  using S = Shape;
  const struct {
    const char* reader;
    Shape shape;
    // The names kept, in order ("_" for an empty one; "0" for the specimen
    // a spreadsheet makes of an empty line: no name, its values 0).
    const char* kept;
    Named named;
    const char* said = nullptr;  // part of the message, where it matters
    int at = 3;
    QByteArray sep = "\t";
    int value = 5;  // SOCS: the value of block 3 the shape is at
  } cases[] = {
      // CGATS.17 pairs: rows may span lines.
      {"CGATS.17 pairs", S::Whole, all, Named::None},
      {"CGATS.17 pairs", S::Whole, all, Named::None, nullptr, 3, blank},
      {"CGATS.17 pairs", S::Comment, all, Named::Line, "which begins with \"#\", was read as a comment"},
      {"CGATS.17 pairs", S::EmptyLine, all, Named::None},
      {"CGATS.17 pairs", S::Blanks, all, Named::None},
      {"CGATS.17 pairs", S::EmptyAtEnd, all, Named::None},
      {"CGATS.17 pairs", S::EmptyLastName, "S01 S02 _ S04 S05", Named::None},
      {"CGATS.17 pairs", S::Split, all, Named::None},
      {"CGATS.17 pairs", S::Split, all, Named::None, nullptr, 5, blank},
      {"CGATS.17 pairs", S::SplitAfterBlank, all, Named::None},
      {"CGATS.17 pairs", S::SplitByEmptyLine, all, Named::None},
      {"CGATS.17 pairs", S::Short, but3, Named::Line, "its row holds 72 fields where NUMBER_OF_FIELDS announces 73: a value is missing"},
      {"CGATS.17 pairs", S::Short, but5, Named::Line, "its row holds 72 fields where NUMBER_OF_FIELDS announces 73: a value is missing", 5},
      {"CGATS.17 pairs", S::NoNumber, but3, Named::Line, "(\"S03\"): value 6 of its spectrum, \"nan\", is not a number"},
      {"CGATS.17 pairs", S::NotFinite, but3, Named::Line, "(\"S03\"): value 6 of its spectrum is not a finite number"},
      // A line of words fits no row: no row, never a specimen, never counted.
      {"CGATS.17 pairs", S::FreeText, but3, Named::NoRow, "END_DATA comes after 4 of the 5 data rows"},
      {"CGATS.17 pairs", S::HashShort, but3, Named::Line, "which begins with \"#\", was read as a comment"},
      {"CGATS.17 pairs", S::QuoteInName, but3, Named::Line, "(\"S03\"): its row holds 74 fields where NUMBER_OF_FIELDS announces 73: its fields do not fit the header"},
      {"CGATS.17 pairs", S::QuoteInName, but5, Named::Line, "(\"S05\"): its row holds 74 fields where NUMBER_OF_FIELDS announces 73: its fields do not fit the header", 5},
      // Blanks part the fields: the quotes take in the rest of the line.
      {"CGATS.17 pairs", S::QuoteInName, but3, Named::Line, "(\"S03\"): its row holds 2 fields where NUMBER_OF_FIELDS announces 73: 71 values are missing", 3, blank},
      {"CGATS.17 pairs", S::QuoteInName, but5, Named::Line, "(\"S05\"): its row holds 2 fields where NUMBER_OF_FIELDS announces 73: 71 values are missing", 5, blank},
      {"CGATS.17 pairs", S::BlankInName, but3, Named::Line, "(\"S0\"): its row holds 74 fields where NUMBER_OF_FIELDS announces 73: its fields do not fit the header"},
      {"CGATS.17 pairs", S::BlankInName, but5, Named::Line, "(\"S0\"): its row holds 74 fields where NUMBER_OF_FIELDS announces 73: its fields do not fit the header", 5},
      // Surplus fields after a row's pairs shift nothing: they are ignored.
      {"CGATS.17 pairs", S::ValueAfterLast, all, Named::None},
      // One among them shifts the pairs after it: wavelengths would be read
      // as values.
      {"CGATS.17 pairs", S::ValueAmongPairs, but3, Named::Line, "(\"S03\"): its row holds 74 fields where NUMBER_OF_FIELDS announces 73: its fields do not fit the header"},
      // X-Rite: a row is one line.
      {"X-Rite", S::Whole, all, Named::None},
      {"X-Rite", S::Whole, all, Named::None, nullptr, 3, blank},
      {"X-Rite", S::Comment, all, Named::Line, "which begins with \"#\", was read as a comment"},
      {"X-Rite", S::EmptyLine, all, Named::None},
      {"X-Rite", S::Blanks, all, Named::None},
      {"X-Rite", S::EmptyAtEnd, all, Named::None},
      {"X-Rite", S::EmptyLastName, "S01 S02 _ S04 S05", Named::None},
      {"X-Rite", S::Short, but3, Named::Line, "(\"S03\"): its row holds 37 fields where NUMBER_OF_FIELDS announces 38: a value is missing"},
      {"X-Rite", S::Short, but5, Named::Line, "(\"S05\"): its row holds 37 fields where NUMBER_OF_FIELDS announces 38: a value is missing", 5},
      {"X-Rite", S::NoNumber, but3, Named::Line, "(\"S03\"): value 6 of its spectrum, \"nan\", is not a number"},
      {"X-Rite", S::NotFinite, but3, Named::Line, "(\"S03\"): value 6 of its spectrum is not a finite number"},
      {"X-Rite", S::Split, but3, Named::Line, "(\"S03\"): its row is split over lines 10 and 11, each short of a row's fields, where a row of this file stands on one line"},
      {"X-Rite", S::FreeText, but3, Named::NoRow, "END_DATA comes after 4 of the 5 data rows"},
      {"X-Rite", S::HashShort, but3, Named::Line, "which begins with \"#\", was read as a comment"},
      {"X-Rite", S::QuoteInName, but3, Named::Line, "(\"S03\"): its row holds 39 fields where NUMBER_OF_FIELDS announces 38: its fields do not fit the header"},
      {"X-Rite", S::QuoteInName, but5, Named::Line, "(\"S05\"): its row holds 39 fields where NUMBER_OF_FIELDS announces 38: its fields do not fit the header", 5},
      {"X-Rite", S::QuoteInName, but3, Named::Line, "(\"S03\"): its row holds 3 fields where NUMBER_OF_FIELDS announces 38: 35 values are missing", 3, blank},
      {"X-Rite", S::QuoteInName, but5, Named::Line, "(\"S05\"): its row holds 3 fields where NUMBER_OF_FIELDS announces 38: 35 values are missing", 5, blank},
      {"X-Rite", S::BlankInName, but3, Named::Line, "(\"S0\"): its row holds 39 fields where NUMBER_OF_FIELDS announces 38: its fields do not fit the header"},
      {"X-Rite", S::BlankInName, but5, Named::Line, "(\"S0\"): its row holds 39 fields where NUMBER_OF_FIELDS announces 38: its fields do not fit the header", 5},
      {"X-Rite", S::ValueAfterLast, but3, Named::Line, "(\"S03\"): its row holds 39 fields where NUMBER_OF_FIELDS announces 38: its fields do not fit the header"},
      // SOCS: the bad line is in block 3, whose specimen it leaves out.
      {"SOCS", S::Whole, all, Named::None},
      {"SOCS", S::Comment, all, Named::Line, "which begins with \"#\", was read as a comment"},
      {"SOCS", S::EmptyLine, all, Named::None},
      {"SOCS", S::EmptyLine, all, Named::None, nullptr, 3, tab, 0},
      {"SOCS", S::EmptyLine, all, Named::None, nullptr, 3, tab, 30},
      {"SOCS", S::Blanks, all, Named::None},
      {"SOCS", S::Short, but3, Named::Line, "(\"S03\"): its value at 450 nm (value 6 of its spectrum) is missing"},
      {"SOCS", S::NoNumber, but3, Named::Line, "(\"S03\"): its value at 450 nm (value 6 of its spectrum), \"nan\", is not a number"},
      {"SOCS", S::NotFinite, but3, Named::Line, "(\"S03\"): value 6 of its spectrum is not a finite number"},
      // The value at fault is named with its own line, past the empty one.
      {"SOCS", S::EmptyThenNotFinite, but3, Named::Line, "(\"S03\"): value 6 of its spectrum is not a finite number"},
      {"SOCS", S::Split, but3, Named::Line, "(\"S03\"): its value at 450 nm (value 6 of its spectrum) is missing"},
      {"SOCS", S::FreeText, but3, Named::NoRowThenEnd, "(\"S03\"): END_DATA comes after 30 of the 31 values of its block"},
      // MeasureTool: cells at TABs, a row is one line.
      {"MeasureTool", S::Whole, all, Named::None},
      {"MeasureTool", S::EmptyLine, all, Named::None},
      {"MeasureTool", S::Blanks, all, Named::None},
      {"MeasureTool", S::Cells, all, Named::None},
      {"MeasureTool", S::EmptyAtEnd, all, Named::None},
      {"MeasureTool", S::Short, but3, Named::Line, "(\"S03\"): its row holds 37 fields where its data format names 38: a value is missing"},
      {"MeasureTool", S::NoNumber, but3, Named::Line, "(\"S03\"): value 6 of its spectrum, \"nan\", is not a number"},
      {"MeasureTool", S::Split, but3, Named::Line, "(\"S03\"): its row is split over lines 15 and 16"},
      {"MeasureTool", S::FreeText, but3, Named::NoRow, "END_DATA comes after 4 of the 5 data rows"},
      {"MeasureTool", S::Comment, all, Named::NoRow},
      // Murakami: cells at TABs, no END_DATA; an empty line is the specimen
      // the format makes of it, a line of blanks or empty cells none.
      {"Murakami", S::Whole, all, Named::None},
      {"Murakami", S::EmptyLine, "S01 S02 0 S03 S04 S05", Named::None},
      {"Murakami", S::Blanks, all, Named::None},
      {"Murakami", S::Cells, all, Named::None},
      {"Murakami", S::EmptyAtEnd, "S01 S02 S03 S04 S05 0", Named::None},
      {"Murakami", S::Short, but3, Named::Line, "(\"S03\"): its row holds 36 fields where the file's layout has 37: a value is missing"},
      {"Murakami", S::NoNumber, but3, Named::Line, "(\"S03\"): value 6 of its spectrum, \"nan\", is not a number"},
      {"Murakami", S::Split, but3, Named::Line, "(\"S03\"): its row is split over lines 5 and 6"},
      // Its name is its first field: a "#" line is named by its text.
      {"Murakami", S::Comment, all, Named::Line, "(\"# a comment\"): its row holds 1 field where the file's layout has 37: 36 values are missing"},
      {"Murakami", S::FreeText, but3, Named::NoRow, "line 5, which begins with the word \"this\""},
      // A sheet's "----.----" is a wavelength it has no reading for: 0.
      {"Murakami", S::NoReading, all, Named::None},
      // ColorMunki: cells at commas, no END_DATA; empty lines as Murakami's.
      {"ColorMunki", S::Whole, all, Named::None},
      {"ColorMunki", S::EmptyLine, "S01 S02 0 S03 S04 S05", Named::None},
      {"ColorMunki", S::Blanks, all, Named::None},
      {"ColorMunki", S::Cells, all, Named::None},
      {"ColorMunki", S::EmptyAtEnd, "S01 S02 S03 S04 S05 0", Named::None},
      {"ColorMunki", S::Short, but3, Named::Line, "(\"S03\"): its row holds 39 fields where the file's layout has 40: a value is missing"},
      {"ColorMunki", S::NoNumber, but3, Named::Line, "(\"S03\"): value 6 of its spectrum, \"nan\", is not a number"},
      {"ColorMunki", S::Split, but3, Named::Line, "(\"S03\"): its row is split over lines 4 and 5"},
      {"ColorMunki", S::Comment, all, Named::Line, "(\"# a comment\"): its row holds 1 field where the file's layout has 40: 39 values are missing"},
      {"ColorMunki", S::FreeText, but3, Named::NoRow, "line 4, which begins with the word \"this\""},
      // Quorvel 5.0: a row spans lines, each wavelength and its value on a
      // line of their own; a quoted identifier begins a row. What is no row
      // (a comment, which these texts do not have, a line of free text) is a
      // short row, left out.
      {"Quorvel 5.0", S::Whole, all, Named::None},
      {"Quorvel 5.0", S::Whole, all, Named::None, nullptr, 3, blank},
      {"Quorvel 5.0", S::Comment, all, Named::NoRow},
      {"Quorvel 5.0", S::EmptyLine, all, Named::None},
      {"Quorvel 5.0", S::Blanks, all, Named::None},
      {"Quorvel 5.0", S::SplitByEmptyLine, all, Named::None},
      {"Quorvel 5.0", S::BlanksInside, all, Named::None},
      {"Quorvel 5.0", S::Split, all, Named::None},
      {"Quorvel 5.0", S::SplitAfterBlank, all, Named::None},
      {"Quorvel 5.0", S::Short, but3, Named::Line, "(\"S03\"): its row holds 74 fields where NUMBER_OF_FIELDS announces 75: a value is missing"},
      {"Quorvel 5.0", S::Short, but5, Named::Line, "(\"S05\"): its row holds 74 fields where NUMBER_OF_FIELDS announces 75: a value is missing", 5},
      {"Quorvel 5.0", S::NoNumber, but3, Named::FirstLine, "(\"S03\"): value 6 of its spectrum on line 89, \"nan\", is not a number"},
      {"Quorvel 5.0", S::WavelengthNoNumber, but3, Named::FirstLine, "(\"S03\"): wavelength 6 of its spectrum on line 89, \"n/a\", is not a number"},
      {"Quorvel 5.0", S::NotFinite, but3, Named::FirstLine, "(\"S03\"): value 6 of its spectrum on line 89 is not a finite number"},
      {"Quorvel 5.0", S::OffStep, but3, Named::Line, "(\"S03\"): wavelength 6 of its spectrum is 435 nm where the step of its first two, 380 and 390 nm, gives 430 nm"},
      {"Quorvel 5.0", S::FreeText, but3, Named::NoRow},
      {"Quorvel 5.0", S::HashShort, "S01 S02 S04 S05", Named::Line, "(\"#12\"): its row holds 74 fields where"},
      // Quorvel 3.0: a row is written on one line, and may span lines.
      {"Quorvel 3.0", S::Whole, all, Named::None},
      {"Quorvel 3.0", S::Whole, all, Named::None, nullptr, 3, blank},
      {"Quorvel 3.0", S::Comment, all, Named::NoRow},
      {"Quorvel 3.0", S::EmptyLine, all, Named::None},
      {"Quorvel 3.0", S::Blanks, all, Named::None},
      {"Quorvel 3.0", S::Split, all, Named::None},
      {"Quorvel 3.0", S::Split, all, Named::None, nullptr, 3, blank},
      {"Quorvel 3.0", S::SplitAfterBlank, all, Named::None},
      {"Quorvel 3.0", S::SplitByEmptyLine, all, Named::None},
      {"Quorvel 3.0", S::Short, but3, Named::Line, "(\"S03\"): its row holds 41 fields where NUMBER_OF_FIELDS announces 42: a value is missing"},
      {"Quorvel 3.0", S::Short, but5, Named::Line, "(\"S05\"): its row holds 41 fields where NUMBER_OF_FIELDS announces 42: a value is missing", 5},
      {"Quorvel 3.0", S::NoNumber, but3, Named::Line, "(\"S03\"): value 6 of its spectrum, \"nan\", is not a number"},
      {"Quorvel 3.0", S::WavelengthNoNumber, but3, Named::Line, "(\"S03\"): its SPECTRAL_INC, \"n/a\", is not a number"},
      {"Quorvel 3.0", S::NotFinite, but3, Named::Line, "(\"S03\"): value 6 of its spectrum is not a finite number"},
      {"Quorvel 3.0", S::FreeText, but3, Named::NoRow},
      {"Quorvel 3.0", S::HashShort, "S01 S02 S04 S05", Named::Line, "(\"#12\"): its row holds 41 fields where"},
  };
  for (const auto& c : cases) [&] {
    const ReaderOf& reader = Reader(c.reader);
    const Spot spot{c.shape, c.at, c.value, c.sep};
    const Made made = reader.make(reader.sampling, spot);
    SCOPED_TRACE(std::string(c.reader) + ", shape " + std::to_string(static_cast<int>(c.shape)) + ", row " +
                 std::to_string(c.at) + (c.sep == blank ? ", blanks" : "") + "\n" + made.bytes.toStdString());
    QTemporaryDir dir;
    const Imported r = ImportAsFileImport(WriteFile(dir, QStringLiteral("in.txt"), made.bytes), reader.format);
    // The names kept, and each kept specimen one of the file's rows.
    const QStringList kept = QString::fromLatin1(c.kept).split(u' ');
    ASSERT_EQ(r.w->gnspec, kept.size()) << r.said.toStdString();
    EXPECT_EQ(r.w->TotalSpecimensCaption, SpecModule::SpecimenCountCaption(kept.size()));
    for (qsizetype n = 0; n < kept.size(); ++n) {
      const Specimen& s = *r.w->RowSpecimen(n);
      if (kept[n] == QLatin1String("0")) {
        EXPECT_EQ(s.Id1, std::string());
        EXPECT_EQ(s.NumData, reader.sampling.count);
        for (int k = 0; k < reader.sampling.count; ++k) EXPECT_EQ(s.DataOriginal(k), 0.0) << "value " << k;
        continue;
      }
      const bool emptyName = kept[n] == QLatin1String("_");
      EXPECT_EQ(s.Id1, emptyName ? std::string() : kept[n].toStdString());
      const int i = emptyName ? c.at : kept[n].right(1).toInt();  // the file's row
      EXPECT_EQ(s.DataStart, reader.sampling.start);
      EXPECT_EQ(s.DataInc, reader.sampling.step);
      EXPECT_EQ(s.DataEnd, reader.sampling.start + reader.sampling.step * (reader.sampling.count - 1));
      ASSERT_EQ(s.NumData, reader.sampling.count);
      for (int k = 0; k < reader.sampling.count; ++k) {
        const double v = c.shape == Shape::NoReading && i == c.at && k == 5
                             ? 0.0
                             : (reader.divisor == 1 ? ValueText(i, k) : ValueText(i, k) + "0").toDouble() /
                                   reader.divisor;
        EXPECT_EQ(s.DataOriginal(k), v) << s.Id1 << ", value " << k;
      }
      EXPECT_GT(s.Yt, 0.0) << s.Id1;  // its colour values computed
    }
    // The lines the message names.
    std::vector<int> named;
    if (c.named != Named::None) named.push_back(c.named == Named::FirstLine ? made.rowFirst[c.at] : made.damage);
    if (c.named == Named::NoRowThenEnd)
      named.push_back(static_cast<int>(made.bytes.left(made.bytes.indexOf("END_DATA", made.bytes.indexOf("free text")))
                                           .count('\n')) +
                      1);
    EXPECT_EQ(LinesNamed(r.said), named) << r.said.toStdString();
    EXPECT_EQ(r.said.contains(QStringLiteral("is no row of its data block: it was passed over")),
              c.named == Named::NoRow || c.named == Named::NoRowThenEnd)
        << r.said.toStdString();
    if (c.named == Named::None) {
      EXPECT_TRUE(r.said.isEmpty()) << r.said.toStdString();
    }
    if (c.said) {
      EXPECT_TRUE(r.said.contains(QString::fromUtf8(c.said))) << r.said.toStdString();
    }
    const bool comment = reader.comments && (c.shape == Shape::Comment || c.shape == Shape::HashShort);
    EXPECT_EQ(r.said.contains(QStringLiteral(" left out:")),
              (c.named == Named::Line || c.named == Named::FirstLine || c.named == Named::NoRowThenEnd) && !comment)
        << r.said.toStdString();
    // A row whose fields do not fit is named for that, never for a step its
    // shifted fields made up.
    EXPECT_FALSE(r.said.contains(QStringLiteral("resampled"))) << r.said.toStdString();
    // No row lost at the end of a block for a line left out before it; a
    // short row read as a comment, or a line in the place of a row that is
    // no row, is no row, so the block holds a row less than NUMBER_OF_SETS
    // announced, which the message of a reader that counts them says too.
    const bool rowLess =
        (comment && c.shape == Shape::HashShort) ||
        (c.named == Named::NoRow && c.shape == Shape::FreeText && reader.countsRows);
    EXPECT_EQ(r.said.contains(QStringLiteral("END_DATA comes after 4 of the 5 data rows")), rowLess)
        << r.said.toStdString();
  }();
}

// Where a row meets its neighbour, and where a header's count is not what
// the rows are, in each reader of rows: each row kept is a row of the file
// with exactly its values, every row the file cannot tell from its
// neighbour is left out and named once by its own first field, and the
// rows after a row left out are read as rows. Before, a short row beside a
// row split after its identifier was kept with the next row's identifier
// as its last value and the split row named by a wavelength; a Quorvel row
// split after its identifier was left out twice; a row after a row left out
// for a value without a number was lost unsaid once NUMBER_OF_SETS was
// reached; a split row of a layout whose rows stand on one line was named
// as two specimens, the second by a value.
TEST(DataRowsImport, RowsWhereTheyMeet) {
  using S = Shape;
  // A line the message names: the first line of row `row` (0: the inserted
  // one) and `offset` lines on, or (row -1) the line of the fault.
  struct Named {
    int row, offset = 0;
  };
  const char* const guess = "hold one whole row and one short of its fields whichever way they are joined";
  const char* const more = "the data block holds 6 rows, more than the 5 that NUMBER_OF_SETS announced: as a row of it "
                           "was left out, it was read on to its END_DATA";
  const Sampling sixPairs{380, 10, 6};
  const char* const surplus = "in.txt: the data block holds 1 more whole row after the 5 that NUMBER_OF_SETS announced";
  const struct {
    const char* reader;
    Shape shape;
    int at;
    const char* kept;  // the rows kept, in order (0: the inserted one)
    std::vector<Named> named = {};
    std::vector<const char*> said = {};  // parts of the message
    bool numericIds = false;
    Sampling sampling = {0, 0, 0};  // {0, 0, 0}: the reader's
    QByteArray word = "abc";
    const char* notSaid = nullptr;
    int sets = 5;  // NUMBER_OF_SETS
  } cases[] = {
      // A short row, then one split right after its identifier: read either
      // way, one whole row and one short, so neither is kept. The file of
      // six pairs is the one of the report; the Quorvel texts with unquoted
      // identifiers, which no quote mark parts; the Quorvel 3.0 text with its
      // quoted ones, where a quote mark parts rows but the split row's first
      // line may as well end the short one.
      // Where the rows hold their wavelengths, the split row's identifier
      // read as the short row's last value leaves the split row a row
      // whose first wavelength is a value: no reading. The short row alone
      // is left out, the split one kept.
      {"CGATS.17 pairs", S::ShortThenSplitAfterId, 2, "1 3 4 5", {{2}}, {"(\"2\"): its row holds 12 fields where NUMBER_OF_FIELDS announces 13"}, true, sixPairs, "abc", guess},
      {"CGATS.17 pairs", S::ShortThenSplitAfterId, 4, "1 2 3 5", {{4}}, {"(\"4\"): its row holds 12 fields"}, true, sixPairs, "abc", guess},
      {"CGATS.17 pairs", S::ShortThenSplitAfterId, 2, "1 3 4 5", {{2}}, {"(\"S02\"): its row holds 72 fields"}, false, {0, 0, 0}, "abc", guess},
      // (A Quorvel row whose SAMPLE_ID1 is unquoted holds no name; short,
      // it is left out as a row all the same, as it holds values.)
      {"Quorvel 5.0", S::ShortThenSplitAfterId, 2, "1 3 4 5", {{2}}, {"(\"\"): its row holds 14 fields where NUMBER_OF_FIELDS announces 15"}, true, sixPairs, "abc", guess},
      {"Quorvel 5.0", S::ShortThenSplitAfterId, 4, "1 2 3 5", {{4}}, {"(\"\"): its row holds 74 fields where NUMBER_OF_FIELDS announces 75"}, true, {0, 0, 0}, "abc", guess},
      // Without wavelengths, nothing tells the two readings apart.
      {"Quorvel 3.0", S::ShortThenSplitAfterId, 2, "1 4 5", {{2}, {3}}, {guess}, true, sixPairs},
      {"Quorvel 3.0", S::ShortThenSplitAfterId, 4, "1 2 3", {{4}, {5}}, {guess}, true},
      // A quote mark begins a row unless the short row before it holds
      // identifiers only: the short row is left out, the split one kept.
      {"Quorvel 3.0", S::ShortThenSplitAfterId, 2, "1 3 4 5", {{2}}, {"(\"S02\"): its row holds 41 fields"}, false, {0, 0, 0}, "abc", guess},
      // A sound Quorvel 5.0 row beside a short one is never touched by it:
      // the quote mark that begins the short row begins a row.
      {"Quorvel 5.0", S::PairGone, 4, "1 2 3 5", {{4}}, {"(\"S04\"): its row holds 73 fields where NUMBER_OF_FIELDS announces 75: 2 values are missing"}, false, {0, 0, 0}, "abc", guess},
      {"Quorvel 5.0", S::TwoLastPairsGone, 2, "1 4 5", {{2}, {3}}, {"(\"S02\"): its row holds 73 fields", "(\"S03\"): its row holds 73 fields"}, false, {0, 0, 0}, "abc", guess},
      {"Quorvel 5.0", S::CutAfterPair, 5, "1 2 3 4", {{5}}, {"The file ends inside a data row", "(\"S05\"): the file ends before all its values"}, false, {0, 0, 0}, "abc", guess},
      // Joins that chain, where the rows hold their wavelengths: each row
      // after the short one is read as its own.
      {"CGATS.17 pairs", S::ShortThenTwoSplit, 2, "1 3 4 5", {{2}}, {"(\"2\"): its row holds 12 fields where NUMBER_OF_FIELDS announces 13"}, true, sixPairs, "abc", guess},
      {"Quorvel 5.0", S::ShortThenTwoSplit, 2, "1 3 4 5", {{2}}, {"(\"\"): its row holds 14 fields"}, true, sixPairs, "abc", guess},
      // The same at the last announced row: the short row is said, and the
      // block read on past it.
      {"CGATS.17 pairs", S::ShortThenSplitAfterId, 2, "1 3 4 5", {{2}}, {"(\"2\"): its row holds 12 fields", "more than the 2 that NUMBER_OF_SETS announced"}, true, sixPairs, "abc", guess, 2},
      // A split row, then a short one whose fields and its last line's make
      // a row: the quote mark that begins the short row begins a row, so
      // the split row stays whole.
      {"Quorvel 3.0", S::SplitThenEight, 3, "1 2 3 5", {{4}}, {"(\"S04\"): its row holds 8 fields where NUMBER_OF_FIELDS announces 42"}, false, {0, 0, 0}, "abc", guess},
      // A row whose last line may as well begin the next, damaged, row:
      // read either way a row breaks its wavelengths, but the next row
      // with that line would begin with a value where its first wavelength
      // stands, while as gathered it keeps its run up to its damage.
      {"CGATS.17 pairs", S::SplitBeforeLastThenGap, 2, "1 2 4 5", {{3}}, {"(\"3\"): its row holds 12 fields where NUMBER_OF_FIELDS announces 13"}, true, sixPairs, "abc", guess},
      // A row split after each of its first two identifiers: one row.
      {"Quorvel 3.0", S::SplitAfterEachId, 3, "1 2 3 4 5"},
      {"Quorvel 5.0", S::SplitAfterEachId, 3, "1 2 3 4 5"},
      // A short row before a line that holds no value is a short row, never
      // split over the two.
      {"X-Rite", S::ShortThenWord, 3, "1 2 4 5", {{3, 1}, {3}}, {"(\"S03\"): its row holds 37 fields where NUMBER_OF_FIELDS announces 38: a value is missing", "begins with the word \"Notes\""}, false, {0, 0, 0}, "Notes", "split"},
      {"MeasureTool", S::ShortThenWord, 3, "1 2 4 5", {{3, 1}, {3}}, {"(\"S03\"): its row holds 37 fields where its data format names 38: a value is missing"}, false, {0, 0, 0}, "# a comment", "split"},
      // A row broken inside its last value, the row after it a "#" line: the
      // row's first line holds a row's count, but its rest, 500 of 0.1500,
      // is no running number a row of the count may have, so it begins no
      // row with the "#": the row is left out as split over its two lines,
      // never kept with its last value cut, and the "#" line is passed over
      // as no row of the block.
      {"MeasureTool", S::BrokenThenWord, 3, "1 2", {{3, 2}, {3}, {5}}, {"(\"S03\"): its row is split over lines 15 and 16 by a line break inside one of its fields", "line 17, which is short of a row's fields and holds no name where a row holds one, is no row"}, false, {0, 0, 0}, "#"},
      // A row of more cells than its format is never read shifted.
      {"MeasureTool", S::TabInName, 3, "1 2 4 5", {{3}}, {"its row holds 39 fields where its data format names 38: its fields do not fit the header"}},
      // A row over three lines where rows stand on one: one row, named once.
      {"X-Rite", S::SplitThree, 3, "1 2 4 5", {{3}}, {"(\"S03\"): its row is split over lines 10 to 12"}, false, {0, 0, 0}, "abc", "more than the 5"},
      {"MeasureTool", S::SplitThree, 3, "1 2 4 5", {{3}}, {"(\"S03\"): its row is split over lines 15 to 17"}, false, {0, 0, 0}, "abc", "more than the 5"},
      {"ColorMunki", S::SplitThree, 3, "1 2 4 5", {{3}}, {"(\"S03\"): its row is split over lines 4 to 6"}},
      {"Murakami", S::SplitThree, 3, "1 2 4 5", {{3}}, {"(\"S03\"): its row is split over lines 5 to 7"}},
      // A sound row split right after its first identifier, or its second:
      // one row, where rows span lines, quoted identifiers or not.
      {"Quorvel 3.0", S::SplitAfterId, 1, "1 2 3 4 5"},
      {"Quorvel 3.0", S::SplitAfterId, 3, "1 2 3 4 5"},
      {"Quorvel 3.0", S::SplitAfterId, 5, "1 2 3 4 5"},
      {"Quorvel 3.0", S::SplitAfterTwoIds, 3, "1 2 3 4 5"},
      {"Quorvel 3.0", S::SplitAfterId, 3, "1 2 3 4 5", {}, {}, true},
      {"Quorvel 5.0", S::SplitAfterId, 1, "1 2 3 4 5"},
      {"Quorvel 5.0", S::SplitAfterId, 3, "1 2 3 4 5"},
      {"Quorvel 5.0", S::SplitAfterId, 5, "1 2 3 4 5"},
      {"Quorvel 5.0", S::SplitAfterTwoIds, 3, "1 2 3 4 5"},
      {"CGATS.17 pairs", S::SplitAfterId, 3, "1 2 3 4 5"},
      // Where a row stands on one line, named once, by its name, with both lines.
      {"X-Rite", S::SplitAfterId, 3, "1 2 4 5", {{3}}, {"(\"S03\"): its row is split over lines 10 and 11"}},
      {"MeasureTool", S::SplitAfterId, 3, "1 2 4 5", {{3}}, {"(\"S03\"): its row is split over lines 15 and 16"}},
      // NUMBER_OF_SETS 5 over six rows, the inserted one left out: the rows
      // after it are read, and the message says the block holds more.
      {"CGATS.17 pairs", S::InsertedNoNumber, 3, "1 2 3 4 5", {{0}},
       {"(\"X\"): value 6 of its spectrum, \"nan\", is not a number", more}},
      {"CGATS.17 pairs", S::InsertedShort, 3, "1 2 3 4 5", {{0}},
       {"(\"X\"): its row holds 72 fields where NUMBER_OF_FIELDS announces 73", more}},
      {"X-Rite", S::InsertedNoNumber, 3, "1 2 3 4 5", {{0}},
       {"(\"X\"): value 6 of its spectrum, \"nan\", is not a number", more}},
      // A line of words where a row's numbers stand fits no row: no row of
      // the block, never a specimen, never counted.
      {"MeasureTool", S::InsertedWords, 3, "1 2 3 4 5", {{0}},
       {"begins with the word \"abc\" and does not fit a row's fields, is no row"}, false, {0, 0, 0}, "abc", "more than the 5"},
      {"MeasureTool", S::InsertedWords, 3, "1 2 3 4 5", {{0}},
       {"begins with the word \"\xC3\xBF\" and does not fit a row's fields, is no row"}, false, {0, 0, 0}, "\xC3\xBF", "more than the 5"},
      {"Quorvel 5.0", S::InsertedNoNumber, 3, "1 2 3 4 5", {{0}},
       {"(\"X\"): value 6 of its spectrum on line 126, \"nan\", is not a number", more}},
      {"Quorvel 3.0", S::InsertedShort, 3, "1 2 3 4 5", {{0}},
       {"(\"X\"): its row holds 41 fields where NUMBER_OF_FIELDS announces 42", more}},
      // None left out: the surplus row is no row of the block, unread, but
      // said, with its lines.
      {"CGATS.17 pairs", S::InsertedWhole, 3, "1 2 3 0 4", {}, {surplus, "on line 13: it was not read."}},
      {"X-Rite", S::InsertedWhole, 3, "1 2 3 0 4", {}, {surplus, "on line 13: it was not read."}},
      {"MeasureTool", S::InsertedWhole, 3, "1 2 3 0 4", {}, {surplus, "on line 18: it was not read."}},
      {"Quorvel 5.0", S::InsertedWhole, 3, "1 2 3 0 4", {}, {surplus, "on lines 194 to 230: it was not read."}},
      {"Quorvel 3.0", S::InsertedWhole, 3, "1 2 3 0 4", {}, {surplus, "on line 14: it was not read."}},
      // A "#" last line of a sheet, whose rows end with the file: short of a
      // row's fields, not cut by the end of the file.
      {"Murakami", S::HashAtEnd, 5, "1 2 3 4 5", {{-1}},
       {"(\"#\"): its row holds 1 field where the file's layout has 37: 36 values are missing"}},
      {"ColorMunki", S::HashAtEnd, 5, "1 2 3 4 5", {{-1}},
       {"(\"#\"): its row holds 1 field where the file's layout has 40: 39 values are missing"}},
      // The third wavelength off the step of the first two.
      {"Quorvel 5.0", S::OffStepThird, 3, "1 2 4 5", {{3}},
       {"(\"S03\"): wavelength 3 of its spectrum is 405 nm where the step of its first two, 380 and 390 nm, gives "
        "400 nm"}},
      // Of two values without a number, the first is named.
      {"X-Rite", S::TwoNoNumbers, 3, "1 2 4 5", {{3}}, {"(\"S03\"): value 6 of its spectrum, \"nan\""}, false,
       {0, 0, 0}, "abc", "value 9"},
      {"Quorvel 5.0", S::TwoNoNumbers, 3, "1 2 4 5", {{3}}, {"(\"S03\"): value 6 of its spectrum on line 89, \"nan\""},
       false, {0, 0, 0}, "abc", "value 9"},
  };
  for (const auto& c : cases) [&] {
    const ReaderOf& reader = Reader(c.reader);
    const Sampling sampling = c.sampling.count > 0 ? c.sampling : reader.sampling;
    Spot spot{c.shape, c.at, 5, "\t"};
    spot.numericIds = c.numericIds;
    spot.word = c.word;
    Made made = reader.make(sampling, spot);
    if (c.sets != 5) made.bytes.replace("NUMBER_OF_SETS\t5", "NUMBER_OF_SETS\t" + QByteArray::number(c.sets));
    SCOPED_TRACE(std::string(c.reader) + ", shape " + std::to_string(static_cast<int>(c.shape)) + ", row " +
                 std::to_string(c.at) + (c.numericIds ? ", numbers for identifiers" : "") + "\n" +
                 made.bytes.toStdString());
    QTemporaryDir dir;
    const Imported r = ImportAsFileImport(WriteFile(dir, QStringLiteral("in.txt"), made.bytes), reader.format);
    const QStringList kept = QString::fromLatin1(c.kept).split(u' ');
    ASSERT_EQ(r.w->gnspec, kept.size()) << r.said.toStdString();
    EXPECT_EQ(r.w->TotalSpecimensCaption, SpecModule::SpecimenCountCaption(kept.size()));
    const bool quorvel = reader.format == Exchange::ImportFormat::Quorvel5 ||
                         reader.format == Exchange::ImportFormat::Quorvel3;
    for (qsizetype n = 0; n < kept.size(); ++n) {
      const int i = kept[n].toInt();
      const Specimen& s = *r.w->RowSpecimen(n);
      // An unquoted Quorvel identifier is none.
      EXPECT_EQ(s.Id1, !c.numericIds ? Name(i).toStdString() : quorvel ? std::string() : std::to_string(i));
      EXPECT_EQ(s.DataStart, sampling.start);
      EXPECT_EQ(s.DataInc, sampling.step);
      ASSERT_EQ(s.NumData, sampling.count);
      for (int k = 0; k < sampling.count; ++k)
        EXPECT_EQ(s.DataOriginal(k), ValueText(i, k).toDouble()) << "row " << i << ", value " << k;
      EXPECT_GT(s.Yt, 0.0) << "row " << i;
    }
    std::vector<int> lines;
    for (const Named& l : c.named) lines.push_back((l.row < 0 ? made.damage : made.rowFirst[l.row]) + l.offset);
    EXPECT_EQ(LinesNamed(r.said), lines) << r.said.toStdString();
    if (c.named.empty() && c.said.empty()) {
      EXPECT_TRUE(r.said.isEmpty()) << r.said.toStdString();
    }
    for (const char* part : c.said) {
      EXPECT_TRUE(r.said.contains(QString::fromUtf8(part))) << part << "\n" << r.said.toStdString();
    }
    if (c.shape == S::ShortThenSplitAfterId && r.said.contains(QString::fromLatin1(guess))) {
      // Both rows, each named with its first line, and the lines in doubt.
      const QString lines = QStringLiteral("lines %1 to %2 ").arg(made.rowFirst[c.at]).arg(made.rowLast[c.at + 1]);
      EXPECT_EQ(r.said.count(lines + QString::fromLatin1(guess)), 2) << r.said.toStdString();
    }
    if (c.notSaid) {
      EXPECT_FALSE(r.said.contains(QString::fromUtf8(c.notSaid))) << r.said.toStdString();
    }
  }();
}

namespace {

// A file of five good rows as a reader's generator makes it, as lines to edit.
QList<QByteArray> LinesOf(const ReaderOf& reader) {
  QList<QByteArray> lines = reader.make(reader.sampling, Spot{Shape::Whole, 0, 0, "\t"}).bytes.split('\n');
  for (QByteArray& l : lines) l.chop(l.endsWith('\r') ? 1 : 0);
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  return lines;
}

// The index of the first line that is `text`.
qsizetype LineIs(const QList<QByteArray>& lines, const QByteArray& text) {
  const qsizetype i = lines.indexOf(text);
  if (i < 0) throw std::logic_error("no line " + text.toStdString());
  return i;
}

// The first row joined to the BEGIN_DATA line; the row's line number.
int JoinFirstRowToBeginData(QList<QByteArray>& l) {
  const qsizetype i = LineIs(l, "BEGIN_DATA");
  l[i] += "\t" + l[i + 1];
  l.removeAt(i + 1);
  return static_cast<int>(i + 1);
}

// The line at `i` cut into two after its `fields`th field (fields parted by
// blanks or TABs), `between` inserted between the two halves unless null.
void SplitAfterField(QList<QByteArray>& lines, qsizetype i, int fields, const char* between) {
  const QByteArray line = lines[i];
  qsizetype at = 0;
  for (int n = 0; n < fields; ++n) {
    while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
    if (n + 1 < fields) ++at;
  }
  lines[i] = line.left(at);
  lines.insert(i + 1, line.mid(at + 1));
  if (between) lines.insert(i + 1, between);
}

// The heading of a Murakami sheet: two identifiers, then its wavelengths.
QByteArray MurakamiHeading() {
  QByteArray h = "Name\tSample";
  for (int nm = 390; nm <= 730; nm += 10) h += "\t" + QByteArray::number(nm);
  return h;
}

}  // namespace

// Rows read in more than one way alike, each reading leaving every one of
// them short, are said to be so, not as a whole row beside a short one: a
// Quorvel 5.0 row whose first pair is a word, then a value alone, which is
// the last of that row (its wavelength lost) as much as the first of the
// next, which lost its identifiers and its first wavelength.
TEST(DataRowsImport, RowsInDoubtThatAreAllShortAreSaidSo) {
  const QByteArray names =
      "SAMPLE_ID1\tSAMPLE_ID2\tSAMPLE_ID3\tSPECTRAL_NM\tSPECTRAL_VAL\tSPECTRAL_NM\tSPECTRAL_VAL\tSPECTRAL_NM\t"
      "SPECTRAL_VAL\tSPECTRAL_NM\tSPECTRAL_VAL\tSPECTRAL_NM\tSPECTRAL_VAL\tSPECTRAL_NM\tSPECTRAL_VAL";
  const QByteArray bytes =
      Lines({"Quorvel\t5.0", "NUMBER_OF_SETS\t3", "SPECTRUM_TYPE\t\"Reflective\"", "NUMBER_OF_FIELDS\t15",
             "BEGIN_DATA_FORMAT", names.constData(), "END_DATA_FORMAT", "BEGIN_DATA", "\"S01\"\t\"\"\t\"\"\t", "abc",
             "390\t0.1020", "400\t0.1030", "410\t0.1040", "420\t0.1050", "430\t0.1060", "0.2010", "420\t0.2020",
             "440\t0.2030", "460\t0.2040", "480\t0.2050", "500\t0.2060", "\"S03\"\t\"\"\t\"\"\t", "380\t0.3010",
             "390\t0.3020", "400\t0.3030", "410\t0.3040", "420\t0.3050", "430\t0.3060", "END_DATA"});
  QTemporaryDir dir;
  const Imported r = ImportAsFileImport(WriteFile(dir, QStringLiteral("in.txt"), bytes), Exchange::ImportFormat::Quorvel5);
  ASSERT_EQ(r.w->gnspec, 1) << r.said.toStdString();
  EXPECT_EQ(r.w->RowSpecimen(0)->Id1, "S03");
  // Each by its own first line: the value alone begins the second.
  EXPECT_EQ(LinesNamed(r.said), (std::vector<int>{10, 9, 16})) << r.said.toStdString();
  EXPECT_TRUE(r.said.contains(QStringLiteral("lines 9 to 21 hold rows each short of its fields, which read as rows in "
                                             "more than one way alike")))
      << r.said.toStdString();
  EXPECT_FALSE(r.said.contains(QStringLiteral("one whole row"))) << r.said.toStdString();
}

// The lines around the data block: a format section's lines are gathered as
// a block's rows are (a line without fields, or a comment where "#" starts
// one, holds no names; names over several lines are all read; where "#"
// starts no comment such a line is named and the file refused), a sheet's
// heading below an empty line is no specimen, and one damaged Quorvel 3.0
// row is left out, named, with the rows after it read. Before, a comment or
// an empty line among the names refused the file naming no line, a
// MeasureTool format over two lines lost its last columns unsaid, "#" after
// its BEGIN_DATA_FORMAT named a sound row's value 401, the heading became a
// specimen of wavelengths, and the damaged row ended the import with no row
// kept.
TEST(DataRowsImport, TheLinesAroundTheDataBlock) {
  const char* const all = "S01 S02 S03 S04 S05";
  using Edit = std::function<int(QList<QByteArray>&)>;  // returns the line (from 1) the message names, or 0
  const auto afterFormatBegins = [](const char* line) {
    return Edit([line](QList<QByteArray>& l) {
      const qsizetype i = LineIs(l, "BEGIN_DATA_FORMAT") + 1;
      l.insert(i, line);
      return static_cast<int>(i + 1);
    });
  };
  // The names over two lines, `between` (unless null) on a line between them.
  const auto namesSplit = [](const char* between) {
    return Edit([between](QList<QByteArray>& l) {
      const qsizetype i = LineIs(l, "BEGIN_DATA_FORMAT") + 1;
      SplitAfterField(l, i, 20, between);
      return between ? static_cast<int>(i + 2) : 0;
    });
  };
  // END_DATA before every row, a header line changed by `header`, and row 3
  // broken inside a value: its two lines are the one row they hold.
  const auto endDataFirstRow3Broken = [](void (*header)(QList<QByteArray>&)) {
    return Edit([header](QList<QByteArray>& l) {
      header(l);
      l.removeAt(LineIs(l, "END_DATA"));
      const qsizetype begin = LineIs(l, "BEGIN_DATA");
      l.insert(begin + 1, "END_DATA");
      for (qsizetype i = begin; i < l.size(); ++i)
        if (l[i].contains("S03")) {
          const qsizetype cut = l[i].indexOf('.', l[i].size() / 2) + 2;
          l.insert(i + 1, l[i].mid(cut));
          l[i].truncate(cut);
          return static_cast<int>(begin + 3);
        }
      throw std::logic_error("no row S03");
    });
  };
  const char* const rowsOutsideRow3Broken =
      "%1: END_DATA comes after 0 of the 5 data rows that NUMBER_OF_SETS announced: the 5 rows on lines %2 to 19 "
      "after it stand outside the data block, so they were not read.";
  // Row 3's name (SOCS: its record's SAMPLE_LOC) a megabyte long: its line
  // is longer than a line may hold.
  const Edit longName = [](QList<QByteArray>& l) {
    for (qsizetype i = 0; i < l.size(); ++i)
      if (l[i].contains("S03")) {
        l[i].replace("S03", "S03" + QByteArray(1 << 20, 'x'));
        return static_cast<int>(i + 1);
      }
    throw std::logic_error("no row S03");
  };
  const char* const longNameSaid = "line %2 (\"S03xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\u2026\" (shortened, of ";
  const char* const longLineSaid =
      "): line %2 is longer than the megabyte a line may hold, so the rest of it, with the fields it holds, was not "
      "read";
  const Edit longHeaderLine = [](QList<QByteArray>& l) {
    l.insert(1, "NOTE\t" + QByteArray(1 << 20, 'x'));
    return 2;
  };
  const char* const longHeaderSaid =
      "%1: line %2 is longer than the megabyte a line may hold: only its first megabyte was read.";
  const auto setsAre = [](const char* count) {
    return Edit([count](QList<QByteArray>& l) {
      l[LineIs(l, "NUMBER_OF_SETS\t5")] = QByteArray("NUMBER_OF_SETS\t") + count;
      return 0;
    });
  };
  // The NUMBER_OF_SETS line gone; the line of the first row returned.
  const Edit withoutSets = [](QList<QByteArray>& l) {
    l.removeAt(LineIs(l, "NUMBER_OF_SETS\t5"));
    return static_cast<int>(LineIs(l, "BEGIN_DATA") + 2);
  };
  // The first two rows joined to the BEGIN_DATA line, the second broken
  // inside one of its values; the line's number.
  const Edit twoOnBeginDataBroken = [](QList<QByteArray>& l) {
    const int line = JoinFirstRowToBeginData(l);
    const qsizetype i = line - 1;
    const qsizetype second = l[i].size() + 1;
    l[i] += "\t" + l[i + 1];
    l.removeAt(i + 1);
    const qsizetype at = l[i].indexOf(u'\t', second + 40) + 2;
    l.insert(i + 1, l[i].mid(at));
    l[i].truncate(at);
    return line;
  };
  // The line that begins with `start` joined to the line before it.
  const auto joinedBefore = [](const char* start) {
    return Edit([start](QList<QByteArray>& l) {
      for (qsizetype i = 1; i < l.size(); ++i)
        if (l[i].startsWith(start)) {
          l[i - 1] += "\t" + l[i];
          l.removeAt(i);
          return 0;
        }
      throw std::logic_error(std::string("no line ") + start);
    });
  };
  // The data block again after its END_DATA, without a NUMBER_OF_SETS of its own.
  const Edit secondBlock = [](QList<QByteArray>& l) {
    const qsizetype from = LineIs(l, "BEGIN_DATA"), to = LineIs(l, "END_DATA");
    l.append(l.mid(from, to - from + 1));
    return 0;
  };
  const auto second = [](int from, int to) {
    static std::vector<std::string> texts;  // outlive the table
    texts.push_back("%1: the file holds a second data block, on lines " + std::to_string(from) + " to " +
                    std::to_string(to) + ", without a NUMBER_OF_SETS of its own: its 5 rows were not read.");
    return texts.back().c_str();
  };
  // Line `k` (from 0, its SPECTRUM line) of SOCS record `r` changed; the
  // line returned.
  const auto socsLine = [](int r, int k, std::function<void(QByteArray&)> change) {
    return Edit([r, k, change](QList<QByteArray>& l) {
      const qsizetype i = LineIs(l, "SAMPLE_LOC\t\"S0" + QByteArray::number(r) + "\"") - 1 + k;
      change(l[i]);
      return static_cast<int>(i + 1);
    });
  };
  // Line `k` of SOCS record 3 made `text`, and the record's END_DATA line
  // taken away; the line returned is `named` lines after the one changed.
  const auto socsEndDataGone = [](int k, const char* text, int named) {
    return Edit([k, text, named](QList<QByteArray>& l) {
      const qsizetype i = LineIs(l, "SAMPLE_LOC\t\"S03\"") - 1 + k;
      l[i] = text;
      l.removeAt(LineIs(l, "SAMPLE_LOC\t\"S04\"") - 2);
      return static_cast<int>(i + 1 + named);
    });
  };
  // The first line of row 3 (the first line naming S03 after the header).
  const auto row3 = [](const QList<QByteArray>& l) {
    for (qsizetype i = 1; i < l.size(); ++i)
      if (l[i].contains("S03")) return i;
    throw std::logic_error("no row S03");
  };
  // Row 4 a word joined on to row 3's line, row 5 without its name: gives
  // the line row 5 now stands on.
  const auto wordAfterRow3 = [row3](QList<QByteArray>& l) {
    const qsizetype i = row3(l);
    l[i] += "\tabc";
    l.removeAt(i + 1);
    l[i + 1] = l[i + 1].mid(l[i + 1].indexOf('\t') + 1);
    return i + 1;
  };
  // `text` on a line of its own before row 3.
  const auto beforeRow3 = [row3](const char* text) {
    return Edit([row3, text](QList<QByteArray>& l) {
      const qsizetype i = row3(l);
      l.insert(i, text);
      return static_cast<int>(i + 1);
    });
  };
  // Row 3's line broken before its last "." (after the leading digit of its
  // last value), or right after its `n`-th `sep`, which stays on its first line.
  const auto lastValueBroken = [row3](QList<QByteArray>& l) {
    const qsizetype i = row3(l);
    const qsizetype at = l[i].lastIndexOf('.');
    l.insert(i + 1, l[i].mid(at));
    l[i].truncate(at);
    return static_cast<int>(i + 1);
  };
  const auto brokenAfter = [row3](char sep, int n) {
    return Edit([row3, sep, n](QList<QByteArray>& l) {
      const qsizetype i = row3(l);
      qsizetype at = -1;
      for (int k = 0; k < n; ++k) at = l[i].indexOf(sep, at + 1);
      l.insert(i + 1, l[i].mid(at + 1));
      l[i].truncate(at + 1);
      return static_cast<int>(i + 1);
    });
  };
  // Row 3's line broken after the leading digit of its value `n` (counted from
  // its first "." on).
  const auto valueBroken = [row3](int n) {
    return Edit([row3, n](QList<QByteArray>& l) {
      const qsizetype i = row3(l);
      qsizetype at = -1;
      for (int k = 0; k < n; ++k) at = l[i].indexOf('.', at + 1);
      l.insert(i + 1, l[i].mid(at));
      l[i].truncate(at);
      return static_cast<int>(i + 1);
    });
  };
  // Row 3's value 10 written 0.804 and broken before its last digit, the
  // next row's running number.
  const Edit rest4 = [row3](QList<QByteArray>& l) {
    const qsizetype i = row3(l);
    QList<QByteArray> f = l[i].split('\t');
    f[11] = "0.80";
    f.insert(12, "4");
    l[i] = f.mid(0, 12).join('\t');
    l.insert(i + 1, f.mid(12).join('\t'));
    return static_cast<int>(i + 1);
  };
  // The rows numbered 10 to 14, row 3's line broken after the first digit
  // of its number: the line of that digit.
  const Edit numberBroken = [row3](QList<QByteArray>& l) {
    const qsizetype first = LineIs(l, "BEGIN_DATA") + 1;
    for (qsizetype i = first; i < first + 5; ++i) l[i].replace(0, 1, QByteArray::number(i - first + 10));
    const qsizetype i = row3(l);
    l.insert(i + 1, l[i].mid(1));
    l[i].truncate(1);
    return static_cast<int>(i + 1);
  };
  // The block's BEGIN_DATA line a word, a BEGIN_DATA before row 3: the
  // line of row 1.
  const Edit beginDataBeforeRow3 = [row3](QList<QByteArray>& l) {
    const qsizetype b = LineIs(l, "BEGIN_DATA");
    l[b] = "abc";
    l.insert(row3(l), "BEGIN_DATA");
    return static_cast<int>(b + 2);
  };
  const char* const splitSaid = "line %2 (\"S03\"): its row is split over lines %2 and";
  const char* const keywordSaid = "%1: line %2 begins with the keyword ";
  const char* const moreRows = "rows, more than the";
  // END_DATA moved up to before row 2's first line: the line it stands on.
  const Edit endDataAfterRow1 = [](QList<QByteArray>& l) {
    l.removeAt(LineIs(l, "END_DATA"));
    for (qsizetype i = LineIs(l, "BEGIN_DATA"); i < l.size(); ++i)
      if (l[i].contains("S02")) {
        l.insert(i, "END_DATA");
        return static_cast<int>(i + 1);
      }
    throw std::logic_error("no row S02");
  };
  // END_DATA after row 1, and the file's last line END_DATA in quote marks:
  // the line of the early END_DATA.
  const Edit quotedEndAfterEarlyEnd = [&](QList<QByteArray>& l) {
    const int at = endDataAfterRow1(l);
    l.append("\"END_DATA\"");
    return at;
  };
  // END_DATA after row 1, then a data format section begun before row 4 that
  // runs to the end of the file: the line of row 4.
  const Edit formatBeforeRow4AfterEarlyEnd = [&](QList<QByteArray>& l) {
    endDataAfterRow1(l);
    const qsizetype i = LineIs(l, "END_DATA") + 3;
    l.insert(i, "BEGIN_DATA_FORMAT");
    return static_cast<int>(i + 2);
  };
  // Row 5's lines again after END_DATA: the first of them.
  const Edit rowAfterEndData = [](QList<QByteArray>& l) {
    const qsizetype end = LineIs(l, "END_DATA");
    qsizetype from = end;
    while (!l[from - 1].contains("S05")) --from;
    l.append(l.mid(from - 1, end - from + 1));
    return static_cast<int>(end + 2);
  };
  // The same after a keyword line that follows END_DATA.
  const Edit rowAfterKeywordLine = [](QList<QByteArray>& l) {
    const qsizetype end = LineIs(l, "END_DATA");
    qsizetype from = end;
    while (!l[from - 1].contains("S05")) --from;
    l.append("ORIGINATOR\t\"after the block\"");
    l.append(l.mid(from - 1, end - from + 1));
    return static_cast<int>(end + 3);
  };
  // END_DATA after row 1's identifier line, before its first line of pairs.
  const Edit endDataInsideRow1 = [](QList<QByteArray>& l) {
    l.removeAt(LineIs(l, "END_DATA"));
    for (qsizetype i = LineIs(l, "BEGIN_DATA"); i < l.size(); ++i)
      if (l[i].startsWith("\"S01\"")) {
        l.insert(i + 1, "END_DATA");
        return static_cast<int>(i + 1);
      }
    throw std::logic_error("no row S01");
  };
  // END_DATA after row 1, and `text` on a line before row 1: that line.
  const auto lineBeforeRow1AfterEarlyEnd = [&](const char* text) {
    return Edit([&endDataAfterRow1, text](QList<QByteArray>& l) {
      endDataAfterRow1(l);
      const qsizetype i = LineIs(l, "BEGIN_DATA") + 1;
      l.insert(i, text);
      return static_cast<int>(i + 1);
    });
  };
  // END_DATA after row 3's second pair, BEGIN_DATA after its fifth, and
  // `text` on a line after its seventh: the line of row 3.
  const auto endDataInRow3With = [row3](const char* text) {
    return Edit([row3, text](QList<QByteArray>& l) {
      const qsizetype i = row3(l);
      l.insert(i + 8, text);
      l.insert(i + 6, "BEGIN_DATA");
      l.insert(i + 3, "END_DATA");
      return static_cast<int>(i + 1);
    });
  };
  const char* const rowsAfterEarlyEnd =
      "%1: END_DATA comes after 1 of the 5 data rows that NUMBER_OF_SETS announced: the 4 rows on lines ";
  const char* const rowOutside = "%1: the row on line %2";
  const char* const rowOutsideEnd = ", after END_DATA on line ";
  const struct {
    const char* reader;
    const char* what;
    Edit edit;
    // the names kept, in order ("_3": row 3, without a name; "=": an empty
    // line's specimen), or "" for none
    const char* kept;
    const char* said;   // part of the message (%1: the file, %2: the line the edit names), or "" for none
    const char* notSaid = nullptr;  // what the message must not say
    const char* alsoSaid = "";      // another part of it
  } cases[] = {
      // The CGATS family, where "#" starts a comment.
      {"CGATS.17 pairs", "a comment after BEGIN_DATA_FORMAT", afterFormatBegins("# the columns"), all, ""},
      {"CGATS.17 pairs", "names over two lines", namesSplit(nullptr), all, ""},
      {"CGATS.17 pairs", "an empty line between two lines of names", namesSplit(""), all, ""},
      {"CGATS.17 pairs", "a comment between two lines of names", namesSplit("#  pairs"), all, ""},
      {"CGATS.17 pairs", "a name more than NUMBER_OF_FIELDS",
       [](QList<QByteArray>& l) { l[LineIs(l, "BEGIN_DATA_FORMAT") + 1] += " SAMPLE_NAME"; return 0; }, "",
       "Unable to process the file because the NUMBER_OF_FIELDS does not equal the quantity in the format "
       "definition.\n\n%1: the data format section of lines 3 to 5 names 74 fields where NUMBER_OF_FIELDS announces 73."},
      {"X-Rite", "a comment after BEGIN_DATA_FORMAT", afterFormatBegins("# the columns"), all, ""},
      {"X-Rite", "an empty line between two lines of names", namesSplit(""), all, ""},
      {"X-Rite", "a comment between two lines of names", namesSplit("# more"), all, ""},
      {"X-Rite", "a name short of NUMBER_OF_FIELDS, over two lines",
       [](QList<QByteArray>& l) {
         const qsizetype i = LineIs(l, "BEGIN_DATA_FORMAT") + 1;
         l[i].chop(l[i].size() - l[i].lastIndexOf('\t'));
         SplitAfterField(l, i, 20, "");
         return 0;
       },
       "", "%1: the data format section of lines 3 to 7 names 37 fields where NUMBER_OF_FIELDS announces 38."},
      {"SOCS", "a comment after BEGIN_DATA_FORMAT", afterFormatBegins("# percent"), all, ""},
      {"SOCS", "a blank line after BEGIN_DATA_FORMAT", afterFormatBegins("  "), all, ""},
      // MeasureTool reads no NUMBER_OF_FIELDS: its format is every line of
      // its section that holds fields, and "#" starts no comment.
      {"MeasureTool", "names over two lines", namesSplit(nullptr), all, ""},
      {"MeasureTool", "names over two lines with an empty line between", namesSplit(""), all, ""},
      {"MeasureTool", "a \"#\" line after BEGIN_DATA_FORMAT", afterFormatBegins("# the columns"), "",
       "%1: line %2 of the data format section begins with \"#\", which starts no comment in this format."},
      {"MeasureTool", "a \"#\" line between two lines of names", namesSplit("#"), "",
       "%1: line %2 of the data format section begins with \"#\""},
      // A section's lost END_DATA_FORMAT: a word in its place names no
      // column (it ends in no wavelength), and one further on, among the
      // rows, is no end of a section that BEGIN_DATA opened a block after.
      {"MeasureTool", "END_DATA_FORMAT a word",
       [](QList<QByteArray>& l) {
         l[LineIs(l, "END_DATA_FORMAT")] = "abc";
         return 0;
       },
       all, ""},
      {"MeasureTool", "END_DATA_FORMAT lost, one before row 3",
       [](QList<QByteArray>& l) {
         l.removeAt(LineIs(l, "END_DATA_FORMAT"));
         const qsizetype i = LineIs(l, "BEGIN_DATA") + 3;
         l.insert(i, "END_DATA_FORMAT");
         return static_cast<int>(i + 1);
       },
       all, "%1: line %2 begins with the keyword END_DATA_FORMAT inside a data block"},
      // The Quorvel texts: no comments either.
      // Refused, and nothing more: the data rows are no names of the section.
      {"Quorvel 5.0", "a \"#\" line after BEGIN_DATA_FORMAT", afterFormatBegins("# the columns"), "",
       "%1: line %2 of the data format section begins with \"#\", which starts no comment in this format.",
       "data block holds"},
      {"Quorvel 3.0", "a \"#\" line after BEGIN_DATA_FORMAT", afterFormatBegins("#"), "",
       "%1: line %2 of the data format section begins with \"#\", which starts no comment in this format.",
       "data block holds"},
      {"Quorvel 3.0", "a \"#\" line between two lines of names", namesSplit("# x"), "",
       "%1: line %2 of the data format section begins with \"#\""},
      // Murakami: line 2 is passed over unread, and so is the sheet's
      // heading where it stands below it.
      {"Murakami", "the heading after an empty line",
       [](QList<QByteArray>& l) { l[1] = MurakamiHeading(); l.insert(1, ""); return 0; }, all, ""},
      {"Murakami", "the heading after a line of blanks",
       [](QList<QByteArray>& l) { l[1] = MurakamiHeading(); l.insert(1, " \t "); return 0; }, all, ""},
      {"Murakami", "an empty line 2, then the rows", [](QList<QByteArray>& l) { l[1] = ""; return 0; }, all, ""},
      // One damaged Quorvel 3.0 row: its empty SAMPLE_ID3 lost and a value
      // more at its end, its fields shift left and its SPECTRAL_INC reads a
      // value, "0.0600", a step of 0.
      {"Quorvel 3.0", "a row whose fields shifted left",
       [](QList<QByteArray>& l) {
         const qsizetype i = LineIs(l, "BEGIN_DATA") + 1;
         l[i].replace("\"S01\"\t\"\"\t\"\"", "\"S01\"\t\"\"");
         l[i] += "\t0.5";
         return static_cast<int>(i + 1);
       },
       "S02 S03 S04 S05", "line %2 (\"S01\"): its step of 0 nm is not a step"},
      // A name a megabyte long: its row, or SOCS's record, left out and named
      // as a line too long to read, by what was read of the name, shortened.
      {"CGATS.17 pairs", "a name a megabyte long", longName, "S01 S02 S04 S05", longNameSaid, nullptr, longLineSaid},
      {"X-Rite", "a name a megabyte long", longName, "S01 S02 S04 S05", longNameSaid, nullptr, longLineSaid},
      {"SOCS", "a SAMPLE_LOC a megabyte long", longName, "S01 S02 S04 S05", longNameSaid, nullptr, longLineSaid},
      {"MeasureTool", "a name a megabyte long", longName, "S01 S02 S04 S05", longNameSaid, nullptr, longLineSaid},
      {"Murakami", "a name a megabyte long", longName, "S01 S02 S04 S05", longNameSaid, nullptr, longLineSaid},
      {"ColorMunki", "a name a megabyte long", longName, "S01 S02 S04 S05", longNameSaid, nullptr, longLineSaid},
      {"Quorvel 3.0", "a name a megabyte long", longName, "S01 S02 S04 S05", longNameSaid, nullptr, longLineSaid},
      // A count that announces no row: nothing read, NUMBER_OF_SETS named
      // with what it holds.
      {"CGATS.17 pairs", "NUMBER_OF_SETS 0", setsAre("0"), "", "%1: NUMBER_OF_SETS is 0, which announces no data rows."},
      {"CGATS.17 pairs", "NUMBER_OF_SETS abc", setsAre("abc"), "",
       "%1: NUMBER_OF_SETS is \"abc\", which announces no data rows: it is no number."},
      {"X-Rite", "NUMBER_OF_SETS 0", setsAre("0"), "", "%1: NUMBER_OF_SETS is 0, which announces no data rows."},
      {"X-Rite", "NUMBER_OF_SETS abc", setsAre("abc"), "",
       "%1: NUMBER_OF_SETS is \"abc\", which announces no data rows: it is no number."},
      {"MeasureTool", "NUMBER_OF_SETS 0", setsAre("0"), "", "%1: NUMBER_OF_SETS is 0, which announces no data rows."},
      {"MeasureTool", "NUMBER_OF_SETS -3", setsAre("-3"), "", "%1: NUMBER_OF_SETS is -3, which announces no data rows."},
      {"MeasureTool", "NUMBER_OF_SETS abc", setsAre("abc"), "",
       "%1: NUMBER_OF_SETS is \"abc\", which announces no data rows: it is no number."},
      {"Quorvel 5.0", "NUMBER_OF_SETS 0", setsAre("0"), "", "%1: NUMBER_OF_SETS is 0, which announces no data rows."},
      {"Quorvel 5.0", "NUMBER_OF_SETS -3", setsAre("-3"), "", "%1: NUMBER_OF_SETS is -3, which announces no data rows."},
      {"Quorvel 3.0", "NUMBER_OF_SETS abc", setsAre("abc"), "",
       "%1: NUMBER_OF_SETS is \"abc\", which announces no data rows: it is no number."},
      // No NUMBER_OF_SETS line at all (one lost to a line too long to read,
      // say): the rows stand in the file, not imported, said with their lines.
      {"CGATS.17 pairs", "no NUMBER_OF_SETS line", withoutSets, "",
       "%1: no NUMBER_OF_SETS line announces the 5 rows of its data block, on lines %2 to "},
      {"X-Rite", "no NUMBER_OF_SETS line", withoutSets, "",
       "%1: no NUMBER_OF_SETS line announces the 5 rows of its data block, on lines %2 to "},
      // So with the first row on the BEGIN_DATA line: unread, it is none of
      // the rows that tell whether the file holds spectral values.
      {"X-Rite", "no NUMBER_OF_SETS line, a row on the BEGIN_DATA line",
       [&](QList<QByteArray>& l) {
         withoutSets(l);
         return JoinFirstRowToBeginData(l) + 1;
       },
       "", "%1: no NUMBER_OF_SETS line announces the 4 rows of its data block, on lines %2 to ", "spectral values",
       "(\"S01\"): its fields stand on the BEGIN_DATA line"},
      // END_DATA before the rows announced, the rows after it in the file:
      // not read, said with their lines, never as missing.
      {"CGATS.17 pairs", "END_DATA after row 1", endDataAfterRow1, "S01", rowsAfterEarlyEnd, "missing",
       " to 13 after it stand outside the data block, so they were not read."},
      {"X-Rite", "END_DATA after row 1", endDataAfterRow1, "S01", rowsAfterEarlyEnd, "missing",
       " to 13 after it stand outside the data block, so they were not read."},
      {"MeasureTool", "END_DATA after row 1", endDataAfterRow1, "S01", rowsAfterEarlyEnd, "missing",
       " to 18 after it stand outside the data block, so they were not read."},
      // The format's names but its last 6 on the BEGIN_DATA_FORMAT line, so
      // that it names 6 of the 38 fields NUMBER_OF_FIELDS announces: a row
      // may hold as many as that announces, so each line after END_DATA is
      // one of the rows there, however many of the format's fields it holds.
      {"MeasureTool", "the format naming 6 of the 38 fields announced, END_DATA after row 1",
       [&](QList<QByteArray>& l) {
         const qsizetype i = LineIs(l, "BEGIN_DATA_FORMAT");
         const QList<QByteArray> names = l[i + 1].split('\t');
         l[i] += '\t' + names.mid(0, 32).join('\t');
         l[i + 1] = names.mid(32).join('\t');
         return endDataAfterRow1(l);
       },
       "", rowsAfterEarlyEnd, "missing", " to 18 after it stand outside the data block, so they were not read."},
      // END_DATA before every row, the format's keyword quoted, so that no
      // column marks where a row's numbers stand, and the last row broken
      // right after the point of its last value: its two lines may be one
      // row or a row and a piece alike, and count as the one row they are
      // at least, the block's count no mark there.
      {"X-Rite", "END_DATA before row 1, the format unread, the last row broken inside its last value",
       [](QList<QByteArray>& l) {
         l[LineIs(l, "BEGIN_DATA_FORMAT")] = "\"BEGIN_DATA_FORMAT\"";
         l.removeAt(LineIs(l, "END_DATA"));
         const qsizetype begin = LineIs(l, "BEGIN_DATA");
         l.insert(begin + 1, "END_DATA");
         for (qsizetype i = begin; i < l.size(); ++i)
           if (l[i].contains("S05")) {
             const qsizetype cut = l[i].lastIndexOf('.') + 1;
             l.insert(i + 1, l[i].mid(cut));
             l[i].truncate(cut);
             return static_cast<int>(begin + 3);
           }
         throw std::logic_error("no row S05");
       },
       "",
       "%1: END_DATA comes after 0 of the 5 data rows that NUMBER_OF_SETS announced: the 5 rows on lines %2 to 14 "
       "after it stand outside the data block, so they were not read."},
      // END_DATA before every row, BEGIN_DATA_FORMAT lost, so that no format
      // names a row's fields and only NUMBER_OF_FIELDS counts them, and row
      // 3 broken inside a value: its two lines are the one row they hold.
      {"MeasureTool", "END_DATA before row 1, the format unread, row 3 broken inside a value",
       endDataFirstRow3Broken([](QList<QByteArray>& l) { l[LineIs(l, "BEGIN_DATA_FORMAT")] = "#"; }), "",
       rowsOutsideRow3Broken},
      // The same, row 3's value 10 broken before its last digit, so that its
      // rest begins with the next row's running number: NUMBER_OF_FIELDS
      // still counts a row's fields, the two lines are the one row they
      // hold, and the count is of the rows, never of the lines.
      {"MeasureTool", "END_DATA before row 1, the format unread, row 3's rest led by the next running number",
       [&rest4](QList<QByteArray>& l) {
         l[LineIs(l, "BEGIN_DATA_FORMAT")] = "#";
         l.removeAt(LineIs(l, "END_DATA"));
         const qsizetype begin = LineIs(l, "BEGIN_DATA");
         l.insert(begin + 1, "END_DATA");
         rest4(l);
         return static_cast<int>(begin + 3);
       },
       "", rowsOutsideRow3Broken},
      // The same with the format read and NUMBER_OF_FIELDS past any count a
      // row may hold: the reading of the broken row's pieces runs past no
      // int64 (the sanitizers' build tells).
      {"MeasureTool", "END_DATA before row 1, NUMBER_OF_FIELDS 1e300, row 3 broken inside a value",
       endDataFirstRow3Broken([](QList<QByteArray>& l) {
         for (QByteArray& line : l)
           if (line.startsWith("NUMBER_OF_FIELDS")) line = "NUMBER_OF_FIELDS\t1e300";
       }),
       "", rowsOutsideRow3Broken},
      {"Quorvel 5.0", "END_DATA after row 1", endDataAfterRow1, "S01", rowsAfterEarlyEnd, "missing",
       " to 194 after it stand outside the data block, so they were not read."},
      // A line no row holds before row 1, END_DATA after it: no row inside
      // the block after it tells how the rows begin, those outside do (a
      // running number), so row 1 is whole and the line named as what it is.
      {"X-Rite", "a word before row 1, END_DATA after row 1", lineBeforeRow1AfterEarlyEnd("abc"), "S01",
       rowsAfterEarlyEnd, "(\"\")", "%1: line %2, which begins with the word \"abc\" and does not fit a row's fields"},
      {"Quorvel 3.0", "END_DATA after row 1", endDataAfterRow1, "S01", rowsAfterEarlyEnd, "missing",
       " to 14 after it stand outside the data block, so they were not read."},
      // END_DATA in quote marks after those rows is that keyword: it ends
      // them, no row of them nor one outside a block.
      {"CGATS.17 pairs", "END_DATA after row 1, END_DATA quoted after the rows", quotedEndAfterEarlyEnd, "S01",
       rowsAfterEarlyEnd, "stands outside any data block", " to 13 after it stand outside the data block, so they were not read."},
      // A line of words among the lines of a row after it (the format's
      // names again) is none of the rows there, and leaves that row whole.
      {"Quorvel 5.0", "END_DATA after row 1, a line of names inside row 4",
       [&](QList<QByteArray>& l) {
         const int at = endDataAfterRow1(l);
         const QByteArray names = l[LineIs(l, "BEGIN_DATA_FORMAT") + 1];
         for (qsizetype i = 0; i < l.size(); ++i)
           if (l[i].contains("S04")) {
             l.insert(i + 10, names);
             return at;
           }
         throw std::logic_error("no row S04");
       },
       "S01", rowsAfterEarlyEnd, "missing", " to 195 after it stand outside the data block, so they were not read."},
      // END_DATA before row 3's last pair, a word and a number among its
      // lines before: that pair is the rest of row 3, no row after it.
      {"Quorvel 5.0", "END_DATA before a row's last pair, a word and a number among its lines",
       [row3](QList<QByteArray>& l) {
         const qsizetype i = row3(l);
         l.insert(i + 36, "END_DATA");
         l.insert(i + 10, "x\t0.1");
         return static_cast<int>(i + 1);
       },
       "S01 S02", "%1: END_DATA comes after 3 of the 5 data rows that NUMBER_OF_SETS announced: the 2 rows on lines "},
      // Row 3 whole by its count only, a TAB inside its name and a line break
      // inside a value making up for the pair END_DATA cut off: that pair is
      // its rest, no row; but the pairs of a row whose identifier line is
      // gone, after a row that one break left a field over, hold more than
      // such a rest: they are a row of the file.
      {"Quorvel 5.0", "END_DATA before a row's last pair, a TAB inside its name, a value broken",
       [row3](QList<QByteArray>& l) {
         const qsizetype i = row3(l);
         l.insert(i + 36, "END_DATA");
         const qsizetype cut = l[i + 5].indexOf('\t') + 2;
         l.insert(i + 6, l[i + 5].mid(cut));
         l[i + 5].truncate(cut);
         l[i].replace("\"S03\"", "\"S\t03\"");
         return static_cast<int>(i + 1);
       },
       "S01 S02", "%1: END_DATA comes after 3 of the 5 data rows that NUMBER_OF_SETS announced: the 2 rows on lines "},
      {"Quorvel 5.0", "END_DATA after a row a value of which is broken, the next row's identifier line gone",
       [row3](QList<QByteArray>& l) {
         const qsizetype i = row3(l);
         l.removeAt(i + 37);
         l.insert(i + 37, "END_DATA");
         const qsizetype cut = l[i + 5].indexOf('\t') + 2;
         l.insert(i + 6, l[i + 5].mid(cut));
         l[i + 5].truncate(cut);
         return static_cast<int>(i + 1);
       },
       "S01 S02 S03", "%1: END_DATA comes after 3 of the 5 data rows that NUMBER_OF_SETS announced: the 2 rows on lines "},
      // END_DATA after row 1 and again after row 3, BEGIN_DATA before row 5:
      // the rows between stand outside, and the count is said once, of the
      // rows of both blocks.
      {"Quorvel 5.0", "END_DATA after rows 1 and 3, BEGIN_DATA before row 5",
       [](QList<QByteArray>& l) {
         const auto before = [&l](const char* name, const char* line) {
           for (qsizetype i = LineIs(l, "BEGIN_DATA"); i < l.size(); ++i)
             if (l[i].contains(name)) {
               l.insert(i, line);
               return;
             }
           throw std::logic_error(std::string("no row ") + name);
         };
         before("S05", "BEGIN_DATA");
         before("S04", "END_DATA");
         before("S02", "END_DATA");
         return 0;
       },
       "S01 S05", "%1: END_DATA comes after 2 of the 5 data rows that NUMBER_OF_SETS announced.", "after 1 of the 5"},
      // END_DATA among row 3's lines of pairs, BEGIN_DATA a few lines on: the
      // lines of pairs either side of BEGIN_DATA are the rest of the row
      // END_DATA cut, named with it by its own first line, never as a row.
      {"Quorvel 5.0", "END_DATA inside row 3, BEGIN_DATA among its lines after it",
       [row3](QList<QByteArray>& l) {
         const qsizetype i = row3(l);
         l.insert(i + 6, "BEGIN_DATA");
         l.insert(i + 3, "END_DATA");
         return static_cast<int>(i + 1);
       },
       "S01 S02 S04 S05", "line %2 (\"S03\"): its row holds 7 fields where NUMBER_OF_FIELDS announces 75", "(\"\")"},
      // So are they past a keyword line, a "#" or a word and a number among
      // them, each named as what it is and ending none of that rest.
      {"Quorvel 5.0", "END_DATA inside row 3, BEGIN_DATA and a keyword line among its lines after it",
       endDataInRow3With("END_DATA_FORMAT"), "S01 S02 S04 S05",
       "line %2 (\"S03\"): its row holds 7 fields where NUMBER_OF_FIELDS announces 75", "(\"\")",
       "begins with the keyword END_DATA_FORMAT inside a data block"},
      {"Quorvel 5.0", "END_DATA inside row 3, BEGIN_DATA and a \"#\" among its lines after it", endDataInRow3With("#"),
       "S01 S02 S04 S05", "line %2 (\"S03\"): its row holds 7 fields where NUMBER_OF_FIELDS announces 75", "(\"\")",
       "which is short of a row's fields and holds no name where a row holds "},
      {"Quorvel 5.0", "END_DATA inside row 3, BEGIN_DATA and a word and a number among its lines after it",
       endDataInRow3With("x\t0.1"), "S01 S02 S04 S05",
       "line %2 (\"S03\"): its row holds 7 fields where NUMBER_OF_FIELDS announces 75", "(\"\")",
       "which begins with the word \"x\" and does not fit a row's fields"},
      // The rest of the row END_DATA cut is no row after it: the whole rows
      // after it are said, S01 named as short.
      {"Quorvel 5.0", "END_DATA inside row 1", endDataInsideRow1, "",
       "line %2 (\"S01\"): its row holds 3 fields where NUMBER_OF_FIELDS announces 75",
       nullptr, ": the 4 rows on lines 47 to 194 after it stand outside the data block, so they were not read."},
      // Two of the rows after it on one line, the line end between them
      // lost: each is one of the rows there.
      {"Quorvel 3.0", "END_DATA after row 1, row 3 on row 2's line",
       [&](QList<QByteArray>& l) { const int at = endDataAfterRow1(l); joinedBefore("\"S03\"")(l); return at; }, "S01",
       rowsAfterEarlyEnd, "missing", "11 to 13 after it stand outside the data block, so they were not read."},
      // Rows that begin with quoted identifiers: a row's first pair on the
      // line of the last pair before it, its identifier line gone, leaves
      // the row before whole; a row whose identifier line is split, with a
      // value more, is one row, named once.
      // A row short of its fields before a BEGIN_DATA goes on past it only
      // with a line a row's lines go on with (a number leads it): a word
      // line is none, so the block begins at BEGIN_DATA; the quoted keyword
      // before it is that keyword, never said as a row outside a block nor
      // read as one of the block; the word is named as what it is, never as
      // a specimen, and the row's pairs after it as a row that lost its
      // identifiers.
      {"Quorvel 5.0", "END_DATA_FORMAT quoted, a word in place of row 1's identifier line",
       [](QList<QByteArray>& l) {
         l[LineIs(l, "END_DATA_FORMAT")] = "\"END_DATA_FORMAT\"";
         const qsizetype i = LineIs(l, "BEGIN_DATA") + 1;
         l[i] = "abc";
         return static_cast<int>(i - 1);
       },
       "S02 S03 S04 S05",
       "begins with the word \"abc\" and does not fit a row's fields, is no row of its data block: it was passed "
       "over.\n\n%1: This specimen was left out:\nline 10 (\"\"): its row holds 72 fields where NUMBER_OF_FIELDS "
       "announces 75",
       "stands outside any data block"},
      // The same in a block whose first lines tell nothing of how its rows
      // begin, with the format's names among row 1's pairs: the rows after
      // tell that they begin with a quoted identifier, so neither line of
      // words is a row or a piece of one, each is named by its word, and the
      // pairs are one row that lost its identifiers.
      {"Quorvel 5.0", "a word in place of row 1's identifier line, the format's names among its pairs",
       [](QList<QByteArray>& l) {
         const qsizetype i = LineIs(l, "BEGIN_DATA") + 1;
         l[i] = "abc";
         l.insert(i + 3, l[LineIs(l, "BEGIN_DATA_FORMAT") + 1]);
         return static_cast<int>(i + 4);
       },
       "S02 S03 S04 S05",
       "line %2, which begins with the word \"SAMPLE_ID1\" and does not fit a row's fields, and 1 more such line are "
       "no rows",
       nullptr, "(\"\"): its row holds 72 fields where NUMBER_OF_FIELDS announces 75"},
      {"Quorvel 5.0", "a row's first pair on the row before's last line, its identifier line gone",
       [row3](QList<QByteArray>& l) {
         const qsizetype i = row3(l);
         l.removeAt(i);
         l[i - 1] += "\t" + l[i];
         l.removeAt(i);
         return static_cast<int>(i);
       },
       "S01 S02 S04 S05", "line %2 (\"\"): its row holds 72 fields where NUMBER_OF_FIELDS announces 75"},
      {"Quorvel 5.0", "a row's identifier line split before its third identifier, a value more at its end",
       [row3](QList<QByteArray>& l) {
         const qsizetype i = row3(l);
         SplitAfterField(l, i, 2, nullptr);
         for (qsizetype j = i; j < l.size(); ++j)
           if (l[j].contains("S04")) {
             l[j - 1] += "\t0.5";
             return static_cast<int>(i + 1);
           }
         throw std::logic_error("no row S04");
       },
       "S01 S02 S04 S05", "line %2 (\"S03\"): its row holds 76 fields where NUMBER_OF_FIELDS announces 75", moreRows},
      // Row 3's first two identifiers on the last line of pairs before it
      // (the line end lost), its third on a line of its own: the quote-led
      // line goes on with the identifiers the line before began, so both
      // rows are whole.
      {"Quorvel 5.0", "a row's first two identifiers on the line before, its third on its own line",
       [row3](QList<QByteArray>& l) {
         const qsizetype i = row3(l);
         SplitAfterField(l, i, 2, nullptr);
         l[i - 1] += "\t" + l[i];
         l.removeAt(i);
         return static_cast<int>(i);
       },
       all, ""},
      // A word and a number on a line of their own among row 3's lines of
      // pairs, and again before its last pair: neither is a piece of the row,
      // which goes on past each without it, whole with its own values, and
      // neither begins a row of its own: both are named as what they are.
      {"Quorvel 5.0", "a line of a word and a number twice among a row's lines",
       [row3](QList<QByteArray>& l) {
         const qsizetype i = row3(l);
         l.insert(i + 36, "x\t0.1");
         l.insert(i + 1, "x\t0.1");
         return static_cast<int>(i + 1);
       },
       all,
       "begins with the word \"x\" and does not fit a row's fields, and 1 more such line are no rows of their data "
       "blocks: they were passed over.",
       "the data block holds"},
      // A field put in on row 3's last line of pairs, and row 4's identifier
      // line emptied: the wavelength that goes back on row 4's first line of
      // pairs begins a row of its own, never the rest of row 3.
      {"Quorvel 5.0", "a field put in on a row's last line, the next row's identifier line emptied",
       [row3](QList<QByteArray>& l) {
         const qsizetype i = row3(l);
         for (qsizetype j = i; j < l.size(); ++j)
           if (l[j].contains("S04")) {
             l[j] = "";
             l[j - 1].insert(l[j - 1].indexOf('\t'), "\t0.5");
             return static_cast<int>(i + 1);
           }
         throw std::logic_error("no row S04");
       },
       "S01 S02 S05", "line %2 (\"S03\"): its row holds 76 fields where NUMBER_OF_FIELDS announces 75", nullptr,
       "(\"\"): its row holds 72 fields where NUMBER_OF_FIELDS announces 75"},
      // Row 3's identifier line broken right after its opening quote mark,
      // a line of a word and a number after it: the row before is whole, so
      // row 3 is one row, its identifier's pieces one quoted text, and the
      // word line no piece of it: it is whole, with its own values, and the
      // line is named as what it is.
      {"Quorvel 5.0", "a row's identifier line broken after its quote mark, a word and a number after it",
       [row3](QList<QByteArray>& l) {
         const qsizetype i = row3(l);
         l.insert(i + 1, "Quorvel\t5.0");
         l.insert(i + 1, l[i].mid(1));
         l[i] = "\"";
         return static_cast<int>(i + 1);
       },
       all, "begins with the word \"Quorvel\" and does not fit a row's fields, is no row of its data block",
       "the data block holds"},
      // The same without that line, a value of row 3 gone: read with its
      // identifier whole, row 3 is a row short of a value, which leaves the
      // whole row before it in no doubt.
      {"Quorvel 5.0", "a row's identifier line broken after its quote mark, a value of it gone",
       [row3](QList<QByteArray>& l) {
         const qsizetype i = row3(l);
         l[i + 10] = l[i + 10].left(l[i + 10].indexOf('\t'));
         l.insert(i + 1, l[i].mid(1));
         l[i] = "\"";
         return static_cast<int>(i + 1);
       },
       "S01 S02 S04 S05", "line %2 (\"", "cannot be told"},
      // A keyword line on a row's last line of pairs: its quoted text begins
      // no row.
      {"Quorvel 5.0", "a keyword line joined to a row's last pair",
       [row3](QList<QByteArray>& l) {
         const qsizetype i = row3(l);
         for (qsizetype j = i; j < l.size(); ++j)
           if (l[j].contains("S04")) {
             l[j - 1] += "\tSPECTRUM_TYPE\t\"Reflective\"";
             return static_cast<int>(i + 1);
           }
         throw std::logic_error("no row S04");
       },
       "S01 S02 S04 S05", "line %2 (\"S03\"): its row holds 77 fields where NUMBER_OF_FIELDS announces 75", moreRows},
      // The same on a row's one line: the keyword's quoted value begins no
      // row either.
      {"Quorvel 3.0", "a keyword line joined to a row's line",
       [row3](QList<QByteArray>& l) {
         const qsizetype i = row3(l);
         l[i] += "\tSPECTRUM_TYPE\t\"Reflective\"";
         return static_cast<int>(i + 1);
       },
       "S01 S02 S04 S05", "line %2 (\"S03\"): its row holds 44 fields where NUMBER_OF_FIELDS announces 42", moreRows},
      // The same on a row's line a value short, so that the keyword's
      // value stands at a row's count.
      {"Quorvel 3.0", "a keyword line joined to a row's line a value short",
       [row3](QList<QByteArray>& l) {
         const qsizetype i = row3(l);
         l[i] = l[i].left(l[i].lastIndexOf('\t')) + "\tSPECTRUM_TYPE\t\"Reflective\"";
         return static_cast<int>(i + 1);
       },
       "S01 S02 S04 S05", "line %2 (\"S03\"): its row holds 43 fields where NUMBER_OF_FIELDS announces 42", moreRows},
      // A row after the block's END_DATA, before any next BEGIN_DATA: not
      // read, but said with its lines.
      {"CGATS.17 pairs", "a row after END_DATA", rowAfterEndData, all, rowOutside, nullptr, rowOutsideEnd},
      {"X-Rite", "a row after END_DATA", rowAfterEndData, all, rowOutside, nullptr, rowOutsideEnd},
      {"MeasureTool", "a row after END_DATA", rowAfterEndData, all, rowOutside, nullptr, rowOutsideEnd},
      {"Quorvel 5.0", "a row after END_DATA", rowAfterEndData, all, "%1: the row on lines %2 to ", nullptr, rowOutsideEnd},
      {"Quorvel 3.0", "a row after END_DATA", rowAfterEndData, all, rowOutside, nullptr, rowOutsideEnd},
      // The rows outside end where the next block begins: it is read as a
      // block (here one without a NUMBER_OF_SETS of its own, said).
      {"Quorvel 5.0", "a row after END_DATA, then a second block",
       [&](QList<QByteArray>& l) { const int at = rowAfterEndData(l); secondBlock(l); return at; }, all,
       "%1: the row on lines %2 to ", nullptr, "without a NUMBER_OF_SETS of its own: its 5 rows were not read."},
      {"CGATS.17 pairs", "a row after END_DATA, then a second block",
       [&](QList<QByteArray>& l) { const int at = rowAfterEndData(l); secondBlock(l); return at; }, all,
       rowOutside, nullptr, "without a NUMBER_OF_SETS of its own: its 5 rows were not read."},
      {"CGATS.17 pairs", "a row after a keyword line after END_DATA", rowAfterKeywordLine, all,
       "%1: the row on line %2 stands outside any data block, so it was not read."},
      {"X-Rite", "a row after a keyword line after END_DATA", rowAfterKeywordLine, all,
       "%1: the row on line %2 stands outside any data block, so it was not read."},
      {"MeasureTool", "a row after a keyword line after END_DATA", rowAfterKeywordLine, all,
       "%1: the row on line %2 stands outside any data block, so it was not read."},
      {"Quorvel 5.0", "a row after a keyword line after END_DATA", rowAfterKeywordLine, all,
       "%1: the row on lines %2 to "},
      {"Quorvel 3.0", "a row after a keyword line after END_DATA", rowAfterKeywordLine, all,
       "%1: the row on line %2 stands outside any data block, so it was not read."},
      // A ColorMunki row with a decimal comma holds a cell more than its
      // heading names: read, every value after it would be a wavelength
      // late, so it is left out and named. A column the heading names
      // past 730 nm (740 nm) is a cell it names: not read, nothing said.
      {"ColorMunki", "a value with a decimal comma",
       [](QList<QByteArray>& l) {
         for (qsizetype i = 0; i < l.size(); ++i)
           if (l[i].startsWith("S03,50,-1.5,2.5,0.")) {
             l[i].replace("S03,50,-1.5,2.5,0.", "S03,50,-1.5,2.5,0,");
             return static_cast<int>(i + 1);
           }
         throw std::logic_error("no row S03");
       },
       "S01 S02 S04 S05", "line %2 (\"S03\"): its row holds 41 cells where its heading line names 40"},
      {"ColorMunki", "a 740 nm column the heading names",
       [](QList<QByteArray>& l) {
         l[0] += ",740 nm";
         for (qsizetype i = 1; i < l.size(); ++i) l[i] += ",0.5";
         return 0;
       },
       all, ""},
      // The heading line's end lost, a row's cells joined on after its
      // names: the row is read, or, where the line after goes on with it (a
      // line break inside its name), left out and named by the heading's
      // line, never read from its rest alone.
      {"ColorMunki", "a row joined on after the heading's names",
       [](QList<QByteArray>& l) {
         l[0] += "," + l[1];
         l.removeAt(1);
         return 0;
       },
       all, ""},
      {"ColorMunki", "a row's name begun after the heading's names",
       [](QList<QByteArray>& l) {
         l[0] += "," + l[1].left(1);
         l[1] = l[1].mid(1);
         return 1;
       },
       "S02 S03 S04 S05", "line %2 (\"S01\"): its row is split over lines 1 and 2 by a line break inside"},
      // A cell put on after the heading's names that begins no row (a
      // number, where the rows' names are words) is the heading's own: its
      // format ignores it, and the first row stays the first line's, named
      // by it where it is damaged. Cells that hold a row's numbers are a
      // row that a lost line end joined on, its name lost with it.
      {"ColorMunki", "a number put on after the heading's names",
       [](QList<QByteArray>& l) {
         l[0] += ",0.5";
         return 0;
       },
       all, ""},
      {"ColorMunki", "an empty cell and a number put on after the heading's names",
       [](QList<QByteArray>& l) {
         l[0] += ",,0.5";
         return 0;
       },
       all, ""},
      {"ColorMunki", "a number put on after the heading's names, the first row's name lost",
       [](QList<QByteArray>& l) {
         l[0] += ",0.5";
         l[1] = l[1].mid(l[1].indexOf(',') + 1);
         return 2;
       },
       "S02 S03 S04 S05", "line %2 (\"50\"): its row holds 39 fields where the file's layout has 40", "(\"0.5\")"},
      {"ColorMunki", "a number put on after the heading's names, an empty line, then the first row without its name",
       [](QList<QByteArray>& l) {
         l[0] += ",0.5";
         l[1] = l[1].mid(l[1].indexOf(',') + 1);
         l.insert(1, "");
         return 3;
       },
       "= S02 S03 S04 S05", "line %2 (\"50\"): its row holds 39 fields where the file's layout has 40", "(\"0.5\")"},
      {"ColorMunki", "a row without its name joined on after the heading's names",
       [](QList<QByteArray>& l) {
         l[0] += "," + l[1].mid(l[1].indexOf(',') + 1);
         l.removeAt(1);
         return 1;
       },
       "S02 S03 S04 S05", "line %2 (\"50\"): its row holds 39 fields where the file's layout has 40"},
      // A name that keeps its quote marks (X-Rite's SAMPLE_NAME), shortened
      // in the message: one quote mark on each side.
      {"X-Rite", "a quoted name of 5002 characters in a short row",
       [](QList<QByteArray>& l) {
         for (qsizetype i = 0; i < l.size(); ++i)
           if (l[i].startsWith("3\tS03\t")) {
             l[i].replace("\tS03\t", "\t\"" + QByteArray(5000, 'N') + "\"\t");
             l[i].chop(l[i].size() - l[i].lastIndexOf('\t'));
             return static_cast<int>(i + 1);
           }
         throw std::logic_error("no row S03");
       },
       "S01 S02 S04 S05", "line %2 (\"NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN\u2026\" (shortened, of 5002 characters))"},
      // The block again after END_DATA: its rows stay unread, but said.
      {"CGATS.17 pairs", "a second data block", secondBlock, all, second(15, 19)},
      {"X-Rite", "a second data block", secondBlock, all, second(15, 19)},
      {"MeasureTool", "a second data block", secondBlock, all, second(20, 24)},
      {"Quorvel 5.0", "a second data block", secondBlock, all, second(196, 380)},
      {"Quorvel 3.0", "a second data block", secondBlock, all, second(16, 20)},
      // Names in a column SAMPLE_ID does not name: read without names, as
      // the format reads, and said.
      {"CGATS.17 pairs", "names in a column of another name",
       [](QList<QByteArray>& l) {
         l[LineIs(l, "BEGIN_DATA_FORMAT") + 1].replace("SAMPLE_ID", "SampleID");
         l.insert(1, "KEYWORD\t\"SampleID\"");
         return 0;
       },
       "_1 _2 _3 _4 _5", "%1: its data format names no SAMPLE_ID column, so the specimens came in without names."},
      // A first field a megabyte long, before the name: the row is still a
      // row, named by its line, never passed over as no row.
      {"MeasureTool", "a sample number a megabyte long",
       [](QList<QByteArray>& l) {
         const qsizetype i = LineIs(l, "BEGIN_DATA") + 3;
         l[i].prepend(QByteArray(1 << 20, '3'));
         return static_cast<int>(i + 1);
       },
       "S01 S02 S04 S05", "line %2 (\"\"): line %2 is longer than the megabyte a line may hold"},
      {"Quorvel 3.0", "an unquoted identifier a megabyte long",
       [](QList<QByteArray>& l) {
         const qsizetype i = LineIs(l, "BEGIN_DATA") + 3;
         l[i].replace("\"S03\"", QByteArray(1 << 20, '3'));
         return static_cast<int>(i + 1);
       },
       "S01 S02 S04 S05", "line %2 (\"\"): line %2 is longer than the megabyte a line may hold"},
      // A line of the header a megabyte long: its rest was not read, and said.
      {"CGATS.17 pairs", "a header line a megabyte long", longHeaderLine, all, longHeaderSaid},
      {"X-Rite", "a header line a megabyte long", longHeaderLine, all, longHeaderSaid},
      {"SOCS", "a header line a megabyte long", longHeaderLine, all, longHeaderSaid},
      {"MeasureTool", "a header line a megabyte long", longHeaderLine, all, longHeaderSaid},
      {"Quorvel 5.0", "a header line a megabyte long", longHeaderLine, all, longHeaderSaid},
      {"Quorvel 3.0", "a header line a megabyte long", longHeaderLine, all, longHeaderSaid},
      {"SOCS", "a record no SAMPLE_LOC names",
       [](QList<QByteArray>& l) {
         l.removeAt(LineIs(l, "SAMPLE_LOC\t\"S01\""));
         return static_cast<int>(LineIs(l, "BEGIN_DATA") + 1);
       },
       "_1 S02 S03 S04 S05",
       "%1: no SAMPLE_LOC line gives a name for the data block of line %2, so its specimen came in without a name."},
      // A SOCS record whose BEGIN_DATA line is gone: its values, read as
      // keyword lines, make no specimen, but the record is named by its
      // first value, never lost unsaid.
      {"SOCS", "a record without its BEGIN_DATA line",
       [](QList<QByteArray>& l) {
         const qsizetype i = LineIs(l, "SAMPLE_LOC\t\"S03\"") + 6;
         if (l[i] != "BEGIN_DATA") throw std::logic_error("no BEGIN_DATA in record 3");
         l.removeAt(i);
         return static_cast<int>(i + 1);
       },
       "S01 S02 S04 S05", "line %2 (\"S03\"): its values stand in no data block"},
      // A SOCS value line with a field put in after its wavelength: read by
      // its second field, the record would take that field as its value.
      {"SOCS", "a value line of three fields",
       [](QList<QByteArray>& l) {
         const qsizetype i = LineIs(l, "SAMPLE_LOC\t\"S03\"") + 9;
         l[i].replace("\t", "\t7\t");
         return static_cast<int>(i + 1);
       },
       "S01 S02 S04 S05", "line %2 (\"S03\"): its row holds 3 fields where NUMBER_OF_FIELDS announces 2"},
      // A SOCS record whose BEGIN_DATA line runs on with its first value
      // (its line end lost), with a value more after its last: read from the
      // line after BEGIN_DATA, every value would stand a wavelength early.
      {"SOCS", "a record's first value on its BEGIN_DATA line",
       [](QList<QByteArray>& l) {
         const qsizetype i = LineIs(l, "SAMPLE_LOC\t\"S03\"") + 6;
         if (l[i] != "BEGIN_DATA") throw std::logic_error("no BEGIN_DATA in record 3");
         l[i] += "\t" + l[i + 1];
         l.removeAt(i + 1);
         l.insert(LineIs(l, "SAMPLE_LOC\t\"S04\"") - 2, "710\t50.00");
         return static_cast<int>(i + 1);
       },
       "S01 S02 S04 S05", "line %2 (\"S03\"): its first value stands on its BEGIN_DATA line, whose line end was lost"},
      // A SOCS record's count of values that announces none: its record is
      // left out, named with what the count holds.
      {"SOCS", "a record's NUMBER_OF_SETS 0", socsLine(3, 6, [](QByteArray& t) { t = "NUMBER_OF_SETS\t0"; }),
       "S01 S02 S04 S05", "): NUMBER_OF_SETS on line %2 is 0, which announces no values for its data block"},
      {"SOCS", "a record's NUMBER_OF_SETS abc", socsLine(3, 6, [](QByteArray& t) { t = "NUMBER_OF_SETS\tabc"; }),
       "S01 S02 S04 S05",
       "(\"S03\"): NUMBER_OF_SETS on line %2 is \"abc\", which announces no values for its data block: it is no number"},
      // A record's count, or one of its values, on a line a megabyte long
      // (the same number after a megabyte of zeros): what the line holds past
      // its first megabyte was never read, so the record is left out, named.
      {"SOCS", "a record's NUMBER_OF_SETS a megabyte long",
       socsLine(3, 6, [](QByteArray& t) { t.insert(t.indexOf('\t') + 1, QByteArray(1 << 20, '0')); }),
       "S01 S02 S04 S05", "line %2 (\"S03\"): line %2 is longer than the megabyte a line may hold"},
      {"SOCS", "a record's NUMBER_OF_FIELDS a megabyte long",
       socsLine(3, 2, [](QByteArray& t) { t.insert(t.indexOf('\t') + 1, QByteArray(1 << 20, '0')); }),
       "S01 S02 S04 S05", "line %2 (\"S03\"): line %2 is longer than the megabyte a line may hold"},
      {"SOCS", "a value a megabyte long",
       socsLine(3, 10, [](QByteArray& t) { t.insert(t.indexOf('\t') + 1, QByteArray(1 << 20, '0')); }),
       "S01 S02 S04 S05", "line %2 (\"S03\"): line %2 is longer than the megabyte a line may hold"},
      // A format name a megabyte long: its section cannot be counted, and is
      // refused as the format refuses one, saying so.
      {"SOCS", "a format name a megabyte long",
       socsLine(3, 4, [](QByteArray& t) { t.insert(4, QByteArray(1 << 20, 'x')); }), "S01 S02",
       "%1: line %2 of the data format section that begins on line ", "names 1 field"},
      // A word among a record's values, its END_DATA gone: the word is no
      // value, and the next record's SPECTRUM line ends the block a value
      // short; none of the next record's lines is read as its own.
      {"SOCS", "a word among a record's values, its END_DATA gone", socsEndDataGone(10, "abc", -3),
       "S01 S02 S04 S05", "line %2 (\"S03\"): line ", "data block holds", ", SPECTRUM, comes after 30 of the 31 values of its block"},
      // The same with the next record's SPECTRUM line in quote marks: a
      // keyword alone in them is that keyword, which ends the block, never a
      // row of the record before it.
      {"SOCS", "a word among a record's values, its END_DATA gone, SPECTRUM quoted",
       [](QList<QByteArray>& l) {
         const qsizetype i = LineIs(l, "SAMPLE_LOC\t\"S03\"") + 9;
         l[i] = "abc";
         const qsizetype end = LineIs(l, "SAMPLE_LOC\t\"S04\"") - 2;
         l.removeAt(end);
         l[end] = "\"SPECTRUM\"";
         return static_cast<int>(LineIs(l, "SAMPLE_LOC\t\"S03\"") + 7);
       },
       "S01 S02 S04 S05", "line %2 (\"S03\"): line ", "data block holds",
       ", \"SPECTRUM\", comes after 30 of the 31 values of its block"},
      // A value line of a record made a comment: its END_DATA, named by its
      // own line, comes a value early.
      {"SOCS", "a value line made a comment",
       [](QList<QByteArray>& l) {
         l[LineIs(l, "SAMPLE_LOC\t\"S03\"") + 10] = "# checked";
         return static_cast<int>(LineIs(l, "SAMPLE_LOC\t\"S04\"") - 1);
       },
       "S01 S02 S04 S05", "line %2 (\"S03\"): END_DATA comes after 30 of the 31 values of its block"},
      // A record whose count is a value over, its END_DATA gone: the next
      // record's SPECTRUM line ends its block, never read as its value.
      {"SOCS", "a value more announced, END_DATA gone", socsEndDataGone(6, "NUMBER_OF_SETS\t32", 1),
       "S01 S02 S04 S05", "line %2 (\"S03\"): line ", nullptr, ", SPECTRUM, comes after 31 of the 32 values of its block"},
      // A line that begins with a word where a wavelength stands but holds a
      // value, in a record a value short: passed over, the block lacks a
      // value; read, one of its values is no wavelength's. Which lines are
      // its values cannot be told, and no count of them is true. (Named by
      // its block's line: the word line may be none of the record's.)
      {"SOCS", "a word-led line with a value in a record a value short",
       [](QList<QByteArray>& l) {
         const qsizetype i = LineIs(l, "SAMPLE_LOC\t\"S03\"") - 1;
         l[i + 10] = "abc";
         l.insert(i + 20, "x\t0.1");
         return static_cast<int>(i + 21);
       },
       "S01 S02 S04 S05",
       "(\"S03\"): its block is short of the values announced for it unless line %2, which begins with a word "
       "where a wavelength stands, is one of them",
       "values of its block"},
      // Two SOCS value lines on one line, the line end between them lost:
      // each a row of its own, the record read whole, never left out as a
      // row of too many fields.
      {"SOCS", "two value lines joined on one line", joinedBefore("500\t"), all, ""},
      // Two numbers put in after a SOCS value, the first below the line's
      // wavelength: no value line of the block, so the line is a row of too
      // many fields, never two rows that would read every value after it a
      // wavelength late.
      {"SOCS", "two numbers put in after a value", socsLine(3, 10, [](QByteArray& t) { t += "\t7\t8"; }),
       "S01 S02 S04 S05", "line %2 (\"S03\"): its row holds 4 fields where NUMBER_OF_FIELDS announces 2"},
      // The same line after a record's last value: by the block's marks no
      // value past its count, by the format's second field one, so the line
      // is said, and no count of the values after the block.
      {"SOCS", "a word-led line with a value after a record's values",
       [](QList<QByteArray>& l) {
         const qsizetype i = LineIs(l, "SAMPLE_LOC\t\"S03\"") + 38;
         l.insert(i, "x\t0.1");
         return static_cast<int>(i + 1);
       },
       all, "announced, on line %2, not read: line %2 among them begins with a word where a wavelength stands",
       "more value"},
      // Two records' values outside any block (each BEGIN_DATA gone, and the
      // SPECTRUM line between them): each record's are named by its own.
      {"SOCS", "two records' values in no data block",
       [](QList<QByteArray>& l) {
         const qsizetype two = LineIs(l, "SAMPLE_LOC\t\"S02\""), three = LineIs(l, "SAMPLE_LOC\t\"S03\"");
         l[two + 6] = "";
         l[three - 1] = "#";
         l[three + 6] = "";
         return static_cast<int>(three + 8);
       },
       "S01 S04 S05", "line %2 (\"S03\"): its values stand in no data block", nullptr,
       "(\"S02\"): its values stand in no data block"},
      // Two values on one line after a record's count, the line end between
      // them lost: counted as the block reads them, two values.
      {"SOCS", "two values on one line after a record's values",
       [](QList<QByteArray>& l) {
         const qsizetype i = LineIs(l, "SAMPLE_LOC\t\"S03\"") + 38;
         l.insert(i, "710\t0.1\t720\t0.2");
         return static_cast<int>(i + 1);
       },
       all, "holds 2 more values after the 31 that NUMBER_OF_SETS announced, on line %2: they were not read."},
      // A value past the count on the line of a record's last value read,
      // the line end between them lost: counted among those not read, from
      // that line on.
      {"SOCS", "a value past the count on the line of a record's last value",
       [](QList<QByteArray>& l) {
         const qsizetype i = LineIs(l, "SAMPLE_LOC\t\"S03\"") + 37;
         l[i] += "\t710\t0.1";
         return static_cast<int>(i + 1);
       },
       all, "holds 1 more value after the 31 that NUMBER_OF_SETS announced, on line %2: it was not read."},
      // A Quorvel 5.0 row's identifier line gone: its lines of pairs begin a
      // run of their own, so they are no part of the row before, which is
      // kept whole; they are named as a row left out.
      {"Quorvel 5.0", "a row without its identifier line",
       [](QList<QByteArray>& l) {
         for (qsizetype i = 0; i < l.size(); ++i)
           if (l[i].startsWith("\"S03\"")) {
             l.removeAt(i);
             return static_cast<int>(i + 1);
           }
         throw std::logic_error("no row S03");
       },
       "S01 S02 S04 S05", "line %2 (\"\"): its row holds 72 fields where NUMBER_OF_FIELDS announces 75"},
      // The same with its first pair broken after the wavelength, or with the
      // last pair of the row before broken so: a wavelength alone on its
      // line that goes back on the one before begins the row all the same.
      {"Quorvel 5.0", "a row without its identifier line, its first pair over two lines",
       [](QList<QByteArray>& l) {
         for (qsizetype i = 0; i < l.size(); ++i)
           if (l[i].startsWith("\"S03\"")) {
             l.removeAt(i);
             SplitAfterField(l, i, 1, nullptr);
             return static_cast<int>(i + 1);
           }
         throw std::logic_error("no row S03");
       },
       "S01 S02 S04 S05", "line %2 (\"\"): its row holds 72 fields where NUMBER_OF_FIELDS announces 75"},
      {"Quorvel 5.0", "a row without its identifier line after a last pair over two lines",
       [](QList<QByteArray>& l) {
         for (qsizetype i = 0; i < l.size(); ++i)
           if (l[i].startsWith("\"S03\"")) {
             l.removeAt(i);
             SplitAfterField(l, i - 1, 1, nullptr);
             return static_cast<int>(i + 2);
           }
         throw std::logic_error("no row S03");
       },
       "S01 S02 S04 S05", "line %2 (\"\"): its row holds 72 fields where NUMBER_OF_FIELDS announces 75"},
      // The same with a wavelength of it quoted: a quote-led line of a pair
      // begins no row where the lines before it hold more than a row.
      {"Quorvel 5.0", "a row without its identifier line, a wavelength of it quoted",
       [](QList<QByteArray>& l) {
         for (qsizetype i = 0; i < l.size(); ++i)
           if (l[i].startsWith("\"S03\"")) {
             l.removeAt(i);
             l[i + 2] = "\"" + l[i + 2].replace("\t", "\"\t");
             return static_cast<int>(i + 1);
           }
         throw std::logic_error("no row S03");
       },
       "S01 S02 S04 S05", "line %2 (\"\"): its row holds 72 fields where NUMBER_OF_FIELDS announces 75",
       "the data block holds"},
      // Or with a word and a number on a line among its lines of pairs: no
      // row begins there, and the line is no piece of the row, which goes
      // on past it; the line is named as what it is.
      {"Quorvel 5.0", "a row without its identifier line, a word and a number among its lines",
       [](QList<QByteArray>& l) {
         for (qsizetype i = 0; i < l.size(); ++i)
           if (l[i].startsWith("\"S03\"")) {
             l.removeAt(i);
             l.insert(i + 3, "x\t0.1");
             return static_cast<int>(i + 1);
           }
         throw std::logic_error("no row S03");
       },
       "S01 S02 S04 S05", "line %2 (\"\"): its row holds 72 fields where NUMBER_OF_FIELDS announces 75",
       "the data block holds", "begins with the word \"x\" and does not fit a row's fields, is no row"},
      // Or with a word in place of its last pair, and a pair of the row
      // before gone: its lines, a pair short, begin at the wavelength that
      // goes back all the same, no pairs of the short row before it, which
      // is left out on its own and named by its own line.
      {"Quorvel 5.0", "a row without its identifier line, a word for its last pair, a pair of the row before gone",
       [](QList<QByteArray>& l) {
         for (qsizetype i = 0; i < l.size(); ++i)
           if (l[i].startsWith("\"S03\"")) {
             l[i + 36] = "abc";
             l.removeAt(i);
             l.removeAt(i - 32);
             return static_cast<int>(i);
           }
         throw std::logic_error("no row S03");
       },
       "S01 S04 S05", "line %2 (\"\"): its row holds 70 fields where NUMBER_OF_FIELDS announces 75",
       "NUMBER_OF_SETS announced", "(\"S02\"): its row holds 73 fields where NUMBER_OF_FIELDS announces 75"},
      // Or with the last wavelength of the row before broken after its first
      // digit: the rest alone goes back, the two together go on, so the
      // first wavelength of the row after goes back on them.
      {"Quorvel 5.0", "a row's identifier line emptied after a last wavelength over two lines",
       [](QList<QByteArray>& l) {
         for (qsizetype i = 0; i < l.size(); ++i)
           if (l[i].startsWith("\"S03\"")) {
             l[i] = "";
             l.insert(i - 1, l[i - 1].left(1));
             l[i] = l[i].mid(1);
             return static_cast<int>(i + 3);
           }
         throw std::logic_error("no row S03");
       },
       "S01 S02 S04 S05", "line %2 (\"\"): its row holds 72 fields where NUMBER_OF_FIELDS announces 75"},
      // Two Quorvel rows joined on one line: the quote mark after a whole
      // row's fields begins the next row, so both are read, none lost.
      {"Quorvel 3.0", "two rows joined on one line", joinedBefore("\"S03\""), all, ""},
      {"Quorvel 5.0", "two rows joined on one line", joinedBefore("\"S03\""), all, ""},
      // Without quote marks, a surplus of a whole row's fields is the next
      // row, read as its own.
      {"CGATS.17 pairs", "two rows joined on one line", joinedBefore("\"S03\""), all, ""},
      // A Quorvel format whose SAMPLE_ID1 is no name of its own (quoted):
      // the rows come in without names, as the format reads them, and said.
      {"Quorvel 5.0", "a format without a SAMPLE_ID1 name",
       [](QList<QByteArray>& l) {
         for (QByteArray& line : l) line.replace("SAMPLE_ID1", "\"SAMPLE_ID1\"");
         return 0;
       },
       "_1 _2 _3 _4 _5", "%1: its data format names no SAMPLE_ID1 column, so the specimens came in without names."},
      {"Quorvel 3.0", "a format without a SAMPLE_ID1 name",
       [](QList<QByteArray>& l) {
         for (QByteArray& line : l) line.replace("SAMPLE_ID1", "\"SAMPLE_ID1\"");
         return 0;
       },
       "_1 _2 _3 _4 _5", "%1: its data format names no SAMPLE_ID1 column, so the specimens came in without names."},
      // A field put in on a Quorvel 5.0 row's last pair line: its value would
      // be read as that field, so the row is named, never read shifted.
      {"Quorvel 5.0", "a field put in before a row's last value",
       [](QList<QByteArray>& l) {
         for (qsizetype i = 0; i < l.size(); ++i)
           if (l[i].startsWith("\"S04\"")) {
             l[i - 1].replace("\t", "\t0.7\t");
             return static_cast<int>(LineIs(l, l[i - 1]) + 1);
           }
         throw std::logic_error("no row S04");
       },
       "S01 S02 S04 S05", "(\"S03\"): its row holds 76 fields where NUMBER_OF_FIELDS announces 75"},
      // A short Quorvel 3.0 row before a line of words: the words go on no
      // row, which is named short by its own line.
      {"Quorvel 3.0", "a short row before a line of words",
       [](QList<QByteArray>& l) {
         for (qsizetype i = 0; i < l.size(); ++i)
           if (l[i].startsWith("\"S03\"")) {
             l[i].truncate(l[i].lastIndexOf('\t'));
             l.insert(i + 1, "abc");
             return static_cast<int>(i + 1);
           }
         throw std::logic_error("no row S03");
       },
       "S01 S02 S04 S05", "line %2 (\"S03\"): its row holds 41 fields where NUMBER_OF_FIELDS announces 42: a value is missing"},
      // A Quorvel 3.0 row joined to the BEGIN_DATA line: not read, but named.
      {"Quorvel 3.0", "a row on the BEGIN_DATA line",
       JoinFirstRowToBeginData,
       "S02 S03 S04 S05", "line %2 (\"S01\"): its fields stand on the BEGIN_DATA line"},
      // The same in the other readers with blocks: named, never lost unsaid.
      {"CGATS.17 pairs", "a row on the BEGIN_DATA line", JoinFirstRowToBeginData, "S02 S03 S04 S05",
       "line %2 (\"S01\"): its fields stand on the BEGIN_DATA line", "END_DATA comes"},
      // Its lines after the BEGIN_DATA line are its own, a line break inside
      // one of its values too: never named as a row.
      {"CGATS.17 pairs", "a row on the BEGIN_DATA line, broken inside its first value",
       [](QList<QByteArray>& l) {
         const int line = JoinFirstRowToBeginData(l);
         const qsizetype i = line - 1;
         const qsizetype at = l[i].indexOf("\t0.06") + 5;
         l.insert(i + 1, l[i].mid(at));
         l[i].truncate(at);
         return line;
       },
       "S02 S03 S04 S05", "line %2 (\"S01\"): its fields stand on the BEGIN_DATA line", "line 8 ("},
      // So is its line after a line break inside its quoted name, which the
      // quote mark that leads that line closes: no row of the block's count.
      {"CGATS.17 pairs", "a row on the BEGIN_DATA line, broken inside its name",
       [](QList<QByteArray>& l) {
         const int line = JoinFirstRowToBeginData(l);
         const qsizetype i = line - 1;
         const qsizetype at = l[i].indexOf("\"S01") + 4;
         l.insert(i + 1, l[i].mid(at));
         l[i].truncate(at);
         return line;
       },
       "S02 S03 S04 S05", "line %2 (\"\"): its fields stand on the BEGIN_DATA line", "more whole row",
       "nor its lines up to line"},
      // Two rows on it, the second broken inside a value: each is named, the
      // second with the line its break put its rest on, which is no row;
      // nor are they rows outside the block.
      {"CGATS.17 pairs", "two rows on the BEGIN_DATA line, the second broken inside a value",
       twoOnBeginDataBroken, "S03 S04 S05",
       "line %2 (\"S02\"): its fields stand on the BEGIN_DATA line, after the keyword, where no row begins, so it "
       "was not read, nor its lines up to line 8",
       "outside any data block", "line %2 (\"S01\"): its fields stand on the BEGIN_DATA line"},
      {"X-Rite", "two rows on the BEGIN_DATA line, the second broken inside a value", twoOnBeginDataBroken,
       "S03 S04 S05", "line %2 (\"S02\"): its fields stand on the BEGIN_DATA line, after the keyword, where no row "
       "begins, so it was not read, nor its lines up to line", "its row holds",
       "line %2 (\"S01\"): its fields stand on the BEGIN_DATA line"},
      // The same where the identifiers are names, which no running number
      // begins: the next row begins with a field that holds no number.
      {"X-Rite", "two rows named R01, R02 on the BEGIN_DATA line, the second broken inside a value",
       [&](QList<QByteArray>& l) {
         for (qsizetype i = LineIs(l, "BEGIN_DATA") + 1; i < l.size() && !l[i].startsWith("END_DATA"); ++i)
           l[i] = "R0" + l[i];
         return twoOnBeginDataBroken(l);
       },
       "S03 S04 S05", "line %2 (\"S02\"): its fields stand on the BEGIN_DATA line, after the keyword, where no row "
       "begins, so it was not read, nor its lines up to line", "its row holds",
       "line %2 (\"S01\"): its fields stand on the BEGIN_DATA line"},
      {"MeasureTool", "two rows on the BEGIN_DATA line, the second broken inside a value", twoOnBeginDataBroken,
       "S03 S04 S05", "line %2 (\"S02\"): its fields stand on the BEGIN_DATA line, after the keyword, where no row "
       "begins, so it was not read, nor its lines up to line", "its row holds",
       "line %2 (\"S01\"): its fields stand on the BEGIN_DATA line"},
      {"X-Rite", "a row on the BEGIN_DATA line", JoinFirstRowToBeginData, "S02 S03 S04 S05",
       "line %2 (\"S01\"): its fields stand on the BEGIN_DATA line", "END_DATA comes"},
      {"MeasureTool", "a row on the BEGIN_DATA line", JoinFirstRowToBeginData, "S02 S03 S04 S05",
       "line %2 (\"S01\"): its fields stand on the BEGIN_DATA line", "END_DATA comes"},
      // The same in Quorvel 5.0, where the row's lines of pairs follow: they
      // go with it, never named as a row.
      {"Quorvel 5.0", "a row on the BEGIN_DATA line",
       JoinFirstRowToBeginData,
       "S02 S03 S04 S05", "line %2 (\"S01\"): its fields stand on the BEGIN_DATA line", nullptr, "nor its lines up to line"},
      // Split after its identifiers as well: the quote-led lines that
      // complete them are its own, never named as rows of their own.
      {"Quorvel 3.0", "a row on the BEGIN_DATA line, split after its identifiers",
       [](QList<QByteArray>& l) {
         const qsizetype i = LineIs(l, "BEGIN_DATA");
         QList<QByteArray> f = l[i + 1].split('\t');
         l[i] += "\t" + f[0];
         l[i + 1] = f[1];
         l.insert(i + 2, f.mid(2).join('\t'));
         return static_cast<int>(i + 1);
       },
       "S02 S03 S04 S05", "line %2 (\"S01\"): its fields stand on the BEGIN_DATA line", "(\"\")",
       "nor its lines up to line"},
      // A Quorvel 5.0 format a name short of NUMBER_OF_FIELDS: gathered to its
      // count it would take in END_DATA_FORMAT as a name and read every
      // column after the missing one a column off, values as wavelengths;
      // refused instead.
      {"Quorvel 5.0", "a format a name short",
       [](QList<QByteArray>& l) {
         for (QByteArray& line : l)
           if (line.startsWith("SAMPLE_ID1")) {
             const qsizetype at = line.indexOf("SPECTRAL_NM");
             line.remove(at, qsizetype(sizeof "SPECTRAL_NM"));
             return 0;
           }
         throw std::logic_error("no format names");
       },
       "", "Unable to process the file because the NUMBER_OF_FIELDS does not equal the quantity in the format definition."},
      // The same with its END_DATA_FORMAT line emptied: the BEGIN_DATA after
      // it is no name either.
      {"Quorvel 3.0", "a format a name short, its END_DATA_FORMAT line empty",
       [](QList<QByteArray>& l) {
         for (QByteArray& line : l)
           if (line.startsWith("SAMPLE_ID1")) {
             line.chop(qsizetype(sizeof "\tSPECTRAL_VAL") - 1);
             l[LineIs(l, "END_DATA_FORMAT")] = "";
             return 0;
           }
         throw std::logic_error("no format names");
       },
       "", "Unable to process the file because the NUMBER_OF_FIELDS does not equal the quantity in the format definition."},
      // A second keyword block, as the export writes one for specimens of
      // another kind: NUMBER_OF_SETS counts the rows of both, and a note of
      // the second says what it announced after the rows before it.
      {"Quorvel 3.0", "a second keyword block read on past the count",
       [](QList<QByteArray>& l) {
         l[LineIs(l, "NUMBER_OF_SETS\t5")] = "NUMBER_OF_SETS\t4";
         const qsizetype from = LineIs(l, "SPECTRUM_TYPE\t\"Reflective\""), to = LineIs(l, "BEGIN_DATA");
         for (qsizetype i = 0; i < l.size(); ++i)
           if (l[i].startsWith("\"S03\"")) {
             l[i].truncate(l[i].lastIndexOf('\t'));
             const QList<QByteArray> keywords = QList<QByteArray>{"END_DATA"} + l.mid(from, to - from + 1);
             for (qsizetype k = keywords.size(); k-- > 0;) l.insert(i, keywords[k]);
             return static_cast<int>(i + keywords.size() + 1);
           }
         throw std::logic_error("no row S03");
       },
       "S01 S02 S04 S05",
       "%1: the data block holds 3 rows, more than the 2 that NUMBER_OF_SETS announced after the 2 rows before it: as "
       "a row of it was left out, it was read on to its END_DATA",
       nullptr, "line %2 (\"S03\"): its row holds 41 fields where NUMBER_OF_FIELDS announces 42"},
      // A header's keyword line among the rows is no row: never a specimen,
      // never counted, and the rows beside it are kept whole.
      {"CGATS.17 pairs", "a keyword line between rows", beforeRow3("NUMBER_OF_FIELDS\t13"), all, keywordSaid, moreRows},
      {"CGATS.17 pairs", "BEGIN_DATA between rows", beforeRow3("BEGIN_DATA"), all, keywordSaid, moreRows},
      {"X-Rite", "a keyword line between rows", beforeRow3("NUMBER_OF_FIELDS\t13"), all, keywordSaid, moreRows},
      {"MeasureTool", "a keyword line between rows", beforeRow3("NUMBER_OF_FIELDS\t13"), all, keywordSaid, moreRows},
      {"Quorvel 5.0", "a keyword line between rows", beforeRow3("OBSERVER\t2"), all, keywordSaid, moreRows},
      {"Quorvel 5.0", "BEGIN_DATA between rows", beforeRow3("BEGIN_DATA"), all, keywordSaid, moreRows},
      {"Quorvel 3.0", "a keyword line between rows", beforeRow3("NUMBER_OF_FIELDS\t13"), all, keywordSaid, moreRows},
      {"ColorMunki", "END_DATA between rows", beforeRow3("END_DATA"), all, keywordSaid},
      {"Murakami", "END_DATA between rows", beforeRow3("END_DATA"), all, keywordSaid},
      // A row's identifier line whose quotes are lost begins a row of its
      // own, never lines of the whole row before it.
      {"Quorvel 5.0", "an identifier line without its quotes",
       [row3](QList<QByteArray>& l) {
         const qsizetype i = row3(l);
         l[i] = "S03\t0.1";
         return static_cast<int>(i + 1);
       },
       "S01 S02 S04 S05", "line %2 (\"\"): its row holds 74 fields where NUMBER_OF_FIELDS announces 75",
       "(\"S02\")"},
      // X-Rite's SAMPLE_ID holding names: a row split over two lines is one
      // row, named once by its first line, never a piece by a value.
      {"X-Rite", "names for SAMPLE_ID, a row split",
       [row3](QList<QByteArray>& l) {
         for (qsizetype i = LineIs(l, "BEGIN_DATA") + 1; l[i] != "END_DATA"; ++i) l[i].replace(0, 1, "R");
         const qsizetype i = row3(l);
         SplitAfterField(l, i, 19, nullptr);
         return static_cast<int>(i + 1);
       },
       "S01 S02 S04 S05", "line %2 (\"S03\"): its row is split over lines %2 and", moreRows},
      // Two rows on one line, the first with a blank in its name: the
      // second begins at its running number, the first is named for its count.
      {"X-Rite", "a blank in a name, the next row on its line",
       [row3](QList<QByteArray>& l) {
         const qsizetype i = row3(l) - 1;
         l[i].replace("\tS02\t", "\tS 02\t");
         l[i] += "\t" + l[i + 1];
         l.removeAt(i + 1);
         return static_cast<int>(i + 1);
       },
       "S01 S03 S04 S05", "line %2 (\"S\"): its row holds 39 fields where NUMBER_OF_FIELDS announces 38"},
      // A first column of the format that is no SAMPLE_ID (no running
      // number to begin a row), a word line before a row: the two lines read
      // as one row or two alike, and are left out, yet the block holds the
      // rows it announced.
      {"X-Rite", "a word line before a row, no SAMPLE_ID in the format",
       [row3](QList<QByteArray>& l) {
         l[LineIs(l, "BEGIN_DATA_FORMAT") + 1].replace("SAMPLE_ID", "SAMPLE_NO");
         const qsizetype i = row3(l);
         l.insert(i, "CGATS.17");
         return static_cast<int>(i + 1);
       },
       "S01 S02 S04 S05", "line %2 (\"\"): lines %2 to", moreRows},
      // SAMPLE_ID quoted in the format is SAMPLE_ID, its running number a
      // mark where a row begins: the word line is no row, the row after it
      // whole.
      {"X-Rite", "a word line before a row, SAMPLE_ID quoted in the format",
       [row3](QList<QByteArray>& l) {
         l[LineIs(l, "BEGIN_DATA_FORMAT") + 1].replace("SAMPLE_ID", "\"SAMPLE_ID\"");
         const qsizetype i = row3(l);
         l.insert(i, "CGATS.17");
         return static_cast<int>(i + 1);
       },
       all, "line %2, which begins with the word \"CGATS.17\" and does not fit a row's fields, is no row"},
      // A line break after the leading digit of a row's last value: one row
      // split, never kept with that digit as its value.
      {"X-Rite", "a line break inside a row's last value", lastValueBroken, "S01 S02 S04 S05",
       "line %2 (\"S03\"): its row is split over lines %2 and", moreRows},
      {"MeasureTool", "a line break inside a row's last value", lastValueBroken, "S01 S02 S04 S05", splitSaid, moreRows},
      {"ColorMunki", "a line break inside a row's last value", lastValueBroken, "S01 S02 S04 S05", splitSaid},
      {"Murakami", "a line break inside a row's last value", lastValueBroken, "S01 S02 S04 S05", splitSaid},
      // A line break inside a value: the pieces hold a row's fields and one
      // more, one row split.
      {"X-Rite", "a line break inside a value", valueBroken(20), "S01 S02 S04 S05", splitSaid, moreRows},
      {"MeasureTool", "a line break inside a value", valueBroken(20), "S01 S02 S04 S05", splitSaid, moreRows},
      {"ColorMunki", "a line break inside a value", valueBroken(20), "S01 S02 S04 S05", splitSaid},
      {"Murakami", "a line break inside a value", valueBroken(20), "S01 S02 S04 S05", splitSaid},
      // Where rows span lines, the number's two pieces are one field: the row
      // is whole, with its own values (a version-3 row's values are numbers
      // as a row of pairs' are).
      {"CGATS.17 pairs", "a line break inside a value", valueBroken(20), all, ""},
      {"Quorvel 3.0", "a line break inside a value", valueBroken(20), all, ""},
      // A line break right after a separator: the pieces hold a row's fields
      // and an empty one more, one row split.
      {"MeasureTool", "a line break right after a separator", brokenAfter('\t', 20), "S01 S02 S04 S05", splitSaid,
       moreRows},
      {"ColorMunki", "a line break right after a separator", brokenAfter(',', 20), "S01 S02 S04 S05", splitSaid},
      {"Murakami", "a line break right after a separator", brokenAfter('\t', 20), "S01 S02 S04 S05", splitSaid},
      // A line break inside a value whose rest is the next row's running
      // number: the two pieces hold a row's fields with it, one row split.
      {"X-Rite", "a line break inside a value, its rest the next running number", rest4, "S01 S02 S04 S05",
       splitSaid, moreRows},
      {"MeasureTool", "a line break inside a value, its rest the next running number", rest4, "S01 S02 S04 S05",
       splitSaid, moreRows},
      // The rows numbered from 10, row 3 broken after the first digit of its
      // number: the digit and the line after it are that row, never the
      // last value of the row before and a row numbered 2.
      {"X-Rite", "a line break inside a running number", numberBroken, "S01 S02 S04 S05", splitSaid, moreRows},
      {"MeasureTool", "a line break inside a running number", numberBroken, "S01 S02 S04 S05", splitSaid, moreRows},
      // A format of a name more than the rows hold, a row broken before the
      // quote mark that closes its name: the pieces hold a row's fields but
      // that one, one row split, never a row of its own named by a value.
      {"MeasureTool", "a format a name more, a row broken inside its name",
       [row3](QList<QByteArray>& l) {
         l[LineIs(l, "BEGIN_DATA_FORMAT") + 1] += "\tnm740";
         const qsizetype i = row3(l);
         const qsizetype at = l[i].indexOf("S03") + 3;
         l.insert(i + 1, l[i].mid(at));
         l[i].truncate(at);
         return static_cast<int>(i + 1);
       },
       "", splitSaid, "its row holds 37 fields",
       "line 13 (\"S01\"): its row holds 38 fields where its data format names 39: a value is missing"},
      // Two "#" lines in place of the first rows, where "#" begins no
      // comment: each is no row, never one row split over both.
      {"MeasureTool", "two \"#\" lines in place of rows 1 and 2",
       [](QList<QByteArray>& l) {
         const qsizetype i = LineIs(l, "BEGIN_DATA") + 1;
         l[i] = l[i + 1] = "#";
         return static_cast<int>(i + 1);
       },
       "S03 S04 S05", "%1: line %2, which is short of a row's fields and holds no name where a row holds one, and 1 more",
       "split"},
      // A row with a field too many, the row after it without its running
      // number: each is a row of its own, named by its own line, never one
      // piece of both.
      {"X-Rite", "a field after row 1's number, row 2 without its number",
       [](QList<QByteArray>& l) {
         const qsizetype i = LineIs(l, "BEGIN_DATA") + 1;
         l[i].replace(0, 1, "1\t0.5");
         l[i + 1].remove(0, 2);
         return static_cast<int>(i + 2);
       },
       "S03 S04 S05", "line %2 (\"S02\"): its row holds 37 fields where NUMBER_OF_FIELDS announces 38", nullptr,
       "line 8 (\"0.5\"): its row holds 39 fields where NUMBER_OF_FIELDS announces 38"},
      // Rows before a BEGIN_DATA lower down, the block's own lost: they stand
      // outside every block, said with their lines.
      {"X-Rite", "the block's BEGIN_DATA lost, another before row 3", beginDataBeforeRow3, "S03 S04 S05",
       "%1: the 2 rows on lines %2 to 9 stand outside any data block, so they were not read."},
      {"MeasureTool", "the block's BEGIN_DATA lost, another before row 3", beginDataBeforeRow3, "S03 S04 S05",
       "%1: the 2 rows on lines %2 to 14 stand outside any data block, so they were not read."},
      // A data format section after an early END_DATA that runs to the end
      // of the file: the rows it takes in are said with their lines.
      {"X-Rite", "END_DATA after row 1, a data format section begun before row 4",
       formatBeforeRow4AfterEarlyEnd,
       "S01", "%1: the 2 rows on lines %2 to 14 stand outside any data block, so they were not read.", nullptr,
       "%1: END_DATA comes after 1 of the 5 data rows that NUMBER_OF_SETS announced: the 2 rows on lines 10 to 11 "
       "after it stand outside the data block, so they were not read."},
      // Only a row's running number or its name tells whether the rows are
      // numbered: a quoted number tells nothing, and a word line after it is
      // no piece of the row after it.
      {"X-Rite", "the first row's number quoted, a word in row 2's place",
       [](QList<QByteArray>& l) {
         const qsizetype i = LineIs(l, "BEGIN_DATA") + 1;
         l[i].replace(0, 1, "\"1\"");
         l[i + 1] = "abc";
         return static_cast<int>(i + 2);
       },
       "S01 S03 S04 S05", "%1: line %2, which begins with the word \"abc\" and does not fit a row's fields"},
      // So is a word line before a first row split over lines, whose
      // numbering the whole row after it tells.
      {"X-Rite", "a word line, then the first row split",
       [](QList<QByteArray>& l) {
         const qsizetype i = LineIs(l, "BEGIN_DATA") + 1;
         SplitAfterField(l, i, 5, nullptr);
         l.insert(i, "abc");
         return static_cast<int>(i + 1);
       },
       "S02 S03 S04 S05", "%1: line %2, which begins with the word \"abc\" and does not fit a row's fields",
       "over lines 8 and", "line 9 (\"S01\"): its row is split over lines 9 and 10"},
      // CGATS.17 rows before a BEGIN_DATA lower down, the block's own lost,
      // stand outside any block: said with their lines, never lost unsaid.
      {"CGATS.17 pairs", "its BEGIN_DATA lost, one before row 4",
       [](QList<QByteArray>& l) {
         const qsizetype i = LineIs(l, "BEGIN_DATA");
         l.removeAt(i);
         l.insert(i + 3, "BEGIN_DATA");
         return static_cast<int>(i + 1);
       },
       "S04 S05", "%1: the 3 rows on lines %2 to 9 stand outside any data block, so they were not read."},
      // A line of a word and a number after a row broken over two lines is
      // no piece of it: the row stays whole, the line is named as a word's.
      {"CGATS.17 pairs", "row 2 over two lines, a word and a number after it",
       [](QList<QByteArray>& l) {
         const qsizetype i = LineIs(l, "BEGIN_DATA") + 2;
         SplitAfterField(l, i, 40, nullptr);
         l.insert(i + 2, "x\t0.1");
         return static_cast<int>(i + 3);
       },
       all, "%1: line %2, which begins with the word \"x\" and does not fit a row's fields", "more than the 5"},
      // The format's names again after an early END_DATA are no row of those
      // that stand outside the block.
      {"CGATS.17 pairs", "END_DATA after row 1, the format's names before row 4",
       [&](QList<QByteArray>& l) {
         const int at = endDataAfterRow1(l);
         l.insert(at + 2, l[LineIs(l, "BEGIN_DATA_FORMAT") + 1]);
         return at + 1;
       },
       "S01",
       "%1: END_DATA comes after 1 of the 5 data rows that NUMBER_OF_SETS announced: the 4 rows on lines %2 to 14 "
       "after it stand outside the data block, so they were not read."},
      // A data format section begun after an early END_DATA that runs to the
      // end of the file says the rows it took in, with their lines.
      {"CGATS.17 pairs", "END_DATA after row 1, a data format section begun before row 4",
       formatBeforeRow4AfterEarlyEnd,
       "S01", "%1: the 2 rows on lines %2 to 14 stand outside any data block, so they were not read.", nullptr,
       "%1: END_DATA comes after 1 of the 5 data rows that NUMBER_OF_SETS announced: the 2 rows on lines 10 to 11 "
       "after it stand outside the data block, so they were not read."},
      // A row left out over two lines is named by its own first line.
      {"CGATS.17 pairs", "row 5 over two lines, its last value lost",
       [](QList<QByteArray>& l) {
         const qsizetype i = LineIs(l, "END_DATA") - 1;
         l[i].truncate(l[i].lastIndexOf('\t'));
         SplitAfterField(l, i, 40, nullptr);
         return static_cast<int>(i + 1);
       },
       "S01 S02 S03 S04",
       "line %2 (\"S05\"): its row holds 72 fields where NUMBER_OF_FIELDS announces 73: a value is missing"},
      // So are they where the format section is lost: a line of words alone
      // is no row.
      {"CGATS.17 pairs", "its format section lost, END_DATA before row 1, the format's names before row 4",
       [](QList<QByteArray>& l) {
         const QByteArray names = l[LineIs(l, "BEGIN_DATA_FORMAT") + 1];
         l[LineIs(l, "BEGIN_DATA_FORMAT")] = "abc";
         const qsizetype i = LineIs(l, "BEGIN_DATA") + 1;
         l.insert(i, "END_DATA");
         l.insert(i + 4, names);
         return static_cast<int>(i + 2);
       },
       "",
       "%1: END_DATA comes after 0 of the 5 data rows that NUMBER_OF_SETS announced: the 5 rows on lines %2 to 14 "
       "after it stand outside the data block, so they were not read."},
      // A keyword line joined to a row's line is that keyword's line, never a
      // specimen, and no row of the count.
      {"CGATS.17 pairs", "NUMBER_OF_FIELDS joined to row 2's line",
       [](QList<QByteArray>& l) {
         const qsizetype i = LineIs(l, "BEGIN_DATA") + 2;
         l[i] += "\tNUMBER_OF_FIELDS\t73";
         return static_cast<int>(i + 1);
       },
       all, "%1: line %2 begins with the keyword NUMBER_OF_FIELDS inside a data block", "left out"},
      // Where the rows quote their identifiers, a line of a row's fields
      // after its identifier is a row that lost it, named by its own line,
      // never the rest of the row before it (whose last value broke).
      {"CGATS.17 pairs", "row 2's last value broken, row 3's identifier lost",
       [](QList<QByteArray>& l) {
         const qsizetype i = LineIs(l, "BEGIN_DATA") + 2;
         l.insert(i + 1, l[i].right(2));
         l[i].chop(2);
         l[i + 2].remove(0, l[i + 2].indexOf('\t') + 1);
         return static_cast<int>(i + 3);
       },
       "S01 S02 S04 S05", "line %2 (\"380\"): its row holds 72 fields where NUMBER_OF_FIELDS announces 73"},
      // A word in a row's place is no row, and the row after it that lost
      // its identifier is named by its own line, never by the word's.
      {"CGATS.17 pairs", "a word in row 2's place, row 3's identifier lost",
       [](QList<QByteArray>& l) {
         const qsizetype i = LineIs(l, "BEGIN_DATA") + 2;
         l[i] = "abc";
         l[i + 1].remove(0, l[i + 1].indexOf('\t') + 1);
         return static_cast<int>(i + 2);
       },
       "S01 S04 S05", "line %2 (\"380\"): its row holds 72 fields where NUMBER_OF_FIELDS announces 73", nullptr,
       "which begins with the word \"abc\" and does not fit a row's fields"},
      // A word and a number at the end of a whole row's line begin no row.
      {"CGATS.17 pairs", "a word and a number at the end of row 2's line",
       [](QList<QByteArray>& l) {
         const qsizetype i = LineIs(l, "BEGIN_DATA") + 2;
         l[i] += "\tx\t0.1";
         return 0;
       },
       all, "", "left out"},
      // So do the format's names joined to a whole row's line.
      {"CGATS.17 pairs", "the format's names at the end of row 4's line",
       [](QList<QByteArray>& l) {
         const qsizetype i = LineIs(l, "BEGIN_DATA") + 4;
         l[i] += "\t" + l[LineIs(l, "BEGIN_DATA_FORMAT") + 1];
         return 0;
       },
       all, ""},
      // A field put in where row 3's first wavelength stands, row 4 without
      // its identifier: the two lines hold two rows' fields, never one row
      // that takes the next one's line on; each is named by its own line,
      // for the fields it holds, and no count of the block's rows is false.
      {"CGATS.17 pairs", "a field where a row's first wavelength stands, the next row without its identifier",
       [](QList<QByteArray>& l) {
         const qsizetype b = LineIs(l, "BEGIN_DATA");
         QByteArray& three = l[b + 3];
         three.insert(three.indexOf('\t'), "\t0.5");
         l[b + 4] = l[b + 4].mid(l[b + 4].indexOf('\t') + 1);
         return static_cast<int>(b + 4);
       },
       "S01 S02 S05", "line %2 (\"S03\"): its row holds 74 fields where NUMBER_OF_FIELDS announces 73",
       "data rows that NUMBER_OF_SETS announced",
       "(\"380\"): its row holds 72 fields where NUMBER_OF_FIELDS announces 73: a value is missing"},
      // The same where row 5 is gone: the block holds 4 rows, and says so.
      {"CGATS.17 pairs", "a field where a row's first wavelength stands, the next row without its identifier, the last row gone",
       [](QList<QByteArray>& l) {
         const qsizetype b = LineIs(l, "BEGIN_DATA");
         QByteArray& three = l[b + 3];
         three.insert(three.indexOf('\t'), "\t0.5");
         l[b + 4] = l[b + 4].mid(l[b + 4].indexOf('\t') + 1);
         l.removeAt(b + 5);
         return static_cast<int>(b + 4);
       },
       "S01 S02", "line %2 (\"S03\"): its row holds 74 fields where NUMBER_OF_FIELDS announces 73",
       "whichever way they are joined", "END_DATA comes after 4 of the 5 data rows that NUMBER_OF_SETS announced"},
      // A number put in among row 3's pairs, and its line broken inside its
      // last value: the row over two lines is named by its own first line.
      {"CGATS.17 pairs", "a number among a row's pairs, its line broken inside its last value",
       [](QList<QByteArray>& l) {
         const qsizetype b = LineIs(l, "BEGIN_DATA");
         QByteArray& three = l[b + 3];
         three.insert(three.indexOf('\t', three.indexOf('\t', three.indexOf('\t') + 1) + 1), "\t5");
         const qsizetype cut = three.size() - 2;
         l.insert(b + 4, three.mid(cut));
         three.truncate(cut);
         return static_cast<int>(b + 4);
       },
       "S01 S02 S04 S05", "line %2 (\"S03\"): its row holds", "line 11"},
      // A keyword line and BEGIN_DATA among the rows past the count, before
      // END_DATA: lines of the block, no header; the rows after the keyword
      // line are the block's, said as unread, never lost to a second count.
      {"CGATS.17 pairs", "NUMBER_OF_SETS and BEGIN_DATA among the rows past the count",
       [](QList<QByteArray>& l) {
         const qsizetype b = LineIs(l, "BEGIN_DATA");
         l[LineIs(l, "NUMBER_OF_SETS\t5")] = "NUMBER_OF_SETS\t3";
         l.insert(LineIs(l, "END_DATA"), "BEGIN_DATA");
         l.insert(b + 5, "NUMBER_OF_SETS\t5");
         return static_cast<int>(b + 6);
       },
       "S01 S02 S03", "line %2 begins with the keyword NUMBER_OF_SETS inside a data block", "0 of the 5",
       "holds 2 more whole rows after the 3 that NUMBER_OF_SETS announced"},
      // A word in the first row's place tells nothing of how the rows write
      // their identifiers: the quoted ones after it do, and a short row
      // after the word is named by its own line.
      {"CGATS.17 pairs", "a word in row 1's place, row 2 a value short",
       [](QList<QByteArray>& l) {
         const qsizetype i = LineIs(l, "BEGIN_DATA") + 1;
         l[i] = "abc";
         l[i + 1].truncate(l[i + 1].lastIndexOf('\t'));
         return static_cast<int>(i + 2);
       },
       "S03 S04 S05", "line %2 (\"S02\"): its row holds 72 fields where NUMBER_OF_FIELDS announces 73", nullptr,
       "which begins with the word \"abc\" and does not fit a row's fields"},
      // A word after a whole row on its line (row 4 a word joined on to row
      // 3's line) is no row, but its line is row 3's: the message names the
      // line by the row it holds and the word after it, never as no row;
      // row 5, its name gone, is left out by its own line.
      {"CGATS.17 pairs", "a word after row 3's fields on its line, row 5 without its name",
       [wordAfterRow3](QList<QByteArray>& l) { return static_cast<int>(wordAfterRow3(l)); },
       "S01 S02 S03",
       "%1: line %2 goes on, after a row's fields, with the word \"abc\", which does not fit a row's fields: that "
       "word is no row of its data block, and was passed over.",
       "which begins with the word", "its row holds 72 fields where NUMBER_OF_FIELDS announces 73"},
      // The same, a line "xyz" before END_DATA: counted with the word.
      {"CGATS.17 pairs", "a word after row 3's fields on its line, row 5 without its name, a word line after it",
       [wordAfterRow3](QList<QByteArray>& l) {
         const qsizetype at = wordAfterRow3(l);
         l.insert(LineIs(l, "END_DATA"), "xyz");
         return static_cast<int>(at);
       },
       "S01 S02 S03",
       "%1: line %2 goes on, after a row's fields, with the word \"abc\", which does not fit a row's fields: that "
       "word and 1 more line with a word that fits no row are no rows of their data blocks: they were passed over.",
       "which begins with the word", "its row holds 72 fields where NUMBER_OF_FIELDS announces 73"},
      {"Quorvel 3.0", "a row that announces 402 values",
       [](QList<QByteArray>& l) {
         const qsizetype i = LineIs(l, "BEGIN_DATA") + 3;
         l[i].replace("\t380\t730\t10\t", "\t380\t781\t1\t");
         return static_cast<int>(i + 1);
       },
       "S01 S02 S04 S05",
       "line %2 (\"S03\"): its spectrum from 380 to 781 nm by 1 nm needs more values than the 401 a spectrum holds"},
  };
  for (const auto& c : cases) [&] {
    const ReaderOf& reader = Reader(c.reader);
    QList<QByteArray> lines = LinesOf(reader);
    const int named = c.edit(lines);
    const QByteArray bytes = lines.join("\r\n") + "\r\n";
    SCOPED_TRACE(std::string(c.reader) + ", " + c.what + "\n" + bytes.left(4000).toStdString());
    QTemporaryDir dir;
    const QString path = WriteFile(dir, QStringLiteral("in.txt"), bytes);
    const Imported r = ImportAsFileImport(path, reader.format);
    const QStringList kept = QString::fromLatin1(c.kept).split(u' ', Qt::SkipEmptyParts);
    ASSERT_EQ(r.w->gnspec, kept.size()) << r.said.toStdString();
    for (qsizetype n = 0; n < kept.size(); ++n) {
      const Specimen& s = *r.w->RowSpecimen(n);
      if (kept[n] == u'=') {
        // The empty specimen a spreadsheet's empty line makes: no name, its values 0.
        EXPECT_EQ(s.Id1, std::string());
        for (int k = 0; k < s.NumData; ++k) EXPECT_EQ(s.DataOriginal(k), 0.0) << "value " << k;
        continue;
      }
      EXPECT_EQ(s.Id1, kept[n].startsWith(u'_') ? std::string() : kept[n].toStdString());
      const int i = kept[n].right(1).toInt();
      EXPECT_EQ(s.DataStart, reader.sampling.start);
      EXPECT_EQ(s.DataInc, reader.sampling.step);
      ASSERT_EQ(s.NumData, reader.sampling.count) << s.Id1;
      // Every value its own, the last columns too.
      for (int k = 0; k < reader.sampling.count; ++k)
        EXPECT_EQ(s.DataOriginal(k), (reader.divisor == 1 ? ValueText(i, k) : ValueText(i, k) + "0").toDouble() /
                                         reader.divisor)
            << s.Id1 << ", value " << k;
      EXPECT_GT(s.Yt, 0.0) << s.Id1;
    }
    if (*c.said == 0) {
      EXPECT_TRUE(r.said.isEmpty()) << r.said.toStdString();
    }
    for (const char* part : {c.said, c.alsoSaid}) {
      if (*part == 0) continue;
      const QString said = QString::fromUtf8(part)
                               .replace(QStringLiteral("%2"), QString::number(named))
                               .replace(QStringLiteral("%1"), path);
      EXPECT_TRUE(r.said.contains(said)) << r.said.left(2000).toStdString() << "\nnot: " << said.toStdString();
    }
    if (c.notSaid) {
      EXPECT_FALSE(r.said.contains(QString::fromUtf8(c.notSaid))) << r.said.left(2000).toStdString();
    }
    // Whatever the file holds, the message quotes no more of it than it can show.
    EXPECT_LT(r.said.size(), 2000) << r.said.left(2000).toStdString();
  }();
}

namespace {
// A text export of every group, the spectra in their own sampling.
void TextExport(Store& w, TextExchange::Version version) {
  w.DrawWithOriginalData = true;
  TextExchange::ExportOptions options;
  options.fields = TextExchange::FieldChoice::All();
  TextExchange::RunTextExport(w, version, options, "Five",
                              [](const std::string& said) { ADD_FAILURE() << said; });
}
}  // namespace

// Every export of the program read back by File > Import with no message:
// its names, wavelengths and values (to the digits it writes) as they were.
TEST(DataRowsImport, EveryExportReadsBackWithNoMessage) {
  Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
  Exchange::ExportHooks h;
  h.title = QStringLiteral("Five");
  const struct {
    const char* what;
    std::function<void(Store&)> write;
    Exchange::ImportFormat format;
    bool patchNames;  // the X-Rite export names its rows by chart patch
  } exports[] = {
      {"CGATS.17 decimal",
       [h](Store& w) { CgatsExchange::ExportCGATS17(w, h, true, true, true, true, true, true, true, true); },
       Exchange::ImportFormat::CGATS, false},
      {"CGATS.17 percent",
       [h](Store& w) { CgatsExchange::ExportCGATS17(w, h, true, false, true, false, false, false, false, false); },
       Exchange::ImportFormat::CGATS, false},
      {"X-Rite", [h](Store& w) { XRiteExchange::ExportXRiteCGATS(w, h, true, false, QStringLiteral("Spot"), 0, 0); },
       Exchange::ImportFormat::XRiteCGATS, true},
      {"MeasureTool", [h](Store& w) { CgatsExchange::ExportMeasureTool(w, h, true, false); },
       Exchange::ImportFormat::MeasureTool, false},
      {"Quorvel 5.0", [](Store& w) { TextExport(w, TextExchange::Version::V5); }, Exchange::ImportFormat::Quorvel5,
       false},
      {"Quorvel 3.0", [](Store& w) { TextExport(w, TextExchange::Version::V3); }, Exchange::ImportFormat::Quorvel3,
       false},
  };
  // Names a reader might take for what is no row: one beginning with "#",
  // an empty one, one of blanks.
  const char* const names[] = {"#12", "", "  ", "S04", "S05 \"x\""};
  for (const auto& e : exports) [&] {
    SCOPED_TRACE(e.what);
    RecordingDialogs dialogs;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.txt"));
    dialogs.saveAnswers.push_back(path);
    Store w;
    for (int i = 1; i <= 5; ++i) {
      auto s = std::make_shared<Specimen>();
      s->Type = 3;
      s->Id1 = names[i - 1];
      s->DataStart = 380;
      s->DataEnd = 730;
      s->DataInc = 10;
      s->NumData = 36;
      for (int k = 0; k < 36; ++k) s->DataOriginal(k) = ValueText(i, k).toDouble();
      w.AddSpecimen(s);
    }
    e.write(w);
    ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'\n').toStdString();
    const Imported r = ImportAsFileImport(path, e.format);
    EXPECT_TRUE(r.said.isEmpty()) << r.said.toStdString();
    ASSERT_EQ(r.w->gnspec, 5);
    EXPECT_EQ(r.w->TotalSpecimensCaption, "5 specimens");
    std::int64_t column = 0;
    for (int i = 1; i <= 5; ++i) {
      const Specimen& s = *r.w->RowSpecimen(i - 1);
      const std::string name = e.patchNames ? XRiteExchange::PatchName(i, 0, column).toStdString()
                                            : std::string(names[i - 1]);
      EXPECT_EQ(QString::fromStdString(s.Id1).trimmed().toStdString(), QString::fromStdString(name).trimmed().toStdString());
      EXPECT_EQ(s.DataStart, 380);
      EXPECT_EQ(s.DataInc, 10);
      ASSERT_EQ(s.NumData, 36);
      for (int k = 0; k < 36; ++k) EXPECT_NEAR(s.DataOriginal(k), ValueText(i, k).toDouble(), 5e-7) << i << ", " << k;
    }
  }();
}
