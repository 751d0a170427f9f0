#pragma once
// The program's command line: `--help` and `--version` print and end the
// program, an unknown option is named and ends it with exit code 2, and every
// other argument is a document to open, as if the desktop had handed it over.
#include <QString>
#include <QStringList>

namespace CommandLine {

struct Outcome {
  bool exit = false;  // end the program with exitCode after printing
  int exitCode = 0;
  QString out;        // for standard output
  QString err;        // for standard error
  QStringList files;  // documents to open, in the order given
};

// `arguments` as QCoreApplication::arguments() gives them (the program's own
// name first, the framework's options already taken out).
Outcome Parse(const QStringList& arguments);

// Whether the arguments ask only for help or the version, which the program
// answers without a display.
bool AsksOnlyToPrint(const QStringList& arguments);
// The program's name and the help and version options of `arguments`: help and
// version win over everything else given with them, the framework's own
// options included (no framework exists yet to take those out).
QStringList PrintOnly(const QStringList& arguments);

}  // namespace CommandLine
