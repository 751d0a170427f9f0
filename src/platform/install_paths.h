#pragma once
// Where an installed program finds what it ships besides its own binary. The
// folders are relative to the program's folder (laid down by the install
// layout at build time), so a program installed under any prefix, or staged
// in a DESTDIR, finds its files; a program run from the build tree finds them
// beside itself.
#include <QString>
#include <QStringList>

namespace InstallPaths {

// The folder of the running program.
QString ProgramFolder();

// The program's private library folder (`<libdir>/quorvel`): the vendors'
// libraries and, when installed, the instrument stand-ins.
QString PrivateLibraryFolder();

// The program's shared data folder (`<datadir>/quorvel`): the manual and the
// notices.
QString DataFolder();

// The program's folder first, then `relativeFolder` of the install layout:
// every file the program looks for beside itself it also looks for there.
QStringList SearchFolders(const QString& installedFolder);

}  // namespace InstallPaths
