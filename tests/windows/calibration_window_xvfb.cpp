// SPDX-License-Identifier: MIT
// The measuring window a calibration opens, under a real window manager
// (openbox on Xvfb), where which window is active is the window manager's to
// decide: with the i1Pro stand-in, Reflective, Calibrate pressed with Space,
// "Measure Reflective Specimens" opens as the active window with the
// keyboard focus in it, so the next Space goes there and the instrument stays
// connected (it went to the instrument window's Disconnect, which closed the
// measuring window again). The keys come through the X server (XTest), to
// whichever window the window manager gave the input focus.
// Fails, never skips, when openbox cannot be started. The only waits are for
// the window manager and the server, each ending as soon as what is waited
// for has happened; their bound only turns one that never answers into a
// failure.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QWindow>
#include <QtTest>
#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include "app/app.h"
#include "app/shell_windows.h"
#include "instruments/i1pro_module.h"
#include "instruments/vendor_library.h"
#include "instruments/win_instrument.h"
#include "measure/win_meas_spec_refl.h"
#include "window_manager_support.h"

namespace {

using WindowManagerTest::kWindowManagerBound;

xcb_connection_t* Connection() {
  return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// The key code the server gives the space bar.
xcb_keycode_t SpaceKey() {
  xcb_connection_t* c = Connection();
  const xcb_setup_t* setup = xcb_get_setup(c);
  const int count = setup->max_keycode - setup->min_keycode + 1;
  xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
      c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<uint8_t>(count)), nullptr);
  xcb_keycode_t found = 0;
  if (map) {
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    for (int k = 0; k < count && !found; ++k)
      if (syms[k * map->keysyms_per_keycode] == 0x20)  // XK_space
        found = static_cast<xcb_keycode_t>(setup->min_keycode + k);
    std::free(map);
  }
  return found;
}

// Counts the Space keys released in the program's windows and keeps the
// window the last one reached: the event of the server comes to the window
// that has the input focus, once.
class SpaceReleases : public QObject {
 public:
  int count = 0;
  QPointer<QWindow> window;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::KeyRelease && e->spontaneous() && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space)
      if (auto* w = qobject_cast<QWindow*>(watched)) {
        ++count;
        window = w;
      }
    return QObject::eventFilter(watched, e);
  }
};

}  // namespace

class CalibrationWindowTest : public QObject {
  Q_OBJECT
  QProcess wm_;
  SpaceReleases spaces_;

  // Presses and releases the space bar on the server's keyboard, and returns
  // once the program has handled the release (false when it never came).
  bool PressSpace() {
    const int before = spaces_.count;
    const xcb_keycode_t key = SpaceKey();
    if (key == 0) return false;
    xcb_test_fake_input(Connection(), XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(Connection(), XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(Connection());
    return QTest::qWaitFor([&] { return spaces_.count > before; }, kWindowManagerBound);
  }

 private slots:
  void initTestCase() {
    const QString failed = WindowManagerTest::StartProgram(wm_);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    VendorLibrary::SetFolder(QUORVEL_STANDIN_DIR);
    qApp->installEventFilter(&spaces_);
    App::FileNew_Action();  // the collection the measurements go to
  }

  void cleanupTestCase() {
    qApp->removeEventFilter(&spaces_);
    for (QWidget* w : QApplication::topLevelWidgets()) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    wm_.terminate();
    wm_.waitForFinished();
  }

  void nextSpaceGoesToTheMeasuringWindow() {
    App::MeasSpecSelected = true;
    WinInstrument* w = WinInstrument::Instance();
    ShowAndRaise(w);
    QVERIFY2(QTest::qWaitFor([w] { return w->isActiveWindow(); }, kWindowManagerBound),
             "the instrument window never became active");
    w->PopInstrument()->setCurrentIndex(w->PopInstrument()->findText(QStringLiteral("i1Pro SIMULATOR-1001")));
    w->BtnConnect_Action();
    QCOMPARE(w->BtnConnect()->text(), QString("Disconnect"));
    w->PopType()->setCurrentIndex(w->PopType()->findText(QStringLiteral("Reflective")));
    w->BtnCalibrate()->setFocus(Qt::TabFocusReason);
    QVERIFY(w->BtnCalibrate()->hasFocus());

    QVERIFY2(PressSpace(), "the Space on Calibrate never reached the program");
    QCOMPARE(w->TxtCalibrate()->text(), QString("Calibration successful."));
    QPointer<WinMeasSpecRefl> refl = WinMeasSpecRefl::Existing();
    QVERIFY(refl && refl->isVisible());
    const bool active = QTest::qWaitFor([&] { return refl && refl->isActiveWindow(); }, kWindowManagerBound);

    QVERIFY2(PressSpace(), "the second Space never reached the program");
    QVERIFY2(refl && refl->isVisible(), "the Space closed the measuring window");
    QVERIFY(App::InstrumentConnected);
    QCOMPARE(w->BtnConnect()->text(), QString("Disconnect"));
    QVERIFY2(active, "the measuring window never became active");
    QCOMPARE(spaces_.window.data(), refl->windowHandle());
    QVERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == refl);
  }
};

QTEST_MAIN(CalibrationWindowTest)
#include "calibration_window_xvfb.moc"
