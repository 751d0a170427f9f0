#pragma once
// The light-source measurement window ("Measure Light Specimens"): names each
// new specimen, averages one or more readings of a lamp or a flash taken with
// the i1Pro (Measure, or its own button found by the 1000 ms timer), the
// PR-655/PR-670 with its cosine receptor (Measure) or the FD-7 (its own
// button) into an absolute emissive specimen, and hands it to the front
// collection window and, on request, to the lighting window's test light
// sources and (i1Pro) to the difference window.
//
// The cycle, the record and the PR reading are shared with the monitor
// window (win_meas_spec_emis_base.h); naming, the repeat count, the date field
// and the delivery with every measurement window (win_meas_spec.h).
#include <memory>

#include "measure/win_meas_spec_emis_base.h"

class QCheckBox;
class Specimen;

class WinMeasSpecEmis : public WinMeasSpecEmisBase {
  Q_OBJECT
 public:
  // The one window: the open one, or a new one built, shown and opened.
  static WinMeasSpecEmis* Instance();
  // The open window, or none.
  static WinMeasSpecEmis* Existing();
  ~WinMeasSpecEmis() override;

  // ---- Controls ---------------------------------------------------------------
  QCheckBox* ChkLighting = nullptr;

  // ---- Handlers ---------------------------------------------------------------
  void NamingControl_Change();  // FldIdRoot, FldIdNum, FldIdInc, PopNumDigits
  void BtnMeasure_Action() override;
  void BtnStartStop_Action() override;
  void Timer1_Action() override;

  // ---- Methods ------------------------------------------------------------------
  // Each takes the readings of one call into the caller's new specimen; a
  // reading that completes a series hands the specimen to the front
  // collection window (and the routing targets).
  void GetSpecimeni1(std::shared_ptr<Specimen> spec);
  void GetSpecimenPR655(const std::shared_ptr<Specimen>& spec);
  void GetSpecimenFD7(const std::shared_ptr<Specimen>& spec);

 private:
  WinMeasSpecEmis();
  void CreateControls();
  void ConnectHandlers();
  void EnableForInstrument() override;
  // The i1Pro (Measure and its button), the PR-655/PR-670 (Measure) and the
  // FD-7 (its button); Save As offered after each.
  Readers Acquisitions();
  // Copies of a delivered specimen for the lighting window and, where the
  // instrument allows it, the difference window.
  void Route(const Specimen& s, bool difference);
};
