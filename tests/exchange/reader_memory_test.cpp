// SPDX-License-Identifier: MIT
// What reading a file costs follows what the reader keeps, never what the
// file claims or how big it is: every reader of files is given a large file
// of zero bytes, one long line, ten million short rows inside a data block
// whose count the reader takes (so it keeps rows, and must keep no more than
// the count) and a header that claims a million rows but holds none, and its
// peak memory is taken from the process's own figures (the peak resident
// size in /proc/self/status, reset before each reading). Each reading runs in
// a child process of its own, so no reading's peak hides another's. The table
// of time and peak is printed for the record; only memory is checked. And a
// good import keeps what its specimens need, whatever format carried them.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "difference/chart_map.h"
#include "exchange/cgats_exchange.h"
#include "exchange/exchange_frame.h"
#include "exchange/import_format.h"
#include "exchange/importers_instrument.h"
#include "exchange/text_export.h"
#include "exchange/text_import.h"
#include "exchange/xrite_exchange.h"
#include "exchange_support.h"
#include "measure/chart_file.h"
#include "platform/recording_dialogs.h"

// The plain build measures; under the sanitizers their allocators change what the process holds.
#ifndef QUORVEL_SANITIZED

namespace {

using ExchangeTest::Store;


constexpr std::int64_t kMegabyte = 1 << 20;
// Large enough that a reader keeping the file (or a multiple of it) shows,
// small enough that the test stays quick.
constexpr std::int64_t kZeroBytes = 256 * kMegabyte;
constexpr std::int64_t kLongLine = 128 * kMegabyte;
constexpr std::int64_t kShortLines = 10'000'000;
// A reading that needs more address space than this fails in its child.
constexpr rlim_t kAddressCap = rlim_t{2} << 30;

// A figure of /proc/self/status in kB ("VmHWM", "VmRSS"); -1 when missing.
std::int64_t StatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(key) + ":";
  while (std::getline(in, line))
    if (line.rfind(prefix, 0) == 0) return std::stoll(line.substr(prefix.size()));
  return -1;
}

// The peak resident size is reset to the present one (Linux 4.0 on).
bool ResetPeak() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
  out.flush();
  return static_cast<bool>(out);
}

struct Reading {
  bool ran = false;
  double seconds = 0;
  std::int64_t peakKb = 0;  // growth of the peak over the resident size before the reading
  std::string said;         // the reader's first words, for the record
};

// Runs `read` in a child process (its address space capped, so a reader that
// follows a claim fails there instead of taking the machine).
Reading Measure(const std::function<std::string()>& read) {
  Reading r;
  int fds[2];
  if (pipe(fds) != 0) return r;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const rlimit cap{kAddressCap, kAddressCap};
    setrlimit(RLIMIT_AS, &cap);
    char text[512] = {};
    if (ResetPeak()) {
      const std::int64_t before = StatusKb("VmRSS");
      const auto t0 = std::chrono::steady_clock::now();
      std::string said;
      // Nothing may leave the child but its reply: an exception would run the
      // parent's test on in the child, and its clean-up would remove the
      // parent's files.
      try {
        said = read();
      } catch (...) {
        _exit(1);
      }
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      const std::int64_t peak = StatusKb("VmHWM") - before;
      for (char& c : said)
        if (c == '\n' || c == '\r' || c == '|') c = ' ';
      std::snprintf(text, sizeof text, "%.3f|%lld|%.200s", s, static_cast<long long>(peak), said.c_str());
    }
    const ssize_t ignored = ::write(fds[1], text, std::strlen(text));
    (void)ignored;
    _exit(0);
  }
  close(fds[1]);
  std::string reply;
  char buf[512];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) reply.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  const std::size_t a = reply.find('|'), b = reply.find('|', a + 1);
  if (a == std::string::npos || b == std::string::npos) return r;
  r.ran = WIFEXITED(status);
  r.seconds = std::stod(reply.substr(0, a));
  r.peakKb = std::stoll(reply.substr(a + 1, b - a - 1));
  r.said = reply.substr(b + 1);
  return r;
}

// ---- the files ---------------------------------------------------------------------

enum class Kind { ZeroBytes, LongLine, ShortLines, Claim };

const char* KindName(Kind k) {
  switch (k) {
    case Kind::ZeroBytes: return "256 MB of zero bytes";
    case Kind::LongLine: return "one line of 128 MB";
    case Kind::ShortLines: return "ten million short rows";
    case Kind::Claim: return "claims a million rows";
  }
  return "";
}

struct Reader;

// Written in pieces, so the test process itself never holds a file.
bool MakeFile(const QString& path, const Reader& reader, Kind kind);

// ---- the readers ----------------------------------------------------------------------

struct Reader {
  const char* name;
  QByteArray prefix;  // what brings the file past the reader's first check
  QByteArray claim;   // after the prefix: a header that claims a million rows
  QByteArray block;   // after the prefix: a header opening a data block of a count the reader takes
  QByteArray row;     // a short row of that block, with its line end
  std::function<std::string(const QString& path)> read;
};

bool MakeFile(const QString& path, const Reader& reader, Kind kind) {
  const QByteArray& prefix = reader.prefix;
  const QByteArray& claim = reader.claim;
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  bool ok = f.write(prefix) == prefix.size();
  switch (kind) {
    case Kind::ZeroBytes:
      f.close();
      return ok && f.resize(prefix.size() + kZeroBytes);  // sparse: costs no disk
    case Kind::LongLine: {
      const QByteArray piece(kMegabyte, 'x');
      for (std::int64_t i = 0; ok && i < kLongLine / kMegabyte; ++i) ok = f.write(piece) == piece.size();
      ok = ok && f.write("\r\n") == 2;
      break;
    }
    case Kind::ShortLines: {
      ok = ok && f.write(reader.block) == reader.block.size();
      const QByteArray piece = reader.row.repeated(100'000);
      for (std::int64_t i = 0; ok && i < kShortLines / 100'000; ++i) ok = f.write(piece) == piece.size();
      ok = ok && f.write("END_DATA\r\n") == 10;
      break;
    }
    case Kind::Claim: ok = ok && f.write(claim) == claim.size(); break;
  }
  return ok;
}

QByteArray CollectionClaim() {
  // Version 50, a million specimens, an empty note, and no record.
  QByteArray b;
  for (int v : {50, 0, 0x40, 0x42, 0x0F, 0x00, 0}) b += static_cast<char>(v);
  return b;
}

std::string FirstMessage(const QStringList& messages) {
  return messages.isEmpty() ? std::string("(no message)") : messages.first().toStdString();
}

std::vector<Reader> Readers() {
  const QByteArray chart = "Quorvel 5 Chart\r\nCHART_TYPE\t\"Reflective\"\r\n";
  const QByteArray chartClaim = "NUMBER_OF_SETS\t1000000\r\nBEGIN_DATA\r\n";
  // The largest chart: its rows are kept, the rest of the block is not.
  const QByteArray chartBlock = "CHART_WIDTH\t100\r\nCHART_HEIGHT\t100\r\nNUMBER_OF_SETS\t10000\r\nBEGIN_DATA\r\n";
  const QByteArray chartRow = "\"P\"\t\"Matte\"\t1\t2\t3\t4\r\n";
  const QByteArray cgats = "CGATS.17\r\n";
  const QByteArray cgatsClaim =
      "NUMBER_OF_FIELDS\t2\r\nBEGIN_DATA_FORMAT\r\nSAMPLE_ID\tSPECTRAL_NM380\r\nEND_DATA_FORMAT\r\n"
      "NUMBER_OF_SETS\t1000000\r\nBEGIN_DATA\r\n";
  // A thousand specimens of two values at 380 and 381 nm are kept, the rest
  // of the block is not. No line names SPECTRAL_NM380, so the format
  // detection reads the whole file.
  const QByteArray cgatsBlock =
      "NUMBER_OF_FIELDS\t5\r\nBEGIN_DATA_FORMAT\r\nSAMPLE_ID\tSPECTRAL_NM\tSPECTRAL_PCT\tSPECTRAL_NM\tSPECTRAL_PCT\r\n"
      "END_DATA_FORMAT\r\nNUMBER_OF_SETS\t1000\r\nBEGIN_DATA\r\n";
  const QByteArray spectrumRow = "\"P\"\t380\t50\t381\t50\r\n";
  const QByteArray text = "Quorvel 5 Text\r\n";
  const QByteArray textClaim =
      "NUMBER_OF_FIELDS\t2\r\nBEGIN_DATA_FORMAT\r\nID1\tSPECTRAL_NM\r\nEND_DATA_FORMAT\r\n"
      "NUMBER_OF_SETS\t1000000\r\nBEGIN_DATA\r\n";
  const QByteArray textBlock =
      "NUMBER_OF_FIELDS\t5\r\nBEGIN_DATA_FORMAT\r\nSAMPLE_ID1\tSPECTRAL_NM\tSPECTRAL_DEC\tSPECTRAL_NM\tSPECTRAL_DEC\r\n"
      "END_DATA_FORMAT\r\nNUMBER_OF_SETS\t1000\r\nBEGIN_DATA\r\n";
  return {
      {"chart file", chart, chartClaim, chartBlock, chartRow,
       [](const QString& path) {
         const ChartFile::ReadResult r =
             ChartFile::ReadFile(path, ChartFile::ChartType::Reflective, ChartFile::Reader::Measuring);
         return r.status == ChartFile::ReadStatus::Ok ? "read, " + std::to_string(r.chart.Rows.size()) + " patches"
                                                      : r.message.toStdString();
       }},
      {"chart map", chart, chartClaim, chartBlock, chartRow,
       [](const QString& path) {
         ChartMap::Chart c;
         const ChartMap::ReadResult r = ChartMap::ReadChartFile(path, c);
         return r.status == ChartMap::ReadStatus::Ok ? "read, " + std::to_string(c.NPatches) + " patches"
                                                     : FirstMessage(r.messages);
       }},
      // Not a collection from its first bytes, whatever follows.
      {"collection", QByteArray(), CollectionClaim(), QByteArray(), chartRow,
       [](const QString& path) {
         Store w;
         w.wcollectionfile = path.toStdString();
         w.OpenCollection();
         return w.Messages.empty() ? "opened, " + std::to_string(w.gnspec) + " specimens" : w.Messages.front();
       }},
      {"format detection", cgats, cgatsClaim, cgatsBlock, spectrumRow,
       [](const QString& path) {
         QFile f(path);
         if (!f.open(QIODevice::ReadOnly)) return std::string("cannot open");
         return std::string("format ") + std::to_string(static_cast<int>(Exchange::DetectImportFormat(f, nullptr)));
       }},
      {"CGATS.17 import", cgats, cgatsClaim, cgatsBlock, spectrumRow,
       [](const QString& path) {
         RecordingDialogs dialogs;
         Store w;
         Exchange::ImportFrame f(w);
         CgatsExchange::ImportCGATS17(f, path);
         return dialogs.messages.isEmpty() ? std::to_string(w.gnspec) + " specimens"
                                           : dialogs.messages.first().toStdString();
       }},
      {"Quorvel 5 text import", text, textClaim, textBlock, spectrumRow,
       [](const QString& path) {
         RecordingDialogs dialogs;
         Store w;
         w.wcollectionfile = path.toStdString();
         Exchange::ImportFrame f(w);
         f.ReadWhole(TextExchange::ImportQuorvel5, path);
         return dialogs.messages.isEmpty() ? std::to_string(w.gnspec) + " specimens"
                                           : dialogs.messages.first().toStdString();
       }},
  };
}

}  // namespace

TEST(ReaderMemory, RefusedAndForeignFilesCostLittleWhateverTheirSizeOrClaim) {
  if (!Measure([] { return std::string("x"); }).ran) GTEST_SKIP() << "the peak resident size cannot be reset here";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Every line a reader keeps is at most a megabyte (Platform::LineReader);
  // what the readers hold besides is a few megabytes.
  constexpr std::int64_t kBoundKb = 24 * 1024;
  std::map<std::string, QString> files;
  std::printf("%-22s %-26s %9s %10s  %s\n", "reader", "file", "time (s)", "peak (MB)", "what it said");
  for (const Reader& reader : Readers()) {
    for (Kind kind : {Kind::ZeroBytes, Kind::LongLine, Kind::ShortLines, Kind::Claim}) {
      SCOPED_TRACE(std::string(reader.name) + ", " + KindName(kind));
      const std::string key = reader.prefix.toStdString() + "|" + KindName(kind) + "|" + reader.claim.toStdString() +
                              "|" + reader.block.toStdString() + reader.row.toStdString();
      if (!files.count(key)) {
        const QString path = dir.filePath(QStringLiteral("f%1.txt").arg(files.size()));
        ASSERT_TRUE(MakeFile(path, reader, kind));
        files[key] = path;
      }
      const QString path = files[key];
      const Reading r = Measure([&] { return reader.read(path); });
      if (!r.ran) {
        ADD_FAILURE() << "the reading did not finish within the address-space cap";
        std::printf("%-22s %-26s  did not finish within %lld MB\n", reader.name, KindName(kind),
                    static_cast<long long>(kAddressCap >> 20));
        continue;
      }
      std::printf("%-22s %-26s %9.2f %10.1f  %s\n", reader.name, KindName(kind), r.seconds,
                  static_cast<double>(r.peakKb) / 1024.0, r.said.substr(0, 90).c_str());
      std::fflush(stdout);
      EXPECT_LT(r.peakKb, kBoundKb) << r.said;
    }
  }
}

// The largest chart a file can hold (10,000 patches, about 400 kB): what the
// readers keep is its rows, a few megabytes, whatever is read on the way.
TEST(ReaderMemory, TheLargestGoodChartCostsWhatItKeeps) {
  if (!Measure([] { return std::string("x"); }).ran) GTEST_SKIP() << "the peak resident size cannot be reset here";
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("chart.txt"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("Quorvel 5 Chart\r\nCHART_TYPE\t\"Reflective\"\r\nCHART_WIDTH\t100\r\nCHART_HEIGHT\t100\r\n"
          "NUMBER_OF_SETS\t10000\r\nBEGIN_DATA\r\n");
  for (int i = 0; i < ChartFile::kMaxRows; ++i)
    f.write(QStringLiteral("\"P%1\"\t\"Matte\"\t%2\t%3\t1\t1\r\n").arg(i).arg(i % 100).arg(i / 100).toUtf8());
  f.write("END_DATA\r\n");
  f.close();
  const Reading file = Measure([&] {
    const ChartFile::ReadResult r =
        ChartFile::ReadFile(path, ChartFile::ChartType::Reflective, ChartFile::Reader::Measuring);
    return std::to_string(r.chart.Rows.size());
  });
  const Reading map = Measure([&] {
    ChartMap::Chart c;
    ChartMap::ReadChartFile(path, c);
    return std::to_string(c.NPatches);
  });
  for (const Reading* r : {&file, &map}) {
    ASSERT_TRUE(r->ran);
    EXPECT_EQ(r->said, "10000");
    std::printf("a chart of 10,000 patches (%lld kB): %.3f s, peak %.1f MB\n",
                static_cast<long long>(QFileInfo(path).size() / 1024), r->seconds,
                static_cast<double>(r->peakKb) / 1024.0);
    EXPECT_LT(r->peakKb, 16 * 1024);
  }
}

// What an import keeps follows the specimens it makes, whichever format
// carried them: 4,000 reflectances of 36 values (380 to 730 nm by 10 nm),
// written by the collection's own exports and read back as File > Import
// reads them, each hold their record, their samples, their row and colour
// box, and no grid their samples give again nor a full-size array of
// samples (those two would add 6.4 kB a specimen). Measured as the bytes in
// use after the import (mallinfo2) over the specimens made; the table is
// printed for the record.
TEST(ReaderMemory, AnImportKeepsWhatItsSpecimensNeedWhateverTheFormat) {
  constexpr int kSpecimens = 4000;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Store source;
  for (int i = 0; i < kSpecimens; ++i) ExchangeTest::AddTransmissive380To730(source, i, 0.0001 * (i % 97));
  Exchange::ExportHooks h;
  h.title = QStringLiteral("Kept");
  const auto text = [](TextExchange::Version v) {
    return [v](Store& w) {
      TextExchange::ExportOptions o;
      o.fields.ChkSpectrum = true;
      EXPECT_TRUE(TextExchange::RunTextExport(w, v, o, "Kept", [](const std::string& m) { ADD_FAILURE() << m; }));
    };
  };
  const struct {
    const char* format;
    std::function<void(Store&)> write;
    Exchange::ImportFrame::Reader read;
  } formats[] = {
      {"CGATS.17", [h](Store& w) { CgatsExchange::ExportCGATS17(w, h, true, true, true, false, false, false, false, false); },
       CgatsExchange::ImportCGATS17},
      {"MeasureTool", [h](Store& w) { CgatsExchange::ExportMeasureTool(w, h, true, false); },
       InstrumentImport::ImportMeasureTool},
      {"X-Rite CGATS",
       [h](Store& w) { XRiteExchange::ExportXRiteCGATS(w, h, true, false, QStringLiteral("Spot"), 0, 0); },
       XRiteExchange::ImportXRiteCGATS17},
      {"Quorvel 5 text", text(TextExchange::Version::V5), TextExchange::ImportQuorvel5},
      {"Quorvel 3 text", text(TextExchange::Version::V3), TextExchange::ImportQuorvel3},
  };
  const auto inUse = [] {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
  };
  std::printf("%-16s %10s %14s\n", "format", "specimens", "kept per one");
  for (const auto& c : formats) {
    SCOPED_TRACE(c.format);
    RecordingDialogs dialogs;
    const QString path = dir.filePath(QString::fromLatin1(c.format) + QStringLiteral(".txt"));
    dialogs.saveAnswers.push_back(path);
    c.write(source);
    ASSERT_TRUE(QFile::exists(path));
    Store w;
    w.wcollectionfile = path.toStdString();
    malloc_trim(0);
    const std::size_t before = inUse();
    {
      Exchange::ImportFrame f(w);
      f.ReadWhole(c.read, path);
    }
    const std::size_t after = inUse();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.value(0).toStdString();
    ASSERT_EQ(w.gnspec, kSpecimens);
    const double perSpecimen = static_cast<double>(after - std::min(after, before)) / kSpecimens;
    std::printf("%-16s %10lld %11.0f B\n", c.format, static_cast<long long>(w.gnspec), perSpecimen);
    EXPECT_LT(perSpecimen, 3500.0) << "bytes held per specimen imported";
  }
}

#endif  // QUORVEL_SANITIZED
