// The CRI/CQS export: golden lines for stored results (no arithmetic), the
// masks in the system's number format, and the file's bytes.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "lighting/lighting_export.h"
#include "platform/number_format.h"

using Lighting::LightingStore;

namespace {

// Two light sources with hand-set results: the second one cannot be rated
// (26000 K).
LightingStore TwoSources() {
  LightingStore s;
  EXPECT_TRUE(s.ResizeCRIStorage(2));
  for (int k = 0; k < 2; ++k) {
    s.cri_spec(k) = std::make_shared<Specimen>();
    s.cri_spec(k)->Id1.assign(k == 0 ? "Lamp A" : "Lamp\tB");
    s.cri_spec(k)->Id2.assign(k == 0 ? "2" : "");
    s.cri_spec(k)->Id3 = "x\"y";
  }
  s.cct(0) = 4230;
  s.cri8(0) = 64.375;
  s.cri14(0) = 61.5;
  s.Qa(0) = 60.4;
  for (int j = 0; j < 14; ++j) {
    s.cri_r(0)[j] = 50 + j;
    s.CRIdEab(0)[j] = 1.25 + j;
  }
  s.cri_r(0)[8] = -25;
  for (int j = 0; j < 15; ++j) {
    s.Q(0)[j] = 70 + j;
    s.CQSdEab(0)[j] = 0.5 + j;
  }
  s.cct(1) = 26000;
  return s;
}

}  // namespace

// Regenerate by hand: the lines follow the layout of the export, field by field.
TEST(LightingExport, WithoutPatchValues) {
  Platform::ScopedNumberFormat fmt(Platform::NumberFormat::Period());
  const QStringList lines = LightingExport::Lines(TwoSources(), false);
  const QStringList want{"Quorvel 5 CRI/CQS",
                         "NUMBER_OF_SETS\t2",
                         "NUMBER_OF_FIELDS\t7",
                         "BEGIN_DATA_FORMAT",
                         "SAMPLE_ID1\tSAMPLE_ID2\tSAMPLE_ID3\tCCT\tCRI\tCRI-14\tCQS",
                         "END_DATA_FORMAT",
                         "BEGIN_DATA",
                         "\"Lamp A\"\t\"2\"\t\"x\"\"y\"\t4230\t64\t62\t60",
                         // No ratings rather than zeros that read as results.
                         "\"Lamp B\"\t\"\"\t\"x\"\"y\"\t26000\t\t\t",
                         "END_DATA"};
  EXPECT_EQ(lines, want);
}

TEST(LightingExport, WithPatchValues) {
  Platform::ScopedNumberFormat fmt(Platform::NumberFormat::Comma());
  const QStringList lines = LightingExport::Lines(TwoSources(), true);
  ASSERT_EQ(lines.size(), 10);
  EXPECT_EQ(lines[2], "NUMBER_OF_FIELDS\t65");
  const QStringList names = lines[4].split(u'\t');
  ASSERT_EQ(names.size(), 65);
  EXPECT_EQ(names[7], "TC01");
  EXPECT_EQ(names[8], "dE_TC01");
  EXPECT_EQ(names[33], "TC14");
  EXPECT_EQ(names[34], "dE_TC14");
  EXPECT_EQ(names[35], "VS1");
  EXPECT_EQ(names[36], "dE_VS1");
  EXPECT_EQ(names[64], "dE_VS15");
  const QStringList row = lines[7].split(u'\t');
  ASSERT_EQ(row.size(), 65);
  EXPECT_EQ(row[7], "50");
  EXPECT_EQ(row[8], "1,3");  // 1.25 to one decimal, half away from zero
  EXPECT_EQ(row[7 + 2 * 8], "-25");
  EXPECT_EQ(row[35], "70");
  EXPECT_EQ(row[64], "14,5");
  const QStringList failed = lines[8].split(u'\t');
  ASSERT_EQ(failed.size(), 65);
  EXPECT_EQ(failed[3], "26000");
  for (int n = 4; n < 65; ++n) EXPECT_EQ(failed[n], QString()) << n;
}

TEST(LightingExport, FileBytes) {
  QTemporaryDir dir;
  const QString path = dir.filePath("cri.txt");
  LightingStore s = TwoSources();
  s.cri_spec(0)->Id1 = "Lampe \xC3\xA9t\xC3\xA9";
  ASSERT_TRUE(LightingExport::Write(path, s, false));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_TRUE(bytes.startsWith("Quorvel 5 CRI/CQS\r\nNUMBER_OF_SETS\t2\r\n"));
  EXPECT_TRUE(bytes.endsWith("END_DATA\r\n"));
  EXPECT_EQ(bytes.count("\r\n"), 10);
  EXPECT_EQ(bytes.count('\n'), 10);
  EXPECT_TRUE(bytes.contains("\"Lampe \xC3\xA9t\xC3\xA9\""));
  QString error;
  EXPECT_FALSE(LightingExport::Write(dir.filePath("missing/cri.txt"), s, false, &error));
  EXPECT_FALSE(error.isEmpty());
}
