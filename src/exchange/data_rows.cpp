#include "exchange/data_rows.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "colour/specimen.h"
#include "exchange/exchange_frame.h"
#include "platform/number_format.h"
#include "platform/text.h"

namespace Exchange {

std::int64_t DataRow::LineOf(std::int64_t n) const {
  std::int64_t line = firstLine;
  for (const auto& [from, at] : lineStarts) {
    if (from > n) break;
    line = at;
  }
  return line;
}

bool DataRow::HoldsANumber() const {
  for (const QStringView field : fields.Views()) {
    double v = 0;
    if (FieldNumber(field, v)) return true;
  }
  return false;
}

bool FieldNumber(QStringView field, double& value) {
  return FieldNumber(field, Platform::CurrentNumberFormat(), value);
}

bool FieldNumber(QStringView field, const Platform::NumberFormat& fmt, double& value) {
  return Platform::ReadLeadingNumber(field, Platform::NumberReading::DotOrComma, fmt, value);
}

bool WholeNumber(QStringView field, double& v) { return FieldNumber(field, v) && v == std::trunc(v); }

bool WrittenValue(QStringView field) {
  double v = 0;
  if (FieldNumber(field, v)) return true;
  QStringView t = field.trimmed();
  if (t.startsWith(u'+') || t.startsWith(u'-')) t = t.mid(1);
  return t.compare(u"nan", Qt::CaseInsensitive) == 0 || t.compare(u"inf", Qt::CaseInsensitive) == 0;
}

DataRows::DataRows(ImportFrame& f, CgatsText::LineSource& in, QString path, const RowLayout& layout,
                   std::int64_t announced)
    : f_(f),
      in_(in),
      path_(std::move(path)),
      layout_(layout),
      announced_(std::max<std::int64_t>(0, announced)),
      leftOutAtStart_(f.LeftOut()) {
  // (A layout whose header gave no count tells no row's end from its
  // fields: each line is a row, however many it holds. Where its format
  // names none (its section lost) but the header announces a count of its
  // own, that count is a row's: a row split over lines is still one row.)
  if (layout_.fields <= 0 && !layout_.spansLines && !layout_.formatSection) layout_.fields = layout_.announcedFields;
  // A count a header gave may be any number (NUMBER_OF_FIELDS 1e300); no
  // file holds a row of more fields than this, and the sums and doubles of
  // a count the reading makes stay inside an int64 below it.
  constexpr std::int64_t kMostFields = std::int64_t{1} << 40;
  layout_.fields = std::min(layout_.fields, kMostFields);
  layout_.announcedFields = std::min(layout_.announcedFields, kMostFields);
  countGiven_ = layout_.fields > 0;
  layout_.fields = std::max<std::int64_t>(1, layout_.fields);
  if (layout_.headingCells > 0) headingLine_ = in_.LineNumber() + 1;
  // Only converted lines are joined: each ends with the TAB that parts its
  // last field from the next line's first.
  layout_.spansLines = layout_.spansLines && layout_.split == RowLayout::Split::Converted;
  // Only where rows stand on one line.
  if (layout_.spansLines || layout_.formatSection || layout_.announcedFields <= layout_.fields)
    layout_.announcedFields = 0;
  // A line of the fields the header announces is whole by itself, and a row
  // over lines may hold as many, however many more than the layout's they
  // are: a line of fewer, where the block's rows hold them, is a piece of a
  // row, never whole, which the run's reading joins to the rest of its row.
  wholeAt_ = std::max(layout_.fields, layout_.announcedFields);
  oneRowTo_ = std::min(wholeAt_, 2 * layout_.fields - 1);
  twoRowsFrom_ = wholeAt_ + layout_.fields - layout_.identifiers - (layout_.wavelengths >= 3 ? 2 : 0);
  namesLead_ = !layout_.spansLines && !layout_.formatSection && layout_.numbersFrom > 1;
  namesKnown_ = !(namesLead_ && !layout_.endData && !layout_.firstIsNumber);
  quotesKnown_ = !layout_.quoteBeginsRow;
  numberedKnown_ = !layout_.firstIsNumber;
  // A format section ends at END_DATA_FORMAT alone.
  if (layout_.formatSection) {
    layout_.endData = true;
    endWord_ = QLatin1StringView("END_DATA_FORMAT");
  }
}

bool RowLayout::HoldsNoField(const QString& line) const {
  if (split == Split::Converted) return CgatsText::HoldsNoField(line);
  if (line.isEmpty()) return !emptyLineIsRow;
  const char16_t sep = separator.unicode();
  for (const QChar ch : line) {
    const char16_t c = ch.unicode();
    if (c != sep && c != u' ' && c != u'\t' && c >= 32 && c != 127) return false;
  }
  return true;
}

namespace {
// Whether the line break after a row's line k (from its first) is read
// inside a field, of a row's breaks `glue` (bit k). A row may span more
// lines than the mask has bits: the breaks past them are read between
// fields, as only a row's first few lines are tried glued.
bool GluedAt(std::uint64_t glue, std::size_t k) { return k < 64 && ((glue >> k) & 1) != 0; }

// What a field holds between its quote marks, where it is one quoted text
// ("S01", "SPECTRUM"); the field itself otherwise.
QStringView Unquoted(QStringView f) {
  return f.size() > 2 && f.startsWith(u'"') && f.endsWith(u'"') ? f.sliced(1, f.size() - 2) : f;
}

// Whether a line begins or ends inside a quoted field that a line break
// parts: its first field holds a quote mark it does not begin with (the mark
// closes what the line before opened), or its last field begins with one it
// does not close. Only the two end fields are looked at: a line's own
// quoted fields between them are closed by the line itself.
// (1: it begins inside one, 2: it ends inside one.) A quote mark alone in
// the first field closes one; alone in the last, opens one.
// (Each end field scanned by hand from its end of the line: most are short.)
[[gnu::noinline]] int BreaksQuote(QStringView t, QChar sep, bool converted) {
  const char16_t* const u = reinterpret_cast<const char16_t*>(t.utf16());
  qsizetype n = t.size();
  if (converted && n > 0 && u[n - 1] == u'\t') --n;
  const char16_t s = sep.unicode();
  int in = 0;
  qsizetype i = 0;
  bool quote = false;
  for (; i < n && u[i] != s; ++i) quote = quote || u[i] == u'"';
  // [0, i): the first field.
  if ((i == 1 && u[0] == u'"') || (i > 0 && u[0] != u'"' && quote)) in |= 1;
  qsizetype j = n;
  while (j > 0 && u[j - 1] != s) --j;
  // [j, n): the last field.
  if (j < n && u[j] == u'"' && (n - j == 1 || u[n - 1] != u'"')) in |= 2;
  return in;
}
}  // namespace

void DataRows::Prepare(const QString& raw, Line& l) const {
  const bool converted = layout_.split == RowLayout::Split::Converted;
  l.fields = 0;
  l.endData = l.comment = l.quoted = l.endsInTab = l.whole = l.closeTab = l.asItStands = l.wordLed = l.keyword =
      l.noRow = false;
  // (Where the header announces more fields than the format names, a line
  // is whole with as many: one of the format's fields may go on over the
  // next line.)
  const std::int64_t need = wholeAt_;
  qsizetype tabs = 0;
  bool hash = false;
  if (converted && CgatsText::ConvertsToItself(raw, tabs)) {
    // Most lines: fields of printable ASCII parted by single TABs, which
    // hold a field, no blank at either end and nothing to convert. Taken
    // as it stands, the TAB that closes a converted line added when the
    // row is joined: no copy of the line.
    const QStringView line(raw);
    l.noField = false;
    l.asItStands = true;
    l.endsInTab = line.endsWith(QLatin1Char('\t'));
    l.closeTab = !l.endsInTab;
    l.fields = tabs + (l.closeTab ? 1 : 0);
    hash = line.startsWith(QLatin1Char('#'));
  } else {
    // The heading's line (RowLayout::headingCells), as the source holds it:
    // only its cells past the heading's are a line of the block. (Looked
    // for on this path alone, which a line that converts to itself never
    // takes: the heading's is a sheet's line.)
    QString rest;
    const bool heading =
        headingLine_ != 0 && &raw == &in_.NextLine() && in_.LineNumber() + 1 == headingLine_;
    if (heading) [[unlikely]] {
      qsizetype at = 0;
      for (std::int64_t k = 0; k < layout_.headingCells && at >= 0; ++k) {
        at = raw.indexOf(layout_.separator, at);
        if (at >= 0) ++at;
      }
      if (at >= 0) rest = raw.mid(at);
    }
    const QString& src = heading ? rest : raw;
    l.noField = layout_.HoldsNoField(src);
    // Those cells are a row's head only where they begin as a row does, or
    // hold a row's numbers (a row that lost its name too): where the
    // block's names are words, fewer cells that a number or an empty cell
    // leads are the heading's own, which its format ignores (a cell put on
    // after its last name).
    if (heading && namesTold_ && !l.noField && (NumberLed(src) || src.startsWith(layout_.separator))) [[unlikely]] {
      const CgatsText::SplitRow cells(QStringView(src), layout_.separator);
      std::int64_t held = cells.Count();
      while (held > 0 && CgatsText::TrimBlanksTabs(cells(held)).isEmpty()) --held;
      l.noField = held < layout_.fields - layout_.numbersFrom + 1;
    }
    l.noRow = l.noField;
    if (l.noField) return;
    // A blank at the end of a line would be one more, empty, field.
    const QStringView line = converted ? CgatsText::TrimTrailingBlanks(src) : CgatsText::TrimTrailingSpaces(src);
    l.endsInTab = line.endsWith(QLatin1Char('\t'));
    qsizetype i = 0;
    while (i < line.size() && (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('\t'))) ++i;
    hash = i < line.size() && line[i] == QLatin1Char('#');
    if (converted) {
      l.text = line.size() == src.size() ? CgatsText::ConvertOtherLine(src, tabs)
                                          : CgatsText::ConvertLine(line.toString(), tabs);
      l.fields = tabs;  // a converted line ends with a TAB, which opens no field
    } else {
      l.text = line.size() == src.size() ? src : line.toString();
      // Counted over the UTF-16 units as they stand, which the compiler
      // vectorises: QString::count takes a character at a time, and a sheet
      // of hundreds of cells a row spent more on the count than on its split.
      const char16_t* u = reinterpret_cast<const char16_t*>(l.text.utf16());
      l.fields = std::count(u, u + l.text.size(), layout_.separator.unicode()) + 1;
      l.endData = layout_.endData && CgatsText::FirstFieldIs(l.text, endWord_);
    }
    // (A line as it stands holds no quote mark: only these are looked at.)
    const int in = BreaksQuote(l.text, converted ? QChar(u'\t') : layout_.separator, converted);
    l.inQuote = in != 0;
    l.quoteGoesOn = (in & 1) != 0;
    // (Held as a comment's mark till the rare tests below, which the line
    // then needs: `hash` stands for either.)
    l.comment = hash;
    hash = hash || l.inQuote;
  }
  // The line's text: the source's line itself, or its converted copy.
  const QString& text = l.asItStands ? raw : l.text;
  const QStringView t(text);
  if (converted) {
    // END_DATA (END_DATA_FORMAT) alone in its field 1, the first character
    // looked at first.
    // A line of values begins with a digit, a sign, "." or ",", from "+" to
    // "9" but "/": one test of a range for most lines.
    const char16_t c = t.isEmpty() ? u'\0' : t.front().unicode();
    if (static_cast<unsigned>(c - u'+') > unsigned{u'9' - u'+'} || c == u'/') {
      l.wordLed = true;
      l.endData = layout_.endData && (c == u'E' || c == u'e') && IsEndWord(t);
      // (Keywords begin with a letter; a whole row's line is none, below. A
      // keyword alone in quote marks is that keyword, no row's identifier.)
      l.keyword = !l.endData && (static_cast<unsigned>((c | 0x20) - u'a') < 26u
                                     ? KeywordLine(t)
                                     : c == u'"' && l.fields == 1 && KeywordLine(Unquoted(FirstWord(t))));
    }
  }
  l.quoted = t.startsWith(QLatin1Char('"'));
  // (A line inside a quoted field holds no whole row: the rare tests below
  // see to that, as such a line is never taken as it stands.)
  l.whole = l.fields >= need || (layout_.lastFieldText && l.endsInTab && l.fields == need - 1);
  if (!converted) [[unlikely]] {
    // An empty line that the layout makes a row of (RowLayout::HoldsNoField)
    // is a row by itself (Line::empty, which Gather clears as it reads the
    // line, so that the lines after it cost nothing more for it).
    if (t.isEmpty()) l.empty = l.whole = true;
    // Cells that end with the separator exactly at a row's count, where the
    // last field holds a number: the line broke right after that separator,
    // and its empty last cell is where the next line's first stands.
    if (l.fields == need && layout_.numbersTo >= need && t.endsWith(layout_.separator)) l.whole = false;
    // So do cells that begin with the separator where a row begins with its
    // running number: the line broke right before it. (Before a row told
    // that the rows begin with one, too: a line of words that no row's
    // shape fits may stand first, and an empty first cell is no row's name.)
    if (layout_.firstIsNumber && t.startsWith(layout_.separator)) l.whole = false;
    l.keyword = !l.endData && !t.isEmpty() && static_cast<unsigned>((t.front().unicode() | 0x20) - u'a') < 26u &&
                KeywordLine(t);
  }
  if (l.whole && layout_.numberField > 0) {
    double v = 0;
    l.whole = FieldNumber(CgatsText::Field(text, layout_.numberField, converted ? QChar(u'\t') : layout_.separator), v);
  }
  // (Most lines are neither: no more tests for them.)
  if (hash || l.keyword) [[unlikely]] {
    // A line inside a quoted field holds no whole row; a quote mark that
    // closes a field opens no identifier.
    // (A line not taken as it stands holds its "#" in `comment` so far.)
    bool hashLed = hash;
    if (!l.asItStands) {
      l.whole = l.whole && !l.inQuote;
      l.quoted = l.quoted && !l.quoteGoesOn;
      hashLed = l.comment;
    }
    l.comment = layout_.comments && hashLed && !l.whole;
    l.keyword = l.keyword && !l.whole && !l.comment;
    l.noRow = l.comment || (l.keyword && !counting_);
  }
}

bool DataRows::KeywordLine(QStringView t) const {
  if (layout_.formatSection || stopAtCount_) return false;
  const QStringView word = FirstWord(t);
  return CgatsText::IsHeaderKeyword(word) && !(layout_.recordKeyword && layout_.recordKeyword(word));
}

QStringView DataRows::FirstWord(QStringView t) const {
  qsizetype n = 0;
  while (n < t.size() && t[n] != u'\t' && t[n] != u' ' && t[n] != layout_.separator) ++n;
  return t.first(n);
}

bool DataRows::RecordKeywordAhead() const {
  const QStringView t = ahead_.asItStands ? QStringView(in_.NextLine()) : QStringView(ahead_.text);
  const qsizetype tab = t.indexOf(u'\t');
  const QStringView word = tab < 0 ? t : t.first(tab);
  // (A keyword alone in quote marks is that keyword, no row of its name: it
  // ends the block as where rows are counted past END_DATA.)
  return layout_.recordKeyword(CgatsText::TrimBlanksTabs(t) == word ? Unquoted(word) : word);
}

bool DataRows::IsEndWord(QStringView t) const {
  const qsizetype n = endWord_.size();
  return t.size() >= n && (t.size() == n || t[n] == u'\t') && t.first(n).compare(endWord_, Qt::CaseInsensitive) == 0;
}

const DataRows::Line& DataRows::Ahead() {
  const std::int64_t next = in_.LineNumber() + 1;
  if (aheadLine_ != next) {
    Prepare(in_.NextLine(), ahead_);
    aheadLine_ = next;
  }
  return ahead_;
}

void DataRows::Skip() {
  if (ahead_.keyword && !counting_) [[unlikely]] {
    const QStringView t = ahead_.asItStands ? QStringView(in_.NextLine()) : QStringView(ahead_.text);
    f_.NoteKeywordLine(path_, in_.LineNumber() + 1, FirstWord(t).toString());
  }
  in_.Skip();
  if (ahead_.comment && !layout_.formatSection && !counting_) f_.NoteComment(path_, in_.LineNumber());
}

namespace {
// Appends a line's text to a row's, with the TAB that closes it where it
// lacks one; the room grows by doubling, so a row of many short lines is
// copied once.
// Returns where the line begins in `to`.
qsizetype AppendLine(QString& to, const QString& text, bool closeTab) {
  const qsizetype at = to.size();
  const qsizetype add = text.size() + (closeTab ? 1 : 0);
  if (to.capacity() < at + add) to.reserve(std::max<qsizetype>(2 * (at + add), 64));
  to.resize(at + add);
  QChar* out = to.data() + at;
  std::copy_n(text.constData(), text.size(), out);
  if (closeTab) out[text.size()] = QLatin1Char('\t');
  return at;
}
}  // namespace

void DataRows::Append(DataRow& row, bool first, bool record) {
  const bool cells = layout_.split == RowLayout::Split::AtSeparator;
  if (first) {
    row.lineStarts.clear();
    row.gluedStarts = 0;
    row.firstLine = in_.LineNumber() + 1;
    row.longLine = 0;
    have_ = 0;
    runLines_.clear();
    cutLines_.clear();
  }
  const QString& text = ahead_.asItStands ? in_.NextLine() : ahead_.text;
  if (cells && !first) {
    // Cells of a row read over lines: the line broke at a separator, or
    // between two cells; the empty cells the break left are none.
    row.text.truncate(runLines_.back().to);
    if (!text.startsWith(layout_.separator)) row.text.append(layout_.separator);
  }
  qsizetype from = 0;
  if (first && !ahead_.asItStands && ahead_.text.size() * 2 >= row.text.capacity()) {
    // A converted copy made for this line alone, about as long as the room
    // the last row took: the row takes it over.
    row.text = std::move(ahead_.text);
  } else {
    // The room the last row's text took is kept for this one's, which a
    // row of many short lines fills without growing. A line as it stands
    // is copied from the source, which then reads the next line into the
    // room it took.
    if (first) row.text.resize(0);
    from = AppendLine(row.text, text, ahead_.closeTab);
  }
  std::int64_t fields = ahead_.fields;
  if (!record) {
    // A plain line of a row that spans lines: ReadRun finds it from the
    // row's own record of its lines, where it reads the run.
    lastIdsOnly_ = false;
  } else {
    RunLine& r = runLines_.emplace_back(from, row.text.size(), ahead_.fields, ahead_.endsInTab);
    if (cells) {
      // Empty cells at the line's end are no fields of a row read over lines.
      const QChar* u = row.text.constData();
      while (r.to > r.from && u[r.to - 1] == layout_.separator) {
        --r.to;
        --r.fields;
      }
      if (r.to == r.from) r.fields = 1;
      r.startsOpen = !first && text.startsWith(layout_.separator);
      if (!first) row.text.truncate(r.to);
    }
    // (Where the format names no identifiers, a quote-led line of quoted
    // fields alone, short of a row's fields, holds the row's identifiers
    // alone as well: every row holds a number after them.)
    if (layout_.quoteBeginsRow && ahead_.quoted &&
        (ahead_.fields <= layout_.identifiers || (layout_.identifiers == 0 && ahead_.fields < layout_.fields))) {
      r.idsOnly = true;
      const CgatsText::SplitRow ids(r.In(row.text), QChar(u'\t'));
      for (const QStringView field : ids.Views())
        r.idsOnly = r.idsOnly && (field.isEmpty() || field.startsWith(QLatin1Char('"')));
    } else if (layout_.quoteBeginsRow && ahead_.quoted && ahead_.fields > layout_.fields &&
               ahead_.fields - layout_.fields <= layout_.identifiers) [[unlikely]] {
      // So does a whole row's line that goes on with the next row's
      // identifiers (its line end lost, then one after them): the next
      // quote-led line may hold the rest of them.
      const CgatsText::SplitRow all(r.In(row.text), QChar(u'\t'));
      r.idsOnly = true;
      for (std::int64_t j = layout_.fields + 1; j <= all.Count(); ++j)
        r.idsOnly = r.idsOnly && (all(j).isEmpty() || all(j).startsWith(QLatin1Char('"')));
    }
    lastIdsOnly_ = r.idsOnly;
    fields = r.fields - (r.startsOpen ? 1 : 0);
  }
  row.lineStarts.emplace_back(have_ + 1, in_.LineNumber() + 1);
  have_ += fields;
  endsInTab_ = ahead_.endsInTab;
  in_.Skip();
  row.lastLine = in_.LineNumber();
  row.atEnd = in_.AtEnd();
  row.lastLineEnded = in_.LastLineEnded();
  if (in_.LastLineCut()) [[unlikely]] {
    cutLines_.push_back(row.lastLine);
    if (row.longLine == 0) row.longLine = row.lastLine;
  }
}

bool DataRows::ReadOn() const {
  return !stopAtCount_ && (shortRows_ > 0 || f_.LeftOut() > leftOutAtStart_);
}

namespace {
// Whether a text is a piece of a number as a file writes one: its digits,
// its point, its exponent and signs (a line break may stand anywhere in it).
bool NumberPiece(QStringView t) {
  if (t.isEmpty() || t.size() > 64) return false;
  for (const QChar ch : t) {
    const char16_t c = ch.unicode();
    if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u',' || c == u'e' || c == u'E' || c == u'+' || c == u'-'))
      return false;
  }
  return true;
}

// Whether two pieces of a number, either side of a line break, make one
// number together: a number holds one decimal mark at most.
bool OneNumber(QStringView left, QStringView right) {
  return NumberPiece(left) && NumberPiece(right) &&
         left.count(u'.') + left.count(u',') + right.count(u'.') + right.count(u',') <= 1;
}

// Where a field that begins with a number (digits, a point, an exponent)
// goes on with a word right after it: where that word begins, or 0.
qsizetype WordAfterNumber(QStringView f) {
  const auto digit = [&](qsizetype k) { return k < f.size() && f[k].isDigit(); };
  qsizetype i = 0;
  if (i < f.size() && (f[i] == u'+' || f[i] == u'-')) ++i;
  const qsizetype from = i;
  while (digit(i)) ++i;
  bool digits = i > from;
  if (i < f.size() && (f[i] == u'.' || f[i] == u',')) {
    ++i;
    digits = digits || digit(i);
    while (digit(i)) ++i;
  }
  if (!digits) return 0;
  if (i < f.size() && (f[i] == u'e' || f[i] == u'E')) {
    qsizetype k = i + 1;
    if (k < f.size() && (f[k] == u'+' || f[k] == u'-')) ++k;
    if (digit(k)) {
      i = k;
      while (digit(i)) ++i;
    }
  }
  return i < f.size() && f[i].isLetter() ? i : 0;
}

}  // namespace

bool HoldsNumber(const CgatsText::SplitRow& fields) {
  for (const QStringView field : fields.Views()) {
    double v = 0;
    if (FieldNumber(field, v)) return true;
  }
  return false;
}

namespace {

// Whether a field holds a value as a writer writes one: a number, and no
// head of one that ends at its decimal point (a line break right after it).
bool WrittenValue(QStringView field, double& v) {
  return FieldNumber(field, v) && !field.endsWith(u'.') && !field.endsWith(u',');
}

// Whether a field is a running number as the layout's writer writes one: a
// whole number without a leading zero (a value's rest that a line break
// parted may begin with one).
bool RunningNumber(QStringView field, double& v) {
  return WholeNumber(field, v) && !(field.size() > 1 && field.front() == u'0');
}

// Whether a value's last `digits` characters may be a running number run
// onto it, its line end lost: what stays is a value as a writer writes one
// (0.5 holds no 5), and a value written with an exponent keeps its digits.
bool LeavesWrittenValue(QStringView value, qsizetype digits) {
  double v = 0;
  return !value.contains(QLatin1Char('e'), Qt::CaseInsensitive) && WrittenValue(value.chopped(digits), v);
}

// Where a line break parted the running number `next`, `tail` its rest that
// leads a line: the digits before that rest, or none where it is no rest.
QString HeadBeforeTail(QStringView tail, double next) {
  const QString number = QString::number(static_cast<qint64>(next));
  if (tail.isEmpty() || number.size() <= tail.size() || !number.endsWith(tail)) return {};
  return number.chopped(tail.size());
}

// Whether a row's one field is a keyword of a header in quote marks: a
// keyword line alone, no row of its name.
bool QuotedKeywordAlone(const CgatsText::SplitRow& fields) {
  const QStringView first = fields(1);
  return fields.Count() == 1 && Unquoted(first).size() < first.size() && CgatsText::IsHeaderKeyword(Unquoted(first));
}

// Whether a row is a line of a header's keyword alone, bare (its first word)
// or in quote marks: no reading makes a row of it.
bool KeywordAlone(const DataRow& row) {
  if (row.firstLine != row.lastLine) return false;
  const QStringView first = row.fields(1);
  qsizetype n = 0;
  while (n < first.size() && first[n] != u' ') ++n;
  return CgatsText::IsHeaderKeyword(first.first(n)) || QuotedKeywordAlone(row.fields);
}

// Whether a field is the tail of a quoted text that a line break cut: it
// closes a quote that it does not open (a lone quote mark does).
bool ClosesQuote(QStringView field) {
  return field.endsWith(u'"') && (field.size() == 1 || !field.startsWith(u'"'));
}
// A converted line's last field (before the TAB that closes the line).
QStringView LastField(QStringView line) {
  if (line.endsWith(u'\t')) line.chop(1);
  const qsizetype tab = line.lastIndexOf(u'\t');
  return tab < 0 ? line : line.mid(tab + 1);
}

// Whether two texts, the end of one line and the start of the next, are the
// pieces of one text field that a line break parts: neither empty, the first
// no quoted text its quote mark closed, and joined, unquoted or quoted whole.
bool TextPieces(QStringView left, QStringView right) {
  if (left.isEmpty() || right.isEmpty()) return false;
  const bool open = left.startsWith(u'"');
  if (open && left.size() >= 2 && left.endsWith(u'"')) return false;
  if (!open) return !left.contains(u'"') && !right.contains(u'"');
  return right.endsWith(u'"') && right.indexOf(u'"') == right.size() - 1;
}

// Whether a line is a pair whose wavelength or value is quoted: a line that
// holds a quote mark and still no identifier of the next row.
bool QuotedPair(QStringView line, std::int64_t fields) {
  return QuotedWavelengthPair(line, fields) || QuotedValuePair(line, fields);
}

// Whether a line is a pair with a word after it, unquoted: the line of a
// header's keyword whose line end was lost, joined on after the pair, and no
// identifier of the next row, which begins with its quote mark.
bool WordAfterPair(QStringView line) {
  const CgatsText::SplitRow f(line, QChar(u'\t'));
  double v = 0;
  return f.Count() >= 3 && WholeNumber(f(1), v) && FieldNumber(f(2), v) && !f(3).isEmpty() &&
         f(3).front().isLetter();
}

// Whether two lines are pairs whose wavelengths w1 and w2 rise: the first a
// pair alone, the second one at least.
bool RisingPairs(QStringView first, QStringView second, QChar sep, double& w1, double& w2) {
  CgatsText::SplitRow f(first, sep), g(second, sep);
  f.DropTrailingEmpty();
  g.DropTrailingEmpty();
  double x = 0;
  return f.Count() == 2 && g.Count() >= 2 && WholeNumber(f(1), w1) && WholeNumber(g(1), w2) && w2 > w1 &&
         FieldNumber(f(2), x);
}

// Whether a line that begins with a quote mark alone opens a quoted field
// with it (a line break right after that mark), not closes one: where it may
// begin inside a quoted field (BreaksQuote's first bit), the line before it
// ends inside none.
bool OpensQuoteAlone(QStringView t, bool mayBeginInside, bool beforeEndsInside) {
  return mayBeginInside && !beforeEndsInside && t.startsWith(u'"');
}

}  // namespace

bool RunsOnValue(QStringView value, QStringView number) {
  return value.size() > number.size() && value.endsWith(number) && LeavesWrittenValue(value, number.size());
}

bool QuotedWavelengthPair(QStringView line, std::int64_t fields) {
  if (fields != 2 || !line.startsWith(u'"')) return false;
  const CgatsText::SplitRow f(line, QChar(u'\t'));
  const QStringView q = f(1);
  double v = 0;
  return Unquoted(q).size() < q.size() && WholeNumber(Unquoted(q), v) && FieldNumber(f(2), v);
}

bool QuotedValuePair(QStringView line, std::int64_t fields) {
  if (fields != 2 || !line.contains(u'"')) return false;
  const CgatsText::SplitRow f(line, QChar(u'\t'));
  const QStringView q = f(2);
  double v = 0;
  return Unquoted(q).size() < q.size() && WholeNumber(f(1), v) && FieldNumber(Unquoted(q), v);
}

bool DataRows::RunNumbered() {
  if (runNumber_ < 0 && !runNumbered_) {
    double v = 0;
    // (A running number between quote marks is that number, as a quoted
    // SAMPLE_ID is its text: the rows after it run on from it.)
    const QStringView first = FirstWord(QStringView(*runText_).mid(runLines_.front().from));
    runNumbered_ = WholeNumber(Unquoted(first), v);
    runNumber_ = runNumbered_ ? v : 0;
  }
  return runNumbered_;
}

std::int64_t DataRows::QuotedTail() const {
  // (The run's text: converted lines, each closed by a TAB.)
  const CgatsText::SplitRow all(QStringView(*runText_), QChar(u'\t'));
  const std::int64_t from = runRow_->lineStarts.back().first;
  std::int64_t j = have_;
  while (j > from && all(j).startsWith(QLatin1Char('"'))) --j;
  if (j == have_ || !NumberLed(all(j))) return 0;
  // (Where rows hold pairs, each field after the identifiers is a number: a
  // quoted text that no number leads is the next row's, whatever the count
  // of the row before, one of whose fields may be lost.)
  if (layout_.wavelengthField > 0) {
    const QStringView head = all(j + 1).sliced(1);
    if (!head.isEmpty() && head.front() != u'"' && !NumberLed(head)) return have_ - j;
  }
  // Only past a whole row: where the row those fields end (from its own
  // identifiers on, on a line of its own or after a row's on one line, its
  // line end lost) is short of its fields without them, they are its last
  // values, quoted, and the next line begins the next row.
  const std::int64_t at = j - RowFrom(all, j) + 1;
  // Where rows hold pairs, a quoted field right after a wavelength is that
  // wavelength's value, quoted, whatever the row's count.
  if (layout_.wavelengthField > 0 && at >= layout_.wavelengthField && (at - layout_.wavelengthField) % 2 == 0)
    [[unlikely]]
    return 0;
  // So is the quoted field of a line that holds a whole number before it
  // and nothing else, a pair line as it is written, where a line break
  // earlier in the row has put a field more before it.
  double w = 0;
  if (layout_.wavelengthField > 0 && j == from && have_ == j + 1 && WholeNumber(all(j), w)) [[unlikely]]
    return 0;
  return at < layout_.fields ? 0 : have_ - j;
}

std::int64_t DataRows::RowFrom(const CgatsText::SplitRow& all, std::int64_t at) const {
  // The row's first field: the first of the run's last quote-led fields
  // (its identifiers, which may stand over lines), or the run's first.
  const auto& starts = runRow_->lineStarts;
  const auto groupAt = [&](std::int64_t from) {
    std::int64_t p = from;
    while (p > 1 && !all(p).startsWith(QLatin1Char('"'))) --p;
    while (p > 1 && all(p - 1).startsWith(QLatin1Char('"'))) --p;
    return p;
  };
  std::int64_t p = groupAt(at);
  // (Quote-led fields inside a line, fewer than a row's fields after the
  // row's own identifiers before them, are its values quoted, not the next
  // row's identifiers.)
  while (p > 1 && std::none_of(starts.begin(), starts.end(), [&](const auto& s) { return s.first == p; })) {
    const std::int64_t q = groupAt(p - 1);
    if (!all(q).startsWith(QLatin1Char('"')) || p - q >= layout_.fields) break;
    p = q;
  }
  return p;
}

std::int64_t DataRows::RowHave() const {
  const CgatsText::SplitRow all(QStringView(*runText_), QChar(u'\t'));
  const auto& starts = runRow_->lineStarts;
  const std::int64_t p = RowFrom(all, have_);
  std::int64_t n = have_ - p + 1;
  for (std::size_t k = starts.size(); k-- > 0 && starts[k].first > p;) {
    const QStringView first = all(starts[k].first);
    if (!NumberLed(first) && !first.startsWith(QLatin1Char('"')))
      n -= (k + 1 < starts.size() ? starts[k + 1].first : have_ + 1) - starts[k].first;
  }
  return n;
}

bool DataRows::WholeOnlyByCount(const DataRow& row, std::int64_t after) const {
  const CgatsText::SplitRow all(QStringView(row.text), QChar(u'\t'));
  // (A pair's wavelength begins each of a quote-led row's lines after its
  // identifiers' line: one that begins inside a pair follows a line break or
  // a TAB inside a field, each a field more, so its count tells the row
  // whole no more; its rest is what stands after it, unless that holds a
  // further row's values besides.)
  bool parted = false;
  const bool pairs = layout_.wavelengthField > 0 && row.fields(1).startsWith(QLatin1Char('"')) &&
                     row.Count() + after < wholeAt_ + layout_.fields - layout_.identifiers;
  for (std::size_t k = 1; k < row.lineStarts.size(); ++k) {
    const QStringView first = all(row.lineStarts[k].first);
    if (!NumberLed(first) && !first.startsWith(QLatin1Char('"'))) return true;
    // (A line that begins with the rest of a value glued back to its head
    // moved no field: the count still tells.)
    parted = parted ||
             (pairs && !GluedAt(row.gluedStarts, k) && (row.lineStarts[k].first - layout_.wavelengthField) % 2 != 0);
  }
  return parted;
}

bool DataRows::OnlyIdsLost(const DataRow& row) const {
  return OnlyIdsLostIn(row, row.Count());
}

std::int64_t DataRows::RowsBegun(const QString& run, std::size_t a) const {
  const RunLine& r = runLines_[a];
  const std::int64_t rows = std::max<std::int64_t>(2, (r.fields + wholeAt_ - 1) / wholeAt_);
  std::int64_t named = 1;
  const CgatsText::SplitRow f(r.In(run), layout_.FieldSeparator());
  for (std::int64_t j = 2; namesLead_ && j <= r.fields; ++j) named += WordAfterNumber(f(j)) > 0 ? 1 : 0;
  return std::max(rows, named);
}

bool DataRows::OnlyIdsLostIn(const DataRow& row, std::int64_t count, std::int64_t from) const {
  return rowsQuoted_ && layout_.wavelengths >= 3 && layout_.identifiers > 0 &&
         count == layout_.fields - layout_.identifiers && NumberLed(row.fields(from));
}

bool DataRows::WordForWavelength(const DataRow& cut, const DataRow& after) const {
  // (A line of a word and a number that a lost line end joined on a line of
  // the row stands in place of a pair: the row's count tells it whole, but
  // it is one short of its pairs; the pair after it that goes on a step
  // from its last wavelength is its rest.)
  const std::int64_t p = layout_.wavelengthField, n = cut.Count();
  if (p <= 0 || n < p + 3 || (n - 1 - p) % 2 != 0 || !cut.fields(1).startsWith(QLatin1Char('"'))) return false;
  bool word = false;
  double last = -1, before = -1, w = 0, next = 0;
  for (std::int64_t j = p; j < n; j += 2) {
    if (!cut.fields(j).isEmpty() && cut.fields(j).front().isLetter()) {
      word = true;
    } else if (WholeNumber(cut.fields(j), w)) {
      before = last;
      last = w;
    }
  }
  return word && before >= 0 && WholeNumber(after.fields(1), next) && StepOn(before, last, next);
}

bool DataRows::SureStart(const Line& l) {
  // Whether the line after the one ahead begins with the running number
  // `n`; `atEnd` where END_DATA or the file's end comes first. (Looked at
  // only where the line ahead may be a piece of the run's row.)
  const auto lineAfterBegins = [this](double n, bool atEnd) {
    bool begins = atEnd;
    LookFurtherOn(true, false, [&](const QString& raw, const Line&) {
      double v = 0;
      begins = RunningNumber(FirstWord(QStringView(raw)), v) && v == n;
      return true;
    });
    return begins;
  };
  // Where the block's identifiers are names, a line led by a number holds
  // none: it is the rest of a row a line break parted. So, in cells, is one
  // that begins with the separator, its name cell empty: the line broke
  // right before that separator.
  if (namesTold_) [[unlikely]] {
    const QStringView t = l.asItStands ? QStringView(in_.NextLine()) : QStringView(l.text);
    if (NumberLed(t) || (layout_.split == RowLayout::Split::AtSeparator && t.startsWith(layout_.separator)))
      return false;
  }
  if (l.whole) {
    // Where rows begin with a quoted identifier and hold pairs, a line that
    // a number leads holds a row's values, never its start, whatever its
    // count (a pair line that a lost line end joined to a line of words):
    // the run's reading tells which row it goes on.
    if (rowsQuoted_ && layout_.wavelengthField > 0 && !l.quoted) [[unlikely]] {
      if (NumberLed(FirstWord(l.asItStands ? QStringView(in_.NextLine()) : QStringView(l.text)))) return false;
    }
    // Where rows begin with a running number, a whole line after a row's
    // that a zero, a point or a sign leads begins with no running number
    // (none is written so, nor runs on to 0 from a row before): it begins
    // with a value's rest, a line break inside that value, and so no row
    // for sure; the run's reading tells which row it goes on. (So does one
    // that a quote mark leads: a name, its row's number on the line before,
    // or a row that lost its number.)
    if (Numbered() && !runLines_.empty()) {
      const QStringView t = l.asItStands ? QStringView(in_.NextLine()) : QStringView(l.text);
      const QChar c = t.isEmpty() ? QChar(u'1') : t.front();
      if (c == u'0' || c == u'.' || c == u',' || c == u'-' || c == u'+' || c == u'"') [[unlikely]]
        return false;
      // Nor, after a run short of a row's fields, does one that begins with
      // anything but the next running number: it may be the rest of that
      // row, a line break inside it or right after its number.
      double w = 0;
      if (have_ < layout_.fields && RunNumbered() && !(RunningNumber(FirstWord(t), w) && w == runNumber_ + 1))
          [[unlikely]]
        return false;
      // Nor one that begins with the tail of the next running number whose
      // head ends the run: that number ran on the run's last value, its
      // line end lost (11 written "0.13601", then "1"), or stood after it
      // as a field of its own, and a line break then parted it. As it
      // stands, the row before keeps a digit that is no value's, or a
      // field over its count, and the next a number that does not run on.
      const auto tailOfNext = [&](QStringView first, bool onValue) {
        if (!RunNumbered()) return false;
        const RunLine& last = runLines_.back();
        const QStringView end = CgatsText::SplitRow(last.In(*runText_), layout_.FieldSeparator())(last.fields);
        const QString head = HeadBeforeTail(first, runNumber_ + 1);
        return !head.isEmpty() && (onValue ? RunsOnValue(end, head) : end == head);
      };
      // Nor, after a run of a whole row, does one whose first field runs the
      // next running number on a value's rest, where the line after it goes
      // on with the number after that (or ends the block at the count's
      // last): the row before broke inside its last value, and the line end
      // after the value's rest was lost ("0.20", then "603" for 0.2060 and
      // row 3). Kept as it stands, that row would keep the value's head as
      // its own. The reading tells. (Where the line after goes on from the
      // number as it stands, the run's own number is what lost a piece: 4
      // of 14, then 15.)
      // (Such a field is longer than the run's own number, as the next
      // number is no shorter: a row's own line, which is not, is looked at
      // no further, nor its run's number read for it. A tail of the next is
      // shorter than the run's own, where the next has no digit more: one
      // of 10, 100, is a zero, read above.)
      if (have_ == layout_.fields) {
        const QStringView first = FirstWord(t);
        const std::int64_t runLine = runRow_->lineStarts.front().second;
        const qsizetype own =
            sizedLine_ == runLine ? sizedNumber_
                                  : Unquoted(FirstWord(QStringView(*runText_).mid(runLines_.front().from))).size();
        sizedLine_ = aheadLine_;
        sizedNumber_ = Unquoted(first).size();
        if (first.size() != own) [[unlikely]] {
          if (first.size() > own && RunNumbered() &&
              RunsOnValue(first, QString::number(static_cast<qint64>(runNumber_ + 1)))) {
            const double after = runNumber_ + 2;
            if (lineAfterBegins(after, after == static_cast<double>(announced_) + 1)) return false;
          }
          if (first.size() < own && tailOfNext(first, true)) return false;
        }
      } else if (have_ == layout_.fields + 1 && tailOfNext(FirstWord(t), false)) [[unlikely]] {
        return false;
      }
    }
    // Where rows begin with a running number, a whole line whose first field
    // goes on from a lone piece of a number after a whole row, the two the
    // next running number, may be that row broken inside its number: the
    // reading tells.
    if (Numbered() && !runLines_.empty() && runLines_.back().fields == 1 && have_ - 1 >= layout_.fields &&
        RunNumbered()) [[unlikely]] {
      const RunLine& last = runLines_.back();
      const QStringView piece = last.In(*runText_);
      const QStringView lead = piece.endsWith(u'\t') ? piece.chopped(1) : piece;
      // (Written as a running number is, without a leading zero: a value's
      // last digit before a row's number makes none. The number of a row of
      // the run after its first: the run may hold rows before it.)
      const QString joined =
          lead.toString().append(FirstWord(l.asItStands ? QStringView(in_.NextLine()) : QStringView(l.text)));
      double v = 0;
      if (NumberPiece(lead) && !joined.startsWith(u'0') && WholeNumber(joined, v) && v > runNumber_ &&
          v <= runNumber_ + static_cast<double>(runLines_.size()))
        return false;
    }
    // Where rows stand on one line and begin with their names (texts before
    // the numbers, and no running number a row told of: an X-Rite SAMPLE_ID
    // may hold names), a whole line right after a line of a row's names alone may be
    // the rest of that line: a line break inside a name, or right after it,
    // leaves a line whose first field is a piece of the name (one that
    // begins with a digit, where the name ran into its digits) or none (the
    // line begins with the separator). Such a line begins no row for sure:
    // the run's reading tells, and a row it reads over two lines is left
    // out, named by its first line. (A line that a number leads holds no
    // name's piece, but a row's values: the line after it begins a row.)
    if (!namesLead_ || runLines_.empty() || runLines_.back().fields >= layout_.numbersFrom || l.empty ||
        Numbered() || NumberLed(runLines_.back().In(*runText_)))
      return true;
    const QStringView first = FirstWord(l.asItStands ? QStringView(in_.NextLine()) : QStringView(l.text));
    return !first.isEmpty() && !first.front().isDigit();
  }
  // Where rows begin with a quoted identifier, whether the run's last row so
  // far is whole as it keeps its marks, not by its count alone: pieces of
  // fields a line break parted may make a row's count with a pair short.
  const auto lastRowKeeps = [this] {
    const auto& starts = runRow_->lineStarts;
    const CgatsText::SplitRow all(QStringView(*runText_), QChar(u'\t'));
    std::size_t k = starts.size();
    while (k > 0 && !all(starts[k - 1].first).startsWith(QLatin1Char('"'))) --k;
    if (k == 0) return true;
    const QString last = QStringView(*runText_).mid(all(starts[k - 1].first).data() - runText_->constData()).toString();
    return Keeps(last, have_ - starts[k - 1].first + 1, false);
  };
  const QStringView t = l.asItStands ? QStringView(in_.NextLine()) : QStringView(l.text);
  // A line that begins inside a quoted field goes on with the line before.
  // (Not one that begins with a quote mark alone, where the line before ends
  // inside none: it opens a quoted identifier that a line break parted
  // right after its quote mark.)
  // (The run's text ends with the line before's last field.)
  // (The end of the run's text is looked at only where the line may begin
  // inside a quoted field: most lines of a block begin inside none.)
  const bool opensAlone =
      !l.asItStands && l.quoteGoesOn && rowsQuoted_ && !runLines_.empty() &&
      OpensQuoteAlone(t, l.quoteGoesOn,
                      (BreaksQuote(*runText_, layout_.FieldSeparator(), layout_.split == RowLayout::Split::Converted) &
                       2) != 0);
  if (!l.asItStands && l.quoteGoesOn && !opensAlone) return false;
  if (!quotesKnown_ && l.quoted) rowsQuoted_ = quotesKnown_ = true;
  if (rowsQuoted_ && (l.quoted || opensAlone)) {
    if (!runLines_.empty() && lastIdsOnly_) return false;
    // So does one after a line of values that ends with some of the next
    // row's identifiers (its line end lost), which it holds the rest of, or
    // the rest of them and of that row (a line break after one of them),
    // no more than a row's fields with them. (A line of a row's identifiers
    // exactly, as every identifier line is written, is looked at no further.)
    if (!runLines_.empty() &&
        (l.fields < layout_.identifiers || (l.fields > layout_.identifiers && l.fields < wholeAt_))) [[unlikely]] {
      const std::int64_t tail = QuotedTail();
      if (tail > 0 && (tail + l.fields <= layout_.identifiers ||
                       (tail < layout_.identifiers && tail + l.fields <= wholeAt_)))
        return false;
    }
    // Where rows hold pairs, a line of a quoted whole number and a number
    // alone, inside a row short of its fields, is a pair whose wavelength
    // is written another way, whatever count of identifiers the format
    // names: an identifier line holds quoted texts, no number after its
    // first.
    if (layout_.wavelengthField > 0 && !runLines_.empty() && QuotedWavelengthPair(t, l.fields) &&
        RowHave() < layout_.fields) [[unlikely]]
      return false;
    // An identifier line holds the row's identifiers, or fewer, each quoted
    // (one whose line end came early): a line short of them with a field
    // that is no quoted text (a pair's quoted wavelength, then its value)
    // is none, unless the run holds a whole row before it, and no more (a
    // row of more fields has lost a mark already: the run's reading tells).
    if (l.fields >= layout_.identifiers) return true;
    if (RowHave() == layout_.fields && lastRowKeeps()) return true;
    qsizetype at = 0;
    for (std::int64_t j = 1; j <= l.fields && at < t.size(); ++j) {
      if (t[at] != u'"') return false;
      const qsizetype tab = t.indexOf(u'\t', at);
      if (tab < 0) break;
      at = tab + 1;
    }
    return true;
  }
  double v = 0;
  if (Numbered() && RunNumbered() && !t.startsWith(layout_.separator) && RunningNumber(FirstWord(t), v) &&
      v == runNumber_ + 1) {
    // Unless a line of the run after its first begins with that number
    // already, or with a later one (running numbers only run up: one that
    // comes after a later row's may be a value's rest that a line break
    // parted, where the row of that number stands missing), or a line of
    // more than a row's fields holds it at a row's count or a field from it
    // (two rows on one line, the line end between them lost): which of the
    // two begins its row, the reading tells. So where the run holds more
    // than a row's fields and ends with a field that is no number, where a
    // row ends with a value: its last row goes on past the line. (A run of
    // one row's line alone holds neither.)
    if (!runLines_.empty() && (runLines_.size() > 1 || have_ > oneRowTo_)) [[unlikely]] {
      const QChar sep = layout_.FieldSeparator();
      const RunLine& last = runLines_.back();
      if (have_ > oneRowTo_ && layout_.numbersTo >= layout_.fields &&
          !NumberLed(LastField(last.In(*runText_))))
        return false;
      // (A row's count runs from the run's first line, the row's: its line
      // break may stand before the line that holds the next number. `before`
      // counts the fields of the run's lines before line k.)
      std::int64_t before = 0;
      for (std::size_t k = 0; k < runLines_.size(); before += runLines_[k].fields, ++k) {
        const RunLine& r = runLines_[k];
        const QStringView text = r.In(*runText_);
        double w = 0;
        if (k > 0 && WholeNumber(FirstWord(text), w) && w >= v) return false;
        const std::int64_t b = before;
        if (b + r.fields > oneRowTo_ && b <= layout_.fields + 1) {
          const CgatsText::SplitRow fields(text, sep);
          const QString number = QString::number(static_cast<qint64>(v));
          // (The fields of the run's lines after line k.)
          const std::int64_t after = have_ - b - r.fields;
          // (After a row's lines, a value that begins the line may be its
          // rest: a line break inside it.)
          const std::int64_t from = std::max<std::int64_t>(b > 0 ? 1 : 2, layout_.fields - b);
          for (std::int64_t j = from; j <= layout_.fields + 2 - b && j <= r.fields; ++j) {
            if (j > 1 && WholeNumber(fields(j), w) && w == v) return false;
            // So where that number runs on a value there (the line end
            // between them lost), before a field that no number leads, where
            // a row's second stands, and the line's rest from it and the
            // line ahead hold a row's fields: the two may be that row, a
            // line break inside it.
            if (j < r.fields && RunsOnValue(fields(j), number) && !NumberLed(fields(j + 1)) &&
                r.fields - j + 1 + after + l.fields >= layout_.fields)
              return false;
          }
        }
      }
    }
    // Unless it may be the rest of a number a line break parted: the run so
    // far ends with a number's piece, and with the line, its first field
    // the rest of that piece, holds a row's fields exactly. The reading
    // tells which it is.
    // So may a line after a short one that begins with that same number:
    // the short line is the head of that row (a line break inside a name or
    // a value after its number), which the line goes on with.
    double w = 0;
    if (!runLines_.empty() && runLines_.back().fields < layout_.fields &&
        WholeNumber(FirstWord(QStringView(*runText_).mid(runLines_.back().from,
                                                         runLines_.back().to - runLines_.back().from)),
                    w) &&
        w == v) [[unlikely]]
      return false;
    // So may a line of more, where it holds the next running number at the
    // row's count from the run's first line, or that number run on a value
    // there before a field that no number leads: the rest of the row, then
    // the next row's head (its line end lost).
    const std::int64_t joined = have_ + l.fields - 1;
    if (have_ >= layout_.fields || joined < layout_.fields || runLines_.empty() || !NumberPiece(FirstWord(t)))
      return true;
    const RunLine& last = runLines_.back();
    const QStringView run = last.In(*runText_);
    const QChar sep = layout_.FieldSeparator();
    const QStringView end = run.endsWith(sep) ? run.chopped(1) : run;
    // (Where the run's last field is no number's piece, the line's number
    // may still be the rest of it, a name a line break parted ("S", then
    // "3" of S3), where the two make a row's fields exactly and the line
    // after begins with that number as well: two rows never share one.)
    if (!NumberPiece(end.mid(end.lastIndexOf(sep) + 1))) {
      return joined != layout_.fields || !lineAfterBegins(v, false);
    }
    if (joined <= wholeAt_) return false;
    const CgatsText::SplitRow fields(t, sep);
    const QString number = QString::number(static_cast<qint64>(v));
    const std::int64_t before = have_ - 1;
    const std::int64_t from = std::max<std::int64_t>(2, layout_.fields - before);
    for (std::int64_t j = from; j <= layout_.fields + 2 - before && j <= l.fields; ++j)
      if ((WholeNumber(fields(j), w) && w == v) ||
          (j < l.fields && RunsOnValue(fields(j), number) && !NumberLed(fields(j + 1))))
        return false;
    return true;
  }
  // The file's last line, without its line end, after a whole row: where it
  // holds the start of the next running number alone, the end of the file
  // cut the next row there.
  if (Numbered() && have_ >= layout_.fields && l.fields == 1 && !in_.NextLineEnded() && RunNumbered() &&
      QString::number(runNumber_ + 1).startsWith(FirstWord(t)) && !FirstWord(t).isEmpty()) [[unlikely]]
    return true;
  // Where rows begin with a quoted identifier, so does a line after a whole
  // row's that begins with a word and holds a number (an identifier line
  // whose quotes are lost): a row's other lines begin with numbers. (After
  // more than a row's fields, a row has lost a mark already, or lines that
  // begin one without its identifier stand before: the run's reading tells.)
  if (rowsQuoted_ && l.wordLed && RowHave() == layout_.fields && HoldsNumber(CgatsText::SplitRow(t, QChar(u'\t'))) &&
      lastRowKeeps())
    return true;
  return false;
}

void DataRows::TellNamesFurtherOn(bool afterAhead) {
  // A piece of a row that a number leads tells nothing of its row's name:
  // the rest of a heading line a line break parted ("730 nm", "390"), a
  // row's values after a lost line end. The block's first whole line does,
  // wherever it stands; the source then goes back to the line ahead. (A
  // piece that a word leads is a name's head: it tells as a whole row does,
  // as it would as the block's first line.)
  const std::int64_t at = in_.LineNumber();
  Line l;
  if (afterAhead) in_.Skip();
  while (!in_.AtEnd()) {
    const QString& raw = in_.NextLine();
    // (Prepare sets Line::empty, and only Gather clears it.)
    l.empty = false;
    Prepare(raw, l);
    if (!l.noField && !l.empty) {
      const QStringView first = FirstWord(l.asItStands ? QStringView(raw) : QStringView(l.text));
      if (l.whole || (!first.isEmpty() && !NumberLed(first))) {
        namesTold_ = !NumberLed(first);
        break;
      }
    }
    in_.Skip();
  }
  in_.BackTo(at);
  aheadLine_ = -1;
  Ahead();
}

void DataRows::LookFurtherOn(bool afterAhead, bool pastEndData,
                             const std::function<bool(const QString&, const Line&)>& tells) {
  const std::int64_t at = in_.LineNumber();
  Line l;
  if (afterAhead) in_.Skip();
  bool pastEnd = false;
  while (!in_.AtEnd()) {
    const QString& raw = in_.NextLine();
    Prepare(raw, l);
    if (l.endData || (pastEnd && l.keyword)) {
      if (pastEnd || !pastEndData) break;
      pastEnd = true;
      in_.Skip();
      continue;
    }
    if (tells(raw, l)) break;
    in_.Skip();
  }
  in_.BackTo(at);
  aheadLine_ = -1;
  Ahead();
}

bool DataRows::GoesOnRun(const Line& l) {
  // (Where the rows past a block are counted, a keyword line may begin the
  // reader's next block, and ends them; where rows are numbers or quoted
  // texts, only one that holds no number does. BEGIN_DATA always does, where
  // no row told yet that rows begin with a quote mark too: it opens a block.)
  if (l.endData) return false;
  if (counting_ && l.keyword &&
      (!layout_.wordsEndRows || CgatsText::FirstFieldIs(in_.NextLine(), QLatin1String("BEGIN_DATA"))))
    return false;
  if (SureStart(l)) return false;
  if (layout_.spansLines) return !stopAtCount_ || have_ < layout_.fields;
  // Where rows stand on one line, a format section's names are a line each.
  // (The rows counted past a block are read in runs as the block's are, a
  // row a line break parted counted once.)
  if (layout_.formatSection) return false;
  // Where the count ends the block whatever follows (a SOCS record's
  // values), a row before its last holds its line alone; a line after the
  // last is none of the block's rows, and goes on with that one or nowhere
  // (the rest of its value, which a line break parted). (The rows the run
  // holds so far are counted by its fields: a line may hold two rows, its
  // line end lost, the last of them the block's last.)
  if (stopAtCount_ && gathered_ + std::max<std::int64_t>(1, have_ / layout_.fields) < announced_) return false;
  // A line that holds no number (a word, a comment where "#" begins none)
  // is no piece of a row's values.
  if (layout_.numbersFrom > 0 && l.fields < layout_.numbersFrom) return true;  // (a name's piece, perhaps)
  const QStringView t = l.asItStands ? QStringView(in_.NextLine()) : QStringView(l.text);
  return HoldsNumber(CgatsText::SplitRow(t, layout_.FieldSeparator()));
}

bool DataRows::Gather(DataRow& row) {
  for (;;) {
    if (in_.AtEnd()) {
      ended_ = End::FileEnd;
      return false;
    }
    const Line& l = Ahead();
    if (l.endData) {
      ended_ = End::EndData;
      return false;
    }
    if (!NoRow(l)) break;
    Skip();
  }
  // A keyword line of a record ends its block as END_DATA does: looked at
  // once where a row begins, never as each line is prepared.
  if (layout_.recordKeyword && ahead_.wordLed && RecordKeywordAhead()) [[unlikely]] {
    ended_ = End::Record;
    return false;
  }
  const std::int64_t need = layout_.fields;
  if (!quotesKnown_) {
    // The first line that begins with a quote mark, or holds the
    // identifiers unquoted, tells whether the block's rows begin with one:
    // a "#" or a line of values where the first row's identifiers should
    // stand tells nothing, nor does a line of words past the identifiers
    // (a heading of names: a row's fields after its identifiers are numbers),
    // nor a word alone (a word line, where a row's one identifier stands),
    // nor, where rows hold pairs, a word and a number that fit no row's.
    // (A quote mark alone that begins the block's first row opens its
    // identifier, which a line break parted: no quote stands open before.)
    // So does a line of values with a quote-led field past where a row's
    // identifiers stand: the next row's identifiers, its line end lost.
    const auto quotedPastIds = [this](const QString& t) {
      const CgatsText::SplitRow fields(QStringView(t), QChar(u'\t'));
      for (std::int64_t j = layout_.identifiers + 1; j <= fields.Count(); ++j)
        if (fields(j).startsWith(QLatin1Char('"'))) return true;
      return false;
    };
    // (Where rows hold pairs, a line that begins with one, a wavelength and
    // a number, holds a row's pairs, a field put in on it perhaps: it tells
    // nothing either, however many fields it holds.)
    const auto tell = [this, &quotedPastIds](const Line& l, const QString& t) {
      rowsQuoted_ = l.quoted || t.startsWith(QLatin1Char('"')) ||
                    (!l.asItStands && layout_.identifiers > 0 && quotedPastIds(t));
      if (rowsQuoted_) {
        quotesKnown_ = true;
        return;
      }
      const CgatsText::SplitRow fields(QStringView(t), QChar(u'\t'));
      double v = 0;
      quotesKnown_ = l.fields >= layout_.identifiers && !t.startsWith(QLatin1Char('#')) &&
                     ((l.fields == layout_.identifiers && l.fields > 1) || HoldsNumber(fields)) &&
                     !(layout_.wavelengthField > 0 &&
                       ((WholeNumber(fields(1), v) && FieldNumber(fields(2), v)) || FieldsFitNoRow(fields)));
    };
    tell(ahead_, ahead_.asItStands ? in_.NextLine() : ahead_.text);
    if (!quotesKnown_ && !quotesLookedFor_) [[unlikely]] {
      // Where the block's first lines tell nothing (a word, a row's pairs
      // without its identifier line), the first line further on that tells
      // does, before these are read: a line of words among them is no piece
      // of a row where rows begin with a quoted identifier. The source then
      // goes back to the line ahead. (Looked for once a block.) Rows that an
      // early END_DATA leaves outside the block are written as the block's,
      // and tell as well, up to a keyword line after it (which may begin
      // another block of other rows), also where the block's rows are
      // counted unread (no count announced them); where rows past it are
      // counted, that END_DATA is behind, and the next ends them.
      quotesLookedFor_ = true;
      LookFurtherOn(true, !endDataPassed_, [this](const QString&, const Line& l) {
        // (Only a quote mark tells there: a line of pairs a field put in
        // on holds as many fields as a row's identifiers unquoted.)
        if (!l.noRow && (l.quoted || (!l.asItStands && l.text.startsWith(QLatin1Char('"')))))
          rowsQuoted_ = quotesKnown_ = true;
        return quotesKnown_;
      });
    }
  }
  // A row that begins with a whole number tells that the block's rows
  // begin with a running number; a whole row that begins with a name (a
  // letter leads it, a number stands where its values begin), that none is
  // a mark. Till then none is. (A quoted number, a "#", a line of words,
  // the format's names again, tell nothing.) Told by the line ahead.
  // (A whole row that a letter leads and that holds numbers, with none
  // where the format's values begin (a header that lost a name before
  // them), tells neither; but after it, a line that a number leads is no
  // row's start that tells a running number: rows begin as that one did,
  // and the line is a row's rest, a line break inside a value.)
  const auto tellNumberedBy = [this](QStringView t, bool whole) {
    double v = 0;
    const bool number = WholeNumber(FirstWord(t), v);
    if (number && letterLedWhole_) return;
    const QStringView first = FirstWord(t);
    const QChar sep = layout_.FieldSeparator();
    const bool letterLed = !number && whole && !first.isEmpty() && first.front().isLetter();
    namesTold_ = letterLed && (layout_.numbersFrom == 0 ||
                               FieldNumber(CgatsText::Field(t.toString(), layout_.numbersFrom, sep), v));
    letterLedWhole_ = letterLedWhole_ || (letterLed && !namesTold_ && HoldsNumber(CgatsText::SplitRow(t, sep)));
    numberedKnown_ = number || namesTold_;
    layout_.firstIsNumber = !namesTold_;
  };
  if (!numberedKnown_) [[unlikely]]
    tellNumberedBy(ahead_.asItStands ? QStringView(in_.NextLine()) : QStringView(ahead_.text), ahead_.whole);
  if (!namesKnown_ && !ahead_.empty) [[unlikely]] {
    // A spreadsheet's rows begin with names, never with a running number:
    // its first row tells whether they are words, and then a field that a
    // number leads is no row's name either (the rest of a row a line break
    // parted, a value).
    namesKnown_ = true;
    namesTold_ = !NumberLed(FirstWord(ahead_.asItStands ? QStringView(in_.NextLine()) : QStringView(ahead_.text)));
    if (!namesTold_ && (!ahead_.whole || headingLost_)) TellNamesFurtherOn(ahead_.whole);
    // The heading's cells past its names, read again once told, may be the
    // heading's own.
    if (namesTold_ && headingLine_ != 0 && aheadLine_ == headingLine_) [[unlikely]] {
      aheadLine_ = -1;
      if (NoRow(Ahead())) {
        Skip();
        return Gather(row);
      }
    }
  }
  // (The run's running number is read when a line after its first asks.)
  runNumbered_ = false;
  runNumber_ = -1;
  runText_ = &row.text;
  runRow_ = &row;
  // (An empty line that is a row is a run by itself.)
  const bool emptyRow = ahead_.empty;
  ahead_.empty = false;
  Append(row, true);
  row.doubt = DataRow::Doubt::None;
  row.brokenInField = false;
  row.overfull = false;
  row.endsBeforeQuote = false;
  row.emptyLine = emptyRow;
  row.afterRowOnLine = false;
  row.rowsAfterOnLine = 0;
  // The run: the lines after the first up to the next that begins a row for
  // sure, END_DATA, or a line no row holds; lines without fields, comments
  // and keyword lines among them are passed over (noted).
  const bool plainRun = layout_.spansLines && !layout_.firstIsNumber && !stopAtCount_ && !counting_ &&
                        !layout_.lastFieldText && layout_.split == RowLayout::Split::Converted;
  while (!emptyRow && !in_.AtEnd()) {
    const Line& l = Ahead();
    if (l.endData) {
      // Where no block is open (past the block's END_DATA, or before the
      // first BEGIN_DATA), an END_DATA ends nothing: a quote-led row short
      // of its fields before it goes on past it (as it would past
      // BEGIN_DATA), the line no piece of it.
      if (!(counting_ && endDataPassed_ && rowsQuoted_ && RowHave() < need)) break;
      in_.Skip();
      continue;
    }
    if (NoRow(l)) {
      Skip();
      continue;
    }
    if (l.wordLed && !l.quoted && !(!l.asItStands && l.quoteGoesOn) && layout_.wordsEndRows && rowsQuoted_) {
      // A line of words where a row's fields are numbers or quoted texts
      // is no row and no part of one; nor, after a short row, is one that
      // begins with a word (a word and a number) and holds more fields than
      // the row lacks: a piece of its values, one written as text first,
      // holds no more.
      const QStringView t = l.asItStands ? QStringView(in_.NextLine()) : QStringView(l.text);
      const std::int64_t rowHave = RowHave();
      if ((rowHave < layout_.fields && rowHave + l.fields > layout_.fields) ||
          !HoldsNumber(CgatsText::SplitRow(t, QChar(u'\t')))) {
        // (Where rows past a block are counted, a keyword line may begin the
        // reader's next block or section and ends them; another line of
        // words is passed over as the block's own rows pass it, unsaid. So
        // is a keyword line inside a row short of its fields whose next line
        // is a piece of a row's values, led by a number: no header holds
        // such a line, so the keyword begins none. BEGIN_DATA begins a
        // block, whatever follows; BEGIN_DATA_FORMAT with a line of values
        // after it opens no section, which holds names.)
        if (counting_ && l.keyword) {
          bool inRow = false;
          if (rowHave < layout_.fields && FirstWord(t).compare(QLatin1StringView("BEGIN_DATA"), Qt::CaseInsensitive) != 0)
              [[unlikely]] {
            const std::int64_t at = in_.LineNumber();
            Line next;
            in_.Skip();
            while (!in_.AtEnd()) {
              Prepare(in_.NextLine(), next);
              if (!next.noField) break;
              in_.Skip();
            }
            inRow = !in_.AtEnd() && !next.wordLed && !next.endData && !next.noRow;
            in_.BackTo(at);
            aheadLine_ = -1;
            Ahead();
          }
          if (!inRow) break;
        }
        // (One that holds a row's fields, the format's names again, is named
        // by its word: it is short of none.)
        if (!counting_ && l.fields >= need && !t.isEmpty() && t.front().isLetter())
          f_.NoteWordLine(path_, in_.LineNumber() + 1, FirstWord(t).toString());
        else if (!counting_)
          f_.NoteNoRow(path_, in_.LineNumber() + 1);
        Skip();
        continue;
      }
    }
    // (Most lines of a row that spans lines begin with a number and hold no
    // whole row: no mark of a row's start, one test.)
    const bool plain = plainRun && !l.whole && !l.wordLed && !l.quoted;
    if (!plain && !GoesOnRun(l)) break;
    Append(row, false, !plain);
  }
  const std::int64_t total = have_;
  ++gathered_;
  // One line, or lines that hold no more than one row's fields (and, where
  // rows stand on one line, a row's or one fewer): no other reading holds as
  // few rows that lose a mark.
  // (A format section's names are one row, however many.)
  // Where rows begin with a quoted identifier, lines that begin with no
  // mark of a row's start (neither that quote mark nor a word and a number,
  // an identifier line whose quotes are lost) lose a mark as one row: they
  // are read as every run is, where a line of words among them is no piece
  // of a row and the rest may be a row that lost its identifiers. (Told
  // only as the run ends, where the block's first lines told nothing.)
  const auto unmarked = [&] {
    const QStringView first = runLines_.front().In(row.text);
    return !first.startsWith(QLatin1Char('"')) &&
           !(!NumberLed(first) && HoldsNumber(CgatsText::SplitRow(first, QChar(u'\t'))));
  };
  // (So do such lines that END_DATA ends, a row's fields in all, where the
  // last is a pair whose wavelength goes back on the pair before it: a row
  // that lacks a pair, then the first pair of the next, whose identifier
  // line was lost and which END_DATA cut. Every block's last row ends so:
  // only its last two lines are read.)
  const auto endsBlock = [&] {
    const std::size_t n = row.lineStarts.size();
    if (layout_.wavelengthField <= 0 || total != need || n < 3 || !(in_.AtEnd() || Ahead().endData)) return false;
    if (row.lineStarts[n - 1].first != total - 1 || row.lineStarts[n - 2].first != total - 3 ||
        (n <= 64 && (row.gluedStarts >> (n - 2)) != 0))
      return false;
    const CgatsText::SplitRow fields(QStringView(row.text), QChar(u'\t'));
    double last = 0, before = 0;
    return WholeNumber(fields(total - 1), last) && WholeNumber(fields(total - 3), before) && last <= before;
  };
  const bool one = (stopAtCount_ && layout_.spansLines) ||
                   ((runLines_.size() == 1 ? total <= oneRowTo_ : layout_.spansLines && total <= need) &&
                    !(rowsQuoted_ && row.lineStarts.size() > 1 && (unmarked() || endsBlock())));
  if (!one) {
    // Where the run's first line told nothing, the first whole row after
    // the run that tells (its next sure start, or one further on: a line of
    // the run may be a name's piece and the rest of it, which tells nothing
    // of the rows) tells, before the run is read; the source then goes back.
    // Rows that an early END_DATA leaves outside the block are written as
    // the block's, and tell as well (up to a keyword line after it, which
    // may begin another block of other rows): a run before that END_DATA
    // has no row after it inside.
    if (!numberedKnown_ && !in_.AtEnd() && aheadLine_ == in_.LineNumber() + 1) [[unlikely]] {
      LookFurtherOn(false, true, [&](const QString& raw, const Line& l) {
        if (l.whole && !NoRow(l)) tellNumberedBy(l.asItStands ? QStringView(raw) : QStringView(l.text), true);
        return numberedKnown_;
      });
    }
    // Nor where none after it tells: a line of the run after one that holds
    // a row's head and values (no name's head, whose rest a line break would
    // leave it), led by a whole number and as long as a row's head and
    // values, tells that rows begin with a running number, as it would
    // after a sure start.
    if (!numberedKnown_ && namesLead_ && layout_.numbersFrom > 1 && row.lineStarts.size() > 1) [[unlikely]] {
      const CgatsText::SplitRow all(QStringView(row.text), QChar(u'\t'));
      const auto& starts = row.lineStarts;
      for (std::size_t k = 1; k < starts.size() && !numberedKnown_; ++k) {
        const std::int64_t before = starts[k].first - starts[k - 1].first;
        const std::int64_t count = (k + 1 < starts.size() ? starts[k + 1].first : have_ + 1) - starts[k].first;
        double v = 0;
        if (before >= layout_.numbersFrom && count >= layout_.numbersFrom && WholeNumber(all(starts[k].first), v))
          tellNumberedBy(QStringView(row.text).mid(all(starts[k].first).data() - row.text.constData()), true);
      }
    }
    ReadRun(row);
  } else {
    row.gathered = have_;
    const bool emptyLast = layout_.lastFieldText && endsInTab_ && have_ == need - 1;
    Close(row, emptyLast);
    if (runLines_.size() > 1 && !layout_.spansLines) {
      row.doubt = DataRow::Doubt::Split;
      row.doubtFrom = row.firstLine;
      row.doubtTo = row.lastLine;
      row.whole = false;
    }
  }
  return true;
}

// Inlined: every row of every block passes through it.
[[gnu::always_inline]] inline void DataRows::Close(DataRow& row, bool emptyLast) const {
  const std::int64_t need = layout_.fields;
  const bool converted = layout_.split == RowLayout::Split::Converted;
  row.fields.Split(row.text, converted ? QChar(u'\t') : layout_.separator);
  if (converted) {
    row.fields.Truncate(emptyLast ? row.gathered + 1 : row.gathered);
  } else {
    while (row.fields.Count() > need && row.fields(row.fields.Count()).isEmpty())
      row.fields.Truncate(row.fields.Count() - 1);
  }
  row.whole = row.Count() >= need;
  if (row.whole && layout_.numberField > 0) {
    double v = 0;
    row.whole = FieldNumber(row.fields(layout_.numberField), v);
  }
}

bool DataRows::Keeps(const QString& text, std::int64_t count, bool shortByOne, bool overByOne) const {
  const std::int64_t need = layout_.fields;
  if (count < need - (shortByOne ? 1 : 0) || count > wholeAt_ + (overByOne ? 1 : 0)) return false;
  const CgatsText::SplitRow fields(text, layout_.FieldSeparator());
  double v = 0;
  if (layout_.numberField > 0 && !FieldNumber(fields(layout_.numberField), v)) return false;
  if (Numbered() && !RunningNumber(fields(1), v)) return false;
  if (namesTold_ && (NumberLed(fields(1)) || (layout_.split == RowLayout::Split::AtSeparator && fields(1).isEmpty())))
    return false;
  if (rowsQuoted_ && !fields(1).startsWith(QLatin1Char('"'))) return false;
  if (layout_.numbersFrom > 0)
    for (std::int64_t j = layout_.numbersFrom; j <= std::min(layout_.numbersTo, count); ++j)
      if (!WrittenValue(fields(j), v)) return false;
  const std::int64_t p = layout_.wavelengthField;
  if (p > 0) {
    // A row's wavelengths are its own even run: whole nm, the start and the
    // step of its first two, each next a step on; each value a number.
    double start = 0, step = 0;
    for (std::int64_t k = 0; k < layout_.wavelengths && p + 2 * k <= count; ++k) {
      double nm = 0;
      if (!WholeNumber(fields(p + 2 * k), nm)) return false;
      if (k == 0) start = nm;
      if (k == 1 && (step = nm - start) <= 0) return false;
      if (k >= 2 && nm != start + static_cast<double>(k) * step) return false;
      if (p + 2 * k + 1 <= count && !FieldNumber(fields(p + 2 * k + 1), v)) return false;
    }
  }
  return true;
}

QString DataRows::RowText(const QString& run, std::size_t a, std::size_t b, std::uint64_t glue) const {
  const bool cells = layout_.split == RowLayout::Split::AtSeparator;
  QString t;
  for (std::size_t i = a; i <= b; ++i) {
    const RunLine& r = runLines_[i];
    if (i > a && r.words) continue;
    QStringView slice = r.In(run);
    const bool gluedBefore = i > a && GluedAt(glue, i - 1 - a), gluedAfter = i < b && GluedAt(glue, i - a);
    if (cells && i > a && !r.startsOpen && !gluedBefore) t.append(layout_.separator);
    if (!cells && gluedAfter && slice.endsWith(QLatin1Char('\t'))) slice.chop(1);
    t.append(slice);
  }
  return t;
}

double DataRows::HighestRunningNumber() const {
  const std::int64_t leftOfCount = announced_ - (gathered_ - 1);
  return !stopAtCount_ && !counting_ && leftOfCount >= 1 && announced_ > 0
             ? runNumber_ + static_cast<double>(leftOfCount - 1)
             : std::numeric_limits<double>::infinity();
}

void DataRows::CutInsideLines(const QString& run, double nextNumber) {
  const std::int64_t need = layout_.fields;
  const bool cells = layout_.split == RowLayout::Split::AtSeparator;
  const QChar sep = layout_.FieldSeparator();
  // Parts line i of the run in two: its text to `leftTo` keeps
  // `leftFields`, its text from `rightFrom` is a line of the run of its
  // own, of `rightFields`, handed back for its marks.
  const auto part = [this](std::size_t i, qsizetype leftTo, qsizetype rightFrom, std::int64_t leftFields,
                           std::int64_t rightFields) -> RunLine& {
    RunLine right = runLines_[i];
    runLines_[i].to = leftTo;
    runLines_[i].fields = leftFields;
    right.from = rightFrom;
    right.fields = rightFields;
    return *runLines_.insert(runLines_.begin() + static_cast<std::ptrdiff_t>(i) + 1, right);
  };
  // Where in the run the next running number begins that runs on a value
  // (the line end between them lost, nothing in its place), or -1. Digits
  // after an exponent's mark are the exponent's own: a writer gives it its
  // full width, so a number cut from them would leave a value of another
  // magnitude, never the one written. What stays of the value is one as
  // a writer writes it: a number that ends at its decimal point is none, so
  // the digit after that point is the value's own (0.5 holds no 5).
  const auto fusedNumber = [&](QStringView value, double after) -> qsizetype {
    const QString number = QString::number(static_cast<qint64>(after + 1));
    if (!RunsOnValue(value, number)) return -1;
    return (value.data() - run.constData()) + value.size() - number.size();
  };
  // Where a line break parted the running number after `after`, its rest
  // leading the run's line after line i, the line right after it in the
  // file: the digits before that rest, or none.
  const auto partedHead = [&](std::size_t i, double after) -> QString {
    if (i + 1 >= runLines_.size() || runLines_[i + 1].sure || runLines_[i + 1].line != runLines_[i].line + 1)
      return {};
    return HeadBeforeTail(FirstWord(runLines_[i + 1].In(run)), after + 1);
  };
  // The fields of the run's lines before line i from its row's first line
  // (the run's first, or the last a row begins at for sure).
  std::int64_t rowBefore = 0;
  for (std::size_t i = 0; i < runLines_.size(); rowBefore += runLines_[i].fields, ++i) {
    if (i == 0 || runLines_[i].sure) rowBefore = 0;
    const RunLine r = runLines_[i];
    if (cells && namesTold_ && !Numbered() && r.fields == need && layout_.numbersTo >= need && !r.sure &&
        i + 1 < runLines_.size()) {
      // Where rows begin with names that are words and end with a value,
      // a row's last cell that holds a number and then a word, with lines
      // after it that go on the run, is that value and the next row's name,
      // the line end between them lost: the next row begins at the word.
      const CgatsText::SplitRow cellsOf(r.In(run), sep);
      const QStringView last = cellsOf(need);
      const qsizetype word = WordAfterNumber(last);
      if (word > 0) {
        const qsizetype cut = (last.data() - run.constData()) + word;
        RunLine& right = part(i, cut, cut, r.fields, 1);
        right.sure = right.inCell = true;
        right.startsOpen = false;
        continue;
      }
    }
    // The running number the line begins with, if any (`own`); where it is
    // above the run's first (a row cut from a line before it, two rows on
    // one line), the next one runs on from it.
    double own = 0;
    const bool numberLeads = Numbered() && RunningNumber(FirstWord(r.In(run)), own);
    const double numberBefore = numberLeads && own > runNumber_ ? own : runNumber_;
    if (r.fields == need && i + 1 < runLines_.size() && !r.words && Numbered() && !runLines_[i + 1].sure &&
        RunNumbered() && numberBefore + 1 < nextNumber) [[unlikely]] {
      // A row's line that holds its fields, and the lines after it the rest
      // of a row that lacks its running number (no number leads them, where
      // a row's second field stands): the next running number may run on
      // its last value, the line end between them lost. (Or a line break
      // then parted that number: its head ends the value, its rest leads
      // the next line; SureStart.) The row begins inside that value; the
      // reading of the run tells which holds.
      const CgatsText::SplitRow fieldsOf(r.In(run), sep);
      const QStringView value = fieldsOf(need);
      qsizetype inside = -1;
      if (!runLines_[i + 1].words && !NumberLed(FirstWord(runLines_[i + 1].In(run))))
        inside = fusedNumber(value, numberBefore);
      else if (const QString head = partedHead(i, numberBefore); !head.isEmpty() && RunsOnValue(value, head))
        inside = (value.data() - run.constData()) + value.size() - head.size();
      if (inside >= 0) {
        RunLine& right = part(i, inside, inside, r.fields, 1);
        right.sure = true;
        right.startsOpen = false;
        continue;
      }
    }
    // (Where the header announces a field more than a row's, a line of no
    // more than that may hold the next row's head as well: where the run's
    // lines after it go on with that row's rest.)
    // (The fields of the run's lines after this one, up to a sure start.)
    const auto fieldsAfter = [&] {
      std::int64_t n = 0;
      for (std::size_t k = i + 1; k < runLines_.size() && !runLines_[k].sure; ++k) n += runLines_[k].fields;
      return n;
    };
    const std::int64_t later = Numbered() && r.fields > need && r.fields <= oneRowTo_ ? fieldsAfter() : 0;
    // (A row's count runs from its first line: the lines of a row a line
    // break parted before this one hold fields of it too. Not where they
    // hold its fields, or one more (a line break inside one), and this line
    // begins with a running number that runs on from the run's first: it
    // begins a row of its own, whose number the next one runs on from.
    // Where no whole row after the run bounds it, one above the count's
    // last is none: a value's rest, that number run on it.)
    const bool ownNumber = Numbered() && rowBefore >= need && RunNumbered() && numberLeads && own > runNumber_ &&
                           own < nextNumber && (std::isfinite(nextNumber) || own <= HighestRunningNumber());
    const std::int64_t b =
        Numbered() && !ownNumber && rowBefore > 0 && rowBefore <= need + 1 && rowBefore + r.fields > oneRowTo_
            ? rowBefore
            : 0;
    if (r.fields <= oneRowTo_ && !rowsQuoted_ && later == 0 && b == 0) continue;
    if (r.words) continue;
    const QStringView text = r.In(run);
    const CgatsText::SplitRow fields(text, sep);
    std::int64_t at = 0;
    if (layout_.wordsEndRows && rowsQuoted_ && !r.cut && fields(1).startsWith(QLatin1Char('"'))) {
      // Where a line of words is no piece of a row, so are words after a
      // row's identifiers on its line that fit no row read from the first
      // of them (the format's names, the product line, a keyword line, its
      // line end lost before them): the row goes on past them. (A line cut
      // at its megabyte may hold its numbers past what was read.)
      std::int64_t ids = 0;
      while (ids < layout_.identifiers && ids < r.fields && fields(ids + 1).startsWith(QLatin1Char('"'))) ++ids;
      if (ids < r.fields && !fields(ids + 1).isEmpty() && fields(ids + 1).front().isLetter()) {
        const QStringView rest = text.mid(fields(ids + 1).data() - text.data());
        if (FieldsFitNoRow(CgatsText::SplitRow(rest, sep))) {
          const qsizetype cut = r.from + (fields(ids + 1).data() - (run.constData() + r.from));
          // (Nor do they begin a row for sure where the identifiers' own
          // piece does, a part of a line its row began on.)
          RunLine& words = part(i, cut, cut, ids, r.fields - ids);
          words.words = true;
          words.sure = false;
          continue;
        }
      }
    }
    if (Numbered() && (r.fields > oneRowTo_ || later > 0 || b > 0) && RunNumbered()) {
      // The next running number, at a row's count or a field from it. (Or
      // one further on, rows between lost, below the number of the whole
      // row after the run.) (Written as a writer numbers rows: the digits
      // of a quoted name's rest, a TAB inside it, are none.)
      // (From the line's own number, where it begins a row for sure (a row
      // cut from the line before) or its own: the next runs on from that
      // one. A number that begins a row's rest is a value's piece.)
      const double from = numberLeads && own > runNumber_ && (r.sure || ownNumber) ? own : runNumber_;
      // (Where no whole row after the run bounds it, nor past the count's
      // last: a number above it is a value, or a keyword's joined on.)
      const double below = std::isfinite(nextNumber) ? nextNumber : std::min(from + 2, HighestRunningNumber() + 1);
      for (std::int64_t j = std::max<std::int64_t>(2, need - b); j <= need + 2 - b && j <= fields.Count(); ++j) {
        double v = 0;
        if (RunningNumber(fields(j), v) && v > from && v < below) {
          at = at == 0 ? j : -1;
        }
      }
      // (Or, the line's last field there, its head, the rest leading the
      // next line: a line break parted it.)
      if (at == 0 && r.fields > need - b && r.fields <= need + 2 - b) {
        const QString head = partedHead(i, from);
        if (!head.isEmpty() && fields(r.fields) == head) at = r.fields;
      }
      // Or a row's last value that the next running number runs on (the
      // line end between them lost, nothing in its place), before a field
      // that no number leads, where a row's second stands, and a row's
      // fields from it, on the line or on the run's lines after it (a line
      // break in that row as well): the next row begins inside that value.
      if (at == 0) {
        qsizetype inside = -1;
        std::int64_t within = 0;
        // (Its last field too, where the lines after it go on with the row.)
        const std::int64_t rest = fieldsAfter();
        // (After a row's lines, the value may begin the line: a line break
        // inside it.)
        for (std::int64_t j = std::max<std::int64_t>(b > 0 ? 1 : 2, need - b); j <= need + 2 - b && j <= r.fields; ++j) {
          const qsizetype at = fusedNumber(fields(j), from);
          if (at >= 0 && (j < r.fields ? !NumberLed(fields(j + 1)) && r.fields - j + 1 + rest >= need
                                             : rest > 0 && !NumberLed(FirstWord(runLines_[i + 1].In(run))) &&
                                                   1 + rest >= need)) {
            inside = inside < 0 ? at : -2;
            within = j;
          }
        }
        if (inside >= 0) {
          RunLine& right = part(i, inside, inside, within, r.fields - within + 1);
          // (Where the value is the line's last field and the row before it
          // stays a field over without that number, the number may as well
          // be the value's own last digit, the lines after it a row that
          // lost its number: the reading of the run tells, no cut for sure.)
          right.sure = b + within <= need || within < r.fields;
          right.startsOpen = false;
          continue;
        }
      }
    } else if (Numbered() && !RunNumbered() && r.fields > need && numberLeads && own + 1 < nextNumber) {
      // Where the run's first row lost its running number, so that no
      // number runs on from it, a line that begins with one, then holds a
      // row's fields and the number after its own, holds its row and the
      // next one's head: the line end between them lost. (Or that number
      // runs on the row's last value, nothing in the line end's place,
      // before a field that no number leads and the rest of a row.)
      double after = 0;
      if (RunningNumber(fields(need + 1), after) && after == own + 1) {
        at = need + 1;
      } else if (const qsizetype inside = fusedNumber(fields(need), own);
                 inside >= 0 && !NumberLed(fields(need + 1)) && r.fields - need + 1 + fieldsAfter() >= need) {
        RunLine& right = part(i, inside, inside, need, r.fields - need + 1);
        right.sure = true;
        right.startsOpen = false;
        continue;
      }
    } else if (rowsQuoted_ && !fields(1).startsWith(QLatin1Char('"')) && !ClosesQuote(fields(1))) {
      // A quote-led field after the line's own identifiers and a field that
      // is none (a row's last pair, then the next row's identifier line).
      // (A line of values: a row's own identifier line begins with one. One
      // that begins with the tail of a quoted text a line break cut is the
      // rest of an identifier line, whose quoted fields are its own row's;
      // a quoted text after a word, a keyword's, begins none.)
      // (An identifier line holds its identifiers quoted, each of them that
      // the line holds: a quoted field before a number there is a value
      // written another way, a quoted wavelength, no row's start.)
      // (A quoted text that a TAB inside it parts is one identifier over
      // the fields up to the one that closes its quote.)
      const auto quotedIds = [&](std::int64_t j) {
        std::int64_t k = j;
        for (std::int64_t n = 0; n < layout_.identifiers && k <= r.fields; ++n, ++k) {
          const QStringView f = fields(k);
          if (!f.startsWith(QLatin1Char('"'))) return false;
          if (f.size() >= 2 && f.endsWith(QLatin1Char('"'))) continue;
          std::int64_t m = k + 1;
          while (m <= r.fields && !fields(m).contains(QLatin1Char('"'))) ++m;
          if (m <= r.fields && ClosesQuote(fields(m))) k = m;
        }
        return true;
      };
      // (A row's identifiers follow its last value, never a wavelength: a
      // quoted number after a whole one that a value leads is that pair's
      // value written another way, no row's start.)
      const auto quotedValue = [&](std::int64_t j) {
        const QStringView q = fields(j);
        double v = 0;
        return j >= 3 && q.size() >= 2 && q.endsWith(QLatin1Char('"')) && FieldNumber(q.mid(1, q.size() - 2), v) &&
               WholeNumber(fields(j - 1), v) && FieldNumber(fields(j - 2), v) && !WholeNumber(fields(j - 2), v);
      };
      for (std::int64_t j = 2; j <= r.fields && at == 0; ++j)
        if (fields(j).startsWith(QLatin1Char('"')) && r.fields != 2 && NumberPiece(fields(j - 1)) && quotedIds(j) &&
            !quotedValue(j))
          at = j;
      // Where rows hold pairs, a wavelength that goes back on the one a pair
      // before it on the line begins the next row's run (a row's last pair,
      // then the next row's first, its identifier line lost). (Its value on
      // the line too: the line's last field may be a wavelength's piece.)
      // (So does one written in quote marks, a value after it: a wavelength
      // written another way, no row's identifiers, which quotedIds tells.)
      for (std::int64_t j = 3; layout_.wavelengthField > 0 && j < r.fields && at == 0; j += 2) {
        double now = 0, before = 0, v = 0;
        if ((WholeNumber(fields(j), now) ||
             (fields(j).startsWith(u'"') && WholeNumber(Unquoted(fields(j)), now) && FieldNumber(fields(j + 1), v))) &&
            WholeNumber(fields(j - 2), before) && now <= before)
          at = j;
      }
      // A row's last pair, the row whole with it, then a wavelength alone,
      // and on the lines after it pairs that rise from a wavelength going
      // back on that pair's, a step on from the one alone: that wavelength
      // begins the next row, whose identifier line was lost, the line end
      // before its first pair and that pair's value with it. (A value alone
      // there may as well be one put in on the row's line: no cut tells.)
      // (The pair's wavelength, its value and the field alone after them.)
      double nm = 0, value = 0, lone = 0, w1 = 0, w2 = 0;
      // (Or the head of that wavelength, its rest beginning the next line,
      // a line break inside it: the two together go back on that pair's
      // wavelength, and the pairs after them rise a step on from them.)
      const auto wavelengthHead = [&] {
        double v = 0, a = 0, b = 0;
        return i + 3 < runLines_.size() && runLines_[i + 3].line == r.line + 3 && !runLines_[i + 3].sure &&
               !runLines_[i + 2].sure &&
               WholeNumber(fields(3).toString() + FirstWord(runLines_[i + 1].In(run)).toString(), v) &&
               v <= nm && RisingPairs(runLines_[i + 2].In(run), runLines_[i + 3].In(run), sep, a, b) &&
               StepOn(v, a, b);
      };
      // (Or that wavelength, its value on the line after it alone, a line
      // break after the wavelength, where the pairs after that value rise a
      // step on from the wavelength.)
      const auto valueOnNext = [&] {
        double a = 0, b = 0, v = 0;
        if (i + 3 >= runLines_.size() || runLines_[i + 1].sure || runLines_[i + 2].sure ||
            runLines_[i + 1].line != r.line + 1 || runLines_[i + 2].line != r.line + 2 ||
            runLines_[i + 3].line != r.line + 3)
          return false;
        const QStringView t = runLines_[i + 1].In(run);
        return runLines_[i + 1].fields == 1 && FieldNumber(FirstWord(t), v) && !WholeNumber(FirstWord(t), v) &&
               RisingPairs(runLines_[i + 2].In(run), runLines_[i + 3].In(run), sep, a, b) && StepOn(lone, a, b);
      };
      if (at == 0 && layout_.wavelengthField > 0 && r.fields == 3 && rowBefore + 2 == need &&
          WholeNumber(fields(1), nm) && FieldNumber(fields(2), value) && WholeNumber(fields(3), lone) &&
          ((i + 2 < runLines_.size() && !runLines_[i + 1].sure && runLines_[i + 1].line == r.line + 1 &&
            runLines_[i + 2].line == r.line + 2 &&
            RisingPairs(runLines_[i + 1].In(run), runLines_[i + 2].In(run), sep, w1, w2) && w1 <= nm &&
            (StepOn(lone, w1, w2) || wavelengthHead())) ||
           (lone <= nm && valueOnNext())))
        at = 3;
    } else if (!cells && layout_.endData && layout_.numberField > 0 && r.fields >= 2 * need) {
      // Where a row's value stands in a field of its own and its fields are
      // numbers (SOCS), a whole row's fields more, each a number where a
      // row holds one and its first above the row's before it (a block's
      // wavelengths rise), are a row of their own (two rows on one line,
      // the line end between them lost); fields put in on a row's line hold
      // no row, and leave it a row of too many fields.
      double v = 0, first = 0, next = 0;
      bool marked = layout_.numbersFrom > 0 && FieldNumber(fields(1), first) &&
                    FieldNumber(fields(need + 1), next) && next > first;
      for (std::int64_t j = layout_.numbersFrom; marked && j <= layout_.numbersTo; ++j)
        marked = FieldNumber(fields(j), v) && FieldNumber(fields(need + j), v);
      if (marked) at = need + 1;
    } else if (!cells && layout_.endData && layout_.numberField == 0 && r.fields > need) {
      // A whole row's fields more are a row of its own; so, where rows hold
      // their wavelengths, are the fields after a row that keeps its own
      // run, where they begin a run of their own (after a name, or without
      // the one they lost) or with a name.
      const std::int64_t p = layout_.wavelengthField;
      const auto run = [&](std::int64_t after) {
        std::int64_t k = 0;
        double start = 0, step = 0;
        for (; k < layout_.wavelengths && after + p + 2 * k <= r.fields; ++k) {
          double nm = 0;
          if (!WholeNumber(fields(after + p + 2 * k), nm)) break;
          if (k == 0) start = nm;
          if (k == 1 && (step = nm - start) <= 0) break;
          if (k >= 2 && nm != start + static_cast<double>(k) * step) break;
        }
        return k;
      };
      double v = 0;
      // (Where the block's identifiers are names, a row begins with none
      // that a number leads.)
      if (namesTold_ && NumberLed(fields(need + 1))) continue;
      // (Where rows begin with a running number, and the run has told none
      // yet, the fields after a row's begin one only at such a number, at a
      // row's count or a field from it: a value there is none, and the line
      // stays one row too many fields long, left out.)
      if (Numbered()) {
        for (const std::int64_t j : {need + 1, need, need + 2})
          if (j >= 2 && j <= r.fields && RunningNumber(fields(j), v) && v < nextNumber) {
            at = at == 0 ? j : -1;
          }
        if (at <= 1) continue;
      }
      // Fields after a whole row that are a line of words fitting no row
      // (WordsPast) begin none: they are no row, and the row holds them past
      // its count.
      if (r.fields - need >= 2 && WordsPast(text, fields, need + 1)) continue;
      if (at == 0 && (r.fields - need >= need ||
          (p > 1 && run(0) == std::min(layout_.wavelengths, (need - p) / 2 + 1) &&
           (run(need) >= 2 || run(need - 1) >= 2 ||
            // (A name alone at the line's end begins a row only where lines
            // after it go on with it.)
            (!FieldNumber(fields(need + 1), v) && (r.fields > need + 1 || i + 1 < runLines_.size()))))))
        at = need + 1;
    }
    if (at == 0 && rowsQuoted_ && r.fields > wholeAt_ && fields(1).startsWith(QLatin1Char('"'))) {
      // A row's line of more than a row's fields, where rows begin with a
      // quoted identifier: one at a row's count, or a field from it, begins
      // the next row (two rows on one line, the line end between them lost).
      // (A quoted text after a header's keyword is that keyword's value.)
      for (const std::int64_t j : {need + 1, need, need + 2})
        if (j >= 2 && j <= r.fields && fields(j).startsWith(QLatin1Char('"')) &&
            !(!fields(j - 1).isEmpty() && fields(j - 1).front().isLetter() && KeywordLine(fields(j - 1)))) {
          at = j;
          break;
        }
    }
    if (at == 0 && cells && !Numbered() && layout_.numbersFrom > 1 && r.fields > need && i + 1 < runLines_.size()) {
      // Where rows hold numbers in fixed columns, the cells after a row's
      // that a name begins, with numbers where a row holds them, begin a
      // row the lines after it go on with (a name alone too: its numbers
      // may all stand on those lines).
      const auto marked = [&](std::int64_t after) {
        double n = 0;
        for (std::int64_t j = layout_.numbersFrom; j <= layout_.numbersTo && after + j <= r.fields; ++j)
          if (!FieldNumber(fields(after + j), n)) return false;
        return true;
      };
      double v = 0;
      if (marked(0) && marked(need) && !FieldNumber(fields(need + 1), v))
        at = need + 1;
    }
    if (at <= 1) continue;
    const qsizetype cut = r.from + (fields(at).data() - (run.constData() + r.from));
    RunLine& right = part(i, cells ? cut - 1 : cut, cut, at - 1, r.fields - (at - 1));
    right.sure = true;
    right.startsOpen = false;
  }
}

bool DataRows::WordsPast(QStringView text, const CgatsText::SplitRow& fields, std::int64_t from) const {
  const QStringView rest = text.mid(fields(from).data() - text.data());
  if (rest.isEmpty() || !rest.front().isLetter() || rest.contains(u'"')) return false;
  const CgatsText::SplitRow words(rest, layout_.FieldSeparator());
  return FieldsFitNoRow(words) || (layout_.wordsEndRows && !HoldsNumber(words));
}

bool DataRows::WordLineAt(const QString& run, std::size_t a) const {
  const RunLine& r = runLines_[a];
  if (layout_.formatSection || r.cut || r.startsOpen) return false;
  const QStringView line = r.In(run);
  // (A line that holds a quote mark may hold a quoted field's piece, which
  // a line break parted from the rest of it.)
  if (line.isEmpty() || !line.front().isLetter() || line.contains(u'"')) return false;
  const QChar sep = layout_.FieldSeparator();
  return FieldsFitNoRow(CgatsText::SplitRow(line, sep));
}

int DataRows::IdsLostAt(const QString& run, std::size_t a, std::size_t b, std::uint64_t glue) const {
  // (A wavelength the file wrote may be any number, 1e308 too: one put
  // back is a whole number of nm that an int holds, or none.)
  const auto putBackFits = [](double nm) {
    return nm > 0 && nm <= std::numeric_limits<std::int32_t>::max() && nm == std::trunc(nm);
  };
  // Only where a row's fields after its identifiers carry a mark of their
  // kind do lines of them tell so.
  const std::int64_t ids = layout_.identifiers;
  if (layout_.wavelengthField <= ids && layout_.numbersFrom <= ids) return 0;
  QString t;
  for (std::int64_t k = 0; k < ids; ++k) t += QStringLiteral("\"\"\t");
  t += RowText(run, a, b, glue);
  if (Keeps(t, layout_.fields, false)) return 1;
  // (Its first wavelength in quote marks, where its lines begin: read
  // without them, as the field they mark.)
  const qsizetype head = 3 * ids;
  if (t.size() > head && t[head] == u'"') [[unlikely]] {
    const qsizetype close = t.indexOf(u'"', head + 1);
    double nm = 0;
    if (close > head && (close + 1 == t.size() || t[close + 1] == u'\t') &&
        WholeNumber(QStringView(t).mid(head + 1, close - head - 1), nm)) {
      t.remove(close, 1);
      t.remove(head, 1);
      if (Keeps(t, layout_.fields, false)) return 1;
    }
    return 0;
  }
  // A value written another way ("-", a word), or lost (a pair's line that
  // holds its wavelength alone), is a mark lost beside the identifiers: the
  // row still begins at its own first wavelength, where no other reading of
  // the lines begins one.
  const std::int64_t p = layout_.wavelengthField;
  if (p <= ids) return 0;
  CgatsText::SplitRow f(QStringView(t), QChar(u'\t'));
  f.DropTrailingEmpty();
  double v = 0;
  if (f.Count() == layout_.fields) {
    for (std::int64_t k = 0; k < layout_.wavelengths && p + 2 * k + 1 <= f.Count(); ++k) {
      const QStringView value = f(p + 2 * k + 1);
      if (FieldNumber(value, v)) continue;
      const qsizetype at = value.data() - t.constData();
      t.replace(at, value.size(), QLatin1Char('0'));
      return Keeps(t, layout_.fields, false) ? 2 : 0;
    }
    return 0;
  }
  // (A pair lost whole, its line gone or a word in its place, is a mark
  // lost beside them as well: the pair put back where the others' run
  // tells, the row keeps the rest.)
  if (f.Count() == layout_.fields - 2) {
    const auto nmAt = [&](std::int64_t k) {
      double nm = 0;
      return WholeNumber(f(p + 2 * k), nm) ? nm : std::numeric_limits<double>::quiet_NaN();
    };
    const std::int64_t n = layout_.wavelengths - 1;  // the pairs it holds
    // (Not where its first wavelength goes on from the line before's: that
    // line is a pair of it, read into the row before past its count, and
    // the row that lost its identifiers begins there.)
    // (So where the line before is a line of identifiers with a pair joined
    // after them: its wavelength.)
    double before = 0;
    const QStringView lineBefore = a > 0 ? runLines_[a - 1].In(run) : QStringView();
    QStringView nmBefore = FirstWord(lineBefore);
    if (nmBefore.startsWith(QLatin1Char('"'))) {
      const CgatsText::SplitRow fieldsBefore(lineBefore, QChar(u'\t'));
      nmBefore = fieldsBefore.Count() > p ? fieldsBefore(p) : QStringView();
    }
    if (a > 0 && WholeNumber(nmBefore, before) && nmAt(0) > before) return 0;
    for (std::int64_t j = 0; j <= n && n >= 2; ++j) {
      const double nm = j == 0 ? 2 * nmAt(0) - nmAt(1)
                        : j == n ? 2 * nmAt(n - 1) - nmAt(n - 2)
                                 : (nmAt(j - 1) + nmAt(j)) / 2;
      if (!putBackFits(nm)) continue;
      QString with = t;
      const QString pair = QString::number(static_cast<std::int64_t>(nm)) + QStringLiteral("\t0");
      if (j < n)
        with.insert(f(p + 2 * j).data() - t.constData(), pair + QLatin1Char('\t'));
      else
        with += (with.endsWith(QLatin1Char('\t')) ? QString() : QStringLiteral("\t")) + pair;
      if (Keeps(with, layout_.fields, false)) return 2;
    }
    return 0;
  }
  if (f.Count() != layout_.fields - 1) return 0;
  // (A first pair that lost its wavelength, its value alone on its line
  // before the next pair: the wavelength put back where the run after it
  // tells.)
  double nm1 = 0, nm2 = 0;
  if (glue == 0 && layout_.wavelengths >= 3 && f.Count() >= p + 3 && !WholeNumber(f(p), v) && FieldNumber(f(p), v) &&
      WholeNumber(f(p + 1), nm1) && WholeNumber(f(p + 3), nm2) && nm2 > nm1 && putBackFits(2 * nm1 - nm2)) {
    QString with = t;
    with.insert(f(p).data() - t.constData(), QString::number(static_cast<std::int64_t>(2 * nm1 - nm2)) + u'\t');
    if (Keeps(with, layout_.fields, false)) return 2;
  }
  // (The value lost stands after the wavelength of the pair before the one
  // where the row's run first stops, whose wavelength field then holds a
  // value; or after the last, where the run never stops.)
  std::int64_t k = 0;
  double start = 0, step = 0;
  for (; k < layout_.wavelengths && p + 2 * k <= f.Count(); ++k) {
    double nm = 0;
    if (!WholeNumber(f(p + 2 * k), nm) || (k == 1 && (step = nm - start) <= 0) ||
        (k >= 2 && nm != start + static_cast<double>(k) * step) ||
        (p + 2 * k + 1 <= f.Count() && !FieldNumber(f(p + 2 * k + 1), v)))
      break;
    if (k == 0) start = nm;
  }
  for (const std::int64_t at : {k - 1, k}) {
    if (at < 0 || p + 2 * at > f.Count()) continue;
    const QStringView nm = f(p + 2 * at);
    QString with = t;
    with.insert(nm.data() + nm.size() - t.constData(), QStringLiteral("\t0"));
    if (Keeps(with, layout_.fields, false)) return 2;
  }
  return 0;
}

void DataRows::ReadRun(DataRow& row) {
  // The run's lines are read in every way that keeps the layout's marks: a
  // row of lines a to b holds its fields with each line break read as a
  // break between fields, or inside one (a number's pieces); the reading in
  // which the fewest rows lose a mark is the file's, and where two fit
  // alike, which row a line belongs to cannot be told.
  if (Numbered()) RunNumbered();  // (read before the run's text moves)
  if (runLines_.size() != row.lineStarts.size()) {
    // Plain lines went unrecorded: the run's converted lines, each ending
    // with its closing TAB, found again from the fields each begins with.
    const CgatsText::SplitRow all(QStringView(row.text), QChar(u'\t'));
    runLines_.clear();
    for (std::size_t k = 0; k < row.lineStarts.size(); ++k) {
      const std::int64_t first = row.lineStarts[k].first;
      const std::int64_t next = k + 1 < row.lineStarts.size() ? row.lineStarts[k + 1].first : have_ + 1;
      const qsizetype from = all(first).data() - row.text.constData();
      const qsizetype to = k + 1 < row.lineStarts.size() ? all(next).data() - row.text.constData() : row.text.size();
      runLines_.emplace_back(from, to, next - first, false);
    }
  }
  for (std::size_t k = 0; k < runLines_.size(); ++k) {
    runLines_[k].line = row.lineStarts[k].second;
    runLines_[k].cut = std::find(cutLines_.begin(), cutLines_.end(), runLines_[k].line) != cutLines_.end();
  }
  const QString run = std::move(row.text);
  // (Only the run's last line may be the file's last.)
  const bool runAtEnd = row.atEnd, runEnded = row.lastLineEnded;
  const std::int64_t need = layout_.fields;
  const bool cells = layout_.split == RowLayout::Split::AtSeparator;
  const bool converted = layout_.split == RowLayout::Split::Converted;
  const QChar sep = layout_.FieldSeparator();
  // Where rows begin with a running number, the number of the whole row
  // that stands after the run (its next sure start): a line of the run that
  // begins with a number as high or higher is no row of its own, nor is a
  // field inside a line that holds one, as running numbers rise (a value's
  // piece that a line break parted, a count's a lost line end joined on).
  double nextNumber = std::numeric_limits<double>::infinity();
  if (Numbered() && !in_.AtEnd() && aheadLine_ == in_.LineNumber() + 1 && ahead_.whole && !ahead_.endData &&
      !WholeNumber(FirstWord(ahead_.asItStands ? QStringView(in_.NextLine()) : QStringView(ahead_.text)), nextNumber))
    nextNumber = std::numeric_limits<double>::infinity();
  if (countGiven_) CutInsideLines(run, nextNumber);
  const std::size_t m = runLines_.size();
  for (RunLine& r : runLines_)
    r.holdsNumber = HoldsNumber(CgatsText::SplitRow(r.In(run), sep));
  // The run's lines of words that fit no row (WordLineAt).
  std::vector<char> wordLine(m, 0);
  for (std::size_t i = 0; i < m; ++i) {
    wordLine[i] = runLines_[i].words || WordLineAt(run, i);
    runLines_[i].words = wordLine[i] && layout_.wordsEndRows;
  }
  // The run's lines that begin with a quote mark: not one whose quote mark
  // closes a quoted field the line before left open, which a line break
  // parted (that line begins no row's identifiers).
  std::vector<char> quoteLed(m, 0);
  for (std::size_t i = 0; i < m; ++i) {
    const QStringView t = runLines_[i].In(run);
    quoteLed[i] = t.startsWith(QLatin1Char('"')) &&
                  !(i > 0 && (BreaksQuote(t, sep, converted) & 1) != 0 &&
                    (BreaksQuote(runLines_[i - 1].In(run), sep, converted) & 2) != 0);
  }
  // Whether line k holds a value alone: a number, and no whole one (a
  // wavelength).
  const auto valueAlone = [&](std::size_t k) {
    double v = 0;
    const QStringView f = FirstWord(runLines_[k].In(run));
    return runLines_[k].fields == 1 && !WholeNumber(f, v) && NumberPiece(f);
  };
  // Whether line k's first field makes one number with the last field of
  // the line before it: a number's rest, which a line break parted.
  const auto joinsLineBefore = [&](std::size_t k) {
    return OneNumber(LastField(runLines_[k - 1].In(run)), FirstWord(runLines_[k].In(run)));
  };
  // Where rows begin with a quoted identifier and hold pairs, a lone whole
  // number with a line passed over after it (a line of words, or END_DATA
  // where the run ends there: looked past only then, as it costs a pass
  // over the lines before), and after that two pairs whose wavelengths it
  // runs on before, a step down (or two, the line passed over standing in
  // place of a pair): the line passed over stands inside a row, whose
  // wavelengths the number begins, no piece of the value before it
  // (beginsParted).
  std::vector<char> beginsParted(m, 0);
  if (rowsQuoted_ && layout_.wavelengthField > 0 && m >= 2) {
    const auto lone = [&](std::size_t i, double& v) {
      return runLines_[i].fields == 1 && WholeNumber(CgatsText::SplitRow(runLines_[i].In(run), sep)(1), v);
    };
    // Whether w1, then w2, run on from v a step on, or two (a pair's line
    // passed over between).
    const auto runsOn = [](double v, double w1, double w2) {
      return StepOn(v, w1, w2) || StepOn(v, w1 - (w2 - w1), w1);
    };
    double v = 0, w1 = 0, w2 = 0;
    // (So, inside a run, does a value alone that is no rest of the value
    // the line before ends with, the pairs after it rising: it begins the
    // row that lost its identifiers and its first wavelength.)
    for (std::size_t i = 1; i + 2 < m; ++i)
      beginsParted[i] = runLines_[i + 1].line > runLines_[i].line + 1 &&
                        runLines_[i + 2].line == runLines_[i + 1].line + 1 &&
                        RisingPairs(runLines_[i + 1].In(run), runLines_[i + 2].In(run), sep, w1, w2) &&
                        ((lone(i, v) && runsOn(v, w1, w2)) || (valueAlone(i) && !joinsLineBefore(i)));
    if (!in_.AtEnd() && aheadLine_ == in_.LineNumber() + 1 && ahead_.endData && lone(m - 1, v)) {
      QString first;
      bool haveFirst = false;
      LookFurtherOn(true, false, [&](const QString& raw, const Line&) {
        if (!haveFirst) {
          first = CgatsText::ConvertLine(raw);
          haveFirst = true;
          return false;
        }
        beginsParted[m - 1] =
            RisingPairs(first, CgatsText::ConvertLine(raw), sep, w1, w2) && runsOn(v, w1, w2);
        return true;
      });
    }
  }
  // A row's wavelengths rise: a line of a pair whose wavelength goes back on
  // the line's before begins a row of its own (not after a line that ends
  // with the next row's quoted identifiers).
  if (layout_.wavelengthField > 0) {
    // The wavelength line k begins with where the line before it holds its
    // head alone (a line break inside it): its rest alone goes back on the
    // wavelength of the line before the head, the two together go on, a
    // step on where the pair line before that tells the step; or 0.
    // The digits of a wavelength as written, and whether a number's two
    // pieces make one ten times a wavelength or more: no wavelength's head
    // and rest.
    const auto digitsOf = [](double w) { return QString::number(static_cast<qint64>(w)).size(); };
    const auto tenfold = [](QStringView head, QStringView tail, double w) {
      double v = 0;
      return WholeNumber(head.toString() + tail.toString(), v) && v >= 10 * w;
    };
    const auto HeadBefore = [&](std::size_t k) {
      double v = 0, rest = 0, back = 0, before = 0;
      if (k < 2 || runLines_[k - 1].fields != 1 || runLines_[k - 2].fields < 2 ||
          runLines_[k - 1].line == runLines_[k].line)
        return 0.0;
      const auto text = [&](std::size_t j) { return runLines_[j].In(run); };
      const QStringView head = FirstWord(text(k - 1)), tail = FirstWord(text(k));
      if (!(NumberPiece(head) && WholeNumber(tail, rest) && WholeNumber(FirstWord(text(k - 2)), back) &&
            rest <= back && WholeNumber(head.toString() + tail.toString(), v) && v > back))
        return 0.0;
      const bool stepTold = k >= 3 && runLines_[k - 3].fields >= 2 && !text(k - 3).contains(u'"') &&
                            WholeNumber(FirstWord(text(k - 3)), before) && before < back;
      // (Where no step is told, a wavelength a step on has the digits of
      // the one before it, or one more: a head joined with a rest that
      // makes one of more is a wavelength alone, its value lost, and the
      // next row's first.)
      if (!stepTold) return v < 10 * back ? v : 0.0;
      return StepOn(before, back, v) ? v : 0.0;
    };
    // Whether line j holds a wavelength alone, a step on from the pair line
    // before it, whose own line before tells the step: a whole wavelength
    // (its value lost), no head of one nor a value. (That line's wavelength
    // is its head and rest together where a line break parted it.)
    // (A pair whose value a line break parted tells it from its own line:
    // the rest after it is a value's, and its line's first field the
    // wavelength.)
    // The wavelength line k begins with, its head and rest together where a
    // line break parted it (HeadBefore), or its first field.
    const auto WavelengthAt = [&](std::size_t k, double& w) {
      w = HeadBefore(k);
      return w > 0 || WholeNumber(FirstWord(runLines_[k].In(run)), w);
    };
    const auto OnStep = [&](std::size_t j) {
      const auto text = [&](std::size_t x) { return runLines_[x].In(run); };
      double v = 0, back = 0, before = 0;
      if (j < 2) return false;
      std::size_t k = j - 2;
      if (k >= 1 && runLines_[k].fields == 1 && runLines_[k - 1].fields == 2 &&
          runLines_[k - 1].line + 1 == runLines_[k].line && !runLines_[k].startsOpen && joinsLineBefore(k))
        --k;
      return runLines_[j].fields == 1 && runLines_[j - 1].fields >= 2 && runLines_[k].fields >= 2 &&
             runLines_[j - 1].line != runLines_[j].line && runLines_[j - 2].line != runLines_[j - 1].line &&
             !text(j - 1).contains(u'"') && !text(k).contains(u'"') && WholeNumber(FirstWord(text(j)), v) &&
             WholeNumber(FirstWord(text(j - 1)), back) && WavelengthAt(k, before) && StepOn(before, back, v);
    };
    // (The rest of a row END_DATA cut goes on with the fields that row holds.)
    const bool restGoesOn = restHave_ > 0 && !quoteLed[0];
    std::int64_t since = runLines_[0].fields + (restGoesOn ? restHave_ : 0);
    // The fields that make the row since then whole: one that begins
    // without a quote-led line lost its identifiers, and holds its pairs.
    const auto wholeFrom = [&](QStringView l) {
      return l.startsWith(QLatin1Char('"')) ? need : need - layout_.identifiers;
    };
    std::int64_t whole = restGoesOn ? need : wholeFrom(runLines_[0].In(run));
    // The pairs of the row since then that a line passed over stood in
    // place of: one between two pair lines whose wavelengths are two steps
    // apart, where a pair line right beside them tells the step.
    std::int64_t pairsPassed = 0;
    // Whether a line was passed over among them (a word, a "#" in place of
    // one of its lines; one that no wavelengths tell of too).
    bool passedAmong = false;
    const auto pairAt = [&](std::size_t x, double& w) {
      const QStringView t = runLines_[x].In(run);
      return runLines_[x].fields == 2 && !t.contains(u'"') && WholeNumber(FirstWord(t), w);
    };
    // Whether the pair lines at j and k, with one line between them, are two
    // steps apart, a pair line right beside them telling the step.
    const auto twoStepsApart = [&](std::size_t j, std::size_t k) {
      double w0 = 0, w1 = 0, w2 = 0;
      if (runLines_[k].line != runLines_[j].line + 2 || !pairAt(j, w1) || !pairAt(k, w2)) return false;
      if (j >= 1 && runLines_[j - 1].line + 1 == runLines_[j].line && pairAt(j - 1, w0))
        return w1 > w0 && w2 - w1 == 2 * (w1 - w0);
      return k + 1 < m && runLines_[k].line + 1 == runLines_[k + 1].line && pairAt(k + 1, w0) && w0 > w2 &&
             w2 - w1 == 2 * (w0 - w2);
    };
    const auto pairPassedBefore = [&](std::size_t k) { return k >= 1 && twoStepsApart(k - 1, k); };
    // The line the row since then begins at.
    std::size_t rowFrom = 0;
    // Whether the wavelengths of the row's lines from `rowFrom` to line k (a
    // pair's, or one alone) rise to its last, k's the highest: a row holds
    // the layout's count of them, an even run (each rise a whole number of
    // the least one, the step), so no pair of it stands after k's. (A run
    // that is none, a wavelength's head and rest a line break parted among
    // them, tells nothing.)
    const auto reachesLast = [&](std::size_t k) {
      std::vector<double> w;
      for (std::size_t x = rowFrom; x <= k; ++x) {
        const QStringView t = runLines_[x].In(run);
        double nm = 0;
        if (runLines_[x].fields > 2 || t.contains(u'"') || !WholeNumber(FirstWord(t), nm)) continue;
        if (!w.empty() && nm <= w.back()) return false;
        w.push_back(nm);
      }
      if (w.size() < 2 || runLines_[k].fields != 2) return false;
      double step = w[1] - w[0];
      for (std::size_t j = 2; j < w.size(); ++j) step = std::min(step, w[j] - w[j - 1]);
      for (std::size_t j = 1; j < w.size(); ++j)
        if (std::fmod(w[j] - w[j - 1], step) != 0) return false;
      return w.back() - w.front() == step * static_cast<double>(layout_.wavelengths - 1);
    };
    // (A line of words among the run's lines, which the reading passes by,
    // holds none of the row's fields either, but where it stands in place
    // of a pair so: between two pair lines two steps apart.)
    const auto wordsNoPair = [&](std::size_t k) {
      return runLines_[k].words && !(k >= 1 && k + 1 < m && twoStepsApart(k - 1, k + 1));
    };
    for (std::size_t i = 1; i < m; ++i) {
      const QStringView line = runLines_[i].In(run);
      const QStringView prev = runLines_[i - 1].In(run);
      double now = 0, before = 0;
      // (Both lines of whole pairs: a line that holds a piece of one, which
      // a line break cut, begins with no wavelength of its own, and the line
      // before it ends with that piece. A line that holds only the head of
      // a wavelength, its rest beginning the next line, begins with it.)
      QString first = FirstWord(line).toString();
      // (A wavelength alone on its line, whose value begins the next, where
      // the two make no whole number together, is one as well.)
      bool alone = false;
      // (Its value follows it right on the next line: a line passed over
      // between them parts two rows' pieces, never a pair's.)
      if (runLines_[i].fields == 1 && i + 1 < m && NumberPiece(first) && !runLines_[i + 1].startsOpen &&
          runLines_[i + 1].line == runLines_[i].line + 1) {
        const QStringView next = runLines_[i + 1].In(run);
        double v = 0;
        // (No wavelength is written with a leading zero: a lone piece that
        // begins with one is a value's rest, which a line break parted.)
        const bool zeroLed = first.startsWith(u'0');
        // (Whether the lone one has the digits of the wavelength of the pair
        // before, or one more: a wavelength a step on has as many digits, as
        // HeadBefore reads it, and a value's rest that a line break parted as
        // many only where it begins with a zero.)
        // (That pair's wavelength is its head and its rest together where a
        // line break parted it, the head alone on the line before.)
        double back = HeadBefore(i - 1);
        const qsizetype digits =
            back > 0 ? digitsOf(back) : FirstWord(prev).size();
        const bool wavelengthDigits = runLines_[i - 1].fields >= 2 &&
                                      (first.size() == digits || first.size() == digits + 1) &&
                                      (back > 0 || (WholeNumber(FirstWord(prev), back) && back > 0));
        if (runLines_[i + 1].fields >= 2 && NumberPiece(FirstWord(next))) {
          // (Not where it has them and the two make a number ten times that
          // one or more: the lone one is a wavelength whose value was lost,
          // the pair after it the next.)
          const bool tooLong = wavelengthDigits && tenfold(first, FirstWord(next), back);
          if (tooLong)
            alone = !zeroLed;
          else if (!zeroLed)
            first += FirstWord(next);
        } else {
          // (A pair whose wavelength is quoted goes on with no number before
          // it: the one alone, where it has them, is a wavelength whose value
          // was lost. One of fewer is that pair's value's rest.)
          // (Nor, where rows begin with a quoted identifier, one of fewer
          // digits than that pair's wavelength that makes one number with
          // its value: that value's rest, 60 of 0.1060, a line break inside
          // it, before a value that lost its wavelength.)
          // (Its head ends the line right before: a line passed over between
          // parts no value's pieces.)
          double nmBefore = 0;
          const bool restOfValue = rowsQuoted_ && runLines_[i - 1].fields >= 2 &&
                                   runLines_[i].line == runLines_[i - 1].line + 1 &&
                                   WholeNumber(FirstWord(prev), nmBefore) && first.size() < digitsOf(nmBefore) &&
                                   joinsLineBefore(i);
          alone = !zeroLed &&
                  ((NumberPiece(FirstWord(next)) && !WholeNumber(first + FirstWord(next).toString(), v) &&
                    !restOfValue) ||
                   (wavelengthDigits && QuotedWavelengthPair(next, runLines_[i + 1].fields)));
        }
      }
      // (A line of an odd count of fields ends with a wavelength, or with
      // the head of one that the line's first field goes on with: only
      // where the two make a whole number together.)
      // (So does a wavelength alone on the step of the line before's run,
      // where the line after it is a pair, no value and then a wavelength.)
      double glued = 0;
      // (The line before is the last that may hold a row's pieces: a line of
      // words between is none of a row's, as the reading passes it by, so a
      // pair whose wavelength goes back on the one before that begins a row
      // all the same: a line of words with a number in it stood where its
      // identifiers had.)
      std::size_t at = i - 1;
      while (at > 0 && runLines_[at].words) --at;
      const QStringView pieceBefore = runLines_[at].In(run);
      const bool stepAlone = runLines_[i].fields >= 2 && OnStep(at) &&
                             !WholeNumber(CgatsText::SplitRow(line, sep)(2), glued);
      // (A line before that holds a quote mark may end with the next row's
      // identifiers; not a pair whose wavelength or value is quoted, which
      // it holds alone, nor a pair with a word after it, where the next
      // row's identifiers would begin with their quote mark: a keyword line
      // whose line end was lost, its value quoted.)
      const bool prevPair = QuotedPair(pieceBefore, runLines_[at].fields) || WordAfterPair(pieceBefore);
      if ((runLines_[i].fields >= 2 || first.size() > FirstWord(line).size() || alone) &&
          (runLines_[at].fields >= 2 || stepAlone) &&
          (runLines_[at].fields % 2 == 0 || stepAlone || !NumberPiece(LastField(pieceBefore)) ||
           !WholeNumber(LastField(pieceBefore).toString() + first, glued)) &&
          runLines_[i].line != runLines_[at].line &&
          WholeNumber(first, now) &&
          WholeNumber(prevPair ? Unquoted(FirstWord(pieceBefore)) : FirstWord(pieceBefore), before) &&
          now <= std::max(before, HeadBefore(at)) && (prevPair || !pieceBefore.contains(QLatin1Char('"')))) {
        // (Where rows begin with a quoted identifier and the lines since
        // the last one hold fewer than a row's fields, a lone number may as
        // well be the rest of that short row (a value's last digits, then a
        // pair that lost its wavelength): the reading of the run tells, a row
        // that takes the line's pairs past its count losing that mark as
        // well. Not past a line passed over: a value's rest follows its head.
        // A line that holds a pair by itself is no value's rest: it begins a
        // row for sure, however short the row before it is, and that row is
        // left out for what it lacks, the row after it by its own line.)
        if (rowsQuoted_ && since < need && runLines_[i].line == runLines_[at].line + 1 && runLines_[i].fields < 2)
          runLines_[i].goesBack = true;
        else
          runLines_[i].sure = true;
      }
      // (A number alone on the line between, above the wavelength of the pair
      // before it (its head and rest together where a line break parted it)
      // or beginning with a zero, is no head of this line's wavelength nor a
      // row's first: it is the rest of the value that pair ends with, which a
      // line break parted, or a wavelength whose value was lost. A wavelength
      // that goes back on that pair's begins a row all the same, right after
      // it or past a line passed over, which stood where its identifiers had.)
      if (!runLines_[i].sure && i >= 2 && runLines_[i].fields >= 2 && runLines_[i - 1].fields == 1 &&
          runLines_[i - 2].fields >= 2 && runLines_[i - 2].fields % 2 == 0 &&
          runLines_[i - 1].line == runLines_[i - 2].line + 1) {
        // (No wavelength is written with a leading zero: a pair that begins
        // with one begins with the rest of a wavelength a line break parted.)
        // (Nor, where rows begin with a quoted identifier, so that a number
        // alone is none, one below it of fewer digits that makes, with this
        // line's wavelength after it, a number ten times that pair's or
        // more: no wavelength, whose value was lost, nor the head of this
        // line's, but a value's last digits, 60 of 0.1060.)
        const QStringView pair = runLines_[i - 2].In(run);
        double lone = 0;
        const auto noHead = [&] {
          return lone > before || prev.startsWith(u'0') ||
                 (rowsQuoted_ && FirstWord(prev).size() < digitsOf(before) &&
                  tenfold(FirstWord(prev), FirstWord(line), before));
        };
        if (!line.contains(u'"') && !prev.contains(u'"') && !pair.contains(u'"') && !first.startsWith(u'0') &&
            !pair.startsWith(u'0') && WholeNumber(FirstWord(line), now) && WholeNumber(FirstWord(prev), lone) &&
            WavelengthAt(i - 2, before) && before >= now && noHead() && HeadBefore(i) == 0)
          runLines_[i].sure = true;
      }
      // (Where rows begin with a quoted identifier, a value alone on the line
      // between, its wavelength lost, hides the wavelength before it; it is
      // the next row's first where the lines before it hold a whole row (its
      // pairs, where it lost its identifiers: a row of them that a line of
      // words stood in place of; a line passed over among its pairs counts as
      // the pair it stood in place of, where their wavelengths tell it),
      // unless it may be the rest of the value the line before ends with (a
      // line break inside that number): then the line after it is.)
      // (A value: the head of a quoted text alone on its line, which a line
      // break inside it parted, is none.)
      if (rowsQuoted_ && i >= 2 && !runLines_[i].sure && runLines_[i].fields >= 2 && valueAlone(i - 1) &&
          WholeNumber(FirstWord(line), now)) {
        // Whether line j may be the rest of the value that the line before
        // it ends with, a line break inside that number.
        const auto restOfValueAt = [&](std::size_t j) {
          return runLines_[j - 1].fields % 2 == 0 && joinsLineBefore(j) && runLines_[j].line != runLines_[j - 1].line;
        };
        // (The wavelength before it stands on the line before; but where
        // that line is a lone number that may be the rest of a value, and
        // no wavelength on the step of the pairs before it nor one that
        // goes back as a row's first does, on the line before that one: a
        // value's rest holds no wavelength to go back on.)
        // (A line passed over right before the value (a word, a "#"), the
        // pair line after it right on it, stands where the next row's
        // identifiers stood: the value is no rest of one the line before it
        // ends with, as a value's rest follows its head, and begins the row
        // that lost them, whatever the row before it lacks.)
        // (Not where the pair lines from it on, their wavelengths rising,
        // hold a row's pairs by themselves: the value is none of theirs, and
        // the line passed over stood in place of a pair of the row before.)
        const auto risingPairsFrom = [&](std::size_t k) {
          std::int64_t fields = 0;
          double w = 0, last = -1;
          for (; k < m && pairAt(k, w) && w > last && (fields == 0 || runLines_[k].line == runLines_[k - 1].line + 1);
               ++k, last = w)
            fields += 2;
          return fields;
        };
        const bool afterPassed = runLines_[i - 1].line > runLines_[i - 2].line + 1 &&
                                 runLines_[i].line == runLines_[i - 1].line + 1 &&
                                 risingPairsFrom(i) < need - layout_.identifiers;
        const RunLine& lone = runLines_[i - 2];
        // (Or where, after a line passed over, that line is a value alone
        // right after a pair, its wavelength lost too: that pair holds the
        // wavelength before it.)
        const std::size_t backAt = i >= 3 && lone.fields == 1 && !lone.sure && !lone.goesBack &&
                                           ((restOfValueAt(i - 2) && !OnStep(i - 2)) ||
                                            (afterPassed && runLines_[i - 3].fields >= 2 &&
                                             lone.line == runLines_[i - 3].line + 1 && valueAlone(i - 2)))
                                       ? i - 3
                                       : i - 2;
        const QStringView back = runLines_[backAt].In(run);
        const bool restOfValue = backAt == i - 2 && restOfValueAt(i - 1);
        // (Or a wavelength alone on the line before it, the value its own:
        // a row ends with a value, never with a wavelength, whatever count
        // the lines before it make with a number's pieces.)
        const bool wavelengthAlone = runLines_[backAt].fields == 1;
        // (A pair whose wavelength or value is quoted holds no identifier of
        // the next row: its wavelength is read without the quote marks.)
        const bool backPair = QuotedPair(back, runLines_[backAt].fields);
        // (Nor where the lines before it, since the last quote-led one, are
        // a pair short of a row with a line passed over among them, and the
        // pair line comes right after it: the value is as much that row's, a
        // pair that lost its wavelength beside a line put in, as the next
        // row's first, which lost its identifiers and its wavelength, the
        // line passed over standing in place of a pair; the reading of the
        // run tells, and where the two fit alike, both rows are in doubt. A
        // line passed over between the value and the pair line stood where
        // the next row's identifiers did.)
        const std::int64_t heldBeforeValue = since + 2 * pairsPassed - runLines_[i - 1].fields;
        const bool shortAPair = passedAmong && !afterPassed && !restOfValue && !wavelengthAlone &&
                                runLines_[i].line == runLines_[i - 1].line + 1 && heldBeforeValue == whole - 2;
        if (!shortAPair && WholeNumber(backPair ? Unquoted(FirstWord(back)) : FirstWord(back), before) && now <= before &&
            (backPair || !back.contains(QLatin1Char('"'))))
          // (Nor can the value be a short row's own where that row's pairs
          // already run to its last wavelength: what it lacks stands among
          // them, and the value begins the next row.)
          runLines_[afterPassed || ((heldBeforeValue >= whole || reachesLast(backAt)) && !restOfValue &&
                                    !wavelengthAlone)
                        ? i - 1
                        : i]
              .sure = true;
      }
      // (A quote-led line that holds the rest of the identifiers the
      // quote-led line before it began, a line break between them, goes on
      // with that line's row: its fields count toward the same row. Where
      // the line before leaves a quote open, the break stands inside one of
      // them, whose two pieces are one field.)
      const bool openQuote = prev.count(QLatin1Char('"')) % 2 == 1;
      const bool idsRest = !runLines_[i].sure && since < layout_.identifiers &&
                           since + runLines_[i].fields <= layout_.identifiers + (openQuote ? 1 : 0) &&
                           prev.startsWith(QLatin1Char('"')) && runLines_[i].line == runLines_[i - 1].line + 1;
      // (Nor does a pair whose wavelength is quoted, inside a row short of
      // its fields: it is no quote-led line of identifiers.)
      const bool quotedPair = since < whole && QuotedWavelengthPair(line, runLines_[i].fields);
      // (Nor does one whose quote mark closes a quoted field the line before
      // left open: the two pieces are one field.)
      const bool closesQuote = line.startsWith(QLatin1Char('"')) && !quoteLed[i];
      const bool restarts = (quoteLed[i] && !idsRest && !quotedPair) || runLines_[i].sure;
      since = restarts       ? runLines_[i].fields
              : wordsNoPair(i) ? since
                               : since + runLines_[i].fields - ((idsRest && openQuote) || closesQuote ? 1 : 0);
      pairsPassed = restarts ? 0 : pairsPassed + (pairPassedBefore(i) ? 1 : 0);
      passedAmong = !restarts && (passedAmong || runLines_[i].line > runLines_[i - 1].line + 1);
      if (restarts) {
        whole = wholeFrom(line);
        rowFrom = i;
      }
    }
  }
  constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();
  std::vector<std::int64_t> cost(m + 1, kNone), rows(m + 1, 0);
  // The fewest rows of the readings that fit best: where two fit alike, the
  // rows the file holds are no more than these, whatever the pieces named.
  std::vector<std::int64_t> fewestRows(m + 1, 0);
  // How many readings fit so well (saturating: past kMany, "many").
  static constexpr std::int64_t kMany = std::int64_t{1} << 40;
  const auto times = [](std::int64_t x, std::int64_t y) { return x == 0 || y <= kMany / x ? std::min(kMany, x * y) : kMany; };
  std::vector<std::int64_t> ways(m + 1, 0);
  // Each row a reading may hold: its lines, the marks it loses, in how many
  // ways it keeps them.
  struct Candidate {
    std::size_t a, b;
    std::int64_t lost, fits;
  };
  std::vector<Candidate> candidates;
  std::vector<std::size_t> from(m + 1, 0);
  std::vector<std::uint64_t> glueOf(m + 1, 0);
  // The running number of the last numbered row of the reading up to each
  // line (running numbers rise: a row after it numbers above it).
  std::vector<double> lastNumber(m + 1, -std::numeric_limits<double>::infinity());
  cost[0] = 0;
  ways[0] = 1;
  const auto fieldAt = [&](std::size_t i, bool last) {
    const RunLine& r = runLines_[i];
    const CgatsText::SplitRow f(r.In(run), sep);
    return (last ? f(r.fields) : f(1)).toString();
  };
  const double highestNumber = HighestRunningNumber();
  // Whether a field is a running number (RunningNumber) below the next
  // row's and not below the run's first row's (running numbers rise), nor,
  // where no whole row after the run bounds it (END_DATA ends the run), from
  // a numbered first row, above the count's last: rows may be gone, never
  // more than announced, so a value's rest, 360 of 0.1360, that a line break
  // parted begins no row there.
  const auto runningNumber = [&](QStringView field) {
    double v = 0;
    return RunningNumber(field, v) && v < nextNumber &&
           !(runNumbered_ && (v < runNumber_ || (std::isinf(nextNumber) && v > highestNumber)));
  };
  // Whether a line whose first field is `first` may begin a row by itself:
  // that field is what a row's first may be (the running number, a quoted
  // identifier, a name that no number leads, where the block's rows begin
  // so).
  const auto mayBeginRow = [&](QStringView first) {
    return !first.isEmpty() && !(Numbered() && !runningNumber(first)) &&
           !(rowsQuoted_ && !first.startsWith(QLatin1Char('"'))) && !(namesTold_ && NumberLed(first));
  };
  // Whether the run's line x begins inside a line of the file (a cut).
  const auto inside = [&](std::size_t x) { return x > 0 && runLines_[x].line == runLines_[x - 1].line; };
  // Each row that begins at line a, read on over the lines after it: its
  // fields' kinds judged as they come, the start of its own fields fixed.
  for (std::size_t a = 0; a < m; ++a) {
    if (cost[a] == kNone) continue;
    std::int64_t count = 0;
    // (seqBad: its running number does not run on from the rows before it,
    // a mark no reading of a line break after its first field mends.)
    bool bad = false, noRun = false, seqBad = false;
    // (numberLost: where rows begin with a running number, its first field
    // is none, or none that runs on from the rows before it.)
    bool numberLost = false;
    // (idsRunOn: its identifier fields run into values on its first line, a
    // line of a quoted value and a number, no row's start: it takes its
    // fields from the row before as a row without the quote mark does.)
    bool idsRunOn = false;
    double start = 0, step = 0;
    double rowNumber = -std::numeric_limits<double>::infinity();  // its own, where it keeps one
    // Whether a row's running number runs on from the rows before it in the
    // reading, below the whole row's after the run and within the count.
    // (Where the run's first row bears no number, a row after it still
    // numbers below the whole row after the run, and above the last
    // numbered row before it in the reading.)
    const auto runsOn = [&](double v) {
      return runNumbered_ ? v >= runNumber_ + static_cast<double>(rows[a]) && v < nextNumber && v <= highestNumber
                          : v < nextNumber && v > lastNumber[a];
    };
    const auto judge = [&](QStringView field) {
      const std::int64_t at = ++count;
      double v = 0;
      if (at == 1) {
        if (Numbered() && !RunningNumber(field, v)) bad = numberLost = true;
        if ((rowsQuoted_ && !field.startsWith(QLatin1Char('"'))) ||
            (namesTold_ && (NumberLed(field) || (cells && field.isEmpty()))))
          bad = true;
        // (Where a line's quote marks enclose its texts, a first field that
        // holds one alone is a piece of a quoted text that a line break
        // parted, no row's first field as its writer wrote it.)
        if (!cells && field.count(u'"') % 2 == 1) bad = true;
      }
      // A row after the run's first runs its number on from the rows
      // before it in the reading (a row between them may be gone).
      // (And stays below the number of the whole row after the run.)
      // (Nor past the rows the count leaves the block: rows may be gone
      // between two, never more than it announced.)
      if (at == 1 && a > 0 && Numbered() && !bad && !runsOn(v)) bad = seqBad = numberLost = true;
      if (at == 1 && Numbered() && !bad) rowNumber = v;
      // Where rows begin with quoted identifiers, a row whose identifier
      // fields run into values is no row of the layout: it begins at one of
      // another row's identifiers, split from it over lines.
      if (at >= 2 && at <= layout_.identifiers && rowsQuoted_ && !field.startsWith(QLatin1Char('"'))) {
        bad = noRun = true;
        idsRunOn = idsRunOn || at <= runLines_[a].fields;
      }
      if (at == layout_.numberField && !FieldNumber(field, v)) bad = true;
      if (layout_.numbersFrom > 0 && at >= layout_.numbersFrom && at <= layout_.numbersTo && !WrittenValue(field, v))
        bad = true;
      const std::int64_t p = layout_.wavelengthField;
      if (p > 0 && at >= p && (at - p) / 2 < layout_.wavelengths) {
        const std::int64_t k = (at - p) / 2;
        if ((at - p) % 2 == 1) {
          bad = bad || !FieldNumber(field, v);
        } else if (!WholeNumber(field, v)) {
          bad = true;
          noRun = noRun || k == 0;
        } else if (k == 0) {
          start = v;
        } else if (k == 1) {
          step = v - start;
          bad = bad || step <= 0;
        } else if (v != start + static_cast<double>(k) * step) {
          bad = true;
        }
      }
    };
    // A spreadsheet's line of more than a row's cells is one row however
    // many it holds (left out for them, or its cells past its columns
    // unread): a piece after it that begins with a number, or with the
    // separator (the line broke right before one), where rows begin with
    // names, is the rest of its last cells (a row that a lost line end
    // joined on, then a line break), up to two rows' cells. Where the
    // sheet's names are words, only a line whose cells from its last value
    // on hold that row's name, or its head (a word after the value's number,
    // or a cell of its own), has a row joined on: surplus cells of numbers
    // (a decimal comma, a separator inside a quoted name) are its own row's,
    // and a piece after it is a row of its own, one that lost its name.
    // So, where rows end at END_DATA and their first field is marked (a
    // running number, a name), is a line of more than a row's fields (two
    // rows, the line end between them lost) with the lines after it that
    // begin with no row's first field (the second row broken over lines):
    // all of it is left out, named once by its first line, each row's.
    const auto nameJoined = [&] {
      const RunLine& r = runLines_[a];
      const CgatsText::SplitRow f(r.In(run), sep);
      for (std::int64_t j = need; j <= r.fields; ++j)
        if (WordAfterNumber(f(j)) > 0 || (j > need && !f(j).isEmpty() && !NumberLed(f(j)))) return true;
      return false;
    };
    // (Where rows begin with a running number, a line holds the next row's
    // head only where one stands at a row's count or a field from it, or
    // runs on its last value: a line one field over without it is one row,
    // a blank in its name, whatever lines follow it. What stays of a value
    // the number runs on is one as a writer writes it, as where the run is
    // cut: 0.5 holds no 5, and an exponent's digits are its own. And the
    // digits it leaves are the number of a row the count may hold: rows may
    // be gone, never more than announced, so 0.3050 after row 3 of 5 holds
    // no row 50.)
    // (The number it finds, where the line holds one.)
    double joinedNumber = 0;
    const auto numberJoined = [&] {
      const RunLine& r = runLines_[a];
      const CgatsText::SplitRow f(r.In(run), sep);
      double v = 0, first = 0;
      if (!RunningNumber(f(1), first)) return true;
      for (std::int64_t j = std::max<std::int64_t>(2, need); j <= need + 2 && j <= r.fields; ++j) {
        if (RunningNumber(f(j), v) && v > first) return joinedNumber = v, true;
        for (qsizetype d = 1; d < f(j).size(); ++d)
          if (RunningNumber(f(j).right(d), v) && v > first && v < nextNumber && v <= highestNumber &&
              LeavesWrittenValue(f(j), d))
            return joinedNumber = v, true;
      }
      return false;
    };
    const bool overfull = runLines_[a].fields > wholeAt_ && (!layout_.endData || Numbered() || namesTold_) &&
                          (layout_.endData || !namesTold_ || nameJoined()) &&
                          (!Numbered() || runLines_[a].fields > wholeAt_ + 1 || numberJoined());
    if (overfull && Numbered() && joinedNumber == 0) [[unlikely]]
      numberJoined();
    std::int64_t wordFields = 0;  // the fields of its lines of words (wordLine) after its first
    // The marks the row lost over its lines so far (where a line of words is
    // no piece of a row, a row goes on past one unless it holds its fields
    // keeping them: a line break inside a field may leave it a row's count
    // before the line of words and the rest of its fields after it).
    std::int64_t lostBefore = -1;
    // Where rows stand on one line, whether each of the row's lines after
    // its first may begin no row (mayBeginRow; one that begins with the
    // separator begins none): such lines go on with the row before them,
    // whatever it then lacks, as a row of them alone would lose its first
    // mark as well. (From a line that may begin a row, or the run's first,
    // which begins whatever the run holds: a line that may begin none, a
    // word where rows begin with their running number, takes no lines on.)
    // (Where rows begin with a running number, the run's first line begins
    // one only with a number: a word there takes no lines on either.)
    bool goesOn = !layout_.spansLines && ((a == 0 && !Numbered()) || mayBeginRow(fieldAt(a, false)));
    // The marks the row lost over its lines up to the first that held its
    // fields, or -1; and whether the line after them holds a row of its own
    // but for its identifiers (IdsLostAt).
    std::int64_t lostWhole = -1;
    std::size_t wholeLine = 0;
    std::int64_t fieldsWhole = 0;  // the fields of those lines
    bool takesRow = false;
    bool crossedBack = false;  // a line of it after its first goes back (RunLine::goesBack)
    bool quoteLedAfter = false;  // a line of it after its first begins with a quote mark (quoteLed)
    for (std::size_t b = a; b < m; ++b) {
      const RunLine& r = runLines_[b];
      const bool multi = b > a;
      quoteLedAfter = quoteLedAfter || (multi && quoteLed[b]);
      // (A line of words that fits no row is no piece of it: its fields are
      // none of the row's.)
      const std::int64_t countBefore = count - wordFields;
      if (multi && goesOn) goesOn = r.startsOpen || !mayBeginRow(fieldAt(b, false));
      if (multi && overfull) {
        const QString head = fieldAt(b, false);
        // (Where rows begin with a running number, a line that begins with a
        // name is a row that lost its number, no rest of the second row; one
        // that begins with a number may be either, a value's rest or a row
        // of its own: the reading tells, by the marks each way loses. A line
        // that begins with the separator, broken right before it, goes on in
        // any layout.)
        if (!r.startsOpen && !NumberLed(head))
          break;
        // (Nor past a line that begins with the running number after the
        // one the line holds at a row's count: that line begins the row
        // after the two, whatever fields it lost.)
        double w = 0;
        if (joinedNumber > 0 && !r.startsOpen && RunningNumber(head, w) && w == joinedNumber + 1) break;
      }
      if (multi) {
        // A row never goes on past a line that begins one for sure, and,
        // where rows stand on one line, a later line of it holds a number.
        // (A piece without one may stand where a row's name does, before its
        // numbers.)
        // A line cut at its megabyte stands alone: its rest was never read.
        // (Where rows begin with a quoted identifier, the lines after it up
        // to the next one are its row's all the same.)
        // Nor past a line of words that fits no row once it holds its fields:
        // a row whole before such a line stays whole. Nor, where rows begin
        // with a quoted identifier, does a row that begins without one, at a
        // lone field (a value's rest, which a line break parted), go on past
        // a line passed over (a word, a keyword): the lines after it begin a
        // row of their own as much. (Not one right after a line of words,
        // which ends with no value's head, nor one first in its run, which no
        // line before it in the run ends with a head for, nor one right after
        // a line passed over, as a value's rest follows its head: the lone
        // field is a value or a wavelength whose pair lost the other, the
        // row's that goes on.) Nor, there, does a row that holds its fields,
        // each of its kind, go on past a line passed over: it stays whole,
        // and the line stood where the next row's identifiers did. Nor to a
        // value alone on the next line that makes no number with its last
        // value (no rest of it, a line break inside it): that value begins
        // the row that lost its identifiers and its first wavelength. (A
        // lone wavelength that begins a row a line parted, beginsParted, is
        // no value's rest: its row goes on past that line.)
        const bool passedBefore = r.line > runLines_[b - 1].line + 1;
        const auto valueNoRest = [&] { return valueAlone(b) && !r.startsOpen && !joinsLineBefore(b); };
        if (r.sure || r.cut || (wordLine[b] && count - wordFields >= need && (!layout_.wordsEndRows || lostBefore == 0)) ||
            (layout_.wordsEndRows && rowsQuoted_ && passedBefore && !runLines_[a].sure &&
             runLines_[a].fields == 1 && b == a + 1 &&
             !QStringView(run).mid(runLines_[a].from).startsWith(QLatin1Char('"')) &&
             a > 0 && !wordLine[a - 1] && runLines_[a].line == runLines_[a - 1].line + 1 && !beginsParted[a]) ||
            (layout_.wordsEndRows && rowsQuoted_ && (passedBefore || valueNoRest()) && lostBefore == 0 &&
             count - wordFields >= need) ||
            (runLines_[b - 1].cut && !rowsQuoted_) || (!layout_.spansLines && !r.holdsNumber &&
                       !(layout_.numbersFrom > 0 && count + r.fields < layout_.numbersFrom)))
          break;
      }
      // (Where a line of words is no piece of a row, the row goes on past it
      // without it: it holds none of the row's fields, and no row ends there.)
      if (multi && r.words) continue;
      {
        const CgatsText::SplitRow f(r.In(run), sep);
        const qsizetype first = multi && r.startsOpen ? 2 : 1;
        // (A field past a row's most is none of a row's: no more is judged.)
        std::int64_t j = first;
        for (; j <= r.fields && count <= wholeAt_; ++j) judge(f(j));
        count += std::max<std::int64_t>(0, r.fields - j + 1);
        if (multi && wordLine[b]) wordFields += r.fields;
      }
      // (At most one field over a row's most, a line break inside a field;
      // where rows begin with a quote mark, their lines up to the next one,
      // up to two rows' fields, and one more where no line after its first
      // begins with a quote mark: a field added, or a line break inside
      // one, beside the fields of a row that lost its quote-led line, so
      // that a row over its count whose lines no other row's start marks is
      // left out whole, named by its own first line, not cut into rows that
      // no line of it begins.)
      // (Where rows stand on one line, two over, a line break inside a field
      // of a row one over: see below.)
      // (A line of more than a row's fields goes on up to the end of the
      // last row it begins, two rows' fields at least: where the header
      // announces more fields than its format names, two rows of those, as
      // its rows may hold them; where its line ends were lost, the rest of
      // the row its end begins. Where names lead rows, each value that a
      // name runs on begins one, the name and the value one field.) (Its
      // rows are counted only past two rows' fields, off the path every
      // row takes.)
      if (multi &&
          (rowsQuoted_ ? count - wholeAt_ - (quoteLedAfter ? 0 : 1) > wholeAt_
                       : count - (layout_.spansLines ? 1 : 2) > wholeAt_) &&
          !(overfull && (count - 1 <= 2 * wholeAt_ || count - 1 <= RowsBegun(run, a) * wholeAt_)))
        break;
      const bool emptyLast = layout_.lastFieldText && r.endsInTab && count == need - 1;
      const bool counted = (count >= need && count <= wholeAt_) || emptyLast;
      // A row loses a mark, or, where its first wavelength is none, is no row
      // of the layout at all.
      // A row that takes fields past its count, or begins without the quote
      // mark the block's rows begin with, takes them from a row beside it.
      const bool unquoted = rowsQuoted_ && !runLines_[a].sure &&
                            !QStringView(run).mid(runLines_[a].from).startsWith(QLatin1Char('"'));
      // (A row whole before the number that begins a row a line parted, or
      // whole as one that lost its identifiers, takes no piece of that row.)
      if (multi && beginsParted[b] && count - 1 >= (unquoted ? need - layout_.identifiers : need)) continue;
      // (Where rows begin with a quoted identifier, one that ends before its
      // first wavelength holds none: the lines after it are its own.)
      const bool noSpectrum = rowsQuoted_ && layout_.wavelengthField > 0 && count < layout_.wavelengthField;
      // (Lines that begin so and hold exactly the fields after a row's
      // identifiers, each of its kind there, or but one value or one pair,
      // are a row that lost them, and take nothing from another: it loses
      // its marks as a row short of its fields does, and the value's or the
      // pair's beside them.)
      // (Not where the lines before them since the last quote-led one end
      // before its first pair is whole, a field alone after its identifiers:
      // that row holds no spectrum, and the lines after it are its own, as
      // a row of them alone begins with no mark of a row's start.)
      const auto noSpectrumBefore = [&] {
        if (layout_.wavelengthField <= 0) return false;
        std::int64_t held = 0;
        for (std::size_t j = a; j-- > 0;) {
          held += runLines_[j].fields;
          if (runLines_[j].In(run).startsWith(QLatin1Char('"')))
            return held == layout_.wavelengthField;
        }
        return false;
      };
      const int idsLost =
          unquoted && count >= need - layout_.identifiers - 2 && count <= need - layout_.identifiers && !noSpectrumBefore()
              ? IdsLostAt(run, a, b)
              : 0;
      // Where rows span lines, a line of its own past the count takes no
      // other row's fields: it loses its count alone; and a row over lines
      // that runs past its count by more than a line break inside a field
      // explains takes another row's fields, and loses that beside its own
      // marks: it takes no lines of another row on for nothing. Where rows
      // stand on one line, a row read over lines whose fields are one more
      // than a row's most (the block's rows hold one more than their format
      // names, a line break right after a separator) loses that mark alone,
      // as one a field short does: it takes no other row's; one that runs
      // further past and loses a mark of its own fields as well loses both.
      const bool spans = layout_.spansLines;
      // (So does a line of its own one over, where rows begin with a running
      // number and no field past its count holds one the row after might
      // have (overfull): a field added to it, none of another row's.)
      const bool oneOver = !spans && count == wholeAt_ + 1 && (multi || (Numbered() && !overfull)) && !bad && !noRun;
      std::int64_t lost = counted && !bad ? 0
                          : idsLost > 0   ? idsLost
                          : unquoted ? 3
                          // (A row that begins with a quoted wavelength, its
                          // value after it, and holds the fields after a
                          // row's identifiers is one that lost them as well:
                          // the quote mark is where its own lines begin.)
                          : idsRunOn ? [&] {
                              const int lostIds =
                                  count >= need - layout_.identifiers - 1 && count <= need - layout_.identifiers
                                      ? IdsLostAt(run, a, b)
                                      : 0;
                              return lostIds > 0 ? lostIds : 3;
                            }()
                          : noRun || noSpectrum || (count > wholeAt_ && (multi || !spans) && !oneOver) ? 2
                                                                                                      : 1;
      if (multi && (spans || bad) && count - 1 > wholeAt_) ++lost;
      // (Where rows span lines and a line of words ends none, one that goes
      // on past a line of words and runs past its most takes the next row's
      // fields across the line that stood where that row's name did: it
      // loses that as well, so that it is no surer than the two rows either
      // side of that line.)
      if (multi && spans && !layout_.wordsEndRows && wordFields > 0 && count - wordFields > wholeAt_) ++lost;
      // (And a row that runs past its count over a line whose wavelength
      // goes back, as a row's first does, takes that line's row as well.)
      crossedBack = crossedBack || (multi && r.goesBack);
      if (crossedBack && count - 1 > wholeAt_) ++lost;
      // Where rows stand on one line and begin with a running number, a line
      // (or lines) that begins with none that runs on and is short of more
      // than that number (a row that lost its number holds the rest) is no
      // row that lost one mark: it lost its number and its count, so that
      // the row it may be the rest of (a line break inside its last value,
      // or right before a separator), one over, reads as well. (Over lines
      // too: a value's rest and a line after it are no surer a row than the
      // rest alone, so that the whole row before them is kept no surer than
      // the one they would make whole.)
      if (!spans && numberLost && count < need - 1 && lost == 1) lost = 2;
      // A line of its own that begins with a word and holds none of a row's
      // numbers where a row holds them (a header's line, a word and a
      // number) is no row and no piece of one: it loses a row's marks once,
      // as a row short of its fields does, never as a row that runs into
      // another's fields or begins without the block's quote mark, so that
      // a whole row before it stays whole.
      if (lost >= 2 && !multi && wordLine[a]) lost = 1;
      // Nor is a row that ends with such a line, or begins with it, and
      // loses a mark a reading: the line is no piece of it (a word read as
      // the name of the row after it would name that row by the word's line).
      if (multi && (wordLine[b] || (spans && wordLine[a])) && lost > 0) continue;
      int fits = 1;
      std::uint64_t glue = 0;  // the line breaks (from a) read inside a field
      // Whether two texts either side of a line break are a field's pieces:
      // a number's, or a text's (where rows span lines, only a quoted text
      // the line leaves open goes on past it).
      const auto pieces = [&](std::size_t g, bool number) {
        if (runLines_[g + 1].startsOpen || runLines_[g].words || runLines_[g + 1].words) return false;
        const QString left = fieldAt(g, true), right = fieldAt(g + 1, false);
        return number ? OneNumber(left, right)
                      : TextPieces(left, right) && !(layout_.spansLines && !left.startsWith(u'"'));
      };
      // A field where a row holds a number breaks into a number's pieces; a
      // text field (a name) into any two that make one field again. Where
      // rows span lines, a line break between two fields is the layout's
      // own: only a quote mark the line leaves open tells that a text goes
      // on past it.
      const auto numberAt = [&](std::int64_t at) {
        return (layout_.numbersFrom > 0 && at >= layout_.numbersFrom && at <= layout_.numbersTo) ||
               (layout_.wavelengthField > 0 && at >= layout_.wavelengthField &&
                (at - layout_.wavelengthField) / 2 < layout_.wavelengths) ||
               at == layout_.numberField || (at == 1 && Numbered());
      };
      // (Where rows stand on one line, the glued row may be a field short,
      // as a row of one line may: it then loses that mark alone; but not
      // glued in its first field, which marks where a row begins: a word
      // line before a short row is no piece of it.)
      // Where rows stand on one line, a text's pieces either side of a line
      // break, where the line after it may begin a row by itself (its first
      // field is what a row's first may be), read as well as a line of its
      // own (a word) before a row: the row that takes that line's first field
      // as the rest of a text keeps its marks only so far as the other
      // reading does, one row that loses a mark, and where the two fit alike
      // the rows are in doubt.
      const std::int64_t fewest = layout_.spansLines ? need : need - 1;
      bool shortGlued = false, overGlued = false, tailMayBegin = false, kindGlued = false;
      if (multi && lost > 0 && count - 1 >= fewest && count - 1 <= wholeAt_ + (layout_.spansLines ? 0 : 1) &&
          b - a < 64) {
        int found = 0, foundTail = 0, foundKind = 0;
        std::uint64_t tailGlue = 0, kindGlue = 0;
        // (Where rows stand on one line, a row's fields exactly, with a line
        // break inside a value read whole, begun as a row begins, that keeps
        // no mark only as one of its fields is not of its kind (a format's
        // columns that name other kinds than its rows hold) loses that one
        // mark, as it would on one line.)
        const bool kindMayLose = !layout_.spansLines && !noRun && !numberLost && !noSpectrum && !unquoted &&
                                 !idsRunOn && idsLost == 0 && count - 1 >= need && count - 1 <= wholeAt_;
        const bool kindsMarked = layout_.numberField > 0 || layout_.numbersFrom > 0 || layout_.wavelengthField > 0;
        std::int64_t at = 0;  // the field the line break at g stands in
        for (std::size_t g = a; g < b; ++g) {
          if (g > a && runLines_[g].words) continue;
          at += runLines_[g].fields - (g > a && runLines_[g].startsOpen ? 1 : 0);
          // (Where the layout marks no field's kind, its format lost, two
          // pieces that make one number are that number's, as where it marks
          // a number there: read as two fields, the row runs one over.)
          const bool number =
              numberAt(at) || (!kindsMarked && OneNumber(fieldAt(g, true), fieldAt(g + 1, false)));
          // (A text's pieces where the format names its first number: a
          // header that lost a name before that column puts each row's name
          // there, so that a row whole on its line loses that field's kind
          // alone. Glued, a row broken inside its name loses that one mark
          // too, no more, and is one row, not two pieces each short of its
          // fields.)
          if (number && kindMayLose && layout_.numbersFrom > 1 && at == layout_.numbersFrom && !pieces(g, true) &&
              TextPieces(fieldAt(g, true), fieldAt(g + 1, false)) && !NumberLed(fieldAt(g, true)) &&
              !runLines_[g + 1].startsOpen && !runLines_[g].words && !runLines_[g + 1].words &&
              mayBeginRow(fieldAt(a, false))) [[unlikely]] {
            QString t = RowText(run, a, b, std::uint64_t{1} << (g - a));
            const QStringView field = CgatsText::SplitRow(QStringView(t), sep)(at);
            t.replace(field.data() - t.constData(), field.size(), QStringLiteral("0"));
            if (Keeps(t, count - 1, false)) {
              ++foundKind;
              kindGlue = std::uint64_t{1} << (g - a);
            }
            continue;
          }
          if (!pieces(g, number) || (count - 1 < need && at <= 1)) continue;
          if (seqBad && (g > a || runLines_[a].fields > 1)) continue;
          // (A line break inside the running number itself: the number its
          // pieces make runs on as one written whole does.)
          if (g == a && a > 0 && runLines_[a].fields == 1 && Numbered()) {
            double v = 0;
            if (!RunningNumber(fieldAt(a, true) + fieldAt(a + 1, false), v) || !runsOn(v)) continue;
          }
          if (Keeps(RowText(run, a, b, std::uint64_t{1} << (g - a)), count - 1, count - 1 < need,
                    count - 1 > wholeAt_)) {
            // (So may one that begins with a word and holds a row's fields
            // but one, where rows begin with a running number: a row that
            // lost its number.)
            const QString tail = fieldAt(g + 1, false);
            if (!number && !layout_.spansLines &&
                (mayBeginRow(tail) ||
                 (Numbered() && !NumberLed(tail) && runLines_[g + 1].fields == need - 1))) {
              ++foundTail;
              tailGlue = std::uint64_t{1} << (g - a);
            } else {
              ++found;
              glue = std::uint64_t{1} << (g - a);
            }
          } else if (kindMayLose && mayBeginRow(fieldAt(a, false))) {
            // (The pieces make one value as a writer writes it: in a text
            // field too, where the format names a column of no kind we know
            // and the row holds a number there.)
            double v = 0;
            const QString joined = fieldAt(g, true) + fieldAt(g + 1, false);
            if (WrittenValue(joined, v) && joined.count(u'.') + joined.count(u',') <= 1) {
              ++foundKind;
              kindGlue = std::uint64_t{1} << (g - a);
            }
          }
        }
        if (found > 0) {
          shortGlued = count - 1 < need;
          overGlued = count - 1 > wholeAt_;
          lost = shortGlued || overGlued ? 1 : 0;
          fits = std::min(found, 2);
        } else if (foundTail > 0) {
          // (A text's rest that may begin a row loses the mark a line of
          // its own before a row does; read so and still a field over its
          // count, the row loses that one as well.)
          lost = count - 1 > wholeAt_ ? 2 : 1;
          fits = std::min(foundTail, 2);
          glue = tailGlue;
          tailMayBegin = true;
        } else if (foundKind > 0) {
          lost = 1;
          fits = std::min(foundKind, 2);
          glue = kindGlue;
          kindGlued = true;
        }
      }
      // Where rows begin with a quoted identifier and go on over lines, two
      // or three line breaks inside fields: each so many of the breaks whose
      // sides are a field's pieces (where the fields stand the marks tell),
      // of a row's few lines.
      for (std::int64_t inside = 2; inside <= 3 && rowsQuoted_ && multi && !counted && lost > 0 && b - a < 64;
           ++inside) {
        if (count - inside < need || count - inside > wholeAt_) continue;
        std::vector<std::size_t> breaks;
        for (std::size_t g = a; g < b && breaks.size() <= 16; ++g)
          if (pieces(g, true) || pieces(g, false)) breaks.push_back(g);
        if (breaks.size() > 16 || static_cast<std::int64_t>(breaks.size()) < inside) continue;
        int found = 0;
        const auto bit = [&](std::size_t x) { return std::uint64_t{1} << (breaks[x] - a); };
        const auto tryGlue = [&](std::uint64_t some) {
          // Each break's pieces of the kind of the field they make, where
          // the breaks before it stand.
          std::int64_t at = 0, glued = 0;
          for (std::size_t g = a; g < b; ++g) {
            if (g > a && runLines_[g].words) continue;
            at += runLines_[g].fields - (g > a && runLines_[g].startsOpen ? 1 : 0);
            if (((some >> (g - a)) & 1) == 0) continue;
            if (!pieces(g, numberAt(at - glued))) return;
            ++glued;
          }
          if (Keeps(RowText(run, a, b, some), count - inside, false)) {
            ++found;
            glue = some;
          }
        };
        for (std::size_t x = 0; x < breaks.size(); ++x)
          for (std::size_t y = x + 1; y < breaks.size(); ++y) {
            if (inside == 2) tryGlue(bit(x) | bit(y));
            for (std::size_t z = y + 1; inside == 3 && z < breaks.size(); ++z) tryGlue(bit(x) | bit(y) | bit(z));
          }
        if (found > 0) {
          lost = 0;
          fits = std::min(found, 2);
        }
      }
      // Where rows begin with a quoted identifier, lines that begin without
      // the quote mark and hold a field more than a row that lost its
      // identifiers are that row where a line break inside one of its
      // numbers, read whole, leaves them its fields (IdsLostAt): the break
      // loses no mark, as in a row that kept its identifiers, so that the
      // row before them is not read on over them.
      if (multi && unquoted && idsLost == 0 && lost > 1 && b - a < 64 &&
          count - 1 >= need - layout_.identifiers - 2 && count - 1 <= need - layout_.identifiers &&
          !noSpectrumBefore()) [[unlikely]] {
        int found = 0, best = 0;
        std::uint64_t bestGlue = 0;
        std::int64_t at = layout_.identifiers;  // the field the line break at g stands in, in a whole row
        for (std::size_t g = a; g < b; ++g) {
          if (g > a && runLines_[g].words) continue;
          at += runLines_[g].fields - (g > a && runLines_[g].startsOpen ? 1 : 0);
          if (!numberAt(at) || !pieces(g, true)) continue;
          // (The pieces make a number as a writer writes it: none with a
          // zero before its first digit, as a value's rest that begins a
          // line before a wavelength would make with it.)
          const QString joined = fieldAt(g, true) + fieldAt(g + 1, false);
          const qsizetype lead = joined.startsWith(u'-') || joined.startsWith(u'+') ? 1 : 0;
          if (joined.size() > lead + 1 && joined[lead] == u'0' && joined[lead + 1].isDigit()) continue;
          const int l = IdsLostAt(run, a, b, std::uint64_t{1} << (g - a));
          if (l == 0 || (best > 0 && l > best)) continue;
          if (best == 0 || l < best) found = 0;
          best = l;
          ++found;
          bestGlue = std::uint64_t{1} << (g - a);
        }
        if (best > 0 && best < lost) {
          lost = best;
          fits = std::min(found, 2);
          glue = bestGlue;
        }
      }
      // Where rows begin with a quoted identifier and go on over lines, a
      // row whose quoted text (an identifier) a line break parted is a row
      // of the layout, read with that text whole: its identifiers quoted,
      // its first wavelength one, or, where the run ends with it, none (a
      // row that ends before its spectrum is short of it, not in another's).
      // It loses a mark as a row short of its fields, or one of whose values
      // is none, does.
      if (multi && lost > 1 && rowsQuoted_ && layout_.spansLines && b - a < 64)
        for (std::size_t g = a; g < b; ++g) {
          if (!pieces(g, false)) continue;
          const QString glued = RowText(run, a, b, std::uint64_t{1} << (g - a));
          const CgatsText::SplitRow f(glued, QChar(u'\t'));
          bool row = f.Count() <= wholeAt_ + 1;
          for (std::int64_t j = 1; j <= layout_.identifiers && row; ++j) row = f(j).startsWith(QLatin1Char('"'));
          double v = 0;
          if (!row || (layout_.wavelengthField > 0 && (count - 1 >= layout_.wavelengthField
                                                            ? !WholeNumber(f(layout_.wavelengthField), v)
                                                            : b + 1 < m)))
            continue;
          lost = 1;
          glue = std::uint64_t{1} << (g - a);
          break;
        }
      // Where rows stand on one line, a row read over lines keeps its marks,
      // or is short of one field only (a row a field short as well).
      // (So, where rows begin with a running number, does one a field over,
      // read with a line break inside a value, where the line after that
      // break begins with no number the row after this one would have: it
      // may begin no row of its own.)
      // (So does one of a row's fields exactly, begun as a row begins, one
      // of whose fields is not of its kind, as where a format's columns name
      // other kinds than its rows hold: it loses that one mark, as it would
      // on one line, where its lines read apart would lose one each; so too
      // where a line break inside a value parts its lines, read whole. Not
      // where a line after its first begins with anything but a number: a
      // row's rest holds values, and a name there may begin a row of its
      // own, a short one, after a heading's piece.)
      const auto restNumberLed = [&] {
        for (std::size_t k = a + 1; k <= b; ++k)
          if (!NumberLed(FirstWord(runLines_[k].In(run)))) return false;
        return true;
      };
      double nextRow = 0;
      const bool overRest = overGlued && Numbered() && runNumbered_ &&
                            !(WholeNumber(fieldAt(a + 1, false), nextRow) &&
                              nextRow == runNumber_ + static_cast<double>(rows[a]) + 1);
      if (multi && !layout_.spansLines && lost > 0 && !(count == need - 1 && !bad) && !overfull && !shortGlued &&
          !tailMayBegin && !goesOn && !overRest &&
          !((counted || kindGlued) && lost == 1 && !noRun && !numberLost && restNumberLed()))
        continue;
      // Where rows begin with a quoted identifier, a row whose lines held its
      // fields before a line that holds a row of its own but for its
      // identifiers takes that row's fields: it loses the marks it lost
      // without them and two more, its count and that row, so that the row
      // of that line, which loses one, stands as the file's row it is.
      // So do lines after a row that held its fields keeping every mark,
      // where they hold a row's fields after its identifiers, or all but a
      // value or a pair: the row they make loses what it loses alone
      // (IdsLostAt), or, lost more, the marks of a row that begins without
      // the block's quote mark; a whole row never takes another row's lines
      // for as few marks as that row loses apart.
      if (rowsQuoted_ && multi && countBefore >= need && lostWhole >= 0 && lost >= 2 &&
          count - wordFields > wholeAt_) [[unlikely]] {
        if (b == wholeLine + 1) takesRow = r.fields == need - layout_.identifiers && IdsLostAt(run, b, b) == 1;
        const std::int64_t taken = count - wordFields - fieldsWhole;
        if (takesRow) {
          lost = std::max(lost, lostWhole + 2);
        } else if (lostWhole == 0 && taken >= need - layout_.identifiers - 2 && taken <= need - layout_.identifiers &&
                   !QStringView(run).mid(runLines_[wholeLine + 1].from).startsWith(QLatin1Char('"'))) {
          const int alone = IdsLostAt(run, wholeLine + 1, b);
          lost = std::max(lost, lostWhole + 1 + (alone > 0 ? alone : 3));
        }
      }
      if (countBefore < need || !multi) {
        lostWhole = count - wordFields >= need ? lost : -1;
        fieldsWhole = count - wordFields;
        wholeLine = b;
      }
      // Where rows stand on one line, a row that begins inside a line, at a
      // running number that may as well be the value's last digit, and goes
      // on over the line end, is split over lines: it loses that mark, as
      // the row after does where the number is the value's own and it lost
      // its number.
      if (multi && !spans && lost == 0 && !runLines_[a].sure && !runLines_[a].words && inside(a)) [[unlikely]]
        lost = 1;
      const std::size_t k = b + 1;
      const std::int64_t c = cost[a] + lost;
      // (A row over lines that runs past its most by more than a line break
      // inside a field holds another row's fields: of the rows the file
      // holds, it is two, never one, where the reading is counted. Where
      // rows begin with a quoted identifier and it begins with its own, the
      // other is one that lost its identifiers' line, and holds the fields
      // after them, or all but a pair: fewer past the most are a line of
      // words among its pairs.)
      const std::int64_t holds =
          multi && count - 1 >= (rowsQuoted_ && quoteLed[a] ? twoRowsFrom_ : wholeAt_ + 1) ? 2 : 1;
      candidates.push_back({a, b, lost, fits});
      lostBefore = lost;
      const std::int64_t w = times(ways[a], fits);
      if (c < cost[k]) {
        cost[k] = c;
        ways[k] = w;
        from[k] = a;
        rows[k] = rows[a] + 1;
        fewestRows[k] = fewestRows[a] + holds;
        glueOf[k] = glue;
        lastNumber[k] = std::max(lastNumber[a], rowNumber);
      } else if (c == cost[k]) {
        fewestRows[k] = std::min(fewestRows[k], fewestRows[a] + holds);
        // Alike: the reading of more rows (each named by its own first line),
        // then the one whose last row begins first, is handed out.
        // (Of as many rows, one that begins at its line's start, where the
        // other begins inside a line: each row is named by a line it begins.)
        ways[k] = std::min(kMany, ways[k] + w);
        // (Nor one whose last row begins at a line the other reads as the
        // rest of a value on the line before it: a line a row's reading
        // glues on begins none in the other alike. Where each glues on the
        // line the other's last row begins with, that tells neither.)
        // (But not where the other's last row begins with the running number
        // that runs on, and this one's keeps none: "3" after a row of number
        // 2 is that row's number, not the rest of a sign or value before it.)
        const bool numberKept = Numbered() && !std::isfinite(rowNumber) && lastNumber[k] > lastNumber[from[k]];
        const bool restBefore = from[k] < a && from[a] < from[k] && GluedAt(glueOf[a], from[k] - 1 - from[a]) &&
                                !GluedAt(glueOf[k], a - 1 - from[k]) && !numberKept;
        // (Nor, where rows begin with a running number, one whose rows
        // number higher than the other's, where that one's last row keeps
        // its own: the rows after it must number above its last, and a row
        // begun at a piece of a value, 60 of 0.2360, would take their
        // numbers from them.)
        const double numberAt = std::max(lastNumber[a], rowNumber);
        const bool numbersLower = Numbered() && std::isfinite(rowNumber) && numberAt < lastNumber[k];
        if (rows[a] + 1 > rows[k] ||
            (rows[a] + 1 == rows[k] && ((inside(from[k]) && !inside(a)) || restBefore || numbersLower))) {
          from[k] = a;
          rows[k] = rows[a] + 1;
          glueOf[k] = glue;
          lastNumber[k] = numberAt;
        }
      }
    }
  }
  std::size_t end = m;
  // At the last announced row, the count is a mark as well: a reading that
  // ends the block whole there is the file's, and the lines after it are
  // none of the block's.
  const std::int64_t left = announced_ - (gathered_ - 1);
  // (The count tells two readings apart; it never undoes the one best.
  // Rows counted past the block stand in no block, so no count ends them:
  // where two readings fit alike there, the file holds the fewest rows of
  // either, never the more a cut at the count would make of a row's pieces.)
  if (!ReadOn() && !counting_ && left >= 1 && rows[m] > left && ways[m] > 1 && !layout_.formatSection) {
    for (std::size_t k = m; k-- > 1;)
      if (cost[k] == 0 && ways[k] == 1 && rows[k] == left && runLines_[k].line > runLines_[k - 1].line) {
        end = k;
        break;
      }
    if (end < m) {
      const std::int64_t stand = runLines_[end - 1].line;
      in_.BackTo(stand);
      aheadLine_ = -1;
    }
  }
  const std::size_t heldBefore = held_.size();
  bool joined = false;  // a row of the run is in doubt with the rows beside it (Doubt::Join)
  std::vector<std::pair<std::size_t, std::size_t>> parts;
  std::vector<std::uint64_t> glues;
  for (std::size_t k = end; k > 0; k = from[k]) {
    parts.emplace_back(from[k], k - 1);
    glues.push_back(glueOf[k]);
  }
  std::reverse(parts.begin(), parts.end());
  std::reverse(glues.begin(), glues.end());
  uncounted_ += std::max<std::int64_t>(0, rows[end] - fewestRows[end]);
  // The readings of the run's last `end` lines from each line on, so well as
  // the best: a line break where every best reading ends a row is one that
  // ends a row for sure; a row between two such is in no doubt.
  std::vector<std::int64_t> after(end + 1, kNone), afterWays(end + 1, 0);
  after[end] = 0;
  afterWays[end] = 1;
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& x, const Candidate& y) { return x.a > y.a; });
  for (const Candidate& c : candidates) {
    if (c.b + 1 > end || after[c.b + 1] == kNone) continue;
    const std::int64_t v = after[c.b + 1] + c.lost, w = times(afterWays[c.b + 1], c.fits);
    if (v < after[c.a]) {
      after[c.a] = v;
      afterWays[c.a] = w;
    } else if (v == after[c.a]) {
      afterWays[c.a] = std::min(kMany, afterWays[c.a] + w);
    }
  }
  const auto sure = [&](std::size_t k) {
    return ways[end] < kMany && cost[k] + after[k] == cost[end] && times(ways[k], afterWays[k]) == ways[end];
  };
  for (std::size_t g = 0; g < parts.size(); ++g) {
    const auto [a, b] = parts[g];
    if (!layout_.endData && g > 0 && runLines_[a].sure && !runLines_[a].inCell) {
      // A spreadsheet reads its fixed columns and leaves the cells past them
      // unread (they stay the cells of the row before, below): so are the
      // lines that go on with them, and said.
      if (b == a) continue;
      const std::int64_t line = runLines_[a].line, to = runLines_[b].line;
      f_.Note(QStringLiteral("%1: line %2 holds cells past the file's last value column that begin a row, and %3 "
                             "the rest of it: as cells past the last value column, they were not read.")
                  .arg(path_)
                  .arg(line)
                  .arg(to == line + 1 ? QStringLiteral("the line after it (line %1) holds").arg(to)
                                      : QStringLiteral("the lines after it, up to line %1, hold").arg(to)));
      continue;
    }
    DataRow& r = g == 0 ? row : held_.emplace_back();
    r.text = RowText(run, a, b, glues[g]);
    if (!layout_.endData && g + 1 < parts.size() && runLines_[parts[g + 1].first].sure &&
        !runLines_[parts[g + 1].first].inCell) {
      // A spreadsheet's row is its line, the cells past its last value column
      // that begin another row its own: read as its format reads them.
      const RunLine& past = runLines_[parts[g + 1].first];
      r.text += layout_.separator;
      r.text += QStringView(run).mid(past.from, past.to - past.from);
    }
    r.lineStarts.clear();
    r.gluedStarts = 0;
    std::int64_t have = 0;
    for (std::size_t i = a; i <= b; ++i) {
      const RunLine& l = runLines_[i];
      if (i > a && l.words) {
        // Named as what it is, where it is a line of its own.
        if (!counting_ && (i == 0 || runLines_[i - 1].line != l.line))
          f_.NoteWordLine(path_, l.line, FirstWord(l.In(run)).toString());
        continue;
      }
      const bool glued = i > a && GluedAt(glues[g], i - 1 - a);
      const bool open = i > a && l.startsOpen;
      if (r.lineStarts.empty() || r.lineStarts.back().second != l.line) {
        if (glued && r.lineStarts.size() < 64) r.gluedStarts |= std::uint64_t{1} << r.lineStarts.size();
        r.lineStarts.emplace_back(glued ? have : have + 1, l.line);
      }
      have += l.fields - (glued || open ? 1 : 0);
    }
    r.gathered = have;
    r.firstLine = runLines_[a].line;
    r.lastLine = runLines_[b].line;
    r.atEnd = b + 1 == m && runAtEnd;
    r.lastLineEnded = b + 1 < m || runEnded;
    r.longLine = 0;
    for (std::size_t i = a; i <= b && r.longLine == 0; ++i)
      if (runLines_[i].cut) r.longLine = runLines_[i].line;
    r.doubt = DataRow::Doubt::None;
    r.doubtAllShort = false;
    r.brokenInField = glues[g] != 0;
    r.overfull = false;
    r.endsBeforeQuote = false;
    r.emptyLine = false;
    r.afterRowOnLine = a > 0 && runLines_[a - 1].line == runLines_[a].line;
    r.rowsAfterOnLine = 0;
    for (std::size_t h = g + 1; h < parts.size() && runLines_[parts[h].first].line == r.lastLine; ++h)
      ++r.rowsAfterOnLine;
    const bool emptyLast = layout_.lastFieldText && runLines_[b].endsInTab && have == need - 1;
    Close(r, emptyLast);
    if (r.firstLine != r.lastLine && !layout_.spansLines) {
      r.doubt = DataRow::Doubt::Split;
      r.doubtFrom = r.firstLine;
      r.doubtTo = r.lastLine;
      r.overfull = runLines_[a].fields > wholeAt_;
    }
    if (!sure(a) || !sure(b + 1)) {
      // In doubt: the lines between the line breaks round it that end a row
      // for sure.
      std::size_t lo = a, hi = b + 1;
      while (lo > 0 && !sure(lo)) --lo;
      while (hi < end && !sure(hi)) ++hi;
      r.doubt = layout_.spansLines ? DataRow::Doubt::Join : DataRow::Doubt::Pieces;
      joined = joined || layout_.spansLines;
      r.doubtFrom = runLines_[lo].line;
      r.doubtTo = runLines_[hi - 1].line;
    }
    if (r.doubt == DataRow::Doubt::Split || r.doubt == DataRow::Doubt::Pieces) r.whole = false;
    if (g > 0) ++gathered_;
  }
  // Whether the rows read from lines in doubt hold a whole one among them,
  // for the words that name them to be true. (The rows of one stretch of
  // lines in doubt stand one after another.)
  if (!joined) return;
  const auto madeAt = [&](std::size_t k) -> DataRow& { return k == 0 ? row : held_[heldBefore + k - 1]; };
  const std::size_t made = 1 + (held_.size() - heldBefore);
  for (std::size_t k = 0; k < made;) {
    std::size_t next = k + 1;
    if (madeAt(k).doubt != DataRow::Doubt::Join) {
      k = next;
      continue;
    }
    const DataRow& first = madeAt(k);
    bool whole = first.whole;
    for (; next < made && madeAt(next).doubt == DataRow::Doubt::Join && madeAt(next).doubtFrom == first.doubtFrom &&
           madeAt(next).doubtTo == first.doubtTo;
         ++next)
      whole = whole || madeAt(next).whole;
    for (; k < next; ++k) madeAt(k).doubtAllShort = !whole;
  }
}

bool DataRows::Next(DataRow& row) {
  // A block that stops at its count hands out no row past it, whatever its
  // last run held.
  if (stopAtCount_ && read_ >= announced_) held_.clear();
  for (;;) {
    if (!held_.empty()) {
      std::swap(row, held_.front());
      held_.pop_front();
    } else {
      if (ended_ == End::Open && gathered_ >= announced_ && !ReadOn()) ended_ = End::Count;
      if (ended_ != End::Open || !Gather(row)) {
        if (ended_ == End::EndData && Held() < announced_ && !layout_.formatSection && !stopAtCount_) [[unlikely]] {
          // END_DATA before the announced rows, then (past the rows that
          // stand outside the block, said with their lines) BEGIN_DATA
          // again: the block goes on there, the rows after it among its
          // own. Otherwise the source goes back to END_DATA.
          const std::int64_t at = in_.LineNumber();
          RowsPast past = PastEndData();
          // (A line of words that fits no row and is no keyword of a header,
          // which changes nothing for the reader (the file's identifier line
          // again), ends none of that: the rows after it stand outside too.
          // Nor does END_DATA again: outside the block it ends nothing.)
          const auto wordAhead = [this] {
            const Line& l = Ahead();
            if (l.endData || l.noField || l.keyword || l.whole || l.comment) return false;
            const QStringView t = l.asItStands ? QStringView(in_.NextLine()) : QStringView(l.text);
            return !t.isEmpty() && t.front().isLetter() && !CgatsText::IsHeaderKeyword(FirstWord(t)) &&
                   FieldsFitNoRow(CgatsText::SplitRow(t, layout_.FieldSeparator()));
          };
          const auto wordLineAhead = [this, &wordAhead] { return Ahead().endData || wordAhead(); };
          // (Nor does a keyword line of a header other than BEGIN_DATA right
          // after a row short of its fields, where rows begin with a quoted
          // identifier: the lines after it up to the next row are that row's
          // rest, the keyword line inside it.)
          const auto keywordInShortRowAhead = [this, &past](const std::vector<RowsPast>& further) {
            const RowsPast& last = further.empty() ? past : further.back();
            if (!rowsQuoted_ || last.rows == 0 || last.lastWhole || last.to != in_.LineNumber()) return false;
            const Line& l = Ahead();
            return l.keyword && !l.endData && !CgatsText::FirstFieldIs(in_.NextLine(), QLatin1String("BEGIN_DATA"));
          };
          std::vector<RowsPast> further;
          bool inShortRow = false;
          while (endDataPassed_ && !in_.AtEnd() && (wordLineAhead() || (inShortRow = keywordInShortRowAhead(further)))) {
            in_.Skip();
            aheadLine_ = -1;
            const std::int64_t lastShort = lastShort_;
            const DataRow* lastRow = lastRow_;
            lastShort_ = inShortRow ? 0 : -1;
            lastRow_ = nullptr;
            const RowsPast more = PastRows(true);
            lastShort_ = lastShort;
            lastRow_ = lastRow;
            if (more.rows > 0) {
              further.push_back(more);
            } else if (inShortRow) {
              // (The rest read past is the short row's: it ends there.)
              (further.empty() ? past : further.back()).to = in_.LineNumber();
            }
            inShortRow = false;
          }
          if (endDataPassed_ && !in_.AtEnd() && CgatsText::FirstFieldIs(in_.NextLine(), QLatin1String("BEGIN_DATA"))) {
            RowsPast outside = past;
            in_.Skip();
            aheadLine_ = -1;
            // Where rows begin with a quoted identifier, a row short of its
            // fields right before BEGIN_DATA, with a line after it that
            // begins no row, goes on past it: the row is the block's, read
            // from its own first line, and BEGIN_DATA a keyword line inside.
            // (END_DATA right after it is none of that row's rest: the block
            // holds no row.)
            // (That row is the last of the rows passed, after a word line
            // among them too.)
            // (Empty lines between that row and BEGIN_DATA part nothing, nor
            // do lines of a word or a "#" that fit no row: inside the block
            // they are lines inside that row, named as what they are.)
            RowsPast& last = further.empty() ? outside : further.back();
            const std::int64_t beginAt = in_.LineNumber();
            bool adjoins = last.to + 1 == beginAt;
            if (!adjoins && rowsQuoted_ && last.rows > 0 && last.to + 1 < beginAt) [[unlikely]] {
              in_.BackTo(last.to);
              aheadLine_ = -1;
              const auto hashAhead = [this] {
                const Line& l = Ahead();
                const QStringView t = l.asItStands ? QStringView(in_.NextLine()) : QStringView(l.text);
                return !l.whole && !l.endData && t.startsWith(u'#');
              };
              while (in_.LineNumber() + 1 < beginAt && (Ahead().noField || wordAhead() || hashAhead())) in_.Skip();
              adjoins = in_.LineNumber() + 1 == beginAt;
              in_.BackTo(beginAt);
              aheadLine_ = -1;
            }
            if (rowsQuoted_ && last.rows > 0 && last.LastLacksFields() && adjoins && !in_.AtEnd() &&
                !Ahead().quoted && !Ahead().noField && !Ahead().endData) {
              --last.rows;
              if (last.lastAfterOnLine) restSaidOn_ = last.lastFrom;
              last.to = last.toBefore;
              in_.BackTo(last.lastFrom - 1);
              aheadLine_ = -1;
            } else if (rowsQuoted_ && past.rows == 0 && further.empty() && lastShort_ >= 0) {
              // No row stood between: the lines after BEGIN_DATA up to the
              // next that a quoted identifier (or a word a row may begin
              // with, an identifier line whose quotes are lost) begins are
              // the rest of the short row END_DATA cut, as the lines before
              // it were, named with that row by its own first line, never as
              // a row.
              // (A keyword line among them, a line of words that holds no
              // number, or one whose fields fit no row (a word and a number),
              // is no row's and ends none: named as what it is, as inside a
              // block.)
              // (So does a line that begins with a quote mark alone, which
              // may close a quote the line before left open (so Line::quoted
              // is not set): where the line before ends inside none, it opens
              // a quoted identifier that a line break parted.)
              // (A pair whose wavelength is quoted begins no row: it is a
              // line of the row's values.)
              // (Once the rest holds every field the cut row lacks, a pair
              // after a line passed over, or one whose wavelength goes back
              // on the pair before, begins the next row, whose identifier
              // line was lost: read as the block's, named by its own first
              // line. A line break or a field more inside the rest leaves
              // its wavelengths rising.)
              bool endedInQuote = false;  // the line before ends inside a quoted field
              std::int64_t restFields = lastShort_ + past.restFields;
              // (BEGIN_DATA after a rest that holds them all is such a line.)
              bool passedOver = restFields >= layout_.fields;
              double wavelengthBefore = -1;
              // (The count of the cut row holds a line of a word and a number
              // among its lines as a pair, so that the rest may seem to hold
              // every field while it lacks its last pair: a pair right after
              // BEGIN_DATA whose wavelength goes on from the rest's last one
              // is that rest's still. A row whose identifier line was lost
              // begins where wavelengths begin, lower.)
              double restGoesOnFrom = past.restWavelength;
              while (!in_.AtEnd()) {
                const Line& l = Ahead();
                const QStringView t = l.asItStands ? QStringView(in_.NextLine()) : QStringView(l.text);
                double wavelength = -1;
                const bool pair = !l.noField && !l.wordLed && l.fields == 2 && WholeNumber(FirstWord(t), wavelength);
                const bool restGoesOn = pair && restGoesOnFrom >= 0 && wavelength > restGoesOnFrom;
                restGoesOnFrom = -1;
                if (pair && restFields >= layout_.fields && !restGoesOn &&
                    (passedOver || wavelength <= wavelengthBefore))
                  break;
                // (Only a line not taken as it stands holds a quote mark.)
                const int breaks = l.noField || l.asItStands ? 0
                                   : BreaksQuote(t, layout_.FieldSeparator(),
                                                 layout_.split == RowLayout::Split::Converted);
                if (!l.noRow && l.wordLed && !(layout_.wavelengthField > 0 && QuotedWavelengthPair(t, l.fields))) {
                  if (l.quoted || l.endData || OpensQuoteAlone(t, (breaks & 1) != 0, endedInQuote)) break;
                  const CgatsText::SplitRow fields(t, QChar(u'\t'));
                  const bool letter = !t.isEmpty() && t.front().isLetter();
                  if (!HoldsNumber(fields) && !(l.fields >= layout_.fields && letter))
                    f_.NoteNoRow(path_, in_.LineNumber() + 1);
                  else if (letter && !t.contains(u'"') && (!HoldsNumber(fields) || FieldsFitNoRow(fields)))
                    f_.NoteWordLine(path_, in_.LineNumber() + 1, FirstWord(t).toString());
                  else
                    break;
                  passedOver = true;
                } else if (l.noField) {
                  passedOver = true;
                } else if (restFields < layout_.fields && restFields + l.fields > layout_.fields &&
                           QuoteAfterFirstField(t)) {
                  // A line that ends with the next row's identifiers (its
                  // line end lost) ends the rest inside it: the block is read
                  // on from it, the rest's fields before them passed over.
                  restSaidOn_ = in_.LineNumber() + 1;
                  break;
                } else {
                  restFields += l.fields;
                  passedOver = false;
                }
                if (!l.noField) wavelengthBefore = pair ? wavelength : -1;
                endedInQuote = (breaks & 2) != 0;
                Skip();
              }
              aheadLine_ = -1;
            }
            if (outside.rows > 0) f_.NoteRowsOutside(path_, outside);
            for (const RowsPast& more : further)
              if (more.rows > 0) f_.NoteRowsOutside(path_, more);
            endDataPassed_ = false;
            ended_ = End::Open;
            continue;
          }
          if (endDataPassed_) {
            in_.BackTo(at);
            aheadLine_ = -1;
            endDataPassed_ = false;
          }
        }
        NoteReadOn();
        return false;
      }
    }
    // A line that begins with a word and fits no row is none of the block's
    // rows: never counted, never a specimen, and a row whole before it stays
    // whole. (Most rows begin with a digit or a quote mark: one test.)
    const QStringView first = row.fields(1);
    if (row.firstLine != row.lastLine || first.isEmpty() || !first.front().isLetter()) break;
    // So is the rest of a line after a whole row that begins with a keyword
    // of a header (its line end lost before the keyword's line): the keyword
    // line it is, as where it stands on a line of its own.
    if (!row.whole && !layout_.formatSection && !row.InDoubt() && CgatsText::IsHeaderKeyword(FirstWord(first)) &&
        !(layout_.recordKeyword && layout_.recordKeyword(FirstWord(first)))) [[unlikely]] {
      --gathered_;
      f_.NoteKeywordLine(path_, row.firstLine, FirstWord(first).toString());
      continue;
    }
    if (!FitsNoRow(row)) break;
    --gathered_;
    // (Where its value stands, such a line may still hold one: read as a
    // row, it would be a row that lost only its first number.)
    double v = 0;
    if (layout_.numberField > 1 && passedValueLine_ == 0 && FieldNumber(row.fields(layout_.numberField), v))
      passedValueLine_ = row.firstLine;
    f_.NoteWordLine(path_, row.firstLine, FirstWord(first).toString(), row.afterRowOnLine);
  }
  ++read_;
  // (Where rows begin with a quoted identifier, a row that lost its
  // identifiers alone, every pair after them still there, lacks nothing at
  // its end: no lines after END_DATA are its rest.)
  lastShort_ = row.whole || OnlyIdsLost(row) ? -1 : row.Count();
  row.numberLost = !row.whole && Numbered() && row.Count() == layout_.fields - 1 && !row.fields(1).isEmpty() &&
                   !NumberLed(row.fields(1));
  lastRow_ = &row;
  if (!row.whole) {
    // The rest of a row said outside the block, before the row it was read
    // from on that row's first line, is no row of it: never counted, never
    // named again. (Short, so that a whole row costs no look for it: the
    // rows after it begin on later lines.)
    if (restSaidOn_ > 0) [[unlikely]] {
      const std::int64_t on = std::exchange(restSaidOn_, 0);
      if (row.firstLine == on && row.lastLine == on) {
        --read_;
        --gathered_;
        lastShort_ = -1;
        lastRow_ = nullptr;
        return Next(row);
      }
    }
    // A keyword alone on its line in quote marks (BEGIN_DATA quoted, or
    // END_DATA on the file's last line, where the block reads on past its
    // count) is that keyword's line, no row, nor one the end of the file
    // cut: never counted, never named as a specimen. (Among a format
    // section's names it is a name, but where the file ends there.)
    if (row.firstLine == row.lastLine && (row.Cut() || (!layout_.formatSection && !stopAtCount_)) &&
        QuotedKeywordAlone(row.fields)) [[unlikely]] {
      --read_;
      --gathered_;
      f_.NoteKeywordLine(path_, row.firstLine, row.fields(1).mid(1, row.fields(1).size() - 2).toString());
      return Next(row);
    }
    if (row.Cut()) ++cut_;
    ++shortRows_;
  }
  return true;
}


bool DataRows::FitsNoRow(const DataRow& row) const {
  // (A line cut at its megabyte may hold its numbers past what was read; a
  // format section's names are words; a row in doubt is a run's.)
  if (layout_.formatSection || row.InDoubt() || row.longLine > 0 || row.Cut()) return false;
  return FieldsFitNoRow(row.fields);
}

bool DataRows::FieldsFitNoRow(const CgatsText::SplitRow& fields) const {
  double v = 0;
  if (FieldNumber(fields(1), v)) return false;  // ("inf", "nan")
  if (layout_.numbersFrom == 1) return true;
  const std::int64_t n = fields.Count();
  if (layout_.numberField > 1 && layout_.numberField <= n && FieldNumber(fields(layout_.numberField), v))
    return false;
  if (layout_.numbersFrom > 0)
    for (std::int64_t j = layout_.numbersFrom; j <= std::min(layout_.numbersTo, n); ++j)
      if (FieldNumber(fields(j), v)) return false;
  const std::int64_t p = layout_.wavelengthField;
  if (p > 0)
    for (std::int64_t k = 0; k < layout_.wavelengths && p + 2 * k <= n; ++k)
      if (WholeNumber(fields(p + 2 * k), v) || (p + 2 * k + 1 <= n && FieldNumber(fields(p + 2 * k + 1), v)))
        return false;
  // Without a mark of where a row's numbers stand, nothing tells.
  return layout_.numberField > 1 || layout_.numbersFrom > 0 || p > 0;
}

[[gnu::cold]] void DataRows::PassOver(const DataRow& row) {
  --read_;
  --gathered_;
  if (row.Cut()) --cut_;
  if (!row.whole) --shortRows_;
  // (A line passed over is no row whose rest an early END_DATA cut off: the
  // lines after it are rows of their own, counted and named.)
  lastShort_ = -1;
  lastRow_ = nullptr;
  f_.NoteNoRow(path_, row.firstLine);
}

void DataRows::NoteReadOn() {
  if (readOnNoted_ || Held() <= announced_) return;
  readOnNoted_ = true;
  f_.Note(QStringLiteral("%1: the data block holds %2 rows, more than the %3 that NUMBER_OF_SETS announced%4: as a "
                         "row of it was left out, it was read on to %5, so that the rows after that one were not lost.")
              .arg(path_)
              .arg(Held())
              .arg(announced_)
              .arg(before_ == 0   ? QString()
                   : before_ == 1 ? QStringLiteral(" after the 1 row before it")
                                  : QStringLiteral(" after the %1 rows before it").arg(before_))
              .arg(ended_ == End::FileEnd ? QStringLiteral("the end of the file") : QStringLiteral("its END_DATA")));
}

[[gnu::cold]] bool DataRows::NoteRowsEnded() {
  // The rows the file holds: a row the end of the file cut is one of them,
  // left out and named as cut, not one of those missing after it.
  if ((ended_ != End::EndData && ended_ != End::FileEnd) || read_ >= announced_) return false;
  // The rows after an early END_DATA are not missing: they stand in the
  // file, outside the block, unread, and are said so with their lines.
  // Where the file ends, the rows said to stand outside a block (before
  // it, where its BEGIN_DATA came late) are none of those missing.
  RowsPast past = ended_ == End::EndData ? PastEndData() : RowsPast{};
  if (ended_ == End::FileEnd) past.rows = f_.RowsSaidOutside();
  // (Counted as the file's count has them: the rows before the block too;
  // of a run read in more than one way alike, the fewest rows any of those
  // readings holds, as the file holds no more.)
  f_.Note(ImportFrame::RowsEndedNote(path_, ended_ == End::FileEnd, before_ + read_ - uncounted_,
                                     before_ + announced_, past, cut_ > 0));
  return true;
}

[[gnu::cold]] DataRows::RowsPast DataRows::PastRows(bool all) {
  // Counted the one way rows are gathered, up to the first line that fits
  // no row; the source goes back to before that one, which costs a pass
  // over the lines before, as rare as it is.
  const std::int64_t gathered = gathered_, uncounted = uncounted_;
  const End ended = ended_;
  counting_ = true;
  aheadLine_ = -1;  // (a line ahead is prepared again: a keyword line ends the count)
  DataRow row;
  RowsPast past;
  std::int64_t before = in_.LineNumber();
  bool back = false;
  // The rest of the row that END_DATA cut is the first row after it, and
  // holds no more fields than that row lacks.
  bool rest = all && lastShort_ >= 0;
  // (Where rows begin with a quoted identifier, so is a row whole only with
  // a line of a word and a number among its lines, which may be none of
  // its own, or with a line that begins inside a pair, its fields moved by
  // a piece: read when a row stands after it.)
  bool restOfWhole = all && !rest && rowsQuoted_ && lastRow_;
  const auto restRead = [this, &past](const DataRow& r) {
    const std::int64_t n = r.Count();
    past.restFields = n;
    double w = -1;
    past.restWavelength =
        layout_.wavelengthField > 0 && n >= 2 && n % 2 == 0 && WholeNumber(r.fields(n - 1), w) ? w : -1;
  };
  // (A run read into more rows than one holds the rest: each is counted.)
  // (What the readings of the run being read left uncounted before it.)
  std::int64_t uncountedBefore = uncounted_;
  for (;;) {
    if (!held_.empty()) {
      std::swap(row, held_.front());
      held_.pop_front();
    } else {
      uncountedBefore = uncounted_;
      restHave_ = rest && rowsQuoted_ && lastRow_ && lastRow_->text.startsWith(u'"') ? lastShort_ : -1;
      const bool gathered = Gather(row);
      restHave_ = -1;
      if (!gathered) break;
    }
    // (Where rows begin with a quoted identifier, a row that begins with one
    // is a row of its own, never that rest; one that begins otherwise and
    // holds, past the fields the cut row lacks, a row's fields after its
    // identifiers (where rows hold pairs, all of them but one pair, as
    // IdsLostAt reads a row inside a block), holds the next row, whose
    // identifiers were lost, as well: it is a row of the file. The cut row
    // may lack fields lost before END_DATA, which its rest never holds.)
    if (restOfWhole && !row.fields(1).startsWith(u'"'))
      rest = WholeOnlyByCount(*lastRow_, row.Count()) || WordForWavelength(*lastRow_, row);
    restOfWhole = false;
    // (Where rows begin with a quoted identifier, the rest holds values
    // alone: words after its last number, a line of words that a lost line
    // end joined on (the format's names again), are none of its fields.)
    const auto restFields = [&] {
      std::int64_t n = row.Count();
      if (!rest || !rowsQuoted_ || lastShort_ < 0 || lastShort_ + n < twoRowsFrom_) return n;
      while (n > 0 && !NumberLed(row.fields(n))) --n;
      return n;
    };
    rest = rest && (rowsQuoted_ ? !row.fields(1).startsWith(u'"') &&
                                      (lastShort_ < 0 || lastShort_ + restFields() < twoRowsFrom_)
                                : lastShort_ + row.Count() <= wholeAt_);
    // BEGIN_DATA begins a block whatever follows: where all rows are
    // counted (outside every block), it ends them, as alone on its line,
    // where the lines after it make a row's fields with it, or it alone
    // makes one (a format that names no field: looked at before a line of
    // words is passed over), too, or a run that its reading puts in doubt
    // (a row short of a field after it, where a name begins each row and so
    // may BEGIN_DATA): the run's rows from it on are none counted, as after
    // a keyword line in doubt.
    if (all && (row.whole || row.InDoubt()) &&
        row.fields(1).compare(QLatin1StringView("BEGIN_DATA"), Qt::CaseInsensitive) == 0) [[unlikely]] {
      if (row.InDoubt()) uncounted_ = uncountedBefore;
      back = true;
      break;
    }
    // A whole line of words that fits no row (the format's names again) is
    // none of the rows, as it is none in a block: passed over, not counted.
    // (Where the layout marks no field's kind, a line without a number or a
    // quoted field is one.)
    if (row.whole && row.firstLine == row.lastLine && !row.fields(1).isEmpty() && row.fields(1).front().isLetter() &&
        (FitsNoRow(row) || (!row.HoldsANumber() && !row.text.contains(u'"')))) [[unlikely]] {
      before = held_.empty() ? in_.LineNumber() : row.lastLine;
      continue;
    }
    // The rest of the row END_DATA cut may hold a row's fields with a line
    // among them that is none of a row's (a word and a number): it is that
    // rest all the same, no row.
    // (So is a piece of it short of a row's fields that a run read two ways
    // alike puts in doubt with the row after it: each reading holds that
    // rest, and the rows after it are counted as the readings hold them.)
    if (rest && (row.whole ? !row.InDoubt() : row.InDoubt() && !KeywordAlone(row))) [[unlikely]] {
      rest = false;
      restRead(row);
      before = held_.empty() ? in_.LineNumber() : row.lastLine;
      continue;
    }
    // (A row whose lines the file cannot tell from its neighbour's is one of
    // its rows all the same; but a keyword line alone, which a reading of
    // the run put in doubt with the rows beside it, is still no row: it ends
    // them as where no doubt stands.)
    if (!row.whole && (!row.InDoubt() || KeywordAlone(row))) {
      // A line of words (a keyword) is where the rows end; but where the
      // layout tells where a row's numbers stand, a row that begins with a
      // word and holds them there is one.
      const QStringView first = row.fields(1);
      // (Where a row's fields are numbers or quoted texts, a word begins none.)
      const bool marks = layout_.numberField > 1 || layout_.numbersFrom > 0 || layout_.wavelengthField > 0;
      // (Where rows begin with a quoted identifier, a row that begins with
      // one and that the end of the file cut is a row of the file as well,
      // where all are counted: no reader reads on with it. So is one that
      // lost its identifiers alone, every pair of it there, the block's
      // END_DATA, its line end lost, after its last pair or not.)
      const std::int64_t n = row.Count();
      // (So is one that begins with a running number, where the layout's
      // rows do.)
      const bool cutRow =
          row.Cut() && !(all && ((!rowsQuoted_ && layout_.firstIsNumber && NumberLed(first)) ||
                                 (rowsQuoted_ && (first.startsWith(u'"') || OnlyIdsLost(row) ||
                                                  (n >= 1 && IsEndWord(row.fields(n)) && OnlyIdsLostIn(row, n - 1))))));
      // (A keyword alone on its line in quote marks is that keyword, no row
      // of its name: where rows are counted past END_DATA it ends them, as
      // the bare keyword does, and outside a block it is none to say.)
      const bool quotedKeyword = QuotedKeywordAlone(row.fields);
      // (Where the layout marks no field's kind, a line a field short of a
      // row that holds numbers after its first is a row that lost one, no
      // line of words: its name begins it, as a row's does.)
      const auto shortRowOfNumbers = [&] { return n == layout_.fields - 1 && n >= 3 && row.HoldsANumber(); };
      // (Where rows begin with a quoted identifier and hold pairs, a comment
      // line that the pairs of a row after it go on with stood where that
      // row's identifiers had: the row, which lost them, is one of the file.)
      // (So is one whose pairs END_DATA cut short right after them: a row
      // that lost its identifiers and the pairs past END_DATA.)
      const std::int64_t pairsAfter = row.lineStarts.size() >= 2 ? n - (row.lineStarts[1].first - 1) : 0;
      const bool commentForIds =
          row.lineStarts.size() >= 2 &&
          (OnlyIdsLostIn(row, pairsAfter, row.lineStarts[1].first) ||
           (rowsQuoted_ && layout_.wavelengthField > 0 && pairsAfter >= 2 && pairsAfter % 2 == 0 &&
            NumberLed(row.fields(row.lineStarts[1].first)) && held_.empty() && !in_.AtEnd() && Ahead().endData));
      if (first.isEmpty() || (first.front() == u'#' && !commentForIds) || cutRow || quotedKeyword ||
          (first.front().isLetter() &&
           ((!marks && !shortRowOfNumbers()) || layout_.wordsEndRows || CgatsText::IsHeaderKeyword(FirstWord(first)) ||
            FitsNoRow(row)))) {
        // Inside the block, a keyword line with a whole row of it right
        // after stands among its rows, as one inside the count does: named
        // as what it is, no row, and the rows after it still the block's.
        // Only one that no row follows is the reader's own (the next
        // block's header, this one's END_DATA lost).
        // (The row after it may be one the run's reading holds already.)
        // (So does a line that begins with "#", a comment, or none where "#"
        // begins none: no row's either way; and, where no count was
        // announced, every line of words: the block's rows are all unread,
        // and none is the reader's.)
        // (Where rows begin with a quoted identifier and span lines, the
        // line that begins the next row is the mark of one after it; where
        // they hold pairs, so is a row of pairs read on from the line after
        // it, as the line stood where that row's identifiers had.)
        const bool hashLine = !first.isEmpty() && first.front() == u'#';
        const bool wordLine = !first.isEmpty() && first.front().isLetter();
        const bool keywordLine = wordLine && CgatsText::IsHeaderKeyword(FirstWord(first));
        // (Where no count was announced, so is a word line before a row short
        // of its fields: that row is one of the block's, counted with them.)
        const bool noCountWord = wordLine && !keywordLine && announced_ == 0;
        // (There the lines passed over between it and that row, empty ones,
        // part nothing either.)
        if (!all && (hashLine || keywordLine || noCountWord) && row.firstLine == row.lastLine &&
            (held_.empty() ? !in_.AtEnd() && (Ahead().whole || (rowsQuoted_ && Ahead().quoted)) && !Ahead().endData &&
                                 !Ahead().keyword
                           : (held_.front().whole || held_.front().InDoubt() ||
                              (rowsQuoted_ && layout_.wavelengthField > 0 && NumberLed(held_.front().fields(1))) ||
                              (noCountWord && held_.front().Count() >= 2)) &&
                                 (held_.front().firstLine == row.lastLine + 1 ||
                                  (noCountWord && held_.front().firstLine > row.lastLine)))) [[unlikely]] {
          if (keywordLine)
            f_.NoteKeywordLine(path_, row.firstLine, FirstWord(first).toString());
          else if (wordLine)
            f_.NoteWordLine(path_, row.firstLine, FirstWord(first).toString());
          before = held_.empty() ? in_.LineNumber() : row.lastLine;
          continue;
        }
        // (A keyword line in doubt ends the rows inside its run: the rows of
        // that run from it on are none counted, nor left uncounted.)
        if (row.InDoubt()) uncounted_ = uncountedBefore;
        back = true;
        break;
      }
      // The rest of the row END_DATA cut, which was named, is no row; a row
      // short of its fields is, where all are counted, and where no count
      // was announced: every row of the block is then one unread.
      if ((!all && announced_ > 0) || rest) {
        if (rest) restRead(row);
        rest = false;
        before = held_.empty() ? in_.LineNumber() : row.lastLine;
        continue;
      }
    }
    rest = false;
    const bool firstPast = past.rows == 0;
    if (firstPast) past.from = row.firstLine;
    // (Where no count was given and rows begin with a quoted identifier, each
    // line is a row to the gathering: the rows of the file are its quoted
    // lines, each with the lines after it up to the next. A line of no
    // quoted identifier is one of the row before it, counted with it.)
    if (!firstPast && rowsQuoted_ && !countGiven_ && !row.fields(1).startsWith(u'"')) [[unlikely]] {
      past.to = row.lastLine;
      past.lastWhole = row.whole;
      past.lastFields += row.Count();
      before = held_.empty() ? in_.LineNumber() : row.lastLine;
      continue;
    }
    // (A piece of two rows' fields or more holds as many rows, whose
    // identifier a lost line end ran into a value: the rows the file holds
    // are counted, never the pieces. Each such line end leaves the piece a
    // field fewer, whether a running number or a name begins the row after
    // it: n rows hold n times their fields less n - 1. Where the lines end
    // in a separator, n rows hold n times their fields, as many rows too.)
    // (Where rows begin with a quoted identifier, a row on another's line
    // begins with its own, where the run's reading cut it off: a row past
    // its count holds fields that are none of a row's, a line of words its
    // line end lost ran into.)
    // (Where the header announces more fields than its format names, a row
    // may hold as many: a line holds several rows only past them.)
    const std::int64_t most = std::max(layout_.fields, layout_.announcedFields);
    const std::int64_t perRow = most >= 2 ? most - 1 : most;
    // (Words after a row's fields on its line that fit no row (the format's
    // names, their line end lost before them) are none of a row's, as the
    // run's reading holds them past its count: that row is one.)
    // (So are they past a row that a blank in a name made longer, its last
    // value run into the first of them or not: the row holds the fields
    // before them.)
    std::int64_t fields = row.Count();
    if (fields > most && row.firstLine == row.lastLine) [[unlikely]] {
      if (WordsPast(QStringView(row.text), row.fields, most + 1)) {
        fields = most;
      } else {
        std::int64_t words = fields + 1;  // the first of the words that end the line
        while (words - 1 > most + 1 && !row.fields(words - 1).isEmpty() && row.fields(words - 1).front().isLetter())
          --words;
        if (words <= fields && WordsPast(QStringView(row.text), row.fields, words)) fields = words - 1;
      }
    }
    // (A layout of one field tells no rows apart by count: each of its
    // lines, whatever it holds, is a row, as where its format was lost.)
    past.rows += rowsQuoted_ || !countGiven_ || most < 2
                     ? 1
                     : std::max<std::int64_t>(1, (fields - (perRow < most ? 1 : 0)) / perRow);
    past.toBefore = firstPast ? 0 : past.to;
    past.to = row.lastLine;
    past.lastFrom = row.firstLine;
    past.lastWhole = row.whole;
    past.lastFields = row.Count();
    past.lastAfterOnLine = row.afterRowOnLine;
    past.lastWholeByCount = rowsQuoted_ && row.whole && row.lineStarts.size() > 1 && WholeOnlyByCount(row, 0);
    before = held_.empty() ? in_.LineNumber() : row.lastLine;
  }
  if (!held_.empty()) back = true;
  held_.clear();
  counting_ = false;
  aheadLine_ = -1;
  ended_ = ended;
  gathered_ = gathered;
  // (A run read in more than one way alike holds the fewest rows any of
  // them reads: the file holds no more. Those rows are none of the block's.)
  past.rows -= uncounted_ - uncounted;
  uncounted_ = uncounted;
  if (back) {
    in_.BackTo(before);
    aheadLine_ = -1;
  }
  // (The last row outside a block short of its fields, or whole only by a
  // line that is none of its own, END_DATA or a keyword line after it,
  // which ended the count: the rows after that line, counted anew, begin
  // past its rest.)
  if (all && past.rows > 0 && past.LastLacksFields() && !in_.AtEnd() && (Ahead().endData || Ahead().keyword)) [[unlikely]]
    f_.RowCutOutside(in_.LineNumber() + 1, past.lastFields);
  return past;
}

[[gnu::cold]] DataRows::RowsPast DataRows::PastEndData() {
  while (!in_.AtEnd() && Ahead().noField) in_.Skip();
  if (in_.AtEnd() || !Ahead().endData) return {};
  in_.Skip();
  endDataPassed_ = true;
  const std::int64_t endLine = in_.LineNumber();
  RowsPast past = PastRows(true);
  past.endLine = endLine;
  return past;
}

[[gnu::cold]] void DataRows::NoteRowsUnread() {
  const bool readBefore = f_.BlocksRead() > 0;
  // (A block a count announced rows for is one read, its END_DATA before
  // any row or not: the count was its, and a block after it announces none
  // of its own.)
  if (read_ > 0 || announced_ > 0) f_.BlockRead();
  // A row after the block's END_DATA, before any next BEGIN_DATA, stands
  // outside every block: unread, but said with its lines.
  const auto noteOutside = [this] {
    if (layout_.formatSection) return;
    const RowsPast past = PastEndData();
    if (past.rows > 0) f_.NoteRowsOutside(path_, past);
  };
  // Only the count leaves rows unread: a block read on, or one that END_DATA
  // or the end of the file ended, has none. A block that announces none
  // before any block was read is the count's to say (AddAnnouncedSets), or,
  // where the file holds no NUMBER_OF_SETS line (one lost to its damage, a
  // keyword too long to read), its rows are said as unannounced, in every
  // layout: a file of rows holds specimens, whatever its header lost.
  if (ended_ == End::EndData && Held() >= announced_) noteOutside();
  if (ended_ != End::Count) return;
  const bool countSays = announced_ == 0 && !readBefore && f_.SetsRead();
  // The whole rows up to the first that is not whole, END_DATA or the end of
  // the file are read past: they are rows, which the reader would read past
  // as lines that change nothing, and the lines among them are the block's,
  // never the reader's header. The first that is not whole may be what the
  // reader reads on with (a keyword of a block whose END_DATA is missing).
  const RowsPast past = PastRows();
  if (past.rows > 0 && !countSays)
    f_.NoteRowsUnread(path_, past.rows, announced_ + before_, past.from, past.to, announced_ == 0);
  // (The last of them short, or whole only by a line that is none of its
  // own, END_DATA after it: the lines after END_DATA that hold its rest are
  // none of the rows outside, as where the block's last row handed out was
  // cut.)
  if (past.rows > 0 && past.LastLacksFields()) lastShort_ = past.lastFields;
  noteOutside();
}

FormatSection GatherFormat(ImportFrame& f, CgatsText::LineSource& in, const QString& path, const RowLayout& layout,
                           std::int64_t rows) {
  // A megabyte of names, as a line source keeps of a line: no format names
  // more, and a file that never ends its section costs no more than that.
  constexpr qsizetype kKept = qsizetype{1} << 20;
  const bool converted = layout.split == RowLayout::Split::Converted;
  FormatSection s;
  s.beginLine = in.LineNumber();
  DataRows section(f, in, path, layout, rows);
  if (rows != std::numeric_limits<std::int64_t>::max()) section.StopAtCount();
  DataRow row;
  while (section.Next(row)) {
    // A converted line ends with the TAB that parts it from the next; cells
    // are taken without the empty ones at either end.
    const QStringView text = converted ? QStringView(row.text) : CgatsText::TrimBlanksTabs(QStringView(row.text));
    // No field name begins with "#": where the layout has comments, such a
    // line of a format section is one whatever it holds (DataRows passes
    // over only those that hold no whole row, as a data row may be named so).
    if (layout.comments && text.startsWith(QLatin1Char('#'))) continue;
    if (!layout.comments && s.hashLine == 0) {
      // Each line's first field: where rows span lines, a row's every line.
      for (const auto& [from, line] : row.lineStarts)
        if ((converted ? row.fields(from) : text).startsWith(QLatin1Char('#'))) {
          s.hashLine = line;
          break;
        }
    }
    // (Each line's first field again, as for "#".)
    for (const auto& [from, line] : row.lineStarts) {
      if (s.rowsLine != 0) break;
      const QStringView first = CgatsText::TrimBlanksTabs(row.fields(converted ? from : 1));
      if (NumberLed(first) || (!first.isEmpty() && first.front().isLetter() && CgatsText::IsHeaderKeyword(first)))
        [[unlikely]]
        s.rowsLine = line;
    }
    s.count += converted ? row.Count() : text.count(layout.separator) + 1;
    if (s.names.size() < kKept) {
      s.names += text;
      if (!converted) s.names += layout.separator;
    }
    s.endLine = row.lastLine;
    if (s.longLine == 0) s.longLine = row.longLine;
  }
  // Trimmed in place, the room kept: no second copy of the names.
  qsizetype end = s.names.size();
  while (end > 0 && (s.names[end - 1] == QLatin1Char('\t') || s.names[end - 1] == QLatin1Char(' '))) --end;
  s.names.truncate(end);
  s.closed = section.Ended() != DataRows::End::FileEnd;
  if (section.Ended() == DataRows::End::EndData) s.endLine = in.LineNumber() + 1;
  if (section.Ended() == DataRows::End::FileEnd) s.endLine = in.LineNumber();
  return s;
}

QString FormatRefusal(const QString& path, const FormatSection& s, std::int64_t declared) {
  if (s.hashLine > 0)
    return QStringLiteral("Unable to process the file because a line of its data format section is no line of "
                          "field names.\n\n%1: line %2 of the data format section begins with \"#\", which starts no "
                          "comment in this format.")
        .arg(path, QString::number(s.hashLine));
  if (s.longLine > 0)
    return QStringLiteral("Unable to process the file because the NUMBER_OF_FIELDS does not equal the quantity in the "
                          "format definition.\n\n%1: line %2 of the data format section that begins on line %3 is "
                          "longer than the megabyte a line may hold, so the names after its first megabyte were not "
                          "read: the section's names cannot be counted.")
        .arg(path, QString::number(s.longLine), QString::number(s.beginLine));
  const QString names = s.count == 0   ? QStringLiteral("no field")
                        : s.count == 1 ? QStringLiteral("1 field")
                                       : QStringLiteral("%1 fields").arg(s.count);
  const QString where =
      s.closed ? QStringLiteral("the data format section of lines %1 to %2 names %3 where NUMBER_OF_FIELDS announces "
                                "%4.")
                     .arg(s.beginLine)
                     .arg(s.endLine)
                     .arg(names)
                     .arg(declared)
               : QStringLiteral("the data format section that begins on line %1 has no END_DATA_FORMAT: it runs to "
                                "the end of the file, line %2.")
                     .arg(s.beginLine)
                     .arg(s.endLine);
  return QStringLiteral("Unable to process the file because the NUMBER_OF_FIELDS does not equal the quantity in the "
                        "format definition.\n\n%1: %2")
      .arg(path, where);
}

std::optional<QString> CgatsFormatNames(ImportFrame& f, CgatsText::LineSource& in, const QString& path,
                                        std::int64_t declared) {
  FormatSection section = GatherFormat(f, in, path, RowLayout::CgatsFormat(declared));
  if (!section.closed || section.count != declared) {
    ImportFrame::Message(FormatRefusal(path, section, declared));
    return std::nullopt;
  }
  return std::move(section.names);
}

void SpectralFields::LeaveOut(ImportFrame& f, const Specimen& s) const {
  // The row is named by its own first line, which holds its name: a later
  // line of it is named only as where the field stands, so that a line that
  // may begin another row is never named as a row.
  QString what = QStringLiteral("%1 %2 of its spectrum")
                     .arg(badWavelength_ ? QStringLiteral("wavelength") : QStringLiteral("value"))
                     .arg(badIndex_ + 1);
  const std::int64_t at = row_.LineOf(bad_);
  if (at != row_.firstLine) what += QStringLiteral(" on line %1").arg(at);
  f.LeaveOutNotANumber(s, row_.firstLine, what, row_.fields(bad_));
}

double SpectralFields::Read(std::int64_t n, std::int64_t k, bool wavelength) {
  double v = 0;
  if (!FieldNumber(row_.fields(n), fmt_, v) && bad_ == 0) {
    bad_ = n;
    badIndex_ = k;
    badWavelength_ = wavelength;
  }
  return v;
}

}  // namespace Exchange
