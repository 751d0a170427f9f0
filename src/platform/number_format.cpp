#include "platform/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <system_error>

#include <QLocale>

namespace Platform {

namespace {

NumberFormat& Slot() {
  static NumberFormat fmt = NumberFormat::FromLocale(QLocale::system());
  return fmt;
}

// |x| as its shortest decimal digits: x = D[0].D[1..] x 10^exp, D without
// leading zeros ("0" and exp 0 for zero). At most 17 digits, kept in place:
// a writer of many numbers (the specimen clipboard) makes no heap text each.
struct Decimal {
  char digits[24] = {'0'};
  long size = 1;
  int exp = 0;
  bool IsZero() const { return size == 1 && digits[0] == '0'; }
};

void SetSingle(Decimal& d, char c) {
  d.digits[0] = c;
  d.size = 1;
}

Decimal ShortestDecimal(double ax) {
  Decimal d;
  if (ax == 0) return d;
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::scientific);
  const char* e = std::find(buf, r.ptr, 'e');
  d.size = 0;
  for (const char* c = buf; c < e; ++c)
    if (*c != '.') d.digits[d.size++] = *c;
  const char* x = e + 1;
  const bool negative = x < r.ptr && *x == '-';
  if (x < r.ptr && (*x == '-' || *x == '+')) ++x;
  int exp = 0;
  std::from_chars(x, r.ptr, exp);
  d.exp = negative ? -exp : exp;
  while (d.size > 1 && d.digits[d.size - 1] == '0') --d.size;
  return d;
}

// Keeps the first `keep` digits, rounding half away from zero on the next one.
void RoundTo(Decimal& d, long keep) {
  if (keep >= d.size) return;
  if (keep < 0) {
    SetSingle(d, '0');
    d.exp = 0;
    return;
  }
  const bool up = d.digits[keep] >= '5';
  d.size = keep;
  if (up) {
    long i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i >= 0) {
      ++d.digits[i];
    } else {
      SetSingle(d, '1');  // every kept digit was a 9: 99.9 rounds to 100
      ++d.exp;
    }
  }
  while (d.size > 1 && d.digits[d.size - 1] == '0') --d.size;
  if (d.size == 0 || d.IsZero()) {
    SetSingle(d, '0');
    d.exp = 0;
  }
}

char DigitAt(const Decimal& d, long i) { return (i >= 0 && i < d.size) ? d.digits[i] : '0'; }

}  // namespace

struct MaskFormat::Mask {
  // Output pieces before and after the number; the sign goes at signAt (an index
  // into prefix) or, without "-", right before the digits.
  QString prefix, suffix;
  int signAt = -1;
  bool hasNumber = false;
  int intMin = 0;
  bool grouping = false;
  int fracMin = 0, fracMax = 0;
  bool scientific = false;
  QChar expLetter = u'E';
  bool expPlus = false;
  int expDigits = 1;
};

namespace {

bool IsNumberChar(QChar c) { return c == u'0' || c == u'#' || c == u'.' || c == u','; }

MaskFormat::Mask ParseMask(QStringView m) {
  MaskFormat::Mask k;
  const qsizetype n = m.size();
  qsizetype i = 0;
  QString* out = &k.prefix;
  while (i < n) {
    const QChar c = m[i];
    if (c == u'\\') {
      if (i + 1 < n) out->append(m[i + 1]);
      i += 2;
    } else if (c == u'-' && !k.hasNumber && k.signAt < 0) {
      k.signAt = static_cast<int>(k.prefix.size());
      ++i;
    } else if (!k.hasNumber && IsNumberChar(c)) {
      k.hasNumber = true;
      bool inFraction = false;
      int fracPlaces = 0;
      while (i < n && IsNumberChar(m[i])) {
        const QChar d = m[i++];
        if (d == u'.') {
          inFraction = true;
        } else if (!inFraction) {
          if (d == u'0') ++k.intMin;
          if (d == u',') k.grouping = true;
        } else if (d == u'0' || d == u'#') {
          ++fracPlaces;
          if (d == u'0') k.fracMin = fracPlaces;
        }
      }
      k.fracMax = fracPlaces;
      if (i < n && (m[i] == u'E' || m[i] == u'e')) {
        k.scientific = true;
        k.expLetter = m[i++];
        if (i < n && (m[i] == u'+' || m[i] == u'-')) k.expPlus = (m[i++] == u'+');
        int zeros = 0;
        while (i < n && (m[i] == u'0' || m[i] == u'#')) {
          if (m[i] == u'0') ++zeros;
          ++i;
        }
        k.expDigits = zeros > 0 ? zeros : 1;
      }
      out = &k.suffix;
    } else {
      out->append(c);
      ++i;
    }
  }
  return k;
}

QString NonFinite(double v) {
  if (std::isnan(v)) return QStringLiteral("NaN");
  return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

}  // namespace

NumberFormat NumberFormat::FromLocale(const QLocale& locale) {
  NumberFormat f;
  f.decimal = locale.decimalPoint();
  f.group = locale.groupSeparator();
  if (f.decimal.isEmpty()) f.decimal = QStringLiteral(".");
  return f;
}

const NumberFormat& CurrentNumberFormat() { return Slot(); }
void SetNumberFormat(const NumberFormat& fmt) { Slot() = fmt; }

ScopedNumberFormat::ScopedNumberFormat(const NumberFormat& fmt) : saved_(Slot()) { Slot() = fmt; }
ScopedNumberFormat::~ScopedNumberFormat() { Slot() = saved_; }

QString Format(double value, QStringView mask) { return Format(value, mask, CurrentNumberFormat()); }

QString Format(double value, QStringView mask, const NumberFormat& fmt) {
  if (mask.isEmpty()) return NumberToText(value, fmt);
  return MaskFormat(mask, fmt).Text(value);
}

MaskFormat::MaskFormat(QStringView mask, const NumberFormat& fmt)
    : mask_(std::make_shared<Mask>(ParseMask(mask))), empty_(mask.isEmpty()), fmt_(fmt) {
  const qsizetype at = mask_->signAt >= 0 ? mask_->signAt : mask_->prefix.size();
  beforeSign8_ = mask_->prefix.left(at).toStdString();
  afterSign8_ = mask_->prefix.mid(at).toStdString();
  suffix8_ = mask_->suffix.toStdString();
  decimal8_ = fmt.decimal.toStdString();
  group8_ = fmt.group.toStdString();
}

// The digits of |value| under the mask, with '.' for the decimal character
// and ',' for the group separator (no other '.' or ',' is written here);
// true when the value rounds to zero (no sign then).
bool MaskFormat::Digits(double value, std::string& number) const {
  const Mask& k = *mask_;
  number.clear();
  if (!k.hasNumber) return true;  // nothing of the value is shown, so no sign either
  Decimal d = ShortestDecimal(std::fabs(value));
  if (k.scientific) {
    RoundTo(d, 1 + k.fracMax);
    const bool zero = d.IsZero();
    number.push_back(d.digits[0]);
    AppendFraction(number, [&d](int j) { return DigitAt(d, j); });
    number.push_back(static_cast<char>(k.expLetter.unicode()));
    const int e = zero ? 0 : d.exp;
    if (e < 0)
      number.push_back('-');
    else if (k.expPlus)
      number.push_back('+');
    char ed[16];
    const auto r = std::to_chars(ed, ed + sizeof ed, e < 0 ? -e : e);
    for (long pad = k.expDigits - (r.ptr - ed); pad > 0; --pad) number.push_back('0');
    number.append(ed, r.ptr);
    return zero;
  }
  RoundTo(d, static_cast<long>(d.exp) + k.fracMax + 1);
  const bool zero = d.IsZero();
  const long intDigits = zero || d.exp < 0 ? 0 : static_cast<long>(d.exp) + 1;
  const long width = std::max<long>(intDigits, std::max(1, k.intMin));
  // Leading zeros first, then the value's own integer digits.
  for (long i = 0; i < width; ++i) {
    if (k.grouping && i > 0 && (width - i) % 3 == 0) number.push_back(',');
    const long own = i - (width - intDigits);
    number.push_back(own >= 0 ? DigitAt(d, own) : '0');
  }
  AppendFraction(number, [&d](int j) { return DigitAt(d, d.exp + j); });
  return zero;
}

template <class DigitOf>
void MaskFormat::AppendFraction(std::string& number, DigitOf digitOf) const {
  const Mask& k = *mask_;
  const std::size_t dot = number.size();
  number.push_back('.');
  for (int j = 1; j <= k.fracMax; ++j) number.push_back(digitOf(j));
  int places = k.fracMax;
  while (places > k.fracMin && number.back() == '0') {
    number.pop_back();
    --places;
  }
  if (places == 0) number.resize(dot);
}

QString MaskFormat::Text(double value) const {
  if (empty_) return NumberToText(value, fmt_);
  if (!std::isfinite(value)) return NonFinite(value);
  std::string number;
  const bool zero = Digits(value, number);
  QString out = mask_->prefix;
  const bool negative = value < 0 && !zero;
  if (negative && mask_->signAt >= 0) out.insert(mask_->signAt, u'-');
  if (negative && mask_->signAt < 0) out += u'-';
  for (char c : number) {
    if (c == '.')
      out += fmt_.decimal;
    else if (c == ',')
      out += fmt_.group;
    else
      out += QLatin1Char(c);
  }
  out += mask_->suffix;
  return out;
}

void MaskFormat::AppendUtf8(std::string& out, double value) const {
  if (empty_ || !std::isfinite(value)) {
    out += Text(value).toStdString();
    return;
  }
  std::string number;  // a number's digits fit the string's own room: no allocation
  const bool zero = Digits(value, number);
  out += beforeSign8_;
  if (value < 0 && !zero) out.push_back('-');
  out += afterSign8_;
  if (decimal8_.size() == 1 && group8_.size() == 1) {
    // One byte each (every European format): the digits go in whole.
    for (char& c : number) {
      if (c == '.')
        c = decimal8_[0];
      else if (c == ',')
        c = group8_[0];
    }
    out += number;
  } else {
    for (char c : number) {
      if (c == '.')
        out += decimal8_;
      else if (c == ',')
        out += group8_;
      else
        out.push_back(c);
    }
  }
  out += suffix8_;
}

QString NumberToText(double value) { return NumberToText(value, CurrentNumberFormat()); }

QString NumberToText(double value, const NumberFormat& fmt) {
  if (!std::isfinite(value)) return NonFinite(value);
  if (value == 0) return QStringLiteral("0");
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  QString s = QString::fromLatin1(buf, static_cast<qsizetype>(r.ptr - buf));
  if (fmt.decimal != QLatin1String(".")) s.replace(u'.', fmt.decimal);
  return s;
}

QString NumberToTextPeriod(double value) { return NumberToText(value, NumberFormat::Period()); }

QString IntToText(std::int64_t value) { return QString::number(value); }

namespace {

bool IsBlank(QChar c) { return c == u' ' || c == u'\t' || c == QChar(0xA0); }
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// A plain decimal of at most 15 digits and no exponent ("-93.1234"): its
// digits as a whole number are exact in a double, and so is the power of ten
// it is divided by, so the one division gives the correctly rounded value,
// the very double the general reader gives. False for any other text.
bool ExactShortDecimal(const std::string& buf, double& value) {
  static constexpr double kPow10[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  std::size_t i = 0;
  const bool neg = !buf.empty() && buf[0] == '-';
  if (neg) i = 1;
  std::uint64_t m = 0;
  int digits = 0, fraction = 0;
  bool point = false;
  for (; i < buf.size(); ++i) {
    const char c = buf[i];
    if (c >= '0' && c <= '9') {
      m = m * 10 + static_cast<std::uint64_t>(c - '0');
      ++digits;
      fraction += point ? 1 : 0;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  if (digits == 0 || digits > 15) return false;
  const double magnitude = static_cast<double>(m) / kPow10[fraction];
  value = neg ? -magnitude : magnitude;
  return true;
}

// The common case of the readings other than Locale, read straight from the
// text: a sign, 1 to 15 digits in all, a '.' point, and no grouping comma,
// other decimal sign or exponent anywhere near. Returns the characters taken
// with the value as ExactShortDecimal gives it (the general reader's very
// double and length), or 0 where the general reader must decide.
qsizetype ShortDecimalAt(QStringView t, qsizetype from, NumberReading reading, const NumberFormat& fmt,
                         double& value) {
  static constexpr double kPow10[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  if (reading == NumberReading::Locale || fmt.decimal.isEmpty()) return 0;
  const char16_t* d = t.utf16();
  const qsizetype n = t.size();
  qsizetype i = from;
  bool neg = false;
  if (i < n && (d[i] == u'+' || d[i] == u'-')) neg = d[i++] == u'-';
  std::uint64_t m = 0;
  int digits = 0, fraction = 0;
  while (i < n && d[i] >= u'0' && d[i] <= u'9') {
    m = m * 10 + static_cast<std::uint64_t>(d[i++] - u'0');
    ++digits;
  }
  if (digits == 0) return 0;
  const auto unclear = [&](qsizetype p) {
    if (p >= n) return false;
    const char16_t c = d[p];
    return c == u',' || c == u'e' || c == u'E' || c == fmt.decimal[0].unicode();
  };
  if (i < n && d[i] == u'.') {
    ++i;
    while (i < n && d[i] >= u'0' && d[i] <= u'9') {
      m = m * 10 + static_cast<std::uint64_t>(d[i++] - u'0');
      ++digits;
      ++fraction;
    }
    if (i < n && (d[i] == u'e' || d[i] == u'E')) return 0;
  } else if (unclear(i)) {
    return 0;
  }
  if (digits > 15) return 0;
  const double magnitude = static_cast<double>(m) / kPow10[fraction];
  value = neg ? -magnitude : magnitude;
  return i - from;
}

// Reads the leading number of text from position `from`. Returns the number of
// characters it took (0: no number); the value goes to `value`.
qsizetype ParseLeading(QStringView t, qsizetype from, NumberReading reading, const NumberFormat& fmt,
                       double& value) {
  const qsizetype n = t.size();
  qsizetype i = from;
  if (const qsizetype took = ShortDecimalAt(t, from, reading, fmt, value); took > 0) return took;
  std::string buf;
  if (i < n && (t[i] == u'+' || t[i] == u'-')) {
    if (t[i] == u'-') buf += '-';
    ++i;
  }
  auto isDecimalAt = [&](qsizetype p, qsizetype& len) {
    if (p >= n) return false;
    const QStringView rest = t.mid(p);
    switch (reading) {
      case NumberReading::Locale:
        len = fmt.decimal.size();
        return rest.startsWith(fmt.decimal);
      case NumberReading::Plain:
      case NumberReading::Period:
        len = 1;
        return t[p] == u'.';
      case NumberReading::DotOrComma:
        len = 1;
        if (t[p] == u'.' || t[p] == u',') return true;
        len = fmt.decimal.size();
        return rest.startsWith(fmt.decimal);
    }
    return false;
  };
  int mantissaDigits = 0;
  while (i < n) {
    if (IsDigit(t[i])) {
      buf += static_cast<char>(t[i].unicode());
      ++mantissaDigits;
      ++i;
    } else if (reading == NumberReading::Plain && t[i] == u',') {
      ++i;
    } else {
      break;
    }
  }
  qsizetype len = 0;
  if (isDecimalAt(i, len)) {
    qsizetype j = i + len;
    // The fraction goes straight after the point; a point with no digit on
    // either side is taken back.
    const std::size_t point = buf.size();
    buf += '.';
    while (j < n && IsDigit(t[j])) buf += static_cast<char>(t[j++].unicode());
    const std::size_t fracDigits = buf.size() - point - 1;
    if (fracDigits > 0 || mantissaDigits > 0) {
      mantissaDigits += static_cast<int>(fracDigits);
      i = j;
    } else {
      buf.resize(point);
    }
  }
  if (mantissaDigits == 0) return 0;
  if (i < n && (t[i] == u'e' || t[i] == u'E')) {
    qsizetype j = i + 1;
    std::string ex = "e";
    if (j < n && (t[j] == u'+' || t[j] == u'-')) ex += static_cast<char>(t[j++].unicode());
    const qsizetype digitsFrom = j;
    while (j < n && IsDigit(t[j])) ex += static_cast<char>(t[j++].unicode());
    if (j > digitsFrom) {
      buf += ex;
      i = j;
    }
  }
  double v = 0;
  if (ExactShortDecimal(buf, v)) {
    value = v;
    return i - from;
  }
  const char* first = buf.data();
  const char* last = buf.data() + buf.size();
  auto r = std::from_chars(first, last, v);
  if (r.ec == std::errc::result_out_of_range) {
    // from_chars leaves v alone: decide between overflow and underflow by the
    // decimal exponent of the first significant digit.
    const bool neg = buf[0] == '-';
    const size_t epos = buf.find('e');
    // strtol saturates at LONG_MAX/LONG_MIN; bring that into a range where the
    // sum below cannot overflow (a text this long cannot outweigh it).
    long exp10 = epos == std::string::npos ? 0 : std::strtol(buf.c_str() + epos + 1, nullptr, 10);
    exp10 = std::clamp(exp10, -1000000000L, 1000000000L);
    long lead = 0;  // position of the first non-zero digit relative to the point
    const std::string mant = buf.substr(neg ? 1 : 0, epos == std::string::npos ? std::string::npos : epos - (neg ? 1 : 0));
    const size_t point = mant.find('.');
    const size_t intLen = point == std::string::npos ? mant.size() : point;
    const size_t nz = mant.find_first_of("123456789");
    if (nz == std::string::npos) {
      v = 0;
    } else {
      lead = nz < intLen ? static_cast<long>(intLen - nz) : -static_cast<long>(nz - intLen - 1);
      v = (lead + exp10 > 0) ? std::numeric_limits<double>::infinity() : 0.0;
    }
    if (neg) v = -v;
  }
  value = v;
  return i - from;
}

}  // namespace

double ReadNumber(QStringView text, NumberReading reading) { return ReadNumber(text, reading, CurrentNumberFormat()); }

double ReadNumber(QStringView text, NumberReading reading, const NumberFormat& fmt) {
  qsizetype i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  double v = 0;
  if (ParseLeading(text, i, reading, fmt, v) == 0) return 0;
  return v;
}

bool IsNumeric(QStringView text, NumberReading reading) { return IsNumeric(text, reading, CurrentNumberFormat()); }

bool IsNumeric(QStringView text, NumberReading reading, const NumberFormat& fmt) {
  qsizetype b = 0, e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  if (b == e) return false;
  double v = 0;
  return ParseLeading(text, b, reading, fmt, v) == e - b;
}

int TruncToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483648.0) return std::numeric_limits<int>::max();
  if (value <= -2147483649.0) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

}  // namespace Platform
