#include "tools/win_monitor_spec.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>

#include "app/app_qt.h"
#include "platform/anchored_layout.h"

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

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter g(this);
    owner_->CanSwatch_Paint(g);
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
  // A tool window that stays on top of everything, with a title bar but no
  // close button; it can be minimised and maximised.
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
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

void WinMonitorSpec::closeEvent(QCloseEvent* e) {
  e->ignore();
  hide();
}
