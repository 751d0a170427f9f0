// SPDX-License-Identifier: MIT
// Every window on a laptop screen of 1366 x 768 under a real window manager
// (openbox on Xvfb), as a user sees it: openbox frames a window some time
// after it is shown, with a title bar and borders larger than the frame the
// program could know before, and places a window that asks for no place of
// its own wherever it likes. Each window the program opens, once the window
// manager and the program have done all they asked of each other, stands
// whole on the screen, frame and all (read from the server), and so does
// every other window shown with it; no window's minimum size exceeds the
// screen's available area. So does a window the window manager frames long
// after it answered the program's placement of it, as a busy window manager
// does, and a message opened from such a window is centred on its frame.
//
// And the menus of the shared menu bar: the Window menu, clicked while it has
// no entries (no collection window yet), still opens once collection windows
// have given it entries (read from the server: its popup is mapped).
//
// Fails, never skips, when openbox cannot be started, so a broken set-up
// shows. The only waits are for the window manager, another process (and
// for the program to read what the server sent it), each ending as soon as
// it has done what is waited for; their bound only turns a window manager
// that never answers into a failure.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <cstdlib>

#include "app/app.h"
#include "app/menu_bar.h"
#include "app/shell_windows.h"
#include "app/window_links.h"
#include "collection/win_collection.h"
#include "collection/win_collection_inspector.h"
#include "measure/win_define_chart_emis_mon.h"
#include "measure/win_meas_spec_emis_mon.h"
#include "platform/dialogs.h"
#include "windows_support.h"
#include "x_server_support.h"

using namespace XServerTest;
using WindowManagerTest::WindowManagerHeld;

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

// Tells the program where its window stands, as a window manager does when
// it grants a place without framing the window yet (a synthetic
// ConfigureNotify with the window's place on the screen).
void TellPlace(const QWidget* w) {
  xcb_configure_notify_event_t e{};
  e.response_type = XCB_CONFIGURE_NOTIFY;
  e.event = IdOf(w);
  e.window = IdOf(w);
  e.x = static_cast<int16_t>(w->geometry().x());
  e.y = static_cast<int16_t>(w->geometry().y());
  e.width = static_cast<uint16_t>(w->width());
  e.height = static_cast<uint16_t>(w->height());
  xcb_send_event(Connection(), 0, IdOf(w), XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&e));
  xcb_flush(Connection());
}

// Counts the places and sizes of a window the window system reports to the
// program: its QWindow takes each in as a move or resize from the system.
struct PlacesTakenIn : QObject {
  explicit PlacesTakenIn(QWindow* w) { w->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if ((e->type() == QEvent::Move || e->type() == QEvent::Resize) && e->spontaneous()) ++count;
    return false;
  }
  int count = 0;
};

// Shows the window as a busy window manager frames it: it answers the
// program's placement of the new window at once, the program takes that
// answer in, and the frame comes long after, where the window's inside
// stands, with no move reported. Returns once the window manager and the
// program have come to rest; what went wrong, or an empty text.
QString ShowFramedLate(const QProcess& wm, QWidget* w) {
  {
    WindowManagerHeld held(wm);
    if (!held.Holding()) return QStringLiteral("the window manager could not be held");
    w->show();
    PlacesTakenIn places(w->windowHandle());
    TellPlace(w);
    if (!QTest::qWaitFor([&places] { return places.count > 0; }, kWindowManagerBound))
      return QStringLiteral("the program never took the window manager's answer in");
  }
  // Its frame, its map and its place all reach the program at once.
  if (!WindowManagerDone(false)) return QStringLiteral("the window manager never answered");
  return AtRest() ? QString() : QStringLiteral("the window manager and the program never came to rest");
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

  // The window manager slow to frame a window, as on a busy machine: it
  // answers the program's placement of a new window at once, the program
  // takes that answer in, and the frame comes long after, where the
  // window's inside stands, with no move reported. Placed with a frame only
  // guessed (no window of its kind framed yet) at the screen's top left
  // corner, the window then stands framed with its title bar above the
  // screen: the program must see the frame it got and bring the window
  // inside.
  void aWindowFramedLongAfterItIsPlacedEndsWhole() {
    WindowsTest::SampleCollection();
    QVERIFY(AtRest());
    QWidget* w = WinCollectionInspector::Instance();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Made beyond the top left corner: opening, it is put back inside, at
    // the corner.
    w->move(area.topLeft() - QPoint(50, 50));
    const QString failed = ShowFramedLate(wm_, w);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QVERIFY2(area.contains(FrameOnScreen(w)), qPrintable(Where(w)));
  }

  // A message is centred on the window it is opened from, frame and all,
  // though the window manager framed that window long after the program had
  // placed it: the Define Emissive-Monitor Chart window, centred as it
  // opens, and its message on a number of readings out of range. Up to the
  // message's own frame, which is guessed as it is placed (openbox adds a
  // grip below a window that can be resized, not below a message).
  void aMessageIsCentredOnAWindowFramedLate() {
    WinDefineChartEmisMon* w = WinDefineChartEmisMon::Instance();
    const QString failed = ShowFramedLate(wm_, w);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // The message shown as the program shows it, not answered.
    Dialogs* answering = Dialogs::setInstance(nullptr);
    QPoint off;
    QString shown;
    bool looked = false;
    // Looks while the message is up; gone with the test, should none come.
    QTimer look;
    look.setSingleShot(true);
    connect(&look, &QTimer::timeout, this, [&] {
      QWidget* d = nullptr;
      looked = QTest::qWaitFor(
                   [&d, w] {
                     d = QApplication::activeModalWidget();
                     return d != w && StandsFramed(d);
                   },
                   kWindowManagerBound) &&
               AtRest();
      if (looked) {
        off = FrameOnScreen(d).center() - FrameOnScreen(w).center();
        shown = Where(d);
      }
      if (d && d != w) d->close();
    });
    look.start(0);
    w->FldSamples->setText(QStringLiteral("20"));
    w->FldSamples_LostFocus();
    Dialogs::setInstance(answering);
    QVERIFY2(looked, "the message never came up framed");
    QVERIFY2(std::abs(off.x()) <= 3 && std::abs(off.y()) <= 3,
             qPrintable(QStringLiteral("message centred %1,%2 off the window's centre: %3; window %4")
                            .arg(off.x()).arg(off.y()).arg(shown, Where(w))));
  }

  // Measure Monitor Specimens open already, and the collection's Measure
  // Specimens button pressed again: the button puts the window at its place
  // for its kind, (151, 80), where its form and menu bar would reach below
  // the screen, and the window stands whole on the screen, frame and all,
  // as at its first opening.
  void aWindowTheCollectionsButtonMovesStaysWhole() {
    WinCollection* c = WindowsTest::SampleCollection();
    QVERIFY(c);
    // An instrument connected for the display, as the instrument window
    // leaves it (the window sets its own type as it opens).
    QVERIFY(WindowLinks::WinInstrument());
    struct Connected {
      Connected() {
        App::InstrumentConnected = true;
        App::SpectrumType = 1;
      }
      ~Connected() { App::InstrumentConnected = false; }
    } connected;
    QVERIFY(AtRest());
    c->CanBtnMeasSpec_Action();
    QWidget* w = WinMeasSpecEmisMon::Existing();
    QVERIFY(w && w->isVisible());
    QVERIFY2(QTest::qWaitFor([w] { return Managed(w); }, kWindowManagerBound), "the window manager never took it");
    QVERIFY2(AtRest(), "the window manager and the program never came to rest");
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(area.contains(FrameOnScreen(w)), qPrintable(Where(w)));
    c->CanBtnMeasSpec_Action();
    QVERIFY2(AtRest(), "the window manager and the program never came to rest");
    QVERIFY2(area.contains(FrameOnScreen(w)), qPrintable(Where(w)));
  }

  void cleanup() {
    WindowsTest::CloseWindows();
    QVERIFY(AtRest());
  }
};

QTEST_MAIN(WindowsPlacementXvfbTest)
#include "windows_placement_xvfb.moc"
