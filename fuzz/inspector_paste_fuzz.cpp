// SPDX-License-Identifier: MIT
// Any text pasted into the collection inspector, without the window: the
// first record gives a specimen or a reason, never both and never neither,
// and the specimen it gives copies out and reads back as a specimen again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../tests/collection/colour_setup.h"
#include "collection/collection_inspector_rules.h"
#include "collection/specimen_clipboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CollectionTest::InitColour();
  if (size > 8192) size = 8192;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const InspectorRules::PastedSpecimen p = InspectorRules::ReadPastedSpecimen(text);
  if (static_cast<bool>(p.specimen) == !p.problem.empty()) __builtin_trap();
  if (p.specimen) {
    if (p.specimen->NumData > 401) __builtin_trap();
    const InspectorRules::PastedSpecimen back =
        InspectorRules::ReadPastedSpecimen(SpecimenClipboard::WriteRecord(*p.specimen));
    if (!back.specimen) __builtin_trap();
  }
  return 0;
}
