#pragma once
// The monitor patch window ("Measure Monitor"): one patch of colour filling
// the whole window, floating above the program's windows, and above every
// window (other programs' too) while a measurement runs on it, so that an
// instrument placed on the display measures the colour the display
// produces. The measurement windows set the three components, repaint the
// canvas at once, and show and hide the window; the user can move, resize,
// minimise and maximise it (a maximised patch covers the instrument's whole
// field) but not close it. One instance lives for the rest of the program.
//
// The title bar asks for no close box; a window manager that draws one
// anyway (openbox ignores the Motif hint that asks for none) only hides the
// patch with it.
#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <optional>

class QPainter;

class WinMonitorSpec : public QWidget {
  Q_OBJECT
 public:
  // The one window, created visible and black on first use.
  static WinMonitorSpec* Instance();
  // The window, or none before its first use.
  static WinMonitorSpec* Existing();

  // ---- Properties: the patch colour, 0 to 255 each ---------------------------------
  // Setting them repaints nothing: the caller repaints CanSwatch.
  std::int64_t SwatchRed = 0;
  std::int64_t SwatchGreen = 0;
  std::int64_t SwatchBlue = 0;

  // ---- Controls -------------------------------------------------------------------
  QWidget* CanSwatch = nullptr;  // the patch, bound to all four edges

  // Fills the whole canvas with the patch colour.
  void CanSwatch_Paint(QPainter& g);
  // The colour painted for three components: each clamped to 0 to 255, so a
  // component out of range never makes the colour invalid.
  static QColor SwatchColour(std::int64_t r, std::int64_t g, std::int64_t b);
  // Shows the window again if anything hid it (a window manager that still
  // offers to close it) or the user minimised it, and repaints the patch:
  // every caller that sets a colour calls it. A reading waits for the patch
  // on the screen (ShowSwatchOnScreen), so nothing is measured that the
  // screen never showed.
  void ShowSwatch();
  // ShowSwatch, then returns once the colour is on the screen: painted while
  // the window system shows the window (a patch hidden or minimised before
  // is mapped again first, by the window manager where there is one) and,
  // where the display server can be asked what its screen shows (the X
  // server), seen there where the patch lies (ScreenShowsSwatch): a window
  // the system reports shown may not be drawn yet (one brought back from
  // minimised is reported so before its frame is). Pending events run
  // meanwhile; a patch minimised again meanwhile is brought back again.
  // Gives up when the patch was hidden (or destroyed) meanwhile, or is still
  // not shown after kOnScreenLimit ticks: Covered when the window system
  // shows the window then, not minimised and wholly on the screen, so that
  // what keeps its colour off the screen is a window over it; NotShown
  // otherwise (a window system that never shows it).
  enum class Showing { OnScreen, Hidden, Minimised, NotShown, Covered };
  Showing ShowSwatchOnScreen();
  // After a wait that let no events run (the chart walk's settle time): takes
  // the window system's events that came meanwhile (not the user's input),
  // then says whether the patch is still on the screen in its colour, without
  // bringing it back: Hidden when it was closed or destroyed, Minimised when
  // it was minimised, Covered or NotShown (as above) when the screen still
  // does not show its colour after kOnScreenLimit ticks. Where the display server cannot be
  // asked, a patch shown and not minimised counts as on the screen.
  Showing SwatchStillOnScreen();
  static constexpr std::int64_t kOnScreenLimit = 5 * 60;
  // What a reading that gave up on the patch tells the user: why nothing was measured.
  static QString NotMeasuredMessage(Showing why);
  // Whether a picture of the screen where the patch lies shows colour `c`:
  // more than half of its pixels are `c` as a picture of its format holds
  // it (a screen of fewer colours shows `c` rounded, and a corner may lie
  // under another window or the pointer).
  static bool ShowsColour(const QImage& shown, const QColor& c);

  // Puts the patch beside `owner` (the measuring window that shows it),
  // inside the screen, so that it covers none of that window's controls;
  // once the user has moved, resized, minimised or maximised the patch it
  // stays as it was put.
  void PlaceBeside(const QWidget* owner);
  static constexpr int kBesideGap = 8;
  // The patch is no longer where and as large as PlaceBeside left it.
  bool UserPlaced() const;

  // A measurement running on the patch for as long as the object lives (a
  // chart walk or step, a reading, automatic measuring): the patch stays
  // above every window then, other programs' too, since the instrument reads
  // what the screen shows there. Runs may overlap; the patch follows the
  // floating windows' rule again once the last one ends.
  class Measuring {
   public:
    Measuring();
    ~Measuring();
    Measuring(const Measuring&) = delete;
    Measuring& operator=(const Measuring&) = delete;

   private:
    QPointer<WinMonitorSpec> patch_;
  };
  // A measurement runs on the patch.
  bool MeasurementRuns() const { return measuring_ > 0; }

 protected:
  // A close request of the window manager only hides the window; during a
  // driver call of a measurement on the patch, once that call has ended.
  void closeEvent(QCloseEvent* e) override;
  // Minimised during a driver call of a measurement on the patch: shown
  // again, and minimised once that call has ended.
  void changeEvent(QEvent* e) override;
  // The placement waiting for the window manager to have put the patch on the screen.
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  WinMonitorSpec();
  // What the screen shows where the patch lies, asked of the X server (its
  // pixels read back): true when it shows the patch colour. True on a
  // window system that cannot be asked.
  bool ScreenShowsSwatch() const;
  static bool ScreenCanBeAsked();
  // Why the screen did not show the patch within kOnScreenLimit ticks.
  Showing NotShownWhy() const;
  std::optional<QRect> placed_;  // the place (frame's corner) and size PlaceBeside left last
  QPointer<const QWidget> placeBeside_;  // the owner a placement waits for, while the patch is not yet on the screen
  int measuring_ = 0;  // the measurements running on the patch
};
