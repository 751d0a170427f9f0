#pragma once
// The spectrum calculator's side of the specimen clipboard text: the record
// of a list's selected specimen for Edit Copy, and the specimens of a pasted
// text made ready for a list (1 nm data and colour values computed under each
// record's own observer, illuminant and CIECAM02 conditions and the
// application's monitor RGB space, then copied into a new specimen that
// keeps those settings, so that its own copy computes the same values).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "collection/specimen_clipboard.h"
#include "colour/specimen.h"

namespace CalcClipboard {

// The record of the specimen in `selectedRow` of `list`; empty when no row
// is selected or the row has no specimen.
std::string CopyList(const std::vector<std::shared_ptr<Specimen>>& list, int selectedRow);

// The specimens a pasted text gives, in order. A record the program cannot
// hold (more values than a spectrum has, an illuminant index that names no
// CIE illuminant, a sampling that cannot be resampled) gives no specimen and
// is named in `problems`; the others are taken.
struct PasteResult {
  std::vector<std::shared_ptr<Specimen>> taken;
  SpecimenClipboard::PasteProblems problems;
};
PasteResult ReadPaste(const std::string& text);

}  // namespace CalcClipboard
