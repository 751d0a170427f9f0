#pragma once
// Message boxes, questions, open and save dialogs and the colour picker, behind
// one interface. The program calls Dialogs::instance(); tests install a
// RecordingDialogs (platform/recording_dialogs.h) that records every request and
// answers from a script, so no test ever waits on a dialog.
#include <QColor>
#include <QString>

class QLineEdit;
class QWidget;

// Which button closed a question.
enum class DialogButton { Action, Cancel, Alternate };

// A modal question with a caution icon: message, explanation and up to three
// captioned buttons (an empty caption leaves that button out; the action button
// is always shown and is the default).
struct QuestionRequest {
  QString message;
  QString explanation;
  QString actionCaption = QStringLiteral("OK");
  QString cancelCaption = QStringLiteral("Cancel");
  QString alternateCaption;
  QWidget* parent = nullptr;  // the window the dialog belongs to, or none
};

// An open or save dialog. `filter` is a Qt name filter ("Text (*.txt);;All files (*)");
// `name` is the proposed file name of a save dialog (may hold a folder).
struct FileRequest {
  QString title;
  QString filter;
  QString name;
  QWidget* parent = nullptr;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // A message box with one OK button.
  virtual void MsgBox(const QString& text, QWidget* parent = nullptr) = 0;
  virtual DialogButton Ask(const QuestionRequest& request) = 0;
  // The chosen path, or an empty text when the user cancelled.
  virtual QString OpenFile(const FileRequest& request) = 0;
  virtual QString SaveFile(const FileRequest& request) = 0;
  // Shows the colour picker starting at `colour`; true and the new colour in
  // `colour` when the user accepted, false with `colour` unchanged otherwise.
  virtual bool SelectColor(QColor& colour, const QString& prompt, QWidget* parent = nullptr) = 0;

  // The dialogs in use: the Qt dialogs unless something else was installed.
  static Dialogs& instance();
  // Installs `d` (not owned; nullptr returns to the Qt dialogs). Returns the
  // previous one (nullptr when it was the Qt dialogs).
  static Dialogs* setInstance(Dialogs* d);
};

// Every dialog the program opens (messages, questions, file, colour and print
// dialogs, its own modal windows) goes through this before it is shown. The
// floating windows stay on top of the others, so a dialog does too: it opens
// above every window of the program, the floating ones included, and no
// floating window raised while it is open comes over it. It stays on top
// only while the program is in use: when the user turns to another program,
// that program's windows may come over it. It opens centred
// on the window the user acted in: `actedIn` when given, else the window
// holding the keyboard focus as it is called, else the screen; centred once
// it has its size (a message box takes its size as it is shown).
void OpenAboveAll(QWidget* dialog, const QWidget* actedIn = nullptr);
// The window was opened through OpenAboveAll: a dialog, which no floating
// window comes over.
bool OpensAboveAll(const QWidget* window);

// A refusal from a focus-out handler: the message box is posted, so the
// focus change that runs the handler ends before the box takes the focus;
// `select`, when given and still there, then has its text selected for
// typing again.
void MsgBoxAfterFocusChange(const QString& text, QWidget* parent, QLineEdit* select = nullptr);

// The rules of the save dialog's file types, for a Qt name filter such as
// "JPEG (*.jpg *.jpeg);;PNG (*.png)".
namespace FileFilters {
// The entry of `filter` whose patterns take the file name of `path` (letter
// case ignored), or an empty text when none does.
QString EntryForName(const QString& filter, const QString& path);
// The extension (without its dot) a name without one takes while `entry` is
// the chosen type: that of its first pattern; none for an entry of all files.
QString DefaultSuffix(const QString& entry);
// The file a save dialog's typed text names, the text taken whole (quotes,
// blanks and apostrophes are part of the name): resolved against `folder`
// unless absolute, "~/" standing for the home folder, and a bare name (no
// dot in its last part, not a folder) completed with `suffix` when one is
// given.
QString TypedPath(const QString& folder, const QString& typed, const QString& suffix);
}  // namespace FileFilters

// The real dialogs: QMessageBox, QFileDialog and QColorDialog, each opened
// through OpenAboveAll (the file and colour dialogs are Qt's own, as a
// dialog of the desktop's could not be kept above the program's floating
// windows). A save dialog
// opens with the type of the proposed name chosen, and a name typed without
// an extension takes the chosen type's (before the dialog asks whether to
// replace a file of that name). In an open dialog as in a save dialog, the
// name typed is the file chosen, double quotes and all: Qt's dialog alone
// would read `a "b" c` as a list of quoted names and choose "b".
class QtDialogs : public Dialogs {
 public:
  void MsgBox(const QString& text, QWidget* parent = nullptr) override;
  DialogButton Ask(const QuestionRequest& request) override;
  QString OpenFile(const FileRequest& request) override;
  QString SaveFile(const FileRequest& request) override;
  bool SelectColor(QColor& colour, const QString& prompt, QWidget* parent = nullptr) override;
};
