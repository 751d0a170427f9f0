#pragma once
// Waits of the drivers, and the guard that keeps a driver call from being
// re-entered.
//
// The fixed waits are SpecModule::Wait on the platform tick counter (60 ticks
// a second, platform/ticks.h), which tests replace so that the instruments'
// waits of up to 15 s pass at once. Read loops let pending user-interface
// events run on each pass (YieldOnce) and end at a time limit counted on the
// same counter. Every one of them sleeps between its looks at the counter
// (Platform::PauseForTick): a wait holds no core.
#include <cstdint>
#include <functional>

namespace InstrumentTiming {

constexpr std::int64_t kTicksPerSecond = 60;

std::int64_t Ticks();
// A fixed wait of `ticks` (SpecModule::Wait).
void Wait(std::int64_t ticks);
// One pass of a read loop: pending events run, then the pause until the next tick.
void YieldOnce();
// One pass of a wait on a person (a press of the instrument's own button):
// pending events run, then the thread sleeps `ticks` (tick by tick) instead
// of looking again at once.
void Doze(std::int64_t ticks);

// A time limit counted on the tick counter.
class Deadline {
 public:
  explicit Deadline(std::int64_t ticks);
  bool Expired() const;

 private:
  std::int64_t end_;
};

}  // namespace InstrumentTiming

// Marks a driver call that talks to a device and may wait. A call started
// from a handler that runs during a wait of another call throws
// InstrumentBusyError instead of interleaving two exchanges on one port or
// one library device; calls nested by the drivers themselves are fine.
// Windows ask Busy() and ignore clicks and ticks that arrive meanwhile.
class DriverCall {
 public:
  DriverCall();
  ~DriverCall();
  DriverCall(const DriverCall&) = delete;
  DriverCall& operator=(const DriverCall&) = delete;
  static bool Busy();
  // Runs `f` once no driver call is under way: at once when none is;
  // otherwise from the event loop after the last call under way has ended,
  // so that the action which made it has dealt with what it met first.
  static void WhenIdle(std::function<void()> f);
  // Runs `f` with true as the first call begins and with false as the last
  // one ends, so that a window can hold back for that time a control whose
  // change would alter what the call under way is for. Any number of
  // watchers, each for as long as the Watch handed back lives (every window
  // that holds controls keeps its own); one made while a call is under way is
  // told so at once. `f` must not call a driver.
  class Watch {
   public:
    Watch() = default;
    Watch(Watch&& o) noexcept;
    Watch& operator=(Watch&& o) noexcept;
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;
    ~Watch();
    void Reset();

   private:
    friend class DriverCall;
    explicit Watch(int id) : id_(id) {}
    int id_ = 0;
  };
  [[nodiscard]] static Watch WatchBusy(std::function<void(bool busy)> f);
};
