// SPDX-License-Identifier: MIT
#pragma once
// The memory a benchmark's process holds, as the kernel counts it: what an
// import or an export held at its most is read from the high-water mark,
// started again just before it.
#include <fstream>
#include <string>

namespace Bench {

// A line of /proc/self/status in MiB ("VmHWM", "VmRSS").
inline double StatusMiB(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string name;
  double kib = 0;
  while (status >> name) {
    if (name == std::string(key) + ":") {
      status >> kib;
      return kib / 1024.0;
    }
    status.ignore(1 << 20, '\n');
  }
  return 0;
}

// The high-water mark starts again from what the process holds now.
inline void ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

}  // namespace Bench
