#include "instruments/coloreye_xth.h"

#include "instruments/instrument_errors.h"
#include "instruments/reply_parsing.h"
#include "instruments/serial_link.h"
#include "instruments/tick_clock.h"

namespace ColorEyeXTH {

std::unique_ptr<SerialTransport> SerConXTH;
std::string xthbuf;
bool xthtriggered = false;
bool xthdataavailable = false;
DoubleArray xthdatasci(41);
DoubleArray xthdatasce(41);

namespace {

const std::string kName = "ColorEye XTH";

SerialTransport& Port() { return SerialLink::Require(SerConXTH, kName, "The ColorEye XTH is not connected."); }

void Command(const std::string& c) { SerialLink::Send(Port(), c + "\r", kName); }

// A calibration reply: everything that comes in after the wait, accumulated
// (a reply may arrive in pieces) until it holds the 16 characters judged.
std::string CalibrationReply(const std::string& command, std::int64_t wait, const std::string& what) {
  Command(command);
  InstrumentTiming::Wait(wait);
  std::string reply;
  SerialLink::ReadUntil(Port(), reply, [](const std::string& r) { return r.size() >= 16; }, kCalibrationLimit,
                        kName, what);
  return reply;
}

void Store(const InstrumentReplies::XTHReading& r) {
  for (int i = 0; i < 40; ++i) {
    if (r.sci) xthdatasci(i) = (*r.sci)[static_cast<std::size_t>(i)];
    if (r.sce) xthdatasce(i) = (*r.sce)[static_cast<std::size_t>(i)];
  }
}

}  // namespace

std::string ColorEyeXTH_Initialize(const std::string& port) {
  DriverCall call;
  if (SerConXTH) SerConXTH->Close();
  SerConXTH = SerialPorts::Create(port);
  if (!SerConXTH || !SerConXTH->Open(38400)) return {};
  try {
    SerConXTH->Flush();
    Command("v");
    InstrumentTiming::Wait(600);
    const std::string version = SerialLink::ReadOnce(*SerConXTH, kName);
    const std::size_t dot = version.find('.');
    if (dot == std::string::npos || dot == 0) {
      SerConXTH->Close();  // a failed connection must not keep the port
      return {};
    }
    const std::string reset = ColorEyeXTH_Reset();
    if (reset.empty()) SerConXTH->Close();
    return reset;
  } catch (...) {
    SerConXTH->Close();
    throw;
  }
}

void ColorEyeXTH_Disconnect() {
  if (SerConXTH) SerConXTH->Close();
  xthtriggered = false;
  xthbuf.clear();
}

bool ColorEyeXTH_CalibrateW() {
  DriverCall call;
  const std::string r = CalibrationReply("C", 480, "white calibration result");
  return !r.empty() && r[0] == '1';
}

bool ColorEyeXTH_CalibrateB() {
  DriverCall call;
  const std::string r = CalibrationReply("B", 240, "black calibration result");
  return r.size() >= 2 && r[1] == '1';
}

std::string ColorEyeXTH_Reset() {
  DriverCall call;
  Command("R");
  InstrumentTiming::Wait(120);
  return InstrumentReplies::Trim(SerialLink::ReadOnce(Port(), kName));
}

void ColorEyeXTH_Trigger(std::int64_t mode) {
  DriverCall call;
  Command("T " + std::to_string(mode));
  xthtriggered = true;
}

void ColorEyeXTH_Measure(std::int64_t mode) {
  DriverCall call;
  xthdataavailable = false;
  Command("M " + std::to_string(mode));
  std::string reply;
  SerialLink::ReadUntil(Port(), reply, [](const std::string& r) { return !r.empty() && r.back() == '>'; },
                        kMeasureLimit, kName, "reading");
  const auto reading = InstrumentReplies::ParseXTHReading(reply, mode);
  if (!reading) throw InstrumentError("The ColorEye XTH sent a reading that is incomplete or unreadable.");
  Store(*reading);
  xthdataavailable = true;
}

void ColorEyeXTH_GetTriggerData(std::int64_t mode) {
  const auto reading = InstrumentReplies::ParseXTHReading(xthbuf, mode);
  if (!reading) throw InstrumentError("The ColorEye XTH sent a reading that is incomplete or unreadable.");
  Store(*reading);
}

bool ColorEyeXTH_CollectTrigger() {
  DriverCall call;
  xthbuf += SerialLink::ReadOnce(Port(), kName);
  if (xthbuf.size() > kMaxReplyBytes) {
    xthbuf.clear();
    xthtriggered = false;
    throw InstrumentError("The ColorEye XTH sent more than a reading can hold.");
  }
  if (!xthbuf.empty() && xthbuf.back() == '>') {
    xthtriggered = false;
    return true;
  }
  return false;
}

std::int64_t ColorEyeXTH_Mode(const std::string& geometry, const std::string& aperture) {
  return InstrumentReplies::XTHMode(geometry, aperture);
}

}  // namespace ColorEyeXTH
