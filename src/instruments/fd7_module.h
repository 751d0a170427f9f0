#pragma once
// Wrappers of the FD-7 library ("libfxAPI.dll"), one per library function,
// each binding its function by name at the call. Codes are returned as the
// 32 bits read unsigned; 0 is success.
#include <cstdint>

namespace FD7Module {

constexpr const char* kLibrary = "libfxAPI.dll";

extern void* FDDevice;  // the open FD-7, or null

// The code of every call to a device that is no longer there (unplugged,
// switched off): "not connected".
constexpr std::int64_t kNotConnected = 0x80000005LL;
// Throws InstrumentLostError for that code; any other code is returned.
std::int64_t FD_CheckLost(std::int64_t code);

std::int64_t FD_OpenDevice(void*& handle);
std::int64_t FD_CloseDevice(void*& handle);
std::int64_t FD_GetDevInfo(void* handle, unsigned char* block128);
std::int64_t FD_SetProperty(void* handle, std::int64_t id, std::int64_t& value);
std::int64_t FD_GetProperty(void* handle, std::int64_t id, std::int64_t& value);
// status[0..3] are the four values of the button block, whatever the code.
std::int64_t FD_GetButtonStatus(void* handle, std::int64_t* status);
std::int64_t FD_DoCalibration(void* handle, std::int64_t kind);
std::int64_t FD_DoMeasurement(void* handle);
// values[0..count-1] only when the code is 0.
std::int64_t FD_GetSpectrum(void* handle, std::int64_t kind, double* values, std::int64_t count);

// An unsigned 32-bit little-endian value of a block.
std::uint32_t Read32(const unsigned char* block, std::size_t at);

}  // namespace FD7Module
