#pragma once
// The widgets' application of a benchmark program, on the offscreen platform
// so a run needs no display: made at the first call and never destroyed, since
// windows a benchmark keeps in statics outlive it and must not meet a deleted
// application at exit.
#include <QApplication>
#include <cerrno>

namespace Bench {

inline QApplication& OffscreenApp() {
  static int argc = 1;
  // The program's own name, as Google Benchmark's main was given it.
  static char* argv[] = {program_invocation_name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

}  // namespace Bench
