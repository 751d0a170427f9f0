// SPDX-License-Identifier: MIT
// quorvel-standin-button: presses the own button of the i1Pro, eXact or FD-7
// stand-in of a Quorvel running as the same user, from another terminal.
//
//   quorvel-standin-button i1pro|exact|fd7
#include <cstdio>
#include <string>

#include "standin_button.h"

int main(int argc, char** argv) {
  const std::string instrument = argc == 2 ? argv[1] : "";
  if (!Standin::IsButtonInstrument(instrument)) {
    std::fprintf(stderr,
                 "usage: %s i1pro|exact|fd7\n"
                 "presses the button of that instrument's stand-in in a Quorvel of yours\n",
                 argv[0]);
    return 2;
  }
  std::string problem;
  const std::string folder = Standin::ButtonFolder(true, &problem);
  if (folder.empty()) {
    std::fprintf(stderr, "%s: %s\n", argv[0], problem.c_str());
    return 1;
  }
  bool waiting = false;
  problem = Standin::LeavePress(folder, instrument, &waiting);
  if (!problem.empty()) {
    std::fprintf(stderr, "%s: %s\n", argv[0], problem.c_str());
    return 1;
  }
  const char* name = instrument == "i1pro" ? "i1Pro" : instrument == "exact" ? "eXact" : "FD-7";
  if (waiting)
    std::printf("The %s's button was pressed already; the program has not looked at it since.\n", name);
  else
    std::printf("Pressed the %s's button; the program takes it the next time it looks at the button.\n", name);
  return 0;
}
