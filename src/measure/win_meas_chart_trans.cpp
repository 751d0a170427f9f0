#include "measure/win_meas_chart_trans.h"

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
#include "instruments/i1pro_module.h"
#include "instruments/instrument_dialogs.h"
#include "instruments/measurement_windows.h"
#include "instruments/pr655.h"
#include "instruments/spectrolino.h"
#include "measure/trans_acquisition.h"
#include "measure/win_meas_spec.h"

using namespace MeasSpecForm;
using ChartWalk::Call;

namespace {

QPointer<WinMeasChartTrans> gWindow;

// The instrument window opens and closes this window by its name.
const bool gRegistered = [] {
  MeasurementWindows::Register("WinMeasChartTrans", MeasurementWindows::EntryOf<WinMeasChartTrans>());
  return true;
}();

}  // namespace

// ---- The single instance ---------------------------------------------------------

WinMeasChartTrans* WinMeasChartTrans::Existing() { return gWindow.data(); }

WinMeasChartTrans* WinMeasChartTrans::Instance() {
  (void)gRegistered;
  if (gWindow) return gWindow.data();
  auto* w = new WinMeasChartTrans();
  gWindow = w;
  w->ShowAndOpen();
  return w;
}

WinMeasChartTrans::WinMeasChartTrans()
    : WinMeasChart(QStringLiteral("Measure Transmissive Chart"), ChartFile::ChartType::Transmissive) {
  setFixedSize(785, 520);
  CreateControls();
  ConnectHandlers();
}

WinMeasChartTrans::~WinMeasChartTrans() = default;

// ---- The form ----------------------------------------------------------------------

void WinMeasChartTrans::CreateControls() {
  Layout l;
  l.chartGroup = {10, 5, 314, 50};
  l.openButton = {20, 25, 80, 22};
  l.chartName = {110, 25, 208, 22};
  l.chartFrame = {335, 17, 440, 495};
  l.canvas = {345, 28, 420, 420};
  l.instructions = {345, 464, 420, 40};
  l.infoGroup = {10, 60, 314, 200};
  l.labelLeft = 16, l.labelWidth = 114, l.fieldLeft = 134, l.fieldWidth = 182;
  l.firstRow = 80, l.rowStep = 21, l.commentsHeight = 44;
  l.measureGroup = {10, 265, 314, 110};
  l.repeatsTop = 286, l.repeatsLabelWidth = 148, l.repeatsFieldLeft = 168;
  l.audio = {20, 311, 110, 20};
  l.notesLabel = {17, 336, 55, 18};
  l.notes = {76, 336, 240, 34};
  l.routingGroup = {10, 380, 314, 97};
  l.currentCollection = {22, 398, 200, 20};
  l.difference = {22, 425, 95, 20};
  l.routeDiff = {120, 425, 155, 22};
  l.measureButton = {220, 485, 90, 26};
  l.startButton = {30, 485, 90, 26};
  CreateForm(l);

  ChkSearch = form_.check(GroupBox3, "Search", 22, 450, 200, 20, false);
  ChkSearch->setVisible(false);
  // The keyboard walks the measurement group, the chart information, the
  // chart group and the routing group, then Measure and Start (the chart
  // view takes no focus).
  const QList<QWidget*> order = {FldNMeasure,  FldAcquireNotes, ChkAudio,      FldManufacturer, FldMaterial,
                                 FldSerialNum, FldProdDate,     FldOriginator, FldInfoNotes,    BtnOpenChart,
                                 ChkDifference, PopRouteDiff,   BtnMeasure,    BtnStartStop};
  for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

// ---- Which routine runs ------------------------------------------------------------------------

ChartWalk::Action WinMeasChartTrans::StartAction(const ChartWalk::Settings& s) const {
  return ChartWalk::OnStartTrans(s);
}
ChartWalk::Action WinMeasChartTrans::TickAction(const ChartWalk::Settings& s) const {
  return ChartWalk::OnTickTrans(s);
}
ChartWalk::Action WinMeasChartTrans::MeasureAction(const ChartWalk::Settings& s) const {
  return ChartWalk::OnMeasureTrans(s);
}

void WinMeasChartTrans::Run(const ChartWalk::Action& a, bool measure) {
  switch (a.call) {
    case Call::I1:
      // The timer reads only after a press of the instrument's button.
      if (measure || I1ProModule::I1ButtonPressed(App::i1Device)) GetSpecimeni1();
      break;
    case Call::PR: GetSpecimenPR655(); break;
    case Call::Spectrolino:
      // Measure makes the instrument measure first; the timer picks up a press of its own button.
      if (!measure || Spectrolino::Spectrolino_TriggerMeasurement() == 1) GetSpecimenSpectrolino();
      break;
    default: break;
  }
}

// ---- The reading routines ----------------------------------------------------------------------

const Specimen* WinMeasChartTrans::LightBox() {
  if (TransAcquisition::HasLightBoxReference(App::RelSpecDefined, App::RelSpecimen.get())) return App::RelSpecimen.get();
  // Without a reference every band would divide by nothing and read 1.
  InstrumentDialogs::Message(TransAcquisition::kNoLightBoxMessage);
  return nullptr;
}

void WinMeasChartTrans::GetSpecimeni1() {
  MeasSpecForm::BusyGuard busy(busy_);
  std::array<double, 36> reading{};
  Timer1->stop();
  MeasParts::OnNormalReturn resume{[this] { ResumeTimer(); }};
  if (!MeasParts::ReadI1(reading.data())) return;
  const Specimen* ref = LightBox();
  if (ref == nullptr) return;
  walk.Take(ChartWalk::TransI1(*ref, App::RelSpecimenThreshold), {reading.data()}, *this);
}

void WinMeasChartTrans::GetSpecimenSpectrolino() {
  MeasSpecForm::BusyGuard busy(busy_);
  std::array<double, 36> reading{};
  Timer1->stop();
  MeasParts::OnNormalReturn resume{[this] { ResumeTimer(); }};
  if (!MeasParts::ReadSpectrolino(reading.data())) return;
  const Specimen* ref = LightBox();
  if (ref == nullptr) return;
  walk.Take(ChartWalk::TransSpectrolino(*ref, App::RelSpecimenThreshold), {reading.data()}, *this);
}

void WinMeasChartTrans::GetSpecimenPR655() {
  MeasSpecForm::BusyGuard busy(busy_);
  // The driver sends "M5" with its pacing and gathers the reply up to ">"
  // within a time limit (a silent instrument ends with a message).
  const std::string reply = PR655::PR655_Measure();
  static const Specimen kNoReference;
  const Specimen* held = App::RelSpecimen ? App::RelSpecimen.get() : &kNoReference;
  const TransAcquisition::PRTransReading pr = TransAcquisition::ParsePRTransReply(
      reply, PR655::praccname, PR655::prnminc, PR655::prnpts, *held, App::RelSpecimenThreshold);
  if (!pr.ok) {
    InstrumentDialogs::Message(pr.message);
    return;
  }
  if (LightBox() == nullptr) return;
  walk.Take(ChartWalk::TransPR(PR655::prnminc, static_cast<std::int64_t>(pr.values.size())), {pr.values.data()},
            *this);
}

// ---- What the walk asks of this window ---------------------------------------------------------

ReflAcquisition::RecordFields WinMeasChartTrans::Fields() { return CommonFields(); }

void WinMeasChartTrans::Route(const std::vector<std::shared_ptr<Specimen>>& set) {
  MeasParts::Route(set, false, ChkDifference->isChecked(), PopRouteDiff->currentIndex());
}
