#include "measure/win_define_chart_emis_mon.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <algorithm>

#include "app/pictures.h"
#include "colour/spec_module.h"
#include "measure/chart_definition.h"
#include "measure/chart_form.h"
#include "platform/beep.h"
#include "platform/default_button.h"
#include "platform/dialogs.h"
#include "platform/multi_column_list.h"
#include "platform/number_format.h"

using namespace ChartForm;
namespace CD = ChartDefinition;

namespace {

QPointer<WinDefineChartEmisMon> gMon;

constexpr Anchors kTopLeft{true, true, false, false};
constexpr Anchors kBottomLeft{true, false, false, true};
constexpr Anchors kGrows{true, true, false, true};  // follows the window's height

std::int64_t WholeNumber(const QString& text) { return Platform::TruncToInt64(Platform::TextToNumber(text)); }

}  // namespace

WinDefineChartEmisMon* WinDefineChartEmisMon::Instance() {
  if (gMon.isNull()) gMon = new WinDefineChartEmisMon();
  return gMon.data();
}

WinDefineChartEmisMon* WinDefineChartEmisMon::Existing() { return gMon.data(); }

WinDefineChartEmisMon::~WinDefineChartEmisMon() = default;

WinDefineChartEmisMon::WinDefineChartEmisMon() : QMainWindow(nullptr) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinimizeButtonHint);
  setWindowModality(Qt::ApplicationModal);
  OpenAboveAll(this);
  setWindowTitle(QStringLiteral("Define Emissive-Monitor Chart[*]"));
  // The window is modal, so the menu bar of other windows cannot be reached:
  // it carries the shared one for File > "Save As...".
  MenuBar1().AttachTo(this);
  CreateControls();
  Event_Open();
}

void WinDefineChartEmisMon::CreateControls() {
  QWidget* c = NewContent(this, QSize(650, 284), false);
  c->setMinimumSize(650, 284);
  c->setMaximumSize(650, 32000);
  setMaximumWidth(650);  // only the height follows the user
  placement_ = new AnchoredLayout(c, QSize(650, 284));
  Form f{placement_, c};

  // Naming group.
  GrpNaming = f.Group("GrpNaming", "Auto Naming", {10, 164, 360, 110});
  GrpNaming->setFont(SmallFont(11, true));
  QWidget* n = GrpNaming;
  ChkAutoNaming = new QCheckBox(QStringLiteral("On"), n);
  ChkAutoNaming->setChecked(true);
  ChkAutoNaming->setEnabled(false);
  ChkAutoNaming->setToolTip(QStringLiteral("Turn auto naming on or off"));
  f.Place(ChkAutoNaming, "ChkAutoNaming", {22, 182, 60, 20});
  f.Label(n, "StaticText1", "Example:", {20, 250, 60, 18}, Qt::AlignRight);
  TxtExampleId = f.Label(n, "TxtExampleId", "", {85, 250, 270, 18}, Qt::AlignLeft);
  ChkRGBName = new QCheckBox(QStringLiteral("RGB Name"), n);
  ChkRGBName->setToolTip(QStringLiteral("Selects naming using RGB values"));
  f.Place(ChkRGBName, "ChkRGBName", {100, 182, 100, 20});
  PnlNaming = f.Pages(n, "PnlNaming", 2, {15, 202, 345, 46});
  QWidget* p1 = PnlNaming->widget(0);
  QWidget* p2 = PnlNaming->widget(1);
  f.Label(p1, "StaticText14", "Prefix:", {20, 204, 110, 16}, Qt::AlignLeft);
  f.Label(p1, "StaticText13", "Separator:", {135, 204, 70, 16}, Qt::AlignLeft);
  f.Label(p1, "StaticText12", "Value:", {210, 204, 60, 16}, Qt::AlignLeft);
  f.Label(p1, "StaticText11", "Digits:", {275, 204, 60, 16}, Qt::AlignRight);
  FldIdRoot = f.Field(p1, "FldIdRoot", "Untitled", {20, 222, 110, 20});
  const QStringList separators{"-", "_", "space", "none"};
  CmbSeparator = f.Combo(p1, "CmbSeparator", separators, true, {135, 222, 70, 22});
  FldIdNum = f.Field(p1, "FldIdNum", "0", {210, 222, 60, 20});
  PopNumDigits = f.Combo(p1, "PopNumDigits", {"1", "2", "3", "4", "5"}, false, {285, 222, 60, 22});
  PopNumDigits->setFont(SmallFont(11));
  TxtNameB = f.Label(p2, "TxtNameB", "B000", {270, 222, 50, 20}, Qt::AlignRight);
  CmbSeparatorGB = f.Combo(p2, "CmbSeparatorGB", separators, true, {200, 222, 65, 22});
  TxtNameG = f.Label(p2, "TxtNameG", "G000", {145, 222, 50, 20}, Qt::AlignRight);
  CmbSeparatorRG = f.Combo(p2, "CmbSeparatorRG", separators, true, {75, 222, 65, 22});
  TxtNameR = f.Label(p2, "TxtNameR", "R000", {20, 222, 50, 20}, Qt::AlignRight);
  f.Label(p2, "StaticText15", "Separator:", {200, 204, 65, 16}, Qt::AlignLeft);
  f.Label(p2, "StaticText16", "Separator:", {75, 204, 65, 16}, Qt::AlignLeft);

  // Tabs: a generated set or one patch by hand.
  auto tabs = f.Tabs("TabPanel1", {"Auto", "Manual"}, {10, 8, 360, 150});
  TabPanel1 = tabs.bar;
  TabPanel1Pages = tabs.pages;
  QWidget* autoPage = TabPanel1Pages->widget(0);
  QWidget* manual = TabPanel1Pages->widget(1);
  f.Label(autoPage, "StaticText20", "Samples per Dimension:", {20, 128, 150, 20}, Qt::AlignRight);
  FldSamples = f.Field(autoPage, "FldSamples", "2", {175, 128, 36, 20});
  f.Label(manual, "StaticText23", "Name:", {20, 38, 50, 20}, Qt::AlignRight);
  FldId = f.Field(manual, "FldId", "", {75, 38, 270, 20});
  FldId->setToolTip(QStringLiteral("Name for the current patch"));
  Bvl3DChart = f.Bevel(autoPage, "Bvl3DChart", Pictures::chart3D_icon(), {30, 40, 48, 48}, true);
  Bvl1DChart = f.Bevel(autoPage, "Bvl1DChart", Pictures::chart1D_icon(), {110, 40, 48, 48}, false);
  auto slider = [&](QWidget* parent, const char* name, int lo, int hi, int page, QRect r) {
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setRange(lo, hi);
    s->setSingleStep(1);
    s->setPageStep(page);
    s->setValue(lo);
    f.Place(s, name, r);
    return s;
  };
  SldSamples = slider(autoPage, "SldSamples", CD::kMinSamples, CD::kMaxSamples, 2, {220, 128, 135, 20});
  SldBlu = slider(manual, "SldBlu", 0, 255, 20, {125, 122, 220, 20});
  SldGrn = slider(manual, "SldGrn", 0, 255, 20, {125, 94, 220, 20});
  SldRed = slider(manual, "SldRed", 0, 255, 20, {125, 66, 220, 20});
  // Colour sliders report when released; the samples slider while dragged.
  for (QSlider* s : {SldRed, SldGrn, SldBlu}) s->setTracking(false);
  auto colourField = [&](const char* name, QColor tint, int top) {
    QLineEdit* e = f.Field(manual, name, "0", {75, top, 40, 20});
    QPalette pal = e->palette();
    pal.setColor(QPalette::Base, tint);
    e->setPalette(pal);
    return e;
  };
  FldBlu = colourField("FldBlu", QColor(215, 215, 255), 122);
  FldGrn = colourField("FldGrn", QColor(215, 255, 215), 94);
  FldRed = colourField("FldRed", QColor(255, 214, 214), 66);
  f.Label(manual, "StaticText10", "Blue:", {20, 122, 50, 20}, Qt::AlignRight);
  f.Label(manual, "StaticText9", "Green:", {20, 94, 50, 20}, Qt::AlignRight);
  f.Label(manual, "StaticText8", "Red:", {20, 66, 50, 20}, Qt::AlignRight);
  TxtColor = f.Label(autoPage, "TxtColor", "Color:", {175, 55, 50, 20}, Qt::AlignRight);
  TxtColor->setVisible(false);
  PopColor = f.Combo(autoPage, "PopColor", CD::kSetColours, false, {230, 54, 110, 22});
  PopColor->setVisible(false);
  f.Label(autoPage, "StaticText21", "3D Set", {20, 90, 68, 16}, Qt::AlignHCenter);
  f.Label(autoPage, "StaticText22", "1D Set", {100, 90, 68, 16}, Qt::AlignHCenter);

  // The chart.
  GroupBox1 = f.Group("GroupBox1", "Chart", {381, 8, 259, 267}, kGrows);
  QWidget* g1 = GroupBox1;
  BtnOpen = f.Button(g1, "BtnOpen", "Open", {391, 28, 60, 20}, kTopLeft);
  LstPatch = f.PatchList(g1, "LstPatch", {391, 54, 239, 185}, kGrows);
  LstPatch->SetHeadings({" ", "R", "G", "B", "Id"});
  LstPatch->SetTextColumn(4);
  LstPatch->SetColumnWidths(QStringLiteral("22,30,30,30,*"));
  LstPatch->setToolTip(QStringLiteral("List of all patches in the chart"));
  BtnAddPatches = f.Button(g1, "BtnAddPatches", "+", {391, 247, 60, 22}, kBottomLeft);
  BtnAddPatches->setFont(SmallFont(14, true));
  BtnAddPatches->setToolTip(QStringLiteral("Adds the patches to the chart"));
  BtnDone = f.Button(g1, "BtnDone", "Done", {570, 247, 60, 22}, kBottomLeft);
  BtnDone->setToolTip(QStringLiteral("Click here when finished defining the chart"));
  FldChartName = f.Field(g1, "FldChartName", "Untitled", {458, 28, 172, 20});
  FldChartName->setToolTip(QStringLiteral("Chart name"));
  BtnClearAll = f.Button(g1, "BtnClearAll", "Clear All", {480, 247, 80, 22}, kBottomLeft);
  BtnClearAll->setEnabled(false);
  placement_->Apply();

  // Handlers last, so building the form runs none of them.
  connect(ChkAutoNaming, &QCheckBox::toggled, this, [this] { ChkAutoNaming_Action(); });
  connect(ChkRGBName, &QCheckBox::toggled, this, [this] { ChkRGBName_Action(); });
  connect(FldIdRoot, &QLineEdit::textChanged, this, [this] { FldIdRoot_TextChange(); });
  connect(CmbSeparator, &QComboBox::currentTextChanged, this, [this] { CmbSeparator_TextChanged(); });
  connect(FldIdNum, &QLineEdit::textChanged, this, [this] { FldIdNum_TextChange(); });
  connect(PopNumDigits, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i >= 0) PopNumDigits_Change();
  });
  connect(CmbSeparatorGB, &QComboBox::currentTextChanged, this, [this] { CmbSeparatorGB_TextChanged(); });
  connect(CmbSeparatorRG, &QComboBox::currentTextChanged, this, [this] { CmbSeparatorRG_TextChanged(); });
  connect(TabPanel1, &QTabBar::currentChanged, this, [this] { TabPanel1_Change(); });
  connect(Bvl3DChart, &QToolButton::clicked, this, [this] { Bvl3DChart_Action(); });
  connect(Bvl1DChart, &QToolButton::clicked, this, [this] { Bvl1DChart_Action(); });
  connect(SldSamples, &QSlider::valueChanged, this, [this] { SldSamples_ValueChanged(); });
  connect(SldBlu, &QSlider::valueChanged, this, [this] { SldBlu_ValueChanged(); });
  connect(SldGrn, &QSlider::valueChanged, this, [this] { SldGrn_ValueChanged(); });
  connect(SldRed, &QSlider::valueChanged, this, [this] { SldRed_ValueChanged(); });
  connect(PopColor, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i >= 0) PopColor_Change();
  });
  connect(BtnOpen, &QPushButton::clicked, this, [this] { BtnOpen_Action(); });
  LstPatch->KeyDown = [this](int key, const QString&) { return LstPatch_KeyDown(key); };
  // Dragging rows changes the order saved, not the changed state.
  LstPatch->ReorderRows = [this](int target) { LstPatch->MoveSelectedRowsBefore(target); };
  connect(BtnAddPatches, &QPushButton::clicked, this, [this] { BtnAddPatches_Action(); });
  connect(BtnDone, &QPushButton::clicked, this, [this] { BtnDone_Action(); });
  connect(BtnClearAll, &QPushButton::clicked, this, [this] { BtnClearAll_Action(); });
  for (QLineEdit* e : {FldSamples, FldRed, FldGrn, FldBlu}) e->installEventFilter(this);
  // The chart's name is written with its patches: renaming is a change the
  // file does not hold yet (opening a chart names it, then marks it clean).
  connect(FldChartName, &QLineEdit::textChanged, this, [this] { SetChartMonModified(); });
  Platform::SetDefaultButton(this, BtnAddPatches);
}

// ---- window --------------------------------------------------------------------------------

void WinDefineChartEmisMon::Event_Open() {
  SeparatorString = SeparatorStringRG = SeparatorStringGB = QStringLiteral("-");
  IdNum = 0;
  FldIdNum->setText(Platform::IntToText(IdNum));
  NamingChanged();
}

bool WinDefineChartEmisMon::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && LeftByUser(static_cast<QFocusEvent*>(event))) {
    if (watched == FldSamples) FldSamples_LostFocus();
    if (watched == FldRed) FldRed_LostFocus();
    if (watched == FldGrn) FldGrn_LostFocus();
    if (watched == FldBlu) FldBlu_LostFocus();
  }
  return QMainWindow::eventFilter(watched, event);
}

void WinDefineChartEmisMon::SetChartMonModified() {
  ChartMonModified = true;
  setWindowModified(true);
  MenuBar1().UpdateEnabling();  // "Save As..." and its shortcut follow at once
}

void WinDefineChartEmisMon::ResetChartMonModified() {
  ChartMonModified = false;
  setWindowModified(false);
  MenuBar1().UpdateEnabling();
}

void WinDefineChartEmisMon::Event_EnableMenuItems() {
  if (QAction* a = MenuBar1().Item(QStringLiteral("FileMenu"), QStringLiteral("FileSaveAs")))
    a->setEnabled(ChartMonModified);
}

bool WinDefineChartEmisMon::HandleMenuCommand(const QString& item) {
  if (item == u"FileSaveAs") return _FileSaveAs_Action();
  return false;
}

bool WinDefineChartEmisMon::_FileSaveAs_Action() {
  ChartSave();
  return true;  // handled here: no window behind takes the command
}

void WinDefineChartEmisMon::BtnDone_Action() {
  DoneCheck(this, FldChartName->text(), ChartMonModified, [this] { ChartSave(); },
            [this] { ResetChartMonModified(); });
}

bool WinDefineChartEmisMon::SaveBeforeClosing() {
  ChartSave();
  // Nothing written while there are patches: stay, or they are lost.
  if (ChartMonModified && RowCount() > 0) return false;
  ChartCopy();
  return true;
}

bool WinDefineChartEmisMon::Event_CancelClose(bool /*appQuitting*/) {
  auto discard = [this] {
    ChartCopy();
    ResetChartMonModified();
  };
  return CloseCheck(this, ChartMonModified, [this] { return SaveBeforeClosing(); }, discard);
}

bool WinDefineChartEmisMon::AgreeToQuit() {
  return QuitCheck(this, ChartMonModified, [this] { return SaveBeforeClosing(); });
}

void WinDefineChartEmisMon::LetGoForQuit() { ResetChartMonModified(); }

void WinDefineChartEmisMon::closeEvent(QCloseEvent* e) {
  if (Event_CancelClose(false))
    e->ignore();
  else
    e->accept();
}

// ---- naming ----------------------------------------------------------------------------------

void WinDefineChartEmisMon::NamingChanged() {
  if (!ChkRGBName->isChecked()) {
    PnlNaming->setCurrentIndex(0);
    const auto id =
        CD::PatchId(FldIdRoot->text(), SeparatorString, FldIdNum->text(), PopNumDigits->currentText().toInt());
    if (id) TxtExampleId->setText(*id);
  } else {
    PnlNaming->setCurrentIndex(1);
    TxtNameR->setText(QLatin1Char('R') + FldRed->text());
    TxtNameG->setText(QLatin1Char('G') + FldGrn->text());
    TxtNameB->setText(QLatin1Char('B') + FldBlu->text());
    TxtExampleId->setText(TxtNameR->text() + SeparatorStringRG + TxtNameG->text() + SeparatorStringGB +
                          TxtNameB->text());
  }
  if (ChkAutoNaming->isChecked()) FldId->setText(TxtExampleId->text());
}

void WinDefineChartEmisMon::SetNumDigits() {
  {
    const QSignalBlocker block(PopNumDigits);
    PopNumDigits->clear();
    PopNumDigits->addItems(CD::DigitItems(FldSamples->text()));
    PopNumDigits->setCurrentIndex(0);
  }
  NamingChanged();
}

void WinDefineChartEmisMon::CmbSeparator_TextChanged() {
  SeparatorString = CD::SeparatorFromText(CmbSeparator->currentText());
  NamingChanged();
}

void WinDefineChartEmisMon::CmbSeparatorRG_TextChanged() {
  SeparatorStringRG = CD::SeparatorFromText(CmbSeparatorRG->currentText());
  NamingChanged();
}

void WinDefineChartEmisMon::CmbSeparatorGB_TextChanged() {
  SeparatorStringGB = CD::SeparatorFromText(CmbSeparatorGB->currentText());
  NamingChanged();
}

// ---- colour controls -------------------------------------------------------------------------

void WinDefineChartEmisMon::TabPanel1_Change() {
  if (TabPanel1->currentIndex() == 0) {
    ChkAutoNaming->setChecked(true);  // names the next patch again when it was off
    ChkAutoNaming->setEnabled(false);
  } else {
    ChkAutoNaming->setEnabled(true);
  }
}

void WinDefineChartEmisMon::FldSamples_LostFocus() {
  const QString text = FldSamples->text();
  // An empty field is left alone: sending the focus back to it would keep
  // the user in it until something is typed.
  if (text.isEmpty()) return;
  if (!Platform::IsNumeric(text)) {
    FldSamples->clear();
    FldSamples->setFocus();
    Platform::Beep();
    return;
  }
  const std::int64_t n = WholeNumber(text);
  if (n < CD::kMinSamples || n > CD::kMaxSamples) {
    Dialogs::instance().MsgBox(QStringLiteral("Value must be between 2 and 17, inclusive"), this);
    FldSamples->clear();
    return;
  }
  SldSamples->setValue(static_cast<int>(n));
  SetNumDigits();
}

void WinDefineChartEmisMon::SldSamples_ValueChanged() {
  FldSamples->setText(Platform::IntToText(SldSamples->value()));
  SetNumDigits();
}

void WinDefineChartEmisMon::Bvl3DChart_Action() {
  Bvl3DChart->setChecked(true);
  Bvl1DChart->setChecked(false);
  TxtColor->setVisible(false);
  PopColor->setVisible(false);
}

void WinDefineChartEmisMon::Bvl1DChart_Action() {
  Bvl1DChart->setChecked(true);
  Bvl3DChart->setChecked(false);
  TxtColor->setVisible(true);
  PopColor->setVisible(true);
}

void WinDefineChartEmisMon::PopColor_Change() {
  const auto tint = CD::SamplesTint(PopColor->currentIndex());
  QPalette pal = FldSamples->palette();
  pal.setColor(QPalette::Base, QColor(tint[0], tint[1], tint[2]));
  FldSamples->setPalette(pal);
}

void WinDefineChartEmisMon::ColourSlider_ValueChanged(QSlider* slider, QLineEdit* field, QLabel* part, QChar letter) {
  field->setText(Platform::IntToText(slider->value()));
  part->setText(letter + field->text());
  NamingChanged();
}

void WinDefineChartEmisMon::ColourField_LostFocus(QSlider* slider, QLineEdit* field, QLabel* part, QChar letter) {
  const std::int64_t v = WholeNumber(field->text());
  slider->setValue(static_cast<int>(std::clamp<std::int64_t>(v, slider->minimum(), slider->maximum())));
  // The field shows the value the patch gets, also when the slider did not move.
  field->setText(Platform::IntToText(slider->value()));
  part->setText(letter + field->text());
  NamingChanged();
}

void WinDefineChartEmisMon::SldRed_ValueChanged() { ColourSlider_ValueChanged(SldRed, FldRed, TxtNameR, u'R'); }
void WinDefineChartEmisMon::SldGrn_ValueChanged() { ColourSlider_ValueChanged(SldGrn, FldGrn, TxtNameG, u'G'); }
void WinDefineChartEmisMon::SldBlu_ValueChanged() { ColourSlider_ValueChanged(SldBlu, FldBlu, TxtNameB, u'B'); }
void WinDefineChartEmisMon::FldRed_LostFocus() { ColourField_LostFocus(SldRed, FldRed, TxtNameR, u'R'); }
void WinDefineChartEmisMon::FldGrn_LostFocus() { ColourField_LostFocus(SldGrn, FldGrn, TxtNameG, u'G'); }
void WinDefineChartEmisMon::FldBlu_LostFocus() { ColourField_LostFocus(SldBlu, FldBlu, TxtNameB, u'B'); }

// ---- patches ---------------------------------------------------------------------------------

int WinDefineChartEmisMon::RowCount() const { return LstPatch->topLevelItemCount(); }

void WinDefineChartEmisMon::AppendPatches(const std::vector<PatchRow>& rows) {
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<qsizetype>(rows.size()));
  for (const PatchRow& p : rows) {
    auto* item = new QTreeWidgetItem(QStringList{QString(), Platform::IntToText(p.r), Platform::IntToText(p.g),
                                                 Platform::IntToText(p.b), p.name});
    item->setIcon(0, LstPatch->PictureIcon(CD::Swatch(p.r, p.g, p.b)));
    items << item;
  }
  LstPatch->addTopLevelItems(items);
}

void WinDefineChartEmisMon::AddPatchToList(const QString& name, std::int64_t r, std::int64_t g, std::int64_t b) {
  AppendPatches({{name, r, g, b}});
}

void WinDefineChartEmisMon::BtnAddPatches_Action() {
  if (TabPanel1->currentIndex() != 0) {
    AddPatchToList(FldId->text(), SldRed->value(), SldGrn->value(), SldBlu->value());
    FldId->selectAll();
  } else {
    const std::int64_t start = WholeNumber(FldIdNum->text());
    // A count that skipped the field's own check (Return in the field) is
    // bounded here: outside 2 to 17 nothing is made.
    if (const std::optional<int> n = CD::SamplesForSet(FldSamples->text())) {
      const std::vector<int> levels = CD::Levels(*n);
      std::vector<PatchRow> rows;
      if (Bvl1DChart->isChecked()) {
        for (int level : levels) {
          const auto ch = CD::SetColour(PopColor->currentIndex(), level);
          rows.push_back({CD::RgbName(ch[0], ch[1], ch[2], SeparatorStringRG, SeparatorStringGB), ch[0], ch[1], ch[2]});
        }
      } else {
        const bool rgbNames = ChkRGBName->isChecked();
        const int digits = PopNumDigits->currentText().toInt();
        std::int64_t number = start;
        rows.reserve(levels.size() * levels.size() * levels.size());
        for (int b : levels)
          for (int g : levels)
            for (int r : levels) {  // red changes fastest
              const QString name =
                  rgbNames ? CD::RgbName(r, g, b, SeparatorStringRG, SeparatorStringGB)
                           : CD::PatchId(FldIdRoot->text(), SeparatorString, Platform::IntToText(number), digits)
                                 .value_or(TxtExampleId->text());
              rows.push_back({name, r, g, b});
              ++number;
            }
      }
      AppendPatches(rows);
    }
    // The value field shows the start number again, written plainly.
    {
      const QSignalBlocker block(FldIdNum);
      FldIdNum->setText(Platform::IntToText(start));
    }
    NamingChanged();
  }
  BtnClearAll->setEnabled(true);
  SetChartMonModified();
}

bool WinDefineChartEmisMon::LstPatch_KeyDown(int key) {
  if (key != Qt::Key_Backspace) return false;
  bool removed = false;
  for (int r = RowCount() - 1; r >= 0; --r) {
    QTreeWidgetItem* item = LstPatch->topLevelItem(r);
    if (!item->isSelected()) continue;
    item->setSelected(false);
    delete item;
    removed = true;
  }
  if (removed) SetChartMonModified();
  return true;
}

void WinDefineChartEmisMon::BtnClearAll_Action() { EraseChart(); }

void WinDefineChartEmisMon::EraseChart() {
  LstPatch->clear();
  SetChartMonModified();
}

// ---- file ------------------------------------------------------------------------------------

ChartFile::Chart WinDefineChartEmisMon::ChartValue() const {
  ChartFile::Chart chart;
  chart.Type = ChartFile::ChartType::EmissiveMonitor;
  chart.Name = FldChartName->text();
  for (int r = 0; r < RowCount(); ++r) {
    const QTreeWidgetItem* item = LstPatch->topLevelItem(r);
    chart.Rows.push_back({item->text(4), item->text(1), item->text(2), item->text(3)});
  }
  return chart;
}

void WinDefineChartEmisMon::ChartSave() {
  if (RowCount() == 0) return;
  if (SaveChartFile(this, FldChartName->text(), ChartValue())) ResetChartMonModified();
}

void WinDefineChartEmisMon::ChartCopy() {
  const int n = RowCount();
  if (n == 0) return;
  RGBChart::ResizeRGBChart(n);
  for (int i = 0; i < n; ++i) {
    const QTreeWidgetItem* item = LstPatch->topLevelItem(i);
    RGBChart::RGBChartRed(i) = WholeNumber(item->text(1));
    RGBChart::RGBChartGrn(i) = WholeNumber(item->text(2));
    RGBChart::RGBChartBlu(i) = WholeNumber(item->text(3));
    RGBChart::RGBChartId(i) = item->text(4).toStdString();
  }
}

void WinDefineChartEmisMon::ChartOpen() {
  const std::optional<ChartFile::Chart> chart = OpenChartFile(this, ChartFile::ChartType::EmissiveMonitor);
  if (!chart) return;  // cancelled, or refused with its message: the list is as it was
  EraseChart();
  if (chart->Holds(ChartFile::kName)) FldChartName->setText(chart->Name);
  std::vector<PatchRow> rows;
  rows.reserve(chart->Rows.size());
  // Levels stay as read, outside 0 to 255 too; only the swatch is clamped.
  auto level = [](const QString& t) { return Platform::TruncToInt64(Platform::FileTextToNumber(t)); };
  for (const QStringList& row : chart->Rows) rows.push_back({row[0], level(row[1]), level(row[2]), level(row[3])});
  AppendPatches(rows);
  ResetChartMonModified();
}

void WinDefineChartEmisMon::BtnOpen_Action() {
  ChartOpen();
  BtnClearAll->setEnabled(true);
}
