#pragma once
// Resampling of regularly sampled spectra onto the spectral grid (380 nm to
// 780 nm at 1 nm, 401 values, index = wavelength - 380) by Sprague
// interpolation with the CIE 167:2005 end extension.
#include <cstdint>

#include "platform/checked_array.h"

namespace ColorModule {

// Each fills grid[0..400] from `count` samples lying at start + i * step nm.
// Interpolated values below 0 are stored as 0; the last sample is copied as
// it stands. An index outside `values` or `grid` throws OutOfBoundsException
// and leaves whatever was already written in `grid`.
void Interpolate10To1nm(const DoubleArray& values, std::int64_t start, std::int64_t end, std::int64_t step,
                        std::int64_t count, DoubleArray& grid);
void Interpolate5To1nm(const DoubleArray& values, std::int64_t start, std::int64_t end, std::int64_t step,
                       std::int64_t count, DoubleArray& grid);
void Interpolate4To1nm(const DoubleArray& values, std::int64_t start, std::int64_t end, std::int64_t step,
                       std::int64_t count, DoubleArray& grid);
void Interpolate2To1nm(const DoubleArray& values, std::int64_t start, std::int64_t end, std::int64_t step,
                       std::int64_t count, DoubleArray& grid);
// Steps with no printed weight table; their weights come from the CIE 167
// polynomial at k / step (SpragueWeightsFromPolynomial), as do those of every
// other step up to 20 nm (ResamplerFor).
void Interpolate3To1nm(const DoubleArray& values, std::int64_t start, std::int64_t end, std::int64_t step,
                       std::int64_t count, DoubleArray& grid);
void Interpolate6To1nm(const DoubleArray& values, std::int64_t start, std::int64_t end, std::int64_t step,
                       std::int64_t count, DoubleArray& grid);
void Interpolate8To1nm(const DoubleArray& values, std::int64_t start, std::int64_t end, std::int64_t step,
                       std::int64_t count, DoubleArray& grid);

// The member for a step of 2 to 20 nm, or none.
using Resampler = void (*)(const DoubleArray& values, std::int64_t start, std::int64_t end, std::int64_t step,
                           std::int64_t count, DoubleArray& grid);
Resampler ResamplerFor(std::int64_t step);

// The weights (window samples p-2 .. p3) and denominator the member for
// `step` uses at sub-step k; false for a step without a member.
bool SpragueWeights(int step, int k, double w[6], double& d);
// The same evaluated from the CIE 167 polynomial, scaled by 24 step^5.
bool SpragueWeightsFromPolynomial(int step, int k, double w[6], double& d);

// The steps a specimen's spectrum is put on the grid from: 1 nm (a copy)
// and every step with a member above (1 to 20 nm).
bool GoesOntoGrid(std::int64_t step);

// Puts `count` samples at start + i * step nm (a step GoesOntoGrid takes,
// sampling already checked) onto grid[0..400] as a specimen's grid is made:
// a 1 nm spectrum is copied over the part of the grid it covers and the rest
// keeps what it held; an interpolated one sets the whole grid, over the
// whole measured range when that reaches past 380 or 780 nm, then cut.
void ResampleOntoGrid(const DoubleArray& values, std::int64_t start, std::int64_t end, std::int64_t step,
                      std::int64_t count, DoubleArray& grid);

// Samples every 1.3 nm from 380 nm, whatever start, end and step say (they
// are not read); completes for 6 <= count <= 309.
void Interpolate1_3To1nm(const DoubleArray& values, std::int64_t start, std::int64_t end, double step,
                         std::int64_t count, DoubleArray& grid);

}  // namespace ColorModule
