#pragma once
// Shared steps of the serial drivers: reading with a bound and a time limit,
// and the failures of a lost or silent device.
#include <functional>
#include <memory>
#include <string>

#include "instruments/serial_transport.h"

namespace SerialLink {

// Appends what has arrived to `reply`, yielding between reads, until `done`
// holds for the text read so far. Throws InstrumentError naming the
// instrument when the limit passes, the port goes away, or the reply grows
// beyond kMaxReplyBytes; `what` names the awaited reply in the message.
void ReadUntil(SerialTransport& port, std::string& reply, const std::function<bool(const std::string&)>& done,
               std::int64_t limitTicks, const std::string& instrument, const std::string& what);

// Reads what has arrived once (bounded); throws when the port has gone away.
std::string ReadOnce(SerialTransport& port, const std::string& instrument);

// Writes and waits until sent; throws when the port has gone away.
void Send(SerialTransport& port, const std::string& bytes, const std::string& instrument);

// Throws InstrumentLostError naming the instrument.
[[noreturn]] void Lost(const std::string& instrument);

// Calls `lost`, once, when the port finds its device gone while no driver
// call uses it (it closes itself from the event loop), after any driver call
// under way has ended: the instrument went away with nobody asking anything
// of it. A loss met by a driver call is that call's to report; a port closed
// by a disconnection calls nothing.
void OnLostWhileIdle(SerialTransport& port, std::function<void()> lost);

// The driver's open port: a port whose device went away throws
// InstrumentLostError (also once it has closed itself); no port, or one
// closed by a disconnection, throws InstrumentError with `notConnected`.
SerialTransport& Require(const std::unique_ptr<SerialTransport>& port, const std::string& instrument,
                         const std::string& notConnected);

}  // namespace SerialLink
