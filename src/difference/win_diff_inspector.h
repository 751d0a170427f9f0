#pragma once
// The difference inspector: the floating palette of the difference window.
// Its three pages edit the difference window's thresholds, formula factors
// and pass/fail metric, its colorimetry (observer, illuminant, CIECAM02
// viewing conditions) and the look of its difference graph. It keeps no copy
// of these: each handler writes into WinDifference::Instance() at once and
// has it recompute; a new palette loads the window's values (Event_Open).
// The settings file and the field tables are DiffSettings (diff_settings.h).
//
// Every control carries its name (objectName); Control<T>(name) finds it.
#include <QPointer>
#include <QString>
#include <QWidget>

#include "app/menu_bar.h"

class ColorSelector;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QStackedWidget;
class QToolButton;
class RectangleShape;
class UpDownArrows;

class WinDiffInspector : public QWidget, public MenuCommandHandler {
  Q_OBJECT
 public:
  // The live palette, made (hidden, loaded from the difference window) when
  // none exists.
  static WinDiffInspector* Instance();
  // The live palette, or none.
  static WinDiffInspector* Existing();
  ~WinDiffInspector() override;

  // The file of the last save; empty when none.
  QString DiffSetFile;

  void Layout();
  void CreateControls();
  void Event_Open();
  bool Event_CancelClose(bool appQuitting);
  void Event_EnableMenuItems();
  bool HandleMenuCommand(const QString&) override { return false; }
  void EnableMenuItems() override { Event_EnableMenuItems(); }
  void Open_Diff_Settings();
  void Save_Diff_Settings();

  // A control by its name, or none.
  template <class T = QWidget>
  T* Control(const QString& name) const {
    return findChild<T*>(name);
  }
  QLineEdit* Field(const QString& name) const;

  // ---- Page buttons ----
  void BvlDeltaE_Action();
  void BvlGraph_Action();
  void BvlChromaticity_Action();

  // ---- Colorimetry and graph pages ----
  void FldCIECAM02La_LostFocus();
  void SldLa_ValueChanged();
  void ChkShowGrid_Action();
  void FldLineWidth_TextChange();
  void UpDownArrows3_Down();
  void UpDownArrows3_Up();
  void PopObserver_Change();
  void PopIlluminant_Change();
  void PopViewCond_Change();
  bool CSelGrid_MouseDown(int x, int y);
  bool CSelBackground_MouseDown(int x, int y);
  bool CSelLine_MouseDown(int x, int y);

  // ---- Difference page ----
  // The lost-focus handler of a threshold field (any of the 48) and of a
  // formula-factor field (any of the 8), by the field's name.
  void FldThreshd_LostFocus(QLineEdit* field);
  void FldFactor_LostFocus(QLineEdit* field);
  void PopPFMetric_Change();
  void BtnOpenDiffSet_Action();
  void BtnSaveDiffSet_Action();

  // ---- Controls used by the handlers ----
  QStackedWidget* PnlProperties = nullptr;
  RectangleShape* Rectangle6 = nullptr;
  QToolButton *BvlDeltaE = nullptr, *BvlGraph = nullptr, *BvlChromaticity = nullptr;
  QComboBox *PopObserver = nullptr, *PopIlluminant = nullptr, *PopViewCond = nullptr, *PopPFMetric = nullptr;
  QSlider* SldLa = nullptr;
  QLineEdit *FldCIECAM02La = nullptr, *FldLineWidth = nullptr;
  QCheckBox* ChkShowGrid = nullptr;
  ColorSelector *CSelGrid = nullptr, *CSelBackground = nullptr, *CSelLine = nullptr;
  UpDownArrows* UpDownArrows3 = nullptr;
  QPushButton *BtnOpenDiffSet = nullptr, *BtnSaveDiffSet = nullptr;
  QLabel* LblDiffSetFile = nullptr;

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  WinDiffInspector();
  void PageButton(int page, QToolButton* pressed, int height);
  void RepaintGraph();
  void ColorimetryChanged(bool judgeAgain);
  // The form, in creation order.
  void CreateColorimetryPage(QWidget* page);
  void CreateGraphPage(QWidget* page);
  void CreateDifferencePage(QWidget* page);
  void CreateThresholdGrid(QWidget* page);
  void CreateToolbar();
  void BindEvents();
};
