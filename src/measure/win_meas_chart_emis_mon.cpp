#include "measure/win_meas_chart_emis_mon.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <algorithm>
#include <array>

#include "app/app.h"
#include "app/app_qt.h"
#include "app/file_types.h"
#include "app/window_links.h"
#include "collection/win_collection.h"
#include "collection/win_collection_inspector.h"
#include "colour/spec_module.h"
#include "colour/specimen.h"
#include "instruments/call_hold.h"
#include "instruments/instrument_dialogs.h"
#include "instruments/instrument_session.h"
#include "instruments/measurement_windows.h"
#include "instruments/pr655.h"
#include "instruments/tick_clock.h"
#include "measure/chart_file.h"
#include "measure/emis_acquisition.h"
#include "measure/win_meas_spec.h"
#include "platform/default_button.h"
#include "platform/dialogs.h"
#include "platform/form_fit.h"
#include "platform/up_down_arrows.h"
#include "tools/win_monitor_spec.h"

using namespace MeasSpecForm;

namespace {

QPointer<WinMeasChartEmisMon> gWindow;

// The instrument window opens and closes this window by its name.
const bool gRegistered = [] {
  MeasurementWindows::Register("WinMeasChartEmisMon", MeasurementWindows::EntryOf<WinMeasChartEmisMon>());
  return true;
}();

WinMonitorSpec* Patch() { return qobject_cast<WinMonitorSpec*>(WindowLinks::WinMonitorSpec()); }

QString PatchCaption(const std::string& id) { return QStringLiteral("Measuring Patch: ") + Q(id); }

// Why the walk stopped reads whole: a label too narrow for a long patch name
// shortens the name.
void ShowStopped(QLabel* label, const ChartWalk::Walk::NamedCaption& c) {
  FormFit::SetCaption(label, Q(c.before), Q(c.name), Q(c.after));
}

// Why a walk stopped when the instrument went away; its message names the instrument.
constexpr const char* kLostClause = "the instrument was lost";
// Why a walk stopped when another measuring window closed the instrument's
// port: no message says it, the instrument window shows it disconnected.
constexpr const char* kClosedClause = "the instrument was disconnected";

// Why a walk stopped when the user cancelled it (Esc).
constexpr const char* kCancelledClause = "cancelled";

// Why a run stopped at a patch whose call took no reading. Going on would
// end a walk "Finished" that stored nothing of the patch; a refusal that has
// a message of its own has said it already.
constexpr const char* kNotWaitingClause = "no measurement was waiting in the instrument";
constexpr const char* kNoSpectrumClause = "the Spectrolino sent no spectrum";
constexpr const char* kRefusedClause = "the i1Pro refused the reading";
constexpr const char* kLensClause = "the MS-75 lens was not in use";
constexpr const char* kNotReadClause = "no reading was taken";

// Why a walk stopped at a patch that did not come on the screen; its message says more.
const char* NotShownClause(WinMonitorSpec::Showing why) {
  if (why == WinMonitorSpec::Showing::Hidden) return "the patch was closed";
  if (why == WinMonitorSpec::Showing::Minimised) return "the patch was minimised";
  if (why == WinMonitorSpec::Showing::Covered) return "the patch was covered";
  return "the patch was not shown";
}

}  // namespace

// ---- The single instance ---------------------------------------------------------

WinMeasChartEmisMon* WinMeasChartEmisMon::Existing() {
  // A window closed during its run is gone for everyone else.
  return gWindow && !gWindow->closed_ ? gWindow.data() : nullptr;
}

WinMeasChartEmisMon* WinMeasChartEmisMon::Instance() {
  (void)gRegistered;
  if (WinMeasChartEmisMon* w = Existing()) return w;
  auto* w = new WinMeasChartEmisMon();
  gWindow = w;
  w->show();
  w->FldProdDate_Open();
  w->Event_Open();
  return w;
}

WinMeasChartEmisMon::WinMeasChartEmisMon() : QWidget(nullptr), form_(this) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Measure Monitor Chart"));
  MakeFloating(this, Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(204, 204, 204));
  setPalette(p);
  setFixedSize(334, 500);
  form_.SetFonts();
  CreateControls();
  ConnectHandlers();
}

WinMeasChartEmisMon::~WinMeasChartEmisMon() {
  if (running_) qApp->removeEventFilter(this);
}

// ---- The form ----------------------------------------------------------------------

void WinMeasChartEmisMon::CreateControls() {
  const MeasParts::FormBuilder& f = form_;
  const MeasParts::FormBuilder::Fonts& fonts = f.fonts();

  GrpMeasurement = f.group("Measurement", 10, 270, 314, 220);
  QGroupBox* m = GrpMeasurement;
  f.label(m, "Measurements/Specimen:", 16, 290, 138, 20, true);
  FldNMeasure = f.field(m, "1", 158, 291, 22, 18);
  UpDnNMeasure = new UpDownArrows(m);
  f.place(UpDnNMeasure, m, 184, 290, 13, 21);
  TxtMeasureNum = f.label(m, "Measuring 1 of 1", 209, 290, 106, 20);
  f.label(m, "Notes:", 16, 364, 55, 18);
  FldAcquireNotes = f.area(m, 75, 368, 240, 34);
  f.label(m, "Time Between Patches (secs.):", 24, 338, 150, 20);
  FldNSecs = f.field(m, "1", 178, 339, 30, 18);
  SldNSecs = new QSlider(Qt::Horizontal, m);
  SldNSecs->setRange(1, 100);
  SldNSecs->setValue(10);
  SldNSecs->setSingleStep(1);
  SldNSecs->setPageStep(10);
  SldNSecs->setTracking(true);
  SldNSecs->setTickPosition(QSlider::NoTicks);
  f.place(SldNSecs, m, 215, 338, 100, 25);
  BtnStartStop = new QPushButton(QStringLiteral("Start"), m);
  BtnStartStop->setFont(fonts.size11);
  BtnStartStop->setEnabled(false);
  f.place(BtnStartStop, m, 20, 430, 80, 20);
  PrgPatch = new QProgressBar(m);
  PrgPatch->setRange(0, 100);
  PrgPatch->setValue(0);
  PrgPatch->setTextVisible(false);
  f.place(PrgPatch, m, 114, 430, 200, 20);
  ChkAudio = f.check(m, "Audio tone", 24, 314, 90, 20, true);
  TxtCurrentPatch = f.label(m, "", 114, 410, 200, 20);
  ChkAutoMeasure = f.check(m, "Auto Measure", 142, 314, 100, 20, true);
  BtnMeasure = new QPushButton(QStringLiteral("Measure"), m);
  BtnMeasure->setEnabled(false);
  Platform::SetDefaultButton(this, BtnMeasure);
  f.place(BtnMeasure, m, 127, 460, 80, 20);

  GroupBox1 = f.group("Monitor Information", 10, 87, 314, 178);
  QGroupBox* g = GroupBox1;
  FldInfoNotes = f.area(g, 134, 215, 182, 44);
  FldProdDate = f.field(g, ReflAcquisition::kProdDateHint, 134, 161, 182, 18);
  SetTextColour(FldProdDate, HintGrey());
  FldManufacturer = f.field(g, "", 134, 107, 182, 18);
  FldOriginator = f.field(g, "", 134, 179, 182, 18);
  FldSerialNum = f.field(g, "", 134, 143, 182, 18);
  FldModel = f.field(g, "", 134, 125, 182, 18);
  f.label(g, "Model:", 16, 125, 114, 20, true);
  f.label(g, "Manufacturer:", 16, 107, 114, 20, true);
  f.label(g, "Production Date:", 16, 161, 114, 20, true);
  f.label(g, "Serial Number:", 16, 143, 114, 20, true);
  f.label(g, "Originator:", 16, 179, 114, 20, true);
  f.label(g, "Date:", 16, 197, 114, 20, true);
  f.label(g, "Comments:", 16, 212, 114, 20, true);
  TxtAcquireDate = f.label(g, "", 134, 197, 182, 20);

  GroupBox2 = f.group("Chart", 10, 5, 314, 77);
  BtnOpenChart = new QPushButton(QStringLiteral("Open"), GroupBox2);
  f.place(BtnOpenChart, GroupBox2, 20, 25, 60, 20);
  TxtChartName = f.label(GroupBox2, "", 100, 25, 214, 20);
  TxtNPatches = f.label(GroupBox2, "", 100, 52, 214, 20);

  // The description first, then the measurement, then Open.
  setTabOrder(FldManufacturer, FldModel);
  setTabOrder(FldModel, FldSerialNum);
  setTabOrder(FldSerialNum, FldProdDate);
  setTabOrder(FldProdDate, FldOriginator);
  setTabOrder(FldOriginator, FldInfoNotes);
  setTabOrder(FldInfoNotes, FldNMeasure);
  setTabOrder(FldNMeasure, FldNSecs);
  setTabOrder(FldNSecs, FldAcquireNotes);
  setTabOrder(FldAcquireNotes, SldNSecs);
  setTabOrder(SldNSecs, BtnStartStop);
  setTabOrder(BtnStartStop, ChkAudio);
  setTabOrder(ChkAudio, ChkAutoMeasure);
  setTabOrder(ChkAutoMeasure, BtnMeasure);
  setTabOrder(BtnMeasure, BtnOpenChart);
}

void WinMeasChartEmisMon::ConnectHandlers() {
  connect(FldNMeasure, &QLineEdit::textChanged, this, [this] { FldNMeasure_TextChange(); });
  connect(UpDnNMeasure, &UpDownArrows::Down, this, [this] { UpDnNMeasure_Down(); });
  connect(UpDnNMeasure, &UpDownArrows::Up, this, [this] { UpDnNMeasure_Up(); });
  FldNSecs->installEventFilter(this);
  connect(SldNSecs, &QSlider::valueChanged, this, [this] { SldNSecs_ValueChanged(); });
  connect(BtnStartStop, &QPushButton::clicked, this, [this] { BtnStartStop_Action(); });
  connect(ChkAutoMeasure, &QCheckBox::clicked, this, [this] { ChkAutoMeasure_Action(); });
  connect(BtnMeasure, &QPushButton::clicked, this, [this] { BtnMeasure_Action(); });
  MeasParts::WatchProdDate(FldProdDate);
  connect(BtnOpenChart, &QPushButton::clicked, this, [this] { BtnOpenChart_Action(); });
  countHeld_ = CallHold::Controls({FldNMeasure, UpDnNMeasure});
}

bool WinMeasChartEmisMon::eventFilter(QObject* watched, QEvent* e) {
  if (watched == FldNSecs && e->type() == QEvent::FocusOut) FldNSecs_LostFocus();
  // Qt cannot ask whether a key is down: Esc is latched while a run lasts
  // and read after each reading. The key goes on, so that it still closes a
  // message shown meanwhile.
  if (running_ && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
    escape_ = true;
  return QWidget::eventFilter(watched, e);
}

// ---- Opening and closing ------------------------------------------------------------------

void WinMeasChartEmisMon::Event_Open() {
  BtnOpenChart->setEnabled(App::InstrumentConnected);
  walk.cursample = 1;
  walk.nsamples = 1;
}

void WinMeasChartEmisMon::Event_Close() {
  // A run under way ends as Esc ends it. The instrument stays connected: the
  // user measures the next chart or specimen with it without connecting again.
  escape_ = true;
  if (QWidget* p = WindowLinks::WinMonitorSpec()) p->hide();
  App::MeasChartSelected = false;
}

void WinMeasChartEmisMon::closeEvent(QCloseEvent* e) {
  Event_Close();
  if (running_) {
    // The run's handler is still on the stack: the window goes when it returns.
    closed_ = true;
    setAttribute(Qt::WA_DeleteOnClose, false);
  }
  QWidget::closeEvent(e);
}

// ---- The chart ------------------------------------------------------------------------------

void WinMeasChartEmisMon::BtnOpenChart_Action() {
  if (running_) return;
  ChartOpen();
  PrgPatch->setVisible(true);
  PrgPatch->setValue(0);
  // A range of 0 to 0 would draw the busy indicator of work under way: a
  // chart of no patches shows an empty bar.
  PrgPatch->setMaximum(static_cast<int>(std::max<std::int64_t>(ChartNPatches(), 1)));
  TxtCurrentPatch->clear();
}

void WinMeasChartEmisMon::ChartOpen() {
  const QString path = FileTypes::AskOpenChart(this);
  if (path.isEmpty()) {
    Dialogs::instance().MsgBox(QString::fromLatin1(ChartFile::kCannotOpen), this);
    return;
  }
  ChartOpenFile(path);
}

bool WinMeasChartEmisMon::ChartOpenFile(const QString& path) {
  const ChartFile::ReadResult read =
      ChartFile::ReadFile(path, ChartFile::ChartType::EmissiveMonitor, ChartFile::Reader::Measuring);
  if (read.status != ChartFile::ReadStatus::Ok) {
    Dialogs::instance().MsgBox(read.message, this);
    return false;
  }
  const ChartFile::Chart& file = read.chart;
  // A block without a count before it takes no row: no patch the file
  // holds is known. A count of 0 is a chart of no patches, which opens.
  if (file.Rows.empty() && !(file.Holds(ChartFile::kCount) && file.Count == 0)) {
    Dialogs::instance().MsgBox(QString::fromLatin1(kNoPatchesMessage), this);
    return false;
  }
  if (file.Holds(ChartFile::kName)) TxtChartName->setText(file.Name);
  patches = MonitorChart::FromFile(file);
  walk.Open(MonitorChart::WalkChart(patches));
  // Measuring by hand starts again at the new chart's first patch: one left
  // standing further on would skip the patches before it and end the chart
  // "Finished" with them unmeasured.
  CurrentPatchNum = 0;
  TxtNPatches->setText(QStringLiteral("Number of Patches: ") + QString::number(ChartNPatches()));
  BtnStartStop->setEnabled(true);
  if (WinMonitorSpec* p = Patch()) {
    p->PlaceBeside(this);
    p->ShowSwatch();
  }
  return true;
}

// ---- Repeat count, settle time, production date ----------------------------------------------

void WinMeasChartEmisMon::FldNMeasure_TextChange() {
  MeasParts::RepeatCountChanged(FldNMeasure, TxtMeasureNum, walk.nsamples);
}
void WinMeasChartEmisMon::UpDnNMeasure_Up() { MeasParts::RepeatCountUp(FldNMeasure); }
void WinMeasChartEmisMon::UpDnNMeasure_Down() { MeasParts::RepeatCountDown(FldNMeasure); }
void WinMeasChartEmisMon::FldProdDate_Open() { MeasParts::ProdDateOpen(FldProdDate); }
void WinMeasChartEmisMon::FldProdDate_GotFocus() { MeasParts::ProdDateGotFocus(FldProdDate); }
void WinMeasChartEmisMon::FldProdDate_LostFocus() { MeasParts::ProdDateLostFocus(FldProdDate); }

void WinMeasChartEmisMon::FldNSecs_LostFocus() {
  // A value the slider already holds changes nothing: the typed text stays.
  SldNSecs->setValue(MonitorChart::SliderTenths(FldNSecs->text()));
}

void WinMeasChartEmisMon::SldNSecs_ValueChanged() { FldNSecs->setText(MonitorChart::SettleText(SldNSecs->value())); }

// ---- Auto Measure, Start and Measure ---------------------------------------------------------

void WinMeasChartEmisMon::ChkAutoMeasure_Action() {
  if (running_) return;
  const bool automatic = ChkAutoMeasure->isChecked();
  BtnMeasure->setEnabled(!automatic);
  BtnStartStop->setEnabled(automatic);
  if (automatic) {
    TxtCurrentPatch->clear();
  } else {
    // No chart yet, or one with fewer patches: the next step measures the first.
    const std::int64_t p = CurrentPatchNum < ChartNPatches() ? CurrentPatchNum : 0;
    TxtCurrentPatch->setText(ChartNPatches() > 0 ? PatchCaption(patches[static_cast<std::size_t>(p)].id) : QString());
  }
}

void WinMeasChartEmisMon::BtnStartStop_Action() {
  if (running_ || DriverCall::Busy()) return;
  const WinMonitorSpec::Measuring onPatch;
  QPointer<WinMeasChartEmisMon> self(this);
  const std::int64_t repeats = Repeats();
  BeginRun();
  // A run that ended itself (the window closed, a reading not counted) has
  // done its ending already.
  bool goOn = true;
  MeasParts::Attempt(
      [&] {
        for (std::int64_t i = 0; i < ChartNPatches() && !escape_ && !notKept_; ++i) {
          // The patch the walk stands at, also when no reading of it is counted.
          walk.pindex = i;
          TxtCurrentPatch->setText(PatchCaption(patches[static_cast<std::size_t>(i)].id));
          PrgPatch->setValue(static_cast<int>(i + 1));
          PrgPatch->repaint();
          if (!ShowSwatch(i) || !PassEvents()) {
            goOn = false;
            return;
          }
          if (escape_) break;
          FreshSeries();
          Settle();
          bool failed = false;
          if (!Readings(i, repeats, failed)) {
            goOn = false;
            return;
          }
          if (failed) break;
        }
      },
      [&](const std::exception& e) {
        goOn = !self.isNull();
        if (goOn) RunFailed(e);
      });
  if (!goOn) return;
  FreshSeries();
  PrgPatch->setVisible(false);
  // A patch whose specimen found no collection, a lost instrument, a
  // reading that failed or was not taken, a patch not on the screen and the
  // user's cancel end the walk before its end,
  // and the label names the first patch not measured and why instead of
  // "Finished", which says the whole chart was measured. A loss or a cancel
  // found once the last patch is measured leaves nothing unmeasured.
  if (notKept_) ShowStopped(TxtCurrentPatch, walk.NotKeptCaption());
  else if (!stoppedWhy_.empty() && !walk.Done()) ShowStopped(TxtCurrentPatch, walk.StoppedCaption(stoppedWhy_));
  else if (escape_ && !walk.Done()) ShowStopped(TxtCurrentPatch, walk.StoppedCaption(kCancelledClause));
  else TxtCurrentPatch->setText(QStringLiteral("Finished"));
  EndRun();
  ChkAutoMeasure->setEnabled(true);
  MeasParts::EnableFrontSaveAs();
  AfterRun();
}

void WinMeasChartEmisMon::BtnMeasure_Action() {
  if (running_ || DriverCall::Busy()) return;
  ChkAutoMeasure->setEnabled(false);
  // Without a chart there is no patch to read.
  if (ChartNPatches() == 0) return;
  const WinMonitorSpec::Measuring onPatch;
  // A chart with fewer patches opened since the last step starts again at the first.
  if (CurrentPatchNum >= ChartNPatches() || CurrentPatchNum < 0) CurrentPatchNum = 0;
  QPointer<WinMeasChartEmisMon> self(this);
  const std::int64_t repeats = Repeats();
  const std::int64_t p = CurrentPatchNum;
  BeginRun();
  bool failed = false;
  bool goOn = true;
  MeasParts::Attempt(
      [&] {
        PrgPatch->setVisible(true);
        PrgPatch->setValue(static_cast<int>(p + 1));
        PrgPatch->repaint();
        if (!ShowSwatch(p)) {
          goOn = false;
          return;
        }
        // Closed while the patch came up: nothing left to read it for.
        if (closed_) return;
        // The patch did not come on the screen, or the instrument went away
        // meanwhile: nothing read, and the step stays on its patch.
        if (!stoppedWhy_.empty()) {
          failed = true;
          return;
        }
        Settle();
        FreshSeries();
        // A reading not taken or not counted (a wrong lens, a refusal, nothing
        // waiting in the instrument, no collection to take it) ends the step,
        // which then fails as a lost one does.
        goOn = Readings(p, repeats, failed);
        // The port found the instrument gone between two readings of the
        // patch: its series is as short as when a reading meets the loss.
        if (goOn && !stoppedWhy_.empty() && walk.cursample > 1) failed = true;
      },
      [&](const std::exception& e) {
        goOn = !self.isNull();
        failed = true;
        if (goOn) RunFailed(e);
      });
  if (!goOn) return;
  FreshSeries();
  // A step whose reading failed stays on its patch: the next Measure reads it
  // again. One whose patch did not come on the screen says so, as a walk does.
  if (unshown_) {
    walk.pindex = p;
    ShowStopped(TxtCurrentPatch, walk.StoppedCaption(stoppedWhy_));
  } else if (failed) {
    TxtCurrentPatch->setText(PatchCaption(patches[static_cast<std::size_t>(p)].id));
  } else if (++CurrentPatchNum >= ChartNPatches()) {
    CurrentPatchNum = 0;
    PrgPatch->setVisible(false);
    TxtCurrentPatch->setText(QStringLiteral("Finished"));
  } else {
    TxtCurrentPatch->setText(PatchCaption(patches[static_cast<std::size_t>(CurrentPatchNum)].id));
  }
  EndRun();
  MeasParts::EnableFrontSaveAs();
  AfterRun();
}

void WinMeasChartEmisMon::AfterRun() {
  if (closed_) deleteLater();
}

// ---- The run ------------------------------------------------------------------------------

void WinMeasChartEmisMon::BeginRun() {
  running_ = true;
  // Every patch of the run goes to the collection it was started for: the
  // readings' waits and the passes between the patches let another
  // collection come to the front, or this one close.
  taken_ = MeasParts::CollectionFor::Front();
  escape_ = false;
  notKept_ = false;
  unshown_ = false;
  stoppedWhy_.clear();
  passed_ = false;
  openWas_ = BtnOpenChart->isEnabled();
  startWas_ = BtnStartStop->isEnabled();
  measureWas_ = BtnMeasure->isEnabled();
  BtnOpenChart->setEnabled(false);
  BtnStartStop->setEnabled(false);
  BtnMeasure->setEnabled(false);
  ChkAutoMeasure->setEnabled(false);
  qApp->installEventFilter(this);
}

void WinMeasChartEmisMon::EndRun() {
  qApp->removeEventFilter(this);
  running_ = false;
  BtnOpenChart->setEnabled(openWas_);
  BtnStartStop->setEnabled(startWas_);
  BtnMeasure->setEnabled(measureWas_);
}

void WinMeasChartEmisMon::RunFailed(const std::exception& e) {
  escape_ = true;
  // A loss is told to this window (InstrumentConnection) as it is reported.
  stoppedWhy_ = InstrumentSession::FailureText(e);
  MeasurementWindows::ReportFailure(e);
}

void WinMeasChartEmisMon::InstrumentConnection(MeasurementWindows::Link link) {
  if (link != MeasurementWindows::Link::Connected) {
    if (lost_) return;
    lost_ = true;
    // The patch has nothing to show without the instrument, and would only
    // cover the windows under it and the message that says so; the next
    // chart opened or run shows it again.
    if (QWidget* p = WindowLinks::WinMonitorSpec()) p->hide();
    // A run under way ends after the reading in hand, and gives back
    // disabled buttons; what they were comes back with the instrument.
    escape_ = true;
    if (running_) {
      stoppedWhy_ = link == MeasurementWindows::Link::Lost ? kLostClause : kClosedClause;
      lostStart_ = startWas_, lostMeasure_ = measureWas_;
      openWas_ = startWas_ = measureWas_ = false;
    } else {
      lostStart_ = BtnStartStop->isEnabled(), lostMeasure_ = BtnMeasure->isEnabled();
      BtnOpenChart->setEnabled(false);
      BtnStartStop->setEnabled(false);
      BtnMeasure->setEnabled(false);
    }
    return;
  }
  if (!lost_ || running_) return;
  lost_ = false;
  BtnOpenChart->setEnabled(true);
  BtnStartStop->setEnabled(lostStart_);
  BtnMeasure->setEnabled(lostMeasure_);
}

bool WinMeasChartEmisMon::PassEvents() {
  // Each pass repaints every window the run changed (the collection's list
  // above all); with no settle time that would cost more than the readings,
  // so passes come at most every kPassTicks. A settle time of 0.1 s or more
  // gives every patch its pass.
  if (passed_ && InstrumentTiming::Ticks() - lastPass_ < kPassTicks) return true;
  QPointer<WinMeasChartEmisMon> self(this);
  QCoreApplication::processEvents();
  if (!self) return false;
  passed_ = true;
  lastPass_ = InstrumentTiming::Ticks();
  return true;
}

bool WinMeasChartEmisMon::Readings(std::int64_t patch, std::int64_t repeats, bool& failed) {
  for (std::int64_t k = 0; k < repeats; ++k) {
    const StillShown shown = PatchStillShown();
    if (shown == StillShown::WindowGone) return false;
    if (shown == StillShown::No) {
      failed = true;
      return true;
    }
    if (!Read(patch)) {
      failed = true;
      // A patch not kept has a caption of its own, and a loss found
      // meanwhile keeps its reason.
      if (!notKept_ && stoppedWhy_.empty()) stoppedWhy_ = notRead_ != nullptr ? notRead_ : kNotReadClause;
      return true;
    }
    // Said once: the walk stops here instead of refusing every patch after it.
    if (notKept_) return true;
    // Events pass so that a key pressed during the reading reaches the latch.
    if (!PassEvents()) return false;
    if (escape_) break;
  }
  return true;
}

void WinMeasChartEmisMon::FreshSeries() {
  if (walk.cursample == 1) {
    for (std::int64_t k = 0; k <= 400; ++k) walk.avgdata(k) = 0.0;
    return;
  }
  walk.Clear();
  RepeatsEnabled(true);
  TxtMeasureNum->setText(QStringLiteral("Measure 1 of ") + QString::number(walk.nsamples));
}

bool WinMeasChartEmisMon::ShowSwatch(std::int64_t p) {
  WinMonitorSpec* w = Patch();
  if (w == nullptr) return true;
  const MonitorChart::Patch& c = patches[static_cast<std::size_t>(p)];
  w->SwatchRed = c.r;
  w->SwatchGreen = c.g;
  w->SwatchBlue = c.b;
  // Shown again if a window manager closed it: the reading that follows
  // measures this patch, and the display settles from the moment it shows
  // the colour, not from the moment it was asked to.
  const QPointer<WinMeasChartEmisMon> self(this);
  const WinMonitorSpec::Showing shown = w->ShowSwatchOnScreen();
  if (!self) return false;
  // The window closed or the instrument went away meanwhile (either hides
  // the patch): the run ends as they end it, with nothing to say of the patch.
  if (shown == WinMonitorSpec::Showing::OnScreen || closed_ || lost_) return true;
  GiveUpOnPatch(shown);
  return !self.isNull();
}

WinMeasChartEmisMon::StillShown WinMeasChartEmisMon::PatchStillShown() {
  WinMonitorSpec* w = Patch();
  // Nothing is read for other instruments.
  if (w == nullptr || MonitorChart::ReaderFor(App::Instrument) == MonitorChart::Reader::None)
    return StillShown::Yes;
  // The settle time took no events: a minimise or a close the window
  // manager carried out meanwhile is only now taken, and the screen is
  // asked whether it still shows the patch.
  const QPointer<WinMeasChartEmisMon> self(this);
  const WinMonitorSpec::Showing shown = w->SwatchStillOnScreen();
  if (!self) return StillShown::WindowGone;
  // The window closed or the instrument went away meanwhile: nothing is
  // read, and the run ends as they end it.
  if (closed_ || lost_) return StillShown::No;
  if (shown == WinMonitorSpec::Showing::OnScreen) return StillShown::Yes;
  // Closed or minimised during the settle time or between two readings:
  // what the instrument would read now is no longer the patch.
  GiveUpOnPatch(shown);
  return self ? StillShown::No : StillShown::WindowGone;
}

void WinMeasChartEmisMon::GiveUpOnPatch(WinMonitorSpec::Showing why) {
  // Nothing is measured that the screen did not show: the run stops at this
  // patch, as a lost instrument stops it.
  escape_ = true;
  unshown_ = true;
  stoppedWhy_ = NotShownClause(why);
  InstrumentDialogs::Message(WinMonitorSpec::NotMeasuredMessage(why).toStdString());
}

void WinMeasChartEmisMon::Settle() {
  // Below one tick there is no wait at all.
  const std::int64_t ticks = MonitorChart::SettleTicks(FldNSecs->text());
  if (ticks > 0) SpecModule::Wait(ticks);
}

std::int64_t WinMeasChartEmisMon::Repeats() const { return ReflAcquisition::FieldInteger(Text(FldNMeasure)); }

// ---- The readings ---------------------------------------------------------------------------

bool WinMeasChartEmisMon::Read(std::int64_t patch) {
  notRead_ = nullptr;
  switch (MonitorChart::ReaderFor(App::Instrument)) {
    case MonitorChart::Reader::I1: return GetSpecimeni1(patch);
    case MonitorChart::Reader::PR: return GetSpecimenPR655(patch);
    case MonitorChart::Reader::Spectrolino: return GetSpecimenSpectrolino(patch);
    case MonitorChart::Reader::None: break;
  }
  return true;
}

bool WinMeasChartEmisMon::Count(std::int64_t patch, const ChartWalk::Routine& routine, const double* values) {
  if (patch < 0 || patch >= ChartNPatches() || walk.npatches() != ChartNPatches()) return false;
  walk.pindex = patch;
  const ChartWalk::Outcome taken = walk.Take(routine, {values}, *this);
  return taken == ChartWalk::Outcome::Counted || taken == ChartWalk::Outcome::Completed;
}

bool WinMeasChartEmisMon::GetSpecimeni1(std::int64_t patch) {
  std::array<double, 36> reading{};
  if (!MeasParts::ReadI1(reading.data())) {
    notRead_ = kRefusedClause;
    return false;
  }
  for (double& v : reading) v /= 1000.0;
  measuring_ = true;
  const bool counted = Count(patch, MonitorChart::EmisI1(), reading.data());
  measuring_ = false;
  return counted;
}

bool WinMeasChartEmisMon::GetSpecimenSpectrolino(std::int64_t patch) {
  std::array<double, 37> reading{};
  MeasParts::LinoMiss missed = MeasParts::LinoMiss::NotWaiting;
  if (!MeasParts::ReadSpectrolino(reading.data(), &missed)) {
    notRead_ = missed == MeasParts::LinoMiss::NotWaiting ? kNotWaitingClause : kNoSpectrumClause;
    return false;
  }
  for (double& v : reading) v /= 1000.0;
  return Count(patch, MonitorChart::EmisI1(), reading.data());
}

bool WinMeasChartEmisMon::GetSpecimenPR655(std::int64_t patch) {
  // "M5" with its pacing; the reply is gathered up to ">" within a time
  // limit, and a silent instrument ends the run with a message.
  const std::string reply = PR655::PR655_Measure();
  const EmisAcquisition::PREmisReading r =
      EmisAcquisition::ParsePREmisReply(reply, PR655::praccname, {"MS-75"}, EmisAcquisition::kMS75Message);
  if (!r.ok) {
    InstrumentDialogs::Message(r.message);
    notRead_ = kLensClause;
    return false;
  }
  PR655::prnminc = r.step;
  PR655::prnpts = r.points;
  return Count(patch, MonitorChart::EmisPR(r.step, r.points), r.values.data());
}

// ---- What the walk asks of this window ---------------------------------------------------------

bool WinMeasChartEmisMon::CanDeliver() {
  front_ = taken_.OrSay();
  notKept_ = front_ == nullptr;
  return !notKept_;
}

void WinMeasChartEmisMon::RepeatsEnabled(bool on) {
  FldNMeasure->setEnabled(on);
  UpDnNMeasure->setEnabled(on);
}

void WinMeasChartEmisMon::ShowProgress(const std::string& caption) {
  // The i1Pro's routine counts "Measuring k of n", the others "Measure k of n".
  const std::string word = "Measure ";
  if (measuring_ && caption.rfind(word, 0) == 0) TxtMeasureNum->setText(Q("Measuring " + caption.substr(word.size())));
  else TxtMeasureNum->setText(Q(caption));
}

void WinMeasChartEmisMon::Tone(int note) {
  MeasParts::Tone(note, ChkAudio->isChecked(), MeasParts::TonePause::Busy);
}

ReflAcquisition::RecordFields WinMeasChartEmisMon::Fields() {
  ReflAcquisition::RecordFields f;
  f.Material = "N/A";
  f.Manufacturer = Text(FldManufacturer);
  f.Model = Text(FldModel);
  f.SerialNum = Text(FldSerialNum);
  f.ProdDate = Text(FldProdDate);
  f.Originator = Text(FldOriginator);
  f.InfoNotes = Text(FldInfoNotes);
  f.Backing = "N/A";
  f.NMeasure = Text(FldNMeasure);
  f.AcquireNotes = Text(FldAcquireNotes);
  MeasParts::InstrumentFields(f);
  return f;
}

void WinMeasChartEmisMon::ShowAcquireDate(const std::string& date) { TxtAcquireDate->setText(Q(date)); }

Color WinMeasChartEmisMon::Deliver(const std::vector<std::shared_ptr<Specimen>>& set) {
  const std::int64_t k = MeasParts::AddAndSelectLast(front_, set);
  front_->SetListModified();
  return front_->spec(k)->SpecColor;
}
