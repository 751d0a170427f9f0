// SPDX-License-Identifier: MIT
// The program ends when its last window closes, as the manual says: closing
// the last collection window ends it (the start window does not come back),
// and so does Cancel in the start window with no other window open; the
// floating windows still showing do not keep it running, a Difference window
// does until it is closed too. Each case runs the
// program's event loop, which returns once the program ends; its bound only
// turns a program that never ends into a failure.
#include <QApplication>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "app/app.h"
#include "app/shell_windows.h"
#include "app/window_links.h"
#include "collection/win_collection.h"
#include "platform/recording_dialogs.h"

namespace {

// Far above what closing a window takes.
constexpr int kEndBound = 30000;

using Step = std::function<void()>;

// Runs the event loop with `act` as its first piece of work. True when the
// program ended (the loop returned by itself).
bool EndsAfter(const Step& act) {
  QTimer::singleShot(0, qApp, act);
  QTimer bound;
  bound.setSingleShot(true);
  QObject::connect(&bound, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
  bound.start(kEndBound);
  return QApplication::exec() == 0;
}

}  // namespace

Q_DECLARE_METATYPE(Step)

class LastWindowTest : public QObject {
  Q_OBJECT
  RecordingDialogs dialogs_;

 private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(QApplication::quitOnLastWindowClosed());
    App::Event_Open();
    QVERIFY(WinStart::Existing() && WinStart::Existing()->isVisible());
  }

  void programEndsWithItsLastWindow_data() {
    QTest::addColumn<Step>("alsoShown");
    QTest::addColumn<bool>("fromStartWindow");
    const Step nothing = [] {};
    QTest::newRow("last collection window") << nothing << false;
    QTest::newRow("last collection window, Collection Inspector showing")
        << Step([] { WindowLinks::WinCollectionInspector()->show(); }) << false;
    QTest::newRow("last collection window, a measuring window showing")
        << Step([] { WindowLinks::WinMeasChart(3)->show(); }) << false;
    QTest::newRow("start window's Cancel") << nothing << true;
  }
  void programEndsWithItsLastWindow() {
    QFETCH(Step, alsoShown);
    QFETCH(bool, fromStartWindow);
    bool ended = false;
    if (fromStartWindow) {
      ShowAndRaise(WinStart::Instance());
      ended = EndsAfter([] { WinStart::Instance()->BtnCancel_Action(); });
    } else {
      App::FileNew_Action();
      QPointer<WinCollection> doc = App::GetFrontDocWindow();
      QVERIFY(doc);
      QVERIFY(!WinStart::Existing() || !WinStart::Existing()->isVisible());
      alsoShown();
      ended = EndsAfter([doc] {
        if (doc) doc->close();
      });
      // The start window did not come back.
      QVERIFY(!WinStart::Existing() || !WinStart::Existing()->isVisible());
    }
    QVERIFY2(ended, "the program kept running");
    for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
  }

  // A window of the program that is not floating (the Difference window)
  // keeps it running once the last collection window is closed; the program
  // ends when that window closes too.
  void anOpenDifferenceWindowKeepsItRunning() {
    App::FileNew_Action();
    QPointer<WinCollection> doc = App::GetFrontDocWindow();
    QVERIFY(doc);
    QPointer<QWidget> difference = WindowLinks::WinDifference();
    QVERIFY(difference);
    difference->show();
    bool ranOn = false;
    const bool ended = EndsAfter([doc, difference, &ranOn] {
      if (doc) doc->close();
      // Runs only when closing the collection window did not end the program.
      QTimer::singleShot(0, qApp, [difference, &ranOn] {
        ranOn = true;
        if (difference) difference->close();
      });
    });
    QVERIFY2(ranOn, "the program ended with the Difference window open");
    QVERIFY(ended);
    QVERIFY(!WinStart::Existing() || !WinStart::Existing()->isVisible());
  }
};

QTEST_MAIN(LastWindowTest)
#include "last_window_qtest.moc"
