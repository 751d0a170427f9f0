// Sprague resampling onto the 1 nm grid. Expected values come from the
// CIE 167:2005 formulation itself (the fifth-degree polynomial through six
// samples, written out below independently of the weight tables), from the
// polynomial-reproduction property of the method, and from the placement rules.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "colour/resample.h"
#include "colour/specimen.h"
#include "upper_halves.h"

namespace {

using Resampler = void (*)(const DoubleArray&, std::int64_t, std::int64_t, std::int64_t, std::int64_t, DoubleArray&);

struct Member {
  const char* name;
  Resampler fn;
  int step;
};

const Member kMembers[] = {{"10nm", ColorModule::Interpolate10To1nm, 10},
                           {"5nm", ColorModule::Interpolate5To1nm, 5},
                           {"4nm", ColorModule::Interpolate4To1nm, 4},
                           {"2nm", ColorModule::Interpolate2To1nm, 2}};

DoubleArray Sample(const std::function<double(double)>& f, double start, double step, int count) {
  DoubleArray v(count);
  for (int i = 0; i < count; ++i) v(i) = f(start + i * step);
  return v;
}

// CIE 167:2005 Sprague polynomial for the interval p0..p1 of the window
// pm2, pm1, p0, p1, p2, p3 at fraction x of the interval.
double SpragueRef(const double* p, double x) {
  const double a0 = p[2];
  const double a1 = (2 * p[0] - 16 * p[1] + 16 * p[3] - 2 * p[4]) / 24;
  const double a2 = (-p[0] + 16 * p[1] - 30 * p[2] + 16 * p[3] - p[4]) / 24;
  const double a3 = (-9 * p[0] + 39 * p[1] - 70 * p[2] + 66 * p[3] - 33 * p[4] + 7 * p[5]) / 24;
  const double a4 = (13 * p[0] - 64 * p[1] + 126 * p[2] - 124 * p[3] + 61 * p[4] - 12 * p[5]) / 24;
  const double a5 = (-5 * p[0] + 25 * p[1] - 50 * p[2] + 50 * p[3] - 25 * p[4] + 5 * p[5]) / 24;
  return a0 + x * (a1 + x * (a2 + x * (a3 + x * (a4 + x * a5))));
}

// Reference resampling of consistent arguments (no clamp): the value at every
// grid point from start to end, with the CIE 167 end extension.
std::vector<double> Reference(const DoubleArray& v, int start, int step, int count) {
  std::vector<double> p(count + 4);
  for (int i = 0; i < count; ++i) p[i + 2] = v(i);
  auto ext = [&](const int* c, int from) {
    double s = 0;
    for (int j = 0; j < 6; ++j) s += c[j] * v(from + j);
    return s / 209;
  };
  const int m2[6] = {884, -1960, 3033, -2648, 1080, -180}, m1[6] = {508, -540, 488, -367, 144, -24};
  const int t0[6] = {-24, 144, -367, 488, -540, 508}, t1[6] = {-180, 1080, -2648, 3033, -1960, 884};
  p[0] = ext(m2, 0);
  p[1] = ext(m1, 0);
  p[count + 2] = ext(t0, count - 6);
  p[count + 3] = ext(t1, count - 6);
  std::vector<double> out(401, 0.0);
  for (int i = 0; i + 1 < count; ++i)
    for (int k = 0; k < step; ++k) out[start - 380 + i * step + k] = SpragueRef(&p[i], double(k) / step);
  out[start - 380 + (count - 1) * step] = v(count - 1);
  return out;
}

TEST(Resample, EveryMemberAgreesWithTheSpraguePolynomialOnRoughData) {
  for (const Member& m : kMembers) {
    const int count = 400 / m.step + 1;
    // Positive, uneven data well away from 0 so the clamp never acts.
    DoubleArray v = Sample([](double l) { return 2.0 + std::sin(l * 0.37) + 0.5 * std::cos(l * 0.051); }, 380, m.step,
                           count);
    DoubleArray out(401);
    m.fn(v, 380, 780, m.step, count, out);
    const std::vector<double> ref = Reference(v, 380, m.step, count);
    for (int k = 0; k <= 400; ++k) EXPECT_NEAR(out(k), ref[k], 1e-13) << m.name << " at " << 380 + k;
  }
}

TEST(Resample, QuarticsAreReproducedWhereTheWindowHoldsOnlySamples) {
  // Sprague interpolation is exact for polynomials up to degree 4 (not 5).
  auto quartic = [](double l) {
    const double x = (l - 580) / 200;
    return 1.0 + 0.3 * x + 0.5 * x * x - 0.2 * x * x * x + 0.4 * x * x * x * x;
  };
  auto quintic = [&](double l) { return quartic(l) + std::pow((l - 580) / 200, 5); };
  for (const Member& m : kMembers) {
    const int count = 400 / m.step + 1;
    DoubleArray out(401);
    m.fn(Sample(quartic, 380, m.step, count), 380, 780, m.step, count, out);
    // Interval i uses samples i-2 .. i+3 only for 2 <= i <= count-4.
    for (int k = 2 * m.step; k < (count - 3) * m.step; ++k)
      EXPECT_NEAR(out(k), quartic(380 + k), 1e-14) << m.name << " at " << 380 + k;
    if (m.step >= 4) {
      m.fn(Sample(quintic, 380, m.step, count), 380, 780, m.step, count, out);
      double worst = 0;
      for (int k = 2 * m.step; k < (count - 3) * m.step; ++k) worst = std::max(worst, std::fabs(out(k) - quintic(380 + k)));
      EXPECT_GT(worst, 1e-12) << m.name << ": the check must be able to see a degree-5 error";
    }
  }
}

TEST(Resample, ConstantsAndLinesAreReproducedOverTheWholeRangeEndsIncluded) {
  for (const Member& m : kMembers) {
    const int count = 400 / m.step + 1;
    DoubleArray out(401);
    m.fn(Sample([](double) { return 0.73; }, 380, m.step, count), 380, 780, m.step, count, out);
    for (int k = 0; k <= 400; ++k) EXPECT_NEAR(out(k), 0.73, 1e-14) << m.name << " at " << 380 + k;
    auto line = [](double l) { return 0.01 + 0.0025 * (l - 380); };
    m.fn(Sample(line, 380, m.step, count), 380, 780, m.step, count, out);
    for (int k = 0; k <= 400; ++k) EXPECT_NEAR(out(k), line(380 + k), 1e-14) << m.name << " at " << 380 + k;
  }
}

TEST(Resample, SamplesLandOnTheirGridPointsAndTheLastOneIsCopiedUnclamped) {
  DoubleArray v(81);
  for (int j = 0; j < 81; ++j) v(j) = (j % 7 == 3) ? -0.2 : 0.1 + 0.01 * j;
  v(80) = -0.375;
  DoubleArray out(401);
  ColorModule::Interpolate5To1nm(v, 380, 780, 5, 81, out);
  for (int j = 0; j < 80; ++j) EXPECT_NEAR(out(5 * j), std::max<double>(v(j), 0.0), 1e-15) << j;
  EXPECT_EQ(out(400), -0.375);
  for (int k = 0; k < 400; ++k) EXPECT_GE(out(k), 0.0) << k;
}

TEST(Resample, NegativeInterpolatedValuesAreExactlyZero) {
  // A dip below zero inside the range.
  DoubleArray v = Sample([](double l) { return 0.3 - 0.5 * std::exp(-std::pow((l - 550) / 20, 2)); }, 380, 10, 41);
  DoubleArray out(401);
  ColorModule::Interpolate10To1nm(v, 380, 780, 10, 41, out);
  const std::vector<double> ref = Reference(v, 380, 10, 41);
  int zeros = 0;
  for (int k = 0; k < 400; ++k) {
    if (ref[k] < 0) {
      EXPECT_EQ(out(k), 0.0) << 380 + k;
      ++zeros;
    } else {
      EXPECT_NEAR(out(k), ref[k], 1e-14) << 380 + k;
    }
  }
  EXPECT_GT(zeros, 10);
}

TEST(Resample, GridOutsideTheDataKeepsZeroAndStartNeedNotBeAligned) {
  DoubleArray out(401, 9.0);
  ColorModule::Interpolate5To1nm(Sample([](double) { return 0.5; }, 400, 5, 61), 400, 700, 5, 61, out);
  for (int k = 0; k <= 400; ++k) EXPECT_EQ(out(k) == 0.0, k < 20 || k > 320) << 380 + k;

  DoubleArray v = Sample([](double l) { return l / 1000; }, 382, 5, 21);
  out.Fill(9.0);
  ColorModule::Interpolate5To1nm(v, 382, 482, 5, 21, out);
  for (int k = 0; k <= 400; ++k) {
    if (k < 2 || k > 102)
      EXPECT_EQ(out(k), 0.0) << k;
    else
      EXPECT_NEAR(out(k), (380 + k) / 1000.0, 1e-15) << k;
  }
  EXPECT_EQ(out(102), v(20));
}

TEST(Resample, TwoNmMidpointIsTheDocumentedSixPointFormula) {
  DoubleArray v = Sample([](double l) { return 1.0 + std::sin(l / 7); }, 380, 2, 201);
  DoubleArray out(401);
  ColorModule::Interpolate2To1nm(v, 380, 780, 2, 201, out);
  for (int i = 2; i <= 197; ++i) {
    const double mid = (3 * v(i - 2) - 25 * v(i - 1) + 150 * v(i) + 150 * v(i + 1) - 25 * v(i + 2) + 3 * v(i + 3)) / 256;
    EXPECT_DOUBLE_EQ(out(2 * i + 1), std::max(mid, 0.0)) << i;
  }
}

TEST(Resample, CountSixIsTheSmallestThatCompletesAndFiveFailsAfterItsFirstIntervals) {
  DoubleArray v = Sample([](double l) { return 1.0 + std::cos(l / 9); }, 380, 5, 6);
  DoubleArray full(401), part(401, 7.0);
  ASSERT_NO_THROW(ColorModule::Interpolate5To1nm(v, 380, 405, 5, 6, full));
  for (int k = 0; k <= 25; ++k) EXPECT_GT(full(k), 0.0) << k;
  EXPECT_THROW(ColorModule::Interpolate5To1nm(v, 380, 400, 5, 5, part), OutOfBoundsException);
  // Intervals 0 and 1 were written before the tail extension failed; their
  // windows are the same as with six samples.
  for (int k = 0; k < 10; ++k) EXPECT_EQ(part(k), full(k)) << k;
  for (int k = 10; k <= 400; ++k) EXPECT_EQ(part(k), 0.0) << k;
}

TEST(Resample, OutOfRangeArgumentsFailWithPartialWritesAsTheyStand) {
  DoubleArray v = Sample([](double) { return 0.5; }, 0, 10, 41);
  DoubleArray out(401, 7.0);
  EXPECT_THROW(ColorModule::Interpolate10To1nm(v, 370, 770, 10, 41, out), OutOfBoundsException);
  for (int k = 0; k <= 400; ++k) EXPECT_EQ(out(k), 0.0) << k;

  out.Fill(7.0);
  EXPECT_THROW(ColorModule::Interpolate10To1nm(v, 390, 790, 10, 41, out), OutOfBoundsException);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(out(k), 0.0) << k;
  for (int k = 10; k <= 400; ++k) EXPECT_NEAR(out(k), 0.5, 1e-15) << k;  // up to the first write past 400

  DoubleArray shortValues = Sample([](double) { return 0.5; }, 0, 10, 30);
  out.Fill(7.0);
  EXPECT_THROW(ColorModule::Interpolate10To1nm(shortValues, 380, 780, 10, 41, out), OutOfBoundsException);
  for (int k = 0; k < 270; ++k) EXPECT_NEAR(out(k), 0.5, 1e-15) << k;  // intervals 0..26 read samples 0..29
  for (int k = 270; k <= 400; ++k) EXPECT_EQ(out(k), 0.0) << k;

  DoubleArray small(400);
  EXPECT_THROW(ColorModule::Interpolate10To1nm(v, 380, 780, 10, 41, small), OutOfBoundsException);
  // Absurd placements fail cleanly instead of overflowing.
  EXPECT_THROW(ColorModule::Interpolate10To1nm(v, INT64_MAX - 5, 780, INT64_MAX, 41, out), OutOfBoundsException);
}

TEST(Resample, CountThatDisagreesWithTheRangeIsPlacedFromBothEnds) {
  auto f = [](double l) { return 1.0 + (l - 380) / 400; };
  DoubleArray out(401, 7.0);
  // Too small: 30 samples but end says 780 nm; intervals 0..26 from 380 nm,
  // the last two intervals and the last sample back from 780 nm.
  ColorModule::Interpolate10To1nm(Sample(f, 380, 10, 41), 380, 780, 10, 30, out);
  for (int k = 270; k < 380; ++k) EXPECT_EQ(out(k), 0.0) << k;
  for (int k = 0; k < 270; ++k) EXPECT_NEAR(out(k), f(380 + k), 1e-14) << k;
  EXPECT_EQ(out(400), Sample(f, 380, 10, 41)(29));
  // Too large: the placement back from `end` overwrites what was placed from `start`.
  DoubleArray v = Sample(f, 380, 10, 41);
  DoubleArray a(401), b(401);
  ColorModule::Interpolate10To1nm(v, 380, 700, 10, 41, a);  // end 700: tail intervals land at 680..700
  ColorModule::Interpolate10To1nm(v, 380, 780, 10, 41, b);
  EXPECT_EQ(a(320), v(40));
  EXPECT_EQ(a(300), b(380));
  EXPECT_EQ(a(315), b(395));
  EXPECT_EQ(a(321), b(321));
}

// --- 3, 6 and 8 nm: weights from the polynomial ---------------------------------

TEST(Resample, ThePolynomialGivesThePrintedTenFiveFourAndTwoNmWeights) {
  // The printed tables are the polynomial's weights reduced by a common
  // factor: equal ratios, weight by weight, at every sub-step.
  for (int step : {10, 5, 4, 2}) {
    for (int k = 0; k < step; ++k) {
      double printed[6], fromPoly[6], dp = 0, dq = 0;
      ASSERT_TRUE(ColorModule::SpragueWeights(step, k, printed, dp));
      ASSERT_TRUE(ColorModule::SpragueWeightsFromPolynomial(step, k, fromPoly, dq));
      for (int j = 0; j < 6; ++j)
        EXPECT_EQ(fromPoly[j] * dp, printed[j] * dq) << step << " nm, sub-step " << k << ", weight " << j;
    }
  }
  // 2 nm midpoint as printed: 3, -25, 150, 150, -25, 3 over 256.
  double w[6], d = 0;
  ASSERT_TRUE(ColorModule::SpragueWeightsFromPolynomial(2, 1, w, d));
  EXPECT_DOUBLE_EQ(w[0] / d, 3.0 / 256);
  EXPECT_DOUBLE_EQ(w[2] / d, 150.0 / 256);
  // Every table's weights add up to its denominator (constants are kept).
  for (int step = 3; step <= 20; ++step) {
    for (int k = 0; k < step; ++k) {
      ASSERT_TRUE(ColorModule::SpragueWeights(step, k, w, d)) << step;
      EXPECT_EQ(w[0] + w[1] + w[2] + w[3] + w[4] + w[5], d) << step << " " << k;
    }
  }
  // No member past 20 nm, nor for no step.
  EXPECT_FALSE(ColorModule::SpragueWeights(21, 0, w, d));
  EXPECT_FALSE(ColorModule::SpragueWeights(0, 0, w, d));
  for (std::int64_t step : {0, 1, 21, 25, 50, -5}) EXPECT_EQ(ColorModule::ResamplerFor(step), nullptr) << step;
  EXPECT_TRUE(ColorModule::GoesOntoGrid(1));
  EXPECT_FALSE(ColorModule::GoesOntoGrid(21));
}

// Every step up to 20 nm without a printed table: the data editor's 3, 6 and
// 8 nm, and the others instruments and programs write.
std::vector<Member> PolynomialMembers() {
  std::vector<Member> m = {{"3nm", ColorModule::Interpolate3To1nm, 3},
                           {"6nm", ColorModule::Interpolate6To1nm, 6},
                           {"8nm", ColorModule::Interpolate8To1nm, 8}};
  for (int step : {7, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20})
    m.push_back({"", ColorModule::ResamplerFor(step), step});
  return m;
}

TEST(Resample, EveryStepWithoutAPrintedTableReproducesAQuarticAndAgreesWithThePolynomial) {
  const std::vector<Member> added = PolynomialMembers();
  auto quartic = [](double l) {
    const double x = (l - 580) / 200;
    return 1.0 + 0.3 * x + 0.5 * x * x - 0.2 * x * x * x + 0.4 * x * x * x * x;
  };
  for (const Member& m : added) {
    ASSERT_NE(m.fn, nullptr) << m.step << " nm";
    const int count = 400 / m.step + 1;  // 380 .. 779, 776 or 780 nm
    const int end = 380 + (count - 1) * m.step;
    DoubleArray v = Sample(quartic, 380, m.step, count);
    DoubleArray out(401, 7.0);
    m.fn(v, 380, end, m.step, count, out);
    for (int k = 2 * m.step; k < (count - 3) * m.step; ++k)
      EXPECT_NEAR(out(k), quartic(380 + k), 1e-13) << m.step << " nm at " << 380 + k;
    const std::vector<double> ref = Reference(v, 380, m.step, count);
    for (int k = 0; k <= end - 380; ++k) EXPECT_NEAR(out(k), ref[k], 1e-13) << m.step << " nm at " << 380 + k;
    for (int k = end - 380 + 1; k <= 400; ++k) EXPECT_EQ(out(k), 0.0) << m.step << " nm beyond the end at " << k;
  }
}

TEST(Resample, SpecimensWithEveryStepUpTo20nmGetTheirGrid) {
  for (int step = 2; step <= 20; ++step) {
    Specimen s;
    s.DataStart = 380;
    s.NumData = 400 / step + 1;
    s.DataEnd = 380 + (s.NumData - 1) * step;
    s.DataInc = step;
    for (int i = 0; i < s.NumData; ++i) s.DataOriginal(i) = 0.5;
    s.Init1nmData();
    EXPECT_TRUE(s.Data1nmAvailable) << step;
    for (int k = 0; k <= s.DataEnd - 380; ++k) EXPECT_NEAR(s.Data1nm(k), 0.5, 1e-14) << step << " at " << k;
  }
}

// --- What a resampling leaves in the processor ---------------------------------
// The 2 to 20 nm members run a copy built for wider vectors where the
// processor has them (AVX2); it returns with the upper halves of the vector
// registers clear (upper_halves.h says why that matters).
#if defined(__x86_64__) && defined(__GNUC__)

using ColourTest::UpperHalves;

TEST(Resample, EveryStepLeavesTheUpperHalvesOfTheVectorRegistersClear) {
  // Without AVX only the baseline copy runs, and nothing can be left in use.
  const bool seen = ColourTest::UpperHalvesSeen();
  for (int step = 2; step <= 20; ++step) {
    const int count = 400 / step + 1;
    const int end = 380 + (count - 1) * step;
    DoubleArray v = Sample([](double l) { return 0.3 + 0.2 * std::sin(l / 40); }, 380, step, count);
    DoubleArray grid(401, 0.0);
    const UpperHalves after =
        ColourTest::UpperHalvesAfter(seen, [&] { ColorModule::ResampleOntoGrid(v, 380, end, step, count, grid); });
    EXPECT_FALSE(after == UpperHalves::InUse) << step << " nm: the upper halves are left in use";
  }
}

#endif

// --- 1.3 nm data --------------------------------------------------------------

TEST(Resample13, ConstantsLinesAndQuarticsAreReproduced) {
  DoubleArray out(401);
  ColorModule::Interpolate1_3To1nm(Sample([](double) { return 0.42; }, 380, 1.3, 309), 380, 781, 1.3, 309, out);
  for (int k = 0; k <= 400; ++k) EXPECT_NEAR(out(k), 0.42, 1e-14) << k;
  auto line = [](double l) { return 0.2 + 0.001 * (l - 380); };
  ColorModule::Interpolate1_3To1nm(Sample(line, 380, 1.3, 309), 380, 781, 1.3, 309, out);
  for (int k = 0; k <= 400; ++k) EXPECT_NEAR(out(k), line(380 + k), 1e-14) << k;
  auto quartic = [](double l) {
    const double x = (l - 580) / 200;
    return 1.0 + 0.3 * x - 0.5 * x * x + 0.2 * x * x * x + 0.4 * x * x * x * x;
  };
  ColorModule::Interpolate1_3To1nm(Sample(quartic, 380, 1.3, 309), 380, 781, 1.3, 309, out);
  for (int k = 3; k <= 396; ++k) EXPECT_NEAR(out(k), quartic(380 + k), 1e-13) << k;
}

TEST(Resample13, LastPointIsSubStepNineOfTheLastIntervalAndArgumentsAreIgnored) {
  DoubleArray v = Sample([](double l) { return 1.5 + std::sin(l / 11); }, 380, 1.3, 309);
  DoubleArray out(401), other(401);
  ColorModule::Interpolate1_3To1nm(v, 380, 781, 1.3, 309, out);
  ColorModule::Interpolate1_3To1nm(v, 0, -5, 17.0, 309, other);
  for (int k = 0; k <= 400; ++k) ASSERT_EQ(out(k), other(k)) << k;
  // 780 nm is fine point 4000 = 13 * 307 + 9: interval 307, window samples 305..308 and the tail extension.
  double p[6];
  for (int j = 0; j < 4; ++j) p[j] = v(305 + j);
  double t0 = 0, t1 = 0;
  const int c0[6] = {-24, 144, -367, 488, -540, 508}, c1[6] = {-180, 1080, -2648, 3033, -1960, 884};
  for (int j = 0; j < 6; ++j) {
    t0 += c0[j] * v(303 + j);
    t1 += c1[j] * v(303 + j);
  }
  p[4] = t0 / 209;
  p[5] = t1 / 209;
  EXPECT_NEAR(out(400), SpragueRef(p, 9.0 / 13), 1e-13);
  // Every 13 nm the grid meets a sample.
  for (int i = 0; 13 * i <= 400; ++i) EXPECT_NEAR(out(13 * i), v(10 * i), 1e-14) << i;
}

TEST(Resample13, ShortDataEndsWithZerosAndTooManySamplesFailLeavingZeros) {
  DoubleArray v = Sample([](double l) { return 0.5 + l / 2000; }, 380, 1.3, 310);
  v(300) = -0.25;  // the last sample of a 301-sample call stays as it is
  DoubleArray out(401, 7.0);
  ColorModule::Interpolate1_3To1nm(v, 380, 781, 1.3, 301, out);
  EXPECT_EQ(out(390), -0.25);
  for (int k = 391; k <= 400; ++k) EXPECT_EQ(out(k), 0.0) << k;

  out.Fill(7.0);
  EXPECT_THROW(ColorModule::Interpolate1_3To1nm(v, 380, 781, 1.3, 310, out), OutOfBoundsException);
  for (int k = 0; k <= 400; ++k) EXPECT_EQ(out(k), 0.0) << k;
  out.Fill(7.0);
  EXPECT_THROW(ColorModule::Interpolate1_3To1nm(v, 380, 781, 1.3, 5, out), OutOfBoundsException);
  for (int k = 0; k <= 400; ++k) EXPECT_EQ(out(k), 0.0) << k;
  DoubleArray small(400);
  EXPECT_THROW(ColorModule::Interpolate1_3To1nm(v, 380, 781, 1.3, 309, small), OutOfBoundsException);
}

}  // namespace
