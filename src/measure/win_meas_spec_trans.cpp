#include "measure/win_meas_spec_trans.h"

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
#include <algorithm>
#include <array>
#include <vector>

#include "app/app.h"
#include "app/app_qt.h"
#include "collection/win_collection.h"
#include "colour/spec_module.h"
#include "colour/specimen.h"
#include "difference/win_difference.h"
#include "instruments/instrument_dialogs.h"
#include "instruments/measurement_windows.h"
#include "instruments/pr655.h"
#include "instruments/tick_clock.h"
#include "measure/i1_flush.h"
#include "measure/meas_window_parts.h"
#include "measure/trans_acquisition.h"
#include "platform/clock.h"
#include "platform/default_button.h"
#include "platform/note_player.h"
#include "platform/number_format.h"
#include "platform/tab_order.h"
#include "platform/up_down_arrows.h"

using ReflAcquisition::SeriesArrays;
using namespace MeasSpecForm;

namespace {

QPointer<WinMeasSpecTrans> gWindow;

// The instrument window opens this window by its name.
const bool gRegistered = [] {
  MeasurementWindows::Register("WinMeasSpecTrans", MeasurementWindows::EntryOf<WinMeasSpecTrans>());
  return true;
}();

}  // namespace

// ---- The single instance ---------------------------------------------------------

WinMeasSpecTrans* WinMeasSpecTrans::Existing() { return gWindow.data(); }

WinMeasSpecTrans* WinMeasSpecTrans::Instance() {
  (void)gRegistered;
  if (gWindow) return gWindow.data();
  auto* w = new WinMeasSpecTrans();
  gWindow = w;
  w->ShowAndOpen();
  return w;
}

WinMeasSpecTrans::WinMeasSpecTrans() : WinMeasSpec(QStringLiteral("Measure Transmissive Specimens")) {
  // A palette with a close box only, at one size.
  MakeFloating(this, Qt::WindowCloseButtonHint);
  setFixedSize(340, 622);
  CreateControls();
  ConnectHandlers();
}

WinMeasSpecTrans::~WinMeasSpecTrans() = default;

// ---- The form ----------------------------------------------------------------------

void WinMeasSpecTrans::CreateControls() {
  const auto [small, size11, bold11, boldSmall] = SetFormFonts();

  // Naming.
  GrpNaming = group("", 10, 30, 320, 70);
  label(GrpNaming, "Prefix:", 15, 33, 120, 20);
  FldIdRoot = field(GrpNaming, "Untitled", 15, 51, 120, 18);
  label(GrpNaming, "Value:", 205, 33, 40, 20);
  FldIdNum = field(GrpNaming, "0", 205, 51, 40, 18);
  label(GrpNaming, "Example:", 15, 72, 50, 18, true);
  label(GrpNaming, "Separator:", 140, 33, 60, 20);
  label(GrpNaming, "Digits:", 284, 33, 35, 20);
  PopNumDigits = combo(GrpNaming, {"1", "2", "3", "4", "5"}, false, 284, 51, 40, 20);
  PopNumDigits->setFont(size11);
  TxtExampleId = label(GrpNaming, "Untitled-1", 70, 72, 250, 18);
  CmbSeparator = combo(GrpNaming, {"-", "_", "space", "none"}, true, 140, 51, 60, 18);
  label(GrpNaming, "Inc:", 250, 33, 25, 20);
  FldIdInc = field(GrpNaming, "0", 250, 51, 30, 18);

  // Measurement.
  GrpMeasurement = group("Measurement", 10, 363, 320, 110);
  label(GrpMeasurement, "Measurements/Specimen:", 16, 383, 138, 20, true);
  FldNMeasure = field(GrpMeasurement, "1", 158, 384, 22, 18);
  UpDnNMeasure = new UpDownArrows(GrpMeasurement);
  UpDnNMeasure->setFocusPolicy(Qt::NoFocus);
  place(UpDnNMeasure, GrpMeasurement, 184, 384, 13, 21);
  TxtMeasureNum = label(GrpMeasurement, "Measure 1 of 1", 220, 383, 90, 20);
  label(GrpMeasurement, "Notes:", 16, 429, 55, 20, true);
  FldAcquireNotes = area(GrpMeasurement, 75, 431, 246, 34);
  ChkAudio = check(GrpMeasurement, "Audio tone", 20, 408, 90, 20, true);

  BtnMeasure = new QPushButton(QStringLiteral("Measure"), this);
  BtnMeasure->setFont(size11);
  BtnMeasure->setGeometry(200, 590, 80, 20);
  BtnMeasure->setEnabled(false);
  Platform::SetDefaultButton(this, BtnMeasure);
  BtnStartStop = new QPushButton(QStringLiteral("Start"), this);
  BtnStartStop->setFont(size11);
  BtnStartStop->setGeometry(60, 590, 80, 20);

  // Specimen information.
  GroupBox1 = group("Specimen Information", 10, 105, 320, 252);
  auto info = [&](const char* caption, int top) { label(GroupBox1, caption, 22, top, 114, 20, true); };
  FldInfoNotes = area(GroupBox1, 140, 306, 182, 44);
  FldProdDate = field(GroupBox1, ReflAcquisition::kProdDateHint, 140, 251, 182, 18);
  SetTextColour(FldProdDate, HintGrey());
  FldManufacturer = field(GroupBox1, "", 140, 197, 182, 18);
  FldIdentifier3 = field(GroupBox1, "", 140, 161, 182, 18);
  FldIdentifier2 = field(GroupBox1, "", 140, 143, 182, 18);
  FldIdentifier1 = field(GroupBox1, "", 140, 125, 182, 18);
  FldOriginator = field(GroupBox1, "", 140, 269, 182, 18);
  FldSerialNum = field(GroupBox1, "", 140, 233, 182, 18);
  FldMaterial = field(GroupBox1, "", 140, 179, 182, 18);
  info("Material:", 179);
  info("Identifier 1:", 125);
  info("Identifier 2:", 143);
  info("Identifier 3:", 161);
  info("Manufacturer:", 197);
  info("Production Date:", 251);
  info("Serial Number:", 233);
  info("Originator:", 269);
  info("Date:", 287);
  info("Comments:", 303);
  info("Model:", 215);
  FldModel = field(GroupBox1, "", 140, 215, 182, 18);
  TxtAcquireDate = label(GroupBox1, "", 140, 287, 182, 20);

  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  Timer1->setSingleShot(false);

  ChkAutoNaming = check(this, "Auto Naming", 20, 5, 100, 20, true);
  ChkAutoNaming->setFont(boldSmall);

  // Routing.
  GroupBox2 = group("Specimen Routing", 10, 480, 320, 99);
  ChkDifference = check(GroupBox2, "Difference - ", 22, 525, 80, 20, false);
  CheckBox1 = check(GroupBox2, "Current collection", 22, 498, 120, 20, true);
  CheckBox1->setEnabled(false);
  PopRouteDiff = combo(GroupBox2, {"Reference", "Test"}, false, 105, 526, 170, 18);
  PopRouteDiff->setCurrentIndex(1);

  // Tab goes through the information, the measurement, the naming, the
  // buttons and the routing, each group down or across its fields.
  Platform::SetTabOrder({FldIdentifier1, FldIdentifier2, FldIdentifier3, FldMaterial, FldManufacturer,
                         FldModel,       FldSerialNum,   FldProdDate,    FldOriginator, FldInfoNotes,
                         FldNMeasure,    FldAcquireNotes, ChkAudio,      FldIdRoot,     CmbSeparator,
                         FldIdNum,       FldIdInc,       PopNumDigits,   BtnMeasure,    BtnStartStop,
                         ChkAutoNaming,  ChkDifference,  PopRouteDiff});
}

void WinMeasSpecTrans::ConnectHandlers() {
  connect(FldIdRoot, &QLineEdit::textChanged, this, [this] { FldIdRoot_TextChange(); });
  connect(FldIdNum, &QLineEdit::textChanged, this, [this] { FldIdNum_TextChange(); });
  connect(FldIdInc, &QLineEdit::textChanged, this, [this] { FldIdInc_TextChange(); });
  connect(PopNumDigits, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i >= 0) PopNumDigits_Change();
  });
  ConnectCommonHandlers();
}

// ---- Opening ----------------------------------------------------------------------------

void WinMeasSpecTrans::EnableForInstrument() {
  if (App::Instrument == "i1Pro") {
    BtnStartStop->setEnabled(true);
  } else if (App::Instrument == "PR-655" || App::Instrument == "PR-670") {
    BtnStartStop->setEnabled(false);
    BtnMeasure->setEnabled(true);
  }
}

// ---- Naming -------------------------------------------------------------------------------

void WinMeasSpecTrans::FldIdRoot_TextChange() { NamingChanged(); }
void WinMeasSpecTrans::FldIdNum_TextChange() { NamingChanged(); }
void WinMeasSpecTrans::FldIdInc_TextChange() { NamingChanged(); }
void WinMeasSpecTrans::PopNumDigits_Change() { NamingChanged(); }

// ---- Readings per specimen -------------------------------------------------------------

// ---- Production date ---------------------------------------------------------------------

// ---- Tones ---------------------------------------------------------------------------------

void WinMeasSpecTrans::Tone(int note, bool play) {
  MeasParts::Tone(note, play, MeasParts::TonePause::Busy);
}

// ---- Measure, Start/Stop and the timer ------------------------------------------------------

WinMeasSpec::Readers WinMeasSpecTrans::Acquisitions() {
  Readers r;
  r.i1 = [this](const std::shared_ptr<Specimen>& spec) { GetSpecimeni1(spec); };
  r.pr = [this](const std::shared_ptr<Specimen>& spec) { GetSpecimenPR655(spec); };
  r.lino = [this](const std::shared_ptr<Specimen>& spec) { GetSpecimenSpectrolino(spec); };
  return r;
}

void WinMeasSpecTrans::BtnMeasure_Action() { MeasureReading(Acquisitions()); }

void WinMeasSpecTrans::BtnStartStop_Action() {
  if (busy_ || DriverCall::Busy()) return;
  if (BtnStartStop->text() == QStringLiteral("Start")) {
    for (std::int64_t k = 0; k <= 400; ++k) avgdata(k) = 0.0;
    if (App::Instrument == "i1Pro" && !Attempt([] { Flushi1(); })) return;
    Timer1->start();
    BtnStartStop->setText(QStringLiteral("Stop"));
    BtnMeasure->setEnabled(true);
  } else {
    Timer1->stop();
    BtnStartStop->setText(QStringLiteral("Start"));
    BtnMeasure->setEnabled(false);
    ClearSpecimen();
    FldNMeasure->setEnabled(true);
    UpDnNMeasure->setEnabled(true);
  }
}

void WinMeasSpecTrans::Timer1_Action() { TickReading(Acquisitions()); }

// ---- The reading flow --------------------------------------------------------------------

ReflAcquisition::RecordFields WinMeasSpecTrans::Fields() const {
  return CommonFields();  // the instrument's serial number is not part of a transmissive record
}

void WinMeasSpecTrans::ReadingFlow(WinCollection* front, const double* x, const FlowKind& kind,
                                   const std::shared_ptr<Specimen>& spec) {
  const std::int64_t k = cursample;
  const std::int64_t bands = kind.count;
  Specimen& s = *spec;
  const bool first = k == 1;
  if (first) {
    FldNMeasure->setEnabled(false);
    UpDnNMeasure->setEnabled(false);
  }
  SeriesArrays a{avgdata, SpecModule::sumx, SpecModule::sumx2, runMin, runMax};
  ReflAcquisition::AddReading(a, x, bands, first);
  for (std::int64_t b = 0; b < bands; ++b) {
    s.DataMin(b) = runMin(b);
    s.DataMax(b) = runMax(b);
  }
  if (!kind.perReading) {
    static const Specimen kNoReference;
    const Specimen& ref = App::RelSpecimen ? *App::RelSpecimen : kNoReference;
    for (std::int64_t b = 0; b < bands; ++b)
      s.DataOriginal(b) = TransAcquisition::Transmittance(avgdata(b), k, ref.DataOriginal(b), ref.DataStdDev(b),
                                                          App::RelSpecimenThreshold);
  }
  ++cursample;
  s.Type = App::SpectrumType;
  if (cursample <= nsamples) {
    AudioNext(ChkAudio->isChecked());
    TxtMeasureNum->setText(Q(ReflAcquisition::MeasureCaption(cursample, nsamples)));
    return;
  }
  const double n = static_cast<double>(nsamples);
  if (kind.perReading)
    for (std::int64_t b = 0; b < bands; ++b) s.DataOriginal(b) = avgdata(b) / n;
  for (std::int64_t b = 0; b < bands; ++b)
    s.DataStdDev(b) = ReflAcquisition::SampleStdDev(SpecModule::sumx(b), SpecModule::sumx2(b), nsamples);
  for (std::int64_t b = 0; b < bands; ++b) avgdata(b) = 0.0;

  ReflAcquisition::RecordFields f = Fields();
  f.Surface = kind.surface;
  f.Backing = kind.surface;
  Complete(front, {spec}, f, {Range(kind.start, kind.end, kind.inc, kind.count)});

  if (kind.route && ChkDifference->isChecked()) {
    WinDifference* d = WinDifference::Instance();
    if (!d->isVisible()) d->show();
    // The specimen just stored is the selected row's; it is passed on
    // directly, so a selection changed during the tone cannot swap it.
    const int role = PopRouteDiff->currentIndex();
    if (role == 0) d->AddReference(s);
    else if (role == 1) d->AddTest(s);
  }
}

// ---- i1Pro ------------------------------------------------------------------------------------

void WinMeasSpecTrans::GetSpecimeni1(const std::shared_ptr<Specimen>& spec) {
  BusyGuard busy(busy_);
  std::array<double, 37> reading{};
  Timer1->stop();
  const bool ended = Attempt([&] {
    WinCollection* front = nullptr;
    if (!MeasParts::ReadI1(reading.data()) || !FrontWindowFor(front)) return;
    FlowKind kind;
    kind.route = true;
    kind.surface = "N/A";
    ReadingFlow(front, reading.data(), kind, spec);
  });
  if (ended) Timer1->start();
}

// ---- PR-655 / PR-670 ---------------------------------------------------------------------------

void WinMeasSpecTrans::GetSpecimenPR655(const std::shared_ptr<Specimen>& spec) {
  BusyGuard busy(busy_);
  // The collection in front as Measure is clicked takes the reading: the
  // wait for the reply lets another one come to the front meanwhile.
  WinCollection* front = nullptr;
  if (!FrontWindowFor(front)) return;
  const MeasParts::CollectionFor taken(front);
  std::string reply;
  // "M5" with its pacing; the reply is gathered up to ">" within a time
  // limit, and a silent instrument ends with a message.
  if (!Attempt([&] { reply = PR655::PR655_Measure(); })) return;
  static const Specimen kNoReference;
  const TransAcquisition::PRTransReading pr =
      TransAcquisition::ParsePRTransReply(reply, PR655::praccname, PR655::prnminc, PR655::prnpts,
                                          App::RelSpecimen ? *App::RelSpecimen : kNoReference,
                                          App::RelSpecimenThreshold);
  if (!pr.ok) {
    InstrumentDialogs::Message(pr.message);
    return;
  }
  if (!taken.StillOpen()) return;
  spec->DataStart = 380;
  spec->DataEnd = 780;
  spec->DataInc = PR655::prnminc;
  spec->NumData = PR655::prnpts;
  for (std::size_t i = 0; i < pr.values.size(); ++i) spec->DataOriginal(static_cast<std::int64_t>(i)) = pr.values[i];
  FlowKind kind;
  kind.perReading = true;
  kind.end = 780;
  kind.inc = PR655::prnminc;
  kind.count = PR655::prnpts;
  ReadingFlow(front, pr.values.data(), kind, spec);
}

// ---- Spectrolino ------------------------------------------------------------------------------

void WinMeasSpecTrans::GetSpecimenSpectrolino(const std::shared_ptr<Specimen>& spec) {
  BusyGuard busy(busy_);
  std::array<double, 37> reading{};
  Timer1->stop();
  const bool ended = Attempt([&] {
    // Nothing waiting, or no spectrum in the reply: silently no reading.
    WinCollection* front = nullptr;
    if (!MeasParts::ReadSpectrolino(reading.data()) || !FrontWindowFor(front)) return;
    FlowKind kind;
    kind.surface = "N/A";
    ReadingFlow(front, reading.data(), kind, spec);
  });
  if (ended) Timer1->start();
}
