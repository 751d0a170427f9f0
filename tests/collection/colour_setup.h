#pragma once
// The one-time set-up that every collection test, benchmark and fuzz target
// needs before it makes a specimen: the colour tables and an sRGB working
// space, as the program's start-up leaves them. Header-only, so the fuzz
// targets and benchmarks, which link no test helpers, include it as well.
#include "app/app.h"
#include "collection/collection_store.h"
#include "colour/density.h"
#include "colour/illuminant_table.h"
#include "colour/observer.h"
#include "colour/rgb_spaces.h"

namespace CollectionTest {

inline void InitColour() {
  static bool done = false;
  if (done) return;
  done = true;
  ColorModule::SetColorDefaults1();
  ColorModule::SetColorDefaults2();
  ColorModule::SetColorDefaults3();
  App::grgbname = "sRGB";
  ColorModule::CreateXYZtoRGBMatrix("sRGB", 0, 0, 0, 0, 0, 0, 0, 0, 0, App::gXYZtoRGB, App::ginvgamma);
  App::CollObserver = 0;
  App::CollIlluminant = 4;
}

// A collection without a window, its settings taken from the application as
// a new collection window takes them.
class Store : public CollectionStore {
 public:
  Store() {
    InitColour();
    TakeSettingsFromApp();
  }
};

}  // namespace CollectionTest
