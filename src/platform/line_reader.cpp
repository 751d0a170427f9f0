// SPDX-License-Identifier: MIT
#include "platform/line_reader.h"

#include <QIODevice>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>

#include "platform/text.h"
#include "platform/text_compare.h"

namespace Platform {

namespace {

constexpr qint64 kBlockBytes = 64 * 1024;

}  // namespace

LineReader::LineReader(QIODevice& device, qsizetype maxLineBytes)
    : in_(device), start_(device.isSequential() ? 0 : device.pos()), max_(std::max<qsizetype>(maxLineBytes, 1)) {}

bool LineReader::Fill() {
  if (eof_) return false;
  block_.resize(kBlockBytes);
  const qint64 got = in_.read(block_.data(), kBlockBytes);
  if (got < 0) good_ = false;
  if (got <= 0) {
    block_.clear();
    pos_ = 0;
    eof_ = true;
    return false;
  }
  block_.resize(got);
  pos_ = 0;
  return true;
}

QString LineReader::FailureText() const {
  if (good_) return {};
  const QString why = in_.errorString();
  if (lineNumber_ == 0) return QStringLiteral("the file could not be read at its start (%1)").arg(why);
  return QStringLiteral("the file could not be read after line %1 (%2)").arg(lineNumber_).arg(why);
}

bool LineReader::NextBytes(QByteArray& raw) {
  // Emptied, keeping its storage for the next line (at most the limit).
  raw.resize(0);
  cut_ = false;
  ended_ = false;
  if (!bomChecked_) {
    bomChecked_ = true;
    if (pos_ >= block_.size()) Fill();
    if (block_.size() - pos_ >= 3 && QByteArrayView(block_).sliced(pos_, 3) == QByteArrayView("\xEF\xBB\xBF"))
      pos_ += 3;
  }
  bool any = false;
  for (;;) {
    if (pos_ >= block_.size() && !Fill()) break;
    const char* d = block_.constData();
    const qsizetype n = block_.size();
    // The first CR or LF: where the first LF is (or the block's end), then
    // the first CR before it, each found by the C library's search.
    qsizetype i = n;
    if (const void* lf = std::memchr(d + pos_, '\n', static_cast<std::size_t>(n - pos_))) i = static_cast<const char*>(lf) - d;
    if (const void* cr = std::memchr(d + pos_, '\r', static_cast<std::size_t>(i - pos_))) i = static_cast<const char*>(cr) - d;
    const qsizetype len = i - pos_;
    if (len > 0) {
      any = true;
      const qsizetype room = max_ - raw.size();
      if (len > room) cut_ = true;
      raw.append(d + pos_, std::min(len, room));
    }
    if (i < n) {
      const bool cr = d[i] == '\r';
      pos_ = i + 1;
      // A CR LF may be split between two blocks.
      if (cr && (pos_ < block_.size() || Fill()) && block_[pos_] == '\n') ++pos_;
      ++lineNumber_;
      ended_ = true;
      return true;
    }
    pos_ = n;
  }
  if (!any) return false;
  ++lineNumber_;
  return true;
}

bool LineReader::NextSpan(const char*& bytes, qsizetype& len) {
  if (bomChecked_ && pos_ >= block_.size()) Fill();
  const char* d = block_.constData();
  const qsizetype n = block_.size();
  if (bomChecked_ && pos_ < n) {
    // Most lines lie inside the block read: the line is read where it
    // stands, unless its end is a CR that the next block may follow with
    // its LF.
    qsizetype i = n;
    if (const void* lf = std::memchr(d + pos_, '\n', static_cast<std::size_t>(n - pos_))) i = static_cast<const char*>(lf) - d;
    if (const void* cr = std::memchr(d + pos_, '\r', static_cast<std::size_t>(i - pos_))) i = static_cast<const char*>(cr) - d;
    if (i < n && !(d[i] == '\r' && i + 1 == n)) {
      const qsizetype whole = i - pos_;
      cut_ = whole > max_;
      len = std::min(whole, max_);
      bytes = d + pos_;
      pos_ = i + 1;
      if (d[i] == '\r' && d[pos_] == '\n') ++pos_;
      ++lineNumber_;
      ended_ = true;
      return true;
    }
  }
  if (!NextBytes(raw_)) return false;
  bytes = raw_.constData();
  len = raw_.size();
  return true;
}

bool LineReader::Next(QString& line) {
  const char* bytes = nullptr;
  qsizetype len = 0;
  if (!NextSpan(bytes, len)) {
    line.clear();
    return false;
  }
  // Into the room the line held, when no one else holds it: a reader of
  // many lines makes no new text for each. ASCII reads the same in either
  // encoding, so its bytes are the characters. A short line is widened and
  // looked at in one go, a long one by the library's wide loops.
  if (len < 64) {
    if (line.isDetached())
      line.resize(len);
    else
      line = QString(len, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(line.data());
    unsigned high = 0;
    for (qsizetype k = 0; k < len; ++k) {
      const unsigned char b = static_cast<unsigned char>(bytes[k]);
      high |= b;
      out[k] = b;
    }
    if (high < 0x80) return true;
  } else if (AllAscii({bytes, static_cast<std::size_t>(len)})) {
    line.resize(0);
    line.append(QLatin1StringView(bytes, len));
    return true;
  }
  if (bytes != raw_.constData()) raw_ = QByteArray(bytes, len);
  line = Decode(raw_);
  return true;
}

QString LineReader::Decode(const QByteArray& raw) {
  if (AllAscii({raw.constData(), static_cast<std::size_t>(raw.size())})) return QString::fromLatin1(raw);
  if (encoding_ == Encoding::Undecided) encoding_ = WholeFileIsUtf8() ? Encoding::Utf8 : Encoding::Windows1252;
  if (encoding_ == Encoding::Windows1252) return DecodeWindows1252(raw);
  // A mark at the start of a later line is text, as in the whole file decoded
  // at once (the file's own mark is skipped before the first line).
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  return utf8.decode(raw);
}

bool LineReader::WholeFileIsUtf8() {
  // A stream that cannot go back is judged by the line in hand.
  if (in_.isSequential()) return ValidUtf8(raw_);
  const qint64 resume = in_.pos();
  bool valid = in_.seek(start_);
  // Pieces are cut just before a byte that starts a character (or is ASCII),
  // so no character is split and the file is valid when every piece is.
  QByteArray piece;
  QByteArray chunk(kBlockBytes, Qt::Uninitialized);
  while (valid) {
    const qint64 got = in_.read(chunk.data(), kBlockBytes);
    if (got <= 0) break;
    piece.append(chunk.constData(), got);
    qsizetype cut = piece.size();
    while (cut > 0 && (static_cast<unsigned char>(piece[cut - 1]) & 0xC0) == 0x80) --cut;
    if (cut > 0) --cut;  // the last character may still be incomplete
    if (cut == 0) {
      // Only continuation bytes so far: more than a character can hold is invalid.
      if (piece.size() > 4) valid = false;
      continue;
    }
    valid = ValidUtf8(QByteArrayView(piece).first(cut));
    piece.remove(0, cut);
  }
  if (valid) valid = ValidUtf8(piece);
  in_.seek(resume);
  return valid;
}

bool LineReader::Rewind() {
  if (in_.isSequential() || !in_.seek(start_)) return false;
  block_.clear();
  pos_ = 0;
  eof_ = false;
  cut_ = false;
  ended_ = false;
  bomChecked_ = false;
  lineNumber_ = 0;
  return true;
}

}  // namespace Platform
