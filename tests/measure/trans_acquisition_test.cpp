// Rules of the transmissive measurement window without widgets: the dark
// bands of the light-box reference, the transmittance of a series and the
// PR-655/PR-670 reading. Expected values are the documented rules worked by
// hand (readings over the light-box mean, clipped at 1; dark below five
// standard deviations or below the threshold).
#include "measure/trans_acquisition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

#include "measure/refl_acquisition.h"

using namespace TransAcquisition;

TEST(TransDarkBand, FiveStandardDeviationsAndTheThreshold) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double r, s, threshold;
    bool dark;
  } cases[] = {
      {10.0, 1.0, 0.0, false},  {5.0, 1.0, 0.0, false},    // exactly five deviations is usable
      {4.99, 1.0, 0.0, true},   {10.0, 2.1, 0.0, true},    // below five
      {10.0, 0.0, 0.0, false},                             // infinite quotient: not below five
      {0.0, 0.0, 0.0, false},   {0.0, 0.0, 0.5, true},     // no quotient: only the threshold decides
      {10.0, 1.0, 10.0, false}, {10.0, 1.0, 10.01, true},  // exactly at the threshold is usable
      {inf, 1.0, 0.0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsDarkBand(c.r, c.s, c.threshold), c.dark) << c.r << " / " << c.s << " thr " << c.threshold;
}

TEST(TransTransmittance, MeanOfTheReadingsOverTheLightBox) {
  struct Case {
    double sum;
    std::int64_t k;
    double r, s, threshold, expected;
  } cases[] = {
      {15.0, 3, 10.0, 1.0, 0.0, 0.5},   // readings 2, 4, 9
      {20.0, 2, 10.0, 1.0, 0.0, 1.0},   // 12 and 8: the mean is clipped, not each reading
      {12.0, 1, 10.0, 1.0, 0.0, 1.0},   // a reading above the light box
      {-1.0, 1, 10.0, 1.0, 0.0, -0.1},  // no clip from below
      {9.0, 1, 10.0, 2.5, 0.0, 0.0},    // dark by its spread
      {9.0, 1, 10.0, 1.0, 11.0, 0.0},   // dark by the threshold
      {5.0, 1, 0.0, 0.0, 0.0, 1.0},     // no calibration: a band that saw light is 1
      {0.0, 1, 0.0, 0.0, 0.0, 0.0},     // ... and one that saw none 0, not NaN
      {-3.0, 1, 0.0, 0.0, 0.0, 0.0},    // ... nor an infinity
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(Transmittance(c.sum, c.k, c.r, c.s, c.threshold), c.expected) << c.sum << " / " << c.r;
}

TEST(TransTransmittance, SeriesStatisticsDescribeTheReadings) {
  // Readings 2, 4, 9 against a light box of 10 ± 1: the spread, minimum and
  // maximum stay in reading units.
  DoubleArray avg(401), sum(401), sq(401), mn(401), mx(401);
  ReflAcquisition::SeriesArrays a{avg, sum, sq, mn, mx};
  const double readings[] = {2.0, 4.0, 9.0};
  for (int i = 0; i < 3; ++i) ReflAcquisition::AddReading(a, &readings[i], 1, i == 0);
  EXPECT_DOUBLE_EQ(Transmittance(avg(0), 3, 10.0, 1.0, 0.0), 0.5);
  EXPECT_EQ(mn(0), 2.0);
  EXPECT_EQ(mx(0), 9.0);
  EXPECT_NEAR(ReflAcquisition::SampleStdDev(sum(0), sq(0), 3), std::sqrt(13.0), 1e-12);
}

namespace {

// A reply to "M5": the accessory number in the second line's second field,
// then one spectral line per grid point with its value in the last 9 characters.
std::string PRReply(int accessory, const std::function<double(int)>& value, int points, int step) {
  std::string r = "0000,505\r\n0," + std::to_string(accessory) + ",0,0\r\n0,1.0e+01,x\r\n";
  for (int i = 0; i < points; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, " %d,%9.3e", 380 + step * i, value(i));
    r += line;
    r += "\r\n";
  }
  return r + ">";
}

const std::vector<std::string> kAccessories{"", "MS-75", "SL-1X"};

}  // namespace

TEST(TransPRReading, BandsAreDividedByTheLightBoxAtTheirWavelength) {
  for (int step : {4, 2}) {
    const int points = step == 4 ? 101 : 201;
    // Data1nm is the wavelength's own level; DataStdDev is read at the band index.
    Specimen ref;
    for (int k = 0; k <= 400; ++k) ref.Data1nm(k) = 100.0 + k;
    for (int i = 0; i < points; ++i) ref.DataStdDev(i) = 1.0;
    ref.DataStdDev(3) = 30.0;  // band 3 alone is dark: 100 + 3·step < 5·30
    const auto t = ParsePRTransReply(PRReply(1, [](int i) { return 50.0 + i; }, points, step), kAccessories, step,
                                     points, ref, 0.0);
    ASSERT_TRUE(t.ok) << t.message;
    ASSERT_EQ(t.values.size(), static_cast<std::size_t>(points));
    for (int i = 0; i < points; ++i) {
      const double expected = i == 3 ? 0.0 : (50.0 + i) / (100.0 + step * i);
      EXPECT_NEAR(t.values[static_cast<std::size_t>(i)], expected, 1e-3 * expected) << "step " << step << " band " << i;
    }
  }
}

TEST(TransPRReading, EachReadingIsClippedAndMissingLinesReadZero) {
  Specimen ref;
  for (int k = 0; k <= 400; ++k) ref.Data1nm(k) = 10.0;
  for (int i = 0; i < 101; ++i) ref.DataStdDev(i) = 1.0;
  const auto high = ParsePRTransReply(PRReply(1, [](int) { return 12.0; }, 101, 4), kAccessories, 4, 101, ref, 0.0);
  const auto low = ParsePRTransReply(PRReply(1, [](int) { return 8.0; }, 101, 4), kAccessories, 4, 101, ref, 0.0);
  ASSERT_TRUE(high.ok && low.ok);
  EXPECT_DOUBLE_EQ(high.values[10], 1.0);
  EXPECT_DOUBLE_EQ(low.values[10], 0.8);
  // Their mean is 0.9, where the i1Pro flow's mean of the readings gives 1.
  EXPECT_DOUBLE_EQ((high.values[10] + low.values[10]) / 2.0, 0.9);
  EXPECT_DOUBLE_EQ(Transmittance(20.0, 2, 10.0, 1.0, 0.0), 1.0);

  const auto shortReply =
      ParsePRTransReply(PRReply(1, [](int) { return 5.0; }, 50, 4), kAccessories, 4, 101, ref, 0.0);
  ASSERT_TRUE(shortReply.ok);
  EXPECT_DOUBLE_EQ(shortReply.values[49], 0.5);
  EXPECT_EQ(shortReply.values[50], 0.0);
  EXPECT_EQ(shortReply.values[100], 0.0);
}

TEST(TransPRReading, Refusals) {
  Specimen ref;
  for (int k = 0; k <= 400; ++k) ref.Data1nm(k) = 10.0;
  auto five = [](int) { return 5.0; };
  struct Case {
    std::string reply;
    std::int64_t step, points;
    const char* message;
  };
  const char* const ms75 = "The MS-75 lens must be mounted and selected for transmissive measurements.";
  const char* const noLightBox = "Calibrate the instrument on the light box before measuring transmissive specimens.";
  const Case cases[] = {
      {PRReply(2, five, 101, 4), 4, 101, ms75},       // another accessory
      {PRReply(7, five, 101, 4), 4, 101, ms75},       // a number the instrument never listed
      {PRReply(-1, five, 101, 4), 4, 101, ms75},
      {"garbage>", 4, 101, ms75},
      {PRReply(1, five, 101, 4), 0, 0, noLightBox},   // never calibrated on the light box
      {PRReply(1, five, 101, 4), 4, 201, noLightBox},
  };
  for (const Case& c : cases) {
    const auto t = ParsePRTransReply(c.reply, kAccessories, c.step, c.points, ref, 0.0);
    EXPECT_FALSE(t.ok);
    EXPECT_EQ(t.message, c.message);
    EXPECT_TRUE(t.values.empty());
  }
}
