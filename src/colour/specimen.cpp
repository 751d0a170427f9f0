#include "colour/specimen.h"

#include <string>

#include "colour/ciecam02.h"
#include "colour/conversions.h"
#include "colour/density.h"
#include "colour/dominant_cct.h"
#include "colour/integration.h"
#include "colour/resample.h"
#include "colour/rgb_spaces.h"
#include "colour/spec_module.h"
#include "colour/spectral_measures.h"

namespace {

// Refuses a measured range that does not fit the grid before any grid value
// is written, so a failed resampling leaves the grid as it was.
void CheckRangeFitsGrid(std::int64_t start, std::int64_t end) {
  if (start < 380 || end > 780)
    throw OutOfBoundsException("spectrum from " + std::to_string(start) + " to " + std::to_string(end) +
                               " nm does not fit the grid of 380 to 780 nm");
}

}  // namespace

void Specimen::Init1nmData() {
  bool resampled = true;
  switch (DataInc) {
    case 1:
      CheckRangeFitsGrid(DataStart, DataEnd);
      if (DataEnd - DataStart > DataOriginal.LastIndex())
        throw OutOfBoundsException("spectrum from " + std::to_string(DataStart) + " to " + std::to_string(DataEnd) +
                                   " nm holds more values than its array");
      // An exact copy: negative values stay negative; grid values outside the
      // measured range keep what they held.
      (void)Data1nm(400);  // with the checks above, every index below lies in both arrays
      {
        const double* from = DataOriginal.data();
        double* to = Data1nm.data();
        for (std::int64_t w = DataStart; w <= DataEnd; ++w) to[w - 380] = from[w - DataStart];
      }
      break;
    default:
      if (const ColorModule::Resampler resample = ColorModule::ResamplerFor(DataInc)) {
        CheckRangeFitsGrid(DataStart, DataEnd);
        resample(DataOriginal, DataStart, DataEnd, DataInc, NumData, Data1nm);
      } else {
        // A step with no resampling (0, negative, or one no instrument or
        // editor makes): the grid does not hold this spectrum, so it must not
        // be marked as holding it.
        resampled = false;
      }
      break;
  }

  // Of equal peaks the shortest wavelength wins (strictly greater replaces).
  (void)Data1nm(400);  // the grid holds all 401 values; the search reads unchecked
  const double* grid = Data1nm.data();
  double peak = grid[0];
  std::int64_t at = 0;
  for (std::int64_t i = 1; i <= 400; ++i) {
    if (grid[i] > peak) {
      peak = grid[i];
      at = i;
    }
  }
  MaxVal1nm = peak;
  NmMax1nm = static_cast<double>(380 + at);
  Data1nmAvailable = resampled;
}

void Specimen::ComputeColorimetry(std::int64_t observerIndex, const DoubleArray& illuminant, bool relative,
                                  const Specimen* relativeReference, bool /*secondFlag*/,
                                  const Specimen* /*secondReference*/, double La, double c, double Nc, double F,
                                  const double matrix[3][3], double inverseGamma, std::int64_t companding) {
  using namespace ColorModule;

  // 1. Index range of the original data; a range off the grid changes nothing.
  if (DataInc == 0) return;
  const double inc = static_cast<double>(DataInc);
  const std::int64_t gs = SpecModule::TruncToInt64(static_cast<double>(DataStart - 380) / inc);
  const std::int64_t ge = SpecModule::TruncToInt64(static_cast<double>(DataEnd - 380) / inc);
  if (gs < 0 || ge > 400) return;
  const std::int64_t n = ge - gs + 1;

  // 2.
  if (!Data1nmAvailable) Init1nmData();

  // 3.
  observer = observerIndex;

  // Every original value and grid value read below lies in the arrays, checked
  // once here, so the loops read unchecked.
  if (n > 0) (void)DataOriginal(n - 1);
  (void)Data1nm(400);
  const double* orig = DataOriginal.data();

  // 4. Extremes of the original values; of equal maxima the first wins.
  {
    double mx = -9.999999e+99;
    double mn = 9.999999e+99;
    std::int64_t at = 0;
    for (std::int64_t k = 0; k < n; ++k) {
      const double v = orig[k];
      if (v > mx) {
        mx = v;
        at = k;
      }
      if (v < mn) mn = v;
    }
    MaxVal = mx;
    MinVal = mn;
    NmMax = static_cast<double>(DataStart + DataInc * at);
  }

  // 5.
  SDev = StandardDeviation(DataOriginal, n);

  // 6. The illuminant's white, Y = 100.
  SpectrumToXYZIllumRel(illuminant, illuminant, observerIndex, Xn, Yn, Zn);

  // 7. Tristimulus values by type; the white of steps 10 to 13.
  double X = 0.0, Y = 0.0, Z = 0.0;
  double Xw = Xn, Yw = Yn, Zw = Zn;
  switch (Type) {
    case 0:
    case 1:
      if (!relative) {
        SpectrumToXYZIllumAbs(Data1nm, observerIndex, X, Y, Z);
        Xt = X;
        Yt = Y;
        Zt = Z;
      } else {
        SpectrumToXYZ(Data1nm, Type, observerIndex, illuminant, X, Y, Z);
        if (!relativeReference) throw NilObjectException("relative colour values need a reference specimen");
        double Xr = 0.0, Yr = 0.0, Zr = 0.0;
        SpectrumToXYZ(relativeReference->Data1nm, relativeReference->Type, observerIndex, illuminant, Xr, Yr, Zr);
        Xt = (100.0 * X) / Yr;
        Yt = (100.0 * Y) / Yr;
        Zt = (100.0 * Z) / Yr;
        const double f = 100.0 / Yr;
        Xw = f * Xr;
        Yw = Yr * f;
        Zw = f * Zr;
      }
      break;
    case 2:
      SpectrumToXYZ(Data1nm, 2, observerIndex, illuminant, X, Y, Z);
      Xt = X;
      Yt = Y;
      Zt = Z;
      break;
    case 3:
    case 4:
      SpectrumToXYZRefl(observerIndex, illuminant, Data1nm, X, Y, Z);
      Xt = X;
      Yt = Y;
      Zt = Z;
      break;
    default:
      break;  // Xt, Yt, Zt keep their values; X, Y, Z count as 0 below
  }

  // 8. Plain sums, no wavelength step factor.
  {
    double r = 0.0;
    for (std::int64_t k = 0; k < n; ++k) r += orig[k];
    Radiometric = r;
    Photometric = Y;
    const double* grid = Data1nm.data();
    double s = 0.0;
    for (std::int64_t i = 0; i <= 400; ++i) s += grid[i];
    SumSpectrum = s;
  }

  // 9.
  XYZtoxy(Xt, Yt, Zt, xc, yc);

  // 10.
  CIECAM02La = La;
  CIECAM02ccoef = c;
  CIECAM02Nc = Nc;
  CIECAM02F = F;
  XYZtoCIECAM02(Xt, Yt, Zt, Xw, Yw, Zw, La, c, Nc, F, JCAM02, CCAM02, HCAM02, aCAM02, bCAM02);

  // 11.
  XYZtoLab(Xt, Yt, Zt, Xw, Yw, Zw, Lstar, astar, bstar);
  abtoCh(astar, bstar, Cstarab, hab);

  // 12. Its L* is not kept.
  {
    double L = 0.0;
    XYZtoLuvprime(Xt, Yt, Zt, Xw, Yw, Zw, L, uprime, vprime);
  }

  // 13.
  {
    double L = 0.0;
    XYZtoLuv(Xt, Yt, Zt, Xw, Yw, Zw, L, ustar, vstar);
    LuvtoChs(L, ustar, vstar, Cstaruv, huv, suv);
  }

  // 14.
  {
    std::int64_t R = 0, G = 0, B = 0;
    RGBClipped = XYZtoRGB(Xt, Yt, Zt, matrix, inverseGamma, companding, R, G, B);
    SpecColor = Color{static_cast<std::uint8_t>(R), static_cast<std::uint8_t>(G), static_cast<std::uint8_t>(B)};
  }

  // 15. Colour temperature of light sources and displays only.
  if (Type == 0 || Type == 1) {
    double t = 0.0;
    CCT = xytoCCT(xc, yc, t) ? t : -1.0;
  }

  // 16. Always against the illuminant's white, also for relative values.
  xytoDomNmPurity(xc, yc, Xn, Yn, Zn, domwave, pe);

  // 17. Spectral neutrality of reflective and transmissive specimens only.
  if (Type == 3 || Type == 4) SNI = SpectrumToSNI(Data1nm, DataStart, DataEnd, 1);

  // 18. All eighteen densities are stored together after the sixth service.
  double d[18];
  SpectrumtoStatusAll(Data1nm, DataStart, DataEnd, 1, d);
  AdensR = d[0];
  AdensG = d[1];
  AdensB = d[2];
  EdensR = d[3];
  EdensG = d[4];
  EdensB = d[5];
  IdensR = d[6];
  IdensG = d[7];
  IdensB = d[8];
  MdensR = d[9];
  MdensG = d[10];
  MdensB = d[11];
  TdensR = d[12];
  TdensG = d[13];
  TdensB = d[14];
  Vdens = d[15];
  ISO1dens = d[16];
  ISO2dens = d[17];
}
