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
// The watchers by the number of their Watch; a watcher that goes while
// others are told is told nothing more.
std::vector<std::pair<int, std::function<void(bool)>>> g_watchers;
int g_lastWatch = 0;

void TellWatchers(bool busy) {
  std::vector<int> ids;
  ids.reserve(g_watchers.size());
  for (const auto& w : g_watchers) ids.push_back(w.first);
  for (int id : ids) {
    for (const auto& w : g_watchers) {
      if (w.first != id) continue;
      auto f = w.second;  // the watcher may end its own watch while it runs
      f(busy);
      break;
    }
  }
}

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
  if (g_busy++ == 0) TellWatchers(true);
}
DriverCall::~DriverCall() {
  if (--g_busy > 0) return;
  TellWatchers(false);
  if (g_whenIdle.empty()) return;
  // The event loop that runs them may be the wait of a call begun meanwhile:
  // then they wait for that one too.
  for (auto& f : std::exchange(g_whenIdle, {}))
    Platform::Post([f = std::move(f)]() mutable { DriverCall::WhenIdle(std::move(f)); });
}
bool DriverCall::Busy() { return g_busy > 0; }

DriverCall::Watch DriverCall::WatchBusy(std::function<void(bool)> f) {
  if (!f) return Watch();
  const int id = ++g_lastWatch;
  g_watchers.emplace_back(id, f);
  if (g_busy > 0) f(true);
  return Watch(id);
}

DriverCall::Watch::Watch(Watch&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
DriverCall::Watch& DriverCall::Watch::operator=(Watch&& o) noexcept {
  if (this != &o) {
    Reset();
    id_ = std::exchange(o.id_, 0);
  }
  return *this;
}
DriverCall::Watch::~Watch() { Reset(); }
void DriverCall::Watch::Reset() {
  if (id_ == 0) return;
  std::erase_if(g_watchers, [id = id_](const auto& w) { return w.first == id; });
  id_ = 0;
}

void DriverCall::WhenIdle(std::function<void()> f) {
  if (g_busy > 0) g_whenIdle.push_back(std::move(f));
  else f();
}
