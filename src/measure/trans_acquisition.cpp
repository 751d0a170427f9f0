#include "measure/trans_acquisition.h"

#include <algorithm>

#include "instruments/reply_parsing.h"

namespace TransAcquisition {

bool IsDarkBand(double r, double s, double threshold) {
  if (r / s < 5.0) return true;
  return threshold > r;
}

double Transmittance(double sum, std::int64_t k, double r, double s, double threshold) {
  if (IsDarkBand(r, s, threshold)) return 0.0;
  // An uncalibrated (all-zero) reference would divide by zero: a band that
  // saw light counts as fully transmitting, one that saw none as opaque.
  if (!(r > 0.0)) return sum > 0.0 ? 1.0 : 0.0;
  return std::min(sum / (r * static_cast<double>(k)), 1.0);
}

bool HasLightBoxReference(bool defined, const Specimen* reference) {
  return defined && reference != nullptr && reference->Type == 4;
}

PRTransReading ParsePRTransReply(const std::string& reply, const std::vector<std::string>& accessoryNames,
                                 std::int64_t step, std::int64_t points, const Specimen& reference,
                                 double threshold) {
  PRTransReading t;
  const std::int64_t n = InstrumentReplies::PRAccessoryNumber(reply);
  if (n < 0 || n >= static_cast<std::int64_t>(accessoryNames.size()) ||
      accessoryNames[static_cast<std::size_t>(n)] != "MS-75") {
    t.message = kMS75Message;
    return t;
  }
  // Without a light-box calibration there is no grid and nothing to divide
  // by: a specimen without values is refused rather than delivered.
  const bool gridOk = (step == 2 && points == 201) || (step == 4 && points == 101);
  if (!gridOk) {
    t.message = kNoLightBoxMessage;
    return t;
  }
  t.values = InstrumentReplies::PRData(reply, points);
  for (std::int64_t i = 0; i < points; ++i) {
    double& v = t.values[static_cast<std::size_t>(i)];
    v = Transmittance(v, 1, reference.Data1nm(i * step), reference.DataStdDev(i), threshold);
  }
  t.ok = true;
  return t;
}

}  // namespace TransAcquisition
