// The reflective specimen measurement window driven through its handlers
// against the stand-in libraries and the serial simulators.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <array>

#include "app/app.h"
#include "app/app_qt.h"
#include "app/window_links.h"
#include "collection/colour_setup.h"
#include "collection/win_collection.h"
#include "collection/win_collection_inspector.h"
#include "colour/spec_module.h"
#include "difference/win_difference.h"
#include "instruments/coloreye_xth.h"
#include "instruments/exact_module.h"
#include "instruments/fd7_module.h"
#include "instruments/i1pro_module.h"
#include "instruments/instrument_dialogs.h"
#include "instruments/instrument_session.h"
#include "instruments/instruments_support.h"
#include "instruments/measurement_windows.h"
#include "instruments/pr655.h"
#include "instruments/spectrolino.h"
#include "instruments/tick_clock.h"
#include "lighting/win_lighting.h"
#include "measure/measure_support.h"
#include "measure/win_meas_spec_refl.h"
#include "platform/event_loop.h"
#include "platform/note_player.h"
#include "platform/recording_dialogs.h"

using MeasureTest::gBeeps;

class WinMeasSpecReflTest : public MeasureTest::WindowTest {
  Q_OBJECT

  WinMeasSpecRefl* Open() {
    WinMeasSpecRefl* w = WinMeasSpecRefl::Instance();
    w->ChkAudio->setChecked(false);
    return w;
  }

  // The window measuring with the i1Pro, its tones on.
  WinMeasSpecRefl* OpenWithTones() {
    ConnectI1();
    WinMeasSpecRefl* w = Open();
    w->ChkAudio->setChecked(true);
    return w;
  }

  void ConnectI1(const char* condition = "A") {
    QVERIFY(MeasureTest::OpenSimulatedI1());
    const bool dual = std::string(condition) == "M0+M1+M2";
    I1ProModule::I1SetOption(App::i1Device, "MeasurementMode", dual ? "DualReflectanceSpot" : "ReflectanceSpot");
    QCOMPARE(I1ProModule::I1Calibrate(App::i1Device), std::int64_t{0});
    App::Instrument = "i1Pro";
    App::InstrumentIlluminant = condition;
    App::InstrumentConnected = true;
  }

 private slots:
  void initTestCase() { InitProgram(); }

  void init() {
    InitWindowTest("45/0", "A", 3);
  }

  void cleanup() {
    if (WinMeasSpecRefl* w = WinMeasSpecRefl::Existing()) {
      w->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (WinLighting* l = WinLighting::Existing()) l->close();
    CloseWindows();
  }

  void formAndOpeningWithoutInstrument() {
    QVERIFY(MeasurementWindows::Registered("WinMeasSpecRefl"));
    QVERIFY(!MeasurementWindows::IsVisible("WinMeasSpecRefl"));
    WinMeasSpecRefl* w = WinMeasSpecRefl::Instance();
    QCOMPARE(WindowLinks::WinMeasSpec(3), static_cast<QWidget*>(w));
    QCOMPARE(WinMeasSpecRefl::Instance(), w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Measure Reflective Specimens"));
    QCOMPARE(w->size(), QSize(340, 650));
    QVERIFY(!w->BtnMeasure->isEnabled());
    QVERIFY(!w->BtnStartStop->isEnabled());
    QVERIFY(w->BtnMeasure->isDefault());
    QVERIFY(!w->Timer1->isActive());
    QCOMPARE(w->Timer1->interval(), 1000);
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measuring 1 of 1"));
    QCOMPARE(w->FldIdentifier1->text(), QStringLiteral("Untitled-0"));
    QCOMPARE(w->TxtExampleId->text(), QStringLiteral("Untitled-0"));
    QCOMPARE(w->FldIdInc->text(), QStringLiteral("1"));
    QCOMPARE(w->PopRouteDiff->currentText(), QStringLiteral("Test"));
    QCOMPARE(w->CmbBacking->currentText(), QStringLiteral("white"));
    QCOMPARE(w->CmbSurface->currentText(), QStringLiteral("Matte"));
    QVERIFY(w->ChkAutoNaming->isChecked() && w->ChkAudio->isChecked() && w->CheckBox1->isChecked());
    QVERIFY(!w->CheckBox1->isEnabled());
    QCOMPARE(w->FldProdDate->text(), QStringLiteral("YYYY-MM-DD"));
    QCOMPARE(w->nsamples, std::int64_t{1});
    QCOMPARE(w->cursample, std::int64_t{1});
    // Closing ends the instance; the next request builds the form afresh.
    w->FldMaterial->setText(QStringLiteral("paper"));
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(WinMeasSpecRefl::Existing() == nullptr);
    QVERIFY(MeasurementWindows::Open("WinMeasSpecRefl"));
    QCOMPARE(WinMeasSpecRefl::Existing()->FldMaterial->text(), QString());
  }

  void openingAdaptsToTheInstrument() {
    struct Case {
      const char* instrument;
      bool startStop, measure, repeats;
    } cases[] = {{"ColorEye XTH", true, false, false}, {"eXact", true, false, true}, {"i1Pro", true, true, true},
                 {"PR-670", false, true, true},        {"Spectrolino", true, false, true}, {"FD-7", true, false, true}};
    App::InstrumentConnected = true;
    for (const Case& c : cases) {
      App::Instrument = c.instrument;
      WinMeasSpecRefl* w = WinMeasSpecRefl::Instance();
      QCOMPARE(w->BtnStartStop->isEnabled(), c.startStop);
      QCOMPARE(w->BtnMeasure->isEnabled(), c.measure);
      QCOMPARE(w->FldNMeasure->isEnabled(), c.repeats);
      App::Instrument = "";  // no PR close on this window's closing
      w->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  void repeatsNamingAndProductionDate() {
    WinMeasSpecRefl* w = Open();
    w->FldNMeasure->setText(QStringLiteral("0"));
    QCOMPARE(w->FldNMeasure->text(), QStringLiteral("1"));
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measure 1 of 1"));
    w->FldNMeasure->setText(QStringLiteral("150"));
    QCOMPARE(w->nsamples, std::int64_t{150});
    w->UpDnNMeasure_Up();
    QCOMPARE(w->FldNMeasure->text(), QStringLiteral("99"));
    w->FldNMeasure->setText(QStringLiteral("1"));
    w->UpDnNMeasure_Down();
    QCOMPARE(w->FldNMeasure->text(), QStringLiteral("1"));

    w->CmbSeparator->setEditText(QStringLiteral("space"));
    w->PopNumDigits->setCurrentIndex(2);
    w->FldIdNum->setText(QStringLiteral("7"));
    QCOMPARE(w->TxtExampleId->text(), QStringLiteral("Untitled 007"));
    QCOMPARE(w->FldIdentifier1->text(), QStringLiteral("Untitled 007"));
    QCOMPARE(w->IdNum, std::int64_t{7});
    w->ChkAutoNaming->setChecked(false);
    w->ChkAutoNaming_Action();
    QVERIFY(w->GrpNaming->isHidden());
    w->FldIdNum->setText(QStringLiteral("8"));
    QCOMPARE(w->FldIdentifier1->text(), QStringLiteral("Untitled 007"));
    w->ChkAutoNaming->setChecked(true);
    w->ChkAutoNaming_Action();
    QCOMPARE(w->FldIdentifier1->text(), QStringLiteral("Untitled 008"));

    w->FldProdDate_GotFocus();
    QCOMPARE(w->FldProdDate->text(), QString());
    w->FldProdDate->setText(QStringLiteral("2021-3"));
    w->FldProdDate_LostFocus();
    QCOMPARE(w->FldProdDate->text(), QStringLiteral("2021-03"));
    w->FldProdDate_GotFocus();
    w->FldProdDate_LostFocus();
    QCOMPARE(w->FldProdDate->text(), QStringLiteral("YYYY-MM-DD"));
  }

  // The completion tone lets events through after the specimen has gone
  // into the collection: a close of the collection then asks its save
  // question, and Cancel keeps it with the specimen.
  void aCollectionClosedDuringTheToneAsksToSave() {
    WinCollection* c = Collection();
    WinMeasSpecRefl* w = OpenWithTones();
    RecordingNotePlayer notes;
    bool closed = false;
    const auto previous = Platform::SetDoEventsHook([&] {
      QCoreApplication::processEvents();
      if (closed || c->gnspec != 1) return;
      closed = true;
      c->close();
    });
    w->BtnMeasure_Action();
    Platform::SetDoEventsHook(previous);
    QVERIFY(closed);
    QCOMPARE(dialogs_->calls.size(), std::size_t{1});
    QCOMPARE(dialogs_->calls[0].kind, RecordingDialogs::Kind::Question);
    QVERIFY(c->isVisible());
    QCOMPARE(c->gnspec, std::int64_t{1});
    QVERIFY(c->ListModified);
  }

  // "Do Not Save" to a close during the completion tone: the collection
  // goes while the window still finishes the specimen it stored there.
  void aCollectionClosedDuringTheToneWithoutSaving() {
    QPointer<WinCollection> c = Collection();
    WinMeasSpecRefl* w = OpenWithTones();
    RecordingNotePlayer notes;
    dialogs_->questionAnswers.push_back(DialogButton::Alternate);
    bool closed = false;
    const auto previous = Platform::SetDoEventsHook([&] {
      QCoreApplication::processEvents();
      if (closed || c.isNull() || c->gnspec != 1) return;
      closed = true;
      c->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    w->BtnMeasure_Action();
    Platform::SetDoEventsHook(previous);
    QVERIFY(closed);
    QVERIFY(c.isNull());
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measure 1 of 1"));
  }

  void i1ProSeriesOfThreeWithTones() {
    WinCollection* c = Collection();
    WinMeasSpecRefl* w = OpenWithTones();
    RecordingNotePlayer notes;
    w->FldNMeasure->setText(QStringLiteral("3"));
    w->FldMaterial->setText(QStringLiteral("card"));
    w->BtnMeasure_Action();
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measure 2 of 3"));
    QVERIFY(!w->FldNMeasure->isEnabled() && !w->UpDnNMeasure->isEnabled());
    QVERIFY(w->Timer1->isActive());  // a Measure press leaves the timer polling
    w->BtnMeasure_Action();
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measure 3 of 3"));
    QCOMPARE(c->gnspec, std::int64_t{0});
    w->BtnMeasure_Action();
    QCOMPARE(c->gnspec, std::int64_t{1});
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measure 1 of 3"));
    QVERIFY(w->FldNMeasure->isEnabled());
    const Specimen& s = Spec(c, 0);
    QCOMPARE(s.Id1, std::string("Untitled-0"));
    QCOMPARE(s.Material, std::string("card"));
    QCOMPARE(s.NMeasurements, std::int64_t{3});
    QCOMPARE(s.NumData, std::int64_t{36});
    QCOMPARE(s.DataEnd, std::int64_t{730});
    QCOMPARE(s.Instrument, std::string("i1Pro"));
    QCOMPARE(s.ProductionDate, std::string());
    QCOMPARE(s.Reference, std::string("Absolute"));
    QCOMPARE(QString::fromStdString(s.AcquireDate), w->TxtAcquireDate->text());
    QCOMPARE(s.AcquireDate.size(), std::size_t{19});
    for (int b = 0; b < 36; ++b) {
      QVERIFY(s.DataMin(b) <= s.DataOriginal(b) && s.DataOriginal(b) <= s.DataMax(b));
      QVERIFY(s.DataOriginal(b) > 0.8 && s.DataOriginal(b) < 0.95);  // the white tile
      QVERIFY(!std::isnan(s.DataStdDev(b)));
    }
    QCOMPARE(w->FldIdentifier1->text(), QStringLiteral("Untitled-1"));
    QVERIFY(c->LstId.Selected(c->LstId.LastIndex()));
    QCOMPARE(c->LstId.SelCount(), std::int64_t{1});
    QVERIFY(c->EnableSaveAs);
    QVERIFY(c->ListModified);
    // Two readings to come, then the set is done: 90, 90, 72, each on and off.
    QCOMPARE(notes.notes.size(), std::size_t{6});
    const int expected[][2] = {{90, 127}, {90, 0}, {90, 127}, {90, 0}, {72, 127}, {72, 0}};
    for (int i = 0; i < 6; ++i) {
      QCOMPARE(notes.notes[static_cast<std::size_t>(i)].note, expected[i][0]);
      QCOMPARE(notes.notes[static_cast<std::size_t>(i)].velocity, expected[i][1]);
      QCOMPARE(notes.notes[static_cast<std::size_t>(i)].instrument, 99);
    }
  }

  void i1ProRefusedTriggerAndNoCollection() {
    ConnectI1();
    WinMeasSpecRefl* w = Open();
    // No collection window: the completing reading is refused with a message.
    w->BtnMeasure_Action();
    QCOMPARE(dialogs_->messages.size(), 1);
    QVERIFY(dialogs_->messages.last().contains("No collection window"));
    QCOMPARE(w->cursample, std::int64_t{1});
    QVERIFY(w->FldNMeasure->isEnabled());
    QVERIFY(w->Timer1->isActive());

    WinCollection* c = Collection();
    w->FldNMeasure->setText(QStringLiteral("2"));
    w->BtnMeasure_Action();
    QCOMPARE(w->cursample, std::int64_t{2});
    I1ProModule::I1SetGlobalOption("SimFault", "I1_TriggerMeasurement=52");
    w->BtnMeasure_Action();
    QCOMPARE(gBeeps, 1);
    QCOMPARE(w->cursample, std::int64_t{2});
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measure 2 of 2"));
    I1ProModule::I1SetGlobalOption("SimFault", "");
    w->BtnMeasure_Action();
    QCOMPARE(c->gnspec, std::int64_t{1});
    QCOMPARE(Spec(c, 0).NMeasurements, std::int64_t{2});
  }

  void i1ProUVCutAndStopAbandonsTheSeries() {
    WinCollection* c = Collection();
    ConnectI1();
    App::InstrumentFilter = "UV-Cut";
    WinMeasSpecRefl* w = Open();
    w->FldNMeasure->setText(QStringLiteral("2"));
    w->BtnMeasure_Action();
    w->BtnStartStop_Action();  // Start: the i1Pro is emptied, the timer polls
    QCOMPARE(w->BtnStartStop->text(), QStringLiteral("Stop"));
    w->BtnStartStop_Action();  // Stop drops the reading taken
    QCOMPARE(w->cursample, std::int64_t{1});
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measuring 1 of 2"));
    QVERIFY(!w->Timer1->isActive());
    w->BtnStartStop_Action();
    I1ProModule::I1SetGlobalOption("SimPressButton", "1");
    w->Timer1_Action();
    I1ProModule::I1SetGlobalOption("SimPressButton", "1");
    w->Timer1_Action();
    w->Timer1_Action();  // no press: nothing
    QCOMPARE(c->gnspec, std::int64_t{1});
    const Specimen& s = Spec(c, 0);
    QCOMPARE(s.DataOriginal(0), 0.0);
    QCOMPARE(s.DataMax(1), 0.0);
    QCOMPARE(s.DataStdDev(1), 0.0);
    QVERIFY(s.DataOriginal(2) > 0.8);
  }

  void i1ProCombinedSetIsRouted() {
    WinCollection* c = Collection();
    ConnectI1("M0+M1+M2");
    WinMeasSpecRefl* w = Open();
    w->FldIdentifier1->setText(QStringLiteral("Tile-07"));
    w->ChkLighting->setChecked(true);
    w->ChkDifference->setChecked(true);
    w->BtnMeasure_Action();
    QCOMPARE(c->gnspec, std::int64_t{3});
    const char* ids[] = {"Tile-07 M0", "Tile-07 M1", "Tile-07 M2"};
    const char* illum[] = {"M0 (Illum. A)", "M1 (D50)", "M2 (UV Cut)"};
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(Spec(c, i).Id1, std::string(ids[i]));
      QCOMPARE(Spec(c, i).InstrIlluminant, std::string(illum[i]));
      QCOMPARE(Spec(c, i).AcquireDate, Spec(c, 0).AcquireDate);
    }
    QCOMPARE(Spec(c, 2).DataOriginal(0), 0.0);
    QCOMPARE(Spec(c, 2).DataOriginal(1), 0.0);
    QVERIFY(Spec(c, 0).DataOriginal(0) > 0.0);
    QCOMPARE(c->LstId.SelCount(), std::int64_t{1});
    QVERIFY(c->LstId.Selected(2));
    QCOMPARE(w->FldIdentifier1->text(), QStringLiteral("Untitled-1"));
    for (int i = 0; i < 36; ++i) QCOMPARE(w->avgdataM2(i), 0.0);
    QVERIFY(WinLighting::Existing() && WinLighting::Existing()->isVisible());
    QCOMPARE(WinLighting::Existing()->TestCount(), std::int64_t{3});
    WinDifference* d = WinDifference::Existing();
    QVERIFY(d && d->isVisible());
    QCOMPARE(d->LstTest.RowCount(), std::int64_t{3});
    QCOMPARE(d->LstReference.RowCount(), std::int64_t{0});
    QCOMPARE(d->LstTest.Cell(0, 1), std::string("Tile-07 M0"));
    // The tool windows hold copies of their own.
    Spec(c, 0).Id1 = "renamed";
    QCOMPARE(d->LstTest.Cell(0, 1), std::string("Tile-07 M0"));
  }

  void eXactPolledByTheTimer() {
    WinCollection* c = Collection();
    QVERIFY(InstrumentSession::ConnectEXact().ok);
    App::Instrument = "eXact";
    App::InstrumentConnected = true;
    App::InstrumentIlluminant = "A";
    App::InstrumentFilter = "D65";  // no result set for this filter: nothing is taken
    WinMeasSpecRefl* w = Open();
    w->ChkDifference->setChecked(true);
    w->PopRouteDiff->setCurrentIndex(0);
    w->BtnStartStop_Action();
    eXactModule::eXact_Execute("SIM MEASURE");
    w->Timer1_Action();
    QCOMPARE(c->gnspec, std::int64_t{0});
    App::InstrumentFilter = "UV-Cut";
    w->Timer1_Action();
    QCOMPARE(c->gnspec, std::int64_t{1});
    const Specimen& s = Spec(c, 0);
    QCOMPARE(s.DataStart, std::int64_t{400});
    QCOMPARE(s.DataEnd, std::int64_t{700});
    QCOMPARE(s.NumData, std::int64_t{31});
    QVERIFY(s.DataOriginal(15) > 0.8 && s.DataOriginal(15) < 0.95);  // percent read as a factor
    QCOMPARE(s.DataOriginal.Count(), std::int64_t{31});  // a kept specimen holds its own values only
    QVERIFY(w->Timer1->isActive());
    QCOMPARE(WinDifference::Existing()->LstReference.RowCount(), std::int64_t{1});

    App::InstrumentIlluminant = "M0+M2+M3";
    eXactModule::eXact_Execute("SIM MEASURE");
    w->Timer1_Action();
    QCOMPARE(c->gnspec, std::int64_t{4});
    QCOMPARE(Spec(c, 1).Id1, std::string("Untitled-1 M0"));
    QCOMPARE(Spec(c, 3).Id1, std::string("Untitled-1 M3"));
    QCOMPARE(Spec(c, 3).InstrIlluminant, std::string("M3 (A)"));
    QCOMPARE(Spec(c, 2).InstrIlluminant, std::string("M2 (UV Cut)"));
    // The set's last row, M3, is the one row selected; M0 and M2 are not.
    QCOMPARE(c->LstId.RowCount(), std::int64_t{4});
    QCOMPARE(c->LstId.SelCount(), std::int64_t{1});
    QVERIFY(c->LstId.Selected(3));
    QCOMPARE(c->LstId.StoreIndex(3), std::int64_t{3});
    QCOMPARE(WinDifference::Existing()->LstReference.RowCount(), std::int64_t{4});
    QCOMPARE(w->FldIdentifier1->text(), QStringLiteral("Untitled-2"));
  }

  void fd7ButtonTakesTheReading() {
    WinCollection* c = Collection();
    QVERIFY(InstrumentSession::ConnectFD7().ok);
    QCOMPARE(FD7Module::FD_DoCalibration(FD7Module::FDDevice, 37), std::int64_t{0});
    App::Instrument = "FD-7";
    App::InstrumentConnected = true;
    WinMeasSpecRefl* w = Open();
    w->ChkDifference->setChecked(true);  // FD-7 specimens go to the collection only
    w->BtnStartStop_Action();
    QVERIFY(!w->BtnMeasure->isEnabled());
    w->Timer1_Action();
    QCOMPARE(c->gnspec, std::int64_t{0});
    std::int64_t press = 1;
    FD7Module::FD_SetProperty(nullptr, 1005, press);
    w->Timer1_Action();
    QCOMPARE(c->gnspec, std::int64_t{1});
    QCOMPARE(Spec(c, 0).NumData, std::int64_t{36});
    QVERIFY(Spec(c, 0).DataOriginal(10) > 0.0);
    QVERIFY(WinDifference::Existing() == nullptr);
    // A refused measurement sounds the beep and counts nothing.
    std::int64_t fail = 5;
    FD7Module::FD_SetProperty(nullptr, 1107, fail);
    FD7Module::FD_SetProperty(nullptr, 1005, press);
    w->Timer1_Action();
    QCOMPARE(gBeeps, 1);
    QCOMPARE(c->gnspec, std::int64_t{1});
    QCOMPARE(w->cursample, std::int64_t{1});
  }

  void spectrolinoMeasureAndPoll() {
    InstrumentTest::SimulatedPort port{Standin::Protocol::Spectrolino};
    QVERIFY(InstrumentSession::ConnectSpectrolino(port.sim().PortPath()).ok);
    WinCollection* c = Collection();
    App::Instrument = "Spectrolino";
    App::InstrumentConnected = true;
    App::InstrumentFilter = "UV-Cut";
    WinMeasSpecRefl* w = Open();
    w->Timer1_Action();  // nothing waiting
    QCOMPARE(c->gnspec, std::int64_t{0});
    QVERIFY(w->Timer1->isActive());
    w->BtnMeasure_Action();
    QCOMPARE(c->gnspec, std::int64_t{1});
    const Specimen& s = Spec(c, 0);
    QCOMPARE(s.DataOriginal(0), 0.0);
    QCOMPARE(s.DataOriginal(1), 0.0);
    QVERIFY(s.DataOriginal(18) > 0.8);
    QCOMPARE(s.NumData, std::int64_t{36});
    Spectrolino::Spectrolino_Close();
  }

  void xthTriggeredReplyGivesOneSpecimenPerGeometry() {
    InstrumentTest::SimulatedPort port{Standin::Protocol::ColorEyeXTH};
    QVERIFY(InstrumentSession::ConnectXTH(port.sim().PortPath()).ok);
    WinCollection* c = Collection();
    App::Instrument = "ColorEye XTH";
    App::InstrumentConnected = true;
    App::InstrumentGeometry = "Sphere-SCI+SCE";
    App::InstrumentAperture = "10 mm";
    App::SpectrumType = 4;
    WinMeasSpecRefl* w = Open();
    w->FldIdentifier1->setText(QStringLiteral("Tile"));
    w->BtnStartStop_Action();
    QVERIFY(ColorEyeXTH::xthtriggered);
    port.PressButton();
    for (int i = 0; i < 200 && c->gnspec == 0; ++i) {
      w->Timer1_Action();
      InstrumentTiming::Wait(1);
    }
    QCOMPARE(c->gnspec, std::int64_t{2});
    QCOMPARE(Spec(c, 0).Id1, std::string("Tile SCI"));
    QCOMPARE(Spec(c, 0).Geometry, std::string("Sphere-SCI"));
    QCOMPARE(Spec(c, 1).Id1, std::string("Untitled-1 SCE"));
    QCOMPARE(Spec(c, 1).Geometry, std::string("Sphere-SCE"));
    QCOMPARE(Spec(c, 0).Type, std::int64_t{3});
    QCOMPARE(Spec(c, 0).NumData, std::int64_t{38});
    QCOMPARE(Spec(c, 0).DataEnd, std::int64_t{750});
    QVERIFY(ColorEyeXTH::xthbuf.empty());
    w->Timer1_Action();  // re-arms, takes nothing
    QVERIFY(ColorEyeXTH::xthtriggered);
    QCOMPARE(c->gnspec, std::int64_t{2});
    w->BtnStartStop_Action();
    QVERIFY(!w->BtnMeasure->isEnabled());
    ColorEyeXTH::ColorEyeXTH_Disconnect();
  }

  void prMeasureNeedsTheLensAndTheReference() {
    InstrumentTest::SimulatedPort port{Standin::Protocol::PR655};
    App::RelSpecimen = std::make_shared<Specimen>();
    App::RelSpecDefined = false;
    App::PR_RefSpecDefined = false;
    App::LightThreshold = 0.08;
    QVERIFY(PR655::PR655_Connect(port.sim().PortPath()));
    PR655::PR655_GetSerial();
    PR655::PR655_GetAccessories();
    PR655::PR655_GetSetup();
    PR655::prnminc = 0;
    PR655::prnpts = 0;
    WinCollection* c = Collection();
    App::Instrument = "PR-655";
    App::InstrumentConnected = true;
    WinMeasSpecRefl* w = Open();
    w->BtnMeasure_Action();  // not calibrated yet
    QCOMPARE(c->gnspec, std::int64_t{0});
    QVERIFY(dialogs_->messages.last().contains("white tile"));
    QVERIFY(PR655::PR655_Calibrate_Refl());
    port.sim().SetSample("Grey");
    w->BtnMeasure_Action();
    QCOMPARE(c->gnspec, std::int64_t{1});
    const Specimen& s = Spec(c, 0);
    QCOMPARE(s.NumData, PR655::prnpts);
    QCOMPARE(s.DataEnd, std::int64_t{780});
    const std::int64_t b = (560 - 380) / PR655::prnminc;
    QVERIFY(std::abs(s.DataOriginal(b) - 0.18 / 0.88) < 0.02);
    QVERIFY(!w->Timer1->isActive());  // the PR routine leaves the timer alone
    port.sim().SetAccessory("CR-655");
    PR655::PR655_GetSetup();
    w->BtnMeasure_Action();
    QCOMPARE(dialogs_->messages.last(),
             QStringLiteral("The MS-75 lens must be mounted and selected for reflective measurements."));
    QCOMPARE(c->gnspec, std::int64_t{1});
    w->close();  // closing ends the instrument's remote mode
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!PR655::SerConPR || !PR655::SerConPR->IsOpen());
  }
};

QTEST_MAIN(WinMeasSpecReflTest)
#include "win_meas_spec_refl_qtest.moc"
