#include "difference/diff_clipboard.h"

#include <exception>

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

Prepared Prepare(std::shared_ptr<Specimen> specimen) {
  Prepared out;
  out.problem = SpecimenClipboard::PreparePasted(*specimen);
  if (out.problem.empty()) out.specimen = std::move(specimen);
  return out;
}

std::string Paste(DifferenceStore& d, const std::string& text) {
  SpecimenClipboard::PasteProblems problems;
  std::int64_t record = 0;
  SpecimenClipboard::ReadEach(text, [&](SpecimenClipboard::ReadRecord& rec) {
    ++record;
    const std::string label = SpecimenClipboard::RecordLabel(record, rec);
    if (!rec.specimen) {
      problems.Add(label + ": " + rec.problem);
      return;
    }
    Prepared p = Prepare(std::move(rec.specimen));
    if (!p.specimen) {
      problems.Add(label + ": " + p.problem);
      return;
    }
    // The list is read for every record, as the focus decides it.
    try {
      if (d.SelectedList == 1)
        d.AddReference(*p.specimen);
      else if (d.SelectedList == 2)
        d.AddTest(*p.specimen);
    } catch (const std::exception& e) {
      // What was added before stays; this record is reported and the paste goes on.
      problems.Add(label + ": " + e.what());
    }
  });
  d.EnableDiffExport = true;
  return SpecimenClipboard::ProblemMessage(problems);
}

}  // namespace DiffClipboard
