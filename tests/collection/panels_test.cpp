// The colour values, differences and averages panels and the spectrum graph
// without a screen: group keys per specimen type, the rows and values each
// panel draws (read from a recording sink), the difference and mean
// arithmetic, and the vertical axis of the spectrum graph.
//
// Expected values come from the documented rules (positions of the layout,
// masks, the sign rule of delta H) and, for the colour differences, from
// the CMC(l:c) formula worked by hand and the published CIEDE2000 test data
// (Sharma, Wu and Dalal 2005, table 1).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/app.h"
#include "collection/colour_values_panel.h"
#include "collection/spectrum_graph.h"
#include "graph/graph_model.h"
#include "platform/errors.h"
#include "platform/number_format.h"

using namespace ColourPanels;
using Shape = RecordingSink::Shape;

namespace {

const char* const kDeltaSign = "\xCE\x94";
const char* const kMuSign = "\xCE\xBC";

// Every preference these panels read, restored after each test.
class PrefsGuard {
 public:
  PrefsGuard() {
    for (bool* p : All()) saved_.push_back(*p);
    rt_ = App::CollSpecRTScale;
    f_ = App::CollSpecRTScaleFactor;
    lmin_ = App::CollSpecLogScaleMin;
    for (bool* p : All()) *p = true;
    App::CollSpecRTScale = "0-100%";
    App::CollSpecRTScaleFactor = 100;
    App::CollSpecLogScaleMin = 0.01;
  }
  ~PrefsGuard() {
    std::size_t i = 0;
    for (bool* p : All()) *p = saved_[i++];
    App::CollSpecRTScale = rt_;
    App::CollSpecRTScaleFactor = f_;
    App::CollSpecLogScaleMin = lmin_;
  }
  static std::vector<bool*> All() {
    return {&App::ShowEmisSpectrum,   &App::ShowEmisCIEXYZ,     &App::ShowEmisCIELAB,     &App::ShowEmisCIELUV,
            &App::ShowEmisCIECAM02,   &App::ShowEmisDomPurity,  &App::ShowEmisCIEUCS,     &App::ShowEmisRGB,
            &App::ShowEmisPhotometry, &App::ShowEmisRendering,  &App::ShowMonSpectrum,    &App::ShowMonCIEXYZ,
            &App::ShowMonCIELAB,      &App::ShowMonCIELUV,      &App::ShowMonCIECAM02,    &App::ShowMonDomPurity,
            &App::ShowMonCIEUCS,      &App::ShowMonRGB,         &App::ShowMonPhotometry,  &App::ShowReflSpectrum,
            &App::ShowReflCIEXYZ,     &App::ShowReflCIELAB,     &App::ShowReflCIELUV,     &App::ShowReflCIECAM02,
            &App::ShowReflDomPurity,  &App::ShowReflCIEUCS,     &App::ShowReflRGB,        &App::ShowReflIndices,
            &App::ShowReflStatusV,    &App::ShowReflStatusISO1, &App::ShowReflStatusISO2, &App::ShowReflStatusA,
            &App::ShowReflStatusE,    &App::ShowReflStatusI,    &App::ShowReflStatusT,    &App::ShowTransSpectrum,
            &App::ShowTransCIEXYZ,    &App::ShowTransCIELAB,    &App::ShowTransCIELUV,    &App::ShowTransCIECAM02,
            &App::ShowTransDomPurity, &App::ShowTransCIEUCS,    &App::ShowTransRGB,       &App::ShowTransIndices,
            &App::ShowTransStatusV,   &App::ShowTransStatusA,   &App::ShowTransStatusM};
  }

 private:
  std::vector<bool> saved_;
  std::string rt_;
  double f_ = 0, lmin_ = 0;
};

class Panels : public ::testing::Test {
 protected:
  PrefsGuard prefs;
  Platform::ScopedNumberFormat period{Platform::NumberFormat::Period()};
  PanelSettings ps = [] {
    PanelSettings p;
    p.obsIllum = "2\xC2\xB0/D65 Abs.";
    p.rgbSpace = "sRGB";
    return p;
  }();
};

Specimen Make(std::int64_t type) {
  Specimen s;
  s.Type = type;
  return s;
}

std::vector<Shape> TextsOf(const RecordingSink& r) { return r.Of(RecordingSink::Kind::Text); }

// Headings: bold texts below the title line.
std::vector<std::pair<std::string, double>> Headings(const RecordingSink& r) {
  std::vector<std::pair<std::string, double>> out;
  for (const Shape& t : TextsOf(r))
    if (t.bold && t.a[1] > 0) out.push_back({t.text, t.a[1]});
  return out;
}

// The text drawn with its left end at (x, y), or "<none>".
std::string ValueAt(const RecordingSink& r, double x, double y) {
  for (const Shape& t : TextsOf(r))
    if (!t.bold && t.h == TextHAlign::Left && t.a[0] == x && t.a[1] == y) return t.text;
  return "<none>";
}
// The text drawn with its right end at (x, y), or "<none>".
std::string LabelAt(const RecordingSink& r, double x, double y) {
  for (const Shape& t : TextsOf(r))
    if (!t.bold && t.h == TextHAlign::Right && t.a[0] == x && t.a[1] == y) return t.text;
  return "<none>";
}
double HeadingTop(const RecordingSink& r, const std::string& heading) {
  for (const auto& [text, y] : Headings(r))
    if (text == heading) return y;
  return -1;
}

}  // namespace

// ---- Group keys -------------------------------------------------------------------

TEST_F(Panels, KeysPerTypeWithEveryPreferenceOn) {
  const std::map<std::int64_t, std::vector<std::string>> expected = {
      {0, {"Spectrum", "CIEXYZ", "CIELAB", "CIELUV", "CIECAM02", "DomPurity", "CIEUCS", "RGB", "Photometry",
           "Rendering"}},
      {1, {"Spectrum", "CIEXYZ", "CIELAB", "CIELUV", "CIECAM02", "DomPurity", "CIEUCS", "RGB", "Photometry"}},
      {3, {"Spectrum", "CIEXYZ", "CIELAB", "CIELUV", "CIECAM02", "DomPurity", "CIEUCS", "RGB", "Indices",
           "Status_V", "Status_ISO1", "Status_ISO2", "Status_A", "Status_E", "Status_I", "Status_T"}},
      {4, {"Spectrum", "CIEXYZ", "CIELAB", "CIELUV", "CIECAM02", "DomPurity", "CIEUCS", "RGB", "Indices",
           "Status_V", "Status_A", "Status_M"}},
  };
  for (const auto& [type, keys] : expected) {
    KeyList list;
    std::int64_t count = 99;
    CopyDisplayItemsIntoList(type, list, count);
    ASSERT_EQ(count, static_cast<std::int64_t>(keys.size()) - 1) << "type " << type;
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(list[i], keys[i]) << "type " << type << " key " << i;
  }
}

TEST_F(Panels, KeysSkipPreferencesWithoutGapAndLeaveTheRestUntouched) {
  App::ShowReflCIEXYZ = false;
  KeyList list;
  std::int64_t count = 0;
  CopyDisplayItemsIntoList(3, list, count);
  EXPECT_EQ(count, 14);
  EXPECT_EQ(list[1], "CIELAB");
  EXPECT_EQ(list[14], "Status_T");

  // Observers, unknown types and a type whose every group is off: no key,
  // and the caller's list as it was.
  for (bool* p : PrefsGuard::All()) *p = false;
  for (std::int64_t type : {2, 3, -1, 5}) {
    KeyList untouched;
    untouched.fill("old");
    CopyDisplayItemsIntoList(type, untouched, count);
    EXPECT_EQ(count, -1) << type;
    for (const std::string& k : untouched) EXPECT_EQ(k, "old");
  }
}

// ---- One specimen -------------------------------------------------------------------

TEST_F(Panels, OneReflectiveSpecimenFillsThePictureGroupByGroup) {
  Specimen s = Make(3);
  RecordingSink r;
  DrawColorValues(r, ps, s);

  // Background over the whole picture in the window's colour.
  const auto rects = r.Of(RecordingSink::Kind::Rect);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].a[0], 189);
  EXPECT_EQ(rects[0].a[1], 300);
  EXPECT_EQ(rects[0].a[2], 378);
  EXPECT_EQ(rects[0].a[3], 600);
  EXPECT_EQ(rects[0].colour, (Color{204, 204, 204}));

  const auto texts = TextsOf(r);
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "Colorimetry");
  EXPECT_TRUE(texts[0].bold);
  EXPECT_EQ(texts[0].h, TextHAlign::Center);
  EXPECT_EQ(texts[0].a[0], 189);
  EXPECT_EQ(texts[0].a[1], 0);
  EXPECT_EQ(texts[1].text, ps.obsIllum);
  EXPECT_EQ(texts[1].h, TextHAlign::Right);
  EXPECT_EQ(texts[1].a[0], 373);
  for (const Shape& t : texts) {
    EXPECT_EQ(t.size, 11);
    EXPECT_EQ(t.v, TextVAlign::Top);
    EXPECT_EQ(t.colour, (Color{0, 0, 0}));
  }

  const std::vector<std::pair<std::string, double>> expected = {
      {"Spectrum", 22},     {"CIE XYZ", 54},      {"CIELAB 1976", 101}, {"CIELUV 1976", 148},
      {"CIECAM02", 195},    {"Dominant Wavelength & Purity", 242},    {"CIE 1976 UCS", 274},
      {"sRGB RGB", 306},    {"Indices", 338},     {"Status V", 370},    {"Status ISO1", 402},
      {"Status ISO2", 434}, {"Status A", 466},    {"Status E", 498},    {"Status I", 530},
      {"Status T", 562}};
  EXPECT_EQ(Headings(r), expected);
  for (const Shape& t : texts)
    if (t.bold && t.a[1] > 0) { EXPECT_EQ(t.a[0], 45); }
  // The last group's row lies inside the 600-pixel picture.
  EXPECT_EQ(LabelAt(r, 280, 577), "B/Y:");
}

TEST_F(Panels, OneSpecimenValuesAndMasks) {
  Specimen s = Make(3);
  s.NmMax = 550;
  s.MaxVal = 0.91234;
  s.NmMax1nm = 553;
  s.MaxVal1nm = 0.92;
  s.SumSpectrum = 123.456;
  s.Xt = 41.2;
  s.xc = 0;
  s.yc = 0.329;
  s.astar = -3.2;
  s.bstar = 12.345;
  s.domwave = -495.3;
  s.Vdens = -0.0123;
  s.AdensR = 1.5;
  s.SpecColor = Color{255, 0, 17};
  RecordingSink r;
  DrawColorValues(r, ps, s);
  // Spectrum row at 37: the measured sampling.
  EXPECT_EQ(LabelAt(r, 90, 37), "nm:");
  EXPECT_EQ(ValueAt(r, 92, 37), "550");
  EXPECT_EQ(ValueAt(r, 187, 37), "0.9123");
  EXPECT_EQ(LabelAt(r, 280, 37), "\xE2\x88\x91:");
  EXPECT_EQ(ValueAt(r, 282, 37), "123.46");
  // CIE XYZ rows at 69 and 84.
  EXPECT_EQ(ValueAt(r, 92, 69), "41.20");
  EXPECT_EQ(ValueAt(r, 92, 84), "0.00000");
  EXPECT_EQ(ValueAt(r, 187, 84), "0.32900");
  EXPECT_EQ(ValueAt(r, 282, 84), "<none>");
  // CIELAB rows at 116 and 131: a* and b* keep their signs.
  EXPECT_EQ(ValueAt(r, 187, 116), "-3.20");
  EXPECT_EQ(ValueAt(r, 282, 116), "12.35");
  // A complementary wavelength shows as a negative number.
  EXPECT_EQ(ValueAt(r, 92, HeadingTop(r, "Dominant Wavelength & Purity") + 15), "-495.3");
  const double rgb = HeadingTop(r, "sRGB RGB") + 15;
  EXPECT_EQ(ValueAt(r, 92, rgb), "255");
  EXPECT_EQ(ValueAt(r, 282, rgb), "17");
  EXPECT_EQ(ValueAt(r, 92, HeadingTop(r, "Status V") + 15), "-0.012");
  EXPECT_EQ(LabelAt(r, 90, HeadingTop(r, "Status V") + 15), "<none>");
  EXPECT_EQ(ValueAt(r, 92, HeadingTop(r, "Status A") + 15), "1.500");

  // The 1 nm sampling changes the peak, not the sum.
  ps.drawWithOriginalData = false;
  RecordingSink r1;
  DrawColorValues(r1, ps, s);
  EXPECT_EQ(ValueAt(r1, 92, 37), "553");
  EXPECT_EQ(ValueAt(r1, 187, 37), "0.9200");
  EXPECT_EQ(ValueAt(r1, 282, 37), "123.46");
}

// A value too wide for its place is written in exponent form, as many
// decimals as fit; values that fit keep their masks (the test above).
TEST(PanelValues, FitValueTable) {
  Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
  // Ten pixels a character.
  const auto width = [](const std::string& t) { return 10.0 * static_cast<double>(t.size()); };
  struct Case {
    double value;
    const char* mask;
    const char* unit;
    double room;
    const char* text;
  } cases[] = {
      {0.91234, "#0.0000", "", 70, "0.9123"},
      {123.456, "#0.00", "", 60, "123.46"},
      {1.5e300, "#0.00", "", 100, "1.5000e300"},
      {1.5e300, "#0.00", "", 80, "1.50e300"},
      {1.5e300, "#0.00", "", 10, "2e300"},             // nothing fits: the shortest
      {-2.25e20, "-#0.00", "", 90, "-2.250e20"},
      {1234567.0, "#0.0", " lux", 110, "1.235e6 lux"},  // the unit stays
      {1234567.0, "#0.0", " lux", 130, "1234567.0 lux"},
  };
  for (const Case& c : cases) EXPECT_EQ(FitValue(c.value, c.mask, c.unit, c.room, width), c.text) << c.value;
}

// A specimen scaled by 1e300: every value stays in its place, no text runs
// into another, in the one-specimen panel and in the differences and
// averages pictures (the difference from a zero specimen, the mean of two).
TEST_F(Panels, HugeValuesStayInTheirPlaces) {
  Specimen s = Make(3);
  s.NmMax = 550;
  s.MaxVal = 0.91234e300;
  s.SumSpectrum = 123.456e300;
  s.Xt = 41.2e300;
  s.Yt = 38.1e300;
  s.Zt = 12.9e300;
  s.Lstar = 1e300;
  s.astar = -3e300;
  s.bstar = 5e300;
  ps.textWidth = [](const std::string& t, double size, bool) {
    return 0.6 * size * static_cast<double>(QString::fromStdString(t).size());
  };
  RecordingSink one, differences, averages;
  DrawColorValues(one, ps, s);
  DrawDifferences(differences, ps, Make(3), ComputeDifferences(Make(3), s));
  MeanAccumulator acc;
  acc.Add(s);
  acc.Add(s);
  DrawAverages(averages, ps, s, acc);
  struct Box {
    std::string text;
    double l, r, y;
  };
  for (const auto& [panel, r] : {std::pair<const char*, const RecordingSink*>{"one specimen", &one},
                                 {"differences", &differences},
                                 {"averages", &averages}}) {
    SCOPED_TRACE(panel);
    std::vector<Box> boxes;
    for (const Shape& t : TextsOf(*r)) {
      if (t.bold || t.a[1] == 0) continue;
      const double w = ps.textWidth(t.text, t.size, false);
      const double l = t.h == TextHAlign::Left ? t.a[0] : t.h == TextHAlign::Right ? t.a[0] - w : t.a[0] - w / 2;
      boxes.push_back({t.text, l, l + w, t.a[1]});
    }
    ASSERT_GT(boxes.size(), 10u);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_LE(boxes[i].r, ps.width) << boxes[i].text;
      for (std::size_t j = i + 1; j < boxes.size(); ++j)
        if (boxes[i].y == boxes[j].y) {
          EXPECT_TRUE(boxes[i].r <= boxes[j].l || boxes[j].r <= boxes[i].l)
              << "\"" << boxes[i].text << "\" runs into \"" << boxes[j].text << "\"";
        }
    }
  }
  EXPECT_EQ(ValueAt(one, 187, 37), "9.1234e299");
  EXPECT_EQ(LabelAt(one, 280, 37), "\xE2\x88\x91:");
}

TEST_F(Panels, OneSpecimenRgbMarkerOnlyWhenClipped) {
  Specimen s = Make(3);
  RecordingSink plain;
  DrawColorValues(plain, ps, s);
  EXPECT_TRUE(plain.Of(RecordingSink::Kind::Triangle).empty());

  s.RGBClipped = true;
  RecordingSink clipped;
  DrawColorValues(clipped, ps, s);
  const auto tri = clipped.Of(RecordingSink::Kind::Triangle);
  ASSERT_EQ(tri.size(), 1u);
  const double row = HeadingTop(clipped, "sRGB RGB") + 15;
  const double corners[6] = {350, row, 355, row + 10, 345, row + 10};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(tri[0].a[i], corners[i]);
  EXPECT_EQ(tri[0].colour, (Color{255, 255, 0}));
  EXPECT_EQ(tri[0].border, (Color{0, 0, 0}));
}

TEST_F(Panels, OneEmissiveSpecimenGroupsAndPhotometry) {
  Specimen s = Make(0);
  s.Photometric = 250.26;
  s.Radiometric = 0.5;
  s.CCT = 6504.4;
  RecordingSink r;
  DrawColorValues(r, ps, s);
  // Without relative colorimetry the relative groups leave no gap.
  std::vector<std::string> names;
  for (const auto& h : Headings(r)) names.push_back(h.first);
  EXPECT_EQ(names, (std::vector<std::string>{"Spectrum", "CIE XYZ", "Dominant Wavelength & Purity", "sRGB RGB",
                                             "Photometry"}));
  EXPECT_EQ(HeadingTop(r, "Dominant Wavelength & Purity"), 101);
  const double row = HeadingTop(r, "Photometry") + 15;
  EXPECT_EQ(ValueAt(r, 92, row), "250.3 lux");
  EXPECT_EQ(LabelAt(r, 280, row), "CCT:");
  EXPECT_EQ(ValueAt(r, 282, row), "6504 K");

  struct Case {
    std::int64_t type, light, monitor;
    double cct;
    const char* col1;
    const char* cctText;
  };
  const Case cases[] = {
      {0, 1, 0, 6504.4, "0.500 W/(m^2)", "6504 K"},
      {0, 0, 0, -1, "250.3 lux", ""},
      {0, 0, 0, 0, "250.3 lux", ""},
      {1, 0, 0, 6504.4, "250.3 cd/m^2", "6504 K"},
      {1, 0, 1, 6504.4, "0.500 W/(m^2 sr)", "6504 K"},
  };
  for (const Case& c : cases) {
    s.Type = c.type;
    s.CCT = c.cct;
    ps.lightUnits = c.light;
    ps.monitorUnits = c.monitor;
    RecordingSink rc;
    DrawColorValues(rc, ps, s);
    const double y = HeadingTop(rc, "Photometry") + 15;
    EXPECT_EQ(ValueAt(rc, 92, y), c.col1);
    EXPECT_EQ(ValueAt(rc, 282, y), c.cctText);
  }

  // With relative colorimetry all four relative groups come back; the
  // Rendering key draws nothing, so the panel ends 32 below Photometry.
  ps.relCalculate = true;
  s.Type = 0;
  RecordingSink rel;
  DrawColorValues(rel, ps, s);
  EXPECT_EQ(Headings(rel).size(), 9u);
  EXPECT_EQ(HeadingTop(rel, "CIELAB 1976"), 101);
}

TEST_F(Panels, ObserverShowsTheFrameOnly) {
  RecordingSink r;
  DrawColorValues(r, ps, Make(2));
  EXPECT_EQ(TextsOf(r).size(), 2u);
}

// ---- Differences ----------------------------------------------------------------------

TEST_F(Panels, DifferencesAreSecondMinusFirstWithTheHueSignRule) {
  struct Case {
    double a1, b1, a2, b2;  // first (upper row), second (lower row)
    double dH;
  };
  const Case cases[] = {
      {10, 0, 0, 10, -std::sqrt(200.0)},  // hue 0 -> 90: negative
      {0, 10, 10, 0, std::sqrt(200.0)},   // the rows swapped
      {3, 4, 3, 4, 0},                    // equal: exactly 0
      {3, 4, -3, -4, -10},                // opposite hues: -2C either way
      {-3, -4, 3, 4, -10},
  };
  for (const Case& c : cases) {
    Specimen f = Make(3), s = Make(3);
    f.astar = c.a1;
    f.bstar = c.b1;
    s.astar = c.a2;
    s.bstar = c.b2;
    const PairDifferences d = ComputeDifferences(f, s);
    ASSERT_TRUE(d.comparable);
    EXPECT_NEAR(d.DeltaHab, c.dH, 1e-12) << c.a1 << "," << c.b1 << " -> " << c.a2 << "," << c.b2;
    EXPECT_EQ(d.d.astar, c.a2 - c.a1);
    EXPECT_EQ(d.d.bstar, c.b2 - c.b1);
  }

  Specimen f = Make(3), s = Make(3);
  f.huv = 350;
  s.huv = 10;
  f.HCAM02 = 350;
  s.HCAM02 = 10;
  f.Vdens = 0.40;
  s.Vdens = 0.25;
  f.AdensR = 0.10, f.AdensG = 0.40, f.AdensB = 0.30;
  s.AdensR = 0.30, s.AdensG = 0.60, s.AdensB = 0.90;
  f.SNI = 90;
  s.SNI = 97.5;
  const PairDifferences d = ComputeDifferences(f, s);
  EXPECT_EQ(d.d.huv, 20);  // the short way round across 0
  RecordingSink r;
  DrawDifferences(r, ps, f, d);
  EXPECT_EQ(TextsOf(r)[0].text, "Colorimetric Differences");
  const std::string D = kDeltaSign;
  const double luv = HeadingTop(r, "CIELUV 1976");
  EXPECT_EQ(LabelAt(r, 185, luv + 30), D + "h:");
  EXPECT_EQ(ValueAt(r, 187, luv + 30), "20.00");
  EXPECT_EQ(ValueAt(r, 282, HeadingTop(r, "CIECAM02") + 15), "20.00");
  EXPECT_EQ(ValueAt(r, 92, HeadingTop(r, "Indices") + 15), "7.50");
  const double v = HeadingTop(r, D + "Status V");
  ASSERT_GT(v, 0);
  EXPECT_EQ(ValueAt(r, 92, v + 15), "-0.150");
  const double a = HeadingTop(r, "Status A") + 15;
  EXPECT_EQ(LabelAt(r, 90, a), D + "R/C:");
  EXPECT_EQ(ValueAt(r, 92, a), "0.200");
  EXPECT_EQ(ValueAt(r, 187, a), "0.200");
  EXPECT_EQ(ValueAt(r, 282, a), "0.600");
  // The differences panel has no dominant wavelength or RGB section.
  std::vector<std::string> names;
  for (const auto& h : Headings(r)) names.push_back(h.first);
  EXPECT_EQ(names, (std::vector<std::string>{"Spectrum", "CIE XYZ", "CIELAB 1976", "CIELUV 1976", "CIECAM02",
                                             "CIE 1976 UCS", "Indices", D + "Status V", D + "Status ISO1",
                                             D + "Status ISO2", "Status A", "Status E", "Status I", "Status T"}));
  EXPECT_EQ(HeadingTop(r, "CIECAM02"), 195);
  EXPECT_EQ(HeadingTop(r, "CIE 1976 UCS"), 242);
  EXPECT_EQ(HeadingTop(r, "Indices"), 274);
}

// The hue angle differences the panel draws, second minus first the short
// way round, in (-180, 180]: as the difference window gives the same pair.
TEST_F(Panels, HueAngleDifferencesAreTakenTheShortWayRound) {
  struct Case {
    double first, second;
    const char* shown;
  } cases[] = {
      {350, 10, "20.00"},  {10, 350, "-20.00"},     {359, 1, "2.00"},
      {0, 180, "180.00"},  {180, 0, "180.00"},      // half a turn: +180 either way
      {272, 46.3, "134.30"}, {46.3, 272, "-134.30"}, {73.3, 120, "46.70"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " -> " + std::to_string(c.second));
    Specimen f = Make(3), s = Make(3);
    f.huv = f.HCAM02 = c.first;
    s.huv = s.HCAM02 = c.second;
    RecordingSink r;
    DrawDifferences(r, ps, f, ComputeDifferences(f, s));
    EXPECT_EQ(ValueAt(r, 187, HeadingTop(r, "CIELUV 1976") + 30), c.shown);
    EXPECT_EQ(ValueAt(r, 282, HeadingTop(r, "CIECAM02") + 15), c.shown);
  }
}

TEST_F(Panels, DifferenceMeasuresFollowTheFormulas) {
  // L* 50, a* 0, b* 0 against L* 50, a* 3, b* 4 (C 5, h 53.13 degrees), all
  // weights 1. CMC takes the second specimen as its standard: worked by hand
  // from the CMC(l:c) formula, 5.33 with the chromatic standard and 7.84 with
  // the neutral one (SC 0.638).
  Specimen grey = Make(3), col = Make(3);
  grey.Lstar = 50;
  col.Lstar = 50;
  col.astar = 3;
  col.bstar = 4;
  col.Cstarab = 5;
  col.hab = std::atan2(4.0, 3.0) * 180 / M_PI;
  const DifferenceWeights w;
  const auto texts = MeasureTexts(ComputeMeasures(grey, col, w), true);
  EXPECT_EQ(texts, (std::array<std::string, 5>{"5.00", "5.30", "5.00", "5.33", "0.000"}));
  const auto swapped = MeasureTexts(ComputeMeasures(col, grey, w), true);
  EXPECT_EQ(swapped[0], "5.00");
  EXPECT_EQ(swapped[2], "5.00");
  EXPECT_EQ(swapped[3], "7.84");

  // CIEDE2000 test pairs 1 and 17 (Sharma, Wu, Dalal 2005).
  struct Pair {
    double L1, a1, b1, L2, a2, b2, dE00;
  };
  const Pair pairs[] = {{50, 2.6772, -79.7751, 50, 0, -82.7485, 2.0425},
                        {50, 2.5, 0, 73, 25, -18, 27.1492}};
  for (const Pair& p : pairs) {
    Specimen a = Make(3), b = Make(3);
    a.Lstar = p.L1, a.astar = p.a1, a.bstar = p.b1;
    b.Lstar = p.L2, b.astar = p.a2, b.bstar = p.b2;
    EXPECT_NEAR(ComputeMeasures(a, b, w).dE2000, p.dE00, 5e-5);
  }

  // The spectral RMS difference over the 401 grid values.
  Specimen s1 = Make(3), s2 = Make(3);
  for (std::int64_t i = 0; i < 401; ++i) s2.Data1nm(i) = 0.02;
  EXPECT_EQ(MeasureTexts(ComputeMeasures(s1, s2, w), true)[4], "0.020");
}

TEST_F(Panels, SpecimensOfDifferentTypesCannotBeCompared) {
  Specimen f = Make(3), s = Make(4);
  f.Xt = 10;
  s.Xt = 20;
  const PairDifferences d = ComputeDifferences(f, s);
  EXPECT_FALSE(d.comparable);
  EXPECT_EQ(d.d.Xt, 0);
  for (const std::string& t : MeasureTexts(DifferenceMeasures{}, d.comparable)) EXPECT_EQ(t, kNotAvailable);
  RecordingSink r;
  DrawDifferences(r, ps, f, d);
  const auto texts = TextsOf(r);
  ASSERT_EQ(texts.size(), 3u);  // title, caption, the message; no zeros
  EXPECT_EQ(texts[2].text, "Specimens of different types cannot be compared.");
  EXPECT_EQ(texts[2].a[0], 45);
  EXPECT_EQ(texts[2].a[1], 22);
}

TEST_F(Panels, UnknownColourTemperatureIsLeftOutOfTheDifference) {
  struct Case {
    double cct1, cct2;
    const char* shown;
  };
  const Case cases[] = {{6500, 6750, "250 K"}, {6500, -1, kNotAvailable}, {-1, 6500, kNotAvailable},
                        {0, 6500, kNotAvailable}};
  for (const Case& c : cases) {
    Specimen f = Make(0), s = Make(0);
    f.CCT = c.cct1;
    s.CCT = c.cct2;
    f.Photometric = 100;
    s.Photometric = 80.04;
    const PairDifferences d = ComputeDifferences(f, s);
    RecordingSink r;
    DrawDifferences(r, ps, f, d);
    const double y = HeadingTop(r, "Photometry") + 15;
    EXPECT_EQ(LabelAt(r, 90, y), std::string(kDeltaSign) + "lux:");
    EXPECT_EQ(ValueAt(r, 92, y), "-20.0");
    EXPECT_EQ(LabelAt(r, 185, y), std::string(kDeltaSign) + "CCT:");
    EXPECT_EQ(ValueAt(r, 187, y), c.shown) << c.cct1 << " " << c.cct2;
  }
}

TEST_F(Panels, DifferencesOfLightsEndWithTheRenderingHeading) {
  Specimen f = Make(0), s = Make(0);
  RecordingSink r;
  DrawDifferences(r, ps, f, ComputeDifferences(f, s));
  const auto h = Headings(r);
  ASSERT_FALSE(h.empty());
  EXPECT_EQ(h.back().first, "Rendering");
  EXPECT_EQ(h.back().second, HeadingTop(r, "Photometry") + 32);
}

// ---- Means ------------------------------------------------------------------------------

TEST_F(Panels, MeansArePlainArithmeticMeans) {
  struct Row {
    double Xt, hab, a, C, nm, V, mR, mG, mB, cct;
  };
  const Row rows[] = {{10, 350, 10, 10, 450, 0.10, 0.10, 0.40, 0.30, 6500},
                      {20, 10, -10, 10, 460, 0.20, 0.20, 0.50, 0.60, -1},
                      {60, 20, 0, 0, 470, 0.60, 0.30, 0.60, 0.90, 5500}};
  MeanAccumulator acc;
  for (const Row& x : rows) {
    Specimen s = Make(4);
    s.Xt = x.Xt, s.hab = x.hab, s.astar = x.a, s.Cstarab = x.C, s.NmMax = x.nm, s.Vdens = x.V;
    s.MdensR = x.mR, s.MdensG = x.mG, s.MdensB = x.mB, s.CCT = x.cct;
    acc.Add(s);
  }
  const ColourValues m = acc.Means();
  EXPECT_EQ(acc.Count(), 3);
  EXPECT_DOUBLE_EQ(m.Xt, 30);
  EXPECT_DOUBLE_EQ(m.hab, 380.0 / 3);  // no wrap at 360
  // The unknown temperature (-1) is left out of the mean.
  EXPECT_EQ(acc.CCTCount(), 2);
  EXPECT_DOUBLE_EQ(m.CCT, 6000);

  RecordingSink r;
  DrawAverages(r, ps, Make(4), acc);
  EXPECT_EQ(TextsOf(r)[0].text, "Colorimetric Averages");
  const std::string M = kMuSign;
  EXPECT_EQ(LabelAt(r, 90, 37), M + "nm:");
  EXPECT_EQ(ValueAt(r, 92, 37), "460");
  EXPECT_EQ(ValueAt(r, 92, 69), "30.00");
  EXPECT_EQ(ValueAt(r, 187, 116), "0.00");  // mean a*
  EXPECT_EQ(ValueAt(r, 92, 131), "6.67");   // mean chroma, not the chroma of the mean
  EXPECT_EQ(ValueAt(r, 187, 131), "126.67");
  EXPECT_EQ(ValueAt(r, 92, HeadingTop(r, M + "Status V") + 15), "0.300");
  const double sm = HeadingTop(r, "Status M") + 15;
  EXPECT_EQ(LabelAt(r, 90, sm), M + "R/C:");
  EXPECT_EQ(ValueAt(r, 92, sm), "0.200");
  EXPECT_EQ(ValueAt(r, 187, sm), "0.500");
  EXPECT_EQ(ValueAt(r, 282, sm), "0.600");
  // A transmissive last specimen: no dominant wavelength, RGB or indices
  // section in this panel.
  std::vector<std::string> names;
  for (const auto& h : Headings(r)) names.push_back(h.first);
  EXPECT_EQ(names, (std::vector<std::string>{"Spectrum", "CIE XYZ", "CIELAB 1976", "CIELUV 1976", "CIECAM02",
                                             "CIE 1976 UCS", M + "Status V", "Status A", "Status M"}));
  EXPECT_EQ(HeadingTop(r, M + "Status V"), 274);
}

TEST_F(Panels, MeanColourTemperatureOfLights) {
  const std::string M = kMuSign;
  struct Case {
    std::vector<double> ccts;
    const char* shown;
  };
  const Case cases[] = {{{6500, -1, 5500}, "6000 K"}, {{-1, -1, -1}, kNotAvailable}, {{4000, 5000, -1}, "4500 K"}};
  for (const Case& c : cases) {
    MeanAccumulator acc;
    for (double cct : c.ccts) {
      Specimen s = Make(0);
      s.CCT = cct;
      s.Radiometric = 1.25;
      acc.Add(s);
    }
    ps.lightUnits = 1;
    RecordingSink r;
    DrawAverages(r, ps, Make(0), acc);
    const double y = HeadingTop(r, "Photometry") + 15;
    EXPECT_EQ(LabelAt(r, 90, y), M + "W/(m^2):");
    EXPECT_EQ(ValueAt(r, 92, y), "1.250");
    EXPECT_EQ(ValueAt(r, 187, y), c.shown);
  }
}

TEST_F(Panels, TheSelectionIsFoundThroughTheHiddenIndex) {
  SpecimenStore spec(10);
  SpecimenList list;
  for (std::int64_t k = 0; k < 10; ++k) {
    auto s = std::make_shared<Specimen>(Make(k == 3 ? 0 : 3));
    s->Xt = static_cast<double>(k);
    spec(k) = s;
    // Rows show the store in reverse order, as after a sort.
    const std::int64_t row = list.AddRow("");
    list.SetCell(row, list.ColumnCount() - 1, std::to_string(9 - k) + ".7");
  }
  for (std::int64_t row : {2, 5, 6}) list.SetSelected(row, true);
  const SelectionMeans sel = AverageSelection(list, spec);
  EXPECT_EQ(sel.lastIndex, 3);  // row 6 shows store entry 3
  EXPECT_EQ(sel.means.Count(), 3);
  EXPECT_DOUBLE_EQ(sel.means.Means().Xt, (7.0 + 4.0 + 3.0) / 3);

  const auto pair = SelectedPair(list);
  EXPECT_EQ(pair.first, 7);
  EXPECT_EQ(pair.second, 4);

  list.SetListIndex(1);
  EXPECT_THROW(SelectedPair(list), OutOfBoundsException);
  list.SetCell(1, list.ColumnCount() - 1, "12");
  EXPECT_THROW(AverageSelection(list, spec), OutOfBoundsException);
  spec(8).reset();
  list.SetCell(1, list.ColumnCount() - 1, "8");
  EXPECT_THROW(AverageSelection(list, spec), NilObjectException);
}

// ---- Spectrum graph: vertical axis ------------------------------------------------------

namespace {

struct AxisState {
  std::string type;
  double min, max, major, minor;
};
void ExpectScale(const Graph2DModel& g, const AxisState& a) {
  EXPECT_EQ(g.ScaleTypeV, a.type);
  EXPECT_NEAR(g.ScaleMinV, a.min, 1e-5);
  EXPECT_NEAR(g.ScaleMaxV, a.max, 1e-5);
  EXPECT_NEAR(g.ScaleDivMajorV, a.major, 1e-5);
  EXPECT_NEAR(g.ScaleDivMinorV, a.minor, 1e-5);
}

Specimen Spectrum(std::int64_t type, double maxVal, double maxVal1nm) {
  Specimen s = Make(type);
  s.MaxVal = maxVal;
  s.MaxVal1nm = maxVal1nm;
  return s;
}

}  // namespace

TEST_F(Panels, ReflectanceAxisFromThePreferences) {
  using namespace SpectrumGraphing;
  struct Case {
    const char* rt;
    double F;
    std::int64_t yAxis;
    double limMin, limMax;
    AxisState scale;
    const char* title;
  };
  const Case cases[] = {
      {"0-100%", 100, 0, 0, 400, {"linear", 0, 100, 50, 10}, "Reflection, %"},
      {"0-1", 1, 0, 0, 4, {"linear", 0, 1, 0.5, 0.1}, "Reflection"},
      {"0-100%", 100, 1, -2, 2.60206, {"log", -2, 2, 1.69897, 1.69897}, "Log Reflection, %"},
      {"0-1", 1, 1, -2, 0.60206, {"log", -2, 0, -0.30103, -0.30103}, "Log Reflection"},
  };
  for (const Case& c : cases) {
    Graph2DModel g;
    AxisPrefs p;
    p.RTScale = c.rt;
    p.RTScaleFactor = c.F;
    const AxisLimits lim = SetSpectrumGraphVAxis(g, c.yAxis, p);
    EXPECT_NEAR(lim.min, c.limMin, 1e-5);
    EXPECT_NEAR(lim.max, c.limMax, 1e-5);
    EXPECT_NEAR(g.ScaleLimitMinV, c.limMin, 1e-5);
    EXPECT_NEAR(g.ScaleLimitMaxV, c.limMax, 1e-5);
    ExpectScale(g, c.scale);
    EXPECT_EQ(g.ScaleLabelV, c.title);
    // A linear axis gets the mask that writes its labels distinct and true.
    EXPECT_EQ(g.TickMarkLabelFormatV, c.yAxis ? "-0.0###" : c.F == 1 ? "0.0" : "0");
  }
}

// The vertical labels the spectrum graph draws, as the window shows one
// selection after another on the same graph: distinct and true on every
// scale, whatever was shown before (the 0-1 axis read "1", "1", "0", and a
// reflective specimen after a light read "1.00e2", "5.00e1", "0.00e0").
TEST_F(Panels, SpectrumGraphTickLabelsAreDistinctAndTrue) {
  using namespace SpectrumGraphing;
  Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
  struct Case {
    const char* name;
    const char* rt;
    double F;
    std::vector<Specimen> before, now;  // the selections shown in turn
    std::vector<std::string> labels;     // bottom to top
  };
  const Case cases[] = {
      {"reflective, 0-1", "0-1", 1, {}, {Spectrum(3, 0.6, 0.6)}, {"0.0", "0.5", "1.0"}},
      {"reflective, percent", "0-100%", 100, {}, {Spectrum(3, 0.6, 0.6)}, {"0", "50", "100"}},
      {"reflective after a light, percent", "0-100%", 100, {Spectrum(0, 0.02, 0.04)}, {Spectrum(3, 0.6, 0.6)},
       {"0", "50", "100"}},
      {"transmissive after a light, 0-1", "0-1", 1, {Spectrum(0, 0.02, 0.04)}, {Spectrum(4, 0.6, 0.6)},
       {"0.0", "0.5", "1.0"}},
      {"observer, percent", "0-100%", 100, {}, {Spectrum(2, 1, 1)}, {"0", "50", "100"}},
      {"two reflective, 0-1", "0-1", 1, {}, {Spectrum(3, 0.6, 0.6), Spectrum(3, 0.2, 0.2)}, {"0.0", "0.5", "1.0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Graph2DModel g;
    g.CanvasWidth = 600;
    g.CanvasHeight = 300;
    g.SetDataRectangle(0.85, 0.3, 6.0, 2.0);
    g.SetScaleLimitsH(380, 780);
    g.SetScaleH("linear", 380, 780, 100, 10);
    g.TickMarkLabelFormatV = "-0";  // what the window starts with
    g.ShowTickMarkLabelsH = false;
    g.ShowTickMarkLabelsV = true;
    AxisPrefs p;
    p.RTScale = c.rt;
    p.RTScaleFactor = c.F;
    const AxisLimits base = SetSpectrumGraphVAxis(g, 0, p);
    g.Initialize();
    for (const std::vector<Specimen>* rows : {&c.before, &c.now}) {
      if (rows->empty()) continue;
      std::vector<const Specimen*> sel;
      for (const Specimen& s : *rows) sel.push_back(&s);
      PlotSpectra(g, sel, GraphSettings{}, p, base);
    }
    g.ShowLegend = false;
    g.TitleText.clear();
    g.ScaleLabelV.clear();
    RecordingSink sink;
    g.Compose(sink);
    std::vector<std::string> labels;
    for (const auto& t : sink.Of(RecordingSink::Kind::Text)) labels.push_back(t.text);
    EXPECT_EQ(labels, c.labels);
  }
}

TEST_F(Panels, AxisAndFactorPerSpecimenType) {
  using namespace SpectrumGraphing;
  struct Case {
    const char* name;
    std::vector<Specimen> rows;  // the selection; the axis is checked after the last row
    GraphSettings w;
    const char* rt;
    double F;
    std::vector<double> factors;
    AxisState scale;
    const char* title;
    const char* mask;
  };
  GraphSettings lin, logAxis, all1nm, at560;
  logAxis.YAxisScaling = 1;
  all1nm.ScaleEmissiveLight = 1;
  all1nm.DrawWithOriginalData = false;
  at560.ScaleEmissiveLight = 2;
  Specimen dark560 = Spectrum(0, 0.02, 0.02);
  Specimen bright560 = Spectrum(0, 0.02, 0.02);
  bright560.Data1nm(180) = 0.25;
  const Case cases[] = {
      {"reflective, defaults", {Spectrum(3, 0.6, 0.6)}, lin, "0-100%", 100, {100}, {"linear", 0, 100, 50, 10},
       "Reflection, %", "0"},
      {"transmissive, 0-1", {Spectrum(4, 0.6, 0.6)}, lin, "0-1", 1, {1}, {"linear", 0, 1, 0.5, 0.1},
       "Transmission", "0.0"},
      {"reflective, log", {Spectrum(3, 0.6, 0.6)}, logAxis, "0-100%", 100, {100}, {"log", -2, 2, 0.5, 0.5},
       "Log Reflection, %", "-0.0###"},
      {"transmissive, log", {Spectrum(4, 0.6, 0.6)}, logAxis, "0-1", 1, {1}, {"log", -2, 0, 0.5, 0.5},
       "Log Transmission", "-0.0###"},
      {"light, maximum of each", {Spectrum(0, 0.02, 0.04)}, lin, "0-100%", 100, {50}, {"linear", 0, 1, 0.5, 0.1},
       "Emission, W/m^2", "0.0"},
      {"two lights", {Spectrum(0, 0.02, 0.02), Spectrum(0, 0.04, 0.04)}, lin, "0-100%", 100, {50, 25},
       {"linear", 0, 1, 0.5, 0.1}, "", ""},
      {"lights, maximum of all, 1 nm", {Spectrum(0, 0.1, 0.02), Spectrum(0, 0.1, 0.05)}, all1nm, "0-100%", 100,
       {1, 1}, {"linear", 0, 0.05, 0.025, 0.005}, "", ""},
      {"light, 560 nm of 0", {dark560}, at560, "0-100%", 100, {1}, {"linear", 0, 1, 0.5, 0.1}, "Emission, W/m^2",
       "0.0"},
      {"light, 560 nm", {bright560}, at560, "0-100%", 100, {4}, {"linear", 0, 1, 0.5, 0.1}, "Emission, W/m^2",
       "0.0"},
      {"monitor", {Spectrum(1, 0.3, 0.2)}, lin, "0-100%", 100, {1}, {"linear", 0, 0.3, 0.15, 0.03},
       "Emission, W/(m^2 sr)", "0.00"},
      {"observer", {Spectrum(2, 1, 1)}, lin, "0-100%", 100, {100}, {"linear", 0, 100, 50, 10},
       "Relative Response, %", "0"},
      {"mixed: light then reflective", {Spectrum(0, 0.02, 0.04), Spectrum(3, 0.5, 0.5)}, lin, "0-100%", 100,
       {50, 1}, {"linear", 0, 1, 0.5, 0.5}, "", "0.0"},
      {"mixed: reflective then monitor", {Spectrum(3, 0.5, 0.5), Spectrum(1, 0.25, 0.25)}, lin, "0-100%", 100,
       {1, 4}, {"linear", 0, 1, 0.5, 0.5}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Graph2DModel g;
    AxisPrefs p;
    p.RTScale = c.rt;
    p.RTScaleFactor = c.F;
    const AxisLimits base = SetSpectrumGraphVAxis(g, c.w.YAxisScaling, p);
    std::vector<const Specimen*> sel;
    for (const Specimen& s : c.rows) sel.push_back(&s);
    const SelectionSummary sum = Summarize(sel);
    std::vector<double> factors;
    for (const Specimen* s : sel) factors.push_back(SetSpectrumGraphVAxisForSpecimen(g, *s, sum, c.w, p, base));
    ASSERT_EQ(factors.size(), c.factors.size());
    for (std::size_t i = 0; i < factors.size(); ++i) EXPECT_NEAR(factors[i], c.factors[i], 1e-12);
    ExpectScale(g, c.scale);
    EXPECT_EQ(g.ScaleLabelV, c.title);
    EXPECT_EQ(g.TickMarkLabelFormatV, c.mask);
  }
}

TEST_F(Panels, AxisCoversTheDataItIsAskedToShow) {
  using namespace SpectrumGraphing;
  // "0-1" with the logarithmic setting leaves limits of -2 to 0.60206; a light
  // scaled to its maximum still gets its whole 0 to 1 axis.
  Graph2DModel g;
  AxisPrefs p;
  p.RTScale = "0-1";
  p.RTScaleFactor = 1;
  GraphSettings w;
  w.YAxisScaling = 1;
  AxisLimits base = SetSpectrumGraphVAxis(g, 1, p);
  const Specimen light = Spectrum(0, 0.02, 0.02);
  SetSpectrumGraphVAxisForSpecimen(g, light, Summarize({&light}), w, p, base);
  ExpectScale(g, {"linear", 0, 1, 0.5, 0.1});
  EXPECT_LE(g.ScaleLimitMinV, 0);
  EXPECT_GE(g.ScaleLimitMaxV, 1);

  // The defaults in linear mode: a "maximum of all" scale above 400 is kept.
  Graph2DModel g2;
  AxisPrefs d;
  GraphSettings all;
  all.ScaleEmissiveLight = 1;
  base = SetSpectrumGraphVAxis(g2, 0, d);
  const Specimen a = Spectrum(0, 950, 950), b = Spectrum(0, 600, 600);
  const SelectionSummary sum = Summarize({&a, &b});
  SetSpectrumGraphVAxisForSpecimen(g2, a, sum, all, d, base);
  SetSpectrumGraphVAxisForSpecimen(g2, b, sum, all, d, base);
  ExpectScale(g2, {"linear", 0, 950, 475, 95});
  // A reflective replot afterwards returns to the reflectance limits.
  const Specimen r = Spectrum(3, 0.5, 0.5);
  SetSpectrumGraphVAxisForSpecimen(g2, r, Summarize({&r}), GraphSettings{}, d, base);
  EXPECT_EQ(g2.ScaleLimitMaxV, 400);
}

// ---- Spectrum graph: plotting -------------------------------------------------------------

namespace {

Specimen Measured(const std::string& id, double value) {
  Specimen s = Make(3);
  s.Id1 = id;
  s.NumData = 31;
  s.DataStart = 400;
  s.DataEnd = 700;
  s.DataInc = 10;
  for (std::int64_t i = 0; i < 31; ++i) s.DataOriginal(i) = value;
  for (std::int64_t i = 0; i < 401; ++i) s.Data1nm(i) = value;
  s.MaxVal = s.MaxVal1nm = value;
  s.SpotColor = Color{1, 2, 3};
  s.SpecColor = Color{200, 100, 50};
  return s;
}

}  // namespace

TEST_F(Panels, PlottedSpectraFollowTheSelection) {
  using namespace SpectrumGraphing;
  Graph2DModel g;
  const AxisPrefs p;
  GraphSettings w;
  w.SpectrumLineWidth = 3;
  const AxisLimits base = SetSpectrumGraphVAxis(g, 0, p);

  Specimen one = Measured("one", 0.5);
  PlotSpectra(g, {&one}, w, p, base);
  ASSERT_EQ(g.DataGroups.size(), 1u);
  const G2DGroup& grp = g.DataGroups[0];
  ASSERT_EQ(grp.Group.size(), 31u);
  EXPECT_EQ(grp.Group.front().X, 400);
  EXPECT_EQ(grp.Group.back().X, 700);
  EXPECT_EQ(grp.Group[3].Y, 50);  // reflectance 0.5 on the 0-100 % axis
  EXPECT_EQ(grp.Group[3].Name, "one");
  EXPECT_EQ(grp.Name, "one");
  EXPECT_EQ(grp.LineColor, (Color{1, 2, 3}));
  EXPECT_EQ(grp.LineWidth, 3);
  EXPECT_EQ(grp.Size, 3);
  EXPECT_TRUE(grp.Connect);
  EXPECT_TRUE(grp.DrawWithGroupAttributes);
  EXPECT_EQ(grp.LegendMarkerSize, 10);
  EXPECT_EQ(grp.OutlineOpacity, 0);
  EXPECT_EQ(g.TitleText, "one");
  EXPECT_FALSE(g.ShowLegend);
  EXPECT_TRUE(g.NeedsRedrawing);

  w.DrawWithOriginalData = false;
  PlotSpectra(g, {&one}, w, p, base);
  ASSERT_EQ(g.DataGroups[0].Group.size(), 401u);
  EXPECT_EQ(g.DataGroups[0].Group.front().X, 380);
  EXPECT_EQ(g.DataGroups[0].Group.back().X, 780);

  // Three rows: legend, no title; five rows: no legend.
  std::vector<Specimen> many;
  for (int i = 0; i < 5; ++i) many.push_back(Measured("s" + std::to_string(i), 0.1 * (i + 1)));
  many[1].DrawWithSpecColor = true;
  std::vector<const Specimen*> three = {&many[0], &many[1], &many[2]};
  PlotSpectra(g, three, w, p, base);
  ASSERT_EQ(g.DataGroups.size(), 3u);
  EXPECT_EQ(g.DataGroups[1].Name, "s1");
  EXPECT_EQ(g.DataGroups[0].LineColor, (Color{1, 2, 3}));
  EXPECT_EQ(g.DataGroups[1].LineColor, (Color{200, 100, 50}));
  EXPECT_TRUE(g.ShowLegend);
  EXPECT_EQ(g.TitleText, "");
  std::vector<const Specimen*> five;
  for (const Specimen& s : many) five.push_back(&s);
  PlotSpectra(g, five, w, p, base);
  EXPECT_EQ(g.DataGroups.size(), 5u);
  EXPECT_FALSE(g.ShowLegend);

  // Background: the picture, then the plain colour.
  w.DrawWithSpectralBackground = true;
  PlotSpectra(g, {&one}, w, p, base);
  EXPECT_TRUE(g.ShowBackgroundImage);
  w.DrawWithSpectralBackground = false;
  w.SpectrumBackgroundColor = Color{10, 20, 30};
  PlotSpectra(g, {&one}, w, p, base);
  EXPECT_FALSE(g.ShowBackgroundImage);
  EXPECT_EQ(g.ScaleLineRectFillColor, (Color{10, 20, 30}));

  // No row: no group; title and background stay.
  PlotSpectra(g, {}, w, p, base);
  EXPECT_TRUE(g.DataGroups.empty());
  EXPECT_EQ(g.TitleText, "one");
}

TEST_F(Panels, LogarithmicPlotsStoreLogarithmsOfPositiveValuesOnly) {
  using namespace SpectrumGraphing;
  Graph2DModel g;
  const AxisPrefs p;
  GraphSettings w;
  w.YAxisScaling = 1;
  const AxisLimits base = SetSpectrumGraphVAxis(g, 1, p);
  Specimen s = Measured("r", 0.5);
  s.DataOriginal(0) = 0;  // no place on a logarithmic axis
  PlotSpectra(g, {&s}, w, p, base);
  ASSERT_EQ(g.DataGroups[0].Group.size(), 30u);
  EXPECT_EQ(g.DataGroups[0].Group[0].X, 410);
  EXPECT_NEAR(g.DataGroups[0].Group[0].Y, std::log10(50.0), 1e-12);

  // A monitor above a reflective row under a logarithmic setting: the axis
  // ends linear, so the monitor's line is stored as plain values too.
  Specimen mon = Measured("m", 0.25);
  mon.Type = 1;
  SetSpectrumGraphVAxis(g, 1, p);
  PlotSpectra(g, {&mon, &s}, w, p, base);
  EXPECT_EQ(g.ScaleTypeV, "linear");
  EXPECT_EQ(g.DataGroups[0].Group[0].Y, 1.0);  // 0.25 divided by its maximum
  EXPECT_EQ(g.DataGroups[1].Group.size(), 31u);
}

// A selection of more spectra than a picture can show apart is drawn by 500
// of them, spread evenly over it in list order (the first always among them),
// and the title says how many of how many. What the graph keeps and draws
// then stays the same however many are selected; the axis still follows the
// whole selection.
TEST_F(Panels, LargeSelectionsAreDrawnByAnEvenSampleTheTitleCounts) {
  using namespace SpectrumGraphing;
  std::vector<Specimen> rows;
  for (int i = 0; i < 1500; ++i) rows.push_back(Measured("s" + std::to_string(i), 0.2 + 0.0004 * i));
  struct Case {
    std::size_t count;
    std::size_t step;  // the drawn rows are 0, step, 2 step, ...
    const char* title;
  };
  const Case cases[] = {
      {5, 1, ""},
      {500, 1, ""},
      {501, 1, "500 of 501 spectra drawn"},  // floor(k 501 / 500) = k for every k < 500
      {1000, 2, "500 of 1000 spectra drawn"},
      {1500, 3, "500 of 1500 spectra drawn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    Graph2DModel g;
    g.CanvasWidth = 600;
    g.CanvasHeight = 300;
    g.SetScaleLimitsH(380, 780);
    g.SetScaleH("linear", 380, 780, 100, 10);
    const AxisPrefs p;
    const AxisLimits base = SetSpectrumGraphVAxis(g, 0, p);
    g.Initialize();
    std::vector<const Specimen*> sel;
    for (std::size_t i = 0; i < c.count; ++i) sel.push_back(&rows[i]);
    PlotSpectra(g, sel, GraphSettings{}, p, base);
    const std::size_t drawn = std::min<std::size_t>(c.count, 500);
    ASSERT_EQ(g.DataGroups.size(), drawn);
    for (std::size_t k = 0; k < drawn; ++k) {
      ASSERT_EQ(g.DataGroups[k].Name, rows[k * c.step].Id1);
      ASSERT_EQ(g.DataGroups[k].Group.size(), 31u);
    }
    EXPECT_EQ(g.TitleText, c.title);
    RecordingSink sink;
    g.Compose(sink);
    std::size_t segments = 0;  // of the curves, drawn in the specimens' line colour
    for (const Shape& l : sink.Of(RecordingSink::Kind::Line)) segments += l.colour == Color{1, 2, 3} ? 1 : 0;
    EXPECT_EQ(segments, drawn * 30);  // 30 a curve, no more
  }

  // 100,000 rows: still 500 lines of 31 points kept, the title counting them all.
  Graph2DModel g;
  const AxisPrefs p;
  const AxisLimits base = SetSpectrumGraphVAxis(g, 0, p);
  const std::vector<const Specimen*> many(100000, &rows[7]);
  PlotSpectra(g, many, GraphSettings{}, p, base);
  std::size_t points = 0;
  for (const G2DGroup& grp : g.DataGroups) points += grp.Group.size();
  EXPECT_EQ(g.DataGroups.size(), 500u);
  EXPECT_EQ(points, 500u * 31);
  EXPECT_EQ(g.TitleText, "500 of 100000 spectra drawn");
  EXPECT_FALSE(g.ShowLegend);

  // Lights scaled to the maximum of all: the brightest row is not drawn, yet
  // the axis reaches its maximum.
  std::vector<Specimen> lights(1500, Spectrum(0, 0.02, 0.02));
  lights[1].MaxVal = 950;  // row 1 of 1500: rows 0, 3, 6, ... are drawn
  std::vector<const Specimen*> lit;
  for (const Specimen& s : lights) lit.push_back(&s);
  GraphSettings all;
  all.ScaleEmissiveLight = 1;
  PlotSpectra(g, lit, all, p, base);
  EXPECT_EQ(g.DataGroups.size(), 500u);
  ExpectScale(g, {"linear", 0, 950, 475, 95});
}
