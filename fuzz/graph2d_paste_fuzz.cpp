// SPDX-License-Identifier: MIT
// Any text pasted into the 2D graph window, without the window: every record
// is either taken as a whole specimen or named as a problem, and the taken
// specimens make one graph set whose points can be computed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../tests/collection/colour_setup.h"
#include "collection/specimen_clipboard.h"
#include "graph/graph2d_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CollectionTest::InitColour();
  if (size > 8192) size = 8192;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const Graph2DRules::PasteResult r = Graph2DRules::ReadPaste(text);
  // A last record whose form feed was lost is named too.
  if (r.taken.size() + r.problems.size() !=
      SpecimenClipboard::Read(text).size() + (SpecimenClipboard::UnendedRecord(text).empty() ? 0 : 1))
    __builtin_trap();
  for (const auto& s : r.taken)
    if (!s || s->NumData > 401) __builtin_trap();
  (void)SpecimenClipboard::ProblemMessage(r.problems);
  return 0;
}
