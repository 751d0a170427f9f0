// Stand-in for the i1Pro library ("i1Pro64.dll", built as libi1Pro64.so).
// It exports exactly the functions the driver binds and behaves like a small
// i1Pro: devices to open, options, calibration per measurement mode, spectra,
// the instrument's button and the library's result codes. Its serial numbers
// begin with "SIMULATOR" so nobody takes it for hardware.
//
// Vendor-private global options steer it (I1_SetGlobalOption):
//   "SimReset"       any value: back to the start-up state
//   "SimDevices"     "0".."12": number of devices listed
//   "SimDeviceType"  "i1Pro" or another type for device 0
//   "SimRevision"    hardware revision of every device ("E" at start)
//   "SimUVCut"       "0" or "1": the HasUVcutFilter option
//   "SimAmbient"     "0" or "1": whether ambient modes are available
//   "SimSample"      "White", "Red", "Green", "Blue", "Grey", "Black", "A", "Daylight", "LED"
//   "SimOnWhiteTile" "0": a reflective calibration fails with 54
//   "SimFault"       "I1_Calibrate=54" fails that function with the code from now on,
//                    "I1_TriggerMeasurement=52@3" only on the third call from now; "" clears;
//                    I1_GetNumberOfAvailableSamples answers the code itself as its count
//   "SimPressButton" any value: the button is pressed once; like the real
//                    instrument's, a press only asks for a reading (the program
//                    triggers it) and stores none
//   "SimUnplug"      "1": every device call answers 12 (a close still ends the
//                    session), "0" plugs it back
// and two functions of its own, which the real library lacks:
//   Sim_ObserveTrigger(observer, context): observer(context) is called at
//                    every I1_TriggerMeasurement that measures, as the
//                    instrument starts to measure (a test looks at what it
//                    would see then); a null observer, or "SimReset", ends it
//   Sim_SetButtonFolder(folder): presses from outside are looked for in a
//                    folder of the test's own; null for the user's folder again
// A person presses the button from outside the program with
// "quorvel-standin-button i1pro" (standin_button.h): I1_GetButtonStatusD of
// an open device takes the press, as after "SimPressButton". A press left
// before a device is opened, or while it is away, is lost.
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "instruments/vendor_abi.h"
#include "standin_button.h"
#include "standin_spectra.h"

#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Device {
  std::string serial;
  bool open = false;
  std::string mode;
  std::string resultIndex = "M0";
  std::string recognition;
  std::map<std::string, bool> calibrated;
  std::vector<std::vector<float>> samples;  // readings held, oldest first
  std::vector<float> last;                  // the last reading fetched by index
  bool hasLast = false;
  bool buttonPending = false;
};

struct Fault {
  std::int32_t code = 0;
  int callsLeft = 0;  // 0: every call; n: only the n-th call from now
};

struct State {
  std::vector<Device> devices;
  std::vector<I1DeviceHandle> handles;
  std::string deviceType0 = "i1Pro";
  std::string revision = "E";
  std::string uvcut = "0";
  bool ambient = true;
  std::string sample = "White";
  bool onWhiteTile = true;
  bool unplugged = false;
  std::map<std::string, Fault> faults;
  unsigned wobble = 1;
  void (*triggerObserver)(void*) = nullptr;
  void* triggerContext = nullptr;
};

State& S() {
  static State s;
  return s;
}

Standin::OutsideButton& Button() { return Standin::StandinButton("i1pro"); }

void SetDevices(int n) {
  State& s = S();
  s.devices.assign(static_cast<std::size_t>(n), Device{});
  s.handles.clear();
  for (int i = 0; i < n; ++i) {
    s.devices[static_cast<std::size_t>(i)].serial = "SIMULATOR-" + std::to_string(1001 + i);
    s.handles.push_back(&s.devices[static_cast<std::size_t>(i)]);
  }
}

void Reset() {
  S() = State{};
  SetDevices(1);
}

struct Init {
  Init() { Reset(); }
} g_init;

// A configured fault of this function, if it strikes now.
std::int32_t FaultFor(const char* function) {
  auto it = S().faults.find(function);
  if (it == S().faults.end()) return 0;
  Fault& f = it->second;
  if (f.callsLeft == 0) return f.code;
  if (--f.callsLeft == 0) {
    const std::int32_t code = f.code;
    S().faults.erase(it);
    return code;
  }
  return 0;
}

Device* Find(I1DeviceHandle h) {
  for (Device& d : S().devices)
    if (&d == h) return &d;
  return nullptr;
}

// Common checks of a per-device call: a known device (10), plugged in (12), open (11).
std::int32_t Check(I1DeviceHandle h, const char* function, bool needOpen, Device*& d) {
  d = Find(h);
  if (d == nullptr) return 10;
  if (const std::int32_t f = FaultFor(function)) return f;
  if (S().unplugged) return 12;
  if (needOpen && !d->open) return 11;
  return 0;
}

bool Emissive(const std::string& mode) {
  return mode == "EmissionSpot" || mode == "AmbientLightSpot" || mode == "AmbientLightScan";
}

std::vector<float> Reading(const Device& d) {
  State& s = S();
  std::vector<float> v(36);
  const bool emissive = Emissive(d.mode);
  const std::string sample = emissive && (s.sample == "White" || s.sample == "Red" || s.sample == "Green" ||
                                          s.sample == "Blue" || s.sample == "Grey" || s.sample == "Black")
                                 ? std::string("A")
                                 : s.sample;
  for (int i = 0; i < 36; ++i) {
    const double nm = 380.0 + 10.0 * i;
    double x = emissive ? Standin::Emission(sample, nm) : Standin::Reflectance(sample, nm);
    if (!emissive) {
      // M2 cuts the ultraviolet; M1 adds a little brightener glow under D50.
      if (d.resultIndex == "M2" && nm < 400.0) x *= 0.6;
      if (d.resultIndex == "M1" && nm > 420.0 && nm < 480.0) x *= 1.02;
    }
    x *= 1.0 + 0.002 * Standin::Wobble(s.wobble);
    v[static_cast<std::size_t>(i)] = static_cast<float>(x);
  }
  return v;
}

std::string OptionValue(const Device& d, const std::string& key, bool& known) {
  known = true;
  const bool first = (&d == &S().devices.front());
  if (key == "DeviceTypeKey") return first ? S().deviceType0 : "i1Pro";
  if (key == "SerialNumber") return d.serial;
  if (key == "HWRevision") return S().revision;
  if (key == "HasUVcutFilter") return S().uvcut;
  if (key == "AvailableMeasurementModes")
    return S().ambient ? "ReflectanceSpot;DualReflectanceSpot;EmissionSpot;AmbientLightSpot;AmbientLightScan"
                       : "ReflectanceSpot;DualReflectanceSpot;EmissionSpot";
  if (key == "MeasurementMode") return d.mode;
  if (key == "ResultIndexKey") return d.resultIndex;
  if (key == "LastError") return "0";
  known = false;
  return "";
}

}  // namespace

STANDIN_EXPORT std::int32_t I1_GetDevices(I1DeviceHandle** devices, std::uint32_t* count) {
  if (devices == nullptr || count == nullptr) return 10;
  if (const std::int32_t f = FaultFor("I1_GetDevices")) {
    *count = 0;
    return f;
  }
  *devices = S().handles.empty() ? nullptr : S().handles.data();
  *count = static_cast<std::uint32_t>(S().handles.size());
  return 0;
}

STANDIN_EXPORT std::int32_t I1_OpenDevice(I1DeviceHandle device) {
  Device* d;
  if (const std::int32_t r = Check(device, "I1_OpenDevice", false, d)) return r;
  d->open = true;
  Button().Drop();
  return 0;
}

STANDIN_EXPORT std::int32_t I1_CloseDevice(I1DeviceHandle device) {
  Device* d;
  const std::int32_t r = Check(device, "I1_CloseDevice", false, d);
  // The library ends its session of a device that went away too, and says so.
  if (d != nullptr && (r == 0 || r == 12)) {
    d->open = false;
    d->calibrated.clear();
  }
  return r;
}

STANDIN_EXPORT std::int32_t I1_SetOption(I1DeviceHandle device, const char* key, const char* value) {
  Device* d;
  if (key == nullptr || value == nullptr) return 10;
  if (const std::int32_t r = Check(device, "I1_SetOption", true, d)) return r;
  const std::string k = key, v = value;
  if (k == "MeasurementMode") {
    if (v != "ReflectanceSpot" && v != "DualReflectanceSpot" && v != "EmissionSpot" && v != "AmbientLightSpot" &&
        v != "AmbientLightScan")
      return 10;
    if (!S().ambient && (v == "AmbientLightSpot" || v == "AmbientLightScan")) return 10;
    d->mode = v;
  } else if (k == "ResultIndexKey") {
    if (v != "M0" && v != "M1" && v != "M2") return 16;
    d->resultIndex = v;
  } else if (k == "RecognitionKey") {
    d->recognition = v;
  } else {
    return 10;
  }
  return 0;
}

STANDIN_EXPORT std::uint32_t I1_GetOption(I1DeviceHandle device, const char* key, char* buffer, std::uint32_t* size) {
  Device* d;
  if (key == nullptr || buffer == nullptr || size == nullptr || *size == 0) return 2;
  if (const std::int32_t r = Check(device, "I1_GetOption", false, d)) {
    buffer[0] = '\0';
    return static_cast<std::uint32_t>(r);
  }
  bool known = false;
  const std::string v = OptionValue(*d, key, known);
  if (!known) {
    buffer[0] = '\0';
    return 10;
  }
  if (v.size() + 1 > *size) {
    *size = static_cast<std::uint32_t>(v.size() + 1);
    buffer[0] = '\0';
    return 2;
  }
  std::memcpy(buffer, v.c_str(), v.size() + 1);
  *size = static_cast<std::uint32_t>(v.size());
  return 0;
}

STANDIN_EXPORT std::int32_t I1_SetGlobalOption(const char* key, const char* value) {
  if (key == nullptr || value == nullptr) return 10;
  if (const std::int32_t f = FaultFor("I1_SetGlobalOption")) return f;
  const std::string k = key, v = value;
  State& s = S();
  if (k == "Reset") {
    for (Device& d : s.devices) {
      d.mode.clear();
      d.resultIndex = "M0";
      d.recognition.clear();
      d.calibrated.clear();
    }
  } else if (k == "SimReset") {
    Reset();
  } else if (k == "SimDevices") {
    int n = std::atoi(v.c_str());
    SetDevices(n < 0 ? 0 : (n > 12 ? 12 : n));
  } else if (k == "SimDeviceType") {
    s.deviceType0 = v;
  } else if (k == "SimRevision") {
    s.revision = v;
  } else if (k == "SimUVCut") {
    s.uvcut = v;
  } else if (k == "SimAmbient") {
    s.ambient = v == "1";
  } else if (k == "SimSample") {
    s.sample = v;
  } else if (k == "SimOnWhiteTile") {
    s.onWhiteTile = v != "0";
  } else if (k == "SimUnplug") {
    s.unplugged = v == "1";
  } else if (k == "SimFault") {
    if (v.empty()) {
      s.faults.clear();
      return 0;
    }
    const auto eq = v.find('=');
    if (eq == std::string::npos) return 10;
    Fault f;
    const auto at = v.find('@', eq);
    f.code = std::atoi(v.substr(eq + 1, at == std::string::npos ? std::string::npos : at - eq - 1).c_str());
    f.callsLeft = at == std::string::npos ? 0 : std::atoi(v.substr(at + 1).c_str());
    s.faults[v.substr(0, eq)] = f;
  } else if (k == "SimPressButton") {
    for (Device& d : s.devices)
      if (d.open) d.buttonPending = true;
  } else {
    return 10;
  }
  return 0;
}

STANDIN_EXPORT std::int32_t I1_Calibrate(I1DeviceHandle device) {
  Device* d;
  if (const std::int32_t r = Check(device, "I1_Calibrate", true, d)) return r;
  if (d->mode.empty()) return 15;
  if ((d->mode == "ReflectanceSpot" || d->mode == "DualReflectanceSpot") && !S().onWhiteTile) return 54;
  d->calibrated[d->mode] = true;
  return 0;
}

STANDIN_EXPORT std::int32_t I1_TriggerMeasurement(I1DeviceHandle device) {
  Device* d;
  if (const std::int32_t r = Check(device, "I1_TriggerMeasurement", true, d)) return r;
  if (d->mode.empty()) return 15;
  if (!d->calibrated[d->mode]) return 13;
  if (S().triggerObserver != nullptr) S().triggerObserver(S().triggerContext);
  d->samples.push_back(Reading(*d));
  return 0;
}

STANDIN_EXPORT void Sim_ObserveTrigger(void (*observer)(void*), void* context) {
  S().triggerObserver = observer;
  S().triggerContext = context;
}

STANDIN_EXPORT std::int32_t I1_GetSpectrum(I1DeviceHandle device, float* spectrum36, std::int32_t index) {
  Device* d;
  if (spectrum36 == nullptr) return 2;
  if (const std::int32_t r = Check(device, "I1_GetSpectrum", true, d)) return r;
  if (index < 0) return 10;
  // The newest reading is fetched and leaves the device; a dual reflectance
  // reading is fetched once per result index.
  if (!d->samples.empty()) {
    d->last = d->samples.back();
    d->samples.pop_back();
    d->hasLast = true;
  } else if (!d->hasLast) {
    return 14;
  } else {
    d->last = Reading(*d);
  }
  std::memcpy(spectrum36, d->last.data(), 36 * sizeof(float));
  return 0;
}

STANDIN_EXPORT std::int32_t I1_GetNumberOfAvailableSamples(I1DeviceHandle device) {
  // A fault answers its code as the count; any other refusal counts nothing.
  Device* d = Find(device);
  if (d == nullptr) return 0;
  if (const std::int32_t f = FaultFor("I1_GetNumberOfAvailableSamples")) return f;
  if (S().unplugged || !d->open) return 0;
  return static_cast<std::int32_t>(d->samples.size());
}

STANDIN_EXPORT std::int32_t I1_GetButtonStatusD(I1DeviceHandle device) {
  Device* d;
  const bool outside = Button().Take();
  if (const std::int32_t r = Check(device, "I1_GetButtonStatusD", true, d)) return r;
  if (d->buttonPending || outside) {
    d->buttonPending = false;
    return 1000;
  }
  return 1001;
}

STANDIN_EXPORT void Sim_SetButtonFolder(const char* folder) { Button().SetFolder(folder); }
