#pragma once
// Helpers of the lighting tests: the colour tables built once, and light
// sources and reflective specimens made from the program's own tables the
// way a collection window holds them (1 nm data, absolute CIE 1931 values,
// Robertson CCT).
#include <cmath>
#include <functional>
#include <string>

#include "app/app.h"
#include "../collection/colour_setup.h"
#include "colour/conversions.h"
#include "colour/dominant_cct.h"
#include "colour/illuminant_table.h"
#include "colour/integration.h"
#include "colour/light_metrics.h"
#include "colour/observer.h"
#include "colour/specimen.h"

namespace LightingTest {

inline void InitColour() {
  static bool done = false;
  if (done) return;
  done = true;
  ColorModule::SetColorDefaults1();
  ColorModule::SetColorDefaults3();
  ColorModule::SetColorDefaults4();
  ColorModule::SetColorDefaults5();
}

// A light's absolute X, Y, Z, x, y, u', v' and a CCT from those x, y, all
// from its 1 nm data for `observer` (0 CIE 1931 2°, 1 CIE 1964 10°). Under
// 1931 these are a collection's values; under 1964 they stand for a record
// whose CCT was taken from its 10° x, y (a collection's CCT is the 1931 one).
inline void LightValues(Specimen& s, std::int64_t observer);

// A light source with the spectrum `spd` (401 values) and its colour values.
inline Specimen Light(const std::string& id, const DoubleArray& spd) {
  Specimen s;
  s.Id1 = id;
  s.Type = 0;
  s.DataStart = 380;
  s.DataEnd = 780;
  s.DataInc = 1;
  s.NumData = 401;
  for (int i = 0; i <= 400; ++i) s.DataOriginal(i) = s.Data1nm(i) = spd(i);
  LightValues(s, 0);
  return s;
}

inline void LightValues(Specimen& s, std::int64_t observer) {
  double X, Y, Z;
  ColorModule::SpectrumToXYZIllumAbs(s.Data1nm, observer, X, Y, Z);
  s.Xt = X;
  s.Yt = Y;
  s.Zt = Z;
  ColorModule::XYZtoxy(X, Y, Z, s.xc, s.yc);
  s.uprime = 4 * X / (X + 15 * Y + 3 * Z);
  s.vprime = 9 * Y / (X + 15 * Y + 3 * Z);
  double T = -1;
  if (!ColorModule::xytoCCT(s.xc, s.yc, T)) T = -1;
  s.CCT = T;
  s.observer = observer;
}

// Illuminant row r of the program's table (7..18 are F1..F12) as a light source.
inline Specimen IlluminantLight(int row, const std::string& id) {
  DoubleArray spd(401);
  for (int i = 0; i <= 400; ++i) spd(i) = ColorModule::gcillum(row, i);
  return Light(id, spd);
}

inline Specimen PlanckianLight(double T, const std::string& id, double scale = 1.0) {
  DoubleArray spd(401);
  ColorModule::CreatePlanckianIlluminant(T, spd);
  for (double& v : spd.WritableVec()) v *= scale;
  return Light(id, spd);
}

// A reflective specimen whose reflectance at wavelength nm is f(nm).
// Its 1 nm values are f itself, not a resampling.
inline Specimen Reflective(const std::string& id, const std::function<double(int)>& f) {
  Specimen s = CollectionTest::Reflective10nm(id, f);
  for (int i = 0; i <= 400; ++i) s.Data1nm(i) = f(380 + i);
  return s;
}

// A smooth reddish reflectance.
inline double Reddish(int nm) { return 0.08 + 0.6 / (1 + std::exp(-(nm - 600) / 15.0)); }

}  // namespace LightingTest
