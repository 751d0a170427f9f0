#pragma once
// The one way the program replaces a file on disk. Every saver (collections,
// preferences, settings, exports, pictures, recents, chart files) calls it, so a
// failed save can never leave a truncated or empty file where a good one was.
//
// The bytes go to a temporary file beside the target; every write and an
// explicit flush are checked, and the temporary file replaces the target only
// when all of them succeeded. Otherwise the temporary file is removed, the old
// file stays byte for byte as it was (or, when there was none, no file
// appears), and the caller gets the system's reason ("No space left on
// device", "File too large", "Permission denied") for its message.
//
// A file that is there already keeps what it was: its permissions, and its
// owner and group where the system lets the program give them. One its
// permissions keep the user from writing is refused ("Permission denied") and
// left as it is: the user made it read-only, and replacing it would undo that.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>
#include <string_view>
#include <utility>

namespace Platform {

// Replaces `path` with `bytes`. On failure returns false and puts the system's
// reason (never "Unknown error") into *reason when given.
bool SaveFileAtomically(const QString& path, const QByteArray& bytes, QString* reason = nullptr);

// For writers that stream into a device (picture encoders): `write` writes the
// whole file into the device it is given and returns an empty string, or its
// own reason for failing. What it wrote reaches the disk only through the
// checked path above.
bool SaveFileAtomically(const QString& path, const std::function<QString(QIODevice&)>& write,
                        QString* reason = nullptr);

// Where a writer puts a file too large to hold whole (an export of a large
// collection): each piece goes to the temporary file as it is made, a
// buffer's worth at a time, every write checked.
class SaveSink {
 public:
  // A failed write ends the writer here: Put does not return, and the save
  // reports the system's reason.
  void Put(std::string_view bytes);
  void Put(const QByteArray& bytes) { Put(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))); }

 private:
  friend bool SaveFileAsMade(const QString&, const std::function<QString(SaveSink&)>&, QString*);
  using Drain = std::function<bool(const QByteArray& bytes, QString* reason)>;
  explicit SaveSink(Drain drain) : drain_(std::move(drain)) {}
  Drain drain_;
  QByteArray held_;
  QString reason_;
};

// Replaces `path` with what `write` puts into the sink, as the first form
// does; `write` returns an empty string, or its own reason for failing. An
// exception `write` throws passes on, the old file left as it was.
bool SaveFileAsMade(const QString& path, const std::function<QString(SaveSink&)>& write, QString* reason = nullptr);

}  // namespace Platform
