// SPDX-License-Identifier: MIT
// The port lists offer the devices a user names in QUORVEL_SERIAL_PORTS (the
// simulators' pseudo-terminals) besides the system's serial ports; names that
// are no device are left out without harm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "instruments/serial_transport.h"
#include "instruments_support.h"
#include "serial_sim.h"

namespace {

using InstrumentTest::PortsVariable;

std::ptrdiff_t Count(const std::vector<std::string>& names, const std::string& name) {
  return std::count(names.begin(), names.end(), name);
}

TEST(SerialPortsTest, NamedListKeepsCharacterDevicesOnceAndSkipsTheRest) {
  Standin::SerialSimulator sim(Standin::Protocol::PR655);
  ASSERT_TRUE(sim.Ok());
  const std::string pty = sim.PortPath();
  struct Case {
    std::string list;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"", {}},
      {":::", {}},
      {pty, {pty}},
      {pty + ":" + pty + "::", {pty}},
      {"/nonexistent/tty9:" + pty, {pty}},
      {"/etc:/etc/hostname:/dev/null", {"/dev/null"}},  // folder, plain file left out
      {std::string(100000, 'x') + ":" + pty, {pty}},
      {std::string("bad\x01\xff") + ":relative/tty", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SerialPorts::NamedPorts(c.list), c.want) << c.list.substr(0, 60);

  std::string many;
  for (int i = 0; i < 100; ++i) many += "/dev/null:" + pty + std::to_string(i) + ":";
  EXPECT_EQ(SerialPorts::NamedPorts(many), std::vector<std::string>{"/dev/null"});
}

TEST(SerialPortsTest, PortListOffersTheVariablesDevicesAfterTheSystemsPorts) {
  Standin::SerialSimulator sim(Standin::Protocol::Spectrolino);
  ASSERT_TRUE(sim.Ok());
  const std::string pty = sim.PortPath();
  {
    PortsVariable v("/nonexistent/ttyX:" + pty);
    const std::vector<std::string> names = SerialPorts::PortNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), pty);
    EXPECT_EQ(Count(names, pty), 1);
    EXPECT_EQ(Count(names, "/nonexistent/ttyX"), 0);
    // The index the window hands to a driver reaches that device, and the
    // simulator's pseudo-terminal opens as a serial port.
    std::unique_ptr<SerialTransport> port = SerialPorts::Create(static_cast<std::int64_t>(names.size()) - 1);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->Name(), pty);
    EXPECT_TRUE(port->Open(9600));
    port->Close();
  }
  // A device that is no serial port is offered but refuses to open: the
  // driver's "cannot open" path, not a crash.
  PortsVariable v("/dev/null");
  const std::vector<std::string> names = SerialPorts::PortNames();
  ASSERT_EQ(Count(names, "/dev/null"), 1);
  std::unique_ptr<SerialTransport> port = SerialPorts::Create(static_cast<std::int64_t>(names.size()) - 1);
  ASSERT_NE(port, nullptr);
  EXPECT_FALSE(port->Open(9600));
}

TEST(SerialPortsTest, ATestsListReplacesTheVariableToo) {
  Standin::SerialSimulator sim(Standin::Protocol::PR655);
  PortsVariable v(sim.PortPath());
  SerialPorts::SetPortNames(std::vector<std::string>{"A"});
  EXPECT_EQ(SerialPorts::PortNames(), std::vector<std::string>{"A"});
  SerialPorts::SetPortNames(std::nullopt);
}

}  // namespace
