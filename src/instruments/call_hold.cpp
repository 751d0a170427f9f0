// SPDX-License-Identifier: MIT
#include "instruments/call_hold.h"

#include <algorithm>
#include <utility>

CallHold::CallHold(std::function<std::vector<QWidget*>()> controls) : controls_(std::move(controls)) {
  watch_ = DriverCall::WatchBusy([this](bool busy) { Hold(busy); });
}

void CallHold::Hold(bool busy) {
  if (busy) {
    if (holding_) return;
    holding_ = true;
    const std::vector<QWidget*> controls = controls_();
    // The focus as it is before the first of them is disabled and hands it on.
    for (QWidget* c : controls)
      if (c != nullptr && c->window()->focusWidget() == c) focus_ = c;
    for (QWidget* c : controls) {
      // A control disabled already is off for its own reason, and stays so.
      if (c == nullptr || c->testAttribute(Qt::WA_ForceDisabled)) {
        if (c == focus_) focus_ = nullptr;
        continue;
      }
      held_.emplace_back(c);
      c->setEnabled(false);
    }
    return;
  }
  holding_ = false;
  const QPointer<QWidget> focus = std::exchange(focus_, nullptr);
  for (const QPointer<QWidget>& c : std::exchange(held_, {}))
    if (c) c->setEnabled(true);
  if (focus && focus->isEnabled() && focus->isVisible()) focus->setFocus(Qt::OtherFocusReason);
}

void CallHold::Offer(QWidget* control, bool on) {
  if (!holding_) {
    control->setEnabled(on);
    return;
  }
  Unhold(control);
  control->setEnabled(false);
  if (on) held_.emplace_back(control);
}

void CallHold::Unhold(const QWidget* control) {
  std::erase_if(held_, [control](const QPointer<QWidget>& c) { return c == control; });
  if (focus_ == control) focus_ = nullptr;
}
