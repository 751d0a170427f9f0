// Every window on a laptop screen of 1366 x 768 (run on an offscreen screen of
// that size): each window dragged to the screen's edge stays inside it, the
// monitor patch opens beside its measuring window, and ten cascaded
// collection windows stay inside it too, each at a place of its own. How
// each window opens, frame and all, is judged under a real window manager
// (windows_placement_xvfb.cpp).
#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include "app/app.h"
#include "collection/win_collection.h"
#include "measure/chart_file.h"
#include "measure/win_meas_chart_emis_mon.h"
#include "tools/win_monitor_spec.h"
#include "windows_support.h"

using namespace WindowsTest;

namespace {
QString Where(const QWidget* w) { return WindowsTest::Where(w, w->frameGeometry()); }
}  // namespace

class WindowsPlacementTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    QVERIFY(QGuiApplication::primaryScreen());
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(1366, 768));
    StartProgram();
  }

  void cleanup() { CloseWindows(); }

  // The user drags the right edge, then the bottom edge, to the screen's edge
  // (and a little past it, as a window manager lets a drag go on): a window
  // that keeps its proportions lets the other side follow only as far as the
  // screen reaches; every window stays inside.
  void draggedToTheScreensEdgeStaysInside_data() { AddWindowRows(); }
  void draggedToTheScreensEdgeStaysInside() {
    QFETCH(int, index);
    QWidget* w = ShowRow(index);
    QVERIFY2(w, "the window did not open");
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    w->showNormal();
    const QSize opened = w->size();
    for (const bool right : {true, false}) {
      for (const int past : {0, 40}) {
        w->resize(opened);
        w->move(area.topLeft());
        Settle();
        const QRect f = w->frameGeometry();
        const int extraW = f.width() - w->width(), extraH = f.height() - w->height();
        if (right) w->resize(area.right() + 1 - f.left() - extraW + past, w->height());
        else w->resize(w->width(), area.bottom() + 1 - f.top() - extraH + past);
        Settle();
        // A drag past the edge may leave that edge where the drag left it;
        // the side that follows never leaves the screen.
        const QRect g = w->frameGeometry();
        if (past == 0) {
          QVERIFY2(area.contains(g), qPrintable(Where(w)));
        } else if (right) {
          QVERIFY2(g.bottom() <= area.bottom(), qPrintable(Where(w)));
        } else {
          QVERIFY2(g.right() <= area.right(), qPrintable(Where(w)));
        }
      }
    }
  }

  // The display measuring windows' 400 x 400 patch opens beside the window
  // that shows it and inside the screen: it used to open over the window's
  // own Start and Measure buttons and run off the bottom of the screen.
  void monitorPatchOpensBesideItsWindow_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("display chart") << QStringLiteral("WinMeasChartMonitor");
    QTest::newRow("display specimens") << QStringLiteral("WinMeasSpecMonitor");
  }
  void monitorPatchOpensBesideItsWindow() {
    QFETCH(QString, window);
    QTemporaryDir dir;
    ChartFile::Chart chart;
    chart.Type = ChartFile::ChartType::EmissiveMonitor;
    chart.Name = QStringLiteral("Greys");
    chart.Rows.push_back({QStringLiteral("G1"), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30")});
    const QString path = dir.filePath(QStringLiteral("greys.txt"));
    QVERIFY(ChartFile::WriteFile(path, chart));
    App::SpectrumType = 1;  // the specimens window measures the display
    QWidget* w = Show(window);
    QVERIFY(w);
    if (auto* chartWindow = qobject_cast<WinMeasChartEmisMon*>(w)) QVERIFY(chartWindow->ChartOpenFile(path));
    Settle();
    const WinMonitorSpec* patch = WinMonitorSpec::Existing();
    QVERIFY(patch && patch->isVisible());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(area.contains(patch->frameGeometry()), qPrintable(Where(patch)));
    QVERIFY2(!patch->frameGeometry().intersects(w->frameGeometry()),
             qPrintable(Where(patch) + QStringLiteral(" over ") + Where(w)));
    w->close();
    Settle();
  }

  void tenCascadedCollectionWindowsStayInside() {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QList<QWidget*> made;
    QList<QPoint> places;
    for (int i = 0; i < 10; ++i) {
      App::FileNew_Action();
      QWidget* w = App::GetFrontDocWindow();
      QVERIFY(w && !made.contains(w));
      made.append(w);
      Settle();
      QVERIFY2(area.contains(w->frameGeometry()), qPrintable(Where(w)));
      if (!places.contains(w->pos())) places.append(w->pos());
    }
    // Cascaded, not stacked: each new window stands beside the others, so
    // none hides one opened before it.
    QCOMPARE(places.size(), 10);
    for (QWidget* w : made) {
      static_cast<WinCollection*>(w)->ResetListModified();
      w->close();
    }
    Settle();
  }
};

QTEST_MAIN(WindowsPlacementTest)
#include "windows_placement_qtest.moc"
