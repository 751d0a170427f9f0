#include "app/shared_controls.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/dialogs.h"

// The shape takes no mouse event itself (a click on its bare face goes on to
// the window), but the controls placed on it still get theirs: marking the
// shape transparent for the mouse would hide its children from the mouse too.
RectangleShape::RectangleShape(QWidget* parent, QColor fill) : QWidget(parent), fill_(fill) {
  setFocusPolicy(Qt::NoFocus);
}

void RectangleShape::SetFillColor(QColor c) {
  fill_ = c;
  update();
}

void RectangleShape::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), fill_);
  p.setPen(BorderColor);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

ColorSelector::ColorSelector(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  resize(40, 20);
  Rectangle1 = new RectangleShape(this, QColor(204, 204, 204));
  Rectangle1->setObjectName(QStringLiteral("Rectangle1"));
  Rectangle1->setGeometry(0, 0, 40, 20);
  RctColor = new RectangleShape(Rectangle1, QColor(255, 255, 255));
  RctColor->setObjectName(QStringLiteral("RctColor"));
  RctColor->setGeometry(3, 3, 34, 14);
}

bool ColorSelector::PickColor(const QString& prompt) {
  QColor c = Color();
  if (!Dialogs::instance().SelectColor(c, prompt, window())) return false;
  SetColor(c);
  return true;
}

void ColorSelector::mousePressEvent(QMouseEvent* e) {
  e->accept();
  emit mouseDown();
}

CanvasButton::CanvasButton(QWidget* parent) : QWidget(parent) {}

void CanvasButton::SetIcon(const QImage& picture) {
  mIcon = picture;
  update();
}

void CanvasButton::SetBackdrop(const QImage& picture) {
  backdrop_ = picture;
  update();
}

void CanvasButton::TakeKeyboardFocus() { setFocusPolicy(Qt::TabFocus); }

// Space presses the button on its release, as a push button does.
void CanvasButton::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Space && focusPolicy() != Qt::NoFocus) {
    if (!e->isAutoRepeat()) spaceDown_ = true;
    e->accept();
    return;
  }
  QWidget::keyPressEvent(e);
}

void CanvasButton::keyReleaseEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Space && focusPolicy() != Qt::NoFocus) {
    e->accept();
    if (e->isAutoRepeat() || !spaceDown_) return;
    spaceDown_ = false;
    emit Action();
    return;
  }
  QWidget::keyReleaseEvent(e);
}

void CanvasButton::focusOutEvent(QFocusEvent* e) {
  spaceDown_ = false;
  QWidget::focusOutEvent(e);
}

void CanvasButton::mousePressEvent(QMouseEvent* e) {
  pressed_ = true;
  e->accept();
}

void CanvasButton::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  if (!pressed_) return;
  pressed_ = false;
  emit Action();
}

void CanvasButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!backdrop_.isNull()) p.drawImage(QPoint(0, 0), backdrop_);
  if (!mIcon.isNull()) p.drawImage(QPoint(0, 0), mIcon);
  if (hasFocus()) {
    // The toolbar is black: a light dotted frame shows where the focus is.
    p.setPen(QPen(QColor(255, 255, 255), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(1, 1, -2, -2));
  }
}
