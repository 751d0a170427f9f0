// The lighting window's widget-free rules: the texts of the result groups,
// the drops each list takes, the test list's sorting and unsorting, the
// graph groups and the fixed geometry.
#include <gtest/gtest.h>

#include <cmath>

#include "lighting/lighting_rules.h"
#include "platform/errors.h"
#include "platform/number_format.h"

using Lighting::LightingStore;

namespace {

// One light source with stored results and nothing computed, of a
// temperature the metrics rate.
LightingStore OneSource() {
  LightingStore s;
  EXPECT_TRUE(s.ResizeCRIStorage(1));
  s.cri_spec(0) = std::make_shared<Specimen>();
  s.cct(0) = 4000;
  return s;
}

}  // namespace

TEST(LightingRules, ReferenceLabelByMethodAndTemperature) {
  struct Case {
    std::int64_t method;
    double cctRef;
    const char* text;
    const char* ra;
    const char* ra14;
  };
  const Case cases[] = {{0, 4999, "P4999 K", "CRI Ra", "CRI-14"},
                        {0, 5000, "D5000 K", "CRI Ra", "CRI-14"},
                        {0, 6504, "D6504 K", "CRI Ra", "CRI-14"},
                        {1, 4999, "D50", "ISO 3664 CRI", "ISO 3664 CRI-14"},
                        {7, 5000, "D50", "ISO 3664 CRI", "ISO 3664 CRI-14"}};
  for (const Case& c : cases) {
    LightingStore s = OneSource();
    s.cri_method = c.method;
    s.cct_ref(0) = c.cctRef;
    const LightingRules::CriDisplay d = LightingRules::CriTexts(s, 0);
    EXPECT_EQ(d.cctRef, QString::fromLatin1(c.text));
    EXPECT_EQ(d.method8, QString::fromLatin1(c.ra));
    EXPECT_EQ(d.method14, QString::fromLatin1(c.ra14));
  }
}

TEST(LightingRules, DuvColour) {
  struct Case {
    double duv;
    bool red;
    const char* text;
  };
  const Case cases[] = {{0.0054, false, "0.0054"}, {-0.0054, false, "-0.0054"}, {0.0055, true, "0.0055"},
                        {-0.0055, true, "-0.0055"}, {0.0, false, "0.0"},         {0.012345, true, "0.0123"}};
  Platform::ScopedNumberFormat fmt(Platform::NumberFormat::Period());
  for (const Case& c : cases) {
    LightingStore s = OneSource();
    s.duv(0) = c.duv;
    const LightingRules::CriDisplay d = LightingRules::CriTexts(s, 0);
    EXPECT_EQ(d.duvRed, c.red) << c.duv;
    EXPECT_EQ(d.duv, QString::fromLatin1(c.text)) << c.duv;
  }
  EXPECT_TRUE(LightingRules::DuvOutOfLimit(std::nan("")));
}

TEST(LightingRules, ValueMasks) {
  Platform::ScopedNumberFormat fmt(Platform::NumberFormat::Comma());
  LightingStore s = OneSource();
  s.cri8(0) = 93.5;
  s.cri14(0) = -3.4;
  s.cct(0) = 4230;
  s.cri_r(0)[8] = -25;
  s.CRIdEab(0)[8] = 12.345;
  s.Qa(0) = 81.6;
  s.Qg(0) = 99.4;
  s.Q(0)[2] = 77.5;
  s.CQSdEab(0)[14] = 3.06;
  const LightingRules::CriDisplay d = LightingRules::CriTexts(s, 0);
  EXPECT_EQ(d.cri8, "94");
  EXPECT_EQ(d.cri14, "-3");
  EXPECT_EQ(d.cct, "4230 K");
  EXPECT_EQ(d.Ri[8], "-25");
  EXPECT_EQ(d.Ri[0], "0");
  EXPECT_EQ(d.dE[8], "12,3");
  EXPECT_EQ(d.dE[0], "0,0");
  const LightingRules::CqsDisplay q = LightingRules::CqsTexts(s, 0);
  EXPECT_EQ(q.qa, "82");
  EXPECT_EQ(q.qg, "99");
  EXPECT_EQ(q.Qi[2], "78");
  EXPECT_EQ(q.dE[14], "3,1");
  EXPECT_EQ(LightingRules::InconstancyText(9.54), "9,5");
}

// A light source that cannot be rated (its CCT outside 1000 K to 25000 K,
// or none found) shows no rating, says why, and draws no gamut: before, it
// showed CRI Ra 0, "Ref. P0 K", Duv 0.0 and every Ri, ΔE and CQS 0.
TEST(LightingRules, ASourceThatCannotBeRatedShowsNoRatings) {
  Platform::ScopedNumberFormat fmt(Platform::NumberFormat::Period());
  const QString none = QString::fromUtf16(LightingRules::kNoValue);
  const struct {
    double cct;
    const char* cctText;
    const char* why;
  } cases[] = {
      {100000, "100000 K", "\u201cP100000\u201d cannot be rated: its correlated colour temperature of 100000 K lies "
                           "outside 1000 K to 25000 K, where its reference illuminant is defined."},
      {999, "999 K", "outside 1000 K to 25000 K"},
      {-1, "\u2014", "no correlated colour temperature could be found for it"},
  };
  for (const auto& c : cases) {
    LightingStore s = OneSource();
    s.cri_spec(0)->Id1 = "P100000";
    s.cct(0) = c.cct;
    EXPECT_FALSE(s.Rated(0));
    const LightingRules::CriDisplay d = LightingRules::CriTexts(s, 0);
    EXPECT_FALSE(d.rated);
    EXPECT_EQ(d.cri8, none);
    EXPECT_EQ(d.cri14, none);
    EXPECT_EQ(d.duv, none);
    EXPECT_FALSE(d.duvRed);
    EXPECT_EQ(d.cctRef, "not rated");
    EXPECT_EQ(d.cct, QString::fromUtf8(c.cctText));
    for (int j = 0; j < 14; ++j) {
      EXPECT_EQ(d.Ri[j], none);
      EXPECT_EQ(d.dE[j], none);
    }
    EXPECT_TRUE(d.why.contains(QString::fromUtf8(c.why))) << d.why.toStdString();
    const LightingRules::CqsDisplay q = LightingRules::CqsTexts(s, 0);
    EXPECT_FALSE(q.rated);
    EXPECT_EQ(q.qa, none);
    EXPECT_EQ(q.qg, none);
    for (int j = 0; j < 15; ++j) EXPECT_EQ(q.Qi[j], none);
    EXPECT_TRUE(LightingRules::GraphabGroups(s, 0).first.Group.empty());
    EXPECT_TRUE(LightingRules::UnratedMessage(s, {0}).startsWith(d.why));
  }
  LightingStore rated = OneSource();
  EXPECT_TRUE(rated.Rated(0));
  EXPECT_TRUE(LightingRules::CriTexts(rated, 0).why.isEmpty());
  EXPECT_TRUE(LightingRules::UnratedMessage(rated, {0}).isEmpty());
  EXPECT_EQ(LightingRules::InconstancyText(std::nan("")), none);
}

TEST(LightingRules, ListTypes) {
  EXPECT_TRUE(LightingRules::TakesLightSource(0));
  EXPECT_TRUE(LightingRules::TakesLightSource(5));
  for (std::int64_t t : {-1, 1, 2, 3, 4}) EXPECT_FALSE(LightingRules::TakesLightSource(t)) << t;
  EXPECT_TRUE(LightingRules::TakesTestSpecimen(3));
  for (std::int64_t t : {-1, 0, 1, 2, 4, 5}) EXPECT_FALSE(LightingRules::TakesTestSpecimen(t)) << t;
}

// The inconstancy column sorts as numbers (9.5 before 10.0, an empty cell as
// 0), in either decimal character; other columns as text ignoring case.
TEST(LightingRules, Sorting) {
  EXPECT_EQ(LightingRules::CompareInconstancy("9.5", "10.0"), -1);
  EXPECT_EQ(LightingRules::CompareInconstancy("9,5", "10,0"), -1);
  EXPECT_EQ(LightingRules::CompareInconstancy("", "0.0"), 0);
  EXPECT_EQ(LightingRules::CompareInconstancy("2.0", ""), 1);
  const std::vector<QStringList> rows{{"b", "10.0", "0"}, {"A", "9.5", "1"}, {"c", "", "2"}, {"a", "9.5", "3"}};
  EXPECT_EQ(LightingRules::SortOrder(rows, 1, true), (std::vector<std::int64_t>{2, 1, 3, 0}));
  EXPECT_EQ(LightingRules::SortOrder(rows, 1, false), (std::vector<std::int64_t>{0, 1, 3, 2}));
  EXPECT_EQ(LightingRules::SortOrder(rows, 0, true), (std::vector<std::int64_t>{1, 3, 0, 2}));
}

// Unsort gives back the order of addition also beyond ten rows.
TEST(LightingRules, UnsortByStoreIndexAsNumber) {
  std::vector<QString> idx;
  for (int i : {11, 2, 10, 0, 9, 1, 3, 4, 8, 5, 7, 6}) idx.push_back(QString::number(i));
  const std::vector<std::int64_t> order = LightingRules::UnsortOrder(idx);
  std::vector<QString> sorted;
  for (std::int64_t o : order) sorted.push_back(idx[static_cast<std::size_t>(o)]);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(sorted[static_cast<std::size_t>(i)], QString::number(i));
  EXPECT_EQ(LightingRules::StoreIndexOf("12"), 12);
  EXPECT_EQ(LightingRules::StoreIndexOf(""), -1);
  EXPECT_EQ(LightingRules::StoreIndexOf("-3"), -1);
}

TEST(LightingRules, GamutGraphGroups) {
  LightingStore s = OneSource();
  for (int j = 0; j < 15; ++j) {
    s.asref(0)[j] = j;
    s.bsref(0)[j] = -j;
    s.astest(0)[j] = 2 * j;
    s.bstest(0)[j] = 3 * j;
    s.cqs_rgb_ref(0)[j] = Color{static_cast<std::uint8_t>(j), 0, 0};
    s.cqs_rgb_test(0)[j] = Color{0, static_cast<std::uint8_t>(j), 0};
  }
  const auto [ref, test] = LightingRules::GraphabGroups(s, 0);
  ASSERT_EQ(ref.Group.size(), 15u);
  ASSERT_EQ(test.Group.size(), 15u);
  EXPECT_EQ(ref.Name, "Reference");
  EXPECT_EQ(test.Name, "Test");
  EXPECT_EQ(ref.Group[0].Name, "Ref. VS1");
  EXPECT_EQ(test.Group[14].Name, "Test VS15");
  EXPECT_EQ(ref.Group[4].X, 4.0);
  EXPECT_EQ(ref.Group[4].Y, -4.0);
  EXPECT_EQ(test.Group[4].Y, 12.0);
  EXPECT_EQ(ref.Group[4].FillColor, (Color{4, 0, 0}));
  EXPECT_EQ(test.Group[4].FillColor, (Color{0, 4, 0}));
  EXPECT_EQ(ref.Group[0].Size, 10.0);
  EXPECT_EQ(test.Group[0].Size, 15.0);
  EXPECT_EQ(ref.LineColor, (Color{0, 0, 0}));
  EXPECT_EQ(test.LineColor, (Color{255, 0, 0}));
  for (const G2DGroup* g : {&ref, &test}) {
    EXPECT_TRUE(g->Connect);
    EXPECT_TRUE(g->JoinEnds);
    EXPECT_EQ(g->LineWidth, 3.0);
    EXPECT_EQ(g->LegendMarkerSize, g->Size);
    EXPECT_EQ(g->FillColor, (Color{255, 255, 255}));
    EXPECT_FALSE(g->DrawWithGroupAttributes);
  }
  const auto [none1, none2] = LightingRules::GraphabGroups(s, -1);
  EXPECT_TRUE(none1.Group.empty());
  EXPECT_EQ(none2.Name, "Test");
}

TEST(LightingRules, TestGraphGroups) {
  LightingStore s;
  ASSERT_TRUE(s.ResizeTestStorage(2));
  s.test_spec(1) = std::make_shared<Specimen>();
  s.test_spec(1)->Id1 = "tile";
  s.test_as_ref(1) = 5;
  s.test_bs_test(1) = -7;
  s.test_rgb_ref(1) = Color{1, 2, 3};
  s.test_rgb_test(1) = Color{4, 5, 6};
  const auto [ref, test] = LightingRules::GraphTestGroups(s, 1);
  ASSERT_EQ(ref.Group.size(), 1u);
  EXPECT_EQ(ref.Group[0].Name, "Ref. tile");
  EXPECT_EQ(test.Group[0].Name, "Test tile");
  EXPECT_EQ(ref.Group[0].X, 5.0);
  EXPECT_EQ(test.Group[0].Y, -7.0);
  EXPECT_EQ(ref.FillColor, (Color{1, 2, 3}));
  EXPECT_EQ(test.FillColor, (Color{4, 5, 6}));
  s.test_spec(0) = std::make_shared<Specimen>();
  EXPECT_EQ(LightingRules::GraphTestGroups(s, 0).first.Group[0].Name, "Ref. ");
  EXPECT_THROW(LightingRules::GraphTestGroups(s, 2), OutOfBoundsException);
}

TEST(LightingRules, Geometry) {
  EXPECT_EQ(LightingRules::PickTolerance(1999), 3.0);
  EXPECT_EQ(LightingRules::PickTolerance(2000), 6.0);
  EXPECT_EQ(LightingRules::BackdropRect(QRect(675, 430, 270, 270)), QRect(667, 422, 270, 270));
  EXPECT_EQ(LightingRules::BackdropRect(QRect(375, 430, 270, 270)), QRect(367, 422, 270, 270));
}
