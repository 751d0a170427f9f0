#pragma once
// The instrument window's dealings with the drivers, without widgets: each
// connection sequence, each release, and the calibrations that need more
// than one driver call. The window shows what these return; tests call them
// directly.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class SerialTransport;

namespace InstrumentSession {

struct ConnectOutcome {
  bool ok = false;
  std::string serial;   // the serial number shown
  std::string message;  // the failure's message box text
  bool beep = false;    // the failure is also sounded
};

// ColorEye XTH: the text before the first CR of the identification is the serial number.
// The serial instruments are opened on the port of that name; a port that is
// no longer among the system's ports is said to be gone, by its name.
ConnectOutcome ConnectXTH(const std::string& port);
struct EXactConnect : ConnectOutcome {
  std::string aperture;
};
EXactConnect ConnectEXact();
ConnectOutcome ConnectFD7();
struct I1ProConnect : ConnectOutcome {
  std::string modes;  // "AvailableMeasurementModes"
};
I1ProConnect ConnectI1Pro(void* device);
// PR-655 or PR-670 (model names the texts); `status` receives the progress texts.
struct PRConnect : ConnectOutcome {
  std::string accessory;  // the accessory in use
};
PRConnect ConnectPR(const std::string& port, const std::string& model,
                    const std::function<void(const std::string&)>& status);
ConnectOutcome ConnectSpectrolino(const std::string& port);

// Releases the instrument of that name (nothing for one not listed).
void Release(const std::string& instrument);
// The same where nothing can be done about a failure (a lost instrument, a
// window closing, a connection given up): whatever the release meets, the
// instrument counts as released.
void ReleaseAnyway(const std::string& instrument);

// The serial port the driver of that instrument holds (nullptr for the
// instruments of vendor libraries, and before a first connection).
SerialTransport* Port(const std::string& instrument);

// The instrument name of an instrument row ("i1Pro" for every i1Pro device row).
std::string InstrumentName(const std::string& row);

// The instrument list of the window's opening: one "i1Pro <serial>" entry per
// i1Pro device found (opening each), then the six fixed names. Fills
// App::i1DeviceList, App::ni1Devices, App::i1DeviceRev, and `rowDevice` with
// the device index of each i1Pro entry. A missing i1Pro library lists no
// i1Pro and says so in `problem`; the other instruments are offered all the same.
std::string GetDeviceNames(std::vector<std::int64_t>& rowDevice, std::string& problem);

// FD-7 calibration after the condition is set: waits for the instrument's
// button (at most kFD7ButtonLimit ticks, or until `cancel` is set; looked at
// every kFD7ButtonPoll ticks, sleeping in between), then calibrates and sets
// the measurement mode. Empty text on success; an FD-7 that went away
// throws InstrumentLostError.
constexpr std::int64_t kFD7ButtonLimit = 120 * 60;
constexpr std::int64_t kFD7ButtonPoll = 6;
std::string CalibrateFD7(bool reflective, const std::atomic<bool>& cancel);

// One FD-7 reading of a measurement window's timer tick: the button status
// (element 1 for the reflective windows, 0 for the light window), the
// measurement and the spectrum of `count` values. `values` changes only
// for Ok, so a failed read never yields the previous reading again. An FD-7
// that went away throws InstrumentLostError; a button status it cannot give
// throws InstrumentError.
enum class FD7Read { NoPress, Failed, Ok };
FD7Read ReadFD7(int buttonElement, std::int64_t count, double* values);

// The eXact's calibration: true when it succeeded, false when the instrument
// refused it; an eXact that went away throws InstrumentLostError.
bool CalibrateEXact();

// The text shown for a failure raised inside a driver (missing library or
// function, a device that stopped answering).
std::string FailureText(const std::exception& e);

}  // namespace InstrumentSession
