#pragma once
// The program's command line, decided in two steps around the making of the
// application object, which takes the framework's own options out of it
// (-platform, -style, -reverse, and on X11 -display …: whatever the framework
// in use accepts, in whatever version is installed):
//  - Early, before it: `--help` and `--version` print and end the program,
//    winning over everything else given with them, on a terminal without a
//    display too; `--help-all` asks for the framework's options as well. A
//    framework option that takes a value, given last without one, is named
//    and ends the program with exit code 2.
//  - Parse, after it, on what the framework left (QCoreApplication::
//    arguments()): an option still there is one neither knows; it is named
//    and ends the program with exit code 2. Every other argument is a
//    document to open, as if the desktop had handed it over.
#include <QString>
#include <QStringList>

namespace CommandLine {

constexpr int kUsageError = 2;
// No display to show the windows on (WindowSystemGuard).
constexpr int kNoDisplay = 3;

struct Outcome {
  bool exit = false;  // end the program with exitCode after printing
  int exitCode = 0;
  QString out;        // for standard output
  QString err;        // for standard error
  QStringList files;  // documents to open, in the order given
  // `--help-all`: the help with the framework's options, which the framework
  // lists itself once its application object exists (ShowHelpAll).
  bool helpAll = false;
};

// `arguments` as main receives them (the program's own name first). Decides
// help, version and a framework option left without its value; everything
// else waits for the framework.
Outcome Early(const QStringList& arguments);
// `arguments` as the framework left them.
Outcome Parse(const QStringList& arguments);
// Prints the help with the options of the framework's application object in
// hand and ends the program (the framework's own --help-all).
[[noreturn]] void ShowHelpAll();

}  // namespace CommandLine
