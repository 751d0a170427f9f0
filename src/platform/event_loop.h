#pragma once
// Letting pending events run from inside a long handler.
#include <functional>

namespace Platform {

// Processes the events that are pending now, once, and returns (the framework's
// "let pending events run"). Does nothing without an application object.
void DoEventsOnce();

// Processes the window system's events that are pending now (a window
// mapped, exposed, minimised or closed, timers and posted events), once,
// leaving the user's input (keys, mouse) to the next full pass. Not replaced
// by the hook below. Does nothing without an application object.
void DoWindowEventsOnce();

// Tests may replace what DoEventsOnce does (an empty function restores it);
// returns the previous replacement.
std::function<void()> SetDoEventsHook(std::function<void()> hook);

// Runs `f` from the event loop, after what is pending now (at once without
// an application object).
void Post(std::function<void()> f);

}  // namespace Platform
