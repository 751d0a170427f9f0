#include "platform/atomic_save.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <linux/openat2.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Platform {

namespace {

QString SystemReason(int error) {
  return error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : QStringLiteral("the file could not be written");
}

// Said when what stands at the path is no longer what the save judged: the
// file there was replaced (by a link into another folder, say), removed, or
// made, between the first look and the rename. The new file replaces only
// what was judged.
constexpr const char* kChanged = "It changed while the new file was being written";

// Said when a folder on the way to the file became a link after the save
// resolved the folder: the file would land wherever the link leads.
constexpr const char* kFolderChanged = "A folder on its path was replaced by a link while it was being saved";

std::function<void(const QString&)>& JudgedHook() {
  static std::function<void(const QString&)> hook;
  return hook;
}

std::function<void(const QString&)>& FolderOpenHook() {
  static std::function<void(const QString&)> hook;
  return hook;
}

int SyncToDisk(int fd) { return ::fsync(fd); }

std::function<int(int)>& FolderSync() {
  static std::function<int(int)> sync = SyncToDisk;
  return sync;
}

int RenameToDisk(int folder, const char* from, const char* to) { return ::renameat(folder, from, folder, to); }

RenameInFolder& Rename() {
  static RenameInFolder rename = RenameToDisk;
  return rename;
}

FolderWalk& SaveFolderWalk() {
  static FolderWalk walk = FolderWalk::AsTheSystemAllows;
  return walk;
}

// The folder's path with every link in it resolved, as it stands when the
// save is judged; empty, with the system's reason in `error`, when it cannot
// be resolved (it is not there, a link on the way leads nowhere, a folder on
// the way may not be entered). The path as given would still hold the link,
// and opening it without links would call that link a swap.
QByteArray ResolvedFolder(const QByteArray& folder, int& error) {
  char* resolved = ::realpath(folder.constData(), nullptr);
  if (!resolved) {
    error = errno != 0 ? errno : ENOENT;
    return {};
  }
  QByteArray out(resolved);
  ::free(resolved);
  return out;
}

// Whether the file's permissions let this user write it. The system decides
// for everyone but the superuser, whom it lets write anything: for them a file
// without any write permission is one its owner made read-only, and stays so.
bool MayWrite(int folder, const QByteArray& name, const struct stat& st) {
  if (::geteuid() != 0) return ::faccessat(folder, name.constData(), W_OK, 0) == 0;
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

// Whether the folder the new file is made in (the folder of the file a link
// leads to, where the temporary file is made and renamed) lets this user make
// files there. The system refuses it for everyone but the superuser; for
// them, as for a file, a folder without any write permission is one its owner
// made read-only, and stays so.
bool MayWriteIn(int folder) {
  if (::geteuid() != 0) return true;  // making the temporary file says why
  struct stat st{};
  if (::fstat(folder, &st) != 0) return true;
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

// The file a save through a link replaces: the end of the chain of links,
// whether or not it exists yet. Judged once: every later step looks at this
// same file, whatever the link is made to point at while the file is written.
QString LinkTarget(const QString& path) {
  QFileInfo info(path);
  for (int depth = 0; depth < 128 && info.isSymLink(); ++depth) info.setFile(info.symLinkTarget());
  return info.isSymLink() ? path : info.filePath();  // a loop: the first look says why
}

// What stands there when it is something a save must not replace: a folder,
// a device, a named pipe or a socket. Replacing it with a regular file would
// take a device node or a pipe away from whatever uses it (as the superuser
// even /dev/null); writing into it is no save either. Empty for a regular
// file. `linked`: the user's path is a link to it.
QString NotARegularFile(const struct stat& st, bool linked) {
  if (S_ISREG(st.st_mode)) return {};
  const char* what = S_ISDIR(st.st_mode)    ? "a folder"
                     : S_ISFIFO(st.st_mode) ? "a named pipe (FIFO)"
                     : S_ISSOCK(st.st_mode) ? "a socket"
                     : S_ISCHR(st.st_mode)  ? "a character device"
                     : S_ISBLK(st.st_mode)  ? "a block device"
                                            : "something other than a file";
  return QStringLiteral("It %1 %2, not a regular file")
      .arg(QLatin1String(linked ? "links to" : "is"), QLatin1String(what));
}

// The save of one file. Its folder is opened once (links in the folder's path
// followed, as a user's linked folders must be); from then on everything
// happens by name inside that folder, the last name never followed: the
// first look, the temporary file, the last look and the rename. So the file
// that is replaced is the one that was judged, or the save is refused: a
// link put in its place meanwhile is never written through.
class Save {
 public:
  explicit Save(const QString& path)
      : target_(LinkTarget(path)), linked_(QFileInfo(path).isSymLink()) {
    const QFileInfo info(target_);
    folder_ = ResolvedFolder(QFile::encodeName(info.absolutePath()), unresolved_);
    name_ = QFile::encodeName(info.fileName());
  }
  Save(const Save&) = delete;
  Save& operator=(const Save&) = delete;

  // An unfinished save leaves nothing behind.
  ~Save() {
    Discard();
    if (folder_fd_ >= 0) ::close(folder_fd_);
  }

  bool Open(SaveFailure* failure) {
    if (name_.isEmpty() || name_ == "." || name_ == "..") return Fail(failure, NamesAFolder());
    if (unresolved_ != 0) return Fail(failure, SystemReason(unresolved_));
    if (FolderOpenHook()) FolderOpenHook()(QFile::decodeName(folder_));
    folder_fd_ = OpenFolderWithoutLinks(folder_, SaveFolderWalk());
    // The resolved path held no link: one met now was put there since.
    if (folder_fd_ < 0) return Fail(failure, errno == ELOOP ? QLatin1String(kFolderChanged) : SystemReason(errno));
    // Before anything is made: the temporary file beside it included.
    struct stat st{};
    if (::fstatat(folder_fd_, name_.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      if (S_ISLNK(st.st_mode)) return Fail(failure, ALinkAtTheEnd());
      if (const QString what = NotARegularFile(st, linked_); !what.isEmpty()) return Refused(failure, what);
      existing_ = st;
    } else if (errno != ENOENT) {
      return Fail(failure, SystemReason(errno));
    }
    if ((existing_ && !MayWrite(folder_fd_, name_, *existing_)) || !MayWriteIn(folder_fd_))
      return Fail(failure, SystemReason(EACCES));
    if (JudgedHook()) JudgedHook()(target_);
    return MakeTemporaryFile(failure);
  }

  // Writes all of `data`; false, the temporary file removed, on the first
  // write that fails. Each write reaches the system at once, so its failure
  // is seen here and not after the point of no return.
  bool Write(const char* data, qint64 left, SaveFailure* failure) {
    while (left > 0) {
      const ssize_t n = ::write(temp_fd_, data, static_cast<std::size_t>(left));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        const int error = n < 0 ? errno : ENOSPC;
        Discard();
        return Fail(failure, SystemReason(error));
      }
      data += n;
      left -= n;
    }
    return true;
  }

  bool Commit(SaveFailure* failure) {
    KeepWhatTheFileWas();
    // On the disk before it takes the old file's place: a crash after the
    // rename finds the new file whole, before it the old one.
    if (::fsync(temp_fd_) != 0 && errno != EINVAL && errno != ENOTSUP) return Discarded(failure, errno);
    const int fd = std::exchange(temp_fd_, -1);
    if (::close(fd) != 0 && errno != EINTR) return Discarded(failure, errno);
    // Once more just before the rename, at the same name in the same folder:
    // what stands there may have changed while a long file was written.
    struct stat st{};
    const bool there = ::fstatat(folder_fd_, name_.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (!there && errno != ENOENT) return Discarded(failure, errno);
    if (there && !S_ISLNK(st.st_mode)) {
      if (const QString what = NotARegularFile(st, linked_); !what.isEmpty()) {
        Discard();
        return Refused(failure, what);
      }
    }
    const bool same = existing_ ? there && !S_ISLNK(st.st_mode) && st.st_dev == existing_->st_dev &&
                                      st.st_ino == existing_->st_ino
                                : !there;
    if (!same) {
      Discard();
      return Fail(failure, QLatin1String(kChanged));
    }
    if (Rename()(folder_fd_, temp_.constData(), name_.constData()) != 0) return Discarded(failure, errno);
    temp_.clear();
    renamed_ = true;
    // The rename lasts only once the folder's entry is on the disk: without
    // this a power cut can bring the old file back after a save said done.
    if (FolderSync()(folder_fd_) != 0 && errno != EINVAL && errno != ENOTSUP)
      return Fail(failure, SystemReason(errno));
    return true;
  }

  // False, with `why` and what the save leaves at the path.
  bool Fail(SaveFailure* failure, const QString& why) const {
    if (failure) *failure = {why, Left()};
    return false;
  }

 private:
  SaveLeft Left() const {
    if (renamed_) return existing_ ? SaveLeft::ReplacedNotSynced : SaveLeft::MadeNotSynced;
    if (refused_) return SaveLeft::WhatStoodThere;
    return existing_ ? SaveLeft::TheOldFile : SaveLeft::Nothing;
  }
  // What stands there is no regular file, and it is left as it is.
  bool Refused(SaveFailure* failure, const QString& what) {
    refused_ = true;
    return Fail(failure, what);
  }
  bool Discarded(SaveFailure* failure, int error) {
    Discard();
    return Fail(failure, SystemReason(error));
  }

  // The temporary file beside the target, made new (never an existing name,
  // never through a link) and readable by its owner alone until it takes
  // the old file's permissions; a new file gets the usual ones (0666 less
  // the umask).
  bool MakeTemporaryFile(SaveFailure* failure) {
    // Within the longest name a folder holds.
    const QByteArray stem = "." + name_.left(255 - 1 - 8);
    for (int tries = 0; tries < 100; ++tries) {
      QByteArray name = stem + '.';
      for (int i = 0; i < 6; ++i)
        name += "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[QRandomGenerator::global()->bounded(62)];
      const int fd = ::openat(folder_fd_, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              existing_ ? 0600 : 0666);
      if (fd >= 0) {
        temp_fd_ = fd;
        temp_ = name;
        return true;
      }
      if (errno != EEXIST) return Fail(failure, SystemReason(errno));
    }
    return Fail(failure, SystemReason(EEXIST));
  }

  void Discard() {
    if (temp_fd_ >= 0) ::close(std::exchange(temp_fd_, -1));
    if (!temp_.isEmpty()) (void)::unlinkat(folder_fd_, temp_.constData(), 0);
    temp_.clear();
  }

  // The path ends in a folder's name ("/data/", "/data/.."): what stands
  // there, or the system's reason when nothing does.
  QString NamesAFolder() {
    struct stat st{};
    if (::stat(QFile::encodeName(target_).constData(), &st) != 0) return SystemReason(errno);
    const QString what = NotARegularFile(st, linked_);
    refused_ = true;
    return what.isEmpty() ? SystemReason(EISDIR) : what;
  }

  // A link where the chain of links was found to end: a loop of links, or a
  // link put there since.
  QString ALinkAtTheEnd() const {
    struct stat st{};
    if (::fstatat(folder_fd_, name_.constData(), &st, 0) != 0 && errno == ELOOP) return SystemReason(ELOOP);
    return QLatin1String(kChanged);
  }

  // The new file takes the old one's owner and group where the system allows
  // (only the superuser may give a file away; a user may give it a group of
  // theirs), then its permissions, after the owner: a change of owner clears
  // the set-id bits.
  void KeepWhatTheFileWas() {
    if (!existing_) return;
    if (::fchown(temp_fd_, existing_->st_uid, existing_->st_gid) != 0)
      (void)::fchown(temp_fd_, static_cast<uid_t>(-1), existing_->st_gid);
    (void)::fchmod(temp_fd_, existing_->st_mode & 07777);
  }

  QString target_;
  bool linked_;
  QByteArray folder_, name_;  // the target's folder, and its name there
  int unresolved_ = 0;        // why the folder could not be resolved
  bool refused_ = false;      // what stands there is no regular file
  bool renamed_ = false;      // the new file has taken its place
  int folder_fd_ = -1;
  int temp_fd_ = -1;
  QByteArray temp_;  // the temporary file's name in the folder, while it exists
  std::optional<struct stat> existing_;  // the regular file judged, or nothing there
};

}  // namespace

int OpenFolderWithoutLinks(const QByteArray& folder, FolderWalk walk) {
  if (!folder.startsWith('/')) {
    errno = ENOENT;
    return -1;
  }
  if (walk == FolderWalk::AsTheSystemAllows) {
    struct open_how how{};
    how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS;
    const long fd = ::syscall(SYS_openat2, AT_FDCWD, folder.constData(), &how, sizeof how);
    // ENOSYS: a kernel before 5.6; EPERM: a sandbox that filters the call.
    if (fd >= 0 || (errno != ENOSYS && errno != EPERM)) return static_cast<int>(fd);
  }
  // Without openat2 (kernels before 5.6): one name at a time from the root,
  // none of them followed if it is a link. The folders on the way are only
  // passed through (O_PATH), so one that may be entered but not listed (mode
  // 0711) lets the user on to a folder of theirs inside it, as a plain open
  // does; only the folder itself, which is synced, is opened for reading.
  QList<QByteArray> names = folder.split('/');
  names.removeIf([](const QByteArray& name) { return name.isEmpty() || name == "."; });
  const auto flags = [&](qsizetype i) {
    return (i + 1 < names.size() ? O_PATH : O_RDONLY) | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  };
  int fd = ::open("/", flags(-1));
  for (qsizetype i = 0; i < names.size(); ++i) {
    if (fd < 0) break;
    const QByteArray& name = names[i];
    const int next = ::openat(fd, name.constData(), flags(i));
    int error = errno;
    // A link met with O_DIRECTORY is refused as "not a folder".
    if (next < 0 && error == ENOTDIR) {
      struct stat st{};
      if (::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) error = ELOOP;
    }
    ::close(fd);
    fd = next;
    errno = error;
  }
  return fd;
}

std::function<void(const QString&)> SetFolderOpenHook(std::function<void(const QString&)> hook) {
  return std::exchange(FolderOpenHook(), std::move(hook));
}

FolderWalk SetSaveFolderWalk(FolderWalk walk) { return std::exchange(SaveFolderWalk(), walk); }

std::function<int(int)> SetFolderSync(std::function<int(int)> sync) {
  if (!sync) sync = SyncToDisk;
  return std::exchange(FolderSync(), std::move(sync));
}

RenameInFolder SetRenameInFolder(RenameInFolder rename) {
  if (!rename) rename = RenameToDisk;
  return std::exchange(Rename(), std::move(rename));
}

std::function<void(const QString&)> SetJudgedHook(std::function<void(const QString&)> hook) {
  return std::exchange(JudgedHook(), std::move(hook));
}

bool SaveFileAtomically(const QString& path, const QByteArray& bytes, SaveFailure* failure) {
  Save save(path);
  return save.Open(failure) && save.Write(bytes.constData(), bytes.size(), failure) && save.Commit(failure);
}

bool SaveFileAtomically(const QString& path, const std::function<QString(QIODevice&)>& write,
                        SaveFailure* failure) {
  // Judged first, so that the writer's own failure is told with what it left.
  Save save(path);
  if (!save.Open(failure)) return false;
  // Held whole: an encoder may go back in its file (TIFF does).
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const QString failed = write(buffer);
  buffer.close();
  if (!failed.isEmpty()) return save.Fail(failure, failed);
  return save.Write(bytes.constData(), bytes.size(), failure) && save.Commit(failure);
}

namespace {
template <typename Saving>
bool WithReasonAlone(QString* reason, const Saving& saving) {
  SaveFailure failure;
  if (saving(&failure)) return true;
  if (reason) *reason = failure.reason;
  return false;
}
}  // namespace

bool SaveFileAtomically(const QString& path, const QByteArray& bytes, QString* reason) {
  return WithReasonAlone(reason, [&](SaveFailure* failure) { return SaveFileAtomically(path, bytes, failure); });
}

bool SaveFileAtomically(const QString& path, const std::function<QString(QIODevice&)>& write, QString* reason) {
  return WithReasonAlone(reason, [&](SaveFailure* failure) { return SaveFileAtomically(path, write, failure); });
}

// ---- Written as made -----------------------------------------------------------

namespace {
// Bytes held before they go to the file: few system calls, little memory.
constexpr qsizetype kHeldBytes = qsizetype{1} << 18;
}  // namespace

struct FileAsMade::State {
  explicit State(const QString& path) : save(path) {}
  Save save;
  QByteArray held;
  SaveFailure failure;
  bool failed = false;
};

FileAsMade::FileAsMade(const QString& path) : state_(std::make_unique<State>(path)) {
  state_->failed = !state_->save.Open(&state_->failure);
}

// An uncommitted save removes its temporary file.
FileAsMade::~FileAsMade() = default;

void FileAsMade::Put(std::string_view bytes) {
  State& s = *state_;
  if (s.failed) return;
  s.held.append(bytes.data(), static_cast<qsizetype>(bytes.size()));
  if (s.held.size() < kHeldBytes) return;
  s.failed = !s.save.Write(s.held.constData(), s.held.size(), &s.failure);
  s.held.resize(0);  // keeps its room for the next buffer's worth
}

bool FileAsMade::Failed() const { return state_->failed; }

bool FileAsMade::Commit(SaveFailure* failure) {
  State& s = *state_;
  if (!s.failed && s.save.Write(s.held.constData(), s.held.size(), &s.failure) && s.save.Commit(&s.failure))
    return true;
  s.failed = true;
  if (failure) *failure = s.failure;
  return false;
}

bool FileAsMade::Commit(QString* reason) {
  return WithReasonAlone(reason, [&](SaveFailure* failure) { return Commit(failure); });
}

}  // namespace Platform
