#pragma once
// The one-time set-up that every collection test, benchmark and fuzz target
// needs before it makes a specimen: the colour tables and an sRGB working
// space, as the program's start-up leaves them. Header-only, so the fuzz
// targets and benchmarks, which link no test helpers, include it as well.
#include "app/app.h"
#include "collection/collection_file.h"
#include "collection/collection_store.h"
#include "colour/density.h"
#include "colour/illuminant_table.h"
#include "colour/observer.h"
#include "colour/rgb_spaces.h"
#include "colour/specimen.h"

#include <string>
#include <vector>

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

// A reflective specimen measured 380-780 nm by 10 nm (41 values), the value at
// each wavelength from `reflectance(nm)`.
template <class Reflectance>
Specimen Reflective10nm(const std::string& id, Reflectance reflectance) {
  Specimen s;
  s.Id1 = id;
  s.Type = 3;
  s.DataStart = 380;
  s.DataEnd = 780;
  s.DataInc = 10;
  s.NumData = 41;
  for (int j = 0; j < 41; ++j) s.DataOriginal(j) = reflectance(380 + 10 * j);
  return s;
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

// A version-50 collection file of `count` spectra of 401 values (380 to 780
// nm by 1 nm), 97 different ones in turn: the file whose opening's memory is
// weighed against its size.
inline std::string GridCollectionFile(int count, const std::string& name) {
  std::vector<Specimen> kinds(97);
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    Specimen& s = kinds[k];
    s.Id1 = "Patch " + std::to_string(k);
    s.Type = 3;
    s.DataStart = 380;
    s.DataEnd = 780;
    s.DataInc = 1;
    s.NumData = 401;
    for (int j = 0; j <= 400; ++j) s.DataOriginal(j) = 0.2 + 0.6 * static_cast<double>((k * 7 + j) % 97) / 97.0;
  }
  std::vector<const Specimen*> specimens;
  for (int i = 0; i < count; ++i) specimens.push_back(&kinds[static_cast<std::size_t>(i) % kinds.size()]);
  return CollectionFile::EncodeV50(name, specimens);
}

}  // namespace CollectionTest
