// SPDX-License-Identifier: MIT
// Any file opened or dropped for import: the format it is taken for is
// decided from its first line (and for CGATS.17 the lines after it), the
// same whatever the line limit when no line reaches it, and an empty file is
// no format. The first line alone names the format.
#include <QBuffer>
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "exchange/import_format.h"
#include "platform/text.h"

namespace {
Exchange::ImportFormat Detect(const QByteArray& bytes, qint64 maxLine) {
  QByteArray copy = bytes;
  QBuffer in(&copy);
  in.open(QIODevice::ReadOnly);
  QString readError;
  const Exchange::ImportFormat format = Exchange::DetectImportFormat(in, &readError, maxLine);
  // A buffer never fails to read.
  if (!readError.isEmpty()) std::abort();
  return format;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  using Exchange::ImportFormat;
  const ImportFormat wide = Detect(bytes, 1 << 20);
  if (bytes.isEmpty() && wide != ImportFormat::Unknown) std::abort();
  // No line of the input is longer than it: a limit of its size changes nothing.
  if (Detect(bytes, qint64(size) + 1) != wide) std::abort();
  // A cut line still names a format or none; it never fails.
  (void)Detect(bytes, 4);
  (void)Detect(bytes, 1);
  // The first line alone names the format; the lines after it only tell the
  // X-Rite flavour of CGATS.17 apart.
  qsizetype end = 0;
  while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;
  const ImportFormat first =
      Exchange::ClassifyFirstLine(Exchange::NormaliseFirstLine(Platform::DecodeText(bytes.left(end))));
  if (!bytes.isEmpty()) {
    const ImportFormat expected = wide == ImportFormat::XRiteCGATS ? ImportFormat::CGATS : wide;
    if (first != expected) std::abort();
  }
  return 0;
}
