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
//   to a touched row in a layout whose rows span lines (where both readings
//   can fit every mark of the layout), and then it is named by its own first
//   line; a row that stands on one line is never in doubt for a neighbour;
// - a touched row is kept whole, kept with its cut value said, left out and
//   named by a line of its own, or gone with all its lines; rows past
//   NUMBER_OF_SETS are unread and said; NUMBER_OF_SETS of 0, negative or no
//   number is named with its value; a second data block is said;
// - no specimen the file does not hold, none twice, none with a value of
//   another row or off its wavelength; no message names a line that holds
//   no row left out, a line of a row as no row, a row by a value; the counts
//   a message gives are true of the file; no quoted text past
//   RowEdits::kQuotedTextLimit; no row lost without a word.
// An edit of a header line may instead be refused as a whole, with a message.
// A row whose name an edit made a megabyte long is never kept with a cut or
// empty name: kept, it holds its whole name; otherwise it is left out and named.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "row_edits_support.h"

using namespace RowEdits;

namespace {

constexpr int kRows = 5;
// How many broken files a failure shows (QUORVEL_ROW_EDITS_SHOWN for more).
const std::size_t kShown = std::getenv("QUORVEL_ROW_EDITS_SHOWN") ? std::strtoul(std::getenv("QUORVEL_ROW_EDITS_SHOWN"), nullptr, 10) : 12;
// Of the pairs and chains of edits, a sample drawn with a fixed seed: all of
// them would be some hundred thousand files a layout.
constexpr std::size_t kPairs = 250, kChains = 80;

struct Tried {
  std::size_t edits = 0;
  std::vector<std::string> failures;  // the first ones, with their file's edits
  std::size_t failed = 0;
};

void Try(const Sound& s, const std::vector<Edit>& edits, Tried& t) {
  ++t.edits;
  const Edited e = Apply(s, edits);
  const Outcome o = Import(s.layout, Bytes(e));
  const std::vector<std::string> bad = Check(s, e, o);
  if (bad.empty()) return;
  ++t.failed;
  if (t.failures.size() >= kShown) return;
  std::string what = std::string(LayoutName(s.layout)) + ":";
  for (const Edit& ed : edits) what += " [" + ed.Describe() + "]";
  for (const std::string& b : bad) what += "\n    " + b;
  what += "\n    said: " + o.said.left(600).toStdString();
  t.failures.push_back(what);
}

std::string Report(const Tried& t) {
  std::string r = std::to_string(t.failed) + " of " + std::to_string(t.edits) + " edited files broke the rule";
  for (const std::string& f : t.failures) r += "\n  " + f;
  return r;
}

}  // namespace

// Every single edit, and a fixed sample of pairs and chains, in each layout.
TEST(RowEdits, EveryEditKeepsTheRule) {
  const auto began = std::chrono::steady_clock::now();
  std::size_t total = 0;
  for (Layout layout : kLayouts) {
    const Sound s = Make(layout, kRows);
    Tried t;
    for (const std::vector<Edit>& edits : Plan(s, 90 + static_cast<std::uint64_t>(layout), kPairs, kChains)) Try(s, edits, t);
    total += t.edits;
    EXPECT_EQ(t.failed, 0u) << Report(t);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  std::printf("row edits: %zu edited files read in %.1f s\n", total, seconds);
}

// The faults that a user found, each as the edits that make it: they are
// among those the test tries, named here so that no sample can miss them.
TEST(RowEdits, TheFaultsFound) {
  using L = Layout;
  using K = Edit::Kind;
  struct Case {
    const char* what;
    Layout layout;
    std::vector<Edit> (*edits)(const Sound&);
  };
  static const Case cases[] = {
      {"a sound row beside one whose line is deleted", L::Quorvel5,
       [](const Sound& s) { return std::vector<Edit>{{K::Delete, LineOfRow(s, 3, 2)}}; }},
      {"two rows each without their last pair", L::Quorvel5,
       [](const Sound& s) { return std::vector<Edit>{{K::Delete, LineOfRow(s, 1, -1)}, {K::Delete, LineOfRow(s, 2, -1)}}; }},
      {"a name a megabyte long", L::Quorvel5,
       [](const Sound& s) { return std::vector<Edit>{{K::Long, LineOfRow(s, 2, 0), 0}}; }},
      {"the file ends after a row's last but one line", L::Quorvel5,
       [](const Sound& s) { return std::vector<Edit>{{K::Cut, LineOfRow(s, 4, -2), -1}}; }},
      {"a short row, then two rows split after their identifier", L::Cgats,
       [](const Sound& s) {
         return std::vector<Edit>{{K::Drop, LineOfRow(s, 1, 0), FieldsOf(s, LineOfRow(s, 1, 0)) - 1},
                                  {K::Split, LineOfRow(s, 2, 0), 1},
                                  {K::Split, LineOfRow(s, 3, 0), 1}};
       }},
      {"NUMBER_OF_SETS 2, a short row, then a row split after its identifier", L::Cgats,
       [](const Sound& s) {
         return std::vector<Edit>{{K::SetsTo, LineStarting(s, "NUMBER_OF_SETS"), 0, "2"},
                                  {K::Drop, LineOfRow(s, 1, 0), FieldsOf(s, LineOfRow(s, 1, 0)) - 1},
                                  {K::Split, LineOfRow(s, 2, 0), 1}};
       }},
      {"a row split after both identifiers", L::Quorvel3,
       [](const Sound& s) { return std::vector<Edit>{{K::Split3, LineOfRow(s, 2, 0), 1, "2"}}; }},
      {"a row split after both identifiers", L::Quorvel5,
       [](const Sound& s) { return std::vector<Edit>{{K::Split3, LineOfRow(s, 2, 0), 1, "2"}}; }},
      {"a short row before a comment", L::MeasureTool,
       [](const Sound& s) {
         return std::vector<Edit>{{K::Drop, LineOfRow(s, 2, 0), FieldsOf(s, LineOfRow(s, 2, 0)) - 1},
                                  {K::InsertHash, LineOfRow(s, 3, 0)}};
       }},
      {"a short row before a word", L::XRite,
       [](const Sound& s) {
         return std::vector<Edit>{{K::Drop, LineOfRow(s, 2, 0), FieldsOf(s, LineOfRow(s, 2, 0)) - 1},
                                  {K::InsertWord, LineOfRow(s, 3, 0)}};
       }},
      {"a TAB inside a name", L::MeasureTool,
       [](const Sound& s) { return std::vector<Edit>{{K::TabInText, LineOfRow(s, 2, 0), 1}}; }},
      {"a TAB inside a name", L::Quorvel5,
       [](const Sound& s) { return std::vector<Edit>{{K::TabInText, LineOfRow(s, 2, 0), 0}}; }},
      {"a TAB inside a name", L::Quorvel3,
       [](const Sound& s) { return std::vector<Edit>{{K::TabInText, LineOfRow(s, 2, 0), 0}}; }},
      {"a name a megabyte long", L::Cgats,
       [](const Sound& s) { return std::vector<Edit>{{K::Long, LineOfRow(s, 2, 0), 0}}; }},
      {"a name a megabyte long", L::XRite,
       [](const Sound& s) { return std::vector<Edit>{{K::Long, LineOfRow(s, 2, 0), 1}}; }},
      {"a name a megabyte long", L::MeasureTool,
       [](const Sound& s) { return std::vector<Edit>{{K::Long, LineOfRow(s, 2, 0), 1}}; }},
      {"a name a megabyte long", L::Quorvel3,
       [](const Sound& s) { return std::vector<Edit>{{K::Long, LineOfRow(s, 2, 0), 0}}; }},
      {"a name a megabyte long", L::ColorMunki,
       [](const Sound& s) { return std::vector<Edit>{{K::Long, LineOfRow(s, 2, 0), 0}}; }},
      {"a name a megabyte long", L::Murakami,
       [](const Sound& s) { return std::vector<Edit>{{K::Long, LineOfRow(s, 2, 0), 0}}; }},
      {"a SAMPLE_LOC a megabyte long", L::Socs,
       [](const Sound& s) { return std::vector<Edit>{{K::Long, LineOfRow(s, 2, 1), 1}}; }},
      {"a junk line a megabyte long", L::Cgats,
       [](const Sound& s) { return std::vector<Edit>{{K::Word, LineOfRow(s, 2, 0)}, {K::Long, LineOfRow(s, 2, 0), 0}}; }},
      {"the file cut inside its last value, no END_DATA", L::MeasureTool,
       [](const Sound& s) {
         const int l = LineOfRow(s, 4, 0);
         return std::vector<Edit>{{K::Cut, l, FieldsOf(s, l) - 1}};
       }},
      {"the file cut inside its last value, no END_DATA", L::Quorvel5,
       [](const Sound& s) {
         const int l = LineOfRow(s, 4, -1);
         return std::vector<Edit>{{K::Cut, l, FieldsOf(s, l) - 1}};
       }},
      {"the file cut inside its last value, no END_DATA", L::Quorvel3,
       [](const Sound& s) {
         const int l = LineOfRow(s, 4, 0);
         return std::vector<Edit>{{K::Cut, l, FieldsOf(s, l) - 1}};
       }},
      {"a second data block", L::Cgats, [](const Sound& s) { return std::vector<Edit>{{K::RepeatBlock, int(s.lines.size()) - 1}}; }},
      {"a second data block", L::XRite, [](const Sound& s) { return std::vector<Edit>{{K::RepeatBlock, int(s.lines.size()) - 1}}; }},
      {"a second data block", L::MeasureTool, [](const Sound& s) { return std::vector<Edit>{{K::RepeatBlock, int(s.lines.size()) - 1}}; }},
      {"a second data block", L::Quorvel5, [](const Sound& s) { return std::vector<Edit>{{K::RepeatBlock, int(s.lines.size()) - 1}}; }},
      {"a second data block", L::Quorvel3, [](const Sound& s) { return std::vector<Edit>{{K::RepeatBlock, int(s.lines.size()) - 1}}; }},
      {"a row split over three lines", L::XRite,
       [](const Sound& s) { return std::vector<Edit>{{K::Split3, LineOfRow(s, 2, 0), 2, "4"}}; }},
      {"a row split over three lines", L::MeasureTool,
       [](const Sound& s) { return std::vector<Edit>{{K::Split3, LineOfRow(s, 2, 0), 2, "4"}}; }},
      {"a row split over three lines", L::ColorMunki,
       [](const Sound& s) { return std::vector<Edit>{{K::Split3, LineOfRow(s, 2, 0), 10, "20"}}; }},
      {"a row split over three lines", L::Murakami,
       [](const Sound& s) { return std::vector<Edit>{{K::Split3, LineOfRow(s, 2, 0), 10, "20"}}; }},
      {"a \"#\" line before the names of the format section", L::Quorvel5,
       [](const Sound& s) { return std::vector<Edit>{{K::InsertHash, LineStarting(s, "SAMPLE_ID1")}}; }},
      {"a \"#\" line before the names of the format section", L::Quorvel3,
       [](const Sound& s) { return std::vector<Edit>{{K::InsertHash, LineStarting(s, "SAMPLE_ID1")}}; }},
  };
  for (const Case& c : cases) {
    const Sound s = Make(c.layout, kRows);
    Tried t;
    Try(s, c.edits(s), t);
    EXPECT_EQ(t.failed, 0u) << c.what << "\n" << Report(t);
  }
  // NUMBER_OF_SETS a row short, 0, negative or no number, in each reader
  // that reads it.
  for (Layout layout : {L::Cgats, L::XRite, L::MeasureTool, L::Quorvel5, L::Quorvel3}) {
    const Sound s = Make(layout, kRows);
    for (const char* v : {"4", "0", "-3", "abc"}) {
      Tried t;
      Try(s, {{K::SetsTo, LineStarting(s, "NUMBER_OF_SETS"), 0, v}}, t);
      EXPECT_EQ(t.failed, 0u) << "NUMBER_OF_SETS " << v << "\n" << Report(t);
    }
  }
}

// Each generated file is sound: read whole, with no message.
TEST(RowEdits, SoundFilesReadWhole) {
  for (Layout layout : kLayouts) {
    const Sound s = Make(layout, kRows);
    const Edited e = Apply(s, {});
    const Outcome o = Import(layout, Bytes(e));
    EXPECT_FALSE(o.sentElsewhere) << LayoutName(layout);
    EXPECT_EQ(o.kept.size(), s.rows.size()) << LayoutName(layout) << ": " << o.said.toStdString() << "\n" << Bytes(e).toStdString();
    EXPECT_TRUE(o.said.isEmpty()) << LayoutName(layout) << ": " << o.said.toStdString();
    const std::vector<std::string> bad = Check(s, e, o);
    EXPECT_TRUE(bad.empty()) << LayoutName(layout) << ": " << (bad.empty() ? "" : bad.front());
  }
}
