// SPDX-License-Identifier: MIT
// Any text dropped on a window that takes specimens by collection drag text:
// the collection inspector's DropIndex names one existing specimen or none,
// and DropIndexes (every other list) names only existing specimens, never
// more than the text has TAB-separated fields.
#include <cstddef>
#include <cstdint>
#include <string>

#include "collection/collection_inspector_rules.h"
#include "collection/window_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::size_t fields = 1;
  for (char c : text)
    if (c == '\t') ++fields;
  for (std::int64_t count : {std::int64_t{0}, std::int64_t{1}, std::int64_t{7}, std::int64_t{1} << 40}) {
    const auto one = InspectorRules::DropIndex(text, count);
    if (one && (*one < 0 || *one >= count)) __builtin_trap();
    const std::vector<std::int64_t> many = CollectionRules::DropIndexes(text, count);
    if (many.size() > fields) __builtin_trap();
    for (std::int64_t k : many)
      if (k < 0 || k >= count) __builtin_trap();
  }
  return 0;
}
