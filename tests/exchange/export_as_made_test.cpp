// SPDX-License-Identifier: MIT
// Every export of a collection goes to its file as it is made, through the
// atomic save (the old file whole until the new one is complete), and one
// long enough to be felt is felt as an import is: the windows repaint from
// the start (the file dialog gone before the first byte), and from half a
// second on the progress says "Exporting <file>" and how many specimens are
// written. The tick counter moves by one at each reading, about one per
// specimen written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <memory>

#include <sys/stat.h>

#include "exchange/cgats_exchange.h"
#include "exchange/text_export.h"
#include "exchange/xrite_exchange.h"
#include "exchange_support.h"
#include "platform/felt_progress.h"
#include "platform/recording_dialogs.h"
#include "platform/ticks.h"

using namespace ExchangeTest;

namespace {

constexpr int kSpecimens = 2000;
const QByteArray kOld = QByteArrayLiteral("the old export\r\n");

// What the windows were shown while the export ran, and what the folder of
// the export held at each repaint.
class Watched : public Store {
 public:
  QString folder, target;
  const std::int64_t* now = nullptr;
  struct Repaint {
    std::int64_t at = 0;  // the tick counter then
    QByteArray targetBytes;
    qint64 writtenElsewhere = 0;  // bytes in the folder's other files (the save's own)
  };
  std::vector<Repaint> repaints;
  std::vector<std::string> shown, messages;
  std::vector<std::int64_t> values, maxima;
  int hidden = 0;

 protected:
  void KeepDrawn() override {
    Repaint r;
    r.at = *now;
    QFile t(target);
    if (t.open(QIODevice::ReadOnly)) r.targetBytes = t.readAll();
    // The save's own file may have no name in the folder (an unnamed
    // temporary file): every file the process holds open there counts.
    const QString inFolder = QFileInfo(folder).canonicalFilePath() + QLatin1Char('/');
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files)) {
      const QString open = fd.symLinkTarget();
      if (!open.startsWith(inFolder) || open == QFileInfo(target).canonicalFilePath()) continue;
      struct stat st{};
      if (::stat(QFile::encodeName(fd.absoluteFilePath()).constData(), &st) == 0) r.writtenElsewhere += st.st_size;
    }
    repaints.push_back(r);
  }
  void ProgressShow(std::int64_t maximum, const std::string& message) override {
    shown.push_back(message);
    maxima.push_back(maximum);
  }
  void ProgressMessage(const std::string& message) override { messages.push_back(message); }
  void ProgressValue(std::int64_t value) override { values.push_back(value); }
  void ProgressHide() override { ++hidden; }
};

struct Exporter {
  const char* what;
  std::function<void(Store&, const Exchange::ExportHooks&)> write;
};

const Exporter kExporters[] = {
    {"Quorvel 5",
     [](Store& w, const Exchange::ExportHooks&) {
       TextExchange::ExportOptions o = TextExchange::ExportOptions::FromFlags(
           true, true, true, false, false, true, false, false, false, false, false, false, false, false, false,
           false, false, false, false, false, false, false, false, false, false, false);
       TextExchange::RunTextExport(w, TextExchange::Version::V5, o, "Coll", [](const std::string&) {});
     }},
    {"Quorvel 3",
     [](Store& w, const Exchange::ExportHooks&) {
       TextExchange::ExportOptions o;
       o.RdoAll = true;
       o.fields.ChkSpectrum = true;
       TextExchange::RunTextExport(w, TextExchange::Version::V3, o, "Coll", [](const std::string&) {});
     }},
    {"MeasureTool",
     [](Store& w, const Exchange::ExportHooks& h) { CgatsExchange::ExportMeasureTool(w, h, true, false); }},
    {"X-Rite CGATS",
     [](Store& w, const Exchange::ExportHooks& h) {
       XRiteExchange::ExportXRiteCGATS(w, h, true, false, QStringLiteral("Spot"), kSpecimens, 0);
     }},
    {"CGATS.17 ASCII",
     [](Store& w, const Exchange::ExportHooks& h) {
       CgatsExchange::ExportCGATS17(w, h, true, true, true, true, false, true, false, false);
     }},
    {"Data only", [](Store& w, const Exchange::ExportHooks& h) { CgatsExchange::ExportDataOnly(w, h, true); }},
};

}  // namespace

TEST(ExportAsMade, EveryExportIsWrittenAsItIsMadeAndFeltAsAnImportIs) {
  for (const Exporter& e : kExporters) {
    SCOPED_TRACE(e.what);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Watched w;
    w.folder = dir.path();
    w.target = dir.filePath(QStringLiteral("out.txt"));
    for (int i = 0; i < kSpecimens; ++i) AddFixed(w, "P" + std::to_string(i), 3, 380, 10, 41);
    {
      QFile old(w.target);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write(kOld);
    }
    RecordingDialogs dialogs;
    dialogs.saveAnswers.push_back(w.target);
    Exchange::ExportHooks hooks;
    hooks.hideDialog = [] {};
    std::int64_t now = 0;
    w.now = &now;
    {
      Platform::ScopedTickSource ticks([&now] { return ++now; });
      e.write(w, hooks);
    }
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.value(0).toStdString();

    // The windows were drawn before the first byte of the export, and the
    // text went to the save's own file while it was made, the old file whole
    // until the new one was complete.
    ASSERT_GE(w.repaints.size(), 10u);
    EXPECT_LT(w.repaints.front().at, Platform::FeltProgress::kEveryTicks) << "not drawn before the writing";
    EXPECT_EQ(w.repaints.front().targetBytes, kOld);
    EXPECT_EQ(w.repaints.front().writtenElsewhere, 0);
    EXPECT_TRUE(std::all_of(w.repaints.begin(), w.repaints.end(),
                            [](const Watched::Repaint& r) { return r.targetBytes == kOld; }));
    EXPECT_GT(w.repaints.back().writtenElsewhere, 0) << "nothing reached the file before the end";
    const QByteArray written = ReadBytes(w.target);
    EXPECT_NE(written, kOld);
    EXPECT_TRUE(written.endsWith("\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("out.txt")});

    // Shown once, counting the specimens written, and closed once.
    ASSERT_EQ(w.shown.size(), 1u);
    EXPECT_EQ(w.maxima, std::vector<std::int64_t>{kSpecimens});
    const std::string head = "Exporting out.txt\n";
    EXPECT_EQ(w.shown[0].rfind(head, 0), 0u) << w.shown[0];
    ASSERT_GE(w.values.size(), 3u);
    EXPECT_TRUE(std::is_sorted(w.values.begin(), w.values.end()));
    EXPECT_LT(w.values.front(), w.values.back());
    EXPECT_LE(w.values.back(), kSpecimens);
    ASSERT_EQ(w.messages.size() + 1, w.values.size());
    EXPECT_EQ(w.messages.back(),
              head + std::to_string(w.values.back()) + " of " + std::to_string(kSpecimens) + " specimens written");
    EXPECT_EQ(w.hidden, 1);
  }
}

// An export that stops part way (a specimen near the end whose values its
// sampling overruns) has already sent most of its text to the save's own
// file: that file goes, the old one stays whole, and the export says it
// failed.
TEST(ExportAsMade, AnExportThatStopsPartWayLeavesTheOldFileWhole) {
  for (const TextExchange::Version v : {TextExchange::Version::V5, TextExchange::Version::V3}) {
    SCOPED_TRACE(v == TextExchange::Version::V5 ? "Quorvel 5" : "Quorvel 3");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Watched w;
    w.folder = dir.path();
    w.target = dir.filePath(QStringLiteral("out.txt"));
    for (int i = 0; i < kSpecimens; ++i) AddFixed(w, "P" + std::to_string(i), 3, 380, 10, 41);
    // The last but one claims more values than it holds.
    Specimen& overrun = *w.spec(kSpecimens - 2);
    overrun.NumData = 45;
    overrun.DataEnd = 380 + 44 * 10;
    {
      QFile old(w.target);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write(kOld);
    }
    RecordingDialogs dialogs;
    dialogs.saveAnswers.push_back(w.target);
    std::int64_t now = 0;
    w.now = &now;
    std::string said;
    TextExchange::ExportOptions o;
    o.RdoAll = true;
    o.fields.ChkSpectrum = true;
    bool exported;
    {
      Platform::ScopedTickSource ticks([&now] { return ++now; });
      exported = TextExchange::RunTextExport(w, v, o, "Coll", [&said](const std::string& m) { said = m; });
    }
    EXPECT_FALSE(exported);
    EXPECT_EQ(said, TextExchange::kExportFailed);
    ASSERT_FALSE(w.repaints.empty());
    EXPECT_GT(w.repaints.back().writtenElsewhere, 0) << "the export did not stop part way";
    EXPECT_EQ(ReadBytes(w.target), kOld);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("out.txt")});
    EXPECT_EQ(w.hidden, 1);  // the progress closed before the message
  }
}
