#include "instruments/instrument_dialogs.h"

#include <QString>
#include <utility>

#include "platform/dialogs.h"

namespace InstrumentDialogs {

namespace {
std::function<void(const std::string&)>& Hook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}
}  // namespace

void Message(const std::string& text) { Dialogs::instance().MsgBox(QString::fromStdString(text)); }

void ReadingRefused(const std::string& error) {
  Beep();
  DeviceError(error);
}

void DeviceError(const std::string& error) {
  if (Hook()) Hook()(error);
}

void ReadingTaken() {
  if (Hook()) Hook()(std::string());
}

void SetDeviceErrorHook(std::function<void(const std::string&)> hook) { Hook() = std::move(hook); }

}  // namespace InstrumentDialogs
