// SPDX-License-Identifier: MIT
// The calculator on 100,000 specimens, offscreen, beside the import of the
// same 100,000: File > Import of a CGATS.17 file of 100,000 reflectance
// spectra (380-730 nm by 10 nm), all of its rows dropped on List 1 and the
// first of them on List 2, then Calculate for "Normalize" by "Maximum",
// "Scale by" 2.5 and "Add" (100,000 × 1), each into a new collection window
// in front, which is then closed without saving. Each action runs through
// the window's own handlers, followed by what the event loop does next (the
// rows joining the list, the paints), and is measured as the main thread's
// CPU time (cpu_ms), every thread's (process_cpu_ms), its wall time and the
// most memory it held beyond what the process held before it (peak_MiB).
//
// Target, on an idle machine: each operation's cpu_ms (and process_cpu_ms)
// within 1.5 times the import's (cpu_over_import, process_cpu_over_import at
// most 1.5), with no more peak memory than before. results_digest_hi/lo: a
// digest of every field but AcquireDate of every result, with its row's
// cells and colour box, in the order the collection holds them; a change of
// the run that changes no result leaves it as it was.
//
// The benchmarks depend on each other and run in the order registered.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <cstdint>
#include <cstring>
#include <string>

#include "../tests/tools/specimen_fields.h"
#include "app/app.h"
#include "app/app_qt.h"
#include "collection/win_collection.h"
#include "measured_action.h"
#include "platform/recording_dialogs.h"
#include "tools/win_calculate.h"
#include "windows_app.h"

namespace {

constexpr int kCount = 100000;

using Bench::Dialogs;
using Bench::Folder;

WinCollection* gImported = nullptr;
Bench::Measure gImport;

void Counters(benchmark::State& state, const Bench::Measure& m) {
  state.counters["cpu_ms"] = m.cpu;
  state.counters["process_cpu_ms"] = m.processCpu;
  state.counters["wall_ms"] = m.wall;
  state.counters["peak_MiB"] = m.peak;
  state.counters["longest_ms"] = m.longest;
}

void BM_Import(benchmark::State& state) {
  Bench::WindowsApp();
  Dialogs();
  const QString path = Folder().filePath(QStringLiteral("large.txt"));
  Bench::WriteLargeCgatsFile(path, kCount);
  for (auto _ : state) {
    Dialogs().openAnswers.push_back(path);
    gImport = Bench::Timed([] { App::ImportFile_Action(); });
    gImported = App::GetFrontDocWindow();
  }
  Counters(state, gImport);
  state.counters["specimens"] = gImported ? static_cast<double>(gImported->LstId.RowCount()) : 0.0;
}
BENCHMARK(BM_Import)->Iterations(1)->Unit(benchmark::kMillisecond);

// The calculator with every imported row on List 1 and the first on List 2.
WinCalculate* Calculator(benchmark::State& state) {
  if (!gImported) {
    state.SkipWithError("the import did not run");
    return nullptr;
  }
  if (WinCalculate* w = WinCalculate::Existing()) return w;
  WinCalculate* w = WinCalculate::Instance();
  AppWindows::BringToFront(gImported);
  QString all;
  for (int i = 0; i < kCount; ++i) all += (i ? QStringLiteral("\t") : QString()) + QString::number(i);
  w->Lst1_DropObject(all);
  w->Lst2_DropObject(QStringLiteral("0"));
  Bench::Settle();
  return w;
}

// FNV-1a, eight bytes at a time, over every field of every result, its
// row's cells and colour box.
std::uint64_t Digest(const WinCollection& c) {
  std::uint64_t h = 1469598103934665603ull;
  auto add = [&h](const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, p + i, 8);
      h = (h ^ word) * 1099511628211ull;
    }
    for (; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  };
  for (std::int64_t row = 0; row < c.LstId.RowCount(); ++row) {
    const std::string fields = SpecimenFields::AllButDate(*c.spec(c.LstId.StoreIndex(row)));
    add(fields.data(), fields.size());
    for (std::int64_t col = 0; col < c.LstId.ColumnCount(); ++col) {
      const std::string cell = c.LstId.Cell(row, col);
      add(cell.data(), cell.size() + 1);
    }
    const Picture box = c.LstId.RowPicture(row);
    add(box.argb.data(), box.argb.size() * sizeof(std::uint32_t));
  }
  return h;
}

enum class Op { NormalizeByMaximum, ScaleBy, Add };

void BM_Calculate(benchmark::State& state, Op op) {
  WinCalculate* w = Calculator(state);
  if (!w) return;
  switch (op) {
    case Op::NormalizeByMaximum:
      w->PopOp1->setCurrentIndex(5);
      w->PopNorm->setCurrentText(QStringLiteral("Maximum"));
      break;
    case Op::ScaleBy:
      w->PopOp1->setCurrentIndex(6);
      w->FldVal1->setText(QStringLiteral("2.5"));
      break;
    case Op::Add: w->PopOp1->setCurrentIndex(0); break;
  }
  Bench::Measure m;
  double results = 0;
  std::uint64_t digest = 0;
  for (auto _ : state) {
    App::FileNew_Action();
    WinCollection* target = App::GetFrontDocWindow();
    AppWindows::BringToFront(target);
    Bench::Settle();
    m = Bench::Timed([w] { w->BtnCalculate_Action(); });
    results = static_cast<double>(target->LstId.RowCount());
    digest = Digest(*target);
    Dialogs().questionAnswers.push_back(DialogButton::Alternate);
    App::CloseThisWindow(target);
    Dialogs().questionAnswers.clear();
    Bench::Settle();
  }
  Counters(state, m);
  state.counters["results"] = results;
  state.counters["import_cpu_ms"] = gImport.cpu;
  state.counters["cpu_over_import"] = gImport.cpu > 0 ? m.cpu / gImport.cpu : 0.0;
  state.counters["process_cpu_over_import"] = gImport.processCpu > 0 ? m.processCpu / gImport.processCpu : 0.0;
  state.counters["results_digest_hi"] = static_cast<double>(digest >> 32);
  state.counters["results_digest_lo"] = static_cast<double>(digest & 0xFFFFFFFFu);
  state.counters["messages"] = static_cast<double>(Dialogs().messages.size());
}
BENCHMARK_CAPTURE(BM_Calculate, NormalizeByMaximum, Op::NormalizeByMaximum)
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Calculate, ScaleBy, Op::ScaleBy)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Calculate, AddOneSpecimen, Op::Add)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
