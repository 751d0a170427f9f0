// Any bytes as a collection file, through the whole opening path of a
// collection: decoding, colour values, rows. Inputs are capped at three of
// the reader's 64 KiB blocks, so that one run stays quick and the reader
// still refills its block, a record read across two of them; every record
// still costs a full specimen, as in the program.
#include <cstddef>
#include <cstdint>

#include "../tests/collection/colour_setup.h"
#include "app/app.h"
#include "collection/collection_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CollectionTest::InitColour();
  if (size > 3 * 65536) size = 3 * 65536;
  CollectionStore store;
  store.TakeSettingsFromApp();
  const bool ok = store.OpenCollectionData(reinterpret_cast<const char*>(data), size, "fuzz.quorvel");
  // Whatever happened, the store and the list agree.
  if (store.gnspec != store.LstId.RowCount() || store.spec.Count() != store.gnspec) __builtin_trap();
  if (!ok && store.Messages.empty()) __builtin_trap();
  for (std::int64_t r = 0; r < store.LstId.RowCount(); ++r)
    if (!store.RowSpecimen(r)) __builtin_trap();
  return 0;
}
