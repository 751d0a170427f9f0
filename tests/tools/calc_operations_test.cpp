// The calculator's arithmetic on small exact spectra. Expected values follow
// from the documented rules (means, sample standard deviations with divisor
// n - 1, left-to-right evaluation), worked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tools/calc_operations.h"

namespace {

// A specimen whose 1 nm spectrum is `v` at every point, with the value `at`
// at index `k` when k >= 0.
Specimen Flat(double v, std::int64_t type = 3, const std::string& id = "", std::int64_t k = -1, double at = 0) {
  Specimen s;
  for (std::int64_t i = 0; i < 401; ++i) s.Data1nm(i) = v;
  if (k >= 0) s.Data1nm(k) = at;
  s.Type = type;
  s.Id1 = id;
  return s;
}

const double kInf = std::numeric_limits<double>::infinity();

TEST(CalcOps, SampleStdDevTable) {
  struct Case {
    std::vector<double> x;
    double mean, sd;
  } cases[] = {
      {{1, 3}, 2, std::sqrt(2.0)},
      {{1, 2, 3}, 2, 1},
      {{1, 2, 3, 4}, 2.5, std::sqrt(5.0 / 3.0)},
      {{1, 2, 6}, 3, std::sqrt(7.0)},
      {{5}, 5, 0},              // one reading has no spread: 0, never NaN
      {{0.1, 0.1, 0.1}, 0.1, 0},  // rounding below zero gives 0
  };
  for (const Case& c : cases) {
    std::vector<Specimen> row;
    for (double v : c.x) row.push_back(Flat(v));
    std::vector<const Specimen*> ptrs;
    for (const Specimen& s : row) ptrs.push_back(&s);
    Specimen R;
    CalcOps::RowAverage(ptrs, R);
    EXPECT_NEAR(R.DataOriginal(200), c.mean, 1e-12);
    EXPECT_NEAR(R.DataStdDev(200), c.sd, 1e-12) << c.x.size();
    EXPECT_FALSE(std::isnan(R.DataStdDev(0)));
    EXPECT_EQ(R.NMeasurements, static_cast<std::int64_t>(c.x.size()));
    EXPECT_EQ(R.Data1nm(400), R.DataOriginal(400));
  }
}

TEST(CalcOps, AverageStopsAtAnotherTypeAndKeepsSpread) {
  Specimen a = Flat(1, 3), b = Flat(2, 3), c = Flat(6, 3), t = Flat(100, 4), d = Flat(50, 3);
  Specimen R;
  std::vector<std::int64_t> before, after;
  EXPECT_EQ(CalcOps::AverageList({&a, &b, &c, &t, &d}, R, [&](std::int64_t i) { before.push_back(i); },
                                 [&](std::int64_t i) { after.push_back(i); }),
            CalcOps::Outcome::Written);
  EXPECT_EQ(R.DataOriginal(7), 3.0);
  EXPECT_EQ(R.DataMin(7), 1.0);
  EXPECT_EQ(R.DataMax(7), 6.0);
  EXPECT_NEAR(R.DataStdDev(7), std::sqrt(7.0), 1e-12);
  EXPECT_EQ(R.Id1, "List1 Average");
  EXPECT_EQ(R.NMeasurements, 3);
  EXPECT_EQ(before, (std::vector<std::int64_t>{0, 1, 2}));
  EXPECT_EQ(after, before);

  Specimen one;
  EXPECT_EQ(CalcOps::AverageList({&a}, one), CalcOps::Outcome::Written);
  EXPECT_EQ(one.NMeasurements, 1);
  EXPECT_EQ(one.DataStdDev(0), 0.0);  // not 0/0
  EXPECT_EQ(one.DataOriginal(0), 1.0);

  Specimen none;
  EXPECT_EQ(CalcOps::AverageList({}, none), CalcOps::Outcome::Nothing);
  EXPECT_TRUE(none.Id1.empty());
}

TEST(CalcOps, ScaleAndNormalizeTable) {
  Specimen src = Flat(0.4, 3, "S", 220, 0.8);  // peak 0.8 at 600 nm
  src.Data1nm(180) = 0.5;                       // 560 nm
  src.Data1nm(120) = 0.25;                      // 500 nm
  struct Case {
    CalcOps::NormMode mode;
    double wl;
    std::string text;
    double at220, at0;
    std::string id;
  } cases[] = {
      {CalcOps::NormMode::Maximum, 0, "", 1.0, 0.5, "S norm. by max."},
      {CalcOps::NormMode::At560, 0, "", 1.6, 0.8, "S norm. by 560"},
      {CalcOps::NormMode::Wavelength, 500.7, "500.7", 3.2, 1.6, "S norm. by 500.7"},
      {CalcOps::NormMode::Wavelength, 780, "780", 2.0, 1.0, "S norm. by 780"},
  };
  for (const Case& c : cases) {
    Specimen R;
    ASSERT_EQ(CalcOps::NormalizeSpectrum(src, c.mode, c.wl, c.text, R), CalcOps::Outcome::Written);
    EXPECT_DOUBLE_EQ(R.DataOriginal(220), c.at220) << c.id;
    EXPECT_DOUBLE_EQ(R.DataOriginal(0), c.at0) << c.id;
    EXPECT_EQ(R.Id1, c.id);
  }
  Specimen untouched;
  EXPECT_EQ(CalcOps::NormalizeSpectrum(src, CalcOps::NormMode::None, 0, "", untouched), CalcOps::Outcome::Nothing);
  EXPECT_EQ(CalcOps::NormalizeSpectrum(src, CalcOps::NormMode::Wavelength, 379.9, "379.9", untouched),
            CalcOps::Outcome::Nothing);
  EXPECT_TRUE(untouched.Id1.empty());

  // All negative: the divisor is the value nearest zero; zeros give NaN.
  Specimen neg = Flat(-2, 3, "N", 10, -0.5), R;
  CalcOps::NormalizeSpectrum(neg, CalcOps::NormMode::Maximum, 0, "", R);
  EXPECT_EQ(R.DataOriginal(10), 1.0);
  EXPECT_EQ(R.DataOriginal(0), 4.0);
  Specimen zero = Flat(0), Z;
  CalcOps::NormalizeSpectrum(zero, CalcOps::NormMode::Maximum, 0, "", Z);
  EXPECT_TRUE(std::isnan(Z.DataOriginal(5)));

  Specimen scaled;
  CalcOps::ScaleSpectrum(Flat(2, 3, ""), 2.5, "2.50", scaled);
  EXPECT_EQ(scaled.DataOriginal(400), 5.0);
  EXPECT_EQ(scaled.Id1, " scaled by 2.50");
}

TEST(CalcOps, ParameterChecks) {
  EXPECT_TRUE(CalcOps::WavelengthAccepted(380));
  EXPECT_TRUE(CalcOps::WavelengthAccepted(780));
  EXPECT_FALSE(CalcOps::WavelengthAccepted(379.9));
  EXPECT_FALSE(CalcOps::WavelengthAccepted(780.1));
  EXPECT_FALSE(CalcOps::FactorAccepted(0));
  EXPECT_FALSE(CalcOps::FactorAccepted(-2));
  EXPECT_TRUE(CalcOps::FactorAccepted(0.001));
}

TEST(CalcOps, CombineTable) {
  using Op = CalcOps::Operation;
  struct Case {
    Op op;
    std::vector<double> v;
    bool guard;
    double expected;
  } cases[] = {
      {Op::Subtract, {10, 4}, true, 6},
      {Op::Divide, {10, 4}, true, 2.5},
      {Op::Divide, {0.25, 0}, true, 2.5e7},      // floor 1e-8
      {Op::Divide, {0.25, 1e-8}, true, 2.5e7},
      {Op::Divide, {0.25, 0.5}, true, 0.5},
      {Op::Divide, {0.25, -0.5}, true, -0.5},    // a real negative divisor is used as it is
      {Op::Subtract, {10, 4, 3}, false, 3},      // left to right
      {Op::Divide, {120, 2, 3}, false, 20},
      {Op::Subtract, {10, 4, 3, 2}, false, 1},
      {Op::Divide, {120, 2, 3, 4}, false, 5},
      {Op::Divide, {0.25, -0.5, 1}, false, -0.5},
      {Op::Multiply, {1e308, 10, 0.1}, false, kInf},  // the first product overflows
      {Op::Multiply, {1e-200, 1e-200, 1e200, 1e200}, false, 0},
      {Op::Divide, {1, 0, 2, 4}, false, kInf},
      {Op::Divide, {-1, 0, 2, 4}, false, -kInf},
      {Op::Add, {1, 2, 3, 4}, false, 10},
  };
  for (const Case& c : cases) {
    std::vector<Specimen> ops;
    for (double v : c.v) ops.push_back(Flat(v));
    std::vector<const Specimen*> ptrs;
    for (const Specimen& s : ops) ptrs.push_back(&s);
    Specimen R;
    ASSERT_EQ(CalcOps::Combine(c.op, ptrs, c.guard, R), CalcOps::Outcome::Written);
    EXPECT_EQ(R.DataOriginal(100), c.expected) << CalcOps::Sign(c.op) << " " << c.v.size();
  }
  // 0 / 0 gives NaN without the floor.
  Specimen z = Flat(0), R;
  CalcOps::Combine(Op::Divide, {&z, &z, &z}, false, R);
  EXPECT_TRUE(std::isnan(R.DataOriginal(0)));
  Specimen n;
  EXPECT_EQ(CalcOps::Combine(Op::None, {&z, &z}, false, n), CalcOps::Outcome::Nothing);
}

TEST(CalcOps, CombineNames) {
  Specimen a = Flat(1, 3, "A"), b = Flat(1, 3, "B"), empty = Flat(1, 3, ""), c = Flat(1, 3, "C"), d = Flat(1, 3, "D");
  struct Case {
    CalcOps::Operation op;
    std::vector<const Specimen*> ops;
    std::string id;
  } cases[] = {
      {CalcOps::Operation::Add, {&a, &b}, "A+B"},
      {CalcOps::Operation::Subtract, {&empty, &b}, "-B"},
      {CalcOps::Operation::Divide, {&a, &empty, &c}, "A//C"},
      {CalcOps::Operation::Multiply, {&a, &b, &c, &d}, "A*B*C*D"},
      {CalcOps::Operation::Subtract, {&a, &empty, &c, &d}, "A--C-D"},
  };
  for (const Case& k : cases) {
    Specimen R;
    CalcOps::Combine(k.op, k.ops, false, R);
    EXPECT_EQ(R.Id1, k.id);
  }
}

// A spectrum measured from `start` to `end` nm by `step` nm, rising by
// `slope` a nanometre, its 1 nm grid made from it as a collection makes it:
// past its range the grid holds 0.
Specimen Measured(std::int64_t start, std::int64_t end, double level, const std::string& id, double slope = 0.001,
                  std::int64_t step = 10) {
  Specimen s;
  s.Id1 = id;
  s.Type = 3;
  s.DataStart = start;
  s.DataEnd = end;
  s.DataInc = step;
  s.NumData = (end - start) / step + 1;
  for (std::int64_t i = 0; i < s.NumData; ++i) s.DataOriginal(i) = level + slope * static_cast<double>(i * step);
  s.Init1nmData();
  return s;
}

// A result covers the wavelengths every one of its sources measured, at
// 1 nm, each value made from the sources' grid values there; past that range
// it holds none (before, every result ran 380-780 nm and fell to 0, or to
// the other operand, where a source had no value).
TEST(CalcOps, ResultsHoldValuesWhereAllTheirSourcesDo) {
  const Specimen a = Measured(380, 730, 0.40, "A");   // a reflectance measured 380-730 nm
  const Specimen b = Measured(400, 780, 0.20, "B");
  // Below zero throughout (a difference), at 1 nm; its largest value is at 780 nm.
  const Specimen neg = Measured(400, 780, -0.9, "N", 0.0015, 1);
  enum class Op { Scale, Normalize, Add, Subtract, Divide3, Average, RowAverage };
  const struct Case {
    const char* name;
    Op op;
    std::vector<const Specimen*> sources;
    std::int64_t first, last;
    // The result's value at grid index j from the sources' grid values there.
    double (*value)(const std::vector<double>& x);
  } cases[] = {
      {"a 380-730 source scaled by 1.01", Op::Scale, {&a}, 380, 730, [](const std::vector<double>& x) { return x[0] * 1.01; }},
      {"380-730 plus 400-780", Op::Add, {&a, &b}, 400, 730, [](const std::vector<double>& x) { return x[0] + x[1]; }},
      {"400-780 minus 380-730", Op::Subtract, {&b, &a}, 400, 730, [](const std::vector<double>& x) { return x[0] - x[1]; }},
      {"three lists divided", Op::Divide3, {&a, &b, &a}, 400, 730,
       [](const std::vector<double>& x) { return x[0] / x[1] / x[2]; }},
      {"the average of those two", Op::Average, {&a, &b}, 400, 730,
       [](const std::vector<double>& x) { return (x[0] + x[1]) / 2; }},
      {"their row average", Op::RowAverage, {&a, &b}, 400, 730,
       [](const std::vector<double>& x) { return (x[0] + x[1]) / 2; }},
      // The largest value where it was measured; the grid's 0 outside that
      // range would be the largest of a spectrum below zero.
      {"normalised by its maximum, below zero", Op::Normalize, {&neg}, 400, 780,
       [](const std::vector<double>& x) { return x[0] / (-0.9 + 0.0015 * 380); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Specimen R;
    CalcOps::Outcome made = CalcOps::Outcome::Nothing;
    switch (c.op) {
      case Op::Scale: made = CalcOps::ScaleSpectrum(*c.sources[0], 1.01, "1.01", R); break;
      case Op::Normalize: made = CalcOps::NormalizeSpectrum(*c.sources[0], CalcOps::NormMode::Maximum, 0, "", R); break;
      case Op::Add: made = CalcOps::Combine(CalcOps::Operation::Add, c.sources, true, R); break;
      case Op::Subtract: made = CalcOps::Combine(CalcOps::Operation::Subtract, c.sources, true, R); break;
      case Op::Divide3: made = CalcOps::Combine(CalcOps::Operation::Divide, c.sources, false, R); break;
      case Op::Average: made = CalcOps::AverageList(c.sources, R); break;
      case Op::RowAverage:
        made = CalcOps::RowAverage(c.sources, R);
        R.Data1nmAvailable = true;
        break;
    }
    ASSERT_EQ(made, CalcOps::Outcome::Written);
    EXPECT_EQ(R.DataStart, c.first);
    EXPECT_EQ(R.DataEnd, c.last);
    EXPECT_EQ(R.DataInc, 1);
    EXPECT_EQ(R.NumData, c.last - c.first + 1);
    if (c.op != Op::RowAverage) CalcOps::CompleteResult(R, 3, 1, "2024-01-02 03:04:05");
    EXPECT_TRUE(R.SamplingProblem().empty()) << R.SamplingProblem();
    for (std::int64_t nm = c.first; nm <= c.last; ++nm) {
      std::vector<double> x;
      for (const Specimen* s : c.sources) x.push_back(s->Data1nm(nm - 380));
      ASSERT_DOUBLE_EQ(R.DataOriginal(nm - c.first), c.value(x)) << nm << " nm";
      ASSERT_EQ(R.Data1nm(nm - 380), R.DataOriginal(nm - c.first)) << nm << " nm";
    }
    const NmRange held = MeasuredRange(R);
    EXPECT_EQ(held.first, c.first);
    EXPECT_EQ(held.last, c.last);
  }
}

// Sources that share no wavelength give no result: the operation names it
// and writes no value. A normalisation at a wavelength its source did not
// measure divides by nothing measured, and is refused the same way.
TEST(CalcOps, NoSharedWavelengthOrDivisorIsRefused) {
  const Specimen a = Measured(380, 560, 0.4, "A"), c = Measured(600, 780, 0.3, "C"), b = Measured(400, 780, 0.2, "B");
  Specimen R;
  EXPECT_EQ(CalcOps::Combine(CalcOps::Operation::Add, {&a, &c}, true, R), CalcOps::Outcome::NoSharedWavelength);
  EXPECT_EQ(R.Id1, "A+C");
  EXPECT_EQ(R.NumData, 0);
  // Each pair meets, the three do not.
  Specimen R3;
  EXPECT_EQ(CalcOps::Combine(CalcOps::Operation::Multiply, {&a, &b, &c}, false, R3),
            CalcOps::Outcome::NoSharedWavelength);
  Specimen avg, row;
  EXPECT_EQ(CalcOps::AverageList({&a, &b, &c}, avg), CalcOps::Outcome::NoSharedWavelength);
  EXPECT_EQ(avg.Id1, "List1 Average");
  EXPECT_EQ(CalcOps::RowAverage({&a, &c}, row), CalcOps::Outcome::NoSharedWavelength);
  // One nanometre in common is a range.
  const Specimen d = Measured(560, 780, 0.1, "D");
  Specimen one;
  ASSERT_EQ(CalcOps::Combine(CalcOps::Operation::Add, {&a, &d}, true, one), CalcOps::Outcome::Written);
  EXPECT_EQ(one.DataStart, 560);
  EXPECT_EQ(one.NumData, 1);

  const struct {
    CalcOps::NormMode mode;
    double wl;
    const Specimen* source;
    CalcOps::Outcome made;
    std::int64_t nm;
  } norms[] = {
      {CalcOps::NormMode::At560, 0, &c, CalcOps::Outcome::DivisorNotMeasured, 560},
      {CalcOps::NormMode::At560, 0, &a, CalcOps::Outcome::Written, 560},  // its last wavelength
      {CalcOps::NormMode::Wavelength, 599.9, &c, CalcOps::Outcome::DivisorNotMeasured, 599},
      {CalcOps::NormMode::Wavelength, 600, &c, CalcOps::Outcome::Written, 600},
      {CalcOps::NormMode::Wavelength, 780, &a, CalcOps::Outcome::DivisorNotMeasured, 780},
  };
  for (const auto& n : norms) {
    Specimen N;
    std::int64_t nm = 0;
    EXPECT_EQ(CalcOps::NormalizeSpectrum(*n.source, n.mode, n.wl, "x", N, &nm), n.made) << n.wl;
    EXPECT_EQ(nm, n.nm);
    if (n.made == CalcOps::Outcome::Written) {
      EXPECT_DOUBLE_EQ(N.DataOriginal(nm - N.DataStart), 1.0);
    } else {
      EXPECT_EQ(N.NumData, 0);
    }
  }
}

// Which computed colour values keep a result. CIECAM02's J, C, h, a and b
// are NaN for a colour of negative luminance, which a difference of spectra
// can be: such a result is kept; an infinity anywhere, or a NaN of any other
// value, still refuses it.
TEST(CalcOps, ColourFiniteKeepsAnUndefinedCiecam02) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* what;
    double Specimen::*field;
    double value;
    bool camNaN;  // J, C, h, a, b all NaN as well
    bool kept;
  } cases[] = {
      {"every value finite", &Specimen::Yt, -10.58, false, true},
      {"CIECAM02 undefined, Y below 0", &Specimen::Yt, -10.58, true, true},
      {"CIECAM02 J infinite", &Specimen::JCAM02, kInf, false, false},
      {"CIECAM02 b infinite", &Specimen::bCAM02, -kInf, true, false},
      {"CIECAM02 undefined, X not a number", &Specimen::Xt, nan, true, false},
      {"CIECAM02 undefined, Z infinite", &Specimen::Zt, kInf, true, false},
      {"L* not a number", &Specimen::Lstar, nan, false, false},
      {"spectral neutrality infinite", &Specimen::SNI, -kInf, false, false},
  };
  for (const auto& c : cases) {
    Specimen R;
    for (double Specimen::*f : {&Specimen::Xt, &Specimen::Yt, &Specimen::Zt, &Specimen::JCAM02, &Specimen::CCAM02,
                                &Specimen::HCAM02, &Specimen::aCAM02, &Specimen::bCAM02})
      R.*f = 1.0;
    if (c.camNaN)
      for (double Specimen::*f : {&Specimen::JCAM02, &Specimen::CCAM02, &Specimen::HCAM02, &Specimen::aCAM02,
                                  &Specimen::bCAM02})
        R.*f = nan;
    R.*c.field = c.value;
    EXPECT_EQ(CalcOps::ColourFinite(R), c.kept) << c.what;
  }
}

TEST(CalcOps, ProgressCaption) { EXPECT_EQ(CalcOps::ProgressCaption(3, 8), "Calculating 3 of 8"); }

}  // namespace

// The message names each refused result in quote marks once, also a name
// that came from a file with its own quote marks.
TEST(CalcOps, RefusalsQuoteEachNameOnce) {
  const struct {
    std::vector<std::string> names;
    std::string listed;
  } cases[] = {
      {{"Grey50"}, "for \"Grey50\"; that result was not added."},
      {{"\"Grey50\"", "\"White90\""}, "for \"Grey50\" and \"White90\"; those results were not added."},
      {{"\"", "a\"b"}, "for \"\"\" and \"a\"b\"; those results were not added."},
  };
  for (const auto& c : cases) {
    CalcOps::Refusals refusals;
    for (const std::string& name : c.names) refusals.Add(name);
    EXPECT_EQ(refusals.Message("Scale by"),
              "Scale by gave values that are not finite numbers (too large, or a division by zero) " + c.listed);
  }
}

// One sentence for each reason a run refused results, each naming them.
TEST(CalcOps, RefusalsSayEachReason) {
  CalcOps::Refusals refusals;
  EXPECT_FALSE(refusals.Refuses(CalcOps::Outcome::Written, "A"));
  EXPECT_FALSE(refusals.Refuses(CalcOps::Outcome::Nothing, "A"));
  EXPECT_TRUE(refusals.empty());
  EXPECT_TRUE(refusals.Refuses(CalcOps::Outcome::NoSharedWavelength, "A+C"));
  EXPECT_EQ(refusals.Message("Add"),
            "Add found no wavelength that all the spectra of \"A+C\" were measured at; that result was not added.");
  EXPECT_TRUE(refusals.Refuses(CalcOps::Outcome::NoSharedWavelength, "B+C"));
  refusals.Add("D+D");
  refusals.Add("E+E", CalcOps::Refusals::Reason::ColourNotFinite);
  EXPECT_EQ(refusals.size(), 4u);
  EXPECT_EQ(refusals.Message("Add"),
            "Add gave values that are not finite numbers (too large, or a division by zero) for \"D+D\"; that result "
            "was not added.\nAdd gave a spectrum for \"E+E\", but its colour values are too large to hold; that "
            "result was not added.\nAdd found no wavelength that all the spectra of \"A+C\" and \"B+C\" were "
            "measured at; those results were not added.");
  CalcOps::Refusals norm;
  EXPECT_TRUE(norm.Refuses(CalcOps::Outcome::DivisorNotMeasured, "C", 560));
  EXPECT_EQ(norm.Message("Normalize"),
            "Normalize found no value at 560 nm, the wavelength to divide by, for \"C\": its spectrum was not "
            "measured there; that result was not added.");
}
