// SPDX-License-Identifier: MIT
#pragma once
// A stand-in for a file that cannot be read to its end (a failing disk, a
// network share that goes away), for tests of every layer: it reads as
// `bytes` up to byte `good`, and every read from there fails with
// "Input/output error". Open it for reading before use.
#include <QBuffer>
#include <QByteArray>

namespace Platform {

class FailingDevice : public QBuffer {
 public:
  FailingDevice(const QByteArray& bytes, qint64 good);

 protected:
  qint64 readData(char* data, qint64 maxSize) override;

 private:
  qint64 good_;
};

}  // namespace Platform
