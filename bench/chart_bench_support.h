#pragma once
// What the chart measurement benchmarks share: the i1Pro stand-in beside the
// program as App's connected instrument, the collection window in front that
// takes the specimens, and the per-patch figure.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QString>
#include <QWidget>
#include <array>

#include "app/app.h"
#include "app/app_qt.h"
#include "collection/win_collection.h"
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

// A new collection window, shown and in front.
inline WinCollection* FrontCollection() {
  WinCollection* c = AppWindows::RegisterNewCollectionWindow(QStringLiteral("Untitled"));
  c->show();
  AppWindows::BringToFront(c);
  return c;
}

// Closes the measurement window and the collection (unsaved, unasked).
inline void CloseAfterRun(QWidget* window, WinCollection* c) {
  window->close();
  c->ListModified = false;
  c->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Milliseconds per patch of a run over n patches.
inline void PerPatch(benchmark::State& state, int n) {
  state.counters["per_patch_ms"] =
      benchmark::Counter(static_cast<double>(n) * 1e-3, benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}

}  // namespace Bench
