/*
 * Builds and runs the tool window that shows and edits the difference window's viewing conditions,
 * graph look, formula factors and thresholds on three stacked pages. The settings themselves live
 * in the difference window: Event_Open copies them into the controls, and the handlers write a
 * change back through D() and then have that window recompute or repaint what depends on it.
 * Popups, the slider and the line width act at once, while the other number fields act when they
 * lose the focus, which eventFilter watches for. Controls are found by object name, the same names
 * the DiffSettings tables use, so a control and its table entry must be renamed together. The
 * constructor builds the controls first and connects them last, and Event_Open runs only after
 * that.
 */
#include "difference/win_diff_inspector.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>

#include "app/file_types.h"
#include "app/app.h"
#include "app/app_qt.h"
#include "app/pictures.h"
#include "app/shared_controls.h"
#include "collection/collection_inspector_rules.h"
#include "colour/illuminant_table.h"
#include "difference/diff_settings.h"
#include "preferences/preferences_rules.h"
#include "difference/win_difference.h"
#include "graph/graph2d.h"
#include "platform/beep.h"
#include "platform/dialogs.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "platform/up_down_arrows.h"

namespace {

// Closing deletes the window (WA_DeleteOnClose), and the QPointer then turns null by itself, so
// the next Instance() builds a new window instead of returning a dangling pointer.
QPointer<WinDiffInspector> gInspector;

// Also the height of the button strip across the top; the pages start where the strip ends, and 32
// plus the 690 pixels of the page stack gives the design height of 722.
constexpr int kPageTop = 32;  // the page panel's top in window coordinates
constexpr int kWidth = 320;
constexpr int kDesignHeight = 722;

// U+2206, the increment sign, which is a different character from the Greek capital delta U+0394;
// text compared with these labels has to use the same one.
const QString kDelta = QString(QChar(0x2206));

// For texts that hold characters outside ASCII, such as the degree sign or the summation sign;
// fromLatin1 would turn each of their UTF-8 bytes into a separate character.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

QColor ToQ(Color c) { return QColor(c.r, c.g, c.b); }
// Only red, green and blue are carried over, so any alpha of the QColor is dropped; ToQ gives back
// an opaque colour.
Color FromQ(const QColor& c) {
  return Color{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
               static_cast<std::uint8_t>(c.blue())};
}

// The handlers ask for the difference window at each use and store no pointer to it here.
WinDifference& D() { return *WinDifference::Instance(); }

// Starts from the widget's own font, so family and other traits stay and only size, weight and
// underline are set. Bold and underline are set even when false, which clears them if the
// inherited font had them.
QFont SmallFont(QWidget* w, int size, bool bold = false, bool underline = false) {
  QFont f = w->font();
  f.setPointSize(size);
  f.setBold(bold);
  f.setUnderline(underline);
  return f;
}

// Controls are placed in window coordinates; the pages begin at kPageTop.
void Place(QWidget* w, const char* name, int x, int y, int width, int height) {
  // The object name is a working key, not a decoration: Field() looks controls up by it, and
  // eventFilter uses it to decide which setting a field stands for.
  w->setObjectName(QString::fromLatin1(name));
  // Callers give y in window coordinates, but a child widget is placed relative to its page. A
  // control at y 39, for example, lands at 7 inside the page.
  w->setGeometry(x, y - kPageTop, width, height);
}

QLabel* MakeLabel(QWidget* page, const char* name, const QString& text, int x, int y, int w, int h, int size,
                  bool bold, Qt::Alignment align, bool underline = false) {
  auto* l = new QLabel(text, page);
  Place(l, name, x, y, w, h);
  l->setFont(SmallFont(l, size, bold, underline));
  // Callers choose only the horizontal side; the vertical centring is added here, so a label box
  // lines up with a field of similar height beside it.
  l->setAlignment(align | Qt::AlignVCenter);
  return l;
}

QLineEdit* MakeField(QWidget* page, const char* name, const char* text, int x, int y, int w, int h) {
  auto* f = new QLineEdit(QString::fromLatin1(text), page);
  Place(f, name, x, y, w, h);
  f->setFont(SmallFont(f, 10));
  f->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return f;
}

QFrame* MakeSeparator(QWidget* page, const char* name, int x, int y, int w, int h) {
  auto* s = new QFrame(page);
  Place(s, name, x, y, w, h);
  s->setFrameShape(QFrame::HLine);
  s->setFrameShadow(QFrame::Sunken);
  return s;
}

QComboBox* MakePopup(QWidget* page, const char* name, const QStringList& items, int selected, int x, int y, int w,
                     int h, const char* help) {
  auto* p = new QComboBox(page);
  Place(p, name, x, y, w, h);
  p->setFont(SmallFont(p, 10));
  p->addItems(items);
  p->setCurrentIndex(selected);
  p->setToolTip(QString::fromUtf8(help));
  return p;
}

ColorSelector* MakeSelector(QWidget* page, const char* name, int x, int y) {
  auto* c = new ColorSelector(page);
  Place(c, name, x, y, 40, 20);
  // Keeps the colour swatches out of the keyboard order, which runs through the fields, popups and
  // buttons only.
  c->setFocusPolicy(Qt::NoFocus);
  c->setToolTip(QString());
  return c;
}

// One cell of the threshold grid: a label and its field.
struct GridCell {
  const char* label;
  const char* text;  // after the delta sign
  // Object name of the field, and the mark of a used cell: a null here means the cell is empty and
  // nothing is made for it.
  const char* field;
  // Text shown until Event_Open puts in the difference window's own threshold, or blanks the field
  // where there is none.
  const char* initial;
};
// One line of the grid; y is the top of its fields in window coordinates, and a row with fewer
// than three quantities fills up with empty cells.
struct GridRow {
  int y;
  GridCell cells[3];
};

// Rows run from top to bottom, and the keyboard order follows them from left to right, so moving
// an entry moves its place in the tab order too. The jumps in y, such as 384 to 409 but 409 to
// 436, leave room for the separators between the groups.
const GridRow kGridRows[] = {
    {307, {{"Label1", "X", "FldThreshdXt", "5"}, {"Label2", "Y", "FldThreshdYt", "5"}, {"Label3", "Z", "FldThreshdZt", "5"}}},
    {332, {{"Label5", "x", "FldThreshdxc", "5"}, {"Label4", "y", "FldThreshdyc", "5"}, {"Label25", "\u2211", "FldThreshdSum", "5"}}},
    {359, {{"Label19", "L*", "FldThreshdLstar", "5"}, {"Label18", "a*", "FldThreshdastar", "5"}, {"Label17", "b*", "FldThreshdbstar", "5"}}},
    {384, {{"Label15", "C*ab", "FldThreshdCstarab", "5"}, {"Label16", "hab", "FldThreshdhab", "5"}, {"Label35", "H*ab", "FldThreshdHstarab", "5"}}},
    {409, {{"Label36", "Ec", "FldThreshdEc", "5"}, {}, {}}},
    {436, {{"Label24", "u*", "FldThreshdustar", "5"}, {"Label23", "v*", "FldThreshdvstar", "5"}, {}}},
    {461, {{"Label21", "C*uv", "FldThreshdCstaruv", "5"}, {"Label20", "huv", "FldThreshdhuv", "5"}, {"Label22", "s", "FldThreshdsuv", "5"}}},
    {488, {{"Label28", "J", "FldThreshdJCIE", "5"}, {"Label27", "C", "FldThreshdCCIE", "5"}, {"Label26", "h", "FldThreshdhCIE", "5"}}},
    {513, {{"Label31", "ac", "FldThreshdacCIE", "5"}, {"Label30", "bc", "FldThreshdbcCIE", "5"}, {}}},
    {540, {{"Label34", "lux", "FldThreshdlux", "50"}, {"Label33", "cd", "FldThreshdcd", "5"}, {"Label32", "CCT", "FldThreshdCCT", "100"}}},
    {567, {{"Label54", "V", "FldThreshdStatV", "0.2"}, {"Label37", "ISO1", "FldThreshdISO1", "0.2"}, {"Label53", "ISO2", "FldThreshdISO2", "0.2"}}},
    {592, {{"Label52", "A/R", "FldThreshdStatAR", "0.2"}, {"Label51", "A/G", "FldThreshdStatAG", "0.2"}, {"Label55", "A/B", "FldThreshdStatAB", "0.2"}}},
    {617, {{"Label50", "E/R", "FldThreshdStatER", "0.2"}, {"Label49", "E/G", "FldThreshdStatEG", "0.2"}, {"Label48", "E/B", "FldThreshdStatEB", "0.2"}}},
    {642, {{"Label29", "I/R", "FldThreshdStatIR", "0.2"}, {"Label47", "I/G", "FldThreshdStatIG", "0.2"}, {"Label46", "I/B", "FldThreshdStatIB", "0.2"}}},
    {667, {{"Label45", "M/R", "FldThreshdStatMR", "0.2"}, {"Label44", "M/G", "FldThreshdStatMG", "0.2"}, {"Label56", "M/B", "FldThreshdStatMB", "0.2"}}},
    {692, {{"Label43", "T/R", "FldThreshdStatTR", "0.2"}, {"Label42", "T/G", "FldThreshdStatTG", "0.2"}, {"Label41", "T/B", "FldThreshdStatTB", "0.2"}}},
};
// Columns repeat every 72 pixels. In the first, a label 32 wide at 90 ends at 122, its field
// starts at 126 and ends at 156, and the next label begins at 162, so wider fields would run into
// their neighbours.
constexpr int kGridLabelX[3] = {90, 162, 234};
constexpr int kGridFieldX[3] = {126, 198, 270};

}  // namespace

// ---- The single instance ---------------------------------------------------------------

WinDiffInspector* WinDiffInspector::Instance() {
  if (gInspector.isNull()) {
    // The pointer is set before Event_Open runs, because filling in the controls already fires
    // their handlers; a call to Instance() made meanwhile gets this window and does not start a
    // second one.
    gInspector = new WinDiffInspector();
    gInspector->Event_Open();
  }
  return gInspector.data();
}

// Gives null when no inspector is open and never creates one, for callers that only want to act on
// a window already there.
WinDiffInspector* WinDiffInspector::Existing() { return gInspector.data(); }

WinDiffInspector::~WinDiffInspector() = default;

// The order is fixed: Layout sets up the empty window, CreateControls makes what BindEvents
// connects, and since the connections come last, the starting values given to the controls reach
// no handler and leave the difference window's settings alone.
WinDiffInspector::WinDiffInspector() : QWidget(nullptr) {
  Layout();
  CreateControls();
  BindEvents();
}

void WinDiffInspector::Layout() {
  MakeFloating(this, Qt::WindowCloseButtonHint);
  SetFrameKind(this, FrameKind::Palette);
  // Closing destroys the window and all its child controls, so pointers to them must not be kept
  // beyond a close; Event_Open refills a new window from the difference window.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Difference Inspector"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(204, 204, 204));
  setPalette(pal);
  // Not resizable by the user; the page buttons set each page's height, so
  // the design height is no lower bound.
  setFixedSize(kWidth, kDesignHeight);
}

// Page numbers are shared with the page buttons: 0 difference, 1 graph, 2 colorimetry.
// CreateDifferencePage has to run before CreateThresholdGrid, which continues its keyboard order
// and links to its popup and buttons, and CreateToolbar needs the pages already in the stack, as
// it adds controls to the first two.
void WinDiffInspector::CreateControls() {
  PnlProperties = new QStackedWidget(this);
  PnlProperties->setObjectName(QStringLiteral("PnlProperties"));
  PnlProperties->setGeometry(0, kPageTop, kWidth, 690);
  PnlProperties->setToolTip(QStringLiteral("Difference parameters and thresholds"));
  QWidget* pages[3];
  for (QWidget*& p : pages) {
    p = new QWidget();
    PnlProperties->addWidget(p);
  }
  CreateColorimetryPage(pages[2]);
  CreateGraphPage(pages[1]);
  CreateDifferencePage(pages[0]);
  CreateThresholdGrid(pages[0]);
  CreateToolbar();
  PnlProperties->setCurrentIndex(0);
}

void WinDiffInspector::CreateColorimetryPage(QWidget* page) {
  MakeLabel(page, "StaticText30", U("Viewing Conditions"), 5, 34, 130, 18, 10, true, Qt::AlignLeft);
  MakeLabel(page, "StaticText28", U("Observer"), 44, 54, 90, 18, 10, false, Qt::AlignHCenter);
  // The item's position is the observer number stored in the difference window, 0 for 2 degrees
  // and 1 for 10 degrees, so the items cannot be reordered on their own.
  PopObserver = MakePopup(page, "PopObserver", {U("1931 2\u00b0"), U("1964 10\u00b0")}, 0, 44, 72, 90, 20,
                          "Selects the Standard Observer for colorimetric calculations");
  MakeLabel(page, "StaticText29", U("Illuminant"), 179, 54, 90, 18, 10, false, Qt::AlignHCenter);
  // An item's position is used directly as the illuminant index when its values are read: A is 0,
  // D65 is 4, and the loop adds F1 at 7 up to F12 at 18. The list must therefore keep the order of
  // the illuminant table.
  QStringList illuminants = {"A", "C", "D50", "D55", "D65", "D75", "E"};
  for (int i = 1; i <= 12; ++i) illuminants.append(QStringLiteral("F%1").arg(i));
  PopIlluminant = MakePopup(page, "PopIlluminant", illuminants, 4, 179, 72, 90, 20,
                            "Selects the Standard Illuminant for colorimetric calculations");
  MakeSeparator(page, "Separator9", 5, 97, 310, 4);
  MakeLabel(page, "StaticText23", U("CIECAM02"), 5, 104, 130, 18, 10, true, Qt::AlignLeft);
  MakeLabel(page, "StaticText12", U("Ambient Luminance"), 61, 124, 150, 18, 10, false, Qt::AlignHCenter);
  SldLa = new QSlider(Qt::Horizontal, page);
  Place(SldLa, "SldLa", 61, 142, 151, 20);
  SldLa->setRange(InspectorRules::kLaSliderMinimum, InspectorRules::kLaSliderMaximum);
  SldLa->setSingleStep(1);
  SldLa->setPageStep(20);
  // With tracking on, the value changes while the slider is being dragged, so the colour values
  // are recalculated during the drag and not just at its end.
  SldLa->setTracking(true);
  SldLa->setTickPosition(QSlider::NoTicks);
  SldLa->setValue(200);
  SldLa->setToolTip(QStringLiteral("Adapting field luminance"));
  FldCIECAM02La = MakeField(page, "FldCIECAM02La", "200", 217, 138, 40, 20);
  FldCIECAM02La->setToolTip(QStringLiteral("Adapting field luminance"));
  MakeLabel(page, "StaticText39", U("Surround"), 94, 167, 130, 18, 10, false, Qt::AlignHCenter);
  // PopViewCond_Change looks the surround up by these words, not by position, so they are keys as
  // well as captions; a changed or translated word would have to be known to SurroundFor too.
  PopViewCond = MakePopup(page, "PopViewCond", {"dark", "dim", "average"}, 2, 94, 185, 130, 20,
                          "Sample surround brightness");
  setTabOrder(FldCIECAM02La, SldLa);
  setTabOrder(SldLa, PopObserver);
  setTabOrder(PopObserver, PopIlluminant);
  setTabOrder(PopIlluminant, PopViewCond);
}

void WinDiffInspector::CreateGraphPage(QWidget* page) {
  ChkShowGrid = new QCheckBox(QStringLiteral("Grid"), page);
  Place(ChkShowGrid, "ChkShowGrid", 5, 34, 80, 20);
  ChkShowGrid->setFont(SmallFont(ChkShowGrid, 10, true));
  ChkShowGrid->setToolTip(QStringLiteral("Show spectrum graph grid"));
  MakeSeparator(page, "Separator1", 5, 85, 310, 4);
  MakeLabel(page, "StaticText19", U("Background"), 5, 91, 100, 20, 10, true, Qt::AlignLeft);
  MakeSeparator(page, "Separator2", 5, 139, 310, 4);
  MakeLabel(page, "StaticText20", U("Line"), 5, 145, 100, 20, 10, true, Qt::AlignLeft);
  FldLineWidth = MakeField(page, "FldLineWidth", "1", 170, 169, 40, 20);
  UpDownArrows3 = new UpDownArrows(page);
  Place(UpDownArrows3, "UpDownArrows3", 214, 169, 13, 21);
  MakeLabel(page, "StaticText3", U("Line width"), 156, 189, 70, 20, 10, false, Qt::AlignHCenter);
  setTabOrder(ChkShowGrid, FldLineWidth);
}

void WinDiffInspector::CreateDifferencePage(QWidget* page) {
  BtnOpenDiffSet = new QPushButton(QStringLiteral("Open..."), page);
  Place(BtnOpenDiffSet, "BtnOpenDiffSet", 65, 39, 80, 20);
  BtnSaveDiffSet = new QPushButton(QStringLiteral("Save..."), page);
  Place(BtnSaveDiffSet, "BtnSaveDiffSet", 178, 39, 80, 20);
  for (QPushButton* b : {BtnOpenDiffSet, BtnSaveDiffSet}) {
    b->setFont(SmallFont(b, 10));
    // In a dialog, an auto-default button would be pressed by the Enter key; switching this off
    // keeps Enter in a number field from opening a file dialog.
    b->setAutoDefault(false);
  }
  // Empty until a settings file is chosen, when Open_Diff_Settings puts its name here.
  LblDiffSetFile = MakeLabel(page, "LblDiffSetFile", QString(), 15, 69, 290, 20, 10, false, Qt::AlignLeft);
  MakeSeparator(page, "Separator26", 5, 93, 310, 4);

  MakeLabel(page, "StaticText37", kDelta + U("E CMC"), 5, 102, 60, 18, 11, true, Qt::AlignLeft);
  MakeLabel(page, "StaticText16", kDelta + U("E 1994"), 6, 133, 60, 18, 11, true, Qt::AlignLeft);
  MakeLabel(page, "StaticText17", kDelta + U("E 2000"), 5, 165, 60, 18, 11, true, Qt::AlignLeft);
  struct FactorCell {
    const char* label;
    const char* text;
    const char* field;
    int column, y;
  };
  // The column picks the x positions and y is in window coordinates. For example, Fld1994kH in
  // column 2 gets its label at 222 and its field at 246. The order of the entries is also the
  // keyboard order, which ends at Fld2000kH, where the threshold grid takes over.
  const FactorCell cells[] = {
      {"StaticText50", "l", "FldCMCl", 0, 102},    {"StaticText49", "c", "FldCMCc", 1, 102},
      {"StaticText41", "kL", "Fld1994kL", 0, 134}, {"StaticText42", "kC", "Fld1994kC", 1, 134},
      {"StaticText44", "kH", "Fld1994kH", 2, 134}, {"StaticText47", "kL", "Fld2000kL", 0, 166},
      {"StaticText46", "kC", "Fld2000kC", 1, 166}, {"StaticText45", "kH", "Fld2000kH", 2, 166},
  };
  constexpr int labelX[3] = {84, 152, 222};
  constexpr int fieldX[3] = {106, 176, 246};
  QWidget* previous = nullptr;
  for (const FactorCell& c : cells) {
    MakeLabel(page, c.label, U(c.text), labelX[c.column], c.y, 20, 18, 10, false, Qt::AlignRight);
    QLineEdit* f = MakeField(page, c.field, "1", fieldX[c.column], c.y, 30, 20);
    if (previous) setTabOrder(previous, f);
    previous = f;
  }
  MakeSeparator(page, "Separator16", 5, 191, 310, 4);
  MakeLabel(page, "Label14", U("Pass/Fail Metric"), 5, 199, 95, 20, 11, true, Qt::AlignLeft);
  QStringList metrics;
  // The item text itself is what gets stored as the window's pass/fail metric and written to a
  // settings file, so it must stay exactly as kPassFailMetrics spells it.
  for (const char* m : kPassFailMetrics) metrics.append(QString::fromLatin1(m));
  PopPFMetric = MakePopup(page, "PopPFMetric", metrics, 0, 105, 200, 80, 20, "");
}

void WinDiffInspector::CreateThresholdGrid(QWidget* page) {
  MakeLabel(page, "StaticText161", U("Thresholds"), 134, 225, 80, 20, 11, true, Qt::AlignLeft, true);
  // The delta-E block: "dE" and its subscript overlap, so both are drawn
  // without a background of their own.
  struct DeltaE {
    const char *deltaLabel, *subLabel, *sub, *field;
    int deltaX, subX, subWidth, fieldX, y;
  };
  const DeltaE block[] = {
      {"Label6", "Label10", "ab", "FldThreshdEab", 74, 82, 20, 106, 247},
      {"Label7", "Label11", "CMC", "FldThreshdECMC", 169, 178, 30, 212, 247},
      {"Label8", "Label12", "94", "FldThreshdE94", 74, 82, 20, 106, 273},
      {"Label9", "Label13", "2000", "FldThreshdE2000", 169, 178, 30, 212, 273},
  };
  // Looked up by name because it was made on the same page by CreateDifferencePage; the thresholds
  // follow it in the keyboard order.
  QWidget* previous = Field(QStringLiteral("Fld2000kH"));
  for (const DeltaE& e : block) {
    QLabel* d = MakeLabel(page, e.deltaLabel, kDelta + u'E', e.deltaX, e.y - 1, 20, 20, 10, false, Qt::AlignLeft);
    QLabel* s = MakeLabel(page, e.subLabel, U(e.sub), e.subX, e.y + 4, e.subWidth, 20, 10, false, Qt::AlignRight);
    // In the designed boxes the suffix, aligned right, ran over the "E": the
    // pair stands by its texts' widths, the suffix ending before its field,
    // as the preferences place theirs.
    const PreferencesRules::SubscriptPlace p = PreferencesRules::PlaceSubscript(
        e.fieldX, e.deltaX, d->fontMetrics().horizontalAdvance(d->text()), s->fontMetrics().horizontalAdvance(s->text()));
    // y() already is a page coordinate, as MakeLabel went through Place. Calling Place again here
    // would take kPageTop off a second time, so the new horizontal places are set with setGeometry
    // directly.
    d->setGeometry(p.deltaX, d->y(), p.deltaWidth, d->height());
    s->setGeometry(p.subX, s->y(), p.subWidth, s->height());
    for (QLabel* l : {d, s}) l->setAttribute(Qt::WA_TranslucentBackground);
    QLineEdit* f = MakeField(page, e.field, "5", e.fieldX, e.y, 30, 20);
    if (previous) setTabOrder(previous, f);
    previous = f;
  }
  const std::pair<const char*, int> separators[] = {{"Separator27", 300}, {"Separator28", 354}};
  for (const auto& [name, y] : separators) MakeSeparator(page, name, 25, y, 270, 4);
  QLineEdit* ec = nullptr;
  for (const GridRow& row : kGridRows) {
    for (int c = 0; c < 3; ++c) {
      const GridCell& cell = row.cells[c];
      // Empty cells make no label or field and leave the chain alone, so the last field of a short
      // row links straight to the first field of the next.
      if (!cell.field) continue;
      MakeLabel(page, cell.label, kDelta + U(cell.text), kGridLabelX[c], row.y - 1, 32, 20, 10, false, Qt::AlignRight);
      QLineEdit* f = MakeField(page, cell.field, cell.initial, kGridFieldX[c], row.y, 30, 20);
      if (QLatin1String(cell.field) == QLatin1String("FldThreshdEc")) {
        ec = f;  // its place in the keyboard order is last on the page
        continue;
      }
      // Skipped for the Ec field, so the chain runs from the H*ab field to the u* field and comes
      // back to Ec only at the end.
      setTabOrder(previous, f);
      previous = f;
    }
  }
  // After the last threshold come the metric popup, Open, Save and finally Ec. The row table must
  // hold FldThreshdEc, since ec stays null without it.
  setTabOrder(previous, PopPFMetric);
  setTabOrder(PopPFMetric, BtnOpenDiffSet);
  setTabOrder(BtnOpenDiffSet, BtnSaveDiffSet);
  setTabOrder(BtnSaveDiffSet, ec);
}

void WinDiffInspector::CreateToolbar() {
  // These lines and captions belong to the difference page and sit between and beside the grid
  // rows: Separator29 at 431, for instance, falls between the rows at 409 and 436. If a row moves,
  // its separator and caption have to move with it.
  QWidget* page1 = PnlProperties->widget(0);
  const std::pair<const char*, int> separators[] = {
      {"Separator29", 431}, {"Separator30", 483}, {"Separator31", 535}, {"Separator32", 562}};
  for (const auto& [name, y] : separators) MakeSeparator(page1, name, 25, y, 270, 4);
  // Each caption starts at 5 and is 80 wide, so it ends at 85, just before the first label column
  // at 90.
  const std::tuple<const char*, int, const char*> captions[] = {
      {"StaticText1611", 305, "CIE XYZ"},       {"StaticText16111", 357, "CIELAB 1976"},
      {"StaticText161111", 434, "CIELUV 1976"}, {"StaticText1611111", 486, "CIECAM02"},
      {"StaticText16111111", 538, "Photometry"}, {"StaticText161111111", 565, "Density"},
  };
  for (const auto& [name, y, text] : captions) MakeLabel(page1, name, U(text), 5, y, 80, 20, 11, true, Qt::AlignLeft);
  MakeLabel(page1, "StaticText161112", kDelta + u'E', 5, 245, 80, 20, 11, true, Qt::AlignLeft);

  CSelGrid = MakeSelector(PnlProperties->widget(1), "CSelGrid", 60, 61);
  CSelBackground = MakeSelector(PnlProperties->widget(1), "CSelBackground", 60, 115);
  CSelLine = MakeSelector(PnlProperties->widget(1), "CSelLine", 60, 169);

  // A child of the window and not of a page, so the strip with its buttons stays in view whichever
  // page is showing; its coordinates therefore need no kPageTop correction.
  Rectangle6 = new RectangleShape(this, Qt::black);
  Rectangle6->setObjectName(QStringLiteral("Rectangle6"));
  Rectangle6->BorderColor = Qt::black;
  Rectangle6->setGeometry(0, 0, kWidth, 32);
  auto bevel = [this](const char* name, int left, const QImage& icon, const char* help) {
    auto* b = new QToolButton(Rectangle6);
    b->setObjectName(QString::fromLatin1(name));
    // A null image leaves the button without an icon; BvlDeltaE passes one on purpose and shows
    // the delta sign as text in a larger font.
    if (!icon.isNull()) b->setIcon(QIcon(QPixmap::fromImage(icon)));
    b->setGeometry(left, 0, 32, 32);
    b->setIconSize(QSize(28, 28));
    b->setToolTip(QString::fromUtf8(help));
    b->setFocusPolicy(Qt::NoFocus);
    b->setCheckable(true);  // the pressed look; only the page handlers set it
    b->setFont(SmallFont(b, 11));
    return b;
  };
  BvlChromaticity = bevel("BvlChromaticity", 80, Pictures::chromaticity_icon(), "Colorimetry properties");
  BvlGraph = bevel("BvlGraph", 43, Pictures::graph_icon(), "Spectral graph properties");
  BvlDeltaE = bevel("BvlDeltaE", 6, QImage(), "Difference properties");
  BvlDeltaE->setText(kDelta);
  BvlDeltaE->setFont(SmallFont(BvlDeltaE, 14));
  // Matches the page CreateControls shows at the start; PageButton keeps button and page in step
  // from then on.
  BvlDeltaE->setChecked(true);
}

// The lambdas drop the signals' arguments, because the handlers read the current state from the
// controls. These signals also fire when code changes a control, so Event_Open and the arrow
// buttons set off the same handlers as the user does, but only if the value really changes.
void WinDiffInspector::BindEvents() {
  connect(SldLa, &QSlider::valueChanged, this, [this] { SldLa_ValueChanged(); });
  connect(ChkShowGrid, &QCheckBox::toggled, this, [this] { ChkShowGrid_Action(); });
  connect(FldLineWidth, &QLineEdit::textChanged, this, [this] { FldLineWidth_TextChange(); });
  connect(UpDownArrows3, &UpDownArrows::Down, this, [this] { UpDownArrows3_Down(); });
  connect(UpDownArrows3, &UpDownArrows::Up, this, [this] { UpDownArrows3_Up(); });
  connect(PopObserver, &QComboBox::currentIndexChanged, this, [this] { PopObserver_Change(); });
  connect(PopIlluminant, &QComboBox::currentIndexChanged, this, [this] { PopIlluminant_Change(); });
  connect(PopViewCond, &QComboBox::currentIndexChanged, this, [this] { PopViewCond_Change(); });
  connect(PopPFMetric, &QComboBox::currentIndexChanged, this, [this] { PopPFMetric_Change(); });
  // The handler takes a position but does not use it, so zeros are passed.
  connect(CSelGrid, &ColorSelector::mouseDown, this, [this] { CSelGrid_MouseDown(0, 0); });
  connect(CSelBackground, &ColorSelector::mouseDown, this, [this] { CSelBackground_MouseDown(0, 0); });
  connect(CSelLine, &ColorSelector::mouseDown, this, [this] { CSelLine_MouseDown(0, 0); });
  connect(BtnOpenDiffSet, &QPushButton::clicked, this, [this] { BtnOpenDiffSet_Action(); });
  connect(BtnSaveDiffSet, &QPushButton::clicked, this, [this] { BtnSaveDiffSet_Action(); });
  connect(BvlChromaticity, &QToolButton::clicked, this, [this] { BvlChromaticity_Action(); });
  connect(BvlGraph, &QToolButton::clicked, this, [this] { BvlGraph_Action(); });
  connect(BvlDeltaE, &QToolButton::clicked, this, [this] { BvlDeltaE_Action(); });
  // Number fields act when they lose the focus, not while the user types.
  FldCIECAM02La->installEventFilter(this);
  // A table name without a control on the pages is passed over here and simply gets no filter.
  for (const auto& f : DiffSettings::ThresholdFields())
    if (QLineEdit* e = Field(QString::fromLatin1(f.field))) e->installEventFilter(this);
  for (const auto& f : DiffSettings::FactorFields())
    if (QLineEdit* e = Field(QString::fromLatin1(f.field))) e->installEventFilter(this);
}

// Searches all descendants, so a field is found on whichever page it sits, shown or hidden; the
// result is null if no line edit has that name.
QLineEdit* WinDiffInspector::Field(const QString& name) const { return findChild<QLineEdit*>(name); }

// Acts on the focus leaving and then hands the event on, so the field still does its own focus-out
// work. The name decides the handler: the threshold table is asked first, then the factor table,
// and a field in neither is ignored.
bool WinDiffInspector::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::FocusOut) {
    if (watched == FldCIECAM02La) {
      FldCIECAM02La_LostFocus();
    } else if (auto* field = qobject_cast<QLineEdit*>(watched)) {
      if (DiffSettings::FindThresholdField(field->objectName()))
        FldThreshd_LostFocus(field);
      else if (DiffSettings::FindFactorField(field->objectName()))
        FldFactor_LostFocus(field);
    }
  }
  return QWidget::eventFilter(watched, e);
}

// ---- Opening: the difference window's settings into the controls ------------------------------

void WinDiffInspector::Event_Open() {
  CSelGrid->SetColor(ToQ(D().GridColor));
  CSelLine->SetColor(ToQ(D().LineColor));
  FldLineWidth->setText(Platform::IntToText(D().LineWidth));
  // An index outside the popup would leave it with no item; the window's
  // values are checked when it opens, so this only guards the popups.
  if (D().observer >= 0 && D().observer < PopObserver->count())
    PopObserver->setCurrentIndex(static_cast<int>(D().observer));
  if (D().IlluminantIndex >= 0 && D().IlluminantIndex < PopIlluminant->count())
    PopIlluminant->setCurrentIndex(static_cast<int>(D().IlluminantIndex));
  SldLa->setValue(InspectorRules::LaSliderPositionTruncated(D().LuminanceAmbient));
  FldCIECAM02La->setText(DiffSettings::NumberText(D().LuminanceAmbient));
  // The surround is recognised from the degree of adaptation alone, one of the three numbers
  // PopViewCond_Change stores together.
  PopViewCond->setCurrentIndex(InspectorRules::SurroundItemFor(D().DegreeOfAdapt));
  // The lookup result is used without a null check, so each name in the factor table must belong
  // to a field made by CreateDifferencePage; the same holds for the threshold table below and
  // CreateThresholdGrid.
  for (const auto& f : DiffSettings::FactorFields())
    Field(QString::fromLatin1(f.field))->setText(DiffSettings::NumberText(D().*f.factor));
  const int metric = DiffSettings::MetricItemFor(D().PassFail);
  // A negative item means the stored metric is not in the list, and the popup then keeps the item
  // it has.
  if (metric >= 0) PopPFMetric->setCurrentIndex(metric);
  for (const auto& f : DiffSettings::ThresholdFields()) {
    const double t = D().*f.threshold;
    // An empty field stands for "no threshold", which FldThreshd_LostFocus respects by not turning
    // it into a number.
    Field(QString::fromLatin1(f.field))->setText(HasThreshold(t) ? DiffSettings::NumberText(t) : QString());
  }
}

// ---- Pages, closing, menus ----------------------------------------------------------------------

void WinDiffInspector::PageButton(int page, QToolButton* pressed, int height) {
  PnlProperties->setCurrentIndex(page);
  for (QToolButton* b : {BvlDeltaE, BvlGraph, BvlChromaticity})
    if (b != pressed) b->setChecked(false);
  // The buttons are checkable, so a click on the one already pressed has released it before this
  // runs; setting it again keeps the current page's button down. setChecked does not emit clicked,
  // so nothing loops.
  pressed->setChecked(true);
  setFixedSize(kWidth, height);
}

void WinDiffInspector::BvlDeltaE_Action() { PageButton(0, BvlDeltaE, 724); }
void WinDiffInspector::BvlGraph_Action() { PageButton(1, BvlGraph, 220); }
void WinDiffInspector::BvlChromaticity_Action() { PageButton(2, BvlChromaticity, 216); }

// Never refuses the close; it clears the application's flag for this window on the way, so the
// flag does not stay set after the window is gone.
bool WinDiffInspector::Event_CancelClose(bool /*appQuitting*/) {
  if (App::ToolDiffInspectorValue) App::ToolDiffInspectorValue = false;
  return false;
}

void WinDiffInspector::closeEvent(QCloseEvent* e) {
  if (Event_CancelClose(false)) {
    e->ignore();
    return;
  }
  e->accept();
}

void WinDiffInspector::Event_EnableMenuItems() {
  // The lookup can come back null, in which case there is no Paste item to enable.
  if (QAction* paste = MenuBar1().Item(QStringLiteral("EditMenu"), QStringLiteral("EditPaste")))
    paste->setEnabled(true);
}

// ---- Colorimetry page ------------------------------------------------------------------------------

void WinDiffInspector::FldCIECAM02La_LostFocus() {
  const double v = DiffSettings::TextNumber(FldCIECAM02La->text());
  // An out-of-range number is refused only if it differs from the one the window already holds, so
  // passing through an untouched field raises no complaint even when the stored value itself lies
  // outside the range.
  if (!InspectorRules::LaInRange(v) && v != D().LuminanceAmbient) {
    // The window keeps its La, which the field shows again.
    FldCIECAM02La->setText(DiffSettings::NumberText(D().LuminanceAmbient));
    Platform::Beep();
    MsgBoxAfterFocusChange(InspectorRules::LaRangeMessage(), this, FldCIECAM02La);
    return;
  }
  D().LuminanceAmbient = v;
  SldLa->setValue(InspectorRules::LaSliderPosition(v));
  ColorimetryChanged(false);
}

void WinDiffInspector::SldLa_ValueChanged() {
  // The La field listens for loss of focus and not for text changes, so writing to it here does
  // not call back into the slider. The slider gives whole numbers only.
  FldCIECAM02La->setText(Platform::IntToText(SldLa->value()));
  D().LuminanceAmbient = SldLa->value();
  ColorimetryChanged(false);
}

void WinDiffInspector::PopObserver_Change() {
  const int index = PopObserver->currentIndex();
  if (index < 0) return;  // an emptied popup names no observer
  D().observer = index;
  D().UpdateObsIllum();
  ColorimetryChanged(true);
}

void WinDiffInspector::PopIlluminant_Change() {
  const int k = PopIlluminant->currentIndex();
  // currentIndex is -1 when the popup has no selection; stopping here keeps an unusable index from
  // reaching the window and the table lookup.
  if (!ColorModule::IsValidIlluminantIndex(k)) return;
  D().IlluminantIndex = k;
  // Copies all 401 entries, 0 to 400, of the chosen illuminant. Index and values are both in place
  // before UpdateObsIllum and the recalculation, so the two describe the same illuminant.
  for (std::int64_t i = 0; i <= 400; ++i) D().ColorimetryIlluminant(i) = ColorModule::gcillum(k, i);
  D().UpdateObsIllum();
  ColorimetryChanged(true);
}

void WinDiffInspector::PopViewCond_Change() {
  // The three numbers are replaced together or, for a word SurroundFor does not know, not at all,
  // so they never mix two surrounds.
  if (const auto s = InspectorRules::SurroundFor(PopViewCond->currentText().toStdString())) {
    D().Ccoef = s->c;
    D().ChromInductFactor = s->Nc;
    D().DegreeOfAdapt = s->F;
  }
  ColorimetryChanged(true);
}

// The colour values under the window's new settings, their differences, the
// verdicts where asked, and the selected pair's panel: a panel that kept the
// values of the settings before showed them under the new caption.
void WinDiffInspector::ColorimetryChanged(bool judgeAgain) {
  WinDifference& d = D();
  d.RecalcColorimetry();
  d.CalculateDeltas();
  // The observer, illuminant and surround popups ask for new verdicts; both ways of changing the
  // luminance pass false and leave the verdicts as they are.
  if (judgeAgain) d.CalculatePassFail();
  d.SelectTest(d.LstTest.ListIndex());
}

// ---- Graph page --------------------------------------------------------------------------------------

void WinDiffInspector::RepaintGraph() {
  Graph2D* g = D().DiffGraph;
  if (!g) return;
  // The flag goes first: update() only schedules a paint event, and the graph finds the flag set
  // when that event arrives.
  g->NeedsRedrawing = true;
  g->update();
}

void WinDiffInspector::ChkShowGrid_Action() {
  Graph2D* g = D().DiffGraph;
  if (!g) return;
  // One check box drives both directions of the grid, so horizontal and vertical lines are shown
  // or hidden together.
  g->ShowGridH = ChkShowGrid->isChecked();
  g->ShowGridV = ChkShowGrid->isChecked();
  RepaintGraph();
}

// Runs on each change of the text, typed or set by code, so an unfinished entry also goes through
// LineWidthOf.
void WinDiffInspector::FldLineWidth_TextChange() {
  const std::int64_t n = DiffSettings::LineWidthOf(FldLineWidth->text());
  D().LineWidth = n;
  // The width is stored in the window even if there is no graph or it holds no data yet; the group
  // at index 0 may be touched only after the check that one exists.
  if (Graph2D* g = D().DiffGraph; g && !g->DataGroups.empty()) g->DataGroups[0].LineWidth = static_cast<double>(n);
  RepaintGraph();
}

// The arrows only rewrite the text; the field's textChanged signal then stores the width and
// repaints.
void WinDiffInspector::UpDownArrows3_Down() { FldLineWidth->setText(DiffSettings::LineWidthDown(FldLineWidth->text())); }
void WinDiffInspector::UpDownArrows3_Up() { FldLineWidth->setText(DiffSettings::LineWidthUp(FldLineWidth->text())); }

bool WinDiffInspector::CSelGrid_MouseDown(int, int) {
  // SelectColor works on c in place, so it starts as the swatch's present colour and is read back
  // after the dialog; the background and line swatches do the same.
  QColor c = CSelGrid->Color();
  Dialogs::instance().SelectColor(c, QStringLiteral("Select the grid color"), this);
  CSelGrid->SetColor(c);
  if (Graph2D* g = D().DiffGraph) {
    g->GridLineColor = FromQ(c);
    // The axes take the grid's colour, so the two cannot be set apart here.
    g->AxesColor = FromQ(c);
  }
  RepaintGraph();
  return true;
}

bool WinDiffInspector::CSelBackground_MouseDown(int, int) {
  QColor c = CSelBackground->Color();
  Dialogs::instance().SelectColor(c, QStringLiteral("Select the background color"), this);
  CSelBackground->SetColor(c);
  if (Graph2D* g = D().DiffGraph) g->ScaleLineRectFillColor = FromQ(c);
  RepaintGraph();
  return true;
}

bool WinDiffInspector::CSelLine_MouseDown(int, int) {
  QColor c = CSelLine->Color();
  Dialogs::instance().SelectColor(c, QStringLiteral("Select the line color"), this);
  CSelLine->SetColor(c);
  // Kept in the window as well as in the graph, so the colour survives when no curve is drawn and
  // Event_Open can show it again.
  D().LineColor = FromQ(c);
  if (Graph2D* g = D().DiffGraph; g && !g->DataGroups.empty()) {
    g->DataGroups[0].LineColor = FromQ(c);
    RepaintGraph();
  }
  return true;
}

// ---- Difference page ---------------------------------------------------------------------------------

void WinDiffInspector::FldThreshd_LostFocus(QLineEdit* field) {
  const DiffSettings::ThresholdField* f = DiffSettings::FindThresholdField(field->objectName());
  if (!f) return;
  WinDifference& d = D();
  // A threshold that has none keeps none while its field is left empty.
  if (HasThreshold(d.*f->threshold) || !field->text().trimmed().isEmpty())
    d.*f->threshold = DiffSettings::TextNumber(field->text());
  // Judging again also repaints the test list's "P/F" column.
  if (f->rejudges) d.CalculatePassFail();
  // The selected pair's values are coloured by their thresholds and its
  // verdict must agree with its "P/F" cell.
  d.SelectTest(d.LstTest.ListIndex());
}

void WinDiffInspector::FldFactor_LostFocus(QLineEdit* field) {
  const DiffSettings::FactorField* f = DiffSettings::FindFactorField(field->objectName());
  if (!f) return;
  WinDifference& d = D();
  d.*f->factor = DiffSettings::TextNumber(field->text());
  // A factor leaves the colour values themselves alone, so the work starts at the differences;
  // then come the verdicts, and the selected pair is shown last so that its panel has the new
  // results.
  d.CalculateDeltas();
  // A factor of the pass/fail metric changes the verdicts as well.
  d.CalculatePassFail();
  d.SelectTest(d.LstTest.ListIndex());
}

void WinDiffInspector::PopPFMetric_Change() {
  if (PopPFMetric->currentIndex() < 0) return;
  WinDifference& d = D();
  d.PassFail = PopPFMetric->currentText().toStdString();
  // The metric only chooses which difference is judged, so the verdicts are worked out again but
  // the colour values and differences are not.
  d.CalculatePassFail();
  d.SelectTest(d.LstTest.ListIndex());
}

void WinDiffInspector::BtnOpenDiffSet_Action() { Open_Diff_Settings(); }
void WinDiffInspector::BtnSaveDiffSet_Action() { Save_Diff_Settings(); }

void WinDiffInspector::Open_Diff_Settings() {
  FileRequest request;
  request.title = QStringLiteral("Open Difference Settings");
  request.filter = FileTypes::OpenTextFilter();
  request.parent = this;
  const QString path = Dialogs::instance().OpenFile(request);
  // A cancelled dialog gives an empty path, and nothing changes, not even the file label.
  if (path.isEmpty() || !QFileInfo::exists(path)) return;
  LblDiffSetFile->setText(DiffSettings::FileLabel(QFileInfo(path).fileName()));
  DiffSettings::ReadResult read;
  if (!DiffSettings::ReadFile(path, read)) {
    Dialogs::instance().MsgBox(QString::fromLatin1(DiffSettings::kCannotOpen), this);
    return;
  }
  // A file that opens but is not a settings file gets its own message; in this case, as when
  // reading fails, no field is touched.
  if (!read.isSettingsFile) {
    Dialogs::instance().MsgBox(QString::fromLatin1(DiffSettings::kNotSettingsFile), this);
    return;
  }
  // Values are matched to line edits by object name, and an entry that names no such field is
  // skipped.
  for (const auto& [control, value] : read.values)
    if (QLineEdit* f = Field(control)) f->setText(value);
}

void WinDiffInspector::Save_Diff_Settings() {
  FileRequest request;
  request.title = QStringLiteral("Save Difference Settings");
  request.filter = FileTypes::TextSaveFilter();
  request.name = QStringLiteral("Untitled.txt");
  request.parent = this;
  DiffSetFile = Dialogs::instance().SaveFile(request);
  if (DiffSetFile.isEmpty()) return;
  // Compose asks for each control by name and gets the text as it stands on the page. The metric
  // is a popup and not a line edit, so Field() would not find it and it is answered separately; an
  // unknown name gives an empty text.
  const QStringList lines = DiffSettings::Compose([this](const QString& control) {
    if (control == QLatin1String(DiffSettings::kMetricControl)) return PopPFMetric->currentText();
    const QLineEdit* f = Field(control);
    return f ? f->text() : QString();
  });
  QString error;
  if (!DiffSettings::WriteFile(DiffSetFile, lines, &error))
    Dialogs::instance().MsgBox(Platform::SaveFailedMessage(QString::fromLatin1(DiffSettings::kCannotOpen), error),
                               this);
}
