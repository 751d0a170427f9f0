#pragma once
// The transmissive chart measurement window: opens a transmissive chart
// file, draws it with the patch to measure next outlined, and measures the
// patches on the light box in order with the i1Pro (Measure, or its button
// after Start), the PR-655/PR-670 (Measure) or the Spectrolino family (its
// own button, or Measure). Readings become transmittance against the
// light-box reference of the last transmissive calibration, at most 1,
// averaged into one specimen per patch named after it, which goes to the
// front collection window and, for the i1Pro on request, to the difference
// window.
//
// The walk, the chart and the shared handlers are those of the reflective
// chart window (chart_walk.h, win_meas_chart.h); this class keeps its form and
// its instruments' reading steps.
#include <cstdint>

#include "measure/win_meas_chart.h"

class QCheckBox;

class WinMeasChartTrans : public WinMeasChart {
  Q_OBJECT
 public:
  // The one window: the open one, or a new one built, shown and opened.
  static WinMeasChartTrans* Instance();
  // The open window, or none.
  static WinMeasChartTrans* Existing();
  ~WinMeasChartTrans() override;

  QCheckBox* ChkSearch = nullptr;  // hidden: no use in this window

  // ---- Reading routines ----------------------------------------------------------------
  void GetSpecimeni1();
  void GetSpecimenPR655();
  void GetSpecimenSpectrolino();

 private:
  WinMeasChartTrans();
  void CreateControls();
  // The light-box reference of the last calibration, or none (the user is told).
  const Specimen* LightBox();

  ChartWalk::Action StartAction(const ChartWalk::Settings& s) const override;
  ChartWalk::Action TickAction(const ChartWalk::Settings& s) const override;
  ChartWalk::Action MeasureAction(const ChartWalk::Settings& s) const override;
  void Run(const ChartWalk::Action& a, bool measure) override;

  // ---- ChartWalk::Host
  ReflAcquisition::RecordFields Fields() override;
  void Route(const std::vector<std::shared_ptr<Specimen>>& set) override;
};
