/*
 * Interprets a PR-655/PR-670 emissive reply, and prepares the number and name of a displayed patch
 * colour. The functions keep no state and do not call one another.
 */
#include "measure/emis_acquisition.h"

#include <algorithm>

#include "instruments/reply_parsing.h"
#include "measure/refl_acquisition.h"

namespace EmisAcquisition {

PREmisReading ParsePREmisReply(std::string_view reply, const std::vector<std::string>& accessoryNames,
                               const std::vector<std::string>& accepted, const std::string& message) {
  PREmisReading r;
  const std::int64_t n = InstrumentReplies::PRAccessoryNumber(reply);
  // The range is checked before the number is used as an index, as it comes straight from the
  // reply.
  const bool listed = n >= 0 && n < static_cast<std::int64_t>(accessoryNames.size());
  if (!listed ||
      std::find(accepted.begin(), accepted.end(), accessoryNames[static_cast<std::size_t>(n)]) == accepted.end()) {
    r.message = message;
    return r;
  }
  const bool fine = InstrumentReplies::PRSecondWavelength(reply) == 382;
  // Both grids span 380 to 780 nm: 400 / 2 + 1 is 201 values, 400 / 4 + 1 is 101.
  r.step = fine ? 2 : 4;
  r.points = fine ? 201 : 101;
  r.values = InstrumentReplies::PRData(reply, r.points);
  r.ok = true;
  return r;
}

std::int64_t PatchComponent(const std::string& text) {
  // Typing 300 gives 255, and -5 gives 0.
  return std::clamp<std::int64_t>(ReflAcquisition::FieldInteger(text), 0, 255);
}

std::string RGBName(const std::string& red, const std::string& green, const std::string& blue,
                    const std::string& separatorRG, const std::string& separatorGB) {
  return "R" + red + separatorRG + "G" + green + separatorGB + "B" + blue;
}

}  // namespace EmisAcquisition
