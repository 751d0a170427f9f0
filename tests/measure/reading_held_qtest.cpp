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
// Adding a row: write the action as a function of the Scene (Scene::Click
// and Scene::Type note whether the control could take it), choose the
// Reading under way (where it is taken and how it starts; a new kind needs a
// case in Begin) and the Outcome, and give a check for what the row's
// outcome leaves behind (the window closed, a message, ...); then add the
// row to Rows(). Its name says where the reading is taken and what the user
// does: "reflective chart: Open another chart".
#include <QAbstractButton>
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
#include <QtTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/window_links.h"
#include "collection/win_collection.h"
#include "colour/specimen.h"
#include "instruments/instrument_errors.h"
#include "instruments/pr655.h"
#include "instruments/tick_clock.h"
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
// display chart's walk (G1–G3).
enum class Reading { SpecRefl, SpecTrans, SpecLight, SpecDisplay, ChartRefl, ChartTrans, ChartDisplay };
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
  }
  return "";
}

// What a row's action and its check see.
struct Scene {
  Reading reading{};
  WinCollection* collection = nullptr;
  RecordingDialogs* dialogs = nullptr;
  QPointer<QWidget> window;  // the window whose reading is under way
  QString otherChart;        // a chart file of the window's kind: B1, B2
  std::int64_t before = 0;   // the collection's specimens before the reading
  std::string expectedName;  // the name the reading is stored under
  QStringList tried;         // controls the action tried
  QStringList taken;         // of those, the ones that were enabled
  bool windowShownMeanwhile = false;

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

void MoreReadingsTyped(Scene& s) {
  if (WinMeasSpec* w = s.Spec()) s.Type(w->FldNMeasure, QStringLiteral("3"), "readings per specimen");
  else s.Type(s.Chart()->FldNMeasure, QStringLiteral("3"), "readings per patch");
}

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
  QLineEdit* f = s.Spec() ? s.Spec()->FldNMeasure : s.Chart()->FldNMeasure;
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
  QLineEdit* f = s.Spec() ? s.Spec()->FldNMeasure : s.Chart()->FldNMeasure;
  QVERIFY(!f->isReadOnly());
}

// The patch shown while the instrument read it, minimised once the reading was in.
void PatchMinimisedAfterTheReading(Scene& s) {
  QVERIFY(s.windowShownMeanwhile);
  QWidget* patch = WindowLinks::WinMonitorSpec();
  QVERIFY(patch && patch->isMinimized());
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
    r.push_back({"the patch minimised", Reading::SpecDisplay, Outcome::WaitedFor, MinimisePatch,
                 PatchMinimisedAfterTheReading});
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
  bool holdNext_ = false;   // the next "M5" is answered only once the row has acted
  bool held_ = false;       // a reply is held back now
  bool acted_ = false;

  std::string Reply() const { return MeasureTest::M5Reply(accessory_, 4, [this](int) { return level_; }); }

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
    const bool refl = s.reading == Reading::SpecRefl || s.reading == Reading::ChartRefl;
    const bool trans = s.reading == Reading::SpecTrans || s.reading == Reading::ChartTrans;
    const bool light = s.reading == Reading::SpecLight;
    InitWindowTest(refl ? "45/0" : trans ? "0/0" : "", refl ? "A" : trans ? "Light box" : "",
                   refl ? 3 : trans ? 4 : light ? 0 : 1);
    s.dialogs = dialogs_.get();
    auto port = std::make_unique<MeasureTest::ScriptedPort>([this](const std::string& command) -> std::string {
      if (command != "M5") return {};
      if (std::exchange(holdNext_, false)) {
        held_ = true;
        return {};
      }
      return Reply();
    });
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

  // The reading begins as the user begins it.
  static void Begin(Scene& s) {
    if (WinMeasSpec* w = s.Spec()) w->BtnMeasure->click();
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
    if (QWidget* p = WindowLinks::WinMonitorSpec()) {
      p->setWindowState(Qt::WindowNoState);
      p->hide();
    }
    Drain();
    // Every row starts with windows of its own, whatever a row before left.
    for (const QPointer<QWidget>& w : open()) delete w.data();
    PR655::SerConPR.reset();
    CloseWindows();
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
    if (row->before) row->before(s);
    if (QTest::currentTestFailed()) return;
    dialogs_->messages.clear();
    holdNext_ = true;
    held_ = acted_ = false;
    const auto restore = qScopeGuard([] { Platform::SetDoEventsHook({}); });
    Platform::SetDoEventsHook([&] {
      QCoreApplication::processEvents();
      if (!held_ || acted_ || !DriverCall::Busy()) return;
      acted_ = true;
      row->act(s);
      QCoreApplication::processEvents();
      held_ = false;
      static_cast<MeasureTest::ScriptedPort&>(*PR655::SerConPR).Arrive(Reply());
    });
    Begin(s);
    Platform::SetDoEventsHook({});
    QVERIFY2(acted_, "the reading never waited for its reply");
    Drain();

    // Whatever the action, the reading is stored once, as what it was taken for.
    QVERIFY(s.collection->gnspec > s.before);
    QCOMPARE(Spec(s.collection, s.before).Id1, s.expectedName);
    if (row->reading != Reading::ChartDisplay) QCOMPARE(s.collection->gnspec, s.before + 1);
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
