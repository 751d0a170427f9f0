#pragma once
// The windowing half of the application object: the register of open windows
// in App's own activation order (Qt has no z-order query), the Window menu
// entries of collection windows, and the per-user folder.
#include <QAction>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>

class WinCollection;
class WindowMenuItem;

// The answer to the question a window asks before it closes with unsaved
// work: Go (nothing unsaved, or saved now), Discard ("Do Not Save": nothing
// is let go yet) or Keep (Cancel, or a save that wrote nothing).
enum class CloseAnswer { Go, Discard, Keep };

// A window that can hold work its closing would lose. File > Quit asks every
// such window before any window closes, and closes them only when all
// agreed, so a Cancel at any point leaves every window as it was.
class QuitGuard {
 public:
  virtual ~QuitGuard() = default;
  // Asks about the window's unsaved work as closing it does, and saves it
  // when told to. True lets the quit go on; false (Cancel, or a save that
  // wrote nothing) stops it. Declining to save lets nothing go yet.
  virtual bool AgreeToQuit() = 0;
  // Every guarded window agreed: the work the user declined to save is let
  // go, so the close that follows asks nothing.
  virtual void LetGoForQuit() = 0;
};

// How a window is framed; the front-window searches look at it.
enum class FrameKind { Document, Palette, Floating, Dialog };

// Windows whose kind does not follow from their Qt window flags say it here
// (a property of the window, so any layer can set it).
void SetFrameKind(QWidget* window, FrameKind kind);
// The kind set above, else from the flags: Qt::Tool a palette (a global
// floating window when it also stays on top), Qt::Dialog/Sheet a dialog,
// anything else a document window.
FrameKind FrameKindOf(const QWidget* window);
// Frames the window as a floating palette (the inspectors, the measuring
// windows): it stays in front of the document windows and leaves them their
// input. `buttons` are the title-bar buttons besides the title
// (Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, ...).
// Every window kept on top (a Qt::Tool window that stays on top) stays above
// the program's own windows, and above other programs' windows only while
// the program is the one in use, as its dialogs do: once the user turns to
// another program, that program's windows may come over it.
void MakeFloating(QWidget* window, Qt::WindowFlags buttons);
// While held, a window kept on top stays above every window, other programs'
// too (the progress window, a global floating window; the monitor patch while
// a measurement runs on it: the instrument reads what the screen shows
// there); let go, it follows the rule above again. Held while one of the
// program's floating windows that shares part of the screen with it came to
// the front after it (the measuring window the user clicked), it is raised
// over them, never over a dialog; another program's window that came over it
// stays over it. When the user comes back to the program, the floating
// windows come back in the order the user left them, those held on top.
void HoldAboveAll(QWidget* window, bool held);
bool HeldAboveAll(const QWidget* window);

namespace AppWindows {

// Starts keeping the activation order and the floating windows' stacking;
// safe to call more than once.
void Install();
// Marks the window as the front-most one (raising a window calls this too).
void BringToFront(QWidget* window);
// Every open window, visible or hidden, front to back: the windows in the
// order they were last shown or activated, then those never shown.
QList<QWidget*> WindowList();
// The titles of all open windows, front to back.
QStringList OpenTitles();
// The name of the document a window shows: its title without the placeholder
// Qt replaces by the unsaved-changes mark.
QString DocumentName(const QWidget* window);
// The front-most visible window of any kind, or none.
QWidget* FrontWindow();

// File > Quit: asks every window that guards unsaved work (QuitGuard),
// front to back; only when all agreed are the windows closed. True when no
// document window is left open, so the program may end.
bool CloseAllForQuit();

// Makes a collection window and registers it: cascade position from
// App::mWinID, the title, App::mWinID raised by one, a Window-menu entry.
WinCollection* RegisterNewCollectionWindow(const QString& title);
// The Window-menu entry that stands for the window, or none.
WindowMenuItem* EntryFor(const QWidget* window);

}  // namespace AppWindows

// One Window-menu entry: stands for one collection window and brings it to
// the front when chosen. Its text is the window's title, and follows it.
class WindowMenuItem : public QAction {
  Q_OBJECT
 public:
  explicit WindowMenuItem(QWidget* window, QObject* parent = nullptr);
  bool IsWindow(const QWidget* w) const { return w != nullptr && mWin.data() == w; }
  QWidget* Window() const { return mWin.data(); }
  void Event_Action();

 private:
  QPointer<QWidget> mWin;
};
