/*
 * Computes colour rendering, colour quality and colour inconstancy, and keeps the results in
 * parallel arrays, one set for light sources and one for test specimens. A light source is copied,
 * given its 1931 values and CCT, and then rated by RateCRI and RateCQS, which read those values
 * from the stored copy. A test specimen starts without results, and StoreInconstancy fills them
 * once a light source is there to judge it under. The free functions do the colour arithmetic, and
 * the LightingStore methods apply it to one element of the arrays. Display colours are computed
 * once and stored, so they reflect the monitor settings of that moment.
 */
#include "lighting/lighting_store.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "app/app.h"
#include "collection/specimen_clipboard.h"
#include "colour/ciecam02.h"
#include "colour/conversions.h"
#include "colour/illuminant_table.h"
#include "colour/integration.h"
#include "colour/light_1931.h"
#include "colour/light_metrics.h"
#include "colour/rgb_spaces.h"
#include "colour/spec_module.h"
#include "platform/errors.h"

namespace Lighting {
namespace {

// The CIE 1964 10° white of D65 that CMCCON02 works against.
constexpr double kD65W10[3] = {94.81, 100.0, 107.31};

// Clamped before the narrowing cast, which alone would wrap: 260 would become 4 and -3 would
// become 253, where 255 and 0 are wanted.
std::uint8_t Channel(std::int64_t v) { return static_cast<std::uint8_t>(std::clamp<std::int64_t>(v, 0, 255)); }

// Copies one table row into `out`, which must already reach index 400; callers size it once and
// reuse it from sample to sample.
void Row(const CheckedArray2D<double>& table, std::int64_t row, DoubleArray& out) {
  for (std::int64_t i = 0; i <= 400; ++i) out(i) = table(row, i);
}

// A newly grown element holds no specimen until its copy is assigned, so a null pointer raises an
// exception that names what was missing.
const Specimen& Stored(const std::shared_ptr<Specimen>& s, const char* what) {
  if (!s) throw NilObjectException(what);
  return *s;
}

// Every array of a store brought to `count` elements.
template <class... A>
void ResizeAll(std::int64_t count, A&... arrays) {
  (arrays.ResizeTo(count - 1), ...);
}

}  // namespace

// Rounding comes before the choices made by temperature: 4999.6 K becomes 5000 and takes the
// daylight reference, and 999.5 K becomes 1000 and is still rated.
double RoundedCCT(double cct) { return std::round(cct); }

// Both ends belong to the range. NaN fails the comparisons and so does the -1 of a CCT that was
// not found, so callers need no separate test for either.
bool RatedTemperature(double T) { return T >= 1000.0 && T <= 25000.0; }

void ReferenceIlluminant(double T, DoubleArray& spd) {
  if (T < 5000.0)
    ColorModule::CreatePlanckianIlluminant(T, spd);
  else
    ColorModule::CreateDIlluminant(T, spd);
}

namespace {

// Returns the whole result so that LightValues1931 can take the CCT from the same integration,
// while Absolute1931 leaves the specimen's CCT as it was.
ColorModule::Light1931 Store1931(Specimen& s) {
  const ColorModule::Light1931 l = ColorModule::LightOn1931(s.Data1nm);
  s.Xt = l.X;
  s.Yt = l.Y;
  s.Zt = l.Z;
  s.xc = l.x;
  s.yc = l.y;
  // The shared denominator of u' and v'. For X = Y = Z = 100 it is 1900, which gives u' = 400/1900
  // = 0.2105 and v' = 900/1900 = 0.4737.
  const double d = l.X + 15.0 * l.Y + 3.0 * l.Z;
  if (l.X + l.Y + l.Z > 0 && d != 0) {
    s.uprime = 4.0 * l.X / d;
    s.vprime = 9.0 * l.Y / d;
  } else {
    s.uprime = 0;
    s.vprime = 0;
  }
  return l;
}

}  // namespace

void Absolute1931(Specimen& s) { Store1931(s); }

// The temperature a collection shows for the same spectrum, from the same routine.
void LightValues1931(Specimen& s) { s.CCT = Store1931(s).CCT; }

Color DisplayColour(double X, double Y, double Z) {
  std::int64_t R = 0, G = 0, B = 0;
  ColorModule::XYZtoRGB(X, Y, Z, App::MonXYZtoRGB, App::MonInvGamma, 0, R, G, B);
  return Color{Channel(R), Channel(G), Channel(B)};
}

Color AdaptedDisplayColour(double X, double Y, double Z, double Xw, double Yw, double Zw) {
  double Xa = 0, Ya = 0, Za = 0;
  ColorModule::CATCMC2000(X, Y, Z, Xw, Yw, Zw, App::MonWhite[0], App::MonWhite[1], App::MonWhite[2], 1.0, 1000.0,
                          1000.0, Xa, Ya, Za);
  return DisplayColour(Xa, Ya, Za);
}

bool MI_Lab(double T, const DoubleArray& light, const DoubleArray& reflectance, Inconstancy& out) {
  if (!RatedTemperature(T)) return false;
  DoubleArray ref(401);
  ReferenceIlluminant(T, ref);
  const DoubleArray& white = ColorModule::gperfectdiffuser;
  // Xr and Xt belong to the perfect diffuser under the reference and the test light, that is, to
  // the two whites; Xsr and Xst belong to the specimen under the same two lights.
  double Xr, Yr, Zr, Xt, Yt, Zt, Xsr, Ysr, Zsr, Xst, Yst, Zst;
  ColorModule::SpectrumToXYZRefl(0, ref, white, Xr, Yr, Zr);
  ColorModule::SpectrumToXYZRefl(0, light, white, Xt, Yt, Zt);
  ColorModule::SpectrumToXYZRefl(0, ref, reflectance, Xsr, Ysr, Zsr);
  ColorModule::SpectrumToXYZRefl(0, light, reflectance, Xst, Yst, Zst);
  Inconstancy r;
  ColorModule::XYZtoLab(Xsr, Ysr, Zsr, Xr, Yr, Zr, r.Lref, r.aref, r.bref);
  // The colour under the test light is taken against the reference white,
  // unadapted: the index is the colour shift a viewer adapted to the
  // reference would see.
  ColorModule::XYZtoLab(Xst, Yst, Zst, Xr, Yr, Zr, r.Ltest, r.atest, r.btest);
  // The straight-line distance in L*a*b*: differences of 1, 2 and 2 give sqrt(1 + 4 + 4) = 3.
  r.index = std::sqrt((r.Ltest - r.Lref) * (r.Ltest - r.Lref) + (r.atest - r.aref) * (r.atest - r.aref) +
                      (r.btest - r.bref) * (r.btest - r.bref));
  // Unlike the L*a*b* values above, each patch is adapted from the white of its own light, so the
  // pair on screen can look closer than the index suggests.
  r.ref = AdaptedDisplayColour(Xsr, Ysr, Zsr, Xr, Yr, Zr);
  r.test = AdaptedDisplayColour(Xst, Yst, Zst, Xt, Yt, Zt);
  out = r;
  return true;
}

void CMCCON02RGB(const DoubleArray& reflectance, const DoubleArray& light, Color& ref, Color& test) {
  DoubleArray d65(401);
  Row(ColorModule::gcillum, 4, d65);
  double Xs, Ys, Zs, Xd, Yd, Zd, Xw, Yw, Zw;
  ColorModule::SpectrumToXYZRefl(1, light, reflectance, Xs, Ys, Zs);
  ColorModule::SpectrumToXYZRefl(1, d65, reflectance, Xd, Yd, Zd);
  ColorModule::SpectrumToXYZIllumAbs(light, 1, Xw, Yw, Zw);
  // The white arrives in absolute units and is scaled to Y = 100 to match kD65W10: a white of 475,
  // 500, 540 becomes 95, 100, 108.
  const double Xw1 = 100.0 * Xw / Yw, Zw1 = 100.0 * Zw / Yw;
  // F 1 with both adapting luminances 1000 cd/m² is complete adaptation.
  double Xa = 0, Ya = 0, Za = 0;
  ColorModule::CATCMC2000(Xs, Ys, Zs, Xw1, 100.0, Zw1, kD65W10[0], kD65W10[1], kD65W10[2], 1.0, 1000.0, 1000.0, Xa,
                          Ya, Za);
  ref = DisplayColour(Xd, Yd, Zd);
  test = DisplayColour(Xa, Ya, Za);
}

// Needs no reference illuminant, so there is no temperature limit and no failure result: a light
// source that MI_Lab turns down still gets an index here.
Inconstancy CMCCON02Inconstancy(const DoubleArray& reflectance, const DoubleArray& light) {
  Inconstancy r;
  r.index = ColorModule::CMCCON02(reflectance, light, 1.0, 1.0, r.Lref, r.aref, r.bref, r.Ltest, r.atest, r.btest);
  CMCCON02RGB(reflectance, light, r.ref, r.test);
  return r;
}

// ---- Stores ----

bool LightingStore::ResizeCRIStorage(std::int64_t n) {
  // Read before anything grows, because cri_spec is itself the first array resized and LightCount
  // would then no longer give the size to go back to.
  const std::int64_t before = LightCount();
  auto resize = [&](std::int64_t count) {
    ResizeAll(count, cri_spec, cct, cct_ref, cri8, cri14, cri_r, cri_rgb_test, cri_rgb_ref, duv, CRIdEab, Q, Qa, Qf,
              Qp, Qg, cqs_rgb_test, cqs_rgb_ref, CQSdEab, Lsref, asref, bsref, Lstest, astest, bstest);
  };
  try {
    resize(before + n);
    return true;
  } catch (const std::exception&) {
    // Every array back to one size, so no light source is left half made.
    resize(before);
    ShowMessage("** Error ** Unable to allocate CRI storage.");
    return false;
  }
}

// An array added to the test-specimen store must also join the lists here and in
// ClearTestSpecimens, or its length falls out of step with test_spec.
bool LightingStore::ResizeTestStorage(std::int64_t n) {
  const std::int64_t before = TestCount();
  auto resize = [&](std::int64_t count) {
    ResizeAll(count, test_spec, test_mi, test_Ls_ref, test_as_ref, test_bs_ref, test_rgb_ref, test_Ls_test,
              test_as_test, test_bs_test, test_rgb_test);
  };
  try {
    resize(before + n);
    return true;
  } catch (const std::exception&) {
    resize(before);
    ShowMessage("** Error ** Unable to allocate test specimen storage.");
    return false;
  }
}

// The list of arrays must match the one in ResizeCRIStorage. A count of 0 reaches ResizeTo as the
// upper bound -1, which stands for no elements.
void LightingStore::ClearLightSources() {
  ResizeAll(0, cri_spec, cct, cct_ref, cri8, cri14, cri_r, cri_rgb_test, cri_rgb_ref, duv, CRIdEab, Q, Qa, Qf, Qp, Qg,
            cqs_rgb_test, cqs_rgb_ref, CQSdEab, Lsref, asref, bsref, Lstest, astest, bstest);
  // The test specimens' inconstancy was found under a cleared source: they
  // hold none until a source is selected again, as when they were added.
  for (CheckedArray<double>* a : {&test_mi, &test_Ls_ref, &test_as_ref, &test_bs_ref, &test_Ls_test, &test_as_test,
                                  &test_bs_test})
    a->Fill(0);
  test_rgb_ref.Fill(Color{});
  test_rgb_test.Fill(Color{});
}

void LightingStore::ClearTestSpecimens() {
  ResizeAll(0, test_spec, test_mi, test_Ls_ref, test_as_ref, test_bs_ref, test_rgb_ref, test_Ls_test, test_as_test,
            test_bs_test, test_rgb_test);
}

std::int64_t LightingStore::StoreLightSourceCopy(const Specimen& source) {
  if (!ResizeCRIStorage(1)) return -1;
  const std::int64_t k = LightCount() - 1;
  cri_spec(k) = SpecimenClipboard::CopyWithSettings(source);
  // Only the window's copy: the collection keeps its own observer's values.
  LightValues1931(*cri_spec(k));
  return k;
}

// A source that cannot be rated is still stored and its index returned; -1 means that there was no
// storage. Ask Rated(k) for the difference.
std::int64_t LightingStore::StoreLightSource(const Specimen& source) {
  const std::int64_t k = StoreLightSourceCopy(source);
  if (k < 0) return k;
  RateCRI(k);
  RateCQS(k);
  return k;
}

std::int64_t LightingStore::StoreTestSpecimen(const Specimen& specimen) {
  if (!ResizeTestStorage(1)) return -1;
  const std::int64_t i = TestCount() - 1;
  test_spec(i) = SpecimenClipboard::CopyWithSettings(specimen);
  return i;
}

void LightingStore::RateCRI(std::int64_t k) {
  const Specimen& s = Stored(cri_spec(k), "light source");
  const double T = RoundedCCT(s.CCT);
  DoubleArray sample(401);
  // Work values of this source only: a source that cannot be rated keeps 0,
  // never the last rated source's reference and distance.
  double refT = 0, DC = 0, Ri = 0, dE = 0;
  CriValues& r = cri_r(k);
  CriValues& de = CRIdEab(k);
  for (int j = 0; j < kCriSamples; ++j) {
    Row(ColorModule::gcrisample, j, sample);
    // Recalculate_CRI comes here again for sources already rated. Clearing first lets a sample
    // that fails count as 0 in the means, not as its rating under the former method.
    r[j] = 0;
    if (ColorModule::CRI(cri_method, T, s.uprime, s.vprime, s.Data1nm, sample, refT, DC, Ri, dE)) {
      r[j] = Ri;
      de[j] = dE;
    }
  }
  CRI_RGB(k, T, s.Data1nm);
  duv(k) = DC;
  double sum8 = 0, sum14 = 0;
  for (int j = 0; j < kCriSamples; ++j) {
    // R1 to R8 enter both sums, the other six just the second. Eight ratings of 90 and six of 60
    // give 720/8 = 90 and 1080/14 = 77.1.
    if (j < 8) sum8 += r[j];
    sum14 += r[j];
  }
  cri8(k) = sum8 / 8.0;
  cri14(k) = sum14 / 14.0;
  // Stored for an unrated source as well, because Rated, CctFound and UnratedReason all read it.
  // Their answers mean nothing until RateCRI has run for k.
  cct(k) = T;
  cct_ref(k) = refT;
}

bool LightingStore::RateCQS(std::int64_t k) {
  const Specimen& s = Stored(cri_spec(k), "light source");
  const double T = RoundedCCT(s.CCT);
  // The results land in locals first, so a source that CQS turns down leaves its stored elements
  // untouched.
  DoubleArray Qi(kCqsSamples), dE(kCqsSamples);
  double qa = 0, qf = 0, qp = 0, qg = 0;
  if (!ColorModule::CQS(T, s.Data1nm, Qi, qa, qf, qp, qg, dE)) return false;
  for (int j = 0; j < kCqsSamples; ++j) {
    Q(k)[j] = Qi(j);
    CQSdEab(k)[j] = dE(j);
  }
  Qa(k) = qa;
  Qf(k) = qf;
  Qp(k) = qp;
  Qg(k) = qg;
  CQS_RGB(k, T, s.Data1nm);
  return true;
}

void LightingStore::CRI_RGB(std::int64_t k, double T, const DoubleArray& spd) {
  if (!RatedTemperature(T)) return;
  DoubleArray ref(401), sample(401);
  // ISO 3664 takes daylight at 5000 K by the formula, not the tabulated D50.
  if (cri_method == 0)
    ReferenceIlluminant(T, ref);
  else
    ColorModule::CreateDIlluminant(5000.0, ref);
  // The perfect diffuser stands in for a sample, so each light's white comes from the same routine
  // and on the same scale as the sample colours adapted from it.
  const DoubleArray& white = ColorModule::gperfectdiffuser;
  double Xr, Yr, Zr, Xt, Yt, Zt;
  ColorModule::SpectrumToXYZRefl(0, ref, white, Xr, Yr, Zr);
  ColorModule::SpectrumToXYZRefl(0, spd, white, Xt, Yt, Zt);
  CriColours& cref = cri_rgb_ref(k);
  CriColours& ctest = cri_rgb_test(k);
  for (int j = 0; j < kCriSamples; ++j) {
    Row(ColorModule::gcrisample, j, sample);
    double X1, Y1, Z1, X2, Y2, Z2;
    ColorModule::SpectrumToXYZRefl(0, ref, sample, X1, Y1, Z1);
    ColorModule::SpectrumToXYZRefl(0, spd, sample, X2, Y2, Z2);
    cref[j] = AdaptedDisplayColour(X1, Y1, Z1, Xr, Yr, Zr);
    ctest[j] = AdaptedDisplayColour(X2, Y2, Z2, Xt, Yt, Zt);
  }
}

void LightingStore::CQS_RGB(std::int64_t k, double T, const DoubleArray& spd) {
  if (!RatedTemperature(T)) return;
  DoubleArray ref(401), sample(401);
  // Chosen by T alone, whatever cri_method says, which is why Recalculate_CRI can leave the colour
  // quality results as they are.
  ReferenceIlluminant(T, ref);
  const DoubleArray& white = ColorModule::gperfectdiffuser;
  double Xr, Yr, Zr, Xt, Yt, Zt;
  ColorModule::SpectrumToXYZRefl(0, ref, white, Xr, Yr, Zr);
  ColorModule::SpectrumToXYZRefl(0, spd, white, Xt, Yt, Zt);
  for (int j = 0; j < kCqsSamples; ++j) {
    Row(ColorModule::gcqssample, j, sample);
    double X1, Y1, Z1, X2, Y2, Z2;
    ColorModule::SpectrumToXYZRefl(0, ref, sample, X1, Y1, Z1);
    ColorModule::XYZtoLab(X1, Y1, Z1, Xr, Yr, Zr, Lsref(k)[j], asref(k)[j], bsref(k)[j]);
    ColorModule::SpectrumToXYZRefl(0, spd, sample, X2, Y2, Z2);
    // Taken against the test light's own white, whereas MI_Lab measures its test colour against
    // the reference white.
    ColorModule::XYZtoLab(X2, Y2, Z2, Xt, Yt, Zt, Lstest(k)[j], astest(k)[j], bstest(k)[j]);
    cqs_rgb_ref(k)[j] = AdaptedDisplayColour(X1, Y1, Z1, Xr, Yr, Zr);
    cqs_rgb_test(k)[j] = AdaptedDisplayColour(X2, Y2, Z2, Xt, Yt, Zt);
  }
}

void LightingStore::Recalculate_CRI() {
  for (std::int64_t k = 0; k < LightCount(); ++k) RateCRI(k);
}

bool LightingStore::Rated(std::int64_t k) const { return RatedTemperature(cct(k)); }

bool LightingStore::CctFound(std::int64_t k) const { return cct(k) > 0 && std::isfinite(cct(k)); }

std::string LightingStore::UnratedReason(std::int64_t k) const {
  if (Rated(k)) return {};
  if (!CctFound(k)) return "no correlated colour temperature could be found for it";
  // The stored CCT is already whole, so truncating loses nothing and prints 900 where to_string of
  // the double would print 900.000000.
  return "its correlated colour temperature of " + std::to_string(SpecModule::TruncToInt64(cct(k))) +
         " K lies outside 1000 K to 25000 K, where its reference illuminant is defined";
}

bool LightingStore::StoreInconstancy(std::int64_t k, std::int64_t n, std::int64_t cii, Inconstancy& work) {
  const Specimen& light = Stored(cri_spec(k), "light source");
  const Specimen& s = Stored(test_spec(n), "test specimen");
  bool rated = true;
  if (cii == 1)
    work = CMCCON02Inconstancy(s.Data1nm, light.Data1nm);
  else
    rated = MI_Lab(RoundedCCT(light.CCT), light.Data1nm, s.Data1nm, work);
  // NaN marks an index that could not be found; a 0 would read as a specimen whose colour does not
  // shift at all.
  test_mi(n) = rated ? work.index : std::numeric_limits<double>::quiet_NaN();
  test_Ls_ref(n) = work.Lref;
  test_as_ref(n) = work.aref;
  test_bs_ref(n) = work.bref;
  test_Ls_test(n) = work.Ltest;
  test_as_test(n) = work.atest;
  test_bs_test(n) = work.btest;
  test_rgb_ref(n) = work.ref;
  test_rgb_test(n) = work.test;
  return rated;
}

}  // namespace Lighting
