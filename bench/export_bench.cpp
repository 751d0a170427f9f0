// SPDX-License-Identifier: MIT
// The text exports of 100,000 reflectance spectra of 401 values (380 to 780
// nm by 1 nm, as an import of such a file keeps them: their own values, the
// grid let go), all rows, the spectrum alone (the export dialog's Reset with
// the spectrum), each beside a plain writer of the same rows on one thread:
// each value's shortest text from std::to_chars, rounded in that text half
// away from zero to the mask's places, appended with its separators to one
// buffer, written with fwrite.
//
// Reported per format: the export's CPU time (cpu_ms, the one thread that
// writes), the plain writer's (plain_cpu_ms), their ratio (over_plain) and
// the most memory the process held while the export ran (vmhwm_MiB, the
// kernel's high-water mark reset before each export) beside what it held
// before (resident_before_MiB). same_rows is 1 when the plain writer's rows
// are byte for byte the export's data rows, so the two wrote the same text.
//
// Target, on an idle machine: over_plain at most 1.5 for every format, and
// vmhwm_MiB no higher than the writers' of before, which held about 2.6 MiB
// beyond the collection's 491 MiB (export_peak_MiB) and took, at a load of 4
// to 12 on 15 cores, cpu_ms 28,100-32,400 (CGATS.17), 1,480-2,550 (X-Rite),
// 1,230-1,270 (MeasureTool), 27,100-30,200 (Quorvel 5) and 15,800-20,400
// (Quorvel 3): 2.3 to 8.3 times the plain writer's. The plain writer's own
// figure moves by a third from run to run on a shared machine; over_plain,
// taken in one run, moves far less.
#include <benchmark/benchmark.h>

#include <time.h>

#include <QFile>
#include <QTemporaryDir>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "../tests/collection/colour_setup.h"
#include "collection/collection_store.h"
#include "exchange/cgats_exchange.h"
#include "exchange/exchange_frame.h"
#include "exchange/text_export.h"
#include "exchange/xrite_exchange.h"
#include "offscreen_app.h"
#include "process_status.h"
#include "reflectance_spectra.h"
#include "platform/number_format.h"
#include "platform/recording_dialogs.h"

namespace {

constexpr int kCount = 100000;
constexpr int kValues = 401;

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

using Bench::ResetPeak;
using Bench::StatusMiB;

struct Fixture {
  CollectionStore w;
  RecordingDialogs dialogs;
  QTemporaryDir dir;

  Fixture() {
    Bench::OffscreenApp();
    CollectionTest::InitColour();
    w.TakeSettingsFromApp();
    Bench::AddReflectanceSpectra(w, kCount);
  }
};

Fixture& Collection() {
  static Fixture* f = new Fixture();  // lives to the end of the process
  return *f;
}

// ---- The plain writer --------------------------------------------------------

// |v| with `places` decimals (fixed) or with `places` decimals after the
// first significant digit and an exponent of at least one digit with its
// sign (scientific), rounded half away from zero in its shortest text.
void PlainNumber(std::string& out, double v, int places, bool scientific, char decimal) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
  char digits[40];
  int n = 0;
  const char* c = buf;
  for (; c < r.ptr && *c != 'e'; ++c)
    if (*c != '.') digits[n++] = *c;
  int exp = 0;
  std::from_chars(c + (c[1] == '+' ? 2 : 1), r.ptr, exp);
  // The digits kept: every one down to the last place.
  const int keep = scientific ? 1 + places : exp + 1 + places;
  char kept[400];
  int k = 0;
  bool zero = true;
  if (keep > 0) {
    for (int i = 0; i < keep; ++i) kept[i] = i < n ? digits[i] : '0';
    k = keep;
    if (keep < n && digits[keep] >= '5') {
      int i = keep - 1;
      while (i >= 0 && kept[i] == '9') kept[i--] = '0';
      if (i >= 0) {
        ++kept[i];
      } else {
        std::memmove(kept + 1, kept, static_cast<std::size_t>(k));
        kept[0] = '1';
        ++exp;
        if (!scientific) ++k;  // a digit more before the last place
      }
    }
    for (int i = 0; i < k; ++i) zero = zero && kept[i] == '0';
  } else if (keep == 0 && n > 0 && digits[0] >= '5') {
    kept[0] = '1';  // 0.0000006 to six places
    k = 1;
    ++exp;
    zero = false;
  }
  // The text is made on the stack and appended once.
  char text[420];
  char* o = text;
  if (v < 0 && !zero && k > 0) *o++ = '-';
  if (scientific) {
    *o++ = k > 0 ? kept[0] : '0';
    if (places > 0) {
      *o++ = decimal;
      for (int i = 1; i <= places; ++i) *o++ = i < k ? kept[i] : '0';
    }
    const int e = zero ? 0 : exp;
    *o++ = 'E';
    *o++ = e < 0 ? '-' : '+';
    o = std::to_chars(o, o + 8, e < 0 ? -e : e).ptr;
  } else {
    // The digit at 10^p: the first kept one stands at 10^exp.
    auto digit = [&](int p) { return exp - p >= 0 && exp - p < k ? kept[exp - p] : '0'; };
    for (int p = exp > 0 ? exp : 0; p >= 0; --p) *o++ = digit(p);
    if (places > 0) {
      *o++ = decimal;
      for (int p = -1; p >= -places; --p) *o++ = digit(p);
    }
  }
  out.append(text, static_cast<std::size_t>(o - text));
}

void PlainInt(std::string& out, std::int64_t v) {
  char b[24];
  const auto r = std::to_chars(b, b + sizeof b, v);
  out.append(b, r.ptr);
}

enum class Format { Cgats17, XRite, MeasureTool, Quorvel5, Quorvel3 };

// The data rows of the export of `f`, as the format lays them out, written
// with fwrite to `path`.
void PlainRows(const CollectionStore& w, Format f, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::string row;
  DoubleArray scratch;
  const std::int64_t rows = w.gnspec;
  for (std::int64_t r = 0; r < rows; ++r) {
    const Specimen& s = *w.spec(w.LstId.StoreIndex(r));
    const DoubleArray& grid = s.Data1nm.Values(scratch);
    row.clear();
    switch (f) {
      case Format::Cgats17:
        row += '"';
        row += s.Id1;
        row += "\"\t";
        for (int i = 0; i < kValues; ++i) {
          PlainInt(row, 380 + i);
          row += '\t';
          PlainNumber(row, grid(i), 6, false, '.');
          row += '\t';
        }
        break;
      case Format::XRite:
        PlainInt(row, r + 1);
        row += "\tA";
        PlainInt(row, r + 1);
        for (double v : {s.Lstar, s.astar, s.bstar}) {
          row += '\t';
          PlainNumber(row, v, 3, false, '.');
        }
        for (int i = 0; i < kValues; i += 10) {
          row += '\t';
          PlainNumber(row, grid(i), 6, false, '.');
        }
        break;
      case Format::MeasureTool:
        PlainInt(row, r + 1);
        row += "\t\"";
        row += s.Id1;
        row += '"';
        for (int i = 0; i < kValues; i += 10) {
          row += '\t';
          PlainNumber(row, grid(i), 6, false, '.');
        }
        break;
      case Format::Quorvel5:
        row += '"';
        row += s.Id1;
        row += "\"\t\"\"\t\"\"\t\r\n";
        for (int i = 0; i < kValues; ++i) {
          PlainInt(row, 380 + i);
          row += '\t';
          PlainNumber(row, grid(i), 6, true, '.');
          if (i + 1 < kValues) row += "\r\n";
        }
        break;
      case Format::Quorvel3:
        row += '"';
        row += s.Id1;
        row += "\"\t\"\"\t\"\"\t380\t780\t1";
        for (int i = 0; i < kValues; ++i) {
          row += '\t';
          PlainNumber(row, grid(i), 6, false, '.');
        }
        break;
    }
    row += "\r\n";
    std::fwrite(row.data(), 1, row.size(), file);
  }
  std::fclose(file);
}

void RunExport(Fixture& x, Format f, const QString& path) {
  x.dialogs.saveAnswers.push_back(path);
  Exchange::ExportHooks hooks;
  hooks.title = QStringLiteral("Large");
  switch (f) {
    case Format::Cgats17:
      CgatsExchange::ExportCGATS17(x.w, hooks, true, true, true, false, false, false, false, false);
      break;
    case Format::XRite:
      XRiteExchange::ExportXRiteCGATS(x.w, hooks, true, false, QStringLiteral("Spot"), x.w.gnspec, 0);
      break;
    case Format::MeasureTool: CgatsExchange::ExportMeasureTool(x.w, hooks, true, false); break;
    case Format::Quorvel5:
    case Format::Quorvel3: {
      TextExchange::ExportOptions o;
      o.fields.ChkSpectrum = true;
      TextExchange::RunTextExport(x.w, f == Format::Quorvel5 ? TextExchange::Version::V5 : TextExchange::Version::V3,
                                  o, "Large", [](const std::string&) {});
      break;
    }
  }
}

// Whether the plain file's bytes are those of the export between its first
// BEGIN_DATA line and its last END_DATA line.
bool SameRows(const QString& exported, const QString& plain) {
  QFile a(exported), b(plain);
  if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = a.read(1 << 20);
  const qsizetype at = head.indexOf("BEGIN_DATA\r\n");
  if (at < 0) return false;
  a.seek(at + 12);
  while (!b.atEnd()) {
    const QByteArray p = b.read(1 << 20);
    if (a.read(p.size()) != p) return false;
  }
  return a.readAll() == "END_DATA\r\n";
}

void BM_Export(benchmark::State& state, Format f) {
  Fixture& x = Collection();
  Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
  const QString path = x.dir.filePath(QStringLiteral("export.txt"));
  const QString plainPath = x.dir.filePath(QStringLiteral("plain.txt"));
  double cpu = 0, plainCpu = 0, peak = 0, before = 0;
  for (auto _ : state) {
    QFile::remove(path);
    before = StatusMiB("VmRSS");
    ResetPeak();
    const double c0 = ThreadCpuMs();
    RunExport(x, f, path);
    cpu = ThreadCpuMs() - c0;
    peak = StatusMiB("VmHWM");
    const double p0 = ThreadCpuMs();
    PlainRows(x.w, f, plainPath.toStdString());
    plainCpu = ThreadCpuMs() - p0;
  }
  state.counters["cpu_ms"] = cpu;
  state.counters["plain_cpu_ms"] = plainCpu;
  state.counters["over_plain"] = plainCpu > 0 ? cpu / plainCpu : 0;
  state.counters["vmhwm_MiB"] = peak;
  state.counters["resident_before_MiB"] = before;
  state.counters["export_peak_MiB"] = peak - before;  // what the export held beyond the collection
  state.counters["file_MiB"] = static_cast<double>(QFile(path).size()) / (1024.0 * 1024.0);
  state.counters["same_rows"] = SameRows(path, plainPath) ? 1 : 0;
  state.counters["messages"] = static_cast<double>(x.dialogs.messages.size());
  QFile::remove(path);
  QFile::remove(plainPath);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Export, Cgats17, Format::Cgats17)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, XRite, Format::XRite)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, MeasureTool, Format::MeasureTool)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, Quorvel5, Format::Quorvel5)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, Quorvel3, Format::Quorvel3)->Iterations(1)->Unit(benchmark::kMillisecond);
