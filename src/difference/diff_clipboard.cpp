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

std::string Paste(DifferenceStore& d, const std::string& text, const std::function<void()>& step) {
  // The records join the list the focus chose all at once, after the last
  // is read: the pairs are computed once.
  std::vector<std::shared_ptr<Specimen>> records;
  const SpecimenClipboard::Pasted pasted =
      SpecimenClipboard::Paste(text, [&records, &step](std::shared_ptr<Specimen> s) {
        records.push_back(std::move(s));
        if (step) step();
        return std::string();
      });
  std::vector<const Specimen*> each;
  each.reserve(records.size());
  for (const auto& s : records) each.push_back(s.get());
  const DifferenceStore::Stored stored = [&step](std::int64_t) {
    if (step) step();
  };
  if (d.SelectedList == 1)
    d.AddReferences(each, stored);
  else if (d.SelectedList == 2)
    d.AddTests(each, stored);
  d.EnableDiffExport = true;
  return SpecimenClipboard::PasteMessage(pasted.taken, pasted.problems);
}

}  // namespace DiffClipboard
