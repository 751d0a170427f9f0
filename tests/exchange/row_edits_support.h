#pragma once
// Sound files in each layout File > Import reads rows of, every kind of edit
// of their lines, and the rule an edited file is read by: the generator
// records which lines hold which row and what each edit touched, and that
// record, never what a reader made of the file, says what the import must
// keep, leave out and say. Shared by the property test and its fuzz target.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

#include "exchange/import_format.h"
#include "platform/text.h"

namespace RowEdits {

// The layouts of the readers of rows, as File > Import calls them.
enum class Layout { Cgats, XRite, Socs, MeasureTool, Quorvel5, Quorvel3, ColorMunki, Murakami };
inline constexpr Layout kLayouts[] = {Layout::Cgats,    Layout::XRite,    Layout::Socs,       Layout::MeasureTool,
                                      Layout::Quorvel5, Layout::Quorvel3, Layout::ColorMunki, Layout::Murakami};
const char* LayoutName(Layout l);
Exchange::ImportFormat FormatOf(Layout l);

// The longest text a message may quote from a file (a name, a line): a
// longer one is shortened and marked as shortened ("…").
inline constexpr qsizetype kQuotedTextLimit = Platform::kQuotedTextChars;
// A field made a megabyte long.
inline constexpr qsizetype kLongField = qsizetype(1) << 20;

// A row of the file as its layout's reader reads it: name and spectrum.
struct Row {
  std::string name;
  std::int64_t start = 0, step = 0;
  std::vector<double> values;
};

// What a line of a file is.
enum class Role { Header, Sets, Row, Block, SecondBlock };

struct Line {
  QByteArray text;
  Role role = Role::Header;
  // The rows whose fields the line holds (two after a join of two rows).
  std::vector<int> rows;
  // Put in by an edit (holds no row's fields), or the line's fields taken
  // away by one (emptied, replaced by "#" or a word).
  bool foreign = false;
  // A row's line that a foreign one's fields were joined to (the line end
  // between them lost): those fields may read as the first piece of a row
  // after it, so the line may be named among lines in doubt.
  bool joinedForeign = false;
  // The rows whose line this foreign one took the place of, or among whose
  // lines it was put.
  std::vector<int> was;
  // A keyword line of a row (a SOCS record's header).
  bool keywords = false;
};

// The shapes other programs write a layout in: plain as the generator has
// always made it, names where a layout lets numbers stand (X-Rite's
// SAMPLE_ID), and rows of 80 values at 5 nm.
enum class Shape { Plain, Names, Wide };
struct Variant {
  Layout layout;
  Shape shape = Shape::Plain;
};
inline constexpr Variant kVariants[] = {
    {Layout::Cgats},      {Layout::XRite},    {Layout::Socs},     {Layout::MeasureTool},
    {Layout::Quorvel5},   {Layout::Quorvel3}, {Layout::ColorMunki}, {Layout::Murakami},
    {Layout::XRite, Shape::Names}, {Layout::Cgats, Shape::Wide}, {Layout::Quorvel3, Shape::Wide}};
std::string VariantName(Variant v);

struct Sound {
  Layout layout;
  Shape shape = Shape::Plain;
  std::vector<Line> lines;
  std::vector<Row> rows;
  char sep = '\t';
  // The rows of a row-layout's lines may span lines (the reader joins them).
  bool spans = false;
  // The layout has an END_DATA that ends its rows.
  bool endMark = true;
  // NUMBER_OF_SETS as written, or 0 for a layout without one.
  std::int64_t announced = 0;
};

// A sound file of `rows` rows; rows of unlike sampling where the layout lets
// each row have its own.
Sound Make(Layout layout, int rows, Shape shape = Shape::Plain);
// The field of a row's first line that holds its name.
int NameField(const Sound& s);

struct Edit {
  enum Kind {
    Delete,
    Empty,
    Hash,
    Word,
    InsertHash,
    InsertWord,
    InsertEmpty,
    Split,    // before field `field`
    Split3,   // before field `field` and before field `arg` (a number)
    Join,     // with the next line
    Drop,     // field `field`
    AddEnd,   // a value after the last field
    AddAfterFirst,
    TabInText,  // in field `field`
    Quote,      // field `field`
    Long,       // field `field` a megabyte longer, same value
    Cut,        // the file ends inside field `field`, or (-1) after the line, without its line end
    SetsTo,     // NUMBER_OF_SETS becomes `arg`
    RepeatBlock,  // the data block again after END_DATA
    Break,        // a line break before byte `field` of the line
    BlankJoin,    // a blank in the middle of name field `field`, and the line end after it lost
    InsertLine,   // the line `arg` put in before the line
    EndBefore,    // END_DATA moved to before the line
    Rewrite,      // value field `field` written as `arg`: comma, exponent, sign, or a text that is no finite number
    NameBlank,    // name field `field` without quotes, a blank in its middle
    NameSep,      // name field `field` quoted, the layout's separator in its middle
  };
  Edit(Kind k, int l, int f = 0, QByteArray a = {}) : kind(k), line(l), field(f), arg(std::move(a)) {}
  Kind kind;
  int line;  // 0-based in the sound file
  int field = 0;
  QByteArray arg;
  std::string Describe() const;
  // What kind of edit it is, without its place.
  std::string KindName() const;
  // The edit as C++ (`{Edit::Split, 12, 3, "2"}`), for a row of the faults found.
  std::string Cpp() const;
};

// Line k (from 0; from the end where negative) of row r, as an index of
// the sound file's lines; the first line whose first field is `start`.
int LineOfRow(const Sound& s, int r, int k);
int LineStarting(const Sound& s, const QByteArray& start);
// The fields of a line of the sound file.
int FieldsOf(const Sound& s, int line);

// Every single edit of every line.
std::vector<Edit> SingleEdits(const Sound& s);
// Whether the edit may stand beside others (pairs, chains): those that end
// the file or change it as a whole stand alone.
bool Combinable(const Edit& e);

struct Edited {
  std::vector<Line> lines;
  bool endsWithLineEnd = true;
  std::set<int> touched;  // rows an edit changed a line of or put a line into
  std::set<int> longName;  // touched rows whose name field was made a megabyte long
  int cutRow = -1;         // the row whose line the file now ends inside
  bool headerTouched = false;
  bool setsEdited = false;
  // The SOCS record whose NUMBER_OF_SETS (its count of values) an edit set
  // to setsText, or -1.
  int setsRow = -1;
  QByteArray setsText;
  bool secondBlock = false;
  int edits = 0;
  // How many edits touched each row.
  std::map<int, int> touches;
  // The names a row may be kept under besides its own: its name field as an
  // edit wrote it (quoted, with a TAB or a blank inside), as its reader may
  // take it.
  std::map<int, std::set<std::string>> names;
  // Rows an edit left a value in that is no finite number, or that hold more
  // cells than their heading names: they are left out, never kept.
  std::set<int> mustLeave;
  // Rows whose value an edit wrote another way as the same number: kept
  // whole, where no other edit touched them.
  std::set<int> sameValue;
};

// The edits applied (no two on one line).
Edited Apply(const Sound& s, std::vector<Edit> edits);
QByteArray Bytes(const Edited& e);

// What an import gave.
struct Outcome {
  std::vector<Row> kept;
  QString said;
  bool sentElsewhere = false;  // File > Import would read it with another reader, or none
};
// The edited file read as File > Import reads it, into an empty collection.
Outcome Import(Layout layout, const QByteArray& bytes);

// The rule's violations, each said as a line of text; none for a sound outcome.
std::vector<std::string> Check(const Sound& s, const Edited& e, const Outcome& o);

// The edits of a run: every single one, then `pairs` pairs on any two lines
// and `chains` chains of three on neighbouring rows, drawn from `seed`
// (all of them where there are no more).
std::vector<std::vector<Edit>> Plan(const Sound& s, std::uint64_t seed, std::size_t pairs, std::size_t chains);

// Whether the readers hold the classes of these edits (each edit's kind in
// the file's layout and shape, and the kinds of a pair or chain together):
// the property test reads those, row_edits_open the others.
bool Held(const Sound& s, const std::vector<Edit>& edits);

}  // namespace RowEdits
