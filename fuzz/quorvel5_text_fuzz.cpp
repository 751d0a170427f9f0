// Any text as a version-5 text export read into a new collection.
#include "text_import_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return CheckTextImport(data, size, [](Exchange::ImportFrame& frame, const QStringList& lines) {
    TextExchange::ImportQuorvel5Lines(frame, lines);
  });
}
