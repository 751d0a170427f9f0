#include "platform/atomic_save.h"

#include <QBuffer>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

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

}  // namespace

bool SaveFileAtomically(const QString& path, const QByteArray& bytes, QString* reason) {
  QSaveFile f(path);
  // Unbuffered: each write reaches the system at once, so its failure is seen
  // here and not first inside commit(), after the point of no return.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    if (reason) *reason = Reason(f, errno);
    return false;
  }
  const char* data = bytes.constData();
  qint64 left = bytes.size();
  while (left > 0) {
    errno = 0;
    const qint64 n = f.write(data, left);
    if (n <= 0) {
      // A short write leaves the cause in errno only when the next write is
      // tried; a failed one has it at once.
      if (reason) *reason = Reason(f, errno);
      f.cancelWriting();
      return false;
    }
    data += n;
    left -= n;
  }
  errno = 0;
  if (!f.flush()) {
    if (reason) *reason = Reason(f, errno);
    f.cancelWriting();
    return false;
  }
  errno = 0;
  if (!f.commit()) {
    if (reason) *reason = Reason(f, errno);
    return false;
  }
  return true;
}

bool SaveFileAtomically(const QString& path, const std::function<QString(QIODevice&)>& write, QString* reason) {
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

}  // namespace Platform
