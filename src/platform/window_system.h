// SPDX-License-Identifier: MIT
#pragma once
// Starting the window system. Without a display (a terminal, an ssh session,
// a display that cannot be reached) the framework ends the program with an
// abort and a page of advice about plugins; the program says what is wrong in
// one line instead and ends with an exit code of its own.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Platform {

// The one line, for standard error, from the variables the framework looks
// for a display in (empty when unset).
QString NoDisplayLine(const QString& program, const QByteArray& display, const QByteArray& waylandDisplay);

// What the program writes when the window system cannot start, from what the
// framework said before it gave up (`said`) and its last word (`fatal`): a
// platform plugin that is not there (a mistyped -platform or QT_QPA_PLATFORM)
// is the framework's own line, with the plugins it has; anything else is the
// display's failure (NoDisplayLine). Ends with a line end.
QString StartFailureText(const QString& program, const QStringList& said, const QString& fatal,
                         const QByteArray& display, const QByteArray& waylandDisplay);

// While it exists (around the making of the application object), a failure
// of the framework to start its window system ends the program with
// StartFailureText on standard error and `exitCode`. What the framework says
// meanwhile is held back, and passed on when the guard ends.
class WindowSystemGuard {
 public:
  WindowSystemGuard(const QString& program, int exitCode);
  ~WindowSystemGuard();
  WindowSystemGuard(const WindowSystemGuard&) = delete;
  WindowSystemGuard& operator=(const WindowSystemGuard&) = delete;
};

}  // namespace Platform
