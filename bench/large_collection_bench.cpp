// SPDX-License-Identifier: MIT
// A collection of 100,000 reflectance spectra (380-730 nm by 10 nm, 36
// values), offscreen, as a user works with it: File > Import of its CGATS
// file, Select All, a click in the full selection, a sort by a column
// heading, Copy of all, Paste of them into a new collection, closing that
// one without saving, two searches with two references, deleting half, and
// opening the collection saved; and opening a file of 10,000 spectra of 401
// values; then File > Export of the collection in each format, File > Import
// of its exports, and 200 references searched in four such collections, then
// beside a careful loop on one thread over the same pairs. Each action is run
// through the window's own handlers, followed by what the event loop does
// next (posted events, the paint of the collection window with its panels and
// graphs), and measured as the main thread's CPU time and its wall time.
//
// Target for every action: under 1 s of the main thread on an idle machine;
// the import of the text file, the paste of 100,000 records and the opening
// of the collection saved (which read and compute every spectrum) show their
// progress window drawn and keep the windows repainting instead, so their
// longest_ms stays under 1 s (the opening's and the import's well under: they
// let the loop turn every sixth of a second or so, their rows joining the list
// included). Copy of all: clearly faster (wall) than the save of the same
// collection (save_wall_ms of the same run, on an idle and on a busy machine),
// its memory the clipboard's text (peak_MiB about text_MiB); its cpu_ms is the
// main thread's share of the writing, which it does beside its helper
// threads. Searches: the repeated one keeps
// no copy of the spectra (repeated_peak_MiB far below their 306 MiB). longest_ms is the longest the
// event loop waited between two of its turns during the action (the import
// and the opening let it run while they work). peak_MiB: the most memory
// (resident) the action held beyond what the process held before it;
// import target at most 500 MiB; opening at most 4 times the file's size
// (peak_over_file); an export at most 4 times the size of the file it writes.
// longest_cpu_ms: the most CPU time the main thread spent between two turns
// of the event loop (what a busy machine does not inflate). The choice of an
// illuminant in the inspector, which computes every colour twice, shows its
// progress (progress_shown 1) and keeps its longest_ms under 1 s; a click on
// the collection after a window of another surround computes nothing
// (BM_ActivateAfterAnotherSurround, well under 10 ms). Each figure is
// the median of the action's rounds; run the program a few times on a loaded
// machine and take medians again.
//
// The benchmarks depend on each other's results and run in the order they
// are registered (do not filter them; the exports, the imports of the
// exports and the search of many references need only the import:
// --benchmark_filter='BM_Import|BM_Export|BM_SearchManyReferences').
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../tests/collection/colour_setup.h"
#include "careful_search_loop.h"
#include "measured_action.h"
#include "app/app.h"
#include "app/app_qt.h"
#include "app/list_copy_paste.h"
#include "app/shell_windows.h"
#include "app/window_links.h"
#include "colour/colour_module.h"
#include "collection/collection_file.h"
#include "collection/win_collection.h"
#include "collection/win_collection_inspector.h"
#include "difference/win_difference.h"
#include "windows_app.h"
#include "platform/recording_dialogs.h"
#include "platform/text.h"
#include "tools/win_search.h"

namespace {

constexpr int kCount = 100000;

QApplication& App() { return Bench::WindowsApp(); }

using Bench::Dialogs;
using Bench::Folder;

// A CGATS.17 file of kCount smooth reflectance curves in percent.
QString WriteCgatsFile() {
  const QString path = Folder().filePath(QStringLiteral("large.txt"));
  Bench::WriteLargeCgatsFile(path, kCount);
  return path;
}

using Bench::ProcessCpuMs;
using Bench::ThreadCpuMs;

using Bench::Measure;
using Bench::Median;
using Bench::Settle;
using Bench::Timed;

void Report(benchmark::State& state, const std::vector<Measure>& rounds) {
  std::vector<double> cpu, wall, peak, longest, longestCpu;
  for (const Measure& m : rounds) {
    cpu.push_back(m.cpu);
    wall.push_back(m.wall);
    peak.push_back(m.peak);
    longest.push_back(m.longest);
    longestCpu.push_back(m.longestCpu);
  }
  state.counters["cpu_ms"] = Median(cpu);
  state.counters["wall_ms"] = Median(wall);
  state.counters["longest_ms"] = Median(longest);
  state.counters["longest_cpu_ms"] = Median(longestCpu);
  state.counters["peak_MiB"] = Median(peak);
}

WinCollection* gImported = nullptr;

WinCollection& Imported(benchmark::State& state) {
  if (!gImported) state.SkipWithError("the import did not run");
  return *gImported;
}

void SelectAll(WinCollection& c) { c.LstIdView->selectAll(); }

// A press and release of the left button on a row, as the mouse makes it.
void Click(WinCollection& c, int row) {
  QTreeWidget* v = c.LstIdView;
  QTreeWidgetItem* it = v->topLevelItem(row);
  v->scrollToItem(it);
  const QPoint at = v->visualItemRect(it).center();
  QWidget* port = v->viewport();
  const QPointF local(at), global(port->mapToGlobal(at));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(port, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(port, &release);
}

void BM_Import(benchmark::State& state) {
  App();
  Dialogs();
  const QString path = WriteCgatsFile();
  std::vector<Measure> rounds;
  for (auto _ : state) {
    Dialogs().openAnswers.push_back(path);
    rounds.push_back(Timed([] { App::ImportFile_Action(); }));
    gImported = App::GetFrontDocWindow();
    if (gImported) {
      AppWindows::BringToFront(gImported);
      Settle();
    }
  }
  Report(state, rounds);
  state.counters["file_MiB"] = static_cast<double>(QFile(path).size()) / (1024.0 * 1024.0);
  state.counters["specimens"] = gImported ? static_cast<double>(gImported->LstId.RowCount()) : 0.0;
  state.counters["messages"] = static_cast<double>(Dialogs().messages.size());
}
BENCHMARK(BM_Import)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SelectAll(benchmark::State& state) {
  WinCollection& c = Imported(state);
  std::vector<Measure> rounds;
  for (auto _ : state) {
    for (int round = 0; round < 5; ++round) {
      Click(c, 0);
      Settle();
      rounds.push_back(Timed([&c] { SelectAll(c); }));
    }
  }
  Report(state, rounds);
  state.counters["selected"] = static_cast<double>(c.LstId.SelCount());
}
BENCHMARK(BM_SelectAll)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ClickInFullSelection(benchmark::State& state) {
  WinCollection& c = Imported(state);
  std::vector<Measure> rounds;
  for (auto _ : state) {
    for (int round = 0; round < 5; ++round) {
      SelectAll(c);
      Settle();
      rounds.push_back(Timed([&c] { Click(c, 3); }));
    }
  }
  Report(state, rounds);
  state.counters["selected"] = static_cast<double>(c.LstId.SelCount());
}
BENCHMARK(BM_ClickInFullSelection)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SortByHeading(benchmark::State& state) {
  WinCollection& c = Imported(state);
  std::vector<Measure> rounds;
  for (auto _ : state) {
    // Id1, in turn descending and ascending.
    for (int round = 0; round < 5; ++round)
      rounds.push_back(Timed([&c] { emit c.LstIdView->header()->sectionClicked(1); }));
  }
  Report(state, rounds);
}
BENCHMARK(BM_SortByHeading)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CopyAll(benchmark::State& state) {
  WinCollection& c = Imported(state);
  std::vector<Measure> rounds;
  for (auto _ : state) {
    for (int round = 0; round < 3; ++round) {
      SelectAll(c);
      Settle();
      QApplication::clipboard()->clear();
      rounds.push_back(Timed([&c] { c.LstIdView->EditCopy_Action(); }));
    }
  }
  Report(state, rounds);
  const QMimeData* copied = QApplication::clipboard()->mimeData();
  state.counters["text_MiB"] =
      copied ? static_cast<double>(copied->data(QStringLiteral("text/plain")).size()) / (1024.0 * 1024.0) : 0.0;
}
BENCHMARK(BM_CopyAll)->Iterations(1)->Unit(benchmark::kMillisecond);

WinCollection* gPasted = nullptr;

void BM_PasteAll(benchmark::State& state) {
  Imported(state);
  std::vector<Measure> rounds;
  for (auto _ : state) {
    App::FileNew_Action();
    WinCollection* target = App::GetFrontDocWindow();
    AppWindows::BringToFront(target);
    Settle();
    rounds.push_back(Timed([target] { target->LstIdView->EditPaste_Action(); }));
    gPasted = target;
  }
  Report(state, rounds);
  state.counters["specimens"] = gPasted ? static_cast<double>(gPasted->LstId.RowCount()) : 0.0;
}
BENCHMARK(BM_PasteAll)->Iterations(1)->Unit(benchmark::kMillisecond);

// The pasted collection of 100,000, closed with "Do Not Save".
void BM_CloseDoNotSave(benchmark::State& state) {
  if (!gPasted) state.SkipWithError("the paste did not run");
  std::vector<Measure> rounds;
  for (auto _ : state) {
    Dialogs().questionAnswers.push_back(DialogButton::Alternate);
    WinCollection* w = gPasted;
    rounds.push_back(Timed([w] { App::CloseThisWindow(w); }));
    gPasted = nullptr;
  }
  Report(state, rounds);
}
BENCHMARK(BM_CloseDoNotSave)->Iterations(1)->Unit(benchmark::kMillisecond);

// Two references searched in the imported collection: the first search after
// the search window opened, then the second and the third as they stand.
void BM_Search(benchmark::State& state) {
  WinCollection& c = Imported(state);
  AppWindows::BringToFront(&c);
  auto* search = qobject_cast<WinSearch*>(WindowLinks::WinSearch());
  search->show();
  Settle();
  search->AddSpecimen(*c.spec(0));
  search->AddSpecimen(*c.spec(5));
  std::vector<Measure> first, repeated;
  for (auto _ : state) {
    first.push_back(Timed([search] { search->BtnSearch_Action(); }));
    for (int round = 0; round < 2; ++round) repeated.push_back(Timed([search] { search->BtnSearch_Action(); }));
  }
  Report(state, first);
  state.counters["first_cpu_ms"] = first[0].cpu;
  state.counters["first_kept_MiB"] = first[0].peak;
  std::vector<double> cpu, wall, peak;
  for (const Measure& m : repeated) {
    cpu.push_back(m.cpu);
    wall.push_back(m.wall);
    peak.push_back(m.peak);
  }
  state.counters["repeated_cpu_ms"] = Median(cpu);
  state.counters["repeated_wall_ms"] = Median(wall);
  state.counters["repeated_peak_MiB"] = Median(peak);
  state.counters["matches"] = static_cast<double>(search->matches(0)->Metric1.Count());
  search->close();
  Settle();
}
BENCHMARK(BM_Search)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DeleteHalf(benchmark::State& state) {
  WinCollection& c = Imported(state);
  std::vector<Measure> rounds;
  for (auto _ : state) {
    QTreeWidget* v = c.LstIdView;
    const int rows = v->topLevelItemCount();
    v->setCurrentItem(v->topLevelItem(0));
    QItemSelection half(v->model()->index(0, 0), v->model()->index(rows / 2 - 1, v->columnCount() - 1));
    v->selectionModel()->select(half, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    Settle();
    Dialogs().questionAnswers.push_back(DialogButton::Action);
    rounds.push_back(Timed([&c] { c.LstId_KeyDown(Qt::Key_Delete); }));
  }
  Report(state, rounds);
  state.counters["left"] = static_cast<double>(c.LstId.RowCount());
}
BENCHMARK(BM_DeleteHalf)->Iterations(1)->Unit(benchmark::kMillisecond);

// The imported collection saved whole and opened again from File > Open.
void BM_SaveAndOpen(benchmark::State& state) {
  Imported(state);
  const QString path = Folder().filePath(QStringLiteral("large.quorvel"));
  std::vector<Measure> save, open;
  double fileMiB = 0;
  for (auto _ : state) {
    // A fresh import of the whole file, saved: the collection of 100,000.
    Dialogs().openAnswers.push_back(Folder().filePath(QStringLiteral("large.txt")));
    Dialogs().questionAnswers.push_back(DialogButton::Alternate);
    App::CloseThisWindow(gImported);
    Settle();
    App::ImportFile_Action();
    WinCollection* w = App::GetFrontDocWindow();
    Settle();
    w->wcollectionfile = path.toStdString();
    save.push_back(Timed([w] { w->SaveCollectionV5(); }));
    App::CloseThisWindow(w);
    Settle();
    fileMiB = static_cast<double>(QFile(path).size()) / (1024.0 * 1024.0);
    Dialogs().openAnswers.push_back(path);
    open.push_back(Timed([] { App::FileOpen_Action(); }));
    gImported = App::GetFrontDocWindow();
  }
  Report(state, open);
  state.counters["save_cpu_ms"] = save[0].cpu;
  state.counters["save_wall_ms"] = save[0].wall;
  state.counters["file_MiB"] = fileMiB;
  state.counters["peak_over_file"] = open[0].peak / fileMiB;
  state.counters["specimens"] = gImported ? static_cast<double>(gImported->LstId.RowCount()) : 0.0;
}
BENCHMARK(BM_SaveAndOpen)->Iterations(1)->Unit(benchmark::kMillisecond);

// The collection inspector's list page on the collection of 100,000: three
// columns added, the first made to show a* and then b*, a sort by that
// column; then the observer 1964 10\xC2\xB0 and the illuminant D50, each of
// which computes every specimen's colour values again. Target: longest_ms
// under 1 s each (a recalculation may take longer on the whole when its
// progress is drawn and the windows repaint from half a second on).
WinCollectionInspector& Inspector(WinCollection& c) {
  AppWindows::BringToFront(&c);
  WinCollectionInspector* ins = WinCollectionInspector::Instance();
  ins->show();
  ins->SettingsPush(c);
  Settle();
  return *ins;
}

void BM_InspectorAddColumns(benchmark::State& state) {
  WinCollection& c = Imported(state);
  WinCollectionInspector& ins = Inspector(c);
  std::vector<Measure> rounds;
  for (auto _ : state) rounds.push_back(Timed([&ins] { ins.PopNCol->setCurrentIndex(3); }));
  Report(state, rounds);
  state.counters["columns"] = static_cast<double>(c.LstId.ColumnCount());
}
BENCHMARK(BM_InspectorAddColumns)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_InspectorColumnShows(benchmark::State& state) {
  WinCollection& c = Imported(state);
  WinCollectionInspector& ins = Inspector(c);
  std::vector<Measure> rounds;
  for (auto _ : state) {
    for (const char* item : {"a*", "b*"})
      rounds.push_back(Timed([&ins, item] { ins.PopCol3->setCurrentIndex(ins.PopCol3->findText(QString::fromUtf8(item))); }));
  }
  Report(state, rounds);
  state.counters["astar_cpu_ms"] = rounds[0].cpu;
  state.counters["astar_longest_ms"] = rounds[0].longest;
}
BENCHMARK(BM_InspectorColumnShows)->Iterations(1)->Unit(benchmark::kMillisecond);

// The heading of the column that shows b*, in turn descending and ascending.
void BM_SortByAddedColumn(benchmark::State& state) {
  WinCollection& c = Imported(state);
  std::vector<Measure> rounds;
  for (auto _ : state) {
    for (int round = 0; round < 3; ++round)
      rounds.push_back(Timed([&c] { emit c.LstIdView->header()->sectionClicked(2); }));
  }
  Report(state, rounds);
}
BENCHMARK(BM_SortByAddedColumn)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_InspectorObserver(benchmark::State& state) {
  WinCollection& c = Imported(state);
  WinCollectionInspector& ins = Inspector(c);
  std::vector<Measure> rounds;
  for (auto _ : state) rounds.push_back(Timed([&ins] { ins.PopObserver->setCurrentIndex(1); }));
  Report(state, rounds);
  state.counters["observer"] = static_cast<double>(c.observerindex);
}
BENCHMARK(BM_InspectorObserver)->Iterations(1)->Unit(benchmark::kMillisecond);

// The collection sorted by the added b* column (BM_SortByAddedColumn): the
// choice computes every colour twice (the RGB space it links, then the
// illuminant). progress_shown: 1 when the progress window was up at a turn
// of the event loop during the choice (it should be, past half a second).
void BM_InspectorIlluminant(benchmark::State& state) {
  WinCollection& c = Imported(state);
  WinCollectionInspector& ins = Inspector(c);
  std::vector<Measure> rounds;
  bool progressShown = false;
  for (auto _ : state) {
    QTimer everyTurn;
    everyTurn.setInterval(0);
    QObject::connect(&everyTurn, &QTimer::timeout, [&progressShown] {
      const WinProgress* p = WinProgress::Existing();
      progressShown = progressShown || (p && p->isVisible());
    });
    everyTurn.start();
    rounds.push_back(Timed([&ins] { ins.PopIlluminant->setCurrentIndex(ins.PopIlluminant->findText(QStringLiteral("D50"))); }));
  }
  Report(state, rounds);
  state.counters["illuminant"] = static_cast<double>(c.illuminantindex);
  state.counters["progress_shown"] = progressShown ? 1 : 0;
  ins.hide();
  Settle();
}
BENCHMARK(BM_InspectorIlluminant)->Iterations(1)->Unit(benchmark::kMillisecond);

// A click on the collection window after a small one of another surround
// ("dark") was in front: the activation shows the collection's surround in
// the inspector and computes nothing (a recalculation of the 100,000
// specimens before).
void BM_ActivateAfterAnotherSurround(benchmark::State& state) {
  WinCollection& c = Imported(state);
  auto* other = new WinCollection();
  other->Ccoef = 0.525, other->ChromInductFactor = 0.8, other->DegreeOfAdapt = 0.8;
  other->show();
  Settle();
  std::vector<Measure> rounds;
  for (auto _ : state) {
    other->Event_Activate();
    rounds.push_back(Timed([&c] { c.Event_Activate(); }));
  }
  Report(state, rounds);
  delete other;
  Settle();
}
BENCHMARK(BM_ActivateAfterAnotherSurround)->Iterations(1)->Unit(benchmark::kMillisecond);

// The Difference window: the first range(0) specimens of the collection
// dropped on one list (untimed, but for the figure of a drop onto an empty
// list), then as many dropped on the other. Target: the second drop under
// 1 s at 2,000 onto 2,000; at 20,000 onto 20,000 its longest_ms under 1 s.
std::string DropText(std::int64_t count) {
  std::string t;
  for (std::int64_t k = 0; k < count; ++k) t += (k ? "\t" : "") + std::to_string(k);
  return t;
}

void BM_DifferenceDrop(benchmark::State& state) {
  WinCollection& c = Imported(state);
  const std::int64_t n = state.range(0);
  const bool testsFirst = n > 2000;  // 2,000 tests onto references; 20,000 references onto tests
  std::vector<Measure> rounds;
  Measure first;
  WinDifference* d = nullptr;
  for (auto _ : state) {
    AppWindows::BringToFront(&c);
    d = WinDifference::Instance();
    d->show();
    Settle();
    const QString text = QString::fromStdString(DropText(n));
    first = Timed([d, &text, testsFirst] {
      testsFirst ? d->LstTest_DropObject(text) : d->LstReference_DropObject(text);
    });
    rounds.push_back(Timed([d, &text, testsFirst] {
      testsFirst ? d->LstReference_DropObject(text) : d->LstTest_DropObject(text);
    }));
  }
  Report(state, rounds);
  state.counters["first_drop_cpu_ms"] = first.cpu;
  state.counters["first_drop_longest_ms"] = first.longest;
  if (d) {
    state.counters["references"] = static_cast<double>(d->LstReference.RowCount());
    state.counters["tests"] = static_cast<double>(d->LstTest.RowCount());
    d->close();
    Settle();
  }
}
BENCHMARK(BM_DifferenceDrop)->Arg(2000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

// File > Open of a collection file of 10,000 spectra of 401 values (380-780
// nm by 1 nm), the opening whose memory is measured against the file's size.
void BM_Open401(benchmark::State& state) {
  App();
  const QString path = Folder().filePath(QStringLiteral("grid.quorvel"));
  {
    const std::string bytes = CollectionTest::GridCollectionFile(10000, "bench");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
      state.SkipWithError("the file could not be written");
  }
  const double fileMiB = static_cast<double>(QFile(path).size()) / (1024.0 * 1024.0);
  std::vector<Measure> open;
  WinCollection* w = nullptr;
  for (auto _ : state) {
    Dialogs().openAnswers.push_back(path);
    open.push_back(Timed([] { App::FileOpen_Action(); }));
    w = App::GetFrontDocWindow();
  }
  Report(state, open);
  state.counters["file_MiB"] = fileMiB;
  state.counters["peak_over_file"] = open[0].peak / fileMiB;
  state.counters["specimens"] = w ? static_cast<double>(w->LstId.RowCount()) : 0.0;
}
BENCHMARK(BM_Open401)->Iterations(1)->Unit(benchmark::kMillisecond);

// File > Export of the collection of 100,000 in every format, all
// specimens, through the window's members (the export dialog's choices with
// the spectrum). Targets: longest_cpu_ms under 1 s (a long export shows its
// progress and lets the windows repaint), peak_over_file at most 4.
enum class ExportFormat { Quorvel5, Quorvel3, MeasureTool, XRite, Cgats17, DataOnly };

void RunExport(WinCollection& c, ExportFormat f) {
  switch (f) {
    case ExportFormat::Quorvel5:
    case ExportFormat::Quorvel3: {
      const bool v5 = f == ExportFormat::Quorvel5;
      // All specimens, the spectrum and nothing else (the dialog's Reset).
      auto run = v5 ? &WinCollection::ExportQuorvel5 : &WinCollection::ExportQuorvel3;
      (c.*run)(true, true, false, false, false, false, false, false, false, false, false, false, false, false,
               false, false, false, false, false, false, false, false, false, false, false, false);
      break;
    }
    case ExportFormat::MeasureTool: c.ExportMeasureTool(true, false); break;
    case ExportFormat::XRite: c.ExportXRiteCGATS(true, false, QStringLiteral("Spot"), c.gnspec, 0); break;
    case ExportFormat::Cgats17: c.ExportCGATS17_ASCII(true, true, true, false, false, false, false, false); break;
    case ExportFormat::DataOnly: c.ExportDataOnly(true); break;
  }
}

void BM_Export(benchmark::State& state, ExportFormat f, const char* file) {
  WinCollection& c = Imported(state);
  AppWindows::BringToFront(&c);
  Settle();
  const QString path = Folder().filePath(QString::fromLatin1(file));
  std::vector<Measure> rounds;
  const std::size_t messages = Dialogs().messages.size();
  for (auto _ : state) {
    for (int round = 0; round < 2; ++round) {
      QFile::remove(path);
      Dialogs().saveAnswers.push_back(path);
      rounds.push_back(Timed([&c, f] { RunExport(c, f); }));
    }
  }
  Report(state, rounds);
  const double fileMiB = static_cast<double>(QFile(path).size()) / (1024.0 * 1024.0);
  state.counters["file_MiB"] = fileMiB;
  std::vector<double> peaks;
  for (const Measure& m : rounds) peaks.push_back(m.peak);
  state.counters["peak_over_file"] = fileMiB > 0 ? Median(peaks) / fileMiB : 0.0;
  state.counters["messages"] = static_cast<double>(Dialogs().messages.size() - messages);
  QFile::remove(path);
}
BENCHMARK_CAPTURE(BM_Export, Quorvel5, ExportFormat::Quorvel5, "export5.txt")
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, Quorvel3, ExportFormat::Quorvel3, "export3.txt")
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, MeasureTool, ExportFormat::MeasureTool, "measuretool.txt")
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, XRiteCGATS, ExportFormat::XRite, "xrite.txt")
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, CGATS17ASCII, ExportFormat::Cgats17, "cgats17.txt")
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, DataOnly, ExportFormat::DataOnly, "dataonly.txt")
    ->Iterations(1)->Unit(benchmark::kMillisecond);

// File > Import of the collection's own exports of 100,000 specimens with
// their spectra (written as BM_Export writes them, untimed), each into a new
// window that is then closed without saving: the Quorvel 5 and Quorvel 3
// texts, and for comparison the CGATS.17 and MeasureTool files. Targets:
// longest_ms under 1 s (a long import shows its progress drawn and lets the
// windows repaint), peak_MiB that of the CGATS.17 and MeasureTool imports.
void BM_ImportExported(benchmark::State& state, ExportFormat f, const char* file) {
  WinCollection& c = Imported(state);
  AppWindows::BringToFront(&c);
  Settle();
  const QString path = Folder().filePath(QString::fromLatin1(file));
  QFile::remove(path);
  Dialogs().saveAnswers.push_back(path);
  RunExport(c, f);
  Settle();
  std::vector<Measure> rounds;
  const std::size_t messages = Dialogs().messages.size();
  double specimens = 0;
  for (auto _ : state) {
    Dialogs().openAnswers.push_back(path);
    rounds.push_back(Timed([] { App::ImportFile_Action(); }));
    WinCollection* w = App::GetFrontDocWindow();
    if (w && w != &c) {
      specimens = static_cast<double>(w->LstId.RowCount());
      Dialogs().questionAnswers.push_back(DialogButton::Alternate);
      App::CloseThisWindow(w);
      Dialogs().questionAnswers.clear();
    }
    Settle();
  }
  Report(state, rounds);
  state.counters["file_MiB"] = static_cast<double>(QFile(path).size()) / (1024.0 * 1024.0);
  state.counters["specimens"] = specimens;
  state.counters["messages"] = static_cast<double>(Dialogs().messages.size() - messages);
  QFile::remove(path);
}
BENCHMARK_CAPTURE(BM_ImportExported, Quorvel5, ExportFormat::Quorvel5, "import5.txt")
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportExported, Quorvel3, ExportFormat::Quorvel3, "import3.txt")
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportExported, CGATS17ASCII, ExportFormat::Cgats17, "importcgats.txt")
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportExported, MeasureTool, ExportFormat::MeasureTool, "importmt.txt")
    ->Iterations(1)->Unit(benchmark::kMillisecond);

// What the search of many references leaves open for the row after it.
std::vector<WinCollection*> gMoreCollections;
std::int64_t gMoreImported = 0;

// 200 references (200 specimens of the collection, as a paste of them adds
// them) searched in range(0) collections of 100,000: the imported one and
// imports more of its CGATS file, all open and checked; the first search
// after the search window opened and a second one. Target: longest_ms under
// 1 s for each (a long search shows its progress and lets the windows
// repaint); the matches the same both times. The three collections more
// hold about 800 MiB. process_cpu_ms: the first search's CPU time, every
// thread of the process together (the search shares its comparisons among
// threads; cpu_ms is the main thread's alone). The collections and the
// search window stay open for the next row.
void BM_SearchManyReferences(benchmark::State& state) {
  WinCollection& c = Imported(state);
  const std::int64_t collections = state.range(0);
  std::vector<WinCollection*>& more = gMoreCollections;
  for (std::int64_t k = 1; k < collections; ++k) {
    // A file of another name: one already open is not imported again.
    const QString copy = Folder().filePath(QStringLiteral("large %1.txt").arg(k + 1));
    QFile::remove(copy);
    QFile::copy(Folder().filePath(QStringLiteral("large.txt")), copy);
    Dialogs().openAnswers.push_back(copy);
    App::ImportFile_Action();
    Settle();
    if (WinCollection* w = App::GetFrontDocWindow(); w && w != &c) more.push_back(w);
  }
  gMoreImported = collections - 1;
  AppWindows::BringToFront(&c);
  Settle();
  auto* search = qobject_cast<WinSearch*>(WindowLinks::WinSearch());
  search->show();
  Settle();
  for (std::int64_t k = 0; k < 200; ++k) search->AddSpecimen(*c.spec(k * 397 % c.spec.Count()));
  std::vector<Measure> first, second;
  std::vector<double> found;
  double processCpu = 0;
  auto matches = [search] {
    double n = 0;
    for (std::int64_t i = 0; i < search->matches.Count(); ++i) n += static_cast<double>(search->matches(i)->Metric1.Count());
    return n;
  };
  for (auto _ : state) {
    first.push_back(Timed([search, &processCpu] {
      const double cpu0 = ProcessCpuMs();
      search->BtnSearch_Action();
      processCpu = ProcessCpuMs() - cpu0;
    }));
    found.push_back(matches());
    second.push_back(Timed([search] { search->BtnSearch_Action(); }));
    found.push_back(matches());
  }
  Report(state, first);
  state.counters["process_cpu_ms"] = processCpu;
  state.counters["second_cpu_ms"] = second[0].cpu;
  state.counters["second_wall_ms"] = second[0].wall;
  state.counters["second_longest_ms"] = second[0].longest;
  state.counters["second_longest_cpu_ms"] = second[0].longestCpu;
  state.counters["collections"] = static_cast<double>(1 + more.size());
  state.counters["references"] = static_cast<double>(search->spec.Count());
  state.counters["matches"] = found[0];
  state.counters["same_matches"] = found[0] == found[1] ? 1.0 : 0.0;
}
BENCHMARK(BM_SearchManyReferences)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

// The search of many references (BM_SearchManyReferences' window, its
// collections and references) beside the careful loop of one thread over the
// same candidates (careful_search_loop.h), three rounds in turn in this one
// process, each round the loop, then the first search of a search window
// opened afresh with the same references (as a new user makes it) and a
// second one. first_cpu_ms, repeated_cpu_ms: those searches' CPU time,
// every thread together, with their progress and repaints; loop_cpu_ms: the
// loop's, on its one thread; first_over_loop, repeated_over_loop: the medians
// of the rounds' ratios (a busy machine slows both alike within a round).
// Target: first_over_loop at most 0.25. same_as_loop: 1 when every search
// found the loop's matches, in the loop's order, their differences bit for
// bit.
void BM_SearchManyReferencesBesideLoop(benchmark::State& state) {
  auto* search = qobject_cast<WinSearch*>(WindowLinks::WinSearch());
  WinCollection& c = Imported(state);
  if (!search || search->spec.Count() == 0) {
    state.SkipWithError("the search of many references did not run");
    return;
  }
  std::vector<std::shared_ptr<Specimen>> references;
  for (std::int64_t k = 0; k < search->spec.Count(); ++k) references.push_back(c.spec(k * 397 % c.spec.Count()));
  // The candidates as the search takes them: the checked rows' collection
  // windows in window-list order, each list's rows top to bottom.
  std::vector<SearchSource> sources;
  const QList<QWidget*> windows = AppWindows::WindowList();
  for (const std::string& title : search->CheckedTitles())
    for (QWidget* w : windows)
      if (auto* window = qobject_cast<WinCollection*>(w);
          window && Platform::SameText(AppWindows::DocumentName(window), QString::fromStdString(title))) {
        SearchSource& source = sources.emplace_back();
        source.title = AppWindows::DocumentName(window).toStdString();
        for (std::int64_t row = 0; row < window->LstId.RowCount(); ++row)
          source.specimens.push_back(window->spec(window->LstId.StoreIndex(row)));
      }
  std::vector<const SearchSource*> list;
  for (const SearchSource& source : sources) list.push_back(&source);
  std::vector<double> loopCpu, firstCpu, repeatedCpu, firstRatios, repeatedRatios;
  bool same = true;
  double matches = 0;
  const auto searched = [&](std::vector<double>& cpu, const std::vector<std::vector<Bench::LoopMatch>>& loop) {
    malloc_trim(0);
    const double cpu0 = ProcessCpuMs();
    search->BtnSearch_Action();
    Settle();
    cpu.push_back(ProcessCpuMs() - cpu0);
    same = same && Bench::SameAsLoop(search->matches, loop);
  };
  for (auto _ : state) {
    for (int round = 0; round < 3; ++round) {
      malloc_trim(0);
      const double loop0 = ThreadCpuMs();
      const std::vector<std::vector<Bench::LoopMatch>> loop = Bench::CarefulSearchLoop(list, search->spec, search->Tolerance);
      loopCpu.push_back(ThreadCpuMs() - loop0);
      matches = 0;
      for (const auto& group : loop) matches += static_cast<double>(group.size());
      // A search window opened afresh, its references added as before.
      search->close();
      Settle();
      search = qobject_cast<WinSearch*>(WindowLinks::WinSearch());
      search->show();
      Settle();
      for (const std::shared_ptr<Specimen>& r : references) search->AddSpecimen(*r);
      searched(firstCpu, loop);
      searched(repeatedCpu, loop);
      firstRatios.push_back(firstCpu.back() / loopCpu.back());
      repeatedRatios.push_back(repeatedCpu.back() / loopCpu.back());
    }
  }
  state.counters["loop_cpu_ms"] = Median(loopCpu);
  state.counters["first_cpu_ms"] = Median(firstCpu);
  state.counters["repeated_cpu_ms"] = Median(repeatedCpu);
  state.counters["first_over_loop"] = Median(firstRatios);
  state.counters["repeated_over_loop"] = Median(repeatedRatios);
  state.counters["same_as_loop"] = same ? 1.0 : 0.0;
  state.counters["matches"] = matches;
  state.counters["tolerance"] = search->Tolerance;
  search->close();
  Settle();
  for (WinCollection* w : gMoreCollections) {
    Dialogs().questionAnswers.push_back(DialogButton::Alternate);
    App::CloseThisWindow(w);
    Dialogs().questionAnswers.clear();
    Settle();
  }
  gMoreCollections.clear();
  for (std::int64_t k = 1; k <= gMoreImported; ++k)
    QFile::remove(Folder().filePath(QStringLiteral("large %1.txt").arg(k + 1)));
}
BENCHMARK(BM_SearchManyReferencesBesideLoop)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
