/*
 * Builds the reflectance measurement window and turns instrument readings into averaged specimens
 * for a collection. Readings start from the Measure button or from Timer1, which polls the
 * instrument named by App::Instrument between Start and Stop. Measure and Tick pick a GetSpecimen
 * method for it; that method fetches a spectrum, finds the receiving collection and hands the
 * values to CountReading, which keeps the series. Only the reading that fills the series goes on
 * to Complete, and for some instruments to Route. The flag busy_ and DriverCall::Busy keep clicks
 * and ticks from entering a second reading while one is waiting.
 */
#include "measure/win_meas_spec_refl.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <array>

#include "app/app.h"
#include "app/app_qt.h"
#include "collection/win_collection.h"
#include "colour/spec_module.h"
#include "colour/specimen.h"
#include "difference/win_difference.h"
#include "instruments/coloreye_xth.h"
#include "instruments/exact_module.h"
#include "instruments/i1pro_module.h"
#include "instruments/instrument_dialogs.h"
#include "instruments/instrument_errors.h"
#include "instruments/instrument_session.h"
#include "instruments/measurement_windows.h"
#include "instruments/pr655.h"
#include "instruments/spectrolino.h"
#include "instruments/tick_clock.h"
#include "lighting/win_lighting.h"
#include "measure/i1_flush.h"
#include "measure/meas_window_parts.h"
#include "platform/clock.h"
#include "platform/default_button.h"
#include "platform/note_player.h"
#include "platform/number_format.h"
#include "platform/tab_order.h"
#include "platform/up_down_arrows.h"

using ReflAcquisition::SeriesArrays;
using namespace MeasSpecForm;

namespace {

// A QPointer turns null by itself when the window is destroyed, so Existing then reports none and
// Instance builds a new one.
QPointer<WinMeasSpecRefl> gWindow;

// The instrument window opens this window by its name.
const bool gRegistered = [] {
  // Runs during static initialisation, before any window exists. The string is the key the window
  // is looked up by, so a renamed class needs the same change wherever that name is used.
  MeasurementWindows::Register("WinMeasSpecRefl", MeasurementWindows::EntryOf<WinMeasSpecRefl>());
  return true;
}();


}  // namespace

// ---- The single instance ---------------------------------------------------------

WinMeasSpecRefl* WinMeasSpecRefl::Existing() { return gWindow.data(); }

// Returns the open window or builds one. The cast of gRegistered to void only marks the constant
// as used.
WinMeasSpecRefl* WinMeasSpecRefl::Instance() {
  (void)gRegistered;
  if (gWindow) return gWindow.data();
  auto* w = new WinMeasSpecRefl();
  // Stored before ShowAndOpen, so that code which asks for the window while it is opening finds
  // this one and does not build a second.
  gWindow = w;
  w->ShowAndOpen();
  return w;
}

// The controls must exist before ConnectHandlers, which connects through their pointers.
// Connecting last also means that the starting texts and choices set in CreateControls do not run
// the naming handler. The size is fixed because the controls are placed at absolute positions.
WinMeasSpecRefl::WinMeasSpecRefl() : WinMeasSpec(QStringLiteral("Measure Reflective Specimens")) {
  setFixedSize(340, 650);
  CreateControls();
  ConnectHandlers();
}

WinMeasSpecRefl::~WinMeasSpecRefl() = default;

// ---- The form ----------------------------------------------------------------------

void WinMeasSpecRefl::CreateControls() {
  const auto [small, size11, bold11, boldSmall] = SetFormFonts();

  // The positions given to the form helpers are window coordinates, even for controls inside a
  // group. The measurement group starts at y 379 and is 106 high, so its count field at y 400 lies
  // 21 below the group's top edge. Moving a group therefore means moving the numbers of its
  // controls too.
  GroupBox1 = group("Specimen Information", 10, 105, 320, 270);
  GrpMeasurement = group("Measurement", 10, 379, 320, 106);
  GrpNaming = group("", 10, 30, 320, 70);
  BtnMeasure = new QPushButton(QStringLiteral("Measure"), this);
  BtnMeasure->setFont(size11);
  BtnMeasure->setGeometry(200, 620, 80, 20);
  BtnMeasure->setEnabled(false);
  Platform::SetDefaultButton(this, BtnMeasure);
  BtnStartStop = new QPushButton(QStringLiteral("Start"), this);
  BtnStartStop->setFont(size11);
  BtnStartStop->setGeometry(60, 620, 80, 20);
  ChkAutoNaming = new QCheckBox(QStringLiteral("Auto Naming"), this);
  ChkAutoNaming->setFont(boldSmall);
  ChkAutoNaming->setGeometry(20, 5, 100, 20);
  ChkAutoNaming->setChecked(true);
  GroupBox2 = group("Specimen Routing", 10, 492, 320, 120);

  Timer1 = new QTimer(this);
  // One poll a second while measuring runs. The reading methods stop the timer and start it again,
  // and each start counts a full interval from that moment.
  Timer1->setInterval(1000);
  Timer1->setSingleShot(false);

  // Naming.
  label(GrpNaming, "Prefix:", 15, 36, 120, 20);
  FldIdRoot = field(GrpNaming, "Untitled", 15, 54, 120, 18);
  label(GrpNaming, "Separator:", 140, 36, 60, 20);
  CmbSeparator = combo(GrpNaming, {"-", "_", "space", "none"}, true, 140, 54, 60, 18);
  label(GrpNaming, "Value:", 205, 36, 40, 20);
  FldIdNum = field(GrpNaming, "0", 205, 54, 40, 18);
  label(GrpNaming, "Inc:", 250, 36, 25, 20);
  FldIdInc = field(GrpNaming, "0", 250, 54, 30, 18);
  label(GrpNaming, "Digits:", 284, 36, 35, 20);
  PopNumDigits = combo(GrpNaming, {"1", "2", "3", "4", "5"}, false, 284, 54, 40, 20);
  PopNumDigits->setFont(size11);
  label(GrpNaming, "Example:", 15, 75, 50, 18, true);
  TxtExampleId = label(GrpNaming, "Untitled-1", 70, 75, 250, 18);

  // Specimen information.
  auto info = [&](const char* caption, int top, int labelTop = -1) {
    // A labelTop below zero puts the label level with its field. Surface passes 306 and 305, which
    // sets its label one pixel higher than the combo box.
    label(GroupBox1, caption, 22, labelTop < 0 ? top : labelTop, 114, 20, true);
  };
  info("Identifier 1:", 125);
  FldIdentifier1 = field(GroupBox1, "", 140, 125, 182, 18);
  info("Identifier 2:", 143);
  FldIdentifier2 = field(GroupBox1, "", 140, 143, 182, 18);
  info("Identifier 3:", 161);
  FldIdentifier3 = field(GroupBox1, "", 140, 161, 182, 18);
  info("Material:", 179);
  FldMaterial = field(GroupBox1, "", 140, 179, 182, 18);
  info("Manufacturer:", 197);
  FldManufacturer = field(GroupBox1, "", 140, 197, 182, 18);
  info("Model:", 215);
  FldModel = field(GroupBox1, "", 140, 215, 182, 18);
  info("Serial Number:", 233);
  FldSerialNum = field(GroupBox1, "", 140, 233, 182, 18);
  info("Production Date:", 251);
  // The hint is the field's real text, not a Qt placeholder, so whoever reads FldProdDate gets it
  // unless the user has replaced it. The grey colour is what sets it apart from a typed date.
  FldProdDate = field(GroupBox1, ReflAcquisition::kProdDateHint, 140, 251, 182, 18);
  SetTextColour(FldProdDate, HintGrey());
  info("Originator:", 269);
  FldOriginator = field(GroupBox1, "", 140, 269, 182, 18);
  info("Date:", 287);
  TxtAcquireDate = label(GroupBox1, "", 140, 287, 182, 20);
  info("Surface:", 306, 305);
  CmbSurface = combo(GroupBox1, {"Matte", "Semigloss", "Gloss"}, true, 140, 306, 182, 18);
  info("Comments:", 326, 323);
  FldInfoNotes = area(GroupBox1, 140, 326, 182, 44);

  // Measurement.
  label(GrpMeasurement, "Measurements/Specimen:", 16, 399, 138, 20, true);
  FldNMeasure = field(GrpMeasurement, "1", 158, 400, 22, 18);
  UpDnNMeasure = new UpDownArrows(GrpMeasurement);
  place(UpDnNMeasure, GrpMeasurement, 184, 400, 13, 21);
  TxtMeasureNum = label(GrpMeasurement, "Measure 1 of 1", 220, 399, 90, 20);
  label(GrpMeasurement, "Backing:", 16, 423, 55, 20, true);
  CmbBacking = combo(GrpMeasurement, {"white", "black", "self", "n/a"}, true, 75, 424, 122, 18);
  ChkAudio = new QCheckBox(QStringLiteral("Audio tone"), GrpMeasurement);
  ChkAudio->setFont(small);
  place(ChkAudio, GrpMeasurement, 220, 424, 90, 20);
  ChkAudio->setChecked(true);
  label(GrpMeasurement, "Notes:", 16, 445, 55, 20, true);
  FldAcquireNotes = area(GrpMeasurement, 75, 447, 246, 34);

  // Routing.
  CheckBox1 = new QCheckBox(QStringLiteral("Current collection"), GroupBox2);
  place(CheckBox1, GroupBox2, 22, 510, 120, 20);
  CheckBox1->setChecked(true);
  // Checked and locked: Route does not look at this box, because delivery to the collection goes
  // through Complete and is not a choice.
  CheckBox1->setEnabled(false);
  ChkLighting = new QCheckBox(QStringLiteral("Lighting - Test Reflectance Specimens"), GroupBox2);
  place(ChkLighting, GroupBox2, 22, 535, 220, 20);
  ChkDifference = new QCheckBox(QStringLiteral("Difference - "), GroupBox2);
  place(ChkDifference, GroupBox2, 22, 560, 80, 20);
  // The order of the entries carries meaning: Route passes on the index, 0 for Reference and 1 for
  // Test, not the text.
  PopRouteDiff = combo(GroupBox2, {"Reference", "Test"}, false, 105, 560, 170, 18);
  PopRouteDiff->setCurrentIndex(1);
  ChkSearch = new QCheckBox(QStringLiteral("Search"), GroupBox2);
  ChkSearch->setVisible(false);
  for (QCheckBox* c : {CheckBox1, ChkLighting, ChkDifference, ChkSearch}) c->setFont(small);

  // Tab goes through the information, the measurement, the naming, the
  // buttons, the automatic naming and the routing, each group in its own
  // order: the backing between the readings and the notes, the difference
  // choice before the lighting one.
  Platform::SetTabOrder({FldIdentifier1, FldIdentifier2, FldIdentifier3, FldMaterial,   FldManufacturer, FldModel,
                         FldSerialNum,   FldProdDate,    FldOriginator,  CmbSurface,    FldInfoNotes,    FldNMeasure,
                         CmbBacking,     FldAcquireNotes, ChkAudio,      FldIdRoot,     CmbSeparator,    FldIdNum,
                         FldIdInc,       PopNumDigits,   BtnMeasure,     BtnStartStop,  ChkAutoNaming,   ChkDifference,
                         PopRouteDiff,   ChkLighting});
}

// Connects the signals that change a specimen's name; the handlers shared with the other
// measurement windows come from ConnectCommonHandlers.
void WinMeasSpecRefl::ConnectHandlers() {
  connect(FldIdRoot, &QLineEdit::textChanged, this, [this] { NamingControl_Change(); });
  connect(FldIdNum, &QLineEdit::textChanged, this, [this] { NamingControl_Change(); });
  connect(PopNumDigits, &QComboBox::currentIndexChanged, this, [this](int i) {
    // Qt reports index -1 when a combo box loses its selection, and there is no digit count to
    // apply then.
    if (i >= 0) NamingControl_Change();
  });
  connect(FldIdInc, &QLineEdit::textChanged, this, [this] { NamingControl_Change(); });
  ConnectCommonHandlers();
}

// ---- Opening ----------------------------------------------------------------------------

void WinMeasSpecRefl::EnableForInstrument() {
  // Sets which controls suit the connected instrument: Measure for those triggered from here,
  // Start for those polled by the timer. Each branch touches only the controls it names, so the
  // others keep the state they had. The names must match App::Instrument exactly, as they must in
  // Measure, StartStop and Tick.
  const std::string& i = App::Instrument;
  if (i == "ColorEye XTH") {
    BtnStartStop->setEnabled(true);
    BtnMeasure->setEnabled(false);
    FldNMeasure->setEnabled(false);
    UpDnNMeasure->setEnabled(false);
  } else if (i == "eXact") {
    BtnStartStop->setEnabled(true);
    BtnMeasure->setEnabled(false);
  } else if (i == "i1Pro") {
    BtnStartStop->setEnabled(true);
    BtnMeasure->setEnabled(true);
  } else if (i == "PR-655" || i == "PR-670") {
    BtnStartStop->setEnabled(false);
    BtnMeasure->setEnabled(true);
  } else if (i == "Spectrolino") {
    BtnStartStop->setEnabled(true);
  }
}

// ---- Naming -------------------------------------------------------------------------------

void WinMeasSpecRefl::NamingControl_Change() { NamingChanged(); }

// ---- Readings per specimen -------------------------------------------------------------

// ---- Production date ---------------------------------------------------------------------

// ---- Tones ---------------------------------------------------------------------------------

void WinMeasSpecRefl::Tone(int note, bool play) {
  // The responsive pause lets events through while a tone plays, so clicks and ticks can arrive in
  // the middle of a reading. The busy_ tests in the action handlers drop them.
  MeasParts::Tone(note, play, MeasParts::TonePause::Responsive);
}

// ---- Measure, Start/Stop and the timer ------------------------------------------------------

void WinMeasSpecRefl::BtnMeasure_Action() {
  // A click that arrives while a reading waits for its instrument is dropped.
  if (busy_ || DriverCall::Busy()) return;
  Attempt([this] { Measure(); });
  MeasParts::EnableFrontSaveAs();
}

// Takes one reading on request. The instruments without a branch here, eXact and FD-7, are read
// from Tick alone. The specimen made at the top serves the PR and Spectrolino branches; the i1Pro
// and XTH paths make their own.
void WinMeasSpecRefl::Measure() {
  auto spec = std::make_shared<Specimen>();
  const std::string& i = App::Instrument;
  if (i == "i1Pro") {
    if (App::InstrumentIlluminant == "M0+M1+M2") GetSpecimeni1_M0M1M2();
    else GetSpecimeni1();
  } else if (i == "PR-655" || i == "PR-670") {
    GetSpecimenPR655(spec);
  } else if (i == "Spectrolino") {
    // GetSpecimenSpectrolino fetches a finished measurement and does not start one, so the trigger
    // has to succeed first.
    if (Spectrolino::Spectrolino_TriggerMeasurement() == 1) GetSpecimenSpectrolino(spec);
  } else if (i == "ColorEye XTH") {
    const std::int64_t mode = ColorEyeXTH::ColorEyeXTH_Mode(App::InstrumentGeometry, App::InstrumentAperture);
    // Mode 0 means that the chosen geometry and aperture give no mode to measure in, so the
    // instrument is not asked.
    if (mode != 0) {
      ColorEyeXTH::ColorEyeXTH_Measure(mode);
      if (ColorEyeXTH::xthdataavailable) {
        // One measurement can yield several geometries, and each becomes a specimen of its own.
        for (std::int64_t g : ReflAcquisition::XTHGeometries(App::InstrumentGeometry)) {
          GetSpecimenXTH(g, std::make_shared<Specimen>());
        }
      }
    }
  }
}

void WinMeasSpecRefl::BtnStartStop_Action() {
  if (busy_ || DriverCall::Busy()) return;
  Attempt([this] { StartStop(); });
}

// The button's caption is the state: "Start" means that measuring is stopped, "Stop" that it runs.
// Tick tests the same text, so a change of wording has to be made in both methods.
void WinMeasSpecRefl::StartStop() {
  const std::string& i = App::Instrument;
  if (BtnStartStop->text() == QStringLiteral("Start")) {
    for (std::int64_t k = 0; k <= 400; ++k) avgdata(k) = 0.0;
    if (i == "ColorEye XTH") {
      const std::int64_t mode = ColorEyeXTH::ColorEyeXTH_Mode(App::InstrumentGeometry, App::InstrumentAperture);
      // Arms the instrument at once; the ticks that follow collect its reply and arm it again.
      if (mode != 0) ColorEyeXTH::ColorEyeXTH_Trigger(mode);
    } else if (i == "FD-7") {
      BtnMeasure->setEnabled(false);
    } else if (i == "i1Pro") {
      Flushi1();
      BtnMeasure->setEnabled(true);
    } else if (i == "Spectrolino") {
      BtnMeasure->setEnabled(true);
    }
    Timer1->start();
    BtnStartStop->setText(QStringLiteral("Stop"));
  } else {
    Timer1->stop();
    BtnStartStop->setText(QStringLiteral("Start"));
    if (i == "ColorEye XTH") {
      ColorEyeXTH::ColorEyeXTH_Reset();
      // A reply cut short by Stop must not be glued to the next one.
      ColorEyeXTH::xthbuf.clear();
      // Marks the instrument as not armed, so the first tick after a later Start does not wait for
      // a reply to a trigger that was given up.
      ColorEyeXTH::xthtriggered = false;
      BtnMeasure->setEnabled(false);
    } else if (i == "FD-7") {
      BtnMeasure->setEnabled(false);
    } else if (i == "i1Pro" || i == "Spectrolino") {
      BtnMeasure->setEnabled(true);
    }
    ClearSpecimen();
    // CountReading disables the count at the first reading of a series. Stop gives it back even
    // when the series is only half done.
    FldNMeasure->setEnabled(true);
    UpDnNMeasure->setEnabled(true);
  }
}

// Decodes a collected XTH reply, then makes one specimen per geometry. The decoding comes first
// because GetSpecimenXTH takes its values from the arrays that hold the decoded data.
void WinMeasSpecRefl::XTHReadings(std::int64_t mode) {
  try {
    ColorEyeXTH::ColorEyeXTH_GetTriggerData(mode);
  } catch (const InstrumentError& e) {
    // A garbled reply is dropped whole; the next tick arms the button again.
    ColorEyeXTH::xthbuf.clear();
    InstrumentDialogs::Message(e.what());
    return;
  }
  for (std::int64_t g : ReflAcquisition::XTHGeometries(App::InstrumentGeometry)) {
    GetSpecimenXTH(g, std::make_shared<Specimen>());
  }
}

void WinMeasSpecRefl::Timer1_Action() {
  // Ticks that arrive while a reading waits (a tone, a driver's wait) are skipped.
  if (busy_ || DriverCall::Busy()) return;
  Attempt([this] { Tick(); });
  MeasParts::EnableFrontSaveAs();
}

// One poll of the instrument. Most ticks may find nothing to read and simply end; the XTH works in
// two steps, one tick arming it and a later one collecting the reply.
void WinMeasSpecRefl::Tick() {
  auto spec = std::make_shared<Specimen>();
  const std::string& i = App::Instrument;
  if (i == "ColorEye XTH") {
    const std::int64_t mode = ColorEyeXTH::ColorEyeXTH_Mode(App::InstrumentGeometry, App::InstrumentAperture);
    if (!ColorEyeXTH::xthtriggered) {
      // Arms again only while the caption says that measuring runs, and only with a valid mode.
      if (BtnStartStop->text() == QStringLiteral("Stop") && mode != 0) ColorEyeXTH::ColorEyeXTH_Trigger(mode);
    } else if (ColorEyeXTH::ColorEyeXTH_CollectTrigger()) {
      if (mode != 0) XTHReadings(mode);
      else ColorEyeXTH::xthbuf.clear();
    }
  } else if (i == "eXact") {
    if (eXactModule::eXact_ReadingWaiting()) {
      // The illuminant and filter choose the result set: the combined value takes three conditions
      // from one reading, zero or more names a single set, and a negative value leaves the reading
      // untaken.
      const int set = ReflAcquisition::EXactResultSet(App::InstrumentIlluminant, App::InstrumentFilter);
      if (set == ReflAcquisition::kEXactCombined) GetSpecimen_eXact_M0M2M3();
      else if (set >= 0) GetSpecimen_eXact(set);
    }
  } else if (i == "FD-7") {
    GetSpecimenFD7(spec);
  } else if (i == "i1Pro") {
    // The button on the i1Pro is only noticed here, once per tick; the reading itself is then the
    // same as for a click on Measure.
    if (I1ProModule::I1ButtonPressed(App::i1Device)) {
      if (App::InstrumentIlluminant == "M0+M1+M2") GetSpecimeni1_M0M1M2();
      else GetSpecimeni1();
    }
  } else if (i == "Spectrolino") {
    // Called on every tick without a trigger, to pick up a measurement made on the instrument
    // itself. The method returns quietly when there is none.
    GetSpecimenSpectrolino(spec);
  }
}

// ---- The acquisition frame -------------------------------------------------------------------

void WinMeasSpecRefl::ResumeTimer() { Timer1->start(); }

// Adds to the fields common to all measurement windows the ones this window fills in itself:
// surface, backing and the instrument's serial number.
ReflAcquisition::RecordFields WinMeasSpecRefl::Fields() const {
  ReflAcquisition::RecordFields f = CommonFields();
  f.Surface = Text(CmbSurface);
  f.Backing = Text(CmbBacking);
  f.InstrumentSerialNumber = App::InstrumentSerialNumber;
  return f;
}

// Adds one reading to the running series and returns true when the series is full. The three
// vectors run in parallel: entry c of each belongs to the same condition, so they need equal
// lengths. The series lives in the arrays, not in the specimens: callers make new specimens for
// each reading, and only those of the last reading are filled and kept.
bool WinMeasSpecRefl::CountReading(const std::vector<SeriesArrays>& arrays, const std::vector<const double*>& readings,
                                   std::int64_t bands, const std::vector<Specimen*>& specimens) {
  // The count is locked from here on, because a new nsamples in mid-series would change when it
  // ends and what the sums are divided by.
  const bool first = cursample == 1;
  if (first) {
    FldNMeasure->setEnabled(false);
    UpDnNMeasure->setEnabled(false);
  }
  for (std::size_t c = 0; c < arrays.size(); ++c) ReflAcquisition::AddReading(arrays[c], readings[c], bands, first);
  ++cursample;
  for (Specimen* s : specimens) s->Type = App::SpectrumType;
  // cursample has already moved on to the next reading. With nsamples 3, the first reading makes
  // it 2 and the second 3, and both return false; the third makes it 4, so the series is finished.
  // With nsamples 1 the first reading finishes at once.
  if (nsamples >= cursample) {
    AudioNext(ChkAudio->isChecked());
    TxtMeasureNum->setText(Q(ReflAcquisition::MeasureCaption(cursample, nsamples)));
    return false;
  }
  for (std::size_t c = 0; c < arrays.size(); ++c) ReflAcquisition::Finish(arrays[c], bands, nsamples, *specimens[c]);
  return true;
}

// Passes finished specimens on to the lighting and difference windows as the routing boxes ask.
void WinMeasSpecRefl::Route(const std::vector<std::shared_ptr<Specimen>>& set) {
  // The specimens just delivered are passed on directly, so nothing done to
  // the collection's selection during the completion tone can change them.
  MeasParts::Route(set, ChkLighting->isChecked(), ChkDifference->isChecked(), PopRouteDiff->currentIndex());
}

// ---- i1Pro ------------------------------------------------------------------------------------

void WinMeasSpecRefl::GetSpecimeni1() {
  BusyGuard busy(busy_);
  std::array<double, 36> reading{};
  auto spec = std::make_shared<Specimen>();
  Timer1->stop();
  // Declared after the guard, so it is destroyed first: the timer starts again while busy_ is
  // still set. It also covers the early returns below, so a refused reading does not end the
  // polling.
  MeasParts::OnNormalReturn resume{[this] { ResumeTimer(); }};
  if (const std::int64_t r = I1ProModule::I1TriggerMeasurement(App::i1Device); r != 0) {
    I1ProModule::I1Refused(r);
    return;
  }
  // A refused reading is no reading: counting its zeros would spoil the mean.
  if (const std::int64_t r = I1ProModule::I1GetSpectrum(App::i1Device, reading.data(), 0); r != 0) {
    I1ProModule::I1Refused(r);
    return;
  }
  WinCollection* front = nullptr;
  // Checked before CountReading, so a reading with no collection to go to is dropped without
  // moving the series on.
  if (!FrontWindowFor(front)) return;
  // Bands 0 and 1 are 380 and 390 nm, which a UV-cut reading does not cover. They are zeroed
  // before counting so that the mean, minimum and maximum all see the zeros.
  if (App::InstrumentFilter == "UV-Cut" || App::InstrumentIlluminant == "M2") reading[0] = reading[1] = 0.0;
  SeriesArrays a{avgdata, SpecModule::sumx, SpecModule::sumx2, runMin, runMax};
  if (!CountReading({a}, {reading.data()}, 36, {spec.get()})) return;
  // The range and the band count must agree: 380 to 730 nm in steps of 10 gives 350 / 10 + 1 = 36
  // bands.
  Complete(front, {spec}, Fields(), {Range(380, 730, 10, 36)});
  Route({spec});
}

// Makes three specimens from one trigger, so M0, M1 and M2 describe the same spot at the same
// moment. The conditions keep separate sums but share one count, and all of them finish with the
// same reading.
void WinMeasSpecRefl::GetSpecimeni1_M0M1M2() {
  BusyGuard busy(busy_);
  std::array<std::array<double, 36>, 3> r{};
  std::vector<std::shared_ptr<Specimen>> set{std::make_shared<Specimen>(), std::make_shared<Specimen>(),
                                             std::make_shared<Specimen>()};
  Timer1->stop();
  MeasParts::OnNormalReturn resume{[this] { ResumeTimer(); }};
  if (const std::int64_t code = I1ProModule::I1TriggerMeasurement(App::i1Device); code != 0) {
    I1ProModule::I1Refused(code);
    return;
  }
  const char* keys[] = {"M0", "M1", "M2"};
  for (int c = 0; c < 3; ++c) {
    // Selects which condition the next I1GetSpectrum call returns, so it must come before that
    // call in each round.
    I1ProModule::I1SetOption(App::i1Device, "ResultIndexKey", keys[c]);
    // A refused result set ends the reading as a refused trigger does.
    if (const std::int64_t code = I1ProModule::I1GetSpectrum(App::i1Device, r[static_cast<std::size_t>(c)].data(), 0);
        code != 0) {
      // Counting starts only after the loop, so a refusal at M1 or M2 leaves no condition one
      // reading ahead of the others.
      I1ProModule::I1Refused(code);
      return;
    }
  }
  WinCollection* front = nullptr;
  if (!FrontWindowFor(front)) return;
  // The UV-cut rule for the M2 set alone: its 380 and 390 nm bands are zeroed, while M0 and M1
  // keep theirs.
  r[2][0] = r[2][1] = 0.0;
  std::vector<SeriesArrays> arrays{{avgdataM0, condSum[0], condSq[0], condMin[0], condMax[0]},
                                   {avgdataM1, condSum[1], condSq[1], condMin[1], condMax[1]},
                                   {avgdataM2, condSum[2], condSq[2], condMin[2], condMax[2]}};
  if (!CountReading(arrays, {r[0].data(), r[1].data(), r[2].data()}, 36, {set[0].get(), set[1].get(), set[2].get()}))
    return;
  Complete(front, set, Fields(),
           {Range(380, 730, 10, 36, " M0", "M0 (Illum. A)"), Range(380, 730, 10, 36, " M1", "M1 (D50)"),
            Range(380, 730, 10, 36, " M2", "M2 (UV Cut)")});
  Route(set);
}

// ---- eXact ------------------------------------------------------------------------------------

void WinMeasSpecRefl::GetSpecimen_eXact(std::int64_t resultset) {
  BusyGuard busy(busy_);
  std::array<double, 31> reading{};
  auto spec = std::make_shared<Specimen>();
  Timer1->stop();
  MeasParts::OnNormalReturn resume{[this] { ResumeTimer(); }};
  for (std::int64_t b = 0; b < 31; ++b)
    reading[static_cast<std::size_t>(b)] = eXactModule::eXact_GetSpectralData(resultset, b) / 100.0;
  WinCollection* front = nullptr;
  if (!FrontWindowFor(front)) return;
  SeriesArrays a{avgdata, SpecModule::sumx, SpecModule::sumx2, runMin, runMax};
  if (!CountReading({a}, {reading.data()}, 31, {spec.get()})) return;
  Complete(front, {spec}, Fields(), {Range(400, 700, 10, 31)});
  Route({spec});
}

void WinMeasSpecRefl::GetSpecimen_eXact_M0M2M3() {
  BusyGuard busy(busy_);
  std::array<std::array<double, 31>, 3> r{};
  std::vector<std::shared_ptr<Specimen>> set{std::make_shared<Specimen>(), std::make_shared<Specimen>(),
                                             std::make_shared<Specimen>()};
  Timer1->stop();
  MeasParts::OnNormalReturn resume{[this] { ResumeTimer(); }};
  for (int c = 0; c < 3; ++c) eXactModule::eXact_GetSpectrum(c, r[static_cast<std::size_t>(c)].data());
  WinCollection* front = nullptr;
  if (!FrontWindowFor(front)) return;
  // The positions in r run 0, 1, 2, but the conditions are M0, M2 and M3, so the second index of
  // the running arrays is 0, 2 and 3. Slot 1 belongs to M1, which the i1Pro method uses.
  std::vector<SeriesArrays> arrays{{avgdataM0, condSum[0], condSq[0], condMin[0], condMax[0]},
                                   {avgdataM2, condSum[2], condSq[2], condMin[2], condMax[2]},
                                   {avgdataM3, condSum[3], condSq[3], condMin[3], condMax[3]}};
  if (!CountReading(arrays, {r[0].data(), r[1].data(), r[2].data()}, 31, {set[0].get(), set[1].get(), set[2].get()}))
    return;
  Complete(front, set, Fields(),
           {Range(400, 700, 10, 31, " M0", "M0 (Illum. A)"), Range(400, 700, 10, 31, " M2", "M2 (UV Cut)"),
            Range(400, 700, 10, 31, " M3", "M3 (A)")});
  Route(set);
}

// ---- ColorEye XTH, PR-655/PR-670, Spectrolino, FD-7 --------------------------------------------


void WinMeasSpecRefl::GetSpecimenXTH(std::int64_t geometry, const std::shared_ptr<Specimen>& spec) {
  BusyGuard busy(busy_);
  std::array<double, 38> reading{};
  Timer1->stop();
  MeasParts::OnNormalReturn resume{[this] { ResumeTimer(); }};
  WinCollection* front = nullptr;
  if (!FrontWindowFor(front)) {
    ColorEyeXTH::xthbuf.clear();
    return;
  }
  const DoubleArray& src = geometry == 0 ? ColorEyeXTH::xthdatasci : ColorEyeXTH::xthdatasce;
  // The first two elements of the source are skipped: band 0 (380 nm) is element 2 and band 37
  // (750 nm) is element 39.
  for (std::int64_t b = 0; b < 38; ++b) reading[static_cast<std::size_t>(b)] = src(b + 2);
  SeriesArrays a{avgdata, SpecModule::sumx, SpecModule::sumx2, runMin, runMax};
  if (!CountReading({a}, {reading.data()}, 38, {spec.get()})) {
    ColorEyeXTH::xthbuf.clear();
    return;
  }
  ReflAcquisition::RecordVariant v = Range(380, 750, 10, 38, geometry == 0 ? " SCI" : " SCE");
  v.geometry = geometry == 0 ? "Sphere-SCI" : "Sphere-SCE";
  v.type = 3;
  Complete(front, {spec}, Fields(), {v}, [] { ColorEyeXTH::xthbuf.clear(); });
}

// Unlike the other readings this one does not touch Timer1, since Start is disabled for the PR
// instruments and they are read by Measure alone.
void WinMeasSpecRefl::GetSpecimenPR655(const std::shared_ptr<Specimen>& spec) {
  BusyGuard busy(busy_);
  // The collection in front as Measure is clicked takes the reading: the
  // wait for the reply lets another one come to the front meanwhile.
  WinCollection* front = nullptr;
  if (!FrontWindowFor(front)) return;
  const MeasParts::CollectionFor taken(front);
  // The driver sends "M5" with its pacing and gathers the reply up to ">"
  // within a time limit (a silent instrument ends with a message).
  const std::string reply = PR655::PR655_Measure();
  // The reply is parsed with the accessory, increment and point count the driver holds, and with
  // the reference specimen and its threshold. Without a reference an empty specimen is passed.
  const ReflAcquisition::PRReflReading pr = ReflAcquisition::ParsePRReflReply(
      reply, PR655::praccname, PR655::prnminc, PR655::prnpts, App::RelSpecimen ? *App::RelSpecimen : Specimen(),
      App::RelSpecimenThreshold);
  if (!pr.ok) {
    InstrumentDialogs::Message(pr.message);
    return;
  }
  // The wait for the instrument lets events through, so the collection may have been closed and
  // front may point to nothing. Leaving here also keeps the reading out of the series.
  if (!taken.StillOpen()) return;
  // The range is written to the specimen here, and Complete gets an empty variant in place of a
  // Range. The start and end are fixed while the step and count come from the instrument: a step
  // of 4 needs 101 points to reach 780, as 380 + 4 * 100 = 780.
  spec->DataStart = 380;
  spec->DataEnd = 780;
  spec->DataInc = PR655::prnminc;
  spec->NumData = PR655::prnpts;
  for (std::size_t i = 0; i < pr.values.size(); ++i) spec->DataOriginal(static_cast<std::int64_t>(i)) = pr.values[i];
  std::vector<double> reading = pr.values;
  SeriesArrays a{avgdata, SpecModule::sumx, SpecModule::sumx2, runMin, runMax};
  if (!CountReading({a}, {reading.data()}, spec->NumData, {spec.get()})) return;
  Complete(front, {spec}, Fields(), {ReflAcquisition::RecordVariant{}});
}

void WinMeasSpecRefl::GetSpecimenSpectrolino(const std::shared_ptr<Specimen>& spec) {
  BusyGuard busy(busy_);
  std::array<double, 36> reading{};
  Timer1->stop();
  MeasParts::OnNormalReturn resume{[this] { ResumeTimer(); }};
  // No measurement waiting is the usual result of a poll, so it ends without a message and the
  // timer goes on.
  if (Spectrolino::Spectrolino_IsMeasurementAvailable() != 1) return;
  if (Spectrolino::Spectrolino_GetSpectrum(reading.data()) < 0) return;
  WinCollection* front = nullptr;
  if (!FrontWindowFor(front)) return;
  if (App::InstrumentFilter == "UV-Cut") reading[0] = reading[1] = 0.0;
  SeriesArrays a{avgdata, SpecModule::sumx, SpecModule::sumx2, runMin, runMax};
  if (!CountReading({a}, {reading.data()}, 36, {spec.get()})) return;
  Complete(front, {spec}, Fields(), {Range(380, 730, 10, 36)});
}

void WinMeasSpecRefl::GetSpecimenFD7(const std::shared_ptr<Specimen>& spec) {
  BusyGuard busy(busy_);
  std::array<double, 36> reading{};
  Timer1->stop();
  MeasParts::OnNormalReturn resume{[this] { ResumeTimer(); }};
  const InstrumentSession::FD7Read got = InstrumentSession::ReadFD7(1, 36, reading.data());
  // Nobody has pressed the instrument's button since the last poll, which is no error, so there is
  // no beep.
  if (got == InstrumentSession::FD7Read::NoPress) return;
  // A measurement or spectrum the library refused: no reading, the user presses again.
  if (got == InstrumentSession::FD7Read::Failed) {
    InstrumentDialogs::Beep();
    return;
  }
  // The 380 and 390 nm bands are zeroed as for the other UV-cut readings, and again before
  // CountReading takes the values.
  if (App::InstrumentFilter == "UV-Cut") reading[0] = reading[1] = 0.0;
  WinCollection* front = nullptr;
  if (!FrontWindowFor(front)) return;
  SeriesArrays a{avgdata, SpecModule::sumx, SpecModule::sumx2, runMin, runMax};
  if (!CountReading({a}, {reading.data()}, 36, {spec.get()})) return;
  Complete(front, {spec}, Fields(), {Range(380, 730, 10, 36)});
}
