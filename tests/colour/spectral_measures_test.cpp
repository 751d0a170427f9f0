// SNI, RMSE and StandardDeviation against their defining formulas and the
// worked examples of their documentation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "colour/spectral_measures.h"
#include "colour/specimen.h"

using ColorModule::RMSE;
using ColorModule::SpectrumToSNI;
using ColorModule::StandardDeviation;

TEST(SpectrumToSNI, ConstantSpectrumScores100) {
  DoubleArray half(401, 0.5);
  EXPECT_EQ(SpectrumToSNI(half, 380, 780, 1), 100.0);  // 0.5·k sums exactly
  DoubleArray seven(401, 0.7);
  EXPECT_NEAR(SpectrumToSNI(seven, 380, 780, 1), 100.0, 1e-11);
  EXPECT_EQ(SpectrumToSNI(seven, 500, 500, 1), 100.0);  // a single point
}

TEST(SpectrumToSNI, AlternatingValuesScore80) {
  // m = 0.5, every |100·(v − m)|³ = 1000, so SNI = 100 − 2·10.
  DoubleArray v(401);
  for (std::int64_t i = 0; i <= 400; ++i) v(i) = (i % 2) ? 0.6 : 0.4;
  EXPECT_NEAR(SpectrumToSNI(v, 380, 779, 1), 80.0, 1e-9);
}

TEST(SpectrumToSNI, IndicesAreTruncatedQuotients) {
  // 385..775 by 10: (5/10, 395/10) truncate to 0 and 39, so element 40 is not read.
  DoubleArray v(41, 0.3);
  v(40) = 50.0;
  EXPECT_NEAR(SpectrumToSNI(v, 385, 775, 10), 100.0, 1e-11);
  EXPECT_THROW(SpectrumToSNI(v, 379, 400, 1), OutOfBoundsException);
  EXPECT_THROW(SpectrumToSNI(v, 380, 800, 1), OutOfBoundsException);
}

// The index from a sum of its part made elsewhere (added in order from 0) is
// the index itself, bit for bit; the part is the truncated quotients.
TEST(SpectrumToSNI, FromItsSumMadeElsewhereIsTheSame) {
  DoubleArray v(401);
  for (std::int64_t i = 0; i <= 400; ++i) v(i) = 0.05 + 0.9 * (0.5 + 0.5 * std::sin(i / 17.0)) + 1e-9 * (i % 11);
  const struct {
    std::int64_t start, end, step;
  } parts[] = {{380, 780, 1}, {400, 700, 1}, {380, 730, 1}, {500, 500, 1}, {385, 775, 10}};
  for (const auto& p : parts) {
    const ColorModule::SNIRange r = ColorModule::SNIRangeOf(p.start, p.end, p.step);
    EXPECT_EQ(r.i0, (p.start - 380) / p.step);
    EXPECT_EQ(r.i1, (p.end - 380) / p.step);
    double sum = 0.0;
    for (std::int64_t k = r.i0; k <= r.i1; ++k) sum += v(k);
    const double a = ColorModule::SpectrumToSNIFromSum(v, r, sum), b = SpectrumToSNI(v, p.start, p.end, p.step);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << p.start << ".." << p.end << ": " << a << " vs " << b;
  }
  EXPECT_THROW(ColorModule::SpectrumToSNIFromSum(DoubleArray(41), ColorModule::SNIRangeOf(380, 800, 1), 1.0),
               OutOfBoundsException);
}

TEST(RMSE, RootMeanSquareOver401GridValues) {
  Specimen a, b;
  for (std::int64_t i = 0; i <= 400; ++i) {
    a.Data1nm(i) = 0.2 + 0.001 * static_cast<double>(i);
    b.Data1nm(i) = a.Data1nm(i) + 0.01;
  }
  EXPECT_EQ(RMSE(a, a), 0.0);
  EXPECT_NEAR(RMSE(a, b), 0.01, 1e-15);
  EXPECT_EQ(RMSE(a, b), RMSE(b, a));
  Specimen c = a;
  c.Data1nm(123) += 0.4;  // one difference d: |d| / √401, the divisor is 401
  EXPECT_NEAR(RMSE(a, c), 0.4 / std::sqrt(401.0), 1e-15);
  c.Data1nm.ResizeTo(399);
  EXPECT_THROW(RMSE(a, c), OutOfBoundsException);
}

// Several grids against one, side by side: each result is the rule's sum of
// the squared differences taken in the grid's order, divided by 401, its
// root, bit for bit (written out here as the rule says), and RMSE's, for any
// count of grids (the side-by-side sums come four and two at a time), of
// values of very different sizes; enough grids in each place of the sums
// side by side that a rounding of its own in any one place shows.
TEST(RMSEOfEach, EachIsTheSumInTheGridsOrderBitForBit) {
  std::uint32_t seed = 2024;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<double>(seed >> 8) / double(1u << 24);
  };
  std::vector<DoubleArray> grids;
  for (int round = 0; round < 6; ++round)
    for (const double size : {1.0, 1e-3, 1e4, 0.37, 1e-7, 5.0, 2e2, 0.01, 1e9}) {
      DoubleArray g(401);
      for (std::int64_t i = 0; i <= 400; ++i) g(i) = size * next();
      grids.push_back(g);
    }
  DoubleArray b(401);
  for (std::int64_t i = 0; i <= 400; ++i) b(i) = next();
  std::vector<double> rules;
  for (const DoubleArray& g : grids) {
    double s = 0.0;
    for (std::int64_t i = 0; i <= 400; ++i) s += (g(i) - b(i)) * (g(i) - b(i));
    rules.push_back(std::sqrt(s / 401.0));
    EXPECT_EQ(RMSE(g, b), rules.back()) << rules.size() - 1;
  }
  for (std::size_t count = 0; count <= grids.size(); ++count) {
    std::vector<const double*> a;
    for (std::size_t j = 0; j < count; ++j) a.push_back(grids[j].data());
    std::vector<double> rmse(count + 1, -1.0);
    ColorModule::RMSEOfEach(a.data(), count, b.data(), rmse.data());
    for (std::size_t j = 0; j < count; ++j)
      EXPECT_EQ(std::memcmp(&rmse[j], &rules[j], sizeof(double)), 0) << count << " grids, grid " << j;
    EXPECT_EQ(rmse[count], -1.0) << "nothing written past the " << count << " results";
  }
}

TEST(StandardDeviation, PopulationFormOverFirstNValues) {
  DoubleArray v{1, 2, 3, 4, 100};
  EXPECT_DOUBLE_EQ(StandardDeviation(v, 4), std::sqrt(1.25));
  EXPECT_EQ(StandardDeviation(v, 1), 0.0);
  EXPECT_EQ(StandardDeviation(v, 2), 0.5);
  EXPECT_TRUE(std::isnan(StandardDeviation(v, 0)));
  EXPECT_THROW(StandardDeviation(v, 6), OutOfBoundsException);
}
