#pragma once
// The windows of other parts of the program that the application shell opens
// (preferences, instrument, measurement, inspector, PR-655 import). They are
// reached only through these accessors, each of which returns the window's
// single instance, or none while that window is not part of the program; the
// commands that would show it then do nothing.
#include <cstdint>

class QWidget;

namespace WindowLinks {

QWidget* WinCollectionInspector();
QWidget* WinPreferences();
QWidget* WinImportPR655();
QWidget* WinInstrument();
QWidget* WinSearch();
// The specimen measurement window for a specimen type (0 light, 1 monitor,
// 3 reflective, 4 transmissive); none for any other type.
QWidget* WinMeasSpec(std::int64_t spectrumType);
// The chart measurement window for a specimen type (1 monitor, 3 reflective,
// 4 transmissive); none for any other type.
QWidget* WinMeasChart(std::int64_t spectrumType);
// The tool windows a collection window opens (single instances; none while
// the window is not part of the program).
QWidget* WinGraph2D();
QWidget* WinGraph3D();
QWidget* WinLighting();
QWidget* WinCalculate();
QWidget* WinDifference();
QWidget* WinMakeIlluminant();
QWidget* WinEditData();
QWidget* WinMetamerism();
QWidget* WinMakeImageFromSpecimens();
QWidget* WinExperiment();
// The custom RGB dialog the collection inspector opens for "Custom".
QWidget* WinRGBPrimaries();
QWidget* WinDefineChart();
QWidget* WinExport();
// The monitor patch window the display measurements paint their colour in.
QWidget* WinMonitorSpec();
// Resets the i1Pro library's global options at quit, when the library is at
// hand; a missing library is skipped silently.
void ResetInstrumentLibrary();

}  // namespace WindowLinks
