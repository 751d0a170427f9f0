#pragma once
// The spectrum calculator's arithmetic, without widgets: the average of a
// list with its spread, scaling and normalisation of one spectrum, the row
// averages of two to four lists and the point-by-point arithmetic over one
// combination of operands. Operands are always read through their 1 nm data
// (Data1nm, 401 values from 380 nm); every result is written into a fresh
// Specimen on that grid. The window (WinCalculate) walks the lists, drives
// the progress window and hands the results to the front collection.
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

// The sample standard deviation of n values from their sum S and sum of
// squares Q (divisor n - 1). One value has no spread: 0, never NaN; a radicand
// that rounding leaves just below zero gives 0 as well.
double SampleStdDev(double S, double Q, std::int64_t n);

// "Average": the leading run of `list` whose Type equals that of its first
// specimen is averaged into R's DataOriginal with per-point minimum, maximum
// and sample standard deviation; Id1 "List1 Average", NMeasurements the count.
// `progress(i)` runs before specimen i is taken (i from 0), `taken(i)` after.
// Returns the count; an empty list writes nothing and returns 0.
std::int64_t AverageList(const std::vector<const Specimen*>& list, Specimen& R,
                         const std::function<void(std::int64_t)>& progress = {},
                         const std::function<void(std::int64_t)>& taken = {});

// "Scale by": R.DataOriginal = source Data1nm × factor; Id1 = source Id1 +
// " scaled by " + the factor as typed.
void ScaleSpectrum(const Specimen& source, double factor, const std::string& factorText, Specimen& R);

enum class NormMode { None, Maximum, At560, Wavelength };
NormMode NormModeFromText(std::string_view text);
// "Normalize": divides the source's 1 nm values by its maximum (running
// maximum from -999999), by its value at 560 nm, or by its value at the
// typed wavelength (truncated to whole nm; the caller has checked 380..780).
// The divisor is not guarded: IEEE values go into the result, which
// SpectrumFinite then refuses. Returns false
// (nothing written) for NormMode::None or a wavelength off the grid.
bool NormalizeSpectrum(const Specimen& source, NormMode mode, double wavelength, const std::string& wavelengthText,
                       Specimen& R);

// The accepted parameter values of the one-list operations.
bool WavelengthAccepted(double nm);   // 380..780 inclusive
bool FactorAccepted(double factor);   // > 0

// One row of a row average: the mean, minimum, maximum and sample standard
// deviation at every point of the row's L spectra (L >= 1), written into
// DataOriginal (and Data1nm), DataMin, DataMax and DataStdDev; NMeasurements
// = L. Other properties are the caller's.
void RowAverage(const std::vector<const Specimen*>& row, Specimen& R);

// One combination of the arithmetic: ((a op b) op c) op d, point by point,
// strictly left to right, into R.DataOriginal; Id1 = the operands' Id1 joined
// by the sign. With `guardSmallDivisor` (the two-list run) a divisor whose
// magnitude is at most 1e-8, or that is NaN, is replaced by 1e-8. Returns
// false (nothing written) for Operation::None or fewer than two operands.
bool Combine(Operation op, const std::vector<const Specimen*>& operands, bool guardSmallDivisor, Specimen& R);

// Gives a computed result its sampling (380..780 nm by 1 nm, 401 values), its
// type, number of measurements and acquisition date, and derives its 1 nm
// data (Init1nmData) from DataOriginal.
void CompleteResult(Specimen& R, std::int64_t type, std::int64_t nMeasurements, const std::string& acquireDate);


// Whether a result can be kept. Its spectrum, and its minimum, maximum and
// spread, must be finite numbers at every point: a product or sum that
// overflows, or a division by zero, is not. The sums and colour values
// computed from a finite spectrum can still overflow (a spectrum scaled by
// 1e300 has a finite X, Y and Z but no finite spectral neutrality);
// ColourFinite checks them once the receiving collection has computed them.
bool SpectrumFinite(const Specimen& R);
bool ColourFinite(const Specimen& R);

// The results a run refused for not being finite: the first few names and
// how many there were, and the one message that names them after the run.
class Refusals {
 public:
  static constexpr std::size_t kShown = 5;
  void Add(const std::string& name);
  bool empty() const { return count_ == 0; }
  std::size_t size() const { return count_; }
  // "<operation> gave values that are not finite numbers ... for "A", "B"
  // and 3 more; ...": empty when nothing was refused.
  std::string Message(const std::string& operation) const;

 private:
  std::vector<std::string> shown_;
  std::size_t count_ = 0;
};

// The progress caption "Calculating <n> of <total>".
std::string ProgressCaption(std::int64_t n, std::int64_t total);

}  // namespace CalcOps
