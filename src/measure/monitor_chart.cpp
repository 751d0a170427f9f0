#include "measure/monitor_chart.h"

#include <cmath>

#include "measure/chart_file.h"
#include "platform/number_format.h"

namespace MonitorChart {

std::vector<Patch> FromFile(const ChartFile::Chart& file) {
  std::vector<Patch> patches;
  patches.reserve(file.Rows.size());
  const auto value = [](const QStringList& row, int i) {
    return i < row.size() ? Platform::TruncToInt64(Platform::FileTextToNumber(row[i])) : std::int64_t{0};
  };
  for (const QStringList& row : file.Rows) {
    Patch p;
    p.id = row.isEmpty() ? std::string() : row[0].toStdString();
    p.r = value(row, 1);
    p.g = value(row, 2);
    p.b = value(row, 3);
    patches.push_back(std::move(p));
  }
  return patches;
}

ChartWalk::Chart WalkChart(const std::vector<Patch>& patches) {
  ChartWalk::Chart c;
  c.patches.reserve(patches.size());
  for (const Patch& p : patches) {
    ChartWalk::Patch w;
    w.id = p.id;
    w.surface = "N/A";
    c.patches.push_back(std::move(w));
  }
  return c;
}

ChartWalk::Routine EmisI1() {
  ChartWalk::Routine r;
  r.model = true;
  r.route = false;
  return r;
}

ChartWalk::Routine EmisPR(std::int64_t step, std::int64_t points) {
  ChartWalk::Routine r = ChartWalk::PR(step, points);
  r.model = true;
  r.route = false;
  return r;
}

std::int64_t SettleTicks(const QString& seconds) {
  return Platform::TruncToInt64(Platform::TextToNumber(seconds) * 60.0);
}

int SliderTenths(const QString& seconds) {
  const double tenths = std::round(Platform::TextToNumber(seconds) * 10.0);
  if (!(tenths >= 1)) return 1;  // NaN too
  if (tenths > 100) return 100;
  return static_cast<int>(tenths);
}

QString SettleText(int tenths) { return Platform::Format(tenths / 10.0, u"0.0"); }

Reader ReaderFor(const std::string& instrument) {
  if (instrument == "i1Pro") return Reader::I1;
  if (instrument == "PR-655" || instrument == "PR-670") return Reader::PR;
  if (instrument == "Spectrolino") return Reader::Spectrolino;
  return Reader::None;
}

}  // namespace MonitorChart
