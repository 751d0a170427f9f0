#include "tools/calc_clipboard.h"

#include "collection/specimen_clipboard.h"

namespace CalcClipboard {

std::string CopyList(const std::vector<std::shared_ptr<Specimen>>& list, int selectedRow) {
  if (selectedRow < 0 || selectedRow >= static_cast<int>(list.size())) return {};
  const std::shared_ptr<Specimen>& s = list[static_cast<std::size_t>(selectedRow)];
  return s ? SpecimenClipboard::WriteRecord(*s) : std::string();
}

PasteResult ReadPaste(const std::string& text) {
  PasteResult result;
  result.problems = SpecimenClipboard::Paste(text, [&result](std::shared_ptr<Specimen> s) {
                      result.taken.push_back(SpecimenClipboard::CopyWithSettings(*s));
                      return std::string();
                    }).problems;
  return result;
}

}  // namespace CalcClipboard
