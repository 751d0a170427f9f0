#include "platform/dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QWindow>

#include "platform/form_fit.h"
#include "platform/text.h"

namespace {
Dialogs* g_installed = nullptr;

// Centres its dialog as the dialog is shown: the dialog's own show handling
// runs first, so the size it takes then is the size centred. Keeps it above
// the program's windows while the program is the one in use.
class CentreOnShow : public QObject {
 public:
  CentreOnShow(QWidget* dialog, const QWidget* actedIn) : QObject(dialog), dialog_(dialog), actedIn_(actedIn) {
    setObjectName(QStringLiteral("CentreOnShow"));
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
      if (!dialog_->isVisible()) return;
      StayOnTop(state);
      // Back in the program: over its floating windows again.
      if (state == Qt::ApplicationActive) dialog_->raise();
    });
  }
  void SetActedIn(const QWidget* actedIn) { actedIn_ = actedIn; }

  bool eventFilter(QObject* o, QEvent* e) override {
    if (o != dialog_ || e->type() != QEvent::Show) return false;
    static_cast<QObject*>(dialog_)->event(e);
    if (QWindow* w = dialog_->windowHandle()) {
      // A dialog that belongs to one window is raised by the window manager
      // as part of that window, which is under the floating windows: one
      // that belongs to the program as a whole is raised on its own, above
      // them, whatever the window manager activates while it comes up.
      w->setTransientParent(nullptr);
      StayOnTop(QGuiApplication::applicationState());
    }
    const QWidget* over = actedIn_.data();
    if (over == dialog_ || (over && !over->isVisible())) over = nullptr;
    const QRect area = FormFit::AvailableArea(over ? over : dialog_);
    const QMargins frame = FormFit::FrameMargins(dialog_);
    const QSize size = dialog_->size().grownBy(frame);
    FormFit::PlaceFrameAt(dialog_, FormFit::CentredPosition(over ? FormFit::FrameRect(over) : area, size, area),
                          frame, area);
    return true;
  }

 private:
  // Above every window while the program is in use; once the user turns to
  // another program, that program's windows may come over it.
  void StayOnTop(Qt::ApplicationState state) {
    if (QWindow* w = dialog_->windowHandle())
      w->setFlag(Qt::WindowStaysOnTopHint, state == Qt::ApplicationActive);
  }

  QWidget* dialog_;
  QPointer<const QWidget> actedIn_;
};

CentreOnShow* CentringOf(const QWidget* dialog) {
  return dialog ? dialog->findChild<CentreOnShow*>(QStringLiteral("CentreOnShow"), Qt::FindDirectChildrenOnly)
                : nullptr;
}
}  // namespace

void OpenAboveAll(QWidget* dialog, const QWidget* actedIn) {
  if (!dialog) return;
  dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  if (!actedIn) actedIn = QApplication::activeWindow();
  if (actedIn) actedIn = actedIn->window();
  // A dialog opened again is centred on the window acted in this time.
  if (CentreOnShow* c = CentringOf(dialog))
    c->SetActedIn(actedIn);
  else
    dialog->installEventFilter(new CentreOnShow(dialog, actedIn));
}

bool OpensAboveAll(const QWidget* window) { return CentringOf(window) != nullptr; }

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
  OpenAboveAll(&box, parent);
  box.setWindowTitle(QApplication::applicationName());
  // The box wraps at blanks only: a long path is broken so its end shows.
  box.setText(Platform::BreakLongWords(text));
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
}

DialogButton QtDialogs::Ask(const QuestionRequest& r) {
  QMessageBox box(r.parent);
  OpenAboveAll(&box, r.parent);
  box.setWindowTitle(QApplication::applicationName());
  box.setIcon(QMessageBox::Warning);
  box.setText(Platform::BreakLongWords(r.message));
  box.setInformativeText(Platform::BreakLongWords(r.explanation));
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

namespace {
// Qt's own file dialog takes a typed text holding `"` for a list of quoted
// names ("a" "b"), splits it and chooses one of the pieces, in the dialog's
// folder: it would save under that piece (asking about replacing it) or open
// it, and it greys or names its Save or Open button after that piece. One
// file is chosen here, and `"` is legal in a name: such a text is taken
// whole, and the button, the replace question and the refusal of a missing
// file go by the file it names. Text without `"` Qt reads as typed.
class TypedNameDialog : public QFileDialog {
 public:
  TypedNameDialog(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
      : QFileDialog(parent, title, folder, filter) {
    // After the dialog's own handlers, which set the button by the pieces.
    if (QLineEdit* field = NameField())
      connect(field, &QLineEdit::textChanged, this, [this] { FollowTypedName(); });
    connect(this, &QFileDialog::currentChanged, this, [this] { FollowTypedName(); });
  }

  // The file chosen, once the dialog was accepted.
  QString Chosen() const { return chosen_.isEmpty() ? selectedFiles().value(0) : chosen_; }

  void accept() override {
    const QString typed = Typed();
    if (!typed.contains(QLatin1Char('"'))) {
      QFileDialog::accept();
      return;
    }
    const QFileInfo info(TypedPath(typed));
    // A folder is opened, as the dialog does with a folder's name.
    if (info.isDir()) {
      setDirectory(info.absoluteFilePath());
      FollowTypedName();
      return;
    }
    // The dialog's own question and refusal, in its own words.
    if (acceptMode() == AcceptOpen) {
      if (!info.exists()) {
        QMessageBox::warning(
            this, windowTitle(),
            tr("%1\nFile not found.\nPlease verify the correct file name was given.").arg(info.fileName()));
        return;
      }
    } else if (info.exists() &&
               QMessageBox::warning(this, windowTitle(),
                                    tr("%1 already exists.\nDo you want to replace it?").arg(info.fileName()),
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
      return;
    }
    chosen_ = info.filePath();
    QDialog::accept();
  }

 private:
  QLineEdit* NameField() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }
  QString Typed() const {
    const QLineEdit* field = NameField();
    return field ? field->text() : QString();
  }
  QString TypedPath(const QString& typed) const {
    return FileFilters::TypedPath(directory().absolutePath(), typed, defaultSuffix());
  }

  // The Save or Open button as the dialog sets it for a name without `"`:
  // Open for a folder, greyed for a file to open that is not there or a
  // save without a name.
  void FollowTypedName() {
    const QString typed = Typed();
    if (!typed.contains(QLatin1Char('"'))) return;
    const bool open = acceptMode() == AcceptOpen;
    const auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QPushButton* button = box ? box->button(open ? QDialogButtonBox::Open : QDialogButtonBox::Save) : nullptr;
    if (!button) return;
    const QFileInfo info(TypedPath(typed));
    button->setEnabled(info.isDir() || (open ? info.exists() : !info.fileName().isEmpty()));
    button->setText(open || info.isDir() ? tr("&Open") : tr("&Save"));
  }

  QString chosen_;
};
}  // namespace

QString QtDialogs::OpenFile(const FileRequest& r) {
  TypedNameDialog dialog(r.parent, r.title, r.name, r.filter);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  OpenAboveAll(&dialog, r.parent);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.Chosen();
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

QString TypedPath(const QString& folder, const QString& typed, const QString& suffix) {
  QString path = typed;
  if (path == QStringLiteral("~") || path.startsWith(QStringLiteral("~/"))) path = QDir::homePath() + path.mid(1);
  path = QDir(folder).filePath(path);
  const QFileInfo info(path);
  if (!suffix.isEmpty() && !info.fileName().contains(QLatin1Char('.')) && !info.isDir())
    path += QLatin1Char('.') + suffix;
  return path;
}

}  // namespace FileFilters

QString QtDialogs::SaveFile(const FileRequest& r) {
  const QFileInfo proposed(r.name);
  const QString folder = r.name.contains(QLatin1Char('/')) ? proposed.path() : QString();
  TypedNameDialog dialog(r.parent, r.title, folder, r.filter);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  OpenAboveAll(&dialog, r.parent);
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
  return dialog.Chosen();
}

bool QtDialogs::SelectColor(QColor& colour, const QString& prompt, QWidget* parent) {
  QColorDialog dialog(colour, parent);
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  OpenAboveAll(&dialog, parent);
  dialog.setWindowTitle(prompt);
  if (dialog.exec() != QDialog::Accepted) return false;
  const QColor chosen = dialog.selectedColor();
  if (!chosen.isValid()) return false;
  colour = chosen;
  return true;
}
