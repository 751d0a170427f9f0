// The display chart definition window driven offscreen: sets and levels,
// naming, the samples and colour controls, Backspace, the chart file, the
// save prompts with RGBChart, and File > "Save As..." with its shortcut.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "app/menu_bar.h"
#include "colour/spec_module.h"
#include "measure/chart_definition.h"
#include "measure/chart_file.h"
#include "measure/win_define_chart_emis_mon.h"
#include "platform/beep.h"
#include "platform/multi_column_list.h"
#include "platform/number_format.h"
#include "platform/recording_dialogs.h"

namespace {

// Checks the emissive-monitor chart window by setting its controls, calling its handlers or
// sending key strokes, then reading back the list, the fields and the files. Open() shows the
// window, init() puts recording dialogs and a fixed number format in place before a test, and
// cleanup() closes the window and takes them away again. A test queues its answers in dialogs_
// before the action that asks, because the handlers run to their end within the call. The beep
// counter, the temporary folder, the menu bar and RGBChart outlive a single test, so tests reset
// or overwrite what they rely on.
int gBeeps = 0;
void CountBeep() { ++gBeeps; }

// Carries out pending deleteLater() calls of all objects at once, without an event loop, so that a
// closed window is really gone before the next check or test looks for it.
void Drain() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Gives red, green, blue and name as indexes 0 to 3. Column 0 is left out because it holds the
// colour swatch. The row must exist: topLevelItem() returns null past the end and is dereferenced
// here.
QStringList Row(WinDefineChartEmisMon* w, int r) {
  const QTreeWidgetItem* item = w->LstPatch->topLevelItem(r);
  return {item->text(1), item->text(2), item->text(3), item->text(4)};
}

// Looks the action up afresh at each call. Tests that have not made the window active call
// UpdateEnabling() before they read its enabled state.
QAction* SaveAs() { return MenuBar1().Item(QStringLiteral("FileMenu"), QStringLiteral("FileSaveAs")); }

}  // namespace

// QtTest runs the private slots in the order declared, with init() before and cleanup() after each
// test function, and around each data row too.
class WinDefineChartEmisMonTest : public QObject {
  Q_OBJECT
  std::unique_ptr<RecordingDialogs> dialogs_;
  // Held by pointer so that the format can start in init() and end in cleanup(). With it, texts
  // such as "1.9" and "12.7" read the same whatever the system's decimal sign.
  std::unique_ptr<Platform::ScopedNumberFormat> period_;
  // One folder for the whole run, removed with the test object. Files from earlier tests are still
  // there, so a test writes its file before relying on it.
  QTemporaryDir dir_;

  // The caller does not own the window: cleanup() finds the same one through Existing() and closes
  // it. Showing it first matters for the focus, key and visibility checks.
  WinDefineChartEmisMon* Open() {
    WinDefineChartEmisMon* w = WinDefineChartEmisMon::Instance();
    w->show();
    return w;
  }

 private slots:
  // The hook is installed once for the run; init() only sets the count back to zero.
  void initTestCase() { Platform::SetBeepHook(&CountBeep); }

  void init() {
    dialogs_ = std::make_unique<RecordingDialogs>();
    period_ = std::make_unique<Platform::ScopedNumberFormat>(Platform::NumberFormat::Period());
    gBeeps = 0;
  }

  // Runs after a failed check as well, when the test has returned early and may have left a
  // changed chart open. The window goes before the dialogs and the number format, so that closing
  // can still use both.
  void cleanup() {
    if (WinDefineChartEmisMon* w = WinDefineChartEmisMon::Existing()) {
      // Without this, close() would ask about a changed chart. A question with no queued answer
      // counts as Cancel, so the window would stay open into the next test.
      w->ResetChartMonModified();
      w->close();
    }
    Drain();
    dialogs_.reset();
    period_.reset();
  }

  void newWindow() {
    WinDefineChartEmisMon* w = Open();
    // "[*]" is Qt's placeholder for the modified mark and is still part of what windowTitle()
    // returns.
    QCOMPARE(w->windowTitle().remove("[*]"), QString("Define Emissive-Monitor Chart"));
    QVERIFY(w->isModal());
    QCOMPARE(w->TabPanel1->currentIndex(), 0);
    QVERIFY(w->Bvl3DChart->isChecked() && !w->Bvl1DChart->isChecked());
    QVERIFY(w->PopColor->isHidden() && w->TxtColor->isHidden());
    QCOMPARE(w->FldSamples->text(), QString("2"));
    QCOMPARE(w->SldSamples->value(), 2);
    QVERIFY(w->ChkAutoNaming->isChecked() && !w->ChkAutoNaming->isEnabled());
    QVERIFY(!w->ChkRGBName->isChecked());
    QCOMPARE(w->PnlNaming->currentIndex(), 0);
    QCOMPARE(w->TxtExampleId->text(), QString("Untitled-0"));
    QCOMPARE(w->FldId->text(), QString("Untitled-0"));
    QCOMPARE(w->PopNumDigits->count(), 5);
    QVERIFY(!w->BtnClearAll->isEnabled() && !w->ChartMonModified);
    for (QComboBox* c : {w->CmbSeparator, w->CmbSeparatorRG, w->CmbSeparatorGB})
      QCOMPARE(c->currentText(), QString("-"));
    MenuBar1().UpdateEnabling();
    QVERIFY(!SaveAs()->isEnabled());
    // Only the height follows the user; the buttons stay below the list.
    w->resize(800, 500);
    QCOMPARE(w->width(), 650);
    QCOMPARE(w->centralWidget()->width(), 650);
    QCOMPARE(w->BtnDone->geometry().bottom() < w->GroupBox1->height(), true);
    QCOMPARE(w->LstPatch->geometry().bottom() < w->BtnDone->geometry().top(), true);
    w->grab().save(dir_.filePath("w18_mon.png"));
  }

  // A 3D set of 2 samples in red-fastest order, numbered from the value
  // field, which shows the start again afterwards.
  void threeDSetNamedByNumber() {
    WinDefineChartEmisMon* w = Open();
    w->FldIdNum->setText("5");
    w->PopNumDigits->setCurrentIndex(2);  // "3"
    w->BtnAddPatches->click();
    // Row i stands for red + 2 * green + 4 * blue, each 0 or 1. Row 5 is 1 + 0 + 4, so red and
    // blue are full and green is 0.
    const char* const order[8][3] = {{"0", "0", "0"},     {"255", "0", "0"},   {"0", "255", "0"},
                                     {"255", "255", "0"}, {"0", "0", "255"},   {"255", "0", "255"},
                                     {"0", "255", "255"}, {"255", "255", "255"}};
    QCOMPARE(w->RowCount(), 8);
    for (int i = 0; i < 8; ++i) {
      const QStringList r = Row(w, i);
      QCOMPARE(r.mid(0, 3), (QStringList{order[i][0], order[i][1], order[i][2]}));
      // With three digits and a start of 5, the names run from Untitled-005 to Untitled-012.
      QCOMPARE(r[3], QString("Untitled-%1").arg(5 + i, 3, 10, QChar('0')));
    }
    QCOMPARE(w->FldIdNum->text(), QString("5"));
    w->BtnAddPatches->click();
    // As the value field went back to 5, the second set starts with the same name as the first:
    // duplicate names are accepted.
    QCOMPARE(Row(w, 8)[3], QString("Untitled-005"));
    QVERIFY(w->ChartMonModified && w->isWindowModified() && w->BtnClearAll->isEnabled());
    // The swatch is the patch's colour outlined in black.
    const QImage icon = w->LstPatch->topLevelItem(1)->icon(0).pixmap(20, 11).toImage();
    // Row 1 is pure red. Pixel (10, 5) is the middle of the 20 x 11 pixmap, and (0, 0) lies on its
    // outline.
    QCOMPARE(icon.pixelColor(10, 5), QColor(255, 0, 0));
    QCOMPARE(icon.pixelColor(0, 0), QColor(0, 0, 0));
    // An empty value field numbers from 0 and shows "0" afterwards.
    w->FldIdNum->setText("");
    w->ChkRGBName->setChecked(true);
    w->BtnAddPatches_Action();
    // The third set fills rows 16 to 23, so row 17 is its second patch, the red one.
    QCOMPARE(Row(w, 17)[3], QString("R255-G000-B000"));
    QCOMPARE(w->FldIdNum->text(), QString("0"));
  }

  // Every samples count's 1D ramp against the levels, and a "Red" set of 7
  // named by RGB whatever the naming chosen.
  void oneDSets() {
    WinDefineChartEmisMon* w = Open();
    w->Bvl1DChart->click();
    QVERIFY(w->PopColor->isVisibleTo(w) && !w->Bvl3DChart->isChecked());
    for (int n = 2; n <= 17; ++n) {
      // Emptied for each count, so that the row total and the indexes below belong to this ramp
      // alone.
      w->LstPatch->clear();
      w->SldSamples->setValue(n);
      QCOMPARE(w->FldSamples->text(), QString::number(n));
      w->BtnAddPatches_Action();
      QCOMPARE(w->RowCount(), n);
      // Adding n - 1, half of the divisor 2 * (n - 1), turns the truncating division into
      // rounding. For n = 7 and i = 1 it is (510 + 6) / 12 = 43, where the exact level is 42.5.
      for (int i = 0; i < n; ++i)  // i * 255 / (n - 1), halves up, in whole numbers
        QCOMPARE(Row(w, i)[0].toInt(), (2 * i * 255 + (n - 1)) / (2 * (n - 1)));
    }
    w->LstPatch->clear();
    w->SldSamples->setValue(7);
    w->PopColor->setCurrentIndex(1);  // "Red"
    w->BtnAddPatches_Action();
    // Seven samples lie 42.5 apart, so 42.5, 127.5 and 212.5 round up to 43, 128 and 213. The RGB
    // naming box is still unchecked here.
    const char* const names[] = {"R000-G000-B000", "R043-G000-B000", "R085-G000-B000", "R128-G000-B000",
                                 "R170-G000-B000", "R213-G000-B000", "R255-G000-B000"};
    for (int i = 0; i < 7; ++i) {
      QCOMPARE(Row(w, i)[3], QString(names[i]));
      QCOMPARE(Row(w, i)[1], QString("0"));
    }
    QCOMPARE(Row(w, 1)[0], QString("43"));  // no leading zeros in the cells
    w->PopColor->setCurrentIndex(4);  // "Cyan" tints the samples field
    QCOMPARE(w->FldSamples->palette().color(QPalette::Base), QColor(175, 255, 255));
    w->Bvl3DChart->click();
    QVERIFY(w->PopColor->isHidden());
    // Going back to 3D hides the colour popup but leaves the tint of the last colour chosen.
    QCOMPARE(w->FldSamples->palette().color(QPalette::Base), QColor(175, 255, 255));
  }

  void samplesField() {
    WinDefineChartEmisMon* w = Open();
    w->SldSamples->setValue(5);
    // 5 x 5 x 5 makes 125 patches, whose numbers take three digits, so shorter choices are not
    // offered.
    QCOMPARE(w->PopNumDigits->count(), 2);  // "3", "4", 3 chosen
    QCOMPARE(w->PopNumDigits->currentText(), QString("3"));
    QCOMPARE(w->TxtExampleId->text(), QString("Untitled-000"));
    // The cases share one window and depend on their order: the slider value expected after a
    // refusal is the one left by the case before. Fractions are cut off before the range check, so
    // "1.9" becomes 1 and is refused, while "17.9" becomes 17 and is taken. A number out of range
    // gives a message, a text that is no number gives a beep, and both empty the field.
    struct Case {
      const char* text;
      int slider;          // afterwards
      const char* field;   // afterwards
      int messages, beeps;
    } cases[] = {{"18", 5, "", 1, 0}, {"1.9", 5, "", 1, 0}, {"17.9", 17, "17", 0, 0}, {"abc", 17, "", 0, 1}};
    for (const Case& c : cases) {
      dialogs_->messages.clear();
      gBeeps = 0;
      w->FldSamples->setText(c.text);
      // setText() does not move the focus, so the handler for leaving the field is called
      // directly.
      w->FldSamples_LostFocus();
      QCOMPARE(w->SldSamples->value(), c.slider);
      QCOMPARE(w->FldSamples->text(), QString(c.field));
      QCOMPARE(int(dialogs_->messages.size()), c.messages);
      if (c.messages) QCOMPARE(dialogs_->messages[0], QString("Value must be between 2 and 17, inclusive"));
      QCOMPARE(gBeeps, c.beeps);
    }
    // The last accepted count is 17, and 17 x 17 x 17 is 4913 patches, which leaves only four
    // digits.
    QCOMPARE(w->PopNumDigits->currentText(), QString("4"));
    // Return in the field presses "+" before its check: the count is bounded.
    w->FldSamples->setText("18");
    w->FldIdNum->setText("007");
    QTest::keyClick(w->FldSamples, Qt::Key_Return);
    // No patch is added for 18, yet the chart is marked changed, "Clear All" is enabled and the
    // start number is rewritten from "007" to "7".
    QCOMPARE(w->RowCount(), 0);
    QVERIFY(w->ChartMonModified && w->BtnClearAll->isEnabled());
    QCOMPARE(w->FldIdNum->text(), QString("7"));
  }

  // The words "none" and "space" stand for no separator and a blank; the other typed texts are
  // used as they are. None of these naming choices marks the chart as changed.
  void separators() {
    WinDefineChartEmisMon* w = Open();
    struct Case {
      const char* typed;
      const char* example;
    } cases[] = {{"#", "Untitled#0"}, {"none", "Untitled0"}, {"space", "Untitled 0"}, {"_", "Untitled_0"}};
    for (const Case& c : cases) {
      w->CmbSeparator->setCurrentText(c.typed);
      QCOMPARE(w->TxtExampleId->text(), QString(c.example));
    }
    w->FldIdRoot->setText("Patch");
    w->FldIdNum->setText("1234");
    w->SldSamples->setValue(3);  // 27 patches: "2", "3", "4", 2 chosen
    // The digit count is a minimum: 1234 is shown whole although two digits are chosen.
    QCOMPARE(w->TxtExampleId->text(), QString("Patch_1234"));
    w->ChkRGBName->setChecked(true);
    w->CmbSeparatorRG->setCurrentText("none");
    w->CmbSeparatorGB->setCurrentText(".");
    // The two RGB separators are independent: none between red and green, a point between green
    // and blue.
    QCOMPARE(w->TxtExampleId->text(), QString("R0G0.B0"));
    w->ChkRGBName->setChecked(false);
    QCOMPARE(w->TxtExampleId->text(), QString("Patch_1234"));
    QCOMPARE(w->PnlNaming->currentIndex(), 0);
    QVERIFY(!w->ChartMonModified);
  }

  // On the second page a single patch is made from the three colour controls. Slider, field, name
  // part and example follow one another, and the automatic name reaches the Id field until
  // automatic naming is switched off.
  void colourControlsAndManualPatch() {
    WinDefineChartEmisMon* w = Open();
    w->TabPanel1->setCurrentIndex(1);
    QVERIFY(w->ChkAutoNaming->isEnabled());
    w->ChkRGBName->setChecked(true);
    QCOMPARE(w->PnlNaming->currentIndex(), 1);
    w->SldGrn->setValue(128);
    QCOMPARE(w->FldGrn->text(), QString("128"));
    QCOMPARE(w->TxtNameG->text(), QString("G128"));
    QCOMPARE(w->TxtExampleId->text(), QString("R0-G128-B0"));
    QCOMPARE(w->FldId->text(), QString("R0-G128-B0"));
    // The colour fields correct what is typed instead of refusing it: 12.7 is cut to 12, and 300
    // further down is held at 255.
    w->FldRed->setText("12.7");
    w->FldRed_LostFocus();
    QCOMPARE(w->SldRed->value(), 12);
    QCOMPARE(w->FldRed->text(), QString("12"));
    QCOMPARE(w->TxtNameR->text(), QString("R12"));
    w->FldBlu->setText("300");
    w->FldBlu_LostFocus();
    QCOMPARE(w->SldBlu->value(), 255);
    w->ChkAutoNaming->setChecked(false);
    w->FldId->setText("");
    w->FldIdNum->setText("9");
    w->BtnAddPatches_Action();
    // An empty name is accepted for a manual patch, and the start number stays at 9.
    QCOMPARE(Row(w, 0), (QStringList{"12", "128", "255", ""}));
    QCOMPARE(w->FldIdNum->text(), QString("9"));
    w->FldId->setText("Mine");
    w->BtnAddPatches_Action();
    // The name is left selected after adding, so that typing the next one replaces it.
    QCOMPARE(w->FldId->selectedText(), QString("Mine"));
    w->TabPanel1->setCurrentIndex(0);
    // Returning to the first page forces automatic naming on again, which overwrites the typed
    // "Mine" with the name built from the colours.
    QVERIFY(w->ChkAutoNaming->isChecked() && !w->ChkAutoNaming->isEnabled());
    QCOMPARE(w->FldId->text(), QString("R12-G128-B255"));
  }

  void backspace() {
    WinDefineChartEmisMon* w = Open();
    w->SldSamples->setValue(2);
    w->Bvl1DChart->click();
    for (int i = 0; i < 3; ++i) w->BtnAddPatches_Action();  // six rows
    w->ResetChartMonModified();
    // Only Backspace removes patches; the Delete key leaves all six rows.
    QTest::keyClick(w->LstPatch, Qt::Key_Delete);
    QCOMPARE(w->RowCount(), 6);
    // One flag per row: rows 2 and 5 are selected, which also covers removing rows that are not
    // neighbours.
    w->LstPatch->SelectRows({false, false, true, false, false, true});
    QTest::keyClick(w->LstPatch, Qt::Key_Backspace);
    QCOMPARE(w->RowCount(), 4);
    QVERIFY(w->ChartMonModified);
    // Cleared so that the last check can tell whether a Backspace with nothing selected sets it
    // again.
    w->ResetChartMonModified();
    QTest::keyClick(w->LstPatch, Qt::Key_Backspace);  // nothing selected
    QVERIFY(!w->ChartMonModified);
  }

  // Mended: the chart's name is written with its patches, so renaming an
  // opened chart marks it changed; "Save As..." follows and closing asks.
  void renamingMarksTheChart() {
    WinDefineChartEmisMon* w = Open();
    // The chart needs at least one patch, since an empty list gets no save dialog.
    w->AddPatchToList("p", 1, 2, 3);
    const QString path = dir_.filePath("named.txt");
    dialogs_->saveAnswers.push_back(path);
    w->ChartSave();
    dialogs_->openAnswers = {path};
    w->BtnOpen_Action();
    QVERIFY(!w->ChartMonModified && !w->isWindowModified());
    w->FldChartName->setFocus();
    // Typed as key strokes because setText() does not emit textEdited(), and it is an edit by the
    // user that is tested.
    QTest::keyClicks(w->FldChartName, " 2");
    QVERIFY(w->ChartMonModified && w->isWindowModified());
    MenuBar1().UpdateEnabling();
    QVERIFY(SaveAs()->isEnabled());
    // Forgets the save and open dialogs, so the count of one below is the question from close()
    // alone.
    dialogs_->calls.clear();
    // Becomes null if the window is deleted, so the check after close() never touches a dead
    // object.
    QPointer<WinDefineChartEmisMon> p(w);
    w->close();  // answered Cancel
    Drain();
    QVERIFY(!p.isNull() && p->isVisible());
    QCOMPARE(dialogs_->calls.size(), std::size_t(1));
    QCOMPARE(dialogs_->calls[0].kind, RecordingDialogs::Kind::Question);
  }

  void fileRoundTripAndValuesAsRead() {
    WinDefineChartEmisMon* w = Open();
    w->AddPatchToList("R000-G128-B255", 0, 128, 255);
    w->AddPatchToList("x", 255, 255, 255);
    w->BtnClearAll->setEnabled(true);
    const QString path = dir_.filePath("display.txt");
    dialogs_->saveAnswers.push_back(path);
    w->ChartSave();
    QCOMPARE(dialogs_->calls.back().name, QString("Untitled.txt"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    // Splitting at the line feed leaves the carriage return on each of the 13 lines and an empty
    // 14th piece after the last.
    QCOMPARE(lines.size(), 14);  // 13 lines, each ending in CR LF
    QCOMPARE(lines[8], QByteArray("NUMBER_OF_SETS\t2\r"));
    QCOMPARE(lines[10], QByteArray("\"R000-G128-B255\"\t0\t128\t255\r"));
    f.close();

    // Values outside 0 to 255 and text stay as read (text as 0).
    QFile odd(dir_.filePath("odd.txt"));
    // Written with bare line feeds, unlike the window's own files, so reading must accept both
    // line endings.
    QVERIFY(odd.open(QIODevice::WriteOnly));
    odd.write("Quorvel 5 Chart\nCHART_TYPE\t\"Emissive_monitor\"\nCHART_NAME\t\"Odd\"\nBEGIN_DATA\n\"p\"\t-3\t300\tabc\n"
              "\"skipped\"\t1\t2\t3\nEND_DATA\n");
    odd.close();
    dialogs_->openAnswers = {odd.fileName()};
    w->BtnOpen_Action();
    QCOMPARE(w->RowCount(), 1);  // no count: the first row only
    QCOMPARE(Row(w, 0), (QStringList{"-3", "300", "0", "p"}));
    QCOMPARE(w->FldChartName->text(), QString("Odd"));
    QVERIFY(!w->ChartMonModified);
    MenuBar1().UpdateEnabling();
    QVERIFY(!SaveAs()->isEnabled());

    // A count the rows fall short of, or below 1: what the file holds.
    struct Hand {
      // Rows are read up to the count, but END_DATA or the end of the file stops them earlier, so
      // the row "c" is not opened. A count of -1 still opens the first of its two rows.
      const char* count;
      QByteArray rows;
      int opened;
    } hands[] = {
        {"5", "\"a\"\t1\t2\t3\n\"b\"\t4\t5\n", 2},  // the end of the file ends the block
        {"5", "\"a\"\t1\t2\t3\n\"b\"\t4\t5\nEND_DATA\n\"c\"\t1\t1\t1\n", 2},
        {"-1", "\"a\"\t1\t2\t3\n\"b\"\t4\t5\t6\nEND_DATA\n", 1},
    };
    for (const Hand& h : hands) {
      QFile hand(dir_.filePath("hand.txt"));
      QVERIFY(hand.open(QIODevice::WriteOnly));
      hand.write("Quorvel 5 Chart\nCHART_TYPE\t\"Emissive_monitor\"\nNUMBER_OF_SETS\t" + QByteArray(h.count) +
                 "\nBEGIN_DATA\n" + h.rows);
      hand.close();
      // Emptied for each file, so a message from one cannot be taken for another's.
      dialogs_->messages.clear();
      dialogs_->openAnswers = {hand.fileName()};
      w->BtnOpen_Action();
      QCOMPARE(dialogs_->messages, QStringList{});
      QCOMPARE(w->RowCount(), h.opened);
      QCOMPARE(Row(w, 0), (QStringList{"1", "2", "3", "a"}));
      if (h.opened > 1) {
        QCOMPARE(Row(w, 1), (QStringList{"4", "5", "0", "b"}));  // a missing level reads as 0
      }
    }

    dialogs_->openAnswers = {path};
    w->BtnOpen_Action();
    // Opening replaces the list: two rows, not two added to the one from the last file.
    QCOMPARE(w->RowCount(), 2);
    QCOMPARE(Row(w, 0), (QStringList{"0", "128", "255", "R000-G128-B255"}));
    QCOMPARE(Row(w, 1), (QStringList{"255", "255", "255", "x"}));
    QCOMPARE(w->FldChartName->text(), QString("Untitled"));

    // Mended: a refused file shows its message and leaves the list alone.
    ChartFile::Chart refl;
    // The type is left at its default, which the window refuses as not its own.
    refl.Rows = {{"R", "matte", "1", "1", "1", "1"}};
    QVERIFY(ChartFile::WriteFile(dir_.filePath("refl.txt"), refl));
    w->AddPatchToList("unsaved", 1, 2, 3);
    dialogs_->openAnswers = {dir_.filePath("refl.txt")};
    w->BtnOpen_Action();
    QCOMPARE(dialogs_->messages.back(), QStringLiteral("Error, not an emissive-monitor chart file"));
    // The two opened patches and "unsaved" are still there.
    QCOMPARE(w->RowCount(), 3);
  }

  // "Save As..." follows the changed state and its shortcut reaches the
  // modal window.
  void saveAsMenuAndShortcut() {
    WinDefineChartEmisMon* w = Open();
    // Qt delivers a shortcut only where its window is active, so the test activates the window and
    // waits before sending keys.
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(!SaveAs()->isEnabled());
    w->BtnAddPatches_Action();
    QVERIFY(SaveAs()->isEnabled());
    const QString path = dir_.filePath("shortcut.txt");
    dialogs_->saveAnswers.push_back(path);
    QTest::keyClick(w->LstPatch, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(QFile::exists(path));
    QVERIFY(!w->ChartMonModified);
    QVERIFY(!SaveAs()->isEnabled());
    w->EraseChart();
    // Erasing is itself a change, so the item is enabled even though there is nothing left to
    // write.
    QVERIFY(SaveAs()->isEnabled());
    // With an empty list "Save As..." opens no dialog.
    const auto calls = dialogs_->calls.size();
    MenuBar1().Dispatch(QStringLiteral("FileSaveAs"));
    QCOMPARE(dialogs_->calls.size(), calls);
  }

  // The prompts, and RGBChart after "Save..." and "Do Not Save"; mended rows
  // keep the window open when "Save..." at the close box wrote nothing.
  void promptsAndRgbChart_data() {
    // "answers" holds one DialogButton per question and "saves" one entry per save dialog, both in
    // the order they come up. In "saves", "ok" is a writable path, "bad" a folder that does not
    // exist and an empty text a cancelled dialog.
    QTest::addColumn<bool>("done");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("saves");
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("copied");
    const int S = int(DialogButton::Action), C = int(DialogButton::Cancel), N = int(DialogButton::Alternate);
    QTest::newRow("done cancel") << true << QList<int>{C} << QStringList{} << true << false;
    // Done's answers clear the changed state, so the close check that follows
    // neither asks nor copies.
    QTest::newRow("done do-not-save") << true << QList<int>{N} << QStringList{} << false << false;
    QTest::newRow("done save written") << true << QList<int>{S} << QStringList{"ok"} << false << false;
    // A cancelled save leaves the chart changed, so Done goes on to the close check, which asks a
    // second question; hence two answers.
    QTest::newRow("done save cancelled, close cancel") << true << QList<int>{S, C} << QStringList{""} << true << false;
    QTest::newRow("done save cancelled, close save written")
        << true << QList<int>{S, S} << QStringList{"", "ok"} << false << true;
    QTest::newRow("close save written") << false << QList<int>{S} << QStringList{"ok"} << false << true;
    QTest::newRow("close save cancelled (mended)") << false << QList<int>{S} << QStringList{""} << true << false;
    QTest::newRow("close save failed (mended)") << false << QList<int>{S} << QStringList{"bad"} << true << false;
    QTest::newRow("close do-not-save") << false << QList<int>{N} << QStringList{} << false << true;
    QTest::newRow("close cancel") << false << QList<int>{C} << QStringList{} << true << false;
  }
  void promptsAndRgbChart() {
    QFETCH(bool, done);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, saves);
    QFETCH(bool, open);
    QFETCH(bool, copied);
    // RGBChart is global and keeps what an earlier row copied. Emptying it makes a count above 0
    // proof that this row did the copying.
    RGBChart::ResizeRGBChart(-1);
    WinDefineChartEmisMon* w = Open();
    w->AddPatchToList("A", 10, 20, 30);
    // Levels outside 0 to 255 show that the copy takes them as they stand, without limiting them.
    w->AddPatchToList("B", -3, 300, 7);
    w->SetChartMonModified();
    for (int a : answers) dialogs_->questionAnswers.push_back(DialogButton(a));
    for (const QString& s : saves)
      dialogs_->saveAnswers.push_back(s == "ok" ? dir_.filePath("p.txt") : s == "bad" ? dir_.filePath("no/x.txt") : "");
    QPointer<WinDefineChartEmisMon> p(w);
    // Both branches of the conditional must have the same type, so the bool from close() is cast
    // away.
    done ? w->BtnDone_Action() : (void)w->close();
    Drain();
    // A deleted window and a hidden one both count as closed; the null test has to come first.
    QCOMPARE(!p.isNull() && p->isVisible(), open);
    if (open) QVERIFY(p->ChartMonModified && p->RowCount() == 2);
    QCOMPARE(RGBChart::RGBChartId.Count() > 0, copied);
    if (copied) {
      // RGBChart counts from 0 like the list, so index 1 is patch "B".
      QCOMPARE(RGBChart::RGBChartId(1), std::string("B"));
      QCOMPARE(RGBChart::RGBChartRed(1), std::int64_t{-3});
      QCOMPARE(RGBChart::RGBChartGrn(1), std::int64_t{300});
      QCOMPARE(RGBChart::RGBChartBlu(0), std::int64_t{30});
    }
  }
};

// Supplies main() with a QApplication. The .moc file has to be included after it because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(WinDefineChartEmisMonTest)
#include "win_define_chart_emis_mon_qtest.moc"
