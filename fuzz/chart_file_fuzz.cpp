// A chart definition file is chosen by the user and may come from anywhere:
// read it as each of the three chart types, both as the definition windows
// read it and as the measuring windows do. Whatever is accepted has whole
// rows, no more rows than the file has lines, and writes a file that reads
// back into the same chart. A display chart gives one patch per row.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "measure/chart_file.h"
#include "measure/monitor_chart.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const qsizetype lines = Platform::SplitLines(Platform::DecodeText(bytes)).size();
  using namespace ChartFile;
  for (ChartType type : {ChartType::Reflective, ChartType::Transmissive, ChartType::EmissiveMonitor}) {
    for (Reader reader : {Reader::Definition, Reader::Measuring}) {
      const ReadResult r = Read(bytes, type, reader);
      if (r.status != ReadStatus::Ok) {
        if (r.message.isEmpty() || r.chart.Held != 0 || !r.chart.Rows.empty()) std::abort();
        continue;
      }
      if (static_cast<qsizetype>(r.chart.Rows.size()) > lines || static_cast<std::int64_t>(r.chart.Rows.size()) > kMaxRows)
        std::abort();
      for (const auto& row : r.chart.Rows)
        if (row.size() != FieldCount(type)) std::abort();
      // The display chart window's patches are exactly the rows.
      if (type == ChartType::EmissiveMonitor && MonitorChart::FromFile(r.chart).size() != r.chart.Rows.size())
        std::abort();
      // A chart of no patches is never written (its count would be 0). The
      // definition windows save whatever they hold and read it back; a file
      // without its size lines is written with empty sizes, which the
      // measuring reader refuses.
      if (r.chart.Rows.empty()) continue;
      if (reader == Reader::Measuring && type != ChartType::EmissiveMonitor &&
          (!IsChartSize(r.chart.Width) || !IsChartSize(r.chart.Height)))
        continue;
      const QByteArray written = Bytes(r.chart);
      const ReadResult back = Read(written, type, reader);
      if (back.status != ReadStatus::Ok || back.chart.Rows.size() != r.chart.Rows.size()) std::abort();
      if (Bytes(back.chart) != written) std::abort();
    }
  }
  return 0;
}
