/*
 * Builds the surroundings in which measurement windows are tested and plays the instruments they
 * read. InitProgram runs first; then each test calls InitWindowTest before it opens windows and
 * CloseWindows after, because the windows share App's global settings and the beep counter.
 * Readings come from simulated devices or from a ScriptedPort, whose Write passes each finished
 * command to an answer function such as PRAnswers or LinoAnswers and queues the reply for
 * ReadAvailable. A test steers later readings by changing the variables those functions refer to.
 */
#include "measure/measure_support.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <array>
#include <cstdio>

#include "app/app.h"
#include "app/app_qt.h"
#include "collection/colour_setup.h"
#include "collection/win_collection.h"
#include "difference/win_difference.h"
#include "measure/chart_file.h"
#include "measure/win_meas_chart.h"
#include "platform/up_down_arrows.h"
#include "instruments/i1pro_module.h"
#include "instruments/instrument_dialogs.h"
#include "instruments/pr655.h"
#include "instruments/vendor_library.h"

namespace MeasureTest {

int gBeeps = 0;

namespace {
void CountBeep() { ++gBeeps; }
}  // namespace

WinCollection* WindowTest::Collection() {
  WinCollection* w = AppWindows::RegisterNewCollectionWindow(QStringLiteral("Untitled"));
  w->show();
  AppWindows::BringToFront(w);
  collections_.append(w);
  return w;
}

Specimen& WindowTest::Spec(WinCollection* c, std::int64_t i) { return *c->spec(i); }

void WindowTest::InitProgram() {
  CollectionTest::InitColour();
  // The hook is installed once and stays; InitWindowTest only sets the counter back to zero.
  InstrumentDialogs::SetBeepHook(&CountBeep);
}

void WindowTest::InitWindowTest(const std::string& geometry, const std::string& illuminant,
                                std::int64_t spectrumType) {
  dialogs_ = std::make_unique<RecordingDialogs>();
  ticks_ = std::make_unique<InstrumentTest::FastTicks>();
  InstrumentTest::ResetStandins();
  gBeeps = 0;
  App::InstrumentConnected = false;
  App::Instrument.clear();
  App::InstrumentFilter = "None";
  App::InstrumentGeometry = geometry;
  App::InstrumentAperture = "4 mm";
  App::InstrumentIlluminant = illuminant;
  App::InstrumentSerialNumber = "SN-1";
  App::SpectrumType = spectrumType;
}

void WindowTest::CloseWindows() {
  // The list holds QPointers, so a window that was already deleted reads as null and is skipped.
  for (auto& c : collections_)
    if (c) {
      c->ListModified = false;
      c->hide();
      c->deleteLater();
    }
  collections_.clear();
  if (WinDifference* d = WinDifference::Existing()) d->close();
  // deleteLater only posts an event. Sending it here destroys the windows now, while the dialogs
  // and ticks still exist; without it they would live on past the two resets below.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ticks_.reset();
  dialogs_.reset();
}

// `level` must be the very variable the port's answers refer to, or the assignments below change
// nothing. A failed check returns from this helper only, so the calling test carries on after it.
void WindowTest::AnotherChartStartsAfresh(WinMeasChart* w, WinCollection* c, double& level, bool started) {
  w->FldNMeasure->setText(QStringLiteral("3"));
  if (started) w->BtnStartStop_Action();
  level = 0.44;
  w->BtnMeasure_Action();
  QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measure 2 of 3"));
  QVERIFY(!w->FldNMeasure->isEnabled());

  QVERIFY(w->TakeChart(RowChart(2, "B-0")));
  QCOMPARE(w->walk.cursample, std::int64_t{1});
  QCOMPARE(w->walk.nsamples, std::int64_t{3});
  QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measuring 1 of 3"));
  QVERIFY(w->FldNMeasure->isEnabled() && w->UpDnNMeasure->isEnabled());
  QCOMPARE(w->FldNMeasure->text(), QStringLiteral("3"));
  QCOMPARE(w->BtnStartStop->text(), started ? QStringLiteral("Stop") : QStringLiteral("Start"));
  QCOMPARE(w->Timer1->isActive(), started);

  // The third reading stores the patch, not the second: gnspec is still 0 at "Measure 3 of 3".
  // With the reference at 0.88, 0.22 / 0.88 = 0.25; a maximum of 0.44 / 0.88 = 0.5 would betray a
  // reading kept from the first chart.
  level = 0.22;
  w->BtnMeasure_Action();
  w->BtnMeasure_Action();
  QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measure 3 of 3"));
  QCOMPARE(c->gnspec, std::int64_t{0});
  w->BtnMeasure_Action();
  QCOMPARE(c->gnspec, std::int64_t{1});
  const Specimen& s = Spec(c, 0);
  QCOMPARE(s.Id1, std::string("B-01"));
  QCOMPARE(s.NMeasurements, std::int64_t{3});
  QVERIFY(std::abs(s.DataOriginal(45) - 0.25) < 1e-3);
  QVERIFY(std::abs(s.DataMax(45) - 0.25) < 1e-3);  // nothing of the first chart's reading
  QCOMPARE(w->TxtInstructions->text(), QStringLiteral("Measure patch: B-02"));
}

// Patches start at 1, 4, 7 and so on. A fourth would start at 10, the chart's edge, so up to three
// fit.
ChartWalk::Chart RowChart(int n, const std::string& prefix) {
  ChartWalk::Chart c;
  c.xmax = 10;
  c.ymax = 10;
  for (int i = 0; i < n; ++i) c.patches.push_back({prefix + std::to_string(i + 1), "", 1.0 + 3 * i, 1, 2, 2});
  return c;
}

bool WriteGreysChart(const QString& path) {
  ChartFile::Chart chart;
  chart.Type = ChartFile::ChartType::EmissiveMonitor;
  chart.Name = QStringLiteral("Greys");
  for (int i = 0; i < 3; ++i)
    chart.Rows.push_back({QStringLiteral("G%1").arg(i + 1), QString::number(60 * i), QString::number(60 * i),
                          QString::number(60 * i)});
  return ChartFile::WriteFile(path, chart);
}

void SetLightBox(double level, double deviation) {
  App::RelSpecimen = std::make_shared<Specimen>();
  App::RelSpecimen->Type = 4;
  for (int b = 0; b < 36; ++b) {
    App::RelSpecimen->DataOriginal(b) = level;
    App::RelSpecimen->DataStdDev(b) = deviation;
  }
  App::RelSpecDefined = true;
}

// `step` must be above zero or the loop never ends. A step of 4 gives (780 - 380) / 4 + 1 = 101
// lines, with `i` running from 0 to 100. A negative value would take ten characters instead of
// nine.
std::string M5Reply(int accessory, int step, const std::function<double(int)>& value) {
  std::string r = "00000,M5\r\n00000," + std::to_string(accessory) + ",0,0\r\n";
  for (int nm = 380, i = 0; nm <= 780; nm += step, ++i) {
    char line[64];
    std::snprintf(line, sizeof line, " %3d,%9.3e\r\n", nm, value(i));
    r += line;
  }
  return r + ">";
}

// App's globals change only after the connection succeeds, so a false return leaves them as
// InitWindowTest set them.
bool ConnectSimulatedPR(InstrumentTest::SimulatedPort& port, const char* model, const char* accessory) {
  port.sim().SetAccessory(accessory);
  if (!PR655::PR655_Connect(port.sim().PortPath(), model)) return false;
  PR655::PR655_GetAccessories();
  App::Instrument = model;
  App::InstrumentConnected = true;
  return true;
}

bool OpenSimulatedI1() {
  // Set before the devices are listed, so that the listing can find the simulated one. Both calls
  // below report success as 0.
  I1ProModule::I1SetGlobalOption("SimDevices", "1");
  std::array<void*, 9> devices{};
  std::int64_t count = 0;
  if (I1ProModule::I1GetDevices(devices.data(), 9, count) != 0) return false;
  App::i1Device = devices[0];
  return I1ProModule::I1OpenDevice(App::i1Device) == 0;
}

namespace {
using ObserveTrigger = void (*)(void (*)(void*), void*);
ObserveTrigger ObserveTriggerOfStandin() {
  return VendorLibrary::BindAs<ObserveTrigger>(I1ProModule::kLibrary, "Sim_ObserveTrigger");
}
}  // namespace

I1TriggerObserver::I1TriggerObserver(std::function<void()> seen) : seen_(std::move(seen)) {
  ObserveTriggerOfStandin()(&I1TriggerObserver::Seen, this);
}

// Takes the registration back, so that a later trigger doesn't call into a destroyed object.
I1TriggerObserver::~I1TriggerObserver() { ObserveTriggerOfStandin()(nullptr, nullptr); }

void I1TriggerObserver::Seen(void* self) { static_cast<I1TriggerObserver*>(self)->seen_(); }

// An unfinished command stays in `command_` between calls: "M" and then "5\r" is answered as "M5".
// Line feeds are dropped, so "\r\n" ends one command, not two. Several commands in one write queue
// their replies in order.
bool ScriptedPort::Write(const std::string& bytes) {
  for (char c : bytes) {
    if (c == '\n') continue;
    if (c != '\r') {
      command_ += c;
      continue;
    }
    pending_ += answer_(command_);
    command_.clear();
  }
  return true;
}

std::string ScriptedPort::ReadAvailable() {
  // The swap empties the queue, so each byte is delivered once.
  std::string r;
  r.swap(pending_);
  return r;
}

// All three arguments are held by reference and read at each command, so a change shows in the
// next reply. They must outlive the returned function; a literal passed here would dangle.
std::function<std::string(const std::string&)> PRAnswers(const int& accessory, const double& level, const bool& silent) {
  return [&accessory, &level, &silent](const std::string& command) -> std::string {
    if (silent || command != "M5") return {};
    std::string r = "00000,M5\r\n00000," + std::to_string(accessory) + ",0,0\r\n";
    for (int nm = 380; nm <= 780; nm += 4) {
      char line[64];
      std::snprintf(line, sizeof line, " %3d,%9.3e\r\n", nm, level);
      r += line;
    }
    return r + ">";
  };
}

// `waiting` is held by reference and must outlive the function, while `level` is copied and stays
// fixed. std::to_string writes six decimals, so 0.44 is sent as "0.440000".
std::function<std::string(const std::string&)> LinoAnswers(const bool& waiting, double level) {
  return [&waiting, level](const std::string& request) -> std::string {
    if (request == "; 7") return waiting ? ": 18 1 0\r\n" : ": 18 0 0\r\n";
    if (request == "; 32") return ": 37 0\r\n";
    if (request == "; 184 9 0") {
      std::string r = ": 185 9 0";
      for (int i = 0; i < 36; ++i) r += " " + std::to_string(level);
      return r + "\r\n";
    }
    return ": 9 1\r\n";
  };
}

}  // namespace MeasureTest
