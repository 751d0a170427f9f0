#pragma once
// The small single-instance windows of the application shell: about, help
// (the PDF manual), progress and start. Each accessor creates its window on
// first use; closing a window discards it and the next use makes a new one.
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "app/menu_bar.h"
#include "platform/felt_progress.h"

class QPdfDocument;
class QPdfView;

// Shows a window, brings it to the front and records it as the front one.
void ShowAndRaise(QWidget* w);
// What a measurement button does once an instrument is connected: the chart
// or specimen measuring window for the specimen type goes to App's place for
// its kind, whole on the screen also when it is open already, hears that its
// instrument is connected (a window left by a lost one offers its measuring
// again, with what it holds kept) and is shown in front. Returns it, or
// nullptr for a type without a window of that kind.
QWidget* ShowMeasuringWindow(bool chart, std::int64_t spectrumType);
// What a measurement button does while no instrument is connected: the
// instrument window goes to App's place for it, whole on the screen, and is
// shown in front for the user to connect one.
void ShowInstrumentToConnect(QWidget* instrument);

class WinAbout : public QWidget {
  Q_OBJECT
 public:
  static WinAbout* Instance();
  static WinAbout* Existing();  // none when no instance is alive
  QLabel* StaticText1;
  QLabel* TxtVersion;
  QLabel* StaticText4;

 protected:
  // Escape closes it: the window has no button to reach from the keyboard.
  void keyPressEvent(QKeyEvent* e) override;

 private:
  WinAbout();
};

class WinHelp : public QWidget, public MenuCommandHandler {
  Q_OBJECT
 public:
  static WinHelp* Instance();
  static WinHelp* Existing();
  // Where the manual is looked for: "Quorvel 5 Manual.pdf" in the program's folder.
  static QString ManualPath();
  QPdfView* HTMLViewer1;
  QLabel* TxtMissing;  // says that the manual is not beside the program
  void Event_Open();
  // Shows the manual at `path`, or the line that says it is missing.
  void LoadManual(const QString& path);

  // The viewer serves Edit > Select All and Copy: the whole text of the manual
  // (or the line that says it is missing) once selected.
  bool HandleMenuCommand(const QString& item) override;
  void EnableMenuItems() override;
  bool HandlesMenuItem(const QString& item) const override;
  QString SelectedText() const;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  WinHelp();
  QRect ViewerRect() const;
  QPdfDocument* document_;
  bool allSelected_ = false;
};

class WinProgress : public QWidget {
  Q_OBJECT
 public:
  static WinProgress* Instance();
  static WinProgress* Existing();
  QLabel* TxtMessage;
  QProgressBar* ProgressBar1;

  // The one way long operations drive the window: Begin (maximum, message,
  // show), Step after each step, End (hide, message cleared). A long
  // operation runs without returning to the event loop, so the window draws
  // itself: Begin returns once the window system shows the window (a bounded
  // wait, letting no input through) and it is drawn whole, message and bar;
  // Step redraws at once what the step changed (the bar when its length
  // changes, the message when the caller set a new one).
  static void Begin(std::int64_t steps, const QString& message);
  static void Step(std::int64_t done);
  static void End();
  // A new message while the work goes on, drawn by the next Step. Every
  // message (Begin's, and one set in TxtMessage itself, by the next Step) is
  // shown in the window's one font, on as many lines as it needs between the
  // window's margins: broken at blanks, and inside a word only where the word
  // alone is wider than a line (a long file name). The window's height
  // follows; a one-line message keeps the form's 290 × 76.
  static void Message(const QString& message);
  // The hooks of long work felt on the main thread (Platform::FeltProgress):
  // the windows repaint (what the user does meanwhile waits until the work
  // is done), and this window shows `message` and how far the work has
  // come, in thousandths.
  static Platform::FeltProgress::Hooks FeltHooks(const QString& message);

  // How many times the wait of Begin (and of a message that changes the
  // window's height) lets pending events run, at most, one tick apart: far
  // more than a window manager takes to show or resize a window.
  static constexpr int kShowPasses = 300;

 protected:
  // The window has no close box, but a window manager may draw one anyway
  // (openbox does): a close the user asks for while the window is shown is
  // refused, as the work it follows runs on. The program's own closing (a
  // quit's) and End's hiding still take it away.
  void closeEvent(QCloseEvent* e) override;

 private:
  WinProgress();
  void ShowDrawn();
  void SetMessage(const QString& message);
  // Lets pending events but the user's run, one tick apart, until `done`
  // (at most kShowPasses times, and not while the window is minimised).
  void WaitForWindowSystem(const std::function<bool()>& done);
  QString drawnMessage_;  // the message as last drawn
  QString laidOut_;  // the message as last laid out (SetMessage)
  bool moved_ = false;  // the message's lines moved the window's controls since it was last drawn whole
};

class WinStart : public QWidget {
  Q_OBJECT
 public:
  static WinStart* Instance();
  static WinStart* Existing();
  // Shows the start window again when no window of the program but `leaving`
  // that keeps it running is on screen, so the program never runs on without
  // a window the user can work or quit from, nor ends because a floating
  // window was all that was left. Called before `leaving` closes.
  static void ShowIfNoOtherWindow(const QWidget* leaving);
  QPushButton* BvlOpenExisting;
  QPushButton* BvlMeasSpecimens;
  QPushButton* BvlMeasChart;
  QPushButton* BvlOpenRecent;
  QPushButton* BtnCancel;

  void Event_Open();
  void BvlOpenExisting_Action();
  void BvlMeasSpecimens_Action();
  void BvlMeasChart_Action();
  void BtnCancel_Action();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  WinStart();
  void BeginMeasuring(bool chart);
  bool closed_ = false;  // closed, and so deleted at the next turn of the event loop
};
