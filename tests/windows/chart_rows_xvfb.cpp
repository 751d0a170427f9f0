// SPDX-License-Identifier: MIT
// The Chart Differences map after the user drags a test to a new place in
// the difference window's test list, under a real X server with openbox: the
// drag is the pointer's own (pressed, moved and released through the server,
// XTest), taken by the list's own drag and drop of its rows. Opened again,
// the chart shows on patch j the ΔE*ab of the test that row j of the list now
// holds against that row's reference, computed here from their L*a*b*.
// Before, the map read each row's entry at the row's store index while the
// entries move with the rows: after the drag the patches showed other tests'
// values. The test panel follows the dragged row to its new pair too.
// Fails, never skips, when openbox cannot be started. The only waits are for
// the server and the window manager, each ending as soon as what is waited
// for has happened; their bound only turns one that never answers into a
// failure.
#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include "colour/difference.h"
#include "difference/difference_support.h"
#include "difference/win_diff_graph_chart.h"
#include "difference/win_difference.h"
#include "platform/recording_dialogs.h"
#include "window_manager_support.h"

namespace {

using WindowManagerTest::kWindowManagerBound;

xcb_connection_t* Connection() {
  return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// Counts the mouse events the server brings to a widget.
class MouseEvents : public QObject {
 public:
  int presses = 0, moves = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->spontaneous() && e->type() == QEvent::MouseButtonPress) ++presses;
    if (e->spontaneous() && e->type() == QEvent::MouseMove) ++moves;
    return QObject::eventFilter(watched, e);
  }
};

void Motion(QPoint global) {
  xcb_test_fake_input(Connection(), XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, XCB_NONE, static_cast<int16_t>(global.x()),
                      static_cast<int16_t>(global.y()), 0);
}
void Button(uint8_t type) { xcb_test_fake_input(Connection(), type, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0); }

QStringList Ids(QTreeWidget* list) {
  QStringList ids;
  for (int r = 0; r < list->topLevelItemCount(); ++r) ids << list->topLevelItem(r)->text(1);
  return ids;
}

}  // namespace

class ChartRowsTest : public QObject {
  Q_OBJECT
  QProcess wm_;

 private slots:
  void initTestCase() {
    const QString failed = WindowManagerTest::StartProgram(wm_);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
  }

  void cleanupTestCase() { WindowManagerTest::EndProgram(wm_); }

  void patchesShowTheirRowsAfterADrag() {
    WinDifference& d = *WinDifference::Instance();
    for (int i = 0; i < 6; ++i) d.AddReference(DifferenceTest::Flat("r" + std::to_string(i), 3, 0.5));
    for (int i = 0; i < 6; ++i) d.AddTest(DifferenceTest::Flat("t" + std::to_string(i), 3, 0.1 + 0.06 * i));
    d.show();
    d.raise();
    d.activateWindow();
    QVERIFY2(QTest::qWaitFor([&d] { return d.isActiveWindow(); }, kWindowManagerBound),
             "the difference window never became active");

    // The last test row dragged onto the first by the server's pointer.
    QTreeWidget* list = d.LstTestView;
    QWidget* viewport = list->viewport();
    const QPoint from = viewport->mapToGlobal(list->visualItemRect(list->topLevelItem(5)).center());
    const QPoint onto = viewport->mapToGlobal(list->visualItemRect(list->topLevelItem(0)).center());
    MouseEvents seen;
    viewport->installEventFilter(&seen);
    Motion(from);
    Button(XCB_BUTTON_PRESS);
    xcb_flush(Connection());
    QVERIFY2(QTest::qWaitFor([&] { return seen.presses > 0; }, kWindowManagerBound), "the press never came");
    // A first move makes the press a drag; the next, far past the drag
    // distance, starts the list's drag, which takes the release there.
    const int moves = seen.moves;
    Motion(from + QPoint(0, -3));
    xcb_flush(Connection());
    QVERIFY2(QTest::qWaitFor([&] { return seen.moves > moves; }, kWindowManagerBound), "the move never came");
    Motion(onto);
    Motion(onto + QPoint(1, 0));
    Button(XCB_BUTTON_RELEASE);
    xcb_flush(Connection());
    const QStringList moved{"t5", "t0", "t1", "t2", "t3", "t4"};
    QVERIFY2(QTest::qWaitFor([&] { return Ids(list) == moved; }, kWindowManagerBound),
             qPrintable(QStringLiteral("the rows read ") + Ids(list).join(QLatin1Char(' '))));
    viewport->removeEventFilter(&seen);
    QCOMPARE(d.LstTest.StoreIndex(0), std::int64_t{5});
    // The press selected the dragged row; the panel follows it to its new
    // pair: t5 beside r0, highlighted in the reference list.
    QCOMPARE(d.LstTest.ListIndex(), std::int64_t{0});
    for (int r = 0; r < 6; ++r) QCOMPARE(d.LstReferenceView->topLevelItem(r)->isSelected(), r == 0);
    QCOMPARE(d.PatchTestSpecimen->Id1, std::string("t5"));
    QCOMPARE(d.PatchRefSpecimen->Id1, std::string("r0"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("six.txt"));
    {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(QByteArray(DifferenceTest::kSixPatchChart));
    }
    d.BtnShowChart_Action();
    WinDiffGraphChart* c = WinDiffGraphChart::Existing();
    QVERIFY(c);
    RecordingDialogs dialogs;
    dialogs.openAnswers.push_back(path);
    c->BtnOpenChart_Action();
    QVERIFY(dialogs.messages.isEmpty());
    QCOMPARE(c->Chart.NPatches, std::int64_t{6});
    QCOMPARE(c->LblNoValues->text(), QString());
    for (std::int64_t j = 0; j < 6; ++j) {
      const Specimen& t = d.TestOfRow(j);
      const Specimen& r = d.ReferenceOfRow(j);
      const double expected = ColorModule::DeltaE1976(t.Lstar, t.astar, t.bstar, r.Lstar, r.astar, r.bstar);
      QVERIFY(expected > 0);
      QCOMPARE(c->Chart.Delta[static_cast<std::size_t>(j)], expected);
    }
    QVERIFY(c->Chart.Delta[0] != c->Chart.Delta[5]);
  }
};

QTEST_MAIN(ChartRowsTest)
#include "chart_rows_xvfb.moc"
