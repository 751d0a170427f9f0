#include "difference/win_difference.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>

#include "app/app.h"
#include "app/app_qt.h"
#include "app/color_patch.h"
#include "app/list_copy_paste.h"
#include "app/shell_windows.h"
#include "collection/specimen_list_mirror.h"
#include "colour/spec_module.h"
#include "collection/win_collection.h"
#include "collection/window_rules.h"
#include "difference/diff_links.h"
#include "graph/graph2d.h"
#include "platform/anchored_layout.h"
#include "platform/dialogs.h"
#include "platform/felt_progress.h"

namespace {

QPointer<WinDifference> gDifference;

QString Q(const std::string& s) { return QString::fromStdString(s); }

QColor ToQ(Color c) { return QColor(c.r, c.g, c.b); }

// Marks a drag of the window's own test rows; it names no collection
// specimens, so no list (this one's other list, or a collection's) can read
// it as indexes.
const QString kOwnRowsDrag = QStringLiteral("difference test rows");

}  // namespace

// ---- The single instance ----------------------------------------------------------------

WinDifference* WinDifference::Instance() {
  if (gDifference.isNull()) {
    gDifference = new WinDifference();
    gDifference->Event_Open();
    gDifference->show();
  }
  return gDifference.data();
}

WinDifference* WinDifference::Existing() { return gDifference.data(); }

WinDifference::WinDifference() : QMainWindow(nullptr) {
  setAttribute(Qt::WA_DeleteOnClose);
  Layout();
  CreateControls();
  refMirror_ = std::make_unique<SpecimenListMirror>(LstReference, LstReferenceView);
  testMirror_ = std::make_unique<SpecimenListMirror>(LstTest, LstTestView);
  testMirror_->Painted = [this](std::int64_t row, int column) -> QString {
    if (column != 2) return {};
    return Q(PassFailCell(row));
  };
  BindEvents();
  PanelChanged();
}

WinDifference::~WinDifference() {
  // The mirrors leave the models before the views go.
  refMirror_.reset();
  testMirror_.reset();
  DiffGraphModel = nullptr;
}

void WinDifference::BindEvents() {
  connect(BvlInspector, &QToolButton::clicked, this, [this] { BvlInspector_Action(); });
  connect(BtnShowChart, &QPushButton::clicked, this, [this] { BtnShowChart_Action(); });
  LstReference.OnSelectionChange = [this] { LstReference_Change(); };
  LstTest.OnSelectionChange = [this] { LstTest_Change(); };
  LstReferenceView->KeyDown = [this](int key, const QString&) { return LstReference_KeyDown(key); };
  LstTestView->KeyDown = [this](int key, const QString&) { return LstTest_KeyDown(key); };
  LstReferenceView->DropText = [this](const QString& t) { LstReference_DropObject(t); };
  LstTestView->DropText = [this](const QString& t) { LstTest_DropObject(t); };
  LstTestView->DragText = [] { return kOwnRowsDrag; };
  LstTestView->ReorderRows = [this](int target) { LstTest_DragReorderRows(target); };
  LstReferenceView->installEventFilter(this);
  LstTestView->installEventFilter(this);
  content_->installEventFilter(this);
  // Row i of both lists stays side by side when the test list scrolls.
  connect(LstTestView->verticalScrollBar(), &QScrollBar::valueChanged, this,
          [this](int v) { LstReferenceView->verticalScrollBar()->setValue(v); });
}

// ---- Window events ------------------------------------------------------------------------

void WinDifference::Event_Open() {
  OpenSettings();
  const QScreen* screen = QGuiApplication::primaryScreen();
  SetUpDiffGraph(*DiffGraph, screen ? screen->geometry().width() : 0);
  PanelChanged();
}

void WinDifference::Event_Activate() {
  if (QAction* exp = MenuBar1().Item(QStringLiteral("FileMenu"), QStringLiteral("FileExport")))
    exp->setText(QStringLiteral("Export Differences..."));
  AppWindows::BringToFront(this);
}

void WinDifference::Event_Close() { DiffLinks::CloseDiffInspector(); }

void WinDifference::Event_EnableMenuItems() {
  MenuBar1Type& bar = MenuBar1();
  // A bar without one of the items leaves the others as they were set.
  if (QAction* paste = bar.Item(QStringLiteral("EditMenu"), QStringLiteral("EditPaste"))) paste->setEnabled(true);
  if (QAction* exp = bar.Item(QStringLiteral("FileMenu"), QStringLiteral("FileExport")))
    exp->setEnabled(EnableDiffExport);
  if (QAction* copy = bar.Item(QStringLiteral("EditMenu"), QStringLiteral("EditCopy")))
    copy->setEnabled(EnableDiffExport);
}

bool WinDifference::_FileExport_Action() {
  if (QWidget* dialog = DiffLinks::WinDiffExport()) {
    dialog->show();
    dialog->raise();
  }
  return false;
}

bool WinDifference::HandleMenuCommand(const QString& item) {
  if (item == u"FileExport") {
    _FileExport_Action();
    // The window served the command; nothing else acts on it.
    return true;
  }
  return false;
}

void WinDifference::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Event_Activate();
  QMainWindow::changeEvent(event);
}

void WinDifference::closeEvent(QCloseEvent* event) {
  Event_Close();
  event->accept();
}

bool WinDifference::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (watched == LstReferenceView) LstReference_GotFocus();
    if (watched == LstTestView) LstTest_GotFocus();
  }
  if (watched == content_ && event->type() == QEvent::Paint) PaintGraphPanel(content_);
  return QMainWindow::eventFilter(watched, event);
}

void WinDifference::PaintGraphPanel(QWidget* content) {
  QPainter p(content);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QRect g = DiffGraph->geometry();
  const PanelRect r = DiffGraphPanel(g.x(), g.y(), g.width(), g.height());
  const QRect rect(r.left, r.top, r.width, r.height);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRoundedRect(rect, 8, 8);
  p.setPen(QPen(Qt::black, 3));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(rect, 8, 8);
  // The graph is painted after this panel in the same pass; asking for
  // another paint from here would repaint the window for ever.
  DiffGraph->NeedsRedrawing = true;
}

// ---- Model hooks ---------------------------------------------------------------------------

void WinDifference::ShowMessage(const std::string& text) {
  Messages.push_back(text);
  Dialogs::instance().MsgBox(Q(text));
}

void WinDifference::PanelChanged() {
  if (!content_) return;
  for (const auto& [name, label] : Labels) {
    QLabel* l = LabelControl(Q(name));
    if (!l) continue;
    l->setText(Q(label.text));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, ToQ(label.colour));
    l->setPalette(p);
  }
  if (PnlDensity) PnlDensity->setCurrentIndex(static_cast<int>(PnlDensityValue));
  if (ColorPatch1) ColorPatch1->setVisible(PatchVisible);
  if (testMirror_) {
    testMirror_->RefreshPainted();
    // The verdicts are painted bold in their colours.
    for (int r = 0; r < LstTestView->topLevelItemCount(); ++r) {
      QTreeWidgetItem* item = LstTestView->topLevelItem(r);
      const QString t = item->text(2);
      // "n/a" is no verdict: it stays plain.
      QFont f = item->font(2);
      f.setBold(t == u"Pass" || t == u"Fail");
      item->setFont(2, f);
      item->setForeground(2, t == u"Pass"   ? ToQ(DiffColours::kPassCell)
                             : t == u"Fail" ? ToQ(DiffColours::kFailCell)
                                            : QColor(Qt::black));
    }
  }
}

void WinDifference::RepaintGraph() {
  if (DiffGraph) DiffGraph->update();
}

void WinDifference::RepaintPatch() {
  if (!ColorPatch1) return;
  ColorPatch1->RefSpecimen = PatchRefSpecimen;
  ColorPatch1->TestSpecimen = PatchTestSpecimen;
  ColorPatch1->NumColorsToShow = PatchNumColorsToShow;
  ColorPatch1->update();
}

// ---- List handlers ---------------------------------------------------------------------------

void WinDifference::LstReference_GotFocus() { SelectedList = 1; }
void WinDifference::LstTest_GotFocus() { SelectedList = 2; }

void WinDifference::LstReference_Change() {
  if (LstReference.ListIndex() >= 0) {
    Labels["LblNRefSpecimens"].text = SpecModule::SpecimenCountCaption(LstReference.RowCount());
    PanelChanged();
  }
}

void WinDifference::LstTest_Change() {
  const std::int64_t row = LstTest.ListIndex();
  if (row < 0) return;
  SelectTest(row);
  Labels["LblNTestSpecimens"].text = SpecModule::SpecimenCountCaption(LstTest.RowCount());
  PanelChanged();
}

bool WinDifference::LstReference_KeyDown(int key) {
  if (key != Qt::Key_Backspace) return false;
  DeleteRefSpecimens();
  return true;
}

bool WinDifference::LstTest_KeyDown(int key) {
  if (key != Qt::Key_Backspace) return false;
  DeleteTestSpecimens();
  return true;
}

void WinDifference::LstReference_DropObject(const QString& text) { Drop(text, false); }
void WinDifference::LstTest_DropObject(const QString& text) { Drop(text, true); }

void WinDifference::Drop(const QString& text, bool onTest) {
  if (text.isEmpty()) return;
  CustomListBoxDifference* targetView = onTest ? LstTestView : LstReferenceView;
  targetView->setFocus();
  if (onTest)
    LstTest_GotFocus();
  else
    LstReference_GotFocus();
  WinCollection* F = App::GetFrontDocWindow();
  if (!F) return;
  // Dropped text may come from anywhere: every field must name a specimen of
  // the front collection, or the whole drop is refused.
  const auto indexes = CollectionRules::ParseDropText(text.toStdString(), F->spec.Count());
  if (!indexes) return;
  SpecimenList& target = onTest ? LstTest : LstReference;
  SpecimenList& other = onTest ? LstReference : LstTest;
  const auto n = static_cast<std::int64_t>(indexes->size());
  // Held here while the windows repaint: nothing the collection does
  // meanwhile takes a dropped specimen away.
  std::vector<std::shared_ptr<Specimen>> held;
  std::vector<const Specimen*> dropped;
  held.reserve(indexes->size());
  dropped.reserve(indexes->size());
  for (const std::int64_t k : *indexes) {
    held.push_back(F->spec(k));
    dropped.push_back(held.back().get());
  }
  WinProgress::Begin(n, QStringLiteral("Copying %1 specimens").arg(n));
  {
    Platform::FeltProgress felt({[] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }, {}, {}});
    const Stored stored = [&felt](std::int64_t done) {
      WinProgress::Step(done);
      felt.Step([] { return std::int64_t{0}; });
    };
    if (onTest)
      AddTests(dropped, stored);
    else
      AddReferences(dropped, stored);
  }
  WinProgress::End();
  Labels[onTest ? "LblNTestSpecimens" : "LblNRefSpecimens"].text = SpecModule::SpecimenCountCaption(target.RowCount());
  if (other.RowCount() >= 1) {
    CalculateDeltas();
    CalculatePassFail();
    // Differences exist once both lists hold rows, whichever list was dropped on.
    EnableDiffExport = true;
    if (target.SelCount() == 0 && target.RowCount() > 0) {
      target.SetListIndex(0);
      SelectTest(0);
    }
  } else if (onTest) {
    EnableDiffExport = false;
    LstTest.SetSelection(std::vector<bool>(static_cast<std::size_t>(LstTest.RowCount()), false));
  }
  PanelChanged();
}

void WinDifference::LstTest_DragReorderRows(int targetRow) {
  ReorderTests(CollectionRules::ReorderSelectedBefore(LstTest, targetRow));
}

void WinDifference::BvlInspector_Action() {
  QWidget* inspector = DiffLinks::WinDiffInspector();
  if (App::ToolDiffInspectorValue) {
    App::ToolDiffInspectorValue = false;
    if (inspector) inspector->hide();
  } else {
    App::ToolDiffInspectorValue = true;
    if (inspector) inspector->show();
  }
}

void WinDifference::BtnShowChart_Action() {
  if (QWidget* chart = DiffLinks::WinDiffGraphChart()) {
    chart->show();
    chart->raise();
  }
}
