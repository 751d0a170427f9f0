// SPDX-License-Identifier: MIT
#pragma once
// What the benchmarks of the program's windows measure of one action: the
// main thread's CPU time and every thread's, the wall time, the most memory
// held beyond what the process held before (sampled every millisecond), and
// the longest the event loop went without a turn; the large CGATS.17 file
// of reflectance spectra that several of them import; and the recorded
// dialogs and temporary folder that such a program's actions share.
#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/recording_dialogs.h"

namespace Bench {

inline double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Every thread of the process together.
inline double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

inline double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The resident memory's highest point while an action runs, read every
// millisecond by a thread of its own.
class PeakSampler {
 public:
  PeakSampler() : start_(ResidentMiB()), peak_(start_) {
    thread_ = std::thread([this] {
      while (!stop_) {
        const double r = ResidentMiB();
        double p = peak_.load();
        while (r > p && !peak_.compare_exchange_weak(p, r)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  ~PeakSampler() { Stop(); }
  double Stop() {
    if (thread_.joinable()) {
      stop_ = true;
      thread_.join();
    }
    return std::max(peak_.load(), ResidentMiB()) - start_;
  }

 private:
  double start_;
  std::atomic<double> peak_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The longest the event loop went without a turn: a zero timer that sets
// itself again notes the time of every turn.
class LoopWatch {
 public:
  LoopWatch() {
    last_ = Clock::now();
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Turn(); });
    timer_.start();
  }
  double LongestMs() {
    Turn();
    return longest_;
  }
  // The main thread's CPU time between two turns as well: on a busy
  // machine the wall time of a stretch says more about the others' work.
  double LongestCpuMs() const { return longestCpu_; }

 private:
  using Clock = std::chrono::steady_clock;
  void Turn() {
    const auto now = Clock::now();
    longest_ = std::max(longest_, std::chrono::duration<double, std::milli>(now - last_).count());
    last_ = now;
    const double cpu = ThreadCpuMs();
    longestCpu_ = std::max(longestCpu_, cpu - lastCpu_);
    lastCpu_ = cpu;
  }
  QTimer timer_;
  Clock::time_point last_;
  double longest_ = 0;
  double lastCpu_ = ThreadCpuMs(), longestCpu_ = 0;
};

struct Measure {
  double cpu = 0, wall = 0, peak = 0, longest = 0, longestCpu = 0;
  double processCpu = 0;  // every thread's
};

// What the event loop does after the action: every posted event, the
// deferred deletions and the paints of what changed (the offscreen screen
// paints shown windows as a real one does) among them.
inline void Settle() {
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

template <class F>
Measure Timed(F&& action) {
  malloc_trim(0);
  PeakSampler sampler;
  LoopWatch watch;
  const double cpu0 = ThreadCpuMs();
  const double process0 = ProcessCpuMs();
  const auto wall0 = std::chrono::steady_clock::now();
  action();
  Settle();
  Measure m;
  m.wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count();
  m.cpu = ThreadCpuMs() - cpu0;
  // The memory sampler's thread counts here too, alike for every action.
  m.processCpu = ProcessCpuMs() - process0;
  m.longest = watch.LongestMs();
  m.longestCpu = watch.LongestCpuMs();
  m.peak = sampler.Stop();
  return m;
}

// The dialogs of every action, recorded instead of shown: made at the first
// call and kept to the end of the program.
inline RecordingDialogs& Dialogs() {
  static RecordingDialogs* d = new RecordingDialogs();
  return *d;
}

// The folder of the files the actions write and read, removed with them when
// the benchmark ends (a run may write some 80 MB).
inline QTemporaryDir& Folder() {
  static QTemporaryDir d;
  return d;
}

inline double Median(std::vector<double> x) {
  std::sort(x.begin(), x.end());
  return x.empty() ? 0.0 : x[x.size() / 2];
}

// A CGATS.17 file of `count` smooth reflectance curves in percent, 380 to
// 730 nm by 10 nm (36 values), 97 different ones in turn, as an
// instrument's software writes them.
inline constexpr int kLargeCgatsValues = 36;
inline void WriteLargeCgatsFile(const QString& path, int count) {
  constexpr int kValues = kLargeCgatsValues;
  std::ofstream out(path.toStdString(), std::ios::binary);
  out << "CGATS.17\r\nORIGINATOR\t\"Bench\"\r\nCREATED\t\"2026-12-18\"\r\nNUMBER_OF_FIELDS\t" << 1 + 2 * kValues
      << "\r\nBEGIN_DATA_FORMAT\r\nSAMPLE_ID";
  for (int j = 0; j < kValues; ++j) out << "\tSPECTRAL_NM\tSPECTRAL_PCT";
  out << "\r\nEND_DATA_FORMAT\r\nNUMBER_OF_SETS\t" << count << "\r\nBEGIN_DATA\r\n";
  char cell[32];
  for (int i = 0; i < count; ++i) {
    const int k = i % 97;
    const double a = 0.05 + 0.9 * static_cast<double>((k * 37) % 101) / 100.0;
    out << "\"S" << i << '"';
    for (int j = 0; j < kValues; ++j) {
      const double v = 100.0 * a * (0.3 + 0.35 * (1 + std::sin(6.0 * j / 35.0 + 0.0648 * k)));
      std::snprintf(cell, sizeof cell, "\t%d\t%.4f", 380 + 10 * j, v);
      out << cell;
    }
    out << "\r\n";
  }
  out << "END_DATA\r\n";
}

}  // namespace Bench
