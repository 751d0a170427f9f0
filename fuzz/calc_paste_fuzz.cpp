// SPDX-License-Identifier: MIT
// Any text pasted into the spectrum calculator, without the window: every
// specimen taken is whole (its values within a spectrum, its 1 nm data and
// colour values made), every record is either taken or named as a problem,
// and a taken specimen copies out as one record that is taken again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../tests/collection/colour_setup.h"
#include "collection/specimen_clipboard.h"
#include "tools/calc_clipboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CollectionTest::InitColour();
  if (size > 8192) size = 8192;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const CalcClipboard::PasteResult r = CalcClipboard::ReadPaste(text);
  // A last record whose form feed was lost is named too.
  const std::size_t records =
      SpecimenClipboard::Read(text).size() + (SpecimenClipboard::UnendedRecord(text).empty() ? 0 : 1);
  if (r.taken.size() + r.problems.size() != records) __builtin_trap();
  for (const auto& s : r.taken)
    if (!s || s->NumData > 401) __builtin_trap();
  (void)SpecimenClipboard::ProblemMessage(r.problems);
  if (!r.taken.empty()) {
    const std::string copied = CalcClipboard::CopyList(r.taken, 0);
    const CalcClipboard::PasteResult back = CalcClipboard::ReadPaste(copied);
    if (back.taken.size() != 1 || !back.problems.empty()) __builtin_trap();
  }
  return 0;
}
