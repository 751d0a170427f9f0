#include "tools/win_monitor_spec.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "app/app_qt.h"
#include "instruments/tick_clock.h"
#include "platform/anchored_layout.h"
#include "platform/event_loop.h"
#include "platform/form_fit.h"
#include "platform/ticks.h"

namespace {

QPointer<WinMonitorSpec> gWindow;

// The canvas hands its painting to the window.
class SwatchCanvas : public QWidget {
 public:
  SwatchCanvas(WinMonitorSpec* owner) : QWidget(owner), owner_(owner) {
    setObjectName(QStringLiteral("CanSwatch"));
    setFocusPolicy(Qt::NoFocus);
    // Every paint fills the whole canvas: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

  // A paint the window system shows: one into a window that is not yet
  // (or no longer) on the screen stays off it.
  bool drawnOnScreen = false;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter g(this);
    owner_->CanSwatch_Paint(g);
    const QWindow* h = window()->windowHandle();
    if (h != nullptr && h->isExposed()) drawnOnScreen = true;
  }

 private:
  WinMonitorSpec* owner_;
};

}  // namespace

WinMonitorSpec* WinMonitorSpec::Existing() { return gWindow.data(); }

WinMonitorSpec* WinMonitorSpec::Instance() {
  if (gWindow) return gWindow.data();
  gWindow = new WinMonitorSpec();
  gWindow->show();
  return gWindow.data();
}

WinMonitorSpec::WinMonitorSpec() : QWidget(nullptr) {
  // A global floating window the user can minimise and maximise; no close
  // box is asked for and no full-screen mode offered.
  MakeFloating(this, Qt::WindowMinMaxButtonsHint);
  setWindowTitle(QStringLiteral("Measure Monitor"));
  resize(400, 400);
  setMinimumSize(64, 64);
  setMaximumSize(32000, 32000);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  CanSwatch = new SwatchCanvas(this);
  auto* layout = new AnchoredLayout(this, QSize(400, 400));
  layout->Add(CanSwatch, QRect(0, 0, 400, 400), Anchors{true, true, true, true});
}

QColor WinMonitorSpec::SwatchColour(std::int64_t r, std::int64_t g, std::int64_t b) {
  auto c = [](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, 255)); };
  return QColor(c(r), c(g), c(b));
}

void WinMonitorSpec::CanSwatch_Paint(QPainter& g) {
  g.fillRect(QRect(0, 0, CanSwatch->width(), CanSwatch->height()), SwatchColour(SwatchRed, SwatchGreen, SwatchBlue));
}

void WinMonitorSpec::ShowSwatch() {
  if (!isVisible()) {
    // Back where the user put it (over the instrument): a window shown again
    // without a position of its own is placed anew by the window manager
    // (openbox does). Setting it on the window handle marks the position as
    // the program's own; QWidget::move to the same place does not.
    if (QWindow* h = windowHandle()) h->setFramePosition(pos());
    show();
  }
  // A minimised patch shows nothing to measure: brought back as it was
  // (maximised stays maximised).
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  CanSwatch->repaint();
}

WinMonitorSpec::Showing WinMonitorSpec::ShowSwatchOnScreen() {
  auto* canvas = static_cast<SwatchCanvas*>(CanSwatch);
  canvas->drawnOnScreen = false;
  // A patch on the screen already is painted here and now.
  ShowSwatch();
  const QPointer<WinMonitorSpec> self(this);
  const std::int64_t start = Platform::Ticks();
  for (;;) {
    if (!isVisible()) return Showing::Hidden;
    if (canvas->drawnOnScreen) {
      if (ScreenShowsSwatch()) break;
      // Painted while the window system reported the window shown, but the
      // screen does not show it (a window brought back from minimised is
      // reported shown before its frame is): that paint does not count.
      canvas->drawnOnScreen = false;
    }
    if (Platform::Ticks() - start >= kOnScreenLimit) return NotShownWhy();
    // The window manager maps the window and the window system exposes it
    // as events, which a patch shown again only gets from the event loop.
    Platform::DoEventsOnce();
    if (!self || !isVisible()) return Showing::Hidden;
    // Minimised again meanwhile (by the user, or another program through
    // the window manager): what the reading waits for is the patch shown.
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    // Exposed with what the window held before (no paint came with it), or
    // with a paint the screen did not show: painted again.
    const QWindow* h = windowHandle();
    if (!canvas->drawnOnScreen && h != nullptr && h->isExposed()) CanSwatch->repaint();
    // A paint the window system shows counts at once where the screen
    // cannot be asked; the X server is given a tick to draw it.
    if (!canvas->drawnOnScreen || ScreenCanBeAsked()) Platform::PauseForTick();
  }
  // Painted and sent: the server has drawn it before the caller goes on (on
  // the X server the read-back has made sure of it already).
  QGuiApplication::sync();
  return Showing::OnScreen;
}

WinMonitorSpec::Showing WinMonitorSpec::SwatchStillOnScreen() {
  const QPointer<WinMonitorSpec> self(this);
  const std::int64_t start = Platform::Ticks();
  for (;;) {
    // What the window manager did meanwhile (a minimise, a close) comes as
    // events the wait did not take: the server's events up to now, then
    // what they say of the window.
    QGuiApplication::sync();
    Platform::DoWindowEventsOnce();
    if (!self || !isVisible()) return Showing::Hidden;
    if (isMinimized()) return Showing::Minimised;
    if (ScreenShowsSwatch()) return Showing::OnScreen;
    if (Platform::Ticks() - start >= kOnScreenLimit) return NotShownWhy();
    Platform::PauseForTick();
  }
}

WinMonitorSpec::Showing WinMonitorSpec::NotShownWhy() const {
  // Mapped by the window system, not minimised and with every part of it on
  // the screen, the patch would show its colour there but for a window that
  // lies over it (another program's kept above every window, say). Only a
  // screen that can be asked what it shows tells a covered patch; elsewhere
  // a patch never painted while shown was not shown.
  const QWindow* h = windowHandle();
  const QScreen* s = screen();
  if (ScreenCanBeAsked() && h != nullptr && h->isExposed() && !isMinimized() && s != nullptr &&
      s->virtualGeometry().contains(FormFit::FrameRect(this)))
    return Showing::Covered;
  return Showing::NotShown;
}

bool WinMonitorSpec::ScreenCanBeAsked() {
  // Only the X server is asked: other window systems either cannot say what
  // their screen shows or have no screen (the offscreen platform), and
  // there a paint while the window is exposed is what counts.
  return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool WinMonitorSpec::ScreenShowsSwatch() const {
  if (!ScreenCanBeAsked()) return true;
  QScreen* s = screen();
  const QWindow* h = windowHandle();
  if (s == nullptr || h == nullptr) return false;
  // The canvas's part of the screen: a grab outside it reads no pixels.
  const QPoint origin = mapToGlobal(QPoint(0, 0));
  const QRect canvas = QRect(CanSwatch->mapTo(this, QPoint(0, 0)), CanSwatch->size());
  const QRect seen = canvas.translated(origin) & s->virtualGeometry();
  if (seen.isEmpty()) return false;
  // The grab reads the server's own pixels of the screen there (the root
  // window's, other windows over the patch included), after every request
  // sent before it: what is on the screen, not what the program painted.
  const QRect at = seen.translated(-origin);
  const QPixmap shown = s->grabWindow(h->winId(), at.x(), at.y(), at.width(), at.height());
  return ShowsColour(shown.toImage(), SwatchColour(SwatchRed, SwatchGreen, SwatchBlue));
}

bool WinMonitorSpec::ShowsColour(const QImage& shown, const QColor& c) {
  if (shown.isNull()) return false;
  // The colour as a picture of the screen's format holds it.
  QImage probe(1, 1, shown.format());
  probe.fill(c);
  const QRgb want = probe.convertToFormat(QImage::Format_RGB32).pixel(0, 0) & 0xFFFFFF;
  const QImage image = shown.convertToFormat(QImage::Format_RGB32);
  qint64 same = 0;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) same += (row[x] & 0xFFFFFF) == want ? 1 : 0;
  }
  return 2 * same > qint64(image.width()) * image.height();
}

QString WinMonitorSpec::NotMeasuredMessage(Showing why) {
  if (why == Showing::Hidden)
    return QStringLiteral("The patch \"Measure Monitor\" was closed before the reading, so nothing was measured.");
  if (why == Showing::Minimised)
    return QStringLiteral("The patch \"Measure Monitor\" was minimised before the reading, so nothing was measured.");
  if (why == Showing::Covered)
    return QStringLiteral("The patch \"Measure Monitor\" is covered by another window, so nothing was measured.");
  return QStringLiteral("The patch \"Measure Monitor\" did not come on the screen within %1 seconds, so nothing "
                        "was measured.")
      .arg(kOnScreenLimit / 60);
}

bool WinMonitorSpec::UserPlaced() const {
  // Judged when the patch is placed again, not as the window manager reports
  // moves: it reports its own placement of a new window the same way.
  return placed_ && (isMaximized() || isMinimized() || *placed_ != QRect(pos(), size()));
}

void WinMonitorSpec::PlaceBeside(const QWidget* owner) {
  if (UserPlaced() || owner == nullptr) return;
  // The patch is shown from its creation, and a window shown but not yet
  // framed and put on the screen by the window manager takes a move as the
  // place of its inside (its title bar then above it, off the screen beside
  // a window at the top of it) or is placed by the window manager after it:
  // the placement waits until the patch is on the screen, by when its
  // measuring window, shown before it, has been put in its place too.
  QWindow* h = windowHandle();
  if (isVisible() && h && !h->isExposed()) {
    if (!placeBeside_) h->installEventFilter(this);
    placeBeside_ = owner;
    return;
  }
  const QRect area = FormFit::AvailableArea(owner);
  const QPoint at = FormFit::BesidePosition(owner->frameGeometry(), frameGeometry().size(), area, kBesideGap);
  // The widget's own position: ShowSwatch shows a hidden patch again there.
  move(at);
  placed_ = QRect(at, size());
}

bool WinMonitorSpec::eventFilter(QObject* watched, QEvent* e) {
  QWindow* h = windowHandle();
  if (watched == h && e->type() == QEvent::Expose && h->isExposed()) {
    h->removeEventFilter(this);
    const QPointer<const QWidget> owner = placeBeside_;
    placeBeside_.clear();
    if (owner) PlaceBeside(owner);
  }
  return QWidget::eventFilter(watched, e);
}

WinMonitorSpec::Measuring::Measuring() : patch_(Existing()) {
  if (patch_ && patch_->measuring_++ == 0) HoldAboveAll(patch_, true);
}

WinMonitorSpec::Measuring::~Measuring() {
  if (patch_ && --patch_->measuring_ == 0) HoldAboveAll(patch_, false);
}

void WinMonitorSpec::closeEvent(QCloseEvent* e) {
  e->ignore();
  // The instrument is reading what the patch shows: the patch goes once the
  // reading is in.
  if (MeasurementRuns() && DriverCall::Busy()) {
    const QPointer<WinMonitorSpec> self(this);
    DriverCall::WhenIdle([self] {
      if (self) self->hide();
    });
    return;
  }
  hide();
}

void WinMonitorSpec::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() != QEvent::WindowStateChange || !isMinimized() || !MeasurementRuns() || !DriverCall::Busy()) return;
  // The instrument is reading what the patch shows.
  setWindowState(windowState() & ~Qt::WindowMinimized);
  const QPointer<WinMonitorSpec> self(this);
  DriverCall::WhenIdle([self] {
    if (self && self->isVisible()) self->setWindowState(self->windowState() | Qt::WindowMinimized);
  });
}
