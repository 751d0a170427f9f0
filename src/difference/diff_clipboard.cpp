#include "difference/diff_clipboard.h"

#include "collection/specimen_clipboard.h"
#include "collection/specimen_list.h"
#include "difference/difference_store.h"

namespace DiffClipboard {

std::string CopyList(const SpecimenList& list, const CheckedArray<std::shared_ptr<Specimen>>& specimens,
                     const SpecimenClipboard::ComputedWith& with) {
  std::string out;
  for (std::int64_t row = 0; row < list.RowCount(); ++row) {
    if (!list.Selected(row)) continue;
    // The row's own specimen, wherever the row has been moved to.
    if (const auto& s = specimens(list.StoreIndex(row))) out += SpecimenClipboard::WriteRecord(*s, with);
  }
  return out;
}

std::string CopyText(const DifferenceStore& d) {
  const SpecimenClipboard::ComputedWith with{d.observer,     d.IlluminantIndex,   d.LuminanceAmbient,
                                             d.Ccoef,        d.ChromInductFactor, d.DegreeOfAdapt};
  if (d.SelectedList == 1) return CopyList(d.LstReference, d.ref, with);
  if (d.SelectedList == 2) return CopyList(d.LstTest, d.test, with);
  return {};
}

std::string Paste(DifferenceStore& d, const std::string& text) {
  const SpecimenClipboard::Pasted pasted = SpecimenClipboard::Paste(text, [&d](std::shared_ptr<Specimen> s) {
    // The list is read for every record, as the focus decides it.
    if (d.SelectedList == 1)
      d.AddReference(*s);
    else if (d.SelectedList == 2)
      d.AddTest(*s);
    return std::string();
  });
  d.EnableDiffExport = true;
  return SpecimenClipboard::PasteMessage(pasted.taken, pasted.problems);
}

}  // namespace DiffClipboard
