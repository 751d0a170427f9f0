#pragma once
// The monitor patch window ("Measure Monitor"): one patch of colour filling
// the whole window, floating above every window (other programs' too), so
// that an instrument placed on the display measures the colour the display
// produces. The measurement windows set the three components, repaint the
// canvas at once, and show and hide the window; the user can move and resize
// it but not close it. One instance lives for the rest of the program.
//
// Window managers draw a close box on every title bar they draw (openbox
// ignores the Motif hint that asks for none), so the window asks for no title
// bar at all, which they all honour; the patch itself is the handle: dragging
// inside it moves the window, dragging its outer band resizes it.
#include <QColor>
#include <QWidget>
#include <cstdint>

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
  // offers to close it) and repaints the patch: every caller that sets a colour
  // or takes a reading calls it, so nothing is measured that the screen never
  // showed.
  void ShowSwatch();

  // Puts the patch beside `owner` (the measuring window that shows it),
  // inside the screen, so that it covers none of that window's controls;
  // once the user has moved or resized the patch it stays where it was put.
  void PlaceBeside(const QWidget* owner);
  static constexpr int kBesideGap = 8;
  bool UserPlaced = false;  // the user has moved or resized the patch

  // The window edges a press at `p` (canvas coordinates) grabs for resizing:
  // those within `kGripBand` pixels; none means the press moves the window.
  static constexpr int kGripBand = 8;
  static Qt::Edges GripEdges(QPoint p, QSize size);

 protected:
  // A close request of the window manager only hides the window.
  void closeEvent(QCloseEvent* e) override;

 private:
  WinMonitorSpec();
};
