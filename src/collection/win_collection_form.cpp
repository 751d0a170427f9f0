// The collection window's controls at their design rectangles (window
// coordinates of the 910 x 720 content area) with their edge anchors, texts,
// pictures and settings, in the order of creation.
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>

#include "app/color_patch.h"
#include "app/list_copy_paste.h"
#include "app/pictures.h"
#include "app/shared_controls.h"
#include "collection/color_values_canvas.h"
#include "collection/win_collection.h"
#include "graph/graph2d.h"
#include "platform/anchored_layout.h"
#include "platform/spell_text_edit.h"
#include "platform/tab_order.h"

// Creates the controls of the collection window and paints the scrolled picture of color values.
// CreateControls() runs the five numbered steps in order: the first makes the page panel that
// later steps put their labels and fields on. The helpers Place, PlaceSmall, Caption and Canvas
// pass each control to the shared Placement layout, which is applied once at the end, after the
// tab order is set. The window must have content_ and Placement ready before CreateControls() is
// called. The canvas owns no picture or position of its own: it asks the window for both through
// two callbacks at each repaint.
void ColorValuesCanvas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QImage* pic = Picture ? Picture() : nullptr;
  // Until Event_Open gives PicColor a size it is a null image, so an early repaint ends here with
  // the plain window color. A canvas whose Picture callback was not set takes the same way out.
  if (!pic || pic->isNull()) {
    p.fillRect(rect(), palette().window());
    return;
  }
  // The first picture row to show. Without an Offset callback the picture is drawn from its top.
  const int top = Offset ? Offset() : 0;
  // White goes down first because the picture may be narrower or shorter than the canvas; whatever
  // the picture does not cover stays white instead of keeping old pixels.
  p.fillRect(rect(), Qt::white);
  // The source rectangle has the size of the widget, so the picture is moved and never stretched.
  // With a canvas 404 high and an offset of 196, rows 196 to 599 of the 600-row picture are shown.
  p.drawImage(QPoint(0, 0), *pic, QRect(0, top, width(), height()));
}

namespace {

// The four flags are left, top, right and bottom, in the order the letters of the names follow. A
// true flag ties the control to that edge of the design area.
constexpr Anchors LT{true, true, false, false};
constexpr Anchors LTR{true, true, true, false};
constexpr Anchors TR{false, true, true, false};
constexpr Anchors TRB{false, true, true, true};
constexpr Anchors LRB{true, false, true, true};
constexpr Anchors RB{false, false, true, true};
constexpr Anchors LB{true, false, false, true};
constexpr Anchors LTRB{true, true, true, true};
constexpr Anchors NONE{false, false, false, false};

// The size is in pixels, not points, so the text keeps its proportion to the pixel rectangles it
// is placed in, whatever the screen's logical resolution.
QFont SmallFont(int size, bool bold = false) {
  QFont f;
  f.setPixelSize(size);
  f.setBold(bold);
  return f;
}

// Page n of the page panel.
QWidget* Page(QStackedWidget* panel, int n) { return panel->widget(n); }

// Names a control, so tests and the inspector find it, and lays it out at its
// design rectangle with its anchors.
void Place(AnchoredLayout& layout, QWidget* w, const char* name, int x, int y, int wd, int h, Anchors a) {
  // The object name is a lookup key and need not match the member's name: the member LstIdView,
  // for one, is placed as "LstId". Changing a name here breaks any lookup by that name.
  w->setObjectName(QString::fromLatin1(name));
  // The rectangle is in window coordinates even when the parent is a page or the group box.
  // TxtIdentifier2 at (330, 316) on the panel at (222, 295) therefore lies at (108, 21) within its
  // page.
  layout.Add(w, QRect(x, y, wd, h), a);
}

// The metadata pages' controls all use the small font.
void PlaceSmall(AnchoredLayout& layout, QWidget* w, const char* name, int x, int y, int wd, int h, Anchors a) {
  // The font is set on the control itself, so it holds whatever font the page would pass down.
  w->setFont(SmallFont(11));
  Place(layout, w, name, x, y, wd, h, a);
}

// A right-aligned caption in the left column of a metadata page.
void Caption(AnchoredLayout& layout, QStackedWidget* panel, int page, const char* name, const char* text, int top,
             Anchors a) {
  // No member keeps the caption. Its page owns it as a Qt child and deletes it, and afterwards it
  // can be reached just by its object name.
  auto* l = new QLabel(QString::fromUtf8(text), Page(panel, page));
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The column ends at 230 + 95 = 325 and the fields start at 330, which leaves a gap of 5 pixels
  // beside the right-aligned text.
  PlaceSmall(layout, l, name, 230, top, 95, 18, a);
}

// A tool button drawn on its backdrop picture, with its help tag.
CanvasButton* Canvas(AnchoredLayout& layout, QWidget* parent, const char* name, const QImage& pic, int x, int y, int w,
                     int h, Anchors a, const char* tip) {
  auto* b = new CanvasButton(parent);
  b->SetBackdrop(pic);
  // A click on the button must not pull the focus out of a field being edited. CreateControls()
  // later opens the toolbar's buttons to the keyboard; the three page buttons beside the
  // identifier keep this setting.
  b->setFocusPolicy(Qt::NoFocus);
  b->setToolTip(QString::fromUtf8(tip));
  Place(layout, b, name, x, y, w, h, a);
  return b;
}

}  // namespace

// Must run first, since it makes PagePanel1 and its pages, which the next three steps use as
// parents. It also makes the note at the top left, the black strip and the first toolbar buttons.
void WinCollection::_CreateControls0() {
  QWidget* c = content_;
  TxtDescription = new QLabel(c);
  TxtDescription->setWordWrap(true);
  TxtDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  TxtDescription->setFont(SmallFont(11));
  Place(*Placement, TxtDescription, "TxtDescription", 10, 50, 200, 50, LTR);
  // The editor takes exactly the rectangle of the label TxtDescription and starts hidden, so the
  // note is first shown as plain text. Code that switches between the two has to show one and hide
  // the other, or they overlap.
  FldDescription = new Platform::SpellTextEdit(c);
  FldDescription->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FldDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FldDescription->setTabChangesFocus(true);
  FldDescription->setFont(SmallFont(11));
  FldDescription->setVisible(false);
  Place(*Placement, FldDescription, "FldDescription", 10, 50, 200, 50, LTR);

  // Made before the toolbar buttons because Qt stacks later siblings on top; made after them, the
  // strip would cover them.
  Rectangle37 = new QFrame(c);
  // A plain child widget does not paint its Window color unless it fills its own background, so
  // without this the black set below would not appear.
  Rectangle37->setAutoFillBackground(true);
  {
    QPalette p = Rectangle37->palette();
    p.setColor(QPalette::Window, Qt::black);
    Rectangle37->setPalette(p);
  }
  Place(*Placement, Rectangle37, "Rectangle37", 0, 0, 910, 27, LTR);
  // The button is handed back through the reference parameter, so one call both creates the
  // control and sets the member.
  auto bevel = [&](QPushButton*& b, const char* name, const char* caption, int x, const char* tip) {
    b = new QPushButton(QString::fromUtf8(caption), c);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFont(SmallFont(10));
    b->setToolTip(QString::fromUtf8(tip));
    b->setVisible(false);  // nothing shows these
    Place(*Placement, b, name, x, 0, 40, 27, LT);
  };
  bevel(BvlGamut, "BvlGamut", "Gamut", 625, "Perform spectral searches");
  bevel(BvlMetamerism, "BvlMetamerism", "MI", 490, "Calculate metamerism and color inconstancy indices");
  bevel(BvlGraph3D, "BvlGraph3D", "3D", 580, "Create and edit 3D charts");
  bevel(BvlMakeChart, "BvlMakeChart", "", 535, "Perform spectral searches");
  // This button has an empty caption, and the picture is all that identifies it.
  BvlMakeChart->setIcon(QIcon(QPixmap::fromImage(Pictures::make_chart())));
  auto canvas = [&](CanvasButton*& b, const char* name, const QImage& pic, int x, int y, int w, int h, Anchors a,
                    const char* tip) { b = Canvas(*Placement, c, name, pic, x, y, w, h, a, tip); };
  canvas(CanBtnInspector, "CanBtnInspector", Pictures::inspector_icon(), 864, 0, 26, 26, LT,
         "Edit the collection properties");
  canvas(CanBtnEdit, "CanBtnEdit", Pictures::edit_icon(), 20, 0, 40, 27, LT, "Edit specimen or measurement metadata");
  canvas(CanBtnMeasSpec, "CanBtnMeasSpec", Pictures::measure_specimen(), 75, 0, 40, 27, LT,
         "Measure individual specimens");
  canvas(CanBtnMeasChart, "CanBtnMeasChart", Pictures::measure_chart(), 120, 0, 40, 27, LT, "Measure a chart");
  canvas(CanBtnDefChart, "CanBtnDefChart", Pictures::define_chart(), 165, 0, 40, 27, LT,
         "Create and edit measurement charts");

  PagePanel1 = new QStackedWidget(c);
  // The pages are addressed by fixed numbers: 1 specimen view, 2 measurement view, 3 color values,
  // 4 specimen edit, 5 measurement edit. Page 0 gets no controls. Adding or moving a page shifts
  // these numbers, and a number past the last page makes widget() return null, which would leave a
  // control without a parent, as a window of its own.
  for (int i = 0; i < 6; ++i) {
    auto* page = new QWidget(PagePanel1);
    page->setObjectName(QStringLiteral("PagePanel1Page%1").arg(i));
    PagePanel1->addWidget(page);
  }
  // The empty page shows until Event_Open switches to page 1.
  PagePanel1->setCurrentIndex(0);
  Place(*Placement, PagePanel1, "PagePanel1", 222, 295, 396, 413, TRB);
}

// Labels and fields of the four metadata pages, with the page titles.
void WinCollection::_CreateControls1() {
  // Makes one read-only value label. A height above 18 marks a text of several lines, which is
  // wrapped and starts at the top; the 66-pixel comments label is one. With the default height of
  // 18 the text stays on one line and is centered vertically, level with its caption.
  auto view = [&](QLabel*& l, int page, const char* name, const char* text, int top, Anchors a, int w = 235,
                  int h = 18) {
    l = new QLabel(QString::fromUtf8(text), Page(PagePanel1, page));
    l->setAlignment(Qt::AlignLeft | (h > 18 ? Qt::AlignTop : Qt::AlignVCenter));
    l->setWordWrap(h > 18);
    PlaceSmall(*Placement, l, name, 330, top, w, h, a);
  };
  // Page 1: specimen view.
  Caption(*Placement, PagePanel1, 1, "StaticText8613", "Identifier 2:", 316, NONE);
  view(TxtIdentifier2, 1, "TxtIdentifier2", "", 316, NONE);
  Caption(*Placement, PagePanel1, 1, "StaticText86122", "Identifier 3:", 341, NONE);
  view(TxtIdentifier3, 1, "TxtIdentifier3", "", 341, NONE);
  Caption(*Placement, PagePanel1, 1, "StaticText861112", "Material:", 365, NONE);
  view(TxtMaterial, 1, "TxtMaterial", "", 365, NONE);
  Caption(*Placement, PagePanel1, 1, "StaticText8611112", "Manufacturer:", 390, NONE);
  view(TxtManufacturer, 1, "TxtManufacturer", "", 390, NONE);
  Caption(*Placement, PagePanel1, 1, "StaticText86111112", "Model:", 415, NONE);
  view(TxtModel, 1, "TxtModel", "", 415, NONE);
  Caption(*Placement, PagePanel1, 1, "StaticText861111112", "Production Date:", 440, NONE);
  view(TxtProdDate, 1, "TxtProdDate", "", 440, NONE);
  Caption(*Placement, PagePanel1, 1, "StaticText8611111112", "Serial Number:", 465, NONE);
  view(TxtSerialNum, 1, "TxtSerialNum", "", 465, NONE);
  Caption(*Placement, PagePanel1, 1, "StaticText86111111112", "Originator:", 490, NONE);
  view(TxtOriginator, 1, "TxtOriginator", "", 490, NONE);
  Caption(*Placement, PagePanel1, 1, "StaticText861111111113", "Creation Date:", 515, NONE);
  view(TxtCreated, 1, "TxtCreated", "", 515, NONE);
  Caption(*Placement, PagePanel1, 1, "StaticText861111111112", "Surface:", 540, NONE);
  view(TxtSurface, 1, "TxtSurface", "", 540, NONE);
  Caption(*Placement, PagePanel1, 1, "StaticText8611111111111", "Comments:", 566, NONE);
  // Set 2 pixels below its caption at 566, because this text starts at the top of its box while
  // the caption is centered in 18 pixels.
  view(TxtInfoNotes, 1, "TxtInfoNotes", "", 568, NONE, 235, 66);
  // Page 2: measurement view.
  Caption(*Placement, PagePanel1, 2, "StaticText861212", "Instrument:", 316, NONE);
  view(TxtInstrument, 2, "TxtInstrument", "", 316, LT);
  Caption(*Placement, PagePanel1, 2, "StaticText8612121", "Serial Number:", 341, NONE);
  view(TxtInstrSerNum, 2, "TxtInstrSerNum", "", 341, LT, 230);
  Caption(*Placement, PagePanel1, 2, "StaticText8612112", "Spectrum Type:", 365, NONE);
  view(TxtType, 2, "TxtType", "", 365, LT);
  Caption(*Placement, PagePanel1, 2, "StaticText86121112", "Geometry:", 391, NONE);
  view(TxtGeometry, 2, "TxtGeometry", "", 391, LT);
  Caption(*Placement, PagePanel1, 2, "StaticText861211112", "Aperture:", 416, NONE);
  view(TxtAperture, 2, "TxtAperture", "", 416, LT);
  Caption(*Placement, PagePanel1, 2, "StaticText8612111112", "Filter:", 441, NONE);
  view(TxtFilter, 2, "TxtFilter", "", 441, LT);
  Caption(*Placement, PagePanel1, 2, "StaticText86121111112", "Illuminant:", 466, NONE);
  view(TxtIlluminant, 2, "TxtIlluminant", "", 466, LT);
  Caption(*Placement, PagePanel1, 2, "StaticText861211111112", "Measurements:", 491, NONE);
  view(TxtNMeasure, 2, "TxtNMeasure", "", 491, LT);
  Caption(*Placement, PagePanel1, 2, "StaticText8612111111112", "Backing:", 515, NONE);
  view(TxtBacking, 2, "TxtBacking", "", 515, LT);
  Caption(*Placement, PagePanel1, 2, "StaticText8612111111111", "Notes:", 541, NONE);
  view(TxtAcquireNotes, 2, "TxtAcquireNotes", "", 543, LT, 235, 60);
}

// Fills the two edit pages, except for the specimen comments field and the instrument serial
// number row, which _CreateControls3() adds. CreateControls() can set the tab order only after
// both steps have run.
void WinCollection::_CreateControls2() {
  // A field is 20 pixels high and its caption 18, so a field sits one pixel higher to share its
  // center line: 315 + 10 and 316 + 9 both give 325. Keep that offset when adding a row.
  auto field = [&](QLineEdit*& f, int page, const char* name, const char* text, int top, Anchors a, int h = 20) {
    f = new QLineEdit(QString::fromUtf8(text), Page(PagePanel1, page));
    PlaceSmall(*Placement, f, name, 330, top, 235, h, a);
  };
  auto combo = [&](QComboBox*& b, int page, const char* name, QStringList items, bool editable, int top, Anchors a) {
    b = new QComboBox(Page(PagePanel1, page));
    b->setEditable(editable);
    // An editable combo box comes with a completer that would finish typed text from the list,
    // turning a user's own entry into a listed one. It can be removed only once the box is
    // editable, because it belongs to the box's line edit.
    if (editable) b->setCompleter(nullptr);
    b->addItems(items);
    // The first item is the starting choice, so an untouched surface box reads "Matte" and an
    // untouched backing box "White".
    b->setCurrentIndex(0);
    PlaceSmall(*Placement, b, name, 330, top, 235, 20, a);
  };
  // Page 4: specimen edit.
  Caption(*Placement, PagePanel1, 4, "StaticText86", "Identifier 2:", 316, NONE);
  field(FldIdentifier2, 4, "FldIdentifier2", "", 315, NONE);
  Caption(*Placement, PagePanel1, 4, "StaticText861", "Identifier 3:", 341, NONE);
  field(FldIdentifier3, 4, "FldIdentifier3", "", 340, NONE);
  Caption(*Placement, PagePanel1, 4, "StaticText8611", "Material:", 366, NONE);
  field(FldMaterial, 4, "FldMaterial", "", 365, NONE);
  Caption(*Placement, PagePanel1, 4, "StaticText86111", "Manufacturer:", 391, NONE);
  field(FldManufacturer, 4, "FldManufacturer", "", 390, NONE);
  Caption(*Placement, PagePanel1, 4, "StaticText861111", "Model:", 416, NONE);
  field(FldModel, 4, "FldModel", "", 415, NONE);
  Caption(*Placement, PagePanel1, 4, "StaticText8611111", "Production Date:", 441, NONE);
  field(FldProdDate, 4, "FldProdDate", "", 440, NONE);
  FldProdDate->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
  Caption(*Placement, PagePanel1, 4, "StaticText86111111", "Serial Number:", 466, NONE);
  field(FldSerialNum, 4, "FldSerialNum", "", 465, NONE);
  Caption(*Placement, PagePanel1, 4, "StaticText861111111", "Originator:", 491, NONE);
  field(FldOriginator, 4, "FldOriginator", "", 490, NONE);
  Caption(*Placement, PagePanel1, 4, "StaticText8611111111", "Creation Date:", 516, NONE);
  field(FldCreated, 4, "FldCreated", "", 515, NONE);
  FldCreated->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
  for (QLineEdit* d : {FldProdDate, FldCreated}) {
    QPalette p = d->palette();
    p.setColor(QPalette::Text, QColor(160, 160, 160));
    d->setPalette(p);
  }
  Caption(*Placement, PagePanel1, 4, "StaticText86111111111", "Surface:", 541, NONE);
  // Editable, so the three surfaces are suggestions and another text can be typed. The same holds
  // for CmbBacking, while PopType accepts nothing outside its list.
  combo(CmbSurface, 4, "CmbSurface", {"Matte", "Semigloss", "Gloss"}, true, 540, NONE);
  Caption(*Placement, PagePanel1, 4, "StaticText861111111111", "Comments:", 566, NONE);
  // Page 5: measurement edit; everything follows the bottom edge.
  Caption(*Placement, PagePanel1, 5, "StaticText8612", "Instrument:", 312, LB);
  field(FldInstrument, 5, "FldInstrument", "", 311, LB);
  // This row starts at 361, not 336, to leave room for the serial number row that
  // _CreateControls3() puts between it and the instrument.
  combo(PopType, 5, "PopType", {"Emissive-Light", "Emissive-Monitor", "Observer", "Reflective", "Transmissive"}, false,
        361, LB);
  field(FldGeometry, 5, "FldGeometry", "", 386, LB);
  field(FldAperture, 5, "FldAperture", "", 411, LB);
  field(FldFilter, 5, "FldFilter", "", 436, LB);
  field(FldIlluminant, 5, "FldIlluminant", "", 461, LB);
  field(FldNMeasure, 5, "FldNMeasure", "", 486, LB);
  combo(CmbBacking, 5, "CmbBacking", {"White", "Black", "Self", "N/A"}, true, 511, LB);
  auto* notes = new Platform::SpellTextEdit(QString(), Page(PagePanel1, 5));
  notes->HideSelectionWithoutFocus();
  FldAcquireNotes = notes;
  FldAcquireNotes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FldAcquireNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  PlaceSmall(*Placement, FldAcquireNotes, "FldAcquireNotes", 330, 538, 235, 60, LB);
  // These captions have the same anchors as their fields, so that a row stays together when the
  // window's height changes.
  Caption(*Placement, PagePanel1, 5, "StaticText861211111111", "Notes:", 537, LB);
  Caption(*Placement, PagePanel1, 5, "StaticText86121111111", "Backing:", 512, LB);
  Caption(*Placement, PagePanel1, 5, "StaticText8612111111", "Measurements:", 487, LB);
  Caption(*Placement, PagePanel1, 5, "StaticText861211111", "Illuminant:", 462, LB);
  Caption(*Placement, PagePanel1, 5, "StaticText86121111", "Filter:", 437, LB);
  Caption(*Placement, PagePanel1, 5, "StaticText8612111", "Aperture:", 412, LB);
  Caption(*Placement, PagePanel1, 5, "StaticText861211", "Geometry:", 387, LB);
  Caption(*Placement, PagePanel1, 5, "StaticText86121", "Spectrum Type:", 362, LB);
}

// Completes the edit pages, then makes the page titles, the color values page, the specimen count,
// the differences box and the a*b* graph.
void WinCollection::_CreateControls3() {
  QWidget* c = content_;
  FldInfoNotes = new QLineEdit(Page(PagePanel1, 4));
  FldInfoNotes->setFont(SmallFont(11));
  Place(*Placement, FldInfoNotes, "FldInfoNotes", 330, 571, 235, 67, NONE);
  // Titles go straight to Place because PlaceSmall would replace the bold font with the regular
  // one.
  auto title = [&](QLabel*& l, int page, const char* name, const char* text, int top, int w, Anchors a) {
    l = new QLabel(QString::fromUtf8(text), Page(PagePanel1, page));
    l->setFont(SmallFont(11, true));
    l->setAlignment(Qt::AlignCenter);
    Place(*Placement, l, name, 222, top, w, 20, a);
  };
  title(LblColorimetry1, 2, "LblColorimetry1", "Measurement Metadata", 295, 400, LT);
  title(LblColorimetry11, 1, "LblColorimetry11", "Specimen Information", 295, 400, LT);
  title(LblColorimetry12, 5, "LblColorimetry12", "Measurement Information", 291, 396, LRB);
  title(LblColorimetry111, 4, "LblColorimetry111", "Specimen Information", 295, 400, LT);
  CanColorimetry = new ColorValuesCanvas(Page(PagePanel1, 3));
  // The callback gives the address of the member, not a copy, so when Event_Open puts a new image
  // into PicColor the next repaint shows it without the canvas being told. The canvas must not
  // outlive the window, whose pointer both callbacks hold.
  CanColorimetry->Picture = [this] { return &PicColor; };
  // The scroll bar is made after the canvas, so the null test covers a repaint in between and
  // starts the picture at its top.
  CanColorimetry->Offset = [this] { return ScrollBar1 ? ScrollBar1->value() : 0; };
  Place(*Placement, CanColorimetry, "CanColorimetry", 224, 300, 378, 404, TRB);
  ScrollBar1 = new QScrollBar(Qt::Vertical, Page(PagePanel1, 3));
  // A provisional range. Event_Open and Event_Resizing set the maximum to the picture's height
  // less the canvas's height: at the design size 600 - 404 = 196. One step of the bar is one pixel
  // row.
  ScrollBar1->setRange(0, 100);
  ScrollBar1->setValue(0);
  ScrollBar1->setSingleStep(1);
  ScrollBar1->setPageStep(20);
  ScrollBar1->setTracking(true);
  Place(*Placement, ScrollBar1, "ScrollBar1", 602, 300, 15, 404, TRB);
  // The serial number row belongs between the rows at 311 and 361, although it is made after them.
  Caption(*Placement, PagePanel1, 5, "StaticText861213", "Serial Number:", 337, LB);
  FldInstrSerNum = new QLineEdit(Page(PagePanel1, 5));
  FldInstrSerNum->setFont(SmallFont(11));
  Place(*Placement, FldInstrSerNum, "FldInstrSerNum", 330, 336, 235, 20, LB);
  TxtTotalSpecimens = new QLabel(c);
  TxtTotalSpecimens->setFont(SmallFont(11));
  TxtTotalSpecimens->setAlignment(Qt::AlignCenter);
  Place(*Placement, TxtTotalSpecimens, "TxtTotalSpecimens", 10, 685, 160, 18, LRB);
  GrpDifferences = new QGroupBox(QStringLiteral("Differences"), c);
  GrpDifferences->setFont(SmallFont(11, true));
  // The labels made below are children of this box, so they stay hidden with it, and showing the
  // box is enough to reveal them all.
  GrpDifferences->setVisible(false);
  Place(*Placement, GrpDifferences, "GrpDifferences", 630, 540, 270, 120, TR);
  // Makes the labels of the differences box. Right alignment is for a symbol that must end where
  // its index begins: Label1 covers 653 to 673, and Label5 starts at 673, 3 pixels lower, so that
  // the two read as one symbol with a subscript. Move such a pair together.
  auto diff = [&](QLabel*& l, const char* name, int x, int y, int w, const char* text, int size, bool right) {
    l = new QLabel(QString::fromUtf8(text), GrpDifferences);
    l->setFont(SmallFont(size));
    l->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    Place(*Placement, l, name, x, y, w, 20, TR);
  };
  diff(Label1, "Label1", 653, 565, 20, "\u2206E", 11, true);
  diff(Label5, "Label5", 673, 568, 20, "ab", 12, false);
  diff(Label6, "Label6", 658, 598, 30, "2000", 11, false);
  diff(Label2, "Label2", 638, 595, 20, "\u2206E", 12, true);
  // The numbers start as "0.00", which is only a starting text and not a computed difference.
  diff(LbldEab, "LbldEab", 694, 565, 50, "0.00", 11, false);
  diff(LbldE2000, "LbldE2000", 694, 595, 50, "0.00", 11, false);
  diff(LbldE94, "LbldE94", 837, 565, 50, "0.00", 11, false);
  diff(Label12, "Label12", 816, 568, 20, "94", 11, false);
  diff(Label13, "Label13", 796, 565, 20, "\u2206E", 11, true);
  diff(Label3, "Label3", 784, 595, 20, "\u2206E", 11, true);
  diff(Label10, "Label10", 804, 598, 30, "CMC", 11, false);
  diff(LbldECMC, "LbldECMC", 837, 595, 50, "0.00", 11, false);
  diff(Label14, "Label14", 648, 625, 40, "RMSD", 11, true);
  diff(LblRMSE, "LblRMSE", 694, 625, 50, "0.00", 11, false);
  GraphChromaticity = new Graph2D(c);
  // The graph ends at 270 + 270 = 540, the top edge of the differences box, so making it taller
  // would run it into the box.
  Place(*Placement, GraphChromaticity, "GraphChromaticity", 637, 270, 270, 270, TR);
}

// Makes the specimen list, the rest of the toolbar, the identifier with its frame and the spectrum
// graph, then gives both graphs their starting settings. It has to follow _CreateControls3(),
// which creates GraphChromaticity.
void WinCollection::_CreateControls4() {
  QWidget* c = content_;
  BtnAppendAverage = new QPushButton(QStringLiteral("Append Average to List"), c);
  BtnAppendAverage->setFont(SmallFont(11));
  BtnAppendAverage->setVisible(false);
  Place(*Placement, BtnAppendAverage, "BtnAppendAverage", 690, 680, 150, 20, TR);
  ColorPatch1 = new ColorPatch(c);
  // No color is shown until a count is set.
  ColorPatch1->NumColorsToShow = 0;
  ColorPatch1->ShowIdentifiers = true;
  Place(*Placement, ColorPatch1, "ColorPatch1", 220, 37, 170, 215, TR);
  BtnAddSpecimen = new QPushButton(QStringLiteral("+"), c);
  BtnAddSpecimen->setFont(SmallFont(10));
  BtnAddSpecimen->setToolTip(QStringLiteral("Add a specimen manually"));
  Place(*Placement, BtnAddSpecimen, "BtnAddSpecimen", 188, 688, 22, 20, RB);
  Label16 = new QLabel(QStringLiteral("Collection Note"), c);
  Label16->setFont(SmallFont(10, true));
  Place(*Placement, Label16, "Label16", 10, 30, 100, 20, LT);
  LstIdView = new CustomListBoxCollection(c);
  LstIdView->setFont(SmallFont(10));
  LstIdView->setIconSize(QSize(20, 11));
  LstIdView->SetHeadings({QStringLiteral(" "), QStringLiteral("ID1"), QString()});
  // One width for each of the three headings. The last is 0, so the third column takes no room,
  // which is why its heading is empty.
  LstIdView->SetColumnWidths(QStringLiteral("22,*,0"));
  LstIdView->FocusRing = true;
  // The list is the one control tied to all four edges.
  Place(*Placement, LstIdView, "LstId", 10, 110, 200, 570, LTRB);
  auto canvas = [&](CanvasButton*& b, const char* name, const QImage& pic, int x, int y, int w, int h, Anchors a,
                    const char* tip) { b = Canvas(*Placement, c, name, pic, x, y, w, h, a, tip); };
  canvas(CanBtnGraph2D, "CanBtnGraph2D", Pictures::graph2D_icon(), 220, 0, 40, 27, LT, "Graph colorimetric values");
  canvas(CanBtnLight, "CanBtnLight", Pictures::light_icon(), 265, 0, 40, 27, LT,
         "Calculate CRI and CQS for light sources");
  canvas(CanBtnCalculate, "CanBtnCalculate", Pictures::calculate_icon(), 310, 0, 40, 27, LT, "Calculate with spectra");
  canvas(CanBtnDifference, "CanBtnDifference", Pictures::difference_icon(), 355, 0, 40, 27, LT,
         "Compute differences between specimens");
  canvas(CanBtnSearch, "CanBtnSearch", Pictures::search_icon(), 400, 0, 40, 27, LT, "Perform spectral searches");
  canvas(CanBtnMakeIlluminant, "CanBtnMakeIlluminant", Pictures::light_spectrum(), 445, 0, 40, 27, LT,
         "Create a Planckian or D-series illuminant");
  // These three buttons stand in a row 29 pixels apart, directly above the page panel: 262 + 33 =
  // 295, the panel's top edge.
  canvas(CanBtnSpecimen, "CanBtnSpecimen", Pictures::specimen_icon(), 530, 262, 26, 33, TR, "Show specimen information");
  canvas(CanBtnMeasurement, "CanBtnMeasurement", Pictures::measure_icon(), 559, 262, 26, 33, TR,
         "Show measurement information");
  canvas(CanBtnColorimetry, "CanBtnColorimetry", Pictures::colorimetry_icon(), 588, 262, 26, 33, TR,
         "Show colorimetric data");
  FldIdentifier1 = new QLineEdit(c);
  // Read-only still lets the user focus the field and select and copy the identifier, which is why
  // it is part of the tab order.
  FldIdentifier1->setReadOnly(true);
  FldIdentifier1->setFrame(false);
  FldIdentifier1->setFont(SmallFont(12, true));
  {
    QPalette p = FldIdentifier1->palette();
    p.setColor(QPalette::Text, Qt::white);
    // A line edit paints its background with the Base color, not Window. Both colors are set
    // together, because white text on the default base would be hard to see.
    p.setColor(QPalette::Base, Qt::black);
    FldIdentifier1->setPalette(p);
  }
  Place(*Placement, FldIdentifier1, "FldIdentifier1", 224, 266, 300, 20, TR);
  auto line = [&](QFrame*& l, const char* name, int x, int y, int w, int h) {
    l = new QFrame(c);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, Qt::black);
    l->setPalette(p);
    // The frame goes with the identifier field it draws around.
    Place(*Placement, l, name, x, y, w, h, TR);
  };
  // Four bars, 2 pixels thick, form the frame. The field covers 224 to 524 across and 266 to 286
  // down, inside the bars at 220 and 525 and at 261 and 287. Moving the field means moving all
  // four.
  line(Line1, "Line1", 220, 261, 307, 2);
  line(Line2, "Line2", 220, 287, 307, 2);
  line(Line3, "Line3", 219, 262, 2, 26);
  line(Line4, "Line4", 525, 262, 2, 26);
  SpectrumGraph = new Graph2D(c);
  Place(*Placement, SpectrumGraph, "SpectrumGraph", 408, 45, 484, 200, TR);

  // The graphs' designed settings (the open step lays them out).
  for (Graph2D* g : {SpectrumGraph, GraphChromaticity}) {
    // Event_Open replaces some of these values, among them the tick label formats of both graphs,
    // the spectrum graph's grid switches and its MagEnabledH. A change to one of those here is
    // gone once the window has opened.
    g->TickMarkLabelFormatH = g->TickMarkLabelFormatV = "-0.0";
    g->ShowGridH = g->ShowGridV = false;
    g->GridLineColor = Color{224, 224, 224};
    g->AxesColor = Color{192, 192, 192};
    g->ShowAxes = true;
    g->TitleFont = g->TickMarkLabelFont = g->ScaleLabelFont = "SmallSystem";
    g->MagEnabledH = g->MagEnabledV = true;
    g->PageResolution = 360;
    g->OnePoint = 5;
  }
  // The line frame and the identifier field sit above the frames painted on
  // the content area; the toolbar buttons above the strip.
  for (QWidget* w : std::initializer_list<QWidget*>{CanBtnEdit, CanBtnMeasSpec, CanBtnMeasChart, CanBtnDefChart,
                                                    CanBtnInspector, CanBtnGraph2D, CanBtnLight, CanBtnCalculate,
                                                    CanBtnDifference, CanBtnSearch, CanBtnMakeIlluminant})
    w->raise();
}

// Builds the whole window once. The order of the steps is fixed by the controls they share, and
// the tab order and the layout come last because both need every control to exist.
void WinCollection::CreateControls() {
  _CreateControls0();
  _CreateControls1();
  _CreateControls2();
  _CreateControls3();
  _CreateControls4();
  // The edit pages' keyboard order runs down each page, whatever the order
  // of creation (the instrument's serial number field is made last, the type
  // popup early); the notes area passes Tab on instead of typing it.
  FldAcquireNotes->setTabChangesFocus(true);
  // Listed from top to bottom as the fields stand on the page. FldInfoNotes is made in a later
  // step than the others, so creation order could not be relied on here.
  const QList<QWidget*> specimenPage = {FldIdentifier2, FldIdentifier3, FldMaterial, FldManufacturer,
                                        FldModel,       FldProdDate,    FldSerialNum, FldOriginator,
                                        FldCreated,     CmbSurface,     FldInfoNotes};
  const QList<QWidget*> measurementPage = {FldInstrument, FldInstrSerNum, FldGeometry, FldAperture, FldFilter,
                                           FldIlluminant, FldNMeasure,    CmbBacking,  FldAcquireNotes, PopType};
  // The whole window: the shown page's controls (hidden pages are skipped),
  // the graphs, the note, the side buttons, the list and the identifier; then
  // the toolbar's tool buttons, which take Tab and Space as push buttons so a
  // keyboard user reaches the tool windows.
  const QList<CanvasButton*> tools = {CanBtnEdit,       CanBtnMeasSpec, CanBtnMeasChart,  CanBtnDefChart,
                                      CanBtnGraph2D,    CanBtnLight,    CanBtnCalculate,  CanBtnDifference,
                                      CanBtnSearch,     CanBtnMakeIlluminant, CanBtnInspector};
  // Canvas() made these buttons refuse the focus, so being in the tab list would not be enough to
  // reach them.
  for (CanvasButton* b : tools) b->TakeKeyboardFocus();
  // A graph takes the focus in its drawing area.
  auto graphFocus = [](Graph2D* g) {
    // The search goes through all descendants by object name. If a graph has no child named
    // "CanGraph", the graph itself takes the place in the tab order.
    QWidget* canvas = g->findChild<QWidget*>(QStringLiteral("CanGraph"));
    return canvas ? canvas : static_cast<QWidget*>(g);
  };
  // Both edit pages go into one list, because Qt passes over widgets that are not visible when Tab
  // is pressed. The list therefore need not be rebuilt when the page changes.
  QList<QWidget*> window = specimenPage + measurementPage;
  // FldDescription and BtnAppendAverage are still hidden here; listing them now fixes their place
  // for when they are shown.
  window << ScrollBar1 << graphFocus(SpectrumGraph) << graphFocus(GraphChromaticity) << FldDescription
         << BtnAppendAverage << BtnAddSpecimen << LstIdView << FldIdentifier1;
  for (CanvasButton* b : tools) window << b;
  Platform::SetTabOrder(window);
  // Runs after the last Place call, so that the layout covers every control. A control added to
  // Placement later is not part of this pass.
  Placement->Apply();
}
