#include "measure/i1_flush.h"

#include <array>

#include "app/app.h"
#include "instruments/i1pro_module.h"

void Flushi1() {
  const std::int64_t n = I1ProModule::I1GetNumberOfAvailableSamples(App::i1Device);
  std::array<double, 36> discard{};
  for (std::int64_t i = 0; i < n; ++i) I1ProModule::I1GetSpectrum(App::i1Device, discard.data(), 0);
  // A press made before Start is used up here, so the first tick does not
  // take it for a press of this run.
  if (I1ProModule::I1ButtonPressed(App::i1Device)) I1ProModule::I1GetSpectrum(App::i1Device, discard.data(), 0);
}
