#include "lighting/lighting_clipboard.h"

#include <cctype>

#include "collection/specimen_clipboard.h"
#include "colour/conversions.h"
#include "colour/dominant_cct.h"
#include "colour/integration.h"
#include "lighting/lighting_rules.h"

namespace LightingClipboard {

std::string CopyText(const Specimen* specimen) {
  return specimen ? SpecimenClipboard::WriteRecord(*specimen) : std::string();
}

namespace {

// The light metrics work from absolute CIE 1931 values, whatever the
// record's type and observer.
void MakeAbsolute(Specimen& s) {
  double X = 0, Y = 0, Z = 0;
  ColorModule::SpectrumToXYZIllumAbs(s.Data1nm, 0, X, Y, Z);
  s.Xt = X;
  s.Yt = Y;
  s.Zt = Z;
  ColorModule::XYZtoxy(X, Y, Z, s.xc, s.yc);
  const double d = X + 15.0 * Y + 3.0 * Z;
  if (X + Y + Z > 0 && d != 0) {
    s.uprime = 4.0 * X / d;
    s.vprime = 9.0 * Y / d;
  } else {
    s.uprime = 0;
    s.vprime = 0;
  }
}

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
                        MakeAbsolute(*s);
                        double T = -1;
                        if (!ColorModule::xytoCCT(s->xc, s->yc, T)) T = -1;
                        s->CCT = T;
                      } else if (selectedList == kTestSpecimens) {
                        if (!LightingRules::TakesTestSpecimen(s->Type))
                          return "its type is " + TypeName(s->Type) +
                                 "; the test specimens are reflective specimens";
                        MakeAbsolute(*s);
                      } else {
                        return "no list was chosen to take it";
                      }
                      result.taken.push_back(std::move(s));
                      return {};
                    }).problems;
  return result;
}

}  // namespace LightingClipboard
