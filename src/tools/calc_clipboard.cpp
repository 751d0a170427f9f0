#include "tools/calc_clipboard.h"

#include "collection/specimen_clipboard.h"
#include "colour/spec_module.h"

namespace CalcClipboard {

std::string CopyList(const std::vector<std::shared_ptr<Specimen>>& list, int selectedRow) {
  if (selectedRow < 0 || selectedRow >= static_cast<int>(list.size())) return {};
  const std::shared_ptr<Specimen>& s = list[static_cast<std::size_t>(selectedRow)];
  return s ? SpecimenClipboard::WriteRecord(*s) : std::string();
}

namespace {

// The completed copy of one record, or the reason it cannot be taken.
std::shared_ptr<Specimen> Prepare(SpecimenClipboard::ReadRecord& rec, std::string& problem) {
  if (!rec.specimen) {
    problem = rec.problem;
    return nullptr;
  }
  problem = SpecimenClipboard::PreparePasted(*rec.specimen);
  if (!problem.empty()) return nullptr;
  auto kept = std::make_shared<Specimen>();
  SpecModule::CopySpecimen(*rec.specimen, *kept);
  // Its values were computed with the record's settings: its copy says so.
  SpecimenClipboard::SetComputedWith(*kept, SpecimenClipboard::OwnSettings(*rec.specimen));
  return kept;
}

}  // namespace

PasteResult ReadPaste(const std::string& text) {
  PasteResult result;
  std::int64_t record = 0;
  SpecimenClipboard::ReadEach(text, [&](SpecimenClipboard::ReadRecord& rec) {
    ++record;
    const std::string label = SpecimenClipboard::RecordLabel(record, rec);
    std::string problem;
    if (std::shared_ptr<Specimen> s = Prepare(rec, problem))
      result.taken.push_back(std::move(s));
    else
      result.problems.Add(label + ": " + problem);
  });
  return result;
}

}  // namespace CalcClipboard
