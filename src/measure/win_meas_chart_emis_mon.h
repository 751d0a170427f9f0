#pragma once
// The display chart measurement window ("Measure Monitor Chart"): opens a
// chart of RGB patches, shows each patch colour on the monitor patch window,
// gives the display its settle time and has the i1Pro, the PR-655/PR-670
// (MS-75 lens) or the Spectrolino take the chosen number of readings, which
// become one emissive-monitor specimen per patch in the collection in front
// as the run starts.
// With "Auto Measure" Start walks the whole chart (Esc ends it); without it
// each Measure measures the next patch.
//
// The run stays in its handler and lets pending events pass before each
// patch's settle time and after every reading (at most every 0.1 s), and
// takes the window events that came during the settle time (a minimise, a
// close) before every reading, which it makes only of a patch the screen
// still shows in its colour; meanwhile Open, Start and Measure are disabled,
// and closing the window (also by disconnecting the instrument) ends the run
// as Esc does; so does a patch whose specimen finds no collection window to
// take it, with one message and the patch named, and so do a lost instrument,
// a reading that fails and a patch that did not come on the screen (nothing
// is read of it): their message, and the label names the patch the walk
// stopped at and why, as it does after Esc ("cancelled"): only a walk that
// measured its last patch reads "Finished". The series of a patch and its
// specimen are the chart walk's.
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "instruments/measurement_windows.h"
#include "measure/chart_walk.h"
#include "measure/meas_window_parts.h"
#include "measure/monitor_chart.h"
#include "tools/win_monitor_spec.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class UpDownArrows;
class WinCollection;

class WinMeasChartEmisMon : public QWidget, protected ChartWalk::Host {
  Q_OBJECT
 public:
  // The one window: the open one, or a new one built, shown and opened.
  static WinMeasChartEmisMon* Instance();
  // The open window, or none.
  static WinMeasChartEmisMon* Existing();
  ~WinMeasChartEmisMon() override;

  // ---- The chart (ChartId, ChartR, ChartG, ChartB) and the series ------------------
  std::vector<MonitorChart::Patch> patches;
  std::int64_t ChartNPatches() const { return static_cast<std::int64_t>(patches.size()); }
  std::int64_t CurrentPatchNum = 0;
  // nsamples, cursample and avgdata.
  ChartWalk::Walk walk;

  // ---- Controls ----------------------------------------------------------------------
  QGroupBox* GrpMeasurement = nullptr;
  QLineEdit* FldNMeasure = nullptr;
  UpDownArrows* UpDnNMeasure = nullptr;
  QLabel* TxtMeasureNum = nullptr;
  QPlainTextEdit* FldAcquireNotes = nullptr;
  QLineEdit* FldNSecs = nullptr;
  QSlider* SldNSecs = nullptr;
  QPushButton* BtnStartStop = nullptr;
  QProgressBar* PrgPatch = nullptr;
  QCheckBox* ChkAudio = nullptr;
  QLabel* TxtCurrentPatch = nullptr;
  QCheckBox* ChkAutoMeasure = nullptr;
  QPushButton* BtnMeasure = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QPlainTextEdit* FldInfoNotes = nullptr;
  QLineEdit* FldProdDate = nullptr;
  QLineEdit* FldManufacturer = nullptr;
  QLineEdit* FldOriginator = nullptr;
  QLineEdit* FldSerialNum = nullptr;
  QLineEdit* FldModel = nullptr;
  QLabel* TxtAcquireDate = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QPushButton* BtnOpenChart = nullptr;
  QLabel* TxtChartName = nullptr;
  QLabel* TxtNPatches = nullptr;

  // ---- Handlers ------------------------------------------------------------------------
  void FldNMeasure_TextChange();
  void UpDnNMeasure_Down();
  void UpDnNMeasure_Up();
  void FldNSecs_LostFocus();
  void SldNSecs_ValueChanged();
  void BtnStartStop_Action();
  void ChkAutoMeasure_Action();
  void BtnMeasure_Action();
  void FldProdDate_LostFocus();
  void FldProdDate_Open();
  void FldProdDate_GotFocus();
  void BtnOpenChart_Action();
  void Event_Open();
  void Event_Close();

  // ---- Methods -------------------------------------------------------------------------
  // Each takes one reading of the patch on show; the reading that completes
  // the patch's series hands its specimen to the front collection window.
  // False when no reading was counted: the instrument gave none (it refused
  // it, the wrong lens is on, no measurement was waiting), why kept in
  // notRead_; or its specimen had no collection to go to (said already).
  bool GetSpecimeni1(std::int64_t patch);
  bool GetSpecimenPR655(std::int64_t patch);
  bool GetSpecimenSpectrolino(std::int64_t patch);
  // Asks for a chart file and opens it.
  void ChartOpen();
  // Reads the chart file at `path`; a file refused for any reason (no chart
  // file, another chart type, damaged, rows without a count) leaves the
  // chart on show. A chart that counts 0 patches opens, and Start and
  // Measure read nothing of it. A chart opened puts Measure back at its
  // first patch.
  bool ChartOpenFile(const QString& path);
  // A walk or a manual step is under way.
  bool Running() const { return running_; }
  // The instrument went away or its port was closed: a run under way ends
  // and Open, Start and Measure are off until it is connected again, when
  // they come back as they were.
  void InstrumentConnection(MeasurementWindows::Link link);

  static constexpr const char* kNoPatchesMessage = "Error, the chart file holds no patches.";

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  WinMeasChartEmisMon();
  void CreateControls();
  void ConnectHandlers();

  // The monitor patch window shows patch p, repainted at once; returns once
  // the colour is on the screen (false: the window went away meanwhile). A
  // patch that did not come on the screen (closed again, or not shown in
  // time) is said once and ends the run at it, before any reading of it.
  bool ShowSwatch(std::int64_t p);
  // Whether the patch shown is still on the screen in its colour just before
  // a reading, once the window events that came since the last pass (during
  // the settle time, which takes none) are taken. No: it was closed or
  // minimised since, or the screen does not show it (said once, and the run
  // stops at it), or the window closed or the instrument went away
  // meanwhile (the run ends as they end it).
  enum class StillShown { Yes, No, WindowGone };
  StillShown PatchStillShown();
  void GiveUpOnPatch(WinMonitorSpec::Showing why);
  // The settle time of the field, on the tick counter.
  void Settle();
  // The repeat count of the field, at least 1.
  std::int64_t Repeats() const;
  // One reading by the instrument App names (false: none taken). Other
  // instruments read nothing, and a walk goes on as if they had.
  bool Read(std::int64_t patch);
  // Reads one patch `repeats` times, letting events pass after each reading;
  // false when the window went away meanwhile. A reading not taken, or a
  // patch no longer on the screen, ends the patch's readings there and sets
  // `failed`; the run stops at that patch and keeps why in stoppedWhy_. A
  // specimen that found no collection ends them in any case.
  bool Readings(std::int64_t patch, std::int64_t repeats, bool& failed);
  // Lets pending events run (at most every kPassTicks); false when the
  // window went away meanwhile.
  bool PassEvents();
  static constexpr std::int64_t kPassTicks = 6;
  // Every patch starts a fresh series; one left short makes no specimen.
  void FreshSeries();
  // One reading of the patch into the walk's series; false when it was not
  // counted (its specimen had no collection to go to: said already).
  bool Count(std::int64_t patch, const ChartWalk::Routine& routine, const double* values);
  // Open, Start, Measure and Auto Measure are disabled during a run and given
  // back afterwards; Esc is latched meanwhile.
  void BeginRun();
  void EndRun();
  // A driver failure ends the run with its message; a lost instrument is
  // released and every window shows it (MeasurementWindows::ReportFailure).
  // Either way the run keeps why it ended.
  void RunFailed(const std::exception& e);
  // The run's last word: a window closed meanwhile goes now.
  void AfterRun();

  // ---- ChartWalk::Host
  bool CanDeliver() override;
  void RepeatsEnabled(bool on) override;
  void ShowProgress(const std::string& caption) override;
  void Tone(int note) override;
  ReflAcquisition::RecordFields Fields() override;
  void ShowAcquireDate(const std::string& date) override;
  Color Deliver(const std::vector<std::shared_ptr<Specimen>>& set) override;
  void PatchChanged() override {}
  void Route(const std::vector<std::shared_ptr<Specimen>>&) override {}
  void ChartDone() override {}

  MeasParts::FormBuilder form_;
  // The collection of the run, taken as Start or Measure is clicked; front_
  // is it once the walk may deliver to it.
  MeasParts::CollectionFor taken_;
  WinCollection* front_ = nullptr;
  bool running_ = false;
  bool escape_ = false;      // Esc pressed, or the window closed, during the run
  bool notKept_ = false;     // a patch's specimen found no collection: the walk stops there
  std::string stoppedWhy_;   // the instrument was lost, a reading failed or the patch was not shown: why the run ended
  bool unshown_ = false;     // the run's patch did not come on the screen: nothing read of it
  const char* notRead_ = nullptr;  // why the last call of an acquisition routine took no reading
  bool measuring_ = false;   // the i1Pro's captions say "Measuring"
  bool closed_ = false;
  bool passed_ = false;          // an event pass happened in this run, at lastPass_
  std::int64_t lastPass_ = 0;      // closed during a run: deleted once the run has ended
  bool openWas_ = false, startWas_ = false, measureWas_ = false;
  bool lost_ = false;  // the instrument went away and has not been connected again
  bool lostStart_ = false, lostMeasure_ = false;
  // The readings per patch, held while a driver call is under way: a count
  // changed then would leave the series its reading completes unfinished.
  DriverCall::Watch countHeld_;
};
