// Stand-in for the FD-7 library ("libfxAPI.dll", built as libfxAPI.so). It
// exports exactly the functions the driver binds. The device information
// block names it "SIMULATOR FD-7" (bytes 16 on).
//
// Vendor-private properties (DISetProperty, any handle, null included) steer it:
//   1000  any value: back to the start-up state
//   1001  0: DIEnumDevice writes no handle; 1: it does (start)
//   1002  serial number; 1003  device kind at byte 100 (100 = FD-7)
//   1004  value read back for property 8 (-1: the real one)
//   1005  press the button once: 1 sets element 1 of the status, 2 element 0,
//         3 both
//   1006  1: unplugged, every device call answers 0x80000005
//   1007  code of DISetProperty for property 4; 1008 for property 0
//   1009  n > 0: every emissive measurement from now on reads exactly n in
//         all 75 values (no wobble); 0: the lamp again
//   1100 + n: result code of function n from now on (0 clears):
//     0 DIEnumDevice, 1 DICloseDevice, 2 DIGetDevInfo, 3 DISetProperty,
//     4 DIGetProperty, 5 DIGetButtonStatus, 6 DIDoCalibration,
//     7 DIDoMeasurement, 8 DIGetSpectrum
// A person presses the button from outside the program with
// "quorvel-standin-button fd7" (standin_button.h): DIGetButtonStatus takes
// the press and reports it in elements 0 and 1 alike, so the one button
// serves the calibration and every measuring window. A press left before the
// device is opened, or while it is away, is lost. One function of its own,
// which the real library lacks, lets a test look for presses in a folder of
// its own: Sim_SetButtonFolder(folder), null for the user's folder again.
#include <cstdint>
#include <cstring>
#include <string>

#include "instruments/vendor_abi.h"
#include "standin_button.h"
#include "standin_spectra.h"

#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct State {
  int device = 0;  // its address is the handle
  bool open = false;
  std::int64_t remote = 0, condition = 0, mode = 0;
  bool calibrated = false;
  bool measured = false;
  bool writesHandle = true;
  std::uint32_t serial = 9990001;
  std::uint32_t kind = 100;
  std::int64_t readback = -1;
  std::int64_t level = 0;
  int press = 0;
  bool unplugged = false;
  std::uint32_t codeCondition = 0, codeMode = 0;
  std::uint32_t codes[9] = {};
  unsigned wobble = 5;
  float last[75] = {};
};

State& S() {
  static State s;
  return s;
}

Standin::OutsideButton& Button() { return Standin::StandinButton("fd7"); }

constexpr std::uint32_t kUnplugged = 0x80000005u;
constexpr std::uint32_t kBadHandle = 0x80000001u;

std::uint32_t Gate(void* handle, int function) {
  State& s = S();
  if (s.codes[function] != 0) return s.codes[function];
  if (s.unplugged) return kUnplugged;
  if (handle != &s.device || !s.open) return kBadHandle;
  return 0;
}

void Put32(unsigned char* b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

STANDIN_EXPORT std::uint32_t DIEnumDevice(void** handleBuffer) {
  State& s = S();
  if (handleBuffer == nullptr) return kBadHandle;
  const std::uint32_t code = s.codes[0] != 0 ? s.codes[0] : (s.unplugged ? kUnplugged : 0u);
  if (s.writesHandle && !s.unplugged) {
    *handleBuffer = &s.device;
    s.open = true;
    Button().Drop();
  }
  return code;
}

STANDIN_EXPORT std::uint32_t DICloseDevice(void** handle) {
  State& s = S();
  if (handle == nullptr) return kBadHandle;
  if (s.codes[1] != 0) return s.codes[1];
  if (*handle != &s.device) return kBadHandle;
  s.open = false;
  s.remote = 0;
  s.calibrated = false;
  *handle = nullptr;
  return 0;
}

STANDIN_EXPORT std::uint32_t DIGetDevInfo(void* handle, void* info128) {
  if (const std::uint32_t g = Gate(handle, 2)) return g;
  if (info128 == nullptr) return kBadHandle;
  auto* b = static_cast<unsigned char*>(info128);
  std::memset(b, 0, 128);
  Put32(b, 8, S().serial);
  std::memcpy(b + 16, "SIMULATOR FD-7", 14);
  Put32(b, 100, S().kind);
  return 0;
}

STANDIN_EXPORT std::uint32_t DISetProperty(void* handle, std::int64_t id, std::int64_t* value) {
  State& s = S();
  if (value == nullptr) return kBadHandle;
  const std::int64_t v = *value;
  if (id >= 1000) {
    if (id == 1000) s = State{};
    else if (id == 1001) s.writesHandle = v != 0;
    else if (id == 1002) s.serial = static_cast<std::uint32_t>(v);
    else if (id == 1003) s.kind = static_cast<std::uint32_t>(v);
    else if (id == 1004) s.readback = v;
    else if (id == 1005) s.press = static_cast<int>(v);
    else if (id == 1006) s.unplugged = v != 0;
    else if (id == 1007) s.codeCondition = static_cast<std::uint32_t>(v);
    else if (id == 1008) s.codeMode = static_cast<std::uint32_t>(v);
    else if (id == 1009) s.level = v;
    else if (id >= 1100 && id <= 1108) s.codes[id - 1100] = static_cast<std::uint32_t>(v);
    else return 2;
    return 0;
  }
  if (const std::uint32_t g = Gate(handle, 3)) return g;
  switch (id) {
    case 8: s.remote = v; return 0;
    case 4:
      if (s.codeCondition != 0) return s.codeCondition;
      if (v != 0 && v != 2 && v != 160) return 2;
      s.condition = v;
      return 0;
    case 0:
      if (s.codeMode != 0) return s.codeMode;
      if (v != 0 && v != 3) return 2;
      s.mode = v;
      return 0;
    default: return 2;
  }
}

STANDIN_EXPORT std::uint32_t DIGetProperty(void* handle, std::int64_t id, std::int64_t* value) {
  State& s = S();
  if (value == nullptr) return kBadHandle;
  if (id == 8 && s.readback >= 0) *value = s.readback;
  if (const std::uint32_t g = Gate(handle, 4)) return g;
  switch (id) {
    case 8: *value = s.readback >= 0 ? s.readback : s.remote; return 0;
    case 4: *value = s.condition; return 0;
    case 0: *value = s.mode; return 0;
    default: return 2;
  }
}

STANDIN_EXPORT std::uint32_t DIGetButtonStatus(void* handle, void* status16) {
  State& s = S();
  if (status16 == nullptr) return kBadHandle;
  auto* b = static_cast<unsigned char*>(status16);
  std::memset(b, 0, 16);
  const bool outside = Button().Take();
  if (const std::uint32_t g = Gate(handle, 5)) return g;
  if (outside) s.press |= 3;
  if (s.press & 1) Put32(b, 4, 1);
  if (s.press & 2) Put32(b, 0, 1);
  s.press = 0;
  return 0;
}

STANDIN_EXPORT std::uint32_t DIDoCalibration(void* handle, std::int64_t kind) {
  if (const std::uint32_t g = Gate(handle, 6)) return g;
  if (kind != 37 && kind != 7) return 2;
  S().calibrated = true;
  return 0;
}

STANDIN_EXPORT std::uint32_t DIDoMeasurement(void* handle) {
  State& s = S();
  if (const std::uint32_t g = Gate(handle, 7)) return g;
  if (!s.calibrated) return 3;
  const bool emissive = s.mode == 3;
  for (int i = 0; i < 75; ++i) {
    double x;
    if (emissive && s.level > 0) {
      s.last[i] = static_cast<float>(s.level);
      continue;
    }
    if (emissive)
      x = 1000.0 * Standin::Emission("A", 360.0 + 5.0 * i);
    else
      x = i < 36 ? Standin::Reflectance("White", 380.0 + 10.0 * i) : 0.0;
    s.last[i] = static_cast<float>(x * (1.0 + 0.002 * Standin::Wobble(s.wobble)));
  }
  s.measured = true;
  return 0;
}

STANDIN_EXPORT std::uint32_t DIGetSpectrum(void* handle, std::int64_t kind, float* values, std::int64_t count) {
  State& s = S();
  if (const std::uint32_t g = Gate(handle, 8)) return g;
  if (values == nullptr || kind != 0 || count <= 0 || count > 75) return 2;
  if (!s.measured) return 4;
  std::memcpy(values, s.last, static_cast<std::size_t>(count) * sizeof(float));
  return 0;
}

STANDIN_EXPORT void Sim_SetButtonFolder(const char* folder) { Button().SetFolder(folder); }
