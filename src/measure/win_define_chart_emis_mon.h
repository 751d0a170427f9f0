#pragma once
// "Define Emissive-Monitor Chart": a display chart of named RGB patches, made
// as a 3D set (n^3 level combinations, red fastest), a 1D ramp of one colour,
// or one patch from the colour sliders; saved and opened as a chart file of
// the emissive-monitor type. A modal window with the shared menu bar, so
// File > "Save As..." reaches it. One instance (Instance()); closing it ends
// the instance and, after its question, copies the patches to RGBChart.
#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <vector>

#include "app/app_qt.h"
#include "app/menu_bar.h"
#include "measure/chart_file.h"

class AnchoredLayout;
class MultiColumnList;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QStackedWidget;
class QTabBar;
class QToolButton;

class WinDefineChartEmisMon : public QMainWindow, public MenuCommandHandler, public QuitGuard {
  Q_OBJECT
 public:
  static WinDefineChartEmisMon* Instance();
  static WinDefineChartEmisMon* Existing();
  ~WinDefineChartEmisMon() override;

  // ---- properties ----
  QString SeparatorString, SeparatorStringRG, SeparatorStringGB;
  std::int64_t IdNum = 0;
  bool ChartMonModified = false;

  // ---- controls ----
  QGroupBox* GrpNaming = nullptr;
  QCheckBox* ChkAutoNaming = nullptr;
  QLabel* TxtExampleId = nullptr;
  QCheckBox* ChkRGBName = nullptr;
  QStackedWidget* PnlNaming = nullptr;
  QLineEdit* FldIdRoot = nullptr;
  QComboBox* CmbSeparator = nullptr;
  QLineEdit* FldIdNum = nullptr;
  QComboBox* PopNumDigits = nullptr;
  QLabel* TxtNameB = nullptr;
  QComboBox* CmbSeparatorGB = nullptr;
  QLabel* TxtNameG = nullptr;
  QComboBox* CmbSeparatorRG = nullptr;
  QLabel* TxtNameR = nullptr;
  QTabBar* TabPanel1 = nullptr;  // value 0 "Auto", 1 "Manual"
  QStackedWidget* TabPanel1Pages = nullptr;
  QLineEdit* FldSamples = nullptr;
  QLineEdit* FldId = nullptr;
  QToolButton* Bvl3DChart = nullptr;
  QToolButton* Bvl1DChart = nullptr;
  QSlider* SldSamples = nullptr;
  QSlider* SldBlu = nullptr;
  QSlider* SldGrn = nullptr;
  QSlider* SldRed = nullptr;
  QLineEdit* FldBlu = nullptr;
  QLineEdit* FldGrn = nullptr;
  QLineEdit* FldRed = nullptr;
  QLabel* TxtColor = nullptr;
  QComboBox* PopColor = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QPushButton* BtnOpen = nullptr;
  MultiColumnList* LstPatch = nullptr;
  QPushButton* BtnAddPatches = nullptr;
  QPushButton* BtnDone = nullptr;
  QLineEdit* FldChartName = nullptr;
  QPushButton* BtnClearAll = nullptr;

  // ---- handlers ----
  void ChkAutoNaming_Action() { NamingChanged(); }
  void ChkRGBName_Action() { NamingChanged(); }
  void FldIdRoot_TextChange() { NamingChanged(); }
  void CmbSeparator_TextChanged();
  void FldIdNum_TextChange() { NamingChanged(); }
  void PopNumDigits_Change() { NamingChanged(); }
  void CmbSeparatorGB_TextChanged();
  void CmbSeparatorRG_TextChanged();
  void TabPanel1_Change();
  void FldSamples_LostFocus();
  void Bvl3DChart_Action();
  void Bvl1DChart_Action();
  void SldSamples_ValueChanged();
  void SldBlu_ValueChanged();
  void SldGrn_ValueChanged();
  void SldRed_ValueChanged();
  void FldBlu_LostFocus();
  void FldGrn_LostFocus();
  void FldRed_LostFocus();
  void PopColor_Change();
  void BtnOpen_Action();
  bool LstPatch_KeyDown(int key);
  void BtnAddPatches_Action();
  void BtnDone_Action();
  void BtnClearAll_Action();
  void Event_Open();
  bool Event_CancelClose(bool appQuitting);
  void Event_EnableMenuItems();
  bool _FileSaveAs_Action();

  // ---- methods ----
  void NamingChanged();
  void SetNumDigits();
  void SetChartMonModified();
  void ResetChartMonModified();
  void ChartSave();
  void ChartCopy();
  void ChartOpen();
  void AddPatchToList(const QString& name, std::int64_t r, std::int64_t g, std::int64_t b);
  void EraseChart();

  bool HandleMenuCommand(const QString& item) override;
  void EnableMenuItems() override { Event_EnableMenuItems(); }
  // QuitGuard: the close question, without closing.
  bool AgreeToQuit() override;
  void LetGoForQuit() override;

  int RowCount() const;
  ChartFile::Chart ChartValue() const;

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  WinDefineChartEmisMon();
  void CreateControls();
  // "Save..." of the close question: true when the window may let go.
  bool SaveBeforeClosing();
  struct PatchRow {
    QString name;
    std::int64_t r, g, b;
  };
  void AppendPatches(const std::vector<PatchRow>& rows);
  void ColourSlider_ValueChanged(QSlider* slider, QLineEdit* field, QLabel* part, QChar letter);
  void ColourField_LostFocus(QSlider* slider, QLineEdit* field, QLabel* part, QChar letter);
  AnchoredLayout* placement_ = nullptr;
};
