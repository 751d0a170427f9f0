// Colour computation of a specimen and its swatch, checked against published
// CIE data (tables in tests/data/cie read directly) and the documented
// rules: the perfect reflector has Y = 100, L* = 100, a* = b* = 0 and the
// illuminant's chromaticity; published whites and colour temperatures of the
// CIE illuminants.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "app/app.h"
#include "colour/colour_module.h"
#include "colour/spec_module.h"
#include "colour/specimen.h"

namespace {

// One column of a CIE CSV table, keyed by whole nanometres.
std::map<int, double> ReadColumn(const std::string& file, int column) {
  const std::string path = std::string(QUORVEL_DATA_DIR) + "/cie/" + file;
  std::ifstream in(path);
  EXPECT_TRUE(in) << "reference table not read: " << path;
  std::map<int, double> out;
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::stringstream ss(line);
    std::string cell;
    std::getline(ss, cell, ',');
    const int nm = std::stoi(cell);
    for (int c = 1; c <= column; ++c) std::getline(ss, cell, ',');
    out[nm] = std::stod(cell);
  }
  return out;
}

// The table on the grid 380..780 nm; empty when it does not cover the grid.
DoubleArray Grid(const std::map<int, double>& t) {
  for (int nm = 380; nm <= 780; ++nm)
    if (!t.count(nm)) return DoubleArray();
  DoubleArray g(401);
  for (int i = 0; i <= 400; ++i) g(i) = t.at(380 + i);
  return g;
}

// A specimen of the table's values from start to end by inc.
Specimen FromTable(const std::map<int, double>& t, std::int64_t type, int start, int end, int inc) {
  Specimen s;
  s.Type = type;
  s.DataStart = start;
  s.DataEnd = end;
  s.DataInc = inc;
  s.NumData = (end - start) / inc + 1;
  for (int k = 0; k < s.NumData; ++k) s.DataOriginal(k) = t.at(start + k * inc);
  return s;
}

Specimen Flat(double v, std::int64_t type, int start = 380, int end = 780, int inc = 10) {
  std::map<int, double> t;
  for (int nm = 380; nm <= 780; ++nm) t[nm] = v;
  return FromTable(t, type, start, end, inc);
}

class Colorimetry : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ColorModule::SetColorDefaults1();
    ColorModule::SetColorDefaults2();
  }
  // The tables are read by the first test, so that a table that cannot be
  // read fails each test that needs it.
  void SetUp() override {
    if (d65.Count() == 0) d65 = Grid(ReadColumn("illuminant_D65_1nm.csv", 1));
    if (illA.Count() == 0) illA = Grid(ReadColumn("illuminant_A_1nm.csv", 1));
    ASSERT_EQ(d65.Count(), 401) << "illuminant_D65_1nm.csv not read";
    ASSERT_EQ(illA.Count(), 401) << "illuminant_A_1nm.csv not read";
  }
  // The collection window's defaults: CIECAM02 average surround, sRGB curve.
  static void Compute(Specimen& s, const DoubleArray& illum, std::int64_t observer = 0, bool relative = false,
                      const Specimen* ref = nullptr) {
    s.ComputeColorimetry(observer, illum, relative, ref, false, nullptr, 318.31, 0.69, 1.0, 1.0, App::MonXYZtoRGB,
                         1.0 / 2.4, 1);
  }
  static inline DoubleArray d65, illA;
};

TEST_F(Colorimetry, PerfectReflectorIsTheWhite) {
  Specimen s = Flat(1.0, 3);
  Compute(s, d65);
  EXPECT_TRUE(s.Data1nmAvailable);
  EXPECT_NEAR(s.Yt, 100.0, 1e-9);
  EXPECT_NEAR(s.Lstar, 100.0, 1e-9);
  EXPECT_NEAR(s.astar, 0.0, 1e-9);
  EXPECT_NEAR(s.bstar, 0.0, 1e-9);
  EXPECT_NEAR(s.ustar, 0.0, 1e-9);
  EXPECT_NEAR(s.vstar, 0.0, 1e-9);
  // CIE 15:2004 Table T.3: D65, 2°: x 0.31272, y 0.32903; X 95.047, Z 108.883.
  // The grid stops at 380 and 780 nm, which moves the fifth decimal of x, y
  // at most; Z loses the z̄ mass below 380 nm (108.861 instead of 108.883).
  EXPECT_NEAR(s.xc, 0.31272, 5e-5);
  EXPECT_NEAR(s.yc, 0.32903, 5e-5);
  EXPECT_NEAR(s.Xn, 95.047, 0.02);
  EXPECT_NEAR(s.Yn, 100.0, 1e-9);
  EXPECT_NEAR(s.Zn, 108.883, 0.03);
  EXPECT_EQ(s.SpecColor, (Color{255, 255, 255}));
  EXPECT_EQ(s.SNI, 100.0);
  EXPECT_EQ(s.SumSpectrum, 401.0);
  EXPECT_EQ(s.Radiometric, 41.0);
  EXPECT_EQ(s.SDev, 0.0);
  EXPECT_EQ(s.observer, 0);
  // Reflectance 1 has density 0 through every weighted status filter.
  for (double d : {s.AdensR, s.AdensG, s.AdensB, s.MdensR, s.MdensG, s.MdensB, s.Vdens})
    EXPECT_NEAR(d, 0.0, 1e-3);
}

TEST_F(Colorimetry, PublishedWhitesOfD65AndA) {
  // CIE 15:2004 Table T.3.
  struct Case {
    const DoubleArray* illum;
    std::int64_t observer;
    double X, Z;
  };
  for (const Case& c : {Case{&d65, 1, 94.811, 107.304}, Case{&illA, 0, 109.850, 35.585},
                        Case{&illA, 1, 111.144, 35.200}}) {
    Specimen s = Flat(0.5, 3);
    Compute(s, *c.illum, c.observer);
    EXPECT_NEAR(s.Xn, c.X, 0.02) << c.observer;
    EXPECT_NEAR(s.Zn, c.Z, 0.02) << c.observer;
    EXPECT_NEAR(s.Yt, 50.0, 1e-9);
    EXPECT_EQ(s.observer, c.observer);
  }
}

TEST_F(Colorimetry, SampleAt10nmMatchesTheSameAt5nm) {
  // CIE 13.3 test colour samples, published at 5 nm; their 10 nm subsets go
  // through the 10 nm interpolation. The colours must agree closely.
  for (int column : {1, 3, 5, 8, 9, 12}) {
    const auto tcs = ReadColumn("tcs_cie13_3_5nm.csv", column);
    Specimen at5 = FromTable(tcs, 3, 380, 780, 5);
    Specimen at10 = FromTable(tcs, 3, 380, 780, 10);
    Compute(at5, d65);
    Compute(at10, d65);
    const double dE = std::hypot(at5.Lstar - at10.Lstar, at5.astar - at10.astar, at5.bstar - at10.bstar);
    EXPECT_LT(dE, 0.15) << "TCS" << column;
  }
}

// Steps with no printed weight table, as instruments and other programs write
// them (CIE 167 allows its interpolation at any uniform step), give the colour
// of their spectrum, never that of a spectrum of zeros.
TEST_F(Colorimetry, SpectraAtEveryStepUpTo20nmGiveThePublishedColours) {
  // Illuminant A as a light: CIE 15:2004 Table T.3 gives x 0.44757, y 0.40745
  // (2°). A is smooth, so any step keeps its chromaticity.
  const auto a = ReadColumn("illuminant_A_1nm.csv", 1);
  for (int step : {3, 7, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}) {
    Specimen light = FromTable(a, 0, 380, 380 + (400 / step) * step, step);
    Compute(light, d65);
    EXPECT_NEAR(light.xc, 0.44757, 2e-4) << step << " nm";
    EXPECT_NEAR(light.yc, 0.40745, 2e-4) << step << " nm";
  }
  // The CIE 13.3 test colour samples, published at 5 nm (the interval CIE 15
  // recommends): their 15 and 20 nm subsets under D65 stay well inside one
  // CIELAB unit of the 5 nm colour, as the 10 nm subset does (test above).
  for (int step : {15, 20}) {
    for (int column = 1; column <= 14; ++column) {
      const auto tcs = ReadColumn("tcs_cie13_3_5nm.csv", column);
      Specimen at5 = FromTable(tcs, 3, 380, 780, 5);
      Specimen coarse = FromTable(tcs, 3, 380, 780, step);
      Compute(at5, d65);
      Compute(coarse, d65);
      EXPECT_GT(coarse.Yt, 1.0) << "TCS" << column << " at " << step << " nm";
      const double dE =
          std::hypot(at5.Lstar - coarse.Lstar, at5.astar - coarse.astar, at5.bstar - coarse.bstar);
      EXPECT_LT(dE, 0.5) << "TCS" << column << " at " << step << " nm";
    }
  }
}

// A step the grid cannot take is refused with the specimen's name, never
// computed as a spectrum of zeros.
TEST_F(Colorimetry, AStepPast20nmIsRefusedNamingTheSpecimen) {
  Specimen s = Flat(0.5, 3, 380, 780, 25);
  s.Id1 = "coarse tile";
  try {
    Compute(s, d65);
    ADD_FAILURE() << "a 25 nm spectrum was computed";
  } catch (const OutOfBoundsException& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("\"coarse tile\""), std::string::npos) << what;
    EXPECT_NE(what.find("step of 25 nm"), std::string::npos) << what;
  }
  EXPECT_EQ(Specimen::SamplingProblem(380, 780, 21, 20).find("its step of 21 nm cannot be resampled"), 0u);
  EXPECT_EQ(Specimen::SamplingProblem(380, 780, 20, 21), "");
}

TEST_F(Colorimetry, LightSourceRelativeToItself) {
  const auto spd = ReadColumn("illuminant_D65_5nm.csv", 1);
  Specimen abs = FromTable(spd, 0, 380, 780, 5);
  Compute(abs, d65);
  Specimen rel = FromTable(spd, 0, 380, 780, 5);
  rel.Init1nmData();
  Compute(rel, d65, 0, true, &rel);
  EXPECT_NEAR(rel.Yt, 100.0, 1e-9);
  EXPECT_NEAR(rel.Lstar, 100.0, 1e-9);
  EXPECT_NEAR(rel.astar, 0.0, 1e-9);
  EXPECT_NEAR(rel.bstar, 0.0, 1e-9);
  // Photometric keeps the absolute Y, before the relative scaling.
  EXPECT_DOUBLE_EQ(rel.Photometric, abs.Yt);
  EXPECT_DOUBLE_EQ(abs.Photometric, abs.Yt);
  // The white of dominant wavelength stays the illuminant's.
  EXPECT_DOUBLE_EQ(rel.Xn, abs.Xn);
}

TEST_F(Colorimetry, ColourTemperatureOfPublishedIlluminants) {
  // CIE 15:2004: D65 has a CCT of 6504 K, A of 2856 K.
  Specimen d = FromTable(ReadColumn("illuminant_D65_5nm.csv", 1), 0, 380, 780, 5);
  Compute(d, d65);
  EXPECT_NEAR(d.CCT, 6504, 3);
  Specimen a = FromTable(ReadColumn("illuminant_A_5nm.csv", 1), 1, 380, 780, 5);
  Compute(a, d65);
  EXPECT_NEAR(a.CCT, 2856, 3);
}

TEST_F(Colorimetry, TypeDecidesWhatIsComputed) {
  // The relative flag means nothing to a reflective specimen.
  const auto tcs = ReadColumn("tcs_cie13_3_5nm.csv", 2);
  Specimen plain = FromTable(tcs, 3, 380, 780, 5);
  Specimen flagged = plain;
  plain.CCT = 1234;
  Compute(plain, d65);
  Compute(flagged, d65, 0, true, nullptr);
  EXPECT_EQ(plain.Xt, flagged.Xt);
  EXPECT_EQ(plain.Lstar, flagged.Lstar);
  EXPECT_EQ(plain.CCT, 1234);  // only light sources get a colour temperature
  // A light source keeps the SNI it had.
  Specimen light = Flat(1.0, 0);
  light.SNI = 77;
  Compute(light, d65);
  EXPECT_EQ(light.SNI, 77);
  // A type outside 0..4 keeps its X, Y, Z; its Photometric is 0.
  Specimen odd = Flat(0.5, 7);
  odd.Xt = 5;
  odd.Photometric = 9;
  Compute(odd, d65);
  EXPECT_EQ(odd.Xt, 5);
  EXPECT_EQ(odd.Photometric, 0.0);
}

TEST_F(Colorimetry, ExtremesAndSumsCoverTheOriginalValuesOnly) {
  Specimen s = Flat(0.3, 3, 400, 700, 10);
  s.DataOriginal(0) = 0.9;
  s.DataOriginal(17) = 0.9;  // an equal maximum later: the first wins
  s.DataOriginal(5) = 0.1;
  s.DataOriginal(31) = 99;  // beyond the 31 values: never read
  Compute(s, d65);
  EXPECT_EQ(s.MaxVal, 0.9);
  EXPECT_EQ(s.MinVal, 0.1);
  EXPECT_EQ(s.NmMax, 400.0);
  EXPECT_NEAR(s.Radiometric, 0.9 * 2 + 0.1 + 0.3 * 28, 1e-12);
  Specimen ones = Flat(1.0, 3, 380, 730, 10);
  Compute(ones, d65);
  EXPECT_EQ(ones.Radiometric, 36.0);
}

// The grid's plain sum, the spectral neutrality index and the tristimulus
// values are those of their own operations on the grid (the sum added in
// grid order from 0), whatever part of the grid the spectrum covers.
TEST_F(Colorimetry, GridSumsAreThoseOfTheirOwnOperations) {
  const struct {
    std::int64_t type;
    int start, end, inc;
  } cases[] = {{3, 380, 780, 10}, {3, 400, 700, 10}, {4, 380, 730, 10}, {3, 360, 830, 5},
               {4, 500, 510, 2},  {2, 400, 700, 5},  {0, 380, 730, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + ": " + std::to_string(c.start) + ".." + std::to_string(c.end));
    std::map<int, double> t;
    for (int nm = c.start; nm <= c.end; ++nm) t[nm] = 0.05 + 0.9 * (0.5 + 0.5 * std::sin(nm / 23.0)) + 1e-9 * (nm % 7);
    Specimen s = FromTable(t, c.type, c.start, c.end, c.inc);
    s.SNI = -1;
    Compute(s, d65);
    const DoubleArray& g = s.Data1nm.Values();
    double sum = 0.0;
    for (std::int64_t i = 0; i <= 400; ++i) sum += g(i);
    EXPECT_EQ(s.SumSpectrum, sum);
    if (c.type == 3 || c.type == 4) {
      EXPECT_EQ(s.SNI, ColorModule::SpectrumToSNI(g, std::max(c.start, 380), std::min(c.end, 780), 1));
      double X = 0, Y = 0, Z = 0;
      ColorModule::SpectrumToXYZRefl(0, d65, g, X, Y, Z);
      EXPECT_EQ(s.Xt, X);
      EXPECT_EQ(s.Yt, Y);
      EXPECT_EQ(s.Zt, Z);
    } else {
      EXPECT_EQ(s.SNI, -1.0);
    }
  }
}

TEST_F(Colorimetry, AFreshSpecimenChangesNothing) {
  Specimen fresh;  // DataInc 0
  Compute(fresh, d65, 1);
  EXPECT_EQ(fresh.observer, 0);
  EXPECT_FALSE(fresh.Data1nmAvailable);
  EXPECT_EQ(fresh.Yn, 0.0);
}

// Spectroradiometers and reference sets sample 360-830 nm or wider: the
// samples past the grid are real neighbours of its ends, and the colour
// values come from the 380-780 nm part. They used to be all 0, without a word.
TEST_F(Colorimetry, SpectraSampledPastTheGridGetTheirColourValues) {
  const auto x = ReadColumn("cie1931_2deg_cmf_1nm.csv", 1), y = ReadColumn("cie1931_2deg_cmf_1nm.csv", 2),
             z = ReadColumn("cie1931_2deg_cmf_1nm.csv", 3), s65 = ReadColumn("illuminant_D65_1nm.csv", 1);
  // CIE 15:2004 (7.1): X = 100 Σ R S x̄ / Σ S ȳ over 380-780 nm at the given interval.
  auto tristimulus = [&](const std::function<double(int)>& R, int step, double XYZ[3]) {
    double sx = 0, sy = 0, sz = 0, k = 0;
    for (int nm = 380; nm <= 780; nm += step) {
      sx += R(nm) * s65.at(nm) * x.at(nm);
      sy += R(nm) * s65.at(nm) * y.at(nm);
      sz += R(nm) * s65.at(nm) * z.at(nm);
      k += s65.at(nm) * y.at(nm);
    }
    XYZ[0] = 100 * sx / k;
    XYZ[1] = 100 * sy / k;
    XYZ[2] = 100 * sz / k;
  };

  // CIE 13.3 test colour samples, published 360-830 nm at 5 nm, whole and
  // cut to the grid; expected X, Y, Z by the 5 nm summation of the tables.
  for (int column : {1, 4, 8, 12}) {
    SCOPED_TRACE("TCS" + std::to_string(column));
    const auto tcs = ReadColumn("tcs_cie13_3_5nm.csv", column);
    Specimen wide = FromTable(tcs, 3, 360, 830, 5);
    Specimen inside = FromTable(tcs, 3, 380, 780, 5);
    Compute(wide, d65);
    Compute(inside, d65);
    ASSERT_TRUE(wide.Data1nmAvailable);
    for (int i = 0; i <= 400; ++i) ASSERT_NEAR(wide.Data1nm(i), inside.Data1nm(i), 2e-3) << 380 + i << " nm";
    for (int i = 0; i <= 400; i += 5) ASSERT_NEAR(wide.Data1nm(i), tcs.at(380 + i), 1e-12) << 380 + i << " nm";
    double XYZ[3];
    tristimulus([&](int nm) { return tcs.at(nm); }, 5, XYZ);
    EXPECT_NEAR(wide.Xt, XYZ[0], 0.05);
    EXPECT_NEAR(wide.Yt, XYZ[1], 0.05);
    EXPECT_NEAR(wide.Zt, XYZ[2], 0.05);
    EXPECT_GT(wide.Lstar, 10.0);
    // The original values stay as they were read, every one of them.
    EXPECT_EQ(wide.NumData, 95);
    EXPECT_EQ(wide.DataOriginal(0), tcs.at(360));
    EXPECT_EQ(wide.DataOriginal(94), tcs.at(830));
    EXPECT_EQ(wide.DataStart, 360);
    EXPECT_EQ(wide.DataEnd, 830);
  }

  // A smooth curve sampled 340-800 nm at 10 nm: its 1 nm values are the
  // curve's to interpolation accuracy, and its X, Y, Z those of the curve
  // summed at 1 nm.
  const auto curve = [](int nm) { return 0.45 + 0.3 * std::sin(nm / 45.0) + 0.1 * std::cos(nm / 23.0); };
  auto sampled = [&](int start, int end, int step) {
    std::map<int, double> t;
    for (int nm = start; nm <= end; nm += step) t[nm] = curve(nm);
    return FromTable(t, 3, start, end, step);
  };
  Specimen wide = sampled(340, 800, 10);
  Specimen inside = sampled(380, 780, 10);
  Compute(wide, d65);
  Compute(inside, d65);
  double worstWide = 0, worstInside = 0;
  for (int i = 0; i <= 400; ++i) {
    worstWide = std::max(worstWide, std::fabs(wide.Data1nm(i) - curve(380 + i)));
    worstInside = std::max(worstInside, std::fabs(inside.Data1nm(i) - curve(380 + i)));
  }
  EXPECT_LT(worstWide, 2e-3);
  EXPECT_LE(worstWide, worstInside);  // real neighbours beat the end extension
  double XYZ[3];
  tristimulus(curve, 1, XYZ);
  EXPECT_NEAR(wide.Xt, XYZ[0], 0.02);
  EXPECT_NEAR(wide.Yt, XYZ[1], 0.02);
  EXPECT_NEAR(wide.Zt, XYZ[2], 0.02);
}

TEST_F(Colorimetry, SpectraThatGiveNoGridValuesAreRefusedByName) {
  struct Case {
    std::int64_t start, end, inc, count;
    const char* why;
  };
  const Case cases[] = {
      {200, 370, 10, 18, "has no sample between 380 and 780 nm"},
      {790, 900, 5, 23, "has no sample between 380 and 780 nm"},
      {700, 400, 10, 31, "ends before it starts"},
      {380, 780, -10, 41, "is not a step"},
      {380, 400, 5, 5, "too few to interpolate"},
      {380, 7000, 10, 41, "needs more values than the 401"},
      // More values than the range holds, placed past the grid: 5 nm names
      // with 385 dropped read as a step of 10; the last values placed back
      // from an end before the start; past 830 nm where the range reaches it.
      {380, 780, 10, 80, "has 80 values, more than the 41 of that range"},
      {380, 385, 5, 6, "has 6 values, more than the 2 of that range"},
      {360, 830, 5, 98, "has 98 values, more than the 95 of that range"},
      // Absurd numbers from a file or the clipboard meet no arithmetic.
      {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max(), 1, 1,
       "has no sample between"},
      {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::min(), 1, 1,
       "has no sample between"},
      {std::numeric_limits<std::int64_t>::min(), 500, 1, 1, "is wider than any spectrum"},
      {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(),
       std::numeric_limits<std::int64_t>::max(), 3, "is wider than any spectrum"},
      {380, std::numeric_limits<std::int64_t>::max(), 3, 41, "needs more values"},
      // Samples on both sides of the grid, none on it.
      {-1000000000, 1000000000, 1000000000, 3, "has no sample between"},
      {375, 785, 10, 42, ""},  // 385 ... 775 lie on the grid
      {-5, 780, std::numeric_limits<std::int64_t>::max(), 1, "has no sample between"},  // its one sample is at -5 nm
      // One sample at 400 nm, but a step no grid takes: it would be computed
      // as a spectrum of zeros.
      {400, 780, std::numeric_limits<std::int64_t>::max(), 1, "cannot be resampled onto the 1 nm grid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + ".." + std::to_string(c.end) + " by " + std::to_string(c.inc));
    Specimen s = Flat(0.5, 3);
    s.Id1 = "Patch 7";
    s.DataStart = c.start;
    s.DataEnd = c.end;
    s.DataInc = c.inc;
    s.NumData = c.count;
    s.Xt = 5;
    const std::string problem = s.SamplingProblem();
    if (!*c.why) {
      EXPECT_EQ(problem, "");
      continue;
    }
    EXPECT_NE(problem.find(c.why), std::string::npos) << problem;
    try {
      Compute(s, d65);
      ADD_FAILURE() << "not refused";
    } catch (const OutOfBoundsException& e) {
      EXPECT_EQ(std::string(e.what()), "\"Patch 7\": " + problem);
    }
    EXPECT_EQ(s.Xt, 5);  // nothing computed
  }
}

TEST_F(Colorimetry, RelativeWithoutUsableReference) {
  Specimen light = Flat(1.0, 0);
  light.Xt = 5;
  EXPECT_THROW(Compute(light, d65, 1, true, nullptr), NilObjectException);
  EXPECT_EQ(light.observer, 1);  // the steps before the reference stay done
  EXPECT_NEAR(light.Yn, 100.0, 1e-9);
  EXPECT_EQ(light.Xt, 5);
  // A reference of zeros gives non-finite values and no error.
  Specimen dark = Flat(0.0, 0);
  dark.Init1nmData();
  EXPECT_NO_THROW(Compute(light, d65, 0, true, &dark));
  EXPECT_FALSE(std::isfinite(light.Yt));
}

// A colour that gives no light (X + Y + Z not above 0, whose x, y are
// written as 0, 0) lies in no direction from the white: it has no dominant
// wavelength and no purity, whatever its type and the illuminant, rather
// than the 477.4 nm and purity 1.48 of the point 0, 0.
TEST_F(Colorimetry, AColourThatGivesNoLightHasNoDominantWavelength) {
  for (const auto& [illum, named] : {std::pair{&d65, "D65"}, std::pair{&illA, "A"}}) {
    for (const double level : {0.0, -1.0, -1e-300}) {
      for (const std::int64_t type : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(std::string(named) + ", type " + std::to_string(type) + ", level " + std::to_string(level));
        Specimen s = Flat(level, type);
        s.domwave = 500;
        s.pe = 0.5;
        Compute(s, *illum);
        ASSERT_LE(s.Xt + s.Yt + s.Zt, 0.0);
        EXPECT_EQ(s.xc, 0.0);
        EXPECT_EQ(s.yc, 0.0);
        EXPECT_EQ(s.domwave, 0.0);
        EXPECT_EQ(s.pe, 0.0);
      }
    }
    // A type outside 0..4 keeps the X, Y, Z it had: none at all here.
    Specimen odd = Flat(1.0, 7);
    odd.domwave = 500;
    odd.pe = 0.5;
    Compute(odd, *illum);
    EXPECT_EQ(odd.domwave, 0.0) << named;
    EXPECT_EQ(odd.pe, 0.0) << named;
  }
}

// A light computed relative to a reference of zeros has values that are no
// numbers, so no chromaticity: no dominant wavelength and a purity of 0,
// not a purity that is no number. Its colour temperature and illuminance
// are its own, which no reference changes (D65: 6504 K, CIE 15:2004, within
// Robertson's interpolation).
TEST_F(Colorimetry, ALightRelativeToAReferenceOfZerosHasNoDominantWavelength) {
  Specimen dark = Flat(0.0, 0);
  dark.Init1nmData();
  const auto spd = ReadColumn("illuminant_D65_1nm.csv", 1);
  for (const std::int64_t type : {0, 1}) {
    for (const DoubleArray* illum : {&d65, &illA}) {
      Specimen light = FromTable(spd, type, 380, 780, 1);
      Compute(light, *illum, 0, true, &dark);
      EXPECT_FALSE(std::isfinite(light.xc)) << type;
      EXPECT_EQ(light.domwave, 0.0) << type;
      EXPECT_EQ(light.pe, 0.0) << type;
      Specimen absolute = FromTable(spd, type, 380, 780, 1);
      Compute(absolute, *illum);
      EXPECT_NEAR(light.CCT, 6504, 3) << type;
      EXPECT_EQ(light.CCT, absolute.CCT) << type;
      EXPECT_EQ(light.Photometric, absolute.Photometric) << type;
    }
  }
}

// The CIE 1931 colour-matching functions x̄, ȳ, z̄ on the 1 nm grid; empty
// when the table cannot be read.
struct Cmfs {
  DoubleArray xbar, ybar, zbar;
  bool Read() const { return xbar.Count() == 401 && ybar.Count() == 401 && zbar.Count() == 401; }
};
const Cmfs& Cie1931() {
  static const Cmfs t{Grid(ReadColumn("cie1931_2deg_cmf_1nm.csv", 1)), Grid(ReadColumn("cie1931_2deg_cmf_1nm.csv", 2)),
                      Grid(ReadColumn("cie1931_2deg_cmf_1nm.csv", 3))};
  return t;
}

// The CIE 15 dominant wavelength and excitation purity of the chromaticity
// x, y against the white xw, yw, worked from the CIE 1931 colour-matching
// functions alone: the ray from the white through the colour meets the
// spectral locus x̄/(x̄+ȳ+z̄), ȳ/(x̄+ȳ+z̄) beyond the colour. {0, 0} when it
// meets none there; {-1, -1} when the table cannot be read.
std::pair<double, double> DominantOnTheCieLocus(double xw, double yw, double x, double y) {
  const Cmfs& t = Cie1931();
  if (!t.Read()) return {-1, -1};
  const double dx = x - xw, dy = y - yw;
  double nm = 0, purity = 0;
  for (int i = 0; i < 400; ++i) {
    const double sum0 = t.xbar(i) + t.ybar(i) + t.zbar(i), sum1 = t.xbar(i + 1) + t.ybar(i + 1) + t.zbar(i + 1);
    const double x0 = t.xbar(i) / sum0, y0 = t.ybar(i) / sum0;
    const double ex = t.xbar(i + 1) / sum1 - x0, ey = t.ybar(i + 1) / sum1 - y0;
    // White + t (colour - white) = locus(i) + u (locus(i + 1) - locus(i)).
    const double den = dx * ey - dy * ex;
    if (den == 0) continue;
    const double along = ((x0 - xw) * ey - (y0 - yw) * ex) / den;
    const double u = ((x0 - xw) * dy - (y0 - yw) * dx) / den;
    if (along >= 1 && u >= 0 && u <= 1) {
      nm = 380 + i + u;
      purity = 1 / along;
    }
  }
  return {nm, purity};
}

// The same for a light's spectrum against an illuminant's, both on the 1 nm grid.
std::pair<double, double> DominantFromTheCieTables(const DoubleArray& light, const DoubleArray& illuminant) {
  const Cmfs& t = Cie1931();
  if (!t.Read()) return {-1, -1};
  auto chromaticity = [&](const DoubleArray& s) {
    double X = 0, Y = 0, Z = 0;
    for (int i = 0; i <= 400; ++i) {
      X += s(i) * t.xbar(i);
      Y += s(i) * t.ybar(i);
      Z += s(i) * t.zbar(i);
    }
    return std::pair{X / (X + Y + Z), Y / (X + Y + Z)};
  };
  const auto [xw, yw] = chromaticity(illuminant);
  const auto [x, y] = chromaticity(light);
  return DominantOnTheCieLocus(xw, yw, x, y);
}

// A light whose spectrum is the illuminant's own (its CIE 5 nm table, which
// the program resamples to 1 nm, under the program's 1 nm illuminant) is the
// white, at 2° and at 10°: rounding puts it some 4e-10 from the white, and it
// has no dominant wavelength and no purity. So has any colour within 1e-6 of
// the white in x and in y (purity below 3e-6); one 2e-6 or 1e-4 away keeps
// the wavelength its direction from the white has on the CIE locus.
TEST_F(Colorimetry, ALightOfTheIlluminantsOwnSpectrumIsTheWhite) {
  ColorModule::SetColorDefaults3();
  struct Case {
    const char* table;
    int row;  // of the program's illuminants: A 0, D65 4
  };
  for (const Case& c : {Case{"illuminant_D65_5nm.csv", 4}, Case{"illuminant_A_5nm.csv", 0}}) {
    DoubleArray illuminant(401);
    for (int i = 0; i <= 400; ++i) illuminant(i) = ColorModule::gcillum(c.row, i);
    for (const std::int64_t observer : {0, 1}) {
      SCOPED_TRACE(std::string(c.table) + (observer == 0 ? " at 2 degrees" : " at 10 degrees"));
      Specimen light = FromTable(ReadColumn(c.table, 1), 0, 380, 780, 5);
      light.domwave = 500;
      light.pe = 0.5;
      Compute(light, illuminant, observer);
      const double sum = light.Xn + light.Yn + light.Zn, xw = light.Xn / sum, yw = light.Yn / sum;
      EXPECT_NEAR(light.xc, xw, 1e-8);
      EXPECT_NEAR(light.yc, yw, 1e-8);
      EXPECT_EQ(light.domwave, 0.0);
      EXPECT_EQ(light.pe, 0.0);
      for (const auto& [dx, dy] : {std::pair{1e-6, 1e-6}, std::pair{-1e-6, 1e-6}, std::pair{1e-6, -1e-6},
                                   std::pair{-1e-6, -1e-6}, std::pair{1e-6, 0.0}, std::pair{0.0, -1e-6}}) {
        double nm = 500, pe = 0.5;
        ColorModule::xytoDomNmPurity(xw + dx, yw + dy, light.Xn, light.Yn, light.Zn, nm, pe);
        EXPECT_EQ(nm, 0.0) << dx << "," << dy;
        EXPECT_EQ(pe, 0.0) << dx << "," << dy;
      }
      for (const double offset : {2e-6, 1e-4}) {
        for (const auto& [dx, dy] : {std::pair{offset, 0.0}, std::pair{0.0, offset}, std::pair{-offset, 0.0}}) {
          const auto [cieNm, ciePurity] = DominantOnTheCieLocus(xw, yw, xw + dx, yw + dy);
          ASSERT_GT(cieNm, 380.0) << "cie1931_2deg_cmf_1nm.csv not read, or no locus point found";
          double nm = 0, pe = 0;
          ColorModule::xytoDomNmPurity(xw + dx, yw + dy, light.Xn, light.Yn, light.Zn, nm, pe);
          EXPECT_NEAR(nm, cieNm, 0.01) << dx << "," << dy;
          EXPECT_NEAR(pe, ciePurity, 1e-3 * ciePurity) << dx << "," << dy;
        }
      }
    }
  }
}

// However dim a light is, while it gives light it keeps its dominant
// wavelength and purity, to the last digit of what the search gives for
// its chromaticity.
TEST_F(Colorimetry, ADimLightKeepsItsDominantWavelength) {
  struct Case {
    const char* light;
    const DoubleArray* illuminant;
  };
  for (const Case& c : {Case{"illuminant_A_1nm.csv", &d65}, Case{"illuminant_D65_1nm.csv", &illA}}) {
    const auto spd = ReadColumn(c.light, 1);
    const DoubleArray bright = Grid(spd);
    ASSERT_EQ(bright.Count(), 401) << c.light;
    const auto [nm, purity] = DominantFromTheCieTables(bright, *c.illuminant);
    ASSERT_GT(nm, 380.0) << "cie1931_2deg_cmf_1nm.csv not read, or no locus point found";
    for (const double scale : {1.0, 1e-9, 1e-300}) {
      SCOPED_TRACE(std::string(c.light) + " times " + std::to_string(scale));
      std::map<int, double> dim;
      for (const auto& [at, v] : spd) dim[at] = v * scale;
      Specimen light = FromTable(dim, 0, 380, 780, 1);
      Compute(light, *c.illuminant);
      ASSERT_GT(light.Xt + light.Yt + light.Zt, 0.0);
      // The program's locus is the CIE's five-decimal table: within a thousandth of a nm.
      EXPECT_NEAR(light.domwave, nm, 0.002);
      EXPECT_NEAR(light.pe, purity, 2e-5);
      double searched = 0, searchedPurity = 0;
      ColorModule::xytoDomNmPurity(light.xc, light.yc, light.Xn, light.Yn, light.Zn, searched, searchedPurity);
      EXPECT_EQ(light.domwave, searched);
      EXPECT_EQ(light.pe, searchedPurity);
    }
  }
}

TEST_F(Colorimetry, IlluminantIndexRange) {
  EXPECT_TRUE(ColorModule::IsValidIlluminantIndex(0));
  EXPECT_TRUE(ColorModule::IsValidIlluminantIndex(18));
  EXPECT_FALSE(ColorModule::IsValidIlluminantIndex(-1));
  EXPECT_FALSE(ColorModule::IsValidIlluminantIndex(19));
}

// ---- The swatch ------------------------------------------------------------

Specimen WithColour(double X, double Y, double Z, double Xn, double Yn, double Zn) {
  Specimen s;
  s.Xt = X;
  s.Yt = Y;
  s.Zt = Z;
  s.Xn = Xn;
  s.Yn = Yn;
  s.Zn = Zn;
  return s;
}

void ExpectSwatch(const Picture& p, Color fill) {
  ASSERT_EQ(p.width, 20);
  ASSERT_EQ(p.height, 11);
  const std::uint32_t black = Picture::Opaque(0, 0, 0);
  const std::uint32_t c = Picture::Opaque(fill.r, fill.g, fill.b);
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 20; ++x) {
      const bool frame = x == 0 || y == 0 || x == 19 || y == 10;
      ASSERT_EQ(p.Pixel(x, y), frame ? black : c) << x << "," << y;
    }
}

TEST(ColorBox, ShowsTheColourAdaptedToTheMonitorWhite) {
  // Start-up monitor: sRGB matrix, exponent 1/2.4, white 95.047, 100, 108.883.
  const double d65w[3] = {95.047, 100, 108.883};
  const double d50w[3] = {96.422, 100, 82.521};
  struct Case {
    double k;
    const double* w;
    Color expected;
  };
  // 0.18^(1/2.4) · 255 = 124.9: the plain power law, not the sRGB curve (118).
  for (const Case& c : {Case{1, d65w, {255, 255, 255}}, Case{1, d50w, {255, 255, 255}},
                        Case{0.18, d65w, {125, 125, 125}}, Case{0.18, d50w, {125, 125, 125}},
                        Case{2, d65w, {255, 255, 255}}}) {
    const Specimen s = WithColour(c.k * c.w[0], c.k * c.w[1], c.k * c.w[2], c.w[0], c.w[1], c.w[2]);
    const Picture p = SpecModule::MakeColorBox(s, 0);
    ExpectSwatch(p, c.expected);
    EXPECT_EQ(SpecModule::MakeColorBox(s, 1).argb, p.argb);  // the observer is not read
  }
}

TEST(ColorBox, NeverComputedSpecimenIsBlack) {
  ExpectSwatch(SpecModule::MakeColorBox(Specimen{}, 0), Color{0, 0, 0});
}

}  // namespace
