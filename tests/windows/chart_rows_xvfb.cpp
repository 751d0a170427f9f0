// SPDX-License-Identifier: MIT
// The Chart Differences map after the user drags a test to a new place in
// the difference window's test list, under a real X server with openbox: the
// drag is the pointer's own (pressed, moved and released through the server,
// XTest), taken by the list's own drag and drop of its rows. Opened again,
// the chart shows on patch j the ΔE*ab of the test that row j of the list now
// holds against that row's reference, computed here from their L*a*b*.
// Before, the map read each row's entry at the row's store index while the
// entries move with the rows: after the drag the patches showed other tests'
// values. The test panel follows the dragged row to its new pair too, and
// Edit > Copy copies the dragged row's own specimen.
// Fails, never skips, when openbox cannot be started. The only waits are for
// the server and the window manager, each ending as soon as what is waited
// for has happened; their bound only turns one that never answers into a
// failure.
#include <QApplication>
#include <QAction>
#include <QByteArray>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include "app/menu_bar.h"
#include "collection/specimen_clipboard.h"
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

// Drags row `from` of the list onto row `onto` with the server's pointer;
// empty, or what never came.
QString DragRow(QTreeWidget* list, int from, int onto, const QStringList& moved) {
  QWidget* viewport = list->viewport();
  const QPoint start = viewport->mapToGlobal(list->visualItemRect(list->topLevelItem(from)).center());
  const QPoint end = viewport->mapToGlobal(list->visualItemRect(list->topLevelItem(onto)).center());
  MouseEvents seen;
  viewport->installEventFilter(&seen);
  Motion(start);
  Button(XCB_BUTTON_PRESS);
  xcb_flush(Connection());
  if (!QTest::qWaitFor([&] { return seen.presses > 0; }, kWindowManagerBound)) return QStringLiteral("the press never came");
  // A first move makes the press a drag; the next, far past the drag
  // distance, starts the list's drag, which takes the release there.
  const int moves = seen.moves;
  Motion(start + QPoint(0, -3));
  xcb_flush(Connection());
  if (!QTest::qWaitFor([&] { return seen.moves > moves; }, kWindowManagerBound)) return QStringLiteral("the move never came");
  Motion(end);
  Motion(end + QPoint(1, 0));
  Button(XCB_BUTTON_RELEASE);
  xcb_flush(Connection());
  if (!QTest::qWaitFor([&] { return Ids(list) == moved; }, kWindowManagerBound))
    return QStringLiteral("the rows read ") + Ids(list).join(QLatin1Char(' '));
  viewport->removeEventFilter(&seen);
  return {};
}

// The difference window in front with six references and six tests.
WinDifference* Filled() {
  WinDifference& d = *WinDifference::Instance();
  for (int i = 0; i < 6; ++i) d.AddReference(DifferenceTest::Flat("r" + std::to_string(i), 3, 0.5));
  for (int i = 0; i < 6; ++i) d.AddTest(DifferenceTest::Flat("t" + std::to_string(i), 3, 0.1 + 0.06 * i));
  d.show();
  d.raise();
  d.activateWindow();
  return QTest::qWaitFor([&d] { return d.isActiveWindow(); }, kWindowManagerBound) ? &d : nullptr;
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

  void cleanup() {
    for (QWidget* w : QApplication::topLevelWidgets()) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void patchesShowTheirRowsAfterADrag() {
    WinDifference* filled = Filled();
    QVERIFY2(filled, "the difference window never became active");
    WinDifference& d = *filled;

    // The last test row dragged onto the first by the server's pointer.
    QTreeWidget* list = d.LstTestView;
    const QString dragged = DragRow(list, 5, 0, {"t5", "t0", "t1", "t2", "t3", "t4"});
    QVERIFY2(dragged.isEmpty(), qPrintable(dragged));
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

  // A dragged row copies its own specimen: Edit > Copy with the row the user
  // dragged from the bottom to the top selected puts that row's specimen on
  // the clipboard, found through the row's store index, not the specimen
  // stored at the row's new place.
  void aDraggedRowCopiesItsOwnSpecimen() {
    WinDifference* filled = Filled();
    QVERIFY2(filled, "the difference window never became active");
    WinDifference& d = *filled;
    const QString dragged = DragRow(d.LstTestView, 5, 0, {"t5", "t0", "t1", "t2", "t3", "t4"});
    QVERIFY2(dragged.isEmpty(), qPrintable(dragged));
    QCOMPARE(d.LstTest.ListIndex(), std::int64_t{0});
    QCOMPARE(d.LstTest.SelCount(), std::int64_t{1});
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d.LstTestView));
    QGuiApplication::clipboard()->clear();
    MenuBar1().UpdateEnabling();
    QAction* copy = MenuBar1().Item(QStringLiteral("EditMenu"), QStringLiteral("EditCopy"));
    QVERIFY(copy && copy->isEnabled());
    copy->trigger();
    const SpecimenClipboard::ComputedWith with{d.observer, d.IlluminantIndex,   d.LuminanceAmbient,
                                               d.Ccoef,    d.ChromInductFactor, d.DegreeOfAdapt};
    const QString copied = QGuiApplication::clipboard()->text();
    QVERIFY2(copied.startsWith(QStringLiteral("t5\t")), qPrintable(copied.left(40)));
    QCOMPARE(copied, QString::fromStdString(SpecimenClipboard::WriteRecord(*d.test(5), with)));
  }
};

QTEST_MAIN(ChartRowsTest)
#include "chart_rows_xvfb.moc"
