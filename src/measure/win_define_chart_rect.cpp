#include "measure/win_define_chart_rect.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>

#include "app/file_types.h"
#include "app/menu_bar.h"
#include "app/pictures.h"
#include "measure/chart_form.h"
#include "platform/anchored_layout.h"
#include "platform/default_button.h"
#include "platform/dialogs.h"
#include "platform/multi_column_list.h"
#include "platform/number_format.h"

using namespace ChartForm;

namespace {

QPointer<WinDefineChartRefl> gRefl;
QPointer<WinDefineChartTrans> gTrans;

constexpr RectChartKind kReflective{ChartFile::ChartType::Reflective, "Define Reflective Chart", true, true, true};
constexpr RectChartKind kTransmissive{ChartFile::ChartType::Transmissive, "Define Transmissive Chart", false, false,
                                      false};

// The preview canvas only forwards its paint to the window.
class ChartCanvas : public QWidget {
 public:
  ChartCanvas(WinDefineChartRect* owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter g(this);
    owner_->CanChart_Paint(g);
  }

 private:
  WinDefineChartRect* owner_;
};

}  // namespace

// ---- the single instances ----------------------------------------------------------------

WinDefineChartRefl* WinDefineChartRefl::Instance() {
  if (gRefl.isNull()) gRefl = new WinDefineChartRefl();
  return gRefl.data();
}
WinDefineChartRefl* WinDefineChartRefl::Existing() { return gRefl.data(); }
WinDefineChartRefl::WinDefineChartRefl() : WinDefineChartRect(kReflective) {}

WinDefineChartTrans* WinDefineChartTrans::Instance() {
  if (gTrans.isNull()) gTrans = new WinDefineChartTrans();
  return gTrans.data();
}
WinDefineChartTrans* WinDefineChartTrans::Existing() { return gTrans.data(); }
WinDefineChartTrans::WinDefineChartTrans() : WinDefineChartRect(kTransmissive) {}

WinDefineChartRect::~WinDefineChartRect() = default;

WinDefineChartRect::WinDefineChartRect(const RectChartKind& kind) : QMainWindow(nullptr), Kind(kind) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinimizeButtonHint);
  setWindowTitle(QString::fromLatin1(Kind.title) + QStringLiteral("[*]"));
  MenuBar1().AttachTo(this);
  CreateControls();
  // Neither resized nor maximised: the form under the menu bar, at its size.
  setFixedSize(670, 620 + (menuBar() ? menuBar()->sizeHint().height() : 0));
  // The fields' Open handlers, then the window's.
  for (QLineEdit* f : {FldArbLocY, FldArbSizeV, FldArbSizeH, FldArbLocX, FldChartSizeH, FldChartSizeV})
    FldLength_Open(f);
  FldIdNum_Open();
  Event_Open();
}

void WinDefineChartRect::CreateControls() {
  const bool refl = Kind.surface;
  QWidget* c = NewContent(this, QSize(670, 620));
  placement_ = new AnchoredLayout(c, QSize(670, 620));
  Form f{placement_, c};

  GroupBox2 = f.Group("GroupBox2", "Chart Information", {10, 10, 270, 370});
  CanChart = new ChartCanvas(this, c);
  f.Place(CanChart, "CanChart", {290, 10, 370, 370});
  auto tabs = f.Tabs("TabLayout", {"Rectangular", "Arbitrary"}, {10, 380, 270, 230});
  TabLayout = tabs.bar;
  TabLayoutPages = tabs.pages;
  QWidget* rect = TabLayoutPages->widget(0);
  QWidget* arb = TabLayoutPages->widget(1);
  GroupBox1 = f.Group("GroupBox1", "Patches", {290, 386, 370, 226});

  // Chart information. The transmissive window has no surface and lays the
  // group out anew.
  QWidget* g2 = GroupBox2;
  BtnOpen = f.Button(g2, "BtnOpen", "Open", {20, 35, 60, 20});
  FldChartName = f.Field(g2, "FldChartName", "Untitled", {90, 37, 180, 18});
  FldChartName->setToolTip(QStringLiteral("Chart name"));
  f.Label(g2, "StaticText14", "Manufacturer:", refl ? QRect(10, 61, 74, 20) : QRect(20, 66, 74, 20), Qt::AlignRight);
  FldManufacturer = f.Field(g2, "FldManufacturer", "", refl ? QRect(90, 62, 180, 18) : QRect(100, 67, 170, 18));
  f.Label(g2, "StaticText15", "Material:", refl ? QRect(10, 83, 74, 20) : QRect(20, 89, 74, 20), Qt::AlignRight);
  FldMaterial = f.Field(g2, "FldMaterial", "", refl ? QRect(90, 84, 180, 18) : QRect(100, 90, 170, 18));
  if (refl) {
    f.Label(g2, "StaticText43", "Surface:", {10, 106, 74, 20}, Qt::AlignRight);
    CmbSurface = f.Combo(g2, "CmbSurface", {"matte", "semigloss", "gloss", "metallic"}, true, {90, 107, 124, 18});
  }
  f.Label(g2, "StaticText17", "Chart size:", refl ? QRect(12, 145, 60, 20) : QRect(20, 145, 60, 20),
          refl ? Qt::AlignRight : Qt::AlignLeft, true);
  f.Label(g2, "StaticText27", "H:", refl ? QRect(71, 145, 16, 20) : QRect(81, 145, 16, 20), Qt::AlignRight);
  FldChartSizeH = f.Field(g2, "FldChartSizeH", "", refl ? QRect(90, 146, 40, 18) : QRect(100, 146, 40, 18));
  f.Label(g2, "StaticText26", "V:", refl ? QRect(139, 145, 16, 20) : QRect(149, 145, 16, 20), Qt::AlignRight);
  FldChartSizeV = f.Field(g2, "FldChartSizeV", "", refl ? QRect(158, 146, 40, 18) : QRect(168, 146, 40, 18));
  PopUnits = f.Combo(g2, "PopUnits", {"cm", "in"}, false, refl ? QRect(210, 148, 50, 18) : QRect(220, 146, 50, 18));
  f.Label(g2, "StaticText25", "Corner Descriptions", {20, refl ? 171 : 176, 200, 20}, Qt::AlignLeft, true);
  f.Label(g2, "StaticText21", "UL:", {24, refl ? 192 : 200, 24, 20}, Qt::AlignRight);
  FldDescribeUL = f.TextArea(g2, "FldDescribeUL", {52, refl ? 192 : 200, 220, 40});
  f.Label(g2, "StaticText23", "LL:", {24, refl ? 242 : 245, 24, 20}, Qt::AlignRight);
  FldDescribeLL = f.TextArea(g2, "FldDescribeLL", {52, refl ? 239 : 242, 220, 40});
  f.Label(g2, "StaticText22", "UR:", {24, refl ? 285 : 283, 24, 20}, Qt::AlignRight);
  FldDescribeUR = f.TextArea(g2, "FldDescribeUR", {52, refl ? 286 : 284, 220, 40});
  f.Label(g2, "StaticText24", "LR:", {24, refl ? 336 : 330, 24, 20}, Qt::AlignRight);
  FldDescribeLR = f.TextArea(g2, "FldDescribeLR", {52, refl ? 333 : 327, 220, 40});

  // The "Rectangular" page; the transmissive fields sit one pixel higher.
  const int up = refl ? 0 : 1;
  BvlByRows = f.Bevel(rect, "BvlByRows", Pictures::by_rows(), {100, 415, 30, 30}, true);
  BvlByColumns = f.Bevel(rect, "BvlByColumns", Pictures::by_columns(), {170, 415, 30, 30}, false);
  f.Label(rect, "StaticText2", "Number:", {30, 452, 60, 20}, Qt::AlignRight);
  f.Label(rect, "StaticText3", "H:", {95, 452, 16, 20}, Qt::AlignRight);
  FldRectNumH = f.Field(rect, "FldRectNumH", "", {114, 452 - up, 50, 18});
  f.Label(rect, "StaticText4", "V:", {171, 452, 16, 20}, Qt::AlignRight);
  FldRectNumV = f.Field(rect, "FldRectNumV", "", {190, 452 - up, 50, 18});
  f.Label(rect, "StaticText5", "Spacing:", {30, 475, 60, 20}, Qt::AlignRight);
  f.Label(rect, "StaticText6", "H:", {95, 475, 16, 20}, Qt::AlignRight);
  FldRectSpaceH = f.Field(rect, "FldRectSpaceH", "", {114, 475 - up, 50, 18});
  f.Label(rect, "StaticText7", "V:", {171, 475, 16, 20}, Qt::AlignRight);
  FldRectSpaceV = f.Field(rect, "FldRectSpaceV", "", {190, 475 - up, 50, 18});
  f.Label(rect, "StaticText8", "Size:", {30, 498, 60, 20}, Qt::AlignRight);
  f.Label(rect, "StaticText9", "W:", {95, 498, 16, 20}, Qt::AlignRight);
  FldRectSizeW = f.Field(rect, "FldRectSizeW", "", {114, 498 - up, 50, 18});
  f.Label(rect, "StaticText10", "H:", {171, 498, 16, 20}, Qt::AlignRight);
  FldRectSizeH = f.Field(rect, "FldRectSizeH", "", {190, 498 - up, 50, 18});
  f.Label(rect, "StaticText11", "Patch 1, UL:", {30, 522, 60, 20}, Qt::AlignRight);
  f.Label(rect, "StaticText12", "X:", {95, 522, 16, 20}, Qt::AlignRight);
  FldRectP1ULX = f.Field(rect, "FldRectP1ULX", "", {114, 521 - up, 50, 18});
  f.Label(rect, "StaticText13", "Y:", {171, 522, 16, 20}, Qt::AlignRight);
  FldRectP1ULY = f.Field(rect, "FldRectP1ULY", "", {190, 521 - up, 50, 18});
  f.Label(rect, "StaticText30", "Prefix:", {26, 542, 104, 20}, Qt::AlignLeft);
  f.Label(rect, "StaticText31", "Separator:", {130, 542, 54, 20}, Qt::AlignLeft);
  f.Label(rect, "StaticText32", "Value:", {184, 542, 40, 20}, Qt::AlignLeft);
  f.Label(rect, "StaticText33", "Digits:", {224, 542, 35, 20}, Qt::AlignLeft);
  FldIdRoot = f.Field(rect, "FldIdRoot", "Untitled", {26, 562, 100, 18});
  CmbSeparatorRG = f.Combo(rect, "CmbSeparatorRG", {"-", "_", "space", "none"}, true, {130, 562, 50, 18});
  FldIdNum = f.Field(rect, "FldIdNum", "0", {184, 563, 36, 18});
  PopNumDigits = f.Combo(rect, "PopNumDigits", {"1", "2", "3", "4", "5"}, false, {224, 562 + up, 40, 20});
  PopNumDigits->setFont(SmallFont(11));
  f.Label(rect, "StaticText34", "Example:", {20, 585, 50, 18}, Qt::AlignRight);
  TxtExampleId = f.Label(rect, "TxtExampleId", "Untitled-0", {80, 585, 164, 18}, Qt::AlignLeft);

  // The "Arbitrary" page.
  f.Label(arb, "StaticText40", "Location:", {20, 422, 60, 20}, Qt::AlignRight);
  f.Label(arb, "StaticText44", "X:", {85, 422, 16, 20}, Qt::AlignRight);
  FldArbLocX = f.Field(arb, "FldArbLocX", "", {104, 420, 50, 18});
  f.Label(arb, "StaticText45", "Y:", {161, 422, 16, 20}, Qt::AlignRight);
  FldArbLocY = f.Field(arb, "FldArbLocY", "", {180, 420, 50, 18});
  f.Label(arb, "StaticText42", "Size:", {20, refl ? 442 : 443, 60, 20}, Qt::AlignRight);
  f.Label(arb, "StaticText46", "H:", {85, 443, 16, 20}, Qt::AlignRight);
  FldArbSizeH = f.Field(arb, "FldArbSizeH", "", {104, 441, 50, 18});
  f.Label(arb, "StaticText47", "V:", {161, 443, 16, 20}, Qt::AlignRight);
  FldArbSizeV = f.Field(arb, "FldArbSizeV", "", {180, 441, 50, 18});
  f.Label(arb, "StaticText41", "Id:", {20, 463, 60, 20}, Qt::AlignRight);
  FldId = f.Field(arb, "FldId", "", {104, 464, 126, 18});

  // The patches.
  LstPatches = f.PatchList(GroupBox1, "LstPatches", {296, 406, 358, 162});
  LstPatches->SetHeadings(refl ? QStringList{"Id", "Surface", "Left", "Top", "Width", "Height"}
                               : QStringList{"Id", "Left", "Top", "Width", "Height"});
  LstPatches->SetTextColumn(0);
  LstPatches->SetColumnWidths(refl ? QStringLiteral("130,60,38,38,38,38") : QStringLiteral("190,38,38,38,38"));
  LstPatches->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  BtnAddPatches = f.Button(GroupBox1, "BtnAddPatches", "+", {330, 580, 60, 20});
  QFont plus = SmallFont(14, true);
  BtnAddPatches->setFont(plus);
  BtnAddPatches->setToolTip(QStringLiteral("Adds the patches to the chart"));
  BtnAddPatches->setEnabled(false);
  BtnClearAll = f.Button(GroupBox1, "BtnClearAll", "Clear All", {435, 580, 80, 20});
  BtnClearAll->setEnabled(false);
  BtnDone = f.Button(GroupBox1, "BtnDone", "Done", {560, 580, 60, 20});
  BtnDone->setToolTip(QStringLiteral("Click here when finished defining the chart"));
  placement_->Apply();

  // Focus order: the patches, the page shown, the chart information.
  QList<QWidget*> order{LstPatches,    BtnAddPatches, BtnDone,       BtnClearAll,   FldRectNumH,   FldRectNumV,
                        FldRectSpaceH, FldRectSpaceV, FldRectSizeW,  FldRectSizeH,  FldRectP1ULX,  FldRectP1ULY,
                        FldIdRoot,     CmbSeparatorRG, FldIdNum,     PopNumDigits,  FldArbLocX,    FldArbLocY,
                        FldArbSizeH,   FldArbSizeV,   FldId,         FldChartName,  FldManufacturer, FldMaterial};
  if (CmbSurface) order << CmbSurface;
  order << FldChartSizeH << FldChartSizeV << FldDescribeUL << FldDescribeLL << FldDescribeUR << FldDescribeLR
        << BtnOpen << PopUnits;
  for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);

  // Handlers last, so building the form runs none of them.
  connect(LstPatches, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int column) {
    LstPatches_CellClick(LstPatches->indexOfTopLevelItem(item), column);
  });
  CellEditorKeys(LstPatches, [this](int row, int column, int key) { return LstPatches_CellKeyDown(row, column, key); });
  LstPatches->KeyDown = [this](int key, const QString&) { return LstPatches_KeyDown(key); };
  LstPatches->ReorderRows = [this](int target) {
    LstPatches->MoveSelectedRowsBefore(target);
    CanChart->update();
  };
  connect(BtnAddPatches, &QPushButton::clicked, this, [this] { BtnAddPatches_Action(); });
  connect(BtnDone, &QPushButton::clicked, this, [this] { BtnDone_Action(); });
  connect(BtnClearAll, &QPushButton::clicked, this, [this] { BtnClearAll_Action(); });
  connect(FldIdRoot, &QLineEdit::textChanged, this, [this] { FldIdRoot_TextChange(); });
  connect(CmbSeparatorRG, &QComboBox::currentTextChanged, this, [this] { CmbSeparatorRG_Change(); });
  connect(FldIdNum, &QLineEdit::textChanged, this, [this] { FldIdNum_TextChange(); });
  connect(PopNumDigits, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i >= 0) PopNumDigits_Change();
  });
  connect(BvlByColumns, &QToolButton::clicked, this, [this] { BvlByColumns_Action(); });
  connect(BvlByRows, &QToolButton::clicked, this, [this] { BvlByRows_Action(); });
  connect(BtnOpen, &QPushButton::clicked, this, [this] { BtnOpen_Action(); });
  FldChartSizeH->installEventFilter(this);
  FldChartSizeV->installEventFilter(this);
  // The chart's information is written with its patches: an edit of it is a
  // change the file does not hold yet. (Opening a chart sets these fields and
  // then marks the chart clean.)
  for (QLineEdit* field : {FldChartName, FldManufacturer, FldMaterial, FldChartSizeH, FldChartSizeV})
    connect(field, &QLineEdit::textChanged, this, [this] { SetChartModified(); });
  for (QPlainTextEdit* corner : {FldDescribeUL, FldDescribeLL, FldDescribeUR, FldDescribeLR})
    connect(corner, &QPlainTextEdit::textChanged, this, [this] { SetChartModified(); });
  connect(PopUnits, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i >= 0) SetChartModified();
  });
  Platform::SetDefaultButton(this, BtnAddPatches);
}

// ---- window --------------------------------------------------------------------------------

void WinDefineChartRect::Event_Open() {
  ChartModified = false;  // the property only: the indicator is still off
  SeparatorString = QStringLiteral("-");
  FldIdNum->setText(QStringLiteral("0"));
  NamingChanged();
  ByRows = true;
}

void WinDefineChartRect::FldLength_Open(QLineEdit* field) { field->setValidator(LengthValidator(field)); }

void WinDefineChartRect::FldIdNum_Open() { FldIdNum->setValidator(DigitsValidator(FldIdNum, 8)); }

void WinDefineChartRect::SetChartModified() {
  ChartModified = true;
  setWindowModified(true);
}

void WinDefineChartRect::ResetChartModified() {
  ChartModified = false;
  setWindowModified(false);
}

bool WinDefineChartRect::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == FldChartSizeH || watched == FldChartSizeV) && event->type() == QEvent::FocusOut &&
      LeftByUser(static_cast<QFocusEvent*>(event))) {
    watched == FldChartSizeH ? FldChartSizeH_LostFocus() : FldChartSizeV_LostFocus();
  }
  return QMainWindow::eventFilter(watched, event);
}

void WinDefineChartRect::FldChartSizeH_LostFocus() {
  ChartWidthDefined = ChartDefinition::SizeDefined(FldChartSizeH->text());
  if (!ChartWidthDefined)
    BtnAddPatches->setEnabled(false);
  else if (ChartHeightDefined)
    BtnAddPatches->setEnabled(true);
}

void WinDefineChartRect::FldChartSizeV_LostFocus() {
  ChartHeightDefined = ChartDefinition::SizeDefined(FldChartSizeV->text());
  if (!ChartHeightDefined)
    BtnAddPatches->setEnabled(false);
  else if (ChartWidthDefined)
    BtnAddPatches->setEnabled(true);
}

void WinDefineChartRect::BtnDone_Action() {
  DoneCheck(this, FldChartName->text(), ChartModified, [this] { ChartSave(); }, [this] { ResetChartModified(); });
}

bool WinDefineChartRect::SaveBeforeClosing() {
  ChartSave();
  // An empty list has nothing to lose; otherwise only a written file lets go.
  return !ChartModified || RowCount() == 0;
}

bool WinDefineChartRect::Event_CancelClose(bool /*appQuitting*/) {
  return CloseCheck(this, ChartModified, [this] { return SaveBeforeClosing(); }, [this] { ResetChartModified(); });
}

bool WinDefineChartRect::AgreeToQuit() {
  return QuitCheck(this, ChartModified, [this] { return SaveBeforeClosing(); });
}

void WinDefineChartRect::LetGoForQuit() { ResetChartModified(); }

void WinDefineChartRect::closeEvent(QCloseEvent* e) {
  if (Event_CancelClose(false))
    e->ignore();
  else
    e->accept();
}

// ---- naming ----------------------------------------------------------------------------------

void WinDefineChartRect::NamingChanged() {
  const auto id = ChartDefinition::PatchId(FldIdRoot->text(), SeparatorString, FldIdNum->text(),
                                           PopNumDigits->currentText().toInt());
  if (id) TxtExampleId->setText(*id);
}

void WinDefineChartRect::CmbSeparatorRG_Change() {
  SeparatorString = ChartDefinition::SeparatorFromText(CmbSeparatorRG->currentText());
  NamingChanged();
}

void WinDefineChartRect::BvlByRows_Action() {
  BvlByColumns->setChecked(false);
  BvlByRows->setChecked(true);
  ByRows = true;
}

void WinDefineChartRect::BvlByColumns_Action() {
  BvlByRows->setChecked(false);
  BvlByColumns->setChecked(true);
  ByRows = false;
}

// ---- patches ---------------------------------------------------------------------------------

int WinDefineChartRect::RowCount() const { return LstPatches->topLevelItemCount(); }

QStringList WinDefineChartRect::Row(int row) const {
  QStringList cells;
  const QTreeWidgetItem* item = LstPatches->topLevelItem(row);
  for (int c = 0; c < LstPatches->columnCount(); ++c) cells << (item ? item->text(c) : QString());
  return cells;
}

void WinDefineChartRect::AppendRows(const std::vector<QStringList>& rows) {
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<qsizetype>(rows.size()));
  for (const QStringList& cells : rows) items << new QTreeWidgetItem(cells);
  LstPatches->addTopLevelItems(items);
}

void WinDefineChartRect::BtnAddPatches_Action() {
  const QString surface = CmbSurface ? CmbSurface->currentText() : QString();
  auto withSurface = [&](QStringList cells) {  // cells: id, left, top, width, height
    if (Kind.surface) cells.insert(1, surface);
    return cells;
  };
  if (TabLayout->currentIndex() == 0) {
    const ChartDefinition::GridFields fields{FldRectNumH->text(),  FldRectNumV->text(),  FldRectSpaceH->text(),
                                             FldRectSpaceV->text(), FldRectSizeW->text(), FldRectSizeH->text(),
                                             FldRectP1ULX->text(),  FldRectP1ULY->text()};
    const std::int64_t start = Platform::TruncToInt64(Platform::TextToNumber(FldIdNum->text()));
    const ChartDefinition::Grid grid = ChartDefinition::MakeGrid(fields, ByRows, start, RowCount());
    if (!grid.problem.isEmpty()) Dialogs::instance().MsgBox(grid.problem, this);
    if (grid.status == ChartDefinition::GridStatus::Ok) {
      // Each patch takes the id the naming gives its number; the value field
      // ends on the last patch's number, as if written patch by patch.
      const int digits = PopNumDigits->currentText().toInt();
      std::vector<QStringList> rows;
      rows.reserve(grid.patches.size());
      for (const ChartDefinition::GridPatch& p : grid.patches) {
        const QString id = ChartDefinition::PatchId(FldIdRoot->text(), SeparatorString,
                                                    Platform::IntToText(p.number), digits)
                               .value_or(TxtExampleId->text());
        rows.push_back(withSurface({id, p.left, p.top, FldRectSizeW->text(), FldRectSizeH->text()}));
      }
      AppendRows(rows);
      FldIdNum->setText(Platform::IntToText(grid.patches.back().number));
      CanChart->update();
    }
  } else if (const QString problem = ChartDefinition::ArbitraryPatchProblem(
                 FldArbLocX->text(), FldArbLocY->text(), FldArbSizeH->text(), FldArbSizeV->text());
             !problem.isEmpty()) {
    // A patch no chart reader takes is never made.
    Dialogs::instance().MsgBox(problem, this);
  } else {
    AppendRows({withSurface({FldId->text(), FldArbLocX->text(), FldArbLocY->text(), FldArbSizeH->text(),
                             FldArbSizeV->text()})});
    FldId->selectAll();
    CanChart->update();
  }
  ClosingStep();
}

void WinDefineChartRect::ClosingStep() {
  BtnClearAll->setEnabled(true);
  SetChartModified();
}

bool WinDefineChartRect::LstPatches_CellClick(int row, int column) {
  const bool opens = column == 0 || (Kind.surface && column == 1);
  if (row >= 0 && opens) {
    OpenEditor(row, column);
    if (Kind.clickMarksModified) SetChartModified();
  }
  return false;
}

void WinDefineChartRect::OpenEditor(int row, int column) {
  QTreeWidgetItem* item = LstPatches->topLevelItem(row);
  if (!item) return;
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  LstPatches->setCurrentItem(item, column, QItemSelectionModel::NoUpdate);
  LstPatches->editItem(item, column);
}

bool WinDefineChartRect::LstPatches_CellKeyDown(int row, int column, int key) {
  ChartDefinition::EditKey k;
  if (key == Qt::Key_Tab)
    k = ChartDefinition::EditKey::Tab;
  else if (key == Qt::Key_Return || key == Qt::Key_Enter)
    k = ChartDefinition::EditKey::Return;
  else
    return false;
  const ChartDefinition::Cell next = ChartDefinition::NextEditorCell({row, column}, RowCount(), k);
  OpenEditor(next.row, next.column);
  return true;
}

bool WinDefineChartRect::LstPatches_KeyDown(int key) {
  if (key != Qt::Key_Backspace) return false;
  for (int r = RowCount() - 1; r >= 0; --r) {
    QTreeWidgetItem* item = LstPatches->topLevelItem(r);
    if (!item->isSelected()) continue;
    item->setSelected(false);
    delete item;
    SetChartModified();
  }
  CanChart->update();
  return true;
}

void WinDefineChartRect::BtnClearAll_Action() { EraseChart(); }

void WinDefineChartRect::EraseChart() {
  LstPatches->clear();
  SetChartModified();
  CanChart->update();
}

// ---- preview ---------------------------------------------------------------------------------

ChartDefinition::Preview WinDefineChartRect::CurrentPreview() const {
  std::vector<std::array<double, 4>> rects;
  rects.reserve(static_cast<std::size_t>(RowCount()));
  const int first = RectColumn();
  for (int r = 0; r < RowCount(); ++r) {
    const QTreeWidgetItem* item = LstPatches->topLevelItem(r);
    std::array<double, 4> v{};
    for (int k = 0; k < 4; ++k) v[static_cast<std::size_t>(k)] = Platform::TextToNumber(item->text(first + k));
    rects.push_back(v);
  }
  return ChartDefinition::PreviewGeometry(CanChart->width(), CanChart->height(),
                                          Platform::TextToNumber(FldChartSizeH->text()),
                                          Platform::TextToNumber(FldChartSizeV->text()), rects);
}

void WinDefineChartRect::CanChart_Paint(QPainter& g) { PaintPreview(g, CanChart, CurrentPreview()); }

// ---- file ------------------------------------------------------------------------------------

ChartFile::Chart WinDefineChartRect::ChartValue() const {
  ChartFile::Chart chart;
  chart.Type = Kind.type;
  chart.Name = FldChartName->text();
  chart.ChartUnits = PopUnits->currentIndex() == 0 ? ChartFile::Units::Centimetres : ChartFile::Units::Inches;
  chart.Width = FldChartSizeH->text();
  chart.Height = FldChartSizeV->text();
  chart.DescribeUL = FldDescribeUL->toPlainText();
  chart.DescribeUR = FldDescribeUR->toPlainText();
  chart.DescribeLL = FldDescribeLL->toPlainText();
  chart.DescribeLR = FldDescribeLR->toPlainText();
  chart.Manufacturer = FldManufacturer->text();
  chart.Material = FldMaterial->text();
  for (int r = 0; r < RowCount(); ++r) chart.Rows.push_back(Row(r));
  return chart;
}

void WinDefineChartRect::ShowChart(const ChartFile::Chart& chart) {
  using namespace ChartFile;
  if (chart.Holds(kName)) FldChartName->setText(chart.Name);
  if (chart.Holds(kUnits)) PopUnits->setCurrentIndex(chart.ChartUnits == Units::Centimetres ? 0 : 1);
  if (chart.Holds(kWidth)) FldChartSizeH->setText(chart.Width);
  if (chart.Holds(kHeight)) FldChartSizeV->setText(chart.Height);
  if (chart.Holds(kDescribeUL)) FldDescribeUL->setPlainText(chart.DescribeUL);
  if (chart.Holds(kDescribeUR)) FldDescribeUR->setPlainText(chart.DescribeUR);
  if (chart.Holds(kDescribeLL)) FldDescribeLL->setPlainText(chart.DescribeLL);
  if (chart.Holds(kDescribeLR)) FldDescribeLR->setPlainText(chart.DescribeLR);
  if (chart.Holds(kManufacturer)) FldManufacturer->setText(chart.Manufacturer);
  if (chart.Holds(kMaterial)) FldMaterial->setText(chart.Material);
  AppendRows(chart.Rows);
  if (Kind.firstPatchToLayout && RowCount() > 0) {
    const QStringList first = Row(0);
    const int c = RectColumn();
    FldRectP1ULX->setText(first.value(c));
    FldRectP1ULY->setText(first.value(c + 1));
    FldRectSizeW->setText(first.value(c + 2));
    FldRectSizeH->setText(first.value(c + 3));
  }
}

void WinDefineChartRect::ChartSave() {
  if (RowCount() == 0) return;
  if (SaveChartFile(this, FldChartName->text(), ChartValue())) ResetChartModified();
}

void WinDefineChartRect::ChartOpen() {
  const std::optional<ChartFile::Chart> chart = OpenChartFile(this, Kind.type);
  if (!chart) return;  // cancelled, or refused with its message: the chart is as it was
  EraseChart();
  ShowChart(*chart);
  ResetChartModified();
  BtnAddPatches->setEnabled(true);
  CanChart->update();
}

void WinDefineChartRect::BtnOpen_Action() {
  ChartOpen();
  BtnClearAll->setEnabled(true);
}
