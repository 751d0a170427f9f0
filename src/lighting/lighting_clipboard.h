#pragma once
// The lighting window's side of the specimen clipboard text: the record of
// one stored specimen for Edit Copy, and the specimens of a pasted text made
// ready for the list that receives them (colour values computed under each
// record's own observer and illuminant, then its X, Y, Z, x, y, u', v' made
// absolute for the CIE 1931 observer, and a light source's CCT from x, y).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "collection/specimen_clipboard.h"
#include "colour/specimen.h"

namespace LightingClipboard {

// Which list a copy or a paste acts on (the window's SelectedList).
inline constexpr std::int64_t kLightSources = 1;
inline constexpr std::int64_t kTestSpecimens = 2;

// The clipboard text of one specimen (one record closed by a form feed), or
// an empty text for none.
std::string CopyText(const Specimen* specimen);

// The specimens of the text that the list takes, in order, each made ready
// as a pasted specimen (SpecimenClipboard::Paste) and then made absolute as
// described above: emissive-light specimens (their CCT set, -1 when none is
// found) for kLightSources, reflective ones for kTestSpecimens. Records of
// other types, and records the program cannot hold (more values than a
// spectrum has, an illuminant index that names no CIE illuminant, a sampling
// that cannot be resampled), are named in `problems`.
struct PasteResult {
  std::vector<std::shared_ptr<Specimen>> taken;
  SpecimenClipboard::PasteProblems problems;
};
PasteResult ReadPaste(const std::string& text, std::int64_t selectedList);

}  // namespace LightingClipboard
