#include "instruments/instrument_session.h"

#include <array>

#include "app/app.h"
#include "instruments/coloreye_xth.h"
#include "instruments/exact_module.h"
#include "instruments/fd7_module.h"
#include "instruments/i1pro_module.h"
#include "instruments/instrument_errors.h"
#include "instruments/pr655.h"
#include "instruments/reply_parsing.h"
#include "instruments/serial_transport.h"
#include "instruments/spectrolino.h"
#include "instruments/tick_clock.h"
#include "instruments/vendor_library.h"

namespace InstrumentSession {

std::string InstrumentName(const std::string& row) { return row.rfind("i1Pro", 0) == 0 ? "i1Pro" : row; }

namespace {
// A port chosen from a list shown a while ago may have gone since: said by
// its name, and nothing is opened in its place.
bool PortGone(const std::string& port, ConnectOutcome& o) {
  if (SerialPorts::Listed(port)) return false;
  o.message = SerialPorts::GoneMessage(port);
  o.beep = true;
  return true;
}
}  // namespace

ConnectOutcome ConnectXTH(const std::string& port) {
  ConnectOutcome o;
  if (PortGone(port, o)) return o;
  const std::string id = ColorEyeXTH::ColorEyeXTH_Initialize(port);
  o.serial = id.substr(0, id.find('\r'));
  if (o.serial.empty()) {
    o.message = "Unable to connect to the ColorEye XTH.";
    o.beep = true;
    return o;
  }
  o.ok = true;
  return o;
}

EXactConnect ConnectEXact() {
  EXactConnect o;
  if (!eXactModule::eXact_Connect()) {
    o.message = "Unable to connect to the eXact";
    o.beep = true;
    return o;
  }
  o.ok = true;
  o.serial = eXactModule::eXact_GetSerialNum();
  o.aperture = eXactModule::eXact_GetOption("Measurement_Area");
  App::eXact_filter_position =
      InstrumentReplies::LeadingInteger(eXactModule::eXact_Execute("MEAS GET FILTERPOSITION"));
  return o;
}

ConnectOutcome ConnectFD7() {
  ConnectOutcome o;
  auto fail = [&o](const char* message, bool beep) {
    FD7Module::FD_CloseDevice(FD7Module::FDDevice);
    FD7Module::FDDevice = nullptr;
    o.message = message;
    o.beep = beep;
    return o;
  };
  const std::int64_t open = FD7Module::FD_OpenDevice(FD7Module::FDDevice);
  if (open != 0 && FD7Module::FDDevice == nullptr) return fail("FD-7 open device error", true);
  std::int64_t value = 1;
  FD7Module::FD_SetProperty(FD7Module::FDDevice, 8, value);
  const std::int64_t read = FD7Module::FD_GetProperty(FD7Module::FDDevice, 8, value);
  // Remote mode counts only when the read succeeded and gave 1.
  if (read != 0 || value != 1) return fail("FD-7 problem setting remote mode", false);
  std::array<unsigned char, 128> block{};
  if (FD7Module::FD_GetDevInfo(FD7Module::FDDevice, block.data()) != 0)
    return fail("FD-7 problem getting the serial number", false);
  o.serial = std::to_string(FD7Module::Read32(block.data(), 8));
  if (FD7Module::Read32(block.data(), 100) != 100) return fail("No FD-7 instrument was found", false);
  o.ok = true;
  return o;
}

I1ProConnect ConnectI1Pro(void* device) {
  I1ProConnect o;
  std::int64_t len = 0;
  // A device released by a disconnection, or by a lost connection, is opened
  // again; an open one stays as it is.
  std::int64_t code = I1ProModule::I1OpenDevice(device);
  if (code == 0) code = I1ProModule::I1GetOption(device, "SerialNumber", o.serial, len);
  if (code != 0) {
    o.message = "i1Pro error reported: " + I1ProModule::I1GetErrorType(code);
    o.beep = true;
    return o;
  }
  I1ProModule::I1GetOption(device, "AvailableMeasurementModes", o.modes, len);
  o.ok = true;
  return o;
}

PRConnect ConnectPR(const std::string& port, const std::string& model,
                    const std::function<void(const std::string&)>& status) {
  PRConnect o;
  if (PortGone(port, o)) return o;
  if (!PR655::PR655_Connect(port, model)) {
    // A port that opened without the instrument answering is not kept open and locked.
    if (PR655::SerConPR) PR655::SerConPR->Close();
    o.message = "Unable to connect to the " + model + ".";
    o.beep = true;
    return o;
  }
  status("Getting serial number...");
  PR655::PR655_GetSerial();
  status("Getting accessory list...");
  PR655::PR655_GetAccessories();
  status("Getting current setup...");
  PR655::PR655_GetSetup();
  o.ok = true;
  o.serial = PR655::prserial;
  o.accessory = PR655::prcurraccname;
  return o;
}

ConnectOutcome ConnectSpectrolino(const std::string& port) {
  ConnectOutcome o;
  if (PortGone(port, o)) return o;
  if (Spectrolino::Spectrolino_Initialize(port) <= 0) {
    // A port that opened without an instrument answering is not kept.
    Spectrolino::Spectrolino_Close();
    o.message = "Unable to connect to the Spectrolino.";
    o.beep = true;
    return o;
  }
  o.ok = true;
  o.serial = Spectrolino::Spectrolino_GetSerialNumber();
  return o;
}

void Release(const std::string& instrument) {
  const std::string name = InstrumentName(instrument);
  if (name == "ColorEye XTH") {
    ColorEyeXTH::ColorEyeXTH_Disconnect();
  } else if (name == "eXact") {
    eXactModule::eXact_Disconnect();
  } else if (name == "FD-7") {
    std::int64_t value = 0;
    FD7Module::FD_SetProperty(FD7Module::FDDevice, 8, value);
    FD7Module::FD_CloseDevice(FD7Module::FDDevice);
    FD7Module::FDDevice = nullptr;  // no later call reaches the released device
  } else if (name == "i1Pro") {
    I1ProModule::I1CloseDevice(App::i1Device);
  } else if (name == "PR-655" || name == "PR-670") {
    PR655::PR655_Close();
  } else if (name == "Spectrolino") {
    Spectrolino::Spectrolino_Close();
  }
}

void ReleaseAnyway(const std::string& instrument) {
  try {
    Release(instrument);
  } catch (const std::exception&) {
  }
}

SerialTransport* Port(const std::string& instrument) {
  const std::string name = InstrumentName(instrument);
  if (name == "ColorEye XTH") return ColorEyeXTH::SerConXTH.get();
  if (name == "Spectrolino") return Spectrolino::SerConLino.get();
  if (name == "PR-655" || name == "PR-670") return PR655::SerConPR.get();
  return nullptr;
}

std::string GetDeviceNames(std::vector<std::int64_t>& rowDevice, std::string& problem) {
  std::string names;
  rowDevice.clear();
  problem.clear();
  try {
    std::int64_t count = 0;
    const std::int64_t r = I1ProModule::I1GetDevices(App::i1DeviceList.data(), 9, count);
    // The list holds nine devices; more are not offered.
    App::ni1Devices = std::min<std::int64_t>(std::max<std::int64_t>(count, 0), 9);
    if (r == 0) {
      for (std::int64_t i = 0; i < App::ni1Devices; ++i) {
        void* d = App::i1DeviceList[static_cast<std::size_t>(i)];
        if (I1ProModule::I1OpenDevice(d) != 0) continue;
        std::string type, serial, revision;
        std::int64_t len = 0;
        if (I1ProModule::I1GetOption(d, "DeviceTypeKey", type, len) != 0 || type != "i1Pro") continue;
        I1ProModule::I1GetOption(d, "SerialNumber", serial, len);
        names += type + " " + serial + ",";
        I1ProModule::I1GetOption(d, "HWRevision", revision, len);
        App::i1DeviceRev[static_cast<std::size_t>(i)] = revision;
        rowDevice.push_back(i);
      }
    }
  } catch (const FunctionNotFoundException& e) {
    App::ni1Devices = 0;
    rowDevice.clear();
    names.clear();
    problem = FailureText(e);
  }
  return names + "eXact,FD-7,Spectrolino,ColorEye XTH,PR-655,PR-670";
}

std::string CalibrateFD7(bool reflective, const std::atomic<bool>& cancel) {
  DriverCall call;
  const InstrumentTiming::Deadline deadline(kFD7ButtonLimit);
  std::array<std::int64_t, 4> status{};
  while (true) {
    const std::int64_t code =
        FD7Module::FD_CheckLost(FD7Module::FD_GetButtonStatus(FD7Module::FDDevice, status.data()));
    if (code != 0) return "Calibration failed reading the instrument's button (error " + std::to_string(code) + ").";
    if (status[1] != 0) break;
    if (cancel) return "Calibration cancelled.";
    // The prompt before the click names only the white tile: the button is
    // told here, in words short enough for the prompt's three lines.
    if (deadline.Expired()) return "Not pressed in 2 minutes: press the FD-7's button after clicking Calibrate.";
    // A person takes seconds to press: look at the button a few times a
    // second, and sleep in between.
    InstrumentTiming::Doze(kFD7ButtonPoll);
  }
  const std::int64_t cal =
      FD7Module::FD_CheckLost(FD7Module::FD_DoCalibration(FD7Module::FDDevice, reflective ? 37 : 7));
  // The code as the library returns it: its 32 bits unsigned, in decimal.
  if (cal != 0) return "Calibration failed with error: " + std::to_string(cal);
  std::int64_t mode = reflective ? 0 : 3;
  if (FD7Module::FD_CheckLost(FD7Module::FD_SetProperty(FD7Module::FDDevice, 0, mode)) != 0)
    return "Calibration failed setting the measurement mode.";
  return {};
}

FD7Read ReadFD7(int buttonElement, std::int64_t count, double* values) {
  DriverCall call;
  std::array<std::int64_t, 4> status{};
  const std::int64_t code =
      FD7Module::FD_CheckLost(FD7Module::FD_GetButtonStatus(FD7Module::FDDevice, status.data()));
  // A button that cannot be read is not taken for one nobody pressed.
  if (code != 0)
    throw InstrumentError("The FD-7 could not report its button (error " + std::to_string(code) + ").");
  if (buttonElement < 0 || buttonElement > 3 || status[static_cast<std::size_t>(buttonElement)] == 0)
    return FD7Read::NoPress;
  if (FD7Module::FD_CheckLost(FD7Module::FD_DoMeasurement(FD7Module::FDDevice)) != 0) return FD7Read::Failed;
  if (FD7Module::FD_CheckLost(FD7Module::FD_GetSpectrum(FD7Module::FDDevice, 0, values, count)) != 0)
    return FD7Read::Failed;
  return FD7Read::Ok;
}

bool CalibrateEXact() {
  DriverCall call;
  if (eXactModule::eXact_CalibrateStep("Auto")) return true;
  eXactModule::eXact_CheckPresent();
  return false;
}

std::string FailureText(const std::exception& e) {
  if (const auto* f = dynamic_cast<const FunctionNotFoundException*>(&e)) {
    const std::string local = VendorLibrary::LocalFileName(f->Library);
    if (!VendorLibrary::Available(f->Library))
      return "The library " + f->Library + " (" + local + ") is not installed beside the program; its instrument cannot be used.";
    return "The library " + f->Library + " (" + local + ") has no function " + f->Function +
           "; its instrument cannot be used.";
  }
  return e.what();
}

}  // namespace InstrumentSession
