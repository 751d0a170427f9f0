#include "exchange/exchange_frame.h"

#include <algorithm>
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
// "line N ("name")": a specimen read from a file, named in a message.
QString RowName(std::int64_t line, const Specimen& s) {
  return QStringLiteral("line %1 (%2)").arg(line).arg(QString::fromStdString(Platform::QuotedOnce(s.Id1)));
}
QString LeftOutEntry(std::int64_t line, const Specimen& s, const std::string& why) {
  return RowName(line, s) + QStringLiteral(": ") + QString::fromStdString(why);
}

// UnusableEntry, with the line of value k of the specimen from `valueLine`.
template <typename ValueLine>
QString Unusable(const Specimen& s, std::int64_t rowLine, const ValueLine& valueLine) {
  if (const std::int64_t bad = s.FirstValueNotFinite(); bad >= 0)
    return LeftOutEntry(valueLine(bad), s, Specimen::NotFiniteProblem(bad + 1));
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
       Unusable(*s, row.firstLine, [&](std::int64_t k) { return row.LineOf(values.first + values.step * k); }));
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

void ImportFrame::LeaveOutNotANumber(const Specimen& s, std::int64_t line, const QString& what, QStringView text) {
  LeaveOut(s, line, Platform::NoNumberReason(what, text));
}

void ImportFrame::LeaveOutCut(const Specimen& s, std::int64_t line) {
  spectralValues_.Read(s);
  leftOut_.append(LeftOutEntry(line, s, "the file ends before all its values"));
}

void ImportFrame::LeaveOutMiscounted(const Specimen& s, std::int64_t line, std::int64_t fields,
                                     std::int64_t declared, const char* announcer) {
  spectralValues_.Read(s);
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
  if (row.doubt == DataRow::Doubt::Split) {
    LeaveOut(s, row.firstLine,
             QStringLiteral("its row is split over lines %1 and %2, each short of a row's fields, where a row of "
                            "this file stands on one line")
                 .arg(row.doubtFrom)
                 .arg(row.doubtTo));
    return;
  }
  LeaveOut(s, row.firstLine,
           QStringLiteral("lines %1 to %2 hold one whole row and one short of its fields whichever way they are "
                          "joined, so which row a field on them belongs to cannot be told")
               .arg(row.doubtFrom)
               .arg(row.doubtTo));
}

void ImportFrame::TakeOverfullPairs(const std::shared_ptr<Specimen>& s, const DataRow& row, ValueColumns values,
                                    std::int64_t declared) {
  // A step of 0 here is no spectrum the row lacks but one its shifted fields
  // made up (a name's word read as a wavelength, a value as the next one).
  if (UnusableEntry(*s, row.lastLine).isEmpty() && s->SamplingProblem().empty())
    Take(s, row, values);
  else
    LeaveOutMiscounted(*s, row.lastLine, row.Count(), declared);
}

void ImportFrame::TakeMaybeCut(const std::shared_ptr<Specimen>& s, const DataRow& row, ValueColumns values) {
  const std::int64_t before = Made();
  Take(s, row, values);
  // One left out for a fault of its own is named for that alone.
  if (Made() == before) return;
  Note(QStringLiteral("%1: %2 was kept, but the file ends inside or right after its last value, without END_DATA, "
                      "so that value may be cut.")
           .arg(QString::fromStdString(w_.wcollectionfile), RowName(row.lastLine, *s)));
}

void ImportFrame::NoteComment(const QString& path, std::int64_t line) {
  if (commentNoted_) return;
  commentNoted_ = true;
  Note(QStringLiteral("%1: line %2, which begins with \"#\", was read as a comment: it holds no whole row.")
           .arg(path)
           .arg(line));
}

void ImportFrame::NoteNoRow(const QString& path, std::int64_t line) {
  if (noRows_++ > 0) return;
  noRowPath_ = path;
  noRowLine_ = line;
}

QStringList ImportFrame::Notes() const {
  QStringList parts = notes_;
  if (noRows_ == 1)
    parts.append(QStringLiteral("%1: line %2, which is short of a row's fields and holds no name where a row holds "
                                "one, is no row of its data block: it was passed over.")
                     .arg(noRowPath_)
                     .arg(noRowLine_));
  else if (noRows_ > 1)
    parts.append(QStringLiteral("%1: line %2, which is short of a row's fields and holds no name where a row holds "
                                "one, and %3 more such lines are no rows of their data blocks: they were passed over.")
                     .arg(noRowPath_)
                     .arg(noRowLine_)
                     .arg(noRows_ - 1));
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
  if (parts.isEmpty() && Made() == 0 && gImportMessages == messagesAtStart_)
    parts << NoSpecimensMessage(QString::fromStdString(w_.wcollectionfile));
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

QString ImportFrame::RowsEndedNote(const QString& path, bool fileEnds, std::int64_t there, std::int64_t announced) {
  return QStringLiteral("%1: %2 after %3 of the %4 data rows that NUMBER_OF_SETS announced (%5 missing).")
      .arg(path)
      .arg(fileEnds ? QStringLiteral("the file ends") : QStringLiteral("END_DATA comes"))
      .arg(there)
      .arg(announced)
      .arg(announced - there);
}

void ImportFrame::AddAnnouncedSets(std::int64_t& announced, std::int64_t count, const QString& path) {
  if (count < 0) {
    Note(QStringLiteral("%1: NUMBER_OF_SETS is %2, which announces no data rows.").arg(path).arg(count));
    return;
  }
  announced = count > std::numeric_limits<std::int64_t>::max() - announced ? std::numeric_limits<std::int64_t>::max()
                                                                            : announced + count;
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

// ---- Data rows --------------------------------------------------------------

std::int64_t DataRow::LineOf(std::int64_t n) const {
  std::int64_t line = firstLine;
  for (const auto& [from, at] : lineStarts) {
    if (from > n) break;
    line = at;
  }
  return line;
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
  l.endData = l.comment = l.quoted = l.endsInTab = l.whole = l.closeTab = l.asItStands = false;
  const std::int64_t need = layout_.fields;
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
    const QChar c = t.isEmpty() ? QChar() : t.front();
    l.endData = layout_.endData && (c == u'E' || c == u'e') && IsEndWord(t);
  }
  l.quoted = t.startsWith(QLatin1Char('"'));
  l.whole = l.fields >= need || (layout_.lastFieldText && l.endsInTab && l.fields == need - 1);
  if (l.whole && layout_.numberField > 0) {
    double v = 0;
    l.whole = FieldNumber(CgatsText::Field(text, layout_.numberField, converted ? QChar(u'\t') : layout_.separator), v);
  }
  l.comment = layout_.comments && hash && !l.whole;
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
  in_.Skip();
  if (ahead_.comment && !layout_.formatSection) f_.NoteComment(path_, in_.LineNumber());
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
}

bool DataRows::ReadOn() const { return shortRows_ > 0 || f_.LeftOut() > leftOutAtStart_; }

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
    if (!l.noField && !l.comment) break;
    Skip();
  }
  const std::int64_t need = layout_.fields;
  const bool wholeLine = ahead_.whole;
  Append(row, true);
  row.doubt = DataRow::Doubt::None;
  row.endsBeforeQuote = false;
  // The TAB that ends a line one field short of a row whose last column is
  // a text column holds that field, empty. (The layout's rules are read
  // once: a row may take hundreds of lines.)
  const bool textLast = layout_.lastFieldText, quoteRule = layout_.quoteBeginsRow;
  const auto emptyLast = [&] { return textLast && endsInTab_ && have_ == need - 1; };
  if (!wholeLine && !emptyLast()) {
    if (layout_.spansLines) {
      while (have_ < need && !emptyLast() && !in_.AtEnd()) {
        const Line& l = Ahead();
        if (l.endData) break;
        if (l.noField || l.comment) {
          Skip();
          continue;
        }
        if (l.whole || have_ + l.fields > need) break;
        if (quoteRule && l.quoted) {
          row.endsBeforeQuote = true;
          break;
        }
        Append(row, false);
      }
    } else {
      // Rows of one line: a short one whose next line is short too, the
      // two holding a row's fields, is that row split over them. Neither
      // half is a row, and the second is never named by a value as if it
      // were one.
      while (!in_.AtEnd()) {
        const Line& l = Ahead();
        if (!l.noField && !l.comment) break;
        Skip();
      }
      if (!in_.AtEnd()) {
        const Line& l = Ahead();
        if (!l.endData && !l.whole && have_ + l.fields == need) {
          // Cells part at the separator; a converted line ends with the
          // TAB that parts it from the next.
          if (layout_.split == RowLayout::Split::AtSeparator) row.text.append(layout_.separator);
          Append(row, false);
          row.doubt = DataRow::Doubt::Split;
          row.doubtFrom = row.firstLine;
          row.doubtTo = row.lastLine;
        }
      }
    }
  }
  row.gathered = have_;
  Close(row, emptyLast());
  if (row.doubt == DataRow::Doubt::Split) row.whole = false;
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
  to.endsBeforeQuote = from.endsBeforeQuote;
}
}  // namespace

void DataRows::LookPast(DataRow& row) {
  const std::int64_t need = layout_.fields;
  while (!holding_ && ended_ == End::Open && row.doubt == DataRow::Doubt::None) {
    // A row completed by a join may have taken its last line from the row
    // after it; one ended short by a quote mark may go on in that row.
    const bool joinedWhole = row.whole && row.lineStarts.size() > 1;
    if (!joinedWhole && !row.endsBeforeQuote) return;
    // The lines after the last announced row are no rows of the block,
    // unless it is read on (a short row is left out, and it is).
    if (joinedWhole && gathered_ >= announced_ && !ReadOn()) return;
    if (!Gather(held_)) return;
    holding_ = true;
    if (held_.whole || held_.InDoubt()) return;
    if (!joinedWhole) {
      // One row, split after a quoted field of its identifiers.
      if (row.gathered + held_.gathered != need) return;
      JoinRows(row, held_);
      Close(row, false);
      holding_ = false;
      --gathered_;
      continue;
    }
    const auto [lastFrom, lastLine] = row.lineStarts.back();
    const std::int64_t lastFields = row.gathered - lastFrom + 1;
    if (lastFields + held_.gathered != need || lastFrom > row.Count()) return;
    // Read either way, one whole row and one short: the row's last line
    // may as well begin the next. Both are handed out in doubt, the whole
    // one beginning at that line, so that each is named by its own first
    // field, never by a value.
    const qsizetype at = row.fields(lastFrom).data() - row.text.constData();
    held_.text.prepend(QStringView(row.text).mid(at));
    for (auto& start : held_.lineStarts) start.first += lastFields;
    held_.lineStarts.insert(held_.lineStarts.begin(), {1, lastLine});
    held_.gathered += lastFields;
    held_.firstLine = lastLine;
    row.text.truncate(at);
    row.lineStarts.pop_back();
    row.gathered -= lastFields;
    row.lastLine = row.lineStarts.back().second;
    row.atEnd = false;
    row.lastLineEnded = true;
    Close(row, false);
    Close(held_, false);
    for (DataRow* r : {&row, &held_}) {
      r->doubt = DataRow::Doubt::Join;
      r->doubtFrom = row.firstLine;
      r->doubtTo = held_.lastLine;
    }
    return;
  }
}

bool DataRows::Next(DataRow& row) {
  if (holding_) {
    std::swap(row, held_);
    holding_ = false;
  } else {
    if (ended_ == End::Open && gathered_ >= announced_ && !ReadOn()) ended_ = End::Count;
    if (ended_ != End::Open || !Gather(row)) {
      NoteReadOn();
      return false;
    }
  }
  // Most rows are neither joined nor ended by a quote mark: no call.
  if (layout_.spansLines && (row.endsBeforeQuote || (row.whole && row.lineStarts.size() > 1))) LookPast(row);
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
  f_.Note(QStringLiteral("%1: the data block holds %2 rows, more than the %3 that NUMBER_OF_SETS announced: as a row "
                         "of it was left out, it was read on to %4, so that the rows after that one were not lost.")
              .arg(path_)
              .arg(Held())
              .arg(announced_)
              .arg(ended_ == End::FileEnd ? QStringLiteral("the end of the file") : QStringLiteral("its END_DATA")));
}

bool DataRows::NoteRowsEnded() {
  if ((ended_ != End::EndData && ended_ != End::FileEnd) || Held() >= announced_) return false;
  f_.Note(ImportFrame::RowsEndedNote(path_, ended_ == End::FileEnd, Held(), announced_));
  return true;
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
  f.LeaveOutNotANumber(s, row_.LineOf(bad_),
                       QStringLiteral("%1 %2 of its spectrum")
                           .arg(badWavelength_ ? QStringLiteral("wavelength") : QStringLiteral("value"))
                           .arg(badIndex_ + 1),
                       row_.fields(bad_));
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
