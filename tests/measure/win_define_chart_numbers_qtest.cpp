// SPDX-License-Identifier: MIT
// The reflective chart definition window's patch list shows each patch's
// place as a number that reads back to it: a generated position such as
// 2.3999999999999995 in a 38-pixel column is rounded to the digits that fit,
// never cut into another number ("2.3..."), and the whole text is its tip;
// the list itself keeps the text the chart file is written from. A patch's
// Id is shown as the name it is.
#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolTip>
#include <QtTest>
#include <cmath>
#include <memory>

#include "../difference/drawn_text.h"
#include "measure/win_define_chart_rect.h"
#include "platform/multi_column_list.h"
#include "platform/number_format.h"
#include "platform/recording_dialogs.h"

namespace {

// The decimals a number's text shows.
int Decimals(const QString& text) {
  const qsizetype point = text.indexOf(Platform::CurrentNumberFormat().decimal);
  return point < 0 ? 0 : static_cast<int>(text.size() - point - 1);
}

}  // namespace

class WinDefineChartNumbersTest : public QObject {
  Q_OBJECT
  std::unique_ptr<RecordingDialogs> dialogs_;
  std::unique_ptr<Platform::ScopedNumberFormat> period_;

 private slots:
  void init() {
    dialogs_ = std::make_unique<RecordingDialogs>();
    period_ = std::make_unique<Platform::ScopedNumberFormat>(Platform::NumberFormat::Period());
  }
  void cleanup() {
    if (WinDefineChartRefl* w = WinDefineChartRefl::Existing()) {
      w->ResetChartModified();
      w->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    period_.reset();
    dialogs_.reset();
  }

  // A 26 x 26 chart of 0.6 patches 0.1 apart from (0.3, 0.3): every Left and
  // Top cell shows a number within half its last shown digit of the patch's
  // place, never an ellipsis; the list keeps the generated text.
  void placesReadBackToThePatch() {
    WinDefineChartRect* w = WinDefineChartRefl::Instance();
    w->show();
    w->FldChartSizeH->setText("20");
    w->FldChartSizeH_LostFocus();
    w->FldChartSizeV->setText("20");
    w->FldChartSizeV_LostFocus();
    w->TabLayout->setCurrentIndex(0);
    for (auto [field, text] : {std::pair{w->FldRectNumH, "26"}, {w->FldRectNumV, "26"}, {w->FldRectSpaceH, "0.1"},
                               {w->FldRectSpaceV, "0.1"}, {w->FldRectSizeW, "0.6"}, {w->FldRectSizeH, "0.6"},
                               {w->FldRectP1ULX, "0.3"}, {w->FldRectP1ULY, "0.3"}})
      field->setText(QString::fromLatin1(text));
    w->BtnAddPatches_Action();
    MultiColumnList* list = w->LstPatches;
    QCOMPARE(list->topLevelItemCount(), 26 * 26);
    QCOMPARE(list->columnWidth(2), 38);

    QStringList faults;
    int rounded = 0;
    QTreeWidgetItem* roundedItem = nullptr;
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
      QTreeWidgetItem* item = list->topLevelItem(r);
      list->scrollToItem(item);
      for (int column : {2, 3}) {
        // Placed as generated: column c, row r of the grid, each 0.7 on from 0.3.
        const int step = column == 2 ? r % 26 : r / 26;
        const double place = step * (0.6 + 0.1) + 0.3;
        const QString kept = item->text(column);
        if (kept != Platform::NumberToText(place)) faults << QStringLiteral("row %1 keeps \"%2\"").arg(r).arg(kept);
        const QStringList drawn = DifferenceTest::DrawnCell(list, item, column);
        if (drawn.size() != 1) {
          faults << QStringLiteral("row %1 column %2 draws %3").arg(r).arg(column).arg(drawn.join(u'|'));
          continue;
        }
        const QString shown = drawn.front();
        const double back = Platform::TextToNumber(shown);
        const double half = 0.5 * std::pow(10.0, -Decimals(shown));
        if (shown.contains(QChar(0x2026)) || shown.contains(QStringLiteral("...")) ||
            !Platform::IsNumeric(shown) || std::abs(back - place) > half * (1 + 1e-9))
          faults << QStringLiteral("row %1 column %2 shows \"%3\" for %4").arg(r).arg(column).arg(shown, kept);
        if (shown != kept) {
          ++rounded;
          if (!roundedItem && column == 2) roundedItem = item;
        }
      }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 20).join(u'\n')));
    // The chart has places too long for the column (2.3999999999999995): those are the rounded ones.
    QVERIFY(rounded > 0 && roundedItem);

    // A rounded cell's tip is its whole text.
    list->scrollToItem(roundedItem);
    const QRect cell = list->visualItemRect(roundedItem);
    const QPoint at(list->columnViewportPosition(2) + list->columnWidth(2) / 2, cell.center().y());
    QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &help);
    QCOMPARE(QToolTip::text(), roundedItem->text(2));
    QToolTip::hideText();
  }

  // A patch's Id is a name: one that reads as a number too long for its
  // column is elided as a text ("1234567890123…"), never rounded to "###".
  void anIdIsShownAsTyped() {
    WinDefineChartRect* w = WinDefineChartRefl::Instance();
    w->show();
    w->FldChartSizeH->setText("20");
    w->FldChartSizeH_LostFocus();
    w->FldChartSizeV->setText("20");
    w->FldChartSizeV_LostFocus();
    w->TabLayout->setCurrentIndex(1);
    const QString id = QStringLiteral("123456789012345678901234567890");
    for (auto [field, text] : {std::pair{w->FldId, id}, {w->FldArbLocX, QStringLiteral("1")},
                               {w->FldArbLocY, QStringLiteral("1")}, {w->FldArbSizeH, QStringLiteral("0.5")},
                               {w->FldArbSizeV, QStringLiteral("0.5")}})
      field->setText(text);
    w->BtnAddPatches_Action();
    MultiColumnList* list = w->LstPatches;
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(list->topLevelItem(0)->text(0), id);
    const QStringList drawn = DifferenceTest::DrawnCell(list, list->topLevelItem(0), 0);
    QCOMPARE(drawn.size(), qsizetype{1});
    const QString& shown = drawn.front();
    QVERIFY2(shown.size() > 1 && shown.endsWith(QChar(0x2026)) && id.startsWith(shown.chopped(1)), qPrintable(shown));
  }
};

QTEST_MAIN(WinDefineChartNumbersTest)
#include "win_define_chart_numbers_qtest.moc"
