// SPDX-License-Identifier: MIT
// File > Import of 100,000 reflectance spectra of 401 values (380 to 780 nm
// by 1 nm) through each text reader that holds such rows: CGATS.17 pairs,
// X-Rite CGATS, Quorvel 5.0 text, Quorvel 3.0 text and MeasureTool. Each
// reader is called as File > Import calls it (ImportFrame::ReadWhole over a
// new collection), without a window.
//
// The files are made once a run, in a temporary folder removed at the end:
// CGATS.17, Quorvel 5.0 and Quorvel 3.0 by the program's own exporters of a
// collection of the spectra; X-Rite and MeasureTool, whose exporters write
// 10 nm columns only, in those exporters' layout with a column for every
// nanometre (values with six decimals from std::to_chars), so every reader
// reads the same 401 values a row.
//
// Reported per reader:
// - cpu_s: the CPU time of the whole process over the import (all its
//   threads); main_cpu_s: that of the thread that imports; wall_s;
// - cpu_s_per_MB: cpu_s over the file's size in MB (10^6 bytes), file_MB;
// - peak_MiB: the most memory (resident) the process held during the import
//   beyond what it held before it (the kernel's high-water mark, VmHWM,
//   reset before the import), the collection it makes included; kept_MiB:
//   what it still held beyond that once the import was done (the
//   collection); the difference is what the reading itself held for a while;
// - specimens: how many the import kept (every row, when all is well), and
//   messages: how many messages it showed (0 when all is well).
// BM_Quorvel5OverCgats17 gives the Quorvel 5.0 reader's CPU per byte over
// the CGATS.17 reader's, from the same run (target: at most 1.5).
//
// QUORVEL_BENCH_SPECIMENS sets the number of spectra (default 100,000); a
// small count suits a run under callgrind, where
//   QUORVEL_BENCH_SPECIMENS=5000 valgrind --tool=callgrind --collect-atstart=no
//   --toggle-collect='Exchange::ImportFrame::ReadWhole*'
//   build/bench/text_import_bench --benchmark_filter=Quorvel5/
// (one command) counts the instructions of the import alone, not of making
// the files.
// The files' sizes and digests go to stderr, so that two builds can be seen
// to read the same bytes.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "../tests/collection/colour_setup.h"
#include "collection/collection_store.h"
#include "exchange/cgats_exchange.h"
#include "exchange/exchange_frame.h"
#include "exchange/importers_instrument.h"
#include "exchange/text_export.h"
#include "exchange/text_import.h"
#include "exchange/xrite_exchange.h"
#include "offscreen_app.h"
#include "platform/clock.h"
#include "platform/number_format.h"
#include "platform/recording_dialogs.h"
#include "process_status.h"
#include "reflectance_spectra.h"

namespace {

constexpr int kValues = 401;

int Count() {
  static const int n = [] {
    const char* e = std::getenv("QUORVEL_BENCH_SPECIMENS");
    const long v = e ? std::strtol(e, nullptr, 10) : 0;
    return v > 0 && v <= 10000000 ? static_cast<int>(v) : 100000;
  }();
  return n;
}

double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

using Bench::ResetPeak;
using Bench::StatusMiB;

enum class Reader { Cgats17, XRite, Quorvel5, Quorvel3, MeasureTool };

const char* FileName(Reader r) {
  switch (r) {
    case Reader::Cgats17: return "cgats17.txt";
    case Reader::XRite: return "xrite.txt";
    case Reader::Quorvel5: return "quorvel5.txt";
    case Reader::Quorvel3: return "quorvel3.txt";
    case Reader::MeasureTool: return "measuretool.txt";
  }
  return "";
}

Exchange::ImportFrame::Reader EntryPoint(Reader r) {
  switch (r) {
    case Reader::Cgats17: return CgatsExchange::ImportCGATS17;
    case Reader::XRite: return XRiteExchange::ImportXRiteCGATS17;
    case Reader::Quorvel5: return TextExchange::ImportQuorvel5;
    case Reader::Quorvel3: return TextExchange::ImportQuorvel3;
    case Reader::MeasureTool: return InstrumentImport::ImportMeasureTool;
  }
  return nullptr;
}

void AppendFixed6(std::string& out, double v) {
  char b[64];
  const auto r = std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, 6);
  out.append(b, r.ptr);
}

// The layout of the X-Rite export, a column for every nanometre.
void WriteXRite(const CollectionStore& w, const QString& path) {
  std::FILE* file = std::fopen(path.toLocal8Bit().constData(), "wb");
  if (!file) return;
  std::string t =
      "CGATS.17\r\nORIGINATOR\t\"Quorvel "
      "5\"\r\nLGOROWLENGTH\t1\r\nCREATED\t\"2024-01-15\"\r\n"
      "INSTRUMENTATION\t\"\"\r\nMEASUREMENT_SOURCE\t\"WhiteBase=Absolute "
      "Filter=No\"\r\n"
      "ILLUMINATION_NAME\t\"D50\"\r\nOBSERVER_ANGLE\t\"2\"\r\nWEIGHTING_"
      "FUNCTION\t\"OBSERVER,2 degree\"\r\n"
      "WEIGHTING_FUNCTION\t\"ILLUMINANT,D50\"\r\nKEYWORD\t\"SAMPLE_NAME\"\r\n";
  t += "NUMBER_OF_FIELDS\t" + std::to_string(kValues + 5) + "\r\nBEGIN_DATA_FORMAT\r\n";
  t += "SAMPLE_ID\tSAMPLE_NAME\tLAB_L\tLAB_A\tLAB_B";
  for (int i = 0; i < kValues; ++i) t += "\tSPECTRAL_NM" + std::to_string(380 + i);
  t += "\r\nEND_DATA_FORMAT\r\nNUMBER_OF_SETS\t" + std::to_string(w.gnspec) + "\r\nBEGIN_DATA\r\n";
  std::fwrite(t.data(), 1, t.size(), file);
  DoubleArray scratch;
  std::string r;
  for (std::int64_t k = 0; k < w.gnspec; ++k) {
    const Specimen& s = *w.spec(w.LstId.StoreIndex(k));
    const DoubleArray& grid = s.Data1nm.Values(scratch);
    r = std::to_string(k + 1) + '\t' + s.Id1;
    for (double v : {s.Lstar, s.astar, s.bstar}) {
      r += '\t';
      AppendFixed6(r, v);
    }
    for (int i = 0; i < kValues; ++i) {
      r += '\t';
      AppendFixed6(r, grid(i));
    }
    r += "\r\n";
    std::fwrite(r.data(), 1, r.size(), file);
  }
  std::fputs("END_DATA\r\n", file);
  std::fclose(file);
}

// The layout of the MeasureTool export, a column for every nanometre.
void WriteMeasureTool(const CollectionStore& w, const QString& path) {
  std::FILE* file = std::fopen(path.toLocal8Bit().constData(), "wb");
  if (!file) return;
  std::string t =
      "LGOROWLENGTH\t1\r\nMeasurement_mode\t\"patch\"\r\nCREATED\t\"1/15/"
      "2024\"\r\nINSTRUMENTATION\t\"\"\r\n"
      "MEASUREMENT_SOURCE\t\"WhiteBase=Absolute "
      "Filter=No\"\r\nILLUMINATION_NAME\t\"D50\"\r\n"
      "OBSERVER_ANGLE\t\"2\"\r\nKEYWORD\t\"SampleID\"\r\nKEYWORD\t\"SAMPLE_"
      "NAME\"\r\n";
  t += "NUMBER_OF_FIELDS\t" + std::to_string(kValues + 2) + "\r\nBEGIN_DATA_FORMAT\r\nSampleID\tSAMPLE_NAME";
  for (int i = 0; i < kValues; ++i) t += "\tnm" + std::to_string(380 + i);
  t += "\r\nEND_DATA_FORMAT\r\nNUMBER_OF_SETS\t" + std::to_string(w.gnspec) + "\r\nBEGIN_DATA\r\n";
  std::fwrite(t.data(), 1, t.size(), file);
  DoubleArray scratch;
  std::string r;
  for (std::int64_t k = 0; k < w.gnspec; ++k) {
    const Specimen& s = *w.spec(w.LstId.StoreIndex(k));
    const DoubleArray& grid = s.Data1nm.Values(scratch);
    r = std::to_string(k + 1) + "\t\"" + s.Id1 + '"';
    for (int i = 0; i < kValues; ++i) {
      r += '\t';
      AppendFixed6(r, grid(i));
    }
    r += "\r\n";
    std::fwrite(r.data(), 1, r.size(), file);
  }
  std::fputs("END_DATA\r\n", file);
  std::fclose(file);
}

void Digest(Reader r, const QString& path) {
  QFile f(path);
  QCryptographicHash h(QCryptographicHash::Sha1);
  if (f.open(QIODevice::ReadOnly)) h.addData(&f);
  std::fprintf(stderr, "%s: %lld bytes, sha1 %s\n", FileName(r), static_cast<long long>(f.size()),
               h.result().toHex().constData());
}

// The files of one run, made from a collection of Count() spectra that is let
// go once they are written, and removed with their folder at the end of the
// process. The exporters' dates come from a fixed clock, so that two builds of
// the program make the same bytes.
struct Files {
  RecordingDialogs dialogs;
  QTemporaryDir dir;
  std::map<Reader, QString> paths;

  Files() {
    Bench::OffscreenApp();
    CollectionTest::InitColour();
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    Platform::ScopedClock clock([] { return QDateTime(QDate(2024, 1, 15), QTime(12, 0)); });
    auto w = std::make_unique<CollectionStore>();
    w->TakeSettingsFromApp();
    Bench::AddReflectanceSpectra(*w, Count());
    for (Reader r : {Reader::Cgats17, Reader::XRite, Reader::Quorvel5, Reader::Quorvel3, Reader::MeasureTool})
      paths[r] = dir.filePath(QString::fromLatin1(FileName(r)));
    Exchange::ExportHooks hooks;
    hooks.title = QStringLiteral("Large");
    dialogs.saveAnswers.push_back(paths[Reader::Cgats17]);
    CgatsExchange::ExportCGATS17(*w, hooks, true, true, true, false, false, false, false, false);
    for (Reader r : {Reader::Quorvel5, Reader::Quorvel3}) {
      dialogs.saveAnswers.push_back(paths[r]);
      TextExchange::ExportOptions o;
      o.fields.ChkSpectrum = true;
      TextExchange::RunTextExport(*w, r == Reader::Quorvel5 ? TextExchange::Version::V5 : TextExchange::Version::V3, o,
                                  "Large", [](const std::string&) {});
    }
    WriteXRite(*w, paths[Reader::XRite]);
    WriteMeasureTool(*w, paths[Reader::MeasureTool]);
    w.reset();
    malloc_trim(0);
    for (const auto& [r, path] : paths) Digest(r, path);
    dialogs.messages.clear();
  }
};

Files& TheFiles() {
  static Files f;
  return f;
}

// CPU per byte of each reader measured in this run.
std::map<Reader, double> gCpuPerByte;

void BM_Import(benchmark::State& state, Reader reader) {
  Files& files = TheFiles();
  const QString path = files.paths[reader];
  const double bytes = static_cast<double>(QFile(path).size());
  double cpu = 0, mainCpu = 0, wall = 0, peak = 0, kept = 0, specimens = 0, messages = 0;
  for (auto _ : state) {
    files.dialogs.messages.clear();
    auto w = std::make_unique<CollectionStore>();
    w->TakeSettingsFromApp();
    malloc_trim(0);
    const double before = StatusMiB("VmRSS");
    ResetPeak();
    const double c0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID), m0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const auto t0 = std::chrono::steady_clock::now();
    {
      Exchange::ImportFrame f(*w);
      f.ReadWhole(EntryPoint(reader), path);
    }
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - c0;
    mainCpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - m0;
    peak = StatusMiB("VmHWM") - before;
    kept = StatusMiB("VmRSS") - before;
    specimens = static_cast<double>(w->gnspec);
    messages = static_cast<double>(files.dialogs.messages.size());
    w.reset();
    malloc_trim(0);
  }
  if (messages > 0) std::fprintf(stderr, "%s: %s\n", FileName(reader), qPrintable(files.dialogs.messages.join('\n')));
  gCpuPerByte[reader] = bytes > 0 ? cpu / bytes : 0;
  state.counters["cpu_s"] = cpu;
  state.counters["main_cpu_s"] = mainCpu;
  state.counters["wall_s"] = wall;
  state.counters["file_MB"] = bytes / 1e6;
  state.counters["cpu_s_per_MB"] = bytes > 0 ? cpu / (bytes / 1e6) : 0;
  state.counters["peak_MiB"] = peak;
  state.counters["kept_MiB"] = kept;
  state.counters["specimens"] = specimens;
  state.counters["messages"] = messages;
}

void BM_Quorvel5OverCgats17(benchmark::State& state) {
  for (auto _ : state) {
  }
  if (!gCpuPerByte.count(Reader::Quorvel5) || !gCpuPerByte.count(Reader::Cgats17) ||
      gCpuPerByte[Reader::Cgats17] <= 0) {
    state.SkipWithError("needs the Cgats17 and Quorvel5 imports of this run");
    return;
  }
  state.counters["cpu_per_byte_ratio"] = gCpuPerByte[Reader::Quorvel5] / gCpuPerByte[Reader::Cgats17];
}

}  // namespace

BENCHMARK_CAPTURE(BM_Import, Cgats17, Reader::Cgats17)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, XRite, Reader::XRite)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, Quorvel5, Reader::Quorvel5)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, Quorvel3, Reader::Quorvel3)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import, MeasureTool, Reader::MeasureTool)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quorvel5OverCgats17)->Iterations(1);
