// SPDX-License-Identifier: MIT
#pragma once
// The real window manager of the tests that judge what only one shows
// (frames, stacking, drawing): openbox on the test's own Xvfb server.
#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTest>
#include <QWidget>
#include <csignal>

#include "app/app.h"

namespace WindowManagerTest {

// The bound of every wait for the window manager, another process: far above
// what starting or framing takes, it only turns a window manager that never
// answers into a failure (milliseconds).
constexpr int kWindowManagerBound = 30000;

// Starts openbox and returns once it manages the screen: openbox runs its
// start-up command then. A window shown before would be mapped unmanaged and
// taken over half-way, which no user's desktop does. Returns what went
// wrong, or an empty text.
inline QString StartOpenbox(QProcess& wm) {
  wm.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  wm.start(QStringLiteral("openbox"),
           {QStringLiteral("--sm-disable"), QStringLiteral("--startup"), QStringLiteral("echo managing")});
  if (!wm.waitForStarted()) return QStringLiteral("openbox could not be started (tools/test-packages.txt lists it)");
  QByteArray said;
  const bool managing = QTest::qWaitFor(
      [&wm, &said] {
        said += wm.readAllStandardOutput();
        return said.contains("managing");
      },
      kWindowManagerBound);
  return managing ? QString() : QStringLiteral("openbox never began to manage the screen");
}

// The program as the user starts it (the start window) on the X server,
// with its per-user files in a test folder, once openbox manages the screen.
// Returns what went wrong, or an empty text.
inline QString StartProgram(QProcess& wm) {
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    return QStringLiteral("runs on %1, not on the X server").arg(QGuiApplication::platformName());
  if (QString failed = StartOpenbox(wm); !failed.isEmpty()) return failed;
  QStandardPaths::setTestModeEnabled(true);
  App::Event_Open();
  return {};
}

// Closes the program's windows and ends the window manager, at the end of a
// test program.
inline void EndProgram(QProcess& wm) {
  for (QWidget* w : QApplication::topLevelWidgets()) w->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  wm.terminate();
  wm.waitForFinished();
}

// Holds the window manager, another process, still (stopped) until it goes:
// what the program asks of it meanwhile waits, as it does for a window
// manager kept busy.
class WindowManagerHeld {
 public:
  explicit WindowManagerHeld(const QProcess& wm) : pid_(static_cast<pid_t>(wm.processId())) {
    if (pid_ > 0 && ::kill(pid_, SIGSTOP) == 0)
      stopped_ = QTest::qWaitFor([this] { return State() == 'T'; }, kWindowManagerBound);
  }
  ~WindowManagerHeld() {
    if (pid_ > 0) ::kill(pid_, SIGCONT);
  }
  WindowManagerHeld(const WindowManagerHeld&) = delete;
  WindowManagerHeld& operator=(const WindowManagerHeld&) = delete;
  bool Holding() const { return stopped_; }

 private:
  // The process's state as the system has it ('T' once it is stopped).
  char State() const {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid_));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray line = stat.readAll();
    const qsizetype end = line.lastIndexOf(')');
    return end >= 0 && end + 2 < line.size() ? line.at(end + 2) : char(0);
  }

  pid_t pid_;
  bool stopped_ = false;
};

}  // namespace WindowManagerTest
