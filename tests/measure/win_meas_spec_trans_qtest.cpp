// The transmissive specimen measurement window driven through its handlers
// against the stand-in libraries and the serial simulators. The light box of
// the stand-ins is illuminant A; transmittances are checked against the
// stand-ins' own spectra (standin_spectra.h).
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <array>
#include <cmath>

#include "app/app.h"
#include "app/app_qt.h"
#include "app/window_links.h"
#include "collection/colour_setup.h"
#include "collection/win_collection.h"
#include "collection/win_collection_inspector.h"
#include "colour/spec_module.h"
#include "difference/win_difference.h"
#include "instruments/i1pro.h"
#include "instruments/i1pro_module.h"
#include "instruments/instrument_dialogs.h"
#include "instruments/instrument_session.h"
#include "instruments/instruments_support.h"
#include "instruments/measurement_windows.h"
#include "instruments/pr655.h"
#include "platform/spell_text_edit.h"
#include "instruments/spectrolino.h"
#include "measure/measure_support.h"
#include "measure/win_meas_spec_trans.h"
#include "platform/note_player.h"
#include "platform/recording_dialogs.h"
#include "standin_spectra.h"

using MeasureTest::gBeeps;

class WinMeasSpecTransTest : public MeasureTest::WindowTest {
  Q_OBJECT

  WinMeasSpecTrans* Open() {
    WinMeasSpecTrans* w = WinMeasSpecTrans::Instance();
    w->ChkAudio->setChecked(false);
    return w;
  }

  // An i1Pro calibrated on the light box (illuminant A), then a daylight
  // source seen through the "specimen".
  void ConnectI1() {
    QVERIFY(MeasureTest::OpenSimulatedI1());
    I1ProModule::I1SetGlobalOption("SimSample", "A");
    I1ProModule::I1SetOption(App::i1Device, "MeasurementMode", "EmissionSpot");
    QCOMPARE(I1ProModule::I1Calibrate(App::i1Device), std::int64_t{0});
    QVERIFY(I1Pro::Calibrate_i1_Transmissive2());
    I1ProModule::I1SetGlobalOption("SimSample", "Daylight");
    App::Instrument = "i1Pro";
    App::InstrumentConnected = true;
  }

 private slots:
  void initTestCase() { InitProgram(); }

  void init() {
    InitWindowTest("0/0", "Light box", 4);
    App::LightThreshold = 0.08;
    App::RelSpecimen = std::make_shared<Specimen>();
    App::RelSpecimenThreshold = 0.0;
  }

  void cleanup() {
    if (WinMeasSpecTrans* w = WinMeasSpecTrans::Existing()) {
      App::Instrument.clear();  // no PR close from a window of another test
      w->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    CloseWindows();
  }

  void formAndOpeningWithoutInstrument() {
    QVERIFY(MeasurementWindows::Registered("WinMeasSpecTrans"));
    QVERIFY(!MeasurementWindows::IsVisible("WinMeasSpecTrans"));
    WinMeasSpecTrans* w = WinMeasSpecTrans::Instance();
    QCOMPARE(WindowLinks::WinMeasSpec(4), static_cast<QWidget*>(w));
    QCOMPARE(WinMeasSpecTrans::Instance(), w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Measure Transmissive Specimens"));
    QCOMPARE(w->width(), 340);
    QCOMPARE(w->minimumWidth(), 340);
    QCOMPARE(w->maximumWidth(), 340);
    QCOMPARE(w->minimumHeight(), 622);  // not resizable
    QCOMPARE(w->maximumHeight(), 622);
    QCOMPARE(w->BtnStartStop->text(), QStringLiteral("Start"));
    QVERIFY(!w->BtnStartStop->isEnabled());
    QVERIFY(!w->BtnMeasure->isEnabled());
    QVERIFY(w->BtnMeasure->isDefault());
    QVERIFY(!w->Timer1->isActive());
    QCOMPARE(w->Timer1->interval(), 1000);
    QVERIFY(w->FldNMeasure->isEnabled() && w->UpDnNMeasure->isEnabled());
    QCOMPARE(w->FldIdNum->text(), QStringLiteral("0"));
    QCOMPARE(w->FldIdInc->text(), QStringLiteral("1"));
    QCOMPARE(w->SeparatorString, std::string("-"));
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measuring 1 of 1"));
    QCOMPARE(w->FldIdentifier1->text(), QStringLiteral("Untitled-0"));
    QCOMPARE(w->PopRouteDiff->currentText(), QStringLiteral("Test"));
    QVERIFY(!w->ChkDifference->isChecked());
    QCOMPARE(w->PopNumDigits->currentText(), QStringLiteral("1"));
    QCOMPARE(w->CmbSeparator->currentText(), QStringLiteral("-"));
    QVERIFY(w->CheckBox1->isChecked() && !w->CheckBox1->isEnabled());
    QCOMPARE(w->FldProdDate->text(), QStringLiteral("YYYY-MM-DD"));
    QCOMPARE(w->FldProdDate->palette().color(QPalette::Text), QColor(160, 160, 160));
    // Both notes areas mark misspelt words.
    QVERIFY(qobject_cast<Platform::SpellTextEdit*>(w->FldInfoNotes));
    QVERIFY(qobject_cast<Platform::SpellTextEdit*>(w->FldAcquireNotes));
    // Nothing to measure with: Measure does nothing.
    w->BtnMeasure_Action();
    QCOMPARE(w->cursample, std::int64_t{1});
    // Closing ends the instance; the next request builds a fresh one.
    w->FldIdNum->setText(QStringLiteral("7"));
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(WinMeasSpecTrans::Existing() == nullptr);
    QVERIFY(MeasurementWindows::Open("WinMeasSpecTrans"));
    QCOMPARE(WinMeasSpecTrans::Existing()->IdNum, std::int64_t{0});
  }

  void openingAdaptsToTheInstrument() {
    struct Case {
      const char* instrument;
      bool startStop, measure;
    } cases[] = {{"i1Pro", true, false}, {"PR-655", false, true}, {"PR-670", false, true},
                 {"Spectrolino", true, false}, {"FD-7", true, false}};
    App::InstrumentConnected = true;
    for (const Case& c : cases) {
      App::Instrument = c.instrument;
      WinMeasSpecTrans* w = WinMeasSpecTrans::Instance();
      QCOMPARE(w->BtnStartStop->isEnabled(), c.startStop);
      QCOMPARE(w->BtnMeasure->isEnabled(), c.measure);
      App::Instrument.clear();
      w->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  void namingAndRepeats() {
    WinMeasSpecTrans* w = Open();
    w->FldNMeasure->setText(QString());
    QCOMPARE(w->FldNMeasure->text(), QStringLiteral("1"));
    w->FldNMeasure->setText(QStringLiteral("2.9"));
    QCOMPARE(w->nsamples, std::int64_t{2});
    w->FldNMeasure->setText(QStringLiteral("150"));
    w->UpDnNMeasure_Up();
    QCOMPARE(w->FldNMeasure->text(), QStringLiteral("99"));
    w->FldNMeasure->setText(QStringLiteral("5"));
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measure 1 of 5"));
    w->ClearSpecimen();
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measuring 1 of 5"));
    w->CmbSeparator->setEditText(QStringLiteral("none"));
    w->PopNumDigits->setCurrentIndex(2);
    w->FldIdNum->setText(QStringLiteral("7"));
    QCOMPARE(w->FldIdentifier1->text(), QStringLiteral("Untitled007"));
    w->FldIdNum->setText(QStringLiteral("2.6"));
    QCOMPARE(w->IdNum, std::int64_t{2});
    QCOMPARE(w->TxtExampleId->text(), QStringLiteral("Untitled003"));
    w->FldProdDate_GotFocus();
    w->FldProdDate->setText(QStringLiteral("20210309"));
    w->FldProdDate_LostFocus();
    QCOMPARE(w->FldProdDate->text(), QStringLiteral("2021-03-09"));
  }

  void i1ProSeriesStartStopAndRouting() {
    WinCollection* c = Collection();
    ConnectI1();
    WinMeasSpecTrans* w = Open();
    QVERIFY(!w->BtnMeasure->isEnabled());
    RecordingNotePlayer notes;
    w->ChkAudio->setChecked(true);
    w->FldNMeasure->setText(QStringLiteral("3"));
    w->FldMaterial->setText(QStringLiteral("gel"));
    w->ChkDifference->setChecked(true);
    w->PopRouteDiff->setCurrentIndex(0);
    // A reading left in the instrument and a press before Start are dropped.
    I1ProModule::I1SetGlobalOption("SimPressButton", "1");
    w->BtnStartStop_Action();
    QCOMPARE(w->BtnStartStop->text(), QStringLiteral("Stop"));
    QVERIFY(w->BtnMeasure->isEnabled() && w->Timer1->isActive());
    w->Timer1_Action();
    QCOMPARE(w->cursample, std::int64_t{1});

    w->BtnMeasure_Action();
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measure 2 of 3"));
    QVERIFY(!w->FldNMeasure->isEnabled() && !w->UpDnNMeasure->isEnabled());
    I1ProModule::I1SetGlobalOption("SimPressButton", "1");
    w->Timer1_Action();  // the instrument's button takes the second reading
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measure 3 of 3"));
    QCOMPARE(c->gnspec, std::int64_t{0});
    w->BtnMeasure_Action();
    QCOMPARE(c->gnspec, std::int64_t{1});
    QVERIFY(w->Timer1->isActive());
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measure 1 of 3"));
    QVERIFY(w->FldNMeasure->isEnabled());

    const Specimen& s = Spec(c, 0);
    QCOMPARE(s.Id1, std::string("Untitled-0"));
    QCOMPARE(s.Material, std::string("gel"));
    QCOMPARE(s.Type, std::int64_t{4});
    QCOMPARE(s.NMeasurements, std::int64_t{3});
    QCOMPARE(s.DataStart, std::int64_t{380});
    QCOMPARE(s.DataEnd, std::int64_t{730});
    QCOMPARE(s.DataInc, std::int64_t{10});
    QCOMPARE(s.NumData, std::int64_t{36});
    QCOMPARE(s.Instrument, std::string("i1Pro"));
    QCOMPARE(s.InstrSerNum, std::string());
    QCOMPARE(s.Surface, std::string("N/A"));
    QCOMPARE(s.Backing, std::string("N/A"));
    QCOMPARE(s.Reference, std::string("Absolute"));
    QCOMPARE(s.InstrIlluminant, std::string("Light box"));
    QCOMPARE(s.ProductionDate, std::string());
    QCOMPARE(QString::fromStdString(s.AcquireDate), w->TxtAcquireDate->text());
    for (int b = 0; b < 36; ++b) {
      const double nm = 380.0 + 10.0 * b;
      const double expected = std::min(Standin::Emission("Daylight", nm) / Standin::Emission("A", nm), 1.0);
      QVERIFY2(std::abs(s.DataOriginal(b) - expected) < 0.01, qPrintable(QString::number(b)));
      // Spread, minimum and maximum stay in the instrument's units.
      QVERIFY(s.DataMin(b) <= s.DataMax(b));
      QVERIFY(s.DataMax(b) > 1.0);
      QVERIFY(s.DataStdDev(b) >= 0.0 && s.DataStdDev(b) < 0.01 * s.DataMax(b));
    }
    QCOMPARE(w->FldIdentifier1->text(), QStringLiteral("Untitled-1"));
    QCOMPARE(c->LstId.SelCount(), std::int64_t{1});
    QVERIFY(c->LstId.Selected(c->LstId.LastIndex()));
    QVERIFY(c->ListModified);
    WinDifference* d = WinDifference::Existing();
    QVERIFY(d && d->isVisible());
    QCOMPARE(d->LstReference.RowCount(), std::int64_t{1});
    QCOMPARE(d->LstTest.RowCount(), std::int64_t{0});
    // Two readings to come, then the specimen is done: 90, 90, 72, each on and off.
    const int expected[][2] = {{90, 127}, {90, 0}, {90, 127}, {90, 0}, {72, 127}, {72, 0}};
    QCOMPARE(notes.notes.size(), std::size_t{6});
    for (int i = 0; i < 6; ++i) {
      QCOMPARE(notes.notes[static_cast<std::size_t>(i)].note, expected[i][0]);
      QCOMPARE(notes.notes[static_cast<std::size_t>(i)].velocity, expected[i][1]);
      QCOMPARE(notes.notes[static_cast<std::size_t>(i)].instrument, 99);
    }

    // Stop in the middle of a series drops it.
    w->BtnMeasure_Action();
    QCOMPARE(w->cursample, std::int64_t{2});
    w->BtnStartStop_Action();
    QCOMPARE(w->BtnStartStop->text(), QStringLiteral("Start"));
    QVERIFY(!w->Timer1->isActive() && !w->BtnMeasure->isEnabled());
    QCOMPARE(w->cursample, std::int64_t{1});
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measuring 1 of 3"));
    QVERIFY(w->FldNMeasure->isEnabled() && w->UpDnNMeasure->isEnabled());
    w->BtnStartStop_Action();
    for (int i = 0; i <= 400; ++i) QCOMPARE(w->avgdata(i), 0.0);
  }

  void i1ProRefusedReadingsCountNothing() {
    WinCollection* c = Collection();
    ConnectI1();
    WinMeasSpecTrans* w = Open();
    w->FldNMeasure->setText(QStringLiteral("2"));
    w->BtnStartStop_Action();
    w->BtnMeasure_Action();
    QCOMPARE(w->cursample, std::int64_t{2});
    I1ProModule::I1SetGlobalOption("SimFault", "I1_TriggerMeasurement=52");
    w->BtnMeasure_Action();
    QCOMPARE(gBeeps, 1);
    QCOMPARE(w->cursample, std::int64_t{2});
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measure 2 of 2"));
    QVERIFY(w->Timer1->isActive());
    I1ProModule::I1SetGlobalOption("SimFault", "I1_GetSpectrum=52");
    w->BtnMeasure_Action();  // a refused spectrum is no reading either
    QCOMPARE(gBeeps, 2);
    QCOMPARE(w->cursample, std::int64_t{2});
    I1ProModule::I1SetGlobalOption("SimFault", "");
    // Without a collection window the completing reading is refused whole.
    c->hide();
    w->BtnMeasure_Action();
    QVERIFY(dialogs_->messages.last().contains("No collection window"));
    QCOMPARE(w->cursample, std::int64_t{2});
    c->show();
    AppWindows::BringToFront(c);
    w->BtnMeasure_Action();
    QCOMPARE(c->gnspec, std::int64_t{1});
    QCOMPARE(Spec(c, 0).NMeasurements, std::int64_t{2});
    QVERIFY(!std::isnan(Spec(c, 0).DataOriginal(10)));
    // An unplugged device is lost: its message once, no beep, nothing
    // counted, and no polling or measuring until it is connected again.
    I1ProModule::I1SetGlobalOption("SimUnplug", "1");
    w->BtnMeasure_Action();
    QCOMPARE(gBeeps, 2);
    QCOMPARE(dialogs_->messages.last(), QStringLiteral("The connection to the i1Pro was lost."));
    QCOMPARE(w->cursample, std::int64_t{1});
    QCOMPARE(c->gnspec, std::int64_t{1});
    QVERIFY(!w->Timer1->isActive() && !w->BtnMeasure->isEnabled() && !w->BtnStartStop->isEnabled());
    I1ProModule::I1SetGlobalOption("SimUnplug", "0");
  }

  void prNeedsTheLensAndEndsASilentReply() {
    InstrumentTest::SimulatedPort port{Standin::Protocol::PR655};
    QVERIFY(PR655::PR655_Connect(port.sim().PortPath()));
    PR655::PR655_GetSerial();
    PR655::PR655_GetAccessories();
    PR655::PR655_GetSetup();
    PR655::prnminc = 0;
    PR655::prnpts = 0;
    WinCollection* c = Collection();
    App::Instrument = "PR-655";
    App::InstrumentConnected = true;
    WinMeasSpecTrans* w = Open();
    QVERIFY(w->BtnMeasure->isEnabled() && !w->BtnStartStop->isEnabled());
    w->BtnMeasure_Action();  // no light-box calibration yet
    QCOMPARE(c->gnspec, std::int64_t{0});
    QVERIFY(dialogs_->messages.last().contains("light box"));
    port.sim().SetSample("White");
    QVERIFY(PR655::PR655_Calibrate_Trans());
    port.sim().SetSample("Grey");
    w->BtnMeasure_Action();
    QCOMPARE(c->gnspec, std::int64_t{1});
    const Specimen& s = Spec(c, 0);
    QCOMPARE(s.DataStart, std::int64_t{380});
    QCOMPARE(s.DataEnd, std::int64_t{780});
    QCOMPARE(s.DataInc, PR655::prnminc);
    QCOMPARE(s.NumData, PR655::prnpts);
    QCOMPARE(s.Instrument, std::string("PR-655"));
    QCOMPARE(s.Surface, std::string());
    QCOMPARE(s.Backing, std::string());
    const std::int64_t b = (560 - 380) / PR655::prnminc;
    QVERIFY(std::abs(s.DataOriginal(b) - 0.18 / 0.88) < 0.01);
    QVERIFY(std::abs(s.DataMax(b) - 0.18 / 0.88) < 0.01);  // per-reading transmittances
    QVERIFY(!w->Timer1->isActive());

    port.sim().SetAccessory("CR-655");
    PR655::PR655_GetSetup();
    w->BtnMeasure_Action();
    QCOMPARE(dialogs_->messages.last(),
             QStringLiteral("The MS-75 lens must be mounted and selected for transmissive measurements."));
    QCOMPARE(c->gnspec, std::int64_t{1});
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measure 1 of 1"));

    // An instrument that stops answering: the wait ends with a message and
    // nothing is counted.
    port.sim().SetAccessory("MS-75");
    PR655::PR655_GetSetup();
    const int before = dialogs_->messages.size();
    port.sim().SetFault(Standin::ReplyFault::Silent);
    w->BtnMeasure_Action();
    QCOMPARE(dialogs_->messages.size(), before + 1);
    QCOMPARE(c->gnspec, std::int64_t{1});
    QCOMPARE(w->cursample, std::int64_t{1});
    port.sim().SetFault(Standin::ReplyFault::None);
    App::Instrument = "PR-655";
    w->close();  // closing ends the instrument's remote mode
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!PR655::SerConPR || !PR655::SerConPR->IsOpen());
  }

  void spectrolinoMeasureAndPoll() {
    InstrumentTest::SimulatedPort port{Standin::Protocol::Spectrolino};
    QVERIFY(InstrumentSession::ConnectSpectrolino(port.sim().PortPath()).ok);
    QVERIFY(Spectrolino::Spectrolino_CalibrateTrans());
    WinCollection* c = Collection();
    App::Instrument = "Spectrolino";
    App::InstrumentConnected = true;
    WinMeasSpecTrans* w = Open();
    w->FldNMeasure->setText(QStringLiteral("2"));
    w->BtnStartStop_Action();
    w->Timer1_Action();  // nothing waiting: nothing changes, polling goes on
    QCOMPARE(w->cursample, std::int64_t{1});
    QVERIFY(w->Timer1->isActive());
    w->BtnMeasure_Action();
    QCOMPARE(w->cursample, std::int64_t{2});
    port.PressButton();  // a reading made on the instrument, found by the poll
    w->Timer1_Action();
    QCOMPARE(c->gnspec, std::int64_t{1});
    const Specimen& s = Spec(c, 0);
    QCOMPARE(s.NumData, std::int64_t{36});
    QCOMPARE(s.DataEnd, std::int64_t{730});
    QCOMPARE(s.Instrument, std::string("Spectrolino"));
    QCOMPARE(s.Surface, std::string("N/A"));
    for (int b = 0; b < 36; ++b) QVERIFY(s.DataOriginal(b) > 0.98 && s.DataOriginal(b) <= 1.0);
    QVERIFY(w->Timer1->isActive());
    Spectrolino::Spectrolino_Close();
    // The port is gone: the poll says so once and stops.
    w->Timer1_Action();
    QVERIFY(!w->Timer1->isActive());
    QCOMPARE(c->gnspec, std::int64_t{1});
  }
};

QTEST_MAIN(WinMeasSpecTransTest)
#include "win_meas_spec_trans_qtest.moc"
