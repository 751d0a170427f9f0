// SPDX-License-Identifier: MIT
#pragma once
// A text file read one line at a time, for readers whose memory must follow
// what they keep and not the size of the file: at any moment it holds one
// block of the file and the line being handed out.
//
// The lines are those Platform::SplitLines gives for Platform::DecodeText of
// the whole file: CR LF, LF or CR end a line, a final line end adds no empty
// line, a UTF-8 byte-order mark is skipped, and a file that is not valid
// UTF-8 as a whole is read as Windows-1252. Lines of ASCII read the same
// either way, so the file is looked at as a whole only when the first line
// with another byte comes (and then without keeping it).
//
// A line longer than the reader's limit keeps its first `maxLineBytes` bytes;
// the rest of it is skipped and Cut() says so. A reader that cannot use such
// a line refuses the file there.
#include <QByteArray>
#include <QString>
#include <cstdint>

class QIODevice;

namespace Platform {

class LineReader {
 public:
  static constexpr qsizetype kDefaultMaxLineBytes = qsizetype{1} << 20;

  // `device` is open for reading and stays owned by the caller; reading
  // starts at its current position (the start of the text).
  explicit LineReader(QIODevice& device, qsizetype maxLineBytes = kDefaultMaxLineBytes);

  // The next line without its line end; false (and `line` emptied) at the end.
  // A line that no one else holds keeps its room for the next.
  bool Next(QString& line);
  // The next line's bytes as they stand in the file, without decoding.
  bool NextBytes(QByteArray& bytes);
  // Whether the line read last was longer than the limit.
  bool Cut() const { return cut_; }
  // Whether the line read last ended with a line end: false for a last line
  // that the file's end cuts off.
  bool Ended() const { return ended_; }
  // 1-based number of the line read last (0 before the first).
  std::int64_t LineNumber() const { return lineNumber_; }
  // False once the device reported a read error.
  bool Good() const { return good_; }
  // Where reading stopped and the device's reason, for a reader's message
  // ("the file could not be read after line 12 (Input/output error)");
  // empty while Good().
  QString FailureText() const;
  // Back to the first line; false when the device cannot seek.
  bool Rewind();

 private:
  enum class Encoding { Undecided, Utf8, Windows1252 };

  bool Fill();
  // The next line's bytes: where they stand in the block read, or in raw_
  // when the line runs past it; valid until the next read.
  bool NextSpan(const char*& bytes, qsizetype& len);
  bool WholeFileIsUtf8();
  QString Decode(const QByteArray& raw);

  QIODevice& in_;
  qint64 start_ = 0;  // the device position of the text's first byte
  qsizetype max_;
  QByteArray block_;
  qsizetype pos_ = 0;
  bool eof_ = false;
  bool good_ = true;
  bool cut_ = false;
  bool ended_ = false;
  bool bomChecked_ = false;
  std::int64_t lineNumber_ = 0;
  Encoding encoding_ = Encoding::Undecided;
  QByteArray raw_;
};

}  // namespace Platform
