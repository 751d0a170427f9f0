// quorvel-instrument-sim: runs one simulated serial instrument on a
// pseudo-terminal and prints the port, and how to start Quorvel so that its
// instrument and PR-655 import windows offer it (the system's list of serial
// ports does not hold pseudo-terminals).
//
//   quorvel-instrument-sim pr655|pr670|spectrolino|xth [sample]
//
// Typing "b" and Enter presses the instrument's button; "q" quits.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "instruments/serial_transport.h"
#include "serial_sim.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s pr655|pr670|spectrolino|xth [White|Red|Green|Blue|Grey]\n", argv[0]);
    return 2;
  }
  const auto protocol = Standin::ProtocolFromName(argv[1]);
  if (!protocol) {
    std::fprintf(stderr, "unknown instrument %s\n", argv[1]);
    return 2;
  }
  Standin::SerialSimulator sim(*protocol);
  if (!sim.Ok()) {
    std::perror("posix_openpt");
    return 1;
  }
  if (argc > 2) sim.SetSample(argv[2]);
  std::printf("Simulated %s on %s\n", Standin::ProtocolName(*protocol), sim.PortPath().c_str());
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  std::printf("Start Quorvel with this port in its port lists:\n  %s\n",
              Standin::StartLine(sim.PortPath(), ec ? std::string() : self.parent_path().string()).c_str());
  if (*protocol == Standin::Protocol::PR655 || *protocol == Standin::Protocol::PR670)
    std::printf("Its memory holds LAMPS.mea and TILES.mea for File > Import > PR-655...\n");
  std::printf("Type b and Enter to press the instrument's button, q and Enter to quit.\n");
  std::fflush(stdout);
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line == "q") break;
    if (line == "b") sim.PressButton();
  }
  return 0;
}
