#include "measure/win_meas_chart_refl.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <array>
#include <exception>

#include "app/app.h"
#include "app/app_qt.h"
#include "collection/win_collection.h"
#include "collection/win_collection_inspector.h"
#include "colour/specimen.h"
#include "app/file_types.h"
#include "platform/dialogs.h"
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
#include "measure/chart_file.h"
#include "measure/i1_flush.h"
#include "measure/meas_window_parts.h"
#include "measure/win_meas_spec.h"

using namespace MeasSpecForm;
using ChartWalk::Call;

namespace {

QPointer<WinMeasChartRefl> gWindow;

// The instrument window opens and closes this window by its name.
const bool gRegistered = [] {
  MeasurementWindows::Register("WinMeasChartRefl",
                               {[]() -> QWidget* { return WinMeasChartRefl::Existing(); },
                                []() -> QWidget* { return WinMeasChartRefl::Instance(); }});
  return true;
}();

// The chart canvas hands its painting to the window.
class ChartCanvas : public QWidget {
 public:
  ChartCanvas(WinMeasChartRefl* owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter g(this);
    owner_->CanChart_Paint(g);
  }

 private:
  WinMeasChartRefl* owner_;
};

// Switches the timer back on at every normal end of a reading routine; a
// failure leaves it off.
struct ResumeOnReturn {
  std::function<void()> resume;
  ~ResumeOnReturn() {
    if (std::uncaught_exceptions() == 0) resume();
  }
};

}  // namespace

// ---- The single instance ---------------------------------------------------------

WinMeasChartRefl* WinMeasChartRefl::Existing() { return gWindow.data(); }

WinMeasChartRefl* WinMeasChartRefl::Instance() {
  (void)gRegistered;
  if (gWindow) return gWindow.data();
  auto* w = new WinMeasChartRefl();
  gWindow = w;
  w->show();
  w->FldProdDate_Open();
  w->Event_Open();
  return w;
}

WinMeasChartRefl::WinMeasChartRefl() : QWidget(nullptr) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Measure Reflective Chart Patches Individually"));
  SetFrameKind(this, FrameKind::Floating);
  setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  setWindowFlag(Qt::WindowMinimizeButtonHint, true);
  setFixedSize(845, 560);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(204, 204, 204));
  setPalette(p);
  CreateControls();
  ConnectHandlers();
}

WinMeasChartRefl::~WinMeasChartRefl() = default;

// ---- The form ----------------------------------------------------------------------

void WinMeasChartRefl::CreateControls() {
  QFont small = font();
  small.setPointSize(10);
  // Set, not inherited: the controls inside the bold group captions stay plain.
  small.setBold(false);
  setFont(small);
  QFont size11 = small;
  size11.setPointSize(11);
  QFont bold11 = size11;
  bold11.setBold(true);
  QFont bold12 = small;
  bold12.setPointSize(12);
  bold12.setBold(true);

  auto group = [&](const char* caption, int l, int t, int w, int h) {
    auto* g = new QGroupBox(QString::fromUtf8(caption), this);
    g->setFont(bold11);
    g->setGeometry(l, t, w, h);
    return g;
  };
  // Positions inside a group are given relative to the window.
  auto place = [](QWidget* w, QWidget* parent, int l, int t, int wd, int h) {
    w->setGeometry(l - parent->x(), t - parent->y(), wd, h);
  };
  auto label = [&](QWidget* parent, const char* text, int l, int t, int w, int h, bool right) {
    auto* lb = new QLabel(QString::fromUtf8(text), parent);
    lb->setFont(small);
    place(lb, parent, l, t, w, h);
    if (right) lb->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return lb;
  };
  auto field = [&](QWidget* parent, const char* text, int l, int t, int w, int h) {
    auto* f = new QLineEdit(QString::fromUtf8(text), parent);
    f->setFont(small);
    place(f, parent, l, t, w, h);
    return f;
  };
  auto area = [&](QWidget* parent, int l, int t, int w, int h) {
    auto* a = new QPlainTextEdit(parent);
    a->setFont(small);
    a->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    a->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    a->setTabChangesFocus(true);
    place(a, parent, l, t, w, h);
    return a;
  };
  auto check = [&](QWidget* parent, const char* caption, int l, int t, int w, int h, bool on) {
    auto* c = new QCheckBox(QString::fromUtf8(caption), parent);
    c->setFont(small);
    place(c, parent, l, t, w, h);
    c->setChecked(on);
    return c;
  };

  // Chart.
  GroupBox2 = group("Chart", 10, 8, 330, 58);
  BtnOpenChart = new QPushButton(QStringLiteral("Open..."), GroupBox2);
  BtnOpenChart->setFont(size11);
  place(BtnOpenChart, GroupBox2, 20, 32, 80, 24);
  TxtChartName = label(GroupBox2, "", 110, 32, 225, 24, false);
  TxtChartName->setFont(size11);

  // The chart and its instruction line.
  GrpChart = new QGroupBox(this);
  GrpChart->setGeometry(350, 8, 490, 545);
  CanChart = new ChartCanvas(this, GrpChart);
  place(CanChart, GrpChart, 355, 14, 480, 480);
  TxtInstructions = label(GrpChart, "", 360, 498, 470, 50, false);
  TxtInstructions->setFont(bold12);
  TxtInstructions->setWordWrap(true);

  // Chart information.
  GroupBox1 = group("Chart Information", 10, 70, 330, 222);
  label(GroupBox1, "Manufacturer:", 12, 92, 112, 20, true);
  FldManufacturer = field(GroupBox1, "", 128, 92, 202, 20);
  label(GroupBox1, "Material:", 12, 114, 112, 20, true);
  FldMaterial = field(GroupBox1, "", 128, 114, 202, 20);
  label(GroupBox1, "Serial Number:", 12, 136, 112, 20, true);
  FldSerialNum = field(GroupBox1, "", 128, 136, 202, 20);
  label(GroupBox1, "Production Date:", 12, 158, 112, 20, true);
  FldProdDate = field(GroupBox1, ReflAcquisition::kProdDateHint, 128, 158, 202, 20);
  SetTextColour(FldProdDate, HintGrey());
  label(GroupBox1, "Originator:", 12, 180, 112, 20, true);
  FldOriginator = field(GroupBox1, "", 128, 180, 202, 20);
  label(GroupBox1, "Date:", 12, 202, 112, 20, true);
  TxtAcquireDate = label(GroupBox1, "", 128, 202, 202, 20, false);
  label(GroupBox1, "Comments:", 12, 224, 112, 20, true);
  FldInfoNotes = area(GroupBox1, 128, 226, 202, 60);

  // Measurement.
  GrpMeasurement = group("Measurement", 10, 296, 330, 122);
  label(GrpMeasurement, "Measurements/Specimen:", 12, 318, 184, 20, true);
  FldNMeasure = field(GrpMeasurement, "1", 199, 318, 24, 20);
  FldNMeasure->setFont(size11);
  UpDnNMeasure = new UpDownArrows(GrpMeasurement);
  place(UpDnNMeasure, GrpMeasurement, 224, 318, 13, 21);
  TxtMeasureNum = label(GrpMeasurement, "Measuring 1 of 9", 240, 318, 98, 20, false);
  label(GrpMeasurement, "Backing:", 12, 344, 70, 20, true)->setFont(size11);
  CmbBacking = new QComboBox(GrpMeasurement);
  CmbBacking->setFont(size11);
  CmbBacking->setEditable(true);
  CmbBacking->setCompleter(nullptr);
  for (const char* b : {"White", "Black", "Self", "Substrate"}) CmbBacking->addItem(QString::fromUtf8(b));
  CmbBacking->setCurrentIndex(0);
  place(CmbBacking, GrpMeasurement, 86, 344, 124, 22);
  ChkAudio = check(GrpMeasurement, "Audio tone", 220, 344, 110, 20, true);
  label(GrpMeasurement, "Notes:", 12, 370, 70, 20, true);
  FldAcquireNotes = area(GrpMeasurement, 86, 372, 244, 40);

  // Routing.
  GroupBox3 = group("Specimen Routing", 10, 422, 330, 96);
  CheckBox1 = check(GroupBox3, "Current collection", 22, 442, 200, 20, true);
  CheckBox1->setEnabled(false);
  ChkLighting = check(GroupBox3, "Lighting - Test Reflectance Specimens", 22, 464, 290, 20, false);
  ChkDifference = check(GroupBox3, "Difference - ", 22, 488, 95, 20, false);
  PopRouteDiff = new QComboBox(GroupBox3);
  PopRouteDiff->setFont(small);
  PopRouteDiff->addItems({QStringLiteral("Reference"), QStringLiteral("Test")});
  PopRouteDiff->setCurrentIndex(1);
  place(PopRouteDiff, GroupBox3, 120, 488, 140, 22);

  // Buttons: Measure comes before Start in the tab order.
  BtnMeasure = new QPushButton(QStringLiteral("Measure"), this);
  BtnMeasure->setFont(size11);
  BtnMeasure->setGeometry(200, 526, 90, 26);
  BtnMeasure->setEnabled(false);
  BtnMeasure->setDefault(true);
  BtnStartStop = new QPushButton(QStringLiteral("Start"), this);
  BtnStartStop->setFont(size11);
  BtnStartStop->setGeometry(60, 526, 90, 26);
  BtnStartStop->setEnabled(false);

  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  Timer1->setSingleShot(false);

  setTabOrder(FldManufacturer, FldMaterial);
  setTabOrder(FldMaterial, FldSerialNum);
  setTabOrder(FldSerialNum, FldProdDate);
  setTabOrder(FldProdDate, FldOriginator);
  setTabOrder(FldOriginator, FldInfoNotes);
  setTabOrder(FldNMeasure, CmbBacking);
  setTabOrder(CmbBacking, FldAcquireNotes);
  setTabOrder(FldAcquireNotes, ChkAudio);
  setTabOrder(BtnMeasure, BtnStartStop);
}

void WinMeasChartRefl::ConnectHandlers() {
  connect(BtnOpenChart, &QPushButton::clicked, this, [this] { BtnOpenChart_Action(); });
  connect(FldNMeasure, &QLineEdit::textChanged, this, [this] { FldNMeasure_TextChange(); });
  connect(UpDnNMeasure, &UpDownArrows::Down, this, [this] { UpDnNMeasure_Down(); });
  connect(UpDnNMeasure, &UpDownArrows::Up, this, [this] { UpDnNMeasure_Up(); });
  connect(BtnMeasure, &QPushButton::clicked, this, [this] { BtnMeasure_Action(); });
  connect(BtnStartStop, &QPushButton::clicked, this, [this] { BtnStartStop_Action(); });
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Action(); });
  FldProdDate->installEventFilter(this);
}

bool WinMeasChartRefl::eventFilter(QObject* watched, QEvent* e) {
  if (watched == FldProdDate) {
    if (e->type() == QEvent::FocusIn) FldProdDate_GotFocus();
    else if (e->type() == QEvent::FocusOut) FldProdDate_LostFocus();
  }
  return QWidget::eventFilter(watched, e);
}

// ---- Opening and closing --------------------------------------------------------------

void WinMeasChartRefl::Event_Open() {
  FldNMeasure->setEnabled(true);
  UpDnNMeasure->setEnabled(true);
  BtnStartStop->setEnabled(false);
  BtnMeasure->setEnabled(false);
  walk.nsamples = 1;
  walk.cursample = 1;
  ClearSpecimen();
}

void WinMeasChartRefl::Event_Close() {
  Timer1->stop();
  BtnStartStop->setText(QStringLiteral("Start"));
  BtnMeasure->setEnabled(false);
  MeasurementWindows::ReleaseOnClose();
}

void WinMeasChartRefl::closeEvent(QCloseEvent* e) {
  Event_Close();
  QWidget::closeEvent(e);
}

// ---- The chart ------------------------------------------------------------------------------

void WinMeasChartRefl::BtnOpenChart_Action() { ChartOpen(); }

bool WinMeasChartRefl::TakeChart(ChartWalk::Chart chart) {
  if (chart.patches.empty()) {
    Dialogs::instance().MsgBox(QString::fromLatin1(kNoPatchesMessage), this);
    return false;
  }
  walk.Open(std::move(chart));
  TxtInstructions->setText(Q(walk.Instructions()));
  CanChart->update();
  BtnStartStop->setEnabled(true);
  BtnMeasure->setEnabled(true);
  return true;
}

void WinMeasChartRefl::CanChart_Paint(QPainter& g) {
  const ChartWalk::ChartView v = ChartWalk::Layout(walk.chart(), CanChart->width(), CanChart->height());
  g.eraseRect(CanChart->rect());
  if (!v.scaled) return;
  QPen pen(Qt::black);
  pen.setWidth(1);
  g.setPen(pen);
  g.setBrush(Qt::NoBrush);
  for (std::size_t i = 0; i < v.patches.size(); ++i) {
    const ChartWalk::Rect& r = v.patches[i];
    const QRect q(r.x, r.y, r.w, r.h);
    const Color c = walk.prgb[i];
    g.fillRect(q, QColor(c.r, c.g, c.b));
    if (static_cast<std::int64_t>(i) == walk.pindex) {
      QPen blue(QColor(46, 111, 253));
      blue.setWidth(5);
      g.setPen(blue);
      g.drawRect(q);
      g.setPen(pen);
    }
    g.drawRect(q);
  }
  g.drawRect(QRect(v.border.x, v.border.y, v.border.w, v.border.h));
}

// ---- Readings per patch, production date -----------------------------------------------------

void WinMeasChartRefl::FldNMeasure_TextChange() {
  MeasParts::RepeatCountChanged(FldNMeasure, TxtMeasureNum, walk.nsamples);
}
void WinMeasChartRefl::UpDnNMeasure_Up() { MeasParts::RepeatCountUp(FldNMeasure); }
void WinMeasChartRefl::UpDnNMeasure_Down() { MeasParts::RepeatCountDown(FldNMeasure); }
void WinMeasChartRefl::FldProdDate_Open() { MeasParts::ProdDateOpen(FldProdDate); }
void WinMeasChartRefl::FldProdDate_GotFocus() { MeasParts::ProdDateGotFocus(FldProdDate); }
void WinMeasChartRefl::FldProdDate_LostFocus() { MeasParts::ProdDateLostFocus(FldProdDate); }

void WinMeasChartRefl::ClearSpecimen() {
  walk.Clear();
  TxtMeasureNum->setText(QStringLiteral("Measuring 1 of ") + QString::number(walk.nsamples));
}

// ---- Start/Stop, Measure and the timer ------------------------------------------------------

ChartWalk::Settings WinMeasChartRefl::Settings() const {
  return {App::Instrument, App::InstrumentIlluminant, App::InstrumentFilter, App::InstrumentGeometry,
          App::InstrumentAperture};
}

bool WinMeasChartRefl::Started() const { return BtnStartStop->text() == QStringLiteral("Stop"); }

void WinMeasChartRefl::ResumeTimer() {
  if (!walk.Done()) Timer1->start();
}

void WinMeasChartRefl::ReadingFailed(const std::string& message) {
  Timer1->stop();
  BtnStartStop->setText(QStringLiteral("Start"));
  InstrumentDialogs::Message(message);
}

void WinMeasChartRefl::BtnStartStop_Action() {
  if (busy_ || DriverCall::Busy()) return;
  try {
    if (!Started()) {
      if (walk.Done()) return;
      const ChartWalk::Action a = ChartWalk::OnStart(Settings());
      if (a.call == Call::ChooseGeometry) {
        InstrumentDialogs::Message(ChartWalk::kChooseGeometryMessage);
        return;
      }
      // Readings taken before Start belong to no series of this run.
      ClearSpecimen();
      RepeatsEnabled(true);
      if (a.call == Call::XTH) {
        ColorEyeXTH::xthbuf.clear();
        ColorEyeXTH::xthtriggered = false;
        ColorEyeXTH::ColorEyeXTH_Trigger(a.arg);
      } else if (a.call == Call::Flush) {
        Flushi1();
      }
      Timer1->start();
      BtnStartStop->setText(QStringLiteral("Stop"));
      BtnMeasure->setEnabled(true);
    } else {
      Timer1->stop();
      BtnStartStop->setText(QStringLiteral("Start"));
      BtnMeasure->setEnabled(false);
      ClearSpecimen();
      RepeatsEnabled(true);
      if (ChartWalk::OnStop(Settings()).call == Call::Reset) {
        // A reply cut short by Stop must not be glued to the next one.
        ColorEyeXTH::xthbuf.clear();
        ColorEyeXTH::xthtriggered = false;
        ColorEyeXTH::ColorEyeXTH_Reset();
      }
    }
  } catch (const InstrumentError& e) {
    ReadingFailed(e.what());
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
  } catch (const InstrumentError& e) {
    InstrumentDialogs::Message(e.what());
    return;
  }
  if (ColorEyeXTH::xthdataavailable) GetSpecimenXTH(a.selector);
}

void WinMeasChartRefl::Timer1_Action() {
  // Ticks that arrive while a reading waits (a tone, a driver's wait) are skipped.
  if (busy_ || DriverCall::Busy()) return;
  try {
    if (!walk.Done()) {
      const ChartWalk::Action a = ChartWalk::OnTick(Settings());
      switch (a.call) {
        case Call::XTH: XTHTick(a); break;
        case Call::EXact:
          if (eXactModule::eXact_IsDataReady()) GetSpecimen_eXact(a.arg);
          break;
        case Call::EXactCombined:
          if (eXactModule::eXact_IsDataReady()) GetSpecimen_eXact_M0M2M3();
          break;
        case Call::FD7: GetSpecimenFD7(); break;
        case Call::I1:
        case Call::I1Combined:
          if (I1ProModule::I1ButtonPressed(App::i1Device)) {
            if (a.call == Call::I1) GetSpecimeni1();
            else GetSpecimeni1_M0M1M2();
          }
          break;
        case Call::Spectrolino: GetSpecimenSpectrolino(); break;
        default: break;
      }
    }
  } catch (const InstrumentError& e) {
    ReadingFailed(e.what());
  }
  if (WinCollection* front = App::GetFrontDocWindow()) front->EnableSaveAs = true;
}

void WinMeasChartRefl::BtnMeasure_Action() {
  // A click that arrives while a reading waits for its instrument is dropped.
  if (busy_ || DriverCall::Busy()) return;
  try {
    if (!walk.Done()) {
      const ChartWalk::Action a = ChartWalk::OnMeasure(Settings());
      switch (a.call) {
        case Call::ChooseGeometry: InstrumentDialogs::Message(ChartWalk::kChooseGeometryMessage); break;
        case Call::XTH: XTHMeasure(a); break;
        case Call::I1: GetSpecimeni1(); break;
        case Call::I1Combined: GetSpecimeni1_M0M1M2(); break;
        case Call::PR: GetSpecimenPR655(); break;
        case Call::Spectrolino:
          if (Spectrolino::Spectrolino_TriggerMeasurement() == 1) GetSpecimenSpectrolino();
          break;
        default: break;
      }
    }
  } catch (const InstrumentError& e) {
    ReadingFailed(e.what());
  }
  if (WinCollection* front = App::GetFrontDocWindow()) front->EnableSaveAs = true;
}

// ---- The reading routines ----------------------------------------------------------------------

void WinMeasChartRefl::GetSpecimeni1() {
  BusyGuard busy(busy_);
  std::array<double, 36> reading{};
  Timer1->stop();
  ResumeOnReturn resume{[this] { ResumeTimer(); }};
  // A refused trigger or fetch is no reading: counting its zeros would spoil the mean.
  if (I1ProModule::I1TriggerMeasurement(App::i1Device) != 0 ||
      I1ProModule::I1GetSpectrum(App::i1Device, reading.data(), 0) != 0) {
    InstrumentDialogs::Beep();
    return;
  }
  if (App::InstrumentFilter == "UV-Cut" || App::InstrumentIlluminant == "M2") reading[0] = reading[1] = 0.0;
  walk.Take(ChartWalk::I1(), {reading.data()}, *this);
}

void WinMeasChartRefl::GetSpecimeni1_M0M1M2() {
  BusyGuard busy(busy_);
  std::array<std::array<double, 36>, 3> r{};
  Timer1->stop();
  ResumeOnReturn resume{[this] { ResumeTimer(); }};
  if (I1ProModule::I1TriggerMeasurement(App::i1Device) != 0) {
    InstrumentDialogs::Beep();
    return;
  }
  const char* keys[] = {"M0", "M1", "M2"};
  for (std::size_t c = 0; c < 3; ++c) {
    I1ProModule::I1SetOption(App::i1Device, "ResultIndexKey", keys[c]);
    // One refused condition refuses the whole reading, so the three series keep one count.
    if (I1ProModule::I1GetSpectrum(App::i1Device, r[c].data(), 0) != 0) {
      InstrumentDialogs::Beep();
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
  ResumeOnReturn resume{[this] { ResumeTimer(); }};
  for (std::int64_t b = 0; b < 31; ++b)
    reading[static_cast<std::size_t>(b)] = eXactModule::eXact_GetSpectralData(resultset, b) / 100.0;
  walk.Take(ChartWalk::EXact(), {reading.data()}, *this);
}

void WinMeasChartRefl::GetSpecimen_eXact_M0M2M3() {
  BusyGuard busy(busy_);
  std::array<std::array<double, 31>, 3> r{};
  Timer1->stop();
  ResumeOnReturn resume{[this] { ResumeTimer(); }};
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
  ResumeOnReturn resume{[this] { ResumeTimer(); }};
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
  ResumeOnReturn resume{[this] { ResumeTimer(); }};
  if (Spectrolino::Spectrolino_IsMeasurementAvailable() != 1) return;
  if (Spectrolino::Spectrolino_GetSpectrum(reading.data()) < 0) return;
  if (App::InstrumentFilter == "UV-Cut") reading[0] = reading[1] = 0.0;
  walk.Take(ChartWalk::Spectrolino(), {reading.data()}, *this);
}

void WinMeasChartRefl::GetSpecimenFD7() {
  BusyGuard busy(busy_);
  std::array<double, 36> reading{};
  Timer1->stop();
  ResumeOnReturn resume{[this] { ResumeTimer(); }};
  const InstrumentSession::FD7Read got = InstrumentSession::ReadFD7(1, 36, reading.data());
  if (got == InstrumentSession::FD7Read::NoPress) return;
  // A measurement or spectrum the library refused: no reading, the user presses again.
  if (got == InstrumentSession::FD7Read::Failed) {
    InstrumentDialogs::Beep();
    return;
  }
  walk.Take(ChartWalk::FD7(), {reading.data()}, *this);
}

// ---- What the walk asks of the window ---------------------------------------------------------

bool WinMeasChartRefl::CanDeliver() {
  front_ = App::GetFrontDocWindow();
  if (front_ != nullptr) return true;
  InstrumentDialogs::Message(MeasParts::kNoCollectionMessage);
  return false;
}

void WinMeasChartRefl::RepeatsEnabled(bool on) {
  FldNMeasure->setEnabled(on);
  UpDnNMeasure->setEnabled(on);
}

void WinMeasChartRefl::ShowProgress(const std::string& caption) { TxtMeasureNum->setText(Q(caption)); }

void WinMeasChartRefl::Tone(int note) { MeasParts::Tone(note, ChkAudio->isChecked(), MeasParts::TonePause::Busy); }

ReflAcquisition::RecordFields WinMeasChartRefl::Fields() {
  ReflAcquisition::RecordFields f;
  f.Material = Text(FldMaterial);
  f.Manufacturer = Text(FldManufacturer);
  f.SerialNum = Text(FldSerialNum);
  f.ProdDate = Text(FldProdDate);
  f.Originator = Text(FldOriginator);
  f.InfoNotes = Text(FldInfoNotes);
  f.Backing = Text(CmbBacking);
  f.NMeasure = Text(FldNMeasure);
  f.AcquireNotes = Text(FldAcquireNotes);
  f.Instrument = App::Instrument;
  f.InstrumentSerialNumber = App::InstrumentSerialNumber;
  f.InstrumentFilter = App::InstrumentFilter;
  f.InstrumentGeometry = App::InstrumentGeometry;
  f.InstrumentAperture = App::InstrumentAperture;
  f.InstrumentIlluminant = App::InstrumentIlluminant;
  f.SpectrumType = App::SpectrumType;
  return f;
}

void WinMeasChartRefl::ShowAcquireDate(const std::string& date) { TxtAcquireDate->setText(Q(date)); }

Color WinMeasChartRefl::Deliver(const std::vector<std::shared_ptr<Specimen>>& set) {
  const std::int64_t k = MeasParts::AddAndSelectLast(front_, set);
  front_->SetListModified();
  return front_->spec(k)->SpecColor;
}

void WinMeasChartRefl::PatchChanged() {
  TxtInstructions->setText(Q(walk.Instructions()));
  CanChart->update();
}

void WinMeasChartRefl::Route(const std::vector<std::shared_ptr<Specimen>>& set) {
  MeasParts::Route(set, ChkLighting->isChecked(), ChkDifference->isChecked(), PopRouteDiff->currentIndex());
}

void WinMeasChartRefl::ChartDone() {
  Timer1->stop();
  BtnStartStop->setText(QStringLiteral("Start"));
  BtnStartStop->setEnabled(false);
  BtnMeasure->setEnabled(false);
}

void WinMeasChartRefl::ChartOpen() {
  FileRequest request;
  request.title = QStringLiteral("Open Chart");
  request.filter = FileTypes::DialogFilter(FileTypes1::Text().Name);
  request.parent = this;
  const QString path = Dialogs::instance().OpenFile(request);
  if (path.isEmpty() || !QFileInfo::exists(path)) return;
  ChartOpenFile(path);
}

bool WinMeasChartRefl::ChartOpenFile(const QString& path) {
  const ChartFile::ReadResult read =
      ChartFile::ReadFile(path, ChartFile::ChartType::Reflective, ChartFile::UncountedBlock::NoRows);
  if (read.status != ChartFile::ReadStatus::Ok) {
    Dialogs::instance().MsgBox(read.message, this);
    return false;
  }
  const ChartFile::Chart& file = read.chart;
  if (file.Rows.empty()) {
    Dialogs::instance().MsgBox(QString::fromLatin1(kNoPatchesMessage), this);
    return false;
  }
  if (file.Holds(ChartFile::kName)) TxtChartName->setText(file.Name);
  if (file.Holds(ChartFile::kManufacturer)) FldManufacturer->setText(file.Manufacturer);
  if (file.Holds(ChartFile::kMaterial)) FldMaterial->setText(file.Material);
  return TakeChart(ChartWalk::FromFile(file, walk.chart()));
}
