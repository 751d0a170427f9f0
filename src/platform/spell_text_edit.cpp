#include "platform/spell_text_edit.h"

#include <hunspell/hunspell.hxx>

#include <QFileInfo>
#include <QLocale>
#include <QMimeData>
#include <QTextCharFormat>

namespace Platform {

namespace {

constexpr const char* kSystemFolder = "/usr/share/hunspell";

bool IsApostrophe(QChar c) { return c == QLatin1Char('\'') || c == QChar(0x2019); }

}  // namespace

// ---- The dictionary -----------------------------------------------------------------

SpellChecker::SpellChecker() {
  const QString folder = QString::fromLatin1(kSystemFolder);
  const QString system = QLocale::system().name();  // "de_DE", "en_US", ...
  Load(folder, system);
  if (!HasDictionary() && system != QLatin1String("en_US")) Load(folder, QStringLiteral("en_US"));
}

SpellChecker::~SpellChecker() = default;

SpellChecker& SpellChecker::Shared() {
  static SpellChecker checker;
  return checker;
}

void SpellChecker::Load(const QString& folder, const QString& name) {
  speller_.reset();
  known_.clear();
  const QString aff = folder + QLatin1Char('/') + name + QStringLiteral(".aff");
  const QString dic = folder + QLatin1Char('/') + name + QStringLiteral(".dic");
  if (!QFileInfo(aff).isReadable() || !QFileInfo(dic).isReadable()) return;
  speller_ = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
}

bool SpellChecker::Check(const QString& word) {
  if (!speller_) return true;
  if (auto it = known_.constFind(word); it != known_.constEnd()) return *it;
  // The dictionaries of the system are UTF-8 or Latin-1; a word Latin-1
  // cannot hold is not in a Latin-1 dictionary's language.
  const bool utf8 = speller_->get_dict_encoding() == "UTF-8";
  bool ok = true;
  if (utf8) {
    ok = speller_->spell(word.toStdString());
  } else {
    bool latin = true;
    for (QChar c : word) latin = latin && c.unicode() < 256;
    ok = latin ? speller_->spell(word.toLatin1().toStdString()) : true;
  }
  known_.insert(word, ok);
  return ok;
}

// ---- Marking a paragraph ----------------------------------------------------------------

SpellHighlighter::SpellHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

QList<QPair<int, int>> SpellHighlighter::Misspelt(const QString& text) {
  QList<QPair<int, int>> out;
  SpellChecker& checker = SpellChecker::Shared();
  if (!checker.HasDictionary()) return out;
  const int n = static_cast<int>(text.size());
  int i = 0;
  while (i < n) {
    if (!text[i].isLetterOrNumber()) {
      ++i;
      continue;
    }
    // A word: letters and digits, with apostrophes between them ("don't").
    const int start = i;
    bool digit = false;
    while (i < n) {
      const QChar c = text[i];
      if (c.isLetterOrNumber() || c.isMark()) {
        digit = digit || c.isDigit();
        ++i;
      } else if (IsApostrophe(c) && i + 1 < n && text[i + 1].isLetter() && i > start) {
        ++i;
      } else {
        break;
      }
    }
    // Numbers, codes and serial numbers ("D65", "2nd") are not words to check.
    if (digit) continue;
    QString word = text.mid(start, i - start);
    word.replace(QChar(0x2019), QLatin1Char('\''));
    if (!checker.Check(word)) out.append({start, i - start});
  }
  return out;
}

void SpellHighlighter::highlightBlock(const QString& text) {
  QTextCharFormat wrong;
  wrong.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
  wrong.setUnderlineColor(Qt::red);
  for (const auto& [start, length] : Misspelt(text)) setFormat(start, length, wrong);
}

// ---- The text area ---------------------------------------------------------------------

SpellTextEdit::SpellTextEdit(QWidget* parent) : QPlainTextEdit(parent) {
  highlighter_ = new SpellHighlighter(document());
}

SpellTextEdit::SpellTextEdit(const QString& text, QWidget* parent) : SpellTextEdit(parent) { setPlainText(text); }

void SpellTextEdit::Recheck() { highlighter_->rehighlight(); }

void SpellTextEdit::insertFromMimeData(const QMimeData* source) {
  // Qt 6.4's text control reads the first format of what is pasted or dropped
  // without asking whether there is one, so clipboard data that offers none
  // would end the program at Ctrl+V. Such data holds nothing to insert.
  if (source == nullptr || source->formats().isEmpty()) return;
  QPlainTextEdit::insertFromMimeData(source);
}

void SpellTextEdit::HideSelectionWithoutFocus() {
  // A text area paints its selection in the inactive colours once it loses
  // the focus; making those the plain colours hides the selection until the
  // area has the focus again.
  QPalette p = palette();
  p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Inactive, QPalette::Base));
  p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Inactive, QPalette::Text));
  setPalette(p);
}

}  // namespace Platform
