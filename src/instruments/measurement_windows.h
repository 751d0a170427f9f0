#pragma once
// Where the measurement windows are reached by their names ("WinMeasSpecRefl",
// "WinMeasChartRefl", ...). Each window registers its default-instance
// accessor here; the instrument window opens, shows and closes them through
// it without knowing their classes.
#include <exception>
#include <functional>
#include <string>

class QWidget;
class SerialTransport;

namespace MeasurementWindows {

// What an open measuring window is told of its instrument.
enum class Link {
  Connected,  // connected (again) after it was lost or closed
  Lost,       // it went away
  Closed,     // its port was closed as another measuring window closed
};

struct Entry {
  std::function<QWidget*()> existing;  // the open instance, or nullptr (never creates one)
  std::function<QWidget*()> instance;  // the instance, created on first use
  // The open window, if any, is told that the instrument went away or its
  // port was closed (it stops measuring and offers nothing that needs the
  // instrument) or that it is connected again after that (it offers its
  // measuring again). Empty: nothing.
  std::function<void(Link link)> connection;
};

// The entry of a window class with static Existing() and Instance() and an
// InstrumentConnection(Link) of its own.
template <typename W>
Entry EntryOf() {
  return {[]() -> QWidget* { return W::Existing(); }, []() -> QWidget* { return W::Instance(); },
          [](Link link) {
            if (W* w = W::Existing()) w->InstrumentConnection(link);
          }};
}

void Register(const std::string& name, Entry entry);
void Unregister(const std::string& name);
bool Registered(const std::string& name);

// Gets the window through its accessor, shows it and makes it the active
// window (a window left by a lost instrument is told that one is connected
// again); false (and nothing shown) when no window of that name is registered.
bool Open(const std::string& name);
// An instrument is connected (again) for the kind of measuring of the window
// of that name: the window, when it is open, is told so as Open tells one
// already open, so that a window left by a lost instrument offers its
// measuring again with what it holds kept. Never creates the window.
void Connected(const std::string& name);
// The same for the window given, under whichever name it registered.
void Connected(const QWidget* window);
// Closes the window when it is open and visible; never creates it.
void CloseIfVisible(const std::string& name);
// The same, with the instrument kept: the window closes because the
// instrument goes on to measure specimens of another type, so its close
// releases nothing (ReleaseOnClose does nothing meanwhile) and a PR-655 or
// PR-670 stays connected.
void CloseKeepingInstrument(const std::string& name);
// The same for the window given (a close that waited for a reading under way).
void CloseKeepingInstrument(QWidget* window);
// A close under way keeps the instrument (CloseKeepingInstrument).
bool ClosingKeepsInstrument();
bool IsVisible(const std::string& name);

// The one rule for every measurement window that closes (`closing`): a
// connected PR-655 or PR-670 leaves its remote mode and its port is closed
// (no other instrument is released), and a closed port is no longer a
// connected instrument, so App::InstrumentConnected becomes false, every
// other open measurement window stops measuring and offers nothing that
// needs the instrument, as after a loss but with no message, and the
// instrument window, told through the handler it sets, shows its
// disconnected state.
void ReleaseOnClose(const QWidget* closing);
// The PR-655/PR-670 driver's one connection was ended by a window that does
// not measure (the memory import connects in its place, and ends the
// connection as it disconnects or closes, whoever made it): shown as
// ReleaseOnClose shows it, the instrument window showing its disconnected
// state where it showed the PR connected.
void PRClosedElsewhere();
// The one rule for an instrument that goes away, during an action of any
// window or while nothing used it: it is released (its port closed, its
// vendor session ended), App::InstrumentConnected becomes false, every open
// measurement window stops measuring and offers nothing that needs the
// instrument, the instrument window shows it not connected (through the
// handler it sets), and then the message is shown. The specimens measured
// before stay where they were delivered.
// A loss is said once: a failure met on the released instrument afterwards
// (while the message is up, by an action still under way, or by a tick or a
// click already on its way) is the same loss and changes nothing, until an
// instrument is being connected again (Connecting) or counts as connected
// (App::InstrumentConnected).
void ConnectionLost(const std::string& message);
// An instrument is being connected: a loss met from now on is a new one.
void Connecting();
// The serial port of an instrument the instrument window has connected:
// when the port finds its device gone while no action uses it, that is
// ConnectionLost at once, though nothing was asked of the instrument.
void WatchPort(SerialTransport& port, const std::string& instrument);
// What an action does with a failure its driver raised: a lost instrument
// (InstrumentLostError) is ConnectionLost, and true is returned; any other
// failure is shown as its message (InstrumentSession::FailureText).
bool ReportFailure(const std::exception& e);

// The instrument window's handler for these (empty: none); `lost` tells a
// lost instrument from a port closed (with a measurement window or elsewhere).
void SetReleasedHandler(std::function<void(bool lost)> onReleased);

}  // namespace MeasurementWindows
