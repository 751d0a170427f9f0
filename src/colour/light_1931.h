#pragma once
// The values of a light source or display that are defined on the CIE 1931
// 2° observer alone, whatever observer its other colour values use: the
// correlated colour temperature (CIE S 017 term 17-258: on the CIE 1931
// chromaticity of the stimulus and of the Planckian locus) and illuminance
// or luminance (weighted by V(λ), which is the 1931 ȳ).
#include "platform/checked_array.h"

namespace ColorModule {

struct Light1931 {
  // Absolute tristimulus values of the 1931 observer (Km = 683.002 lm/W):
  // Y is the illuminance in lux of a light, the luminance in cd/m² of a display.
  double X = 0.0, Y = 0.0, Z = 0.0;
  double x = 0.0, y = 0.0;  // chromaticity of X, Y, Z (0, 0 without light)
  double CCT = -1.0;        // Robertson's temperature of x, y in kelvin; -1 when none is found
};

// The 1931 values of an emission spectrum on the 1 nm grid (401 values;
// a shorter one throws OutOfBoundsException).
Light1931 LightOn1931(const DoubleArray& grid);

}  // namespace ColorModule
