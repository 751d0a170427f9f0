#include "lighting/lighting_clipboard.h"

#include <cctype>

#include "collection/specimen_clipboard.h"
#include "lighting/lighting_rules.h"
#include "lighting/lighting_store.h"

namespace LightingClipboard {

std::string CopyText(const Specimen* specimen) {
  return specimen ? SpecimenClipboard::WriteRecord(*specimen) : std::string();
}

namespace {

std::string TypeName(std::int64_t type) {
  std::string word = SpecimenClipboard::TypeWord(type);
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return word;
}

}  // namespace

PasteResult ReadPaste(const std::string& text, std::int64_t selectedList) {
  PasteResult result;
  result.problems = SpecimenClipboard::Paste(text, [&](std::shared_ptr<Specimen> s) -> std::string {
                      if (selectedList == kLightSources) {
                        if (!LightingRules::TakesLightSource(s->Type))
                          return "its type is " + TypeName(s->Type) +
                                 "; the light sources are emissive-light specimens";
                        Lighting::LightValues1931(*s);
                      } else if (selectedList == kTestSpecimens) {
                        if (!LightingRules::TakesTestSpecimen(s->Type))
                          return "its type is " + TypeName(s->Type) +
                                 "; the test specimens are reflective specimens";
                        Lighting::Absolute1931(*s);
                      } else {
                        return "no list was chosen to take it";
                      }
                      result.taken.push_back(std::move(s));
                      return {};
                    }).problems;
  return result;
}

}  // namespace LightingClipboard
