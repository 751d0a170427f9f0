#pragma once
// What the measurement window tests share: a fixture base that keeps the
// recording dialogs, the fast tick counter and the collection windows a test
// opened, sets the instrument globals both windows read, and counts beeps.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "instruments/serial_transport.h"
#include "measure/chart_walk.h"

#include "instruments/instruments_support.h"
#include "platform/recording_dialogs.h"

class Specimen;
class WinCollection;
class WinMeasChart;

namespace MeasureTest {

// Beeps heard since the last InitWindowTest.
extern int gBeeps;

class WindowTest : public QObject {
 protected:
  std::unique_ptr<RecordingDialogs> dialogs_;
  std::unique_ptr<InstrumentTest::FastTicks> ticks_;
  QList<QPointer<WinCollection>> collections_;

  // A new collection window in front; closed again by CloseWindows.
  WinCollection* Collection();
  static Specimen& Spec(WinCollection* c, std::int64_t i);

  // Colour tables and the beep counter, once per program.
  static void InitProgram();
  // Fresh dialogs, ticks and stand-ins; no instrument connected; the
  // instrument settings every record takes.
  void InitWindowTest(const std::string& geometry, const std::string& illuminant, std::int64_t spectrumType);
  // Closes the collections this test opened and the difference window, then
  // drops the dialogs and ticks.
  void CloseWindows();
  // A chart window whose reference reads 0.88, set to 3 readings a patch (and
  // started, with `started`), takes one reading of its first patch (0.44 on
  // the PR port `level` answers with, so 0.5), then another chart (B-01,
  // B-02): the reading in hand is dropped, the count per patch, Start/Stop
  // and the timer go on, and three readings of 0.22 store B-01 as 0.25.
  void AnotherChartStartsAfresh(WinMeasChart* w, WinCollection* c, double& level, bool started);
};

// A chart of n patches <prefix>1, <prefix>2, ... in a row, 3 units apart, on
// a chart of 10 × 10 units.
ChartWalk::Chart RowChart(int n, const std::string& prefix);
// Writes a display chart "Greys" of three patches G1, G2, G3 (RGB 0, 60,
// 120 in each channel) at `path`; false when it cannot be written.
bool WriteGreysChart(const QString& path);
// App's light-box reference: `level` in every band, steady to `deviation`.
void SetLightBox(double level, double deviation);

// A reply to "M5" as the PR-655/PR-670 sends it: a header line, the status
// line with the accessory number in its second field, then one line per
// wavelength from 380 nm by `step` to 780 nm (" 380,1.234e-01"), each value
// `value(i)` in the last nine characters, and the prompt.
std::string M5Reply(int accessory, int step, const std::function<double(int)>& value);

// Connects the PR on `port` with `accessory` in use (its accessory list read
// as the instrument window does) as App's instrument `model`.
bool ConnectSimulatedPR(InstrumentTest::SimulatedPort& port, const char* model, const char* accessory);

// Opens the first simulated i1Pro as App::i1Device; false when the stand-in refuses.
bool OpenSimulatedI1();

// Runs `seen` at every measurement the i1Pro stand-in starts (as its
// I1_TriggerMeasurement begins to measure), for as long as the object lives.
class I1TriggerObserver {
 public:
  explicit I1TriggerObserver(std::function<void()> seen);
  ~I1TriggerObserver();
  I1TriggerObserver(const I1TriggerObserver&) = delete;
  I1TriggerObserver& operator=(const I1TriggerObserver&) = delete;

 private:
  static void Seen(void* self);
  std::function<void()> seen_;
};

// An instrument on an in-process port: each command, up to its carriage
// return, is answered at once by the test's function, so the readings do not
// wait on another thread however loaded the machine is.
class ScriptedPort : public SerialTransport {
 public:
  explicit ScriptedPort(std::function<std::string(const std::string&)> answer) : answer_(std::move(answer)) {}
  bool OpenPort(std::int64_t) override { return open_ = true; }
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }
  void Flush() override { pending_.clear(); }
  bool Write(const std::string& bytes) override;
  void WaitWritten() override {}
  std::string ReadAvailable() override;
  bool Lost() const override { return lost_; }
  std::string Name() const override { return "scripted port"; }
  // Bytes the instrument sends unasked, after what it has sent so far (a
  // reply that comes after its command gave up waiting).
  void Arrive(const std::string& bytes) { pending_ += bytes; }
  // The instrument goes away while nothing is asked of it: the port finds
  // so, closes itself and tells its handler, as a real port does from the
  // event loop.
  void HangUp() {
    lost_ = true;
    open_ = false;
    ReportLost();
  }

 private:
  std::function<std::string(const std::string&)> answer_;
  std::string command_, pending_;
  bool open_ = true;
  bool lost_ = false;
};
// The answers of a Spectrolino whose measurements read `level` in all 36
// bands: waiting (": 18 1 0") or not, measuring (": 37 0") when asked.
std::function<std::string(const std::string&)> LinoAnswers(const bool& waiting, double level);
// The answers of a PR-655 to "M5" (every other command goes unanswered):
// accessory `accessory` in use, 4 nm steps, `level` at every wavelength; no
// answer at all while `silent`.
std::function<std::string(const std::string&)> PRAnswers(const int& accessory, const double& level, const bool& silent);

}  // namespace MeasureTest
