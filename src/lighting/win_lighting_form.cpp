// The lighting window's controls at their design rectangles (window
// coordinates of the 955 x 710 content area), in the order of creation: the
// colour-quality group first, then the colour-rendering group, the notice,
// the test-specimen group with its graph, the CQS gamut graph and the
// light-source group.
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "app/color_patch.h"
#include "app/list_copy_paste.h"
#include "graph/graph2d.h"
#include "lighting/win_lighting.h"
#include "platform/anchored_layout.h"

namespace Lighting {

// Like every decorative shape, it leaves the mouse to the controls on it.
RoundRectangle::RoundRectangle(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
}

// Widget coordinates start at 0,0 here, wherever the shape sits in the window. The colours and
// corner sizes are read at each paint and are plain fields, so changing one after the shape is
// visible also needs an update() call.
void RoundRectangle::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(BorderColor, 1));
  p.setBrush(FillColor);
  // The half-pixel inset puts the one-pixel pen on whole pixels: at a width of 40 the outline's
  // centre runs from 0.5 to 39.5, so it fills columns 0 and 39 and is neither blurred nor cut off.
  // OvalWidth and OvalHeight are full diameters, hence the halving: 10 gives a corner radius of 5.
  p.drawRoundedRect(QRectF(0.5, 0.5, width() - 1.0, height() - 1.0), OvalWidth / 2.0, OvalHeight / 2.0);
}

}  // namespace Lighting

namespace {

// The flags stand for left, top, right and bottom. LT holds a control to the top left corner and
// is the default in Builder::Place; TR holds it to the top right.
constexpr Anchors LT{true, true, false, false};
constexpr Anchors TR{false, true, true, false};
const QColor kBackground(204, 204, 204);

// Weight is set even when bold is false. Qt passes a parent's font on to its children for whatever
// they leave unset, and the group boxes are bold, so an unset weight would turn plain labels bold.
QFont Font(int points, bool bold = false) {
  QFont f;
  f.setPointSize(points);
  f.setBold(bold);
  return f;
}

}  // namespace

// Needs content_ and Placement to exist, since the groups are parented to the one and registered
// with the other. Apply comes last so that it covers every rectangle added. The order of creation
// also decides which overlapping siblings lie on top and, by Qt's default, the tab order.
void WinLighting::CreateControls() {
  CreateQualityGroup();
  CreateRenderingGroup();
  CreateListGroups();
  Placement->Apply();
}

namespace {

// Creates the controls and registers each through Place, so that name, rectangle and anchors are
// never set separately. It holds a borrowed layout pointer; the widgets belong to the parent
// passed in.
struct Builder {
  AnchoredLayout* placement;

  template <class W>
  W* Place(W* w, const QString& name, int x, int y, int width, int height, Anchors a = LT) {
    // The object name is what Control() searches for with findChild, so it has to stay unique
    // among controls of one class; with a duplicate, the search would return just one of them.
    w->setObjectName(name);
    // The rectangle is in content-area coordinates even for a control nested in a group: PchQ1 is
    // given y = 283 although its group starts at y = 220 and is only 176 high.
    placement->Add(w, QRect(x, y, width, height), a);
    return w;
  }

  QLabel* Label(QWidget* parent, const QString& name, const QString& text, int x, int y, int w, int h, int points,
                bool bold, Qt::Alignment align, bool transparent = false) {
    auto* l = new QLabel(text, parent);
    l->setFont(Font(points, bold));
    l->setAlignment(align | Qt::AlignVCenter);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    // Opaque labels paint their own background, which needs both the auto-fill flag and the Window
    // colour. Transparent ones skip this so that the shape or frame beneath shows through.
    if (!transparent) {
      l->setAutoFillBackground(true);
      QPalette p = l->palette();
      p.setColor(QPalette::Window, kBackground);
      l->setPalette(p);
    }
    return Place(l, name, x, y, w, h);
  }

  QGroupBox* Group(QWidget* parent, const QString& name, const QString& caption, int x, int y, int w, int h) {
    auto* g = new QGroupBox(caption, parent);
    // This font reaches the group's children too, which is why the other builder methods and the
    // list setup set a font of their own.
    g->setFont(Font(10, true));
    return Place(g, name, x, y, w, h);
  }

  ColorPatchRGB* Patch(QWidget* parent, const QString& name, int x, int y, int w, int h) {
    auto* p = new ColorPatchRGB(parent);
    p->CornerRadius = 10;
    // A patch starts with no colours to show, since no light source or specimen is selected yet.
    p->NumColorsToShow = 0;
    p->RefRGB = Qt::black;
    p->TestRGB = Qt::black;
    return Place(p, name, x, y, w, h);
  }

  Lighting::RoundRectangle* Round(QWidget* parent, const QString& name, int x, int y, int w, int h) {
    return Place(new Lighting::RoundRectangle(parent), name, x, y, w, h);
  }

  QPushButton* Button(QWidget* parent, const QString& name, const QString& caption, int x, int y) {
    auto* b = new QPushButton(caption, parent);
    b->setFont(Font(10));
    // Both default flags are cleared so that the Enter key does not press a button while the focus
    // is elsewhere.
    b->setAutoDefault(false);
    b->setDefault(false);
    return Place(b, name, x, y, 80, 20);
  }

  QComboBox* Popup(QWidget* parent, const QString& name, const QStringList& items, int x, int y, int w) {
    auto* c = new QComboBox(parent);
    c->setFont(Font(10));
    c->addItems(items);
    c->setCurrentIndex(0);
    return Place(c, name, x, y, w, 20);
  }
};

// The row of sample headings, values and patches share one centre line per
// column, 43 pixels apart from x = 315.
// The patches start 2 px right of where the form drew them: the lamp's
// "Reference" caption between the group's frame and the first patch needs
// 46 px at the smallest size, and keeps a space from the frame.
int Column(int n) { return 297 + 43 * (n - 1); }

const QString kDelta = QStringLiteral("\u2206E");

}  // namespace

// Sample n sits at index n - 1 of each array, while names and captions count from 1. Column(15) is
// 899, so the last 40-pixel patch ends at 939, inside the group's right edge at 945. A further
// sample would not fit.
void WinLighting::CreateQualityGroup() {
  Builder b{Placement};
  const auto C = Qt::AlignHCenter, R = Qt::AlignRight, L = Qt::AlignLeft;
  GroupBox1 = b.Group(content_, QStringLiteral("GroupBox1"), QStringLiteral("CQS"), 245, 220, 700, 176);
  QWidget* g = GroupBox1;
  b.Label(g, QStringLiteral("Label3"), QStringLiteral("CQS Qa"), 255, 240, 110, 20, 12, true, R);
  // Headings are 32 wide and start 4 pixels in, so they share the centre of the 40-wide cells
  // below: for n = 1 both centre on x = 317. The names run from Label27 to Label41.
  for (int n = 1; n <= Lighting::kCqsSamples; ++n)
    b.Label(g, QStringLiteral("Label%1").arg(26 + n), QStringLiteral("VS%1").arg(n), Column(n) + 4, 265, 32, 20, 9,
            false, C);
  for (int n = 1; n <= Lighting::kCqsSamples; ++n)
    LblQ[n - 1] = b.Label(g, QStringLiteral("LblQ%1").arg(n), QString(), Column(n), 350, 40, 20, 9, false, C);
  LblCQS = b.Label(g, QStringLiteral("LblCQS"), QString(), 380, 240, 60, 20, 12, true, L);
  b.Label(g, QStringLiteral("Label42"), QStringLiteral("Qg"), 435, 240, 60, 20, 12, true, R);
  LblQg = b.Label(g, QStringLiteral("LblQg"), QString(), 505, 240, 60, 20, 12, true, L);
  b.Label(g, QStringLiteral("Label12"), QStringLiteral("Qi"), 260, 350, 26, 20, 10, false, R);
  for (int n = 1; n <= Lighting::kCqsSamples; ++n)
    LblCQSdE[n - 1] =
        b.Label(g, QStringLiteral("LblCQSdE%1").arg(n), QString(), Column(n), 370, 40, 20, 9, false, C);
  // Set as a subscript to the delta sign: a point smaller, four pixels lower, and starting at 276,
  // just right of where that right-aligned label ends.
  b.Label(g, QStringLiteral("Label54"), QStringLiteral("ab"), 276, 373, 20, 20, 9, true, L);
  b.Label(g, QStringLiteral("Label55"), kDelta, 255, 369, 20, 20, 10, true, R);
  for (int n = 1; n <= Lighting::kCqsSamples; ++n)
    PchQ[n - 1] = b.Patch(g, QStringLiteral("PchQ%1").arg(n), Column(n), 283, 40, 64);
  // The legend matches the patches in size and height, so it reads as a sample patch. The inner
  // shape is centred in it, with 10 pixels left and right and 16 above and below.
  auto* r3 = b.Round(g, QStringLiteral("RoundRectangle3"), 252, 283, 40, 64);
  auto* r4 = b.Round(r3, QStringLiteral("RoundRectangle4"), 262, 299, 20, 32);
  b.Label(r4, QStringLiteral("Label62"), QStringLiteral("Test"), 262, 305, 20, 20, 7, false, C, true);
  b.Label(g, QStringLiteral("Label61"), QStringLiteral("Reference"), 252, 331, 40, 20, 7, false, C, true);
}

void WinLighting::CreateRenderingGroup() {
  Builder b{Placement};
  const auto C = Qt::AlignHCenter, R = Qt::AlignRight, L = Qt::AlignLeft;
  GroupBox2 = b.Group(content_, QStringLiteral("GroupBox2"), QStringLiteral("CRI"), 245, 10, 700, 196);
  QWidget* g = GroupBox2;
  for (int k = 1; k <= Lighting::kCriSamples; ++k) {
    // Two headings sit one pixel left of their column's grid.
    int x = Column(k) + 4;
    if (k == 10) x = 685;
    if (k == 13) x = 814;
    // The number is padded to two digits, giving TCS01 to TCS14. The names run from Label13 to
    // Label26 and so stop just short of the quality group's Label27.
    b.Label(g, QStringLiteral("Label%1").arg(12 + k), QStringLiteral("TCS%1").arg(k, 2, 10, QLatin1Char('0')), x, 76,
            32, 20, 9, false, C);
  }
  LblCRI_Method8 = b.Label(g, QStringLiteral("LblCRI_Method8"), QStringLiteral("CRI Ra"), 255, 30, 110, 20, 12, true, R);
  LblCRI_Method14 =
      b.Label(g, QStringLiteral("LblCRI_Method14"), QStringLiteral("CRI-14"), 255, 52, 110, 20, 12, true, R);
  b.Label(g, QStringLiteral("Label4"), QStringLiteral("CCT"), 445, 30, 60, 20, 12, true, R);
  LblCRI8 = b.Label(g, QStringLiteral("LblCRI8"), QString(), 380, 30, 60, 20, 12, true, L);
  LblCRI14 = b.Label(g, QStringLiteral("LblCRI14"), QString(), 380, 52, 60, 20, 12, true, L);
  LblCCT = b.Label(g, QStringLiteral("LblCCT"), QString(), 515, 30, 60, 20, 12, true, L);
  for (int k = 1; k <= Lighting::kCriSamples; ++k)
    LblR[k - 1] = b.Label(g, QStringLiteral("LblR%1").arg(k), QString(), Column(k), 160, 40, 20, 9, false, C);
  b.Label(g, QStringLiteral("Label5"), QStringLiteral("Duv"), 445, 52, 60, 20, 12, true, R);
  Lblduv = b.Label(g, QStringLiteral("Lblduv"), QString(), 515, 52, 60, 20, 12, true, L);
  b.Label(g, QStringLiteral("Label8"), QStringLiteral("Ri"), 260, 160, 26, 20, 10, false, R);
  for (int k = 1; k <= Lighting::kCriSamples; ++k)
    LblCRIdE[k - 1] =
        b.Label(g, QStringLiteral("LblCRIdE%1").arg(k), QString(), Column(k), 180, 40, 20, 9, false, C);
  b.Label(g, QStringLiteral("Label57"), QStringLiteral("ab"), 276, 183, 20, 20, 9, true, L);
  b.Label(g, QStringLiteral("Label56"), kDelta, 255, 179, 20, 20, 10, true, R);
  for (int k = 1; k <= Lighting::kCriSamples; ++k)
    PchR[k - 1] = b.Patch(g, QStringLiteral("PchR%1").arg(k), Column(k), 94, 40, 64);
  auto* r1 = b.Round(g, QStringLiteral("RoundRectangle1"), 252, 94, 40, 64);
  b.Round(r1, QStringLiteral("RoundRectangle2"), 262, 110, 20, 32);
  // Unlike its counterpart in the quality group, this caption is a child of the group, not of the
  // inner shape. It must be created after the shapes, or they would cover it.
  b.Label(g, QStringLiteral("Label58"), QStringLiteral("Test"), 262, 117, 20, 20, 7, false, C, true);
  b.Label(g, QStringLiteral("Label59"), QStringLiteral("Reference"), 252, 142, 40, 20, 7, false, C, true);
  PopCRIMethod = b.Popup(g, QStringLiteral("PopCRIMethod"), {QStringLiteral("CIE 13"), QStringLiteral("ISO 3664")},
                         855, 30, 80);
  b.Label(g, QStringLiteral("Label63"), QStringLiteral("Method:"), 790, 31, 60, 20, 10, false, R);
  b.Label(g, QStringLiteral("LblRef"), QStringLiteral("Ref."), 601, 30, 60, 20, 12, true, R);
  LblCCTRef = b.Label(g, QStringLiteral("LblCCTRef"), QString(), 670, 30, 60, 20, 12, true, L);
  // Child of the content area, not of a group: at y 216 to 232 it crosses the top frame of
  // GroupBox1 at 220. Being created after that group keeps it on top, and being transparent lets
  // the frame show around the text.
  Label46 = b.Label(content_, QStringLiteral("Label46"),
                    QStringLiteral("CQS is not an approved standard. Use at your own discretion."), 580, 216, 358, 16,
                    10, true, R, true);
  // palette() returns a constant reference, so the colour is changed on a copy that takes effect
  // only once it is set back.
  QPalette p = Label46->palette();
  p.setColor(QPalette::WindowText, QColor(255, 0, 0));
  Label46->setPalette(p);
}

void WinLighting::CreateListGroups() {
  Builder b{Placement};
  GroupBox4 = b.Group(content_, QStringLiteral("GroupBox4"), QStringLiteral("Test Reflectance Specimens"), 10, 405, 635,
                      294);
  BtnClearAllSpecimens = b.Button(GroupBox4, QStringLiteral("BtnClearAllSpecimens"), QStringLiteral("Clear"), 30, 666);
  PchTest = b.Patch(GroupBox4, QStringLiteral("PchTest"), 240, 427, 120, 120);
  PopCII = b.Popup(GroupBox4, QStringLiteral("PopCII"), {QStringLiteral("a*b*"), QStringLiteral("CMCCON02")}, 240, 559,
                   120);
  GraphTest = b.Place(new Graph2D(GroupBox4), QStringLiteral("GraphTest"), 375, 430, 270, 270);
  BtnUnsort = b.Button(GroupBox4, QStringLiteral("BtnUnsort"), QStringLiteral("Unsort"), 135, 666);
  LstTestSpecimens = b.Place(new CustomListBoxLighting(GroupBox4), QStringLiteral("LstTestSpecimens"), 18, 427, 210, 224);
  // The one control anchored to the right. It belongs to the content area, and its right edge at
  // 945 lines up with that of the CRI and CQS groups.
  Graphab = b.Place(new Graph2D(content_), QStringLiteral("Graphab"), 675, 430, 270, 270, TR);
  GroupBox3 = b.Group(content_, QStringLiteral("GroupBox3"), QStringLiteral("Test Light Sources"), 10, 10, 226, 386);
  PushButton1 = b.Button(GroupBox3, QStringLiteral("PushButton1"), QStringLiteral("Clear"), 83, 364);
  LstTestIllum = b.Place(new CustomListBoxLighting(GroupBox3), QStringLiteral("LstTestIllum"), 18, 30, 210, 324);

  for (CustomListBoxLighting* l : {LstTestSpecimens, LstTestIllum}) {
    l->setFont(Font(10));
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setDragEnabled(false);
    l->setDragDropMode(QAbstractItemView::DropOnly);
    l->setAcceptDrops(false);  // the lists' open handlers let drops in
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Users cannot drag the column borders, so widths change only from code. That also keeps the
    // zero-width index column from being pulled open.
    l->header()->setSectionResizeMode(QHeaderView::Fixed);
  }
  // Three columns: the identifier, the inconstancy (80 % and 20 % of the
  // width) and the store index, which is kept but never shown.
  LstTestSpecimens->SetHeadings({QStringLiteral("Id1"), kDelta, QString()});
  LstTestSpecimens->SetTextColumn(0);
  // Gives "166,41,0": 207 of the list's 210 pixels. The zero hides the store index while leaving
  // it readable in its row.
  LstTestSpecimens->SetColumnWidths(QStringLiteral("%1,%2,0").arg(kIdWidth).arg(kInconstancyWidth));
  LstTestIllum->SetHeadings({QString()});
  LstTestIllum->setHeaderHidden(true);
  LstTestIllum->SetColumnWidths(QStringLiteral("*"));

  // The graphs' designed settings; their scales and titles come with the
  // window's opening.
  for (Graph2D* g : {GraphTest, Graphab}) {
    // Both graphs get identical settings here, so anything that should differ between them has to
    // be set after this loop.
    g->ShowAxes = true;
    g->AxesColor = Color{0xC0, 0xC0, 0xC0};
    g->ShowGridH = g->ShowGridV = false;
    g->GridLineColor = Color{0xE0, 0xE0, 0xE0};
    g->ShowTickMarkLabelsH = g->ShowTickMarkLabelsV = true;
    g->TickMarkLabelColor = Color{0, 0, 0};
    g->TickMarkLabelFont = "SmallSystem";
    g->ShowScaleLabelH = g->ShowScaleLabelV = true;
    g->ScaleLabelFont = "SmallSystem";
    g->ScaleLabelBold = false;
    g->TitleFont = "SmallSystem";
    g->TitleFontBold = false;
    g->TitleColor = Color{0, 0, 0};
    g->ShowLegend = false;
    g->DisplayLabel = false;
    g->MagEnabledH = g->MagEnabledV = true;
    g->ScaleLineRectColor = Color{0, 0, 0};
    g->ScaleLineRectFillColor = Color{255, 255, 255};
    g->PageSize = 0;
    g->PageOrientation = 0;
    g->PageUnits = 0;
    g->PageResolution = 360;
    g->OnePoint = 5;
  }
}
