#include "colour/light_1931.h"

#include "colour/conversions.h"
#include "colour/dominant_cct.h"
#include "colour/integration.h"

namespace ColorModule {

Light1931 LightOn1931(const DoubleArray& grid) {
  Light1931 l;
  SpectrumToXYZIllumAbs(grid, 0, l.X, l.Y, l.Z);
  XYZtoxy(l.X, l.Y, l.Z, l.x, l.y);
  double T = 0.0;
  if (xytoCCT(l.x, l.y, T)) l.CCT = T;
  return l;
}

}  // namespace ColorModule
