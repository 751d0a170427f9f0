// The chart-type chooser and the reflective and transmissive chart definition
// windows, driven through their controls and handlers offscreen, with the
// recording dialogs answering prompts and file dialogs.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "app/menu_bar.h"
#include "app/window_links.h"
#include "measure/chart_file.h"
#include "measure/win_define_chart.h"
#include "measure/win_define_chart_emis_mon.h"
#include "measure/win_define_chart_rect.h"
#include "platform/multi_column_list.h"
#include "platform/number_format.h"
#include "platform/recording_dialogs.h"
#include "platform/spell_text_edit.h"

namespace {

enum Trigger { kDone, kCloseBox, kQuit };

WinDefineChartRect* Make(bool refl) {
  WinDefineChartRect* w = refl ? static_cast<WinDefineChartRect*>(WinDefineChartRefl::Instance())
                               : static_cast<WinDefineChartRect*>(WinDefineChartTrans::Instance());
  w->show();
  return w;
}

void Size(WinDefineChartRect* w, const QString& width, const QString& height) {
  w->FldChartSizeH->setText(width);
  w->FldChartSizeH_LostFocus();
  w->FldChartSizeV->setText(height);
  w->FldChartSizeV_LostFocus();
}

// The worked example's grid: 3 x 2 patches of 2 x 1.5, gaps 0.5 and 0.25, first at (1, 2).
void ExampleGrid(WinDefineChartRect* w) {
  w->TabLayout->setCurrentIndex(0);
  w->FldRectNumH->setText("3");
  w->FldRectNumV->setText("2");
  w->FldRectSpaceH->setText("0.5");
  w->FldRectSpaceV->setText("0.25");
  w->FldRectSizeW->setText("2");
  w->FldRectSizeH->setText("1.5");
  w->FldRectP1ULX->setText("1");
  w->FldRectP1ULY->setText("2");
}

// One patch of the "Arbitrary" page, 1 x 1 at (1, 1).
void ArbitraryPatch(WinDefineChartRect* w, const QString& id) {
  w->TabLayout->setCurrentIndex(1);
  w->FldId->setText(id);
  for (QLineEdit* f : {w->FldArbLocX, w->FldArbLocY, w->FldArbSizeH, w->FldArbSizeV}) f->setText("1");
  w->BtnAddPatches_Action();
}

void Drain() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

}  // namespace

class WinDefineChartTest : public QObject {
  Q_OBJECT
  std::unique_ptr<RecordingDialogs> dialogs_;
  std::unique_ptr<Platform::ScopedNumberFormat> period_;
  QTemporaryDir dir_;

  QString Path(const char* name) { return dir_.filePath(QString::fromLatin1(name)); }

  QStringList Prompts() const {
    QStringList out;
    for (const auto& c : dialogs_->calls)
      if (c.kind == RecordingDialogs::Kind::Question)
        out << (c.text.startsWith("Do you want to save the changes you made in the chart") ? "done" : "close");
    return out;
  }

 private slots:
  void init() {
    dialogs_ = std::make_unique<RecordingDialogs>();
    period_ = std::make_unique<Platform::ScopedNumberFormat>(Platform::NumberFormat::Period());
  }

  void cleanup() {
    for (WinDefineChartRect* w : {static_cast<WinDefineChartRect*>(WinDefineChartRefl::Existing()),
                                  static_cast<WinDefineChartRect*>(WinDefineChartTrans::Existing())})
      if (w) {
        w->ResetChartModified();
        w->close();
      }
    if (WinDefineChartEmisMon* m = WinDefineChartEmisMon::Existing()) {
      m->ResetChartMonModified();
      m->close();
    }
    if (WinDefineChart* c = WinDefineChart::Existing()) c->close();
    Drain();
    dialogs_.reset();
    period_.reset();
  }

  // ---- chooser ----------------------------------------------------------------------

  void chooserDoneHidesAndKeepsTheChoice() {
    auto* chooser = qobject_cast<WinDefineChart*>(WindowLinks::WinDefineChart());
    QVERIFY(chooser);
    QVERIFY(chooser->RdoEmissiveMonitor->isChecked());
    QCOMPARE(chooser->windowTitle(), QString("Define Chart"));
    chooser->show();
    chooser->RdoReflective->setChecked(true);
    chooser->BtnDone->click();
    QVERIFY(!chooser->isVisible());
    QVERIFY(WinDefineChartRefl::Existing() && WinDefineChartRefl::Existing()->isVisible());
    QCOMPARE(WindowLinks::WinDefineChart(), chooser);  // the same chooser, choice kept
    QVERIFY(chooser->RdoReflective->isChecked());

    // Transmissive while it is open with patches: that window, patches and all.
    WinDefineChartRect* t = Make(false);
    ArbitraryPatch(t, "P");
    chooser->show();
    chooser->RdoTransmissive->setChecked(true);
    QTest::keyClick(chooser, Qt::Key_Return);  // Return presses Done
    QVERIFY(!chooser->isVisible());
    QCOMPARE(WinDefineChartTrans::Existing(), t);
    QCOMPARE(t->RowCount(), 1);
  }

  void chooserCancelAndCloseBoxEndIt() {
    for (bool closeBox : {false, true}) {
      WinDefineChart* chooser = WinDefineChart::Instance();
      chooser->show();
      chooser->RdoTransmissive->setChecked(true);
      closeBox ? (void)chooser->close() : chooser->BtnCancel->click();
      Drain();
      QVERIFY(!WinDefineChart::Existing());
      QVERIFY(!WinDefineChartTrans::Existing());  // nothing shown
      QVERIFY(WinDefineChart::Instance()->RdoEmissiveMonitor->isChecked());  // a fresh one
      WinDefineChart::Instance()->close();
      Drain();
    }
  }

  // ---- forms ------------------------------------------------------------------------

  void newWindowState_data() {
    QTest::addColumn<bool>("refl");
    QTest::newRow("reflective") << true;
    QTest::newRow("transmissive") << false;
  }
  void newWindowState() {
    QFETCH(bool, refl);
    WinDefineChartRect* w = Make(refl);
    QCOMPARE(w->windowTitle().remove("[*]"),
             refl ? QString("Define Reflective Chart") : QString("Define Transmissive Chart"));
    QCOMPARE(w->TxtExampleId->text(), QString("Untitled-0"));
    QCOMPARE(w->SeparatorString, QString("-"));
    QVERIFY(w->ByRows && w->BvlByRows->isChecked() && !w->BvlByColumns->isChecked());
    QVERIFY(!w->ChartModified && !w->isWindowModified());
    QVERIFY(!w->BtnAddPatches->isEnabled() && !w->BtnClearAll->isEnabled() && w->BtnDone->isEnabled());
    QCOMPARE(w->centralWidget()->size(), QSize(670, 620));
    QCOMPARE(w->LstPatches->columnCount(), refl ? 6 : 5);
    QCOMPARE(w->LstPatches->columnWidth(0), refl ? 130 : 190);
    QCOMPARE(w->LstPatches->columnWidth(refl ? 5 : 4), 38);
    QCOMPARE(w->CmbSurface != nullptr, refl);
    bool surfaceLabel = false;
    for (QLabel* l : w->findChildren<QLabel*>()) surfaceLabel |= l->text() == "Surface:";
    QCOMPARE(surfaceLabel, refl);
    QCOMPARE(w->FldChartName->text(), QString("Untitled"));
    QCOMPARE(w->PopUnits->currentText(), QString("cm"));
    for (QPlainTextEdit* corner : {w->FldDescribeUL, w->FldDescribeLL, w->FldDescribeUR, w->FldDescribeLR})
      QVERIFY(qobject_cast<Platform::SpellTextEdit*>(corner) && corner->tabChangesFocus());
    // Controls stand where the form puts them, in window coordinates.
    QWidget* c = w->centralWidget();
    QCOMPARE(w->LstPatches->mapTo(c, QPoint(0, 0)), QPoint(296, 406));
    QCOMPARE(w->BvlByRows->mapTo(c, QPoint(0, 0)), QPoint(100, 415));
    QCOMPARE(w->FldRectNumH->mapTo(c, QPoint(0, 0)), QPoint(114, refl ? 452 : 451));
    QCOMPARE(w->FldManufacturer->mapTo(c, QPoint(0, 0)), refl ? QPoint(90, 62) : QPoint(100, 67));
    // The length fields take at most four digits, the point and three.
    QCOMPARE(w->FldChartSizeH->validator() != nullptr, true);
    QTest::keyClicks(w->FldChartSizeH, "12345.67891");
    QCOMPARE(w->FldChartSizeH->text(), QString("1234.678"));
    QTest::keyClicks(w->FldIdNum, "x12");
    QCOMPARE(w->FldIdNum->text(), QString("012"));
    w->grab().save(Path(refl ? "w18_refl.png" : "w18_trans.png"));
  }

  void namingAndOrder() {
    WinDefineChartRect* w = Make(true);
    w->FldIdRoot->setText("F");
    w->CmbSeparatorRG->setCurrentText("none");
    w->FldIdNum->setText("7");
    w->PopNumDigits->setCurrentIndex(2);
    QCOMPARE(w->TxtExampleId->text(), QString("F007"));
    w->CmbSeparatorRG->setCurrentText("-");
    w->PopNumDigits->setCurrentIndex(1);
    w->FldIdNum->setText("123");
    QCOMPARE(w->TxtExampleId->text(), QString("F-123"));
    w->CmbSeparatorRG->setCurrentText("::");  // typed, used as typed
    QCOMPARE(w->TxtExampleId->text(), QString("F::123"));
    for (int i = 0; i < 2; ++i) w->BvlByColumns->click();
    QVERIFY(!w->ByRows && w->BvlByColumns->isChecked() && !w->BvlByRows->isChecked());
    QCOMPARE(w->TxtExampleId->text(), QString("F::123"));
    QVERIFY(!w->ChartModified);
  }

  void sizeRule() {
    WinDefineChartRect* w = Make(true);
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Leaving the fields as the user does.
    w->FldChartSizeH->setFocus();
    w->FldChartSizeH->setText("12.5");
    w->FldChartSizeV->setFocus();
    QVERIFY(w->ChartWidthDefined && !w->BtnAddPatches->isEnabled());
    w->FldChartSizeV->setText("8");
    w->FldChartName->setFocus();
    QVERIFY(w->ChartHeightDefined && w->BtnAddPatches->isEnabled());
    // The height to 0 disables; back to 8 enables without a visit to the width.
    w->FldChartSizeV->setText("0");
    w->FldChartSizeV_LostFocus();
    QVERIFY(!w->ChartHeightDefined && w->ChartWidthDefined && !w->BtnAddPatches->isEnabled());
    w->FldChartSizeV->setText("8");
    w->FldChartSizeV_LostFocus();
    QVERIFY(w->BtnAddPatches->isEnabled());
    for (const char* bad : {"0", "-3", "", "abc"}) {
      w->FldChartSizeH->setText(bad);
      w->FldChartSizeH_LostFocus();
      QVERIFY(!w->ChartWidthDefined && !w->BtnAddPatches->isEnabled());
    }
    QVERIFY(w->ChartModified);  // the size is the chart's information, which its file keeps
  }

  // Mended: every edit of the chart's information is a change its file does
  // not hold yet, so the title shows it and Done and the close box ask (a
  // changed manufacturer or corner text used to be lost without a word).
  void informationEditsMarkTheChart_data() {
    QTest::addColumn<bool>("refl");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("trigger");
    for (const bool refl : {true, false})
      for (const char* c : {"FldChartName", "FldManufacturer", "FldMaterial", "FldChartSizeH", "FldChartSizeV",
                            "PopUnits", "FldDescribeUL", "FldDescribeLL", "FldDescribeUR", "FldDescribeLR"})
        QTest::addRow("%s, %s", refl ? "reflective" : "transmissive", c)
            << refl << QString::fromLatin1(c) << int(QByteArray(c).endsWith("UL") ? kCloseBox : kDone);
  }
  void informationEditsMarkTheChart() {
    QFETCH(bool, refl);
    QFETCH(QString, control);
    QFETCH(int, trigger);
    ChartFile::Chart chart;
    chart.Type = refl ? ChartFile::ChartType::Reflective : ChartFile::ChartType::Transmissive;
    chart.Name = "Saved";
    chart.Width = "10";
    chart.Height = "8";
    chart.Rows = {refl ? QStringList{"P", "matte", "1", "1", "2", "2"} : QStringList{"P", "1", "1", "2", "2"}};
    const QString path = Path("information.txt");
    QVERIFY(ChartFile::WriteFile(path, chart));
    WinDefineChartRect* w = Make(refl);
    dialogs_->openAnswers.push_back(path);
    w->BtnOpen->click();
    QVERIFY(!w->ChartModified && !w->isWindowModified());
    QWidget* c = w->findChild<QWidget*>(control);
    QVERIFY(c && c->isVisibleTo(w));
    c->setFocus();
    if (auto* popup = qobject_cast<QComboBox*>(c))
      popup->setCurrentIndex(1 - popup->currentIndex());
    else
      QTest::keyClicks(c, "7");
    QVERIFY(w->ChartModified && w->isWindowModified());
    // Cancel keeps the window and the edit.
    QPointer<WinDefineChartRect> p(w);
    trigger == kDone ? w->BtnDone->click() : (void)w->close();
    Drain();
    QCOMPARE(Prompts(), QStringList{trigger == kDone ? "done" : "close"});
    QVERIFY(!p.isNull() && p->isVisible() && p->ChartModified);
  }

  // ---- patches ----------------------------------------------------------------------

  void gridInBothOrders_data() {
    QTest::addColumn<bool>("refl");
    QTest::newRow("reflective") << true;
    QTest::newRow("transmissive") << false;
  }
  void gridInBothOrders() {
    QFETCH(bool, refl);
    WinDefineChartRect* w = Make(refl);
    Size(w, "20", "15");
    ExampleGrid(w);
    w->FldIdNum->setText("1");
    w->BtnAddPatches->click();
    QCOMPARE(w->RowCount(), 6);
    const QStringList second = refl ? QStringList{"Untitled-2", "matte", "3.5", "2", "2", "1.5"}
                                    : QStringList{"Untitled-2", "3.5", "2", "2", "1.5"};
    QCOMPARE(w->Row(1), second);
    QCOMPARE(w->Row(3).value(0), QString("Untitled-4"));
    QCOMPARE(w->Row(3).value(w->RectColumn() + 1), QString("3.75"));
    QCOMPARE(w->FldIdNum->text(), QString("6"));  // the last patch's number
    QCOMPARE(w->TxtExampleId->text(), QString("Untitled-6"));
    QVERIFY(w->ChartModified && w->isWindowModified() && w->BtnClearAll->isEnabled());
    // By columns, and a second grid repeats the last id.
    w->BvlByColumns->click();
    w->BtnAddPatches->click();
    QCOMPARE(w->RowCount(), 12);
    QCOMPARE(w->Row(6).value(0), QString("Untitled-6"));
    QCOMPARE(w->Row(7).mid(w->RectColumn(), 2), (QStringList{"1", "3.75"}));
    QCOMPARE(w->Row(8).mid(w->RectColumn(), 2), (QStringList{"3.5", "2"}));

    // A refused grid adds nothing and says which field is at fault (a patch
    // of size 0 is one no chart window reads), yet marks the chart modified.
    w->ResetChartModified();
    w->FldRectSizeW->setText("0");
    w->BtnAddPatches_Action();
    QCOMPARE(w->RowCount(), 12);
    QVERIFY(w->ChartModified);
    QCOMPARE(dialogs_->messages, QStringList{"Size: W is \"0\"; a patch's width must be a number greater than 0. "
                                             "No patches were added."});
    dialogs_->messages.clear();

    // One arbitrary patch: refused while its size is missing, then every
    // text as typed.
    w->TabLayout->setCurrentIndex(1);
    w->FldId->setText("Spot");
    w->FldArbLocX->setText("1.50");
    w->FldArbLocY->setText("2");
    w->FldArbSizeH->setText("");
    w->FldArbSizeV->setText("3");
    w->BtnAddPatches_Action();
    QCOMPARE(w->RowCount(), 12);
    QCOMPARE(dialogs_->messages, QStringList{"Size: H is \"\", not a number. The patch was not added."});
    w->FldArbSizeH->setText("0.5");
    w->BtnAddPatches_Action();
    const QStringList arb = refl ? QStringList{"Spot", "matte", "1.50", "2", "0.5", "3"}
                                 : QStringList{"Spot", "1.50", "2", "0.5", "3"};
    QCOMPARE(w->Row(12), arb);
    QCOMPARE(w->FldId->selectedText(), QString("Spot"));
    QCOMPARE(dialogs_->messages.size(), 1);
  }

  // "+" is the window's default button: Return in a field presses it, Return
  // in a corner description is a line break; nothing while "+" is disabled.
  void returnPressesPlus() {
    WinDefineChartRect* w = Make(true);
    ExampleGrid(w);
    QTest::keyClick(w->FldRectNumV, Qt::Key_Return);
    QCOMPARE(w->RowCount(), 0);
    Size(w, "20", "15");
    QTest::keyClick(w->FldRectNumV, Qt::Key_Return);
    QCOMPARE(w->RowCount(), 6);
    QTest::keyClick(w->FldDescribeLR, Qt::Key_Return);
    QCOMPARE(w->RowCount(), 6);
    QCOMPARE(w->FldDescribeLR->toPlainText(), QString("\n"));
  }

  // Mended: a grid that would make the list longer than 10,000 patches is
  // refused with a message instead of hanging the program.
  void gridBeyondTenThousandRefused() {
    WinDefineChartRect* w = Make(true);
    Size(w, "100", "100");
    w->TabLayout->setCurrentIndex(0);
    w->FldRectNumH->setText("100000");
    w->FldRectNumV->setText("100000");
    w->FldRectSizeW->setText("1");
    w->FldRectSizeH->setText("1");
    w->BtnAddPatches_Action();
    QCOMPARE(w->RowCount(), 0);
    QCOMPARE(dialogs_->messages.size(), 1);
    w->FldRectNumH->setText("100");
    w->FldRectNumV->setText("100");
    w->BtnAddPatches_Action();
    QCOMPARE(w->RowCount(), 10000);
    w->FldRectNumH->setText("1");
    w->FldRectNumV->setText("1");
    w->BtnAddPatches_Action();  // the 10,001st
    QCOMPARE(w->RowCount(), 10000);
    QCOMPARE(dialogs_->messages.size(), 2);
    QVERIFY(dialogs_->messages[1].contains("10,000"));
    QVERIFY(w->ChartModified && w->BtnClearAll->isEnabled());
  }

  // Tab and Return in the in-place editor: the reflective list moves between
  // Id and Surface, the transmissive between Id and Left; a click opens only
  // the columns of its window and marks the chart modified only in the
  // reflective one.
  void editorMoves_data() {
    QTest::addColumn<bool>("refl");
    QTest::newRow("reflective") << true;
    QTest::newRow("transmissive") << false;
  }
  void editorMoves() {
    QFETCH(bool, refl);
    WinDefineChartRect* w = Make(refl);
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    for (const char* id : {"A", "B", "C"}) ArbitraryPatch(w, id);
    w->ResetChartModified();
    MultiColumnList* l = w->LstPatches;
    auto clickCell = [&](int row, int column) {
      const QRect r = l->visualRect(l->model()->index(row, column));
      QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
    };
    auto editing = [&]() -> QPoint {  // (column, row) of the open editor, or (-1, -1)
      auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
      if (!e || e->parentWidget() != l->viewport()) return {-1, -1};
      return {l->currentIndex().column(), l->currentIndex().row()};
    };
    clickCell(0, 2);  // Left: no editor
    QCOMPARE(editing(), QPoint(-1, -1));
    QVERIFY(!w->ChartModified);
    clickCell(0, 0);
    QCOMPARE(editing(), QPoint(0, 0));
    QCOMPARE(w->ChartModified, refl);
    // Type over the id, then Tab: kept as typed, the editor one cell on.
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(qobject_cast<QLineEdit*>(editor));
    QTest::keyClicks(editor, "Z9");
    QTest::keyClick(editor, Qt::Key_Tab);
    QCOMPARE(w->Row(0).value(0), QString("Z9"));
    QCOMPARE(editing(), QPoint(1, 0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(editing(), QPoint(0, 1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(editing(), QPoint(0, 2));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // last row, Id: row 0, column 1
    QCOMPARE(editing(), QPoint(1, 0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(editing(), QPoint(1, 1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // last row, column 1: row 0, Id
    QCOMPARE(editing(), QPoint(0, 0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    if (!refl) QVERIFY(!w->ChartModified);  // editing never marks a transmissive chart
  }

  void backspaceAndClearAll() {
    WinDefineChartRect* w = Make(true);
    for (const char* id : {"0", "1", "2", "3", "4"}) ArbitraryPatch(w, id);
    w->ResetChartModified();
    MultiColumnList* l = w->LstPatches;
    l->SelectRows({false, true, false, true, false});
    QTest::keyClick(l, Qt::Key_Backspace);
    QCOMPARE(w->RowCount(), 3);
    QCOMPARE(w->Row(0).value(0) + w->Row(1).value(0) + w->Row(2).value(0), QString("024"));
    QVERIFY(w->ChartModified);
    // Nothing selected: nothing removed, nothing marked.
    w->ResetChartModified();
    l->clearSelection();
    QTest::keyClick(l, Qt::Key_Backspace);
    QCOMPARE(w->RowCount(), 3);
    QVERIFY(!w->ChartModified);
    w->BtnClearAll->click();
    QCOMPARE(w->RowCount(), 0);
    QVERIFY(w->ChartModified && w->BtnClearAll->isEnabled());
  }

  void previewFollowsTheChart() {
    WinDefineChartRect* w = Make(false);
    Size(w, "30", "10");
    w->TabLayout->setCurrentIndex(1);
    w->FldArbLocX->setText("1");
    w->FldArbLocY->setText("0");
    w->FldArbSizeH->setText("2");
    w->FldArbSizeV->setText("0.5");
    w->BtnAddPatches_Action();
    ChartDefinition::Preview p = w->CurrentPreview();
    QVERIFY(p.drawn);
    QCOMPARE(p.scale, 12.3);
    QCOMPARE(p.outline, (ChartDefinition::PixelRect{0, 0, 369, 123}));
    QCOMPARE(p.patches.at(0), (ChartDefinition::PixelRect{12, 0, 25, 6}));
    QImage shot = w->CanChart->grab().toImage();
    QCOMPARE(shot.pixelColor(368, 60), QColor(Qt::black));  // the chart's right edge
    QCOMPARE(shot.pixelColor(200, 200), QColor(204, 204, 204));
    w->FldChartSizeH->setText("0");
    QVERIFY(!w->CurrentPreview().drawn);
    w->CanChart->grab();  // only cleared, no scale from a zero size
  }

  // ---- files ------------------------------------------------------------------------

  void saveAndOpenRoundTrip_data() {
    QTest::addColumn<bool>("refl");
    QTest::newRow("reflective") << true;
    QTest::newRow("transmissive") << false;
  }
  void saveAndOpenRoundTrip() {
    QFETCH(bool, refl);
    WinDefineChartRect* w = Make(refl);
    w->ChartSave();  // no patches: no dialog
    QVERIFY(dialogs_->calls.empty());
    w->FldChartName->setText("Gloss test");
    w->FldManufacturer->setText("Acme");
    w->FldMaterial->setText(QString::fromUtf8("Pap\xc3\xa9r"));
    w->FldDescribeUL->setPlainText("upper\nleft \"corner\"");
    w->PopUnits->setCurrentIndex(1);
    Size(w, "20", "15");
    ExampleGrid(w);
    w->BtnAddPatches_Action();
    // A dragged order is the saved order.
    w->LstPatches->SelectRows({false, false, false, false, false, true});
    w->LstPatches->ReorderRows(0);
    QCOMPARE(w->Row(0).value(0), QString("Untitled-5"));
    const QString path = Path(refl ? "refl.txt" : "trans.txt");
    dialogs_->saveAnswers.push_back(path);
    w->ChartSave();
    QCOMPARE(dialogs_->calls.back().name, QString("Gloss test.txt"));
    // The program's own text type, not every extension the text type opens.
    QCOMPARE(dialogs_->calls.back().filter, QString("text/plain (*.txt)"));
    QVERIFY(!w->ChartModified);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.contains(refl ? "CHART_UNITS\t\"IN\"\r\n" : "CHART_UNITS\t\"in\"\r\n"));
    QVERIFY(bytes.contains("UL_DESCRIPTION\t\"upper left 'corner'\"\r\n"));
    QVERIFY(bytes.contains("BEGIN_DATA\r\n\"Untitled-5\""));

    // Opened into a fresh window: the same rows, the information, the first
    // patch in the layout fields (reflective only), "+" enabled without the
    // size flags, nothing modified, Done asks nothing.
    const std::vector<QStringList> rows = [&] {
      std::vector<QStringList> r;
      for (int i = 0; i < w->RowCount(); ++i) r.push_back(w->Row(i));
      return r;
    }();
    w->close();
    Drain();
    WinDefineChartRect* v = Make(refl);
    v->FldMaterial->setText("kept?");
    dialogs_->openAnswers.push_back(path);
    v->BtnOpen->click();
    QCOMPARE(v->RowCount(), 6);
    for (int i = 0; i < 6; ++i) QCOMPARE(v->Row(i), rows[static_cast<std::size_t>(i)]);
    QCOMPARE(v->FldChartName->text(), QString("Gloss test"));
    QCOMPARE(v->FldMaterial->text(), QString::fromUtf8("Pap\xc3\xa9r"));
    QCOMPARE(v->FldDescribeUL->toPlainText(), QString("upper left 'corner'"));
    QCOMPARE(v->PopUnits->currentText(), QString("in"));
    QCOMPARE(v->FldChartSizeH->text(), QString("20"));
    QCOMPARE(v->FldRectP1ULX->text(), refl ? QString("6") : QString());
    QVERIFY(v->BtnAddPatches->isEnabled() && !v->ChartWidthDefined && v->BtnClearAll->isEnabled());
    QVERIFY(!v->ChartModified && !v->isWindowModified());
    const auto before = dialogs_->calls.size();
    v->BtnDone->click();
    Drain();
    QCOMPARE(dialogs_->calls.size(), before);
    QVERIFY(refl ? !WinDefineChartRefl::Existing() : !WinDefineChartTrans::Existing());
  }

  // A chart opens as the file holds it, so that a chart edited by hand can be
  // mended here: rows up to the count, END_DATA or the end of the file, the
  // first row alone for a count of 0 or less, missing fields empty, cells and
  // sizes as they stand; Save writes back what the window holds.
  void opensWhatTheFileHolds_data() {
    QTest::addColumn<bool>("refl");
    QTest::addColumn<QByteArray>("rows");  // after the lines up to BEGIN_DATA (none: the file ends there)
    QTest::addColumn<QString>("count");    // the NUMBER_OF_SETS value, or none
    QTest::addColumn<QStringList>("ids");  // the patches opened
    const QByteArray twelve = [] {
      QByteArray b;
      for (int i = 0; i < 12; ++i) b += "\"T" + QByteArray::number(i) + "\"\t\"m\"\t1\t1\t1\t1\r\n";
      return b + "END_DATA\r\n";
    }();
    for (const bool refl : {true, false}) {
      // A transmissive row has no surface: its fields stand one to the left.
      QByteArray rows = twelve;
      if (!refl) rows.replace("\t\"m\"", "");
      const char* kind = refl ? "reflective" : "transmissive";
      QTest::addRow("%s, count -4, twelve rows", kind) << refl << rows << "-4" << QStringList{"T0"};
      QTest::addRow("%s, count 0", kind) << refl << rows << "0" << QStringList{"T0"};
      QTest::addRow("%s, no count", kind) << refl << rows << QString() << QStringList{"T0"};
      QTest::addRow("%s, count 3 of twelve", kind) << refl << rows << "3" << QStringList{"T0", "T1", "T2"};
      QTest::addRow("%s, count 5, two rows", kind)
          << refl << rows.left(rows.indexOf("\"T2\"")) + "END_DATA\r\n" << "5" << QStringList{"T0", "T1"};
      QTest::addRow("%s, count 5, the file ends after two rows", kind)
          << refl << rows.left(rows.indexOf("\"T2\"")) << "5" << QStringList{"T0", "T1"};
      QTest::addRow("%s, the file ends before its rows", kind) << refl << QByteArray() << "2" << QStringList{};
    }
  }
  void opensWhatTheFileHolds() {
    QFETCH(bool, refl);
    QFETCH(QByteArray, rows);
    QFETCH(QString, count);
    QFETCH(QStringList, ids);
    WinDefineChartRect* w = Make(refl);
    ArbitraryPatch(w, "earlier");
    QByteArray bytes = "Quorvel 5 Chart\r\nCHART_TYPE\t\"" + QByteArray(refl ? "Reflective" : "transmissive") +
                       "\"\r\nCHART_NAME\t\"Film\"\r\nCHART_WIDTH\t0\r\n";
    if (!count.isNull()) bytes += "NUMBER_OF_SETS\t" + count.toLatin1() + "\r\n";
    if (!rows.isNull()) bytes += "BEGIN_DATA\r\n" + rows;
    QFile f(Path("hand.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    dialogs_->openAnswers.push_back(f.fileName());
    w->BtnOpen_Action();
    QCOMPARE(dialogs_->messages, QStringList{});
    QStringList opened;
    for (int r = 0; r < w->RowCount(); ++r) opened << w->Row(r).value(0);
    QCOMPARE(opened, ids);
    QCOMPARE(w->FldChartName->text(), QString("Film"));
    QCOMPARE(w->FldChartSizeH->text(), QString("0"));  // as it stands, though no chart of that width is drawn
    QVERIFY(!w->ChartModified);
  }

  // Cells are not validated, and Save writes what the window holds: cells
  // that are no numbers, a missing field and a chart of no size.
  void savesWhatTheWindowHolds_data() { saveAndOpenRoundTrip_data(); }
  void savesWhatTheWindowHolds() {
    QFETCH(bool, refl);
    WinDefineChartRect* w = Make(refl);
    QFile f(Path("cells.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(refl ? "Quorvel 5 Chart\r\nCHART_TYPE\t\"Reflective\"\r\nNUMBER_OF_SETS\t2\r\nBEGIN_DATA\r\n"
                   "\"A\"\t\"m\"\tleft\t0\t0\t-1\r\n\"B\"\t\"gloss\"\t1\r\nEND_DATA\r\n"
                 : "Quorvel 5 Chart\r\nCHART_TYPE\t\"transmissive\"\r\nNUMBER_OF_SETS\t2\r\nBEGIN_DATA\r\n"
                   "\"A\"\tleft\t0\t0\t-1\r\n\"B\"\t1\r\nEND_DATA\r\n");
    f.close();
    dialogs_->openAnswers.push_back(f.fileName());
    w->BtnOpen_Action();
    QCOMPARE(dialogs_->messages, QStringList{});
    QCOMPARE(w->RowCount(), 2);
    const QStringList a = refl ? QStringList{"A", "m", "left", "0", "0", "-1"} : QStringList{"A", "left", "0", "0", "-1"};
    const QStringList b = refl ? QStringList{"B", "gloss", "1", "", "", ""} : QStringList{"B", "1", "", "", ""};
    QCOMPARE(w->Row(0), a);
    QCOMPARE(w->Row(1), b);
    w->FldChartSizeH->clear();
    w->FldChartSizeV->setText("tall");
    w->SetChartModified();
    const QString path = Path("saved.txt");
    dialogs_->saveAnswers.push_back(path);
    w->ChartSave();
    QCOMPARE(dialogs_->messages, QStringList{});
    QVERIFY(!w->ChartModified);
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    QVERIFY(bytes.contains("CHART_WIDTH\t\r\nCHART_HEIGHT\ttall\r\n"));
    QVERIFY(bytes.contains(refl ? "NUMBER_OF_SETS\t2\r\nBEGIN_DATA\r\n\"A\"\t\"m\"\tleft\t0\t0\t-1\r\n"
                                  "\"B\"\t\"gloss\"\t1\t\t\t\r\nEND_DATA\r\n"
                                : "NUMBER_OF_SETS\t2\r\nBEGIN_DATA\r\n\"A\"\tleft\t0\t0\t-1\r\n"
                                  "\"B\"\t1\t\t\t\r\nEND_DATA\r\n"));
  }

  // Mended: the file is read before the chart is touched, so a file that is
  // no chart file of the window's type shows its message and changes nothing.
  void refusedFileKeepsTheChart() {
    WinDefineChartRect* t = Make(false);
    ArbitraryPatch(t, "keep");
    t->FldMaterial->setText("film");
    const QString refl = Path("other.txt");
    ChartFile::Chart chart;
    chart.Type = ChartFile::ChartType::Reflective;
    chart.Material = "paper";
    chart.Rows = {{"R", "matte", "1", "1", "1", "1"}};
    QVERIFY(ChartFile::WriteFile(refl, chart));
    auto write = [this](const char* name, const QByteArray& bytes) {
      QFile f(Path(name));
      f.open(QIODevice::WriteOnly);
      f.write(bytes);
      return f.fileName();
    };
    QByteArray binary;
    for (int i = 0; i < 4096; ++i) binary += char((i * 131 + 7) % 256);
    const QString damaged = QStringLiteral("Error, the Quorvel chart file is damaged\n\n");
    struct Case {
      QString path;
      QString message;
    } cases[] = {
        {refl, "Error, not a transmissive chart file"},
        {write("junk.txt", "CGATS.17\n"), "Error, not a recognized Quorvel chart file"},
        {write("binary.bin", binary), "Error, not a recognized Quorvel chart file"},
        {write("untyped.txt", "Quorvel 5 Chart\r\nCHART_TYPE\ttransmissive\r\nNUMBER_OF_SETS\t1\r\n"),
         "Error, not a transmissive chart file"},
        // Larger than any chart the program holds.
        {write("long.txt", "Quorvel 5 Chart\r\nCHART_TYPE\t\"transmissive\"\r\nCHART_NAME\t\"" +
                               QByteArray(2 << 20, 'x') + "\"\r\n"),
         damaged + "long.txt, line 3: the line is longer than any line of a chart file."},
    };
    for (const Case& c : cases) {
      dialogs_->messages.clear();
      dialogs_->openAnswers.push_back(c.path);
      t->BtnOpen_Action();
      QCOMPARE(dialogs_->messages, QStringList{c.message});
      QCOMPARE(t->RowCount(), 1);
      QCOMPARE(t->Row(0).value(0), QString("keep"));
      QCOMPARE(t->FldMaterial->text(), QString("film"));
      QVERIFY(t->ChartModified);
    }
    // A cancelled dialog changes nothing but enables "Clear All".
    t->BtnOpen_Action();
    QCOMPARE(t->RowCount(), 1);
    QVERIFY(t->BtnClearAll->isEnabled());
  }

  // ---- prompts ----------------------------------------------------------------------

  // Done, the close box and a quit, against "Save...", "Cancel" and "Do Not
  // Save", with the save dialog cancelled, the write failing or the file
  // written. Mended rows: "Save..." at the close box or a quit that writes
  // nothing keeps the window open, still modified.
  void prompts_data() {
    QTest::addColumn<int>("trigger");
    QTest::addColumn<QList<int>>("answers");   // DialogButton per question, in order
    QTest::addColumn<QStringList>("saves");    // "ok", "bad" (a folder that does not exist) or "" (cancel)
    QTest::addColumn<bool>("open");
    QTest::addColumn<QStringList>("prompts");
    QTest::addColumn<bool>("written");
    const int S = int(DialogButton::Action), C = int(DialogButton::Cancel), N = int(DialogButton::Alternate);
    QTest::newRow("done cancel") << int(kDone) << QList<int>{C} << QStringList{} << true << QStringList{"done"} << false;
    QTest::newRow("done do-not-save") << int(kDone) << QList<int>{N} << QStringList{} << false << QStringList{"done"} << false;
    QTest::newRow("done save written") << int(kDone) << QList<int>{S} << QStringList{"ok"} << false << QStringList{"done"} << true;
    QTest::newRow("done save cancelled, close cancel")
        << int(kDone) << QList<int>{S, C} << QStringList{""} << true << QStringList{"done", "close"} << false;
    QTest::newRow("done save cancelled, close do-not-save")
        << int(kDone) << QList<int>{S, N} << QStringList{""} << false << QStringList{"done", "close"} << false;
    QTest::newRow("done save failed, close save failed (mended)")
        << int(kDone) << QList<int>{S, S} << QStringList{"bad", "bad"} << true << QStringList{"done", "close"} << false;
    QTest::newRow("close cancel") << int(kCloseBox) << QList<int>{C} << QStringList{} << true << QStringList{"close"} << false;
    QTest::newRow("close do-not-save") << int(kCloseBox) << QList<int>{N} << QStringList{} << false << QStringList{"close"} << false;
    QTest::newRow("close save written") << int(kCloseBox) << QList<int>{S} << QStringList{"ok"} << false << QStringList{"close"} << true;
    QTest::newRow("close save cancelled (mended)")
        << int(kCloseBox) << QList<int>{S} << QStringList{""} << true << QStringList{"close"} << false;
    QTest::newRow("close save failed (mended)")
        << int(kCloseBox) << QList<int>{S} << QStringList{"bad"} << true << QStringList{"close"} << false;
    QTest::newRow("quit cancel") << int(kQuit) << QList<int>{C} << QStringList{} << true << QStringList{"close"} << false;
    QTest::newRow("quit do-not-save") << int(kQuit) << QList<int>{N} << QStringList{} << false << QStringList{"close"} << false;
    QTest::newRow("quit save written") << int(kQuit) << QList<int>{S} << QStringList{"ok"} << false << QStringList{"close"} << true;
    QTest::newRow("quit save cancelled (mended)")
        << int(kQuit) << QList<int>{S} << QStringList{""} << true << QStringList{"close"} << false;
  }
  void prompts() {
    QFETCH(int, trigger);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, saves);
    QFETCH(bool, open);
    QFETCH(QStringList, prompts);
    QFETCH(bool, written);
    WinDefineChartRect* w = Make(true);
    w->FldChartName->setText("Gloss");
    Size(w, "8", "4");
    ArbitraryPatch(w, "");
    const QString good = Path("prompt.txt");
    QFile::remove(good);
    for (int a : answers) dialogs_->questionAnswers.push_back(DialogButton(a));
    for (const QString& s : saves)
      dialogs_->saveAnswers.push_back(s == "ok" ? good : s == "bad" ? Path("missing/folder/x.txt") : QString());
    QPointer<WinDefineChartRect> p(w);
    if (trigger == kDone)
      w->BtnDone->click();
    else if (trigger == kCloseBox)
      w->close();
    else
      MenuBar1().Item(QStringLiteral("FileQuit"))->trigger();
    Drain();
    QCOMPARE(!p.isNull() && p->isVisible(), open);
    if (open) QVERIFY(p->ChartModified && p->isWindowModified() && p->RowCount() == 1);
    QCOMPARE(Prompts(), prompts);
    QCOMPARE(QFile::exists(good), written);
    if (saves.contains("bad")) {
      // The window's own first line, and on the next the file and why.
      const QString failed = QStringLiteral("** Error ** Unable to open chart file.\n\nThe file \"") +
                             Path("missing/folder/x.txt") + QStringLiteral("\" could not be written: ");
      bool said = false;
      for (const QString& m : dialogs_->messages) said = said || m.startsWith(failed);
      QVERIFY2(said, qPrintable(dialogs_->messages.join(QStringLiteral("\n--\n"))));
    }
    for (const auto& c : dialogs_->calls)
      if (c.kind == RecordingDialogs::Kind::Question) {
        QCOMPARE(c.explanation, QString("Your changes will be lost if you do not save them."));
        QCOMPARE(c.buttons, (QStringList{"Save...", "Cancel", "Do Not Save"}));
        if (c.text.contains("in the chart"))
          QCOMPARE(c.text, QString("Do you want to save the changes you made in the chart \"Gloss\"?"));
      }
  }

  // An empty chart that is marked modified: "Save..." has nothing to write
  // and shows no dialog; closing loses nothing, so it goes ahead.
  void emptyModifiedChart() {
    WinDefineChartRect* w = Make(false);
    w->FldChartName->setText("");
    w->BtnClearAll_Action();
    dialogs_->questionAnswers = {DialogButton::Action, DialogButton::Action};
    QPointer<WinDefineChartRect> p(w);
    w->BtnDone_Action();
    Drain();
    QVERIFY(p.isNull());
    QCOMPARE(Prompts(), (QStringList{"done", "close"}));
    QCOMPARE(dialogs_->calls.front().text, QString("Do you want to save the changes you made in the chart \"\"?"));
    for (const auto& c : dialogs_->calls) QVERIFY(c.kind != RecordingDialogs::Kind::Save);
  }
};

QTEST_MAIN(WinDefineChartTest)
#include "win_define_chart_qtest.moc"
