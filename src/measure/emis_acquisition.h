#pragma once
// The rules of the emissive measurement windows (light sources and colours
// shown on the display) that need no widgets: the PR-655/PR-670 reading of an
// absolute spectrum. The series arithmetic, the record, the names and the date
// rule are shared with the reflective window (measure/refl_acquisition.h).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace EmisAcquisition {

// One reading of the PR-655/PR-670: the instrument's own values on the grid
// its reply gives.
struct PREmisReading {
  bool ok = false;
  std::string message;         // why nothing was taken
  std::int64_t step = 4;       // nm: 2 or 4
  std::int64_t points = 101;   // 201 or 101, from 380 nm to 780 nm
  std::vector<double> values;  // `points` values, unscaled
};

constexpr const char* kCRMessage =
    "The CR-655 or CR-670 must be mounted and selected for emissive light measurements.";
constexpr const char* kMS75Message = "The MS-75 lens must be mounted and selected for monitor measurements.";

// Reads the reply to "M5". The accessory number of the second line must name
// one of `accepted` in the instrument's accessory list (a number outside the
// list names none), else `message` is the answer and nothing else is read.
// The grid comes from the reply itself: a second wavelength of 382 nm (the
// first field of line 4, truncated) means 2 nm and 201 values, anything else
// 4 nm and 101. The values are the last nine characters of each line from
// " 380," on (from the start when the reply has no " 380,"), as they stand;
// a missing line gives 0.
PREmisReading ParsePREmisReply(std::string_view reply, const std::vector<std::string>& accessoryNames,
                               const std::vector<std::string>& accepted, const std::string& message);

// ---- The colour shown on the display ------------------------------------------
// The patch component of a typed text: its number truncated toward zero and
// held to 0..255 (a text without a number gives 0), so that the field, the
// slider, the name and the patch all show the colour the display shows.
std::int64_t PatchComponent(const std::string& text);
// The name of a patch colour: "R" red, separator, "G" green, separator, "B"
// blue, each component text as it stands (R255-G0_B12).
std::string RGBName(const std::string& red, const std::string& green, const std::string& blue,
                    const std::string& separatorRG, const std::string& separatorGB);

}  // namespace EmisAcquisition
