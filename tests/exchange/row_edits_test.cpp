// SPDX-License-Identifier: MIT
// The readers' rule over every edit of a sound file: for each layout File >
// Import reads rows of, a generated file of a few rows, every single edit of
// every line, pairs of edits on any two lines and chains of three on
// neighbouring rows, each read as File > Import reads it and judged by what
// the generator knows each edit touched, never by what a reader made of it.
//
// The rule (row_edits_support.cpp, Check):
// - with one edit, every row it did not touch is kept whole, name and
//   values; with more, such a row may be left out only where it stands next
//   to a touched row in CGATS.17 pairs (where two readings can fit every
//   mark of the layout), and then it is named by its own first line; a
//   Quorvel row, which begins with its quoted identifier, and a row that
//   stands on one line are never in doubt for a neighbour;
// - a touched row is kept whole, kept with its cut value said, left out and
//   named by a line of its own, or gone with all its lines; rows past
//   NUMBER_OF_SETS are unread and said; NUMBER_OF_SETS of 0, negative or no
//   number is named with its value; a second data block is said;
// - no specimen the file does not hold, none twice, none with a value of
//   another row or off its wavelength; no message names a line that holds
//   no row left out, a line of a row as no row, a row by a value; the counts
//   a message gives are true of the file; no quoted text past
//   RowEdits::kQuotedTextLimit; no row lost without a word.
// Where the rule leaves a choice, the one that keeps the user's data:
// - an edit of a header line may make its reader refuse the file, or the
//   rest of it, with a message; an edit of the data format may change what
//   the rows read (the wavelengths it names), but every value kept is still
//   one of the row's own in order, and names a format edit takes away are
//   said;
// - a row whose name an edit made a megabyte long is kept with its whole
//   name or left out and named, never kept with a cut or empty one; a value
//   made a megabyte long (leading zeros: the same number) is kept as that
//   number or the row is left out, never kept with the part a reader cut;
// - a row whose lines lost their first (a Quorvel row without its
//   identifier line) is named as a row left out by a line of its own, never
//   passed over as lines that are no rows;
// - a row joined to a keyword line (BEGIN_DATA) is named, never lost unsaid;
// - the spreadsheets (ColorMunki, Murakami) have no end mark: a last value
//   the end of the file cut is kept as read, unsaid, as those layouts are read;
//   a row an edit moved onto their heading lines is read as a heading;
// - "split over lines N and M" names two lines of the row: a comment or a
//   word between is no part of it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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
    if (!Held(s, f.edits)) continue;  // (read by row_edits_open)
    Tried t;
    Try(s, f.edits, t);
    EXPECT_EQ(t.failed, 0u) << f.what << "\n" << Report(t);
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
