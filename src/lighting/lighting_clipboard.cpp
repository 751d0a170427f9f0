#include "lighting/lighting_clipboard.h"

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

Prepared Prepare(SpecimenClipboard::ReadRecord& rec) {
  Prepared out;
  if (!rec.specimen) {
    out.problem = rec.problem;
    return out;
  }
  Specimen& s = *rec.specimen;
  out.problem = SpecimenClipboard::PreparePasted(s);
  if (!out.problem.empty()) return out;
  // The light metrics work from absolute CIE 1931 values, whatever the
  // record's type and observer.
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
  out.specimen = std::move(rec.specimen);
  return out;
}

}  // namespace

PasteResult ReadPaste(const std::string& text, std::int64_t selectedList) {
  PasteResult result;
  std::int64_t record = 0;
  SpecimenClipboard::ReadEach(text, [&](SpecimenClipboard::ReadRecord& rec) {
    ++record;
    const std::string label = SpecimenClipboard::RecordLabel(record, rec);
    Prepared p = Prepare(rec);
    if (!p.specimen) {
      result.problems.Add(label + ": " + p.problem);
      return;
    }
    Specimen& s = *p.specimen;
    if (selectedList == kLightSources && LightingRules::TakesLightSource(s.Type)) {
      double T = -1;
      if (!ColorModule::xytoCCT(s.xc, s.yc, T)) T = -1;
      s.CCT = T;
      result.taken.push_back(std::move(p.specimen));
    } else if (selectedList == kTestSpecimens && LightingRules::TakesTestSpecimen(s.Type)) {
      result.taken.push_back(std::move(p.specimen));
    }
  });
  return result;
}

}  // namespace LightingClipboard
