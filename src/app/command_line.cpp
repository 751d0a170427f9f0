#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

namespace CommandLine {

namespace {
constexpr int kUsageError = 2;

const QStringList& PrintOnlyOptions() {
  static const QStringList names{QStringLiteral("-h"), QStringLiteral("--help"), QStringLiteral("-?"),
                                 QStringLiteral("--help-all"), QStringLiteral("-v"), QStringLiteral("--version")};
  return names;
}
}  // namespace

bool AsksOnlyToPrint(const QStringList& arguments) {
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == QLatin1String("--")) return false;
    if (PrintOnlyOptions().contains(arguments[i])) return true;
  }
  return false;
}

QStringList PrintOnly(const QStringList& arguments) {
  QStringList kept;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == QLatin1String("--")) break;
    if (i == 0 || PrintOnlyOptions().contains(arguments[i])) kept << arguments[i];
  }
  return kept;
}

Outcome Parse(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Quorvel measures, keeps, compares and plots colour spectra."));
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Collection files to open."),
                               QStringLiteral("[files...]"));
  Outcome o;
  if (!parser.parse(arguments)) {
    o.exit = true;
    o.exitCode = kUsageError;
    o.err = QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n")
                .arg(QCoreApplication::applicationName().toLower(), parser.errorText());
    return o;
  }
  if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
    o.exit = true;
    o.out = parser.helpText();
    return o;
  }
  if (parser.isSet(version)) {
    o.exit = true;
    o.out = QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion());
    return o;
  }
  o.files = parser.positionalArguments();
  return o;
}

}  // namespace CommandLine
