// SPDX-License-Identifier: MIT
// New collection windows under a real window manager (openbox on Xvfb, a
// 1366 x 768 screen): the offscreen platform frames a window the moment it is
// made, a window manager only some time after it is shown, with a title bar
// and borders of its own. Each new window lies wholly on the screen, its
// title bar included, at a place of its own beside the last -- the first one
// too, made before the window manager had framed any window of the program.
// Fails, never skips, when openbox cannot be started, so a broken set-up
// shows.
//
// The only waits are for the window manager, another process: the first ends
// as soon as it manages the screen, each other as soon as the window stands
// framed on the screen where the program last put it, and their bound (far
// above what starting or framing takes) only turns a window manager that
// never answers, or a window that never gets onto the screen, into a failure.
#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QtTest>

#include "app/app.h"
#include "collection/win_collection.h"
#include "platform/recording_dialogs.h"
#include "window_manager_support.h"

namespace {

using WindowManagerTest::kWindowManagerBound;

bool Framed(const QWidget* w) { return w->frameGeometry() != w->geometry(); }

// The window manager has framed the window, and the program has seen it
// framed where it put it (and moved it back inside had its frame been larger
// than the one it was placed with).
bool Settled(const QWidget* w) {
  return Framed(w) && !w->findChild<QObject*>(QStringLiteral("FrameWatch"), Qt::FindDirectChildrenOnly);
}

// Settled, and the window manager has carried out that last move as well: it
// answers a move some time after the program asks for it, and a window that
// was moved back inside reports its old frame until then.
bool StandsInside(const QWidget* w) {
  return Settled(w) && w->screen()->availableGeometry().contains(w->frameGeometry());
}

QString Where(const QWidget* w) {
  const QRect f = w->frameGeometry();
  return QStringLiteral("%1: frame at %2,%3 %4x%5")
      .arg(w->windowTitle())
      .arg(f.x())
      .arg(f.y())
      .arg(f.width())
      .arg(f.height());
}

}  // namespace

class CascadeFramesTest : public QObject {
  Q_OBJECT
  QProcess wm_;
  RecordingDialogs dialogs_;
  QList<QWidget*> made_;

  QWidget* NewWindow() {
    App::FileNew_Action();
    QWidget* w = App::GetFrontDocWindow();
    if (!w || made_.contains(w)) return nullptr;
    made_.append(w);
    return w;
  }

 private slots:
  void initTestCase() {
    // The program as the user starts it, once the window manager manages the screen.
    const QString failed = WindowManagerTest::StartProgram(wm_);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
  }

  void cleanupTestCase() {
    for (QWidget* w : std::as_const(made_)) {
      static_cast<WinCollection*>(w)->ResetListModified();
      w->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    wm_.terminate();
    wm_.waitForFinished();
  }

  // Made at once after the start, before the window manager has framed any
  // window of the program: its frame is only guessed when it is placed.
  void theFirstWindowLiesOnTheScreen() {
    QWidget* w = NewWindow();
    QVERIFY(w);
    QVERIFY2(QTest::qWaitFor([w] { return StandsInside(w); }, kWindowManagerBound), qPrintable(Where(w)));
  }

  // A user opening window after window with Ctrl+N.
  void eightMoreCascadeOnTheScreen() {
    for (int i = 0; i < 8; ++i) {
      QWidget* w = NewWindow();
      QVERIFY(w);
      QVERIFY2(QTest::qWaitFor([w] { return StandsInside(w); }, kWindowManagerBound), qPrintable(Where(w)));
    }
    // Looked at once all are made, when the window manager has long placed
    // every one but the last.
    QCoreApplication::processEvents();
    QList<QPoint> places;
    for (QWidget* w : std::as_const(made_)) {
      QVERIFY2(w->screen()->availableGeometry().contains(w->frameGeometry()), qPrintable(Where(w)));
      QVERIFY2(!places.contains(w->frameGeometry().topLeft()), qPrintable(Where(w)));
      places.append(w->frameGeometry().topLeft());
    }
    QCOMPARE(places.size(), 9);
  }
};

QTEST_MAIN(CascadeFramesTest)
#include "cascade_frames_xvfb.moc"
