#pragma once
// Numbers as the user sees them: the framework's format masks, the general
// number-to-text conversion and the readings of text as a number.
//
// Every formatter and the locale-aware reading use one NumberFormat (decimal and
// grouping characters). It is taken from the system's locale on first use;
// tests and start-up code may replace it (ScopedNumberFormat), so a
// decimal-comma system can be exercised anywhere.
//
// Mask language (Format):
//   0   a digit that is always written        #   a digit written only when significant
//   .   the decimal character                 ,   in the integer part: group the digits by three
//   -   where the minus sign of a negative value goes (a negative value always shows
//       its sign, with or without "-"; a value that rounds to zero shows none)
//   E/e scientific notation: "E+" always writes the exponent's sign, "E-" or "E" only a
//       minus; the zeros after it give the least number of exponent digits
//   \x  the character x as it stands; any other character is copied unchanged
// Decimal places: "0" after "." are always written, "#" after them only when not a
// trailing zero; without any fraction digit the decimal character is dropped. The
// integer part always shows all its digits and at least one (0 under "###" is "0",
// never an empty field). Rounding is half away from zero on the shortest decimal
// text of the value (so 0.125 with "0.00" is 0.13 and 2.5 with "#" is 3).
// An empty mask gives NumberToText. NaN gives "NaN", infinities "INF" and "-INF".
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <QString>
#include <QStringView>

#include "colour/spec_module.h"

class QLocale;

namespace Platform {

struct NumberFormat {
  QString decimal = QStringLiteral(".");
  QString group = QStringLiteral(",");

  static NumberFormat FromLocale(const QLocale& locale);
  static NumberFormat Period() { return NumberFormat{}; }
  static NumberFormat Comma() { return NumberFormat{QStringLiteral(","), QStringLiteral(".")}; }
  bool operator==(const NumberFormat&) const = default;
};

// The system's number format, taken from QLocale::system() on first use.
const NumberFormat& CurrentNumberFormat();
void SetNumberFormat(const NumberFormat& fmt);

// Replaces the number format for a scope (tests, or a writer that must use ".").
class ScopedNumberFormat {
 public:
  explicit ScopedNumberFormat(const NumberFormat& fmt);
  ~ScopedNumberFormat();
  ScopedNumberFormat(const ScopedNumberFormat&) = delete;
  ScopedNumberFormat& operator=(const ScopedNumberFormat&) = delete;

 private:
  NumberFormat saved_;
};

// The value written with a mask in the given (default: current) number format.
QString Format(double value, QStringView mask);
QString Format(double value, QStringView mask, const NumberFormat& fmt);

// A mask read once for many numbers (Format reads it for each): the same
// texts as Format, in the number format given when it was made, also
// appended as UTF-8 to a byte text without a QString for each number.
class MaskFormat {
 public:
  explicit MaskFormat(QStringView mask, const NumberFormat& fmt = CurrentNumberFormat());
  QString Text(double value) const;
  void AppendUtf8(std::string& out, double value) const;
  // The UTF-8 text's length, and the text written at `at`, which has room
  // for that many bytes (a writer that places many numbers in one buffer
  // measures first); returns the end of what it wrote.
  std::size_t Utf8Size(double value) const;
  char* WriteUtf8(char* at, double value) const;

  struct Mask;

 private:
  template <class Bytes>
  void PutUtf8(double value, Bytes& bytes) const;
  bool ClearExponent(double ax, int& exp) const;

  std::shared_ptr<const Mask> mask_;
  bool empty_ = false;
  NumberFormat fmt_;
  std::string beforeSign8_, afterSign8_, suffix8_, decimal8_, group8_;
  // A scientific mask with no optional places: its bytes but the sign and the
  // exponent's digits and sign, and how far below a power of ten a value
  // still keeps its exponent once rounded.
  std::size_t fixedSize_ = 0;
  double clearBelow_ = 0;
  // The most bytes a value can take under the mask, for every value of a
  // scientific mask and below kInPlaceBelow for the others (0: no such
  // bound): an appended number is then written in place, at once.
  std::size_t room_ = 0;
};

// The general number-to-text conversion: the shortest text that reads back to the
// same double, whole numbers without a decimal character ("5", "200", "0.2",
// "1e+20"), with the current decimal character. -0 is written "0".
QString NumberToText(double value);
QString NumberToText(double value, const NumberFormat& fmt);
// The same with "." whatever the locale (files that other programs read).
QString NumberToTextPeriod(double value);
// A whole number in plain decimal digits, "-" when negative, no grouping.
QString IntToText(std::int64_t value);

// How a text is read as a number. Every reading skips leading blanks, reads the
// longest leading number (sign, digits, decimal character, fraction, an exponent
// "e"/"E" with optional sign when digits follow it) and ignores what follows;
// empty text, or text that does not begin with a number, gives 0. An overflow gives
// an infinity of the sign, an underflow 0. "NaN" and "INF" are not numbers.
enum class NumberReading {
  Locale,      // the current decimal character, no grouping (typed numbers, files in the user's format)
  Plain,       // "." is the decimal point, "," a grouping character that is skipped
  Period,      // "." is the decimal point, nothing else
  DotOrComma,  // "." or "," (or the current decimal character) is the decimal point: readers of files
};

double ReadNumber(QStringView text, NumberReading reading = NumberReading::Locale);
double ReadNumber(QStringView text, NumberReading reading, const NumberFormat& fmt);
inline double TextToNumber(QStringView text) { return ReadNumber(text, NumberReading::Locale); }
inline double PlainTextToNumber(QStringView text) { return ReadNumber(text, NumberReading::Plain); }
inline double PeriodTextToNumber(QStringView text) { return ReadNumber(text, NumberReading::Period); }
inline double FileTextToNumber(QStringView text) { return ReadNumber(text, NumberReading::DotOrComma); }
// ReadNumber's leading number, and whether the text begins with one at all:
// false, with 0 in `value`, for empty text and for text that does not begin
// with a number ("nan", "inf", "n/a", "-", a word), which ReadNumber reads
// as 0 too.
bool ReadLeadingNumber(QStringView text, NumberReading reading, double& value);
// The same in the number format `fmt` (a reader of many numbers takes the
// current format once).
bool ReadLeadingNumber(QStringView text, NumberReading reading, const NumberFormat& fmt, double& value);

// Whether the whole text (blanks around it aside) is one number under the reading;
// empty text is not.
bool IsNumeric(QStringView text, NumberReading reading = NumberReading::Locale);
bool IsNumeric(QStringView text, NumberReading reading, const NumberFormat& fmt);

// Numbers in a room too small for them. A number cut short reads as another
// number ("-288018..." for -2880189.0), so a number is never elided: where it
// cannot be shown whole, it is shown rounded or as a sign no one reads as a
// number.
//
// Whether a caption shows a number: the whole text is one number under the
// locale's or the plain reading, or "NaN", "INF" or "-INF" as Format writes
// them, with at most a unit without digits after it ("3000 K", "12 %").
bool ShowsNumber(QStringView text);
// What stands for a number that has no room even without its decimals.
QString NoRoomForNumber();
// A number's text in a room that `fits` judges: the text itself when it
// fits; else its own digits rounded half away from zero to one decimal less
// at a time (the decimals of the part before an exponent, the sign, exponent
// and unit kept), in the text's own decimal character, down to none, without
// the zeros the rounding leaves after its first decimal. A rounding that
// reads as 0 for a value that is not 0, or as an infinity, is passed over;
// NoRoomForNumber() when no rounding is left. A text that is not a number is
// returned as it is.
QString NumberToFit(const QString& text, const std::function<bool(const QString&)>& fits);

// Double to whole number, truncated toward zero. NaN gives 0; values beyond the
// type's range (infinities included) give its smallest or largest value. The
// 64-bit one is the colour core's, which cannot use this Qt-based header.
using SpecModule::TruncToInt64;
int TruncToInt(double value);

}  // namespace Platform
