#pragma once
// What the lighting window knows, without a widget: the store of test light
// sources with every result rated for them, the store of reflective test
// specimens with their colour inconstancy under the selected light source,
// and the arithmetic that fills both (colour rendering, colour quality scale,
// display colours of the samples, colour inconstancy).
//
// Indexes: light source k is element k of every light-source array and row k
// of the light-source list; CRI sample j (0..13) is TCS01..TCS14, CQS sample
// j (0..14) is VS1..VS15; test specimen i is element i of every test array
// (the test list's rows carry i in their hidden column, as they can be sorted).
//
// The metrics themselves are ColorModule's (colour/light_metrics.h); the
// display colours use the monitor settings of App at the time of the call.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "colour/specimen.h"
#include "platform/checked_array.h"

namespace Lighting {

inline constexpr int kCriSamples = 14;
inline constexpr int kCqsSamples = 15;

using CriValues = std::array<double, kCriSamples>;
using CqsValues = std::array<double, kCqsSamples>;
using CriColours = std::array<Color, kCriSamples>;
using CqsColours = std::array<Color, kCqsSamples>;

// The colour temperature every result of a source is computed for: its CCT
// rounded to the nearest kelvin (halves away from zero).
double RoundedCCT(double cct);
// Whether ColorModule's metrics rate a source at T (1000 K to 25000 K).
bool RatedTemperature(double T);
// The reference illuminant of T: Planckian below 5000 K, CIE daylight from 5000 K.
void ReferenceIlluminant(double T, DoubleArray& spd);

// The CIE 13.3 colour rendering, the CIE 15 correlated colour temperature and
// the colour quality scale are defined on the CIE 1931 2° observer, so the
// window rates a specimen from values of its own 1 nm data for that observer,
// whatever observer a collection computed it with. Absolute1931 sets X, Y, Z
// (absolute), x, y, u', v' (0 for a spectrum without light); LightValues1931
// also the CCT from x, y (-1 when none is found).
void Absolute1931(Specimen& s);
void LightValues1931(Specimen& s);

// The display colour of X, Y, Z seen under a light whose white is (Xw, Yw, Zw):
// adapted to App::MonWhite by CMCCAT2000 (F 1, La 1000 and 1000, complete
// adaptation), then App::MonXYZtoRGB with App::MonInvGamma on the plain power law.
Color AdaptedDisplayColour(double X, double Y, double Z, double Xw, double Yw, double Zw);
// X, Y, Z to a display colour without adaptation (App::MonXYZtoRGB, power law).
Color DisplayColour(double X, double Y, double Z);

// The "a*b*" colour inconstancy of one reflectance under a light at T against
// the reference illuminant of T (CIE 1931 2°, both colours against the
// reference white, the test colour not adapted). False, nothing written, for a
// T outside 1000 K..25000 K.
struct Inconstancy {
  double index = 0;
  double Lref = 0, aref = 0, bref = 0;
  double Ltest = 0, atest = 0, btest = 0;
  Color ref, test;
};
bool MI_Lab(double T, const DoubleArray& light, const DoubleArray& reflectance, Inconstancy& out);
// The display colours of the "CMCCON02" index: the reflectance under D65 and
// its corresponding colour under D65 of the colour under the light (CIE 1964
// 10°, CMCCAT2000 at complete adaptation), both in the D65 frame.
void CMCCON02RGB(const DoubleArray& reflectance, const DoubleArray& light, Color& ref, Color& test);
// The "CMCCON02" index with its colours (l = c = 1).
Inconstancy CMCCON02Inconstancy(const DoubleArray& reflectance, const DoubleArray& light);

class LightingStore {
 public:
  virtual ~LightingStore() = default;

  // ---- Light-source store (one element per light source) ----
  CheckedArray<std::shared_ptr<Specimen>> cri_spec;  // the window's own deep copies
  CheckedArray<double> cct;      // CCT rounded to a whole kelvin
  CheckedArray<double> cct_ref;  // reference temperature; 0 when not rated
  CheckedArray<double> duv;      // signed DC from the reference; 0 when not rated
  CheckedArray<double> cri8;     // Ra, mean of R1..R8, not rounded
  CheckedArray<double> cri14;    // mean of R1..R14, not rounded
  CheckedArray<CriValues> cri_r;    // Ri, whole numbers
  CheckedArray<CriValues> CRIdEab;  // ΔE*ab of each TCS
  CheckedArray<CriColours> cri_rgb_ref, cri_rgb_test;
  CheckedArray<CqsValues> Q, CQSdEab;
  CheckedArray<double> Qa, Qf, Qp, Qg;
  CheckedArray<CqsColours> cqs_rgb_ref, cqs_rgb_test;
  CheckedArray<CqsValues> Lsref, asref, bsref, Lstest, astest, bstest;

  // ---- Test-specimen store (one element per test specimen) ----
  CheckedArray<std::shared_ptr<Specimen>> test_spec;
  CheckedArray<double> test_mi;
  CheckedArray<double> test_Ls_ref, test_as_ref, test_bs_ref;
  CheckedArray<double> test_Ls_test, test_as_test, test_bs_test;
  CheckedArray<Color> test_rgb_ref, test_rgb_test;

  // Colour-rendering method: 0 CIE 13.3, any other value ISO 3664 (D50).
  std::int64_t cri_method = 0;

  std::int64_t LightCount() const { return cri_spec.Count(); }

  // Whether light source k has ratings: its CCT, rounded, lies where the
  // metrics rate a source (RatedTemperature). A source without them shows
  // and exports none, rather than zeros that read as results, and
  // UnratedReason says why ("" for a rated source).
  bool Rated(std::int64_t k) const;
  std::string UnratedReason(std::int64_t k) const;
  // Whether a CCT was found for light source k at all (a positive, finite
  // temperature), rated or not.
  bool CctFound(std::int64_t k) const;
  std::int64_t TestCount() const { return test_spec.Count(); }

  // Grows every array of a store by n new elements (0, black, no specimen).
  // On failure every array keeps its former size, ShowMessage names the store
  // and the result is false.
  bool ResizeCRIStorage(std::int64_t n);
  bool ResizeTestStorage(std::int64_t n);
  // Empties every array of a store. Clearing the light sources also puts
  // the test specimens' inconstancy values back to 0 and black.
  void ClearLightSources();
  void ClearTestSpecimens();

  // Stores a deep copy of the light source as a new last element and rates
  // it: colour rendering under cri_method with its sample colours, then the
  // colour quality scale with its colours. The index of the new light
  // source, or -1 when the store could not grow.
  std::int64_t StoreLightSource(const Specimen& source);
  // Only the first half of it: the copy stored with its LightValues1931,
  // nothing rated yet. Every road into the window (a drop, a paste, a
  // measurement) passes through it.
  std::int64_t StoreLightSourceCopy(const Specimen& source);
  // Stores a deep copy of the test specimen; its derived values stay 0 until
  // an inconstancy run fills them. The new index, or -1.
  std::int64_t StoreTestSpecimen(const Specimen& specimen);

  // The colour rendering of light source k under cri_method (R1..R14, ΔE*ab,
  // Ra, CRI-14, Duv, temperatures) and the display colours of its samples.
  void RateCRI(std::int64_t k);
  // The colour quality scale of light source k; false (nothing stored) when
  // it cannot be rated.
  bool RateCQS(std::int64_t k);
  // The display colours of the 14 CRI samples (under cri_method's reference)
  // and of the 15 CQS samples with their L*a*b*, for source k at T.
  void CRI_RGB(std::int64_t k, double T, const DoubleArray& spd);
  void CQS_RGB(std::int64_t k, double T, const DoubleArray& spd);
  // Colour rendering of every stored light source again (after a change of method).
  void Recalculate_CRI();

  // The inconstancy of test specimen n under light source k by method cii
  // (0 "a*b*", 1 "CMCCON02"), stored at n. `work` carries the outputs of one
  // run: a light source outside the rated range leaves them as they were, as
  // the run's first specimen found them (zeros), and stores NaN as the index:
  // "a*b*" needs the source's reference illuminant. False then.
  bool StoreInconstancy(std::int64_t k, std::int64_t n, std::int64_t cii, Inconstancy& work);

 protected:
  // Messages of the store; kept for tests, a window shows them.
  virtual void ShowMessage(const std::string& text) { Messages.push_back(text); }

 public:
  std::vector<std::string> Messages;
};

}  // namespace Lighting
