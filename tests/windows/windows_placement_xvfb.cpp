// SPDX-License-Identifier: MIT
// Every window on a laptop screen of 1366 x 768 under a real window manager
// (openbox on Xvfb), as a user sees it: openbox frames a window some time
// after it is shown, with a title bar and borders larger than the frame the
// program could know before, and places a window that asks for no place of
// its own wherever it likes. Each window the program opens, once the window
// manager and the program have done all they asked of each other, stands
// whole on the screen, frame and all (read from the server), and so does
// every other window shown with it; no window's minimum size exceeds the
// screen's available area.
//
// And the menus of the shared menu bar: the Window menu, clicked while it has
// no entries (no collection window yet), still opens once collection windows
// have given it entries (read from the server: its popup is mapped).
//
// Fails, never skips, when openbox cannot be started, so a broken set-up
// shows. The only waits are for the window manager, another process, each
// ending as soon as it has done what is waited for; their bound only turns a
// window manager that never answers into a failure.
#include <QApplication>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QtTest>

#include "app/app.h"
#include "app/menu_bar.h"
#include "app/shell_windows.h"
#include "collection/win_collection.h"
#include "windows_support.h"
#include "x_server_support.h"

using namespace XServerTest;

namespace {

// The window, with its frame as the server has it.
QString Where(const QWidget* w) { return WindowsTest::Where(w, FrameOnScreen(w)); }

// The program's windows on the screen: shown top-level windows the window
// manager manages (menus and tool tips are not among them).
QList<QWidget*> ShownWindows() {
  QList<QWidget*> out;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (t->isVisible() && t->windowType() != Qt::Popup && t->windowType() != Qt::ToolTip && Managed(t)) out.append(t);
  return out;
}

// Lets the window manager and the program answer each other until every
// shown window stands still: the window manager frames and places a new
// window, the program may then move it, the window manager carries that
// out. False when they never came to rest.
bool AtRest() {
  QList<QRect> before;
  int still = 0;
  for (int turn = 0; turn < 60; ++turn) {
    if (!WindowManagerDone()) return false;
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!WindowManagerDone()) return false;
    QList<QRect> now;
    for (const QWidget* w : ShownWindows()) now.append(FrameOnScreen(w));
    still = now == before ? still + 1 : 0;
    if (still >= 3) return true;
    before = now;
  }
  return false;
}

// A click on the bar's menu of that name, as the user's mouse gives it.
void ClickMenu(QMenuBar* bar, const QString& name) {
  QMenu* menu = MenuBar1().Menu(name);
  const QRect r = bar->actionGeometry(menu->menuAction());
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, r.center());
}

}  // namespace

class WindowsPlacementXvfbTest : public QObject {
  Q_OBJECT
  QProcess wm_;

 private slots:
  void initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const QString failed = WindowManagerTest::StartOpenbox(wm_);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1366, 768));
    WindowsTest::StartProgram();
    QVERIFY(WinStart::Existing());
    QVERIFY2(QTest::qWaitFor([] { return Managed(WinStart::Existing()); }, kWindowManagerBound), "the start window");
  }

  void cleanupTestCase() {
    WindowsTest::CloseWindows();
    wm_.terminate();
    wm_.waitForFinished();
  }

  // Run first, while no collection window exists: the user clicks Window in
  // the start window, where it has no entries, and nothing drops down; then
  // makes two collection windows (Ctrl+N twice) and clicks Window in the
  // front one: the menu opens with their entries. The empty menu once shown
  // stayed unmapped for the rest of the run.
  void windowMenuOpensOnceItHasEntries() {
    QMenu* menu = MenuBar1().Menu(QStringLiteral("WindowMenu"));
    QVERIFY(menu->actions().isEmpty());
    auto* start = WinStart::Existing();
    auto* startBar = start->findChild<QMenuBar*>();
    QVERIFY(startBar);
    QVERIFY(WindowsTest::Activate(start));
    ClickMenu(startBar, QStringLiteral("WindowMenu"));
    QVERIFY(AtRest());
    QVERIFY2(!Viewable(menu), "an empty Window menu dropped down");
    // The user clicks elsewhere, as after a menu that showed nothing.
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();

    QList<WinCollection*> made;
    for (int i = 0; i < 2; ++i) {
      MenuBar1().Item(QStringLiteral("FileNew"))->trigger();
      made.append(App::GetFrontDocWindow());
      QVERIFY(made.last());
    }
    QCOMPARE(menu->actions().size(), 2);
    QWidget* front = made.last();
    QVERIFY(WindowsTest::Activate(front));
    QVERIFY(AtRest());
    ClickMenu(front->findChild<QMenuBar*>(), QStringLiteral("WindowMenu"));
    const bool opened = QTest::qWaitFor([menu] { return Viewable(menu); }, kWindowManagerBound);
    menu->close();
    for (WinCollection* c : made) {
      c->ResetListModified();
      c->close();
    }
    QVERIFY(AtRest());
    QVERIFY2(opened, "the Window menu, with two entries, never dropped down");
  }

  void everyWindowOpensWholeOnTheScreen_data() { WindowsTest::AddWindowRows(); }
  void everyWindowOpensWholeOnTheScreen() {
    QFETCH(int, index);
    QWidget* w = WindowsTest::ShowRow(index);
    QVERIFY2(w, "the window did not open");
    QVERIFY2(QTest::qWaitFor([w] { return Managed(w); }, kWindowManagerBound), "the window manager never took it");
    QVERIFY2(AtRest(), "the window manager and the program never came to rest");
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(area.contains(FrameOnScreen(w)), qPrintable(Where(w)));
    QVERIFY2(w->minimumWidth() <= area.width() && w->minimumHeight() <= area.height(), qPrintable(Where(w)));
    // The start window and every other window shown with it too.
    for (const QWidget* t : ShownWindows()) QVERIFY2(area.contains(FrameOnScreen(t)), qPrintable(Where(t)));
  }

  void cleanup() {
    WindowsTest::CloseWindows();
    QVERIFY(AtRest());
  }
};

QTEST_MAIN(WindowsPlacementXvfbTest)
#include "windows_placement_xvfb.moc"
