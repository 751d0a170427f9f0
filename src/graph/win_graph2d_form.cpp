// The 2D graph window's controls at their design rectangles (window
// coordinates of the 942 x 563 content area, also for the controls of the
// properties panel's pages), in the order of creation. Only ClrGraph follows
// the window's size.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>

#include "app/pictures.h"
#include "app/shared_controls.h"
#include "graph/graph2d.h"
#include "graph/win_graph2d.h"
#include "platform/anchored_layout.h"
#include "platform/tab_order.h"
#include "platform/up_down_arrows.h"

namespace {

// LT is what Form::Place uses when no anchors are given, so a control stays at its design
// rectangle unless its call says otherwise; All is passed for ClrGraph alone.
constexpr Anchors LT{true, true, false, false};
constexpr Anchors All{true, true, true, true};

// Sets only size and weight, so the family stays that of the application's default font. The size
// is in points, not pixels, while the control rectangles are fixed numbers; a larger size can
// outgrow its rectangle.
QFont SmallFont(int points = 10, bool bold = false) {
  QFont f;
  f.setPointSize(points);
  f.setBold(bold);
  return f;
}

// Creates, styles and registers controls. Every Create function builds its own short-lived Form
// over the same placement_, so the controls of all pages end up in one layout. Form owns nothing:
// the widgets belong to the parents they are created with.
struct Form {
  AnchoredLayout* placement;

  // Returns the widget in its own type, so a call can be assigned straight to the typed member.
  // The rectangle is in window coordinates even for a control on a page: FldTitle at 30, 365 lies
  // 20, 22 inside Pnl2DProperties, which starts at 10, 343.
  template <class W>
  W* Place(W* w, const char* name, int x, int y, int width, int height, Anchors a = LT) {
    w->setObjectName(QString::fromLatin1(name));
    placement->Add(w, QRect(x, y, width, height), a);
    return w;
  }
  QLabel* Label(QWidget* parent, const char* name, const char* text, int x, int y, int w, int h, bool bold,
                Qt::Alignment align, int points = 10) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setFont(SmallFont(points, bold));
    // Callers pass only the horizontal part of the alignment; the vertical centring is added here
    // for all labels.
    l->setAlignment(align | Qt::AlignVCenter);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    return Place(l, name, x, y, w, h);
  }
  QFrame* Separator(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return Place(f, name, x, y, w, h);
  }
  // The Group page's numeric fields take whole numbers 0 to 99, as far as their arrows step.
  QLineEdit* Field(QWidget* parent, const char* name, const char* text, int x, int y, int w, int h,
                   bool wholeNumbers, int points = 10) {
    auto* f = new QLineEdit(QString::fromLatin1(text), parent);
    f->setFont(SmallFont(points));
    f->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The validator has the field as its parent and is deleted with it. It stops typing such as
    // 100 or a minus sign, but an empty field can still occur while editing, and text set by code,
    // including the starting text, is not checked.
    if (wholeNumbers) f->setValidator(new QIntValidator(0, 99, f));
    return Place(f, name, x, y, w, h);
  }
  UpDownArrows* Arrows(QWidget* parent, const char* name, int x, int y) {
    return Place(new UpDownArrows(parent), name, x, y, 13, 21);
  }
  ColorSelector* Well(QWidget* parent, const char* name, int x, int y) {
    return Place(new ColorSelector(parent), name, x, y, 40, 20);
  }
  QCheckBox* Check(QWidget* parent, const char* name, const char* caption, int x, int y, int w, const char* help,
                   int points = 10) {
    auto* c = new QCheckBox(QString::fromUtf8(caption), parent);
    c->setFont(SmallFont(points, true));
    // A null help text means no tooltip, as for ChkPair and ChkArrowHeads.
    if (help) c->setToolTip(QString::fromUtf8(help));
    return Place(c, name, x, y, w, 20);
  }
};

// Gives both lists the same look and behaviour. The column count comes from the headings, so
// widths needs one comma-separated entry per heading, as in "40,*" for Show and Name.
void SetUpList(MultiColumnList* list, const QString& widths, const QStringList& headings) {
  list->setFont(SmallFont());
  list->setColumnCount(static_cast<int>(headings.size()));
  list->SetHeadings(headings);
  list->SetColumnWidths(widths);
  list->header()->setSectionsClickable(false);
  // The user cannot drag the column borders; widths change only through code.
  list->header()->setSectionResizeMode(QHeaderView::Fixed);
  list->setRootIsDecorated(false);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Turns off editing started by the user in a cell; clicks still reach the list.
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Stops rows from being dragged out and hides the drop marker. Neither call decides whether the
  // list accepts drops.
  list->setDragEnabled(false);
  list->setDropIndicatorShown(false);
}

}  // namespace

// Needs content_ and placement_ to be set. Containers come before their contents: Rectangle1
// before the page buttons, the stack and its pages before the three page functions that fill them.
void WinGraph2D::CreateControls() {
  Form f{placement_};
  QWidget* c = content_;
  StaticText1 = f.Label(c, "StaticText1", "Group", 10, 5, 54, 20, true, Qt::AlignLeft);
  LstGraphSets = f.Place(new CustomListBoxGraph2D(c), "LstGraphSets", 10, 25, 170, 275);
  SetUpList(LstGraphSets, QStringLiteral("40,*"), {QStringLiteral("Show"), QStringLiteral("Name")});
  StaticText2 = f.Label(c, "StaticText2", "Specimen", 190, 5, 100, 20, true, Qt::AlignLeft);
  LstSpecimens = f.Place(new CustomListBoxGraph2D(c), "LstSpecimens", 190, 25, 195, 275);
  SetUpList(LstSpecimens, QStringLiteral("22,40,*"),
            {QStringLiteral(" "), QStringLiteral("Show"), QStringLiteral("Id1")});
  // Columns count from 0, so 1 is Name here and 2 is Id1 in the specimen list. These numbers must
  // move along if a column is added in front.
  LstGraphSets->SetTextColumn(1);
  LstSpecimens->SetTextColumn(2);
  Rectangle1 = f.Place(new RectangleShape(c, Qt::black), "Rectangle1", 0, 310, 385, 32);
  Rectangle1->BorderColor = Qt::black;
  // The buttons are children of Rectangle1 but are still given window coordinates: y 310 is the
  // top of the bar, and the height of 32 fills it exactly.
  auto bevel = [&](const char* name, int x, const QImage& icon, const char* help) {
    auto* b = new QToolButton(Rectangle1);
    b->setIcon(QIcon(QPixmap::fromImage(icon)));
    b->setIconSize(QSize(32, 32));
    b->setToolTip(QString::fromUtf8(help));
    // Clicking a page button does not itself take the keyboard focus from the field being edited.
    b->setFocusPolicy(Qt::NoFocus);
    // Checkable buttons are not exclusive by themselves, so checking one leaves the others as they
    // are; whoever switches pages has to release them.
    b->setCheckable(true);
    return f.Place(b, name, x, 310, 32, 32);
  };
  BvlGraph2D = bevel("BvlGraph2D", 10, Pictures::graph_icon(), "Graph properties");
  BvlGroup2D = bevel("BvlGroup2D", 50, Pictures::group2D_icon(), "Group properties");
  BvlLocus2D = bevel("BvlLocus2D", 90, Pictures::locus_icon(), "Locus properties");
  // Matches page 0, which is made current below; the two starting states must agree.
  BvlGraph2D->setChecked(true);

  Pnl2DProperties = f.Place(new QStackedWidget(c), "Pnl2DProperties", 10, 343, 375, 210);
  QWidget* pages[3];
  // The loop variable is a reference to the pointer, so the array itself is filled. The pages
  // start without a parent and addWidget hands them to the stack. Their order fixes the page
  // numbers: 0 graph, 1 group, 2 locus.
  for (QWidget*& p : pages) {
    p = new QWidget();
    Pnl2DProperties->addWidget(p);
  }
  Pnl2DProperties->setCurrentIndex(0);
  CreateGraphPage(pages[0]);
  CreateGroupPage(pages[1]);
  CreateLocusPage(pages[2]);

  // Square at the design size, with 942 - 927 = 15 pixels left free on the right and 563 - 547 =
  // 16 below.
  ClrGraph = f.Place(new Graph2D(c), "ClrGraph", 400, 20, 527, 527, All);
  ClrGraph->setFocusPolicy(Qt::StrongFocus);
  Graph2D& g = *ClrGraph;
  g.TitleText.clear();
  g.ScaleLabelH.clear();
  g.ScaleLabelV.clear();
  g.GridLineColor = Color{224, 224, 224};
  g.ScaleLineRectColor = Color{0, 0, 0};
  g.ScaleLineRectFillColor = Color{255, 255, 255};
  g.AxesColor = Color{192, 192, 192};
  g.TickMarkLabelColor = Color{0, 0, 0};
  g.TitleColor = Color{0, 0, 0};
  g.OnePoint = 5.0;
  g.PageResolution = 360.0;
  g.PageUnits = 0;
  g.PageSize = 0;
  g.PageOrientation = 0;
  // Agrees with ChkShowGrid, which starts unchecked like any new check box.
  g.ShowGridH = g.ShowGridV = false;
  g.ShowLegend = false;
  g.ShowAxes = true;
  g.ShowBackgroundImage = false;
  g.ShowTickMarkLabelsH = g.ShowTickMarkLabelsV = true;
  g.ShowScaleLabelH = g.ShowScaleLabelV = true;
  g.TickMarkLabelFormatH = g.TickMarkLabelFormatV = "-0.0";
  g.MagEnabledH = g.MagEnabledV = true;
  g.TitleFontBold = g.ScaleLabelBold = false;
  g.printing = g.DisplayLabel = g.GraphHasFocus = g.NeedsRedrawing = false;
  // Comes last, when the controls of the window and of all three pages have been added to the
  // layout.
  placement_->Apply();
}

void WinGraph2D::CreateGraphPage(QWidget* p) {
  Form f{placement_};
  StaticText18 = f.Label(p, "StaticText18", "Title", 16, 346, 35, 20, true, Qt::AlignLeft);
  FldTitle = f.Place(new QLineEdit(p), "FldTitle", 30, 365, 333, 22);
  FldTitle->setFont(SmallFont());
  Separator2 = f.Separator(p, "Separator2", 20, 396, 350, 4);
  StaticText21 = f.Label(p, "StaticText21", "Axes", 15, 401, 100, 20, true, Qt::AlignLeft);
  StaticText22 = f.Label(p, "StaticText22", "Horizontal", 80, 401, 100, 20, false, Qt::AlignHCenter);
  StaticText23 = f.Label(p, "StaticText23", "Vertical", 200, 401, 100, 20, false, Qt::AlignHCenter);
  QStringList items;
  // Items are added in quantity order, so a row of either axis popup is also the index of its
  // quantity. Sorting or filtering the list would break that match.
  for (std::int64_t i = 0; i < Graph2DRules::kQuantityCount; ++i)
    items << QString::fromUtf8(Graph2DRules::Quantity(i).item);
  auto popup = [&](const char* name, int x, int index) {
    auto* c = new QComboBox(p);
    c->setFont(SmallFont());
    c->addItems(items);
    // Has to follow addItems, since an index can only be selected once its row exists.
    c->setCurrentIndex(index);
    return f.Place(c, name, x, 420, 100, 20);
  };
  PopHAxis = popup("PopHAxis", 80, static_cast<int>(Graph2DRules::kAStar));
  PopVAxis = popup("PopVAxis", 200, static_cast<int>(Graph2DRules::kBStar));
  Separator5 = f.Separator(p, "Separator5", 20, 446, 350, 4);
  ChkShowGrid = f.Check(p, "ChkShowGrid", "Grid", 15, 454, 80, "Show graph grid");
  CSelGrid = f.Well(p, "CSelGrid", 116, 454);
  Separator3 = f.Separator(p, "Separator3", 20, 482, 350, 4);
  StaticText17 = f.Label(p, "StaticText17", "Background", 15, 490, 100, 20, true, Qt::AlignLeft);
  CSelBackground = f.Well(p, "CSelBackground", 116, 491);
}

void WinGraph2D::CreateGroupPage(QWidget* p) {
  Form f{placement_};
  Separator1 = f.Separator(p, "Separator1", 22, 407, 345, 4);
  ArwMarkerSize = f.Arrows(p, "ArwMarkerSize", 224, 367);
  FldMarkerSize = f.Field(p, "FldMarkerSize", "7", 179, 368, 40, 18, true);
  StaticText13 = f.Label(p, "StaticText13", "Size", 169, 385, 60, 20, false, Qt::AlignHCenter);
  RdoSpecimen = f.Place(new QRadioButton(QStringLiteral("Specimen"), p), "RdoSpecimen", 95, 367, 74, 20);
  RdoSpecimen->setToolTip(QStringLiteral("Draw graph with specimen's color"));
  // The two radio buttons exclude each other only because they share the page as parent; another
  // radio button placed directly on this page would join them.
  RdoSpecimen->setChecked(true);
  // Has no caption because the colour well CSelMarker stands in its place: the button ends at 25 +
  // 20 = 45, where the well begins.
  RdoMarker = f.Place(new QRadioButton(p), "RdoMarker", 25, 367, 20, 20);
  RdoMarker->setToolTip(QStringLiteral("Draw graph with swatch color"));
  for (QRadioButton* r : {RdoSpecimen, RdoMarker}) r->setFont(SmallFont());
  StaticText15 = f.Label(p, "StaticText15", "Marker", 15, 346, 100, 20, true, Qt::AlignLeft);
  ArwPairLineWidth = f.Arrows(p, "ArwPairLineWidth", 330, 465);
  FldPairLineWidth = f.Field(p, "FldPairLineWidth", "1", 283, 464, 40, 20, true);
  StaticText4 = f.Label(p, "StaticText4", "Line width", 273, 483, 60, 20, false, Qt::AlignHCenter);
  ChkPair = f.Check(p, "ChkPair", "Pair", 15, 464, 50, nullptr);
  ChkConnect = f.Check(p, "ChkConnect", "Connect", 15, 415, 80, "Connect group points with a line");
  ChkJoin = f.Check(p, "ChkJoin", "Join", 110, 415, 80, "Join the first and last points in the group");
  ArwConnectLineWidth = f.Arrows(p, "ArwConnectLineWidth", 330, 416);
  StaticText5 = f.Label(p, "StaticText5", "Line width", 273, 435, 60, 20, false, Qt::AlignHCenter);
  FldConnectLineWidth = f.Field(p, "FldConnectLineWidth", "1", 283, 415, 40, 20, true);
  Separator6 = f.Separator(p, "Separator6", 22, 456, 345, 4);
  // Created without entries, so its current index is -1 until the popup is filled.
  PopPairGroup = f.Place(new QComboBox(p), "PopPairGroup", 75, 464, 100, 20);
  PopPairGroup->setFont(SmallFont());
  StaticText14 = f.Label(p, "StaticText14", "Outline", 264, 367, 45, 20, false, Qt::AlignRight);
  ChkArrowHeads = f.Check(p, "ChkArrowHeads", "Arrowheads", 15, 512, 100, nullptr);
  StaticText24 = f.Label(p, "StaticText24", "Length", 121, 531, 60, 20, false, Qt::AlignHCenter);
  ArwArrowLength = f.Arrows(p, "ArwArrowLength", 176, 513);
  FldArrowLength = f.Field(p, "FldArrowLength", "6", 131, 512, 40, 20, true);
  FldArrowWidth = f.Field(p, "FldArrowWidth", "6", 207, 512, 40, 20, true);
  ArwArrowWidth = f.Arrows(p, "ArwArrowWidth", 252, 513);
  StaticText25 = f.Label(p, "StaticText25", "Width", 197, 531, 60, 20, false, Qt::AlignHCenter);
  StaticText41 = f.Label(p, "StaticText41", "Pair with Group", 75, 483, 100, 20, false, Qt::AlignHCenter);
  CSelMarker = f.Well(p, "CSelMarker", 45, 367);
  CSelMarkerOutline = f.Well(p, "CSelMarkerOutline", 315, 367);
  CSelConnect = f.Well(p, "CSelConnect", 209, 415);
  CSelPair = f.Well(p, "CSelPair", 209, 464);
  // Follows the order of creation, not the page from top to bottom: the pair line width at y 464
  // comes before Connect at y 415. Arrows and colour wells are not in the chain, and a new field
  // has to be entered here by hand.
  Platform::SetTabOrder({FldMarkerSize, RdoSpecimen, RdoMarker, FldPairLineWidth, ChkPair, ChkConnect, ChkJoin,
                         FldConnectLineWidth, PopPairGroup, ChkArrowHeads, FldArrowLength, FldArrowWidth});
}

void WinGraph2D::CreateLocusPage(QWidget* p) {
  Form f{placement_};
  ChkShowLocus = f.Check(p, "ChkShowLocus", "Spectral Locus", 15, 346, 120, "Show spectral locus", 11);
  PopLocus = f.Place(new QComboBox(p), "PopLocus", 40, 372, 115, 20);
  PopLocus->setFont(SmallFont());
  // Row 0 is the 2-degree locus and starts selected; row 1 is the 10-degree one.
  PopLocus->addItems({QStringLiteral("1931 2-degree"), QStringLiteral("1964 10-degree")});
  PopLocus->setCurrentIndex(0);
  CSelLocus = f.Well(p, "CSelLocus", 190, 372);
  // The one numeric field without the 0 to 99 validator, so a fraction such as 1.5 can be typed,
  // but so can text that is no number; code reading it cannot count on a valid value.
  FldLocusLineWidth = f.Field(p, "FldLocusLineWidth", "1", 265, 372, 40, 20, false, 11);
  ArwLocusLineWidth = f.Arrows(p, "ArwLocusLineWidth", 311, 372);
  StaticText7 = f.Label(p, "StaticText7", "Line Width", 255, 392, 60, 20, false, Qt::AlignHCenter, 11);
}
