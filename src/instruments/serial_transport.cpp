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
  }
  ~QtSerialTransport() override { Close(); }

  bool Open(std::int64_t baud) override {
    if (port_.isOpen()) return true;
    lost_ = false;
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
    port_.clear(QSerialPort::Input);
    port_.readAll();
  }
  bool Write(const std::string& bytes) override {
    if (!port_.isOpen()) return false;
    const qint64 n = port_.write(bytes.data(), static_cast<qint64>(bytes.size()));
    Check();
    return n == static_cast<qint64>(bytes.size()) && !lost_;
  }
  void WaitWritten() override {
    if (!port_.isOpen()) return;
    while (port_.bytesToWrite() > 0 && port_.waitForBytesWritten(200)) {
    }
    Check();
  }
  std::string ReadAvailable() override {
    if (!port_.isOpen()) return {};
    Pull();
    const QByteArray b = port_.readAll();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
  }
  bool Lost() const override { return lost_; }
  std::string Name() const override { return name_; }

 private:
  // QSerialPort fills its buffer from the event loop; the drivers read inside
  // their own loops, so take in what the device has sent now.
  void Pull() {
    int guard = 0;
    while (port_.waitForReadyRead(0) && ++guard < 64) {
    }
    Check();
  }
  void Check() {
    const auto e = port_.error();
    if (e == QSerialPort::ResourceError || e == QSerialPort::ReadError || e == QSerialPort::WriteError ||
        e == QSerialPort::DeviceNotFoundError)
      lost_ = true;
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

std::unique_ptr<SerialTransport> Create(std::int64_t index) {
  const std::vector<std::string> names = PortNames();
  if (index < 0 || index >= static_cast<std::int64_t>(names.size())) return nullptr;
  const std::string& name = names[static_cast<std::size_t>(index)];
  if (CurrentFactory()) return CurrentFactory()(name);
  return CreateQtSerial(name);
}

}  // namespace SerialPorts
