// SPDX-License-Identifier: MIT
#pragma once
// A specimen sampled from `start` to `end` nm by `inc` nm with a smooth,
// positive curve, so that interpolation has no reason to clip: the resampling
// and grid tests' specimen.
#include <cmath>
#include <cstdint>

#include "colour/specimen.h"

namespace ColourTest {

inline Specimen Sampled(std::int64_t start, std::int64_t end, std::int64_t inc) {
  Specimen s;
  s.DataStart = start;
  s.DataEnd = end;
  s.DataInc = inc;
  s.NumData = (end - start) / inc + 1;
  for (std::int64_t k = 0; k < s.NumData; ++k) s.DataOriginal(k) = 0.5 + 0.3 * std::sin(0.02 * double(k * inc));
  return s;
}

}  // namespace ColourTest
