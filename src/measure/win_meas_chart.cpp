#include "measure/win_meas_chart.h"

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
#include <QPushButton>
#include <QTimer>
#include <utility>

#include "app/app.h"
#include "app/app_qt.h"
#include "app/file_types.h"
#include "collection/win_collection.h"
#include "collection/win_collection_inspector.h"
#include "colour/specimen.h"
#include "instruments/call_hold.h"
#include "instruments/coloreye_xth.h"
#include "instruments/i1pro_module.h"
#include "instruments/instrument_dialogs.h"
#include "instruments/instrument_errors.h"
#include "instruments/measurement_windows.h"
#include "instruments/spectrolino.h"
#include "instruments/tick_clock.h"
#include "platform/default_button.h"
#include "platform/up_down_arrows.h"
#include "measure/i1_flush.h"
#include "measure/win_meas_spec.h"
#include "platform/dialogs.h"

using namespace MeasSpecForm;
using ChartWalk::Call;

namespace {

// The chart canvas hands its painting to the window.
class ChartCanvas : public QWidget {
 public:
  ChartCanvas(WinMeasChart* owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter g(this);
    owner_->CanChart_Paint(g);
  }

 private:
  WinMeasChart* owner_;
};

}  // namespace

WinMeasChart::WinMeasChart(const QString& title, ChartFile::ChartType type)
    : QWidget(nullptr), form_(this), type_(type) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(title);
  MakeFloating(this, Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(204, 204, 204));
  setPalette(p);
  form_.SetFonts();
}

WinMeasChart::~WinMeasChart() = default;

// ---- The form ----------------------------------------------------------------------

void WinMeasChart::CreateForm(const Layout& l) {
  const MeasParts::FormBuilder& f = form_;
  const MeasParts::FormBuilder::Fonts& fonts = f.fonts();
  auto at = [&f](QWidget* w, QWidget* parent, const QRect& r) { f.place(w, parent, r.x(), r.y(), r.width(), r.height()); };

  GroupBox2 = f.group("Chart", l.chartGroup.x(), l.chartGroup.y(), l.chartGroup.width(), l.chartGroup.height());
  BtnOpenChart = new QPushButton(QStringLiteral("Open..."), GroupBox2);
  BtnOpenChart->setFont(fonts.size11);
  at(BtnOpenChart, GroupBox2, l.openButton);
  TxtChartName = f.label(GroupBox2, "", 0, 0, 0, 0);
  TxtChartName->setFont(fonts.size11);
  at(TxtChartName, GroupBox2, l.chartName);

  // The chart and its instruction line.
  GrpChart = new QGroupBox(this);
  GrpChart->setGeometry(l.chartFrame);
  CanChart = new ChartCanvas(this, GrpChart);
  at(CanChart, GrpChart, l.canvas);
  TxtInstructions = f.label(GrpChart, "", 0, 0, 0, 0);
  TxtInstructions->setFont(fonts.bold12);
  TxtInstructions->setWordWrap(true);
  at(TxtInstructions, GrpChart, l.instructions);

  // Chart information, one row each.
  const QRect& g = l.infoGroup;
  GroupBox1 = f.group("Chart Information", g.x(), g.y(), g.width(), g.height());
  int row = l.firstRow;
  auto caption = [&](const char* text) { f.label(GroupBox1, text, l.labelLeft, row, l.labelWidth, 20, true); };
  auto next = [&](const char* text) {
    caption(text);
    QLineEdit* e = f.field(GroupBox1, "", l.fieldLeft, row, l.fieldWidth, 20);
    row += l.rowStep;
    return e;
  };
  FldManufacturer = next("Manufacturer:");
  FldMaterial = next("Material:");
  FldSerialNum = next("Serial Number:");
  FldProdDate = next("Production Date:");
  FldProdDate->setText(QString::fromLatin1(ReflAcquisition::kProdDateHint));
  SetTextColour(FldProdDate, HintGrey());
  FldOriginator = next("Originator:");
  caption("Date:");
  TxtAcquireDate = f.label(GroupBox1, "", l.fieldLeft, row, l.fieldWidth, 20);
  row += l.rowStep;
  caption("Comments:");
  FldInfoNotes = f.area(GroupBox1, l.fieldLeft, row + 2, l.fieldWidth, l.commentsHeight);

  // Measurement.
  const QRect& m = l.measureGroup;
  GrpMeasurement = f.group("Measurement", m.x(), m.y(), m.width(), m.height());
  const int left = l.labelLeft;
  f.label(GrpMeasurement, "Measurements/Specimen:", left, l.repeatsTop, l.repeatsLabelWidth, 20, true);
  FldNMeasure = f.field(GrpMeasurement, "1", l.repeatsFieldLeft, l.repeatsTop, 24, 20);
  FldNMeasure->setFont(fonts.size11);
  UpDnNMeasure = new UpDownArrows(GrpMeasurement);
  f.place(UpDnNMeasure, GrpMeasurement, l.repeatsFieldLeft + 25, l.repeatsTop, 13, 21);
  TxtMeasureNum = f.label(GrpMeasurement, "Measuring 1 of 9", l.repeatsFieldLeft + 41, l.repeatsTop,
                          m.right() - l.repeatsFieldLeft - 43, 20);
  ChkAudio = f.check(GrpMeasurement, "Audio tone", 0, 0, 0, 0, true);
  at(ChkAudio, GrpMeasurement, l.audio);
  at(f.label(GrpMeasurement, "Notes:", 0, 0, 0, 0, true), GrpMeasurement, l.notesLabel);
  FldAcquireNotes = f.area(GrpMeasurement, 0, 0, 0, 0);
  at(FldAcquireNotes, GrpMeasurement, l.notes);

  // Routing.
  const QRect& r = l.routingGroup;
  GroupBox3 = f.group("Specimen Routing", r.x(), r.y(), r.width(), r.height());
  CheckBox1 = f.check(GroupBox3, "Current collection", 0, 0, 0, 0, true);
  CheckBox1->setEnabled(false);
  at(CheckBox1, GroupBox3, l.currentCollection);
  ChkDifference = f.check(GroupBox3, "Difference - ", 0, 0, 0, 0, false);
  at(ChkDifference, GroupBox3, l.difference);
  PopRouteDiff = f.combo(GroupBox3, {"Reference", "Test"}, false, 0, 0, 0, 0);
  PopRouteDiff->setCurrentIndex(1);
  at(PopRouteDiff, GroupBox3, l.routeDiff);

  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  Timer1->setSingleShot(false);
  // Measure comes before Start in the tab order.
  BtnMeasure = new QPushButton(QStringLiteral("Measure"), this);
  BtnMeasure->setFont(fonts.size11);
  BtnMeasure->setEnabled(false);
  Platform::SetDefaultButton(this, BtnMeasure);
  BtnMeasure->setGeometry(l.measureButton);
  BtnStartStop = new QPushButton(QStringLiteral("Start"), this);
  BtnStartStop->setFont(fonts.size11);
  BtnStartStop->setEnabled(false);
  BtnStartStop->setGeometry(l.startButton);

  setTabOrder(FldManufacturer, FldMaterial);
  setTabOrder(FldMaterial, FldSerialNum);
  setTabOrder(FldSerialNum, FldProdDate);
  setTabOrder(FldProdDate, FldOriginator);
  setTabOrder(FldOriginator, FldInfoNotes);
  setTabOrder(ChkDifference, PopRouteDiff);
  setTabOrder(BtnMeasure, BtnStartStop);
}

void WinMeasChart::ConnectHandlers() {
  connect(BtnOpenChart, &QPushButton::clicked, this, [this] { BtnOpenChart_Action(); });
  connect(FldNMeasure, &QLineEdit::textChanged, this, [this] { FldNMeasure_TextChange(); });
  connect(UpDnNMeasure, &UpDownArrows::Down, this, [this] { UpDnNMeasure_Down(); });
  connect(UpDnNMeasure, &UpDownArrows::Up, this, [this] { UpDnNMeasure_Up(); });
  connect(BtnMeasure, &QPushButton::clicked, this, [this] { BtnMeasure_Action(); });
  connect(BtnStartStop, &QPushButton::clicked, this, [this] { BtnStartStop_Action(); });
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Action(); });
  MeasParts::WatchProdDate(FldProdDate);
  // Another chart opened during a driver call would take the call's reading
  // as its own first patch; a click on Measure or Stop, or another count,
  // would act while the reading is still on its way.
  heldDuringCalls_ =
      CallHold::Controls({BtnOpenChart, BtnMeasure, BtnStartStop, FldNMeasure, UpDnNMeasure});
}

// ---- Opening and closing --------------------------------------------------------------

void WinMeasChart::ShowAndOpen() {
  show();
  FldProdDate_Open();
  Event_Open();
}

void WinMeasChart::Event_Open() {
  FldNMeasure->setEnabled(true);
  UpDnNMeasure->setEnabled(true);
  BtnStartStop->setEnabled(false);
  BtnMeasure->setEnabled(false);
  walk.nsamples = 1;
  walk.cursample = 1;
  ClearSpecimen();
}

void WinMeasChart::Event_Close() { MeasParts::CloseMeasuring(Timer1, BtnStartStop, BtnMeasure); }

void WinMeasChart::closeEvent(QCloseEvent* e) {
  // The window stays until its reading has returned into it.
  if (MeasParts::CloseWaits(this, e, busy_)) return;
  Event_Close();
  QWidget::closeEvent(e);
}

// ---- The chart ------------------------------------------------------------------------------

void WinMeasChart::BtnOpenChart_Action() { ChartOpen(); }

void WinMeasChart::ChartOpen() {
  const QString path = FileTypes::AskOpenChart(this);
  if (path.isEmpty()) {
    // A cancel is the user's own choice: the reflective window leaves it
    // unsaid, the transmissive one says no chart was opened.
    if (type_ == ChartFile::ChartType::Transmissive)
      Dialogs::instance().MsgBox(QString::fromLatin1(ChartFile::kCannotOpen), this);
    return;
  }
  ChartOpenFile(path);
}

bool WinMeasChart::ChartOpenFile(const QString& path) {
  const ChartFile::ReadResult read = ChartFile::ReadFile(path, type_, ChartFile::Reader::Measuring);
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

bool WinMeasChart::TakeChart(ChartWalk::Chart chart) {
  if (chart.patches.empty()) {
    Dialogs::instance().MsgBox(QString::fromLatin1(kNoPatchesMessage), this);
    return false;
  }
  walk.Open(std::move(chart));
  // Readings taken of the last chart's patch are no reading of this chart's
  // first: averaged in, they would give a colour neither patch has. The count
  // per patch, the timer and Start/Stop carry on over the new chart.
  ClearSpecimen();
  RepeatsEnabled(true);
  TxtInstructions->setText(Q(walk.Instructions()));
  CanChart->update();
  BtnStartStop->setEnabled(true);
  BtnMeasure->setEnabled(true);
  return true;
}

void WinMeasChart::CanChart_Paint(QPainter& g) {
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

void WinMeasChart::FldNMeasure_TextChange() { MeasParts::RepeatCountChanged(FldNMeasure, TxtMeasureNum, walk.nsamples); }
void WinMeasChart::UpDnNMeasure_Up() { MeasParts::RepeatCountUp(FldNMeasure); }
void WinMeasChart::UpDnNMeasure_Down() { MeasParts::RepeatCountDown(FldNMeasure); }
void WinMeasChart::FldProdDate_Open() { MeasParts::ProdDateOpen(FldProdDate); }
void WinMeasChart::FldProdDate_GotFocus() { MeasParts::ProdDateGotFocus(FldProdDate); }
void WinMeasChart::FldProdDate_LostFocus() { MeasParts::ProdDateLostFocus(FldProdDate); }

void WinMeasChart::ClearSpecimen() {
  walk.Clear();
  TxtMeasureNum->setText(QStringLiteral("Measuring 1 of ") + QString::number(walk.nsamples));
}

// ---- Start/Stop, Measure and the timer ------------------------------------------------------

ChartWalk::Settings WinMeasChart::Settings() const {
  return {App::Instrument, App::InstrumentIlluminant, App::InstrumentFilter, App::InstrumentGeometry,
          App::InstrumentAperture};
}

bool WinMeasChart::Started() const { return BtnStartStop->text() != QStringLiteral("Start"); }

void WinMeasChart::ResumeTimer() {
  if (!walk.Done()) Timer1->start();
}

bool WinMeasChart::Attempt(const std::function<void()>& action) {
  return MeasParts::Attempt(action, [this](const std::exception& e) { ReadingFailed(e); });
}

void WinMeasChart::ReadingFailed(const std::exception& e) {
  Timer1->stop();
  BtnStartStop->setText(QStringLiteral("Start"));
  MeasurementWindows::ReportFailure(e);
}

void WinMeasChart::InstrumentConnection(MeasurementWindows::Link link) {
  if (link != MeasurementWindows::Link::Connected) {
    lost_ = true;
    MeasParts::ShowRun(Timer1, BtnStartStop, BtnMeasure, false);
    BtnStartStop->setEnabled(false);
    // The patches measured stay in the collection and the walk stays at the
    // next one; only the readings of the patch under way are dropped.
    ClearSpecimen();
    RepeatsEnabled(true);
    return;
  }
  if (!lost_) return;
  lost_ = false;
  const bool more = walk.npatches() > 0 && !walk.Done();
  BtnStartStop->setEnabled(more);
  BtnMeasure->setEnabled(more);
}

void WinMeasChart::BtnStartStop_Action() {
  if (busy_ || DriverCall::Busy()) return;
  Attempt([&] {
    if (!Started()) {
      if (walk.Done()) return;
      const ChartWalk::Action a = StartAction(Settings());
      if (a.call == Call::ChooseGeometry) {
        InstrumentDialogs::Message(ChartWalk::kChooseGeometryMessage);
        return;
      }
      // Readings taken before Start belong to no series of this run.
      ClearSpecimen();
      RepeatsEnabled(true);
      // After a patch that was not kept the instructions ask for it again.
      TxtInstructions->setText(Q(walk.Instructions()));
      if (a.call == Call::XTH) {
        // What is left of a reply abandoned by Stop may still be arriving
        // after the reset: it belongs to no reading of this run.
        if (ColorEyeXTH::SerConXTH && ColorEyeXTH::SerConXTH->IsOpen()) ColorEyeXTH::SerConXTH->Flush();
        ColorEyeXTH::xthbuf.clear();
        ColorEyeXTH::xthtriggered = false;
        ColorEyeXTH::ColorEyeXTH_Trigger(a.arg);
      } else if (a.call == Call::Flush) {
        Flushi1();
      }
      MeasParts::ShowRun(Timer1, BtnStartStop, BtnMeasure, true);
    } else {
      StopWalk();
    }
  });
}

void WinMeasChart::StopWalk() {
  MeasParts::ShowRun(Timer1, BtnStartStop, BtnMeasure, false);
  ClearSpecimen();
  RepeatsEnabled(true);
  if (ChartWalk::OnStop(Settings()).call == Call::Reset) {
    // A reply cut short by Stop must not be glued to the next one.
    ColorEyeXTH::xthbuf.clear();
    ColorEyeXTH::xthtriggered = false;
    ColorEyeXTH::ColorEyeXTH_Reset();
  }
}

void WinMeasChart::RunOrStop(const ChartWalk::Action& a, bool measure) {
  notKept_ = false;
  // The collection in front as Measure is clicked (or the tick comes) takes
  // the reading: a PR's wait for its reply lets another one come to the front.
  taken_ = MeasParts::CollectionFor::Front();
  Run(a, measure);
  if (!std::exchange(notKept_, false)) return;
  // Said once: the walk waits at this patch instead of refusing every
  // patch after it.
  StopWalk();
  TxtInstructions->setText(Q(walk.NotKeptCaption().Text()));  // it wraps: the whole caption shows
}

void WinMeasChart::Timer1_Action() {
  // Ticks that arrive while a reading waits (a tone, a driver's wait) are skipped.
  if (busy_ || DriverCall::Busy()) return;
  Attempt([&] {
    if (!walk.Done()) RunOrStop(TickAction(Settings()), false);
  });
  MeasParts::EnableFrontSaveAs();
}

void WinMeasChart::BtnMeasure_Action() {
  // A click that arrives while a reading waits for its instrument is dropped.
  if (busy_ || DriverCall::Busy()) return;
  Attempt([&] {
    if (!walk.Done()) {
      const ChartWalk::Action a = MeasureAction(Settings());
      if (a.call == Call::ChooseGeometry) InstrumentDialogs::Message(ChartWalk::kChooseGeometryMessage);
      else RunOrStop(a, true);
    }
  });
  MeasParts::EnableFrontSaveAs();
}

// ---- Readings ----------------------------------------------------------------------------------

ReflAcquisition::RecordFields WinMeasChart::CommonFields() const {
  ReflAcquisition::RecordFields f;
  f.Material = Text(FldMaterial);
  f.Manufacturer = Text(FldManufacturer);
  f.SerialNum = Text(FldSerialNum);
  f.ProdDate = Text(FldProdDate);
  f.Originator = Text(FldOriginator);
  f.InfoNotes = Text(FldInfoNotes);
  f.NMeasure = Text(FldNMeasure);
  f.AcquireNotes = Text(FldAcquireNotes);
  MeasParts::InstrumentFields(f);
  return f;
}

// ---- What the walk asks of the window ---------------------------------------------------------

bool WinMeasChart::CanDeliver() {
  front_ = taken_.OrSay();
  notKept_ = front_ == nullptr;
  return !notKept_;
}

void WinMeasChart::RepeatsEnabled(bool on) {
  FldNMeasure->setEnabled(on);
  UpDnNMeasure->setEnabled(on);
}

void WinMeasChart::ShowProgress(const std::string& caption) { TxtMeasureNum->setText(Q(caption)); }

void WinMeasChart::Tone(int note) { MeasParts::Tone(note, ChkAudio->isChecked(), MeasParts::TonePause::Busy); }

void WinMeasChart::ShowAcquireDate(const std::string& date) { TxtAcquireDate->setText(Q(date)); }

Color WinMeasChart::Deliver(const std::vector<std::shared_ptr<Specimen>>& set) {
  const std::int64_t k = MeasParts::AddAndSelectLast(front_, set);
  front_->SetListModified();
  return front_->spec(k)->SpecColor;
}

void WinMeasChart::PatchChanged() {
  TxtInstructions->setText(Q(walk.Instructions()));
  CanChart->update();
}

void WinMeasChart::ChartDone() {
  Timer1->stop();
  BtnStartStop->setText(QStringLiteral("Start"));
  BtnStartStop->setEnabled(false);
  BtnMeasure->setEnabled(false);
}
