#pragma once
// The rows of a data block and of a data format section as every reader of
// rows gathers them from a file's lines: how a reader's layout lays its rows
// out (RowLayout), one row gathered (DataRow), the gatherer (DataRows), the
// format sections gathered the same way, and a row's spectral fields read
// as numbers. What a reader does with a row's fields stays the reader's own.
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include <QString>

#include "exchange/cgats_text.h"
#include "platform/number_format.h"

class Specimen;

namespace Exchange {

class ImportFrame;

// How a reader's data block lays its rows out over its lines, for DataRows.
// What a reader does with a row's fields (its columns, its header's rules
// and messages) stays the reader's own; only the gathering of lines into
// rows is shared.
struct RowLayout {
  // How the reader cuts a line into fields.
  enum class Split {
    // CgatsText::ConvertLine, then at its TABs: runs of blanks and TABs
    // outside quotes part two fields (the CGATS and Quorvel text readers).
    Converted,
    // At every `separator` of the line as it stands, an empty cell staying
    // a field (TAB: MeasureTool and Murakami; comma: ColorMunki).
    AtSeparator,
  };
  Split split = Split::Converted;
  QChar separator = QLatin1Char('\t');
  // The character a line's fields stand between once the reader has cut it:
  // the separator of cells, or the TAB a converted line is written with.
  QChar FieldSeparator() const { return split == Split::AtSeparator ? separator : QChar(u'\t'); }
  // The fields a whole row holds: what the header announces
  // (NUMBER_OF_FIELDS), or the layout's own columns. Empty fields after
  // them (a spreadsheet's trailing cells) are no fields.
  std::int64_t fields = 1;
  // A field (from 1) that must begin with a number for a line to hold a
  // whole row, or 0: a SOCS data line holds its value in field 2.
  std::int64_t numberField = 0;
  // A row may span lines: a short line is joined to the next while the next
  // holds no whole row by itself and the joined row would hold no more
  // fields than announced.
  bool spansLines = false;
  // A line whose first field begins with a quote mark begins the next row
  // (the Quorvel texts, whose rows begin with a quoted identifier), unless
  // the short row before it and the row it begins, short too, hold exactly
  // a whole row together: then the two are one row, split after a field
  // of its identifiers (which are quoted as well).
  bool quoteBeginsRow = false;
  // The fields a row begins with that are its identifiers (the Quorvel
  // texts' SAMPLE_ID1 to SAMPLE_ID3), for quoteBeginsRow: a short row of
  // these alone may go on on the quote-led lines after it.
  std::int64_t identifiers = 0;
  // Where rows begin with a quote mark (quoteBeginsRow), a row's fields are
  // numbers or quoted texts: a line of words that holds no number ("#",
  // free text) goes on no row (the Quorvel texts).
  bool wordsEndRows = false;
  // The fields (from 1) of a whole row that hold numbers, or 0: where rows
  // stand on one line, a line after a short one continues it only where its
  // fields there hold numbers (a comment or a word after a short row leaves
  // it a short row). Without them, only a line that holds a number does.
  std::int64_t numbersFrom = 0, numbersTo = 0;
  // A row's first field is a number, as the layout's writer writes it (the
  // running sample number of X-Rite's SAMPLE_ID and of MeasureTool's
  // SampleID): where rows stand on one line, a line that begins a row
  // split over lines begins with one, and a row of one line whose first
  // field holds none keeps no mark of its layout.
  bool firstIsNumber = false;
  // Where rows stand on one line, the fields the header announces beside
  // those its format names, or 0: a row split over lines may hold as many
  // (a format a name short of its rows; MeasureTool's NUMBER_OF_FIELDS).
  std::int64_t announcedFields = 0;
  // Where a row's spectrum stands in pairs, each value after its wavelength:
  // the field (from 1) of its first wavelength, and how many pairs it holds,
  // or 0. A row's wavelengths are its own even run (the start and the step
  // of its first two, whole nm, each next a step on): a way of joining lines
  // under which a row's wavelength fields are none is no way the file holds
  // its rows (the CGATS.17 pairs, the Quorvel 5.0 text).
  std::int64_t wavelengthField = 0, wavelengths = 0;
  // A line whose first character other than a blank or TAB is "#" and that
  // holds no whole row by itself is a comment: no row, and the closing
  // message names the first such line (the CGATS family).
  bool comments = false;
  // The header's last column is a text column (SAMPLE_ID, SAMPLE_NAME): a
  // line that ends in a TAB one field short holds that field empty, and its
  // row is whole.
  bool lastFieldText = false;
  // The block's first line is the layout's heading, whose first
  // `headingCells` cells name its columns, or 0: the cells after them (a
  // row's head that a lost line end joined on) are read as a line of the
  // block, the heading's own cells as none (a ColorMunki heading line).
  // Where the rows' names are words, cells after them that begin no name
  // and hold fewer than a row's numbers are the heading's own too.
  std::int64_t headingCells = 0;
  // END_DATA ends the block. The spreadsheet layouts have none: their rows
  // run to the end of the file.
  bool endData = true;
  // An empty line (no character at all) is a row of its own, which holds no
  // field (DataRow::emptyLine): the spreadsheet layouts read it as a
  // specimen without a name or values, as their formats ask. A line of
  // blanks or of empty cells is still no row.
  bool emptyLineIsRow = false;
  // Where a block is one record's values (SOCS): whether a converted
  // line's field 1 is a keyword of the reader's records (SPECTRUM, which
  // opens the next, SAMPLE_LOC, NUMBER_OF_SETS...), which ends the block as
  // END_DATA does; or none.
  bool (*recordKeyword)(QStringView field) = nullptr;
  // The lines are a data format section's (GatherFormat): END_DATA_FORMAT
  // ends them, where END_DATA ends a data block, and a comment among them
  // is passed over unsaid, as a comment of the header is.
  bool formatSection = false;

  // A layout of converted lines whose whole row holds `fields`.
  static RowLayout Converted(std::int64_t fields) {
    RowLayout l;
    l.fields = fields;
    return l;
  }
  // A layout of cells at `separator` whose whole row holds `fields`.
  static RowLayout Cells(QChar separator, std::int64_t fields) {
    RowLayout l;
    l.split = Split::AtSeparator;
    l.separator = separator;
    l.fields = fields;
    return l;
  }

  // The lines of a data format section of the CGATS family (CGATS.17,
  // X-Rite, SOCS), where "#" starts a comment, whose names NUMBER_OF_FIELDS
  // counts (`declared`).
  static RowLayout CgatsFormat(std::int64_t declared) {
    RowLayout l = Converted(declared);
    l.comments = true;
    l.formatSection = true;
    return l;
  }

  // Whether a line holds no field: it is empty (but where emptyLineIsRow),
  // or blanks, TABs, control characters and (cut at a separator) separators
  // only, as a spreadsheet's row of empty cells. Such a line is no row, and
  // no part of one.
  bool HoldsNoField(const QString& line) const;
};

// One row of a data block, as DataRows gathered it from the file's lines.
struct DataRow {
  // The row's lines, trailing blanks trimmed: converted and joined (each
  // converted line ends with a TAB), or as they stand, joined at the
  // separator.
  QString text;
  // Its fields, viewing `text`: fields(n) from 1, empty beyond the last.
  CgatsText::SplitRow fields;
  std::int64_t firstLine = 0, lastLine = 0;
  // It holds the fields the layout announces, or more.
  bool whole = false;
  // No line follows its last one: the file ends there.
  bool atEnd = false;
  // Its last line ended with a line end (LineSource::LastLineEnded).
  bool lastLineEnded = true;
  // The first of its lines that was longer than the megabyte a line keeps
  // (LineSource::LastLineCut), or 0: the rest of that line, and whatever
  // fields it held, were never read.
  std::int64_t longLine = 0;

  // Where the file cannot tell the row's lines from its neighbour's:
  // - Join: its lines and the next row's (or the last row's) hold one whole
  //   row and one short of its fields whichever way they are joined, so a
  //   field of it may be the other row's;
  // - Split: its fields stand on two or more lines, each short, in a
  //   layout whose rows stand on one line each (rows that do not span
  //   lines), the lines holding exactly a row's fields;
  // - Pieces: there too, its lines and those of the rows beside it are
  //   short pieces that the layout's marks read into rows in more than one
  //   way alike (doubtFrom to doubtTo), so which row a piece belongs to
  //   cannot be told.
  // Such a row, whole or not, is left out (ImportFrame::LeaveOutLinesInDoubt).
  enum class Doubt { None, Join, Split, Pieces };
  Doubt doubt = Doubt::None;
  // The lines in doubt: the rows' for Join, the row's for Split.
  std::int64_t doubtFrom = 0, doubtTo = 0;
  // Join: none of the rows read from those lines holds its fields (each
  // reading alike leaves every one of them short).
  bool doubtAllShort = false;
  // Split: a line break stands inside one of its fields (a number's), whose
  // pieces end one line and begin the next.
  bool brokenInField = false;
  // Split: its first line holds more than a row's fields by itself (a row
  // that a lost line end joined on), the lines after it the rest of its
  // last ones: no line of it is short.
  bool overfull = false;
  // The fields its lines hold (an empty last text field not counted).
  std::int64_t gathered = 0;
  // It ended short before a line that begins with a quote mark
  // (RowLayout::quoteBeginsRow).
  bool endsBeforeQuote = false;
  // It is an empty line, a row of its own (RowLayout::emptyLineIsRow).
  bool emptyLine = false;
  // It begins inside its first line, after the fields of a row before it
  // there (a cut inside the line): the line does not begin with it.
  bool afterRowOnLine = false;
  // Where the block's rows begin with a running number, it holds a field
  // fewer than a row and its first holds no number: it lost its number, so
  // each of its fields stands a column before its own (its name among them).
  bool numberLost = false;
  // The rows that begin after it on its last line (two rows on one line,
  // the line end between them lost): a block that stops at its count (a
  // SOCS record's values) stops inside that line, and they are past it.
  std::int64_t rowsAfterOnLine = 0;

  std::int64_t Count() const { return fields.Count(); }
  bool InDoubt() const { return doubt != Doubt::None; }
  // Short of its fields where the file ends: the end of the file cut it.
  // (A row split over lines holds its fields: a line break parted them.)
  bool Cut() const { return atEnd && !whole && doubt != Doubt::Split; }
  // The file's last line, without a line end: whole, or cut inside or right
  // after its last value, which the file cannot tell.
  bool MaybeCut() const { return atEnd && !lastLineEnded; }
  // The line that field n (from 1) stands on.
  std::int64_t LineOf(std::int64_t n) const;
  // Whether a field of it begins with a number: a piece of a row's values
  // does, a comment or a line of words never.
  bool HoldsANumber() const;

  // Where each line's fields begin: (first field, line), in order.
  std::vector<std::pair<std::int64_t, std::int64_t>> lineStarts;
  // Bit k: line start k begins inside the field before it, the rest of a
  // field a line break parted, glued back (the first 64 starts).
  std::uint64_t gluedStarts = 0;
};

// The rows of one data block, gathered from its lines by one rule in every
// layout, the layouts differing only by the marks their RowLayout gives:
// - each line is classed once (Prepare): no field (blank, separators only:
//   no row, no part of one), a comment where the layout has comments, END_DATA
//   or a record's keyword (the block's end), a header keyword line (noted as
//   what it is, never a row), or a piece of a row;
// - a row begins for sure at a line whole by itself, at a quote-led
//   identifier where the block's rows begin with one (unless the line before
//   holds its identifiers only), at the running number where the layout
//   writes one, and, inside a line of more than a row's fields, at a field
//   that carries such a mark (two rows on one line);
// - the pieces between two sure starts are one run (SureStart, GoesOnRun),
//   held one at a time, read in every way the layout's marks allow by one
//   dynamic programme (ReadRun): a row of lines a to b, each line break read
//   between two fields, inside one (a number's pieces) or right after a
//   separator (the empty cell none), keeps the marks when it holds the
//   fields the layout announces, each of its kind (Keeps); the reading in
//   which the fewest rows lose a mark is the file's. A row whose first
//   wavelength is none, or that begins without the quote mark the block's
//   rows begin with, is no row of the layout; one past its count takes
//   another's fields. Where two readings fit alike, the rows between the
//   line breaks every best reading shares are in doubt (DataRow::Doubt::Join
//   where rows span lines, Pieces where they stand on one), each named by
//   its own first line; where rows stand on one line, a row read over lines
//   is DataRow::Doubt::Split;
// - END_DATA (RowLayout::endData) or the end of the file ends the block,
//   and so does the last of the `announced` rows (which tells two readings
//   apart, never undoes the one best): every row handed out, kept or left
//   out, is one of them. A block in which a row was handed out short or left
//   out is read on to its END_DATA, and where it then holds more rows than
//   announced, the closing message says so.
// The reader judges each row: whether it is whole (DataRow::whole, Cut),
// what its fields hold, and what is kept. A row may be gathered before the
// reader has judged the one before it, so the source can stand past the
// row handed out: a reader names a row by its own lines.
class DataRows {
 public:
  // The block whose rows begin at the source's next line; `announced` rows
  // (NUMBER_OF_SETS, a point count, or as many as the file holds for the
  // layouts without END_DATA). `path` names the file in the notes.
  DataRows(ImportFrame& f, CgatsText::LineSource& in, QString path, const RowLayout& layout,
           std::int64_t announced);
  // The next row of the block into `row` (its room kept from row to row);
  // false at the block's end, which the source's next line (END_DATA,
  // unread) or its end, or the count, made.
  bool Next(DataRow& row);
  // Record: a keyword line of a record (RowLayout::recordKeyword).
  enum class End { Open, Count, EndData, Record, FileEnd };
  End Ended() const { return ended_; }
  // The rows handed out so far.
  std::int64_t Read() const { return read_; }
  // Where a spreadsheet's rows begin with names: its first whole row, or
  // the line after it where a number leads that one and the heading was
  // lost (HeadingLost), told that they are words (namesTold_).
  bool NamesAreWords() const { return namesTold_; }
  // The line a spreadsheet reads as its heading holds none (no cell that a
  // number leads, as every heading's wavelength is): a whole first row that
  // a number leads may be the rest of one whose name's head stood there,
  // which the rows after it tell.
  void HeadingLost() { headingLost_ = true; }
  // The first line passed over as beginning with a word that still holds a
  // number where a row's value stands (RowLayout::numberField), or 0. Read
  // as a row, it would lose one mark, as a block short of a row does: where
  // the block ends short of its rows, the two readings fit alike, and which
  // of its lines are its rows cannot be told.
  std::int64_t PassedValueLine() const { return passedValueLine_; }
  // The rows of the file among them: a row the end of the file cut short is
  // none of the rows the file holds.
  std::int64_t Held() const { return read_ - cut_ - uncounted_; }
  // After the last row, when END_DATA or the end of the file came before the
  // announced rows: the note saying how many the block holds
  // (ImportFrame::RowsEndedNote); true when it said so.
  bool NoteRowsEnded();
  // After the last row of a data block (not a format section's), when the
  // count ended it: the whole rows that stand after the announced ones, up
  // to the first that is not whole, END_DATA or the end of the file, are
  // left unread, as a reader leaves the lines after its block, but said:
  // how many and on which lines, or, where the block announced none after a
  // block that was read, that the file holds a second block not read
  // (ImportFrame::NoteRowsUnread). The source stands after them. A block
  // that announces none before any block was read has its rows read past
  // so too, unsaid: its count's note says that none was read.
  void NoteRowsUnread();
  // Whole rows that stand where no block reads them (after the announced
  // ones, or after the block's END_DATA): how many, their lines, and the
  // line of the END_DATA they stand after (0 where none).
  struct RowsPast {
    std::int64_t rows = 0, from = 0, to = 0, endLine = 0;
    // The last row's first line, whether it is whole, and the last line of
    // the row before it (or 0).
    std::int64_t lastFrom = 0, toBefore = 0;
    bool lastWhole = true;
    // The fields the last row holds (with the lines counted with it).
    std::int64_t lastFields = 0;
    // Whether the last row begins inside its first line, after the fields
    // of a row before it there (or of the rest of a row END_DATA cut).
    bool lastAfterOnLine = false;
    // Where rows begin with a quoted identifier: whether the last row is
    // whole only by its count, a line of words among its lines after its
    // first (a keyword line, a word and a number), which holds none of its
    // fields.
    bool lastWholeByCount = false;
    // Whether the last row lacks fields of its own (short, or whole only by
    // its count), so that a BEGIN_DATA right after it may stand inside it.
    bool LastLacksFields() const { return !lastWhole || lastWholeByCount; }
    // PastRows(true): the fields of the rest of the row END_DATA cut that
    // it read past, or 0; where rows hold pairs and that rest ends in a
    // whole one, its wavelength (-1 otherwise).
    std::int64_t restFields = 0;
    double restWavelength = -1;
  };
  // After the last row, where END_DATA ended the block or stands next (the
  // count ended it): reads past that END_DATA and past the whole rows after
  // it, up to the first line that is no whole row (a keyword, BEGIN_DATA),
  // or the end of the file, and returns them; the source stands after them.
  // None where no END_DATA stands next.
  RowsPast PastEndData();
  // Whether PastEndData read past the block's END_DATA.
  bool EndDataPassed() const { return endDataPassed_; }
  // For rows read where no block is open (PastRows of the lines outside
  // every block): an END_DATA there ends nothing, as past a block's own.
  void OutsideBlocks() { endDataPassed_ = true; }
  // The block is read from the first line of a row that goes on past its
  // BEGIN_DATA, `line`, where that row begins after the rest of the row
  // before it, which was said outside every block with it: that rest is no
  // row of the block (0: the block's first line begins no such rest).
  void BeginsWithRestSaid(std::int64_t line) { restSaidOn_ = line; }
  // The block begins right after a row short of its fields that its
  // reader read itself (a row on the BEGIN_DATA line), which holds
  // `fields`: an END_DATA right after it cuts that row as it cuts one of
  // the block's, and the lines after it that hold the rest are that row's.
  void AfterShortRow(std::int64_t fields) { lastShort_ = fields; }
  // The whole rows from the source's next line on, counted the one way rows
  // are gathered, up to the first line of words that fits no row (a
  // keyword), END_DATA or the end of the file, read past, the rows short of
  // their fields among them too, not counted; with `all`, those are rows of
  // the file and counted as well, but for the rest of the row that END_DATA
  // cut (the first after it, where the block's last row handed out was
  // short by as many fields or more). The source stands after them.
  // (Without `all`, inside the block, a keyword line with a whole row right
  // after it stands among the rows: noted as what it is, passed over.)
  RowsPast PastRows(bool all = false);
  // The row just handed out is no row of the block: a line short of a row's
  // fields that holds no name where the layout's rows hold theirs (a line
  // beginning with "#" where "#" begins no comment, a line of free text).
  // It is none of the announced rows, and the closing message names it as
  // no row (ImportFrame::NoteNoRow), not as a specimen left out.
  void PassOver(const DataRow& row);
  // The rows the file's count took before this block (a Quorvel text's
  // NUMBER_OF_SETS counts the rows of all its blocks, and `announced` is
  // what is left of it): the notes give the count as the file has it.
  void CountsAfter(std::int64_t before) { before_ = before; }

 private:
  struct Line {
    QString text;  // converted, or as it stands, trailing blanks trimmed
    // The line needs neither: its text is the source's next line itself
    // (text stays empty).
    bool asItStands = false;
    std::int64_t fields = 0;
    bool noField = false, endData = false, comment = false, quoted = false, endsInTab = false, whole = false;
    // A line that converts to itself is kept as it stands: the TAB that
    // closes a converted line is added when it joins a row.
    bool closeTab = false;
    // A converted line's first character begins no number (a quote mark
    // among them).
    bool wordLed = false;
    // It holds no whole row and begins with a keyword of a header
    // (CgatsText::IsHeaderKeyword): no reading places it in a row.
    bool keyword = false;
    // DataRows::NoRow, as the line was prepared.
    bool noRow = false;
    // A quoted field of it goes on over a line break: its first field closes
    // a quote mark it does not open, or its last opens one it does not close.
    // Such a line holds no whole row, and one that begins so begins none.
    // (Set only for a line not taken as it stands, which alone may hold a
    // quote mark: read only for such a line.)
    bool inQuote = false;
    // It begins so: its first field is the rest of the line before's.
    bool quoteGoesOn = false;
    // An empty line that is a row of its own (RowLayout::emptyLineIsRow):
    // whole, so that no row goes on over it.
    bool empty = false;
  };
  // Whether a line is none of any row: it holds no field, it is a comment,
  // or a keyword line (where the rows after the count are counted, a keyword
  // line may be the reader's own and ends them, as a short row does).
  bool NoRow(const Line& l) const { return l.noRow; }
  // The source's next line, prepared once however often it is looked at.
  const Line& Ahead();
  void Prepare(const QString& raw, Line& l) const;
  // Whether a line that begins with a letter begins with a keyword of a
  // header (Line::keyword; whether it holds a whole row aside); apart, so
  // that the lines that begin otherwise cost no more for it.
  [[gnu::noinline]] bool KeywordLine(QStringView t) const;
  // A line's first word: up to its first TAB, blank or separator.
  QStringView FirstWord(QStringView t) const;
  // Whether a converted line's field 1 is the word that ends the block;
  // apart, so that the lines that begin otherwise cost no more for it.
  [[gnu::noinline]] bool IsEndWord(QStringView t) const;
  // Whether the line Ahead() prepared is a keyword line of a record
  // (RowLayout::recordKeyword).
  [[gnu::noinline]] bool RecordKeywordAhead() const;
  // Reads past the line Ahead() prepared, which is no row (a comment is
  // noted).
  void Skip();
  // Reads the line Ahead() prepared into the row: its first line, or the
  // next of a row that spans lines.
  // With `record` false (a plain line of a row that spans lines), no RunLine
  // is kept for it: ReadRun finds it again.
  void Append(DataRow& row, bool first, bool record = true);
  // Gathers the next row of the block's lines into `row`; false, the block
  // ended, at END_DATA or the end of the file.
  bool Gather(DataRow& row);
  // The row's fields from its text, and whether it is whole.
  void Close(DataRow& row, bool emptyLast) const;
  // The lines of one run, as Gather read them into a row's text: where each
  // stands in it, and what it holds.
  struct RunLine {
    RunLine(qsizetype f, qsizetype t, std::int64_t n, bool tab) : from(f), to(t), fields(n), endsInTab(tab) {}
    qsizetype from = 0, to = 0;  // its text (a converted line with its closing TAB; cells without their separator)
    // Its text in the run's text `run`.
    QStringView In(QStringView run) const { return run.mid(from, to - from); }
    std::int64_t fields = 0, line = 0;
    bool endsInTab = false, cut = false;
    bool sure = false;            // a row begins at it (a cut inside a line)
    bool inCell = false;          // that cut stands inside a cell, after its value
    bool holdsNumber = false;     // one of its fields begins with a number
    bool startsOpen = false;      // cells that begin with the separator
    bool idsOnly = false;         // quoted fields only, no more than a row's identifiers
    // A line of words that fits no row (WordLineAt), or such words after a
    // row's identifiers on its line (its line end lost before them), where
    // a line of words is no piece of a row (RowLayout::wordsEndRows): a
    // row goes on past it, without it.
    bool words = false;
    // Its wavelength goes back on the line before's, as a row's first does,
    // where the short row before may as well go on with it (ReadRun).
    bool goesBack = false;
  };
  // Whether the line ahead begins a row for sure, after the run's lines so
  // far (a mark of the layout: a whole row by itself, a quote-led identifier,
  // the running number).
  bool SureStart(const Line& l);
  // Whether the run's first line begins with a running number (runNumber_),
  // read once when asked.
  bool RunNumbered();
  // The highest running number a row of the count may have, the run's
  // first row numbered as it is (where the rows past the count are read,
  // none): rows may be gone, never more than announced.
  double HighestRunningNumber() const;
  // Where rows begin with a quoted identifier, the fields of the run's last
  // row so far: those from its last quote-led fields (its identifiers) on,
  // but for the lines that begin with a word (a word and a number: a line
  // put in among a row's lines as well as a piece of one), which tell no
  // row whole. Read when asked, from the run's text: no line costs more.
  std::int64_t RowHave() const;
  // The first field of the row that the run's field `at` stands in, where
  // rows begin with a quoted identifier: RowHave's row, read back from `at`.
  std::int64_t RowFrom(const CgatsText::SplitRow& all, std::int64_t at) const;
  // Whether a row whose count tells it whole may still lack fields, so that
  // the `after` fields standing next are its rest: a line of it after its
  // first begins with a word (a word and a number), or, where its fields
  // are pairs, inside a pair. Read from its text.
  [[gnu::cold]] bool WholeOnlyByCount(const DataRow& row, std::int64_t after) const;
  // Whether a quote-led row whose count tells it whole holds a word where
  // one of its wavelengths stands, and `after` begins with the wavelength a
  // step on from its last: that pair is its rest. Read from its fields.
  [[gnu::cold]] bool WordForWavelength(const DataRow& cut, const DataRow& after) const;
  // Whether a row that lost its identifiers alone, every pair after them
  // still there, is what `row` is, where rows begin with quoted ones.
  bool OnlyIdsLost(const DataRow& row) const;
  // The same of its `count` fields from field `from` (1, its first).
  [[gnu::cold]] bool OnlyIdsLostIn(const DataRow& row, std::int64_t count, std::int64_t from = 1) const;
  // How many rows the run's line `a` (of more than a row's fields) begins:
  // its fields in rows, two at least, or, where names lead rows, one and
  // one for each value that a name runs on.
  [[gnu::cold]] std::int64_t RowsBegun(const QString& run, std::size_t a) const;
  // The quote-led fields that end the run's last line after a number (a
  // row's last values, then some of the next row's identifiers, the line
  // end between them lost), or 0: none where the row they end is short of
  // its fields without them (its own last values, quoted), unless its values
  // are pairs and the first of those fields is a text (no value's).
  std::int64_t QuotedTail() const;
  // Where a number leads a spreadsheet's first line, its first line further
  // on that is whole, or that a word leads, tells namesTold_: from the line
  // after it (`afterAhead`) where that first line is whole itself (the rest
  // of row 1 after a line break inside its name, the piece before it read
  // as the heading: HeadingLost).
  [[gnu::noinline, gnu::cold]] void TellNamesFurtherOn(bool afterAhead);
  // Reads the lines from the one ahead (or the one after it) until `tells`
  // says one told, up to END_DATA, or, where `pastEndData`, up to a
  // keyword line past the block's first END_DATA or the next END_DATA: the
  // rows an early END_DATA leaves outside the block are written as its
  // own. The source then goes back to the line ahead.
  [[gnu::noinline, gnu::cold]] void LookFurtherOn(bool afterAhead, bool pastEndData,
                                                   const std::function<bool(const QString&, const Line&)>& tells);
  // Whether the line ahead may go on the run: a piece of a row, no block end,
  // no sure start.
  bool GoesOnRun(const Line& l);
  // Whether the row of `text` (fields `count`) keeps every mark of the
  // layout: its field count and the kind of each field; with `shortByOne`,
  // the kind of each field of a row a field short, with `overByOne`, of one
  // a field over its most (the field past it not judged).
  bool Keeps(const QString& text, std::int64_t count, bool shortByOne, bool overByOne = false) const;
  // The text of the row of run lines a to b (from 0), with the line breaks
  // of `glue` read inside a field (bit k: the break after line a + k).
  QString RowText(const QString& run, std::size_t a, std::size_t b, std::uint64_t glue) const;
  // (The routines marked cold, here or where they are defined, run only
  // where a block is damaged, or once at its end: no sound row reaches
  // them. Kept apart from the code its rows run through, their growth moves
  // none of it. Those the readers call are marked where they are defined
  // alone, so that the readers' own code is built as it would be unmarked.)
  // The one reading of a run of more than one line: the rows the layout's
  // marks fit best, handed out in order (the first into `row`, the rest held).
  [[gnu::cold]] void ReadRun(DataRow& row);
  // A line holding more than a row's fields, split where a field carries the
  // mark a row begins with (two rows on one line); and a sheet's line whose
  // last value cell goes on with a word, which the run's lines after it go
  // on with, split at that word (the next row's name, the line end before
  // it lost). (Where rows begin with a running number, one below
  // `nextNumber`, the whole row's after the run, begins a row.)
  [[gnu::cold]] void CutInsideLines(const QString& run, double nextNumber);
  bool ReadOn() const;
  // Whether a row of one line, as the run's reading gave it, begins with a
  // word (a letter, no number) and fits no row of the layout: read from its
  // first field, it holds none of a row's numbers where a row holds them (a
  // whole wavelength where a pair's stands), or its word stands where every
  // row's first field is a number (RowLayout::numbersFrom 1). Such a line (a
  // header's line, a heading of names, a word) is no row: Next passes over
  // it, not counted, and names it by its word, never as a specimen.
  [[gnu::noinline, gnu::cold]] bool FitsNoRow(const DataRow& row) const;
  // The test of FitsNoRow on a row's fields alone.
  bool FieldsFitNoRow(const CgatsText::SplitRow& fields) const;
  // Whether a line's fields from `from` on, past a row's, are a line of
  // words that fits no row (the format's names, a word and a number), which
  // a lost line end ran into the row's line: no row's, the row holds them
  // past its count. (Where rows' fields are numbers or quoted texts, words
  // without a number fit none.)
  bool WordsPast(QStringView text, const CgatsText::SplitRow& fields, std::int64_t from) const;
  // Whether line a (from 0) of the run being read is such a line: it begins
  // with a letter and its fields fit no row.
  [[gnu::noinline, gnu::cold]] bool WordLineAt(const QString& run, std::size_t a) const;
  // Whether lines a to b (from 0) of the run being read hold the fields of a
  // row after its identifiers, each of the kind the layout marks there: a
  // row whose identifiers were lost (RowLayout::quoteBeginsRow), its first
  // field in quote marks too (where its lines begin). The marks such a row
  // loses: 1, its identifiers; 2, where one of its values holds no number
  // or is lost as well, or one of its pairs is lost whole (its line gone,
  // or a word line in its place); or 0, no such row. The line breaks of
  // `glue` are read inside a field (RowText).
  [[gnu::noinline, gnu::cold]] int IdsLostAt(const QString& run, std::size_t a, std::size_t b,
                                             std::uint64_t glue = 0) const;
  // At the block's end, after a read on past the announced rows.
  [[gnu::cold]] void NoteReadOn();

  ImportFrame& f_;
  CgatsText::LineSource& in_;
  QString path_;
  RowLayout layout_;
  QLatin1StringView endWord_{"END_DATA"};  // the first field that ends the block
  std::int64_t announced_;
  std::int64_t before_ = 0;
  std::int64_t leftOutAtStart_;
  std::int64_t read_ = 0, cut_ = 0;
  // Rows named in a run read in more than one way alike beyond the fewest
  // any of those readings holds: pieces, not rows the file holds.
  std::int64_t uncounted_ = 0;
  // Rows handed out short: each is left out (or passed over, and then not
  // counted here), so the block is read on.
  std::int64_t shortRows_ = 0;
  std::int64_t gathered_ = 0;  // the rows gathered, the one held included
  bool readOnNoted_ = false;
  // The rows after the count are being counted (NoteRowsUnread): a comment
  // among them is not the block's to note.
  bool counting_ = false;
  End ended_ = End::Open;
  Line ahead_;
  std::int64_t aheadLine_ = -1;  // the line ahead_ holds
  // Of the row being gathered: its fields so far, and whether its last line
  // ended in a TAB.
  std::int64_t have_ = 0;
  bool endsInTab_ = false;

  // The rows gathered after the one handed out last, in order, handed out
  // next.
  // A deque, so that a row being gathered into it stays where it is while
  // gathering it holds more rows (a vector would move it from under the
  // reference).
  std::deque<DataRow> held_;
  // A format section's rows end at the count asked for, whatever they hold.
  bool stopAtCount_ = false;
  // The lines of the run being read (Gather), and the running number its
  // first line begins with, where it begins with one.
  std::vector<RunLine> runLines_;
  std::vector<std::int64_t> cutLines_;  // its lines cut at their megabyte
  bool lastIdsOnly_ = false;            // RunLine::idsOnly of its last line
  double runNumber_ = 0;
  // The line whose running number's written size SureStart read last, and
  // that size: the next line's run begins there as a rule, so its size is
  // not read again from the run's text.
  std::int64_t sizedLine_ = 0;
  qsizetype sizedNumber_ = 0;
  const QString* runText_ = nullptr;  // the text the run's lines are read into
  const DataRow* runRow_ = nullptr;   // the row they are read into
  bool runNumbered_ = false;
  // The layout gave a row's field count (RowLayout::fields above 0): without
  // one, each line is a row.
  bool countGiven_ = true;
  // Rows stand on one line and begin with texts, their numbers from
  // RowLayout::numbersFrom on (SureStart).
  bool namesLead_ = false;
  // The fields a line holds to be whole by itself, and the most a row holds:
  // the layout's, or more where the header announces more
  // (RowLayout::announcedFields), as a row split over lines may hold them.
  std::int64_t wholeAt_ = 1;
  // The most fields a line holds that is read as one row without a look
  // for a second row's start inside it: wholeAt_, but never two rows' of
  // the layout's own count (a header that announces as many or more: such
  // a line may as well be two rows, the line end between them lost, which
  // the mark of a row's start tells).
  std::int64_t oneRowTo_ = 1;
  // Where rows begin with quoted identifiers, the fewest fields of a row's
  // and the next row's that lost its identifiers' line (where rows hold
  // pairs, all of them but a pair): fewer past a row's are none of a
  // second row's.
  std::int64_t twoRowsFrom_ = 1;
  // The block's rows begin with a quote mark (RowLayout::quoteBeginsRow),
  // as its first row that shows its identifiers does: a file whose first
  // identifier stands unquoted marks no row so.
  bool rowsQuoted_ = false;
  // Whether a line has told rowsQuoted_ yet, and whether the lines after
  // the block's first were looked at for one that tells.
  bool quotesKnown_ = true;
  bool quotesLookedFor_ = false;
  // Whether a row has told yet whether the block's rows begin with a
  // running number (RowLayout::firstIsNumber): an X-Rite SAMPLE_ID column
  // may hold names.
  bool numberedKnown_ = true;
  bool letterLedWhole_ = false;  // a whole row that a letter leads came before, telling neither
  // Whether a running number marks the block's rows: only once a row told so.
  bool Numbered() const { return layout_.firstIsNumber && numberedKnown_; }
  // Where the layout's rows may begin with a running number, the block's
  // first row told that they begin with names instead (an X-Rite SAMPLE_ID
  // of names): a field that a number leads is then no row's identifier.
  bool namesTold_ = false;
  bool headingLost_ = false;
  // Whether a spreadsheet's first row has told namesTold_ (its names are
  // words) yet.
  bool namesKnown_ = true;
  bool endDataPassed_ = false;
  std::int64_t passedValueLine_ = 0;  // PassedValueLine()
  std::int64_t headingLine_ = 0;      // the heading's line (RowLayout::headingCells), or 0
  // The fields of the last row handed out where it was short of a row's, or
  // -1 (PastRows(true): the rest of a row END_DATA cut holds no more than
  // the fields it lacks).
  std::int64_t lastShort_ = -1;
  // The last row handed out, in the reader's room (which it may change
  // after: only its text and its lines' starts are read, by PastRows).
  const DataRow* lastRow_ = nullptr;
  // While PastRows gathers the run that begins with the rest of a quote-led
  // row END_DATA cut, the fields that row holds, or -1: ReadRun counts them
  // toward the run's first row.
  std::int64_t restHave_ = -1;
  // BeginsWithRestSaid(). (Last, so that the members the reading of every
  // row takes keep their places.)
  std::int64_t restSaidOn_ = 0;

 public:
  // Never reads on past the announced rows (a format section's names).
  void StopAtCount() { stopAtCount_ = true; }
};

// The names of a data format section, as GatherFormat gathered them.
struct FormatSection {
  // Its names in order, parted by single TABs.
  QString names;
  // How many it holds (all of them, where `names` keeps only their first
  // megabyte, as a line source keeps of a line).
  std::int64_t count = 0;
  // The BEGIN_DATA_FORMAT line, and the section's last: END_DATA_FORMAT's,
  // or the line its last names stand on.
  std::int64_t beginLine = 0, endLine = 0;
  // END_DATA_FORMAT (or the rows asked for) ended it, not the end of the file.
  bool closed = false;
  // Where "#" starts no comment (the layout has none): the first line of
  // names that begins with it, or 0.
  std::int64_t hashLine = 0;
  // The first of its lines longer than the megabyte a line keeps, or 0: the
  // names past its first megabyte were never read, nor counted.
  std::int64_t longLine = 0;
  // The first of its lines that holds no names, or 0: a header keyword's
  // (BEGIN_DATA, NUMBER_OF_SETS: a data block or its count begins there) or
  // a row's, led by a number. No section runs past it: its own
  // END_DATA_FORMAT was lost, and the one that closed it stands further on,
  // among the rows.
  std::int64_t rowsLine = 0;
};
// The names of the data format section whose lines begin at the source's
// next line (its BEGIN_DATA_FORMAT line read), gathered the one way the rows
// of a data block are (DataRows over `layout`): a line without fields, or a
// comment where the layout has comments (a line that begins with "#",
// whatever it holds: no name begins so), holds no names. `rows` rows of
// names are read (the Quorvel texts: one, of NUMBER_OF_FIELDS names, which
// may span lines), or, with RowLayout::formatSection, every line up to
// END_DATA_FORMAT, which is left unread. Lines cut at a separator are taken
// without the blanks and TABs at their ends.
FormatSection GatherFormat(ImportFrame& f, CgatsText::LineSource& in, const QString& path, const RowLayout& layout,
                           std::int64_t rows = std::numeric_limits<std::int64_t>::max());
// The message refusing a format section of `path`: for a line that begins
// with "#" where that starts no comment (hashLine), one naming that line;
// for a line too long to read whole (longLine), the field-count sentence and
// that line, whose names could not all be counted; otherwise, for names other in number than `declared` (NUMBER_OF_FIELDS) or
// a section the file ends in, the readers' field-count sentence, then where
// the section stands and what it holds.
QString FormatRefusal(const QString& path, const FormatSection& s, std::int64_t declared);
// The names of a CGATS-family data format section (CGATS.17, X-Rite, SOCS)
// whose BEGIN_DATA_FORMAT line was just read, gathered over
// RowLayout::CgatsFormat; none, its refusal shown (FormatRefusal), when the
// file ends inside it or it names another count than NUMBER_OF_FIELDS
// (`declared`).
std::optional<QString> CgatsFormatNames(ImportFrame& f, CgatsText::LineSource& in, const QString& path,
                                        std::int64_t declared);

// A gathered row's spectral value and wavelength fields read as numbers, the
// readers' one conversion (Platform::FileTextToNumber, "." or ","), keeping
// the first field that holds none, for ImportFrame::LeaveOutNotANumber.
class SpectralFields {
 public:
  explicit SpectralFields(const DataRow& row) : row_(row) {}
  // Field n as value k (from 0) of the spectrum; 0 when it holds no number.
  double Value(std::int64_t n, std::int64_t k) { return Read(n, k, false); }
  // Field n as wavelength k (from 0) of the spectrum.
  double Wavelength(std::int64_t n, std::int64_t k) { return Read(n, k, true); }
  // Whether every field read held a number.
  bool AllNumbers() const { return bad_ == 0; }
  // Leaves the specimen out, naming the first field without a number.
  void LeaveOut(ImportFrame& f, const Specimen& s) const;

 private:
  double Read(std::int64_t n, std::int64_t k, bool wavelength);
  const DataRow& row_;
  const Platform::NumberFormat& fmt_ = Platform::CurrentNumberFormat();
  std::int64_t bad_ = 0, badIndex_ = 0;
  bool badWavelength_ = false;
};

// The number a field of a file holds as the readers read it; false, with 0,
// for one that does not begin with a number.
bool FieldNumber(QStringView field, double& value);
// The same in the number format `fmt`, for a reader of many fields.
bool FieldNumber(QStringView field, const Platform::NumberFormat& fmt, double& value);
// Whether a field holds a whole number (FieldNumber's), as a wavelength is
// written.
bool WholeNumber(QStringView field, double& v);
// Whether a field is written as a value, a number or one that no finite
// number is (nan, inf, either sign, letter case aside): a line of such a
// value is a value line all the same, where a reader counts them.
bool WrittenValue(QStringView field);
// Whether wavelength `next` is a step on from `last`, the step the one
// before it, `before`, tells: a row's wavelengths rise by one step.
inline bool StepOn(double before, double last, double next) {
  return before < last && next == last + (last - before);
}
// Whether a running number, written as `number`, runs on a value (the line
// end between them lost, nothing in its place): the value ends with its
// digits and more, and leaves a value as a writer writes one (0.5 holds no
// 5, and a value written with an exponent keeps its digits).
bool RunsOnValue(QStringView value, QStringView number);
// Whether a converted line of `fields` fields is a pair whose wavelength
// is written in quote marks: a quoted whole number, then a number. An
// identifier line holds quoted texts and no number after its first.
bool QuotedWavelengthPair(QStringView line, std::int64_t fields);
// The same for a pair whose value alone is quoted: a whole number, then a
// quoted number, and nothing after them (no identifier of the next row).
bool QuotedValuePair(QStringView line, std::int64_t fields);
// Whether any of the fields is a number.
bool HoldsNumber(const CgatsText::SplitRow& fields);
// Whether a converted line holds, after its first field, one that a quote
// mark begins: where rows begin with a quoted identifier and their other
// fields are numbers, the next row's first identifier, its line end lost.
inline bool QuoteAfterFirstField(QStringView line) { return line.contains(u"\t\""); }
// Whether a text begins as a number does: a digit, a sign, "." or ",".
inline bool NumberLed(QStringView t) {
  const char16_t c = t.isEmpty() ? u'\0' : t.front().unicode();
  return static_cast<unsigned>(c - u'+') <= unsigned{u'9' - u'+'} && c != u'/';
}

}  // namespace Exchange
