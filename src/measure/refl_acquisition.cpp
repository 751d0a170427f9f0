#include "measure/refl_acquisition.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "instruments/reply_parsing.h"
#include "platform/number_format.h"

namespace ReflAcquisition {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
double Number(const std::string& s) { return Platform::TextToNumber(Q(s)); }
}  // namespace

void AddReading(const SeriesArrays& a, const double* reading, std::int64_t bands, bool first) {
  if (first) {
    for (std::int64_t b = 0; b < bands; ++b) {
      a.min(b) = reading[b];
      a.max(b) = reading[b];
      a.sum(b) = 0.0;
      a.sumsq(b) = 0.0;
      a.avg(b) = 0.0;
    }
  }
  for (std::int64_t b = 0; b < bands; ++b) {
    const double x = reading[b];
    a.avg(b) += x;
    a.min(b) = std::min<double>(a.min(b), x);
    a.max(b) = std::max<double>(a.max(b), x);
    a.sum(b) += x;
    a.sumsq(b) += x * x;
  }
}

double SampleStdDev(double s1, double s2, std::int64_t n) {
  if (n < 2) return 0.0;
  const double nd = static_cast<double>(n);
  const double q = (s2 - s1 * s1 / nd) / static_cast<double>(n - 1);
  // Equal readings can leave a tiny negative radicand through rounding.
  if (!(q > 0.0)) return 0.0;
  return std::sqrt(q);
}

void Finish(const SeriesArrays& a, std::int64_t bands, std::int64_t n, Specimen& s) {
  const double nd = static_cast<double>(n);
  for (std::int64_t b = 0; b < bands; ++b) s.DataOriginal(b) = a.avg(b) / nd;
  for (std::int64_t b = 0; b < bands; ++b) s.DataStdDev(b) = SampleStdDev(a.sum(b), a.sumsq(b), n);
  for (std::int64_t b = 0; b < bands; ++b) {
    s.DataMin(b) = a.min(b);
    s.DataMax(b) = a.max(b);
  }
  for (std::int64_t b = 0; b < bands; ++b) a.avg(b) = 0.0;
}

std::string MeasureCaption(std::int64_t next, std::int64_t n) {
  return "Measure " + std::to_string(next) + " of " + std::to_string(n);
}

void FillRecord(Specimen& s, const RecordFields& f, const RecordVariant& v, const std::string& acquireDate) {
  s.Id1 = f.Identifier1 + v.suffix;
  s.Id2 = f.Identifier2;
  s.Id3 = f.Identifier3;
  s.Material = f.Material;
  s.Manufacturer = f.Manufacturer;
  s.Model = f.Model;
  s.SerialNumber = f.SerialNum;
  s.ProductionDate = f.ProdDate == kProdDateHint ? std::string() : f.ProdDate;
  s.Surface = f.Surface;
  s.Originator = f.Originator;
  s.Note = f.InfoNotes;
  s.Instrument = f.Instrument;
  s.InstrSerNum = f.InstrumentSerialNumber;
  s.Type = v.type ? *v.type : f.SpectrumType;
  s.Filter = f.InstrumentFilter;
  s.Geometry = v.geometry ? *v.geometry : f.InstrumentGeometry;
  s.Aperture = f.InstrumentAperture;
  s.Reference = "Absolute";
  s.InstrIlluminant = v.illuminant ? *v.illuminant : f.InstrumentIlluminant;
  s.Backing = f.Backing;
  s.NMeasurements = FieldInteger(f.NMeasure);
  s.AcquireNote = f.AcquireNotes;
  if (v.hasRange) {
    s.DataStart = v.start;
    s.DataEnd = v.end;
    s.DataInc = v.inc;
    s.NumData = v.count;
  }
  s.AcquireDate = acquireDate;
}

std::string SeparatorFor(const std::string& text) {
  if (text == "-") return "-";
  if (text == "_") return "_";
  if (text == "space") return " ";
  if (text == "none") return "";
  return text;
}

std::optional<std::string> ExampleName(const std::string& root, const std::string& separator,
                                       const std::string& numberText, const std::string& digitsText) {
  const double d = Number(digitsText);
  if (!(d == 1 || d == 2 || d == 3 || d == 4 || d == 5)) return std::nullopt;
  const QString mask(static_cast<qsizetype>(d), QLatin1Char('0'));
  return root + separator + Platform::Format(Number(numberText), mask).toStdString();
}

std::int64_t FieldInteger(const std::string& text) { return Platform::TruncToInt64(Number(text)); }

std::int64_t AdvanceIdNum(std::int64_t idNum, const std::string& incText) {
  return Platform::TruncToInt64(static_cast<double>(idNum) + Number(incText));
}

std::optional<std::string> NormaliseProductionDate(const std::string& text) {
  const QString t = Q(text);
  const qsizetype L = t.size();
  const bool dashed = t.contains(QLatin1Char('-'));
  const QStringList pieces = t.split(QLatin1Char('-'));
  auto piece = [&pieces](int i) { return i - 1 < pieces.size() ? pieces[i - 1] : QString(); };
  QString year, month = QStringLiteral("0"), day = QStringLiteral("0");
  if (L == 4) {
    year = t;
  } else if (L == 6 && dashed) {
    year = piece(1);
    month = piece(2);
  } else if (L == 6) {
    year = t.mid(0, 4);
    month = t.mid(4, 2);
  } else if (L == 7 && dashed) {
    year = piece(1);
    month = piece(2);
  } else if (L == 8 && dashed) {
    year = piece(1);
    month = piece(2);
    day = piece(3);
  } else if (L == 8) {
    year = t.mid(0, 4);
    month = t.mid(4, 2);
    day = t.mid(6, 2);
  } else if ((L == 9 || L == 10) && dashed) {
    year = piece(1);
    month = piece(2);
    day = piece(3);
  } else {
    return std::nullopt;
  }
  if (!Platform::IsNumeric(year)) return std::nullopt;
  const std::int64_t y = Platform::TruncToInt64(Platform::TextToNumber(year));
  if (!(y > 1000 && y < 3000)) return std::nullopt;
  QString result = Platform::Format(static_cast<double>(y), u"0000");
  if (!Platform::IsNumeric(month)) return std::nullopt;
  const std::int64_t m = Platform::TruncToInt64(Platform::TextToNumber(month));
  if (m == 0) return result.toStdString();
  if (m < 1 || m > 12) return std::nullopt;
  result += Platform::Format(static_cast<double>(m), u"\\-00");
  if (!Platform::IsNumeric(day)) return std::nullopt;
  const std::int64_t d = Platform::TruncToInt64(Platform::TextToNumber(day));
  if (d == 0) return result.toStdString();
  if (d < 1 || d > 31) return std::nullopt;
  result += Platform::Format(static_cast<double>(d), u"\\-00");
  return result.toStdString();
}

int EXactResultSet(const std::string& illuminant, const std::string& filter) {
  if (illuminant == "A") {
    if (filter == "None") return 0;
    if (filter == "UV-Cut") return 1;
    if (filter == "Polarizer") return 2;
    return -1;
  }
  if (illuminant == "D50") return 0;
  if (illuminant == "M0+M2+M3") return kEXactCombined;
  return -1;
}

std::vector<std::int64_t> XTHGeometries(const std::string& geometry) {
  if (geometry == "Sphere-SCI") return {0};
  if (geometry == "Sphere-SCE") return {1};
  if (geometry == "Sphere-SCI+SCE") return {0, 1};
  return {};
}

PRReflReading ParsePRReflReply(const std::string& reply, const std::vector<std::string>& accessoryNames,
                               std::int64_t step, std::int64_t points, const Specimen& reference,
                               double threshold) {
  PRReflReading r;
  const std::int64_t n = InstrumentReplies::PRAccessoryNumber(reply);
  // An accessory number the instrument never listed is no lens either.
  if (n < 0 || n >= static_cast<std::int64_t>(accessoryNames.size()) ||
      accessoryNames[static_cast<std::size_t>(n)] != "MS-75") {
    r.message = kMS75Message;
    return r;
  }
  // Without a white-tile calibration there is no grid and no reference to
  // divide by: refuse rather than deliver a specimen without values.
  const bool gridOk = (step == 2 && points == 201) || (step == 4 && points == 101);
  if (!gridOk) {
    r.message = "Calibrate the instrument on the white tile before measuring reflective specimens.";
    return r;
  }
  r.values = InstrumentReplies::PRData(reply, points);
  std::int64_t k = 0;
  for (std::int64_t i = 0; i < points; ++i, k += step) {
    const double ref = reference.Data1nm(k);
    const double sd = reference.DataStdDev(i);
    double& v = r.values[static_cast<std::size_t>(i)];
    // A reference of 0 (none, or a dark band) would give an infinity.
    if (ref / sd < 5.0 || ref < threshold || !(ref > 0.0)) v = 0.0;
    else v = v / ref;
  }
  r.ok = true;
  return r;
}

}  // namespace ReflAcquisition
