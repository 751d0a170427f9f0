#pragma once
// What the two emissive specimen measurement windows (light sources and
// colours shown on the display) add to the shared measurement window: the
// reading cycle of an absolute spectrum (no reference, "N/A" surface and
// backing, the instrument's serial number not recorded), its progress labels,
// the PR-655/PR-670 reading and Start/Stop. Each window keeps its own form,
// instruments and routing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "measure/win_meas_spec.h"

class Specimen;
class WinCollection;

class WinMeasSpecEmisBase : public WinMeasSpec {
  Q_OBJECT
 protected:
  using WinMeasSpec::WinMeasSpec;

  // Start (left) and Measure (right, disabled, the default button) at `top`,
  // and the 1000 ms polling timer, off.
  void CreateButtonsAndTimer(int top);

  // How one instrument's readings run through the cycle: the number of band
  // values, whether the sampling 380 nm to `end` by `inc` is written at
  // completion (the PR's grid is set per reading instead), and the words of
  // the progress label between readings ("Measure " or "Measuring ") and of
  // the resting label after a delivery ("Measuring 1 of " or "Measure 1 of ").
  struct Flow {
    std::int64_t bands = 36;
    bool setRange = true;
    std::int64_t end = 730, inc = 10;
    const char* progress = "Measure ";
    const char* resting = "Measuring 1 of ";
  };
  // Counts one reading (`flow.bands` values in their absolute unit) into the
  // series; the reading that completes it fills the record and hands `spec`
  // to `front`. True when it was delivered.
  bool CountReading(WinCollection* front, const double* values, const Flow& flow,
                    const std::shared_ptr<Specimen>& spec);
  // A reading of an instrument that reports a thousand times the absolute
  // unit (i1Pro, FD-7, Spectrolino): `flow.bands` values from `raw`, each
  // divided by 1000, counted for the front collection window. Refused when
  // it would complete a specimen with no collection open (the user is told).
  enum class Counted { Refused, Taken, Delivered };
  Counted CountPerMille(const double* raw, const Flow& flow, const std::shared_ptr<Specimen>& spec);
  // One PR-655/PR-670 reading: "M5", the accessory among `accepted` (else
  // `message`), the grid stored for the driver and in `spec`, then the cycle
  // with the values as the instrument sent them. A silent or garbled
  // instrument gives the driver's message and counts nothing. True when the
  // reading delivered `spec`.
  bool TakePRReading(const std::shared_ptr<Specimen>& spec, const std::vector<std::string>& accepted,
                     const char* message);
  // Start: polling on, the running sums of the specimen under way cleared.
  void StartMeasuring(bool measureEnabled);
  // Stop: polling off and the specimen under way abandoned.
  void StopMeasuring();

  void Tone(int note, bool play) override;
};
