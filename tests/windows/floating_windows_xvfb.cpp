// SPDX-License-Identifier: MIT
// The floating windows under a real window manager (openbox on Xvfb, a
// 1366 x 768 screen), where the offscreen platform stacks and draws nothing:
//   - Each kind of window that stays on top (the inspectors, a measuring
//     window, the monitor patch, the progress window, the PR-655 import) is
//     under every dialog opened while it is up: the message, the instrument's
//     message, the file, page setup and print dialogs, the program's own
//     modal windows (the PR-655 specimen type, the chart definitions) and the
//     export dialogs File Export shows (the collection's and the difference
//     window's) are on top of the window manager's stacking order
//     (_NET_CLIENT_LIST_STACKING), and the message is centred on the window
//     it belongs to.
//   - The monitor patch has a title bar with minimise and maximise boxes,
//     fills the screen when maximised, and only hides when the window
//     manager's close box (which openbox adds anyway) closes it.
//   - The monitor chart walked with the patch closed or minimised before:
//     each patch's colour is on the screen (the server's framebuffer) a
//     whole settle time before the instrument is told to measure it; with
//     the patch minimised by another program during the settle time, nothing
//     is read and the walk stops at that patch saying so; nor with another
//     program's window kept above every window lying over the patch, where
//     the message says the patch is covered.
//   - "Measure Monitor Specimens" with the patch closed or minimised before:
//     every instrument it reads is told to measure only once the patch's
//     colour is on the screen where the patch lies.
//   - The user's sequence of a paste that takes nothing, with the inspector
//     just shown and asking for the focus, puts the message on top twenty
//     times in a row, once the window manager and the program have done all
//     they asked of each other.
//   - A message stays on top only while the program is in use: another
//     program's window (a second connection to the server) comes over it when
//     the user turns to it, and the message is on top again when the user
//     comes back.
//   - So does every floating window (the inspectors, the measuring windows,
//     the monitor patch, the PR-655 import): above the program's windows
//     while it is in use, under another program's window the user turns to,
//     above the program's windows again on return; the monitor patch while a
//     measurement runs on it, and the progress window, stay above the other
//     program's window too.
//   - A reading on the monitor patch where the measuring window the user
//     clicked lies over it brings the patch over that window, Start's walk
//     and the manual step alike, and a message up meanwhile stays over
//     both; a patch the user clicked over the measuring window, with another
//     program's window come over it since, stays under that window.
//   - After a turn to another program and back, the floating windows are
//     stacked as the user left them, the monitor patch a measurement runs on
//     over them all.
//   - The progress window is drawn, message and bar, as soon as Begin
//     returns, and each Step shows at once, with no return to the event loop
//     in between: what is checked is the server's framebuffer (Xvfb -fbdir,
//     which tests/scripts/with_xvfb.sh names in QUORVEL_XVFB_FRAMEBUFFER).
//     The close box openbox gives it leaves it on the screen.
// Fails, never skips, when openbox cannot be started, so a broken set-up
// shows. The only waits are for the window manager, another process, each
// ending as soon as it has done what is waited for; their bound only turns a
// window manager that never answers into a failure.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QClipboard>
#include <QMessageBox>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <tuple>
#include <xcb/xcb.h>

#include "app/app.h"
#include "app/shell_windows.h"
#include "app/window_links.h"
#include "app/menu_bar.h"
#include "collection/specimen_clipboard.h"
#include "collection/win_collection.h"
#include "collection/win_collection_inspector.h"
#include "difference/diff_export_dialog.h"
#include "difference/diff_links.h"
#include "difference/win_difference.h"
#include "exchange/export_dialog.h"
#include "graph/graph2d.h"
#include "instruments/i1pro_module.h"
#include "instruments/instrument_dialogs.h"
#include "instruments/pr655.h"
#include "instruments/serial_transport.h"
#include "instruments/spectrolino.h"
#include "instruments/win_import_pr655_type.h"
#include "measure/chart_file.h"
#include "measure/measure_support.h"
#include "measure/win_define_chart_emis_mon.h"
#include "measure/win_meas_chart_emis_mon.h"
#include "measure/win_meas_spec_emis_mon.h"
#include "platform/dialogs.h"
#include "platform/form_fit.h"
#include "platform/recording_dialogs.h"
#include "platform/ticks.h"
#include "tools/win_monitor_spec.h"
#include "window_manager_support.h"
#include "x_server_support.h"

namespace {

using namespace XServerTest;

// What the window manager lets the user do with the window.
QStringList AllowedActions(const QWidget* w) { return AtomNames(w, "_NET_WM_ALLOWED_ACTIONS"); }

// Asks the window manager to close the window, as its close box does.
void CloseByWindowManager(const QWidget* w) {
  xcb_client_message_event_t e{};
  e.response_type = XCB_CLIENT_MESSAGE;
  e.format = 32;
  e.window = IdOf(w);
  e.type = Atom("_NET_CLOSE_WINDOW");
  e.data.data32[0] = XCB_CURRENT_TIME;
  e.data.data32[1] = 2;  // from a pager or the user's own action
  xcb_send_event(Connection(), 0, Root(),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&e));
  xcb_flush(Connection());
}

// Another X client asks the window manager to minimise the window, as
// `xdotool windowminimize` does: the ICCCM's WM_CHANGE_STATE to the iconic
// state, sent to the root from a connection of its own.
void MinimiseByAnotherClient(const QWidget* w) {
  xcb_connection_t* other = xcb_connect(qgetenv("DISPLAY").constData(), nullptr);
  if (xcb_connection_has_error(other)) {
    xcb_disconnect(other);
    return;
  }
  xcb_client_message_event_t e{};
  e.response_type = XCB_CLIENT_MESSAGE;
  e.format = 32;
  e.window = IdOf(w);
  e.type = Atom("WM_CHANGE_STATE");
  e.data.data32[0] = 3;  // IconicState
  xcb_send_event(other, 0, Root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&e));
  // Carried out by the server before the connection goes.
  std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
  xcb_disconnect(other);
}

// The window manager has minimised the window: it is no longer mapped on the
// screen and the window manager says it is hidden.
bool MinimisedOnScreen(const QWidget* w) {
  return !Viewable(w) && States(w).contains(QStringLiteral("_NET_WM_STATE_HIDDEN"));
}

// How the patch was taken off the screen before the reading, if it was.
enum class TakenOff { Not, Closed, Minimised };

// How the user comes back to the program from another program's window: a
// click on the collection window, on a floating window, or two clicks on
// floating windows carried out before the program takes events.
enum class BackBy { Collection, Click, LateClicks };

// Takes the patch off the screen through the window manager, as the user's
// close box or another program's minimise does; returns once the window
// manager has done it (false when it never does).
bool TakeOffTheScreen(const QWidget* patch, TakenOff how) {
  if (how == TakenOff::Closed) {
    CloseByWindowManager(patch);
    return QTest::qWaitFor([patch] { return !patch->isVisible(); }, kWindowManagerBound);
  }
  MinimiseByAnotherClient(patch);
  return QTest::qWaitFor([patch] { return MinimisedOnScreen(patch) && patch->isMinimized(); }, kWindowManagerBound);
}

// What the yield of a wait under the test's tick counter waits for: the
// window manager has done all that was asked of it and, while `shownWanted`
// and the program has the patch shown, has put the patch on the screen
// (openbox animates a window brought back from minimised, in real time,
// before it maps it). The program's events wait meanwhile, as its waits let
// none run. So the window manager's own pace never decides whether the patch
// comes on the screen within the program's limit in ticks.
void WindowManagerCaughtUp(const QWidget* patch, bool shownWanted) {
  (void)WindowManagerDone(false);
  if (!shownWanted || !patch->isVisible() || patch->isMinimized()) return;
  const QDeadlineTimer bound(kWindowManagerBound);
  while (!Viewable(patch) && !bound.hasExpired()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The window `which` gives (by default the dialog up, the active modal
// window) once it stands framed on the screen, or none when it never does.
QWidget* FramedDialog(const std::function<QWidget*()>& which = QApplication::activeModalWidget) {
  QWidget* d = nullptr;
  const bool framed = QTest::qWaitFor(
      [&d, &which] {
        d = which();
        return StandsFramed(d);
      },
      kWindowManagerBound);
  return framed ? d : nullptr;
}

// The screen as the server draws it, looked at without copying: the
// framebuffer file mapped, which the server keeps mapped as its screen, so
// each look sees what is drawn at that moment.
class LiveScreen {
 public:
  LiveScreen() : file_(FramebufferPath()) {
    if (!file_.open(QIODevice::ReadOnly)) return;
    const uchar* b = file_.map(0, file_.size());
    if (b != nullptr) image_ = FramebufferIn(b, file_.size());
  }
  bool Valid() const { return !image_.isNull(); }
  // Pixels of colour `c` among every `step`-th pixel of every `step`-th row
  // (of the screen's part `in`, or of the whole screen).
  int Count(QRgb c, int step, QRect in = {}) const {
    const QRect area = in.isNull() ? image_.rect() : in & image_.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); y += step) {
      const auto* row = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
      for (int x = area.left(); x <= area.right(); x += step) n += (row[x] & 0xFFFFFF) == (c & 0xFFFFFF) ? 1 : 0;
    }
    return n;
  }

 private:
  QFile file_;
  QImage image_;
};

int Count(const QImage& img, const QRect& r, const std::function<bool(QRgb)>& test) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += img.valid(x, y) && test(img.pixel(x, y)) ? 1 : 0;
  return n;
}
bool Dark(QRgb p) { return qGray(p) < 110; }
// The bar's filled part, in the style's highlight colour (a blue).
bool Filled(QRgb p) { return qBlue(p) > qRed(p) + 60 && qBlue(p) > 120; }

using Opener = std::function<QWidget*()>;
QWidget* Shown(QWidget* w) {
  if (w) {
    w->show();
    w->raise();
  }
  return w;
}

// Another program's window: a second connection to the server, as another
// program the user starts has, with a window of its own shown.
class OtherProgram {
 public:
  OtherProgram() : c_(xcb_connect(qgetenv("DISPLAY").constData(), nullptr)) {
    if (xcb_connection_has_error(c_)) return;
    window_ = xcb_generate_id(c_);
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, Root(), 200, 200, 400, 300, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_map_window(c_, window_);
    xcb_flush(c_);
  }
  ~OtherProgram() { xcb_disconnect(c_); }
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;

  bool Connected() const { return window_ != 0; }
  xcb_window_t Window() const { return window_; }
  // The user turns to it: the window manager activates its window.
  void TurnTo() const { Activate(window_, c_); }

 private:
  xcb_connection_t* c_;
  xcb_window_t window_ = 0;
};

// A display chart file in `dir` of one patch P1, P2, ... per colour.
QString MonitorChartOf(const QTemporaryDir& dir, const QList<QColor>& colours) {
  ChartFile::Chart chart;
  chart.Type = ChartFile::ChartType::EmissiveMonitor;
  chart.Name = QStringLiteral("Patches");
  for (int i = 0; i < colours.size(); ++i)
    chart.Rows.push_back({QStringLiteral("P%1").arg(i + 1), QString::number(colours[i].red()),
                          QString::number(colours[i].green()), QString::number(colours[i].blue())});
  const QString path = dir.filePath(QStringLiteral("patches.txt"));
  return ChartFile::WriteFile(path, chart) ? path : QString();
}

// Another program's window kept above every window (_NET_WM_STATE_ABOVE, as
// a notification or a video player may be), on a connection of its own, put
// where it asks to be and filled with a colour of its own.
class WindowKeptAbove {
 public:
  WindowKeptAbove(const QRect& at, QRgb fill) : c_(xcb_connect(qgetenv("DISPLAY").constData(), nullptr)) {
    if (xcb_connection_has_error(c_)) return;
    window_ = xcb_generate_id(c_);
    const uint32_t background[] = {fill & 0xFFFFFF};  // a 24-bit true-colour screen's pixel
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, Root(), int16_t(at.x()), int16_t(at.y()),
                      uint16_t(at.width()), uint16_t(at.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, background);
    // WM_NORMAL_HINTS: the position and size are the user's (USPosition, USSize).
    uint32_t hints[18] = {1 | 2, uint32_t(at.x()), uint32_t(at.y()), uint32_t(at.width()), uint32_t(at.height())};
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18,
                        hints);
    const xcb_atom_t above = Atom("_NET_WM_STATE_ABOVE");
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, Atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 1, &above);
    xcb_map_window(c_, window_);
    xcb_flush(c_);
  }
  ~WindowKeptAbove() { xcb_disconnect(c_); }
  WindowKeptAbove(const WindowKeptAbove&) = delete;
  WindowKeptAbove& operator=(const WindowKeptAbove&) = delete;

  xcb_window_t Window() const { return window_; }
  // The user turns to it: the window manager activates it, on top of the
  // windows kept above (one mapped without the focus may be put under them).
  void TurnTo() const { Activate(window_, c_); }

 private:
  xcb_connection_t* c_;
  xcb_window_t window_ = 0;
};

// The PR-670 measuring a display, its answers those of `port`: the monitor
// chart window with the chart file `chart` open and `settle` seconds between
// patches, its specimens going to the collection window `doc`, the patch on
// the screen. The test has failed when the patch never came on it.
void OpenMonitorChart(QWidget* doc, std::unique_ptr<SerialTransport> port, const QString& chart, const QString& settle,
                      WinMeasChartEmisMon*& w, WinMonitorSpec*& patch) {
  PR655::SerConPR = std::move(port);
  PR655::praccname = {"MS-75"};
  App::Instrument = "PR-670";
  App::InstrumentConnected = true;
  App::SpectrumType = 1;
  ShowAndRaise(doc);
  w = WinMeasChartEmisMon::Instance();
  w->ChkAudio->setChecked(false);
  w->FldNSecs->setText(settle);
  QVERIFY(w->ChartOpenFile(chart));
  patch = WinMonitorSpec::Existing();
  QVERIFY2(QTest::qWaitFor([patch] { return Managed(patch) && patch->windowHandle()->isExposed(); },
                           kWindowManagerBound),
           "the patch was never shown");
}

// The window OpenMonitorChart opened closed again, with no instrument left.
void CloseMonitorChart(WinMeasChartEmisMon* w) {
  PR655::SerConPR.reset();
  App::Instrument.clear();
  App::InstrumentConnected = false;
  w->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The monitor chart walked: Start, or `steps` steps of Measure with automatic
// measuring off, stopping early once `stopped` says so.
void WalkChart(WinMeasChartEmisMon* w, bool automatic, int steps, const std::function<bool()>& stopped = {}) {
  if (automatic) {
    w->BtnStartStop_Action();
    return;
  }
  w->ChkAutoMeasure->setChecked(false);
  w->ChkAutoMeasure_Action();
  for (int step = 0; step < steps && !(stopped && stopped()); ++step) w->BtnMeasure_Action();
}

// WalkChart with time the test's tick counter, moved on at each yield of a
// wait once the window manager has done all that was asked of it and has
// the patch on the screen.
void WalkOnTheTestClock(WinMeasChartEmisMon* w, const WinMonitorSpec* patch, bool automatic, int steps) {
  std::int64_t now = 0;
  const Platform::ScopedTickSource ticks([&now] { return now; });
  const Platform::YieldHook yield = Platform::SetYieldHook([&now, patch] {
    WindowManagerCaughtUp(patch, true);
    ++now;
  });
  WalkChart(w, automatic, steps);
  Platform::SetYieldHook(yield);
}

// Returns once the window manager manages both the program's window and the
// other program's; false when it never does.
bool BothManaged(const QWidget* w, const OtherProgram& other) {
  return other.Connected() &&
         QTest::qWaitFor([&] { return Managed(w) && Stacking().contains(other.Window()); }, kWindowManagerBound);
}

// `upper` stands above `lower` in the window manager's stacking order.
bool Above(xcb_window_t upper, xcb_window_t lower) {
  const QList<xcb_window_t> s = Stacking();
  return s.contains(upper) && s.contains(lower) && s.indexOf(upper) > s.indexOf(lower);
}

}  // namespace

Q_DECLARE_METATYPE(Opener)
Q_DECLARE_METATYPE(TakenOff)
Q_DECLARE_METATYPE(BackBy)

class FloatingWindowsTest : public QObject {
  Q_OBJECT
  QProcess wm_;
  QWidget* doc_ = nullptr;

 private slots:
  void initTestCase() {
    const QString failed = WindowManagerTest::StartProgram(wm_);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // The window the user acts in: a collection window in the middle of the screen.
    App::FileNew_Action();
    doc_ = App::GetFrontDocWindow();
    QVERIFY(doc_);
    doc_->setGeometry(300, 160, 760, 480);
    QVERIFY2(QTest::qWaitFor([this] { return Managed(doc_); }, kWindowManagerBound), "the collection window");
  }

  void cleanupTestCase() {
    WinProgress::End();
    if (doc_) static_cast<WinCollection*>(doc_)->ResetListModified();
    for (QWidget* w : QApplication::topLevelWidgets()) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    wm_.terminate();
    wm_.waitForFinished();
  }

  // Begin, each Step and a new message show at once, though the caller runs
  // on without returning to the event loop: the screen holds the window as
  // it renders itself. Run first, where no window of the program was drawn
  // before, so nothing drawn earlier can stand in for it.
  void progressDrawnAsItGoes() {
    QVERIFY2(!Framebuffer().isNull(), "QUORVEL_XVFB_FRAMEBUFFER names no 32-bit framebuffer");
    WinProgress* p = WinProgress::Instance();
    p->move(0, 0);  // clear of the collection window
    WinProgress::Begin(100, QStringLiteral("Opening collection: sample.qvl"));
    auto drawn = [p](const char* when) -> QString {
      Sync();
      const QImage shown = Framebuffer().copy(OnScreen(p));
      const QImage own = p->grab().toImage().convertToFormat(QImage::Format_RGB32);
      if (shown.size() != own.size()) return QStringLiteral("%1: the window is off the screen").arg(when);
      int differ = 0;
      for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x) differ += (shown.pixel(x, y) & 0xFFFFFF) != (own.pixel(x, y) & 0xFFFFFF);
      return differ == 0 ? QString() : QStringLiteral("%1: %2 pixels not drawn").arg(when).arg(differ);
    };
    // The bar's first and last third, where the bar stands now.
    const auto barStart = [p] {
      const QRect bar = p->ProgressBar1->geometry();
      return QRect(bar.left() + 4, bar.top() + 3, bar.width() / 3, bar.height() - 6);
    };
    const auto barEnd = [p] {
      const QRect bar = p->ProgressBar1->geometry();
      return QRect(bar.right() - bar.width() / 3, bar.top() + 3, bar.width() / 3 - 4, bar.height() - 6);
    };
    auto filled = [p](const QRect& r) { return Count(p->grab().toImage(), r, Filled); };

    QString failure = drawn("begun");
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(Count(p->grab().toImage(), p->TxtMessage->geometry(), Dark) > 40);
    QCOMPARE(filled(barStart()), 0);

    WinProgress::Step(50);
    failure = drawn("half way");
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(filled(barStart()) > barStart().width() * barStart().height() / 2);
    QCOMPARE(filled(barEnd()), 0);

    // A caller that sets its own message as it goes (the calculator), on a
    // step that leaves the bar as it was.
    WinProgress::Message(QStringLiteral("Calculating 2 of 2"));
    WinProgress::Step(50);
    failure = drawn("new message");
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    // A message of two lines: the window is drawn whole at the height they
    // need, on the screen as the server has the window, though the window
    // manager, held still, carries the new height out only once the program
    // lets events run.
    {
      QObject during;
      auto held = std::make_unique<WindowManagerTest::WindowManagerHeld>(wm_);
      QVERIFY(held->Holding());
      QTimer::singleShot(0, &during, [&held] { held.reset(); });
      WinProgress::Message(QStringLiteral("Computing the colour values of 100000 specimens"));
      WinProgress::Step(50);
    }
    QVERIFY2(p->height() > 76, qPrintable(QString::number(p->height())));
    failure = drawn("a message of two lines");
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(ServerSize(p), p->size());
    QVERIFY(Count(p->grab().toImage(), p->TxtMessage->geometry().adjusted(0, 20, 0, 0), Dark) > 40);
    QVERIFY(filled(barStart()) > barStart().width() * barStart().height() / 2);

    WinProgress::Step(100);
    failure = drawn("at the end");
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(filled(barEnd()) > barEnd().width() * barEnd().height() / 2);
    WinProgress::End();
  }

  // The progress window's close box, which openbox draws though the window
  // asks for none: the window manager's close while the work runs leaves the
  // window on the screen, the one the work goes on drawing in. End still
  // hides it, and the program's own close (a quit's) still closes it.
  void progressStaysThroughItsCloseBox() {
    WinProgress::Begin(10, QStringLiteral("Copying 10 specimens"));
    const QPointer<WinProgress> p = WinProgress::Existing();
    QVERIFY2(QTest::qWaitFor([&p] { return StandsFramed(p); }, kWindowManagerBound), "the progress window");
    struct CloseSeen : QObject {
      int closes = 0;
      bool eventFilter(QObject*, QEvent* e) override {
        closes += e->type() == QEvent::Close ? 1 : 0;
        return false;
      }
    } seen;
    p->installEventFilter(&seen);
    CloseByWindowManager(p);
    QVERIFY2(QTest::qWaitFor([&seen] { return seen.closes > 0; }, kWindowManagerBound),
             "the window manager's close never reached the window");
    QVERIFY(WindowManagerDone());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(p && WinProgress::Existing() == p, "the close box took the window away");
    QVERIFY(p->isVisible() && Viewable(p));
    WinProgress::Step(4);
    QCOMPARE(p->ProgressBar1->value(), 4);
    p->removeEventFilter(&seen);
    WinProgress::End();
    QVERIFY(QTest::qWaitFor([&p] { return !Viewable(p); }, kWindowManagerBound));
    WinProgress::Begin(10, QStringLiteral("Copying 10 specimens"));
    p->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(p.isNull());
  }

  void dialogAboveFloatingWindow_data() {
    QTest::addColumn<Opener>("open");
    QTest::addColumn<QString>("dialog");
    const QList<QPair<const char*, Opener>> kinds = {
        {"collection inspector", [] { return Shown(WindowLinks::WinCollectionInspector()); }},
        {"difference inspector", [] { return Shown(DiffLinks::WinDiffInspector()); }},
        {"measuring window", [] { return Shown(WindowLinks::WinMeasChart(3)); }},
        {"monitor patch", [] { return Shown(WindowLinks::WinMonitorSpec()); }},
        {"progress",
         [] {
           WinProgress::Begin(10, QStringLiteral("Opening collection: sample.qvl"));
           return static_cast<QWidget*>(WinProgress::Existing());
         }},
        {"PR-655 import", [] { return Shown(WindowLinks::WinImportPR655()); }},
    };
    for (const auto& [kind, open] : kinds)
      for (const char* dialog : {"message", "instrument message", "file dialog", "page setup", "print dialog",
                                 "specimen type choice", "Define Chart", "Define Emissive-Monitor Chart", "Export",
                                 "Export Differences"})
        QTest::addRow("%s, %s", kind, dialog) << open << QString::fromLatin1(dialog);
  }

  void dialogAboveFloatingWindow() {
    QFETCH(Opener, open);
    QFETCH(QString, dialog);
    QWidget* floating = open();
    QVERIFY(floating);
    QVERIFY(floating->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY2(QTest::qWaitFor([floating] { return Managed(floating); }, kWindowManagerBound), "the floating window");

    // Looked at while the dialog is up, once it stands framed and the window
    // manager and the program have done all they asked of each other (the
    // program raises a dialog that came up while it was not in use yet as
    // soon as it is).
    QList<xcb_window_t> stacking;
    xcb_window_t shown = 0;
    QRect frame;
    bool looked = false, settled = false;
    auto look = [&](const std::function<QWidget*()>& which) {
      QWidget* d = FramedDialog(which);
      looked = d != nullptr;
      if (!d) d = which();
      if (looked) settled = Settle();
      if (settled) {
        stacking = Stacking();
        shown = IdOf(d);
        frame = FrameOnScreen(d);
      }
      if (d) d->close();
    };
    if (dialog == QLatin1String("Define Chart")) {
      // Modal windows of the program's own: the chooser, shown from the
      // collection window, and the monitor chart's definition it opens.
      static_cast<WinCollection*>(doc_)->CanBtnDefChart_Action();
      look(QApplication::activeModalWidget);
    } else if (dialog == QLatin1String("Define Emissive-Monitor Chart")) {
      Shown(WinDefineChartEmisMon::Instance());
      look(QApplication::activeModalWidget);
    } else if (dialog == QLatin1String("Export")) {
      // Not modal: the collection window's File Export shows it and returns.
      static_cast<WinCollection*>(doc_)->_FileExport_Action();
      look([]() -> QWidget* { return WinExport::Existing(); });
    } else if (dialog == QLatin1String("Export Differences")) {
      // Not modal either: the difference window's File Export, chosen in that
      // window, shows it.
      WinDifference* differences = WinDifference::Instance();
      QVERIFY2(QTest::qWaitFor([differences] { return Managed(differences); }, kWindowManagerBound),
               "the difference window");
      differences->_FileExport_Action();
      look([]() -> QWidget* { return WinDiffExport::Existing(); });
    } else {
      QTimer::singleShot(0, this, [&look] { look(QApplication::activeModalWidget); });
    }
    if (dialog == QLatin1String("message")) {
      Dialogs::instance().MsgBox(QStringLiteral("The collection could not be saved."), doc_);
    } else if (dialog == QLatin1String("instrument message")) {
      InstrumentDialogs::Message("The connection to the Spectrolino was lost.");
    } else if (dialog == QLatin1String("specimen type choice")) {
      WinPR655Type::Instance()->exec();
    } else if (dialog == QLatin1String("page setup")) {
      QPrinter printer;
      GraphPrintDialogs::instance().PageSetup(printer, doc_);
    } else if (dialog == QLatin1String("print dialog")) {
      QPrinter printer;
      GraphPrintDialogs::instance().Print(printer, doc_);
    } else if (dialog == QLatin1String("file dialog")) {
      FileRequest request;
      request.title = QStringLiteral("Save Collection");
      request.filter = QStringLiteral("Quorvel 5 (*.qvl)");
      request.name = QStringLiteral("Untitled.qvl");
      request.parent = doc_;
      Dialogs::instance().SaveFile(request);
    }
    QVERIFY2(looked, "the dialog never came up under the window manager");
    QVERIFY2(settled, "the window manager and the program never came to rest");
    QVERIFY2(!stacking.isEmpty() && stacking.last() == shown, qPrintable(Titles(stacking)));
    QVERIFY(stacking.contains(IdOf(floating)));
    if (dialog == QLatin1String("message")) {
      // Up to the frame's guess: placed before the window manager frames it,
      // the box is given the frame of the windows framed before (openbox adds
      // a grip of a few pixels below a window that can be resized, not below
      // a message).
      const QPoint off = frame.center() - FrameOnScreen(doc_).center();
      QVERIFY2(std::abs(off.x()) <= 3 && std::abs(off.y()) <= 3,
               qPrintable(QStringLiteral("message centred %1,%2 off the window's centre").arg(off.x()).arg(off.y())));
    }

    if (floating == WinProgress::Existing())
      WinProgress::End();
    else
      floating->hide();
    // Closed once the floating window is hidden: it takes the difference
    // inspector with it.
    if (WinDifference* differences = WinDifference::Existing()) differences->close();
  }

  // The monitor patch has a title bar with minimise and maximise boxes and
  // can be maximised to fill the screen, so that it covers the instrument's
  // whole field; openbox adds a close box whatever the window asks, and
  // closing with it only hides the patch.
  void monitorPatchFramedAndMaximised() {
    auto* patch = static_cast<WinMonitorSpec*>(Shown(WindowLinks::WinMonitorSpec()));
    QVERIFY(patch);
    QVERIFY2(QTest::qWaitFor([patch] { return StandsFramed(patch); }, kWindowManagerBound),
             "the patch was never framed");
    const QRect frame = FrameOnScreen(patch), own = OnScreen(patch);
    QVERIFY2(own.top() - frame.top() >= 10,
             qPrintable(QStringLiteral("no title bar: frame top %1, window top %2").arg(frame.top()).arg(own.top())));
    const QStringList actions = AllowedActions(patch);
    for (const char* action : {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT",
                               "_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MOVE"})
      QVERIFY2(actions.contains(QLatin1String(action)), qPrintable(action + QStringLiteral(": ") + actions.join(' ')));
    QVERIFY2(!actions.contains(QStringLiteral("_NET_WM_ACTION_FULLSCREEN")), qPrintable(actions.join(' ')));

    patch->SwatchRed = 255, patch->SwatchGreen = 0, patch->SwatchBlue = 0;
    patch->showMaximized();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QVERIFY2(QTest::qWaitFor([&] { return FrameOnScreen(patch) == screen; }, kWindowManagerBound),
             qPrintable(QStringLiteral("maximised frame %1,%2 %3x%4")
                            .arg(FrameOnScreen(patch).x()).arg(FrameOnScreen(patch).y())
                            .arg(FrameOnScreen(patch).width()).arg(FrameOnScreen(patch).height())));
    QVERIFY2(QTest::qWaitFor([&] { return patch->size() == OnScreen(patch).size() &&
                                          OnScreen(patch).width() == screen.width(); }, kWindowManagerBound),
             "the patch does not fill the screen's width");
    QCOMPARE(patch->CanSwatch->size(), patch->size());  // the patch fills the maximised window

    CloseByWindowManager(patch);
    QVERIFY2(QTest::qWaitFor([patch] { return !patch->isVisible(); }, kWindowManagerBound),
             "the window manager's close did not hide the patch");
    QCOMPARE(WindowLinks::WinMonitorSpec(), static_cast<QWidget*>(patch));  // the one window lives on
    patch->ShowSwatch();
    QVERIFY(patch->isVisible());
    patch->showNormal();
    patch->hide();
  }

  // The measuring window opens the patch and at once places it beside
  // itself, before the window manager has framed the new patch. The place is
  // the frame's: the title bar, where the user maximises the patch, lies on
  // the screen even beside a window at the top of it.
  void monitorPatchPlacedWithItsTitleBarOnScreen() {
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("measuring window"));
    owner.resize(340, 500);
    owner.show();
    QVERIFY2(QTest::qWaitFor([&] { return StandsFramed(&owner); }, kWindowManagerBound),
             "the owner was never framed");
    owner.windowHandle()->setFramePosition(QPoint(40, 0));
    QVERIFY2(QTest::qWaitFor([&] { return FrameOnScreen(&owner).topLeft() == QPoint(40, 0); }, kWindowManagerBound),
             "the owner never reached the top of the screen");
    delete WinMonitorSpec::Existing();  // a patch the window manager has never framed
    WinMonitorSpec* patch = WinMonitorSpec::Instance();
    patch->PlaceBeside(&owner);
    patch->ShowSwatch();
    QVERIFY2(QTest::qWaitFor([patch] { return StandsFramed(patch); }, kWindowManagerBound),
             "the patch was never framed");
    // The window manager's answer to the placement: the frame beside the
    // owner's (a patch placed by its inside never gets there).
    (void)QTest::qWaitFor(
        [&] {
          Sync();
          const QRect frame = FrameOnScreen(patch), beside = FrameOnScreen(&owner);
          return frame.top() == beside.top() && frame.left() == beside.right() + 1 + WinMonitorSpec::kBesideGap;
        },
        kWindowManagerBound);
    const QRect frame = FrameOnScreen(patch), own = OnScreen(patch), beside = FrameOnScreen(&owner);
    QVERIFY2(frame.top() >= 0 && own.top() - frame.top() >= 10,
             qPrintable(QStringLiteral("title bar off the screen: frame top %1, window top %2")
                            .arg(frame.top()).arg(own.top())));
    QCOMPARE(frame.top(), beside.top());
    QCOMPARE(frame.left(), beside.right() + 1 + WinMonitorSpec::kBesideGap);
    patch->hide();
  }

  // The monitor chart walked by Start, or by manual steps, with a settle
  // time of 3 s. The patch is taken off the screen through the window
  // manager before the walk (closed with its box, as after a lost
  // connection, or minimised at another program's request): the walk brings
  // it back, and each patch's colour is on the screen a whole settle time
  // before the PR-670 is told to measure it. Or the patch is minimised one
  // second into the first patch's settle time: nothing is read while it is
  // off the screen, the walk stops at that patch and says why, and the patch
  // stays minimised. At every "M5" (its last byte) the screen where the
  // patch lies shows the colour of the patch the walk reads. Time is the
  // tick counter, which moves on only when a wait yields, each yield once
  // the window manager has done all that was asked of it; the screen is
  // looked at in the server's framebuffer at every reading of the counter.
  void monitorPatchOnScreenForItsSettleTime_data() {
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<TakenOff>("before");       // how the patch is taken off before the walk
    QTest::addColumn<bool>("minimisedSettling");  // one second into the first patch's settle time
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("messages");
    const QString finished = QStringLiteral("Finished");
    const QString stopped = QStringLiteral("Stopped at P1: the patch was minimised");
    const QStringList minimised = {QStringLiteral(
        "The patch \"Measure Monitor\" was minimised before the reading, so nothing was measured.")};
    for (const bool automatic : {true, false}) {
      const char* mode = automatic ? "Start" : "Measure";
      QTest::addRow("%s, on the screen", mode) << automatic << TakenOff::Not << false << finished << QStringList{};
      QTest::addRow("%s, closed before", mode) << automatic << TakenOff::Closed << false << finished << QStringList{};
      QTest::addRow("%s, minimised before", mode)
          << automatic << TakenOff::Minimised << false << finished << QStringList{};
      QTest::addRow("%s, minimised while settling", mode)
          << automatic << TakenOff::Not << true << stopped << minimised;
    }
  }

  void monitorPatchOnScreenForItsSettleTime() {
    QFETCH(bool, automatic);
    QFETCH(TakenOff, before);
    QFETCH(bool, minimisedSettling);
    QFETCH(QString, label);
    QFETCH(QStringList, messages);
    const LiveScreen screen;
    QVERIFY2(screen.Valid(), "QUORVEL_XVFB_FRAMEBUFFER names no 32-bit framebuffer");
    RecordingDialogs dialogs;
    // Colours nothing on the screen has shown before.
    static int round = 0;
    ++round;
    const QList<QColor> colours = {QColor(201, 37 + round, 113), QColor(23, 187, 71 + round),
                                   QColor(97 + round, 13, 219)};
    QTemporaryDir dir;
    const QString path = MonitorChartOf(dir, colours);
    QVERIFY(!path.isEmpty());

    WinMonitorSpec* patch = nullptr;
    std::int64_t now = 0;
    // The patch's part of the screen shows colour `c`: on at least half of
    // every fourth pixel of every fourth row.
    const auto shows = [&](const QColor& c) {
      const QRect at = OnScreen(patch);
      return screen.Count(c.rgb(), 4, at) >= at.width() * at.height() / 32;
    };
    struct Reading {
      QRgb colour;  // the patch the walk reads
      bool onScreen;  // its colour on the screen where the patch lies
      std::int64_t tick;
    };
    std::vector<Reading> readings;  // at each "M5" the walk sends
    auto* doc = static_cast<WinCollection*>(doc_);
    const std::int64_t specimens = doc->gnspec;
    WinMeasChartEmisMon* w = nullptr;
    OpenMonitorChart(
        doc_, std::make_unique<MeasureTest::ScriptedPort>([&](const std::string& command) -> std::string {
          if (command != "M5") return {};
          const QColor c = WinMonitorSpec::SwatchColour(patch->SwatchRed, patch->SwatchGreen, patch->SwatchBlue);
          readings.push_back({c.rgb(), shows(c), now});
          return MeasureTest::M5Reply(0, 4, [](int) { return 0.5; });
        }),
        path, QStringLiteral("3"), w, patch);
    if (QTest::currentTestFailed()) return;
    const std::int64_t settle = 180;
    if (before != TakenOff::Not)
      QVERIFY2(TakeOffTheScreen(patch, before), "the window manager did not take the patch off the screen");
    QVERIFY(Settle());

    // The first tick at which each colour fills the patch on the screen.
    std::map<QRgb, std::int64_t> seen;
    bool minimised = false, minimisedOff = false;
    {
      const Platform::ScopedTickSource ticks([&] {
        for (const QColor& c : colours)
          if (!seen.count(c.rgb()) && shows(c)) seen[c.rgb()] = now;
        return now;
      });
      const Platform::YieldHook yield = Platform::SetYieldHook([&] {
        // One second after the first patch came on the screen, which is when
        // its settle time began: the patch is minimised by another program,
        // and the walk takes no events meanwhile.
        const auto first = seen.find(colours[0].rgb());
        if (minimisedSettling && !minimised && first != seen.end() && now - first->second == 60) {
          minimised = true;
          MinimiseByAnotherClient(patch);
          const QDeadlineTimer bound(kWindowManagerBound);
          while (!(minimisedOff = MinimisedOnScreen(patch)) && !bound.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        WindowManagerCaughtUp(patch, !minimised);
        ++now;
      });
      WalkChart(w, automatic, int(colours.size()), [&minimised] { return minimised; });
      Platform::SetYieldHook(yield);
    }
    QCOMPARE(w->TxtCurrentPatch->text(), label);
    Sync();
    const bool leftMinimised = MinimisedOnScreen(patch);
    CloseMonitorChart(w);
    QCOMPARE(dialogs.messages, messages);
    QCOMPARE(minimised, minimisedSettling);
    if (minimisedSettling) {
      QVERIFY2(minimisedOff, "the window manager did not minimise the patch");
      // Nothing read of the patch off the screen, and it is left minimised.
      QCOMPARE(readings.size(), std::size_t{0});
      QCOMPARE(doc->gnspec, specimens);
      QVERIFY(leftMinimised);
      return;
    }
    QCOMPARE(readings.size(), std::size_t(colours.size()));
    QCOMPARE(doc->gnspec, specimens + colours.size());
    for (std::size_t i = 0; i < readings.size(); ++i) {
      const Reading& r = readings[i];
      QCOMPARE(r.colour, colours[int(i)].rgb());
      QVERIFY2(r.onScreen, qPrintable(QStringLiteral("patch %1 read while the screen did not show it").arg(i + 1)));
      const auto shown = seen.find(r.colour);
      QVERIFY2(shown != seen.end(), qPrintable(QStringLiteral("patch %1 read at tick %2, its colour never on the screen")
                                                   .arg(i + 1).arg(r.tick)));
      QVERIFY2(r.tick - shown->second >= settle,
               qPrintable(QStringLiteral("patch %1 on the screen at tick %2, read at tick %3: settled %4 of %5 ticks")
                              .arg(i + 1).arg(shown->second).arg(r.tick).arg(r.tick - shown->second).arg(settle)));
    }
  }

  // The monitor chart's second patch under another program's window kept
  // above every window, mapped during the first patch's reading: the window
  // manager stacks it over the patch, and the screen (the server's
  // framebuffer) shows its colour where the patch lies. Start's walk and the
  // manual step read nothing of that patch: at the 5 s limit the patch is
  // shown, not minimised and wholly on the screen, so the message says it is
  // covered; a patch partly off the screen whose part on it is covered keeps
  // the message of a patch not shown in time. So does the manual step with
  // the patch over part of the measuring window, where the user clicked the
  // patch last: the second step's reading leaves the patch under the other
  // window.
  void aCoveredPatchIsNotRead_data() {
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<bool>("partlyOff");
    QTest::addColumn<bool>("overWindow");  // over part of the measuring window
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("message");
    const QString covered =
        QStringLiteral("The patch \"Measure Monitor\" is covered by another window, so nothing was measured.");
    for (const bool automatic : {true, false})
      QTest::addRow("%s, covered", automatic ? "Start" : "Measure")
          << automatic << false << false << QStringLiteral("Stopped at P2: the patch was covered") << covered;
    QTest::addRow("Start, covered where it is on the screen")
        << true << true << false << QStringLiteral("Stopped at P2: the patch was not shown")
        << QStringLiteral(
               "The patch \"Measure Monitor\" did not come on the screen within 5 seconds, so nothing was measured.");
    QTest::addRow("Measure, covered, over the measuring window")
        << false << false << true << QStringLiteral("Stopped at P2: the patch was covered") << covered;
  }

  void aCoveredPatchIsNotRead() {
    QFETCH(bool, automatic);
    QFETCH(bool, partlyOff);
    QFETCH(bool, overWindow);
    QFETCH(QString, label);
    QFETCH(QString, message);
    const LiveScreen screen;
    QVERIFY2(screen.Valid(), "QUORVEL_XVFB_FRAMEBUFFER names no 32-bit framebuffer");
    RecordingDialogs dialogs;
    static int covering = 0;
    ++covering;
    const QRgb coverColour = qRgb(90, 20 + covering, 160);
    QTemporaryDir dir;
    const QString path = MonitorChartOf(dir, {QColor(181, 61 + covering, 29), QColor(37, 141, 201 - covering)});
    QVERIFY(!path.isEmpty());
    WinMonitorSpec* patch = nullptr;
    std::unique_ptr<WindowKeptAbove> cover;
    bool coveredOnScreen = false, stackedOver = false;
    int readings = 0;
    auto* doc = static_cast<WinCollection*>(doc_);
    const std::int64_t specimens = doc->gnspec;
    WinMeasChartEmisMon* w = nullptr;
    OpenMonitorChart(
        doc_, std::make_unique<MeasureTest::ScriptedPort>([&](const std::string& command) -> std::string {
          if (command != "M5") return {};
          if (++readings == 1) {
            // Over the patch's whole frame (its part on the screen), with room
            // to spare for the frame the window manager puts around the cover.
            const QRect over = FrameOnScreen(patch).adjusted(-40, -40, 40, 40) & patch->screen()->geometry();
            cover = std::make_unique<WindowKeptAbove>(over, coverColour);
            const QDeadlineTimer bound(kWindowManagerBound);
            while (!Stacking().contains(cover->Window()) && !bound.hasExpired())
              std::this_thread::sleep_for(std::chrono::milliseconds(1));
            cover->TurnTo();
            while (!(stackedOver = Above(cover->Window(), IdOf(patch))) && !bound.hasExpired())
              std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const QRect at = OnScreen(patch) & patch->screen()->geometry();
            while (!(coveredOnScreen = screen.Count(coverColour, 4, at) >= at.width() * at.height() / 32) &&
                   !bound.hasExpired())
              std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
          return MeasureTest::M5Reply(0, 4, [](int) { return 0.5; });
        }),
        path, QStringLiteral("0"), w, patch);
    if (QTest::currentTestFailed()) return;
    // A patch of its own size, wholly on the screen or half past its right edge.
    const QRect area = patch->screen()->geometry();
    const QRect put(partlyOff ? area.right() - 150 : area.left() + 200, area.top() + 150, 300, 300);
    patch->showNormal();
    patch->setGeometry(put);
    QVERIFY2(QTest::qWaitFor([&] { return OnScreen(patch) == put; }, kWindowManagerBound),
             qPrintable(QStringLiteral("the window manager did not put the patch at %1, %2").arg(put.x()).arg(put.y())));
    if (overWindow) {
      // The measuring window's left part under the patch's right one; the
      // user clicks the patch, which the window manager raises over it.
      const QPoint at(put.right() - 100, put.top() - 60);
      w->windowHandle()->setFramePosition(at);
      QVERIFY2(QTest::qWaitFor([&] { return FrameOnScreen(w).topLeft() == at; }, kWindowManagerBound),
               "the window manager did not put the measuring window where asked");
      QVERIFY(Settle());
      Activate(IdOf(patch), Connection());
      QVERIFY2(QTest::qWaitFor([&] { return ActiveWindow() == IdOf(patch) && Above(IdOf(patch), IdOf(w)); },
                               kWindowManagerBound),
               qPrintable(QStringLiteral("the click on the patch: ") + Titles(Stacking())));
    }
    QVERIFY(Settle());
    WalkOnTheTestClock(w, patch, automatic, 2);
    QVERIFY2(stackedOver, "the window manager did not stack the other window over the patch");
    QVERIFY2(coveredOnScreen, "the screen did not show the other window over the patch");
    // The window system's word on the patch as the walk gave up: shown, not minimised.
    const bool viewable = Viewable(patch), hidden = States(patch).contains(QStringLiteral("_NET_WM_STATE_HIDDEN"));
    const QString shown = w->TxtCurrentPatch->text();
    cover.reset();
    CloseMonitorChart(w);
    if (partlyOff) patch->move(FormFit::AvailableArea(patch).topLeft() + QPoint(100, 100));
    QVERIFY(viewable && !hidden);
    QCOMPARE(readings, 1);
    QCOMPARE(doc->gnspec, specimens + 1);
    QCOMPARE(shown, label);
    QCOMPARE(dialogs.messages, QStringList{message});
  }

  // The monitor patch put where the measuring window lies, and the user
  // clicks the measuring window (the window manager raises it over the
  // patch): Start, or Measure, reads the patch, which comes over the
  // measuring window; a message up meanwhile stays over both.
  void aReadingBringsThePatchOverItsWindow_data() {
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<bool>("message");  // the reading runs while a message is up
    QTest::newRow("Start") << true << false;
    QTest::newRow("Measure") << false << false;
    QTest::newRow("Start, a message up") << true << true;
  }

  void aReadingBringsThePatchOverItsWindow() {
    QFETCH(bool, automatic);
    QFETCH(bool, message);
    RecordingDialogs dialogs;
    QTemporaryDir dir;
    const QString path = MonitorChartOf(dir, {QColor(61, 173, 37)});
    QVERIFY(!path.isEmpty());
    int readings = 0;
    WinMeasChartEmisMon* w = nullptr;
    WinMonitorSpec* patch = nullptr;
    OpenMonitorChart(
        doc_, std::make_unique<MeasureTest::ScriptedPort>([&readings](const std::string& command) -> std::string {
          if (command != "M5") return {};
          ++readings;
          return MeasureTest::M5Reply(0, 4, [](int) { return 0.5; });
        }),
        path, QStringLiteral("0"), w, patch);
    if (QTest::currentTestFailed()) return;
    const QPoint was = patch->pos();
    // The measuring window right of the collection window's middle, the
    // patch over its lower right part, both clear of a message centred on
    // the collection window.
    w->windowHandle()->setFramePosition(QPoint(820, 40));
    const QRect put(960, 200, 300, 300);
    patch->showNormal();
    patch->setGeometry(put);
    QVERIFY2(QTest::qWaitFor([&] { return FrameOnScreen(w).topLeft() == QPoint(820, 40) && OnScreen(patch) == put; },
                             kWindowManagerBound),
             "the window manager did not put the two windows where asked");
    // The user clicks the measuring window: the window manager activates it
    // and raises it over the patch. (Once what the program asked of the
    // window manager is carried out: the click comes on another connection,
    // and a request of the program's handled after it, on a loaded machine,
    // would stack the windows again.)
    QVERIFY(Settle());
    Activate(IdOf(w), Connection());
    QVERIFY2(QTest::qWaitFor([&] { return ActiveWindow() == IdOf(w) && Above(IdOf(w), IdOf(patch)); },
                             kWindowManagerBound),
             qPrintable(QStringLiteral("the click: ") + Titles(Stacking())));
    QVERIFY(Settle());

    auto walk = [&] { WalkOnTheTestClock(w, patch, automatic, 1); };
    QList<xcb_window_t> stacking;
    xcb_window_t shown = 0;
    if (message) {
      QtDialogs real;
      bool looked = false;
      QTimer::singleShot(0, this, [&] {
        QWidget* d = FramedDialog();
        if (d && Settle()) {
          looked = true;
          walk();
          (void)Settle();
          stacking = Stacking();
          shown = IdOf(d);
        }
        if (QWidget* up = QApplication::activeModalWidget()) up->close();
      });
      real.MsgBox(QStringLiteral("The collection could not be saved."), doc_);
      QVERIFY2(looked, "the message never came up under the window manager");
    } else {
      walk();
      QVERIFY(Settle());
      stacking = Stacking();
    }
    const QString label = w->TxtCurrentPatch->text();
    const xcb_window_t measuring = IdOf(w), onPatch = IdOf(patch);
    CloseMonitorChart(w);
    patch->move(was);
    QCOMPARE(dialogs.messages, QStringList{});
    QCOMPARE(label, QStringLiteral("Finished"));
    QCOMPARE(readings, 1);
    auto above = [&stacking](xcb_window_t upper, xcb_window_t lower) {
      return stacking.contains(upper) && stacking.contains(lower) && stacking.indexOf(upper) > stacking.indexOf(lower);
    };
    QVERIFY2(above(onPatch, measuring), qPrintable(Titles(stacking)));
    if (message) {
      QVERIFY2(!stacking.isEmpty() && stacking.last() == shown, qPrintable(Titles(stacking)));
    }
  }

  // "Measure Monitor Specimens" with the patch taken off the screen after
  // Start (closed with the window manager's box, or minimised by the window
  // manager at another program's request): it has to come back on the
  // screen, and Measure, and the i1Pro's own button, ask the instrument to
  // measure only once the patch's colour is on the screen where the patch
  // lies (the server's framebuffer, looked at as the instrument starts), with
  // every instrument the window reads. Time is the tick counter, as for the
  // chart's walk.
  void monitorReadingTakenOfThePatchOnScreen_data() {
    QTest::addColumn<QString>("instrument");
    QTest::addColumn<bool>("button");
    QTest::addColumn<TakenOff>("takenOff");
    QTest::addColumn<QColor>("colour");  // one nothing on the screen has shown before
    const QList<std::tuple<const char*, const char*, bool>> readings = {
        {"i1Pro, Measure", "i1Pro", false}, {"i1Pro, its button", "i1Pro", true}, {"PR-655", "PR-655", false},
        {"PR-670", "PR-670", false},        {"Spectrolino", "Spectrolino", false}};
    int n = 0;
    for (const auto& [row, instrument, button] : readings)
      for (const TakenOff how : {TakenOff::Closed, TakenOff::Minimised}) {
        ++n;
        QTest::addRow("%s, %s", row, how == TakenOff::Closed ? "closed" : "minimised")
            << QString::fromLatin1(instrument) << button << how << QColor(200 - 7 * n, 50 + 11 * n, 100 + 3 * n);
      }
  }

  void monitorReadingTakenOfThePatchOnScreen() {
    QFETCH(QString, instrument);
    QFETCH(bool, button);
    QFETCH(TakenOff, takenOff);
    QFETCH(QColor, colour);
    const LiveScreen screen;
    QVERIFY2(screen.Valid(), "QUORVEL_XVFB_FRAMEBUFFER names no 32-bit framebuffer");
    RecordingDialogs dialogs;
    WinMonitorSpec* patch = nullptr;
    // At each command that starts a reading: the colour fills at least half
    // the patch where the server has it (counted on every fourth pixel of
    // every fourth row).
    std::vector<bool> onScreen;
    const std::function<void()> look = [&] {
      const QRect at = OnScreen(patch);
      onScreen.push_back(screen.Count(colour.rgb(), 4, at) >= at.width() * at.height() / 32);
    };
    auto startsWith = [&look](std::function<std::string(const std::string&)> answer, const char* start) {
      return std::make_unique<MeasureTest::ScriptedPort>([&look, answer, start](const std::string& command) {
        if (command == start) look();
        return answer(command);
      });
    };
    std::optional<MeasureTest::I1TriggerObserver> observer;
    const bool waiting = true, silent = false;
    const int accessory = 0;
    const double level = 0.5;
    if (instrument == QLatin1String("i1Pro")) {
      InstrumentTest::UseStandins();
      I1ProModule::I1SetGlobalOption("SimReset", "1");
      QVERIFY(MeasureTest::OpenSimulatedI1());
      I1ProModule::I1SetOption(App::i1Device, "MeasurementMode", "EmissionSpot");
      QCOMPARE(I1ProModule::I1Calibrate(App::i1Device), std::int64_t{0});
      observer.emplace(look);
    } else if (instrument == QLatin1String("Spectrolino")) {
      Spectrolino::SerConLino = startsWith(MeasureTest::LinoAnswers(waiting, 1000.0), "; 32");
    } else {
      PR655::SerConPR = startsWith(MeasureTest::PRAnswers(accessory, level, silent), "M5");
      PR655::praccname = {"MS-75"};
    }
    App::Instrument = instrument.toStdString();
    App::InstrumentConnected = true;
    App::SpectrumType = 1;
    ShowAndRaise(doc_);  // the collection that takes the specimen
    auto* doc = static_cast<WinCollection*>(doc_);
    const std::int64_t before = doc->gnspec;
    WinMeasSpecEmisMon* w = WinMeasSpecEmisMon::Instance();
    w->ChkAudio->setChecked(false);
    w->SldRed->setValue(colour.red());
    w->SldGrn->setValue(colour.green());
    w->SldBlu->setValue(colour.blue());
    patch = WinMonitorSpec::Existing();
    QVERIFY2(QTest::qWaitFor([patch] { return Managed(patch) && patch->windowHandle()->isExposed(); },
                             kWindowManagerBound),
             "the patch was never shown");
    if (w->BtnStartStop->isEnabled()) {
      w->BtnStartStop_Action();
      w->Timer1->stop();  // the test gives the one tick itself
    }
    QVERIFY2(TakeOffTheScreen(patch, takenOff), "the window manager did not take the patch off the screen");
    QVERIFY(Settle());
    {
      std::int64_t now = 0;
      const Platform::ScopedTickSource ticks([&now] { return now; });
      const Platform::YieldHook yield = Platform::SetYieldHook([&now, patch] {
        WindowManagerCaughtUp(patch, true);
        ++now;
      });
      if (button) {
        I1ProModule::I1SetGlobalOption("SimPressButton", "1");
        w->Timer1_Action();
      } else {
        w->BtnMeasure_Action();
      }
      Platform::SetYieldHook(yield);
    }
    App::Instrument.clear();
    App::InstrumentConnected = false;
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    observer.reset();
    PR655::SerConPR.reset();
    Spectrolino::SerConLino.reset();
    QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join(QStringLiteral(" | "))));
    QCOMPARE(onScreen, std::vector<bool>{true});
    QCOMPARE(doc->gnspec, before + 1);
  }

  // The user's own sequence, twenty times over: the collection window in
  // front, its list holding the focus, the inspector shown from the window's
  // button (which asks for the focus for it, a request carried out once the
  // window manager has mapped it, after the message came up), then Edit >
  // Paste of a text that holds no specimen. Once the window manager has done
  // all that was asked, the message is on top, each time.
  void pasteMessageAboveInspector() {
    auto* doc = static_cast<WinCollection*>(doc_);
    QGuiApplication::clipboard()->setText(QStringLiteral("a note, no specimen"));
    QAction* paste = MenuBar1().Item(QStringLiteral("EditPaste"));
    QVERIFY(paste);
    for (int round = 1; round <= 20; ++round) {
      if (QWidget* inspector = WinCollectionInspector::Existing()) inspector->hide();
      App::ToolInspectorValue = false;
      ShowAndRaise(doc_);
      QVERIFY2(QTest::qWaitFor([doc] { return doc->isActiveWindow(); }, kWindowManagerBound),
               "the collection window never became active");
      doc->LstIdView->setFocus();
      doc->CanBtnInspector_Action();
      QWidget* inspector = WinCollectionInspector::Existing();
      QVERIFY(inspector && inspector->isVisible());

      QList<xcb_window_t> stacking;
      xcb_window_t message = 0, active = 0;
      QString text;
      bool looked = false, settled = false;
      QTimer::singleShot(0, this, [&] {
        QWidget* shown = FramedDialog();
        looked = shown != nullptr;
        if (!shown) {
          if (QWidget* d = QApplication::activeModalWidget()) d->close();
          return;
        }
        settled = Settle();
        stacking = Stacking();
        active = ActiveWindow();
        message = IdOf(shown);
        if (auto* box = qobject_cast<QMessageBox*>(shown)) text = box->text();
        shown->close();
      });
      paste->trigger();
      QVERIFY2(looked, qPrintable(QStringLiteral("round %1: the message never came up").arg(round)));
      QVERIFY2(settled, "the window manager and the program never came to rest");
      QCOMPARE(text, QString::fromLatin1(SpecimenClipboard::kNothingToPaste));
      QVERIFY2(stacking.contains(IdOf(inspector)), "the inspector");
      QVERIFY2(!stacking.isEmpty() && stacking.last() == message,
               qPrintable(QStringLiteral("round %1: %2").arg(round).arg(Titles(stacking))));
      QCOMPARE(active, message);
    }
    if (QWidget* inspector = WinCollectionInspector::Existing()) inspector->hide();
    App::ToolInspectorValue = false;
  }

  // A message is above the program's windows, the floating ones included,
  // while the program is in use; when the user turns to another program,
  // that program's window comes over the message, and when the user comes
  // back, the message is on top again.
  void messageLetsOtherProgramsOver() {
    QWidget* inspector = Shown(WindowLinks::WinCollectionInspector());
    QVERIFY2(QTest::qWaitFor([inspector] { return Managed(inspector); }, kWindowManagerBound), "the inspector");
    const OtherProgram other;
    QVERIFY(other.Connected());
    const xcb_window_t window = other.Window();

    QString failure;
    QTimer::singleShot(0, this, [&] {
      QWidget* shown = FramedDialog();
      if (!shown) {
        failure = QStringLiteral("the message never came up");
        if (QWidget* d = QApplication::activeModalWidget()) d->close();
        return;
      }
      const auto message = IdOf(shown);
      auto above = [message](xcb_window_t lower) {
        const QList<xcb_window_t> s = Stacking();
        return s.contains(lower) && s.indexOf(message) > s.indexOf(lower);
      };
      if (!Settle()) failure = QStringLiteral("the window manager and the program never came to rest");
      else if (!above(IdOf(inspector)) || !above(window)) {
        failure = QStringLiteral("in the program: ") + Titles(Stacking());
      } else {
        // The user turns to the other program: the window manager activates its window.
        other.TurnTo();
        if (!QTest::qWaitFor([&] { return !above(window); }, kWindowManagerBound))
          failure = QStringLiteral("in the other program: ") + Titles(Stacking());
        else if (!QTest::qWaitFor([&] { return ActiveWindow() == window; }, kWindowManagerBound))
          failure = QStringLiteral("the other program's window never became active");
      }
      if (failure.isEmpty()) {
        // Back in the program, by a click on the collection window.
        Activate(IdOf(doc_), Connection());
        if (!QTest::qWaitFor([&] { return above(window) && above(IdOf(inspector)); },
                             kWindowManagerBound))
          failure = QStringLiteral("back in the program: ") + Titles(Stacking());
      }
      shown->close();
    });
    Dialogs::instance().MsgBox(QStringLiteral("The collection could not be saved."), doc_);
    inspector->hide();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
  }

  // A floating window is above the program's windows while the program is
  // in use; when the user turns to another program, that program's window
  // comes over it (it is no longer kept above every window), and when the
  // user comes back, it is above the program's windows again.
  void floatingWindowLetsOtherProgramsOver_data() {
    QTest::addColumn<Opener>("open");
    QTest::newRow("collection inspector") << Opener([] { return Shown(WindowLinks::WinCollectionInspector()); });
    QTest::newRow("difference inspector") << Opener([] { return Shown(DiffLinks::WinDiffInspector()); });
    QTest::newRow("chart measuring window") << Opener([] { return Shown(WindowLinks::WinMeasChart(3)); });
    QTest::newRow("specimen measuring window") << Opener([] { return Shown(WindowLinks::WinMeasSpec(3)); });
    QTest::newRow("monitor patch") << Opener([] { return Shown(WindowLinks::WinMonitorSpec()); });
    QTest::newRow("PR-655 import") << Opener([] { return Shown(WindowLinks::WinImportPR655()); });
  }
  void floatingWindowLetsOtherProgramsOver() {
    QFETCH(Opener, open);
    QWidget* floating = open();
    QVERIFY(floating);
    const OtherProgram other;
    QVERIFY2(BothManaged(floating, other), "the window manager never took both windows");
    const xcb_window_t window = other.Window(), doc = IdOf(doc_);
    auto inProgram = [&] { return ActiveWindow() == doc && Above(IdOf(floating), doc) && Above(IdOf(floating), window); };

    Activate(doc, Connection());
    const bool first = QTest::qWaitFor(inProgram, kWindowManagerBound);
    other.TurnTo();
    const bool over = QTest::qWaitFor([&] { return ActiveWindow() == window && Above(window, IdOf(floating)); },
                                      kWindowManagerBound);
    const QString away = Titles(Stacking()) + QStringLiteral("; states: ") + States(floating).join(' ');
    Activate(doc, Connection());
    const bool back = QTest::qWaitFor(inProgram, kWindowManagerBound);
    const QString returned = Titles(Stacking());
    floating->hide();
    QVERIFY2(first, "in the program: the floating window is not above its windows");
    QVERIFY2(over, qPrintable(QStringLiteral("in the other program: ") + away));
    QVERIFY2(back, qPrintable(QStringLiteral("back in the program: ") + returned));
  }

  // The windows kept above every window: the monitor patch while a
  // measurement runs on it and the progress window stay above the other
  // program's window, though the user turns to it; once the run ends, the
  // other program's window comes over the patch.
  void aboveEveryWindowThoughTheUserTurnsAway_data() {
    QTest::addColumn<Opener>("open");
    QTest::addColumn<bool>("run");  // a measurement runs on the window, and ends
    QTest::newRow("monitor patch while measuring") << Opener([] { return Shown(WindowLinks::WinMonitorSpec()); })
                                                   << true;
    QTest::newRow("progress") << Opener([] {
      WinProgress::Begin(10, QStringLiteral("Opening collection: sample.qvl"));
      return static_cast<QWidget*>(WinProgress::Existing());
    }) << false;
  }
  void aboveEveryWindowThoughTheUserTurnsAway() {
    QFETCH(Opener, open);
    QFETCH(bool, run);
    QWidget* above = open();
    QVERIFY(above);
    const OtherProgram other;
    QVERIFY2(BothManaged(above, other), "the window manager never took both windows");
    const xcb_window_t window = other.Window();
    Activate(IdOf(doc_), Connection());
    QVERIFY(QTest::qWaitFor([&] { return ActiveWindow() == IdOf(doc_); }, kWindowManagerBound));

    auto* patch = qobject_cast<WinMonitorSpec*>(above);
    std::optional<WinMonitorSpec::Measuring> measuring;
    if (run) {
      measuring.emplace();
      QVERIFY(patch && patch->MeasurementRuns());
    }
    other.TurnTo();
    // The program has seen that it is no longer in use, and the window
    // manager has done all that was asked of it since.
    QVERIFY(QTest::qWaitFor(
        [&] { return ActiveWindow() == window && QGuiApplication::applicationState() != Qt::ApplicationActive; },
        kWindowManagerBound));
    QVERIFY(Settle());
    const bool held = Above(IdOf(above), window);
    const QString during = Titles(Stacking());

    bool letGo = true;
    QString after;
    if (run) {
      measuring.reset();
      QVERIFY(!patch->MeasurementRuns());
      letGo = QTest::qWaitFor([&] { return Above(window, IdOf(above)); }, kWindowManagerBound);
      after = Titles(Stacking());
      Activate(IdOf(doc_), Connection());
      QVERIFY(QTest::qWaitFor([&] { return Above(IdOf(above), IdOf(doc_)); }, kWindowManagerBound));
    }
    if (above == WinProgress::Existing())
      WinProgress::End();
    else
      above->hide();
    QVERIFY2(held, qPrintable(QStringLiteral("in the other program: ") + during));
    QVERIFY2(letGo, qPrintable(QStringLiteral("after the run: ") + after));
  }

  // Floating windows the user clicked one after another, each coming over
  // the one before, the monitor patch first, with a measurement running on
  // the patch: the user turns to another program and back to the
  // collection window, and the floating windows are stacked as the user
  // left them, the patch, held above every window, over them all; or back
  // by a click on the floating window the others lie over, which comes over
  // them, under the patch; so also when the user clicks the top floating
  // window and then that one before the program has heard of either click.
  void floatingWindowsComeBackAsTheUserLeftThem_data() {
    QTest::addColumn<BackBy>("back");
    QTest::newRow("back to the collection window") << BackBy::Collection;
    QTest::newRow("back by a click on a floating window under the others") << BackBy::Click;
    QTest::newRow("back by two clicks the program hears of later") << BackBy::LateClicks;
  }

  void floatingWindowsComeBackAsTheUserLeftThem() {
    QFETCH(BackBy, back);
    const bool byTheFirst = back != BackBy::Collection;
    const QList<QWidget*> floating = {
        Shown(WindowLinks::WinCollectionInspector()), Shown(DiffLinks::WinDiffInspector()),
        Shown(WindowLinks::WinMeasChart(3)), Shown(WindowLinks::WinMeasSpec(3)), Shown(WindowLinks::WinImportPR655())};
    QWidget* patch = Shown(WindowLinks::WinMonitorSpec());
    QVERIFY(patch && !floating.contains(nullptr));
    const OtherProgram other;
    QVERIFY2(BothManaged(patch, other), "the window manager never took the patch and the other window");
    QVERIFY2(QTest::qWaitFor([&] { return std::all_of(floating.begin(), floating.end(), Managed); },
                             kWindowManagerBound),
             "the window manager never took the floating windows");
    std::optional<WinMonitorSpec::Measuring> measuring;
    measuring.emplace();
    // Bottom to top as the user clicks them.
    QList<QWidget*> clicked = {patch};
    clicked += floating;
    auto stackedAs = [](const QList<QWidget*>& bottomToTop) {
      for (qsizetype i = 1; i < bottomToTop.size(); ++i)
        if (!Above(IdOf(bottomToTop[i]), IdOf(bottomToTop[i - 1]))) return false;
      return true;
    };
    for (QWidget* w : clicked) {
      Activate(IdOf(w), Connection());
      QVERIFY2(QTest::qWaitFor([w] { return ActiveWindow() == IdOf(w); }, kWindowManagerBound),
               qPrintable(w->windowTitle() + QStringLiteral(" never became active")));
    }
    QVERIFY(Settle());
    QVERIFY2(stackedAs(clicked), qPrintable(QStringLiteral("as clicked: ") + Titles(Stacking())));
    Activate(IdOf(doc_), Connection());
    QVERIFY(QTest::qWaitFor([&] { return ActiveWindow() == IdOf(doc_); }, kWindowManagerBound));

    other.TurnTo();
    QVERIFY(QTest::qWaitFor(
        [&] {
          return ActiveWindow() == other.Window() && QGuiApplication::applicationState() != Qt::ApplicationActive;
        },
        kWindowManagerBound));
    QVERIFY(Settle());
    QWidget* to = byTheFirst ? floating.first() : doc_;
    if (back == BackBy::LateClicks) {
      // Carried out by the window manager while the program takes no events.
      const QDeadlineTimer bound(kWindowManagerBound);
      Activate(IdOf(floating.last()), Connection());
      while (ActiveWindow() != IdOf(floating.last()) && !bound.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      Activate(IdOf(to), Connection());
      while (!(ActiveWindow() == IdOf(to) && Above(IdOf(to), IdOf(floating.last()))) && !bound.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      QVERIFY2(!bound.hasExpired(), qPrintable(QStringLiteral("the two clicks: ") + Titles(Stacking())));
    } else {
      Activate(IdOf(to), Connection());
    }
    const bool backIn = QTest::qWaitFor(
        [&] { return ActiveWindow() == IdOf(to) && QGuiApplication::applicationState() == Qt::ApplicationActive; },
        kWindowManagerBound);
    const bool settled = Settle();
    QList<QWidget*> expected = floating;
    if (byTheFirst) expected.move(0, expected.size() - 1);
    expected.append(patch);
    const bool restacked = stackedAs(expected);
    const QString returned = Titles(Stacking());
    measuring.reset();
    for (QWidget* w : expected) w->hide();
    QVERIFY(backIn && settled);
    QVERIFY2(restacked, qPrintable(QStringLiteral("back in the program: ") + returned));
  }
};

QTEST_MAIN(FloatingWindowsTest)
#include "floating_windows_xvfb.moc"
