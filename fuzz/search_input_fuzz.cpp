// Any text pasted into the search window's reference list or dropped on it:
// the references added and their rows and result groups always agree, the
// flag that guards the displays is clear afterwards, and a search over them
// never fails.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "../tests/collection/colour_setup.h"
#include "tools/search_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CollectionTest::InitColour();
  const std::string text(reinterpret_cast<const char*>(data), size);
  SearchStore store;
  store.OpenSettings({"Fuzz"});
  store.ProcessPasteString(text);
  CheckedArray<std::shared_ptr<Specimen>> collection;
  for (int i = 0; i < 3; ++i) {
    auto s = std::make_shared<Specimen>();
    s->Id1 = "c" + std::to_string(i);
    // A spectrum of zeros on a sampling the grid takes: a collection holds
    // no other with colour values.
    s->DataStart = 380;
    s->DataEnd = 780;
    s->DataInc = 20;
    s->NumData = 21;
    collection.Append(s);
  }
  store.DropSpecimens(text, collection);
  if (store.Updating) std::abort();
  if (store.spec.Count() != store.matches.Count() || store.spec.Count() != store.LstReference.RowCount()) std::abort();
  store.Search({{"Fuzz", {store.spec.Count() > 0 ? store.spec(0) : nullptr}}});
  if (!store.SearchCompleted) std::abort();
  (void)store.ResultsLines();
  return 0;
}
