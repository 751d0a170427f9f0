#include "platform/dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

namespace {
Dialogs* g_installed = nullptr;
}

Dialogs& Dialogs::instance() {
  if (g_installed) return *g_installed;
  static QtDialogs qt;
  return qt;
}

Dialogs* Dialogs::setInstance(Dialogs* d) {
  Dialogs* previous = g_installed;
  g_installed = d;
  return previous;
}

void MsgBoxAfterFocusChange(const QString& text, QWidget* parent, QLineEdit* select) {
  QPointer<QLineEdit> field(select);
  QTimer::singleShot(0, parent, [text, parent, field] {
    Dialogs::instance().MsgBox(text, parent);
    if (field) field->selectAll();
  });
}

void QtDialogs::MsgBox(const QString& text, QWidget* parent) {
  QMessageBox box(parent);
  box.setWindowTitle(QApplication::applicationName());
  box.setText(text);
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
}

DialogButton QtDialogs::Ask(const QuestionRequest& r) {
  QMessageBox box(r.parent);
  box.setWindowTitle(QApplication::applicationName());
  box.setIcon(QMessageBox::Warning);
  box.setText(r.message);
  box.setInformativeText(r.explanation);
  QPushButton* action = box.addButton(r.actionCaption, QMessageBox::AcceptRole);
  QPushButton* cancel = r.cancelCaption.isEmpty() ? nullptr : box.addButton(r.cancelCaption, QMessageBox::RejectRole);
  QPushButton* alternate =
      r.alternateCaption.isEmpty() ? nullptr : box.addButton(r.alternateCaption, QMessageBox::DestructiveRole);
  box.setDefaultButton(action);
  if (cancel) box.setEscapeButton(cancel);
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  if (clicked == action) return DialogButton::Action;
  if (alternate && clicked == alternate) return DialogButton::Alternate;
  return DialogButton::Cancel;
}

QString QtDialogs::OpenFile(const FileRequest& r) {
  return QFileDialog::getOpenFileName(r.parent, r.title, r.name, r.filter);
}

namespace FileFilters {

namespace {
// The patterns of an entry, "JPEG (*.jpg *.jpeg)": those in its last parentheses.
QStringList Patterns(const QString& entry) {
  const qsizetype open = entry.lastIndexOf(QLatin1Char('(')), close = entry.lastIndexOf(QLatin1Char(')'));
  if (open < 0 || close < open) return {};
  return entry.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}
}  // namespace

QString EntryForName(const QString& filter, const QString& path) {
  const QString name = QFileInfo(path).fileName();
  if (name.isEmpty()) return {};
  for (const QString& entry : filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts)) {
    for (const QString& pattern : Patterns(entry)) {
      const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
                                  QRegularExpression::CaseInsensitiveOption);
      if (re.match(name).hasMatch()) return entry;
    }
  }
  return {};
}

QString DefaultSuffix(const QString& entry) {
  const QStringList patterns = Patterns(entry);
  if (patterns.isEmpty() || !patterns.first().startsWith(QStringLiteral("*."))) return {};
  const QString suffix = patterns.first().mid(2);
  // "*.*" or "*.t?t" names no one extension.
  if (suffix.isEmpty() || suffix.contains(QLatin1Char('*')) || suffix.contains(QLatin1Char('?'))) return {};
  return suffix;
}

}  // namespace FileFilters

QString QtDialogs::SaveFile(const FileRequest& r) {
  const QFileInfo proposed(r.name);
  const QString folder = r.name.contains(QLatin1Char('/')) ? proposed.path() : QString();
  QFileDialog dialog(r.parent, r.title, folder, r.filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The type shown chosen is the proposed name's, and a name typed without an
  // extension takes the chosen type's.
  if (const QString entry = FileFilters::EntryForName(r.filter, r.name); !entry.isEmpty())
    dialog.selectNameFilter(entry);
  dialog.setDefaultSuffix(FileFilters::DefaultSuffix(dialog.selectedNameFilter()));
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog](const QString& entry) { dialog.setDefaultSuffix(FileFilters::DefaultSuffix(entry)); });
  if (!proposed.fileName().isEmpty()) dialog.selectFile(proposed.fileName());
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles().value(0);
}

bool QtDialogs::SelectColor(QColor& colour, const QString& prompt, QWidget* parent) {
  const QColor chosen = QColorDialog::getColor(colour, parent, prompt);
  if (!chosen.isValid()) return false;
  colour = chosen;
  return true;
}
