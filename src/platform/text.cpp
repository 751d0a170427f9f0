#include "platform/text.h"

#include "platform/atomic_save.h"

#include <cstdint>
#include <cstring>

#include <QFile>
#include <QStringDecoder>

namespace Platform {

int CompareText(const QString& a, const QString& b) {
  const int c = QString::compare(a, b, Qt::CaseInsensitive);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool SameText(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) == 0; }

QString CleanField(const QString& field) {
  QString s = field;
  for (QChar& c : s)
    if (c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f') c = u' ';
  return s;
}

QString Excerpt(const QString& text, qsizetype maxChars, ExcerptChars chars) {
  QString out;
  qsizetype shown = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (shown == maxChars) {
      out += QChar(0x2026);
      break;
    }
    char32_t c = text[i].unicode();
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    }
    if (QChar::isSpace(c)) out += u' ';
    else if (!QChar::isPrint(c) || c == 0xFFFD || (chars == ExcerptChars::Ascii && c > 0x7E)) out += u'?';
    else out += QString::fromUcs4(&c, 1);
    ++shown;
  }
  return out;
}

namespace {
// A word longer than `width` characters, in lines of at most `width`: its
// parts up to and including each "/" join a line while they fit; a part
// longer than a line is cut into lines of `width` counted from its end.
std::u32string BrokenWord(const std::u32string& word, std::size_t width) {
  std::u32string out;
  std::size_t line = 0;  // characters on the line being filled
  auto put = [&](std::u32string_view piece) {
    if (line > 0 && line + piece.size() > width) {
      out += U'\n';
      line = 0;
    }
    out += piece;
    line += piece.size();
  };
  std::size_t from = 0;
  while (from < word.size()) {
    const std::size_t slash = word.find(U'/', from);
    const std::size_t end = slash == std::u32string::npos ? word.size() : slash + 1;
    const std::u32string_view part(word.data() + from, end - from);
    if (part.size() <= width) {
      put(part);
    } else {
      const std::size_t head = part.size() % width;
      if (head > 0) put(part.substr(0, head));
      for (std::size_t at = head; at < part.size(); at += width) put(part.substr(at, width));
    }
    from = end;
  }
  return out;
}
}  // namespace

QString BreakLongWords(const QString& text, qsizetype width) {
  if (width < 1) return text;
  const std::u32string in = text.toStdU32String();
  const auto limit = static_cast<std::size_t>(width);
  std::u32string out;
  out.reserve(in.size() + in.size() / limit + 2);
  std::size_t i = 0;
  while (i < in.size()) {
    if (QChar::isSpace(in[i])) {
      out += in[i++];
      continue;
    }
    std::size_t j = i;
    while (j < in.size() && !QChar::isSpace(in[j])) ++j;
    const std::u32string word = in.substr(i, j - i);
    if (word.size() <= limit) {
      out += word;
    } else {
      // The long word begins a line: the blank before it becomes the break.
      if (!out.empty() && out.back() != U'\n') {
        if (out.back() == U' ')
          out.back() = U'\n';
        else
          out += U'\n';
      }
      out += BrokenWord(word, limit);
    }
    i = j;
  }
  return QString::fromStdU32String(out);
}

bool LooksLikeText(QByteArrayView head) {
  if (head.isEmpty()) return false;
  for (const char c : head) {
    const auto b = static_cast<unsigned char>(c);
    if (b == 0x7F || (b < 0x20 && b != '\t' && b != '\n' && b != '\v' && b != '\f' && b != '\r')) return false;
  }
  return true;
}

std::string QuotedOnce(std::string_view name) {
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') return std::string(name);
  return "\"" + std::string(name) + "\"";
}

QString NoNumberReason(const QString& what, QStringView field) {
  while (!field.isEmpty() && (field.front() == u' ' || field.front() == u'\t')) field = field.sliced(1);
  while (!field.isEmpty() && (field.back() == u' ' || field.back() == u'\t')) field.chop(1);
  if (field.isEmpty()) return what + QStringLiteral(" is empty");
  return QStringLiteral("%1, %2, is not a number").arg(what, QuotedExcerpt(field));
}

QString QuotedExcerpt(QStringView text) {
  // Counted in characters, a pair of surrogates as one, as Excerpt counts.
  qsizetype chars = 0;
  for (qsizetype i = 0; i < text.size(); ++i, ++chars)
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
  if (chars <= kQuotedTextChars) return QString::fromStdString(QuotedOnce(Excerpt(text.toString(), kQuotedTextChars).toStdString()));
  // A text that keeps its own quote marks (a name as a file quotes it) is
  // shortened inside them: its closing mark goes with its end, so one pair
  // of marks shows it, never its opening mark inside another pair.
  QStringView inner = text;
  if (inner.front() == u'"') {
    inner = inner.sliced(1);
    if (!inner.isEmpty() && inner.back() == u'"') inner.chop(1);
  }
  const QString shown = QStringLiteral("\"%1\"").arg(Excerpt(inner.toString(), kQuotedTextChars));
  return QStringLiteral("%1 (shortened, of %2 characters)").arg(shown).arg(chars);
}

std::string QuotedText(std::string_view text, std::string_view blanked) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (const char c : text) {
    if (c == '"')
      out += "\"\"";
    else
      out += blanked.find(c) == std::string_view::npos ? c : ' ';
  }
  out += '"';
  return out;
}

std::string BlankOut(std::string text, std::string_view chars) {
  BlankOut(std::span<char>(text), chars);
  return text;
}

void BlankOut(std::span<char> text, std::string_view chars) {
  // ASCII bytes never occur inside a UTF-8 sequence, so bytes can be replaced in place.
  for (char& c : text)
    if (chars.find(c) != std::string_view::npos) c = ' ';
}

QString DecodeWindows1252(const QByteArray& bytes) {
  // 0x80-0x9F; the five bytes Windows leaves undefined keep their C1 code points.
  static const char16_t kHigh[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  QString s;
  s.reserve(bytes.size());
  for (char ch : bytes) {
    const unsigned char b = static_cast<unsigned char>(ch);
    s += (b >= 0x80 && b <= 0x9F) ? QChar(kHigh[b - 0x80]) : QChar(b);
  }
  return s;
}

QString DecodeText(const QByteArray& bytes) {
  QByteArray b = bytes;
  if (b.startsWith("\xEF\xBB\xBF")) b.remove(0, 3);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString s = utf8.decode(b);
  if (!utf8.hasError()) return s;
  return DecodeWindows1252(b);
}

bool ValidUtf8(QByteArrayView bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString ignored = utf8.decode(bytes);
  return !utf8.hasError();
}

QByteArray EncodeText(const QString& text, LineEnd lineEnd) {
  const QString eol = lineEnd == LineEnd::CrLf ? QStringLiteral("\r\n") : QStringLiteral("\n");
  QString s;
  s.reserve(text.size() + text.size() / 16);
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c == u'\r') {
      if (i + 1 < n && text[i + 1] == u'\n') ++i;
      s += eol;
    } else if (c == u'\n') {
      s += eol;
    } else {
      s += c;
    }
  }
  return s.toUtf8();
}

QStringList SplitLines(const QString& text) {
  QStringList lines;
  const qsizetype n = text.size();
  qsizetype start = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c == u'\r' || c == u'\n') {
      lines << text.mid(start, i - start);
      if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
      start = i + 1;
    }
  }
  if (start < n) lines << text.mid(start);
  return lines;
}

bool ReadTextFile(const QString& path, QString& text, QString* error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("The file \"%1\" could not be opened: %2").arg(path, f.errorString());
    return false;
  }
  const QByteArray bytes = f.readAll();
  if (f.error() != QFileDevice::NoError) {
    if (error) *error = QStringLiteral("The file \"%1\" could not be read: %2").arg(path, f.errorString());
    return false;
  }
  text = DecodeText(bytes);
  return true;
}

bool ReadTextLines(const QString& path, QStringList& lines, QString* error) {
  QString text;
  if (!ReadTextFile(path, text, error)) return false;
  lines = SplitLines(text);
  return true;
}

QString WriteFailed(const QString& path, const SaveFailure& failure) {
  const QString reason = failure.reason.endsWith(u'.') ? failure.reason : failure.reason + u'.';
  const auto notSynced = [&](const char* done) {
    return QStringLiteral("The file \"%1\" was %2, but the disk did not confirm it: %3 The new file may not survive "
                          "a power cut.")
        .arg(path, QLatin1String(done), reason);
  };
  const char* left = "Nothing was written.";
  switch (failure.left) {
    case SaveLeft::ReplacedNotSynced: return notSynced("replaced");
    case SaveLeft::MadeNotSynced: return notSynced("made");
    case SaveLeft::TheOldFile: left = "The file on disk was left as it was."; break;
    case SaveLeft::WhatStoodThere: left = "Nothing was written to it."; break;
    case SaveLeft::Nothing: break;
  }
  return QStringLiteral("The file \"%1\" could not be written: %2 %3").arg(path, reason, QLatin1String(left));
}

QString SaveFailedMessage(const QString& firstLine, const QString& why) {
  return why.isEmpty() ? firstLine : firstLine + QStringLiteral("\n\n") + why;
}

bool WriteTextFile(const QString& path, const QString& text, LineEnd lineEnd, QString* error) {
  return WriteFileBytes(path, EncodeText(text, lineEnd), error);
}

bool WriteFileBytes(const QString& path, const QByteArray& bytes, QString* error) {
  SaveFailure failure;
  if (SaveFileAtomically(path, bytes, &failure)) return true;
  if (error) *error = WriteFailed(path, failure);
  return false;
}

void TextFileAsMade::Put(const QString& piece) { file_.Put(EncodeText(piece, lineEnd_)); }

namespace {
// Whether the bytes are what EncodeText would make of them: ASCII (which
// UTF-8 keeps as it is) whose every line ends with `lineEnd` already. The
// rows of a large export are, and go to the file as they stand; a piece with
// any other byte takes the long way, so a name that is no valid UTF-8 or a
// stray line end comes out as the whole text would have written it.
bool EncodedAlready(std::string_view bytes, LineEnd lineEnd) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
  constexpr std::uint64_t kCr = kOnes * '\r', kLf = kOnes * '\n';
  while (p < end) {
    if (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      if (word & kHigh) return false;
      // A byte of CR or LF in the eight sets the high bit of its place.
      const std::uint64_t cr = word ^ kCr, lf = word ^ kLf;
      if ((((cr - kOnes) & ~cr) | ((lf - kOnes) & ~lf)) & kHigh) {
        // Looked at byte by byte below.
      } else {
        p += 8;
        continue;
      }
    }
    const char c = *p;
    if (static_cast<unsigned char>(c) >= 0x80) return false;
    if (c == '\r') {
      if (lineEnd != LineEnd::CrLf || end - p < 2 || p[1] != '\n') return false;
      p += 2;
      continue;
    }
    if (c == '\n' && lineEnd == LineEnd::CrLf) return false;
    ++p;
  }
  return true;
}
}  // namespace

void TextFileAsMade::Put(std::string_view piece) {
  if (EncodedAlready(piece, lineEnd_)) {
    file_.Put(piece);
    return;
  }
  Put(QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size())));
}

bool TextFileAsMade::Commit(QString* error) {
  SaveFailure failure;
  if (file_.Commit(&failure)) return true;
  if (error) *error = WriteFailed(path_, failure);
  return false;
}

bool WriteTextLines(const QString& path, const QStringList& lines, LineEnd lineEnd, QString* error) {
  QString text;
  for (const QString& l : lines) {
    text += l;
    text += u'\n';
  }
  return WriteTextFile(path, text, lineEnd, error);
}

}  // namespace Platform
