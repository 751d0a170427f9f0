/*
 * Presents the settings of the front collection window on a four-page floating palette and applies
 * what the user changes there. A control's signal runs a handler that looks up the front window,
 * writes the new value into it and then has the window recalculate, refill its list or redraw. In
 * the other direction, SettingsPush() and SpecimenMirror() load a window's state into the controls
 * while Updating is set, which makes the handlers that test it return at once; signal blockers
 * cover the places where that flag is not enough. Instance() builds the palette on demand and
 * hands out the same one until it is closed. Dropped or pasted specimens pass a type check before
 * they become the custom illuminant or the reference.
 */
#include "collection/win_collection_inspector.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <concepts>

#include "app/app.h"
#include "app/window_links.h"
#include "app/app_qt.h"
#include "app/color_patch.h"
#include "app/pictures.h"
#include "app/shared_controls.h"
#include "collection/collection_inspector_rules.h"
#include "collection/list_columns.h"
#include "collection/win_collection.h"
#include "colour/illuminant_table.h"
#include "colour/spec_module.h"
#include "graph/graph2d.h"
#include "platform/beep.h"
#include "platform/dialogs.h"
#include "platform/number_format.h"

namespace {

// A QPointer turns null by itself when the widget is deleted. The palette deletes itself on
// closing, so a plain pointer would dangle here, while this one makes the next Instance() build a
// new palette.
QPointer<WinCollectionInspector> gInspector;

// The size is passed along, so the conversion does not stop at an embedded zero byte. Both
// directions use UTF-8, so a name that goes through Q() and back through S() keeps characters
// outside ASCII.
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string S(const QString& s) { return s.toStdString(); }

QColor ToQColor(Color c) { return QColor(c.r, c.g, c.b); }
// QColor reports its channels as int from 0 to 255, so the narrowing casts lose nothing. An alpha
// value is not carried over.
Color ToColor(const QColor& c) {
  return Color{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
               static_cast<std::uint8_t>(c.blue())};
}

// The page layouts give tops measured from the window's upper edge, so this offset has to equal
// the top of PnlProperties. A label laid out at top 35 lands at 35 - 32 = 3 inside its page.
constexpr int kPageTop = 32;  // the page panel's top in window coordinates

// Places a control given in window coordinates inside a page (or a parent
// placed at parentLeft, parentTop in window coordinates).
void Place(QWidget* w, int left, int top, int width, int height, int parentLeft = 0, int parentTop = kPageTop) {
  // Qt wants coordinates relative to the parent. With the default parent origin, only the page
  // offset is removed. For a control inside a frame, the frame's own origin must be passed: the
  // radio button at 30, 189 in the frame at 20, 184 gets the local position 10, 5.
  w->setGeometry(left - parentLeft, top - parentTop, width, height);
}

QFont SmallFont(bool bold = false, int points = 10) {
  QFont f;
  f.setPointSize(points);
  f.setBold(bold);
  return f;
}

QLabel* Label(QWidget* page, const char* text, int l, int t, int w, int h, bool bold = false,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
  // QString makes its own copy of the text, so a caller may pass a pointer into a temporary or
  // loop-local string, as BuildListPage() does with its captions. The page given as parent owns
  // the label.
  auto* label = new QLabel(QString::fromUtf8(text), page);
  label->setFont(SmallFont(bold));
  label->setAlignment(align);
  Place(label, l, t, w, h);
  return label;
}

QFrame* Separator(QWidget* page, int l, int t, int w, int h) {
  auto* f = new QFrame(page);
  f->setFrameShape(QFrame::HLine);
  f->setFrameShadow(QFrame::Sunken);
  Place(f, l, t, w, h);
  return f;
}

QComboBox* Popup(QWidget* page, const std::vector<std::string>& items, int initial, int l, int t, int w, int h,
                 const char* help = nullptr) {
  auto* c = new QComboBox(page);
  c->setFont(SmallFont());
  for (const std::string& i : items) c->addItem(Q(i));
  // Adding the first item has already moved the index to 0, so this line also serves to take the
  // choice away again when initial is -1. It runs before the caller connects a handler, so the
  // starting value reaches no window.
  c->setCurrentIndex(initial);
  Place(c, l, t, w, h);
  if (help) c->setToolTip(QString::fromUtf8(help));
  return c;
}

const char* const kCustomMissing =
    "There is no custom illuminant yet. Drop or paste an emissive-light specimen onto the Custom Light Specimen "
    "field first; the illuminant stays ";
const char* const kCustomType = "The custom illuminant specimen must be of the type emissive-light.";

}  // namespace

// ---- The single instance ----

WinCollectionInspector* WinCollectionInspector::Instance() {
  if (gInspector.isNull()) {
    // The pointer is stored before Event_Open() runs, so a call to Instance() made while the
    // palette is opening gets this object and does not create a second one.
    gInspector = new WinCollectionInspector();
    gInspector->Event_Open();
  }
  return gInspector.data();
}

// Gives null while no palette is open and never builds one, so callers have to test the result.
// Instance() is the one that creates.
WinCollectionInspector* WinCollectionInspector::Existing() { return gInspector.data(); }

WinCollectionInspector::~WinCollectionInspector() = default;

WinCollectionInspector::WinCollectionInspector() : QWidget(nullptr) {
  MakeFloating(this, Qt::WindowCloseButtonHint);
  // Closing destroys the palette, and with it the custom illuminant and reference specimen it
  // holds. A palette opened later starts again from the blank specimens made in Event_Open().
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Collection Inspector"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xCC, 0xCC, 0xCC));
  setPalette(pal);
  // The user cannot resize it: it takes the height of the page shown.
  setFixedSize(215, 486);

  Rectangle1 = new RectangleShape(this, Qt::black);
  Rectangle1->setGeometry(0, 0, 215, 32);
  auto bevel = [this](int left, const QImage& icon, const char* help) {
    auto* b = new QToolButton(Rectangle1);
    b->setGeometry(left, 0, 32, 32);
    b->setIcon(QIcon(QPixmap::fromImage(icon)));
    b->setIconSize(QSize(32, 32));
    b->setToolTip(QString::fromUtf8(help));
    b->setFocusPolicy(Qt::NoFocus);
    // A checkable button flips its own state on a click, so clicking the page already shown would
    // leave it up. PageButton() sets the state of the four buttons again after a click to undo
    // that.
    b->setCheckable(true);
    return b;
  };
  BvlGraph = bevel(0, Pictures::graph_icon(), "Spectral graph properties");
  BvlChromaticity = bevel(37, Pictures::chromaticity_icon(), "Colorimetry properties");
  BvlList = bevel(74, Pictures::list_icon(), "Specimen list properties");
  BvlTranspose = bevel(111, Pictures::transpose_icon(), "Transpose specimens");
  BvlGraph->setChecked(true);

  PnlProperties = new QStackedWidget(this);
  PnlProperties->setGeometry(0, kPageTop, 215, 460);
  QWidget* pages[4];
  for (QWidget*& p : pages) {
    // The page has no parent yet; addWidget() on the next line gives it to the stack, which then
    // owns it and the controls built on it.
    p = new QWidget();
    PnlProperties->addWidget(p);
  }
  BuildGraphPage(pages[0]);
  BuildChromaticityPage(pages[1]);
  BuildListPage(pages[2]);
  BuildTransposePage(pages[3]);
  PnlProperties->setCurrentIndex(0);
  // The name table dereferences its pointers, so this call has to come after the four Build calls
  // that create the controls.
  NameControls();

  connect(BvlGraph, &QToolButton::clicked, this, [this] { BvlGraph_Action(); });
  connect(BvlChromaticity, &QToolButton::clicked, this, [this] { BvlChromaticity_Action(); });
  connect(BvlList, &QToolButton::clicked, this, [this] { BvlList_Action(); });
  connect(BvlTranspose, &QToolButton::clicked, this, [this] { BvlTranspose_Action(); });
}

// Gives the controls object names equal to their member names, which makes them findable through
// QObject::findChild(). A control added to the table must have been created by one of the page
// builders, since a null entry would crash in the loop. The numbered column controls are the same
// widgets as the entries of TxtCol and PopCol.
void WinCollectionInspector::NameControls() {
  const std::pair<QObject*, const char*> controls[] = {
      {Rectangle1, "Rectangle1"},
      {BvlGraph, "BvlGraph"},
      {BvlChromaticity, "BvlChromaticity"},
      {BvlList, "BvlList"},
      {BvlTranspose, "BvlTranspose"},
      {PnlProperties, "PnlProperties"},
      {StaticText191, "StaticText191"},
      {PopYAxisScaling, "PopYAxisScaling"},
      {Separator12, "Separator12"},
      {ChkDataDisplay, "ChkDataDisplay"},
      {Separator6, "Separator6"},
      {ChkShowGrid, "ChkShowGrid"},
      {CSelGrid, "CSelGrid"},
      {Separator1, "Separator1"},
      {StaticText19, "StaticText19"},
      {Rectangle2, "Rectangle2"},
      {RdoBackColor, "RdoBackColor"},
      {CSelBackground, "CSelBackground"},
      {RdoBackSpectrum, "RdoBackSpectrum"},
      {Separator2, "Separator2"},
      {StaticText20, "StaticText20"},
      {Rectangle3, "Rectangle3"},
      {RdoLine, "RdoLine"},
      {CSelLine, "CSelLine"},
      {RdoSpecimen, "RdoSpecimen"},
      {FldLineWidth, "FldLineWidth"},
      {UpDownArrows3, "UpDownArrows3"},
      {StaticText3, "StaticText3"},
      {Separator3, "Separator3"},
      {StaticText43, "StaticText43"},
      {PopEmisLightScale, "PopEmisLightScale"},
      {StaticText30, "StaticText30"},
      {StaticText28, "StaticText28"},
      {PopObserver, "PopObserver"},
      {StaticText29, "StaticText29"},
      {PopIlluminant, "PopIlluminant"},
      {FldCustomIlluminant, "FldCustomIlluminant"},
      {StaticText211, "StaticText211"},
      {Separator9, "Separator9"},
      {ChkRelative, "ChkRelative"},
      {FldRelative, "FldRelative"},
      {StaticText21, "StaticText21"},
      {Separator8, "Separator8"},
      {StaticText22, "StaticText22"},
      {StaticText25, "StaticText25"},
      {StaticText24, "StaticText24"},
      {PopLightUnits, "PopLightUnits"},
      {PopMonitorUnits, "PopMonitorUnits"},
      {Separator4, "Separator4"},
      {StaticText23, "StaticText23"},
      {StaticText12, "StaticText12"},
      {SldLa, "SldLa"},
      {FldCIECAM02La, "FldCIECAM02La"},
      {StaticText39, "StaticText39"},
      {PopViewCond, "PopViewCond"},
      {Separator5, "Separator5"},
      {StaticText26, "StaticText26"},
      {PopRGBSpace, "PopRGBSpace"},
      {BtnUnsort, "BtnUnsort"},
      {Separator11, "Separator11"},
      {StaticText40, "StaticText40"},
      {PopNCol, "PopNCol"},
      {TxtCol3, "TxtCol3"},
      {TxtCol4, "TxtCol4"},
      {TxtCol5, "TxtCol5"},
      {TxtCol6, "TxtCol6"},
      {TxtCol7, "TxtCol7"},
      {TxtCol8, "TxtCol8"},
      {TxtCol9, "TxtCol9"},
      {PopCol3, "PopCol3"},
      {PopCol4, "PopCol4"},
      {PopCol5, "PopCol5"},
      {PopCol6, "PopCol6"},
      {PopCol7, "PopCol7"},
      {PopCol8, "PopCol8"},
      {PopCol9, "PopCol9"},
      {Label5, "Label5"},
      {PopTransposeSelect, "PopTransposeSelect"},
      {Label1, "Label1"},
      {Label3, "Label3"},
      {TxtCols, "TxtCols"},
      {Label4, "Label4"},
      {TxtRows, "TxtRows"},
      {Label2, "Label2"},
      {PopTransposeOrientation, "PopTransposeOrientation"},
      {BtnTranspose, "BtnTranspose"},
  };
  for (const auto& [control, name] : controls) control->setObjectName(QString::fromLatin1(name));
}

// Creates the controls of the graph page first and connects them last. The starting values, such
// as the checked grid box and the line width of 2, are therefore set without running a handler,
// and a later change to a starting value should stay above the connect calls.
void WinCollectionInspector::BuildGraphPage(QWidget* page) {
  StaticText191 = Label(page, "Vertical Axis", 5, 35, 100, 20, true);
  PopYAxisScaling = Popup(page, {"Linear", "Logarithmic"}, 0, 10, 56, 200, 18, "Vertical axis scaling");
  Separator12 = Separator(page, 10, 82, 195, 4);
  ChkDataDisplay = new QCheckBox(QStringLiteral("Show 1 nm data"), page);
  ChkDataDisplay->setFont(SmallFont(true));
  ChkDataDisplay->setToolTip(QStringLiteral("Graph 1 nm interpolated data"));
  Place(ChkDataDisplay, 5, 86, 175, 20);
  Separator6 = Separator(page, 10, 107, 195, 4);
  ChkShowGrid = new QCheckBox(QStringLiteral("Grid"), page);
  ChkShowGrid->setFont(SmallFont(true));
  ChkShowGrid->setChecked(true);
  ChkShowGrid->setToolTip(QStringLiteral("Show spectrum graph grid"));
  Place(ChkShowGrid, 5, 113, 80, 20);
  CSelGrid = new ColorSelector(page);
  Place(CSelGrid, 35, 135, 40, 20);
  Separator1 = Separator(page, 10, 159, 195, 4);
  StaticText19 = Label(page, "Background", 5, 165, 100, 20, true);
  // The frame is more than decoration: Qt makes radio buttons with the same parent exclude one
  // another. Keeping the background pair in Rectangle2 and the line pair in Rectangle3 gives two
  // independent choices. If the four buttons sat directly on the page, choosing a line mode would
  // clear the background mode.
  Rectangle2 = new RectangleShape(page, QColor(204, 204, 204));
  Rectangle2->BorderColor = QColor(204, 204, 204);
  Place(Rectangle2, 20, 184, 180, 30);
  RdoBackColor = new QRadioButton(Rectangle2);
  Place(RdoBackColor, 30, 189, 20, 20, 20, 184);
  RdoBackColor->setChecked(true);
  CSelBackground = new ColorSelector(Rectangle2);
  Place(CSelBackground, 50, 189, 40, 20, 20, 184);
  RdoBackSpectrum = new QRadioButton(QStringLiteral("Spectrum"), Rectangle2);
  RdoBackSpectrum->setFont(SmallFont());
  Place(RdoBackSpectrum, 100, 189, 86, 20, 20, 184);
  Separator2 = Separator(page, 10, 213, 195, 4);
  StaticText20 = Label(page, "Line", 5, 219, 100, 20, true);
  Rectangle3 = new RectangleShape(page, QColor(204, 204, 204));
  Rectangle3->BorderColor = QColor(204, 204, 204);
  Place(Rectangle3, 20, 236, 180, 30);
  RdoLine = new QRadioButton(Rectangle3);
  RdoLine->setToolTip(QStringLiteral("Graph drawn with swatch color"));
  Place(RdoLine, 30, 241, 20, 20, 20, 236);
  RdoLine->setChecked(true);
  CSelLine = new ColorSelector(Rectangle3);
  Place(CSelLine, 50, 241, 40, 20, 20, 236);
  RdoSpecimen = new QRadioButton(QStringLiteral("Specimen"), Rectangle3);
  RdoSpecimen->setFont(SmallFont());
  RdoSpecimen->setToolTip(QStringLiteral("Graph drawn with specimen's color"));
  Place(RdoSpecimen, 100, 241, 80, 20, 20, 236);
  FldLineWidth = new QLineEdit(QStringLiteral("2"), page);
  FldLineWidth->setAlignment(Qt::AlignRight);
  Place(FldLineWidth, 64, 267, 70, 18);
  UpDownArrows3 = new UpDownArrows(page);
  Place(UpDownArrows3, 139, 266, 13, 21);
  StaticText3 = Label(page, "Width", 64, 285, 70, 20, false, Qt::AlignHCenter | Qt::AlignVCenter);
  StaticText3->setFont(SmallFont(false, 11));
  Separator3 = Separator(page, 10, 303, 195, 4);
  StaticText43 = Label(page, "Emissive Scaling", 5, 309, 130, 20, true);
  PopEmisLightScale =
      Popup(page, {"Maximum of each", "Maximum of all", "560 nm"}, 0, 10, 332, 200, 18, "Scaling method");

  connect(PopYAxisScaling, &QComboBox::currentIndexChanged, this, [this] { PopYAxisScaling_Change(); });
  connect(ChkDataDisplay, &QCheckBox::toggled, this, [this] { ChkDataDisplay_Action(); });
  connect(ChkShowGrid, &QCheckBox::toggled, this, [this] { ChkShowGrid_Action(); });
  connect(CSelGrid, &ColorSelector::mouseDown, this, [this] { CSelGrid_MouseDown(0, 0); });
  // Switching within a pair emits toggled twice, once for the button going off and once for the
  // one coming on. Acting on the second alone keeps the button being left from writing its own
  // mode into the window.
  connect(RdoBackColor, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RdoBackColor_Action();
  });
  connect(CSelBackground, &ColorSelector::mouseDown, this, [this] { CSelBackground_MouseDown(0, 0); });
  connect(RdoBackSpectrum, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RdoBackSpectrum_Action();
  });
  connect(RdoLine, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RdoLine_Action();
  });
  connect(CSelLine, &ColorSelector::mouseDown, this, [this] { CSelLine_MouseDown(0, 0); });
  connect(RdoSpecimen, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RdoSpecimen_Action();
  });
  connect(FldLineWidth, &QLineEdit::textChanged, this, [this] { FldLineWidth_TextChange(); });
  connect(UpDownArrows3, &UpDownArrows::Up, this, [this] { UpDownArrows3_Up(); });
  connect(UpDownArrows3, &UpDownArrows::Down, this, [this] { UpDownArrows3_Down(); });
  connect(PopEmisLightScale, &QComboBox::currentIndexChanged, this, [this] { PopEmisLightScale_Change(); });
}

// Builds the colorimetry page, again with the connections after the starting values. The two
// specimen fields must exist before their Open methods install the event filters. The illuminant
// popup starts at index 4, and the RGB space popup is filled with the list for that same index, so
// the two agree before a window has been shown.
void WinCollectionInspector::BuildChromaticityPage(QWidget* page) {
  const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignVCenter;
  StaticText30 = Label(page, "Viewing Conditions", 5, 39, 130, 18, true);
  StaticText28 = Label(page, "Observer", 10, 59, 90, 18, false, centred);
  StaticText29 = Label(page, "Illuminant", 115, 59, 90, 18, false, centred);
  // The escape bytes are the UTF-8 form of the degree sign, which Popup() decodes through Q(), so
  // the caption does not depend on the encoding of the source text.
  PopObserver = Popup(page, {"1931 2\xC2\xB0", "1964 10\xC2\xB0"}, 0, 10, 77, 90, 16,
                      "Selects the Standard Observer for colorimetric calculations");
  PopIlluminant = Popup(page, InspectorRules::IlluminantItems(), 4, 115, 77, 90, 16,
                        "Selects the Standard Illuminant for colorimetric calculations");
  // Makes a list 18 pixels high with one column and no header, used as a drop target that shows
  // the name of a single specimen. Dragging out of it is switched off.
  auto field = [page](int top) {
    auto* f = new CustomListBoxColllectionInspector(page);
    f->setColumnCount(1);
    f->setHeaderHidden(true);
    f->setRootIsDecorated(false);
    f->setSelectionMode(QAbstractItemView::SingleSelection);
    f->setDragEnabled(false);
    f->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    f->setFont(SmallFont());
    Place(f, 32, top, 150, 18);
    return f;
  };
  FldCustomIlluminant = field(103);
  StaticText211 = Label(page, "Custom Light Specimen", 32, 122, 150, 18, false, centred);
  Separator9 = Separator(page, 10, 143, 195, 4);
  ChkRelative = new QCheckBox(QStringLiteral("Relative Spectral Reference"), page);
  ChkRelative->setFont(SmallFont(true));
  ChkRelative->setToolTip(QStringLiteral("Selects emissive-monitor relative calculations"));
  Place(ChkRelative, 5, 149, 160, 20);
  FldRelative = field(174);
  StaticText21 = Label(page, "Reference Specimen", 32, 193, 150, 18, false, centred);
  Separator8 = Separator(page, 10, 209, 195, 4);
  StaticText22 = Label(page, "Light Measurement Units", 5, 215, 150, 18, true);
  StaticText25 = Label(page, "Light", 10, 235, 90, 18, false, centred);
  StaticText24 = Label(page, "Monitor", 115, 235, 90, 18, false, centred);
  PopLightUnits = Popup(page, {"lx", "W/(m^2)"}, 0, 10, 253, 90, 16,
                        "Selects emissive-light photometric lux or radiometric mW/(m^2) display");
  PopMonitorUnits = Popup(page, {"cd/m^2", "W/(m^2 sr)"}, 0, 115, 253, 90, 16,
                          "Selects emissive-monitor photometric cd/m^2 or radiometric mW/(m^2 sr) display");
  Separator4 = Separator(page, 10, 273, 195, 4);
  StaticText23 = Label(page, "CIECAM02", 5, 279, 130, 18, true);
  StaticText12 = Label(page, "Ambient Luminance", 10, 299, 150, 18, false, centred);
  SldLa = new QSlider(Qt::Horizontal, page);
  SldLa->setRange(InspectorRules::kLaSliderMinimum, InspectorRules::kLaSliderMaximum);
  SldLa->setSingleStep(1);
  SldLa->setPageStep(20);
  // With tracking on, valueChanged arrives while the handle is still being dragged, so
  // SldLa_ValueChanged() recalculates the window's colorimetry repeatedly during one drag and not
  // just at its end.
  SldLa->setTracking(true);
  SldLa->setTickPosition(QSlider::NoTicks);
  SldLa->setValue(200);
  SldLa->setToolTip(QStringLiteral("Adapting field luminance"));
  Place(SldLa, 10, 317, 151, 20);
  FldCIECAM02La = new QLineEdit(QStringLiteral("200"), page);
  FldCIECAM02La->setAlignment(Qt::AlignRight);
  FldCIECAM02La->setFont(SmallFont());
  FldCIECAM02La->setToolTip(QStringLiteral("Adapting field luminance"));
  Place(FldCIECAM02La, 165, 314, 40, 18);
  StaticText39 = Label(page, "Surround", 43, 342, 130, 18, false, centred);
  PopViewCond = Popup(page, {"dark", "dim", "average"}, 2, 43, 360, 130, 16, "Sample surround brightness");
  Separator5 = Separator(page, 10, 380, 195, 4);
  StaticText26 = Label(page, "RGB Space", 5, 386, 130, 18, true);
  PopRGBSpace = Popup(page, InspectorRules::RGBSpaceList(4, true), 0, 43, 409, 130, 16);

  FldCustomIlluminant_Open();
  FldRelative_Open();

  connect(PopObserver, &QComboBox::currentIndexChanged, this, [this] { PopObserver_Change(); });
  connect(PopIlluminant, &QComboBox::currentIndexChanged, this, [this] { PopIlluminant_Change(); });
  connect(PopRGBSpace, &QComboBox::currentIndexChanged, this, [this] { PopRGBSpace_Change(); });
  connect(PopLightUnits, &QComboBox::currentIndexChanged, this, [this] { PopLightUnits_Change(); });
  connect(PopMonitorUnits, &QComboBox::currentIndexChanged, this, [this] { PopMonitorUnits_Change(); });
  connect(SldLa, &QSlider::valueChanged, this, [this] { SldLa_ValueChanged(); });
  connect(PopViewCond, &QComboBox::currentIndexChanged, this, [this] { PopViewCond_Change(); });
  connect(ChkRelative, &QCheckBox::toggled, this, [this] { ChkRelative_Action(); });
  // The luminance text is not read while it is being typed. The filter waits for the field to lose
  // focus, so half-typed numbers are never checked against the permitted range.
  FldCIECAM02La->installEventFilter(this);
}

void WinCollectionInspector::BuildListPage(QWidget* page) {
  BtnUnsort = new QPushButton(QStringLiteral("Unsort"), page);
  BtnUnsort->setAutoDefault(false);
  BtnUnsort->setDefault(false);
  Place(BtnUnsort, 69, 44, 80, 20);
  Separator11 = Separator(page, 5, 74, 205, 4);
  StaticText40 = Label(page, "Number of Columns to Add:", 10, 89, 140, 20, false, Qt::AlignRight | Qt::AlignVCenter);
  // The popup starts with no choice. Qt signals a change of index only, so with 0 shown from the
  // start, picking "0" would do nothing; from -1 it counts as a change and lays out the list
  // without added columns.
  PopNCol = Popup(page, {"0", "1", "2", "3", "4", "5", "6", "7", "8"}, -1, 154, 90, 50, 18);
  const int tops[7] = {116, 141, 166, 190, 215, 240, 265};
  const int chooserTops[7] = {117, 142, 167, 191, 216, 241, 266};
  for (int i = 0; i < 7; ++i) {
    const std::string caption = "Column " + std::to_string(i + 1) + ":";
    // The array index i, the caption and the handler's number differ by fixed steps. For i = 0 the
    // caption says "Column 1:" and the handler receives 3, while the list column it stands for has
    // the zero-based index 2.
    TxtCol[static_cast<std::size_t>(i)] =
        Label(page, caption.c_str(), 10, tops[i], 60, 20, false, Qt::AlignRight | Qt::AlignVCenter);
    TxtCol[static_cast<std::size_t>(i)]->hide();
    QComboBox* c = Popup(page, InspectorRules::ColumnItems(), 1, 75, chooserTops[i], 130, 18);
    c->hide();
    PopCol[static_cast<std::size_t>(i)] = c;
    connect(c, &QComboBox::currentIndexChanged, this, [this, i] { PopCol_Change(i + 3); });
  }
  // These members are second names for the widgets in the arrays, not further widgets. The loops
  // work on the arrays, and NameControls() uses the separate names, so this assignment has to come
  // before it.
  TxtCol3 = TxtCol[0], TxtCol4 = TxtCol[1], TxtCol5 = TxtCol[2], TxtCol6 = TxtCol[3], TxtCol7 = TxtCol[4],
  TxtCol8 = TxtCol[5], TxtCol9 = TxtCol[6];
  PopCol3 = PopCol[0], PopCol4 = PopCol[1], PopCol5 = PopCol[2], PopCol6 = PopCol[3], PopCol7 = PopCol[4],
  PopCol8 = PopCol[5], PopCol9 = PopCol[6];
  connect(PopNCol, &QComboBox::currentIndexChanged, this, [this] { PopNCol_Change(); });
  connect(BtnUnsort, &QPushButton::clicked, this, [this] { BtnUnsort_Action(); });
}

void WinCollectionInspector::BuildTransposePage(QWidget* page) {
  Label5 = Label(page, "Transpose:", 10, 40, 60, 20, true);
  PopTransposeSelect = Popup(page, {"All", "Selected"}, 0, 75, 40, 100, 20);
  Label1 = Label(page, "Original Target Dimensions", 10, 70, 150, 20, true);
  Label3 = Label(page, "Columns:", 20, 95, 65, 20, false, Qt::AlignRight | Qt::AlignVCenter);
  TxtCols = new QLineEdit(page);
  TxtCols->setFont(SmallFont());
  Place(TxtCols, 90, 95, 60, 20);
  Label4 = Label(page, "Rows:", 20, 125, 65, 20, false, Qt::AlignRight | Qt::AlignVCenter);
  TxtRows = new QLineEdit(page);
  TxtRows->setFont(SmallFont());
  Place(TxtRows, 90, 125, 60, 20);
  Label2 = Label(page, "Change Measurement Order", 10, 160, 150, 20, true);
  PopTransposeOrientation =
      Popup(page, {"Horizontal to Vertical", "Vertical to Horizontal"}, 0, 30, 190, 155, 20);
  BtnTranspose = new QPushButton(QStringLiteral("Transpose"), page);
  BtnTranspose->setFont(SmallFont());
  BtnTranspose->setAutoDefault(false);
  Place(BtnTranspose, 67, 235, 80, 20);
  connect(BtnTranspose, &QPushButton::clicked, this, [this] { BtnTranspose_Action(); });
}

// ---- Opening, closing, the page bar ----

void WinCollectionInspector::Event_Open() {
  // Both pointers receive blank specimens, so a non-null pointer does not mean that the user
  // supplied one. For the illuminant, CustomIlluminantDefined records that, and
  // PopIlluminant_Change() relies on it.
  tRelSpecimen = std::make_shared<Specimen>();
  CustomIlluminant = std::make_shared<Specimen>();
  CustomIlluminantDefined = false;
  WinCollection* w = App::GetFrontDocWindow();
  if (!w) return;
  // The colour box is filled before the radio buttons are set. RdoBackColor_Action() copies this
  // box into the window, so in the opposite order it could store the box's earlier colour as the
  // window's background.
  CSelBackground->SetColor(ToQColor(w->SpectrumBackgroundColor));
  if (w->DrawWithSpectralBackground)
    RdoBackSpectrum->setChecked(true);
  else
    RdoBackColor->setChecked(true);
  CSelGrid->SetColor(ToQColor(w->GridColor));
  CSelLine->SetColor(ToQColor(w->SpectrumLinecolor));
}

// Clears the application's record that the inspector is showing. It returns false on every path,
// which closeEvent() takes as leave to close, so the palette does not refuse a close request.
bool WinCollectionInspector::Event_CancelClose(bool /*appQuitting*/) {
  if (App::ToolInspectorValue) App::ToolInspectorValue = false;
  return false;
}

void WinCollectionInspector::closeEvent(QCloseEvent* e) {
  if (Event_CancelClose(false)) {
    e->ignore();
    return;
  }
  e->accept();
}

// Switches page, puts down exactly one of the four buttons and sets the window height, which
// includes the 32 pixels of the button bar. PageButton(1, 438) leaves 406 pixels of the
// colorimetry page visible. Its lowest popup ends at 409 + 16 = 425, so a control placed below 438
// would be cut off until the height is raised too.
void WinCollectionInspector::PageButton(int panelValue, int height) {
  PnlProperties->setCurrentIndex(panelValue);
  QToolButton* buttons[4] = {BvlGraph, BvlChromaticity, BvlList, BvlTranspose};
  for (int i = 0; i < 4; ++i) buttons[i]->setChecked(i == panelValue);
  setFixedSize(215, height);
}

void WinCollectionInspector::BvlGraph_Action() { PageButton(0, 360); }
void WinCollectionInspector::BvlChromaticity_Action() { PageButton(1, 438); }
void WinCollectionInspector::BvlList_Action() { PageButton(2, 300); }
void WinCollectionInspector::BvlTranspose_Action() { PageButton(3, 300); }

// Handles focus and drops for the luminance field and the two specimen fields. Returning false
// lets the widget process the event as well, which focus events need for their normal effect.
// Returning true ends the handling here, so the tree widget's own drag and drop code does not see
// these events.
bool WinCollectionInspector::eventFilter(QObject* watched, QEvent* e) {
  if (watched == FldCIECAM02La && e->type() == QEvent::FocusOut) {
    FldCIECAM02La_LostFocus();
    return false;
  }
  // A scroll area receives its drag events on the viewport and its focus on the widget itself, so
  // both objects have to be recognised as the same field.
  const bool custom = watched == FldCustomIlluminant || watched == FldCustomIlluminant->viewport();
  const bool relative = watched == FldRelative || watched == FldRelative->viewport();
  if (!custom && !relative) return QWidget::eventFilter(watched, e);
  switch (e->type()) {
    case QEvent::FocusIn:
      if (custom)
        FldCustomIlluminant_GotFocus();
      else
        FldRelative_GotFocus();
      return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // Drag enter and drag move events both derive from QDropEvent in Qt, so one cast covers the
      // two cases. Accepting the move as well as the enter keeps the drop permitted while the
      // pointer travels over the field.
      auto* d = static_cast<QDropEvent*>(e);
      if (d->mimeData() && d->mimeData()->hasText()) {
        d->setDropAction(Qt::CopyAction);
        d->accept();
      } else {
        d->ignore();
      }
      return true;
    }
    case QEvent::Drop: {
      auto* d = static_cast<QDropEvent*>(e);
      // A drop without text gives a null QString, which the test below skips. The field that took
      // the drop decides whether the text becomes the illuminant or the reference, whatever
      // SelectedList says.
      const QString text = d->mimeData() && d->mimeData()->hasText() ? d->mimeData()->text() : QString();
      d->setDropAction(Qt::CopyAction);
      d->accept();
      if (!text.isNull()) {
        if (custom)
          FldCustomIlluminant_DropObject(text);
        else
          FldRelative_DropObject(text);
      }
      return true;
    }
    default:
      return QWidget::eventFilter(watched, e);
  }
}

// ---- What a collection window writes into the palette ----

void WinCollectionInspector::FillRGBSpaces(const std::vector<std::string>& names) {
  // clear() reports index -1 and the first added item index 0; neither may
  // reach the handler here.
  const QSignalBlocker block(PopRGBSpace);
  PopRGBSpace->clear();
  for (const std::string& n : names) PopRGBSpace->addItem(Q(n));
  // The list is left without a choice on purpose. PopIlluminant_Change() then selects index 0,
  // which is a real change from -1 and so runs PopRGBSpace_Change(); had 0 already been current,
  // no signal would follow.
  PopRGBSpace->setCurrentIndex(-1);
}

// Shows the first k of the seven caption and chooser pairs and hides the rest. With k = 2, the
// pairs at 0 and 1 are visible; with 0 or a negative k, none is.
void WinCollectionInspector::ShowColumnControls(std::int64_t k) {
  for (std::size_t i = 0; i < 7; ++i) {
    const bool shown = static_cast<std::int64_t>(i) < k;
    TxtCol[i]->setVisible(shown);
    PopCol[i]->setVisible(shown);
  }
}

// Replaces the field's content, so it never holds more than one row. An empty name leaves the
// field empty, and the new item belongs to the tree it is constructed with.
void WinCollectionInspector::SetSpecimenField(CustomListBoxColllectionInspector* field, const std::string& id1) {
  field->clear();
  if (id1.empty()) return;
  auto* item = new QTreeWidgetItem(field);
  item->setText(0, Q(id1));
}

void WinCollectionInspector::SettingsPush(WinCollection& w) {
  // Setting the controls still emits their signals; this flag turns the handlers into no-ops so
  // that the window's values are not written back to it. It is a plain switch, not a counter.
  // Running SpecimenMirror() in the middle of this method would clear it early and let the
  // remaining assignments act as user choices.
  Updating = true;
  PopYAxisScaling->setCurrentIndex(static_cast<int>(w.YAxisScaling));
  ChkDataDisplay->setChecked(!w.DrawWithOriginalData);
  PopObserver->setCurrentIndex(static_cast<int>(w.observerindex));
  PopIlluminant->setCurrentIndex(static_cast<int>(w.illuminantindex));
  FldCIECAM02La->setText(Platform::NumberToText(w.LuminanceAmbient));
  SldLa->setValue(InspectorRules::LaSliderPositionTruncated(w.LuminanceAmbient));
  {
    // The surround's handler answers every change of its popup, Updating or
    // not: shown here, the window's own surround is neither written back
    // nor computed again.
    const QSignalBlocker block(PopViewCond);
    PopViewCond->setCurrentIndex(InspectorRules::SurroundItemFor(w.DegreeOfAdapt));
  }
  // The popup shows the window's own space: the list of its illuminant, and
  // the space itself on top when that list does not offer it.
  FillRGBSpaces(InspectorRules::RGBSpaceList(w.illuminantindex, App::LinkRGBToIlluminant));
  {
    // Adding an item to an emptied popup or inserting one at the top can move the current index by
    // itself. The blocker keeps those steps quiet while the search, the insertion and the final
    // choice are made.
    const QSignalBlocker block(PopRGBSpace);
    int own = -1;
    for (int i = 0; i < PopRGBSpace->count(); ++i)
      if (PopRGBSpace->itemText(i).compare(Q(w.RGBspace), Qt::CaseInsensitive) == 0) {
        own = i;
        break;
      }
    // A space missing from the illuminant's list is put on top so that the popup can still name
    // it. If the window has no space name, nothing is inserted and the first entry is shown.
    if (own < 0 && !w.RGBspace.empty()) {
      PopRGBSpace->insertItem(0, Q(w.RGBspace));
      own = 0;
    }
    PopRGBSpace->setCurrentIndex(own < 0 ? 0 : own);
  }
  // Every window has its reference specimen from its first opening on (a
  // blank one until the user gives it one, which shows as an empty field).
  if (w.RelSpec) SetSpecimenField(FldRelative, w.RelSpec->Id1);
  ChkRelative->setChecked(w.RelCalculate);
  PopNCol->setCurrentIndex(-1);
  const std::int64_t c = w.LstId.ColumnCount();
  // Two leading columns and a last one holding the store index are not data columns, hence the 3.
  // With c = 5, n is 2: headings 2 and 3 set the choosers 0 and 1, choosers 2 to 6 are cleared,
  // and two pairs are shown. A count outside the range leaves the choosers as they were.
  if (c >= 3 && c <= InspectorRules::kMaxColumns) {
    const std::int64_t n = c - 3;
    const auto& headings = w.LstId.Headings();
    for (std::int64_t k = 3; k <= n + 2; ++k) {
      QComboBox* chooser = PopCol[static_cast<std::size_t>(k - 3)];
      // Letter case is ignored except for "x" and "y", as the list filling does.
      const int item = ListColumns::ColumnChoiceIndex(headings[static_cast<std::size_t>(k - 1)]);
      // A heading that matches no known column content gives a negative index and leaves that
      // chooser's previous entry in place.
      if (item >= 0) chooser->setCurrentIndex(item);
    }
    for (std::int64_t k = n + 3; k <= 9; ++k) PopCol[static_cast<std::size_t>(k - 3)]->setCurrentIndex(-1);
    ShowColumnControls(n);
  }
  // The unit popups follow the window too, so they never show another
  // window's units.
  PopLightUnits->setCurrentIndex(static_cast<int>(w.LightUnits));
  PopMonitorUnits->setCurrentIndex(static_cast<int>(w.MonitorUnits));
  Updating = false;
}

// Shows the line colour and line mode of a specimen without applying them. If Updating were off
// here, checking a radio button would run its handler and write the mode into the selected
// specimens.
void WinCollectionInspector::SpecimenMirror(Color spotColor, bool drawWithSpecColor) {
  Updating = true;
  CSelLine->SetColor(ToQColor(spotColor));
  if (drawWithSpecColor)
    RdoSpecimen->setChecked(true);
  else
    RdoLine->setChecked(true);
  Updating = false;
}

// ---- Observer, illuminant and RGB space ----

void WinCollectionInspector::PopObserver_Change() {
  if (Updating) return;
  const int item = PopObserver->currentIndex();
  if (item < 0) return;
  WinCollection* w = App::GetFrontDocWindow();
  if (!w) return;
  // The recalculation and the colour boxes.
  const CollectionStore::FeltWork felt(*w, 2);
  w->observerindex = item;
  w->RecalcColorimetry();
  w->UpdateObsIllum();
  w->UpdateList();
  w->UpdateListColorBoxes();
  w->UpdateChromaticityGraph();
  w->UpdateSpectrumGraph();
}

// Applies a new illuminant in two passes: first the leading RGB space of the new list, through
// that popup's handler, and then the illuminant data itself. Choosing the custom entry before a
// custom specimen has been supplied is refused, and the popup goes back to the window's present
// illuminant.
void WinCollectionInspector::PopIlluminant_Change() {
  if (Updating) return;
  const int item = PopIlluminant->currentIndex();
  if (item < 0) return;
  WinCollection* w = App::GetFrontDocWindow();
  if (!w) return;
  if (item == InspectorRules::kCustomIlluminantIndex && !CustomIlluminantDefined) {
    // Computing with another illuminant under the caption "Cust." would show
    // values the user did not ask for: keep the window's illuminant.
    const auto& items = InspectorRules::IlluminantItems();
    const std::int64_t previous = w->illuminantindex;
    // The window's index is checked before it is used to look up a caption. If it lies outside the
    // list, the popup shows no choice and the message says "as it was" where the name would stand.
    const bool known = previous >= 0 && previous < static_cast<std::int64_t>(items.size());
    {
      const QSignalBlocker block(PopIlluminant);
      PopIlluminant->setCurrentIndex(known ? static_cast<int>(previous) : -1);
    }
    Dialogs::instance().MsgBox(QString::fromUtf8(kCustomMissing) +
                               (known ? Q(items[static_cast<std::size_t>(previous)]) : QStringLiteral("as it was")) +
                               QStringLiteral("."));
    return;
  }
  // Two computations, under the first space of the new list and then under
  // the new illuminant, felt as one choice: each a recalculation and the
  // colour boxes.
  const CollectionStore::FeltWork felt(*w, 4);
  // The index is stored before the space popup is driven, since that runs PopRGBSpace_Change() to
  // its end before returning. During that first pass the window already has its new index, but
  // CurrentIlluminant still holds the previous values.
  w->illuminantindex = item;
  FillRGBSpaces(InspectorRules::RGBSpaceList(item, App::LinkRGBToIlluminant));
  PopRGBSpace->setCurrentIndex(0);  // applies the first space at once
  if (item == InspectorRules::kCustomIlluminantIndex) {
    // The window receives a separate Specimen object filled from the palette's, so that the two do
    // not share one here. The loop then takes over 401 values, indexes 0 to 400 inclusive.
    w->CustomIlluminant = std::make_shared<Specimen>();
    SpecModule::CopySpecimen(*CustomIlluminant, *w->CustomIlluminant);
    for (std::int64_t i = 0; i <= 400; ++i) w->CurrentIlluminant(i) = CustomIlluminant->Data1nm(i);
  } else {
    // The table row is capped at 18: item 4 reads row 4, while an item of 20 would read row 18.
    const std::int64_t r = std::min(item, 18);
    for (std::int64_t i = 0; i <= 400; ++i) w->CurrentIlluminant(i) = ColorModule::gcillum(r, i);
  }
  w->UpdateObsIllum();
  w->RecalcColorimetry();
  w->UpdateList();
  w->UpdateListColorBoxes();
  w->UpdateChromaticityGraph();
  w->UpdateSpectrumGraph();
  if (w->ColorPatch1) w->ColorPatch1->update();
}

// Applies the chosen RGB space by looking its name up in the table and handing the primaries,
// white point and gamma to the window. The lookup goes by text because the list changes with the
// illuminant, and SettingsPush() may insert an entry, so an index has no fixed meaning. An empty
// choice is ignored.
void WinCollectionInspector::PopRGBSpace_Change() {
  if (Updating) return;
  if (PopRGBSpace->currentIndex() < 0) return;
  const std::string name = S(PopRGBSpace->currentText());
  // The primaries of a custom space are typed in their own dialog; the
  // choice goes on at once.
  if (name == "Custom") {
    if (QWidget* custom = WindowLinks::WinRGBPrimaries()) custom->show();
  }
  const ColorModule::RGBSpaceRow* row = InspectorRules::FindRGBSpace(name);
  WinCollection* w = App::GetFrontDocWindow();
  if (!w) return;
  // A name outside the table would give a matrix of NaN: keep the window's space.
  if (!row) return;
  // The recalculation and the colour boxes.
  const CollectionStore::FeltWork felt(*w, 2);
  w->UpdateObsIllum();
  w->UpdateRGB(name, row->redx, row->redy, row->greenx, row->greeny, row->bluex, row->bluey, row->whitex,
               row->whitey, row->gamma);
  w->RecalcColorimetry();
  w->UpdateList();
  w->UpdateListColorBoxes();
  w->UpdateChromaticityGraph();
  w->UpdateSpectrumGraph();
}

// ---- Light units and CIECAM02 ----

void WinCollectionInspector::PopLightUnits_Change() {
  if (Updating) return;
  const int item = PopLightUnits->currentIndex();
  if (item < 0) return;
  WinCollection* w = App::GetFrontDocWindow();
  if (!w) return;
  // Units affect how values are displayed, not the values themselves, so there is no colorimetric
  // recalculation here; refreshing the list is enough.
  w->LightUnits = item;
  w->UpdateList();
  // The list's "Photo." column shows the unit too.
  w->ListRefresh();
}

void WinCollectionInspector::PopMonitorUnits_Change() {
  if (Updating) return;
  const int item = PopMonitorUnits->currentIndex();
  if (item < 0) return;
  WinCollection* w = App::GetFrontDocWindow();
  if (!w) return;
  w->MonitorUnits = item;
  w->UpdateList();
}

// Takes the typed luminance when the field loses focus, whether or not the text was edited. It
// does not test Updating, so it depends on being called from the focus event alone.
void WinCollectionInspector::FldCIECAM02La_LostFocus() {
  WinCollection* w = App::GetFrontDocWindow();
  if (!w) return;
  const double v = InspectorRules::ReadLaText(FldCIECAM02La->text());
  // An out-of-range number is refused unless it is the one the window already has. A window whose
  // stored luminance lies outside the range can thus be tabbed through without a message, because
  // the user has changed nothing.
  if (!InspectorRules::LaInRange(v) && v != w->LuminanceAmbient) {
    // The window keeps its La, which the field shows again.
    FldCIECAM02La->setText(Platform::NumberToText(w->LuminanceAmbient));
    Platform::Beep();
    MsgBoxAfterFocusChange(InspectorRules::LaRangeMessage(), this, FldCIECAM02La);
    return;
  }
  const CollectionStore::FeltWork felt(*w, 1);
  w->LuminanceAmbient = v;
  SldLa->setValue(InspectorRules::LaSliderPosition(v));
  w->RecalcColorimetry();
  w->UpdateList();
}

void WinCollectionInspector::SldLa_ValueChanged() {
  if (Updating) return;
  WinCollection* w = App::GetFrontDocWindow();
  if (!w) return;
  const int v = SldLa->value();
  const CollectionStore::FeltWork felt(*w, 1);
  // Writing the text does not start another round: the field has no text-change connection, and
  // its focus handler runs only when focus leaves.
  FldCIECAM02La->setText(Platform::IntToText(v));
  w->LuminanceAmbient = v;
  w->RecalcColorimetry();
  w->UpdateList();
}

// This handler does not look at Updating, so code that sets the popup for display has to block its
// signals, as SettingsPush() does. Otherwise showing a window would overwrite its surround and
// recalculate it.
void WinCollectionInspector::PopViewCond_Change() {
  if (PopViewCond->currentIndex() < 0) return;
  WinCollection* w = App::GetFrontDocWindow();
  if (!w) return;
  const std::optional<InspectorRules::Surround> s = InspectorRules::SurroundFor(S(PopViewCond->currentText()));
  if (!s) return;
  const CollectionStore::FeltWork felt(*w, 1);
  // The three factors belong together as one surround and have to be replaced as a set.
  // SettingsPush() finds the popup entry again from DegreeOfAdapt alone.
  w->Ccoef = s->c;
  w->ChromInductFactor = s->Nc;
  w->DegreeOfAdapt = s->F;
  w->RecalcColorimetry();
  w->UpdateList();
}

// ---- Reference and custom-illuminant specimens ----

void WinCollectionInspector::FldCustomIlluminant_Open() {
  // Both the widget and its viewport are prepared, since events for the field arrive on either
  // one. Without the filter on the viewport, eventFilter() would miss the drops.
  FldCustomIlluminant->setAcceptDrops(true);
  FldCustomIlluminant->viewport()->setAcceptDrops(true);
  FldCustomIlluminant->installEventFilter(this);
  FldCustomIlluminant->viewport()->installEventFilter(this);
}

void WinCollectionInspector::FldRelative_Open() {
  FldRelative->setAcceptDrops(true);
  FldRelative->viewport()->setAcceptDrops(true);
  FldRelative->installEventFilter(this);
  FldRelative->viewport()->installEventFilter(this);
}

// Remembers which specimen field last had focus: 0 for the custom illuminant, 1 for the reference.
// ProcessPasteString() uses it to choose the target of a paste, and the value stays when focus
// moves elsewhere in the palette.
void WinCollectionInspector::FldCustomIlluminant_GotFocus() { SelectedList = 0; }
void WinCollectionInspector::FldRelative_GotFocus() { SelectedList = 1; }

// The common last step after a change of reference or custom illuminant. The colorimetry is
// recalculated first because the list and colour boxes that follow show its results; the selected
// specimen's display is renewed at the end.
void WinCollectionInspector::RefreshWindow(WinCollection& w) {
  // The recalculation, the colour boxes and the list's cells.
  const CollectionStore::FeltWork felt(w, 3);
  w.RecalcColorimetry();
  w.UpdateObsIllum();
  w.UpdateList();
  w.UpdateListColorBoxes();
  w.ListRefresh();
  w.SelectSpecimen();
}

void WinCollectionInspector::TakeCustomIlluminant(WinCollection& w, std::shared_ptr<Specimen> s) {
  // The name is read before the pointer is moved away on the next line; in the other order s would
  // be null here. Palette and window then share one Specimen, so a change made through either
  // pointer shows in both.
  SetSpecimenField(FldCustomIlluminant, s->Id1);
  CustomIlluminant = std::move(s);
  w.CustomIlluminant = CustomIlluminant;
  // From here on PopIlluminant_Change() accepts the custom entry. This method does not select that
  // entry itself.
  CustomIlluminantDefined = true;
  RefreshWindow(w);
}

void WinCollectionInspector::TakeReference(WinCollection& w, std::shared_ptr<Specimen> s) {
  SetSpecimenField(FldRelative, s->Id1);
  tRelSpecimen = std::move(s);
  // The window gets its reference before the box is checked, because checking it can run
  // ChkRelative_Action(), which recalculates with whatever reference is set at that moment. If the
  // box was already checked, no signal comes, so the closing RefreshWindow() is needed in either
  // case.
  w.RelSpec = tRelSpecimen;
  w.RelCalculate = true;
  ChkRelative->setChecked(true);
  ChkRelative->setEnabled(true);
  RefreshWindow(w);
}

namespace {

// The specimen a drop names, or a message why there is none.
std::shared_ptr<Specimen> DroppedSpecimen(WinCollection& w, const QString& dragText) {
  // The smaller of the window's own count and the store's size bounds the index, so a disagreement
  // between them cannot lead to a read past the end. An index that passes but names an empty slot
  // gives null and the same message as an unreadable drop.
  const std::int64_t count = std::min<std::int64_t>(w.gnspec, w.spec.Count());
  const std::optional<std::int64_t> k = InspectorRules::DropIndex(S(dragText), count);
  std::shared_ptr<Specimen> s = k ? w.spec(*k) : nullptr;
  if (!s)
    Dialogs::instance().MsgBox(
        QStringLiteral("The dropped item is not a specimen of the front collection window; nothing was taken."));
  return s;
}

}  // namespace

void WinCollectionInspector::FldCustomIlluminant_DropObject(const QString& dragText) {
  if (dragText.isNull()) return;
  WinCollection* w = App::GetFrontDocWindow();
  if (!w) return;
  std::shared_ptr<Specimen> s = DroppedSpecimen(*w, dragText);
  if (!s) return;
  // Type 0 is emissive-light, the one kind accepted as an illuminant. ProcessPasteString() makes
  // the same test, so a new way of supplying a specimen needs it before calling
  // TakeCustomIlluminant().
  if (s->Type != 0) {
    Dialogs::instance().MsgBox(QString::fromUtf8(kCustomType));
    return;
  }
  TakeCustomIlluminant(*w, std::move(s));
}

void WinCollectionInspector::FldRelative_DropObject(const QString& dragText) {
  if (dragText.isNull()) return;
  WinCollection* w = App::GetFrontDocWindow();
  if (!w) return;
  std::shared_ptr<Specimen> s = DroppedSpecimen(*w, dragText);
  if (!s) return;
  // A reference may be of any type but 2, the observer. The check stands before TakeReference(),
  // which stores what it is given without looking at the type.
  if (s->Type == 2) {
    Dialogs::instance().MsgBox(QStringLiteral("The reference specimen cannot be of type observer."));
    return;
  }
  TakeReference(*w, std::move(s));
}

void WinCollectionInspector::ChkRelative_Action() {
  if (Updating) return;
  WinCollection* w = App::GetFrontDocWindow();
  if (!w) return;
  // With both saving commands disabled the window is left unchanged. The Unsort and Transpose
  // buttons follow the same rule.
  if (!w->EnableSave && !w->EnableSaveAs) return;
  w->RelCalculate = ChkRelative->isChecked();
  RefreshWindow(*w);
}

// Turns pasted text into a specimen for the field that last had focus. Nothing is parsed unless
// SelectedList names one of the two fields, and text that cannot be read is reported with the
// reason the parser gave. After the type check it joins the path used for drops, so paste and drop
// have the same effects.
void WinCollectionInspector::ProcessPasteString(const QString& text) {
  WinCollection* w = App::GetFrontDocWindow();
  if (!w) return;
  if (SelectedList != 0 && SelectedList != 1) return;
  InspectorRules::PastedSpecimen p = InspectorRules::ReadPastedSpecimen(S(text));
  if (!p.specimen) {
    Dialogs::instance().MsgBox(QStringLiteral("The pasted specimen cannot be used: ") + Q(p.problem) +
                               QStringLiteral("."));
    return;
  }
  if (SelectedList == 0) {
    if (p.specimen->Type != 0) {
      Dialogs::instance().MsgBox(QString::fromUtf8(kCustomType));
      return;
    }
    TakeCustomIlluminant(*w, std::move(p.specimen));
  } else {
    if (p.specimen->Type == 2) {
      Dialogs::instance().MsgBox(QStringLiteral("The reference illuminant specimen cannot be of the type observer."));
      return;
    }
    TakeReference(*w, std::move(p.specimen));
  }
}

// ---- Graph page ----

void WinCollectionInspector::RedrawSpectrum(WinCollection& w) {
  // With exactly one row selected, the specimen is selected anew, which renews its display along
  // with the graph. With none or several selected, redrawing the graph is sufficient.
  if (w.LstId.SelCount() == 1)
    w.SelectSpecimen();
  else
    w.UpdateSpectrumGraph();
}

// For changes to the graph object itself, such as its grid, where no curve has to be prepared
// again. The flag is set before the repaint is requested so that the paint finds it, and a window
// without a graph is skipped.
void WinCollectionInspector::RepaintSpectrumGraph(WinCollection& w) {
  if (Graph2D* g = w.SpectrumGraph) {
    g->NeedsRedrawing = true;
    g->RequestRepaint();
  }
}

void WinCollectionInspector::ApplyToSelected(WinCollection& w, const std::function<void(Specimen&)>& change) {
  // The specimens change in place; the collection's copies made from them
  // (the search's) are renewed.
  w.NoteChange();
  for (std::int64_t r = 0; r < w.LstId.RowCount(); ++r) {
    if (!w.LstId.Selected(r)) continue;
    // A row's position is not its place in the store once the list has been sorted or transposed,
    // so the row is translated first. Rows whose index falls outside the store, such as -1, and
    // empty slots are passed over.
    const std::int64_t k = w.LstId.StoreIndex(r);
    if (k < 0 || k >= w.spec.Count()) continue;
    if (const std::shared_ptr<Specimen>& s = w.spec(k)) change(*s);
  }
}

void WinCollectionInspector::PopYAxisScaling_Change() {
  if (Updating) return;
  const int item = PopYAxisScaling->currentIndex();
  if (item < 0) return;
  WinCollection* w = App::GetFrontDocWindow();
  if (!w) return;
  w->YAxisScaling = item;
  // The axis is set up for the new scaling before the graph is redrawn; the redraw would otherwise
  // use the old axis.
  w->SetSpectrumGraphVAxis();
  w->UpdateSpectrumGraph();
}

void WinCollectionInspector::ChkDataDisplay_Action() {
  if (Updating) return;
  WinCollection* w = App::GetFrontDocWindow();
  if (!w) return;
  // The control and the member have opposite senses: a checked box asks for 1 nm data, which means
  // not drawing with the original data. SettingsPush() makes the same inversion.
  w->DrawWithOriginalData = !ChkDataDisplay->isChecked();
  if (w->LstId.SelCount() == 1) w->SelectSpecimen();
  w->UpdateSpectrumGraph();
}

void WinCollectionInspector::ChkShowGrid_Action() {
  if (Updating) return;
  WinCollection* w = App::GetFrontDocWindow();
  if (!w) return;
  if (Graph2D* g = w->SpectrumGraph) {
    g->ShowGridH = ChkShowGrid->isChecked();
    g->ShowGridV = ChkShowGrid->isChecked();
  }
  RepaintSpectrumGraph(*w);
}

bool WinCollectionInspector::CSelGrid_MouseDown(int, int) {
  if (Updating) return true;
  QColor c = CSelGrid->Color();
  // The dialog changes c in place and its result is not examined. If it leaves c alone, the old
  // colour is simply applied again.
  Dialogs::instance().SelectColor(c, QStringLiteral("Select the grid color"), this);
  CSelGrid->SetColor(c);
  // The front window is looked up after the dialog has closed, not before, because a pointer taken
  // earlier might no longer belong to the front window by then.
  WinCollection* w = App::GetFrontDocWindow();
  if (!w) return true;
  if (Graph2D* g = w->SpectrumGraph) g->GridLineColor = ToColor(c);
  RepaintSpectrumGraph(*w);
  return true;
}

void WinCollectionInspector::RdoBackColor_Action() {
  if (Updating) return;
  WinCollection* w = App::GetFrontDocWindow();
  if (!w) return;
  // Choosing this mode stores the colour in the box as well as the mode, so the window's
  // background matches what the palette shows.
  w->SpectrumBackgroundColor = ToColor(CSelBackground->Color());
  w->DrawWithSpectralBackground = false;
  w->UpdateSpectrumGraph();
}

bool WinCollectionInspector::CSelBackground_MouseDown(int, int) {
  if (Updating) return true;
  QColor c = CSelBackground->Color();
  Dialogs::instance().SelectColor(c, QStringLiteral("Select the background color"), this);
  CSelBackground->SetColor(c);
  WinCollection* w = App::GetFrontDocWindow();
  if (!w) return true;
  w->SpectrumBackgroundColor = ToColor(c);
  if (w->LstId.SelCount() == 1) w->SelectSpecimen();
  w->UpdateSpectrumGraph();
  return true;
}

void WinCollectionInspector::RdoBackSpectrum_Action() {
  if (Updating) return;
  WinCollection* w = App::GetFrontDocWindow();
  if (!w) return;
  w->DrawWithSpectralBackground = true;
  w->UpdateSpectrumGraph();
}

void WinCollectionInspector::RdoLine_Action() {
  if (Updating) return;
  WinCollection* w = App::GetFrontDocWindow();
  if (!w) return;
  const Color c = ToColor(CSelLine->Color());
  // The colour box is read once, and the same colour goes to the selected specimens along with the
  // switch to drawing in that colour. CSelLine_MouseDown() changes the colour alone and leaves the
  // drawing mode of a specimen as it is.
  ApplyToSelected(*w, [c](Specimen& s) {
    s.SpotColor = c;
    s.DrawWithSpecColor = false;
  });
  w->UpdateSpectrumGraph();
}

bool WinCollectionInspector::CSelLine_MouseDown(int, int) {
  if (Updating) return true;
  QColor c = CSelLine->Color();
  Dialogs::instance().SelectColor(c, QStringLiteral("Select the line color"), this);
  CSelLine->SetColor(c);
  WinCollection* w = App::GetFrontDocWindow();
  if (!w) return true;
  const Color spot = ToColor(c);
  ApplyToSelected(*w, [spot](Specimen& s) { s.SpotColor = spot; });
  RedrawSpectrum(*w);
  return true;
}

void WinCollectionInspector::RdoSpecimen_Action() {
  if (Updating) return;
  WinCollection* w = App::GetFrontDocWindow();
  if (!w) return;
  // The stored SpotColor is kept; only the mode changes. Returning to line mode through
  // RdoLine_Action() assigns the colour in the box, not necessarily the one kept here.
  ApplyToSelected(*w, [](Specimen& s) { s.DrawWithSpecColor = true; });
  RedrawSpectrum(*w);
}

// Runs for each change of the text, including intermediate states while a number is retyped, so
// the width conversion has to cope with incomplete input.
void WinCollectionInspector::FldLineWidth_TextChange() {
  if (Updating) return;
  WinCollection* w = App::GetFrontDocWindow();
  if (!w) return;
  w->SpectrumLineWidth = InspectorRules::LineWidthFromText(FldLineWidth->text());
  RedrawSpectrum(*w);
}

void WinCollectionInspector::UpDownArrows3_Up() {
  // Writing the field is all that is needed: a changed text emits textChanged, and
  // FldLineWidth_TextChange() passes the new width to the window. If the rule returns the same
  // text, nothing is redrawn.
  FldLineWidth->setText(InspectorRules::LineWidthArrowUp(FldLineWidth->text()));
}

void WinCollectionInspector::UpDownArrows3_Down() {
  FldLineWidth->setText(InspectorRules::LineWidthArrowDown(FldLineWidth->text()));
}

void WinCollectionInspector::PopEmisLightScale_Change() {
  if (Updating) return;
  if (PopEmisLightScale->currentIndex() < 0) return;
  WinCollection* w = App::GetFrontDocWindow();
  if (!w) return;
  // The choice is translated by its caption, so the captions in BuildGraphPage() and the rule have
  // to change together. An unknown caption gives a negative value and leaves the window as it was.
  const std::int64_t scaling = InspectorRules::EmissiveScalingFor(S(PopEmisLightScale->currentText()));
  if (scaling < 0) return;
  w->ScaleEmissiveLight = scaling;
  // The zoom belongs to the old vertical scale, so it is dropped before the graph is drawn with
  // the new one.
  if (Graph2D* g = w->SpectrumGraph) g->ResetMagnification();
  w->UpdateSpectrumGraph();
}

// ---- List page ----

void WinCollectionInspector::PopNCol_Change() {
  if (Updating) return;
  const int k = PopNCol->currentIndex();
  if (k < 0) return;
  // The popup's index is also the number of columns, because its items run from 0 to 8. The entry
  // "8" is refused here: the popup goes back to no choice, and the list and the choosers stay as
  // they are.
  if (k > InspectorRules::kMaxAddedColumns) {
    // The list holds at most seven data columns (ten columns in all).
    const QSignalBlocker block(PopNCol);
    PopNCol->setCurrentIndex(-1);
    Dialogs::instance().MsgBox(QStringLiteral("A collection list can show at most 7 added columns."));
    return;
  }
  // The choosers appear even when no collection window is open; the list is laid out only when
  // there is one.
  ShowColumnControls(k);
  WinCollection* w = App::GetFrontDocWindow();
  if (!w) return;
  InspectorRules::LayoutColumns(w->LstId, w->ColNumSort, k);
}

void WinCollectionInspector::PopCol_Change(int number) {
  if (Updating) return;
  // The number runs from 3 to 9 and counts list columns from one. Number 3 uses chooser 0 and
  // changes list column 2, the first one after the two fixed columns.
  QComboBox* chooser = PopCol[static_cast<std::size_t>(number - 3)];
  const int item = chooser->currentIndex();
  if (item < 0) return;
  WinCollection* w = App::GetFrontDocWindow();
  if (!w) return;
  if (!InspectorRules::ChooseColumnContent(w->LstId, w->ColNumSort, number - 1, S(chooser->currentText()), item))
    return;
  w->ListRefresh();
}

void WinCollectionInspector::BtnUnsort_Action() {
  if (Updating) return;
  WinCollection* w = App::GetFrontDocWindow();
  if (!w) return;
  if (!w->EnableSave && !w->EnableSaveAs) return;
  InspectorRules::Unsort(w->LstId, w->ColNumSort);
}

// ---- Transpose page ----

void WinCollectionInspector::BtnTranspose_Action() {
  // Reorders the rows of the list to turn a target measured in rows into one measured in columns,
  // or the reverse. Store indexes and types are collected first, the plan checks them against the
  // entered dimensions, and only then is the list emptied and refilled. An aborted plan leaves the
  // list as it was.
  if (Updating) return;
  WinCollection* w = App::GetFrontDocWindow();
  if (!w) return;
  if (!w->EnableSave && !w->EnableSaveAs) return;
  SpecimenList& list = w->LstId;
  const std::int64_t rows = list.RowCount();
  // A row without a specimen keeps the type -1, so the plan can tell it from the real types, which
  // start at 0.
  std::vector<std::int64_t> types(static_cast<std::size_t>(rows), -1), indexes(static_cast<std::size_t>(rows));
  for (std::int64_t r = 0; r < rows; ++r) {
    indexes[static_cast<std::size_t>(r)] = list.StoreIndex(r);
    if (const Specimen* s = w->RowSpecimen(r)) types[static_cast<std::size_t>(r)] = s->Type;
  }
  const auto block = PopTransposeSelect->currentText() == QLatin1String("Selected")
                         ? InspectorRules::TransposeBlock::Selected
                         : InspectorRules::TransposeBlock::All;
  const InspectorRules::TransposePlan plan =
      InspectorRules::PlanTranspose(list, TxtCols->text(), TxtRows->text(), block, types);
  // Messages are shown before the abort flag is tested, so a plan can inform the user and still be
  // carried out.
  for (const std::string& m : plan.messages) Dialogs::instance().MsgBox(Q(m));
  if (plan.abort) return;
  const auto orientation = PopTransposeOrientation->currentText() == QLatin1String("Horizontal to Vertical")
                               ? InspectorRules::TransposeOrientation::HorizontalToVertical
                               : InspectorRules::TransposeOrientation::VerticalToHorizontal;
  // The complete order has to be worked out before the rows are removed, since the list itself is
  // where the store indexes came from.
  const std::vector<std::int64_t> order =
      InspectorRules::TransposeOrder(indexes, plan.first, plan.columns, plan.rows, orientation);
  // The list is rebuilt row by row from the new order; the store is untouched.
  // No selection survives, and none is made: the selection display stays out
  // of it while the rows are replaced.
  struct Busy {
    bool& flag;
    bool saved;
    ~Busy() { flag = saved; }
  } busy{w->UpdateInProgress, w->UpdateInProgress};
  w->UpdateInProgress = true;
  list.RemoveAllRows();
  // The last column holds the store index as hidden text. In a list of five columns that is cell
  // 4, and it must be filled before ListRefresh(), which finds the specimen of a row through it.
  const std::int64_t last = list.ColumnCount() - 1;
  for (const std::int64_t k : order) {
    const std::shared_ptr<Specimen>& s = w->spec(k);
    const std::int64_t r = list.AddRow("");
    // An empty slot in the store still gets its row, with a blank name and no colour box, so the
    // number of rows and the arrangement of the target are preserved.
    list.SetCell(r, 1, s ? s->Id1 : std::string());
    list.SetCell(r, last, std::to_string(k));
    if (s) list.SetRowPicture(r, SpecModule::MakeColorBox(*s, w->observerindex));
  }
  // The data cells of every rebuilt row, from the hidden indexes set above.
  w->ListRefresh();
  w->SetListModified();
}
