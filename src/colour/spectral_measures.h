#pragma once
// Statistics over spectra: the spectral neutrality index, the RMS difference
// of two specimens' grid spectra and the population standard deviation.
#include <cstddef>
#include <cstdint>

#include "platform/checked_array.h"

class Specimen;

namespace ColorModule {

// Flatness score of values(i0..i1), where element k stands for 380 + k·step nm:
// 100 − 2·(mean |100·(v − mean)|³)^(1/3). 100 for a constant spectrum.
double SpectrumToSNI(const DoubleArray& values, std::int64_t start, std::int64_t end, std::int64_t step);
// The elements i0..i1 that SpectrumToSNI reads for data from start to end nm.
struct SNIRange {
  std::int64_t i0, i1;
};
SNIRange SNIRangeOf(std::int64_t start, std::int64_t end, std::int64_t step);
// SpectrumToSNI from the sum of values(i0..i1) already made, added in that
// order from 0.0 (as SpectrumToSNI adds them), for a caller that made it in
// a pass over the values of its own: the same index.
double SpectrumToSNIFromSum(const DoubleArray& values, SNIRange range, double sum);

// √(Σ (a(i) − b(i))² / 401) over the 401 grid values of Data1nm.
double RMSE(const Specimen& a, const Specimen& b);
// The same of two grids' values (fewer than 401 throws OutOfBoundsException).
double RMSE(const DoubleArray& a, const DoubleArray& b);
// RMSE(a[j], b) for each of `count` grids a[j] (401 values each, as is b),
// into rmse[j]: each bit for bit what RMSE gives, the same sum in the same
// order, several of them summed side by side so that their additions overlap
// instead of each waiting on the one before.
void RMSEOfEach(const double* const* a, std::size_t count, const double* b, double* rmse);

// Population standard deviation (divisor n) of values(0..n−1), two passes.
// n = 0 gives NaN; n beyond the array throws OutOfBoundsException.
double StandardDeviation(const DoubleArray& values, std::int64_t n);

}  // namespace ColorModule
