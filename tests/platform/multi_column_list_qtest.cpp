// The multi-column list's bulk helpers: a whole selection set in one change,
// row pictures turned into icons that rows of one colour share, and drops
// taken only where something takes them.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

#include "platform/multi_column_list.h"

namespace {

Picture Box(std::uint32_t colour) {
  Picture p(20, 11);
  p.FillRect(0, 0, 20, 11, colour);
  return p;
}

std::vector<bool> ViewSelection(const MultiColumnList& list) {
  std::vector<bool> s;
  for (int r = 0; r < list.topLevelItemCount(); ++r) s.push_back(list.topLevelItem(r)->isSelected());
  return s;
}

}  // namespace

class MultiColumnListTest : public QObject {
  Q_OBJECT
 private slots:
  void selectRowsSetsExactlyTheMarkedRows() {
    MultiColumnList list;
    list.SetHeadings({QStringLiteral(" "), QStringLiteral("ID1"), QString()});
    for (int r = 0; r < 8; ++r) list.addTopLevelItem(new QTreeWidgetItem(QStringList{QString(), QString::number(r)}));
    QSignalSpy changed(&list, &QTreeWidget::itemSelectionChanged);
    struct Case {
      std::vector<bool> in, out;
    };
    const bool T = true, F = false;
    const Case cases[] = {
        {{F, T, T, F, T, F, F, T}, {F, T, T, F, T, F, F, T}},  // runs and single rows, the last row included
        {{T, F, F, F, F, F, F, F}, {T, F, F, F, F, F, F, F}},  // earlier selection is cleared
        {{F, F, T}, {F, F, T, F, F, F, F, F}},                  // rows past the vector's end are deselected
        {{T, T, T, T, T, T, T, T, T, T}, {T, T, T, T, T, T, T, T}},  // a longer vector selects every row
        {{}, {F, F, F, F, F, F, F, F}},
    };
    for (const Case& c : cases) {
      const int before = static_cast<int>(changed.count());
      list.SelectRows(c.in);
      QCOMPARE(ViewSelection(list), c.out);
      QCOMPARE(list.selectedItems().size(), static_cast<qsizetype>(std::count(c.out.begin(), c.out.end(), true)));
      QVERIFY(changed.count() <= before + 1);  // one change, not one per row
    }
  }

  void rowsOfOneColourShareOneIcon() {
    MultiColumnList list;
    const QIcon red1 = list.PictureIcon(Box(Picture::Opaque(255, 0, 0)));
    const QIcon red2 = list.PictureIcon(Box(Picture::Opaque(255, 0, 0)));
    const QIcon green = list.PictureIcon(Box(Picture::Opaque(0, 255, 0)));
    QVERIFY(!red1.isNull());
    QCOMPARE(red1.cacheKey(), red2.cacheKey());
    QVERIFY(green.cacheKey() != red1.cacheKey());
    QCOMPARE(green.pixmap(20, 11).toImage().pixel(5, 5), QColor(0, 255, 0).rgb());
    QVERIFY(list.PictureIcon(Picture()).isNull());
    // Same hash, different pixels: the cached icon is not reused for them.
    const Picture blue = Box(Picture::Opaque(0, 0, 255));
    const QIcon forced = list.PictureIcon(blue, MultiColumnList::PictureKey(Box(Picture::Opaque(255, 0, 0))));
    QCOMPARE(forced.pixmap(20, 11).toImage().pixel(5, 5), QColor(0, 0, 255).rgb());
    QCOMPARE(MultiColumnList::PictureKey(Box(Picture::Opaque(1, 2, 3))), MultiColumnList::PictureKey(Box(Picture::Opaque(1, 2, 3))));
  }

  // A dragged text reaches the list through its viewport, as the window
  // system delivers it; a list with nothing to do with it refuses the drag.
  void dropsOnlyWhereSomethingTakesThem() {
    MultiColumnList list;
    list.resize(200, 100);
    list.show();
    QMimeData mime;
    mime.setText(QStringLiteral("3\t4"));
    const QPoint at = list.viewport()->rect().center();
    auto drop = [&] {
      QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(list.viewport(), &enter);
      if (!enter.isAccepted()) return false;
      QDropEvent dropped(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(list.viewport(), &dropped);
      return dropped.isAccepted();
    };
    QVERIFY(!drop());  // no drop handler: refused, nothing looks taken
    QStringList got;
    list.DropText = [&](const QString& t) { got << t; };
    QVERIFY(drop());
    QCOMPARE(got, QStringList{QStringLiteral("3\t4")});
  }
};

QTEST_MAIN(MultiColumnListTest)
#include "multi_column_list_qtest.moc"
