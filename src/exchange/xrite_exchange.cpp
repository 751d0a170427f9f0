// The X-Rite CGATS reader and writer and the SOCS reader.
#include "exchange/xrite_exchange.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QStringList>

#include "exchange/cgats_text.h"
#include "exchange/data_rows.h"
#include "exchange/spectral_part.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/number_format.h"
#include "platform/text.h"

using CgatsText::ConvertLine;
using CgatsText::Field;
using CgatsText::GetQuotedString;
using CgatsText::LineSource;
using Exchange::ImportFrame;

namespace XRiteExchange {

namespace {
constexpr std::int64_t kMaxValues = 401;
const QString kTab = QStringLiteral("\t");
const QString kEol = QStringLiteral("\r\n");

double Num(QStringView t) { return Platform::FileTextToNumber(t); }
std::int64_t Int(QStringView t) { return Platform::TruncToInt64(Num(t)); }
bool Is(const QString& a, const char* b) { return Platform::SameText(a, QLatin1String(b)); }
bool IsSpectralName(const QString& name) { return Platform::SameText(name.left(11), QLatin1String("SPECTRAL_NM")); }

struct Held {
  QString backing, created, filter, geometry, instrument, material, manufacturer, polarization, prodDate, originator,
      serial, sampleLoc, source, sex, condition;
  std::string FilterText() const { return polarization.isEmpty() ? filter.toStdString() : std::string("Polarizer"); }
  // The header values both readers give every specimen.
  void ApplyTo(Specimen& s) const {
    s.AcquireDate = created.toStdString();
    s.Originator = originator.toStdString();
    s.Instrument = instrument.toStdString();
    s.Geometry = geometry.toStdString();
    s.Filter = FilterText();
    s.Backing = backing.toStdString();
    s.Manufacturer = manufacturer.toStdString();
    s.ProductionDate = prodDate.toStdString();
    s.SerialNumber = serial.toStdString();
  }
};

// The header keywords both readers share; true when the line was one.
bool TakeHeader(const QString& kw, const QString& line, Held& h) {
  QString* slot = nullptr;
  if (Is(kw, "SAMPLE_BACKING")) slot = &h.backing;
  else if (Is(kw, "CREATED")) slot = &h.created;
  else if (Is(kw, "FILTER")) slot = &h.filter;
  else if (Is(kw, "MEASUREMENT_GEOMETRY")) slot = &h.geometry;
  else if (Is(kw, "INSTRUMENTATION")) slot = &h.instrument;
  else if (Is(kw, "MANUFACTURER")) slot = &h.manufacturer;
  else if (Is(kw, "POLARIZATION")) slot = &h.polarization;
  else if (Is(kw, "PROD_DATE")) slot = &h.prodDate;
  else if (Is(kw, "ORIGINATOR")) slot = &h.originator;
  else if (Is(kw, "SERIAL")) slot = &h.serial;
  if (!slot) return false;
  *slot = GetQuotedString(line);
  return true;
}
}  // namespace

void ImportXRiteCGATS17(ImportFrame& f, const QString& path) {
  CollectionStore& w = f.Window();
  LineSource in;
  f.Watch(in);
  if (!f.OpenSpectral(in, path, ImportFrame::SpectralFile::CGATS17)) return;
  Held held;
  std::int64_t fieldCount = 0, pending = 0;
  std::int64_t nameColumn = 0, firstColumn = 0, start = 0, inc = 0, end = 0, spectral = 0;
  std::int64_t formatFields = 0;  // the fields of the format section read, 0 before one
  bool lastIsText = false;        // its last column holds a text, which a row may leave empty
  bool numbered = false;          // its first column is SAMPLE_ID, which X-Rite's programs number
  bool stopped = false, cutNoted = false;
  bool blockMet = false;  // a BEGIN_DATA was read
  // Rows from the next line on stand outside every block, until one: set
  // where a format section ends before any BEGIN_DATA, and acted on once at
  // the loop's foot, for both ends of a format.
  bool outsideFrom = false;
  // The rows of a block as the format section in force lays them out.
  const auto rowLayout = [&] {
    auto layout = Exchange::RowLayout::Converted(formatFields > 0 ? formatFields : fieldCount);
    layout.comments = true;
    layout.lastFieldText = lastIsText;
    if (firstColumn > 0) {
      layout.numbersFrom = firstColumn;
      layout.numbersTo = firstColumn + spectral - 1;
    }
    layout.firstIsNumber = numbered;
    return layout;
  };
  while (!in.AtEnd()) {
    // A row after a block's END_DATA, before any next BEGIN_DATA: unread, said.
    if (!stopped && f.PassRowsOutside(in, path)) continue;
    const QString line = ConvertLine(in.ReadLine());
    if (stopped) continue;
    if (in.LastLineCut()) f.NoteLongLine(path, in.LineNumber());
    const QString kw = Field(line, 1);
    if (TakeHeader(kw, line, held)) continue;
    if (Is(kw, "MATERIAL")) {
      held.material = GetQuotedString(line);
    } else if (Is(kw, "FILE_DESCRIPTOR")) {
      w.Description = GetQuotedString(line).toStdString();
    } else if (Is(kw, "NUMBER_OF_FIELDS")) {
      fieldCount = Int(Field(line, 2));
    } else if (Is(kw, "NUMBER_OF_SETS")) {
      // A block's count is the last NUMBER_OF_SETS before its BEGIN_DATA: a
      // second one (the line again, a header put in twice) counts the same
      // rows, never more of them.
      std::int64_t count = 0;
      f.AddAnnouncedSets(count, Field(line, 2), path);
      if (count > 0) pending = count;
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
      nameColumn = firstColumn = start = inc = end = spectral = 0;
      formatFields = fieldCount;
      lastIsText = CgatsText::NamesTextColumn(Field(names, fieldCount));
      std::int64_t idColumn = 0;
      for (std::int64_t i = 1; i <= fieldCount; ++i) {
        // A name between quote marks is that name, as a quoted field of a row
        // is its text: the marks are no part of it.
        const QString written = Field(names, i);
        const QString name = written.startsWith(QLatin1Char('"')) ? CgatsText::QuotedOrRest(written) : written;
        if (Is(name, "SAMPLE_NAME")) {
          nameColumn = i;
        } else if (Is(name, "SAMPLE_ID")) {
          idColumn = i;
        } else if (IsSpectralName(name)) {
          const std::int64_t wl = Int(name.right(3));
          if (firstColumn == 0) {
            firstColumn = i;
            start = wl;
          } else if (inc == 0) {
            inc = wl - start;
          } else {
            end = wl;
          }
          ++spectral;
        }
      }
      // Without a name column the samples are named by their identifiers,
      // as many programs name them.
      if (nameColumn == 0) nameColumn = idColumn;
      numbered = idColumn == 1;
      // A row before the first BEGIN_DATA (the block's own lost to damage,
      // a later one opening it) stands outside every block: unread, said.
      if (!blockMet) outsideFrom = true;
    } else if (Is(kw, "END_DATA_FORMAT")) {
      // An END_DATA_FORMAT where no format section was read ends one whose
      // BEGIN_DATA_FORMAT was lost: a row met after it before any block is
      // one of the count's fields, outside every block as well.
      if (formatFields == 0 && !blockMet && fieldCount > 0) outsideFrom = true;
    } else if (Is(kw, "BEGIN_DATA")) {
      std::int64_t wanted = pending, joinedRow = 0;
      pending = 0;
      blockMet = true;
      // A row joined to the BEGIN_DATA line: not read, but named, never lost
      // unsaid; it is one of the rows announced. (Fewer fields there than a
      // row's are a row short of its fields where they reach its first
      // value, a number; otherwise no row.)
      std::int64_t joinedFields = CgatsText::FieldCount(line) - 2;
      // A row's fields: the format's, or NUMBER_OF_FIELDS' where it names none.
      const std::int64_t need = std::max<std::int64_t>(formatFields > 0 ? formatFields : fieldCount, 1);
      double joinedValue = 0;
      // (Where rows are numbered, their running number alone begins one: its
      // other fields may stand on the lines after.)
      // (A line of words where a row's values stand, the format's names
      // again, is none, whatever its count.)
      const bool wordsOnly = ImportFrame::JoinedWordsOnly(line, firstColumn);
      // (Where the identifiers are names, a name there, short of the values,
      // begins one as well, unless the line after holds a whole row itself
      // or begins with a running number: then the name is a word of its own
      // before the block's first row.)
      const auto nameBegins = [&] {
        if (!numbered || joinedFields < 1 || (firstColumn > 0 && joinedFields >= firstColumn) || in.AtEnd())
          return false;
        const QString idField = Field(line, 2);
        const QStringView id = CgatsText::TrimBlanksTabs(QStringView(idField));
        if (id.isEmpty() || !id.front().isLetter() || CgatsText::IsHeaderKeyword(id) ||
            id.compare(QLatin1StringView("END_DATA"), Qt::CaseInsensitive) == 0)
          return false;
        const QString next = CgatsText::ConvertLine(in.NextLine());
        const QString nextField = Field(next, 1);
        const QStringView nextFirst = CgatsText::TrimBlanksTabs(QStringView(nextField));
        // (A running number there begins the block's first row itself; a
        // comment goes on with no row.)
        double number = 0;
        if (nextFirst.isEmpty() || nextFirst.startsWith(u'#') || CgatsText::IsHeaderKeyword(nextFirst) ||
            nextFirst.compare(QLatin1StringView("END_DATA"), Qt::CaseInsensitive) == 0 ||
            Exchange::WholeNumber(nextFirst, number))
          return false;
        // (Nor where the line after holds a row but its running number, its
        // values where they stand then: a row that lost its number alone,
        // the name a word before it.)
        const std::int64_t nextFields = CgatsText::FieldCount(next) - 1;
        double value = 0;
        if (nextFields == need - 1 && firstColumn > 1 && Exchange::FieldNumber(Field(next, firstColumn - 1), value))
          return false;
        return nextFields < need;
      };
      if ((joinedFields >= need && !wordsOnly) ||
          (firstColumn > 0 && joinedFields >= firstColumn &&
           Exchange::FieldNumber(Field(line, firstColumn + 1), joinedValue)) ||
          (numbered && joinedFields >= 1 && Exchange::WholeNumber(Field(line, 2), joinedValue)) ||
          nameBegins()) {
        const std::int64_t at = in.LineNumber();
        double number = -1;
        if (!numbered || !Exchange::WholeNumber(Field(line, 2), number)) number = -1;
        // The line may hold more rows than one, each a row's fields long and
        // the next begun as the first: with the next running number where
        // the first holds one, else with a field that holds no number, as
        // the first's identifier (a name) holds none. Each is named, and the
        // last of them, short of its fields, goes on with the lines after it.
        const auto nextBegins = [&](std::int64_t from) {
          const QString begins = Field(line, from);
          double next = 0;
          if (number >= 0) {
            if (!Exchange::FieldNumber(begins, next) || next != number + 1) return false;
            number = next;
            return true;
          }
          return !CgatsText::TrimBlanksTabs(QStringView(begins)).isEmpty() &&
                 !Exchange::FieldNumber(begins, next) && !Exchange::FieldNumber(Field(line, 2), next);
        };
        // (The highest running number a row of the block may have.)
        const double highest = number >= 0 && wanted > 0 ? number + static_cast<double>(wanted - 1)
                                                         : std::numeric_limits<double>::infinity();
        // (Or, where rows are numbered, the next running number runs on a
        // field, the line end before it lost.)
        const ImportFrame::JoinedRows whole = f.LeaveOutWholeOnBeginData(
            line, at, joinedFields, need, nextBegins, nameColumn,
            [](const QString& field) { return field.toStdString(); }, ImportFrame::NextNumberRunsOn(line, number));
        const std::int64_t joinedRows = whole.whole + 1;
        joinedFields = whole.have;
        auto joined = ImportFrame::NewSpecimen();
        joined->Id1 = whole.lastName;
        f.LeaveOutOnBeginData(*joined, at,
                              ImportFrame::PassJoinedRest(in, joinedFields, need, numbered, true, number,
                                                          {firstColumn, firstColumn + spectral - 1}, highest));
        joinedRow = std::min(std::max<std::int64_t>(wanted, 0), joinedRows);
        wanted -= joinedRow;
      }
      const auto layout = rowLayout();
      Exchange::DataRows rows(f, in, path, layout, wanted);
      rows.CountsAfter(joinedRow);  // (a row on the BEGIN_DATA line is one of the announced)
      Exchange::DataRow row;
      while (rows.Next(row)) {
        const CgatsText::SplitRow& field = row.fields;
        Exchange::SpectralFields numbers(row);
        auto s = ImportFrame::NewSpecimen();
        // (A row that lost its running number holds its name a column early;
        // so does one a field short whose value stands where its name would
        // and a word before it: it lost the identifier before its name.)
        const std::int64_t rowFields = formatFields > 0 ? formatFields : fieldCount;
        const bool idLost = row.numberLost || (row.Count() == rowFields - 1 && nameColumn > 1 &&
                                               firstColumn == nameColumn + 1 &&
                                               Exchange::NumberLed(field(nameColumn)) &&
                                               !field(nameColumn - 1).isEmpty() &&
                                               !Exchange::NumberLed(field(nameColumn - 1)));
        const std::int64_t nameAt = nameColumn - (idLost && nameColumn > 1 ? 1 : 0);
        s->Id1 = nameColumn > 0 ? field(nameAt).toString().toStdString() : std::string();
        const Exchange::SpectralPart part = Exchange::PartThatFits(start, end, inc, spectral);
        s->DataStart = part.start;
        s->DataEnd = part.end;
        s->DataInc = inc;
        if (part.Cut(spectral) && !cutNoted) {
          f.Note(part.CutNote(path, QStringLiteral("rows of %1 spectral columns").arg(spectral), start, end, inc));
          cutNoted = true;
        }
        s->NumData = part.count;
        s->Type = 3;
        const ImportFrame::ValueColumns values{firstColumn + part.skip, 1};
        for (std::int64_t i = 0; i < part.count; ++i) s->DataOriginal(i) = numbers.Value(values.first + i, part.skip + i);
        held.ApplyTo(*s);
        s->Material = held.material.toStdString();
        if (row.longLine > 0)
          f.LeaveOutLongLine(*s, row.firstLine, row.longLine);
        else if (row.Cut())
          f.LeaveOutCut(*s, row.lastLine);
        else if (row.InDoubt())
          f.LeaveOutLinesInDoubt(*s, row);
        else if (formatFields > 0 && row.Count() != formatFields)
          // Tokenised, a name with a blank in it and no quotes is two fields:
          // every column after it would give the value of the one before; a
          // row short of a field would read 0 where the file holds nothing.
          f.LeaveOutMiscounted(*s, row.lastLine, row.Count(), formatFields);
        else if (!numbers.AllNumbers())
          numbers.LeaveOut(f, *s);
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
    }
    if (std::exchange(outsideFrom, false)) f.BeforeBlock(rowLayout());
  }
  f.Finish();
}

namespace {
// Whether a line's first field is a keyword of a SOCS record (letter case
// ignored): the table's, and the lines of a record that change nothing.
bool IsSocsKeyword(QStringView field) {
  static constexpr const char* kKeywords[] = {
      "SPECTRUM",       "SAMPLE_LOC",           "CREATED",          "ORIGINATOR",        "INSTRUMENTATION",
      "MEASUREMENT_GEOMETRY", "FILTER",         "POLARIZATION",     "MEASUREMENT_SOURCE", "SAMPLE_BACKING",
      "MANUFACTURER",   "PROD_DATE",            "SERIAL",           "SEX",               "OBJECT_CONDITION",
      "DESCRIPTOR",     "NUMBER_OF_FIELDS",     "NUMBER_OF_SETS",   "BEGIN_DATA_FORMAT", "BEGIN_DATA",
      "END_DATA",       "END_RECORD",           "ILLUMINANT"};
  for (const char* k : kKeywords)
    if (field.compare(QLatin1StringView(k), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// The values a converted line of a data block holds, as the block reads its
// lines: one, or, where the line ends between values were lost, each
// wavelength and its value on it (each wavelength a number past the one
// before, each value written as one, nan too), as many rows of two fields
// as it holds. A value that is no number is one of the block's values all
// the same, where they are counted, not read.
std::int64_t SocsValuesOn(const QString& line) {
  const std::int64_t n = CgatsText::FieldCount(line) - (line.endsWith(u'\t') ? 1 : 0);
  if (n < 4 || n % 2 != 0) return 1;
  double before = 0;
  for (std::int64_t k = 1; k < n; k += 2) {
    double nm = 0;
    if (!Exchange::FieldNumber(Field(line, k), nm) || !Exchange::WrittenValue(Field(line, k + 1)) ||
        (k > 1 && nm <= before))
      return 1;
    before = nm;
  }
  return n / 2;
}
}  // namespace

void ImportSOCS(ImportFrame& f, const QString& path) {
  CollectionStore& w = f.Window();
  LineSource in;
  f.Watch(in);
  if (!f.OpenSpectral(in, path, ImportFrame::SpectralFile::SOCS)) return;
  Held held;
  std::int64_t fieldCount = 0, points = 0;
  std::int64_t sampleLocLine = 0;  // the SAMPLE_LOC line in force, when it was too long to read whole
  // The NUMBER_OF_FIELDS and the NUMBER_OF_SETS line in force, when it was
  // too long to read whole: its count is not known, and the records it
  // counts for are left out, named by it.
  std::int64_t fieldsCutLine = 0, setsCutLine = 0;
  // The NUMBER_OF_SETS line that set the point count in force, and what it
  // holds, or 0 where a data format section set it.
  std::int64_t setsLine = 0;
  QString setsText;
  bool namelessNoted = false;
  bool stopped = false, cutNoted = false;
  // Of the record being read (from its SPECTRUM line): whether a data block
  // was read, and the first line that holds a wavelength and its value
  // outside one. Values without their BEGIN_DATA line make no specimen, as
  // the format reads them, but the record is named, never lost unsaid.
  bool recordBlock = false;
  std::int64_t strayLine = 0;
  QString strayName;  // the SAMPLE_LOC in force at that line
  // Those values are named where their record ends, or where a BEGIN_DATA
  // line comes after them (the SPECTRUM line between them gone).
  const auto nameStray = [&] {
    if (!recordBlock && strayLine > 0) {
      auto lost = ImportFrame::NewSpecimen();
      lost->Id1 = strayName.toStdString();
      f.LeaveOut(*lost, strayLine, QStringLiteral("its values stand in no data block: no BEGIN_DATA line comes before them"));
    }
    strayLine = 0;
  };
  // After a block that its count ended, the values its lines still hold up
  // to the next line of another kind: not read, as the format reads them,
  // but said.
  // (A line among them that begins with a word where a wavelength stands
  // but holds a value after it, `wordLine`, is none of the block's values
  // by its marks, and one as the format reads its second field: how many
  // values the lines hold is then not said, only which lines they are.)
  struct {
    std::int64_t block = 0, count = 0, values = 0, from = 0, to = 0, wordLine = 0;
    bool bySets = false;
  } past;
  const auto notePast = [&] {
    if (past.wordLine > 0)
      f.Note(QStringLiteral("%1: the data block of line %2 goes on after the %3 that %4 announced, on %5, not read: "
                            "line %6 among them begins with a word where a wavelength stands, so how many values "
                            "they hold cannot be told.")
                 .arg(path)
                 .arg(past.block)
                 .arg(past.count)
                 .arg(past.bySets ? QStringLiteral("NUMBER_OF_SETS") : QStringLiteral("its data format section"))
                 .arg(past.from == past.to ? QStringLiteral("line %1").arg(past.from)
                                           : QStringLiteral("lines %1 to %2").arg(past.from).arg(past.to))
                 .arg(past.wordLine));
    else if (past.values > 0)
      f.Note(QStringLiteral("%1: the data block of line %2 holds %3 after the %4 that %5 announced, on %6: %7 not "
                            "read.")
                 .arg(path)
                 .arg(past.block)
                 .arg(past.values == 1 ? QStringLiteral("1 more value") : QStringLiteral("%1 more values").arg(past.values))
                 .arg(past.count)
                 .arg(past.bySets ? QStringLiteral("NUMBER_OF_SETS") : QStringLiteral("its data format section"))
                 .arg(past.from == past.to ? QStringLiteral("line %1").arg(past.from)
                                           : QStringLiteral("lines %1 to %2").arg(past.from).arg(past.to))
                 .arg(past.values == 1 ? QStringLiteral("it was") : QStringLiteral("they were")));
    past = {};
  };
  while (!in.AtEnd()) {
    const QString line = ConvertLine(in.ReadLine());
    if (stopped) continue;
    const QString kw = Field(line, 1);
    double nm = 0, v = 0;
    const bool valueLine = Exchange::FieldNumber(kw, nm) && Exchange::FieldNumber(Field(line, 2), v);
    if (Is(kw, "SPECTRUM")) {
      nameStray();
      recordBlock = false;
    } else if (recordBlock && !valueLine && IsSocsKeyword(kw)) {
      // Values after a keyword line that follows a block (its END_DATA, or
      // the next record's header where its SPECTRUM line is gone) are none
      // of it.
      recordBlock = false;
    } else if (strayLine > 0 && !valueLine && IsSocsKeyword(kw)) [[unlikely]] {
      // So do values outside a block: a keyword line after them ends their
      // record's, and values after it are another record's, named by its own.
      nameStray();
    }
    if (past.block > 0) {
      // A value as a block reads it: in the second field, the first not read.
      // (A line that begins with a word, its wavelength's place, is none of
      // the block's values by its marks: past.wordLine.)
      const bool wordLed = !kw.isEmpty() && kw.front().isLetter() && !Exchange::FieldNumber(kw, nm);
      if (!IsSocsKeyword(kw) && Exchange::WrittenValue(Field(line, 2))) {
        if (past.values == 0 && past.wordLine == 0) past.from = in.LineNumber();
        past.to = in.LineNumber();
        if (!wordLed)
          past.values += SocsValuesOn(line);
        else if (past.wordLine == 0)
          past.wordLine = in.LineNumber();
      } else if (IsSocsKeyword(kw)) {
        notePast();
      }
    } else if (valueLine && strayLine == 0 && !recordBlock) {
      strayLine = in.LineNumber();
      strayName = held.sampleLoc;
    }
    // A line that names or counts a record is named by the records it
    // leaves out; any other is said once.
    if (in.LastLineCut() && !Is(kw, "SAMPLE_LOC") && !Is(kw, "NUMBER_OF_FIELDS") && !Is(kw, "NUMBER_OF_SETS"))
      f.NoteLongLine(path, in.LineNumber());
    if (TakeHeader(kw, line, held)) continue;
    if (Is(kw, "SAMPLE_LOC")) {
      // A line longer than a line keeps lost its closing quote, and the end
      // of the name with it: the records it names are left out, named by it.
      sampleLocLine = in.LastLineCut() ? in.LineNumber() : 0;
      held.sampleLoc = sampleLocLine > 0 ? CgatsText::QuotedOrRest(line) : GetQuotedString(line);
    } else if (Is(kw, "MEASUREMENT_SOURCE")) {
      held.source = GetQuotedString(line);
    } else if (Is(kw, "SEX")) {
      held.sex = GetQuotedString(line);
    } else if (Is(kw, "OBJECT_CONDITION")) {
      held.condition = GetQuotedString(line);
    } else if (Is(kw, "DESCRIPTOR")) {
      w.Description = GetQuotedString(line).toStdString();
    } else if (Is(kw, "NUMBER_OF_FIELDS")) {
      fieldCount = Int(Field(line, 2));
      fieldsCutLine = in.LastLineCut() ? in.LineNumber() : 0;
    } else if (Is(kw, "NUMBER_OF_SETS")) {
      points = Int(Field(line, 2));
      setsCutLine = in.LastLineCut() ? in.LineNumber() : 0;
      setsLine = in.LineNumber();
      setsText = Field(line, 2);
    } else if (Is(kw, "BEGIN_DATA_FORMAT")) {
      QString names;
      if (fieldsCutLine > 0) {
        // No count to check the names by: the records it counts for are
        // left out, and the file is read on.
        names = Exchange::GatherFormat(f, in, path, Exchange::RowLayout::CgatsFormat(fieldCount)).names;
        fieldCount = CgatsText::SplitRow(QStringView(names), QChar(u'\t')).Count();
      } else {
        std::optional<QString> format = Exchange::CgatsFormatNames(f, in, path, fieldCount);
        if (!format) {
          stopped = true;
          continue;
        }
        names = std::move(*format);
      }
      points = 0;
      setsLine = setsCutLine = 0;
      for (std::int64_t i = 1; i <= fieldCount; ++i)
        if (IsSpectralName(Field(names, i))) ++points;
    } else if (Is(kw, "BEGIN_DATA")) {
      nameStray();
      recordBlock = true;
      auto s = ImportFrame::NewSpecimen();
      s->Id1 = held.sampleLoc.toStdString();
      s->DataStart = 400;
      s->DataEnd = 700;
      s->DataInc = 10;
      s->Type = 3;
      const std::int64_t wanted = std::max<std::int64_t>(0, points);
      s->NumData = std::min(wanted, kMaxValues);
      if (wanted > kMaxValues && !cutNoted) {
        f.Note(QStringLiteral("%1: data blocks of %2 lines were cut to their first %3 values.")
                   .arg(path)
                   .arg(wanted)
                   .arg(kMaxValues));
        cutNoted = true;
      }
      // Each data line holds the value of its wavelength in its second
      // field; its first field and any after the second are not read. A
      // line without that value (missing, or no number) leaves the block's
      // specimen out: read as 0, it would be a value the file never held.
      const std::int64_t blockLine = in.LineNumber();
      // A BEGIN_DATA line that goes on with a wavelength and its value (the
      // line end after the keyword lost) holds the block's first value: read
      // from the line after it, each value would stand a wavelength early.
      double firstNm = 0, firstValue = 0;
      const bool firstOnBegin =
          Exchange::FieldNumber(Field(line, 2), firstNm) && Exchange::FieldNumber(Field(line, 3), firstValue);
      const std::int64_t madeBefore = f.Made();
      std::vector<std::int64_t> valueLines;  // the line of each value kept, for a message naming one
      auto layout = Exchange::RowLayout::Converted(2);
      layout.numberField = 2;
      // Both fields of a data line are numbers, its wavelength (not read)
      // and its value: a line that begins with a word is none.
      layout.numbersFrom = 1;
      layout.numbersTo = 2;
      layout.comments = true;
      layout.recordKeyword = IsSocsKeyword;
      Exchange::DataRows lines(f, in, path, layout, wanted);
      // The block holds as many values as its count says, whatever its
      // lines hold: it is never read on past them, so that no keyword line
      // of the next record is read as a value of this one.
      lines.StopAtCount();
      Exchange::DataRow row;
      std::int64_t longLine = 0;  // the first of its lines too long to read whole
      std::int64_t badLine = 0, badValue = 0;  // the first line without a value, and its value's index
      QString badText;
      bool badMissing = false, cut = false;
      bool maybeCut = false;  // the last line read is the file's, without its line end
      // The first value line whose first field names a wavelength other than
      // the one its value is read at, and what it names: SOCS places a
      // block's values by their order, whatever its lines name, so a line
      // lost among them moves every value after it a wavelength early.
      std::int64_t offLine = 0, offValue = 0;
      double offNm = 0;
      // Value k's wavelength, as SOCS reads it: the specimen's own sampling.
      const auto readAt = [&](std::int64_t k) { return s->DataStart + s->DataInc * k; };
      const std::int64_t fieldsAllowed = std::max<std::int64_t>(2, fieldCount);
      std::int64_t wideLine = 0, wideFields = 0;  // the first line of more fields than that
      // The values on the last row's line after it, and that line: past the
      // count, they are the first of those not read.
      std::int64_t restOnLine = 0, lastLine = 0;
      while (lines.Next(row)) {
        const std::int64_t k = lines.Read() - 1;
        restOnLine = row.rowsAfterOnLine;
        lastLine = row.lastLine;
        maybeCut = row.MaybeCut();
        if (row.longLine > 0 && longLine == 0) longLine = row.longLine;
        if (!row.whole) {
          cut = cut || row.Cut();
          if (badLine == 0) {
            // A value split from its wavelength is missing on both lines.
            badLine = row.firstLine;
            badValue = k;
            badText = row.fields(2).toString();
            badMissing = row.Count() < 2 || row.InDoubt();
          }
          continue;
        }
        // A line of more fields than the format names: a field put in
        // before the value would be read as it, so the block is left out,
        // never read a field late.
        if (row.Count() > fieldsAllowed && wideLine == 0) {
          wideLine = row.firstLine;
          wideFields = row.Count();
        }
        if (k < kMaxValues) {
          double v = 0;
          Exchange::FieldNumber(row.fields(2), v);
          s->DataOriginal(k) = v / 100.0;
          valueLines.push_back(row.lastLine);
          if (double named = 0; offLine == 0 && Exchange::FieldNumber(row.fields(1), named) &&
                                std::abs(named - static_cast<double>(readAt(k))) > 1e-9) {
            offLine = row.firstLine;
            offValue = k;
            offNm = named;
          }
        }
      }
      held.ApplyTo(*s);
      s->InstrIlluminant = held.source.toStdString();
      s->Note = (held.sex.isEmpty() ? held.condition : held.sex + QStringLiteral(", ") + held.condition).toStdString();
      const auto what = [&](std::int64_t k) {
        return QStringLiteral("its value at %1 nm (value %2 of its spectrum)").arg(readAt(k)).arg(k + 1);
      };
      // A block the end of the file cuts short, before its last line or
      // inside it, before its value, is left out.
      const std::int64_t countCutLine = fieldsCutLine > 0 ? fieldsCutLine : setsCutLine;
      if (sampleLocLine > 0)
        f.LeaveOutLongLine(*s, sampleLocLine, sampleLocLine);
      else if (countCutLine > 0)
        f.LeaveOutLongLine(*s, countCutLine, countCutLine);
      else if (wanted == 0 && setsLine > 0)
        // A count of 0, negative or no number, named with what it holds.
        // (Named by its own line: the count may be a record's before it.)
        f.LeaveOut(*s, blockLine,
                   ImportFrame::NoCountSaid(setsText, "values for its data block",
                                            QStringLiteral(" on line %1").arg(setsLine)));
      else if (longLine > 0)
        f.LeaveOutLongLine(*s, longLine, longLine);
      else if (cut || (lines.Ended() == Exchange::DataRows::End::FileEnd && lines.Held() < wanted))
        f.LeaveOutCut(*s, in.LineNumber());
      else if (badMissing)
        f.LeaveOut(*s, badLine, what(badValue) + QStringLiteral(" is missing"));
      else if (badLine > 0)
        f.LeaveOutNotANumber(*s, badLine, what(badValue), badText);
      else if (wideLine > 0)
        f.LeaveOutMiscounted(*s, wideLine, wideFields, fieldsAllowed);
      else if (lines.Held() < wanted && lines.PassedValueLine() > 0)
        // A line that begins with a word where a wavelength stands, but holds
        // a value after it: passed over, the block is short of a value; read,
        // it holds one value that is no wavelength's. Neither tells which of
        // the lines are the block's values.
        f.LeaveOut(*s, blockLine,
                   QStringLiteral("its block is short of the values announced for it unless line %1, which begins "
                                  "with a word where a wavelength stands, is one of them: which of its lines hold "
                                  "its values cannot be told")
                       .arg(lines.PassedValueLine()));
      else if (lines.Held() < wanted && lines.Ended() == Exchange::DataRows::End::Record)
        // Named by a line of its own: the keyword line that ends it may be
        // the next record's.
        f.LeaveOut(*s, blockLine,
                   QStringLiteral("line %1, %2, comes after %3 of the %4 values of its block")
                       .arg(in.LineNumber() + 1)
                       .arg(Field(ConvertLine(in.NextLine()), 1))
                       .arg(lines.Held())
                       .arg(wanted));
      else if (lines.Held() < wanted)
        f.LeaveOut(*s, in.LineNumber() + 1,
                   QStringLiteral("END_DATA comes after %1 of the %2 values of its block").arg(lines.Held()).arg(wanted));
      else if (firstOnBegin)
        f.LeaveOut(*s, blockLine,
                   QStringLiteral("its first value stands on its BEGIN_DATA line, whose line end was lost: read from "
                                  "the line after it, each value would stand a wavelength early"));
      else if (maybeCut)
        // Without END_DATA after it, the last value of the file may be cut,
        // as in every reader whose blocks end with END_DATA.
        f.TakeMaybeCut(s, blockLine, valueLines, in.LineNumber());
      else
        f.Take(s, blockLine, valueLines);
      // Past its count, the values its block still holds are not read, but
      // said: where each line up to the count held its value (a line without
      // one leaves the record out, and the lines after it are its own).
      if (lines.Ended() == Exchange::DataRows::End::Count && wanted > 0 && badLine == 0 && !cut) {
        past.block = blockLine;
        past.count = wanted;
        past.bySets = setsLine > 0;
        if (restOnLine > 0) {
          past.from = past.to = lastLine;
          past.values = restOnLine;
        }
      }
      if (offLine > 0 && f.Made() > madeBefore)
        f.Note(QStringLiteral("%1: line %2 names %3 nm for the value read at %4 nm (value %5 of the data block of "
                              "line %6: a SOCS block's values are read at %7 nm and on by %8 nm, whatever its "
                              "lines name), so from there on its values stand at wavelengths their lines do not "
                              "name.")
                   .arg(path)
                   .arg(offLine)
                   .arg(QString::number(offNm))
                   .arg(readAt(offValue))
                   .arg(offValue + 1)
                   .arg(blockLine)
                   .arg(s->DataStart)
                   .arg(s->DataInc));
      if (held.sampleLoc.isEmpty() && !namelessNoted && f.Made() > madeBefore) {
        // Read as the format reads, without a name: but said, never left
        // for the user to find the name gone.
        f.Note(QStringLiteral("%1: no SAMPLE_LOC line gives a name for the data block of line %2, so its specimen "
                              "came in without a name.")
                   .arg(path)
                   .arg(blockLine));
        namelessNoted = true;
      }
    }
  }
  notePast();
  if (!stopped) nameStray();
  f.Finish();
}

QString PatchName(std::int64_t n, std::int64_t rowLength, std::int64_t& column) {
  const std::int64_t r = rowLength == 0 ? n - 1 : (n - 1) % rowLength;
  if (r == 0) ++column;
  const char32_t code = static_cast<char32_t>(64 + column);
  // The letter follows the character codes; past the last character, or on
  // a code that stands for no character, the name takes "?".
  const bool valid = code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
  const QString letter = valid ? QString::fromUcs4(&code, 1) : QStringLiteral("?");
  return letter + QString::number(r + 1);
}

void ExportXRiteCGATS(CollectionStore& w, const Exchange::ExportHooks& h, bool exportAll, bool relativeData,
                      const QString& chartOrSpot, std::int64_t patchCount, std::int64_t columnCount) {
  using Exchange::Num;
  using Exchange::Quoted;
  const std::int64_t rowLength =
      columnCount == 0 ? 0
                       : Platform::TruncToInt64(static_cast<double>(patchCount) / static_cast<double>(columnCount));
  if (h.hideDialog) h.hideDialog();
  try {
    std::vector<std::int64_t> rows;
    for (std::int64_t k : Exchange::RowsToExport(w, exportAll))
      if (Exchange::SpecimenAt(w, k).Type == 3) rows.push_back(k);
    if (rows.empty()) return;
    const QString path = Exchange::AskExportFile(w, h);
    if (path.isEmpty()) return;
    const Specimen& first = Exchange::SpecimenAt(w, rows.front());
    const std::int64_t n = std::clamp<std::int64_t>(
        Platform::TruncToInt64(static_cast<double>(first.DataEnd - first.DataStart) / 10.0 + 1.0), 0, 401);
    QString t;
    t += QStringLiteral("CGATS.17") + kEol;
    t += QStringLiteral("ORIGINATOR\t\"Quorvel 5\"") + kEol;
    t += QStringLiteral("LGOROWLENGTH\t") +
         (chartOrSpot == QLatin1String("Chart") ? QString::number(rowLength) : QStringLiteral("1")) + kEol;
    t += QStringLiteral("CREATED\t") + Quoted(h.created.isEmpty() ? Exchange::TodayIso() : h.created) + kEol;
    t += QStringLiteral("INSTRUMENTATION\t") + Quoted(first.Instrument) + kEol;
    t += QStringLiteral("MEASUREMENT_SOURCE\t\"WhiteBase=Absolute Filter=No\"") + kEol;
    const QString illum = Exchange::IlluminantName(w.illuminantindex);
    if (!illum.isEmpty()) t += QStringLiteral("ILLUMINATION_NAME\t") + Quoted(illum) + kEol;
    t += QStringLiteral("OBSERVER_ANGLE\t\"2\"") + kEol;
    if (w.observerindex == 0) t += QStringLiteral("WEIGHTING_FUNCTION\t\"OBSERVER,2 degree\"") + kEol;
    if (w.observerindex == 1) t += QStringLiteral("WEIGHTING_FUNCTION\t\"OBSERVER,10 degree\"") + kEol;
    if (!illum.isEmpty()) t += QStringLiteral("WEIGHTING_FUNCTION\t\"ILLUMINANT,") + illum + QStringLiteral("\"") + kEol;
    t += QStringLiteral("KEYWORD\t\"SAMPLE_NAME\"") + kEol;
    t += QStringLiteral("NUMBER_OF_FIELDS\t") + Num(static_cast<double>(n + 5), "###") + kEol;
    t += QStringLiteral("BEGIN_DATA_FORMAT") + kEol;
    QString names = QStringLiteral("SAMPLE_ID\tSAMPLE_NAME\tLAB_L\tLAB_A\tLAB_B");
    for (std::int64_t m = 0; m < n; ++m)
      names += QStringLiteral("\tSPECTRAL_NM") + Num(static_cast<double>(first.DataStart + 10 * m), "###");
    t += names + kEol;
    t += QStringLiteral("END_DATA_FORMAT") + kEol;
    t += QStringLiteral("NUMBER_OF_SETS\t") + QString::number(rows.size()) + kEol;
    t += QStringLiteral("BEGIN_DATA") + kEol;
    std::int64_t number = 1, column = 0;
    const Platform::MaskFormat lab = Exchange::NumMask(u"-0.000"), value = Exchange::NumMask(u"0.000000");
    Exchange::ColumnsFit fit(first.DataStart, 10, n);
    DoubleArray scratch;  // grids the collection let go are made for the row alone
    std::string r;        // keeps its room from row to row
    Exchange::ExportOut out(w, path, static_cast<std::int64_t>(rows.size()));
    out.Put(t);
    for (std::int64_t k : rows) {
      const Specimen& s = Exchange::SpecimenAt(w, k);
      r.clear();
      r += std::to_string(number);
      r += '\t';
      r += PatchName(number, rowLength, column).toStdString();
      for (double v : {s.Lstar, s.astar, s.bstar}) {
        r += '\t';
        lab.AppendUtf8(r, v);
      }
      const DoubleArray& a = relativeData ? s.Data1nmRel : s.Data1nm.Values(scratch);
      for (std::int64_t m = 0; m < n; ++m) {
        r += '\t';
        value.AppendUtf8(r, Exchange::SpectralColumnValue(s, a, relativeData, first.DataStart + 10 * m));
      }
      r += "\r\n";
      out.Put(std::string_view(r));
      out.Written();
      fit.Row(s);
      ++number;
    }
    out.Put(QStringLiteral("END_DATA") + kEol);
    Exchange::FinishExport(out, fit, path);
  } catch (const NilObjectException& e) {
    Exchange::ExportFailed(QString::fromUtf8(e.what()));
  } catch (const OutOfBoundsException& e) {
    Exchange::ExportFailed(QString::fromUtf8(e.what()));
  }
}

}  // namespace XRiteExchange
