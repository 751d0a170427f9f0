#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "colour/specimen.h"
#include "sampled_specimen.h"

TEST(Specimen, NewSpecimenHoldsSevenZeroArrays) {
  Specimen s, t;
  for (const DoubleArray* a : std::initializer_list<const DoubleArray*>{
           &s.DataOriginal, &s.Data1nm.Values(), &s.DataMax, &s.DataMin, &s.DataStdDev, &s.Data1nmRel, &s.Data1nmRef}) {
    ASSERT_EQ(a->LastIndex(), 400);
    for (double v : *a) EXPECT_EQ(v, 0.0);
  }
  EXPECT_EQ(s.Type, 0);
  EXPECT_EQ(s.observer, 0);
  EXPECT_EQ(s.SpecColor, Color{});
  EXPECT_FALSE(s.DrawWithSpecColor);
  s.Data1nm(0) = 1.0;
  EXPECT_EQ(t.Data1nm(0), 0.0);
  EXPECT_THROW(s.Data1nm(401), OutOfBoundsException);
}

// ---- Resampling onto the 1 nm grid ----------------------------------------

using ColourTest::Sampled;

TEST(SpecimenInit1nmData, SampledRangesLandOnTheirWavelengths) {
  struct Case {
    std::int64_t start, end, inc;
  };
  for (const Case& c : {Case{380, 730, 10}, Case{400, 700, 10}, Case{400, 700, 5}, Case{380, 780, 2},
                        Case{400, 780, 4}}) {
    Specimen s = Sampled(c.start, c.end, c.inc);
    s.Init1nmData();
    EXPECT_TRUE(s.Data1nmAvailable);
    EXPECT_NEAR(s.Data1nm(c.start - 380), s.DataOriginal(0), 1e-12) << c.start << " by " << c.inc;
    EXPECT_EQ(s.Data1nm(c.end - 380), s.DataOriginal(s.NumData - 1));
    for (std::int64_t i = 0; i < c.start - 380; ++i) ASSERT_EQ(s.Data1nm(i), 0.0) << i;
    for (std::int64_t i = c.end - 380 + 1; i <= 400; ++i) ASSERT_EQ(s.Data1nm(i), 0.0) << i;
  }
}

TEST(SpecimenInit1nmData, StepOneCopiesExactlyAndKeepsTheRest) {
  Specimen s = Sampled(400, 700, 1);
  s.DataOriginal(5) = -0.5;
  s.Data1nm.Fill(7.0);  // a grid filled before, for another range
  s.Init1nmData();
  EXPECT_EQ(s.Data1nm(20), s.DataOriginal(0));
  EXPECT_EQ(s.Data1nm(25), -0.5);
  EXPECT_EQ(s.Data1nm(320), s.DataOriginal(300));
  EXPECT_EQ(s.Data1nm(19), 7.0);
  EXPECT_EQ(s.Data1nm(321), 7.0);
  EXPECT_TRUE(s.Data1nmAvailable);
}

TEST(SpecimenInit1nmData, InterpolationClipsNegativesButNotTheLastValue) {
  Specimen s = Sampled(380, 780, 10);
  s.DataOriginal(10) = -0.4;   // 480 nm: its neighbours interpolate below 0
  s.DataOriginal(40) = -0.05;  // 780 nm: copied as it stands
  s.Init1nmData();
  for (std::int64_t i = 0; i < 400; ++i) ASSERT_GE(s.Data1nm(i), 0.0) << i;
  EXPECT_EQ(s.Data1nm(400), -0.05);
}

TEST(SpecimenInit1nmData, UnhandledStepLeavesTheGridAndMarksIt) {
  // A step past 20 nm has no resampling: the grid is left as it was (zeros
  // in a new specimen) and marked filled all the same, so a colour
  // computation does not resample it again (it refuses the spectrum).
  Specimen s = Sampled(380, 780, 25);
  s.Init1nmData();
  EXPECT_TRUE(s.Data1nmAvailable);
  EXPECT_EQ(s.Data1nm, DoubleArray(401));
  EXPECT_EQ(s.NmMax1nm, 380.0);
  EXPECT_EQ(s.MaxVal1nm, 0.0);
  // A grid made for an earlier sampling is kept, and its peak found again.
  Specimen t = Sampled(380, 780, 10);
  t.Init1nmData();
  ASSERT_TRUE(t.Data1nmAvailable);
  const DoubleArray grid = t.Data1nm;
  const double peak = t.MaxVal1nm;
  t.Data1nmAvailable = false;
  t.DataInc = 0;
  t.Init1nmData();
  EXPECT_TRUE(t.Data1nmAvailable);
  EXPECT_EQ(t.Data1nm, grid);
  EXPECT_EQ(t.MaxVal1nm, peak);
}

TEST(SpecimenInit1nmData, RangesPastTheGridAreCutToIt) {
  // Step 1 copies the samples on the grid; the others interpolate over the
  // whole range, so each sample on the grid lands on its wavelength.
  for (auto [start, end, inc] : {std::tuple{379, 700, 1}, std::tuple{400, 781, 1}, std::tuple{300, 700, 1},
                                 std::tuple{375, 775, 10}, std::tuple{380, 790, 10}, std::tuple{360, 830, 5},
                                 std::tuple{340, 800, 10}, std::tuple{372, 788, 4}, std::tuple{378, 790, 2}}) {
    SCOPED_TRACE(std::to_string(start) + ".." + std::to_string(end) + " by " + std::to_string(inc));
    Specimen s = Sampled(start, end, inc);
    const DoubleArray original = s.DataOriginal;
    s.Init1nmData();
    EXPECT_TRUE(s.Data1nmAvailable);
    for (std::int64_t k = 0; k < s.NumData; ++k) {
      const std::int64_t nm = start + k * inc;
      if (nm >= 380 && nm <= 780) { ASSERT_NEAR(s.Data1nm(nm - 380), s.DataOriginal(k), 1e-12) << nm; }
    }
    EXPECT_EQ(s.DataOriginal, original);
  }
}

TEST(SpecimenInit1nmData, SamplingWithNoGridValuesIsRefusedBeforeWriting) {
  for (auto [start, end, inc] : {std::tuple{200, 370, 10}, std::tuple{781, 900, 1}, std::tuple{380, 400, 5}}) {
    Specimen s = Sampled(start, end, inc);
    s.Id1 = "far";
    s.Data1nm.Fill(2.0);
    s.MaxVal1nm = 9;
    try {
      s.Init1nmData();
      ADD_FAILURE() << start << ".." << end << " not refused";
    } catch (const OutOfBoundsException& e) {
      EXPECT_EQ(std::string(e.what()), "\"far\": " + s.SamplingProblem());
    }
    EXPECT_EQ(s.Data1nm, DoubleArray(401, 2.0));
    EXPECT_EQ(s.MaxVal1nm, 9.0);
    EXPECT_FALSE(s.Data1nmAvailable);
  }
}

TEST(SpecimenInit1nmData, PeakIsTheFirstLargestGridValue) {
  struct Case {
    std::vector<std::pair<int, double>> set;  // grid index, value
    double fill;
    double nm, max;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {{{70, 0.9}, {220, 0.9}}, 0.1, 450, 0.9},  // equal peaks: the shorter wavelength
      {{}, -1.0, 380, -1.0},
      {{{120, -0.2}}, -1.0, 500, -0.2},
      {{{400, 0.9}}, 0.1, 780, 0.9},  // at either end of the grid
      {{{0, 0.9}}, 0.1, 380, 0.9},
      {{{1, 0.9}}, 0.1, 381, 0.9},
      {{{397, 0.5}, {398, 0.5}}, 0.1, 777, 0.5},
      {{{120, -0.0}, {130, 0.0}}, -1.0, 500, -0.0},  // +0 is no larger than -0
      {{{120, 0.0}, {130, -0.0}}, -1.0, 500, 0.0},
      {{{50, nan}, {100, 0.9}}, 0.1, 480, 0.9},  // what is no number never replaces the peak
      {{{100, 0.9}, {400, nan}}, 0.1, 480, 0.9},
      {{{0, nan}, {100, 0.9}}, 0.1, 380, nan},   // and one in the first place stays it
  };
  for (const Case& c : cases) {
    Specimen s;
    s.DataStart = 380;
    s.DataEnd = 780;
    s.DataInc = 1;
    s.NumData = 401;
    s.DataOriginal.Fill(c.fill);
    for (auto [i, v] : c.set) s.DataOriginal(i) = v;
    s.Init1nmData();
    EXPECT_EQ(s.NmMax1nm, c.nm);
    EXPECT_EQ(std::memcmp(&s.MaxVal1nm, &c.max, sizeof c.max), 0) << s.MaxVal1nm << " at " << c.nm;
  }
}
