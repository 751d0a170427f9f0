#pragma once
// The one door of the serial drivers to their port. Real ports go through
// QSerialPort; tests and the simulators of src/standins use the same class on
// a pseudo-terminal. The system's list does not hold pseudo-terminals, so a
// user adds them (the simulators' ports) in an environment variable; tests
// replace the list.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SerialTransport {
 public:
  virtual ~SerialTransport() = default;
  // False when the port cannot be opened. A port opened now starts from an
  // empty input buffer: what a device sent before (to another program, or
  // to a connection of another instrument that was refused) is not taken
  // for the start of an answer.
  bool Open(std::int64_t baud) {
    if (IsOpen()) return true;
    if (!OpenPort(baud)) return false;
    Flush();
    return IsOpen();
  }
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  virtual void Flush() = 0;                         // drops input not read yet
  virtual bool Write(const std::string& bytes) = 0;  // false when the port refused it
  virtual void WaitWritten() = 0;                   // until everything written has left
  virtual std::string ReadAvailable() = 0;          // takes in and returns everything received so far
  // The device went away (unplugged, hung up). A port that finds so closes
  // itself, so nothing keeps polling the dead device.
  virtual bool Lost() const = 0;
  virtual std::string Name() const = 0;

  // Who is told, once, that the port found its device gone and closed itself
  // while no driver was reading or writing it (from the event loop). A loss
  // that a driver's own read or write meets is not told here: that call
  // throws, and the action that made it says so. A port closed by a
  // disconnection tells nothing.
  void SetLostHandler(std::function<void()> onLost) { onLost_ = std::move(onLost); }

 protected:
  // Opens the device; true when it is open (also when it was already).
  virtual bool OpenPort(std::int64_t baud) = 0;
  void ReportLost() {
    if (!onLost_) return;
    const std::function<void()> f = std::move(onLost_);
    onLost_ = nullptr;
    f();
  }

 private:
  std::function<void()> onLost_;
};

namespace SerialPorts {

// Devices to offer besides the system's serial ports, separated by ":" as in
// PATH (QUORVEL_SERIAL_PORTS=/dev/pts/3:/dev/pts/4); the serial-instrument
// simulator prints the line to use.
inline constexpr char kPortsVariable[] = "QUORVEL_SERIAL_PORTS";
// The devices of such a list that can be offered: character devices, each
// once, at most kMaxNamedPorts of them. Anything else (an empty entry, a
// missing path, a folder, a plain file) is left out.
inline constexpr std::size_t kMaxNamedPorts = 32;
std::vector<std::string> NamedPorts(std::string_view list);

// The names of the serial ports in the system's order, then the devices of
// the environment variable above that the system did not list. Read afresh
// at each call: a device plugged in or gone since shows so.
std::vector<std::string> PortNames();
// Whether a device of that name is among the ports now.
bool Listed(const std::string& name);
// What the windows say when the port chosen is no longer among them.
std::string GoneMessage(const std::string& name);
// Replaces the list (tests, pseudo-terminals); std::nullopt restores the system's.
void SetPortNames(std::optional<std::vector<std::string>> names);

// A new, unopened connection to the device of that name (the name the
// windows show, never a place in a list); nullptr for an empty name.
std::unique_ptr<SerialTransport> Create(const std::string& name);

using Factory = std::function<std::unique_ptr<SerialTransport>(const std::string& portName)>;
// Replaces how connections are made; an empty factory restores QSerialPort.
void SetFactory(Factory factory);

std::unique_ptr<SerialTransport> CreateQtSerial(const std::string& portName);

}  // namespace SerialPorts

// Replies are bounded: no device can make the program hold more than this.
constexpr std::size_t kMaxReplyBytes = 64 * 1024;
