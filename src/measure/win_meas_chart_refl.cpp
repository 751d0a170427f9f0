#include "measure/win_meas_chart_refl.h"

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

#include "app/app.h"
#include "collection/win_collection_inspector.h"
#include "colour/specimen.h"
#include "instruments/coloreye_xth.h"
#include "instruments/exact_module.h"
#include "instruments/i1pro_module.h"
#include "instruments/instrument_dialogs.h"
#include "instruments/instrument_errors.h"
#include "instruments/instrument_session.h"
#include "instruments/measurement_windows.h"
#include "instruments/pr655.h"
#include "instruments/spectrolino.h"
#include "measure/win_meas_spec.h"

using namespace MeasSpecForm;
using ChartWalk::Call;

namespace {

QPointer<WinMeasChartRefl> gWindow;

// The instrument window opens and closes this window by its name.
const bool gRegistered = [] {
  MeasurementWindows::Register("WinMeasChartRefl", MeasurementWindows::EntryOf<WinMeasChartRefl>());
  return true;
}();

}  // namespace

// ---- The single instance ---------------------------------------------------------

WinMeasChartRefl* WinMeasChartRefl::Existing() { return gWindow.data(); }

WinMeasChartRefl* WinMeasChartRefl::Instance() {
  (void)gRegistered;
  if (gWindow) return gWindow.data();
  auto* w = new WinMeasChartRefl();
  gWindow = w;
  w->ShowAndOpen();
  return w;
}

WinMeasChartRefl::WinMeasChartRefl()
    : WinMeasChart(QStringLiteral("Measure Reflective Chart Patches Individually"),
                   ChartFile::ChartType::Reflective) {
  setFixedSize(845, 560);
  CreateControls();
  ConnectHandlers();
}

WinMeasChartRefl::~WinMeasChartRefl() = default;

// ---- The form ----------------------------------------------------------------------

void WinMeasChartRefl::CreateControls() {
  Layout l;
  l.chartGroup = {10, 8, 330, 58};
  l.openButton = {20, 32, 80, 24};
  l.chartName = {110, 32, 225, 24};
  l.chartFrame = {350, 8, 490, 545};
  l.canvas = {355, 14, 480, 480};
  l.instructions = {360, 498, 470, 50};
  l.infoGroup = {10, 70, 330, 222};
  l.labelLeft = 12, l.labelWidth = 112, l.fieldLeft = 128, l.fieldWidth = 202;
  l.firstRow = 92, l.rowStep = 22, l.commentsHeight = 60;
  l.measureGroup = {10, 296, 330, 122};
  l.repeatsTop = 318, l.repeatsLabelWidth = 184, l.repeatsFieldLeft = 199;
  l.audio = {220, 344, 110, 20};
  l.notesLabel = {12, 370, 70, 20};
  l.notes = {86, 372, 244, 40};
  l.routingGroup = {10, 422, 330, 96};
  l.currentCollection = {22, 442, 200, 20};
  l.difference = {22, 488, 95, 20};
  l.routeDiff = {120, 488, 140, 22};
  l.measureButton = {200, 526, 90, 26};
  l.startButton = {60, 526, 90, 26};
  CreateForm(l);

  const MeasParts::FormBuilder& f = form_;
  f.label(GrpMeasurement, "Backing:", 12, 344, 70, 20, true)->setFont(f.fonts().size11);
  CmbBacking = f.combo(GrpMeasurement, {"White", "Black", "Self", "Substrate"}, true, 86, 344, 124, 22);
  CmbBacking->setFont(f.fonts().size11);
  ChkLighting = f.check(GroupBox3, "Lighting - Test Reflectance Specimens", 22, 464, 290, 20, false);
  setTabOrder(FldNMeasure, CmbBacking);
  setTabOrder(CmbBacking, FldAcquireNotes);
  setTabOrder(FldAcquireNotes, ChkAudio);
}

// ---- Which routine runs ------------------------------------------------------------------------

ChartWalk::Action WinMeasChartRefl::StartAction(const ChartWalk::Settings& s) const { return ChartWalk::OnStart(s); }
ChartWalk::Action WinMeasChartRefl::TickAction(const ChartWalk::Settings& s) const { return ChartWalk::OnTick(s); }
ChartWalk::Action WinMeasChartRefl::MeasureAction(const ChartWalk::Settings& s) const {
  return ChartWalk::OnMeasure(s);
}

void WinMeasChartRefl::Run(const ChartWalk::Action& a, bool measure) {
  switch (a.call) {
    case Call::XTH:
      if (measure) XTHMeasure(a);
      else XTHTick(a);
      break;
    case Call::EXact:
      if (eXactModule::eXact_ReadingWaiting()) GetSpecimen_eXact(a.arg);
      break;
    case Call::EXactCombined:
      if (eXactModule::eXact_ReadingWaiting()) GetSpecimen_eXact_M0M2M3();
      break;
    case Call::FD7: GetSpecimenFD7(); break;
    case Call::I1:
    case Call::I1Combined:
      // The timer reads only after a press of the instrument's button.
      if (measure || I1ProModule::I1ButtonPressed(App::i1Device)) {
        if (a.call == Call::I1) GetSpecimeni1();
        else GetSpecimeni1_M0M1M2();
      }
      break;
    case Call::PR: GetSpecimenPR655(); break;
    case Call::Spectrolino:
      // Measure makes the instrument measure first; the timer picks up a press of its own button.
      if (!measure || Spectrolino::Spectrolino_TriggerMeasurement() == 1) GetSpecimenSpectrolino();
      break;
    default: break;
  }
}

void WinMeasChartRefl::XTHTick(const ChartWalk::Action& a) {
  if (!ColorEyeXTH::xthtriggered) {
    if (Started()) ColorEyeXTH::ColorEyeXTH_Trigger(a.arg);
    return;
  }
  try {
    if (!ColorEyeXTH::ColorEyeXTH_CollectTrigger()) return;  // the reply grows on the next tick
    ColorEyeXTH::ColorEyeXTH_GetTriggerData(a.arg);
  } catch (const InstrumentLostError&) {
    throw;  // the window's handler releases what went away
  } catch (const InstrumentError& e) {
    // A garbled reply is dropped whole; the next tick arms the button again.
    ColorEyeXTH::xthbuf.clear();
    ColorEyeXTH::xthtriggered = false;
    InstrumentDialogs::Message(e.what());
    return;
  }
  GetSpecimenXTH(a.selector);
}

void WinMeasChartRefl::XTHMeasure(const ChartWalk::Action& a) {
  try {
    ColorEyeXTH::ColorEyeXTH_Measure(a.arg);
  } catch (const InstrumentLostError&) {
    throw;  // the window's handler releases what went away
  } catch (const InstrumentError& e) {
    InstrumentDialogs::Message(e.what());
    return;
  }
  if (ColorEyeXTH::xthdataavailable) GetSpecimenXTH(a.selector);
}

// ---- The reading routines ----------------------------------------------------------------------

void WinMeasChartRefl::GetSpecimeni1() {
  BusyGuard busy(busy_);
  std::array<double, 36> reading{};
  Timer1->stop();
  MeasParts::OnNormalReturn resume{[this] { ResumeTimer(); }};
  if (!MeasParts::ReadI1(reading.data())) return;
  if (App::InstrumentFilter == "UV-Cut" || App::InstrumentIlluminant == "M2") reading[0] = reading[1] = 0.0;
  walk.Take(ChartWalk::I1(), {reading.data()}, *this);
}

void WinMeasChartRefl::GetSpecimeni1_M0M1M2() {
  BusyGuard busy(busy_);
  std::array<std::array<double, 36>, 3> r{};
  Timer1->stop();
  MeasParts::OnNormalReturn resume{[this] { ResumeTimer(); }};
  if (const std::int64_t code = I1ProModule::I1TriggerMeasurement(App::i1Device); code != 0) {
    I1ProModule::I1Refused(code);
    return;
  }
  const char* keys[] = {"M0", "M1", "M2"};
  for (std::size_t c = 0; c < 3; ++c) {
    I1ProModule::I1SetOption(App::i1Device, "ResultIndexKey", keys[c]);
    // One refused condition refuses the whole reading, so the three series keep one count.
    if (const std::int64_t code = I1ProModule::I1GetSpectrum(App::i1Device, r[c].data(), 0); code != 0) {
      I1ProModule::I1Refused(code);
      return;
    }
  }
  r[2][0] = r[2][1] = 0.0;
  walk.Take(ChartWalk::I1Combined(), {r[0].data(), r[1].data(), r[2].data()}, *this);
}

void WinMeasChartRefl::GetSpecimen_eXact(std::int64_t resultset) {
  BusyGuard busy(busy_);
  std::array<double, 31> reading{};
  Timer1->stop();
  MeasParts::OnNormalReturn resume{[this] { ResumeTimer(); }};
  for (std::int64_t b = 0; b < 31; ++b)
    reading[static_cast<std::size_t>(b)] = eXactModule::eXact_GetSpectralData(resultset, b) / 100.0;
  walk.Take(ChartWalk::EXact(), {reading.data()}, *this);
}

void WinMeasChartRefl::GetSpecimen_eXact_M0M2M3() {
  BusyGuard busy(busy_);
  std::array<std::array<double, 31>, 3> r{};
  Timer1->stop();
  MeasParts::OnNormalReturn resume{[this] { ResumeTimer(); }};
  for (std::size_t c = 0; c < 3; ++c) eXactModule::eXact_GetSpectrum(static_cast<std::int64_t>(c), r[c].data());
  walk.Take(ChartWalk::EXactCombined(), {r[0].data(), r[1].data(), r[2].data()}, *this);
}

void WinMeasChartRefl::GetSpecimenPR655() {
  BusyGuard busy(busy_);
  // The driver sends "M5" with its pacing and gathers the reply up to ">"
  // within a time limit (a silent instrument ends with a message).
  const std::string reply = PR655::PR655_Measure();
  const ReflAcquisition::PRReflReading pr = ReflAcquisition::ParsePRReflReply(
      reply, PR655::praccname, PR655::prnminc, PR655::prnpts, App::RelSpecimen ? *App::RelSpecimen : Specimen(),
      App::RelSpecimenThreshold);
  if (!pr.ok) {
    InstrumentDialogs::Message(pr.message);
    return;
  }
  walk.Take(ChartWalk::PR(PR655::prnminc, static_cast<std::int64_t>(pr.values.size())), {pr.values.data()}, *this);
}

void WinMeasChartRefl::GetSpecimenXTH(std::int64_t geometry) {
  BusyGuard busy(busy_);
  std::array<double, 38> reading{};
  Timer1->stop();
  MeasParts::OnNormalReturn resume{[this] { ResumeTimer(); }};
  const DoubleArray& src = geometry == 0 ? ColorEyeXTH::xthdatasci : ColorEyeXTH::xthdatasce;
  for (std::int64_t b = 0; b < 38; ++b) reading[static_cast<std::size_t>(b)] = src(b + 2);
  // The reply is used up whatever becomes of the reading.
  ColorEyeXTH::xthbuf.clear();
  walk.Take(ChartWalk::XTH(), {reading.data()}, *this);
}

void WinMeasChartRefl::GetSpecimenSpectrolino() {
  BusyGuard busy(busy_);
  std::array<double, 36> reading{};
  Timer1->stop();
  MeasParts::OnNormalReturn resume{[this] { ResumeTimer(); }};
  if (!MeasParts::ReadSpectrolino(reading.data())) return;
  if (App::InstrumentFilter == "UV-Cut") reading[0] = reading[1] = 0.0;
  walk.Take(ChartWalk::Spectrolino(), {reading.data()}, *this);
}

void WinMeasChartRefl::GetSpecimenFD7() {
  BusyGuard busy(busy_);
  std::array<double, 36> reading{};
  Timer1->stop();
  MeasParts::OnNormalReturn resume{[this] { ResumeTimer(); }};
  const InstrumentSession::FD7Read got = InstrumentSession::ReadFD7(1, 36, reading.data());
  if (got == InstrumentSession::FD7Read::NoPress) return;
  // A measurement or spectrum the library refused: no reading, the user presses again.
  if (got == InstrumentSession::FD7Read::Failed) {
    InstrumentDialogs::Beep();
    return;
  }
  walk.Take(ChartWalk::FD7(), {reading.data()}, *this);
}

// ---- What the walk asks of this window ---------------------------------------------------------

ReflAcquisition::RecordFields WinMeasChartRefl::Fields() {
  ReflAcquisition::RecordFields f = CommonFields();
  f.Backing = Text(CmbBacking);
  return f;
}

void WinMeasChartRefl::Route(const std::vector<std::shared_ptr<Specimen>>& set) {
  MeasParts::Route(set, ChkLighting->isChecked(), ChkDifference->isChecked(), PopRouteDiff->currentIndex());
}
