// The CGATS.17 reader (spectra as pairs of wavelength and value columns) and
// the plain spectral text reader.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "exchange/cgats_exchange.h"
#include "exchange/cgats_text.h"
#include "exchange/data_rows.h"
#include "exchange/spectral_part.h"
#include "platform/number_format.h"
#include "platform/text.h"

using CgatsText::ConvertLine;
using CgatsText::Field;
using CgatsText::GetQuotedString;
using CgatsText::LineSource;
using Exchange::ImportFrame;

namespace CgatsExchange {

namespace {

constexpr std::int64_t kMaxValues = 401;  // DataOriginal's places

double Num(QStringView t) { return Platform::FileTextToNumber(t); }
std::int64_t Int(QStringView t) { return Platform::TruncToInt64(Num(t)); }
bool Is(const QString& a, const char* b) { return Platform::SameText(a, QLatin1String(b)); }

// A sample identifier: the quoted text when it is quoted (as this program
// writes it, a quote mark inside doubled), else the field as it stands,
// trimmed (1, A01, as most programs write it). A lone quote gives empty text.
std::string Identifier(QStringView field) {
  if (!field.contains(QLatin1Char('"'))) return field.trimmed().toUtf8().toStdString();
  return CgatsText::Unquoted(field, CgatsText::LoneQuote::Keep).toStdString();
}

struct Held {
  QString backing, created, filter, geometry, instrument, material, manufacturer, polarization, prodDate, originator,
      serial;
};

// What every specimen of a data block takes from the keywords before it, as
// the specimen keeps it.
struct HeldTexts {
  explicit HeldTexts(const Held& h)
      : created(h.created.toStdString()),
        originator(h.originator.toStdString()),
        instrument(h.instrument.toStdString()),
        geometry(h.geometry.toStdString()),
        filter(h.polarization.isEmpty() ? h.filter.toStdString() : std::string("Polarizer")),
        backing(h.backing.toStdString()),
        manufacturer(h.manufacturer.toStdString()),
        material(h.material.toStdString()),
        prodDate(h.prodDate.toStdString()),
        serial(h.serial.toStdString()) {}
  std::string created, originator, instrument, geometry, filter, backing, manufacturer, material, prodDate, serial;
};

}  // namespace

void ImportCGATS17(ImportFrame& f, const QString& path) {
  CollectionStore& w = f.Window();
  LineSource in;
  f.Watch(in);
  if (!f.OpenSpectral(in, path, ImportFrame::SpectralFile::CGATS17)) return;

  Held held;
  std::int64_t fieldCount = 0;
  std::int64_t pendingRows = 0;  // sets announced since the last data block
  std::int64_t idColumn = 0, firstNmColumn = 0, pairCount = 0;
  double divisor = 1;
  bool formatOk = false;
  std::int64_t formatFields = 0;  // the fields of the format block read
  bool stopped = false;
  bool truncatedNoted = false;
  bool namelessNoted = false;  // the specimens of a format without SAMPLE_ID were said to have no names
  bool lastIsText = false;  // the format's last column holds a text (its rows may leave it empty)
  bool firstIsSpectral = false;  // the format's first column holds a wavelength or a value
  bool blockMet = false;    // a BEGIN_DATA was read
  // How the block's rows stand over its lines, as the header and the format
  // section before it tell.
  const auto rowLayout = [&] {
    // (A header that gave no count leaves the rows without one: each line
    // is a row, however many fields it holds.)
    auto layout = Exchange::RowLayout::Converted(std::max<std::int64_t>(fieldCount, 0));
    layout.spansLines = true;
    layout.comments = true;
    layout.lastFieldText = formatOk && lastIsText;
    if (formatOk && firstNmColumn > 0) {
      layout.wavelengthField = firstNmColumn;
      layout.wavelengths = pairCount;
    }
    // Where SAMPLE_ID (or a column of no kind we know: a text) leads the
    // rows, a block whose first row quotes it begins each row with a quoted
    // field, as the program that wrote it writes every one.
    if (formatOk && !firstIsSpectral) {
      layout.quoteBeginsRow = true;
      layout.identifiers = 1;
    }
    return layout;
  };

  // Set where a format section ends before any block: the rows met after it
  // stand outside every block. Both ends of a format (its own, and an
  // END_DATA_FORMAT whose BEGIN_DATA_FORMAT was lost) set it and one call at
  // the foot of the loop acts on it: with a call in each branch, the build
  // reloaded the format's columns from memory for every row of the block.
  bool outsideFrom = false;
  while (!in.AtEnd()) {
    // A row after a block's END_DATA, before any next BEGIN_DATA: unread, said.
    if (!stopped && f.PassRowsOutside(in, path)) continue;
    const QString line = ConvertLine(in.ReadLine());
    if (stopped) continue;
    if (in.LastLineCut()) f.NoteLongLine(path, in.LineNumber());
    const QString kw = Field(line, 1);
    if (Is(kw, "SAMPLE_BACKING")) {
      held.backing = GetQuotedString(line);
    } else if (Is(kw, "BEGIN_DATA")) {
      std::int64_t wanted = pendingRows;
      pendingRows = 0;
      // A row joined to the BEGIN_DATA line: not read, but named, never lost
      // unsaid; it is one of the rows announced, and the block's notes count
      // it. (Fewer fields there than a row's are a row short of its fields
      // where they begin with a quoted name or reach its first value, a
      // number; otherwise no row.) The lines after it that hold no more
      // than the rest of its fields, none led by a quoted name, are its own:
      // passed over with it, never named as rows.
      const std::int64_t need = std::max<std::int64_t>(fieldCount, 1);
      std::int64_t joinedFields = CgatsText::FieldCount(line) - (line.endsWith(u'\t') ? 2 : 1);
      double joinedValue = 0;
      // (A line of words where a row's wavelength and value stand, the
      // format's names again, is none, whatever its count.)
      const bool wordsOnly = !Field(line, 2).startsWith(u'"') && ImportFrame::JoinedWordsOnly(line, firstNmColumn);
      const bool joinedRow = (joinedFields >= need && !wordsOnly) ||
                             (joinedFields > 0 && Field(line, 2).startsWith(u'"')) ||
                             (firstNmColumn > 0 && joinedFields > firstNmColumn &&
                              Exchange::FieldNumber(Field(line, firstNmColumn + 2), joinedValue));
      std::int64_t joinedCounted = 0;  // the rows of it that are of the rows announced
      if (joinedRow) [[unlikely]] {
        const std::int64_t at = in.LineNumber();
        // Where a quoted name begins each row, the line may hold more rows
        // than one, each a row's fields long: each is named, and the last
        // of them, short of its fields, goes on with the lines after it.
        const bool quotedFirst = Field(line, 2).startsWith(u'"');
        const ImportFrame::JoinedRows whole = f.LeaveOutWholeOnBeginData(
            line, at, joinedFields, need,
            [&](std::int64_t from) { return quotedFirst && Field(line, from).startsWith(u'"'); }, idColumn,
            [](const QString& field) { return Identifier(field); });
        const std::int64_t lastFrom = whole.lastFrom;  // the line's field the last of its rows begins with
        const std::int64_t joinedRows = whole.whole + 1;
        joinedFields = whole.have;
        auto joined = ImportFrame::NewSpecimen();
        joined->Id1 = whole.lastName;
        // The last field taken so far: a line break inside a value leaves its
        // pieces at the end of one line and the start of the next.
        QString last = Field(line, lastFrom + joinedFields - 1);
        // (A row of all its fields may still lack the rest of its last
        // value, broken off onto the next line: once.)
        bool restLooked = false;
        while ((joinedFields < need || (joinedFields == need && !std::exchange(restLooked, true))) && !in.AtEnd()) {
          const QString next = ConvertLine(in.NextLine());
          const QStringView lead = CgatsText::TrimBlanksTabs(QStringView(next));
          // (A quote mark that leads the line may close the quoted text the
          // last field opened: a line break inside a name parted its pieces.)
          const QString head = Field(next, 1);
          const bool closes = CgatsText::OpensQuote(last) &&
                              head.endsWith(u'"') && (head.size() == 1 || !head.startsWith(u'"'));
          if (lead.isEmpty() || (lead.startsWith(u'"') && !closes) || lead.startsWith(u'#') || Is(head, "END_DATA"))
            break;
          std::int64_t fields = CgatsText::FieldCount(next) - (next.endsWith(u'\t') ? 1 : 0);
          double piece = 0;
          if (closes)
            --fields;  // (one quoted text's two pieces)
          else if (joinedFields + fields == need + 1 && Exchange::FieldNumber(last, piece) &&
                   Exchange::NumberLed(lead) && !last.isEmpty() && (last.back().isDigit() || last.back() == u'.'))
            --fields;  // (one value's two pieces)
          if (joinedFields + fields > need) break;
          joinedFields += fields;
          last = Field(next, CgatsText::FieldCount(next) - (next.endsWith(u'\t') ? 1 : 0));
          in.Skip();
        }
        f.LeaveOutOnBeginData(*joined, at, in.LineNumber());
        joinedCounted = std::min(std::max<std::int64_t>(wanted, 0), joinedRows);
        wanted -= joinedCounted;
      }
      const HeldTexts texts(held);  // no keyword line comes between the rows
      blockMet = true;
      const Exchange::RowLayout layout = rowLayout();
      Exchange::DataRows rows(f, in, path, layout, wanted);
      rows.CountsAfter(joinedCounted);
      const std::int64_t madeBefore = f.Made();
      Exchange::DataRow row;  // each row's text and fields, in the room the last row's took
      while (rows.Next(row)) {
        // A line short of a row that holds no number where a row holds its
        // values, nor a quoted name (a word, a line of free text), is no row
        // of the block: passed over, never named as a specimen nor counted as
        // a row. (Not one the end of the file cut, nor one too long to read
        // whole.)
        if (!row.whole && !row.Cut() && !row.InDoubt() && row.longLine == 0 &&
            !row.fields(1).startsWith(u'"') && !row.HoldsANumber()) [[unlikely]] {
          rows.PassOver(row);
          continue;
        }
        const CgatsText::SplitRow& field = row.fields;
        Exchange::SpectralFields numbers(row);
        auto s = ImportFrame::NewSpecimen();
        s->Id1 = idColumn > 0 ? Identifier(field(idColumn)) : std::string();
        s->Type = 3;
        const std::int64_t pairs = formatOk ? pairCount : 0;
        ImportFrame::ValueColumns values{firstNmColumn + 1, 2};
        bool noStep = false;  // the first two wavelengths alike: no spectrum's
        if (firstNmColumn > 0 && pairs > 0) {
          // Worked out in floating point: the wavelengths of a damaged file
          // can be any number, and whole numbers of nm come out exact.
          const std::int64_t first = Platform::TruncToInt64(numbers.Wavelength(firstNmColumn, 0));
          const std::int64_t inc = Platform::TruncToInt64(
              static_cast<double>(Platform::TruncToInt64(numbers.Wavelength(firstNmColumn + 2, 1))) -
              static_cast<double>(first));
          const std::int64_t last = Platform::TruncToInt64(static_cast<double>(first) +
                                                           static_cast<double>(pairs - 1) * static_cast<double>(inc));
          // More pairs than a spectrum holds keep 380 to 780 nm, as the
          // column reader does.
          const Exchange::SpectralPart part = Exchange::PartThatFits(first, last, inc, pairs);
          if (part.Cut(pairs) && !truncatedNoted) {
            f.Note(part.CutNote(QStringLiteral("%1, line %2").arg(path, QString::number(row.lastLine)),
                                QStringLiteral("rows of %1 spectral pairs").arg(pairs), first, last, inc));
            truncatedNoted = true;
          }
          s->DataStart = part.start;
          s->DataInc = inc;
          s->DataEnd = part.end;
          s->NumData = part.count;
          // (Fields that are no wavelengths, a format whose names a damage
          // moved a column, give no step: kept, its values would stand at
          // no wavelength, as a specimen without a spectrum.)
          noStep = pairs > 1 && inc == 0;
          values.first = firstNmColumn + 1 + 2 * part.skip;
          for (std::int64_t k = 0; k < part.count; ++k)
            s->DataOriginal(k) = numbers.Value(values.first + 2 * k, part.skip + k) / divisor;
        }
        s->AcquireDate = texts.created;
        s->Originator = texts.originator;
        s->Instrument = texts.instrument;
        s->Geometry = texts.geometry;
        s->Filter = texts.filter;
        s->Backing = texts.backing;
        s->Manufacturer = texts.manufacturer;
        s->Material = texts.material;
        s->ProductionDate = texts.prodDate;
        s->SerialNumber = texts.serial;
        if (row.longLine > 0) {
          // The end of a quoted name lies past what was read: it is named by
          // what there is of it, never as empty.
          if (idColumn > 0 && s->Id1.empty()) s->Id1 = CgatsText::QuotedOrRest(field(idColumn)).toStdString();
          f.LeaveOutLongLine(*s, row.firstLine, row.longLine);
        } else if (row.Cut())
          f.LeaveOutCut(*s, row.lastLine);
        else if (row.InDoubt())
          f.LeaveOutLinesInDoubt(*s, row);
        else if (formatOk && !row.whole)
          // Ended short by END_DATA or by a row after it that does not
          // continue it: its last values are not in the file.
          f.LeaveOutMiscounted(*s, row.firstLine, row.Count(), need);
        else if (formatOk && row.Count() > formatFields && numbers.AllNumbers())
          // Surplus fields are ignored, but a name with a blank in it and no
          // quotes is two fields: its pairs are read a column late,
          // wavelengths as values, and the row is named for that.
          f.TakeOverfullPairs(s, row, values, formatFields);
        else if (formatOk && row.Count() > formatFields)
          // Read a column late, a word of the name is no wavelength.
          f.LeaveOutMiscounted(*s, row.firstLine, row.Count(), formatFields);
        else if (!numbers.AllNumbers())
          numbers.LeaveOut(f, *s);
        else if (noStep) [[unlikely]]
          f.LeaveOut(*s, row.firstLine,
                     QString::fromStdString(Specimen::SamplingProblem(s->DataStart, s->DataEnd, s->DataInc,
                                                                      pairs, s->DataOriginal.Count())));
        else if (row.MaybeCut())
          // Other programs' files need not end with END_DATA: a last row
          // without its line end may be whole, so it is kept, and named as
          // one whose last value may be cut.
          f.TakeMaybeCut(s, row, values);
        else
          f.Take(s, row, values);
      }
      rows.NoteRowsEnded();
      rows.NoteRowsUnread();
      f.AfterBlock(layout, rows);
      if (idColumn == 0 && f.Made() > madeBefore && !namelessNoted) {
        // Read as the format reads, without names; but a file that names its
        // samples in a column of another name is told so, never left to
        // find them gone.
        f.Note(QStringLiteral("%1: its data format names no SAMPLE_ID column, so the specimens came in without names.")
                   .arg(path));
        namelessNoted = true;
      }
    } else if (Is(kw, "BEGIN_DATA_FORMAT")) {
      const std::int64_t formatLine = in.LineNumber();
      const std::optional<QString> format = Exchange::CgatsFormatNames(f, in, path, fieldCount);
      if (!format) {
        if (in.AtEnd()) f.PassRowsSwallowed(in, path, formatLine);
        stopped = true;
        continue;
      }
      if (f.PassRowsInFormat(in, path, formatLine, *format)) continue;
      const QString& names = *format;
      // Each format block describes its own columns.
      idColumn = firstNmColumn = pairCount = 0;
      lastIsText = CgatsText::NamesTextColumn(Field(names, fieldCount));
      firstIsSpectral = Is(Field(names, 1), "SPECTRAL_NM") || Is(Field(names, 1), "SPECTRAL_PCT") ||
                        Is(Field(names, 1), "SPECTRAL_DEC");
      bool pct = false, dec = false;
      divisor = 1;  // a format naming neither kind is read as fractions
      formatOk = true;
      formatFields = fieldCount;
      for (std::int64_t c = 1; c <= fieldCount; ++c) {
        const QString name = Field(names, c);
        if (Is(name, "SAMPLE_ID")) {
          idColumn = c;
        } else if (Is(name, "SPECTRAL_NM")) {
          if (firstNmColumn == 0) firstNmColumn = c;
          ++pairCount;
        } else if (Is(name, "SPECTRAL_PCT") || Is(name, "SPECTRAL_DEC")) {
          const bool isPct = Is(name, "SPECTRAL_PCT");
          if (isPct ? dec : pct) {
            ImportFrame::Message(QStringLiteral("Unable to process the file because of mixed SPECTRAL_PCT and "
                                                "SPECTRAL_DEC definitions for the same data."));
            stopped = true;
            formatOk = false;
            break;
          }
          (isPct ? pct : dec) = true;
          divisor = isPct ? 100 : 1;
        }
      }
      // A row met before the BEGIN_DATA that opens the first block (the
      // block's own lost to damage) stands outside every block: unread, said.
      if (formatOk && !blockMet) outsideFrom = true;
    } else if (Is(kw, "CREATED")) {
      held.created = GetQuotedString(line);
    } else if (Is(kw, "FILE_DESCRIPTOR")) {
      w.Description = GetQuotedString(line).toStdString();
    } else if (Is(kw, "FILTER")) {
      held.filter = GetQuotedString(line);
    } else if (Is(kw, "MEASUREMENT_GEOMETRY")) {
      held.geometry = GetQuotedString(line);
    } else if (Is(kw, "INSTRUMENTATION")) {
      held.instrument = GetQuotedString(line);
    } else if (Is(kw, "MATERIAL")) {
      held.material = GetQuotedString(line);
    } else if (Is(kw, "MANUFACTURER")) {
      held.manufacturer = GetQuotedString(line);
    } else if (Is(kw, "NUMBER_OF_FIELDS")) {
      fieldCount = Int(Field(line, 2));
    } else if (Is(kw, "END_DATA_FORMAT")) {
      // An END_DATA_FORMAT where no format section was read ends one whose
      // BEGIN_DATA_FORMAT was lost: a row met after it before any block is
      // one of the count's fields, outside every block as well.
      if (!formatOk && !blockMet && fieldCount > 0) outsideFrom = true;
    } else if (Is(kw, "NUMBER_OF_SETS")) {
      f.AddAnnouncedSets(pendingRows, Field(line, 2), path);
    } else if (Is(kw, "POLARIZATION")) {
      held.polarization = GetQuotedString(line);
    } else if (Is(kw, "PROD_DATE")) {
      held.prodDate = GetQuotedString(line);
    } else if (Is(kw, "ORIGINATOR")) {
      held.originator = GetQuotedString(line);
    } else if (Is(kw, "SERIAL")) {
      held.serial = GetQuotedString(line);
    }
    if (std::exchange(outsideFrom, false)) f.BeforeBlock(rowLayout());
  }
  f.Finish();
}

void ImportPlainText(ImportFrame& f, const QString& path) {
  LineSource in;
  f.Watch(in);
  QString error;
  if (!in.Open(path, &error)) {
    ImportFrame::Message(ImportFrame::CannotRead(path, error));
    return;
  }
  auto head = [](const QString& l) { return Field(l, 1); };
  const std::int64_t n = std::max<std::int64_t>(0, Int(head(in.ReadLine())));
  f.SetCount(n);
  for (std::int64_t i = 0; i < n; ++i) {
    if (in.AtEnd()) {
      f.Note(QStringLiteral("%1: the file ends after %2 of the %3 specimens it announces.").arg(path).arg(i).arg(n));
      break;
    }
    // A record whose lines the end of the file cuts short is left out.
    bool cut = false;
    const auto next = [&in, &cut] {
      cut = cut || in.AtEnd();
      return in.ReadLine();
    };
    auto s = ImportFrame::NewSpecimen();
    s->Id1 = next().toStdString();
    const QString type = head(next());
    if (Is(type, "emissive-light"))
      s->Type = 0;
    else if (Is(type, "emissive-monitor"))
      s->Type = 1;
    else if (Is(type, "reflective"))
      s->Type = 3;
    else if (Is(type, "transmissive"))
      s->Type = 4;
    s->DataStart = Int(head(next()));
    s->DataEnd = Int(head(next()));
    s->DataInc = Int(head(next()));
    const std::int64_t m = Int(head(next()));
    if (m > kMaxValues) {
      f.Note(QStringLiteral("%1: specimen %2 (%3) announces %4 values; at most %5 fit, so reading stopped there.")
                 .arg(path)
                 .arg(i + 1)
                 .arg(Platform::QuotedExcerpt(QString::fromStdString(s->Id1)))
                 .arg(m)
                 .arg(kMaxValues));
      break;
    }
    s->NumData = std::max<std::int64_t>(0, m);
    const std::int64_t valuesFrom = in.LineNumber() + 1;
    for (std::int64_t k = 0; k < m; ++k) s->DataOriginal(k) = Num(head(next()));
    if (cut)
      f.LeaveOutCut(*s, in.LineNumber());
    else
      f.Take(s, valuesFrom);
  }
  f.Finish();
}

}  // namespace CgatsExchange
