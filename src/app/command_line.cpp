#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdlib>

namespace CommandLine {

namespace {

// The program's own options. The framework's are not among them: it takes
// them out of the command line itself, and lists them in --help-all.
void Build(QCommandLineParser& parser) {
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription(QStringLiteral("Quorvel measures, keeps, compares and plots colour spectra."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Collection files to open."),
                               QStringLiteral("[files...]"));
}

// Help and version, which win over everything else given with them.
bool Answered(const QCommandLineParser& parser, Outcome& o) {
  if (parser.isSet(QStringLiteral("help-all"))) {
    o.helpAll = true;
    return true;
  }
  if (parser.isSet(QStringLiteral("help"))) {
    o.exit = true;
    o.out = parser.helpText();
    return true;
  }
  if (parser.isSet(QStringLiteral("version"))) {
    o.exit = true;
    o.out = QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion());
    return true;
  }
  return false;
}

// The framework's options that take a value (the documented ones of its
// application objects and of X11), with one dash or two as it accepts them.
// Given last, with no value after it, the framework either takes such an
// option silently (-platform) or leaves it as one it does not know (-style):
// it is named here, before the framework sees it.
QString WithoutValue(const QStringList& arguments) {
  static const QStringList takesValue = {
      QStringLiteral("platform"),   QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
      QStringLiteral("plugin"),     QStringLiteral("qwindowgeometry"),    QStringLiteral("qwindowicon"),
      QStringLiteral("qwindowtitle"), QStringLiteral("session"),          QStringLiteral("display"),
      QStringLiteral("geometry"),   QStringLiteral("style"),              QStringLiteral("stylesheet")};
  if (arguments.size() < 2) return {};
  for (qsizetype i = 1; i + 1 < arguments.size(); ++i)
    if (arguments[i] == QStringLiteral("--")) return {};  // the last argument is a file
  const QString& last = arguments.last();
  QString name = last;
  if (name.startsWith(QStringLiteral("--"))) name.remove(0, 1);
  if (!name.startsWith(u'-')) return {};
  return takesValue.contains(name.mid(1)) ? last : QString();
}

}  // namespace

Outcome Early(const QStringList& arguments) {
  QCommandLineParser parser;
  Build(parser);
  // An option the program does not know may be the framework's: it is not
  // judged before the framework has taken its own.
  parser.parse(arguments);
  Outcome o;
  if (Answered(parser, o)) return o;
  if (const QString option = WithoutValue(arguments); !option.isEmpty()) {
    o.exit = true;
    o.exitCode = kUsageError;
    o.err = QStringLiteral("%1: option %2 needs a value\nTry '%1 --help' for more information.\n")
                .arg(QCoreApplication::applicationName().toLower(), option);
  }
  return o;
}

Outcome Parse(const QStringList& arguments) {
  QCommandLineParser parser;
  Build(parser);
  const bool parsed = parser.parse(arguments);
  Outcome o;
  if (Answered(parser, o)) return o;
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

void ShowHelpAll() {
  QCommandLineParser parser;
  Build(parser);
  // The framework's own handling of --help-all prints the program's options
  // with the framework's and ends the program.
  parser.process(QStringList{QCoreApplication::applicationFilePath(), QStringLiteral("--help-all")});
  std::exit(EXIT_SUCCESS);
}

}  // namespace CommandLine
