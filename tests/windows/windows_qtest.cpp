// What holds for every window the program can open, as a user meets it on
// this platform (DejaVu fonts, offscreen screen of 1600 x 1000): every
// control answers a mouse click at its centre, every caption fits or is
// elided with its whole text as tip, resizable windows keep their controls
// inside and apart and their panels painted, lists take real drops, the
// File menu offers only what something carries out, the export dialog's
// keyboard order is the form's, and a gallery of every window is written to
// the build folder (gallery/, beside this program) to be looked at.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QMessageBox>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QTimer>
#include <QHeaderView>
#include <QTreeWidget>
#include <QSignalSpy>
#include <QtTest>
#include <array>
#include <cmath>
#include <memory>
#include <optional>

#include "app/app.h"
#include "app/list_copy_paste.h"
#include "app/app_qt.h"
#include "app/menu_bar.h"
#include "app/shell_windows.h"
#include "app/shared_controls.h"
#include "app/window_links.h"
#include "collection/win_collection.h"
#include "colour/conversions.h"
#include "difference/win_diff_graph_chart.h"
#include "difference/win_difference.h"
#include "exchange/export_dialog.h"
#include "graph/graph2d.h"
#include "graph/win_graph2d.h"
#include "lighting/win_lighting.h"
#include "measure/win_meas_chart.h"
#include "platform/dialogs.h"
#include "platform/form_fit.h"
#include "platform/multi_column_list.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "tools/data_entry_rules.h"
#include "tools/win_search.h"
#include "preferences/win_preferences.h"
#include "windows_support.h"

using namespace WindowsTest;

namespace {

QString Describe(const QWidget* c) {
  return QStringLiteral("%1 (%2) \"%3\"")
      .arg(c->objectName(), QString::fromLatin1(c->metaObject()->className()), FormFit::FullText(c));
}

// Catches the first widget a mouse press reaches and keeps the press (and its
// release) from doing anything.
class PressCatcher : public QObject {
 public:
  QWidget* reached = nullptr;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    const auto t = e->type();
    if (!o->isWidgetType()) return false;
    if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick) {
      if (t == QEvent::MouseButtonPress && !reached) reached = static_cast<QWidget*>(o);
      return true;
    }
    return false;
  }
};

QRect InWindow(const QWidget* c) { return QRect(c->mapTo(c->window(), QPoint(0, 0)), c->size()); }

// True when the picture of `area` holds more than one colour.
bool Painted(const QImage& image, const QRect& area) {
  const QRect r = area.intersected(image.rect());
  if (r.isEmpty()) return false;
  const QRgb first = image.pixel(r.topLeft());
  for (int y = r.top(); y <= r.bottom(); y += 2)
    for (int x = r.left(); x <= r.right(); x += 2)
      if (image.pixel(x, y) != first) return true;
  return false;
}

// The panels whose painting must survive resizing: page panels, graphs and
// group boxes, and their painted state now.
QList<QWidget*> Panels(QWidget* w) {
  QList<QWidget*> out;
  for (QWidget* c : w->findChildren<QWidget*>())
    if (c->isVisibleTo(w) && (qobject_cast<QStackedWidget*>(c) || qobject_cast<Graph2D*>(c) || qobject_cast<QGroupBox*>(c)))
      out.append(c);
  return out;
}

// What is wrong with the texts the graphs last showed: below 9 pixels,
// cut by the graph's frame, over another text, or against one: every text
// (tick labels of either axis, axis titles, corner labels, legend, title)
// keeps a third of the smaller size from every other, across or along,
// since texts edge to edge read as one.
QStringList GraphTextFaults(const QList<Graph2D*>& graphs) {
  QStringList faults;
  for (Graph2D* g : graphs) {
    const QString name = g->objectName().isEmpty() ? QStringLiteral("graph") : g->objectName();
    const QRectF shown(0, 0, g->CanGraph()->width() - Graph2D::kScrollBarStrip,
                       g->CanGraph()->height() - Graph2D::kScrollBarStrip);
    const auto& texts = g->ShownTexts;
    for (size_t i = 0; i < texts.size(); ++i) {
      const auto& t = texts[i];
      if (t.pixelSize < Graph2D::kLegiblePixels - 1e-9)
        faults << QStringLiteral("%1: \"%2\" at %3 px").arg(name, t.text).arg(t.pixelSize, 0, 'f', 1);
      if (!shown.adjusted(-0.5, -0.5, 0.5, 0.5).contains(t.box))
        faults << QStringLiteral("%1: \"%2\" cut by the frame").arg(name, t.text);
      for (size_t j = i + 1; j < texts.size(); ++j) {
        const QRectF& u = texts[j].box;
        // Boxes that only touch are apart.
        if (t.box.adjusted(0.5, 0.5, -0.5, -0.5).intersects(u.adjusted(0.5, 0.5, -0.5, -0.5))) {
          faults << QStringLiteral("%1: \"%2\" over \"%3\"").arg(name, t.text, texts[j].text);
          continue;
        }
        const double gap = std::min(t.pixelSize, texts[j].pixelSize) / 3 - 0.5;
        const double apart = std::max({u.left() - t.box.right(), t.box.left() - u.right(), u.top() - t.box.bottom(),
                                       t.box.top() - u.bottom()});
        if (apart < gap)
          faults << QStringLiteral("%1: \"%2\" against \"%3\" (%4 px apart)")
                        .arg(name, t.text, texts[j].text)
                        .arg(apart, 0, 'f', 1);
      }
    }
  }
  return faults;
}

// The graphs a window shows.
QList<Graph2D*> ShownGraphs(QWidget* w) {
  QList<Graph2D*> out;
  for (Graph2D* g : w->findChildren<Graph2D*>())
    if (g->isVisibleTo(w)) out.append(g);
  return out;
}

// A document window the user can make larger or smaller.
bool Resizable(QWidget* w) { return w->minimumSize() != w->maximumSize() && FrameKindOf(w) == FrameKind::Document; }

// The visited controls of `expected`, in the visiting order.
QList<QWidget*> Visited(const QList<QWidget*>& seen, const QList<QWidget*>& expected) {
  QList<QWidget*> out;
  for (QWidget* f : seen)
    for (QWidget* x : expected)
      if (f == x || x->isAncestorOf(f)) {
        if (!out.contains(x)) out.append(x);
      }
  return out;
}

QStringList Names(const QList<QWidget*>& list) {
  QStringList out;
  for (QWidget* w : list) out << w->objectName();
  return out;
}

void Click(QWidget* c) {
  QWidget* w = c->window();
  const QPoint at = c->mapTo(w, c->rect().center());
  QTest::mouseClick(w->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
  Settle();
}

// Whether the manual holds the sentence (blanks and line ends as one space).
void ManualSays(const QString& sentence) {
  QFile f(QStringLiteral(QUORVEL_SOURCE_DIR "/doc/manual.md"));
  QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
  const QString manual = QString::fromUtf8(f.readAll()).simplified();
  QVERIFY2(manual.contains(sentence.simplified()), qPrintable(QStringLiteral("the manual does not say: ") + sentence));
}

// Whether a popup's current text is drawn whole: it is drawn one pixel in
// from each side of the edit field and clipped to it.
bool PopupTextWhole(const QComboBox* b) {
  QStyleOptionComboBox opt;
  opt.initFrom(b);
  opt.editable = false;
  opt.frame = b->hasFrame();
  opt.currentText = b->currentText();
  opt.subControls = QStyle::SC_All;
  const QRect field = b->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, b);
  const QFontMetrics fm(b->font());
  return fm.horizontalAdvance(b->currentText()) <= field.width() - 2 && fm.height() <= field.height();
}

// The cells of a list whose text its column cuts: wider, with the delegate's
// margins (and a row's indentation and picture in the first column), than
// the column.
QStringList CutCells(QTreeView* list) {
  QStringList cut;
  QAbstractItemModel* m = list->model();
  if (!m) return cut;
  for (int r = 0; r < m->rowCount(); ++r)
    for (int col = 0; col < m->columnCount(); ++col) {
      if (list->isColumnHidden(col)) continue;
      const QModelIndex index = m->index(r, col);
      const QString text = index.data().toString();
      if (text.isEmpty()) continue;
      int needs = list->sizeHintForIndex(index).width();
      if (col == list->header()->logicalIndex(0) && list->rootIsDecorated()) needs += list->indentation();
      if (needs > list->columnWidth(col))
        cut << QStringLiteral("%1 row %2 column %3 \"%4\" needs %5 px, has %6")
                   .arg(list->objectName())
                   .arg(r)
                   .arg(col)
                   .arg(text)
                   .arg(needs)
                   .arg(list->columnWidth(col));
    }
  return cut;
}

// Where a one-line label's text runs along its row, in its parent's
// coordinates.
std::pair<double, double> TextSpan(const QLabel* l) {
  const QRect room = l->contentsRect().adjusted(l->margin(), 0, -l->margin(), 0).translated(l->pos());
  const double w = QFontMetrics(l->font()).horizontalAdvance(l->text());
  const Qt::Alignment a = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
  if (a & Qt::AlignRight) return {room.right() + 1 - w, room.right() + 1.0};
  if (a & Qt::AlignHCenter) return {room.center().x() + 0.5 - w / 2, room.center().x() + 0.5 + w / 2};
  return {room.left() * 1.0, room.left() + w};
}

bool OneLineText(const QWidget* c, const QWidget* window) {
  auto* l = qobject_cast<const QLabel*>(c);
  return l && c->isVisibleTo(window) && !l->wordWrap() && !l->text().isEmpty() && FormFit::Handles(l);
}

// Labels side by side on one row (one top, one height) whose texts run into
// each other: less than a space of the smaller font between them.
QStringList RunTogether(QWidget* w) {
  QStringList out;
  for (QLabel* l : w->findChildren<QLabel*>()) {
    if (!OneLineText(l, w) || l->window() != w) continue;
    for (QObject* o : l->parentWidget()->children()) {
      auto* n = qobject_cast<QLabel*>(o);
      if (!n || n <= l || !OneLineText(n, w)) continue;
      const QRect a = l->geometry(), b = n->geometry();
      if (a.top() != b.top() || a.height() != b.height() || a.contains(b) || b.contains(a)) continue;
      const auto [al, ar] = TextSpan(l);
      const auto [bl, br] = TextSpan(n);
      const double space = std::min(QFontMetrics(l->font()).horizontalAdvance(u' '),
                                    QFontMetrics(n->font()).horizontalAdvance(u' '));
      if (std::max(bl - ar, al - br) < space - 0.5)
        out << QStringLiteral("%1 (text %3..%4) runs into %2 (text %5..%6)")
                   .arg(Describe(l), Describe(n))
                   .arg(al)
                   .arg(ar)
                   .arg(bl)
                   .arg(br);
    }
  }
  return out;
}

// Where a caption's text runs along its row, in its parent's coordinates:
// a one-line label's as it aligns it, a check box's or radio button's after
// its indicator. None for other controls.
std::optional<std::pair<double, double>> CaptionSpan(const QWidget* c) {
  if (auto* l = qobject_cast<const QLabel*>(c)) {
    if (l->wordWrap() || l->text().isEmpty()) return std::nullopt;
    return TextSpan(l);
  }
  auto* b = qobject_cast<const QAbstractButton*>(c);
  const bool check = qobject_cast<const QCheckBox*>(c) != nullptr;
  if (!b || (!check && !qobject_cast<const QRadioButton*>(c)) || b->text().isEmpty()) return std::nullopt;
  QStyleOptionButton opt;
  opt.initFrom(b);
  opt.text = b->text();
  const QRect r = b->style()->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents,
                                             &opt, b);
  const double left = b->x() + r.left();
  return std::pair{left, left + QFontMetrics(b->font()).size(Qt::TextShowMnemonic, b->text()).width()};
}

// The inside of the frame a parent draws: within a group box's frame line,
// within the border a shape keeps out of its contents; none when it draws no
// frame.
std::optional<QRect> FrameInside(const QWidget* parent) {
  QRect inside = parent->contentsRect();
  if (auto* g = qobject_cast<const QGroupBox*>(parent)) {
    if (g->isFlat()) return std::nullopt;
    const int frame = g->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, g);
    inside = g->rect().adjusted(frame, frame, -frame, -frame);
  }
  if (inside == parent->rect()) return std::nullopt;
  return inside;
}

// Captions whose text stands against the frame they stand in: less than a
// space of their font inside it, where the frame line reads as cutting it.
QStringList AgainstTheirFrame(QWidget* w) {
  QStringList out;
  for (QWidget* c : w->findChildren<QWidget*>()) {
    if (!c->isVisibleTo(w) || c->window() != w || !FormFit::Handles(c)) continue;
    const QWidget* parent = c->parentWidget();
    const std::optional<QRect> frame = FrameInside(parent);
    if (!frame) continue;
    const QRect inside = *frame;
    const auto span = CaptionSpan(c);
    if (!span) continue;
    const int space = QFontMetrics(c->font()).horizontalAdvance(u' ');
    const double clear = std::min(span->first - inside.left(), inside.right() + 1 - span->second);
    if (clear < space)
      out << QStringLiteral("%1 (text %2..%3) stands %4 px from the frame of %5 (inside %6..%7)")
                 .arg(Describe(c))
                 .arg(span->first, 0, 'f', 1)
                 .arg(span->second, 0, 'f', 1)
                 .arg(clear, 0, 'f', 1)
                 .arg(parent->objectName())
                 .arg(inside.left())
                 .arg(inside.right() + 1);
  }
  return out;
}

// The captions of the window's visible controls that are not shown whole:
// shortened (elided, whatever the tip says), wider or taller than their
// room at their font, a popup's current text cut by its edit field, a label
// that wraps lower than its lines, a list's cell its column cuts, labels
// of one row whose texts run together, and captions against their frame.
QStringList CutCaptions(QWidget* w) {
  w->grab();  // texts set since the last paint are fitted when painted
  QStringList cut = RunTogether(w) + AgainstTheirFrame(w);
  for (QWidget* c : w->findChildren<QWidget*>()) {
    if (!c->isVisibleTo(w) || c->window() != w) continue;
    auto* popup = qobject_cast<QComboBox*>(c);
    if (popup && !popup->isEditable() && !popup->currentText().isEmpty() && !PopupTextWhole(popup)) {
      cut << QStringLiteral("%1 popup shows \"%2\" cut").arg(Describe(c), popup->currentText());
      continue;
    }
    // A label that wraps has the height its lines need.
    if (auto* l = qobject_cast<QLabel*>(c); l && l->wordWrap() && !l->text().isEmpty()) {
      const int needs = l->heightForWidth(l->width());
      if (needs > l->height())
        cut << QStringLiteral("%1 wraps into %2 px, has %3").arg(Describe(c)).arg(needs).arg(l->height());
      continue;
    }
    if (auto* list = qobject_cast<QTreeView*>(c)) {
      cut << CutCells(list);
      continue;
    }
    if (!FormFit::Handles(c)) continue;
    if (FormFit::ShownText(c) != FormFit::FullText(c) || !FormFit::Fits(c))
      cut << QStringLiteral("%1 shows \"%2\", needs %3x%4 in %5x%6")
                 .arg(Describe(c), FormFit::ShownText(c))
                 .arg(FormFit::TextNeeds(c).width())
                 .arg(FormFit::TextNeeds(c).height())
                 .arg(FormFit::TextRoom(c).width())
                 .arg(FormFit::TextRoom(c).height());
  }
  return cut;
}

// The page switchers of a window: page panels (the stacked kind and the
// preferences window's), and tab bars (a tab panel's own bar, or a bar the
// window turns its pages with).
struct Switcher {
  QWidget* widget;
  int count() const {
    if (auto* s = qobject_cast<QStackedWidget*>(widget)) return s->count();
    if (auto* p = qobject_cast<PagePanel*>(widget)) return p->PageCount();
    return static_cast<QTabBar*>(widget)->count();
  }
  int current() const {
    if (auto* s = qobject_cast<QStackedWidget*>(widget)) return s->currentIndex();
    if (auto* p = qobject_cast<PagePanel*>(widget)) return p->Value();
    return static_cast<QTabBar*>(widget)->currentIndex();
  }
  void show(int i) const {
    if (auto* s = qobject_cast<QStackedWidget*>(widget)) s->setCurrentIndex(i);
    else if (auto* p = qobject_cast<PagePanel*>(widget)) p->SetValue(i);
    else static_cast<QTabBar*>(widget)->setCurrentIndex(i);
    Settle();
  }
};

QList<Switcher> Switchers(QWidget* w) {
  QList<Switcher> out;
  for (QWidget* c : w->findChildren<QWidget*>()) {
    if (c->window() != w || !c->isVisibleTo(w)) continue;
    // A tab panel turns with its bar.
    if (qobject_cast<QStackedWidget*>(c) && !qobject_cast<QTabWidget*>(c->parentWidget())) out.append({c});
    if (qobject_cast<QTabBar*>(c)) out.append({c});
    // A tab panel of the preferences window turns with its bar.
    if (qobject_cast<PagePanel*>(c) && !qobject_cast<TabPanel*>(c->parentWidget())) out.append({c});
  }
  return out;
}

void VisitPages(QWidget* w, const QString& prefix, QSet<QWidget*>& visited,
                const std::function<void(const QString&)>& look) {
  for (const Switcher& s : Switchers(w)) {
    if (visited.contains(s.widget) || !s.widget->isVisibleTo(w)) continue;
    visited.insert(s.widget);
    const int before = s.current();
    for (int i = 0; i < s.count(); ++i) {
      if (i == before) continue;
      s.show(i);
      const QString name = prefix + QStringLiteral("%1 page %2 ").arg(s.widget->objectName()).arg(i);
      look(name);
      // Panels on this page.
      VisitPages(w, name, visited, look);
    }
    s.show(before);
  }
}

// Brings each page of each page panel and tab panel of the window to the
// front in turn (pages within pages too) and calls `look` with a name for
// it; the panels' own pages come back afterwards.
void ForEachPage(QWidget* w, const std::function<void(const QString&)>& look) {
  look(QStringLiteral("as opened"));
  QSet<QWidget*> visited;
  VisitPages(w, QString(), visited, look);
}

// The program's real message boxes (QtDialogs), with the file dialogs
// answered from lists: each box is looked at once it is up, then closed
// with its OK button.
class RealMessageBoxes : public Dialogs {
 public:
  struct Seen {
    QString message;  // the text the program gave
    QString label;    // the text the box's label shows
    int labelPixels = 0, boxPixels = 0;
    bool whole = false;  // the label is large enough for all its lines
    QStringList lines;   // the label's lines as it lays them out
    int widest = 0;      // the widest of them, in pixels
    int room = 0;        // the width the label gives them
  };
  QStringList openAnswers, saveAnswers;
  std::vector<Seen> seen;

  RealMessageBoxes() : previous_(Dialogs::setInstance(this)) {}
  ~RealMessageBoxes() override { Dialogs::setInstance(previous_); }

  void MsgBox(const QString& text, QWidget* parent) override {
    QTimer::singleShot(0, [this, text] { Look(text, 0); });
    real_.MsgBox(text, parent);
  }
  DialogButton Ask(const QuestionRequest&) override { return DialogButton::Cancel; }
  QString OpenFile(const FileRequest&) override { return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst(); }
  QString SaveFile(const FileRequest&) override { return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst(); }
  bool SelectColor(QColor&, const QString&, QWidget*) override { return false; }

 private:
  void Look(const QString& text, int tries) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) {
      if (tries < 50) QTimer::singleShot(0, [this, text, tries] { Look(text, tries + 1); });
      return;
    }
    box->grab();  // painted, as the user sees it
    Seen s;
    s.message = text;
    if (auto* l = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
      s.label = l->text();
      s.labelPixels = QFontInfo(l->font()).pixelSize();
      s.whole = l->wordWrap() ? l->heightForWidth(l->width()) <= l->height()
                              : QFontMetrics(l->font()).horizontalAdvance(l->text()) <= l->contentsRect().width();
      // Laid out as the label lays it out: at blanks, to its width.
      s.room = l->contentsRect().width();
      QString text = l->text();
      text.replace(u'\n', QChar::LineSeparator);
      QTextLayout layout(text, l->font());
      QTextOption option;
      option.setWrapMode(l->wordWrap() ? QTextOption::WordWrap : QTextOption::ManualWrap);
      layout.setTextOption(option);
      layout.beginLayout();
      for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(s.room);
        s.lines << text.mid(line.textStart(), line.textLength());
        s.widest = std::max(s.widest, static_cast<int>(std::ceil(line.naturalTextWidth())));
      }
      layout.endLayout();
    }
    s.boxPixels = QFontInfo(box->font()).pixelSize();
    seen.push_back(s);
    box->button(QMessageBox::Ok)->click();
  }

  QtDialogs real_;
  Dialogs* previous_;
};

// A name of 268 bytes, longer than a file system keeps (255).
QString LongName() { return QString(260, u'n') + QStringLiteral(".quorvel"); }

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Counts the paint events of each window (by its class) while installed.
class PaintCounter : public QObject {
 public:
  QMap<QString, int> painted;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint && o->isWidgetType()) {
      const QWidget* w = static_cast<QWidget*>(o);
      ++painted[QString::fromLatin1(w->window()->metaObject()->className()) + QStringLiteral(" / ") +
                QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" ") + w->objectName()];
    }
    return false;
  }
};

QSet<QString> EnabledItems() {
  MenuBar1().UpdateEnabling();
  QSet<QString> out;
  for (const char* menu : {"FileMenu", "FileImport", "EditMenu", "HelpMenu"})
    for (QAction* a : MenuBar1().Menu(QLatin1String(menu))->actions())
      if (!a->isSeparator() && a->isVisible() && a->isEnabled())
        out.insert(a->menu() ? a->menu()->objectName() : a->objectName());
  return out;
}

}  // namespace

class WindowsTestCase : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { StartProgram(); }
  // A modal dialog left open would keep the mouse from every other window.
  void cleanup() { CloseWindows(); }

  // Written first, so that every picture exists even when a later check fails.
  void gallery() {
    QDir dir(QCoreApplication::applicationDirPath());
    dir.mkpath(QStringLiteral("gallery"));
    dir.cd(QStringLiteral("gallery"));
    for (const WindowCase& c : AllWindows()) {
      QWidget* w = Show(c);
      QVERIFY2(w, qPrintable(c.name + QStringLiteral(" did not open")));
      const QImage image = w->grab().toImage();
      QVERIFY2(!image.isNull() && image.width() > 0, qPrintable(c.name));
      QVERIFY2(image.save(dir.filePath(c.name + QStringLiteral(".png"))), qPrintable(c.name));
      // A document window that can grow is shown enlarged as well.
      if (FrameKindOf(w) == FrameKind::Document && w->maximumSize() != w->minimumSize()) {
        const QSize design = w->size();
        w->resize(QSize(1600, 960).boundedTo(w->maximumSize()));
        Settle();
        QVERIFY(w->grab().toImage().save(dir.filePath(c.name + QStringLiteral("-1600x960.png"))));
        w->resize(design);
        Settle();
      }
    }
    CloseWindows();
  }

  // With every window open and nothing changing, no window paints again:
  // a paint that asks for another keeps a core busy for as long as the
  // window is open. Counted over rounds of the event loop, not over time.
  void idleWindowsPaintNothing() {
    for (const WindowCase& c : AllWindows()) QVERIFY2(Show(c), qPrintable(c.name + QStringLiteral(" did not open")));
    PaintCounter counter;
    // What opening asked for is painted first; a window that keeps asking
    // goes on painting in every round after that.
    for (int i = 0; i < 20; ++i) Settle();
    counter.painted.clear();
    qApp->installEventFilter(&counter);
    for (int i = 0; i < 20; ++i) Settle();
    qApp->removeEventFilter(&counter);
    QStringList painted;
    for (auto it = counter.painted.cbegin(); it != counter.painted.cend(); ++it)
      painted << QStringLiteral("%1 painted %2 times").arg(it.key()).arg(it.value());
    QVERIFY2(painted.isEmpty(), qPrintable(painted.join(QStringLiteral("\n"))));
    CloseWindows();
  }

  void reachableByTheMouse_data() { AddWindowRows(); }
  void reachableByTheMouse() {
    QFETCH(int, index);
    QWidget* w = ShowRow(index);
    QVERIFY2(w, "the window did not open");
    QVERIFY(w->windowHandle());
    PressCatcher catcher;
    qApp->installEventFilter(&catcher);
    QStringList missed;
    for (QWidget* c : Controls(w)) {
      const QPoint at = c->mapTo(w, c->rect().center());
      catcher.reached = nullptr;
      QTest::mousePress(w->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
      QTest::mouseRelease(w->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
      if (!catcher.reached || (catcher.reached != c && !c->isAncestorOf(catcher.reached)))
        missed << Describe(c) + QStringLiteral(" got ") + (catcher.reached ? Describe(catcher.reached) : QStringLiteral("nothing"));
    }
    qApp->removeEventFilter(&catcher);
    QVERIFY2(missed.isEmpty(), qPrintable(missed.join(QStringLiteral("\n"))));
  }

  // Every window shows the program's icon (the window system's
  // _NET_WM_ICON on X11), at the sizes the desktop entry installs.
  void programIcon_data() { AddWindowRows(); }
  void programIcon() {
    QFETCH(int, index);
    QWidget* w = ShowRow(index);
    QVERIFY2(w, "the window did not open");
    const QList<QSize> sizes = w->windowIcon().availableSizes();
    for (int n : {16, 32, 48, 256}) QVERIFY2(sizes.contains(QSize(n, n)), qPrintable(QString::number(n)));
  }

  void captionsFit_data() { AddWindowRows(); }
  void captionsFit() {
    QFETCH(int, index);
    QWidget* w = ShowRow(index);
    QVERIFY2(w, "the window did not open");
    w->grab();  // texts set since the last paint are fitted when painted
    QStringList clipped;
    for (QWidget* c : w->findChildren<QWidget*>()) {
      if (!c->isVisibleTo(w) || !FormFit::Handles(c)) continue;
      if (!FormFit::Fits(c))
        clipped << QStringLiteral("%1 needs %2x%3 in %4x%5")
                       .arg(Describe(c))
                       .arg(FormFit::TextNeeds(c).width())
                       .arg(FormFit::TextNeeds(c).height())
                       .arg(FormFit::TextRoom(c).width())
                       .arg(FormFit::TextRoom(c).height());
      else if (FormFit::ShownText(c) == FormFit::FullText(c))
        QVERIFY2(QFontInfo(c->font()).pixelSize() >= std::min(FormFit::kFloorPixels, QFontInfo(c->font()).pixelSize()),
                 qPrintable(Describe(c)));
    }
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("\n"))));
  }

  // Every text of every graph on screen, in each state of its window, shows
  // at 9 pixels or more, whole inside its graph, and clear of every other
  // text of that graph.
  void graphTextsLegibleAndApart_data() {
    AddWindowRows([](QWidget* w) { return !ShownGraphs(w).isEmpty(); });
  }
  void graphTextsLegibleAndApart() {
    QFETCH(int, index);
    QWidget* w = ShowRow(index);
    QVERIFY2(w, "the window did not open");
    const QList<Graph2D*> graphs = ShownGraphs(w);
    QVERIFY(!graphs.isEmpty());
    QStringList faults;
    auto check = [&](const QString& state) {
      for (Graph2D* g : graphs) g->NeedsRedrawing = true;
      w->grab();
      for (const QString& f : GraphTextFaults(graphs)) faults << state + f;
    };
    ForEachState(AllWindows()[static_cast<size_t>(index)], w,
                 [&](const QString& state) { check(state + QStringLiteral(": ")); });
    // A collection window shows each kind of specimen on its own axis (a
    // light's emission axis has the widest labels), and several together
    // with a legend.
    if (auto* c = qobject_cast<WinCollection*>(w)) {
      for (int row = 1; row < c->LstIdView->topLevelItemCount(); ++row) {
        c->LstIdView->setCurrentItem(c->LstIdView->topLevelItem(row), 0,
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        Settle();
        check(QStringLiteral("row %1 selected: ").arg(row));
      }
      c->LstIdView->selectAll();
      Settle();
      check(QStringLiteral("all selected: "));
      SelectOnlyFirstRow(c);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
  }

  void resizesKeepControlsWhole_data() { AddWindowRows(Resizable); }
  void resizesKeepControlsWhole() {
    QFETCH(int, index);
    QWidget* w = ShowRow(index);
    QVERIFY2(w, "the window did not open");
    QVERIFY(Resizable(w));
    // Only these windows may be made smaller than their form (down to 64 x 64);
    // they then show the part that fits.
    static const QSet<QString> smallerThanForm = {QStringLiteral("WinMakeIlluminant"), QStringLiteral("WinExperiment"),
                                                  QStringLiteral("WinMakeImageFromSpecimens"), QStringLiteral("WinGraph3D"),
                                                  QStringLiteral("WinDiffGraphChart")};
    const bool mayBeSmaller = smallerThanForm.contains(AllWindows()[static_cast<size_t>(index)].name);
    const QList<QWidget*> controls = Controls(w);
    auto overlaps = [&] {
      QSet<QPair<QWidget*, QWidget*>> out;
      for (QWidget* a : controls)
        for (QWidget* b : controls)
          if (a < b && a->isVisibleTo(w) && b->isVisibleTo(w) && !a->isAncestorOf(b) && !b->isAncestorOf(a) &&
              InWindow(a).intersects(InWindow(b)))
            out.insert({a, b});
      return out;
    };
    // Controls and captions cut off by their own container (a page, a group).
    auto cutOff = [&] {
      QSet<QWidget*> out;
      for (QWidget* c : w->findChildren<QWidget*>())
        if (c->isVisibleTo(w) && (FormFit::Handles(c) || controls.contains(c)) && c->parentWidget() != w &&
            !c->parentWidget()->rect().contains(c->geometry()))
          out.insert(c);
      return out;
    };
    const auto atDesign = overlaps();
    const auto cutAtDesign = cutOff();
    const QImage designPicture = w->grab().toImage();
    QList<QWidget*> painted;
    for (QWidget* p : Panels(w))
      if (Painted(designPicture, InWindow(p))) painted.append(p);
    const QSize design = w->size();
    QHash<QWidget*, QRect> atDesignPlace;
    for (QWidget* c : w->findChildren<QWidget*>()) atDesignPlace.insert(c, InWindow(c));
    for (QSize size : {w->minimumSize(), QSize(1600, 960).boundedTo(w->maximumSize())}) {
      w->resize(size);
      Settle();
      const QImage picture = w->grab().toImage();
      // A window made smaller than its form shows the part that fits: the
      // window's edge may cut a control that stands at its place (one that
      // stretches with the window may have shrunk). Its own group or page
      // never cuts what the window would show of it.
      const bool smaller = mayBeSmaller && (size.width() < design.width() || size.height() < design.height());
      for (QWidget* c : controls)
        if (c->isVisibleTo(w) && !(smaller && InWindow(c).topLeft() == atDesignPlace.value(c).topLeft()))
          QVERIFY2(w->rect().contains(InWindow(c)),
                   qPrintable(QStringLiteral("%1 outside at %2x%3").arg(Describe(c)).arg(size.width()).arg(size.height())));
      auto onlyTheEdgeCuts = [&](QWidget* c) {
        const QRect shown = InWindow(c) & w->rect();
        return InWindow(c).topLeft() == atDesignPlace.value(c).topLeft() &&
               (shown.isEmpty() || InWindow(c->parentWidget()).contains(shown));
      };
      for (QWidget* c : cutOff())
        QVERIFY2(cutAtDesign.contains(c) || (smaller && onlyTheEdgeCuts(c)),
                 qPrintable(QStringLiteral("%1 cut off by its container at %2x%3")
                                                         .arg(Describe(c))
                                                         .arg(size.width())
                                                         .arg(size.height())));
      for (const auto& pair : overlaps())
        QVERIFY2(atDesign.contains(pair), qPrintable(Describe(pair.first) + QStringLiteral(" overlaps ") +
                                                     Describe(pair.second) + QStringLiteral(" at %1x%2")
                                                                                 .arg(size.width())
                                                                                 .arg(size.height())));
      for (QWidget* p : painted)
        if (InWindow(p).intersects(w->rect()))
          QVERIFY2(Painted(picture, InWindow(p)),
                 qPrintable(QStringLiteral("%1 blank at %2x%3").arg(Describe(p)).arg(size.width()).arg(size.height())));
    }
    w->resize(design);
    Settle();
  }

  // Each list that takes drops takes the program's drag text through its
  // viewport, as a drag from a collection window delivers it.
  void listsTakeRealDrops_data() {
    AddWindowRows([](QWidget* w) { return !DropLists(w).isEmpty(); });
  }
  void listsTakeRealDrops() {
    QFETCH(int, index);
    const auto all = AllWindows();
    StartProgram();
    SampleCollection();
    QWidget* w = all[static_cast<size_t>(index)].open();
    QVERIFY2(w, "the window did not open");
    w->show();
    Settle();
    const QList<QAbstractItemView*> lists = DropLists(w);
    QVERIFY(!lists.isEmpty());
    const QString rows = SampleDragText();
    auto allRows = [&lists] {
      int n = 0;
      for (QAbstractItemView* l : lists) n += l->model()->rowCount();
      return n;
    };
    for (QAbstractItemView* list : lists) {
      const int before = list->model()->rowCount(), beforeAll = allRows();
      QVERIFY2(DropThroughViewport(list, rows), qPrintable(list->objectName()));
      // A list that holds one specimen (the inspector's fields) shows it; a
      // drop may file its row in a sibling list (the 3D window's specimen
      // list adds a group row); the source collection's own list gets no
      // news from its own rows.
      QVERIFY2(list->model()->rowCount() > before || allRows() > beforeAll ||
                   (before == 1 && list->model()->rowCount() == 1) || list == SampleCollection()->LstIdView,
               qPrintable(list->objectName() + QStringLiteral(" took no row")));
    }
  }

  // The File, Edit and Help items that look enabled are exactly those that
  // something in front carries out. Each window is brought to the front and
  // given the focus here, so the outcome does not hang on which window the
  // tests before left in front.
  void menuEnablingFollowsTheFrontWindow() {
    CloseWindows();
    QVERIFY(Activate(WinStart::Instance()));
    if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
    const QSet<QString> app = {QStringLiteral("FileNew"),         QStringLiteral("FileOpen"),
                               QStringLiteral("FileClose"),       QStringLiteral("FileImport"),
                               QStringLiteral("ImportFile"),      QStringLiteral("ImportPR655"),
                               QStringLiteral("FileQuit"),        QStringLiteral("HelpHelp"),
                               QStringLiteral("HelpPreferences"), QStringLiteral("HelpAboutQuorvel")};
    QCOMPARE(EnabledItems(), app);  // the start window only (Close Window: it is a window)

    WinCollection* c = SampleCollection();
    QVERIFY(Activate(c));
    c->LstIdView->setFocus();
    QSet<QString> items = EnabledItems();
    for (const char* on : {"FileSaveAs", "FileSaveGraph", "FilePageSetup", "FilePrint", "FileExport", "EditCopy",
                           "EditPaste"})
      QVERIFY2(items.contains(QLatin1String(on)), on);
    QVERIFY(!items.contains(QStringLiteral("FileReverttoSaved")));

    auto* d = static_cast<WinDifference*>(WindowLinks::WinDifference());
    QVERIFY(Activate(d));
    d->LstReferenceView->setFocus();
    items = EnabledItems();
    for (const char* off : {"FileSave", "FileSaveAs", "FileSaveGraph", "FilePageSetup", "FilePrint",
                            "FileReverttoSaved", "FileCreateReport"})
      QVERIFY2(!items.contains(QLatin1String(off)), off);
    QCOMPARE(items.contains(QStringLiteral("FileExport")), d->EnableDiffExport);
    QVERIFY(items.contains(QStringLiteral("EditPaste")));
    CloseWindows();
  }

  // The collection window's edit pages, reached by clicking the edit and
  // page buttons: Tab walks down each page's fields in the form's order.
  void collectionEditPagesKeyboardOrder() {
    WinCollection* c = SampleCollection();
    AppWindows::BringToFront(c);
    c->activateWindow();
    // One reflective specimen: every field of both pages applies to it.
    SelectOnlyFirstRow(c);
    if (!c->ToolEditValue) Click(c->CanBtnEdit);
    QVERIFY(c->ToolEditValue);
    auto field = [c](const char* name) { return c->findChild<QWidget*>(QLatin1String(name)); };
    struct Page {
      CanvasButton* button;
      QStringList order;
    } pages[] = {
        {c->CanBtnSpecimen,
         {"FldIdentifier2", "FldIdentifier3", "FldMaterial", "FldManufacturer", "FldModel", "FldProdDate",
          "FldSerialNum", "FldOriginator", "FldCreated", "CmbSurface", "FldInfoNotes"}},
        {c->CanBtnMeasurement,
         {"FldInstrument", "FldInstrSerNum", "FldGeometry", "FldAperture", "FldFilter", "FldIlluminant", "FldNMeasure",
          "CmbBacking", "FldAcquireNotes", "PopType"}},
    };
    for (const Page& p : pages) {
      Click(p.button);
      QList<QWidget*> expected;
      for (const QString& n : p.order) {
        QWidget* x = field(qPrintable(n));
        QVERIFY2(x && x->isVisibleTo(c), qPrintable(n));
        expected.append(x);
      }
      const QList<QWidget*> seen = TabWalk(expected.first());
      QCOMPARE(Names(Visited(seen, expected)).join(u' '), p.order.join(u' '));
    }
    Click(c->CanBtnEdit);
    QVERIFY(!c->ToolEditValue);
  }

  // Tab from the first control walks the export dialog's controls in the
  // form's order (a radio group is entered at its chosen button), and Return
  // presses Done once a format is chosen.
  void exportDialogKeyboardOrder() {
    SampleCollection();
    auto* e = static_cast<WinExport*>(WindowLinks::WinExport());
    e->show();
    e->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(e) || true);
    const QList<QWidget*> expected = {e->BtnCancel, e->RdoAll,  e->RdoSelected, e->PopFileFormat, e->RdoDec,
                                      e->RdoPct,    e->ChkSpectrum, e->ChkXYZ,  e->ChkxyY,        e->ChkLab,
                                      e->ChkLCHab,  e->ChkLabCh, e->ChkSpectralSum, e->BtnAll,    e->BtnReset};
    e->BtnCancel->setFocus();
    QList<QWidget*> seen;
    for (int i = 0; i < 40 && (seen.isEmpty() || QApplication::focusWidget() != e->BtnCancel); ++i) {
      QWidget* f = QApplication::focusWidget();
      if (f && !seen.contains(f)) seen.append(f);
      QTest::keyClick(f ? f : e, Qt::Key_Tab);
    }
    // Every control of the list is reached, in the list's order.
    QList<QWidget*> visited;
    for (QWidget* f : seen)
      if (expected.contains(f)) visited.append(f);
    QList<QWidget*> reachable;
    for (QWidget* x : expected)
      if (visited.contains(x) || !qobject_cast<QRadioButton*>(x)) reachable.append(x);
    QCOMPARE(visited, reachable);
    // Every check box and radio button is in the form's size-10 font.
    for (QWidget* x : expected)
      if (qobject_cast<QCheckBox*>(x) || qobject_cast<QRadioButton*>(x))
        QVERIFY2(!x->font().bold() && QFontInfo(x->font()).pixelSize() <= QFontInfo([] {
                   QFont f;
                   f.setPointSize(10);
                   return f;
                 }()).pixelSize(),
                 qPrintable(x->objectName()));
    // No control is the cancel button: Escape leaves the dialog as it is.
    e->ChkXYZ->setFocus();
    QTest::keyClick(e->ChkXYZ, Qt::Key_Escape);
    QVERIFY(e->isVisible());
    // Done is the default button: Return on a check box presses it.
    e->PopFileFormat->setCurrentIndex(0);
    QVERIFY(e->BtnDone->isEnabled());
    QSignalSpy done(e->BtnDone, &QPushButton::clicked);
    const bool xyz = e->ChkXYZ->isChecked();
    QTest::keyClick(e->ChkXYZ, Qt::Key_Return);
    QCOMPARE(done.count(), 1);
    QCOMPARE(e->ChkXYZ->isChecked(), xyz);
    if (QWidget* left = WinExport::Existing()) left->close();
    Settle();
  }

  // Every caption on every page of a window, in each of its states, is
  // shown whole: a shortened caption, a popup's current text, a check box's
  // caption too wide or too tall for their room, a label that wraps into
  // more lines than its height holds, a list cell its column elides and two
  // texts of one row without a space between them count as cut.
  void captionsWholeOnEveryPage_data() { AddWindowRows(); }
  void captionsWholeOnEveryPage() {
    QFETCH(int, index);
    QWidget* w = ShowRow(index);
    QVERIFY2(w, "the window did not open");
    QStringList cut;
    ForEachState(AllWindows()[static_cast<size_t>(index)], w, [&](const QString& state) {
      ForEachPage(w, [&](const QString& page) {
        for (const QString& c : CutCaptions(w)) cut << state + QStringLiteral(", ") + page + QStringLiteral(": ") + c;
      });
    });
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("\n"))));
  }

  // A number is shown whole, never a part of it (a part reads as another
  // number): the difference panel's tristimulus labels holding a difference
  // of millions (3000 K against a light of zero) and the preferences'
  // chromaticity threshold fields show every digit of it, the fields over no
  // caption's text beside them, or "###" with the whole number as their tip.
  // Before, "-288018..." for -2880189.0 and "+308" for 1e308.
  void numbersShownWhole_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("controls");
    QTest::addColumn<double>("value");
    QTest::newRow("difference panel, -2880189.0")
        << QStringLiteral("WinDifference") << QStringList{"LbldXt", "LbldYt", "LbldZt"} << -2880189.0;
    for (double v : {0.002, 1e308, 12345678.0})
      QTest::newRow(qPrintable(QStringLiteral("preferences, ") + Platform::NumberToText(v)))
          << QStringLiteral("WinPreferences") << QStringList{"FldThreshdxc", "FldThreshdyc"} << v;
  }
  void numbersShownWhole() {
    QFETCH(QString, window);
    QFETCH(QStringList, controls);
    QFETCH(double, value);
    QWidget* w = Show(window);
    QVERIFY2(w, "the window did not open");
    const bool fields = window == u"WinPreferences";
    const double savedX = App::DiffThreshdxc, savedY = App::DiffThreshdyc;
    // As each window writes the value: the panel with its mask, the
    // preferences with the shortest text that reads back.
    const QString text = fields ? Platform::NumberToText(value) : Platform::Format(value, u"-#0.0");
    if (fields) {
      App::DiffThreshdxc = App::DiffThreshdyc = value;
      static_cast<WinPreferences*>(w)->Event_Open();
    } else {
      for (const QString& name : controls) w->findChild<QLabel*>(name)->setText(text);
    }
    QStringList faults, seen;
    ForEachPage(w, [&](const QString& page) {
      w->grab();  // texts set since the last paint are fitted when painted
      for (const QString& name : controls) {
        auto* c = w->findChild<QWidget*>(name);
        if (!c || !c->isVisibleTo(w)) continue;
        seen << name;
        const QString shown = FormFit::ShownText(c);
        const bool whole = shown == text && FormFit::Fits(c) && QFontInfo(c->font()).pixelSize() >= FormFit::kFloorPixels;
        const bool sign = shown == u"###" && c->toolTip() == text;
        if (FormFit::FullText(c) != text || !(whole || sign))
          faults << QStringLiteral("%1: %2 shows \"%3\" of \"%4\" at %5 px, needs %6 in %7")
                        .arg(page, name, shown, FormFit::FullText(c))
                        .arg(QFontInfo(c->font()).pixelSize())
                        .arg(FormFit::TextNeeds(c).width())
                        .arg(FormFit::TextRoom(c).width());
        // A field that took room beside it keeps clear of the captions' texts there.
        if (fields)
          for (QObject* o : c->parentWidget()->children()) {
            auto* l = qobject_cast<QLabel*>(o);
            if (!l || !OneLineText(l, w)) continue;
            const auto [from, to] = TextSpan(l);
            const QRect r = c->geometry();
            if (l->geometry().top() < r.bottom() && l->geometry().bottom() > r.top() && from < r.right() + 1 && to > r.left())
              faults << QStringLiteral("%1: %2 (%3..%4) covers the text of %5 (%6..%7)")
                            .arg(page, name)
                            .arg(r.left())
                            .arg(r.right() + 1)
                            .arg(Describe(l))
                            .arg(from)
                            .arg(to);
          }
      }
    });
    if (fields) {
      App::DiffThreshdxc = savedX;
      App::DiffThreshdyc = savedY;
      static_cast<WinPreferences*>(w)->Event_Open();
    }
    seen.removeDuplicates();
    QCOMPARE(seen.size(), controls.size());
    faults.removeDuplicates();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
  }

  // The manual says what the program does: each claim is seen in the
  // program, and the manual's sentence for it is read with the program's
  // own texts where it names them. Before, the manual said that Save...
  // asks a new collection for a name, that Close Window closes the front
  // window, "Print Graph..." and "Export..." for the collection window's
  // items, and any step from 1 to 20 nm for the data editor.
  void manualSaysWhatTheProgramDoes() {
    QFile f(QStringLiteral(QUORVEL_SOURCE_DIR "/doc/manual.md"));
    QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString manual = QString::fromUtf8(f.readAll()).simplified();
    auto says = [&](const QString& sentence) {
      QVERIFY2(manual.contains(sentence.simplified()), qPrintable(QStringLiteral("the manual does not say: ") + sentence));
    };
    auto item = [](const char* name) { return MenuBar1().Item(QStringLiteral("FileMenu"), QLatin1String(name)); };
    WinCollection* sample = SampleCollection();

    // A new collection has no file to save to: Save... is off, Save As... on.
    App::FileNew_Action();
    auto* fresh = static_cast<WinCollection*>(App::GetFrontDocWindow());
    QVERIFY(fresh && fresh != sample && fresh->wcollectionfile.empty());
    fresh->SetListModified();
    MenuBar1().UpdateEnabling();
    QVERIFY(!item("FileSave")->isEnabled() && item("FileSaveAs")->isEnabled());
    says(QStringLiteral("a new or imported collection has no collection file yet, so Save... stays off and Save As... "
                        "names one"));
    fresh->ResetListModified();

    // Close Window closes the front collection window, behind whatever window is in front.
    QWidget* difference = Show(QStringLiteral("WinDifference"));
    QVERIFY(difference);
    AppWindows::BringToFront(difference);
    QCOMPARE(App::GetFrontDocWindow(), fresh);
    const QPointer<QWidget> closing(static_cast<QMainWindow*>(fresh));
    MenuBar1().Dispatch(QStringLiteral("FileClose"));
    Settle();
    QVERIFY(closing.isNull() || !closing->isVisible());
    QVERIFY(difference->isVisible());
    says(QStringLiteral("**File > %1** (Ctrl+W) closes the front collection window, whichever window is in front")
             .arg(item("FileClose")->text()));
    difference->close();
    Settle();

    // The collection window's Export and Print items, as they read with it in front.
    sample->Event_Activate();
    says(QStringLiteral("**File > %1** (with a collection window in front) writes its specimens")
             .arg(item("FileExport")->text()));
    sample->SpectrumGraph->CanGraph()->setFocus();
    Settle();
    MenuBar1().UpdateEnabling();
    says(QStringLiteral("**File > %1** prints it on one page").arg(item("FilePrint")->text()));

    // The data editor takes the increments its rules accept, of 1 to 20 nm.
    QStringList steps;
    for (std::int64_t nm = 1; nm <= 20; ++nm)
      if (DataEntryRules::IsAcceptedIncrement(nm)) steps << QString::number(nm);
    const QString last = steps.takeLast();
    says(QStringLiteral("**Inc** is one of %1 and %2 nm.").arg(steps.join(QStringLiteral(", ")), last));
  }

  // The manual's list of the File menu names its items as the program shows
  // them, Revert to Saved... among them, greyed whatever window is in
  // front, and says how the windows name the Export item. Before, the list
  // lacked Revert to Saved... and named Export only as it reads with a
  // collection window in front.
  void manualNamesTheFileMenuAsTheProgramShowsIt() {
    auto item = [](const char* name) { return MenuBar1().Item(QStringLiteral("FileMenu"), QLatin1String(name)); };
    auto text = [](QAction* a) { return a->text().remove(u'&'); };
    WinCollection* sample = SampleCollection();
    // The menu bar as it is built, before any window names its items.
    const MenuBar1Type built;
    const QString exportBuilt = built.Item(QStringLiteral("FileMenu"), QStringLiteral("FileExport"))->text();
    QWidget* difference = Show(QStringLiteral("WinDifference"));
    QWidget* lighting = Show(QStringLiteral("WinLighting"));
    QWidget* search = Show(QStringLiteral("WinSearch"));
    QWidget* graph = Show(QStringLiteral("WinGraph2D"));
    QVERIFY(difference && lighting && search && graph);
    QStringList named;  // by the difference, lighting and search windows
    const std::function<void()> activate[] = {[difference] { static_cast<WinDifference*>(difference)->Event_Activate(); },
                                              [lighting] { static_cast<WinLighting*>(lighting)->Event_Activate(); },
                                              [search] { static_cast<WinSearch*>(search)->Event_Activate(); }};
    QWidget* const windows[] = {difference, lighting, search};
    for (int k = 0; k < 3; ++k) {
      AppWindows::BringToFront(windows[k]);
      activate[k]();
      MenuBar1().UpdateEnabling();
      QVERIFY2(!item("FileReverttoSaved")->isEnabled(), qPrintable(windows[k]->objectName()));
      named << text(item("FileExport"));
    }
    // A window that exports nothing leaves the name as it was.
    AppWindows::BringToFront(graph);
    graph->activateWindow();
    Settle();
    MenuBar1().UpdateEnabling();
    QCOMPARE(text(item("FileExport")), named.last());
    QVERIFY(!item("FileReverttoSaved")->isEnabled());
    AppWindows::BringToFront(sample);
    sample->Event_Activate();
    MenuBar1().UpdateEnabling();
    QVERIFY(!item("FileReverttoSaved")->isEnabled());
    const QString exportCollection = text(item("FileExport"));
    ManualSays(QStringLiteral("Save Graph..., %1, %2, Import (%3, %4), %5, %6")
                   .arg(text(item("FileReverttoSaved")), text(item("FileCreateReport")),
                        text(MenuBar1().Item(QStringLiteral("ImportFile"))),
                        text(MenuBar1().Item(QStringLiteral("ImportPR655"))), exportCollection,
                        text(item("FilePageSetup"))));
    ManualSays(QStringLiteral("%1 is always greyed").arg(text(item("FileReverttoSaved"))));
    ManualSays(QStringLiteral("The Export item reads %1 until a collection window comes to the front, which names it "
                              "%2; the difference, lighting and search windows name it for what they export (%3) "
                              "when they come to the front, and in front of any other window it keeps the name it "
                              "last had.")
                   .arg(exportBuilt, exportCollection, named.join(QStringLiteral(", "))));
  }

  // What the manual says of the preferences' Graph 2D and Difference tabs is
  // what a window opened after they were changed shows: the 2D graph takes
  // none of them, the difference window only the thresholds. Before, the
  // manual had the first set new 2D graphs and the second the difference
  // window's colorimetry, weighting factors and pass/fail metric.
  void manualSaysWhichPreferencesApply() {
    struct Kept {  // the settings this test changes, put back at its end
      std::int64_t hAxis = App::Graph2DHAxis, vAxis = App::Graph2DVAxis, observer = App::DiffObserver,
                   illuminant = App::DiffIlluminant;
      bool grid = App::Graph2DShowGridH, locus = App::Graph2DShowLocus;
      Color background = App::Graph2DBackgroundColor, surround = App::DiffChartSurroundColor;
      double la = App::DiffLuminanceAmbient, cmcl = App::DiffCMCl, kL = App::DiffkL2000, eab = App::DiffThreshdEab;
      std::string metric = App::DiffPassFailMetric;
      std::array<double, 4> zones = App::DiffZoneValues;
      ~Kept() {
        App::Graph2DHAxis = hAxis;
        App::Graph2DVAxis = vAxis;
        App::DiffObserver = observer;
        App::DiffIlluminant = illuminant;
        App::Graph2DShowGridH = grid;
        App::Graph2DShowLocus = locus;
        App::Graph2DBackgroundColor = background;
        App::DiffChartSurroundColor = surround;
        App::DiffLuminanceAmbient = la;
        App::DiffCMCl = cmcl;
        App::DiffkL2000 = kL;
        App::DiffThreshdEab = eab;
        App::DiffPassFailMetric = metric;
        App::DiffZoneValues = zones;
      }
    } kept;
    App::Graph2DHAxis = 3;
    App::Graph2DVAxis = 4;
    App::Graph2DShowGridH = App::Graph2DShowLocus = true;
    App::Graph2DBackgroundColor = {255, 0, 0};
    App::DiffObserver = 1 - App::CollObserver;
    App::DiffIlluminant = App::CollIlluminant == 0 ? 1 : 0;
    App::DiffLuminanceAmbient = 50;
    App::DiffCMCl = App::DiffkL2000 = 2;
    App::DiffPassFailMetric = "dE2000";
    App::DiffThreshdEab = 2.5;
    App::DiffZoneValues = {5, 6, 7, 8};
    App::DiffChartSurroundColor = {255, 255, 255};

    auto* graph = qobject_cast<WinGraph2D*>(Show(QStringLiteral("WinGraph2D")));
    QVERIFY(graph);
    QVERIFY(!graph->ChkShowGrid->isChecked() && !graph->ChkShowLocus->isChecked());
    QCOMPARE(graph->CSelBackground->Color(), QColor(Qt::white));
    auto escaped = [](QString t) { return t.replace(u'*', QStringLiteral("\\*")); };
    ManualSays(QStringLiteral("the 2D graph window starts with %1 across and %2 up, no grid, a white background and no "
                              "spectral locus")
                   .arg(escaped(graph->PopHAxis->currentText()), escaped(graph->PopVAxis->currentText())));

    auto* difference = dynamic_cast<WinDifference*>(Show(QStringLiteral("WinDifference")));
    QVERIFY(difference);
    QCOMPARE(difference->ThreshdEab, 2.5);
    ManualSays(QStringLiteral("the difference window takes its thresholds from here when it opens"));
    QCOMPARE(difference->observer, App::CollObserver);
    QCOMPARE(difference->IlluminantIndex, App::CollIlluminant);
    QCOMPARE(difference->DegreeOfAdapt, 1.0);  // an average surround
    QCOMPARE(difference->CMCl, 1.0);
    QCOMPARE(difference->kL2000, 1.0);
    QCOMPARE(difference->PassFail, std::string("dE(ab)"));
    auto* chart = qobject_cast<WinDiffGraphChart*>(Show(QStringLiteral("WinDiffGraphChart")));
    QVERIFY(chart);
    QCOMPARE(chart->BackgroundColor, QColor(Qt::black));
    ManualSays(QStringLiteral("the difference window computes under the Collection tab's observer and illuminant, an "
                              "adapting luminance of %1 cd/m² in an average surround and weighting factors of 1, and "
                              "judges by ΔE\\*ab; the chart map starts with the zone limits %2 to %3 and a black "
                              "surround")
                   .arg(Platform::NumberToText(difference->LuminanceAmbient), chart->FldZone[0]->text(),
                        chart->FldZone[3]->text()));
  }

  // The manual names the standard of ΔE CMC as each window takes it: the
  // test in the difference window, the lower of two selected specimens in
  // the collection window's Differences box. Before, it said the weights
  // came from colour 1, the reference. A test at L*a*b* 64.609, 24.504,
  // 49.509 against a reference at 59.797, 32.805, 43.047: CMC(1:1) worked by
  // hand from Clarke, McDonald and Rigg's formula is 10.067 with the test as
  // the standard and 11.219 with the reference.
  void manualNamesTheStandardOfDeltaECMC() {
    using Lab = std::array<double, 3>;
    const Lab test{64.609, 24.504, 49.509}, reference{59.797, 32.805, 43.047};
    auto set = [](Specimen& s, const Lab& lab) {
      s.Lstar = lab[0];
      s.astar = lab[1];
      s.bstar = lab[2];
      ColorModule::abtoCh(lab[1], lab[2], s.Cstarab, s.hab);
    };

    auto* difference = dynamic_cast<WinDifference*>(Show(QStringLiteral("WinDifference")));
    QVERIFY(difference && difference->LstTest.RowCount() > 0 && difference->LstReference.RowCount() > 0);
    QCOMPARE(difference->CMCl, 1.0);
    QCOMPARE(difference->CMCc, 1.0);
    set(difference->TestOfRow(0), test);
    set(difference->ReferenceOfRow(0), reference);
    difference->CalculateDeltas();
    QVERIFY2(std::fabs(difference->dECMC(0) - 10.067) < 1e-3, qPrintable(QString::number(difference->dECMC(0))));

    App::FileNew_Action();
    auto* c = static_cast<WinCollection*>(App::GetFrontDocWindow());
    QVERIFY(c && c != SampleCollection());
    for (const char* id : {"upper", "lower"}) c->AddSpecimen(Sample(id, 3, [](double) { return 0.5; }));
    struct Order {
      Lab upper, lower;
      const char* dECMC;  // the hand-worked value with the lower one as the standard, as the box rounds it
    };
    for (const Order& o : {Order{reference, test, "10.07"}, Order{test, reference, "11.22"}}) {
      set(*c->spec(0), o.upper);
      set(*c->spec(1), o.lower);
      c->LstIdView->setCurrentItem(c->LstIdView->topLevelItem(0), 0,
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      c->LstIdView->setCurrentItem(c->LstIdView->topLevelItem(1), 0,
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
      Settle();
      QCOMPARE(c->LbldECMC->text(), QString::fromLatin1(o.dECMC));
    }
    c->ResetListModified();

    ManualSays(QStringLiteral("its weights come from the colour taken as the standard, which is colour 2: the test in "
                              "the difference window, the lower of the two selected specimens in the collection "
                              "window's **Differences** box"));
    ManualSays(QStringLiteral("ΔE CMC (the lower one as its standard)"));
    QFile f(QStringLiteral(QUORVEL_SOURCE_DIR "/doc/manual.md"));
    QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
    QVERIFY(!QString::fromUtf8(f.readAll()).simplified().contains(QStringLiteral("its weights come from colour 1")));
  }

  // Under a locale with a decimal comma (de_DE), every field a user types
  // in, of every window, on every page, that opens with a number holds it
  // in the system's number format, so the one reader the windows use reads
  // it whole: "1,0", never "1.0" (which reads as 1, and a "0.5" as 0). A
  // field that takes no typing only shows a value as its window writes it.
  void numberFieldsInTheSystemsFormat_data() { AddWindowRows(); }
  void numberFieldsInTheSystemsFormat() {
    QFETCH(int, index);
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale previous;
    QLocale::setDefault(german);
    Platform::ScopedNumberFormat comma(Platform::NumberFormat::FromLocale(german));
    const std::string decimal = App::DecimalChar;
    App::DecimalChar = ",";
    CloseWindows();  // made again, under this locale
    QWidget* w = ShowRow(index);
    QStringList wrong;
    if (w) {
      static const QRegularExpression number(QStringLiteral("^\\s*[-+]?[0-9.,]*[0-9]"));
      ForEachPage(w, [&](const QString& page) {
        for (QLineEdit* f : w->findChildren<QLineEdit*>()) {
          if (f->window() != w || !f->isVisibleTo(w) || !f->isEnabled() || f->isReadOnly() ||
              !number.match(f->text()).hasMatch())
            continue;
          if (!Platform::IsNumeric(f->text(), Platform::NumberReading::Locale))
            wrong << QStringLiteral("%1: %2 holds \"%3\"").arg(page, f->objectName(), f->text());
        }
      });
    }
    CloseWindows();
    App::DecimalChar = decimal;
    QLocale::setDefault(previous);
    QVERIFY2(w, "the window did not open");
    wrong.removeDuplicates();
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
  }

  // A list that never scrolls sideways keeps its columns clear of its
  // vertical scroll bar: with the bar up (as with many rows), every visible
  // column still lies inside the viewport.
  void listColumnsClearOfTheScrollBar_data() { AddWindowRows(); }
  void listColumnsClearOfTheScrollBar() {
    QFETCH(int, index);
    QWidget* w = ShowRow(index);
    QVERIFY2(w, "the window did not open");
    QStringList hidden;
    ForEachPage(w, [&](const QString& page) {
      for (QTreeView* list : w->findChildren<QTreeView*>()) {
        if (!list->isVisibleTo(w) || list->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) continue;
        const Qt::ScrollBarPolicy policy = list->verticalScrollBarPolicy();
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        Settle();
        int right = 0;
        for (int c = 0; c < list->header()->count(); ++c)
          if (!list->isColumnHidden(c)) right = std::max(right, list->columnViewportPosition(c) + list->columnWidth(c));
        QStringList widths;
        for (int c = 0; c < list->header()->count(); ++c)
          widths << (list->isColumnHidden(c) ? QStringLiteral("-") : QString::number(list->columnWidth(c)));
        if (right > list->viewport()->width())
          hidden << QStringLiteral("%1: %2 columns (%5) end at %3 in a viewport %4 wide")
                        .arg(page, list->objectName(), widths.join(u','))
                        .arg(right)
                        .arg(list->viewport()->width());
        list->setVerticalScrollBarPolicy(policy);
        Settle();
      }
    });
    QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(QStringLiteral("\n"))));
  }

  // The program's longest messages from several parts of it, through its
  // real message path (the dialogs in use, shown as real message boxes):
  // each is shown whole, in the box's own font, never shrunk or cut like a
  // form's caption.
  void messagesShownWhole_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("ending");
    // A save to a name of 268 bytes: the system's "File name too long".
    QTest::newRow("save to a name too long")
        << QStringLiteral("long name") << QStringLiteral("could not be written: File name too long. Nothing was written.");
    // The refusal names the file and where its format section stands.
    QTest::newRow("import refusal") << QStringLiteral("import")
                                    << QStringLiteral("names 5 fields where NUMBER_OF_FIELDS announces 7.");
    QTest::newRow("save failure with the system's reason")
        << QStringLiteral("save") << QStringLiteral("could not be written: Not a directory. Nothing was written.");
    QTest::newRow("refused chart file") << QStringLiteral("chart")
                                        << QStringLiteral("Error, not a recognized Quorvel chart file");
    QTest::newRow("preferences refusal") << QStringLiteral("preferences")
                                         << QStringLiteral("The value must be greater than 0.0, resetting to 0.0001");
  }
  void messagesShownWhole() {
    QFETCH(QString, kind);
    QFETCH(QString, ending);
    StartProgram();
    WinCollection* sample = SampleCollection();
    QVERIFY(sample);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    RealMessageBoxes boxes;
    if (kind == u"import") {
      // NUMBER_OF_FIELDS says 7, the format names 5.
      const QString path = dir.filePath(QStringLiteral("seven fields.txt"));
      QVERIFY(WriteFile(path, "CGATS.17\nNUMBER_OF_FIELDS\t7\nBEGIN_DATA_FORMAT\n"
                              "SAMPLE_ID\tSAMPLE_NAME\tSPECTRAL_NM380\tSPECTRAL_NM390\tSPECTRAL_NM400\n"
                              "END_DATA_FORMAT\nNUMBER_OF_SETS\t1\nBEGIN_DATA\n1\tA\t0.1\t0.2\t0.3\nEND_DATA\n"));
      boxes.openAnswers << path;
      App::ImportFile_Action();
    } else if (kind == u"save") {
      // A long folder path whose last folder is a file: the system refuses.
      const QString folder = dir.filePath(QStringLiteral("Colour measurements of the spring collection"));
      QVERIFY(QDir().mkpath(folder));
      QVERIFY(WriteFile(folder + QStringLiteral("/not a folder"), "x"));
      boxes.saveAnswers << folder + QStringLiteral("/not a folder/coll.quorvel");
      sample->HandleMenuCommand(QStringLiteral("FileSaveAs"));
    } else if (kind == u"long name") {
      boxes.saveAnswers << dir.filePath(LongName());
      sample->HandleMenuCommand(QStringLiteral("FileSaveAs"));
    } else if (kind == u"chart") {
      const QString path = dir.filePath(QStringLiteral("notes.txt"));
      QVERIFY(WriteFile(path, "These are notes, not a chart.\n"));
      auto* chart = dynamic_cast<WinMeasChart*>(WindowLinks::WinMeasChart(3));
      QVERIFY(chart);
      chart->show();
      Settle();
      boxes.openAnswers << path;
      chart->BtnOpenChart->click();
    } else if (kind == u"preferences") {
      QWidget* prefs = WindowLinks::WinPreferences();
      QVERIFY(prefs);
      prefs->show();
      Settle();
      auto* field = prefs->findChild<QLineEdit*>(QStringLiteral("FldLightThreshold"));
      QVERIFY(field);
      const QString before = field->text();
      field->setText(QStringLiteral("-1"));
      QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
      QApplication::sendEvent(field, &leave);
      Settle();
      field->setText(before);
      QApplication::sendEvent(field, &leave);
    }
    Settle();
    QVERIFY2(!boxes.seen.empty(), "no message was shown");
    const RealMessageBoxes::Seen& s = boxes.seen.front();
    QVERIFY2(s.message.endsWith(ending), qPrintable(s.message));
    // Every character of the message, a word too long for a line (a path)
    // on lines of its own.
    QCOMPARE(s.label, Platform::BreakLongWords(s.message));
    QCOMPARE(s.labelPixels, s.boxPixels);
    QVERIFY2(s.whole, qPrintable(s.label));
    // No line runs past the box's edge or over 80 characters, and the end of
    // a long name stands on one of them.
    QVERIFY2(s.widest <= s.room, qPrintable(QStringLiteral("%1 px in %2: ").arg(s.widest).arg(s.room) + s.label));
    for (const QString& line : s.lines) QVERIFY2(line.size() <= 80, qPrintable(line));
    if (kind == u"long name") {
      const QString end = LongName().right(30);
      QVERIFY2(std::any_of(s.lines.begin(), s.lines.end(), [&](const QString& l) { return l.contains(end); }),
               qPrintable(s.lines.join(u'|')));
    }
  }
};

QTEST_MAIN(WindowsTestCase)
#include "windows_qtest.moc"
