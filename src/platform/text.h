#pragma once
// Texts as the program compares them, cleans them for tab-delimited files, and
// reads and writes them as text files.
//
// Text files the program writes are UTF-8 without a byte-order mark, with CR LF
// line ends (LF for PostScript). Readers accept CR LF, LF or CR, skip a UTF-8
// byte-order mark, and read a file that is not valid UTF-8 as Windows-1252.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <span>
#include <string>
#include <string_view>

#include "platform/atomic_save.h"

namespace Platform {

// Case-insensitive comparison (full Unicode case folding): <0, 0, >0.
int CompareText(const QString& a, const QString& b);
// Case-insensitive equality.
bool SameText(const QString& a, const QString& b);

// A text field of a tab-delimited file: TAB, CR, LF and form feed become spaces,
// so the field can never split a record or a line when it is read back.
QString CleanField(const QString& field);
// The same for a UTF-8 text and only the ASCII characters in `chars`, for the
// fields whose format keeps the others: a quoted value keeps its TABs, a
// clipboard record (split at TAB and form feed only) keeps its line breaks.
std::string BlankOut(std::string text, std::string_view chars);
// The same in place, for a writer that has already put the text where it goes.
void BlankOut(std::span<char> text, std::string_view chars);
// A UTF-8 text value between double quotes, as every writer of quoted values
// writes one: the ASCII characters in `blanked` become blanks, so the file
// keeps its lines and fields, and a quote mark inside is doubled, as CGATS
// readers (ours among them) take it, so the value neither ends early nor
// loses its quote marks; everything else is written as held.
std::string QuotedText(std::string_view text, std::string_view blanked);

// A name between double quotes for a message, once: a name that already
// stands between quote marks (an imported one that kept its file's) is
// shown as it is, never inside a second pair.
std::string QuotedOnce(std::string_view name);

// Why a field where a number was wanted gave none, for a message naming the
// field as `what` ("value 6 of its spectrum"): that it is empty (blanks and
// TABs only), or its text between quotes as QuotedExcerpt gives it. An import and a paste
// refuse such a value alike, so the user reads one reason for it.
QString NoNumberReason(const QString& what, QStringView field);

// Which characters an excerpt keeps as they are: every one that shows a
// glyph, or only the printable ASCII ones, for a text decoded from bytes that
// are no UTF-8, where every other character is a guess at a byte (of a binary
// file, mojibake).
enum class ExcerptChars { Printable, Ascii };
// Text taken from a file into a message: at most `maxChars` characters (a
// longer text ends in "…"), white space of any kind as a blank, and every
// character that shows no glyph (a control or format character, an unassigned
// or private code point, a lone surrogate, the replacement character) or that
// `chars` leaves out as "?", so that a damaged or binary file reads as a short
// line, never as boxes.
QString Excerpt(const QString& text, qsizetype maxChars = 40, ExcerptChars chars = ExcerptChars::Printable);

// The most characters of a text from a file (a name, a field, a line) that a
// message quotes: a name of a megabyte would fill the box past reading.
inline constexpr qsizetype kQuotedTextChars = 40;
// A text from a file quoted in a message: between double quotes once
// (QuotedOnce), as an Excerpt of at most kQuotedTextChars characters; a
// longer text ends in "…" and is said to be shortened, with its length; one
// that keeps its own quote marks is shortened inside them, so that one mark
// stands on each side.
QString QuotedExcerpt(QStringView text);

// The longest stretch of a message without a blank: a message box wraps its
// text at blanks only, so a longer one (a path, a long file name) would run
// past the box's edge and hide its end.
constexpr qsizetype kMessageWordChars = 64;
// A message as a box shows it: every word (a stretch without a blank) longer
// than `width` characters is put on lines of its own, broken after a "/"
// where it can be and otherwise inside its longest parts, so that their ends
// stay whole on one line (a name's end, its extension). Nothing is left out
// and the rest of the text is as it was.
QString BreakLongWords(const QString& text, qsizetype width = kMessageWordChars);

// Whether the first bytes of a file are those of a text: some bytes, none of
// them NUL, DEL or a control character other than TAB, LF, VT, FF and CR
// (every binary file of the program has NUL among its first bytes).
bool LooksLikeText(QByteArrayView head);

enum class LineEnd { CrLf, Lf };

// Bytes of a text file to text: skips a UTF-8 BOM; invalid UTF-8 is read as
// Windows-1252. Line ends are kept as they are.
QString DecodeText(const QByteArray& bytes);
// Whether the bytes are valid UTF-8, by the decoder DecodeText uses.
bool ValidUtf8(QByteArrayView bytes);
// Text to file bytes: UTF-8 without BOM; every line end (CR LF, LF or CR) in
// `text` becomes `lineEnd`.
QByteArray EncodeText(const QString& text, LineEnd lineEnd = LineEnd::CrLf);
// Splits at CR LF, LF or CR. A final line end ends the last line and adds no
// empty line; empty text gives no lines.
QStringList SplitLines(const QString& text);
// Windows-1252 bytes to text (0x80-0x9F as Windows maps them).
QString DecodeWindows1252(const QByteArray& bytes);

// Reads a whole text file. On failure returns false and puts a message naming
// the file and the reason into *error (when given).
bool ReadTextFile(const QString& path, QString& text, QString* error = nullptr);
bool ReadTextLines(const QString& path, QStringList& lines, QString* error = nullptr);

// The words of a write that failed, the same for every saver: "The file
// "<path>" could not be written: <reason>." and what is left there, as
// SaveFileAtomically saw it: "The file on disk was left as it was." (a
// file), "Nothing was written to it." (a pipe, a folder), or "Nothing was
// written." (nothing). A save that replaced (or made) the file but could not
// sync its folder says so instead: "The file "<path>" was replaced, but the
// disk did not confirm it: <reason>. The new file may not survive a power
// cut."
QString WriteFailed(const QString& path, const SaveFailure& failure);
// The message of a save that failed: the saver's own first line ("** Error **
// Unable to open export file.") and, from the next line on, why (for a write
// that failed, WriteFailed's words); the first line alone when there is no why.
QString SaveFailedMessage(const QString& firstLine, const QString& why);

// Writes text through SaveFileAtomically: the old file stays whole unless the new
// one was written completely. On failure returns false with a message naming the
// file and the system's reason in *error.
bool WriteTextFile(const QString& path, const QString& text, LineEnd lineEnd = LineEnd::CrLf,
                   QString* error = nullptr);
// The same for bytes that are written as they stand.
bool WriteFileBytes(const QString& path, const QByteArray& bytes, QString* error = nullptr);
// A text written to its file as it is made (FileAsMade), for texts too large
// to hold whole (exports of large collections). Each piece is encoded as
// WriteTextFile encodes a whole text; pieces that end at line ends (as a
// writer's rows do) make the file the whole text would have made.
class TextFileAsMade {
 public:
  explicit TextFileAsMade(const QString& path, LineEnd lineEnd = LineEnd::CrLf)
      : file_(path), path_(path), lineEnd_(lineEnd) {}
  void Put(const QString& piece);
  // UTF-8 (what is not is read as QString::fromUtf8 reads it).
  void Put(std::string_view piece);
  // False with WriteTextFile's message in *error when the file could not be
  // written whole; the old file is then as it was.
  bool Commit(QString* error = nullptr);

 private:
  FileAsMade file_;
  QString path_;
  LineEnd lineEnd_;
};
// Every line followed by the line end.
bool WriteTextLines(const QString& path, const QStringList& lines, LineEnd lineEnd = LineEnd::CrLf,
                    QString* error = nullptr);

}  // namespace Platform
