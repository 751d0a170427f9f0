// The lighting window's stores and their arithmetic without a window: rating
// light sources (checked against the CIE's published Ra of the F series),
// the temperature range, the two methods, the sample display colours, the
// colour inconstancy of test specimens and the growth of the stores.
#include <gtest/gtest.h>

#include <cmath>

#include "app/app.h"
#include "colour/light_metrics.h"
#include "lighting/lighting_store.h"
#include "lighting_support.h"

using Lighting::LightingStore;

namespace {

class LightingStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { LightingTest::InitColour(); }
};

bool AllBlack(const Lighting::CriColours& c) {
  for (const Color& x : c)
    if (!(x == Color{})) return false;
  return true;
}

}  // namespace

// CIE 15:2004, table T.8.1 (the fluorescent illuminants F1 to F12): correlated
// colour temperature and general colour rendering index Ra.
TEST_F(LightingStoreTest, FluorescentIlluminantsMatchThePublishedRa) {
  struct Row {
    int f;
    double cct;
    double Ra;
  };
  const Row published[] = {{1, 6430, 76}, {2, 4230, 64}, {3, 3450, 57},  {4, 2940, 51},  {5, 6350, 72},  {6, 4150, 59},
                           {7, 6500, 90}, {8, 5000, 95}, {9, 4150, 90}, {10, 5000, 81}, {11, 4000, 83}, {12, 3000, 83}};
  LightingStore store;
  for (const Row& r : published) {
    std::string name = "F";
    name += std::to_string(r.f);
    const std::int64_t k = store.StoreLightSource(LightingTest::IlluminantLight(6 + r.f, name));
    ASSERT_EQ(k, r.f - 1);
    EXPECT_NEAR(store.cct(k), r.cct, 30) << "F" << r.f;
    // The published Ra is the mean of R1..R8 rounded to a whole number.
    EXPECT_NEAR(store.cri8(k), r.Ra, 1.0) << "F" << r.f;
    EXPECT_EQ(store.cct_ref(k), store.cct(k));
    double sum8 = 0, sum14 = 0;
    for (int j = 0; j < 14; ++j) {
      EXPECT_EQ(store.cri_r(k)[j], std::floor(store.cri_r(k)[j]));
      sum14 += store.cri_r(k)[j];
      if (j < 8) sum8 += store.cri_r(k)[j];
    }
    EXPECT_DOUBLE_EQ(store.cri8(k), sum8 / 8);
    EXPECT_DOUBLE_EQ(store.cri14(k), sum14 / 14);
    EXPECT_GT(store.Qa(k), 0.0);
  }
  EXPECT_EQ(store.LightCount(), 12);
}

// A Planckian source is its own reference: every index 100, no difference,
// equal display colours and equal L*a*b* under reference and source.
TEST_F(LightingStoreTest, APlanckianSourceRendersLikeItsReference) {
  LightingStore store;
  const Specimen p = LightingTest::PlanckianLight(4000, "P4000", 3.7);
  const std::int64_t k = store.StoreLightSource(p);
  ASSERT_EQ(k, 0);
  EXPECT_EQ(store.cct(k), std::round(p.CCT));
  for (int j = 0; j < 14; ++j) {
    EXPECT_EQ(store.cri_r(k)[j], 100.0) << j;
    EXPECT_NEAR(store.CRIdEab(k)[j], 0.0, 0.05) << j;
  }
  EXPECT_EQ(store.cri8(k), 100.0);
  EXPECT_NEAR(store.duv(k), 0.0, 1e-4);
  EXPECT_NEAR(store.Qa(k), 100.0, 0.5);
  EXPECT_NEAR(store.Qg(k), 100.0, 0.5);
  // The display colours and L*a*b* are computed at the rounded CCT, which the
  // spectrum's own temperature differs from by a fraction of a kelvin.
  for (int j = 0; j < 15; ++j) {
    EXPECT_NEAR(store.asref(k)[j], store.astest(k)[j], 0.05) << j;
    EXPECT_NEAR(store.bsref(k)[j], store.bstest(k)[j], 0.05) << j;
    EXPECT_NEAR(store.cqs_rgb_ref(k)[j].r, store.cqs_rgb_test(k)[j].r, 1) << j;
  }
  for (int j = 0; j < 14; ++j) EXPECT_NEAR(store.cri_rgb_ref(k)[j].g, store.cri_rgb_test(k)[j].g, 1) << j;
}

// CIE 13.3's rendering, CIE 15's CCT and the CQS are defined on the CIE 1931
// 2° observer: a light is rated from its own spectrum on that observer,
// whatever values it was handed in with. A Planckian radiator and a D-series
// illuminant are their own references (CIE 13.3: Ra 100 and every Ri 100; the
// CQS of the reference itself is 100); a Planckian radiator of 2856 K has a
// CCT of 2856 K, and D65's is 6504 K (CIE 15:2004), within the few kelvin of
// Robertson's interpolation. Before, the 10° values rated P2856 at 2789 K
// against P2789: Ra 89.
TEST_F(LightingStoreTest, ALightIsRatedOnThe1931ObserverWhateverItsValues) {
  const struct {
    const char* id;
    bool planckian;
    double T;
    double cct;
    double tolerance;
  } lights[] = {{"P2856", true, 2856, 2856, 0}, {"D6504", false, 6504, 6504, 4}};
  for (const auto& l : lights) {
    DoubleArray spd(401);
    if (l.planckian)
      ColorModule::CreatePlanckianIlluminant(l.T, spd);
    else
      ColorModule::CreateDIlluminant(l.T, spd);
    const Specimen own = LightingTest::Light(l.id, spd);
    Specimen tenDegree = own;  // values of the CIE 1964 10° observer, CCT included
    LightingTest::LightValues(tenDegree, 1);
    ASSERT_GT(std::fabs(tenDegree.CCT - own.CCT), 20.0) << l.id;  // the two observers part
    LightingStore store;
    for (const Specimen* s : std::initializer_list<const Specimen*>{&own, &tenDegree}) {
      const std::int64_t k = store.StoreLightSource(*s);
      ASSERT_GE(k, 0);
      const char* as = s == &own ? " (1931 values)" : " (10° values)";
      EXPECT_NEAR(store.cct(k), l.cct, l.tolerance) << l.id << as;
      EXPECT_EQ(store.cct_ref(k), store.cct(k)) << l.id << as;
      for (int j = 0; j < 14; ++j) EXPECT_EQ(store.cri_r(k)[j], 100.0) << l.id << as << " R" << j + 1;
      EXPECT_EQ(store.cri8(k), 100.0) << l.id << as;
      EXPECT_LT(std::fabs(store.duv(k)), 5e-5) << l.id << as;
      EXPECT_NEAR(store.Qa(k), 100.0, 0.5) << l.id << as;
      // The window's copy holds the values it was rated from.
      EXPECT_NEAR(store.cri_spec(k)->xc, own.xc, 1e-12) << l.id << as;
      EXPECT_NEAR(store.cri_spec(k)->vprime, own.vprime, 1e-12) << l.id << as;
      EXPECT_EQ(store.cri_spec(k)->CCT, own.CCT) << l.id << as;
    }
    EXPECT_EQ(store.cct(0), store.cct(1)) << l.id;
    EXPECT_EQ(store.Qa(0), store.Qa(1)) << l.id;
    EXPECT_EQ(store.cqs_rgb_test(0), store.cqs_rgb_test(1)) << l.id;
  }
}

// Colour values do not depend on the level of the source.
TEST_F(LightingStoreTest, ResultsDoNotDependOnTheSourceLevel) {
  LightingStore store;
  Specimen f2 = LightingTest::IlluminantLight(8, "F2");
  Specimen brighter = f2;
  for (double& v : brighter.Data1nm.WritableVec()) v *= 7.25;
  store.StoreLightSource(f2);
  store.StoreLightSource(brighter);
  for (int j = 0; j < 14; ++j) {
    EXPECT_EQ(store.cri_r(0)[j], store.cri_r(1)[j]);
    EXPECT_EQ(store.cri_rgb_test(0)[j], store.cri_rgb_test(1)[j]);
  }
  for (int j = 0; j < 15; ++j) {
    EXPECT_NEAR(store.astest(0)[j], store.astest(1)[j], 1e-9);
    EXPECT_EQ(store.cqs_rgb_test(0)[j], store.cqs_rgb_test(1)[j]);
  }
}

// The rated range is 1000 K to 25000 K after rounding to a whole kelvin; a
// source outside it is stored with its temperature and zeros everywhere else.
// The copy's CCT is set by hand between storing and rating, as no spectrum
// has a CCT a fraction of a kelvin from a limit.
TEST_F(LightingStoreTest, TemperatureRange) {
  struct Case {
    double cct;
    bool rated;
  };
  const Case cases[] = {{999.4, false}, {999.6, true}, {25000.4, true}, {25000.6, false}, {0, false}, {-1, false}};
  for (const Case& c : cases) {
    LightingStore store;
    const std::int64_t k = store.StoreLightSourceCopy(LightingTest::IlluminantLight(8, "F2"));
    ASSERT_EQ(k, 0);
    store.cri_spec(k)->CCT = c.cct;
    store.RateCRI(k);
    store.RateCQS(k);
    EXPECT_EQ(store.cct(k), std::round(c.cct)) << c.cct;
    EXPECT_EQ(store.Rated(k), c.rated) << c.cct;
    EXPECT_EQ(store.UnratedReason(k).empty(), c.rated) << c.cct;
    if (c.rated) {
      EXPECT_NE(store.cri14(k), 0.0) << c.cct;
      EXPECT_EQ(store.cct_ref(k), std::round(c.cct));
      EXPECT_FALSE(AllBlack(store.cri_rgb_ref(k))) << c.cct;
    } else {
      EXPECT_EQ(store.cri8(k), 0.0) << c.cct;
      EXPECT_EQ(store.cri14(k), 0.0);
      EXPECT_EQ(store.duv(k), 0.0);
      EXPECT_EQ(store.cct_ref(k), 0.0);
      EXPECT_EQ(store.Qa(k), 0.0);
      EXPECT_EQ(store.Qg(k), 0.0);
      EXPECT_TRUE(AllBlack(store.cri_rgb_ref(k)));
      EXPECT_TRUE(AllBlack(store.cri_rgb_test(k)));
      for (int j = 0; j < 15; ++j) {
        EXPECT_EQ(store.asref(k)[j], 0.0);
        EXPECT_EQ(store.cqs_rgb_test(k)[j], Color{});
      }
    }
  }
}

// ISO 3664 rates against D50 (reference 5000 K) whatever the source; going
// back to CIE 13 reproduces the first results exactly; the CQS results and
// colours are not touched by a change of method.
TEST_F(LightingStoreTest, MethodChangeRecalculatesOnlyColourRendering) {
  LightingStore store;
  store.StoreLightSource(LightingTest::IlluminantLight(8, "F2"));   // ~4230 K
  store.StoreLightSource(LightingTest::IlluminantLight(13, "F7"));  // ~6500 K
  store.StoreLightSource(LightingTest::PlanckianLight(30000, "out"));
  const LightingStore before = store;

  store.cri_method = 1;
  store.Recalculate_CRI();
  EXPECT_EQ(store.cct_ref(0), 5000.0);
  EXPECT_EQ(store.cct_ref(1), 5000.0);
  EXPECT_EQ(store.cct_ref(2), 0.0);  // still out of range, not the last source's reference
  EXPECT_EQ(store.duv(2), 0.0);
  EXPECT_NE(store.cri8(0), before.cri8(0));
  EXPECT_NE(store.cri_rgb_ref(0), before.cri_rgb_ref(0));
  EXPECT_EQ(store.cqs_rgb_ref(0), before.cqs_rgb_ref(0));
  EXPECT_EQ(store.Q(0), before.Q(0));
  EXPECT_EQ(store.asref(1), before.asref(1));

  store.cri_method = 0;
  store.Recalculate_CRI();
  for (std::int64_t k = 0; k < 3; ++k) {
    EXPECT_EQ(store.cri_r(k), before.cri_r(k));
    EXPECT_EQ(store.CRIdEab(k), before.CRIdEab(k));
    EXPECT_EQ(store.cri8(k), before.cri8(k));
    EXPECT_EQ(store.duv(k), before.duv(k));
    EXPECT_EQ(store.cct_ref(k), before.cct_ref(k));
    EXPECT_EQ(store.cri_rgb_ref(k), before.cri_rgb_ref(k));
    EXPECT_EQ(store.cri_rgb_test(k), before.cri_rgb_test(k));
  }
}

// With ISO 3664 a source below 5000 K takes its CRI reference colours from
// daylight at 5000 K and its CQS reference colours from its own Planckian.
TEST_F(LightingStoreTest, IsoReferenceColoursAndPlanckianCqsColours) {
  LightingStore iso;
  iso.cri_method = 1;
  const Specimen p = LightingTest::PlanckianLight(3000, "P3000");
  iso.StoreLightSource(p);
  LightingStore cie;
  cie.StoreLightSource(p);
  EXPECT_NE(iso.cri_rgb_ref(0), cie.cri_rgb_ref(0));
  EXPECT_EQ(iso.cqs_rgb_ref(0), cie.cqs_rgb_ref(0));
}

// Two adds give two independent copies; the caller's specimen stays its own.
TEST_F(LightingStoreTest, StoresDeepCopies) {
  LightingStore store;
  Specimen s = LightingTest::IlluminantLight(8, "F2");
  store.StoreLightSource(s);
  store.StoreLightSource(s);
  s.Id1 = "changed";
  s.Data1nm(100) = 99;
  EXPECT_EQ(store.cri_spec(0)->Id1, "F2");
  EXPECT_NE(store.cri_spec(0)->Data1nm(100), 99.0);
  EXPECT_NE(store.cri_spec(0).get(), store.cri_spec(1).get());
  EXPECT_EQ(store.cri_r(0), store.cri_r(1));
  EXPECT_EQ(store.Q(0), store.Q(1));
}

// The stores grow together, and a cleared store starts again at 0 with
// nothing of the cleared elements left.
TEST_F(LightingStoreTest, GrowthAndClearing) {
  LightingStore store;
  for (int n = 1; n <= 3; ++n) {
    ASSERT_TRUE(store.ResizeCRIStorage(1));
    EXPECT_EQ(store.cri_spec.Count(), n);
    EXPECT_EQ(store.cri_r.Count(), n);
    EXPECT_EQ(store.bstest.Count(), n);
    EXPECT_EQ(store.cqs_rgb_ref.Count(), n);
    EXPECT_EQ(store.Qg.Count(), n);
  }
  store.ClearLightSources();
  EXPECT_EQ(store.LightCount(), 0);
  store.StoreLightSource(LightingTest::IlluminantLight(8, "F2"));
  store.ClearLightSources();
  EXPECT_EQ(store.StoreLightSource(LightingTest::PlanckianLight(30000, "cold")), 0);
  EXPECT_EQ(store.cri8(0), 0.0);
  EXPECT_EQ(store.asref(0)[3], 0.0);
  EXPECT_EQ(store.cqs_rgb_ref(0)[3], Color{});

  const std::int64_t i = store.StoreTestSpecimen(LightingTest::Reflective("r", LightingTest::Reddish));
  EXPECT_EQ(i, 0);
  Lighting::Inconstancy work;
  store.StoreInconstancy(0, 0, 1, work);
  EXPECT_NE(store.test_rgb_ref(0), Color{});
  store.ClearTestSpecimens();
  EXPECT_EQ(store.TestCount(), 0);
  EXPECT_EQ(store.StoreTestSpecimen(LightingTest::Reflective("r2", LightingTest::Reddish)), 0);
  EXPECT_EQ(store.test_rgb_ref(0), Color{});
  EXPECT_EQ(store.test_as_test(0), 0.0);
  EXPECT_EQ(store.test_Ls_ref.Count(), 1);
  EXPECT_TRUE(store.Messages.empty());
}

// A store that cannot grow says which store and keeps its size.
TEST_F(LightingStoreTest, FailedGrowthKeepsTheStoreWhole) {
  LightingStore store;
  EXPECT_FALSE(store.ResizeCRIStorage(std::int64_t{1} << 60));
  EXPECT_EQ(store.cri_spec.Count(), 0);
  EXPECT_EQ(store.bstest.Count(), 0);
  EXPECT_FALSE(store.ResizeTestStorage(std::int64_t{1} << 60));
  EXPECT_EQ(store.test_rgb_test.Count(), 0);
  ASSERT_EQ(store.Messages.size(), 2u);
  EXPECT_EQ(store.Messages[0], "** Error ** Unable to allocate CRI storage.");
  EXPECT_EQ(store.Messages[1], "** Error ** Unable to allocate test specimen storage.");
}

// "a*b*" inconstancy: a light proportional to its reference gives 0; the
// perfect diffuser shows the light's white against the reference white.
TEST_F(LightingStoreTest, InconstancyAgainstTheReference) {
  DoubleArray ref(401);
  Lighting::ReferenceIlluminant(4000, ref);
  DoubleArray light = ref;
  for (double& v : light.WritableVec()) v *= 5;
  Lighting::Inconstancy r;
  const Specimen red = LightingTest::Reflective("red", LightingTest::Reddish);
  ASSERT_TRUE(Lighting::MI_Lab(4000, light, red.Data1nm, r));
  EXPECT_NEAR(r.index, 0.0, 1e-9);
  EXPECT_EQ(r.ref, r.test);

  const Specimen f2 = LightingTest::IlluminantLight(8, "F2");
  ASSERT_TRUE(Lighting::MI_Lab(4230, f2.Data1nm, ColorModule::gperfectdiffuser, r));
  EXPECT_NEAR(r.Lref, 100.0, 1e-9);
  EXPECT_NEAR(r.aref, 0.0, 1e-9);
  EXPECT_NEAR(r.bref, 0.0, 1e-9);
  EXPECT_NEAR(r.Ltest, 100.0, 1e-9);
  EXPECT_GT(r.index, 0.5);  // F2's white lies off the Planckian white
  // Adapted to the display white: white on the display.
  EXPECT_GE(r.test.r, 254);
  EXPECT_GE(r.test.g, 254);
  EXPECT_GE(r.test.b, 254);

  Lighting::Inconstancy untouched;
  untouched.index = 7;
  EXPECT_FALSE(Lighting::MI_Lab(999, f2.Data1nm, red.Data1nm, untouched));
  EXPECT_FALSE(Lighting::MI_Lab(25001, f2.Data1nm, red.Data1nm, untouched));
  EXPECT_EQ(untouched.index, 7.0);
  EXPECT_TRUE(Lighting::MI_Lab(1000, f2.Data1nm, red.Data1nm, untouched));
  EXPECT_TRUE(Lighting::MI_Lab(25000, f2.Data1nm, red.Data1nm, untouched));
}

// The reference switches from Planck to daylight at 5000 K.
TEST_F(LightingStoreTest, InconstancyReferenceSwitchesAt5000K) {
  const Specimen red = LightingTest::Reflective("red", LightingTest::Reddish);
  for (double T : {4999.0, 5000.0}) {
    DoubleArray ref(401);
    if (T < 5000)
      ColorModule::CreatePlanckianIlluminant(T, ref);
    else
      ColorModule::CreateDIlluminant(T, ref);
    Lighting::Inconstancy r;
    ASSERT_TRUE(Lighting::MI_Lab(T, ref, red.Data1nm, r));
    EXPECT_NEAR(r.index, 0.0, 1e-9) << T;
  }
}

// CMCCON02 under D65 is 0 with equal colours; the store keeps every value at
// the specimen's own index, and switching methods reproduces the values.
TEST_F(LightingStoreTest, InconstancyRunsAndMethods) {
  LightingStore store;
  store.StoreLightSource(LightingTest::IlluminantLight(4, "D65"));
  store.StoreLightSource(LightingTest::IlluminantLight(8, "F2"));
  const Specimen red = LightingTest::Reflective("red", LightingTest::Reddish);
  store.StoreTestSpecimen(red);
  Lighting::Inconstancy work;
  store.StoreInconstancy(0, 0, 1, work);
  // Only the tabulated D65 white against the integrated one keeps it off 0.
  EXPECT_NEAR(store.test_mi(0), 0.0, 0.01);
  EXPECT_NEAR(store.test_rgb_ref(0).r, store.test_rgb_test(0).r, 1);
  EXPECT_NEAR(store.test_rgb_ref(0).b, store.test_rgb_test(0).b, 1);

  store.StoreInconstancy(1, 0, 0, work);
  const double ab = store.test_mi(0);
  const Color abRef = store.test_rgb_ref(0);
  EXPECT_GT(ab, 0.5);
  Lighting::Inconstancy w2;
  store.StoreInconstancy(1, 0, 1, w2);
  EXPECT_NE(store.test_mi(0), ab);
  Lighting::Inconstancy w3;
  store.StoreInconstancy(1, 0, 0, w3);
  EXPECT_EQ(store.test_mi(0), ab);
  EXPECT_EQ(store.test_rgb_ref(0), abRef);

  // A light that cannot be rated gives no "a*b*" index (it has no reference
  // illuminant), not an index of 0; its colours are the run's starting zeros.
  store.StoreLightSource(LightingTest::PlanckianLight(30000, "cold"));
  Lighting::Inconstancy fresh;
  EXPECT_FALSE(store.StoreInconstancy(2, 0, 0, fresh));
  EXPECT_TRUE(std::isnan(store.test_mi(0)));
  EXPECT_EQ(store.test_rgb_test(0), Color{});
  Lighting::Inconstancy cmc;
  EXPECT_TRUE(store.StoreInconstancy(2, 0, 1, cmc));
  EXPECT_GT(store.test_mi(0), 0.0);
}
