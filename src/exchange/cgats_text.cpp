#include "exchange/cgats_text.h"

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
}  // namespace

QString ConvertLine(const QString& line) {
  // Every character gives at most one, and a TAB may close the line: the
  // result is written in place, not appended character by character.
  QString out(line.size() + 1, Qt::Uninitialized);
  QChar* const first = out.data();
  QChar* o = first;
  bool atStart = true;
  bool inQuotes = false;
  bool havePrev = false;
  Class prev = kDrop;
  for (const QChar ch : line) {
    const Class k = ClassOf(ch.unicode());
    switch (k) {
      case kText:
      case kDigit:
        *o++ = ch;
        atStart = false;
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
        else if (!(havePrev && (prev == kTab || prev == kBlank)))
          *o++ = QLatin1Char('\t');
        break;
      case kTab:
        if (atStart) break;
        if (!(havePrev && (prev == kTab || prev == kBlank))) *o++ = QLatin1Char('\t');
        break;
      case kDrop:
        break;
    }
    prev = k;
    havePrev = true;
  }
  if (!(havePrev && prev == kTab)) *o++ = QLatin1Char('\t');
  out.truncate(o - first);
  return out;
}

QString GetQuotedString(const QString& line) {
  const QStringList parts = line.split(QLatin1Char('"'));
  QString r;
  for (qsizetype i = 1; i + 1 < parts.size(); ++i) r += parts[i].isEmpty() ? QStringLiteral("\"") : parts[i];
  if (r.endsWith(QLatin1String("\"\""))) r = r.left(r.indexOf(QLatin1String("\"\""))) + QLatin1Char('"');
  if (r == QLatin1String("\"")) r.clear();
  return r;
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

SplitRow::SplitRow(const QString& text, QChar sep) {
  const QStringView all(text);
  qsizetype start = 0;
  for (;;) {
    const qsizetype p = all.indexOf(sep, start);
    if (p < 0) break;
    fields_.push_back(all.mid(start, p - start));
    start = p + 1;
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

bool LineSource::Open(const QString& path, QString* error) {
  lines_.clear();
  next_ = 0;
  if (path.isEmpty()) {
    if (error) *error = QStringLiteral("no file was given");
    return false;
  }
  return Platform::ReadTextLines(path, lines_, error);
}

QString LineSource::ReadLine() {
  if (next_ >= lines_.size()) {
    next_ = lines_.size() + 1;  // past the end: every further line is empty
    return {};
  }
  return lines_[next_++];
}

bool HasSpectralData(LineSource& in) {
  in.Rewind();
  while (!in.AtEnd())
    if (in.ReadLine().contains(QLatin1String("SPECTRAL_NM"), Qt::CaseInsensitive)) return !in.AtEnd();
  return false;
}

}  // namespace CgatsText
