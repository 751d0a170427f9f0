#include "tools/win_metamerism.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "app/color_patch.h"
#include "tools/tool_form.h"
#include "platform/number_format.h"

namespace {

// A list that nothing fills and that takes no drops: one column, single
// selection, rows that cannot be dragged.
QTreeWidget* List(QWidget* parent, bool heading) {
  auto* l = new QTreeWidget(parent);
  l->setColumnCount(1);
  if (heading)
    l->setHeaderLabels({QStringLiteral("Id")});
  else
    l->header()->hide();
  l->header()->setSectionResizeMode(QHeaderView::Stretch);
  l->setRootIsDecorated(false);
  l->setSelectionMode(QAbstractItemView::SingleSelection);
  l->setDragDropMode(QAbstractItemView::NoDragDrop);
  l->setAcceptDrops(false);
  l->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return l;
}
}  // namespace

WinMetamerism::WinMetamerism(QWidget* parent) : QMainWindow(parent) {
  QWidget* c = ToolForm::SetUp(
      this, {QStringLiteral("Metamerism and Color Inconstancy"), QSize(800, 580), QColor(204, 204, 204), false, false, false,
             {}},
      Placement);
  ToolForm::Builder b(Placement);
  const Qt::Alignment centre = Qt::AlignHCenter, right = Qt::AlignRight;

  GroupBox3 = b.Group(c, QStringLiteral("GroupBox3"), QStringLiteral("Conditions"), {10, 10, 490, 85});
  StaticText2811 = b.Label(GroupBox3, QStringLiteral("StaticText2811"), QStringLiteral("Type"), {20, 32, 150, 18}, centre);
  PopMI = b.Popup(GroupBox3, QStringLiteral("PopMI"),
                  {QStringLiteral("MI CIELAB 1976"), QStringLiteral("MI CIELUV 1976"), QStringLiteral("MI CIECAM02"),
                   QStringLiteral("MI CIE 1994"), QStringLiteral("CII CIELAB 1976"), QStringLiteral("CII CIELUV 1976"),
                   QStringLiteral("CII CIECAM02"), QStringLiteral("CII CMCCON02")},
                  {20, 52, 150, 22});
  connect(PopMI, &QComboBox::currentIndexChanged, this, [this] { PopMI_Change(); });
  StaticText281 = b.Label(GroupBox3, QStringLiteral("StaticText281"), QStringLiteral("Observer"), {185, 32, 100, 18}, centre);
  PopObserver = b.Popup(GroupBox3, QStringLiteral("PopObserver"),
                        {QStringLiteral("1931 2\u00B0"), QStringLiteral("1964 10\u00B0")}, {185, 52, 100, 22});
  PopObserver->setToolTip(QStringLiteral("Selects the Standard Observer for colorimetric calculations"));
  connect(PopObserver, &QComboBox::currentIndexChanged, this, [this] { PopObserver_Change(); });
  StaticText2812 = b.Label(GroupBox3, QStringLiteral("StaticText2812"), QStringLiteral("kl"), {295, 52, 30, 22}, right);
  // 1.0 in the system's number format, as the reader of typed numbers takes it.
  TextField1 = b.Field(GroupBox3, QStringLiteral("TextField1"), Platform::Format(1.0, u"0.0"), {330, 52, 50, 22}, right);
  StaticText28121 = b.Label(GroupBox3, QStringLiteral("StaticText28121"), QStringLiteral("kc"), {390, 52, 30, 22}, right);
  TextField2 = b.Field(GroupBox3, QStringLiteral("TextField2"), Platform::Format(1.0, u"0.0"), {425, 52, 50, 22}, right);

  GroupBox1 = b.Group(c, QStringLiteral("GroupBox1"), QStringLiteral("Illuminant"), {10, 105, 490, 105});
  Label1 = b.Label(GroupBox1, QStringLiteral("Label1"), QStringLiteral("Reference"), {25, 125, 150, 18});
  Listbox2 = b.Place(List(GroupBox1, false), QStringLiteral("Listbox2"), {25, 145, 200, 22});
  Listbox2->setFont(QFont());
  PushButton1 = b.Button(GroupBox1, QStringLiteral("PushButton1"), QStringLiteral("Reset"), {25, 175, 80, 24});
  Label2 = b.Label(GroupBox1, QStringLiteral("Label2"), QStringLiteral("Test"), {285, 125, 150, 18});
  Listbox3 = b.Place(List(GroupBox1, false), QStringLiteral("Listbox3"), {285, 145, 200, 22});
  Listbox3->setFont(QFont());
  PushButton2 = b.Button(GroupBox1, QStringLiteral("PushButton2"), QStringLiteral("Reset"), {285, 175, 80, 24});

  GroupBox4 = b.Group(c, QStringLiteral("GroupBox4"), QStringLiteral("Specimens"), {10, 220, 490, 305});
  Label3 = b.Label(GroupBox4, QStringLiteral("Label3"), QStringLiteral("Reference"), {25, 240, 150, 18});
  Listbox1 = b.Place(List(GroupBox4, true), QStringLiteral("Listbox1"), {25, 260, 180, 215});
  BtnClearObsSpec1 = b.Button(GroupBox4, QStringLiteral("BtnClearObsSpec1"), QStringLiteral("Clear"), {25, 485, 80, 24}, 11);
  ColorPatch1 = b.Place(new ColorPatch(GroupBox4), QStringLiteral("ColorPatch1"), {215, 260, 60, 60});
  ColorPatch1->NumColorsToShow = 0;
  ColorPatch1->ShowIdentifiers = true;
  ColorPatch1->NeedsRedrawing = false;
  ColorPatch1->setFocusPolicy(Qt::NoFocus);
  Label4 = b.Label(GroupBox4, QStringLiteral("Label4"), QStringLiteral("Test"), {285, 240, 150, 18});
  Listbox4 = b.Place(List(GroupBox4, true), QStringLiteral("Listbox4"), {285, 260, 200, 215});
  BtnClearObsSpec11 =
      b.Button(GroupBox4, QStringLiteral("BtnClearObsSpec11"), QStringLiteral("Clear"), {285, 485, 80, 24}, 11);

  BtnCalcObs1 = b.Button(c, QStringLiteral("BtnCalcObs1"), QStringLiteral("Calculate"), {205, 540, 100, 26}, 11);
  Placement->Apply();
  show();
}

