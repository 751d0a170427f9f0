#pragma once
// WinGraph2D: the single "Graph 2D" window. It plots graph sets (specimens
// dragged from a collection window or pasted as specimen clipboard text)
// against any two of 49 axis quantities on its graph ClrGraph, with the
// spectral locus behind x-y and u'-v' plots, and styles the selected set
// from the Group page of its properties panel.
//
// A graph set is one row of LstGraphSets, one SpecimenGroup of setlist, one
// flag of ShowGraphSet and one data group of ClrGraph, all at one index; the
// rules that keep them so live in graph2d_rules.h, the window reads its
// controls into them and shows the result.
//
// One window at a time: Instance() (created on first use); closing it
// discards its sets and settings, and the next Instance() builds a fresh one.
#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/list_copy_paste.h"
#include "app/menu_bar.h"
#include "graph/graph2d_rules.h"

class AnchoredLayout;
class ColorSelector;
class Graph2D;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPainter;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class RectangleShape;
class UpDownArrows;

class WinGraph2D : public QMainWindow,
                   public MenuCommandHandler,
                   public SpecimenClipboardWindow,
                   public MenuBar1Items {
  Q_OBJECT
 public:
  static WinGraph2D* Instance();
  static WinGraph2D* Existing();  // none while no graph window is open
  ~WinGraph2D() override;

  // The main screen's width in pixels (for the pick tolerance); tests replace it.
  static std::function<int()> ScreenWidth;

  // ---- State ----
  Graph2DRules::GraphSets Sets;
  std::vector<SpecimenGroup>& setlist = Sets.setlist;
  std::vector<bool>& ShowGraphSet = Sets.ShowGraphSet;
  Graph2DRules::AxisArrays Axes;  // AxisLabel, ScaleFormat, WorldMin, ... per axis quantity
  Graph2DRules::LocusSettings Locus;  // ShowLocus, LocusType, LocusColor, LocusLineWidth
  bool Updating = false;
  double aspect_ratio = 0;
  std::string PrintSettings;  // the window's own page setup, used while no collection window is visible

  // ---- Controls (named as on the form) ----
  QLabel* StaticText1 = nullptr;
  CustomListBoxGraph2D* LstGraphSets = nullptr;
  QLabel* StaticText2 = nullptr;
  CustomListBoxGraph2D* LstSpecimens = nullptr;
  RectangleShape* Rectangle1 = nullptr;
  QToolButton* BvlGraph2D = nullptr;
  QToolButton* BvlGroup2D = nullptr;
  QToolButton* BvlLocus2D = nullptr;
  QStackedWidget* Pnl2DProperties = nullptr;
  Graph2D* ClrGraph = nullptr;
  // Graph page
  QLabel* StaticText18 = nullptr;
  QLineEdit* FldTitle = nullptr;
  QFrame* Separator2 = nullptr;
  QLabel* StaticText21 = nullptr;
  QLabel* StaticText22 = nullptr;
  QLabel* StaticText23 = nullptr;
  QComboBox* PopHAxis = nullptr;
  QComboBox* PopVAxis = nullptr;
  QFrame* Separator5 = nullptr;
  QCheckBox* ChkShowGrid = nullptr;
  ColorSelector* CSelGrid = nullptr;
  QFrame* Separator3 = nullptr;
  QLabel* StaticText17 = nullptr;
  ColorSelector* CSelBackground = nullptr;
  // Group page
  QFrame* Separator1 = nullptr;
  UpDownArrows* ArwMarkerSize = nullptr;
  QLineEdit* FldMarkerSize = nullptr;
  QLabel* StaticText13 = nullptr;
  QRadioButton* RdoSpecimen = nullptr;
  QRadioButton* RdoMarker = nullptr;
  QLabel* StaticText15 = nullptr;
  UpDownArrows* ArwPairLineWidth = nullptr;
  QLineEdit* FldPairLineWidth = nullptr;
  QLabel* StaticText4 = nullptr;
  QCheckBox* ChkPair = nullptr;
  QCheckBox* ChkConnect = nullptr;
  QCheckBox* ChkJoin = nullptr;
  UpDownArrows* ArwConnectLineWidth = nullptr;
  QLabel* StaticText5 = nullptr;
  QLineEdit* FldConnectLineWidth = nullptr;
  QFrame* Separator6 = nullptr;
  QComboBox* PopPairGroup = nullptr;
  QLabel* StaticText14 = nullptr;
  QCheckBox* ChkArrowHeads = nullptr;
  QLabel* StaticText24 = nullptr;
  UpDownArrows* ArwArrowLength = nullptr;
  QLineEdit* FldArrowLength = nullptr;
  QLineEdit* FldArrowWidth = nullptr;
  UpDownArrows* ArwArrowWidth = nullptr;
  QLabel* StaticText25 = nullptr;
  QLabel* StaticText41 = nullptr;
  ColorSelector* CSelMarker = nullptr;
  ColorSelector* CSelMarkerOutline = nullptr;
  ColorSelector* CSelConnect = nullptr;
  ColorSelector* CSelPair = nullptr;
  // Locus page
  QCheckBox* ChkShowLocus = nullptr;
  QComboBox* PopLocus = nullptr;
  ColorSelector* CSelLocus = nullptr;
  QLineEdit* FldLocusLineWidth = nullptr;
  UpDownArrows* ArwLocusLineWidth = nullptr;
  QLabel* StaticText7 = nullptr;

  QWidget* Content() const { return content_; }
  // The selected row of LstGraphSets, -1 for none.
  int SelectedSetRow() const;

  // ---- Page buttons ----
  void BvlGraph2D_Action();
  void BvlGroup2D_Action();
  void BvlLocus2D_Action();

  // ---- Graph page ----
  void PopHAxis_Change();
  void PopVAxis_Change();
  void FldTitle_LostFocus();
  void ChkShowGrid_Action();
  bool CSelGrid_MouseDown(int x, int y);
  bool CSelBackground_MouseDown(int x, int y);

  // ---- Group page ----
  void ArwMarkerSize_Down() { StepField(FldMarkerSize, false, 99, &WinGraph2D::StoreSize); }
  void ArwMarkerSize_Up() { StepField(FldMarkerSize, true, 99, &WinGraph2D::StoreSize); }
  void FldMarkerSize_LostFocus();
  void RdoSpecimen_Action();
  void RdoMarker_Action();
  void ArwPairLineWidth_Down() { StepField(FldPairLineWidth, false, 99, &WinGraph2D::StorePairLineWidth); }
  void ArwPairLineWidth_Up() { StepField(FldPairLineWidth, true, 99, &WinGraph2D::StorePairLineWidth); }
  void FldPairLineWidth_LostFocus();
  void ChkPair_Action();
  void ChkConnect_Action();
  void ChkJoin_Action();
  void ChkArrowHeads_Action();
  void PopPairGroup_Change();
  void FldConnectLineWidth_LostFocus();
  void FldArrowLength_LostFocus();
  void FldArrowWidth_LostFocus();
  void ArwConnectLineWidth_Down() { StepField(FldConnectLineWidth, false, 99, &WinGraph2D::StoreLineWidth); }
  void ArwConnectLineWidth_Up() { StepField(FldConnectLineWidth, true, 99, &WinGraph2D::StoreLineWidth); }
  void ArwArrowLength_Down() { StepField(FldArrowLength, false, 99, &WinGraph2D::StoreArrowLength); }
  void ArwArrowLength_Up() { StepField(FldArrowLength, true, 99, &WinGraph2D::StoreArrowLength); }
  void ArwArrowWidth_Down() { StepField(FldArrowWidth, false, 99, &WinGraph2D::StoreArrowWidth); }
  void ArwArrowWidth_Up() { StepField(FldArrowWidth, true, 99, &WinGraph2D::StoreArrowWidth); }
  bool CSelMarker_MouseDown(int x, int y);
  bool CSelMarkerOutline_MouseDown(int x, int y);
  bool CSelConnect_MouseDown(int x, int y);
  bool CSelPair_MouseDown(int x, int y);

  // ---- Locus page ----
  void ChkShowLocus_Action();
  void PopLocus_Change();
  bool CSelLocus_MouseDown(int x, int y);
  void ArwLocusLineWidth_Down() { StepLocusWidth(false); }
  void ArwLocusLineWidth_Up() { StepLocusWidth(true); }
  void FldLocusLineWidth_LostFocus();

  // ---- Lists ----
  void LstGraphSets_Open();
  void LstGraphSets_DropObject(const QString& text);
  bool LstGraphSets_CellClick(int row, int column, int x, int y);
  void LstGraphSets_CellAction(int row, int column);
  // The key as a one-character text (Backspace is character 8); true when handled.
  bool LstGraphSets_KeyDown(const QString& key);
  void LstSpecimens_CellAction(int row, int column);

  // ---- Window events ----
  void Event_Open();
  void Event_Resizing();
  void Event_EnableMenuItems();
  void Event_Close();
  void Event_Paint(QPainter& g);
  bool HandleMenuCommand(const QString& item) override;
  void EnableMenuItems() override { Event_EnableMenuItems(); }
  bool _FilePrint_Action();
  bool _FilePageSetup_Action();
  bool _FileSaveGraph_Action();

  // ---- Data operations ----
  void InitializeGraph();
  void SelectColorValues(const Specimen& s, std::int64_t index, double& value) const {
    Graph2DRules::SelectColorValues(s, index, value);
  }
  void DrawLocus();
  void ProcessPasteString(const QString& text) override;
  QString ProcessCopyString() override { return {}; }
  QString ProcessCopyListGroups() { return ProcessCopyString(); }
  void DeleteGroups();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  explicit WinGraph2D(QWidget* parent = nullptr);
  void CreateControls();
  void CreateGraphPage(QWidget* page);
  void CreateGroupPage(QWidget* page);
  void CreateLocusPage(QWidget* page);
  void BindEvents();
  void PageButton(int page, QToolButton* pressed);

  // The selected set's data group, or none.
  G2DGroup* SelectedGroup();
  // Refreshes the graph so that it is composed anew.
  void Repaint();
  // A Group-page control changed by the user: `store` runs on the selected
  // set unless none is selected or the page is being loaded.
  void StoreInSelected(const std::function<void(G2DGroup&)>& store);
  using FieldStore = void (WinGraph2D::*)(G2DGroup&, double);
  void StepField(QLineEdit* field, bool up, std::int64_t upperBound, FieldStore store);
  void StoreTyped(QLineEdit* field, FieldStore store);
  void StoreSize(G2DGroup& g, double v);
  void StoreLineWidth(G2DGroup& g, double v) { g.LineWidth = v; }
  void StorePairLineWidth(G2DGroup& g, double v) { g.PairLineWidth = v; }
  void StoreArrowLength(G2DGroup& g, double v) { g.ArrowLength = v; }
  void StoreArrowWidth(G2DGroup& g, double v) { g.ArrowWidth = v; }
  // A colour well of the Group page: the picker, then the selected set.
  bool PickForSelected(ColorSelector* well, const QString& prompt, const std::function<void(G2DGroup&, Color)>& store);
  void StepLocusWidth(bool up);
  void LocusUpdate();

  Graph2DRules::PanelAttributes PanelNow() const;
  // A new set of `specimens` at the end of all four places.
  void AddSet(const std::vector<const Specimen*>& specimens, bool focusList);
  // LstSpecimens filled from set r; the Group page loaded from its group.
  void FillSpecimenList(int r);
  void LoadGroupPage(int r);
  void SelectedRowChanged();
  void RebuildPairPopup();

  QWidget* content_ = nullptr;
  AnchoredLayout* placement_ = nullptr;
  int loadedRow_ = -1;
  bool resizing_ = false;
};
