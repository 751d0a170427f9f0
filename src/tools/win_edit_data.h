#pragma once
// WinEditData: the data editor. A spectrum is typed as wavelength and value
// rows (new-specimen mode) or a copy of a collection's specimen has its
// original values edited (edit mode); Done hands the result to the front
// collection window as a new specimen. The rules (rows, keys, rescaling,
// value reading) are DataEntryRules'; the window moves text in and out.
//
// One window at a time: Instance() creates it on first use; closing it
// discards it, and the next Instance() builds a fresh one.
#include <QMainWindow>

#include "tools/tool_form.h"
#include <QPointer>
#include <cstdint>
#include <memory>

#include "tools/data_entry_rules.h"

class AnchoredLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class Specimen;

class WinEditData : public QMainWindow, public SingleInstance<WinEditData> {
  Q_OBJECT
 public:
  explicit WinEditData(QWidget* parent = nullptr);

  // ---- Properties ----
  std::shared_ptr<Specimen> SpecimenToEdit;
  bool EditingExistingSpecimen = false;
  std::int64_t DataRange = 0;  // 0: values written 0 to 1; 1: 0 to 100

  // ---- Controls ----
  QTableWidget* LstData = nullptr;
  QLabel *LblStart = nullptr, *LblEnd = nullptr, *LblInc = nullptr, *LblType = nullptr, *Label5 = nullptr,
         *LblDefaultValue = nullptr, *LblDataRange = nullptr;
  QLineEdit *TxtNmStart = nullptr, *TxtNmEnd = nullptr, *TxtNmInc = nullptr, *TxtId1 = nullptr,
            *TxtDefaultValue = nullptr;
  QComboBox *PopType = nullptr, *PopDataRange = nullptr;
  QPushButton *BtnDone = nullptr, *BtnCancel = nullptr, *BtnEnter = nullptr;

  // ---- Modes ----
  Q_INVOKABLE void CreateNewSpecimen();
  Q_INVOKABLE void EditExistingSpecimen();

  // ---- Handlers ----
  void Event_Open();
  // True when the key moved the value editor to another row.
  bool LstData_CellKeyDown(int row, int column, DataEntryRules::EditKey key, bool shift);
  bool LstData_CellClick(int row, int column);
  void BtnDone_Action();
  void BtnCancel_Action();
  void BtnEnter_Action();
  void PopDataRange_Change();

  // The open value editor, or none (tests type into it).
  QWidget* ValueEditor() const;

 private:
  friend class ValueDelegate;
  void CreateControls();
  void BindEvents();
  void Done();
  void EditValue(int row);
  // Enter's range checks: beep, focus and message on the first field that
  // fails; true when one did.
  bool RefuseRange(std::int64_t start, std::int64_t end, std::int64_t inc);
  int AddRow(const QString& nm, const QString& value);

  AnchoredLayout* Placement = nullptr;
  class ValueDelegate* delegate_ = nullptr;
  // Set by the mode methods: Done checks the range fields only for a typed
  // spectrum (an edited copy keeps the sampling it came with).
  bool newSpecimenMode_ = false;
};
