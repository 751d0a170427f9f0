// SPDX-License-Identifier: MIT
#include "platform/default_button.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace Platform {

namespace {

constexpr char kObjectName[] = "DefaultButtonKeys";

// Watches the window: a key press reaches it only when the focused control
// (and every control between) left it unaccepted.
class DefaultButtonKeys : public QObject {
 public:
  DefaultButtonKeys(QWidget* window, QPushButton* button) : QObject(window), button_(button) {
    setObjectName(QLatin1String(kObjectName));
  }
  QPushButton* Button() const { return button_.data(); }
  void SetButton(QPushButton* button) { button_ = button; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || watched != parent()) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool returnKey = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (!returnKey || mods != Qt::NoModifier || button_.isNull()) return false;
    if (!button_->isEnabled() || !button_->isVisible()) return false;
    button_->click();
    return true;
  }

 private:
  QPointer<QPushButton> button_;
};

DefaultButtonKeys* Keys(const QWidget* window) {
  return window ? window->findChild<DefaultButtonKeys*>(QLatin1String(kObjectName), Qt::FindDirectChildrenOnly)
                : nullptr;
}

}  // namespace

void SetDefaultButton(QWidget* window, QPushButton* button) {
  if (!window || !button) return;
  DefaultButtonKeys* keys = Keys(window);
  if (keys) {
    if (QPushButton* old = keys->Button(); old && old != button) old->setDefault(false);
    keys->SetButton(button);
  } else {
    keys = new DefaultButtonKeys(window, button);
    window->installEventFilter(keys);
  }
  // Outside a dialog this only draws the button as the default one; the
  // filter above does the pressing. No other button takes Return for itself.
  button->setAutoDefault(false);
  button->setDefault(true);
}

QPushButton* DefaultButton(const QWidget* window) {
  const DefaultButtonKeys* keys = Keys(window);
  return keys ? keys->Button() : nullptr;
}

}  // namespace Platform
