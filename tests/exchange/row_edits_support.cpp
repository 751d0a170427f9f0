#include "row_edits_support.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "colour/specimen.h"
#include "exchange/cgats_text.h"
#include "exchange_support.h"
#include "platform/recording_dialogs.h"

namespace RowEdits {

const char* LayoutName(Layout l) {
  switch (l) {
    case Layout::Cgats: return "CGATS.17";
    case Layout::XRite: return "X-Rite";
    case Layout::Socs: return "SOCS";
    case Layout::MeasureTool: return "MeasureTool";
    case Layout::Quorvel5: return "Quorvel 5.0";
    case Layout::Quorvel3: return "Quorvel 3.0";
    case Layout::ColorMunki: return "ColorMunki";
    case Layout::Murakami: return "Murakami";
  }
  return "?";
}

Exchange::ImportFormat FormatOf(Layout l) {
  using F = Exchange::ImportFormat;
  switch (l) {
    case Layout::Cgats: return F::CGATS;
    case Layout::XRite: return F::XRiteCGATS;
    case Layout::Socs: return F::SOCS;
    case Layout::MeasureTool: return F::MeasureTool;
    case Layout::Quorvel5: return F::Quorvel5;
    case Layout::Quorvel3: return F::Quorvel3;
    case Layout::ColorMunki: return F::ColorMunki;
    case Layout::Murakami: return F::MurakamiExcel;
  }
  return F::CGATS;
}

namespace {

// Value k of row r: every value of a file is its own, so a value read from
// another row's line or a wavelength off is seen.
QByteArray ValueText(int r, int k, bool percent) {
  const double v = 0.1 * (r + 1) + 0.001 * (k + 1);
  return percent ? QByteArray::number(v * 100.0, 'f', 2) : QByteArray::number(v, 'f', 4);
}

QByteArray Name(int r) { return "S0" + QByteArray::number(r + 1); }

struct Builder {
  Sound s;
  void Add(const QByteArray& text, Role role, int row = -1) {
    Line l;
    l.text = text;
    l.role = role;
    if (row >= 0) l.rows.push_back(row);
    s.lines.push_back(std::move(l));
  }
  // Row r of `count` values from `start` by `step`, recorded; its value texts.
  QList<QByteArray> AddRow(int r, std::int64_t start, std::int64_t step, int count, bool percent = false) {
    Row row;
    row.name = Name(r).toStdString();
    row.start = start;
    row.step = step;
    QList<QByteArray> texts;
    for (int k = 0; k < count; ++k) {
      texts << ValueText(r, k, percent);
      row.values.push_back(texts.back().toDouble() / (percent ? 100.0 : 1.0));
    }
    s.rows.push_back(row);
    return texts;
  }
};

// The sampling of row r where a layout lets each row have its own: the
// second row is coarser and starts later.
// Wide rows are 5 nm apart, the second starting a step later.
std::int64_t StartOf(int r, Shape shape = Shape::Plain) {
  if (shape == Shape::Wide) return r == 1 ? 385 : 380;
  return r == 1 ? 400 : 380;
}
std::int64_t StepOf(int r, Shape shape = Shape::Plain) {
  if (shape == Shape::Wide) return 5;
  return r == 1 ? 20 : 10;
}

bool IsNumber(const QByteArray& field) {
  bool ok = false;
  field.trimmed().toDouble(&ok);
  return ok;
}

}  // namespace

std::string VariantName(Variant v) {
  return std::string(LayoutName(v.layout)) + (v.shape == Shape::Names ? " (names for identifiers)"
                                              : v.shape == Shape::Wide ? " (80 values at 5 nm)"
                                                                       : "");
}

int NameField(const Sound& s) { return s.layout == Layout::XRite || s.layout == Layout::MeasureTool ? 1 : 0; }

Sound Make(Layout layout, int rows, Shape shape) {
  Builder b;
  b.s.layout = layout;
  b.s.shape = shape;
  // Values of a row (the fewest a spectrum is interpolated from) where the
  // layout lets the file choose; 80 at 5 nm in the wide shapes.
  const int n = shape == Shape::Plain ? 6 : 80;
  const auto StartOf = [shape](int r) { return ::RowEdits::StartOf(r, shape); };
  const auto StepOf = [shape](int r) { return ::RowEdits::StepOf(r, shape); };
  switch (layout) {
    case Layout::Cgats: {
      b.s.spans = true;
      b.s.announced = rows;
      b.Add("CGATS.17", Role::Header);
      b.Add("NUMBER_OF_FIELDS\t" + QByteArray::number(1 + 2 * n), Role::Header);
      b.Add("BEGIN_DATA_FORMAT", Role::Header);
      b.Add("SAMPLE_ID" + QByteArray("\tSPECTRAL_NM\tSPECTRAL_DEC").repeated(n), Role::Header);
      b.Add("END_DATA_FORMAT", Role::Header);
      b.Add("NUMBER_OF_SETS\t" + QByteArray::number(rows), Role::Sets);
      b.Add("BEGIN_DATA", Role::Block);
      for (int r = 0; r < rows; ++r) {
        const QList<QByteArray> v = b.AddRow(r, StartOf(r), StepOf(r), n);
        QByteArray line = "\"" + Name(r) + "\"";
        for (int k = 0; k < n; ++k) line += "\t" + QByteArray::number(StartOf(r) + StepOf(r) * k) + "\t" + v[k];
        b.Add(line, Role::Row, r);
      }
      b.Add("END_DATA", Role::Block);
      break;
    }
    case Layout::XRite: {
      b.s.announced = rows;
      b.Add("CGATS.17", Role::Header);
      b.Add("NUMBER_OF_FIELDS\t" + QByteArray::number(2 + n), Role::Header);
      b.Add("BEGIN_DATA_FORMAT", Role::Header);
      // With names for identifiers (R01, ...), as other programs write
      // them: 80 values at 5 nm, so that a row splits in two of a row's
      // fields' half each.
      const int step = shape == Shape::Names ? 5 : 10;
      QByteArray names = "SAMPLE_ID\tSAMPLE_NAME";
      for (int k = 0; k < n; ++k) names += "\tSPECTRAL_NM" + QByteArray::number(380 + step * k);
      b.Add(names, Role::Header);
      b.Add("END_DATA_FORMAT", Role::Header);
      b.Add("NUMBER_OF_SETS\t" + QByteArray::number(rows), Role::Sets);
      b.Add("BEGIN_DATA", Role::Block);
      for (int r = 0; r < rows; ++r) {
        const QByteArray id = shape == Shape::Names ? "R0" + QByteArray::number(r + 1) : QByteArray::number(r + 1);
        b.Add(id + "\t" + Name(r) + "\t" + b.AddRow(r, 380, step, n).join('\t'), Role::Row, r);
      }
      b.Add("END_DATA", Role::Block);
      break;
    }
    case Layout::Socs: {
      b.s.endMark = true;
      for (int r = 0; r < rows; ++r) {
        const int count = r == 1 ? n + 2 : n;  // records of unlike length
        b.Add("SPECTRUM", r == 0 ? Role::Header : Role::Row, r == 0 ? -1 : r);
        b.Add("SAMPLE_LOC\t\"" + Name(r) + "\"", Role::Row, r);
        b.Add("NUMBER_OF_FIELDS\t2", Role::Row, r);
        b.Add("BEGIN_DATA_FORMAT", Role::Row, r);
        b.Add("SPECTRAL_NM\tSPECTRAL_PCT", Role::Row, r);
        b.Add("END_DATA_FORMAT", Role::Row, r);
        b.Add("NUMBER_OF_SETS\t" + QByteArray::number(count), Role::Row, r);
        b.Add("BEGIN_DATA", Role::Row, r);
        for (std::size_t i = b.s.lines.size() - 8; i < b.s.lines.size(); ++i) b.s.lines[i].keywords = true;
        const QList<QByteArray> v = b.AddRow(r, 400, 10, count, true);
        for (int k = 0; k < count; ++k) b.Add(QByteArray::number(400 + 10 * k) + "\t" + v[k], Role::Row, r);
        b.Add("END_DATA", Role::Row, r);
        b.s.lines.back().keywords = true;
      }
      break;
    }
    case Layout::MeasureTool: {
      b.s.announced = rows;
      b.Add("LGOROWLENGTH\t1", Role::Header);
      b.Add("CREATED\t\"3/5/2012\"", Role::Header);
      b.Add("INSTRUMENTATION\t\"Spectrolino\"", Role::Header);
      b.Add("KEYWORD\t\"SampleID\"", Role::Header);
      b.Add("KEYWORD\t\"SAMPLE_NAME\"", Role::Header);
      // Its spectra are always 380 to 730 nm.
      b.Add("NUMBER_OF_FIELDS\t" + QByteArray::number(2 + 36), Role::Header);
      b.Add("BEGIN_DATA_FORMAT", Role::Header);
      QByteArray names = "SampleID\tSAMPLE_NAME";
      for (int k = 0; k < 36; ++k) names += "\tnm" + QByteArray::number(380 + 10 * k);
      b.Add(names, Role::Header);
      b.Add("END_DATA_FORMAT", Role::Header);
      b.Add("NUMBER_OF_SETS\t" + QByteArray::number(rows), Role::Sets);
      b.Add("BEGIN_DATA", Role::Block);
      for (int r = 0; r < rows; ++r)
        b.Add(QByteArray::number(r + 1) + "\t\"" + Name(r) + "\"\t" + b.AddRow(r, 380, 10, 36).join('\t'), Role::Row,
              r);
      b.Add("END_DATA", Role::Block);
      break;
    }
    case Layout::Quorvel5:
    case Layout::Quorvel3: {
      const bool five = layout == Layout::Quorvel5;
      b.s.spans = true;
      b.s.announced = rows;
      b.Add(five ? "Quorvel\t5.0" : "Quorvel\t3.0", Role::Header);
      b.Add("NUMBER_OF_SETS\t" + QByteArray::number(rows), Role::Sets);
      b.Add("SPECTRUM_TYPE\t\"Reflective\"", Role::Header);
      b.Add("NUMBER_OF_FIELDS\t" + QByteArray::number(five ? 3 + 2 * n : 6 + n), Role::Header);
      b.Add("BEGIN_DATA_FORMAT", Role::Header);
      b.Add(five ? "SAMPLE_ID1\tSAMPLE_ID2\tSAMPLE_ID3" + QByteArray("\tSPECTRAL_NM\tSPECTRAL_VAL").repeated(n)
                 : "SAMPLE_ID1\tSAMPLE_ID2\tSAMPLE_ID3\tSPECTRAL_START\tSPECTRAL_END\tSPECTRAL_INC" +
                       QByteArray("\tSPECTRAL_VAL").repeated(n),
            Role::Header);
      b.Add("END_DATA_FORMAT", Role::Header);
      b.Add("BEGIN_DATA", Role::Block);
      for (int r = 0; r < rows; ++r) {
        const QList<QByteArray> v = b.AddRow(r, StartOf(r), StepOf(r), n);
        const QByteArray ids = "\"" + Name(r) + "\"\t\"\"\t\"\"\t";
        if (five) {
          // As the export writes it: the identifiers on a line ended by a
          // TAB, then a line for each wavelength and its value.
          b.Add(ids, Role::Row, r);
          for (int k = 0; k < n; ++k)
            b.Add(QByteArray::number(StartOf(r) + StepOf(r) * k) + "\t" + v[k], Role::Row, r);
        } else {
          b.Add(ids + QByteArray::number(StartOf(r)) + "\t" + QByteArray::number(StartOf(r) + StepOf(r) * (n - 1)) +
                    "\t" + QByteArray::number(StepOf(r)) + "\t" + v.join('\t'),
                Role::Row, r);
        }
      }
      b.Add("END_DATA", Role::Block);
      break;
    }
    case Layout::ColorMunki: {
      b.s.sep = ',';
      b.s.endMark = false;
      QByteArray heading = "Name,L*,a*,b*";
      for (int k = 0; k < 36; ++k) heading += "," + QByteArray::number(380 + 10 * k) + " nm";
      b.Add(heading, Role::Header);
      for (int r = 0; r < rows; ++r)
        b.Add(Name(r) + ",50,-1.5,2.5," + b.AddRow(r, 380, 10, 36).join(','), Role::Row, r);
      break;
    }
    case Layout::Murakami: {
      b.s.endMark = false;
      b.Add("Murakami/Excel", Role::Header);
      b.Add("Sample\tNote\t390", Role::Header);
      for (int r = 0; r < rows; ++r)
        b.Add(Name(r) + "\tB0" + QByteArray::number(r + 1) + "\t" + b.AddRow(r, 390, 10, 35).join('\t'), Role::Row,
              r);
      break;
    }
  }
  return b.s;
}

int LineOfRow(const Sound& s, int r, int k) {
  std::vector<int> of;
  for (std::size_t i = 0; i < s.lines.size(); ++i)
    if (s.lines[i].role == Role::Row && std::count(s.lines[i].rows.begin(), s.lines[i].rows.end(), r))
      of.push_back(static_cast<int>(i));
  return of.at(k < 0 ? of.size() + k : static_cast<std::size_t>(k));
}

int LineStarting(const Sound& s, const QByteArray& start) {
  for (std::size_t i = 0; i < s.lines.size(); ++i)
    if (s.lines[i].text == start || s.lines[i].text.startsWith(start + '\t')) return static_cast<int>(i);
  return -1;
}

int FieldsOf(const Sound& s, int line) { return static_cast<int>(s.lines.at(line).text.split(s.sep).size()); }

namespace {
const char* const kNames[] = {"delete",        "empty",       "replace by \"#\"", "replace by a word",
                                       "insert \"#\" before", "insert a word before", "insert an empty line before",
                                       "split before field", "split in three, before fields", "join to the next",  "drop field",
                                       "add a field at the end", "add a field after the first", "TAB inside field",
                                       "quote field", "make a megabyte long: field", "cut the file inside field",
                                       "set NUMBER_OF_SETS to", "repeat the data block after END_DATA of",
                                       "break the line inside", "a blank inside the name and the line end lost:",
                                       "insert a line before", "move END_DATA before", "write a value another way:",
                                       "a blank inside the unquoted name:", "the separator inside the quoted name:"};
}  // namespace

std::string Edit::KindName() const {
  std::string k = kNames[kind];
  if (kind == InsertLine) k += " \"" + QString::fromUtf8(arg).replace(u'\t', QStringLiteral("\\t")).left(20).toStdString() + "\"";
  if (kind == Rewrite) k += " " + arg.toStdString();
  return k;
}

std::string Edit::Cpp() const {
  static const char* const kKinds[] = {"Delete", "Empty",     "Hash",       "Word",        "InsertHash", "InsertWord",
                                       "InsertEmpty", "Split", "Split3",   "Join",        "Drop",       "AddEnd",
                                       "AddAfterFirst", "TabInText", "Quote", "Long",     "Cut",        "SetsTo",
                                       "RepeatBlock", "Break", "BlankJoin", "InsertLine", "EndBefore",  "Rewrite",
                                       "NameBlank",  "NameSep"};
  QByteArray a = arg;
  a.replace('\\', "\\\\").replace('"', "\\\"").replace('\t', "\\t");
  return "{Edit::" + std::string(kKinds[kind]) + ", " + std::to_string(line) + ", " + std::to_string(field) + ", \"" +
         a.toStdString() + "\"}";
}

std::string Edit::Describe() const {
  std::string d = std::string(kNames[kind]) + " line " + std::to_string(line + 1);
  if (kind == Split || kind == Split3 || kind == Drop || kind == TabInText || kind == Quote || kind == Long || kind == Cut ||
      kind == BlankJoin || kind == Rewrite || kind == NameBlank || kind == NameSep)
    d += field < 0 ? std::string(", after its end") : ", field " + std::to_string(field + 1);
  if (kind == Break) d += ", before byte " + std::to_string(field + 1);
  if (kind == InsertLine) d += ": \"" + QString::fromUtf8(arg).replace(u'\t', QStringLiteral("\\t")).left(60).toStdString() + "\"";
  if (kind == Rewrite) d += " as " + arg.toStdString();
  if (kind == Split3) d += " and " + std::to_string(arg.toInt() + 1);
  if (kind == SetsTo) d += ": " + arg.toStdString();
  return d;
}

bool Combinable(const Edit& e) {
  return e.kind != Edit::Long && e.kind != Edit::Cut && e.kind != Edit::SetsTo && e.kind != Edit::RepeatBlock &&
         e.kind != Edit::EndBefore;
}

namespace {

// The first field of a row's line that holds a value: a line of a wavelength
// and its value holds it second.
int FirstValueField(const Sound& s, const QList<QByteArray>& f) {
  if (f.size() == 2 && IsNumber(f[0]) && IsNumber(f[1])) return 1;
  switch (s.layout) {
    case Layout::Cgats: return 2;
    case Layout::Quorvel3: return 6;
    case Layout::ColorMunki: return 4;
    case Layout::Quorvel5: return -1;  // its identifier line
    default: return 2;
  }
}

// The ways a value is written that File > Import must read as the same
// number, and texts that are no finite number.
constexpr const char* kRewrites[] = {"comma", "exponent", "sign", "nan", "inf", "1e999", "-"};

// The edits of the rule that the first edits did not try: a line break at
// every byte of a row's line, a foreign line at every line of the block
// (each header keyword line of the layout, BEGIN_DATA, END_DATA, a word and
// a number), END_DATA before each row, each row's first and last value
// written another way, a blank in an unquoted name (and the line end after
// it lost), the separator inside a quoted name.
std::vector<Edit> WideEdits(const Sound& s) {
  std::vector<Edit> out;
  const int lines = static_cast<int>(s.lines.size());
  const int R = static_cast<int>(s.rows.size());
  const bool sheet = s.layout == Layout::ColorMunki || s.layout == Layout::Murakami;
  // Every byte of the lines of every row; of the second row alone where rows
  // are wide.
  for (int i = 0; i < lines; ++i) {
    const Line& l = s.lines[i];
    if (l.role != Role::Row || l.keywords || l.rows.empty()) continue;
    if (s.shape != Shape::Plain && l.rows.front() != 1) continue;
    for (int at = 1; at < l.text.size(); ++at) out.push_back({Edit::Break, i, at});
  }
  // The foreign lines, put in before every line of the block and before its
  // end.
  std::vector<QByteArray> foreign;
  int blockFrom = -1, blockTo = -1;
  for (int i = 0; i < lines; ++i) {
    const Line& l = s.lines[i];
    if (l.role == Role::Header || l.role == Role::Sets) foreign.push_back(l.text);
    if (l.role == Role::Row && !l.keywords) {
      if (blockFrom < 0) blockFrom = i;
      blockTo = i;
    }
  }
  // (A SOCS record's keyword lines are its own: a word and a number among
  // its values.)
  if (s.layout == Layout::Socs) foreign.clear();
  else for (const char* t : {"BEGIN_DATA", "END_DATA"}) foreign.push_back(t);
  foreign.push_back(QByteArray("x") + s.sep + "0.1");
  if (blockFrom >= 0) {
    const int to = s.endMark && s.layout != Layout::Socs ? blockTo + 1 : blockTo;
    for (int i = blockFrom; i <= to && i < lines; ++i)
      for (const QByteArray& t : foreign) out.push_back({Edit::InsertLine, i, 0, t});
  }
  for (int r = 0; r < R; ++r) {
    const int first = LineOfRow(s, r, 0);
    if (s.endMark && s.layout != Layout::Socs) out.push_back({Edit::EndBefore, first});
    // The first and the last value of the row.
    std::vector<std::pair<int, int>> values;
    for (int k : {0, -1}) {
      int line = -1;
      // (The first line of a Quorvel 5.0 row holds its identifiers; a SOCS
      // record's first lines are its keywords.)
      for (int i = 0; i < lines; ++i) {
        const Line& l = s.lines[i];
        if (l.role != Role::Row || l.keywords || l.rows.empty() || l.rows.front() != r) continue;
        if (FirstValueField(s, l.text.split(s.sep)) < 0) continue;
        if (line < 0 || k < 0) line = i;
        if (k == 0) break;
      }
      if (line < 0) continue;
      const QList<QByteArray> f = s.lines[line].text.split(s.sep);
      values.push_back({line, k == 0 ? FirstValueField(s, f) : static_cast<int>(f.size()) - 1});
    }
    for (const auto& [line, field] : values)
      for (const char* w : kRewrites) out.push_back({Edit::Rewrite, line, field, w});
    const int nameField = NameField(s);
    if (s.layout == Layout::XRite || s.layout == Layout::MeasureTool) out.push_back({Edit::NameBlank, first, nameField});
    if (s.layout == Layout::MeasureTool || s.layout == Layout::ColorMunki) out.push_back({Edit::NameSep, first, nameField});
    if ((s.layout == Layout::XRite || s.layout == Layout::MeasureTool || sheet) && first + 1 < lines)
      out.push_back({Edit::BlankJoin, first, nameField});
  }
  return out;
}

}  // namespace

std::vector<Edit> SingleEdits(const Sound& s) {
  std::vector<Edit> out;
  const int lines = static_cast<int>(s.lines.size());
  for (int i = 0; i < lines; ++i) {
    const Line& l = s.lines[i];
    const QList<QByteArray> f = l.text.split(s.sep);
    const int nf = static_cast<int>(f.size());
    for (Edit::Kind k : {Edit::Delete, Edit::Empty, Edit::Hash, Edit::Word, Edit::InsertHash, Edit::InsertWord,
                         Edit::InsertEmpty, Edit::AddEnd, Edit::AddAfterFirst})
      out.push_back({k, i});
    if (i + 1 < lines) out.push_back({Edit::Join, i});
    for (int j = 1; j < nf; ++j) out.push_back({Edit::Split, i, j});
    if (nf >= 3) {
      out.push_back({Edit::Split3, i, 1, "2"});
      if (nf >= 6) out.push_back({Edit::Split3, i, nf / 3, QByteArray::number(2 * nf / 3)});
    }
    for (int j = 0; j < nf; ++j) out.push_back({Edit::Drop, i, j});
    for (int j = 0; j < nf; ++j) {
      const bool text = !IsNumber(f[j]) && !f[j].isEmpty() && f[j] != "\"\"";
      if (text) out.push_back({Edit::TabInText, i, j});
      if (!f[j].startsWith('"') && (j == 0 || j == nf - 1)) out.push_back({Edit::Quote, i, j});
    }
    // A megabyte (each a file of its own, so fewer of them): in the first
    // and the last field of a row's first line, the first of each line of
    // the second row and a middle one of its first, a SOCS record's name,
    // the count and the names of the data format; the file cut inside the
    // first and the last field of every line, and after it.
    std::set<int> longs;
    const bool first = l.role == Role::Row && !l.keywords && LineOfRow(s, l.rows.front(), 0) == i;
    if (l.role == Role::Row && !l.keywords && (first || l.rows.front() == 1)) longs.insert(0);
    if (first || (l.keywords && l.text.startsWith("SAMPLE_LOC"))) longs.insert(nf - 1);
    if (first && l.rows.front() == 1) longs.insert(nf / 2);
    if (l.role == Role::Sets || (l.role == Role::Header && nf > 3)) longs.insert(0);
    // A SOCS record's keyword lines are its header as much as its row: each
    // line of the second record, the first and the last field.
    if (s.layout == Layout::Socs && !l.rows.empty() && l.rows.front() == 1) longs.insert({0, nf - 1});
    for (int j : longs) out.push_back({Edit::Long, i, j});
    for (int j : std::set<int>{0, nf - 1}) out.push_back({Edit::Cut, i, j});
    out.push_back({Edit::Cut, i, -1});
    // The file's count of rows, or a SOCS record's count of values.
    const bool recordCount = s.layout == Layout::Socs && l.keywords && l.text.startsWith("NUMBER_OF_SETS\t");
    if (l.role == Role::Sets || recordCount)
      for (const char* v : {"+1", "-1", "0", "-3", "abc"}) {
        Edit e{Edit::SetsTo, i};
        const std::int64_t count = recordCount ? f.back().toLongLong() : s.announced;
        e.arg = v == std::string("+1")   ? QByteArray::number(count + 1)
                : v == std::string("-1") ? QByteArray::number(count - 1)
                                         : QByteArray(v);
        out.push_back(e);
      }
  }
  if (s.endMark && s.layout != Layout::Socs) out.push_back({Edit::RepeatBlock, lines - 1});
  for (Edit& e : WideEdits(s)) out.push_back(std::move(e));
  return out;
}

namespace {

void Touch(Edited& e, const Line& l) {
  e.touched.insert(l.rows.begin(), l.rows.end());
  for (int r : l.rows) ++e.touches[r];
  // A SOCS record's keyword lines are its header as well as its row.
  if (l.role == Role::Header || l.role == Role::Block || l.role == Role::Sets || l.keywords) e.headerTouched = true;
}

QByteArray MiddleInsert(const QByteArray& field, const QByteArray& what) {
  if (field.size() >= 2 && field.startsWith('"') && field.endsWith('"')) {
    const qsizetype at = 1 + (field.size() - 2) / 2;
    return field.left(at) + what + field.mid(at);
  }
  return field.left(field.size() / 2) + what + field.mid(field.size() / 2);
}

// Where an edit wrote the name field of a row's first line anew, the names
// its reader may keep the row under: the field as it stands, without its
// quotes, with a blank for a TAB.
void NameWritten(Edited& e, const Sound& s, const Line& l, int line, int field, const QByteArray& text) {
  if (l.rows.empty() || l.foreign || field != NameField(s) || LineOfRow(s, l.rows.front(), 0) != line) return;
  QByteArray bare = text;
  if (bare.size() >= 2 && bare.startsWith('"') && bare.endsWith('"')) bare = bare.mid(1, bare.size() - 2).replace("\"\"", "\"");
  for (QByteArray t : {text, bare}) {
    e.names[l.rows.front()].insert(t.toStdString());
    e.names[l.rows.front()].insert(t.replace('\t', ' ').toStdString());
  }
}

// Value text `v` written another way as the same number, or as a text that
// is none.
QByteArray Rewritten(const QByteArray& v, const QByteArray& how) {
  if (how == "comma") return QByteArray(v).replace('.', ',');
  if (how == "sign") return "+" + v;
  if (how == "exponent") return QByteArray::number(v.toDouble() * 1000.0, 'f', 6) + "E-03";
  return how;
}

}  // namespace

Edited Apply(const Sound& s, std::vector<Edit> edits) {
  Edited e;
  e.lines = s.lines;
  e.edits = static_cast<int>(edits.size());
  std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.line > b.line; });
  const char sep = s.sep;
  for (const Edit& ed : edits) {
    const int i = ed.line;
    if (i >= static_cast<int>(e.lines.size())) continue;  // cut away by an edit after it
    Line& l = e.lines[i];
    QList<QByteArray> f = l.text.split(sep);
    auto foreign = [&](const QByteArray& text) {
      Line n;
      n.text = text;
      n.role = l.role == Role::Sets ? Role::Header : l.role;
      n.foreign = true;
      return n;
    };
    switch (ed.kind) {
      case Edit::Delete:
        Touch(e, l);
        e.lines.erase(e.lines.begin() + i);
        break;
      case Edit::Empty:
      case Edit::Hash:
      case Edit::Word: {
        Touch(e, l);
        const std::vector<int> was = l.rows;
        l = foreign(ed.kind == Edit::Empty ? QByteArray() : ed.kind == Edit::Hash ? QByteArray("#") : QByteArray("abc"));
        l.was = was;
        break;
      }
      case Edit::InsertHash:
      case Edit::InsertWord:
      case Edit::InsertEmpty: {
        // Inside a row's lines it touches that row; between two rows, neither.
        std::vector<int> inside;
        if (i > 0) {
          for (int r : l.rows)
            if (std::count(e.lines[i - 1].rows.begin(), e.lines[i - 1].rows.end(), r)) inside.push_back(r);
        }
        e.touched.insert(inside.begin(), inside.end());
        if ((l.role != Role::Row && (i == 0 || e.lines[i - 1].role != Role::Row)) || l.keywords ||
            (i > 0 && e.lines[i - 1].keywords))
          e.headerTouched = true;
        Line n = foreign(ed.kind == Edit::InsertEmpty  ? QByteArray()
                         : ed.kind == Edit::InsertHash ? QByteArray("#")
                                                       : QByteArray("abc"));
        n.was = inside;
        if (l.role != Role::Row) n.role = Role::Header;
        e.lines.insert(e.lines.begin() + i, n);
        break;
      }
      case Edit::Split: {
        Touch(e, l);
        Line second = l;
        l.text = f.mid(0, ed.field).join(sep);
        second.text = f.mid(ed.field).join(sep);
        e.lines.insert(e.lines.begin() + i + 1, second);
        break;
      }
      case Edit::Split3: {
        Touch(e, l);
        const int j2 = ed.arg.toInt();
        Line second = l, third = l;
        l.text = f.mid(0, ed.field).join(sep);
        second.text = f.mid(ed.field, j2 - ed.field).join(sep);
        third.text = f.mid(j2).join(sep);
        e.lines.insert(e.lines.begin() + i + 1, {second, third});
        break;
      }
      case Edit::Join: {
        if (i + 1 >= static_cast<int>(e.lines.size())) break;  // the line after it cut away by an edit after it
        Touch(e, l);
        Line& next = e.lines[i + 1];
        Touch(e, next);
        l.text += sep + next.text;
        for (int r : next.rows)
          if (!std::count(l.rows.begin(), l.rows.end(), r)) l.rows.push_back(r);
        if (l.rows.empty() && !next.rows.empty()) l.role = Role::Row;
        l.joinedForeign = l.joinedForeign || next.joinedForeign || l.foreign != next.foreign;
        l.foreign = l.foreign && next.foreign;
        e.lines.erase(e.lines.begin() + i + 1);
        break;
      }
      case Edit::Drop:
        Touch(e, l);
        f.removeAt(ed.field);
        l.text = f.join(sep);
        break;
      case Edit::AddEnd:
        Touch(e, l);
        l.text += sep + QByteArray("0.5");
        break;
      case Edit::AddAfterFirst:
        Touch(e, l);
        f.insert(1, "0.5");
        l.text = f.join(sep);
        break;
      case Edit::TabInText:
        Touch(e, l);
        f[ed.field] = MiddleInsert(f[ed.field], "\t");
        NameWritten(e, s, l, i, ed.field, f[ed.field]);
        l.text = f.join(sep);
        break;
      case Edit::Quote:
        Touch(e, l);
        f[ed.field] = "\"" + f[ed.field] + "\"";
        NameWritten(e, s, l, i, ed.field, f[ed.field]);
        l.text = f.join(sep);
        break;
      case Edit::Break: {
        Touch(e, l);
        Line second = l;
        second.text = l.text.mid(ed.field);
        l.text = l.text.left(ed.field);
        e.lines.insert(e.lines.begin() + i + 1, second);
        break;
      }
      case Edit::NameBlank:
      case Edit::NameSep:
      case Edit::BlankJoin: {
        Touch(e, l);
        QByteArray bare = f[ed.field];
        if (bare.size() >= 2 && bare.startsWith('"') && bare.endsWith('"')) bare = bare.mid(1, bare.size() - 2);
        if (ed.kind == Edit::NameSep) {
          f[ed.field] = "\"" + MiddleInsert(bare, QByteArray(1, sep)) + "\"";
          // A spreadsheet's comma separates whatever the quotes: the row
          // holds a cell more than its heading names.
          if (s.layout == Layout::ColorMunki) e.mustLeave.insert(l.rows.begin(), l.rows.end());
        } else {
          f[ed.field] = MiddleInsert(bare, " ");
        }
        NameWritten(e, s, l, i, ed.field, f[ed.field]);
        l.text = f.join(sep);
        if (ed.kind == Edit::BlankJoin && i + 1 < static_cast<int>(e.lines.size())) {
          Line& next = e.lines[i + 1];
          Touch(e, next);
          l.text += next.text;  // its line end lost: nothing between
          for (int r : next.rows)
            if (!std::count(l.rows.begin(), l.rows.end(), r)) l.rows.push_back(r);
          e.lines.erase(e.lines.begin() + i + 1);
        }
        break;
      }
      case Edit::InsertLine: {
        std::vector<int> inside;
        if (i > 0) {
          for (int r : l.rows)
            if (std::count(e.lines[i - 1].rows.begin(), e.lines[i - 1].rows.end(), r)) inside.push_back(r);
        }
        e.touched.insert(inside.begin(), inside.end());
        for (int r : inside) ++e.touches[r];
        Line n = foreign(ed.arg);
        n.was = inside;
        n.role = Role::Row;
        e.lines.insert(e.lines.begin() + i, n);
        break;
      }
      case Edit::EndBefore: {
        // The block's END_DATA, the last line of the sound file.
        for (int j = static_cast<int>(e.lines.size()) - 1; j > i; --j)
          if (e.lines[j].role == Role::Block && e.lines[j].text == "END_DATA") {
            Line end = e.lines[j];
            e.lines.erase(e.lines.begin() + j);
            e.lines.insert(e.lines.begin() + i, end);
            break;
          }
        break;
      }
      case Edit::Rewrite: {
        Touch(e, l);
        const QByteArray was = f[ed.field];
        f[ed.field] = Rewritten(was, ed.arg);
        const bool same = ed.arg == "comma" || ed.arg == "sign" || ed.arg == "exponent";
        // A spreadsheet's comma separates: the row holds a cell more.
        if (!same || (ed.arg == "comma" && sep == ',' && was.contains('.')))
          e.mustLeave.insert(l.rows.begin(), l.rows.end());
        else
          e.sameValue.insert(l.rows.begin(), l.rows.end());
        l.text = f.join(sep);
        break;
      }
      case Edit::Long: {
        Touch(e, l);
        QByteArray& field = f[ed.field];
        if (IsNumber(field)) {
          field = QByteArray(kLongField, '0') + field;
        } else {
          for (int r : l.rows)
            if (field.contains(QByteArray::fromStdString(s.rows[r].name))) e.longName.insert(r);
          field = MiddleInsert(field, QByteArray(kLongField, 'x'));
        }
        l.text = f.join(sep);
        break;
      }
      case Edit::Cut: {
        Touch(e, l);
        if (ed.field >= 0) {
          qsizetype at = 0;
          for (int j = 0; j < ed.field; ++j) at += f[j].size() + 1;
          at += (f[ed.field].size() + 1) / 2;
          l.text = l.text.left(at);
        }
        if (!l.rows.empty()) e.cutRow = l.rows.front();
        // The rows after it are gone, but the header is not edited for
        // their lines.
        for (std::size_t j = i + 1; j < e.lines.size(); ++j)
          e.touched.insert(e.lines[j].rows.begin(), e.lines[j].rows.end());
        e.lines.erase(e.lines.begin() + i + 1, e.lines.end());
        e.endsWithLineEnd = false;
        break;
      }
      case Edit::SetsTo:
        if (l.keywords) {
          // A SOCS record's count of its values: that record's line.
          Touch(e, l);
          e.setsRow = l.rows.front();
        } else {
          e.setsEdited = true;
        }
        e.setsText = ed.arg;
        l.text = "NUMBER_OF_SETS\t" + ed.arg;
        break;
      case Edit::RepeatBlock: {
        std::vector<Line> block;
        bool in = false;
        for (const Line& x : s.lines) {
          if (x.role == Role::Block && x.text == "BEGIN_DATA") in = true;
          if (in) {
            Line c = x;
            c.role = Role::SecondBlock;
            c.rows.clear();
            block.push_back(c);
          }
          if (x.role == Role::Block && x.text == "END_DATA") in = false;
        }
        e.lines.insert(e.lines.end(), block.begin(), block.end());
        e.secondBlock = true;
        break;
      }
    }
  }
  // A header line put in after an END_DATA, before a later BEGIN_DATA,
  // stands where the file's header goes on: the block after it is read
  // under it (a NUMBER_OF_FIELDS there is that block's count), so it edits
  // the header as much as a header line changed in place.
  // (A line of one of the header's keywords, whatever its value: the
  // file's first line names its layout, no keyword.)
  const auto keyword = [](const QByteArray& text) { return text.trimmed().split('\t').front().toUpper(); };
  std::set<QByteArray> keywords;
  for (std::size_t i = 1; i < s.lines.size(); ++i)
    if (s.lines[i].role == Role::Header || s.lines[i].role == Role::Sets) keywords.insert(keyword(s.lines[i].text));
  bool inBlock = false, putBetween = false;
  for (const Line& l : e.lines) {
    const QByteArray first = keyword(l.text);
    if (first == "BEGIN_DATA") {
      inBlock = true;
      e.headerTouched = e.headerTouched || putBetween;
    } else if (first == "END_DATA") {
      inBlock = false;
      putBetween = false;
    } else if (!inBlock && l.foreign && keywords.count(first)) {
      putBetween = true;
    }
  }
  return e;
}

QByteArray Bytes(const Edited& e) {
  QByteArray b;
  for (std::size_t i = 0; i < e.lines.size(); ++i) {
    b += e.lines[i].text;
    if (i + 1 < e.lines.size() || e.endsWithLineEnd) b += "\r\n";
  }
  return b;
}

Outcome Import(Layout layout, const QByteArray& bytes) {
  Outcome o;
  {
    QBuffer file;
    file.setData(bytes);
    if (!file.open(QIODevice::ReadOnly) || Exchange::DetectImportFormat(file, nullptr) != FormatOf(layout)) {
      o.sentElsewhere = true;
      return o;
    }
  }
  // The readers' line source reads the bytes from memory: thousands of
  // files, some of a megabyte, never touch the disk.
  static QTemporaryDir dir;
  static const QString path = ExchangeTest::WriteFile(dir, QStringLiteral("edited.txt"), QByteArray());
  const CgatsText::FileOpener previous = CgatsText::SetFileOpener([&bytes](const QString&) -> std::unique_ptr<QIODevice> {
    auto device = std::make_unique<QBuffer>();
    device->setData(bytes);
    device->open(QIODevice::ReadOnly);
    return device;
  });
  struct Restore {
    const CgatsText::FileOpener& previous;
    ~Restore() { CgatsText::SetFileOpener(previous); }
  } restore{previous};
  RecordingDialogs dialogs;
  ExchangeTest::Store w;
  w.wcollectionfile = path.toStdString();
  ExchangeTest::ImportAs(w, path, FormatOf(layout));
  o.said = dialogs.messages.join(u'\n');
  for (std::int64_t n = 0; n < w.gnspec; ++n) {
    const Specimen* sp = w.RowSpecimen(n);
    if (!sp) continue;
    Row r;
    r.name = sp->Id1;
    r.start = sp->DataStart;
    r.step = sp->DataInc;
    for (std::int64_t k = 0; k < sp->NumData && k < sp->DataOriginal.Count(); ++k) r.values.push_back(sp->DataOriginal(k));
    o.kept.push_back(std::move(r));
  }
  return o;
}

namespace {

// How many values of `kept` differ from the row's, or -1 where its sampling
// or its number of values is not the row's.
int Differences(const Row& kept, const Row& row) {
  if (kept.start != row.start || kept.step != row.step || kept.values.size() != row.values.size()) return -1;
  int d = 0;
  for (std::size_t k = 0; k < row.values.size(); ++k)
    if (std::abs(kept.values[k] - row.values[k]) > 1e-12) ++d;
  return d;
}

// Where an edit of a header line changes what its reader reads of the rows
// (the wavelengths its data format names): every value kept is one of the
// row's own, in order, or a 0 where the row holds none.
bool ValuesOf(const Row& kept, const Row& row) {
  std::size_t from = 0;
  bool any = false;
  for (double v : kept.values) {
    if (v == 0.0) continue;
    while (from < row.values.size() && std::abs(row.values[from] - v) > 1e-12) ++from;
    if (from == row.values.size()) return false;
    any = true;
  }
  return any;
}

// Whether `kept` holds the row's first values, at their own wavelengths.
bool FirstValuesOf(const Row& kept, const Row& row) {
  if (kept.start != row.start || kept.step != row.step || kept.values.empty() || kept.values.size() > row.values.size())
    return false;
  for (std::size_t k = 0; k < kept.values.size(); ++k)
    if (std::abs(kept.values[k] - row.values[k]) > 1e-12) return false;
  return true;
}

// Whether every value kept is one of the row's, in the row's order, some
// of them passed over: a SOCS block read by its order past a line lost.
bool OwnValuesInOrder(const Row& kept, const Row& row) {
  if (kept.start != row.start || kept.step != row.step || kept.values.empty()) return false;
  std::size_t j = 0;
  for (double v : kept.values) {
    while (j < row.values.size() && std::abs(v - row.values[j]) > 1e-12) ++j;
    if (j++ == row.values.size()) return false;
  }
  return true;
}

std::string Short(const QString& t) { return t.left(300).toStdString(); }

// A SOCS data block of the edited file: the lines after a BEGIN_DATA line
// (`line`, from 1) up to the next keyword line (END_DATA, SPECTRUM...); the
// values among them (a number in the second field, which the format reads),
// the line of each, and the count of values in force before it, as the
// format reads it: its record's last NUMBER_OF_SETS, or the SPECTRAL_NM
// names of a data format section after that (`format`).
// A block's value as the file writes one, read or not: a decimal comma and
// an exponent past a double's range are values too (the second is left out
// as no number), so that a count of a block's values counts its rows.
bool WrittenValue(const QByteArray& field) {
  const QByteArray t = QByteArray(field).trimmed().replace(',', '.');
  if (IsNumber(t)) return true;
  const qsizetype e = t.toLower().indexOf('e');
  bool ok = false;
  return e > 0 && IsNumber(t.left(e)) && (t.mid(e + 1).toLongLong(&ok), ok);
}

// The values a line of a SOCS block holds: one where its second field is a
// value; n where it is n value lines whose line ends between them were lost
// (2n values, each wavelength past the one before), which are n of the
// block's rows all the same.
// (`fieldPutIn`: a line of 2n + 1 values, n of them lines, may be n value
// lines of which one holds a field put in, whose line ends were lost: n
// values as a reading that cuts the line into its rows counts them.)
std::int64_t SocsValuesOn(const QList<QByteArray>& f, bool fieldPutIn = false) {
  if (f.size() < 2 || !WrittenValue(f[1])) return 0;
  if (fieldPutIn && f.size() >= 5 && f.size() % 2 != 0 &&
      std::all_of(f.begin(), f.end(), [](const QByteArray& v) { return WrittenValue(v); }))
    return f.size() / 2;
  if (f.size() < 4 || f.size() % 2 != 0) return 1;
  for (qsizetype k = 0; k < f.size(); ++k)
    if (!WrittenValue(f[k]) || (k % 2 == 0 && k > 0 && f[k].trimmed().toDouble() <= f[k - 2].trimmed().toDouble()))
      return 1;
  return f.size() / 2;
}

struct SocsBlock {
  std::int64_t values = 0, sets = -1;
  bool format = false;
  std::int64_t line = 0;
  std::vector<std::int64_t> valueLines;
};
std::vector<SocsBlock> SocsBlocks(const Edited& e) {
  std::vector<SocsBlock> blocks;
  std::int64_t sets = 0;
  bool format = false, in = false, names = false;
  std::int64_t n = 0;
  for (const Line& l : e.lines) {
    ++n;
    const QList<QByteArray> f = l.text.trimmed().split('\t');
    const QByteArray kw = f.front().toUpper();
    // (A keyword line of a record ends its block.)
    static const std::set<QByteArray> kKeywords = {
        "SPECTRUM",       "SAMPLE_LOC",         "CREATED",        "ORIGINATOR",        "INSTRUMENTATION",
        "MEASUREMENT_GEOMETRY", "FILTER",       "POLARIZATION",   "MEASUREMENT_SOURCE", "SAMPLE_BACKING",
        "MANUFACTURER",   "PROD_DATE",          "SERIAL",         "SEX",               "OBJECT_CONDITION",
        "DESCRIPTOR",     "NUMBER_OF_FIELDS",   "NUMBER_OF_SETS", "BEGIN_DATA_FORMAT", "BEGIN_DATA",
        "END_DATA",       "END_RECORD",         "ILLUMINANT"};
    if (kKeywords.count(kw)) in = false;
    if (kw == "END_DATA_FORMAT") names = false;
    if (names)
      for (const QByteArray& n : f) sets += n.toUpper().startsWith("SPECTRAL_NM") ? 1 : 0;
    if (kw == "NUMBER_OF_SETS") {
      sets = f.size() > 1 ? static_cast<std::int64_t>(f[1].toDouble()) : 0;
      format = false;
    }
    if (kw == "BEGIN_DATA_FORMAT") {
      sets = 0;
      format = names = true;
    }
    if (kw == "BEGIN_DATA") {
      in = true;
      blocks.push_back({0, sets, format, n, {}});
    } else if (in && !l.foreign) {
      // (A line an edit put in, or whose fields it took away, holds none of
      // the block's values, whatever its text: a word and a number.)
      for (std::int64_t v = SocsValuesOn(f); v > 0; --v) {
        ++blocks.back().values;
        blocks.back().valueLines.push_back(n);
      }
    }
  }
  return blocks;
}

}  // namespace

namespace {

// Whether a message refuses the file, or the rest of it, as a reader's
// header check does: the rows after the refused line are not read.
bool Refuses(const QString& said) {
  static const QRegularExpression kRefused(QStringLiteral(
      "Unable to process|did not contain|does not contain spectral data|could not be imported|"
      "holds no specimens|holds no spectral values|has no END_DATA_FORMAT|announces no data rows|could not be processed"));
  return kRefused.match(said).hasMatch();
}

}  // namespace

std::vector<std::string> Check(const Sound& s, const Edited& e, const Outcome& o) {
  std::vector<std::string> bad;
  if (o.sentElsewhere) return bad;
  const int R = static_cast<int>(s.rows.size());
  const QString& said = o.said;
  // Each row's lines in the edited file (1-based), and which lines are foreign.
  std::vector<std::vector<std::int64_t>> rowLines(R), wasLines(R);
  // Whether any line of the row is still in the file beyond its keyword
  // lines: a SOCS record cut before its data block holds no specimen.
  std::vector<bool> holdsValues(R, false);
  std::set<std::int64_t> foreignLines, secondLines, hashLines;
  // The spreadsheet layouts skip their heading lines unread, whatever they
  // hold: a row an edit moved there is read as a heading, as those layouts read it.
  const std::size_t headings = s.layout == Layout::Murakami ? 2 : s.layout == Layout::ColorMunki ? 1 : 0;
  std::set<int> heading;
  for (std::size_t i = 0; i < e.lines.size(); ++i) {
    const Line& l = e.lines[i];
    const auto n = static_cast<std::int64_t>(i + 1);
    if (i < headings) {
      heading.insert(l.rows.begin(), l.rows.end());
      continue;
    }
    if (l.foreign) foreignLines.insert(n);
    for (int r : l.was) wasLines[r].push_back(n);
    if (l.role == Role::SecondBlock) secondLines.insert(n);
    if (l.text.trimmed().startsWith('#')) hashLines.insert(n);
    for (int r : l.rows) rowLines[r].push_back(n);
    if (!l.keywords)
      for (int r : l.rows) holdsValues[r] = true;
  }
  std::set<int> past;
  std::int64_t announced = s.announced;
  bool setsNone = false;  // NUMBER_OF_SETS announces no row
  if (e.setsEdited) {
    bool ok = false;
    const std::int64_t v = e.setsText.toLongLong(&ok);
    if (!ok || v <= 0) {
      setsNone = true;
    } else {
      announced = v;
      for (int r = static_cast<int>(v); r < R; ++r) past.insert(r);
    }
  }
  // The spreadsheets read a row's fields from fixed columns and ignore the
  // cells past their last wavelength: a row whose line holds more cells than
  // the layout is kept as its columns read, and a row joined on after the
  // end of another row's line is among the ignored cells.
  const qsizetype sheetCells = s.layout == Layout::ColorMunki ? 40 : s.layout == Layout::Murakami ? 37 : 0;
  // A ColorMunki row of more cells than its heading names (empty cells at a
  // line's end are none) is left out and named, never read shifted; a
  // Murakami line, which has no heading, ignores the cells past its columns.
  std::set<int> mustLeave = e.mustLeave;
  std::map<int, Row> readAsCells;
  for (std::size_t i = headings; sheetCells > 0 && i < e.lines.size(); ++i) {
    const Line& l = e.lines[i];
    if (l.rows.empty() || l.foreign) continue;
    QList<QByteArray> cells = l.text.split(s.sep);
    while (!cells.isEmpty() && cells.back().isEmpty()) cells.removeLast();
    if (cells.size() <= sheetCells) continue;
    if (s.layout == Layout::ColorMunki) {
      mustLeave.insert(l.rows.begin(), l.rows.end());
      continue;
    }
    for (std::size_t j = 1; j < l.rows.size(); ++j) {
      heading.insert(l.rows[j]);
      rowLines[l.rows[j]].clear();
    }
    // A Murakami row of one line whose cells an edit made more (a TAB inside
    // one of its identifiers) is read as its format reads every line: its
    // values from fields 3 to 37 as they stand, the cells after them
    // ignored. Kept, it is kept so, or left out and named.
    if (l.rows.size() == 1 && rowLines[l.rows.front()].size() == 1) {
      Row read = s.rows[l.rows.front()];
      read.name = cells[0].toStdString();
      for (std::size_t k = 0; k < read.values.size(); ++k)
        read.values[k] = cells[static_cast<qsizetype>(k) + 2] == "----.----" ? 0.0 : cells[static_cast<qsizetype>(k) + 2].toDouble();
      readAsCells[l.rows.front()] = read;
    }
  }
  // Rows met after a data block's END_DATA (one an edit moved or put in
  // before them) are outside every block: unread, and said with their lines.
  std::set<int> outside;
  std::int64_t blockEnd = 0;  // the line of the END_DATA that ends the block, from 1
  std::set<int> inBlock;      // rows with a line inside a block
  // Rows whose lines stand only in a block that a BEGIN_DATA put in after
  // the first block's END_DATA opens: the block read on there, or a second
  // block (after a header's keyword line, or one its reader tells so), which
  // without a NUMBER_OF_SETS of its own is unread. Either is its reader's to
  // choose; unread, such a row is said with its lines.
  std::set<int> later;
  // Rows that a BEGIN_DATA parts, their first lines before the block it
  // opens (its own BEGIN_DATA damaged, this one put in inside the row): the
  // lines before it stand outside every block, said with them, and the rest
  // is a row of the block that lost its first lines, named by its first
  // line there. Each line of the row (from 1) that begins the block's part.
  std::map<int, std::int64_t> partedAt;
  std::int64_t firstHeld = 0;  // the rows with a line inside the first block
  // A data format section put in after the first block's END_DATA opens
  // where the header goes on: a reader that refuses it refuses the rest of
  // the file, the rows from it on. A NUMBER_OF_SETS put in there counts the
  // rows of the block after it alone.
  int formatAfterEnd = R;
  bool setsAfterEnd = false;
  // CGATS.17 adds up every NUMBER_OF_SETS it meets where no block is open
  // (its set total): a count put in among rows its block lost stands in the
  // header, so the first END_DATA comes after that many more.
  std::int64_t setsAtEnd = announced;
  if (s.endMark && s.layout != Layout::Socs) {
    bool begun = false, in = false;
    int blocks = 0;
    // (A row before the first BEGIN_DATA, where the block's own was
    // damaged and a later one opens it, stands outside every block too.)
    std::vector<bool> anyIn(R, false), anyOut(R, false), anyBefore(R, false), anyFirst(R, false);
    for (std::size_t i = 0; i < e.lines.size(); ++i) {
      const Line& l = e.lines[i];
      const QByteArray first = l.text.trimmed().split('\t').front();
      if (first == "BEGIN_DATA" && l.role != Role::SecondBlock) {
        if (!in) ++blocks;
        begun = in = true;
      }
      if (first == "END_DATA" && in && l.role != Role::SecondBlock) {
        in = false;
        if (!blockEnd) blockEnd = static_cast<std::int64_t>(i + 1);
        continue;
      }
      if (s.layout == Layout::Cgats && l.foreign && !in && blockEnd == 0 && first.toUpper() == "NUMBER_OF_SETS") {
        const QList<QByteArray> f = l.text.trimmed().split('\t');
        setsAtEnd += f.size() > 1 ? static_cast<std::int64_t>(f[1].toDouble()) : 0;
      }
      if (l.foreign && !in && blockEnd > 0) {
        if (first.toUpper() == "BEGIN_DATA_FORMAT" && formatAfterEnd == R) formatAfterEnd = -1;
        if (first.toUpper() == "NUMBER_OF_SETS") setsAfterEnd = true;
      }
      if (l.foreign) continue;
      for (int r : l.rows) {
        if (formatAfterEnd < 0) formatAfterEnd = r;
        if (in && !anyIn[r] && anyBefore[r]) partedAt[r] = static_cast<std::int64_t>(i + 1);
        if (in) anyIn[r] = true;
        if (in && blocks == 1) anyFirst[r] = true;
        if (!in && begun) anyOut[r] = true;
        if (!in && !begun) anyBefore[r] = true;
      }
    }
    if (formatAfterEnd < 0) formatAfterEnd = R;
    for (int r = 0; r < R; ++r) {
      if (anyBefore[r]) anyOut[r] = true;
      if (anyIn[r]) inBlock.insert(r);
      if (anyFirst[r]) ++firstHeld;
      if (anyIn[r] && !anyFirst[r] && !anyOut[r] && !rowLines[r].empty()) later.insert(r);
      if (anyOut[r] && !anyIn[r] && !rowLines[r].empty()) outside.insert(r);
    }
  } else {
    for (int r = 0; r < R; ++r)
      if (!rowLines[r].empty() && !heading.count(r)) inBlock.insert(r);
    firstHeld = static_cast<std::int64_t>(inBlock.size());
  }
  // Blank lines among a spreadsheet's rows, each an empty specimen.
  std::size_t blankLines = 0, blankKept = 0;
  for (std::size_t i = headings; sheetCells > 0 && i < e.lines.size(); ++i)
    blankLines += e.lines[i].text.isEmpty() ? 1 : 0;
  auto untouched = [&](int r) {
    return !e.touched.count(r) && !rowLines[r].empty() && !past.count(r) && !heading.count(r) && !outside.count(r) &&
           !mustLeave.count(r) && !later.count(r);
  };
  // Where a message names a line or a run of lines that holds line n.
  const auto linesOf = [&](std::int64_t n) {
    if (said.contains(QStringLiteral("line %1 (").arg(n)) || said.contains(QStringLiteral("line %1:").arg(n)) ||
        said.contains(QStringLiteral("line %1,").arg(n)) || said.contains(QStringLiteral("line %1 ").arg(n)))
      return true;
    static const QRegularExpression kRun(QStringLiteral("\\blines (\\d+) (?:to|and) (\\d+)"));
    for (auto it = kRun.globalMatch(said); it.hasNext();) {
      const auto m = it.next();
      if (m.captured(1).toLongLong() <= n && n <= m.captured(2).toLongLong()) return true;
    }
    return false;
  };
  // A row left out is named by its own first line (or by the line an edit
  // put in its first line's place), alone or as the first of its lines.
  const auto namedByFirst = [&](int r) {
    if (rowLines[r].empty()) return false;
    std::vector<std::int64_t> firsts{rowLines[r].front()};
    for (std::int64_t n : wasLines[r])
      if (n < rowLines[r].front()) firsts.push_back(n);
    // (A SOCS record, whose first lines are keywords, is named by the line
    // of its block that holds what is wrong.)
    if (s.layout == Layout::Socs) {
      firsts = rowLines[r];
      firsts.insert(firsts.end(), wasLines[r].begin(), wasLines[r].end());
    }
    for (std::int64_t n : firsts)
      if (said.contains(QStringLiteral("line %1 (").arg(n)) || said.contains(QStringLiteral("lines %1 ").arg(n)))
        return true;
    return false;
  };
  auto rowText = [&](int r) { return std::string(LayoutName(s.layout)) + " row " + std::to_string(r + 1) + " (" + s.rows[r].name + ")"; };

  // Every specimen kept is one of the file's rows, in the file's order, each
  // once, with the values of its own lines at their own wavelengths.
  std::vector<bool> kept(R, false);
  int next = 0;
  // Where a row within the count is left out, the block is read on past the
  // count, so that the rows after it are read as rows and not lost; the
  // message says so.
  bool readOn = false;
  {
    std::vector<bool> whole(R, false);
    int from = 0;
    for (const Row& k : o.kept)
      for (int r = from; r < R; ++r)
        if (Differences(k, s.rows[r]) == 0) {
          whole[r] = true;
          from = r + 1;
          break;
        }
    for (int r = 0; r < R && r < announced; ++r) readOn = readOn || (!whole[r] && !rowLines[r].empty());
    readOn = readOn && said.contains(QStringLiteral("NUMBER_OF_SETS"));
  }
  bool cutSaid = said.contains(QStringLiteral("may be cut"));
  // The SOCS rows whose block a message says holds a line that names a
  // wavelength other than its value is read at: kept by their values'
  // order, as SOCS reads them, but said.
  std::set<int> offSaid;
  static const QRegularExpression kOffNamed(QStringLiteral("\\bline (\\d+) names \\S+ nm for the value read at"));
  if (s.layout == Layout::Socs)
    for (auto it = kOffNamed.globalMatch(said); it.hasNext();) {
      const std::int64_t n = it.next().captured(1).toLongLong();
      for (int r = 0; r < R; ++r)
        if (std::count(rowLines[r].begin(), rowLines[r].end(), n)) offSaid.insert(r);
    }
  for (const Row& k : o.kept) {
    // The empty specimen of a spreadsheet's blank line.
    if (sheetCells > 0 && k.name.empty() && blankKept < blankLines &&
        std::all_of(k.values.begin(), k.values.end(), [](double v) { return v == 0.0; })) {
      ++blankKept;
      continue;
    }
    int found = -1;
    for (int r = next; r < R && found < 0; ++r) {
      const int d = Differences(k, s.rows[r]);
      // (A SOCS record's wavelengths are the format's own: an edit of its
      // header changes only how many of its values are read.)
      const bool header = s.layout == Layout::Socs ? FirstValuesOf(k, s.rows[r]) : ValuesOf(k, s.rows[r]);
      if (d == 0 || (d == 1 && r == e.cutRow) || (e.headerTouched && header) ||
          (readAsCells.count(r) && Differences(k, readAsCells.at(r)) == 0) ||
          (offSaid.count(r) && OwnValuesInOrder(k, s.rows[r])))
        found = r;
    }
    if (found < 0) {
      bad.push_back("kept a specimen the file does not hold (or twice, or out of order): \"" + k.name.substr(0, 40) +
                    "\", " + std::to_string(k.values.size()) + " values from " + std::to_string(k.start) + " by " +
                    std::to_string(k.step) + (k.values.empty() ? "" : ", first " + std::to_string(k.values[0])));
      continue;
    }
    next = found + 1;
    kept[found] = true;
    const Row& row = s.rows[found];
    if (mustLeave.count(found) && !e.headerTouched)
      bad.push_back("kept " + rowText(found) + ", which holds a value that is no finite number or more cells than its heading names");
    if (outside.count(found))
      bad.push_back("kept " + rowText(found) + ", which stands after the block's END_DATA");
    if (past.count(found) && !readOn) bad.push_back("kept " + rowText(found) + ", past the rows NUMBER_OF_SETS announces");
    // A SOCS record reads as many values as its NUMBER_OF_SETS says: one
    // kept with fewer than its block holds leaves the rest unread, said.
    if (s.layout == Layout::Socs && k.values.size() < row.values.size() && !said.contains(QStringLiteral("NUMBER_OF_SETS")))
      bad.push_back("kept " + rowText(found) + " with " + std::to_string(k.values.size()) + " of its " +
                    std::to_string(row.values.size()) + " values, the rest left unread without a word");
    if (Differences(k, row) == 1 && s.endMark && !cutSaid)
      bad.push_back("kept " + rowText(found) + " with the value the end of the file cut, unsaid");
    if (e.longName.count(found)) {
      if (static_cast<qsizetype>(k.name.size()) < kLongField)
        bad.push_back("kept " + rowText(found) + " whose name is a megabyte long with a name of " +
                      std::to_string(k.name.size()) + " characters");
    } else if (e.headerTouched && k.name.empty() && !row.name.empty()) {
      // An edit of the data format may leave the rows without the names
      // the file still holds, but never unsaid.
      bool stands = false;
      for (std::int64_t n : rowLines[found])
        stands = stands || e.lines[n - 1].text.contains(QByteArray::fromStdString(row.name));
      if (stands && said.isEmpty()) bad.push_back("kept " + rowText(found) + " without its name, unsaid");
    } else if (k.name != row.name && !(e.names.count(found) && e.names.at(found).count(k.name)) &&
               (s.layout != Layout::Socs || untouched(found))) {
      // (A SOCS record is named by the SAMPLE_LOC in force, which an edit of
      // its keyword lines may leave to the record before.)
      bad.push_back("kept " + rowText(found) + " under the name \"" + k.name.substr(0, 40) + "\"");
    } else if (k.name.empty() && !row.name.empty() && s.layout != Layout::Socs) {
      bad.push_back("kept " + rowText(found) + " without its name");
    }
  }
  // Every row no edit touched is kept. Only where edits stand on rows around
  // it may the file be unable to tell its lines from its neighbours', and
  // then it is named by its own first line: in CGATS.17 pairs, whose rows
  // may span lines and whose names need no quotes. In the Quorvel texts a
  // row begins with a quoted identifier: a reading in which a sound row
  // loses its identifier lines to the row before it fits no mark, so a
  // sound row there is never in doubt; nor where rows stand on one line.
  // A header's edit may make its reader refuse the file, or the rest of it
  // from that line on, with its message.
  // A SOCS record's keyword lines are its header: of them only a data
  // format section refuses, with the format's message, and the rest of the
  // file from that record on.
  const int refusedFrom =
      s.layout == Layout::Socs
          ? (said.contains(QStringLiteral("Unable to process the file because"))
                 ? (e.touched.empty() ? 0 : *e.touched.begin())
                 : R)
          : ((e.headerTouched && Refuses(said)) || (setsNone && o.kept.empty() && !said.isEmpty()) ? 0
             : Refuses(said)                                                                    ? formatAfterEnd
                                                                                                : R);
  // A message lists the first rows it leaves out and counts the rest ("and
  // 6 more."): so many rows left out may go unnamed.
  std::int64_t more = 0;
  static const QRegularExpression kAndMore(QStringLiteral("\\nand (\\d+) more\\."));
  for (auto it = kAndMore.globalMatch(said); it.hasNext();) more += it.next().captured(1).toLongLong();
  // (Two rows an edit put on one line are one of them, as the line is
  // named once.)
  std::set<std::int64_t> countedLines;
  const auto counted = [&](int r) {
    if (rowLines[r].empty()) return more > 0 && more--;
    if (countedLines.count(rowLines[r].front())) return true;
    if (!(more > 0 && more--)) return false;
    countedLines.insert(rowLines[r].front());
    return true;
  };
  for (int r = 0; r < R; ++r) {
    if (kept[r] || r >= refusedFrom) continue;
    const bool named = !rowLines[r].empty() &&
                       said.contains(QStringLiteral("line %1 (").arg(rowLines[r].front()));
    // A header's edit may change how every row reads: a row it makes its
    // reader leave out is named by its own first line.
    if (untouched(r) && e.headerTouched && (namedByFirst(r) || counted(r))) continue;
    if (untouched(r)) {
      const bool doubt =
          e.edits > 1 && s.layout == Layout::Cgats && (e.touched.count(r - 1) || e.touched.count(r + 1));
      if (!(doubt && named))
        bad.push_back("lost " + rowText(r) + ", which no edit touched" + (named ? " (named)" : " (unnamed)"));
      continue;
    }
    if (past.count(r) || heading.count(r) || !holdsValues[r]) continue;
    if (outside.count(r) || (later.count(r) && !e.touched.count(r))) {
      // (A later block's row read on and left out may be one of those the
      // message counts past the ones it names.)
      if (!linesOf(rowLines[r].front()) && !(later.count(r) && counted(r)))
        bad.push_back("left " + rowText(r) +
                      (outside.count(r) ? ", after the block's END_DATA," : ", in a data block after the first,") +
                      " unread without naming its lines");
      continue;
    }
    if (partedAt.count(r) && linesOf(rowLines[r].front()) &&
        said.contains(QStringLiteral("line %1 (").arg(partedAt.at(r))))
      continue;
    if (e.sameValue.count(r) && e.touches.count(r) && e.touches.at(r) == 1 && !e.headerTouched && !mustLeave.count(r))
      bad.push_back("left out " + rowText(r) + ", whose value is the same number written another way");
    // A touched row left out is named by its own first line.
    if (!namedByFirst(r) && !counted(r))
      bad.push_back("left out " + rowText(r) + " without naming it by its own first line (line " +
                    std::to_string(rowLines[r].front()) + ")");
  }
  if (blankKept < blankLines)
    bad.push_back(std::to_string(blankLines) + " blank lines among the rows, " + std::to_string(blankKept) +
                  " kept as the empty specimen each is");
  if (!past.empty() && !said.contains(QStringLiteral("NUMBER_OF_SETS")))
    bad.push_back("rows past NUMBER_OF_SETS " + e.setsText.toStdString() + " left unread without a word");
  if (e.setsRow >= 0) {
    // A SOCS record's count of values of 0, negative or no number.
    bool number = false;
    const std::int64_t v = e.setsText.toLongLong(&number);
    if ((!number || v <= 0) &&
        !(said.contains(QStringLiteral("NUMBER_OF_SETS")) && said.contains(QString::fromLatin1(e.setsText))))
      bad.push_back("NUMBER_OF_SETS " + e.setsText.toStdString() + " of " + rowText(e.setsRow) +
                    ": the message does not name it and its value: " + Short(said));
  }
  if (setsNone && !(said.contains(QStringLiteral("NUMBER_OF_SETS")) && said.contains(QString::fromLatin1(e.setsText))))
    bad.push_back("NUMBER_OF_SETS " + e.setsText.toStdString() + ": the message does not name it and its value: " +
                  Short(said));
  if (e.secondBlock && said.isEmpty()) bad.push_back("a second data block left unread without a word");
  bool anyWhole = false;
  for (int r = 0; r < R; ++r) anyWhole = anyWhole || (untouched(r) && !e.headerTouched);
  if (anyWhole && said.contains(QStringLiteral("holds no specimens")))
    bad.push_back("said the file holds no specimens: " + Short(said));

  // The lines the messages name.
  // (The row the end of the file cut may be named though kept: its value
  // may be cut.)
  std::set<std::int64_t> leftOutLines;
  for (int r = 0; r < R; ++r)
    if (!kept[r] || r == e.cutRow || outside.count(r)) leftOutLines.insert(rowLines[r].begin(), rowLines[r].end());
  auto rowOfLine = [&](std::int64_t n) -> const Line* {
    return n >= 1 && n <= static_cast<std::int64_t>(e.lines.size()) ? &e.lines[n - 1] : nullptr;
  };
  static const QRegularExpression kRowNamed(QStringLiteral("\\bline (\\d+) \\(\"((?:[^\"]|\"\")*)\"\\)"));
  for (auto it = kRowNamed.globalMatch(said); it.hasNext();) {
    const auto m = it.next();
    const std::int64_t n = m.captured(1).toLongLong();
    const QString quoted = m.captured(2);
    if (!leftOutLines.count(n) && !foreignLines.count(n) && !secondLines.count(n) && !e.headerTouched)
      bad.push_back("names line " + std::to_string(n) + " (\"" + Short(quoted) + "\"), which holds no row left out");
    const Line* l = rowOfLine(n);
    if (l && !l->rows.empty() && !l->foreign) {
      // A row named by a line that holds its name is named by that name, never
      // by a value.
      // A row is named by its first line; a later line of it (a value's
      // own) only under the row's name, never as a row of what it begins
      // with (a value, an identifier left empty).
      const int r = l->rows.front();
      const QString name = QString::fromStdString(s.rows[r].name);
      // Where a quote begins a row, a line that begins with one is named
      // by what it quotes.
      const bool quoteLed = (s.layout == Layout::Quorvel5 || s.layout == Layout::Quorvel3) &&
                            l->text.startsWith('"') && l->text.mid(1).startsWith(quoted.toUtf8() + '"');
      // (A SOCS record is named as its header values stand, which a record
      // takes from the one before where it sets none.)
      // (A row whose lines all stand in a sheet's heading is named by it.)
      const bool partedFirst = partedAt.count(r) && partedAt.at(r) == n && linesOf(rowLines[r].front());
      if (l->rows.size() == 1 && !rowLines[r].empty() && rowLines[r].front() != n && quoted != name && !quoteLed &&
          s.layout != Layout::Socs && !partedFirst) {
        bool number = false;
        quoted.toDouble(&number);
        bad.push_back("names line " + std::to_string(n) + ", a line inside " + rowText(r) + ", as a row" +
                      (number ? ", by a value" : "") + " \"" + Short(quoted) + "\"");
      }
    }
  }
  // A SOCS record is named by the SAMPLE_LOC in force at the line that
  // names it: the last SAMPLE_LOC line at or before it.
  for (auto it = kRowNamed.globalMatch(said); s.layout == Layout::Socs && it.hasNext();) {
    const auto m = it.next();
    const std::int64_t n = m.captured(1).toLongLong();
    QString name;
    for (std::int64_t i = std::min<std::int64_t>(n, static_cast<std::int64_t>(e.lines.size())); i >= 1; --i) {
      const QByteArray& t = e.lines[i - 1].text;
      if (t.split('\t').front().trimmed().toUpper() != "SAMPLE_LOC") continue;
      const qsizetype a = t.indexOf('"'), b = t.lastIndexOf('"');
      if (a >= 0 && b > a) name = QString::fromUtf8(t.mid(a + 1, b - a - 1));
      break;
    }
    const QString quoted = m.captured(2);
    const bool shortened = quoted.endsWith(QChar(0x2026));
    if (name.contains(u'\t') || name.contains(u' ') || name.contains(u'"')) continue;  // as its line converts
    if (shortened ? !name.startsWith(quoted.chopped(1)) : quoted != name)
      bad.push_back("names line " + std::to_string(n) + " (\"" + Short(quoted) + "\") where the SAMPLE_LOC in force is \"" +
                    Short(name) + "\"");
  }
  static const QRegularExpression kNoRow(QStringLiteral(
      "\\bline (\\d+), which (?:is short of a row's fields and holds no name|begins with the word [^\\n]*? and does "
      "not fit a row's fields)"));
  for (auto it = kNoRow.globalMatch(said); it.hasNext();) {
    const std::int64_t n = it.next().captured(1).toLongLong();
    const Line* l = rowOfLine(n);
    // (A SOCS record's keyword lines are its lines but hold none of its
    // block's values: one named as no value line of the block is named
    // truly.)
    if (l && !l->foreign && !l->keywords && l->role == Role::Row && !l->rows.empty())
      bad.push_back("names line " + std::to_string(n) + ", a line of a row, as no row");
  }
  static const QRegularExpression kComment(QStringLiteral("\\bline (\\d+), which begins with \"#\""));
  for (auto it = kComment.globalMatch(said); it.hasNext();) {
    const std::int64_t n = it.next().captured(1).toLongLong();
    if (!hashLines.count(n)) bad.push_back("names line " + std::to_string(n) + " as a comment, which it is not");
  }
  static const QRegularExpression kLines(QStringLiteral("\\blines (\\d+) (to|and) (\\d+)"));
  for (auto it = kLines.globalMatch(said); it.hasNext();) {
    const auto m = it.next();
    // A row split over two lines is those two lines of the row: a line that
    // holds none of its fields (a comment, a word) is no part of it.
    if (m.captured(2) == QLatin1String("and")) {
      for (int c : {1, 3}) {
        const Line* l = rowOfLine(m.captured(c).toLongLong());
        if (l && l->foreign)
          bad.push_back("names line " + m.captured(c).toStdString() +
                        ", which holds none of a row's fields, as part of a split row");
      }
      continue;
    }
    for (int c : {1, 3}) {
      const std::int64_t n = m.captured(c).toLongLong();
      const Line* l = rowOfLine(n);
      if (!leftOutLines.count(n) && !foreignLines.count(n) && !secondLines.count(n) && !e.headerTouched &&
          !(l && l->joinedForeign))
        bad.push_back("names line " + std::to_string(n) + " among lines in doubt, which holds no row left out");
    }
  }
  // Counts a message gives are true of the file. A SOCS record's
  // NUMBER_OF_SETS counts the values of its block: a count of a block's
  // values, or of those past what it announces, is one of a block the file
  // holds.
  if (s.layout == Layout::Socs) {
    const std::vector<SocsBlock> blocks = SocsBlocks(e);
    const auto holds = [&](std::int64_t values, std::int64_t sets) {
      for (const SocsBlock& b : blocks)
        if (b.values == values && b.sets == sets) return true;
      return false;
    };
    // A count its data format section gave is never NUMBER_OF_SETS's.
    static const QRegularExpression kSocsAnnounced(QStringLiteral("after the (\\d+) that NUMBER_OF_SETS announced"));
    for (auto it = kSocsAnnounced.globalMatch(said); it.hasNext();) {
      const std::int64_t sets = it.next().captured(1).toLongLong();
      bool any = false;
      for (const SocsBlock& b : blocks) any = any || (b.sets == sets && !b.format);
      if (!any) bad.push_back("says NUMBER_OF_SETS announced " + std::to_string(sets) + ": no NUMBER_OF_SETS line does");
    }
    // A count said to announce no values is one of 0, negative or no number.
    static const QRegularExpression kSocsNone(QStringLiteral("NUMBER_OF_SETS(?: on line \\d+)? is ([^\\n]{1,120}?), which announces no values"));
    for (auto it = kSocsNone.globalMatch(said); it.hasNext();) {
      const QString value = it.next().captured(1);
      bool any = false;
      for (const SocsBlock& b : blocks) any = any || (b.sets <= 0 && !b.format);
      if (!any) bad.push_back("says NUMBER_OF_SETS is " + Short(value) + ", announcing no values: no count of the file is none");
    }
    static const QRegularExpression kSocsMore(QStringLiteral("holds (\\d+) rows, more than the (\\d+)"));
    for (auto it = kSocsMore.globalMatch(said); it.hasNext();) {
      const auto m = it.next();
      if (!holds(m.captured(1).toLongLong(), m.captured(2).toLongLong()))
        bad.push_back("says a data block holds " + m.captured(1).toStdString() + " rows where NUMBER_OF_SETS says " +
                      m.captured(2).toStdString() + ": no block of the file holds so many values under that count");
    }
    // "the data block of line B holds N more values after the M ..., on
    // lines X to Y": B's block, M its count, and lines X to Y lines of it
    // after its first M values, N of them values.
    static const QRegularExpression kSocsPast(QStringLiteral(
        "the data block of line (\\d+) holds (\\d+) more values? after the (\\d+) that [^\\n]*? announced, on lines? "
        "(\\d+)(?: to (\\d+))?"));
    for (auto it = kSocsPast.globalMatch(said); it.hasNext();) {
      const auto m = it.next();
      const std::int64_t at = m.captured(1).toLongLong(), more = m.captured(2).toLongLong();
      const std::int64_t sets = m.captured(3).toLongLong(), from = m.captured(4).toLongLong();
      const std::int64_t to = m.captured(5).isEmpty() ? from : m.captured(5).toLongLong();
      const SocsBlock* b = nullptr;
      for (const SocsBlock& x : blocks)
        if (x.line == at) b = &x;
      std::int64_t values = 0, valuesPutIn = 0;
      for (std::int64_t n = from; n <= to && n <= static_cast<std::int64_t>(e.lines.size()); ++n) {
        if (e.lines[n - 1].foreign) continue;
        const QList<QByteArray> f = e.lines[n - 1].text.trimmed().split('\t');
        values += SocsValuesOn(f);
        valuesPutIn += SocsValuesOn(f, true);
      }
      // (The first of those lines may hold values within the count as well,
      // before the first past it: those are none of the N.)
      if (b)
        for (std::size_t i = 0; i < b->valueLines.size() && static_cast<std::int64_t>(i) < sets; ++i)
          if (b->valueLines[i] == from) {
            --values;
            --valuesPutIn;
          }
      // (Or, where the count's last value stands on a line of a field put in,
      // the values past it on that line, as a reading that cuts it counts.)
      const auto putInFrom = [&] {
        if (!b || sets < 1 || static_cast<std::int64_t>(b->valueLines.size()) < sets) return false;
        const std::int64_t n = b->valueLines[static_cast<std::size_t>(sets - 1)];
        const QList<QByteArray> f = e.lines[n - 1].text.trimmed().split('\t');
        return n == from && SocsValuesOn(f, true) > SocsValuesOn(f);
      };
      const bool strict = b && b->sets == sets && static_cast<std::int64_t>(b->valueLines.size()) > sets &&
                          b->valueLines[static_cast<std::size_t>(sets)] == from && values == more;
      const bool putIn = b && b->sets == sets && putInFrom() && valuesPutIn == more;
      if ((!strict && !putIn) || to > b->valueLines.back())
        bad.push_back("says the data block of line " + std::to_string(at) + " holds " + std::to_string(more) +
                      " more values after the " + std::to_string(sets) + " on lines " + std::to_string(from) + " to " +
                      std::to_string(to) + ": they hold " + std::to_string(values) +
                      (b ? ", its count is " + std::to_string(b->sets) : ", no block begins there"));
    }
    static const QRegularExpression kSocsAfter(QStringLiteral("after (\\d+) of the (\\d+) values of its block"));
    for (auto it = kSocsAfter.globalMatch(said); it.hasNext();) {
      const auto m = it.next();
      if (!holds(m.captured(1).toLongLong(), m.captured(2).toLongLong()))
        bad.push_back("says \"after " + m.captured(1).toStdString() + " of the " + m.captured(2).toStdString() +
                      " values\": no block of the file holds so many under that count");
    }
  }
  // A data format section refused for its count names as many fields as its
  // lines hold, and NUMBER_OF_FIELDS announces what its line says.
  static const QRegularExpression kNames(QStringLiteral(
      "the data format section of lines (\\d+) to (\\d+) names (no|\\d+) fields? where NUMBER_OF_FIELDS announces (-?\\d+)"));
  for (auto it = kNames.globalMatch(said); it.hasNext();) {
    const auto m = it.next();
    const std::int64_t from = m.captured(1).toLongLong(), to = m.captured(2).toLongLong();
    const std::int64_t names = m.captured(3) == QLatin1String("no") ? 0 : m.captured(3).toLongLong();
    std::int64_t held = 0, declared = 0;
    for (std::int64_t n = 1; n <= static_cast<std::int64_t>(e.lines.size()); ++n) {
      const QByteArray t = e.lines[n - 1].text.trimmed();
      const QList<QByteArray> f = t.split('\t');
      if (n < from && f.front().toUpper() == "NUMBER_OF_FIELDS")
        declared = f.size() > 1 ? static_cast<std::int64_t>(f[1].toDouble()) : 0;
      if (n <= from || n >= to || t.isEmpty() || t.startsWith('#')) continue;
      held += static_cast<std::int64_t>(QString::fromUtf8(t).split(QRegularExpression(QStringLiteral("[\\t ]+")), Qt::SkipEmptyParts).size());
    }
    // (The last line is the section's own where END_DATA_FORMAT is none.)
    if (to <= static_cast<std::int64_t>(e.lines.size()) &&
        e.lines[to - 1].text.trimmed().split('\t').front().toUpper() != "END_DATA_FORMAT") {
      const QByteArray t = e.lines[to - 1].text.trimmed();
      if (!t.startsWith('#'))
        held += static_cast<std::int64_t>(QString::fromUtf8(t).split(QRegularExpression(QStringLiteral("[\\t ]+")), Qt::SkipEmptyParts).size());
    }
    if (names != held || m.captured(4).toLongLong() != declared)
      bad.push_back("says the data format section of lines " + std::to_string(from) + " to " + std::to_string(to) +
                    " names " + std::to_string(names) + " where NUMBER_OF_FIELDS announces " +
                    m.captured(4).toStdString() + ": its lines hold " + std::to_string(held) +
                    " names, NUMBER_OF_FIELDS says " + std::to_string(declared));
  }
  // (What NUMBER_OF_SETS announced for a block after the rows before it.)
  static const QRegularExpression kMore(QStringLiteral(
      "holds (\\d+) rows, more than the (\\d+) that NUMBER_OF_SETS announced(?: after the (\\d+) rows? before it)?"));
  // The rows the block holds, whole or left out: two rows an edit put on one
  // line may be read as one.
  std::int64_t joins = 0;
  for (const Line& l : e.lines) joins += l.rows.size() > 1 ? static_cast<std::int64_t>(l.rows.size()) - 1 : 0;
  const auto held = static_cast<std::int64_t>(inBlock.size());
  for (auto it = kMore.globalMatch(said); s.layout != Layout::Socs && it.hasNext();) {
    const auto m = it.next();
    // (The rows before it are rows of the block too, on its BEGIN_DATA line:
    // none counted twice.)
    const std::int64_t n = m.captured(1).toLongLong(), before = m.captured(3).toLongLong();
    if (n + before > held || n < held - joins - before)
      bad.push_back("says the block holds " + m.captured(1).toStdString() + " rows" +
                    (before > 0 ? " after " + m.captured(3).toStdString() : std::string()) + "; it holds " +
                    std::to_string(held));
    if (m.captured(2).toLongLong() + m.captured(3).toLongLong() != announced)
      bad.push_back("says NUMBER_OF_SETS announced " + m.captured(2).toStdString() +
                    (m.captured(3).isEmpty() ? "" : " after " + m.captured(3).toStdString()));
  }
  static const QRegularExpression kAfter(QStringLiteral("after (\\d+) of the (\\d+) data rows"));
  for (auto it = kAfter.globalMatch(said); s.layout != Layout::Socs && it.hasNext();) {
    const auto m = it.next();
    const std::int64_t n = m.captured(1).toLongLong();
    // (An END_DATA of the first block comes after that block's rows; one of
    // a block after it, after the rows of the blocks up to it.)
    if (n > held || n < (setsAfterEnd ? 0 : firstHeld - joins) || m.captured(2).toLongLong() != setsAtEnd)
      bad.push_back("says \"after " + m.captured(1).toStdString() + " of the " + m.captured(2).toStdString() +
                    "\" where the block holds " + std::to_string(held) + " rows and NUMBER_OF_SETS announces " +
                    std::to_string(setsAtEnd));
  }
  // "the N rows on lines A to B after it", or "... stand outside any data
  // block": N rows of the file stand there.
  static const QRegularExpression kOutside(
      QStringLiteral("the (\\d+) rows on lines (\\d+) to (\\d+)(?: after it|(?:, after END_DATA on line \\d+,)? stand outside)"));
  for (auto it = kOutside.globalMatch(said); it.hasNext();) {
    const auto m = it.next();
    const std::int64_t from = m.captured(2).toLongLong(), to = m.captured(3).toLongLong();
    std::int64_t there = 0, joined = 0;
    for (int r = 0; r < R; ++r)
      if (!rowLines[r].empty() && rowLines[r].front() >= from && rowLines[r].front() <= to) ++there;
    // (Two rows an edit put on one line may be told as one; a line put in,
    // or one of a header an edit touched, may be told as a row, as it may
    // be named as one left out.)
    std::int64_t foreign = 0;
    for (std::int64_t n = from; n <= to && n <= static_cast<std::int64_t>(e.lines.size()); ++n) {
      const Line& l = e.lines[n - 1];
      joined += l.rows.size() > 1 ? static_cast<std::int64_t>(l.rows.size()) - 1 : 0;
      foreign += l.rows.empty() && (l.foreign || e.headerTouched) ? 1 : 0;
    }
    const std::int64_t told = m.captured(1).toLongLong();
    if (told > there + foreign || told < there - joined)
      bad.push_back("says " + m.captured(1).toStdString() + " rows stand on lines " + std::to_string(from) + " to " +
                    std::to_string(to) + "; " + std::to_string(there) + " do");
  }
  // Rows that stand after END_DATA are not read, never missing.
  static const QRegularExpression kMissing(QStringLiteral("\\((\\d+) missing\\)"));
  if (!outside.empty() && kMissing.match(said).hasMatch())
    bad.push_back("says rows are missing where " + std::to_string(outside.size()) +
                  " stand in the file after END_DATA");
  // No quoted text past the limit, and no message of a megabyte.
  // A quoted text is what stands between "(\"" and "\")" or "\" (" in a
  // message, at most the limit and the mark of a shortened text; and no run
  // of an edit's megabyte (its x's, its leading zeros) is quoted past it.
  // (Scanned by hand: a pattern over a megabyte of text runs out of stack.)
  auto quotedTooLong = [&](qsizetype from, qsizetype to) {
    qsizetype chars = to - from;
    if (chars > 0 && said[to - 1] == QChar(0x2026)) --chars;
    return chars > kQuotedTextLimit;
  };
  for (qsizetype at = said.indexOf(QStringLiteral("(\"")); at >= 0; at = said.indexOf(QStringLiteral("(\""), at + 1)) {
    const qsizetype from = at + 2;
    qsizetype to = from;
    while (to < said.size() && said[to] != u'\n' &&
           !(said[to] == u'"' && to + 1 < said.size() && (said[to + 1] == u')' || said[to + 1] == u' '))) {
      ++to;
    }
    if (quotedTooLong(from, to)) {
      bad.push_back("quotes a text of " + std::to_string(to - from) + " characters");
      break;
    }
  }
  for (QChar c : {QLatin1Char('x'), QLatin1Char('0')}) {
    qsizetype run = 0, longest = 0;
    for (QChar d : said) {
      run = d == c ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    if (longest > kQuotedTextLimit) bad.push_back("quotes " + std::to_string(longest) + " characters of a megabyte field");
  }
  if (said.size() > 100000) bad.push_back("says " + std::to_string(said.size()) + " characters");
  // "its row holds N fields" is true of the row's lines.
  static const QRegularExpression kHolds(QStringLiteral("\\bline (\\d+) \\(\"[^\\n]{0,400}?\"\\): its row holds (\\d+) fields?"));
  for (auto it = kHolds.globalMatch(said); it.hasNext();) {
    const auto m = it.next();
    const std::int64_t n = m.captured(1).toLongLong();
    const std::int64_t says = m.captured(2).toLongLong();
    const Line* l = rowOfLine(n);
    // A row of one line, where the layout's rows stand on one line or this
    // one does (a CGATS.17 row of pairs).
    if (!l || l->foreign || l->rows.size() != 1) continue;
    // (A row an edit broke over lines holds the fields of them all.)
    if (rowLines[l->rows.front()].size() != 1) continue;
    const bool cells = s.layout == Layout::MeasureTool || s.layout == Layout::Murakami;
    // Cells at a separator as they stand; converted lines at blanks and TABs
    // (where no quote mark or blank makes that a question).
    if (s.sep == '\t' && (cells || (l->text.count('"') % 2 == 0 && !l->text.contains(' ')))) {
      QList<QByteArray> f = l->text.split('\t');
      while (!f.isEmpty() && f.back().isEmpty()) f.removeLast();
      if (says != f.size())
        bad.push_back("says line " + std::to_string(n) + "'s row holds " + std::to_string(says) + " fields; it holds " +
                      std::to_string(f.size()));
    } else if (s.sep == ',') {
      const auto f = l->text.split(',');
      if (says != f.size())
        bad.push_back("says line " + std::to_string(n) + "'s row holds " + std::to_string(says) + " fields; it holds " +
                      std::to_string(f.size()));
    }
  }
  // Rows are never lost without a word.
  if (said.isEmpty()) {
    for (int r = 0; r < R; ++r)
      if (!kept[r] && holdsValues[r] && !heading.count(r)) {
        bad.push_back("left out " + rowText(r) + " and said nothing");
        break;
      }
  }
  std::sort(bad.begin(), bad.end());
  bad.erase(std::unique(bad.begin(), bad.end()), bad.end());
  return bad;
}

namespace {

// The classes of edits that still break the rule on the readers: a variant's
// layout and shape, and the kind of an edit (KindName), or the kinds of a
// pair or chain joined by " + " in the order of the edits. A class leaves the
// list once row_edits_open reads it without a fault (its report counts the
// faults by class, as the property test's does); a class the property test
// finds broken joins it, with the issue it belongs to, until the readers hold it.
struct OpenClass {
  Layout layout;
  Shape shape;
  const char* kinds;
};
const std::vector<OpenClass> kOpen = {
    {Layout::Murakami, Shape::Plain, "join to the next + break the line inside"},
    {Layout::Murakami, Shape::Plain, "join to the next + break the line inside + break the line inside"},
    {Layout::Murakami, Shape::Plain, "break the line inside + break the line inside + join to the next"},
    {Layout::Murakami, Shape::Plain, "break the line inside + delete + split before field"},
    {Layout::Murakami, Shape::Plain, "break the line inside + join to the next + split before field"},
    {Layout::Murakami, Shape::Plain, "break the line inside + split before field + delete"},
    {Layout::Murakami, Shape::Plain, "break the line inside + join to the next + break the line inside"},
    {Layout::Murakami, Shape::Plain, "a blank inside the name and the line end lost: + replace by a word + drop field"},
    {Layout::Murakami, Shape::Plain, "join to the next + replace by a word + drop field"},
    {Layout::Murakami, Shape::Plain, "a blank inside the name and the line end lost: + a blank inside the name and the line end lost: + break the line inside"},
};

}  // namespace

bool Held(const Sound& s, const std::vector<Edit>& edits) {
  std::string all;
  for (const Edit& e : edits) all += (all.empty() ? "" : " + ") + e.KindName();
  for (const OpenClass& c : kOpen) {
    if (c.layout != s.layout || c.shape != s.shape) continue;
    if (all == c.kinds) return false;
    for (const Edit& e : edits)
      if (e.KindName() == c.kinds) return false;
  }
  return true;
}

std::vector<std::vector<Edit>> Plan(const Sound& s, std::uint64_t seed, std::size_t pairs, std::size_t chains) {
  std::vector<std::vector<Edit>> plan;
  const std::vector<Edit> singles = SingleEdits(s);
  for (const Edit& e : singles) plan.push_back({e});
  std::vector<Edit> free;
  for (const Edit& e : singles)
    if (Combinable(e)) free.push_back(e);
  std::mt19937_64 rng(seed);
  auto pick = [&](const std::vector<Edit>& from) { return from[rng() % from.size()]; };
  for (std::size_t p = 0; p < pairs && free.size() > 1; ++p) {
    const Edit a = pick(free);
    Edit b = pick(free);
    while (b.line == a.line) b = pick(free);
    plan.push_back({a, b});
  }
  // Chains: an edit on a line of each of three neighbouring rows.
  std::map<int, std::vector<Edit>> byRow;
  for (const Edit& e : free)
    if (s.lines[e.line].role == Role::Row && !s.lines[e.line].rows.empty()) byRow[s.lines[e.line].rows.front()].push_back(e);
  const int R = static_cast<int>(s.rows.size());
  for (std::size_t c = 0; c < chains && R >= 3; ++c) {
    const int r = static_cast<int>(rng() % static_cast<std::uint64_t>(R - 2));
    if (byRow[r].empty() || byRow[r + 1].empty() || byRow[r + 2].empty()) continue;
    plan.push_back({pick(byRow[r]), pick(byRow[r + 1]), pick(byRow[r + 2])});
  }
  return plan;
}

}  // namespace RowEdits
