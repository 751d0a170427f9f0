#include "instruments/i1pro_module.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "instruments/instrument_dialogs.h"
#include "instruments/instrument_errors.h"
#include "instruments/vendor_abi.h"
#include "instruments/vendor_library.h"

namespace I1ProModule {

namespace {
template <typename F>
F Bind(const char* name) {
  return VendorLibrary::BindAs<F>(kLibrary, name);
}
}  // namespace

std::int64_t I1GetDevices(void** devices, std::int64_t capacity, std::int64_t& count) {
  auto f = Bind<decltype(&I1_GetDevices)>("I1_GetDevices");
  I1DeviceHandle* list = nullptr;
  std::uint32_t n = 0;
  const std::int32_t r = f(&list, &n);
  count = n;
  if (list != nullptr && devices != nullptr) {
    const std::int64_t copy = std::min<std::int64_t>(n, capacity);
    for (std::int64_t i = 0; i < copy; ++i) devices[i] = list[i];
  }
  return r;
}

std::int64_t I1OpenDevice(void* handle) { return Bind<decltype(&I1_OpenDevice)>("I1_OpenDevice")(handle); }
std::int64_t I1CloseDevice(void* handle) { return Bind<decltype(&I1_CloseDevice)>("I1_CloseDevice")(handle); }

std::int64_t I1SetOption(void* handle, const std::string& key, const std::string& value) {
  auto f = Bind<decltype(&I1_SetOption)>("I1_SetOption");
  return f(handle, key.c_str(), value.c_str());
}

std::int64_t I1GetOption(void* handle, const std::string& key, std::string& value, std::int64_t& length) {
  std::vector<char> buffer(1024, '\0');
  std::uint32_t size = 1024;
  auto f = Bind<decltype(&I1_GetOption)>("I1_GetOption");
  const std::uint32_t r = f(handle, key.c_str(), buffer.data(), &size);
  // The library may fill the whole buffer: never read past it.
  value.assign(buffer.data(), strnlen(buffer.data(), buffer.size()));
  length = size;
  return r;
}

std::int64_t I1SetGlobalOption(const std::string& key, const std::string& value) {
  return Bind<decltype(&I1_SetGlobalOption)>("I1_SetGlobalOption")(key.c_str(), value.c_str());
}

std::int64_t I1Calibrate(void* handle) { return Bind<decltype(&I1_Calibrate)>("I1_Calibrate")(handle); }

std::int64_t I1TriggerMeasurement(void* handle) {
  return Bind<decltype(&I1_TriggerMeasurement)>("I1_TriggerMeasurement")(handle);
}

std::int64_t I1GetSpectrum(void* handle, double* spectrum, std::int64_t index) {
  std::array<float, 36> buffer{};
  auto f = Bind<decltype(&I1_GetSpectrum)>("I1_GetSpectrum");
  const std::int32_t r = f(handle, buffer.data(), static_cast<std::int32_t>(index));
  if (r != 0) return r;
  for (int i = 0; i < 36; ++i) spectrum[i] = static_cast<double>(buffer[static_cast<std::size_t>(i)]);
  // The instrument measures well again: an error it gave before is not left showing.
  InstrumentDialogs::ReadingTaken();
  return 0;
}

std::int64_t I1GetNumberOfAvailableSamples(void* handle) {
  return Bind<decltype(&I1_GetNumberOfAvailableSamples)>("I1_GetNumberOfAvailableSamples")(handle);
}

std::int64_t I1CheckLost(std::int64_t code) {
  if (code == kNotConnected) throw InstrumentLostError("i1Pro");
  return code;
}

bool I1ButtonPressed(void* handle) {
  const std::int64_t r = Bind<decltype(&I1_GetButtonStatusD)>("I1_GetButtonStatusD")(handle);
  I1CheckLost(r);
  if (r != kButtonPressed && r != kButtonNotPressed) InstrumentDialogs::DeviceError(I1ErrorText(r));
  return r == kButtonPressed;
}

std::string I1ErrorText(std::int64_t code) {
  // Worded as the connection's own refusal is.
  const std::string type = I1GetErrorType(code);
  return "i1Pro error reported: " + (type.empty() ? "error " + std::to_string(code) : type);
}

void I1Refused(std::int64_t code) {
  I1CheckLost(code);
  InstrumentDialogs::ReadingRefused(I1ErrorText(code));
}

std::string I1GetErrorType(std::int64_t code) {
  switch (code) {
    case 0: return "No error";
    case 1: return "Exception";
    case 2: return "Bad buffer";
    case 10: return "Invalid argument";
    case 11: return "Device not open";
    case 12: return "Device not connected";
    case 13: return "Device not calibrated";
    case 14: return "No data available";
    case 15: return "No measure mode set";
    case 16: return "Invalid result filter";
    case 17: return "No reference chart line";
    case 18: return "No substrate white";
    case 51: return "Device already in use";
    case 52: return "Device communication error";
    case 53: return "USB power problem";
    case 54: return "Not on white tile";
    case 60: return "Strip recognition error";
    case 61: return "Chart correlation failed";
    case 62: return "Insufficient movement";
    case 63: return "Excessive movement";
    case 64: return "Early scan start";
    case 65: return "User timeout";
    case 66: return "Incomplete scan";
    case 67: return "Device not moved";
    case 71: return "Device corrupt";
    case 72: return "Wavelength shift";
    case 1000: return "Button is pressed";
    case 1001: return "Button not pressed";
    default: return "";
  }
}

}  // namespace I1ProModule
