#pragma once
// A plain text area that marks misspelt words with a red wavy underline as
// the user types. The words are looked up in a Hunspell dictionary shared by
// every area of the program; without a dictionary nothing is marked and the
// area is an ordinary text area.
#include <QHash>
#include <QPlainTextEdit>
#include <QString>
#include <QSyntaxHighlighter>
#include <memory>

class Hunspell;

namespace Platform {

// The program's one dictionary. The first use loads the dictionary of the
// system's language from the system's Hunspell folder, or American English
// when there is none for that language.
class SpellChecker {
 public:
  static SpellChecker& Shared();
  ~SpellChecker();

  // Whether a dictionary was found; without one every word passes.
  bool HasDictionary() const { return speller_ != nullptr; }
  // Whether `word` is spelt right; remembers each answer, since a notes text
  // repeats its words and every keystroke re-checks a paragraph.
  bool Check(const QString& word);

  // Loads the dictionary `name` (such as "en_US": name.aff and name.dic) from
  // `folder`; a folder without it leaves the checker without a dictionary.
  // Tests use it to take the dictionary away.
  void Load(const QString& folder, const QString& name);

 private:
  SpellChecker();
  std::unique_ptr<Hunspell> speller_;
  QHash<QString, bool> known_;
};

// Marks the misspelt words of each paragraph of a document.
class SpellHighlighter : public QSyntaxHighlighter {
  Q_OBJECT
 public:
  explicit SpellHighlighter(QTextDocument* document);

  // The words of `text` that the shared dictionary does not know, as
  // (start, length) pairs in UTF-16 units.
  static QList<QPair<int, int>> Misspelt(const QString& text);

 protected:
  void highlightBlock(const QString& text) override;
};

// The text area with spell checking: the notes and description areas use it.
class SpellTextEdit : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit SpellTextEdit(QWidget* parent = nullptr);
  explicit SpellTextEdit(const QString& text, QWidget* parent = nullptr);

  // Re-marks the whole text (after the dictionary changed).
  void Recheck();

  // Shows the selection only while the area has the focus, as the notes
  // areas of the collection and measurement windows do.
  void HideSelectionWithoutFocus();

 protected:
  void insertFromMimeData(const QMimeData* source) override;

 private:
  SpellHighlighter* highlighter_ = nullptr;
};

}  // namespace Platform
