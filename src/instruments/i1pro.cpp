#include "instruments/i1pro.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "app/app.h"
#include "instruments/i1pro_module.h"
#include "instruments/transmission_reference.h"

namespace I1Pro {

namespace {

using Option = std::pair<const char*, const char*>;

// Options before the calibration, the calibration, options after it; the
// first non-zero code ends the run with its text.
bool Run(const std::vector<Option>& before, const std::vector<Option>& after, std::string& error) {
  auto refused = [&error](std::int64_t code) {
    if (I1ProModule::I1CheckLost(code) == 0) return false;
    error = I1ProModule::I1GetErrorType(code);
    return true;
  };
  for (const Option& o : before)
    if (refused(I1ProModule::I1SetOption(App::i1Device, o.first, o.second))) return false;
  if (refused(I1ProModule::I1Calibrate(App::i1Device))) return false;
  for (const Option& o : after)
    if (refused(I1ProModule::I1SetOption(App::i1Device, o.first, o.second))) return false;
  error.clear();
  return true;
}

}  // namespace

bool Calibrate_i1_ReflectanceSpot(const std::string& revision, const std::string& condition, std::string& error) {
  std::vector<Option> options;
  if (condition == "M0 (Illum. A)") {
    options = {{"MeasurementMode", "ReflectanceSpot"}, {"ResultIndexKey", "M0"}};
  } else if (condition == "M1 (D50)") {
    options = {{"MeasurementMode", "DualReflectanceSpot"}, {"ResultIndexKey", "M1"}};
  } else if (condition == "M2 (UV Cut)") {
    options = {{"MeasurementMode", revision == "E" ? "DualReflectanceSpot" : "ReflectanceSpot"},
               {"ResultIndexKey", "M2"}};
  }
  return Run(options, {}, error);
}

bool Calibrate_i1_DualReflectanceSpot(std::string& error) {
  return Run({{"MeasurementMode", "DualReflectanceSpot"}}, {}, error);
}

bool Calibrate_i1_AmbientSpot(std::string& error) { return Run({{"MeasurementMode", "AmbientLightSpot"}}, {}, error); }

bool Calibrate_i1_EmissiveSpot(std::string& error) { return Run({{"MeasurementMode", "EmissionSpot"}}, {}, error); }

bool Calibrate_i1_Transmissive(std::string& error) { return Calibrate_i1_EmissiveSpot(error); }

bool Calibrate_i1_Flash(std::string& error) {
  return Run({{"MeasurementMode", "AmbientLightScan"}}, {{"RecognitionKey", "RecognitionFlash"}}, error);
}

bool Calibrate_i1_Transmissive2() {
  // Any refusal fails the reference; a device that went away says so.
  auto ok = [](std::int64_t code) { return I1ProModule::I1CheckLost(code) == 0; };
  if (!ok(I1ProModule::I1SetOption(App::i1Device, "MeasurementMode", "EmissionSpot"))) return false;
  std::array<InstrumentReference::Reading36, 4> reading{};
  for (auto& r : reading) {
    if (!ok(I1ProModule::I1TriggerMeasurement(App::i1Device))) return false;
    if (!ok(I1ProModule::I1GetSpectrum(App::i1Device, r.data(), 0))) return false;
  }
  // Nothing of the reference is written before all four readings are in.
  InstrumentReference::StoreTransmissionReference(reading);
  return true;
}

}  // namespace I1Pro
