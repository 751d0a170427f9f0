#include "exchange/exchange_frame.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include <QFileInfo>

#include "app/app.h"
#include "app/file_types.h"
#include "colour/spec_module.h"
#include "exchange/cgats_text.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "platform/text_compare.h"

namespace Exchange {

// ---- Import -----------------------------------------------------------------

namespace {
// Every message an import shows, counted, so that one that made nothing can
// tell whether it has said why.
std::uint64_t gImportMessages = 0;
}  // namespace

ImportStart::ImportStart(CollectionStore& w)
    : w_(w),
      rows_(w.LstId.RowCount()),
      description_(w.Description),
      caption_(w.TotalSpecimensCaption),
      illuminant_(w.illuminantindex),
      illuminantValues_(w.CurrentIlluminant) {}

void ImportStart::Restore() const {
  for (std::int64_t r = w_.LstId.RowCount() - 1; r >= rows_; --r) w_.LstId.RemoveRow(r);
  w_.spec.ResizeTo(rows_ - 1);
  w_.gnspec = w_.LstId.RowCount();
  w_.Description = description_;
  w_.TotalSpecimensCaption = caption_;
  if (w_.illuminantindex != illuminant_) {
    w_.illuminantindex = illuminant_;
    w_.CurrentIlluminant = illuminantValues_;
    w_.UpdateObsIllum();
  }
}

QString ReadFailedMessage(const QString& path, const QString& why) {
  return QStringLiteral("The import file could not be read.\n\n%1: %2. Nothing of it was imported.").arg(path, why);
}

QString NoSpecimensMessage(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  return (name.isEmpty() ? QStringLiteral("The file") : name) + QStringLiteral(" holds no specimens: nothing was imported.");
}

QString NoSpectralValuesMessage(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  return (name.isEmpty() ? QStringLiteral("The file") : name) +
         QStringLiteral(" holds no spectral values: its data rows have no spectral columns, so nothing was imported.");
}

bool NamesWavelengthColumn(QStringView name) {
  // The longest prefix first: "SPECTRAL_" then takes "NM_380", no number.
  static const QLatin1String kPrefixes[] = {QLatin1String("SPECTRAL_NM_"), QLatin1String("SPECTRAL_"),
                                            QLatin1String("SPEC_"), QLatin1String("nm")};
  for (const QLatin1String prefix : kPrefixes) {
    if (!name.startsWith(prefix, Qt::CaseInsensitive)) continue;
    const QStringView number = name.mid(prefix.size());
    if (!Platform::IsNumeric(number, Platform::NumberReading::Period) || !number.front().isDigit()) return false;
    const double nm = Platform::PeriodTextToNumber(number);
    return nm >= 300 && nm <= 830;
  }
  return false;
}

WavelengthColumns WavelengthColumnsOf(CgatsText::LineSource& in) {
  WavelengthColumns columns;
  in.Rewind();
  bool inFormat = false;
  while (!in.AtEnd()) {
    const QString line = in.ReadLine();
    if (!inFormat) {
      if (CgatsText::FirstFieldIs(line, QLatin1String("BEGIN_DATA"))) break;
      inFormat = CgatsText::FirstFieldIs(line, QLatin1String("BEGIN_DATA_FORMAT"));
      continue;
    }
    if (CgatsText::FirstFieldIs(line, QLatin1String("END_DATA_FORMAT"))) break;
    const QString fields = CgatsText::TrimBlanksTabs(CgatsText::ConvertLine(line));
    const CgatsText::SplitRow names(fields);  // views into `fields`
    for (const QStringView name : names.Views()) {
      if (!NamesWavelengthColumn(name)) continue;
      if (columns.count++ == 0) columns.first = name.toString();
      columns.last = name.toString();
    }
  }
  return columns;
}

QString WavelengthColumnsMessage(const QString& path, const WavelengthColumns& columns) {
  const QString name = QFileInfo(path).fileName();
  const QString found = columns.count == 1
                            ? QStringLiteral("1 column by its wavelength, %1").arg(columns.first)
                            : QStringLiteral("%1 columns by their wavelengths, from %2 to %3")
                                  .arg(columns.count)
                                  .arg(columns.first, columns.last);
  return QStringLiteral("%1 holds no spectral values in a layout File > Import reads, so nothing was imported: its "
                        "data format names %2.\n\nFile > Import reads the spectra of a CGATS.17 file as pairs of "
                        "columns, SPECTRAL_NM (the wavelength) followed by SPECTRAL_DEC or SPECTRAL_PCT (its value), "
                        "or as one column for each wavelength, named SPECTRAL_NM and the wavelength (SPECTRAL_NM380, "
                        "SPECTRAL_NM390 and so on), as X-Rite's programs write them.")
      .arg(name.isEmpty() ? QStringLiteral("The file") : name, found);
}

namespace {
// "line N ("name")": a specimen read from a file, named in a message, its
// name shortened as every text a message quotes from a file.
QString RowName(std::int64_t line, const Specimen& s) {
  return QStringLiteral("line %1 (%2)").arg(line).arg(Platform::QuotedExcerpt(QString::fromStdString(s.Id1)));
}
QString LeftOutEntry(std::int64_t line, const Specimen& s, const std::string& why) {
  return RowName(line, s) + QStringLiteral(": ") + QString::fromStdString(why);
}

// A row named by its own first line, `rowLine`, whose value `bad` (from 0)
// on its line `at` is not finite. Apart, as rare as it is.
[[gnu::noinline, gnu::cold]] QString NotFiniteInRow(const Specimen& s, std::int64_t rowLine, std::int64_t bad, std::int64_t at) {
  if (at == rowLine) return LeftOutEntry(at, s, Specimen::NotFiniteProblem(bad + 1));
  return LeftOutEntry(rowLine, s, Specimen::NotFiniteProblem(bad + 1, " on line " + QString::number(at).toStdString()));
}

// UnusableEntry, with the line of value k of the specimen from `valueLine`.
// With `byRow`, the specimen is named by the row's own first line, and a
// value on a later line of it is said where it stands.
template <typename ValueLine>
QString Unusable(const Specimen& s, std::int64_t rowLine, const ValueLine& valueLine, bool byRow = false) {
  if (const std::int64_t bad = s.FirstValueNotFinite(); bad >= 0)
    return byRow ? NotFiniteInRow(s, rowLine, bad, valueLine(bad))
                 : LeftOutEntry(valueLine(bad), s, Specimen::NotFiniteProblem(bad + 1));
  if (s.DataInc == 0) return {};
  const std::string problem = s.SamplingProblem();
  return problem.empty() ? QString() : LeftOutEntry(rowLine, s, problem);
}
}  // namespace

QString UnusableEntry(const Specimen& s, std::int64_t rowLine, std::int64_t valuesFrom) {
  return Unusable(s, rowLine, [&](std::int64_t k) { return valuesFrom >= 0 ? valuesFrom + k : rowLine; });
}

QString LeftOutNote(const QString& path, const QStringList& leftOut) {
  constexpr qsizetype kShown = 10;
  QString text = QStringLiteral("%1: %2 left out:")
                     .arg(path, leftOut.size() == 1 ? QStringLiteral("This specimen was")
                                                    : QStringLiteral("These specimens were"));
  for (qsizetype i = 0; i < std::min(leftOut.size(), kShown); ++i) text += QLatin1Char('\n') + leftOut[i];
  if (leftOut.size() > kShown) text += QStringLiteral("\nand %1 more.").arg(leftOut.size() - kShown);
  return text;
}

ImportFrame::ImportFrame(CollectionStore& w, ImportHooks hooks)
    : w_(w), hooks_(std::move(hooks)), messagesAtStart_(gImportMessages), progress_(hooks_.progress) {}

void ImportFrame::Watch(const CgatsText::LineSource& in) { watched_ = &in; }

void ImportFrame::Message(const QString& text) {
  ++gImportMessages;
  Dialogs::instance().MsgBox(text);
}

void ImportFrame::ReadWhole(Reader reader, const QString& path) {
  try {
    reader(*this, path);
  } catch (const CgatsText::ReadFailed& e) {
    progress_.End();
    start_.Restore();
    if (hooks_.countChanged) hooks_.countChanged();
    Message(ReadFailedMessage(path, e.why));
  }
}

std::shared_ptr<Specimen> ImportFrame::NewSpecimen() {
  auto s = std::make_shared<Specimen>();
  s->DrawWithSpecColor = App::CollSpecDrawWithSpecimenColor;
  return s;
}

std::int64_t ImportFrame::Append(const std::shared_ptr<Specimen>& s) {
  // The store holds exactly the specimens that have rows, so a reader that
  // stops anywhere leaves store, rows and count in step.
  w_.spec.ResizeTo(w_.LstId.RowCount() - 1);
  w_.spec.Append(s);
  const std::int64_t k = w_.spec.LastIndex();
  const std::int64_t r = w_.LstId.AddRow("");
  w_.LstId.SetCell(r, 1, s->Id1);
  w_.LstId.SetCell(r, w_.LstId.ColumnCount() - 1, std::to_string(k));
  w_.gnspec = w_.LstId.RowCount();
  return k;
}

void ImportFrame::Take(const std::shared_ptr<Specimen>& s, std::int64_t valuesFrom) {
  const std::int64_t rowLine = valuesFrom >= 0 ? valuesFrom - 1 : watched_ ? watched_->LineNumber() : 0;
  Keep(s, rowLine, UnusableEntry(*s, rowLine, valuesFrom));
}

void ImportFrame::Take(const std::shared_ptr<Specimen>& s, const DataRow& row, ValueColumns values) {
  Keep(s, row.firstLine,
       Unusable(
           *s, row.firstLine, [&](std::int64_t k) { return row.LineOf(values.first + values.step * k); }, true));
}

void ImportFrame::Take(const std::shared_ptr<Specimen>& s, std::int64_t rowLine,
                       const std::vector<std::int64_t>& valueLines) {
  Keep(s, rowLine, Unusable(*s, rowLine, [&](std::int64_t k) {
         return k >= 0 && k < static_cast<std::int64_t>(valueLines.size()) ? valueLines[static_cast<std::size_t>(k)]
                                                                           : rowLine;
       }));
}

void ImportFrame::Keep(const std::shared_ptr<Specimen>& s, std::int64_t rowLine, QString unusable) {
  spectralValues_.Read(*s);
  if (unusable.isEmpty()) {
    // What the checks let through computes; should the computation still
    // refuse it, it is left out all the same, never kept without its values.
    try {
      w_.ComputeSpecimenAbsolute(*s);
    } catch (const std::exception& e) {
      unusable = LeftOutEntry(rowLine, *s, e.what());
    }
  }
  if (!unusable.isEmpty()) {
    leftOut_.append(unusable);
    return;
  }
  // The specimen now belongs to the window's collection: it keeps only the
  // values it has, as every collection specimen does (an importer fills a
  // full-size array, most of it unused).
  s->KeepOwnValuesOnly();
  Append(s);
  w_.LstId.SetRowColourBox(w_.LstId.RowCount() - 1, SpecModule::ColorBoxOf(*s));
  progress_.Step([this] {
    if (!watched_) return std::int64_t{0};
    const auto [done, total] = watched_->Position();
    return total > 0 ? std::clamp<std::int64_t>(done * 1000 / total, 0, 1000) : std::int64_t{0};
  });
}

void ImportFrame::LeaveOut(const Specimen& s, std::int64_t line, const QString& why) {
  spectralValues_.Read(s);
  leftOut_.append(RowName(line, s) + QStringLiteral(": ") + why);
}

void ImportFrame::LeaveOutOnBeginData(const Specimen& s, std::int64_t line, std::int64_t to) {
  // (Its values unread, it tells nothing of whether the file holds any: it
  // is none of the rows SpectralValuesSeen counts.)
  leftOut_.append(RowName(line, s) + QStringLiteral(": ") +
                  (to == line ? QStringLiteral("its fields stand on the BEGIN_DATA line, after the keyword, where no "
                                               "row begins, so it was not read")
                              : QStringLiteral("its fields stand on the BEGIN_DATA line, after the keyword, where no "
                                               "row begins, so it was not read, nor its lines up to line %1")
                                    .arg(to)));
}

ImportFrame::JoinedRows ImportFrame::LeaveOutWholeOnBeginData(
    const QString& line, std::int64_t at, std::int64_t have, std::int64_t need,
    const std::function<bool(std::int64_t)>& nextBegins, std::int64_t nameColumn,
    const std::function<std::string(const QString&)>& nameOf,
    const std::function<bool(std::int64_t)>& numberRunsOn) {
  JoinedRows rows;
  const auto name = [&] {
    return nameColumn > 0 ? nameOf(CgatsText::Field(line, rows.lastFrom + nameColumn - 1)) : std::string();
  };
  while (have > need) {
    // The fields of the row up to the next one's start: a row's count, or,
    // where rows are numbered, one more (a blank inside a name), or the
    // next number run on the last of them or on the field past them (the
    // row's own fields, less the one the next begins in).
    std::int64_t width = 0;
    if (nextBegins(rows.lastFrom + need)) {
      width = need;
    } else if (numberRunsOn) {
      if (have > need + 1 && nextBegins(rows.lastFrom + need + 1))
        width = need + 1;
      else if (numberRunsOn(rows.lastFrom + need - 1))
        width = need - 1;
      else if (numberRunsOn(rows.lastFrom + need))
        width = need;
    }
    if (width == 0) break;
    auto whole = NewSpecimen();
    whole->Id1 = name();
    LeaveOutOnBeginData(*whole, at, at);
    rows.lastFrom += width;
    have -= width;
    ++rows.whole;
  }
  rows.have = have;
  rows.lastName = name();
  return rows;
}

std::function<bool(std::int64_t)> ImportFrame::NextNumberRunsOn(const QString& line, double& number) {
  if (number < 0) return {};
  return [&line, &number](std::int64_t from) {
    if (!RunsOnValue(CgatsText::Field(line, from), QString::number(static_cast<qint64>(number + 1)))) return false;
    number += 1;
    return true;
  };
}

bool ImportFrame::JoinedWordsOnly(const QString& line, std::int64_t column) {
  double v = 0;
  return column > 0 && !FieldNumber(CgatsText::Field(line, column + 1), v) &&
         !FieldNumber(CgatsText::Field(line, column + 2), v);
}

std::int64_t ImportFrame::PassJoinedRest(CgatsText::LineSource& in, std::int64_t have, std::int64_t need,
                                         bool numbered, bool converted, double number) {
  return PassJoinedRest(in, have, need, numbered, converted, number, {0, 0});
}

std::int64_t ImportFrame::PassJoinedRest(CgatsText::LineSource& in, std::int64_t have, std::int64_t need,
                                         bool numbered, bool converted, double number,
                                         std::pair<std::int64_t, std::int64_t> values, double highest) {
  const auto valueAt = [&](std::int64_t column) {
    return column > need || (values.first > 0 && column >= values.first && column <= values.second);
  };
  // (One that holds all its fields may still go on with the line after it:
  // a line break inside its last value.)
  for (bool atFirst = true; (have < need || (atFirst && have == need)) && !in.AtEnd(); atFirst = false) {
    const QString& next = in.NextLine();
    if (CgatsText::HoldsNoField(next)) break;
    const QString line = converted ? CgatsText::ConvertLine(next) : next;
    const CgatsText::SplitRow fields(QStringView(line), QChar(u'\t'));
    const QStringView first = CgatsText::TrimBlanksTabs(fields(1));
    double v = 0;
    // (A keyword line, END_DATA too, is none of a row's.)
    if (!first.isEmpty() && first.front().isLetter() && CgatsText::IsHeaderKeyword(first)) break;
    if (first.compare(QLatin1StringView("END_DATA"), Qt::CaseInsensitive) == 0) break;
    // (A line break inside a field: its pieces are one.)
    const std::int64_t count = CgatsText::FieldCount(line) - (converted ? 1 : 0);
    // Where rows are numbered, a whole number begins the next row, unless
    // the line, no whole row itself, holds exactly the fields the joined row
    // lacks: the rest of a value a line break parted, or the values after it.
    // (Or one field more: a row whose fields do not fit its format, a name
    // the format lacks or a blank in a name, is as much the rest of a row
    // its break parted; it is left out with its lines all the same. Not
    // where the line begins with the next running number: that is the next
    // row's head, after a joined row that lost a field. So where the
    // joined row lacks a field and that number comes before a field that
    // holds none, where the rest would put it in a value column: "2", then
    // the next row's name, its values on the line after.)
    // (So, where the joined row's own number is lost, is any running number
    // before a field that holds none where a value column would take it:
    // no value's rest puts a word there.)
    const std::int64_t over = have + count - 1 - need;
    const bool headLaidOut = count >= 2 && valueAt(have + 1) && !NumberLed(CgatsText::TrimBlanksTabs(fields(2)));
    const bool nextHead = number >= 0
                              ? FieldNumber(first, v) && v == number + 1 && (have >= need || over > 0 || headLaidOut)
                              : numbered && headLaidOut && WholeNumber(first, v);
    // (Where rows are numbered, a line that begins with no whole number is
    // no whole row by itself, whatever its count: a name's rest too.)
    const bool noRowByItself = count < need || (numbered && !WholeNumber(first, v));
    bool rest = noRowByItself && over >= -1 && over <= 1 && !nextHead;
    // (Nor is a whole number alone on its line where a word, or a quoted
    // name, begins the line after it: a row's running number, its name and
    // values on the lines after it. A value's rest is followed by the next
    // row, which begins with its number. Looked at only then: it sends the
    // source back. A number that no row of the block may have, not above
    // the joined row's or past the count's last, is a value's rest whatever
    // follows it: 60 of 0.1060 after row 1 of 13, or 0 of 0.1360.)
    if (rest && numbered && count == 1 && WholeNumber(first, v) && v > number && v <= highest) [[unlikely]] {
      if (const std::optional<QString> after = LineAfterNext(in, converted)) {
        const QStringView lead = CgatsText::TrimBlanksTabs(CgatsText::SplitRow(QStringView(*after), QChar(u'\t'))(1));
        rest = lead.isEmpty() || !(lead.front().isLetter() || lead.front() == u'"') ||
               CgatsText::IsHeaderKeyword(lead);
      }
    }
    if (numbered ? WholeNumber(first, v) && !rest : !NumberLed(first)) break;
    if (over > (rest ? 1 : 0)) break;
    // (A word is no value, nor the rest of one: where the row's next field
    // and the rest of its last both stand where values do, it begins the
    // next row, a name its line break parted from its values.)
    // (A line that begins with the separator, broken right after one, holds
    // no word there, nor a row's head: it goes on.)
    const bool word = !first.isEmpty() && !NumberLed(first);
    if (word && valueAt(have) && valueAt(have + 1)) break;
    // (Nor is a line laid out as a row's head, words up to the first value
    // column and a number in it: it begins the next row by the layout's own
    // marks, whatever the joined row still lacks.)
    if (values.first > 1 && word) {
      bool head = NumberLed(CgatsText::TrimBlanksTabs(fields(values.first)));
      for (std::int64_t c = 2; head && c < values.first; ++c) {
        const QStringView f = CgatsText::TrimBlanksTabs(fields(c));
        head = !f.isEmpty() && !NumberLed(f);
      }
      if (head) break;
    }
    have += count;
    in.Skip();
  }
  return in.LineNumber();
}

void ImportFrame::LeaveOutNotANumber(const Specimen& s, std::int64_t line, const QString& what, QStringView text) {
  LeaveOut(s, line, Platform::NoNumberReason(what, text));
}

void ImportFrame::LeaveOutCut(const Specimen& s, std::int64_t line) {
  spectralValues_.Read(s);
  leftOut_.append(LeftOutEntry(line, s, "the file ends before all its values"));
}

void ImportFrame::LeaveOutMiscounted(const Specimen& s, std::int64_t line, std::int64_t fields,
                                     std::int64_t declared, const char* announcer) {
  // (A row of more fields than a header that names some had its spectrum
  // read a column off, if at all: it tells nothing of whether the file's
  // rows hold spectral values, so a block whose only row is one over is no
  // file without spectral columns. A short row's are its own.)
  if (declared <= 0 || fields <= declared) spectralValues_.Read(s);
  const std::string counts = "its row holds " + std::to_string(fields) + (fields == 1 ? " field where " : " fields where ") +
                             announcer + " " + std::to_string(declared);
  if (fields < declared) {
    const std::int64_t missing = declared - fields;
    leftOut_.append(LeftOutEntry(
        line, s, counts + (missing == 1 ? ": a value is missing" : ": " + std::to_string(missing) + " values are missing")));
    return;
  }
  leftOut_.append(LeftOutEntry(line, s,
                               counts +
                                   ": its fields do not fit the header (a name with a blank in it and no quotes "
                                   "around it, or with a quote mark inside, moves every value after it one column "
                                   "on)"));
}

void ImportFrame::LeaveOutLinesInDoubt(const Specimen& s, const DataRow& row) {
  if (row.doubt == DataRow::Doubt::Split && row.brokenInField) {
    LeaveOut(s, row.firstLine,
             QStringLiteral("its row is split over lines %1 and %2 by a line break inside one of its fields, where a row "
                            "of this file stands on one line")
                 .arg(row.doubtFrom)
                 .arg(row.doubtTo));
    return;
  }
  if (row.doubt == DataRow::Doubt::Split && row.lineStarts.size() == 2 && row.lineStarts[1].first == 2 &&
      !NumberLed(row.fields(1))) [[unlikely]] {
    // A field alone on a line that no number leads carries no mark of a
    // row's start, as a running number does: it is the name of the row on
    // the line after it, that row's line broken after its name, or a line
    // of its own (a word) before a row that lacks a field. The two fit
    // alike, and either way the row is left out: each line is named by
    // itself, in words true of both.
    LeaveOut(s, row.firstLine,
             QStringLiteral("it holds one field alone, no number: the name of a row whose line broke after it, the "
                            "rest on line %1 (%2 fields), or a line of its own before a row on that line that lacks "
                            "a field; which, cannot be told, where a row of this file stands on one line")
                 .arg(row.doubtTo)
                 .arg(row.Count() - 1));
    return;
  }
  if (row.doubt == DataRow::Doubt::Split) {
    LeaveOut(s, row.firstLine,
             QStringLiteral("its row is split over lines %1 %2 %3, %4, where a row of this file stands on one line")
                 .arg(row.doubtFrom)
                 .arg(row.lineStarts.size() > 2 ? QStringLiteral("to") : QStringLiteral("and"))
                 .arg(row.doubtTo)
                 .arg(row.overfull ? QStringLiteral("its first holding more than a row's fields by itself")
                                   : QStringLiteral("each short of a row's fields")));
    return;
  }
  if (row.doubt == DataRow::Doubt::Pieces) {
    LeaveOut(s, row.firstLine,
             QStringLiteral("lines %1 to %2 hold pieces of rows, each short of a row's fields, that read as rows in "
                            "more than one way alike, so which row a piece on them belongs to cannot be told, where a "
                            "row of this file stands on one line")
                 .arg(row.doubtFrom)
                 .arg(row.doubtTo));
    return;
  }
  LeaveOut(s, row.firstLine,
           (row.doubtAllShort
                ? QStringLiteral("lines %1 to %2 hold rows each short of its fields, which read as rows in more than "
                                 "one way alike, so which row a field on them belongs to cannot be told")
                : QStringLiteral("lines %1 to %2 hold one whole row and one short of its fields whichever way they "
                                 "are joined, so which row a field on them belongs to cannot be told"))
               .arg(row.doubtFrom)
               .arg(row.doubtTo));
}

void ImportFrame::TakeOverfullPairs(const std::shared_ptr<Specimen>& s, const DataRow& row, ValueColumns values,
                                    std::int64_t declared) {
  // A step of 0 here is no spectrum the row lacks but one its shifted fields
  // made up (a name's word read as a wavelength, a value as the next one).
  bool fits = UnusableEntry(*s, row.lastLine).isEmpty() && s->SamplingProblem().empty();
  // Only the first two wavelengths give the spectrum's; a surplus field
  // among the pairs shifts those after it, so each pair read must still
  // hold its own wavelength, or its values would be kept a column off.
  for (std::int64_t k = 0; fits && k < s->NumData; ++k) {
    double nm = 0;
    fits = FieldNumber(row.fields(values.first - 1 + 2 * k), nm) &&
           Platform::TruncToInt64(nm) == s->DataStart + k * s->DataInc;
  }
  if (fits)
    Take(s, row, values);
  else
    LeaveOutMiscounted(*s, row.firstLine, row.Count(), declared);
}

void ImportFrame::TakeMaybeCut(const std::shared_ptr<Specimen>& s, const DataRow& row, ValueColumns values) {
  const std::int64_t before = Made();
  Take(s, row, values);
  NoteMaybeCut(before, *s, row.lastLine);
}

void ImportFrame::TakeMaybeCut(const std::shared_ptr<Specimen>& s, std::int64_t rowLine,
                               const std::vector<std::int64_t>& valueLines, std::int64_t lastLine) {
  const std::int64_t before = Made();
  Take(s, rowLine, valueLines);
  NoteMaybeCut(before, *s, lastLine);
}

void ImportFrame::NoteMaybeCut(std::int64_t before, const Specimen& s, std::int64_t lastLine) {
  // One left out for a fault of its own is named for that alone.
  if (Made() == before) return;
  Note(QStringLiteral("%1: %2 was kept, but the file ends inside or right after its last value, without END_DATA, "
                      "so that value may be cut.")
           .arg(QString::fromStdString(w_.wcollectionfile), RowName(lastLine, s)));
}

void ImportFrame::LeaveOutLongLine(const Specimen& s, std::int64_t line, std::int64_t longLine) {
  LeaveOut(s, line,
           QStringLiteral("line %1 is longer than the megabyte a line may hold, so the rest of it, with the fields "
                          "it holds, was not read")
               .arg(longLine));
}

void ImportFrame::NoteComment(const QString& path, std::int64_t line) {
  if (commentNoted_) return;
  commentNoted_ = true;
  Note(QStringLiteral("%1: line %2, which begins with \"#\", was read as a comment: it holds no whole row.")
           .arg(path)
           .arg(line));
}

void ImportFrame::NoteLongLine(const QString& path, std::int64_t line) {
  if (longLineNoted_) return;
  longLineNoted_ = true;
  Note(QStringLiteral("%1: line %2 is longer than the megabyte a line may hold: only its first megabyte was read.")
           .arg(path)
           .arg(line));
}

void ImportFrame::NoteNoRow(const QString& path, std::int64_t line) {
  if (noRows_++ > 0) return;
  noRowPath_ = path;
  noRowLine_ = line;
}

void ImportFrame::NoteKeywordLine(const QString& path, std::int64_t line, const QString& keyword) {
  if (keywordLines_++ > 0) return;
  keywordPath_ = path;
  keywordLine_ = line;
  keyword_ = keyword;
}

void ImportFrame::NoteWordLine(const QString& path, std::int64_t line, const QString& word, bool afterRow) {
  if (wordLines_++ > 0) return;
  wordPath_ = path;
  wordLine_ = line;
  word_ = word;
  wordAfterRow_ = afterRow;
}

namespace {
// "1 more line", "3 more such lines": the lines a note counts after the one
// it names.
QString MoreLines(std::int64_t n, const char* such) {
  return QStringLiteral("%1 more%2 %3")
      .arg(n)
      .arg(QLatin1StringView(such), n == 1 ? QStringLiteral("line") : QStringLiteral("lines"));
}
}  // namespace

QStringList ImportFrame::Notes() const {
  QStringList parts = notes_;
  if (keywordLines_ == 1)
    parts.append(QStringLiteral("%1: line %2 begins with the keyword %3 inside a data block, where no row holds it: it "
                                "is no row, and was passed over.")
                     .arg(keywordPath_)
                     .arg(keywordLine_)
                     .arg(keyword_));
  else if (keywordLines_ > 1)
    parts.append(QStringLiteral("%1: line %2 begins with the keyword %3 inside a data block, where no row holds it, "
                                "and %4 with a keyword there: they are no rows, and were passed over.")
                     .arg(keywordPath_)
                     .arg(keywordLine_)
                     .arg(keyword_)
                     .arg(MoreLines(keywordLines_ - 1, "") +
                          (keywordLines_ == 2 ? QStringLiteral(" begins") : QStringLiteral(" begin"))));
  if (wordLines_ > 0) {
    // (Where the word stands after a row on its line, the line is that
    // row's: only the word is no row.)
    const bool one = wordLines_ == 1;
    const QString text =
        wordAfterRow_
            ? QStringLiteral("%1: line %2 goes on, after a row's fields, with the word %3, which does not fit a row's "
                             "fields: that word") +
                  (one ? QStringLiteral(" is no row of its data block, and was passed over.")
                       : QStringLiteral(" and %4 with a word that fits no row are no rows of their data blocks: they "
                                        "were passed over."))
            : QStringLiteral("%1: line %2, which begins with the word %3 and does not fit a row's fields,") +
                  (one ? QStringLiteral(" is no row of its data block: it was passed over.")
                       : QStringLiteral(" and %4 are no rows of their data blocks: they were passed over."));
    const QString said = text.arg(wordPath_).arg(wordLine_).arg(Platform::QuotedExcerpt(word_));
    parts.append(one ? said : said.arg(MoreLines(wordLines_ - 1, wordAfterRow_ ? "" : " such")));
  }
  if (noRows_ == 1)
    parts.append(QStringLiteral("%1: line %2, which is short of a row's fields and holds no name where a row holds "
                                "one, is no row of its data block: it was passed over.")
                     .arg(noRowPath_)
                     .arg(noRowLine_));
  else if (noRows_ > 1)
    parts.append(QStringLiteral("%1: line %2, which is short of a row's fields and holds no name where a row holds "
                                "one, and %3 are no rows of their data blocks: they were passed over.")
                     .arg(noRowPath_)
                     .arg(noRowLine_)
                     .arg(MoreLines(noRows_ - 1, " such")));
  return parts;
}

void ImportFrame::SetCount(std::int64_t n) {
  w_.TotalSpecimensCaption = SpecModule::SpecimenCountCaption(n);
  if (hooks_.countChanged) hooks_.countChanged();
}

bool ImportFrame::KeepRowsRead() {
  w_.gnspec = w_.LstId.RowCount();
  w_.spec.ResizeTo(w_.gnspec - 1);
  if (w_.gnspec < 1) return false;
  // The rows kept can be saved, and are not lost without a question.
  w_.EnableSaveAs = true;
  w_.SetListModified();
  SetCount(w_.gnspec);
  // The rows read join the window's list a piece at a time, the windows
  // repainting between two pieces (the file is read: the progress is full).
  w_.ShowHeldRows([this](std::int64_t, std::int64_t) { progress_.Step([] { return std::int64_t{1000}; }); });
  return true;
}

void ImportFrame::Finish() {
  if (spectralValues_.NoneInWhatWasRead()) {
    progress_.End();
    start_.Restore();
    if (hooks_.countChanged) hooks_.countChanged();
    const QString path = QString::fromStdString(w_.wcollectionfile);
    Message(wavelengthColumns_.count > 0 ? WavelengthColumnsMessage(path, wavelengthColumns_)
                                         : NoSpectralValuesMessage(path));
    return;
  }
  if (KeepRowsRead()) {
    w_.LstId.SetListIndex(0);
    w_.SelectSpecimen();
    if (hooks_.listFocus) hooks_.listFocus();
    w_.ListRefresh();
    if (hooks_.redraw) hooks_.redraw();
  } else if (!w_.TotalSpecimensCaption.empty()) {
    SetCount(0);
  }
  // The progress stays up while the rows are shown, and goes before a message.
  progress_.End();
  QStringList parts = Notes();
  if (!leftOut_.isEmpty()) parts.append(LeftOutNote(QString::fromStdString(w_.wcollectionfile), leftOut_));
  // (A line cut at its megabyte, said, never tells why nothing was imported;
  // notes of rows not read say why, and that nothing was.)
  if (Made() == 0 && leftOut_.isEmpty() && gImportMessages == messagesAtStart_) {
    if (parts.size() == (longLineNoted_ ? 1 : 0))
      parts << NoSpecimensMessage(QString::fromStdString(w_.wcollectionfile));
    else
      parts << QStringLiteral("%1: nothing was imported.").arg(QString::fromStdString(w_.wcollectionfile));
  }
  if (!parts.isEmpty()) Message(parts.join(QStringLiteral("\n\n")));
}

void ImportFrame::Stopped(const QString& why) {
  // The rows kept show their values, as at the end of a whole import.
  if (KeepRowsRead()) w_.ListRefresh();
  progress_.End();
  QStringList parts = Notes();
  parts.append(why);
  if (!leftOut_.isEmpty()) parts.append(LeftOutNote(QString::fromStdString(w_.wcollectionfile), leftOut_));
  Message(parts.join(QStringLiteral("\n\n")));
}

namespace {
// "the row on line N" (or "on lines N to M") / "the 2 rows on lines N to M".
QString RowsOnLines(const DataRows::RowsPast& past) {
  if (past.rows == 1)
    return past.from == past.to ? QStringLiteral("the row on line %1").arg(past.from)
                                : QStringLiteral("the row on lines %1 to %2").arg(past.from).arg(past.to);
  return QStringLiteral("the %1 rows on lines %2 to %3").arg(past.rows).arg(past.from).arg(past.to);
}
}  // namespace


QString ImportFrame::RowsEndedNote(const QString& path, bool fileEnds, std::int64_t there, std::int64_t announced,
                                   const DataRows::RowsPast& past, bool insideLast) {
  const QString ended = QStringLiteral("%1: %2 %3 of the %4 data rows that NUMBER_OF_SETS announced")
                            .arg(path)
                            .arg(fileEnds ? QStringLiteral("the file ends") : QStringLiteral("END_DATA comes"))
                            .arg(fileEnds && insideLast ? QStringLiteral("inside row %1").arg(there)
                                                        : QStringLiteral("after %1").arg(there))
                            .arg(announced);
  // Where the file ends, the rows it lacks are missing; END_DATA may stand
  // before rows of the file, which are then said with their lines, or
  // before another block: it says nothing of rows it cannot see.
  if (fileEnds) {
    const std::int64_t missing = announced - there - past.rows;
    return missing > 0 ? ended + QStringLiteral(" (%1 missing).").arg(missing) : ended + u'.';
  }
  if (past.rows == 0) return ended + u'.';
  return ended + QStringLiteral(": %1 after it %2 outside the data block, so %3 not read.")
                     .arg(RowsOnLines(past), past.rows == 1 ? QStringLiteral("stands") : QStringLiteral("stand"),
                          past.rows == 1 ? QStringLiteral("it was") : QStringLiteral("they were"));
}

void ImportFrame::NoteRowsOutside(const QString& path, const DataRows::RowsPast& past) {
  rowsSaidOutside_ += past.rows;
  Note(QStringLiteral("%1: %2%3 %4 outside any data block, so %5 not read.")
           .arg(path, RowsOnLines(past),
                past.endLine > 0 ? QStringLiteral(", after END_DATA on line %1,").arg(past.endLine) : QString(),
                past.rows == 1 ? QStringLiteral("stands") : QStringLiteral("stand"),
                past.rows == 1 ? QStringLiteral("it was") : QStringLiteral("they were")));
}

bool ImportFrame::PassRowsOutside(CgatsText::LineSource& in, const QString& path) {
  if (!outsideLayout_ || in.AtEnd()) return false;
  const QStringView next = CgatsText::TrimBlanksTabs(QStringView(in.NextLine()));
  if (!outside_) {
    // Rows before the block's END_DATA are the block's (unread where no
    // count announced them): only past it are they outside.
    qsizetype cut = 0;
    while (cut < next.size() && next[cut] != u'\t' && next[cut] != u' ') ++cut;
    outside_ = next.first(cut).compare(QLatin1StringView("END_DATA"), Qt::CaseInsensitive) == 0;
    return false;
  }
  // A keyword line is none: a line that begins otherwise may be a row (a
  // quoted identifier, a number, a name), which only the layout's reading
  // tells.
  // (A blank or "#" line between a row's head on a keyword line and its
  // rest keeps the two together.)
  if (next.isEmpty() || next.front() == u'#') return false;
  const std::int64_t rowOnFormatEnd = std::exchange(rowOnFormatEnd_, 0);
  if (next.front().isLetter()) {
    qsizetype word = 0;
    while (word < next.size() && next[word] != u'\t' && next[word] != u' ') ++word;
    if (CgatsText::IsHeaderKeyword(next.first(word))) {
      // A keyword line that goes on, after its keyword's value, with a whole
      // row of the layout (the line end before that row lost): the row
      // stands outside every block as well, said with its line; the keyword
      // is the reader's to read. So where a BEGIN_DATA stands between, its
      // line end lost too: it opens no block where a line does not begin
      // with it.
      // (Only a line of a keyword, its value and more is converted: a
      // keyword line of its own costs a count of its parting characters.)
      const bool cells = outsideLayout_->split == RowLayout::Split::AtSeparator;
      const QChar sep = outsideLayout_->FieldSeparator();
      qsizetype parts = 0;
      for (const QChar c : next) parts += c == sep || (!cells && c == u' ') ? 1 : 0;
      const QString line = parts < 2                      ? QString()
                           : cells                        ? next.toString()
                                                          : CgatsText::ConvertLine(next.toString());
      QString after = CgatsText::TrimBlanksTabs(line.section(sep, 2));
      if (CgatsText::FirstFieldIs(after, QLatin1String("BEGIN_DATA")))
        after = CgatsText::TrimBlanksTabs(after.section(sep, 1));
      double v = 0;
      // (Not BEGIN_DATA's: it opens the block, whose reader names the rows
      // joined to it.)
      const bool opens = next.first(word).compare(QLatin1StringView("BEGIN_DATA"), Qt::CaseInsensitive) == 0;
      // (Where rows may begin with a running number, a row begins with one,
      // or with a name where the layout's numbers stand after it, as a
      // block's first row tells of names: an X-Rite SAMPLE_ID may hold
      // names; a quoted one, a row that lost its number. The format's names
      // again are no row.)
      const auto rowHead = [&] {
        if (!outsideLayout_->firstIsNumber) return true;
        const QString first = CgatsText::Field(after, 1, sep);
        if (FieldNumber(first, v)) return true;
        return !first.isEmpty() && (first.front().isLetter() || first.front() == u'"') &&
               outsideLayout_->numbersFrom > 1 &&
               FieldNumber(CgatsText::Field(after, outsideLayout_->numbersFrom, sep), v);
      };
      // (A row that stands on this line alone, outside every block, or with
      // its rest on the line after: the lines that go on with it, as the
      // rest of a row that END_DATA cut, are no row of their own, as short
      // of a row's fields as it holds of them, `has`.)
      const auto sayRowHere = [&](std::int64_t lines = 1, std::int64_t has = -1) {
        DataRows::RowsPast past;
        past.rows = 1;
        past.from = past.lastFrom = in.LineNumber() + 1;
        past.to = past.from + lines - 1;
        NoteRowsOutside(path, past);
        if (has >= 0) RowCutOutside(in.LineNumber() + 1, has);
      };
      const std::int64_t fieldsHere = after.isEmpty() ? 0 : CgatsText::FieldCount(after, sep);
      if (!opens && fieldsHere >= outsideLayout_->fields && rowHead()) {
        // (Its last value may go on over a line break.)
        sayRowHere(1, fieldsHere == outsideLayout_->fields ? outsideLayout_->fields - 1 : -1);
      } else if (!opens && !after.isEmpty() && !outsideLayout_->quoteBeginsRow && rowHead()) [[unlikely]] {
        // A row's head there, short of its fields, whose rest the line after
        // it holds (a line break inside the row, or inside a value of it):
        // that row begins on this line, and is said from it.
        if (const std::optional<QString> line2 = LineAfterNext(in, !cells)) {
          const QString rest = CgatsText::TrimBlanksTabs(*line2);
          const std::int64_t have = CgatsText::FieldCount(after, sep) + CgatsText::FieldCount(rest, sep);
          // (Or, where the head ends inside a quoted name, its rest.)
          const bool quoteOpen = CgatsText::OpensQuote(CgatsText::TrimBlanksTabs(after.section(sep, -1)));
          if (!rest.isEmpty() && (NumberLed(rest) || quoteOpen) &&
              (have == outsideLayout_->fields || have == outsideLayout_->fields + 1)) {
            // (The two make one row, whether the break parted two fields or
            // one, its pieces one field, the rest beginning with the
            // separator after the break.)
            sayRowHere(2, outsideLayout_->fields - CgatsText::FieldCount(rest, sep));
          } else if (outsideLayout_->firstIsNumber && !rest.isEmpty() && NumberLed(rest)) {
            // (Where rows begin with a running number and the line after
            // begins one of its own, the row's head is a row by itself, short
            // of its fields, and said so.)
            sayRowHere();
          }
        }
      } else if (!opens && outsideLayout_->quoteBeginsRow) {
        // Where rows begin with a quoted identifier, one after the keyword's
        // value (END_DATA_FORMAT takes none), or after a BEGIN_DATA there,
        // begins a row of more lines than this one: the lines after it that
        // hold that row's rest are said from this line, where it begins.
        QStringView rest = CgatsText::TrimBlanksTabs(next.sliced(word));
        const auto skipField = [&rest] {
          const qsizetype end = rest.indexOf(u'\t');
          rest = end < 0 ? QStringView() : CgatsText::TrimBlanksTabs(rest.sliced(end));
        };
        if (next.first(word).compare(QLatin1StringView("END_DATA_FORMAT"), Qt::CaseInsensitive) != 0) skipField();
        if (CgatsText::FirstFieldIs(rest, QLatin1String("BEGIN_DATA"))) skipField();
        // A whole row there is said at once, as one after a keyword's value
        // is (above): the line after it begins what it begins, a row of its
        // own or a line of words, or holds the rest of its last value.
        // (A converted line ends with the TAB that would part it from the
        // next: no field of its own.)
        const bool quoted = rest.startsWith(u'"');
        const std::int64_t restFields =
            quoted ? CgatsText::FieldCount(CgatsText::ConvertLine(rest.toString()), sep) - 1 : 0;
        if (quoted && restFields >= outsideLayout_->fields) {
          sayRowHere(1, restFields == outsideLayout_->fields ? outsideLayout_->fields - 1 : -1);
        } else if (quoted) {
          // (One short of its fields before a quote-led line that holds a
          // whole row of its own is a row by itself as well, but for one that
          // ends inside a quoted field, which that line closes. The look at
          // that line moves the source: `next` and `rest`, views of its line,
          // are read no more.)
          const bool endsInQuote = CgatsText::OpensQuote(rest.sliced(rest.lastIndexOf(sep) + 1));
          const std::optional<QString> line2 = LineAfterNext(in, false);
          if (!endsInQuote && line2 && CgatsText::TrimBlanksTabs(QStringView(*line2)).startsWith(u'"') &&
              CgatsText::FieldCount(CgatsText::ConvertLine(*line2), sep) - 1 >= outsideLayout_->fields)
            sayRowHere();
          else
            rowOnFormatEnd_ = in.LineNumber() + 1;
        }
      }
      return false;
    }
  }
  // A line that begins no whole row sends the source back to where it
  // stood, a pass over the lines before: a few such lines are looked at, so
  // that a file of many costs no pass for each.
  constexpr std::int64_t kLooks = 16;
  if (outsideMisses_ >= kLooks) return false;
  DataRows rows(*this, in, path, *outsideLayout_, 0);
  rows.OutsideBlocks();
  if (cutOutsideEnd_ > 0 && in.LineNumber() == cutOutsideEnd_) rows.AfterShortRow(cutOutsideFields_);
  cutOutsideEnd_ = 0;
  DataRows::RowsPast past = rows.PastRows(true);
  if (past.rows == 0) {
    ++outsideMisses_;
    // (A line of words between a row's head on a keyword line and the rest
    // of that row is passed over: the rest still goes with the head.)
    rowOnFormatEnd_ = rowOnFormatEnd;
    return false;
  }
  // (Lines passed over between, a line of words, are none of its.)
  if (rowOnFormatEnd > 0 && past.from > rowOnFormatEnd) past.from = rowOnFormatEnd;
  // Where rows begin with a quoted identifier, a row short of its fields
  // right before BEGIN_DATA, with a line after it that begins no row, goes
  // on past it: the block is read from that row's first line, BEGIN_DATA a
  // keyword line inside it (as where it opens a block again, DataRows::Next).
  // (So does one whole only by its count, a line of words among its pairs
  // standing in for the pair BEGIN_DATA parted from it.)
  if (outsideLayout_->quoteBeginsRow && past.LastLacksFields() && past.to == in.LineNumber() &&
      !in.AtEnd() && CgatsText::FirstFieldIs(in.NextLine(), QLatin1String("BEGIN_DATA"))) {
    in.Skip();
    const QStringView after = CgatsText::TrimBlanksTabs(QStringView(in.NextLine()));
    const bool goesOn = !in.AtEnd() && NumberLed(after);
    in.BackTo(goesOn ? past.lastFrom - 1 : past.to);
    if (goesOn) {
      --past.rows;
      restSaidOn_ = past.lastAfterOnLine ? past.lastFrom : 0;
      past.to = past.toBefore;
      blockHere_ = true;
    }
  }
  if (past.rows > 0) NoteRowsOutside(path, past);
  return past.rows > 0;
}

void ImportFrame::PassRowsSwallowed(CgatsText::LineSource& in, const QString& path, std::int64_t formatLine) {
  PassRowsThrough(in, path, formatLine, std::numeric_limits<std::int64_t>::max());
}

void ImportFrame::PassRowsThrough(CgatsText::LineSource& in, const QString& path, std::int64_t after,
                                  std::int64_t last) {
  in.BackTo(after);
  while (!in.AtEnd() && in.LineNumber() < last)
    if (!PassRowsOutside(in, path)) in.Skip();
}

std::optional<QString> ImportFrame::LineAfterNext(CgatsText::LineSource& in, bool converted) {
  const std::int64_t here = in.LineNumber();
  in.Skip();
  std::optional<QString> line;
  if (!in.AtEnd()) line = converted ? CgatsText::ConvertLine(in.NextLine()) : in.NextLine();
  in.BackTo(here);
  return line;
}

bool ImportFrame::PassRowsInFormat(CgatsText::LineSource& in, const QString& path, std::int64_t formatLine,
                                   const QString& names) {
  if (!outside_ || !outsideLayout_) return false;
  const QString first = CgatsText::Field(names, 1);
  if (!NumberLed(first) && !(outsideLayout_->quoteBeginsRow && first.startsWith(u'"'))) return false;
  PassRowsThrough(in, path, formatLine, in.LineNumber());
  return true;
}

QString ImportFrame::NoCountSaid(QStringView text, const char* noun, const QString& where) {
  double number = 0;
  const bool isNumber = FieldNumber(text, number);
  const std::int64_t count = Platform::TruncToInt64(number);
  const QString value = isNumber && CgatsText::TrimBlanksTabs(text) == QString::number(count)
                            ? QString::number(count)
                            : Platform::QuotedExcerpt(CgatsText::TrimBlanksTabs(text));
  return QStringLiteral("NUMBER_OF_SETS%1 is %2, which announces no %3%4")
      .arg(where, value, QLatin1StringView(noun), isNumber ? QString() : QStringLiteral(": it is no number"));
}

void ImportFrame::AddAnnouncedSets(std::int64_t& announced, QStringView text, const QString& path) {
  setsRead_ = true;
  double number = 0;
  const bool isNumber = FieldNumber(text, number);
  const std::int64_t count = Platform::TruncToInt64(number);
  if (!isNumber || count <= 0) {
    // What the field holds, as the file has it: a count of 0 over rows that
    // follow is never passed over as a file without specimens.
    Note(QStringLiteral("%1: %2.").arg(path, NoCountSaid(text, "data rows")));
    return;
  }
  announced = count > std::numeric_limits<std::int64_t>::max() - announced ? std::numeric_limits<std::int64_t>::max()
                                                                            : announced + count;
  lastAnnounced_ = announced;
}

void ImportFrame::NoteRowsUnread(const QString& path, std::int64_t rows, std::int64_t announced,
                                 std::int64_t from, std::int64_t to, bool second) {
  const QString lines = from == to ? QStringLiteral("line %1").arg(from) : QStringLiteral("lines %1 to %2").arg(from).arg(to);
  if (second && blocksRead_ == 0) {
    Note(QStringLiteral("%1: no NUMBER_OF_SETS line announces the %2 of its data block, on %3, so %4 could not be "
                        "imported.")
             .arg(path, rows == 1 ? QStringLiteral("row") : QStringLiteral("%1 rows").arg(rows), lines,
                  rows == 1 ? QStringLiteral("it") : QStringLiteral("they")));
    return;
  }
  if (second) {
    Note(QStringLiteral("%1: the file holds a %2 data block, on %3, without a NUMBER_OF_SETS of its own: its %4 "
                        "not read.")
             .arg(path, blocksRead_ == 1 ? QStringLiteral("second") : QStringLiteral("further"), lines,
                  rows == 1 ? QStringLiteral("row was") : QStringLiteral("%1 rows were").arg(rows)));
    return;
  }
  Note(QStringLiteral("%1: the data block holds %2 after the %3 that NUMBER_OF_SETS announced, on %4: %5 not read.")
           .arg(path,
                rows == 1 ? QStringLiteral("1 more whole row") : QStringLiteral("%1 more whole rows").arg(rows),
                QString::number(announced), lines,
                rows == 1 ? QStringLiteral("it was") : QStringLiteral("they were")));
}

QString ImportFrame::CannotRead(const QString& path, const QString& why) {
  return QStringLiteral("The import file could not be read.\n\n%1: %2").arg(path, why);
}

bool ImportFrame::OpenSpectral(CgatsText::LineSource& in, const QString& path, SpectralFile file) {
  QString error;
  if (!in.Open(path, &error)) {
    Message(CannotRead(path, error));
    return false;
  }
  const bool spectral = CgatsText::HasSpectralData(in);
  // A file that holds its spectra in columns of another layout is told so,
  // and which they are, rather than that it holds none.
  if (file == SpectralFile::CGATS17) wavelengthColumns_ = WavelengthColumnsOf(in);
  if (!spectral) {
    Message(wavelengthColumns_.count > 0
                ? WavelengthColumnsMessage(path, wavelengthColumns_)
                : QStringLiteral("Unable to process the %1 file because it does not contain spectral data.")
                      .arg(file == SpectralFile::SOCS ? QStringLiteral("SOCS") : QStringLiteral("CGATS.17")));
    return false;
  }
  in.Rewind();
  in.ReadLine();
  return true;
}

// ---- Export -----------------------------------------------------------------

std::vector<std::int64_t> RowsToExport(const CollectionStore& w, bool all) {
  std::vector<std::int64_t> out;
  const std::int64_t rows = std::min<std::int64_t>(w.gnspec, w.LstId.RowCount());
  for (std::int64_t r = 0; r < rows; ++r) {
    if (!all && !w.LstId.Selected(r)) continue;
    const std::int64_t k = w.LstId.StoreIndex(r);
    (void)w.spec(k);  // an index outside the store throws
    out.push_back(k);
  }
  return out;
}

const Specimen& SpecimenAt(const CollectionStore& w, std::int64_t index) {
  const std::shared_ptr<Specimen>& s = w.spec(index);
  if (!s) throw NilObjectException("no specimen at index " + std::to_string(index));
  return *s;
}

QString AskExportFile(CollectionStore& w, const ExportHooks& hooks) {
  FileRequest req;
  req.title = QStringLiteral("Export");
  req.filter = FileTypes::TextSaveFilter();
  req.name = hooks.title + QStringLiteral(".txt");
  const QString chosen = Dialogs::instance().SaveFile(req);
  w.wexportfile = chosen.toStdString();
  return chosen;
}

void ExportFailed(const QString& why) {
  Dialogs::instance().MsgBox(
      Platform::SaveFailedMessage(QStringLiteral("** Error ** Unable to open export file."), why));
}

bool WriteExport(const QString& path, const QString& text) {
  QString error;
  if (Platform::WriteTextFile(path, text, Platform::LineEnd::CrLf, &error)) return true;
  ExportFailed(error);
  return false;
}

namespace {
// The file dialog that just closed is repainted away before the writing.
Platform::FeltProgress::Hooks DrawnFirst(Platform::FeltProgress::Hooks hooks) {
  if (hooks.keepDrawn) hooks.keepDrawn();
  return hooks;
}
}  // namespace

ExportOut::ExportOut(CollectionStore& w, const QString& path, std::int64_t specimens)
    : progress_(
          DrawnFirst(w.WritingProgressHooks("Exporting " + QFileInfo(path).fileName().toStdString(), specimens))),
      file_(path) {}

bool ExportOut::Commit(QString* error) {
  const bool written = file_.Commit(error);
  progress_.End();
  return written;
}

bool FinishExport(ExportOut& out) {
  QString error;
  if (out.Commit(&error)) return true;
  ExportFailed(error);
  return false;
}

QString ColumnsFit::Message(const QString& path) const {
  if (misfits_ == 0) return {};
  QString text = QStringLiteral("%1 was written, but %2 of its %3 rows %4 its spectral columns of %5 to %6 nm, which "
                                "its first row set: the first of them is row %7, %8, measured from %9 to %10 nm.")
                     .arg(path)
                     .arg(misfits_)
                     .arg(rows_)
                     .arg(misfits_ == 1 ? QStringLiteral("does not fit") : QStringLiteral("do not fit"))
                     .arg(first_)
                     .arg(last_)
                     .arg(firstRow_)
                     .arg(QString::fromStdString(Platform::QuotedOnce(firstName_)))
                     .arg(firstStart_)
                     .arg(firstEnd_);
  if (lacks_) text += QStringLiteral(" The columns past a row's own range hold 0, a value it never measured.");
  if (beyond_) text += QStringLiteral(" A row's values beyond the columns were left out.");
  return text;
}

bool FinishExport(ExportOut& out, const ColumnsFit& fit, const QString& path) {
  if (!FinishExport(out)) return false;
  const QString said = fit.Message(path);
  if (!said.isEmpty()) Dialogs::instance().MsgBox(said);
  return true;
}

QString Num(double v, const char* mask) {
  return Platform::Format(v, QString::fromLatin1(mask), Platform::NumberFormat::Period());
}

QString TodayIso() { return Platform::Now().date().toString(QStringLiteral("yyyy-MM-dd")); }

QString TodayMdy() {
  const QDate d = Platform::Now().date();
  return QStringLiteral("%1/%2/%3").arg(d.month()).arg(d.day()).arg(d.year());
}

QString IlluminantName(std::int64_t index) {
  static const char* const kNames[19] = {"A",  "C",  "D50", "D55", "D65", "D75", "E",   "F1",  "F2", "F3",
                                         "F4", "F5", "F6",  "F7",  "F8",  "F9",  "F10", "F11", "F12"};
  if (index < 0 || index > 18) return {};
  return QString::fromLatin1(kNames[index]);
}

QString Quoted(const std::string& text) { return QString::fromStdString(Platform::QuotedText(text, "\t\r\n")); }

QString Quoted(const QString& text) { return Quoted(text.toStdString()); }

void AppendQuoted(std::string& out, const std::string& text) {
  // ASCII reads back as it stands; anything else goes the way Quoted's text
  // is written, bytes that are no UTF-8 included.
  if (Platform::AllAscii(text))
    out += Platform::QuotedText(text, "\t\r\n");
  else
    out += Quoted(text).toStdString();
}

}  // namespace Exchange
