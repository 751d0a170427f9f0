// SPDX-License-Identifier: MIT
#pragma once
// The controls of a window that an instrument's call under way holds back
// (DriverCall::WatchBusy): those usable as the first call begins are
// disabled, so that nothing the call is for changes under it and no second
// call starts inside it, and are enabled again as the last call ends, the
// keyboard focus given back to the one that had it (disabling hands it on to
// the next control, where a key meant for the held one would do something
// else).
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "instruments/tick_clock.h"

class CallHold {
 public:
  // `controls` names the controls to hold, asked as each first call begins.
  // A call under way already holds them at once.
  explicit CallHold(std::function<std::vector<QWidget*>()> controls);
  CallHold(const CallHold&) = delete;
  CallHold& operator=(const CallHold&) = delete;

  bool Holding() const { return holding_; }
  // The window makes `control` usable or not: at once while no call is
  // under way; during one it stays disabled and takes that state as the call ends.
  void Offer(QWidget* control, bool on);
  // The window has set `control` for good during a call: its end leaves it so.
  void Unhold(const QWidget* control);

 private:
  void Hold(bool busy);

  std::function<std::vector<QWidget*>()> controls_;
  std::vector<QPointer<QWidget>> held_;
  QPointer<QWidget> focus_;
  bool holding_ = false;
  DriverCall::Watch watch_;
};
