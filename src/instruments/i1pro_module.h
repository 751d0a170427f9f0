#pragma once
// Thin wrappers of the i1Pro library, one per library function, each binding
// its function by name at the call (VendorLibrary). A missing library or
// function throws FunctionNotFoundException before anything is passed on.
#include <cstdint>
#include <string>

namespace I1ProModule {

constexpr const char* kLibrary = "i1Pro64.dll";
constexpr std::int64_t kButtonPressed = 1000;
constexpr std::int64_t kButtonNotPressed = 1001;
// "Device not connected": the device went away (unplugged).
constexpr std::int64_t kNotConnected = 12;

// Throws InstrumentLostError for kNotConnected; any other code is returned.
std::int64_t I1CheckLost(std::int64_t code);

// Copies the handles the library lists into devices[0 .. min(count, capacity) - 1].
std::int64_t I1GetDevices(void** devices, std::int64_t capacity, std::int64_t& count);
std::int64_t I1OpenDevice(void* handle);
std::int64_t I1CloseDevice(void* handle);
std::int64_t I1SetOption(void* handle, const std::string& key, const std::string& value);
// value and length are set whatever the result.
std::int64_t I1GetOption(void* handle, const std::string& key, std::string& value, std::int64_t& length);
std::int64_t I1SetGlobalOption(const std::string& key, const std::string& value);
std::int64_t I1Calibrate(void* handle);
std::int64_t I1TriggerMeasurement(void* handle);
// On result 0 fills spectrum[0..35] (380..730 nm by 10 nm); otherwise leaves it.
// The array must hold at least 36 elements.
std::int64_t I1GetSpectrum(void* handle, double* spectrum, std::int64_t index);
std::int64_t I1GetNumberOfAvailableSamples(void* handle);
// True only when the library reports the button as pressed (1000): a library
// error is not a press, and is shown where the instrument window shows its
// state; a device that went away throws InstrumentLostError.
bool I1ButtonPressed(void* handle);
std::string I1GetErrorType(std::int64_t code);
// The driver's error as the user reads it: "i1Pro error reported: Device not
// connected" (an unknown code as "error <code>").
std::string I1ErrorText(std::int64_t code);
// A call the library refused during a reading: the beep, and its error shown
// where the instrument window shows its state; a device that went away
// throws InstrumentLostError instead.
void I1Refused(std::int64_t code);

}  // namespace I1ProModule
