#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

namespace CommandLine {

namespace {

// The options the framework takes out of the command line when the
// application object is made (QGuiApplication, QApplication and the X11
// platform); those with a value name take the next argument or `=value`.
struct FrameworkOption {
  const char* name;
  const char* valueName;  // nullptr: a switch
  const char* description;
};
constexpr FrameworkOption kFrameworkOptions[] = {
    {"platform", "name[:options]", "The platform plugin to use (xcb, wayland, offscreen …)."},
    {"platformpluginpath", "path", "A folder to look for platform plugins in."},
    {"platformtheme", "theme", "The platform theme to use."},
    {"plugin", "plugin", "An input plugin to load."},
    {"qmljsdebugger", "options", "Enables the QML debugger."},
    {"qwindowgeometry", "geometry", "The geometry of the first window."},
    {"geometry", "geometry", "The geometry of the first window (X11)."},
    {"qwindowtitle", "title", "The title of the first window."},
    {"title", "title", "The title of the first window (X11)."},
    {"qwindowicon", "icon", "The icon of the first window."},
    {"icon", "icon", "The icon of the first window (X11)."},
    {"display", "display", "The X11 display to connect to."},
    {"name", "name", "The application's instance name (X11)."},
    {"visual", "visual", "The X11 visual to use."},
    {"session", "session", "Restores the application from an earlier session."},
    {"style", "style", "The widget style (Fusion, Windows …)."},
    {"stylesheet", "file", "A style sheet for the application's widgets."},
    {"reverse", nullptr, "Lays the windows out right to left."},
    {"widgetcount", nullptr, "Prints how many widgets were made when the program ends."},
    {"testability", nullptr, "Loads the testability plugin."},
    {"nograb", nullptr, "Never grabs the mouse or keyboard (X11)."},
    {"dograb", nullptr, "Grabs the mouse and keyboard even under a debugger (X11)."},
    {"qdevel", nullptr, "Ignored."},
    {"qdebug", nullptr, "Ignored."},
};

void AddFrameworkOptions(QCommandLineParser& parser, bool shown) {
  for (const FrameworkOption& f : kFrameworkOptions) {
    QCommandLineOption option(QString::fromLatin1(f.name), QString::fromUtf8(f.description));
    if (f.valueName) option.setValueName(QString::fromUtf8(f.valueName));
    if (!shown) option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }
}
}  // namespace

Outcome Parse(const QStringList& arguments) {
  // The framework's options are single-dash words (-platform offscreen), so
  // the parser reads `-abc` as one option, not as -a -b -c.
  const auto build = [](QCommandLineParser& parser, bool showFramework) {
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Quorvel measures, keeps, compares and plots colour spectra."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Collection files to open."),
                                 QStringLiteral("[files...]"));
    AddFrameworkOptions(parser, showFramework);
  };
  QCommandLineParser parser;
  build(parser, false);
  const bool parsed = parser.parse(arguments);
  Outcome o;
  const bool helpAll = parser.isSet(QStringLiteral("help-all"));
  if (helpAll || parser.isSet(QStringLiteral("help"))) {
    o.exit = true;
    if (helpAll) {
      QCommandLineParser all;
      build(all, true);
      all.parse(arguments);
      o.out = all.helpText();
    } else {
      o.out = parser.helpText();
    }
    return o;
  }
  if (parser.isSet(QStringLiteral("version"))) {
    o.exit = true;
    o.out = QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion());
    return o;
  }
  if (!parsed) {
    o.exit = true;
    o.exitCode = kUsageError;
    o.err = QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n")
                .arg(QCoreApplication::applicationName().toLower(), parser.errorText());
    return o;
  }
  o.files = parser.positionalArguments();
  return o;
}

}  // namespace CommandLine
