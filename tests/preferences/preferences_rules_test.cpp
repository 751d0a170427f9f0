// The preferences window's rules without a screen: the readings of typed
// numbers, the centring, the RGB-space lists, the monitor presets and the
// closing's monitor space, the form's roster, and the white reference reader
// against files laid out byte by byte.
#include <gtest/gtest.h>

#include <QHash>
#include <QSet>
#include <cmath>
#include <limits>
#include <map>

#include "collection/collection_support.h"
#include "colour/rgb_space_table.h"
#include "platform/number_format.h"
#include "preferences/preferences_rules.h"
#include "preferences/white_reference.h"
#include "preferences/win_preferences_form.h"

namespace PR = PreferencesRules;
using CollectionTest::Bytes;

TEST(PreferencesReading, DecimalCommaAndPlainReadings) {
  struct Case {
    const char* text;
    double comma, plain;
  } cases[] = {
      {"0,3127", 0.3127, 3127}, {"2,20", 2.2, 220}, {"2,2", 2.2, 22}, {"0.3127", 0.3127, 0.3127},
      {"-0.01", -0.01, -0.01},  {"", 0, 0},         {"abc", 0, 0},    {"1e-9", 1e-9, 1e-9},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(PR::ReadDecimalComma(QString::fromLatin1(c.text)), c.comma, 1e-15) << c.text;
    EXPECT_DOUBLE_EQ(PR::ReadTyped(QString::fromLatin1(c.text)), c.plain) << c.text;
  }
  EXPECT_EQ(PR::ReadWhole(u"2.9"), 2);
  EXPECT_EQ(PR::ReadWhole(u"-2.9"), -2);
}

// On a decimal-comma system the monitor fields take "." and "," alike; the
// thresholds keep the system's own reading.
TEST(PreferencesReading, MonitorFieldsTakeBothDecimalCharactersOnACommaSystem) {
  Platform::ScopedNumberFormat comma(Platform::NumberFormat::Comma());
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"2.2", 2.2}, {"0.3127", 0.3127}, {"2,2", 2.2}, {"0,3127", 0.3127}, {"2,20", 2.2},
               {"-0,01", -0.01}, {"", 0}, {"abc", 0}};
  for (const Case& c : cases) EXPECT_NEAR(PR::ReadDecimalComma(QString::fromLatin1(c.text)), c.value, 1e-15) << c.text;
  EXPECT_DOUBLE_EQ(PR::ReadTyped(u"2,5"), 2.5);
}

TEST(PreferencesWindowRules, RGBSpaceListsByIlluminantAndLink) {
  const QStringList full = {"Adobe 1998", "Apple", "Beta",     "CIE",     "ColorMatch", "eciRGB v2", "HDTV",
                            "LCD",        "NTSC",  "ProPhoto", "ProStar", "SMPTE-C",    "sRGB",      "Wide Gamut"};
  EXPECT_EQ(PR::RGBSpaceList(1, true), QStringList{"NTSC"});  // C: the NTSC white
  EXPECT_EQ(PR::RGBSpaceList(6, true), QStringList{"CIE"});   // E: the equal-energy white
  EXPECT_EQ(PR::RGBSpaceList(2, true),
            (QStringList{"Beta", "Colormatch", "eciRGB V2", "ProPhoto", "ProStar", "Wide Gamut"}));
  EXPECT_EQ(PR::RGBSpaceList(4, true), (QStringList{"Adobe 1998", "Apple", "HDTV", "SMPTE-C", "sRGB"}));
  for (int illum : {0, 3, 5, 7, 18}) EXPECT_EQ(PR::RGBSpaceList(illum, true), full) << illum;
  for (int illum = 0; illum < 19; ++illum) EXPECT_EQ(PR::RGBSpaceList(illum, false), full) << illum;
  EXPECT_EQ(PR::RowOfName(PR::RGBSpaceList(2, true), "ColorMatch"), 1);
  EXPECT_EQ(PR::RowOfName(PR::RGBSpaceList(4, true), "ProPhoto"), -1);
}

TEST(PreferencesWindowRules, MonitorPresetsFillNineFields) {
  const auto srgb = PR::MonitorPresetTexts("sRGB");
  ASSERT_TRUE(srgb);
  const std::array<QString, 9> expected = {"0.6400", "0.3300", "0.3000", "0.6000", "0.1500",
                                           "0.0600", "0.3127", "0.3290", "2.4000"};
  EXPECT_EQ(*srgb, expected);
  EXPECT_EQ((*PR::MonitorPresetTexts("ProPhoto"))[5], "0.0001");
  EXPECT_EQ((*PR::MonitorPresetTexts("ProStar"))[8], "2.4300");
  EXPECT_EQ((*PR::MonitorPresetTexts("eciRGB v2"))[8], "3.0000");
  EXPECT_FALSE(PR::MonitorPresetTexts("Custom"));
  EXPECT_FALSE(PR::MonitorPresetTexts("e-sRGB"));  // not among the popup's rows
  EXPECT_EQ(PR::MonitorSpaceNames().size(), 15);
}

// A chromaticity is x = X / (X + Y + Z), y = Y / (X + Y + Z) of a colour
// with no negative tristimulus value (CIE 15): x and y from 0 to 1, their sum
// at most 1, and y above 0 for a white or primary that gives light. Before, a
// white x of 2 was taken and stored (the white then had Z -404).
TEST(PreferencesWindowRules, MonitorFieldRefusals) {
  struct Case {
    const char* field;
    double v, partner;
    const char* refusal;  // none: taken
  } cases[] = {
      {"FldRx", -0.01, 0.33, "The red x value must be between 0 and 1"},
      {"FldRx", 0.0, 0.33, nullptr},
      {"FldRx", 0.67, 0.33, nullptr},  // on the line x + y = 1
      {"FldRx", 0.68, 0.33, "The red x and y values must not add up to more than 1"},
      {"FldRx", 1.5, 0.0, "The red x value must be between 0 and 1"},
      {"FldWx", 2.0, 0.329, "The white x value must be between 0 and 1"},
      {"FldWx", 1.0, 0.0, nullptr},
      {"FldWy", 0.0, 0.3127, "The white y value must be greater than 0 and at most 1"},
      {"FldWy", 1.0, 0.0, nullptr},
      {"FldWy", std::nextafter(1.0, 2.0), 0.0, "The white y value must be greater than 0 and at most 1"},
      {"FldWy", 0.7, 0.3127, "The white x and y values must not add up to more than 1"},
      {"FldGy", 0.6, 0.4, nullptr},
      {"FldGy", 0.6001, 0.4, "The green x and y values must not add up to more than 1"},
      {"FldBy", 1.5, 0.15, "The blue y value must be greater than 0 and at most 1"},
      {"FldBy", 0.0001, 0.15, nullptr},
      {"FldBx", std::numeric_limits<double>::quiet_NaN(), 0.06, "The blue x value must be between 0 and 1"},
      // The gamma: what the file's two decimals keep, up to its reciprocal.
      {"FldGamma", 0.01, 0, nullptr},
      {"FldGamma", 100.0, 0, nullptr},
      {"FldGamma", 0.0, 0, "The gamma value must be between 0.01 and 100"},
      {"FldGamma", 1e-9, 0, "The gamma value must be between 0.01 and 100"},
      {"FldGamma", std::nextafter(0.01, 0.0), 0, "The gamma value must be between 0.01 and 100"},
      {"FldGamma", std::nextafter(100.0, 200.0), 0, "The gamma value must be between 0.01 and 100"},
  };
  for (const Case& c : cases) {
    const PR::MonitorField* f = PR::FindMonitorField(QString::fromLatin1(c.field));
    ASSERT_TRUE(f) << c.field;
    const auto refusal = PR::MonitorFieldRefusal(*f, c.v, c.partner);
    EXPECT_EQ(refusal.value_or(QString()).toStdString(), c.refusal ? c.refusal : "") << c.field << " " << c.v;
  }
  // Each coordinate's partner is the other one of its chromaticity.
  EXPECT_EQ(PR::FindMonitorField(u"FldRx")->index, 2);
  EXPECT_EQ(PR::MonitorPartner(*PR::FindMonitorField(u"FldRx"))->index, 3);
  EXPECT_EQ(PR::MonitorPartner(*PR::FindMonitorField(u"FldWy"))->index, 0);
  EXPECT_FALSE(PR::MonitorPartner(*PR::FindMonitorField(u"FldGamma")));
  // As the file's reading and the generic refusal name the ranges.
  const PR::Range x = PR::MonitorRange(*PR::FindMonitorField(u"FldBx")), y = PR::MonitorRange(*PR::FindMonitorField(u"FldBy"));
  EXPECT_EQ(x.Describe().toStdString(), "0 to 1");
  EXPECT_EQ(y.Describe().toStdString(), "0 to 1, 0 excluded");
  EXPECT_EQ(PR::RangeMessage(y).toStdString(), "The value must be a number greater than 0 and at most 1.");
  EXPECT_EQ(PR::RangeMessage(x).toStdString(), "The value must be a number between 0 and 1, inclusive.");
  EXPECT_EQ(PR::LightThresholdMessage(0),
            "The Light Threshold Value was read as 0. The value must be greater than 0.0, resetting to 0.0001");
}

// The light threshold's field shows the value in force in plain decimals,
// and the text reads back as that value.
TEST(PreferencesWindowRules, LightThresholdText) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {{0.0001, "0.0001"}, {0.08, "0.08"},       {1e-9, "0.000000001"}, {0.000123456789, "0.000123456789"},
               {0.5, "0.5"},       {2.0, "2"},           {1e20, "1e+20"}};
  for (const Case& c : cases) {
    EXPECT_EQ(PR::LightThresholdText(c.v).toStdString(), c.text);
    EXPECT_EQ(PR::ReadTyped(PR::LightThresholdText(c.v)), c.v) << c.text;
  }
  const Platform::ScopedNumberFormat comma(Platform::NumberFormat::Comma());
  EXPECT_EQ(PR::LightThresholdText(0.0001).toStdString(), "0,0001");
  EXPECT_EQ(PR::ReadTyped(PR::LightThresholdText(0.0001)), 0.0001);
}

TEST(PreferencesWindowRules, StepperFamily) {
  const PR::Stepper* coll = PR::FindStepperByField(u"FldCollLineWidth");
  const PR::Stepper* pair = PR::FindStepperByField(u"FldPairLineWidth");
  const PR::Stepper* marker = PR::FindStepperByField(u"FldMarkerSize");
  ASSERT_TRUE(coll && pair && marker);
  struct Case {
    const PR::Stepper* s;
    const char* text;
    std::int64_t field, up, down;
  } cases[] = {
      {coll, "0", 1, 1, 1},     {coll, "12", 9, 9, 11},  {coll, "15", 9, 9, 14}, {coll, "-5", 1, -4, 1},
      {coll, "2.7", 2, 3, 1},   {pair, "9", 9, 10, 8},   {pair, "99", 99, 99, 98}, {marker, "0", 0, 1, 1},
      {marker, "-5", 0, -4, 1},
      {marker, "150", 99, 99, 149}, {marker, "1e300", 99, 99, 9223372036854775807 - 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PR::StepperFieldValue(*c.s, QString::fromLatin1(c.text)), c.field) << c.s->field << " " << c.text;
    EXPECT_EQ(PR::StepperUp(*c.s, QString::fromLatin1(c.text)), c.up) << c.s->field << " " << c.text;
    EXPECT_EQ(PR::StepperDown(QString::fromLatin1(c.text)), c.down) << c.text;
  }
}

TEST(PreferencesWindowRules, ClosingMonitorSpace) {
  const double srgb[8] = {0.3127, 0.329, 0.64, 0.33, 0.3, 0.6, 0.15, 0.06};
  const auto named = PR::BuildMonitorSpace("sRGB", srgb, 2.2);
  const auto custom = PR::BuildMonitorSpace("Custom", srgb, 2.4);
  ASSERT_TRUE(named && custom);
  EXPECT_DOUBLE_EQ(named->invGamma, 1 / 2.4);  // a named space takes its own row's gamma
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(named->matrix[j][i], custom->matrix[j][i], 1e-12);
  // The white of x 0.3127, y 0.3290 with Y = 100.
  EXPECT_NEAR(named->white[0], 95.0456, 5e-5);
  EXPECT_DOUBLE_EQ(named->white[1], 100.0);
  EXPECT_NEAR(named->white[2], 108.9058, 5e-5);

  double zeroY[8] = {0.3127, 0.0, 0.64, 0.33, 0.3, 0.6, 0.15, 0.06};
  EXPECT_FALSE(PR::BuildMonitorSpace("sRGB", zeroY, 2.2));
  // A white or primary that is no chromaticity, for a named space too: the
  // file keeps the eight values, and the next start refuses them.
  for (int i = 0; i < 8; ++i) {
    double beyond[8] = {0.3127, 0.329, 0.64, 0.33, 0.3, 0.6, 0.15, 0.06};
    beyond[i] = 2.0;
    EXPECT_FALSE(PR::BuildMonitorSpace("sRGB", beyond, 2.2)) << i;
    EXPECT_FALSE(PR::BuildMonitorSpace("Custom", beyond, 2.2)) << i;
  }
  double sumPastOne[8] = {0.6, 0.41, 0.64, 0.33, 0.3, 0.6, 0.15, 0.06};
  EXPECT_FALSE(PR::BuildMonitorSpace("sRGB", sumPastOne, 2.2));
  // Every space of the table, whose primaries and white are published
  // chromaticities, is a space as "Custom" too (ProPhoto's green lies on x + y = 1).
  for (const ColorModule::RGBSpaceRow& row : ColorModule::kRGBSpaceTable) {
    const double p[8] = {row.whitex, row.whitey, row.redx, row.redy, row.greenx, row.greeny, row.bluex, row.bluey};
    EXPECT_TRUE(PR::BuildMonitorSpace(QString::fromUtf8(row.name), p, row.gamma)) << row.name;
    EXPECT_TRUE(PR::BuildMonitorSpace("Custom", p, row.gamma)) << row.name;
  }
  double line[8] = {0.3127, 0.329, 0.1, 0.1, 0.2, 0.2, 0.3, 0.3};  // three primaries on one line
  EXPECT_FALSE(PR::BuildMonitorSpace("Custom", line, 2.2));
  EXPECT_FALSE(PR::BuildMonitorSpace("Custom", srgb, 0.0));
}

// ---- The roster ------------------------------------------------------------------------------

TEST(PreferencesForm, RosterByKindAndPage) {
  using K = PreferencesForm::Kind;
  std::map<K, int> kinds;
  std::map<int, int> pages, tabs;
  QSet<QString> names;
  for (const PreferencesForm::Row& r : PreferencesForm::Rows()) {
    ++kinds[r.kind];
    ++pages[PreferencesForm::PageOf(r)];
    if (PreferencesForm::TabOf(r) >= 0) ++tabs[PreferencesForm::TabOf(r)];
    EXPECT_FALSE(names.contains(r.name.toCaseFolded())) << r.name.toStdString();
    names.insert(r.name.toCaseFolded());
    if (!r.parent.isEmpty()) {
      const PreferencesForm::Row* p = PreferencesForm::FindRow(r.parent);
      ASSERT_TRUE(p) << r.name.toStdString();
      EXPECT_LT(p, &r) << "container created after " << r.name.toStdString();
    }
  }
  EXPECT_EQ(PreferencesForm::Rows().size(), 397u);
  const std::map<K, int> expectedKinds = {
      {K::Label, 138},     {K::TextField, 82}, {K::CheckBox, 58},      {K::Separator, 26},
      {K::Popup, 19},      {K::ColourWell, 19}, {K::GroupBox, 13},     {K::PushButton, 10},
      {K::Arrows, 9},      {K::Radio, 8},      {K::Rectangle, 5},      {K::Slider, 4},
      {K::RoundRectangle, 3}, {K::TabPanel, 1}, {K::SegmentedControl, 1}, {K::PagePanel, 1}};
  EXPECT_EQ(kinds, expectedKinds);
  const std::map<int, int> expectedPages = {{-1, 3}, {0, 109}, {1, 52}, {2, 176}, {3, 30}, {4, 24}, {5, 3}};
  EXPECT_EQ(pages, expectedPages);
  const std::map<int, int> expectedTabs = {{0, 12}, {1, 11}, {2, 18}, {3, 14}};
  EXPECT_EQ(tabs, expectedTabs);
}

TEST(PreferencesForm, ThresholdPairsAndDefaultsDiffer) {
  // The fields whose names and settings do not match pair as the window's table says.
  EXPECT_EQ(PR::ThresholdFields().size(), 46u);
  EXPECT_EQ(PR::FindThresholdField(u"FldThreshdhCIE")->setting, &App::DiffThreshdHCIE);
  EXPECT_EQ(PR::FindThresholdField(u"FldThreshdStatV")->setting, &App::DiffThreshdVdens);
  EXPECT_EQ(PR::FindThresholdField(u"FldThreshdStatAR")->setting, &App::DiffThreshdAdensR);
  EXPECT_EQ(PR::FindThresholdField(u"FldThreshdStatTB")->setting, &App::DiffThreshdTdensB);
  QSet<const double*> settings;
  for (const auto& t : PR::ThresholdFields()) settings.insert(t.setting);
  EXPECT_EQ(settings.size(), 46);
  EXPECT_FALSE(settings.contains(&App::DiffThreshdSum));
  EXPECT_EQ(PR::DisplayItems().size(), 47u);
  EXPECT_EQ(PR::ColourWells().size(), 19u);
}

// ---- The white reference --------------------------------------------------------------------

// A "∆E" and its suffix before a field at 536 whose design puts the "∆E" at
// 504: the suffix ends 4 pixels before the field, the "∆E" ends where the
// suffix begins and keeps 504 while the pair fits after it.
TEST(PreferencesWindowRules, DeltaESuffixStandsAfterTheDeltaE) {
  struct Case {
    const char* name;
    int deltaWidth, subWidth;
    PR::SubscriptPlace expected;
  };
  const Case cases[] = {
      {"narrow texts keep the design place", 14, 12, {504, 16, 520, 12}},
      {"exactly the room there is", 16, 12, {504, 16, 520, 12}},
      {"wider texts move the pair left", 18, 16, {498, 18, 516, 16}},
      {"a long suffix", 18, 30, {484, 18, 502, 30}},
  };
  for (const Case& c : cases) {
    const PR::SubscriptPlace p = PR::PlaceSubscript(536, 504, c.deltaWidth, c.subWidth);
    EXPECT_EQ(p.deltaX, c.expected.deltaX) << c.name;
    EXPECT_EQ(p.deltaWidth, c.expected.deltaWidth) << c.name;
    EXPECT_EQ(p.subX, c.expected.subX) << c.name;
    EXPECT_EQ(p.subWidth, c.expected.subWidth) << c.name;
    EXPECT_EQ(p.subX + p.subWidth, 536 - PR::kSubscriptGap) << c.name;
    EXPECT_GE(p.deltaWidth, c.deltaWidth) << c.name;  // the "∆E" is drawn whole, up to the suffix
    EXPECT_EQ(p.deltaX + p.deltaWidth, p.subX) << c.name;
  }
}

namespace {

struct Sampling {
  std::int64_t start = 380, end = 780, inc = 10, n = 41;
};

// Version-1 record: ten texts, type/filter/geometry codes, four texts, five
// integers, then one value per point.
Bytes V1(std::int64_t typeCode, Sampling s, double value = 0.9) {
  Bytes b;
  b.I16(1).I32(1);
  b.Str("White tile");
  for (int i = 0; i < 9; ++i) b.Str("t");
  b.I16(typeCode).I16(3).I16(2);
  for (int i = 0; i < 4; ++i) b.Str("");
  b.I16(1).I16(s.start).I16(s.end).I16(s.inc).I16(s.n);
  for (std::int64_t i = 0; i < s.n; ++i) b.F32(value);
  return b;
}

// Version-2 record (one dropped text) or version 3/31/32 (header note).
Bytes Later(std::int64_t version, std::int64_t type, Sampling s, std::int64_t count = 1) {
  Bytes b;
  b.I16(version).I32(count);
  if (version != 2) b.Str("note");
  b.Str("Tile " + std::to_string(version)).Str("id2").Str("id3").Str("mat").Str("manu");
  if (version == 31 || version == 32) b.Str("model");
  b.Str("serial").Str("prod").Str("surf").Str("orig").Str("date");
  if (version == 2) b.Str("dropped");
  b.Str("note").Str("instr").I16(type).Str("filter").Str("geom");
  if (version == 32) b.Str("aperture");
  b.Str("ref").Str("illum").Str("backing");
  if (version == 2)
    b.I16(1).Str("acq");
  else
    b.I16(1).Str("acq");
  b.I16(s.start).I16(s.end).I16(s.inc).I16(s.n);
  for (std::int64_t i = 0; i < s.n; ++i) b.F32(0.8).F32(0.7).F32(0.9).F32(0.01);
  return b;
}

WhiteReference::Result ReadBytes(const std::string& b) { return WhiteReference::Read(b.data(), b.size()); }

}  // namespace

TEST(WhiteReference, EachVersionOfTheOlderFiles) {
  struct Case {
    std::string bytes;
    WhiteReference::Outcome outcome;
    const char* id;
  } cases[] = {
      {V1(1, {}).b, WhiteReference::Outcome::Accepted, "White tile"},  // version 1: code 1 is reflective
      {V1(2, {}).b, WhiteReference::Outcome::NotReflective, ""},       // transmissive
      {Later(2, 2, {}).b, WhiteReference::Outcome::Accepted, "Tile 2"}, // version 2: code 2 is reflective
      {Later(2, 1, {}).b, WhiteReference::Outcome::NotReflective, ""},  // observer
      {Later(3, 3, {}).b, WhiteReference::Outcome::Accepted, "Tile 3"},
      {Later(31, 3, {}).b, WhiteReference::Outcome::Accepted, "Tile 31"},
      {Later(32, 3, {}).b, WhiteReference::Outcome::Accepted, "Tile 32"},
      {Later(32, 4, {}).b, WhiteReference::Outcome::NotReflective, ""},
      {Later(3, 3, {}, 0).b, WhiteReference::Outcome::Accepted, "Tile 3"},  // a count of 0 is read all the same
  };
  for (const Case& c : cases) {
    const auto r = ReadBytes(c.bytes);
    EXPECT_EQ(r.outcome, c.outcome) << c.id;
    if (c.outcome == WhiteReference::Outcome::Accepted) {
      ASSERT_TRUE(r.specimen);
      EXPECT_EQ(r.specimen->Id1, c.id);
      EXPECT_TRUE(r.specimen->Data1nmAvailable);
    }
  }
  // Version 32 fills Model and Aperture; version 3 neither.
  EXPECT_EQ(ReadBytes(Later(32, 3, {}).b).specimen->Aperture, "aperture");
  EXPECT_EQ(ReadBytes(Later(31, 3, {}).b).specimen->Model, "model");
  EXPECT_EQ(ReadBytes(Later(3, 3, {}).b).specimen->Model, "");
  // Version 50 is not one of the files this button reads.
  Bytes v50;
  v50.I16(50).I32(1).Str("note");
  EXPECT_EQ(ReadBytes(v50.b).outcome, WhiteReference::Outcome::NotReflective);
}

TEST(WhiteReference, TenNanometreRecordIsResampledToTheGrid) {
  // A flat reflectance of 0.9 at 10 nm is 0.9 at every 1 nm step of the grid.
  const auto r = ReadBytes(V1(1, {}, 0.9).b);
  ASSERT_EQ(r.outcome, WhiteReference::Outcome::Accepted);
  for (int k = 0; k <= 400; k += 7) EXPECT_NEAR(r.specimen->Data1nm(k), 0.9, 1e-6) << k;
  EXPECT_EQ(r.specimen->NumData, 41);
}

TEST(WhiteReference, SamplingsTheResamplingCannotUseAreRefused) {
  struct Case {
    Sampling s;
    bool usable;
  } cases[] = {
      {{380, 780, 10, 41}, true},  {{380, 730, 10, 36}, true},  {{380, 780, 1, 401}, true},
      {{400, 700, 5, 61}, true},   {{380, 780, 2, 201}, true},  {{380, 780, 4, 101}, true},
      {{380, 400, 10, 3}, false},  // three values at 10 nm
      {{380, 780, 10, 40}, false}, // count disagrees with the range
      {{380, 779, 3, 134}, true},  {{380, 776, 6, 67}, true},   {{380, 780, 8, 51}, true},  // every step resampled
      {{380, 779, 7, 58}, true},   {{380, 780, 20, 21}, true},   // every step up to 20 nm
      {{380, 780, 25, 17}, false}, {{380, 779, 21, 20}, false},  // steps without a resampling
      {{370, 780, 10, 42}, false}, {{380, 790, 10, 42}, false}, {{380, 780, 3, 134}, false},
      {{380, 780, 0, 41}, false},  {{500, 400, 10, 11}, false}, {{380, 780, 10, -1}, false},
      {{380, 780, 1, 402}, false},
  };
  for (const Case& c : cases) {
    Specimen s;
    s.DataStart = c.s.start;
    s.DataEnd = c.s.end;
    s.DataInc = c.s.inc;
    s.NumData = c.s.n;
    EXPECT_EQ(WhiteReference::UsableSampling(s), c.usable) << c.s.start << " " << c.s.end << " " << c.s.inc;
  }
  EXPECT_EQ(ReadBytes(V1(1, {380, 400, 10, 3}).b).outcome, WhiteReference::Outcome::UnusableData);
  // A 3 nm record is read and resampled like any other: flat stays flat.
  const auto three = ReadBytes(V1(1, {380, 779, 3, 134}, 0.9).b);
  ASSERT_EQ(three.outcome, WhiteReference::Outcome::Accepted);
  for (int k = 0; k <= 399; k += 7) EXPECT_NEAR(three.specimen->Data1nm(k), 0.9, 1e-6) << k;
  // NumData -1 reads no point and is refused; 402 points do not fit a specimen.
  EXPECT_EQ(ReadBytes(V1(1, {380, 780, 10, -1}).b).outcome, WhiteReference::Outcome::UnusableData);
  EXPECT_EQ(ReadBytes(V1(1, {380, 780, 1, 402}).b).outcome, WhiteReference::Outcome::Unreadable);
}

// The calibration divides by the reference: a value that is not a finite
// number is spectral data that cannot be used. Before, it was accepted.
TEST(WhiteReference, ValuesThatAreNotFiniteAreRefused) {
  for (const double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()}) {
    const auto r = ReadBytes(V1(1, {}, v).b);
    EXPECT_EQ(r.outcome, WhiteReference::Outcome::UnusableData) << v;
    EXPECT_FALSE(r.specimen) << v;
  }
  Specimen s;
  s.NumData = 2;
  EXPECT_TRUE(WhiteReference::FiniteValues(s));
  s.DataOriginal(1) = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(WhiteReference::FiniteValues(s));
  s.NumData = 1;  // beyond the points: not part of the reference
  EXPECT_TRUE(WhiteReference::FiniteValues(s));
  s.Data1nmAvailable = true;
  s.Data1nm(400) = std::numeric_limits<double>::infinity();
  EXPECT_FALSE(WhiteReference::FiniteValues(s));
}

TEST(WhiteReference, TruncationAtEveryByteIsAMessageNotACrash) {
  for (const std::string& whole : {V1(1, {}).b, Later(2, 2, {}).b, Later(32, 3, {}).b}) {
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
      const auto r = WhiteReference::Read(whole.data(), cut);
      EXPECT_NE(r.outcome, WhiteReference::Outcome::Accepted) << cut;
      EXPECT_FALSE(r.specimen) << cut;
    }
  }
  EXPECT_FALSE(ReadBytes("").problem.empty());
}
