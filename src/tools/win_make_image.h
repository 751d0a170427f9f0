#pragma once
// WinMakeImageFromSpecimens: "Make Chart Image from Specimens", a form that
// makes nothing. Its controls hold their initial values and what the user
// types; of its handlers only the surround colour well acts (it picks a
// colour and keeps it in SurroundColor), every other one is the shared
// empty handler.
#include <QColor>
#include <QMainWindow>

#include "tools/tool_form.h"
#include <QString>

class AnchoredLayout;
class ColorSelector;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;

class WinMakeImageFromSpecimens : public QMainWindow, public SingleInstance<WinMakeImageFromSpecimens> {
  Q_OBJECT
 public:
  explicit WinMakeImageFromSpecimens(QWidget* parent = nullptr);

  // ---- Properties ----
  bool ByRows = true;
  QColor SurroundColor = QColor(255, 255, 255);
  bool ChartWidthDefined = false;
  bool ChartHeightDefined = false;
  bool ChartReflModified = false;
  QString SeparatorString;

  // ---- Controls: specimens and layout ----
  QGroupBox* GroupBox1 = nullptr;
  QTreeWidget* LstPatches = nullptr;
  QTabWidget* TabLayout = nullptr;
  QLabel *StaticText18 = nullptr, *StaticText19 = nullptr, *StaticText20 = nullptr, *StaticText28 = nullptr,
         *StaticText29 = nullptr, *StaticText30 = nullptr, *StaticText35 = nullptr, *StaticText36 = nullptr,
         *StaticText34 = nullptr, *StaticText31 = nullptr, *StaticText32 = nullptr, *StaticText33 = nullptr;
  QLineEdit *FldRectNumH = nullptr, *FldRectNumV = nullptr, *FldRectSpaceH = nullptr, *FldRectSpaceV = nullptr,
            *FldRectSizeW = nullptr, *FldRectSizeH = nullptr, *FldRectP1ULX = nullptr, *FldRectP1ULY = nullptr;
  QLabel *StaticText39 = nullptr, *StaticText38 = nullptr, *StaticText37 = nullptr, *StaticText42 = nullptr,
         *StaticText41 = nullptr, *StaticText40 = nullptr;
  QLineEdit *FldArbLocX = nullptr, *FldArbLocY = nullptr, *FldArbSizeH = nullptr, *FldArbSizeV = nullptr;

  // ---- Controls: chart and output ----
  QPushButton *BvlByColumns = nullptr, *BvlByRows = nullptr;
  QWidget* CanChart = nullptr;
  QLabel* StaticText251 = nullptr;
  QPushButton *BtnAddPatches = nullptr, *BtnCreate = nullptr, *BtnOpen = nullptr, *BtnClear = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QLineEdit *FldChartSizeH = nullptr, *FldChartName = nullptr, *FldChartSizeV = nullptr;
  QLabel *Label2 = nullptr, *StaticText26 = nullptr, *StaticText27 = nullptr, *Label1 = nullptr, *Label3 = nullptr,
         *Label4 = nullptr, *Label5 = nullptr, *Label6 = nullptr;
  QComboBox *PopUnits = nullptr, *PopRGBSpace = nullptr, *PopObserver = nullptr, *PopIlluminant = nullptr;
  QRadioButton *RdoLab = nullptr, *RdoRGB = nullptr;
  ColorSelector* CSelSurround = nullptr;

  // ---- Handlers ----
  void Event_Open() {}
  bool Event_CancelClose(bool /*appQuitting*/) { return false; }
  bool LstPatches_CellClick() { return false; }
  bool LstPatches_CellKeyDown() { return false; }
  bool LstPatches_KeyDown() { return false; }
  // The handler fourteen of the form's events share: it does nothing.
  void NoAction() {}
  bool CSelSurround_MouseDown();

 private:
  void CreateLayoutControls();
  void CreateChartControls();
  AnchoredLayout* Placement = nullptr;
};
