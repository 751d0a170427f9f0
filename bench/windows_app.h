// SPDX-License-Identifier: MIT
#pragma once
// The offscreen application of a benchmark of the program's windows, with the
// colour tables and defaults the program starts with and its window register
// installed; made at the first call.
#include <QApplication>

#include "../tests/collection/colour_setup.h"
#include "app/app_qt.h"
#include "colour/colour_module.h"
#include "offscreen_app.h"

namespace Bench {

inline QApplication& WindowsApp() {
  QApplication& app = OffscreenApp();
  static const bool ready = [] {
    CollectionTest::InitColour();
    ColorModule::SetColorDefaults4();
    ColorModule::SetColorDefaults5();
    AppWindows::Install();
    return true;
  }();
  (void)ready;
  return app;
}

}  // namespace Bench
