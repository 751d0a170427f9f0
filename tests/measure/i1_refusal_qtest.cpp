// SPDX-License-Identifier: MIT
// An i1Pro that refuses its readings mid-series (a communication error of
// the stand-in), in every specimen measurement window that reads one: Measure
// still beeps, and the driver's error goes where the instrument window shows
// its state; with Start running, the button poll shows the error too instead
// of staying silent, and does not beep for a press nobody made; the next good
// reading takes the error back. (An i1Pro that is unplugged is lost instead:
// instrument_lost_qtest.)
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <string>
#include <vector>

#include "app/app.h"
#include "collection/win_collection.h"
#include "instruments/i1pro_module.h"
#include "instruments/instrument_dialogs.h"
#include "instruments/win_instrument.h"
#include "measure/measure_support.h"
#include "measure/win_meas_spec_emis.h"
#include "measure/win_meas_spec_emis_mon.h"
#include "measure/win_meas_spec_refl.h"
#include "measure/win_meas_spec_trans.h"

using MeasureTest::gBeeps;

class I1RefusalTest : public MeasureTest::WindowTest {
  Q_OBJECT

  std::vector<std::string> shown_;

 private slots:
  void initTestCase() { InitProgram(); }

  void init() {
    InitWindowTest("45/0", "A", 3);
    shown_.clear();
    InstrumentDialogs::SetDeviceErrorHook([this](const std::string& e) { shown_.push_back(e); });
  }

  void cleanup() {
    InstrumentDialogs::SetDeviceErrorHook({});
    I1ProModule::I1SetGlobalOption("SimFault", "");
    CloseWindows();
  }

  void aRefusingI1ProSaysSoInEveryWindow() {
    struct Case {
      const char* window;
      std::int64_t spectrumType;
      const char* mode;
      std::function<WinMeasSpec*()> open;
    };
    const Case cases[] = {
        {"reflective", 3, "ReflectanceSpot", [] { return static_cast<WinMeasSpec*>(WinMeasSpecRefl::Instance()); }},
        {"transmissive", 4, "TransmissionSpot",
         [] { return static_cast<WinMeasSpec*>(WinMeasSpecTrans::Instance()); }},
        {"monitor", 1, "EmissionSpot", [] { return static_cast<WinMeasSpec*>(WinMeasSpecEmisMon::Instance()); }},
        {"light source", 0, "AmbientLightSpot",
         [] { return static_cast<WinMeasSpec*>(WinMeasSpecEmis::Instance()); }},
    };
    const std::string error = "i1Pro error reported: Device communication error";
    for (const Case& c : cases) {
      QVERIFY(MeasureTest::OpenSimulatedI1());
      I1ProModule::I1SetOption(App::i1Device, "MeasurementMode", c.mode);
      I1ProModule::I1Calibrate(App::i1Device);
      App::Instrument = "i1Pro";
      App::InstrumentConnected = true;
      App::SpectrumType = c.spectrumType;
      WinCollection* collection = Collection();
      WinMeasSpec* w = c.open();
      w->ChkAudio->setChecked(false);
      gBeeps = 0;
      shown_.clear();
      I1ProModule::I1SetGlobalOption("SimFault", "I1_GetButtonStatusD=52");

      // Start: the poll finds no answer and says so, without a beep.
      w->BtnStartStop_Action();
      w->Timer1_Action();
      QVERIFY2(!shown_.empty(), c.window);
      QCOMPARE(shown_.back(), error);
      QCOMPARE(gBeeps, 0);

      // Measure: the beep as before, and the error.
      I1ProModule::I1SetGlobalOption("SimFault", "I1_TriggerMeasurement=52");
      shown_.clear();
      w->BtnMeasure_Action();
      QVERIFY2(gBeeps == 1, c.window);
      QCOMPARE(shown_, std::vector<std::string>{error});
      QCOMPARE(collection->gnspec, std::int64_t{0});

      I1ProModule::I1SetGlobalOption("SimFault", "");
      App::Instrument.clear();
      w->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  // The instrument window shows the refusal in place of its connection, and
  // the next good reading puts the connection back: an error that no longer
  // holds does not stay.
  void aGoodReadingClearsTheErrorShown() {
    App::MeasSpecSelected = true;
    App::MeasChartSelected = false;
    WinInstrument* i = WinInstrument::Instance();
    for (int row = 0; row < i->PopInstrument()->count(); ++row)
      if (i->PopInstrument()->itemText(row).startsWith("i1Pro")) i->PopInstrument()->setCurrentIndex(row);
    i->BtnConnect_Action();
    const QString connected = i->TxtConnect()->text();
    QVERIFY2(connected.startsWith("Connected to i1Pro SN "), qPrintable(connected));
    i->PopType()->setCurrentIndex(i->PopType()->findText("Reflective"));
    i->BtnCalibrate_Action();
    QVERIFY(App::InstrumentConnected);
    WinCollection* collection = Collection();
    WinMeasSpecRefl* w = WinMeasSpecRefl::Existing();
    QVERIFY(w);
    w->ChkAudio->setChecked(false);
    const QColor green(0, 160, 0), red(224, 0, 0);

    I1ProModule::I1SetGlobalOption("SimFault", "I1_TriggerMeasurement=52");
    w->BtnMeasure_Action();
    QCOMPARE(i->TxtConnect()->text(), QString("i1Pro error reported: Device communication error"));
    QCOMPARE(i->TxtConnect()->palette().color(QPalette::WindowText), red);
    I1ProModule::I1SetGlobalOption("SimFault", "");
    w->BtnMeasure_Action();
    QCOMPARE(collection->gnspec, std::int64_t{1});
    QCOMPARE(i->TxtConnect()->text(), connected);
    QCOMPARE(i->TxtConnect()->palette().color(QPalette::WindowText), green);

    // The same for an error of the button poll of Start.
    I1ProModule::I1SetGlobalOption("SimFault", "I1_GetButtonStatusD=52");
    w->BtnStartStop_Action();
    w->Timer1_Action();
    QCOMPARE(i->TxtConnect()->text(), QString("i1Pro error reported: Device communication error"));
    I1ProModule::I1SetGlobalOption("SimFault", "");
    I1ProModule::I1SetGlobalOption("SimPressButton", "1");
    w->Timer1_Action();
    QCOMPARE(collection->gnspec, std::int64_t{2});
    QCOMPARE(i->TxtConnect()->text(), connected);
    w->close();
    i->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The error text names the driver's code when the library has no word for it.
  void theErrorText() {
    QCOMPARE(I1ProModule::I1ErrorText(12), std::string("i1Pro error reported: Device not connected"));
    QCOMPARE(I1ProModule::I1ErrorText(52), std::string("i1Pro error reported: Device communication error"));
    QCOMPARE(I1ProModule::I1ErrorText(99), std::string("i1Pro error reported: error 99"));
  }
};

QTEST_MAIN(I1RefusalTest)
#include "i1_refusal_qtest.moc"
