#pragma once
// The tick counter of waits: 60 ticks a second since the program started, the
// background yield a wait calls on each pass, and the pause between passes.
// Plain C++ (no Qt) so that every layer can wait on it; tests install their own
// counter, which makes a wait finish without real time passing:
//
//   ScopedTickSource fake([&] { return now += 1; });
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <utility>

namespace Platform {

using TickSource = std::function<std::int64_t()>;
using YieldHook = std::function<void()>;

namespace detail {
using Tick = std::chrono::duration<std::int64_t, std::ratio<1, 60>>;
inline std::chrono::steady_clock::time_point SteadyStart() {
  static const auto start = std::chrono::steady_clock::now();
  return start;
}
inline std::int64_t SteadyTicks() {
  const auto start = SteadyStart();
  return std::chrono::duration_cast<Tick>(std::chrono::steady_clock::now() - start).count();
}
// Sleeps until the real counter's next tick begins.
inline void SleepToNextTick() {
  const auto start = SteadyStart();
  std::this_thread::sleep_until(start + Tick(SteadyTicks() + 1));
}
inline TickSource& TickSlot() {
  static TickSource s;
  return s;
}
inline YieldHook& YieldSlot() {
  static YieldHook y;
  return y;
}
}  // namespace detail

// Ticks (1/60 s) since the first call; never goes back.
inline std::int64_t Ticks() {
  auto& s = detail::TickSlot();
  return s ? s() : detail::SteadyTicks();
}

// Lets other threads and processes run during a busy loop; processes no events.
inline void BackgroundYield() {
  auto& y = detail::YieldSlot();
  if (y) y();
  else std::this_thread::yield();
}

// Whether a test's counter stands in for the real one.
inline bool TicksReplaced() { return static_cast<bool>(detail::TickSlot()); }

// The pause of every wait on the counter between two of its looks: other
// threads and processes run (the background yield) and, on the real counter,
// the thread then sleeps until the next tick instead of looking again at once,
// so a wait of seconds holds no core. A test's counter moves on by itself
// (with each reading or each yield), so under it nothing sleeps.
inline void PauseForTick() {
  BackgroundYield();
  if (!TicksReplaced()) detail::SleepToNextTick();
}

// Installs a counter (an empty function restores the real one); returns the previous.
inline TickSource SetTickSource(TickSource s) { return std::exchange(detail::TickSlot(), std::move(s)); }
inline YieldHook SetYieldHook(YieldHook y) { return std::exchange(detail::YieldSlot(), std::move(y)); }

class ScopedTickSource {
 public:
  explicit ScopedTickSource(TickSource s) : saved_(SetTickSource(std::move(s))) {}
  ~ScopedTickSource() { SetTickSource(std::move(saved_)); }
  ScopedTickSource(const ScopedTickSource&) = delete;
  ScopedTickSource& operator=(const ScopedTickSource&) = delete;

 private:
  TickSource saved_;
};

}  // namespace Platform
