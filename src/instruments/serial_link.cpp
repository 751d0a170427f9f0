#include "instruments/serial_link.h"

#include "instruments/instrument_errors.h"
#include "instruments/tick_clock.h"

namespace SerialLink {

void Lost(const std::string& instrument) { throw InstrumentLostError(instrument); }

SerialTransport& Require(const std::unique_ptr<SerialTransport>& port, const std::string& instrument,
                         const std::string& notConnected) {
  if (port && port->Lost()) Lost(instrument);
  if (!port || !port->IsOpen()) throw InstrumentError(notConnected);
  return *port;
}

std::string ReadOnce(SerialTransport& port, const std::string& instrument) {
  if (!port.IsOpen() || port.Lost()) Lost(instrument);
  std::string got = port.ReadAvailable();
  if (port.Lost()) Lost(instrument);
  if (got.size() > kMaxReplyBytes) got.resize(kMaxReplyBytes);
  return got;
}

void ReadUntil(SerialTransport& port, std::string& reply, const std::function<bool(const std::string&)>& done,
               std::int64_t limitTicks, const std::string& instrument, const std::string& what) {
  const InstrumentTiming::Deadline deadline(limitTicks);
  while (true) {
    reply += ReadOnce(port, instrument);
    if (done(reply)) return;
    if (reply.size() >= kMaxReplyBytes)
      throw InstrumentError("The " + instrument + " sent more than a reply can hold; its " + what +
                            " could not be read.");
    if (deadline.Expired())
      throw InstrumentError("The " + instrument + " did not send its " + what + " within " +
                            std::to_string(limitTicks / InstrumentTiming::kTicksPerSecond) + " s.");
    InstrumentTiming::YieldOnce();
  }
}

void OnLostWhileIdle(SerialTransport& port, std::function<void()> lost) {
  port.SetLostHandler([lost = std::move(lost)] { DriverCall::WhenIdle(lost); });
}

void Send(SerialTransport& port, const std::string& bytes, const std::string& instrument) {
  if (!port.IsOpen() || port.Lost()) Lost(instrument);
  if (!port.Write(bytes)) Lost(instrument);
  port.WaitWritten();
  if (port.Lost()) Lost(instrument);
}

}  // namespace SerialLink
