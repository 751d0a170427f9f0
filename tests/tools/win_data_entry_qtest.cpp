// The data editor and the make-illuminant window on the offscreen platform,
// against real collection windows: the openers, Enter, the value editor's
// keys, the data-range switch, Done's checks and hand-off, edit mode on a
// copy, and Create with its refusals and its front-window choice.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

#include "app/app.h"
#include "app/app_qt.h"
#include "app/window_links.h"
#include "collection/win_collection.h"
#include "colour/colour_module.h"
#include "colour/light_metrics.h"
#include "platform/beep.h"
#include "platform/number_format.h"
#include "platform/recording_dialogs.h"
#include "tools/win_edit_data.h"
#include "tools/win_make_illuminant.h"

namespace {

// Raised by the hook that initTestCase installs. init() clears it before each test, and a test
// with several cases clears it again per case so that one case's beep does not count for the next.
int gBeeps = 0;
void CountBeep() { ++gBeeps; }

// The new window is raised as well as shown, because the tools choose their target by which
// collection window is in front: of two windows made in a row, the second is the target. The
// caller owns the pointer and releases it through Discard.
WinCollection* Collection() {
  auto* w = new WinCollection();
  w->show();
  AppWindows::BringToFront(w);
  return w;
}

// Clears the modified mark before the delete, so the window is destroyed as one without pending
// changes even after specimens were added to it. The pointer is dead afterwards.
void Discard(WinCollection* w) {
  w->ResetListModified();
  delete w;
}

// Reads each cell through its item, so the column must have an item in every row; an empty table
// gives an empty list.
QStringList Column(QTableWidget* t, int c) {
  QStringList out;
  for (int r = 0; r < t->rowCount(); ++r) out << t->item(r, c)->text();
  return out;
}

// Fills the form and presses Enter on the one shared editor, so a second call changes the window
// that an earlier pointer refers to. The fields are set after CreateNewSpecimen, so the arguments
// replace what it leaves in the form. The editor is returned even when Enter refuses the range,
// and the type still has to be chosen by the caller.
WinEditData* EditorWithRows(const char* start, const char* end, const char* inc, const char* value = "0.0") {
  WinEditData* e = WinEditData::Instance();
  e->CreateNewSpecimen();
  e->TxtNmStart->setText(QString::fromLatin1(start));
  e->TxtNmEnd->setText(QString::fromLatin1(end));
  e->TxtNmInc->setText(QString::fromLatin1(inc));
  e->TxtDefaultValue->setText(QString::fromLatin1(value));
  e->BtnEnter_Action();
  return e;
}

// The value editor after a click in row `row`'s value cell.
QLineEdit* EditCell(WinEditData* e, int row) {
  // Goes through the click handler rather than opening an editor directly, so the code under test
  // decides whether the cell may be edited. The result is null when no line edit is open, which
  // callers check before use.
  e->LstData_CellClick(row, 1);
  auto* editor = qobject_cast<QLineEdit*>(e->ValueEditor());
  return editor;
}

// A message that takes the keyboard focus while it is up and gives it back
// to its window when it closes, as a message box does.
class FocusTakingDialogs : public RecordingDialogs {
 public:
  // Records the message first, then really moves the activation to a temporary line edit and back,
  // so an editor that closes or loses its place on focus loss shows it. QVERIFY returns from this
  // function alone on failure; the calling test goes on and is reported as failed. With no parent,
  // nothing is reactivated.
  void MsgBox(const QString& text, QWidget* parent = nullptr) override {
    RecordingDialogs::MsgBox(text, parent);
    QLineEdit box;
    box.show();
    box.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    box.setFocus();
    QCoreApplication::processEvents();
    box.close();
    if (parent) {
      parent->window()->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(parent->window()));
    }
  }
};

// The system's number format for a scope, as the program takes it at start.
struct ScopedSystemLocale {
  // The members are initialized before this body runs, so CurrentNumberFormat() already gives the
  // format taken from the locale, and DecimalChar is read back from it to keep the two in
  // agreement.
  explicit ScopedSystemLocale(const QLocale& locale) : format(Platform::NumberFormat::FromLocale(locale)) {
    QLocale::setDefault(locale);
    App::DecimalChar = Platform::CurrentNumberFormat().decimal.toStdString();
  }
  // Runs before the format member is destroyed. DecimalChar goes back to the fixed period that
  // initTestCase sets, not to a saved value, so these scopes are not meant to be nested.
  ~ScopedSystemLocale() {
    QLocale::setDefault(previous);
    App::DecimalChar = ".";
  }
  // A default-constructed QLocale takes the default locale of that moment. This works as the saved
  // value because members are initialized before the constructor body calls setDefault.
  QLocale previous;
  Platform::ScopedNumberFormat format;
};

}  // namespace

// QtTest runs the private slots in declaration order, with init and cleanup around each test. A
// failed QVERIFY or QCOMPARE returns from the test at once, so the statements after it, a closing
// Discard among them, are skipped.
class WinDataEntryTest : public QObject {
  Q_OBJECT
 private slots:
  // Runs once before the tests. The number format is set to the period explicitly, so texts such
  // as "0.5" read the same whatever the locale of the machine.
  void initTestCase() {
    ColorModule::SetColorDefaults1();
    ColorModule::SetColorDefaults3();
    ColorModule::SetColorDefaults4();
    ColorModule::SetColorDefaults5();
    AppWindows::Install();
    Platform::SetBeepHook(&CountBeep);
    App::DecimalChar = ".";
    Platform::SetNumberFormat(Platform::NumberFormat::Period());
  }
  void init() { gBeeps = 0; }
  // Runs after a failed test too. Both tool windows are single instances, so one left open would
  // carry its fields and rows into the next test; deleting null is harmless if none is open. The
  // posted deletes are flushed by hand because no event loop gets to them between tests.
  // Collection windows are not handled here: each test discards its own.
  void cleanup() {
    delete WinEditData::Existing();
    delete WinMakeIlluminant::Existing();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void addButtonOpensANewSpecimenForm() {
    WinCollection* c = Collection();
    c->BtnAddSpecimen_Action();
    WinEditData* e = WinEditData::Existing();
    QVERIFY(e && e->isVisible());
    // The general opener has to return the window the button opened, not make a second editor.
    QCOMPARE(static_cast<QWidget*>(e), WindowLinks::WinEditData());
    QCOMPARE(e->windowTitle(), QStringLiteral("Data Editor"));
    QCOMPARE(e->centralWidget()->size(), QSize(380, 360));
    // Equal limits fix the width, so the window can be resized in height alone, which is what the
    // resize below relies on.
    QCOMPARE(e->minimumWidth(), e->maximumWidth());
    QCOMPARE(e->TxtId1->text(), QStringLiteral("Untitled"));
    QCOMPARE(e->TxtNmStart->text(), QStringLiteral("380"));
    QCOMPARE(e->TxtNmEnd->text(), QStringLiteral("780"));
    QCOMPARE(e->TxtNmInc->text(), QStringLiteral("10"));
    QCOMPARE(e->TxtDefaultValue->text(), QStringLiteral("0.0"));
    QCOMPARE(e->PopType->currentIndex(), -1);
    QCOMPARE(e->PopDataRange->currentText(), QStringLiteral("0-1"));
    QCOMPARE(e->LstData->rowCount(), 0);
    QCOMPARE(e->SpecimenToEdit->NMeasurements, std::int64_t{1});
    // Taller, not wider: the list grows and Cancel and Done follow the bottom edge.
    const QRect list = e->LstData->geometry(), done = e->BtnDone->geometry(), enter = e->BtnEnter->geometry();
    e->resize(e->width(), e->height() + 100);
    QCOMPARE(e->LstData->height(), list.height() + 100);
    QCOMPARE(e->BtnDone->y(), done.y() + 100);
    QCOMPARE(e->BtnEnter->geometry(), enter);
    Discard(c);
  }

  void enterMakesRowsAndRefusesRanges() {
    WinEditData* e = EditorWithRows("380", "780", "10");
    // (780 - 380) / 10 + 1 = 41, both ends included.
    QCOMPARE(e->LstData->rowCount(), 41);
    QCOMPARE(Column(e->LstData, 0).first(), QStringLiteral("380"));
    QCOMPARE(Column(e->LstData, 0).last(), QStringLiteral("780"));
    QVERIFY(Column(e->LstData, 1).count(QStringLiteral("0.0")) == 41);
    EditorWithRows("380", "780", "3");
    // The end need not fall on the grid: 400 / 3 gives 133 whole steps, so there are 134 rows and
    // the last is 380 + 133 * 3 = 779.
    QCOMPARE(e->LstData->rowCount(), 134);
    QCOMPARE(e->LstData->item(133, 0)->text(), QStringLiteral("779"));

    // The field is a pointer to member, so the table can name the input that must receive the
    // focus without an editor at hand.
    struct Case {
      const char *start, *end, *inc;
      QLineEdit* WinEditData::*field;
      const char* message;
    };
    // Start, end and increment each have a refusal. An empty start is refused like one that is too
    // low, and a start of 781 is blamed on the start although the end is valid. With 400 to 380
    // both numbers lie within 380 to 780, and the end is the field reported.
    const Case cases[] = {
        {"", "780", "10", &WinEditData::TxtNmStart,
         "Error found. The starting wavelength must be greater than or equal to 380."},
        {"781", "780", "10", &WinEditData::TxtNmStart,
         "Error found. The starting wavelength must be greater than or equal to 380."},
        {"400", "380", "10", &WinEditData::TxtNmEnd, "Error found. The ending wavelength must be less than or equal to 780."},
        {"380", "780", "7", &WinEditData::TxtNmInc, "Error found. The increment must be one of 1, 2, 3, 4, 5, 6, 8, 10."},
    };
    for (const Case& k : cases) {
      // Puts 41 valid rows in the list before each case, so the zero count below proves that the
      // refusal itself emptied it. The recorder is created after this, which keeps it to the
      // refused Enter.
      EditorWithRows("380", "780", "10");
      RecordingDialogs dialogs;
      gBeeps = 0;
      EditorWithRows(k.start, k.end, k.inc);
      QCOMPARE(dialogs.messages, QStringList{QString::fromLatin1(k.message)});
      QCOMPARE(gBeeps, 1);
      QCOMPARE(e->LstData->rowCount(), 0);
      QCOMPARE(e->focusWidget(), static_cast<QWidget*>(e->*k.field));
      // The whole text is selected, so the next typing replaces the refused value. For the empty
      // start both sides are empty.
      QCOMPARE((e->*k.field)->selectedText(), (e->*k.field)->text());
    }
  }

  void returnPressesEnterButNotFromAValueCell() {
    WinEditData* e = EditorWithRows("380", "420", "10", "0.25");
    QTest::keyClick(e->TxtNmEnd, Qt::Key_Return);  // the default button
    QCOMPARE(e->LstData->rowCount(), 5);
    QLineEdit* editor = EditCell(e, 1);
    QVERIFY(editor);
    editor->setText(QStringLiteral("0.7"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(e->LstData->rowCount(), 5);  // Enter did not rebuild the rows
    // The value tells more than the count: a rebuild would also make 5 rows, but filled with the
    // default 0.25 instead of 0.7.
    QCOMPARE(e->LstData->item(1, 1)->text(), QStringLiteral("0.7"));
    QCOMPARE(e->LstData->currentRow(), 2);
  }

  void valueEditorKeysWrap() {
    WinEditData* e = EditorWithRows("380", "420", "10");
    struct Case {
      int from;
      Qt::Key key;
      Qt::KeyboardModifiers mods;
      int to;
    };
    // The list has rows 0 to 4, so the first four cases step over an edge and land at the other
    // end. Shift reverses Down, taking row 2 to 1, and Return moves down like Tab.
    const Case cases[] = {{4, Qt::Key_Tab, Qt::NoModifier, 0},   {0, Qt::Key_Backtab, Qt::ShiftModifier, 4},
                          {0, Qt::Key_Up, Qt::NoModifier, 4},    {4, Qt::Key_Down, Qt::NoModifier, 0},
                          {2, Qt::Key_Down, Qt::ShiftModifier, 1}, {2, Qt::Key_Return, Qt::NoModifier, 3}};
    for (const Case& k : cases) {
      QLineEdit* editor = EditCell(e, k.from);
      QVERIFY(editor);
      // The text differs by row, for example 14 for row 4, so a commit into the wrong row would be
      // noticed.
      editor->setText(QString::number(k.from + 10));
      QTest::keyClick(editor, k.key, k.mods);
      // Editors closed by the move may be waiting for a deferred delete; removing them now means
      // that the ValueEditor() check below finds the one open in the new row.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QCOMPARE(e->LstData->currentRow(), k.to);
      QCOMPARE(e->LstData->item(k.from, 1)->text(), QString::number(k.from + 10));  // committed on the move
      QVERIFY(e->ValueEditor());
    }
    // A click in the wavelength column edits nothing.
    QVERIFY(!e->LstData_CellClick(2, 0));
    // Without the editable flag the table's own edit triggers cannot open a wavelength cell
    // either.
    QCOMPARE(e->LstData->item(2, 0)->flags() & Qt::ItemIsEditable, Qt::ItemFlags{});
  }

  void dataRangeSwitchScalesOnce() {
    WinEditData* e = EditorWithRows("380", "390", "10", "0.5");
    // Changing the index fires the change handler, which multiplies the listed values by 100: 0.5
    // becomes 50.
    e->PopDataRange->setCurrentIndex(1);
    QCOMPARE(Column(e->LstData, 1), (QStringList{"50", "50"}));
    QCOMPARE(e->DataRange, std::int64_t{1});
    // DataRange records the scale the rows are in. The handler has to compare the choice with it,
    // or this repeated call would turn 50 into 5000.
    e->PopDataRange_Change();  // "0-100" again: no second multiplication
    QCOMPARE(Column(e->LstData, 1), (QStringList{"50", "50"}));
    e->LstData->item(1, 1)->setText(QStringLiteral("x"));
    // Going back divides by 100, so 50 becomes 0.5, while the cell "x" holds no number and is
    // rewritten as 0.
    e->PopDataRange->setCurrentIndex(0);
    QCOMPARE(Column(e->LstData, 1), (QStringList{"0.5", "0"}));
    QCOMPARE(e->DataRange, std::int64_t{0});
  }

  void doneChecks() {
    WinCollection* c = Collection();
    struct Case {
      const char* name;
      int type;
      std::vector<const char*> values;  // rows at 380 + 10 j
      QStringList messages;
      int beeps;
    };
    const QString summary = QStringLiteral("Errors found. The specimen cannot be saved until the errors are corrected.");
    const std::vector<Case> cases = {
        {"no type, no rows", -1, {}, {"Error found. The specimen type has not been selected.", summary}, 1},
        {"type, no rows", 3, {}, {"Error found. The spectral data list is empty.", summary}, 1},
        {"negative and garbage", 3,
         {"0.1", "0.2", "-0.1", "0.3", "abc", "0.1"},
         {"Error found. Spectral values cannot be negative.", summary}, 1},
        {"comma under a period", 3,
         {"0.1", "0.2", "0,5", "0.3", "0.2", "0.1"},
         {"A numeric format error was discovered for 400 nm."}, 1},
    };
    for (const Case& k : cases) {
      WinEditData* e = WinEditData::Instance();
      e->CreateNewSpecimen();
      e->TxtNmStart->setText(QStringLiteral("380"));
      // The end is derived from the number of values so that Enter makes exactly one row for each:
      // six values give 380 + 10 * 5 = 430. This counts on the increment of 10 that a new specimen
      // form starts with.
      e->TxtNmEnd->setText(QString::number(k.values.empty() ? 780 : 380 + 10 * (int(k.values.size()) - 1)));
      e->BtnEnter_Action();
      // Enter has just made 41 rows for this case; they are removed to reach the empty-list state.
      if (k.values.empty()) e->LstData->setRowCount(0);
      for (std::size_t j = 0; j < k.values.size(); ++j) e->LstData->item(int(j), 1)->setText(QString::fromLatin1(k.values[j]));
      e->PopType->setCurrentIndex(k.type);
      RecordingDialogs dialogs;
      gBeeps = 0;
      e->BtnDone_Action();
      // Whole lists are compared, so an extra message fails as well as a missing one. In the mixed
      // case "abc" brings no message of its own, whereas "0,5", a number with more after it, stops
      // Done with a format error and without the closing summary.
      QCOMPARE(dialogs.messages, k.messages);
      QCOMPARE(gBeeps, k.beeps);
      // A refused Done leaves the collection empty and the editor open, so nothing typed is lost.
      QCOMPARE(c->gnspec, std::int64_t{0});
      QVERIFY(WinEditData::Existing());
    }
    // The malformed cell is open for correction.
    QCOMPARE(WinEditData::Existing()->LstData->currentRow(), 2);
    QVERIFY(WinEditData::Existing()->ValueEditor());
    Discard(c);
  }

  void doneRefusesRowsOutOfStepWithTheRange() {
    WinCollection* c = Collection();
    WinEditData* e = EditorWithRows("380", "780", "10", "0.5");
    e->PopType->setCurrentIndex(3);
    // The 41 rows still start at 380, while the fields now describe (780 - 400) / 10 + 1 = 39 rows
    // from 400. Done must not pair those values with the new wavelengths.
    e->TxtNmStart->setText(QStringLiteral("400"));
    RecordingDialogs dialogs;
    e->BtnDone_Action();
    QCOMPARE(dialogs.messages, QStringList{QStringLiteral(
                                   "Error found. The data list does not match the start, end and increment; press "
                                   "Enter to make it again.")});
    // Now the start is out of range and the rows are also out of step. The range error is the one
    // reported, so that check comes first.
    e->TxtNmStart->setText(QStringLiteral("379"));
    e->BtnDone_Action();
    QCOMPARE(dialogs.messages.last(),
             QStringLiteral("Error found. The starting wavelength must be greater than or equal to 380."));
    QCOMPARE(e->focusWidget(), static_cast<QWidget*>(e->TxtNmStart));
    // 380 to 400 by 10 gives three rows, below the minimum of six. EditorWithRows starts a new
    // specimen, so the type is chosen again before Done.
    EditorWithRows("380", "400", "10", "0.5");
    e->PopType->setCurrentIndex(3);
    e->BtnDone_Action();
    QCOMPARE(dialogs.messages.last(), QStringLiteral("Error found. At least six values are needed for this increment."));
    QCOMPARE(c->gnspec, std::int64_t{0});
    Discard(c);
  }

  void doneWithoutACollectionThenWithOne() {
    // These application-wide settings are what the finished specimen takes its spot colour and
    // drawing flag from, as checked at the end of this test.
    App::CollSpecLineColor = Color{10, 20, 30};
    App::CollSpecDrawWithSpecimenColor = true;
    WinEditData* e = EditorWithRows("380", "780", "3", "50");
    e->TxtId1->setText(QStringLiteral("Typed"));
    e->PopType->setCurrentIndex(0);
    e->PopDataRange->setCurrentIndex(1);  // 50 -> 5000 listed, stored as 50
    RecordingDialogs dialogs;
    e->BtnDone_Action();
    // With no collection window the hand-off fails after the specimen is built. The editor and its
    // 134 rows must survive, since the second Done works from them.
    QCOMPARE(dialogs.messages, QStringList{QStringLiteral("An exception of type NilObjectException was caught.")});
    QVERIFY(WinEditData::Existing());
    QCOMPARE(e->LstData->rowCount(), 134);

    WinCollection* c = Collection();
    // This second owner keeps the specimen alive once the editor has gone, and allows the check
    // that the collection holds the same object and not a copy.
    std::shared_ptr<Specimen> built = e->SpecimenToEdit;
    e->BtnDone_Action();
    // Still the one message from the first attempt, so the second Done went through silently.
    QCOMPARE(dialogs.messages.size(), qsizetype{1});
    QCOMPARE(c->gnspec, std::int64_t{1});
    QCOMPARE(c->spec(0).get(), built.get());  // the object itself
    const Specimen& s = *c->spec(0);
    QCOMPARE(s.Id1, std::string("Typed"));
    QCOMPARE(s.Type, std::int64_t{0});
    QCOMPARE(s.DataInc, std::int64_t{3});
    QCOMPARE(s.NumData, std::int64_t{134});
    QCOMPARE(s.DataOriginal(0), 50.0);
    QVERIFY(s.Data1nmAvailable);
    QCOMPARE(s.Data1nm(200), 50.0);  // the 3 nm grid resampled, constant kept
    QCOMPARE(s.SpotColor, (Color{10, 20, 30}));
    QVERIFY(s.DrawWithSpecColor);
    QVERIFY(c->ListModified);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!WinEditData::Existing());  // closed with the hand-off
    Discard(c);
  }

  // Under a decimal comma the form's Default Value is one that Done reads:
  // Enter and Done give a specimen of its rows. A value that is no number in
  // that format is refused, and after the message, which took the focus, its
  // cell is open for correction: what is typed goes into it.
  void decimalCommaDefaultAndCorrection() {
    // Comes before the editor is opened, because the form writes its default value in the format
    // current at that time.
    ScopedSystemLocale german(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(App::DecimalChar, std::string(","));
    WinCollection* c = Collection();
    // Discard runs as the deleter, so the window is released even when a check returns early. It
    // is declared after the locale scope and therefore goes first, while the comma format is still
    // in force.
    const std::unique_ptr<WinCollection, void (*)(WinCollection*)> owned(c, &Discard);
    c->BtnAddSpecimen_Action();
    WinEditData* e = WinEditData::Existing();
    QVERIFY(e);
    QCOMPARE(e->TxtDefaultValue->text(), QStringLiteral("0,0"));
    e->BtnEnter_Action();
    e->PopType->setCurrentIndex(3);
    {
      RecordingDialogs dialogs;
      e->BtnDone_Action();
      QCOMPARE(dialogs.messages, QStringList{});
    }
    QCOMPARE(c->gnspec, std::int64_t{1});
    // QCOMPARE on doubles is relative, so against 0.0 nothing but an exact zero passes.
    QCOMPARE(c->spec(0)->DataOriginal(0), 0.0);
    // The first editor closed itself on Done; its deferred delete must happen before the next Add,
    // which then opens a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    c->BtnAddSpecimen_Action();
    e = WinEditData::Existing();
    e->BtnEnter_Action();
    e->PopType->setCurrentIndex(3);
    // Under a decimal comma the period makes this text malformed, the mirror of "0,5" in
    // doneChecks.
    e->LstData->item(2, 1)->setText(QStringLiteral("0.5"));
    // The window must really be active before the message, or there would be no focus for the
    // message to take away and give back.
    e->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(e));
    {
      FocusTakingDialogs dialogs;
      e->BtnDone_Action();
      QCOMPARE(dialogs.messages, QStringList{QStringLiteral("A numeric format error was discovered for 400 nm.")});
    }
    // Delivers the focus events, and whatever else was queued while the message was up, before the
    // editor and its focus are checked.
    QCoreApplication::processEvents();
    QCOMPARE(e->LstData->currentRow(), 2);
    QVERIFY(e->ValueEditor() && e->ValueEditor()->isVisible());
    QCOMPARE(QApplication::focusWidget(), e->ValueEditor());
    // Keys go to whatever has the application's focus, not to ValueEditor(), so the test types
    // where a user's keys would arrive. Ctrl+A selects the old text so that the typing replaces
    // it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0,5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(e->LstData->item(2, 1)->text(), QStringLiteral("0,5"));
    QCOMPARE(e->LstData->item(3, 1)->text(), QStringLiteral("0,0"));  // the selection did not move instead
    {
      RecordingDialogs dialogs;
      e->BtnDone_Action();
      QCOMPARE(dialogs.messages, QStringList{});
    }
    QCOMPARE(c->gnspec, std::int64_t{2});
    QCOMPARE(c->spec(1)->DataOriginal(2), 0.5);
  }

  // The editor's specimen, once kept by a collection (its own values only),
  // is a working specimen again when Done writes the rows into it: every
  // place of a spectrum, as a copy made over it gets.
  void doneWritesIntoAWorkingSpecimen() {
    WinEditData* e = EditorWithRows("380", "780", "10", "0.5");
    e->PopType->setCurrentIndex(3);
    Specimen& s = *e->SpecimenToEdit;
    // Done has not filled these in yet. They are set by hand so that KeepOwnValuesOnly has a
    // 41-value range to cut the arrays down to.
    s.DataStart = 380, s.DataEnd = 780, s.DataInc = 10, s.NumData = 41;
    s.KeepOwnValuesOnly();  // as a collection keeps it
    QCOMPARE(s.DataOriginal.Count(), std::int64_t{41});
    RecordingDialogs dialogs;
    e->BtnDone_Action();  // no collection window: the rows are written, the hand-off fails
    QCOMPARE(dialogs.messages, QStringList{QStringLiteral("An exception of type NilObjectException was caught.")});
    // Back at full capacity although 41 values are in use; a specimen left at 41 places could not
    // take a longer spectrum in a later edit.
    QCOMPARE(s.DataOriginal.Count(), Specimen::kMaxValues);
    QCOMPARE(s.DataOriginal(40), 0.5);
  }

  void doubleClickEditsACopy() {
    WinCollection* c = Collection();
    auto r1 = std::make_shared<Specimen>();
    r1->Id1 = "R1";
    r1->Type = 3;
    r1->DataStart = 380, r1->DataEnd = 780, r1->DataInc = 10, r1->NumData = 41;
    for (int i = 0; i < 41; ++i) r1->DataOriginal(i) = 0.5;
    // Has more digits than the list shows. The cell reads 0.123457, and Done stores that text's
    // value, so an untouched cell is still rounded in the copy.
    r1->DataOriginal(0) = 0.1234567;
    c->AddSpecimen(r1);
    // Leaves the shared editor open with two rows and the other data range. The double click must
    // reuse this window and replace all of that, or the copy would be shown on the wrong scale.
    WinEditData* stale = EditorWithRows("380", "390", "10", "1");
    stale->PopDataRange->setCurrentIndex(1);  // "0-100" left from earlier use
    c->LstId.SetListIndex(0);
    c->LstId_DoubleClick();
    WinEditData* e = WinEditData::Existing();
    QCOMPARE(e, stale);
    QCOMPARE(e->TxtId1->text(), QStringLiteral("R1 copy"));
    QCOMPARE(e->LstData->rowCount(), 41);
    QCOMPARE(e->LstData->item(0, 1)->text(), QStringLiteral("0.123457"));
    QCOMPARE(e->LstData->item(1, 1)->text(), QStringLiteral("0.5"));
    QCOMPARE(e->PopDataRange->currentText(), QStringLiteral("0-1"));
    QVERIFY(e->PopDataRange->isVisible() && e->LblDataRange->isVisible());
    for (QWidget* w : {static_cast<QWidget*>(e->PopType), static_cast<QWidget*>(e->TxtNmStart),
                       static_cast<QWidget*>(e->TxtNmEnd), static_cast<QWidget*>(e->TxtNmInc),
                       static_cast<QWidget*>(e->TxtDefaultValue), static_cast<QWidget*>(e->BtnEnter)})
      QVERIFY(!w->isVisible());
    QVERIFY(e->EditingExistingSpecimen);
    // Changes one cell of the copy, which makes it visible below that the original's 0.5 is a
    // separate value.
    e->LstData->item(1, 1)->setText(QStringLiteral("0.75"));
    e->BtnDone_Action();
    QCOMPARE(c->gnspec, std::int64_t{2});
    QCOMPARE(c->spec(1)->Id1, std::string("R1 copy"));
    QCOMPARE(c->spec(1)->DataOriginal(1), 0.75);
    // The comparison is far finer than the rounding, so the unrounded 0.1234567 would fail here.
    QCOMPARE(c->spec(1)->DataOriginal(0), 0.123457);  // as listed
    QCOMPARE(c->spec(0).get(), r1.get());
    QCOMPARE(r1->DataOriginal(1), 0.5);
    QCOMPARE(r1->Id1, std::string("R1"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // An emissive copy hides the data range; Add Specimen brings the fields back, rows kept.
    c->spec(0)->Type = 0;
    c->LstId.SetListIndex(0);
    c->LstId_DoubleClick();
    e = WinEditData::Existing();
    QVERIFY(!e->PopDataRange->isVisible());
    c->BtnAddSpecimen_Action();
    QVERIFY(e->PopType->isVisible() && e->BtnEnter->isVisible() && e->PopDataRange->isVisible());
    QCOMPARE(e->PopType->currentIndex(), -1);
    QCOMPARE(e->LstData->rowCount(), 41);
    Discard(c);
  }

  void createIlluminants() {
    WinCollection* back = Collection();
    // Made second and thus raised last, so this window is the target until the other is brought
    // forward.
    WinCollection* front = Collection();
    WinMakeIlluminant* w = qobject_cast<WinMakeIlluminant*>(WindowLinks::WinMakeIlluminant());
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Create Illuminant"));
    QVERIFY(w->RdoPlanckian->isChecked() && w->FldCCT->text().isEmpty());
    // One recorder serves the whole test, so its messages add up: four refused texts, the format
    // error, the missing spectrum and the D-series limit make the seven counted below.
    RecordingDialogs dialogs;
    // Text that holds no number reads as 0.
    for (const char* refused : {"", "0", "-100", "abc"}) {
      w->FldCCT->setText(QString::fromLatin1(refused));
      w->BtnCreate_Action();
      QCOMPARE(dialogs.messages.last(), QStringLiteral("Error: CCT values must be greater than 0."));
    }
    // A number with more around it is a format error of the field, and a
    // temperature without a usable spectrum adds nothing either.
    w->FldCCT->setText(QStringLiteral("1,5"));
    w->BtnCreate_Action();
    QCOMPARE(dialogs.messages.last(), QStringLiteral("A numeric format error was discovered for the CCT."));
    // Positive, so it passes the first check. At 30 K the exponent in Planck's law runs from about
    // 615 at 780 nm to about 1262 at 380 nm, and exp overflows a double near 709, so no usable
    // curve results.
    w->FldCCT->setText(QStringLiteral("30"));
    w->BtnCreate_Action();
    QVERIFY(dialogs.messages.last().startsWith(QStringLiteral("Error: CCT values must give a spectrum")));
    w->RdoDSeries->setChecked(true);
    w->FldCCT->setText(QStringLiteral("100"));
    w->BtnCreate_Action();
    QCOMPARE(dialogs.messages.last(), QStringLiteral("Error: D-Series CCT values must be 4000 or more."));
    w->RdoPlanckian->setChecked(true);
    QCOMPARE(dialogs.messages.size(), qsizetype{7});
    QCOMPARE(front->gnspec + back->gnspec, std::int64_t{0});

    w->FldCCT->setText(QStringLiteral("6500"));
    QTest::keyClick(w->FldCCT, Qt::Key_Return);  // the default button
    w->RdoDSeries->setChecked(true);
    w->BtnCreate->click();
    // The same illuminant a second time is no error: two specimens named D6500 are expected.
    w->BtnCreate->click();
    QCOMPARE(back->gnspec, std::int64_t{0});
    QCOMPARE(front->gnspec, std::int64_t{3});
    QCOMPARE(front->spec(0)->Id1, std::string("P6500"));
    QCOMPARE(front->spec(0)->DataOriginal(180), 1.0);
    QCOMPARE(front->spec(1)->Id1, std::string("D6500"));
    QCOMPARE(front->spec(2)->Id1, std::string("D6500"));
    QCOMPARE(front->LstId.RowCount(), std::int64_t{3});
    QVERIFY(!front->UpdateInProgress);
    // After every Create only the new specimen is selected and shown, never
    // the row above it (which Delete or Copy would then act on).
    w->FldCCT->setText(QStringLiteral("5000"));
    // Two kinds by two starting selections make four more specimens. The last row is looked up
    // after each Create because the list grows every time.
    for (const bool planckian : {false, true}) {
      (planckian ? w->RdoPlanckian : w->RdoDSeries)->setChecked(true);
      for (int from : {0, 1}) {  // with the first row selected, and with none
        if (from == 0) front->LstId.SetListIndex(0);
        else front->DeselectAll();
        w->BtnCreate_Action();
        const std::int64_t last = front->LstId.RowCount() - 1;
        const std::string id = planckian ? "P5000" : "D5000";
        QCOMPARE(front->LstId.SelCount(), std::int64_t{1});
        QVERIFY(front->LstId.Selected(last));
        QCOMPARE(front->LstId.Cell(last, 1), id);
        QCOMPARE(front->FldIdentifier1->text(), QString::fromStdString(id));
      }
    }
    w->RdoDSeries->setChecked(true);
    w->FldCCT->setText(QStringLiteral("6500"));
    QVERIFY(front->ListModified);
    QCOMPARE(w->FldCCT->text(), QStringLiteral("6500"));
    QVERIFY(w->isVisible());

    // The target is chosen at the moment of Create, not when the tool window was opened, so
    // raising the other collection redirects the next specimen.
    AppWindows::BringToFront(back);
    w->FldCCT->setText(QStringLiteral("2855.4"));
    w->RdoPlanckian->setChecked(true);
    w->BtnCreate_Action();
    // The identifier carries the temperature without its fraction: 2855.4 gives P2855.
    QCOMPARE(back->spec(0)->Id1, std::string("P2855"));
    // The daylight series has no upper end.
    w->FldCCT->setText(QStringLiteral("30000"));
    w->RdoDSeries->setChecked(true);
    w->BtnCreate_Action();
    QCOMPARE(back->gnspec, std::int64_t{2});
    QCOMPARE(back->spec(1)->Id1, std::string("D30000"));
    Discard(front);
    Discard(back);
    // Both collections are gone while the tool window is still open. Create has to look for a
    // window afresh and report that there is none, since a kept pointer would refer to a deleted
    // one.
    w->BtnCreate_Action();
    QCOMPARE(dialogs.messages.last(), QStringLiteral("There is no collection window to add the illuminant to."));
  }
};

// The class with Q_OBJECT is defined in this source file, so the generated moc code is included
// below it, where the full definition is visible.
QTEST_MAIN(WinDataEntryTest)
#include "win_data_entry_qtest.moc"
