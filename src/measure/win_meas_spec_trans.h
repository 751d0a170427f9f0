#pragma once
// The transmissive specimen measurement window: names each new specimen,
// takes one or more readings per specimen with the connected i1Pro, PR-655,
// PR-670 or Spectrolino (Measure, or the 1000 ms timer finding a reading made
// on the instrument), turns them into transmittance against the light-box
// reference of the last transmissive calibration, fills a Specimen with the
// window's metadata and hands it to the front collection window and, for the
// i1Pro on request, to the difference window.
//
// The transmittance rules are in trans_acquisition.h; the series arithmetic,
// the record, the names and the date rule are shared with the reflective
// window (refl_acquisition.h). This class keeps its instruments' reading
// routines; the form, naming and series counter are shared (win_meas_spec.h).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "measure/win_meas_spec.h"

class Specimen;
class WinCollection;

class WinMeasSpecTrans : public WinMeasSpec {
  Q_OBJECT
 public:
  // The one window: the open one, or a new one built, shown and opened.
  static WinMeasSpecTrans* Instance();
  // The open window, or none.
  static WinMeasSpecTrans* Existing();
  ~WinMeasSpecTrans() override;

  // ---- Handlers ---------------------------------------------------------------
  void FldIdRoot_TextChange();
  void FldIdNum_TextChange();
  void PopNumDigits_Change();
  void FldIdInc_TextChange();
  void BtnMeasure_Action() override;
  void BtnStartStop_Action() override;
  void Timer1_Action() override;

  // ---- Methods ------------------------------------------------------------------
  // Each takes one reading into the caller's new specimen; the reading that
  // completes a series hands the specimen to the front collection window.
  void GetSpecimeni1(const std::shared_ptr<Specimen>& spec);
  void GetSpecimenPR655(const std::shared_ptr<Specimen>& spec);
  void GetSpecimenSpectrolino(const std::shared_ptr<Specimen>& spec);

 private:
  WinMeasSpecTrans();
  void CreateControls();
  void ConnectHandlers();
  // The i1Pro (Measure and its button), the PR-655/PR-670 (Measure) and the
  // Spectrolino (Measure, and a reading made on it).
  Readers Acquisitions();

  ReflAcquisition::RecordFields Fields() const;
  // The reading flow shared by the three routines: `x` holds `bands` values;
  // for the PR they are already transmittances (perReading), otherwise
  // readings divided here by the light-box reference. `range` is DataStart,
  // DataEnd, DataInc, NumData of the specimen; `route` allows the difference
  // window. The caller has checked the front window.
  struct FlowKind {
    bool perReading = false;
    bool route = false;
    std::string surface;  // Surface and Backing
    std::int64_t start = 380, end = 730, inc = 10, count = 36;
  };
  void ReadingFlow(WinCollection* front, const double* x, const FlowKind& kind, const std::shared_ptr<Specimen>& spec);
  void Tone(int note, bool play) override;
  void EnableForInstrument() override;
};
