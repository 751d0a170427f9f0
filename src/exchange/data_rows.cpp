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

DataRows::DataRows(ImportFrame& f, CgatsText::LineSource& in, QString path, const RowLayout& layout,
                   std::int64_t announced)
    : f_(f),
      in_(in),
      path_(std::move(path)),
      layout_(layout),
      announced_(std::max<std::int64_t>(0, announced)),
      leftOutAtStart_(f.LeftOut()) {
  layout_.fields = std::max<std::int64_t>(1, layout_.fields);
  // Only converted lines are joined: each ends with the TAB that parts its
  // last field from the next line's first.
  layout_.spansLines = layout_.spansLines && layout_.split == RowLayout::Split::Converted;
  // Never two rows' fields; only where rows stand on one line.
  if (layout_.spansLines || layout_.formatSection || layout_.announcedFields <= layout_.fields)
    layout_.announcedFields = 0;
  // (Twice a count the header gave may be past what an int64 holds: a row
  // split over lines holds fewer than two rows' fields whatever the count.)
  widest_ = layout_.fields > std::numeric_limits<std::int64_t>::max() / 2
                ? layout_.announcedFields
                : std::min(layout_.announcedFields, 2 * layout_.fields - 1);
  wholeAt_ = std::max(layout_.fields, widest_);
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
  const char16_t sep = separator.unicode();
  for (const QChar ch : line) {
    const char16_t c = ch.unicode();
    if (c != sep && c != u' ' && c != u'\t' && c >= 32 && c != 127) return false;
  }
  return true;
}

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
    l.noField = layout_.HoldsNoField(raw);
    l.noRow = l.noField;
    if (l.noField) return;
    // A blank at the end of a line would be one more, empty, field.
    const QStringView line = converted ? CgatsText::TrimTrailingBlanks(raw) : CgatsText::TrimTrailingSpaces(raw);
    l.endsInTab = line.endsWith(QLatin1Char('\t'));
    qsizetype i = 0;
    while (i < line.size() && (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('\t'))) ++i;
    hash = i < line.size() && line[i] == QLatin1Char('#');
    if (converted) {
      l.text = line.size() == raw.size() ? CgatsText::ConvertOtherLine(raw, tabs)
                                          : CgatsText::ConvertLine(line.toString(), tabs);
      l.fields = tabs;  // a converted line ends with a TAB, which opens no field
    } else {
      l.text = line.size() == raw.size() ? raw : line.toString();
      // Counted over the UTF-16 units as they stand, which the compiler
      // vectorises: QString::count takes a character at a time, and a sheet
      // of hundreds of cells a row spent more on the count than on its split.
      const char16_t* u = reinterpret_cast<const char16_t*>(l.text.utf16());
      l.fields = std::count(u, u + l.text.size(), layout_.separator.unicode()) + 1;
      l.endData = layout_.endData && CgatsText::FirstFieldIs(l.text, endWord_);
    }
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
      // (Keywords begin with a letter; a whole row's line is none, below.)
      l.keyword = !l.endData && static_cast<unsigned>((c | 0x20) - u'a') < 26u && KeywordLine(t);
    }
  }
  l.quoted = t.startsWith(QLatin1Char('"'));
  l.whole = l.fields >= need || (layout_.lastFieldText && l.endsInTab && l.fields == need - 1);
  if (!converted) [[unlikely]] {
    // Cells that end with the separator exactly at a row's count, where the
    // last field holds a number: the line broke right after that separator,
    // and its empty last cell is where the next line's first stands.
    if (l.fields == need && layout_.numbersTo >= need && t.endsWith(layout_.separator)) l.whole = false;
    // So do cells that begin with the separator where a row begins with its
    // running number: the line broke right before it.
    if (Numbered() && t.startsWith(layout_.separator)) l.whole = false;
    l.keyword = !l.endData && !t.isEmpty() && static_cast<unsigned>((t.front().unicode() | 0x20) - u'a') < 26u &&
                KeywordLine(t);
  }
  if (l.whole && layout_.numberField > 0) {
    double v = 0;
    l.whole = FieldNumber(CgatsText::Field(text, layout_.numberField, converted ? QChar(u'\t') : layout_.separator), v);
  }
  // (Most lines are neither: no more tests for them.)
  if (hash || l.keyword) [[unlikely]] {
    l.comment = layout_.comments && hash && !l.whole;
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
  return layout_.recordKeyword(tab < 0 ? t : t.first(tab));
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
void AppendLine(QString& to, const QString& text, bool closeTab) {
  const qsizetype at = to.size();
  const qsizetype add = text.size() + (closeTab ? 1 : 0);
  if (to.capacity() < at + add) to.reserve(std::max<qsizetype>(2 * (at + add), 64));
  to.resize(at + add);
  QChar* out = to.data() + at;
  std::copy_n(text.constData(), text.size(), out);
  if (closeTab) out[text.size()] = QLatin1Char('\t');
}
}  // namespace

void DataRows::Append(DataRow& row, bool first) {
  if (first) {
    row.lineStarts.clear();
    row.firstLine = in_.LineNumber() + 1;
    row.longLine = 0;
    have_ = 0;
  }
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
    AppendLine(row.text, ahead_.asItStands ? in_.NextLine() : ahead_.text, ahead_.closeTab);
  }
  row.lineStarts.emplace_back(have_ + 1, in_.LineNumber() + 1);
  have_ += ahead_.fields;
  endsInTab_ = ahead_.endsInTab;
  in_.Skip();
  row.lastLine = in_.LineNumber();
  row.atEnd = in_.AtEnd();
  row.lastLineEnded = in_.LastLineEnded();
  if (in_.LastLineCut() && row.longLine == 0) row.longLine = row.lastLine;
}

bool DataRows::ReadOn() const {
  return !stopAtCount_ && (shortRows_ > 0 || f_.LeftOut() > leftOutAtStart_);
}

bool DataRows::GoesOnValues(QStringView text, std::int64_t have) const {
  const CgatsText::SplitRow fields(
      text, layout_.split == RowLayout::Split::AtSeparator ? layout_.separator : QChar(u'\t'));
  return FitsMarks(fields, 1, fields.Count(), have);
}

bool DataRows::FitsMarks(const CgatsText::SplitRow& fields, std::int64_t from, std::int64_t count,
                         std::int64_t have) const {
  bool any = false;
  for (std::int64_t j = 0; j < count; ++j) {
    const std::int64_t at = have + j + 1;
    double v = 0;
    const bool number = FieldNumber(fields(from + j), v);
    any = any || number;
    if (layout_.numbersFrom > 0 && at >= layout_.numbersFrom && at <= layout_.numbersTo && !number) return false;
    // A running number: a whole one.
    if (at == 1 && Numbered() && !(number && v == std::trunc(v))) return false;
  }
  // A piece after a row's first that holds no number (a word, a comment)
  // goes on a row only into the fields before its numbers (a name).
  return have == 0 || any || (layout_.numbersFrom > 0 && have + count < layout_.numbersFrom);
}

bool DataRows::QuoteLed(const DataRow& row) const {
  return rowsQuoted_ && row.text.startsWith(QLatin1Char('"'));
}

// Inlined: every line of a row that spans lines passes through it.
template <bool kByRun>
[[gnu::always_inline]] inline void DataRows::ExtendAs(DataRow& row) {
  const std::int64_t need = layout_.fields;
  const bool textLast = layout_.lastFieldText;
  while (have_ < need && !(textLast && endsInTab_ && have_ == need - 1) && !in_.AtEnd()) {
    const Line& l = Ahead();
    if (l.endData) break;
    if (NoRow(l)) {
      Skip();
      // A row's wavelengths rise: a line of pairs after the gap that does
      // not keep their run begins the next row (whose identifier line is
      // gone), never fills this one's missing pairs with another's.
      if (layout_.wavelengthField > 0 && LeavesRun(row)) return;
      continue;
    }
    if (l.whole || have_ + l.fields > need) {
      // A line that ends the row a field over, where it goes on with the
      // number its last line ends with: a line break inside that number.
      // (Not where rows begin with a quoted identifier: their lines, a
      // wavelength and its value each, are told by their quotes.)
      if (!l.whole && !l.quoted && !layout_.quoteBeginsRow && have_ + l.fields - 1 == need && GlueAhead(row)) continue;
      if (!l.whole && !l.quoted && QuoteLed(row)) {
        // (A line of words is none of them.)
        if (l.wordLed && EndsBefore(row, l) == 2) continue;
        // More fields than a row holds, up to the next quote-led line.
        Append(row, false);
        ExtendQuoted(row);
      }
      return;
    }
    // (One test of the line: most lines of values begin with a digit.)
    if (l.wordLed) {
      const int ends = EndsBefore(row, l);
      if (ends == 1) return;
      if (ends == 2) continue;
    }
    if constexpr (kByRun) {
      if (LeavesRun(row)) return;
    }
    Append(row, false);
  }
  // (The next line as it stands, looked at first: most begin the next row.)
  if (rowsQuoted_ && have_ >= need && !in_.AtEnd() && !in_.NextLine().startsWith(QLatin1Char('"')))
    ExtendQuoted(row);
}

void DataRows::ExtendByRun(DataRow& row) { ExtendAs<true>(row); }

// Inlined: every row that spans lines passes through it; a row judged by its
// run takes the other loop, so that no other row's lines pay for the test.
[[gnu::always_inline]] inline void DataRows::Extend(DataRow& row, bool byRun) {
  if (byRun)
    ExtendByRun(row);
  else
    ExtendAs<false>(row);
}

int DataRows::EndsBefore(DataRow& row, const Line& l) {
  const QStringView text = l.asItStands ? QStringView(in_.NextLine()) : QStringView(l.text);
  if (!layout_.quoteBeginsRow) {
    // Where rows hold wavelength fields, a line whose fields would stand
    // where the row's pairs do without a number there, or a whole nm where
    // a wavelength stands (a row's name, a word), is no part of the row,
    // which stays short before it.
    return layout_.wavelengthField > 0 && !HoldsWavelengths(text, have_) ? 1 : 0;
  }
  if (l.quoted) {
    row.endsBeforeQuote = true;
    return 1;
  }
  // A line of words ("#", free text) where a row's fields are numbers or
  // quoted is no row and no part of one: passed over, named as no row, the
  // row's lines after it its own.
  // (Where the rows after the count are counted, it ends them: a keyword
  // line of the reader's own.)
  if (layout_.wordsEndRows && rowsQuoted_ && !GoesOnValues(text, have_)) {
    if (counting_) return 1;
    f_.NoteNoRow(path_, in_.LineNumber() + 1);
    Skip();
    return 2;
  }
  return 0;
}

bool DataRows::HoldsWavelengths(QStringView text, std::int64_t have) const {
  const std::int64_t p = layout_.wavelengthField;
  const CgatsText::SplitRow fields(text, QChar(u'\t'));
  for (qsizetype j = 1; j <= fields.Count(); ++j) {
    const std::int64_t at = have + j;
    if (at < p || (at - p) / 2 >= layout_.wavelengths) continue;
    double v = 0;
    if (!FieldNumber(fields(j), v) || ((at - p) % 2 == 0 && v != std::trunc(v))) return false;
  }
  return true;
}

bool DataRows::LeavesRun(const DataRow& row) {
  const std::int64_t p = layout_.wavelengthField;
  if (in_.AtEnd()) return false;
  const Line& l = Ahead();
  // The line's first field would be the row's next wavelength, after at
  // least one of its own; where both that line and the row's last are
  // lines of a pair, their first fields are wavelengths wherever a field
  // lost, or a line of words the row began with, puts them.
  const bool pairs = l.fields == 2 && have_ - row.lineStarts.back().first == 1;
  if (l.noField || l.comment || l.endData || l.whole || (!pairs && (have_ - 1 < p || (have_ + 1 - p) % 2 != 0)))
    return false;
  // The row's fields so far each end with a TAB: its last wavelength is the
  // last but one. A line whose pairs lost their lines in the gap goes on
  // above it; one that goes back on it begins a run of its own. A field
  // that is no whole nm is no wavelength: a value whose wavelength is lost.
  const QStringView text(row.text);
  const qsizetype valueAt = text.lastIndexOf(QLatin1Char('\t'), text.size() - 2);
  if (valueAt <= 0) return false;
  const qsizetype nmAt = text.lastIndexOf(QLatin1Char('\t'), valueAt - 1);
  const QStringView line = l.asItStands ? QStringView(in_.NextLine()) : QStringView(l.text);
  double last = 0, next = 0;
  return FieldNumber(text.mid(nmAt + 1, valueAt - nmAt - 1), last) &&
         FieldNumber(CgatsText::SplitRow(line, QChar(u'\t'))(1), next) && next <= last && next == std::trunc(next);
}

void DataRows::ExtendQuoted(DataRow& row) {
  if (!QuoteLed(row)) return;
  // A row whole before a line that begins no row: where a line of its pairs
  // went back on its wavelengths, the row ended short there.
  // (Only for the row handed out next: a row gathered to be judged with it
  // stays as gathered.)
  if (layout_.wavelengthField > 0 && have_ >= layout_.fields && held_.empty() && EndsWhereRunGoesBack(row)) return;
  // Where the rows begin with a quoted identifier, the lines of values up
  // to the next quote-led line are the row's, its count reached or not, so
  // that a row of more fields than its layout holds is one row, never a row
  // and a piece of it. (A line of words after a whole row is none of it.)
  while (!in_.AtEnd()) {
    const Line& l = Ahead();
    if (l.endData || l.whole || l.quoted) break;
    if (NoRow(l)) {
      Skip();
      continue;
    }
    // A row's lines after its identifier line begin with a number (a
    // wavelength, a value): a line that begins with a word or a mark other
    // than a quote (an identifier line whose quotes are lost) is none of it.
    if (l.wordLed) break;
    const QStringView text = l.asItStands ? QStringView(in_.NextLine()) : QStringView(l.text);
    if (!GoesOnValues(text, have_) || !GoesOnRun(row, text)) break;
    Append(row, false);
  }
}

bool DataRows::GoesOnRun(const DataRow& row, QStringView text) const {
  // Where the rows hold their wavelengths, a line of pairs after a row's
  // count goes on it only where its wavelength is the next of the row's
  // own run: the lines of a row whose identifier line is gone begin their
  // own run, and are no part of the row before.
  if (layout_.wavelengthField <= 0 || have_ < layout_.fields || row.lineStarts.size() < 3) return true;
  const CgatsText::SplitRow fields(QStringView(row.text), QChar(u'\t'));
  double last = 0, before = 0, next = 0;
  const std::size_t n = row.lineStarts.size();
  if (!FieldNumber(fields(row.lineStarts[n - 1].first), last) ||
      !FieldNumber(fields(row.lineStarts[n - 2].first), before) ||
      !FieldNumber(CgatsText::SplitRow(text, QChar(u'\t'))(1), next))
    return true;
  // (After a last line of a wavelength alone, a field that is no whole nm
  // is no wavelength: that wavelength's value, the row's own.)
  return next == last + (last - before) || (next != std::trunc(next) && have_ == row.lineStarts[n - 1].first);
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
  const bool wholeLine = ahead_.whole;
  if (!quotesKnown_) {
    // The first line that begins with a quote mark, or holds the
    // identifiers unquoted, tells whether the block's rows begin with one:
    // a "#" or a line of values where the first row's identifiers should
    // stand tells nothing.
    rowsQuoted_ = ahead_.quoted;
    quotesKnown_ = ahead_.quoted || ahead_.fields >= layout_.identifiers;
  }
  if (!numberedKnown_) [[unlikely]] {
    // A row that begins with a whole number tells that the block's rows begin
    // with a running number; a whole line that begins otherwise, that none
    // is a mark. Till then none is.
    const QStringView t = ahead_.asItStands ? QStringView(in_.NextLine()) : QStringView(ahead_.text);
    double v = 0;
    const bool number = FieldNumber(FirstWord(t), v) && v == std::trunc(v);
    numberedKnown_ = number || wholeLine;
    layout_.firstIsNumber = number || !wholeLine;
  }
  Append(row, true);
  row.doubt = DataRow::Doubt::None;
  row.brokenInField = false;
  row.endsBeforeQuote = false;
  // The TAB that ends a line one field short of a row whose last column is
  // a text column holds that field, empty.
  const bool textLast = layout_.lastFieldText;
  const auto emptyLast = [&] { return textLast && endsInTab_ && have_ == need - 1; };
  if (!wholeLine && !emptyLast()) {
    if (layout_.spansLines) {
      // A row that begins with no quote mark, where rows hold wavelength
      // fields, has each line that would go on it judged by its run (no
      // row's identifier line is there to tell where the next begins).
      Extend(row, layout_.wavelengthField > 0 && !row.text.startsWith(QLatin1Char('"')));
    } else if (!counting_ && !layout_.formatSection) {
      // Rows of one line: the short lines from this one on that may be
      // pieces of one another's rows, read the one way the marks tell.
      GatherPieces(row, 0);
    }
  }
  row.gathered = have_;
  Close(row, emptyLast());
  if (row.InDoubt()) row.whole = false;
  ++gathered_;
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

namespace {
// The converted lines of `from` after those of `to`, as one row.
void JoinRows(DataRow& to, const DataRow& from) {
  to.text.append(from.text);
  for (const auto& [field, line] : from.lineStarts) to.lineStarts.emplace_back(to.gathered + field, line);
  to.gathered += from.gathered;
  to.lastLine = from.lastLine;
  to.atEnd = from.atEnd;
  to.lastLineEnded = from.lastLineEnded;
  if (to.longLine == 0) to.longLine = from.longLine;
  to.endsBeforeQuote = from.endsBeforeQuote;
}

// The lines of `row` from its line `k` (from 0) on, moved into `rest`,
// which held none; both closed again by the caller.
void SplitAtLine(DataRow& row, std::size_t k, DataRow& rest) {
  const std::int64_t from = row.lineStarts[k].first;
  const qsizetype at = row.fields(from).data() - row.text.constData();
  rest.text = QStringView(row.text).mid(at).toString();
  rest.lineStarts.assign(row.lineStarts.begin() + static_cast<std::ptrdiff_t>(k), row.lineStarts.end());
  for (auto& start : rest.lineStarts) start.first -= from - 1;
  rest.gathered = row.gathered - (from - 1);
  rest.firstLine = row.lineStarts[k].second;
  rest.lastLine = row.lastLine;
  rest.atEnd = row.atEnd;
  rest.lastLineEnded = row.lastLineEnded;
  rest.endsBeforeQuote = row.endsBeforeQuote;
  rest.doubt = DataRow::Doubt::None;
  row.text.truncate(at);
  row.lineStarts.resize(k);
  row.gathered = from - 1;
  row.lastLine = row.lineStarts.back().second;
  row.atEnd = false;
  row.lastLineEnded = true;
  row.endsBeforeQuote = false;
}

}  // namespace

bool DataRows::EndsWhereRunGoesBack(DataRow& row) {
  // The first of its lines whose first field is a wavelength at or below the
  // one before it: the lines from there begin the next row, whose identifier
  // line is gone, and go on over the lines after them.
  const std::int64_t p = layout_.wavelengthField;
  // (The row is gathered, not closed yet: its fields split here.)
  row.fields.Split(row.text, QChar(u'\t'));
  const CgatsText::SplitRow& fields = row.fields;
  // Its lines of a pair are judged by their first fields, the wavelengths,
  // wherever a field lost before puts them.
  const auto pairAt = [&](std::size_t j, double& nm) {
    const std::int64_t from = row.lineStarts[j].first;
    const std::int64_t to = j + 1 < row.lineStarts.size() ? row.lineStarts[j + 1].first : have_ + 1;
    return from >= p && to - from == 2 && FieldNumber(fields(from), nm) && nm == std::trunc(nm);
  };
  std::size_t k = 1;
  double before = 0;
  bool any = false;
  for (; k < row.lineStarts.size(); ++k) {
    double nm = 0;
    if (!pairAt(k, nm)) continue;
    if (any && nm <= before) break;
    before = nm;
    any = true;
  }
  if (k >= row.lineStarts.size()) return false;
  row.gathered = have_;
  DataRow rest;
  SplitAtLine(row, k, rest);
  Close(rest, false);
  // (Its lines begin with no quote mark: going on, it splits no row.)
  GoOn(rest);
  held_.push_back(std::move(rest));
  ++gathered_;
  have_ = row.gathered;
  endsInTab_ = false;
  return true;
}

std::int64_t DataRows::OwnRun(const DataRow& row, bool& whole, std::int64_t after) const {
  const std::int64_t p = layout_.wavelengthField + after;
  whole = true;
  if (layout_.wavelengthField <= 0) return 0;
  // The wavelengths it holds, and how many of them from the first on keep
  // the start and the step of its first two.
  const std::int64_t held = p > row.Count() ? 0 : std::min(layout_.wavelengths, (row.Count() - p) / 2 + 1);
  double start = 0, step = 0;
  std::int64_t k = 0;
  for (; k < held; ++k) {
    double nm = 0;
    if (!FieldNumber(row.fields(p + 2 * k), nm) || nm != std::trunc(nm)) break;
    if (k == 0) start = nm;
    if (k == 1) step = nm - start;
    if (k == 1 && step <= 0) break;
    if (k >= 2 && nm != start + static_cast<double>(k) * step) break;
  }
  whole = k == held;
  return k;
}

bool DataRows::CompletesIdentifiers(const DataRow& next, std::int64_t rest) const {
  if (!rowsQuoted_ || rest <= 0 || next.gathered <= rest) return false;
  for (std::int64_t j = 1; j <= rest; ++j)
    if (!next.fields(j).startsWith(QLatin1Char('"'))) return false;
  double v = 0;
  return FieldNumber(next.fields(rest + 1), v);
}

void DataRows::JoinIdentifiers(DataRow& row) {
  // Where a row begins with quoted identifiers, a quote mark begins a row
  // unless the short row before it holds identifiers only and the rows
  // that follow complete it exactly: one row split after one or more of
  // its identifiers. Any other way, each stays a row of its own.
  const std::int64_t need = layout_.fields;
  const std::int64_t ids = layout_.identifiers;
  std::int64_t have = row.gathered;
  // Where the block's rows begin with a quoted identifier, only a row that
  // does is one (a "#" or a word before a quote mark is none).
  if (have > ids || (rowsQuoted_ && !QuoteLed(row))) return;
  // Identifiers are quoted texts (or, where rows begin with no quote mark,
  // numbers): a short row with a field that is none (a quoted wavelength and
  // its value, a word) is no row of identifiers.
  for (const QStringView field : row.fields.Views()) {
    if (field.startsWith(QLatin1Char('"'))) continue;
    double v = 0;
    if (rowsQuoted_ || !FieldNumber(field, v)) return;
  }
  for (;;) {
    DataRow& next = held_.emplace_back();
    if (!Gather(next)) {
      held_.pop_back();
      return;
    }
    if (next.InDoubt() || have + next.gathered > need) return;
    if (have + next.gathered == need) break;
    // A short row whose first fields complete the identifiers, quoted, and
    // go on with values: one row split after its identifiers and short of
    // values, named once by its first line.
    if (have + next.gathered > ids && CompletesIdentifiers(next, ids - have)) break;
    if (!next.endsBeforeQuote || have + next.gathered > ids) return;
    have += next.gathered;
  }
  for (const DataRow& next : held_) JoinRows(row, next);
  gathered_ -= static_cast<std::int64_t>(held_.size());
  held_.clear();
  Close(row, false);
}

void DataRows::LookPast(DataRow& row) {
  const std::int64_t need = layout_.fields;
  if (row.doubt != DataRow::Doubt::None || ended_ != End::Open) return;
  if (row.endsBeforeQuote) {
    JoinIdentifiers(row);
    if (!held_.empty() || !row.whole || row.lineStarts.size() < 2) return;
  }
  // A row completed by a join may have taken its last line from the row
  // after it. A quote mark that begins the next line begins a row: a row
  // whole when it comes is never touched by what follows.
  // Where the rows begin with a quote mark, a last line that begins with
  // none begins no row either.
  if (in_.AtEnd() || (rowsQuoted_ && !row.fields(row.lineStarts.back().first).startsWith(QLatin1Char('"')))) return;
  {
    const Line& l = Ahead();
    if (l.endData || (rowsQuoted_ && l.quoted)) return;
  }
  // The lines after the last announced row are no rows of the block: they
  // are looked at only where the wavelengths can tell that the row's last
  // line is none of its own.
  const bool pastCount = gathered_ >= announced_ && !ReadOn();
  if (pastCount && layout_.wavelengthField <= 0) return;
  DataRow& h = held_.emplace_back();
  if (!Gather(h)) {
    held_.pop_back();
    return;
  }
  // The other reading: the row's last line begins the next row, which takes
  // the held row's lines up to a row's fields exactly; the held row's lines
  // after those begin the row after it.
  const auto keep = [&] {
    // The lines after the last announced row are no rows of the block.
    if (pastCount) {
      held_.pop_back();
      --gathered_;
    }
  };
  const auto [lastFrom, lastLine] = row.lineStarts.back();
  const std::int64_t lastFields = row.gathered - lastFrom + 1;
  // The held row's fields on its first j lines.
  const auto upTo = [&h](std::size_t j) { return j < h.lineStarts.size() ? h.lineStarts[j].first - 1 : h.gathered; };
  std::size_t k = 1;  // the held row's lines the next row takes
  while (k < h.lineStarts.size() && lastFields + upTo(k) < need) ++k;
  if (h.InDoubt() || lastFields + upTo(k) != need || lastFrom > row.Count()) {
    keep();
    return;
  }
  DataRow shortRow = row, next, rest;
  next.text = QStringView(row.text).mid(row.fields(lastFrom).data() - row.text.constData()).toString();
  {
    DataRow tail;
    SplitAtLine(shortRow, shortRow.lineStarts.size() - 1, tail);
  }
  DataRow front = h;
  const bool splitsHeld = k < front.lineStarts.size();
  if (splitsHeld) SplitAtLine(front, k, rest);
  next.lineStarts = {{1, lastLine}};
  for (const auto& [field, line] : front.lineStarts) next.lineStarts.emplace_back(field + lastFields, line);
  next.text += front.text;
  next.gathered = lastFields + front.gathered;
  next.firstLine = lastLine;
  next.lastLine = front.lastLine;
  next.atEnd = front.atEnd;
  next.lastLineEnded = front.lastLineEnded;
  next.endsBeforeQuote = front.endsBeforeQuote;
  Close(shortRow, false);
  Close(next, false);
  if (splitsHeld) Close(rest, false);
  // Each reading, by the marks of the layout: its rows' wavelengths their
  // own runs. Where neither reading's are, the one whose next row keeps its
  // own run the further is the file's (a row damaged inside, beside one
  // that would begin with a value).
  bool rowRun = false, heldRun = false, shortRun = false, nextRun = false, restRun = true;
  OwnRun(row, rowRun);
  const std::int64_t heldFrom = OwnRun(h, heldRun);
  OwnRun(shortRow, shortRun);
  const std::int64_t nextFrom = OwnRun(next, nextRun);
  if (splitsHeld) OwnRun(rest, restRun);
  bool asGathered = rowRun && heldRun;
  bool other = shortRun && nextRun && restRun;
  if (!asGathered && !other && rowRun && shortRun && heldFrom != nextFrom) (heldFrom > nextFrom ? asGathered : other) = true;
  // At the last announced row, the count is a mark as well: only the
  // wavelengths undo the reading that keeps it whole.
  if (asGathered && (!other || pastCount)) {
    keep();
    return;
  }
  // Both fit: where the held row is whole as gathered and the rest of it
  // would stand alone short, the gathered reading holds the fewer short rows.
  if (asGathered && other && splitsHeld && h.whole) {
    const bool restGoesOn = !in_.AtEnd() && !Ahead().endData && !Ahead().whole &&
                            rest.gathered + Ahead().fields <= need && !(layout_.quoteBeginsRow && Ahead().quoted);
    if (!restGoesOn) {
      keep();
      return;
    }
  }
  if (splitsHeld) {
    // The rest of the held row goes on over the lines after it.
    GoOn(rest);
    ++gathered_;
  }
  const bool doubt = asGathered == other;
  const std::int64_t doubtTo = splitsHeld && doubt ? rest.lastLine : next.lastLine;
  row = std::move(shortRow);
  held_.clear();
  held_.push_back(std::move(next));
  if (splitsHeld) held_.push_back(std::move(rest));
  if (doubt) {
    // Nothing tells the two readings apart: the rows they touch are left
    // out, each named by its own first field, never by a value.
    row.doubt = DataRow::Doubt::Join;
    for (DataRow& r : held_) r.doubt = DataRow::Doubt::Join;
    for (DataRow* r : {&row, &held_.front(), &held_.back()}) {
      r->doubtFrom = row.firstLine;
      r->doubtTo = doubtTo;
    }
  }
}

std::int64_t DataRows::JoinLoss(bool openBefore, QStringView next) const {
  return layout_.split == RowLayout::Split::AtSeparator && (openBefore || next.startsWith(layout_.separator)) ? 1 : 0;
}

bool DataRows::PieceAhead(std::int64_t have, std::int64_t most, QStringView last, bool open) {
  if (in_.AtEnd()) return false;
  const Line& l = Ahead();
  if (l.endData || l.whole || NoRow(l) || have + l.fields - 1 > most) return false;
  const QStringView text = l.asItStands ? QStringView(in_.NextLine()) : QStringView(l.text);
  const CgatsText::SplitRow fields(text,
                                   layout_.split == RowLayout::Split::AtSeparator ? layout_.separator : QChar(u'\t'));
  // A line broken right at a separator: the empty cell it leaves is none.
  const std::int64_t loss = JoinLoss(open, text), skip = loss > 0 && !open ? 1 : 0, at = have - (open ? 1 : 0);
  if (at + l.fields - skip <= most && FitsMarks(fields, 1 + skip, l.fields - skip, at)) return true;
  // Or the line goes on with the field the piece before it ends with.
  return loss == 0 && !last.isNull() && GluesAt(last, fields(1), have) &&
         (l.fields <= 1 || FitsMarks(fields, 2, l.fields - 1, have));
}

void DataRows::PastWhole(DataRow& row) {
  // A row of one line with fields past a whole row's: where those fields
  // begin a row, as its marks say, and the short lines after it complete
  // it, they are a row split over the lines (the line's own row stays as
  // its reader reads it). Any other way they are its own fields.
  const std::int64_t need = layout_.fields;
  const std::int64_t surplus = row.Count() - need;
  const std::int64_t most = std::max(need, widest_);
  // (Where its own fields keep no mark of the layout, the fields past them
  // are its own: a field put in among them; so are they where none of them
  // stands where a row holds a number, which would mark them as a row's
  // beginning.)
  const bool marked = Numbered() || (layout_.numbersFrom > 0 && surplus >= layout_.numbersFrom);
  if (marked && surplus < need && FitsMarks(row.fields, need + 1, surplus, 0) && FitsMarks(row.fields, 1, need, 0) &&
      PieceAhead(surplus, most))
    GatherPieces(row, surplus);
}

namespace {
// Where rows stand on one line, a reading of a run of short pieces as rows:
// how many of its rows keep no mark of their layout, and how many rows it
// reads; fewer of the first, then of the second, is the file's reading.
struct PieceReading {
  std::int64_t unmarked = 0, rows = 0;
  bool operator<(const PieceReading& o) const { return unmarked != o.unmarked ? unmarked < o.unmarked : rows < o.rows; }
  bool operator==(const PieceReading& o) const { return unmarked == o.unmarked && rows == o.rows; }
};
}  // namespace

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
}  // namespace

bool DataRows::NumberAt(std::int64_t at) const {
  return (layout_.numbersFrom > 0 && at >= layout_.numbersFrom && at <= layout_.numbersTo) ||
         (layout_.wavelengthField > 0 && at >= layout_.wavelengthField &&
          (at - layout_.wavelengthField) / 2 < layout_.wavelengths);
}

bool DataRows::GluesAt(QStringView last, QStringView next, std::int64_t at) const {
  return NumberAt(at) && NumberPiece(last) && NumberPiece(next);
}

bool DataRows::GlueAhead(DataRow& row) {
  // (Each line of a row that spans lines ends with the TAB that closes it.)
  const QStringView text(row.text);
  if (!text.endsWith(QLatin1Char('\t')) || have_ < 1) return false;
  const qsizetype from = text.lastIndexOf(QLatin1Char('\t'), text.size() - 2) + 1;
  const QStringView line = ahead_.asItStands ? QStringView(in_.NextLine()) : QStringView(ahead_.text);
  if (!GluesAt(text.mid(from, text.size() - 1 - from), FirstWord(line), have_)) return false;
  const qsizetype at = row.text.size() - 1;
  Append(row, false);
  row.text.remove(at, 1);
  --have_;
  --row.lineStarts.back().first;
  return true;
}

bool DataRows::LastFieldGoesOn() {
  // Only a row's last value goes on so: the rest of a number, its digits,
  // its point, its exponent.
  if (in_.AtEnd() || layout_.numbersTo < layout_.fields) return false;
  const Line& l = Ahead();
  // (A last line the end of the file reaches first may be the next row's,
  // cut.)
  if (l.fields != 1 || l.whole || l.endData || NoRow(l) || !in_.NextLineEnded()) return false;
  // (The rest of a number is a few characters: a line a megabyte long of
  // digits is a field of its own, cut.)
  const QStringView t = l.asItStands ? QStringView(in_.NextLine()) : QStringView(l.text);
  const QStringView w = FirstWord(t);
  return w.size() + 1 >= t.size() && NumberPiece(w);
}

void DataRows::GatherPieces(DataRow& row, std::int64_t surplus, bool wholeFirst) {
  // The pieces: the row's line (or the fields past a whole row's on it),
  // then each next short line that may go on a row begun at one of them.
  // Rows stand on one line, so every way these lines read as rows is a
  // damage of the file: the reading the marks of the layout fit best
  // (its rows of more lines keep every mark, the fewest rows of one line
  // lose a mark, then the fewest rows) is the file's; where two read
  // alike, the file cannot tell them apart and every row of the pieces is
  // left out in doubt, each named by its own first line, none by a value.
  const std::int64_t need = layout_.fields;
  const std::int64_t most = std::max(need, widest_);
  const bool cells = layout_.split == RowLayout::Split::AtSeparator;
  constexpr std::size_t kMostPieces = 12;
  // A piece of cells that ends with the separator broke right after it: its
  // last cell, empty, is no field of a row it goes on with the next piece,
  // whose first cell stands there.
  const auto open = [&](const DataRow& p) -> std::int64_t {
    return cells && p.text.endsWith(layout_.separator) ? 1 : 0;
  };
  std::vector<DataRow> pieces;
  if (surplus > 0) {
    DataRow& p = pieces.emplace_back();
    const qsizetype at = row.fields(need + 1).data() - row.text.constData();
    p.text = QStringView(row.text).mid(at).toString();
    p.firstLine = p.lastLine = row.lastLine;
    p.lineStarts = {{1, row.lastLine}};
    p.gathered = surplus;
    p.longLine = row.longLine;
    Close(p, false);
  } else {
    if (!wholeFirst) {
      row.gathered = have_;
      Close(row, false);
      if (!PieceAhead(have_, most, row.fields(row.Count()), open(row) > 0)) return;
    }
    pieces.push_back(row);
  }
  // For each piece j: whether a row of more lines may begin with it, and of
  // the row begun there, the fields it holds after each piece it takes
  // (fieldsOf[j][n]: with the n pieces after j), and whether that piece goes
  // on with the field the one before it ends with (a line break inside a
  // field, a number's: the two hold one field more than the row).
  const auto lastOf = [&](const DataRow& p) { return p.fields(p.Count()); };
  std::vector<char> begins{static_cast<char>(FitsMarks(pieces[0].fields, 1, pieces[0].gathered - open(pieces[0]), 0))};
  std::vector<std::vector<std::int64_t>> fieldsOf{{pieces[0].gathered}};
  std::vector<std::vector<char>> gluedOf{{0}};
  while (pieces.size() < kMostPieces) {
    while (!in_.AtEnd()) {
      const Line& l = Ahead();
      if (!NoRow(l)) break;
      Skip();
    }
    if (in_.AtEnd()) break;
    const Line& l = Ahead();
    if (l.endData || l.whole) break;
    const std::size_t last = pieces.size() - 1;
    const CgatsText::SplitRow fields(l.asItStands ? QStringView(in_.NextLine()) : QStringView(l.text),
                                     cells ? layout_.separator : QChar(u'\t'));
    const std::int64_t lineFields = fields.Count() < l.fields ? fields.Count() : l.fields;
    // 0: no; 1: after the piece before; 2: glued to its last field.
    std::vector<char> goesOn(pieces.size(), 0);
    bool any = false;
    // A line broken right at a separator: the empty cell it leaves is none.
    const QStringView text = l.asItStands ? QStringView(in_.NextLine()) : QStringView(l.text);
    const std::int64_t loss = JoinLoss(open(pieces[last]) > 0, text);
    const std::int64_t skip = loss > 0 && open(pieces[last]) == 0 ? 1 : 0;
    for (std::size_t j = 0; j <= last; ++j) {
      if (!begins[j] || j + fieldsOf[j].size() - 1 != last) continue;
      const std::int64_t have = fieldsOf[j].back() - open(pieces[last]);
      // A whole row's line goes on only with the rest of its last field.
      const bool whole = j == 0 && wholeFirst;
      if (!whole && have + l.fields - skip <= most && FitsMarks(fields, 1 + skip, l.fields - skip, have))
        goesOn[j] = 1;
      else if (loss == 0 && (!whole || last == 0) && have + l.fields - 1 <= (whole ? need : most) &&
               GluesAt(lastOf(pieces[last]), fields(1), have) &&
               (lineFields <= 1 || FitsMarks(fields, 2, lineFields - 1, have)))
        goesOn[j] = 2;
      any = any || goesOn[j] != 0;
    }
    if (!any) break;
    DataRow& p = pieces.emplace_back();
    Append(p, true);
    p.gathered = have_;
    Close(p, false);
    for (std::size_t j = 0; j <= last; ++j)
      if (goesOn[j] != 0) {
        fieldsOf[j].push_back(fieldsOf[j].back() - loss + p.gathered - (goesOn[j] == 2 ? 1 : 0));
        gluedOf[j].push_back(goesOn[j] == 2 ? 1 : 0);
      }
    begins.push_back(static_cast<char>(FitsMarks(p.fields, 1, p.gathered - open(p), 0)));
    fieldsOf.push_back({p.gathered});
    gluedOf.push_back({0});
  }
  const std::size_t m = pieces.size();
  // The fields of pieces j to i: a row over lines holds a whole row's
  // fields (up to `most`), or one fewer (a row a field short as well, or
  // a format that names a field more than its rows hold), unless the end
  // of the file cut it; never the few of lines of words alone.
  const std::int64_t least = std::max<std::int64_t>(1, need - 1);
  const auto oneRow = [&](std::size_t j, std::size_t i) {
    return i == j || (begins[j] && i - j < fieldsOf[j].size() && (fieldsOf[j][i - j] >= least || pieces[i].MaybeCut()));
  };
  // The best reading of the first k pieces, how many read so, and where
  // its last row begins (the longest last row, and the shortest).
  std::vector<PieceReading> best(m + 1);
  std::vector<int> ways(m + 1, 0);
  std::vector<std::size_t> from(m + 1, 0);
  ways[0] = 1;
  for (std::size_t k = 1; k <= m; ++k) {
    bool found = false;
    for (std::size_t j = 0; j < k; ++j) {
      const std::size_t i = k - 1;  // the row of pieces j to i
      if (ways[j] == 0 || !oneRow(j, i)) continue;
      PieceReading r = best[j];
      if (i == j && j == 0 && surplus > 0) {
        // The fields past a whole row's as its own: a row of more fields than
        // its layout's.
        ++r.unmarked;
      } else {
        ++r.rows;
        if (i == j && !begins[j]) ++r.unmarked;
      }
      if (!found || r < best[k]) {
        best[k] = r;
        ways[k] = ways[j];
        from[k] = j;
        found = true;
      } else if (r == best[k]) {
        ways[k] = std::min(2, ways[k] + ways[j]);
      }
    }
  }
  // The rows of the reading, in order: pieces from[k] to k - 1.
  std::vector<std::pair<std::size_t, std::size_t>> rows;
  for (std::size_t k = m; k > 0; k = from[k]) rows.emplace_back(from[k], k - 1);
  std::reverse(rows.begin(), rows.end());
  const bool doubt = ways[m] > 1;
  const std::int64_t doubtFrom = pieces.front().firstLine, doubtTo = pieces.back().lastLine;
  const auto join = [&](std::size_t a, std::size_t b) {
    DataRow r = std::move(pieces[a]);
    bool glued = false;
    for (std::size_t i = a + 1; i <= b; ++i) {
      const DataRow& p = pieces[i];
      if (JoinLoss(open(r) > 0, p.text) > 0) {
        --r.gathered;
      } else if (gluedOf[a][i - a] != 0) {
        // One field over the line break: a converted line's closing TAB goes.
        if (!cells) r.text.chop(1);
        --r.gathered;
        glued = true;
      } else if (cells) {
        r.text.append(layout_.separator);
      }
      r.text.append(p.text);
      r.lineStarts.emplace_back(r.gathered + 1, p.firstLine);
      r.gathered += p.gathered;
      r.lastLine = p.lastLine;
      r.atEnd = p.atEnd;
      r.lastLineEnded = p.lastLineEnded;
      if (r.longLine == 0) r.longLine = p.longLine;
    }
    Close(r, false);
    if (b > a) {
      r.doubt = DataRow::Doubt::Split;
      r.doubtFrom = r.firstLine;
      r.doubtTo = r.lastLine;
      r.brokenInField = glued;
    }
    if (doubt) {
      r.doubt = DataRow::Doubt::Pieces;
      r.doubtFrom = doubtFrom;
      r.doubtTo = doubtTo;
    }
    if (r.InDoubt()) r.whole = false;
    return r;
  };
  std::size_t first = 0;
  if (surplus > 0) {
    if (rows.front().second > 0) {
      // The fields past a whole row's begin the next row, split over the
      // lines after it. The line's own row stays as its reader reads it:
      // which of its fields are its own, the file does not say. The
      // spreadsheets read their fixed columns and leave the cells past them
      // unread: so are the lines that go on with them, and said.
      if (layout_.endData) {
        held_.push_back(join(rows.front().first, rows.front().second));
        ++gathered_;
      } else {
        NoteCellsGoOn(row.lastLine, pieces[rows.front().second].lastLine);
      }
    }
    first = 1;
  } else {
    row = join(rows.front().first, rows.front().second);
    have_ = row.gathered;
    endsInTab_ = false;
    first = 1;
  }
  for (std::size_t g = first; g < rows.size(); ++g) {
    held_.push_back(join(rows[g].first, rows[g].second));
    ++gathered_;
  }
}

void DataRows::NoteCellsGoOn(std::int64_t line, std::int64_t to) {
  f_.Note(QStringLiteral("%1: line %2 holds cells past the file's last value column that begin a row, and %3 "
                         "the rest of it: as cells past the last value column, they were not read.")
              .arg(path_)
              .arg(line)
              .arg(to == line + 1 ? QStringLiteral("the line after it (line %1) holds").arg(to)
                                  : QStringLiteral("the lines after it, up to line %1, hold").arg(to)));
}

bool DataRows::BeginsNextRow(const DataRow& row) {
  const std::int64_t need = layout_.fields;
  if (rowsQuoted_) return row.fields(need + 1).startsWith(QLatin1Char('"')) && !QuotedValueOfPair(row, need + 1);
  // Without a mark that begins a row, a surplus is a row only where it holds
  // a whole row's fields; a field or two more is the row's own (a blank in
  // a name), which its reader judges. The spreadsheets' cells past their
  // last column are read as their layouts read them.
  if (layout_.split != RowLayout::Split::Converted || !layout_.endData || layout_.formatSection ||
      layout_.numberField != 0 || stopAtCount_)
    return false;
  if (row.Count() - need >= need) return true;
  // Where rows hold wavelength fields, after a whole row that keeps its own
  // run, a surplus whose fields begin a run of wavelengths where a row's
  // stand, or that begins with no number where the row's fields before
  // its wavelengths (its name) stand, is the next row: two rows joined, the
  // second short of a field or split after its name, going on over the
  // lines after it. A number more is the row's own, ignored, and so is a
  // word alone before a line that holds a whole row.
  if (layout_.wavelengthField <= 0) return false;
  bool own = false, next = false;
  if (OwnRun(row, own) <= 0 || !own) return false;
  if (OwnRun(row, next, need) >= 2) return true;
  double v = 0;
  if (layout_.wavelengthField <= 1 || FieldNumber(row.fields(need + 1), v)) return false;
  return row.Count() > need + 1 || (!in_.AtEnd() && !Ahead().endData && !Ahead().whole);
}

std::int64_t DataRows::NextRowAt(const DataRow& row) const {
  // Where rows begin with a running number, the next row begins at the
  // next number, a field or two from a whole row's end (a field lost or
  // put in before it, as a blank in a name puts one); where the file does
  // not tell one place, after a whole row's fields.
  const std::int64_t need = layout_.fields;
  double n = 0;
  if (!Numbered() || !FieldNumber(row.fields(1), n) || n != std::trunc(n)) return need + 1;
  std::int64_t at = 0;
  for (std::int64_t j = std::max<std::int64_t>(2, need); j <= need + 2 && j <= row.Count(); ++j) {
    double v = 0;
    if (!FieldNumber(row.fields(j), v) || v != n + 1) continue;
    if (at > 0) return need + 1;
    at = j;
  }
  return at > 0 ? at : need + 1;
}

bool DataRows::QuotedValueOfPair(const DataRow& row, std::int64_t j) const {
  // Where a row's spectrum stands in pairs, a line of a wavelength and its
  // value quoted holds the row's own value, never the next row's
  // identifier: a row begins a line of its own, or follows a pair on one.
  if (layout_.wavelengthField <= 0) return false;
  for (std::size_t k = 0; k < row.lineStarts.size(); ++k) {
    const std::int64_t from = row.lineStarts[k].first;
    const std::int64_t to = k + 1 < row.lineStarts.size() ? row.lineStarts[k + 1].first : row.gathered + 1;
    if (from + 1 != j) continue;
    double nm = 0;
    return to - from == 2 && FieldNumber(row.fields(from), nm) && nm == std::trunc(nm);
  }
  return false;
}

std::int64_t DataRows::QuoteInsideLine(const DataRow& row) const {
  // (A row that begins with a quote mark holds its identifiers on its
  // first line.)
  if (QuoteLed(row) && row.lineStarts.size() < 2) return 0;
  std::size_t k = 0;
  for (std::int64_t j = QuoteLed(row) ? row.lineStarts[1].first : 2; j <= row.gathered; ++j) {
    while (k + 1 < row.lineStarts.size() && row.lineStarts[k + 1].first <= j) ++k;
    if (row.lineStarts[k].first != j && row.fields(j).startsWith(QLatin1Char('"')) && !QuotedValueOfPair(row, j))
      return j;
  }
  return 0;
}

void DataRows::SplitAtNextRow(DataRow& row, std::int64_t j) {
  // The fields from j on begin the next row, on the same line, which goes
  // on over the lines after it.
  const std::int64_t line = row.LineOf(j);
  const qsizetype at = row.fields(j).data() - row.text.constData();
  DataRow& rest = held_.emplace_back();
  rest.text = QStringView(row.text).mid(at).toString();
  rest.lineStarts = {{1, line}};
  for (const auto& [from, l] : row.lineStarts)
    if (from > j) rest.lineStarts.emplace_back(from - (j - 1), l);
  std::erase_if(row.lineStarts, [j](const auto& start) { return start.first >= j; });
  rest.gathered = row.gathered - (j - 1);
  rest.firstLine = line;
  rest.lastLine = row.lastLine;
  rest.atEnd = row.atEnd;
  rest.lastLineEnded = row.lastLineEnded;
  rest.longLine = row.longLine >= line ? row.longLine : 0;
  rest.endsBeforeQuote = row.endsBeforeQuote;
  rest.doubt = DataRow::Doubt::None;
  row.text.truncate(at);
  row.gathered = j - 1;
  row.lastLine = line;
  row.atEnd = false;
  row.lastLineEnded = true;
  row.endsBeforeQuote = false;
  if (row.longLine > line) row.longLine = 0;
  Close(row, false);
  Close(rest, false);
  if (!rest.whole && layout_.spansLines && !rest.atEnd) GoOn(rest);
  ++gathered_;
}

void DataRows::GoOn(DataRow& rest) {
  have_ = rest.gathered;
  endsInTab_ = false;
  rest.endsBeforeQuote = false;
  Extend(rest, layout_.wavelengthField > 0 && !rest.text.startsWith(QLatin1Char('"')));
  rest.gathered = have_;
  Close(rest, false);
}

bool DataRows::Next(DataRow& row) {
  if (!held_.empty()) {
    std::swap(row, held_.front());
    held_.pop_front();
  } else {
    if (ended_ == End::Open && gathered_ >= announced_ && !ReadOn()) ended_ = End::Count;
    if (ended_ != End::Open || !Gather(row)) {
      NoteReadOn();
      return false;
    }
  }
  // A row whose fields run on past a whole row into a quote-led field, or,
  // where rows hold no quote mark, into a whole row's more, holds the next
  // row's beginning on its last line (two rows joined on one).
  // Where the rows begin with a quote mark, a row short or past its count
  // ends where a quote-led field inside one of its lines after its first
  // begins the next row (a row's last line joined to the next one's
  // identifier line), wherever a field lost or put in before puts it.
  // (A sound row is whole at its count: one test.)
  if (held_.empty() && (row.Count() > layout_.fields || !row.whole)) [[unlikely]] {
    const std::int64_t quoteInside = rowsQuoted_ && !row.InDoubt() ? QuoteInsideLine(row) : 0;
    if (quoteInside > 0) {
      SplitAtNextRow(row, quoteInside);
    } else if (row.Count() > layout_.fields) {
      if (BeginsNextRow(row))
        SplitAtNextRow(row, NextRowAt(row));
      else if (!layout_.spansLines && !layout_.formatSection && !stopAtCount_ && row.whole && !row.InDoubt())
        PastWhole(row);
    }
  }
  // Where rows stand on one line, a whole row's line may break inside its
  // last field (after its leading digit): the line after it, one field,
  // read with it as well (most rows are followed by a whole one: one test).
  else if (held_.empty() && !layout_.spansLines && !layout_.formatSection && !stopAtCount_ && row.whole &&
           !row.InDoubt() && row.Count() == layout_.fields && row.lineStarts.size() == 1 && row.longLine == 0 &&
           LastFieldGoesOn()) [[unlikely]]
    GatherPieces(row, 0, true);
  // Most rows are neither joined nor ended by a quote mark: no call.
  if (layout_.spansLines && held_.empty() && (row.endsBeforeQuote || (row.whole && row.lineStarts.size() > 1)))
    LookPast(row);
  ++read_;
  if (!row.whole) {
    ++shortRows_;
    if (row.Cut()) ++cut_;
  }
  return true;
}


void DataRows::PassOver(const DataRow& row) {
  --read_;
  --gathered_;
  if (row.Cut()) --cut_;
  if (!row.whole) --shortRows_;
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

bool DataRows::NoteRowsEnded() {
  if ((ended_ != End::EndData && ended_ != End::FileEnd) || Held() >= announced_) return false;
  // The rows after an early END_DATA are not missing: they stand in the
  // file, outside the block, unread, and are said so with their lines.
  const RowsPast past = ended_ == End::EndData ? PastEndData() : RowsPast{};
  f_.Note(ImportFrame::RowsEndedNote(path_, ended_ == End::FileEnd, Held(), announced_, past));
  return true;
}

DataRows::RowsPast DataRows::PastRows() {
  // Counted the one way rows are gathered, up to the first that is not
  // whole; the source goes back to before that one, which costs a pass
  // over the lines before, as rare as it is.
  const std::int64_t gathered = gathered_;
  const End ended = ended_;
  counting_ = true;
  aheadLine_ = -1;  // (a line ahead is prepared again: a keyword line ends the count)
  DataRow row;
  RowsPast past;
  std::int64_t before = in_.LineNumber();
  bool back = false;
  while (Gather(row)) {
    if (!row.whole || row.InDoubt()) {
      // A piece of a row (the rest of one that END_DATA cut, which was
      // named) is no row, and is read past; a line of words (a keyword) is
      // where the rows end.
      const QStringView first = row.fields(1);
      if (first.isEmpty() || first.front().isLetter() || first.front() == u'#' || row.Cut()) {
        back = true;
        break;
      }
      before = in_.LineNumber();
      continue;
    }
    if (past.rows++ == 0) past.from = row.firstLine;
    past.to = row.lastLine;
    before = in_.LineNumber();
  }
  counting_ = false;
  aheadLine_ = -1;
  ended_ = ended;
  gathered_ = gathered;
  if (back) {
    in_.Rewind();
    while (in_.LineNumber() < before && !in_.AtEnd()) in_.Skip();
    aheadLine_ = -1;
  }
  return past;
}

DataRows::RowsPast DataRows::PastEndData() {
  while (!in_.AtEnd() && Ahead().noField) in_.Skip();
  if (in_.AtEnd() || !Ahead().endData) return {};
  in_.Skip();
  endDataPassed_ = true;
  const std::int64_t endLine = in_.LineNumber();
  RowsPast past = PastRows();
  past.endLine = endLine;
  return past;
}

void DataRows::NoteRowsUnread() {
  const bool readBefore = f_.BlocksRead() > 0;
  if (read_ > 0) f_.BlockRead();
  // A row after the block's END_DATA, before any next BEGIN_DATA, stands
  // outside every block: unread, but said with its lines.
  const auto noteOutside = [this] {
    if (layout_.formatSection) return;
    const RowsPast past = PastEndData();
    if (past.rows > 0) f_.NoteRowsOutside(path_, past);
  };
  // Only the count leaves rows unread: a block read on, or one that END_DATA
  // or the end of the file ended, has none. A block that announces none
  // before any block was read is the count's to say (AddAnnouncedSets), or
  // the file holds no specimens.
  if (ended_ == End::EndData && Held() >= announced_) noteOutside();
  if (ended_ != End::Count || (announced_ == 0 && !readBefore)) return;
  // The whole rows up to the first that is not whole, END_DATA or the end of
  // the file are read past: they are rows, which the reader would read past
  // as lines that change nothing. The first that is not whole may be what
  // the reader reads on with (a keyword of a block whose END_DATA is
  // missing).
  const RowsPast past = PastRows();
  if (past.rows > 0) f_.NoteRowsUnread(path_, past.rows, announced_ + before_, past.from, past.to, announced_ == 0);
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
