#include "tools/data_entry_rules.h"

#include <algorithm>
#include <cmath>

#include "colour/light_metrics.h"
#include "colour/specimen.h"
#include "platform/number_format.h"

namespace DataEntryRules {

std::int64_t ReadInteger(QStringView text) { return Platform::TruncToInt64(Platform::TextToNumber(text)); }

bool IsAcceptedIncrement(std::int64_t inc) {
  switch (inc) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 8: case 10: return true;
    default: return false;
  }
}

RangeCheck CheckRange(std::int64_t start, std::int64_t end, std::int64_t inc) {
  if (start < 380 || start > 780)
    return {RangeField::Start, QStringLiteral("Error found. The starting wavelength must be greater than or equal to 380.")};
  if (end < start || end > 780)
    return {RangeField::End, QStringLiteral("Error found. The ending wavelength must be less than or equal to 780.")};
  if (!IsAcceptedIncrement(inc))
    return {RangeField::Inc, QStringLiteral("Error found. The increment must be one of 1, 2, 3, 4, 5, 6, 8, 10.")};
  return {};
}

std::vector<std::int64_t> Wavelengths(std::int64_t start, std::int64_t end, std::int64_t inc) {
  std::vector<std::int64_t> nm;
  if (CheckRange(start, end, inc).field != RangeField::None) return nm;
  const auto n = static_cast<std::int64_t>(static_cast<double>(end - start) / static_cast<double>(inc));
  nm.reserve(static_cast<std::size_t>(n + 1));
  for (std::int64_t i = 0; i <= n; ++i) nm.push_back(start + i * inc);
  return nm;
}

QString SamplingProblem(std::int64_t start, std::int64_t end, std::int64_t inc, const std::vector<QString>& nmTexts) {
  const std::vector<std::int64_t> expected = Wavelengths(start, end, inc);
  bool match = expected.size() == nmTexts.size();
  for (std::size_t j = 0; match && j < expected.size(); ++j) match = nmTexts[j] == Platform::IntToText(expected[j]);
  if (!match)
    return QStringLiteral(
        "Error found. The data list does not match the start, end and increment; press Enter to make it again.");
  if (inc != 1 && nmTexts.size() < 6) return QStringLiteral("Error found. At least six values are needed for this increment.");
  return {};
}

int EditTarget(int row, int rows, EditKey key, bool shift) {
  if (rows <= 0) return -1;
  const int next = (row + 1) % rows;
  const int previous = row <= 0 ? rows - 1 : row - 1;
  switch (key) {
    case EditKey::Tab:
    case EditKey::Return:
    case EditKey::Down: return shift ? previous : next;
    case EditKey::Backtab:
    case EditKey::Up: return previous;
    case EditKey::Other: break;
  }
  return -1;
}

QString RescaledValue(QStringView text, double factor) {
  return Platform::NumberToText(Platform::TextToNumber(text) * factor);
}

bool AcceptValue(QStringView text, const std::string& decimalChar) {
  if (!Platform::IsNumeric(text)) return false;
  if (decimalChar == ".") return !text.contains(u',');
  if (decimalChar == ",") return !text.contains(u'.');
  return true;
}

QString NumericFormatMessage(const QString& what) {
  return QStringLiteral("A numeric format error was discovered for ") + what + QStringLiteral(".");
}

bool IsMalformedNumber(QStringView text, const std::string& decimalChar) {
  return !text.trimmed().isEmpty() && !AcceptValue(text, decimalChar);
}

QString EditValueText(double value) { return Platform::Format(value, u"##0.0#####"); }

QString IlluminantId(double cct, bool planckian) {
  return QString(planckian ? QLatin1Char('P') : QLatin1Char('D')) + Platform::Format(cct, u"####0");
}

CctReading ReadCct(QStringView text, bool planckian, const std::string& decimalChar) {
  CctReading r;
  // Text without a digit holds no number and reads as 0, as an empty field
  // does; a number with more around it ("1,5" on a "." system) is refused
  // rather than read as its leading part.
  const bool holdsDigit = std::any_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
  if (holdsDigit && IsMalformedNumber(text, decimalChar)) {
    r.problem = NumericFormatMessage(QStringLiteral("the CCT"));
    return r;
  }
  r.cct = Platform::TextToNumber(text);
  if (!(r.cct > 0)) {
    r.problem = QStringLiteral("Error: CCT values must be greater than 0.");
    return r;
  }
  // Below 4000 K the daylight formula leaves the daylight locus (D1500 comes
  // out green); above 25000 K it goes on towards the locus's end.
  if (!planckian && !(r.cct >= kDaylightLowestCct)) {
    r.problem = QStringLiteral("Error: D-Series CCT values must be 4000 or more.");
    return r;
  }
  // Planck's law overflows or underflows at the ends of the scale (30 K,
  // 1e300 K): such a spectrum has no colour to compute.
  DoubleArray spectrum(401, 0.0);
  if (planckian)
    (void)ColorModule::CreatePlanckianIlluminant(r.cct, spectrum);
  else
    (void)ColorModule::CreateDIlluminant(r.cct, spectrum);
  // An infinite temperature has no name to give the specimen.
  for (std::int64_t i = 0; i <= 400; ++i)
    if (!std::isfinite(r.cct) || !(std::isfinite(spectrum(i)) && spectrum(i) > 0)) {
      r.problem = QStringLiteral("Error: CCT values must give a spectrum that is finite and greater than 0 at every "
                                 "wavelength.");
      return r;
    }
  return r;
}

std::shared_ptr<Specimen> MakeIlluminant(double cct, bool planckian, const std::string& acquireDate) {
  DoubleArray spectrum(401, 0.0);
  // The creators fill the array for every temperature; their result adds nothing.
  if (planckian)
    (void)ColorModule::CreatePlanckianIlluminant(cct, spectrum);
  else
    (void)ColorModule::CreateDIlluminant(cct, spectrum);
  auto s = std::make_shared<Specimen>();
  s->Id1 = IlluminantId(cct, planckian).toStdString();
  s->Type = 0;
  s->DataStart = 380;
  s->DataEnd = 780;
  s->DataInc = 1;
  s->NumData = 401;
  s->AcquireDate = acquireDate;
  for (std::int64_t i = 0; i <= 400; ++i) s->DataOriginal(i) = spectrum(i);
  s->Init1nmData();
  return s;
}

}  // namespace DataEntryRules
