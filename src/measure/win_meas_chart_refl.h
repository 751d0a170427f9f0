#pragma once
// The reflective chart measurement window: opens a reflective chart file,
// draws the chart with the patch to measure next outlined, and measures the
// patches in order with the connected instrument (Measure, or the 1000 ms
// timer finding a reading made on the instrument). Each patch's readings are
// averaged into a specimen named after the patch, which goes to the front
// collection window and, on request, to the lighting and difference windows;
// the patch takes the specimen's colour and the outline moves on.
//
// The walk over the patches, the series and the completion are ChartWalk's
// (chart_walk.h), the chart and the handlers both chart windows share are
// WinMeasChart's; this class keeps its form and its instruments' reading
// steps.
#include <cstdint>

#include "measure/win_meas_chart.h"

class QComboBox;
class QCheckBox;

class WinMeasChartRefl : public WinMeasChart {
  Q_OBJECT
 public:
  // The one window: the open one, or a new one built, shown and opened.
  static WinMeasChartRefl* Instance();
  // The open window, or none.
  static WinMeasChartRefl* Existing();
  ~WinMeasChartRefl() override;

  // ---- Controls of this form -------------------------------------------------------
  QComboBox* CmbBacking = nullptr;
  QCheckBox* ChkLighting = nullptr;

  // ---- Reading routines ----------------------------------------------------------------
  void GetSpecimeni1();
  void GetSpecimeni1_M0M1M2();
  void GetSpecimen_eXact(std::int64_t resultset);
  void GetSpecimen_eXact_M0M2M3();
  void GetSpecimenPR655();
  // 0 takes the SCI values the driver holds, 1 the SCE values.
  void GetSpecimenXTH(std::int64_t geometry);
  void GetSpecimenSpectrolino();
  void GetSpecimenFD7();

 private:
  WinMeasChartRefl();
  void CreateControls();

  ChartWalk::Action StartAction(const ChartWalk::Settings& s) const override;
  ChartWalk::Action TickAction(const ChartWalk::Settings& s) const override;
  ChartWalk::Action MeasureAction(const ChartWalk::Settings& s) const override;
  void Run(const ChartWalk::Action& a, bool measure) override;
  void XTHTick(const ChartWalk::Action& a);
  void XTHMeasure(const ChartWalk::Action& a);

  // ---- ChartWalk::Host
  ReflAcquisition::RecordFields Fields() override;
  void Route(const std::vector<std::shared_ptr<Specimen>>& set) override;
};
