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
  MeasurementWindows::Register("WinMeasChartTrans",
                               {[]() -> QWidget* { return WinMeasChartTrans::Existing(); },
                                []() -> QWidget* { return WinMeasChartTrans::Instance(); }});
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
  const MeasParts::FormBuilder& f = form_;
  const MeasParts::FormBuilder::Fonts& fonts = f.fonts();

  GroupBox2 = f.group("Chart", 10, 5, 314, 50);
  BtnOpenChart = new QPushButton(QStringLiteral("Open..."), GroupBox2);
  BtnOpenChart->setFont(fonts.size11);
  f.place(BtnOpenChart, GroupBox2, 20, 25, 80, 22);
  TxtChartName = f.label(GroupBox2, "", 110, 25, 208, 22);
  TxtChartName->setFont(fonts.size11);

  GrpChart = new QGroupBox(this);
  GrpChart->setGeometry(335, 17, 440, 495);
  CreateCommon();
  f.place(CanChart, GrpChart, 345, 28, 420, 420);
  TxtInstructions = f.label(GrpChart, "", 345, 464, 420, 40);
  TxtInstructions->setFont(fonts.bold12);
  TxtInstructions->setWordWrap(true);

  GroupBox1 = f.group("Chart Information", 10, 60, 314, 200);
  f.label(GroupBox1, "Manufacturer:", 16, 80, 114, 20, true);
  FldManufacturer = f.field(GroupBox1, "", 134, 80, 182, 18);
  f.label(GroupBox1, "Material:", 16, 101, 114, 20, true);
  FldMaterial = f.field(GroupBox1, "", 134, 101, 182, 18);
  f.label(GroupBox1, "Serial Number:", 16, 122, 114, 20, true);
  FldSerialNum = f.field(GroupBox1, "", 134, 122, 182, 18);
  f.label(GroupBox1, "Production Date:", 16, 144, 114, 20, true);
  FldProdDate = f.field(GroupBox1, ReflAcquisition::kProdDateHint, 134, 144, 182, 18);
  SetTextColour(FldProdDate, HintGrey());
  f.label(GroupBox1, "Originator:", 16, 166, 114, 20, true);
  FldOriginator = f.field(GroupBox1, "", 134, 166, 182, 18);
  f.label(GroupBox1, "Date:", 16, 188, 114, 20, true);
  TxtAcquireDate = f.label(GroupBox1, "", 134, 188, 182, 20);
  f.label(GroupBox1, "Comments:", 16, 208, 114, 20, true);
  FldInfoNotes = f.area(GroupBox1, 134, 211, 182, 44);

  GrpMeasurement = f.group("Measurement", 10, 265, 314, 110);
  f.label(GrpMeasurement, "Measurements/Specimen:", 14, 286, 150, 20, true);
  FldNMeasure = f.field(GrpMeasurement, "1", 168, 286, 22, 20);
  FldNMeasure->setFont(fonts.size11);
  UpDnNMeasure = new UpDownArrows(GrpMeasurement);
  f.place(UpDnNMeasure, GrpMeasurement, 192, 286, 13, 21);
  TxtMeasureNum = f.label(GrpMeasurement, "Measuring 9 of 9", 214, 286, 106, 20);
  ChkAudio = f.check(GrpMeasurement, "Audio tone", 20, 311, 110, 20, true);
  f.label(GrpMeasurement, "Notes:", 17, 336, 55, 18, true);
  FldAcquireNotes = f.area(GrpMeasurement, 76, 336, 240, 34);

  GroupBox3 = f.group("Specimen Routing", 10, 380, 314, 97);
  CheckBox1 = f.check(GroupBox3, "Current collection", 22, 398, 200, 20, true);
  CheckBox1->setEnabled(false);
  ChkDifference = f.check(GroupBox3, "Difference - ", 22, 425, 95, 20, false);
  PopRouteDiff = f.combo(GroupBox3, {"Reference", "Test"}, false, 120, 425, 155, 22);
  PopRouteDiff->setCurrentIndex(1);
  ChkSearch = f.check(GroupBox3, "Search", 22, 450, 200, 20, false);
  ChkSearch->setVisible(false);

  BtnMeasure->setGeometry(220, 485, 90, 26);
  BtnStartStop->setGeometry(30, 485, 90, 26);

  setTabOrder(FldManufacturer, FldMaterial);
  setTabOrder(FldMaterial, FldSerialNum);
  setTabOrder(FldSerialNum, FldProdDate);
  setTabOrder(FldProdDate, FldOriginator);
  setTabOrder(FldOriginator, FldInfoNotes);
  setTabOrder(FldNMeasure, FldAcquireNotes);
  setTabOrder(FldAcquireNotes, ChkAudio);
  setTabOrder(ChkDifference, PopRouteDiff);
  setTabOrder(BtnMeasure, BtnStartStop);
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
  if (!ReadI1(reading.data())) return;
  const Specimen* ref = LightBox();
  if (ref == nullptr) return;
  walk.Take(ChartWalk::TransI1(*ref, App::RelSpecimenThreshold), {reading.data()}, *this);
}

void WinMeasChartTrans::GetSpecimenSpectrolino() {
  MeasSpecForm::BusyGuard busy(busy_);
  std::array<double, 36> reading{};
  Timer1->stop();
  MeasParts::OnNormalReturn resume{[this] { ResumeTimer(); }};
  if (!ReadSpectrolino(reading.data())) return;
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
