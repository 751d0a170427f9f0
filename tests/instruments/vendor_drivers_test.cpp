// The eXact and FD-7 wrappers and the connection sequences of the instrument
// window against the stand-in libraries (build/bin/libeXact.so, libfxAPI.so).
#include <QTemporaryDir>
#include <utility>
#include <gtest/gtest.h>

#include "app/app.h"
#include "instruments/exact_module.h"
#include "instruments/fd7_module.h"
#include "instruments/instrument_errors.h"
#include "instruments/instrument_session.h"
#include "instruments/vendor_library.h"
#include "instruments_support.h"
#include "platform/event_loop.h"

namespace {

class VendorTest : public ::testing::Test {
 protected:
  InstrumentTest::FastTicks ticks;
  void SetUp() override { InstrumentTest::ResetStandins(); }
  void TearDown() override {
    InstrumentTest::ResetStandins();
    VendorLibrary::SetFolder("");
  }
  static void FD7(std::int64_t id, std::int64_t value) { FD7Module::FD_SetProperty(nullptr, id, value); }
};

TEST_F(VendorTest, EXactConnectIdentifyCalibrateRead) {
  const auto o = InstrumentSession::ConnectEXact();
  ASSERT_TRUE(o.ok);
  EXPECT_EQ(o.serial.rfind("SIMULATOR", 0), 0u);
  EXPECT_EQ(o.aperture, "4 mm");
  EXPECT_EQ(App::eXact_filter_position, 1);  // the leading number of "1 No filter"
  EXPECT_TRUE(eXactModule::eXact_CalibrateStep("Auto"));
  EXPECT_FALSE(eXactModule::eXact_IsDataReady());
  eXactModule::eXact_Execute("SIM MEASURE");  // the instrument's own button
  EXPECT_TRUE(eXactModule::eXact_IsDataReady());
  double s[31];
  eXactModule::eXact_GetSpectrum(0, s);
  EXPECT_NEAR(s[16], 0.88, 0.01);  // 560 nm of the white tile, percent / 100
  EXPECT_DOUBLE_EQ(s[30] * 100.0, eXactModule::eXact_GetSpectralData(0, 30));
  EXPECT_TRUE(eXactModule::eXact_Disconnect());
}

TEST_F(VendorTest, EXactFailures) {
  // Connect's result is 0x100: only the low byte counts, so this is false.
  eXactModule::eXact_Execute("SIM FAIL Connect");
  const auto o = InstrumentSession::ConnectEXact();
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.message, "Unable to connect to the eXact");
  EXPECT_TRUE(o.beep);
  eXactModule::eXact_Execute("SIM RESET");
  ASSERT_TRUE(eXactModule::eXact_Connect());
  eXactModule::eXact_Execute("SIM FAIL CalibrateStep");
  EXPECT_FALSE(eXactModule::eXact_CalibrateStep("Auto"));
  eXactModule::eXact_Execute("SIM UNPLUG");
  EXPECT_EQ(eXactModule::eXact_GetSerialNum(), "");
  EXPECT_FALSE(eXactModule::eXact_IsDataReady());
}

TEST_F(VendorTest, FD7ConnectAndItsFailures) {
  auto o = InstrumentSession::ConnectFD7();
  ASSERT_TRUE(o.ok) << o.message;
  EXPECT_EQ(o.serial, "9990001");
  InstrumentSession::Release("FD-7");
  EXPECT_EQ(FD7Module::FDDevice, nullptr);

  struct Case {
    std::int64_t id, value;
    bool ok;
    const char* message;
    bool beep;
  } cases[] = {
      {1100, 5, true, "", false},                                    // a code, but a handle: goes on
      {1001, 0, false, "FD-7 problem setting remote mode", false},  // code 0 but no handle: no device answers
      {1004, 0, false, "FD-7 problem setting remote mode", false},   // read back 0 with code 0
      {1104, 9, false, "FD-7 problem setting remote mode", false},   // read back 1 but the read failed
      {1102, 3, false, "FD-7 problem getting the serial number", false},
      {1003, 99, false, "No FD-7 instrument was found", false},
      {1006, 1, false, "FD-7 open device error", true},              // unplugged: no handle and a code
  };
  for (const auto& c : cases) {
    InstrumentTest::ResetStandins();
    FD7(c.id, c.value);
    if (c.id == 1104) FD7(1004, 1);
    o = InstrumentSession::ConnectFD7();
    EXPECT_EQ(o.ok, c.ok) << c.id;
    EXPECT_EQ(o.message, c.message) << c.id;
    EXPECT_EQ(o.beep, c.beep) << c.id;
    if (!c.ok) { EXPECT_EQ(FD7Module::FDDevice, nullptr) << "closed before the message"; }
    if (c.ok) InstrumentSession::Release("FD-7");
  }
  // The serial number is unsigned, also with its top bit set.
  InstrumentTest::ResetStandins();
  FD7(1002, 0x80000001LL);
  EXPECT_EQ(InstrumentSession::ConnectFD7().serial, "2147483649");
}

TEST_F(VendorTest, FD7CalibrationWaitsForTheButtonWithALimit) {
  ASSERT_TRUE(InstrumentSession::ConnectFD7().ok);
  std::atomic<bool> cancel{false};
  // Nobody presses: the wait ends at its limit.
  const std::int64_t start = InstrumentTest::FastTicks::Now();
  EXPECT_EQ(InstrumentSession::CalibrateFD7(true, cancel),
            "Not pressed in 2 minutes: press the FD-7's button after clicking Calibrate.");
  EXPECT_GE(InstrumentTest::FastTicks::Now() - start, InstrumentSession::kFD7ButtonLimit);
  cancel = true;
  EXPECT_EQ(InstrumentSession::CalibrateFD7(true, cancel), "Calibration cancelled.");
  cancel = false;
  // Element 0 is not the calibration's press; element 1 is.
  FD7(1005, 2);
  FD7(1005, 1);
  EXPECT_EQ(InstrumentSession::CalibrateFD7(true, cancel), "");
  std::int64_t mode = -1;
  FD7Module::FD_GetProperty(FD7Module::FDDevice, 0, mode);
  EXPECT_EQ(mode, 0);
  FD7(1005, 1);
  EXPECT_EQ(InstrumentSession::CalibrateFD7(false, cancel), "");
  FD7Module::FD_GetProperty(FD7Module::FDDevice, 0, mode);
  EXPECT_EQ(mode, 3);
  // A calibration error is said with its code in decimal, its 32 bits unsigned.
  for (const auto& [code, said] : {std::pair{0x1FLL, "Calibration failed with error: 31"},
                                   std::pair{0x80000003LL, "Calibration failed with error: 2147483651"}}) {
    FD7(1005, 1);
    FD7(1106, code);
    EXPECT_EQ(InstrumentSession::CalibrateFD7(true, cancel), said);
  }
  FD7(1106, 0);
  FD7(1005, 1);
  FD7(1008, 7);
  EXPECT_EQ(InstrumentSession::CalibrateFD7(true, cancel), "Calibration failed setting the measurement mode.");
  // A button status the library refuses is said with its code.
  FD7(1008, 0);
  FD7(1105, 9);
  EXPECT_EQ(InstrumentSession::CalibrateFD7(true, cancel), "Calibration failed reading the instrument's button (error 9).");
  FD7(1105, 0);
  // The instrument unplugged while waiting for its button: lost, in words.
  FD7(1006, 1);
  try {
    InstrumentSession::CalibrateFD7(true, cancel);
    ADD_FAILURE() << "no failure";
  } catch (const InstrumentLostError& e) {
    EXPECT_STREQ(e.what(), "The connection to the FD-7 was lost.");
  }
}

// Waiting for the button, the calibration looks a few times a second and
// sleeps in between: on the tick counter each look is kFD7ButtonPoll ticks apart.
TEST_F(VendorTest, FD7CalibrationLooksAtTheButtonAFewTimesASecond) {
  ASSERT_TRUE(InstrumentSession::ConnectFD7().ok);
  std::atomic<bool> cancel{false};
  int looks = 0;
  std::int64_t start = 0;
  auto previous = Platform::SetDoEventsHook([&] {
    if (++looks == 1) start = InstrumentTest::FastTicks::Now();
    if (looks == 5) FD7(1005, 1);
  });
  EXPECT_EQ(InstrumentSession::CalibrateFD7(true, cancel), "");
  Platform::SetDoEventsHook(previous);
  EXPECT_EQ(looks, 5);
  // Four passes after the first, each at least one look's wait.
  EXPECT_GE(InstrumentTest::FastTicks::Now() - start, 4 * InstrumentSession::kFD7ButtonPoll);
}

TEST_F(VendorTest, FD7SpectrumKeepsTheOldValuesOnFailure) {
  ASSERT_TRUE(InstrumentSession::ConnectFD7().ok);
  std::atomic<bool> cancel{false};
  FD7(1005, 1);
  ASSERT_EQ(InstrumentSession::CalibrateFD7(true, cancel), "");
  double v[36];
  std::fill(std::begin(v), std::end(v), -1.0);
  EXPECT_EQ(FD7Module::FD_GetSpectrum(FD7Module::FDDevice, 0, v, 36), 4);  // nothing measured yet
  EXPECT_EQ(v[0], -1.0);
  ASSERT_EQ(FD7Module::FD_DoMeasurement(FD7Module::FDDevice), 0);
  ASSERT_EQ(FD7Module::FD_GetSpectrum(FD7Module::FDDevice, 0, v, 36), 0);
  EXPECT_NEAR(v[18], 0.88, 0.01);
  FD7(1108, 6);
  double w[36];
  std::fill(std::begin(w), std::end(w), -1.0);
  EXPECT_EQ(FD7Module::FD_GetSpectrum(FD7Module::FDDevice, 0, w, 36), 6);
  EXPECT_EQ(w[0], -1.0);
  std::int64_t status[4] = {9, 9, 9, 9};
  FD7(1105, 4);
  EXPECT_EQ(FD7Module::FD_GetButtonStatus(FD7Module::FDDevice, status), 4);
  EXPECT_EQ(status[1], 0);  // the block is copied whatever the code
}

TEST_F(VendorTest, FD7ReadingOfATimerTick) {
  using InstrumentSession::FD7Read;
  ASSERT_TRUE(InstrumentSession::ConnectFD7().ok);
  std::atomic<bool> cancel{false};
  FD7(1005, 1);
  ASSERT_EQ(InstrumentSession::CalibrateFD7(true, cancel), "");
  double v[36];
  std::fill(std::begin(v), std::end(v), -1.0);
  EXPECT_EQ(InstrumentSession::ReadFD7(1, 36, v), FD7Read::NoPress);
  FD7(1005, 1);
  EXPECT_EQ(InstrumentSession::ReadFD7(0, 36, v), FD7Read::NoPress);  // the light window looks at element 0
  FD7(1005, 1);
  ASSERT_EQ(InstrumentSession::ReadFD7(1, 36, v), FD7Read::Ok);
  EXPECT_NEAR(v[0], 0.867, 0.01);
  // A spectrum that fails to come leaves the array as it was and is no reading.
  v[0] = -1.0;
  FD7(1108, 6);
  FD7(1005, 1);
  EXPECT_EQ(InstrumentSession::ReadFD7(1, 36, v), FD7Read::Failed);
  EXPECT_EQ(v[0], -1.0);
  FD7(1108, 0);
  FD7(1107, 3);
  FD7(1005, 1);
  EXPECT_EQ(InstrumentSession::ReadFD7(1, 36, v), FD7Read::Failed);
  FD7(1107, 0);
  // A button status that cannot be read is no "no press", and an unplugged
  // FD-7 is lost, however far the reading got.
  FD7(1105, 9);
  EXPECT_THROW(InstrumentSession::ReadFD7(1, 36, v), InstrumentError);
  FD7(1105, 0);
  for (const std::int64_t function : {1105, 1107, 1108}) {
    FD7(1005, 1);
    FD7(function, FD7Module::kNotConnected);
    EXPECT_THROW(InstrumentSession::ReadFD7(1, 36, v), InstrumentLostError) << function;
    FD7(function, 0);
  }
}

TEST_F(VendorTest, MissingLibrariesAndFunctions) {
  QTemporaryDir empty;
  VendorLibrary::SetFolder(empty.path().toStdString());
  try {
    InstrumentSession::ConnectEXact();
    FAIL();
  } catch (const FunctionNotFoundException& e) {
    EXPECT_EQ(e.Function, "Connect");
    EXPECT_EQ(e.Library, "eXact.dll");
    EXPECT_EQ(InstrumentSession::FailureText(e),
              "The library eXact.dll (libeXact.so) is not installed beside the program; its instrument cannot be used.");
  }
  try {
    InstrumentSession::ConnectFD7();
    FAIL();
  } catch (const FunctionNotFoundException& e) {
    EXPECT_EQ(e.Function, "DIEnumDevice");
    EXPECT_EQ(e.Library, "libfxAPI.dll");
  }
  // The i1Pro library missing: the window offers the other six instruments.
  std::vector<std::int64_t> rows;
  std::string problem;
  EXPECT_EQ(InstrumentSession::GetDeviceNames(rows, problem), "eXact,FD-7,Spectrolino,ColorEye XTH,PR-655,PR-670");
  EXPECT_NE(problem.find("i1Pro64.dll (libi1Pro64.so)"), std::string::npos) << problem;
  EXPECT_EQ(App::ni1Devices, 0);

  // A library without the function: the FD-7 stand-in in the eXact's place.
  ASSERT_TRUE(QFile::copy(QString::fromStdString(InstrumentTest::StandinFolder() + "/libfxAPI.so"),
                          empty.filePath("libeXact.so")));
  try {
    eXactModule::eXact_Connect();
    FAIL();
  } catch (const FunctionNotFoundException& e) {
    EXPECT_EQ(InstrumentSession::FailureText(e),
              "The library eXact.dll (libeXact.so) has no function Connect; its instrument cannot be used.");
  }
}

}  // namespace
