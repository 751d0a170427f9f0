#include "platform/form_fit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QVariant>
#include <algorithm>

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

// A field's text is the user's data: its font may shrink, its text is never cut.
bool Editable(const QWidget* c) { return qobject_cast<const QLineEdit*>(c) != nullptr; }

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

// A caption and a value are often laid out side by side on one row with
// rectangles that overlap a little (sized for narrower fonts): each label's room ends where a
// neighbour on its row begins, so their texts never run into each other.
int OverlapWithNeighbours(const QLabel* l) {
  const QWidget* parent = l->parentWidget();
  if (!parent || l->wordWrap()) return 0;
  const QRect me = l->geometry();
  int left = me.left(), right = me.right();
  for (const QObject* o : parent->children()) {
    auto* n = qobject_cast<const QLabel*>(o);
    if (!n || n == l || n->isHidden()) continue;
    const QRect r = n->geometry();
    // Only labels of the same row (same top and height) are neighbours; a
    // label set a little higher or lower over another one is drawn with it
    // on purpose (a symbol and its subscript).
    if (r.top() != me.top() || r.height() != me.height() || !r.intersects(me)) continue;
    if (r.contains(me) || me.contains(r)) continue;  // a backdrop or a label laid over this one
    if (r.left() > me.left()) right = std::min(right, r.left() - 1);
    else if (r.right() < me.right()) left = std::max(left, r.right() + 1);
  }
  return std::max(0, (me.right() - right) + (left - me.left()));
}

QSize RoomOf(const QWidget* c) {
  if (auto* l = qobject_cast<const QLabel*>(c)) {
    QRect r = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    r.setWidth(r.width() - OverlapWithNeighbours(l));
    return r.size();
  }
  if (auto* e = qobject_cast<const QLineEdit*>(c)) {
    // The field's frame and the margins Qt keeps around the text.
    const QMargins m = e->textMargins();
    const int frame = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0;
    return QSize(e->width() - 2 * frame - 4 - m.left() - m.right() - 1, e->height() - 2 * frame - m.top() - m.bottom());
  }
  if (auto* b = qobject_cast<const QCheckBox*>(c)) {
    const QStyleOptionButton opt = ButtonOption(b);
    const QRect r = b->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, b);
    return QSize(b->width() - r.left(), b->height());
  }
  if (auto* b = qobject_cast<const QRadioButton*>(c)) {
    const QStyleOptionButton opt = ButtonOption(b);
    const QRect r = b->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, b);
    return QSize(b->width() - r.left(), b->height());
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

// Keeps a window that is about to be shown on its screen.
void Place(QWidget* w) {
  const QRect area = AvailableArea(w);
  if (area.isEmpty()) return;
  // The frame is known once the window system has framed the window; before
  // its first showing a title bar of the style's height stands for it.
  QSize frame = w->frameGeometry().size() - w->geometry().size();
  if (frame.isEmpty() && !(w->windowFlags() & Qt::FramelessWindowHint))
    frame = QSize(0, w->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, w));
  KeepInside(w, area, frame.expandedTo(QSize(0, 0)));
}

class Watcher : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type t = event->type();
    if (gBusy || (t != QEvent::Show && t != QEvent::Resize && t != QEvent::Paint)) return false;
    if (!watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (t == QEvent::Show && w->isWindow()) {
      if (Placeable(w)) Place(w);
      return false;
    }
    if (!Handles(w)) return false;
    if (t == QEvent::Paint ? Stale(w) : true) FitControl(w);
    return false;
  }
};

Watcher* gWatcher = nullptr;

}  // namespace

bool Handles(const QWidget* c) {
  if (!c) return false;
  if (auto* l = qobject_cast<const QLabel*>(c)) return PlainLabel(l);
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

QString FullText(const QWidget* c) {
  const QString raw = RawText(c);
  const QVariant shown = c->property(kShown);
  if (shown.isValid() && raw == shown.toString()) return c->property(kFull).toString();
  return raw;
}

QString ShownText(const QWidget* c) { return RawText(c); }

QSize TextRoom(const QWidget* c) { return RoomOf(c); }

QSize TextNeeds(const QWidget* c) { return NeedsAt(c, c->font(), RawText(c), RoomOf(c)); }

bool Fits(const QWidget* c) {
  if (!Handles(c) || RawText(c).isEmpty()) return true;
  if (auto* t = qobject_cast<const QTabBar*>(c)) {
    if (t->sizeHint().width() <= TabRoom(t)) return true;
    for (int i = 0; i < t->count(); ++i)
      if (t->tabToolTip(i).isEmpty()) return false;
    return t->elideMode() != Qt::ElideNone;
  }
  if (FitsAt(c, c->font(), RawText(c), RoomOf(c))) return true;
  // A field's text too long even at the smallest font scrolls, as typed text does.
  if (Editable(c)) return PixelSize(c->font()) <= kFloorPixels;
  // Elided: the shown text is shorter than the whole one, which is the tip.
  const QString full = FullText(c);
  return full != RawText(c) && c->toolTip() == full && !WordWrapped(c);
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
  const QSize room = RoomOf(c);
  const int px = PixelSize(design);
  const int floor = std::min(px, kFloorPixels);
  QFont font = design;
  bool fits = FitsAt(c, design, full, room);
  for (int s = px - 1; !fits && s >= floor; --s) {
    font = design;
    font.setPixelSize(s);
    fits = FitsAt(c, font, full, room);
  }
  QString shown = full;
  if (!fits && !WordWrapped(c) && !Editable(c) && room.width() > 0)
    shown = QFontMetrics(font).elidedText(full, Qt::ElideRight, room.width(), TextFlags(c));
  if (c->font() != font) c->setFont(font);
  if (!Editable(c)) SetRawText(c, shown);
  // The whole text is the tip while it cannot be read in the control; the
  // control's own tip comes back when it can.
  if (Editable(c)) {
  } else if (shown != full || !fits) {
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
  gBusy = false;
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

QRect AvailableArea(const QWidget* window) {
  QScreen* s = QGuiApplication::screenAt(window->geometry().center());
  if (!s) s = window->screen();
  if (!s) s = QGuiApplication::primaryScreen();
  return s ? s->availableGeometry() : QRect();
}

void KeepInside(QWidget* w, const QRect& area, QSize frame) {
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
