#pragma once
// Text helpers shared by the keyword readers of the exchange formats: the line
// tokeniser, the quoted-value reader and a line source that reads a text file
// the way the readers expect (an empty line past the end, an end test after
// every line). Qt Core only.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>
#include <QStringView>

class QIODevice;

namespace CgatsText {

// One line normalised into TAB-separated tokens followed by a TAB: runs of
// blanks and TABs outside double quotes become one TAB, quoted text keeps its
// quote marks and blanks, control characters (0-8, 10-31, 127, 255) are
// dropped and leading white space vanishes. Every character above 255 counts
// as text, so any Unicode line is accepted.
QString ConvertLine(const QString& line);
// The same, with the number of TABs in the result in `tabs`.
QString ConvertLine(const QString& line, qsizetype& tabs);
// Whether ConvertLine(line) is the line as it stands, with a TAB added at its
// end unless it ends with one: fields of printable ASCII other than quote
// marks, parted by single TABs, the first not empty. `tabs`: the TABs the
// line holds. A reader of many such lines takes them without a copy.
bool ConvertsToItself(QStringView line, qsizetype& tabs);
// ConvertLine(line, tabs) of a line that does not convert to itself,
// without looking at it for that again.
QString ConvertOtherLine(const QString& line, qsizetype& tabs);
// Whether field 1 of ConvertLine(line) is `word` (Platform::SameText), found
// without converting the rest of the line: a data row is asked whether it is
// END_DATA before it is read.
bool FirstFieldIs(QStringView line, QLatin1String word);

// Whether `field` is a keyword of a header of the exchange formats (the
// CGATS family's and the Quorvel texts', BEGIN_DATA and END_DATA among
// them), letter case ignored: a line that begins with one and holds no whole
// row is a keyword line, which no row of a data block holds.
bool IsHeaderKeyword(QStringView field);

// Whether a data format's field name names a column of text, which a row
// may leave empty: SAMPLE_ID or SAMPLE_NAME (any case).
bool NamesTextColumn(const QString& name);

// Whether ConvertLine(line) holds no field: the line is empty, or blanks,
// TABs and dropped control characters only.
bool HoldsNoField(const QString& line);
// The line without the blanks and dropped control characters at its end,
// which ConvertLine would turn into one more, empty, field; a TAB at its end
// stays.
QStringView TrimTrailingBlanks(QStringView line);
// The line without the blanks (spaces) at its end.
QStringView TrimTrailingSpaces(QStringView line);

// The text between the first and the last double quote of a line; a doubled
// quote inside stands for one quote, a lone one is dropped. Empty when the
// line has fewer than two quote marks or the quoted value is empty.
QString GetQuotedString(const QString& line);

// What a quote mark inside a quoted text stands for when it is not one of a
// pair: nothing (a keyword line) or itself (a data field, where a file of an
// older writer may hold one).
enum class LoneQuote { Drop, Keep };
// The text between the first and the last double quote of `text`, each pair
// of quote marks inside read as one, left to right: our writers, as CGATS
// writers do, double a quote mark inside a quoted value, so that the value
// keeps its fields and reads back whole. Empty with fewer than two quote marks.
QString Unquoted(QStringView text, LoneQuote lone);
// Unquoted(text, LoneQuote::Keep) of a text with two quote marks or more;
// with one, the text after it (a value whose closing quote was lost); empty
// with none.
QString QuotedOrRest(QStringView text);
// Whether a field opens a quote mark it does not close (it begins with one
// and does not end with another): a line break inside a quoted text parted
// it, and its rest begins the next line.
bool OpensQuote(QStringView field);

// Field n (from 1) of a text split at `sep`; empty beyond the last field.
QString Field(const QString& text, qsizetype n, QChar sep = QLatin1Char('\t'));
// A text split at `sep` once, for rows read field by field: field n (from 1)
// is what Field(text, n, sep) gives, without scanning the row from its start
// for every field. The views point into the text, which must outlive them.
class SplitRow {
 public:
  explicit SplitRow(const QString& text, QChar sep = QLatin1Char('\t'));
  // The same over a view; the fields view the text the view shows.
  explicit SplitRow(QStringView text, QChar sep = QLatin1Char('\t'));
  // No text yet (no field at all) until Split.
  SplitRow() = default;
  // The fields of another text, in place of the last one's: a reader of
  // many rows keeps one SplitRow and the room its fields took.
  void Split(QStringView text, QChar sep = QLatin1Char('\t'));
  // Field n (from 1); empty beyond the last field.
  QStringView operator()(qsizetype n) const {
    return n >= 1 && n <= count_ ? fields_[static_cast<std::size_t>(n - 1)] : QStringView();
  }
  qsizetype Count() const { return count_; }
  // Drops a last empty field (the one a trailing separator opens), keeping one.
  void DropTrailingEmpty() {
    if (count_ > 1 && fields_[static_cast<std::size_t>(count_ - 1)].isEmpty()) --count_;
  }
  // Keeps the first n fields (all of them when there are fewer).
  void Truncate(qsizetype n) {
    if (n >= 0 && n < count_) count_ = n;
  }
  std::span<const QStringView> Views() const { return {fields_.data(), static_cast<std::size_t>(count_)}; }

 private:
  // Room for the most fields a text split here held; the first count_ are
  // the last text's.
  std::vector<QStringView> fields_;
  qsizetype count_ = 0;
};
// Number of fields of a text split at `sep` (an empty text has one).
qsizetype FieldCount(const QString& text, QChar sep = QLatin1Char('\t'));
// Blanks and TABs removed from both ends (not other white space).
QString TrimBlanksTabs(const QString& text);
QStringView TrimBlanksTabs(QStringView text);

// Thrown by a LineSource whose file cannot be read on: a read error part
// way, never the end of the file, which would otherwise pass for a shorter
// file. A reader keeps nothing of such a file (Exchange::ImportFrame::
// ReadWhole). It is no std::exception, so no reader's catch-all of its own
// failures takes it for one of them.
struct ReadFailed {
  QString why;  // where reading stopped and the system's reason
};

// The device a LineSource reads a named file through: the file itself, unless
// a test puts a device of its own in its place (one that fails part way, as a
// disk or a network share can). Null from the opener: the file cannot be
// opened. Returns the opener it replaces; an empty one restores the files.
using FileOpener = std::function<std::unique_ptr<QIODevice>(const QString& path)>;
FileOpener SetFileOpener(FileOpener opener);
// The named file open for reading, through the opener: null, with the
// reason in *error, when it cannot be opened. Whatever reads a text file to
// import goes through it, as a LineSource does.
std::unique_ptr<QIODevice> OpenFile(const QString& path, QString* error = nullptr);

// A file's lines for a reader, handed out one by one as they are read from
// the file: the source holds the line handed out and the one after it, never
// the file, so what a reader costs follows what it keeps. A line longer than
// Platform::LineReader's limit (a megabyte) keeps its first megabyte; no
// importer reads a row that long. Built from lines, it hands those out. A
// read error throws ReadFailed from the call that meets it.
class LineSource {
 public:
  LineSource();
  explicit LineSource(const QStringList& lines);
  ~LineSource();
  LineSource(const LineSource&) = delete;
  LineSource& operator=(const LineSource&) = delete;
  // Opens the file (UTF-8 or Windows-1252, any line end, BOM skipped). False,
  // with the reason in *error, when it cannot be opened.
  bool Open(const QString& path, QString* error = nullptr);
  // From the first line again (a new reading pass).
  void Rewind();
  // From the first line again, read past up to line `line` (from 1), or to
  // the end of the file where it holds fewer: a look ahead taken back.
  void BackTo(qsizetype line);
  // The next line without its line end; an empty line once past the end.
  QString ReadLine();
  // Reads past the next line, as ReadLine does, without handing it out: once
  // no copy of it is held (PeekLine's), the line after it is read into the
  // room it took, with no new text made for it.
  void Skip();
  // The line ReadLine would return next, without reading it.
  QString PeekLine() const { return hasNext_ ? next_ : QString(); }
  // The same without a copy, valid until the next read; empty at the end.
  const QString& NextLine() const { return next_; }
  // True when no line is left to read.
  bool AtEnd() const { return !hasNext_; }
  // 1-based number of the line read last (0 before the first).
  qsizetype LineNumber() const { return read_; }
  // Whether the line read last ended with a line end: false for a last line
  // that the end of the file reaches first, which a copy or download that
  // stopped early may have cut anywhere, inside its last number too. Lines
  // given as a list are whole lines.
  bool LastLineEnded() const { return lastEnded_; }
  // The same of the line ReadLine would return next.
  bool NextLineEnded() const { return nextEnded_; }
  // Whether the line read last was longer than the megabyte a line keeps,
  // so that only its first megabyte was handed out.
  bool LastLineCut() const { return lastCut_; }
  // The number of lines, counted in a pass of its own (the reading position
  // stays where it was).
  qsizetype Count();
  // How far the reading has come, for a progress display: the bytes of the
  // file read so far and its size (lines given: lines read and their number).
  std::pair<std::int64_t, std::int64_t> Position() const;

 private:
  void Advance();

  struct File;
  std::unique_ptr<File> file_;
  QStringList lines_;  // the lines given, when built from lines
  qsizetype listPos_ = 0;
  QString next_;
  bool hasNext_ = false;
  bool nextEnded_ = true;  // whether next_ ended with a line end
  bool lastEnded_ = true;
  bool nextCut_ = false, lastCut_ = false;  // whether next_, the line read last, was cut at the limit
  qsizetype read_ = 0;
};

// Reads past the lines ahead that hold no field (HoldsNoField): inside a
// data block such a line is no row, and no part of one.
void SkipLinesWithoutFields(LineSource& in);

// Reads from the first line until one contains "SPECTRAL_NM" (any case);
// true when one was found before the last line.
bool HasSpectralData(LineSource& in);

}  // namespace CgatsText
