#include "instruments/fd7_module.h"

#include <array>
#include <vector>

#include "instruments/instrument_errors.h"
#include "instruments/vendor_abi.h"
#include "instruments/vendor_library.h"

namespace FD7Module {

void* FDDevice = nullptr;

namespace {
template <typename F>
F Bind(const char* name) {
  return VendorLibrary::BindAs<F>(kLibrary, name);
}
std::int64_t Code(std::uint32_t r) { return static_cast<std::int64_t>(r); }
}  // namespace

std::int64_t FD_CheckLost(std::int64_t code) {
  if (code == kNotConnected) throw InstrumentLostError("FD-7");
  return code;
}

std::uint32_t Read32(const unsigned char* b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::int64_t FD_OpenDevice(void*& handle) {
  auto f = Bind<decltype(&DIEnumDevice)>("DIEnumDevice");
  std::array<void*, 1> buffer{};
  const std::uint32_t r = f(buffer.data());
  if (buffer[0] != nullptr) handle = buffer[0];
  return Code(r);
}

std::int64_t FD_CloseDevice(void*& handle) { return Code(Bind<decltype(&DICloseDevice)>("DICloseDevice")(&handle)); }

std::int64_t FD_GetDevInfo(void* handle, unsigned char* block128) {
  return Code(Bind<decltype(&DIGetDevInfo)>("DIGetDevInfo")(handle, block128));
}

std::int64_t FD_SetProperty(void* handle, std::int64_t id, std::int64_t& value) {
  return Code(Bind<decltype(&DISetProperty)>("DISetProperty")(handle, id, &value));
}

std::int64_t FD_GetProperty(void* handle, std::int64_t id, std::int64_t& value) {
  return Code(Bind<decltype(&DIGetProperty)>("DIGetProperty")(handle, id, &value));
}

std::int64_t FD_GetButtonStatus(void* handle, std::int64_t* status) {
  auto f = Bind<decltype(&DIGetButtonStatus)>("DIGetButtonStatus");
  std::array<unsigned char, 16> block{};
  const std::uint32_t r = f(handle, block.data());
  for (std::size_t i = 0; i < 4; ++i) status[i] = Read32(block.data(), 4 * i);
  return Code(r);
}

std::int64_t FD_DoCalibration(void* handle, std::int64_t kind) {
  return Code(Bind<decltype(&DIDoCalibration)>("DIDoCalibration")(handle, kind));
}

std::int64_t FD_DoMeasurement(void* handle) { return Code(Bind<decltype(&DIDoMeasurement)>("DIDoMeasurement")(handle)); }

std::int64_t FD_GetSpectrum(void* handle, std::int64_t kind, double* values, std::int64_t count) {
  if (count <= 0) return 0;
  auto f = Bind<decltype(&DIGetSpectrum)>("DIGetSpectrum");
  std::vector<float> block(static_cast<std::size_t>(count), 0.0f);
  const std::uint32_t r = f(handle, kind, block.data(), count);
  if (r != 0) return Code(r);
  for (std::int64_t i = 0; i < count; ++i) values[i] = static_cast<double>(block[static_cast<std::size_t>(i)]);
  return 0;
}

}  // namespace FD7Module
