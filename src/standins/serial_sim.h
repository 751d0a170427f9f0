#pragma once
// Simulated serial instruments: each speaks one instrument's protocol on the
// master side of a pseudo-terminal, so a driver opens the slave side as if it
// were the instrument's port. A simulator runs its own thread; its faults
// (silence, garbled, truncated or split replies, a flood, unplugging) are
// switched on by the tests or by the user of quorvel-instrument-sim.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Standin {

enum class Protocol { PR655, PR670, Spectrolino, ColorEyeXTH };

enum class ReplyFault {
  None,
  Silent,    // nothing is answered
  Garbled,   // the answer is replaced by bytes of no protocol
  Truncated, // only the first half of the answer is sent
  Split,     // the answer comes in two pieces with a pause between
  Flood,     // an endless stream that never ends a reply
  Late,      // the answer comes after a pause (an instrument held up that goes on), its
             // second half 250 ms after the first (a long answer takes time on the line)
};

// A measurement kept in a PR-655's or PR-670's memory: the light measured
// through the cosine receptor, or a sample lit by it seen through the MS-75
// lens (standin_spectra.h names both).
struct StoredRecord {
  std::string id;            // the record identifier the directory lists
  std::string date;          // "month-day-year hours:minutes:seconds"
  int accessory = 0;         // the instrument's number: 0 MS-75, 1 the cosine receptor
  std::string light = "A";   // Emission()
  std::string sample;        // Reflectance(); empty for the light itself
};
struct StoredFile {
  std::string name;  // "LAMPS.mea"
  std::vector<StoredRecord> records;
};

class SerialSimulator {
 public:
  explicit SerialSimulator(Protocol protocol);
  ~SerialSimulator();
  SerialSimulator(const SerialSimulator&) = delete;
  SerialSimulator& operator=(const SerialSimulator&) = delete;

  bool Ok() const { return master_ >= 0; }
  std::string PortPath() const { return slavePath_; }  // give this to the driver
  Protocol protocol() const { return protocol_; }

  // Faults of the answers from now on.
  void SetFault(ReplyFault fault);
  // Pause between the two pieces of a split answer or before a late one, and
  // the sleep the simulator uses for it (tests may replace it).
  void SetSplitPauseMs(int ms);
  void SetSleep(std::function<void(int ms)> sleep);
  // An answer of the test's own for a command (nullopt: the simulator's).
  void SetReplyOverride(std::function<std::optional<std::string>(const std::string& command)> f);
  // Closes the master side: the port hangs up as if unplugged. With
  // `onNextCommand` it happens when the next command arrives.
  void Unplug(bool onNextCommand = false);
  // The instrument's own button (ColorEye XTH trigger, Spectrolino key). A
  // press is taken once the simulator has read `afterBytesRead` bytes from
  // the port: a user presses after the command the driver sent to arm the
  // button has reached the instrument, and a test's press must come after
  // what the driver wrote, not overtake it on the way through the port.
  void PressButton(std::uint64_t afterBytesRead = 0);

  // Instrument facts.
  void SetSample(const std::string& sample);          // "White", "Red", ... (standin_spectra.h)
  void SetAccessory(const std::string& name);         // PR: accessory in use, "MS-75" or "CR-655"/"CR-670"
  void SetFilterCode(int code);                       // Spectrolino filter code
  void SetCalibrationOk(bool white, bool black);      // XTH calibration outcome, Spectrolino references
  void SetDeviceName(const std::string& name);        // Spectrolino device name ("Spectrolino")
  // PR: the files kept in the instrument's memory. It starts with two:
  // LAMPS.mea (three lamps through the cosine receptor) and TILES.mea (the
  // white tile, then red, green and blue tiles, through the MS-75 lens).
  void SetMemory(std::vector<StoredFile> files);

  // Nothing waits to be read by the simulator and no answer is being
  // written (a pause of the instrument's own counts as idle): a test clock
  // may advance.
  bool Idle();
  // What a test clock needs to know for a handshake without real time: the
  // bytes taken from the port and written to it so far, whether an answer is
  // being written (and may wait for the driver to read) or paused, whether the
  // port is unplugged, and how many bytes wait on the driver's side.
  std::uint64_t BytesRead() const { return bytesRead_; }
  std::uint64_t BytesWritten() const { return bytesWritten_; }
  bool Writing() const { return writing_; }
  bool Pausing() const { return pausing_; }
  bool Unplugged();
  std::int64_t DriverSideWaiting();

  // Every command received, in order (bytes as they came, without terminators).
  std::vector<std::string> Received();
  void ClearReceived();

 private:
  void Run();
  void HandleBytes(const std::string& bytes);
  void Answer(const std::string& command);
  void Send(const std::string& reply);
  std::string Reply(const std::string& command);
  std::string ReplyPR(const std::string& c);
  std::string ReplyLino(const std::string& c);
  std::string ReplyXTH(const std::string& c);
  std::string XTHReading(int mode);
  std::string PRReading();
  // A reading's reply after its first line: the header with the accessory
  // number, one line per wavelength, the prompt.
  std::string PRSpectrum(int accessoryNumber, const std::string& light, const std::string& sample, bool wobble);
  std::string PRMemoryFile(const std::string& command);
  std::string PRMemoryRecord(const std::string& command);

  Protocol protocol_;
  int master_ = -1;
  int slaveKeep_ = -1;
  std::string slavePath_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> busy_{false};
  std::atomic<bool> writing_{false};
  std::atomic<bool> pausing_{false};
  std::atomic<std::uint64_t> bytesRead_{0};
  std::atomic<std::uint64_t> bytesWritten_{0};
  std::mutex mu_;
  std::string inbuf_;
  std::vector<std::string> received_;
  ReplyFault fault_ = ReplyFault::None;
  int splitPauseMs_ = 300;
  std::function<void(int)> sleep_;
  std::function<std::optional<std::string>(const std::string&)> override_;
  bool unplugOnNext_ = false;
  bool unplugNow_ = false;
  std::string sample_ = "White";
  std::string accessory_ = "MS-75";
  int filterCode_ = 1;
  bool whiteOk_ = true, blackOk_ = true;
  std::string deviceName_ = "Spectrolino";
  std::vector<StoredFile> memory_;
  int armedMode_ = -1;
  bool pressPending_ = false;
  std::uint64_t pressAfter_ = 0;  // bytes read before the pending press is taken
  bool measurementReady_ = false;
  bool emissive_ = false;
  unsigned wobble_ = 7;
};

const char* ProtocolName(Protocol p);
std::optional<Protocol> ProtocolFromName(const std::string& name);

// The command line that starts Quorvel with `port` in its port lists: the
// program built beside the simulator in `simulatorFolder` by its full path
// (a build puts both in its bin folder, which is not on the PATH), else
// plain "quorvel" (an installed simulator lies in the library folder, the
// installed program on the PATH).
std::string StartLine(const std::string& port, const std::string& simulatorFolder);

}  // namespace Standin
