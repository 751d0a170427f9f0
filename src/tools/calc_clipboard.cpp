#include "tools/calc_clipboard.h"

#include "collection/specimen_clipboard.h"
#include "colour/spec_module.h"

namespace CalcClipboard {

std::string CopyList(const std::vector<std::shared_ptr<Specimen>>& list, int selectedRow) {
  if (selectedRow < 0 || selectedRow >= static_cast<int>(list.size())) return {};
  const std::shared_ptr<Specimen>& s = list[static_cast<std::size_t>(selectedRow)];
  return s ? SpecimenClipboard::WriteRecord(*s) : std::string();
}

PasteResult ReadPaste(const std::string& text) {
  PasteResult result;
  result.problems = SpecimenClipboard::Paste(text, [&result](std::shared_ptr<Specimen> s) {
                      auto kept = std::make_shared<Specimen>();
                      SpecModule::CopySpecimen(*s, *kept);
                      // Its values were computed with the record's settings: its copy says so.
                      SpecimenClipboard::SetComputedWith(*kept, SpecimenClipboard::OwnSettings(*s));
                      result.taken.push_back(std::move(kept));
                      return std::string();
                    }).problems;
  return result;
}

}  // namespace CalcClipboard
