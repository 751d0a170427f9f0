#pragma once
// "Define Chart": the way into chart definition. The user picks a chart type
// and Done shows that type's definition window (one of each) and hides the
// chooser, which keeps its choice; Cancel and the close box end it. One
// instance (Instance()), modal while shown.
#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class WinDefineChart : public QDialog {
  Q_OBJECT
 public:
  static WinDefineChart* Instance();
  static WinDefineChart* Existing();
  ~WinDefineChart() override;

  QGroupBox* GroupBox1 = nullptr;
  QLabel* StaticText1 = nullptr;
  QRadioButton* RdoEmissiveMonitor = nullptr;
  QRadioButton* RdoReflective = nullptr;
  QRadioButton* RdoTransmissive = nullptr;
  QPushButton* BtnCancel = nullptr;
  QPushButton* BtnDone = nullptr;

  void BtnDone_Action();
  void BtnCancel_Action();

 private:
  WinDefineChart();
};
