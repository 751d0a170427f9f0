#include "collection/win_collection.h"

#include <limits>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QItemSelectionModel>
#include <QTimer>

#include "app/app.h"
#include "app/app_qt.h"
#include "app/color_patch.h"
#include "app/list_copy_paste.h"
#include "app/menu_bar.h"
#include "app/pictures.h"
#include "app/shared_controls.h"
#include "app/shell_windows.h"
#include "collection/color_values_canvas.h"
#include "collection/list_columns.h"
#include "collection/window_rules.h"
#include "graph/graph2d.h"
#include "platform/anchored_layout.h"
#include "platform/dialogs.h"
#include "platform/picture_image.h"
#include "platform/text_compare.h"

namespace {

// The content area: paints the rounded frames round the graphs and the page
// panel on the window's background.
class ContentArea : public QWidget {
 public:
  ContentArea(QWidget* parent, std::function<void(QWidget*)> paint) : QWidget(parent), paint_(std::move(paint)) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(204, 204, 204));
    setPalette(p);
  }

 protected:
  void paintEvent(QPaintEvent*) override { paint_(this); }

 private:
  std::function<void(QWidget*)> paint_;
};

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// A list cell as text. Cells are mostly numbers and plain identifiers: ASCII
// text reads the same as Latin-1 and converts without the UTF-8 decoder's
// second allocation, which counts over tens of thousands of cells.
QString CellQ(const std::string& s) {
  if (!Platform::AllAscii(s)) return Q(s);
  return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// The front collection window's page setup, for printing graphs.
WinCollection* FrontCollection() { return App::GetFrontDocWindow(); }

}  // namespace

WinCollection::WinCollection(QWidget* parent) : QMainWindow(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  if (!Graph2D::FrontPrintSettings)
    Graph2D::FrontPrintSettings = []() -> std::string* {
      WinCollection* w = FrontCollection();
      return w ? &w->PrintSettings : nullptr;
    };
  Layout();
  CreateControls();
  LstId.SetObserver(this);
  LstId.SetDataColumns({});
  BindEvents();
  OpenControls();
  Event_Open();
  show();
}

WinCollection::~WinCollection() {
  LstId.SetObserver(nullptr);
  // The list's items read the rows, which go before the widgets do.
  if (LstIdView) {
    const QSignalBlocker block(LstIdView);
    LstIdView->clear();
  }
}

void WinCollection::Layout() {
  MenuBar1().AttachTo(this);
  setWindowTitle(QStringLiteral("Untitled[*]"));
  content_ = new ContentArea(this, [this](QWidget* w) { PaintFrames(w); });
  content_->setMinimumSize(910, 720);
  content_->setMaximumSize(32000, 32000);
  setCentralWidget(content_);
  Placement = new AnchoredLayout(content_, QSize(910, 720));
  resize(910, 720 + (menuBar() ? menuBar()->sizeHint().height() : 0));
  content_->resize(910, 720);
}

// Controls' open handlers: the canvas buttons take their icons, the date
// fields their colour, the list accepts dropped text.
void WinCollection::OpenControls() {
  CanBtnInspector->SetIcon(Pictures::inspector_icon());
  CanBtnEdit->SetIcon(Pictures::edit_icon());
  CanBtnMeasSpec->SetIcon(Pictures::measure_specimen());
  CanBtnMeasChart->SetIcon(Pictures::measure_chart());
  CanBtnDefChart->SetIcon(Pictures::define_chart());
  CanBtnGraph2D->SetIcon(Pictures::graph2D_icon());
  CanBtnLight->SetIcon(Pictures::light_icon());
  CanBtnCalculate->SetIcon(Pictures::calculate_icon());
  CanBtnDifference->SetIcon(Pictures::difference_icon());
  CanBtnSearch->SetIcon(Pictures::search_icon());
  CanBtnMakeIlluminant->SetIcon(Pictures::light_spectrum());
  CanBtnSpecimen->SetIcon(Pictures::specimen_icon());
  CanBtnMeasurement->SetIcon(Pictures::measure_icon());
  CanBtnColorimetry->SetIcon(Pictures::colorimetry_icon());
  FldProdDate_Open();
  FldCreated_Open();
  LstIdView->setAcceptDrops(true);
}

void WinCollection::BindEvents() {
  connect(FldDescription, &QPlainTextEdit::textChanged, this, [this] { FldDescription_TextChange(); });
  connect(BvlGamut, &QPushButton::pressed, this, [this] { BvlGamut_MouseDown(); });
  connect(BvlMetamerism, &QPushButton::clicked, this, [this] { BvlMetamerism_Action(); });
  connect(BvlGraph3D, &QPushButton::clicked, this, [this] { BvlGraph3D_Action(); });
  connect(BvlMakeChart, &QPushButton::pressed, this, [this] { BvlMakeChart_MouseDown(); });
  connect(CanBtnInspector, &CanvasButton::Action, this, [this] { CanBtnInspector_Action(); });
  connect(CanBtnEdit, &CanvasButton::Action, this, [this] { CanBtnEdit_Action(); });
  connect(CanBtnMeasSpec, &CanvasButton::Action, this, [this] { CanBtnMeasSpec_Action(); });
  connect(CanBtnMeasChart, &CanvasButton::Action, this, [this] { CanBtnMeasChart_Action(); });
  connect(CanBtnDefChart, &CanvasButton::Action, this, [this] { CanBtnDefChart_Action(); });
  auto text = [this](QLineEdit* f, void (WinCollection::*h)()) {
    connect(f, &QLineEdit::textChanged, this, [this, h] { (this->*h)(); });
  };
  text(FldIdentifier1, &WinCollection::FldIdentifier1_TextChange);
  text(FldIdentifier2, &WinCollection::FldIdentifier2_TextChange);
  text(FldIdentifier3, &WinCollection::FldIdentifier3_TextChange);
  text(FldMaterial, &WinCollection::FldMaterial_TextChange);
  text(FldManufacturer, &WinCollection::FldManufacturer_TextChange);
  text(FldModel, &WinCollection::FldModel_TextChange);
  text(FldProdDate, &WinCollection::FldProdDate_TextChange);
  text(FldSerialNum, &WinCollection::FldSerialNum_TextChange);
  text(FldOriginator, &WinCollection::FldOriginator_TextChange);
  text(FldCreated, &WinCollection::FldCreated_TextChange);
  text(FldInfoNotes, &WinCollection::FldInfoNotes_TextChange);
  text(FldInstrument, &WinCollection::FldInstrument_TextChange);
  text(FldInstrSerNum, &WinCollection::FldInstrSerNum_TextChange);
  text(FldGeometry, &WinCollection::FldGeometry_TextChange);
  text(FldAperture, &WinCollection::FldAperture_TextChange);
  text(FldFilter, &WinCollection::FldFilter_TextChange);
  text(FldIlluminant, &WinCollection::FldIlluminant_TextChange);
  text(FldNMeasure, &WinCollection::FldNMeasure_TextChange);
  connect(CmbSurface, &QComboBox::editTextChanged, this, [this] { CmbSurface_TextChanged(); });
  connect(CmbBacking, &QComboBox::editTextChanged, this, [this] { CmbBacking_TextChanged(); });
  connect(FldAcquireNotes, &QPlainTextEdit::textChanged, this, [this] { FldAcquireNotes_TextChange(); });
  connect(PopType, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i >= 0) PopType_Change();
  });
  connect(ScrollBar1, &QScrollBar::valueChanged, this, [this] { ScrollBar1_ValueChanged(); });
  FldProdDate->installEventFilter(this);
  FldCreated->installEventFilter(this);
  connect(BtnAppendAverage, &QPushButton::clicked, this, [this] { BtnAppendAverage_Action(); });
  connect(BtnAddSpecimen, &QPushButton::clicked, this, [this] { BtnAddSpecimen_Action(); });
  connect(CanBtnGraph2D, &CanvasButton::Action, this, [this] { CanBtnGraph2D_Action(); });
  connect(CanBtnLight, &CanvasButton::Action, this, [this] { CanBtnLight_Action(); });
  connect(CanBtnCalculate, &CanvasButton::Action, this, [this] { CanBtnCalculate_Action(); });
  connect(CanBtnDifference, &CanvasButton::Action, this, [this] { CanBtnDifference_Action(); });
  connect(CanBtnSearch, &CanvasButton::Action, this, [this] { CanBtnSearch_Action(); });
  connect(CanBtnMakeIlluminant, &CanvasButton::Action, this, [this] { CanBtnMakeIlluminant_Action(); });
  connect(CanBtnSpecimen, &CanvasButton::Action, this, [this] { CanBtnSpecimen_Action(); });
  connect(CanBtnMeasurement, &CanvasButton::Action, this, [this] { CanBtnMeasurement_Action(); });
  connect(CanBtnColorimetry, &CanvasButton::Action, this, [this] { CanBtnColorimetry_Action(); });

  connect(LstIdView, &QTreeWidget::itemSelectionChanged, this, [this] { ViewSelectionChanged(); });
  LstIdView->DragText = [this] { return LstId_DragRow(); };
  LstIdView->DropText = [this](const QString& t) { LstId_DropObject(t); };
  LstIdView->ReorderRows = [this](int target) { LstId_DragReorderRows(target); };
  LstIdView->SortColumn = [this](int column, bool asc) { LstId_SortColumn(column, asc); };
  LstIdView->KeyDown = [this](int key, const QString&) { return LstId_KeyDown(key); };
  LstIdView->DoubleClick = [this] { LstId_DoubleClick(); };
}

bool WinCollection::eventFilter(QObject* watched, QEvent* event) {
  // Focus changes of the date fields. A focus-out caused by a window or popup
  // taking the focus (the message box of a rejected date among them) is not
  // the user leaving the field, so it starts no check and no focus loop.
  if (watched == FldProdDate || watched == FldCreated) {
    const bool prod = watched == FldProdDate;
    if (event->type() == QEvent::FocusIn) {
      prod ? FldProdDate_GotFocus() : FldCreated_GotFocus();
    } else if (event->type() == QEvent::FocusOut) {
      const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
      if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason)
        prod ? FldProdDate_LostFocus() : FldCreated_LostFocus();
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

bool WinCollection::OpenCollection() {
  const bool ok = CollectionStore::OpenCollection();
  // Both the note and its editing field: a file that read no specimen selects
  // none (which fills the field), and editing an empty field would replace
  // the note the file holds.
  TxtDescription->setText(Q(Description));
  {
    const QSignalBlocker quiet(FldDescription);
    FldDescription->setPlainText(Q(Description));
  }
  if (!ok) CloseIfNothingRead();
  return ok;
}

bool WinCollection::CloseIfNothingRead() {
  if (LstId.RowCount() > 0) return false;
  // The start window closed when this window opened; shown again before
  // this one goes, the program never stays running with no window at all.
  WinStart::ShowIfNoOtherWindow(this);
  close();
  return true;
}

void WinCollection::BtnAppendAverage_Action() {
  AppendAverage();
  UpdateSpectrumGraph();
}

// ---- Hooks ----------------------------------------------------------------------

void WinCollection::ShowMessage(const std::string& text) {
  CollectionStore::ShowMessage(text);
  Dialogs::instance().MsgBox(Q(text), this);
}

void WinCollection::DocumentChanged(bool modified) {
  if (isWindowModified() != modified) setWindowModified(modified);
}

void WinCollection::TitleChanged(const std::string& title) { setWindowTitle(Q(title) + QStringLiteral("[*]")); }

void WinCollection::CountChanged() {
  emit SpecimenCountChanged();
  // A bulk change shows its count once, with its rows.
  if (UpdateInProgress) {
    countPending_ = true;
    if (pendingRows_.empty()) QTimer::singleShot(0, this, [this] { FlushRows(); });
    return;
  }
  countPending_ = false;
  TxtTotalSpecimens->setText(Q(TotalSpecimensCaption));
}

void WinCollection::ListFocus() { LstIdView->setFocus(); }

void WinCollection::ProgressShow(std::int64_t maximum, const std::string& message) {
  WinProgress::Begin(maximum, Q(message));
}
void WinCollection::ProgressValue(std::int64_t value) { WinProgress::Step(value); }
void WinCollection::ProgressHide() { WinProgress::End(); }
void WinCollection::ProgressMessage(const std::string& message) {
  // Drawn by the next step, which redraws a message that changed.
  WinProgress::Message(Q(message));
}
// What the user does meanwhile waits until the work is done.
void WinCollection::KeepDrawn() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

void WinCollection::RepaintChromaticityGraph() { GraphChromaticity->update(); }

// ---- The list widget follows the model ------------------------------------------

namespace {

// A row of the list widget that keeps no text or picture of its own: it reads
// them from the window's rows when the widget asks, which it does for the
// rows it paints. A change of every row (a recalculation, a column that shows
// something else) then costs the widget one repaint, however many rows there
// are, and a long list holds no second copy of its cells. The widget's rows
// are the model's first rows in the same order (rows waiting to join it come
// after them), so the item's place in the widget is its model row.
class ModelRowItem final : public QTreeWidgetItem {
 public:
  ModelRowItem(const WinCollection& window, std::int64_t row) : window_(window), hint_(static_cast<int>(row)) {}

  QVariant data(int column, int role) const override {
    const bool text = (role == Qt::DisplayRole || role == Qt::EditRole) && column >= 1;
    const bool picture = role == Qt::DecorationRole && column == 0;
    if (!text && !picture) return QTreeWidgetItem::data(column, role);
    const std::int64_t row = Row();
    const SpecimenList& rows = window_.LstId;
    if (row < 0 || row >= rows.RowCount()) return QTreeWidgetItem::data(column, role);
    if (picture) return window_.LstIdView->PictureIcon(rows.RowPicture(row));
    if (column >= rows.ColumnCount()) return QVariant();
    const std::string t = rows.Cell(row, column);
    return t.empty() ? QVariant() : QVariant(CellQ(t));
  }

 private:
  // The place found last, checked before it is used again: rows that were
  // moved or removed make the item look for itself once.
  std::int64_t Row() const {
    QTreeWidget* view = treeWidget();
    if (!view) return -1;
    if (hint_ < 0 || hint_ >= view->topLevelItemCount() || view->topLevelItem(hint_) != this)
      hint_ = view->indexOfTopLevelItem(const_cast<ModelRowItem*>(this));
    return hint_;
  }

  const WinCollection& window_;
  mutable int hint_;
};

}  // namespace

QTreeWidgetItem* WinCollection::MakeRowItem(std::int64_t row) { return new ModelRowItem(*this, row); }

// The items read the rows as they are painted: a changed row only needs the
// list painted again (one repaint for any number of rows).
void WinCollection::ShowRow(std::int64_t /*row*/) { LstIdView->viewport()->update(); }

// During a bulk change (UpdateInProgress) the widget is not touched row by
// row: new and changed rows are noted and shown together by FlushRows, at the
// next change seen with the flag clear or once the event loop runs again.
void WinCollection::RowAppended(std::int64_t row) {
  if (UpdateInProgress || holdRows_ || !pendingRows_.empty()) {
    NoteRow(row);
    return;
  }
  const QSignalBlocker block(LstIdView);
  LstIdView->insertTopLevelItem(static_cast<int>(row), MakeRowItem(row));
}

void WinCollection::NoteRow(std::int64_t row) {
  // Rows noted during a long piece of work that lets the windows repaint join
  // the widget when it is over, not at each repaint.
  if (!flushArmed_) {
    flushArmed_ = true;
    QTimer::singleShot(0, this, [this] {
      flushArmed_ = false;
      if (!holdRows_ && !UpdateInProgress) FlushRows();
    });
  }
  pendingRows_.push_back(row);
}

void WinCollection::FlushRows(const std::function<void(std::int64_t shown, std::int64_t total)>& step) {
  if (countPending_) {
    countPending_ = false;
    TxtTotalSpecimens->setText(Q(TotalSpecimensCaption));
  }
  if (pendingRows_.empty()) return;
  const QSignalBlocker block(LstIdView);
  const int have = LstIdView->topLevelItemCount();
  const auto want = static_cast<int>(LstId.RowCount());
  if (have > 0) ShowRow(0);
  // The windows repaint between two pieces (step), and rows that come
  // meanwhile are noted: the rows still missing are counted again each time.
  const int piece = step ? kRowsPerPiece : std::numeric_limits<int>::max();
  for (int from = have; from < static_cast<int>(LstId.RowCount()); from = LstIdView->topLevelItemCount()) {
    const int to = static_cast<int>(std::min<std::int64_t>(LstId.RowCount(), std::int64_t{from} + piece));
    QList<QTreeWidgetItem*> items;
    items.reserve(to - from);
    for (int r = from; r < to; ++r) items.append(MakeRowItem(r));
    LstIdView->addTopLevelItems(items);
    if (step) step(to - have, std::max(want - have, to - have));
  }
  pendingRows_.clear();
}

void WinCollection::RowRemoved(std::int64_t row) {
  FlushRows();
  const QSignalBlocker block(LstIdView);
  delete LstIdView->takeTopLevelItem(static_cast<int>(row));
}

void WinCollection::RowChanged(std::int64_t row) {
  if (!pendingRows_.empty()) {
    if (!UpdateInProgress && !holdRows_) FlushRows();
    return;
  }
  ShowRow(row);
}

void WinCollection::SelectionChanged() {
  FlushRows();
  const QSignalBlocker block(LstIdView);
  std::vector<bool> sel(static_cast<std::size_t>(LstId.RowCount()));
  for (std::int64_t r = 0; r < LstId.RowCount(); ++r) sel[static_cast<std::size_t>(r)] = LstId.Selected(r);
  LstIdView->SelectRows(sel);
  // A selection the user made in the list keeps the row clicked or moved to
  // current, and the list where it is; only one the program made moves the
  // current row to the first selected, and the list to it.
  if (viewSelecting_) return;
  const std::int64_t cur = LstId.ListIndex();
  if (cur >= 0)
    LstIdView->setCurrentItem(LstIdView->topLevelItem(static_cast<int>(cur)), 0, QItemSelectionModel::NoUpdate);
}

void WinCollection::Reset() {
  pendingRows_.clear();
  const QSignalBlocker block(LstIdView);
  QStringList headings;
  for (const std::string& h : LstId.Headings()) headings << Q(h);
  if (headings.size() != LstIdView->columnCount()) {
    LstIdView->SetHeadings(headings);
    QStringList widths{QStringLiteral("22")};
    for (qsizetype c = 1; c + 1 < headings.size(); ++c) widths << QStringLiteral("*");
    widths << QStringLiteral("0");
    LstIdView->SetColumnWidths(widths.join(u','));
  } else {
    LstIdView->setHeaderLabels(headings);
  }
  // The identifier and the data columns of texts hold names, not numbers.
  for (qsizetype c = 1; c + 1 < headings.size(); ++c) {
    const bool texts = c == 1 || ListColumns::ShowsTexts(LstId.Headings()[static_cast<std::size_t>(c)]);
    LstIdView->SetTextColumn(static_cast<int>(c), texts);
  }
  // The items read their rows when painted: as many items as rows show the
  // rows whatever changed in them, so only a change of their number makes
  // the items again.
  if (LstIdView->topLevelItemCount() != LstId.RowCount()) {
    LstIdView->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(LstId.RowCount()));
    for (std::int64_t r = 0; r < LstId.RowCount(); ++r) items.append(MakeRowItem(r));
    LstIdView->addTopLevelItems(items);
  } else {
    ShowRow(0);
  }
  SortMarkChanged();
  SelectionChanged();
}

// The heading marked is the model's: a mark the list lost (a recalculation
// that changed the sorted column, Unsort, a transposition) goes from the
// heading too, and a sort made by the program shows its mark.
void WinCollection::SortMarkChanged() {
  const auto marked = static_cast<int>(LstId.HeadingIndex());
  if (marked != LstIdView->SortMarkColumn()) LstIdView->SetSortMark(marked, true);
}

void WinCollection::RowsReordered(const std::vector<std::int64_t>& order) {
  FlushRows();
  LstIdView->MoveRows(order);
  SelectionChanged();
}

void WinCollection::ViewSelectionChanged() {
  FlushRows();
  std::vector<bool> sel(static_cast<std::size_t>(LstId.RowCount()), false);
  // The widget's selection as its ranges of rows: one range for Select All,
  // where asking every row whether it is selected costs a lookup each.
  const int rows = std::min(LstIdView->topLevelItemCount(), static_cast<int>(sel.size()));
  for (const QItemSelectionRange& range : LstIdView->selectionModel()->selection())
    if (!range.parent().isValid())
      for (int r = std::max(range.top(), 0); r <= range.bottom() && r < rows; ++r) sel[static_cast<std::size_t>(r)] = true;
  const FlagScope fromView(viewSelecting_, true);
  LstId.SetSelection(sel);
}

// ---- Frames on the background ----------------------------------------------------

void WinCollection::PaintFrames(QWidget* w) {
  QPainter p(w);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(Qt::white, 3));
  const QRect s = SpectrumGraph->geometry().adjusted(-8, -8, 8, 8);
  // The chromaticity frame is as large as the graph, set 8 pixels up and left.
  const QRect g = QRect(GraphChromaticity->x() - 8, GraphChromaticity->y() - 8, GraphChromaticity->width(),
                        GraphChromaticity->height());
  p.setBrush(Qt::white);
  p.drawRoundedRect(s, 8, 8);
  p.drawRoundedRect(g, 8, 8);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Qt::black, 3));
  p.drawRoundedRect(s, 8, 8);
  p.drawRoundedRect(g, 8, 8);
  const QRect pp = PagePanel1->geometry();
  p.drawRoundedRect(QRect(pp.x() - 3, pp.y() - 2, pp.width() + 6, pp.height() + 6), 8, 8);
  SpectrumGraph->NeedsRedrawing = true;
  GraphChromaticity->NeedsRedrawing = true;
}
