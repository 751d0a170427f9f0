#include "exchange/cgats_text.h"

#include <QFile>
#include <QIODevice>
#include <QFileInfo>
#include <QVarLengthArray>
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

// Whether each of the eight characters at `p` is a character of a field
// (printable ASCII other than a blank or a quote mark) or a TAB; `tabs`:
// the lanes that are TABs, as 0xFFFF, in two 64-bit halves (lanes 0 to 3
// in the first).
bool FieldCharacters(const char16_t* p, std::uint64_t (&tabs)[2]) {
  Lanes8 v;
  std::memcpy(&v, p, sizeof v);
  const Lanes8 tab = reinterpret_cast<Lanes8>(v == 9);
  const Lanes8 text = reinterpret_cast<Lanes8>((v > 32) & (v < 127) & (v != 34));
  const Lanes8 fits = tab | text;
  std::uint64_t all[2];
  std::memcpy(all, &fits, sizeof all);
  std::memcpy(tabs, &tab, sizeof tabs);
  return (all[0] & all[1]) == ~std::uint64_t{0};
}

// PlainFields of a line of 8 to 63 characters, eight at a time, the last
// eight ending at the line's end (over characters already looked at, whose
// TABs are not counted again).
bool PlainShortFields(const char16_t* d, qsizetype n, qsizetype& tabs) {
  constexpr std::uint64_t kOnes = 0x0001000100010001ull;
  const auto lanesSet = [](std::uint64_t x) { return static_cast<qsizetype>(((x & kOnes) * kOnes) >> 48); };
  qsizetype count = 0;
  bool tabBefore = false;  // the character before this eight was a TAB
  for (qsizetype at = 0;; at += 8) {
    const bool last = at + 8 >= n;
    const qsizetype from = last ? n - 8 : at;
    std::uint64_t t[2];
    if (!FieldCharacters(d + from, t)) return false;
    // Two TABs side by side: inside the eight (lanes already looked at
    // included), or across the eight before when they do not overlap.
    const bool inside = (t[0] & (t[0] << 16)) || (t[1] & (t[1] << 16)) || ((t[0] >> 48) & t[1] & 0xFFFF);
    if (inside || (from == at && tabBefore && (t[0] & 0xFFFF))) return false;
    const int seen = static_cast<int>(at - from);  // 0 to 7 lanes counted before
    const std::uint64_t low = seen >= 4 ? 0 : ~std::uint64_t{0} << (16 * seen);
    const std::uint64_t high = seen <= 4 ? ~std::uint64_t{0} : ~std::uint64_t{0} << (16 * (seen - 4));
    count += lanesSet(t[0] & low) + lanesSet(t[1] & high);
    tabBefore = (t[1] >> 63) != 0;
    if (last) break;
  }
  tabs = count;
  return true;
}

// Most lines of a data file are printable ASCII fields (no quote mark) with
// one TAB between two fields and none first: such a line converts to itself
// with a TAB added unless it ends in one, which is checked in one pass of
// comparisons without a branch per character (they run several at a time).
bool PlainFields(const char16_t* d, qsizetype n, qsizetype& tabs) {
  if (n == 0 || d[0] == u'\t') return false;
  // A short line (a wavelength and its value) is done with sooner eight
  // characters at a time, one at a time below eight, stopping at the first
  // that does not fit.
  if (n >= 8 && n < 64) return PlainShortFields(d, n, tabs);
  if (n < 8) {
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
  unsigned bad = 0;
  qsizetype count = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = d[i];
    const unsigned tab = c == u'\t';
    const unsigned text = (c > 32) & (c < 127) & (c != 34);
    bad |= (tab | text) ^ 1u;
    count += tab;
  }
  for (qsizetype i = 1; i < n; ++i) bad |= (d[i] == u'\t') & (d[i - 1] == u'\t');
  tabs = count;
  return bad == 0;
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

bool FirstFieldIs(const QString& line, QLatin1String word) {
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

void SplitRow::Split(QStringView all, QChar sep) {
  fields_.clear();
  // Counted first, so the fields take one allocation however many a row has.
  const char16_t* const d = all.utf16();
  const qsizetype n = all.size();
  const char16_t c = sep.unicode();
  std::size_t count = 1;
  for (qsizetype i = 0; i < n; ++i) count += d[i] == c ? 1 : 0;
  fields_.reserve(count);
  qsizetype start = 0;
  for (qsizetype i = 0; i < n; ++i)
    if (d[i] == c) {
      fields_.push_back(all.mid(start, i - start));
      start = i + 1;
    }
  fields_.push_back(all.mid(start));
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
  Rewind();
  while (read_ < at && hasNext_) ReadLine();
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
