// Rules of the reflective measurement window without widgets. Expected values
// come from the documented rules (sample standard deviation, date forms,
// naming masks) worked by hand.
#include "measure/refl_acquisition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/number_format.h"

using namespace ReflAcquisition;

namespace {

struct Series {
  DoubleArray avg{401}, sum{401}, sq{401}, mn{401}, mx{401};
  SeriesArrays arrays() { return {avg, sum, sq, mn, mx}; }
};

// Runs a whole series of one-band readings and returns the finished specimen.
Specimen RunSeries(Series& s, const std::vector<double>& readings) {
  Specimen out;
  for (std::size_t i = 0; i < readings.size(); ++i) AddReading(s.arrays(), &readings[i], 1, i == 0);
  Finish(s.arrays(), 1, static_cast<std::int64_t>(readings.size()), out);
  return out;
}

class Period : public ::testing::Test {
  Platform::ScopedNumberFormat fmt_{Platform::NumberFormat::Period()};
};

}  // namespace

TEST(ReflSeries, MeanMinMaxAndSampleDeviation) {
  struct Case {
    std::vector<double> r;
    double mean, min, max, sd;
  } cases[] = {
      {{0.2, 0.4, 0.3}, 0.3, 0.2, 0.4, 0.1},
      {{0.2, 0.5, 0.3}, 1.0 / 3.0, 0.2, 0.5, std::sqrt((0.38 - 1.0 / 3.0) / 2.0)},
      {{0.2, 0.4}, 0.3, 0.2, 0.4, std::sqrt(0.02)},
      {{0.40, 0.42, 0.44}, 0.42, 0.40, 0.44, 0.02},
      {{0.2, 0.4, 0.6}, 0.4, 0.2, 0.6, 0.2},
      // One reading: the deviation is 0, never 0/0.
      {{0.853}, 0.853, 0.853, 0.853, 0.0},
  };
  for (const Case& c : cases) {
    Series s;
    const Specimen out = RunSeries(s, c.r);
    EXPECT_NEAR(out.DataOriginal(0), c.mean, 1e-12);
    EXPECT_DOUBLE_EQ(out.DataMin(0), c.min);
    EXPECT_DOUBLE_EQ(out.DataMax(0), c.max);
    EXPECT_NEAR(out.DataStdDev(0), c.sd, 1e-12);
    EXPECT_FALSE(std::isnan(out.DataStdDev(0)));
    EXPECT_EQ(s.avg(0), 0.0) << "the running sum is cleared after the statistics";
  }
}

TEST(ReflSeries, EqualReadingsNeverGiveNaN) {
  Series s;
  const Specimen out = RunSeries(s, {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1});
  EXPECT_FALSE(std::isnan(out.DataStdDev(0)));
  EXPECT_NEAR(out.DataStdDev(0), 0.0, 1e-7);
}

TEST(ReflSeries, AFirstReadingRestartsSumsAndExtremesTogether) {
  Series s;
  const double a[] = {5.0, 9.0};
  AddReading(s.arrays(), &a[0], 1, true);
  AddReading(s.arrays(), &a[1], 1, false);
  // An abandoned series: the next first reading starts from nothing.
  const double b = 0.25;
  AddReading(s.arrays(), &b, 1, true);
  EXPECT_EQ(s.avg(0), 0.25);
  EXPECT_EQ(s.sum(0), 0.25);
  EXPECT_EQ(s.sq(0), 0.0625);
  EXPECT_EQ(s.mn(0), 0.25);
  EXPECT_EQ(s.mx(0), 0.25);
}

TEST(ReflSeries, SampleStdDevGuards) {
  EXPECT_EQ(SampleStdDev(0.5, 0.25, 1), 0.0);
  EXPECT_EQ(SampleStdDev(0.0, 0.0, 0), 0.0);
  EXPECT_EQ(SampleStdDev(0.3, 0.0449999999, 2), 0.0);  // radicand below 0 by rounding
  EXPECT_EQ(SampleStdDev(std::numeric_limits<double>::quiet_NaN(), 0.0, 3), 0.0);
  EXPECT_EQ(MeasureCaption(2, 3), "Measure 2 of 3");
}

TEST_F(Period, ProductionDateForms) {
  struct Case {
    const char* in;
    const char* out;  // nullptr: the hint comes back
  } cases[] = {
      {"2021", "2021"},         {"202103", "2021-03"},      {"2021-3", "2021-03"},     {"2021-03", "2021-03"},
      {"20210315", "2021-03-15"}, {"2021-3-15", "2021-03-15"}, {"2021-03-15", "2021-03-15"},
      {"2021-00-15", "2021"},   {"2021-03-00", "2021-03"},  {"2021-02-31", "2021-02-31"}, {"2021-4-31", "2021-04-31"},
      {"2021-13-01", nullptr},  {"1000", nullptr},          {"3000", nullptr},         {"2999", "2999"},
      {"21-3-15", nullptr},     {"", nullptr},              {"abcd", nullptr},         {"2021-ab", nullptr},
      {"2021-03-32", nullptr},  {"2021031", nullptr},       {"2021-03-15x", nullptr},  {"YYYY-MM-DD", nullptr},
  };
  for (const Case& c : cases) {
    const auto got = NormaliseProductionDate(c.in);
    if (c.out == nullptr) EXPECT_FALSE(got.has_value()) << c.in << " gave " << got.value_or("");
    else EXPECT_EQ(got.value_or("<hint>"), c.out) << c.in;
  }
}

TEST_F(Period, NamingSeparatorsDigitsAndAdvance) {
  EXPECT_EQ(SeparatorFor("-"), "-");
  EXPECT_EQ(SeparatorFor("_"), "_");
  EXPECT_EQ(SeparatorFor("space"), " ");
  EXPECT_EQ(SeparatorFor("none"), "");
  EXPECT_EQ(SeparatorFor("::"), "::");

  EXPECT_EQ(ExampleName("Untitled", "-", "0", "1").value(), "Untitled-0");
  EXPECT_EQ(ExampleName("Tile", "", "7", "3").value(), "Tile007");
  EXPECT_EQ(ExampleName("Tile", " ", "1234", "3").value(), "Tile 1234");
  EXPECT_EQ(ExampleName("", "-", "5", "2").value(), "-05");
  EXPECT_FALSE(ExampleName("Tile", "-", "5", "6").has_value());

  struct Case {
    std::int64_t id;
    const char* inc;
    std::int64_t next;
  } cases[] = {{7, "1", 8}, {7, "2.9", 9}, {7, "-1", 6}, {0, "-0.5", 0}, {3, "2.7", 5},
               {4, "1.5", 5}, {4, "-1.5", 2}, {5, "0", 5},  {5, "abc", 5}};
  for (const Case& c : cases) EXPECT_EQ(AdvanceIdNum(c.id, c.inc), c.next) << c.id << " + " << c.inc;
  EXPECT_EQ(FieldInteger("3"), 3);
  EXPECT_EQ(FieldInteger("-2.9"), -2);
}

TEST(ReflDispatch, EXactResultSetsAndXTHGeometries) {
  EXPECT_EQ(EXactResultSet("A", "None"), 0);
  EXPECT_EQ(EXactResultSet("A", "UV-Cut"), 1);
  EXPECT_EQ(EXactResultSet("A", "Polarizer"), 2);
  EXPECT_EQ(EXactResultSet("A", "D65"), -1);
  EXPECT_EQ(EXactResultSet("D50", "UV-Cut"), 0);
  EXPECT_EQ(EXactResultSet("M0+M2+M3", "None"), kEXactCombined);
  EXPECT_EQ(EXactResultSet("D65", "None"), -1);
  EXPECT_EQ(XTHGeometries("Sphere-SCI"), (std::vector<std::int64_t>{0}));
  EXPECT_EQ(XTHGeometries("Sphere-SCE"), (std::vector<std::int64_t>{1}));
  EXPECT_EQ(XTHGeometries("Sphere-SCI+SCE"), (std::vector<std::int64_t>{0, 1}));
  EXPECT_TRUE(XTHGeometries("d/8").empty());
}

TEST_F(Period, RecordTakesFieldsAsTypedAndTheRoutinesDepartures) {
  RecordFields f;
  f.Identifier1 = "";
  f.Identifier2 = " two ";
  f.ProdDate = kProdDateHint;
  f.Surface = "brushed";
  f.InfoNotes = "line 1\nline 2 ";
  f.NMeasure = "3";
  f.Instrument = "ColorEye XTH";
  f.InstrumentGeometry = "Sphere-SCI+SCE";
  f.InstrumentIlluminant = "D65";
  f.SpectrumType = 4;
  RecordVariant v;
  v.suffix = " SCE";
  v.type = 3;
  v.geometry = "Sphere-SCE";
  v.hasRange = true;
  v.start = 380, v.end = 750, v.inc = 10, v.count = 38;
  Specimen s;
  FillRecord(s, f, v, "2024-03-05 14:07:09");
  EXPECT_EQ(s.Id1, " SCE");
  EXPECT_EQ(s.Id2, " two ");
  EXPECT_EQ(s.ProductionDate, "");
  EXPECT_EQ(s.Surface, "brushed");
  EXPECT_EQ(s.Note, "line 1\nline 2 ");
  EXPECT_EQ(s.NMeasurements, 3);
  EXPECT_EQ(s.Type, 3);
  EXPECT_EQ(s.Geometry, "Sphere-SCE");
  EXPECT_EQ(s.InstrIlluminant, "D65");
  EXPECT_EQ(s.Reference, "Absolute");
  EXPECT_EQ(s.NumData, 38);
  EXPECT_EQ(s.DataEnd, 750);
  EXPECT_EQ(s.AcquireDate, "2024-03-05 14:07:09");

  // The common record: App's values, no range (the PR-655 reading sets it).
  Specimen p;
  p.NumData = 101;
  f.ProdDate = "";
  FillRecord(p, f, {}, "d");
  EXPECT_EQ(p.Id1, "");
  EXPECT_EQ(p.Type, 4);
  EXPECT_EQ(p.Geometry, "Sphere-SCI+SCE");
  EXPECT_EQ(p.ProductionDate, "");
  EXPECT_EQ(p.NumData, 101);
}

namespace {

// A reply to "M5" on a 4 nm grid: the accessory number in the second line's
// second field, then one spectral line per grid point with the value in its
// last 9 characters.
std::string PRReply(int accessory, double value, int points = 101, int step = 4) {
  std::string r = "0000,505\r\n0," + std::to_string(accessory) + ",0,0\r\n0,1.0e+01,x\r\n";
  for (int i = 0; i < points; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, " %d,%9.3e", 380 + step * i, value);
    r += line;
    r += "\r\n";
  }
  return r + ">";
}

Specimen Reference(double level, double sd) {
  Specimen ref;
  for (int k = 0; k <= 400; ++k) ref.Data1nm(k) = level;
  for (int i = 0; i < 201; ++i) ref.DataStdDev(i) = sd;
  return ref;
}

}  // namespace

TEST_F(Period, PRReflectanceAgainstTheWhiteReference) {
  const std::vector<std::string> acc{"", "MS-75", "SL-1X"};
  // A measured value twice the reference gives 2.0 (not limited).
  auto r = ParsePRReflReply(PRReply(1, 20.0), acc, 4, 101, Reference(10.0, 1.0), 1.0);
  ASSERT_TRUE(r.ok) << r.message;
  ASSERT_EQ(r.values.size(), 101u);
  EXPECT_DOUBLE_EQ(r.values[0], 2.0);
  EXPECT_DOUBLE_EQ(r.values[100], 2.0);

  // Reference exactly five standard deviations: accepted; four: 0.
  EXPECT_DOUBLE_EQ(ParsePRReflReply(PRReply(1, 5.0), acc, 4, 101, Reference(10.0, 2.0), 0.0).values[3], 0.5);
  EXPECT_EQ(ParsePRReflReply(PRReply(1, 5.0), acc, 4, 101, Reference(10.0, 2.5), 0.0).values[3], 0.0);
  // At the threshold: accepted; below: 0.
  EXPECT_DOUBLE_EQ(ParsePRReflReply(PRReply(1, 5.0), acc, 4, 101, Reference(10.0, 1.0), 10.0).values[7], 0.5);
  EXPECT_EQ(ParsePRReflReply(PRReply(1, 5.0), acc, 4, 101, Reference(10.0, 1.0), 10.5).values[7], 0.0);
  // No reference at all (a zero band) gives 0, never an infinity.
  const auto zero = ParsePRReflReply(PRReply(1, 5.0), acc, 4, 101, Reference(0.0, 0.0), 0.0);
  ASSERT_TRUE(zero.ok);
  EXPECT_EQ(zero.values[0], 0.0);

  // A reply cut short: the missing bands read 0, as in the calibration.
  const auto shortReply = ParsePRReflReply(PRReply(1, 5.0, 50), acc, 4, 101, Reference(10.0, 1.0), 0.0);
  ASSERT_TRUE(shortReply.ok);
  EXPECT_DOUBLE_EQ(shortReply.values[49], 0.5);
  EXPECT_EQ(shortReply.values[50], 0.0);

  // The 2 nm grid reads 201 values.
  auto fine = ParsePRReflReply(PRReply(1, 5.0, 201, 2), acc, 2, 201, Reference(10.0, 1.0), 0.0);
  ASSERT_TRUE(fine.ok);
  EXPECT_EQ(fine.values.size(), 201u);
  EXPECT_DOUBLE_EQ(fine.values[200], 0.5);
}

TEST_F(Period, PRReflectanceRefusals) {
  const std::vector<std::string> acc{"", "MS-75", "SL-1X"};
  const Specimen ref = Reference(10.0, 1.0);
  struct Case {
    std::string reply;
    std::int64_t step, points;
    const char* message;
  };
  const char* const ms75 = "The MS-75 lens must be mounted and selected for reflective measurements.";
  const Case cases[] = {
      {PRReply(2, 5.0), 4, 101, ms75},       // another accessory
      {PRReply(7, 5.0), 4, 101, ms75},       // a number the instrument never listed
      {PRReply(-1, 5.0), 4, 101, ms75},
      {"garbage>", 4, 101, ms75},
      {PRReply(1, 5.0), 0, 0, "Calibrate the instrument on the white tile before measuring reflective specimens."},
  };
  for (const Case& c : cases) {
    const auto r = ParsePRReflReply(c.reply, acc, c.step, c.points, ref, 0.0);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, c.message);
  }
}
