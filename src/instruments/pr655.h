#pragma once
// Driver of the PR-655 and PR-670 spectroradiometers on a serial port (9600
// baud; commands written one character at a time with a pause after each;
// replies end with the prompt ">").
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "instruments/serial_transport.h"

namespace PR655 {

extern std::unique_ptr<SerialTransport> SerConPR;
extern std::string prserial;
extern std::int64_t prnacc, prnaper;
extern std::vector<std::string> praccname, pracctype, praperture;  // by accessory / aperture number
extern std::string prcurraccname;
extern std::int64_t prnminc, prnpts;
extern std::int64_t prtype;
extern bool prdoimport;
extern std::string prmodel;  // the model the messages name, "PR-655" or "PR-670"

// A reply must end within this many ticks (a reading in the dark takes long).
constexpr std::int64_t kReplyLimit = 60 * 60;

void PR655_Send(const std::string& command, std::int64_t ticks);
// Opens the port of that name and puts the instrument in remote mode; `model`
// is the name its messages use from now on. On failure `why` (when given)
// receives the reason in a sentence for the user: the port could not be
// opened, or the instrument did not answer.
bool PR655_Connect(const std::string& port, const std::string& model = "PR-655", std::string* why = nullptr);
void PR655_Echo();
void PR655_Close();
void PR655_GetSerial();
void PR655_GetAccessories();
// The model that an accessory list names by its cosine receptor ("CR-655",
// "CR-670"); `otherwise` when it names neither.
std::string ModelOfAccessories(const std::vector<std::string>& names, const std::string& otherwise);
void PR655_GetSetup();
// The rows (name, details) of the measurements stored in the instrument, in
// order; empty when the instrument's answer was not a directory. The memory
// import window appends them to its list.
std::vector<std::pair<std::string, std::string>> PR655_GetDirectory();
// Everything that arrives until the prompt ">" ends it (InstrumentError when
// it does not come in time).
std::string PR655_ReadReply();
// One exchange: `command` and CR sent with PR655_Send (10 ticks a character),
// then its reply. What the port held before, and the rest of it still coming,
// is dropped first, so a reply that came too late for its own command is
// never taken for this one's.
std::string PR655_Query(const std::string& command);
// "M5" and its whole reply.
std::string PR655_Measure();

// Reference calibrations: four readings of the white tile or the light box
// into App::RelSpecimen.
bool PR655_Calibrate_Refl();
bool PR655_Calibrate_Trans();

}  // namespace PR655
