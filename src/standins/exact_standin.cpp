// Stand-in for the eXact library ("eXact.dll", built as libeXact.so). It
// exports exactly the functions the driver binds. Its serial number begins
// with "SIMULATOR".
//
// Vendor-private commands through Execute steer it, each answered "OK":
//   "SIM RESET"             back to the start-up state
//   "SIM FAIL <function>"   Connect, CalibrateStep or Disconnect fail from now on
//   "SIM MEASURE"           the instrument's own button: a reading is waiting
//   "SIM SAMPLE <name>"     White, Red, Green, Blue, Grey, Black
//   "SIM UNPLUG" / "SIM PLUG" the instrument goes away / comes back; the
//                           library's session stays until Disconnect, and
//                           nothing answers while the instrument is away
// A person presses the button from outside the program with
// "quorvel-standin-button exact" (standin_button.h): IsDataReady takes the
// press, and a reading is waiting as after "SIM MEASURE". A press left before
// Connect, or while the instrument is away, is lost. One function of its own,
// which the real library lacks, lets a test look for presses in a folder of
// its own: Sim_SetButtonFolder(folder), null for the user's folder again.
#include <cmath>
#include <cstdint>
#include <set>
#include <string>

#include "instruments/vendor_abi.h"
#include "standin_button.h"
#include "standin_spectra.h"

#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct State {
  bool connected = false;
  bool calibrated = false;
  bool ready = false;
  bool unplugged = false;
  std::set<std::string> failing;
  std::string sample = "White";
  double reading[3][31] = {};
  unsigned wobble = 3;
  std::string reply;  // the text returned last; valid until the next call
};

State& S() {
  static State s;
  return s;
}

Standin::OutsideButton& Button() { return Standin::StandinButton("exact"); }

void Measure() {
  State& s = S();
  for (int b = 0; b < 31; ++b) {
    const double nm = 400.0 + 10.0 * b;
    const double r = 100.0 * Standin::Reflectance(s.sample, nm) * (1.0 + 0.002 * Standin::Wobble(s.wobble));
    s.reading[0][b] = r;                               // M0, illuminant A without filter
    s.reading[1][b] = nm < 420.0 ? r * 0.7 : r;        // M2, UV cut
    s.reading[2][b] = r * 0.96;                        // M3, polarizer
  }
  s.ready = true;
}

// The session is open and the instrument there.
bool Live() { return S().connected && !S().unplugged; }

const char* Keep(const std::string& text) {
  S().reply = text;
  return S().reply.c_str();
}

}  // namespace

STANDIN_EXPORT std::int32_t Connect() {
  State& s = S();
  if (s.unplugged || s.failing.count("Connect")) return 0x100;  // the low byte is what counts: false
  s.connected = true;
  Button().Drop();
  return 1;
}

STANDIN_EXPORT std::int32_t Disconnect() {
  State& s = S();
  if (s.failing.count("Disconnect")) return 0;
  const bool was = s.connected;
  s.connected = false;
  s.calibrated = false;
  return was ? 1 : 0;
}

STANDIN_EXPORT const char* GetSerialNum() { return Keep(Live() ? "SIMULATOR-EXACT-0001" : ""); }

STANDIN_EXPORT const char* GetOption(const char* name) {
  if (name == nullptr || !Live()) return Keep("");
  const std::string n = name;
  if (n == "Measurement_Area") return Keep("4 mm");
  if (n == "Measurement_Illumination") return Keep("A");
  return Keep("");
}

STANDIN_EXPORT const char* Execute(const char* command) {
  if (command == nullptr) return Keep("ERROR");
  const std::string c = command;
  State& s = S();
  if (c.rfind("SIM ", 0) == 0) {
    const std::string a = c.substr(4);
    if (a == "RESET") {
      s = State{};
    } else if (a.rfind("FAIL ", 0) == 0) {
      s.failing.insert(a.substr(5));
    } else if (a == "MEASURE") {
      if (Live()) Measure();
    } else if (a.rfind("SAMPLE ", 0) == 0) {
      s.sample = a.substr(7);
    } else if (a == "UNPLUG") {
      s.unplugged = true;
    } else if (a == "PLUG") {
      s.unplugged = false;
    } else {
      return Keep("ERROR");
    }
    return Keep("OK");
  }
  if (!Live()) return Keep("");
  if (c == "MEAS GET FILTERPOSITION") return Keep("1 No filter");
  return Keep("ERROR");
}

STANDIN_EXPORT std::int32_t CalibrateStep(const char* step) {
  State& s = S();
  if (step == nullptr || !Live() || s.failing.count("CalibrateStep")) return 0;
  if (std::string(step) != "Auto") return 0;
  s.calibrated = true;
  return 1;
}

STANDIN_EXPORT std::int32_t IsDataReady() {
  State& s = S();
  if (Button().Take() && Live()) Measure();
  if (!Live() || !s.ready) return 0;
  return 1;
}

STANDIN_EXPORT double GetSpectralData(std::int64_t set, std::int64_t band) {
  State& s = S();
  if (!Live() || set < 0 || set > 2 || band < 0 || band > 30) return 0.0;
  if (set == 2 && band == 30) s.ready = false;  // the last value of a full read
  if (set == 0 && band == 30) s.ready = false;
  return s.reading[set][band];
}

STANDIN_EXPORT void Sim_SetButtonFolder(const char* folder) { Button().SetFolder(folder); }
