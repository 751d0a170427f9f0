// SPDX-License-Identifier: MIT
// The importer File > Import chooses for a text file, by its first line (and
// for CGATS.17 the lines after it).
#include <gtest/gtest.h>

#include <QBuffer>

#include "exchange/import_format.h"
#include "platform/failing_device.h"

using Exchange::ImportFormat;

TEST(ImportDispatch, FirstLinePrefixes) {
  const struct {
    const char* line;
    ImportFormat format;
  } cases[] = {
      {"CGATS.17", ImportFormat::CGATS},
      {"cgats.17 extra text", ImportFormat::CGATS},
      {"Quorvel 1.0", ImportFormat::Quorvel1},
      {"Quorvel 2.0", ImportFormat::Quorvel2},
      {"Quorvel 3.0\tmore", ImportFormat::Quorvel3},
      {"Quorvel 5.0", ImportFormat::Quorvel5},
      {"Quorvel\t5.0", ImportFormat::Quorvel5},  // the TAB became a space
      {"LGOR", ImportFormat::MeasureTool},
      {"LOGO file", ImportFormat::MeasureTool},
      {"Murakami/Excel", ImportFormat::MurakamiExcel},
      {"Name,L*,a*,b*,380 nm,390 nm,400 nm", ImportFormat::ColorMunki},
      {"\" File: C:\\data.ssm", ImportFormat::StellarNet},
      {"Channel\tValue", ImportFormat::SolarLaserSDH},
      {"SPECTRUM", ImportFormat::SOCS},
      {"", ImportFormat::Unknown},
      {"Quorvel", ImportFormat::Unknown},  // shorter than every prefix it starts
      {"Quorvel 4.0", ImportFormat::Unknown},
      {"LOG", ImportFormat::Unknown},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Exchange::ClassifyFirstLine(Exchange::NormaliseFirstLine(QString::fromUtf8(c.line))), c.format)
        << c.line;
}

namespace {
ImportFormat Detect(const QByteArray& content) {
  QByteArray copy = content;
  QBuffer b(&copy);
  b.open(QIODevice::ReadOnly);
  QString readError;
  const ImportFormat format = Exchange::DetectImportFormat(b, &readError);
  EXPECT_TRUE(readError.isEmpty()) << readError.toStdString();
  return format;
}
}  // namespace

TEST(ImportDispatch, ReadsTheFileAsItStands) {
  EXPECT_EQ(Detect("   CGATS.17  \r\nKEYWORD \"X\"\r\nBEGIN_DATA_FORMAT\r\nSAMPLE_ID\tSPECTRAL_NM380\r\n"),
            ImportFormat::XRiteCGATS);
  // The search for the spectral column starts on the second line.
  EXPECT_EQ(Detect("CGATS.17 SPECTRAL_NM380\nBEGIN_DATA\n"), ImportFormat::CGATS);
  EXPECT_EQ(Detect("CGATS.17\rspectral_nm380\r"), ImportFormat::XRiteCGATS);  // CR line ends, any case
  // Letter case counts for nothing, as in every comparison of texts: a long
  // s (U+017F, in UTF-8 and in a file that is not) folds to an s.
  EXPECT_EQ(Detect("CGATS.17\n\tSPECTRAL_Nm380\n"), ImportFormat::XRiteCGATS);
  EXPECT_EQ(Detect("CGATS.17\nx\xC5\xBFPECTRAL_NM380\n"), ImportFormat::XRiteCGATS);
  EXPECT_EQ(Detect("CGATS.17\nSPECTRAL_NM38\nSPECTRAL_N380\nSPECTRAL_NM 380\n"), ImportFormat::CGATS);
  // Columns named by their wavelengths from wherever they start are the
  // X-Rite flavour; the pairs name their columns SPECTRAL_NM alone.
  EXPECT_EQ(Detect("CGATS.17\nSAMPLE_ID\tSPECTRAL_NM400\tSPECTRAL_NM410\n"), ImportFormat::XRiteCGATS);
  EXPECT_EQ(Detect("CGATS.17\nSAMPLE_ID spectral_nm700\n"), ImportFormat::XRiteCGATS);
  EXPECT_EQ(Detect("CGATS.17\nSAMPLE_ID\tSPECTRAL_NM\tSPECTRAL_DEC\tSPECTRAL_NM\tSPECTRAL_DEC\n"), ImportFormat::CGATS);
  EXPECT_EQ(Detect("\xEF\xBB\xBFQuorvel 5.0\r\n"), ImportFormat::Quorvel5);     // BOM skipped
  EXPECT_EQ(Detect(""), ImportFormat::Unknown);
  EXPECT_EQ(Detect("\n\nQuorvel 5.0"), ImportFormat::Unknown);  // only the first line counts
  EXPECT_EQ(Detect("\tSPECTRUM\t\n"), ImportFormat::SOCS);
  // Only the file's own mark is skipped: a second one, in a file that is no
  // UTF-8, is text (Windows-1252) before the first word.
  EXPECT_EQ(Detect("\xEF\xBB\xBF\xEF\xBB\xBF\" File: \xE4\r\n"), ImportFormat::Unknown);
  EXPECT_EQ(Detect("\xEF\xBB\xBF\" File: \xE4\r\n"), ImportFormat::StellarNet);
}

TEST(ImportDispatch, AVeryLongFirstLineIsCutNotHeld) {
  QByteArray line = "Quorvel 5.0";
  line += QByteArray(3 << 20, 'x');
  QBuffer b(&line);
  b.open(QIODevice::ReadOnly);
  EXPECT_EQ(Exchange::DetectImportFormat(b, nullptr, 64), ImportFormat::Quorvel5);
}

// A file that cannot be read is not a file of unknown format: detection
// stops at the read error and says where and why, wherever it comes -- in the
// first line, at its very start, or in the lines that tell X-Rite's CGATS.17
// apart (which would otherwise pass for the plain flavour).
TEST(ImportDispatch, AReadErrorIsReportedNotTakenForTheEnd) {
  const QByteArray xrite = "CGATS.17\r\nKEYWORD \"X\"\r\nBEGIN_DATA_FORMAT\r\nSAMPLE_ID\tSPECTRAL_NM380\r\n";
  const struct {
    QByteArray bytes;
    qint64 good;  // bytes read before the device fails
    const char* error;
  } cases[] = {
      {"Quorvel 5.0\r\n", 0, "the file could not be read at its start (Input/output error)"},
      {"Quorvel 5.0\r\n", 5, "the file could not be read after line 1 (Input/output error)"},  // a broken first line
      {xrite, 10, "the file could not be read after line 1 (Input/output error)"},
      {xrite, 40, "the file could not be read after line 3 (Input/output error)"},
  };
  for (const auto& c : cases) {
    Platform::FailingDevice in(c.bytes, c.good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QString readError = QStringLiteral("left from before");
    EXPECT_EQ(Exchange::DetectImportFormat(in, &readError), ImportFormat::Unknown) << c.good;
    EXPECT_EQ(readError.toStdString(), c.error) << c.good;
  }
  // Read whole, the same bytes name their formats and no error.
  EXPECT_EQ(Detect("Quorvel 5.0\r\n"), ImportFormat::Quorvel5);
  EXPECT_EQ(Detect(xrite), ImportFormat::XRiteCGATS);
}
