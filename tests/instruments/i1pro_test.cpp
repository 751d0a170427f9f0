// The i1Pro wrappers and calibration procedures against the stand-in library
// (build/bin/libi1Pro64.so), which honours the option keys, calibration rules
// and result codes of the library and injects faults on request.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <vector>
#include <gtest/gtest.h>

#include "app/app.h"
#include "colour/specimen.h"
#include "instruments/i1pro.h"
#include "instruments/i1pro_module.h"
#include "instruments/instrument_errors.h"
#include "instruments/vendor_library.h"
#include "instruments_support.h"

using namespace I1ProModule;

namespace {

class I1ProTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstrumentTest::ResetStandins();
    std::int64_t count = 0;
    ASSERT_EQ(I1GetDevices(App::i1DeviceList.data(), 9, count), 0);
    ASSERT_EQ(count, 1);
    App::i1Device = App::i1DeviceList[0];
    ASSERT_EQ(I1OpenDevice(App::i1Device), 0);
    App::RelSpecimen = std::make_shared<Specimen>();
    App::RelSpecDefined = false;
    App::LightThreshold = 0.08;
  }
  void TearDown() override {
    I1CloseDevice(App::i1Device);
    VendorLibrary::SetFolder("");
  }
  static std::string Option(const std::string& key) {
    std::string v;
    std::int64_t len = 0;
    I1GetOption(App::i1Device, key, v, len);
    return v;
  }
};

TEST_F(I1ProTest, ErrorTexts) {
  const std::pair<int, const char*> table[] = {{0, "No error"},         {3, ""},
                                               {50, ""},                {999, ""},
                                               {54, "Not on white tile"}, {72, "Wavelength shift"},
                                               {1000, "Button is pressed"}, {1001, "Button not pressed"}};
  for (const auto& [code, text] : table) EXPECT_EQ(I1GetErrorType(code), text) << code;
}

TEST_F(I1ProTest, DevicesOptionsAndSerialNumberOfTheSimulator) {
  ASSERT_EQ(I1SetGlobalOption("SimDevices", "2"), 0);
  void* list[9] = {};
  std::int64_t count = 0;
  EXPECT_EQ(I1GetDevices(list, 9, count), 0);
  ASSERT_EQ(count, 2);
  EXPECT_NE(list[0], list[1]);
  EXPECT_EQ(I1OpenDevice(list[1]), 0);
  std::string serial;
  std::int64_t len = 0;
  EXPECT_EQ(I1GetOption(list[1], "SerialNumber", serial, len), 0);
  EXPECT_EQ(serial.rfind("SIMULATOR", 0), 0u) << serial;
  EXPECT_EQ(len, static_cast<std::int64_t>(serial.size()));

  // More devices than the caller's array holds: only that many are copied.
  ASSERT_EQ(I1SetGlobalOption("SimDevices", "12"), 0);
  void* three[3] = {};
  EXPECT_EQ(I1GetDevices(three, 3, count), 0);
  EXPECT_EQ(count, 12);
  ASSERT_EQ(I1SetGlobalOption("SimDevices", "0"), 0);
  EXPECT_EQ(I1GetDevices(list, 9, count), 0);
  EXPECT_EQ(count, 0);
}

TEST_F(I1ProTest, ButtonCountsOnlyWhenPressed) {
  EXPECT_FALSE(I1ButtonPressed(App::i1Device));  // 1001
  I1SetGlobalOption("SimPressButton", "1");
  EXPECT_TRUE(I1ButtonPressed(App::i1Device));   // 1000
  EXPECT_FALSE(I1ButtonPressed(App::i1Device));
  // A library error is not a press (the library answers 52 on every poll).
  I1SetGlobalOption("SimFault", "I1_GetButtonStatusD=52");
  EXPECT_FALSE(I1ButtonPressed(App::i1Device));
}

TEST_F(I1ProTest, SpectrumIsCopiedOnlyOnSuccess) {
  std::string error;
  ASSERT_TRUE(I1Pro::Calibrate_i1_ReflectanceSpot("E", "M0 (Illum. A)", error));
  std::vector<double> s(40, -1.0);
  EXPECT_EQ(I1GetSpectrum(App::i1Device, s.data(), 0), 14);  // no reading yet
  EXPECT_EQ(s[0], -1.0);
  ASSERT_EQ(I1TriggerMeasurement(App::i1Device), 0);
  EXPECT_EQ(I1GetNumberOfAvailableSamples(App::i1Device), 1);
  ASSERT_EQ(I1GetSpectrum(App::i1Device, s.data(), 0), 0);
  EXPECT_NEAR(s[0], 0.867, 0.01);   // the white tile
  EXPECT_NEAR(s[35], 0.898, 0.01);
  EXPECT_EQ(s[36], -1.0);           // elements after 35 are left alone
}

TEST_F(I1ProTest, ReflectanceOptionsByConditionAndRevision) {
  struct Case {
    const char* revision;
    const char* condition;
    const char* mode;   // expected MeasurementMode ("" = left as it was)
    const char* index;  // expected ResultIndexKey
  } cases[] = {
      {"E", "M0 (Illum. A)", "ReflectanceSpot", "M0"},   {"E", "M1 (D50)", "DualReflectanceSpot", "M1"},
      {"E", "M2 (UV Cut)", "DualReflectanceSpot", "M2"}, {"D", "M2 (UV Cut)", "ReflectanceSpot", "M2"},
      {"D", "M1 (D50)", "DualReflectanceSpot", "M1"},    {"E", "M0+M1+M2", "EmissionSpot", "M0"},
      {"E", "", "EmissionSpot", "M0"},
  };
  for (const auto& c : cases) {
    // Leave the device in emission mode: an unknown condition only calibrates.
    ASSERT_EQ(I1SetOption(App::i1Device, "MeasurementMode", "EmissionSpot"), 0);
    ASSERT_EQ(I1SetOption(App::i1Device, "ResultIndexKey", "M0"), 0);
    std::string error = "earlier message";
    EXPECT_TRUE(I1Pro::Calibrate_i1_ReflectanceSpot(c.revision, c.condition, error)) << c.condition;
    EXPECT_EQ(error, "");
    EXPECT_EQ(Option("MeasurementMode"), c.mode) << c.revision << " " << c.condition;
    EXPECT_EQ(Option("ResultIndexKey"), c.index) << c.revision << " " << c.condition;
  }
}

TEST_F(I1ProTest, FamilyModesAndFailures) {
  std::string error;
  EXPECT_TRUE(I1Pro::Calibrate_i1_DualReflectanceSpot(error));
  EXPECT_EQ(Option("MeasurementMode"), "DualReflectanceSpot");
  EXPECT_TRUE(I1Pro::Calibrate_i1_AmbientSpot(error));
  EXPECT_EQ(Option("MeasurementMode"), "AmbientLightSpot");
  EXPECT_TRUE(I1Pro::Calibrate_i1_EmissiveSpot(error));
  EXPECT_EQ(Option("MeasurementMode"), "EmissionSpot");
  EXPECT_TRUE(I1Pro::Calibrate_i1_Flash(error));
  EXPECT_EQ(Option("MeasurementMode"), "AmbientLightScan");

  // Not on the white tile: the library's code becomes the text.
  I1SetGlobalOption("SimOnWhiteTile", "0");
  EXPECT_FALSE(I1Pro::Calibrate_i1_ReflectanceSpot("E", "M0 (Illum. A)", error));
  EXPECT_EQ(error, "Not on white tile");
  I1SetGlobalOption("SimOnWhiteTile", "1");

  // A failing option: the calibration is never called.
  I1SetGlobalOption("SimFault", "I1_SetOption=53");
  I1SetGlobalOption("SimFault", "I1_Calibrate=71@1");
  EXPECT_FALSE(I1Pro::Calibrate_i1_DualReflectanceSpot(error));
  EXPECT_EQ(error, "USB power problem");
  I1SetGlobalOption("SimFault", "");
  I1SetGlobalOption("SimFault", "I1_Calibrate=71@1");
  EXPECT_FALSE(I1Pro::Calibrate_i1_EmissiveSpot(error));  // the calibrate fault was still armed
  EXPECT_EQ(error, "Device corrupt");

  // Flash whose calibration fails: the recognition option is not set.
  I1SetGlobalOption("SimFault", "I1_Calibrate=999");
  EXPECT_FALSE(I1Pro::Calibrate_i1_Flash(error));
  EXPECT_EQ(error, "");  // a code of no text
  I1SetGlobalOption("SimFault", "");
  EXPECT_TRUE(I1Pro::Calibrate_i1_Flash(error));
}

TEST_F(I1ProTest, LightBoxReference) {
  std::string error;
  ASSERT_TRUE(I1Pro::Calibrate_i1_Transmissive(error));
  App::RelSpecimen->DataOriginal(36) = 7.0;
  ASSERT_TRUE(I1Pro::Calibrate_i1_Transmissive2());
  const Specimen& ref = *App::RelSpecimen;
  EXPECT_TRUE(App::RelSpecDefined);
  EXPECT_EQ(ref.Type, 4);
  EXPECT_EQ(ref.DataStart, 380);
  EXPECT_EQ(ref.DataEnd, 730);
  EXPECT_EQ(ref.NumData, 36);
  EXPECT_NEAR(ref.DataOriginal(18), 100.0, 1.0);  // the lamp at 560 nm is about 100
  EXPECT_GT(ref.DataStdDev(18), 0.0);
  EXPECT_EQ(ref.DataOriginal(36), 7.0);
  double sum = 0;
  for (int i = 0; i < 36; ++i) sum += ref.DataOriginal(i);
  EXPECT_DOUBLE_EQ(App::RelSpecimenAverage, sum / 36.0);
  EXPECT_DOUBLE_EQ(App::RelSpecimenThreshold, 0.08 * App::RelSpecimenAverage);

  // The third trigger fails: nothing of the earlier reference changes.
  const double average = App::RelSpecimenAverage;
  const double band = ref.DataOriginal(10);
  I1SetGlobalOption("SimFault", "I1_TriggerMeasurement=52@3");
  EXPECT_FALSE(I1Pro::Calibrate_i1_Transmissive2());
  EXPECT_EQ(App::RelSpecimenAverage, average);
  EXPECT_EQ(ref.DataOriginal(10), band);
  EXPECT_TRUE(App::RelSpecDefined);
}

TEST_F(I1ProTest, UnpluggedMidMeasurement) {
  std::string error;
  ASSERT_TRUE(I1Pro::Calibrate_i1_EmissiveSpot(error));
  I1SetGlobalOption("SimUnplug", "1");
  EXPECT_EQ(I1TriggerMeasurement(App::i1Device), 12);
  EXPECT_EQ(I1GetErrorType(12), "Device not connected");
  // A device that is not connected any more is lost, whatever call finds it:
  // the calibration, a refused reading, the button poll.
  for (const auto& call : std::vector<std::function<void()>>{
           [&] { I1Pro::Calibrate_i1_EmissiveSpot(error); }, [] { I1Pro::Calibrate_i1_Transmissive2(); },
           [] { I1Refused(12); }, [] { I1ButtonPressed(App::i1Device); }}) {
    try {
      call();
      ADD_FAILURE() << "no failure";
    } catch (const InstrumentLostError& e) {
      EXPECT_STREQ(e.what(), "The connection to the i1Pro was lost.");
    }
  }
}

TEST(I1ProLibrary, MissingLibraryOrFunction) {
  QTemporaryDir empty;
  VendorLibrary::SetFolder(empty.path().toStdString());
  void* list[9] = {};
  std::int64_t count = 77;
  try {
    I1GetDevices(list, 9, count);
    FAIL() << "no exception";
  } catch (const FunctionNotFoundException& e) {
    EXPECT_EQ(e.Function, "I1_GetDevices");
    EXPECT_EQ(e.Library, "i1Pro64.dll");
  }
  EXPECT_EQ(count, 77);  // nothing touched
  EXPECT_EQ(I1GetErrorType(54), "Not on white tile");  // works without the library

  // A library that lacks the functions: the eXact stand-in under the i1Pro's name.
  ASSERT_TRUE(QFile::copy(QString::fromStdString(InstrumentTest::StandinFolder() + "/libeXact.so"),
                          empty.filePath("libi1Pro64.so")));
  std::string error;
  EXPECT_THROW(I1Pro::Calibrate_i1_EmissiveSpot(error), FunctionNotFoundException);
  VendorLibrary::SetFolder("");
}

}  // namespace
