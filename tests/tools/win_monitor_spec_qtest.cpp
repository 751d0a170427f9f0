// The monitor patch window on the offscreen platform: one instance that
// floats on top with minimise and maximise boxes and no close box, placed
// beside its measuring window until the user places it, a patch that fills
// the whole window in the colour of its three components (black until set,
// clamped when out of range), and a close request that only hides it.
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
    QCOMPARE(w->maximumSize(), QSize(32000, 32000));
    // A title bar with minimise and maximise boxes (maximised, the patch
    // covers the instrument's whole field); no close box, no full screen.
    const Qt::WindowFlags f = w->windowFlags();
    QVERIFY(f.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(f.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(f.testFlag(Qt::WindowTitleHint));
    QVERIFY(f.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(f.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!f.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!f.testFlag(Qt::WindowFullscreenButtonHint));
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

  // What the screen shows where the patch lies, as the X server's pixels
  // come back, against the patch colour: shown when more than half of the
  // pixels are that colour, exactly as a screen of the picture's format
  // holds it (the rule of the read-back).
  void aPictureOfTheScreenShowsThePatchColour_data() {
    QTest::addColumn<QImage>("shown");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("shows");
    const QColor c(200, 50, 100);
    auto filled = [](QImage::Format f, const QColor& with, int inColour, const QColor& colour) {
      QImage image(10, 10, f);
      image.fill(with);
      for (int i = 0; i < inColour; ++i) image.setPixelColor(i % 10, i / 10, colour);
      return image;
    };
    const QImage::Format rgb32 = QImage::Format_RGB32, rgb16 = QImage::Format_RGB16;
    QTest::newRow("all in the colour") << filled(rgb32, c, 0, c) << c << true;
    QTest::newRow("white: brought back, not yet drawn") << filled(rgb32, Qt::white, 0, c) << c << false;
    QTest::newRow("exactly half") << filled(rgb32, Qt::white, 50, c) << c << false;
    QTest::newRow("one pixel more than half") << filled(rgb32, Qt::white, 51, c) << c << true;
    QTest::newRow("one level off in red") << filled(rgb32, QColor(201, 50, 100), 0, c) << c << false;
    QTest::newRow("previous patch's colour") << filled(rgb32, QColor(23, 187, 71), 0, c) << c << false;
    // A 16-bit screen keeps 5, 6 and 5 bits: 201 and 200 are one red there.
    QTest::newRow("16-bit screen, the colour") << filled(rgb16, c, 0, c) << c << true;
    QTest::newRow("16-bit screen, as it rounds") << filled(rgb16, QColor(201, 50, 100), 0, c) << c << true;
    QTest::newRow("16-bit screen, another colour") << filled(rgb16, QColor(208, 50, 100), 0, c) << c << false;
    QTest::newRow("no picture") << QImage() << c << false;
  }

  void aPictureOfTheScreenShowsThePatchColour() {
    QFETCH(QImage, shown);
    QFETCH(QColor, colour);
    QFETCH(bool, shows);
    QCOMPARE(WinMonitorSpec::ShowsColour(shown, colour), shows);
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

  // Beside its measuring window until the user moves, resizes or maximises
  // it; from then on it stays as the user left it (the one window lives on,
  // so the user's first move ends the following for good).
  void placedBesideUntilTheUserPlacesIt() {
    WinMonitorSpec* w = WinMonitorSpec::Instance();
    QVERIFY(QTest::qWaitForWindowExposed(w));  // on the screen: placed at once
    QWidget owner;
    owner.setGeometry(100, 100, 300, 500);
    owner.show();
    w->move(900, 500);
    w->PlaceBeside(&owner);
    const QPoint beside = w->pos();
    QVERIFY(!w->frameGeometry().intersects(owner.frameGeometry()));
    owner.move(owner.pos() + QPoint(20, 0));
    w->PlaceBeside(&owner);
    QVERIFY(w->pos() != beside);
    QVERIFY(!w->UserPlaced());

    w->move(w->pos() + QPoint(40, 30));  // the user drags it over the instrument
    QVERIFY(w->UserPlaced());
    const QPoint dragged = w->pos();
    owner.move(owner.pos() + QPoint(20, 0));
    w->PlaceBeside(&owner);
    QCOMPARE(w->pos(), dragged);

    w->showMaximized();
    const QRect maximised = w->geometry();
    w->PlaceBeside(&owner);
    QVERIFY(w->isMaximized());
    QCOMPARE(w->geometry(), maximised);
    w->showNormal();
    w->resize(400, 400);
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
    // Minimised by the user, it comes back as it was.
    w->showMaximized();
    w->showMinimized();
    w->ShowSwatch();
    QVERIFY(!w->isMinimized());
    QVERIFY(w->isMaximized());
    w->showNormal();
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
