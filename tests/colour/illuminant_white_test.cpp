// The white of the illuminant is worked out once per observer and illuminant
// and kept; an illuminant edited in place (the custom illuminant) or another
// observer gives the new white at once. Whites from CIE 15:2004, Table T.3
// (2°: A 109.85/35.58, D65 95.04/108.88; 10°: A 111.14/35.20), within the
// 0.05 that summing 380-780 nm instead of 360-830 nm allows.
#include <gtest/gtest.h>

#include "colour/density.h"
#include "colour/illuminant_table.h"
#include "colour/observer.h"
#include "colour/specimen.h"

namespace {

DoubleArray Row(std::int64_t row) {
  DoubleArray g(401);
  for (std::int64_t i = 0; i <= 400; ++i) g(i) = ColorModule::gcillum(row, i);
  return g;
}

void Compute(Specimen& s, const DoubleArray& illuminant, std::int64_t observer) {
  static const double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  s.ComputeColorimetry(observer, illuminant, false, nullptr, false, nullptr, 318.31, 0.69, 1.0, 1.0, identity,
                       1.0 / 2.4, 1);
}

}  // namespace

TEST(IlluminantWhite, FollowsTheIlluminantEditedInPlaceAndTheObserver) {
  ColorModule::SetColorDefaults1();
  ColorModule::SetColorDefaults2();
  ColorModule::SetColorDefaults3();
  Specimen s;
  s.Type = 3;
  s.DataStart = 380;
  s.DataEnd = 780;
  s.DataInc = 10;
  s.NumData = 41;
  for (int k = 0; k < 41; ++k) s.DataOriginal(k) = 0.5;

  DoubleArray custom = Row(4);  // D65
  Compute(s, custom, 0);
  EXPECT_NEAR(s.Xn, 95.04, 0.05);
  EXPECT_NEAR(s.Zn, 108.88, 0.05);
  const double xnD65 = s.Xn;

  for (std::int64_t i = 0; i <= 400; ++i) custom(i) = ColorModule::gcillum(0, i);  // now A, same array
  Compute(s, custom, 0);
  EXPECT_NEAR(s.Xn, 109.85, 0.05);
  EXPECT_NEAR(s.Zn, 35.58, 0.05);

  Compute(s, custom, 1);
  EXPECT_NEAR(s.Xn, 111.14, 0.05);
  EXPECT_NEAR(s.Zn, 35.20, 0.05);

  // Back to the first pair: the same white, bit for bit.
  Compute(s, Row(4), 0);
  EXPECT_EQ(s.Xn, xnD65);
}
