// Observer tables and spectrum-to-XYZ integration, checked against the
// published CIE tables of the project's reference data (tests/data).
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "cie_data_support.h"
#include "colour/integration.h"
#include "colour/observer.h"

using namespace ColorModule;

namespace {

class ObserverTables : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { SetColorDefaults1(); }
};

double Sum(const DoubleArray& a) { return std::accumulate(a.begin(), a.end(), 0.0); }

}  // namespace

TEST_F(ObserverTables, ShapesAndPeaks) {
  for (const DoubleArray* t : {&gx31, &gy31, &gz31, &gx64, &gy64, &gz64, &gslx31, &gsly31, &gslx64, &gsly64})
    EXPECT_EQ(t->LastIndex(), 400);
  EXPECT_EQ(gisotemp.LastRow(), 30);
  EXPECT_EQ(gisotemp.LastColumn(), 3);
  EXPECT_EQ(gy31(175), 1.0);
  EXPECT_EQ(gy64(177), 1.0);
  for (int i = 270; i <= 400; ++i) EXPECT_EQ(gz31(i), 0.0) << i;
  for (int i = 180; i <= 400; ++i) EXPECT_EQ(gz64(i), 0.0) << i;
  for (const DoubleArray* t : {&gx31, &gy31, &gz31, &gx64, &gy64, &gz64})
    for (double v : *t) EXPECT_GE(v, 0.0);
}

// Sums over 380..780 nm as published with the reference data (tests/data/README.md, note 2).
TEST_F(ObserverTables, Sums) {
  EXPECT_NEAR(Sum(gx31), 106.8551, 5e-5);
  EXPECT_NEAR(Sum(gy31), 106.8564, 5e-5);
  EXPECT_NEAR(Sum(gz31), 106.8461, 5e-5);
  EXPECT_NEAR(Sum(gx64), 116.6476, 5e-5);
  EXPECT_NEAR(Sum(gy64), 116.6616, 5e-5);
  EXPECT_NEAR(Sum(gz64), 116.6721, 5e-5);
}

// Spot values of ISO/CIE 11664-1 Tables 1 and 2.
TEST_F(ObserverTables, SpotValues) {
  struct Row {
    int nm;
    double x, y, z, x10, y10, z10;
  };
  const Row rows[] = {
      {380, 0.001368, 0.000039, 0.006450001, 0.000159952, 0.000017364, 0.000704776},
      {381, 0.00150205, 0.0000428264, 0.007083216, 0.00021508, 0.000023327, 0.00094823},
      {500, 0.0049, 0.323, 0.272, 0.003816, 0.460777, 0.218502},
      {555, 0.5120501, 1, 0.005749999, 0.616053, 0.99911, 0.001091},
      {557, 0.5446916, 0.9993046, 0.0048998, 0.651901, 1, 0.000407},
      {600, 1.0622, 0.631, 0.0008, 1.12399, 0.658341, 0},
      {700, 0.01135916, 0.004102, 0, 0.00957688, 0.00371774, 0},
      {780, 0.0000415099, 0.00001499, 0, 0.0000334117, 0.000013249, 0},
  };
  for (const Row& r : rows) {
    const int i = r.nm - 380;
    // The values as printed carry at most eight significant digits.
    auto near = [](double a, double b) { return std::fabs(a - b) <= 2e-6 * std::fabs(b); };
    EXPECT_PRED2(near, gx31(i), r.x) << r.nm;
    EXPECT_PRED2(near, gy31(i), r.y) << r.nm;
    EXPECT_PRED2(near, gz31(i), r.z) << r.nm;
    EXPECT_PRED2(near, gx64(i), r.x10) << r.nm;
    EXPECT_PRED2(near, gy64(i), r.y10) << r.nm;
    EXPECT_PRED2(near, gz64(i), r.z10) << r.nm;
  }
}

// The generated sources hold the data files digit for digit.
TEST_F(ObserverTables, GeneratedTablesMatchDataFiles) {
  const std::string f31 = cie_data::DataFile("cie1931_2deg_cmf_1nm.csv"),
                    f64 = cie_data::DataFile("cie1964_10deg_cmf_1nm.csv"),
                    floc = cie_data::SourceFile("tools/data/cie1931_2deg_chromaticity_1nm.csv");
  const auto c31 = cie_data::Grid(f31, 3);
  const auto c64 = cie_data::Grid(f64, 3);
  const auto loc = cie_data::Grid(floc, 2);
  ASSERT_FALSE(c31.empty()) << "reference table not read: " << f31;
  ASSERT_FALSE(c64.empty()) << "reference table not read: " << f64;
  ASSERT_FALSE(loc.empty()) << "reference table not read: " << floc;
  for (int i = 0; i <= 400; ++i) {
    EXPECT_EQ(gx31(i), c31[0][i]);
    EXPECT_EQ(gy31(i), c31[1][i]);
    EXPECT_EQ(gz31(i), c31[2][i]);
    EXPECT_EQ(gx64(i), c64[0][i]);
    EXPECT_EQ(gy64(i), c64[1][i]);
    EXPECT_EQ(gz64(i), std::isnan(c64[2][i]) ? 0.0 : c64[2][i]);
    EXPECT_EQ(gslx31(i), loc[0][i]);
    EXPECT_EQ(gsly31(i), loc[1][i]);
  }
}

// The tabulated 1931 locus against the pair worked out from the CMFs: 346
// points agree to five decimals and the other 55 differ by one unit of the last.
TEST_F(ObserverTables, Locus1931AgreesWithCmfs) {
  int same = 0;
  for (int i = 0; i <= 400; ++i) {
    const double s = gx31(i) + gy31(i) + gz31(i);
    const double x = gx31(i) / s, y = gy31(i) / s;
    EXPECT_LE(std::fabs(x - gslx31(i)), 1.5e-5) << i;
    EXPECT_LE(std::fabs(y - gsly31(i)), 1.5e-5) << i;
    if (std::round(x * 1e5) == std::round(gslx31(i) * 1e5) && std::round(y * 1e5) == std::round(gsly31(i) * 1e5)) ++same;
  }
  EXPECT_EQ(same, 346);
}

TEST_F(ObserverTables, LocusSamplePairs) {
  struct P {
    int nm;
    double x, y;
  };
  for (const P& p : {P{380, 0.17411, 0.00496}, P{500, 0.00817, 0.53842}, P{520, 0.07430, 0.83380},
                     P{550, 0.30160, 0.69231}, P{600, 0.62704, 0.37249}}) {
    EXPECT_EQ(gslx31(p.nm - 380), p.x) << p.nm;
    EXPECT_EQ(gsly31(p.nm - 380), p.y) << p.nm;
  }
  for (int i = 699 - 380; i <= 400; ++i) {
    EXPECT_EQ(gslx31(i), 0.73469);
    EXPECT_EQ(gsly31(i), 0.26531);
  }
  int ixmin = 0, iymax = 0;
  for (int i = 0; i <= 400; ++i) {
    if (gslx31(i) < gslx31(ixmin)) ixmin = i;
    if (gsly31(i) > gsly31(iymax)) iymax = i;
  }
  EXPECT_EQ(ixmin + 380, 504);
  EXPECT_EQ(gslx31(ixmin), 0.00364);
  EXPECT_EQ(iymax + 380, 521);
  EXPECT_EQ(gsly31(iymax), 0.83409);

  for (const P& p : {P{380, 0.18133, 0.01969}, P{500, 0.00559, 0.67454}, P{520, 0.12524, 0.81019},
                     P{600, 0.63063, 0.36937}, P{700, 0.72036, 0.27964}, P{780, 0.71606, 0.28394}}) {
    EXPECT_NEAR(gslx64(p.nm - 380), p.x, 5e-6) << p.nm;
    EXPECT_NEAR(gsly64(p.nm - 380), p.y, 5e-6) << p.nm;
  }
  for (int i = 0; i <= 400; ++i) EXPECT_TRUE(gslx64(i) != gslx31(i) || gsly64(i) != gsly31(i)) << i;
}

// Each of Robertson's rows lies on the Planckian locus computed from the 1931
// CMFs at 1 nm (c2 = 1.4388e-2 m K; row 0 the infinite-temperature limit).
TEST_F(ObserverTables, IsotemperatureRowsLieOnPlanckianLocus) {
  const double c2 = 1.4388e-2;
  double prevSlope = 0.0;
  for (int r = 0; r <= 30; ++r) {
    const double M = gisotemp(r, 0);
    double X = 0, Y = 0, Z = 0;
    for (int i = 0; i <= 400; ++i) {
      const double lambda = (380.0 + i) * 1e-9;
      const double S = M == 0 ? std::pow(lambda, -4.0) : std::pow(lambda, -5.0) / std::expm1(c2 * M * 1e-6 / lambda);
      X += S * gx31(i);
      Y += S * gy31(i);
      Z += S * gz31(i);
    }
    const double D = X + 15 * Y + 3 * Z;
    EXPECT_NEAR(gisotemp(r, 1), 4 * X / D, 1e-4) << r;
    EXPECT_NEAR(gisotemp(r, 2), 6 * Y / D, 1e-4) << r;
    EXPECT_LT(gisotemp(r, 3), prevSlope) << r;
    prevSlope = gisotemp(r, 3);
    if (r > 0) {
      EXPECT_GT(M, gisotemp(r - 1, 0));
    }
  }
  EXPECT_EQ(gisotemp(0, 3), -0.24341);
  EXPECT_EQ(gisotemp(30, 3), -116.45);
  EXPECT_EQ(gisotemp(30, 0), 600.0);
}

// ---- Spectrum-to-XYZ integration ----

namespace {

DoubleArray Filled(double v, std::int64_t n = 401) { return DoubleArray(n, v); }

DoubleArray Ramp() {
  DoubleArray a(401);
  for (int i = 0; i <= 400; ++i) a(i) = 0.2 + 0.6 * i / 400.0;
  return a;
}

}  // namespace

TEST_F(ObserverTables, ObserverIndexSelectsTables) {
  const DoubleArray S = Filled(1.0), R = Ramp();
  double X0, Y0, Z0, X1, Y1, Z1;
  SpectrumToXYZRefl(0, S, R, X0, Y0, Z0);
  SpectrumToXYZRefl(1, S, R, X1, Y1, Z1);
  EXPECT_NE(X0, X1);
  for (std::int64_t obs : {2, -1, 99}) {
    double X, Y, Z;
    SpectrumToXYZRefl(obs, S, R, X, Y, Z);
    EXPECT_EQ(X, X1);
    EXPECT_EQ(Y, Y1);
    EXPECT_EQ(Z, Z1);
  }
}

// White points as the program defines them: the illuminant integrated over
// 380..780 nm at 1 nm, Y = 100. Expected values are formed here straight from
// the data files; they are close to, but not, the ASTM E308 table figures.
TEST_F(ObserverTables, WhitePointsFromPublishedIlluminants) {
  const auto c31 = cie_data::Grid(cie_data::DataFile("cie1931_2deg_cmf_1nm.csv"), 3);
  const auto c64 = cie_data::Grid(cie_data::DataFile("cie1964_10deg_cmf_1nm.csv"), 3);
  ASSERT_FALSE(c31.empty()) << "reference table not read: " << cie_data::DataFile("cie1931_2deg_cmf_1nm.csv");
  ASSERT_FALSE(c64.empty()) << "reference table not read: " << cie_data::DataFile("cie1964_10deg_cmf_1nm.csv");
  struct Case {
    const char* file;
    int observer;
    double Xastm, Zastm;  // ASTM E308 white, for scale only
  };
  for (const Case& k : {Case{"illuminant_D65_1nm.csv", 0, 95.047, 108.883}, Case{"illuminant_D65_1nm.csv", 1, 94.811, 107.304},
                        Case{"illuminant_A_1nm.csv", 0, 109.850, 35.585}, Case{"illuminant_D50_1nm.csv", 0, 96.422, 82.521}}) {
    const DoubleArray S = cie_data::Spectrum(cie_data::DataFile(k.file), 1);
    ASSERT_EQ(S.Count(), 401) << k.file;
    const auto& c = k.observer == 0 ? c31 : c64;
    double sx = 0, sy = 0, sz = 0;
    for (int i = 0; i <= 400; ++i) {
      sx += S(i) * c[0][i];
      sy += S(i) * c[1][i];
      sz += S(i) * (std::isnan(c[2][i]) ? 0.0 : c[2][i]);
    }
    double X, Y, Z;
    SpectrumToXYZIllumRel(S, S, k.observer, X, Y, Z);
    EXPECT_NEAR(Y, 100.0, 1e-12);
    EXPECT_NEAR(X, 100 * sx / sy, 1e-10) << k.file;
    EXPECT_NEAR(Z, 100 * sz / sy, 1e-10) << k.file;
    EXPECT_NEAR(X, k.Xastm, 0.1) << k.file;
    EXPECT_NEAR(Z, k.Zastm, 0.2) << k.file;
  }
}

TEST_F(ObserverTables, ReflectiveFormScalesAndMatchesRelative) {
  const DoubleArray S = Ramp(), ones = Filled(1.0), R = Ramp();
  for (std::int64_t obs : {0, 1}) {
    double X, Y, Z, Xr, Yr, Zr;
    SpectrumToXYZRefl(obs, S, ones, X, Y, Z);
    SpectrumToXYZIllumRel(S, S, obs, Xr, Yr, Zr);
    EXPECT_NEAR(Y, 100.0, 1e-12);
    EXPECT_NEAR(X, Xr, 1e-12);
    EXPECT_NEAR(Z, Zr, 1e-12);
    DoubleArray S3 = S;
    for (double& v : S3.WritableVec()) v *= 3.7;
    double X1, Y1, Z1, X3, Y3, Z3;
    SpectrumToXYZRefl(obs, S, R, X1, Y1, Z1);
    SpectrumToXYZRefl(obs, S3, R, X3, Y3, Z3);
    EXPECT_NEAR(X1, X3, 1e-12);
    EXPECT_NEAR(Z1, Z3, 1e-12);
    SpectrumToXYZIllumAbs(S, obs, X1, Y1, Z1);
    SpectrumToXYZIllumAbs(S3, obs, X3, Y3, Z3);
    EXPECT_NEAR(Y3, 3.7 * Y1, 1e-9 * Y3);
  }
  // Absolute form: 683.002 times the weighted sum, for either observer.
  double X, Y, Z;
  SpectrumToXYZIllumAbs(ones, 0, X, Y, Z);
  EXPECT_NEAR(Y, 683.002 * 106.8564, 683.002 * 5e-5);
  SpectrumToXYZIllumAbs(ones, 1, X, Y, Z);
  EXPECT_NEAR(Y, 683.002 * 116.6616, 683.002 * 5e-5);
}

// The reflective form with work alongside: it is handed every grid value of R
// in grid order, once, and the tristimulus values are the plain form's; the
// checks come first, so a short spectrum is handed nothing.
TEST_F(ObserverTables, ReflectiveFormHandsEachValueToWorkAlongside) {
  const DoubleArray S = Ramp();
  DoubleArray R(401);
  for (std::int64_t i = 0; i <= 400; ++i) R(i) = 0.1 + 0.8 * std::fabs(std::sin(i / 31.0));
  struct Seen {
    std::vector<std::int64_t> at;
    std::vector<double> values;
    void operator()(std::int64_t i, double v) {
      at.push_back(i);
      values.push_back(v);
    }
  };
  for (std::int64_t obs : {0, 1}) {
    double X, Y, Z, Xa = 0, Ya = 0, Za = 0;
    SpectrumToXYZRefl(obs, S, R, X, Y, Z);
    const Seen seen = SpectrumToXYZReflAlong(obs, S, R, Xa, Ya, Za, Seen{});
    EXPECT_EQ(Xa, X);
    EXPECT_EQ(Ya, Y);
    EXPECT_EQ(Za, Z);
    ASSERT_EQ(seen.at.size(), 401u);
    for (std::int64_t i = 0; i <= 400; ++i) {
      EXPECT_EQ(seen.at[static_cast<std::size_t>(i)], i);
      EXPECT_EQ(seen.values[static_cast<std::size_t>(i)], R(i)) << i;
    }
  }
  std::vector<std::int64_t> handed;
  const auto note = [&handed](std::int64_t i, double) { handed.push_back(i); };
  double X = 5, Y = 5, Z = 5;
  EXPECT_THROW(SpectrumToXYZReflAlong(0, S, DoubleArray(400), X, Y, Z, note), OutOfBoundsException);
  EXPECT_TRUE(handed.empty());
  EXPECT_EQ(X, 5.0);
}

TEST_F(ObserverTables, SpectrumToXYZByType) {
  const DoubleArray P = Ramp(), S = Filled(2.0), ones = Filled(1.0), none;
  for (std::int64_t obs : {0, 1}) {
    double Xa, Ya, Za, X, Y, Z;
    SpectrumToXYZIllumAbs(P, obs, Xa, Ya, Za);
    for (std::int64_t type : {0, 1}) {
      SpectrumToXYZ(P, type, obs, none, X, Y, Z);  // the illuminant is not read
      EXPECT_EQ(X, Xa);
      EXPECT_EQ(Y, Ya);
      EXPECT_EQ(Z, Za);
    }
    SpectrumToXYZ(ones, 2, obs, none, X, Y, Z);
    EXPECT_NEAR(Y, 100.0, 1e-12);
    double Xr, Yr, Zr;
    SpectrumToXYZRefl(obs, S, P, Xr, Yr, Zr);
    for (std::int64_t type : {3, 4}) {
      SpectrumToXYZ(P, type, obs, S, X, Y, Z);
      EXPECT_EQ(X, Xr);
      EXPECT_EQ(Y, Yr);
      EXPECT_EQ(Z, Zr);
    }
    for (std::int64_t type : {5, -1}) {
      SpectrumToXYZ(P, type, obs, S, X, Y, Z);
      EXPECT_TRUE(std::isnan(X) && std::isnan(Y) && std::isnan(Z));
    }
    SpectrumToXYZ(P, 3, obs, Filled(0.0), X, Y, Z);
    EXPECT_TRUE(std::isnan(X) && std::isnan(Y) && std::isnan(Z));
    SpectrumToXYZIllumRel(P, Filled(0.0), obs, X, Y, Z);
    EXPECT_TRUE(std::isinf(X) && std::isinf(Y) && std::isinf(Z));
  }
}

TEST_F(ObserverTables, ShortArrayThrowsAndLeavesResults) {
  const DoubleArray S = Filled(1.0), shortA = Filled(1.0, 400);
  double X = -7, Y = -8, Z = -9;
  EXPECT_THROW(SpectrumToXYZRefl(0, S, shortA, X, Y, Z), OutOfBoundsException);
  EXPECT_THROW(SpectrumToXYZRefl(0, shortA, S, X, Y, Z), OutOfBoundsException);
  EXPECT_THROW(SpectrumToXYZIllumAbs(shortA, 0, X, Y, Z), OutOfBoundsException);
  EXPECT_THROW(SpectrumToXYZIllumRel(S, shortA, 1, X, Y, Z), OutOfBoundsException);
  EXPECT_THROW(SpectrumToXYZ(shortA, 2, 0, S, X, Y, Z), OutOfBoundsException);
  EXPECT_EQ(X, -7);
  EXPECT_EQ(Y, -8);
  EXPECT_EQ(Z, -9);
  // Elements past index 400 are ignored.
  DoubleArray longA = Filled(1.0, 500);
  for (int i = 401; i < 500; ++i) longA(i) = 1e9;
  double Xl, Yl, Zl;
  SpectrumToXYZIllumAbs(longA, 0, Xl, Yl, Zl);
  SpectrumToXYZIllumAbs(S, 0, X, Y, Z);
  EXPECT_EQ(Xl, X);
  EXPECT_EQ(Yl, Y);
  EXPECT_EQ(Zl, Z);
}

// Before the tables are filled a reader meets a missing object, and writes nothing.
TEST_F(ObserverTables, UnfilledTableIsMissingObject) {
  const DoubleArray saved = gy64;
  gy64 = DoubleArray();
  const DoubleArray S = Filled(1.0);
  double X = -7, Y = -8, Z = -9;
  EXPECT_THROW(SpectrumToXYZIllumAbs(S, 1, X, Y, Z), NilObjectException);
  EXPECT_THROW(SpectrumToXYZRefl(3, S, S, X, Y, Z), NilObjectException);
  gy64 = saved;
  EXPECT_EQ(X, -7);
  EXPECT_EQ(Y, -8);
  EXPECT_EQ(Z, -9);
  SpectrumToXYZIllumAbs(S, 0, X, Y, Z);  // the 1931 tables are untouched
  EXPECT_GT(Y, 0.0);
}
