#pragma once
// One measured or computed spectrum with its metadata and every colour value
// derived from it. Plain data: every property is public and read and written
// directly by the rest of the program; the two operations resample the
// original values onto the 1 nm grid and recompute the colour values.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "colour/spectrum_grid.h"
#include "platform/checked_array.h"

namespace ColorModule {
// An illuminant index selects one of the 19 CIE illuminants (A, C, D50, D55,
// D65, D75, E, F1..F12) of the illuminant table. Any other index reads an
// unused row of zeros and turns every colour value into NaN without a word, so
// an index from a file, a setting or a control is checked with this first.
inline bool IsValidIlluminantIndex(std::int64_t index) { return index >= 0 && index <= 18; }
}  // namespace ColorModule

// An opaque display colour, 0-255 per channel.
struct Color {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Color&) const = default;
};

class Specimen {
 public:
  Specimen() = default;

  // Resamples DataOriginal onto Data1nm (380..780 nm at 1 nm). A spectrum
  // sampled past 380 or 780 nm is interpolated over its whole range and cut to
  // the grid; one that cannot give grid values (SamplingProblem) throws
  // OutOfBoundsException naming the specimen and leaves the grid as it was.
  void Init1nmData();

  // For a specimen that is kept (a collection's): DataOriginal keeps only the
  // NumData values the specimen has, and a spectrum that is the 380-780 nm
  // 1 nm grid itself lets Data1nm read the same block (each gets its own
  // copy again the moment it is written); a grid resampled from the samples
  // lets its values go, to be resampled again when read (SpectrumGrid).
  // Values, counts and results are unchanged; an index past NumData then
  // fails as one past any array does.
  void KeepOwnValuesOnly();
  // The other way: a specimen about to be written as a working one (a copy
  // made over it, the values a data editor enters) gets every place of a
  // spectrum again, its values kept.
  void MakeWorking();

  // The index of the first of the NumData values of DataOriginal that is not
  // a finite number (a number too large for a double reads as infinite, and
  // every colour value computed from it would be NaN), or -1. Every way a
  // spectrum enters refuses such a value, saying NotFiniteProblem.
  std::int64_t FirstValueNotFinite() const;
  // valueNumber from 1; `where`, where it stands, follows "of its spectrum".
  static std::string NotFiniteProblem(std::int64_t valueNumber, const std::string& where = {});

  // Why DataStart, DataEnd, DataInc and NumData cannot give grid values (no
  // positive step, no sample between 380 and 780 nm, more values than a
  // spectrum holds, too few to interpolate), or empty text when they can.
  // Every way a spectrum enters passes this check before any arithmetic on
  // those numbers; a reader may ask it of the numbers alone, before it builds
  // a specimen.
  std::string SamplingProblem() const;
  static std::string SamplingProblem(std::int64_t start, std::int64_t end, std::int64_t inc, std::int64_t count,
                                     std::int64_t capacity = kMaxValues);

  // The values a spectrum holds (the places of DataOriginal).
  static constexpr std::int64_t kMaxValues = 401;

  // Recomputes every colour value under the owner's settings. secondFlag and
  // secondReference are accepted for the callers' sake and not read. A step of
  // 0 changes nothing; a sampling with a SamplingProblem throws
  // OutOfBoundsException naming the specimen.
  void ComputeColorimetry(std::int64_t observerIndex, const DoubleArray& illuminant, bool relative,
                          const Specimen* relativeReference, bool secondFlag, const Specimen* secondReference,
                          double La, double c, double Nc, double F, const double matrix[3][3],
                          double inverseGamma, std::int64_t companding);

  // Properties, in their declared order.
  // correlated colour temperature in kelvin of an emissive specimen, from its
  // CIE 1931 chromaticity whatever the observer; −1 when none was found
  double CCT = 0.0;
  double Cstarab = 0.0;  // CIELAB chroma C*ab
  double astar = 0.0;  // CIELAB a*
  double bstar = 0.0;  // CIELAB b*
  double Xt = 0.0;  // tristimulus X
  double Yt = 0.0;  // tristimulus Y
  double Zt = 0.0;  // tristimulus Z
  double xc = 0.0;  // chromaticity x
  double yc = 0.0;  // chromaticity y
  double Lstar = 0.0;  // CIELAB L*
  double ustar = 0.0;  // CIELUV u*
  double vstar = 0.0;  // CIELUV v*
  double uprime = 0.0;  // CIE 1976 u'
  double vprime = 0.0;  // CIE 1976 v'
  double suv = 0.0;  // CIELUV saturation
  double Cstaruv = 0.0;  // CIELUV chroma C*uv
  double domwave = 0.0;  // dominant wavelength in nm (negative for a complementary wavelength, 0 when none)
  double hab = 0.0;  // CIELAB hue angle in degrees
  double huv = 0.0;  // CIELUV hue angle in degrees
  double pe = 0.0;  // excitation purity
  double AdensR = 0.0;  // Status A density, red
  double AdensG = 0.0;  // Status A density, green
  double AdensB = 0.0;  // Status A density, blue
  double EdensR = 0.0;  // Status E density, red
  double EdensG = 0.0;  // Status E density, green
  double EdensB = 0.0;  // Status E density, blue
  double IdensB = 0.0;  // Status I density, blue
  double IdensG = 0.0;  // Status I density, green
  double IdensR = 0.0;  // Status I density, red
  double MdensB = 0.0;  // Status M density, blue
  double MdensG = 0.0;  // Status M density, green
  double MdensR = 0.0;  // Status M density, red
  double TdensB = 0.0;  // Status T density, blue
  double TdensG = 0.0;  // Status T density, green
  double TdensR = 0.0;  // Status T density, red
  double Vdens = 0.0;  // visual density
  double ISO1dens = 0.0;  // ISO 1 density
  double ISO2dens = 0.0;  // ISO 2 density
  std::string AcquireNote;  // note on the acquisition ("ACQUIRE_NOTE")
  std::string Backing;  // backing behind a reflective sample ("SAMPLE_BACKING")
  std::string Filter;  // measurement filter ("MEASUREMENT_FILTER")
  std::string Geometry;  // measurement geometry ("MEASUREMENT_GEOMETRY")
  std::string Id1;  // first identifier: the name shown for the specimen in the lists ("SAMPLE_ID1")
  std::string Id2;  // second identifier ("SAMPLE_ID2")
  std::string Id3;  // third identifier ("SAMPLE_ID3")
  std::int64_t IlluminantIndex = 0;  // illuminant index of the collection window that last computed the specimen (or of the clipboard record it came from); written into the specimen clipboard text
  std::string Instrument;  // instrument name ("INSTRUMENTATION")
  std::string Manufacturer;  // manufacturer of the specimen ("MANUFACTURER")
  std::string Material;  // material ("MATERIAL")
  std::string Note;  // free note ("NOTE")
  std::string Originator;  // who made the measurement ("ORIGINATOR")
  std::string Reference;  // what the values are measured against: the measurement windows write "Absolute"; carried by the specimen clipboard text
  std::string SerialNumber;  // serial number of the specimen ("SERIAL")
  std::string Surface;  // surface description ("SURFACE")
  std::string AcquireDate;  // date and time of acquisition ("CREATED")
  std::string ProductionDate;  // production date of the specimen ("PROD_DATE")
  DoubleArray DataOriginal = DoubleArray(401);  // values in the original sampling
  SpectrumGrid Data1nm;  // values on the spectral grid (storage of its own once written; let go by KeepOwnValuesOnly while they can be made again)
  DoubleArray DataMax = DoubleArray::SharedZeros(401);  // per original point, the largest of the repeated readings averaged into DataOriginal
  DoubleArray DataMin = DoubleArray::SharedZeros(401);  // per original point, the smallest of those readings
  DoubleArray DataStdDev = DoubleArray::SharedZeros(401);  // per original point, the standard deviation of those readings
  std::int64_t NMeasurements = 0;  // number of readings averaged ("NSAMPLES")
  std::int64_t DataEnd = 0;  // wavelength of the last original value, nm
  std::int64_t DataStart = 0;  // wavelength of the first original value, nm
  std::int64_t DataInc = 0;  // step of the original values, nm
  std::int64_t Type = 0;  // specimen type, 0 to 4
  std::int64_t NumData = 0;  // number of original values
  Color SpecColor;  // display colour of the specimen
  std::string InstrIlluminant;  // the instrument's measurement source ("MEASUREMENT_SOURCE")
  double CIECAM02La = 0.0;  // adapting luminance La of the last CIECAM02 computation, cd/m²
  double CIECAM02ccoef = 0.0;  // CIECAM02 surround factor c of that computation
  double CIECAM02Nc = 0.0;  // CIECAM02 chromatic induction factor Nc
  double CIECAM02F = 0.0;  // CIECAM02 factor F
  double JCAM02 = 0.0;  // CIECAM02 lightness J
  double CCAM02 = 0.0;  // CIECAM02 chroma C
  double HCAM02 = 0.0;  // CIECAM02 hue angle h in degrees
  double MaxVal = 0.0;  // largest original value
  // Y as integrated, before the relative scaling of emissive specimens; of a
  // light or display the CIE 1931 Y (lux, cd/m²) whatever the observer
  double Photometric = 0.0;
  double Radiometric = 0.0;  // plain sum of the original values
  double SumSpectrum = 0.0;  // plain sum of the 401 grid values ("SPECTRAL_SUM")
  double aCAM02 = 0.0;  // CIECAM02 ac = C cos h
  double bCAM02 = 0.0;  // CIECAM02 bc = C sin h
  std::string Model;  // model of the specimen ("MODEL")
  DoubleArray Data1nmRel = DoubleArray::SharedZeros(401);  // kept at its created state: no operation of the system reads or writes it
  DoubleArray Data1nmRef = DoubleArray::SharedZeros(401);  // kept at its created state: no operation of the system reads or writes it
  std::string Aperture;  // measurement aperture ("MEASUREMENT_APERTURE")
  double NmMax = 0.0;  // wavelength in nm of the largest original value
  double SNI = 0.0;  // spectral neutrality index of a reflective or transmissive specimen
  double MinVal = 0.0;  // smallest original value
  Color SpotColor;  // line colour of the specimen in the collection's spectrum graph
  bool DrawWithSpecColor = false;  // true: the spectrum graph draws the specimen in SpecColor; false: in SpotColor
  // The other flags sit here beside it and the colour's three bytes, where
  // they fill what would be padding: a collection keeps one object per
  // specimen.
  bool Data1nmAvailable = false;  // Data1nm holds the spectrum
  bool RGBClipped = false;  // the display colour had to be scaled down to fit the RGB space
  bool CustDefined = false;  // no operation of the system reads or writes it
  double SDev = 0.0;  // standard deviation of the original values
  std::string InstrSerNum;  // serial number of the instrument ("INSTRUMENT_SERIAL_NUMBER")
  double CRI8 = 0.0;  // no operation of the system reads or writes it
  double CRI14 = 0.0;  // no operation of the system reads or writes it
  double CQS = 0.0;  // no operation of the system reads or writes it
  double Xn = 0.0;  // X of the white of the last colour computation
  double Yn = 0.0;  // Y of that white (100)
  double Zn = 0.0;  // Z of that white
  std::int64_t observer = 0;  // observer index of the last colour computation (0 for 1931, 1 for 1964)
  double MaxVal1nm = 0.0;  // largest grid value
  double NmMax1nm = 0.0;  // wavelength in nm of the largest grid value

 private:
  // Throws OutOfBoundsException with the specimen's name and SamplingProblem.
  void RefuseUnusableSampling() const;
};

// A colour temperature is known only when it is a positive number; -1 marks
// one that could not be found.
inline bool CCTKnown(double cct) { return cct > 0 && std::isfinite(cct); }
// Whether a specimen has a colour temperature: a light source or a display
// (the only types whose colour computation sets one) whose CCT is known.
// Other types keep whatever CCT they were given, which means nothing.
inline bool HasColourTemperature(const Specimen& s) { return (s.Type == 0 || s.Type == 1) && CCTKnown(s.CCT); }

// The wavelengths, within the 380..780 nm grid, that a specimen measured:
// outside them its grid values are no measurement, and a curve drawn there
// would show values nobody measured. A specimen whose sampling cannot give
// grid values counts as covering the grid. first > last when the range does
// not meet the grid.
struct NmRange {
  std::int64_t first = 380, last = 780;
  bool operator==(const NmRange&) const = default;
};
NmRange MeasuredRange(const Specimen& s);
// The wavelengths that every one of `sources` measured (MeasuredRange of
// each), where anything made from them all holds values; first > last when
// they share none.
NmRange SharedMeasuredRange(const std::vector<const Specimen*>& sources);
