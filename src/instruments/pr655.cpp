#include "instruments/pr655.h"

#include <array>
#include <memory>

#include "app/app.h"
#include "colour/spec_module.h"
#include "colour/specimen.h"
#include "instruments/instrument_dialogs.h"
#include "instruments/instrument_errors.h"
#include "instruments/reply_parsing.h"
#include "instruments/serial_link.h"
#include "instruments/tick_clock.h"
#include "platform/clock.h"

namespace PR655 {

std::unique_ptr<SerialTransport> SerConPR;
std::string prserial;
std::int64_t prnacc = 0, prnaper = 0;
std::vector<std::string> praccname, pracctype, praperture;
std::string prcurraccname;
std::int64_t prnminc = 0, prnpts = 0;
std::int64_t prtype = 0;
bool prdoimport = false;
std::string prmodel = "PR-655";

namespace {

SerialTransport& Port() { return SerialLink::Require(SerConPR, prmodel, "No PR-655 or PR-670 is connected."); }

// The silence after which nothing more of an unasked answer is on its way
// (at 9600 baud its characters come about a millisecond apart).
constexpr std::int64_t kQuietTicks = 30;

// What the port holds before a command answers no command still waiting: a
// reply that came after its command had given up waiting, or the echo's
// answer. Taken as the start of the next reply, it would stand for that
// command's answer, and every reply after it for the command before. It is
// dropped, and so is the rest of it still on its way, until the line has
// been quiet for kQuietTicks; a device that never stops sending can be asked
// nothing.
void DropUnaskedInput() {
  SerialTransport& port = Port();
  std::size_t dropped = SerialLink::ReadOnce(port, prmodel).size();
  if (dropped == 0) return;
  const InstrumentTiming::Deadline limit(kReplyLimit);
  for (InstrumentTiming::Deadline quiet(kQuietTicks); !quiet.Expired();) {
    InstrumentTiming::YieldOnce();
    const std::size_t more = SerialLink::ReadOnce(port, prmodel).size();
    if (more == 0) continue;
    dropped += more;
    if (dropped > kMaxReplyBytes || limit.Expired())
      throw InstrumentError("The " + prmodel + " does not stop sending, so nothing can be asked of it.");
    quiet = InstrumentTiming::Deadline(kQuietTicks);
  }
}

// Accessory and aperture arrays are indexed by the instrument's own numbers;
// a number outside the count names nothing.
void Fill(std::vector<std::string>& names, std::vector<std::string>* types, std::int64_t count,
          const std::vector<InstrumentReplies::PRRecord>& records) {
  const std::size_t n = count > 0 ? static_cast<std::size_t>(std::min<std::int64_t>(count, 4096)) : 0;
  names.assign(n, std::string());
  if (types) types->assign(n, std::string());
  for (const auto& r : records) {
    if (r.number < 0 || r.number >= static_cast<std::int64_t>(n)) continue;
    names[static_cast<std::size_t>(r.number)] = r.name;
    if (types) (*types)[static_cast<std::size_t>(r.number)] = r.type;
  }
}

bool Calibrate(bool reflective) {
  DriverCall call;
  std::array<std::vector<double>, 4> reading;
  const std::string first = PR655_Measure();
  const std::int64_t accessory = InstrumentReplies::PRAccessoryNumber(first);
  const std::string lens = accessory >= 0 && accessory < static_cast<std::int64_t>(praccname.size())
                               ? praccname[static_cast<std::size_t>(accessory)]
                               : std::string();
  if (lens != "MS-75") {
    InstrumentDialogs::Message("The MS-75 lens must be mounted and selected for reflective measurements.");
    App::RelSpecDefined = false;
    return false;
  }
  const bool pr670 = InstrumentReplies::PRSecondWavelength(first) == 382;
  const std::int64_t inc = pr670 ? 2 : 4;
  const std::int64_t pts = pr670 ? 201 : 101;
  prnminc = inc;
  prnpts = pts;
  if (!App::RelSpecimen) App::RelSpecimen = std::make_shared<Specimen>();
  Specimen& ref = *App::RelSpecimen;
  ref.DataStart = 380;
  ref.DataEnd = 780;
  ref.DataInc = inc;
  ref.NumData = pts;
  ref.Instrument = pr670 ? "PR-670" : "PR-655";
  reading[0] = InstrumentReplies::PRData(first, pts);
  for (int k = 1; k < 4; ++k) {
    InstrumentTiming::Wait(300);
    reading[static_cast<std::size_t>(k)] = InstrumentReplies::PRData(PR655_Measure(), pts);
  }
  double sum = 0.0;
  for (std::int64_t b = 0; b < pts; ++b) {
    const auto i = static_cast<std::size_t>(b);
    double mean, lo, hi, sd;
    SpecModule::CalculateStatistics4(reading[0][i], reading[1][i], reading[2][i], reading[3][i], mean, lo, hi, sd);
    double value = mean;
    if (reflective && App::PR_RefSpecDefined && App::PR_RefSpecimen) {
      const double white = App::PR_RefSpecimen->Data1nm(b * inc);
      // A white reference of 0 at a band would make the band infinite: the
      // band then reads 0, which the measurement windows treat as no light.
      value = white != 0.0 ? mean / white : 0.0;
    }
    ref.DataOriginal(b) = value;
    ref.DataMin(b) = lo;
    ref.DataMax(b) = hi;
    ref.DataStdDev(b) = sd;
    sum += value;
  }
  App::RelSpecimenAverage = sum / static_cast<double>(pts);
  App::RelSpecimenThreshold = App::LightThreshold * App::RelSpecimenAverage;
  ref.Id1 = "Calibration tile";
  ref.Id2.clear();
  ref.Id3.clear();
  ref.Material.clear();
  ref.Manufacturer.clear();
  ref.Model.clear();
  ref.SerialNumber.clear();
  ref.ProductionDate.clear();
  ref.Surface.clear();
  ref.Originator.clear();
  ref.Note.clear();
  ref.AcquireNote.clear();
  ref.Type = App::SpectrumType;
  ref.Filter = App::InstrumentFilter;
  ref.Geometry = App::InstrumentGeometry;
  ref.Aperture = App::InstrumentAperture;
  ref.InstrIlluminant = App::InstrumentIlluminant;
  ref.Reference = "Absolute";
  ref.Backing = "N/A";
  ref.NMeasurements = 1;
  ref.AcquireDate = Platform::SqlDateTimeNow().toStdString();
  ref.Init1nmData();
  App::RelSpecDefined = true;
  return true;
}

}  // namespace

void PR655_Send(const std::string& command, std::int64_t ticks) {
  DriverCall call;
  for (char c : command) {
    SerialLink::Send(Port(), std::string(1, c), prmodel);
    InstrumentTiming::Wait(ticks);
    InstrumentTiming::YieldOnce();
  }
}

std::string PR655_ReadReply() {
  DriverCall call;
  std::string reply;
  SerialLink::ReadUntil(Port(), reply, [](const std::string& r) { return !r.empty() && r.back() == '>'; },
                        kReplyLimit, prmodel, "reply");
  return reply;
}

bool PR655_Connect(const std::string& port, const std::string& model, std::string* why) {
  DriverCall call;
  prmodel = model;
  auto fail = [why](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  // The old connection goes first, so the same port can be opened again.
  if (SerConPR) SerConPR->Close();
  SerConPR = SerialPorts::Create(port);
  if (!SerConPR || !SerConPR->Open(9600))
    return fail("The port " + port +
                " could not be opened: another program may be using it, or you may not be allowed to use it.");
  PR655_Send(std::string(6, '\0'), 10);
  PR655_Send("PHOTO", 10);
  InstrumentTiming::Wait(60);
  const std::string hello = InstrumentReplies::Trim(SerialLink::ReadOnce(*SerConPR, prmodel));
  if (hello.substr(0, 11) != "REMOTE MODE")
    return fail("The " + prmodel + " did not answer on the port " + port +
                ": check that it is switched on and connected to that port.");
  PR655_Echo();
  return true;
}

void PR655_Echo() {
  PR655_Send("E\r", 10);
  InstrumentTiming::Wait(20);
}

void PR655_Close() {
  if (!SerConPR) return;
  DriverCall call;
  // A device that went away is not looked for again: its port is only closed.
  if (SerConPR->Lost()) {
    SerConPR->Close();
    return;
  }
  if (!SerConPR->IsOpen() && !SerConPR->Open(9600)) return;
  try {
    PR655_Send("Q", 30);
  } catch (const InstrumentError&) {
    // An instrument that has gone away cannot leave remote mode; the port is closed all the same.
  }
  SerConPR->Close();
}

void PR655_GetSerial() { prserial = InstrumentReplies::PRSerial(PR655_Query("D110")); }

void PR655_GetAccessories() {
  const auto counts = InstrumentReplies::PRCounts(PR655_Query("D112"));
  prnacc = counts.first;
  prnaper = counts.second;
  Fill(praccname, &pracctype, prnacc, InstrumentReplies::PRRecords(PR655_Query("D116"), prnacc));
  Fill(praperture, nullptr, prnaper, InstrumentReplies::PRRecords(PR655_Query("D117"), prnaper));
}

std::string ModelOfAccessories(const std::vector<std::string>& names, const std::string& otherwise) {
  for (const std::string& name : names) {
    const std::string n = InstrumentReplies::Trim(name);
    if (n == "CR-670") return "PR-670";
    if (n == "CR-655") return "PR-655";
  }
  return otherwise;
}

void PR655_GetSetup() { prcurraccname = InstrumentReplies::PRSetupAccessory(PR655_Query("D602")); }

std::vector<std::pair<std::string, std::string>> PR655_GetDirectory() {
  auto rows = InstrumentReplies::PRDirectory(PR655_Query("D411"));
  return rows ? *rows : std::vector<std::pair<std::string, std::string>>{};
}

std::string PR655_Query(const std::string& command) {
  DriverCall call;
  DropUnaskedInput();
  PR655_Send(command + "\r", 10);
  return PR655_ReadReply();
}

std::string PR655_Measure() { return PR655_Query("M5"); }

bool PR655_Calibrate_Refl() { return Calibrate(true); }
bool PR655_Calibrate_Trans() { return Calibrate(false); }

}  // namespace PR655
