#include "colour/specimen.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "colour/ciecam02.h"
#include "colour/conversions.h"
#include "colour/density.h"
#include "colour/dominant_cct.h"
#include "colour/integration.h"
#include "colour/light_1931.h"
#include "colour/observer.h"
#include "colour/resample.h"
#include "colour/rgb_spaces.h"
#include "colour/spec_module.h"
#include "colour/spectral_measures.h"
#include "colour/two_lanes.h"

namespace {

constexpr std::int64_t kGridFirst = 380, kGridLast = 780;

// The samples each resampler needs.
constexpr std::int64_t kSpragueSamples = 6;

// The illuminant's white depends on the observer and the illuminant alone, and
// a collection computes thousands of specimens under one pair. The white of the
// last pair this thread saw is kept, found by the illuminant's values (bit for
// bit), so an edited custom illuminant is never answered with an old white.
void IlluminantWhite(const DoubleArray& illuminant, std::int64_t observer, double& X, double& Y, double& Z) {
  struct Kept {
    bool valid = false;
    std::int64_t observer = 0;
    const double* tables[3] = {};
    std::vector<double> illuminant;
    double X = 0.0, Y = 0.0, Z = 0.0;
  };
  thread_local Kept kept;
  const std::vector<double>& values = illuminant.vec();
  // The observer's tables by their storage: tables set again (or taken away)
  // are worked through again.
  const bool zero = observer == 0;
  const double* tables[3] = {(zero ? ColorModule::gx31 : ColorModule::gx64).data(),
                             (zero ? ColorModule::gy31 : ColorModule::gy64).data(),
                             (zero ? ColorModule::gz31 : ColorModule::gz64).data()};
  const bool same = kept.valid && kept.observer == observer && kept.tables[0] == tables[0] &&
                    kept.tables[1] == tables[1] && kept.tables[2] == tables[2] &&
                    kept.illuminant.size() == values.size() &&
                    (values.empty() ||
                     std::memcmp(kept.illuminant.data(), values.data(), values.size() * sizeof(double)) == 0);
  if (!same) {
    double x = 0.0, y = 0.0, z = 0.0;
    ColorModule::SpectrumToXYZIllumRel(illuminant, illuminant, observer, x, y, z);
    kept.valid = false;
    kept.illuminant = values;
    kept.observer = observer;
    std::copy(tables, tables + 3, kept.tables);
    kept.X = x;
    kept.Y = y;
    kept.Z = z;
    kept.valid = true;
  }
  X = kept.X;
  Y = kept.Y;
  Z = kept.Z;
}

// The largest of the 401 grid values that are numbers, the first of them a
// number: each lane keeps the larger of what it has and what comes (what is
// not a number never replaces it), two lanes to a register, two registers at
// a time, for a maximum any order of comparisons gives.
double LargestOfGrid(const double* g) {
  ColorModule::TwoLanes a = {g[0], g[0]}, b = a;
  for (int i = 1; i + 3 <= 400; i += 4) {
    ColorModule::TwoLanes x, y;
    std::memcpy(&x, g + i, sizeof x);
    std::memcpy(&y, g + i + 2, sizeof y);
    a = x > a ? x : a;
    b = y > b ? y : b;
  }
  a = b > a ? b : a;
  return a[1] > a[0] ? a[1] : a[0];
}

// The plain sum of the grid values and that of the part [range.i0,
// range.i1], both in grid order from +0.0. A value outside the part adds
// +0.0, which changes no such sum (it is never -0.0).
struct GridSums {
  ColorModule::SNIRange range;
  double grid = 0.0;
  double sni = 0.0;
  void operator()(std::int64_t i, double v) {
    grid += v;
    sni += i >= range.i0 && i <= range.i1 ? v : 0.0;
  }
};

// A light's illuminance (a display's luminance) and its colour temperature
// are those of the 1931 observer whatever observer the other values use: both
// are defined on it alone. Worked out in a call of its own, never inlined:
// held inside the colour computation, the 1931 values pushed the running sums
// of the reflective integration's 401-step loop out of their registers, and
// every reflective or transmissive specimen paid for a light's values.
[[gnu::noinline]] void StoreLightOn1931(const DoubleArray& grid, double& photometric, double& cct) {
  const ColorModule::Light1931 l = ColorModule::LightOn1931(grid);
  photometric = l.Y;
  cct = l.CCT;
}

}  // namespace

NmRange MeasuredRange(const Specimen& s) {
  NmRange r;
  if (!s.SamplingProblem().empty()) return r;
  r.first = std::max(r.first, s.DataStart);
  r.last = std::min(r.last, s.DataEnd);
  return r;
}

NmRange SharedMeasuredRange(const std::vector<const Specimen*>& sources) {
  NmRange shared;
  for (const Specimen* s : sources) {
    const NmRange r = MeasuredRange(*s);
    shared.first = std::max(shared.first, r.first);
    shared.last = std::min(shared.last, r.last);
  }
  return shared;
}

std::string Specimen::SamplingProblem() const {
  return SamplingProblem(DataStart, DataEnd, DataInc, NumData, DataOriginal.Count());
}

std::string Specimen::SamplingProblem(std::int64_t start, std::int64_t end, std::int64_t inc, std::int64_t count,
                                      std::int64_t capacity) {
  // Comparisons only until the numbers are known to be small: they come from
  // files, the clipboard and instruments and can be anything.
  // The text only for a refusal: the check runs on every colour computation.
  const auto range = [&] {
    return "from " + std::to_string(start) + " to " + std::to_string(end) + " nm by " + std::to_string(inc) + " nm";
  };
  if (inc <= 0) return "its step of " + std::to_string(inc) + " nm is not a step";
  if (end < start) return "its range " + range() + " ends before it starts";
  const __int128 span = static_cast<__int128>(end) - start;
  if (span > std::numeric_limits<std::int64_t>::max()) return "its range " + range() + " is wider than any spectrum";
  // The first sample at or past 380 nm must lie on the grid.
  const __int128 first = start >= kGridFirst ? start : start + (kGridFirst - static_cast<__int128>(start) + inc - 1) / inc * inc;
  if (first > end || first > kGridLast) return "its spectrum " + range() + " has no sample between 380 and 780 nm";
  if (span / inc + 1 > capacity)
    return "its spectrum " + range() + " needs more values than the " + std::to_string(capacity) + " a spectrum holds";
  const std::int64_t holds = static_cast<std::int64_t>(span / inc + 1);
  // Kept, it would give every colour value of a spectrum of zeros.
  if (!ColorModule::GoesOntoGrid(inc))
    return "its step of " + std::to_string(inc) +
           " nm cannot be resampled onto the 1 nm grid (steps of 1 to 20 nm can)";
  if (inc != 1 && count < kSpragueSamples)
    return "its spectrum " + range() + " has " + std::to_string(count) + " values, too few to interpolate (at least " +
           std::to_string(kSpragueSamples) + ")";
  // The interpolation places the values from the start by the step and its
  // last ones back from the end: more values than the range holds (a file
  // whose wavelength names do not run evenly) would be placed past the grid
  // it fills, which reaches from the range, or 380 to 780 nm, whichever is
  // wider. Refused only where that happens: within it, such a spectrum has
  // always been computed.
  if (inc != 1 && count > holds) {
    const __int128 lo = std::min<__int128>(start, kGridFirst), hi = std::max<__int128>(end, kGridLast);
    if (start + (static_cast<__int128>(count) - 3) * inc - 1 > hi || end - 2 * static_cast<__int128>(inc) < lo)
      return "its spectrum " + range() + " has " + std::to_string(count) + " values, more than the " +
             std::to_string(holds) + " of that range";
  }
  return {};
}

void Specimen::RefuseUnusableSampling() const {
  const std::string problem = SamplingProblem();
  if (!problem.empty()) throw OutOfBoundsException("\"" + Id1 + "\": " + problem);
}

void Specimen::KeepOwnValuesOnly() {
  if (NumData <= 0 || NumData > DataOriginal.Count()) return;
  if (DataOriginal.Count() > NumData) {
    DoubleArray own(NumData);
    std::copy_n(std::as_const(DataOriginal).data(), NumData, own.WritableData());
    DataOriginal = std::move(own);
  }
  // The grid itself, resampled as a plain copy: Data1nm holds the very same
  // 401 values (checked bit for bit, so a grid that came from elsewhere is
  // never replaced by different values).
  if (Data1nmAvailable && DataStart == kGridFirst && DataEnd == kGridLast && DataInc == 1 && NumData == 401 &&
      Data1nm.Count() == 401 && !Data1nm.SharesWith(DataOriginal) &&
      std::memcmp(std::as_const(Data1nm).data(), std::as_const(DataOriginal).data(), 401 * sizeof(double)) == 0) {
    Data1nm.ShareWith(DataOriginal);
    return;
  }
  // Any other grid made from the samples is let go, to be made again from
  // them when read (the release checks that it would come out the same).
  if (Data1nmAvailable && ColorModule::GoesOntoGrid(DataInc) && SamplingProblem().empty())
    Data1nm.Release(DataOriginal, DataStart, DataEnd, DataInc, NumData);
}

void Specimen::MakeWorking() {
  if (DataOriginal.Count() < kMaxValues) DataOriginal.ResizeTo(kMaxValues - 1);
}

std::int64_t Specimen::FirstValueNotFinite() const {
  const std::int64_t n = std::clamp<std::int64_t>(NumData, 0, DataOriginal.Count());
  for (std::int64_t k = 0; k < n; ++k)
    if (!std::isfinite(DataOriginal(k))) return k;
  return -1;
}

std::string Specimen::NotFiniteProblem(std::int64_t valueNumber, const std::string& where) {
  return "value " + std::to_string(valueNumber) + " of its spectrum" + where + " is not a finite number";
}

void Specimen::Init1nmData() {
  if (ColorModule::GoesOntoGrid(DataInc)) {
    // Every check comes before any grid value is written, so a refused
    // spectrum leaves the grid as it was. The original values stay as they
    // were read.
    RefuseUnusableSampling();
    Data1nm.Resample(DataOriginal, DataStart, DataEnd, DataInc, NumData);
  }

  // Of equal peaks the shortest wavelength wins (strictly greater replaces,
  // a value that is not a number never does, and one in the first place
  // stays the peak). Reads go through const access, so a grid shared with
  // DataOriginal stays shared.
  (void)std::as_const(Data1nm)(400);  // the grid holds all 401 values; the search reads unchecked
  const double* grid = std::as_const(Data1nm).data();
  std::int64_t at = 0;
  if (!std::isnan(grid[0])) {
    // The first place that holds the largest value is where the running
    // peak stops: +0.0 and -0.0 count as equal there as they do here.
    const double top = LargestOfGrid(grid);
    while (!(grid[at] == top)) ++at;
  }
  MaxVal1nm = grid[at];
  NmMax1nm = static_cast<double>(380 + at);
  // Marked for every step: a step with no resampling (past 20 nm, 0 or
  // negative) leaves the grid as it was, and resampling it again at every colour
  // computation would change nothing.
  Data1nmAvailable = true;
}

void Specimen::ComputeColorimetry(std::int64_t observerIndex, const DoubleArray& illuminant, bool relative,
                                  const Specimen* relativeReference, bool /*secondFlag*/,
                                  const Specimen* /*secondReference*/, double La, double c, double Nc, double F,
                                  const double matrix[3][3], double inverseGamma, std::int64_t companding) {
  using namespace ColorModule;

  // 1. The number of original values. The sampling is checked before any
  // arithmetic on it; a spectrum that gives no grid values is refused.
  if (DataInc == 0) return;
  RefuseUnusableSampling();
  const std::int64_t n = (DataEnd - DataStart) / DataInc + 1;
  // The part of the measured range on the grid (a spectrum sampled past it is cut).
  const std::int64_t gridStart = DataStart > kGridFirst ? DataStart : kGridFirst;
  const std::int64_t gridEnd = DataEnd < kGridLast ? DataEnd : kGridLast;

  // 2.
  if (!Data1nmAvailable) Init1nmData();

  // 3.
  observer = observerIndex;

  // A grid the collection let go is made for this computation alone: a
  // collection computed again under new settings keeps no grid it read.
  DoubleArray scratch;
  const DoubleArray& grid = std::as_const(Data1nm).Values(scratch);

  // Every original value and grid value read below lies in the arrays, checked
  // once here, so the loops read unchecked.
  if (n > 0) (void)std::as_const(DataOriginal)(n - 1);
  (void)grid(400);
  const double* orig = std::as_const(DataOriginal).data();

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
  IlluminantWhite(illuminant, observerIndex, Xn, Yn, Zn);

  // The plain sum of the grid (step 8) and that of the part the spectral
  // neutrality index reads (step 17), made beside the integration of a
  // reflective or transmissive specimen.
  GridSums sums{SNIRangeOf(gridStart, gridEnd, 1)};
  bool summed = false;

  // 7. Tristimulus values by type; the white of steps 10 to 13.
  double X = 0.0, Y = 0.0, Z = 0.0;
  double Xw = Xn, Yw = Yn, Zw = Zn;
  switch (Type) {
    case 0:
    case 1:
      if (!relative) {
        SpectrumToXYZIllumAbs(grid, observerIndex, X, Y, Z);
        Xt = X;
        Yt = Y;
        Zt = Z;
      } else {
        SpectrumToXYZ(grid, Type, observerIndex, illuminant, X, Y, Z);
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
      SpectrumToXYZ(grid, 2, observerIndex, illuminant, X, Y, Z);
      Xt = X;
      Yt = Y;
      Zt = Z;
      break;
    case 3:
    case 4:
      sums = SpectrumToXYZReflAlong(observerIndex, illuminant, grid, X, Y, Z, sums);
      summed = true;
      Xt = X;
      Yt = Y;
      Zt = Z;
      break;
    default:
      break;  // Xt, Yt, Zt keep their values; X, Y, Z count as 0 below
  }

  const bool light = Type == 0 || Type == 1;

  // 8. Plain sums, no wavelength step factor.
  {
    double r = 0.0;
    for (std::int64_t k = 0; k < n; ++k) r += orig[k];
    Radiometric = r;
    if (!light) Photometric = Y;  // a light's is step 15's
    if (!summed) {
      const double* g = grid.data();
      for (std::int64_t i = 0; i <= 400; ++i) sums.grid += g[i];
    }
    SumSpectrum = sums.grid;
  }
  // Step 17's index, made while its sum is at hand (it reads the grid alone
  // and cannot fail once the sampling has passed) and kept there.
  const bool neutrality = Type == 3 || Type == 4;
  const double sni = neutrality ? SpectrumToSNIFromSum(grid, sums.range, sums.sni) : 0.0;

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
  XYZtouvprime(Xt, Yt, Zt, uprime, vprime);

  // 13. Its L* is step 11's, from the same Y and white.
  XYZtoLuvGivenL(Lstar, Xt, Yt, Zt, Xw, Yw, Zw, ustar, vstar);
  LuvtoChs(Lstar, ustar, vstar, Cstaruv, huv, suv);

  // 14.
  {
    std::int64_t R = 0, G = 0, B = 0;
    RGBClipped = XYZtoRGB(Xt, Yt, Zt, matrix, inverseGamma, companding, R, G, B);
    SpecColor = Color{static_cast<std::uint8_t>(R), static_cast<std::uint8_t>(G), static_cast<std::uint8_t>(B)};
  }

  // 15. Colour temperature of light sources and displays only, with their
  // illuminance or luminance (step 8's photometric value).
  if (light) StoreLightOn1931(grid, Photometric, CCT);

  // 16. Always against the illuminant's white, also for relative values.
  // A colour that gives no light (X + Y + Z not above 0, whose chromaticity
  // step 9 writes as 0, 0) or has no chromaticity at all (a reference of
  // zeros makes x, y no numbers) lies in no direction from the white: it
  // gets no wavelength and no purity, not those of the point 0, 0.
  if (Xt + Yt + Zt > 0.0 && std::isfinite(xc) && std::isfinite(yc)) {
    xytoDomNmPurity(xc, yc, Xn, Yn, Zn, domwave, pe);
  } else {
    domwave = 0.0;
    pe = 0.0;
  }

  // 17. Spectral neutrality of reflective and transmissive specimens only.
  if (neutrality) SNI = sni;

  // 18. All eighteen densities are stored together after the sixth service.
  double d[18];
  SpectrumtoStatusAll(grid, gridStart, gridEnd, 1, d);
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
