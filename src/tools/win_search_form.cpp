// The search window's form: a fixed 740 x 665 window with its three lists,
// the spectrum graph, the colour patch, the buttons and the black strip with
// the inspector button, at their design rectangles.
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "app/app_qt.h"
#include "app/color_patch.h"
#include "app/pictures.h"
#include "graph/graph2d.h"
#include "platform/default_button.h"
#include "platform/multi_column_list.h"
#include "tools/win_search.h"

namespace {

constexpr int kWidth = 740;
constexpr int kHeight = 665;

QFont SmallSystem(int size, bool bold = false) {
  QFont f;
  f.setPointSize(size);
  f.setBold(bold);
  return f;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect r, bool bold, Qt::Alignment a) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromUtf8(name));
  l->setFont(SmallSystem(10, bold));
  l->setAlignment(a | Qt::AlignVCenter);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, Qt::black);
  l->setPalette(p);
  l->setGeometry(r);
  return l;
}

template <class List>
List* MakeList(QWidget* parent, const char* name, const QStringList& headings, const QString& widths, QRect r) {
  auto* l = new List(parent);
  l->setObjectName(QString::fromUtf8(name));
  l->SetHeadings(headings);
  l->SetColumnWidths(widths);
  l->setSelectionMode(QAbstractItemView::SingleSelection);
  l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  l->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  l->setFont(SmallSystem(10));
  l->header()->setSectionsMovable(false);
  l->header()->setSectionResizeMode(QHeaderView::Fixed);
  l->setDragEnabled(false);
  l->setAcceptDrops(false);
  l->setDropIndicatorShown(false);
  l->setGeometry(r);
  return l;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, QRect r) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromUtf8(name));
  b->setFont(SmallSystem(10));
  b->setGeometry(r);
  return b;
}

}  // namespace

void WinSearch::Layout() {
  setWindowTitle(QStringLiteral("Search"));
  MenuBar1().AttachTo(this);
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
  SetFrameKind(this, FrameKind::Document);
  content_ = new QWidget(this);
  content_->setObjectName(QStringLiteral("SearchContent"));
  content_->setAutoFillBackground(true);
  QPalette pal = content_->palette();
  pal.setColor(QPalette::Window, QColor(203, 203, 203));
  content_->setPalette(pal);
  // Not resizable: the content keeps its designed size.
  content_->setFixedSize(kWidth, kHeight);
  setCentralWidget(content_);
  const int bar = menuBar() ? menuBar()->sizeHint().height() : 0;
  setFixedSize(kWidth, kHeight + bar);
}

void WinSearch::CreateControls() { _CreateControls0(); }

void WinSearch::_CreateControls0() {
  LstCollectionView = MakeList<MultiColumnList>(content_, "LstCollection", {QStringLiteral(" "), QStringLiteral("Collection")},
                                                QStringLiteral("22,*"), QRect(10, 287, 160, 338));
  LstCollectionView->setAttribute(Qt::WA_MacShowFocusRect, false);
  Label1 = MakeLabel(content_, "Label1", QStringLiteral("Search Within:"), QRect(10, 267, 150, 20), true, Qt::AlignLeft);
  Label2 = MakeLabel(content_, "Label2", QStringLiteral("For Matches To:"), QRect(180, 267, 190, 20), true, Qt::AlignLeft);
  BtnSearch = MakeButton(content_, "BtnSearch", QStringLiteral("Search"), QRect(520, 635, 80, 20));
  Platform::SetDefaultButton(this, BtnSearch);

  SpectrumGraph = new Graph2D(content_);
  SpectrumGraph->setObjectName(QStringLiteral("SpectrumGraph"));
  SpectrumGraph->ShowAxes = true;
  SpectrumGraph->AxesColor = Color{192, 192, 192};
  SpectrumGraph->ShowScaleLabelV = true;
  SpectrumGraph->ShowScaleLabelH = true;
  SpectrumGraph->ScaleLabelV = "";
  SpectrumGraph->ScaleLabelH = "";
  SpectrumGraph->TitleText = "";
  SpectrumGraph->ShowTickMarkLabelsV = true;
  SpectrumGraph->ShowTickMarkLabelsH = true;
  SpectrumGraph->TickMarkLabelFormatV = "-0.0";
  SpectrumGraph->TickMarkLabelFormatH = "-0.0";
  SpectrumGraph->TickMarkLabelColor = Color{0, 0, 0};
  SpectrumGraph->TitleColor = Color{0, 0, 0};
  SpectrumGraph->ScaleLabelFont = "SmallSystem";
  SpectrumGraph->TickMarkLabelFont = "SmallSystem";
  SpectrumGraph->TitleFont = "SmallSystem";
  SpectrumGraph->ScaleLabelBold = false;
  SpectrumGraph->TitleFontBold = false;
  SpectrumGraph->ShowGridV = false;
  SpectrumGraph->ShowGridH = false;
  SpectrumGraph->GridLineColor = Color{224, 224, 224};
  SpectrumGraph->MagEnabledV = true;
  SpectrumGraph->MagEnabledH = true;
  SpectrumGraph->ShowLegend = false;
  SpectrumGraph->ShowBackgroundImage = false;
  SpectrumGraph->ScaleLineRectFillColor = Color{255, 255, 255};
  SpectrumGraph->ScaleLineRectColor = Color{0, 0, 0};
  SpectrumGraph->PageOrientation = 0;
  SpectrumGraph->PageSize = 0;
  SpectrumGraph->PageUnits = 0;
  SpectrumGraph->PageResolution = 360.0;
  SpectrumGraph->OnePoint = 5.0;
  SpectrumGraph->PointsToCentimeters = 0.0;
  SpectrumGraph->PointsToInches = 0.0;
  SpectrumGraph->OffscreenWidth = 0;
  SpectrumGraph->OffscreenHeight = 0;
  SpectrumGraph->NeedsRedrawing = false;
  SpectrumGraph->GraphHasFocus = false;
  SpectrumGraph->DisplayLabel = false;
  SpectrumGraph->printing = false;
  SpectrumGraph->setFocusPolicy(Qt::NoFocus);
  SpectrumGraph->setGeometry(242, 47, 480, 200);

  BtnClear = MakeButton(content_, "BtnClear", QStringLiteral("Clear"), QRect(225, 635, 100, 20));
  BtnClear->setAutoDefault(false);
  LstResultsView = MakeList<MultiColumnList>(
      content_, "LstResults",
      {QStringLiteral(" "), QStringLiteral("Id1"), QStringLiteral("Collection"), QStringLiteral("RMSD"), QString()},
      QStringLiteral("22,138,*,50,0"), QRect(380, 287, 350, 338));
  {
    // The RMSD column holds every difference whole in the list's font: its
    // text inside the item's margin on either side, at the width the text
    // is laid out at, a fraction of a pixel rounded up (a whole-pixel width
    // can be less, and the text is then cut).
    const QFontMetricsF fm(LstResultsView->font());
    const int margin = ListCellDelegate::TextMargin(LstResultsView);
    int rmsd = 50;
    for (const char* t : kWidestRmsdTexts)
      rmsd = std::max(rmsd, static_cast<int>(std::ceil(fm.horizontalAdvance(QLatin1String(t)))) + 2 * margin);
    LstResultsView->SetColumnWidths(QStringLiteral("22,138,*,%1,0").arg(rmsd));
  }
  LstResultsView->SetTextColumn(1);
  Label3 = MakeLabel(content_, "Label3", QStringLiteral("Results:"), QRect(380, 267, 150, 20), true, Qt::AlignLeft);

  ColorPatch1 = new ColorPatch(content_);
  ColorPatch1->setObjectName(QStringLiteral("ColorPatch1"));
  ColorPatch1->ShowIdentifiers = true;
  ColorPatch1->NumColorsToShow = 0;
  ColorPatch1->NeedsRedrawing = false;
  ColorPatch1->setFocusPolicy(Qt::NoFocus);
  ColorPatch1->setGeometry(10, 39, 210, 208);

  Rectangle1 = new QFrame(content_);
  Rectangle1->setObjectName(QStringLiteral("Rectangle1"));
  Rectangle1->setAutoFillBackground(true);
  QPalette rp = Rectangle1->palette();
  rp.setColor(QPalette::Window, Qt::black);
  Rectangle1->setPalette(rp);
  Rectangle1->setFrameShape(QFrame::NoFrame);
  Rectangle1->setGeometry(0, 0, kWidth, 27);

  BvlSearchInspector = new QToolButton(Rectangle1);
  BvlSearchInspector->setObjectName(QStringLiteral("BvlSearchInspector"));
  BvlSearchInspector->setIcon(QIcon(QPixmap::fromImage(Pictures::inspector_icon())));
  BvlSearchInspector->setIconSize(QSize(22, 22));
  BvlSearchInspector->setAutoRaise(true);
  BvlSearchInspector->setFocusPolicy(Qt::NoFocus);
  BvlSearchInspector->setToolTip(QStringLiteral("Edit the collection properties"));
  BvlSearchInspector->setGeometry(695, 0, 26, 26);

  LblObsIllumView =
      MakeLabel(content_, "LblObsIllum", QStringLiteral("Untitled"), QRect(630, 267, 100, 20), false, Qt::AlignRight);

  LstReferenceView = MakeList<CustomListBoxSearch>(content_, "LstReference",
                                                   {QStringLiteral(" "), QStringLiteral("Id1"), QString()},
                                                   QStringLiteral("22,*,0"), QRect(180, 287, 190, 338));
  LstReferenceView->SetTextColumn(1);

  setTabOrder(LstCollectionView, BtnSearch);
  setTabOrder(BtnSearch, BtnClear);
  setTabOrder(BtnClear, LstResultsView);
  setTabOrder(LstResultsView, LstReferenceView);
}
