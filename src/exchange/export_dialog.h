#pragma once
// The export dialog: the user chooses one of seven export formats and its
// options, and Done starts the matching exporter of the front collection
// window. One instance at a time: Cancel hides it and keeps it, Done closes
// it, so the next File Export makes a new one.
#include <QPointer>

#include "platform/modeless_dialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class WinCollection;

class WinExport : public ModelessDialog {
  Q_OBJECT
 public:
  // The single instance, made (and shown) on first use.
  static WinExport* Instance();
  // The instance when one exists, else none.
  static WinExport* Existing();

  // Handlers.
  void Event_Open();
  void Event_Activate();
  void PopFileFormat_Change();
  void BtnAll_Action();
  void BtnReset_Action();
  void BtnDone_Action();
  void BtnCancel_Action();

  // The 25 data check boxes in reading order on the page (the order of the
  // version-5 and version-3 exporters' flags after "all").
  QList<QCheckBox*> DataBoxes() const;

  // Controls, in the order of creation.
  QPushButton* BtnCancel = nullptr;
  QPushButton* BtnDone = nullptr;
  QGroupBox* GrpSpecimensToExport = nullptr;
  QRadioButton* RdoAll = nullptr;
  QRadioButton* RdoSelected = nullptr;
  QGroupBox* GrpExportFormat = nullptr;
  QComboBox* PopFileFormat = nullptr;
  QLabel* TxtMessage = nullptr;
  QGroupBox* GrpDataReference = nullptr;
  QRadioButton* RdoAbsolute = nullptr;
  QRadioButton* RdoRelative = nullptr;
  QGroupBox* GrpDataFormat = nullptr;
  QRadioButton* RdoDec = nullptr;
  QRadioButton* RdoPct = nullptr;
  QStackedWidget* PagePanel1 = nullptr;
  QGroupBox* GrpDataToExport = nullptr;
  QCheckBox *ChkSpectrum = nullptr, *ChkXYZ = nullptr, *ChkxyY = nullptr, *ChkLCHab = nullptr, *ChkLab = nullptr,
            *ChkLabCh = nullptr, *ChkLChuv = nullptr, *ChkLuv = nullptr, *ChkJCh = nullptr, *ChkJab = nullptr,
            *ChkJChab = nullptr, *ChkLuvChs = nullptr, *ChkISO1 = nullptr, *ChkStatusV = nullptr, *ChkRGB = nullptr,
            *Chknmpe = nullptr, *ChkICCT = nullptr, *ChkISO2 = nullptr, *ChkStatusE = nullptr,
            *ChkStatusA = nullptr, *ChkStatusI = nullptr, *ChkStatusT = nullptr, *ChkStatusM = nullptr,
            *ChkSpectralSum = nullptr, *Chkuv = nullptr;
  QPushButton* BtnAll = nullptr;
  QPushButton* BtnReset = nullptr;
  QLabel* Label3 = nullptr;
  QComboBox* PopChartOrSpot = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* FldNumColumns = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* FldNumRows = nullptr;

 protected:
  bool event(QEvent* e) override;

 private:
  WinExport();
  void CreateControls();
  // The run of Done on one collection window; false when it stopped for want
  // of a collection window (the dialog then stays as it is).
  bool RunExport(WinCollection* w);
  static QPointer<WinExport> instance_;
};
