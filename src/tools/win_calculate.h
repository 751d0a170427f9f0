#pragma once
// WinCalculate: the spectrum calculator. The user gathers specimens into four
// lists (dragged from the front collection window, shared with it, or pasted
// as specimen clipboard text, as own copies), chooses an operation and
// presses Calculate; the results are new specimens appended to the front
// collection window.
//
// The arithmetic is CalcOps' (calc_operations.h) and the clipboard text
// CalcClipboard's (calc_clipboard.h); the window holds the controls, walks
// the lists, drives the progress window and runs the handlers in their order.
//
// One window at a time: Instance() (created on first use and shown at once);
// closing it discards its lists, and the next Instance() builds an empty one.
#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/list_copy_paste.h"
#include "app/menu_bar.h"
#include "colour/specimen.h"
#include "tools/calc_operations.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class WinCollection;

class WinCalculate : public QMainWindow, public MenuCommandHandler, public SpecimenClipboardWindow {
  Q_OBJECT
 public:
  static WinCalculate* Instance();
  static WinCalculate* Existing();  // none while no calculator is open

  explicit WinCalculate(QWidget* parent = nullptr);
  ~WinCalculate() override;

  // ---- State ----
  using SpecimenList = std::vector<std::shared_ptr<Specimen>>;
  SpecimenList speclist1, speclist2, speclist3, speclist4;
  std::int64_t num_operands = 0;  // the run the last press of Calculate chose (1..4)
  std::int64_t SelectedList = 0;  // the list (1..4) that last had the focus

  // List k (1..4) and its control.
  SpecimenList& speclist(int k);
  CustomListBoxCalculate* Lst(int k) const;

  // ---- Controls (named as on the form) ----
  QComboBox* PopOp1 = nullptr;
  QComboBox* PopNorm = nullptr;
  QLineEdit* FldVal1 = nullptr;
  QComboBox* PopOp2 = nullptr;
  QComboBox* PopOp3 = nullptr;
  QPushButton* BtnCalculate = nullptr;
  QLabel* LblVal1 = nullptr;
  QGroupBox* Grp1 = nullptr;
  CustomListBoxCalculate* Lst1 = nullptr;
  QGroupBox* Grp2 = nullptr;
  CustomListBoxCalculate* Lst2 = nullptr;
  QGroupBox* Grp3 = nullptr;
  CustomListBoxCalculate* Lst3 = nullptr;
  QGroupBox* Grp4 = nullptr;
  CustomListBoxCalculate* Lst4 = nullptr;
  QPushButton* BtnClearAll = nullptr;
  QLabel* LblOp1 = nullptr;
  QLabel* LblOp2 = nullptr;
  QLabel* LblOp3 = nullptr;
  QPushButton* BtnClearList1 = nullptr;
  QPushButton* BtnClearList2 = nullptr;
  QPushButton* BtnClearList3 = nullptr;
  QPushButton* BtnClearList4 = nullptr;
  QWidget* Content() const { return content_; }

  // ---- Control handlers ----
  void PopOp1_Change();
  void PopNorm_Change();
  void PopOp2_Change();
  void PopOp3_Change();
  void BtnCalculate_Action();
  void Lst1_DropObject(const QString& text) { DropOnList(1, text); }
  void Lst2_DropObject(const QString& text) { DropOnList(2, text); }
  void Lst3_DropObject(const QString& text) { DropOnList(3, text); }
  void Lst4_DropObject(const QString& text) { DropOnList(4, text); }
  void Lst1_Open();
  void Lst2_Open();
  void Lst3_Open();
  void Lst4_Open();
  void Lst1_GotFocus() { SelectedList = 1; }
  void Lst2_GotFocus() { SelectedList = 2; }
  void Lst3_GotFocus() { SelectedList = 3; }
  void Lst4_GotFocus() { SelectedList = 4; }
  void BtnClearAll_Action();
  void BtnClearList1_Action();
  void BtnClearList2_Action();
  void BtnClearList3_Action();
  void BtnClearList4_Action();

  // ---- Menus ----
  // Any menu or item of the shared bar by its name (a menu by its own action).
  QAction* MenuItem(const QString& name) const;
  bool HandleMenuCommand(const QString&) override { return false; }
  void EnableMenuItems() override { Event_EnableMenuItems(); }
  void Event_EnableMenuItems();

  // ---- Calculation runs ----
  bool Calculate1Spectra();
  bool Calculate2Spectra();
  bool Calculate3Spectra();
  bool Calculate4Spectra();
  // Fill a new result for the one-list operations (row i of List 1); what
  // became of it (a row past List 1 is Nothing).
  CalcOps::Outcome AverageList1(Specimen& R);
  CalcOps::Outcome ScaleList1(std::int64_t i, Specimen& R);
  CalcOps::Outcome NormalizeList1(std::int64_t i, Specimen& R);
  // Hands a finished result to F, or refuses it when its values, or the
  // colour values F computes from them, are not finite numbers (an overflow,
  // a division by zero): `name` then goes into the message that ends the run,
  // under the reason of the values that were not finite.
  void AddResult(WinCollection& F, const std::shared_ptr<Specimen>& R, const std::string& name);
  // At the end of a run: the message naming the results it refused, if any.
  void ReportRefusals();

  // ---- Clipboard ----
  QString ProcessCopyString() override;
  void ProcessPasteString(const QString& text) override;
  QString ProcessCopyList1() { return ProcessCopyList(1); }
  QString ProcessCopyList2() { return ProcessCopyList(2); }
  QString ProcessCopyList3() { return ProcessCopyList(3); }
  QString ProcessCopyList4() { return ProcessCopyList(4); }

  // The number typed in FldVal1, read the one way both the checks and the
  // runs read it.
  double FieldValue() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void CreateControls();
  void BindEvents();
  void DropOnList(int k, const QString& text);
  // The operator controls and buttons a list that just received specimens needs.
  void ShowControlsForFilledList(int k, bool enableClearList);
  void ClearLists(int from, int to);
  void ResetPopups(bool op1, bool op2, bool op3);
  void ResetParameter();
  void ShowFirstListOnly();
  QString ProcessCopyList(int k);
  int Rows(int k) const;
  std::vector<const Specimen*> Operands(int k) const;
  // Element i of list k, within the rows of its control; none past them.
  const Specimen* Operand(int k, std::int64_t i) const;
  bool RunArithmetic(int lists);
  bool RowAverageRun(int lists, WinCollection& F, const std::string& date);
  void Message(const QString& text);

  QWidget* content_ = nullptr;
  CalcOps::Refusals refused_;  // of the run under way
};
