// SPDX-License-Identifier: MIT
// Any text pasted into the difference window's reference or test list,
// without the window: the records taken go to the chosen list only, each
// list's rows and specimens stay in step, every row names a specimen of its
// list, and a copy of the list pastes back into a fresh window whole.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../tests/collection/colour_setup.h"
#include "difference/diff_clipboard.h"
#include "difference/difference_store.h"

namespace {
bool InStep(const SpecimenList& list, const CheckedArray<std::shared_ptr<Specimen>>& store) {
  for (std::int64_t r = 0; r < list.RowCount(); ++r) {
    const std::int64_t k = list.StoreIndex(r);
    if (k < 0 || k >= store.Count() || !store(k)) return false;
  }
  return list.RowCount() == store.Count();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CollectionTest::InitColour();
  // Each record costs a full specimen, as in the program; keep a run quick.
  if (size > 8192) size = 8192;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const int list = 1 + static_cast<int>(size % 2);
  DifferenceStore d;
  d.OpenSettings();
  d.SelectedList = list;
  (void)DiffClipboard::Paste(d, text);
  SpecimenList& chosen = list == 1 ? d.LstReference : d.LstTest;
  const SpecimenList& other = list == 1 ? d.LstTest : d.LstReference;
  if (other.RowCount() != 0) __builtin_trap();
  if (!InStep(d.LstReference, d.ref) || !InStep(d.LstTest, d.test)) __builtin_trap();
  // What was taken copies out and pastes back as the same number of rows.
  std::vector<bool> all(static_cast<std::size_t>(chosen.RowCount()), true);
  chosen.SetSelection(all);
  const std::string copied = DiffClipboard::CopyText(d);
  DifferenceStore again;
  again.OpenSettings();
  again.SelectedList = list;
  // A list that took nothing copies nothing, and a paste of nothing says so.
  const std::string said = DiffClipboard::Paste(again, copied);
  if (said != (chosen.RowCount() == 0 ? SpecimenClipboard::kNothingToPaste : "")) __builtin_trap();
  if ((list == 1 ? again.LstReference : again.LstTest).RowCount() != chosen.RowCount()) __builtin_trap();
  return 0;
}
