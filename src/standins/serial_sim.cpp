/*
 * Plays a serial measuring instrument on a pseudo-terminal, so that a driver can open the slave
 * path as if it were a real port. One thread, started by the constructor, reads the master side,
 * cuts the bytes into commands, works out a reply for the chosen protocol and writes it back, bent
 * by whatever fault is set. Public setters change the same state from other threads, so that state
 * is guarded by mu_, while flags such as busy_ and pausing_ are read without it. The thread itself
 * closes the terminal on an unplugging, and afterwards nothing opens it again.
 */
#include "serial_sim.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "instruments/serial_transport.h"
#include "standin_spectra.h"

namespace Standin {

namespace {
// The format must hold exactly one conversion for a double. Text beyond 63 characters is cut off
// by the buffer.
std::string Fmt(const char* f, double v) {
  char b[64];
  std::snprintf(b, sizeof b, f, v);
  return b;
}
}  // namespace

const char* ProtocolName(Protocol p) {
  switch (p) {
    case Protocol::PR655: return "PR-655";
    case Protocol::PR670: return "PR-670";
    case Protocol::Spectrolino: return "Spectrolino";
    case Protocol::ColorEyeXTH: return "ColorEye XTH";
  }
  return "";
}

// Takes the display name that ProtocolName returns as well as short lower-case forms. The match is
// exact, so "PR655" gives nullopt.
std::optional<Protocol> ProtocolFromName(const std::string& n) {
  if (n == "PR-655" || n == "pr655") return Protocol::PR655;
  if (n == "PR-670" || n == "pr670") return Protocol::PR670;
  if (n == "Spectrolino" || n == "spectrolino") return Protocol::Spectrolino;
  if (n == "ColorEye XTH" || n == "xth" || n == "coloreye") return Protocol::ColorEyeXTH;
  return std::nullopt;
}

// If the terminal can't be set up, the constructor returns early with master_ at -1 and no thread.
// Such an object reports Unplugged() and Idle() as true.
SerialSimulator::SerialSimulator(Protocol protocol) : protocol_(protocol) {
  sleep_ = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  if (protocol == Protocol::PR670) accessory_ = "MS-75";
  // Each record holds its identifier, date, accessory number, light and sample. An empty sample,
  // as in LAMPS.mea, means the light itself is read; the TILES.mea records give light A reflected
  // from the named tile.
  memory_ = {{"LAMPS.mea",
              {{"001", "3-14-2024 09:15:00", 1, "A", ""},
               {"002", "3-14-2024 09:17:30", 1, "Daylight", ""},
               {"003", "3-14-2024 09:20:05", 1, "LED", ""}}},
             {"TILES.mea",
              {{"001", "3-15-2024 14:02:10", 0, "A", "White"},
               {"002", "3-15-2024 14:03:00", 0, "A", "Red"},
               {"003", "3-15-2024 14:03:45", 0, "A", "Green"},
               {"004", "3-15-2024 14:04:30", 0, "A", "Blue"}}}};
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0) return;
  // The slave side can't be opened until access is granted and the pair unlocked, so both come
  // before its path is published.
  if (grantpt(master_) != 0 || unlockpt(master_) != 0) {
    ::close(master_);
    master_ = -1;
    return;
  }
  char name[128];
  if (ptsname_r(master_, name, sizeof name) != 0) {
    ::close(master_);
    master_ = -1;
    return;
  }
  slavePath_ = name;
  // Hold the slave open in raw mode: no echo or line editing before the
  // driver opens it, and the master never sees a hang-up when the driver
  // closes and opens its port again.
  slaveKeep_ = ::open(name, O_RDWR | O_NOCTTY);
  if (slaveKeep_ >= 0) {
    termios t{};
    if (tcgetattr(slaveKeep_, &t) == 0) {
      cfmakeraw(&t);
      tcsetattr(slaveKeep_, TCSANOW, &t);
    }
  }
  // Started last, because Run uses the descriptors and the state set above.
  thread_ = std::thread([this] { Run(); });
}

// The thread must have ended before the descriptors are closed, or it could poll or write to a
// number the system has already given to another file.
SerialSimulator::~SerialSimulator() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (master_ >= 0) ::close(master_);
  if (slaveKeep_ >= 0) ::close(slaveKeep_);
}

void SerialSimulator::SetFault(ReplyFault f) {
  std::lock_guard<std::mutex> l(mu_);
  fault_ = f;
}
void SerialSimulator::SetSplitPauseMs(int ms) {
  std::lock_guard<std::mutex> l(mu_);
  splitPauseMs_ = ms;
}
void SerialSimulator::SetSleep(std::function<void(int)> s) {
  std::lock_guard<std::mutex> l(mu_);
  sleep_ = std::move(s);
}
void SerialSimulator::SetReplyOverride(std::function<std::optional<std::string>(const std::string&)> f) {
  std::lock_guard<std::mutex> l(mu_);
  override_ = std::move(f);
}
// Only leaves a request. With onNextCommand the next command is still recorded in received_ but
// gets no reply, and the terminal closes on the thread's following turn.
void SerialSimulator::Unplug(bool onNextCommand) {
  std::lock_guard<std::mutex> l(mu_);
  if (onNextCommand)
    unplugOnNext_ = true;
  else
    unplugNow_ = true;
}
// The press waits until bytesRead_, the running total of bytes taken from the driver, reaches this
// number. With 40, it strikes once 40 bytes have been read and the commands complete by then have
// been handled; 0 means the thread's next turn.
void SerialSimulator::PressButton(std::uint64_t afterBytesRead) {
  std::lock_guard<std::mutex> l(mu_);
  pressPending_ = true;
  pressAfter_ = afterBytesRead;
}
// Counts from the next reading on. Replies are composed under the same lock, so a change can't
// fall in the middle of a spectrum. Stored records keep the sample they name.
void SerialSimulator::SetSample(const std::string& s) {
  std::lock_guard<std::mutex> l(mu_);
  sample_ = s;
}
void SerialSimulator::SetAccessory(const std::string& a) {
  std::lock_guard<std::mutex> l(mu_);
  accessory_ = a;
}
void SerialSimulator::SetFilterCode(int c) {
  std::lock_guard<std::mutex> l(mu_);
  filterCode_ = c;
}
void SerialSimulator::SetCalibrationOk(bool w, bool b) {
  std::lock_guard<std::mutex> l(mu_);
  whiteOk_ = w;
  blackOk_ = b;
}
void SerialSimulator::SetDeviceName(const std::string& n) {
  std::lock_guard<std::mutex> l(mu_);
  deviceName_ = n;
}
void SerialSimulator::SetMemory(std::vector<StoredFile> files) {
  std::lock_guard<std::mutex> l(mu_);
  memory_ = std::move(files);
}
bool SerialSimulator::Idle() {
  // Must come before the test of busy_, which stays set for the whole of Send, including its
  // pauses. A caller that moves a clock by hand would otherwise wait forever for a pause that only
  // the clock can end.
  if (pausing_) return true;
  if (busy_) return false;
  std::lock_guard<std::mutex> l(mu_);
  if (master_ < 0) return true;
  // A press or an unplugging waits for the simulator's thread.
  if (pressPending_ || unplugNow_) return false;
  int pending = 0;
  if (ioctl(master_, FIONREAD, &pending) != 0) return true;
  return pending == 0;
}

bool SerialSimulator::Unplugged() {
  std::lock_guard<std::mutex> l(mu_);
  return master_ < 0;
}

// Bytes the simulator has written and the driver has not read yet. The slave descriptor held here
// sees the same input queue as the driver's own, and FIONREAD counts without taking anything out.
std::int64_t SerialSimulator::DriverSideWaiting() {
  std::lock_guard<std::mutex> l(mu_);
  int pending = 0;
  if (slaveKeep_ < 0 || ioctl(slaveKeep_, FIONREAD, &pending) != 0) return 0;
  return pending;
}

std::vector<std::string> SerialSimulator::Received() {
  std::lock_guard<std::mutex> l(mu_);
  return received_;
}
void SerialSimulator::ClearReceived() {
  std::lock_guard<std::mutex> l(mu_);
  received_.clear();
}

void SerialSimulator::Run() {
  while (!stop_) {
    {
      std::unique_lock<std::mutex> l(mu_);
      if (unplugNow_ && master_ >= 0) {
        // Both ends go: the driver's port sees the hang-up.
        ::close(master_);
        master_ = -1;
        if (slaveKeep_ >= 0) ::close(slaveKeep_);
        slaveKeep_ = -1;
      }
      // After an unplugging the loop only waits for stop_, so the destructor can still join it.
      if (master_ < 0) {
        l.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
      if (pressPending_ && bytesRead_ >= pressAfter_) {
        // Busy before the press is taken off, so the simulator never looks idle in between.
        busy_ = true;
        pressPending_ = false;
        if (protocol_ == Protocol::ColorEyeXTH && armedMode_ >= 0) {
          const int mode = armedMode_;
          // One arming gives one reading: a second press sends nothing until another "T" command
          // arrives.
          armedMode_ = -1;
          const std::string r = XTHReading(mode);
          // Send takes mu_ itself and the mutex is not recursive, so the lock has to go first.
          l.unlock();
          Send(r);
          busy_ = false;
          continue;
        }
        busy_ = false;
        if (protocol_ == Protocol::Spectrolino) measurementReady_ = true;
      }
    }
    pollfd p{master_, POLLIN, 0};
    // The 10 ms limit bounds how long a stop, a press or an unplugging goes unnoticed while the
    // driver is silent.
    const int n = ::poll(&p, 1, 10);
    if (n <= 0) continue;
    if (p.revents & (POLLHUP | POLLERR)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      // A hang-up of the slave side happens while no driver has it open; keep serving.
      if (!(p.revents & POLLIN)) continue;
    }
    char buf[512];
    // Raised before the read, since from then on FIONREAD no longer counts these bytes and Idle
    // would have nothing else to go by.
    busy_ = true;
    const ssize_t got = ::read(master_, buf, sizeof buf);
    if (got > 0) bytesRead_ += static_cast<std::uint64_t>(got);
    if (got > 0) HandleBytes(std::string(buf, static_cast<std::size_t>(got)));
    busy_ = false;
  }
}

void SerialSimulator::HandleBytes(const std::string& bytes) {
  std::vector<std::string> commands;
  {
    std::lock_guard<std::mutex> l(mu_);
    inbuf_ += bytes;
    // Keeps the newest 4096 bytes, so input without a terminator can't grow the buffer without
    // end.
    if (inbuf_.size() > 4096) inbuf_.erase(0, inbuf_.size() - 4096);
    if (protocol_ == Protocol::PR655 || protocol_ == Protocol::PR670) {
      // The handshake "PHOTO" has no terminator; NUL characters before it are noise.
      std::string clean;
      for (char c : inbuf_)
        if (c != '\0') clean += c;
      inbuf_ = clean;
      if (inbuf_ == "PHOTO") {
        commands.push_back("PHOTO");
        inbuf_.clear();
      } else if (inbuf_ == "Q") {
        commands.push_back("Q");
        inbuf_.clear();
      }
    }
    std::size_t cr;
    while ((cr = inbuf_.find('\r')) != std::string::npos) {
      std::string c = inbuf_.substr(0, cr);
      std::size_t skip = cr + 1;
      // An LF that arrives together with its CR is dropped here. One that comes in a later read
      // ends up at the head of the next command and is removed there.
      if (skip < inbuf_.size() && inbuf_[skip] == '\n') ++skip;
      inbuf_.erase(0, skip);
      if (!c.empty() && c[0] == '\n') c.erase(0, 1);
      commands.push_back(c);
    }
  }
  // Answered outside the lock, because Answer and Send each take it.
  for (const std::string& c : commands) Answer(c);
}

void SerialSimulator::Answer(const std::string& command) {
  std::optional<std::string> reply;
  std::function<std::optional<std::string>(const std::string&)> ov;
  {
    std::lock_guard<std::mutex> l(mu_);
    received_.push_back(command);
    if (unplugOnNext_) {
      unplugOnNext_ = false;
      unplugNow_ = true;
      return;
    }
    ov = override_;
  }
  // Called without the lock, so the override may use the simulator's own setters. Returning
  // nullopt falls back to the built-in reply, while an empty string means no answer at all.
  if (ov) reply = ov(command);
  std::string r;
  {
    std::lock_guard<std::mutex> l(mu_);
    r = reply ? *reply : Reply(command);
  }
  if (!r.empty()) Send(r);
}

void SerialSimulator::Send(const std::string& reply) {
  ReplyFault f;
  int pause;
  std::function<void(int)> sleep;
  int fd;
  {
    // Settings are copied so that no lock is held while writing or sleeping; setters and Idle stay
    // usable during a long pause. The copied descriptor stays valid because only this thread
    // closes it before the destructor joins.
    std::lock_guard<std::mutex> l(mu_);
    f = fault_;
    pause = splitPauseMs_;
    sleep = sleep_;
    fd = master_;
  }
  if (fd < 0) return;
  auto put = [this, fd](const std::string& s) {
    writing_ = true;
    std::size_t off = 0;
    while (off < s.size()) {
      const ssize_t w = ::write(fd, s.data() + off, s.size() - off);
      if (w <= 0) {
        // A write may take only part of the text, so the loop goes on from off. Interrupted or
        // momentarily refused writes are tried again; other errors drop the rest.
        if (errno == EAGAIN || errno == EINTR) continue;
        break;
      }
      off += static_cast<std::size_t>(w);
      bytesWritten_ += static_cast<std::uint64_t>(w);
    }
    writing_ = false;
  };
  switch (f) {
    case ReplyFault::None: put(reply); break;
    case ReplyFault::Silent: break;
    case ReplyFault::Garbled: {
      std::string g(reply.size() < 8 ? 8 : reply.size(), '\0');
      unsigned s = 99;
      // Yields 0xAA or 0x95. Both have the top bit set, so no byte can pass for a digit, a CR or
      // the prompt.
      for (char& c : g) c = static_cast<char>(0x80 | (Wobble(s) > 0 ? 0x2A : 0x15));
      put(g);
      break;
    }
    // Half is rounded down: of a 19-byte reply, 9 bytes are sent and the rest never follows.
    case ReplyFault::Truncated: put(reply.substr(0, reply.size() / 2)); break;
    case ReplyFault::Split:
      put(reply.substr(0, reply.size() / 2));
      pausing_ = true;  // a pause of the instrument's own: the clock may run on
      sleep(pause);
      pausing_ = false;
      put(reply.substr(reply.size() / 2));
      break;
    // Unlike Split, the pause comes before the first byte, and a second, fixed one of 250 ms
    // separates the halves.
    case ReplyFault::Late:
      pausing_ = true;
      sleep(pause);
      pausing_ = false;
      put(reply.substr(0, reply.size() / 2));
      pausing_ = true;
      sleep(250);
      pausing_ = false;
      put(reply.substr(reply.size() / 2));
      break;
    case ReplyFault::Flood:
      for (int i = 0; i < 80 && !stop_; ++i) put(std::string(1024, 'x'));  // beyond any reply's bound
      break;
  }
}

std::string SerialSimulator::Reply(const std::string& c) {
  switch (protocol_) {
    case Protocol::PR655:
    case Protocol::PR670: return ReplyPR(c);
    case Protocol::Spectrolino: return ReplyLino(c);
    case Protocol::ColorEyeXTH: return ReplyXTH(c);
  }
  return {};
}

// ---- PR-655 / PR-670 -------------------------------------------------------

std::string SerialSimulator::PRSpectrum(int accessoryNumber, const std::string& light, const std::string& sample,
                                        bool wobble) {
  // Both ends of 380 to 780 nm are included, so a step of 2 gives 201 lines and a step of 4 gives
  // 101.
  const int step = protocol_ == Protocol::PR670 ? 2 : 4;
  std::string r = "00000," + std::to_string(accessoryNumber) + ",0,0\r\n";
  for (int nm = 380; nm <= 780; nm += step) {
    double v = sample.empty() ? 0.01 * Emission(light, nm) : 0.01 * Emission(light, nm) * Reflectance(sample, nm);
    // Stored records are read without wobble, so fetching one twice gives the same text.
    if (wobble) v *= 1.0 + 0.002 * Wobble(wobble_);
    char line[64];
    std::snprintf(line, sizeof line, " %3d,%s\r\n", nm, Fmt("%9.3e", v).c_str());
    r += line;
  }
  return r + ">";
}

std::string SerialSimulator::PRReading() {
  const int accessoryNumber = accessory_ == "MS-75" ? 0 : 1;
  return "00000,M5\r\n" + PRSpectrum(accessoryNumber, "A", sample_.empty() ? "White" : sample_, true);
}

// "D412,<file>": the echo, the status, then one line per record (its
// identifier and date), the prompt right after the last.
std::string SerialSimulator::PRMemoryFile(const std::string& c) {
  const std::string name = c.substr(5);
  for (const StoredFile& f : memory_) {
    if (f.name != name) continue;
    std::string r = c + "\r\n00000";
    for (const StoredRecord& rec : f.records) r += "\r\n" + rec.id + "," + rec.date;
    return r + ">";
  }
  return c + "\r\n-1\r\n>";
}

// "R5,<record>,<file>": the echo, then the record as a reading's reply has it.
std::string SerialSimulator::PRMemoryRecord(const std::string& c) {
  const std::size_t comma = c.find(',', 3);
  // Only the first comma after "R5," splits: "R5,002,LAMPS.mea" gives record "002" and file
  // "LAMPS.mea". A missing comma, an unknown file and an unknown record all get the same -1
  // answer.
  if (comma != std::string::npos) {
    const std::string id = c.substr(3, comma - 3);
    const std::string name = c.substr(comma + 1);
    for (const StoredFile& f : memory_) {
      if (f.name != name) continue;
      for (const StoredRecord& rec : f.records)
        if (rec.id == id) return c + "\r\n" + PRSpectrum(rec.accessory, rec.light, rec.sample, false);
    }
  }
  return c + "\r\n-1\r\n>";
}

std::string SerialSimulator::ReplyPR(const std::string& c) {
  const bool pr670 = protocol_ == Protocol::PR670;
  const std::string model = pr670 ? "PR-670" : "PR-655";
  const std::string cosine = pr670 ? "CR-670" : "CR-655";
  if (c == "PHOTO") return "\r\n REMOTE MODE\r\n";
  // An empty reply makes Answer send nothing, not even a prompt.
  if (c == "E" || c == "Q") return {};
  if (c == "D110") return "00000,SIMULATOR-" + model + ",1\r\n>";
  if (c == "D112") return "00000,3,2\r\n>";
  if (c == "D116")
    return "00000,0,MS-75,Objective lens\r\n00000,1," + cosine + ",Cosine receptor\r\n00000,2,SL-1X,Close-up lens\r\n>";
  if (c == "D117") return "00000,0,1 deg,0\r\n00000,1,1/2 deg,0\r\n>";
  if (c == "D602") return "00000," + accessory_ + ",1 deg,Normal\r\n>";
  if (c == "D411") {
    // One line per stored file, its name and its number of records; the
    // prompt follows the last line directly.
    std::string r = "00000";
    for (const StoredFile& f : memory_) r += "\r\n" + f.name + "," + std::to_string(f.records.size());
    return r + ">";
  }
  if (c.rfind("D412,", 0) == 0) return PRMemoryFile(c);
  if (c.rfind("R5,", 0) == 0) return PRMemoryRecord(c);
  if (c == "M5") return PRReading();
  return "-1\r\n>";
}

// ---- Spectrolino -----------------------------------------------------------

std::string SerialSimulator::ReplyLino(const std::string& raw) {
  // A request is "; code args" ended by CR LF (the LF was taken with the CR).
  std::string c = raw;
  if (c.rfind("; ", 0) != 0) return ": 9 1\r\n";  // not a request of the protocol
  c = c.substr(2);
  if (c == "0") return ": 11 1 0 0 0 " + std::to_string(filterCode_) + " 0\r\n";
  if (c == "181") {
    std::string r = ": 182";
    std::string name = deviceName_;
    // The cast keeps characters above 127 from being printed as negative numbers.
    for (char ch : name) r += " " + std::to_string(static_cast<unsigned char>(ch));
    r += " 0";
    // Pad to field 29, then the serial number's low and high words.
    int fields = 2 + static_cast<int>(name.size()) + 1;
    while (fields < 29) {
      r += " 0";
      ++fields;
    }
    const unsigned serial = 999001;  // a simulator's serial number
    // 999001 is sent as "15961 15", since 15 * 65536 + 15961 = 999001.
    r += " " + std::to_string(serial % 65536) + " " + std::to_string(serial / 65536) + "\r\n";
    return r;
  }
  if (c == "77 155") {
    emissive_ = false;
    return ": 31 0\r\n";
  }
  if (c == "77 157") {
    emissive_ = true;
    return ": 31 0\r\n";
  }
  if (c == "77 158" || c == "22 0 1 0 0" || c == "22 0 1 2 0" || c == "90 1 4 5") return ": 31 0\r\n";
  if (c == "34 9 8") return blackOk_ ? ": 37 52\r\n" : ": 37 1\r\n";
  if (c == "34 9 7") return whiteOk_ ? ": 37 19\r\n" : ": 37 1\r\n";
  // Asking leaves the reading in place. The flag is set by "32" or by a button press, and only
  // "184 9 0" clears it.
  if (c == "7") {
    const int avail = measurementReady_ ? 1 : 0;
    return ": 18 " + std::to_string(avail) + " 0\r\n";
  }
  if (c == "32") {
    measurementReady_ = true;
    return ": 37 0\r\n";
  }
  if (c == "184 9 0") {
    if (!measurementReady_) return ": 9 2\r\n";
    // A reading can be fetched once; a second request gets ": 9 2". The values are computed now,
    // so a sample or mode changed after the trigger still shows in them.
    measurementReady_ = false;
    std::string r = ": 185 9 0";
    for (int i = 0; i < 36; ++i) {
      const double nm = 380.0 + 10.0 * i;
      double v = emissive_ ? Emission("A", nm) : Reflectance(sample_, nm);
      v *= 1.0 + 0.002 * Wobble(wobble_);
      r += " " + Fmt("%.5f", v);
    }
    return r + "\r\n";
  }
  return ": 9 1\r\n";
}

// ---- ColorEye XTH ----------------------------------------------------------

std::string SerialSimulator::XTHReading(int mode) {
  auto block = [this]() {
    std::string b;
    for (int line = 0; line < 7; ++line) {
      // Six lines of 6 and one of 4 make 40 values. The last has i = 6 * 6 + 3 = 39, which is 750
      // nm.
      const int n = line < 6 ? 6 : 4;
      for (int f = 0; f < n; ++f) {
        const int i = 6 * line + f;
        double v = 100.0 * Reflectance(sample_, 360.0 + 10.0 * i);
        v *= 1.0 + 0.002 * Wobble(wobble_);
        b += (f ? "," : "") + Fmt("%.2f", v);
      }
      b += "\r\n";
    }
    return b;
  };
  std::string r = "M," + std::to_string(mode) + "\r\n" + block();
  // Modes 3 and 12 carry two blocks, the second after an "SCE" heading; the other modes send one.
  if (mode == 3 || mode == 12) r += "SCE\r\n-\r\n" + block();
  return r + ">";
}

std::string SerialSimulator::ReplyXTH(const std::string& c) {
  if (c == "v") return "XTH Version 2.14\r\n";
  if (c == "R") {
    armedMode_ = -1;
    return "SIMULATOR-XTH01\r\n>";
  }
  if (c == "C") return whiteOk_ ? "1,WHITE CALIBRATION OK\r\n>" : "0,WHITE CALIBRATION BAD\r\n>";
  if (c == "B") return blackOk_ ? "01,BLACK CALIBRATION OK\r\n>" : "00,BLACK CALIBRATION BAD\r\n>";
  if (c.size() > 2 && (c[0] == 'T' || c[0] == 'M') && c[1] == ' ') {
    // Text without a leading number becomes 0, which the check below refuses. A refused "T" leaves
    // an earlier arming as it was.
    const int mode = std::atoi(c.c_str() + 2);
    if (mode != 1 && mode != 2 && mode != 3 && mode != 4 && mode != 8 && mode != 12) return "E\r\n>";
    if (c[0] == 'T') {
      armedMode_ = mode;
      // "T" stays silent; Run sends the reading when the button is pressed. "M" measures at once.
      return {};
    }
    return XTHReading(mode);
  }
  return "E\r\n>";
}

// Builds a shell line that sets the ports variable for one run of the program, such as
// "<variable>=/dev/pts/5 quorvel". The full path is used only when an executable regular file lies
// in the simulator's folder; otherwise the bare name is left for the shell to find.
std::string StartLine(const std::string& port, const std::string& simulatorFolder) {
  namespace fs = std::filesystem;
  std::string program = "quorvel";
  if (!simulatorFolder.empty()) {
    std::error_code ec;
    const fs::path beside = fs::absolute(fs::path(simulatorFolder) / "quorvel", ec);
    const fs::file_status st = fs::status(beside, ec);
    if (!ec && fs::is_regular_file(st) && (st.permissions() & fs::perms::owner_exec) != fs::perms::none)
      program = beside.lexically_normal().string();
  }
  return std::string(SerialPorts::kPortsVariable) + "=" + port + " " + program;
}

}  // namespace Standin
