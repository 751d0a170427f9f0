#include "instruments_support.h"

#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "instruments/exact_module.h"
#include "instruments/fd7_module.h"
#include "instruments/i1pro_module.h"
#include "instruments/serial_transport.h"
#include "instruments/vendor_library.h"
#include "platform/ticks.h"

namespace InstrumentTest {

struct SimulatedPort::Link {
  Standin::SerialSimulator* sim = nullptr;
  std::string path;
  std::atomic<std::uint64_t> written{0};   // by the driver, into the port
  std::atomic<std::uint64_t> consumed{0};  // by the driver, out of the port (read or flushed)
  std::atomic<std::int64_t> pauseEnd{-1};  // tick at which the simulator's pause ends
  std::atomic<bool> closing{false};
  std::vector<SerialTransport*> ptys;  // the drivers' ends made on it (each a CountingPty; the test's thread only)
};

namespace {

std::atomic<std::int64_t> g_ticks{0};
std::mutex g_linksMutex;
std::vector<std::shared_ptr<SimulatedPort::Link>> g_links;

// The driver's end of a simulated port: the pseudo-terminal's slave side
// with plain reads and writes, so every byte is counted where it is taken.
class CountingPty : public SerialTransport {
 public:
  explicit CountingPty(std::shared_ptr<SimulatedPort::Link> link) : link_(std::move(link)) {
    link_->ptys.push_back(this);
  }
  ~CountingPty() override {
    Close();
    auto& p = link_->ptys;
    p.erase(std::remove(p.begin(), p.end(), this), p.end());
  }
  // What the event loop's notifier does for a real port whose device hangs
  // up while nobody reads: it finds the hang-up, closes the port and says so.
  void NoticeHangUp() {
    if (fd_ < 0) return;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0 || (p.revents & (POLLHUP | POLLERR)) == 0) return;
    lost_ = true;
    Close();
    ReportLost();
  }
  bool OpenPort(std::int64_t) override {
    if (fd_ >= 0) return true;
    fd_ = ::open(link_->path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) return false;
    termios t{};
    if (tcgetattr(fd_, &t) == 0) {
      cfmakeraw(&t);
      tcsetattr(fd_, TCSANOW, &t);
    }
    lost_ = false;
    return true;
  }
  void Close() override {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  bool IsOpen() const override { return fd_ >= 0; }
  void Flush() override { link_->consumed += Take().size(); }
  bool Write(const std::string& bytes) override {
    if (fd_ < 0) return false;
    std::size_t off = 0;
    while (off < bytes.size()) {
      const ssize_t w = ::write(fd_, bytes.data() + off, bytes.size() - off);
      if (w < 0 && (errno == EAGAIN || errno == EINTR)) {
        pollfd p{fd_, POLLOUT, 0};
        ::poll(&p, 1, 5);
        continue;
      }
      if (w <= 0) {
        lost_ = true;
        return false;
      }
      off += static_cast<std::size_t>(w);
      link_->written += static_cast<std::uint64_t>(w);
    }
    return true;
  }
  void WaitWritten() override {}
  std::string ReadAvailable() override {
    std::string got = Take();
    link_->consumed += got.size();
    return got;
  }
  bool Lost() const override { return lost_; }
  std::string Name() const override { return link_->path; }

 private:
  std::string Take() {
    std::string got;
    if (fd_ < 0) return got;
    char buf[4096];
    for (;;) {
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n > 0) {
        got.append(buf, static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) break;
      lost_ = true;  // EIO: the instrument hung up
      break;
    }
    return got;
  }

  std::shared_ptr<SimulatedPort::Link> link_;
  int fd_ = -1;
  bool lost_ = false;
};

// One simulated instrument has nothing in hand that the clock could overtake.
bool Settled(SimulatedPort::Link& l) {
  Standin::SerialSimulator& sim = *l.sim;
  if (sim.Unplugged()) return true;  // nothing moves any more
  if (sim.Pausing()) {
    // The clock runs on during the instrument's own pause, up to its end,
    // and waits there until the simulator has taken up its answer again.
    const std::int64_t end = l.pauseEnd.load();
    return end >= 0 && g_ticks.load() < end;
  }
  const std::int64_t waiting = sim.DriverSideWaiting();
  // An answer too long for the port waits for the driver to read.
  if (sim.Writing()) return waiting > 0;
  // Every byte of the answer has reached the driver's side of the port (or
  // some has, and the driver can read on).
  const bool arrived = sim.BytesWritten() == l.consumed.load() + static_cast<std::uint64_t>(waiting) || waiting > 0;
  return sim.Idle() && sim.BytesRead() == l.written.load() && arrived;
}

}  // namespace

void Settle() {
  std::vector<std::shared_ptr<SimulatedPort::Link>> links;
  {
    std::lock_guard<std::mutex> lock(g_linksMutex);
    links = g_links;
  }
  for (const auto& l : links) {
    // Not a time limit on the outcome: only a guard against a test that
    // hangs for good, which it then says.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!Settled(*l)) {
      if (std::chrono::steady_clock::now() > giveUp) {
        std::fprintf(stderr, "InstrumentTest::Settle: the simulated %s never settled\n",
                     Standin::ProtocolName(l->sim->protocol()));
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  }
}

struct FastTicks::Saved {
  Platform::TickSource ticks;
  Platform::YieldHook yield;
};

FastTicks::FastTicks() : saved_(std::make_unique<Saved>()) {
  saved_->ticks = Platform::SetTickSource([] { return g_ticks.load(); });
  saved_->yield = Platform::SetYieldHook([] {
    Settle();
    g_ticks += 4;
  });
}

FastTicks::~FastTicks() {
  Platform::SetTickSource(saved_->ticks);
  Platform::SetYieldHook(saved_->yield);
}

std::int64_t FastTicks::Now() { return g_ticks.load(); }

std::string StandinFolder() {
#ifdef QUORVEL_STANDIN_DIR
  return QUORVEL_STANDIN_DIR;
#else
  return "";
#endif
}

void UseStandins() { VendorLibrary::SetFolder(StandinFolder()); }

std::string ButtonFolder() {
  static const QTemporaryDir folder;  // for its owner only
  return folder.path().toStdString();
}

void ResetStandins() {
  UseStandins();
  I1ProModule::I1SetGlobalOption("SimReset", "1");
  eXactModule::eXact_Execute("SIM RESET");
  std::int64_t v = 1;
  FD7Module::FD_SetProperty(nullptr, 1000, v);
  FD7Module::FDDevice = nullptr;
  using SetButtonFolder = void (*)(const char*);
  for (const char* library : {I1ProModule::kLibrary, eXactModule::kLibrary, FD7Module::kLibrary})
    VendorLibrary::BindAs<SetButtonFolder>(library, "Sim_SetButtonFolder")(ButtonFolder().c_str());
}

SimulatedPort::SimulatedPort(Standin::Protocol protocol)
    : link_(std::make_shared<Link>()), sim_(std::make_unique<Standin::SerialSimulator>(protocol)) {
  link_->sim = sim_.get();
  link_->path = sim_->PortPath();
  // The instrument's pauses last ticks, not real time.
  std::weak_ptr<Link> weak = link_;
  sim_->SetSleep([weak](int ms) {
    const std::shared_ptr<Link> l = weak.lock();
    if (!l) return;
    const std::int64_t end = g_ticks.load() + static_cast<std::int64_t>(ms) * 60 / 1000;
    l->pauseEnd = end;
    while (g_ticks.load() < end && !l->closing) std::this_thread::sleep_for(std::chrono::microseconds(100));
  });
  SerialPorts::SetPortNames(std::vector<std::string>{link_->path});
  std::lock_guard<std::mutex> lock(g_linksMutex);
  g_links.push_back(link_);
  SerialPorts::SetFactory([](const std::string& name) -> std::unique_ptr<SerialTransport> {
    std::lock_guard<std::mutex> lock(g_linksMutex);
    for (const auto& l : g_links)
      if (l->path == name) return std::make_unique<CountingPty>(l);
    return SerialPorts::CreateQtSerial(name);
  });
}

void SimulatedPort::PressButton() {
  sim_->PressButton(link_->written.load());
  Settle();
}

void SimulatedPort::HangUp() {
  sim_->Unplug();
  Settle();
  const std::vector<SerialTransport*> ptys = link_->ptys;
  for (SerialTransport* p : ptys) static_cast<CountingPty*>(p)->NoticeHangUp();
}

SimulatedPort::~SimulatedPort() {
  link_->closing = true;
  SerialPorts::SetPortNames(std::nullopt);
  std::lock_guard<std::mutex> lock(g_linksMutex);
  g_links.erase(std::remove(g_links.begin(), g_links.end(), link_), g_links.end());
  if (g_links.empty()) SerialPorts::SetFactory({});
}

PortLink::PortLink(const std::string& device) : path_(folder_.filePath(QStringLiteral("ttyInstrument")).toStdString()) {
  if (!folder_.isValid() || ::symlink(device.c_str(), path_.c_str()) != 0) path_.clear();
}

PortsVariable::PortsVariable(const std::string& value) {
  if (const char* old = std::getenv(SerialPorts::kPortsVariable)) old_ = old;
  ::setenv(SerialPorts::kPortsVariable, value.c_str(), 1);
  SerialPorts::SetPortNames(std::nullopt);
}

PortsVariable::~PortsVariable() {
  if (old_) {
    ::setenv(SerialPorts::kPortsVariable, old_->c_str(), 1);
  } else {
    ::unsetenv(SerialPorts::kPortsVariable);
  }
}

}  // namespace InstrumentTest
