#include "instruments/tick_clock.h"

#include <utility>
#include <vector>

#include "colour/spec_module.h"
#include "instruments/instrument_errors.h"
#include "platform/event_loop.h"
#include "platform/ticks.h"

namespace {

int g_busy = 0;
int g_inWait = 0;
std::vector<std::function<void()>> g_whenIdle;  // for the end of the calls under way
std::function<void(bool)> g_watchBusy;

struct InWait {
  InWait() { ++g_inWait; }
  ~InWait() { --g_inWait; }
};

}  // namespace

namespace InstrumentTiming {

std::int64_t Ticks() { return Platform::Ticks(); }

void Wait(std::int64_t ticks) {
  InWait w;
  SpecModule::Wait(ticks);
}

void YieldOnce() {
  InWait w;
  Platform::DoEventsOnce();
  // A read loop may last many seconds: it looks again at the next tick.
  Platform::PauseForTick();
}

void Doze(std::int64_t ticks) {
  InWait w;
  Platform::DoEventsOnce();
  const Deadline d(ticks);
  do {
    Platform::PauseForTick();
  } while (!d.Expired());
}

Deadline::Deadline(std::int64_t ticks) : end_(Ticks() + ticks) {}
bool Deadline::Expired() const { return Ticks() >= end_; }

}  // namespace InstrumentTiming

DriverCall::DriverCall() {
  if (g_inWait > 0) throw InstrumentBusyError();
  if (g_busy++ == 0 && g_watchBusy) g_watchBusy(true);
}
DriverCall::~DriverCall() {
  if (--g_busy > 0) return;
  if (g_watchBusy) g_watchBusy(false);
  if (g_whenIdle.empty()) return;
  for (auto& f : std::exchange(g_whenIdle, {})) Platform::Post(std::move(f));
}
bool DriverCall::Busy() { return g_busy > 0; }

void DriverCall::WatchBusy(std::function<void(bool)> f) { g_watchBusy = std::move(f); }

void DriverCall::WhenIdle(std::function<void()> f) {
  if (g_busy > 0) g_whenIdle.push_back(std::move(f));
  else f();
}
