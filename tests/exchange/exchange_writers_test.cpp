// The CGATS.17, MeasureTool, X-Rite CGATS, data-only and in-camera writers:
// golden files, refusals, and reading their files back.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>

#include "exchange/cgats_exchange.h"
#include "exchange/importers_instrument.h"
#include "exchange/xrite_exchange.h"
#include "exchange_support.h"
#include "platform/clock.h"
#include "platform/number_format.h"
#include "platform/recording_dialogs.h"

using namespace ExchangeTest;

namespace {

// Compares with tests/exchange/golden/<name>; with QUORVEL_REGENERATE_GOLDEN set
// in the environment the golden file is rewritten instead (regenerate, then
// read the diff before committing).
void ExpectGolden(const QString& name, const QByteArray& actual) {
  const QString path = QStringLiteral(QUORVEL_SOURCE_DIR "/tests/exchange/golden/") + name;
  if (qEnvironmentVariableIsSet("QUORVEL_REGENERATE_GOLDEN")) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(actual);
    return;
  }
  EXPECT_EQ(ReadBytes(path).toStdString(), actual.toStdString()) << "golden file " << name.toStdString();
}

struct WriterFixture : ::testing::Test {
  Platform::ScopedClock clock{[] { return QDateTime(QDate(2015, 3, 7), QTime(9, 30)); }};
  RecordingDialogs dialogs;
  QTemporaryDir dir;
  Store w;
  Exchange::ExportHooks hooks;
  int hidden = 0;

  WriterFixture() {
    hooks.hideDialog = [this] { ++hidden; };
    hooks.title = QStringLiteral("Lamps");
    hooks.originator = QStringLiteral("Lab one");
    hooks.manufacturer = QStringLiteral("Acme");
    AddFixed(w, "Patch 1", 3);
    AddFixed(w, "Lamp", 0, 380, 5, 81);
    AddFixed(w, "Film\tA", 4, 400, 10, 31);
    AddFixed(w, "Patch \"2\"", 3, 400, 10, 31);
  }
  QString Answer(const QString& name) {
    const QString p = dir.filePath(name);
    dialogs.saveAnswers.push_back(p);
    return p;
  }
};

}  // namespace

TEST_F(WriterFixture, Cgats17GoldenAndNumbersWithAPointUnderADecimalComma) {
  Platform::ScopedNumberFormat comma(Platform::NumberFormat::Comma());
  const QString p = Answer(QStringLiteral("c.txt"));
  CgatsExchange::ExportCGATS17(w, hooks, true, true, true, true, true, true, true, true);
  EXPECT_EQ(hidden, 1);
  // The save dialog, then the message of the rows of 400 to 700 nm under
  // columns of 380 to 730 nm.
  ASSERT_EQ(dialogs.calls.size(), 2u);
  EXPECT_EQ(dialogs.calls[0].name, QStringLiteral("Lamps.txt"));
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(w.wexportfile, p.toStdString());
  ExpectGolden(QStringLiteral("cgats17_all.txt"), ReadBytes(p));
}

TEST_F(WriterFixture, Cgats17PercentSelectedRows) {
  const QString p = Answer(QStringLiteral("c.txt"));
  w.LstId.SetListIndex(3);
  CgatsExchange::ExportCGATS17(w, hooks, false, false, true, false, false, false, false, false);
  ExpectGolden(QStringLiteral("cgats17_selected_pct.txt"), ReadBytes(p));
}

TEST_F(WriterFixture, Cgats17RefusalsAndCancel) {
  w.LstId.SetListIndex(1);  // only the emissive light is selected
  CgatsExchange::ExportCGATS17(w, hooks, false, true, true, false, false, false, false, false);
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0],
            QStringLiteral("CGATS.17 files are for reflective or transmissive data only. There were no reflective or "
                           "transmissive specimens in the collection so the file will not be created."));
  EXPECT_EQ(dialogs.calls.size(), 1u);  // no save dialog
  w.wexportfile = "old";
  CgatsExchange::ExportCGATS17(w, hooks, true, true, true, false, false, false, false, false);  // cancelled
  EXPECT_EQ(w.wexportfile, "");
  EXPECT_EQ(dialogs.messages.size(), 1);
}

TEST_F(WriterFixture, Cgats17ReadsBack) {
  const QString p = Answer(QStringLiteral("c.txt"));
  CgatsExchange::ExportCGATS17(w, hooks, true, false, true, true, false, true, false, false);
  Store r;
  Exchange::ImportFrame f(r);
  CgatsExchange::ImportCGATS17(f, p);
  ASSERT_EQ(r.gnspec, 3);
  ASSERT_EQ(r.spec.Count(), 3);
  EXPECT_EQ(r.spec(0)->Id1, "Patch 1");
  EXPECT_EQ(r.spec(1)->Id1, "Film A");  // the TAB of the name became a blank so the row keeps its fields
  EXPECT_EQ(r.spec(1)->Type, 3);        // every specimen comes back reflective
  EXPECT_EQ(r.spec(0)->DataStart, 380);
  EXPECT_EQ(r.spec(0)->DataInc, 10);
  EXPECT_EQ(r.spec(0)->NumData, 36);
  EXPECT_EQ(r.spec(0)->Originator, "Lab one");
  EXPECT_NEAR(r.spec(0)->DataOriginal(2), 0.020, 1e-12);  // percent 2.0000 divided by 100
  EXPECT_EQ(r.TotalSpecimensCaption, "3 specimens");
  EXPECT_TRUE(r.ListModified);
  EXPECT_EQ(r.LstId.ListIndex(), 0);
}

TEST_F(WriterFixture, MeasureToolGoldenAndReadBack) {
  const QString p = Answer(QStringLiteral("m.txt"));
  CgatsExchange::ExportMeasureTool(w, hooks, true, false);
  ExpectGolden(QStringLiteral("measuretool.txt"), ReadBytes(p));
  Store r;
  Exchange::ImportFrame f(r);
  InstrumentImport::ImportMeasureTool(f, p);
  ASSERT_EQ(r.gnspec, 2);
  const Specimen& s = *r.spec(1);
  EXPECT_EQ(s.Id1, "Patch \"2\"");  // the quote marks around the name are not kept
  EXPECT_EQ(r.spec(0)->Id1, "Patch 1");
  EXPECT_EQ(s.AcquireDate, "2015-03-07");
  EXPECT_EQ(s.Instrument, "Spectrolino");
  EXPECT_EQ(s.Geometry, "45/0");
  EXPECT_EQ(s.InstrIlluminant, "A");
  EXPECT_EQ(s.Filter, "None");
  EXPECT_EQ(s.DataStart, 380);
  EXPECT_EQ(s.DataEnd, 730);
  EXPECT_EQ(s.NumData, 36);
  EXPECT_NEAR(s.DataOriginal(1), 0.010, 1e-12);
}

// MeasureTool reads its values in the system's number format: under a
// decimal comma 0.5 is written "0,500000", and the file still reads back.
TEST_F(WriterFixture, MeasureToolValuesUseTheSystemDecimalCharacter) {
  Platform::ScopedNumberFormat comma(Platform::NumberFormat::Comma());
  const QString p = Answer(QStringLiteral("m.txt"));
  CgatsExchange::ExportMeasureTool(w, hooks, true, false);
  const QByteArray bytes = ReadBytes(p);
  const QList<QByteArray> lines = bytes.split('\n');
  QByteArray row;
  for (const QByteArray& l : lines)
    if (l.startsWith("2\t")) row = l.trimmed();
  ASSERT_FALSE(row.isEmpty());
  const QList<QByteArray> fields = row.split('\t');
  ASSERT_GE(fields.size(), 4);
  EXPECT_EQ(fields[3], QByteArray("0,010000"));  // 400 nm of the second patch
  EXPECT_TRUE(bytes.contains("NUMBER_OF_FIELDS\t38\r\n"));
  Store r;
  Exchange::ImportFrame f(r);
  InstrumentImport::ImportMeasureTool(f, p);
  ASSERT_EQ(r.gnspec, 2);
  EXPECT_NEAR(r.spec(1)->DataOriginal(1), 0.010, 1e-12);
}

TEST_F(WriterFixture, MeasureToolWithoutReflectiveRowsWritesNothing) {
  w.LstId.SetListIndex(2);
  CgatsExchange::ExportMeasureTool(w, hooks, false, false);
  EXPECT_EQ(hidden, 1);
  EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(WriterFixture, XRiteGoldenPatchNamesAndReadBack) {
  const QString p = Answer(QStringLiteral("x.txt"));
  w.illuminantindex = 2;
  w.observerindex = 1;
  XRiteExchange::ExportXRiteCGATS(w, hooks, true, false, QStringLiteral("Chart"), 2, 1);
  ExpectGolden(QStringLiteral("xrite_chart.txt"), ReadBytes(p));
  Store r;
  Exchange::ImportFrame f(r);
  XRiteExchange::ImportXRiteCGATS17(f, p);
  ASSERT_EQ(r.gnspec, 2);
  EXPECT_EQ(r.spec(0)->Id1, "A1");
  EXPECT_EQ(r.spec(1)->Id1, "A2");
  EXPECT_EQ(r.spec(1)->DataStart, 380);
  EXPECT_EQ(r.spec(1)->DataInc, 10);
  EXPECT_EQ(r.spec(1)->DataEnd, 730);
  EXPECT_NEAR(r.spec(1)->DataOriginal(0), 0.0, 1e-12);
  EXPECT_NEAR(r.spec(1)->DataOriginal(35), 0.35, 1e-12);
}

TEST(XRitePatchName, ColumnsFollowTheCharacterCodes) {
  struct Case {
    std::int64_t rowLength;
    std::vector<const char*> names;
  };
  const Case cases[] = {
      {2, {"A1", "A2", "B1", "B2", "C1"}},
      {0, {"A1", "A2", "A3"}},
      {1, {"A1", "B1", "C1"}},
  };
  for (const Case& c : cases) {
    std::int64_t column = 0;
    for (std::size_t i = 0; i < c.names.size(); ++i)
      EXPECT_EQ(XRiteExchange::PatchName(static_cast<std::int64_t>(i + 1), c.rowLength, column),
                QString::fromLatin1(c.names[i]));
  }
  std::int64_t column = 26;
  EXPECT_EQ(XRiteExchange::PatchName(1, 2, column), QStringLiteral("[1"));
}

TEST_F(WriterFixture, DataOnlyAndInCameraGolden) {
  w.LstId.SetListIndex(1);
  const QString d = Answer(QStringLiteral("d.txt"));
  CgatsExchange::ExportDataOnly(w, hooks, false);
  EXPECT_EQ(hidden, 0);  // the data-only export leaves the dialog on screen
  ExpectGolden(QStringLiteral("data_only_selected.txt"), ReadBytes(d));
  const QString c = Answer(QStringLiteral("i.txt"));
  CgatsExchange::ExportInCamera(w, hooks);
  EXPECT_EQ(hidden, 1);
  ExpectGolden(QStringLiteral("incamera.txt"), ReadBytes(c));
  // No selected emissive light: the record holds no specimen.
  w.LstId.SetListIndex(0);
  const QString e = Answer(QStringLiteral("e.txt"));
  CgatsExchange::ExportInCamera(w, hooks);
  EXPECT_EQ(ReadBytes(e), QByteArray("BEGIN_RECORD\r\nEND_DATA\r\nEND_RECORD\r\n"));
}

// The data-only file is written in the system's number format, as the text
// exports are: under a decimal comma its values carry a comma, the file
// otherwise byte for byte the golden one. The in-camera record, read by other
// programs as CGATS, keeps "." under the same format.
TEST_F(WriterFixture, DataOnlyInTheSystemsNumberFormatInCameraWithAPoint) {
  Platform::ScopedNumberFormat comma(Platform::NumberFormat::Comma());
  w.LstId.SetListIndex(1);
  const QString d = Answer(QStringLiteral("d.txt"));
  CgatsExchange::ExportDataOnly(w, hooks, false);
  const QByteArray written = ReadBytes(d);
  EXPECT_TRUE(written.startsWith("380\t5,00000000E-2\r\n385\t6,00000000E-2\r\n")) << written.left(60).toStdString();
  QByteArray golden = ReadBytes(QStringLiteral(QUORVEL_SOURCE_DIR "/tests/exchange/golden/data_only_selected.txt"));
  ASSERT_FALSE(golden.isEmpty());
  EXPECT_EQ(written.toStdString(), golden.replace('.', ',').toStdString());
  const QString c = Answer(QStringLiteral("i.txt"));
  CgatsExchange::ExportInCamera(w, hooks);
  EXPECT_EQ(ReadBytes(c).toStdString(),
            ReadBytes(QStringLiteral(QUORVEL_SOURCE_DIR "/tests/exchange/golden/incamera.txt")).toStdString());
}

TEST_F(WriterFixture, AFileThatCannotBeWrittenSaysSo) {
  dialogs.saveAnswers.push_back(dir.filePath(QStringLiteral("no/such/folder/x.txt")));
  CgatsExchange::ExportDataOnly(w, hooks, true);
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_TRUE(dialogs.messages[0].startsWith(QStringLiteral("** Error ** Unable to open export file.")));
}
