#pragma once
// The reflective specimen measurement window: names each new specimen, takes
// one or more readings per specimen from the connected instrument (Measure,
// or the 1000 ms timer finding a reading made on the instrument), averages
// them band by band, fills a Specimen with the window's metadata and hands it
// to the front collection window and, for the i1Pro and the eXact on request,
// to the lighting and difference windows.
//
// The arithmetic, the record, the names and the date rule are in
// refl_acquisition.h; the form, naming and series counter are shared with the
// transmissive window (win_meas_spec.h). This class keeps its instruments'
// reading routines, the combined-condition sums and the routing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "measure/win_meas_spec.h"

class QCheckBox;
class QComboBox;
class Specimen;

class WinMeasSpecRefl : public WinMeasSpec {
  Q_OBJECT
 public:
  // The one window: the open one, or a new one built, shown and opened.
  static WinMeasSpecRefl* Instance();
  // The open window, or none.
  static WinMeasSpecRefl* Existing();
  ~WinMeasSpecRefl() override;

  // ---- Properties ------------------------------------------------------------
  DoubleArray avgdataM0 = DoubleArray(36);
  DoubleArray avgdataM1 = DoubleArray(36);
  DoubleArray avgdataM2 = DoubleArray(36);
  DoubleArray avgdataM3 = DoubleArray(36);

  // ---- Controls ---------------------------------------------------------------
  QComboBox* CmbSurface = nullptr;
  QComboBox* CmbBacking = nullptr;
  QCheckBox* ChkLighting = nullptr;
  QCheckBox* ChkSearch = nullptr;

  // ---- Handlers ---------------------------------------------------------------
  void NamingControl_Change();  // FldIdRoot, FldIdNum, FldIdInc, PopNumDigits
  void BtnMeasure_Action() override;
  void BtnStartStop_Action() override;
  void Timer1_Action() override;

  // ---- Methods ------------------------------------------------------------------
  void GetSpecimeni1();
  // The caller's new specimen, filled here and, at the last reading of a
  // series, handed to the collection itself.
  void GetSpecimenXTH(std::int64_t geometry, const std::shared_ptr<Specimen>& spec);
  void GetSpecimenPR655(const std::shared_ptr<Specimen>& spec);
  void GetSpecimenSpectrolino(const std::shared_ptr<Specimen>& spec);
  void GetSpecimenFD7(const std::shared_ptr<Specimen>& spec);
  void GetSpecimeni1_M0M1M2();
  void GetSpecimen_eXact(std::int64_t resultset);
  void GetSpecimen_eXact_M0M2M3();

  // Per condition M0, M1, M2, M3 the sums, squares and extremes of a
  // combined measurement.
  DoubleArray condSum[4] = {DoubleArray(36), DoubleArray(36), DoubleArray(36), DoubleArray(36)};
  DoubleArray condSq[4] = {DoubleArray(36), DoubleArray(36), DoubleArray(36), DoubleArray(36)};
  DoubleArray condMin[4] = {DoubleArray(36), DoubleArray(36), DoubleArray(36), DoubleArray(36)};
  DoubleArray condMax[4] = {DoubleArray(36), DoubleArray(36), DoubleArray(36), DoubleArray(36)};

 private:
  WinMeasSpecRefl();
  void CreateControls();
  void ConnectHandlers();

  // The fields the record of a finished specimen takes.
  ReflAcquisition::RecordFields Fields() const;
  // Counts one reading of every condition; true when it completed the series
  // (statistics written into the specimens).
  bool CountReading(const std::vector<ReflAcquisition::SeriesArrays>& arrays, const std::vector<const double*>& readings,
                    std::int64_t bands, const std::vector<Specimen*>& specimens);
  // Hands the delivered specimens to the lighting and difference windows as
  // the routing controls say.
  void Route(const std::vector<std::shared_ptr<Specimen>>& set);
  void ResumeTimer();
  // What Measure, Start/Stop and a timer tick do; their handlers run them
  // through Attempt, which turns a driver's failure into ReadingFailed.
  void Measure();
  void StartStop();
  void Tick();
  void XTHReadings(std::int64_t mode);
  void Tone(int note, bool play) override;
  void EnableForInstrument() override;
};
