// The line tokeniser and the quoted-value reader, against the worked examples
// of their rules.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <iterator>
#include <random>

#include "exchange/cgats_text.h"

using CgatsText::ConvertLine;
using CgatsText::GetQuotedString;

namespace {
// ␣ blank, ⇥ TAB, ″ quote in the table below are written as " ", "\t", "\"".
struct Case {
  const char* in;
  const char* out;
};

// The worked examples of the tokeniser's rules.
const Case kConvertCases[] = {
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
    // Printable ASCII fields with one TAB between two, as data rows are:
    // the line itself and a TAB, unless it ends in one.
    {"1\t380\t3.2000\t390\t3.4100", "1\t380\t3.2000\t390\t3.4100\t"},
    {"1\t380\t3.2000\t", "1\t380\t3.2000\t"},
    {"A~!#$%&'()*+,-./09:;<=>?@[\\]^_`{|}", "A~!#$%&'()*+,-./09:;<=>?@[\\]^_`{|}\t"},
    {"Z", "Z\t"},
    // Nearly so: a first TAB, two TABs, a blank, a quote, a control
    // character or one past ASCII each take the rules above.
    {"\t1\t380", "1\t380\t"},
    {"1\t\t380", "1\t380\t"},
    {"1\t380\t\t", "1\t380\t"},
    {"1\t 380", "1\t380\t"},
    {"1\t\"a\tb\"", "1\t\"a\tb\"\t"},
    {"1\t3\x7f" "80", "1\t380\t"},
    {"1\t\xe9" "80", "1\t\xe9" "80\t"},
    // Lines are looked at eight characters at a time, the last eight ending
    // at the line's end: TABs in every place of the eight, two side by side
    // across two eights or where the last overlaps the one before.
    {"ab\tcd\tef\tgh\tij", "ab\tcd\tef\tgh\tij\t"},
    {"1234567\t89abcdefg\th", "1234567\t89abcdefg\th\t"},
    {"1234567\t\t89abcdefg", "1234567\t89abcdefg\t"},
    {"12345678a\t\tb", "12345678a\tb\t"},
    {"1234567\t\tabc", "1234567\tabc\t"},
    {"1234567\"", "1234567\"\t"},
    {"12345678 ", "12345678\t\t"},
};
}  // namespace

TEST(CgatsText, ConvertLineWorkedExamples) {
  for (const Case& c : kConvertCases)
    EXPECT_EQ(ConvertLine(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

// Each worked example, and the same behind a long first field (a line of a
// data row is read in longer steps than a short line), converts by the
// rules and counts the TABs it leaves. Behind the field, an example's first
// character is no longer the line's first, so only those that begin with a
// character of a field keep their conversion.
TEST(CgatsText, ConvertLineCountsTheTabsItLeaves) {
  const QString lead(70, QLatin1Char('Q'));
  for (const Case& c : kConvertCases) {
    const QString in = QString::fromLatin1(c.in);
    const bool leadKeeps = !in.isEmpty() && in[0].unicode() > 32 && in[0].unicode() != 127;
    for (const bool longLine : {false, true}) {
      if (longLine && !leadKeeps) continue;
      qsizetype tabs = -1;
      const QString out = ConvertLine(longLine ? lead + in : in, tabs);
      EXPECT_EQ(out, (longLine ? lead : QString()) + QString::fromLatin1(c.out)) << c.in << (longLine ? ", long" : "");
      EXPECT_EQ(tabs, out.count(QLatin1Char('\t'))) << c.in << (longLine ? ", long" : "");
    }
  }
}

// Field 1 of the converted line, judged without converting the line: for
// every worked example its field 1 (in any case) is found and a word one
// character longer or shorter is not; then the lines a data block may hold
// where END_DATA is asked for.
TEST(CgatsText, FirstFieldIsFieldOneOfTheConvertedLine) {
  for (const Case& c : kConvertCases) {
    const QString line = QString::fromLatin1(c.in);
    const QByteArray first = CgatsText::Field(QString::fromLatin1(c.out), 1).toLatin1();
    EXPECT_TRUE(CgatsText::FirstFieldIs(line, QLatin1String(first))) << c.in;
    EXPECT_TRUE(CgatsText::FirstFieldIs(line, QLatin1String(first.toLower()))) << c.in;
    const QByteArray longer = first + "X";
    EXPECT_FALSE(CgatsText::FirstFieldIs(line, QLatin1String(longer))) << c.in;
    if (!first.isEmpty()) {
      const QByteArray shorter = first.chopped(1);
      EXPECT_FALSE(CgatsText::FirstFieldIs(line, QLatin1String(shorter))) << c.in;
    }
  }
  const struct {
    const char* line;
    bool endData;
  } lines[] = {
      {"END_DATA", true},          {"  end_data\t", true},     {"End_Data junk", true},
      {"END\x01_DATA\r", true},    {"\x7f" "END_DATA", true},   {"END_DATAX", false},
      {"END_DAT", false},           {"\"END_DATA\"", false},     {"END_DATA\"", false},
      {"1\tEND_DATA", false},       {"", false},                 {"\t\t", false},
      {"\"END \"x", false},          {"E N D_DATA", false},       {"END_DATA\t1\t2", true},
  };
  for (const auto& l : lines)
    EXPECT_EQ(CgatsText::FirstFieldIs(QString::fromLatin1(l.line), QLatin1String("END_DATA")), l.endData) << l.line;
}

// A split row's field n is Field(text, n): made anew for each text, one row
// after another in the same SplitRow, a longer row's fields never outlive it.
TEST(CgatsText, SplitRowFieldsAreThoseOfTheTextSplitLast) {
  // Rows of more fields than the room of the rows before, and of TABs in
  // every place of eight characters, side by side too.
  QString many, dense;
  for (int k = 0; k < 40; ++k) many += QStringLiteral("%1\t%2\t").arg(380 + k).arg(0.03125 * k);
  for (int k = 0; k < 30; ++k) dense += QString(k % 3, QLatin1Char('x')) + QLatin1Char('\t');
  const QString rows[] = {QStringLiteral("1\t380\t3.2\t390\t3.4"), QStringLiteral("A01\t\tx"), QString(),
                          QStringLiteral("only"), QStringLiteral("\t"), QStringLiteral("a\tb\t"), many,
                          QStringLiteral("a\tb"), dense, many + dense + many};
  CgatsText::SplitRow kept;
  for (const QString& text : rows) {
    const std::string r = text.toStdString();
    kept.Split(text);
    const CgatsText::SplitRow fresh(text);
    const qsizetype count = CgatsText::FieldCount(text);
    EXPECT_EQ(kept.Count(), count) << r;
    EXPECT_EQ(fresh.Count(), count) << r;
    for (qsizetype n = 0; n <= count + 1; ++n) {
      EXPECT_EQ(kept(n).toString(), CgatsText::Field(text, n)) << r << " field " << n;
      EXPECT_EQ(fresh(n).toString(), CgatsText::Field(text, n)) << r << " field " << n;
    }
  }
}

namespace {
// ConvertLine's rules, one character at a time: a character of text (any
// but a blank, a TAB, a quote mark or one dropped) or a quote mark is kept,
// a quote mark opening or closing a quoted text; a blank in a quoted text
// is kept; any other blank or TAB gives a TAB unless it comes first in the
// line or right after another blank or TAB; control characters (0-8, 10-31,
// 127, 255) are dropped; the line ends with a TAB unless its last character
// is one.
QString ByTheRules(const QString& line, qsizetype& tabs) {
  QString out;
  tabs = 0;
  bool first = true, quoted = false, afterGap = false;
  for (const QChar ch : line) {
    const char16_t c = ch.unicode();
    const bool dropped = c <= 8 || (c >= 10 && c <= 31) || c == 127 || c == 255;
    if (c == u' ' || c == u'\t') {
      if (!first) {
        if (c == u' ' && quoted)
          out += ch;
        else if (!afterGap) {
          out += QLatin1Char('\t');
          ++tabs;
        }
      }
      afterGap = true;
      continue;
    }
    afterGap = false;
    if (dropped) continue;
    out += ch;
    first = false;
    if (c == u'"') quoted = !quoted;
  }
  if (line.isEmpty() || line.back() != QLatin1Char('\t')) {
    out += QLatin1Char('\t');
    ++tabs;
  }
  return out;
}
}  // namespace

// Lines of every length up to a hundred characters, of characters of text,
// quote marks, blanks, TABs (often side by side), control characters and
// characters past ASCII, mostly of plain fields (as data rows are, in
// whose long runs the tokeniser looks at eight characters at a time),
// convert by the rules and count the TABs they leave, wherever in the line
// each character stands.
TEST(CgatsText, ConvertLineOfAnyCharactersAnywhereFollowsTheRules) {
  std::mt19937_64 next(0x2545F4914F6CDD1Dull);  // fixed: every run tries the same lines
  const char16_t rare[] = {u' ', u'\t', u'"', 1, 127, 255, 0xE9, 0x20AC, u'\r'};
  for (int round = 0; round < 6000; ++round) {
    const qsizetype length = static_cast<qsizetype>(next() % 101);
    // How often a character is other than a field's or its TAB.
    const std::uint64_t rareOne = 2 + next() % 40;
    QString line;
    for (qsizetype k = 0; k < length; ++k) {
      const std::uint64_t r = next();
      if (r % rareOne == 0)
        line += QChar(rare[(r >> 8) % std::size(rare)]);
      else if ((r >> 16) % 5 == 0)
        line += QLatin1Char('\t');
      else
        line += QChar(static_cast<char16_t>(u'0' + (r >> 24) % 43));  // digits, punctuation, capitals
    }
    qsizetype expectedTabs = -1, tabs = -1;
    const QString expected = ByTheRules(line, expectedTabs);
    const QString got = ConvertLine(line, tabs);
    ASSERT_EQ(got, expected) << line.toStdString();
    ASSERT_EQ(tabs, expectedTabs) << line.toStdString();
    // A line that converts to itself is the line with a TAB after it, unless
    // it ends in one; the TABs are those of the converted line.
    qsizetype itsTabs = -1;
    if (CgatsText::ConvertsToItself(line, itsTabs)) {
      ASSERT_EQ(line.endsWith(QLatin1Char('\t')) ? line : line + QLatin1Char('\t'), expected) << line.toStdString();
      ASSERT_EQ(itsTabs + (line.endsWith(QLatin1Char('\t')) ? 0 : 1), expectedTabs) << line.toStdString();
    }
  }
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
namespace {
// A file of the folder holding `bytes`.
QString FileOf(const QTemporaryDir& dir, const QByteArray& bytes) {
  const QString path = dir.filePath(QStringLiteral("in.txt"));
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  return path;
}
}  // namespace

TEST(CgatsText, LineSourceFromAFileReadsAsTheLines) {
  QTemporaryDir dir;
  const QString path = FileOf(dir, "\xEF\xBB\xBFone\r\ntwo\rGr\xFCn\n\nlast");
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

// A line passed over with Skip is read past as ReadLine reads it; the next
// line, read into the room the last one took, leaves a copy of that line
// held elsewhere as it was.
TEST(CgatsText, LineSourceSkipLeavesALineHeldAsItWas) {
  QTemporaryDir dir;
  CgatsText::LineSource in;
  ASSERT_TRUE(in.Open(FileOf(dir, "first line\r\nsecond\r\nthird, longer line\r\nlast")));
  const QString held = in.PeekLine();
  in.Skip();
  EXPECT_EQ(in.LineNumber(), 1);
  EXPECT_EQ(held, QStringLiteral("first line"));
  EXPECT_EQ(in.PeekLine(), QStringLiteral("second"));
  in.Skip();  // no copy of "second" held: "third, longer line" takes its room
  const QString third = in.PeekLine();
  EXPECT_EQ(third, QStringLiteral("third, longer line"));
  in.Skip();
  EXPECT_EQ(third, QStringLiteral("third, longer line"));
  EXPECT_EQ(in.ReadLine(), QStringLiteral("last"));
  EXPECT_TRUE(in.AtEnd());
  in.Skip();
  EXPECT_EQ(in.LineNumber(), 4);
  EXPECT_EQ(held, QStringLiteral("first line"));
}
