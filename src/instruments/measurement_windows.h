#pragma once
// Where the measurement windows are reached by their names ("WinMeasSpecRefl",
// "WinMeasChartRefl", ...). Each window registers its default-instance
// accessor here; the instrument window opens, shows and closes them through
// it without knowing their classes.
#include <functional>
#include <string>

class QWidget;

namespace MeasurementWindows {

struct Entry {
  std::function<QWidget*()> existing;  // the open instance, or nullptr (never creates one)
  std::function<QWidget*()> instance;  // the instance, created on first use
};

void Register(const std::string& name, Entry entry);
void Unregister(const std::string& name);
bool Registered(const std::string& name);

// Gets the window through its accessor and shows it; false (and nothing
// shown) when no window of that name is registered.
bool Open(const std::string& name);
// Closes the window when it is open and visible; never creates it.
void CloseIfVisible(const std::string& name);
bool IsVisible(const std::string& name);

// The one rule for every measurement window that closes: a connected PR-655
// or PR-670 leaves its remote mode and its port is closed (no other
// instrument is released), and a closed port is no longer a connected
// instrument, so App::InstrumentConnected becomes false and the instrument
// window, told through the handler it sets, shows its disconnected state.
void ReleaseOnClose();
// The instrument window's handler for that (empty: none).
void SetReleasedHandler(std::function<void()> onReleased);

}  // namespace MeasurementWindows
