#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStringList>
#include <cstdio>
#include <optional>

#include "app/app.h"
#include "app/command_line.h"
#include "app/pictures.h"
#include "app/shell_windows.h"
#include "instruments/vendor_library.h"
#include "platform/guarded_application.h"
#include "platform/window_system.h"

// What the program found of what it ships (pictures, vendor libraries, the
// manual), for checking an installation:
// QT_LOGGING_RULES="quorvel.install.debug=true".
Q_LOGGING_CATEGORY(lcInstall, "quorvel.install", QtWarningMsg)

namespace {
void LogInstallation() {
  if (!lcInstall().isDebugEnabled()) return;
  qsizetype pictures = 0;
  for (const QString& name : Pictures::FileNames()) pictures += Pictures::LoadFromResources(name).isNull() ? 0 : 1;
  qCDebug(lcInstall, "pictures: %lld of %lld", static_cast<long long>(pictures),
          static_cast<long long>(Pictures::FileNames().size()));
  for (const char* lib : {"i1Pro64.dll", "eXact.dll", "libfxAPI.dll"})
    qCDebug(lcInstall, "vendor library %s: %s", lib, VendorLibrary::Available(lib) ? "found" : "missing");
  qCDebug(lcInstall, "manual: %s", QFileInfo::exists(WinHelp::ManualPath()) ? "found" : "missing");
}

int Print(const CommandLine::Outcome& o) {
  std::fputs(o.out.toLocal8Bit().constData(), stdout);
  std::fputs(o.err.toLocal8Bit().constData(), stderr);
  return o.exitCode;
}
}  // namespace

int main(int argc, char** argv) {
  // Help and version are answered before the application object exists:
  // making it connects to the display, which a terminal or ssh session may
  // not have.
  QCoreApplication::setApplicationName(QStringLiteral("Quorvel"));
  QCoreApplication::setOrganizationName(QStringLiteral("Quorvel"));
  QCoreApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSION));
  QStringList raw;
  for (int i = 0; i < argc; ++i) raw << QString::fromLocal8Bit(argv[i]);
  const CommandLine::Outcome early = CommandLine::Early(raw);
  if (early.exit) {
    // A windowless application names the program in the usage line.
    QCoreApplication core(argc, argv);
    return Print(CommandLine::Early(raw));
  }
  // Whichever application object is made, a window system that cannot start
  // ends the program with one line.
  std::optional<Platform::WindowSystemGuard> guard(std::in_place, QCoreApplication::applicationName().toLower(),
                                                   CommandLine::kNoDisplay);
  if (early.helpAll) {
    // The framework lists its options once its application object exists;
    // the offscreen platform needs no display for that.
    int helpArgc = 3;
    char platformOption[] = "-platform";
    char offscreen[] = "offscreen";
    char* helpArgv[] = {argv[0], platformOption, offscreen, nullptr};
    QApplication help(helpArgc, helpArgv);
    CommandLine::ShowHelpAll();
  }
  GuardedApplication a(argc, argv);
  guard.reset();
  // What the framework left of the command line: its own options are gone,
  // so an option still there is one neither knows.
  const CommandLine::Outcome o = CommandLine::Parse(QCoreApplication::arguments());
  if (o.exit) return Print(o);
  App::Event_Open();
  LogInstallation();
  // Documents named on the command line or handed over by the desktop (the
  // .desktop entry's %F): each opens as a document the system opened, and one
  // that cannot be read says so while the program goes on.
  for (const QString& file : o.files) App::Event_OpenDocument(file.toStdString());
  return a.exec();
}
