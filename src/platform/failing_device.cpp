// SPDX-License-Identifier: MIT
#include "platform/failing_device.h"

#include <algorithm>

namespace Platform {

FailingDevice::FailingDevice(const QByteArray& bytes, qint64 good) : good_(good) { setData(bytes); }

qint64 FailingDevice::readData(char* data, qint64 maxSize) {
  if (pos() >= good_) {
    setErrorString(QStringLiteral("Input/output error"));
    return -1;
  }
  return QBuffer::readData(data, std::min(maxSize, good_ - pos()));
}

}  // namespace Platform
