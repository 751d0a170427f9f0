#pragma once
// The collection inspector: one floating palette whose four pages (Graph,
// Chromaticity, List, Transpose) set the front collection window's spectrum
// graph look, colorimetry, list columns and chart order. It keeps almost
// nothing of its own: each handler writes into the front collection window
// (App::GetFrontDocWindow, taken when the handler runs) and has it recompute
// and redraw. The rules live in collection_inspector_rules.h.
//
// A collection window talks to the palette through Instance():
//   - on activation: SettingsPush(*this), which sets Updating around its writes;
//   - after showing one specimen: SpecimenMirror(spotColor, drawWithSpecColor);
//   - its inspector button: Instance()->show() / hide() by App::ToolInspectorValue.
// Handlers that test Updating return at once while it is set.
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/list_copy_paste.h"
#include "colour/specimen.h"
#include "platform/up_down_arrows.h"

class ColorSelector;
class Graph2D;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;
class QToolButton;
class RectangleShape;
class WinCollection;

class WinCollectionInspector : public QWidget, public SpecimenClipboardWindow {
  Q_OBJECT
  // Windows that reach the palette as a QWidget set the flag by name.
  Q_PROPERTY(bool Updating MEMBER Updating)

 public:
  // The single palette: created (hidden, with its designed values) on first
  // use and again after the user closed it.
  static WinCollectionInspector* Instance();
  // The palette when one exists, without creating it.
  static WinCollectionInspector* Existing();

  ~WinCollectionInspector() override;

  void Event_Open();
  // Whether to cancel a close; never does.
  bool Event_CancelClose(bool appQuitting);

  // What a collection window writes into the palette.
  void SettingsPush(WinCollection& w);
  void SpecimenMirror(Color spotColor, bool drawWithSpecColor);

  // ---- Properties ----
  std::shared_ptr<Specimen> tRelSpecimen;
  bool Updating = false;
  std::shared_ptr<Specimen> CustomIlluminant;
  bool CustomIlluminantDefined = false;
  std::int64_t SelectedList = 0;  // 0 FldCustomIlluminant, 1 FldRelative

  // ---- Page bar ----
  void BvlGraph_Action();
  void BvlChromaticity_Action();
  void BvlList_Action();
  void BvlTranspose_Action();

  // ---- Chromaticity page: observer, illuminant, RGB space ----
  void PopObserver_Change();
  void PopIlluminant_Change();
  void PopRGBSpace_Change();
  // ---- Light units and CIECAM02 ----
  void PopLightUnits_Change();
  void PopMonitorUnits_Change();
  void FldCIECAM02La_LostFocus();
  void SldLa_ValueChanged();
  void PopViewCond_Change();
  // ---- Reference and custom-illuminant specimens ----
  void FldCustomIlluminant_Open();
  void FldRelative_Open();
  void FldCustomIlluminant_GotFocus();
  void FldRelative_GotFocus();
  void FldCustomIlluminant_DropObject(const QString& dragText);
  void FldRelative_DropObject(const QString& dragText);
  void ChkRelative_Action();
  void ProcessPasteString(const QString& text) override;

  // ---- Graph page ----
  void PopYAxisScaling_Change();
  void ChkDataDisplay_Action();
  void ChkShowGrid_Action();
  bool CSelGrid_MouseDown(int x, int y);
  void RdoBackColor_Action();
  bool CSelBackground_MouseDown(int x, int y);
  void RdoBackSpectrum_Action();
  void RdoLine_Action();
  bool CSelLine_MouseDown(int x, int y);
  void RdoSpecimen_Action();
  void FldLineWidth_TextChange();
  void UpDownArrows3_Up();
  void UpDownArrows3_Down();
  void PopEmisLightScale_Change();

  // ---- List page ----
  void PopNCol_Change();
  // chooser numbered 3..9 (PopCol3..PopCol9)
  void PopCol_Change(int number);
  void BtnUnsort_Action();

  // ---- Transpose page ----
  void BtnTranspose_Action();

  // ---- Controls ----
  RectangleShape* Rectangle1;
  QToolButton* BvlGraph;
  QToolButton* BvlChromaticity;
  QToolButton* BvlList;
  QToolButton* BvlTranspose;
  QStackedWidget* PnlProperties;

  // Graph page.
  QLabel* StaticText191;
  QComboBox* PopYAxisScaling;
  QFrame* Separator12;
  QCheckBox* ChkDataDisplay;
  QFrame* Separator6;
  QCheckBox* ChkShowGrid;
  ColorSelector* CSelGrid;
  QFrame* Separator1;
  QLabel* StaticText19;
  RectangleShape* Rectangle2;
  QRadioButton* RdoBackColor;
  ColorSelector* CSelBackground;
  QRadioButton* RdoBackSpectrum;
  QFrame* Separator2;
  QLabel* StaticText20;
  RectangleShape* Rectangle3;
  QRadioButton* RdoLine;
  ColorSelector* CSelLine;
  QRadioButton* RdoSpecimen;
  QLineEdit* FldLineWidth;
  UpDownArrows* UpDownArrows3;
  QLabel* StaticText3;
  QFrame* Separator3;
  QLabel* StaticText43;
  QComboBox* PopEmisLightScale;

  // Chromaticity page.
  QLabel* StaticText30;
  QLabel* StaticText28;
  QComboBox* PopObserver;
  QLabel* StaticText29;
  QComboBox* PopIlluminant;
  CustomListBoxColllectionInspector* FldCustomIlluminant;
  QLabel* StaticText211;
  QFrame* Separator9;
  QCheckBox* ChkRelative;
  CustomListBoxColllectionInspector* FldRelative;
  QLabel* StaticText21;
  QFrame* Separator8;
  QLabel* StaticText22;
  QLabel* StaticText25;
  QLabel* StaticText24;
  QComboBox* PopLightUnits;
  QComboBox* PopMonitorUnits;
  QFrame* Separator4;
  QLabel* StaticText23;
  QLabel* StaticText12;
  QSlider* SldLa;
  QLineEdit* FldCIECAM02La;
  QLabel* StaticText39;
  QComboBox* PopViewCond;
  QFrame* Separator5;
  QLabel* StaticText26;
  QComboBox* PopRGBSpace;

  // List page.
  QPushButton* BtnUnsort;
  QFrame* Separator11;
  QLabel* StaticText40;
  QComboBox* PopNCol;
  QLabel* TxtCol3;
  QLabel* TxtCol4;
  QLabel* TxtCol5;
  QLabel* TxtCol6;
  QLabel* TxtCol7;
  QLabel* TxtCol8;
  QLabel* TxtCol9;
  QComboBox* PopCol3;
  QComboBox* PopCol4;
  QComboBox* PopCol5;
  QComboBox* PopCol6;
  QComboBox* PopCol7;
  QComboBox* PopCol8;
  QComboBox* PopCol9;
  // The labels and choosers by number: index 0 is TxtCol3 / PopCol3.
  std::array<QLabel*, 7> TxtCol{};
  std::array<QComboBox*, 7> PopCol{};

  // Transpose page.
  QLabel* Label5;
  QComboBox* PopTransposeSelect;
  QLabel* Label1;
  QLabel* Label3;
  QLineEdit* TxtCols;
  QLabel* Label4;
  QLineEdit* TxtRows;
  QLabel* Label2;
  QComboBox* PopTransposeOrientation;
  QPushButton* BtnTranspose;

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  WinCollectionInspector();
  void BuildGraphPage(QWidget* page);
  void BuildChromaticityPage(QWidget* page);
  void BuildListPage(QWidget* page);
  void BuildTransposePage(QWidget* page);
  void PageButton(int panelValue, int height);
  // Every control carries its name, so code that has the palette only as a
  // QWidget finds it with findChild.
  void NameControls();
  void ShowColumnControls(std::int64_t k);
  void FillRGBSpaces(const std::vector<std::string>& names);
  // The refresh sequence after a reference or custom illuminant was taken.
  void RefreshWindow(WinCollection& w);
  void ApplyToSelected(WinCollection& w, const std::function<void(Specimen&)>& change);
  void RedrawSpectrum(WinCollection& w);
  void RepaintSpectrumGraph(WinCollection& w);
  static void SetSpecimenField(CustomListBoxColllectionInspector* field, const std::string& id1);
  void TakeCustomIlluminant(WinCollection& w, std::shared_ptr<Specimen> s);
  void TakeReference(WinCollection& w, std::shared_ptr<Specimen> s);
};
