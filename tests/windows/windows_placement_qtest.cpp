// Every window on a laptop screen of 1366 x 768 (run on an offscreen screen of
// that size): each window the program opens lies inside the screen's
// available area, no window's minimum size exceeds it, and ten cascaded
// collection windows stay inside it too.
#include <QApplication>
#include <QScreen>
#include <QtTest>

#include "app/app.h"
#include "collection/win_collection.h"
#include "windows_support.h"

using namespace WindowsTest;

namespace {
QString Where(const QWidget* w) {
  const QRect f = w->frameGeometry();
  return QStringLiteral("%1 at %2,%3 %4x%5 (minimum %6x%7)")
      .arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName())
      .arg(f.x())
      .arg(f.y())
      .arg(f.width())
      .arg(f.height())
      .arg(w->minimumWidth())
      .arg(w->minimumHeight());
}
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

  void everyWindowOpensInsideTheScreen_data() {
    QTest::addColumn<int>("index");
    const auto all = AllWindows();
    for (int i = 0; i < int(all.size()); ++i) QTest::newRow(qPrintable(all[i].name)) << i;
  }
  void everyWindowOpensInsideTheScreen() {
    QFETCH(int, index);
    QWidget* w = Show(AllWindows()[static_cast<size_t>(index)]);
    if (!w) QSKIP("not built yet");
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(area.contains(w->frameGeometry()), qPrintable(Where(w)));
    QVERIFY2(w->minimumWidth() <= area.width() && w->minimumHeight() <= area.height(), qPrintable(Where(w)));
    // The start window and every other top-level window shown with it too.
    for (QWidget* t : QApplication::topLevelWidgets())
      if (t->isVisible() && t->isWindow() && t->windowType() != Qt::Popup && t->windowType() != Qt::ToolTip)
        QVERIFY2(area.contains(t->frameGeometry()), qPrintable(Where(t)));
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
    QVERIFY(places.size() > 1);  // cascaded, not stacked
    for (QWidget* w : made) {
      static_cast<WinCollection*>(w)->ResetListModified();
      w->close();
    }
    Settle();
  }
};

QTEST_MAIN(WindowsPlacementTest)
#include "windows_placement_qtest.moc"
