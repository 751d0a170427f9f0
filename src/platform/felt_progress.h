// SPDX-License-Identifier: MIT
#pragma once
// Work on the main thread long enough to be felt (an import, a paste of many
// specimens): the windows are let repaint a few times a second while it runs,
// and from half a second on a progress says how far it has come. Timed on the
// tick counter, so a test moves the time itself.
#include <cstdint>
#include <functional>

#include "platform/ticks.h"

namespace Platform {

class FeltProgress {
 public:
  struct Hooks {
    std::function<void()> keepDrawn;                    // let the windows repaint
    std::function<void(std::int64_t perMille)> progress;  // show how far the work has come
    std::function<void()> progressEnd;                  // once, after a progress was shown
  };
  // Half a second before a progress is shown, a sixth of a second between
  // two repaints.
  static constexpr std::int64_t kShowAfterTicks = 30, kEveryTicks = 10;

  explicit FeltProgress(Hooks hooks) : hooks_(std::move(hooks)), start_(Ticks()), last_(start_) {}
  ~FeltProgress() { End(); }
  FeltProgress(const FeltProgress&) = delete;
  FeltProgress& operator=(const FeltProgress&) = delete;

  // After each piece of the work; perMille() (0 to 1000) is asked only when
  // the progress is shown.
  template <class PerMille>
  void Step(PerMille perMille) {
    const std::int64_t now = Ticks();
    if (now - last_ < kEveryTicks) return;
    last_ = now;
    if (hooks_.progress && now - start_ >= kShowAfterTicks) {
      shown_ = true;
      hooks_.progress(perMille());
    }
    if (hooks_.keepDrawn) hooks_.keepDrawn();
  }
  // The work is done: a progress shown is closed.
  void End() {
    if (!shown_) return;
    shown_ = false;
    if (hooks_.progressEnd) hooks_.progressEnd();
  }

 private:
  Hooks hooks_;
  std::int64_t start_, last_;
  bool shown_ = false;
};

}  // namespace Platform
