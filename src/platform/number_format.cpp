#include "platform/number_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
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

// Keeps the first `keep` of the `size` digits at `digits` (the first at
// 10^exp), rounding half away from zero on the next one; zero is the digit 0
// at 10^0. A mask rounds a value's shortest text with it, and a number too
// wide for its room is rounded on its own text's digits with it.
void RoundDigits(char* digits, long& size, int& exp, long keep) {
  if (keep >= size) return;
  if (keep < 0) {
    digits[0] = '0';
    size = 1;
    exp = 0;
    return;
  }
  const bool up = digits[keep] >= '5';
  size = keep;
  if (up) {
    long i = keep - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits[0] = '1';  // every kept digit was a 9: 99.9 rounds to 100
      size = 1;
      ++exp;
    }
  }
  while (size > 1 && digits[size - 1] == '0') --size;
  if (size == 0 || (size == 1 && digits[0] == '0')) {
    digits[0] = '0';
    size = 1;
    exp = 0;
  }
}

void RoundTo(Decimal& d, long keep) { RoundDigits(d.digits, d.size, d.exp, keep); }

char DigitAt(const Decimal& d, long i) { return (i >= 0 && i < d.size) ? d.digits[i] : '0'; }

// A number's digits as its text writes them, however many, laid out as
// Decimal's: what a number too wide for its room is rounded on. The double
// the text reads as may lie nearer another text of as many digits, so
// rounding that double can move the last digit shown.
struct TextDecimal {
  std::string digits = "0";
  long size = 1;
  int exp = 0;
  bool IsZero() const { return size == 1 && digits[0] == '0'; }
};

char DigitAt(const TextDecimal& d, long i) {
  return (i >= 0 && i < d.size) ? d.digits[static_cast<std::size_t>(i)] : '0';
}

// ---- The rounded digits straight from the value's bits ------------------------
// A mask shows the first digits of the value's shortest decimal text, rounded
// on the next one. Those digits follow from the binary value itself, without
// writing the shortest text first: a writer of millions of numbers (the
// specimen clipboard) spends most of its time there otherwise.

using U128 = unsigned __int128;

// Powers of ten that fit 64 bits: a significand (< 2^53) times one of them
// stays below 2^117.
constexpr int kMostScale = 19;
constexpr std::array<std::uint64_t, kMostScale + 1> kTens = [] {
  std::array<std::uint64_t, kMostScale + 1> p{};
  std::uint64_t v = 1;
  for (std::uint64_t& x : p) {
    x = v;
    v *= 10;
  }
  return p;
}();

// floor(D x 10^j) for the shortest decimal text D of ax (finite, > 0): D's
// digits down to the one at 10^-j, as ShortestDecimal gives them. D is the
// shortest text that reads back as ax, that is the shortest inside the
// interval of half a step of ax on either side. When that interval is
// narrower than 10^-j it holds at most one multiple of 10^-j, and D, never
// longer than that multiple, is that multiple itself; without one, no
// multiple lies between D and ax, and D's digits down to 10^-j are ax's own.
// Only the multiple right above ax can lie in the interval and change ax's
// own floor. None lies on an end of the interval: halfway between ax and its
// neighbour, (2m + 1) x 2^-(s+1), is a multiple of 10^-j only where 2^(s+1)
// divides 10^j, so 10^j > 2^s, an interval refused below; which end would
// read back as ax never matters. False where the numbers do not fit or the
// interval is too wide: the caller then writes the shortest text.
inline bool ShortestFloorScaled(double ax, int j, std::uint64_t& out) {
  if (j < 0 || j > kMostScale) return false;
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(ax);
  const int biased = static_cast<int>(bits >> 52);
  if (biased == 0 || biased == 0x7FF) return false;  // zero, subnormal, not finite
  const int s = 1075 - biased;                       // ax = m x 2^-s
  if (s <= 0 || s > 120) return false;
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const std::uint64_t p = kTens[static_cast<std::size_t>(j)];
  const U128 one = U128{1} << s;  // a unit of ax x 10^j, counted in 2^-s
  if (p >= one) return false;     // ax's step (2^-s) is not below 10^-j
  const U128 y = U128{m} * p;     // ax x 10^j in units of 2^-s
  const U128 whole = y >> s;
  if (whole >= (U128{1} << 62)) return false;
  // In halves of 2^-s: the next multiple of 10^-j lies 2 (one - rest) above
  // ax, the interval's upper end half a step of ax, p.
  const U128 toNext = 2 * (one - (y & (one - 1)));
  out = static_cast<std::uint64_t>(whole) + (toNext < p ? 1 : 0);
  return true;
}

// The `count` digits of r, the last right before `end`.
void WriteDigitsBefore(char* end, std::uint64_t r, int count) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  for (; count >= 2; count -= 2) {
    const std::size_t pair = static_cast<std::size_t>(r % 100) * 2;
    r /= 100;
    *--end = kPairs[pair + 1];
    *--end = kPairs[pair];
  }
  if (count == 1) *--end = static_cast<char>('0' + r % 10);
}

char* WriteString(char* at, const std::string& s) {
  for (char c : s) *at++ = c;  // a byte or two, mostly none
  return at;
}

// `r`'s `count` digits (r < 10^count) as the digits of d, the first at
// 10^exp. Trailing zeros may stay: they read as the zeros beyond the end.
void SetDigits(Decimal& d, std::uint64_t r, int count, int exp) {
  WriteDigitsBefore(d.digits + count, r, count);
  d.size = count;
  d.exp = exp;
}

// The digit at 10^-j rounds half away from zero into the one above it.
std::uint64_t RoundLast(std::uint64_t scaled) { return scaled / 10 + (scaled % 10 >= 5 ? 1 : 0); }

// The most significant digits a mask may show for its length to be told from
// the value's exponent: the table's powers are off by far less than half a
// unit of the last one.
constexpr int kMostClearDigits = 12;

// 10^e as a double near enough to guess a decimal exponent with, for e in
// [-kGuessed, kGuessed].
constexpr int kGuessed = 40;
constexpr std::array<double, 2 * kGuessed + 1> kTenPowers = [] {
  std::array<double, 2 * kGuessed + 1> p{};
  p[kGuessed] = 1;
  for (int e = 1; e <= kGuessed; ++e) {
    p[kGuessed + e] = p[kGuessed + e - 1] * 10;
    p[kGuessed - e] = p[kGuessed - e + 1] / 10;
  }
  return p;
}();

double TenPower(int e) { return kTenPowers[static_cast<std::size_t>(e + kGuessed)]; }

// floor(log10(ax)) for ax > 0, from its binary exponent and the table; off
// by one only right at a power of ten. False beyond the table (10^(exp + 1)
// is in it too).
bool GuessExponent(double ax, int& exp) {
  const int binary = static_cast<int>(std::bit_cast<std::uint64_t>(ax) >> 52) - 1023;
  exp = (binary * 78913) >> 18;  // floor(binary x log10(2))
  if (exp < -kGuessed || exp > kGuessed - 2) return false;
  exp += static_cast<int>(ax >= TenPower(exp + 1));  // no branch: either way is as likely
  return true;
}

// RoundTo(ShortestDecimal(ax), keep) for `keep` significant digits (at most
// 14, so that half a step of ax stays below a step of the next digit).
bool FastSignificant(double ax, int keep, Decimal& d) {
  if (keep < 1 || keep > 14) return false;
  // D's exponent: a guess; the digits themselves say whether it holds (there
  // must be keep + 1 of them).
  int exp = 0;
  if (!GuessExponent(ax, exp)) return false;
  for (int tries = 0; tries < 3; ++tries) {
    std::uint64_t scaled = 0;
    if (!ShortestFloorScaled(ax, keep - exp, scaled)) return false;
    if (scaled < kTens[static_cast<std::size_t>(keep)]) {
      --exp;
    } else if (scaled >= kTens[static_cast<std::size_t>(keep) + 1]) {
      ++exp;
    } else {
      std::uint64_t r = RoundLast(scaled);
      if (r == kTens[static_cast<std::size_t>(keep)]) {  // 9.9999996 rounds to 10
        r /= 10;
        ++exp;
      }
      SetDigits(d, r, keep, exp);
      return true;
    }
  }
  return false;
}

// RoundTo(ShortestDecimal(ax), exp + places + 1): the digits down to 10^-places.
bool FastPlaces(double ax, int places, Decimal& d) {
  std::uint64_t scaled = 0;
  if (places < 0 || !ShortestFloorScaled(ax, places + 1, scaled)) return false;
  const std::uint64_t r = RoundLast(scaled);
  if (r == 0) {
    d = Decimal();
    return true;
  }
  int count = 1;
  while (count <= kMostScale && r >= kTens[static_cast<std::size_t>(count)]) ++count;
  SetDigits(d, r, count, count - 1 - places);
  return true;
}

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
  const Mask& k = *mask_;
  if (!empty_ && k.hasNumber && k.scientific && k.fracMin == k.fracMax && k.fracMax + 1 <= kMostClearDigits) {
    // The first digit, the places, the exponent's letter.
    fixedSize_ = beforeSign8_.size() + afterSign8_.size() + suffix8_.size() + 1 +
                 (k.fracMax > 0 ? decimal8_.size() + static_cast<std::size_t>(k.fracMax) : 0) + 1;
    // Rounding to fracMax + 1 digits carries into the next exponent only
    // within half a unit of the last digit below a power of ten.
    clearBelow_ = 1 - 2 * std::pow(10.0, -(k.fracMax + 1));
  }
  if (!empty_ && k.hasNumber) {
    // A sign, the places and the pieces around the number; then the first
    // digit and an exponent of at most three digits (or as many as the mask
    // asks), or at most 17 whole digits, each with a group separator.
    const std::size_t around = beforeSign8_.size() + afterSign8_.size() + suffix8_.size() + 1 + decimal8_.size() +
                               static_cast<std::size_t>(k.fracMax);
    room_ = k.scientific ? around + 4 + static_cast<std::size_t>(std::max(3, k.expDigits))
                         : around + static_cast<std::size_t>(std::max(17, k.intMin)) * (1 + group8_.size());
  }
}

namespace {

// |value| rounded to what the mask shows of it: the shortest decimal text,
// rounded half away from zero after the last digit shown. The digits come
// straight from the value's bits where they fit (nearly every number), from
// the shortest text otherwise; both give the same digits.
Decimal Rounded(const MaskFormat::Mask& k, double ax) {
  Decimal d;
  if (k.scientific) {
    if (!FastSignificant(ax, 1 + k.fracMax, d)) {
      d = ShortestDecimal(ax);
      RoundTo(d, 1 + k.fracMax);
    }
  } else if (!FastPlaces(ax, k.fracMax, d)) {
    d = ShortestDecimal(ax);
    RoundTo(d, static_cast<long>(d.exp) + k.fracMax + 1);
  }
  return d;
}

// The fraction: its digits 1.. from digitOf, the trailing zeros beyond the
// mask's required places dropped, and no decimal character without a digit.
template <class DigitOf, class Put>
void PutFraction(const MaskFormat::Mask& k, DigitOf digitOf, Put& put) {
  int places = k.fracMax;
  while (places > k.fracMin && digitOf(places) == '0') --places;
  if (places == 0) return;
  put('.');
  for (int j = 1; j <= places; ++j) put(digitOf(j));
}

// The digits of the rounded value under the mask, through put, with '.' for
// the decimal character and ',' for the group separator (no other '.' or ','
// is put here).
template <class Digits, class Put>
void PutDigits(const MaskFormat::Mask& k, const Digits& d, Put& put) {
  const bool zero = d.IsZero();
  if (k.scientific) {
    put(d.digits[0]);
    PutFraction(k, [&d](int j) { return DigitAt(d, j); }, put);
    put(static_cast<char>(k.expLetter.unicode()));
    const int e = zero ? 0 : d.exp;
    if (e < 0)
      put('-');
    else if (k.expPlus)
      put('+');
    char ed[16];
    const auto r = std::to_chars(ed, ed + sizeof ed, e < 0 ? -e : e);
    for (long pad = k.expDigits - (r.ptr - ed); pad > 0; --pad) put('0');
    for (const char* c = ed; c < r.ptr; ++c) put(*c);
    return;
  }
  const long intDigits = zero || d.exp < 0 ? 0 : static_cast<long>(d.exp) + 1;
  const long width = std::max<long>(intDigits, std::max(1, k.intMin));
  // Leading zeros first, then the value's own integer digits.
  for (long i = 0; i < width; ++i) {
    if (k.grouping && i > 0 && (width - i) % 3 == 0) put(',');
    const long own = i - (width - intDigits);
    put(own >= 0 ? DigitAt(d, own) : '0');
  }
  PutFraction(k, [&d](int j) { return DigitAt(d, d.exp + j); }, put);
}

// UTF-8 bytes counted, written to memory with room for them, or appended.
struct CountBytes {
  std::size_t size = 0;
  void Put(char) { ++size; }
  void Put(const std::string& s) { size += s.size(); }
};
struct WriteBytes {
  char* at;
  void Put(char c) { *at++ = c; }
  void Put(const std::string& s) { at = WriteString(at, s); }
};
struct AppendBytes {
  std::string& out;
  void Put(char c) { out.push_back(c); }
  void Put(const std::string& s) { out += s; }
};

}  // namespace

QString MaskFormat::Text(double value) const {
  if (empty_) return NumberToText(value, fmt_);
  if (!std::isfinite(value)) return NonFinite(value);
  const Mask& k = *mask_;
  QString out = k.prefix;
  if (!k.hasNumber) return out + k.suffix;  // nothing of the value is shown, so no sign either
  const Decimal d = Rounded(k, std::fabs(value));
  const bool negative = value < 0 && !d.IsZero();
  if (negative && k.signAt >= 0) out.insert(k.signAt, u'-');
  if (negative && k.signAt < 0) out += u'-';
  auto put = [this, &out](char c) {
    if (c == '.')
      out += fmt_.decimal;
    else if (c == ',')
      out += fmt_.group;
    else
      out += QLatin1Char(c);
  };
  PutDigits(k, d, put);
  out += k.suffix;
  return out;
}

template <class Bytes>
void MaskFormat::PutUtf8(double value, Bytes& bytes) const {
  if (empty_ || !std::isfinite(value)) {
    bytes.Put(Text(value).toStdString());
    return;
  }
  const Mask& k = *mask_;
  bytes.Put(beforeSign8_);
  if (k.hasNumber) {
    const Decimal d = Rounded(k, std::fabs(value));
    if (value < 0 && !d.IsZero()) bytes.Put('-');
    bytes.Put(afterSign8_);
    auto put = [this, &bytes](char c) {
      if (c == '.')
        bytes.Put(decimal8_);
      else if (c == ',')
        bytes.Put(group8_);
      else
        bytes.Put(c);
    };
    PutDigits(k, d, put);
  } else {
    bytes.Put(afterSign8_);
  }
  bytes.Put(suffix8_);
}

namespace {
// Below this a number without an exponent has at most 16 whole digits, its
// rounding's carry included.
constexpr double kInPlaceBelow = 1e15;
}  // namespace

void MaskFormat::AppendUtf8(std::string& out, double value) const {
  if (room_ > 0 && (mask_->scientific || std::fabs(value) < kInPlaceBelow)) {
    const std::size_t at = out.size();
    out.resize(at + room_);
    char* const end = WriteUtf8(out.data() + at, value);
    out.resize(static_cast<std::size_t>(end - out.data()));
    return;
  }
  AppendBytes bytes{out};
  PutUtf8(value, bytes);
}

// A scientific mask that writes all its places writes as many bytes for
// every value of one decimal exponent. A value clear of the powers of ten,
// where neither its shortest text nor its rounding can take it to another
// exponent, has that exponent: measured by it alone, and written from its
// digits without the general layout (a writer of millions of numbers measures
// each before it writes it).
bool MaskFormat::ClearExponent(double ax, int& exp) const {
  if (fixedSize_ == 0 || !(ax > 0) || !GuessExponent(ax, exp)) return false;
  return static_cast<bool>(static_cast<int>(ax >= TenPower(exp) * (1 + 1e-12)) &
                           static_cast<int>(ax < TenPower(exp + 1) * clearBelow_));
}

namespace {

int DigitCount(int e) {
  int count = 1;
  for (; e >= 10; e /= 10) ++count;
  return count;
}

}  // namespace

std::size_t MaskFormat::Utf8Size(double value) const {
  int exp = 0;
  if (ClearExponent(std::fabs(value), exp)) {
    const Mask& k = *mask_;
    return fixedSize_ + (value < 0 ? 1 : 0) + (exp < 0 || k.expPlus ? 1 : 0) +
           static_cast<std::size_t>(std::max(DigitCount(exp < 0 ? -exp : exp), k.expDigits));
  }
  CountBytes bytes;
  PutUtf8(value, bytes);
  return bytes.size;
}

char* MaskFormat::WriteUtf8(char* at, double value) const {
  const double ax = std::fabs(value);
  int exp = 0;
  std::uint64_t scaled = 0;
  const Mask& k = *mask_;
  const int keep = 1 + k.fracMax;
  if (ClearExponent(ax, exp) && ShortestFloorScaled(ax, keep - exp, scaled) &&
      scaled >= kTens[static_cast<std::size_t>(keep)] && scaled < kTens[static_cast<std::size_t>(keep) + 1]) {
    // keep + 1 digits of the shortest text at this exponent, rounded into
    // keep digits that stay below 10^keep: no carry this far from 10^(exp + 1).
    const std::uint64_t r = RoundLast(scaled);
    const std::uint64_t places = kTens[static_cast<std::size_t>(k.fracMax)];
    at = WriteString(at, beforeSign8_);
    if (value < 0) *at++ = '-';
    at = WriteString(at, afterSign8_);
    *at++ = static_cast<char>('0' + r / places);
    if (k.fracMax > 0) {
      at = WriteString(at, decimal8_);
      at += k.fracMax;
      WriteDigitsBefore(at, r % places, k.fracMax);
    }
    *at++ = static_cast<char>(k.expLetter.unicode());
    if (exp < 0)
      *at++ = '-';
    else if (k.expPlus)
      *at++ = '+';
    const int e = exp < 0 ? -exp : exp;
    at += std::max(DigitCount(e), k.expDigits);
    WriteDigitsBefore(at, static_cast<std::uint64_t>(e), std::max(DigitCount(e), k.expDigits));
    return WriteString(at, suffix8_);
  }
  WriteBytes bytes{at};
  PutUtf8(value, bytes);
  return bytes.at;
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

// Eight UTF-16 characters as unsigned lanes, compared at once, and their
// low bytes. A scalar mixed with the lanes is written as a lane's own type
// (std::uint16_t): clang 14 crashes on a char16_t there, where g++ makes the
// same code of either.
using Lanes8 = std::uint16_t __attribute__((vector_size(16)));
using Bytes8 = std::uint8_t __attribute__((vector_size(8)));

std::uint64_t LowBytes(Lanes8 v) {
  const Bytes8 b = __builtin_convertvector(v, Bytes8);
  std::uint64_t r;
  std::memcpy(&r, &b, sizeof r);
  return r;
}

// A number that lies within eight characters of a text that goes on for
// at least eight, read at once: its whole part's digits, then a '.' and
// its fraction's, no run of them reaching the eighth character unless the
// character after it (`after`, 0 at the text's end) is no digit.
struct Eight {
  std::uint64_t m;     // the digits as a whole number
  unsigned whole;      // the whole part's digits (0: none, the number is not read here)
  unsigned fraction;   // the fraction's
  unsigned took;       // the characters taken
};

[[gnu::always_inline]] inline Eight EightAtOnce(const char16_t* d, char16_t after) {
  Lanes8 v;
  std::memcpy(&v, d, sizeof v);
  const Lanes8 digit = v - std::uint16_t{u'0'};
  // Byte k: 0xFF where character k is no digit.
  const std::uint64_t other = ~LowBytes(reinterpret_cast<Lanes8>(digit <= 9));
  std::uint64_t x = LowBytes(digit);
  const auto join = [](std::uint64_t y) {  // pairs, fours and eights of digits joined
    y = (y * 10 + (y >> 8)) & 0x00FF00FF00FF00FFull;
    y = (y * 100 + (y >> 16)) & 0x0000FFFF0000FFFFull;
    return (y * 10000 + (y >> 32)) & 0xFFFFFFFFull;
  };
  // The shape the text exports write a value in ("0.032500", "3.250000E-2"):
  // a digit, the point and six, joined with the point's byte as a zero
  // (the first digit then counts ten times too much) without first looking
  // for where the digits end.
  if (other == 0xFF00 && d[1] == u'.' && static_cast<unsigned>(after - u'0') > 9)
    return Eight{join(x & ~std::uint64_t{0xFF00}) - 9000000 * (x & 0xFF), 1, 6, 8};
  const unsigned whole = static_cast<unsigned>(std::countr_zero(other)) / 8;
  if (whole - 1 >= 7) return Eight{0, 0, 0, 0};  // no digit first, or eight
  const std::uint64_t low = (std::uint64_t{1} << (8 * whole)) - 1;  // the whole part's bytes
  unsigned took = whole, digits = whole;
  if (d[whole] == u'.') {
    took = static_cast<unsigned>(std::countr_zero(other & (~low << 8))) / 8;
    digits = took - 1;
    // The point's byte taken out, the fraction's digits moved up to the
    // whole part's.
    x = (x & low) | ((x >> 8) & ~low);
  }
  if (took == 8 && static_cast<unsigned>(after - u'0') <= 9) return Eight{0, 0, 0, 0};
  // The digits moved to the last bytes, what follows them shifted out and
  // zeros before them.
  return Eight{join(x << (8 * (8 - digits))), whole, digits - whole, took};
}

// The common case of the readings other than Locale, read straight from the
// text: a sign, 1 to 15 digits in all, a '.' point, no grouping comma or
// other decimal sign anywhere near, and an exponent of at most three digits
// that leaves a power of ten within 10^-22 to 10^22 ("5.000000E-1", as our
// text exports write values). The digits as a whole number and that power
// are both exact in a double, so the one multiplication or division gives
// the correctly rounded value, the very double the general reader gives.
// Returns the characters taken, or 0 where the general reader must decide.
// A number of at most eight characters after its sign (most in a file)
// is read eight characters at once. Inlined into its callers by every
// compiler (g++ does so by itself, clang 14 not), so that a field read
// costs no call.
[[gnu::always_inline]] inline qsizetype ShortDecimalAt(QStringView t, qsizetype from, NumberReading reading,
                                                       const NumberFormat& fmt, double& value) {
  static constexpr double kPow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (reading == NumberReading::Locale || fmt.decimal.isEmpty()) return 0;
  const char16_t* d = t.utf16();
  const qsizetype n = t.size();
  qsizetype i = from;
  bool neg = false;
  if (i < n && (d[i] == u'+' || d[i] == u'-')) neg = d[i++] == u'-';
  std::uint64_t m = 0;
  int fraction = 0;
  const Eight eight = n - i >= 8 ? EightAtOnce(d + i, n - i > 8 ? d[i + 8] : u'\0') : Eight{0, 0, 0, 0};
  if (eight.whole > 0) {
    const char16_t c = d[i + eight.whole];
    if (c != u'.' && (c == u',' || c == fmt.decimal[0].unicode())) return 0;
    m = eight.m;
    fraction = static_cast<int>(eight.fraction);
    i += eight.took;
  } else {
    const qsizetype intFrom = i;
    for (unsigned v; i < n && (v = static_cast<unsigned>(d[i]) - u'0') <= 9; ++i) m = m * 10 + v;
    int digits = static_cast<int>(std::min<qsizetype>(i - intFrom, 99));
    if (digits == 0) return 0;
    if (i < n && d[i] == u'.') {
      const qsizetype fracFrom = ++i;
      for (unsigned v; i < n && (v = static_cast<unsigned>(d[i]) - u'0') <= 9; ++i) m = m * 10 + v;
      fraction = static_cast<int>(std::min<qsizetype>(i - fracFrom, 99));
      digits += fraction;
    } else if (i < n && (d[i] == u',' || d[i] == fmt.decimal[0].unicode())) {
      return 0;
    }
    if (digits > 15) return 0;
  }
  if (i >= n || (d[i] != u'e' && d[i] != u'E')) {
    const double magnitude = static_cast<double>(m) / kPow10[fraction];
    value = neg ? -magnitude : magnitude;
    return i - from;
  }
  qsizetype j = i + 1;
  bool negExp = false;
  if (j < n && (d[j] == u'+' || d[j] == u'-')) negExp = d[j++] == u'-';
  int e = 0, eDigits = 0;
  while (j < n && d[j] >= u'0' && d[j] <= u'9' && eDigits <= 3) {
    e = e * 10 + (d[j++] - u'0');
    ++eDigits;
  }
  // No digit after it (no exponent, which the general reader leaves as the
  // text after the number) or more than three: the general reader decides.
  if (eDigits == 0 || eDigits > 3) return 0;
  i = j;
  const int power = (negExp ? -e : e) - fraction;
  if (power < -22 || power > 22) return 0;
  const double whole = static_cast<double>(m);
  const double magnitude = power >= 0 ? whole * kPow10[power] : whole / kPow10[-power];
  value = neg ? -magnitude : magnitude;
  return i - from;
}

// ParseLeading of a text that ShortDecimalAt leaves to the general reader
// (apart, so that the common case pays nothing for its work).
[[gnu::noinline]] qsizetype ParseGeneral(QStringView t, qsizetype from, NumberReading reading, const NumberFormat& fmt,
                       double& value) {
  const qsizetype n = t.size();
  qsizetype i = from;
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

// Reads the leading number of text from position `from`. Returns the number of
// characters it took (0: no number); the value goes to `value`. The common
// case is read apart, without the general reader's work, in each caller.
[[gnu::always_inline]] inline qsizetype ParseLeading(QStringView t, qsizetype from, NumberReading reading,
                                                     const NumberFormat& fmt, double& value) {
  if (const qsizetype took = ShortDecimalAt(t, from, reading, fmt, value); took > 0) return took;
  return ParseGeneral(t, from, reading, fmt, value);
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

bool ReadLeadingNumber(QStringView text, NumberReading reading, double& value) {
  return ReadLeadingNumber(text, reading, CurrentNumberFormat(), value);
}

namespace {
// ReadLeadingNumber of a text that does not begin with a number the short
// reading takes (apart, so that a reader of many fields pays nothing for it).
[[gnu::noinline]] bool LeadingNumberApart(QStringView text, NumberReading reading, const NumberFormat& fmt,
                                          double& value) {
  qsizetype i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  value = 0;
  if (ParseLeading(text, i, reading, fmt, value) > 0) return true;
  value = 0;
  return false;
}
}  // namespace

bool ReadLeadingNumber(QStringView text, NumberReading reading, const NumberFormat& fmt, double& value) {
  // A text that begins with a blank holds no number at its first character.
  if (ShortDecimalAt(text, 0, reading, fmt, value) > 0) return true;
  return LeadingNumberApart(text, reading, fmt, value);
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

namespace {

// A caption's number split where rounding works on it: the sign, digits and
// decimal character, and the exponent and unit that follow as they stand.
// The number is read as it was written: in the system's format, else with
// "." as the point; it is shown again in that format.
struct ShownNumberParts {
  QString number;
  QString rest;
  bool special = false;  // "NaN" or an infinity: nothing to round
  NumberFormat fmt;
  NumberReading reading = NumberReading::Locale;  // that `number` was read with
};

std::optional<ShownNumberParts> SplitShownNumber(QStringView t) {
  qsizetype b = 0, e = t.size();
  while (b < e && IsBlank(t[b])) ++b;
  while (e > b && IsBlank(t[e - 1])) --e;
  if (b == e) return std::nullopt;
  const QStringView whole = t.mid(b, e - b);
  if (whole == u"NaN" || whole == u"INF" || whole == u"-INF")
    return ShownNumberParts{whole.toString(), {}, true, {}, NumberReading::Locale};
  qsizetype i = b;
  if (t[i] == u'+' || t[i] == u'-') ++i;
  bool digit = false;
  for (; i < e && (IsDigit(t[i]) || t[i] == u'.' || t[i] == u','); ++i) digit = digit || IsDigit(t[i]);
  if (!digit) return std::nullopt;
  const QStringView number = t.mid(b, i - b);
  ShownNumberParts parts{number.toString(), {}, false, CurrentNumberFormat(), NumberReading::Locale};
  NumberReading& reading = parts.reading;
  double value = 0;
  if (ParseLeading(number, 0, reading, parts.fmt, value) != number.size()) {
    parts.fmt = NumberFormat::Period();
    reading = NumberReading::Plain;
    if (ParseLeading(number, 0, reading, parts.fmt, value) != number.size()) return std::nullopt;
  }
  // An exponent after it, as the reader takes one.
  double withExponent = 0;
  const qsizetype unitFrom =
      i < e && (t[i] == u'e' || t[i] == u'E') ? b + ParseLeading(t, b, reading, parts.fmt, withExponent) : i;
  // A unit is set off by a blank or is a sign of its own ("%", "°"), and
  // holds no digit: "2°/D65" or "12a" is no number.
  const QStringView unit = t.mid(unitFrom, e - unitFrom);
  if (!unit.isEmpty() && !IsBlank(unit[0]) && unit[0].isLetterOrNumber()) return std::nullopt;
  for (QChar c : unit)
    if (c.isDigit()) return std::nullopt;
  parts.rest = t.mid(i, e - i).toString();
  return parts;
}

// The digits of a number's text (sign, digits, the decimal character at
// `point` and grouping characters) as they stand.
TextDecimal DigitsOfText(QStringView number, qsizetype point, qsizetype pointSize) {
  std::string all;
  long whole = 0;  // digits before the decimal character, leading zeros too
  for (qsizetype i = 0; i < number.size(); ++i) {
    if (i == point) {
      i += pointSize - 1;
      continue;
    }
    if (!IsDigit(number[i])) continue;
    all += static_cast<char>(number[i].unicode());
    if (point < 0 || i < point) ++whole;
  }
  TextDecimal d;
  const std::size_t first = all.find_first_not_of('0');
  if (first == std::string::npos) return d;
  const std::size_t last = all.find_last_not_of('0');
  d.digits = all.substr(first, last - first + 1);
  d.size = static_cast<long>(d.digits.size());
  d.exp = static_cast<int>(whole - 1 - static_cast<long>(first));
  return d;
}

}  // namespace

bool ShowsNumber(QStringView text) { return SplitShownNumber(text).has_value(); }

QString NoRoomForNumber() { return QStringLiteral("###"); }

QString NumberToFit(const QString& text, const std::function<bool(const QString&)>& fits) {
  if (fits(text)) return text;
  const std::optional<ShownNumberParts> parts = SplitShownNumber(text);
  if (!parts) return text;
  if (parts->special) return NoRoomForNumber();
  const NumberFormat& fmt = parts->fmt;
  const qsizetype point = fmt.decimal.isEmpty() ? -1 : parts->number.lastIndexOf(fmt.decimal);
  const qsizetype decimals = point < 0 ? 0 : parts->number.size() - point - fmt.decimal.size();
  const TextDecimal digits = DigitsOfText(parts->number, point, fmt.decimal.size());
  const bool minus = parts->number.startsWith(u'-');
  const bool plus = parts->number.startsWith(u'+');
  for (qsizetype d = decimals - 1; d >= 0; --d) {
    TextDecimal r = digits;
    RoundDigits(r.digits.data(), r.size, r.exp, r.exp + static_cast<long>(d) + 1);
    // Zeros the rounding leaves at the end after the first decimal say
    // nothing of the value: 2.400 of 2.3999999999999995 is shown 2.4, as
    // 8.000 is 8.0; the mask's "#" places leave them out.
    const MaskFormat::Mask mask =
        ParseMask(d > 0 ? QStringLiteral("0.0") + QString(d - 1, u'#') : QStringLiteral("0"));
    QString shown = minus && !r.IsZero() ? QStringLiteral("-") : plus ? QStringLiteral("+") : QString();
    auto put = [&fmt, &shown](char c) {
      if (c == '.')
        shown += fmt.decimal;
      else
        shown += QLatin1Char(c);
    };
    PutDigits(mask, r, put);
    shown += parts->rest;
    // A value that is not 0 never shows as 0 (nor loses its sign with it),
    // and one rounded past the largest double ("1.6e+308" to "2e+308")
    // would read as an infinity: fewer decimals may still round to a digit
    // ("0.5" to "1"), else no rounding shows it.
    double back = 0;
    ParseLeading(shown, 0, parts->reading, fmt, back);
    if (!std::isfinite(back) || (back == 0 && !digits.IsZero())) continue;
    if (fits(shown)) return shown;
  }
  return NoRoomForNumber();
}

int TruncToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483648.0) return std::numeric_limits<int>::max();
  if (value <= -2147483649.0) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

}  // namespace Platform
