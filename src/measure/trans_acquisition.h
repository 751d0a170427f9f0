#pragma once
// The rules of the transmissive specimen measurement window that need no
// widgets: which bands of the light-box reference are too dark to measure
// against, the transmittance of a series of readings, and the PR-655/PR-670
// reading turned into transmittance band by band. The series arithmetic,
// the record, the names and the date rule are shared with the reflective
// window (measure/refl_acquisition.h).
#include <cstdint>
#include <string>
#include <vector>

#include "colour/specimen.h"

namespace TransAcquisition {

// A band of the light box is dark when its mean r lies below five of its
// standard deviations s, or below the threshold. A quotient that is no number
// (r and s both 0) or infinite (s 0) is not below 5; exactly 5 or exactly the
// threshold is not dark.
bool IsDarkBand(double r, double s, double threshold);

// The transmittance of a band after k readings summing to `sum`, against the
// light-box mean r: 0 for a dark band, else sum / (r·k), at most 1 and with no
// lower clip. Without a usable light-box mean (r not positive) a positive sum
// reads 1 and any other sum 0, never a NaN or an infinity.
double Transmittance(double sum, std::int64_t k, double r, double s, double threshold);

// One reading of the PR-655/PR-670 in the light that passed the specimen.
struct PRTransReading {
  bool ok = false;
  std::string message;         // why nothing was taken
  std::vector<double> values;  // prnpts transmittances
};
constexpr const char* kMS75Message = "The MS-75 lens must be mounted and selected for transmissive measurements.";
constexpr const char* kNoLightBoxMessage =
    "Calibrate the instrument on the light box before measuring transmissive specimens.";

// A light-box reference is at hand: a reference calibration was completed
// and it was a transmissive one (specimen type 4).
bool HasLightBoxReference(bool defined, const Specimen* reference);

// Reads the reply to "M5": the accessory of the second line must be the MS-75
// lens (a number outside the accessory list is no lens either); the grid must
// be one a light-box calibration sets (2 nm and 201 points, or 4 nm and 101).
// Band i (value in the last 9 characters of its line from " 380," on, a
// missing line 0) is divided by the reference's Data1nm at 380 + i·step nm;
// the dark test takes the reference's DataStdDev at i.
PRTransReading ParsePRTransReply(const std::string& reply, const std::vector<std::string>& accessoryNames,
                                 std::int64_t step, std::int64_t points, const Specimen& reference,
                                 double threshold);

}  // namespace TransAcquisition
