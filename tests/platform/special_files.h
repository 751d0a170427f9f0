// SPDX-License-Identifier: MIT
#pragma once
// What may stand where a file is saved besides a regular file, made inside a
// test's own temporary folder (never a system device): a named pipe, a
// socket, a folder, and links to each. Tests of the savers check that each
// is refused and left as it was.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstring>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace SpecialFiles {

enum class Kind { Fifo, Socket, Folder };

struct Case {
  const char* what;
  Kind kind;
  bool throughLink;  // the path is a symbolic link to it
  const char* reason;  // what the save says
};

// Every kind, there and through a link.
inline const Case kCases[] = {
    {"a named pipe", Kind::Fifo, false, "It is a named pipe (FIFO), not a regular file"},
    {"a link to a named pipe", Kind::Fifo, true, "It links to a named pipe (FIFO), not a regular file"},
    {"a socket", Kind::Socket, false, "It is a socket, not a regular file"},
    {"a link to a socket", Kind::Socket, true, "It links to a socket, not a regular file"},
    {"a folder", Kind::Folder, false, "It is a folder, not a regular file"},
    {"a link to a folder", Kind::Folder, true, "It links to a folder, not a regular file"},
};

// A bound AF_UNIX socket leaves its node behind when it is closed.
inline bool MakeSocket(const QByteArray& native) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (static_cast<std::size_t>(native.size()) >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, native.constData(), static_cast<std::size_t>(native.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return bound;
}

inline bool Make(Kind kind, const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  switch (kind) {
    case Kind::Fifo: return ::mkfifo(native.constData(), 0644) == 0;
    case Kind::Socket: return MakeSocket(native);
    case Kind::Folder: return QDir().mkdir(path);
  }
  return false;
}

// Makes the case's thing at `path` (through a link, the thing itself beside
// it, named `path` + ".target"). False when the system would not.
inline bool Make(const Case& c, const QString& path) {
  if (!c.throughLink) return Make(c.kind, path);
  const QString target = path + QStringLiteral(".target");
  return Make(c.kind, target) &&
         ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0;
}

// What stands at `path` in words: its type (and a link's target), so a test
// sees that nothing was replaced.
inline std::string Describe(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  struct stat st{};
  if (::lstat(native.constData(), &st) != 0) return "nothing";
  if (S_ISLNK(st.st_mode)) {
    char target[4096];
    const ssize_t n = ::readlink(native.constData(), target, sizeof target - 1);
    return "link to " + std::string(target, n > 0 ? static_cast<std::size_t>(n) : 0) + " (" +
           Describe(QFile::decodeName(QByteArray(target, n > 0 ? static_cast<int>(n) : 0))) + ")";
  }
  if (S_ISFIFO(st.st_mode)) return "named pipe";
  if (S_ISSOCK(st.st_mode)) return "socket";
  if (S_ISDIR(st.st_mode)) {
    const auto all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    return "folder of " + std::to_string(QDir(path).entryList(all).size()) + " entries";
  }
  if (S_ISREG(st.st_mode)) return "regular file of " + std::to_string(st.st_size) + " bytes";
  return "other";
}

}  // namespace SpecialFiles
