#pragma once
// The rules of the display chart measurement window that need no widgets:
// the chart of RGB patches it reads, the settle time between showing a patch
// and measuring it (its field in seconds and its slider in tenths), and which
// reading an instrument takes. The series of readings and the specimen of a
// patch are the chart walk's (chart_walk.h).
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "measure/chart_walk.h"

namespace ChartFile {
struct Chart;
}

namespace MonitorChart {

struct Patch {
  std::string id;
  std::int64_t r = 0, g = 0, b = 0;  // as the file gives them: the patch window holds them to 0..255
};

// The patches of a display chart file: exactly the rows read, the colour
// values truncated toward zero.
std::vector<Patch> FromFile(const ::ChartFile::Chart& file);

// The same patches as the walk names and records them (surface "N/A").
ChartWalk::Chart WalkChart(const std::vector<Patch>& patches);

// The routines of the display chart window: absolute readings, the window's
// model recorded, no routing.
ChartWalk::Routine EmisI1();  // also the Spectrolino: 36 values, 380 to 730 nm
ChartWalk::Routine EmisPR(std::int64_t step, std::int64_t points);

// ---- Settle time --------------------------------------------------------------------
// Ticks to wait: the field's seconds × 60, truncated toward zero.
std::int64_t SettleTicks(const QString& seconds);
// The slider's value for the field's text: tenths of a second, rounded
// (halves away from zero), held to 1..100.
int SliderTenths(const QString& seconds);
// The field's text for the slider's value: seconds with one decimal.
QString SettleText(int tenths);

// ---- Which reading an instrument takes ------------------------------------------------
enum class Reader { None, I1, PR, Spectrolino };
Reader ReaderFor(const std::string& instrument);

}  // namespace MonitorChart
