/*
 * Forwards each accessor to the Instance() of the window class of the same name and hands the
 * result back as a plain QWidget*. Callers therefore depend on the small header alone, while the
 * full window headers are included here. The two measurement accessors first pick a class from the
 * spectrum type. Nothing is stored here, and the reset of the instrument library is the one
 * function that yields no window.
 */
#include "app/window_links.h"

#include "collection/win_collection_inspector.h"
#include "difference/win_difference.h"
#include "exchange/export_dialog.h"
#include "graph/win_graph2d.h"
#include "graph/win_graph3d.h"
#include "instruments/i1pro_module.h"
#include "instruments/win_import_pr655.h"
#include "instruments/win_instrument.h"
#include "tools/win_calculate.h"
#include "tools/win_monitor_spec.h"
#include "tools/win_edit_data.h"
#include "tools/win_experiment.h"
#include "tools/win_make_illuminant.h"
#include "tools/win_make_image.h"
#include "tools/win_metamerism.h"
#include "tools/win_rgb_primaries.h"
#include "tools/win_search.h"
#include "lighting/win_lighting.h"
#include "measure/win_meas_spec_emis.h"
#include "measure/win_meas_spec_emis_mon.h"
#include "measure/win_define_chart.h"
#include "measure/win_meas_chart_emis_mon.h"
#include "measure/win_meas_chart_refl.h"
#include "measure/win_meas_chart_trans.h"
#include "measure/win_meas_spec_refl.h"
#include "measure/win_meas_spec_trans.h"
#include "preferences/win_preferences.h"

// The windows of the other subsystems. An accessor answers "none" (nullptr)
// while its window is not part of the program; a window that lands returns
// its instance here.
namespace WindowLinks {

// The leading :: names the window class at global scope, as the function has the same name inside
// WindowLinks. Converting to QWidget* needs the complete class, so a forward declaration would not
// be enough.
QWidget* WinCollectionInspector() { return ::WinCollectionInspector::Instance(); }
QWidget* WinPreferences() { return ::WinPreferences::Instance(); }
QWidget* WinImportPR655() { return ::WinImportPR655::Instance(); }
QWidget* WinInstrument() { return ::WinInstrument::Instance(); }
QWidget* WinSearch() { return ::WinSearch::Instance(); }
// Type 2 matches no line and gives nullptr, though a specimen can carry it: code 1 in a version 2
// collection file is read as type 2. Check the result before using it.
QWidget* WinMeasSpec(std::int64_t spectrumType) {
  if (spectrumType == 0) return ::WinMeasSpecEmis::Instance();
  if (spectrumType == 1) return ::WinMeasSpecEmisMon::Instance();
  if (spectrumType == 3) return ::WinMeasSpecRefl::Instance();
  if (spectrumType == 4) return ::WinMeasSpecTrans::Instance();
  return nullptr;
}
// Type 0 differs from WinMeasSpec: it has a specimen window but no chart window, so 0 gives
// nullptr here.
QWidget* WinMeasChart(std::int64_t spectrumType) {
  if (spectrumType == 1) return ::WinMeasChartEmisMon::Instance();
  if (spectrumType == 3) return ::WinMeasChartRefl::Instance();
  if (spectrumType == 4) return ::WinMeasChartTrans::Instance();
  return nullptr;
}
QWidget* WinGraph2D() { return ::WinGraph2D::Instance(); }
QWidget* WinGraph3D() { return ::WinGraph3D::Instance(); }
QWidget* WinLighting() { return ::WinLighting::Instance(); }
QWidget* WinCalculate() { return ::WinCalculate::Instance(); }
QWidget* WinDifference() { return ::WinDifference::Instance(); }
QWidget* WinMakeIlluminant() { return ::WinMakeIlluminant::Instance(); }
QWidget* WinEditData() { return ::WinEditData::Instance(); }
QWidget* WinMetamerism() { return ::WinMetamerism::Instance(); }
QWidget* WinMakeImageFromSpecimens() { return ::WinMakeImageFromSpecimens::Instance(); }
QWidget* WinExperiment() { return ::WinExperiment::Instance(); }
QWidget* WinRGBPrimaries() { return ::WinRGBPrimaries::Instance(); }
QWidget* WinDefineChart() { return ::WinDefineChart::Instance(); }
QWidget* WinExport() { return ::WinExport::Instance(); }
QWidget* WinMonitorSpec() { return ::WinMonitorSpec::Instance(); }
// Returns nothing, so the caller cannot tell a reset from a skipped one.
void ResetInstrumentLibrary() {
  // An exception derived from std::exception ends here, which lets the caller's remaining steps
  // run.
  try {
    I1ProModule::I1SetGlobalOption("Reset", "All");
  } catch (const std::exception&) {
    // No i1Pro library beside the program: nothing to reset.
  }
}

}  // namespace WindowLinks
