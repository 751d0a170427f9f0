#pragma once
// WinMetamerism: "Metamerism and Color Inconstancy", a form that computes
// nothing: its controls hold their initial values and the user's choices,
// and its two popups' change handlers are empty.
#include <QMainWindow>

#include "tools/tool_form.h"

class AnchoredLayout;
class ColorPatch;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class WinMetamerism : public QMainWindow, public SingleInstance<WinMetamerism> {
  Q_OBJECT
 public:
  explicit WinMetamerism(QWidget* parent = nullptr);

  QGroupBox *GroupBox3 = nullptr, *GroupBox1 = nullptr, *GroupBox4 = nullptr;
  QLabel *StaticText2811 = nullptr, *StaticText281 = nullptr, *StaticText2812 = nullptr, *StaticText28121 = nullptr;
  QComboBox *PopMI = nullptr, *PopObserver = nullptr;
  QLineEdit *TextField1 = nullptr, *TextField2 = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;
  QTreeWidget *Listbox2 = nullptr, *Listbox3 = nullptr, *Listbox1 = nullptr, *Listbox4 = nullptr;
  QPushButton *PushButton1 = nullptr, *PushButton2 = nullptr, *BtnClearObsSpec1 = nullptr,
              *BtnClearObsSpec11 = nullptr, *BtnCalcObs1 = nullptr;
  ColorPatch* ColorPatch1 = nullptr;

  void PopMI_Change() {}
  void PopObserver_Change() {}

 private:
  AnchoredLayout* Placement = nullptr;
};
