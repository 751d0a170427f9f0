#include "instruments/measurement_windows.h"

#include <QWidget>
#include <map>

#include "app/app.h"
#include "instruments/pr655.h"

namespace MeasurementWindows {

namespace {
std::map<std::string, Entry>& Table() {
  static std::map<std::string, Entry> t;
  return t;
}
std::function<void()>& Released() {
  static std::function<void()> f;
  return f;
}
}  // namespace

void Register(const std::string& name, Entry entry) { Table()[name] = std::move(entry); }
void Unregister(const std::string& name) { Table().erase(name); }
bool Registered(const std::string& name) { return Table().count(name) != 0; }

bool Open(const std::string& name) {
  auto it = Table().find(name);
  if (it == Table().end() || !it->second.instance) return false;
  QWidget* w = it->second.instance();
  if (w == nullptr) return false;
  w->show();
  w->raise();
  return true;
}

bool IsVisible(const std::string& name) {
  auto it = Table().find(name);
  if (it == Table().end() || !it->second.existing) return false;
  QWidget* w = it->second.existing();
  return w != nullptr && w->isVisible();
}

void CloseIfVisible(const std::string& name) {
  auto it = Table().find(name);
  if (it == Table().end() || !it->second.existing) return;
  QWidget* w = it->second.existing();
  if (w != nullptr && w->isVisible()) w->close();
}

void ReleaseOnClose() {
  if (App::Instrument != "PR-655" && App::Instrument != "PR-670") return;
  PR655::PR655_Close();
  App::InstrumentConnected = false;
  if (Released()) Released()();
}

void SetReleasedHandler(std::function<void()> onReleased) { Released() = std::move(onReleased); }

}  // namespace MeasurementWindows
