// SPDX-License-Identifier: MIT
// The line reader gives the lines SplitLines(DecodeText(whole file)) gives,
// for every line end, a byte-order mark, a CR LF split between two blocks,
// and a file whose encoding shows only after its first lines; a line over
// the limit is cut and says so; Rewind starts again.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QStringList>

#include "platform/line_reader.h"
#include "platform/text.h"

namespace {

QStringList ReadAll(const QByteArray& bytes, qsizetype maxLine = Platform::LineReader::kDefaultMaxLineBytes) {
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  Platform::LineReader reader(buffer, maxLine);
  QStringList lines;
  QString line;
  while (reader.Next(line)) lines << line;
  return lines;
}

}  // namespace

// Lines of every length up to 80 bytes, each line end after each (LF, CR LF,
// CR), and with a character past ASCII at every place of a line of up to
// 40 (a short line is widened eight bytes at a time and its end looked for
// sixteen at a time).
QByteArray LinesOfEveryLength(const QByteArray& other) {
  const char* const ends[] = {"\n", "\r\n", "\r"};
  QByteArray bytes;
  int k = 0;
  for (int length = 0; length <= 80; ++length)
    for (const char* end : ends) bytes += QByteArray(length, static_cast<char>('a' + k++ % 26)) + end;
  for (int length = 1; length <= 40; ++length)
    for (int at = 0; at < length; ++at)
      bytes += QByteArray(at, 'b') + other + QByteArray(length - at - 1, 'c') + ends[k++ % 3];
  return bytes;
}

TEST(LineReader, GivesTheLinesOfTheWholeFileDecoded) {
  const QByteArray block(64 * 1024 - 1, 'a');  // the reader's block is 64 KiB
  const struct Case {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"empty", ""},
      {"one line without an end", "abc"},
      {"LF, CR LF and CR", "a\nb\r\nc\rd"},
      {"final line end adds no line", "a\r\n"},
      {"empty lines", "\n\n\r\r\n"},
      {"byte-order mark", "\xEF\xBB\xBFone\ntwo"},
      {"byte-order mark alone", "\xEF\xBB\xBF"},
      {"a mark later is text", "x\n\xEF\xBB\xBFy"},
      {"UTF-8", "Gr\xC3\xBCn\n\xE2\x82\xAC"},
      {"Windows-1252", "Gr\xFCn\n\x80"},
      // ASCII lines first, then a UTF-8 line, then a byte that is no UTF-8:
      // the file as a whole is Windows-1252, the UTF-8 line too.
      {"invalid UTF-8 after valid UTF-8", "a\nGr\xC3\xBCn\nb\n\xFF"},
      {"UTF-8 character across a block", block + "\xC3\xBC\nz"},
      {"CR LF across a block", block + "\r\nz"},
      {"CR at the end of a block", block + "\rz"},
      // The same after a first line, which is read apart (a byte-order
      // mark may start it).
      {"CR LF across a block after a line", "x\n" + block.chopped(2) + "\r\nz"},
      {"CR at the end of a block after a line", "x\n" + block.chopped(2) + "\rz"},
      {"incomplete character at the end", "ab\n\xE2\x82"},
      {"NUL bytes", QByteArray("a\0b\nc", 5)},
      // Lines short and long (read in longer steps), ASCII or not, inside
      // one block.
      {"long UTF-8 line", QByteArray(100, 'a') + "\xC3\xBC\nz"},
      {"long Windows-1252 line", "x\n" + QByteArray(100, 'a') + "\xFC\nz"},
      {"short lines after a long one", QByteArray(100, 'a') + "\nb\r\ncc\rddd"},
      {"lines of every length, UTF-8", LinesOfEveryLength("\xC3\xBC")},
      {"lines of every length, Windows-1252", LinesOfEveryLength("\xFC")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadAll(c.bytes), Platform::SplitLines(Platform::DecodeText(c.bytes)));
  }
}

// Each line is read into the room the last one took when no one else holds
// it; a copy held elsewhere keeps its text.
TEST(LineReader, ALineHeldElsewhereKeepsItsText) {
  QByteArray bytes = "a long first line\nshort\n" + QByteArray(80, 'x') + "\nend";
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  Platform::LineReader reader(buffer);
  QString line;
  ASSERT_TRUE(reader.Next(line));
  const QString held = line;
  ASSERT_TRUE(reader.Next(line));
  EXPECT_EQ(line, "short");
  ASSERT_TRUE(reader.Next(line));  // into the room "short" took, no one else holding it
  EXPECT_EQ(line, QString(80, 'x'));
  const QString longHeld = line;
  ASSERT_TRUE(reader.Next(line));
  EXPECT_EQ(line, "end");
  EXPECT_EQ(held, "a long first line");
  EXPECT_EQ(longHeld, QString(80, 'x'));
}

TEST(LineReader, CutsLongLinesAndRewinds) {
  QByteArray bytes = "first\n" + QByteArray(100, 'x') + "\r\nlast";
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  Platform::LineReader reader(buffer, 10);
  QString line;
  ASSERT_TRUE(reader.Next(line));
  EXPECT_EQ(line, "first");
  EXPECT_FALSE(reader.Cut());
  ASSERT_TRUE(reader.Next(line));
  EXPECT_EQ(line, QString(10, 'x'));
  EXPECT_TRUE(reader.Cut());
  ASSERT_TRUE(reader.Next(line));
  EXPECT_EQ(line, "last");  // the rest of the long line is skipped, its line end kept
  EXPECT_FALSE(reader.Cut());
  EXPECT_EQ(reader.LineNumber(), 3);
  EXPECT_FALSE(reader.Next(line));
  EXPECT_TRUE(line.isEmpty());
  ASSERT_TRUE(reader.Rewind());
  EXPECT_EQ(reader.LineNumber(), 0);
  ASSERT_TRUE(reader.Next(line));
  EXPECT_EQ(line, "first");
  EXPECT_TRUE(reader.Good());
}
