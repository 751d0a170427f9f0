// SPDX-License-Identifier: MIT
// The measuring window a finished calibration opens, with the real windows
// and a simulated PR-655: the chart the user came for (Measure Chart) opens
// after every calibration for as long as the instrument window stands,
// through a disconnection that closed the chart windows, the monitor chart
// among them, and a new collection window.
#include <QComboBox>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "app/app.h"
#include "collection/win_collection.h"
#include "colour/specimen.h"
#include "instruments/serial_transport.h"
#include "instruments/win_instrument.h"
#include "measure/measure_support.h"
#include "measure/win_meas_chart_emis_mon.h"
#include "measure/win_meas_chart_refl.h"

namespace {

void Choose(QComboBox* c, const QString& text) {
  const int i = c->findText(text);
  QVERIFY2(i >= 0, qPrintable(text));
  c->setCurrentIndex(i);
}

}  // namespace

class CalibrationWindowsTest : public MeasureTest::WindowTest {
  Q_OBJECT

  std::unique_ptr<InstrumentTest::SimulatedPort> port_;

  WinInstrument* Window() const { return WinInstrument::Existing(); }

  void Connect() {
    WinInstrument* w = Window();
    Choose(w->PopInstrument(), QStringLiteral("PR-655"));
    Choose(w->PopPort(), QString::fromStdString(port_->sim().PortPath()));
    w->BtnConnect_Action();
  }

 private slots:
  void initTestCase() { InitProgram(); }
  void init() {
    InitWindowTest("45/0", "A", 3);
    App::RelSpecimen = std::make_shared<Specimen>();
    App::PR_RefSpecimen = std::make_shared<Specimen>();
    App::PR_RefSpecDefined = true;
    App::MeasSpecSelected = App::MeasChartSelected = false;
    port_ = std::make_unique<InstrumentTest::SimulatedPort>(Standin::Protocol::PR655);
  }
  void cleanup() {
    for (QWidget* w : {static_cast<QWidget*>(WinMeasChartRefl::Existing()),
                       static_cast<QWidget*>(WinMeasChartEmisMon::Existing()), static_cast<QWidget*>(Window())})
      if (w) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CloseWindows();
    port_.reset();
    SerialPorts::SetPortNames(std::nullopt);
  }

  // Measure Chart with a PR-655: the monitor type (no calibration) opens the
  // monitor chart, the reflective calibration the reflective chart. After
  // Disconnect, which closes both, and File > New, the next reflective
  // calibration opens the reflective chart again (it opened nothing: the
  // monitor chart's closing had dropped the chart request).
  void chartRequestOutlivesADisconnection() {
    Collection()->CanBtnMeasChart_Action();
    QVERIFY(Window() && Window()->isVisible());
    QVERIFY(App::MeasChartSelected);
    Connect();
    QCOMPARE(Window()->BtnConnect()->text(), QString("Disconnect"));
    Choose(Window()->PopType(), QStringLiteral("Emissive-Monitor"));
    QVERIFY(WinMeasChartEmisMon::Existing() && WinMeasChartEmisMon::Existing()->isVisible());
    Choose(Window()->PopType(), QStringLiteral("Reflective"));
    Window()->BtnCalibrate_Action();
    QVERIFY(WinMeasChartRefl::Existing() && WinMeasChartRefl::Existing()->isVisible());

    Window()->BtnConnect_Action();  // Disconnect
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!WinMeasChartRefl::Existing() && !WinMeasChartEmisMon::Existing());
    QVERIFY(!App::InstrumentConnected);
    Collection();  // File > New

    Connect();
    QCOMPARE(Window()->BtnConnect()->text(), QString("Disconnect"));
    Choose(Window()->PopType(), QStringLiteral("Reflective"));
    Window()->BtnCalibrate_Action();
    QVERIFY(App::InstrumentConnected);
    QVERIFY2(WinMeasChartRefl::Existing() && WinMeasChartRefl::Existing()->isVisible(),
             qPrintable(dialogs_->messages.join(" | ")));
  }
};

QTEST_MAIN(CalibrationWindowsTest)
#include "calibration_windows_qtest.moc"
