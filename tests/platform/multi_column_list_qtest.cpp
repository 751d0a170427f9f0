// The multi-column list's bulk helpers: a whole selection set in one change,
// row pictures turned into icons that rows of one colour share, and drops
// taken only where something takes them. And what a cell draws: a number
// whole, rounded or "###", a text of a column of texts as typed or elided.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <utility>
#include <vector>

#include "../difference/drawn_text.h"
#include "platform/multi_column_list.h"
#include "platform/number_format.h"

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

// A font and a number whose laid-out width lies a fraction of a pixel above
// the whole pixel it rounds to: the text is too wide for a room of that
// whole pixel.
bool FractionAboveWholePixel(QFont& font, QString& text) {
  for (int size = 8; size <= 14; ++size) {
    for (const char* t : {"0.0007583", "0.0001235", "4.568e-05", "12.3456"}) {
      font = QFont(QStringLiteral("Sans Serif"));
      font.setPointSize(size);
      text = QString::fromLatin1(t);
      const double w = QFontMetricsF(font).horizontalAdvance(text);
      const double above = w - std::floor(w);
      if (above > 0.05 && above < 0.45 && QFontMetrics(font).horizontalAdvance(text) == std::floor(w)) return true;
    }
  }
  return false;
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

  // A cell of a column of numbers never draws a number cut short; a cell of
  // a column of texts draws "123456" as the name it is.
  void cellsShowNumbersAndTexts_data() {
    QTest::addColumn<bool>("textColumn");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("room");  // a text that just fits the room
    QTest::addColumn<QString>("drawn");  // "…": elided at the room
    QTest::newRow("number whole") << false << "123456" << "123456" << "123456";
    QTest::newRow("number rounded") << false << "2.3999999999999995" << "2.40" << "2.4";
    QTest::newRow("number with no room") << false << "123456" << "1234" << "###";
    QTest::newRow("small number with no room") << false << "-0.004" << "-0.00" << "###";
    QTest::newRow("name whole") << true << "123456" << "123456" << "123456";
    QTest::newRow("name elided") << true << "123456" << "1234" << "\u2026";
    QTest::newRow("name with decimals elided") << true << "2.3999999999999995" << "2.40" << "\u2026";
  }

  void cellsShowNumbersAndTexts() {
    QFETCH(bool, textColumn);
    QFETCH(QString, text);
    QFETCH(QString, room);
    QFETCH(QString, drawn);
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    MultiColumnList list;
    list.SetHeadings({QStringLiteral("A"), QStringLiteral("B")});
    list.SetTextColumn(1, textColumn);
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    const int width = static_cast<int>(std::ceil(QFontMetricsF(list.font()).horizontalAdvance(room))) + 2 * margin;
    list.SetColumnWidths(QStringLiteral("40,%1").arg(width));
    list.resize(40 + width + 40, 120);
    list.addTopLevelItem(new QTreeWidgetItem(QStringList{QString(), text}));
    list.show();
    QCOMPARE(list.columnWidth(1), width);
    const QStringList shown = DifferenceTest::DrawnCell(&list, list.topLevelItem(0), 1);
    QCOMPARE(shown.size(), qsizetype{1});
    if (drawn == u"\u2026") {
      // Elided as a text: its first characters and the ellipsis.
      const QString& cut = shown.front();
      QVERIFY2(cut.size() > 1 && cut.endsWith(QChar(0x2026)) && text.startsWith(cut.chopped(1)), qPrintable(cut));
    } else {
      QCOMPARE(shown.front(), drawn);
    }
  }

  // A number whose text is wider than its room by a fraction of a pixel is
  // rounded, as the style would cut it otherwise.
  void aNumberAFractionOfAPixelTooWideIsRounded() {
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    QFont font;
    QString text;
    QVERIFY(FractionAboveWholePixel(font, text));
    MultiColumnList list;
    list.setFont(font);
    list.SetHeadings({QStringLiteral("A"), QStringLiteral("B")});
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    const int width = static_cast<int>(std::floor(QFontMetricsF(font).horizontalAdvance(text))) + 2 * margin;
    list.SetColumnWidths(QStringLiteral("40,%1").arg(width));
    list.resize(40 + width + 40, 120);
    list.addTopLevelItem(new QTreeWidgetItem(QStringList{QString(), text}));
    list.show();
    const QStringList shown = DifferenceTest::DrawnCell(&list, list.topLevelItem(0), 1);
    QCOMPARE(shown.size(), qsizetype{1});
    QVERIFY2(!shown.front().contains(QChar(0x2026)) && shown.front() != text, qPrintable(shown.front()));
    QVERIFY2(Platform::IsNumeric(shown.front(), Platform::NumberReading::Period), qPrintable(shown.front()));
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
    // A chip is its colour in every state: the style blends none with the
    // selection colour nor greys it.
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
      for (QIcon::State state : {QIcon::Off, QIcon::On})
        QCOMPARE(red1.pixmap(QSize(20, 11), mode, state).toImage().pixel(5, 5), QColor(255, 0, 0).rgb());
    // Same hash, different pixels: the cached icon is not reused for them.
    const Picture blue = Box(Picture::Opaque(0, 0, 255));
    const QIcon forced = list.PictureIcon(blue, MultiColumnList::PictureKey(Box(Picture::Opaque(255, 0, 0))));
    QCOMPARE(forced.pixmap(20, 11).toImage().pixel(5, 5), QColor(0, 0, 255).rgb());
    QCOMPARE(MultiColumnList::PictureKey(Box(Picture::Opaque(1, 2, 3))), MultiColumnList::PictureKey(Box(Picture::Opaque(1, 2, 3))));
  }

  // A heading clicked with the mouse marks its column only in a list that
  // sorts: the first click ascending, the next one reversing. A list that
  // does not sort shows no arrow.
  void headingMarkedOnlyWhereTheListSorts() {
    MultiColumnList list;
    list.SetHeadings({QStringLiteral(" "), QStringLiteral("ID1"), QStringLiteral("Value"), QString()});
    list.SetColumnWidths(QStringLiteral("22,80,80,0"));
    list.resize(240, 120);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QHeaderView* heading = list.header();
    auto click = [&](int column) {
      const QPoint at(heading->sectionViewportPosition(column) + heading->sectionSize(column) / 2, heading->height() / 2);
      QTest::mouseClick(heading->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    };
    click(1);
    QVERIFY(!heading->isSortIndicatorShown());
    QCOMPARE(list.SortMarkColumn(), -1);
    std::vector<std::pair<int, bool>> sorts;
    list.SortColumn = [&](int column, bool ascending) { sorts.emplace_back(column, ascending); };
    click(1);
    click(1);
    click(2);
    QCOMPARE(sorts, (std::vector<std::pair<int, bool>>{{1, true}, {1, false}, {2, true}}));
    QVERIFY(heading->isSortIndicatorShown());
    QCOMPARE(heading->sortIndicatorSection(), 2);
    QCOMPARE(heading->sortIndicatorOrder(), Qt::AscendingOrder);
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
