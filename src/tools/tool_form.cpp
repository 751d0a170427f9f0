/*
 * Builds a tool window in two stages. SetUp gives the window its frame, menu bar and content area
 * and creates the AnchoredLayout; a Builder made on that layout then adds the controls. Each
 * control goes through Place, which names it, gives it the 10-point font and registers its design
 * rectangle, before its own font, alignment or state is applied.
 */
#include "tools/tool_form.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

#include "app/app_qt.h"
#include "app/menu_bar.h"

namespace ToolForm {

QFont Font(int points, bool bold) {
  QFont f;
  f.setPointSize(points);
  // Set even when false: a weight set explicitly is not inherited, so a plain control inside a
  // bold group box stays plain.
  f.setBold(bold);
  return f;
}

QWidget* SetUp(QMainWindow* window, const Frame& frame, AnchoredLayout*& placement) {
  // Closing deletes the window, so it must be created with new, and pointers to it or its controls
  // dangle afterwards.
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle(frame.title);
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint;
  if (frame.maximizeBox) flags |= Qt::WindowMaximizeButtonHint;
  window->setWindowFlags(flags);
  SetFrameKind(window, FrameKind::Document);
  MenuBar1().AttachTo(window);
  auto* content = new QWidget(window);
  if (frame.background.isValid()) {
    // A plain child widget does not paint its palette's window colour unless it fills its own
    // background.
    content->setAutoFillBackground(true);
    QPalette pal = content->palette();
    pal.setColor(QPalette::Window, frame.background);
    content->setPalette(pal);
  }
  window->setCentralWidget(content);
  content->resize(frame.size);
  placement = new AnchoredLayout(content, frame.size);
  const int bar = window->menuBar() ? window->menuBar()->sizeHint().height() : 0;
  // The frame's size covers the content only, so the menu bar's height is added: a 400 by 300 form
  // under a 22-pixel bar needs a 400 by 322 window.
  const QSize whole(frame.size.width(), frame.size.height() + bar);
  if (!frame.resizable) {
    window->setFixedSize(whole);
  } else if (frame.fixedWidth) {
    window->setMinimumSize(whole);
    window->setMaximumSize(whole.width(), 32000);
    window->resize(whole);
  } else {
    // Unless the window says otherwise, never smaller than the form: every
    // control stays whole and in view. A smaller minimum shows the part of
    // the form that fits, nothing moving.
    window->setMinimumSize(frame.minimum.isEmpty() ? whole : frame.minimum);
    window->setMaximumSize(32000, 32000);
    window->resize(whole);
  }
  return content;
}

void Builder::Name(QWidget* w, const QString& name) {
  w->setObjectName(name);
  w->setFont(Font(10));
}

QLabel* Builder::Label(QWidget* parent, const QString& name, const QString& text, const QRect& r, Qt::Alignment align,
                       bool bold, QColor colour) {
  auto* l = Place(new QLabel(text, parent), name, r);
  l->setFont(Font(10, bold));
  l->setAlignment(align | Qt::AlignVCenter);
  l->setTextInteractionFlags(Qt::NoTextInteraction);
  if (colour.isValid()) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
  }
  return l;
}

QLineEdit* Builder::Field(QWidget* parent, const QString& name, const QString& text, const QRect& r,
                          Qt::Alignment align) {
  auto* f = Place(new QLineEdit(text, parent), name, r);
  f->setAlignment(align | Qt::AlignVCenter);
  return f;
}

QComboBox* Builder::Popup(QWidget* parent, const QString& name, const QStringList& items, const QRect& r, int selected) {
  auto* c = Place(new QComboBox(parent), name, r);
  c->addItems(items);
  // Must follow addItems, since an index means nothing in an empty list; -1 leaves nothing
  // selected.
  c->setCurrentIndex(selected);
  return c;
}

QPushButton* Builder::Button(QWidget* parent, const QString& name, const QString& caption, const QRect& r, int points,
                             bool bold) {
  auto* b = Place(new QPushButton(caption, parent), name, r);
  b->setFont(Font(points, bold));
  b->setAutoDefault(false);
  return b;
}

QGroupBox* Builder::Group(QWidget* parent, const QString& name, const QString& caption, const QRect& r, Anchors a) {
  auto* g = Place(new QGroupBox(caption, parent), name, r, a);
  g->setFont(Font(10, true));
  return g;
}

QRadioButton* Builder::Radio(QWidget* parent, const QString& name, const QString& caption, const QRect& r,
                             bool checked) {
  auto* b = Place(new QRadioButton(caption, parent), name, r);
  // Radio buttons with the same parent exclude each other, so checking this one unchecks its
  // siblings.
  b->setChecked(checked);
  return b;
}

}  // namespace ToolForm
