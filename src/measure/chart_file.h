#pragma once
// The chart definition file, for every window that writes or reads one: the
// three chart definition windows, the chart measurement windows and the
// difference chart map. One chart value, one writer, one reader.
//
// The file is UTF-8 text, one record per line, fields separated by one TAB,
// text values between double-quote characters with no escape: the format tag,
// the chart type, keyword lines, the field-name block, "NUMBER_OF_SETS",
// "BEGIN_DATA", one row per patch and "END_DATA". The reader takes the tag,
// the type, keywords and units in any letter case, CR LF, LF or CR line ends
// and a UTF-8 byte-order mark.
//
// Nothing is allocated from "NUMBER_OF_SETS": it only limits how many rows a
// row block takes, the rows are collected as they stand in the file, and every
// row block ends at its "END_DATA" line. The file is read a line at a time and
// refused as soon as it is larger than any chart the program can hold.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace ChartFile {

enum class ChartType { Reflective, Transmissive, EmissiveMonitor };

// The data fields of a row, in file order, and their number.
const QStringList& FieldNames(ChartType type);
int FieldCount(ChartType type);

enum class Units { Centimetres, Inches };

// The keys a reader knows. A chart read from a file says which it held: a key
// the file lacks leaves the window's value as it was.
enum Key : unsigned {
  kName = 1u << 0,
  kUnits = 1u << 1,
  kWidth = 1u << 2,
  kHeight = 1u << 3,
  kDescribeUL = 1u << 4,
  kDescribeUR = 1u << 5,
  kDescribeLL = 1u << 6,
  kDescribeLR = 1u << 7,
  kManufacturer = 1u << 8,
  kMaterial = 1u << 9,
  kCount = 1u << 10,
  kRowBlock = 1u << 11,  // a "BEGIN_DATA" line
};

// One chart as the file holds it. Every value is text as written or read;
// the windows convert sizes, positions and levels to numbers themselves.
struct Chart {
  ChartType Type = ChartType::Reflective;
  QString Name;
  Units ChartUnits = Units::Centimetres;
  QString Width, Height;
  QString DescribeUL, DescribeUR, DescribeLL, DescribeLR;
  QString Manufacturer, Material;
  // "NUMBER_OF_SETS" as read, its fraction dropped (the writer writes the
  // number of rows instead).
  std::int64_t Count = 0;
  // One row per patch: exactly FieldCount(Type) cells, ID first. (The
  // definition windows' reader also keeps the first row of a block counted
  // 0 or less; the Measuring reader keeps exactly the counted rows.)
  std::vector<QStringList> Rows;
  unsigned Held = 0;  // the keys the file held (reader only)

  bool Holds(Key key) const { return (Held & key) != 0; }
};

// ---- writing ------------------------------------------------------------------------

// The file's lines, without line ends, for the chart's type. Units are spelled
// "CM"/"IN" in a reflective file and "cm"/"in" in a transmissive one; the
// emissive-monitor file has no units, size, corner, manufacturer or material
// lines. Text the format cannot carry is made safe, so the file reads back
// into the same records: TAB, CR, LF and form feed in any field become
// blanks (a corner description of several lines comes back on one line), and
// a double-quote character inside a quoted value becomes an apostrophe.
QStringList Lines(const Chart& chart);
// The lines as file bytes: UTF-8 without BOM, every line ending in CR LF.
QByteArray Bytes(const Chart& chart);
// Writes the file atomically; false, with the file and the system's reason in
// *error, when it cannot be created or written (the window then shows
// kCannotWrite with that reason and keeps its chart marked modified).
bool WriteFile(const QString& path, const Chart& chart, QString* error = nullptr);

// ---- reading ------------------------------------------------------------------------

// Who reads the file, which decides what a reader makes of a file its
// writer would not have written.
//   Definition: the chart definition windows, where a user opens a chart to
//     mend it, read it as the format has it: a line that cannot be
//     interpreted is never an error. A row block takes rows up to the count,
//     its END_DATA line or the end of the file, whichever comes first; a count
//     of 0 or less, or none before the block, takes its first row; a further
//     block's rows follow those before it; a missing field is empty; sizes
//     and cells are taken as they stand.
//   Measuring: the chart measurement windows and the chart map, which size
//     their patch storage from the count and place every patch, refuse a file
//     whose count and rows disagree or whose chart they cannot place (below);
//     a block without a count before it takes no row. A display chart may
//     count 0 patches: its block takes the line after BEGIN_DATA as its row
//     and keeps none, so the chart opens with no patch to measure. A second
//     row block starts again at the chart's first patch: the chart holds the
//     last block's rows.
enum class Reader { Definition, Measuring };

enum class ReadStatus { Ok, NotAChart, WrongType, CannotOpen };

struct ReadResult {
  ReadStatus status = ReadStatus::Ok;
  QString message;  // the message to show when not Ok
  Chart chart;      // the file's chart; empty (nothing held) when not Ok
};

// The most patches a chart holds (the definition windows make no more), so a
// file with more is not one of ours and is refused as soon as it shows it.
inline constexpr std::int64_t kMaxRows = 10'000;
// The longest line a chart file can hold (a chart name, a description).
inline constexpr qsizetype kMaxLineBytes = qsizetype{1} << 20;

// Reads the file line by line, keeping only the chart; the emissive-monitor
// reader knows only "CHART_NAME" and "NUMBER_OF_SETS" of the keywords. Every
// reader refuses a file that is no chart file of its type (its first or
// second line) with kNotAChart or its type's message, and refuses as damaged
// (NotAChart with kDamaged, the line and what was wrong) a line longer than
// kMaxLineBytes and a chart of more than kMaxRows patches.
//
// The Measuring reader also refuses as damaged a count below 1 (a display
// chart's below 0, or one that is no number), a count above kMaxRows, a
// counted row block that ends before its count (the message counts the rows
// the file holds whole: a last row the file cuts off is not one), a file that
// ends before its first "BEGIN_DATA" line or inside a row block (before its
// "END_DATA"), and a reflective or transmissive chart
// whose width or height is not a number greater than 0 or one of whose
// patches breaks the patch rule (CheckPatchRect).
ReadResult Read(QIODevice& in, ChartType type, Reader reader, const QString& fileName = {});
ReadResult Read(const QByteArray& bytes, ChartType type, Reader reader);
// Reads the file at `path`; CannotOpen with kCannotOpen when it cannot be read.
// Messages about a damaged file name the file.
ReadResult ReadFile(const QString& path, ChartType type, Reader reader);

// The size rule, for the Measuring reader and for the definition windows'
// size flags: a reflective or transmissive chart's width and height are
// numbers greater than 0 (a chart of no size draws nothing and has nowhere to
// put a patch). What is wrong after the value's name: `is "0"; the chart's width
// must be a number greater than 0.`
bool IsChartSize(const QString& text);
QString SizeFaultText(const QString& value, bool width);

// The patch rule, for the Measuring reader and for the definition windows that
// make patches: a patch's left and top are numbers and its width and height
// numbers greater than 0 (a patch of no area is drawn as a line and measured
// nowhere). The first of the four texts that breaks it, or none.
struct RectFault {
  enum Cell { kNone = -1, kLeft, kTop, kWidth, kHeight };
  int cell = kNone;
  bool notANumber = false;  // else a width or height not greater than 0
  explicit operator bool() const { return cell != kNone; }
};
RectFault CheckPatchRect(const QString& left, const QString& top, const QString& width, const QString& height);
// What is wrong, after the name of the value: `is "0"; a patch's width must
// be a number greater than 0.` or `is "w", not a number.`
QString RectFaultText(const RectFault& fault, const QString& value);

inline constexpr char kNotAChart[] = "Error, not a recognized Quorvel chart file";
inline constexpr char kDamaged[] = "Error, the Quorvel chart file is damaged";
inline constexpr char kNotReflective[] = "Error, not a reflective chart file";
inline constexpr char kNotTransmissive[] = "Error, not a transmissive chart file";
inline constexpr char kNotEmissiveMonitor[] = "Error, not an emissive-monitor chart file";
inline constexpr char kCannotOpen[] = "Error, unable to open chart file.";
inline constexpr char kCannotWrite[] = "** Error ** Unable to open chart file.";

// The wrong-type message of a reader of that type.
QString WrongTypeMessage(ChartType type);

// ---- line fields --------------------------------------------------------------------

// Field n by TAB (n counts from 1): empty when the line has fewer fields.
QString TabField(const QString& line, int n);
// The text between the line's (2k-1)-th and 2k-th double-quote characters
// (k counts from 1): up to the end of the line when the closing one is
// missing, empty when the opening one is.
QString QuotedField(const QString& line, int k = 1);

}  // namespace ChartFile
