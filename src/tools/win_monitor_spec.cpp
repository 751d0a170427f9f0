#include "tools/win_monitor_spec.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QWindow>
#include <algorithm>

#include "app/app_qt.h"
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
  while (!canvas->drawnOnScreen) {
    if (!isVisible()) return Showing::Hidden;
    if (Platform::Ticks() - start >= kOnScreenLimit) return Showing::NotShown;
    // The window manager maps the window and the window system exposes it
    // as events, which a patch shown again only gets from the event loop.
    Platform::DoEventsOnce();
    if (!self) return Showing::Hidden;
    // Exposed with what the window held before (no paint came with it).
    const QWindow* h = windowHandle();
    if (!canvas->drawnOnScreen && h != nullptr && h->isExposed()) CanSwatch->repaint();
    if (!canvas->drawnOnScreen) Platform::PauseForTick();
  }
  // Painted and sent: the server has drawn it before the caller goes on.
  QGuiApplication::sync();
  return Showing::OnScreen;
}

QString WinMonitorSpec::NotMeasuredMessage(Showing why) {
  if (why == Showing::Hidden)
    return QStringLiteral("The patch \"Measure Monitor\" was closed before the reading, so nothing was measured.");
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
  hide();
}
