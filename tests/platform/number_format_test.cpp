// Number masks, the general number-to-text conversion and the readings of text,
// checked against the mask rules (every expected text follows from the rule,
// not from a run of the code).
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <string>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>
#include <QLocale>

#include "platform/number_format.h"

using namespace Platform;

namespace {

const NumberFormat kPeriod = NumberFormat::Period();
const NumberFormat kComma = NumberFormat::Comma();

struct FormatCase {
  const char* mask;
  double value;
  const NumberFormat* fmt;
  const char* expected;
};

const FormatCase kFormatCases[] = {
    // "#": whole number, no grouping, no leading zeros; 0 shows as the digit 0.
    {"#", 5, &kPeriod, "5"},
    {"#", 0, &kPeriod, "0"},
    {"#", 3.9, &kPeriod, "4"},
    {"#", -2, &kPeriod, "-2"},
    {"#", 1234567, &kPeriod, "1234567"},
    {"#", 1e20, &kPeriod, "100000000000000000000"},
    {"###", 255, &kPeriod, "255"},
    {"###", 0, &kPeriod, "0"},
    {"###", 0.4, &kPeriod, "0"},
    // Halfway values round away from zero, judged on the value's shortest decimal text.
    {"#", 2.5, &kPeriod, "3"},
    {"#", -2.5, &kPeriod, "-3"},
    {"0.00", 0.125, &kPeriod, "0.13"},
    {"0.00", 1.005, &kPeriod, "1.01"},
    {"0.000", 0.0005, &kPeriod, "0.001"},
    {"0.0", 0.04, &kPeriod, "0.0"},
    {"0.0", 0.05, &kPeriod, "0.1"},
    {"#0.00", 99.995, &kPeriod, "100.00"},
    // Fixed decimals; the decimal character is the system's.
    {"0.0", 1.1, &kPeriod, "1.1"},
    {"0.0", 1.1, &kComma, "1,1"},
    {"#0.00", 95.5, &kPeriod, "95.50"},
    {"#0.00", 100, &kPeriod, "100.00"},
    {"#0.00", 0.25, &kPeriod, "0.25"},
    {"#0.00000", 0.3127, &kPeriod, "0.31270"},
    {"#0.00000", 0, &kPeriod, "0.00000"},
    {"0.0000", 0.64, &kComma, "0,6400"},
    {"##0.0", 0.04, &kPeriod, "0.0"},
    {"-###.0", 0.5, &kPeriod, "0.5"},
    {"-###.0", -150, &kPeriod, "-150.0"},
    // Sign: shown before any negative value, with or without "-"; never before a zero.
    {"-0.000", -0.25, &kPeriod, "-0.250"},
    {"-0.000", 0.25, &kPeriod, "0.250"},
    {"#0.00", -1.5, &kPeriod, "-1.50"},
    {"-#0.00", -0.001, &kPeriod, "0.00"},
    {"-#0.0", -495.3, &kPeriod, "-495.3"},
    {"-0.0", -0.0, &kPeriod, "0.0"},
    // Optional decimals.
    {"0.0####", 0.2, &kPeriod, "0.2"},
    {"0.0####", 0.123456, &kPeriod, "0.12346"},
    {"-0.0###", 1.5, &kPeriod, "1.5"},
    {"-0.0###", 0.12345678, &kPeriod, "0.1235"},
    {"##0.0#####", 2, &kPeriod, "2.0"},
    {"-0.0", 0.1 + 0.1 + 0.1 + 0.1 + 0.1 + 0.1 + 0.1 + 0.1 + 0.1 + 0.1, &kPeriod, "1.0"},
    // Leading zeros and literals (dates: "0000" year, "\-00" month and day).
    {"0000", 2024, &kPeriod, "2024"},
    {"0000", 7, &kPeriod, "0007"},
    {"000", 380, &kPeriod, "380"},
    {"000", 5, &kPeriod, "005"},
    {"\\-00", 5, &kPeriod, "-05"},
    {"\\-00", 12, &kPeriod, "-12"},
    // Grouping only where the mask asks for it, with the system's group character.
    {"#,##0.00", 1234567.891, &kPeriod, "1,234,567.89"},
    {"#,##0.00", 1234567.891, &kComma, "1.234.567,89"},
    {"#,##0.00", 12.5, &kPeriod, "12.50"},
    {"#,##0.00", -1234.5, &kPeriod, "-1,234.50"},
    {"#,##0.00", 999.999, &kPeriod, "1,000.00"},
    // Scientific: one digit before the decimal character; "E-": sign only when negative,
    // "E+": always; the zeros after E give the least exponent digits.
    {"0.000000E-00", 0.05, &kPeriod, "5.000000E-02"},
    {"0.000000E-00", 0.05, &kComma, "5,000000E-02"},
    {"0.000000E-00", 123456.78, &kPeriod, "1.234568E05"},
    {"0.000000E-00", -0.05, &kPeriod, "-5.000000E-02"},
    {"0.000000E-00", 0, &kPeriod, "0.000000E00"},
    {"0.000000E-00", 9.9999999, &kPeriod, "1.000000E01"},
    {"0.000000E-00", 1e-300, &kPeriod, "1.000000E-300"},
    {"0.0#####E+", 200, &kPeriod, "2.0E+2"},
    {"0.0#####E+", 0.002, &kPeriod, "2.0E-3"},
    {"0.0#####E+", 1.2345678, &kPeriod, "1.234568E+0"},
    {"0.0#####E+", 0, &kPeriod, "0.0E+0"},
    {"0.000000E", 0.05, &kPeriod, "5.000000E-2"},
    {"0.000000E", 95.047, &kPeriod, "9.504700E1"},
    {"##0.000000E", 0.08, &kPeriod, "8.000000E-2"},
    {"0.000000E+", 0.5, &kPeriod, "5.000000E-1"},
    {"0.00000000E+", 123.456, &kPeriod, "1.23456000E+2"},
    {"-0.00e-0", 0.0123, &kPeriod, "1.23e-2"},
    {"-0.00e-0", -12300, &kComma, "-1,23e4"},
    // Values that are not numbers.
    {"#0.00", std::numeric_limits<double>::quiet_NaN(), &kPeriod, "NaN"},
    {"#0.00", std::numeric_limits<double>::infinity(), &kPeriod, "INF"},
    {"#0.00", -std::numeric_limits<double>::infinity(), &kPeriod, "-INF"},
    // The empty mask is the general conversion.
    {"", 0.2, &kComma, "0,2"},
    {"", 5, &kPeriod, "5"},
};

TEST(Format, MaskTable) {
  for (const auto& c : kFormatCases) {
    EXPECT_EQ(Format(c.value, QString::fromUtf8(c.mask), *c.fmt).toStdString(), c.expected)
        << "mask \"" << c.mask << "\" value " << c.value << " decimal " << c.fmt->decimal.toStdString();
  }
}

// A mask read once writes every value of the table as Format does, as text
// and appended as UTF-8 bytes; the Arabic decimal and group characters
// (U+066B, U+066C) are two bytes each, the sign goes where the mask puts it.
TEST(Format, MaskReadOnceWritesTheSameTexts) {
  const NumberFormat arabic{QString(QChar(0x066B)), QString(QChar(0x066C))};
  std::vector<FormatCase> cases(std::begin(kFormatCases), std::end(kFormatCases));
  cases.push_back({"#,##0.00", -1234567.891, &arabic, "-1\xD9\xAC" "234\xD9\xAC" "567\xD9\xAB" "89"});
  cases.push_back({"\\$-#,##0.0 kg", -1234.5, &arabic, "$-1\xD9\xAC" "234\xD9\xAB" "5 kg"});
  cases.push_back({"0.000000E-00", 0.05, &arabic, "5\xD9\xAB" "000000E-02"});
  for (const auto& c : cases) {
    const MaskFormat mask(QString::fromUtf8(c.mask), *c.fmt);
    EXPECT_EQ(mask.Text(c.value).toStdString(), c.expected) << "mask \"" << c.mask << "\" value " << c.value;
    std::string appended = "x";
    mask.AppendUtf8(appended, c.value);
    EXPECT_EQ(appended, std::string("x") + c.expected) << "mask \"" << c.mask << "\" value " << c.value;
  }
}

TEST(Format, UsesCurrentFormatAndLocale) {
  {
    ScopedNumberFormat comma(NumberFormat::FromLocale(QLocale(QLocale::German, QLocale::Germany)));
    EXPECT_EQ(Format(1.1, u"0.0"), "1,1");
    EXPECT_EQ(Format(1234.5, u"#,##0.00"), "1.234,50");
    EXPECT_EQ(NumberToText(0.25), "0,25");
    EXPECT_EQ(TextToNumber(u"0,25"), 0.25);
  }
  ScopedNumberFormat period(NumberFormat::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates)));
  EXPECT_EQ(Format(1.1, u"0.0"), "1.1");
  EXPECT_EQ(Format(1234.5, u"#,##0.00"), "1,234.50");
}

TEST(NumberToText, ShortestRoundTrip) {
  EXPECT_EQ(NumberToText(5, kPeriod), "5");
  EXPECT_EQ(NumberToText(200, kPeriod), "200");
  EXPECT_EQ(NumberToText(0.2, kPeriod), "0.2");
  EXPECT_EQ(NumberToText(-0.0, kPeriod), "0");
  EXPECT_EQ(NumberToText(-1.25, kComma), "-1,25");
  EXPECT_EQ(NumberToText(1e20, kPeriod), "1e+20");
  EXPECT_EQ(NumberToTextPeriod(0.5), "0.5");
  EXPECT_EQ(IntToText(-42), "-42");
  const double values[] = {1.0 / 3, 1 / 2.2, 0.1 + 0.2, 6.02214076e23, 5e-324, -1.7976931348623157e308, 380.0};
  for (const auto* fmt : {&kPeriod, &kComma})
    for (double v : values)
      EXPECT_EQ(ReadNumber(NumberToText(v, *fmt), NumberReading::Locale, *fmt), v) << v;
}

struct ReadCase {
  const char* text;
  NumberReading reading;
  const NumberFormat* fmt;
  double expected;
};

const double kInf = std::numeric_limits<double>::infinity();
const double kZero = 0;

const ReadCase kReadCases[] = {
    {"", NumberReading::Locale, &kPeriod, 0},
    {"abc", NumberReading::Locale, &kPeriod, 0},
    {"12abc", NumberReading::Locale, &kPeriod, 12},
    {"  3.5", NumberReading::Locale, &kPeriod, 3.5},
    {"-2.9", NumberReading::Locale, &kPeriod, -2.9},
    {"+4", NumberReading::Locale, &kPeriod, 4},
    {"1e3", NumberReading::Locale, &kPeriod, 1000},
    {"1.5E-2", NumberReading::Locale, &kPeriod, 0.015},
    {"1e", NumberReading::Locale, &kPeriod, 1},
    {"1e+x", NumberReading::Locale, &kPeriod, 1},
    {".5", NumberReading::Locale, &kPeriod, 0.5},
    {"5.", NumberReading::Locale, &kPeriod, 5},
    {"-", NumberReading::Locale, &kPeriod, 0},
    {".", NumberReading::Locale, &kPeriod, 0},
    {"-.5", NumberReading::Locale, &kPeriod, -0.5},
    {".e5", NumberReading::Locale, &kPeriod, 0},
    {"7.e2", NumberReading::Locale, &kPeriod, 700},
    {"-.", NumberReading::Locale, &kPeriod, 0},
    {"1,5", NumberReading::Locale, &kPeriod, 1},
    {"5.000000E-02", NumberReading::Locale, &kPeriod, 0.05},
    {"1e999", NumberReading::Locale, &kPeriod, kInf},
    {"-1e999", NumberReading::Locale, &kPeriod, -kInf},
    {"1e-999", NumberReading::Locale, &kPeriod, 0},
    {"NaN", NumberReading::Locale, &kPeriod, 0},
    {"INF", NumberReading::Locale, &kPeriod, 0},
    {"1,5", NumberReading::Locale, &kComma, 1.5},
    {"1.5", NumberReading::Locale, &kComma, 1},
    {"5,000000E-02", NumberReading::Locale, &kComma, 0.05},
    {"1,234.5", NumberReading::Plain, &kComma, 1234.5},
    {"0,3127", NumberReading::Plain, &kPeriod, 3127},
    {"1,5", NumberReading::Period, &kComma, 1},
    {"1.5", NumberReading::Period, &kComma, 1.5},
    {"1,5", NumberReading::DotOrComma, &kPeriod, 1.5},
    {"1.5", NumberReading::DotOrComma, &kComma, 1.5},
    {"45.5\t430", NumberReading::DotOrComma, &kComma, 45.5},
};

TEST(ReadNumber, ReadingTable) {
  for (const auto& c : kReadCases)
    EXPECT_EQ(ReadNumber(QString::fromUtf8(c.text), c.reading, *c.fmt), c.expected)
        << "\"" << c.text << "\" reading " << static_cast<int>(c.reading);
}

// The leading number is the one ReadNumber reads, and there is none exactly
// where ReadNumber gives 0 for text that does not begin with a number, so a
// reader can tell "0" from "nan", "n/a" or an empty field.
TEST(ReadNumber, LeadingNumberIsNoneWhereTheTextBeginsWithNone) {
  const std::vector<std::string> none = {"", "abc", "-", ".", ".e5", "-.", "NaN", "INF"};
  for (const auto& c : kReadCases) {
    ScopedNumberFormat fmt(*c.fmt);
    double v = -1;
    const bool found = ReadLeadingNumber(QString::fromUtf8(c.text), c.reading, v);
    const bool begins = std::find(none.begin(), none.end(), c.text) == none.end();
    EXPECT_EQ(found, begins) << "\"" << c.text << "\"";
    EXPECT_EQ(v, c.expected) << "\"" << c.text << "\" reading " << static_cast<int>(c.reading);
  }
  ScopedNumberFormat fmt(kPeriod);
  double v = -1;
  for (const char16_t* t : {u" \t ", u"nan", u"inf", u"n/a", u"-x", u"e5"})
    EXPECT_FALSE(ReadLeadingNumber(t, NumberReading::DotOrComma, v)) << QString::fromUtf16(t).toStdString();
  for (const char16_t* t : {u"0", u" -0,0", u"0.000000E00", u"0x12"}) {
    v = -1;
    EXPECT_TRUE(ReadLeadingNumber(t, NumberReading::DotOrComma, v)) << QString::fromUtf16(t).toStdString();
    EXPECT_EQ(v, 0.0) << QString::fromUtf16(t).toStdString();
  }
}

TEST(ReadNumber, MaskedTextReadsBack) {
  // The clipboard and the exports write "0.000000E-00" and read it back in the same format.
  const double values[] = {0.05, -123456.78, 95.047, 1e-12, 0};
  for (const auto* fmt : {&kPeriod, &kComma})
    for (double v : values) {
      const double back = ReadNumber(Format(v, u"0.000000E-00", *fmt), NumberReading::Locale, *fmt);
      EXPECT_NEAR(back, v, std::fabs(v) * 5e-7) << v;
    }
  EXPECT_EQ(ReadNumber(Format(0, u"#", kPeriod), NumberReading::Locale, kPeriod), 0);
}

TEST(IsNumeric, WholeTextOnly) {
  EXPECT_TRUE(IsNumeric(u"12", NumberReading::Locale, kPeriod));
  EXPECT_TRUE(IsNumeric(u" 12 ", NumberReading::Locale, kPeriod));
  EXPECT_TRUE(IsNumeric(u"-1.5e5", NumberReading::Locale, kPeriod));
  EXPECT_TRUE(IsNumeric(u"1,5", NumberReading::Locale, kComma));
  EXPECT_FALSE(IsNumeric(u"1,5", NumberReading::Locale, kPeriod));
  EXPECT_FALSE(IsNumeric(u"12a", NumberReading::Locale, kPeriod));
  EXPECT_FALSE(IsNumeric(u"", NumberReading::Locale, kPeriod));
  EXPECT_FALSE(IsNumeric(u"  ", NumberReading::Locale, kPeriod));
  EXPECT_FALSE(IsNumeric(u"1e", NumberReading::Locale, kPeriod));
  EXPECT_FALSE(IsNumeric(u"-", NumberReading::Locale, kPeriod));
}

// Which captions show a number, for the rule that never cuts one.
TEST(ShowsNumber, NumbersWithAtMostAUnit) {
  ScopedNumberFormat period(kPeriod);
  for (const char16_t* t : {u"12", u" -3.5 ", u"1e+308", u"-2880189.0", u"3000 K", u"12%", u"NaN", u"-INF", u"+5"})
    EXPECT_TRUE(ShowsNumber(t)) << QString::fromUtf16(t).toStdString();
  for (const char16_t* t : {u"", u"-", u"n/a", u"12a", u"2\u00b0/D65 Abs", u"R9", u"1931 2\u00b0", u"CRI-14", u"1e",
                            u"###", u"3 x 2"})
    EXPECT_FALSE(ShowsNumber(t)) << QString::fromUtf16(t).toStdString();
  ScopedNumberFormat comma(kComma);
  EXPECT_TRUE(ShowsNumber(u"1,5"));
}

// A number in a room of so many characters: fewer decimals, rounded half
// away from zero on the text's own digits, its sign, exponent and unit kept,
// and "###" when not even its whole part fits, when every rounding that fits
// reads as 0, or as an infinity; never its first characters alone.
TEST(NumberToFit, RoundsToTheDecimalsThatFit) {
  struct Case {
    const char16_t* text;
    qsizetype room;
    const NumberFormat* fmt;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"2.3999999999999995", 3, &kPeriod, u"2.4"},
      {u"7.999999999999999", 3, &kPeriod, u"8.0"},
      {u"7.999999999999999", 1, &kPeriod, u"8"},
      // Rounded to the decimals that fit, without the zeros rounding left.
      {u"2.3999999999999995", 5, &kPeriod, u"2.4"},
      {u"7.999999999999999", 5, &kPeriod, u"8.0"},
      {u"3.1000000000000005", 6, &kPeriod, u"3.1"},
      {u"-1.2000000000000002e+20", 10, &kPeriod, u"-1.2e+20"},
      {u"2.3999999999999995", 18, &kPeriod, u"2.3999999999999995"},
      {u"0.002", 5, &kPeriod, u"0.002"},
      {u"-2880189.0", 8, &kPeriod, u"-2880189"},
      {u"-2880189.0", 7, &kPeriod, u"###"},
      {u"12345678", 7, &kPeriod, u"###"},
      {u"1e+308", 5, &kPeriod, u"###"},
      {u"1.2345e+20", 7, &kPeriod, u"1.2e+20"},
      // Not 0 and not without its sign: no rounding that fits keeps a digit.
      {u"-0.004", 5, &kPeriod, u"###"},
      {u"0.0042", 4, &kPeriod, u"###"},
      {u"-0.04", 2, &kPeriod, u"###"},
      {u"-0.04", 3, &kPeriod, u"###"},
      {u"-0.0042", 6, &kPeriod, u"-0.004"},
      // Fewer decimals may round up to a digit again.
      {u"0.5", 1, &kPeriod, u"1"},
      {u"-0.45", 2, &kPeriod, u"###"},
      // Rounded on the digits written, not on the double they read as
      // (1.39929007406515139...e-278 and -1.25542034708111845...e+58).
      {u"1.3992900740651514e-278", 22, &kPeriod, u"1.399290074065151e-278"},
      {u"-1.2554203470811184e+58", 22, &kPeriod, u"-1.255420347081118e+58"},
      {u"-1.2554203470811185e+58", 22, &kPeriod, u"-1.255420347081119e+58"},
      {u"0.12345678901234567890123456789", 30, &kPeriod, u"0.1234567890123456789012345679"},
      // Past the largest double "2e+308" would read as an infinity.
      {u"1.6e+308", 7, &kPeriod, u"###"},
      // The largest double: its roundings up to 16 digits all lie past it.
      {u"-1.7976931348623157e+308", 23, &kPeriod, u"-1.7976931348623e+308"},
      {u"-1.7976931348623157e+308", 7, &kPeriod, u"###"},
      {u"1.6e+308", 8, &kPeriod, u"1.6e+308"},
      {u"99.96", 4, &kPeriod, u"100"},
      {u"-0.000", 1, &kPeriod, u"0"},
      {u"12.5 %", 4, &kPeriod, u"13 %"},
      {u"+5.25", 3, &kPeriod, u"+5"},
      {u"NaN", 2, &kPeriod, u"###"},
      {u"2,3999999999999995", 3, &kComma, u"2,4"},
      // Written with "." on a decimal-comma system: kept with ".".
      {u"7.999999999999999", 3, &kComma, u"8.0"},
      // Not a number: left to the control's own shortening.
      {u"Patch 12", 3, &kPeriod, u"Patch 12"},
  };
  for (const Case& c : cases) {
    ScopedNumberFormat fmt(*c.fmt);
    const QString text = QString::fromUtf16(c.text);
    const QString shown = NumberToFit(text, [&](const QString& t) { return t.size() <= c.room; });
    EXPECT_EQ(shown, QString::fromUtf16(c.expected)) << text.toStdString() << " in " << c.room;
  }
}

// The test's own rounding of a number's text ("-12.345e+20", "." as the
// point) to `places` decimals: 5 added at the first digit left out, with its
// carry, and the digits cut there; the zeros after the first decimal dropped.
// Empty when the result reads as 0 or as an infinity.
std::string RoundedByHand(const std::string& text, int places) {
  const bool minus = text[0] == '-';
  const std::size_t e = text.find('e');
  const std::size_t from = minus ? 1 : 0;
  const std::string mantissa = text.substr(from, e == std::string::npos ? std::string::npos : e - from);
  const std::string rest = e == std::string::npos ? std::string() : text.substr(e);
  const std::size_t point = mantissa.find('.');
  std::string whole = mantissa.substr(0, point);
  std::string digits = whole + (point == std::string::npos ? std::string() : mantissa.substr(point + 1));
  std::size_t cut = whole.size() + static_cast<std::size_t>(places);
  digits.resize(std::max(digits.size(), cut + 1), '0');
  int carry = 5;
  for (std::size_t i = cut + 1; i-- > 0 && carry > 0;) {
    const int sum = digits[i] - '0' + carry;
    digits[i] = static_cast<char>('0' + sum % 10);
    carry = sum / 10;
  }
  if (carry > 0) {
    digits.insert(digits.begin(), '1');
    ++cut;
  }
  digits.resize(cut);
  const std::size_t wholeSize = digits.size() - static_cast<std::size_t>(places);
  std::string shownWhole = digits.substr(0, wholeSize);
  std::string fraction = digits.substr(wholeSize);
  while (shownWhole.size() > 1 && shownWhole[0] == '0') shownWhole.erase(0, 1);
  if (shownWhole.empty()) shownWhole = "0";
  while (fraction.size() > 1 && fraction.back() == '0') fraction.pop_back();
  if (digits.find_first_not_of('0') == std::string::npos) return {};
  const std::string shown = (minus ? "-" : "") + shownWhole + (places > 0 ? "." + fraction : "") + rest;
  const double back = std::strtod(shown.c_str(), nullptr);
  if (!std::isfinite(back) || back == 0) return {};
  return shown;
}

// The decimals of a number's text before its exponent.
int DecimalsOf(const std::string& text) {
  const std::size_t e = std::min(text.find('e'), text.size());
  const std::size_t point = text.find('.');
  return point == std::string::npos || point > e ? 0 : static_cast<int>(e - point - 1);
}

// Random values written in their shortest text, in every room too small for
// that text, against that rule: the shown text is the most decimals whose
// rounding fits and reads as neither 0 nor an infinity, else "###"; and
// whatever it shows reads back within half a unit of its last place of the
// text's value, with the value's sign.
TEST(NumberToFit, RandomValuesReadAsTheValueOrAsASign) {
  ScopedNumberFormat period(kPeriod);
  std::mt19937_64 random(20261228);
  std::uniform_int_distribution<int> places(0, 9);
  std::uniform_int_distribution<std::int64_t> whole(-99999999, 99999999);
  constexpr int kValues = 5000;
  for (int n = 0; n < kValues; ++n) {
    double v = 0;
    switch (n % 4) {
      case 0:  // any finite double
        do {
          v = std::bit_cast<double>(random());
        } while (!std::isfinite(v));
        break;
      case 1:  // a short decimal: 0.0042, -12.5
      case 2:  // halfway between two texts of as many decimals: 0.045
        v = (static_cast<double>(whole(random)) + (n % 4 == 2 ? 0.5 : 0.0)) / std::pow(10.0, places(random) + 1);
        break;
      default:  // near the largest double
        v = std::numeric_limits<double>::max() * (1 - std::ldexp(static_cast<double>(random() % 64), -50));
        if (random() % 2) v = -v;
        break;
    }
    const QString text = NumberToTextPeriod(v);
    const std::string t = text.toStdString();
    const int decimals = DecimalsOf(t);
    for (qsizetype room = 1; room < text.size(); ++room) {
      const QString shown = NumberToFit(text, [&](const QString& s) { return s.size() <= room; });
      std::string expected = "###";
      for (int d = decimals - 1; d >= 0; --d) {
        const std::string r = RoundedByHand(t, d);
        if (!r.empty() && static_cast<qsizetype>(r.size()) <= room) {
          expected = r;
          break;
        }
      }
      ASSERT_EQ(shown.toStdString(), expected) << t << " in " << room;
      if (shown == u"###") continue;
      const std::string s = shown.toStdString();
      const double back = std::strtod(s.c_str(), nullptr);
      ASSERT_TRUE(std::isfinite(back) && back != 0 && (back < 0) == (v < 0)) << t << " shown " << s;
      const std::size_t se = s.find('e');
      const int exponent = se == std::string::npos ? 0 : std::atoi(s.c_str() + se + 1);
      const long double unit = std::pow(10.0L, exponent - DecimalsOf(s));
      // Of the text's value (the text is within half a step of the double
      // of v, so the shown text may lie that much further from v itself).
      // Both read as long doubles, each within 2^-64 of its own value.
      const long double of = std::strtold(t.c_str(), nullptr);
      const long double off = std::fabs(std::strtold(s.c_str(), nullptr) - of);
      ASSERT_LE(off, unit * 0.5L + std::fabs(of) * 1e-18L) << t << " shown " << s;
    }
  }
}

TEST(Trunc, TowardZeroWithDefinedEdges) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  EXPECT_EQ(TruncToInt64(3.9), 3);
  EXPECT_EQ(TruncToInt64(-2.9), -2);
  EXPECT_EQ(TruncToInt64(std::nan("")), 0);
  EXPECT_EQ(TruncToInt64(kInf), kMax);
  EXPECT_EQ(TruncToInt64(-kInf), kMin);
  EXPECT_EQ(TruncToInt64(1e300), kMax);
  EXPECT_EQ(TruncToInt64(-9.3e18), kMin);
  EXPECT_EQ(TruncToInt64(-9223372036854775808.0), kMin);
  EXPECT_EQ(TruncToInt64(9.2e18), 9200000000000000000LL);
  EXPECT_EQ(TruncToInt(3e9), std::numeric_limits<int>::max());
  EXPECT_EQ(TruncToInt(-3e9), std::numeric_limits<int>::min());
  EXPECT_EQ(TruncToInt(-2147483648.9), std::numeric_limits<int>::min());
  EXPECT_EQ(TruncToInt(2147483647.9), 2147483647);
  EXPECT_EQ(TruncToInt(std::nan("")), 0);
}

}  // namespace

namespace {
TEST(ReadNumber, HugeExponentsSaturate) {
  EXPECT_EQ(ReadNumber(u"1e99999999999999999999999", NumberReading::Period), kInf);
  EXPECT_EQ(ReadNumber(u"-1e99999999999999999999999", NumberReading::Period), -kInf);
  EXPECT_EQ(ReadNumber(u"1e-99999999999999999999999", NumberReading::Period), 0);
  EXPECT_EQ(ReadNumber(u"0.000e99999999999999999999", NumberReading::Period), 0);
}
}  // namespace

// Short plain decimals (the bulk of any measurement file), with or without
// an exponent ("5.000000E-1", as the text exports write values), read to the
// very double the C library's correctly rounded reader gives, at every digit
// count and point position up to and past the 15 digits a double holds
// exactly and at exponents inside and past the powers of ten a double holds
// exactly, under every reading that takes a '.' for the decimal sign.
TEST(ReadNumber, ShortDecimalsReadToTheCorrectlyRoundedDouble) {
  std::uint64_t state = 88172645463325252ull;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  int checked = 0;
  for (int digits = 1; digits <= 18; ++digits)
    for (int round = 0; round < 4000; ++round) {
      std::string text = (next() % 3 == 0) ? "-" : "";
      const int point = static_cast<int>(next() % static_cast<std::uint64_t>(digits + 1));
      for (int d = 0; d < digits; ++d) {
        if (d == point) text += '.';
        text += static_cast<char>('0' + next() % 10);
      }
      // An exponent now and then, of every size up to four digits; an "e"
      // without digits is none, and the reading stops before it.
      const char* exponents[] = {"", "", "E-1", "e+02", "E7", "e-22", "E22", "e-23", "e+23", "E-07", "e308",
                                 "E-300", "e1234", "E", "e-", "E+"};
      const std::string exponent = exponents[next() % 16];
      const bool noExponent = exponent == "E" || exponent == "e-" || exponent == "E+";
      text += exponent;
      // A terminator now and then: the reading stops where the number ends.
      const char* tails[] = {"", "\t430", " x", "%", ";"};
      const std::string tail = tails[next() % 5];
      const double expected = std::strtod(text.c_str(), nullptr);
      const QString q = QString::fromLatin1((text + tail).c_str());
      const struct {
        NumberReading reading;
        const NumberFormat* fmt;
      } ways[] = {{NumberReading::Locale, &kPeriod},
                  {NumberReading::Period, &kPeriod},
                  {NumberReading::Plain, &kPeriod},
                  {NumberReading::DotOrComma, &kPeriod},
                  {NumberReading::DotOrComma, &kComma}};
      for (const auto& w : ways) {
        const double got = ReadNumber(q, w.reading, *w.fmt);
        ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0)
            << text << tail << " reading " << static_cast<int>(w.reading) << ": " << got << " vs " << expected;
        EXPECT_EQ(IsNumeric(QString::fromLatin1(text.c_str()), w.reading, *w.fmt), !noExponent) << text;
      }
      ++checked;
    }
  EXPECT_EQ(checked, 18 * 4000);
}

// The leading number of a field, of every shape up to a dozen characters (a
// sign, whole digits, a '.' or ',' and fraction digits, an exponent), as
// long as eight characters or longer or shorter, and followed by what may
// follow a number in a file, is what the C library reads of the same text
// (strtod, correctly rounded; with '.' for ',' where ',' is a decimal sign),
// and there is one exactly where it reads one. Each is read on its own and
// as a view whose text goes on past its end with digits, none of which is
// the number's.
TEST(ReadNumber, LeadingNumbersOfEveryShapeAreTheCLibrarysReading) {
  std::mt19937_64 random(0x9E3779B97F4A7C15ull);  // fixed: every run reads the same texts
  auto digit = [&random] { return static_cast<char>('0' + random() % 10); };
  const char* const signs[] = {"", "-", "+"};
  const char* const exponents[] = {"", "e-2", "E+05", "e1"};
  const char* const tails[] = {"", "\t0.5", " 7", ".", ",", "e", "E+", ".5", ",5", "x"};
  int checked = 0;
  for (const char* sign : signs)
    for (int whole = 0; whole <= 9; ++whole)
      for (const char point : {'\0', '.', ','})
        for (int fraction = 0; fraction <= (point ? 9 : 0); ++fraction)
          for (const char* exponent : exponents)
            for (const char* tail : tails) {
              std::string text = sign;
              for (int k = 0; k < whole; ++k) text += digit();
              if (point) text += point;
              for (int k = 0; k < fraction; ++k) text += digit();
              text += exponent;
              text += tail;
              std::string dotted = text;
              std::replace(dotted.begin(), dotted.end(), ',', '.');
              const bool comma = text.find(',') != std::string::npos;
              const struct {
                NumberReading reading;
                const NumberFormat* fmt;
                const std::string* as;  // the text the C library reads alike
              } ways[] = {{NumberReading::Period, &kPeriod, &text},
                          {NumberReading::Plain, &kPeriod, comma ? nullptr : &text},
                          {NumberReading::DotOrComma, &kPeriod, &dotted},
                          {NumberReading::DotOrComma, &kComma, &dotted}};
              const QString alone = QString::fromLatin1(text.c_str());
              const QString goesOn = alone + QStringLiteral("98765");
              for (const auto& w : ways) {
                if (!w.as) continue;
                char* end = nullptr;
                const double expected = std::strtod(w.as->c_str(), &end);
                const bool any = end != w.as->c_str();
                for (const QStringView view : {QStringView(alone), QStringView(goesOn).first(alone.size())}) {
                  double got = -1;
                  const bool found = ReadLeadingNumber(view, w.reading, *w.fmt, got);
                  ASSERT_EQ(found, any) << text << " reading " << static_cast<int>(w.reading);
                  ASSERT_EQ(std::memcmp(&got, any ? &expected : &kZero, sizeof got), 0)
                      << text << " reading " << static_cast<int>(w.reading) << ": " << got << " vs " << expected;
                }
              }
              ++checked;
            }
  EXPECT_EQ(checked, 3 * 10 * (1 + 2 * 10) * 4 * 10);
}

namespace {

// The documented rounding applied by hand, for masks of `places` fixed
// places, scientific ("0.00…E-00") or not ("0.00…"): the shortest decimal
// text of |v| (std::to_chars), rounded half away from zero after the last
// digit shown, in decimal digits.
std::string ByTheRule(double v, int places, bool scientific) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
  const std::string text(buf, r.ptr);
  const std::size_t e = text.find('e');
  std::string digits;
  for (std::size_t i = 0; i < e; ++i)
    if (text[i] != '.') digits += text[i];
  int exp = std::stoi(text.substr(e + 1));
  const bool zeroValue = v == 0;
  // The digits kept: `places` after the first one, or down to 10^-places.
  const long keep = scientific ? 1 + places : exp + places + 1;
  bool zero = zeroValue;
  if (!zeroValue && keep < static_cast<long>(digits.size())) {
    const bool up = keep >= 0 && digits[static_cast<std::size_t>(keep)] >= '5';
    digits.resize(static_cast<std::size_t>(std::max(keep, 0L)));
    if (up) {
      long i = static_cast<long>(digits.size()) - 1;
      while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
      if (i >= 0) {
        ++digits[static_cast<std::size_t>(i)];
      } else {
        digits.insert(digits.begin(), '1');
        ++exp;
      }
    }
    if (digits.find_first_not_of('0') == std::string::npos) zero = true;
  }
  if (zero) {
    digits = "0";
    exp = 0;
  }
  auto digitAt = [&digits](long i) { return i >= 0 && i < static_cast<long>(digits.size()) ? digits[static_cast<std::size_t>(i)] : '0'; };
  std::string out = v < 0 && !zero ? "-" : "";
  if (scientific) {
    out += digits[0];
    if (places > 0) out += '.';
    for (int j = 1; j <= places; ++j) out += digitAt(j);
    out += 'E';
    if (exp < 0) out += '-';
    const std::string e10 = std::to_string(std::abs(exp));
    return out + (e10.size() < 2 ? "0" : "") + e10;
  }
  if (exp < 0 || zero) {
    out += '0';
  } else {
    for (long i = 0; i <= exp; ++i) out += digitAt(i);
  }
  if (places > 0) out += '.';
  for (int j = 1; j <= places; ++j) out += digitAt(exp + j);
  return out;
}

// Values where a formatter that reads the value's bits instead of its
// shortest text goes wrong first: ties of the first digit not shown, just
// above and below, in texts short and long; the edges of powers of ten, where
// a value's text and its rounding change exponent; whole numbers and halves;
// powers of two; and doubles of random bits over the magnitudes spectra,
// settings and wavelengths take.
std::vector<double> AwkwardValues(int significant) {
  std::vector<double> v;
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  auto withNeighbours = [&v](double x) {
    v.push_back(x);
    v.push_back(std::nextafter(x, 0.0));
    v.push_back(std::nextafter(x, 1e308));
  };
  for (int exp = -16; exp <= 16; ++exp) {
    withNeighbours(std::pow(10.0, exp));
    // 9.99…95 x 10^exp with `significant` nines: the rounding carries into the next exponent.
    withNeighbours(std::stod(std::string(static_cast<std::size_t>(significant), '9') + "5e" +
                             std::to_string(exp - significant)));
    for (int round = 0; round < 60; ++round) {
      // A text of significant + 1 digits ending in 5, and one shorter.
      std::string digits = std::to_string(1 + next() % 9);
      for (int d = 1; d < significant; ++d) digits += static_cast<char>('0' + next() % 10);
      withNeighbours(std::stod(digits + "5e" + std::to_string(exp - significant)));
      withNeighbours(std::stod(digits + "e" + std::to_string(exp - significant + 1)));
      // Random bits of this magnitude.
      const double x = std::pow(10.0, exp) * (1 + 9 * static_cast<double>(next() >> 11) / 9007199254740992.0);
      v.push_back(x);
    }
  }
  for (int n = 0; n < 2000; ++n) {
    withNeighbours(n + 0.5);
    v.push_back(n);
    v.push_back(380 + n * 0.1);
  }
  for (int e = -60; e <= 60; ++e) withNeighbours(std::ldexp(1.0, e));
  // Beyond the magnitudes a shortcut may know of.
  for (int exp = -46; exp <= 46; ++exp) {
    withNeighbours(std::pow(10.0, exp));
    withNeighbours(3 * std::pow(10.0, exp));
    withNeighbours(9.5 * std::pow(10.0, exp));
  }
  v.push_back(0);
  v.push_back(1e-300);
  v.push_back(5e-324);
  v.push_back(1.7976931348623157e308);
  const std::size_t n = v.size();
  for (std::size_t i = 0; i < n; ++i) v.push_back(-v[i]);
  return v;
}

struct RuleCase {
  const char* mask;
  int places;
  bool scientific;
};

const RuleCase kRuleCases[] = {
    {"0.000000E-00", 6, true},  // the specimen clipboard's and the exports' numbers
    {"0.00000000E-00", 8, true},
    {"0.0000000000000E-00", 13, true},  // the most digits a double's bits tell exactly
    {"0.00000000000000E-00", 14, true},  // one more: the shortest text decides
    {"0E-00", 0, true},
    {"#", 0, false},
    {"0.00", 2, false},
    {"#0.00000", 5, false},
    {"0.000000000000", 12, false},
};

}  // namespace

// Every text of a mask follows the rounding rule from the shortest decimal
// text, for values chosen to tell a formatter that shortcuts the shortest
// text from one that does not; and a text's UTF-8 bytes are as many as
// measured, in both decimal characters, so a writer that measures before it
// writes puts every number exactly in its place.
TEST(Format, MaskTextsFollowTheRuleAndTheirMeasure) {
  for (const RuleCase& c : kRuleCases) {
    const std::vector<double> values = AwkwardValues(c.scientific ? c.places + 1 : 7);
    const MaskFormat period(QString::fromUtf8(c.mask), kPeriod);
    const MaskFormat comma(QString::fromUtf8(c.mask), kComma);
    int wrong = 0;
    for (double v : values) {
      const std::string expected = ByTheRule(v, c.places, c.scientific);
      std::string appended;
      period.AppendUtf8(appended, v);
      if (appended != expected && ++wrong <= 5) ADD_FAILURE() << "mask " << c.mask << " value " << std::setprecision(17) << v << ": " << appended << ", the rule gives " << expected;
      for (const MaskFormat* mask : {&period, &comma}) {
        char written[400];  // the largest double has 309 digits
        const std::size_t length = static_cast<std::size_t>(mask->WriteUtf8(written, v) - written);
        std::string text;
        mask->AppendUtf8(text, v);
        if ((mask->Utf8Size(v) != length || std::string(written, length) != text) && ++wrong <= 5)
          ADD_FAILURE() << "mask " << c.mask << " value " << std::setprecision(17) << v << ": measured "
                        << mask->Utf8Size(v) << ", wrote \"" << std::string(written, length) << "\", appended \"" << text << "\"";
      }
    }
    EXPECT_EQ(wrong, 0) << "mask " << c.mask << " over " << values.size() << " values";
  }
  // Text gives the same characters.
  const MaskFormat comma(u"0.000000E-00", kComma);
  EXPECT_EQ(comma.Text(1.0000005).toStdString(), "1,000001E00");
  EXPECT_EQ(comma.Text(-9.9999995e-3).toStdString(), "-1,000000E-02");
}

// The writers of many numbers (the text exports) append a mask's bytes where
// they used to append Format's text: the two give the same characters for
// every mask those writers use, in both decimal characters, over random
// values of every magnitude and sign and values on half of a mask's last
// place. QUORVEL_MASK_COMPARISONS sets how many values per mask and
// character (40,000 unless set).
TEST(Format, AppendedBytesAreFormatsTextForTheWritersMasks) {
  const char* const masks[] = {"#0.00",  "-#0.00", "0.00000",  "0.000000",   "##0.0000",     "-0.000",
                               "###",    "000",    "#0",       "#0.0",       "#0.000",       "-#0.000",
                               "-#0.0",  "-#0.00000", "0.000000E+", "0.00000000E+", "0.000000E-00"};
  const long count = qEnvironmentVariableIsSet("QUORVEL_MASK_COMPARISONS")
                         ? std::atol(qgetenv("QUORVEL_MASK_COMPARISONS").constData())
                         : 40000;
  std::uint64_t state = 76;
  const auto next = [&state] {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  };
  long compared = 0, wrong = 0;
  for (const char* m : masks) {
    const QString mask = QString::fromLatin1(m);
    for (const NumberFormat* fmt : {&kPeriod, &kComma}) {
      const MaskFormat read(mask, *fmt);
      std::string bytes;
      for (long i = 0; i < count; ++i) {
        const std::uint64_t r = next();
        double v = 0;
        switch (r % 4) {
          case 0:  // any bits of a finite double of ten to the -15 to 15
            v = std::ldexp(static_cast<double>(r >> 11) * 0x1.0p-53 + 0.5, static_cast<int>((r >> 3) % 100) - 50);
            break;
          case 1:  // half of the sixth, fourth or second place
            v = (static_cast<double>((r >> 8) % 10000000) + 0.5) * std::pow(10.0, -static_cast<int>(2 + 2 * ((r >> 4) % 3)));
            break;
          case 2:  // a reflectance with the digits of a division
            v = static_cast<double>((r >> 8) % 1000003) / 999983.0;
            break;
          default:  // a wavelength or a whole number
            v = static_cast<double>((r >> 8) % 100000) / static_cast<double>(1 + (r >> 40) % 8);
            break;
        }
        if ((r >> 63) != 0) v = -v;
        bytes.clear();
        read.AppendUtf8(bytes, v);
        const std::string text = Format(v, mask, *fmt).toStdString();
        ++compared;
        if (bytes != text && ++wrong <= 5)
          ADD_FAILURE() << "mask " << m << " value " << std::setprecision(17) << v << ": appended " << bytes
                        << ", Format gives " << text;
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "of " << compared << " values";
  std::printf("compared %ld values: %ld differ\n", compared, wrong);
}
