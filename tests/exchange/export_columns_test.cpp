// SPDX-License-Identifier: MIT
// The CGATS.17, X-Rite and MeasureTool writers set their spectral columns by
// their first row; rows of another range are written in them all the same,
// and the export then says how many, which is the first and what was written
// for them. Rows of the first row's range, at any step, say nothing.
#include <gtest/gtest.h>

#include <QDateTime>

#include "exchange/cgats_exchange.h"
#include "exchange/xrite_exchange.h"
#include "exchange_support.h"
#include "platform/clock.h"
#include "platform/recording_dialogs.h"

using namespace ExchangeTest;

namespace {

struct Row {
  const char* id;
  std::int64_t start, inc, count;
};

struct Order {
  const char* name;
  std::vector<Row> rows;
  const char* message;  // %1: the file's path; empty: no message
};

const Order kOrders[] = {
    {"a 1 nm row first, then rows of 380 to 730 nm by 10",
     {{"Fine", 380, 1, 401}, {"Tile A", 380, 10, 36}, {"Tile B", 380, 10, 36}},
     "%1 was written, but 2 of its 3 rows do not fit its spectral columns of 380 to 780 nm, which its first "
     "row set: the first of them is row 2, \"Tile A\", measured from 380 to 730 nm. The columns past a row's own range hold 0, "
     "a value it never measured."},
    {"a 10 nm row first, then rows of 401 values",
     {{"Coarse", 380, 10, 36}, {"Fine 1", 380, 1, 401}, {"Fine 2", 380, 1, 401}, {"Coarse 2", 380, 10, 36}},
     "%1 was written, but 2 of its 4 rows do not fit its spectral columns of 380 to 730 nm, which its first "
     "row set: the first of them is row 2, \"Fine 1\", measured from 380 to 780 nm. A row's values beyond the columns were "
     "left out."},
    {"one row short at both ends, one short at the start and long at the end",
     {{"Coarse", 380, 10, 36}, {"Narrow", 400, 10, 31}, {"Shifted", 400, 1, 381}},
     "%1 was written, but 2 of its 3 rows do not fit its spectral columns of 380 to 730 nm, which its first "
     "row set: the first of them is row 2, \"Narrow\", measured from 400 to 700 nm. The columns past a row's own range hold "
     "0, a value it never measured. A row's values beyond the columns were left out."},
    {"a single row that does not fit",
     {{"Coarse", 380, 10, 36}, {"Coarse 2", 380, 10, 36}, {"Short", 380, 10, 31}},
     "%1 was written, but 1 of its 3 rows does not fit its spectral columns of 380 to 730 nm, which its first "
     "row set: the first of them is row 3, \"Short\", measured from 380 to 680 nm. The columns past a row's own range hold 0, "
     "a value it never measured."},
    {"one range, a finer step after the first row",
     {{"Coarse", 380, 10, 36}, {"Fine", 380, 1, 351}, {"Coarse 2", 380, 10, 36}},
     ""},
    {"one range, a coarser step after the first row", {{"Fine", 380, 1, 401}, {"Coarse", 380, 20, 21}}, ""},
};

struct Writer {
  const char* name;
  void (*run)(CollectionStore&, const Exchange::ExportHooks&);
};

const Writer kWriters[] = {
    {"CGATS.17",
     [](CollectionStore& w, const Exchange::ExportHooks& h) {
       CgatsExchange::ExportCGATS17(w, h, true, true, true, false, true, false, false, false);
     }},
    {"X-Rite",
     [](CollectionStore& w, const Exchange::ExportHooks& h) {
       XRiteExchange::ExportXRiteCGATS(w, h, true, false, QStringLiteral("Spot"), 0, 0);
     }},
    {"MeasureTool",
     [](CollectionStore& w, const Exchange::ExportHooks& h) { CgatsExchange::ExportMeasureTool(w, h, true, false); }},
};

}  // namespace

TEST(ExportColumns, RowsOfAnotherRangeAreWrittenAndSaid) {
  Platform::ScopedClock clock{[] { return QDateTime(QDate(2022, 1, 9), QTime(8, 0)); }};
  for (const Order& order : kOrders) {
    for (const Writer& writer : kWriters) {
      SCOPED_TRACE(std::string(writer.name) + ", " + order.name);
      RecordingDialogs dialogs;
      QTemporaryDir dir;
      Store w;
      for (const Row& r : order.rows) AddFixed(w, r.id, 3, r.start, r.inc, r.count);
      const QString path = dir.filePath(QStringLiteral("out.txt"));
      dialogs.saveAnswers.push_back(path);
      writer.run(w, {});
      // The file is written whole, every row in the first row's columns.
      const QByteArray written = ReadBytes(path);
      const qsizetype begin = written.indexOf("BEGIN_DATA\r\n") + 12, end = written.lastIndexOf("END_DATA\r\n");
      ASSERT_TRUE(begin >= 12 && end == written.size() - 10);
      EXPECT_EQ(written.mid(begin, end - begin).count("\r\n"), static_cast<qsizetype>(order.rows.size()));
      const QString expected = QString::fromUtf8(order.message);
      if (expected.isEmpty()) {
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'\n').toStdString();
      } else {
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].toStdString(), expected.arg(path).toStdString());
      }
    }
  }
}

// A row's range is the one its sampling names: a row of 380 to 730 nm under
// the columns of a first row of 380 to 780 nm is written with 0 from 740 nm
// on, the layout other programs read, and that is what the message says.
TEST(ExportColumns, TheLayoutStaysTheFirstRows) {
  RecordingDialogs dialogs;
  QTemporaryDir dir;
  Store w;
  AddFixed(w, "Fine", 3, 380, 1, 401);
  auto coarse = AddFixed(w, "Coarse", 3, 380, 10, 36);
  for (std::int64_t i = 351; i <= 400; ++i) coarse->Data1nm(i) = 0;  // none measured past 730 nm
  const QString path = dir.filePath(QStringLiteral("x.txt"));
  dialogs.saveAnswers.push_back(path);
  XRiteExchange::ExportXRiteCGATS(w, {}, true, false, QStringLiteral("Spot"), 0, 0);
  const QList<QByteArray> lines = ReadBytes(path).split('\n');
  QByteArray row;
  for (const QByteArray& l : lines)
    if (l.startsWith("2\t")) row = l.trimmed();
  const QList<QByteArray> fields = row.split('\t');
  ASSERT_EQ(fields.size(), 5 + 41);
  EXPECT_EQ(fields[5 + 35], QByteArray("0.350000"));  // 730 nm
  EXPECT_EQ(fields[5 + 36], QByteArray("0.000000"));  // 740 nm
  EXPECT_EQ(fields[5 + 40], QByteArray("0.000000"));  // 780 nm
  EXPECT_EQ(dialogs.messages.size(), 1);
}
