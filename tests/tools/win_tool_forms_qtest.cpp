// The custom RGB dialog and the three tool forms on the offscreen platform:
// one instance each with its initial values, the focus checks of the RGB
// fields, the surround colour well, the make-image window's resizing, the
// metamerism window's popups and the experiment window's criterion rows.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

#include "app/app_qt.h"
#include "app/color_patch.h"
#include "app/shared_controls.h"
#include "app/window_links.h"
#include "collection/win_collection.h"
#include "collection/win_collection_inspector.h"
#include "platform/beep.h"
#include "platform/number_format.h"
#include "platform/recording_dialogs.h"
#include "tools/win_experiment.h"
#include "tools/win_make_image.h"
#include "tools/win_metamerism.h"
#include "tools/win_rgb_primaries.h"

namespace {

// Counted by the hook that initTestCase installs. It lives outside the class because the hook is a
// plain function pointer and cannot reach a member.
int gBeeps = 0;
void CountBeep() { ++gBeeps; }

// Moves the focus from `from` to `to` the way the Tab key does.
void Leave(QWidget* from, QWidget* to) {
  // `from` must hold the focus first, since a widget without it loses nothing when `to` is focused
  // and its focus-out check would not run.
  from->setFocus(Qt::TabFocusReason);
  to->setFocus(Qt::TabFocusReason);
}

}  // namespace

// Qt Test runs initTestCase once, then each test slot between init and cleanup. The forms are
// single instances that outlive a test function, so cleanup deletes them and the next test meets
// initial values again. The tests drive handlers directly or through widgets and then read the
// public fields.
class WinToolFormsTest : public QObject {
  Q_OBJECT
 private slots:
  // The period format matches the way the texts here are written, such as "0.0000" and "0.64".
  void initTestCase() {
    AppWindows::Install();
    Platform::SetBeepHook(&CountBeep);
    Platform::SetNumberFormat(Platform::NumberFormat::Period());
  }
  void init() { gBeeps = 0; }
  // Runs after a failed test too, where a failing check has returned early. A test opens some of
  // the forms, not all; Existing() gives null for the others, and deleting null does nothing.
  void cleanup() {
    delete WinRGBPrimaries::Existing();
    delete WinMakeImageFromSpecimens::Existing();
    delete WinMetamerism::Existing();
    delete WinExperiment::Existing();
  }

  void customRgbChecksFieldsAsTheyLoseFocus() {
    auto* w = qobject_cast<WinRGBPrimaries*>(WindowLinks::WinRGBPrimaries());
    QVERIFY(w && w->isVisible());
    QCOMPARE(static_cast<QWidget*>(w), WindowLinks::WinRGBPrimaries());
    QCOMPARE(w->windowTitle(), QStringLiteral("Custom RGB"));
    QCOMPARE(w->centralWidget()->size(), QSize(200, 221));
    QCOMPARE(w->FldRx->text(), QStringLiteral("0.0000"));
    QCOMPARE(w->FldGamma->text(), QStringLiteral("2.2"));
    QApplication::setActiveWindow(w);  // focus moves only inside the active window
    // The field is a pointer to member, so the table names fields without a window and
    // `w->*k.field` picks the widget later.
    struct Case {
      QLineEdit* WinRGBPrimaries::*field;
      const char* text;
      bool beeps;
    };
    // For the colour fields the beep is about zero or empty text, not about a range: "-0.1" and
    // "1.5" pass silently. Gamma must be above zero: "0" and "-2.2" beep, "0.1" does not.
    const Case cases[] = {
        {&WinRGBPrimaries::FldRx, "0", true},       {&WinRGBPrimaries::FldGy, "0.0", true},
        {&WinRGBPrimaries::FldWx, "", true},        {&WinRGBPrimaries::FldBx, "0.64", false},
        {&WinRGBPrimaries::FldRy, "-0.1", false},   {&WinRGBPrimaries::FldWy, "1.5", false},
        {&WinRGBPrimaries::FldGamma, "0", true},    {&WinRGBPrimaries::FldGamma, "-2.2", true},
        {&WinRGBPrimaries::FldGamma, "0.1", false}, {&WinRGBPrimaries::FldGamma, "2.2", false},
    };
    for (const Case& k : cases) {
      QLineEdit* f = w->*k.field;
      f->setText(QString::fromLatin1(k.text));
      // Reset for each row, just before the focus moves. The count then covers both entering the
      // field and leaving it, so an expected 1 also shows that entering is silent.
      gBeeps = 0;
      Leave(f, w->BtnDone);
      QCOMPARE(gBeeps, k.beeps ? 1 : 0);
      QCOMPARE(f->text(), QString::fromLatin1(k.text));  // kept as typed
    }
    // Tab order: out of FldBy to Done, which is not FldWx.
    w->FldBy->setText(QStringLiteral("0.0000"));
    w->FldBy->setFocus(Qt::TabFocusReason);
    // Reset after FldBy has received the focus, so that the count belongs to the Tab key alone.
    gBeeps = 0;
    QTest::keyClick(w->FldBy, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->BtnDone));
    // The zero in FldBy beeps, yet the focus has already reached Done: a refused value does not
    // hold the user in the field.
    QCOMPARE(gBeeps, 1);
    // Done closes the dialog; the next accessor call makes a fresh one.
    w->BtnDone->click();
    // A deferred delete waits for control to return to the event loop, which does not happen
    // inside a test function, so it is delivered by hand. From here on `w` dangles and must not be
    // used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!WinRGBPrimaries::Existing());
    QCOMPARE(WinRGBPrimaries::Instance()->FldGx->text(), QStringLiteral("0.0000"));
  }

  void inspectorOpensTheDialogForCustom() {
    auto* c = new WinCollection();
    AppWindows::BringToFront(c);
    auto* inspector = qobject_cast<WinCollectionInspector*>(WindowLinks::WinCollectionInspector());
    QVERIFY(inspector);
    // findText gives -1 for a missing entry. This also ensures that the item added next, at
    // count() - 1, is the sole "Custom".
    QVERIFY(inspector->PopRGBSpace->findText(QStringLiteral("Custom")) < 0);  // not offered today
    inspector->PopRGBSpace->addItem(QStringLiteral("Custom"));
    // A copy taken before the selection changes, because the handler runs inside setCurrentIndex
    // and the comparison needs the earlier value.
    const std::string space = c->RGBspace;
    inspector->PopRGBSpace->setCurrentIndex(inspector->PopRGBSpace->count() - 1);
    QVERIFY(WinRGBPrimaries::Existing() && WinRGBPrimaries::Existing()->isVisible());
    QCOMPARE(c->RGBspace, space);  // no table row: the window keeps its space
    // Removing the selected entry makes the combo box choose another one and signal again, so this
    // comes after the space has been compared and while `c` still exists.
    inspector->PopRGBSpace->removeItem(inspector->PopRGBSpace->count() - 1);
    c->ResetListModified();
    delete c;
  }

  void makeImageForm() {
    auto* c = new WinCollection();
    c->BvlMakeChart_MouseDown();
    WinMakeImageFromSpecimens* w = WinMakeImageFromSpecimens::Existing();
    QVERIFY(w && w->isVisible());
    QCOMPARE(static_cast<QWidget*>(w), WindowLinks::WinMakeImageFromSpecimens());
    QCOMPARE(w->windowTitle(), QStringLiteral("Make Chart Image from Specimens"));
    QCOMPARE(w->centralWidget()->size(), QSize(870, 650));
    QCOMPARE(w->CanChart->size(), QSize(580, 580));
    QCOMPARE(w->LstPatches->headerItem()->text(0), QStringLiteral("Id"));
    QCOMPARE(w->LstPatches->columnCount(), 1);
    QCOMPARE(w->TabLayout->currentIndex(), 0);
    QCOMPARE(w->TabLayout->tabText(1), QStringLiteral("Manual"));
    QVERIFY(w->FldRectNumH->text().isEmpty() && w->FldArbSizeV->text().isEmpty());
    QCOMPARE(w->FldChartName->text(), QStringLiteral("Untitled"));
    QCOMPARE(w->PopIlluminant->currentText(), QStringLiteral("D65"));
    QCOMPARE(w->PopRGBSpace->count(), 14);
    QCOMPARE(w->PopObserver->itemText(1), QStringLiteral("1964 10\u00B0"));
    QVERIFY(w->RdoLab->isChecked() && w->BvlByRows->isChecked() && !w->BvlByColumns->isChecked());
    QVERIFY(!w->BtnAddPatches->isEnabled() && !w->BtnClear->isEnabled());
    QVERIFY(w->ByRows && !w->ChartWidthDefined);
    QCOMPARE(w->SurroundColor, QColor(255, 255, 255));

    // Pressing the bevels and the buttons changes nothing.
    w->BvlByColumns->click();
    w->BtnCreate->click();
    // ByRows is checked along with the two bevels, so a press that changed the stored flag but not
    // the display would fail as well.
    QVERIFY(w->BvlByRows->isChecked() && !w->BvlByColumns->isChecked() && w->ByRows);

    // The surround well: a cancelled pick keeps the colour, a confirmed one is shown and kept.
    {
      RecordingDialogs dialogs;
      // An invalid QColor is the answer for a cancelled pick, as with Qt's own colour dialog.
      dialogs.colorAnswers.push_back(QColor());
      // The handler returns true although the pick is cancelled, so its result does not tell
      // whether a colour was chosen.
      QVERIFY(w->CSelSurround_MouseDown());
      QCOMPARE(dialogs.calls.back().text, QStringLiteral("Select the patch surround color"));
      QCOMPARE(dialogs.calls.back().colour, QColor(255, 255, 255));
      QCOMPARE(w->SurroundColor, QColor(255, 255, 255));
      dialogs.colorAnswers.push_back(QColor(10, 20, 30));
      // This time a real click, which shows that the widget is connected to the handler called
      // directly above.
      QTest::mouseClick(w->CSelSurround, Qt::LeftButton);
      QCOMPARE(w->CSelSurround->Color(), QColor(10, 20, 30));
      QCOMPARE(w->SurroundColor, QColor(10, 20, 30));
    }

    // Resizing moves only the bottom edge of the "Specimens" group.
    const QRect group = w->GroupBox1->geometry(), tab = w->TabLayout->geometry(), list = w->LstPatches->geometry(),
                canvas = w->CanChart->geometry(), create = w->BtnCreate->geometry();
    // The two amounts differ so that they cannot be confused: the group grows by 80 in height, and
    // the 50 added to the width must show up nowhere.
    w->resize(w->width() + 50, w->height() + 80);
    QCOMPARE(w->GroupBox1->geometry(), group.adjusted(0, 0, 0, 80));
    QCOMPARE(w->TabLayout->geometry(), tab);
    QCOMPARE(w->LstPatches->geometry(), list);
    QCOMPARE(w->CanChart->geometry(), canvas);
    QCOMPARE(w->BtnCreate->geometry(), create);

    // A second opening is the same window, its fields as left.
    w->FldRectNumH->setText(QStringLiteral("abc"));
    // "abc" is no number, so its survival shows that reopening neither resets nor validates the
    // field.
    c->BvlMakeChart_MouseDown();
    QCOMPARE(WinMakeImageFromSpecimens::Existing(), w);
    QCOMPARE(w->FldRectNumH->text(), QStringLiteral("abc"));
    // Either the list takes no drops, or it accepts just the moving of its own rows.
    QVERIFY(!w->LstPatches->acceptDrops() || w->LstPatches->dragDropMode() == QAbstractItemView::InternalMove);
    c->ResetListModified();
    delete c;
  }

  void metamerismForm() {
    auto* c = new WinCollection();
    c->BvlMetamerism_Action();
    WinMetamerism* w = WinMetamerism::Existing();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Metamerism and Color Inconstancy"));
    QCOMPARE(w->centralWidget()->size(), QSize(800, 580));
    // Equal minimum and maximum sizes mean that the user cannot resize this window.
    QCOMPARE(w->minimumSize(), w->maximumSize());
    QCOMPARE(w->PopMI->count(), 8);
    QCOMPARE(w->PopMI->itemText(7), QStringLiteral("CII CMCCON02"));
    QCOMPARE(w->PopMI->currentIndex(), 0);
    QCOMPARE(w->PopObserver->itemText(0), QStringLiteral("1931 2\u00B0"));
    QCOMPARE(w->PopObserver->itemText(1), QStringLiteral("1964 10\u00B0"));
    QCOMPARE(w->TextField1->text(), QStringLiteral("1.0"));
    QCOMPARE(w->TextField2->text(), QStringLiteral("1.0"));
    QCOMPARE(w->ColorPatch1->size(), QSize(60, 60));
    QCOMPARE(w->ColorPatch1->NumColorsToShow, std::int64_t{0});
    QCOMPARE(w->Listbox1->headerItem()->text(0), QStringLiteral("Id"));
    for (QTreeWidget* l : {w->Listbox1, w->Listbox2, w->Listbox3, w->Listbox4}) {
      QCOMPARE(l->topLevelItemCount(), 0);
      QVERIFY(!l->acceptDrops());
    }
    w->PopMI->setCurrentIndex(5);
    w->TextField1->setText(QStringLiteral("abc"));
    w->BtnCalcObs1->click();
    // Pressing the button with "abc" in the first field leaves the observer popup where it was.
    QCOMPARE(w->PopObserver->currentIndex(), 0);
    c->BvlMetamerism_Action();
    QCOMPARE(WinMetamerism::Existing(), w);
    // Index 5 differs from the initial 0, so a window that had been rebuilt or reset would be
    // noticed.
    QCOMPARE(w->PopMI->currentIndex(), 5);
    c->ResetListModified();
    delete c;
  }

  void experimentRows() {
    auto* c = new WinCollection();
    // Despite its name, this handler opens the experiment window.
    c->BvlGamut_MouseDown();
    WinExperiment* w = WinExperiment::Existing();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Experiment"));
    QCOMPARE(w->centralWidget()->size(), QSize(640, 400));
    // Opened in the handlers' state for "Threshold", "None", "None".
    QCOMPARE(w->FldThreshold1->text(), QStringLiteral("0.1"));
    QCOMPARE(w->TxtThreshold1->text(), QStringLiteral("Value"));
    QVERIFY(w->PopItem1->isVisible() && !w->FldUpper1->isVisible() && !w->TxtUpper1->isVisible());
    QVERIFY(w->StaticText12->isVisible() && w->PopType2->isVisible() && !w->PopItem2->isVisible());
    QVERIFY(!w->GrpLevel3->isVisible());
    QCOMPARE(w->PopItem1->itemText(1), QStringLiteral("\u2206E 1976"));
    QCOMPARE(w->PopCompare2->itemText(0), QStringLiteral("\u2264"));

    // Level 1: "Range" shows the upper value and relabels; back and forth keeps what was typed.
    w->PopType1->setCurrentIndex(1);
    // The type popups are numbered differently. Level 1 has no "None", so 0 is "Threshold" and 1
    // is "Range"; at levels 2 and 3, 0 is "None", 1 "Threshold" and 2 "Range".
    QVERIFY(w->FldUpper1->isVisible() && w->TxtUpper1->isVisible() && w->PopCompare1->isVisible());
    QCOMPARE(w->TxtThreshold1->text(), QStringLiteral("Lower"));
    w->FldUpper1->setText(QStringLiteral("9"));
    w->PopType1->setCurrentIndex(0);
    QVERIFY(!w->FldUpper1->isVisible());
    QCOMPARE(w->TxtThreshold1->text(), QStringLiteral("Value"));
    w->PopType1->setCurrentIndex(1);
    QCOMPARE(w->FldUpper1->text(), QStringLiteral("9"));
    QVERIFY(!w->GrpLevel3->isVisible());  // level 1 touches nothing else

    // Level 2 "Threshold" shows the third group with only its type, at "None".
    w->PopType2->setCurrentIndex(1);
    QVERIFY(w->GrpLevel3->isVisible() && w->PopItem2->isVisible() && !w->FldUpper2->isVisible());
    QCOMPARE(w->TxtThreshold2->text(), QStringLiteral("Value"));
    // isVisible() is false for a child of a hidden parent, so these checks depend on the group
    // being shown as well as on each widget's own state.
    QVERIFY(w->PopType3->isVisible() && w->StaticText121->isVisible() && !w->PopItem3->isVisible());
    QCOMPARE(w->PopType3->currentText(), QStringLiteral("None"));

    // Level 3 at "Range", then level 2 changed: level 3 returns to "None", its group stays.
    w->PopType3->setCurrentIndex(2);
    QVERIFY(w->FldUpper3->isVisible() && w->PopCompare3->isVisible());
    w->FldThreshold3->setText(QStringLiteral("0.3"));
    // Going from "Threshold" to "Range" is enough to reset level 3; level 2 need not pass through
    // "None".
    w->PopType2->setCurrentIndex(2);
    QCOMPARE(w->PopType3->currentText(), QStringLiteral("None"));
    QVERIFY(w->GrpLevel3->isVisible() && !w->FldThreshold3->isVisible() && !w->FldUpper3->isVisible());
    QCOMPARE(w->TxtThreshold2->text(), QStringLiteral("Lower"));
    w->PopType3->setCurrentIndex(2);
    // The reset changed the type and hid the row but left the typed text, which returns with
    // "Range".
    QCOMPARE(w->FldThreshold3->text(), QStringLiteral("0.3"));

    // Level 3 "None" hides only its own row; level 2 "None" hides the third group.
    w->PopType3->setCurrentIndex(0);
    // FldUpper1 is visible because level 1 has stayed at "Range" since its second switch there.
    QVERIFY(!w->PopItem3->isVisible() && w->PopItem2->isVisible() && w->FldUpper1->isVisible());
    // Level 3 is set to "Threshold" first, so that level 2 has to hide a group whose row is in
    // use.
    w->PopType3->setCurrentIndex(1);
    w->PopType2->setCurrentIndex(0);
    QVERIFY(!w->GrpLevel3->isVisible() && !w->PopItem2->isVisible());
    QCOMPARE(w->FldUpper1->text(), QStringLiteral("9"));

    c->BvlGamut_MouseDown();
    QCOMPARE(WinExperiment::Existing(), w);
    c->ResetListModified();
    delete c;
  }
};

// Supplies main() with a QApplication, which the widgets need, and runs the private slots.
QTEST_MAIN(WinToolFormsTest)
#include "win_tool_forms_qtest.moc"
