#pragma once
// The program's command line: `--help` and `--version` print and end the
// program, an unknown option is named and ends it with exit code 2, and every
// other argument is a document to open, as if the desktop had handed it over.
// The whole command line is decided before the application object exists, so
// a mistyped option is answered on a terminal without a display too.
#include <QString>
#include <QStringList>

namespace CommandLine {

constexpr int kUsageError = 2;

struct Outcome {
  bool exit = false;  // end the program with exitCode after printing
  int exitCode = 0;
  QString out;        // for standard output
  QString err;        // for standard error
  QStringList files;  // documents to open, in the order given
};

// `arguments` as main receives them (the program's own name first). The
// framework's own options (-platform, -style, -display …) are accepted and
// left to the framework; `--help-all` lists them with the program's options.
// Help and version win over everything else given with them.
Outcome Parse(const QStringList& arguments);

}  // namespace CommandLine
