#include "graph/win_graph2d.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <algorithm>

#include "app/app.h"
#include "app/app_qt.h"
#include "app/shared_controls.h"
#include "collection/collection_store.h"  // FlagScope
#include "collection/specimen_clipboard.h"
#include "collection/win_collection.h"
#include "collection/window_rules.h"
#include "colour/spec_module.h"
#include "graph/graph2d.h"
#include "platform/anchored_layout.h"
#include "platform/dialogs.h"
#include "platform/number_format.h"
#include "platform/up_down_arrows.h"

namespace {

QPointer<WinGraph2D> gGraph2D;

constexpr int kWidth = 942;
constexpr int kHeight = 563;

Color ToColor(const QColor& c) {
  return Color{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
               static_cast<std::uint8_t>(c.blue())};
}
QColor ToQColor(Color c) { return QColor(c.r, c.g, c.b); }

// The content area: paints the white rounded panel behind the graph.
class Graph2DContent : public QWidget {
 public:
  Graph2DContent(WinGraph2D* owner, QWidget* parent) : QWidget(parent), owner_(owner) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter g(this);
    owner_->Event_Paint(g);
  }

 private:
  WinGraph2D* owner_;
};

int PrimaryScreenWidth() {
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().width() : 0;
}

}  // namespace

std::function<int()> WinGraph2D::ScreenWidth = PrimaryScreenWidth;

// ---- The single window ----

WinGraph2D* WinGraph2D::Instance() {
  if (gGraph2D.isNull()) {
    gGraph2D = new WinGraph2D();
    gGraph2D->Event_Open();
    gGraph2D->show();
  }
  return gGraph2D.data();
}

WinGraph2D* WinGraph2D::Existing() { return gGraph2D.data(); }

WinGraph2D::WinGraph2D(QWidget* parent) : QMainWindow(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  MenuBar1().AttachTo(this);
  setWindowTitle(QStringLiteral("Graph 2D"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowMaximizeButtonHint);
  SetFrameKind(this, FrameKind::Document);
  content_ = new Graph2DContent(this, this);
  content_->setAutoFillBackground(true);
  QPalette pal = content_->palette();
  pal.setColor(QPalette::Window, QColor(204, 204, 204));
  content_->setPalette(pal);
  content_->resize(kWidth, kHeight);
  setCentralWidget(content_);
  placement_ = new AnchoredLayout(content_, QSize(kWidth, kHeight));
  CreateControls();
  // With no collection window to keep a page setup, the window's own serves.
  ClrGraph->OwnPrintSettings = &PrintSettings;
  BindEvents();
  LstGraphSets_Open();
  const int bar = menuBar() ? menuBar()->sizeHint().height() : 0;
  setMinimumSize(kWidth, kHeight + bar);
  setMaximumSize(32000, 32000);
  resize(kWidth, kHeight + bar);
}

WinGraph2D::~WinGraph2D() = default;

void WinGraph2D::BindEvents() {
  connect(BvlGraph2D, &QToolButton::clicked, this, [this] { BvlGraph2D_Action(); });
  connect(BvlGroup2D, &QToolButton::clicked, this, [this] { BvlGroup2D_Action(); });
  connect(BvlLocus2D, &QToolButton::clicked, this, [this] { BvlLocus2D_Action(); });
  // Clearing a popup (index -1) is no choice.
  auto onChoice = [this](QComboBox* c, void (WinGraph2D::*handler)()) {
    connect(c, &QComboBox::currentIndexChanged, this, [this, handler](int i) {
      if (i >= 0) (this->*handler)();
    });
  };
  onChoice(PopHAxis, &WinGraph2D::PopHAxis_Change);
  onChoice(PopVAxis, &WinGraph2D::PopVAxis_Change);
  onChoice(PopPairGroup, &WinGraph2D::PopPairGroup_Change);
  onChoice(PopLocus, &WinGraph2D::PopLocus_Change);
  auto onToggle = [this](QAbstractButton* b, void (WinGraph2D::*handler)()) {
    connect(b, &QAbstractButton::toggled, this, [this, handler] { (this->*handler)(); });
  };
  onToggle(ChkShowGrid, &WinGraph2D::ChkShowGrid_Action);
  onToggle(RdoSpecimen, &WinGraph2D::RdoSpecimen_Action);
  onToggle(RdoMarker, &WinGraph2D::RdoMarker_Action);
  onToggle(ChkPair, &WinGraph2D::ChkPair_Action);
  onToggle(ChkConnect, &WinGraph2D::ChkConnect_Action);
  onToggle(ChkJoin, &WinGraph2D::ChkJoin_Action);
  onToggle(ChkArrowHeads, &WinGraph2D::ChkArrowHeads_Action);
  onToggle(ChkShowLocus, &WinGraph2D::ChkShowLocus_Action);
  auto onArrows = [this](UpDownArrows* a, void (WinGraph2D::*up)(), void (WinGraph2D::*down)()) {
    connect(a, &UpDownArrows::Up, this, [this, up] { (this->*up)(); });
    connect(a, &UpDownArrows::Down, this, [this, down] { (this->*down)(); });
  };
  onArrows(ArwMarkerSize, &WinGraph2D::ArwMarkerSize_Up, &WinGraph2D::ArwMarkerSize_Down);
  onArrows(ArwPairLineWidth, &WinGraph2D::ArwPairLineWidth_Up, &WinGraph2D::ArwPairLineWidth_Down);
  onArrows(ArwConnectLineWidth, &WinGraph2D::ArwConnectLineWidth_Up, &WinGraph2D::ArwConnectLineWidth_Down);
  onArrows(ArwArrowLength, &WinGraph2D::ArwArrowLength_Up, &WinGraph2D::ArwArrowLength_Down);
  onArrows(ArwArrowWidth, &WinGraph2D::ArwArrowWidth_Up, &WinGraph2D::ArwArrowWidth_Down);
  onArrows(ArwLocusLineWidth, &WinGraph2D::ArwLocusLineWidth_Up, &WinGraph2D::ArwLocusLineWidth_Down);
  auto onWell = [this](ColorSelector* w, bool (WinGraph2D::*handler)(int, int)) {
    connect(w, &ColorSelector::mouseDown, this, [this, handler] { (this->*handler)(0, 0); });
  };
  onWell(CSelGrid, &WinGraph2D::CSelGrid_MouseDown);
  onWell(CSelBackground, &WinGraph2D::CSelBackground_MouseDown);
  onWell(CSelMarker, &WinGraph2D::CSelMarker_MouseDown);
  onWell(CSelMarkerOutline, &WinGraph2D::CSelMarkerOutline_MouseDown);
  onWell(CSelConnect, &WinGraph2D::CSelConnect_MouseDown);
  onWell(CSelPair, &WinGraph2D::CSelPair_MouseDown);
  onWell(CSelLocus, &WinGraph2D::CSelLocus_MouseDown);
  // Focus-out handlers run whether or not the text changed.
  for (QLineEdit* f : {FldTitle, FldMarkerSize, FldPairLineWidth, FldConnectLineWidth, FldArrowLength, FldArrowWidth,
                       FldLocusLineWidth})
    f->installEventFilter(this);
  // Cell changes made by the window itself run with the lists' signals blocked.
  connect(LstGraphSets, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    LstGraphSets_CellAction(LstGraphSets->indexOfTopLevelItem(item), column);
  });
  connect(LstGraphSets, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int column) {
    LstGraphSets_CellClick(LstGraphSets->indexOfTopLevelItem(item), column, 0, 0);
  });
  connect(LstGraphSets, &QTreeWidget::itemSelectionChanged, this, [this] { SelectedRowChanged(); });
  connect(LstSpecimens, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    LstSpecimens_CellAction(LstSpecimens->indexOfTopLevelItem(item), column);
  });
  LstGraphSets->DropText = [this](const QString& text) { LstGraphSets_DropObject(text); };
  LstGraphSets->KeyDown = [this](int key, const QString& text) {
    return LstGraphSets_KeyDown(key == Qt::Key_Backspace ? QString(QChar(8)) : text);
  };
}

bool WinGraph2D::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    if (watched == FldTitle) FldTitle_LostFocus();
    if (watched == FldMarkerSize) FldMarkerSize_LostFocus();
    if (watched == FldPairLineWidth) FldPairLineWidth_LostFocus();
    if (watched == FldConnectLineWidth) FldConnectLineWidth_LostFocus();
    if (watched == FldArrowLength) FldArrowLength_LostFocus();
    if (watched == FldArrowWidth) FldArrowWidth_LostFocus();
    if (watched == FldLocusLineWidth) FldLocusLineWidth_LostFocus();
  }
  return QMainWindow::eventFilter(watched, event);
}

void WinGraph2D::changeEvent(QEvent* e) {
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) AppWindows::BringToFront(this);
  QMainWindow::changeEvent(e);
}

// ---- Window events ----

void WinGraph2D::Event_Open() {
  // The Show columns take check boxes from the rows the window adds.
  Locus.LocusColor = Color{0, 0, 0};
  Locus.LocusLineWidth = 1;
  Locus.LocusType = 0;
  // The line wells show the colours their lines are drawn in: the locus's,
  // and the connecting lines' that the next set takes.
  CSelLocus->SetColor(ToQColor(Locus.LocusColor));
  CSelConnect->SetColor(ToQColor(Graph2DRules::PanelAttributes{}.LineColor));
  aspect_ratio = static_cast<double>(content_->height()) / static_cast<double>(content_->width());
  InitializeGraph();
}

void WinGraph2D::InitializeGraph() {
  Axes.Fill();
  Graph2DRules::SetUpGraph(*ClrGraph, Axes, ScreenWidth ? ScreenWidth() : 0);
}

void WinGraph2D::Event_Resizing() {
  // A maximised or full-screen window takes the screen's shape.
  if (isMaximized() || isFullScreen()) return;
  int w = content_->width(), h = content_->height();
  // The content may grow only as far as the screen's available area reaches
  // from where the window's frame begins (never below its minimum).
  int maxW = 0, maxH = 0;
  if (const QScreen* s = screen()) {
    const QRect area = s->availableGeometry();
    const QRect frame = frameGeometry();
    const int extraW = frame.width() - content_->width(), extraH = frame.height() - content_->height();
    const int minW = minimumWidth() - (width() - content_->width());
    const int minH = minimumHeight() - (height() - content_->height());
    maxW = std::max(minW, area.right() + 1 - std::max(frame.left(), area.left()) - extraW);
    maxH = std::max(minH, area.bottom() + 1 - std::max(frame.top(), area.top()) - extraH);
  }
  Graph2DRules::KeepAspectWithin(aspect_ratio, w, h, maxW, maxH);
  if (w != content_->width() || h != content_->height())
    resize(width() + w - content_->width(), height() + h - content_->height());
}

void WinGraph2D::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  if (resizing_ || aspect_ratio <= 0) return;
  resizing_ = true;
  Event_Resizing();
  resizing_ = false;
}

void WinGraph2D::Event_Paint(QPainter& g) {
  const QRect r = ClrGraph->geometry().adjusted(-8, -8, 8, 8);
  g.setRenderHint(QPainter::Antialiasing, true);
  g.setPen(QPen(Qt::black, 3));
  g.setBrush(Qt::white);
  g.drawRoundedRect(r, 8, 8);
  ClrGraph->NeedsRedrawing = true;
}

void WinGraph2D::Event_EnableMenuItems() {
  if (QAction* a = EditCopy()) a->setEnabled(true);
  if (QAction* a = EditPaste()) a->setEnabled(true);
  if (QAction* a = FileSaveGraph()) a->setEnabled(true);
  if (QAction* a = FilePrint()) a->setText(QStringLiteral("Print Graph.."));
  if (QAction* a = FilePageSetup()) a->setEnabled(true);
  if (QAction* a = FilePrint()) a->setEnabled(true);
  ClrGraph->Event_EnableMenuItems(FileSaveGraph(), FilePageSetup(), FilePrint());
}

void WinGraph2D::Event_Close() {
  if (QAction* a = FilePrint()) a->setText(QStringLiteral("Print.."));
}

void WinGraph2D::closeEvent(QCloseEvent* e) {
  Event_Close();
  QMainWindow::closeEvent(e);
}

bool WinGraph2D::HandleMenuCommand(const QString& item) {
  if (item == u"FilePrint") return _FilePrint_Action();
  if (item == u"FilePageSetup") return _FilePageSetup_Action();
  if (item == u"FileSaveGraph") return _FileSaveGraph_Action();
  return false;
}

bool WinGraph2D::_FilePrint_Action() {
  ClrGraph->PrintGraph();
  return true;
}

bool WinGraph2D::_FilePageSetup_Action() {
  QPrinter printer(QPrinter::HighResolution);
  if (GraphPrintDialogs::instance().PageSetup(printer, this))
    PrintSettings = SerializePageSetup(printer.pageLayout(), printer.printerName());
  return true;
}

bool WinGraph2D::_FileSaveGraph_Action() {
  ClrGraph->SaveGraph();
  return true;
}

// ---- Page buttons ----

void WinGraph2D::PageButton(int page, QToolButton* pressed) {
  Pnl2DProperties->setCurrentIndex(page);
  for (QToolButton* b : {BvlGraph2D, BvlGroup2D, BvlLocus2D})
    if (b != pressed) b->setChecked(false);
  pressed->setChecked(true);
}

void WinGraph2D::BvlGraph2D_Action() { PageButton(0, BvlGraph2D); }
void WinGraph2D::BvlGroup2D_Action() { PageButton(1, BvlGroup2D); }
void WinGraph2D::BvlLocus2D_Action() { PageButton(2, BvlLocus2D); }

// ---- Common steps ----

int WinGraph2D::SelectedSetRow() const {
  const QList<QTreeWidgetItem*> items = LstGraphSets->selectedItems();
  return items.isEmpty() ? -1 : LstGraphSets->indexOfTopLevelItem(items.front());
}

G2DGroup* WinGraph2D::SelectedGroup() {
  const int r = SelectedSetRow();
  if (r < 0 || static_cast<std::size_t>(r) >= ClrGraph->DataGroups.size()) return nullptr;
  return &ClrGraph->DataGroups[static_cast<std::size_t>(r)];
}

void WinGraph2D::Repaint() {
  // The graph's own repaint does not always pass the window's paint handler.
  ClrGraph->NeedsRedrawing = true;
  ClrGraph->RequestRepaint();
  content_->update();
}

void WinGraph2D::StoreInSelected(const std::function<void(G2DGroup&)>& store) {
  G2DGroup* g = SelectedGroup();
  if (!g || Updating) return;
  store(*g);
  Repaint();
}

void WinGraph2D::StepField(QLineEdit* field, bool up, std::int64_t upperBound, FieldStore store) {
  const std::int64_t w = Graph2DRules::StepArrow(Platform::TextToNumber(field->text()), up, upperBound);
  field->setText(Platform::IntToText(w));
  if (G2DGroup* g = SelectedGroup()) {
    (this->*store)(*g, static_cast<double>(w));
    Repaint();
  }
}

void WinGraph2D::StoreTyped(QLineEdit* field, FieldStore store) {
  const double v = Platform::TextToNumber(field->text());
  StoreInSelected([&](G2DGroup& g) { (this->*store)(g, v); });
}

void WinGraph2D::StoreSize(G2DGroup& g, double v) {
  g.Size = v;
  for (G2DPoint& p : g.Group) p.Size = v;
}

bool WinGraph2D::PickForSelected(ColorSelector* well, const QString& prompt,
                                 const std::function<void(G2DGroup&, Color)>& store) {
  // A cancelled picker leaves the well's colour, which is stored all the same.
  well->PickColor(prompt);
  if (G2DGroup* g = SelectedGroup()) {
    store(*g, ToColor(well->Color()));
    Repaint();
  }
  return true;
}

// ---- Graph page ----

void WinGraph2D::PopHAxis_Change() {
  Graph2DRules::ApplyAxisQuantity(*ClrGraph, Axes, true, PopHAxis->currentIndex(), setlist);
  DrawLocus();
  Repaint();
}

void WinGraph2D::PopVAxis_Change() {
  Graph2DRules::ApplyAxisQuantity(*ClrGraph, Axes, false, PopVAxis->currentIndex(), setlist);
  DrawLocus();
  Repaint();
}

void WinGraph2D::FldTitle_LostFocus() {
  ClrGraph->TitleText = FldTitle->text().toStdString();
  Repaint();
}

void WinGraph2D::ChkShowGrid_Action() {
  ClrGraph->ShowGridH = ChkShowGrid->isChecked();
  ClrGraph->ShowGridV = ChkShowGrid->isChecked();
  Repaint();
}

bool WinGraph2D::CSelGrid_MouseDown(int, int) {
  if (Updating) return true;
  CSelGrid->PickColor(QStringLiteral("Select the grid color"));
  ClrGraph->GridLineColor = ToColor(CSelGrid->Color());
  ClrGraph->AxesColor = ToColor(CSelGrid->Color());
  Repaint();
  return true;
}

bool WinGraph2D::CSelBackground_MouseDown(int, int) {
  if (Updating) return true;
  CSelBackground->PickColor(QStringLiteral("Select the background color"));
  ClrGraph->ScaleLineRectFillColor = ToColor(CSelBackground->Color());
  Repaint();
  return true;
}

// ---- Group page ----

void WinGraph2D::FldMarkerSize_LostFocus() { StoreTyped(FldMarkerSize, &WinGraph2D::StoreSize); }
void WinGraph2D::FldPairLineWidth_LostFocus() { StoreTyped(FldPairLineWidth, &WinGraph2D::StorePairLineWidth); }
void WinGraph2D::FldConnectLineWidth_LostFocus() { StoreTyped(FldConnectLineWidth, &WinGraph2D::StoreLineWidth); }
void WinGraph2D::FldArrowLength_LostFocus() { StoreTyped(FldArrowLength, &WinGraph2D::StoreArrowLength); }
void WinGraph2D::FldArrowWidth_LostFocus() { StoreTyped(FldArrowWidth, &WinGraph2D::StoreArrowWidth); }

void WinGraph2D::RdoSpecimen_Action() {
  StoreInSelected([this](G2DGroup& g) { g.DrawWithGroupAttributes = !RdoSpecimen->isChecked(); });
}
void WinGraph2D::RdoMarker_Action() {
  StoreInSelected([this](G2DGroup& g) { g.DrawWithGroupAttributes = RdoMarker->isChecked(); });
}
void WinGraph2D::ChkPair_Action() {
  StoreInSelected([this](G2DGroup& g) { g.Pair = ChkPair->isChecked(); });
}
void WinGraph2D::ChkConnect_Action() {
  StoreInSelected([this](G2DGroup& g) { g.Connect = ChkConnect->isChecked(); });
}
void WinGraph2D::ChkJoin_Action() {
  StoreInSelected([this](G2DGroup& g) { g.JoinEnds = ChkJoin->isChecked(); });
}
void WinGraph2D::ChkArrowHeads_Action() {
  StoreInSelected([this](G2DGroup& g) { g.Arrows = ChkArrowHeads->isChecked(); });
}
void WinGraph2D::PopPairGroup_Change() {
  StoreInSelected([this](G2DGroup& g) { g.PairGroup = PopPairGroup->currentIndex(); });
}

bool WinGraph2D::CSelMarker_MouseDown(int, int) {
  return PickForSelected(CSelMarker, QStringLiteral("Select the marker color"),
                         [](G2DGroup& g, Color c) { g.FillColor = c; });
}
bool WinGraph2D::CSelMarkerOutline_MouseDown(int, int) {
  return PickForSelected(CSelMarkerOutline, QStringLiteral("Select the marker outline color"),
                         [](G2DGroup& g, Color c) {
                           g.OutlineColor = c;
                           for (G2DPoint& p : g.Group) p.OutlineColor = c;
                         });
}
bool WinGraph2D::CSelConnect_MouseDown(int, int) {
  return PickForSelected(CSelConnect, QStringLiteral("Select the connection line color"),
                         [](G2DGroup& g, Color c) { g.LineColor = c; });
}
bool WinGraph2D::CSelPair_MouseDown(int, int) {
  return PickForSelected(CSelPair, QStringLiteral("Select the pair line color"),
                         [](G2DGroup& g, Color c) { g.PairLineColor = c; });
}

// ---- Locus page ----

void WinGraph2D::DrawLocus() {
  Graph2DRules::DrawLocus(*ClrGraph, Locus, PopHAxis->currentIndex(), PopVAxis->currentIndex());
}

void WinGraph2D::LocusUpdate() {
  if (Locus.ShowLocus)
    DrawLocus();
  else
    ClrGraph->DeleteAllRegions();
  Repaint();
}

void WinGraph2D::ChkShowLocus_Action() {
  Locus.ShowLocus = ChkShowLocus->isChecked();
  LocusUpdate();
}

void WinGraph2D::PopLocus_Change() {
  Locus.LocusType = PopLocus->currentIndex();
  if (!Locus.ShowLocus) return;
  DrawLocus();
  Repaint();
}

bool WinGraph2D::CSelLocus_MouseDown(int, int) {
  CSelLocus->PickColor(QStringLiteral("Select the spectral locus line color"));
  Locus.LocusColor = ToColor(CSelLocus->Color());
  if (Locus.ShowLocus) {
    DrawLocus();
    Repaint();
  }
  return true;
}

void WinGraph2D::StepLocusWidth(bool up) {
  const std::int64_t w = Graph2DRules::StepArrow(Platform::TextToNumber(FldLocusLineWidth->text()), up, 9);
  FldLocusLineWidth->setText(Platform::IntToText(w));
  Locus.LocusLineWidth = w;
  LocusUpdate();
}

void WinGraph2D::FldLocusLineWidth_LostFocus() {
  // Stored as typed, truncated; the field keeps the text.
  Locus.LocusLineWidth = SpecModule::TruncToInt64(Platform::TextToNumber(FldLocusLineWidth->text()));
  LocusUpdate();
}

// ---- Graph sets ----

Graph2DRules::PanelAttributes WinGraph2D::PanelNow() const {
  Graph2DRules::PanelAttributes p;
  p.Size = Platform::TextToNumber(FldMarkerSize->text());
  p.FillColor = ToColor(CSelMarker->Color());
  p.PointOutlineColor = ToColor(CSelMarkerOutline->Color());
  p.DrawWithGroupAttributes = RdoMarker->isChecked();
  p.LineWidth = Platform::TextToNumber(FldConnectLineWidth->text());
  p.LineColor = ToColor(CSelConnect->Color());
  p.Connect = ChkConnect->isChecked();
  p.JoinEnds = ChkJoin->isChecked();
  p.Pair = ChkPair->isChecked();
  p.PairLineColor = ToColor(CSelPair->Color());
  p.ArrowLength = Platform::TextToNumber(FldArrowLength->text());
  p.ArrowWidth = Platform::TextToNumber(FldArrowWidth->text());
  return p;
}

void WinGraph2D::AddSet(const std::vector<const Specimen*>& specimens, bool focusList) {
  const int n = LstGraphSets->topLevelItemCount();
  const std::string name = std::string("Untitled-").append(std::to_string(n));
  Sets.Append(*ClrGraph, name, specimens, PanelNow(), PopHAxis->currentIndex(), PopVAxis->currentIndex());
  // The graph could not keep the set: nothing of it stays.
  if (Sets.Count() != n + 1) return;
  {
    const QSignalBlocker block(LstGraphSets);
    auto* row = new QTreeWidgetItem();
    row->setCheckState(0, Qt::Checked);
    row->setText(1, QString::fromStdString(name));
    LstGraphSets->addTopLevelItem(row);
    LstGraphSets->clearSelection();
    LstGraphSets->setCurrentItem(row);
    row->setSelected(true);
  }
  loadedRow_ = n;
  FillSpecimenList(n);
  RebuildPairPopup();
  if (focusList) LstGraphSets->setFocus();
  DrawLocus();
  Repaint();
}

void WinGraph2D::FillSpecimenList(int r) {
  const QSignalBlocker block(LstSpecimens);
  LstSpecimens->clear();
  if (r < 0 || static_cast<std::size_t>(r) >= setlist.size() || static_cast<std::size_t>(r) >= ClrGraph->DataGroups.size())
    return;
  const SpecimenGroup& set = setlist[static_cast<std::size_t>(r)];
  const std::vector<G2DPoint>& points = ClrGraph->DataGroups[static_cast<std::size_t>(r)].Group;
  const std::size_t n = std::min(points.size(), static_cast<std::size_t>(set.Specimens.Count()));
  QList<QTreeWidgetItem*> rows;
  rows.reserve(static_cast<qsizetype>(n));
  for (std::size_t j = 0; j < n; ++j) {
    const Specimen& s = *set.Specimens.vec()[j];
    auto* row = new QTreeWidgetItem();
    row->setIcon(0, LstSpecimens->PictureIcon(SpecModule::MakeColorBox(s, s.observer)));
    row->setCheckState(1, points[j].Visible ? Qt::Checked : Qt::Unchecked);
    row->setText(2, QString::fromStdString(s.Id1));
    rows.push_back(row);
  }
  LstSpecimens->addTopLevelItems(rows);
}

void WinGraph2D::LoadGroupPage(int r) {
  if (r < 0 || static_cast<std::size_t>(r) >= ClrGraph->DataGroups.size()) return;
  const G2DGroup& g = ClrGraph->DataGroups[static_cast<std::size_t>(r)];
  const FlagScope loading(Updating, true);
  auto number = [](QLineEdit* f, double v) { f->setText(Platform::NumberToText(v)); };
  if (g.DrawWithGroupAttributes) {
    RdoMarker->setChecked(true);
    RdoSpecimen->setChecked(false);
  } else {
    RdoMarker->setChecked(false);
    RdoSpecimen->setChecked(true);
  }
  CSelMarker->SetColor(ToQColor(g.FillColor));
  number(FldMarkerSize, g.Size);
  CSelMarkerOutline->SetColor(ToQColor(g.OutlineColor));
  ChkConnect->setChecked(g.Connect);
  ChkJoin->setChecked(g.JoinEnds);
  CSelConnect->SetColor(ToQColor(g.LineColor));
  number(FldConnectLineWidth, g.LineWidth);
  ChkPair->setChecked(g.Pair);
  PopPairGroup->setCurrentIndex(g.PairGroup >= 0 && g.PairGroup < PopPairGroup->count()
                                    ? static_cast<int>(g.PairGroup)
                                    : -1);
  CSelPair->SetColor(ToQColor(g.PairLineColor));
  number(FldPairLineWidth, g.PairLineWidth);
  ChkArrowHeads->setChecked(g.Arrows);
  number(FldArrowLength, g.ArrowLength);
  number(FldArrowWidth, g.ArrowWidth);
}

void WinGraph2D::SelectedRowChanged() {
  // Whichever way the row changed (click or keyboard), the specimen list and
  // the Group page show the set that the page's handlers act on.
  const int r = SelectedSetRow();
  if (r < 0) {
    loadedRow_ = -1;
    return;
  }
  if (r == loadedRow_) return;
  loadedRow_ = r;
  FillSpecimenList(r);
  LoadGroupPage(r);
}

void WinGraph2D::RebuildPairPopup() {
  const QSignalBlocker block(PopPairGroup);
  PopPairGroup->clear();
  for (int i = 0; i < LstGraphSets->topLevelItemCount(); ++i) PopPairGroup->addItem(LstGraphSets->topLevelItem(i)->text(1));
  PopPairGroup->setCurrentIndex(-1);
}

void WinGraph2D::LstGraphSets_Open() { LstGraphSets->setAcceptDrops(true); }

void WinGraph2D::LstGraphSets_DropObject(const QString& text) {
  if (text.isEmpty()) return;
  WinCollection* F = App::GetFrontDocWindow();
  if (!F) return;
  // Dropped text may come from anywhere: every field must name a specimen of
  // the front collection, or nothing of the graph changes.
  const auto indexes = CollectionRules::ParseDropText(text.toStdString(), F->spec.Count());
  if (!indexes || indexes->empty()) return;
  std::vector<const Specimen*> specimens;
  specimens.reserve(indexes->size());
  for (std::int64_t k : *indexes) {
    const Specimen* s = F->spec(k).get();
    if (!s) return;
    specimens.push_back(s);
  }
  AddSet(specimens, true);
}

void WinGraph2D::ProcessPasteString(const QString& text) {
  const Graph2DRules::PasteResult pasted = Graph2DRules::ReadPaste(text.toStdString());
  // A paste that gives no specimen makes no set: it says so instead.
  if (!pasted.taken.empty()) {
    std::vector<const Specimen*> specimens;
    specimens.reserve(pasted.taken.size());
    for (const auto& s : pasted.taken) specimens.push_back(s.get());
    AddSet(specimens, false);
  }
  if (const std::string message = SpecimenClipboard::PasteMessage(pasted.taken.size(), pasted.problems);
      !message.empty())
    Dialogs::instance().MsgBox(QString::fromStdString(message), this);
}

bool WinGraph2D::LstGraphSets_CellClick(int row, int column, int, int) {
  if (row >= 0) {
    loadedRow_ = row;
    FillSpecimenList(row);
    LoadGroupPage(row);
  }
  if (column == 1 && row >= 0) {
    QTreeWidgetItem* item = LstGraphSets->topLevelItem(row);
    {
      const QSignalBlocker block(LstGraphSets);
      item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    LstGraphSets->editItem(item, 1);
  }
  return false;
}

void WinGraph2D::LstGraphSets_CellAction(int row, int column) {
  if (row < 0) return;
  if (column == 0) {
    const auto r = static_cast<std::size_t>(row);
    if (r >= ShowGraphSet.size() || r >= ClrGraph->DataGroups.size()) return;
    const bool shown = LstGraphSets->topLevelItem(row)->checkState(0) == Qt::Checked;
    ShowGraphSet[r] = shown;
    ClrGraph->DataGroups[r].Visible = shown;
  } else if (column == 1) {
    RebuildPairPopup();
  }
  Repaint();
}

void WinGraph2D::LstSpecimens_CellAction(int row, int column) {
  if (column != 1 || row < 0) return;
  G2DGroup* g = SelectedGroup();
  if (!g || static_cast<std::size_t>(row) >= g->Group.size()) return;
  g->Group[static_cast<std::size_t>(row)].Visible = LstSpecimens->topLevelItem(row)->checkState(1) == Qt::Checked;
  Repaint();
}

bool WinGraph2D::LstGraphSets_KeyDown(const QString& key) {
  if (key != QString(QChar(8)) && key != QLatin1String("u")) return false;
  QuestionRequest q;
  q.message = QStringLiteral("Do you want to delete the selected group from the graph");
  q.explanation = QStringLiteral("This operation cannot be undone.");
  q.actionCaption = QStringLiteral("Delete");
  q.cancelCaption = QStringLiteral("Cancel");
  q.parent = this;
  if (Dialogs::instance().Ask(q) == DialogButton::Action) DeleteGroups();
  return true;
}

void WinGraph2D::DeleteGroups() {
  const FlagScope deleting(Updating, true);
  const int rows = LstGraphSets->topLevelItemCount();
  std::vector<bool> selected(static_cast<std::size_t>(rows), false);
  for (int i = 0; i < rows; ++i) selected[static_cast<std::size_t>(i)] = LstGraphSets->topLevelItem(i)->isSelected();
  const std::vector<std::int64_t> removed = Sets.Delete(*ClrGraph, selected);
  if (!removed.empty()) {
    const QSignalBlocker block(LstGraphSets);
    for (std::int64_t i : removed) delete LstGraphSets->takeTopLevelItem(static_cast<int>(i));
    // Qt makes a neighbouring row current when one goes; no set is selected afterwards.
    LstGraphSets->clearSelection();
    LstGraphSets->setCurrentItem(nullptr);
    loadedRow_ = -1;
    RebuildPairPopup();
  }
  Repaint();
}
