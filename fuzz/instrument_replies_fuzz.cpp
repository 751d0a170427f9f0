// Device replies of the serial instruments: every rule that reads a reply
// (ColorEye XTH readings, PR-655/PR-670 queries and measurements, the
// Spectrolino's answers, the emissive PR-655/PR-670 reading) takes the same
// hostile bytes. The first byte picks the mode or point count where a rule
// needs one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "instruments/reply_parsing.h"
#include "measure/emis_acquisition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace InstrumentReplies;
  if (size == 0) return 0;
  const std::int64_t modes[] = {1, 2, 3, 4, 8, 12, 0, 5};
  const std::int64_t mode = modes[data[0] % 8];
  const std::int64_t points = (data[0] & 1) ? 201 : 101;
  const std::string_view reply(reinterpret_cast<const char*>(data + 1), size - 1);

  (void)ParseXTHReading(reply, mode);
  (void)PRSerial(reply);
  const auto counts = PRCounts(reply);
  (void)PRRecords(reply, counts.first > 4096 ? 4096 : counts.first);
  (void)PRRecords(reply, counts.second > 4096 ? 4096 : counts.second);
  (void)PRSetupAccessory(reply);
  (void)PRDirectory(reply);
  (void)PRAccessoryNumber(reply);
  (void)PRSecondWavelength(reply);
  (void)PRData(reply, points);
  (void)LinoAnswerIs(reply, ": 11");
  (void)LinoSerialNumber(reply);
  (void)LinoFilter(reply);
  (void)LinoMeasurementAvailable(reply);
  (void)LinoSpectrum(reply);
  (void)LeadingNumber(reply);
  static const std::vector<std::string> names{"MS-75", "CR-670", "SL-1X", "CR-655"};
  const auto emis = EmisAcquisition::ParsePREmisReply(reply, names, {"CR-655", "CR-670"}, "refused");
  // An accepted reading always holds exactly the values of its grid.
  if (emis.ok && static_cast<std::int64_t>(emis.values.size()) != emis.points) std::abort();
  return 0;
}
