#pragma once
// The i1Pro stand-in beside the benchmark programs, opened, set to a
// measurement mode and calibrated as App's connected instrument.
#include <QCoreApplication>
#include <array>

#include "app/app.h"
#include "instruments/i1pro_module.h"
#include "instruments/vendor_library.h"

namespace Bench {

inline bool ConnectI1Standin(const char* mode, std::int64_t spectrumType) {
  VendorLibrary::SetFolder(QCoreApplication::applicationDirPath().toStdString() + "/../bin");
  I1ProModule::I1SetGlobalOption("SimReset", "1");
  I1ProModule::I1SetGlobalOption("SimDevices", "1");
  std::array<void*, 9> devices{};
  std::int64_t count = 0;
  if (I1ProModule::I1GetDevices(devices.data(), 9, count) != 0) return false;
  App::i1Device = devices[0];
  if (I1ProModule::I1OpenDevice(App::i1Device) != 0) return false;
  I1ProModule::I1SetOption(App::i1Device, "MeasurementMode", mode);
  if (I1ProModule::I1Calibrate(App::i1Device) != 0) return false;
  App::Instrument = "i1Pro";
  App::InstrumentConnected = true;
  App::SpectrumType = spectrumType;
  return true;
}

}  // namespace Bench
