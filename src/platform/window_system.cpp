// SPDX-License-Identifier: MIT
#include "platform/window_system.h"

#include <QStringList>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace Platform {

QString NoDisplayLine(const QString& program, const QByteArray& display, const QByteArray& waylandDisplay) {
  if (display.isEmpty() && waylandDisplay.isEmpty())
    return QStringLiteral("%1: there is no display to show the windows on (neither DISPLAY nor WAYLAND_DISPLAY is "
                          "set).")
        .arg(program);
  QStringList named;
  if (!display.isEmpty()) named << QStringLiteral("DISPLAY=%1").arg(QString::fromLocal8Bit(display));
  if (!waylandDisplay.isEmpty())
    named << QStringLiteral("WAYLAND_DISPLAY=%1").arg(QString::fromLocal8Bit(waylandDisplay));
  return QStringLiteral("%1: the display could not be opened to show the windows on (%2).")
      .arg(program, named.join(QStringLiteral(", ")));
}

QString StartFailureText(const QString& program, const QStringList& said, const QString& fatal,
                         const QByteArray& display, const QByteArray& waylandDisplay) {
  // The framework names the plugin it could not find; the display is then
  // not to blame, whether or not one is set.
  for (const QString& line : said) {
    if (!line.startsWith(QLatin1String("Could not find the Qt platform plugin"))) continue;
    QString text = QStringLiteral("%1: %2\n").arg(program, line.trimmed());
    for (const QString& f : fatal.split(u'\n'))
      if (f.startsWith(QLatin1String("Available platform plugins are"))) text += f.trimmed() + u'\n';
    return text;
  }
  return NoDisplayLine(program, display, waylandDisplay) + u'\n';
}

namespace {

struct Held {
  QtMsgType type;
  std::string category, file, function;
  int line;
  QString text;
};

struct GuardState {
  QtMessageHandler previous = nullptr;
  QString program;
  int exitCode = 1;
  std::vector<Held> held;
};

GuardState* gState = nullptr;

void Handler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    QStringList said;
    for (const Held& h : gState->held) said << h.text;
    const QString out =
        StartFailureText(gState->program, said, text, qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"));
    std::fputs(out.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    // The framework aborts once this returns.
    std::_Exit(gState->exitCode);
  }
  gState->held.push_back({type, context.category ? context.category : "", context.file ? context.file : "",
                          context.function ? context.function : "", context.line, text});
}

}  // namespace

WindowSystemGuard::WindowSystemGuard(const QString& program, int exitCode) {
  gState = new GuardState;
  gState->program = program;
  gState->exitCode = exitCode;
  gState->previous = qInstallMessageHandler(Handler);
}

WindowSystemGuard::~WindowSystemGuard() {
  qInstallMessageHandler(gState->previous);
  for (const Held& h : gState->held) {
    const QMessageLogContext context(h.file.empty() ? nullptr : h.file.c_str(), h.line,
                                     h.function.empty() ? nullptr : h.function.c_str(),
                                     h.category.empty() ? nullptr : h.category.c_str());
    if (gState->previous)
      gState->previous(h.type, context, h.text);
    else
      qt_message_output(h.type, context, h.text);
  }
  delete gState;
  gState = nullptr;
}

}  // namespace Platform
