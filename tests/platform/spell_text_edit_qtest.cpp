// The spell-checked text area: misspelt words get the red wavy underline as
// they are typed, known words and numbers do not, and without a dictionary
// nothing is marked while typing goes on as in any text area. The words are
// checked against the system's American English Hunspell dictionary.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

#include "platform/spell_text_edit.h"

using Platform::SpellChecker;
using Platform::SpellHighlighter;
using Platform::SpellTextEdit;

namespace {

const QString kSystemFolder = QStringLiteral("/usr/share/hunspell");

// The words of the first paragraph that carry the spell-check underline.
QStringList MarkedWords(const SpellTextEdit& edit) {
  QStringList out;
  const QTextBlock block = edit.document()->firstBlock();
  for (const QTextLayout::FormatRange& r : block.layout()->formats())
    if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
      out << block.text().mid(r.start, r.length);
  return out;
}

}  // namespace

class SpellTextEditTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { SpellChecker::Shared().Load(kSystemFolder, QStringLiteral("en_US")); }

  void wordsAreMarkedAsTheyAreTyped() {
    if (!SpellChecker::Shared().HasDictionary()) QSKIP("the en_US Hunspell dictionary is not installed");
    SpellTextEdit edit;
    edit.show();
    QTest::keyClicks(&edit, QStringLiteral("measurment"));
    QCOMPARE(MarkedWords(edit), QStringList{QStringLiteral("measurment")});
    // Mending the word takes the mark away at once.
    for (int i = 0; i < 4; ++i) edit.moveCursor(QTextCursor::Left);
    QTest::keyClicks(&edit, QStringLiteral("e"));
    QCOMPARE(edit.toPlainText(), QStringLiteral("measurement"));
    QCOMPARE(MarkedWords(edit), QStringList{});
  }

  void whatCountsAsAWord() {
    if (!SpellChecker::Shared().HasDictionary()) QSKIP("the en_US Hunspell dictionary is not installed");
    struct Case {
      const char* text;
      QStringList marked;
    };
    const Case cases[] = {
        {"measurement measurment", {"measurment"}},
        {"Measured under D65 at 2nd try, sample 42", {}},  // words holding digits are codes, not words
        {"don't can\u2019t", {}},                          // apostrophes inside a word, straight or typographic
        {"'quoted' (brackets), commas; teh", {"teh"}},     // punctuation is not part of a word
        {"", {}},
        {"\u00e9t\u00e9 zzzqx", {"\u00e9t\u00e9", "zzzqx"}},  // letters outside ASCII are looked up too
    };
    for (const Case& c : cases) {
      const QString text = QString::fromUtf8(c.text);
      QStringList got;
      for (const auto& [start, length] : SpellHighlighter::Misspelt(text)) got << text.mid(start, length);
      QCOMPARE(got, c.marked);
    }
  }

  void theNotesAreaMarksEveryParagraph() {
    if (!SpellChecker::Shared().HasDictionary()) QSKIP("the en_US Hunspell dictionary is not installed");
    SpellTextEdit edit(QStringLiteral("Lamp in the hallway\nflikers a lot\nnew tube"));
    int markedBlocks = 0;
    for (QTextBlock b = edit.document()->begin(); b.isValid(); b = b.next())
      for (const QTextLayout::FormatRange& r : b.layout()->formats())
        if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline) {
          QCOMPARE(b.text().mid(r.start, r.length), QStringLiteral("flikers"));
          ++markedBlocks;
        }
    QCOMPARE(markedBlocks, 1);
  }

  void withoutADictionaryNothingIsMarked() {
    SpellChecker::Shared().Load(QStringLiteral("/nonexistent-folder"), QStringLiteral("en_US"));
    QVERIFY(!SpellChecker::Shared().HasDictionary());
    SpellTextEdit edit;
    edit.show();
    QTest::keyClicks(&edit, QStringLiteral("measurment teh"));
    QCOMPARE(edit.toPlainText(), QStringLiteral("measurment teh"));
    QCOMPARE(MarkedWords(edit), QStringList{});
    QVERIFY(SpellHighlighter::Misspelt(QStringLiteral("measurment")).isEmpty());
    QVERIFY(SpellChecker::Shared().Check(QStringLiteral("zzzqx")));
  }

  void aDictionaryFoundLaterMarksTheTextOnRecheck() {
    SpellChecker::Shared().Load(QStringLiteral("/nonexistent-folder"), QStringLiteral("en_US"));
    SpellTextEdit edit(QStringLiteral("measurment"));
    QCOMPARE(MarkedWords(edit), QStringList{});
    SpellChecker::Shared().Load(kSystemFolder, QStringLiteral("en_US"));
    if (!SpellChecker::Shared().HasDictionary()) QSKIP("the en_US Hunspell dictionary is not installed");
    edit.Recheck();
    QCOMPARE(MarkedWords(edit), QStringList{QStringLiteral("measurment")});
  }

  // Ctrl+V with clipboard data that offers no format (Qt 6.4's
  // text control read the first format of the empty list and the program
  // ended): nothing is inserted and the area goes on taking text, pasted
  // or typed.
  void dataWithoutAFormatInsertsNothing() {
    SpellTextEdit edit(QStringLiteral("note"));
    edit.show();
    edit.moveCursor(QTextCursor::End);
    QGuiApplication::clipboard()->setMimeData(new QMimeData);
    QVERIFY(QGuiApplication::clipboard()->mimeData()->formats().isEmpty());
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.toPlainText(), QStringLiteral("note"));
    QGuiApplication::clipboard()->setText(QStringLiteral(" pasted"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClicks(&edit, QStringLiteral(" typed"));
    QCOMPARE(edit.toPlainText(), QStringLiteral("note pasted typed"));
    QGuiApplication::clipboard()->clear();
  }
};

QTEST_MAIN(SpellTextEditTest)
#include "spell_text_edit_qtest.moc"
