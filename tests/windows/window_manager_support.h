// SPDX-License-Identifier: MIT
#pragma once
// The real window manager of the tests that judge what only one shows
// (frames, stacking, drawing): openbox on the test's own Xvfb server.
#include <QByteArray>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTest>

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

}  // namespace WindowManagerTest
