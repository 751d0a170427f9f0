#pragma once
// WinMakeIlluminant: "Create Illuminant". Each Create makes a Planckian or a
// CIE daylight illuminant of the typed correlated colour temperature and adds
// it to whichever collection window is in front at that moment. The
// specimen itself is DataEntryRules::MakeIlluminant's.
//
// One window at a time: Instance() creates it on first use; closing it
// discards it.
#include <QMainWindow>

#include "tools/tool_form.h"

class AnchoredLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class WinMakeIlluminant : public QMainWindow, public SingleInstance<WinMakeIlluminant> {
  Q_OBJECT
 public:
  explicit WinMakeIlluminant(QWidget* parent = nullptr);

  QLineEdit* FldCCT = nullptr;
  QLabel* LblCCT = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QRadioButton* RdoPlanckian = nullptr;
  QRadioButton* RdoDSeries = nullptr;
  QPushButton* BtnCreate = nullptr;

  void BtnCreate_Action();

 private:
  AnchoredLayout* Placement = nullptr;
};
