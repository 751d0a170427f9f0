// SPDX-License-Identifier: MIT
#pragma once
// The part of a file's spectrum that a specimen keeps when a row holds more
// values than a spectrum has places (Specimen::kMaxValues): the readers of
// spectral columns and of spectral pairs keep the same part and say the same
// about what they left out. Qt Core only.
#include <cstdint>

#include <QString>

namespace Exchange {

// The values a row keeps of its `values` from `first` to `last` nm by `inc`:
// all of them when they fit a spectrum; else the part from 380 to 780 nm (what
// every colour value is computed from), or, for values that run down or keep
// no step, the first that fit. Its range and count always agree.
struct SpectralPart {
  std::int64_t skip = 0;   // values passed over before the first kept
  std::int64_t count = 0;  // values kept
  std::int64_t start = 0, end = 0;  // their first and last wavelength, nm
  // Whether values were left out.
  bool Cut(std::int64_t values) const { return count < values; }
  // "<where>: <rows> from <first> to <last> nm hold more than the 401 values a
  // spectrum holds: 380 to 780 nm was kept, 360 to 379 nm and 781 to 830 nm
  // left out." (`rows` says what they are: "rows of 471 spectral pairs").
  QString CutNote(const QString& where, const QString& rows, std::int64_t first, std::int64_t last,
                  std::int64_t inc) const;
};
SpectralPart PartThatFits(std::int64_t first, std::int64_t last, std::int64_t inc, std::int64_t values);

}  // namespace Exchange
