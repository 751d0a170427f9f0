#include "platform/form_fit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QVariant>
#include <QWindow>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "platform/number_format.h"

namespace FormFit {

namespace {

// What the rule remembers on a control, as dynamic properties: the font and
// text the program gave it, and the font and text the rule shows instead.
constexpr const char* kDesignFont = "_formFitDesignFont";
constexpr const char* kShownFont = "_formFitFont";
constexpr const char* kFull = "_formFitFull";
constexpr const char* kShown = "_formFitShown";
constexpr const char* kSize = "_formFitSize";
constexpr const char* kOwnTip = "_formFitOwnTip";
// A caption of which one part alone may be shortened (SetCaption): the
// caption, and where that part lies in it.
constexpr const char* kPartOf = "_formFitPartOf";
constexpr const char* kPart = "_formFitPart";
// The rectangle the form gave the control, and the one the rule lets it take
// (wider, into free room beside it).
constexpr const char* kDesignRect = "_formFitDesignRect";
constexpr const char* kShownRect = "_formFitRect";
// The gap the rule keeps between a widened control and what lies beside it.
constexpr int kGap = 2;

int PixelSize(const QFont& f) { return f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize(); }

bool gBusy = false;  // the rule's own font and text changes are not re-fitted

bool PlainLabel(const QLabel* l) {
  if (l->text().isEmpty() && !l->property(kFull).isValid()) return false;
  if (l->textFormat() == Qt::RichText) return false;
  if (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())) return false;
  return true;
}

QString RawText(const QWidget* c) {
  if (auto* l = qobject_cast<const QLabel*>(c)) return l->text();
  if (auto* b = qobject_cast<const QAbstractButton*>(c)) return b->text();
  if (auto* g = qobject_cast<const QGroupBox*>(c)) return g->title();
  if (auto* e = qobject_cast<const QLineEdit*>(c)) return e->displayText();
  if (auto* b = qobject_cast<const QComboBox*>(c)) return b->currentText();
  if (auto* t = qobject_cast<const QTabBar*>(c)) {
    QStringList texts;
    for (int i = 0; i < t->count(); ++i) texts << t->tabText(i);
    return texts.join(QLatin1Char('\t'));
  }
  return {};
}

// The width a tab bar has for its tabs: its tab widget's, or its own.
int TabRoom(const QTabBar* t) {
  if (auto* w = qobject_cast<const QTabWidget*>(t->parentWidget())) return w->width();
  return t->width();
}

// A tab bar's tabs are sized to their texts: the bar's font shrinks until
// all tabs fit its width, down to the floor; then each tab elides its text
// and shows the whole of it as its tip.
void FitTabBar(QTabBar* t, const QFont& design) {
  const int room = TabRoom(t);
  const int px = PixelSize(design);
  QFont font = design;
  t->setFont(font);
  for (int s = px - 1; t->sizeHint().width() > room && s >= std::min(px, kFloorPixels); --s) {
    font = design;
    font.setPixelSize(s);
    t->setFont(font);
  }
  const bool fits = t->sizeHint().width() <= room;
  t->setElideMode(fits ? Qt::ElideNone : Qt::ElideRight);
  if (!fits) t->setUsesScrollButtons(false);
  for (int i = 0; i < t->count(); ++i)
    if (!fits && t->tabToolTip(i).isEmpty()) t->setTabToolTip(i, t->tabText(i));
}

bool InsideCompound(const QWidget* c) {
  for (const QWidget* p = c->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
    if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
        qobject_cast<const QAbstractItemView*>(p))
      return true;
  return false;
}

// Laid out by a layout: the layout sizes it to its text (a dialog's message,
// the texts of Qt's own dialogs), so it can grow and is never fitted.
bool InLayout(const QLayout* layout, const QWidget* c) {
  for (int i = 0; layout && i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (item->widget() == c) return true;
    if (InLayout(item->layout(), c)) return true;
  }
  return false;
}

bool LaidOut(const QWidget* c) {
  const QWidget* parent = c->parentWidget();
  return parent && InLayout(parent->layout(), c);
}

// The system's dialogs place and size their texts themselves (a progress
// dialog without a layout among them): their texts are messages, never fitted.
bool InSystemDialog(const QWidget* c) {
  const QWidget* w = c->window();
  return qobject_cast<const QMessageBox*>(w) || qobject_cast<const QProgressDialog*>(w) ||
         qobject_cast<const QInputDialog*>(w) || qobject_cast<const QFileDialog*>(w) ||
         qobject_cast<const QColorDialog*>(w) || qobject_cast<const QFontDialog*>(w);
}

// A field's text is the user's data: its font may shrink, its text is never cut.
bool Editable(const QWidget* c) { return qobject_cast<const QLineEdit*>(c) != nullptr; }

// A field inside its frame, and where it draws its text: inside that, its
// text margins and the two pixels Qt keeps on each side.
QRect FieldInside(const QLineEdit* e) {
  const int frame = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0;
  return e->rect().adjusted(frame, frame, -frame, -frame);
}
QRect FieldTextRect(const QLineEdit* e) { return FieldInside(e).marginsRemoved(e->textMargins()).adjusted(2, 0, -2, 0); }

// A number with no room in its field even at the smallest font, over all
// the free room beside it: while the field is not being edited, a cover
// over its text shows a sign that reads as no number, and the field's tip
// is the number; the field's text stays as it is, and its own scrolling
// shows it while it is edited. The cover is painted over the field's own
// paint: a label inside the field, made while the field's page was being
// switched in, kept the updates of that moment off and was never drawn.
constexpr const char* kCovered = "_formFitCovered";

bool Covered(const QWidget* c) { return Editable(c) && c->property(kCovered).toBool(); }

const QLineEdit* gPaintingUnderCover = nullptr;

void PaintCover(QLineEdit* e) {
  QPainter p(e);
  p.fillRect(FieldInside(e), e->palette().brush(QPalette::Base));
  p.setFont(e->font());
  p.setPen(e->palette().color(QPalette::Text));
  p.drawText(FieldTextRect(e), int(QStyle::visualAlignment(e->layoutDirection(), e->alignment())), Platform::NoRoomForNumber());
}

void SetRawText(QWidget* c, const QString& text) {
  if (RawText(c) == text) return;
  if (auto* l = qobject_cast<QLabel*>(c)) l->setText(text);
  else if (auto* b = qobject_cast<QAbstractButton*>(c)) b->setText(text);
  else if (auto* g = qobject_cast<QGroupBox*>(c)) g->setTitle(text);
}

bool WordWrapped(const QWidget* c) {
  auto* l = qobject_cast<const QLabel*>(c);
  return l && l->wordWrap();
}

// Buttons show "&" as the underline of the next letter.
int TextFlags(const QWidget* c) {
  return qobject_cast<const QLabel*>(c) ? 0 : int(Qt::TextShowMnemonic);
}

QStyleOptionButton ButtonOption(const QAbstractButton* b) {
  QStyleOptionButton opt;
  opt.initFrom(b);
  opt.text = b->text();
  opt.icon = b->icon();
  opt.iconSize = b->iconSize();
  if (auto* p = qobject_cast<const QPushButton*>(b)) {
    if (p->autoDefault() || p->isDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
    if (p->isFlat()) opt.features |= QStyleOptionButton::Flat;
  }
  return opt;
}

// The part of a sibling's width a caption keeps clear of, in the parent's
// coordinates: a transparent one-line label's text only, which runs away
// from the edge it is aligned to (the rule keeps it inside its own room when
// it grows); the whole width of anything else, of an empty or centred label
// and of one that paints its background.
std::pair<int, int> Occupied(const QWidget* s) {
  const QRect r = s->geometry();
  auto* l = qobject_cast<const QLabel*>(s);
  if (!l || l->autoFillBackground() || l->frameWidth() > 0 || l->text().isEmpty() || !Handles(l))
    return {r.left(), r.right()};
  const Qt::Alignment a = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
  if (a & Qt::AlignHCenter) return {r.left(), r.right()};
  const int w = QFontMetrics(l->font()).horizontalAdvance(l->text()) + l->margin();
  if (a & Qt::AlignRight) return {std::max(r.left(), r.right() - w + 1), r.right()};
  return {r.left(), std::min(r.right(), r.left() + w - 1)};
}

// A space of the control's font: what a caption keeps between its text and
// a neighbour's, so that the two read as two ("CRI-14 78", never "CRI-1478").
int Space(const QWidget* c) { return QFontMetrics(c->font()).horizontalAdvance(QLatin1Char(' ')); }

// What a widened caption keeps clear of a sibling: a space from a label on
// its row (whose text may begin at its edge), kGap from anything else.
int GapTo(const QWidget* c, const QWidget* s) {
  const QRect a = c->geometry(), b = s->geometry();
  const int shared = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) + 1;
  const bool row = 2 * shared >= std::min(a.height(), b.height());
  return row && qobject_cast<const QLabel*>(s) ? std::max(kGap, Space(c)) : kGap;
}

// The inside of the frame a control stands in, in its parent's coordinates:
// within a group box's frame line, or within the border a framed widget
// keeps out of its contents (its contents margins); the whole parent when
// it draws no frame.
QRect FrameInside(const QWidget* parent) {
  if (auto* g = qobject_cast<const QGroupBox*>(parent)) {
    if (g->isFlat()) return g->rect();
    const int frame = g->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, g);
    return g->rect().adjusted(frame, frame, -frame, -frame);
  }
  return parent->contentsRect();
}

bool DrawsFrame(const QWidget* parent) { return FrameInside(parent) != parent->rect(); }

// The part of a parent a caption may use: a space of its font inside the
// frame it stands in (a text against the frame line reads as cut by it), a
// gap away from the edges of a parent drawn without one.
QRect InnerRect(const QWidget* parent, const QWidget* c) {
  const QRect inside = FrameInside(parent);
  // The space of the font the program gave it: a caption shown smaller keeps
  // the room it was fitted in.
  QFont font = c->font();
  if (c->property(kShownFont).isValid() && font == c->property(kShownFont).value<QFont>())
    font = c->property(kDesignFont).value<QFont>();
  const int clear = DrawsFrame(parent) ? std::max(kGap, QFontMetrics(font).horizontalAdvance(QLatin1Char(' '))) : kGap;
  return inside.adjusted(clear, 0, -clear, 0);
}

// The pixels of a control's rectangle, on its left and right, that reach
// into that space inside its parent's frame: there it gives way.
std::pair<int, int> FrameCuts(const QWidget* c) {
  const QWidget* parent = c->parentWidget();
  if (!parent || c->isWindow() || !DrawsFrame(parent)) return {0, 0};
  const QRect inner = InnerRect(parent, c), me = c->geometry();
  return {std::max(0, inner.left() - me.left()), std::max(0, me.right() - inner.right())};
}

// A caption and a value are often laid out side by side on one row with
// rectangles that touch or overlap a little (sized for narrower fonts): each
// label gives way on the side of a neighbour on its row, so that its text
// ends a space before the neighbour's text begins and the two never run into
// each other. The pixels it gives up on its left and right.
std::pair<int, int> NeighbourCuts(const QLabel* l) {
  const QWidget* parent = l->parentWidget();
  if (!parent || l->wordWrap()) return {0, 0};
  const QRect me = l->geometry();
  const int space = Space(l);
  int left = me.left(), right = me.right();
  for (const QObject* o : parent->children()) {
    // Hidden ones count too, as they may be shown later.
    auto* n = qobject_cast<const QLabel*>(o);
    if (!n || n == l) continue;
    const QRect r = n->geometry();
    // Only labels of the same row (same top and height) are neighbours; a
    // label set a little higher or lower over another one is drawn with it
    // on purpose (a symbol and its subscript).
    if (r.top() != me.top() || r.height() != me.height() || !r.intersects(me.adjusted(-space, 0, space, 0))) continue;
    if (r.contains(me) || me.contains(r)) continue;  // a backdrop or a label laid over this one
    const auto [from, to] = Occupied(n);
    if (r.left() > me.left()) right = std::min(right, from - 1 - space);
    else if (r.right() < me.right()) left = std::max(left, to + 1 + space);
  }
  // The frame it stands in is a neighbour on both sides.
  const auto [frameLeft, frameRight] = FrameCuts(l);
  return {std::max({0, left - me.left(), frameLeft}), std::max({0, me.right() - right, frameRight})};
}

// Of those, what the rectangle itself gives up: a label draws its text
// against the edge it is aligned to, so that edge moves; on the other side
// (and for a centred text on both) the smaller room is enough.
std::pair<int, int> EdgeCuts(const QLabel* l) {
  const auto [left, right] = NeighbourCuts(l);
  const Qt::Alignment a = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
  if (a & Qt::AlignHCenter) return {0, 0};
  if (a & Qt::AlignRight) return {0, right};
  return {left, 0};
}

QSize RoomOf(const QWidget* c) {
  if (auto* l = qobject_cast<const QLabel*>(c)) {
    QRect r = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    const auto [left, right] = NeighbourCuts(l);
    // A centred text keeps clear of both sides by as much as of the nearer neighbour.
    const bool centred = QStyle::visualAlignment(l->layoutDirection(), l->alignment()) & Qt::AlignHCenter;
    r.setWidth(r.width() - (centred ? 2 * std::max(left, right) : left + right));
    return r.size();
  }
  if (auto* e = qobject_cast<const QLineEdit*>(c)) {
    // Less the pixel of the text cursor at its end.
    const QRect text = FieldTextRect(e);
    return QSize(text.width() - 1, text.height());
  }
  if (auto* b = qobject_cast<const QCheckBox*>(c)) {
    const QStyleOptionButton opt = ButtonOption(b);
    const QRect r = b->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, b);
    return QSize(b->width() - r.left() - FrameCuts(b).second, b->height());
  }
  if (auto* b = qobject_cast<const QRadioButton*>(c)) {
    const QStyleOptionButton opt = ButtonOption(b);
    const QRect r = b->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, b);
    return QSize(b->width() - r.left() - FrameCuts(b).second, b->height());
  }
  if (auto* b = qobject_cast<const QPushButton*>(c)) {
    const QStyleOptionButton opt = ButtonOption(b);
    QRect r = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    int w = r.width();
    if (!b->icon().isNull()) w -= b->iconSize().width() + 4;
    // The label is centred in the contents; its own margin keeps it off the frame.
    w -= 2 * (b->style()->pixelMetric(QStyle::PM_ButtonMargin, &opt, b) / 2);
    return QSize(w, b->height());
  }
  if (auto* b = qobject_cast<const QToolButton*>(c)) {
    int w = b->width() - 6;
    if (b->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !b->icon().isNull()) w -= b->iconSize().width() + 4;
    return QSize(w, b->height());
  }
  if (auto* b = qobject_cast<const QComboBox*>(c)) {
    // The current text is drawn one pixel in from each side of the edit
    // field, clipped to it.
    QStyleOptionComboBox opt;
    opt.initFrom(b);
    opt.editable = b->isEditable();
    opt.frame = b->hasFrame();
    opt.currentText = b->currentText();
    opt.subControls = QStyle::SC_All;
    const QRect r = b->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, b);
    int w = r.width() - 2;
    if (!b->itemIcon(b->currentIndex()).isNull()) w -= b->iconSize().width() + 4;
    return QSize(w, r.height());
  }
  if (auto* g = qobject_cast<const QGroupBox*>(c)) {
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.textAlignment = Qt::AlignLeft;
    opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    if (g->isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    return QSize(g->width() - 2 * std::max(label.left(), 0), g->height());
  }
  return {};
}

QSize NeedsAt(const QWidget* c, const QFont& font, const QString& text, QSize room) {
  const QFontMetrics fm(font);
  if (WordWrapped(c)) {
    const QRect r = fm.boundingRect(QRect(0, 0, std::max(room.width(), 1), 100000), Qt::TextWordWrap, text);
    return r.size();
  }
  if (qobject_cast<const QComboBox*>(c)) return QSize(fm.horizontalAdvance(text), fm.height());
  QSize s = fm.size(TextFlags(c), text);
  // A group box title sits on its frame line, and a field scrolls its text
  // inside its frame: only their width can clip.
  if (qobject_cast<const QGroupBox*>(c) || Editable(c)) s.setHeight(0);
  return s;
}

bool FitsAt(const QWidget* c, const QFont& font, const QString& text, QSize room) {
  const QSize need = NeedsAt(c, font, text, room);
  return need.width() <= room.width() && need.height() <= room.height();
}

// ---- Shortening ----

// The part of the caption `full` that alone may be shortened, if SetCaption
// gave it one: its start and length.
struct Part {
  qsizetype from = 0, length = 0;
};
std::optional<Part> PartOf(const QWidget* c, const QString& full) {
  if (c->property(kPartOf).toString() != full || full.isEmpty()) return std::nullopt;
  const QPoint p = c->property(kPart).toPoint();
  if (p.x() < 0 || p.y() < 0 || p.x() + p.y() > full.size()) return std::nullopt;
  return Part{p.x(), p.y()};
}

// Shown is `full` with only its shortenable part shortened (or whole).
bool OnlyPartShortened(const QWidget* c, const QString& full, const QString& shown) {
  const std::optional<Part> part = PartOf(c, full);
  if (!part) return false;
  const QStringView before = QStringView(full).left(part->from);
  const QStringView after = QStringView(full).mid(part->from + part->length);
  return shown.size() >= before.size() + after.size() && shown.startsWith(before) && shown.endsWith(after);
}

// The caption elided to fit `room` at `font`: its shortenable part alone,
// from that part's end down to an ellipsis, when it has one and that is
// enough; otherwise the whole caption from its end.
QString Elided(const QWidget* c, const QString& full, const QFont& font, QSize room) {
  const QFontMetrics fm(font);
  if (const std::optional<Part> part = PartOf(c, full)) {
    const QString before = full.left(part->from), name = full.mid(part->from, part->length),
                  after = full.mid(part->from + part->length);
    const int rest = NeedsAt(c, font, before + after, room).width();
    // Kerning and the ellipsis itself may make the whole a pixel or so
    // wider than its pieces: narrower until it fits, or the part is only
    // its ellipsis and the rest does not fit beside it.
    for (int width = std::max(room.width() - rest, 0); width >= 0; --width) {
      QString shortened = fm.elidedText(name, Qt::ElideRight, width, TextFlags(c));
      if (shortened.isEmpty()) shortened = QString(QChar(0x2026));
      const QString text = before + shortened + after;
      if (FitsAt(c, font, text, room)) return text;
      if (shortened.size() <= 1) break;
    }
  }
  return fm.elidedText(full, Qt::ElideRight, room.width(), TextFlags(c));
}

// ---- Free room beside a control ----

// Which way a control may take free room: the way its caption runs from
// where the form anchored it.
enum class Grow { None, RightOnly, RightFirst, LeftFirst, Both };

// A label's caption and a field's text run from the edge they are aligned to.
Grow GrowthFrom(Qt::LayoutDirection direction, Qt::Alignment alignment) {
  const Qt::Alignment a = QStyle::visualAlignment(direction, alignment);
  if (a & Qt::AlignRight) return Grow::LeftFirst;
  if (a & Qt::AlignHCenter) return Grow::Both;
  return Grow::RightFirst;
}

Grow GrowthOf(const QWidget* c) {
  if (auto* l = qobject_cast<const QLabel*>(c)) return GrowthFrom(l->layoutDirection(), l->alignment());
  if (auto* e = qobject_cast<const QLineEdit*>(c)) return GrowthFrom(e->layoutDirection(), e->alignment());
  // A box's indicator stays where the form put it, in line with the others.
  if (qobject_cast<const QCheckBox*>(c) || qobject_cast<const QRadioButton*>(c)) return Grow::RightOnly;
  if (qobject_cast<const QPushButton*>(c) || qobject_cast<const QToolButton*>(c)) return Grow::Both;
  if (qobject_cast<const QComboBox*>(c)) return Grow::RightFirst;
  return Grow::None;
}

struct Free {
  int left = 0, right = 0;
};

// How far a control designed at `d` may reach beyond its left and right
// sides: it stays inside its parent and on any backdrop it lies on, and
// reaches no sibling it does not already cover on its row. Hidden siblings
// count too, as they may be shown later.
Free FreeBeside(const QWidget* c, const QRect& d) {
  const QWidget* parent = c->parentWidget();
  if (!parent) return {};
  const QRect inner = InnerRect(parent, c);
  Free f{d.left() - inner.left(), inner.right() - d.right()};
  for (const QObject* o : parent->children()) {
    if (!o->isWidgetType() || o == c) continue;
    auto* s = static_cast<const QWidget*>(o);
    if (s->isWindow()) continue;
    QRect r = s->geometry();
    if (r.isEmpty() || r.bottom() < d.top() || r.top() > d.bottom()) continue;
    const auto [from, to] = Occupied(s);
    r.setLeft(from);
    r.setRight(to);
    if (r.contains(d) && !qobject_cast<const QLabel*>(s)) {
      // A backdrop: the caption stays on it, inside its frame as inside a parent's.
      const QRect on = InnerRect(s, c).translated(s->pos());
      f.left = std::min(f.left, d.left() - on.left());
      f.right = std::min(f.right, on.right() - d.right());
      continue;
    }
    const int gap = GapTo(c, s);
    if (r.right() > d.right()) f.right = std::min(f.right, r.left() - d.right() - 1 - gap);
    if (r.left() < d.left()) f.left = std::min(f.left, d.left() - r.right() - 1 - gap);
  }
  // A form may lay a control over a frame it is not a child of (a tab panel
  // over the rounded rectangle that holds the fields beside it): what stands
  // beside an ancestor on the row is no free room either.
  for (const QWidget* a = parent; a->parentWidget() && !a->isWindow(); a = a->parentWidget()) {
    for (const QObject* o : a->parentWidget()->children()) {
      if (!o->isWidgetType() || o == a) continue;
      auto* s = static_cast<const QWidget*>(o);
      if (s->isWindow() || s->isAncestorOf(c)) continue;
      const QRect r(parent->mapFrom(a->parentWidget(), s->geometry().topLeft()), s->geometry().size());
      if (r.isEmpty() || r.bottom() < d.top() || r.top() > d.bottom() || r.contains(d)) continue;
      if (r.right() > d.right()) f.right = std::min(f.right, r.left() - d.right() - 1 - kGap);
      if (r.left() < d.left()) f.left = std::min(f.left, d.left() - r.right() - 1 - kGap);
    }
  }
  return {std::max(f.left, 0), std::max(f.right, 0)};
}

// The design rectangle `d` made up to `extra` pixels wider into free room.
QRect Widened(const QWidget* c, const QRect& d, int extra) {
  const Grow g = GrowthOf(c);
  if (g == Grow::None || extra <= 0) return d;
  const Free f = FreeBeside(c, d);
  int left = 0, right = 0;
  switch (g) {
    case Grow::RightOnly:
      right = std::min(extra, f.right);
      break;
    case Grow::RightFirst:
      right = std::min(extra, f.right);
      left = std::min(extra - right, f.left);
      break;
    case Grow::LeftFirst:
      left = std::min(extra, f.left);
      right = std::min(extra - left, f.right);
      break;
    case Grow::Both:
      // Centred: half on each side, the rest where there is room.
      left = std::min((extra + 1) / 2, f.left);
      right = std::min(extra - left, f.right);
      left = std::min(extra - right, f.left);
      break;
    case Grow::None:
      break;
  }
  return d.adjusted(-left, 0, right, 0);
}

// The text a control's width is chosen for: a popup's widest item, so that
// choosing another item does not move the popup's edges.
QString WidestText(const QWidget* c, const QFont& font, const QString& text) {
  auto* b = qobject_cast<const QComboBox*>(c);
  if (!b) return text;
  const QFontMetrics fm(font);
  QString widest = text;
  for (int i = 0; i < b->count(); ++i)
    if (fm.horizontalAdvance(b->itemText(i)) > fm.horizontalAdvance(widest)) widest = b->itemText(i);
  return widest;
}

bool Stale(const QWidget* c) {
  return RawText(c) != c->property(kShown).toString() || c->font() != c->property(kShownFont).value<QFont>() ||
         c->size() != c->property(kSize).toSize();
}

bool Placeable(const QWidget* w) {
  switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Tool:
    case Qt::Sheet:
      return true;
    default:
      return false;
  }
}

// What a frame adds to the window's own size.
QSize Added(const QMargins& m) { return QSize(m.left() + m.right(), m.top() + m.bottom()); }

// The frame around the window as the window system has it now, asked of the
// window's QWindow: it asks the window system again whenever the frame's
// extents or the window's place change. The widget's own frameGeometry()
// takes a frame in only as its window reports a move or resize. A busy
// window manager answers the program's placement of a new window before it
// frames it, then frames it where its inside stands; what it reports while
// framing reaches the program folded into its last report (the window where
// it stood) when it all comes at once, and the widget, which took the first
// answer in with no frame yet, would report no frame for good.
QMargins OwnFrame(const QWidget* w) {
  if (const QWindow* h = w->windowHandle(); h && h->handle()) return h->frameMargins();
  const QRect f = w->frameGeometry(), g = w->geometry();
  return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
}

// A window manager may take a window into a frame it has not yet sized
// (smaller than the window): margins below zero are no frame yet.
bool Framed(const QWidget* w) {
  const QMargins m = OwnFrame(w);
  return !m.isNull() && m.left() >= 0 && m.top() >= 0 && m.right() >= 0 && m.bottom() >= 0;
}

QMargins Widest(const QMargins& a, const QMargins& b) {
  return QMargins(std::max(a.left(), b.left()), std::max(a.top(), b.top()), std::max(a.right(), b.right()),
                  std::max(a.bottom(), b.bottom()));
}

// The size part of KeepInside: the minimum and the size within the area.
void FitInside(QWidget* w, const QRect& area, QSize frame) {
  const QSize room = (area.size() - frame).expandedTo(QSize(1, 1));
  // The minimum first, so that the window may become as small as the area;
  // a main window's central area must give way as well.
  if (w->minimumWidth() > room.width() || w->minimumHeight() > room.height())
    w->setMinimumSize(w->minimumSize().boundedTo(room));
  if (auto* mw = qobject_cast<QMainWindow*>(w))
    if (QWidget* central = mw->centralWidget()) {
      const QSize extra = (w->size() - central->size()).expandedTo(QSize(0, 0));
      const QSize centralRoom = (room - extra).expandedTo(QSize(1, 1));
      if (central->minimumWidth() > centralRoom.width() || central->minimumHeight() > centralRoom.height())
        central->setMinimumSize(central->minimumSize().boundedTo(centralRoom));
    }
  if (w->width() > room.width() || w->height() > room.height()) w->resize(w->size().boundedTo(room));
}

// KeepInside for a framed window, with its frame as the window system has it
// and placed by its own rectangle: its place with the frame, as the widget
// has it, may not have taken the frame in yet (OwnFrame).
void KeepFramedInside(QWidget* w, const QRect& area, const QMargins& frame) {
  FitInside(w, area, Added(frame));
  const QPoint inside(frame.left(), frame.top());
  const QPoint frameAt = w->geometry().topLeft() - inside;
  const QPoint at = InsidePosition(frameAt, w->size() + Added(frame), area);
  if (at != frameAt) w->setGeometry(QRect(at + inside, w->size()));
}

// Watches a window placed before the window system framed it. Once it stands
// framed on the screen, a frame that leaves the area (one larger than the
// frame it was placed with, or a place the window system chose itself) is
// brought back inside, the window made smaller should its frame not fit;
// the watch then ends. A window put at a place of the program's own stands
// once it is framed where it was put; any other once it is framed and
// shown. A window the window system frames where it was put may get no move
// at all: its first paint after that says so as well.
class FrameWatch : public QObject {
 public:
  FrameWatch(QWidget* window, std::optional<QPoint> placedAt, const QRect& area)
      : QObject(window), window_(window), placedAt_(placedAt), area_(area) {
    setObjectName(QStringLiteral("FrameWatch"));
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type t = event->type();
    if (watched != window_ || pending_ ||
        (t != QEvent::Move && t != QEvent::Resize && t != QEvent::Paint && t != QEvent::WindowActivate))
      return false;
    // The window is moved after the event, never from inside its paint.
    if (Standing()) {
      pending_ = true;
      QMetaObject::invokeMethod(this, [this] { Finish(); }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  // Framed, where it was put (before, it stands where the window system
  // first showed it), or framed and on the screen.
  bool Standing() const {
    if (!Framed(window_)) return false;
    if (placedAt_) return window_->geometry().topLeft() == *placedAt_;
    const QWindow* h = window_->windowHandle();
    return h && h->isExposed();
  }

  void Finish() {
    pending_ = false;
    if (!Standing()) return;
    // A maximised or full-screen window has the frame the window system gives it.
    if (!(window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))) {
      KeepFramedInside(window_, area_, OwnFrame(window_));
    }
    window_->removeEventFilter(this);
    setParent(nullptr);
    deleteLater();
  }

  QWidget* window_;
  std::optional<QPoint> placedAt_;
  QRect area_;
  bool pending_ = false;
};

FrameWatch* WatchOf(const QWidget* w) {
  return w->findChild<FrameWatch*>(QStringLiteral("FrameWatch"), Qt::FindDirectChildrenOnly);
}

// Keeps a window that is about to be shown on its screen. Until the window
// system has framed it, its frame is only a guess: one not yet framed is
// watched and brought inside again with its own frame once it is (unless a
// placement of the program's own watches it already).
void Place(QWidget* w) {
  const QRect area = AvailableArea(w);
  if (area.isEmpty()) return;
  KeepInside(w, area, Added(FrameMargins(w)));
  if (!Framed(w) && !(w->windowFlags() & Qt::FramelessWindowHint) && !WatchOf(w))
    new FrameWatch(w, std::nullopt, area);
}

// True when the rule shows the control otherwise than the form made it
// (wider, in a smaller font or shortened): what lies beside it decides that.
bool Adjusted(const QWidget* c) {
  if (!c->property(kShown).isValid()) return false;
  return c->property(kDesignRect) != c->property(kShownRect) ||
         c->property(kDesignFont) != c->property(kShownFont) || c->property(kFull) != c->property(kShown);
}

class Watcher;
Watcher* gWatcher = nullptr;
// Parents some of whose children moved or were resized by the program: the
// controls the rule adjusted among them are fitted again once the program
// has placed them all.
std::vector<QPointer<QWidget>> gMoved;

void RefitMoved() {
  const std::vector<QPointer<QWidget>> parents = std::move(gMoved);
  gMoved.clear();
  for (const QPointer<QWidget>& p : parents) {
    if (!p) continue;
    for (QObject* o : p->children())
      if (o->isWidgetType()) {
        auto* w = static_cast<QWidget*>(o);
        if (!w->isWindow() && Adjusted(w) && Handles(w)) FitControl(w);
      }
  }
}

class Watcher : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type t = event->type();
    if (gBusy || (t != QEvent::Show && t != QEvent::Resize && t != QEvent::Paint && t != QEvent::Move &&
                  t != QEvent::FocusIn && t != QEvent::FocusOut))
      return false;
    if (!watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    // A field being edited shows its own text; left, a number it has no room for is covered again.
    if (t == QEvent::FocusIn || t == QEvent::FocusOut) {
      if (qobject_cast<QLineEdit*>(w) && Handles(w)) FitControl(w);
      return false;
    }

    if (t == QEvent::Show && w->isWindow()) {
      if (Placeable(w)) Place(w);
      return false;
    }
    if ((t == QEvent::Move || t == QEvent::Resize) && !w->isWindow()) NoteMoved(w->parentWidget());
    if (t == QEvent::Move || !Handles(w)) return false;
    if (t == QEvent::Paint ? Stale(w) : true) FitControl(w);
    // A covered field paints itself, then its cover over its text.
    if (t == QEvent::Paint && w != gPaintingUnderCover && Covered(w)) {
      auto* e = static_cast<QLineEdit*>(w);
      gPaintingUnderCover = e;
      QCoreApplication::sendEvent(e, event);
      gPaintingUnderCover = nullptr;
      PaintCover(e);
      return true;
    }
    return false;
  }

 private:
  void NoteMoved(QWidget* parent) {
    if (!parent) return;
    for (const QPointer<QWidget>& p : gMoved)
      if (p == parent) return;
    if (gMoved.empty()) QTimer::singleShot(0, this, [] { RefitMoved(); });
    gMoved.emplace_back(parent);
  }
};

// The kind of control and its own state alone: a type check or two, since the
// watcher asks on every paint, resize and move of every widget.
bool FittedKind(const QWidget* c) {
  if (auto* l = qobject_cast<const QLabel*>(c)) return !l->wordWrap() && PlainLabel(l);
  if (auto* b = qobject_cast<const QComboBox*>(c)) return !b->isEditable() && b->count() > 0 && !InsideCompound(c);
  if (auto* b = qobject_cast<const QToolButton*>(c))
    return b->toolButtonStyle() != Qt::ToolButtonIconOnly && !b->text().isEmpty() &&
           !(b->toolButtonStyle() == Qt::ToolButtonFollowStyle && !b->icon().isNull());
  if (auto* b = qobject_cast<const QAbstractButton*>(c))
    return !b->text().isEmpty() || b->property(kFull).isValid();
  if (auto* g = qobject_cast<const QGroupBox*>(c)) return !g->title().isEmpty() || g->property(kFull).isValid();
  if (auto* t = qobject_cast<const QTabBar*>(c)) return t->count() > 0;
  // Fields of a form (not the editors inside popups, spin boxes and lists).
  if (qobject_cast<const QLineEdit*>(c)) return !InsideCompound(c);
  return false;
}

}  // namespace

bool Handles(const QWidget* c) {
  if (!c || !FittedKind(c)) return false;
  // Only the fixed design rectangles of forms: a text that wraps, a control a
  // layout sizes and a system dialog's text show their whole text as it is.
  // Asked last: it walks the parent's layout and looks up the window.
  return !LaidOut(c) && !InSystemDialog(c);
}

QString FullText(const QWidget* c) {
  const QString raw = RawText(c);
  // A tab bar keeps its texts; its tabs elide them as they are drawn.
  if (qobject_cast<const QTabBar*>(c)) return raw;
  const QVariant shown = c->property(kShown);
  if (shown.isValid() && raw == shown.toString()) return c->property(kFull).toString();
  return raw;
}

QString ShownText(const QWidget* c) { return Covered(c) ? Platform::NoRoomForNumber() : RawText(c); }

QSize TextRoom(const QWidget* c) { return RoomOf(c); }

QSize TextNeeds(const QWidget* c) { return NeedsAt(c, c->font(), RawText(c), RoomOf(c)); }

bool Fits(const QWidget* c) {
  if (!Handles(c) || RawText(c).isEmpty()) return true;
  if (Covered(c)) return false;
  // Its tabs all whole: no tab elided.
  if (auto* t = qobject_cast<const QTabBar*>(c)) return t->sizeHint().width() <= TabRoom(t);
  // A shortened caption is not read whole, whatever its tip says, but for
  // the part the program allows to be shortened.
  if (FullText(c) != RawText(c) && !OnlyPartShortened(c, FullText(c), RawText(c))) return false;
  // A field counts as fitting only with its whole text in view: one that
  // scrolls hides some of what it holds.
  return FitsAt(c, c->font(), RawText(c), RoomOf(c));
}

void FitControl(QWidget* c) {
  if (gBusy || !Handles(c)) return;
  gBusy = true;
  const QString full = FullText(c);
  QFont design = c->font();
  if (c->property(kShownFont).isValid() && c->font() == c->property(kShownFont).value<QFont>())
    design = c->property(kDesignFont).value<QFont>();
  if (auto* t = qobject_cast<QTabBar*>(c)) {
    FitTabBar(t, design);
    c->setProperty(kDesignFont, design);
    c->setProperty(kShownFont, c->font());
    c->setProperty(kShown, RawText(c));
    c->setProperty(kSize, c->size());
    gBusy = false;
    return;
  }
  // The rectangle the form gave: the control first takes free room beside
  // it, as much as its text needs at the designed font.
  QRect designRect = c->geometry();
  if (c->property(kShownRect).isValid() && designRect == c->property(kShownRect).toRect())
    designRect = c->property(kDesignRect).toRect();
  if (c->geometry() != designRect) c->setGeometry(designRect);
  if (c->font() != design) c->setFont(design);
  QSize room = RoomOf(c);
  if (!Editable(c) && room.width() > 0) {
    const QString widest = WidestText(c, design, full);
    const QRect wider = Widened(c, designRect, NeedsAt(c, design, widest, room).width() - room.width());
    if (wider != designRect) {
      c->setGeometry(wider);
      room = RoomOf(c);
    }
  }
  // A label draws its text against the edge it is aligned to: toward a
  // neighbour there it gives way by its rectangle.
  if (auto* l = qobject_cast<QLabel*>(c)) {
    const auto [left, right] = EdgeCuts(l);
    if (left > 0 || right > 0) {
      c->setGeometry(c->geometry().adjusted(left, 0, -right, 0));
      room = RoomOf(c);
    }
  }
  const int px = PixelSize(design);
  const int floor = std::min(px, kFloorPixels);
  QFont font = design;
  bool fits = FitsAt(c, design, full, room);
  for (int s = px - 1; !fits && s >= floor; --s) {
    font = design;
    font.setPixelSize(s);
    fits = FitsAt(c, font, full, room);
  }
  // A field's text is the user's: never cut. One too long for its field even
  // at the smallest font takes free room beside it, as much as the text
  // needs at that font.
  if (!fits && Editable(c) && room.width() > 0) {
    const QRect wider = Widened(c, c->geometry(), NeedsAt(c, font, full, room).width() - room.width());
    if (wider != c->geometry()) {
      c->setGeometry(wider);
      // Above what it now reaches over (a label's empty part), so that all of it takes clicks.
      c->raise();
      room = RoomOf(c);
      fits = FitsAt(c, font, full, room);
    }
  }
  QString shown = full;
  // A field's text and a popup's items are the program's data: never cut. A
  // number is never cut either (its first digits read as another number):
  // with no room for it even at the smallest font it shows a sign that
  // reads as none.
  if (!fits && !Editable(c) && !qobject_cast<QComboBox*>(c) && room.width() > 0)
    shown = Platform::ShowsNumber(full) && !PartOf(c, full) ? Platform::NoRoomForNumber() : Elided(c, full, font, room);
  if (c->font() != font) c->setFont(font);
  // A popup's list shows its items in the designed font.
  if (auto* b = qobject_cast<QComboBox*>(c); b && font != design) b->view()->window()->setFont(design);
  if (!Editable(c)) SetRawText(c, shown);
  if (auto* e = qobject_cast<QLineEdit*>(c)) {
    const bool cover = !fits && !e->hasFocus() && Platform::ShowsNumber(full);
    if (cover != Covered(e)) {
      e->setProperty(kCovered, cover);
      // Fitted as it is painted, it is painted with its cover or without.
      if (!e->testAttribute(Qt::WA_WState_InPaintEvent)) e->update();
    }
  }
  // The whole text is the tip while it cannot be read in the control; the
  // control's own tip comes back when it can. A field's tip is the number
  // its cover hides (any other text is read by scrolling through it).
  if (Editable(c) ? Covered(c) : shown != full || !fits) {
    if (!c->property(kOwnTip).isValid()) c->setProperty(kOwnTip, c->toolTip());
    c->setToolTip(full);
  } else if (c->property(kOwnTip).isValid()) {
    c->setToolTip(c->property(kOwnTip).toString());
    c->setProperty(kOwnTip, QVariant());
  }
  c->setProperty(kDesignFont, design);
  c->setProperty(kShownFont, c->font());
  c->setProperty(kFull, full);
  c->setProperty(kShown, RawText(c));
  c->setProperty(kSize, c->size());
  c->setProperty(kDesignRect, designRect);
  c->setProperty(kShownRect, c->geometry());
  gBusy = false;
}

void SetCaption(QWidget* c, const QString& before, const QString& shortenable, const QString& after) {
  if (!c) return;
  const QString full = before + shortenable + after;
  c->setProperty(kPartOf, full);
  c->setProperty(kPart, QPoint(static_cast<int>(before.size()), static_cast<int>(shortenable.size())));
  // Set as the program sets any caption: the rule fits it when it is painted.
  if (auto* l = qobject_cast<QLabel*>(c)) l->setText(full);
  else if (auto* b = qobject_cast<QAbstractButton*>(c)) b->setText(full);
}

std::optional<QSize> FitWrapped(QLabel* label, const QString& text, const QFont& design, QSize room) {
  if (!label || room.width() < 1 || room.height() < 1) return std::nullopt;
  const QMargins m = label->contentsMargins();
  const int width = room.width() - m.left() - m.right() - 2 * label->margin();
  if (width < 1) return std::nullopt;
  // Whole when no line is wider than the label's contents and the lines
  // are no taller than the room: a word wider than a line would be cut at
  // the label's edge, wrapping or not.
  auto fits = [&](const QFont& font, const QString& shown) -> std::optional<QSize> {
    const QFontMetrics fm(font);
    for (const QString& word : shown.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
      if (fm.horizontalAdvance(word) > width) return std::nullopt;
    label->setFont(font);
    label->setText(shown);
    const int h = label->heightForWidth(room.width());
    if (h < 0 || h > room.height()) return std::nullopt;
    return QSize(room.width(), h);
  };
  const int px = PixelSize(design);
  QFont font = design;
  for (int s = px; s >= std::min(px, kFloorPixels); --s) {
    font.setPixelSize(s);
    if (const auto size = fits(font, text)) return size;
  }
  // At the floor, the lines as a layout breaks them anywhere a word must
  // break; each line then fits, and the label keeps them as they are.
  font.setPixelSize(std::min(px, kFloorPixels));
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  QStringList lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    lines << text.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  return fits(font, lines.join(u'\n'));
}

void FitWindow(QWidget* window) {
  if (!window) return;
  if (Handles(window)) FitControl(window);
  for (QWidget* c : window->findChildren<QWidget*>())
    if (Handles(c)) FitControl(c);
}

QPoint InsidePosition(QPoint at, QSize size, const QRect& area) {
  int x = std::min(at.x(), area.x() + area.width() - size.width());
  int y = std::min(at.y(), area.y() + area.height() - size.height());
  x = std::max(x, area.x());
  y = std::max(y, area.y());
  return {x, y};
}

QPoint CentredPosition(const QRect& over, QSize size, const QRect& area) {
  const int dx = static_cast<int>((over.width() - size.width()) / 2.0);
  const int dy = static_cast<int>((over.height() - size.height()) / 2.0);
  return InsidePosition({over.x() + dx, over.y() + dy}, size, area);
}

QPoint BesidePosition(const QRect& owner, QSize size, const QRect& area, int gap) {
  const int rightX = owner.x() + owner.width() + gap, leftX = owner.x() - gap - size.width();
  const int areaRight = area.x() + area.width();
  int x = rightX;
  if (rightX + size.width() > areaRight) {
    if (leftX >= area.x())
      x = leftX;
    else
      x = areaRight - (owner.x() + owner.width()) >= owner.x() - area.x() ? areaRight - size.width() : area.x();
  }
  return InsidePosition({x, owner.y()}, size, area);
}

QMargins FrameMargins(const QWidget* window) {
  if (window->windowFlags() & Qt::FramelessWindowHint) return {};
  if (Framed(window)) return OwnFrame(window);
  QMargins ofClass, ofType;
  bool haveClass = false, haveType = false;
  for (const QWidget* t : QApplication::topLevelWidgets()) {
    if (t == window || t->windowType() != window->windowType() || !Framed(t)) continue;
    if (t->metaObject() == window->metaObject()) {
      ofClass = Widest(ofClass, OwnFrame(t));
      haveClass = true;
    }
    ofType = Widest(ofType, OwnFrame(t));
    haveType = true;
  }
  if (haveClass) return ofClass;
  if (haveType) return ofType;
  return QMargins(0, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window), 0, 0);
}

QRect FrameRect(const QWidget* window) { return window->geometry().marginsAdded(FrameMargins(window)); }

void PlaceFrameAt(QWidget* window, QPoint at, const QMargins& frame, const QRect& area) {
  // The window's own rectangle is taken as it stands whether or not the
  // window system has framed the window yet (a position would be the
  // frame's once it is framed, and the window's own before).
  const QPoint placedAt = at + QPoint(frame.left(), frame.top());
  // A window placed again is watched for its last place only.
  delete WatchOf(window);
  window->setGeometry(QRect(placedAt, window->size()));
  if (!Framed(window) && !(window->windowFlags() & Qt::FramelessWindowHint)) new FrameWatch(window, placedAt, area);
}

void MoveInside(QWidget* window, QPoint at) {
  const QRect area = window->isVisible() && Placeable(window) ? AvailableArea(window) : QRect();
  if (area.isEmpty()) {
    // Its showing puts it inside.
    window->move(at);
    return;
  }
  // Shown already, it has no showing to come that would place it.
  const QMargins frame = FrameMargins(window);
  FitInside(window, area, Added(frame));
  PlaceFrameAt(window, InsidePosition(at, window->size() + Added(frame), area), frame, area);
}

QRect AvailableArea(const QWidget* window) {
  QScreen* s = QGuiApplication::screenAt(window->geometry().center());
  if (!s) s = window->screen();
  if (!s) s = QGuiApplication::primaryScreen();
  return s ? s->availableGeometry() : QRect();
}

void KeepInside(QWidget* w, const QRect& area, QSize frame) {
  FitInside(w, area, frame);
  const QPoint at = InsidePosition(w->pos(), w->size() + frame, area);
  if (at != w->pos()) w->move(at);
}

void Install() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || gWatcher) return;
  gWatcher = new Watcher(app);
  QObject::connect(gWatcher, &QObject::destroyed, [] { gWatcher = nullptr; });
  app->installEventFilter(gWatcher);
}

}  // namespace FormFit

namespace {
void InstallFormFitAtStart() { FormFit::Install(); }
}  // namespace
Q_COREAPP_STARTUP_FUNCTION(InstallFormFitAtStart)
