// The line tokeniser and the quoted-value reader, against the worked examples
// of their rules.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "exchange/cgats_text.h"

using CgatsText::ConvertLine;
using CgatsText::GetQuotedString;

namespace {
// ␣ blank, ⇥ TAB, ″ quote in the table below are written as " ", "\t", "\"".
struct Case {
  const char* in;
  const char* out;
};
}  // namespace

TEST(CgatsText, ConvertLineWorkedExamples) {
  const Case cases[] = {
      {"ORIGINATOR \"Lab one\"", "ORIGINATOR\t\"Lab one\"\t"},
      {"  NUMBER_OF_FIELDS   41", "NUMBER_OF_FIELDS\t41\t"},
      {"A1 \t 0.05\t\t0.06", "A1\t0.05\t0.06\t"},
      {"A1\t0.05\t", "A1\t0.05\t"},
      {"A1 0.05 ", "A1\t0.05\t\t"},
      {"\"x\ty\" z", "\"x\ty\"\tz\t"},
      {"\"a \tb\" c", "\"a b\"\tc\t"},
      {"ab\"c d\"e", "ab\"c d\"e\t"},
      {"\"open quote", "\"open quote\t"},
      {"A \x01 B", "A\t\tB\t"},
      {"A\r", "A\t"},
      {"", "\t"},
      {"   ", "\t"},
      {"\t\t", ""},
      {" \t", ""},
      {"A\t\r", "A\t\t"},
      {"\"open \t", "\"open "},
      {"AB\x7f" "CD \x7f EF", "ABCD\t\tEF\t"},
      {"AB\xe9 CD\x01\t", "AB\xe9\tCD\t"},
      {"x1~!\"q r\"", "x1~!\"q r\"\t"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ConvertLine(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(CgatsText, ConvertLineKeepsEveryCharacterAbove127ButDel255) {
  // 127 and 255 are dropped; 128..254 (no-break space included) are text.
  EXPECT_EQ(ConvertLine(QString(QChar(127)) + QStringLiteral("A") + QChar(255)), QStringLiteral("A\t"));
  EXPECT_EQ(ConvertLine(QString(QChar(160)) + QStringLiteral("B")), QString(QChar(160)) + QStringLiteral("B\t"));
  // Characters above 255 are text too, so a file written in UTF-8 reads back.
  const QString name = QStringLiteral("Gr\u00fcn \u03bb\u20ac \U0001F600");
  EXPECT_EQ(ConvertLine(QStringLiteral("SAMPLE \"") + name + QStringLiteral("\"")),
            QStringLiteral("SAMPLE\t\"") + name + QStringLiteral("\"\t"));
}

TEST(CgatsText, GetQuotedString) {
  const Case cases[] = {
      {"", ""},
      {"no quote", ""},
      {"one \" quote", ""},
      {"KEY\t\"abc\"\t", "abc"},
      {"KEY\t\"abc\"\tmore\t", "abc"},
      {"\"\"", ""},
      {"\"a\"\"b\"", "a\"b"},
      {"\"abc\"\"\"", "abc\""},
      {"\"ab\"c\"", "abc"},
      {"K\t\"one\"\t\"two\"\t", "one\ttwo"},
      {"K\t\"  padded  \"", "  padded  "},
      // A value with quote marks of its own, each written doubled, reads back whole.
      {"K\t\"\"\"White tile\"\"\"", "\"White tile\""},
      {"K\t\"\"\"\"", "\""},
      {"K\t\"a\"\"\"\"b\"", "a\"\"b"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetQuotedString(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(CgatsText, LineSourceReadsEmptyLinesPastTheEnd) {
  CgatsText::LineSource in(QStringList{QStringLiteral("a"), QStringLiteral("b")});
  EXPECT_FALSE(in.AtEnd());
  EXPECT_EQ(in.ReadLine(), QStringLiteral("a"));
  EXPECT_EQ(in.ReadLine(), QStringLiteral("b"));
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(in.ReadLine(), QString());
  EXPECT_TRUE(in.AtEnd());
  EXPECT_FALSE(in.Open(QString()));
}

// Read from a file, a line at a time, the source behaves as one built from
// the file's lines: the same lines, the end test, the line after, the count
// (in a pass that leaves the position alone) and a second pass.
TEST(CgatsText, LineSourceFromAFileReadsAsTheLines) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("in.txt"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("\xEF\xBB\xBFone\r\ntwo\rGr\xFCn\n\nlast");
  f.close();
  CgatsText::LineSource file;
  ASSERT_TRUE(file.Open(path));
  CgatsText::LineSource list(QStringList{"one", "two", QString::fromUtf8("Gr\xC3\xBCn"), "", "last"});
  for (CgatsText::LineSource* in : {&file, &list}) {
    EXPECT_EQ(in->ReadLine(), "one");
    EXPECT_EQ(in->PeekLine(), "two");
    EXPECT_EQ(in->Count(), 5);
    EXPECT_EQ(in->LineNumber(), 1);
    EXPECT_EQ(in->ReadLine(), "two");
    EXPECT_EQ(in->ReadLine(), QString::fromUtf8("Gr\xC3\xBCn"));  // the file is Windows-1252
    EXPECT_EQ(in->ReadLine(), "");
    EXPECT_FALSE(in->AtEnd());
    EXPECT_EQ(in->ReadLine(), "last");
    EXPECT_TRUE(in->AtEnd());
    EXPECT_EQ(in->LineNumber(), 5);
    EXPECT_EQ(in->ReadLine(), QString());
    EXPECT_EQ(in->LineNumber(), 5);
    in->Rewind();
    EXPECT_EQ(in->ReadLine(), "one");
  }
  QString error;
  EXPECT_FALSE(file.Open(dir.filePath(QStringLiteral("none.txt")), &error));
  EXPECT_TRUE(error.startsWith(QStringLiteral("The file \"")));
}
