#include "tools/win_monitor_spec.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWindow>
#include <algorithm>

#include "app/app_qt.h"
#include "platform/anchored_layout.h"
#include "platform/form_fit.h"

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
    // The cursor tells the moving middle from the resizing band.
    setMouseTracking(true);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter g(this);
    owner_->CanSwatch_Paint(g);
  }

  // Without a title bar the window manager offers no handle: the window asks
  // it to move or resize the window from here.
  void mousePressEvent(QMouseEvent* e) override {
    QWindow* w = owner_->windowHandle();
    if (e->button() != Qt::LeftButton || w == nullptr) return QWidget::mousePressEvent(e);
    const Qt::Edges edges = WinMonitorSpec::GripEdges(e->position().toPoint(), size());
    owner_->UserPlaced = true;
    if (edges) w->startSystemResize(edges);
    else w->startSystemMove();
    e->accept();
  }

  void mouseMoveEvent(QMouseEvent* e) override {
    if (e->buttons() == Qt::NoButton) setCursor(CursorFor(WinMonitorSpec::GripEdges(e->position().toPoint(), size())));
    QWidget::mouseMoveEvent(e);
  }

 private:
  static Qt::CursorShape CursorFor(Qt::Edges e) {
    const bool h = e & (Qt::LeftEdge | Qt::RightEdge), v = e & (Qt::TopEdge | Qt::BottomEdge);
    if (h && v) {
      const bool main = e == (Qt::TopEdge | Qt::LeftEdge) || e == (Qt::BottomEdge | Qt::RightEdge);
      return main ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    if (h) return Qt::SizeHorCursor;
    if (v) return Qt::SizeVerCursor;
    return Qt::SizeAllCursor;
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
  // A tool window that stays on top of everything, without a close box. A
  // title bar would bring one (openbox puts a close box on every title bar
  // whatever the Motif hints say), so the window asks for no frame
  // decorations: CustomizeWindowHint without WindowTitleHint, the one request
  // every window manager honours.
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint);
  SetFrameKind(this, FrameKind::Floating);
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
  CanSwatch->repaint();
}

void WinMonitorSpec::PlaceBeside(const QWidget* owner) {
  if (UserPlaced || owner == nullptr) return;
  const QRect area = FormFit::AvailableArea(owner);
  const QPoint at = FormFit::BesidePosition(owner->frameGeometry(), frameGeometry().size(), area, kBesideGap);
  // The widget's own position: ShowSwatch shows a hidden patch again there.
  move(at);
}

Qt::Edges WinMonitorSpec::GripEdges(QPoint p, QSize size) {
  // A window too small for two bands and a middle keeps a middle to move by.
  const int band = std::min(kGripBand, std::min(size.width(), size.height()) / 4);
  Qt::Edges e;
  if (p.x() < band) e |= Qt::LeftEdge;
  if (p.x() >= size.width() - band) e |= Qt::RightEdge;
  if (p.y() < band) e |= Qt::TopEdge;
  if (p.y() >= size.height() - band) e |= Qt::BottomEdge;
  return e;
}

void WinMonitorSpec::closeEvent(QCloseEvent* e) {
  e->ignore();
  hide();
}
