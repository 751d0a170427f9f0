#include "exchange/importers_instrument.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "colour/resample.h"
#include "exchange/cgats_text.h"
#include "exchange/data_rows.h"
#include "platform/number_format.h"
#include "platform/text.h"

using CgatsText::Field;
using CgatsText::FieldCount;
using CgatsText::LineSource;
using Exchange::ImportFrame;

namespace InstrumentImport {

const char* const kUnknownError = "Unknown error occurred while processing the import file";

namespace {
constexpr std::int64_t kMaxValues = 401;
const QChar kTabChar = QLatin1Char('\t');
const QChar kBlank = QLatin1Char(' ');

double Num(QStringView t) { return Platform::FileTextToNumber(t); }
std::int64_t Int(QStringView t) { return Platform::TruncToInt64(Num(t)); }
bool Is(const QString& a, const char* b) { return Platform::SameText(a, QLatin1String(b)); }

// A failure of a reader's own (a format it cannot resample, a row that does
// not fit): ends the import with the reader's failure message.
struct ReadFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The catch-all message, with the file and what went wrong.
void UnknownError(const QString& path, const QString& why) {
  ImportFrame::Message(QString::fromLatin1(kUnknownError) + QStringLiteral("\n\n") + path + QStringLiteral(": ") + why);
}

// A file that cannot be opened or read gets the catch-all message too.
bool Open(LineSource& in, const QString& path) {
  QString error;
  if (in.Open(path, &error)) return true;
  UnknownError(path, error);
  return false;
}

// Runs a reader; any failure ends it with the catch-all message, keeping what
// was read before it.
template <class F>
void WithCatchAll(ImportFrame& f, const QString& path, F&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    UnknownError(path, QString::fromUtf8(e.what()));
  }
  f.Finish();
}

// The spectroradiometer line: first double blank and first TAB made single
// blanks, decimal commas made points, fields at single blanks.
QString PrepareLine(const QString& raw) {
  QString l = raw.trimmed();
  const qsizetype dbl = l.indexOf(QLatin1String("  "));
  if (dbl >= 0) l.replace(dbl, 2, kBlank);
  const qsizetype tab = l.indexOf(kTabChar);
  if (tab >= 0) l[tab] = kBlank;
  l.replace(QLatin1Char(','), QLatin1Char('.'));
  return l;
}
double PeriodNum(const QString& t) { return Platform::PeriodTextToNumber(t); }

// Linear resampling of ascending readings finer than 1 nm onto the grid: each
// reading gives at most one grid value.
DoubleArray LinearToGrid(const std::vector<double>& w, const std::vector<double>& v) {
  DoubleArray g(401);
  double t = 380;
  std::int64_t j = 0;
  for (std::size_t k = 0; k < w.size(); ++k) {
    if (!(w[k] >= t && t <= 780)) continue;
    if (w[k] == t) {
      g(j) = v[k];
    } else {
      if (k == 0)
        throw ReadFailure("the first reading lies above " + std::to_string(static_cast<int>(t)) +
                          " nm, so the grid cannot start there");
      const double dw = w[k] - w[k - 1];
      g(j) = dw == 0 ? v[k] : v[k - 1] + (t - w[k - 1]) * (v[k] - v[k - 1]) / dw;
    }
    ++j;
    t += 1;
  }
  return g;
}

// A single emissive-light specimen on the 1 nm grid.
void AddGridSpecimen(ImportFrame& f, const DoubleArray& grid, double scale, const char* instrument,
                     std::int64_t measurements) {
  f.SetCount(1);
  auto s = ImportFrame::NewSpecimen();
  s->Id1 = "Untitled-" + std::to_string(f.Window().LstId.RowCount());
  s->Type = 0;
  s->DataStart = 380;
  s->DataEnd = 780;
  s->DataInc = 1;
  s->NumData = 401;
  for (std::int64_t p = 0; p <= 400; ++p) s->DataOriginal(p) = grid(p) * scale;
  s->Instrument = instrument;
  s->NMeasurements = measurements;
  f.Take(s);
}

// ---- MeasureTool ---------------------------------------------------------------

struct MeasureToolMeta {
  std::string date, instrument, geometry, illuminant, filter;
  void ApplyTo(Specimen& s) const {
    s.AcquireDate = date;
    s.Instrument = instrument;
    s.Geometry = geometry;
    s.InstrIlluminant = illuminant;
    s.Filter = filter;
  }
};

// The quoted value of a keyword line, a quote mark inside written doubled.
QString MeasureToolQuoted(const QString& line) { return CgatsText::QuotedOrRest(line); }

// For each text, whether the first line that holds it (in any case) comes
// before the file's last line. One pass for all of them: a spectral file
// holds none of the colour columns, so a pass per text read it whole each
// time. A line can hold a text only where it holds the text's first digit or
// underscore as it stands (no other character folds to one), a search far
// cheaper than the case-blind one, which most data lines are then spared.
template <std::size_t N>
std::array<bool, N> ContainBeforeEnd(LineSource& in, const std::array<const char*, N>& texts) {
  std::array<bool, N> found{}, seen{};
  std::array<QChar, N> anchor{};
  for (std::size_t k = 0; k < N; ++k)
    for (const char* c = texts[k]; *c; ++c)
      if ((*c >= '0' && *c <= '9') || *c == '_') {
        anchor[k] = QLatin1Char(*c);
        break;
      }
  std::size_t open = N;
  in.Rewind();
  while (open > 0 && !in.AtEnd()) {
    const QString line = in.ReadLine();
    for (std::size_t k = 0; k < N; ++k)
      if (!seen[k] && (anchor[k].isNull() || line.contains(anchor[k])) &&
          line.contains(QLatin1String(texts[k]), Qt::CaseInsensitive)) {
        seen[k] = true;
        found[k] = !in.AtEnd();
        --open;
      }
  }
  return found;
}

// The next line that is not blank, trimmed; empty at the end of the file.
QString NextNonBlank(LineSource& in) {
  while (!in.AtEnd()) {
    const QString l = in.ReadLine().trimmed();
    if (!l.isEmpty()) return l;
  }
  return {};
}
// The rows joined to a block's BEGIN_DATA line, the first at its second
// field: left out and named, never lost unsaid, the last with the lines that
// go on with it; gives how many rows they are. (Apart from the reader's loop
// over the block's rows, so that its rare work costs that loop nothing.)
[[gnu::noinline, gnu::cold]] std::int64_t LeaveOutJoinedRows(ImportFrame& f, LineSource& in, const QString& line,
                                                            std::int64_t joinedFields, std::int64_t formatFields,
                                                            std::int64_t firstValue) {
  const std::int64_t at = in.LineNumber();
  const auto nameOf = [](const QString& field) {
    const QString name = field.trimmed();
    return (name.startsWith(QLatin1Char('"')) ? CgatsText::QuotedOrRest(name) : name).toStdString();
  };
  // The line may hold more rows than one, each a row's fields long and the
  // next running number after it: each is named, and the last of them,
  // short of its fields, goes on with the lines after it.
  double number = -1;
  if (!Exchange::WholeNumber(Field(line, 2), number)) number = -1;
  // (The highest running number a row may have: the file's rows are no
  // more than its count.)
  const std::int64_t count = f.LastAnnounced();
  const double highest =
      number >= 0 && count > 0 ? number + static_cast<double>(count - 1) : std::numeric_limits<double>::infinity();
  const ImportFrame::JoinedRows whole = f.LeaveOutWholeOnBeginData(
      line, at, joinedFields, formatFields,
      [&](std::int64_t from) {
        double next = 0;
        if (number < 0 || !Exchange::FieldNumber(Field(line, from), next) || next != number + 1) return false;
        number = next;
        return true;
      },
      2, nameOf, ImportFrame::NextNumberRunsOn(line, number));
  const std::int64_t have = whole.have;
  auto joined = ImportFrame::NewSpecimen();
  joined->Id1 = whole.lastName;
  // (The last row's running number, its only one too: a line after it that
  // begins with the next is the next row's head, as in X-Rite, and so is
  // one where that number stands before a name where the rest would put it
  // in a value column.)
  const std::int64_t to =
      ImportFrame::PassJoinedRest(in, have, formatFields, true, false, number, {firstValue, formatFields}, highest);
  f.LeaveOutOnBeginData(*joined, at, to);
  return whole.whole + 1;
}
}  // namespace

void ImportMeasureTool(ImportFrame& f, const QString& path) {
  LineSource in;
  f.Watch(in);
  if (!Open(in, path)) return;
  const auto [spectral, rgb, cmyk] = ContainBeforeEnd<3>(in, {"nm560", "RGB_R", "CMYK_C"});
  if (!spectral) {
    ImportFrame::Message(QStringLiteral("The import file did not contain any spectral data"));
    return;
  }
  std::int64_t first = 3;
  if (rgb)
    first = 6;
  else if (cmyk)
    first = 7;
  in.Rewind();
  bool haveSets = false;
  std::int64_t n = 0;
  while (!in.AtEnd()) {
    const QString l = in.ReadLine();
    if (Is(Field(l, 1), "NUMBER_OF_SETS")) {
      haveSets = !in.AtEnd();
      if (haveSets) f.AddAnnouncedSets(n, Field(l, 2), path);
      break;
    }
  }
  if (!haveSets) {
    ImportFrame::Message(QStringLiteral("The import file did not contain the NUMBER_OF_SETS data."));
    return;
  }
  f.SetCount(n);

  MeasureToolMeta meta;
  std::int64_t start = 0, end = 0, inc = 0, formatFields = 0, declaredFields = 0;
  std::int64_t rowsRead = 0;  // the rows of the blocks read so far, of the n announced
  double count = 0;
  std::string failingId;
  std::int64_t failingValue = 0;
  bool blockMet = false;  // a BEGIN_DATA was read
  // The rows of a block as the format line in force lays them out.
  const auto rowLayout = [&] {
    // (Where NUMBER_OF_FIELDS announces fewer fields than the format line
    // names, a TAB inside a name of it, a row of those fewer is whole as
    // the rows stand, one of the format's fields too: each ends where the
    // next row's running number begins. Not where the format names as many
    // again: a row of so few is no row of it.)
    const bool formatOver =
        declaredFields > 0 && declaredFields < formatFields && formatFields <= 2 * declaredFields - 1;
    auto layout = Exchange::RowLayout::Cells(kTabChar, formatOver ? declaredFields : formatFields);
    layout.numbersFrom = first;
    // (Values up to the fields NUMBER_OF_FIELDS announces, where the
    // format line names fewer.)
    layout.numbersTo = std::max(formatFields, declaredFields);
    // Its export numbers the rows in the first field.
    layout.firstIsNumber = true;
    layout.announcedFields = formatOver ? formatFields : declaredFields;
    return layout;
  };
  try {
    in.Rewind();
    while (!in.AtEnd()) {
      // A row after a block's END_DATA, before any next BEGIN_DATA: unread, said.
      CgatsText::SkipLinesWithoutFields(in);
      if (f.PassRowsOutside(in, path)) continue;
      const QString line = NextNonBlank(in);
      if (in.LastLineCut()) f.NoteLongLine(path, in.LineNumber());
      const QString kw = Field(line, 1);
      CollectionStore& w = f.Window();
      auto applyAll = [&] {
        for (std::int64_t r = 0; r < w.LstId.RowCount(); ++r) meta.ApplyTo(*w.spec(w.LstId.StoreIndex(r)));
      };
      if (Is(kw, "BEGIN_DATA")) {
        // The rows NUMBER_OF_SETS announced and no earlier block read: a
        // second block neither adds specimens past them nor reads into
        // those made already.
        // A row joined to the BEGIN_DATA line: not read, but named, never
        // lost unsaid; it is one of the rows announced. (Fewer fields there
        // than a row's are a row short of its fields where they reach its
        // first value, a number; otherwise no row.)
        const qsizetype joinedFields = line.count(QLatin1Char('\t'));
        double joinedValue = 0;
        // (Its running number alone begins one, as the export numbers its
        // rows: its other fields may stand on the lines after.)
        // (Where the format section was lost, NUMBER_OF_FIELDS tells a
        // row's fields.)
        const std::int64_t rowFields = formatFields > 0 ? formatFields : declaredFields;
        // (A line of words there, the format's names again whose line end
        // was lost, holds no number: it is no row, and none of the rows
        // announced.)
        const auto holdsNumber = [&] {
          const QStringView after = QStringView(line).sliced(line.indexOf(kTabChar) + 1);
          return Exchange::HoldsNumber(CgatsText::SplitRow(after, kTabChar));
        };
        if (rowFields > 0 && ((joinedFields >= rowFields && holdsNumber()) ||
                              (joinedFields >= first && Exchange::FieldNumber(Field(line, first + 1), joinedValue)) ||
                              (joinedFields >= 1 && Exchange::WholeNumber(Field(line, 2), joinedValue)))) {
          rowsRead += LeaveOutJoinedRows(f, in, line, joinedFields, rowFields, first);
        }
        blockMet = true;
        auto layout = rowLayout();
        // Where no NUMBER_OF_FIELDS stands, two first rows that hold a field
        // over the format's names or one fewer, each, their running numbers
        // first, tell that the format lost a name or that a TAB inside one
        // parted it: every row holds as many, as where NUMBER_OF_FIELDS
        // announces them, and so does one a line break parted, never read
        // as two rows. (Each is left out as not holding the cells the format
        // names.) (Where the block's first lines are the pieces of a row a
        // line break parted, short of those cells or led by no number, the
        // two rows after them tell it, among its first four lines.)
        if (declaredFields == 0 && formatFields > 1) {
          const std::int64_t at = in.LineNumber();
          std::int64_t cells = 0;
          int rowsSeen = 0;
          for (int k = 0; k < 4 && rowsSeen < 2 && !in.AtEnd(); ++k) {
            const QString next = in.ReadLine();
            const std::int64_t held = next.count(QLatin1Char('\t')) + 1;
            double number = 0;
            // (A running number as the export writes it: a quote mark in its
            // cell ends a name a line break parted.)
            const bool row = held >= formatFields - 1 && Exchange::WholeNumber(Field(next, 1), number) &&
                             !next.section(QLatin1Char('\t'), 0, 0).contains(u'"');
            if (!row && rowsSeen == 0) continue;
            cells = row && (rowsSeen == 0 || held == cells) ? held : -1;
            if (++rowsSeen == 2 || cells < 0) break;
          }
          if (rowsSeen < 2) cells = -1;
          in.BackTo(at);
          if (cells == formatFields + 1 || cells == formatFields - 1) {
            layout.fields = std::min(cells, formatFields);
            layout.announcedFields = std::max(cells, formatFields);
          }
        }
        Exchange::DataRows rows(f, in, path, layout, n - rowsRead);
        rows.CountsAfter(rowsRead);
        Exchange::DataRow row;
        while (rows.Next(row)) {
          const CgatsText::SplitRow& field = row.fields;
          // A line short of a row with no name where a row holds one (a
          // "#" line, which starts no comment here, a line of free text);
          // not one too long to read whole, whose name lies past what was read.
          if (!row.whole && !row.Cut() && !row.InDoubt() && row.longLine == 0 && field(2).trimmed().isEmpty()) {
            rows.PassOver(row);
            continue;
          }
          Exchange::SpectralFields numbers(row);
          auto s = ImportFrame::NewSpecimen();
          // The sample name as the MeasureTool export writes it, between
          // quote marks, a quote mark inside doubled: the marks around it are
          // no part of the name.
          // (A quoted first field before a value is the name of a row that
          // lost its running number.)
          const bool numberLost = field(1).startsWith(QLatin1Char('"')) && Exchange::NumberLed(field(2));
          QString name = (numberLost ? field(1) : field(2)).trimmed().toString();
          // (A line too long to read whole lost the closing one.) A quote
          // mark its cell does not close is no name as the export writes it.
          bool unclosed = false;
          if (name.startsWith(QLatin1Char('"'))) {
            if (name.size() >= 2 && (name.endsWith(QLatin1Char('"')) || row.longLine > 0))
              name = CgatsText::QuotedOrRest(name);
            else
              unclosed = true;
          }
          s->Id1 = name.toStdString();
          failingId = s->Id1;
          s->DataStart = start;
          s->DataEnd = end;
          s->DataInc = inc;
          s->Type = 3;
          meta.ApplyTo(*s);
          // A count the values array cannot hold (or no step at all) is the
          // conversion error of the row's value 401.
          if (!(count >= 0 && count <= static_cast<double>(kMaxValues))) {
            failingValue = kMaxValues;
            throw ReadFailure("too many values");
          }
          s->NumData = Platform::TruncToInt64(count);
          for (std::int64_t k = 0; k < s->NumData; ++k) s->DataOriginal(k) = numbers.Value(first + k, k);
          failingValue = s->NumData;
          if (row.longLine > 0)
            f.LeaveOutLongLine(*s, row.firstLine, row.longLine);
          else if (row.Cut())
            f.LeaveOutCut(*s, row.lastLine);
          else if (row.InDoubt())
            f.LeaveOutLinesInDoubt(*s, row);
          else if (!row.whole || row.Count() != formatFields)
            // More cells than the format names: a TAB inside its name moved
            // every value after it one wavelength on.
            f.LeaveOutMiscounted(*s, row.lastLine, row.Count(), formatFields, "its data format names");
          else if (declaredFields > formatFields && row.Count() < declaredFields)
            // A format of fewer names than NUMBER_OF_FIELDS announces: a row
            // of the format's fields alone lacks one of those announced, and
            // which one (its name, a value) its fields cannot tell.
            f.LeaveOutMiscounted(*s, row.lastLine, row.Count(), declaredFields, "NUMBER_OF_FIELDS announces");
          else if (unclosed)
            // As many cells as a format of one name more (a TAB inside one
            // of its names too): the name's quote closes cells later, and
            // every value after it stands a wavelength on.
            f.LeaveOut(*s, row.firstLine,
                       QStringLiteral("its name opens a quote mark that its cell does not close: a TAB inside it "
                                      "moves every value after it one wavelength on"));
          else if (!numbers.AllNumbers())
            numbers.LeaveOut(f, *s);
          else if (row.MaybeCut())
            // Without END_DATA after it, the file's last value may be cut:
            // kept and said, as the CGATS readers say it.
            f.TakeMaybeCut(s, row, {first, 1});
          else
            f.Take(s, row, {first, 1});
        }
        rowsRead += rows.Read();
        rows.NoteRowsEnded();
        rows.NoteRowsUnread();
        f.AfterBlock(layout, rows);
      } else if (Is(kw, "NUMBER_OF_FIELDS")) {
        // Not read for the columns, which the format line names, but a row
        // split over lines may hold as many.
        declaredFields = Int(Field(line, 2));
      } else if (Is(kw, "BEGIN_DATA_FORMAT")) {
        // The section's lines up to END_DATA_FORMAT that hold fields, joined,
        // so that a format written over two lines names all its columns. "#"
        // starts no comment in this layout: such a line refuses the file.
        auto layout = Exchange::RowLayout::Cells(kTabChar, 1);
        layout.formatSection = true;
        Exchange::FormatSection section = Exchange::GatherFormat(f, in, path, layout);
        if (section.closed && f.PassRowsInFormat(in, path, section.beginLine, section.names)) continue;
        if (!section.closed || section.rowsLine > 0) {
          // Without END_DATA_FORMAT the section took in the data rows: its
          // format is its first line of names, as such a file has always
          // been read, and the lines after that one are read on.
          in.BackTo(section.beginLine);
          section = Exchange::GatherFormat(f, in, path, layout, 1);
          // A line of a row's values there is no line of names: the section
          // holds none, the format in force stays, and that line is read on
          // as the rows are.
          double value = 0;
          if (section.count > first && Exchange::FieldNumber(Field(section.names, first), value)) {
            in.BackTo(section.beginLine);
            continue;
          }
          // The lines of names right after it (each field a word), up to the
          // first line that is none (a keyword's, a row's), are the rest of
          // a format written over lines. Such a rest ends where the format
          // does, with a wavelength's column, whose last three characters
          // give its wavelength: lines of words after the last that ends so
          // (what stands in for a lost END_DATA_FORMAT) name no column, and
          // are read on as the lines after the format are.
          QString rest;
          std::int64_t restCount = 0, taken = in.LineNumber();
          while (!in.AtEnd()) {
            const QString next = in.NextLine().trimmed();
            const CgatsText::SplitRow words(QStringView(next), kTabChar);
            bool names = !next.isEmpty() && !CgatsText::IsHeaderKeyword(words(1));
            for (std::int64_t j = 1; names && j <= words.Count(); ++j)
              names = !words(j).isEmpty() && words(j).front().isLetter();
            if (!names) break;
            rest += kTabChar + next;
            restCount += words.Count();
            in.Skip();
            const QStringView last = words(words.Count());
            bool wavelength = last.size() > 3;
            for (qsizetype j = last.size() - 3; wavelength && j < last.size(); ++j) wavelength = last[j].isDigit();
            if (!wavelength) continue;
            section.names += rest;
            section.count += restCount;
            rest.clear();
            restCount = 0;
            taken = section.endLine = in.LineNumber();
          }
          // (Back only past lines of words that named no column: a pass over
          // the lines before.)
          if (taken != in.LineNumber()) in.BackTo(taken);
        }
        if (section.hashLine > 0) {
          ImportFrame::Message(Exchange::FormatRefusal(path, section, -1));
          break;
        }
        const QString& format = section.names;
        const std::int64_t last = FieldCount(format);
        formatFields = last;
        start = Int(Field(format, first).right(3));
        const std::int64_t second = Int(Field(format, first + 1).right(3));
        end = Int(Field(format, last).right(3));
        inc = second - start;
        count = inc == 0 ? HUGE_VAL : std::trunc(static_cast<double>(end - start) / static_cast<double>(inc) + 1.0);
        // A row before the first BEGIN_DATA (the block's own lost to damage,
        // a later one opening it) stands outside every block: unread, said.
        if (!blockMet) f.BeforeBlock(rowLayout());
      } else if (Is(kw, "CREATED")) {
        const QStringList parts = MeasureToolQuoted(line).split(QLatin1Char('/'));
        auto pad = [](QString p) { return p.size() < 2 ? QStringLiteral("0") + p : p; };
        const QString month = pad(parts.value(0)), day = pad(parts.value(1)), year = parts.value(2);
        meta.date = (year + QLatin1Char('-') + month + QLatin1Char('-') + day).toStdString();
        applyAll();
      } else if (Is(kw, "INSTRUMENTATION")) {
        const QString name = MeasureToolQuoted(line);
        meta.instrument = name.toStdString();
        if (Is(name, "ColorEye XTH")) {
          meta.geometry = "sphere (SCI)";
          meta.illuminant = "Xenon";
        } else if (Is(name, "Eye-One Pro") || Is(name, "Spectrolino")) {
          meta.geometry = "45/0";
          meta.illuminant = "A";
        }
        applyAll();
      } else if (Is(kw, "MEASUREMENT_SOURCE")) {
        const QString value = MeasureToolQuoted(line);
        const qsizetype p = value.indexOf(QLatin1String("Filter="), 0, Qt::CaseInsensitive);
        QString filter = p >= 0 ? value.mid(p + 7) : value.mid(6);
        if (Is(filter, "No")) filter = QStringLiteral("None");
        meta.filter = filter.toStdString();
        if (Is(QString::fromStdString(meta.instrument), "Spectrolino") && Is(filter, "D65")) meta.illuminant = "D65";
        applyAll();
      }
    }
  } catch (const std::exception&) {
    // The name shortened, as every text a message quotes from a file.
    const QString name = QString::fromStdString(failingId);
    ImportFrame::Message(QStringLiteral("The file could not be processed due to a format conversion error for ") +
                         (name.size() > Platform::kQuotedTextChars ? Platform::QuotedExcerpt(name) : name) +
                         QStringLiteral(" value ") +
                         QString::number(failingValue));
  }
  f.Finish();
}

void ImportStellarNet(ImportFrame& f, const QString& path) {
  LineSource in;
  f.Watch(in);
  if (!Open(in, path)) return;
  WithCatchAll(f, path, [&] {
    // The number of lines and the last one, in a pass that keeps only those.
    std::int64_t lineCount = 0;
    QString lastLine;
    for (in.Rewind(); !in.AtEnd(); ++lineCount) lastLine = in.ReadLine();
    const std::int64_t L = std::max<std::int64_t>(1, lineCount);
    const QString last = lastLine.trimmed();
    double scale = 1;
    if (last.startsWith(QLatin1Char(':')) && Field(last, 2, kBlank) == QLatin1String("9")) scale = 0.01;
    const bool lastIsData = !last.isEmpty() && last[0].isDigit();
    const std::int64_t n = L - 2 - (lastIsData ? 0 : 1);
    if (n < 2) {
      ImportFrame::Message(QStringLiteral("Error: the file does not contain any data"));
      return;
    }
    in.Rewind();
    in.ReadLine();
    const QString second = in.ReadLine();
    const qsizetype avg = second.indexOf(QLatin1String("Avg:"));
    const std::int64_t measurements =
        Platform::TruncToInt64(PeriodNum(avg >= 0 ? second.mid(avg + 4, 2) : second.mid(3, 2)));
    std::vector<double> w(static_cast<std::size_t>(n)), v(static_cast<std::size_t>(n));
    for (std::int64_t k = 0; k < n; ++k) {
      const QString l = PrepareLine(in.ReadLine());
      w[k] = PeriodNum(Field(l, 1, kBlank));
      v[k] = PeriodNum(Field(l, 2, kBlank));
    }
    if (w.front() > 780 || w.back() < 380) return;
    const double step = static_cast<double>(Platform::TruncToInt64((w[1] - w[0]) * 10.0)) / 10.0;
    DoubleArray grid(401);
    auto kept = [&](double hi) {
      std::vector<double> out;
      for (std::size_t k = 0; k < w.size(); ++k)
        if (w[k] >= 380 && w[k] <= hi) out.push_back(v[k]);
      return out;
    };
    if (step < 1) {
      grid = LinearToGrid(w, v);
    } else if (step == 1) {
      const std::vector<double> k = kept(780);
      if (k.size() > 401) throw ReadFailure("more than 401 readings lie between 380 and 780 nm");
      for (std::size_t j = 0; j < k.size(); ++j) grid(static_cast<std::int64_t>(j)) = k[j];
    } else if (step == 1.3 || step == 2) {
      const std::vector<double> k = kept(step == 2 ? 780 : 781);
      const std::size_t limit = step == 2 ? 203 : 309;
      if (k.size() < 6 || k.size() > limit)
        throw ReadFailure("the resampling needs 6 to " + std::to_string(limit) + " readings, the file has " +
                          std::to_string(k.size()));
      DoubleArray values(static_cast<std::int64_t>(std::max<std::size_t>(k.size(), 401)));
      for (std::size_t j = 0; j < k.size(); ++j) values(static_cast<std::int64_t>(j)) = k[j];
      const auto count = static_cast<std::int64_t>(k.size());
      if (step == 2)
        ColorModule::Interpolate2To1nm(values, 380, 780, 2, count, grid);
      else
        ColorModule::Interpolate1_3To1nm(values, 380, 781, 1.3, count, grid);
    } else {
      ImportFrame::Message(QStringLiteral("Unable to import data, bandwidth of ") + Platform::NumberToText(step) +
                           QStringLiteral(" not supported."));
      return;
    }
    AddGridSpecimen(f, grid, scale, "StellarNet", measurements);
  });
}

void ImportSolarLaserSDH(ImportFrame& f, const QString& path) {
  LineSource in;
  f.Watch(in);
  if (!Open(in, path)) return;
  WithCatchAll(f, path, [&] {
    in.ReadLine();
    std::vector<double> w(1024), v(1024);
    for (std::size_t l = 0; l < 1024; ++l) {
      const QString line = PrepareLine(in.ReadLine());
      w[l] = PeriodNum(Field(line, 2, kBlank));
      v[l] = PeriodNum(Field(line, 3, kBlank));
    }
    if (w.front() > 780 || w.back() < 380) return;
    AddGridSpecimen(f, LinearToGrid(w, v), 1.0 / 16383.0, "SpectraStar SDH-I", 1);
  });
}

void ImportRadInst(ImportFrame& f, const QString& path) {
  LineSource in;
  f.Watch(in);
  if (!Open(in, path)) return;
  WithCatchAll(f, path, [&] {
    in.ReadLine();
    const QString id = in.ReadLine().trimmed();
    QString line;
    bool found = false;
    while (!in.AtEnd()) {
      line = in.ReadLine();
      if (Num(Field(line, 1)) >= 380) {
        found = true;
        break;
      }
    }
    if (!found) {
      ImportFrame::Message(path + QStringLiteral(": the file holds no wavelength of 380 nm or more."));
      return;
    }
    f.SetCount(1);
    auto s = ImportFrame::NewSpecimen();
    s->Id1 = id.toStdString();
    s->Type = 0;
    s->DataStart = Platform::TruncToInt64(Num(Field(line, 1)));
    s->DataOriginal(0) = Num(Field(line, 2));
    std::int64_t count = 1, last = 380;
    while (!in.AtEnd()) {
      in.ReadLine();
      if (in.AtEnd()) break;  // the pair has no second line
      const QString l = in.ReadLine();
      const std::int64_t wl = Platform::TruncToInt64(Num(Field(l, 1)));
      if (wl > 780) break;
      if (count >= kMaxValues) {
        f.Note(path + QStringLiteral(": the spectrum was cut to its first 401 values."));
        break;
      }
      s->DataOriginal(count++) = Num(Field(l, 2));
      last = wl;
    }
    s->DataEnd = last;
    s->DataInc = 1;
    s->NumData = count;
    f.Take(s);
  });
}

namespace {
// One specimen per line of a spreadsheet export with fixed columns.
struct SheetFormat {
  std::int64_t headerLines;
  QChar separator;
  std::int64_t firstValueField, start, end, values;
  // The first of the fields before the values, or the first value field,
  // from which every field holds a number (ColorMunki's L*, a* and b*,
  // which are not read, as its heading names them).
  std::int64_t firstNumberField;
  bool secondId;
  bool colorMunki;
  // A row whose value fields read the wavelengths is the sheet's heading,
  // wherever it stands after the header lines (a Murakami sheet's below an
  // empty line 2, a ColorMunki heading again among the rows), not a
  // specimen.
  bool headingAmongRows;
};

// Whether every value field of the row reads its own wavelength, from
// `start` by 10 nm, as the sheet's heading names its columns.
bool NamesTheWavelengths(const CgatsText::SplitRow& field, const SheetFormat& fmt) {
  for (std::int64_t k = 0; k < fmt.values; ++k) {
    double nm = 0;
    if (!Exchange::FieldNumber(field(fmt.firstValueField + k), nm) || nm != static_cast<double>(fmt.start + 10 * k))
      return false;
  }
  return true;
}

// The cells a line of a sheet holds, its empty cells at the line's end
// (cells of blanks only among them) not counted.
std::int64_t CellsHeld(const CgatsText::SplitRow& cells) {
  std::int64_t n = cells.Count();
  while (n > 0 && CgatsText::TrimBlanksTabs(cells(n)).isEmpty()) --n;
  return n;
}

// Whether a cell of a ColorMunki heading names a wavelength column as the
// value columns are named ("740 nm": a number, then "nm").
bool NamesAWavelength(QStringView cell) {
  cell = CgatsText::TrimBlanksTabs(cell);
  double nm = 0;
  return cell.endsWith(QLatin1String("nm"), Qt::CaseInsensitive) && Exchange::FieldNumber(cell, nm);
}

// The cells a ColorMunki heading line names: up to its last that names a
// wavelength column. Cells after it name no column: a row's cells that a
// lost line end joined on.
std::int64_t CellsNamed(const CgatsText::SplitRow& cells) {
  for (std::int64_t n = cells.Count(); n > 0; --n)
    if (NamesAWavelength(cells(n))) return n;
  return 0;
}

// Whether a line after a ColorMunki heading that names all its cells holds
// only more of them: the heading's rest, which a line break parted. (No
// row's name reads as a wavelength column, and no row's value either.)
bool RestOfHeading(const CgatsText::SplitRow& cells) {
  const std::int64_t held = CellsHeld(cells);
  for (std::int64_t k = 1; k <= held; ++k)
    if (!NamesAWavelength(cells(k))) return false;
  return held > 0;
}

void ImportSheet(ImportFrame& f, const QString& path, const SheetFormat& fmt) {
  LineSource in;
  f.Watch(in);
  if (!Open(in, path)) return;
  // The rows are the lines after the header that hold a field, and the
  // empty lines: the format makes a specimen without a name or values of
  // each. A line of blanks, or of empty cells only, is none.
  Exchange::RowLayout layout = Exchange::RowLayout::Cells(fmt.separator, fmt.firstValueField + fmt.values - 1);
  layout.endData = false;
  layout.emptyLineIsRow = true;
  layout.numbersFrom = fmt.firstNumberField;
  layout.numbersTo = fmt.firstValueField + fmt.values - 1;
  std::int64_t n = 0;
  // The cells the heading line names (ColorMunki's, CellsNamed), or the
  // layout's where it names fewer: a row of more holds a separator inside a
  // name or a value (a decimal comma), which moves every value after it a
  // column on.
  std::int64_t headingCells = layout.fields;
  // The heading's rest on the line after it, where a line break parted it:
  // read as the heading's, never as a row's head.
  bool headingRest = false;
  // The line read as the heading holds no wavelength's name.
  bool headingLost = false;
  {
    std::int64_t line = 0;
    std::int64_t named = 0;
    for (in.Rewind(); !in.AtEnd(); ++line) {
      const QString l = in.ReadLine();
      if (line == 0 && fmt.colorMunki) {
        const CgatsText::SplitRow cells(l, fmt.separator);
        named = CellsNamed(cells);
        headingCells = std::max(headingCells, named);
        // Cells after its names are a row's head that a lost line end
        // joined on: read as a line of the rows, the lines after it may go
        // on with it.
        if (named > 0 && CellsHeld(cells) > named) layout.headingCells = named;
      } else if (line == 1 && fmt.colorMunki && named > 0 && layout.headingCells == 0) {
        const CgatsText::SplitRow cells(l, fmt.separator);
        if (RestOfHeading(cells)) {
          headingRest = true;
          headingCells = std::max(headingCells, named + CellsHeld(cells));
          continue;
        }
      }
      // (A heading names the wavelengths: "390", "380 nm".)
      if (line == fmt.headerLines - 1) {
        const CgatsText::SplitRow cells(l, fmt.separator);
        headingLost = true;
        for (std::int64_t k = 1; k <= cells.Count() && headingLost; ++k)
          headingLost = !Exchange::NumberLed(CgatsText::TrimBlanksTabs(cells(k)));
      }
      if (line >= fmt.headerLines && !layout.HoldsNoField(l)) ++n;
    }
  }
  if (n < 1) {
    ImportFrame::Message(QStringLiteral("The import file did not contain any data."));
    return;
  }
  WithCatchAll(f, path, [&] {
    f.SetCount(n);
    in.Rewind();
    for (std::int64_t i = layout.headingCells > 0 ? 1 : 0; i < fmt.headerLines + (headingRest ? 1 : 0); ++i)
      in.ReadLine();
    // Every row of the file, to its end.
    Exchange::DataRows rows(f, in, path, layout, std::numeric_limits<std::int64_t>::max());
    if (headingLost) rows.HeadingLost();
    Exchange::DataRow row;
    bool firstRow = true;
    while (rows.Next(row)) {
      const CgatsText::SplitRow& field = row.fields;
      if (fmt.headingAmongRows && row.whole && NamesTheWavelengths(field, fmt)) continue;
      // The first row after a heading that names no wavelength, whole and
      // led by a number, where the rows after it tell that names are words:
      // the rest of row 1, a line break inside its name, the piece before
      // it read as the heading (the heading line lost). Its head is none of
      // its own: named, not kept under a name that is a piece of the row.
      const bool headAsHeading = std::exchange(firstRow, false) && headingLost && row.whole && !row.InDoubt() &&
                                 rows.NamesAreWords() && Exchange::NumberLed(field(1));
      Exchange::SpectralFields numbers(row);
      auto s = ImportFrame::NewSpecimen();
      s->Id1 = field(1).toString().toStdString();
      if (fmt.secondId) s->Id2 = field(2).toString().toStdString();
      s->Type = 3;
      s->DataStart = fmt.start;
      s->DataEnd = fmt.end;
      s->DataInc = 10;
      s->NumData = fmt.values;
      for (std::int64_t k = 0; k < fmt.values && !row.emptyLine; ++k) {
        const std::int64_t column = fmt.firstValueField + k;
        // A Murakami sheet writes "----.----" where it has no reading: 0.
        s->DataOriginal(k) =
            field(column) == QLatin1String("----.----") ? 0.0 : numbers.Value(column, k);
      }
      if (fmt.colorMunki) {
        s->Instrument = "ColorMunki";
        s->InstrIlluminant = "LED";
        s->Aperture = "4 mm";
        s->Geometry = "45/0";
        s->NMeasurements = 1;
        s->Filter = "None";
      }
      // A sheet has no END_DATA: a short last line is cut only where the
      // file ends inside it, before its line end.
      // An empty line is the specimen its format makes of it: no name, its
      // values 0.
      if (row.emptyLine)
        f.Take(s, row, {fmt.firstValueField, 1});
      else if (headAsHeading)
        f.LeaveOut(*s, row.firstLine,
                   QStringLiteral("it begins with a number where this sheet's rows begin with a name: it is the rest "
                                  "of a row a line break parted, whose first piece stands on the heading line before "
                                  "it, and was read as the heading"));
      else if (row.longLine > 0)
        f.LeaveOutLongLine(*s, row.firstLine, row.longLine);
      else if (row.Cut() && row.MaybeCut())
        f.LeaveOutCut(*s, row.lastLine);
      else if (row.InDoubt())
        f.LeaveOutLinesInDoubt(*s, row);
      else if (!row.whole)
        f.LeaveOutMiscounted(*s, row.lastLine, row.Count(), layout.fields, "the file's layout has");
      else if (fmt.colorMunki && CellsHeld(field) > headingCells)
        // Read from its columns, every value after the cell too many would
        // be a wavelength late: named, never read shifted.
        f.LeaveOut(*s, row.firstLine,
                   QStringLiteral("its row holds %1 cells where its heading line names %2: a comma inside a name or "
                                  "a value (a decimal comma) moves every value after it one column on")
                       .arg(CellsHeld(field))
                       .arg(headingCells));
      else if (!numbers.AllNumbers())
        numbers.LeaveOut(f, *s);
      else
        f.Take(s, row, {fmt.firstValueField, 1});
    }
  });
}
}  // namespace

void ImportMurakamiExcel(ImportFrame& f, const QString& path) {
  ImportSheet(f, path, SheetFormat{2, kTabChar, 3, 390, 730, 35, 3, true, false, true});
}

void ImportColorMunki(ImportFrame& f, const QString& path) {
  ImportSheet(f, path, SheetFormat{1, QLatin1Char(','), 5, 380, 730, 36, 2, false, true, true});
}

}  // namespace InstrumentImport
