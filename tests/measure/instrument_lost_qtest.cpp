// SPDX-License-Identifier: MIT
// An instrument that goes away in the middle of what the user does with it:
// one table over the instruments and every action that talks to them
// (connect, calibrate, measure once, Start's series, the chart walk, the
// PR-655 memory import), in the reflective, light, display and transmissive
// windows. The simulator's pseudo-terminal is hung up, or the
// stand-in library unplugged, as the action runs; then the table checks the
// one message, the windows showing nothing connected, the port or vendor
// session closed, no timer left running, the specimens measured before kept,
// and that the instrument connects and measures again once it is back. A
// second table unplugs a serial instrument while nothing is asked of it: the
// windows show so at once, and an action that meets the loss later says
// nothing more. Measuring windows closed beside each other, or by a change
// of the specimen type, leave the PR-670 connected or not as the rule for
// each says; a type change tried during a PR-670 reading waits for it.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QTreeWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "app/app.h"
#include "app/app_qt.h"
#include "app/window_links.h"
#include "collection/win_collection.h"
#include "colour/specimen.h"
#include "instruments/coloreye_xth.h"
#include "instruments/exact_module.h"
#include "instruments/fd7_module.h"
#include "instruments/i1pro_module.h"
#include "instruments/instrument_session.h"
#include "instruments/measurement_windows.h"
#include "instruments/pr655.h"
#include "instruments/spectrolino.h"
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

namespace {

// Start's series runs in the reflective window (Series) or the light-source
// window (Light); the chart walks are the reflective chart's (Chart) and the
// display chart's run (MonitorChart).
enum class Action { Connect, Calibrate, Measure, Series, Light, Chart, MonitorChart, Import };

// The serial instruments' simulators; none for the vendor libraries' stand-ins.
std::optional<Standin::Protocol> SerialProtocol(const std::string& row) {
  if (row == "PR-655") return Standin::Protocol::PR655;
  if (row == "PR-670") return Standin::Protocol::PR670;
  if (row == "Spectrolino") return Standin::Protocol::Spectrolino;
  if (row == "ColorEye XTH") return Standin::Protocol::ColorEyeXTH;
  return std::nullopt;
}

ChartWalk::Chart Chart() {
  ChartWalk::Chart c;
  c.name = "Three patches";
  c.xmax = 20;
  c.ymax = 16;
  for (int i = 0; i < 3; ++i) c.patches.push_back({"A" + std::to_string(i + 1), "Matte", 1.0 + 4 * i, 1, 3, 3});
  return c;
}

void Choose(QComboBox* c, const QString& text) {
  const int i = c->findText(text);
  QVERIFY2(i >= 0, qPrintable(text));
  c->setCurrentIndex(i);
}

}  // namespace

Q_DECLARE_METATYPE(Action)

namespace {
// Where the user is when a serial instrument goes away with nothing asked of
// it: only connected; measuring (a specimen measured, the measuring window
// open, Start's series waiting for the instrument's button); in the PR-655
// memory import window, or between two of its files; or in the middle of a
// reading after all.
enum class Idle { Connected, Measured, Series, Import, MidImport, MidReading };

// Two measuring windows open beside each other, both opened from the
// collection's buttons, with a PR-670: the display's specimen window closed,
// then the display chart walked (ThenWalk) or closed as the walk runs
// (DuringWalk); the chart walked with the other window left open
// (NothingClosed); the reflective chart window closed beside the reflective
// specimen window (ChartBesideSpecimens); the display chart window, which
// keeps the instrument connected, closed beside the display's specimen
// window (MonitorChartBesideSpecimens).
enum class Beside { ThenWalk, DuringWalk, NothingClosed, ChartBesideSpecimens, MonitorChartBesideSpecimens };
}  // namespace
Q_DECLARE_METATYPE(Idle)
Q_DECLARE_METATYPE(Beside)

class InstrumentLostTest : public MeasureTest::WindowTest {
  Q_OBJECT

  std::unique_ptr<InstrumentTest::SimulatedPort> port_;
  std::string row_;
  Action action_ = Action::Connect;
  bool trans_ = false;  // the transmissive windows, calibrated on the light box
  bool monitor_ = false;  // the display's specimen window
  QTemporaryDir dir_;

  bool Serial() const { return SerialProtocol(row_).has_value(); }
  std::string Name() const { return InstrumentSession::InstrumentName(row_); }
  WinInstrument* Window() const { return WinInstrument::Existing(); }

  // The specimen window of the row's action.
  WinMeasSpec* SpecWindow() const {
    if (action_ == Action::Light) return WinMeasSpecEmis::Existing();
    if (monitor_) return WinMeasSpecEmisMon::Existing();
    if (trans_) return WinMeasSpecTrans::Existing();
    return WinMeasSpecRefl::Existing();
  }
  // The chart window of the row's chart walk.
  WinMeasChart* ChartWindow() const {
    if (trans_) return WinMeasChartTrans::Existing();
    return WinMeasChartRefl::Existing();
  }
  std::string Type() const {
    if (trans_) return "Transmissive";
    if (action_ == Action::Light) return "Emissive-Light";
    if (action_ == Action::MonitorChart || monitor_) return "Emissive-Monitor";
    return "Reflective";
  }
  bool PR() const { return Name() == "PR-655" || Name() == "PR-670"; }

  // ---- The instrument there, gone, and back ----------------------------------------
  void PlugIn() {
    if (const auto protocol = SerialProtocol(row_)) {
      // A simulator that was hung up is gone for good: the instrument comes
      // back on a new pseudo-terminal, as a USB adapter plugged in again may.
      port_.reset();
      port_ = std::make_unique<InstrumentTest::SimulatedPort>(*protocol);
      return;
    }
    if (row_.rfind("i1Pro", 0) == 0) I1ProModule::I1SetGlobalOption("SimUnplug", "0");
    else if (row_ == "eXact") eXactModule::eXact_Execute("SIM PLUG");
    else if (row_ == "FD-7") Fd7(1006, 0);
  }
  // The serial instrument goes away now, or as the next command reaches it.
  void Cut(bool onNextCommand) {
    if (Serial()) {
      port_->sim().Unplug(onNextCommand);
      if (!onNextCommand) InstrumentTest::Settle();
      return;
    }
    if (row_.rfind("i1Pro", 0) == 0) I1ProModule::I1SetGlobalOption("SimUnplug", "1");
    else if (row_ == "eXact") eXactModule::eXact_Execute("SIM UNPLUG");
    else if (row_ == "FD-7") Fd7(1006, 1);
  }
  static void Fd7(std::int64_t id, std::int64_t value) { FD7Module::FD_SetProperty(nullptr, id, value); }

  // The instrument's own button (the series and the chart walk read on it).
  void Press() {
    if (Serial()) {
      port_->PressButton();
    } else if (row_.rfind("i1Pro", 0) == 0) {
      I1ProModule::I1SetGlobalOption("SimPressButton", "1");
    } else if (row_ == "eXact") {
      eXactModule::eXact_Execute("SIM MEASURE");
    } else if (row_ == "FD-7") {
      Fd7(1005, action_ == Action::Light ? 2 : 1);  // the light window reads the other status word
    }
  }

  // ---- What the user does in the windows ---------------------------------------------
  void Connect() {
    WinInstrument* w = Window();
    Choose(w->PopInstrument(), QString::fromStdString(row_));
    if (Serial()) {
      // The list is read afresh when it is opened.
      w->PopPort()->showPopup();
      w->PopPort()->hidePopup();
      Choose(w->PopPort(), QString::fromStdString(port_->sim().PortPath()));
    }
    w->BtnConnect_Action();
  }
  // Chooses the type of the action; for the XTH the first of its two calibrations.
  void PrepareCalibration() {
    WinInstrument* w = Window();
    if (Name() == "i1Pro" || Name() == "FD-7" || PR() || Name() == "Spectrolino")
      Choose(w->PopType(), QString::fromStdString(Type()));
    if (Name() == "FD-7") Fd7(1005, 1);
    if (Name() == "ColorEye XTH") {
      w->BtnCalibrate_Action();
      QCOMPARE(w->BtnCalibrate()->text(), QString("Black Calibrate"));
    }
  }
  void Calibrate() {
    PrepareCalibration();
    // A PR measuring a display has nothing to calibrate: choosing the type finished it.
    if (!(PR() && action_ == Action::MonitorChart)) Window()->BtnCalibrate_Action();
    // The white tile first, then the light box.
    if (Window()->BtnCalibrate()->text() == QString("Calibrate Trans.")) Window()->BtnCalibrate_Action();
    QVERIFY2(App::InstrumentConnected, qPrintable(Window()->TxtCalibrate()->text()));
  }

  // The row's instrument connected and calibrated with no measuring window
  // asked for, so that the collection's buttons open it; null when a step
  // failed.
  WinCollection* ConnectedWithNothingAskedFor() {
    PlugIn();
    App::MeasSpecSelected = false;
    App::MeasChartSelected = false;
    WinCollection* c = Collection();
    WinInstrument::Instance();
    Connect();
    Calibrate();
    return QTest::currentTestFailed() ? nullptr : c;
  }

  // One reading by the action of the row, delivered to the collection (the
  // display chart's run measures all of its patches).
  void Read(WinCollection* c) {
    const std::int64_t before = c->gnspec;
    if (action_ == Action::MonitorChart) {
      WinMeasChartEmisMon::Existing()->BtnStartStop_Action();
      QVERIFY2(c->gnspec == before + 3, qPrintable(dialogs_->messages.join(" | ")));
      return;
    }
    if (action_ == Action::Chart) {
      WinMeasChart* w = ChartWindow();
      if (PR()) {
        w->BtnMeasure_Action();
      } else {
        if (w->BtnStartStop->text() == QStringLiteral("Start")) w->BtnStartStop_Action();
        Press();
        for (int tick = 0; tick < 8 && c->gnspec == before; ++tick) {
          InstrumentTest::Settle();
          w->Timer1_Action();
        }
      }
    } else if (action_ == Action::Measure) {
      WinMeasSpec* w = SpecWindow();
      if (Name() == "Spectrolino" && w->BtnStartStop->text() == QStringLiteral("Start")) w->BtnStartStop_Action();
      w->BtnMeasure_Action();
    } else {
      WinMeasSpec* w = SpecWindow();
      if (w->BtnStartStop->text() == QStringLiteral("Start")) w->BtnStartStop_Action();
      Press();
      for (int tick = 0; tick < 8 && c->gnspec == before; ++tick) {
        InstrumentTest::Settle();
        w->Timer1_Action();
      }
    }
    QVERIFY2(c->gnspec > before, qPrintable(dialogs_->messages.join(" | ")));
  }

  // A display chart of three patches, opened in the display chart window.
  void OpenDisplayChart() {
    const QString path = dir_.filePath(QStringLiteral("greys.txt"));
    QVERIFY(MeasureTest::WriteGreysChart(path));
    WinMeasChartEmisMon* w = WinMeasChartEmisMon::Existing();
    QVERIFY(w);
    w->ChkAudio->setChecked(false);
    dialogs_->openAnswers.push_back(path);
    w->BtnOpenChart_Action();
    QVERIFY(w->BtnStartStop->isEnabled());
  }

  // What the row's action does once the instrument has gone.
  void ActWhileCut() {
    switch (action_) {
      case Action::Connect: Cut(true); Connect(); break;
      case Action::Calibrate: Cut(true); Window()->BtnCalibrate_Action(); break;
      case Action::Measure:
        Cut(true);
        SpecWindow()->BtnMeasure_Action();
        break;
      case Action::MonitorChart:
        // The run is started again and the instrument goes as it is asked
        // for the first patch.
        Cut(true);
        WinMeasChartEmisMon::Existing()->BtnStartStop_Action();
        break;
      case Action::Series:
      case Action::Light:
      case Action::Chart: {
        // The series or walk runs on; the instrument goes away between two
        // readings and the next poll finds it gone.
        if (action_ == Action::Chart && PR()) {
          Cut(true);
          ChartWindow()->BtnMeasure_Action();
          break;
        }
        Cut(false);
        QTimer* timer = action_ == Action::Chart ? ChartWindow()->Timer1 : SpecWindow()->Timer1;
        for (int tick = 0; tick < 4 && timer->isActive(); ++tick) {
          if (action_ == Action::Chart) ChartWindow()->Timer1_Action();
          else SpecWindow()->Timer1_Action();
        }
        break;
      }
      case Action::Import: break;
    }
  }

  // ---- What the table checks after the loss -------------------------------------------
  void CheckNothingRuns() {
    for (QWidget* top : QApplication::topLevelWidgets())
      for (QTimer* t : top->findChildren<QTimer*>())
        QVERIFY2(!t->isActive(), qPrintable(top->metaObject()->className() + QStringLiteral(" keeps a timer")));
  }
  // The port closed, or the vendor library's session of the device ended:
  // a vendor instrument is plugged in again to ask its library.
  void CheckPortClosed() {
    if (Name() == "ColorEye XTH") {
      QVERIFY(!ColorEyeXTH::SerConXTH || !ColorEyeXTH::SerConXTH->IsOpen());
    } else if (Name() == "Spectrolino") {
      QVERIFY(!Spectrolino::SerConLino || !Spectrolino::SerConLino->IsOpen());
    } else if (Serial()) {
      QVERIFY(!PR655::SerConPR || !PR655::SerConPR->IsOpen());
    } else if (Name() == "FD-7") {
      QCOMPARE(FD7Module::FDDevice, nullptr);
    } else if (Name() == "i1Pro") {
      PlugIn();
      QCOMPARE(I1ProModule::I1TriggerMeasurement(App::i1Device), std::int64_t{11});  // "Device not open"
    } else if (Name() == "eXact") {
      PlugIn();
      QCOMPARE(eXactModule::eXact_GetSerialNum(), std::string());  // no session
    } else {
      QFAIL(("no check for " + row_).c_str());
    }
  }
  void CheckInstrumentWindow() {
    WinInstrument* w = Window();
    QCOMPARE(w->BtnConnect()->text(), QString("Connect"));
    QCOMPARE(w->TxtConnect()->text(), QString("No instrument connected"));
    QVERIFY(!w->GrpConnection()->isHidden());
    QVERIFY(w->GrpOptions()->isHidden() && w->GrpCalibration()->isHidden());
    QVERIFY(w->PopInstrument()->isEnabled());
    QCOMPARE(w->PopInstrument()->currentText(), QString::fromStdString(row_));  // ready to connect again
    QVERIFY(!App::InstrumentConnected);
  }
  void CheckMeasuringWindow() {
    for (WinMeasSpec* w : {static_cast<WinMeasSpec*>(WinMeasSpecRefl::Existing()),
                           static_cast<WinMeasSpec*>(WinMeasSpecEmis::Existing()),
                           static_cast<WinMeasSpec*>(WinMeasSpecEmisMon::Existing()),
                           static_cast<WinMeasSpec*>(WinMeasSpecTrans::Existing())}) {
      if (w == nullptr) continue;
      QCOMPARE(w->BtnStartStop->text(), QStringLiteral("Start"));
      QVERIFY(!w->BtnStartStop->isEnabled() && !w->BtnMeasure->isEnabled());
    }
    if (auto* w = WinMeasChartEmisMon::Existing()) {
      QVERIFY(!w->Running());
      QVERIFY(!w->BtnStartStop->isEnabled() && !w->BtnMeasure->isEnabled());
    }
    for (WinMeasChart* w : {static_cast<WinMeasChart*>(WinMeasChartRefl::Existing()),
                            static_cast<WinMeasChart*>(WinMeasChartTrans::Existing())}) {
      if (w == nullptr) continue;
      QCOMPARE(w->BtnStartStop->text(), QStringLiteral("Start"));
      QVERIFY(!w->BtnStartStop->isEnabled() && !w->BtnMeasure->isEnabled());
    }
  }

 private slots:
  void initTestCase() { InitProgram(); }
  void init() {
    InitWindowTest("45/0", "A", 3);
    trans_ = false;
    monitor_ = false;
    SerialPorts::SetPortNames(std::vector<std::string>{});
    App::RelSpecimen = std::make_shared<Specimen>();
    App::PR_RefSpecimen = std::make_shared<Specimen>();
    App::PR_RefSpecDefined = false;
    App::LightThreshold = 0.08;
  }
  void cleanup() {
    for (QWidget* w : {static_cast<QWidget*>(WinMeasSpecRefl::Existing()),
                       static_cast<QWidget*>(WinMeasSpecEmis::Existing()),
                       static_cast<QWidget*>(WinMeasSpecEmisMon::Existing()),
                       static_cast<QWidget*>(WinMeasSpecTrans::Existing()),
                       static_cast<QWidget*>(WinMeasChartRefl::Existing()),
                       static_cast<QWidget*>(WinMeasChartTrans::Existing()),
                       static_cast<QWidget*>(WinMeasChartEmisMon::Existing()),
                       static_cast<QWidget*>(WinImportPR655::Existing()), static_cast<QWidget*>(Window())})
      if (w) w->close();
    // The monitor patch only hides, and a row that failed may leave it shown.
    if (QWidget* patch = WindowLinks::WinMonitorSpec()) patch->hide();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CloseWindows();
    port_.reset();
    SerialPorts::SetPortNames(std::nullopt);
    I1ProModule::I1SetGlobalOption("SimUnplug", "0");
    InstrumentTest::ResetStandins();
  }

  // A PR-655/PR-670's port closed as one measuring window closes leaves no
  // instrument for any other: each open one stops and offers no measuring,
  // as after a loss, with no message; a walk under way stops at its patch
  // and keeps nothing, where before it walked on, read nothing and ended
  // "Finished".
  void aPortClosedByAnotherWindowIsNoInstrument_data() {
    QTest::addColumn<Beside>("beside");
    QTest::newRow("specimens closed, then the chart") << Beside::ThenWalk;
    QTest::newRow("specimens closed during the chart's walk") << Beside::DuringWalk;
    QTest::newRow("nothing closed: the walk keeps its patches") << Beside::NothingClosed;
    QTest::newRow("reflective chart closed beside the specimens") << Beside::ChartBesideSpecimens;
    QTest::newRow("monitor chart closed beside the specimens") << Beside::MonitorChartBesideSpecimens;
  }
  void aPortClosedByAnotherWindowIsNoInstrument() {
    QFETCH(Beside, beside);
    row_ = "PR-670";
    const bool reflective = beside == Beside::ChartBesideSpecimens;
    action_ = reflective ? Action::Chart : Action::MonitorChart;
    WinCollection* c = ConnectedWithNothingAskedFor();
    if (!c) return;
    c->CanBtnMeasChart_Action();
    if (reflective) {
      QVERIFY(ChartWindow() && ChartWindow()->isVisible());
      ChartWindow()->ChkAudio->setChecked(false);
      QVERIFY(ChartWindow()->TakeChart(Chart()));
    } else {
      OpenDisplayChart();
    }
    if (QTest::currentTestFailed()) return;
    monitor_ = !reflective;
    c->CanBtnMeasSpec_Action();
    const QPointer<WinMeasSpec> spec = SpecWindow();
    QVERIFY(spec && spec->isVisible());
    spec->ChkAudio->setChecked(false);
    QVERIFY(spec->BtnStartStop->isEnabled() || spec->BtnMeasure->isEnabled());
    const std::int64_t before = c->gnspec;
    dialogs_->messages.clear();
    WinMeasChartEmisMon* chart = WinMeasChartEmisMon::Existing();

    switch (beside) {
      case Beside::ThenWalk:
        spec->close();
        QVERIFY(chart->BtnOpenChart->isEnabled() == false);
        break;
      case Beside::DuringWalk:
        // Closed as the walk lets events run at its first patch.
        QMetaObject::invokeMethod(spec.data(), "close", Qt::QueuedConnection);
        chart->BtnStartStop_Action();
        QCOMPARE(chart->TxtCurrentPatch->text(), QStringLiteral("Stopped at G1: the instrument was disconnected"));
        break;
      case Beside::NothingClosed:
        chart->BtnStartStop_Action();
        QCOMPARE(chart->TxtCurrentPatch->text(), QStringLiteral("Finished"));
        QCOMPARE(c->gnspec, before + 3);
        QVERIFY(chart->BtnStartStop->isEnabled());
        QVERIFY(App::InstrumentConnected && PR655::SerConPR->IsOpen());
        QVERIFY2(dialogs_->messages.isEmpty(), qPrintable(dialogs_->messages.join(" | ")));
        return;
      case Beside::ChartBesideSpecimens: ChartWindow()->close(); break;
      case Beside::MonitorChartBesideSpecimens: {
        chart->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(App::InstrumentConnected && PR655::SerConPR->IsOpen());
        QVERIFY(spec->BtnStartStop->isEnabled() || spec->BtnMeasure->isEnabled());
        action_ = Action::Measure;
        Read(c);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(c->gnspec, before + 1);
        QVERIFY2(dialogs_->messages.isEmpty(), qPrintable(dialogs_->messages.join(" | ")));
        return;
      }
    }
    QCoreApplication::processEvents();
    // No message: the user closed a window, nothing went away.
    QVERIFY2(dialogs_->messages.isEmpty(), qPrintable(dialogs_->messages.join(" | ")));
    QVERIFY(!App::InstrumentConnected);
    QVERIFY(!PR655::SerConPR || !PR655::SerConPR->IsOpen());
    QCOMPARE(Window()->BtnConnect()->text(), QString("Connect"));
    CheckMeasuringWindow();
    CheckNothingRuns();
    QCOMPARE(c->gnspec, before);
  }

  // The PR-670's specimen type changed in the instrument window while
  // measuring windows of the type before are open: each of them closes (a
  // display's window left open would store the display's radiance as a
  // reflectance, its readings typed as the type chosen), the monitor patch
  // with the display's windows, and the PR-670 stays connected: the new type
  // calibrates, its window opens from the collection's button and measures
  // specimens of that type.
  void aTypeChangeClosesTheWindowsOfTheTypeBefore_data() {
    QTest::addColumn<bool>("fromMonitor");
    QTest::addColumn<bool>("chart");  // the display's chart window open besides its specimens'
    QTest::newRow("display to reflective, the display's chart and specimens open") << true << true;
    QTest::newRow("display to reflective, the display's specimens open") << true << false;
    QTest::newRow("reflective to display, the reflective specimens open") << false << false;
  }
  void aTypeChangeClosesTheWindowsOfTheTypeBefore() {
    QFETCH(bool, fromMonitor);
    QFETCH(bool, chart);
    row_ = "PR-670";
    action_ = fromMonitor ? Action::MonitorChart : Action::Measure;
    WinCollection* c = ConnectedWithNothingAskedFor();
    if (!c) return;
    QList<QPointer<QWidget>> before;
    if (chart) {
      c->CanBtnMeasChart_Action();
      OpenDisplayChart();
      if (QTest::currentTestFailed()) return;
      before << WinMeasChartEmisMon::Existing();
    }
    monitor_ = fromMonitor;
    c->CanBtnMeasSpec_Action();
    before << SpecWindow();
    for (const QPointer<QWidget>& w : std::as_const(before)) QVERIFY(w && w->isVisible());
    const QPointer<QWidget> patch = WindowLinks::WinMonitorSpec();
    QCOMPARE(patch && patch->isVisible(), fromMonitor);
    dialogs_->messages.clear();

    Choose(Window()->PopType(), fromMonitor ? QStringLiteral("Reflective") : QStringLiteral("Emissive-Monitor"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QPointer<QWidget>& w : std::as_const(before))
      QVERIFY2(w.isNull() || w->isHidden(), w ? w->metaObject()->className() : "");
    if (patch) QVERIFY(patch->isHidden());
    QCOMPARE(App::SpectrumType, std::int64_t{fromMonitor ? 3 : 1});
    // Connected still, and nothing said but the reflective calibration's own
    // notice; the display needs no calibration: with no window asked for,
    // the PR-670 is ready, and the message says how to open one.
    QVERIFY(PR655::SerConPR && PR655::SerConPR->IsOpen());
    QCOMPARE(Window()->BtnConnect()->text(), QString("Disconnect"));
    QVERIFY(Window()->TxtConnect()->text().startsWith(QStringLiteral("Connected to PR-670")));
    const QStringList notice{QStringLiteral(
        "The reference file for the white tile has not been opened. If you calibrate without the reference "
        "file all calculations will be relative, not absolute.")};
    const QStringList ready{QStringLiteral("The PR-670 is ready to measure. To open a measuring window, click "
                                           "Measure individual specimens or Measure a chart in a collection window.")};
    QCOMPARE(dialogs_->messages, fromMonitor ? notice : ready);

    // The new type with the instrument as it stands (a display needs no calibration).
    monitor_ = !fromMonitor;
    action_ = Action::Measure;
    if (fromMonitor) Window()->BtnCalibrate_Action();
    QVERIFY2(App::InstrumentConnected, qPrintable(Window()->TxtCalibrate()->text()));
    c->CanBtnMeasSpec_Action();
    QVERIFY(SpecWindow() && SpecWindow()->isVisible());
    SpecWindow()->ChkAudio->setChecked(false);
    const std::int64_t kept = c->gnspec;
    Read(c);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(c->gnspec, kept + 1);
    QCOMPARE(Spec(c, kept).Type, std::int64_t{fromMonitor ? 3 : 1});
  }

  // A PR-670 reading lets events through while it talks to the instrument.
  // The type choice is disabled meanwhile, so a key on it changes nothing;
  // a change that reaches it all the same is put back, and said once the
  // reading is done. The reading under way is stored as the display's it
  // was taken for, its window stays open, the choice has its focus again,
  // and the type changes as soon as nothing is being read.
  void aTypeChangeWaitsForTheReadingUnderWay_data() {
    QTest::addColumn<bool>("chart");  // the display chart's walk, else a specimen of the display's window
    QTest::addColumn<bool>("key");    // a key on the choice, else a change of it that reaches its handler
    QTest::newRow("chart walk, a key on the type") << true << true;
    QTest::newRow("chart walk, the type changed") << true << false;
    QTest::newRow("specimen, a key on the type") << false << true;
    QTest::newRow("specimen, the type changed") << false << false;
  }
  void aTypeChangeWaitsForTheReadingUnderWay() {
    QFETCH(bool, chart);
    QFETCH(bool, key);
    row_ = "PR-670";
    action_ = chart ? Action::MonitorChart : Action::Measure;
    monitor_ = true;
    WinCollection* c = ConnectedWithNothingAskedFor();
    if (!c) return;
    if (chart) {
      c->CanBtnMeasChart_Action();
      OpenDisplayChart();
      if (QTest::currentTestFailed()) return;
    } else {
      c->CanBtnMeasSpec_Action();
      QVERIFY(SpecWindow());
      SpecWindow()->ChkAudio->setChecked(false);
    }
    const QPointer<QWidget> measuring =
        chart ? static_cast<QWidget*>(WinMeasChartEmisMon::Existing()) : static_cast<QWidget*>(SpecWindow());
    QVERIFY(measuring && measuring->isVisible());
    // The readings from here on come from an in-process port, the MS-75 in use.
    const auto lens = std::find(PR655::praccname.begin(), PR655::praccname.end(), "MS-75");
    QVERIFY(lens != PR655::praccname.end());
    const int accessory = static_cast<int>(lens - PR655::praccname.begin());
    const double level = 1.0;
    const bool silent = false;
    PR655::SerConPR = std::make_unique<MeasureTest::ScriptedPort>(MeasureTest::PRAnswers(accessory, level, silent));
    QComboBox* type = Window()->PopType();
    QCOMPARE(type->currentText(), QStringLiteral("Emissive-Monitor"));
    type->setFocus();
    QCOMPARE(Window()->focusWidget(), type);
    dialogs_->messages.clear();
    bool tried = false, enabledMeanwhile = true;
    const auto restore = qScopeGuard([] { Platform::SetDoEventsHook({}); });
    Platform::SetDoEventsHook([&] {
      // Every pass lets the events through, as ever; the first one in a
      // driver call also brings the user's try.
      QCoreApplication::processEvents();
      if (tried || !DriverCall::Busy()) return;
      tried = true;
      enabledMeanwhile = type->isEnabled();
      if (key) QTest::keyClick(type, Qt::Key_Down);
      else Choose(type, QStringLiteral("Reflective"));
    });
    const std::int64_t before = c->gnspec;
    if (chart) WinMeasChartEmisMon::Existing()->BtnStartStop_Action();
    else SpecWindow()->BtnMeasure_Action();
    Platform::SetDoEventsHook({});
    QVERIFY(tried);
    QVERIFY(!enabledMeanwhile);
    QCoreApplication::processEvents();
    QCOMPARE(dialogs_->messages,
             key ? QStringList{} : QStringList{QString::fromLatin1(WinInstrument::kTypeHeldMessage)});
    QCOMPARE(type->currentText(), QStringLiteral("Emissive-Monitor"));
    QVERIFY(type->isEnabled());
    QCOMPARE(Window()->focusWidget(), type);
    QCOMPARE(App::SpectrumType, std::int64_t{1});
    QVERIFY(measuring && measuring->isVisible());
    QCOMPARE(c->gnspec, before + (chart ? 3 : 1));
    for (std::int64_t i = before; i < c->gnspec; ++i) QCOMPARE(Spec(c, i).Type, std::int64_t{1});
    // Nothing is being read now: the type changes, and the display's window closes.
    Choose(type, QStringLiteral("Reflective"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(App::SpectrumType, std::int64_t{3});
    QVERIFY(measuring.isNull() || measuring->isHidden());
  }

  void goneWhileIdle_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<Idle>("idle");
    const struct {
      const char* row;
      std::initializer_list<Idle> states;
    } table[] = {
        {"PR-655", {Idle::Connected, Idle::Measured, Idle::Import, Idle::MidImport, Idle::MidReading}},
        {"PR-670", {Idle::Connected}},
        {"Spectrolino", {Idle::Connected, Idle::Series}},
        {"ColorEye XTH", {Idle::Connected, Idle::Series}},
    };
    const char* names[] = {"connected", "measured", "series", "import", "mid-import", "mid-reading"};
    for (const auto& r : table)
      for (Idle i : r.states)
        QTest::newRow((std::string(r.row) + ", " + names[static_cast<int>(i)]).c_str()) << QString(r.row) << i;
  }

  // The port finds the instrument gone while nothing is asked of it: the
  // windows show so at once, with the one message, and a tick or a click
  // already on its way that meets the loss too says nothing more.
  void goneWhileIdle() {
    QFETCH(QString, row);
    QFETCH(Idle, idle);
    row_ = row.toStdString();
    action_ = idle == Idle::Series ? Action::Series : Action::Measure;
    PlugIn();
    if (idle == Idle::Import) return ImportGone(ImportCut::WhileShown);
    if (idle == Idle::MidImport) return ImportGone(ImportCut::BetweenFiles);

    App::MeasSpecSelected = true;
    App::MeasChartSelected = false;
    WinCollection* c = Collection();
    WinInstrument::Instance();
    Connect();
    QCOMPARE(Window()->BtnConnect()->text(), QString("Disconnect"));
    if (idle != Idle::Connected) {
      Calibrate();
      if (QTest::currentTestFailed()) return;
      SpecWindow()->ChkAudio->setChecked(false);
      Read(c);
      if (QTest::currentTestFailed()) return;
    }
    if (idle == Idle::Series) QVERIFY(SpecWindow()->Timer1->isActive());  // waiting for the button
    const std::int64_t kept = c->gnspec;
    dialogs_->messages.clear();

    if (idle == Idle::MidReading) {
      // The port finds the loss while the reading waits for the instrument:
      // the reading meets it too and says it; the port's own word adds nothing.
      bool cut = false;
      const auto previous = Platform::SetDoEventsHook([&] {
        if (!cut) {
          cut = true;
          port_->HangUp();
        }
      });
      SpecWindow()->BtnMeasure_Action();
      Platform::SetDoEventsHook(previous);
      QVERIFY(cut);
    } else {
      port_->HangUp();
    }
    QCoreApplication::processEvents();

    const QStringList lost{QStringLiteral("The connection to the ") + QString::fromStdString(Name()) +
                           QStringLiteral(" was lost.")};
    QCOMPARE(dialogs_->messages, lost);
    CheckInstrumentWindow();
    CheckMeasuringWindow();
    CheckPortClosed();
    CheckNothingRuns();
    QCOMPARE(c->gnspec, kept);
    // A tick and a click that were on their way when the port found it.
    if (WinMeasSpec* w = SpecWindow()) {
      w->Timer1_Action();
      w->BtnMeasure_Action();
    }
    QCoreApplication::processEvents();
    QCOMPARE(dialogs_->messages, lost);

    // Back again: it connects and measures.
    dialogs_->messages.clear();
    PlugIn();
    Connect();
    QVERIFY(Window()->TxtConnect()->text().startsWith("Connected to "));
    if (idle == Idle::Connected) return;
    Calibrate();
    if (QTest::currentTestFailed()) return;
    Read(c);
    QVERIFY(c->gnspec > kept);
  }

  void goneMidAction_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<Action>("action");
    QTest::addColumn<bool>("transmissive");
    const struct {
      const char* row;
      std::initializer_list<Action> actions;
      bool transmissive = false;
    } table[] = {
        {"i1Pro SIMULATOR-1001",
         {Action::Calibrate, Action::Measure, Action::Series, Action::Light, Action::Chart, Action::MonitorChart}},
        {"eXact", {Action::Calibrate, Action::Series, Action::Chart}},
        {"FD-7", {Action::Calibrate, Action::Series, Action::Light, Action::Chart}},
        {"PR-655",
         {Action::Connect, Action::Calibrate, Action::Measure, Action::Chart, Action::MonitorChart, Action::Import}},
        {"PR-670", {Action::Measure}},
        {"Spectrolino", {Action::Connect, Action::Calibrate, Action::Measure, Action::Series, Action::Chart}},
        {"ColorEye XTH", {Action::Connect, Action::Calibrate, Action::Series, Action::Chart}},
        // The transmissive windows, on the light box.
        {"i1Pro SIMULATOR-1001", {Action::Calibrate, Action::Measure, Action::Series, Action::Chart}, true},
        {"PR-655", {Action::Calibrate, Action::Measure}, true},
        {"Spectrolino", {Action::Calibrate, Action::Series}, true},
    };
    const char* names[] = {"connect", "calibrate", "measure", "series", "light series", "chart", "display chart",
                           "import"};
    for (const auto& r : table)
      for (Action a : r.actions)
        QTest::newRow((std::string(r.row) + ", " + (r.transmissive ? "transmissive " : "") +
                       names[static_cast<int>(a)])
                          .c_str())
            << QString(r.row) << a << r.transmissive;
  }

  void goneMidAction() {
    QFETCH(QString, row);
    QFETCH(Action, action);
    QFETCH(bool, transmissive);
    row_ = row.toStdString();
    action_ = action;
    trans_ = transmissive;
    PlugIn();
    if (action_ == Action::Import) return ImportGone(ImportCut::AsAsked);

    const bool chart = action_ == Action::Chart || action_ == Action::MonitorChart;
    App::MeasSpecSelected = !chart;
    App::MeasChartSelected = chart;
    WinCollection* c = Collection();
    WinInstrument::Instance();
    if (action_ != Action::Connect) {
      Connect();
      QCOMPARE(Window()->BtnConnect()->text(), QString("Disconnect"));
    }
    if (action_ == Action::Calibrate) PrepareCalibration();
    if (action_ != Action::Connect && action_ != Action::Calibrate) {
      Calibrate();
      if (QTest::currentTestFailed()) return;
      if (WinMeasSpec* w = SpecWindow()) w->ChkAudio->setChecked(false);
      if (WinMeasChart* w = ChartWindow()) {
        w->ChkAudio->setChecked(false);
        QVERIFY(w->TakeChart(Chart()));
      }
      if (action_ == Action::MonitorChart) OpenDisplayChart();
      Read(c);  // a specimen measured before the instrument goes
      if (QTest::currentTestFailed()) return;
    }
    const std::int64_t kept = c->gnspec;
    const std::string firstId = kept > 0 ? c->spec(0)->Id1 : std::string();
    dialogs_->messages.clear();

    ActWhileCut();

    // One message, the instrument's own, in plain words.
    QCOMPARE(dialogs_->messages, QStringList{QStringLiteral("The connection to the ") + QString::fromStdString(Name()) +
                                             QStringLiteral(" was lost.")});
    CheckInstrumentWindow();
    CheckMeasuringWindow();
    CheckPortClosed();
    CheckNothingRuns();
    QCOMPARE(c->gnspec, kept);
    if (kept > 0) QCOMPARE(c->spec(0)->Id1, firstId);

    // Once the instrument is back it connects, calibrates and measures again,
    // without restarting anything.
    dialogs_->messages.clear();
    PlugIn();
    Connect();
    QCOMPARE(Window()->BtnConnect()->text(), QString("Disconnect"));
    QVERIFY(Window()->TxtConnect()->text().startsWith("Connected to "));
    // The last calibration's green and bold outcome is not carried over to the prompts.
    QVERIFY(!Window()->TxtCalibrate()->font().bold());
    if (action_ == Action::Connect) return;
    Calibrate();
    if (action_ == Action::Calibrate || QTest::currentTestFailed()) return;
    Read(c);
    QVERIFY(c->gnspec > kept);
  }

  // A measuring window opened from the collection's button while the
  // instrument was connected (no request waits in the instrument window),
  // the instrument lost as the window measures, then connected (and
  // calibrated) again through the instrument window: the same window offers
  // Start and Measure as an opening with the instrument connected does (the
  // chart windows as after their chart was opened), with its chart kept,
  // and both measure.
  void aWindowOpenedFromTheCollectionWorksAgain_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<Action>("action");
    QTest::addColumn<bool>("monitor");
    QTest::newRow("Spectrolino, monitor specimens") << "Spectrolino" << Action::Measure << true;
    QTest::newRow("PR-670, monitor chart walk") << "PR-670" << Action::MonitorChart << false;
    QTest::newRow("i1Pro, reflective chart walk") << "i1Pro SIMULATOR-1001" << Action::Chart << false;
  }
  void aWindowOpenedFromTheCollectionWorksAgain() {
    QFETCH(QString, row);
    QFETCH(Action, action);
    QFETCH(bool, monitor);
    row_ = row.toStdString();
    action_ = action;
    monitor_ = monitor;
    WinCollection* c = ConnectedWithNothingAskedFor();
    if (!c) return;
    const bool chart = action_ != Action::Measure;
    QVERIFY(!(chart ? MeasurementWindows::IsVisible("WinMeasChartEmisMon") ||
                          MeasurementWindows::IsVisible("WinMeasChartRefl")
                    : MeasurementWindows::IsVisible("WinMeasSpecEmisMon")));  // nothing asked for one
    if (chart) c->CanBtnMeasChart_Action();
    else c->CanBtnMeasSpec_Action();
    const QPointer<QWidget> window = chart ? (action_ == Action::MonitorChart
                                                  ? static_cast<QWidget*>(WinMeasChartEmisMon::Existing())
                                                  : static_cast<QWidget*>(ChartWindow()))
                                           : static_cast<QWidget*>(SpecWindow());
    QVERIFY(window && window->isVisible());
    if (action_ == Action::MonitorChart) OpenDisplayChart();
    if (action_ == Action::Chart) {
      ChartWindow()->ChkAudio->setChecked(false);
      QVERIFY(ChartWindow()->TakeChart(Chart()));
    }
    if (!chart) SpecWindow()->ChkAudio->setChecked(false);
    Read(c);
    if (QTest::currentTestFailed()) return;
    const std::int64_t kept = c->gnspec;
    dialogs_->messages.clear();
    ActWhileCut();
    QCOMPARE(dialogs_->messages, QStringList{QStringLiteral("The connection to the ") + QString::fromStdString(Name()) +
                                             QStringLiteral(" was lost.")});
    CheckMeasuringWindow();

    dialogs_->messages.clear();
    PlugIn();
    Connect();
    Calibrate();
    if (QTest::currentTestFailed()) return;
    QVERIFY(window);
    if (action_ == Action::MonitorChart) {
      WinMeasChartEmisMon* w = WinMeasChartEmisMon::Existing();
      QCOMPARE(static_cast<QWidget*>(w), window.data());
      QVERIFY(w->BtnOpenChart->isEnabled() && w->BtnStartStop->isEnabled());
      QCOMPARE(w->TxtChartName->text(), QStringLiteral("Greys"));  // the chart kept
      Read(c);  // the walk, by Start
      if (QTest::currentTestFailed()) return;
      // Step by step, by Measure.
      w->ChkAutoMeasure->setChecked(false);
      w->ChkAutoMeasure_Action();
      QVERIFY(w->BtnMeasure->isEnabled());
      const std::int64_t walked = c->gnspec;
      w->BtnMeasure_Action();
      QCOMPARE(c->gnspec, walked + 1);
    } else if (chart) {
      WinMeasChart* w = ChartWindow();
      QCOMPARE(static_cast<QWidget*>(w), window.data());
      QVERIFY(w->BtnStartStop->isEnabled() && w->BtnMeasure->isEnabled());
      QCOMPARE(w->walk.npatches(), std::int64_t{3});  // the chart kept
      Read(c);
    } else {
      WinMeasSpec* w = SpecWindow();
      QCOMPARE(static_cast<QWidget*>(w), window.data());
      QVERIFY(w->BtnStartStop->isEnabled());
      Read(c);  // Start, then Measure
    }
    if (QTest::currentTestFailed()) return;
    QVERIFY(c->gnspec > kept);
    QVERIFY2(dialogs_->messages.isEmpty(), qPrintable(dialogs_->messages.join(" | ")));
  }

 private:
  // The PR-655's memory import window, and the instrument going away: as the
  // import asks for the first stored file, while the window only shows the
  // stored files, or while the import lets events run before asking for a
  // file's records (which then meets the loss too).
  enum class ImportCut { AsAsked, WhileShown, BetweenFiles };
  void ImportGone(ImportCut how) {
    auto* w = qobject_cast<WinImportPR655*>(WindowLinks::WinImportPR655());
    QVERIFY(w);
    auto connect = [&] {
      w->PopPort()->showPopup();
      w->PopPort()->hidePopup();
      Choose(w->PopPort(), QString::fromStdString(port_->sim().PortPath()));
      w->BtnConnect()->click();
    };
    connect();
    QCOMPARE(w->BtnConnect()->text(), QString("Disconnect"));
    QVERIFY(w->LstDirectory()->topLevelItemCount() > 0);
    w->LstDirectory()->topLevelItem(0)->setSelected(true);
    dialogs_->messages.clear();
    if (how == ImportCut::AsAsked) {
      Cut(true);
      w->BtnImport_Action();
    } else if (how == ImportCut::BetweenFiles) {
      bool cut = false;
      const auto previous = Platform::SetDoEventsHook([&] {
        if (!cut && !DriverCall::Busy()) {
          cut = true;
          port_->HangUp();
        }
      });
      w->BtnImport_Action();
      Platform::SetDoEventsHook(previous);
      QVERIFY(cut);
      // The file's window, made before its records were asked for, went again with nothing in it.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      for (QWidget* top : AppWindows::WindowList()) {
        auto* made = qobject_cast<WinCollection*>(top);
        QVERIFY2(!made || collections_.contains(made), qPrintable(top->windowTitle()));
      }
    } else {
      port_->HangUp();
    }
    QCoreApplication::processEvents();
    // An import cut short says what became of the stored file under way.
    const QStringList lost{how == ImportCut::WhileShown
                               ? QString("The connection to the PR-655 was lost.")
                               : QString("The connection to the PR-655 was lost while LAMPS.mea was being imported, "
                                         "so nothing of that stored file was kept. It is still in the instrument's "
                                         "memory: connect again to import it.")};
    QCOMPARE(dialogs_->messages, lost);
    QCOMPARE(w->TxtConnect()->text(), QString("No PR-655 connected"));
    QCOMPARE(w->BtnConnect()->text(), QString("Connect"));
    QVERIFY(!w->BtnImport()->isEnabled());
    QCOMPARE(w->LstDirectory()->topLevelItemCount(), 0);
    QVERIFY(!PR655::SerConPR->IsOpen());
    CheckNothingRuns();
    w->BtnImport_Action();  // a click on its way
    QCOMPARE(dialogs_->messages, lost);
    // Back again: it connects.
    PlugIn();
    connect();
    QCOMPARE(w->TxtConnect()->text(), QString("Connected to SIMULATOR-PR-655"));
  }
};

QTEST_MAIN(InstrumentLostTest)
#include "instrument_lost_qtest.moc"
