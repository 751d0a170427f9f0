// SPDX-License-Identifier: MIT
// The port lists offer the devices a user names in QUORVEL_SERIAL_PORTS (the
// simulators' pseudo-terminals) besides the system's serial ports; names that
// are no device are left out without harm. A port is opened by its name, and
// one that went away is no longer listed.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "instruments/serial_transport.h"
#include "instruments_support.h"
#include "serial_sim.h"

namespace {

using InstrumentTest::PortsVariable;

// The entries of the list that the system did not give: its last ones.
std::vector<std::string> Tail(const std::vector<std::string>& names, std::size_t n) {
  return std::vector<std::string>(names.end() - static_cast<std::ptrdiff_t>(std::min(n, names.size())), names.end());
}

TEST(SerialPortsTest, TheVariableAddsItsCharacterDevicesOnce) {
  Standin::SerialSimulator sim(Standin::Protocol::PR655);
  ASSERT_TRUE(sim.Ok());
  const std::string pty = sim.PortPath();
  // Names that are no device whatever else runs on the machine ("/dev/pts/3-7"
  // is none; "/dev/pts/37" may be another program's terminal).
  std::string many;
  for (int i = 0; i < 100; ++i) many += "/dev/null:" + pty + "-" + std::to_string(i) + ":";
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
      {many, {"/dev/null"}},  // at most kMaxNamedPorts entries are looked at
  };
  for (const Case& c : cases) {
    const std::string label = c.list.substr(0, 60);
    EXPECT_EQ(SerialPorts::NamedPorts(c.list), c.want) << label;
    // The port lists show them after the system's ports, and they count as there.
    PortsVariable v(c.list);
    const std::vector<std::string> names = SerialPorts::PortNames();
    EXPECT_EQ(Tail(names, c.want.size()), c.want) << label;
    for (const std::string& port : c.want) EXPECT_TRUE(SerialPorts::Listed(port)) << label;
    EXPECT_FALSE(SerialPorts::Listed("/nonexistent/tty9")) << label;
    EXPECT_FALSE(SerialPorts::Listed("")) << label;
  }
}

TEST(SerialPortsTest, APortIsOpenedByItsNameAndAGoneOneIsNoLongerListed) {
  // Two instruments under names of their own, as /dev/serial/by-id gives
  // them: links to the simulators' pseudo-terminals. Unplugging one removes
  // its name (a pseudo-terminal's own number may be taken again at once by
  // another program).
  Standin::SerialSimulator first(Standin::Protocol::PR655);
  Standin::SerialSimulator second(Standin::Protocol::Spectrolino);
  ASSERT_TRUE(first.Ok() && second.Ok());
  QTemporaryDir dir;
  const std::string gone = dir.filePath("ttyPR655").toStdString(), kept = dir.filePath("ttyLino").toStdString();
  ASSERT_EQ(::symlink(first.PortPath().c_str(), gone.c_str()), 0);
  ASSERT_EQ(::symlink(second.PortPath().c_str(), kept.c_str()), 0);
  PortsVariable v(gone + ":" + kept);
  EXPECT_EQ(Tail(SerialPorts::PortNames(), 2), (std::vector<std::string>{gone, kept}));
  // The first instrument goes away: its name leaves the list, and the second
  // is still reached by its own name, not by its new place.
  ASSERT_EQ(::unlink(gone.c_str()), 0);
  EXPECT_FALSE(SerialPorts::Listed(gone));
  EXPECT_TRUE(SerialPorts::Listed(kept));
  EXPECT_EQ(Tail(SerialPorts::PortNames(), 1), std::vector<std::string>{kept});
  std::unique_ptr<SerialTransport> port = SerialPorts::Create(kept);
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->Name(), kept);
  EXPECT_TRUE(port->Open(9600));
  port->Close();
  EXPECT_FALSE(SerialPorts::Create(gone)->Open(9600));
  EXPECT_EQ(SerialPorts::Create(""), nullptr);
  EXPECT_EQ(SerialPorts::GoneMessage(gone).rfind("The port " + gone + " is no longer there", 0), 0u);
  // A device that is no serial port is offered but refuses to open: the
  // driver's "cannot open" path, not a crash.
  EXPECT_FALSE(SerialPorts::Create("/dev/null")->Open(9600));
}

// The simulator's start line names the program built beside it by its full
// path (a build's bin folder is not on the PATH); an installed simulator,
// with no program beside it, names the one on the PATH.
TEST(SerialPortsTest, TheSimulatorsStartLineNamesTheProgramBesideIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string folder = dir.path().toStdString();
  EXPECT_EQ(Standin::StartLine("/dev/pts/7", folder), "QUORVEL_SERIAL_PORTS=/dev/pts/7 quorvel");
  QFile program(dir.filePath(QStringLiteral("quorvel")));
  ASSERT_TRUE(program.open(QIODevice::WriteOnly));
  program.close();
  // A file that cannot be run is no program.
  ASSERT_TRUE(program.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
  EXPECT_EQ(Standin::StartLine("/dev/pts/7", folder), "QUORVEL_SERIAL_PORTS=/dev/pts/7 quorvel");
  ASSERT_TRUE(program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  EXPECT_EQ(Standin::StartLine("/dev/pts/7", folder), "QUORVEL_SERIAL_PORTS=/dev/pts/7 " + folder + "/quorvel");
  // A folder given relative to where the simulator was started still gives a full path.
  const std::string cwd = QDir::currentPath().toStdString();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  const std::string here = QDir(dir.path()).canonicalPath().toStdString();
  EXPECT_EQ(Standin::StartLine("/dev/pts/7", "."), "QUORVEL_SERIAL_PORTS=/dev/pts/7 " + here + "/quorvel");
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(cwd)));
}

}  // namespace
