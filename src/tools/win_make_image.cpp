#include "tools/win_make_image.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

#include "app/pictures.h"
#include "app/shared_controls.h"
#include "platform/default_button.h"
#include "tools/tool_form.h"

namespace {

// Page controls stay where they are made: a page never moves in its panel.
template <class W>
W* OnPage(W* w, const QString& name, const QRect& r) {
  w->setObjectName(name);
  w->setFont(ToolForm::Font(10));
  w->setGeometry(r);
  return w;
}

// One page row: a caption and two fields, each after its one-letter label.
struct RowText {
  const char *caption, *captionName, *first, *firstLabel, *firstLabelName, *second, *secondLabel, *secondLabelName;
};
void Row(QWidget* page, int y, const RowText& t, QLabel*& caption, QLabel*& firstLabel, QLineEdit*& first,
         QLabel*& secondLabel, QLineEdit*& second) {
  auto label = [&](const char* text, const char* name, int x, int w) {
    auto* l = OnPage(new QLabel(QString::fromUtf8(text), page), QString::fromLatin1(name), {x, y, w, 20});
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
  };
  caption = label(t.caption, t.captionName, 2, 86);
  firstLabel = label(t.firstLabel, t.firstLabelName, 90, 18);
  first = OnPage(new QLineEdit(page), QString::fromLatin1(t.first), {110, y, 50, 20});
  secondLabel = label(t.secondLabel, t.secondLabelName, 164, 18);
  second = OnPage(new QLineEdit(page), QString::fromLatin1(t.second), {184, y, 50, 20});
}
}  // namespace

WinMakeImageFromSpecimens::WinMakeImageFromSpecimens(QWidget* parent) : QMainWindow(parent) {
  ToolForm::SetUp(this,
                  {QStringLiteral("Make Chart Image from Specimens"), QSize(870, 650), QColor(203, 203, 203), true, false,
                   false, QSize(64, 64)},
                  Placement);
  CreateLayoutControls();
  CreateChartControls();
  Placement->Apply();
  Event_Open();
  show();
}

void WinMakeImageFromSpecimens::CreateLayoutControls() {
  QWidget* c = centralWidget();
  ToolForm::Builder b(Placement);
  GroupBox1 = b.Group(c, QStringLiteral("GroupBox1"), QStringLiteral("Specimens"), {10, 452, 260, 190},
                      Anchors{true, true, false, true});
  LstPatches = b.Place(new QTreeWidget(GroupBox1), QStringLiteral("LstPatches"), {20, 474, 240, 150});
  LstPatches->setColumnCount(1);
  LstPatches->setHeaderLabels({QStringLiteral("Id")});
  LstPatches->header()->setSectionResizeMode(QHeaderView::Stretch);
  LstPatches->header()->setSectionsMovable(false);
  LstPatches->setRootIsDecorated(false);
  LstPatches->setSelectionMode(QAbstractItemView::ExtendedSelection);
  LstPatches->setDragDropMode(QAbstractItemView::InternalMove);  // reordered within, nothing in or out
  LstPatches->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  LstPatches->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  LstPatches->setEditTriggers(QAbstractItemView::NoEditTriggers);

  TabLayout = b.Place(new QTabWidget(c), QStringLiteral("TabLayout"), {10, 252, 260, 170});
  auto* automatic = new QWidget;
  auto* manual = new QWidget;
  TabLayout->addTab(automatic, QStringLiteral("Automatic"));
  TabLayout->addTab(manual, QStringLiteral("Manual"));
  TabLayout->setCurrentIndex(0);

  Row(automatic, 40, {"Number:", "StaticText18", "FldRectNumH", "H:", "StaticText19", "FldRectNumV", "V:", "StaticText20"},
      StaticText18, StaticText19, FldRectNumH, StaticText20, FldRectNumV);
  Row(automatic, 62,
      {"Spacing:", "StaticText28", "FldRectSpaceH", "H:", "StaticText29", "FldRectSpaceV", "V:", "StaticText30"},
      StaticText28, StaticText29, FldRectSpaceH, StaticText30, FldRectSpaceV);
  Row(automatic, 84, {"Size:", "StaticText35", "FldRectSizeW", "W:", "StaticText36", "FldRectSizeH", "H:", "StaticText34"},
      StaticText35, StaticText36, FldRectSizeW, StaticText34, FldRectSizeH);
  Row(automatic, 106,
      {"Patch 1, UL:", "StaticText31", "FldRectP1ULX", "X:", "StaticText32", "FldRectP1ULY", "Y:", "StaticText33"},
      StaticText31, StaticText32, FldRectP1ULX, StaticText33, FldRectP1ULY);
  Row(manual, 10, {"Location, UL:", "StaticText39", "FldArbLocX", "X:", "StaticText38", "FldArbLocY", "Y:", "StaticText37"},
      StaticText39, StaticText38, FldArbLocX, StaticText37, FldArbLocY);
  Row(manual, 34, {"Size:", "StaticText42", "FldArbSizeH", "H:", "StaticText41", "FldArbSizeV", "V:", "StaticText40"},
      StaticText42, StaticText41, FldArbSizeH, StaticText40, FldArbSizeV);

  QWidget* autoOrder[] = {FldRectNumH, FldRectNumV, FldRectSpaceH, FldRectSpaceV,
                          FldRectSizeW, FldRectSizeH, FldRectP1ULX, FldRectP1ULY};
  for (std::size_t i = 1; i < std::size(autoOrder); ++i) QWidget::setTabOrder(autoOrder[i - 1], autoOrder[i]);
  QWidget* manualOrder[] = {FldArbLocX, FldArbLocY, FldArbSizeH, FldArbSizeV};
  for (std::size_t i = 1; i < std::size(manualOrder); ++i) QWidget::setTabOrder(manualOrder[i - 1], manualOrder[i]);
}

void WinMakeImageFromSpecimens::CreateChartControls() {
  QWidget* c = centralWidget();
  ToolForm::Builder b(Placement);
  QWidget* automatic = TabLayout->widget(0);
  auto bevel = [&](const QString& name, const QImage& icon, int x, bool pressed) {
    auto* p = OnPage(new QPushButton(automatic), name, {x, 5, 30, 30});
    p->setIcon(QIcon(QPixmap::fromImage(icon)));
    p->setIconSize(QSize(26, 26));
    p->setCheckable(true);
    p->setChecked(pressed);
    p->setAutoDefault(false);
    // The bevels keep the look they were made with: a press changes nothing.
    connect(p, &QPushButton::toggled, p, [p, pressed] { p->setChecked(pressed); });
    connect(p, &QPushButton::clicked, this, [this] { NoAction(); });
    return p;
  };
  BvlByColumns = bevel(QStringLiteral("BvlByColumns"), Pictures::by_columns(), 45, false);
  BvlByRows = bevel(QStringLiteral("BvlByRows"), Pictures::by_rows(), 10, true);

  CanChart = b.Place(new QWidget(c), QStringLiteral("CanChart"), {280, 10, 580, 580});
  CanChart->setFocusPolicy(Qt::NoFocus);
  StaticText251 = b.Label(c, QStringLiteral("StaticText251"), QStringLiteral("Patch Generation"), {10, 230, 200, 18},
                          Qt::AlignLeft, true);
  BtnAddPatches = b.Button(c, QStringLiteral("BtnAddPatches"), QStringLiteral("+"), {20, 427, 60, 20}, 14, true);
  BtnAddPatches->setEnabled(false);
  Platform::SetDefaultButton(this, BtnAddPatches);
  BtnAddPatches->setToolTip(QStringLiteral("Adds the patches to the chart"));
  BtnCreate = b.Button(c, QStringLiteral("BtnCreate"), QStringLiteral("Create"), {540, 600, 60, 20});
  BtnCreate->setToolTip(QStringLiteral("Click here when finished defining the chart"));

  GroupBox2 = b.Group(c, QStringLiteral("GroupBox2"), QStringLiteral("Chart Information"), {10, 10, 260, 215});
  FldChartSizeH = b.Field(GroupBox2, QStringLiteral("FldChartSizeH"), QString(), {72, 62, 40, 20});
  Label2 = b.Label(GroupBox2, QStringLiteral("Label2"), QStringLiteral("Size"), {15, 62, 35, 20}, Qt::AlignRight, true);
  FldChartName = b.Field(GroupBox2, QStringLiteral("FldChartName"), QStringLiteral("Untitled"), {88, 35, 170, 20});
  FldChartName->setToolTip(QStringLiteral("Chart name"));
  BtnOpen = b.Button(GroupBox2, QStringLiteral("BtnOpen"), QStringLiteral("Open"), {20, 35, 60, 20});
  FldChartSizeV = b.Field(GroupBox2, QStringLiteral("FldChartSizeV"), QString(), {135, 62, 40, 20});
  StaticText26 = b.Label(GroupBox2, QStringLiteral("StaticText26"), QStringLiteral("V:"), {115, 62, 18, 20}, Qt::AlignRight);
  StaticText27 = b.Label(GroupBox2, QStringLiteral("StaticText27"), QStringLiteral("H:"), {52, 62, 18, 20}, Qt::AlignRight);
  PopUnits = b.Popup(GroupBox2, QStringLiteral("PopUnits"), {QStringLiteral("cm"), QStringLiteral("in")},
                     {185, 62, 55, 20});
  PopRGBSpace = b.Popup(GroupBox2, QStringLiteral("PopRGBSpace"),
                        {QStringLiteral("Adobe 1998"), QStringLiteral("Apple"), QStringLiteral("Beta"),
                         QStringLiteral("CIE"), QStringLiteral("ColorMatch"), QStringLiteral("eciRGB v2"),
                         QStringLiteral("HDTV"), QStringLiteral("LCD"), QStringLiteral("NTSC"),
                         QStringLiteral("ProPhoto"), QStringLiteral("ProStar"), QStringLiteral("SMPTE-C"),
                         QStringLiteral("sRGB"), QStringLiteral("Wide Gamut")},
                        {150, 108, 100, 20});
  Label1 = b.Label(GroupBox2, QStringLiteral("Label1"), QStringLiteral("Output Space"), {20, 88, 150, 18}, Qt::AlignLeft, true);
  RdoLab = b.Radio(GroupBox2, QStringLiteral("RdoLab"), QStringLiteral("L*a*b*"), {20, 108, 70, 20}, true);
  RdoRGB = b.Radio(GroupBox2, QStringLiteral("RdoRGB"), QStringLiteral("RGB"), {90, 108, 55, 20}, false);
  Label3 = b.Label(GroupBox2, QStringLiteral("Label3"), QStringLiteral("Viewing Conditions"), {20, 133, 150, 18},
                   Qt::AlignLeft, true);
  PopObserver = b.Popup(GroupBox2, QStringLiteral("PopObserver"),
                        {QStringLiteral("1931 2\u00B0"), QStringLiteral("1964 10\u00B0")}, {30, 153, 80, 20});
  PopIlluminant = b.Popup(GroupBox2, QStringLiteral("PopIlluminant"),
                          {QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D50"), QStringLiteral("D55"),
                           QStringLiteral("D65"), QStringLiteral("D75"), QStringLiteral("E"), QStringLiteral("F1"),
                           QStringLiteral("F2"), QStringLiteral("F3"), QStringLiteral("F4"), QStringLiteral("F5"),
                           QStringLiteral("F6"), QStringLiteral("F7"), QStringLiteral("F8"), QStringLiteral("F9"),
                           QStringLiteral("F10"), QStringLiteral("F11"), QStringLiteral("F12")},
                          {130, 153, 80, 20}, 4);
  Label4 = b.Label(GroupBox2, QStringLiteral("Label4"), QStringLiteral("Observer"), {30, 174, 80, 16}, Qt::AlignHCenter);
  Label5 = b.Label(GroupBox2, QStringLiteral("Label5"), QStringLiteral("Illuminant"), {130, 174, 80, 16}, Qt::AlignHCenter);
  Label6 = b.Label(GroupBox2, QStringLiteral("Label6"), QStringLiteral("Surround"), {20, 196, 70, 20}, Qt::AlignLeft, true);
  CSelSurround = b.Place(new ColorSelector(GroupBox2), QStringLiteral("CSelSurround"), {100, 196, 40, 20});
  connect(CSelSurround, &ColorSelector::mouseDown, this, [this] { CSelSurround_MouseDown(); });
  BtnClear = b.Button(c, QStringLiteral("BtnClear"), QStringLiteral("Clear"), {200, 427, 60, 20}, 10, true);
  // "+" is the window's default button (Return presses it while enabled);
  // "Clear" beside it is an ordinary button, so only "+" is drawn as default.
  BtnClear->setEnabled(false);

  for (QPushButton* p : {BtnAddPatches, BtnCreate, BtnOpen, BtnClear})
    connect(p, &QPushButton::clicked, this, [this] { NoAction(); });
}

bool WinMakeImageFromSpecimens::CSelSurround_MouseDown() {
  (void)CSelSurround->PickColor(QStringLiteral("Select the patch surround color"));
  SurroundColor = CSelSurround->Color();
  return true;
}
