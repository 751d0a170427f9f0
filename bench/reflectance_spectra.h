// SPDX-License-Identifier: MIT
#pragma once
// The reflectance spectra the exchange benchmarks work on: `count` smooth
// curves at 1 nm from 380 to 780 nm, each of its own height and phase, so
// that no two rows of a file are alike. Taken into the collection as an
// import takes them.
#include <cmath>
#include <memory>
#include <string>

#include "collection/collection_store.h"
#include "exchange/exchange_frame.h"

namespace Bench {

inline void AddReflectanceSpectra(CollectionStore& w, int count) {
  constexpr int kValues = 401;
  Exchange::ImportFrame f(w);
  for (int i = 0; i < count; ++i) {
    std::shared_ptr<Specimen> s = Exchange::ImportFrame::NewSpecimen();
    s->Id1 = "S" + std::to_string(i);
    s->Type = 3;
    s->DataStart = 380;
    s->DataEnd = 780;
    s->DataInc = 1;
    s->NumData = kValues;
    const double a = 0.05 + 0.9 * static_cast<double>((i * 37) % 101) / 100.0;
    for (int j = 0; j < kValues; ++j)
      s->DataOriginal(j) = a * (0.3 + 0.35 * (1 + std::sin(6.0 * j / 400.0 + 0.0648 * (i % 97))));
    f.Take(s);
  }
  f.Finish();
}

}  // namespace Bench
