// SPDX-License-Identifier: MIT
// The waits on the tick counter (the drivers' fixed pauses, their read loops,
// the wait for a press of the instrument's button) on the real counter: a
// wait of seconds must not hold a core, so each one looks at the counter about
// once a tick and sleeps in between instead of looking again at once.
//
// Each case waits a few real ticks; what is checked is how many times the wait
// looked (one background yield per look), never how long it took, so a busy
// machine cannot change the outcome: a sleeping wait looks at most once for
// each tick it lasts (a late wake-up only makes fewer looks), while one that
// spins looks thousands of times a tick.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "colour/spec_module.h"
#include "instruments/instrument_errors.h"
#include "instruments/serial_link.h"
#include "instruments/serial_transport.h"
#include "instruments/tick_clock.h"
#include "platform/ticks.h"

namespace {

// A port with an instrument that never answers.
class SilentPort : public SerialTransport {
 public:
  bool OpenPort(std::int64_t) override { return true; }
  void Close() override {}
  bool IsOpen() const override { return true; }
  void Flush() override {}
  bool Write(const std::string&) override { return true; }
  void WaitWritten() override {}
  std::string ReadAvailable() override { return {}; }
  bool Lost() const override { return false; }
  std::string Name() const override { return "silent"; }
};

// Counts the looks of a wait through the background yield, on the real counter.
struct CountedYields {
  int yields = 0;
  Platform::YieldHook saved;
  CountedYields() : saved(Platform::SetYieldHook([this] { ++yields; })) {}
  ~CountedYields() { Platform::SetYieldHook(saved); }
};

}  // namespace

TEST(TickWaits, LookAboutOnceATickAndSleepInBetween) {
  ASSERT_FALSE(Platform::TicksReplaced());
  constexpr std::int64_t kTicks = 6;  // a tenth of a second
  const struct {
    const char* wait;
    std::function<void()> run;
  } cases[] = {
      {"SpecModule::Wait", [] { SpecModule::Wait(kTicks); }},
      {"a driver's fixed pause", [] { InstrumentTiming::Wait(kTicks); }},
      {"a read loop on a silent instrument",
       [] {
         SilentPort port;
         std::string reply;
         EXPECT_THROW(SerialLink::ReadUntil(port, reply, [](const std::string&) { return false; }, kTicks, "PR-655",
                                            "reply"),
                      InstrumentError);
       }},
      {"the wait for the instrument's button", [] { InstrumentTiming::Doze(kTicks); }},
  };
  for (const auto& c : cases) {
    CountedYields counted;
    const std::int64_t start = Platform::Ticks();
    c.run();
    const std::int64_t lasted = Platform::Ticks() - start;
    EXPECT_GE(lasted, kTicks) << c.wait;
    // At most one look for each tick the wait saw begin, and the first and last.
    EXPECT_LE(counted.yields, lasted + 2) << c.wait;
  }
}

// Every window that holds controls for a driver call's length keeps a watch of
// its own: each is told as the first call begins and the last ends, one made
// during a call learns of it at once, and one that has ended hears nothing.
TEST(DriverCallWatch, EachWatcherIsToldForAsLongAsItsWatchLives) {
  std::string heard;
  auto a = DriverCall::WatchBusy([&heard](bool busy) { heard += busy ? "A+" : "A-"; });
  DriverCall::Watch b = DriverCall::WatchBusy([&heard](bool busy) { heard += busy ? "B+" : "B-"; });
  {
    DriverCall outer;
    DriverCall nested;  // a call the driver makes inside its own tells nobody again
    auto c = DriverCall::WatchBusy([&heard](bool busy) { heard += busy ? "C+" : "C-"; });
    b.Reset();
  }
  EXPECT_EQ(heard, "A+B+C+A-");
  {
    DriverCall again;
  }
  EXPECT_EQ(heard, "A+B+C+A-A+A-");
}

// What waits for the calls under way runs once none is: a call that began
// before the event loop came round to it is waited for as well.
TEST(DriverCallWhenIdle, WaitsAlsoForACallBegunBeforeItsTurn) {
  ASSERT_NE(QCoreApplication::instance(), nullptr);
  std::string heard;
  {
    DriverCall first;
    DriverCall::WhenIdle([&heard] { heard += "idle"; });
    EXPECT_EQ(heard, "");
  }
  {
    DriverCall second;  // its wait lets the events through
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, "");
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(heard, "idle");
  DriverCall::WhenIdle([&heard] { heard += ", at once"; });
  EXPECT_EQ(heard, "idle, at once");
}
