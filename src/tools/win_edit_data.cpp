/*
 * Holds a spectrum as rows of text in a table until it is saved, so the specimen object changes
 * only on Done. The constructor builds and shows the window with a blank specimen. A caller then
 * picks CreateNewSpecimen, where Enter generates the rows, or puts a specimen in SpecimenToEdit
 * and calls EditExistingSpecimen, which lists its values. Clicks and the delegate's keys both end
 * in EditValue, which opens one value cell. DataRange records the scale the listed text is in, and
 * Done checks everything, converts back to 0-1, fills SpecimenToEdit and passes it to the front
 * collection window.
 */
#include "tools/win_edit_data.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "app/app.h"
#include "collection/win_collection.h"
#include "colour/specimen.h"
#include "platform/beep.h"
#include "platform/default_button.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/guarded_application.h"
#include "platform/number_format.h"
#include "tools/tool_form.h"

namespace {


constexpr int kWidth = 380;
constexpr int kHeight = 360;

using DataEntryRules::EditKey;

// The main Return key and the keypad's Enter count as one key. Whatever maps to Other is left to
// Qt by the delegate's filter.
EditKey KeyOf(const QKeyEvent& e) {
  switch (e.key()) {
    case Qt::Key_Tab: return EditKey::Tab;
    case Qt::Key_Backtab: return EditKey::Backtab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return EditKey::Return;
    case Qt::Key_Down: return EditKey::Down;
    case Qt::Key_Up: return EditKey::Up;
    default: return EditKey::Other;
  }
}

}  // namespace

// The value cells' editor: its keys go to the window's key handler before
// Qt's own Tab navigation and the delegate's commit-on-Return see them.
class ValueDelegate : public QStyledItemDelegate {
 public:
  explicit ValueDelegate(WinEditData* w) : QStyledItemDelegate(w), w_(w) {}
  // Remembers the editor the base class makes, so the window can find it through Editor(). The
  // view calls this through a const method, which is why editor_ is mutable.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* e = QStyledItemDelegate::createEditor(parent, option, index);
    editor_ = e;
    return e;
  }
  QPointer<QWidget> Editor() const { return editor_; }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(event);
      const EditKey key = KeyOf(*k);
      // Ctrl and Alt combinations keep their usual meaning. Shift is let through because
      // EditTarget takes it into account.
      if (key != EditKey::Other && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // Accepting the override keeps any shortcut (and Qt's focus chain) away.
        if (event->type() == QEvent::ShortcutOverride) {
          event->accept();
          // The same key then arrives again as a KeyPress, and only that pass commits and moves.
          return true;
        }
        // The typed text goes into the table before another row opens. It is stored even when the
        // key turns out to have no target row.
        if (auto* editor = qobject_cast<QWidget*>(object)) emit commitData(editor);
        const bool shift = k->modifiers() & Qt::ShiftModifier;
        if (w_->LstData_CellKeyDown(w_->LstData->currentRow(), 1, key, shift)) return true;
      }
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

 private:
  // Not owned. The window is also the delegate's parent, so it outlives the delegate.
  WinEditData* w_;
  // Becomes null by itself when the view deletes the editor. Deletion can lag behind closing, so a
  // non-null pointer may still be a hidden editor, and EditValue tests isVisible() as well.
  mutable QPointer<QWidget> editor_;
};

WinEditData::WinEditData(QWidget* parent) : QMainWindow(parent) {
  // Comes first because CreateControls needs the central widget and Placement. BindEvents follows
  // the controls, so filling the popups triggers no handler.
  ToolForm::SetUp(this, {QStringLiteral("Data Editor"), QSize(kWidth, kHeight), QColor(204, 204, 204), true, true, true, {}},
                  Placement);
  CreateControls();
  BindEvents();
  Event_Open();
  show();
}

void WinEditData::CreateControls() {
  QWidget* c = centralWidget();
  ToolForm::Builder b(Placement);
  const Qt::Alignment right = Qt::AlignRight;
  Label5 = b.Label(c, QStringLiteral("Label5"), QStringLiteral("Id1"), {10, 10, 50, 20}, right);
  TxtId1 = b.Field(c, QStringLiteral("TxtId1"), QString(), {65, 10, 300, 20});
  LblType = b.Label(c, QStringLiteral("LblType"), QStringLiteral("Type"), {10, 36, 50, 20}, right);
  PopType = b.Popup(c, QStringLiteral("PopType"),
                    {QStringLiteral("Emissive-Light"), QStringLiteral("Emissive-Monitor"), QStringLiteral("Observer"),
                     QStringLiteral("Reflective"), QStringLiteral("Transmissive")},
                    {65, 36, 150, 20}, 0);
  // Limits a field to n digits, so neither a sign nor a decimal point can be typed. With n = 3 the
  // pattern is \d{0,3}: "380" passes, and so does an empty field.
  auto digits = [](QLineEdit* f, int n) {
    f->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,%1}").arg(n)), f));
    f->setMaxLength(n);
  };
  LblStart = b.Label(c, QStringLiteral("LblStart"), QStringLiteral("Start"), {5, 70, 85, 20}, right);
  TxtNmStart = b.Field(c, QStringLiteral("TxtNmStart"), QString(), {95, 70, 60, 20});
  digits(TxtNmStart, 3);
  LblEnd = b.Label(c, QStringLiteral("LblEnd"), QStringLiteral("End"), {5, 95, 85, 20}, right);
  TxtNmEnd = b.Field(c, QStringLiteral("TxtNmEnd"), QString(), {95, 95, 60, 20});
  digits(TxtNmEnd, 3);
  LblInc = b.Label(c, QStringLiteral("LblInc"), QStringLiteral("Inc"), {5, 120, 85, 20}, right);
  TxtNmInc = b.Field(c, QStringLiteral("TxtNmInc"), QString(), {95, 120, 60, 20});
  digits(TxtNmInc, 2);
  LblDefaultValue = b.Label(c, QStringLiteral("LblDefaultValue"), QStringLiteral("Default Value"), {5, 145, 85, 20}, right);
  // In the system's number format, as Done reads the rows Enter fills with it.
  TxtDefaultValue =
      b.Field(c, QStringLiteral("TxtDefaultValue"), DataEntryRules::EditValueText(0.0), {95, 145, 60, 20});
  LblDataRange = b.Label(c, QStringLiteral("LblDataRange"), QStringLiteral("Data range"), {5, 170, 85, 20}, right);
  PopDataRange = b.Popup(c, QStringLiteral("PopDataRange"), {QStringLiteral("0-1"), QStringLiteral("0-100")},
                         {95, 170, 70, 20}, 0);
  BtnEnter = b.Button(c, QStringLiteral("BtnEnter"), QStringLiteral("Enter"), {95, 200, 70, 22});
  Platform::SetDefaultButton(this, BtnEnter);

  LstData = b.Place(new QTableWidget(0, 2, c), QStringLiteral("LstData"), {175, 70, 195, 245},
                    Anchors{true, true, false, true});
  LstData->setHorizontalHeaderLabels({QStringLiteral("nm"), QStringLiteral("Value")});
  LstData->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  LstData->verticalHeader()->hide();
  // Qt opens no cell on its own, so every edit starts in EditValue, from a click or from a key in
  // the open editor.
  LstData->setEditTriggers(QAbstractItemView::NoEditTriggers);
  LstData->setSelectionMode(QAbstractItemView::SingleSelection);
  LstData->setSelectionBehavior(QAbstractItemView::SelectRows);
  LstData->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  LstData->setDragEnabled(false);
  // With no cell open, Tab leaves the table for the next control instead of walking through the
  // cells.
  LstData->setTabKeyNavigation(false);
  delegate_ = new ValueDelegate(this);
  // Only the value column gets the key handling. The wavelength cells are created without the
  // editable flag.
  LstData->setItemDelegateForColumn(1, delegate_);

  BtnCancel = b.Place(new QPushButton(QStringLiteral("Cancel"), c), QStringLiteral("BtnCancel"), {10, 325, 80, 24},
                      Anchors{true, false, false, true});
  BtnDone = b.Place(new QPushButton(QStringLiteral("Done"), c), QStringLiteral("BtnDone"), {290, 325, 80, 24},
                    Anchors{true, false, false, true});
  for (QPushButton* p : {BtnCancel, BtnDone}) p->setAutoDefault(false);
  Placement->Apply();

  QWidget* order[] = {LstData, TxtId1, TxtNmStart, TxtNmEnd, TxtNmInc, TxtDefaultValue,
                      PopType, BtnDone, BtnCancel, BtnEnter, PopDataRange};
  // Each call links one pair, so the chain has to be built from front to back.
  for (std::size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void WinEditData::BindEvents() {
  connect(LstData, &QTableWidget::cellClicked, this, [this](int row, int column) { LstData_CellClick(row, column); });
  connect(BtnEnter, &QPushButton::clicked, this, [this] { BtnEnter_Action(); });
  connect(BtnDone, &QPushButton::clicked, this, [this] { BtnDone_Action(); });
  connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancel_Action(); });
  connect(PopDataRange, &QComboBox::currentIndexChanged, this, [this](int i) {
    // An index of -1 gives an empty text, which PopDataRange_Change would take for "0-100" and
    // could multiply the rows by 100.
    if (i >= 0) PopDataRange_Change();
  });
}

QWidget* WinEditData::ValueEditor() const { return delegate_->Editor(); }

// ---- Modes ----

void WinEditData::Event_Open() { SpecimenToEdit = std::make_shared<Specimen>(); }

void WinEditData::CreateNewSpecimen() {
  newSpecimenMode_ = true;
  TxtId1->setText(QStringLiteral("Untitled"));
  TxtNmStart->setText(QStringLiteral("380"));
  TxtNmEnd->setText(QStringLiteral("780"));
  TxtNmInc->setText(QStringLiteral("10"));
  // No type is preselected, and Done refuses to save until one is chosen.
  PopType->setCurrentIndex(-1);
  for (QWidget* w : std::initializer_list<QWidget*>{LblType, PopType, LblStart, TxtNmStart, LblEnd, TxtNmEnd, LblInc,
                                                    TxtNmInc, LblDefaultValue, TxtDefaultValue, LblDataRange,
                                                    PopDataRange, BtnEnter})
    w->show();
  // A new object, not a cleared one: the old one is shared, and any other holder would see it
  // change.
  SpecimenToEdit = std::make_shared<Specimen>();
  SpecimenToEdit->Type = 0;
  SpecimenToEdit->NMeasurements = 1;
  SpecimenToEdit->DrawWithSpecColor = App::CollSpecDrawWithSpecimenColor;
}

// SpecimenToEdit must be set beforehand. Done writes into that same object, so it has to be a copy
// if the source is to stay as it was.
void WinEditData::EditExistingSpecimen() {
  newSpecimenMode_ = false;
  EditingExistingSpecimen = true;
  const Specimen& s = *SpecimenToEdit;
  for (QWidget* w : std::initializer_list<QWidget*>{LblType, PopType, LblStart, TxtNmStart, LblEnd, TxtNmEnd, LblInc,
                                                    TxtNmInc, LblDefaultValue, TxtDefaultValue})
    w->hide();
  // "0-1" for every type: a "0-100" left from earlier use would divide the
  // listed values of an emissive copy by 100 on saving.
  const bool scaled = s.Type == 3 || s.Type == 4;
  // In PopType's order, 3 is Reflective and 4 is Transmissive. Only for these two is the choice of
  // 0-100 offered.
  LblDataRange->setVisible(scaled);
  PopDataRange->setVisible(scaled);
  // If the popup stood at 0-100, this runs PopDataRange_Change and sets DataRange back to 0. Done
  // after the rows were added, it would multiply the new values by 0.01.
  PopDataRange->setCurrentIndex(0);
  BtnEnter->hide();
  LstData->setRowCount(0);
  TxtId1->setText(QString::fromStdString(s.Id1) + QStringLiteral(" copy"));
  TxtNmStart->setText(Platform::IntToText(s.DataStart));
  TxtNmEnd->setText(Platform::IntToText(s.DataEnd));
  TxtNmInc->setText(Platform::IntToText(s.DataInc));
  // The smaller count keeps the loop inside DataOriginal when NumData claims more values than are
  // stored. Wavelengths are computed: with start 380 and step 10, i = 2 gives 400.
  const std::int64_t n = std::min<std::int64_t>(s.NumData, s.DataOriginal.Count());
  for (std::int64_t i = 0; i < n; ++i)
    AddRow(Platform::IntToText(s.DataStart + i * s.DataInc), DataEntryRules::EditValueText(s.DataOriginal(i)));
  // Set although the popup is hidden in this mode, because Done reads the type from it.
  PopType->setCurrentIndex(s.Type >= 0 && s.Type <= 4 ? static_cast<int>(s.Type) : -1);
}

int WinEditData::AddRow(const QString& nm, const QString& value) {
  const int r = LstData->rowCount();
  LstData->insertRow(r);
  auto* a = new QTableWidgetItem(nm);
  // Without ItemIsEditable the wavelength stays fixed. The table takes ownership of both items.
  a->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  LstData->setItem(r, 0, a);
  auto* v = new QTableWidgetItem(value);
  v->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
  LstData->setItem(r, 1, v);
  return r;
}

// ---- Rows and values ----

bool WinEditData::RefuseRange(std::int64_t start, std::int64_t end, std::int64_t inc) {
  const DataEntryRules::RangeCheck check = DataEntryRules::CheckRange(start, end, inc);
  using DataEntryRules::RangeField;
  if (check.field == RangeField::None) return false;
  // None has already returned, so whatever is neither Start nor End is the increment.
  QLineEdit* field = check.field == RangeField::Start ? TxtNmStart : check.field == RangeField::End ? TxtNmEnd : TxtNmInc;
  Platform::Beep();
  field->setFocus();
  field->selectAll();
  Dialogs::instance().MsgBox(check.message, this);
  return true;
}

void WinEditData::BtnEnter_Action() {
  // The old rows go before the range is checked, so a refused range leaves the list empty and
  // typed values are lost.
  LstData->setRowCount(0);
  const std::int64_t start = DataEntryRules::ReadInteger(TxtNmStart->text());
  const std::int64_t end = DataEntryRules::ReadInteger(TxtNmEnd->text());
  const std::int64_t inc = DataEntryRules::ReadInteger(TxtNmInc->text());
  if (RefuseRange(start, end, inc)) return;
  const QString value = TxtDefaultValue->text();
  const std::vector<std::int64_t> nm = DataEntryRules::Wavelengths(start, end, inc);
  // The table is sized once and repainted once, instead of growing row by row as in AddRow.
  // Nothing between here and the matching call returns early, so updates come back on.
  LstData->setUpdatesEnabled(false);
  LstData->setRowCount(static_cast<int>(nm.size()));
  for (int r = 0; r < static_cast<int>(nm.size()); ++r) {
    auto* a = new QTableWidgetItem(Platform::IntToText(nm[static_cast<std::size_t>(r)]));
    a->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    LstData->setItem(r, 0, a);
    // The default value is copied as typed, without a check. Done tests it in each row.
    auto* v = new QTableWidgetItem(value);
    v->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    LstData->setItem(r, 1, v);
  }
  LstData->setUpdatesEnabled(true);
}

void WinEditData::EditValue(int row) {
  // Rows outside the table are ignored, so callers need not check their index.
  if (row < 0 || row >= LstData->rowCount()) return;
  // The cell is already open: keep its editor and what is typed in it.
  if (LstData->currentRow() == row && ValueEditor() && ValueEditor()->isVisible()) {
    ValueEditor()->setFocus();
    return;
  }
  // The current row must follow the open editor, because the delegate passes currentRow() as the
  // starting point for the next key.
  LstData->setCurrentCell(row, 1);
  LstData->editItem(LstData->item(row, 1));
}

bool WinEditData::LstData_CellClick(int row, int column) {
  if (column == 1) EditValue(row);
  return false;
}

bool WinEditData::LstData_CellKeyDown(int row, int /*column*/, DataEntryRules::EditKey key, bool shift) {
  const int target = DataEntryRules::EditTarget(row, LstData->rowCount(), key, shift);
  // A negative target means the key leads to no row. Returning false lets the delegate's filter
  // pass it on to Qt's own handling.
  if (target < 0) return false;
  EditValue(target);
  return true;
}

// Converts the listed text when the range choice changes. From 0-1 to 0-100, 0.45 becomes 45. Done
// later multiplies by 0.01, so the saved value is still 0.45.
void WinEditData::PopDataRange_Change() {
  // Compares with the popup's own label, so this literal and the one in CreateControls must stay
  // the same.
  const bool toUnit = PopDataRange->currentText() == QStringLiteral("0-1");
  double factor = 0;
  if (toUnit && DataRange == 1) {
    factor = 0.01;
    DataRange = 0;
  } else if (!toUnit && DataRange == 0) {
    factor = 100;
    DataRange = 1;
  } else {
    // The rows are already in the chosen scale, and converting again would scale them twice.
    return;
  }
  for (int r = 0; r < LstData->rowCount(); ++r)
    if (QTableWidgetItem* v = LstData->item(r, 1)) v->setText(DataEntryRules::RescaledValue(v->text(), factor));
}

void WinEditData::BtnCancel_Action() { close(); }

// ---- Done ----

void WinEditData::BtnDone_Action() {
  // No exception may escape into Qt's event loop. As close() is the last step of Done, a failure
  // leaves the window open with its rows.
  try {
    Done();
  } catch (...) {
    Dialogs::instance().MsgBox(QStringLiteral("An exception of type ") +
                                   Platform::ExceptionTypeName(std::current_exception()) + QStringLiteral(" was caught."),
                               this);
  }
}

// Checks run from cheap to detailed: type, empty list, negative values, then the range and
// sampling of a new specimen. The format of each value is tested last, while the values are being
// stored.
void WinEditData::Done() {
  const double start = Platform::TextToNumber(TxtNmStart->text());
  const double end = Platform::TextToNumber(TxtNmEnd->text());
  const double inc = Platform::TextToNumber(TxtNmInc->text());
  const int rows = LstData->rowCount();
  // A cell without an item reads as empty text.
  auto valueText = [this](int r) {
    QTableWidgetItem* v = LstData->item(r, 1);
    return v ? v->text() : QString();
  };
  int errors = 0;
  // Counts as well as reports. Later checks run only while the count is 0, so the user sees the
  // first problem and then the general message.
  auto error = [&](const char* message) {
    Platform::Beep();
    Dialogs::instance().MsgBox(QString::fromLatin1(message), this);
    ++errors;
  };
  if (PopType->currentIndex() < 0) error("Error found. The specimen type has not been selected.");
  if (errors == 0 && rows == 0) error("Error found. The spectral data list is empty.");
  if (errors == 0) {
    for (int r = 0; r < rows; ++r) {
      if (Platform::TextToNumber(valueText(r)) < 0) {
        error("Error found. Spectral values cannot be negative.");
        break;
      }
    }
  }
  if (errors != 0) {
    Dialogs::instance().MsgBox(QStringLiteral("Errors found. The specimen cannot be saved until the errors are corrected."),
                               this);
    return;
  }
  const std::int64_t iStart = Platform::TruncToInt64(start), iEnd = Platform::TruncToInt64(end),
                     iInc = Platform::TruncToInt64(inc);
  if (newSpecimenMode_) {
    // Rows made before the range fields changed would land at wrong wavelengths.
    if (RefuseRange(iStart, iEnd, iInc)) return;
    std::vector<QString> nm;
    nm.reserve(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) nm.push_back(LstData->item(r, 0) ? LstData->item(r, 0)->text() : QString());
    // An empty result means the rows match the fields. Rows listed as 380 and 390 with Inc since
    // changed to 5 would otherwise be stored as 380 and 385.
    const QString problem = DataEntryRules::SamplingProblem(iStart, iEnd, iInc, nm);
    if (!problem.isEmpty()) {
      Platform::Beep();
      Dialogs::instance().MsgBox(problem, this);
      return;
    }
  }
  // From here the specimen itself is written. If a value is refused further down, the fields set
  // so far stay, and the next Done writes them again from the controls.
  Specimen& s = *SpecimenToEdit;
  s.Id1 = TxtId1->text().toStdString();
  s.Type = PopType->currentIndex();
  s.DataStart = iStart;
  s.DataEnd = iEnd;
  s.DataInc = iInc;
  s.NumData = rows;
  // Specimens are stored on the 0-1 scale: a listed 45 under "0-100" is saved as 0.45, while under
  // "0-1" the factor is 1.
  const double scale = PopDataRange->currentIndex() != 0 ? 0.01 : 1.0;
  // A specimen handed to a collection before keeps only its own values.
  s.MakeWorking();
  for (int r = 0; r < rows; ++r) {
    const QString text = valueText(r);
    if (!DataEntryRules::AcceptValue(text, App::DecimalChar)) {
      Platform::Beep();
      const QString nm = LstData->item(r, 0) ? LstData->item(r, 0)->text() : QString();
      Dialogs::instance().MsgBox(DataEntryRules::NumericFormatMessage(nm + QStringLiteral(" nm")), this);
      // Opened after the message: the message takes the focus, which would
      // close an editor opened before it.
      EditValue(r);
      return;
    }
    s.DataOriginal(r) = Platform::TextToNumber(text) * scale;
  }
  WinCollection* F = App::GetFrontDocWindow();
  s.SpotColor = App::CollSpecLineColor;
  s.DrawWithSpecColor = App::CollSpecDrawWithSpecimenColor;
  // The collection resamples what the rows now hold, never a grid left from
  // an earlier hand-off that failed.
  s.Data1nmAvailable = false;
  // The exception ends up in BtnDone_Action, which reports its type. The rows remain, so Done can
  // be pressed again once a collection window is open.
  if (!F) throw NilObjectException("there is no front collection window");
  F->AddSpecimen(SpecimenToEdit);
  close();
}
