// SPDX-License-Identifier: MIT
// Any chart file opened in the reflective or transmissive chart measurement
// window, as that window uses it: read with the measuring reader, made into
// the walk's chart over an earlier one, and laid out in canvases of several
// sizes. The patches are exactly the rows, a chart that is drawn has a
// finite positive scale and one rectangle per patch, and a refused file
// leaves nothing behind.
#include <QByteArray>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "measure/chart_file.h"
#include "measure/chart_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  using namespace ChartFile;
  ChartWalk::Chart previous;
  previous.name = "earlier";
  previous.xmax = 20;
  previous.ymax = 10;
  previous.patches = {ChartWalk::Patch{"P", "S", 1, 1, 2, 2}};
  for (ChartType type : {ChartType::Reflective, ChartType::Transmissive}) {
    const ReadResult r = Read(bytes, type, Reader::Measuring);
    if (r.status != ReadStatus::Ok) {
      if (r.message.isEmpty() || !r.chart.Rows.empty() || r.chart.Held != 0) std::abort();
      continue;
    }
    if (static_cast<std::int64_t>(r.chart.Rows.size()) > kMaxRows) std::abort();
    const ChartWalk::Chart chart = ChartWalk::FromFile(r.chart, previous);
    if (chart.patches.size() != r.chart.Rows.size()) std::abort();
    // The measuring reader takes only sizes a chart can be drawn from.
    if (r.chart.Holds(kWidth) && !(chart.xmax > 0)) std::abort();
    if (r.chart.Holds(kHeight) && !(chart.ymax > 0)) std::abort();
    for (const ChartWalk::Patch& p : chart.patches)
      if (!std::isfinite(p.left) && !std::isinf(p.left)) std::abort();  // a number, never NaN
    for (int w : {0, 1, 2, 300, 1600})
      for (int h : {0, 1, 240, 1000}) {
        const ChartWalk::ChartView v = ChartWalk::Layout(chart, w, h);
        if (!v.scaled) {
          if (!v.patches.empty()) std::abort();
          continue;
        }
        if (!(v.scale > 0) || !std::isfinite(v.scale) || v.patches.size() != chart.patches.size()) std::abort();
      }
  }
  return 0;
}
