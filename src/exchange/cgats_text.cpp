#include "exchange/cgats_text.h"

#include <QFile>
#include <QIODevice>
#include <QFileInfo>
#include <QVarLengthArray>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/line_reader.h"
#include "platform/text.h"

namespace CgatsText {

namespace {
enum Class : unsigned char { kDrop = 0, kText = 1, kDigit = 2, kQuote = 3, kBlank = 4, kTab = 9 };

constexpr Class ClassOf(char32_t c) {
  if (c == 9) return kTab;
  if (c == 32) return kBlank;
  if (c == 34) return kQuote;
  if (c >= 48 && c <= 57) return kDigit;
  if (c <= 31 || c == 127 || c == 255) return kDrop;
  // 33..126 and 128..254 are text; so is every code above 255 (a file this
  // program wrote in UTF-8 must read back).
  return kText;
}

// Eight UTF-16 characters compared at once, as signed numbers (the
// processor's own comparisons): one above 0x7FFF is negative, no field
// character either way.
using Lanes8 = std::int16_t __attribute__((vector_size(16)));

// Eight lanes as two 64-bit halves (lanes 0 to 3 in the first).
struct LaneHalves {
  std::uint64_t lo, hi;
};
LaneHalves Halves(Lanes8 v) {
  LaneHalves h;
  std::memcpy(&h, &v, sizeof h);
  return h;
}
constexpr std::uint64_t kLaneOnes = 0x0001000100010001ull;
// The sum of eight lanes of counts, each at most 4096.
qsizetype AddedUp(Lanes8 counts) {
  const LaneHalves c = Halves(counts);
  return static_cast<qsizetype>((((c.lo + c.hi) * kLaneOnes) >> 48) & 0xFFFF);
}

Lanes8 Load8(const char16_t* p) {
  Lanes8 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Set where a lane is a character of a field (printable ASCII other than a
// blank or a quote mark).
Lanes8 FieldText(Lanes8 v) { return reinterpret_cast<Lanes8>((v > 32) & (v < 127) & (v != 34)); }
Lanes8 Tabs(Lanes8 v) { return reinterpret_cast<Lanes8>(v == 9); }

// PlainFields of a line of eight characters or more, eight at a time: the
// first eight alone, so that a line that is not so (most often a quote mark
// first) is let go at once; then the others, each with the eight before it
// by one (two TABs side by side), their TABs counted in each lane; the last
// eight ending at the line's end, over lanes already looked at, whose TABs
// are not counted again.
bool PlainLongFields(const char16_t* d, qsizetype n, qsizetype& tabs) {
  const Lanes8 first = Load8(d);
  const Lanes8 firstTabs = Tabs(first);
  const LaneHalves fits = Halves(firstTabs | FieldText(first));
  const LaneHalves t = Halves(firstTabs);
  // Two TABs side by side in a half, or lanes 3 and 4.
  const std::uint64_t pairs = (t.lo & (t.lo << 16)) | (t.hi & (t.hi << 16)) | ((t.lo >> 48) & t.hi & 0xFFFF);
  if (((fits.lo & fits.hi) != ~std::uint64_t{0}) | (pairs != 0)) return false;
  Lanes8 bad = {};
  Lanes8 counts = -firstTabs;
  qsizetype count = 0;
  // The lanes' counts are added up every 2048 eights, long before a lane
  // could overflow.
  const auto addUp = [&] {
    count += AddedUp(counts);
    counts = Lanes8{};
  };
  const auto look = [&](qsizetype at, Lanes8 counted) {
    const Lanes8 v = Load8(d + at);
    const Lanes8 tab = Tabs(v);
    bad |= ~(tab | FieldText(v)) | (tab & Tabs(Load8(d + at - 1)));
    counts -= tab & counted;
  };
  const Lanes8 all = {-1, -1, -1, -1, -1, -1, -1, -1};
  qsizetype at = 8;
  for (int since = 0; at + 8 <= n; at += 8) {
    look(at, all);
    if (++since == 2048) {
      addUp();
      since = 0;
    }
  }
  if (at < n) {
    const Lanes8 lane = {0, 1, 2, 3, 4, 5, 6, 7};
    const std::int16_t seen = static_cast<std::int16_t>(at - (n - 8));
    look(n - 8, reinterpret_cast<Lanes8>(lane >= seen));
  }
  addUp();
  const LaneHalves e = Halves(bad);
  if ((e.lo | e.hi) != 0) return false;
  tabs = count;
  return true;
}

// Most lines of a data file are printable ASCII fields (no quote mark) with
// one TAB between two fields and none first: such a line converts to itself
// with a TAB added unless it ends in one, which is checked eight characters
// at a time, one at a time below eight, stopping at the first that does
// not fit.
bool PlainFields(const char16_t* d, qsizetype n, qsizetype& tabs) {
  if (n == 0 || d[0] == u'\t') return false;
  if (n >= 8) return PlainLongFields(d, n, tabs);
  qsizetype count = 0;
  bool tabBefore = false;
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = d[i];
    if (c == u'\t') {
      if (tabBefore) return false;
      tabBefore = true;
      ++count;
    } else if (c > 32 && c < 127 && c != 34) {
      tabBefore = false;
    } else {
      return false;
    }
  }
  tabs = count;
  return true;
}

}  // namespace

QString ConvertLine(const QString& line) {
  qsizetype tabs = 0;
  return ConvertLine(line, tabs);
}

bool ConvertsToItself(QStringView line, qsizetype& tabs) { return PlainFields(line.utf16(), line.size(), tabs); }

QString ConvertLine(const QString& line, qsizetype& tabs) {
  if (ConvertsToItself(line, tabs)) {
    if (line.endsWith(QLatin1Char('\t'))) return line;
    ++tabs;
    return line + QLatin1Char('\t');
  }
  return ConvertOtherLine(line, tabs);
}

QString ConvertOtherLine(const QString& line, qsizetype& tabs) {
  tabs = 0;
  // Every character gives at most one, and a TAB may close the line: the
  // result is written in place, not appended character by character.
  QString out(line.size() + 1, Qt::Uninitialized);
  QChar* const first = out.data();
  QChar* o = first;
  bool atStart = true;
  bool inQuotes = false;
  bool havePrev = false;
  Class prev = kDrop;
  const QChar* p = line.constData();
  const QChar* const end = p + line.size();
  while (p < end) {
    // Most of a line that does not convert to itself is still fields of
    // printable ASCII other than quote marks parted by single TABs after
    // its first field (a quoted name, a blank): eight such characters are
    // copied at once, their TABs counted, where the one before them is no
    // blank or TAB that a TAB among them would follow.
    if (!atStart && end - p >= 8) {
      const QChar* const from = p;
      Lanes8 counts = {};
      int since = 0;
      while (end - p >= 8) {
        const char16_t* const q = reinterpret_cast<const char16_t*>(p);
        const Lanes8 v = Load8(q);
        const Lanes8 tab = Tabs(v);
        const Lanes8 before = Load8(q - 1);
        const Lanes8 gap = reinterpret_cast<Lanes8>((before == 9) | (before == 32));
        const LaneHalves bad = Halves(~(tab | FieldText(v)) | (tab & gap));
        if ((bad.lo | bad.hi) != 0) break;
        std::memcpy(o, p, sizeof v);
        o += 8;
        p += 8;
        counts -= tab;
        if (++since == 2048) {
          tabs += AddedUp(counts);
          counts = Lanes8{};
          since = 0;
        }
      }
      if (p != from) {
        tabs += AddedUp(counts);
        prev = p[-1] == QLatin1Char('\t') ? kTab : kText;
        continue;
      }
    }
    const QChar ch = *p++;
    const Class k = ClassOf(ch.unicode());
    switch (k) {
      case kText:
      case kDigit:
        *o++ = ch;
        atStart = false;
        // The printable ASCII after it other than a quote (most of any
        // line) is copied as it stands; only what follows a run is ever
        // compared with a blank or a TAB, and a run ends on neither.
        while (p < end && p->unicode() >= 33 && p->unicode() <= 126 && p->unicode() != 34) *o++ = *p++;
        break;
      case kQuote:
        *o++ = ch;
        atStart = false;
        inQuotes = !inQuotes;
        break;
      case kBlank:
        if (atStart) break;
        if (inQuotes)
          *o++ = ch;
        else if (!(havePrev && (prev == kTab || prev == kBlank))) {
          *o++ = QLatin1Char('\t');
          ++tabs;
        }
        break;
      case kTab:
        if (atStart) break;
        if (!(havePrev && (prev == kTab || prev == kBlank))) {
          *o++ = QLatin1Char('\t');
          ++tabs;
        }
        break;
      case kDrop:
        break;
    }
    prev = k;
    havePrev = true;
  }
  if (!(havePrev && prev == kTab)) {
    *o++ = QLatin1Char('\t');
    ++tabs;
  }
  out.truncate(o - first);
  return out;
}

bool IsHeaderKeyword(QStringView field) {
  static constexpr const char* kKeywords[] = {
      "ACQUIRE_NOTE",     "BEGIN_DATA",          "BEGIN_DATA_FORMAT",    "CREATED",
      "DESCRIPTOR",       "END_DATA",            "END_DATA_FORMAT",      "FILE_DESCRIPTOR",
      "FILTER",           "ILLUMINANT",          "ILLUMINATION_NAME",    "INSTRUMENTATION",
      "INSTRUMENT_SERIAL_NUMBER", "KEYWORD",     "LGOROWLENGTH",         "MANUFACTURER",
      "MATERIAL",         "MEASUREMENT_APERTURE", "MEASUREMENT_FILTER",  "MEASUREMENT_GEOMETRY",
      "MEASUREMENT_SOURCE", "MODEL",             "NOTE",                 "NSAMPLES",
      "NUMBER_OF_FIELDS", "NUMBER_OF_SETS",      "OBSERVER",             "OBSERVER_ANGLE",
      "ORIGINATOR",       "POLARIZATION",        "PROD_DATE",            "RGB_SPACE",
      "SAMPLE_BACKING",   "SERIAL",              "SPECTRUM_TYPE",        "SURFACE",
      "WEIGHTING_FUNCTION"};
  // Keywords are upper-case words of letters, digits and "_" (3 to 24 of
  // them): most fields are none at their first character or their length.
  if (field.size() < 3 || field.size() > 24) return false;
  const char16_t c = field.front().unicode();
  if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))) return false;
  for (const char* k : kKeywords)
    if (field.compare(QLatin1StringView(k), Qt::CaseInsensitive) == 0) return true;
  return false;
}

bool FirstFieldIs(QStringView line, QLatin1String word) {
  // ConvertLine up to the first TAB it would write: what comes before it is
  // field 1, and a field of another length than `word` is never the same
  // text (the comparison folds case one code unit for one), so no more of it
  // than that length is kept.
  QVarLengthArray<QChar, 32> field;
  bool atStart = true;
  bool inQuotes = false;
  Class prev = kDrop;
  bool havePrev = false;
  for (const QChar ch : line) {
    const Class k = ClassOf(ch.unicode());
    bool ends = false;
    switch (k) {
      case kText:
      case kDigit:
      case kQuote:
        if (field.size() == word.size()) return false;
        field.append(ch);
        atStart = false;
        if (k == kQuote) inQuotes = !inQuotes;
        break;
      case kBlank:
        if (atStart) break;
        if (inQuotes) {
          if (field.size() == word.size()) return false;
          field.append(ch);
        } else {
          ends = !(havePrev && (prev == kTab || prev == kBlank));
        }
        break;
      case kTab:
        if (!atStart) ends = !(havePrev && (prev == kTab || prev == kBlank));
        break;
      case kDrop:
        break;
    }
    if (ends) break;
    prev = k;
    havePrev = true;
  }
  return field.size() == word.size() &&
         Platform::SameText(QString(field.constData(), field.size()), QString(word));
}

bool NamesTextColumn(const QString& name) {
  return Platform::SameText(name, QLatin1String("SAMPLE_ID")) || Platform::SameText(name, QLatin1String("SAMPLE_NAME"));
}

bool HoldsNoField(const QString& line) {
  for (const QChar ch : line) {
    const Class k = ClassOf(ch.unicode());
    if (k != kBlank && k != kTab && k != kDrop) return false;
  }
  return true;
}

QStringView TrimTrailingBlanks(QStringView line) {
  qsizetype n = line.size();
  while (n > 0) {
    const Class k = ClassOf(line[n - 1].unicode());
    if (k != kBlank && k != kDrop) break;
    --n;
  }
  return line.left(n);
}

QStringView TrimTrailingSpaces(QStringView line) {
  qsizetype n = line.size();
  while (n > 0 && line[n - 1] == QLatin1Char(' ')) --n;
  return line.left(n);
}

QString GetQuotedString(const QString& line) { return Unquoted(line, LoneQuote::Drop); }

QString Unquoted(QStringView text, LoneQuote lone) {
  const qsizetype first = text.indexOf(QLatin1Char('"'));
  const qsizetype last = text.lastIndexOf(QLatin1Char('"'));
  if (first < 0 || last <= first) return {};
  const QStringView inner = text.mid(first + 1, last - first - 1);
  QString r;
  r.reserve(inner.size());
  for (qsizetype i = 0; i < inner.size(); ++i) {
    if (inner[i] != QLatin1Char('"')) {
      r += inner[i];
    } else if (i + 1 < inner.size() && inner[i + 1] == QLatin1Char('"')) {
      r += QLatin1Char('"');
      ++i;
    } else if (lone == LoneQuote::Keep) {
      r += QLatin1Char('"');
    }
  }
  return r;
}

QString QuotedOrRest(QStringView text) {
  const qsizetype a = text.indexOf(QLatin1Char('"'));
  if (a < 0) return {};
  if (text.indexOf(QLatin1Char('"'), a + 1) < 0) return text.mid(a + 1).toString();
  return Unquoted(text, LoneQuote::Keep);
}

bool OpensQuote(QStringView field) {
  return field.startsWith(u'"') && (field.size() == 1 || !field.endsWith(u'"'));
}

QString Field(const QString& text, qsizetype n, QChar sep) {
  if (n < 1) return {};
  qsizetype start = 0;
  for (qsizetype i = 1; i < n; ++i) {
    const qsizetype p = text.indexOf(sep, start);
    if (p < 0) return {};
    start = p + 1;
  }
  const qsizetype end = text.indexOf(sep, start);
  return text.mid(start, end < 0 ? -1 : end - start);
}

SplitRow::SplitRow(const QString& text, QChar sep) : SplitRow(QStringView(text), sep) {}

SplitRow::SplitRow(QStringView all, QChar sep) { Split(all, sep); }

namespace {
// Room for the fields of a text split at `sep`: those found (up to `out`),
// the one that ends at `at` and one for each separator after it; `out` and
// `limit` (the end of the room) moved with them.
[[gnu::noinline]] void MoreRoom(std::vector<QStringView>& fields, QStringView*& out, QStringView*& limit,
                                const char16_t* at, const char16_t* end, char16_t sep) {
  const std::size_t k = static_cast<std::size_t>(out - fields.data());
  const std::size_t after = at < end ? static_cast<std::size_t>(std::count(at + 1, end, sep)) : 0;
  fields.resize(k + 2 + after);
  out = fields.data() + k;
  limit = fields.data() + fields.size();
}
}  // namespace

void SplitRow::Split(QStringView all, QChar sep) {
  // The room the texts before took is written over, and grown only for a
  // text of more fields, to the fields it holds: a reader of many rows of
  // one shape allocates once. Separators are looked for eight
  // characters at a time.
  const char16_t* const d = all.utf16();
  const qsizetype n = all.size();
  const char16_t c = sep.unicode();
  QStringView* out = fields_.data();
  QStringView* limit = out + fields_.size();
  // Where the next field begins, as an index: after the last field there
  // is no character to point at (and a null text has no pointer to add to).
  qsizetype from = 0;
  const auto found = [&](const char16_t* at) {
    if (out == limit) [[unlikely]]
      MoreRoom(fields_, out, limit, at, d + n, c);
    const qsizetype to = at - d;
    *out++ = QStringView(d + from, to - from);
    from = to + 1;
  };
  qsizetype i = 0;
  const Lanes8 seps = Lanes8{} + static_cast<std::int16_t>(c);
  for (; i + 8 <= n; i += 8) {
    const LaneHalves is = Halves(reinterpret_cast<Lanes8>(Load8(d + i) == seps));
    // One bit a lane, at 16 times its number.
    for (std::uint64_t b = is.lo & kLaneOnes; b != 0; b &= b - 1) found(d + i + std::countr_zero(b) / 16);
    for (std::uint64_t b = is.hi & kLaneOnes; b != 0; b &= b - 1) found(d + i + 4 + std::countr_zero(b) / 16);
  }
  for (; i < n; ++i)
    if (d[i] == c) found(d + i);
  found(d + n);
  count_ = out - fields_.data();
}

qsizetype FieldCount(const QString& text, QChar sep) { return text.count(sep) + 1; }

QString TrimBlanksTabs(const QString& text) {
  qsizetype b = 0, e = text.size();
  auto ws = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
  while (b < e && ws(text[b])) ++b;
  while (e > b && ws(text[e - 1])) --e;
  return text.mid(b, e - b);
}

QStringView TrimBlanksTabs(QStringView text) {
  qsizetype b = 0, e = text.size();
  auto ws = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
  while (b < e && ws(text[b])) ++b;
  while (e > b && ws(text[e - 1])) --e;
  return text.mid(b, e - b);
}

namespace {
FileOpener& Opener() {
  static FileOpener opener;
  return opener;
}
}  // namespace

FileOpener SetFileOpener(FileOpener opener) {
  FileOpener previous = std::move(Opener());
  Opener() = std::move(opener);
  return previous;
}

struct LineSource::File {
  std::unique_ptr<QIODevice> device;
  std::unique_ptr<Platform::LineReader> reader;

  // A read error is never taken for the end of the file.
  void ThrowIfFailed() const {
    if (!reader->Good()) throw ReadFailed{reader->FailureText()};
  }
};

std::pair<std::int64_t, std::int64_t> LineSource::Position() const {
  if (!file_) return {listPos_, lines_.size()};
  return {file_->device->pos(), file_->device->size()};
}

LineSource::LineSource() = default;
LineSource::LineSource(const QStringList& lines) : lines_(lines) { Advance(); }
LineSource::~LineSource() = default;

std::unique_ptr<QIODevice> OpenFile(const QString& path, QString* error) {
  if (path.isEmpty()) {
    if (error) *error = QStringLiteral("no file was given");
    return nullptr;
  }
  if (Opener()) {
    std::unique_ptr<QIODevice> device = Opener()(path);
    if (!device && error) *error = QStringLiteral("The file \"%1\" could not be opened").arg(path);
    return device;
  }
  auto file = std::make_unique<QFile>(path);
  if (QFileInfo(path).isDir() || !file->open(QIODevice::ReadOnly)) {
    if (error)
      *error = QStringLiteral("The file \"%1\" could not be opened: %2")
                   .arg(path, QFileInfo(path).isDir() ? QStringLiteral("it is a folder") : file->errorString());
    return nullptr;
  }
  return file;
}

bool LineSource::Open(const QString& path, QString* error) {
  file_.reset();
  lines_.clear();
  listPos_ = 0;
  read_ = 0;
  hasNext_ = false;
  lastEnded_ = true;
  lastCut_ = nextCut_ = false;
  next_.clear();
  auto f = std::make_unique<File>();
  f->device = OpenFile(path, error);
  if (!f->device) return false;
  f->reader = std::make_unique<Platform::LineReader>(*f->device);
  file_ = std::move(f);
  Advance();
  return true;
}

void LineSource::Advance() {
  if (file_) {
    hasNext_ = file_->reader->Next(next_);
    nextEnded_ = file_->reader->Ended();
    nextCut_ = file_->reader->Cut();
    if (!hasNext_) file_->ThrowIfFailed();
    return;
  }
  hasNext_ = listPos_ < lines_.size();
  next_ = hasNext_ ? lines_[listPos_++] : QString();
}

void LineSource::Rewind() {
  read_ = 0;
  lastEnded_ = true;
  lastCut_ = false;
  if (file_)
    file_->reader->Rewind();
  else
    listPos_ = 0;
  Advance();
}

QString LineSource::ReadLine() {
  if (!hasNext_) return {};  // past the end: every further line is empty
  QString line = std::move(next_);
  Skip();
  return line;
}

void LineSource::Skip() {
  if (!hasNext_) return;
  ++read_;
  lastEnded_ = nextEnded_;
  lastCut_ = nextCut_;
  Advance();
}

void LineSource::BackTo(qsizetype line) {
  Rewind();
  while (read_ < line && hasNext_) Skip();
}

qsizetype LineSource::Count() {
  if (!file_) return lines_.size();
  const qsizetype at = read_;
  Rewind();
  qsizetype n = 0;
  QByteArray raw;
  while (hasNext_) {
    ++n;
    hasNext_ = file_->reader->NextBytes(raw);
  }
  file_->ThrowIfFailed();
  BackTo(at);
  return n;
}

void SkipLinesWithoutFields(LineSource& in) {
  while (!in.AtEnd() && HoldsNoField(in.PeekLine())) in.ReadLine();
}

bool HasSpectralData(LineSource& in) {
  in.Rewind();
  while (!in.AtEnd())
    if (in.ReadLine().contains(QLatin1String("SPECTRAL_NM"), Qt::CaseInsensitive)) return !in.AtEnd();
  return false;
}

}  // namespace CgatsText
