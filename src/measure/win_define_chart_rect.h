#pragma once
// The reflective and the transmissive chart definition windows. Both are one
// implementation: the transmissive window is the reflective one without a
// surface, its chart type and units spelling, a click that opens only the Id
// cell and marks nothing, and its own layout of the chart information. Each
// kind has one instance (WinDefineChartRefl::Instance(),
// WinDefineChartTrans::Instance()); closing one ends it with its chart.
//
// The chart lives in the controls: the information fields and the patch
// list, whose rows in their order are the patches. The rules (names, grid,
// size rule, editor moves, preview) are in chart_definition.h; the file is
// chart_file.h.
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <vector>

#include "app/app_qt.h"
#include "measure/chart_definition.h"
#include "measure/chart_file.h"

class MultiColumnList;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QTreeWidgetItem;
class AnchoredLayout;

// What tells the two windows apart.
struct RectChartKind {
  ChartFile::ChartType type;
  const char* title;
  bool surface;              // a surface box and a "Surface" column
  bool clickMarksModified;   // a click that opens a cell marks the chart modified
  bool firstPatchToLayout;   // opening copies the first patch into the layout fields
};

class WinDefineChartRect : public QMainWindow, public QuitGuard {
  Q_OBJECT
 public:
  ~WinDefineChartRect() override;

  const RectChartKind Kind;

  // ---- properties ----
  bool ChartWidthDefined = false;
  bool ChartHeightDefined = false;
  QString SeparatorString;
  bool ChartModified = false;  // ChartReflModified / ChartTransModified
  bool ByRows = true;

  // ---- controls ----
  QGroupBox* GroupBox2 = nullptr;
  QWidget* CanChart = nullptr;
  QTabBar* TabLayout = nullptr;  // value 0 "Rectangular", 1 "Arbitrary"
  QStackedWidget* TabLayoutPages = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QPushButton* BtnOpen = nullptr;
  QLineEdit* FldChartName = nullptr;
  QLineEdit* FldManufacturer = nullptr;
  QLineEdit* FldMaterial = nullptr;
  QComboBox* CmbSurface = nullptr;  // reflective only
  QLineEdit* FldChartSizeH = nullptr;
  QLineEdit* FldChartSizeV = nullptr;
  QComboBox* PopUnits = nullptr;
  QPlainTextEdit* FldDescribeUL = nullptr;
  QPlainTextEdit* FldDescribeLL = nullptr;
  QPlainTextEdit* FldDescribeUR = nullptr;
  QPlainTextEdit* FldDescribeLR = nullptr;
  QToolButton* BvlByRows = nullptr;
  QToolButton* BvlByColumns = nullptr;
  QLineEdit* FldRectNumH = nullptr;
  QLineEdit* FldRectNumV = nullptr;
  QLineEdit* FldRectSpaceH = nullptr;
  QLineEdit* FldRectSpaceV = nullptr;
  QLineEdit* FldRectSizeW = nullptr;
  QLineEdit* FldRectSizeH = nullptr;
  QLineEdit* FldRectP1ULX = nullptr;
  QLineEdit* FldRectP1ULY = nullptr;
  QLineEdit* FldIdRoot = nullptr;
  QComboBox* CmbSeparatorRG = nullptr;
  QLineEdit* FldIdNum = nullptr;
  QComboBox* PopNumDigits = nullptr;
  QLabel* TxtExampleId = nullptr;
  QLineEdit* FldArbLocX = nullptr;
  QLineEdit* FldArbLocY = nullptr;
  QLineEdit* FldArbSizeH = nullptr;
  QLineEdit* FldArbSizeV = nullptr;
  QLineEdit* FldId = nullptr;
  MultiColumnList* LstPatches = nullptr;
  QPushButton* BtnAddPatches = nullptr;
  QPushButton* BtnClearAll = nullptr;
  QPushButton* BtnDone = nullptr;

  // ---- methods ----
  void NamingChanged();
  void SetChartModified();
  void ResetChartModified();
  void ChartSave();
  void ChartOpen();
  void EraseChart();

  // ---- handlers ----
  bool LstPatches_CellClick(int row, int column);
  bool LstPatches_CellKeyDown(int row, int column, int key);
  bool LstPatches_KeyDown(int key);
  void BtnAddPatches_Action();
  void BtnDone_Action();
  void BtnClearAll_Action();
  void CanChart_Paint(QPainter& g);
  // The Open handlers of the six length fields, and of the id number.
  void FldLength_Open(QLineEdit* field);
  void FldIdNum_Open();
  void FldIdRoot_TextChange() { NamingChanged(); }
  void FldIdNum_TextChange() { NamingChanged(); }
  void PopNumDigits_Change() { NamingChanged(); }
  void CmbSeparatorRG_Change();
  void BvlByRows_Action();
  void BvlByColumns_Action();
  void BtnOpen_Action();
  void FldChartSizeH_LostFocus();
  void FldChartSizeV_LostFocus();
  void Event_Open();
  // True keeps the window open.
  bool Event_CancelClose(bool appQuitting);
  // QuitGuard: the close question, without closing.
  bool AgreeToQuit() override;
  void LetGoForQuit() override;

  // ---- what the handlers share ----
  int RowCount() const;
  QStringList Row(int row) const;  // every cell of a patch row
  int RectColumn() const { return Kind.surface ? 2 : 1; }  // the first of left, top, width, height
  // The chart as the file writes it, and a chart read from a file put into
  // the window (keys the file lacked leave their fields as they are).
  ChartFile::Chart ChartValue() const;
  void ShowChart(const ChartFile::Chart& chart);
  // The preview the canvas draws now.
  ChartDefinition::Preview CurrentPreview() const;

 protected:
  explicit WinDefineChartRect(const RectChartKind& kind);
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void AppendRows(const std::vector<QStringList>& rows);
  void OpenEditor(int row, int column);
  void ClosingStep();
  // "Save..." of the close question: true when the window may let go.
  bool SaveBeforeClosing();
  AnchoredLayout* placement_ = nullptr;
};

class WinDefineChartRefl : public WinDefineChartRect {
  Q_OBJECT
 public:
  static WinDefineChartRefl* Instance();
  static WinDefineChartRefl* Existing();
  void SetChartReflModified() { SetChartModified(); }
  void ResetChartReflModified() { ResetChartModified(); }

 private:
  WinDefineChartRefl();
};

class WinDefineChartTrans : public WinDefineChartRect {
  Q_OBJECT
 public:
  static WinDefineChartTrans* Instance();
  static WinDefineChartTrans* Existing();
  void SetChartTransModified() { SetChartModified(); }
  void ResetChartTransModified() { ResetChartModified(); }

 private:
  WinDefineChartTrans();
};
