// SPDX-License-Identifier: MIT
// What the user can do while a reading waits for its instrument. A PR-670
// on an in-process port holds back its reply to the measurement; on the
// first pass of the driver's wait that lets events through, the row's action
// is taken as the user would take it (a click, a close box, a key); then the
// reply comes. Every action has one of three outcomes: held (the control was
// disabled for the call, and takes nothing), waited for (done once the call
// has ended), or refused and said. Whatever the action, the program goes on,
// the reading is stored once, in the collection, under the name of the
// specimen or patch it was taken for, and no "busy" failure reaches the user.
//
// Besides the measuring windows' own controls, the rows try what the windows
// around them offer: the instrument window (its close box, Disconnect,
// Calibrate, the choices), the PR memory import window, the collection the
// reading goes to (its close box, File > Close, Delete, another row
// selected) and Quit; and, for calls that are no reading, the PR memory
// import reading a stored record (on a simulator) and the FD-7's
// calibration waiting for the instrument's button.
//
// Adding a row: write the action as a function of the Scene (Scene::Click,
// Scene::Type and Scene::Press note whether the control took it), choose the
// Reading under way (the window that reads and how; a new kind needs a case
// in Open and Begin) and the Outcome, and give a check of what the outcome
// leaves behind (the window closed, a message, the control usable again);
// optionally what the user did before (`before`: another window opened, the
// focus put somewhere) and a call of its own to hold (`begin`, with
// Scene::heldCommand naming the PR command whose reply is held and
// Scene::answer the PR's answers: another driver call than a measuring
// window's reading). Then add the row to Rows().
// Its name says where the reading is taken and what the user does:
// "reflective chart: Open another chart". Whatever the row, the reading is
// checked as stored once under its own name (Scene::expectedName, which a
// row whose own call stores no specimen there clears in `before`) and with
// the values of the reply held back, a spectrum no other reading gives, and
// a Refused row for a message.
#include <QAbstractButton>
#include <QComboBox>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_qt.h"
#include "app/menu_bar.h"
#include "app/window_links.h"
#include "collection/win_collection.h"
#include "colour/specimen.h"
#include "instruments/fd7_module.h"
#include "instruments/instrument_errors.h"
#include "instruments/pr655.h"
#include "instruments/tick_clock.h"
#include "instruments/win_import_pr655.h"
#include "instruments/win_instrument.h"
#include "measure/chart_file.h"
#include "measure/measure_support.h"
#include "measure/win_meas_chart_emis_mon.h"
#include "measure/win_meas_chart_refl.h"
#include "measure/win_meas_chart_trans.h"
#include "measure/win_meas_spec_emis.h"
#include "measure/win_meas_spec_emis_mon.h"
#include "measure/win_meas_spec_refl.h"
#include "measure/win_meas_spec_trans.h"
#include "platform/event_loop.h"
#include "platform/up_down_arrows.h"
#include "tools/win_monitor_spec.h"

namespace {

// Where the reading under way is taken, and how: Measure in a specimen
// window or a chart window (its first patch A1 of A1–A3), or Start of the
// display chart's walk (G1–G3), all with a PR-670.
// The calls that are no reading: Import in the PR memory import window, its
// second record of LAMPS.mea (three records) under way; Calibrate of an
// FD-7, waiting for the instrument's button.
enum class Reading { SpecRefl, SpecTrans, SpecLight, SpecDisplay, ChartRefl, ChartTrans, ChartDisplay, MemoryImport,
                     FD7Calibration };
bool IsReading(Reading r) { return r != Reading::MemoryImport && r != Reading::FD7Calibration; }
enum class Outcome { Held, WaitedFor, Refused };

const char* Name(Reading r) {
  switch (r) {
    case Reading::SpecRefl: return "reflective specimens";
    case Reading::SpecTrans: return "transmissive specimens";
    case Reading::SpecLight: return "light specimens";
    case Reading::SpecDisplay: return "display specimens";
    case Reading::ChartRefl: return "reflective chart";
    case Reading::ChartTrans: return "transmissive chart";
    case Reading::ChartDisplay: return "display chart";
    case Reading::MemoryImport: return "PR memory import";
    case Reading::FD7Calibration: return "FD-7 calibration";
  }
  return "";
}

// What a row's action and its check see.
struct Scene {
  Reading reading{};
  std::string heldCommand = "M5";  // the PR command whose reply is held
  // The PR's answers to commands other than "M5" (a row's own call); none when empty.
  std::function<std::string(const std::string&)> answer;
  WinCollection* collection = nullptr;
  RecordingDialogs* dialogs = nullptr;
  QPointer<QWidget> window;  // the window whose reading is under way
  QString otherChart;        // a chart file of the window's kind: B1, B2
  std::int64_t before = 0;   // the collection's specimens before the reading
  std::string expectedName;  // the name the reading is stored under
  QStringList tried;         // controls the action tried
  QStringList taken;         // of those, the ones that were enabled
  bool windowShownMeanwhile = false;
  int questionsMeanwhile = 0;  // save questions asked while the call waited
  // A call that is no reading: when its action comes (empty: at its first
  // wait), and what lets it end once the action has been tried.
  std::function<bool()> ready;
  std::function<void()> release;

  WinMeasSpec* Spec() const { return qobject_cast<WinMeasSpec*>(window.data()); }
  WinMeasChart* Chart() const { return qobject_cast<WinMeasChart*>(window.data()); }
  WinMeasChartEmisMon* DisplayChart() const { return qobject_cast<WinMeasChartEmisMon*>(window.data()); }

  // The user clicks `b`; a disabled control takes no click.
  void Click(QWidget* w, const QString& what) {
    tried << what;
    if (!w->isEnabled()) return;
    taken << what;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) b->click();
    else if (auto* a = qobject_cast<UpDownArrows*>(w)) emit a->Up();
  }
  // The user types `text` into `f` in place of what it holds (a field
  // with the focus is typed into, also when held; one without, only when it
  // can take the focus).
  void Type(QLineEdit* f, const QString& text, const QString& what) {
    tried << what;
    if (!f->hasFocus()) {
      if (!f->isEnabled()) return;
      f->setFocus();
    }
    const QString was = f->text();
    f->selectAll();
    QTest::keyClicks(f, text);
    if (f->text() != was) taken << what;
  }
  // The user presses `key` in `w`; it was taken when `button` clicked.
  void Press(QWidget* w, Qt::Key key, QAbstractButton* button, const QString& what) {
    tried << what;
    bool clicked = false;
    const QMetaObject::Connection c = QObject::connect(button, &QAbstractButton::clicked, [&clicked] { clicked = true; });
    QTest::keyClick(w, key);
    QObject::disconnect(c);
    if (clicked) taken << what;
  }
  // The window manager's close box of `w`.
  static void CloseBox(QWidget* w) { w->close(); }
};

struct Row {
  const char* action;
  Reading reading;
  Outcome outcome;
  std::function<void(Scene&)> act;
  std::function<void(Scene&)> check;  // what the outcome leaves; may be empty
  std::function<void(Scene&)> before = {};  // what the user did before the reading; may be empty
  std::function<void(Scene&)> begin = {};   // the call to hold, when not the Reading's own; may be empty
};

// ---- The actions -------------------------------------------------------------------------

void CloseTheWindow(Scene& s) { Scene::CloseBox(s.window); }

void OpenAnotherChart(Scene& s) {
  s.dialogs->openAnswers.push_back(s.otherChart);
  if (WinMeasChartEmisMon* d = s.DisplayChart()) s.Click(d->BtnOpenChart, "Open");
  else s.Click(s.Chart()->BtnOpenChart, "Open");
}

void MeasureAgain(Scene& s) {
  if (WinMeasSpec* w = s.Spec()) s.Click(w->BtnMeasure, "Measure");
  else s.Click(s.Chart()->BtnMeasure, "Measure");
}

void ReturnPressed(Scene& s) {
  if (WinMeasSpec* w = s.Spec()) s.Press(w, Qt::Key_Return, w->BtnMeasure, "Return");
  else s.Press(s.Chart(), Qt::Key_Return, s.Chart()->BtnMeasure, "Return");
}

// Another measuring window of the same instrument, open beside the one that reads.
void OpenBeside(Scene& s) {
  QWidget* w = s.reading == Reading::ChartRefl ? static_cast<QWidget*>(WinMeasSpecRefl::Instance())
                                               : static_cast<QWidget*>(WinMeasChartRefl::Instance());
  QVERIFY(w->isVisible());
  s.window->raise();
}

void CloseTheOtherWindow(Scene& s) {
  QWidget* w = s.reading == Reading::ChartRefl ? static_cast<QWidget*>(WinMeasSpecRefl::Existing())
                                               : static_cast<QWidget*>(WinMeasChartRefl::Existing());
  QVERIFY(w);
  Scene::CloseBox(w);
  s.windowShownMeanwhile = w->isVisible();
}

// The other window stayed while the reading went on and closed once it was
// in, releasing the PR-670 as its close handler says; the window that read
// is told that the instrument is no longer connected.
void OtherClosedAfterTheReading(Scene& s) {
  QVERIFY(s.windowShownMeanwhile);
  QWidget* w = s.reading == Reading::ChartRefl ? static_cast<QWidget*>(WinMeasSpecRefl::Existing())
                                               : static_cast<QWidget*>(WinMeasChartRefl::Existing());
  QVERIFY(!w || !w->isVisible());
  QVERIFY(!PR655::SerConPR->IsOpen());
  QVERIFY(!App::InstrumentConnected);
  QPushButton* measure = s.Spec() ? s.Spec()->BtnMeasure : s.Chart()->BtnMeasure;
  QVERIFY(!measure->isEnabled());
}

QLineEdit* ReadingsField(const Scene& s) {
  if (WinMeasSpec* w = s.Spec()) return w->FldNMeasure;
  if (WinMeasChart* w = s.Chart()) return w->FldNMeasure;
  return s.DisplayChart()->FldNMeasure;
}

void StartClicked(Scene& s) { s.Click(s.Chart()->BtnStartStop, "Start"); }

void MoreReadingsTyped(Scene& s) { s.Type(ReadingsField(s), QStringLiteral("3"), "readings per specimen"); }

void MoreReadingsByArrow(Scene& s) {
  if (WinMeasSpec* w = s.Spec()) s.Click(w->UpDnNMeasure, "readings arrow");
  else s.Click(s.Chart()->UpDnNMeasure, "readings arrow");
}

void RedSliderMoved(Scene& s) {
  auto* w = static_cast<WinMeasSpecEmisMon*>(s.Spec());
  s.tried << "red slider";
  if (!w->SldRed->isEnabled()) return;
  s.taken << "red slider";
  w->SldRed->setValue(w->SldRed->value() + 100);
}

void ClosePatch(Scene& s) {
  QWidget* patch = WindowLinks::WinMonitorSpec();
  QVERIFY(patch && patch->isVisible());
  Scene::CloseBox(patch);
  s.windowShownMeanwhile = patch->isVisible();
}

void MinimisePatch(Scene& s) {
  QWidget* patch = WindowLinks::WinMonitorSpec();
  QVERIFY(patch && patch->isVisible());
  patch->setWindowState(patch->windowState() | Qt::WindowMinimized);
  s.windowShownMeanwhile = !patch->isMinimized();
}

void EscapePressed(Scene& s) {
  s.tried << "Escape";
  QTest::keyClick(s.window, Qt::Key_Escape);
}

void AutoMeasureClicked(Scene& s) { s.Click(s.DisplayChart()->ChkAutoMeasure, "Auto Measure"); }

// ---- The windows around the measuring ones ------------------------------------------------------

// The simulated instruments of a row that talks to one (the instrument
// window's connection, the PR memory import), for as long as the row runs.
std::unique_ptr<InstrumentTest::SimulatedPort> gSimulated, gSpectrolino;

void ChoosePort(QComboBox* pop, InstrumentTest::SimulatedPort& port) {
  // The list is read afresh when it is opened.
  pop->showPopup();
  pop->hidePopup();
  const int i = pop->findText(QString::fromStdString(port.sim().PortPath()));
  QVERIFY(i >= 0);
  pop->setCurrentIndex(i);
}
void Choose(QComboBox* c, const char* text) {
  const int i = c->findText(QString::fromLatin1(text));
  QVERIFY2(i >= 0, text);
  c->setCurrentIndex(i);
}
int Questions(const Scene& s) {
  return static_cast<int>(std::count_if(s.dialogs->calls.begin(), s.dialogs->calls.end(), [](const auto& c) {
    return c.kind == RecordingDialogs::Kind::Question;
  }));
}

// The instrument window connected to a PR-670 measuring the display, as the
// user connects it (on a simulator); the readings come from the row's port.
void InstrumentWindowConnected(Scene& s) {
  auto scripted = std::move(PR655::SerConPR);
  SerialPorts::SetPortNames(std::vector<std::string>{});
  gSimulated = std::make_unique<InstrumentTest::SimulatedPort>(Standin::Protocol::PR670);
  App::MeasSpecSelected = App::MeasChartSelected = false;
  App::InstrumentConnected = false;
  WinInstrument* w = WinInstrument::Instance();
  Choose(w->PopInstrument(), "PR-670");
  ChoosePort(w->PopPort(), *gSimulated);
  w->BtnConnect_Action();
  QCOMPARE(w->BtnConnect()->text(), QStringLiteral("Disconnect"));
  Choose(w->PopType(), "Emissive-Monitor");
  QVERIFY(App::InstrumentConnected);
  QCOMPARE(PR655::praccname.at(0), std::string("MS-75"));
  PR655::SerConPR = std::move(scripted);
  QVERIFY(PR655::SerConPR->Open(9600));
  s.window->raise();
}
// The instrument window connected to a Spectrolino for reflective specimens,
// its filter choice offered.
void SpectrolinoConnected(Scene&) {
  gSpectrolino = std::make_unique<InstrumentTest::SimulatedPort>(Standin::Protocol::Spectrolino);
  WinInstrument* w = WinInstrument::Instance();
  Choose(w->PopInstrument(), "Spectrolino");
  ChoosePort(w->PopPort(), *gSpectrolino);
  w->BtnConnect_Action();
  Choose(w->PopType(), "Reflective");
  QVERIFY(w->PopFilter()->isEnabled() && w->PopFilter()->isVisibleTo(w));
}
// The instrument window with a PR-655 and its port chosen, not connected.
void PRChosen(Scene&) {
  WinInstrument* w = WinInstrument::Instance();
  Choose(w->PopInstrument(), "PR-655");
  ChoosePort(w->PopPort(), *gSimulated);
  QVERIFY(w->BtnConnect()->isEnabled());
}
void ImportWindowOpen(Scene& s) {
  QVERIFY(WindowLinks::WinImportPR655());
  s.window->raise();
}
// A directory listed as a connection lists it (the reading has the one
// connection to the PR).
void ImportWindowListing(Scene& s) {
  ImportWindowOpen(s);
  WinImportPR655::Existing()->AddDirectoryRows({{"LAMPS.mea", "3"}});
}
// One reading kept before, its row selected.
void OneReadingSelected(Scene& s) {
  WinMeasSpec* w = s.Spec();
  w->BtnMeasure->click();
  QCOMPARE(s.collection->gnspec, s.before + 1);
  s.before = s.collection->gnspec;
  s.expectedName = w->FldIdentifier1->text().toStdString();
  s.collection->LstId.SetListIndex(0);
}

void Choice(Scene& s, QComboBox* c, const QString& what) {
  s.tried << what;
  if (c->isEnabled()) s.taken << what;
}
void InstrumentCloseBox(Scene& s) {
  Scene::CloseBox(WinInstrument::Existing());
  s.windowShownMeanwhile = WinInstrument::Existing()->isVisible();
}
void DisconnectClicked(Scene& s) {
  s.Click(WinInstrument::Existing()->BtnConnect(), "Disconnect");
  s.windowShownMeanwhile = WinInstrument::Existing()->BtnConnect()->text() == QStringLiteral("Disconnect");
}
void CalibrateClicked(Scene& s) { s.Click(WinInstrument::Existing()->BtnCalibrate(), "Calibrate"); }
void ConnectClicked(Scene& s) { s.Click(WinInstrument::Existing()->BtnConnect(), "Connect"); }
void TypeChosen(Scene& s) { Choice(s, WinInstrument::Existing()->PopType(), "type"); }
void PortChosen(Scene& s) { Choice(s, WinInstrument::Existing()->PopPort(), "port"); }
void FilterChosen(Scene& s) { Choice(s, WinInstrument::Existing()->PopFilter(), "filter"); }
void ModeChosen(Scene& s) { Choice(s, WinInstrument::Existing()->PopIlluminant(), "mode"); }
void ImportCloseBox(Scene& s) {
  Scene::CloseBox(WinImportPR655::Existing());
  s.windowShownMeanwhile = WinImportPR655::Existing()->isVisible();
}
void FileSelected(Scene& s) {
  WinImportPR655* w = WinImportPR655::Existing();
  w->LstDirectory()->topLevelItem(0)->setSelected(true);
  s.Click(w->BtnImport(), "Import");
}
void AnotherFileImported(Scene& s) {
  WinImportPR655* w = WinImportPR655::Existing();
  w->LstDirectory()->topLevelItem(1)->setSelected(true);
  s.Click(w->BtnImport(), "Import");
}
void CollectionCloseBox(Scene& s) {
  Scene::CloseBox(s.collection);
  s.windowShownMeanwhile = s.collection->isVisible();
  s.questionsMeanwhile = Questions(s);
}
void FileCloseChosen(Scene& s) {
  MenuBar1().Dispatch(QStringLiteral("FileClose"));
  s.windowShownMeanwhile = s.collection->isVisible();
  s.questionsMeanwhile = Questions(s);
}
void QuitChosen(Scene& s) {
  MenuBar1().Dispatch(QStringLiteral("FileQuit"));
  s.windowShownMeanwhile = s.collection->isVisible() && s.window->isVisible();
  s.questionsMeanwhile = Questions(s);
}
void DeletePressed(Scene& s) {
  s.collection->LstId_KeyDown(Qt::Key_Delete);
  s.questionsMeanwhile = Questions(s);
}
void FirstRowSelected(Scene& s) { s.collection->LstId.SetListIndex(0); }
// Another collection, open behind the one the reading is for, brought to the front.
QPointer<WinCollection> gOther;
std::uint64_t gOtherChanges = 0;  // its change count before the reading
void AnotherCollectionBehind(Scene& s) {
  gOther = AppWindows::RegisterNewCollectionWindow(QStringLiteral("Other"));
  QVERIFY(gOther);
  gOther->show();
  QCoreApplication::processEvents();  // shown, and so in front
  AppWindows::BringToFront(s.collection);
  QCOMPARE(App::GetFrontDocWindow(), s.collection);
  gOtherChanges = gOther->ChangeCount();
}
void OtherCollectionToTheFront(Scene&) { AppWindows::BringToFront(gOther); }
// The other collection took nothing, in front as it is.
void OtherUnchanged() {
  QVERIFY(gOther);
  QCOMPARE(App::GetFrontDocWindow(), gOther.data());
  QCOMPARE(gOther->gnspec, std::int64_t{0});
  QCOMPARE(gOther->ChangeCount(), gOtherChanges);
  QVERIFY(!gOther->ListModified);
}
// The reading went to the collection it was taken for (the table's own
// check, of its name and values), not to the front one; a display chart's
// run goes on into it with its other patches.
void NothingInTheOther(Scene& s) {
  OtherUnchanged();
  if (s.reading == Reading::ChartDisplay) {
    QCOMPARE(s.collection->gnspec, s.before + 3);
    QCOMPARE(s.collection->spec(s.before + 2)->Id1, std::string("G3"));
  }
}
// The collection the run was started for, closed once its first patch was
// in ("Do Not Save"), the other behind it: the run stores nothing more.
QString gClosedName;
QPointer<WinCollection> gClosed;
void ClosedWithAnotherBehind(Scene& s) {
  AnotherCollectionBehind(s);
  gClosed = s.collection;
  gClosedName = AppWindows::DocumentName(s.collection);
  s.dialogs->questionAnswers.push_back(DialogButton::Alternate);
  s.expectedName.clear();  // the collection goes: the check below sees what is left
}
// Said plainly, once; nothing went to the other collection, and the run
// stopped at the patch it could not keep.
void SaidAndNothingElsewhere(Scene& s) {
  QVERIFY(s.windowShownMeanwhile);
  QVERIFY(gClosed.isNull() || !gClosed->isVisible());
  QCOMPARE(s.dialogs->messages,
           QStringList{QStringLiteral("The collection \"%1\", which this specimen was measured for, has been closed: "
                                      "the specimen is kept in no collection. Measure it again to keep it.")
                           .arg(gClosedName)});
  OtherUnchanged();
  QCOMPARE(s.DisplayChart()->TxtCurrentPatch->text(), QStringLiteral("Patch G2 not kept"));
}

// The instrument window closed once the reading was in, as its close handler
// says: the measuring window closed, the PR-670 released.
void InstrumentClosedAfterTheReading(Scene& s) {
  QVERIFY(s.windowShownMeanwhile);
  QVERIFY(!WinInstrument::Existing());
  QVERIFY(s.window.isNull() || !s.window->isVisible());
  QVERIFY(!PR655::SerConPR->IsOpen());
  QVERIFY(!App::InstrumentConnected);
}
void DisconnectedAfterTheReading(Scene& s) {
  QVERIFY(s.windowShownMeanwhile);
  QCOMPARE(WinInstrument::Existing()->BtnConnect()->text(), QStringLiteral("Connect"));
  QVERIFY(s.window.isNull() || !s.window->isVisible());
  QVERIFY(!PR655::SerConPR->IsOpen());
  QVERIFY(!App::InstrumentConnected);
}
// The held control is usable again, as it was.
void CalibrateUsableAgain(Scene&) {
  QVERIFY(WinInstrument::Existing()->BtnCalibrate()->isEnabled());
  QVERIFY(App::InstrumentConnected);
}
void ConnectUsableAgain(Scene&) {
  QVERIFY(WinInstrument::Existing()->BtnConnect()->isEnabled());
  QCOMPARE(WinInstrument::Existing()->BtnConnect()->text(), QStringLiteral("Connect"));
}
void TypeUsableAgain(Scene&) {
  QVERIFY(WinInstrument::Existing()->PopType()->isEnabled());
  QCOMPARE(WinInstrument::Existing()->PopType()->currentText(), QStringLiteral("Emissive-Monitor"));
  QCOMPARE(App::SpectrumType, std::int64_t{1});
}
void PortUsableAgain(Scene&) {
  QComboBox* port = WinInstrument::Existing()->PopPort();
  QVERIFY(port->isEnabled());
  QCOMPARE(port->currentText(), QString::fromStdString(gSimulated->sim().PortPath()));
}
void FilterUsableAgain(Scene&) { QVERIFY(WinInstrument::Existing()->PopFilter()->isEnabled()); }
// The calibration is for the mode chosen before it began.
void ModeUsableAgain(Scene&) {
  WinInstrument* w = WinInstrument::Existing();
  QVERIFY(w->PopIlluminant()->isEnabled());
  QCOMPARE(w->TxtCalibrate()->text(), QStringLiteral("Calibration successful."));
  QCOMPARE(App::InstrumentIlluminant, std::string("D50"));
  QCOMPARE(w->fdmeasmode, std::int64_t{2});
}
void ImportClosedAfterTheReading(Scene& s) {
  QVERIFY(s.windowShownMeanwhile);
  QVERIFY(!WinImportPR655::Existing());
}
void ImportOfferedAgain(Scene&) { QVERIFY(WinImportPR655::Existing()->BtnImport()->isEnabled()); }
WinCollection* Lamps() {
  for (QWidget* w : AppWindows::WindowList())
    if (auto* c = qobject_cast<WinCollection*>(w); c && c->windowTitle().remove("[*]") == QStringLiteral("LAMPS"))
      return c;
  return nullptr;
}
// The import stopped after the record under way, which is kept, and said so.
void ImportStoppedAndClosed(Scene& s) {
  QVERIFY(s.windowShownMeanwhile);
  QVERIFY(!WinImportPR655::Existing());
  QVERIFY(Lamps());
  QCOMPARE(Lamps()->gnspec, std::int64_t{2});
  QCOMPARE(s.dialogs->messages, QStringList{QStringLiteral("The import stopped as its window was closed. The 2 "
                                                            "specimens read from LAMPS.mea stay in the window "
                                                            "LAMPS; the rest of it was not read.")});
}
// Only the file selected as Import was clicked is imported, whole.
void OnlyTheFileChosenFirst(Scene& s) {
  QVERIFY(Lamps());
  QCOMPARE(Lamps()->gnspec, std::int64_t{3});
  for (QWidget* w : AppWindows::WindowList()) QVERIFY(!w->windowTitle().startsWith(QStringLiteral("TILES")));
  QVERIFY(s.dialogs->messages.isEmpty());
}
// The collection asks its save question once the reading is in it; Cancel keeps it open.
void AskedOnceTheReadingIsIn(Scene& s) {
  QVERIFY(s.windowShownMeanwhile);
  QCOMPARE(s.questionsMeanwhile, 0);
  QCOMPARE(Questions(s), 1);
  QVERIFY(s.collection->isVisible());
  QVERIFY(s.collection->ListModified);
}
// Quit asks once the reading is in; Cancel keeps every window as it was.
void QuitAskedOnceTheReadingIsIn(Scene& s) {
  AskedOnceTheReadingIsIn(s);
  QVERIFY(s.window && s.window->isVisible());
}
void NothingDeleted(Scene& s) {
  QCOMPARE(s.questionsMeanwhile, 0);
  QCOMPARE(Questions(s), 0);
  QCOMPARE(s.dialogs->messages, QStringList{QString::fromLatin1(WinCollection::kDeleteHeldMessage)});
}
// The reading's row alone is selected, and shown.
void ReadingsRowSelected(Scene& s) {
  QCOMPARE(s.collection->LstId.SelCount(), std::int64_t{1});
  QCOMPARE(s.collection->LstId.ListIndex(), s.before);
  QCOMPARE(s.collection->FldIdentifier1->text().toStdString(), s.expectedName);
}

// ---- What the outcomes leave ------------------------------------------------------------------

// The window has closed as its close handler says: with a PR-670 its port
// is closed and it is no longer connected.
void ClosedReleasingThePR(Scene& s) {
  QVERIFY(s.window.isNull() || !s.window->isVisible());
  QVERIFY(!PR655::SerConPR || !PR655::SerConPR->IsOpen());
  QVERIFY(!App::InstrumentConnected);
}

// The display chart's close ends its walk after the reading in hand and
// keeps the instrument.
void ClosedKeepingThePR(Scene& s) {
  QVERIFY(s.window.isNull() || !s.window->isVisible());
  QCOMPARE(s.collection->gnspec, s.before + 1);
  QVERIFY(PR655::SerConPR && PR655::SerConPR->IsOpen());
  QVERIFY(App::InstrumentConnected);
}

// The chart shown is still the one the reading was taken of, at its next patch.
void SameChartGoesOn(Scene& s) {
  if (WinMeasChart* w = s.Chart()) {
    QCOMPARE(w->walk.npatches(), std::int64_t{3});
    QCOMPARE(w->TxtInstructions->text(), QStringLiteral("Measure patch: A2"));
    QVERIFY(w->BtnOpenChart->isEnabled());  // usable again between readings
  } else {
    WinMeasChartEmisMon* d = s.DisplayChart();
    QCOMPARE(d->ChartNPatches(), std::int64_t{3});
    QVERIFY(d->BtnOpenChart->isEnabled());
  }
}

// The count is usable again once the reading is in, and what it said stays.
void CountUsableAgain(Scene& s) {
  QLineEdit* f = ReadingsField(s);
  QVERIFY(f->isEnabled());
  QCOMPARE(f->text(), QStringLiteral("1"));
}

void MeasureUsableAgain(Scene& s) {
  QPushButton* b = s.Spec() ? s.Spec()->BtnMeasure : s.Chart()->BtnMeasure;
  QVERIFY(b->isEnabled());
}

// The patch shown while the instrument read it, closed once the reading was
// in; a walk shows it again for its next patch, as after any close between
// two patches, and goes on to the end.
void PatchClosedAfterTheReading(Scene& s) {
  QVERIFY(s.windowShownMeanwhile);
  QWidget* patch = WindowLinks::WinMonitorSpec();
  QVERIFY(patch);
  if (WinMeasChartEmisMon* d = s.DisplayChart()) {
    QCOMPARE(s.collection->gnspec, s.before + 3);
    QCOMPARE(d->TxtCurrentPatch->text(), QStringLiteral("Finished"));
  } else {
    QVERIFY(!patch->isVisible());
  }
}

void FocusInReadings(Scene& s) {
  QLineEdit* f = s.Spec() ? s.Spec()->FldNMeasure : s.Chart()->FldNMeasure;
  QApplication::setActiveWindow(s.window);
  QVERIFY(QTest::qWaitForWindowActive(s.window));
  f->setFocus();
  QVERIFY(f->hasFocus());
}

void FocusInRed(Scene& s) {
  auto* w = static_cast<WinMeasSpecEmisMon*>(s.Spec());
  QApplication::setActiveWindow(w);
  QVERIFY(QTest::qWaitForWindowActive(w));
  w->FldRed->setFocus();
  QVERIFY(w->FldRed->hasFocus());
}

void RedTyped(Scene& s) { s.Type(static_cast<WinMeasSpecEmisMon*>(s.Spec())->FldRed, "200", "red value"); }

// The field typed into takes typing again.
void CountTypableAgain(Scene& s) {
  CountUsableAgain(s);
  QVERIFY(!ReadingsField(s)->isReadOnly());
}

// The patch shown while the instrument read it, minimised once the reading was in.
void PatchMinimisedAfterTheReading(Scene& s) {
  QVERIFY(s.windowShownMeanwhile);
  QWidget* patch = WindowLinks::WinMonitorSpec();
  QVERIFY(patch && patch->isMinimized());
}

// The walk stops after the reading in hand, and says where and why.
void WalkStoppedAfterTheReading(Scene& s) {
  QCOMPARE(s.collection->gnspec, s.before + 1);
  const QString caption = s.DisplayChart()->TxtCurrentPatch->text();
  QVERIFY2(caption.contains(QLatin1String("G2")), qPrintable(caption));
  QVERIFY(s.DisplayChart()->ChkAutoMeasure->isEnabled());
}

void WalkWentOn(Scene& s) {
  QCOMPARE(s.collection->gnspec, s.before + 3);
  QCOMPARE(s.DisplayChart()->TxtCurrentPatch->text(), QStringLiteral("Finished"));
  QVERIFY(s.DisplayChart()->ChkAutoMeasure->isChecked());
}

// Start is usable again, and nothing was started meanwhile.
void StartUsableAgain(Scene& s) {
  QPushButton* b = s.Chart()->BtnStartStop;
  QVERIFY(b->isEnabled());
  QCOMPARE(b->text(), QStringLiteral("Start"));
  QVERIFY(!s.Chart()->Timer1->isActive());
}

void ColourKept(Scene& s) {
  auto* w = static_cast<WinMeasSpecEmisMon*>(s.Spec());
  QVERIFY(w->SldRed->isEnabled());
  QCOMPARE(w->SldRed->value(), 0);
}

// ---- The table -------------------------------------------------------------------------------------

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = [] {
    std::vector<Row> r;
    const Reading closing[] = {Reading::SpecRefl, Reading::SpecTrans, Reading::SpecLight, Reading::SpecDisplay,
                               Reading::ChartRefl, Reading::ChartTrans};
    for (Reading g : closing) r.push_back({"close box", g, Outcome::WaitedFor, CloseTheWindow, ClosedReleasingThePR});
    r.push_back({"close box", Reading::ChartDisplay, Outcome::WaitedFor, CloseTheWindow, ClosedKeepingThePR});
    for (Reading g : {Reading::ChartRefl, Reading::ChartTrans, Reading::ChartDisplay})
      r.push_back({"Open another chart", g, Outcome::Held, OpenAnotherChart, SameChartGoesOn});
    for (Reading g : {Reading::SpecRefl, Reading::SpecTrans, Reading::SpecLight, Reading::SpecDisplay,
                      Reading::ChartRefl, Reading::ChartTrans}) {
      r.push_back({"Measure again", g, Outcome::Held, MeasureAgain, MeasureUsableAgain});
      r.push_back({"readings per specimen typed", g, Outcome::Held, MoreReadingsTyped, CountUsableAgain});
    }
    r.push_back({"readings per specimen typed", Reading::ChartDisplay, Outcome::Held, MoreReadingsTyped,
                 CountUsableAgain});
    for (Reading g : {Reading::SpecRefl, Reading::ChartRefl})
      r.push_back({"Return (Measure's key)", g, Outcome::Held, ReturnPressed, MeasureUsableAgain});
    for (Reading g : {Reading::SpecRefl, Reading::ChartRefl})
      r.push_back({"another measuring window's close box", g, Outcome::WaitedFor, CloseTheOtherWindow,
                   OtherClosedAfterTheReading, OpenBeside});
    for (Reading g : {Reading::SpecRefl, Reading::ChartTrans})
      r.push_back({"readings per specimen arrow", g, Outcome::Held, MoreReadingsByArrow, CountUsableAgain});
    for (Reading g : {Reading::SpecRefl, Reading::ChartRefl})
      r.push_back({"readings per specimen typed, the focus in the field", g, Outcome::Held, MoreReadingsTyped,
                   CountTypableAgain, FocusInReadings});
    r.push_back({"red slider moved", Reading::SpecDisplay, Outcome::Held, RedSliderMoved, ColourKept});
    r.push_back({"red value typed, the focus in the field", Reading::SpecDisplay, Outcome::Held, RedTyped,
                 [](Scene& s) {
                   ColourKept(s);
                   auto* w = static_cast<WinMeasSpecEmisMon*>(s.Spec());
                   QCOMPARE(w->FldRed->text(), QStringLiteral("0"));
                   QVERIFY(w->FldRed->hasFocus() && !w->FldRed->isReadOnly());
                 },
                 FocusInRed});
    for (Reading g : {Reading::SpecDisplay, Reading::ChartDisplay})
      r.push_back({"the patch's close box", g, Outcome::WaitedFor, ClosePatch, PatchClosedAfterTheReading});
    for (Reading g : {Reading::ChartRefl, Reading::ChartTrans})
      r.push_back({"Start", g, Outcome::Held, StartClicked, StartUsableAgain});
    r.push_back({"Escape", Reading::ChartDisplay, Outcome::WaitedFor, EscapePressed, WalkStoppedAfterTheReading});
    r.push_back({"Auto Measure clicked", Reading::ChartDisplay, Outcome::Held, AutoMeasureClicked, WalkWentOn});
    r.push_back({"the patch minimised", Reading::SpecDisplay, Outcome::WaitedFor, MinimisePatch,
                 PatchMinimisedAfterTheReading});
    const Reading d = Reading::SpecDisplay;
    r.push_back({"the instrument window's close box", d, Outcome::WaitedFor, InstrumentCloseBox,
                 InstrumentClosedAfterTheReading, InstrumentWindowConnected});
    r.push_back({"Disconnect", d, Outcome::WaitedFor, DisconnectClicked, DisconnectedAfterTheReading,
                 InstrumentWindowConnected});
    r.push_back({"Calibrate", d, Outcome::Held, CalibrateClicked, CalibrateUsableAgain, InstrumentWindowConnected});
    r.push_back({"the specimen type chosen", d, Outcome::Held, TypeChosen, TypeUsableAgain, InstrumentWindowConnected});
    r.push_back({"the port chosen", d, Outcome::Held, PortChosen, PortUsableAgain, InstrumentWindowConnected});
    r.push_back({"the import window's close box", d, Outcome::WaitedFor, ImportCloseBox, ImportClosedAfterTheReading,
                 ImportWindowOpen});
    r.push_back({"a stored file selected and Import", d, Outcome::Held, FileSelected, ImportOfferedAgain,
                 ImportWindowListing});
    r.push_back({"the collection's close box", d, Outcome::WaitedFor, CollectionCloseBox, AskedOnceTheReadingIsIn});
    r.push_back({"File > Close of the collection", d, Outcome::WaitedFor, FileCloseChosen, AskedOnceTheReadingIsIn});
    r.push_back({"File > Quit", d, Outcome::WaitedFor, QuitChosen, QuitAskedOnceTheReadingIsIn, OneReadingSelected});
    r.push_back({"Delete in the collection's list", d, Outcome::Refused, DeletePressed, NothingDeleted,
                 OneReadingSelected});
    for (Reading g : {Reading::SpecRefl, Reading::SpecTrans, Reading::SpecLight, Reading::SpecDisplay,
                      Reading::ChartRefl, Reading::ChartTrans, Reading::ChartDisplay})
      r.push_back({"another collection brought to the front", g, Outcome::WaitedFor, OtherCollectionToTheFront,
                   NothingInTheOther, AnotherCollectionBehind});
    r.push_back({"the collection's close box, another one behind", Reading::ChartDisplay, Outcome::WaitedFor,
                 CollectionCloseBox, SaidAndNothingElsewhere, ClosedWithAnotherBehind});
    r.push_back({"another row of the collection selected", d, Outcome::WaitedFor, FirstRowSelected,
                 ReadingsRowSelected, OneReadingSelected});
    const Reading m = Reading::MemoryImport;
    r.push_back({"the import window's close box", m, Outcome::WaitedFor, ImportCloseBox, ImportStoppedAndClosed});
    r.push_back({"another stored file selected and Import", m, Outcome::Held, AnotherFileImported,
                 OnlyTheFileChosenFirst});
    r.push_back({"the instrument window's Connect", m, Outcome::Held, ConnectClicked, ConnectUsableAgain, PRChosen});
    // Only the Spectrolino offers filters, and its own waits let no event through.
    r.push_back({"the instrument window's filter chosen", m, Outcome::Held, FilterChosen, FilterUsableAgain,
                 SpectrolinoConnected});
    r.push_back({"the mode chosen", Reading::FD7Calibration, Outcome::Held, ModeChosen, ModeUsableAgain});
    return r;
  }();
  return rows;
}

}  // namespace

Q_DECLARE_METATYPE(const Row*)

class ReadingHeldTest : public MeasureTest::WindowTest {
  Q_OBJECT

  QTemporaryDir dir_;
  double level_ = 0.88;     // what the instrument reads
  int accessory_ = 0;       // the lens in use, by its number
  MeasureTest::ScriptedPort* port_ = nullptr;  // the port of the instrument that reads
  Scene* scene_ = nullptr;                     // the row under way, once its call begins
  std::function<std::string()> heldReply_;     // what it answers once the row has acted
  bool holdNext_ = false;    // the next "M5" is answered only once the row has acted
  bool held_ = false;       // a reply is held back now
  bool acted_ = false;

  std::string Reply() const { return MeasureTest::M5Reply(accessory_, 4, [this](int) { return level_; }); }
  // The reading held back: a spectrum of its own, rising from 0.300 at 380 nm
  // by 0.001 a step, which no other reading of a row gives.
  static double Held(int i) { return 0.300 + 0.001 * i; }
  static constexpr int kPoints = 101;  // 380 to 780 nm by 4
  // What the reading is stored as: the reflective and transmissive readings
  // against the white or the light box read at calibration (0.88), the lights
  // and the display's colours as the instrument sent them.
  static double Stored(Reading r, int i) {
    switch (r) {
      case Reading::SpecRefl:
      case Reading::ChartRefl: return Held(i) / 0.88;
      case Reading::SpecTrans:
      case Reading::ChartTrans: return std::min(Held(i) / 0.88, 1.0);
      default: return Held(i);
    }
  }
  // The PR's answer: a measurement of `level_`, or what the row answers.
  std::string Answer(const std::string& command) const {
    if (command == "M5") return Reply();
    return scene_ != nullptr && scene_->answer ? scene_->answer(command) : std::string();
  }

  QString ChartFileOf(ChartFile::ChartType type, const char* prefix) {
    ChartFile::Chart c;
    c.Type = type;
    c.Name = QStringLiteral("Other");
    c.Width = c.Height = QStringLiteral("10");
    for (int i = 0; i < 2; ++i) {
      const QString id = QString::fromLatin1(prefix) + QString::number(i + 1);
      if (type == ChartFile::ChartType::Reflective)
        c.Rows.push_back({id, QStringLiteral("Matte"), QString::number(1 + 3 * i), "1", "2", "2"});
      else if (type == ChartFile::ChartType::Transmissive)
        c.Rows.push_back({id, QString::number(1 + 3 * i), "1", "2", "2"});
      else
        c.Rows.push_back({id, "10", "20", "30"});
    }
    const QString path = dir_.filePath(QString::fromLatin1(prefix) + QString::number(int(type)) + ".txt");
    if (!ChartFile::WriteFile(path, c)) return {};
    return path;
  }

  static ChartWalk::Chart ThreePatches() {
    ChartWalk::Chart c;
    c.xmax = 12;
    c.ymax = 10;
    for (int i = 0; i < 3; ++i) c.patches.push_back({"A" + std::to_string(i + 1), "Matte", 1.0 + 3 * i, 1, 2, 2});
    return c;
  }

  // The window of the reading, opened with the PR-670 connected and
  // calibrated where it needs it; the reading is not begun yet.
  void Open(Scene& s) {
    if (!IsReading(s.reading)) return OpenCall(s);
    const bool refl = s.reading == Reading::SpecRefl || s.reading == Reading::ChartRefl;
    const bool trans = s.reading == Reading::SpecTrans || s.reading == Reading::ChartTrans;
    const bool light = s.reading == Reading::SpecLight;
    InitWindowTest(refl ? "45/0" : trans ? "0/0" : "", refl ? "A" : trans ? "Light box" : "",
                   refl ? 3 : trans ? 4 : light ? 0 : 1);
    s.dialogs = dialogs_.get();
    auto port = std::make_unique<MeasureTest::ScriptedPort>([this](const std::string& command) -> std::string {
      if (scene_ != nullptr && command == scene_->heldCommand && std::exchange(holdNext_, false)) {
        held_ = true;
        return {};
      }
      return Answer(command);
    });
    port_ = port.get();
    heldReply_ = [this] {
      if (scene_ == nullptr || scene_->heldCommand == "M5") return MeasureTest::M5Reply(accessory_, 4, Held);
      return Answer(scene_->heldCommand);
    };
    PR655::SerConPR = std::move(port);
    PR655::praccname = {"MS-75", "CR-655"};
    PR655::prmodel = "PR-670";
    accessory_ = light ? 1 : 0;
    App::Instrument = "PR-670";
    App::InstrumentConnected = true;
    App::RelSpecimen = std::make_shared<Specimen>();
    App::RelSpecDefined = false;
    App::PR_RefSpecDefined = false;
    App::RelSpecimenThreshold = 0.0;
    App::LightThreshold = 0.08;
    level_ = 0.88;
    if (refl) QVERIFY(PR655::PR655_Calibrate_Refl());
    if (trans) QVERIFY(PR655::PR655_Calibrate_Trans());
    level_ = 0.44;
    s.collection = Collection();
    switch (s.reading) {
      case Reading::SpecRefl: s.window = WinMeasSpecRefl::Instance(); break;
      case Reading::SpecTrans: s.window = WinMeasSpecTrans::Instance(); break;
      case Reading::SpecLight: s.window = WinMeasSpecEmis::Instance(); break;
      case Reading::SpecDisplay: s.window = WinMeasSpecEmisMon::Instance(); break;
      case Reading::ChartRefl: s.window = WinMeasChartRefl::Instance(); break;
      case Reading::ChartTrans: s.window = WinMeasChartTrans::Instance(); break;
      case Reading::ChartDisplay: s.window = WinMeasChartEmisMon::Instance(); break;
      case Reading::MemoryImport:
      case Reading::FD7Calibration: break;  // OpenCall
    }
    QVERIFY(s.window && s.window->isVisible());
    if (WinMeasSpec* w = s.Spec()) {
      w->ChkAudio->setChecked(false);
      s.expectedName = w->FldIdentifier1->text().toStdString();
      QVERIFY(w->BtnMeasure->isEnabled());
    } else if (WinMeasChart* w = s.Chart()) {
      w->ChkAudio->setChecked(false);
      QVERIFY(w->TakeChart(ThreePatches()));
      s.otherChart = ChartFileOf(
          s.reading == Reading::ChartRefl ? ChartFile::ChartType::Reflective : ChartFile::ChartType::Transmissive, "B");
      s.expectedName = "A1";
    } else {
      WinMeasChartEmisMon* d = s.DisplayChart();
      d->ChkAudio->setChecked(false);
      const QString greys = dir_.filePath(QStringLiteral("greys.txt"));
      QVERIFY(MeasureTest::WriteGreysChart(greys));
      dialogs_->openAnswers.push_back(greys);
      d->BtnOpenChart->click();
      QCOMPARE(d->ChartNPatches(), std::int64_t{3});
      s.otherChart = ChartFileOf(ChartFile::ChartType::EmissiveMonitor, "H");
      s.expectedName = "G1";
    }
    s.before = s.collection->gnspec;
  }

  // A call that is no reading, ready to begin: the import window connected
  // to a PR-655 (a simulator), LAMPS.mea selected; or the instrument window
  // connected to an FD-7 for reflective specimens, mode M1 chosen.
  void OpenCall(Scene& s) {
    InitWindowTest("45/0", "A", 3);
    s.dialogs = dialogs_.get();
    SerialPorts::SetPortNames(std::vector<std::string>{});
    s.collection = Collection();
    if (s.reading == Reading::MemoryImport) {
      gSimulated = std::make_unique<InstrumentTest::SimulatedPort>(Standin::Protocol::PR655);
      PR655::prtype = 0;
      auto* w = qobject_cast<WinImportPR655*>(WindowLinks::WinImportPR655());
      QVERIFY(w);
      ChoosePort(w->PopPort(), *gSimulated);
      w->BtnConnect()->click();
      QCOMPARE(w->BtnConnect()->text(), QStringLiteral("Disconnect"));
      QCOMPARE(w->LstDirectory()->topLevelItem(0)->text(0), QStringLiteral("LAMPS.mea"));
      w->LstDirectory()->topLevelItem(0)->setSelected(true);
      s.window = w;
      // The action comes as the second record is read, the first one kept.
      s.ready = [] { return Lamps() && Lamps()->gnspec == 1; };
    } else {
      WinInstrument* w = WinInstrument::Instance();
      Choose(w->PopInstrument(), "FD-7");
      w->BtnConnect_Action();
      Choose(w->PopType(), "Reflective");
      Choose(w->PopIlluminant(), "M1 (D50)");
      s.window = w;
      // The FD-7's button, pressed once the action has been tried.
      s.release = [] {
        std::int64_t press = 1;
        FD7Module::FD_SetProperty(nullptr, 1005, press);
      };
    }
    s.before = s.collection->gnspec;
  }

  // The reading begins as the user begins it.
  static void Begin(Scene& s) {
    if (s.reading == Reading::MemoryImport) static_cast<WinImportPR655*>(s.window.data())->BtnImport_Action();
    else if (s.reading == Reading::FD7Calibration) WinInstrument::Existing()->BtnCalibrate_Action();
    else if (WinMeasSpec* w = s.Spec()) w->BtnMeasure->click();
    else if (WinMeasChart* w = s.Chart()) w->BtnMeasure->click();
    else s.DisplayChart()->BtnStartStop->click();
  }

  static void Drain() {
    for (int i = 0; i < 4; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

 private slots:
  void initTestCase() {
    InitProgram();
    QVERIFY(dir_.isValid());
  }

  void cleanup() {
    Platform::SetDoEventsHook({});
    App::Instrument.clear();  // closes below release nothing
    App::InstrumentConnected = false;
    const auto open = [] {
      return std::vector<QPointer<QWidget>>{WinMeasSpecRefl::Existing(),  WinMeasSpecTrans::Existing(),
                                            WinMeasSpecEmis::Existing(),  WinMeasSpecEmisMon::Existing(),
                                            WinMeasChartRefl::Existing(), WinMeasChartTrans::Existing(),
                                            WinMeasChartEmisMon::Existing()};
    };
    for (const QPointer<QWidget>& w : open())
      if (w) w->close();
    for (QWidget* w : {static_cast<QWidget*>(WinImportPR655::Existing()), static_cast<QWidget*>(WinInstrument::Existing())})
      if (w) w->close();
    // What a row's Import made is closed with the collections.
    for (QWidget* w : AppWindows::WindowList())
      if (auto* c = qobject_cast<WinCollection*>(w); c && !collections_.contains(c)) collections_.append(c);
    if (QWidget* p = WindowLinks::WinMonitorSpec()) {
      p->setWindowState(Qt::WindowNoState);
      p->hide();
    }
    Drain();
    // Every row starts with windows of its own, whatever a row before left.
    for (const QPointer<QWidget>& w : open()) delete w.data();
    PR655::SerConPR.reset();
    port_ = nullptr;
    CloseWindows();
    gSimulated.reset();
    gSpectrolino.reset();
    SerialPorts::SetPortNames(std::nullopt);
    InstrumentTest::ResetStandins();
  }

  void actionDuringAReading_data() {
    QTest::addColumn<const Row*>("row");
    for (const Row& r : Rows())
      QTest::newRow((std::string(Name(r.reading)) + ": " + r.action).c_str()) << &r;
  }
  void actionDuringAReading() {
    QFETCH(const Row*, row);
    Scene s;
    s.reading = row->reading;
    Open(s);
    if (QTest::currentTestFailed()) return;
    scene_ = &s;
    const auto forget = qScopeGuard([this] { scene_ = nullptr; });
    if (row->before) row->before(s);
    if (QTest::currentTestFailed()) return;
    dialogs_->messages.clear();
    holdNext_ = true;
    held_ = acted_ = false;
    const auto restore = qScopeGuard([] { Platform::SetDoEventsHook({}); });
    Platform::SetDoEventsHook([&] {
      QCoreApplication::processEvents();
      if (!held_ || acted_ || !DriverCall::Busy() || (s.ready && !s.ready())) return;
      acted_ = true;
      row->act(s);
      QCoreApplication::processEvents();
      held_ = false;
      if (s.release) s.release();
      else if (IsReading(s.reading)) port_->Arrive(heldReply_());
    });
    // A call that is no reading holds nothing back: its wait is its own.
    if (!IsReading(s.reading)) held_ = true;
    if (row->begin) row->begin(s);
    else Begin(s);
    Platform::SetDoEventsHook({});
    QVERIFY2(acted_, "the reading never waited for its reply");
    Drain();

    // Whatever the action, the reading is stored once, as what it was taken
    // for (a row whose own call stores nothing there clears the name).
    if (!s.expectedName.empty()) {
      QVERIFY(s.collection->gnspec > s.before);
      const Specimen& stored = Spec(s.collection, s.before);
      QCOMPARE(stored.Id1, s.expectedName);
      if (row->reading != Reading::ChartDisplay) QCOMPARE(s.collection->gnspec, s.before + 1);
      // The reading as it came, alone: averaged with another, or another's, it would differ.
      QCOMPARE(stored.NumData, std::int64_t{kPoints});
      for (int i = 0; i < kPoints; ++i)
        QVERIFY2(qAbs(stored.DataOriginal(i) - Stored(row->reading, i)) <= 1e-12 * Stored(row->reading, i),
                 qPrintable(QStringLiteral("%1 nm: %2, not %3")
                                .arg(380 + 4 * i)
                                .arg(stored.DataOriginal(i), 0, 'g', 17)
                                .arg(Stored(row->reading, i), 0, 'g', 17)));
    }
    for (const QString& m : dialogs_->messages)
      QVERIFY2(!m.contains(QString::fromLatin1(InstrumentBusyError().what())), qPrintable(m));
    switch (row->outcome) {
      case Outcome::Held:
        QVERIFY(!s.tried.isEmpty());
        QVERIFY2(s.taken.isEmpty(), qPrintable(s.taken.join(", ") + " took the action during the reading"));
        break;
      case Outcome::WaitedFor: break;
      case Outcome::Refused: QVERIFY(!dialogs_->messages.isEmpty()); break;
    }
    if (row->check) row->check(s);
  }
};

QTEST_MAIN(ReadingHeldTest)
#include "reading_held_qtest.moc"
