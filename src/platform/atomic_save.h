#pragma once
// The one way the program replaces a file on disk. Every saver (collections,
// preferences, settings, exports, pictures, recents, chart files) calls it, so a
// failed save can never leave a truncated or empty file where a good one was.
//
// The bytes go to a temporary file beside the target; every write and an
// explicit flush are checked, and the temporary file replaces the target only
// when all of them succeeded; the new file is synced to the disk before the
// rename and its folder after it, so a save reported done outlasts a power
// cut. Otherwise the temporary file is removed, the old
// file stays byte for byte as it was (or, when there was none, no file
// appears), and the caller gets the system's reason ("No space left on
// device", "File too large", "Permission denied") for its message. The one
// failure that comes after the rename, a folder that could not be synced,
// leaves the new file in place; the caller is told that too, as only the save
// knows it.
//
// A file that is there already keeps what it was: its permissions, and its
// owner and group where the system lets the program give them. One its
// permissions keep the user from writing is refused ("Permission denied") and
// left as it is: the user made it read-only, and replacing it would undo that.
// So is a save into a folder its permissions keep the user from writing in,
// where the temporary file would be made; the superuser, whom the system
// lets write anything, is judged by the permission bits of both.
//
// Only a regular file is replaced, directly or through a link to one (the
// link stays and its file is replaced). A path that is, or links to, a
// folder, a device, a named pipe or a socket is refused before anything is
// created, and again before the rename, and left as it is; the reason says
// what stands there ("It links to a named pipe (FIFO), not a regular file").
// Where a link leads is looked up once, when the save starts: the file
// replaced, its folder and both checks are those of that one target, even
// when the link is pointed elsewhere while the file is written. The target's
// folder is resolved once, links in its path followed, and then opened by
// that resolved path without following any link: a folder on the way that
// was replaced by a link meanwhile refuses the save ("A folder on its path
// was replaced by a link while it was being saved") instead of writing into
// wherever the link leads. A folder that cannot be resolved (a link to
// nothing, a folder the user may not enter) refuses it with the system's
// reason. Inside the folder the target's own name is never
// followed again. When what stands there is not what the
// first check judged (it was swapped for a link into another folder, removed
// or made meanwhile), nothing replaces it and the save is refused ("It
// changed while the new file was being written").
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>
#include <string_view>

namespace Platform {

// What a save that failed left at its path, as the save saw it happen: a look
// at the path afterwards cannot tell a file replaced from one left alone.
enum class SaveLeft {
  Nothing,         // nothing stood there, and nothing was made
  TheOldFile,      // the file that stood there, as it was
  WhatStoodThere,  // a folder, pipe, socket or device, nothing written to it
  // The new file in place, but its folder could not be synced: a power cut
  // may still undo the save.
  ReplacedNotSynced,  // over the old file
  MadeNotSynced,      // where there was none
};

struct SaveFailure {
  QString reason;  // the system's reason (never "Unknown error")
  SaveLeft left = SaveLeft::Nothing;
};

// Whether a failed save left its new file in place (the folder not synced):
// the document is written there, though not durably.
constexpr bool NewFileInPlace(SaveLeft left) {
  return left == SaveLeft::ReplacedNotSynced || left == SaveLeft::MadeNotSynced;
}

// Replaces `path` with `bytes`. On failure returns false with the reason and
// what is left at the path in *failure when given.
bool SaveFileAtomically(const QString& path, const QByteArray& bytes, SaveFailure* failure);
// The same with the reason alone.
bool SaveFileAtomically(const QString& path, const QByteArray& bytes, QString* reason = nullptr);

// For writers that stream into a device (picture encoders): `write` writes the
// whole file into the device it is given and returns an empty string, or its
// own reason for failing. What it wrote reaches the disk only through the
// checked path above.
bool SaveFileAtomically(const QString& path, const std::function<QString(QIODevice&)>& write,
                        SaveFailure* failure);
bool SaveFileAtomically(const QString& path, const std::function<QString(QIODevice&)>& write,
                        QString* reason = nullptr);

// For tests: `hook` runs in every save once what stands at the path has been
// judged and before the temporary file is made, with the path of the file
// judged (a link's target); an empty function removes it. Returns the hook
// it replaces.
std::function<void(const QString& judged)> SetJudgedHook(std::function<void(const QString& judged)> hook);

// For tests: `hook` runs in every save once its folder has been resolved and
// just before that folder is opened, with the resolved folder's path.
std::function<void(const QString& folder)> SetFolderOpenHook(std::function<void(const QString& folder)> hook);

// For tests: what syncs the folder after the rename (fsync by default; an
// empty function puts it back). Returns the one it replaces.
std::function<int(int fd)> SetFolderSync(std::function<int(int fd)> sync);

// For tests: what puts the new file in the old one's place, renameat(2) in
// the one folder by default (an empty function puts it back). Returns the
// one it replaces.
using RenameInFolder = std::function<int(int folder, const char* from, const char* to)>;
RenameInFolder SetRenameInFolder(RenameInFolder rename);

// Opens the folder at the absolute path `folder` for reading, following no
// link anywhere on the path (a link gives ELOOP): through openat2's
// RESOLVE_NO_SYMLINKS where the kernel has it, otherwise (or when asked) one
// name at a time with O_NOFOLLOW. Only the folder itself must be readable;
// those on the way need only be enterable, as for any open. Returns the
// descriptor, or -1 with errno.
enum class FolderWalk { AsTheSystemAllows, NameByName };
int OpenFolderWithoutLinks(const QByteArray& folder, FolderWalk walk);

// For tests: how every save opens its folder (as the system allows by
// default; NameByName stands for a kernel without openat2). Returns the walk
// it replaces.
FolderWalk SetSaveFolderWalk(FolderWalk walk);

// A file too large to hold whole (an export of a large collection), written
// as it is made: each piece goes to the temporary file a buffer's worth at a
// time, every write checked, and the file replaces the old one only at a
// Commit after which every write succeeded. Destroyed without a Commit (the
// writer failed or threw), it leaves the old file as it was and nothing else.
class FileAsMade {
 public:
  explicit FileAsMade(const QString& path);
  ~FileAsMade();
  FileAsMade(const FileAsMade&) = delete;
  FileAsMade& operator=(const FileAsMade&) = delete;

  // After a failure (the file could not be opened, a write failed) pieces
  // are no longer written: Commit reports the first failure.
  void Put(std::string_view bytes);
  void Put(const QByteArray& bytes) {
    Put(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  }
  bool Failed() const;
  // False with the system's reason, and what is left at the path, in
  // *failure when the file could not be written whole.
  bool Commit(SaveFailure* failure);
  bool Commit(QString* reason = nullptr);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace Platform
