/*
 * Measures light sources with the i1Pro, the PR-655/PR-670 or the FD-7 and offers finished
 * specimens to the lighting window and, for the i1Pro, the difference window. Instance keeps one
 * window at a time in gWindow. Measure and the poll timer use the same readers from Acquisitions,
 * and the base class picks the one for the connected instrument. A reader marks busy_, has the
 * base class count its samples into the series, and calls Route once a specimen is complete. The
 * i1Pro and FD-7 readers stop Timer1 while they work and restart it unless the driver failed.
 */
#include "measure/win_meas_spec_emis.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <array>
#include <vector>

#include "app/app.h"
#include "app/app_qt.h"
#include "app/window_links.h"
#include "collection/win_collection.h"
#include "collection/win_collection_inspector.h"
#include "colour/specimen.h"
#include "difference/win_difference.h"
#include "instruments/i1pro_module.h"
#include "instruments/instrument_dialogs.h"
#include "instruments/instrument_session.h"
#include "instruments/measurement_windows.h"
#include "instruments/tick_clock.h"
#include "lighting/win_lighting.h"
#include "measure/emis_acquisition.h"

using namespace MeasSpecForm;

namespace {

// Becomes null by itself when the closed window is deleted, so the next Instance builds a new one.
QPointer<WinMeasSpecEmis> gWindow;

// The instrument window opens this window by its name.
const bool gRegistered = [] {
  // Runs during static initialisation, before any window is asked for. The string is the lookup
  // key, so it has to stay the same as the name the instrument window uses.
  MeasurementWindows::Register("WinMeasSpecEmis", MeasurementWindows::EntryOf<WinMeasSpecEmis>());
  return true;
}();

}  // namespace

// ---- The single instance ---------------------------------------------------------

WinMeasSpecEmis* WinMeasSpecEmis::Existing() { return gWindow.data(); }

WinMeasSpecEmis* WinMeasSpecEmis::Instance() {
  (void)gRegistered;
  if (gWindow) return gWindow.data();
  auto* w = new WinMeasSpecEmis();
  // Stored before the window is shown and opened, so that a call of Instance made meanwhile finds
  // it and does not build a second one.
  gWindow = w;
  w->ShowAndOpen();
  return w;
}

WinMeasSpecEmis::WinMeasSpecEmis() : WinMeasSpecEmisBase(QStringLiteral("Measure Light Specimens")) {
  setFixedSize(340, 615);
  // The handlers are connected afterwards because connect needs the finished controls, and so that
  // texts set while building the form set off no renaming.
  CreateControls();
  ConnectHandlers();
}

WinMeasSpecEmis::~WinMeasSpecEmis() = default;

// ---- The form ----------------------------------------------------------------------

void WinMeasSpecEmis::CreateControls() {
  // The names bind by position to the members of FormFonts. All four are QFont, so a changed order
  // would compile and give the wrong fonts.
  const auto [small, size11, bold11, boldSmall] = SetFormFonts();

  // Naming.
  GrpNaming = group("", 10, 30, 320, 70);
  // Positions count from the window even inside a group: 15, 76 in the group at 10, 30 lies at 5,
  // 46 within it.
  label(GrpNaming, "Example:", 15, 76, 50, 18, true);
  TxtExampleId = label(GrpNaming, "Untitled-0", 70, 76, 250, 18);
  PopNumDigits = combo(GrpNaming, {"1", "2", "3", "4", "5"}, false, 282, 52, 40, 18);
  PopNumDigits->setFont(size11);
  FldIdNum = field(GrpNaming, "0", 207, 52, 40, 18);
  CmbSeparator = combo(GrpNaming, {"-", "_", "space", "none"}, true, 140, 52, 60, 18);
  FldIdRoot = field(GrpNaming, "Untitled", 15, 52, 120, 18);
  label(GrpNaming, "Digits:", 282, 34, 35, 20, true);
  label(GrpNaming, "Value:", 207, 34, 40, 20);
  label(GrpNaming, "Separator:", 140, 34, 60, 20);
  label(GrpNaming, "Prefix:", 15, 34, 120, 20);
  // Event_Open changes this 0 to 1, and that change signal builds the first automatic name. The
  // number field already holds 0, and setting an equal text sends no signal.
  FldIdInc = field(GrpNaming, "0", 252, 52, 25, 18);
  label(GrpNaming, "Inc:", 252, 34, 40, 20);

  // Measurement.
  GrpMeasurement = group("Measurement", 10, 360, 320, 108);
  label(GrpMeasurement, "Measurements/Specimen:", 16, 380, 138, 20, true);
  FldNMeasure = field(GrpMeasurement, "1", 158, 381, 22, 18);
  UpDnNMeasure = new UpDownArrows(GrpMeasurement);
  // Clicking the arrows leaves the keyboard focus where it was.
  UpDnNMeasure->setFocusPolicy(Qt::NoFocus);
  place(UpDnNMeasure, GrpMeasurement, 184, 381, 13, 21);
  TxtMeasureNum = label(GrpMeasurement, "Measuring 1 of 1", 209, 380, 106, 20);
  label(GrpMeasurement, "Notes:", 16, 426, 55, 18, true);
  FldAcquireNotes = area(GrpMeasurement, 75, 426, 246, 34);
  ChkAudio = check(GrpMeasurement, "Audio tone", 22, 402, 90, 20, true);

  // Comes before the tab order below, which needs both buttons, and before ConnectHandlers, which
  // needs the timer as well.
  CreateButtonsAndTimer(585);

  // Specimen information: a right-aligned label beside each input.
  GroupBox1 = group("Specimen Information", 10, 105, 320, 250);
  auto info = [&](const char* caption, int top) { label(GroupBox1, caption, 22, top, 100, 20, true); };
  FldInfoNotes = area(GroupBox1, 126, 305, 194, 44);
  FldProdDate = field(GroupBox1, ReflAcquisition::kProdDateHint, 126, 251, 194, 18);
  // The hint is the field's actual text, so the grey is what marks it as not yet filled in.
  SetTextColour(FldProdDate, HintGrey());
  FldManufacturer = field(GroupBox1, "", 126, 197, 194, 18);
  FldIdentifier3 = field(GroupBox1, "", 126, 161, 194, 18);
  FldIdentifier2 = field(GroupBox1, "", 126, 143, 194, 18);
  FldIdentifier1 = field(GroupBox1, "", 126, 125, 194, 18);
  FldOriginator = field(GroupBox1, "", 126, 269, 194, 18);
  FldSerialNum = field(GroupBox1, "", 126, 233, 194, 18);
  FldMaterial = field(GroupBox1, "", 126, 179, 194, 18);
  info("Material:", 179);
  info("Identifier 1:", 125);
  info("Identifier 2:", 143);
  info("Identifier 3:", 161);
  info("Manufacturer:", 197);
  info("Production Date:", 251);
  info("Serial Number:", 233);
  info("Originator:", 269);
  info("Date:", 287);
  info("Comments:", 302);
  info("Model:", 215);
  FldModel = field(GroupBox1, "", 126, 215, 194, 18);
  TxtAcquireDate = label(GroupBox1, "", 126, 286, 194, 20);

  // A child of the window and not of GrpNaming, because clearing the box hides that group and the
  // box must stay within reach.
  ChkAutoNaming = check(this, "Auto Naming", 20, 5, 100, 20, true);
  ChkAutoNaming->setFont(boldSmall);

  // Routing.
  GroupBox2 = group("Specimen Routing", 10, 470, 320, 110);
  ChkDifference = check(GroupBox2, "Difference - ", 22, 531, 80, 20, false);
  CheckBox1 = check(GroupBox2, "Current collection", 22, 487, 120, 20, true);
  // Ticked and locked, since delivery to the current collection is not optional; Route does not
  // read it.
  CheckBox1->setEnabled(false);
  ChkLighting = check(GroupBox2, "Lighting - Test light sources", 22, 509, 200, 20, false);
  PopRouteDiff = combo(GroupBox2, {"Reference", "Test"}, false, 105, 532, 170, 18);
  // Test is the default. Route goes by the index, so the order of the two items must stay 0 for
  // Reference and 1 for Test.
  PopRouteDiff->setCurrentIndex(1);

  // Tab goes through the information, the measurement, the naming, the
  // buttons and the routing, each group down or across its fields.
  const std::vector<QWidget*> order{FldIdentifier1, FldIdentifier2, FldIdentifier3, FldMaterial,  FldManufacturer,
                                    FldModel,       FldSerialNum,   FldProdDate,    FldOriginator, FldInfoNotes,
                                    FldNMeasure,    FldAcquireNotes, ChkAudio,      FldIdRoot,     CmbSeparator,
                                    FldIdNum,       FldIdInc,       PopNumDigits,   BtnMeasure,    BtnStartStop,
                                    ChkAutoNaming,  ChkDifference,  ChkLighting,    PopRouteDiff};
  // Each call links one neighbouring pair, so the 24 controls need 23 links, made from first to
  // last.
  for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void WinMeasSpecEmis::ConnectHandlers() {
  // Deliver relies on the number field's signal: it sets the next number, and this connection
  // renews the example name. The separator is connected with the common handlers, since its text
  // has to be translated first.
  connect(FldIdRoot, &QLineEdit::textChanged, this, [this] { NamingControl_Change(); });
  connect(FldIdNum, &QLineEdit::textChanged, this, [this] { NamingControl_Change(); });
  connect(FldIdInc, &QLineEdit::textChanged, this, [this] { NamingControl_Change(); });
  connect(PopNumDigits, &QComboBox::currentIndexChanged, this, [this](int i) {
    // An index of -1 means that nothing is selected, which leaves no digit count to build a name
    // with.
    if (i >= 0) NamingControl_Change();
  });
  ConnectCommonHandlers();
}

// ---- Opening ----------------------------------------------------------------------------

void WinMeasSpecEmis::EnableForInstrument() {
  if (App::Instrument == "i1Pro") {
    BtnStartStop->setEnabled(true);
  } else if (App::Instrument == "PR-655" || App::Instrument == "PR-670") {
    // Start is off because TickReading has no branch for these instruments; Measure alone triggers
    // them. The FD-7 matches neither case and keeps the button states it finds.
    BtnStartStop->setEnabled(false);
    BtnMeasure->setEnabled(true);
  }
}

// ---- Naming -------------------------------------------------------------------------------

void WinMeasSpecEmis::NamingControl_Change() { NamingChanged(); }

// ---- Measure, Start/Stop and the timer ------------------------------------------------------

WinMeasSpec::Readers WinMeasSpecEmis::Acquisitions() {
  // lino and onScreen stay empty: a Spectrolino is not read here, and a reading does not wait for
  // the screen.
  Readers r;
  r.i1 = [this](const std::shared_ptr<Specimen>& spec) { GetSpecimeni1(spec); };
  r.pr = [this](const std::shared_ptr<Specimen>& spec) { GetSpecimenPR655(spec); };
  r.fd7 = [this](const std::shared_ptr<Specimen>& spec) { GetSpecimenFD7(spec); };
  r.offerSaveAs = true;
  return r;
}

void WinMeasSpecEmis::BtnMeasure_Action() { MeasureReading(Acquisitions()); }

void WinMeasSpecEmis::BtnStartStop_Action() {
  if (busy_ || DriverCall::Busy()) return;
  // The caption is the running state, so a changed wording has to be changed here too.
  if (BtnStartStop->text() == QStringLiteral("Start")) {
    // The FD-7 is the exception because MeasureReading has no branch for it: a press of Measure
    // could not read it.
    StartMeasuring(App::Instrument != "FD-7");
    return;
  }
  StopMeasuring();
  // The instrument window may have switched to display measurement meanwhile.
  if (App::SpectrumType == 1)
    if (QWidget* patch = WindowLinks::WinMonitorSpec()) patch->hide();
}

void WinMeasSpecEmis::Timer1_Action() { TickReading(Acquisitions()); }

// ---- Routing -----------------------------------------------------------------------------------

void WinMeasSpecEmis::Route(const Specimen& s, bool difference) {
  // The specimen just stored is the selected row's; it is passed on directly,
  // so a selection changed during the completion tone cannot swap it.
  if (ChkLighting->isChecked()) {
    WinLighting* l = WinLighting::Instance();
    if (!l->isVisible()) l->show();
    l->CRI_Add_Specimen(s);
    // Set even when the lighting window could not take the light source.
    l->EnableExportCRI = true;
  }
  if (difference && ChkDifference->isChecked()) {
    WinDifference* d = WinDifference::Instance();
    if (!d->isVisible()) d->show();
    // Without a selection the index is -1 and the specimen goes to neither side.
    const int role = PopRouteDiff->currentIndex();
    if (role == 0) d->AddReference(s);
    else if (role == 1) d->AddTest(s);
  }
}

// ---- i1Pro ------------------------------------------------------------------------------------

void WinMeasSpecEmis::GetSpecimeni1(std::shared_ptr<Specimen> spec) {
  // Declared first and so released last, after the timer has been restarted, and also when an
  // exception leaves the routine.
  BusyGuard busy(busy_);
  std::array<double, 36> buffer{};
  Timer1->stop();
  // The returns inside leave just the action, which still counts as ended normally. A refused
  // trigger therefore restarts the timer, and the user can try again.
  const bool ended = Attempt([&] {
    if (const std::int64_t r = I1ProModule::I1TriggerMeasurement(App::i1Device); r != 0) {
      I1ProModule::I1Refused(r);
      return;
    }
    // Ambient light gives one sample, a flash may leave several: each one
    // is a reading of the series.
    const std::int64_t n = I1ProModule::I1GetNumberOfAvailableSamples(App::i1Device);
    std::int64_t refused = 0;
    for (std::int64_t k = 0; k < n; ++k) {
      // A sample the library refused is no reading: its zeros (or the
      // previous sample again) would spoil the mean.
      if (const std::int64_t r = I1ProModule::I1GetSpectrum(App::i1Device, buffer.data(), k); r != 0) {
        // Just the last code is kept and shown once after the loop. If the middle one of three
        // samples is refused, the other two still count and one message appears.
        refused = r;
        continue;
      }
      // With two readings per specimen and three samples, the first is Taken, the second completes
      // the specimen, which is routed, and the third opens a new series. Refused drops the samples
      // that remain.
      const Counted counted = CountPerMille(buffer.data(), Flow{}, spec);
      if (counted == Counted::Refused) break;
      if (counted == Counted::Taken) continue;
      Route(*spec, true);
      // The delivered specimen is the collection's now: the next sample
      // of this call begins a specimen of its own.
      spec = std::make_shared<Specimen>();
    }
    if (refused != 0) I1ProModule::I1Refused(refused);
  });
  // After a driver failure the timer stays off until Start is pressed again.
  if (ended) Timer1->start();
}

// ---- PR-655 / PR-670 ---------------------------------------------------------------------------

void WinMeasSpecEmis::GetSpecimenPR655(const std::shared_ptr<Specimen>& spec) {
  BusyGuard busy(busy_);
  // The timer is left alone, as ticks do not read this instrument. The false keeps the specimen
  // from the difference window even when that box is ticked.
  if (TakePRReading(spec, {"CR-655", "CR-670"}, EmisAcquisition::kCRMessage)) Route(*spec, false);
}

// ---- FD-7 ------------------------------------------------------------------------------------

void WinMeasSpecEmis::GetSpecimenFD7(const std::shared_ptr<Specimen>& spec) {
  BusyGuard busy(busy_);
  std::array<double, 75> buffer{};
  Timer1->stop();
  const bool ended = Attempt([&] {
    // Status word 0 is this window's button; a refused measurement or
    // spectrum read counts nothing.
    const InstrumentSession::FD7Read got = InstrumentSession::ReadFD7(0, 75, buffer.data());
    // Any result other than Failed and Ok passes without a sound or a count, and the next tick
    // looks again.
    if (got == InstrumentSession::FD7Read::Failed) {
      InstrumentDialogs::Beep();
    } else if (got == InstrumentSession::FD7Read::Ok) {
      Flow flow;
      // 380 to 730 by 5 makes 350 / 5 + 1 = 71 bands. With the 4 elements skipped below they fill
      // the 75 of the buffer exactly, so a larger count would read past its end.
      flow.bands = 71;
      flow.inc = 5;
      // Elements 4 to 74 are 380 nm to 730 nm by 5 nm.
      if (CountPerMille(buffer.data() + 4, flow, spec) == Counted::Delivered) Route(*spec, false);
    }
  });
  if (ended) Timer1->start();
}
