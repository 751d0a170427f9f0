// SPDX-License-Identifier: MIT
#pragma once
// The controls of a window that an instrument's call under way holds back
// (DriverCall::WatchBusy, any window's call: its waits let clicks and keys
// in), so that nothing the call is for changes under it and no second call
// starts inside it. As the first call begins each is disabled, except a text
// field with the focus, which is made read-only instead; as the last one
// ends each takes back the state it had. Disabled with the focus, a control
// would hand it on to the next one, whose focus handler would run and where
// a key meant for the held one would do something else: the focus is taken
// away for the call and given back after it.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "instruments/tick_clock.h"

class CallHold {
 public:
  // `controls` names the controls to hold, asked as each first call begins;
  // held for as long as this object lives. A call under way already holds
  // them at once.
  explicit CallHold(std::function<std::vector<QWidget*>()> controls);
  CallHold(const CallHold&) = delete;
  CallHold& operator=(const CallHold&) = delete;
  // The same for a window that sets none of them during a call: held for as
  // long as the watch handed back lives.
  [[nodiscard]] static DriverCall::Watch Controls(std::vector<QWidget*> controls);

  bool Holding() const;
  // The window makes `control` usable or not: at once while no call is
  // under way; during one it stays disabled and takes that state as the call ends.
  void Offer(QWidget* control, bool on);
  // The window has set `control` for good during a call: its end leaves it so.
  void Unhold(const QWidget* control);

 private:
  struct State;
  std::shared_ptr<State> state_;
  DriverCall::Watch watch_;
};

// What the user asked for while a driver call was under way (a close, a
// command), done by `f` once no call is under way (DriverCall::WhenIdle):
// once, however often it is asked meanwhile, for `owner` and `what`; not at
// all when `owner` has gone by then.
void WhenCallsHaveEnded(QObject* owner, const char* what, std::function<void()> f);
