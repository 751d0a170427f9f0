#pragma once
// The spectrum calculator's arithmetic, without widgets: the average of a
// list with its spread, scaling and normalisation of one spectrum, the row
// averages of two to four lists and the point-by-point arithmetic over one
// combination of operands. Operands are always read through their 1 nm data
// (Data1nm, 401 values from 380 nm), but only where they were measured: past
// a source's range its grid holds 0, which no arithmetic may take for a
// value. Every result is written into a fresh Specimen at 1 nm over the
// wavelengths that all its sources measured. The window (WinCalculate) walks
// the lists, drives the progress window and hands the results to the front
// collection.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "colour/specimen.h"

namespace CalcOps {

inline constexpr std::int64_t kPoints = 401;       // 380..780 nm at 1 nm
inline constexpr std::int64_t kIndex560 = 180;     // 560 nm on that grid
inline constexpr double kSmallestDivisor = 1e-8;   // the two-list division's floor

// The items of the operation popup, by their texts.
enum class Operation { None, Add, Subtract, Multiply, Divide };
Operation OperationFromText(std::string_view text);
// "+", "-", "*", "/"; empty for None.
std::string Sign(Operation op);

// What became of the result an operation was asked for. Nothing: the
// operation had nothing to do (no operation or mode chosen, too few operands).
// The other two refuse the result, its name (Id1) set and no value written:
// its sources share no measured wavelength, or the wavelength a spectrum is
// normalised by lies outside the range its source measured.
enum class Outcome { Written, Nothing, NoSharedWavelength, DivisorNotMeasured };

// The sample standard deviation of n values from their sum S and sum of
// squares Q (divisor n - 1). One value has no spread: 0, never NaN; a radicand
// that rounding leaves just below zero gives 0 as well.
double SampleStdDev(double S, double Q, std::int64_t n);

// Every Written result below has its sampling set: DataStart and DataEnd the
// range its sources share, DataInc 1, NumData the values from DataStart, which
// DataOriginal (and DataMin, DataMax, DataStdDev where written) holds from
// index 0.

// "Average": the leading run of `list` whose Type equals that of its first
// specimen is averaged into R's DataOriginal with per-point minimum, maximum
// and sample standard deviation; Id1 "List1 Average", NMeasurements the count.
// `progress(i)` runs before specimen i is taken (i from 0), `taken(i)` after.
// An empty list writes nothing (Nothing).
Outcome AverageList(const std::vector<const Specimen*>& list, Specimen& R,
                    const std::function<void(std::int64_t)>& progress = {},
                    const std::function<void(std::int64_t)>& taken = {});

// "Scale by": R.DataOriginal = source Data1nm × factor over the source's
// range; Id1 = source Id1 + " scaled by " + the factor as typed.
Outcome ScaleSpectrum(const Specimen& source, double factor, const std::string& factorText, Specimen& R);

enum class NormMode { None, Maximum, At560, Wavelength };
NormMode NormModeFromText(std::string_view text);
// "Normalize": divides the source's 1 nm values over its range by its maximum
// there (running maximum from -999999), by its value at 560 nm, or by its
// value at the typed wavelength (truncated to whole nm; the caller has
// checked 380..780). A divisor wavelength outside the source's range is
// DivisorNotMeasured; a measured divisor is not guarded: IEEE values go into
// the result, which SpectrumFinite then refuses. Nothing (nothing written)
// for NormMode::None or a wavelength off the grid. `divisorNm`, when given,
// receives the divisor's wavelength.
Outcome NormalizeSpectrum(const Specimen& source, NormMode mode, double wavelength, const std::string& wavelengthText,
                          Specimen& R, std::int64_t* divisorNm = nullptr);

// The accepted parameter values of the one-list operations.
bool WavelengthAccepted(double nm);   // 380..780 inclusive
bool FactorAccepted(double factor);   // > 0

// One row of a row average: the mean, minimum, maximum and sample standard
// deviation at every point the row's L spectra (L >= 1) share, written into
// DataOriginal, DataMin, DataMax and DataStdDev, and into Data1nm at its
// wavelengths (0 elsewhere); NMeasurements = L and the sampling. Other
// properties are the caller's. An empty row is Nothing.
Outcome RowAverage(const std::vector<const Specimen*>& row, Specimen& R);

// One combination of the arithmetic: ((a op b) op c) op d, point by point
// over the wavelengths all operands share, strictly left to right, into
// R.DataOriginal; Id1 = the operands' Id1 joined by the sign. With
// `guardSmallDivisor` (the two-list run) a divisor whose magnitude is at most
// 1e-8, or that is NaN, is replaced by 1e-8. Nothing (nothing written) for
// Operation::None or fewer than two operands.
Outcome Combine(Operation op, const std::vector<const Specimen*>& operands, bool guardSmallDivisor, Specimen& R);

// Gives a computed result, whose sampling the operation set, its type,
// number of measurements and acquisition date, and derives its 1 nm data
// (Init1nmData) from DataOriginal.
void CompleteResult(Specimen& R, std::int64_t type, std::int64_t nMeasurements, const std::string& acquireDate);


// Whether a result can be kept. Its spectrum, and its minimum, maximum and
// spread, must be finite numbers at every point: a product or sum that
// overflows, or a division by zero, is not. The sums and colour values
// computed from a finite spectrum can still overflow (a spectrum scaled by
// 1e300 has a finite X, Y and Z but no finite spectral neutrality);
// ColourFinite checks them once the receiving collection has computed them;
// it keeps a result whose CIECAM02 values alone are NaN beside a finite X, Y
// and Z (a colour of negative luminance, where the model is undefined).
bool SpectrumFinite(const Specimen& R);
bool ColourFinite(const Specimen& R);

// The results a run refused, for not being finite or for an Outcome that
// refuses them: by reason, the first few names and how many there were, and
// the one message that names them after the run. NotFinite: the spectrum
// itself is not finite (SpectrumFinite); ColourNotFinite: the spectrum is,
// but the values computed from it are not (ColourFinite).
class Refusals {
 public:
  enum class Reason { NotFinite, ColourNotFinite, NoSharedWavelength, DivisorNotMeasured };
  static constexpr int kReasons = 4;
  static constexpr std::size_t kShown = 5;
  // `nm`: the divisor's wavelength of DivisorNotMeasured (one for a run).
  void Add(const std::string& name, Reason why = Reason::NotFinite, std::int64_t nm = 0);
  // Adds `name` when `outcome` refuses its result (NoSharedWavelength,
  // DivisorNotMeasured), and says whether it did.
  bool Refuses(Outcome outcome, const std::string& name, std::int64_t nm = 0);
  bool empty() const { return size() == 0; }
  std::size_t size() const;
  // One sentence per reason, in the order of Reason: "<operation> gave values
  // that are not finite numbers ... for "A", "B" and 3 more; ...", "<operation>
  // gave a spectrum for "A", but its colour values are too large to hold; ...".
  // Empty when nothing was refused.
  std::string Message(const std::string& operation) const;

 private:
  struct Names {
    std::vector<std::string> shown;
    std::size_t count = 0;
  };
  Names kinds_[kReasons];
  std::int64_t divisorNm_ = 0;
};

// The progress caption "Calculating <n> of <total>".
std::string ProgressCaption(std::int64_t n, std::int64_t total);

}  // namespace CalcOps
