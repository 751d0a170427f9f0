// SPDX-License-Identifier: MIT
#include "platform/line_reader.h"

#include <QIODevice>
#include <QStringDecoder>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/text.h"
#include "platform/text_compare.h"

namespace Platform {

namespace {

constexpr qint64 kBlockBytes = 64 * 1024;

using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
using Bytes8 = std::uint8_t __attribute__((vector_size(8)));
using Units8 = std::uint16_t __attribute__((vector_size(16)));

// Where the line that begins at `from` ends in the n bytes at `d`: its LF
// or CR, or n. A short line's end is looked for sixteen bytes at a time,
// a longer one's by the library's wider search.
qsizetype LineEndAt(const char* d, qsizetype from, qsizetype n) {
  qsizetype i = from;
  for (int k = 0; k < 4 && n - i >= 16; ++k, i += 16) {
    Bytes16 v;
    std::memcpy(&v, d + i, sizeof v);
    const Bytes16 ends = reinterpret_cast<Bytes16>((v == '\n') | (v == '\r'));
    std::uint64_t h[2];
    std::memcpy(h, &ends, sizeof h);
    if (h[0] != 0) return i + std::countr_zero(h[0]) / 8;
    if (h[1] != 0) return i + 8 + std::countr_zero(h[1]) / 8;
  }
  qsizetype end = n;
  if (const void* lf = std::memchr(d + i, '\n', static_cast<std::size_t>(n - i))) end = static_cast<const char*>(lf) - d;
  if (const void* cr = std::memchr(d + i, '\r', static_cast<std::size_t>(end - i))) end = static_cast<const char*>(cr) - d;
  return end;
}

// The `len` bytes (under 64) as UTF-16 units at `out`, eight at a time
// where there are eight (the last eight ending at the line's end); whether
// all of them are ASCII.
bool Widened(const char* bytes, qsizetype len, char16_t* out) {
  if (len < 8) {
    unsigned high = 0;
    for (qsizetype k = 0; k < len; ++k) {
      const unsigned char b = static_cast<unsigned char>(bytes[k]);
      high |= b;
      out[k] = b;
    }
    return high < 0x80;
  }
  std::uint64_t high = 0;
  const auto eight = [&](qsizetype at) {
    Bytes8 b;
    std::memcpy(&b, bytes + at, sizeof b);
    std::uint64_t x;
    std::memcpy(&x, &b, sizeof x);
    high |= x;
    const Units8 u = __builtin_convertvector(b, Units8);
    std::memcpy(out + at, &u, sizeof u);
  };
  for (qsizetype at = 0; at + 8 <= len; at += 8) eight(at);
  eight(len - 8);
  return (high & 0x8080808080808080ull) == 0;
}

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
    // The first CR or LF, or the block's end.
    const qsizetype i = LineEndAt(d, pos_, n);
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
    const qsizetype i = LineEndAt(d, pos_, n);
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
    if (line.isDetached()) {
      // (Most lines of a data block are as long as the one before.)
      if (line.size() != len) line.resize(len);
    }
    else
      line = QString(len, Qt::Uninitialized);
    if (Widened(bytes, len, reinterpret_cast<char16_t*>(line.data()))) return true;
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
