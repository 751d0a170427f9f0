// A chart definition file is chosen by the user and may come from anywhere:
// read it as the chart map does, lay on values, and compose the shapes; the
// drawing must never read past the stored patches.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "difference/chart_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  ChartMap::Chart chart;
  const ChartMap::ReadResult r = ChartMap::ReadChart(bytes, chart);
  if (r.status != ChartMap::ReadStatus::Ok) {
    if (chart.NPatches != 0 || !chart.Patches.empty()) std::abort();
    return 0;
  }
  // The patches are rows read, never more than a chart holds.
  if (chart.NPatches < 0 || chart.NPatches > ChartFile::kMaxRows) std::abort();
  ChartMap::Transforms t;
  ChartMap::Set_Chart(t, chart.ChartSizeH, chart.ChartSizeV, 750, 500);
  QStringList messages;
  ChartMap::AddPatches(chart, chart.NPatches, messages);
  ChartMap::DifferenceSource source{true, chart.NPatches, chart.NPatches, "dE2000",
                                    [](const std::string&, std::int64_t row) { return double(row % 7); }};
  ChartMap::LayDifferences(chart, source);
  const auto shapes = ChartMap::ComposePatches(chart, t, {1, 2, 3, 4}, 7.2);
  if (static_cast<std::int64_t>(shapes.size()) > 3 * chart.DrawableCount()) std::abort();
  return 0;
}
