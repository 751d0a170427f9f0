#pragma once
// The "Export Differences" dialog: all or the selected tests of the
// difference window, and which difference quantities each row carries. A
// modeless window that exists once: Cancel hides it and keeps its choices,
// Done runs the export and closes it, so the next opening starts afresh.
#include "difference/diff_export.h"
#include "platform/modeless_dialog.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class WinDifference;

class WinDiffExport : public ModelessDialog {
  Q_OBJECT
 public:
  // The one dialog, made (and shown) on first use.
  static WinDiffExport* Instance();
  // The dialog when one exists, else none.
  static WinDiffExport* Existing();
  ~WinDiffExport() override;

  // Click handlers.
  void BtnCancel_Action();
  void BtnDone_Action();
  void BtnAll_Action();
  void BtnReset_Action();

  // The choices the controls show now.
  DiffExportChoices Choices() const;
  // A control by its name, or none.
  QWidget* Control(const QString& name) const;

  // Controls, in the order of creation.
  QPushButton* BtnCancel = nullptr;
  QPushButton* BtnDone = nullptr;
  QGroupBox* GrpSpecimensToExport = nullptr;
  QRadioButton* RdoAll = nullptr;
  QRadioButton* RdoSelected = nullptr;
  QGroupBox* GrpDataToExport = nullptr;
  QCheckBox *ChkSpectrum = nullptr, *ChkXYZ = nullptr, *ChkxyY = nullptr, *ChkLCHab = nullptr, *ChkLab = nullptr,
            *ChkLabCh = nullptr, *ChkLChuv = nullptr, *ChkLuv = nullptr, *ChkJCh = nullptr, *ChkJab = nullptr,
            *ChkJChab = nullptr, *ChkLuvChs = nullptr, *ChkISO1 = nullptr, *ChkStatusV = nullptr, *ChkICCT = nullptr,
            *ChkISO2 = nullptr, *ChkStatusE = nullptr, *ChkStatusA = nullptr, *ChkStatusI = nullptr,
            *ChkStatusT = nullptr, *ChkStatusM = nullptr, *ChkSpectralSum = nullptr;
  QPushButton* BtnAll = nullptr;
  QPushButton* BtnReset = nullptr;
  QCheckBox *ChkdE1976 = nullptr, *ChkdE1994 = nullptr, *ChkdECMC = nullptr, *ChkdE2000 = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  WinDiffExport();
  void CreateControls();
  // The 26 check boxes in the order of the choices after RdoAll.
  QList<QCheckBox*> QuantityBoxes() const;
};

namespace DiffExport {
// The export on the difference window: hides the collection export dialog
// when one is open, then runs the export under the window's title.
bool ExportDiff(WinDifference& window, const DiffExportChoices& c);
}  // namespace DiffExport
