// Shared helpers of SpecModule and the RGBChart buffer. Expected values come
// from the documented rules of each helper.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "colour/spec_module.h"
#include "colour/specimen.h"
#include "platform/ticks.h"

namespace {

// Collects what the helpers would show in a message box.
struct MessageCatcher {
  std::vector<std::string> texts;
  MessageCatcher() {
    SpecModule::SetMessageSink([this](const std::string& t) { texts.push_back(t); });
  }
  ~MessageCatcher() { SpecModule::SetMessageSink(nullptr); }
};

// A tick counter that advances by one on every reading, and a counted yield.
struct FakeClock {
  std::int64_t now;
  int reads = 0;
  int yields = 0;
  Platform::ScopedTickSource ticks;
  explicit FakeClock(std::int64_t start)
      : now(start), ticks([this] {
          ++reads;
          return now++;
        }) {
    Platform::SetYieldHook([this] { ++yields; });
  }
  ~FakeClock() { Platform::SetYieldHook(nullptr); }
};

}  // namespace

TEST(SpecModuleWait, ReturnsAtFirstReadingNTicksAfterStart) {
  FakeClock clock(1000);
  SpecModule::Wait(60);
  // One reading for the start, then readings 1001..1060: the 60th is the first
  // at least 60 ticks after the start.
  EXPECT_EQ(clock.reads, 61);
  EXPECT_EQ(clock.yields, 60);
}

TEST(SpecModuleWait, ZeroOrNegativeReadsAndYieldsOnce) {
  for (std::int64_t n : {0, -5}) {
    FakeClock clock(0);  // a counter that starts at 0 must still run the body once
    SpecModule::Wait(n);
    EXPECT_EQ(clock.reads, 2) << n;
    EXPECT_EQ(clock.yields, 1) << n;
  }
}

TEST(SpecModuleStatistics, FourReadingsUseSampleDeviation) {
  double mean = 0, mn = 0, mx = 0, dev = 0;
  SpecModule::CalculateStatistics4(1, 2, 3, 4, mean, mn, mx, dev);
  EXPECT_DOUBLE_EQ(mean, 2.5);
  EXPECT_EQ(mn, 1.0);
  EXPECT_EQ(mx, 4.0);
  EXPECT_DOUBLE_EQ(dev, std::sqrt(5.0 / 3.0));
  SpecModule::CalculateStatistics4(0.7, 0.7, 0.7, 0.7, mean, mn, mx, dev);
  EXPECT_EQ(dev, 0.0);
}

TEST(SpecModuleStatistics, ArrayUsesPopulationDeviationAndFixedStarts) {
  DoubleArray v{1, 2, 3, 4, 99};
  struct Case {
    std::int64_t n;
    double mean, mn, mx, dev;
  };
  const Case cases[] = {
      {4, 2.5, 1, 4, std::sqrt(1.25)},
      {1, 1, 1, 1, 0},
      {2, 1.5, 1, 2, 0.5},
  };
  for (const Case& c : cases) {
    double mean = -7, mn = -7, mx = -7, dev = -7;
    SpecModule::CalculateStatistics(c.n, v, mean, mn, mx, dev);
    EXPECT_DOUBLE_EQ(mean, c.mean) << c.n;
    EXPECT_EQ(mn, c.mn) << c.n;
    EXPECT_EQ(mx, c.mx) << c.n;
    EXPECT_DOUBLE_EQ(dev, c.dev) << c.n;
  }
  double mean = 0, mn = 0, mx = 0, dev = -1;
  SpecModule::CalculateStatistics(0, v, mean, mn, mx, dev);
  EXPECT_TRUE(std::isnan(mean));
  EXPECT_EQ(mn, 9999999.9);
  EXPECT_EQ(mx, -99999999.9);
  EXPECT_EQ(dev, 0.0);
}

TEST(SpecModuleStatistics, CountBeyondArrayIsReportedAndWritesNothing) {
  MessageCatcher messages;
  DoubleArray v{1, 2, 3};
  double mean = 11, mn = 12, mx = 13, dev = 14;
  SpecModule::CalculateStatistics(4, v, mean, mn, mx, dev);
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_EQ(messages.texts[0], "Out of bounds error in statistics calculations");
  EXPECT_EQ(mean, 11);
  EXPECT_EQ(mn, 12);
  EXPECT_EQ(mx, 13);
  EXPECT_EQ(dev, 14);
}

TEST(SpecModuleRunningSums, DeviationOfReadingsNeverNaN) {
  SpecModule::ClearRunningSums();
  // Three identical readings of 0.1: sumx2 − sumx²/3 rounds to −3.5e−18, whose
  // square root would be NaN.
  for (int r = 0; r < 3; ++r) SpecModule::AddToRunningSums(7, 0.1);
  EXPECT_EQ(SpecModule::RunningStdDev(7, 3), 0.0);
  // A single reading has deviation 0, not 0/0.
  SpecModule::AddToRunningSums(8, 0.5);
  EXPECT_EQ(SpecModule::RunningStdDev(8, 1), 0.0);
  for (double x : {1.0, 2.0, 3.0, 4.0}) SpecModule::AddToRunningSums(400, x);
  EXPECT_DOUBLE_EQ(SpecModule::RunningStdDev(400, 4), std::sqrt(5.0 / 3.0));
  // A new series starts from zero.
  SpecModule::ClearRunningSums();
  for (std::int64_t j = 0; j <= 400; ++j) {
    ASSERT_EQ(SpecModule::sumx(j), 0.0);
    ASSERT_EQ(SpecModule::sumx2(j), 0.0);
  }
  EXPECT_EQ(SpecModule::sumx.LastIndex(), 400);
}

TEST(SpecModuleText, FindFileExtension) {
  const std::pair<std::string, std::int64_t> cases[] = {
      {"chart.old.png", 10}, {"chart", 0}, {"", 0}, {".png", 1}, {"a.", 2},
      {"\xC3\xA9t\xC3\xA9.png", 4},  // "été.png": positions count characters, not bytes
  };
  for (const auto& [name, pos] : cases) EXPECT_EQ(SpecModule::FindFileExtension(name), pos) << name;
}

TEST(SpecModuleText, SpecimenCountSaysOneInTheSingular) {
  EXPECT_EQ(SpecModule::SpecimenCountCaption(0), "0 specimens");
  EXPECT_EQ(SpecModule::SpecimenCountCaption(1), "1 specimen");
  EXPECT_EQ(SpecModule::SpecimenCountCaption(2), "2 specimens");
  EXPECT_EQ(SpecModule::SpecimenCountCaption(100000), "100000 specimens");
}

TEST(SpecModuleNumbers, Log10IsAQuotientOfNaturalLogarithms) {
  EXPECT_EQ(SpecModule::Log10(100), 2.0);
  EXPECT_EQ(SpecModule::Log10(10), 1.0);
  EXPECT_EQ(SpecModule::Log10(1000), 2.9999999999999996);
  EXPECT_EQ(SpecModule::Log10(1000000), 5.999999999999999);
  EXPECT_EQ(SpecModule::Log10(0), -std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(SpecModule::Log10(-1)));
}

TEST(SpecModuleText, Hex8GivesTheTwoLowestDigits) {
  const std::pair<std::int64_t, const char*> cases[] = {{0, "00"}, {9, "09"}, {16, "10"}, {255, "FF"},
                                                        {256, "00"}, {4660, "34"}, {171, "AB"}};
  for (const auto& [v, text] : cases) EXPECT_EQ(SpecModule::Hex8(v), text) << v;
}

TEST(SpecModuleNumbers, TruncToInt64IsDefinedEverywhere) {
  EXPECT_EQ(SpecModule::TruncToInt64(39.5), 39);
  EXPECT_EQ(SpecModule::TruncToInt64(-0.5), 0);
  EXPECT_EQ(SpecModule::TruncToInt64(-1.9), -1);
  EXPECT_EQ(SpecModule::TruncToInt64(std::nan("")), 0);
  EXPECT_EQ(SpecModule::TruncToInt64(1e300), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(SpecModule::TruncToInt64(-std::numeric_limits<double>::infinity()),
            std::numeric_limits<std::int64_t>::min());
}

TEST(RGBChartBuffer, ResizeKeepsElementsAndReportsFailure) {
  RGBChart::ResizeRGBChart(3);
  EXPECT_EQ(RGBChart::RGBChartRed.Count(), 4);
  EXPECT_EQ(RGBChart::RGBChartGrn.Count(), 4);
  EXPECT_EQ(RGBChart::RGBChartBlu.Count(), 4);
  EXPECT_EQ(RGBChart::RGBChartId.Count(), 4);
  RGBChart::RGBChartRed(1) = 200;
  RGBChart::RGBChartId(1) = "patch";
  RGBChart::ResizeRGBChart(5);
  EXPECT_EQ(RGBChart::RGBChartRed(1), 200);
  EXPECT_EQ(RGBChart::RGBChartId(1), "patch");
  EXPECT_EQ(RGBChart::RGBChartRed(5), 0);
  EXPECT_EQ(RGBChart::RGBChartId(5), "");
  {
    MessageCatcher messages;
    RGBChart::ResizeRGBChart(std::int64_t{1} << 62);  // more than a vector can hold
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], "** Error ** Unable to allocate RGB chart storage.");
  }
  RGBChart::ResizeRGBChart(-1);
  EXPECT_EQ(RGBChart::RGBChartRed.Count(), 0);
  EXPECT_EQ(RGBChart::RGBChartGrn.Count(), 0);
  EXPECT_EQ(RGBChart::RGBChartBlu.Count(), 0);
  EXPECT_EQ(RGBChart::RGBChartId.Count(), 0);
}

// ---- CopySpecimen ----------------------------------------------------------

namespace {

#define COPIED_DOUBLES(X)                                                                                           \
  X(CCT) X(Cstarab) X(astar) X(bstar) X(Xt) X(Yt) X(Zt) X(xc) X(yc) X(Lstar) X(ustar) X(vstar) X(uprime) X(vprime)  \
  X(suv) X(Cstaruv) X(domwave) X(hab) X(huv) X(pe) X(AdensR) X(AdensG) X(AdensB) X(EdensR) X(EdensG) X(EdensB)      \
  X(IdensB) X(IdensG) X(IdensR) X(MdensB) X(MdensG) X(MdensR) X(TdensB) X(TdensG) X(TdensR) X(Vdens) X(ISO1dens)    \
  X(ISO2dens) X(JCAM02) X(CCAM02) X(HCAM02) X(Photometric) X(Radiometric) X(SumSpectrum) X(aCAM02) X(bCAM02) X(Xn) \
  X(Yn) X(Zn)
#define COPIED_TEXTS(X)                                                                                            \
  X(AcquireNote) X(Backing) X(Filter) X(Geometry) X(Id1) X(Id2) X(Id3) X(Instrument) X(Manufacturer) X(Material)   \
  X(Note) X(Originator) X(Reference) X(SerialNumber) X(Surface) X(AcquireDate) X(ProductionDate) X(InstrIlluminant) \
  X(Model) X(Aperture) X(InstrSerNum)
#define COPIED_INTS(X) X(NMeasurements) X(DataEnd) X(DataStart) X(DataInc) X(Type) X(NumData) X(observer)
#define KEPT_DOUBLES(X)                                                                                          \
  X(CIECAM02La) X(CIECAM02ccoef) X(CIECAM02Nc) X(CIECAM02F) X(MaxVal) X(MinVal) X(NmMax) X(MaxVal1nm) X(NmMax1nm) \
  X(SNI) X(SDev) X(CRI8) X(CRI14) X(CQS)
#define KEPT_BOOLS(X) X(Data1nmAvailable) X(RGBClipped) X(CustDefined) X(DrawWithSpecColor)

// Every one of the 105 properties set to a value of its own, none a default.
Specimen Distinct(double base) {
  Specimen s;
  double v = base;
#define SET_D(p) s.p = (v += 1.0);
#define SET_T(p) s.p = std::string(#p) + std::to_string(base);
#define SET_B(p) s.p = true;
  COPIED_DOUBLES(SET_D)
  KEPT_DOUBLES(SET_D)
  COPIED_TEXTS(SET_T)
  KEPT_BOOLS(SET_B)
  s.NMeasurements = 3;
  s.DataStart = 400;
  s.DataEnd = 700;
  s.DataInc = 10;
  s.NumData = 31;
  s.Type = 3;
  s.observer = 1;
  s.IlluminantIndex = 4;
  s.SpecColor = Color{10, 20, 30};
  s.SpotColor = Color{40, 50, 60};
  for (DoubleArray* a : {&s.DataOriginal, &s.Data1nm.Writable(), &s.DataMax, &s.DataMin, &s.DataStdDev,
                         &s.Data1nmRel, &s.Data1nmRef})
    for (std::int64_t i = 0; i <= 400; ++i) (*a)(i) = base + 0.001 * static_cast<double>(i) + (v += 0.5);
  return s;
}

}  // namespace

TEST(CopySpecimen, CopiesThe84PropertiesAndLeavesThe21Others) {
  const Specimen src = Distinct(1000);
  Specimen dst;
  const Specimen fresh;
  SpecModule::CopySpecimen(src, dst);
#define EQ_SRC(p) EXPECT_EQ(dst.p, src.p) << #p;
#define EQ_FRESH(p) EXPECT_EQ(dst.p, fresh.p) << #p;
  COPIED_DOUBLES(EQ_SRC)
  COPIED_TEXTS(EQ_SRC)
  COPIED_INTS(EQ_SRC)
  KEPT_DOUBLES(EQ_FRESH)
  KEPT_BOOLS(EQ_FRESH)
  EXPECT_EQ(dst.IlluminantIndex, 0);
  EXPECT_EQ(dst.SpecColor, src.SpecColor);
  EXPECT_EQ(dst.SpotColor, src.SpotColor);
  EXPECT_EQ(dst.Data1nm, src.Data1nm);
  EXPECT_EQ(dst.Data1nmRel, fresh.Data1nmRel);
  EXPECT_EQ(dst.Data1nmRef, fresh.Data1nmRef);
  // The four original-sampling arrays up to NumData only.
  for (std::int64_t i = 0; i <= 400; ++i) {
    const bool copied = i < src.NumData;
    for (auto a : {&Specimen::DataOriginal, &Specimen::DataMax, &Specimen::DataMin, &Specimen::DataStdDev})
      ASSERT_EQ((dst.*a)(i), copied ? (src.*a)(i) : 0.0) << i;
  }
  // Own arrays: later changes on either side stay on that side.
  Specimen src2 = src;
  SpecModule::CopySpecimen(src2, dst);
  src2.DataOriginal(0) = -1;
  src2.Data1nm(5) = -1;
  src2.Id1 = "changed";
  EXPECT_EQ(dst.DataOriginal(0), src.DataOriginal(0));
  EXPECT_EQ(dst.Data1nm(5), src.Data1nm(5));
  EXPECT_EQ(dst.Id1, src.Id1);
  dst.Data1nm(6) = -2;
  EXPECT_EQ(src2.Data1nm(6), src.Data1nm(6));
}

TEST(CopySpecimen, OntoItselfChangesNothing) {
  Specimen s = Distinct(7);
  const Specimen before = s;
  SpecModule::CopySpecimen(s, s);
#define EQ_BEFORE(p) EXPECT_EQ(s.p, before.p) << #p;
  COPIED_DOUBLES(EQ_BEFORE)
  COPIED_TEXTS(EQ_BEFORE)
  EXPECT_EQ(s.DataOriginal, before.DataOriginal);
  EXPECT_EQ(s.Data1nm, before.Data1nm);
}

TEST(CopySpecimen, NumDataBoundsTheOriginalSampling) {
  // A reused destination keeps its old values from NumData upward; the grid
  // is still copied whole.
  Specimen dst = Distinct(1);
  Specimen src = Distinct(2);
  src.NumData = 0;
  SpecModule::CopySpecimen(src, dst);
  const Specimen old = Distinct(1);
  EXPECT_EQ(dst.DataOriginal, old.DataOriginal);
  EXPECT_EQ(dst.DataStdDev, old.DataStdDev);
  EXPECT_EQ(dst.Data1nm, src.Data1nm);
  EXPECT_EQ(dst.Xt, src.Xt);
  src.NumData = 5;
  SpecModule::CopySpecimen(src, dst);
  EXPECT_EQ(dst.DataMin(4), src.DataMin(4));
  EXPECT_EQ(dst.DataMin(5), old.DataMin(5));
}

TEST(CopySpecimen, MissingSpecimenOrShortArrayFails) {
  Specimen src = Distinct(3);
  const Specimen untouched = src;
  EXPECT_THROW(SpecModule::CopySpecimen(&src, nullptr), NilObjectException);
  EXPECT_EQ(src.Id1, untouched.Id1);
  Specimen dst;
  EXPECT_THROW(SpecModule::CopySpecimen(nullptr, &dst), NilObjectException);
  EXPECT_EQ(dst.Id1, "");
  src.NumData = 402;
  EXPECT_THROW(SpecModule::CopySpecimen(src, dst), OutOfBoundsException);
}
