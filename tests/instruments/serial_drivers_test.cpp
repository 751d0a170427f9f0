// The serial drivers against their simulated instruments on a
// pseudo-terminal: the exchanges of each protocol, and each failure a
// user can meet (silence, garbled, truncated, split or endless replies, a
// refused calibration, the instrument unplugged during a reading).
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "app/app.h"
#include "colour/specimen.h"
#include "instruments/coloreye_xth.h"
#include "instruments/instrument_errors.h"
#include "instruments/instrument_session.h"
#include "instruments/pr655.h"
#include "instruments/pr655_import.h"
#include "instruments/reply_parsing.h"
#include "instruments/serial_link.h"
#include "instruments/serial_transport.h"
#include "instruments/spectrolino.h"
#include "instruments/tick_clock.h"
#include "instruments_support.h"
#include "platform/event_loop.h"
#include "platform/recording_dialogs.h"
#include "standin_spectra.h"

using Standin::Protocol;
using Standin::ReplyFault;

namespace {

// The simulator runs on its own thread: give it a moment to take in what was sent.
std::string LastReceived(Standin::SerialSimulator& sim) {
  for (int i = 0; i < 200; ++i) {
    const auto got = sim.Received();
    if (!got.empty() && got.back() != "R") return got.back();
    InstrumentTiming::Wait(1);
  }
  return sim.Received().empty() ? "" : sim.Received().back();
}

std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const InstrumentError& e) {
    return e.what();
  }
  return "";
}

// ---- ColorEye XTH -------------------------------------------------------------

class XTHTest : public ::testing::Test {
 protected:
  InstrumentTest::FastTicks ticks;
  InstrumentTest::SimulatedPort port{Protocol::ColorEyeXTH};
  Standin::SerialSimulator& sim = port.sim();
  void TearDown() override { ColorEyeXTH::ColorEyeXTH_Disconnect(); }
  void Connect() { ASSERT_EQ(ColorEyeXTH::ColorEyeXTH_Initialize(sim.PortPath()), "SIMULATOR-XTH01\r\n>"); }
};

TEST_F(XTHTest, ConnectCalibrateMeasureDisconnect) {
  Connect();
  EXPECT_EQ(sim.Received(), (std::vector<std::string>{"v", "R"}));
  EXPECT_TRUE(ColorEyeXTH::ColorEyeXTH_CalibrateW());
  EXPECT_TRUE(ColorEyeXTH::ColorEyeXTH_CalibrateB());
  sim.SetSample("Red");
  ColorEyeXTH::xthdatasce(3) = 0.25;
  ColorEyeXTH::ColorEyeXTH_Measure(2);
  EXPECT_TRUE(ColorEyeXTH::xthdataavailable);
  EXPECT_NEAR(ColorEyeXTH::xthdatasci(39), 0.85, 0.01);  // red at 750 nm
  EXPECT_NEAR(ColorEyeXTH::xthdatasci(2), 0.05, 0.01);   // and at 380 nm
  EXPECT_EQ(ColorEyeXTH::xthdatasce(3), 0.25);            // the other geometry is kept
  EXPECT_EQ(ColorEyeXTH::xthdatasci(40), 0.0);            // index 40 is never written
  const auto got = sim.Received();
  EXPECT_EQ(std::vector<std::string>(got.begin() + 2, got.end()), (std::vector<std::string>{"C", "B", "M 2"}));
  ColorEyeXTH::ColorEyeXTH_Disconnect();
  EXPECT_FALSE(ColorEyeXTH::SerConXTH->IsOpen());
}

TEST_F(XTHTest, TriggeredReadingOfBothGeometries) {
  Connect();
  ColorEyeXTH::ColorEyeXTH_Trigger(12);
  EXPECT_EQ(LastReceived(sim), "T 12");
  EXPECT_TRUE(ColorEyeXTH::xthtriggered);
  sim.SetSplitPauseMs(100);
  sim.SetFault(ReplyFault::Split);  // the reply comes in two pieces over two timer ticks
  port.PressButton();
  bool done = false;
  for (int tick = 0; tick < 400 && !done; ++tick) {
    done = ColorEyeXTH::ColorEyeXTH_CollectTrigger();
    InstrumentTiming::Wait(1);
  }
  ASSERT_TRUE(done);
  EXPECT_FALSE(ColorEyeXTH::xthtriggered);
  ColorEyeXTH::ColorEyeXTH_GetTriggerData(12);
  EXPECT_NEAR(ColorEyeXTH::xthdatasci(20), 0.88, 0.01);
  EXPECT_NEAR(ColorEyeXTH::xthdatasce(20), 0.88, 0.01);
}

// The user presses the button once the driver has armed it, also while the
// instrument is still busy with an earlier answer and the arming command is
// still on its way to it: the press is taken after that command, and the
// reading comes (the press is not spent on an instrument not yet armed).
TEST_F(XTHTest, APressAfterArmingIsTakenAfterTheArmingCommand) {
  Connect();
  sim.SetSplitPauseMs(100);
  sim.SetFault(ReplyFault::Split);
  ASSERT_TRUE(ColorEyeXTH::SerConXTH->Write("v\r"));  // an answer that pauses half-way
  InstrumentTest::Settle();                             // the simulator is in that pause, reading nothing
  // Settle sees the first half written as soon as it arrives; the simulator
  // may not have begun its pause yet when its thread is kept waiting for a core.
  for (int i = 0; i < 100000 && !sim.Pausing(); ++i) std::this_thread::sleep_for(std::chrono::microseconds(100));
  sim.SetFault(ReplyFault::None);
  ColorEyeXTH::ColorEyeXTH_Trigger(12);
  // The race itself: the instrument is still in its pause (which runs on the
  // test's tick counter, not on the clock) and has not taken the arming
  // command when the user presses.
  ASSERT_TRUE(sim.Pausing());
  ASSERT_EQ(sim.Received().back(), "v");
  port.PressButton();
  ASSERT_EQ(sim.Received().back(), "v");
  std::string got;
  for (int tick = 0; tick < 400 && got.find('>') == std::string::npos; ++tick) {
    got += ColorEyeXTH::SerConXTH->ReadAvailable();
    InstrumentTiming::Wait(1);
  }
  EXPECT_EQ(sim.Received().back(), "T 12");
  EXPECT_NE(got.find("XTH Version 2.14\r\nM,12\r\n"), std::string::npos) << got;
}

TEST_F(XTHTest, IdentificationFailures) {
  // No "." after the first character: no reset is sent and the port is closed again.
  for (const char* version : {".V1\r\n", "V1\r\n"}) {
    sim.ClearReceived();
    sim.SetReplyOverride([version](const std::string& c) -> std::optional<std::string> {
      if (c == "v") return std::string(version);
      return std::nullopt;
    });
    EXPECT_EQ(ColorEyeXTH::ColorEyeXTH_Initialize(sim.PortPath()), "") << version;
    EXPECT_EQ(sim.Received(), (std::vector<std::string>{"v"}));
    EXPECT_FALSE(ColorEyeXTH::SerConXTH->IsOpen());
  }
  sim.SetReplyOverride(nullptr);
  sim.SetFault(ReplyFault::Silent);
  EXPECT_EQ(ColorEyeXTH::ColorEyeXTH_Initialize(sim.PortPath()), "");
  EXPECT_FALSE(ColorEyeXTH::SerConXTH->IsOpen());
  EXPECT_EQ(ColorEyeXTH::ColorEyeXTH_Initialize("/dev/no-such-port"), "");  // no such port
}

TEST_F(XTHTest, CalibrationReplies) {
  Connect();
  sim.SetCalibrationOk(false, true);
  EXPECT_FALSE(ColorEyeXTH::ColorEyeXTH_CalibrateW());  // refused
  sim.SetCalibrationOk(true, false);
  EXPECT_FALSE(ColorEyeXTH::ColorEyeXTH_CalibrateB());
  sim.SetCalibrationOk(true, true);
  // A reply in two pieces, the second long after the fixed wait, still counts.
  sim.SetSplitPauseMs(10000);  // 600 ticks: beyond the fixed wait of 480
  sim.SetFault(ReplyFault::Split);
  EXPECT_TRUE(ColorEyeXTH::ColorEyeXTH_CalibrateW());
  EXPECT_TRUE(ColorEyeXTH::ColorEyeXTH_CalibrateB());
  // Silence ends at the time limit with a message.
  sim.SetFault(ReplyFault::Silent);
  EXPECT_EQ(ErrorOf([] { ColorEyeXTH::ColorEyeXTH_CalibrateW(); }),
            "The ColorEye XTH did not send its white calibration result within 30 s.");
}

TEST_F(XTHTest, MeasurementFaultsKeepTheOldValues) {
  Connect();
  ColorEyeXTH::ColorEyeXTH_Measure(2);
  const double before = ColorEyeXTH::xthdatasci(10);
  struct Case {
    ReplyFault fault;
    const char* message;
  } cases[] = {
      {ReplyFault::Garbled, "The ColorEye XTH did not send its reading within 30 s."},
      {ReplyFault::Truncated, "The ColorEye XTH did not send its reading within 30 s."},
      {ReplyFault::Flood, "The ColorEye XTH sent more than a reply can hold; its reading could not be read."},
  };
  for (const auto& c : cases) {
    sim.SetFault(c.fault);
    EXPECT_EQ(ErrorOf([] { ColorEyeXTH::ColorEyeXTH_Measure(2); }), c.message);
    EXPECT_FALSE(ColorEyeXTH::xthdataavailable);
    EXPECT_EQ(ColorEyeXTH::xthdatasci(10), before);
    sim.SetFault(ReplyFault::None);
    ColorEyeXTH::SerConXTH->Flush();
    InstrumentTiming::Wait(100);
    ColorEyeXTH::SerConXTH->Flush();
  }
  // A reply that ends with ">" but lacks its lines is not a reading.
  sim.SetReplyOverride([](const std::string&) -> std::optional<std::string> { return std::string("M,2\r\n1,2\r\n>"); });
  EXPECT_EQ(ErrorOf([] { ColorEyeXTH::ColorEyeXTH_Measure(2); }),
            "The ColorEye XTH sent a reading that is incomplete or unreadable.");
  EXPECT_FALSE(ColorEyeXTH::xthdataavailable);
  EXPECT_EQ(ColorEyeXTH::xthdatasci(10), before);
}

TEST_F(XTHTest, UnpluggedDuringAReading) {
  Connect();
  sim.Unplug(true);
  EXPECT_EQ(ErrorOf([] { ColorEyeXTH::ColorEyeXTH_Measure(2); }), "The connection to the ColorEye XTH was lost.");
}

TEST_F(XTHTest, ADriverCallFromAHandlerDuringAWaitIsRefused) {
  Connect();
  sim.SetSplitPauseMs(10000);
  sim.SetFault(ReplyFault::Split);  // the calibration reads on while the rest of the reply comes
  bool refused = false;
  auto previous = Platform::SetDoEventsHook([&refused] {
    try {
      ColorEyeXTH::ColorEyeXTH_Reset();  // a timer tick that would send in the middle of the calibration
    } catch (const InstrumentBusyError&) {
      refused = true;
    }
  });
  EXPECT_TRUE(ColorEyeXTH::ColorEyeXTH_CalibrateW());
  Platform::SetDoEventsHook(previous);
  EXPECT_TRUE(refused);
  EXPECT_EQ(sim.Received().back(), "C");  // no "R" slipped in
}

// ---- PR-655 / PR-670 ------------------------------------------------------------

class PRTest : public ::testing::TestWithParam<Protocol> {
 protected:
  InstrumentTest::FastTicks ticks;
  InstrumentTest::SimulatedPort port{GetParam()};
  Standin::SerialSimulator& sim = port.sim();
  RecordingDialogs dialogs;
  void SetUp() override {
    App::RelSpecimen = std::make_shared<Specimen>();
    App::RelSpecDefined = false;
    App::PR_RefSpecDefined = false;
    App::LightThreshold = 0.08;
    App::SpectrumType = 4;
  }
  void TearDown() override { PR655::PR655_Close(); }
  bool pr670() const { return GetParam() == Protocol::PR670; }
  void Connect() {
    ASSERT_TRUE(PR655::PR655_Connect(sim.PortPath()));
    PR655::PR655_GetSerial();
    PR655::PR655_GetAccessories();
    PR655::PR655_GetSetup();
  }
};

TEST_P(PRTest, ConnectAndQueries) {
  Connect();
  EXPECT_EQ(sim.Received(), (std::vector<std::string>{"PHOTO", "E", "D110", "D112", "D116", "D117", "D602"}));
  EXPECT_EQ(PR655::prserial, pr670() ? "SIMULATOR-PR-670" : "SIMULATOR-PR-655");
  EXPECT_EQ(PR655::prnacc, 3);
  EXPECT_EQ(PR655::prnaper, 2);
  EXPECT_EQ(PR655::praccname, (std::vector<std::string>{"MS-75", pr670() ? "CR-670" : "CR-655", "SL-1X"}));
  EXPECT_EQ(PR655::praperture, (std::vector<std::string>{"1 deg", "1/2 deg"}));
  EXPECT_EQ(PR655::prcurraccname, "MS-75");
  const auto rows = PR655::PR655_GetDirectory();
  EXPECT_EQ(rows, (std::vector<std::pair<std::string, std::string>>{{"LAMPS.mea", "3"}, {"TILES.mea", "4"}}));
  // Closing leaves remote mode; a second close sends "Q" again.
  PR655::PR655_Close();
  PR655::PR655_Close();
  const auto got = sim.Received();
  EXPECT_EQ(std::count(got.begin(), got.end(), "Q"), 2);
  EXPECT_FALSE(PR655::SerConPR->IsOpen());
}

TEST_P(PRTest, LightBoxCalibration) {
  Connect();
  App::InstrumentFilter = "None";
  const std::int64_t start = InstrumentTest::FastTicks::Now();
  ASSERT_TRUE(PR655::PR655_Calibrate_Trans());
  EXPECT_GE(InstrumentTest::FastTicks::Now() - start, 900);  // three pauses of 300 ticks
  const Specimen& ref = *App::RelSpecimen;
  EXPECT_EQ(PR655::prnminc, pr670() ? 2 : 4);
  EXPECT_EQ(PR655::prnpts, pr670() ? 201 : 101);
  EXPECT_EQ(ref.Instrument, pr670() ? "PR-670" : "PR-655");
  EXPECT_EQ(ref.DataInc, PR655::prnminc);
  EXPECT_EQ(ref.NumData, PR655::prnpts);
  EXPECT_EQ(ref.Id1, "Calibration tile");
  EXPECT_EQ(ref.Reference, "Absolute");
  EXPECT_EQ(ref.Backing, "N/A");
  EXPECT_EQ(ref.NMeasurements, 1);
  EXPECT_EQ(ref.Type, 4);
  EXPECT_EQ(ref.AcquireDate.size(), 19u);
  // White tile under the lamp: about 0.88 × 1.00 at 560 nm.
  const std::int64_t b560 = (560 - 380) / PR655::prnminc;
  EXPECT_NEAR(ref.DataOriginal(b560), 0.88, 0.01);
  EXPECT_LE(ref.DataMin(b560), ref.DataOriginal(b560));
  EXPECT_GE(ref.DataMax(b560), ref.DataOriginal(b560));
  EXPECT_TRUE(App::RelSpecDefined);
  EXPECT_DOUBLE_EQ(App::RelSpecimenThreshold, 0.08 * App::RelSpecimenAverage);
  const auto got = sim.Received();
  EXPECT_EQ(std::count(got.begin(), got.end(), "M5"), 4);
}

TEST_P(PRTest, WhiteTileReferenceDividesTheMeans) {
  Connect();
  App::PR_RefSpecimen = std::make_shared<Specimen>();
  for (int i = 0; i <= 400; ++i) App::PR_RefSpecimen->Data1nm(i) = 2.0;
  App::PR_RefSpecimen->Data1nm(0) = 0.0;  // a zero band reads 0, never infinite
  App::PR_RefSpecDefined = true;
  ASSERT_TRUE(PR655::PR655_Calibrate_Refl());
  const Specimen& ref = *App::RelSpecimen;
  const std::int64_t b = (560 - 380) / PR655::prnminc;
  EXPECT_NEAR(ref.DataOriginal(b), 0.44, 0.01);
  EXPECT_NEAR(ref.DataMax(b), 0.88, 0.01);  // statistics stay undivided
  EXPECT_EQ(ref.DataOriginal(0), 0.0);
}

TEST_P(PRTest, LensCheck) {
  Connect();
  sim.SetAccessory(pr670() ? "CR-670" : "CR-655");
  App::RelSpecDefined = true;
  PR655::prnminc = 9;
  EXPECT_FALSE(PR655::PR655_Calibrate_Refl());
  EXPECT_EQ(dialogs.messages, QStringList{"The MS-75 lens must be mounted and selected for reflective measurements."});
  EXPECT_FALSE(App::RelSpecDefined);
  EXPECT_EQ(PR655::prnminc, 9);
}

TEST_P(PRTest, RepliesInPiecesSilenceAndHandshake) {
  Connect();
  sim.SetSplitPauseMs(100);
  sim.SetFault(ReplyFault::Split);
  PR655::PR655_GetSerial();
  EXPECT_EQ(PR655::prserial, pr670() ? "SIMULATOR-PR-670" : "SIMULATOR-PR-655");
  sim.SetFault(ReplyFault::Silent);
  EXPECT_EQ(ErrorOf([] { PR655::PR655_GetSerial(); }), "The PR-655 did not send its reply within 60 s.");
  EXPECT_EQ(ErrorOf([] { PR655::PR655_Calibrate_Trans(); }), "The PR-655 did not send its reply within 60 s.");
  // No "REMOTE MODE": false, and the port stays open for the next try.
  EXPECT_FALSE(PR655::PR655_Connect(sim.PortPath()));
  EXPECT_TRUE(PR655::SerConPR->IsOpen());
  sim.SetFault(ReplyFault::None);
  EXPECT_TRUE(PR655::PR655_Connect(sim.PortPath()));  // the same port opens again
  sim.Unplug(true);
  EXPECT_EQ(ErrorOf([] { PR655::PR655_Measure(); }), "The connection to the PR-655 was lost.");
}

// An instrument held up past the reply's time limit that answers after all,
// once the driver has given up, and is still sending the rest of that late
// answer when the next command is due: whatever exchange comes next (the
// next reading, a query, the memory import's file request) gets its own
// answer, never a piece of the late one.
TEST_P(PRTest, ALateReplyIsNeverTakenForTheNextAnswer) {
  Connect();
  const auto tiles = PR655Import::FileRecords(PR655Import::RequestFile("TILES.mea"));
  ASSERT_TRUE(tiles);
  const std::string serial = pr670() ? "SIMULATOR-PR-670" : "SIMULATOR-PR-655";
  const std::int64_t step = pr670() ? 2 : 4;
  const struct {
    const char* exchange;
    std::function<void()> check;
  } rows[] = {
      {"the next reading",
       [&] {
         const std::vector<double> v = InstrumentReplies::PRData(PR655::PR655_Measure(), pr670() ? 201 : 101);
         // The green sample under the lamp at 540 nm, where the red one reflects an eighth as much.
         const double green = 0.01 * Standin::Emission("A", 540.0) * Standin::Reflectance("Green", 540.0);
         EXPECT_NEAR(v[static_cast<std::size_t>((540 - 380) / step)], green, 0.01 * green);
       }},
      {"a query",
       [&] {
         PR655::PR655_GetSerial();
         EXPECT_EQ(PR655::prserial, serial);
       }},
      {"the import's file request", [&] { EXPECT_EQ(PR655Import::FileRecords(PR655Import::RequestFile("TILES.mea")), tiles); }},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.exchange);
    sim.SetSample("Red");
    sim.SetSplitPauseMs(61000);  // 3660 ticks, past the limit of 3600
    sim.SetFault(ReplyFault::Late);
    EXPECT_EQ(ErrorOf([] { PR655::PR655_Measure(); }), "The PR-655 did not send its reply within 60 s.");
    sim.SetFault(ReplyFault::None);
    sim.SetSample("Green");
    // The pause ends: the first half of the red reading arrives.
    for (int i = 0; i < 100 && sim.DriverSideWaiting() == 0; ++i) InstrumentTiming::Wait(1);
    ASSERT_GT(sim.DriverSideWaiting(), 0);
    r.check();
  }
}

// A device that sends without end, asked nothing: no command can be told from
// what it sends, so none is sent, and the wait for it to stop has its limit.
TEST(PRPort, ADeviceThatNeverStopsSendingIsAskedNothing) {
  class Chattering : public SerialTransport {
   public:
    int written = 0;
    bool OpenPort(std::int64_t) override { return true; }
    void Close() override {}
    bool IsOpen() const override { return true; }
    void Flush() override {}
    bool Write(const std::string& bytes) override {
      written += static_cast<int>(bytes.size());
      return true;
    }
    void WaitWritten() override {}
    std::string ReadAvailable() override { return "x"; }
    bool Lost() const override { return false; }
    std::string Name() const override { return "chattering"; }
  };
  InstrumentTest::FastTicks ticks;
  PR655::prmodel = "PR-655";
  PR655::SerConPR = std::make_unique<Chattering>();
  const auto* port = static_cast<const Chattering*>(PR655::SerConPR.get());
  EXPECT_EQ(ErrorOf([] { PR655::PR655_GetSerial(); }), "The PR-655 does not stop sending, so nothing can be asked of it.");
  EXPECT_EQ(port->written, 0);
  PR655::SerConPR.reset();
}

// The instrument's memory as the import reads it: the directory's count of
// each file is the number of its record lines, and every record holds its
// spectrum, on the model's own step, with the accessory it was measured with.
TEST_P(PRTest, StoredMeasurementsReadWhole) {
  Connect();
  const auto files = PR655::PR655_GetDirectory();
  ASSERT_EQ(files.size(), 2u);
  struct Expected {
    std::int64_t accessory;
    const char* light;
    const char* sample;
  };
  const std::vector<std::vector<Expected>> expected = {
      {{1, "A", ""}, {1, "Daylight", ""}, {1, "LED", ""}},
      {{0, "A", "White"}, {0, "A", "Red"}, {0, "A", "Green"}, {0, "A", "Blue"}}};
  for (std::size_t f = 0; f < files.size(); ++f) {
    const std::string& name = files[f].first;
    const auto lines = PR655Import::FileRecords(PR655Import::RequestFile(name));
    ASSERT_TRUE(lines) << name;
    const std::int64_t count = InstrumentReplies::LeadingInteger(files[f].second);
    ASSERT_EQ(count, static_cast<std::int64_t>(expected[f].size())) << name;
    ASSERT_EQ(lines->size(), expected[f].size()) << name;
    for (std::size_t j = 0; j < lines->size(); ++j) {
      const std::string& line = (*lines)[j];
      EXPECT_EQ(PR655Import::AcquireDate(PR655Import::RecordDateText(line)).substr(0, 10),
                f == 0 ? "2024-03-14" : "2024-03-15");
      const auto record = PR655Import::ParseRecord(PR655Import::RequestRecord(PR655Import::RecordId(line), name));
      ASSERT_TRUE(record) << name << " " << line;
      EXPECT_EQ(record->step, pr670() ? 2 : 4);
      ASSERT_EQ(record->values.size(), pr670() ? 201u : 101u);
      EXPECT_EQ(record->accessory, expected[f][j].accessory);
      for (std::size_t k = 0; k < record->values.size(); k += 25) {
        const double nm = 380.0 + static_cast<double>(k * static_cast<std::size_t>(record->step));
        const Expected& e = expected[f][j];
        double v = 0.01 * Standin::Emission(e.light, nm);
        if (*e.sample) v *= Standin::Reflectance(e.sample, nm);
        EXPECT_NEAR(record->values[k], v, 1e-3 * v) << name << " " << j << " " << nm;  // four digits sent
      }
    }
  }
  // A file or record the memory does not hold is refused, not made up.
  EXPECT_FALSE(PR655Import::FileRecords(PR655Import::RequestFile("NONE.mea")));
  EXPECT_FALSE(PR655Import::ParseRecord(PR655Import::RequestRecord("009", "TILES.mea")));
  EXPECT_FALSE(PR655Import::ParseRecord(PR655Import::RequestRecord("001", "NONE.mea")));
}

INSTANTIATE_TEST_SUITE_P(Models, PRTest, ::testing::Values(Protocol::PR655, Protocol::PR670));

// ---- Spectrolino ---------------------------------------------------------------

class LinoTest : public ::testing::Test {
 protected:
  InstrumentTest::FastTicks ticks;
  InstrumentTest::SimulatedPort port{Protocol::Spectrolino};
  Standin::SerialSimulator& sim = port.sim();
  void SetUp() override {
    App::RelSpecimen = std::make_shared<Specimen>();
    App::RelSpecDefined = false;
    App::LightThreshold = 0.08;
    ASSERT_EQ(Spectrolino::Spectrolino_Initialize(sim.PortPath()), 9600);
    sim.ClearReceived();
  }
  void TearDown() override { Spectrolino::Spectrolino_Close(); }
};

TEST_F(LinoTest, RequestsAndAnswers) {
  EXPECT_EQ(Spectrolino::Spectrolino_GetSerialNumber(), "999001");
  EXPECT_EQ(Spectrolino::Spectrolino_GetFilter(), 1);
  EXPECT_EQ(Spectrolino::Spectrolino_IsMeasurementAvailable(), 0);
  EXPECT_EQ(Spectrolino::Spectrolino_TriggerMeasurement(), 1);
  EXPECT_EQ(Spectrolino::Spectrolino_IsMeasurementAvailable(), 1);
  double s[40];
  std::fill(std::begin(s), std::end(s), -1.0);
  EXPECT_EQ(Spectrolino::Spectrolino_GetSpectrum(s), 0);
  EXPECT_NEAR(s[18], 0.88, 0.01);
  EXPECT_EQ(s[36], -1.0);
  EXPECT_EQ(Spectrolino::Spectrolino_GetSpectrum(s), -1);  // nothing waiting any more
  EXPECT_EQ(sim.Received(), (std::vector<std::string>{"; 181", "; 0", "; 7", "; 32", "; 7", "; 184 9 0", "; 184 9 0"}));
  sim.SetDeviceName("Spectrolinx");
  EXPECT_EQ(Spectrolino::Spectrolino_GetSerialNumber(), "");
}

// Another instrument's connection tried first on the Spectrolino's port (the
// user chose the wrong instrument) is refused and leaves nothing behind: the
// Spectrolino connects at the first try.
TEST(LinoPort, ConnectsAfterAnotherInstrumentsRefusedConnection) {
  InstrumentTest::FastTicks ticks;
  InstrumentTest::SimulatedPort port{Protocol::Spectrolino};
  const std::string path = port.sim().PortPath();
  EXPECT_FALSE(InstrumentSession::ConnectPR(path, "PR-655", [](const std::string&) {}).ok);
  EXPECT_EQ(Spectrolino::Spectrolino_Initialize(path), 9600);
  Spectrolino::Spectrolino_Close();
}

// What a device sent to a connection closed before reading it is not read
// by the next connection opened on the port.
TEST(PortOpening, StartsFromAnEmptyInputBuffer) {
  InstrumentTest::FastTicks ticks;
  InstrumentTest::SimulatedPort port{Protocol::Spectrolino};
  const std::string path = port.sim().PortPath();
  std::unique_ptr<SerialTransport> first = SerialPorts::Create(path);
  ASSERT_TRUE(first->Open(9600));
  ASSERT_TRUE(first->Write("; 0\r\n"));
  // (The port's own transport writes past the simulated link, which counts
  // none of its bytes, so Settle has nothing to wait for: the answer is
  // waited for until it has reached the port, however busy the machine.)
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (port.sim().DriverSideWaiting() == 0 && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_GT(port.sim().DriverSideWaiting(), 0);
  first->Close();
  std::unique_ptr<SerialTransport> second = SerialPorts::Create(path);
  ASSERT_TRUE(second->Open(9600));
  EXPECT_EQ(second->ReadAvailable(), "");
}

TEST_F(LinoTest, CalibrationSequences) {
  struct Case {
    std::int64_t type;
    const char* illuminant;
    const char* filter;
    int filterCode;
    bool ok;
    const char* error;
    std::vector<std::string> requests;
  } cases[] = {
      {3, "A", "None", 1, true, "kept", {"; 90 1 4 5", "; 77 155", "; 22 0 1 0 0", "; 34 9 7", "; 0"}},
      {3, "D65", "D65", 3, true, "kept", {"; 90 1 4 5", "; 77 155", "; 22 0 1 2 0", "; 34 9 7", "; 0"}},
      {3, "M0 (Illum. A)", "None", 2, false, "Wrong filter installed error", {"; 90 1 4 5", "; 77 155", "; 34 9 7", "; 0"}},
      {3, "A", "None", 4, false, "Wrong filter installed error", {"; 90 1 4 5", "; 77 155", "; 22 0 1 0 0", "; 34 9 7", "; 0"}},
      {1, "Specimen", "None", 1, true, "kept", {"; 90 1 4 5", "; 77 155", "; 34 9 7", "; 77 157", "; 34 9 8", "; 77 158"}},
      {0, "", "", 1, true, "kept", {"; 90 1 4 5", "; 77 155", "; 34 9 7"}},
  };
  for (const auto& c : cases) {
    App::SpectrumType = c.type;
    App::InstrumentIlluminant = c.illuminant;
    App::InstrumentFilter = c.filter;
    sim.SetFilterCode(c.filterCode);
    sim.ClearReceived();
    std::string error = "kept";
    EXPECT_EQ(Spectrolino::Spectrolino_Calibrate(error), c.ok) << c.type << c.illuminant;
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(sim.Received(), c.requests) << c.type << c.illuminant;
  }
  // A failing step stops the sequence with its text.
  App::SpectrumType = 4;
  sim.SetCalibrationOk(false, true);
  std::string error;
  EXPECT_FALSE(Spectrolino::Spectrolino_Calibrate(error));
  EXPECT_EQ(error, "Measure white reference error");
  sim.SetCalibrationOk(true, false);
  EXPECT_FALSE(Spectrolino::Spectrolino_Calibrate(error));
  EXPECT_EQ(error, "Measure dark reference error");
  sim.SetFault(ReplyFault::Silent);
  sim.ClearReceived();
  EXPECT_FALSE(Spectrolino::Spectrolino_Calibrate(error));
  EXPECT_EQ(error, "Reset error");
  EXPECT_EQ(sim.Received().size(), 1u);
}

TEST_F(LinoTest, LightBoxReference) {
  ASSERT_TRUE(Spectrolino::Spectrolino_CalibrateTrans());
  const Specimen& ref = *App::RelSpecimen;
  EXPECT_EQ(ref.Type, 4);
  EXPECT_EQ(ref.NumData, 36);
  EXPECT_NEAR(ref.DataOriginal(18), 100.0, 1.0);  // the lamp at 560 nm
  EXPECT_TRUE(App::RelSpecDefined);
  EXPECT_DOUBLE_EQ(App::RelSpecimenThreshold, 0.08 * App::RelSpecimenAverage);
  // A reading that never becomes available: false, nothing written.
  const double average = App::RelSpecimenAverage;
  int triggers = 0;
  sim.SetReplyOverride([&triggers](const std::string& c) -> std::optional<std::string> {
    if (c == "; 32" && ++triggers == 2) return std::string(": 37 1\r\n");
    if (c == "; 7" && triggers == 2) return std::string(": 18 0 0\r\n");
    return std::nullopt;
  });
  EXPECT_FALSE(Spectrolino::Spectrolino_CalibrateTrans());
  EXPECT_EQ(App::RelSpecimenAverage, average);
}

TEST_F(LinoTest, SilenceGarbageUnplugAndClose) {
  sim.SetFault(ReplyFault::Silent);
  EXPECT_FALSE(Spectrolino::Spectrolino_Reset());
  EXPECT_EQ(Spectrolino::Spectrolino_GetFilter(), -1);
  EXPECT_EQ(Spectrolino::Spectrolino_GetSerialNumber(), "");
  EXPECT_EQ(Spectrolino::Spectrolino_TriggerMeasurement(), 0);
  EXPECT_EQ(Spectrolino::Spectrolino_Initialize(sim.PortPath()), 0);  // opened, but no answer
  EXPECT_TRUE(Spectrolino::SerConLino->IsOpen());
  sim.SetFault(ReplyFault::Garbled);
  EXPECT_FALSE(Spectrolino::Spectrolino_SetModeReflective());
  double s[36] = {};
  EXPECT_EQ(Spectrolino::Spectrolino_GetSpectrum(s), -1);
  sim.SetFault(ReplyFault::Flood);
  EXPECT_FALSE(Spectrolino::Spectrolino_Reset());  // a flood is cut at the bound and fails the test
  sim.SetFault(ReplyFault::None);
  for (int quiet = 0, i = 0; quiet < 20 && i < 2000; ++i) {  // let the rest of the flood drain
    quiet = Spectrolino::SerConLino->ReadAvailable().empty() ? quiet + 1 : 0;
    InstrumentTiming::Wait(4);
  }
  // The disconnection closes the port, so the next instrument can open it.
  Spectrolino::Spectrolino_Close();
  EXPECT_FALSE(Spectrolino::SerConLino->IsOpen());
  EXPECT_EQ(Spectrolino::Spectrolino_Initialize(sim.PortPath()), 9600);
  sim.Unplug();
  InstrumentTiming::Wait(20);
  EXPECT_EQ(ErrorOf([] { Spectrolino::Spectrolino_Reset(); }), "The connection to the Spectrolino was lost.");
}

}  // namespace

// ---- The QSerialPort connection itself ---------------------------------------------
// The drivers' tests reach the simulators through the counting pseudo-terminal
// connection of the test support; the program's own connection is tried here on
// the same simulator, reached by a link of the test's own (see PortLink: the
// pseudo-terminal's number alone may be locked by another program). The loops
// wait for the simulator's thread; their guard only keeps a broken build from
// hanging and decides nothing.

TEST(QtSerialTransport, TalksToAPortAndSeesItUnplugged) {
  Standin::SerialSimulator sim(Protocol::ColorEyeXTH);
  ASSERT_TRUE(sim.Ok());
  const InstrumentTest::PortLink link(sim.PortPath());
  ASSERT_FALSE(link.path().empty());
  const std::unique_ptr<SerialTransport> port = SerialPorts::CreateQtSerial(link.path());
  ASSERT_TRUE(port->Open(9600));
  EXPECT_TRUE(port->IsOpen());
  EXPECT_EQ(port->Name(), link.path());
  ASSERT_TRUE(port->Write("v\r"));
  port->WaitWritten();
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  std::string got;
  while (got.find('\n') == std::string::npos && std::chrono::steady_clock::now() < giveUp) {
    got += port->ReadAvailable();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(got, "XTH Version 2.14\r\n");
  EXPECT_FALSE(port->Lost());
  int toldLost = 0;
  port->SetLostHandler([&toldLost] { ++toldLost; });

  sim.Unplug();
  while (!port->Lost() && std::chrono::steady_clock::now() < giveUp) {
    port->ReadAvailable();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(port->Lost());
  // The port closed itself on finding so: nothing keeps polling the dead
  // device, and a write is refused at once instead of being retried.
  EXPECT_FALSE(port->IsOpen());
  EXPECT_FALSE(port->Write("v\r"));
  port->WaitWritten();
  EXPECT_TRUE(port->Lost());
  port->Close();
  EXPECT_FALSE(port->IsOpen());
  // The reads met the loss themselves: it is theirs to report, not the handler's.
  QCoreApplication::processEvents();
  EXPECT_EQ(toldLost, 0);
  EXPECT_FALSE(SerialPorts::CreateQtSerial("/dev/no-such-port")->Open(9600));
}

// The device goes away while nobody reads (no measuring under way): the
// port's own notifier finds it in the event loop, and the port closes itself
// there instead of waking the loop again and again, and says so, once, to
// whoever watches it (the windows then show the instrument gone). A port
// closed by a disconnection says nothing.
TEST(QtSerialTransport, ClosesItselfWhenTheDeviceGoesAwayWhileIdle) {
  auto sim = std::make_unique<Standin::SerialSimulator>(Protocol::Spectrolino);
  ASSERT_TRUE(sim->Ok());
  const InstrumentTest::PortLink link(sim->PortPath());
  ASSERT_FALSE(link.path().empty());
  const std::unique_ptr<SerialTransport> port = SerialPorts::CreateQtSerial(link.path());
  ASSERT_TRUE(port->Open(9600));
  int toldLost = 0;
  port->SetLostHandler([&toldLost] { ++toldLost; });
  sim.reset();  // the simulator ends: both ends of its pseudo-terminal are closed
  // Each pass runs what is pending; the count of passes is a guard only.
  for (int pass = 0; pass < 10000 && port->IsOpen(); ++pass) {
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FALSE(port->IsOpen());
  EXPECT_TRUE(port->Lost());
  for (int pass = 0; pass < 20; ++pass) QCoreApplication::processEvents();
  EXPECT_EQ(toldLost, 1);

  Standin::SerialSimulator other(Protocol::Spectrolino);
  ASSERT_TRUE(other.Ok());
  const InstrumentTest::PortLink otherLink(other.PortPath());
  ASSERT_FALSE(otherLink.path().empty());
  const std::unique_ptr<SerialTransport> closed = SerialPorts::CreateQtSerial(otherLink.path());
  ASSERT_TRUE(closed->Open(9600));
  closed->SetLostHandler([&toldLost] { ++toldLost; });
  closed->Close();
  for (int pass = 0; pass < 20; ++pass) QCoreApplication::processEvents();
  EXPECT_EQ(toldLost, 1);
}

// A port whose device went away mid-exchange: the drivers' reads and writes
// say the instrument was lost, in one plain sentence.
TEST(QtSerialTransport, ALostDeviceIsReportedAsLost) {
  Standin::SerialSimulator sim(Protocol::Spectrolino);
  ASSERT_TRUE(sim.Ok());
  const InstrumentTest::PortLink link(sim.PortPath());
  ASSERT_FALSE(link.path().empty());
  std::unique_ptr<SerialTransport> port = SerialPorts::CreateQtSerial(link.path());
  ASSERT_TRUE(port->Open(9600));
  sim.Unplug();
  // The guard only keeps a broken build from hanging; the expectations decide.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!sim.Unplugged() && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(sim.Unplugged());
  try {
    SerialLink::ReadOnce(*port, "Spectrolino");
    SerialLink::Send(*port, "; 0\r\n", "Spectrolino");
    FAIL() << "no failure";
  } catch (const InstrumentLostError& e) {
    EXPECT_STREQ(e.what(), "The connection to the Spectrolino was lost.");
    EXPECT_EQ(e.Instrument, "Spectrolino");
  }
  EXPECT_FALSE(port->IsOpen());
}
