// The monitor patch window on the offscreen platform: one instance that
// floats on top without a close button, a patch that fills the whole window
// in the colour of its three components (black until set, clamped when out of
// range), and a close request that only hides it.
#include <QCloseEvent>
#include <QImage>
#include <QtTest>

#include "app/window_links.h"
#include "tools/win_monitor_spec.h"

namespace {

QRgb PixelAt(WinMonitorSpec* w, int x, int y) { return w->CanSwatch->grab().toImage().pixel(x, y); }

}  // namespace

class WinMonitorSpecTest : public QObject {
  Q_OBJECT
 private slots:
  void oneFloatingWindowWithoutACloseButton() {
    WinMonitorSpec* w = WinMonitorSpec::Instance();
    QCOMPARE(WindowLinks::WinMonitorSpec(), static_cast<QWidget*>(w));
    QCOMPARE(WinMonitorSpec::Instance(), w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Measure Monitor"));
    QCOMPARE(w->size(), QSize(400, 400));
    QCOMPARE(w->minimumSize(), QSize(64, 64));
    const Qt::WindowFlags f = w->windowFlags();
    QVERIFY(f.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(f.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(!f.testFlag(Qt::WindowCloseButtonHint));
    // No title bar either: window managers such as openbox draw a close box on
    // every title bar, whatever the Motif hints ask. Without WindowTitleHint
    // the hints ask for no decorations, which every window manager honours.
    QVERIFY(!f.testFlag(Qt::WindowTitleHint));
    QVERIFY(!f.testFlag(Qt::WindowSystemMenuHint));
    QCOMPARE(w->windowType(), Qt::Tool);
    QCOMPARE(w->CanSwatch->geometry(), QRect(0, 0, 400, 400));
    QCOMPARE(w->CanSwatch->focusPolicy(), Qt::NoFocus);
  }

  void thePatchIsTheColourOfItsComponents() {
    WinMonitorSpec* w = WinMonitorSpec::Instance();
    w->SwatchRed = w->SwatchGreen = w->SwatchBlue = 0;
    QCOMPARE(PixelAt(w, 200, 200), qRgb(0, 0, 0));  // black until a colour is set
    struct Case {
      std::int64_t r, g, b;
      QRgb shown;
    };
    const Case cases[] = {
        {255, 0, 0, qRgb(255, 0, 0)},
        {128, 64, 12, qRgb(128, 64, 12)},
        {300, -5, 256, qRgb(255, 0, 255)},  // out of range: clamped, never an invalid colour
    };
    for (const Case& c : cases) {
      w->SwatchRed = c.r;
      w->SwatchGreen = c.g;
      w->SwatchBlue = c.b;
      w->CanSwatch->repaint();
      QCOMPARE(PixelAt(w, 0, 0), c.shown);
      QCOMPARE(PixelAt(w, 399, 399), c.shown);
    }
  }

  void resizingKeepsThePatchFull() {
    WinMonitorSpec* w = WinMonitorSpec::Instance();
    w->SwatchRed = 10, w->SwatchGreen = 200, w->SwatchBlue = 30;
    for (const QSize s : {QSize(900, 600), QSize(64, 64), QSize(1200, 1100)}) {
      w->resize(s);
      QCOMPARE(w->CanSwatch->geometry(), QRect(QPoint(0, 0), s));
      QCOMPARE(PixelAt(w, s.width() - 1, s.height() - 1), qRgb(10, 200, 30));
    }
    w->resize(30, 30);  // not below 64 × 64
    QCOMPARE(w->CanSwatch->size(), QSize(64, 64));
    w->resize(400, 400);
  }

  // Without a title bar the patch is the handle: its outer band resizes the
  // window from that side, the rest moves it.
  void thePatchIsTheHandle() {
    const QSize size(400, 300);
    struct Case {
      QPoint at;
      Qt::Edges edges;
    } cases[] = {
        {{200, 150}, {}},
        {{0, 150}, Qt::Edges(Qt::LeftEdge)},
        {{399, 150}, Qt::Edges(Qt::RightEdge)},
        {{200, 0}, Qt::Edges(Qt::TopEdge)},
        {{200, 299}, Qt::Edges(Qt::BottomEdge)},
        {{3, 296}, Qt::LeftEdge | Qt::BottomEdge},
        {{396, 2}, Qt::RightEdge | Qt::TopEdge},
        {{WinMonitorSpec::kGripBand, 150}, {}},
    };
    for (const Case& c : cases) QCOMPARE(WinMonitorSpec::GripEdges(c.at, size), c.edges);
    // The smallest window keeps a middle to move it by.
    QCOMPARE(WinMonitorSpec::GripEdges(QPoint(32, 32), QSize(64, 64)), Qt::Edges());
    QCOMPARE(WinMonitorSpec::GripEdges(QPoint(7, 32), QSize(64, 64)), Qt::Edges(Qt::LeftEdge));
    QCOMPARE(WinMonitorSpec::GripEdges(QPoint(8, 32), QSize(64, 64)), Qt::Edges());
  }

  // Whatever hid the patch (a window manager's close box), showing its colour
  // brings it back, painted.
  void showingTheColourShowsTheWindow() {
    WinMonitorSpec* w = WinMonitorSpec::Instance();
    w->move(300, 200);  // where the user put it, over the instrument
    w->close();
    QVERIFY(!w->isVisible());
    w->SwatchRed = 255, w->SwatchGreen = 12, w->SwatchBlue = 200;
    w->ShowSwatch();
    QVERIFY(w->isVisible());
    QCOMPARE(w->pos(), QPoint(300, 200));
    QCOMPARE(PixelAt(w, 5, 5), qRgb(255, 12, 200));
  }

  void aCloseRequestOnlyHidesIt() {
    WinMonitorSpec* w = WinMonitorSpec::Instance();
    w->SwatchRed = 40, w->SwatchGreen = 50, w->SwatchBlue = 60;
    QVERIFY(!w->close());  // refused: the window only hides
    QVERIFY(!w->isVisible());
    QCOMPARE(WinMonitorSpec::Existing(), w);
    w->show();  // shown again, with the colour last set
    QCOMPARE(PixelAt(w, 5, 5), qRgb(40, 50, 60));
  }
};

QTEST_MAIN(WinMonitorSpecTest)
#include "win_monitor_spec_qtest.moc"
