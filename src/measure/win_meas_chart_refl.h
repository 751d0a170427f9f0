#pragma once
// The reflective chart measurement window: opens a reflective chart file,
// draws the chart with the patch to measure next outlined, and measures the
// patches in order with the connected instrument (Measure, or the 1000 ms
// timer finding a reading made on the instrument). Each patch's readings are
// averaged into a specimen named after the patch, which goes to the front
// collection window and, on request, to the lighting and difference windows;
// the patch takes the specimen's colour and the outline moves on.
//
// The walk over the patches, the series and the completion are ChartWalk's
// (chart_walk.h); this class keeps the form, the instruments' reading steps
// and the handlers.
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "measure/chart_walk.h"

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

class WinMeasChartRefl : public QWidget, private ChartWalk::Host {
  Q_OBJECT
 public:
  // The one window: the open one, or a new one built, shown and opened.
  static WinMeasChartRefl* Instance();
  // The open window, or none.
  static WinMeasChartRefl* Existing();
  ~WinMeasChartRefl() override;

  // ---- The chart and the series (npatches, pid, psurface, prgb, pindex,
  // nsamples, cursample, avgdata and the condition sums live in the walk).
  ChartWalk::Walk walk;

  // ---- Controls -------------------------------------------------------------------
  QGroupBox* GroupBox2 = nullptr;
  QPushButton* BtnOpenChart = nullptr;
  QLabel* TxtChartName = nullptr;
  QGroupBox* GrpChart = nullptr;
  QWidget* CanChart = nullptr;
  QLabel* TxtInstructions = nullptr;
  QGroupBox* GrpMeasurement = nullptr;
  QLineEdit* FldNMeasure = nullptr;
  UpDownArrows* UpDnNMeasure = nullptr;
  QComboBox* CmbBacking = nullptr;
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
  QCheckBox* ChkLighting = nullptr;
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
  void Timer1_Action();
  void BtnMeasure_Action();
  void BtnStartStop_Action();
  void Event_Open();
  void Event_Close();

  // ---- Methods ----------------------------------------------------------------------
  // Asks for a chart file and opens it.
  void ChartOpen();
  // Reads the reflective chart file at `path`; a file refused for any reason
  // (no chart file, another chart type, no patches) leaves the chart on show.
  bool ChartOpenFile(const QString& path);
  // Shows a chart read from a file: a chart without patches is refused with
  // a message and the chart on show stays.
  bool TakeChart(ChartWalk::Chart chart);
  void GetSpecimeni1();
  void GetSpecimeni1_M0M1M2();
  void GetSpecimen_eXact(std::int64_t resultset);
  void GetSpecimen_eXact_M0M2M3();
  void GetSpecimenPR655();
  // 0 takes the SCI values the driver holds, 1 the SCE values.
  void GetSpecimenXTH(std::int64_t geometry);
  void GetSpecimenSpectrolino();
  void GetSpecimenFD7();
  void ClearSpecimen();

  static constexpr const char* kNoPatchesMessage = "Error, the chart file holds no patches.";

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  WinMeasChartRefl();
  void CreateControls();
  void ConnectHandlers();
  ChartWalk::Settings Settings() const;
  bool Started() const;
  // The timer polls again after a reading, unless the chart is done.
  void ResumeTimer();
  // A driver failure (a silent instrument, a lost port) ends polling with its message.
  void ReadingFailed(const std::string& message);
  void XTHTick(const ChartWalk::Action& a);
  void XTHMeasure(const ChartWalk::Action& a);

  // ---- ChartWalk::Host
  bool CanDeliver() override;
  void RepeatsEnabled(bool on) override;
  void ShowProgress(const std::string& caption) override;
  void Tone(int note) override;
  ReflAcquisition::RecordFields Fields() override;
  void ShowAcquireDate(const std::string& date) override;
  Color Deliver(const std::vector<std::shared_ptr<Specimen>>& set) override;
  void PatchChanged() override;
  void Route(const std::vector<std::shared_ptr<Specimen>>& set) override;
  void ChartDone() override;

  WinCollection* front_ = nullptr;  // the collection of the reading under way
  bool busy_ = false;               // a reading routine is running
};
