#pragma once
// Wrappers of the eXact library, one per library function, each binding its
// function by name at the call. The library holds the connection.
#include <cstdint>
#include <string>

namespace eXactModule {

constexpr const char* kLibrary = "eXact.dll";

bool eXact_Connect();
bool eXact_Disconnect();
std::string eXact_GetSerialNum();
std::string eXact_GetOption(const std::string& name);
std::string eXact_Execute(const std::string& command);
bool eXact_CalibrateStep(const std::string& step);
bool eXact_IsDataReady();
double eXact_GetSpectralData(std::int64_t set, std::int64_t band);  // percent
// Bands 0..30 (400..700 nm) of a result set divided by 100 into spectrum[0..30].
void eXact_GetSpectrum(std::int64_t set, double* spectrum);

// Whether the instrument is still there: the library gives the serial number
// of a connected eXact only. One that went away throws InstrumentLostError.
void eXact_CheckPresent();
// Whether a reading taken on the instrument waits to be read; while none
// does, an eXact that went away throws InstrumentLostError, so a poll never
// takes a lost instrument for one that is not pressed.
bool eXact_ReadingWaiting();

}  // namespace eXactModule
