#include "instruments/exact_module.h"

#include <cstring>

#include "instruments/instrument_errors.h"
#include "instruments/vendor_abi.h"
#include "instruments/vendor_library.h"

namespace eXactModule {

namespace {
template <typename F>
F Bind(const char* name) {
  return VendorLibrary::BindAs<F>(kLibrary, name);
}
// The library's booleans: only the low byte of the result counts.
bool LowByte(std::int32_t r) { return (static_cast<std::uint32_t>(r) & 0xFFu) != 0; }
// A copy of the library's text (bounded: the library's memory is never trusted beyond a reply's size).
std::string Copy(const char* p) {
  if (p == nullptr) return {};
  return std::string(p, strnlen(p, 64 * 1024));
}
}  // namespace

bool eXact_Connect() { return LowByte(Bind<decltype(&Connect)>("Connect")()); }
bool eXact_Disconnect() { return LowByte(Bind<decltype(&Disconnect)>("Disconnect")()); }
std::string eXact_GetSerialNum() { return Copy(Bind<decltype(&GetSerialNum)>("GetSerialNum")()); }
std::string eXact_GetOption(const std::string& name) {
  return Copy(Bind<decltype(&GetOption)>("GetOption")(name.c_str()));
}
std::string eXact_Execute(const std::string& command) {
  return Copy(Bind<decltype(&Execute)>("Execute")(command.c_str()));
}
bool eXact_CalibrateStep(const std::string& step) {
  return LowByte(Bind<decltype(&CalibrateStep)>("CalibrateStep")(step.c_str()));
}
bool eXact_IsDataReady() { return LowByte(Bind<decltype(&IsDataReady)>("IsDataReady")()); }
double eXact_GetSpectralData(std::int64_t set, std::int64_t band) {
  return Bind<decltype(&GetSpectralData)>("GetSpectralData")(set, band);
}

void eXact_GetSpectrum(std::int64_t set, double* spectrum) {
  for (std::int64_t band = 0; band <= 30; ++band) spectrum[band] = eXact_GetSpectralData(set, band) / 100.0;
}

void eXact_CheckPresent() {
  if (eXact_GetSerialNum().empty()) throw InstrumentLostError("eXact");
}

bool eXact_ReadingWaiting() {
  if (eXact_IsDataReady()) return true;
  eXact_CheckPresent();
  return false;
}

}  // namespace eXactModule
