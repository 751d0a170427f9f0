#pragma once
// SPDX-License-Identifier: MIT
// A run of the readers' rule (row_edits_support.h) shared by the property
// test, which reads the edits the readers hold, and by the program of the
// edits they do not hold yet (row_edits_open.cpp), which ctest does not run.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <QFile>

#include "row_edits_support.h"

namespace RowEdits {

inline constexpr int kRows = 5;
// How many broken files a failure shows (QUORVEL_ROW_EDITS_SHOWN for more).
inline const std::size_t kShown = std::getenv("QUORVEL_ROW_EDITS_SHOWN") ? std::strtoul(std::getenv("QUORVEL_ROW_EDITS_SHOWN"), nullptr, 10) : 12;
// Of the pairs and chains of edits, a sample drawn with a fixed seed: all of
// them would be some hundred thousand files a layout.
inline constexpr std::size_t kPairs = 250, kChains = 80;

struct Tried {
  std::size_t edits = 0;
  std::vector<std::string> failures;  // the first ones, with their file's edits
  std::size_t failed = 0;
  std::map<std::string, std::size_t> byKind;  // failures by the kinds of their edits
};

inline void Try(const Sound& s, const std::vector<Edit>& edits, Tried& t) {
  ++t.edits;
  const Edited e = Apply(s, edits);
  const Outcome o = Import(s.layout, Bytes(e));
  const std::vector<std::string> bad = Check(s, e, o);
  if (bad.empty()) return;
  std::string what = VariantName({s.layout, s.shape}) + ":";
  for (const Edit& ed : edits) what += " [" + ed.Describe() + "]";
  ++t.failed;
  std::string kinds;
  for (const Edit& ed : edits) kinds += (kinds.empty() ? "" : " + ") + ed.KindName();
  ++t.byKind[kinds];
  // (QUORVEL_ROW_EDITS_DUMP=folder writes each broken file there, to be read.)
  if (const char* dump = std::getenv("QUORVEL_ROW_EDITS_DUMP")) {
    static int n = 0;
    const QString base = QString::fromLocal8Bit(dump) + QStringLiteral("/%1").arg(++n, 5, 10, QLatin1Char('0'));
    QFile file(base + QStringLiteral(".txt")), note(base + QStringLiteral(".said"));
    if (file.open(QIODevice::WriteOnly)) file.write(Bytes(e));
    std::string all = what;
    for (const std::string& b : bad) all += "\n    " + b;
    if (note.open(QIODevice::WriteOnly)) note.write(QByteArray::fromStdString(all + "\n    said: ") + o.said.toUtf8());
  }
  if (t.failures.size() >= kShown) return;
  for (const std::string& b : bad) what += "\n    " + b;
  what += "\n    said: " + o.said.left(600).toStdString();
  t.failures.push_back(what);
}

inline std::string Report(const Tried& t) {
  std::string r = std::to_string(t.failed) + " of " + std::to_string(t.edits) + " edited files broke the rule";
  for (const auto& [kinds, n] : t.byKind) r += "\n  " + std::to_string(n) + " x " + kinds;
  for (const std::string& f : t.failures) r += "\n  " + f;
  return r;
}


// Every single edit of a variant's sound file, and pairs and chains of them
// drawn with a fixed seed of its own.
inline std::vector<std::vector<Edit>> Sample(const Sound& s) {
  const std::uint64_t seed = 90 + static_cast<std::uint64_t>(s.layout) + 16 * static_cast<std::uint64_t>(s.shape);
  return Plan(s, seed, kPairs, kChains);
}

// The files a user or a fuzzing run found breaking the rule, each as the
// edits that make it.
struct Fault {
  const char* what;
  Variant variant;
  std::vector<Edit> edits;
  int rows = kRows;
  // The readers do not hold it yet: row_edits_open reads it.
  bool open = false;
};

// The faults that a user found, each as the edits that make it: they are
// among those the test tries, named here so that no sample can miss them.
inline std::vector<Fault> FaultsFound() {
  using L = Layout;
  using K = Edit::Kind;
  // An edit of line `line` of row `row` (from the end where negative), or of
  // the line that begins with `start`; field `field` (from the end where
  // negative, kAfter: after the line's end).
  constexpr int kAfter = 1000;
  struct Step {
    K kind;
    int row = 0, line = 0, field = 0;
    const char* arg = "";
    const char* start = nullptr;
  };
  const struct {
    const char* what;
    Layout layout;
    std::vector<Step> steps;
    Shape shape = Shape::Plain;
    bool open = false;  // not held yet (row_edits_open)
  } cases[] = {
      {"a sound row beside one whose line is deleted", L::Quorvel5, {{K::Delete, 3, 2}}},
      {"two rows each without their last pair", L::Quorvel5, {{K::Delete, 1, -1}, {K::Delete, 2, -1}}},
      {"a name a megabyte long", L::Quorvel5, {{K::Long, 2, 0, 0}}},
      {"the file ends after a row's last but one line", L::Quorvel5, {{K::Cut, 4, -2, kAfter}}},
      {"a short row, then two rows split after their identifier", L::Cgats,
       {{K::Drop, 1, 0, -1}, {K::Split, 2, 0, 1}, {K::Split, 3, 0, 1}}},
      {"NUMBER_OF_SETS 2, a short row, then a row split after its identifier", L::Cgats,
       {{K::SetsTo, 0, 0, 0, "2", "NUMBER_OF_SETS"}, {K::Drop, 1, 0, -1}, {K::Split, 2, 0, 1}}},
      {"a row split after both identifiers", L::Quorvel3, {{K::Split3, 2, 0, 1, "2"}}},
      {"a row split after both identifiers", L::Quorvel5, {{K::Split3, 2, 0, 1, "2"}}},
      {"a short row before a comment", L::MeasureTool, {{K::Drop, 2, 0, -1}, {K::InsertHash, 3, 0}}},
      {"a short row before a word", L::XRite, {{K::Drop, 2, 0, -1}, {K::InsertWord, 3, 0}}, Shape::Plain, true},
      {"a TAB inside a name", L::MeasureTool, {{K::TabInText, 2, 0, 1}}},
      {"a TAB inside a name", L::Quorvel5, {{K::TabInText, 2, 0, 0}}},
      {"a TAB inside a name", L::Quorvel3, {{K::TabInText, 2, 0, 0}}},
      {"a name a megabyte long", L::Cgats, {{K::Long, 2, 0, 0}}},
      {"a name a megabyte long", L::XRite, {{K::Long, 2, 0, 1}}},
      {"a name a megabyte long", L::MeasureTool, {{K::Long, 2, 0, 1}}},
      {"a name a megabyte long", L::Quorvel3, {{K::Long, 2, 0, 0}}},
      {"a name a megabyte long", L::ColorMunki, {{K::Long, 2, 0, 0}}},
      {"a name a megabyte long", L::Murakami, {{K::Long, 2, 0, 0}}},
      {"a SAMPLE_LOC a megabyte long", L::Socs, {{K::Long, 2, 1, 1}}},
      // A SOCS record's NUMBER_OF_SETS counts the values of its block (line
      // 6 of the record); its block is lines 8 on, END_DATA its last.
      {"a SOCS record's NUMBER_OF_SETS a value short", L::Socs, {{K::SetsTo, 1, 6, 0, "7"}}},
      {"a SOCS record's NUMBER_OF_SETS a value over", L::Socs, {{K::SetsTo, 1, 6, 0, "9"}}},
      {"a SOCS record's NUMBER_OF_SETS 0", L::Socs, {{K::SetsTo, 1, 6, 0, "0"}}},
      {"a SOCS record's NUMBER_OF_SETS negative", L::Socs, {{K::SetsTo, 1, 6, 0, "-3"}}},
      {"a SOCS record's NUMBER_OF_SETS no number", L::Socs, {{K::SetsTo, 1, 6, 0, "abc"}}},
      {"a word among a SOCS record's values", L::Socs, {{K::InsertWord, 1, 10}}},
      {"a SOCS value a megabyte long", L::Socs, {{K::Long, 1, 9, 1}}},
      {"a SOCS NUMBER_OF_SETS a megabyte long", L::Socs, {{K::Long, 1, 6, 1}}},
      {"a SOCS NUMBER_OF_FIELDS a megabyte long", L::Socs, {{K::Long, 1, 2, 1}}},
      {"a SOCS format name a megabyte long", L::Socs, {{K::Long, 1, 4, 0}}},
      {"a word among a SOCS record's values, its END_DATA gone", L::Socs, {{K::Word, 1, 10}, {K::Delete, 1, -1}}},
      {"a SOCS value more announced, its END_DATA gone", L::Socs, {{K::SetsTo, 1, 6, 0, "9"}, {K::Delete, 1, -1}}},
      // A SOCS record's values without their BEGIN_DATA line, where the
      // SPECTRUM line that would end their record is gone too: before the
      // next record's BEGIN_DATA, or after the END_DATA of the one before.
      {"a SOCS record without its BEGIN_DATA line, the next without its SPECTRUM line", L::Socs,
       {{K::Word, 2, 7}, {K::Word, 3, 0}}},
      {"a SOCS record without its BEGIN_DATA line, the next without its SPECTRUM and END_DATA lines", L::Socs,
       {{K::Word, 2, 7}, {K::Word, 3, 0}, {K::Delete, 3, -1}}},
      {"a SOCS record without its SPECTRUM and its BEGIN_DATA line", L::Socs, {{K::Quote, 2, 0, 0}, {K::TabInText, 2, 7, 0}}},
      // A SOCS count of none taken by the record after it, which is named by
      // its own line, under its own name.
      {"a SOCS count of none, and a record after it with neither a count nor a format of its own", L::Socs,
       {{K::AddAfterFirst, 2, 6}, {K::Empty, 3, 3}, {K::Quote, 3, 6, 0}}},
      // Values after a block's count and a keyword line, where the END_DATA
      // and SPECTRUM lines between are gone: the next record's, named.
      {"a SOCS record without its BEGIN_DATA line after one without its END_DATA", L::Socs,
       {{K::Drop, 2, -1, 0}, {K::Word, 3, 0}, {K::TabInText, 3, 7, 0}}},
      // A SOCS block a value short whose END_DATA and next SPECTRUM line are
      // gone: the next record's SAMPLE_LOC ends it, never read as its value.
      {"a SOCS record's last value, END_DATA and the next SPECTRUM line gone", L::Socs,
       {{K::Empty, 2, -2}, {K::Hash, 2, -1}, {K::Empty, 3, 0}}},
      // A SOCS record without its data format section and its count, which
      // it takes from the record before: its values past that count said,
      // a line without a value among them.
      // Without its NUMBER_OF_SETS a SOCS block reads the one value its format
      // section counts; the values past it are read as a block reads them,
      // one whose wavelength is quoted as well.
      {"a SOCS record without its NUMBER_OF_SETS, a wavelength quoted", L::Socs,
       {{K::Empty, 2, 6}, {K::Quote, 2, 9, 0}}},
      {"a SOCS record reading the count before it, a value line split past it", L::Socs,
       {{K::Split, 1, 14, 1}, {K::TabInText, 1, 3, 0}, {K::Empty, 1, 6}}},
      // A word where a Quorvel 3.0 row stands, before a row a field short: no
      // identifier of it, so that row is named short, never kept without
      // its name.
      {"a word, then a row a field short", L::Quorvel3, {{K::Word, 3, 0}, {K::Drop, 4, 0, 2}}},
      {"a \"#\" first row, a row a field short, a \"#\"", L::Quorvel3,
       {{K::Hash, 0, 0}, {K::Drop, 1, 0, 6}, {K::Hash, 2, 0}}},
      // A field after BEGIN_DATA begins no row: NUMBER_OF_SETS still counts
      // the rows after it.
      {"a field after BEGIN_DATA, a row a field short", L::Quorvel3,
       {{K::AddEnd, 0, 0, 0, "", "BEGIN_DATA"}, {K::Drop, 3, 0, 4}}},
      // A row joined to BEGIN_DATA and split: its second line is its own.
      {"a row on the BEGIN_DATA line, split", L::Quorvel3, {{K::Join, 0, 0, 0, "", "BEGIN_DATA"}, {K::Split, 0, 0, 9}}},
      {"a row on the BEGIN_DATA line, split after its identifiers", L::Quorvel3,
       {{K::Join, 0, 0, 0, "", "BEGIN_DATA"}, {K::Split3, 0, 0, 1, "2"}}},
      {"a junk line a megabyte long", L::Cgats, {{K::Word, 2, 0}, {K::Long, 2, 0, 0}}},
      {"the file cut inside its last value, no END_DATA", L::MeasureTool, {{K::Cut, 4, 0, -1}}},
      {"the file cut inside its last value, no END_DATA", L::Quorvel5, {{K::Cut, 4, -1, -1}}},
      {"the file cut inside its last value, no END_DATA", L::Quorvel3, {{K::Cut, 4, 0, -1}}},
      {"a second data block", L::Cgats, {{K::RepeatBlock, 0, 0, 0, "", "END_DATA"}}},
      {"a second data block", L::XRite, {{K::RepeatBlock, 0, 0, 0, "", "END_DATA"}}},
      {"a second data block", L::MeasureTool, {{K::RepeatBlock, 0, 0, 0, "", "END_DATA"}}},
      {"a second data block", L::Quorvel5, {{K::RepeatBlock, 0, 0, 0, "", "END_DATA"}}},
      {"a second data block", L::Quorvel3, {{K::RepeatBlock, 0, 0, 0, "", "END_DATA"}}},
      {"a row split over three lines", L::XRite, {{K::Split3, 2, 0, 2, "4"}}},
      {"a row split over three lines", L::MeasureTool, {{K::Split3, 2, 0, 2, "4"}}},
      {"a row split over three lines", L::ColorMunki, {{K::Split3, 2, 0, 10, "20"}}},
      {"a row split over three lines", L::Murakami, {{K::Split3, 2, 0, 10, "20"}}},
      // Rows that stand on one line: short pieces that could belong to either
      // neighbour are read the one way the layout's marks fit (a running
      // number first, numbers where values stand), never a piece named by a
      // value, never a word taken into a split row.
      {"a short row, then a row split after its number", L::XRite, {{K::Split, 2, 0, 1}, {K::Drop, 1, 0, 2}}},
      {"a row without its number, then a row split after its number", L::XRite,
       {{K::Drop, 2, 0, 0}, {K::Split, 3, 0, 1}, {K::InsertHash, 4, 0}}},
      {"a short row, a word, then a row without its number", L::XRite,
       {{K::Drop, 1, 0, 2}, {K::Word, 2, 0}, {K::Drop, 3, 0, 0}}},
      {"a value quoted, a short row, then a row split in three", L::XRite,
       {{K::Quote, 2, 0, 7}, {K::Drop, 3, 0, 5}, {K::Split3, 4, 0, 1, "2"}}},
      {"a row joined to the next, whose rest is on its own line", L::XRite, {{K::Join, 3, 0}, {K::Split, 4, 0, 2}}},
      {"a short row, then a row split in three", L::MeasureTool,
       {{K::Drop, 0, 0, 17}, {K::Split3, 1, 0, 1, "2"}, {K::Hash, 2, 0}}},
      {"a short row, a row split in three, a row split in two", L::MeasureTool,
       {{K::Drop, 2, 0, 7}, {K::Split3, 3, 0, 1, "2"}, {K::Split, 4, 0, 33}}},
      {"a format a name short, then a row split", L::MeasureTool,
       {{K::Split, 2, 0, 30}, {K::Drop, 0, 0, 10, "", "SampleID"}}},
      {"a format a name short, then its first row split", L::MeasureTool,
       {{K::Split, 0, 0, 29}, {K::Drop, 0, 0, 15, "", "SampleID"}}},
      {"a format a name short, then a row split before its last value", L::MeasureTool,
       {{K::Split, 1, 0, 37}, {K::Drop, 0, 0, 10, "", "SampleID"}}},
      {"a format a name long, then a row split after its number", L::MeasureTool,
       {{K::Split, 2, 0, 1}, {K::TabInText, 0, 0, 37, "", "SampleID"}}},
      {"a format a name long, then a TAB inside a name", L::MeasureTool,
       {{K::TabInText, 0, 0, 5, "", "SampleID"}, {K::TabInText, 0, 0, 1}}},
      {"a word, a short row, then a row split", L::ColorMunki, {{K::Word, 0, 0}, {K::Drop, 1, 0, 30}, {K::Split, 2, 0, 35}}},
      {"a row split, a \"#\" line, then a short row", L::ColorMunki,
       {{K::Split, 2, 0, 20}, {K::Hash, 3, 0}, {K::Drop, 4, 0, 27}}},
      {"a row joined to the start of the next, whose rest is on its own line", L::Murakami,
       {{K::Join, 2, 0}, {K::Split, 3, 0, 10}, {K::Drop, 4, 0, 16}}},
      {"two lines of words", L::Murakami, {{K::Word, 2, 0}, {K::Hash, 3, 0}}},
      {"two rows joined on one line, then two short rows", L::MeasureTool,
       {{K::Join, 0, 0}, {K::Drop, 2, 0, 14}, {K::Drop, 3, 0, 13}}},
      {"a format a name short, a short row, then a \"#\" line", L::MeasureTool,
       {{K::Drop, 0, 0, 6, "", "SampleID"}, {K::Drop, 1, 0, 12}, {K::InsertHash, 2, 0}}},
      {"a format column that is no wavelength, a short row, then a word", L::XRite,
       {{K::Quote, 0, 0, 7, "", "SAMPLE_ID"}, {K::Drop, 2, 0, 6}, {K::InsertWord, 3, 0}}, Shape::Plain, true},
      {"a row split before its last value, then a \"#\" line", L::Murakami, {{K::Split, 3, 0, 36}, {K::Hash, 4, 0}}},
      // Rows that hold wavelength fields: a reading in which a row's
      // wavelengths are not its own run is none.
      {"a row joined on the line of the row before, a field short", L::Cgats,
       {{K::Join, 2, 0}, {K::Drop, 3, 0, 4}}},
      {"a row joined on the line of the row before, its first wavelength dropped", L::Cgats,
       {{K::Join, 0, 0}, {K::Drop, 1, 0, 1}}},
      {"a row joined on the line of the row before, split after its name", L::Cgats,
       {{K::Join, 2, 0}, {K::Split, 3, 0, 1}}},
      {"two short rows with a word between", L::Cgats, {{K::Drop, 2, 0, 9}, {K::Word, 3, 0}, {K::Drop, 4, 0, 5}}},
      {"a word in a row's place, then a row split", L::Cgats, {{K::Word, 2, 0}, {K::Split, 3, 0, 11}}},
      {"a short row, then a word in the next row's place", L::Cgats, {{K::Drop, 2, 0, -1}, {K::Word, 3, 0}}},
      {"a row's first pair emptied, the next row's identifier line too", L::Quorvel5,
       {{K::Empty, 2, 1}, {K::Empty, 3, 0}}},
      {"a quoted wavelength, and SAMPLE_ID1 quoted in the format", L::Quorvel5,
       {{K::Quote, 2, 1, 0}, {K::Quote, 0, 0, 0, "", "SAMPLE_ID1"}}},
      {"the first row's identifier line a \"#\", and a \"#\" inside the next row", L::Quorvel5,
       {{K::Hash, 0, 0}, {K::InsertHash, 1, 3}}},
      {"a row's last pair a \"#\", the next row a field short", L::Quorvel5,
       {{K::Hash, 3, -1}, {K::Drop, 4, 1, 0}}},
      {"a row's last wavelength quoted, the next row a pair short", L::Quorvel5,
       {{K::Quote, 0, -1, 0}, {K::Delete, 1, 4}}},
      {"a row's last pair deleted, the next row's identifier line too", L::Quorvel5,
       {{K::Delete, 2, -1}, {K::Delete, 3, 0}}},
      {"two rows' identifier lines deleted", L::Quorvel5, {{K::Delete, 2, 0}, {K::Delete, 3, 0}}},
      {"a row's value dropped, the next row's identifier line deleted", L::Quorvel5,
       {{K::Drop, 0, 4, 1}, {K::Delete, 1, 0}}},
      {"a \"#\" line before the names of the format section", L::Quorvel5,
       {{K::InsertHash, 0, 0, 0, "", "SAMPLE_ID1"}}},
      // Fields of a row moved a column by one lost, so that its wavelength
      // fields hold values: no step, never kept as a spectrum.
      {"an identifier line a field short, the row's last two pairs joined, a value after them", L::Quorvel5,
       {{K::Drop, 2, 0, 2}, {K::Join, 2, 5}, {K::AddEnd, 2, 6}}},
      // A value quoted on its line of a pair, in a row a field over: the
      // row's own, never the next row's identifier.
      {"a row a value over, its last value quoted", L::Quorvel5, {{K::AddEnd, 3, 4}, {K::Quote, 3, 6, 1}}},
      // A "#" in place of a pair, the row's last pair joined to the next
      // row's identifier line: the quote inside that line begins the next row.
      {"a \"#\" in place of a pair, the last pair on the next row's identifier line", L::Quorvel5,
       {{K::Hash, 0, 5}, {K::Join, 0, 6}}},
      // A row without its identifier line whose pairs lost their
      // wavelengths: a value alone is no wavelength that goes back on the run.
      {"a \"#\" in place of an identifier line, two pairs without their wavelength", L::Quorvel5,
       {{K::Hash, 1, 0}, {K::Drop, 1, 6, 0}, {K::Drop, 1, 4, 0}}},
      // A row a value over whose last pair is split in two: its last value
      // alone is its own, never a row.
      {"a word before a row a value over, its last pair split", L::Quorvel5,
       {{K::AddEnd, 2, 2}, {K::InsertWord, 2, 0}, {K::Split, 2, 6, 1}}},
      // A "#" before a row's last pair, the next row's identifier line
      // deleted: the pairs after that pair begin their own run, never kept
      // under the "#" and that pair as identifiers.
      {"a \"#\" before a row's last pair, the next row's identifier line deleted", L::Quorvel5,
       {{K::Delete, 2, 0}, {K::InsertHash, 1, 6}}},
      // A row split after both identifiers and short of values (a word in
      // place of a pair), the next row's wavelength quoted: one short row,
      // its identifiers joined, so the block's count stays true.
      {"a row split after both identifiers, a word in place of a pair, then a wavelength quoted", L::Quorvel5,
       {{K::Split3, 2, 0, 1, "2"}, {K::Word, 2, 2}, {K::Quote, 3, 5, 0}}},
      // A wavelength quoted, the row's last pair joined to the next row's
      // identifier line: the next row begins inside that line.
      {"a wavelength quoted, the last pair on the next row's identifier line", L::Quorvel5,
       {{K::Quote, 0, 5, 0}, {K::Join, 0, 6}}},
      // A row without its identifier line whose first pair lost its
      // wavelength: that value begins no part of the sound row before it.
      {"an identifier line deleted, the first pair without its wavelength, a word in place of a pair", L::Quorvel5,
       {{K::Drop, 3, 1, 0}, {K::Word, 3, 3}, {K::Delete, 3, 0}}},
      {"a \"#\" line before the names of the format section", L::Quorvel3,
       {{K::InsertHash, 0, 0, 0, "", "SAMPLE_ID1"}}},
      // NUMBER_OF_SETS a row short, 0, negative or no number, in each reader
      // that reads it.
      {"NUMBER_OF_SETS a row short", L::Cgats, {{K::SetsTo, 0, 0, 0, "4", "NUMBER_OF_SETS"}}},
      {"NUMBER_OF_SETS a row short", L::XRite, {{K::SetsTo, 0, 0, 0, "4", "NUMBER_OF_SETS"}}},
      {"NUMBER_OF_SETS a row short", L::MeasureTool, {{K::SetsTo, 0, 0, 0, "4", "NUMBER_OF_SETS"}}},
      {"NUMBER_OF_SETS a row short", L::Quorvel5, {{K::SetsTo, 0, 0, 0, "4", "NUMBER_OF_SETS"}}},
      {"NUMBER_OF_SETS a row short", L::Quorvel3, {{K::SetsTo, 0, 0, 0, "4", "NUMBER_OF_SETS"}}},
      {"NUMBER_OF_SETS 0", L::Cgats, {{K::SetsTo, 0, 0, 0, "0", "NUMBER_OF_SETS"}}},
      {"NUMBER_OF_SETS 0", L::XRite, {{K::SetsTo, 0, 0, 0, "0", "NUMBER_OF_SETS"}}},
      {"NUMBER_OF_SETS 0", L::MeasureTool, {{K::SetsTo, 0, 0, 0, "0", "NUMBER_OF_SETS"}}},
      {"NUMBER_OF_SETS 0", L::Quorvel5, {{K::SetsTo, 0, 0, 0, "0", "NUMBER_OF_SETS"}}},
      {"NUMBER_OF_SETS 0", L::Quorvel3, {{K::SetsTo, 0, 0, 0, "0", "NUMBER_OF_SETS"}}},
      {"NUMBER_OF_SETS no number", L::Cgats, {{K::SetsTo, 0, 0, 0, "abc", "NUMBER_OF_SETS"}}},
      {"NUMBER_OF_SETS no number", L::XRite, {{K::SetsTo, 0, 0, 0, "abc", "NUMBER_OF_SETS"}}},
      {"NUMBER_OF_SETS no number", L::MeasureTool, {{K::SetsTo, 0, 0, 0, "abc", "NUMBER_OF_SETS"}}},
      {"NUMBER_OF_SETS no number", L::Quorvel5, {{K::SetsTo, 0, 0, 0, "abc", "NUMBER_OF_SETS"}}},
      {"NUMBER_OF_SETS no number", L::Quorvel3, {{K::SetsTo, 0, 0, 0, "abc", "NUMBER_OF_SETS"}}},
      {"NUMBER_OF_SETS negative", L::MeasureTool, {{K::SetsTo, 0, 0, 0, "-3", "NUMBER_OF_SETS"}}},
      {"NUMBER_OF_SETS negative", L::Quorvel5, {{K::SetsTo, 0, 0, 0, "-3", "NUMBER_OF_SETS"}}},
      {"NUMBER_OF_SETS negative", L::Quorvel3, {{K::SetsTo, 0, 0, 0, "-3", "NUMBER_OF_SETS"}}},
      // Already said, and kept so.
      {"NUMBER_OF_SETS negative", L::Cgats, {{K::SetsTo, 0, 0, 0, "-3", "NUMBER_OF_SETS"}}},
      {"NUMBER_OF_SETS negative", L::XRite, {{K::SetsTo, 0, 0, 0, "-3", "NUMBER_OF_SETS"}}},
      // Rows lost or shifted beside a sound row (the widened edits): a line of
      // a keyword, or of a word and a number, between whole rows.
      {"a keyword line between whole rows", L::Quorvel5, {{K::InsertLine, 2, 0, 0, "OBSERVER\t2"}}},
      {"a row's identifier line damaged to a word and a number", L::Quorvel5,
       {{K::Delete, 2, 0}, {K::InsertLine, 2, 1, 0, "x\t0.1"}}},
      {"NUMBER_OF_FIELDS between whole rows", L::Cgats, {{K::InsertLine, 2, 0, 0, "NUMBER_OF_FIELDS\t13"}}},
      {"a second BEGIN_DATA between whole rows", L::Cgats, {{K::InsertLine, 2, 0, 0, "BEGIN_DATA"}}},
      {"NUMBER_OF_FIELDS between whole rows", L::XRite, {{K::InsertLine, 2, 0, 0, "NUMBER_OF_FIELDS\t8"}}},
      {"NUMBER_OF_FIELDS between whole rows", L::MeasureTool, {{K::InsertLine, 2, 0, 0, "NUMBER_OF_FIELDS\t38"}}},
      {"NUMBER_OF_FIELDS between whole rows", L::Quorvel3, {{K::InsertLine, 2, 0, 0, "NUMBER_OF_FIELDS\t12"}}},
      // END_DATA after the first row, the rows after it outside the block.
      {"END_DATA after the first row", L::Quorvel5, {{K::EndBefore, 1, 0}}},
      {"END_DATA after the first row", L::Quorvel3, {{K::EndBefore, 1, 0}}},
      {"END_DATA after the first row", L::Cgats, {{K::EndBefore, 1, 0}}},
      {"END_DATA after the first row", L::XRite, {{K::EndBefore, 1, 0}}},
      {"END_DATA after the first row", L::MeasureTool, {{K::EndBefore, 1, 0}}},
      // A decimal comma where the comma separates: a cell more than the
      // heading names.
      {"a ColorMunki value with a decimal comma", L::ColorMunki, {{K::Rewrite, 1, 0, 5, "comma"}}},
      // A row split over lines, named once by its first line.
      {"a row of names for identifiers split in half", L::XRite, {{K::Split, 1, 0, 41}}, Shape::Names},
      {"a row broken inside a value", L::XRite, {{K::Break, 1, 0, 30}}, Shape::Names},
      {"a row broken inside a value", L::Cgats, {{K::Break, 1, 0, 30}}},
      {"a row broken after its name's first letter", L::Murakami, {{K::Break, 1, 0, 1}}},
      {"a row broken right after a separator", L::MeasureTool, {{K::Break, 1, 0, 8}}},
      {"a row broken right after a separator", L::ColorMunki, {{K::Break, 1, 0, 4}}},
      {"a row broken after the leading digit of its last value", L::XRite, {{K::Break, 1, 0, -5}}},
      {"a row broken after the leading digit of its last value", L::MeasureTool, {{K::Break, 1, 0, -5}}},
      // Two damages on one line: a blank in the name, the line end lost.
      {"a blank in a name, the next row on its line", L::XRite, {{K::BlankJoin, 1, 0, 1}}},
  };
  std::vector<Fault> out;
  for (const auto& c : cases) {
    const Sound s = Make(c.layout, kRows, c.shape);
    std::vector<Edit> edits;
    for (const Step& st : c.steps) {
      const int line = st.start ? LineStarting(s, st.start) : LineOfRow(s, st.row, st.line);
      const int fields = FieldsOf(s, line);
      const int bytes = static_cast<int>(s.lines.at(line).text.size());
      // (A line break's place is a byte of the line, from its end where negative.)
      const int field = st.kind == K::Break ? (st.field < 0 ? bytes + st.field : st.field)
                        : st.field == kAfter ? -1
                        : st.field < 0       ? fields + st.field
                                             : st.field;
      edits.emplace_back(st.kind, line, field, QByteArray(st.arg));
    }
    out.push_back({c.what, {c.layout, c.shape}, edits, kRows, c.open});
  }
  // Files a run of the fuzz target found that the sample above did not
  // (the edits as it prints them: lines and fields of the sound file of
  // that many rows, from 0). Kept as static data of plain fields: a table
  // of thousands of rows, each built at run time of vectors and byte
  // arrays, makes a function whose cleanups crash the compiler (clang, with
  // the sanitizers). An edit without its text is none (the rows' unused
  // places).
  struct FoundEdit {
    Edit::Kind kind;
    int line;
    int field;
    const char* arg;
  };
  struct Found {
    Layout layout;
    Shape shape;
    int rows;
    FoundEdit edits[4];
  };
  static constexpr Found kFound[] = {
#include "row_edits_found.inc"
  };
  for (const Found& f : kFound) {
    std::vector<Edit> edits;
    for (const FoundEdit& e : f.edits)
      if (e.arg) edits.emplace_back(e.kind, e.line, e.field, QByteArray(e.arg));
    out.push_back({"a file the fuzz target found", {f.layout, f.shape}, edits, f.rows,
                   !Held(Make(f.layout, f.rows, f.shape), edits)});
  }
  return out;
}

// The file the sweeps over every pair of edits, and every choice of kinds,
// read in a variant: six rows.
inline constexpr int kSweepRows = 6;
inline Sound SweepSound(Variant v) { return Make(v.layout, kSweepRows, v.shape); }

// The edits that may stand beside others, on the lines of the rows the
// sweeps touch: the first three (the first row after BEGIN_DATA and two
// between others); where rows are wide (80 values), the second, the one
// whose every byte a line break is put before, and the third: the pairs of
// a wide row's bytes with its neighbour's edits are what its width adds.
inline std::vector<Edit> SweepEdits(const Sound& s) {
  const int first = s.shape == Shape::Plain ? 0 : 1, last = 2;
  std::vector<Edit> out;
  for (const Edit& e : SingleEdits(s)) {
    const Line& l = s.lines[e.line];
    if (Combinable(e) && l.role == Role::Row && !l.rows.empty() && l.rows.front() >= first && l.rows.front() <= last)
      out.push_back(e);
  }
  return out;
}

}  // namespace RowEdits
