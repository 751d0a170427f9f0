// SPDX-License-Identifier: MIT
#include "instruments/call_hold.h"

#include <QByteArray>
#include <QLineEdit>
#include <QVariant>
#include <algorithm>
#include <utility>

struct CallHold::State {
  struct Held {
    QPointer<QWidget> control;
    bool enabled;       // the state it takes back
    bool focused;       // it had the focus, taken away for the call
    bool madeReadOnly;  // a text field with the focus: made read-only,
    bool readOnly;      // and what it was
  };
  std::function<std::vector<QWidget*>()> controls;
  std::vector<Held> held;
  bool holding = false;

  void Hold(bool busy) {
    if (busy) {
      if (holding) return;
      holding = true;
      held.clear();
      for (QWidget* c : controls()) {
        if (c == nullptr) continue;
        // The control's own state, whatever its parents'.
        const bool enabled = !c->testAttribute(Qt::WA_ForceDisabled);
        const bool focused = c->window()->focusWidget() == c;
        auto* field = qobject_cast<QLineEdit*>(c);
        if (focused && field != nullptr) {
          held.push_back({c, enabled, false, true, field->isReadOnly()});
          field->setReadOnly(true);
          continue;
        }
        held.push_back({c, enabled, focused, false, false});
        if (focused) c->clearFocus();
        c->setEnabled(false);
      }
      return;
    }
    if (!holding) return;
    holding = false;
    for (const Held& h : std::exchange(held, {})) {
      if (!h.control) continue;
      if (h.madeReadOnly) {
        static_cast<QLineEdit*>(h.control.data())->setReadOnly(h.readOnly);
        continue;
      }
      h.control->setEnabled(h.enabled);
      if (h.focused && h.enabled && h.control->isVisible() && h.control->window()->focusWidget() == nullptr)
        h.control->setFocus(Qt::OtherFocusReason);
    }
  }
};

CallHold::CallHold(std::function<std::vector<QWidget*>()> controls) : state_(std::make_shared<State>()) {
  state_->controls = std::move(controls);
  watch_ = DriverCall::WatchBusy([state = state_](bool busy) { state->Hold(busy); });
}

DriverCall::Watch CallHold::Controls(std::vector<QWidget*> controls) {
  auto state = std::make_shared<State>();
  state->controls = [controls = std::move(controls)] { return controls; };
  return DriverCall::WatchBusy([state](bool busy) { state->Hold(busy); });
}

bool CallHold::Holding() const { return state_->holding; }

void CallHold::Offer(QWidget* control, bool on) {
  if (!state_->holding) {
    control->setEnabled(on);
    return;
  }
  auto& held = state_->held;
  const auto it = std::find_if(held.begin(), held.end(), [control](const State::Held& h) { return h.control == control; });
  if (it != held.end() && it->madeReadOnly) {
    control->setEnabled(on);  // a field held read-only stays usable
    return;
  }
  control->setEnabled(false);
  if (it != held.end()) it->enabled = on;
  else held.push_back({control, on, false, false, false});
}

void CallHold::Unhold(const QWidget* control) {
  std::erase_if(state_->held, [control](const State::Held& h) { return h.control == control; });
}

void WhenCallsHaveEnded(QObject* owner, const char* what, std::function<void()> f) {
  const QByteArray asked = QByteArrayLiteral("quorvelAfterCalls_") + what;
  if (owner->property(asked.constData()).toBool()) return;
  owner->setProperty(asked.constData(), true);
  DriverCall::WhenIdle([owner = QPointer<QObject>(owner), asked, f = std::move(f)] {
    if (!owner) return;
    owner->setProperty(asked.constData(), QVariant());
    f();
  });
}
