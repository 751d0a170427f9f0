#pragma once
// The specimen clipboard text: the one text form in which specimens travel
// through the clipboard, between the windows of one program and between
// copies of it. One record per specimen, each ended by a form feed; fields
// separated by TABs; 33 fields and then the NumData original values. Numbers
// use the framework's masks in the system's number format.
#include <QByteArray>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "colour/specimen.h"

namespace SpecimenClipboard {

// The observer, illuminant and CIECAM02 viewing conditions a window computes
// its specimens with. A specimen keeps whatever settings it arrived with (an
// imported or measured one none at all), so a window that applies its own
// writes these into the copies it puts on the clipboard: the reader computes
// the same colour values the window shows.
struct ComputedWith {
  std::int64_t observer = 0;
  std::int64_t illuminantIndex = 0;
  double La = 0, ccoef = 0, Nc = 0, F = 0;
};
// The settings the specimen itself holds.
ComputedWith OwnSettings(const Specimen& s);
// A new copy of s for a window that keeps specimens of its own: what
// SpecModule::CopySpecimen carries, and the settings s's colour values were
// computed with, which it does not, so that the copy's own clipboard record
// makes the reader compute the same values.
std::shared_ptr<Specimen> CopyWithSettings(const Specimen& s);

// The record of one specimen, with its closing form feed. A TAB or form feed
// inside a text becomes a space, so the text always reads back into the same
// records; line breaks stay (a note of several lines). Without `with`, the
// specimen's own settings are written.
std::string WriteRecord(const Specimen& s);
std::string WriteRecord(const Specimen& s, const ComputedWith& with);
std::string Write(const std::vector<const Specimen*>& specimens);
std::string Write(const std::vector<const Specimen*>& specimens, const ComputedWith& with);
// The text with each record's settings from settingsOf, which is asked once
// to measure the record and once more to write it (from several threads for
// a long text) and must give the same both times: a record that comes out
// longer than measured stops the text with std::logic_error before any byte
// of it lands outside the room measured for its stretch of records.
std::string Write(const std::vector<const Specimen*>& specimens,
                  const std::function<ComputedWith(const Specimen&)>& settingsOf);
// The same text as the bytes the clipboard keeps: written straight into them,
// by several threads when it is long (a collection of 100,000 specimens makes
// 57 MB), and never cleared, copied or joined from parts on the way.
QByteArray WriteBytes(const std::vector<const Specimen*>& specimens, const ComputedWith& with);

// One record as read. `specimen` is set when the record could be read; a
// record short of the 33 fields before its values (cut in an editor, or
// empty), short of the values it announces, with more values than a
// specimen holds, whose values have no sampling that gives grid values
// (Specimen::SamplingProblem; a step of 0 only for a record without values),
// or with a value that is not a finite number (a spectral value, or one of
// the CIECAM02 viewing conditions La, c, Nc and F), is refused with `problem`
// saying why (nothing is cut silently) and costs no specimen.
struct ReadRecord {
  std::shared_ptr<Specimen> specimen;
  std::string problem;
  std::string id;  // the record's Id1, also when it is refused
};
// Splits the text into records (the piece after the last form feed is not a
// record; line ends right after a form feed, as an editor leaves them, are
// no part of the next record) and reads each. ReadEach hands the records
// over one at a time, so a long text never holds all its specimens twice.
std::vector<ReadRecord> Read(const std::string& text);
void ReadEach(const std::string& text, const std::function<void(ReadRecord&)>& take);

// Makes a pasted specimen ready for a list: its 1 nm data and colour values
// under its own observer, illuminant and CIECAM02 conditions and the
// application's monitor RGB space. Returns why it cannot be taken, or empty
// text: more values than a spectrum holds, an illuminant index that names no
// CIE illuminant (its row would give zeros or lie outside the table, and
// every colour value would be NaN), a sampling that cannot be resampled.
std::string PreparePasted(Specimen& s);

// "record N" of a pasted text, with the record's Id1.
std::string RecordLabel(std::int64_t record, const ReadRecord& rec);
// The records a paste left out, for its message: the first ten texts and how
// many there were, so what a paste keeps of refused records stays small
// however many it read.
class PasteProblems {
 public:
  static constexpr std::size_t kShown = 10;
  void Add(std::string text);
  bool empty() const { return count_ == 0; }
  std::size_t size() const { return count_; }
  // The first kShown texts.
  const std::string& operator[](std::size_t i) const { return shown_.at(i); }

 private:
  friend std::string ProblemMessage(const PasteProblems& problems);
  std::vector<std::string> shown_;
  std::size_t count_ = 0;
};
// The message that names the pasted records left out ("" when none): the
// first ten problems, then how many more.
std::string ProblemMessage(const PasteProblems& problems);

// The paste loop every list shares. Reads the records of `text` one at a
// time, counting them; makes each specimen ready (PreparePasted) unless
// `prepare` is false (a list that computes its specimens under its own
// settings); and hands it to `take`, which answers why it does not take it
// ("" when it did). A record that cannot be read or made ready, that `take`
// refuses, or whose taking fails (an exception) is named by its RecordLabel
// in `problems`; the paste goes on with the next record. Text after the last
// form feed that looks like a record whose closing form feed was lost
// (UnendedRecord) is not pasted, and is named there too (kNoClosingFormFeed).
struct Pasted {
  std::size_t taken = 0;
  PasteProblems problems;
};
using TakePasted = std::function<std::string(std::shared_ptr<Specimen>)>;
Pasted Paste(const std::string& text, const TakePasted& take, bool prepare = true);
// The text after the last form feed (and the line ends right after it) when
// it holds more than blanks, TABs and line ends: most likely a record whose
// closing form feed was lost, which is no record and is not pasted (empty
// otherwise). A text without any form feed holds no record at all: it is
// given back whole when it holds a record's fields (the 33 of every record,
// the fourth a type word), one copied specimen that lost its form feed, and
// is empty for any other text (a word from an editor), which says there is
// nothing to paste.
std::string_view UnendedRecord(std::string_view text);
inline constexpr const char* kNoClosingFormFeed =
    "the text ends before the form feed that closes a record, so it was not pasted";

// What a paste says when it is over: the records it left out
// (ProblemMessage), or, when the text held no record at all, that there was
// nothing to paste; "" when it took every record.
inline constexpr const char* kNothingToPaste = "There is nothing to paste: the clipboard holds no specimens.";
std::string PasteMessage(std::size_t taken, const PasteProblems& problems);

// Type and observer words.
std::string TypeWord(std::int64_t type);
std::int64_t TypeFromWord(const std::string& word);  // 0 when no word matches

}  // namespace SpecimenClipboard
