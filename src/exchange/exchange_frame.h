#pragma once
// What the exchange readers and writers share, without widgets: the steps of
// an import into an empty collection (new specimens, their list rows, colour
// values, the count caption, the closing steps) and of an export (the rows to
// export in display order, the save dialog, the atomic write). The collection
// window's members hand their window's hooks in; tests use a plain
// CollectionStore.
//
// Every reader leaves the collection consistent whatever the input: gnspec,
// the store and the rows agree, and the user is told where reading stopped.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "collection/collection_store.h"
#include "colour/specimen.h"
#include "exchange/cgats_text.h"
#include "exchange/data_rows.h"
#include "platform/checked_array.h"
#include "platform/felt_progress.h"
#include "platform/number_format.h"
#include "platform/text.h"

namespace Exchange {

// What an import found in its collection when it began, so that an import
// whose file cannot be read to its end takes back all it made: the rows and
// specimens after the first ones, the note, the count and the illuminant a
// file may have chosen.
class ImportStart {
 public:
  explicit ImportStart(CollectionStore& w);
  void Restore() const;
  std::int64_t Rows() const { return rows_; }

 private:
  CollectionStore& w_;
  std::int64_t rows_;
  std::string description_;
  std::string caption_;
  std::int64_t illuminant_;
  DoubleArray illuminantValues_;
};

// The message of an import whose file could not be read to its end: nothing
// of it was kept.
QString ReadFailedMessage(const QString& path, const QString& why);
// The message of an import that found no specimen and said nothing else.
QString NoSpecimensMessage(const QString& path);
// The message of an import whose rows hold no spectral value: nothing of it
// is kept, rather than specimens of nothing.
QString NoSpectralValuesMessage(const QString& path);
// The columns a data format names by a wavelength in a layout no CGATS reader
// reads: "SPECTRAL_", "SPEC_", "nm" or "SPECTRAL_NM_" (any letter case) and a
// number from 300 to 830. How many, and the first and the last of them.
struct WavelengthColumns {
  std::int64_t count = 0;
  QString first, last;
};
// Whether a data format's field name is one of those.
bool NamesWavelengthColumn(QStringView name);
// Those columns of the first data format of a CGATS file, read from its first
// line to the end of that format (to BEGIN_DATA where none comes first), never
// into its data rows.
WavelengthColumns WavelengthColumnsOf(CgatsText::LineSource& in);
// The message of a CGATS import that found spectra in such columns and no
// spectral value it reads: which columns the file holds, and the layouts the
// CGATS readers read.
QString WavelengthColumnsMessage(const QString& path, const WavelengthColumns& columns);
// "line N ("name"): why" for a specimen read from a file that cannot be kept,
// or empty for one that can: a value of its spectrum that is not a finite
// number (named with the line of that value), or a sampling that gives no
// grid values (Specimen::SamplingProblem; kept, it would show the colour of
// a spectrum of zeros), named with `rowLine`. Its values are on lines of
// their own from `valuesFrom` on, or all on `rowLine` when that is -1. A
// specimen without a spectrum (a step of 0) is kept: the colour computation
// passes over it.
QString UnusableEntry(const Specimen& s, std::int64_t rowLine, std::int64_t valuesFrom = -1);
// Whether an import's file holds any spectral value at all, over every
// specimen read from it, the kept and the left out: one whose rows hold none
// is refused as a whole (NoSpectralValuesMessage), whatever else is wrong
// with them.
class SpectralValuesSeen {
 public:
  void Read(const Specimen& s) {
    ++read_;
    any_ = any_ || s.NumData > 0;
  }
  bool NoneInWhatWasRead() const { return read_ > 0 && !any_; }

 private:
  std::int64_t read_ = 0;
  bool any_ = false;
};
// The closing note of the specimens an import of `path` left out (the first
// few entries, then how many more).
QString LeftOutNote(const QString& path, const QStringList& leftOut);

// The window side of an import: everything is optional.
struct ImportHooks {
  std::function<void()> countChanged;  // the count label follows TotalSpecimensCaption
  std::function<void()> listFocus;
  std::function<void()> redraw;
  // An import long enough to be felt: repaints and its progress, in
  // thousandths of the file read (Platform::FeltProgress).
  Platform::FeltProgress::Hooks progress;
};

// One import into a collection window.
class ImportFrame {
 public:
  ImportFrame(CollectionStore& w, ImportHooks hooks = {});

  CollectionStore& Window() { return w_; }
  // A modal message (through the replaceable dialogs).
  static void Message(const QString& text);

  // A new specimen as every reader starts it (DrawWithSpecColor from the
  // application's preference).
  static std::shared_ptr<Specimen> NewSpecimen();
  // Appends a specimen to the store and its row (Id1 in column 1, its store
  // index in the hidden column); returns the store index.
  std::int64_t Append(const std::shared_ptr<Specimen>& s);
  // Appends a specimen read from the file, with its colour values under the
  // window's settings (never relative) and the colour box of its row, unless
  // it is unusable (UnusableEntry) or the computation refuses it: that
  // specimen is left out, and the closing message names it with the line of
  // the value at fault when each value has a line of its own from line
  // `valuesFrom` on (a sampling with the line before), else with the line
  // its row ended on.
  void Take(const std::shared_ptr<Specimen>& s, std::int64_t valuesFrom = -1);
  // The same for a specimen whose values stand on lines of their own with
  // lines between them that are no values (empty ones): value k is named
  // with valueLines[k], a sampling with `rowLine`.
  void Take(const std::shared_ptr<Specimen>& s, std::int64_t rowLine, const std::vector<std::int64_t>& valueLines);
  // The same for a specimen read from a gathered row whose spectral value k
  // stands in field first + step × k: a value at fault is named with its
  // own line, a sampling with the row's first line.
  struct ValueColumns {
    std::int64_t first = 0, step = 1;
  };
  void Take(const std::shared_ptr<Specimen>& s, const DataRow& row, ValueColumns values);
  // Leaves out a specimen for a reason of the reader's own, named with `line`.
  void LeaveOut(const Specimen& s, std::int64_t line, const QString& why);
  // Leaves out a row whose fields stand on the BEGIN_DATA line, after the
  // keyword, where no row begins: not read, but named with that line, never
  // lost unsaid. `to`: the last of its lines, where it goes on past that
  // one (its lines read past with it), else `line`.
  void LeaveOutOnBeginData(const Specimen& s, std::int64_t line, std::int64_t to);
  // Where the BEGIN_DATA line (numbered `at`) holds more rows than one, each
  // `need` fields long, of its `have` after the keyword: leaves out each row
  // but the last, named with that line, while the one after it begins where
  // `nextBegins` (given the line's field it would begin with) says so. Its
  // identifier is `nameOf` of its field `nameColumn` (from 1, as in a row),
  // or none where the format names no such column. Gives the line's field
  // the last row begins with (2 where no row was left out), how many rows
  // were left out, and the last row's fields on the line and its name; the
  // last, short of its fields, goes on with the lines after it, the
  // reader's own to pass. Where rows begin with a running number,
  // `numberRunsOn` says whether the next one runs on a field (a value and
  // the number, the line end between them lost): the next row may then
  // begin inside a row's last field, or a field past it (a row a field
  // over), as well.
  struct JoinedRows {
    std::int64_t lastFrom = 2, whole = 0, have = 0;
    std::string lastName;
  };
  JoinedRows LeaveOutWholeOnBeginData(const QString& line, std::int64_t at, std::int64_t have, std::int64_t need,
                                      const std::function<bool(std::int64_t)>& nextBegins, std::int64_t nameColumn,
                                      const std::function<std::string(const QString&)>& nameOf,
                                      const std::function<bool(std::int64_t)>& numberRunsOn = {});
  // That test where the joined rows' running number so far is `number`:
  // whether the next runs on the line's field (RunsOnValue), `number`
  // stepping on where it does; none where no number is known (below 0).
  static std::function<bool(std::int64_t)> NextNumberRunsOn(const QString& line, double& number);
  // Whether a converted BEGIN_DATA line holds words only where a row's
  // first two spectral fields would stand, after its keyword (`column`, the
  // first of them, from 1 as in a row, or 0 where the format names none):
  // such a line (the format's names again) holds no row joined on,
  // whatever its count.
  static bool JoinedWordsOnly(const QString& line, std::int64_t column);
  // The line after the source's next one, converted where `converted`, or
  // none at the end: the source goes back to where it stood, a pass over
  // the lines before, so it is looked at only on a damaged line's path.
  static std::optional<QString> LineAfterNext(CgatsText::LineSource& in, bool converted);
  // After a row joined to the BEGIN_DATA line that holds `have` of a row's
  // `need` fields: reads past the lines after it that go on with it (each
  // begins with no field a row begins with: a running number where rows are
  // `numbered`, else a name; its fields within the row's) and gives the last
  // of its lines, so that the row is named once, with them (one that holds
  // `need` already, with a line of a value's rest, but for one that begins
  // with the running number after the joined row's `number`, where that is
  // known, which begins the next row). `converted`: the layout's fields are
  // parted by blanks too (CgatsText::ConvertLine). `values`: the columns
  // (from 1, first and last) that hold numbers, or none: a line that no
  // number leads, where the joined row's next field or the rest of its last
  // would stand in one of them, goes on with no row of it. `highest`: the
  // highest running number a row of the block may have, where the count
  // tells it (rows may be gone, never more than announced).
  static std::int64_t PassJoinedRest(CgatsText::LineSource& in, std::int64_t have, std::int64_t need, bool numbered,
                                     bool converted, double number, std::pair<std::int64_t, std::int64_t> values,
                                     double highest = std::numeric_limits<double>::infinity());
  // The same where the value columns are not told.
  static std::int64_t PassJoinedRest(CgatsText::LineSource& in, std::int64_t have, std::int64_t need, bool numbered,
                                     bool converted, double number = -1);
  // Leaves out a specimen whose row holds a spectral value or wavelength
  // field in which the readers' conversion finds no number at its start
  // ("nan", "inf", "n/a", "-", a word, an empty field): read as 0, it would
  // be a value the file never held. `what` names the field ("value 6 of its
  // spectrum"); the message quotes its text.
  void LeaveOutNotANumber(const Specimen& s, std::int64_t line, const QString& what, QStringView text);
  // Leaves out a specimen whose row the end of the file cuts short (a copy
  // or download that stopped early): the values it lacks would read as 0, a
  // colour the file never held. The closing message names it with `line`,
  // where the file ends; the whole rows before it are kept.
  void LeaveOutCut(const Specimen& s, std::int64_t line);
  // Leaves out a specimen whose row holds another number of fields than its
  // format section names (`declared`). With more, a name or value with a
  // blank inside and no quotes around it split in two and moved every field
  // after it one column on, so the values read from their columns would be
  // values the file never held (a digit of the name read as a spectral value,
  // the last value dropped); with fewer, the values it lacks would read as 0.
  // The closing message names it with `line`, both counts and which of the
  // two it is; `announcer` says what names the count.
  void LeaveOutMiscounted(const Specimen& s, std::int64_t line, std::int64_t fields, std::int64_t declared,
                          const char* announcer = "NUMBER_OF_FIELDS announces");
  // Leaves out a specimen whose row's lines are in doubt (DataRow::Doubt),
  // named with the row's first line and the lines in doubt.
  void LeaveOutLinesInDoubt(const Specimen& s, const DataRow& row);
  // A row of wavelength and value pairs with more fields than its format
  // section names is read from its first fields, its surplus ignored, when
  // those give a spectrum that can be used (a trailing extra field shifts
  // nothing); otherwise, a step of 0 included, its fields do not fit the
  // header, and it is left out as above rather than kept without a spectrum
  // or named for a step its shifted fields made up.
  void TakeOverfullPairs(const std::shared_ptr<Specimen>& s, const DataRow& row, ValueColumns values,
                         std::int64_t declared);
  // Keeps a specimen read from a row that the end of the file reaches before
  // its line end, with no END_DATA after it, alike in every reader whose
  // blocks end with END_DATA: the row may be whole, or cut inside or right
  // after its last value, which the file cannot tell. The closing message
  // names it with its last line, so the user can check that value.
  void TakeMaybeCut(const std::shared_ptr<Specimen>& s, const DataRow& row, ValueColumns values);
  // The same for a specimen whose values stand on lines of their own, the
  // last of them the file's last line (`lastLine`), as Take(s, rowLine,
  // valueLines) keeps it.
  void TakeMaybeCut(const std::shared_ptr<Specimen>& s, std::int64_t rowLine,
                    const std::vector<std::int64_t>& valueLines, std::int64_t lastLine);
  // Leaves out a specimen whose row, named by its first line `line`, holds a
  // line (`longLine`) longer than the megabyte a line keeps: the rest of
  // that line was never read, so neither were the fields or the end of the
  // name it held. The message says so, rather than that values are missing.
  void LeaveOutLongLine(const Specimen& s, std::int64_t line, std::int64_t longLine);
  // The count caption for n specimens.
  void SetCount(std::int64_t n);
  // The source the reader reads the file from, whose position is the
  // import's progress.
  void Watch(const CgatsText::LineSource& in);
  // Notes a reason for the closing message (where reading stopped and why).
  void Note(const QString& text) { notes_.append(text); }
  // Ends the import: gnspec and the caption follow the rows; with at least
  // one specimen the collection is offered for Save As, marked modified, row 0
  // selected and shown, the list focused and refreshed. Then one message with
  // the notes, if any; an import that made nothing and said nothing says that
  // the file holds no specimens. A file none of whose specimens, kept or left
  // out, holds a spectral value keeps nothing, and the message says so.
  void Finish();
  // Ends an import that an error stopped part way, for a format whose reader
  // takes none of the finishing steps then: the specimens made keep their
  // rows (joining the list a piece at a time, their data columns filled) and
  // the count caption follows them; no row is selected. Rows it kept are
  // rows the user must be able to keep: with at least one, the collection is
  // offered for Save As and marked modified, as at the end of a whole
  // import, so that closing the window asks before they go; a stop that kept
  // none leaves it unmarked. One message: `why`, then the specimens left out.
  void Stopped(const QString& why);
  // The number of specimens made so far.
  std::int64_t Made() const { return w_.LstId.RowCount() - start_.Rows(); }

  // Runs `reader` over the file at `path`, as every import is run. A file
  // that cannot be read to its end (its line source throws
  // CgatsText::ReadFailed where it fails) keeps nothing of what the reader
  // made, and the one message says so.
  using Reader = void (*)(ImportFrame& f, const QString& path);
  void ReadWhole(Reader reader, const QString& path);

  // Notes, once an import, the first line of a data block that was passed
  // over as a comment (a line beginning with "#" that holds no whole row),
  // so that a short row whose name begins with "#" is never lost unsaid.
  void NoteComment(const QString& path, std::int64_t line);
  // Notes a data block's line that is no row of it (DataRows::PassOver):
  // the closing message names the first such line of the import and says
  // how many more there were, none of them as a specimen left out.
  void NoteNoRow(const QString& path, std::int64_t line);
  // Notes a data block's line that begins with a keyword of a header
  // (CgatsText::IsHeaderKeyword) and holds no whole row: no row of the block,
  // passed over; the closing message names the first such line of the import
  // with its keyword, and how many more there were.
  void NoteKeywordLine(const QString& path, std::int64_t line, const QString& keyword);
  // Notes a data block's line that begins with a word and fits no row of
  // the block (DataRows::FitsNoRow): no row, passed over; the closing
  // message names the first such line of the import with its word, and how
  // many more there were, none of them as a specimen left out. Where the
  // word stands after a row on its line (`afterRow`), the line is that row's
  // too: the message says the line goes on with the word.
  void NoteWordLine(const QString& path, std::int64_t line, const QString& word, bool afterRow = false);
  // Notes, once an import, a line outside the data blocks that was longer
  // than the megabyte a line keeps (a keyword line whose keyword or value
  // lies past what was read), so that what it held is never lost unsaid.
  void NoteLongLine(const QString& path, std::int64_t line);
  // How many specimens were left out so far, for any reason: a block with
  // one is read on to its END_DATA.
  std::int64_t LeftOut() const { return leftOut_.size(); }
  // What a NUMBER_OF_SETS of `text` that announces nothing is said to be:
  // "NUMBER_OF_SETS<where> is <its number, or its text quoted>, which
  // announces no <noun>[: it is no number]".
  static QString NoCountSaid(QStringView text, const char* noun, const QString& where = {});
  // "<path>: the file ends after <there> of the <announced> data rows that
  // NUMBER_OF_SETS announced (<n> missing)." (the rows `past` holds, which
  // stand outside a block, said so, are none of those missing); or
  // "END_DATA comes after" them,
  // with the rows that stand after it (`past`), unread, and their lines.
  // With `insideLast`, the file ends inside the last of the `there` rows it
  // holds (which the end of the file cut): "ends inside row <there> of".
  static QString RowsEndedNote(const QString& path, bool fileEnds, std::int64_t there, std::int64_t announced,
                               const DataRows::RowsPast& past = {}, bool insideLast = false);
  // Notes the whole rows that stand after a block's END_DATA, outside any
  // data block (DataRows::PastEndData): unread, said with their lines.
  void NoteRowsOutside(const QString& path, const DataRows::RowsPast& past);
  // The rows outside a block that DataRows just counted end with one that
  // lacks fields of its own (`fields` counted), and END_DATA or a keyword
  // line on line `endLine` after it: the lines right after that line that
  // hold its rest are no row of their own (PassRowsOutside).
  void RowCutOutside(std::int64_t endLine, std::int64_t fields) {
    cutOutsideEnd_ = endLine;
    cutOutsideFields_ = fields;
  }
  // The rows NoteRowsOutside said so far: rows of the file, unread, none of
  // them missing.
  std::int64_t RowsSaidOutside() const { return rowsSaidOutside_; }
  // In a reader's loop over its lines outside the data blocks, once a
  // block's END_DATA is past (AfterBlock): where the source's next line
  // begins whole rows of that block's layout (a line that begins with a
  // word is a keyword line), reads past them and says them
  // (NoteRowsOutside); false, the source where it was, where it begins none.
  bool PassRowsOutside(CgatsText::LineSource& in, const QString& path);
  // After a data format section that began on line `formatLine` and ran to
  // the end of the file, taking in the lines after it as names: the rows
  // among them, after a block's END_DATA, stand outside every block, and are
  // said with their lines as such (PassRowsOutside). The source ends at the
  // end of the file.
  void PassRowsSwallowed(CgatsText::LineSource& in, const QString& path, std::int64_t formatLine);
  // The lines after line `after`, up to line `last`, read again as lines
  // outside every block: the rows among them said with their lines as such
  // (PassRowsOutside), every other line passed. The source stands where the
  // last of them, or a row that goes on past it, ends.
  void PassRowsThrough(CgatsText::LineSource& in, const QString& path, std::int64_t after, std::int64_t last);
  // After a data format section that began on line `formatLine`, past a
  // block's END_DATA, whose `names` begin with a number (or a quote mark,
  // where the block's rows begin with one): a format names its fields with
  // words, so the section's lines are rows that stand outside every block,
  // said with their lines as such (PassRowsOutside). True, the
  // source past the section, whose names the reader does not take; false,
  // the source where it was.
  bool PassRowsInFormat(CgatsText::LineSource& in, const QString& path, std::int64_t formatLine,
                        const QString& names);
  // Whether PassRowsOutside left the source at the first line of a row that
  // goes on past BEGIN_DATA, where the block is read from (once).
  bool BlockHere() { return std::exchange(blockHere_, false); }
  // With it, the first line of that row where the row begins after the rest
  // of the row before it, said with the rows outside (DataRows::
  // BeginsWithRestSaid), or 0.
  std::int64_t RestSaidOn() { return std::exchange(restSaidOn_, 0); }
  // After a data block of `layout` was read (its rows noted): whether the
  // source stands past its END_DATA, outside every block, or its END_DATA
  // is yet to come, which PassRowsOutside then sees go by.
  void AfterBlock(const RowLayout& layout, const DataRows& rows) {
    outsideLayout_ = layout;
    outside_ = rows.EndDataPassed();
  }
  // After a data format section, before any block: a row met before the
  // BEGIN_DATA that opens one (the block's own lost to damage) stands
  // outside every block, as one after a block's END_DATA does.
  void BeforeBlock(const RowLayout& layout) {
    outsideLayout_ = layout;
    outside_ = true;
  }
  // Adds the count a NUMBER_OF_SETS line gives in its field `text` (read as
  // every reader reads a number, truncated) to the rows announced so far
  // (never past the largest count). A count of 0 or less, or a field that
  // holds no number, announces none, and the closing message names
  // NUMBER_OF_SETS and what it holds, whatever rows follow it.
  void AddAnnouncedSets(std::int64_t& announced, QStringView text, const QString& path);
  // Notes the rows of a data block that the reader leaves unread after its
  // announced ones (DataRows::NoteRowsUnread): `rows` whole rows on lines
  // `from` to `to`. `second`: the block announces none, after a block that
  // was read; or, with `announced` 0 before any block was read, no
  // NUMBER_OF_SETS line announced any row.
  void NoteRowsUnread(const QString& path, std::int64_t rows, std::int64_t announced, std::int64_t from,
                      std::int64_t to, bool second);
  // The data blocks whose rows were read so far (DataRows::NoteRowsUnread
  // counts them).
  std::int64_t BlocksRead() const { return blocksRead_; }
  // Whether a NUMBER_OF_SETS line was read (AddAnnouncedSets), whatever it
  // announced.
  bool SetsRead() const { return setsRead_; }
  // The rows announced as the last NUMBER_OF_SETS line read left them
  // (AddAnnouncedSets's `announced`), or 0.
  std::int64_t LastAnnounced() const { return lastAnnounced_; }
  void BlockRead() { ++blocksRead_; }

  // The text of a reader's "file could not be read" message.
  static QString CannotRead(const QString& path, const QString& why);
  // The spectral keyword files a reader opens with OpenSpectral.
  enum class SpectralFile { CGATS17, SOCS };
  // Opens a spectral keyword file for a reader, positioned past its first
  // line; false, after the message that says why, when it cannot be read or
  // holds no "SPECTRAL_NM" line before its last. A CGATS.17 file whose data
  // format names its spectral columns in a layout the readers do not read
  // (WavelengthColumnsOf) is refused, then or at its end for want of spectral
  // values, with WavelengthColumnsMessage, which names them.
  bool OpenSpectral(CgatsText::LineSource& in, const QString& path, SpectralFile file);

 private:
  // What every end of an import does first, a whole one (Finish) or one
  // stopped part way (Stopped): gnspec and the store follow the rows read;
  // with at least one row, the collection is offered for Save As and marked
  // modified, the count caption follows and the held rows join the list.
  // False when no row was read.
  bool KeepRowsRead();
  // What both Takes end with: the specimen kept, unless `unusable` says why
  // not or its computation refuses it (named with `rowLine`).
  void Keep(const std::shared_ptr<Specimen>& s, std::int64_t rowLine, QString unusable);
  // The notes of the closing message, the lines that were no rows among them.
  QStringList Notes() const;
  // After a TakeMaybeCut's Take, with the count of specimens made before it:
  // a specimen kept is named with its last line, whose last value may be cut.
  void NoteMaybeCut(std::int64_t before, const Specimen& s, std::int64_t lastLine);

  CollectionStore& w_;
  ImportHooks hooks_;
  ImportStart start_{w_};
  std::uint64_t messagesAtStart_;
  QStringList notes_;
  QStringList leftOut_;
  // (setsRead_: SetsRead.)
  bool commentNoted_ = false, longLineNoted_ = false, setsRead_ = false;
  std::int64_t lastAnnounced_ = 0;  // LastAnnounced
  // Lines that were no rows of a data block: how many, and the first.
  std::int64_t noRows_ = 0, noRowLine_ = 0;
  std::int64_t blocksRead_ = 0;
  // Lines outside the data blocks that PassRowsOutside found no row at.
  std::int64_t outsideMisses_ = 0;
  // The last data block's layout, and whether its END_DATA is past.
  std::optional<RowLayout> outsideLayout_;
  bool outside_ = false;
  std::int64_t rowsSaidOutside_ = 0;  // RowsSaidOutside()
  bool blockHere_ = false;
  std::int64_t restSaidOn_ = 0;
  // The keyword line that goes on with a row's quoted identifiers (its line
  // end lost), where PassRowsOutside just saw one, or 0.
  std::int64_t rowOnFormatEnd_ = 0;
  std::int64_t cutOutsideEnd_ = 0, cutOutsideFields_ = 0;  // RowCutOutside
  QString noRowPath_;
  // Keyword lines inside data blocks: how many, and the first.
  std::int64_t keywordLines_ = 0, keywordLine_ = 0;
  QString keywordPath_, keyword_;
  std::int64_t wordLines_ = 0, wordLine_ = 0;
  QString wordPath_, word_;
  bool wordAfterRow_ = false;
  SpectralValuesSeen spectralValues_;
  WavelengthColumns wavelengthColumns_;  // of the file OpenSpectral opened
  const CgatsText::LineSource* watched_ = nullptr;
  Platform::FeltProgress progress_;
};

// The window side of an export.
struct ExportHooks {
  std::function<void()> hideDialog;  // hides the export dialog
  QString title;                     // the window's title (the proposed file name)
  // Header texts of the window's metadata fields (CGATS.17 and X-Rite).
  QString originator, description, created, manufacturer, prodDate;
};

// The store indexes of the rows to export, in display order: every row, or
// the selected ones. A hidden index that names no specimen throws.
std::vector<std::int64_t> RowsToExport(const CollectionStore& w, bool all);
// The specimen at a store index; a missing one throws NilObjectException.
const Specimen& SpecimenAt(const CollectionStore& w, std::int64_t index);

// Asks for the file ("TEXT", the title followed by ".txt") and stores the
// answer in wexportfile; empty when cancelled.
QString AskExportFile(CollectionStore& w, const ExportHooks& hooks);
// Writes the whole text atomically (UTF-8, the CR LF ends it holds); false
// after the message "** Error ** Unable to open export file.".
bool WriteExport(const QString& path, const QString& text);

// Where an exporter writes its file as it makes it, a specimen's rows at a
// time, so that memory holds a piece of the text and never all of it; the
// pieces end at line ends and are encoded as WriteExport encodes a whole
// text, so the file is byte for byte the one the whole text would make. It
// goes through the atomic save: an export that fails or throws part way
// leaves no half file and the old file whole. The windows are drawn before
// the first byte (the file dialog gone), and a long export is felt as an
// import is: they repaint, and from half a second on the progress says
// "Exporting <file>" and how many of its `specimens` are written.
class ExportOut {
 public:
  ExportOut(CollectionStore& w, const QString& path, std::int64_t specimens);
  void Put(const QString& piece) { file_.Put(piece); }
  void Put(std::string_view piece) { file_.Put(piece); }
  // After each specimen.
  void Written() {
    ++written_;
    progress_.Step([this] { return written_; });
  }
  // False with the reason in *error when the file could not be written.
  bool Commit(QString* error);

 private:
  Platform::FeltProgress progress_;
  Platform::TextFileAsMade file_;
  std::int64_t written_ = 0;
};
// Commits the export; false after the export's failure message with the reason.
bool FinishExport(ExportOut& out);

// The export's failure message.
void ExportFailed(const QString& why = {});

// The spectral columns of a file that sets them once, by its first row, for
// every row: a row of another range is written in them all the same (other
// programs read that layout), 0 where it holds no value and without its
// values beyond them. Such rows are counted as they are written, so that the
// export can end saying so instead of as a plain success. A finer or coarser
// step over the same range fits.
class ColumnsFit {
 public:
  // The wavelengths of the first and the last column (none when `columns` is 0).
  ColumnsFit(std::int64_t first, std::int64_t step, std::int64_t columns)
      : first_(first), last_(first + step * (columns - 1)), any_(columns > 0) {}
  // After each row written (the first is row 1).
  void Row(const Specimen& s) {
    ++rows_;
    if (!any_) return;
    const bool lacks = s.DataStart > first_ || s.DataEnd < last_;
    const bool beyond = s.DataStart < first_ || s.DataEnd > last_;
    if (!lacks && !beyond) return;
    if (misfits_++ == 0) {
      firstRow_ = rows_;
      firstName_ = s.Id1;
      firstStart_ = s.DataStart;
      firstEnd_ = s.DataEnd;
    }
    lacks_ = lacks_ || lacks;
    beyond_ = beyond_ || beyond;
  }
  // The message of an export to `path` with rows that did not fit; empty
  // when every row fit.
  QString Message(const QString& path) const;

 private:
  std::int64_t first_, last_;
  bool any_;
  std::int64_t rows_ = 0, misfits_ = 0, firstRow_ = 0, firstStart_ = 0, firstEnd_ = 0;
  std::string firstName_;
  bool lacks_ = false, beyond_ = false;
};

// What an export's spectral column at `wavelength` (nm) holds for the row of
// specimen `s`: on the 1 nm grid (380 to 780 nm) the element of `grid`, its
// 1 nm spectrum or (`relative`) its relative one. Off the grid the 1 nm
// spectrum holds nothing, yet the column names a value the specimen may have
// measured: its own sample at exactly that wavelength is written. A column
// where it has none, and every column of a relative spectrum (which exists
// on the grid only), holds 0.
inline double SpectralColumnValue(const Specimen& s, const DoubleArray& grid, bool relative, std::int64_t wavelength) {
  const std::int64_t i = wavelength - 380;
  if (i >= 0 && i <= 400) return grid(i);
  if (relative || s.DataInc <= 0 || wavelength < s.DataStart || wavelength > s.DataEnd) return 0.0;
  const std::int64_t offset = wavelength - s.DataStart;
  if (offset % s.DataInc != 0) return 0.0;
  const std::int64_t k = offset / s.DataInc;
  return k < s.NumData && k < s.DataOriginal.Count() ? s.DataOriginal(k) : 0.0;
}

// Commits the export as FinishExport does; once written, says what `fit`
// found, if anything.
bool FinishExport(ExportOut& out, const ColumnsFit& fit, const QString& path);

// Numbers of the CGATS-style files: always with "." whatever the locale.
QString Num(double v, const char* mask);
// The same masks read once, for writers of many numbers.
inline Platform::MaskFormat NumMask(QStringView mask) { return Platform::MaskFormat(mask, Platform::NumberFormat::Period()); }
// Today as YYYY-MM-DD and as M/D/YYYY (replaceable clock).
QString TodayIso();
QString TodayMdy();

// Texts of the illuminant names of the shared illuminant order (0..18), or
// empty for any other index.
QString IlluminantName(std::int64_t index);

// A quoted text value (Platform::QuotedText): CR, LF and TAB become blanks
// so the file keeps its lines and fields, a quote mark inside is doubled.
QString Quoted(const std::string& text);
QString Quoted(const QString& text);
// Quoted's text appended as UTF-8 to the bytes of a row.
void AppendQuoted(std::string& out, const std::string& text);

}  // namespace Exchange
