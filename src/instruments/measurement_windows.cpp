#include "instruments/measurement_windows.h"

#include <QWidget>
#include <map>
#include <utility>

#include "app/app.h"
#include "app/shell_windows.h"
#include "instruments/instrument_dialogs.h"
#include "instruments/instrument_errors.h"
#include "instruments/instrument_session.h"
#include "instruments/pr655.h"
#include "instruments/serial_link.h"

namespace MeasurementWindows {

namespace {
std::map<std::string, Entry>& Table() {
  static std::map<std::string, Entry> t;
  return t;
}
std::function<void(bool)>& Released() {
  static std::function<void(bool)> f;
  return f;
}
bool g_lossSaid = false;  // since the last connection began
bool g_keepInstrument = false;  // a close under way keeps the instrument
}  // namespace

void Register(const std::string& name, Entry entry) { Table()[name] = std::move(entry); }
void Unregister(const std::string& name) { Table().erase(name); }
bool Registered(const std::string& name) { return Table().count(name) != 0; }

bool Open(const std::string& name) {
  auto it = Table().find(name);
  if (it == Table().end() || !it->second.instance) return false;
  Connected(name);
  QWidget* w = it->second.instance();
  if (w == nullptr) return false;
  // The window opened is where the user measures next: it is the active
  // window, with the keyboard focus in it, not the window that opened it.
  ShowAndRaise(w);
  return true;
}

void Connected(const std::string& name) {
  auto it = Table().find(name);
  if (it == Table().end() || !it->second.existing || !it->second.connection) return;
  if (it->second.existing() != nullptr) it->second.connection(Link::Connected);
}

void Connected(const QWidget* window) {
  if (window == nullptr) return;
  for (const auto& [name, entry] : Table())
    if (entry.existing && entry.connection && entry.existing() == window) entry.connection(Link::Connected);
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

void CloseKeepingInstrument(const std::string& name) {
  auto it = Table().find(name);
  if (it != Table().end() && it->second.existing) CloseKeepingInstrument(it->second.existing());
}

void CloseKeepingInstrument(QWidget* window) {
  struct Keep {
    bool was = std::exchange(g_keepInstrument, true);
    ~Keep() { g_keepInstrument = was; }
  } keep;
  if (window != nullptr && window->isVisible()) window->close();
}

bool ClosingKeepsInstrument() { return g_keepInstrument; }

namespace {
bool PRChosen() { return App::Instrument == "PR-655" || App::Instrument == "PR-670"; }
// What a closed PR port leaves: no instrument connected, and the windows
// other than `closing` show it.
void ShowPRClosed(const QWidget* closing) {
  const bool wasConnected = App::InstrumentConnected;
  App::InstrumentConnected = false;
  // The windows left open would otherwise offer a walk that reads nothing
  // and ends as though it had measured.
  if (wasConnected)
    for (const auto& [name, entry] : Table())
      if (entry.connection && (!entry.existing || entry.existing() != closing)) entry.connection(Link::Closed);
  if (Released()) Released()(false);
}
}  // namespace

void ReleaseOnClose(const QWidget* closing) {
  if (g_keepInstrument) return;
  if (!PRChosen()) return;
  PR655::PR655_Close();
  ShowPRClosed(closing);
}

void PRClosedElsewhere() {
  if (PRChosen()) ShowPRClosed(nullptr);
}

void ConnectionLost(const std::string& message) {
  if (g_lossSaid && !App::InstrumentConnected) return;
  g_lossSaid = true;
  InstrumentSession::ReleaseAnyway(App::Instrument);
  App::InstrumentConnected = false;
  // Every window stops before the message box lets events run again.
  for (const auto& [name, entry] : Table())
    if (entry.connection) entry.connection(Link::Lost);
  if (Released()) Released()(true);
  InstrumentDialogs::Message(message);
}

void Connecting() { g_lossSaid = false; }

void WatchPort(SerialTransport& port, const std::string& instrument) {
  const SerialTransport* watched = &port;
  SerialLink::OnLostWhileIdle(port, [watched, instrument] {
    // A connection made since holds a port of its own; an instrument chosen
    // since is not this one.
    if (InstrumentSession::Port(instrument) != watched || App::Instrument != instrument) return;
    ConnectionLost(InstrumentLostError(instrument).what());
  });
}

bool ReportFailure(const std::exception& e) {
  if (dynamic_cast<const InstrumentLostError*>(&e) != nullptr) {
    ConnectionLost(e.what());
    return true;
  }
  InstrumentDialogs::Message(InstrumentSession::FailureText(e));
  return false;
}

void SetReleasedHandler(std::function<void(bool)> onReleased) { Released() = std::move(onReleased); }

}  // namespace MeasurementWindows
