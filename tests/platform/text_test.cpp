// Text comparison, field cleaning, text-file encoding and the clock, ticks and
// dialog stand-ins that tests of other layers rely on.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/recording_dialogs.h"
#include "platform/text.h"
#include "platform/text_compare.h"
#include "platform/ticks.h"

using namespace Platform;

namespace {

TEST(CompareText, IgnoresCase) {
  EXPECT_EQ(CompareText("Reflective", "REFLECTIVE"), 0);
  EXPECT_TRUE(SameText("1931 2-degree", "1931 2-DEGREE"));
  EXPECT_TRUE(SameText(QString::fromUtf8("Überzug"), QString::fromUtf8("überzug")));
  EXPECT_FALSE(SameText("Reflective ", "Reflective"));
  EXPECT_LT(CompareText("apple", "Banana"), 0);
  EXPECT_GT(CompareText("b", "A"), 0);
}

TEST(CompareText, AsciiWithoutQt) {
  static_assert(SameTextAscii("sRGB", "SRGB"));
  static_assert(!SameTextAscii("sRGB", "sRGB "));
  static_assert(CompareTextAscii("adobe", "Bruce") < 0);
  static_assert(CompareTextAscii("ab", "AB") == 0 && CompareTextAscii("ab", "abc") < 0);
  EXPECT_FALSE(SameTextAscii("\xC3\xA9", "\xC3\x89"));  // non-ASCII letters are left alone
}

// Every byte below 0x80, and only such a byte, is ASCII, wherever in a text
// it stands (the check takes many bytes at a time: a byte beyond ASCII at
// every place of a text longer than what it takes at once, and of the rest
// it takes one by one).
TEST(CompareText, AllAsciiEveryByteAndEveryPlace) {
  static_assert(AllAscii("") && AllAscii("Sample 1\tD65") && !AllAscii("\xC3\xA9"));
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    EXPECT_EQ(AllAscii(std::string_view(&c, 1)), byte < 0x80) << byte;
  }
  const std::string ascii = std::string(70, 'a') + std::string("\0\x7F", 2);
  ASSERT_TRUE(AllAscii(ascii));
  for (const char beyond : {'\x80', '\xC3', '\xFF'})
    for (std::size_t at = 0; at < ascii.size(); ++at) {
      std::string text = ascii;
      text[at] = beyond;
      EXPECT_FALSE(AllAscii(text)) << at << " " << static_cast<int>(static_cast<unsigned char>(beyond));
    }
}

TEST(CleanField, ControlCharactersBecomeSpaces) {
  EXPECT_EQ(CleanField(QStringLiteral("a\tb\rc\nd\fe")), "a b c d e");
  EXPECT_EQ(CleanField(QStringLiteral("line1\r\nline2")), "line1  line2");
  EXPECT_EQ(CleanField(QString::fromUtf8("ΔE 2000 – ok")), QString::fromUtf8("ΔE 2000 – ok"));
}

// Text from a damaged or binary file inside a message: every character shows
// a glyph, and the excerpt stays short.
TEST(Excerpt, CleanAndShort) {
  const QString forty(40, u'x');
  const struct {
    const char* name;
    QString text;
    QString shown;
  } cases[] = {
      {"plain text as it is", QStringLiteral("MONITOR_RGB"), QStringLiteral("MONITOR_RGB")},
      {"controls and NUL", QString::fromUtf8("a\x01" "b\0" "c\x1b", 6), QStringLiteral("a?b?c?")},
      {"white space of any kind is a blank", QStringLiteral("a\tb\rc\u2028d"), QStringLiteral("a b c d")},
      {"replacement, format and private characters", QStringLiteral("\uFFFD\u200B\uE000x"),
       QStringLiteral("???x")},
      {"a lone surrogate", QString(QChar(0xD800)) + u'x', QStringLiteral("?x")},
      {"Windows-1252 letters stay", QStringLiteral("\u2030PNG \u00FF\u00FE"), QStringLiteral("\u2030PNG \u00FF\u00FE")},
      {"a character beyond the BMP is one", QStringLiteral("\U0001F600") + QString(39, u'x'),
       QStringLiteral("\U0001F600") + QString(39, u'x')},
      {"forty characters whole", forty, forty},
      {"longer ends in an ellipsis", forty + u'y', forty + QChar(0x2026)},
      {"empty", QString(), QString()},
  };
  for (const auto& c : cases) EXPECT_EQ(Excerpt(c.text).toStdString(), c.shown.toStdString()) << c.name;
  EXPECT_EQ(Excerpt(QStringLiteral("abcdef"), 3), QStringLiteral("abc\u2026"));
  // Of bytes that are no UTF-8 (read as Windows-1252) only printable ASCII
  // stands as it is: the other characters are guesses at bytes.
  EXPECT_EQ(Excerpt(QStringLiteral("\u2030PNG~ \u00FF\u00FE\x01\U0001F600"), 40, ExcerptChars::Ascii),
            QStringLiteral("?PNG~ ????"));
}

// A message as a box shows it: a box wraps at blanks only, so a word longer
// than a line is put on lines of its own, broken after a "/" where it can
// be, its longest parts cut from their end so that an end stays whole.
TEST(BreakLongWords, LongWordsGetLinesOfTheirOwnAndNothingElseChanges) {
  const struct {
    const char* name;
    QString text;
    QString shown;  // at 10 characters a line
  } cases[] = {
      {"words of a line's length stay, however long the line", QStringLiteral("The file \"/a/b.txt\" could not be "
                                                                            "written: Permission denied."),
       QStringLiteral("The file \"/a/b.txt\" could not be written: Permission denied.")},
      {"a path, after its slashes", QStringLiteral("The file \"/home/user/colours/c.txt\" was kept."),
       QStringLiteral("The file\n\"/home/\nuser/\ncolours/\nc.txt\" was kept.")},
      {"a long name, cut from its end", QStringLiteral("Name: abcdefghijklmnopqrstuvwxy.txt"),
       QStringLiteral("Name:\nabcdefghi\njklmnopqrs\ntuvwxy.txt")},
      {"short parts share a line", QStringLiteral("/a/b/c/d/e/f/g/h"), QStringLiteral("/a/b/c/d/\ne/f/g/h")},
      {"at the start, after a line end and after a tab", QStringLiteral("abcdefghijkl\nx\tabcdefghijkl"),
       QStringLiteral("ab\ncdefghijkl\nx\t\nab\ncdefghijkl")},
      {"a character beyond the BMP counts once and is never split",
       QStringLiteral("\U0001F600\U0001F600abcdefghijkl"),
       QStringLiteral("\U0001F600\U0001F600ab\ncdefghijkl")},
      {"empty", QString(), QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BreakLongWords(c.text, 10).toStdString(), c.shown.toStdString());
    // Shown again, it stays as it is.
    EXPECT_EQ(BreakLongWords(c.shown, 10).toStdString(), c.shown.toStdString());
  }

  // A name of 268 bytes (the system's "File name too long"): no line of the
  // message is over 80 characters, every character of the path is there,
  // and the name's last 30 characters stand together on one line.
  const QString path = QStringLiteral("/tmp/qt-abcdef/") + QString(260, u'n') + QStringLiteral(".quorvel");
  const QString message = QStringLiteral("The collection could not be saved.\n\nThe file \"%1\" could not be "
                                         "written: File name too long. Nothing was written.")
                              .arg(path);
  const QString shown = BreakLongWords(message);
  QStringList lines = shown.split(u'\n');
  QString wrapped;
  for (const QString& line : lines) {
    // As a box wraps it: at blanks, to 80 characters.
    QString at;
    for (const QString& word : line.split(u' ')) {
      EXPECT_LE(word.size(), kMessageWordChars) << word.toStdString();
      if (!at.isEmpty() && at.size() + 1 + word.size() > 80) {
        wrapped += at + u'\n';
        at.clear();
      }
      at += (at.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    wrapped += at + u'\n';
  }
  for (const QString& line : wrapped.split(u'\n')) EXPECT_LE(line.size(), 80) << line.toStdString();
  EXPECT_TRUE(shown.contains(path.right(30))) << shown.toStdString();
  const auto squeezed = [](QString t) { return t.remove(u'\n').remove(u' ').toStdString(); };
  EXPECT_EQ(squeezed(shown), squeezed(message));
  EXPECT_TRUE(shown.startsWith(QStringLiteral("The collection could not be saved.\n\nThe file\n\"/tmp/qt-abcdef/")))
      << shown.toStdString();
}

TEST(TextEncoding, DecodeAndEncode) {
  // BOM skipped; valid UTF-8 read as UTF-8.
  EXPECT_EQ(DecodeText(QByteArray("\xEF\xBB\xBF" "ab\xC3\xA9")), QString::fromUtf8("abé"));
  // Not UTF-8: Windows-1252 (0xE9 e-acute, 0x80 euro sign, 0x93/0x94 curly quotes).
  EXPECT_EQ(DecodeText(QByteArray("caf\xE9 \x80 \x93q\x94")), QString::fromUtf8("café € “q”"));
  EXPECT_EQ(DecodeWindows1252(QByteArray("\x81\x9F")), QString::fromUtf8("\u0081Ÿ"));
  // Written: UTF-8 without BOM, every line end CR LF.
  EXPECT_EQ(EncodeText(QString::fromUtf8("a\nb\r\nc\rd é")), QByteArray("a\r\nb\r\nc\r\nd \xC3\xA9"));
  EXPECT_EQ(EncodeText(QStringLiteral("a\r\nb\n"), LineEnd::Lf), QByteArray("a\nb\n"));
}

TEST(TextEncoding, SplitLinesAcceptsEveryLineEnd) {
  EXPECT_EQ(SplitLines(QStringLiteral("a\r\nb\nc\rd")), QStringList({"a", "b", "c", "d"}));
  EXPECT_EQ(SplitLines(QStringLiteral("a\r\n")), QStringList({"a"}));
  EXPECT_EQ(SplitLines(QStringLiteral("a\n\nb")), QStringList({"a", "", "b"}));
  EXPECT_EQ(SplitLines(QStringLiteral("a\r\r\nb")), QStringList({"a", "", "b"}));
  EXPECT_TRUE(SplitLines(QString()).isEmpty());
}

TEST(TextFiles, WriteAndReadBack) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("out.txt");
  const QStringList lines{QString::fromUtf8("Quorvel\t5.0"), QString::fromUtf8("ΔE\tcafé"), ""};
  QString error;
  ASSERT_TRUE(WriteTextLines(path, lines, LineEnd::CrLf, &error)) << error.toStdString();
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("Quorvel\t5.0\r\n\xCE\x94" "E\tcaf\xC3\xA9\r\n\r\n"));
  f.close();
  QStringList back;
  ASSERT_TRUE(ReadTextLines(path, back, &error));
  EXPECT_EQ(back, lines);
}

TEST(TextFiles, FailuresNameTheFile) {
  QTemporaryDir dir;
  const QString missing = dir.filePath("no/such/folder/x.txt");
  QString text, error;
  EXPECT_FALSE(ReadTextFile(missing, text, &error));
  EXPECT_TRUE(error.contains(missing));
  error.clear();
  EXPECT_FALSE(WriteTextFile(missing, "x", LineEnd::CrLf, &error));
  EXPECT_TRUE(error.contains(missing));
}

TEST(TextFiles, FailedSaveKeepsTheOldFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("keep.txt");
  ASSERT_TRUE(WriteTextFile(path, "old"));
  // A folder in the file's place cannot be replaced: the write fails, the folder stays.
  const QString blocked = dir.filePath("blocked");
  ASSERT_TRUE(QDir(dir.path()).mkdir("blocked"));
  EXPECT_FALSE(WriteTextFile(blocked, "new"));
  QString text;
  ASSERT_TRUE(ReadTextFile(path, text));
  EXPECT_EQ(text, "old");
}

TEST(Clock, SqlDateTimeOnAReplacedClock) {
  ScopedClock clock([] { return QDateTime(QDate(2024, 3, 7), QTime(9, 5, 3)); });
  EXPECT_EQ(SqlDateTimeNow(), "2024-03-07 09:05:03");
  EXPECT_EQ(SqlDateTime(QDateTime(QDate(999, 12, 31), QTime(23, 59, 59))), "0999-12-31 23:59:59");
  EXPECT_EQ(SqlDateTime(QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0))), "2024-01-01 00:00:00");
}

TEST(Clock, RealClockHasTheSqlShape) {
  const QString s = SqlDateTimeNow();
  EXPECT_EQ(s.size(), 19);
  EXPECT_EQ(s[4], u'-');
  EXPECT_EQ(s[10], u' ');
  EXPECT_EQ(s[13], u':');
}

TEST(Ticks, ReplacedCounterAndYield) {
  std::int64_t now = 100;
  int yields = 0;
  {
    ScopedTickSource ticks([&] { return now; });
    YieldHook saved = SetYieldHook([&] { ++yields; now += 2; });
    // A busy wait of 10 ticks, as the drivers write it, ends without real time passing.
    const std::int64_t start = Ticks();
    while (Ticks() - start < 10) BackgroundYield();
    EXPECT_EQ(Ticks(), 110);
    EXPECT_EQ(yields, 5);
    SetYieldHook(saved);
  }
  const std::int64_t a = Ticks();
  EXPECT_GE(Ticks(), a);  // the real counter again
  EXPECT_LT(a, 60 * 60 * 24);
}

TEST(RecordingDialogs, RecordsAndAnswersThenRestores) {
  Dialogs* before = &Dialogs::instance();
  {
    RecordingDialogs d;
    EXPECT_EQ(&Dialogs::instance(), &d);
    d.questionAnswers = {DialogButton::Alternate};
    d.openAnswers = {"/tmp/a.qvl"};
    d.colorAnswers = {QColor(1, 2, 3)};

    Dialogs::instance().MsgBox("Hello");
    QuestionRequest q;
    q.message = "Save?";
    q.explanation = "Your changes will be lost if you do not save them.";
    q.actionCaption = "Save...";
    q.alternateCaption = "Do Not Save";
    EXPECT_EQ(Dialogs::instance().Ask(q), DialogButton::Alternate);
    EXPECT_EQ(Dialogs::instance().Ask(q), DialogButton::Cancel);  // script used up: cancel
    EXPECT_EQ(Dialogs::instance().OpenFile({"Open", "*.qvl", {}, nullptr}), "/tmp/a.qvl");
    EXPECT_EQ(Dialogs::instance().SaveFile({"Save", "*.txt", "x.txt", nullptr}), "");
    QColor c(9, 9, 9);
    EXPECT_TRUE(Dialogs::instance().SelectColor(c, "Select the line color"));
    EXPECT_EQ(c, QColor(1, 2, 3));
    EXPECT_FALSE(Dialogs::instance().SelectColor(c, "again"));
    EXPECT_EQ(c, QColor(1, 2, 3));

    EXPECT_EQ(d.messages, QStringList{"Hello"});
    ASSERT_EQ(d.calls.size(), 7u);
    EXPECT_EQ(d.calls[1].buttons, QStringList({"Save...", "Cancel", "Do Not Save"}));
    EXPECT_EQ(d.calls[1].explanation, q.explanation);
    EXPECT_EQ(d.calls[4].name, "x.txt");
    EXPECT_EQ(d.calls[5].kind, RecordingDialogs::Kind::Color);
    EXPECT_EQ(d.calls[5].colour, QColor(9, 9, 9));
  }
  EXPECT_EQ(&Dialogs::instance(), before);
}

}  // namespace

#include "platform/picture_image.h"

namespace {

TEST(PictureImage, SamePixelsOwnedCopy) {
  QImage img;
  {
    Picture p(3, 2);
    p.FillRect(1, 0, 2, 1, Picture::Opaque(10, 20, 30));
    img = Platform::ToQImage(p);
  }
  ASSERT_EQ(img.size(), QSize(3, 2));
  EXPECT_EQ(img.pixel(0, 0), 0u);
  EXPECT_EQ(img.pixel(2, 0), qRgb(10, 20, 30));
  EXPECT_EQ(img.pixel(1, 1), 0u);
  Picture broken(2, 2);
  broken.argb.pop_back();
  EXPECT_TRUE(Platform::ToQImage(broken).isNull());
}

}  // namespace

// A text written as it is made gives the file of its pieces, each encoded as
// a whole text is: bytes that already are what the encoding makes of them go
// as they stand, and a piece with a line end of another kind (a lone CR or
// LF, one cut in two at a piece's end), bytes outside ASCII or bytes that
// are no UTF-8 is encoded as before, wherever in the piece they stand.
TEST(Text, AFileAsMadeHoldsItsPiecesEncoded) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
  };
  const std::string row = "\"S1\"\t380\t0.051200\t390\t0.061200\t400\t0.071200\t";
  const Case cases[] = {
      {"rows of ASCII with CR LF", {row + "\r\n", row + "\r\n" + row + "\r\n", "END_DATA\r\n"}},
      {"a lone LF inside and at the end", {row + "\n" + row + "\r\n", "x\r\nabcdefgh\n"}},
      {"a lone CR", {"abcdefghijk\rlmnopqrstuv\r\n"}},
      {"CR at a piece's end, LF at the next one's start", {row + "\r", "\n" + row + "\r\n"}},
      {"CR LF CR", {"abcdefgh\r\n\rijklmnop"}},
      {"UTF-8 past the first eight bytes", {row + "Tuile \xC3\xA9maill\xC3\xA9\r\n"}},
      {"bytes that are no UTF-8", {"abcdefghij\xFF\xFEklm\r\n", "n\xE2\x82\r\n"}},
      {"a NUL and DEL", {std::string("abc\0defghij\x7Fk\r\n", 15)}},
      {"short pieces", {"a", "\r\n", "", "b\r", "c"}},
  };
  for (const LineEnd end : {LineEnd::CrLf, LineEnd::Lf}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (end == LineEnd::Lf ? " (LF)" : " (CR LF)"));
      QTemporaryDir dir;
      const QString path = dir.filePath(QStringLiteral("f.txt"));
      TextFileAsMade file(path, end);
      QByteArray expected;
      for (const std::string& p : c.pieces) {
        file.Put(std::string_view(p));
        expected += EncodeText(QString::fromUtf8(p.data(), static_cast<qsizetype>(p.size())), end);
      }
      ASSERT_TRUE(file.Commit());
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_EQ(f.readAll().toHex(' ').toStdString(), expected.toHex(' ').toStdString());
    }
  }
}
