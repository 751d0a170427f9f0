#pragma once
// The PR-655/PR-670 white reference taken from a collection file: the first
// specimen of a file of version 1, 2, 3, 31 or 32, accepted when it is
// reflective and its sampling is one the 1 nm resampling can use. Nothing
// behind the first record is read. Never throws on bad input.
#include <cstddef>
#include <memory>
#include <string>

#include "colour/specimen.h"

namespace WhiteReference {

enum class Outcome {
  Accepted,       // specimen holds the reference with its 1 nm data
  NotReflective,  // another version, or a first specimen that is not reflective
  UnusableData,   // reflective, but its sampling cannot be resampled to 1 nm, or a value is not finite
  Unreadable,     // the file ends early or declares more than it can hold
};

struct Result {
  Outcome outcome = Outcome::Unreadable;
  std::shared_ptr<Specimen> specimen;  // set when accepted
  std::string problem;                 // what could not be read, when unreadable
};

Result Read(const char* data, std::size_t size);

// Whether the sampling is one the resampling to 1 nm handles: 380 <= start <=
// end <= 780, a step of 1, 2, 4, 5 or 10 nm, and as many values as the range
// holds at that step (at least six unless the step is 1).
bool UsableSampling(const Specimen& s);

// Whether every value of the reference's spectrum (its points and, once
// resampled, its 1 nm grid) is a finite number: the calibration divides by
// them, so a NaN or an infinity would pass into every reading.
bool FiniteValues(const Specimen& s);

// A white reference file is a few kilobytes; the first record of any
// collection file lies within this many bytes.
inline constexpr std::size_t kMaxBytes = 1 << 20;

inline constexpr const char* kNotReflective =
    "The selected reference specimen was not opened because it was not a reflective specimen.";
inline constexpr const char* kUnusableData =
    "The selected reference specimen was not opened because its spectral data cannot be used.";
inline constexpr const char* kCannotOpen = "The Photo Research reference file does not exist";

}  // namespace WhiteReference
