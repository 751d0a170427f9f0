#include "platform/install_paths.h"

#include <QCoreApplication>
#include <QDir>

#ifndef QUORVEL_REL_LIBDIR
#define QUORVEL_REL_LIBDIR "../lib/quorvel"
#endif
#ifndef QUORVEL_REL_DATADIR
#define QUORVEL_REL_DATADIR "../share/quorvel"
#endif

namespace InstallPaths {

QString ProgramFolder() {
  if (QCoreApplication::instance() != nullptr) return QCoreApplication::applicationDirPath();
  return QDir::currentPath();
}

QString PrivateLibraryFolder() {
  return QDir::cleanPath(QDir(ProgramFolder()).absoluteFilePath(QStringLiteral(QUORVEL_REL_LIBDIR)));
}

QString DataFolder() {
  return QDir::cleanPath(QDir(ProgramFolder()).absoluteFilePath(QStringLiteral(QUORVEL_REL_DATADIR)));
}

QStringList SearchFolders(const QString& installedFolder) {
  QStringList folders{ProgramFolder()};
  if (installedFolder != folders.front()) folders << installedFolder;
  return folders;
}

}  // namespace InstallPaths
