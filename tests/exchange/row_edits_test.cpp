// SPDX-License-Identifier: MIT
// The readers' rule over every edit of a sound file: for each layout File >
// Import reads rows of, and the shapes other programs write (names for
// identifiers, rows of 80 values at 5 nm), a generated file of a few rows,
// every single edit of every line (a line break at every byte of a row's
// line, a foreign line at every line of the block, END_DATA before each row,
// a value written another way, a blank or the separator inside a name), pairs
// of edits on any two lines and chains of three on neighbouring rows, each
// read as File > Import reads it and judged by what the generator knows each
// edit touched, never by what a reader made of it.
//
// The rule (row_edits_support.cpp, Check):
// - with one edit, every row it did not touch is kept whole, name and
//   values; with more, such a row may be left out only where it stands next
//   to a touched row in CGATS.17 pairs (where two readings can fit every
//   mark of the layout), and then it is named by its own first line;
// - a touched row is kept whole, with its own name (or its name field as the
//   edit wrote it: quoted, a TAB or a blank inside) and its own values, kept
//   with its cut value said, or left out and named once by its own first line
//   (a SOCS record by a line of its block); a row that holds a value that is
//   no finite number (nan, inf, 1e999, -) is left out; a value written as the
//   same number another way (a decimal comma, an exponent, a sign) keeps its
//   row; a ColorMunki row of more cells than its heading names (a decimal
//   comma, a comma inside a name) is left out, never read shifted;
// - rows after a block's END_DATA are not read, and said with their lines,
//   never as missing; rows past NUMBER_OF_SETS are unread and said;
//   NUMBER_OF_SETS of 0, negative or no number is named with its value; a
//   second data block is said; a blank line among a spreadsheet's rows is
//   the empty specimen its format makes of it;
// - no specimen the file does not hold, none twice, none with a value of
//   another row or off its wavelength; a line no row holds (a keyword, a
//   word, a comment) is never kept or counted as a row; no message names a
//   line that holds no row left out, a line of a row as no row, a row by a
//   value; the counts a message gives are the file's rows (whole and left
//   out); no quoted text past RowEdits::kQuotedTextLimit; no row lost
//   without a word.
// Where the rule leaves a choice, the one that keeps the user's data:
// - an edit of a header line may make its reader refuse the file with its
//   format's message; otherwise the rows it makes its reader leave out are
//   named by their own first lines; an edit of the data format may change
//   what the rows read (the wavelengths it names), but every value kept is
//   still one of the row's own in order, and names a format edit takes away
//   are said;
// - a row whose name an edit made a megabyte long is kept with its whole
//   name or left out and named, never kept with a cut or empty one; a value
//   made a megabyte long (leading zeros: the same number) is kept as that
//   number or the row is left out, never kept with the part a reader cut;
// - the spreadsheets (ColorMunki, Murakami) have no end mark: a last value
//   the end of the file cut is kept as read, unsaid, as those layouts are
//   read; a row an edit moved onto their heading lines is read as a heading,
//   and a Murakami line ignores the cells past its columns;
// - "split over lines N and M" names two lines of the row: a comment or a
//   word between is no part of it;
// - a block that a BEGIN_DATA put in after the first block's END_DATA opens
//   may be read as that block going on, or, as a second block without a
//   NUMBER_OF_SETS of its own, left unread with its lines said; an END_DATA
//   comes after the rows of the first block, or of the blocks up to it;
// - a kept row's line that a foreign line was joined to may stand among the
//   lines of a run in doubt: the foreign fields may be the first piece of
//   the row after it.
// The classes of edits the readers do not hold yet are read by
// row_edits_open (Held, row_edits_support.cpp), which ctest does not run.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "row_edits_run.h"

using namespace RowEdits;


// Every single edit, and a fixed sample of pairs and chains, in each layout
// and shape: those of the classes the readers hold (Held; the others are read
// by row_edits_open).
TEST(RowEdits, EveryEditKeepsTheRule) {
  const auto began = std::chrono::steady_clock::now();
  std::size_t total = 0;
  for (const Variant v : kVariants) {
    const Sound s = Make(v.layout, kRows, v.shape);
    Tried t;
    for (const std::vector<Edit>& edits : Sample(s))
      if (Held(s, edits)) Try(s, edits, t);
    total += t.edits;
    EXPECT_EQ(t.failed, 0u) << VariantName(v) << ": " << Report(t);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  std::printf("row edits: %zu edited files read in %.1f s\n", total, seconds);
}

// The faults that a user or a fuzzing run found, each as the edits that make
// it: they are among those the test tries, named here so that no sample can
// miss them.
TEST(RowEdits, TheFaultsFound) {
  for (const Fault& f : FaultsFound()) {
    const Sound s = Make(f.variant.layout, f.rows, f.variant.shape);
    if (f.open) continue;  // (read by row_edits_open)
    Tried t;
    Try(s, f.edits, t);
    EXPECT_EQ(t.failed, 0u) << f.what << "\n" << VariantName(f.variant) << ": " << Report(t);
  }
}

// A block after the first block's END_DATA, after a header's keyword line,
// is a second block that announces no rows: its row is left unread and said
// with its line. Without that word, the row is lost, which the rule tells.
TEST(RowEdits, ALaterBlockLeftUnreadIsSaid) {
  const Sound s = Make(Layout::Cgats, 15);
  const Edited e = Apply(s, {{Edit::InsertLine, 17, 0, "END_DATA"},
                             {Edit::InsertLine, 21, 0, "BEGIN_DATA"},
                             {Edit::InsertLine, 19, 0, "NUMBER_OF_FIELDS\t13"}});
  Outcome o = Import(Layout::Cgats, Bytes(e));
  ASSERT_TRUE(o.said.contains(QStringLiteral("second data block, on line 25"))) << o.said.toStdString();
  EXPECT_TRUE(Check(s, e, o).empty());
  const qsizetype at = o.said.lastIndexOf(QStringLiteral("\n\n"));
  Outcome silent = o;
  silent.said.truncate(at);
  const std::vector<std::string> bad = Check(s, e, silent);
  ASSERT_FALSE(bad.empty());
  EXPECT_NE(bad.front().find("S015"), std::string::npos) << bad.front();
  // (A count of rows fewer than the first block holds is none the file's.)
  Outcome fewer = o;
  fewer.said.replace(QStringLiteral("after 10 of the 15"), QStringLiteral("after 9 of the 15"));
  EXPECT_FALSE(Check(s, e, fewer).empty());
}

// Rows before a BEGIN_DATA that a "#" replaced stand outside any block; the
// last of them, short of its pairs and joined to the line before, goes on
// past a BEGIN_DATA put in among its pairs, so the block is read from its
// line. The reader once went back to that line and said the rows outside
// again, without end: the import runs in a child that an alarm stops, so
// that such a loop fails the test instead of holding the run.
TEST(RowEdits, RowsOutsideThatGoOnPastABeginDataEndTheirPass) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const Sound s = Make(Layout::Quorvel5, 5);
  const QByteArray bytes = Bytes(Apply(
      s, {{Edit::Hash, 7, 0, ""}, {Edit::InsertLine, 24, 0, "BEGIN_DATA"}, {Edit::Join, 21, 0, ""}}));
  EXPECT_EXIT(
      {
        alarm(30);
        const Outcome o = Import(Layout::Quorvel5, bytes);
        std::string names;
        for (const Row& r : o.kept) names += r.name + " ";
        const bool said =
            o.said.contains(QStringLiteral("the 2 rows on lines 9 to 22 stand outside any data block"));
        std::fprintf(stderr, "kept %s\n", names.c_str());
        std::_Exit(names == "S03 S04 S05 " && said ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// A Quorvel 5.0 row on the BEGIN_DATA line whose last pair line holds the
// next row's identifiers too (its line end lost), with a line break inside
// its first wavelength or none: the row is named once, with its lines up to
// that one, and the block is read on from the next row's identifiers. (The
// rule cannot tell this apart: its count of the block holds the joined row
// as well, and naming that row's last line names a line of it.)
TEST(RowEdits, ARowOnTheBeginDataLineEndsWhereTheNextRowBegins) {
  struct Case {
    std::vector<Edit> edits;
    const char* lines;
  };
  const Case cases[] = {
      {{{Edit::Join, 7, 0}, {Edit::Join, 14, 0}}, "nor its lines up to line 14"},
      {{{Edit::Join, 7, 0}, {Edit::Join, 14, 0}, {Edit::Break, 9, 2}}, "nor its lines up to line 15"},
  };
  const Sound s = Make(Layout::Quorvel5, 6);
  for (const Case& c : cases) {
    const Outcome o = Import(Layout::Quorvel5, Bytes(Apply(s, c.edits)));
    std::string names;
    for (const Row& r : o.kept) names += r.name + " ";
    EXPECT_EQ(names, "S02 S03 S04 S05 S06 ") << c.lines;
    EXPECT_TRUE(o.said.contains(QLatin1StringView(c.lines))) << o.said.toStdString();
    EXPECT_EQ(o.said.count(QStringLiteral("): ")), 1) << o.said.toStdString();
    EXPECT_FALSE(o.said.contains(QStringLiteral("more than the"))) << o.said.toStdString();
  }
}

// A row's line whose line end before a "#" line was lost holds that "#" as
// the first piece of the row broken after it, so the run in doubt may begin
// on it; a line that holds only a kept row never stands in that run.
TEST(RowEdits, OnlyALineWithAPieceInDoubtIsNamedAsOne) {
  const Sound s = Make(Layout::Murakami, 6);
  const Edited e = Apply(s, {{Edit::Hash, 3, 0}, {Edit::Break, 4, 3}, {Edit::Join, 2, 0}});
  Outcome o = Import(Layout::Murakami, Bytes(e));
  ASSERT_TRUE(o.said.contains(QStringLiteral("lines 3 to 5 hold pieces"))) << o.said.toStdString();
  EXPECT_TRUE(Check(s, e, o).empty());
  Outcome wider = o;
  wider.said.replace(QStringLiteral("lines 3 to 5"), QStringLiteral("lines 3 to 6"));
  const std::vector<std::string> bad = Check(s, e, wider);
  ASSERT_EQ(bad.size(), 1u);
  EXPECT_NE(bad.front().find("names line 6 among lines in doubt"), std::string::npos) << bad.front();
}

// A SOCS record read by a count of 1 (its NUMBER_OF_SETS gone), its first
// value line joined to the next and a field put in at that one's end: the
// values past the count begin on the first line, after its first value, and
// are five (or, the first line read as one value of a field more, four on
// the lines after it). No other count of those lines is true.
TEST(RowEdits, TheValuesPastASocsCountAreCountedAsTheLineIsCut) {
  const Sound s = Make(Layout::Socs, 6);
  const Edited e = Apply(s, {{Edit::AddEnd, 9, 0}, {Edit::Join, 8, 0}, {Edit::Delete, 6, 0}});
  Outcome o = Import(Layout::Socs, Bytes(e));
  const QString past = QStringLiteral("holds 5 more values after the 1 that its data format section announced, on lines 8 to 12");
  ASSERT_TRUE(o.said.contains(past)) << o.said.toStdString();
  EXPECT_TRUE(Check(s, e, o).empty());
  for (const char* other : {"holds 4 more values after the 1 that its data format section announced, on lines 8 to 12",
                            "holds 6 more values after the 1 that its data format section announced, on lines 8 to 12"}) {
    Outcome wrong = o;
    wrong.said.replace(past, QString::fromLatin1(other));
    EXPECT_FALSE(Check(s, e, wrong).empty()) << other;
  }
}

// Each generated file is sound: read whole, with no message.
TEST(RowEdits, SoundFilesReadWhole) {
  for (const Variant v : kVariants) {
    const Layout layout = v.layout;
    const Sound s = Make(layout, kRows, v.shape);
    const Edited e = Apply(s, {});
    const Outcome o = Import(layout, Bytes(e));
    EXPECT_FALSE(o.sentElsewhere) << LayoutName(layout);
    EXPECT_EQ(o.kept.size(), s.rows.size()) << LayoutName(layout) << ": " << o.said.toStdString() << "\n" << Bytes(e).toStdString();
    EXPECT_TRUE(o.said.isEmpty()) << LayoutName(layout) << ": " << o.said.toStdString();
    const std::vector<std::string> bad = Check(s, e, o);
    EXPECT_TRUE(bad.empty()) << LayoutName(layout) << ": " << (bad.empty() ? "" : bad.front());
  }
}
