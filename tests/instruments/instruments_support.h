#pragma once
// Shared fixtures of the instrument tests: a tick counter that makes the
// drivers' fixed waits pass at once, the stand-in libraries' folder, and a
// simulated serial instrument listed as the only port.
//
// Nothing here depends on how fast the machine is. The tick counter moves
// only when every simulated instrument has settled, by an explicit handshake
// rather than a pause: the simulator has taken in every byte the driver
// wrote, has finished its answer (or pauses on the same tick counter), and
// every byte of its answer has reached the driver's side of the port.
#include <QTemporaryDir>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "serial_sim.h"

namespace InstrumentTest {

// While alive, every yield of a wait lets the simulated instruments settle,
// then advances the tick counter by four ticks.
class FastTicks {
 public:
  FastTicks();
  ~FastTicks();
  static std::int64_t Now();

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

// Returns once every simulated instrument has settled (a press of its button
// taken, its answer written and arrived): the handshake a test uses in place
// of waiting for the simulator's thread.
void Settle();

// The folder of the stand-in libraries (build/bin).
std::string StandinFolder();
// Points the drivers at that folder.
void UseStandins();

// A simulator whose pseudo-terminal is port 0 of the port list. The drivers
// reach it through a plain pseudo-terminal connection that counts the bytes
// it writes and reads, and its pauses run on the tick counter.
class SimulatedPort {
 public:
  explicit SimulatedPort(Standin::Protocol protocol);
  ~SimulatedPort();
  Standin::SerialSimulator& sim() { return *sim_; }
  // The instrument's own button, pressed after every byte the driver has
  // written so far (the command that armed it) has reached the instrument,
  // then settled: its answer has arrived. Tests press through here, never
  // through sim(), whose thread could otherwise take the press before the
  // arming command still on its way through the port.
  void PressButton();
  // The instrument goes away while nothing is asked of it: the simulator
  // hangs up, and the drivers' ends of its port find it as the event loop
  // finds it on a real port (each closes itself and tells its handler).
  void HangUp();

  struct Link;  // the counts of the handshake

 private:
  std::shared_ptr<Link> link_;
  std::unique_ptr<Standin::SerialSimulator> sim_;
};

// A name of the test's own for a device, as /dev/serial/by-id gives one to a
// real instrument: a link in a temporary folder. The system's serial port is
// opened under a lock file named after the name it is given, machine-wide,
// and a pseudo-terminal's number is taken again at once by other programs
// (another test beside this one may still hold the lock of a number just
// freed); the lock of a name of our own belongs to nobody else.
class PortLink {
 public:
  explicit PortLink(const std::string& device);
  // Empty when no link could be made.
  const std::string& path() const { return path_; }

 private:
  QTemporaryDir folder_;
  std::string path_;
};

// Resets every stand-in library to its start-up state. Their buttons are
// then pressed from outside only through ButtonFolder(): a press a person
// leaves for a Quorvel of their own never reaches a test, nor a test's press
// that Quorvel.
void ResetStandins();
// The folder of this test program's own where the stand-ins look for a press
// from outside (Standin::LeavePress).
std::string ButtonFolder();

// Sets QUORVEL_SERIAL_PORTS for one test, lets the system's port list (with
// the variable's devices) answer, and restores both afterwards, also when the
// test ends early.
class PortsVariable {
 public:
  explicit PortsVariable(const std::string& value);
  ~PortsVariable();
  PortsVariable(const PortsVariable&) = delete;
  PortsVariable& operator=(const PortsVariable&) = delete;

 private:
  std::optional<std::string> old_;
};

}  // namespace InstrumentTest
