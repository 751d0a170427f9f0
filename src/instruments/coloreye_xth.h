#pragma once
// Driver of the ColorEye XTH sphere spectrophotometer on a serial port
// (38400 baud, commands of a few ASCII characters ended by CR).
#include <cstdint>
#include <memory>
#include <string>

#include "instruments/serial_transport.h"
#include "platform/checked_array.h"

namespace ColorEyeXTH {

extern std::unique_ptr<SerialTransport> SerConXTH;
extern std::string xthbuf;        // the reply to an armed trigger, collected by the measurement windows
extern bool xthtriggered;         // a trigger is armed and its reply not yet complete
extern bool xthdataavailable;     // the last Measure gave a reading
extern DoubleArray xthdatasci;    // 41 values, index i at 360 + 10 i nm, fractions
extern DoubleArray xthdatasce;

// Limits of the read loops, in ticks.
constexpr std::int64_t kCalibrationLimit = 30 * 60;
constexpr std::int64_t kMeasureLimit = 30 * 60;

// Opens the port of that name. The reset reply (the serial number first), or
// "" when the instrument did not identify itself; on failure the port is
// closed again.
std::string ColorEyeXTH_Initialize(const std::string& port);
void ColorEyeXTH_Disconnect();
bool ColorEyeXTH_CalibrateW();
bool ColorEyeXTH_CalibrateB();
std::string ColorEyeXTH_Reset();
void ColorEyeXTH_Trigger(std::int64_t mode);
// Takes a reading; on success fills the arrays of the mode and sets
// xthdataavailable. A reply that is not a whole reading leaves the arrays as
// they were and throws InstrumentError.
void ColorEyeXTH_Measure(std::int64_t mode);
// Parses xthbuf for the mode; throws InstrumentError (arrays kept) when it is
// not a whole reading.
void ColorEyeXTH_GetTriggerData(std::int64_t mode);
// One tick of collecting an armed trigger's reply: appends what has arrived
// to xthbuf; true (and xthtriggered false) once it ends with ">". Throws
// InstrumentError when the port went away or the text outgrows a reply.
bool ColorEyeXTH_CollectTrigger();

// The mode of a geometry and aperture as the instrument window records them.
std::int64_t ColorEyeXTH_Mode(const std::string& geometry, const std::string& aperture);

}  // namespace ColorEyeXTH
