#pragma once
// What the reflective and transmissive chart measurement windows have in
// common: the chart they open and draw with the patch to measure next
// outlined, the controls both forms carry, the readings-per-patch field, the
// production date, Start/Stop and the timer, and what the chart walk asks of
// a window (the hand-over to the front collection, the captions, the tones).
// Each window builds its own form and keeps its instruments' reading steps.
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "instruments/measurement_windows.h"
#include "measure/chart_file.h"
#include "measure/chart_walk.h"
#include "measure/meas_window_parts.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class Specimen;
class UpDownArrows;
class WinCollection;

class WinMeasChart : public QWidget, protected ChartWalk::Host {
  Q_OBJECT
 public:
  ~WinMeasChart() override;

  // ---- The chart and the series (npatches, pid, psurface, prgb, pindex,
  // nsamples, cursample, avgdata and the condition sums live in the walk).
  ChartWalk::Walk walk;

  // ---- Controls both forms carry ----------------------------------------------------
  QGroupBox* GroupBox2 = nullptr;
  QPushButton* BtnOpenChart = nullptr;
  QLabel* TxtChartName = nullptr;
  QGroupBox* GrpChart = nullptr;
  QWidget* CanChart = nullptr;
  QLabel* TxtInstructions = nullptr;
  QGroupBox* GrpMeasurement = nullptr;
  QLineEdit* FldNMeasure = nullptr;
  UpDownArrows* UpDnNMeasure = nullptr;
  QLabel* TxtMeasureNum = nullptr;
  QCheckBox* ChkAudio = nullptr;
  QPlainTextEdit* FldAcquireNotes = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QPlainTextEdit* FldInfoNotes = nullptr;
  QLineEdit* FldProdDate = nullptr;
  QLineEdit* FldManufacturer = nullptr;
  QLineEdit* FldOriginator = nullptr;
  QLineEdit* FldSerialNum = nullptr;
  QLabel* TxtAcquireDate = nullptr;
  QLineEdit* FldMaterial = nullptr;
  QTimer* Timer1 = nullptr;
  QGroupBox* GroupBox3 = nullptr;
  QCheckBox* ChkDifference = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QComboBox* PopRouteDiff = nullptr;
  QPushButton* BtnMeasure = nullptr;
  QPushButton* BtnStartStop = nullptr;

  // ---- Handlers -------------------------------------------------------------------
  void BtnOpenChart_Action();
  void CanChart_Paint(QPainter& g);
  void FldNMeasure_TextChange();
  void UpDnNMeasure_Down();
  void UpDnNMeasure_Up();
  void FldProdDate_LostFocus();
  void FldProdDate_Open();
  void FldProdDate_GotFocus();
  void BtnStartStop_Action();
  void Timer1_Action();
  void BtnMeasure_Action();
  void Event_Open();
  void Event_Close();

  // ---- Methods ----------------------------------------------------------------------
  // Asks for a chart file and opens it.
  void ChartOpen();
  // Reads the chart file at `path`; a file refused for any reason (no chart
  // file, another chart type, no patches) leaves the chart on show.
  bool ChartOpenFile(const QString& path);
  // Shows a chart: one without patches is refused with a message and the
  // chart on show stays. A chart taken drops the readings of the patch under
  // way, as Stop does; the count per patch and a running walk go on.
  bool TakeChart(ChartWalk::Chart chart);
  void ClearSpecimen();
  // The instrument went away or its port was closed: measuring stops and
  // Start and Measure are off until it is connected again, when the walk goes
  // on at the patch it had reached.
  void InstrumentConnection(MeasurementWindows::Link link);

  static constexpr const char* kNoPatchesMessage = "Error, the chart file holds no patches.";

 protected:
  WinMeasChart(const QString& title, ChartFile::ChartType type);

  void closeEvent(QCloseEvent* e) override;

  // Shows a newly built window and opens it.
  void ShowAndOpen();
  // Where a form puts the controls both chart windows carry (window
  // coordinates). The information rows are `rowStep` apart.
  struct Layout {
    QRect chartGroup, openButton, chartName;
    QRect chartFrame, canvas, instructions;
    QRect infoGroup;
    int labelLeft, labelWidth, fieldLeft, fieldWidth, firstRow, rowStep, commentsHeight;
    QRect measureGroup;
    int repeatsTop, repeatsLabelWidth, repeatsFieldLeft;
    QRect audio, notesLabel, notes;
    QRect routingGroup, currentCollection, difference, routeDiff;
    QRect measureButton, startButton;
  };
  // Builds those controls; the window adds its own.
  void CreateForm(const Layout& l);
  void ConnectHandlers();

  // What a handler runs for the connected instrument (the window's dispatch).
  virtual ChartWalk::Action StartAction(const ChartWalk::Settings& s) const = 0;
  virtual ChartWalk::Action TickAction(const ChartWalk::Settings& s) const = 0;
  virtual ChartWalk::Action MeasureAction(const ChartWalk::Settings& s) const = 0;
  // Runs a tick's or a Measure press's action (measure: from the Measure button).
  virtual void Run(const ChartWalk::Action& a, bool measure) = 0;
  // Run, from the timer or Measure: a patch whose specimen found no
  // collection stops the walk there, as Stop does, and the instructions name
  // that patch; the next Start goes on from it.
  void RunOrStop(const ChartWalk::Action& a, bool measure);
  // What Stop does: polling ends, "Start", Measure off, and the readings of
  // the patch under way are dropped.
  void StopWalk();

  ChartWalk::Settings Settings() const;
  bool Started() const;
  // The timer polls again after a reading, unless the chart is done.
  void ResumeTimer();
  // A driver failure ends polling: a lost instrument is released and every
  // window shows it not connected (MeasurementWindows::ReportFailure), any
  // other failure (a silent instrument) is shown.
  void ReadingFailed(const std::exception& e);
  // Runs `action` under the one rule of what a measuring window catches
  // (MeasParts::Attempt), a failure going to ReadingFailed.
  bool Attempt(const std::function<void()>& action);
  // The metadata both windows take from their fields and the instrument.
  ReflAcquisition::RecordFields CommonFields() const;

  // ---- ChartWalk::Host
  bool CanDeliver() override;
  void RepeatsEnabled(bool on) override;
  void ShowProgress(const std::string& caption) override;
  void Tone(int note) override;
  void ShowAcquireDate(const std::string& date) override;
  Color Deliver(const std::vector<std::shared_ptr<Specimen>>& set) override;
  void PatchChanged() override;
  void ChartDone() override;

  MeasParts::FormBuilder form_;
  ChartFile::ChartType type_;
  // The collection of the reading under way, taken as Measure is clicked or
  // the tick comes; front_ is it once the walk may deliver to it.
  MeasParts::CollectionFor taken_;
  WinCollection* front_ = nullptr;
  MeasParts::ReadingUnderWay busy_;  // a reading routine is running
  bool notKept_ = false;            // the reading under way found no collection for its specimen
  bool lost_ = false;               // the instrument went away and has not been connected again
  // Open, Measure, Start/Stop and the readings per patch, held while a driver call is under way.
  DriverCall::Watch heldDuringCalls_;
};
