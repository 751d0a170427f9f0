// The light-source measurement window driven through its handlers against the
// stand-in libraries (i1Pro, FD-7) and the PR-655/PR-670 simulator. The
// stand-ins' lamp is a Planckian radiator at 2856 K, so the end-to-end cases
// check the stored spectra against the published CIE illuminant A table.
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
#include <optional>

#include "app/app.h"
#include "app/app_qt.h"
#include "app/window_links.h"
#include "collection/win_collection.h"
#include "collection/win_collection_inspector.h"
#include "colour/cie_data_support.h"
#include "colour/light_metrics.h"
#include "colour/spec_module.h"
#include "difference/win_difference.h"
#include "instruments/fd7_module.h"
#include "instruments/i1pro_module.h"
#include "instruments/instrument_session.h"
#include "instruments/measurement_windows.h"
#include "instruments/pr655.h"
#include "lighting/win_lighting.h"
#include "measure/emis_acquisition.h"
#include "measure/measure_support.h"
#include "measure/win_meas_spec_emis.h"
#include "platform/note_player.h"
#include "platform/spell_text_edit.h"
#include "standin_spectra.h"
#include "tools/win_monitor_spec.h"

using MeasureTest::gBeeps;
using MeasureTest::ConnectSimulatedPR;
using MeasureTest::M5Reply;

namespace {

// Illuminant A of the CIE table at a wavelength; NaN without the data.
double TableA(const std::vector<std::vector<double>>& a, std::int64_t nm) { return a[0][static_cast<std::size_t>(nm - 380)]; }

}  // namespace

class WinMeasSpecEmisTest : public MeasureTest::WindowTest {
  Q_OBJECT

  WinMeasSpecEmis* Open(bool audio = false) {
    // An instrument has to be set before this call, because the enabled state of Start and Measure
    // is settled when the window opens. The window comes up with audio ticked, so it is switched
    // off here unless a test wants the tones.
    WinMeasSpecEmis* w = WinMeasSpecEmis::Instance();
    w->ChkAudio->setChecked(audio);
    return w;
  }

  // An i1Pro calibrated for ambient light, measuring illuminant A.
  void ConnectI1() {
    // QVERIFY and QCOMPARE return from this helper only. When one fails, the failure is recorded
    // and the calling test still runs on.
    QVERIFY(MeasureTest::OpenSimulatedI1());
    I1ProModule::I1SetGlobalOption("SimSample", "A");
    I1ProModule::I1SetOption(App::i1Device, "MeasurementMode", "AmbientLightSpot");
    QCOMPARE(I1ProModule::I1Calibrate(App::i1Device), std::int64_t{0});
    App::Instrument = "i1Pro";
    App::InstrumentConnected = true;
  }

  // The FD-7 set up for light; `level` > 0 makes every value exactly that.
  void ConnectFD7(std::int64_t level = 0) {
    QVERIFY(InstrumentSession::ConnectFD7().ok);
    QCOMPARE(FD7Module::FD_DoCalibration(FD7Module::FDDevice, 7), std::int64_t{0});
    std::int64_t mode = 3;
    QCOMPARE(FD7Module::FD_SetProperty(FD7Module::FDDevice, 0, mode), std::int64_t{0});
    FD7Module::FD_SetProperty(nullptr, 1009, level);
    App::Instrument = "FD-7";
    App::InstrumentConnected = true;
  }
  static void PressFD7() {
    // A press is announced through the status word and measures nothing by itself; the next
    // Timer1_Action finds it and takes the reading. Tests therefore press again before each tick
    // that should count.
    std::int64_t word0 = 2;  // the light window's status word
    FD7Module::FD_SetProperty(nullptr, 1005, word0);
  }
  static void SetFD7Level(std::int64_t level) { FD7Module::FD_SetProperty(nullptr, 1009, level); }


 private slots:
  void initTestCase() {
    InitProgram();
    // The lighting window's colour rendering tables, as the program builds them at start-up.
    ColorModule::SetColorDefaults4();
    ColorModule::SetColorDefaults5();
  }

  void init() { InitWindowTest("", "", 0); }

  void cleanup() {
    // Existing() is used rather than Instance() so that cleaning up does not create a window
    // merely to close it.
    if (WinMeasSpecEmis* w = WinMeasSpecEmis::Existing()) {
      App::Instrument.clear();  // no PR close from a window of another test
      w->close();
      // Delivers the pending deletions now instead of waiting for the event loop. Without this the
      // next Instance() could hand back the closed window with its old counters and fields.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (WinLighting* l = WinLighting::Existing()) l->close();
    PR655::praccname.clear();
    CloseWindows();
  }

  void formAndOpening() {
    QVERIFY(MeasurementWindows::Registered("WinMeasSpecEmis"));
    // Instance() is called directly because Open() would untick the audio box, whose initial state
    // is checked below.
    WinMeasSpecEmis* w = WinMeasSpecEmis::Instance();
    QCOMPARE(WindowLinks::WinMeasSpec(0), static_cast<QWidget*>(w));
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Measure Light Specimens"));
    QCOMPARE(w->size(), QSize(340, 615));
    QCOMPARE(w->minimumSize(), QSize(340, 615));  // not resizable
    QCOMPARE(w->maximumSize(), QSize(340, 615));
    QCOMPARE(w->TxtExampleId->text(), QStringLiteral("Untitled-0"));
    QCOMPARE(w->FldIdentifier1->text(), QStringLiteral("Untitled-0"));
    QCOMPARE(w->FldIdInc->text(), QStringLiteral("1"));
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measuring 1 of 1"));
    QCOMPARE(w->nsamples, std::int64_t{1});
    QCOMPARE(w->cursample, std::int64_t{1});
    QVERIFY(w->ChkAutoNaming->isChecked() && w->ChkAudio->isChecked());
    QVERIFY(!w->ChkLighting->isChecked() && !w->ChkDifference->isChecked());
    QCOMPARE(w->ChkLighting->text(), QStringLiteral("Lighting - Test light sources"));
    QCOMPARE(w->PopRouteDiff->currentText(), QStringLiteral("Test"));
    QVERIFY(w->CheckBox1->isChecked() && !w->CheckBox1->isEnabled());
    QVERIFY(w->BtnMeasure->isDefault());
    QCOMPARE(w->FldProdDate->palette().color(QPalette::Text), QColor(160, 160, 160));
    QVERIFY(qobject_cast<Platform::SpellTextEdit*>(w->FldInfoNotes));
    QVERIFY(qobject_cast<Platform::SpellTextEdit*>(w->FldAcquireNotes));
    // Every control lies inside the window and its group.
    for (QWidget* c : w->findChildren<QWidget*>()) {
      // isVisibleTo(w) asks whether the control would show whenever w does, so controls in hidden
      // parts are left out. Checking each control against its direct parent is enough for the
      // whole window, since the parents are themselves in the list.
      if (!c->isVisibleTo(w) || c->parentWidget() == nullptr) continue;
      QVERIFY2(c->parentWidget()->rect().contains(c->geometry()), qPrintable(c->metaObject()->className()));
    }
    // Hiding the naming group leaves its heading box visible.
    w->ChkAutoNaming->click();
    QVERIFY(w->GrpNaming->isHidden() && w->ChkAutoNaming->isVisible());
  }

  // No device is connected here; the instrument's name and the connected flag alone decide the
  // buttons. The PR models measure on demand and need no Start. The i1Pro needs Start before
  // Measure is offered. The FD-7 keeps Measure disabled even when started, since its readings come
  // from its own button through the timer.
  void openingStartAndStopPerInstrument() {
    struct Case {
      const char* instrument;
      // measureAfterStart is compared only in rows with startEnabled, because the others have no
      // Start to click.
      bool connected, startEnabled, measureAtOpening, measureAfterStart;
    };
    const Case cases[] = {
        {"i1Pro", true, true, false, true},  {"PR-655", true, false, true, true},
        {"PR-670", true, false, true, true}, {"FD-7", true, true, false, false},
        {"", false, false, false, false},
    };
    for (const Case& c : cases) {
      App::Instrument = c.instrument;
      App::InstrumentConnected = c.connected;
      WinMeasSpecEmis* w = Open();
      QCOMPARE(w->BtnStartStop->isEnabled(), c.startEnabled);
      QCOMPARE(w->BtnMeasure->isEnabled(), c.measureAtOpening);
      QCOMPARE(w->BtnStartStop->text(), QStringLiteral("Start"));
      QVERIFY(!w->Timer1->isActive());
      if (c.startEnabled) {
        w->BtnStartStop->click();
        QCOMPARE(w->BtnStartStop->text(), QStringLiteral("Stop"));
        QVERIFY(w->Timer1->isActive());
        QCOMPARE(w->Timer1->interval(), 1000);
        QCOMPARE(w->BtnMeasure->isEnabled(), c.measureAfterStart);
        // The count is changed while the timer runs, so the label checked after Stop shows that
        // Stop reads the field afresh: "Measuring 1 of 3", not the 1 of 1 from the opening.
        w->FldNMeasure->setText(QStringLiteral("3"));
        w->BtnStartStop->click();
        QCOMPARE(w->BtnStartStop->text(), QStringLiteral("Start"));
        QVERIFY(!w->Timer1->isActive() && !w->BtnMeasure->isEnabled());
        QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measuring 1 of 3"));
      }
      App::Instrument.clear();
      w->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  // Two of three readings are taken, which leaves cursample at 3 and the count field locked. Stop
  // must then drop both readings, return to reading 1 and unlock the field. Whether the monitor
  // patch is hidden depends on App::SpectrumType at the moment of Stop, so the type is changed
  // between Start and Stop.
  void stopAbandonsTheSpecimenAndHidesThePatchForDisplays() {
    WinCollection* c = Collection();
    ConnectI1();
    WinMeasSpecEmis* w = Open();
    w->FldNMeasure->setText(QStringLiteral("3"));
    w->BtnStartStop->click();
    w->BtnMeasure->click();
    w->BtnMeasure->click();
    QCOMPARE(w->cursample, std::int64_t{3});
    QVERIFY(!w->FldNMeasure->isEnabled());
    WinMonitorSpec* patch = WinMonitorSpec::Instance();
    patch->show();
    App::SpectrumType = 1;  // the instrument window switched to display measurement meanwhile
    w->BtnStartStop->click();
    QVERIFY(!patch->isVisible());
    QCOMPARE(w->cursample, std::int64_t{1});
    QVERIFY(w->FldNMeasure->isEnabled() && w->UpDnNMeasure->isEnabled());
    // An i1Pro reading fills only 36 bands, but indices 0 to 400 are checked, so that no remainder
    // of a finer grid could enter the next mean either.
    for (int i = 0; i <= 400; ++i) QCOMPARE(SpecModule::sumx(i), 0.0);
    // Start again: the next three readings make one specimen of their own.
    App::SpectrumType = 0;
    patch->show();
    w->BtnStartStop->click();
    for (int i = 0; i < 3; ++i) w->BtnMeasure->click();
    QCOMPARE(c->gnspec, std::int64_t{1});
    QCOMPARE(Spec(c, 0).NMeasurements, std::int64_t{3});
    w->BtnStartStop->click();
    QVERIFY(patch->isVisible());  // a light measurement leaves the patch alone
    patch->hide();
  }

  // One click triggers one reading and then takes every sample the instrument holds, so a single
  // call can advance the series by several steps, finish a specimen, or do both.
  void i1ProSamplesPerCall() {
    // Readings held in the instrument (a flash leaves several) wait for the
    // tested call, which triggers one more and takes them all.
    struct Case {
      const char* what;
      std::int64_t n;           // readings per specimen
      int readingsBefore;       // single-sample calls first
      int held;                 // extra samples waiting for the tested call
      const char* fault;        // stand-in fault for the tested call
      std::int64_t cursample;   // afterwards
      std::int64_t delivered;   // specimens in the collection afterwards
      int beeps;
    };
    // The tested call sees held + 1 samples. With n = 3 and held = 3 that is four: three complete
    // a specimen and the fourth becomes reading 1 of the next, so cursample ends at 2 with one
    // delivery. With n = 5, one earlier reading puts cursample at 2 and two more samples move it
    // to 4. When the second read is refused, the first sample still counts, hence 2 and one beep.
    // A missing sample is no error and gives no beep.
    const Case cases[] = {
        {"no sample", 3, 0, 0, "I1_GetNumberOfAvailableSamples=-1", 1, 0, 0},
        {"one sample", 3, 0, 0, "", 2, 0, 0},
        {"three samples complete the specimen", 3, 0, 2, "", 1, 1, 0},
        {"two samples from the second reading", 5, 1, 1, "", 4, 0, 0},
        {"four samples: one delivery, one reading over", 3, 0, 3, "", 2, 1, 0},
        {"the second read refused", 3, 0, 1, "I1_GetSpectrum=14@2", 2, 0, 1},
        {"the trigger refused", 3, 0, 0, "I1_TriggerMeasurement=52", 1, 0, 1},
    };
    for (const Case& k : cases) {
      WinCollection* c = Collection();
      ConnectI1();
      WinMeasSpecEmis* w = Open();
      w->FldNMeasure->setText(QString::number(k.n));
      w->BtnStartStop->click();
      for (int i = 0; i < k.readingsBefore; ++i) w->BtnMeasure->click();
      // Triggering through the module bypasses the window, so the samples wait in the instrument
      // and cursample does not move yet.
      for (int i = 0; i < k.held; ++i) QCOMPARE(I1ProModule::I1TriggerMeasurement(App::i1Device), std::int64_t{0});
      // The fault is set after the held samples are triggered, as it would otherwise refuse those
      // too. It is removed straight after the click, so that connecting for the next row is not
      // affected.
      I1ProModule::I1SetGlobalOption("SimFault", k.fault);
      gBeeps = 0;
      w->BtnMeasure->click();
      I1ProModule::I1SetGlobalOption("SimFault", "");
      QVERIFY2(w->cursample == k.cursample, k.what);
      QVERIFY2(c->gnspec == k.delivered, k.what);
      QVERIFY2(gBeeps == k.beeps, k.what);
      // A refused reading must not end the series: the timer keeps running and the user can simply
      // measure again.
      QVERIFY2(w->Timer1->isActive(), k.what);
      // The name is cleared first so that closing the window does nothing for an instrument. Then
      // the deletion is flushed and the test state rebuilt, so the next row starts with an empty
      // collection and a new window.
      App::Instrument.clear();
      w->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      CloseWindows();
      InitWindowTest("", "", 0);
    }
  }

  // The instrument's button only asks for a reading, which the tick then
  // triggers: each press is one reading of the series, never two.
  void onePressOfTheInstrumentsButtonIsOneReading() {
    WinCollection* c = Collection();
    ConnectI1();
    WinMeasSpecEmis* w = Open();
    w->FldNMeasure->setText(QStringLiteral("3"));
    w->BtnStartStop->click();
    for (std::int64_t press = 1; press <= 2; ++press) {
      I1ProModule::I1SetGlobalOption("SimPressButton", "1");
      w->Timer1_Action();
      // Press 1 moves cursample to 2 and press 2 to 3. Had the press taken a reading of its own
      // besides the tick's, the counter would run ahead or a sample would be left in the
      // instrument, which the availability check rules out.
      QCOMPARE(w->cursample, press + 1);
      QCOMPARE(c->gnspec, std::int64_t{0});
      QCOMPARE(I1ProModule::I1GetNumberOfAvailableSamples(App::i1Device), std::int64_t{0});
    }
    I1ProModule::I1SetGlobalOption("SimPressButton", "1");
    w->Timer1_Action();
    QCOMPARE(c->gnspec, std::int64_t{1});
    QCOMPARE(w->cursample, std::int64_t{1});
  }

  void aSampleAfterADeliveryStartsASpecimenOfItsOwn() {
    WinCollection* c = Collection();
    ConnectI1();
    WinMeasSpecEmis* w = Open();
    w->FldNMeasure->setText(QStringLiteral("3"));
    w->BtnStartStop->click();
    // Three samples wait and the click adds a fourth, so with three readings per specimen the
    // first is delivered and the second has one reading. The two later clicks complete it.
    for (int i = 0; i < 3; ++i) QCOMPARE(I1ProModule::I1TriggerMeasurement(App::i1Device), std::int64_t{0});
    w->BtnMeasure->click();  // four samples: one specimen, and the first reading of the next
    QCOMPARE(c->gnspec, std::int64_t{1});
    // The pointer is kept to show that the second delivery makes a new object, and the copy by
    // value to show that the first object's contents stay as they were. Comparing through the
    // pointer alone could not reveal a change.
    const std::shared_ptr<Specimen> first = c->spec(0);
    const Specimen before = *first;
    w->BtnMeasure->click();
    w->BtnMeasure->click();
    QCOMPARE(c->gnspec, std::int64_t{2});
    QVERIFY(c->spec(1) != first);
    QCOMPARE(first->Id1, std::string("Untitled-0"));
    QCOMPARE(c->spec(1)->Id1, std::string("Untitled-1"));
    for (int b = 0; b < 36; ++b) {
      QCOMPARE(first->DataOriginal(b), before.DataOriginal(b));
      QCOMPARE(first->DataMax(b), before.DataMax(b));
    }
  }

  void i1ProSeriesNamingTonesAndRouting() {
    // The delivery's worked example: N = 2, number 4, lighting on.
    WinCollection* c = Collection();
    ConnectI1();
    WinMeasSpecEmis* w = Open(true);
    RecordingNotePlayer notes;
    w->FldIdNum->setText(QStringLiteral("4"));
    w->FldNMeasure->setText(QStringLiteral("2"));
    w->ChkLighting->setChecked(true);
    w->ChkDifference->setChecked(true);
    w->PopRouteDiff->setCurrentIndex(0);
    w->FldMaterial->setText(QStringLiteral("tungsten"));
    WinLighting* l = WinLighting::Instance();
    // Hidden beforehand, so that finding it visible later proves the delivery showed it.
    l->hide();
    c->show();
    AppWindows::BringToFront(c);
    w->BtnStartStop->click();
    w->Timer1_Action();  // the instrument's button not pressed: no reading
    QCOMPARE(w->cursample, std::int64_t{1});
    QVERIFY(c->EnableSaveAs);  // every tick offers Save As
    // Cleared again because the tick has just set it; only then does the check after the second
    // reading say something about the measurement itself.
    c->EnableSaveAs = false;
    w->BtnMeasure->click();
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measure 2 of 2"));
    QCOMPARE(c->gnspec, std::int64_t{0});
    w->BtnMeasure->click();
    QCOMPARE(c->gnspec, std::int64_t{1});
    QVERIFY(c->EnableSaveAs);
    const Specimen& s = Spec(c, 0);
    // The specimen takes the number in the field, 4, and only then is the increment of 1 added, so
    // the fields already show the name of the next specimen, Untitled-5.
    QCOMPARE(s.Id1, std::string("Untitled-4"));
    QCOMPARE(w->IdNum, std::int64_t{5});
    QCOMPARE(w->FldIdNum->text(), QStringLiteral("5"));
    QCOMPARE(w->FldIdentifier1->text(), QStringLiteral("Untitled-5"));
    // The label's wording is part of the check. During a series it reads "Measure 2 of 2" and
    // after this delivery "Measuring 1 of 2", whereas the PR path goes back to "Measure 1 of 3".
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measuring 1 of 2"));
    QVERIFY(w->FldNMeasure->isEnabled());
    QCOMPARE(s.Type, std::int64_t{0});
    QCOMPARE(s.Material, std::string("tungsten"));
    QCOMPARE(s.NMeasurements, std::int64_t{2});
    QCOMPARE(s.Surface, std::string("N/A"));
    QCOMPARE(s.Backing, std::string("N/A"));
    QCOMPARE(s.Reference, std::string("Absolute"));
    QCOMPARE(s.InstrSerNum, std::string());
    QCOMPARE(s.Instrument, std::string("i1Pro"));
    QCOMPARE(s.ProductionDate, std::string());
    QCOMPARE(QString::fromStdString(s.AcquireDate), w->TxtAcquireDate->text());
    QCOMPARE(s.DataStart, std::int64_t{380});
    QCOMPARE(s.DataEnd, std::int64_t{730});
    QCOMPARE(s.DataInc, std::int64_t{10});
    // Both ends count: (730 - 380) / 10 + 1 = 36.
    QCOMPARE(s.NumData, std::int64_t{36});
    for (int b = 0; b < 36; ++b) {
      // The library's values are divided by 1000; the stand-in adds ±0.2 %.
      const double library = Standin::Emission("A", 380.0 + 10.0 * b);
      // The mean of two readings, each within 0.2 % of the lamp, is itself within 0.2 %, so the
      // limit of 0.3 % leaves a margin while still catching a wrong scale or a shifted band.
      QVERIFY(std::abs(s.DataOriginal(b) / (library / 1000.0) - 1.0) < 0.003);
      QVERIFY(s.DataMin(b) <= s.DataOriginal(b) && s.DataOriginal(b) <= s.DataMax(b));
    }
    QCOMPARE(s.DataOriginal.Count(), std::int64_t{36});  // a kept specimen holds its own values only
    QCOMPARE(c->LstId.SelCount(), std::int64_t{1});
    QVERIFY(c->LstId.Selected(c->LstId.LastIndex()));
    // The lighting window was shown and took a copy before the difference window.
    QVERIFY(l->isVisible());
    QCOMPARE(l->LightCount(), std::int64_t{1});
    QVERIFY(l->EnableExportCRI);
    // A Planckian lamp renders colours as its own reference does: Ra near 100
    // (a little below, as the i1Pro sees nothing beyond 730 nm).
    QVERIFY2(l->cri8(0) > 97.0 && l->cri8(0) <= 100.0, qPrintable(QString::number(l->cri8(0))));
    // Looked up with Existing(), so a null pointer means that the routing never opened the window;
    // Instance() would create it and hide that.
    WinDifference* d = WinDifference::Existing();
    QVERIFY(d && d->isVisible());
    // Index 0 of PopRouteDiff, chosen above, sends the specimen to the reference list.
    QCOMPARE(d->LstReference.RowCount(), std::int64_t{1});
    // Pairs of note and velocity in the order played. Velocity 0 is the MIDI way of ending a note,
    // so these are two tones, 90 and then 72. The exact count of four also shows that the tick
    // without a press played nothing.
    const int expected[][2] = {{90, 127}, {90, 0}, {72, 127}, {72, 0}};
    QCOMPARE(notes.notes.size(), std::size_t{4});
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(notes.notes[static_cast<std::size_t>(i)].note, expected[i][0]);
      QCOMPARE(notes.notes[static_cast<std::size_t>(i)].velocity, expected[i][1]);
      QCOMPARE(notes.notes[static_cast<std::size_t>(i)].instrument, 99);
    }
  }

  void prReadingsAccessoryAndGrid() {
    InstrumentTest::SimulatedPort port{Standin::Protocol::PR670};
    QVERIFY(ConnectSimulatedPR(port, "PR-670", "CR-670"));
    WinCollection* c = Collection();
    WinMeasSpecEmis* w = Open();
    w->ChkDifference->setChecked(true);  // the PR's specimens go to the collection and lighting only
    QVERIFY(w->BtnMeasure->isEnabled() && !w->BtnStartStop->isEnabled());
    w->FldNMeasure->setText(QStringLiteral("3"));
    // Three readings on the 2 nm grid, the values as the instrument sends them.
    int reading = 0;
    // Only M5, the measuring command, gets the prepared reply; std::nullopt leaves other commands
    // to the simulator. Band i of reading r is 1000 * r + i, so each reading and each band can be
    // recognised in the result.
    port.sim().SetReplyOverride([&reading](const std::string& cmd) -> std::optional<std::string> {
      if (cmd != "M5") return std::nullopt;
      ++reading;
      return M5Reply(1, 2, [&reading](int i) { return 1000.0 * reading + i; });
    });
    w->BtnMeasure->click();
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measure 2 of 3"));
    w->BtnMeasure->click();
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measure 3 of 3"));
    w->BtnMeasure->click();
    QCOMPARE(c->gnspec, std::int64_t{1});
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measure 1 of 3"));
    const Specimen& s = Spec(c, 0);
    QCOMPARE(s.DataStart, std::int64_t{380});
    QCOMPARE(s.DataEnd, std::int64_t{780});
    QCOMPARE(s.DataInc, std::int64_t{2});
    QCOMPARE(s.NumData, std::int64_t{201});
    QCOMPARE(PR655::prnminc, std::int64_t{2});
    QCOMPARE(PR655::prnpts, std::int64_t{201});
    QCOMPARE(s.Instrument, std::string("PR-670"));
    // Unlike the i1Pro's values, these are not divided by 1000.
    QCOMPARE(s.DataOriginal(0), 2000.0);  // 1000, 2000, 3000: unscaled mean
    QCOMPARE(s.DataMin(0), 1000.0);
    QCOMPARE(s.DataMax(0), 3000.0);
    // Sample standard deviation with n - 1: the deviations -1000, 0 and 1000 give sqrt(2000000 /
    // 2) = 1000.
    QCOMPARE(s.DataStdDev(0), 1000.0);
    // The last band, 780 nm, has 1200, 2200 and 3200, so its mean is 2200. A slip in the grid
    // would show here and not at band 0.
    QCOMPARE(s.DataOriginal(200), 2200.0);
    QVERIFY(WinDifference::Existing() == nullptr);

    // Refused readings: the message, and nothing changes.
    w->BtnMeasure->click();
    // One good reading opens a new series first, so that the refused ones below have a counter, a
    // label and sums they could disturb.
    QCOMPARE(w->cursample, std::int64_t{2});
    const QString label = w->TxtMeasureNum->text();
    const double sum0 = SpecModule::sumx(0);
    for (int accessory : {0, 2, 99999, -1}) {  // "MS-75", "SL-1X", out of the list
      port.sim().SetReplyOverride([accessory](const std::string& cmd) -> std::optional<std::string> {
        if (cmd != "M5") return std::nullopt;
        // The refused reply deliberately differs from the accepted one, with a 4 nm grid and the
        // value 5.0. If any of it were taken over before the accessory is checked, prnminc or the
        // sums would change.
        return M5Reply(accessory, 4, [](int) { return 5.0; });
      });
      w->BtnMeasure->click();
      QCOMPARE(dialogs_->messages.last(),
               QStringLiteral("The CR-655 or CR-670 must be mounted and selected for emissive light measurements."));
      QCOMPARE(w->cursample, std::int64_t{2});
      QCOMPARE(w->TxtMeasureNum->text(), label);
      QCOMPARE(SpecModule::sumx(0), sum0);
      QCOMPARE(PR655::prnminc, std::int64_t{2});  // the grid of a refused reply is not stored
    }
    // A silent instrument: the driver's message, nothing counted, the window usable.
    port.sim().SetReplyOverride({});
    port.sim().SetFault(Standin::ReplyFault::Silent);
    const int before = dialogs_->messages.size();
    w->BtnMeasure->click();
    QCOMPARE(dialogs_->messages.size(), before + 1);
    QCOMPARE(w->cursample, std::int64_t{2});
    port.sim().SetFault(Standin::ReplyFault::None);
    // With the fault gone the same window measures on, and the series continues from reading 2 to
    // 3 instead of starting again.
    w->BtnMeasure->click();
    QCOMPARE(w->cursample, std::int64_t{3});
    // Closing ends the instrument's remote mode.
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // App::Instrument is still set to the PR here, unlike in the other tests' closing steps, so
    // this close goes through the instrument's shutdown. A deleted port and a closed one are both
    // accepted.
    QVERIFY(!PR655::SerConPR || !PR655::SerConPR->IsOpen());
  }

  // A press leads to two library calls, the measurement and then the reading of the spectrum, and
  // either can fail. Each failure must beep once, leave cursample at 1 and keep the timer running;
  // a tick without a press does nothing audible.
  void fd7Tick() {
    struct Case {
      const char* what;
      bool press;
      std::int64_t measureCode, spectrumCode;
      std::int64_t cursample;
      int beeps;
    };
    const Case cases[] = {
        {"no press", false, 0, 0, 1, 0},
        {"trigger refused", true, 5, 0, 1, 1},
        {"spectrum read failed", true, 0, 4, 1, 1},
        {"a good reading", true, 0, 0, 2, 0},
    };
    for (const Case& k : cases) {
      WinCollection* c = Collection();
      ConnectFD7();
      WinMeasSpecEmis* w = Open();
      w->FldNMeasure->setText(QStringLiteral("2"));
      w->BtnStartStop->click();
      QVERIFY(!w->BtnMeasure->isEnabled());
      std::int64_t measureCode = k.measureCode, spectrumCode = k.spectrumCode;
      // Both codes are written for every row, zeros included, so a failure set for one row does
      // not carry over into the next.
      FD7Module::FD_SetProperty(nullptr, 1107, measureCode);
      FD7Module::FD_SetProperty(nullptr, 1108, spectrumCode);
      if (k.press) PressFD7();
      gBeeps = 0;
      w->Timer1_Action();
      QVERIFY2(w->cursample == k.cursample, k.what);
      QVERIFY2(gBeeps == k.beeps, k.what);
      QVERIFY2(w->Timer1->isActive(), k.what);
      QVERIFY2(c->gnspec == 0, k.what);
      // The count field is locked only once a reading has been accepted, so after a failed first
      // reading the user can still change it.
      if (k.cursample == 1) QVERIFY2(w->FldNMeasure->isEnabled(), k.what);
      App::Instrument.clear();
      w->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      CloseWindows();
      InitWindowTest("", "", 0);
    }
  }

  // The FD-7's fixed level makes the readings exact, so the mean, deviation, minimum and maximum
  // can be compared with values worked out by hand.
  void fd7SeriesArithmetic() {
    // Each case: the exact values of the readings at every band.
    struct Case {
      std::vector<std::int64_t> levels;
      double mean, sd, min, max;
    };
    // For 1000 and 3000 the values are 1.0 and 3.0: the mean is 2.0, the squared deviations add up
    // to 2, and dividing by n - 1 = 1 gives sqrt(2). A single reading would divide by zero there,
    // so it has to be reported as 0.
    const Case cases[] = {
        {{2500}, 2.5, 0.0, 2.5, 2.5},                       // one reading: SD 0, never NaN
        {{1000, 3000}, 2.0, std::sqrt(2.0), 1.0, 3.0},      // the cycle's worked example
        {{1000, 2000, 3000}, 2.0, 1.0, 1.0, 3.0},
        {{1700, 1700}, 1.7, 0.0, 1.7, 1.7},                 // equal readings: SD exactly 0
    };
    for (const Case& k : cases) {
      WinCollection* c = Collection();
      ConnectFD7();
      WinMeasSpecEmis* w = Open();
      w->ChkLighting->setChecked(true);
      w->FldNMeasure->setText(QString::number(k.levels.size()));
      w->BtnStartStop->click();
      for (std::int64_t level : k.levels) {
        // The level must be in place before the tick, since the tick is what makes the instrument
        // measure.
        SetFD7Level(level);
        PressFD7();
        w->Timer1_Action();
      }
      QCOMPARE(c->gnspec, std::int64_t{1});
      const Specimen& s = Spec(c, 0);
      QCOMPARE(s.DataStart, std::int64_t{380});
      QCOMPARE(s.DataEnd, std::int64_t{730});
      QCOMPARE(s.DataInc, std::int64_t{5});
      QCOMPARE(s.NumData, std::int64_t{71});
      QCOMPARE(s.Instrument, std::string("FD-7"));
      QCOMPARE(s.InstrSerNum, std::string());
      QCOMPARE(s.Surface, std::string("N/A"));
      // The first, middle and last of the 71 bands: 380, 555 and 730 nm.
      for (int b : {0, 35, 70}) {
        QVERIFY(std::abs(s.DataOriginal(b) - k.mean) < 1e-12);
        // A NaN fails this too, as any comparison with NaN is false. That matters for the single
        // reading and for equal readings, where rounding could otherwise bring a negative number
        // under the root.
        QVERIFY(std::abs(s.DataStdDev(b) - k.sd) < 1e-12);
        QCOMPARE(s.DataMin(b), k.min);
        QCOMPARE(s.DataMax(b), k.max);
      }
      QCOMPARE(s.DataOriginal.Count(), std::int64_t{71});  // a kept specimen holds its own values only
      QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measuring 1 of %1").arg(k.levels.size()));
      QVERIFY(WinLighting::Existing() && WinLighting::Existing()->EnableExportCRI);
      QVERIFY(WinDifference::Existing() == nullptr);
      App::Instrument.clear();
      w->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      // The lighting window outlives the measurement window, so it is closed here; otherwise the
      // next row would find its export already enabled.
      WinLighting::Existing()->close();
      CloseWindows();
      InitWindowTest("", "", 0);
    }
  }

  void productionDateThroughTheWindow() {
    WinCollection* c = Collection();
    ConnectFD7(1000);
    WinMeasSpecEmis* w = Open();
    w->FldProdDate->setFocus();
    // The focus handlers are called directly, so the result does not depend on the platform
    // delivering focus events to a test window.
    w->FldProdDate_GotFocus();
    QCOMPARE(w->FldProdDate->text(), QString());
    QCOMPARE(w->FldProdDate->palette().color(QPalette::Text), QColor(Qt::black));
    w->FldProdDate_LostFocus();  // left empty: the grey hint again
    QCOMPARE(w->FldProdDate->text(), QStringLiteral("YYYY-MM-DD"));
    QCOMPARE(w->FldProdDate->palette().color(QPalette::Text), QColor(160, 160, 160));
    w->BtnStartStop->click();
    PressFD7();
    w->Timer1_Action();
    // The grey hint is ordinary text in the field, yet it must not be stored as a date. With one
    // reading per specimen, each press and tick delivers one.
    QCOMPARE(Spec(c, 0).ProductionDate, std::string());
    w->FldProdDate_GotFocus();
    w->FldProdDate->setText(QStringLiteral("2021-3-7"));
    w->FldProdDate_LostFocus();
    PressFD7();
    w->Timer1_Action();
    // Month and day are padded to two digits: 2021-3-7 is stored as 2021-03-07.
    QCOMPARE(Spec(c, 1).ProductionDate, std::string("2021-03-07"));
  }

  void lampsMatchIlluminantA() {
    const std::string file = cie_data::DataFile("illuminant_A_1nm.csv");
    const auto a = cie_data::Grid(file, 1);
    // Stops the test when the table cannot be read, because TableA indexes the first column
    // without checking its size.
    QVERIFY2(!a.empty(), ("reference table not read: " + file).c_str());
    WinCollection* c = Collection();
    // The i1Pro's "A" sample and the FD-7's lamp, both a Planckian radiator at
    // 2856 K: within 0.5 % of the CIE table after normalising at 560 nm.
    ConnectI1();
    WinMeasSpecEmis* w = Open();
    w->BtnStartStop->click();
    w->BtnMeasure->click();
    w->BtnStartStop->click();
    App::Instrument.clear();
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ConnectFD7();
    w = Open();
    w->BtnStartStop->click();
    PressFD7();
    w->Timer1_Action();
    QCOMPARE(c->gnspec, std::int64_t{2});
    for (int k = 0; k < 2; ++k) {
      const Specimen& s = Spec(c, k);
      // The band of 560 nm depends on the instrument's step: (560 - 380) / 10 = 18 for the i1Pro
      // and 180 / 5 = 36 for the FD-7. Dividing by it removes the absolute scale, so only the
      // shape of the spectrum is compared.
      const std::int64_t at560 = (560 - s.DataStart) / s.DataInc;
      for (std::int64_t b = 0; b < s.NumData; ++b) {
        const std::int64_t nm = s.DataStart + b * s.DataInc;
        const double measured = s.DataOriginal(b) / s.DataOriginal(at560);
        const double table = TableA(a, nm) / TableA(a, 560);
        QVERIFY2(std::abs(measured / table - 1.0) < 0.005, qPrintable(QStringLiteral("%1 nm").arg(nm)));
      }
    }
    App::Instrument.clear();
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // An M5 reply written from the table is stored value for value.
    InstrumentTest::SimulatedPort port{Standin::Protocol::PR655};
    // The simulated port belongs to this test and is gone when it returns, while the window stays
    // open. cleanup() clears the instrument's name before closing it, so the window does not try
    // to reach the port.
    QVERIFY(ConnectSimulatedPR(port, "PR-655", "CR-655"));
    port.sim().SetReplyOverride([&a](const std::string& cmd) -> std::optional<std::string> {
      if (cmd != "M5") return std::nullopt;
      // Steps of 4 nm from 380 to 780 nm make the 101 values checked below.
      return M5Reply(1, 4, [&a](int i) { return TableA(a, 380 + 4 * i); });
    });
    w = Open();
    w->BtnMeasure->click();
    QCOMPARE(c->gnspec, std::int64_t{3});
    const Specimen& s = Spec(c, 2);
    QCOMPARE(s.NumData, std::int64_t{101});
    for (int i = 0; i < 101; ++i) {
      // The reply carries four significant digits, so the expected value goes through the same
      // text format: 123.456 would be sent as 1.235e+02 and stored as 123.5. Comparing with the
      // unrounded table value would fail.
      const double sent = QString::asprintf("%9.3e", TableA(a, 380 + 4 * i)).toDouble();
      QCOMPARE(s.DataOriginal(i), sent);
    }
  }
};

// Supplies main() with a QApplication, which the widgets need. The .moc file is included after it
// because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(WinMeasSpecEmisTest)
#include "win_meas_spec_emis_qtest.moc"
