// The instrument window on the offscreen platform, driven through its
// handlers and controls, with the stand-in libraries and simulated serial
// instruments in place of the hardware.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QMouseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <map>

#include "app/app.h"
#include "app/window_links.h"
#include "colour/specimen.h"
#include "instruments/coloreye_xth.h"
#include "instruments/exact_module.h"
#include "instruments/fd7_module.h"
#include "instruments/i1pro_module.h"
#include "instruments/instrument_dialogs.h"
#include "instruments/measurement_windows.h"
#include "instruments/pr655.h"
#include "instruments/serial_transport.h"
#include "instruments/spectrolino.h"
#include "instruments/vendor_library.h"
#include "instruments/win_import_pr655.h"
#include "instruments/win_instrument.h"
#include "instruments_support.h"
#include "serial_sim.h"
#include "platform/event_loop.h"
#include "platform/form_fit.h"
#include "platform/ticks.h"
#include "platform/recording_dialogs.h"

namespace {

int g_beeps = 0;
void CountBeep() { ++g_beeps; }

bool Shown(const QWidget* w) { return !w->isHidden(); }

// The texts of the window's visible labels that are not shown whole in the
// font the form gives them: a one-line label wider than its room, a label
// that wraps into more lines than its height holds.
QStringList CutTexts(QWidget* w) {
  QStringList cut;
  for (QLabel* l : w->findChildren<QLabel*>()) {
    if (!l->isVisibleTo(w) || l->text().isEmpty()) continue;
    const bool whole = l->wordWrap() ? l->heightForWidth(l->width()) <= l->height()
                                     : QFontMetrics(l->font()).horizontalAdvance(l->text()) <= l->contentsRect().width();
    if (!whole) cut << l->text();
  }
  return cut;
}
QColor TextColour(const QLabel* l) { return l->palette().color(QPalette::WindowText); }

// A stand-in measurement window registered under a name; `closed` counts
// the times it was told that its instrument's port was closed.
struct FakeWindow {
  QPointer<QWidget> w;
  int opened = 0;
  int closed = 0;
  void Register(const std::string& name) {
    MeasurementWindows::Register(name, {[this] { return w.data(); },
                                        [this] {
                                          if (!w) w = new QWidget;
                                          ++opened;
                                          return w.data();
                                        },
                                        [this](MeasurementWindows::Link link) {
                                          if (w && link == MeasurementWindows::Link::Closed) ++closed;
                                        }});
  }
};
// Stand-ins registered for one test, by name: unregistered, their windows
// deleted, when the test ends, also when a check fails part-way.
struct FakeWindows {
  std::map<std::string, FakeWindow> fakes;
  FakeWindow& operator[](const std::string& name) {
    auto [it, added] = fakes.try_emplace(name);
    if (added) it->second.Register(name);
    return it->second;
  }
  ~FakeWindows() {
    for (auto& [name, fake] : fakes) {
      MeasurementWindows::Unregister(name);
      delete fake.w;
    }
  }
};

}  // namespace

class WinInstrumentTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<InstrumentTest::FastTicks> ticks_;
  std::unique_ptr<RecordingDialogs> dialogs_;

  WinInstrument* Open(bool spec = true) {
    App::MeasSpecSelected = spec;
    App::MeasChartSelected = !spec;
    return WinInstrument::Instance();
  }
  static void Choose(QComboBox* c, const QString& text) {
    const int i = c->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    c->setCurrentIndex(i);
  }
  static void Close(WinInstrument* w) {
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

 private slots:
  void init() {
    ticks_ = std::make_unique<InstrumentTest::FastTicks>();
    dialogs_ = std::make_unique<RecordingDialogs>();
    InstrumentTest::ResetStandins();
    InstrumentDialogs::SetBeepHook(CountBeep);
    g_beeps = 0;
    SerialPorts::SetPortNames(std::vector<std::string>{});
    App::RelSpecimen = std::make_shared<Specimen>();
    App::PR_RefSpecimen = std::make_shared<Specimen>();
    App::InstrumentConnected = false;
    App::LightThreshold = 0.08;
  }
  void cleanup() {
    if (WinInstrument::Existing()) Close(WinInstrument::Existing());
    if (WinImportPR655* w = WinImportPR655::Existing()) {
      w->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    SerialPorts::SetPortNames(std::nullopt);
    for (const char* n : {"WinMeasSpecRefl", "WinMeasSpecTrans", "WinMeasSpecEmis", "WinMeasSpecEmisMon",
                          "WinMeasChartRefl", "WinMeasChartTrans", "WinMeasChartEmisMon"})
      MeasurementWindows::Unregister(n);
    dialogs_.reset();
    ticks_.reset();
    VendorLibrary::SetFolder("");
  }

  void openingListsInstrumentsAndPorts() {
    I1ProModule::I1SetGlobalOption("SimDevices", "2");
    SerialPorts::SetPortNames(std::vector<std::string>{"A", "B", "C"});
    WinInstrument* w = Open();
    QCOMPARE(WinInstrument::Instance(), w);  // one window
    QCOMPARE(w->windowTitle(), QString("Instrument Connection"));
    QStringList rows;
    for (int i = 0; i < w->PopInstrument()->count(); ++i) rows << w->PopInstrument()->itemText(i);
    QCOMPARE(rows, (QStringList{"i1Pro SIMULATOR-1001", "i1Pro SIMULATOR-1002", "eXact", "FD-7", "Spectrolino",
                                "ColorEye XTH", "PR-655", "PR-670"}));
    QCOMPARE(w->PopInstrument()->currentIndex(), -1);
    QCOMPARE(w->PopPort()->count(), 3);
    QCOMPARE(w->PopPort()->currentIndex(), -1);
    QCOMPARE(App::ni1Devices, 2);
    QCOMPARE(App::i1DeviceRev[1], std::string("E"));
    QVERIFY(!Shown(w->GrpOptions()));
    QVERIFY(!Shown(w->GrpCalibration()));
    QCOMPARE(w->PopBaud()->currentText(), QString("9600"));
    QCOMPARE(w->fdmeasmode, 0);
    // The third row (second device) picks the second handle.
    w->PopInstrument()->setCurrentIndex(1);
    QCOMPARE(App::Instrument, std::string("i1Pro"));
    QCOMPARE(App::i1Device, App::i1DeviceList[1]);
    Close(w);
    QVERIFY(!App::InstrumentConnected && !App::MeasSpecSelected && !App::MeasChartSelected);
  }

  // The ports named in QUORVEL_SERIAL_PORTS (a simulator's pseudo-terminal)
  // follow the system's ports; names that are no device are left out.
  void portsNamedInTheVariableAreOffered() {
    Standin::SerialSimulator sim(Standin::Protocol::Spectrolino);
    QVERIFY(sim.Ok());
    InstrumentTest::PortsVariable variable(sim.PortPath() + ":/etc:no such port:");
    WinInstrument* w = Open();
    QStringList ports;
    for (int i = 0; i < w->PopPort()->count(); ++i) ports << w->PopPort()->itemText(i);
    QVERIFY(!ports.isEmpty());
    QCOMPARE(ports.last(), QString::fromStdString(sim.PortPath()));
    QCOMPARE(ports.count(QString::fromStdString(sim.PortPath())), 1);
    QVERIFY(!ports.contains(QStringLiteral("/etc")) && !ports.contains(QStringLiteral("no such port")));
    QCOMPARE(w->PopPort()->currentIndex(), -1);
    Close(w);
  }

  // The two windows that connect a serial instrument on the port the user
  // chooses (this one and the PR-655 memory import window), one scenario for
  // both. Two instruments, and the one listed first goes away: the port chosen
  // is the port opened, found by its name; a chosen port that went away is
  // said to be gone, by its name, and nothing else is opened in its place; the
  // list shows the ports there are whenever it is opened.
  void thePortChosenIsThePortOpened_data() {
    QTest::addColumn<bool>("importWindow");
    QTest::newRow("instrument window") << false;
    QTest::newRow("PR-655 import window") << true;
  }
  void thePortChosenIsThePortOpened() {
    QFETCH(bool, importWindow);
    auto first = std::make_unique<InstrumentTest::SimulatedPort>(Standin::Protocol::PR655);
    InstrumentTest::SimulatedPort second(Standin::Protocol::PR655);
    const QString gone = QString::fromStdString(first->sim().PortPath());
    const QString kept = QString::fromStdString(second.sim().PortPath());
    SerialPorts::SetPortNames(std::vector<std::string>{gone.toStdString(), kept.toStdString()});
    // What the scenario needs of a window: its port list, its Connect (or
    // Disconnect) button, what it says of the connection.
    QComboBox* ports = nullptr;
    std::function<void(const QString&)> choose;
    std::function<void()> connect;
    std::function<QString()> status;
    QString connected, none, disconnected;
    if (importWindow) {
      auto* w = qobject_cast<WinImportPR655*>(WindowLinks::WinImportPR655());
      QVERIFY(w);
      ports = w->PopPort();
      choose = [w](const QString& port) { Choose(w->PopPort(), port); };
      connect = [w] { w->BtnConnect()->click(); };
      status = [w] { return w->TxtConnect()->text(); };
      connected = "Connected to SIMULATOR-PR-655";
      none = disconnected = "No PR-655 connected";
    } else {
      WinInstrument* w = Open();
      ports = w->PopPort();
      choose = [w](const QString& port) {
        Choose(w->PopInstrument(), "PR-655");
        Choose(w->PopPort(), port);
      };
      connect = [w] { w->BtnConnect_Action(); };
      status = [w] { return w->TxtConnect()->text(); };
      connected = "Connected to PR-655 SN SIMULATOR-PR-655";
      none = "No instrument connected";
      disconnected = "";  // the user's own disconnection says nothing
    }
    QCOMPARE(ports->count(), 2);
    // The first instrument is switched off: the system lists the other.
    first.reset();
    SerialPorts::SetPortNames(std::vector<std::string>{kept.toStdString()});
    choose(kept);
    connect();
    QCOMPARE(status(), connected);
    QVERIFY(dialogs_->messages.isEmpty());
    connect();  // disconnected
    QCOMPARE(status(), disconnected);

    // The list the window still shows names the gone port: choosing it says
    // the port is gone, and nothing else is opened in its place.
    choose(gone);
    second.sim().ClearReceived();
    connect();
    QCOMPARE(dialogs_->messages, QStringList{QString::fromStdString(SerialPorts::GoneMessage(gone.toStdString()))});
    QVERIFY(dialogs_->messages[0].startsWith("The port " + gone + " is no longer there"));
    QCOMPARE(status(), none);
    QVERIFY(second.sim().Received().empty());
    QCOMPARE(ports->findText(gone), -1);  // and it left the list

    // A port plugged in later shows as soon as the list is opened.
    InstrumentTest::SimulatedPort later(Standin::Protocol::PR655);
    const QString laterPort = QString::fromStdString(later.sim().PortPath());
    SerialPorts::SetPortNames(std::vector<std::string>{kept.toStdString(), laterPort.toStdString()});
    choose(kept);
    ports->showPopup();
    QStringList shown;
    for (int i = 0; i < ports->count(); ++i) shown << ports->itemText(i);
    ports->hidePopup();
    QCOMPARE(shown, (QStringList{kept, laterPort}));
    QCOMPARE(ports->currentText(), kept);  // the choice stays while its port is there
    choose(laterPort);
    connect();
    QCOMPARE(status(), connected);
  }

  // Closing the window with the XTH connected but not calibrated leaves its
  // port open; its going away later is said nowhere, as no window shows it.
  void anInstrumentLeftByTheClosedWindowGoesUnsaid() {
    InstrumentTest::SimulatedPort port(Standin::Protocol::ColorEyeXTH);
    WinInstrument* w = Open();
    Choose(w->PopInstrument(), "ColorEye XTH");
    w->PopPort()->setCurrentIndex(0);
    w->BtnConnect_Action();
    QCOMPARE(w->BtnConnect()->text(), QString("Disconnect"));
    Close(w);
    QVERIFY(ColorEyeXTH::SerConXTH->IsOpen());
    port.HangUp();
    QCoreApplication::processEvents();
    QVERIFY2(dialogs_->messages.isEmpty(), qPrintable(dialogs_->messages.join(" | ")));
    QVERIFY(!ColorEyeXTH::SerConXTH->IsOpen());
  }

  // The XTH takes ten seconds to connect: meanwhile the window says so and
  // the button takes no click, and a click queued then does not disconnect
  // the instrument the moment it is connected.
  void connectingSaysSoAndIgnoresClicksMeanwhile() {
    InstrumentTest::SimulatedPort port(Standin::Protocol::ColorEyeXTH);
    WinInstrument* w = Open();
    Choose(w->PopInstrument(), "ColorEye XTH");
    w->PopPort()->setCurrentIndex(0);
    QString during;
    bool enabledDuring = true;
    bool clicked = false;
    Platform::YieldHook previous;
    previous = Platform::SetYieldHook([&] {
      if (!clicked) {
        clicked = true;
        during = w->TxtConnect()->text();
        enabledDuring = w->BtnConnect()->isEnabled();
        // The user clicks again while the window waits; the click is queued.
        const QPointF at = QRectF(w->BtnConnect()->rect()).center();
        QCoreApplication::postEvent(w->BtnConnect(), new QMouseEvent(QEvent::MouseButtonPress, at, w->BtnConnect()->mapToGlobal(at),
                                                                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(w->BtnConnect(), new QMouseEvent(QEvent::MouseButtonRelease, at, w->BtnConnect()->mapToGlobal(at),
                                                                     Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
      }
      previous();
    });
    w->BtnConnect_Action();
    Platform::SetYieldHook(previous);
    QCoreApplication::processEvents();  // back in the event loop
    QVERIFY(clicked);
    QCOMPARE(during, QString("Connecting..."));
    QVERIFY(!enabledDuring);
    QCOMPARE(w->TxtConnect()->text(), QString("Connected to ColorEye SN SIMULATOR-XTH01"));
    QCOMPARE(w->BtnConnect()->text(), QString("Disconnect"));
    QVERIFY(w->BtnConnect()->isEnabled());
    QVERIFY(ColorEyeXTH::SerConXTH->IsOpen());
  }

  void missingI1ProLibraryOnlyDisablesTheI1Pro() {
    QTemporaryDir empty;
    VendorLibrary::SetFolder(empty.path().toStdString());
    SerialPorts::SetPortNames(std::vector<std::string>{"A"});
    WinInstrument* w = Open();
    QCOMPARE(w->PopInstrument()->count(), 6);
    QCOMPARE(w->PopInstrument()->itemText(0), QString("eXact"));
    QCOMPARE(w->PopPort()->count(), 1);  // the opening went on
    QCOMPARE(dialogs_->messages.size(), 1);
    QVERIFY(dialogs_->messages[0].contains("i1Pro64.dll"));
    // The eXact's library is missing too: its Connect says so and nothing connects.
    Choose(w->PopInstrument(), "eXact");
    w->BtnConnect_Action();
    QCOMPARE(dialogs_->messages.size(), 2);
    QVERIFY(dialogs_->messages[1].contains("eXact.dll"));
    QCOMPARE(w->BtnConnect()->text(), QString("Connect"));
  }

  void instrumentChoiceArrangesTheConnection() {
    SerialPorts::SetPortNames(std::vector<std::string>{"A"});
    WinInstrument* w = Open();
    struct Case {
      const char* row;
      bool port, baud, connect;
    } cases[] = {{"eXact", false, false, true},       {"FD-7", false, false, true}, {"ColorEye XTH", true, false, true},
                 {"PR-655", true, false, false},      {"Spectrolino", true, true, false}, {"PR-670", true, false, false}};
    for (const auto& c : cases) {
      Choose(w->PopInstrument(), c.row);
      QCOMPARE(Shown(w->PopPort()), c.port);
      QCOMPARE(Shown(w->PopBaud()), c.baud);
      QCOMPARE(w->BtnConnect()->isEnabled(), c.connect);
      QVERIFY(Shown(w->GrpConnection()));
    }
    w->PopBaud()->setCurrentIndex(3);  // a baud rate enables Connect just as a port does
    QVERIFY(w->BtnConnect()->isEnabled());
    Choose(w->PopInstrument(), "ColorEye XTH");
    QCOMPARE(App::SpectrumType, 3);
    // No port chosen: only the port message.
    w->BtnConnect_Action();
    QCOMPARE(dialogs_->messages, QStringList{"A port must be selected before connecting to the instrument."});
    QCOMPARE(w->BtnConnect()->text(), QString("Connect"));
  }

  void i1ProConnectCalibrateAndOpenTheWindow() {
    FakeWindow refl;
    refl.Register("WinMeasSpecRefl");
    WinInstrument* w = Open();
    Choose(w->PopInstrument(), "i1Pro SIMULATOR-1001");
    w->BtnConnect_Action();
    QCOMPARE(w->BtnConnect()->text(), QString("Disconnect"));
    QCOMPARE(w->TxtConnect()->text(), QString("Connected to i1Pro SN SIMULATOR-1001"));
    QCOMPARE(TextColour(w->TxtConnect()), QColor(0, 160, 0));
    QCOMPARE(w->LblInstrSerNum()->text(), QString("SIMULATOR-1001"));
    QVERIFY(!w->PopInstrument()->isEnabled());
    QVERIFY(Shown(w->GrpOptions()));
    QCOMPARE(w->PopType()->count(), 5);  // ambient modes offered
    QCOMPARE(w->PopType()->currentIndex(), -1);

    Choose(w->PopType(), "Reflective");
    QCOMPARE(App::SpectrumType, 3);
    QCOMPARE(w->TxtFilter()->text(), QString("None"));  // HasUVcutFilter "0"
    QCOMPARE(w->TxtGeometry()->text(), QString("45:0"));
    QCOMPARE(w->TxtAperture()->text(), QString("4 mm"));
    QCOMPARE(w->PopIlluminant()->count(), 4);             // revision E
    QCOMPARE(w->PopIlluminant()->currentText(), QString("M0 (Illum. A)"));
    QCOMPARE(w->TxtCalibrate()->text(), QString("Place the i1Pro on the white calibration tile, then click Calibrate."));
    QVERIFY(w->BtnCalibrate()->isEnabled());

    // Not on the white tile: the library's text in red, the button usable again.
    I1ProModule::I1SetGlobalOption("SimOnWhiteTile", "0");
    w->BtnCalibrate_Action();
    QCOMPARE(w->TxtCalibrate()->text(), QString("Not on white tile"));
    QCOMPARE(TextColour(w->TxtCalibrate()), QColor(224, 0, 0));
    QVERIFY(w->BtnCalibrate()->isEnabled());
    QVERIFY(!App::InstrumentConnected);

    I1ProModule::I1SetGlobalOption("SimOnWhiteTile", "1");
    Choose(w->PopIlluminant(), "M1 (D50)");
    w->BtnCalibrate_Action();
    QCOMPARE(w->TxtCalibrate()->text(), QString("Calibration successful."));
    QCOMPARE(TextColour(w->TxtCalibrate()), QColor(0, 160, 0));
    QVERIFY(App::InstrumentConnected);
    QCOMPARE(App::Instrument, std::string("i1Pro"));
    QCOMPARE(App::InstrumentIlluminant, std::string("D50"));
    QCOMPARE(App::InstrumentFilter, std::string("None"));
    QCOMPARE(App::InstrumentGeometry, std::string("45:0"));
    QCOMPARE(refl.opened, 1);
    QVERIFY(refl.w && refl.w->isVisible());
    // A second completed calibration shows the same window again.
    w->BtnCalibrate_Action();
    QCOMPARE(refl.opened, 2);

    // The device refuses its readings mid-series: a refused reading beeps and
    // its driver's error replaces "Connected to …", in red.
    const int beeps = g_beeps;
    I1ProModule::I1SetGlobalOption("SimFault", "I1_GetButtonStatusD=52");
    QVERIFY(!I1ProModule::I1ButtonPressed(App::i1Device));  // Start's poll: shown, not sounded
    QCOMPARE(w->TxtConnect()->text(), QString("i1Pro error reported: Device communication error"));
    QCOMPARE(TextColour(w->TxtConnect()), QColor(224, 0, 0));
    QCOMPARE(g_beeps, beeps);
    w->TxtConnect()->clear();
    I1ProModule::I1SetGlobalOption("SimFault", "I1_TriggerMeasurement=52");
    I1ProModule::I1Refused(I1ProModule::I1TriggerMeasurement(App::i1Device));
    QCOMPARE(w->TxtConnect()->text(), QString("i1Pro error reported: Device communication error"));
    QCOMPARE(g_beeps, beeps + 1);
    I1ProModule::I1SetGlobalOption("SimFault", "");

    // Disconnection closes the measurement window and resets the window; the
    // status line is empty and black (an instrument that went away is said
    // in red: instrument_lost_qtest).
    w->BtnConnect_Action();
    QVERIFY(!refl.w->isVisible());
    QCOMPARE(w->BtnConnect()->text(), QString("Connect"));
    QCOMPARE(w->TxtConnect()->text(), QString());
    QCOMPARE(TextColour(w->TxtConnect()), QColor(0, 0, 0));
    QVERIFY(w->PopInstrument()->isEnabled());
    QVERIFY(!Shown(w->GrpOptions()) && !Shown(w->GrpCalibration()) && !Shown(w->GrpConnection()));
    QVERIFY(!App::InstrumentConnected);
    QCOMPARE(App::InstrumentSerialNumber, std::string("SIMULATOR-1001"));
    delete refl.w;
    // Without an instrument window a refusal is only sounded.
    Close(w);
    I1ProModule::I1Refused(52);
    QCOMPARE(g_beeps, beeps + 2);
  }

  // The program reaches the window through the shell's accessor; with the
  // stand-in beside the program it connects and calibrates an i1Pro.
  void theProgramsAccessorGivesAWorkingWindow() {
    App::MeasSpecSelected = true;
    auto* w = qobject_cast<WinInstrument*>(WindowLinks::WinInstrument());
    QVERIFY(w);
    QCOMPARE(WindowLinks::WinInstrument(), static_cast<QWidget*>(w));
    Choose(w->PopInstrument(), "i1Pro SIMULATOR-1001");
    w->BtnConnect_Action();
    Choose(w->PopType(), "Emissive-Monitor");
    w->BtnCalibrate_Action();
    QCOMPARE(w->TxtCalibrate()->text(), QString("Calibration successful."));
    QVERIFY(App::InstrumentConnected);
    Close(w);
    QVERIFY(!App::InstrumentConnected);
    WindowLinks::ResetInstrumentLibrary();
  }

  void i1ProTransmissiveTakesTwoClicks() {
    WinInstrument* w = Open(false);
    Choose(w->PopInstrument(), "i1Pro SIMULATOR-1001");
    w->BtnConnect_Action();
    Choose(w->PopType(), "Transmissive");
    w->BtnCalibrate_Action();
    QCOMPARE(w->BtnCalibrate()->text(), QString("Calibrate Trans."));
    QCOMPARE(w->TxtCalibrate()->text(),
             QString("Place the i1Pro on the light box measurement spot then click Calibrate Trans."));
    QVERIFY(!App::InstrumentConnected);
    I1ProModule::I1SetGlobalOption("SimFault", "I1_TriggerMeasurement=52@2");
    w->BtnCalibrate_Action();
    QCOMPARE(w->TxtCalibrate()->text(), QString("Calibration failed."));
    QCOMPARE(w->BtnCalibrate()->text(), QString("Calibrate"));
    QVERIFY(w->BtnCalibrate()->isEnabled());
    w->BtnCalibrate_Action();
    w->BtnCalibrate_Action();
    QVERIFY(App::RelSpecDefined);
    QVERIFY(App::InstrumentConnected);
    // No chart window of that type is registered: a clear message instead.
    QVERIFY(dialogs_->messages.last().contains("transmissive chart measurement window is not available"));
  }

  // The window as it opens, first or again after an instrument went away:
  // no spectrometer chosen, so the connection and everything after it stay
  // hidden and neither Connect nor Calibrate can be pressed (Connect was
  // offered, with the red "No instrument connected", and did nothing). Right
  // after the loss, before the window closes, the lost instrument stays
  // chosen and Connect connects it again.
  void opensWithNothingToConnect_data() {
    QTest::addColumn<bool>("afterLoss");
    QTest::newRow("first opened") << false;
    QTest::newRow("opened again after a loss") << true;
  }
  void opensWithNothingToConnect() {
    QFETCH(bool, afterLoss);
    WinInstrument* w = Open();
    if (afterLoss) {
      Choose(w->PopInstrument(), "i1Pro SIMULATOR-1001");
      w->BtnConnect_Action();
      QCOMPARE(w->BtnConnect()->text(), QString("Disconnect"));
      MeasurementWindows::ConnectionLost("The connection to the i1Pro was lost.");
      QCOMPARE(w->PopInstrument()->currentText(), QString("i1Pro SIMULATOR-1001"));
      QVERIFY(Shown(w->GrpConnection()));
      QVERIFY(w->BtnConnect()->isEnabled());
      QCOMPARE(w->TxtConnect()->text(), QString("No instrument connected"));
      w->BtnConnect_Action();
      QCOMPARE(w->TxtConnect()->text(), QString("Connected to i1Pro SN SIMULATOR-1001"));
      MeasurementWindows::ConnectionLost("The connection to the i1Pro was lost.");
      Close(w);
      w = Open();
    }
    QCOMPARE(w->PopInstrument()->currentIndex(), -1);
    QVERIFY(w->PopInstrument()->isEnabled());
    QVERIFY(!Shown(w->GrpConnection()));
    QVERIFY(!Shown(w->GrpOptions()));
    QVERIFY(!Shown(w->GrpCalibration()));
    QVERIFY(!w->BtnConnect()->isEnabled());
    QVERIFY(!w->BtnCalibrate()->isEnabled());
    // Choosing an instrument offers its connection.
    Choose(w->PopInstrument(), "eXact");
    QVERIFY(Shown(w->GrpConnection()));
    QVERIFY(w->BtnConnect()->isEnabled());
  }

  // A calibration disables its button while it runs, which moved the
  // keyboard focus on to Disconnect: the Space meant for the next step
  // disconnected. The focus is back on the button once it can be pressed.
  void calibrateKeepsTheKeyboardFocus() {
    WinInstrument* w = Open();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    Choose(w->PopInstrument(), "i1Pro SIMULATOR-1001");
    w->BtnConnect_Action();
    Choose(w->PopType(), "Transmissive");
    w->BtnCalibrate()->setFocus(Qt::TabFocusReason);
    QVERIFY(w->BtnCalibrate()->hasFocus());
    QTest::keyClick(w->BtnCalibrate(), Qt::Key_Space);
    QCOMPARE(w->BtnCalibrate()->text(), QString("Calibrate Trans."));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->BtnCalibrate()));
    QCOMPARE(w->BtnConnect()->text(), QString("Disconnect"));
  }

  // Another specimen type starts its own calibration from the first step:
  // the transmissive calibration's second step ("Calibrate Trans.") is not
  // left on the button while the prompt asks to click Calibrate, and the
  // prompt is not in the bold of the outcome before.
  void aTypeChangeStartsTheCalibrationAgain_data() {
    QTest::addColumn<QString>("row");
    QTest::newRow("i1Pro") << "i1Pro SIMULATOR-1001";
    QTest::newRow("Spectrolino") << "Spectrolino";
  }
  void aTypeChangeStartsTheCalibrationAgain() {
    QFETCH(QString, row);
    InstrumentTest::SimulatedPort port(Standin::Protocol::Spectrolino);
    WinInstrument* w = Open();
    Choose(w->PopInstrument(), row);
    if (row == "Spectrolino") w->PopPort()->setCurrentIndex(0);
    w->BtnConnect_Action();
    Choose(w->PopType(), "Emissive-Monitor");
    w->BtnCalibrate_Action();
    QCOMPARE(w->TxtCalibrate()->text(), QString("Calibration successful."));
    Choose(w->PopType(), "Transmissive");
    QVERIFY(!w->TxtCalibrate()->font().bold());
    w->BtnCalibrate_Action();
    QCOMPARE(w->BtnCalibrate()->text(), QString("Calibrate Trans."));
    Choose(w->PopType(), "Emissive-Monitor");
    QCOMPARE(w->BtnCalibrate()->text(), QString("Calibrate"));
    const QString name = row == "Spectrolino" ? "Spectrolino" : "i1Pro";
    QCOMPARE(w->TxtCalibrate()->text(), "Place the " + name + " on the white calibration tile, then click Calibrate.");
    QCOMPARE(TextColour(w->TxtCalibrate()), QColor(0, 0, 0));
    // The next click calibrates for the type chosen.
    w->BtnCalibrate_Action();
    QCOMPARE(w->TxtCalibrate()->text(), QString("Calibration successful."));
    QVERIFY(App::InstrumentConnected);
    QCOMPARE(App::SpectrumType, 1);
  }

  void i1ProSerialNumberFailure() {
    WinInstrument* w = Open();
    Choose(w->PopInstrument(), "i1Pro SIMULATOR-1001");
    I1ProModule::I1SetGlobalOption("SimFault", "I1_GetOption=52");
    w->BtnConnect_Action();
    QCOMPARE(dialogs_->messages, QStringList{"i1Pro error reported: Device communication error"});
    QCOMPARE(g_beeps, 1);
    QCOMPARE(w->BtnConnect()->text(), QString("Connect"));
  }

  void fd7ConditionsAndCalibration() {
    WinInstrument* w = Open();
    Choose(w->PopInstrument(), "FD-7");
    w->BtnConnect_Action();
    QCOMPARE(w->TxtConnect()->text(), QString("Connected to FD-7 SN 9990001"));
    QCOMPARE(w->PopType()->count(), 2);
    Choose(w->PopType(), "Reflective");
    QCOMPARE(w->TxtGeometry()->text(), QString("45:0"));
    QCOMPARE(w->TxtAperture()->text(), QString("3.5 mm"));
    QCOMPARE(w->TxtCalibrate()->text(), QString("Place the FD-7 on the white calibration tile, then click Calibrate."));
    // Nobody presses: the wait ends at its limit, and the prompt tells, whole,
    // what to do.
    w->BtnCalibrate_Action();
    QCOMPARE(w->TxtCalibrate()->text(),
             QString("Not pressed in 2 minutes: press the FD-7's button after clicking Calibrate."));
    QVERIFY2(FormFit::TextNeeds(w->TxtCalibrate()).height() <= FormFit::TextRoom(w->TxtCalibrate()).height(),
             qPrintable(QString("%1 px of text in %2 px").arg(FormFit::TextNeeds(w->TxtCalibrate()).height())
                            .arg(FormFit::TextRoom(w->TxtCalibrate()).height())));
    Choose(w->PopIlluminant(), "M2 (UV Cut)");
    QCOMPARE(w->fdmeasmode, 160);
    QCOMPARE(w->TxtIlluminant()->text(), QString("A"));
    QCOMPARE(w->TxtFilter()->text(), QString("UV-Cut"));
    Choose(w->PopIlluminant(), "M1 (D50)");
    QCOMPARE(w->fdmeasmode, 2);
    std::int64_t press = 1;
    FD7Module::FD_SetProperty(nullptr, 1005, press);
    w->BtnCalibrate_Action();
    QCOMPARE(w->TxtCalibrate()->text(), QString("Calibration successful."));
    QVERIFY(!w->BtnCalibrate()->isEnabled());  // stays disabled until a type is chosen again
    QCOMPARE(App::InstrumentIlluminant, std::string("D50"));
    std::int64_t condition = -1;
    FD7Module::FD_GetProperty(FD7Module::FDDevice, 4, condition);
    QCOMPARE(condition, 2);
    // A calibration the library refuses shows its code in decimal, unsigned,
    // and leaves the button for another try.
    Choose(w->PopType(), "Reflective");
    std::int64_t refused = 0x80000003LL;
    FD7Module::FD_SetProperty(nullptr, 1106, refused);
    FD7Module::FD_SetProperty(nullptr, 1005, press);
    w->BtnCalibrate_Action();
    QCOMPARE(w->TxtCalibrate()->text(), QString("Calibration failed with error: 2147483651"));
    QVERIFY(w->BtnCalibrate()->isEnabled());
    refused = 0;
    FD7Module::FD_SetProperty(nullptr, 1106, refused);
    // Closing the window releases the FD-7: remote mode off, device closed.
    Close(w);
    QCOMPARE(FD7Module::FDDevice, nullptr);
  }

  void clicksDuringADriverWaitDoNotReenterTheDriver_data() {
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Disconnect") << false;
    QTest::newRow("the close box") << true;
  }

  // While the FD-7 calibration waits for the instrument's button, a second
  // Calibrate click is ignored; Disconnect, or the close box, ends the wait
  // at once and releases the FD-7 once the call has ended, the window
  // disconnected or closed.
  void clicksDuringADriverWaitDoNotReenterTheDriver() {
    QFETCH(bool, closeBox);
    const QPointer<WinInstrument> w = Open();
    Choose(w->PopInstrument(), "FD-7");
    w->BtnConnect_Action();
    Choose(w->PopType(), "Emissive-Light");
    int passes = 0;
    bool stillOpen = false, calibrateOffered = true;
    QString prompt;
    auto previous = Platform::SetDoEventsHook([&] {
      // Every pass lets the events through, as ever: also the one that drops
      // the clicks made while the calibration ran.
      QCoreApplication::processEvents();
      if (++passes == 3) {
        prompt = w->TxtCalibrate()->text();
        calibrateOffered = w->BtnCalibrate()->isEnabled();
        w->BtnCalibrate_Action();  // ignored: no second calibration starts inside the first
        if (closeBox) stillOpen = !w->close();  // put off while the driver waits
        else w->BtnConnect_Action();            // ends the wait, and disconnects once it has ended
      }
    });
    w->BtnCalibrate_Action();
    Platform::SetDoEventsHook(previous);
    QVERIFY(passes >= 3);
    QVERIFY(!calibrateOffered);
    // While the FD-7's own button is awaited, the prompt says the
    // calibration is under way.
    QCOMPARE(prompt, QString("Calibrating..."));
    QVERIFY(!App::InstrumentConnected);
    QVERIFY(w);
    if (closeBox) {
      QVERIFY(stillOpen);
      QCOMPARE(w->TxtCalibrate()->text(), QString("Calibration cancelled."));
    }
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (closeBox) {
      QVERIFY(w.isNull());
    } else {
      QCOMPARE(FD7Module::FDDevice, nullptr);
      QVERIFY(w && w->isVisible());
      QCOMPARE(w->BtnConnect()->text(), QString("Connect"));
      QVERIFY(!w->GrpCalibration()->isVisibleTo(w));
      QVERIFY(!w->BtnCalibrate()->isEnabled());
    }
    QVERIFY(dialogs_->messages.isEmpty());
  }

  // An eXact that refuses its calibration says so, and Calibrate can be tried again.
  void eXactCalibrationRefusedIsShown() {
    WinInstrument* w = Open();
    Choose(w->PopInstrument(), "eXact");
    w->BtnConnect_Action();
    QCOMPARE(w->TxtConnect()->text(), QString("Connected to eXact SN SIMULATOR-EXACT-0001"));
    eXactModule::eXact_Execute("SIM FAIL CalibrateStep");
    w->BtnCalibrate_Action();
    QCOMPARE(w->TxtCalibrate()->text(), QString("Calibration failed."));
    QCOMPARE(TextColour(w->TxtCalibrate()), QColor(224, 0, 0));
    QVERIFY(w->BtnCalibrate()->isEnabled());
    QVERIFY(!App::InstrumentConnected);
    QCOMPARE(w->BtnConnect()->text(), QString("Disconnect"));  // still connected, only not calibrated
  }

  void xthCalibratesWhiteThenBlack() {
    InstrumentTest::SimulatedPort port(Standin::Protocol::ColorEyeXTH);
    FakeWindow chart;
    chart.Register("WinMeasChartRefl");
    WinInstrument* w = Open(false);
    Choose(w->PopInstrument(), "ColorEye XTH");
    w->PopPort()->setCurrentIndex(0);
    w->BtnConnect_Action();
    QCOMPARE(w->TxtConnect()->text(), QString("Connected to ColorEye SN SIMULATOR-XTH01"));
    QCOMPARE(w->BtnCalibrate()->text(), QString("White Calibrate"));
    QCOMPARE(w->TxtType()->text(), QString("Reflective"));
    QCOMPARE(w->PopGeometry()->count(), 2);
    QCOMPARE(App::InstrumentGeometry, std::string("Sphere-SCI"));
    port.sim().SetCalibrationOk(false, true);
    w->BtnCalibrate_Action();
    QCOMPARE(w->TxtCalibrate()->text(), QString("White calibration failed."));
    QCOMPARE(w->BtnCalibrate()->text(), QString("White Calibrate"));
    port.sim().SetCalibrationOk(true, true);
    w->BtnCalibrate_Action();
    QCOMPARE(w->BtnCalibrate()->text(), QString("Black Calibrate"));
    QCOMPARE(w->TxtCalibrate()->text(),
             QString("Remove the white tile, point the opening toward a dark area, then click Black Calibrate."));
    port.sim().SetFault(Standin::ReplyFault::Silent);
    w->BtnCalibrate_Action();  // the instrument stops answering: a message, and the step can be tried again
    QVERIFY(w->TxtCalibrate()->text().contains("did not send its black calibration result"));
    QCOMPARE(w->BtnCalibrate()->text(), QString("Black Calibrate"));
    port.sim().SetFault(Standin::ReplyFault::None);
    w->BtnCalibrate_Action();
    QCOMPARE(w->TxtCalibrate()->text(), QString("Calibration successful."));
    QCOMPARE(App::InstrumentIlluminant, std::string("Xenon"));
    QCOMPARE(chart.opened, 1);
    Close(w);
    QVERIFY(!ColorEyeXTH::SerConXTH->IsOpen());
    delete chart.w;
  }

  // An XTH step takes seconds with the window blocked: a second click of
  // White Calibrate made meanwhile is queued, and reaches the window after
  // the step. It starts nothing: one white step, the prompt for the black
  // one, and the black step only on a click made after that prompt. While
  // the step runs, the button is off and the prompt says so.
  void aClickDuringAnXthStepStartsNothing() {
    InstrumentTest::SimulatedPort port(Standin::Protocol::ColorEyeXTH);
    FakeWindow chart;
    chart.Register("WinMeasChartRefl");
    // Gone with the test, also one that fails half-way.
    struct Gone {
      FakeWindow& f;
      ~Gone() {
        MeasurementWindows::Unregister("WinMeasChartRefl");
        delete f.w;
      }
    } gone{chart};
    WinInstrument* w = Open(false);
    Choose(w->PopInstrument(), "ColorEye XTH");
    w->PopPort()->setCurrentIndex(0);
    w->BtnConnect_Action();
    QPushButton* b = w->BtnCalibrate();
    QCOMPARE(b->text(), QString("White Calibrate"));
    port.sim().ClearReceived();
    QString during;
    bool enabledDuring = true, clicked = false;
    Platform::YieldHook previous;
    previous = Platform::SetYieldHook([&] {
      if (!clicked) {
        clicked = true;
        during = w->TxtCalibrate()->text();
        enabledDuring = b->isEnabled();
        const QPointF at = QRectF(b->rect()).center();
        QCoreApplication::postEvent(b, new QMouseEvent(QEvent::MouseButtonPress, at, b->mapToGlobal(at), Qt::LeftButton,
                                                       Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(b, new QMouseEvent(QEvent::MouseButtonRelease, at, b->mapToGlobal(at),
                                                       Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
      }
      previous();
    });
    QTest::mouseClick(b, Qt::LeftButton);
    Platform::SetYieldHook(previous);
    QCoreApplication::processEvents();  // back in the event loop
    QVERIFY(clicked);
    QCOMPARE(during, QString("Calibrating..."));
    QVERIFY(!enabledDuring);
    QCOMPARE(port.sim().Received(), std::vector<std::string>{"C"});  // one white step, no black one
    QCOMPARE(b->text(), QString("Black Calibrate"));
    QCOMPARE(w->TxtCalibrate()->text(),
             QString("Remove the white tile, point the opening toward a dark area, then click Black Calibrate."));
    QVERIFY(b->isEnabled());
    QVERIFY(!App::InstrumentConnected);
    QCOMPARE(chart.opened, 0);
    // The click after the prompt runs the black step.
    QTest::mouseClick(b, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(port.sim().Received(), (std::vector<std::string>{"C", "B"}));
    QCOMPARE(w->TxtCalibrate()->text(), QString("Calibration successful."));
    QVERIFY(App::InstrumentConnected);
    QCOMPARE(chart.opened, 1);
    Close(w);
  }

  void spectrolinoFilterAndDisconnectClosesThePort() {
    InstrumentTest::SimulatedPort port(Standin::Protocol::Spectrolino);
    WinInstrument* w = Open();
    Choose(w->PopInstrument(), "Spectrolino");
    w->PopPort()->setCurrentIndex(0);
    w->BtnConnect_Action();
    QCOMPARE(w->TxtConnect()->text(), QString("Connected to Spectrolino SN 999001"));
    Choose(w->PopType(), "Reflective");
    Choose(w->PopFilter(), "D65");
    QCOMPARE(w->TxtIlluminant()->text(), QString("D65"));
    QCOMPARE(App::InstrumentFilter, std::string("D65"));
    Choose(w->PopFilter(), "UV-Cut");
    QCOMPARE(w->TxtIlluminant()->text(), QString("M0 (Illum. A)"));
    App::InstrumentIlluminant = "A";
    w->BtnCalibrate_Action();  // the instrument has no filter fitted
    QCOMPARE(w->TxtCalibrate()->text(), QString("Wrong filter installed error"));
    QVERIFY(w->BtnCalibrate()->isEnabled());  // usable again once the filter is fitted
    w->BtnConnect_Action();
    QVERIFY(!Spectrolino::SerConLino->IsOpen());
    QVERIFY(!Shown(w->PopPort()));
  }

  // The monitor type needs no calibration: choosing it opens the measuring
  // window, and a click on Calibrate then runs nothing and leaves the prompt
  // as it was (it once read "Calibrating..." for ever).
  void prMonitorNeedsNoCalibration_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("protocol");
    QTest::addColumn<QString>("connected");
    QTest::newRow("PR-655") << "PR-655" << static_cast<int>(Standin::Protocol::PR655)
                            << "Connected to PR-655 SN SIMULATOR-PR-655";
    QTest::newRow("PR-670") << "PR-670" << static_cast<int>(Standin::Protocol::PR670)
                            << "Connected to PR-670 SN SIMULATOR-PR-670";
  }
  void prMonitorNeedsNoCalibration() {
    QFETCH(QString, row);
    QFETCH(int, protocol);
    QFETCH(QString, connected);
    InstrumentTest::SimulatedPort port(static_cast<Standin::Protocol>(protocol));
    FakeWindow mon;
    mon.Register("WinMeasSpecEmisMon");
    WinInstrument* w = Open();
    Choose(w->PopInstrument(), row);
    w->PopPort()->setCurrentIndex(0);
    w->BtnConnect_Action();
    QCOMPARE(w->TxtConnect()->text(), connected);
    QCOMPARE(w->PopType()->count(), 3);
    Choose(w->PopType(), "Reflective");
    QCOMPARE(w->TxtCalibrate()->text(), "Aim the " + row + " at the white calibration tile, then click Calibrate.");
    QVERIFY(dialogs_->messages.last().startsWith("The reference file for the white tile has not been opened."));
    Choose(w->PopType(), "Emissive-Monitor");
    QVERIFY(App::InstrumentConnected);
    QCOMPARE(mon.opened, 1);
    QCOMPARE(App::InstrumentAperture, std::string("1°"));
    const QString prompt = w->TxtCalibrate()->text();
    QVERIFY(w->BtnCalibrate()->isEnabled());
    w->BtnCalibrate()->click();
    QCOMPARE(w->TxtCalibrate()->text(), prompt);
    QVERIFY(w->BtnCalibrate()->isEnabled());
    QCOMPARE(mon.opened, 1);
    Close(w);
    delete mon.w;
  }

  // Every calibration that ends says so, the PR's too (its four readings
  // take many seconds); and where no measuring window opens (none was asked
  // for, or the monitor chart window asked for one and took the request
  // with it as it closed; or a chart of lights), a message says how to go on.
  void aCalibrationSaysItsEndAndHowToGoOn_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("protocol");  // -1: a vendor library's instrument
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("asked");  // "specimens", "chart", "chart, forgotten", "nothing", "nothing, window open"
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("opened");  // measuring windows the calibration opened
    const int pr655 = static_cast<int>(Standin::Protocol::PR655), pr670 = static_cast<int>(Standin::Protocol::PR670);
    const QString charts = " is ready to measure. To open a measuring window, click Measure individual specimens or "
                           "Measure a chart in a collection window.";
    const QString ambient = "Attach the ambient filter to the i1Pro";
    QTest::newRow("PR-670, transmissive specimens")
        << "PR-670" << pr670 << "Transmissive" << "specimens" << QStringList{} << 1;
    QTest::newRow("PR-655, a reflective chart") << "PR-655" << pr655 << "Reflective" << "chart" << QStringList{} << 1;
    QTest::newRow("PR-655, reflective, nothing asked")
        << "PR-655" << pr655 << "Reflective" << "nothing" << QStringList{"The PR-655" + charts} << 0;
    // From the start window's Measure Chart: the monitor chart window, closed;
    // Disconnect, Connect, Transmissive, Calibrate.
    QTest::newRow("PR-670, transmissive after the monitor chart window closed")
        << "PR-670" << pr670 << "Transmissive" << "chart, forgotten" << QStringList{"The PR-670" + charts} << 0;
    QTest::newRow("PR-670, transmissive, its window open")
        << "PR-670" << pr670 << "Transmissive" << "nothing, window open" << QStringList{} << 0;
    QTest::newRow("i1Pro, lights, nothing asked")
        << "i1Pro SIMULATOR-1001" << -1 << "Emissive-Light" << "nothing"
        << QStringList{ambient, "The i1Pro is ready to measure. To open a measuring window, click Measure "
                                "individual specimens in a collection window."}
        << 0;
    QTest::newRow("i1Pro, a chart of lights")
        << "i1Pro SIMULATOR-1001" << -1 << "Emissive-Light" << "chart"
        << QStringList{ambient, "The i1Pro is ready to measure. Lights are measured one by one, not as a chart: to "
                                "measure them, close the instrument window, then click Measure individual "
                                "specimens in a collection window."}
        << 0;
  }
  void aCalibrationSaysItsEndAndHowToGoOn() {
    QFETCH(QString, row);
    QFETCH(int, protocol);
    QFETCH(QString, type);
    QFETCH(QString, asked);
    QFETCH(QStringList, messages);
    QFETCH(int, opened);
    std::unique_ptr<InstrumentTest::SimulatedPort> port;
    if (protocol >= 0) port = std::make_unique<InstrumentTest::SimulatedPort>(static_cast<Standin::Protocol>(protocol));
    const std::map<QString, std::pair<std::string, std::string>> windows = {
        {"Reflective", {"WinMeasSpecRefl", "WinMeasChartRefl"}},
        {"Transmissive", {"WinMeasSpecTrans", "WinMeasChartTrans"}},
        {"Emissive-Light", {"WinMeasSpecEmis", "WinMeasChartRefl"}}};  // no chart of lights: another's never opens
    FakeWindows fakes;
    FakeWindow& spec = fakes[windows.at(type).first];
    FakeWindow& chart = fakes[windows.at(type).second];
    FakeWindow& monitorChart = fakes["WinMeasChartEmisMon"];
    WinInstrument* w = Open(asked == "specimens");
    App::MeasChartSelected = asked.startsWith("chart");
    auto connect = [&] {
      Choose(w->PopInstrument(), row);
      if (port) w->PopPort()->setCurrentIndex(0);
      w->BtnConnect_Action();
      QCOMPARE(w->BtnConnect()->text(), QString("Disconnect"));
    };
    connect();
    if (asked == "chart, forgotten") {
      Choose(w->PopType(), "Emissive-Monitor");
      QCOMPARE(monitorChart.opened, 1);
      // The monitor chart window forgets the chart request as it closes.
      App::MeasChartSelected = false;
      monitorChart.w->close();
      w->BtnConnect_Action();  // Disconnect
      connect();
    }
    if (asked == "nothing, window open") {
      spec.w = new QWidget;
      spec.w->show();
    }
    Choose(w->PopType(), type);
    dialogs_->messages.clear();
    w->BtnCalibrate_Action();
    QCOMPARE(w->TxtCalibrate()->text(), QString("Calibration successful."));
    QCOMPARE(TextColour(w->TxtCalibrate()), QColor(0, 160, 0));
    QVERIFY(w->TxtCalibrate()->font().bold());
    QVERIFY(w->BtnCalibrate()->isEnabled());
    QVERIFY(App::InstrumentConnected);
    QCOMPARE(dialogs_->messages, messages);
    QCOMPARE(spec.opened + chart.opened, opened);
    if (opened > 0) QCOMPARE((asked == "specimens" ? spec : chart).w->isVisible(), true);
    Close(w);
  }

  // File > Import > PR-655/PR-670... has the driver's one connection to the
  // PR: connecting there, and closing that window whether or not it
  // connected, ends the instrument window's. The instrument window then
  // shows the PR released, and the measuring window it opened offers no
  // reading that would find no instrument; the PR connects again from there.
  void theImportsReleaseShowsInTheInstrumentWindow_data() {
    QTest::addColumn<bool>("importConnects");
    QTest::newRow("the import window opened and closed") << false;
    QTest::newRow("the import window connected") << true;
  }
  void theImportsReleaseShowsInTheInstrumentWindow() {
    QFETCH(bool, importConnects);
    InstrumentTest::SimulatedPort port(Standin::Protocol::PR670);
    FakeWindows fakes;
    FakeWindow& mon = fakes["WinMeasSpecEmisMon"];
    WinInstrument* w = Open();
    Choose(w->PopInstrument(), "PR-670");
    w->PopPort()->setCurrentIndex(0);
    w->BtnConnect_Action();
    const QString connected = "Connected to PR-670 SN SIMULATOR-PR-670";
    QCOMPARE(w->TxtConnect()->text(), connected);
    Choose(w->PopType(), "Emissive-Monitor");
    QVERIFY(App::InstrumentConnected);
    QCOMPARE(mon.opened, 1);

    WinImportPR655* import = WinImportPR655::Instance();
    QCOMPARE(w->TxtConnect()->text(), connected);  // opening the import releases nothing
    if (importConnects) {
      import->PopPort()->setCurrentIndex(0);
      import->BtnConnect()->click();
      QCOMPARE(import->TxtConnect()->text(), QString("Connected to SIMULATOR-PR-670"));
    } else {
      import->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QVERIFY(!PR655::SerConPR->IsOpen());
    }
    QCOMPARE(w->BtnConnect()->text(), QString("Connect"));
    QCOMPARE(w->TxtConnect()->text(), QString("No instrument connected"));
    QCOMPARE(TextColour(w->TxtConnect()), QColor(224, 0, 0));
    QVERIFY(!Shown(w->GrpCalibration()));
    QVERIFY(!App::InstrumentConnected);
    QCOMPARE(mon.closed, 1);
    if (importConnects) {
      // The PR chosen again, not yet connected: the import's close ends its
      // own connection, and leaves the choice as it is.
      Choose(w->PopInstrument(), "PR-670");
      w->PopPort()->setCurrentIndex(0);
      import->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QCOMPARE(w->PopInstrument()->currentText(), QString("PR-670"));
      QCOMPARE(w->PopPort()->currentIndex(), 0);
      QCOMPARE(mon.closed, 1);  // said once
    }
    QVERIFY(dialogs_->messages.isEmpty());
    // Connected again from the instrument window, the PR measures again.
    Choose(w->PopInstrument(), "PR-670");
    w->PopPort()->setCurrentIndex(0);
    w->BtnConnect_Action();
    QCOMPARE(w->TxtConnect()->text(), connected);
    Choose(w->PopType(), "Emissive-Monitor");
    QVERIFY(App::InstrumentConnected);
    QVERIFY(PR655::SerConPR->IsOpen());
    Close(w);
  }

  void failedSerialConnectionsDoNotKeepThePort() {
    InstrumentTest::SimulatedPort port(Standin::Protocol::PR655);
    port.sim().SetFault(Standin::ReplyFault::Silent);
    WinInstrument* w = Open();
    Choose(w->PopInstrument(), "PR-670");
    w->PopPort()->setCurrentIndex(0);
    w->BtnConnect_Action();
    QCOMPARE(dialogs_->messages, QStringList{"Unable to connect to the PR-670."});
    QCOMPARE(g_beeps, 1);
    QCOMPARE(w->BtnConnect()->text(), QString("Connect"));
    QVERIFY(w->PopInstrument()->isEnabled());  // another instrument may be chosen
    QVERIFY(!PR655::SerConPR->IsOpen());
    // The port chosen for the PR-670 is still chosen for the next instrument
    // that needs one: choosing it again would change nothing, so Connect is
    // usable at once.
    Choose(w->PopInstrument(), "Spectrolino");
    QCOMPARE(w->PopPort()->currentIndex(), 0);
    QVERIFY(w->BtnConnect()->isEnabled());
    w->BtnConnect()->click();
    QCOMPARE(dialogs_->messages.last(), QString("Unable to connect to the Spectrolino."));
    QVERIFY(!Spectrolino::SerConLino->IsOpen());
  }

  // Connected to each instrument, through each of its specimen types and
  // calibration steps, every text of the window reads whole in the form's
  // font, and each single value in the font of the caption beside it.
  void everyTextReadsWholeConnectedToEachInstrument() {
    struct Case {
      const char* row;
      std::optional<Standin::Protocol> protocol;
    } cases[] = {{"PR-655", Standin::Protocol::PR655},
                 {"PR-670", Standin::Protocol::PR670},
                 {"Spectrolino", Standin::Protocol::Spectrolino},
                 {"ColorEye XTH", Standin::Protocol::ColorEyeXTH},
                 {"i1Pro", std::nullopt},
                 {"eXact", std::nullopt},
                 {"FD-7", std::nullopt}};
    QStringList faults;
    int connections = 0;
    for (const Case& c : cases) {
      std::unique_ptr<InstrumentTest::SimulatedPort> port;
      if (c.protocol) port = std::make_unique<InstrumentTest::SimulatedPort>(*c.protocol);
      WinInstrument* w = Open();
      for (int i = 0; i < w->PopInstrument()->count(); ++i)
        if (w->PopInstrument()->itemText(i).startsWith(c.row)) w->PopInstrument()->setCurrentIndex(i);
      if (c.protocol) w->PopPort()->setCurrentIndex(0);
      w->BtnConnect_Action();
      QVERIFY2(w->BtnConnect()->text() == "Disconnect", c.row);
      const QString connected = w->TxtConnect()->text();
      QVERIFY2(connected.startsWith("Connected to"), qPrintable(connected));
      auto look = [&](const QString& state) {
        const QString where = QString(c.row) + ", " + state + ": ";
        for (const QString& text : CutTexts(w)) faults << where + "\"" + text + "\" cut";
        // The font of a single value is the font of its caption.
        const std::pair<QLabel*, QLabel*> rows[] = {
            {w->TxtType(), w->StaticText2()},      {w->TxtFilter(), w->StaticText3()},
            {w->TxtAperture(), w->StaticText5()},  {w->TxtGeometry(), w->StaticText4()},
            {w->TxtIlluminant(), w->TxtIlluminantLabel()}, {w->LblInstrSerNum(), w->StaticText21()}};
        for (const auto& [value, caption] : rows)
          if (value->isVisibleTo(w) && value->font() != caption->font())
            faults << where + "\"" + value->text() + "\" not in the font of \"" + caption->text() + "\"";
      };
      look("connected");
      ++connections;
      const int types = Shown(w->PopType()) ? w->PopType()->count() : 0;
      for (int t = 0; t < types; ++t) {
        w->PopType()->setCurrentIndex(t);
        look(w->PopType()->currentText());
        const QString type = w->PopType()->currentText();
        // The second steps of the two-step calibrations.
        if (type == "Transmissive" && QString(c.row) == "i1Pro") {
          w->BtnCalibrate_Action();
          QCOMPARE(w->BtnCalibrate()->text(), QString("Calibrate Trans."));
          look("second transmissive step");
        }
      }
      if (QString(c.row) == "ColorEye XTH") {
        port->sim().SetCalibrationOk(false, true);
        w->BtnCalibrate_Action();
        look("white calibration failed");
        port->sim().SetCalibrationOk(true, true);
        w->BtnCalibrate_Action();
        QCOMPARE(w->BtnCalibrate()->text(), QString("Black Calibrate"));
        look("black step");
      }
      // A status of two lines in red in place of the connection.
      InstrumentDialogs::DeviceError("The connection to the " + std::string(c.row) + " was lost.");
      look("device error");
      w->BtnConnect_Action();
      Close(w);
    }
    QCOMPARE(connections, int(std::size(cases)));
    faults.removeDuplicates();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
  }

  // After another instrument, the options group shows what the instrument
  // just connected shows in a window that never had another: its own values,
  // none of the last one's.
  void reconnectingShowsTheNewInstrumentsOwnOptions() {
    const struct {
      const char* first;
      const char* then;
    } pairs[] = {{"ColorEye XTH", "i1Pro"},
                 {"ColorEye XTH", "PR-655"},
                 {"Spectrolino", "FD-7"},
                 {"eXact", "ColorEye XTH"},
                 {"Spectrolino", "PR-670"}};
    const std::map<std::string, Standin::Protocol> serial = {{"PR-655", Standin::Protocol::PR655},
                                                             {"PR-670", Standin::Protocol::PR670},
                                                             {"Spectrolino", Standin::Protocol::Spectrolino},
                                                             {"ColorEye XTH", Standin::Protocol::ColorEyeXTH}};
    // The option values the form shows: each visible value label, each
    // visible popup's rows, choice and state.
    auto shown = [](WinInstrument* w) {
      QStringList values;
      const std::pair<const char*, std::pair<QLabel*, QComboBox*>> rows[] = {
          {"type", {w->TxtType(), w->PopType()}},
          {"filter", {w->TxtFilter(), w->PopFilter()}},
          {"aperture", {w->TxtAperture(), w->PopAperture()}},
          {"geometry", {w->TxtGeometry(), w->PopGeometry()}},
          {"illuminant", {w->TxtIlluminant(), w->PopIlluminant()}}};
      for (const auto& [name, pair] : rows) {
        const auto [label, pop] = pair;
        if (label->isVisibleTo(w)) values << QString(name) + " \"" + label->text() + "\"";
        if (!pop->isVisibleTo(w)) continue;
        QStringList items;
        for (int i = 0; i < pop->count(); ++i) items << pop->itemText(i);
        values << QString(name) + " [" + items.join(",") + "] at " + QString::number(pop->currentIndex()) +
                      (pop->isEnabled() ? "" : ", off");
      }
      return values;
    };
    for (const auto& pair : pairs) {
      std::map<std::string, std::unique_ptr<InstrumentTest::SimulatedPort>> ports;
      std::vector<std::string> names;
      for (const char* row : {pair.first, pair.then})
        if (serial.count(row) && !ports.count(row)) {
          ports[row] = std::make_unique<InstrumentTest::SimulatedPort>(serial.at(row));
          names.push_back(ports[row]->sim().PortPath());
        }
      SerialPorts::SetPortNames(names);
      auto connect = [&](WinInstrument* w, const char* row) {
        for (int i = 0; i < w->PopInstrument()->count(); ++i)
          if (w->PopInstrument()->itemText(i).startsWith(row)) w->PopInstrument()->setCurrentIndex(i);
        if (ports.count(row)) {
          w->PopPort()->showPopup();
          w->PopPort()->hidePopup();
          Choose(w->PopPort(), QString::fromStdString(ports[row]->sim().PortPath()));
        }
        w->BtnConnect_Action();
        QVERIFY2(w->BtnConnect()->text() == "Disconnect", row);
      };
      WinInstrument* w = Open();
      connect(w, pair.then);
      const QStringList alone = shown(w);
      w->BtnConnect_Action();
      Close(w);
      w = Open();
      connect(w, pair.first);
      w->BtnConnect_Action();
      connect(w, pair.then);
      const QString after = QString(pair.then) + " after " + pair.first;
      QVERIFY2(shown(w) == alone, qPrintable(after + ": " + shown(w).join(" | ") + " / " + alone.join(" | ")));
      w->BtnConnect_Action();
      Close(w);
    }
  }

  void optionListsShowLabelOrPopup() {
    WinInstrument* w = Open();
    w->InitAperture("4 mm");
    QVERIFY(Shown(w->TxtAperture()) && !Shown(w->PopAperture()));
    QCOMPARE(w->TxtAperture()->text(), QString("4 mm"));
    w->InitGeometry("Sphere-SCI,Sphere-SCE,");
    QVERIFY(!Shown(w->TxtGeometry()) && Shown(w->PopGeometry()));
    QCOMPARE(w->PopGeometry()->count(), 3);
    QCOMPARE(w->PopGeometry()->currentIndex(), 0);
    QCOMPARE(App::InstrumentGeometry, std::string("Sphere-SCI"));
    w->InitGeometry("45:0");
    QCOMPARE(w->PopGeometry()->count(), 3);  // the hidden popup keeps its rows
    w->InitFilter("");
    QVERIFY(Shown(w->PopFilter()) && !Shown(w->TxtFilter()));
    QCOMPARE(w->PopFilter()->count(), 0);
    w->InitIlluminant("");
    QVERIFY(!Shown(w->PopIlluminant()) && !Shown(w->TxtIlluminant()));
    // A type chosen while the options group is hidden changes nothing.
    App::InstrumentName = "before";
    w->InitType("Reflective,Transmissive");
    QCOMPARE(App::InstrumentName, std::string("before"));
  }
};

QTEST_MAIN(WinInstrumentTest)
#include "win_instrument_qtest.moc"
