#include "instruments/serial_transport.h"

#include <QSerialPort>
#include <QSerialPortInfo>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

class QtSerialTransport : public SerialTransport {
 public:
  explicit QtSerialTransport(const std::string& name) : name_(name) {
    port_.setPortName(QString::fromStdString(name));
    // A device that goes away while nobody reads keeps the port's notifier
    // firing on the dead descriptor: the port closes itself instead, once
    // control is back in the event loop, and says so. (A driver call that met
    // the loss has closed the port already, and throws.)
    QObject::connect(&port_, &QSerialPort::errorOccurred, &port_, [this](QSerialPort::SerialPortError e) {
      if (!IsLossError(e)) return;
      lost_ = true;
      QMetaObject::invokeMethod(
          &port_,
          [this] {
            if (!lost_ || !port_.isOpen()) return;
            CloseIfLost();
            ReportLost();
          },
          Qt::QueuedConnection);
    });
  }
  ~QtSerialTransport() override { Close(); }

  bool OpenPort(std::int64_t baud) override {
    if (port_.isOpen()) return true;
    lost_ = false;
    port_.clearError();
    port_.setBaudRate(static_cast<qint32>(baud));
    return port_.open(QIODevice::ReadWrite);
  }
  void Close() override {
    if (port_.isOpen()) port_.close();
  }
  bool IsOpen() const override { return port_.isOpen(); }
  void Flush() override {
    if (!port_.isOpen()) return;
    Pull();
    if (port_.isOpen()) {
      port_.clear(QSerialPort::Input);
      port_.readAll();
    }
    CloseIfLost();
  }
  bool Write(const std::string& bytes) override {
    if (!port_.isOpen()) return false;
    const qint64 n = port_.write(bytes.data(), static_cast<qint64>(bytes.size()));
    Check();
    CloseIfLost();
    return n == static_cast<qint64>(bytes.size()) && !lost_;
  }
  void WaitWritten() override {
    while (port_.isOpen() && !lost_ && port_.bytesToWrite() > 0 && port_.waitForBytesWritten(200)) {
      Check();
    }
    Check();
    CloseIfLost();
  }
  std::string ReadAvailable() override {
    if (!port_.isOpen()) return {};
    Pull();
    // What arrived before the device went away is still handed over.
    const QByteArray b = port_.isOpen() ? port_.readAll() : QByteArray();
    CloseIfLost();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
  }
  bool Lost() const override { return lost_; }
  std::string Name() const override { return name_; }

 private:
  static bool IsLossError(QSerialPort::SerialPortError e) {
    return e == QSerialPort::ResourceError || e == QSerialPort::ReadError || e == QSerialPort::WriteError ||
           e == QSerialPort::DeviceNotFoundError;
  }
  // QSerialPort fills its buffer from the event loop; the drivers read inside
  // their own loops, so take in what the device has sent now.
  void Pull() {
    int guard = 0;
    while (port_.isOpen() && port_.waitForReadyRead(0) && ++guard < 64) {
    }
    Check();
  }
  void Check() {
    if (IsLossError(port_.error())) lost_ = true;
  }
  // A port whose device went away is closed at once: nothing is left polling
  // or retrying a write on it.
  void CloseIfLost() {
    if (lost_ && port_.isOpen()) port_.close();
  }

  std::string name_;
  QSerialPort port_;
  bool lost_ = false;
};

std::optional<std::vector<std::string>>& OverrideNames() {
  static std::optional<std::vector<std::string>> names;
  return names;
}
SerialPorts::Factory& CurrentFactory() {
  static SerialPorts::Factory f;
  return f;
}

}  // namespace

namespace SerialPorts {

std::vector<std::string> NamedPorts(std::string_view list) {
  std::vector<std::string> ports;
  while (!list.empty() && ports.size() < kMaxNamedPorts) {
    const std::size_t end = std::min(list.find(':'), list.size());
    const std::string entry(list.substr(0, end));
    list.remove_prefix(std::min(end + 1, list.size()));
    std::error_code ec;
    if (entry.empty() || !std::filesystem::is_character_file(entry, ec)) continue;
    if (std::find(ports.begin(), ports.end(), entry) == ports.end()) ports.push_back(entry);
  }
  return ports;
}

std::vector<std::string> PortNames() {
  if (OverrideNames()) return *OverrideNames();
  std::vector<std::string> names;
  std::vector<std::string> locations;  // the same ports as device paths
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    names.push_back(info.portName().toStdString());
    locations.push_back(info.systemLocation().toStdString());
  }
  if (const char* list = std::getenv(kPortsVariable)) {
    for (const std::string& port : NamedPorts(list))
      if (std::find(locations.begin(), locations.end(), port) == locations.end() &&
          std::find(names.begin(), names.end(), port) == names.end())
        names.push_back(port);
  }
  return names;
}

void SetPortNames(std::optional<std::vector<std::string>> names) { OverrideNames() = std::move(names); }

void SetFactory(Factory factory) { CurrentFactory() = std::move(factory); }

std::unique_ptr<SerialTransport> CreateQtSerial(const std::string& portName) {
  return std::make_unique<QtSerialTransport>(portName);
}

bool Listed(const std::string& name) {
  if (name.empty()) return false;
  const std::vector<std::string> names = PortNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::string GoneMessage(const std::string& name) {
  return "The port " + name +
         " is no longer there: the instrument was unplugged or switched off. Plug it in, switch it on and choose "
         "its port again.";
}

std::unique_ptr<SerialTransport> Create(const std::string& name) {
  if (name.empty()) return nullptr;
  if (CurrentFactory()) return CurrentFactory()(name);
  return CreateQtSerial(name);
}

}  // namespace SerialPorts
