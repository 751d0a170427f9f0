#include "exchange/text_import.h"

#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include <QString>
#include <QStringList>

#include "app/app.h"
#include "collection/collection_store.h"
#include "colour/illuminant_table.h"
#include "colour/spec_module.h"
#include "exchange/cgats_text.h"
#include "exchange/exchange_frame.h"
#include "platform/errors.h"
#include "platform/number_format.h"
#include "platform/text.h"

namespace TextExchange {

namespace {

using CgatsText::ConvertLine;

// Keywords, format names and type words are ASCII; letter case is ignored.
bool SameWord(QStringView a, QLatin1StringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

std::string GetQuotedString(const QString& line) { return CgatsText::GetQuotedString(line).toStdString(); }

// Fields of a converted line: a trailing TAB opens no field.
std::int64_t FieldCount(const QString& line) {
  std::int64_t n = line.count(QLatin1Char('\t')) + 1;
  if (line.endsWith(QLatin1Char('\t'))) --n;
  return n;
}

QStringView Field(const QString& line, std::int64_t n) {
  if (n < 1) return {};
  qsizetype a = 0;
  for (std::int64_t k = 1; k < n; ++k) {
    const qsizetype t = line.indexOf(QLatin1Char('\t'), a);
    if (t < 0) return {};
    a = t + 1;
  }
  const qsizetype b = line.indexOf(QLatin1Char('\t'), a);
  return QStringView(line).mid(a, b < 0 ? -1 : b - a);
}

// Every field of a gathered text, trailing TAB opening none.
std::vector<QStringView> SplitFields(const QString& text) {
  CgatsText::SplitRow row(text);
  if (text.endsWith(QLatin1Char('\t'))) row.DropTrailingEmpty();
  return row.Views();
}

double Number(QStringView field) { return Platform::FileTextToNumber(field); }

std::int64_t Integer(QStringView field) { return Platform::TruncToInt64(Number(field)); }

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t r;
  if (__builtin_add_overflow(a, b, &r))
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  return r;
}

// The quoted text of a field, a quote mark inside written doubled; the text
// after a lone quote mark when the field holds one; empty when it holds none.
std::string Identifier(QStringView field) { return CgatsText::QuotedOrRest(field).toStdString(); }

// A row ran into the end of the file; `started`: some of it was there (else
// the file ends where a row or END_DATA was due).
struct EndsInsideRow {
  bool started;
};

// The metadata keyword lines in force, copied into every specimen read after them.
struct Metadata {
  std::string Originator, AcquireDate, Manufacturer, ProductionDate, Material, Model, SerialNumber, Surface, Note,
      Instrument, InstrSerNum, Geometry, InstrIlluminant, Aperture, Filter, Backing, AcquireNote;
  std::int64_t NMeasurements = 0;
  std::optional<std::string> typeName;
  std::optional<std::string> illuminantName;

  void CopyInto(Specimen& s) const {
    s.AcquireDate = AcquireDate;
    s.AcquireNote = AcquireNote;
    s.Aperture = Aperture;
    s.Backing = Backing;
    s.Filter = Filter;
    s.Geometry = Geometry;
    s.Instrument = Instrument;
    s.InstrIlluminant = InstrIlluminant;
    s.InstrSerNum = InstrSerNum;
    s.Manufacturer = Manufacturer;
    s.Material = Material;
    s.Model = Model;
    s.NMeasurements = NMeasurements;
    s.Note = Note;
    s.Originator = Originator;
    s.ProductionDate = ProductionDate;
    s.SerialNumber = SerialNumber;
    s.Surface = Surface;
  }
};

class Reader {
 public:
  Reader(Exchange::ImportFrame& f, CgatsText::LineSource& lines, bool v5)
      : f_(f), w_(f.Window()), lines_(lines), v5_(v5) {
    f_.Watch(lines_);
  }

  void Run() {
    if (!PreScan()) {
      Message(kNoSpectralData);
      return;
    }
    try {
      lines_.Rewind();
      ReadLine();  // the product line, tested by the caller
      while (!lines_.AtEnd()) {
        const QString line = ConvertLine(ReadLine());
        if (!refused_) Keyword(line);
      }
    } catch (const EndsInsideRow& e) {
      // Where a row was due, the message also says how many of the rows
      // NUMBER_OF_SETS announced the file holds.
      if (e.started)
        Stopped(kEndsInsideRow);
      else
        Stopped(kEndsBeforeEndData, Exchange::ImportFrame::RowsEndedNote(QString::fromStdString(w_.wcollectionfile),
                                                                          true, made_, declaredTotal_)
                                        .toStdString());
      return;
    } catch (const NilObjectException& e) {
      Stopped(kNilObjectOnLine, e.what());
      return;
    } catch (const OutOfBoundsException& e) {
      Stopped(kOutOfBoundsOnLine, e.what());
      return;
    } catch (const std::exception& e) {
      Stopped(kUnknownErrorOnLine, e.what());
      return;
    }
    Recalculate();
    f_.Finish();
  }

 private:
  // ---- Lines ---------------------------------------------------------------------

  bool PreScan() {
    const QLatin1StringView word = v5_ ? QLatin1StringView("SPECTRAL_NM") : QLatin1StringView("SPECTRAL_START");
    // The line that names the spectrum must be followed by at least one more.
    lines_.Rewind();
    while (!lines_.AtEnd())
      if (lines_.ReadLine().contains(word, Qt::CaseInsensitive) && !lines_.AtEnd()) return true;
    return false;
  }

  QString ReadLine() { return lines_.ReadLine(); }

  std::int64_t LineNumber() const { return lines_.LineNumber(); }

  // Converted lines joined until they hold at least `count` fields. A data
  // row ends early at END_DATA (nullopt); the end of the file ends the
  // gathering too (a row then throws EndsInsideRow).
  std::optional<QString> Gather(std::int64_t count, bool dataRow) {
    QString text;
    std::int64_t total = 0;
    do {
      if (lines_.AtEnd()) {
        if (dataRow) throw EndsInsideRow{!CgatsText::TrimBlanksTabs(text).isEmpty()};
        break;
      }
      const QString line = ConvertLine(ReadLine());
      if (dataRow && SameWord(Field(line, 1), QLatin1StringView("END_DATA"))) return std::nullopt;
      total = SaturatingAdd(total, FieldCount(line));
      text += line;
    } while (total < count);
    QString row = CgatsText::TrimBlanksTabs(text);
    // A blank at the end of a line counts as one more, empty, field: a row
    // that the end of the file cut after a blank is short of its fields
    // once trimmed.
    if (dataRow && lines_.AtEnd() && static_cast<std::int64_t>(SplitFields(row).size()) < count)
      throw EndsInsideRow{!row.isEmpty()};
    // Our exports end every data block with END_DATA on a line of its own:
    // a row whose last line the end of the file reaches before its line end
    // may have been cut inside its last number ("5.000000E-1" cut to "5.0"
    // reads as 5), so it is a cut row too.
    if (dataRow && lines_.AtEnd() && !lines_.LastLineEnded()) throw EndsInsideRow{!row.isEmpty()};
    return row;
  }

  // ---- Keyword lines -------------------------------------------------------------------

  void Keyword(const QString& line) {
    const QStringView k = Field(line, 1);
    auto text = [&](std::string& target) { target = GetQuotedString(line); };
    if (SameWord(k, QLatin1StringView("FILE_DESCRIPTOR"))) {
      w_.Description = GetQuotedString(line);
    } else if (SameWord(k, QLatin1StringView("NUMBER_OF_SETS"))) {
      // Slots are made as rows arrive; the declared total only bounds them.
      declaredTotal_ = SaturatingAdd(declaredTotal_, Integer(Field(line, 2)));
    } else if (SameWord(k, QLatin1StringView("NUMBER_OF_FIELDS"))) {
      expectedFields_ = Integer(Field(line, 2));
    } else if (SameWord(k, QLatin1StringView("BEGIN_DATA_FORMAT"))) {
      Format();
    } else if (SameWord(k, QLatin1StringView("BEGIN_DATA"))) {
      DataBlock();
    } else if (SameWord(k, QLatin1StringView("ORIGINATOR"))) {
      text(meta_.Originator);
    } else if (SameWord(k, QLatin1StringView("CREATED"))) {
      text(meta_.AcquireDate);
    } else if (SameWord(k, QLatin1StringView("MANUFACTURER"))) {
      text(meta_.Manufacturer);
    } else if (SameWord(k, QLatin1StringView("PROD_DATE"))) {
      text(meta_.ProductionDate);
    } else if (SameWord(k, QLatin1StringView("MATERIAL"))) {
      text(meta_.Material);
    } else if (SameWord(k, QLatin1StringView("MODEL"))) {
      text(meta_.Model);
    } else if (SameWord(k, QLatin1StringView("SERIAL"))) {
      text(meta_.SerialNumber);
    } else if (SameWord(k, QLatin1StringView("SURFACE"))) {
      text(meta_.Surface);
    } else if (SameWord(k, QLatin1StringView("NOTE"))) {
      text(meta_.Note);
    } else if (SameWord(k, QLatin1StringView("INSTRUMENTATION"))) {
      text(meta_.Instrument);
    } else if (v5_ && SameWord(k, QLatin1StringView("INSTRUMENT_SERIAL_NUMBER"))) {
      text(meta_.InstrSerNum);
    } else if (SameWord(k, QLatin1StringView("MEASUREMENT_GEOMETRY"))) {
      text(meta_.Geometry);
    } else if (SameWord(k, QLatin1StringView("MEASUREMENT_SOURCE"))) {
      text(meta_.InstrIlluminant);
    } else if (SameWord(k, QLatin1StringView("MEASUREMENT_APERTURE"))) {
      text(meta_.Aperture);
    } else if (SameWord(k, QLatin1StringView("MEASUREMENT_FILTER"))) {
      text(meta_.Filter);
    } else if (SameWord(k, QLatin1StringView("SAMPLE_BACKING"))) {
      text(meta_.Backing);
    } else if (SameWord(k, QLatin1StringView("ACQUIRE_NOTE"))) {
      text(meta_.AcquireNote);
    } else if (SameWord(k, QLatin1StringView("NSAMPLES"))) {
      meta_.NMeasurements = Integer(Field(line, 2));
    } else if (SameWord(k, QLatin1StringView("SPECTRUM_TYPE"))) {
      meta_.typeName = GetQuotedString(line);
    } else if (v5_ && SameWord(k, QLatin1StringView("ILLUMINANT"))) {
      meta_.illuminantName = GetQuotedString(line);
    }
  }

  void Format() {
    if (v5_)
      nmPos_ = -1;
    else
      valPos_ = 0;
    const std::optional<QString> gathered = Gather(expectedFields_, false);
    const std::vector<QStringView> fields = SplitFields(*gathered);
    if (static_cast<std::int64_t>(fields.size()) != expectedFields_) {
      Message(kFieldCountMismatch);
      refused_ = true;
      return;
    }
    for (std::int64_t k = 1; k <= expectedFields_; ++k) {
      const QStringView name = fields[static_cast<std::size_t>(k - 1)];
      if (SameWord(name, QLatin1StringView("SAMPLE_ID1")))
        id1Pos_ = k;
      else if (SameWord(name, QLatin1StringView("SAMPLE_ID2")))
        id2Pos_ = k;
      else if (SameWord(name, QLatin1StringView("SAMPLE_ID3")))
        id3Pos_ = k;
      else if (v5_ && SameWord(name, QLatin1StringView("SPECTRAL_NM"))) {
        if (nmPos_ == -1) nmPos_ = k;
      } else if (!v5_ && SameWord(name, QLatin1StringView("SPECTRAL_START")))
        startPos_ = k;
      else if (!v5_ && SameWord(name, QLatin1StringView("SPECTRAL_END")))
        endPos_ = k;
      else if (!v5_ && SameWord(name, QLatin1StringView("SPECTRAL_INC")))
        incPos_ = k;
      else if (!v5_ && SameWord(name, QLatin1StringView("SPECTRAL_VAL"))) {
        if (valPos_ == 0) valPos_ = k;
      }
    }
  }

  // ---- Data rows ----------------------------------------------------------------------

  void DataBlock() {
    while (made_ < declaredTotal_) {
      const std::int64_t rowLine = LineNumber() + 1;
      const std::optional<QString> row = Gather(expectedFields_, true);
      if (!row) return;  // END_DATA before the declared slots were filled
      auto s = Exchange::ImportFrame::NewSpecimen();
      const std::vector<QStringView> fields = SplitFields(*row);
      const auto field = [&](std::int64_t n) -> QStringView {
        if (n < 1 || n > expectedFields_ || n > static_cast<std::int64_t>(fields.size())) return {};
        return fields[static_cast<std::size_t>(n - 1)];
      };
      s->Id1 = Identifier(field(id1Pos_));
      s->Id2 = Identifier(field(id2Pos_));
      s->Id3 = Identifier(field(id3Pos_));
      if (v5_)
        Spectrum5(*s, field);
      else
        Spectrum3(*s, field);
      meta_.CopyInto(*s);
      if (meta_.typeName) {
        static const char* const kTypes[] = {"Emissive-light", "Emissive-monitor", "Observer", "Reflective",
                                             "Transmissive"};
        for (std::int64_t t = 0; t < 5; ++t)
          if (SameWord(QString::fromStdString(*meta_.typeName), QLatin1StringView(kTypes[t]))) s->Type = t;
      }
      if (v5_) TakeIlluminant();
      // The frame leaves out a specimen it cannot keep, named with its line
      // (a version-5 row gives each value a line of its own after the row's
      // first), as paste leaves such a record out; the row still counts
      // among those NUMBER_OF_SETS announced. A kept one gets its colour
      // values under the collection's settings, absolute whatever reference
      // it uses elsewhere, and keeps only its own values.
      f_.Take(s, v5_ ? rowLine + 1 : -1);
      ++made_;
    }
  }

  template <class FieldAt>
  void Spectrum5(Specimen& s, const FieldAt& field) {
    if (nmPos_ < 1) return;  // a format without wavelengths: no spectrum
    const std::int64_t p = nmPos_;
    s.DataStart = Integer(field(p));
    s.DataInc = Platform::TruncToInt64(static_cast<double>(Integer(field(p + 2))) - static_cast<double>(s.DataStart));
    const std::int64_t n = (expectedFields_ - p + 1) / 2;
    s.NumData = n > 0 ? n : 0;
    s.DataEnd = Platform::TruncToInt64(static_cast<double>(s.DataStart) +
                                       static_cast<double>(s.DataInc) * static_cast<double>(s.NumData - 1));
    if (s.NumData > s.DataOriginal.Count())
      throw OutOfBoundsException(std::to_string(s.NumData) + " spectral points");
    for (std::int64_t k = 0; k < s.NumData; ++k) s.DataOriginal(k) = Number(field(p + 1 + 2 * k));
  }

  template <class FieldAt>
  void Spectrum3(Specimen& s, const FieldAt& field) {
    s.DataStart = Integer(field(startPos_));
    s.DataEnd = Integer(field(endPos_));
    s.DataInc = Integer(field(incPos_));
    const double q = (static_cast<double>(s.DataEnd) - static_cast<double>(s.DataStart)) /
                         static_cast<double>(s.DataInc) +
                     1.0;
    if (!std::isfinite(q)) throw OutOfBoundsException("no spectral increment");
    s.NumData = Platform::TruncToInt64(q);
    if (s.NumData > s.DataOriginal.Count())
      throw OutOfBoundsException(std::to_string(s.NumData) + " spectral values");
    if (valPos_ < 1) return;
    for (std::int64_t k = 0; k < s.NumData; ++k) s.DataOriginal(k) = Number(field(valPos_ + k));
  }

  // The collection takes the file's standard illuminant, with its table, so
  // the values it shows are computed under the illuminant it names.
  void TakeIlluminant() {
    std::int64_t index = App::CollIlluminant;
    if (meta_.illuminantName) {
      static const char* const kNames[] = {"A",  "C",  "D50", "D55", "D65", "D75", "E",   "F1",  "F2", "F3",
                                           "F4", "F5", "F6",  "F7",  "F8",  "F9",  "F10", "F11", "F12"};
      for (std::int64_t i = 0; i < 19; ++i)
        if (SameWord(QString::fromStdString(*meta_.illuminantName), QLatin1StringView(kNames[i]))) {
          index = i;
          break;
        }
    }
    if (index == w_.illuminantindex) return;
    w_.illuminantindex = index;
    const auto& table = ColorModule::gcillum;
    for (std::int64_t k = 0; k <= 400; ++k)
      w_.CurrentIlluminant(k) =
          (index >= 0 && index <= table.LastRow() && k <= table.LastColumn()) ? table(index, k) : 0.0;
    w_.UpdateObsIllum();
    illuminantChanged_ = made_ > 0;
  }

  // ---- Endings -------------------------------------------------------------------------

  static void Message(const std::string& text) { Exchange::ImportFrame::Message(QString::fromStdString(text)); }

  void Recalculate() {
    // Specimens read before the file named its illuminant follow it too.
    if (!illuminantChanged_) return;
    // Each keeps only its own values again, as the frame left it.
    for (std::int64_t i = 0; i < w_.spec.Count(); ++i)
      if (w_.spec(i)) {
        w_.ComputeSpecimenAbsolute(*w_.spec(i));
        w_.spec(i)->KeepOwnValuesOnly();
      }
    for (std::int64_t r = 0; r < w_.LstId.RowCount(); ++r)
      if (Specimen* s = w_.RowSpecimen(r)) w_.LstId.SetRowPicture(r, SpecModule::MakeColorBox(*s, w_.observerindex));
  }

  // An error ended the read: the specimens made before it stay, counted,
  // and nothing else of the finishing steps is taken. The message names the
  // line and, after a blank line, what was wrong, then the specimens left out.
  void Stopped(const char* prefix, const std::string& detail = {}) {
    Recalculate();
    f_.Stopped(QString::fromStdString(prefix + std::to_string(LineNumber()) +
                                      (detail.empty() ? std::string() : "\n\n" + detail)));
  }

  Exchange::ImportFrame& f_;
  CollectionStore& w_;
  CgatsText::LineSource& lines_;
  const bool v5_;

  std::int64_t declaredTotal_ = 0;
  std::int64_t made_ = 0;  // rows read, the kept and the left out
  std::int64_t expectedFields_ = 0;
  std::int64_t id1Pos_ = 0, id2Pos_ = 0, id3Pos_ = 0;
  std::int64_t nmPos_ = -1;                                 // version 5
  std::int64_t startPos_ = 0, endPos_ = 0, incPos_ = 0, valPos_ = 0;  // version 3
  Metadata meta_;
  bool refused_ = false;
  bool illuminantChanged_ = false;
};

void ImportFile(Exchange::ImportFrame& f, const QString& path, bool v5) {
  // Read as the reader goes: a file that is not one of ours costs little.
  CgatsText::LineSource lines;
  QString error;
  if (!lines.Open(path, &error)) {
    Exchange::ImportFrame::Message(QString::fromLatin1(kUnknownErrorOnLine) + QStringLiteral("0\n\n") + error);
    return;
  }
  Reader(f, lines, v5).Run();
}

}  // namespace

void ImportQuorvel5(Exchange::ImportFrame& f, const QString& path) { ImportFile(f, path, true); }
void ImportQuorvel3(Exchange::ImportFrame& f, const QString& path) { ImportFile(f, path, false); }

void ImportQuorvel5Lines(Exchange::ImportFrame& f, const QStringList& lines) {
  CgatsText::LineSource source(lines);
  Reader(f, source, true).Run();
}

void ImportQuorvel3Lines(Exchange::ImportFrame& f, const QStringList& lines) {
  CgatsText::LineSource source(lines);
  Reader(f, source, false).Run();
}

}  // namespace TextExchange
