#pragma once
// Driver of the Spectrolino on a serial port (9600 baud): one operation per
// request of its decimal text protocol, each a fixed wait and one read.
#include <cstdint>
#include <memory>
#include <string>

#include "instruments/serial_transport.h"

namespace Spectrolino {

extern std::unique_ptr<SerialTransport> SerConLino;

// Opens the port of that name: 9600 when the instrument answered, 0 when the
// port opened but the answer was missing or wrong, -1 when the port did not
// open.
std::int64_t Spectrolino_Initialize(const std::string& port);
// Closes the port (the instrument window's disconnection), so the next
// instrument on that port can open it.
void Spectrolino_Close();
std::string Spectrolino_GetSerialNumber();
bool Spectrolino_SetModeReflective();
bool Spectrolino_SetModeEmissive();
bool Spectrolino_SetModeMeasurementAbs();
bool Spectrolino_SetIlluminantA();
bool Spectrolino_SetIlluminantD65();
bool Spectrolino_Reset();
std::int64_t Spectrolino_GetFilter();
bool Spectrolino_MeasureReferenceDark();
bool Spectrolino_MeasureReferenceWhite();
std::int64_t Spectrolino_IsMeasurementAvailable();
// 0 with spectrum[0..35] filled (380..730 nm by 10 nm), -1 when no spectrum came.
std::int64_t Spectrolino_GetSpectrum(double* spectrum);
std::int64_t Spectrolino_TriggerMeasurement();

// Calibrations.
bool Spectrolino_Calibrate(std::string& error);
bool Spectrolino_CalibrateTrans();

}  // namespace Spectrolino
