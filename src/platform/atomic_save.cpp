#include "platform/atomic_save.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

// Qt reports "Unknown error" when a write stops part way without setting its
// own error; the system's errno still names the cause.
QString Reason(const QFileDevice& f, int savedErrno) {
  const QString qt = f.errorString();
  if (f.error() != QFileDevice::NoError && !qt.isEmpty() && qt != QLatin1String("Unknown error")) return qt;
  if (savedErrno != 0) return QString::fromLocal8Bit(std::strerror(savedErrno));
  return qt.isEmpty() ? QStringLiteral("the file could not be written") : qt;
}

// Whether the file's permissions let this user write it. The system decides
// for everyone but the superuser, whom it lets write anything: for them a file
// without any write permission is one its owner made read-only, and stays so.
bool MayWrite(const QString& path, const struct stat& st) {
  if (::geteuid() != 0) return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

// Whether the folder the new file is made in (the folder of the file a link
// leads to, where the temporary file is made and renamed) lets this user make
// files there. The system refuses it for everyone but the superuser; for
// them, as for a file, a folder without any write permission is one its owner
// made read-only, and stays so.
bool MayWriteIn(const QString& target) {
  if (::geteuid() != 0) return true;  // the open says why
  const QString folder = QFileInfo(target).absolutePath();
  struct stat st{};
  if (::stat(QFile::encodeName(folder).constData(), &st) != 0) return true;  // the open says why
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

// The file a save through a link replaces: the end of the chain of links,
// whether or not it exists yet, followed as the saved file follows it when it
// is opened. Judged once: every later check looks at this same file, whatever
// the link is made to point at while the file is written.
QString LinkTarget(const QString& path) {
  QFileInfo info(path);
  for (int depth = 0; depth < 128 && info.isSymLink(); ++depth) info.setFile(info.symLinkTarget());
  return info.isSymLink() ? path : info.filePath();  // a loop: the open says why
}

// What stands at `target` when it is something a save must not replace: a
// folder, a device, a named pipe or a socket. Replacing it with a regular
// file would take a device node or a pipe away from whatever uses it (as the
// superuser even /dev/null); writing into it is no save either. Empty for a
// regular file or nothing at all. `linked`: the user's path is a link to it.
QString NotARegularFile(const QByteArray& target, bool linked) {
  struct stat st{};
  if (::stat(target.constData(), &st) != 0 || S_ISREG(st.st_mode)) return {};
  const char* what = S_ISDIR(st.st_mode)    ? "a folder"
                     : S_ISFIFO(st.st_mode) ? "a named pipe (FIFO)"
                     : S_ISSOCK(st.st_mode) ? "a socket"
                     : S_ISCHR(st.st_mode)  ? "a character device"
                     : S_ISBLK(st.st_mode)  ? "a block device"
                                            : "something other than a file";
  return QStringLiteral("It %1 %2, not a regular file")
      .arg(QLatin1String(linked ? "links to" : "is"), QLatin1String(what));
}

// The save of one file: the checks before the first byte and the steps after
// the last.
class Save {
 public:
  // The saved file is given the link's target, not the link, so that it makes
  // and renames its temporary file where the checks looked.
  explicit Save(const QString& path)
      : target_(LinkTarget(path)),
        file_(target_),
        native_(QFile::encodeName(target_)),
        linked_(QFileInfo(path).isSymLink()) {
    struct stat st{};
    if (::stat(native_.constData(), &st) == 0 && S_ISREG(st.st_mode)) existing_ = st;
  }

  QSaveFile& File() { return file_; }

  bool Open(QString* reason) {
    // Before anything is created: the temporary file beside it included.
    if (const QString what = NotARegularFile(native_, linked_); !what.isEmpty()) {
      if (reason) *reason = what;
      return false;
    }
    if ((existing_ && !MayWrite(target_, *existing_)) || !MayWriteIn(target_)) {
      if (reason) *reason = QString::fromLocal8Bit(std::strerror(EACCES));
      return false;
    }
    // Unbuffered: each write reaches the system at once, so its failure is seen
    // here and not first inside commit(), after the point of no return.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
      if (reason) *reason = Reason(file_, errno);
      return false;
    }
    return true;
  }

  // Writes all of `data`; false, the temporary file removed, on the first
  // write that fails.
  bool Write(const char* data, qint64 left, QString* reason) {
    while (left > 0) {
      errno = 0;
      const qint64 n = file_.write(data, left);
      if (n <= 0) {
        // A short write leaves the cause in errno only when the next write is
        // tried; a failed one has it at once.
        if (reason) *reason = Reason(file_, errno);
        file_.cancelWriting();
        return false;
      }
      data += n;
      left -= n;
    }
    return true;
  }

  bool Commit(QString* reason) {
    errno = 0;
    if (!file_.flush()) {
      if (reason) *reason = Reason(file_, errno);
      file_.cancelWriting();
      return false;
    }
    // Once more just before the rename, at the same file: what stands there
    // may have changed while a long file was written.
    if (const QString what = NotARegularFile(native_, linked_); !what.isEmpty()) {
      if (reason) *reason = what;
      file_.cancelWriting();
      return false;
    }
    KeepWhatTheFileWas();
    errno = 0;
    if (!file_.commit()) {
      if (reason) *reason = Reason(file_, errno);
      return false;
    }
    return true;
  }

 private:
  // The new file takes the old one's owner and group where the system allows
  // (only the superuser may give a file away; a user may give it a group of
  // theirs), then its permissions, after the owner: a change of owner clears
  // the set-id bits.
  void KeepWhatTheFileWas() {
    if (!existing_) return;
    const int fd = file_.handle();
    if (fd < 0) return;
    if (::fchown(fd, existing_->st_uid, existing_->st_gid) != 0)
      (void)::fchown(fd, static_cast<uid_t>(-1), existing_->st_gid);
    (void)::fchmod(fd, existing_->st_mode & 07777);
  }

  QString target_;
  QSaveFile file_;
  QByteArray native_;
  bool linked_;
  std::optional<struct stat> existing_;
};

}  // namespace

bool SaveFileAtomically(const QString& path, const QByteArray& bytes, QString* reason) {
  Save save(path);
  return save.Open(reason) && save.Write(bytes.constData(), bytes.size(), reason) && save.Commit(reason);
}

bool SaveFileAtomically(const QString& path, const std::function<QString(QIODevice&)>& write, QString* reason) {
  // Held whole: an encoder may go back in its file (TIFF does).
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const QString failed = write(buffer);
  buffer.close();
  if (!failed.isEmpty()) {
    if (reason) *reason = failed;
    return false;
  }
  return SaveFileAtomically(path, bytes, reason);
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
  QString reason;
  bool failed = false;
};

FileAsMade::FileAsMade(const QString& path) : state_(std::make_unique<State>(path)) {
  state_->failed = !state_->save.Open(&state_->reason);
}

// An uncommitted QSaveFile removes its temporary file.
FileAsMade::~FileAsMade() = default;

void FileAsMade::Put(std::string_view bytes) {
  State& s = *state_;
  if (s.failed) return;
  s.held.append(bytes.data(), static_cast<qsizetype>(bytes.size()));
  if (s.held.size() < kHeldBytes) return;
  s.failed = !s.save.Write(s.held.constData(), s.held.size(), &s.reason);
  s.held.resize(0);  // keeps its room for the next buffer's worth
}

bool FileAsMade::Failed() const { return state_->failed; }

bool FileAsMade::Commit(QString* reason) {
  State& s = *state_;
  if (!s.failed && s.save.Write(s.held.constData(), s.held.size(), &s.reason) && s.save.Commit(&s.reason))
    return true;
  s.failed = true;
  if (reason) *reason = s.reason;
  return false;
}

}  // namespace Platform
