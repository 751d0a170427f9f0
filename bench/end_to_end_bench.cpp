// Whole work, as the user meets it, beside the best free tool on the same work.
//
// EndToEnd/Cgats10000: ten thousand reflectance spectra (41 values, 380-780 nm
// by 10 nm) read from a CGATS.17 file through the real importer into a
// collection store, every specimen resampled and computed (XYZ, L*a*b* and
// the rest); peak_MiB is the peak resident memory of the whole process
// (getrusage). EndToEnd/Cgats10000To730nm: the same with 36 values, 380-730 nm
// by 10 nm, as many instruments measure (the grid beyond holds 0). The same
// spectra are written beside each as a .ti3 for ArgyllCMS, so the two can be
// timed interleaved on one machine (each in its own process):
//   end_to_end_bench --benchmark_filter=EndToEnd/Cgats10000To730nm --benchmark_min_time=0
//   spec2cie -n -i D65 -o 1931_2 <dir>/spectra10000_730.ti3 <dir>/out.ti3
// The files go to $QUORVEL_BENCH_DIR (default /tmp/quorvel_bench) and are made
// once, so the process that is timed only reads them.
//
// EndToEnd/Cgats10000/spec2cie/pairs:15 (and .../Cgats10000To730nm/...): the
// two side by side, each a whole process of its own, in pairs run one after
// the other (which goes first alternates), each pair's ratio of spec2cie's
// time to this program's, wall and CPU (user + system, getrusage of the child):
// wall_ratio and cpu_ratio are the medians of the pairs' ratios, the _ms
// counters each side's median, load1 the load average before and after. Three
// runs of 15 pairs, on a machine that is otherwise idle (a loaded machine
// slows spec2cie more than this program and flatters the ratio):
//   end_to_end_bench --benchmark_filter=spec2cie
//
// OpenV50Memory/n/values: the memory a version-50 file of n specimens of
// 36 values (10 nm) or 401 (the 1 nm grid itself) takes
// once opened (kept, from the heap) and at its peak (resident, getrusage),
// per specimen and as a multiple of the file's size.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <QString>

#include "../tests/collection/colour_setup.h"
#include "collection/collection_file.h"
#include "collection/collection_store.h"
#include "exchange/cgats_exchange.h"
#include "exchange/exchange_frame.h"

namespace {

constexpr int kSpectra = 10000;
// 380-780 nm by 10 nm, the whole grid; 380-730 nm by 10 nm.
constexpr int kBands = 41;
constexpr int kBandsTo730 = 36;

double PeakResidentMiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

// A smooth reflectance curve per sample, different for every sample, over
// 380-780 nm (band k at 380 + 10 k nm).
double Reflectance(int sample, int band) {
  const double x = static_cast<double>(band) / (kBands - 1);
  const double a = 0.05 + 0.9 * ((sample * 37) % 101) / 100.0;
  const double b = ((sample * 53) % 97) / 97.0;
  return a * (0.3 + 0.7 * (0.5 + 0.5 * std::sin(6.0 * x + 6.28 * b)));
}

std::filesystem::path BenchDir() {
  const char* d = std::getenv("QUORVEL_BENCH_DIR");
  std::filesystem::path p = d && *d ? d : "/tmp/quorvel_bench";
  std::filesystem::create_directories(p);
  return p;
}

// The file name of the spectra of `bands` values: spectra10000 for the whole
// grid, spectra10000_730 for 380-730 nm.
std::string SpectraName(int bands) {
  return bands == kBands ? "spectra10000" : "spectra10000_" + std::to_string(380 + 10 * (bands - 1));
}

// The CGATS.17 file the importer reads: SAMPLE_ID, then a wavelength and a
// percentage per band.
std::filesystem::path CgatsFile(int bands) {
  const auto path = BenchDir() / (SpectraName(bands) + ".cgats");
  if (std::filesystem::exists(path)) return path;
  const auto part = path.string() + ".part";
  {
    std::ofstream o(part, std::ios::binary);
    o << "CGATS.17\r\nORIGINATOR\t\"bench\"\r\nNUMBER_OF_FIELDS\t" << 1 + 2 * bands << "\r\nBEGIN_DATA_FORMAT\r\nSAMPLE_ID";
    for (int k = 0; k < bands; ++k) o << "\tSPECTRAL_NM\tSPECTRAL_PCT";
    o << "\r\nEND_DATA_FORMAT\r\nNUMBER_OF_SETS\t" << kSpectra << "\r\nBEGIN_DATA\r\n";
    char buf[64];
    for (int s = 0; s < kSpectra; ++s) {
      o << s + 1;
      for (int k = 0; k < bands; ++k) {
        std::snprintf(buf, sizeof buf, "\t%d\t%.4f", 380 + 10 * k, 100.0 * Reflectance(s, k));
        o << buf;
      }
      o << "\r\n";
    }
    o << "END_DATA\r\n";
  }
  std::filesystem::rename(part, path);
  return path;
}

// The same spectra as ArgyllCMS reads them (CTI3, SPEC_nnn fields in percent).
std::filesystem::path Ti3File(int bands) {
  const auto path = BenchDir() / (SpectraName(bands) + ".ti3");
  if (std::filesystem::exists(path)) return path;
  const auto part = path.string() + ".part";
  {
    std::ofstream o(part, std::ios::binary);
    o << "CTI3\n\nDESCRIPTOR \"bench\"\nORIGINATOR \"bench\"\nDEVICE_CLASS \"OUTPUT\"\nCOLOR_REP \"RGB_LAB\"\n"
      << "SPECTRAL_BANDS \"" << bands << "\"\nSPECTRAL_START_NM \"380.000000\"\nSPECTRAL_END_NM \""
      << 380 + 10 * (bands - 1) << ".000000\"\n"
      << "SPECTRAL_NORM \"100.000000\"\n\nNUMBER_OF_FIELDS " << 4 + bands << "\nBEGIN_DATA_FORMAT\n"
      << "SAMPLE_ID RGB_R RGB_G RGB_B";
    for (int k = 0; k < bands; ++k) o << " SPEC_" << 380 + 10 * k;
    o << "\nEND_DATA_FORMAT\n\nNUMBER_OF_SETS " << kSpectra << "\nBEGIN_DATA\n";
    char buf[64];
    for (int s = 0; s < kSpectra; ++s) {
      o << s + 1 << " 0 0 0";
      for (int k = 0; k < bands; ++k) {
        std::snprintf(buf, sizeof buf, " %.4f", 100.0 * Reflectance(s, k));
        o << buf;
      }
      o << "\n";
    }
    o << "END_DATA\n";
  }
  std::filesystem::rename(part, path);
  return path;
}

// `bands` values in each spectrum, from 380 nm by 10 nm.
void BM_EndToEndCgats10000(benchmark::State& state, int bands) {
  CollectionTest::InitColour();
  const QString path = QString::fromStdString(CgatsFile(bands).string());
  (void)Ti3File(bands);
  std::int64_t count = 0;
  for (auto _ : state) {
    CollectionStore store;
    store.TakeSettingsFromApp();
    Exchange::ImportFrame f(store);
    CgatsExchange::ImportCGATS17(f, path);
    count = store.gnspec;
    benchmark::DoNotOptimize(store.spec(count - 1)->Lstar);
  }
  if (count != kSpectra) state.SkipWithError("the importer did not read every spectrum");
  state.counters["peak_MiB"] = PeakResidentMiB();
  state.SetItemsProcessed(state.iterations() * kSpectra);
}
BENCHMARK_CAPTURE(BM_EndToEndCgats10000, whole_grid, kBands)
    ->Name("EndToEnd/Cgats10000")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EndToEndCgats10000, to_730nm, kBandsTo730)
    ->Name("EndToEnd/Cgats10000To730nm")
    ->Unit(benchmark::kMillisecond);

extern "C" char** environ;

double Median(std::vector<double> x) {
  std::sort(x.begin(), x.end());
  if (x.empty()) return 0.0;
  const std::size_t h = x.size() / 2;
  return x.size() % 2 ? x[h] : (x[h - 1] + x[h]) / 2.0;
}

double Load1() {
  double l[1] = {0.0};
  return getloadavg(l, 1) == 1 ? l[0] : -1.0;
}

struct Run {
  bool ok = false;
  double wallMs = 0.0, cpuMs = 0.0;
};

// The program at argv[0] (looked up on PATH) as a process of its own, its
// output dropped: its wall time and the CPU time of the process and its threads.
Run TimeProcess(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t io;
  posix_spawn_file_actions_init(&io);
  posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
  Run r;
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &io, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&io);
  if (spawned != 0) return r;
  int status = 0;
  rusage u{};
  if (wait4(pid, &status, 0, &u) != pid) return r;
  const auto t1 = std::chrono::steady_clock::now();
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  r.wallMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
  r.cpuMs = 1e3 * (static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
                   1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec));
  return r;
}

// The whole import in a process of its own (this program, running the row
// `row` once) beside `spec2cie -n -i D65 -o 1931_2` on the same spectra.
void BM_EndToEndBesideSpec2cie(benchmark::State& state, int bands, const char* row) {
  const std::string cgats = CgatsFile(bands).string();
  const std::string ti3 = Ti3File(bands).string();
  const std::string out = (BenchDir() / (SpectraName(bands) + "_spec2cie.ti3")).string();
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::vector<std::string> ours = {self, std::string("--benchmark_filter=^") + row + "$",
                                         "--benchmark_min_time=0"};
  const std::vector<std::string> theirs = {"spec2cie", "-n", "-i", "D65", "-o", "1931_2", ti3, out};
  const std::int64_t pairs = state.range(0);
  std::vector<double> wallRatio, cpuRatio, ourWall, ourCpu, theirWall, theirCpu;
  const double loadBefore = Load1();
  for (auto _ : state) {
    for (std::int64_t p = 0; p < pairs; ++p) {
      Run a, b;
      if (p % 2 == 0) {
        a = TimeProcess(ours);
        b = TimeProcess(theirs);
      } else {
        b = TimeProcess(theirs);
        a = TimeProcess(ours);
      }
      if (!a.ok || !b.ok) {
        state.SkipWithError(a.ok ? "spec2cie did not run (is ArgyllCMS installed?)" : "the import did not run");
        return;
      }
      ourWall.push_back(a.wallMs);
      ourCpu.push_back(a.cpuMs);
      theirWall.push_back(b.wallMs);
      theirCpu.push_back(b.cpuMs);
      wallRatio.push_back(b.wallMs / a.wallMs);
      cpuRatio.push_back(b.cpuMs / a.cpuMs);
    }
  }
  state.counters["wall_ratio"] = Median(wallRatio);
  state.counters["cpu_ratio"] = Median(cpuRatio);
  state.counters["wall_ratio_min"] = *std::min_element(wallRatio.begin(), wallRatio.end());
  state.counters["cpu_ratio_min"] = *std::min_element(cpuRatio.begin(), cpuRatio.end());
  state.counters["ours_wall_ms"] = Median(ourWall);
  state.counters["ours_cpu_ms"] = Median(ourCpu);
  state.counters["spec2cie_wall_ms"] = Median(theirWall);
  state.counters["spec2cie_cpu_ms"] = Median(theirCpu);
  state.counters["load1_before"] = loadBefore;
  state.counters["load1_after"] = Load1();
}
BENCHMARK_CAPTURE(BM_EndToEndBesideSpec2cie, whole_grid, kBands, "EndToEnd/Cgats10000")
    ->Name("EndToEnd/Cgats10000/spec2cie")
    ->ArgName("pairs")
    ->Arg(15)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EndToEndBesideSpec2cie, to_730nm, kBandsTo730, "EndToEnd/Cgats10000To730nm")
    ->Name("EndToEnd/Cgats10000To730nm/spec2cie")
    ->ArgName("pairs")
    ->Arg(15)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

// One record written n times: making the file takes no memory worth
// speaking of, so the peak that follows is the opening's own.
// values 36: 380-730 nm by 10 nm; 401: the 380-780 nm grid itself.
std::string V50File(std::int64_t n, std::int64_t values) {
  Specimen s;
  s.Id1 = "Patch";
  s.Type = 3;
  s.DataStart = 380;
  s.DataInc = values == 401 ? 1 : 10;
  s.NumData = values;
  s.DataEnd = s.DataStart + s.DataInc * (values - 1);
  for (std::int64_t j = 0; j < values; ++j)
    s.DataOriginal(j) = Reflectance(7, static_cast<int>(j * s.DataInc / 10));
  return CollectionFile::EncodeV50("bench", std::vector<const Specimen*>(static_cast<std::size_t>(n), &s));
}

void BM_OpenV50Memory(benchmark::State& state) {
  CollectionTest::InitColour();
  const std::int64_t n = state.range(0);
  const std::string file = V50File(n, state.range(1));
  // Google Benchmark calls this more than once; the peak before the first
  // opening of the process is the base of every rise.
  malloc_trim(0);
  static const double peakBefore = PeakResidentMiB();
  double kept = 0, peak = 0;
  for (auto _ : state) {
    const std::size_t before = mallinfo2().uordblks;
    CollectionStore store;
    store.TakeSettingsFromApp();
    if (!store.OpenCollectionData(file.data(), file.size(), "bench.quorvel")) state.SkipWithError("open failed");
    kept = static_cast<double>(mallinfo2().uordblks - before);
    peak = std::max(peak, (PeakResidentMiB() - peakBefore) * 1024.0 * 1024.0);
    benchmark::DoNotOptimize(store.gnspec);
  }
  state.counters["kept_B_per_specimen"] = kept / static_cast<double>(n);
  state.counters["peak_rise_B_per_specimen"] = peak / static_cast<double>(n);
  state.counters["file_B_per_specimen"] = static_cast<double>(file.size()) / static_cast<double>(n);
  state.counters["kept_over_file"] = kept / static_cast<double>(file.size());
  state.counters["peak_over_file"] = peak / static_cast<double>(file.size());
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_OpenV50Memory)->Args({1000, 36})->Args({10000, 36})->Args({10000, 401})->Unit(benchmark::kMillisecond);

}  // namespace
