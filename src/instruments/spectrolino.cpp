#include "instruments/spectrolino.h"

#include <array>

#include "app/app.h"
#include "instruments/instrument_errors.h"
#include "instruments/reply_parsing.h"
#include "instruments/serial_link.h"
#include "instruments/tick_clock.h"
#include "instruments/transmission_reference.h"

namespace Spectrolino {

std::unique_ptr<SerialTransport> SerConLino;

namespace {

const std::string kName = "Spectrolino";

SerialTransport& Port() { return SerialLink::Require(SerConLino, kName, "The Spectrolino is not connected."); }

// One exchange: flush (unless told not to), the request with CR LF, the
// fixed wait, then everything that has arrived.
std::string Exchange(const std::string& request, std::int64_t wait, bool flush) {
  SerialTransport& port = Port();
  if (flush) port.Flush();
  SerialLink::Send(port, request + "\r\n", kName);
  InstrumentTiming::Wait(wait);
  return SerialLink::ReadOnce(port, kName);
}

bool Acknowledged(const std::string& request, std::int64_t wait, const std::string& expected) {
  DriverCall call;
  return InstrumentReplies::LinoAnswerIs(Exchange(request, wait, true), expected);
}

}  // namespace

std::int64_t Spectrolino_Initialize(const std::string& port) {
  DriverCall call;
  if (SerConLino) SerConLino->Close();
  SerConLino = SerialPorts::Create(port);
  if (!SerConLino || !SerConLino->Open(9600)) return -1;
  // Bytes without a line end that the instrument still holds (another
  // instrument's connection tried on this port first) would be read as the
  // start of the first request: an empty line ends them, and its answer is
  // dropped.
  Exchange("", 30, false);
  return InstrumentReplies::LinoAnswerIs(Exchange("; 0", 30, true), ": 11") ? 9600 : 0;
}

void Spectrolino_Close() {
  if (SerConLino) SerConLino->Close();
}

std::string Spectrolino_GetSerialNumber() {
  DriverCall call;
  return InstrumentReplies::LinoSerialNumber(Exchange("; 181", 30, true));
}

bool Spectrolino_SetModeReflective() { return Acknowledged("; 77 155", 30, ": 31 0"); }
bool Spectrolino_SetModeEmissive() { return Acknowledged("; 77 157", 30, ": 31 0"); }
bool Spectrolino_SetModeMeasurementAbs() { return Acknowledged("; 77 158", 30, ": 31 0"); }
bool Spectrolino_SetIlluminantA() { return Acknowledged("; 22 0 1 0 0", 30, ": 31 0"); }
bool Spectrolino_SetIlluminantD65() { return Acknowledged("; 22 0 1 2 0", 30, ": 31 0"); }
bool Spectrolino_Reset() { return Acknowledged("; 90 1 4 5", 30, ": 31 0"); }
bool Spectrolino_MeasureReferenceDark() { return Acknowledged("; 34 9 8", 120, ": 37 52"); }
bool Spectrolino_MeasureReferenceWhite() { return Acknowledged("; 34 9 7", 180, ": 37 19"); }

std::int64_t Spectrolino_GetFilter() {
  DriverCall call;
  return InstrumentReplies::LinoFilter(Exchange("; 0", 150, true));
}

std::int64_t Spectrolino_IsMeasurementAvailable() {
  DriverCall call;
  return InstrumentReplies::LinoMeasurementAvailable(Exchange("; 7", 15, false));
}

std::int64_t Spectrolino_GetSpectrum(double* spectrum) {
  DriverCall call;
  const auto values = InstrumentReplies::LinoSpectrum(Exchange("; 184 9 0", 30, true));
  if (!values) return -1;
  for (std::size_t i = 0; i < 36; ++i) spectrum[i] = (*values)[i];
  return 0;
}

std::int64_t Spectrolino_TriggerMeasurement() {
  DriverCall call;
  return InstrumentReplies::LinoAnswerIs(Exchange("; 32", 15, false), ": 37 0") ? 1 : 0;
}

bool Spectrolino_Calibrate(std::string& error) {
  DriverCall call;
  if (!Spectrolino_Reset()) {
    error = "Reset error";
    return false;
  }
  if (!Spectrolino_SetModeReflective()) {
    error = "Set reflective measurement mode error";
    return false;
  }
  if (App::SpectrumType == 3) {
    if (App::InstrumentIlluminant == "A") {
      if (!Spectrolino_SetIlluminantA()) {
        error = "Set illuminant A error";
        return false;
      }
    } else if (App::InstrumentIlluminant == "D65") {
      if (!Spectrolino_SetIlluminantD65()) {
        error = "Set illuminant D65 error";
        return false;
      }
    }
  }
  if (!Spectrolino_MeasureReferenceWhite()) {
    error = "Measure white reference error";
    return false;
  }
  if (App::SpectrumType == 1 || App::SpectrumType == 4) {
    if (!Spectrolino_SetModeEmissive()) {
      error = "Set emissive measurement mode error";
      return false;
    }
    if (!Spectrolino_MeasureReferenceDark()) {
      error = "Measure dark reference error";
      return false;
    }
    if (!Spectrolino_SetModeMeasurementAbs()) {
      error = " Set absolute photometric mode error";
      return false;
    }
  } else if (App::SpectrumType == 3) {
    const std::int64_t code = Spectrolino_GetFilter();
    if (code == -1) {
      error = "Determine filter error ";
      return false;
    }
    if (InstrumentReplies::LinoFilterName(code) != App::InstrumentFilter) {
      error = "Wrong filter installed error";
      return false;
    }
  }
  return true;
}

bool Spectrolino_CalibrateTrans() {
  DriverCall call;
  if (!Spectrolino_SetModeEmissive()) return false;
  if (!Spectrolino_SetModeMeasurementAbs()) return false;
  std::array<InstrumentReference::Reading36, 4> reading{};
  for (auto& r : reading) {
    Spectrolino_TriggerMeasurement();
    InstrumentTiming::Wait(90);
    if (Spectrolino_IsMeasurementAvailable() != 1) return false;
    if (Spectrolino_GetSpectrum(r.data()) != 0) return false;
  }
  InstrumentReference::StoreTransmissionReference(reading);
  return true;
}

}  // namespace Spectrolino
