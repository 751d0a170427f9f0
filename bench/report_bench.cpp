// The specimen reports of 100 selected specimens: the PostScript report
// (100 pages, about 60 MB, from a picture of the page's size at 360 pixels
// per inch) and the RTF report of the same specimens, built and written.
// Targets: PostScript under 1.5 s, RTF under 100 ms.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "colour/specimen.h"
#include "exchange/specimen_report.h"
#include "platform/text.h"

namespace {

void BM_ReportPS100(benchmark::State& state) {
  QImage picture(2520, 1679, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::white);
  {
    QPainter p(&picture);
    p.setPen(QPen(Qt::black, 8));
    for (int k = 0; k < 20; ++k) p.drawLine(0, 80 * k, 2519, 1678 - 80 * k);
  }
  QTemporaryDir dir;
  for (auto _ : state) {
    const QByteArray r = SpecimenReport::PSReport(picture, 100);
    benchmark::DoNotOptimize(Platform::WriteFileBytes(dir.filePath(QStringLiteral("r.ps")), r));
  }
}
BENCHMARK(BM_ReportPS100)->Unit(benchmark::kMillisecond);

void BM_ReportRTF100(benchmark::State& state) {
  std::vector<Specimen> specimens(100);
  for (std::size_t i = 0; i < specimens.size(); ++i) {
    Specimen& s = specimens[i];
    s.Type = static_cast<std::int64_t>(i % 5);
    s.Id1 = "Specimen " + std::to_string(i);
    s.Note = "Caf\xC3\xA9 {note}";
    s.Xt = 41.2 + static_cast<double>(i), s.Yt = 35.1, s.Zt = 30.0, s.Vdens = 0.4;
  }
  std::vector<const Specimen*> pages;
  for (const Specimen& s : specimens) pages.push_back(&s);
  QTemporaryDir dir;
  for (auto _ : state) {
    const std::string r = SpecimenReport::RtfReport(pages, {true, 0, 0});
    benchmark::DoNotOptimize(Platform::WriteFileBytes(dir.filePath(QStringLiteral("r.rtf")),
                                                      QByteArray(r.data(), static_cast<qsizetype>(r.size()))));
  }
}
BENCHMARK(BM_ReportRTF100)->Unit(benchmark::kMillisecond);

}  // namespace
