// A light's correlated colour temperature and its illuminance (a display's
// luminance) under either observer of a collection: the CIE defines the CCT
// on the CIE 1931 chromaticity of the stimulus and of the Planckian locus
// (CIE S 017 term 17-258) and illuminance and luminance with V(λ), the 1931
// ȳ, so a light shows one CCT and one photometric value under both
// observers, the one the lighting window rates it at; its x, y stay those of
// the collection's observer. Checked against the CIE's tables and their
// published chromaticities and temperatures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/app.h"
#include "colour/cie_data_support.h"
#include "colour/specimen.h"
#include "lighting/lighting_store.h"
#include "lighting_support.h"

namespace {

class Light1931Test : public ::testing::Test {
 protected:
  void SetUp() override { LightingTest::InitColour(); }
};

// A light source (or with type 1 a display) of the table's column as a
// collection holds it: its published values from 380 to 780 nm by inc.
Specimen FromTable(const std::string& file, int column, int inc, const std::string& id, std::int64_t type = 0) {
  const std::vector<double> values = cie_data::EveryStep(cie_data::DataFile(file), column, inc);
  Specimen s;
  s.Id1 = id;
  s.Type = type;
  if (values.empty()) return s;  // the test reports the table it could not read
  s.DataStart = 380;
  s.DataEnd = 780;
  s.DataInc = inc;
  s.NumData = static_cast<std::int64_t>(values.size());
  for (int k = 0; k < s.NumData; ++k) s.DataOriginal(k) = values[k];
  return s;
}

// The collection window's computation under `observer` and D65, with its
// default viewing conditions and display space.
void Compute(Specimen& s, std::int64_t observer, const Specimen* relativeTo) {
  DoubleArray d65(401);
  for (int i = 0; i <= 400; ++i) d65(i) = ColorModule::gcillum(4, i);
  s.ComputeColorimetry(observer, d65, relativeTo != nullptr, relativeTo, false, nullptr, 318.31, 0.69, 1.0, 1.0,
                       App::MonXYZtoRGB, App::MonInvGamma, App::MonCompand);
}

// 683.002 lm/W times the sum of the light's 1 nm values weighted by a
// colour-matching function of the CIE's table (column 2: ȳ).
double Km_Sum(const DoubleArray& grid, const std::string& cmfFile) {
  const DoubleArray ybar = cie_data::Spectrum(cie_data::DataFile(cmfFile), 2);
  if (ybar.Count() != 401) return std::nan("");
  double sum = 0;
  for (int i = 0; i <= 400; ++i) sum += grid(i) * (std::isnan(ybar(i)) ? 0.0 : ybar(i));
  return 683.002 * sum;
}

}  // namespace

// Published 1931 and 1964 chromaticities: CIE 15:2004 Table T.3 (A, D50,
// D65) and Table T.8.1 (FL2, four decimals in 1931); the temperature is
// within 1 K of the one Robertson's method gives the published 1931
// chromaticity. Published temperatures: A 2856 K, D50 5003 K, D65 6504 K
// (CIE 15:2004, "approximately"), FL2 4230 K (Table T.8.1, to tens of
// kelvin); Robertson's isotemperature lines (J. Opt. Soc. Am. 58, 1968) read
// D50 and D65 up to 3 K lower.
TEST_F(Light1931Test, OneTemperatureAndOneIlluminanceUnderBothObservers) {
  const struct Row {
    const char* id;
    const char* file;
    int column, inc;
    std::int64_t type;
    const char* relativeTo;  // a light of this table's first column, or none
    double x31, y31, x64, y64, xyTolerance;
    double cct, cctTolerance;
  } rows[] = {
      {"A", "illuminant_A_1nm.csv", 1, 1, 0, nullptr, 0.44757, 0.40745, 0.45117, 0.40594, 5e-5, 2856, 1},
      {"D65", "illuminant_D65_1nm.csv", 1, 1, 0, nullptr, 0.31272, 0.32903, 0.31382, 0.33100, 5e-5, 6504, 3},
      // A display's luminance, as a light's illuminance.
      {"D65 display", "illuminant_D65_1nm.csv", 1, 1, 1, nullptr, 0.31272, 0.32903, 0.31382, 0.33100, 5e-5, 6504, 3},
      {"FL2", "illuminants_FL_5nm.csv", 2, 5, 0, nullptr, 0.3721, 0.3751, 0.37925, 0.36733, 1e-4, 4230, 10},
      // A relative light source: its own temperature and illuminance, not the reference's.
      {"D50 relative to A", "illuminant_D50_1nm.csv", 1, 1, 0, "illuminant_A_1nm.csv", 0.34567, 0.35850, 0.34773,
       0.35952, 5e-5, 5003, 3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    Specimen reference;
    if (r.relativeTo) {
      reference = FromTable(r.relativeTo, 1, 1, "reference");
      reference.Init1nmData();
    }
    Specimen under[2];
    for (std::int64_t observer : {0, 1}) {
      Specimen& s = under[observer];
      s = FromTable(r.file, r.column, r.inc, r.id, r.type);
      ASSERT_GT(s.NumData, 0) << r.file << " not read";
      Compute(s, observer, r.relativeTo ? &reference : nullptr);
      // x, y stay the observer's own.
      EXPECT_NEAR(s.xc, observer == 0 ? r.x31 : r.x64, r.xyTolerance) << observer;
      EXPECT_NEAR(s.yc, observer == 0 ? r.y31 : r.y64, r.xyTolerance) << observer;
    }
    const Specimen& two = under[0];
    const Specimen& ten = under[1];

    // One temperature: the one the published 1931 chromaticity gives, within
    // its rounding, and the published one.
    EXPECT_EQ(ten.CCT, two.CCT);
    double fromPublished = 0;
    ASSERT_TRUE(ColorModule::xytoCCT(r.x31, r.y31, fromPublished));
    EXPECT_NEAR(two.CCT, fromPublished, 1.0);
    EXPECT_NEAR(two.CCT, r.cct, r.cctTolerance);

    // One illuminance: Km times the light weighted by the CIE's 1931 ȳ, not
    // by the 1964 ȳ10 (some 5 to 10 % apart).
    const double lux = Km_Sum(two.Data1nm, "cie1931_2deg_cmf_1nm.csv");
    EXPECT_NEAR(two.Photometric, lux, 1e-9 * lux);
    EXPECT_EQ(ten.Photometric, two.Photometric);
    const double lux10 = Km_Sum(two.Data1nm, "cie1964_10deg_cmf_1nm.csv");
    EXPECT_GT(std::fabs(lux10 - lux), 0.01 * lux);

    // The lighting window rates a light at that temperature, from either.
    if (r.type != 0) continue;
    Lighting::LightingStore store;
    for (const Specimen* s : {&two, &ten}) {
      const std::int64_t k = store.StoreLightSource(*s);
      ASSERT_GE(k, 0);
      EXPECT_EQ(store.cct(k), s->CCT) << (s == &two ? "2°" : "10°");
      EXPECT_EQ(store.cri_spec(k)->CCT, s->CCT) << (s == &two ? "2°" : "10°");
    }
  }
}
