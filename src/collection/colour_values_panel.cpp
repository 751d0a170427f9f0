#include "collection/colour_values_panel.h"

#include <cmath>
#include <vector>

#include <QString>

#include "app/app.h"
#include "colour/difference.h"
#include "colour/spectral_measures.h"
#include "platform/errors.h"
#include "platform/number_format.h"

namespace ColourPanels {

// ---- Group keys ---------------------------------------------------------------

namespace {

struct KeyPref {
  const char* key;
  const bool* pref;
};

// Every key in drawing order with the preference that admits it for one type.
const std::vector<KeyPref>& KeysOf(std::int64_t type) {
  static const std::vector<KeyPref> emissive = {
      {"Spectrum", &App::ShowEmisSpectrum},     {"CIEXYZ", &App::ShowEmisCIEXYZ},
      {"CIELAB", &App::ShowEmisCIELAB},         {"CIELUV", &App::ShowEmisCIELUV},
      {"CIECAM02", &App::ShowEmisCIECAM02},     {"DomPurity", &App::ShowEmisDomPurity},
      {"CIEUCS", &App::ShowEmisCIEUCS},         {"RGB", &App::ShowEmisRGB},
      {"Photometry", &App::ShowEmisPhotometry}, {"Rendering", &App::ShowEmisRendering}};
  static const std::vector<KeyPref> monitor = {
      {"Spectrum", &App::ShowMonSpectrum},     {"CIEXYZ", &App::ShowMonCIEXYZ},
      {"CIELAB", &App::ShowMonCIELAB},         {"CIELUV", &App::ShowMonCIELUV},
      {"CIECAM02", &App::ShowMonCIECAM02},     {"DomPurity", &App::ShowMonDomPurity},
      {"CIEUCS", &App::ShowMonCIEUCS},         {"RGB", &App::ShowMonRGB},
      {"Photometry", &App::ShowMonPhotometry}};
  static const std::vector<KeyPref> reflective = {
      {"Spectrum", &App::ShowReflSpectrum},       {"CIEXYZ", &App::ShowReflCIEXYZ},
      {"CIELAB", &App::ShowReflCIELAB},           {"CIELUV", &App::ShowReflCIELUV},
      {"CIECAM02", &App::ShowReflCIECAM02},       {"DomPurity", &App::ShowReflDomPurity},
      {"CIEUCS", &App::ShowReflCIEUCS},           {"RGB", &App::ShowReflRGB},
      {"Indices", &App::ShowReflIndices},         {"Status_V", &App::ShowReflStatusV},
      {"Status_ISO1", &App::ShowReflStatusISO1},  {"Status_ISO2", &App::ShowReflStatusISO2},
      {"Status_A", &App::ShowReflStatusA},        {"Status_E", &App::ShowReflStatusE},
      {"Status_I", &App::ShowReflStatusI},        {"Status_T", &App::ShowReflStatusT}};
  static const std::vector<KeyPref> transmissive = {
      {"Spectrum", &App::ShowTransSpectrum}, {"CIEXYZ", &App::ShowTransCIEXYZ},
      {"CIELAB", &App::ShowTransCIELAB},     {"CIELUV", &App::ShowTransCIELUV},
      {"CIECAM02", &App::ShowTransCIECAM02}, {"DomPurity", &App::ShowTransDomPurity},
      {"CIEUCS", &App::ShowTransCIEUCS},     {"RGB", &App::ShowTransRGB},
      {"Indices", &App::ShowTransIndices},   {"Status_V", &App::ShowTransStatusV},
      {"Status_A", &App::ShowTransStatusA},  {"Status_M", &App::ShowTransStatusM}};
  static const std::vector<KeyPref> none;
  switch (type) {
    case 0: return emissive;
    case 1: return monitor;
    case 3: return reflective;
    case 4: return transmissive;
    default: return none;
  }
}

}  // namespace

void CopyDisplayItemsIntoList(std::int64_t type, KeyList& list, std::int64_t& count) {
  count = 0;
  for (const KeyPref& k : KeysOf(type)) {
    if (!*k.pref) continue;
    list[static_cast<std::size_t>(count)] = k.key;
    ++count;
  }
  --count;
}

// ---- Values, differences, means -----------------------------------------------

ColourValues ColourValues::Of(const Specimen& s) {
  ColourValues v;
  v.NmMax = s.NmMax;
  v.MaxVal = s.MaxVal;
  v.SumSpectrum = s.SumSpectrum;
  v.Xt = s.Xt;
  v.Yt = s.Yt;
  v.Zt = s.Zt;
  v.xc = s.xc;
  v.yc = s.yc;
  v.Lstar = s.Lstar;
  v.astar = s.astar;
  v.bstar = s.bstar;
  v.Cstarab = s.Cstarab;
  v.hab = s.hab;
  v.ustar = s.ustar;
  v.vstar = s.vstar;
  v.Cstaruv = s.Cstaruv;
  v.huv = s.huv;
  v.suv = s.suv;
  v.JCAM02 = s.JCAM02;
  v.CCAM02 = s.CCAM02;
  v.HCAM02 = s.HCAM02;
  v.aCAM02 = s.aCAM02;
  v.bCAM02 = s.bCAM02;
  v.uprime = s.uprime;
  v.vprime = s.vprime;
  v.SNI = s.SNI;
  v.Photometric = s.Photometric;
  v.Radiometric = s.Radiometric;
  v.CCT = s.CCT;
  v.Vdens = s.Vdens;
  v.ISO1dens = s.ISO1dens;
  v.ISO2dens = s.ISO2dens;
  v.AdensR = s.AdensR;
  v.AdensG = s.AdensG;
  v.AdensB = s.AdensB;
  v.EdensR = s.EdensR;
  v.EdensG = s.EdensG;
  v.EdensB = s.EdensB;
  v.IdensR = s.IdensR;
  v.IdensG = s.IdensG;
  v.IdensB = s.IdensB;
  v.MdensR = s.MdensR;
  v.MdensG = s.MdensG;
  v.MdensB = s.MdensB;
  v.TdensR = s.TdensR;
  v.TdensG = s.TdensG;
  v.TdensB = s.TdensB;
  return v;
}

namespace {

// Every field of ColourValues, so differences and sums run over all of them
// alike.
constexpr double ColourValues::*kFields[] = {
    &ColourValues::NmMax, &ColourValues::MaxVal, &ColourValues::SumSpectrum, &ColourValues::Xt, &ColourValues::Yt,
    &ColourValues::Zt, &ColourValues::xc, &ColourValues::yc, &ColourValues::Lstar, &ColourValues::astar,
    &ColourValues::bstar, &ColourValues::Cstarab, &ColourValues::hab, &ColourValues::ustar, &ColourValues::vstar,
    &ColourValues::Cstaruv, &ColourValues::huv, &ColourValues::suv, &ColourValues::JCAM02, &ColourValues::CCAM02,
    &ColourValues::HCAM02, &ColourValues::aCAM02, &ColourValues::bCAM02, &ColourValues::uprime,
    &ColourValues::vprime, &ColourValues::SNI, &ColourValues::Photometric, &ColourValues::Radiometric,
    &ColourValues::CCT, &ColourValues::Vdens, &ColourValues::ISO1dens, &ColourValues::ISO2dens,
    &ColourValues::AdensR, &ColourValues::AdensG, &ColourValues::AdensB, &ColourValues::EdensR,
    &ColourValues::EdensG, &ColourValues::EdensB, &ColourValues::IdensR, &ColourValues::IdensG,
    &ColourValues::IdensB, &ColourValues::MdensR, &ColourValues::MdensG, &ColourValues::MdensB,
    &ColourValues::TdensR, &ColourValues::TdensG, &ColourValues::TdensB,
};
static_assert(sizeof(kFields) / sizeof(kFields[0]) * sizeof(double) == sizeof(ColourValues),
              "every field of ColourValues is listed");

}  // namespace

PairDifferences ComputeDifferences(const Specimen& first, const Specimen& second) {
  PairDifferences r;
  if (first.Type != second.Type) return r;
  r.comparable = true;
  const ColourValues a = ColourValues::Of(first);
  const ColourValues b = ColourValues::Of(second);
  for (double ColourValues::*f : kFields) r.d.*f = b.*f - a.*f;
  r.DeltaHab = ColorModule::DeltaHab(second.astar, second.bstar, first.astar, first.bstar);
  // Hue angles the short way round, as the difference window gives them.
  r.d.huv = ColorModule::DeltaHueAngle(b.huv, a.huv);
  r.d.HCAM02 = ColorModule::DeltaHueAngle(b.HCAM02, a.HCAM02);
  // A temperature that could not be found (-1) makes no difference worth showing.
  r.cctKnown = CCTKnown(first.CCT) && CCTKnown(second.CCT);
  if (!r.cctKnown) r.d.CCT = 0;
  return r;
}

DifferenceMeasures ComputeMeasures(const Specimen& first, const Specimen& second, const DifferenceWeights& w) {
  const Specimen& s2 = second;
  const Specimen& s1 = first;
  DifferenceMeasures m;
  m.dEab = ColorModule::DeltaE1976(s2.Lstar, s2.astar, s2.bstar, s1.Lstar, s1.astar, s1.bstar);
  m.dECMC = ColorModule::DeltaECMC(s2.Lstar, s2.astar, s2.bstar, s2.Cstarab, s2.hab, s1.Lstar, s1.astar, s1.bstar,
                                   s1.Cstarab, s1.hab, w.CMCl, w.CMCc);
  m.dE94 = ColorModule::DeltaE1994(s2.Lstar, s2.astar, s2.bstar, s2.Cstarab, s2.hab, s1.Lstar, s1.astar, s1.bstar,
                                   s1.Cstarab, s1.hab, w.kL94, w.kC94, w.kH94);
  m.dE2000 = ColorModule::DeltaE2000(s2.Lstar, s2.astar, s2.bstar, s1.Lstar, s1.astar, s1.bstar, w.kL2000, w.kC2000,
                                     w.kH2000);
  m.RMSD = ColorModule::RMSE(first, second);
  return m;
}

namespace {

std::string FText(double value, const char* mask) {
  return Platform::Format(value, QString::fromLatin1(mask)).toStdString();
}

// A value of a panel cell: its text with the panel's mask, and what it takes
// to write it shorter (the number, the mask, the unit after it). A text that
// is no number (a caption, "n/a") is written as it stands.
struct Shown {
  std::string text;
  bool number = false;
  double value = 0;
  std::string mask, unit;
  Shown() = default;
  Shown(std::string t) : text(std::move(t)) {}  // NOLINT: a plain text is a value too
  Shown(const char* t) : text(t) {}              // NOLINT
};
Shown operator+(Shown s, const std::string& unit) {
  s.text += unit;
  s.unit += unit;
  return s;
}

Shown F(double value, const char* mask) {
  Shown s(FText(value, mask));
  s.number = true;
  s.value = value;
  s.mask = mask;
  return s;
}

}  // namespace

std::string FitValue(double value, const std::string& mask, const std::string& unit, double room,
                     const std::function<double(const std::string&)>& width) {
  const std::string plain = Platform::Format(value, QString::fromStdString(mask)).toStdString() + unit;
  if (width(plain) <= room) return plain;
  std::string shortest;
  for (const char* e : {"-0.0000e-0", "-0.000e-0", "-0.00e-0", "-0.0e-0", "-0e-0"}) {
    shortest = Platform::Format(value, QString::fromLatin1(e)).toStdString() + unit;
    if (width(shortest) <= room) return shortest;
  }
  return shortest;
}

std::array<std::string, 5> MeasureTexts(const DifferenceMeasures& m, bool comparable) {
  if (!comparable) return {kNotAvailable, kNotAvailable, kNotAvailable, kNotAvailable, kNotAvailable};
  return {FText(m.dEab, "-#0.00"), FText(m.dE2000, "-#0.00"), FText(m.dE94, "-#0.00"), FText(m.dECMC, "-#0.00"),
          FText(m.RMSD, "-#0.000")};
}

void MeanAccumulator::Add(const Specimen& s) {
  const ColourValues v = ColourValues::Of(s);
  for (double ColourValues::*f : kFields) sum_.*f += v.*f;
  if (CCTKnown(s.CCT)) {
    cctSum_ += s.CCT;
    ++cctCount_;
  }
  ++count_;
}

ColourValues MeanAccumulator::Means() const {
  ColourValues m;
  if (count_ <= 0) return m;
  const double n = static_cast<double>(count_);
  for (double ColourValues::*f : kFields) m.*f = sum_.*f / n;
  m.CCT = cctCount_ > 0 ? cctSum_ / static_cast<double>(cctCount_) : 0;
  return m;
}

// ---- The selection ------------------------------------------------------------

const Specimen& SpecimenAt(const SpecimenStore& spec, std::int64_t index) {
  const std::shared_ptr<Specimen>& p = spec(index);
  if (!p) throw NilObjectException("no specimen at store index " + std::to_string(index));
  return *p;
}

std::pair<std::int64_t, std::int64_t> SelectedPair(const SpecimenList& list) {
  std::int64_t found[2] = {-1, -1};
  int n = 0;
  for (std::int64_t r = 0; r < list.RowCount() && n < 2; ++r)
    if (list.Selected(r)) found[n++] = list.StoreIndex(r);
  if (n < 2) throw OutOfBoundsException("fewer than two rows selected");
  return {found[0], found[1]};
}

SelectionMeans AverageSelection(const SpecimenList& list, const SpecimenStore& spec) {
  SelectionMeans r;
  for (std::int64_t row = 0; row < list.RowCount(); ++row) {
    if (!list.Selected(row)) continue;
    const std::int64_t k = list.StoreIndex(row);
    r.means.Add(SpecimenAt(spec, k));
    r.lastIndex = k;
  }
  return r;
}

// ---- Drawing --------------------------------------------------------------------

namespace {

constexpr Color kBlack{0, 0, 0};
constexpr const char* kDelta = "\xCE\x94";  // U+0394
constexpr const char* kMu = "\xCE\xBC";     // U+03BC
constexpr const char* kSum = "\xE2\x88\x91";  // U+2211

// One cell of a value row: a label ending at its column (none when empty)
// and a value starting just right of it.
struct Cell {
  int column = 0;  // 0, 1, 2
  std::string label;
  Shown value;
};
using Row = std::vector<Cell>;

class Panel {
 public:
  Panel(ShapeSink& sink, const PanelSettings& ps) : sink_(sink), ps_(ps) {}

  void Text(double x, double y, const std::string& text, bool bold, TextHAlign h) {
    sink_.Text(x, y, text, std::string(), kTextSize, bold, kBlack, 0.0, h, TextVAlign::Top);
  }

  // Background, title and the observer/illuminant caption.
  void Frame(const std::string& title) {
    sink_.Rect(ps_.width / 2, ps_.height / 2, ps_.width, ps_.height, ps_.background, 0.0, 100.0, ps_.background,
               100.0);
    Text(ps_.width / 2, 0, title, true, TextHAlign::Center);
    const double right = static_cast<double>(static_cast<std::int64_t>(ps_.width) - kCaptionMargin);
    Text(right, 0, ps_.obsIllum, false, TextHAlign::Right);
    y = kFirstHeadingTop;
  }

  // A heading with up to two value rows: the labels of every row, then the
  // values, then the advance to the next heading.
  void Section(const std::string& heading, const std::vector<Row>& rows) {
    Text(kHeadingX, y, heading, true, TextHAlign::Left);
    for (std::size_t r = 0; r < rows.size(); ++r)
      for (const Cell& c : rows[r])
        if (!c.label.empty()) Text(kColumnX[c.column], RowTop(r), c.label, false, TextHAlign::Right);
    for (std::size_t r = 0; r < rows.size(); ++r)
      for (std::size_t k = 0; k < rows[r].size(); ++k) {
        const Cell& c = rows[r][k];
        const double x = kColumnX[c.column] + kValueOffset;
        // A value ends before the next label of its row, or at the panel's edge.
        double end = ps_.width - kCaptionMargin;
        for (std::size_t n = k + 1; n < rows[r].size(); ++n)
          if (rows[r][n].column > c.column) {
            end = std::min(end, kColumnX[rows[r][n].column] - Width(rows[r][n].label, false) - kLabelGap);
            break;
          }
        const std::string text =
            c.value.number ? FitValue(c.value.value, c.value.mask, c.value.unit, end - x,
                                      [this](const std::string& t) { return Width(t, false); })
                           : c.value.text;
        Text(x, RowTop(r), text, false, TextHAlign::Left);
      }
    y += rows.size() >= 2 ? kGroupAdvance + kRowPitch : kGroupAdvance;
  }

  double Width(const std::string& text, bool bold) const {
    if (text.empty()) return 0;
    if (ps_.textWidth) return ps_.textWidth(text, kTextSize, bold);
    // Wide enough for any digit of the common sans fonts.
    return 0.65 * kTextSize * static_cast<double>(QString::fromStdString(text).size());
  }

  double RowTop(std::size_t r) const { return static_cast<double>(y + kRowPitch * static_cast<std::int64_t>(r + 1)); }

  // The yellow out-of-gamut triangle, apex at (x, top).
  void Marker(double x, double top) { sink_.Triangle(x, top, x + 5, top + 10, x - 5, top + 10, Color{255, 255, 0}, kBlack); }

  std::int64_t y = kFirstHeadingTop;  // top of the next heading

 private:
  ShapeSink& sink_;
  const PanelSettings& ps_;
};

// CIELAB, CIELUV, CIECAM02 and UCS values of an emissive specimen mean
// something only against a reference specimen.
bool RelativeGroupsShown(std::int64_t type, bool relCalculate) {
  if (type == 0 || type == 1) return relCalculate;
  return type == 3 || type == 4;
}

struct DensityFields {
  const char* key;
  const char* heading;
  double ColourValues::*r;
  double ColourValues::*g;
  double ColourValues::*b;
};
const DensityFields kThreeChannel[] = {
    {"Status_A", "Status A", &ColourValues::AdensR, &ColourValues::AdensG, &ColourValues::AdensB},
    {"Status_E", "Status E", &ColourValues::EdensR, &ColourValues::EdensG, &ColourValues::EdensB},
    {"Status_I", "Status I", &ColourValues::IdensR, &ColourValues::IdensG, &ColourValues::IdensB},
    {"Status_M", "Status M", &ColourValues::MdensR, &ColourValues::MdensG, &ColourValues::MdensB},
    {"Status_T", "Status T", &ColourValues::TdensR, &ColourValues::TdensG, &ColourValues::TdensB},
};
struct SingleDensity {
  const char* key;
  const char* heading;
  double ColourValues::*v;
};
const SingleDensity kSingle[] = {
    {"Status_V", "Status V", &ColourValues::Vdens},
    {"Status_ISO1", "Status ISO1", &ColourValues::ISO1dens},
    {"Status_ISO2", "Status ISO2", &ColourValues::ISO2dens},
};

// The density groups shared by all three panels; mark is "", Δ or μ. The
// single-value groups carry the mark in their heading (they have no label).
bool DensitySection(Panel& p, const std::string& key, const ColourValues& v, const std::string& mark) {
  for (const SingleDensity& d : kSingle)
    if (key == d.key) {
      p.Section(mark + d.heading, {Row{Cell{0, "", F(v.*d.v, "-#0.000")}}});
      return true;
    }
  for (const DensityFields& d : kThreeChannel)
    if (key == d.key) {
      p.Section(d.heading, {Row{Cell{0, mark + "R/C:", F(v.*d.r, "-#0.000")},
                                Cell{1, mark + "G/M:", F(v.*d.g, "-#0.000")},
                                Cell{2, mark + "B/Y:", F(v.*d.b, "-#0.000")}}});
      return true;
    }
  return false;
}

// Column 1 of the photometry row: the label (for the two panels of several
// specimens), the value, its mask and its unit (for the one-specimen panel).
struct PhotometryChoice {
  const char* label;
  double ColourValues::*field;
  const char* mask;
  const char* unit;
};
PhotometryChoice PhotometryOf(std::int64_t type, const PanelSettings& ps) {
  if (type == 0)
    return ps.lightUnits == 1 ? PhotometryChoice{"W/(m^2):", &ColourValues::Radiometric, "#0.000", " W/(m^2)"}
                              : PhotometryChoice{"lux:", &ColourValues::Photometric, "#0.0", " lux"};
  return ps.monitorUnits == 1 ? PhotometryChoice{"W/(m^2 sr):", &ColourValues::Radiometric, "#0.000", " W/(m^2 sr)"}
                              : PhotometryChoice{"cd/m^2:", &ColourValues::Photometric, "#0.0", " cd/m^2"};
}

// The keys a panel draws for one specimen type.
std::vector<std::string> KeysFor(std::int64_t type) {
  KeyList keys;
  std::int64_t last = -1;
  CopyDisplayItemsIntoList(type, keys, last);
  return std::vector<std::string>(keys.begin(), keys.begin() + (last + 1));
}

}  // namespace

void DrawColorValues(ShapeSink& sink, const PanelSettings& ps, const Specimen& s) {
  Panel p(sink, ps);
  p.Frame("Colorimetry");
  const ColourValues v = ColourValues::Of(s);
  const bool rel = RelativeGroupsShown(s.Type, ps.relCalculate);
  for (const std::string& key : KeysFor(s.Type)) {
    if (key == "Spectrum") {
      const double nm = ps.drawWithOriginalData ? s.NmMax : s.NmMax1nm;
      const double val = ps.drawWithOriginalData ? s.MaxVal : s.MaxVal1nm;
      p.Section("Spectrum", {Row{Cell{0, "nm:", F(nm, "###")}, Cell{1, "val:", F(val, "#0.0000")},
                                 Cell{2, std::string(kSum) + ":", F(s.SumSpectrum, "#0.00")}}});
    } else if (key == "CIEXYZ") {
      p.Section("CIE XYZ", {Row{Cell{0, "X:", F(s.Xt, "#0.00")}, Cell{1, "Y:", F(s.Yt, "#0.00")},
                                Cell{2, "Z:", F(s.Zt, "#0.00")}},
                            Row{Cell{0, "x:", F(s.xc, "0.00000")}, Cell{1, "y:", F(s.yc, "0.00000")}}});
    } else if (key == "CIELAB") {
      if (!rel) continue;
      p.Section("CIELAB 1976", {Row{Cell{0, "L*:", F(s.Lstar, "#0.00")}, Cell{1, "a*:", F(s.astar, "-#0.00")},
                                    Cell{2, "b*:", F(s.bstar, "-#0.00")}},
                                Row{Cell{0, "C*:", F(s.Cstarab, "#0.00")}, Cell{1, "h:", F(s.hab, "#0.00")}}});
    } else if (key == "CIELUV") {
      if (!rel) continue;
      p.Section("CIELUV 1976", {Row{Cell{0, "L*:", F(s.Lstar, "#0.00")}, Cell{1, "u*:", F(s.ustar, "-#0.00")},
                                    Cell{2, "v*:", F(s.vstar, "-#0.00")}},
                                Row{Cell{0, "C*:", F(s.Cstaruv, "#0.00")}, Cell{1, "h:", F(s.huv, "#0.00")},
                                    Cell{2, "s:", F(s.suv, "#0.00")}}});
    } else if (key == "CIECAM02") {
      if (!rel) continue;
      p.Section("CIECAM02", {Row{Cell{0, "J:", F(s.JCAM02, "#0.00")}, Cell{1, "C:", F(s.CCAM02, "#0.00")},
                                 Cell{2, "h:", F(s.HCAM02, "#0.00")}},
                             Row{Cell{0, "ac:", F(s.aCAM02, "-#0.00")}, Cell{1, "bc:", F(s.bCAM02, "-#0.00")}}});
    } else if (key == "DomPurity") {
      p.Section("Dominant Wavelength & Purity",
                {Row{Cell{0, "nm:", F(s.domwave, "-#0.0")}, Cell{1, "pe:", F(s.pe, "#0.00")}}});
    } else if (key == "CIEUCS") {
      if (!rel) continue;
      p.Section("CIE 1976 UCS",
                {Row{Cell{0, "u':", F(s.uprime, "-#0.00000")}, Cell{1, "v':", F(s.vprime, "-#0.00000")}}});
    } else if (key == "RGB") {
      const double rowTop = p.RowTop(0);
      p.Section(ps.rgbSpace + " RGB", {Row{Cell{0, "R:", F(s.SpecColor.r, "###")}, Cell{1, "G:", F(s.SpecColor.g, "###")},
                                           Cell{2, "B:", F(s.SpecColor.b, "###")}}});
      if (s.RGBClipped) p.Marker(kMarkerX, rowTop);
    } else if (key == "Indices") {
      p.Section("Indices", {Row{Cell{0, "SNI:", F(s.SNI, "#0.00")}}});
    } else if (key == "Photometry") {
      if (s.Type != 0 && s.Type != 1) continue;
      const PhotometryChoice c = PhotometryOf(s.Type, ps);
      const Shown cct = CCTKnown(s.CCT) ? F(s.CCT, "#0") + " K" : Shown();
      p.Section("Photometry", {Row{Cell{0, "", F(v.*c.field, c.mask) + std::string(c.unit)}, Cell{2, "CCT:", cct}}});
    } else if (key == "Rendering") {
      // Recognised; the rendering indices have a window of their own.
    } else {
      DensitySection(p, key, v, "");
    }
  }
}

void DrawDifferences(ShapeSink& sink, const PanelSettings& ps, const Specimen& first, const PairDifferences& pd) {
  Panel p(sink, ps);
  p.Frame("Colorimetric Differences");
  if (!pd.comparable) {
    // Zeros here would read as two identical colours.
    p.Text(kHeadingX, kFirstHeadingTop, kCannotCompare, false, TextHAlign::Left);
    return;
  }
  const ColourValues& d = pd.d;
  const std::string D = kDelta;
  const bool rel = RelativeGroupsShown(first.Type, ps.relCalculate);
  for (const std::string& key : KeysFor(first.Type)) {
    if (key == "Spectrum") {
      p.Section("Spectrum", {Row{Cell{0, D + kSum + ":", F(d.SumSpectrum, "#0.00")}}});
    } else if (key == "CIEXYZ") {
      p.Section("CIE XYZ", {Row{Cell{0, D + "X:", F(d.Xt, "-#0.00")}, Cell{1, D + "Y:", F(d.Yt, "-#0.00")},
                                Cell{2, D + "Z:", F(d.Zt, "-#0.00")}},
                            Row{Cell{0, D + "x:", F(d.xc, "-0.00000")}, Cell{1, D + "y:", F(d.yc, "-0.00000")}}});
    } else if (key == "CIELAB") {
      if (!rel) continue;
      p.Section("CIELAB 1976",
                {Row{Cell{0, D + "L*:", F(d.Lstar, "-#0.00")}, Cell{1, D + "a*:", F(d.astar, "-#0.00")},
                     Cell{2, D + "b*:", F(d.bstar, "-#0.00")}},
                 Row{Cell{0, D + "C*:", F(d.Cstarab, "-#0.00")}, Cell{1, D + "h:", F(pd.DeltaHab, "-#0.00")}}});
    } else if (key == "CIELUV") {
      if (!rel) continue;
      p.Section("CIELUV 1976",
                {Row{Cell{0, D + "L*:", F(d.Lstar, "-#0.00")}, Cell{1, D + "u*:", F(d.ustar, "-#0.00")},
                     Cell{2, D + "v*:", F(d.vstar, "-#0.00")}},
                 Row{Cell{0, D + "C*:", F(d.Cstaruv, "-#0.00")}, Cell{1, D + "h:", F(d.huv, "-#0.00")},
                     Cell{2, D + "s:", F(d.suv, "-#0.00")}}});
    } else if (key == "CIECAM02") {
      if (!rel) continue;
      p.Section("CIECAM02", {Row{Cell{0, D + "J:", F(d.JCAM02, "-#0.00")}, Cell{1, D + "C:", F(d.CCAM02, "-#0.00")},
                                 Cell{2, D + "h:", F(d.HCAM02, "-#0.00")}},
                             Row{Cell{0, D + "ac:", F(d.aCAM02, "-#0.00")}, Cell{1, D + "bc:", F(d.bCAM02, "-#0.00")}}});
    } else if (key == "CIEUCS") {
      if (!rel) continue;
      p.Section("CIE 1976 UCS", {Row{Cell{0, D + "u':", F(d.uprime, "-#0.00000")},
                                     Cell{1, D + "v':", F(d.vprime, "-#0.00000")}}});
    } else if (key == "Indices") {
      if (!rel) continue;
      p.Section("Indices", {Row{Cell{0, D + "SNI:", F(d.SNI, "-#0.00")}}});
    } else if (key == "Photometry") {
      if (first.Type != 0 && first.Type != 1) continue;
      const PhotometryChoice c = PhotometryOf(first.Type, ps);
      const Shown cct = pd.cctKnown ? F(d.CCT, "#0") + " K" : Shown(kNotAvailable);
      p.Section("Photometry", {Row{Cell{0, D + c.label, F(d.*c.field, c.mask)}, Cell{1, D + "CCT:", cct}}});
    } else if (key == "Rendering") {
      p.Section("Rendering", {});
    } else {
      DensitySection(p, key, d, D);
    }
  }
}

void DrawAverages(ShapeSink& sink, const PanelSettings& ps, const Specimen& last, const MeanAccumulator& means) {
  Panel p(sink, ps);
  p.Frame("Colorimetric Averages");
  const ColourValues m = means.Means();
  const std::string M = kMu;
  const bool rel = RelativeGroupsShown(last.Type, ps.relCalculate);
  for (const std::string& key : KeysFor(last.Type)) {
    if (key == "Spectrum") {
      p.Section("Spectrum", {Row{Cell{0, M + "nm:", F(m.NmMax, "###")}, Cell{1, M + "val:", F(m.MaxVal, "#0.0000")},
                                 Cell{2, M + kSum + ":", F(m.SumSpectrum, "#0.00")}}});
    } else if (key == "CIEXYZ") {
      p.Section("CIE XYZ", {Row{Cell{0, M + "X:", F(m.Xt, "-#0.00")}, Cell{1, M + "Y:", F(m.Yt, "-#0.00")},
                                Cell{2, M + "Z:", F(m.Zt, "-#0.00")}},
                            Row{Cell{0, M + "x:", F(m.xc, "-0.00000")}, Cell{1, M + "y:", F(m.yc, "-0.00000")}}});
    } else if (key == "CIELAB") {
      if (!rel) continue;
      p.Section("CIELAB 1976",
                {Row{Cell{0, M + "L*:", F(m.Lstar, "-#0.00")}, Cell{1, M + "a*:", F(m.astar, "-#0.00")},
                     Cell{2, M + "b*:", F(m.bstar, "-#0.00")}},
                 Row{Cell{0, M + "C*:", F(m.Cstarab, "-#0.00")}, Cell{1, M + "h:", F(m.hab, "-#0.00")}}});
    } else if (key == "CIELUV") {
      if (!rel) continue;
      p.Section("CIELUV 1976",
                {Row{Cell{0, M + "L*:", F(m.Lstar, "-#0.00")}, Cell{1, M + "u*:", F(m.ustar, "-#0.00")},
                     Cell{2, M + "v*:", F(m.vstar, "-#0.00")}},
                 Row{Cell{0, M + "C*:", F(m.Cstaruv, "-#0.00")}, Cell{1, M + "h:", F(m.huv, "-#0.00")},
                     Cell{2, M + "s:", F(m.suv, "-#0.00")}}});
    } else if (key == "CIECAM02") {
      if (!rel) continue;
      p.Section("CIECAM02", {Row{Cell{0, M + "J:", F(m.JCAM02, "-#0.00")}, Cell{1, M + "C:", F(m.CCAM02, "-#0.00")},
                                 Cell{2, M + "h:", F(m.HCAM02, "-#0.00")}},
                             Row{Cell{0, M + "ac:", F(m.aCAM02, "-#0.00")}, Cell{1, M + "bc:", F(m.bCAM02, "-#0.00")}}});
    } else if (key == "CIEUCS") {
      if (!rel) continue;
      p.Section("CIE 1976 UCS", {Row{Cell{0, M + "u':", F(m.uprime, "-#0.00000")},
                                     Cell{1, M + "v':", F(m.vprime, "-#0.00000")}}});
    } else if (key == "Photometry") {
      if (last.Type != 0 && last.Type != 1) continue;
      const PhotometryChoice c = PhotometryOf(last.Type, ps);
      const Shown cct = means.CCTCount() > 0 ? F(m.CCT, "#0") + " K" : Shown(kNotAvailable);
      p.Section("Photometry", {Row{Cell{0, M + c.label, F(m.*c.field, c.mask)}, Cell{1, M + "CCT:", cct}}});
    } else if (key == "Rendering") {
      p.Section("Rendering", {});
    } else {
      // "DomPurity", "RGB" and "Indices" have no mean worth showing.
      DensitySection(p, key, m, M);
    }
  }
}

}  // namespace ColourPanels
