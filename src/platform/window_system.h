// SPDX-License-Identifier: MIT
#pragma once
// Starting the window system. Without a display (a terminal, an ssh session,
// a display that cannot be reached) the framework ends the program with an
// abort and a page of advice about plugins; the program says what is wrong in
// one line instead and ends with an exit code of its own.
#include <QByteArray>
#include <QString>

namespace Platform {

// The one line, for standard error, from the variables the framework looks
// for a display in (empty when unset).
QString NoDisplayLine(const QString& program, const QByteArray& display, const QByteArray& waylandDisplay);

// While it exists (around the making of the application object), a failure
// of the framework to start its window system ends the program with
// NoDisplayLine on standard error and `exitCode`. What the framework says
// meanwhile is held back, and passed on when the guard ends.
class WindowSystemGuard {
 public:
  WindowSystemGuard(const QString& program, int exitCode);
  ~WindowSystemGuard();
  WindowSystemGuard(const WindowSystemGuard&) = delete;
  WindowSystemGuard& operator=(const WindowSystemGuard&) = delete;
};

}  // namespace Platform
