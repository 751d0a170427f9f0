#include "preferences/preferences_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

#include "app/app.h"
#include "collection/collection_inspector_rules.h"
#include "colour/rgb_spaces.h"
#include "platform/number_format.h"
#include "preferences/preferences_file.h"

namespace PreferencesRules {

namespace {

template <class Row>
const Row* FindBy(std::span<const Row> rows, const char* Row::*name, QStringView key) {
  for (const Row& r : rows)
    if (key.compare(QLatin1StringView(r.*name), Qt::CaseInsensitive) == 0) return &r;
  return nullptr;
}

bool CommaIsDecimal() { return Platform::CurrentNumberFormat().decimal == QStringLiteral(","); }

const ThresholdField kThresholds[] = {
    {"FldThreshdEab", "Label18", "E", "Label14", "ab", 536, 106, "5", &App::DiffThreshdEab},
    {"FldThreshdE94", "Label16", "E", "Label12", "94", 536, 132, "5", &App::DiffThreshdE94},
    {"FldThreshdECMC", "Label17", "E", "Label13", "CMC", 642, 106, "5", &App::DiffThreshdECMC},
    {"FldThreshdE2000", "Label15", "E", "Label11", "2000", 642, 132, "5", &App::DiffThreshdE2000},
    {"FldThreshdXt", "Label23", "X", nullptr, nullptr, 556, 166, "5", &App::DiffThreshdXt},
    {"FldThreshdYt", "Label22", "Y", nullptr, nullptr, 628, 166, "5", &App::DiffThreshdYt},
    {"FldThreshdZt", "Label21", "Z", nullptr, nullptr, 700, 166, "5", &App::DiffThreshdZt},
    {"FldThreshdxc", "Label19", "x", nullptr, nullptr, 556, 191, "5", &App::DiffThreshdxc},
    {"FldThreshdyc", "Label20", "y", nullptr, nullptr, 628, 191, "5", &App::DiffThreshdyc},
    {"FldThreshdLstar", "Label29", "L*", nullptr, nullptr, 556, 218, "5", &App::DiffThreshdLstar},
    {"FldThreshdastar", "Label28", "a*", nullptr, nullptr, 628, 218, "5", &App::DiffThreshdastar},
    {"FldThreshdbstar", "Label27", "b*", nullptr, nullptr, 700, 218, "5", &App::DiffThreshdbstar},
    {"FldThreshdCstarab", "Label25", "C*ab", nullptr, nullptr, 556, 243, "5", &App::DiffThreshdCstarab},
    {"FldThreshdhab", "Label26", "hab", nullptr, nullptr, 628, 243, "5", &App::DiffThreshdhab},
    {"FldThreshdEC", "Label44", "EC", nullptr, nullptr, 700, 243, "5", &App::DiffThreshdEC},
    {"FldThreshdustar", "Label34", "u*", nullptr, nullptr, 556, 271, "5", &App::DiffThreshdustar},
    {"FldThreshdvstar", "Label33", "v*", nullptr, nullptr, 628, 271, "5", &App::DiffThreshdvstar},
    {"FldThreshdCstaruv", "Label31", "C*uv", nullptr, nullptr, 556, 296, "5", &App::DiffThreshdCstaruv},
    {"FldThreshdhuv", "Label30", "huv", nullptr, nullptr, 628, 296, "5", &App::DiffThreshdhuv},
    {"FldThreshdsuv", "Label32", "s", nullptr, nullptr, 700, 296, "5", &App::DiffThreshdsuv},
    {"FldThreshdJCIE", "Label38", "J", nullptr, nullptr, 556, 323, "5", &App::DiffThreshdJCIE},
    {"FldThreshdCCIE", "Label37", "C", nullptr, nullptr, 628, 323, "5", &App::DiffThreshdCCIE},
    {"FldThreshdhCIE", "Label36", "h", nullptr, nullptr, 700, 323, "5", &App::DiffThreshdHCIE},
    {"FldThreshdacCIE", "Label40", "ac", nullptr, nullptr, 556, 348, "5", &App::DiffThreshdacCIE},
    {"FldThreshdbcCIE", "Label39", "bc", nullptr, nullptr, 628, 348, "5", &App::DiffThreshdbcCIE},
    {"FldThreshdlux", "Label43", "lux", nullptr, nullptr, 556, 375, "50", &App::DiffThreshdlux},
    {"FldThreshdcd", "Label42", "cd", nullptr, nullptr, 628, 375, "5", &App::DiffThreshdcd},
    {"FldThreshdCCT", "Label41", "CCT", nullptr, nullptr, 700, 375, "100", &App::DiffThreshdCCT},
    {"FldThreshdStatV", "Label60", "V", nullptr, nullptr, 556, 402, "0.2", &App::DiffThreshdVdens},
    {"FldThreshdISO1", "Label59", "ISO1", nullptr, nullptr, 628, 402, "0.2", &App::DiffThreshdISO1},
    {"FldThreshdISO2", "Label58", "ISO2", nullptr, nullptr, 700, 402, "0.2", &App::DiffThreshdISO2},
    {"FldThreshdStatAR", "Label57", "A/R", nullptr, nullptr, 556, 427, "0.2", &App::DiffThreshdAdensR},
    {"FldThreshdStatAG", "Label56", "A/G", nullptr, nullptr, 628, 427, "0.2", &App::DiffThreshdAdensG},
    {"FldThreshdStatAB", "Label61", "A/B", nullptr, nullptr, 700, 427, "0.2", &App::DiffThreshdAdensB},
    {"FldThreshdStatER", "Label55", "E/R", nullptr, nullptr, 556, 452, "0.2", &App::DiffThreshdEdensR},
    {"FldThreshdStatEG", "Label54", "E/G", nullptr, nullptr, 628, 452, "0.2", &App::DiffThreshdEdensG},
    {"FldThreshdStatEB", "Label53", "E/B", nullptr, nullptr, 700, 452, "0.2", &App::DiffThreshdEdensB},
    {"FldThreshdStatIR", "Label52", "I/R", nullptr, nullptr, 556, 477, "0.2", &App::DiffThreshdIdensR},
    {"FldThreshdStatIG", "Label51", "I/G", nullptr, nullptr, 628, 477, "0.2", &App::DiffThreshdIdensG},
    {"FldThreshdStatIB", "Label50", "I/B", nullptr, nullptr, 700, 477, "0.2", &App::DiffThreshdIdensB},
    {"FldThreshdStatMR", "Label49", "M/R", nullptr, nullptr, 556, 502, "0.2", &App::DiffThreshdMdensR},
    {"FldThreshdStatMG", "Label48", "M/G", nullptr, nullptr, 628, 502, "0.2", &App::DiffThreshdMdensG},
    {"FldThreshdStatMB", "Label62", "M/B", nullptr, nullptr, 700, 502, "0.2", &App::DiffThreshdMdensB},
    {"FldThreshdStatTR", "Label47", "T/R", nullptr, nullptr, 556, 527, "0.2", &App::DiffThreshdTdensR},
    {"FldThreshdStatTG", "Label46", "T/G", nullptr, nullptr, 628, 527, "0.2", &App::DiffThreshdTdensG},
    {"FldThreshdStatTB", "Label45", "T/B", nullptr, nullptr, 700, 527, "0.2", &App::DiffThreshdTdensB},
};

// The weighting factors of the CMC, CIE 1994 and CIEDE2000 differences, each
// with its row's caption and its own label.
const NumberField kWeightingFactors[] = {
    {"FldCMCl", &App::DiffCMCl, {"StaticText37", "StaticText50"}},
    {"FldCMCc", &App::DiffCMCc, {"StaticText37", "StaticText49"}},
    {"Fld1994kL", &App::DiffkL94, {"StaticText16", "StaticText41"}},
    {"Fld1994kC", &App::DiffkC94, {"StaticText16", "StaticText42"}},
    {"Fld1994kH", &App::DiffkH94, {"StaticText16", "StaticText44"}},
    {"Fld2000kL", &App::DiffkL2000, {"StaticText17", "StaticText47"}},
    {"Fld2000kC", &App::DiffkC2000, {"StaticText17", "StaticText46"}},
    {"Fld2000kH", &App::DiffkH2000, {"StaticText17", "StaticText45"}},
};

bool IsThreshold(const double* p) {
  return std::any_of(std::begin(kThresholds), std::end(kThresholds),
                     [p](const ThresholdField& t) { return t.setting == p; });
}

// The settings the window keeps as typed, every finite value: the weighting
// factors, and the pass/fail thresholds, which only bound the differences
// they are compared with (one of 0 or below passes no specimen, as typed).
bool KeptAsTyped(const double* p) {
  return IsThreshold(p) || std::any_of(std::begin(kWeightingFactors), std::end(kWeightingFactors),
                                       [p](const NumberField& n) { return n.setting == p; });
}

const std::vector<NumberField>& NumberFieldTable() {
  static const std::vector<NumberField> t = [] {
    std::vector<NumberField> v;
    for (const ThresholdField& f : kThresholds) v.push_back({f.field, f.setting, {f.label, f.subLabel}, true});
    v.insert(v.end(), std::begin(kWeightingFactors), std::end(kWeightingFactors));
    v.push_back({"FldSearchTolerance", &App::SearchTolerance});
    return v;
  }();
  return t;
}

const DisplayItem kDisplayItems[] = {
    {"ChkEmisSpectrum", &App::ShowEmisSpectrum, 0, "Spectrum", 150, 1, false, true},
    {"ChkEmisCIEXYZ", &App::ShowEmisCIEXYZ, 0, "CIEXYZ", 175, 0, false, true},
    {"ChkEmisCIELAB", &App::ShowEmisCIELAB, 0, "CIELAB (Relative only)", 200, 2, false, true},
    {"ChkEmisCIELUV", &App::ShowEmisCIELUV, 0, "CIELUV (Relative only)", 225, 3, false, true},
    {"ChkEmisCIECAM02", &App::ShowEmisCIECAM02, 0, "CIECAM02 (Relative only)", 250, 4, false, true},
    {"ChkEmisDomPurity", &App::ShowEmisDomPurity, 0, "Dom nm && purity (Relative only)", 275, 5, false, true},
    {"ChkEmisCIEUCS", &App::ShowEmisCIEUCS, 0, "CIEUCS (Relative only)", 300, 6, false, true},
    {"ChkEmisRGB", &App::ShowEmisRGB, 0, "RGB (Relative only)", 325, 7, false, true},
    {"ChkEmisPhotometry", &App::ShowEmisPhotometry, 0, "Photometry", 350, 8, false, true},
    {"ChkEmisRendering", &App::ShowEmisRendering, 0, "Rendering", 375, 9, true, false},
    {"ChkMonSpectrum", &App::ShowMonSpectrum, 1, "Spectrum", 150, 1, false, true},
    {"ChkMonCIEXYZ", &App::ShowMonCIEXYZ, 1, "CIEXYZ", 175, 0, false, true},
    {"ChkMonCIELAB", &App::ShowMonCIELAB, 1, "CIELAB (Relative only)", 200, 2, false, true},
    {"ChkMonCIELUV", &App::ShowMonCIELUV, 1, "CIELUV (Relative only)", 225, 3, false, true},
    {"ChkMonCIECAM02", &App::ShowMonCIECAM02, 1, "CIECAM02 (Relative only)", 250, 4, false, true},
    {"ChkMonDomPurity", &App::ShowMonDomPurity, 1, "Dom nm && purity (Relative only)", 275, 5, false, true},
    {"ChkMonCIEUCS", &App::ShowMonCIEUCS, 1, "CIEUCS (Relative only)", 300, 6, false, true},
    {"ChkMonRGB", &App::ShowMonRGB, 1, "RGB (Relative only)", 325, 7, false, true},
    {"ChkMonPhotometry", &App::ShowMonPhotometry, 1, "Photometry", 350, 8, false, true},
    {"ChkReflSpectrum", &App::ShowReflSpectrum, 2, "Spectrum", 150, 1, false, true},
    {"ChkReflCIEXYZ", &App::ShowReflCIEXYZ, 2, "CIEXYZ", 175, 0, false, true},
    {"ChkReflCIELAB", &App::ShowReflCIELAB, 2, "CIELAB", 200, 2, false, true},
    {"ChkReflCIELUV", &App::ShowReflCIELUV, 2, "CIELUV", 225, 3, false, true},
    {"ChkReflCIECAM02", &App::ShowReflCIECAM02, 2, "CIECAM02", 250, 4, false, true},
    {"ChkReflDomPurity", &App::ShowReflDomPurity, 2, "Dom nm && purity", 275, 5, false, true},
    {"ChkReflCIEUCS", &App::ShowReflCIEUCS, 2, "CIEUCS", 300, 6, false, true},
    {"ChkReflRGB", &App::ShowReflRGB, 2, "RGB", 325, 7, false, true},
    {"ChkReflIndices", &App::ShowReflIndices, 2, "Indices", 350, 8, true, true},
    {"ChkReflStatusV", &App::ShowReflStatusV, 2, "Status V", 375, 9, false, true},
    {"ChkReflStatusISO1", &App::ShowReflStatusISO1, 2, "Status ISO1", 400, 10, false, true},
    {"ChkReflStatusISO2", &App::ShowReflStatusISO2, 2, "Status ISO2", 425, 11, false, true},
    {"ChkReflStatusA", &App::ShowReflStatusA, 2, "Status A", 450, 12, false, true},
    {"ChkReflStatusE", &App::ShowReflStatusE, 2, "Status E", 475, 13, false, true},
    {"ChkReflStatusI", &App::ShowReflStatusI, 2, "Status I", 500, 14, false, true},
    {"ChkReflStatusT", &App::ShowReflStatusT, 2, "Status T", 525, 17, false, true},
    {"ChkTransSpectrum", &App::ShowTransSpectrum, 3, "Spectrum", 150, 1, false, true},
    {"ChkTransCIEXYZ", &App::ShowTransCIEXYZ, 3, "CIEXYZ", 175, 0, false, true},
    {"ChkTransCIELAB", &App::ShowTransCIELAB, 3, "CIELAB", 200, 2, false, true},
    {"ChkTransCIELUV", &App::ShowTransCIELUV, 3, "CIELUV", 225, 3, false, true},
    {"ChkTransCIECAM02", &App::ShowTransCIECAM02, 3, "CIECAM02", 250, 4, false, true},
    {"ChkTransDomPurity", &App::ShowTransDomPurity, 3, "Dom nm && purity", 275, 5, false, true},
    {"ChkTransCIEUCS", &App::ShowTransCIEUCS, 3, "CIEUCS", 300, 6, false, true},
    {"ChkTransRGB", &App::ShowTransRGB, 3, "RGB", 325, 7, false, true},
    {"ChkTransIndices", &App::ShowTransIndices, 3, "Indices", 350, 8, true, false},
    {"ChkTransStatusV", &App::ShowTransStatusV, 3, "Status V", 375, 9, false, true},
    {"ChkTransStatusA", &App::ShowTransStatusA, 3, "Status A", 400, 12, false, true},
    {"ChkTransStatusM", &App::ShowTransStatusM, 3, "Status M", 425, 13, false, true},
};

const ColourWell kWells[] = {
    {"CSelCollGrid", "Select the grid color", &App::CollSpecGridLineColor},
    {"CSelCollLine", "Select the line color", &App::CollSpecLineColor},
    {"CSelCollBackground", "Select the background color", &App::CollSpecBackgroundColor},
    {"CSelDiffChartSurround", "Select the surround color", &App::DiffChartSurroundColor},
    {"CSelDiffGrid", "Select the grid color", &App::DiffSpecGridLineColor},
    {"CSelDiffLine", "Select the line color", &App::DiffSpecLineColor},
    {"CSelDiffBackground", "Select the background color", &App::DiffSpecBackgroundColor},
    {"CSelDiffAxesColor", "Select the axes color", &App::DiffSpecAxesLineColor},
    {"CSelSearchSpecBackgroundColor", "Select the background color", &App::SearchSpecBackgroundColor},
    {"CSelSearchSpecGridColor", "Select the grid color", &App::SearchSpecGridLineColor},
    {"CSelSearchGraphLineColor", "Select the line color", &App::SearchSpecLineColor},
    {"CSelGraph2DAxes", "Select the axes color", &App::Graph2DAxesLineColor},
    {"CSelLocus", "Select the spectral locus line color", &App::Graph2DLocusColor},
    {"CSelPair", "Select the pair line color", &App::Graph2DPairLineColor},
    {"CSelConnect", "Select the connection line color", &App::Graph2DConnectLineColor},
    {"CSelMarkerOutline", "Select the marker outline color", &App::Graph2DMarkerOutlineColor},
    {"CSelMarker", "Select the marker color", &App::Graph2DMarkerColor},
    {"CSelGraph2DBackground", "Select the background color", &App::Graph2DBackgroundColor},
    {"CSelGraph2DGrid", "Select the grid color", &App::Graph2DGridLineColor},
};

// Every field of a stepper stores at most its arrows' upper limit (1e300
// typed is 99, never 9223372036854775807), and a width at least 1; a marker
// size stores 0 as typed.
const Stepper kSteppers[] = {
    {"UpDownArrows4", "FldCollLineWidth", true, 9, &App::CollSpecLineWidth, 1},
    {"UpDownArrows2", "FldDiffLineWidth", true, 9, &App::DiffSpecLineWidth, 1},
    {"UpDownArrows3", "FldSearchLineWidth", true, 9, &App::SearchSpecLineWidth, 1},
    {"ArwLocusLineWidth", "FldLocusLineWidth", false, 9, &App::Graph2DLocusLineWidth, 1},
    {"ArwArrowWidth", "FldArrowWidth", false, 99, &App::Graph2DArrowWidth, 1},
    {"ArwArrowLength", "FldArrowLength", false, 99, &App::Graph2DArrowLength, 1},
    {"ArwConnectLineWidth", "FldConnectLineWidth", false, 99, &App::Graph2DConnectLineWidth, 1},
    {"ArwPairLineWidth", "FldPairLineWidth", false, 99, &App::Graph2DPairLineWidth, 1},
    {"ArwMarkerSize", "FldMarkerSize", false, 99, &App::Graph2DMarkerSize, 0},
};

const RowPopup kRowPopups[] = {
    {"PopCollYAxisScaling", &App::CollSpecYAxisScaling},
    {"PopDefObs", &App::CollObserver},
    {"PopCollLightUnits", &App::CollLightUnits},
    {"PopCollMonitorUnits", &App::CollMonitorUnits},
    {"PopHAxis", &App::Graph2DHAxis},
    {"PopVAxis", &App::Graph2DVAxis},
    {"PopLocus", &App::Graph2DLocusType},
    {"PopDiffObserver", &App::DiffObserver},
    {"PopDiffIlluminant", &App::DiffIlluminant},
    {"PopSearchObserver", &App::SearchObserver},
    {"PopSearchIlluminant", &App::SearchIlluminant},
};

const GridCheck kGridChecks[] = {
    {"ChkCollShowGrid", {&App::CollSpecShowGridH, &App::CollSpecShowGridV, nullptr}},
    {"ChkDiffShowGrid", {&App::DiffSpecShowGridH, &App::DiffSpecShowGridV, nullptr}},
    {"ChkSearchShowGrid", {&App::SearchSpecShowGridH, &App::SearchSpecShowGridV, nullptr}},
    {"ChkGraph2DShowGrid", {&App::Graph2DShowGridH, &App::Graph2DShowGridV, &App::Graph2DShowAxes}},
};

const StateCheck kStateChecks[] = {
    {"ChkConnect", &App::Graph2DConnectPoints},
    {"ChkJoin", &App::Graph2DJoinEnds},
    {"ChkArrowHeads", &App::Graph2DShowArrows},
    {"ChkShowLocus", &App::Graph2DShowLocus},
};

const SurroundPopup kSurrounds[] = {
    {"PopCollViewCond", &App::CollCcoef, &App::CollChromInductFactor, &App::CollDegreeOfAdapt},
    {"PopSearchViewCond", &App::SearchCcoef, &App::SearchChromInductFactor, &App::SearchDegreeOfAdapt},
    {"PopDiffViewCond", &App::DiffCcoef, &App::DiffChromInductFactor, &App::DiffDegreeOfAdapt},
};

const LuminancePair kLuminance[] = {
    {"SldCollLa", "FldCIECAM02La", &App::CollLuminanceAmbient},
    {"SldSearchLa", "FldSearchCIECAM02La", &App::SearchLuminanceAmbient},
    {"SldDiffLa", "FldDiffCIECAM02La", &App::DiffLuminanceAmbient},
};

// In the order of their index, so the two coordinates of a chromaticity
// stand side by side (MonitorPartner).
const MonitorField kMonitorFields[] = {
    {"FldWx", 0, "The white x value must be between 0 and 1", "The white x and y values must not add up to more than 1"},
    {"FldWy", 1, "The white y value must be greater than 0 and at most 1",
     "The white x and y values must not add up to more than 1"},
    {"FldRx", 2, "The red x value must be between 0 and 1", "The red x and y values must not add up to more than 1"},
    {"FldRy", 3, "The red y value must be greater than 0 and at most 1",
     "The red x and y values must not add up to more than 1"},
    {"FldGx", 4, "The green x value must be between 0 and 1", "The green x and y values must not add up to more than 1"},
    {"FldGy", 5, "The green y value must be greater than 0 and at most 1",
     "The green x and y values must not add up to more than 1"},
    {"FldBx", 6, "The blue x value must be between 0 and 1", "The blue x and y values must not add up to more than 1"},
    {"FldBy", 7, "The blue y value must be greater than 0 and at most 1",
     "The blue x and y values must not add up to more than 1"},
    {"FldGamma", -1, "The gamma value must be between 0.01 and 100", nullptr},
};

QStringList ToQ(const std::vector<std::string>& v) {
  QStringList out;
  for (const std::string& s : v) out << QString::fromStdString(s);
  return out;
}

}  // namespace

// ---- Reading and writing ------------------------------------------------------------------

double ReadTyped(QStringView text) {
  return Platform::ReadNumber(text, CommaIsDecimal() ? Platform::NumberReading::Locale : Platform::NumberReading::Plain);
}

std::int64_t ReadWhole(QStringView text) { return Platform::TruncToInt64(ReadTyped(text)); }

double ReadDecimalComma(QStringView text) {
  // On a decimal-comma system a "." typed into a gamma or chromaticity field
  // is a decimal point too: "2.2" is 2.2, never 2.
  if (CommaIsDecimal()) return Platform::ReadNumber(text, Platform::NumberReading::DotOrComma);
  const double v = ReadTyped(text);
  const qsizetype p = text.indexOf(QLatin1Char(','));
  if (p < 0) return v;
  return v / std::pow(10.0, static_cast<double>(text.size() - (p + 1)));
}

QString NumberText(double v) { return Platform::NumberToText(v); }

// ---- What the number settings take ----------------------------------------------------------

bool Range::Holds(double v) const { return std::isfinite(v) && (lowOpen ? v > low : v >= low) && v <= high; }

namespace {

// A range's ends as plain decimals ("0.000000001", "1000000"), not "1e-09".
QString EndText(double v) { return Platform::Format(v, u"0.#########"); }

}  // namespace

QString Range::Describe() const {
  if (!Bounded() && low == Finite().low) return QStringLiteral("finite");
  if (Bounded())
    return EndText(low) + QStringLiteral(" to ") + EndText(high) +
           (lowOpen ? QStringLiteral(", ") + EndText(low) + QStringLiteral(" excluded") : QString());
  return lowOpen ? QStringLiteral("greater than ") + EndText(low) : EndText(low) + QStringLiteral(" or more");
}

namespace {

// The CIECAM02 surround parameters the window sets go from those of "dark"
// to those of "average".
Range SurroundRange(double InspectorRules::Surround::*p) {
  const auto dark = InspectorRules::SurroundFor("dark"), average = InspectorRules::SurroundFor("average");
  return {std::min((*dark).*p, (*average).*p), false, std::max((*dark).*p, (*average).*p)};
}

}  // namespace

std::optional<Range> RangeOf(const double* p) {
  if (KeptAsTyped(p)) return Range::Finite();
  // The tolerance of a spectrum's match.
  if (p == &App::SearchTolerance) return Range{0};
  for (const LuminancePair& l : kLuminance)
    if (l.setting == p) return Range{InspectorRules::kLaMinimum, false, InspectorRules::kLaMaximum};
  for (const SurroundPopup& s : kSurrounds) {
    if (p == s.c) return SurroundRange(&InspectorRules::Surround::c);
    if (p == s.Nc) return SurroundRange(&InspectorRules::Surround::Nc);
    if (p == s.F) return SurroundRange(&InspectorRules::Surround::F);
  }
  for (const MonitorField& m : kMonitorFields)
    if (MonitorSetting(m) == p) return MonitorRange(m);
  for (const double& z : App::DiffZoneValues)
    if (&z == p) return Range{0, true};
  if (p == &App::LightThreshold) return Range{kMinimumPositive};
  if (p == &App::CollSpecLogScaleMin) return Range{0.00001, false, 1.0};
  return std::nullopt;
}

std::optional<Range> RangeOf(const std::int64_t* p) {
  for (const Stepper& s : kSteppers)
    if (s.setting == p) return StepperRange(s);
  return std::nullopt;
}

namespace {

std::optional<double> Take(QStringView text, double v, Platform::NumberReading reading, const double& setting) {
  const std::optional<Range> range = RangeOf(&setting);
  if (!range || (!TakesAnyText(setting) && !Platform::IsNumeric(text, reading)) || !Takes(*range, v, setting))
    return std::nullopt;
  return v;
}

Platform::NumberReading TypedReading() {
  return CommaIsDecimal() ? Platform::NumberReading::Locale : Platform::NumberReading::Plain;
}

}  // namespace

bool Takes(const Range& range, double v, double current) { return range.Holds(v) || v == current; }

bool TakesAnyText(const double& setting) { return KeptAsTyped(&setting); }

std::optional<double> TakeTyped(QStringView text, const double& setting) {
  return Take(text, ReadTyped(text), TypedReading(), setting);
}

std::optional<double> TakeDecimalComma(QStringView text, const double& setting) {
  // Either character is a decimal point in these fields.
  return Take(text, ReadDecimalComma(text), Platform::NumberReading::DotOrComma, setting);
}

QString RangeMessage(const Range& range) {
  if (range.Bounded() && range.lowOpen)
    return QStringLiteral("The value must be a number greater than %1 and at most %2.")
        .arg(EndText(range.low), EndText(range.high));
  if (range.Bounded())
    return QStringLiteral("The value must be a number between %1 and %2, inclusive.")
        .arg(EndText(range.low), EndText(range.high));
  if (range.low == Range::Finite().low) return QStringLiteral("The value must be a finite number.");
  return QStringLiteral("The value must be a number ") + range.Describe() + u'.';
}

// ---- Tables ----------------------------------------------------------------------------------

std::span<const ThresholdField> ThresholdFields() { return kThresholds; }
const ThresholdField* FindThresholdField(QStringView f) { return FindBy(ThresholdFields(), &ThresholdField::field, f); }

SubscriptPlace PlaceSubscript(int fieldX, int deltaDesignX, int deltaTextWidth, int subTextWidth) {
  const int subX = fieldX - kSubscriptGap - subTextWidth;
  const int deltaX = std::min(deltaDesignX, subX - deltaTextWidth);
  return {deltaX, subX - deltaX, subX, subTextWidth};
}

std::span<const NumberField> NumberFields() { return NumberFieldTable(); }
const NumberField* FindNumberField(QStringView f) { return FindBy(NumberFields(), &NumberField::field, f); }

QString Caption(const NumberField& n, const std::function<QString(const char*)>& labelText) {
  QString caption;
  for (const char* label : n.labels) {
    if (!label) continue;
    if (!caption.isEmpty() && !n.suffix) caption += u' ';
    caption += labelText(label);
  }
  return caption;
}

QString NotFiniteMessage(const NumberField& n, const QString& caption) {
  return QStringLiteral("The %1 %2 must be a finite number.")
      .arg(caption, IsThreshold(n.setting) ? QStringLiteral("threshold") : QStringLiteral("weighting factor"));
}

std::span<const DisplayItem> DisplayItems() { return kDisplayItems; }

std::span<const ColourWell> ColourWells() { return kWells; }
const ColourWell* FindColourWell(QStringView w) { return FindBy(ColourWells(), &ColourWell::well, w); }

std::span<const Stepper> Steppers() { return kSteppers; }
const Stepper* FindStepperByField(QStringView f) { return FindBy(Steppers(), &Stepper::field, f); }
const Stepper* FindStepperByArrows(QStringView a) { return FindBy(Steppers(), &Stepper::arrows, a); }

std::int64_t StepperFieldValue(const Stepper& s, QStringView text) {
  return std::clamp<std::int64_t>(ReadWhole(text), s.lower, s.upper);
}
Range StepperRange(const Stepper& s) {
  return {static_cast<double>(s.lower), false, static_cast<double>(s.upper)};
}
std::int64_t StepperUp(const Stepper& s, QStringView text) {
  const std::int64_t w = ReadWhole(text);
  return w >= s.upper ? s.upper : w + 1;
}
std::int64_t StepperDown(QStringView text) {
  const std::int64_t w = ReadWhole(text);
  return w <= 1 ? 1 : w - 1;
}

std::span<const RowPopup> RowPopups() { return kRowPopups; }
const RowPopup* FindRowPopup(QStringView p) { return FindBy(RowPopups(), &RowPopup::popup, p); }

std::span<const GridCheck> GridChecks() { return kGridChecks; }
const GridCheck* FindGridCheck(QStringView c) { return FindBy(GridChecks(), &GridCheck::check, c); }

std::span<const StateCheck> StateChecks() { return kStateChecks; }
const StateCheck* FindStateCheck(QStringView c) { return FindBy(StateChecks(), &StateCheck::check, c); }

std::span<const SurroundPopup> SurroundPopups() { return kSurrounds; }
const SurroundPopup* FindSurroundPopup(QStringView p) { return FindBy(SurroundPopups(), &SurroundPopup::popup, p); }

std::span<const LuminancePair> LuminancePairs() { return kLuminance; }
const LuminancePair* FindLuminanceBySlider(QStringView s) { return FindBy(LuminancePairs(), &LuminancePair::slider, s); }
const LuminancePair* FindLuminanceByField(QStringView f) { return FindBy(LuminancePairs(), &LuminancePair::field, f); }

std::span<const MonitorField> MonitorFields() { return kMonitorFields; }
const MonitorField* FindMonitorField(QStringView f) { return FindBy(MonitorFields(), &MonitorField::field, f); }

double* MonitorSetting(const MonitorField& f) { return f.index < 0 ? &App::MonGamma : &App::MonPrimaries[f.index]; }

const MonitorField* MonitorPartner(const MonitorField& f) {
  return f.index < 0 ? nullptr : &kMonitorFields[f.index ^ 1];
}

namespace {

// A chromaticity (x, y) of a colour: x + y + z = 1 with none of them
// negative, and y above 0 for a white or primary that has a luminance.
bool CoordinatesAddUp(double x, double y) { return x + y <= 1.0; }

}  // namespace

Range MonitorRange(const MonitorField& f) {
  if (f.index < 0) return Range{kMinimumGamma, false, kMaximumGamma};
  return f.index % 2 == 0 ? Range{0, false, 1} : Range{0, true, 1};
}

std::optional<QString> MonitorFieldRefusal(const MonitorField& f, double v, double partner) {
  if (!MonitorRange(f).Holds(v)) return QString::fromLatin1(f.message);
  if (f.sumMessage && !CoordinatesAddUp(v, partner)) return QString::fromLatin1(f.sumMessage);
  return std::nullopt;
}

// ---- Collection page -------------------------------------------------------------------------

QStringList IlluminantNames() {
  QStringList out = ToQ(InspectorRules::IlluminantItems());
  out.removeLast();  // the inspector's "Custom"
  return out;
}

QStringList AxisItems() {
  // The file keeps two of these texts in an older spelling; the popups show
  // the quantities' own names.
  QStringList items = Preferences::AxisNames();
  items[23] = QStringLiteral("u'");
  items[24] = QStringLiteral("v'");
  return items;
}

QStringList RGBSpaceList(std::int64_t illuminantIndex, bool link) {
  QStringList list = ToQ(InspectorRules::RGBSpaceList(illuminantIndex, link));
  // The preferences window has always spelled the D50 list's eciRGB entry
  // this way; names are compared without regard to case wherever it is used.
  if (link && illuminantIndex == 2)
    for (QString& n : list)
      if (n == QStringLiteral("eciRGB v2")) n = QStringLiteral("eciRGB V2");
  return list;
}

int RowOfName(const QStringList& names, const QString& name) {
  for (int i = 0; i < names.size(); ++i)
    if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// ---- Miscellaneous page -------------------------------------------------------------------

QStringList MonitorSpaceNames() { return RGBSpaceList(0, false) << QStringLiteral("Custom"); }

std::optional<std::array<QString, 9>> MonitorPresetTexts(const QString& name) {
  if (RowOfName(RGBSpaceList(0, false), name) < 0) return std::nullopt;
  const ColorModule::RGBSpaceRow* row = InspectorRules::FindRGBSpace(name.toStdString());
  if (!row) return std::nullopt;
  const double v[9] = {row->redx, row->redy, row->greenx, row->greeny, row->bluex,
                       row->bluey, row->whitex, row->whitey, row->gamma};
  std::array<QString, 9> out;
  for (int i = 0; i < 9; ++i) out[i] = Platform::Format(v[i], u"0.0000");
  return out;
}

QString LightThresholdMessage(double v) {
  return QStringLiteral("The Light Threshold Value was read as ") + NumberText(v) +
         QStringLiteral(". The value must be greater than 0.0, resetting to 0.0001");
}

QString LightThresholdText(double v) {
  if (!(std::abs(v) < 1.0) || v == 0.0) return NumberText(v);
  // The shortest plain decimals that read back as v; a threshold holds
  // above 1e-9, so the text stays short.
  char digits[400];
  const std::to_chars_result r = std::to_chars(std::begin(digits), std::end(digits), v, std::chars_format::fixed);
  QString text = QString::fromLatin1(digits, r.ptr - digits);
  text.replace(u'.', Platform::CurrentNumberFormat().decimal);
  return text;
}

std::optional<MonitorSpace> BuildMonitorSpace(const QString& name, const double p[8], double gamma) {
  // Whatever the space, the file keeps the eight values and the next start
  // reads them through the fields' ranges: a space it would refuse is none.
  for (const MonitorField& f : kMonitorFields)
    if (f.index >= 0 && MonitorFieldRefusal(f, p[f.index], p[f.index ^ 1])) return std::nullopt;
  if (name.compare(QStringLiteral("Custom"), Qt::CaseInsensitive) == 0) {
    // Primaries on one line span no colour space; the inversion would give
    // numbers that merely look finite.
    const double xr = p[2], yr = p[3], xg = p[4], yg = p[5], xb = p[6], yb = p[7];
    const double zr = 1 - xr - yr, zg = 1 - xg - yg, zb = 1 - xb - yb;
    const double det = xr * (yg * zb - zg * yb) - xg * (yr * zb - zr * yb) + xb * (yr * zg - zr * yg);
    if (!(std::abs(det) > 1e-9)) return std::nullopt;
  }
  MonitorSpace m{};
  ColorModule::CreateXYZtoRGBMatrix(name.toStdString(), p[2], p[3], p[4], p[5], p[6], p[7], p[0], p[1], gamma,
                                    m.matrix, m.invGamma);
  const double k = 100.0 / p[1];
  m.white[0] = p[0] * k;
  m.white[1] = 100.0;
  m.white[2] = k - m.white[0] - m.white[1];
  bool finite = std::isfinite(m.invGamma);
  for (const auto& row : m.matrix)
    for (double x : row) finite = finite && std::isfinite(x);
  for (double x : m.white) finite = finite && std::isfinite(x);
  if (!finite) return std::nullopt;
  return m;
}

MonitorValues MonitorValuesInForce() {
  MonitorValues v{};
  std::copy(App::MonPrimaries, App::MonPrimaries + 8, v.primaries);
  v.gamma = App::MonGamma;
  return v;
}

bool StoreMonitorSpace(const QString& name, const MonitorValues& typed, const MonitorValues& kept) {
  MonitorValues asKept = typed;
  for (double& p : asKept.primaries) p = Preferences::PrimaryAsKept(p);
  asKept.gamma = Preferences::GammaAsKept(typed.gamma);
  const auto space = BuildMonitorSpace(name, typed.primaries, typed.gamma);
  if (!space || !BuildMonitorSpace(name, asKept.primaries, asKept.gamma)) {
    std::copy(kept.primaries, kept.primaries + 8, App::MonPrimaries);
    App::MonGamma = kept.gamma;
    App::MonRGBChanged = false;
    return false;
  }
  // The swatches follow every change of what they are drawn from, under an
  // unchanged name ("Custom" edited) too.
  const bool sameColours = std::equal(&space->matrix[0][0], &space->matrix[0][0] + 9, &App::MonXYZtoRGB[0][0]) &&
                           space->invGamma == App::MonInvGamma &&
                           std::equal(space->white, space->white + 3, App::MonWhite);
  App::MonRGBChanged =
      !sameColours || name.compare(QString::fromStdString(App::MonRGBName), Qt::CaseInsensitive) != 0;
  std::copy(typed.primaries, typed.primaries + 8, App::MonPrimaries);
  App::MonGamma = typed.gamma;
  App::MonRGBName = name.toStdString();
  std::copy(&space->matrix[0][0], &space->matrix[0][0] + 9, &App::MonXYZtoRGB[0][0]);
  App::MonInvGamma = space->invGamma;
  std::copy(space->white, space->white + 3, App::MonWhite);
  return true;
}

// ---- The window ----------------------------------------------------------------------------

}  // namespace PreferencesRules
