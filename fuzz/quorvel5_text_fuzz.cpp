// Any bytes as a version-5 text export read into a new collection.
#include "text_import_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return CheckTextImport(data, size, TextExchange::ImportQuorvel5);
}
