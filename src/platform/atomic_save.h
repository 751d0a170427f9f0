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
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>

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

}  // namespace Platform
