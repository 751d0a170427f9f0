#pragma once
// The difference window's specimens on the clipboard, as specimen clipboard
// text (collection/specimen_clipboard.h, the one reader and writer of it):
// Copy writes the selected specimens of the list that last had the focus,
// Paste adds the records of a text to that list. Widget-free: both work on
// the window's model.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collection/specimen_clipboard.h"
#include "colour/specimen.h"

class DifferenceStore;
class SpecimenList;

namespace DiffClipboard {

// The records of the selected rows of `list`, in row order, each row's
// specimen found through its hidden store index in `specimens`, carrying the
// settings `with` the window computes them under.
std::string CopyList(const SpecimenList& list, const CheckedArray<std::shared_ptr<Specimen>>& specimens,
                     const SpecimenClipboard::ComputedWith& with);
// The copy of the reference list (SelectedList 1) or the test list (2), with
// the window's observer, illuminant and viewing conditions; empty text for
// any other list.
std::string CopyText(const DifferenceStore& d);

// Adds every usable record of `text` (each made ready as a pasted specimen,
// SpecimenClipboard::Paste) to the reference list (SelectedList 1) or the
// test list (2), in the order of the text, and then makes the export
// available. Returns the message for the records left out, or for a text that
// held nothing to paste; empty text when every record was taken. `step` runs
// after each record read and each specimen added (a long paste lets the
// windows repaint).
std::string Paste(DifferenceStore& d, const std::string& text, const std::function<void()>& step = {});

}  // namespace DiffClipboard
