#pragma once
// The rules of the data editor and the make-illuminant window, without
// widgets: the wavelength rows Enter makes, the keys that move the value
// editor, the data-range rescaling, the reading of typed values and the
// illuminant specimen Create builds. The windows only move text in and out.
#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Specimen;

namespace DataEntryRules {

// A whole number typed into a field: the locale-aware reading, truncated
// toward zero (an empty text or one that is no number gives 0).
std::int64_t ReadInteger(QStringView text);

// Enter's three checks, in their order; the first failing one is reported.
enum class RangeField { None, Start, End, Inc };
struct RangeCheck {
  RangeField field = RangeField::None;
  QString message;  // empty when the range is accepted
};
RangeCheck CheckRange(std::int64_t start, std::int64_t end, std::int64_t inc);
bool IsAcceptedIncrement(std::int64_t inc);

// The wavelengths of the rows Enter makes for an accepted range: start, then
// every inc nm up to the largest that does not pass end (at most 401).
std::vector<std::int64_t> Wavelengths(std::int64_t start, std::int64_t end, std::int64_t inc);

// Done's own refusals of rows that no longer fit the range fields (empty
// text when they fit): the count and each row's wavelength must be those
// Enter makes, and a step other than 1 nm needs six values to resample.
QString SamplingProblem(std::int64_t start, std::int64_t end, std::int64_t inc, const std::vector<QString>& nmTexts);

// The row the value editor moves to for a key (-1: the key is not ours and
// edits the cell). Tab, Return and Down go to the next row, wrapping; with
// Shift (and Backtab) to the previous one; Up to the previous one, wrapping.
enum class EditKey { Tab, Backtab, Return, Down, Up, Other };
int EditTarget(int row, int rows, EditKey key, bool shift);

// A "Value" text rescaled by factor for the data-range switch, written by the
// general number-to-text conversion (a text that is no number counts as 0).
QString RescaledValue(QStringView text, double factor);

// Whether Done accepts a "Value" text: a number, and without the separator
// that is not the system's decimal character.
bool AcceptValue(QStringView text, const std::string& decimalChar);

// The refusal of a typed text that is no number, naming what it stands for
// ("380 nm", "the scale factor"): "A numeric format error was discovered for
// 380 nm."
QString NumericFormatMessage(const QString& what);
// Whether a typed number field's text is refused as no number: it holds text
// that is not wholly a number in the system's format (AcceptValue). An empty
// or blank field reads as 0 and is left to the field's own check.
bool IsMalformedNumber(QStringView text, const std::string& decimalChar);

// A stored value as edit mode lists it.
QString EditValueText(double value);

// Create of the make-illuminant window: the identifier ("P" or "D" and the
// CCT rounded to a whole number) and the emissive-light specimen, 380 to 780
// nm by 1 nm, its 1 nm data already made.
QString IlluminantId(double cct, bool planckian);
// Create's reading of the CCT field. `problem` is the message that refuses it
// (empty when a specimen can be made): a number with more text around it; a
// CCT of 0 or less (an empty field and text that holds no number too); a
// D-series CCT below the daylight locus of CIE 15; a CCT whose spectrum is
// not finite and positive at every wavelength.
struct CctReading {
  double cct = 0;
  QString problem;
};
inline constexpr double kDaylightLowestCct = 4000.0;
CctReading ReadCct(QStringView text, bool planckian, const std::string& decimalChar);
std::shared_ptr<Specimen> MakeIlluminant(double cct, bool planckian, const std::string& acquireDate);

}  // namespace DataEntryRules
