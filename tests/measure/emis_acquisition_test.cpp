// The PR-655/PR-670 reading of an absolute spectrum, shared by the light and
// the monitor measurement windows: which accessory it accepts, the grid it
// takes from each reply, and the values it keeps as the instrument sent them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "measure/emis_acquisition.h"
#include "measure/measure_support.h"

using EmisAcquisition::ParsePREmisReply;
using MeasureTest::M5Reply;

namespace {

// The accessory list of a connected PR-670 (D116): 0 MS-75, 1 CR-670, 2 SL-1X, 3 CR-655.
const std::vector<std::string> kNames{"MS-75", "CR-670", "SL-1X", "CR-655"};
const std::vector<std::string> kLight{"CR-655", "CR-670"};
const std::vector<std::string> kMonitor{"MS-75"};

}  // namespace

TEST(EmisPRReading, OnlyTheAcceptedAccessoriesGiveAReading) {
  struct Case {
    int accessory;
    const std::vector<std::string>* accepted;
    bool ok;
  };
  const Case cases[] = {
      {1, &kLight, true},   {3, &kLight, true},     {0, &kLight, false},  // "MS-75" is no cosine receptor
      {2, &kLight, false},  {-1, &kLight, false},   {99999, &kLight, false},  // numbers outside the list
      {4, &kLight, false},  {0, &kMonitor, true},   {1, &kMonitor, false},
  };
  for (const Case& c : cases) {
    const auto r = ParsePREmisReply(M5Reply(c.accessory, 4, [](int) { return 1.0; }), kNames, *c.accepted, "refused");
    EXPECT_EQ(r.ok, c.ok) << c.accessory;
    EXPECT_EQ(r.message, c.ok ? "" : "refused") << c.accessory;
    EXPECT_EQ(r.values.empty(), !c.ok) << c.accessory;
  }
  // Before a connection the list is empty: nothing is accepted.
  EXPECT_FALSE(ParsePREmisReply(M5Reply(1, 4, [](int) { return 1.0; }), {}, kLight, "x").ok);
}

TEST(EmisPRReading, TheGridComesFromTheSecondWavelengthOfEachReply) {
  const std::string header = "00000,M5\r\n00000,1,0,0\r\n 380,1.000e+00\r\n";
  struct Case {
    std::string line4;
    std::int64_t step, points;
  };
  const Case cases[] = {
      {" 382,1.000e+00\r\n", 2, 201},   {" 384,1.000e+00\r\n", 4, 101},  {"382.0,1.000e+00\r\n", 2, 201},
      {" 382.9 ,1.0\r\n", 2, 201},       {"abc,1.000e+00\r\n", 4, 101},   {"\r\n", 4, 101},
      {" 383,1.000e+00\r\n", 4, 101},
  };
  for (const Case& c : cases) {
    const auto r = ParsePREmisReply(header + c.line4 + ">", kNames, kLight, "x");
    ASSERT_TRUE(r.ok) << c.line4;
    EXPECT_EQ(r.step, c.step) << c.line4;
    EXPECT_EQ(r.points, c.points) << c.line4;
    EXPECT_EQ(static_cast<std::int64_t>(r.values.size()), c.points) << c.line4;
  }
}

TEST(EmisPRReading, ValuesAreTakenUnscaledFromTheLastNineCharacters) {
  for (int step : {2, 4}) {
    const auto r = ParsePREmisReply(M5Reply(3, step, [](int i) { return 2500.0 + i; }), kNames, kLight, "x");
    ASSERT_TRUE(r.ok);
    const std::size_t n = step == 2 ? 201 : 101;
    ASSERT_EQ(r.values.size(), n);
    EXPECT_DOUBLE_EQ(r.values[0], 2500.0);      // 380 nm, no division by 1000
    EXPECT_DOUBLE_EQ(r.values[n - 1], 2500.0 + static_cast<double>(n - 1));  // 780 nm ("2.600e+03" for 2 nm)
  }
  // A short reply leaves the missing wavelengths at 0.
  const auto shortReply = ParsePREmisReply("00000,M5\r\n00000,1,0,0\r\n 380,1.500e+00\r\n 384,2.500e+00\r\n>",
                                           kNames, kLight, "x");
  ASSERT_TRUE(shortReply.ok);
  EXPECT_DOUBLE_EQ(shortReply.values[0], 1.5);
  EXPECT_DOUBLE_EQ(shortReply.values[1], 2.5);
  EXPECT_DOUBLE_EQ(shortReply.values[2], 0.0);
  EXPECT_DOUBLE_EQ(shortReply.values[100], 0.0);
}

TEST(EmisPRReading, AReplyWithoutThe380LineIsReadFromItsStart) {
  // No " 380," anywhere: the values come from the ends of the reply's first lines.
  const std::string reply = "00000,M5\r\n00000,1,0,0\r\n390,7.000e+00\r\n 384,8.000e+00\r\n>";
  const auto r = ParsePREmisReply(reply, kNames, kLight, "x");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.step, 4);
  EXPECT_DOUBLE_EQ(r.values[0], 0.0);  // "00000,M5": last nine characters are no number after the comma
  EXPECT_DOUBLE_EQ(r.values[2], 7.0);
  EXPECT_DOUBLE_EQ(r.values[3], 8.0);
}

TEST(EmisPatchColour, TypedComponentsAreHeldToWhatTheDisplayShows) {
  struct Case {
    const char* typed;
    std::int64_t component;
  };
  const Case cases[] = {{"128", 128}, {"0", 0},   {"255", 255}, {"300", 255}, {"-5", 0},
                        {"abc", 0},   {"", 0},    {"12.9", 12}, {"-0.5", 0},  {"1e9", 255}};
  for (const Case& c : cases) EXPECT_EQ(EmisAcquisition::PatchComponent(c.typed), c.component) << c.typed;
}

TEST(EmisPatchColour, NamesJoinTheComponentsWithTheirSeparators) {
  EXPECT_EQ(EmisAcquisition::RGBName("255", "0", "12", "-", "_"), "R255-G0_B12");
  EXPECT_EQ(EmisAcquisition::RGBName("0", "0", "0", "-", "-"), "R0-G0-B0");
  EXPECT_EQ(EmisAcquisition::RGBName("1", "2", "3", "", " "), "R1G2 B3");
}
