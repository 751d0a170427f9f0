// The preferences file: golden file of the defaults, a full round trip with
// every setting changed, the reader's handling of odd lines, the white
// reference and monitor rules, and the file frame (missing, empty, atomic).
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <array>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "app/app.h"
#include "colour/rgb_spaces.h"
#include "colour/spec_module.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "preferences/preferences_file.h"
#include "preferences/preferences_rules.h"
#include "preferences_support.h"

namespace {

QString GoldenPath() { return QStringLiteral(QUORVEL_SOURCE_DIR "/tests/preferences/defaults.golden"); }

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// KEY -> the rest of the line.
QHash<QString, QString> ByKey(const QStringList& lines) {
  QHash<QString, QString> h;
  for (const QString& l : lines) h.insert(l.section(u'\t', 0, 0), l.section(u'\t', 1));
  return h;
}

Preferences::ReadReport Read(const QStringList& lines) { return Preferences::ReadLines(lines); }

class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAppSettings();
    ASSERT_TRUE(dir_.isValid());
    path_ = dir_.filePath(QStringLiteral("Quorvel 5 Preferences"));
  }
  void TearDown() override { ResetAppSettings(); }

  Platform::ScopedNumberFormat period_{Platform::NumberFormat::Period()};
  QTemporaryDir dir_;
  QString path_;
};

// ---- Every setting away from its default ----

void ChangeEverySetting() {
  App::grgbname = "ProPhoto";
  ColorModule::CreateXYZtoRGBMatrix(App::grgbname, 0, 0, 0, 0, 0, 0, 0, 0, 0, App::gXYZtoRGB, App::ginvgamma);
  App::LinkRGBToIlluminant = false;
  App::LightThreshold = 0.125;
  App::MonRGBName = "Custom";
  App::MonGamma = 2.2;
  const double primaries[8] = {0.3457, 0.3585, 0.6400, 0.3300, 0.2100, 0.7100, 0.1500, 0.0600};
  for (int i = 0; i < 8; ++i) App::MonPrimaries[i] = primaries[i];

  Specimen& ref = *App::PR_RefSpecimen;
  ref.Id1 = "White tile 7";
  ref.DataStart = 380;
  ref.DataEnd = 780;
  ref.DataInc = 2;
  ref.NumData = 201;
  for (int i = 0; i < 201; ++i) ref.DataOriginal(i) = 0.5 + 0.00125 * i;
  App::PR_RefSpecDefined = true;

  App::CollObserver = 1;
  App::CollIlluminant = 2;
  App::CollCcoef = 0.69;
  App::CollChromInductFactor = 1.0;
  App::CollDegreeOfAdapt = 0.9;
  App::CollLuminanceAmbient = 63.66;
  App::CollLightUnits = 1;
  App::CollMonitorUnits = 1;
  App::CollSpecDrawWithSpectralBackground = true;
  App::CollSpecBackgroundColor = {10, 20, 30};
  App::CollSpecDrawWithOriginalData = true;
  App::CollSpecDrawWithSpecimenColor = true;
  App::CollSpecLineColor = {1, 2, 3};
  App::CollSpecLineWidth = 4;
  App::CollSpecShowGridH = App::CollSpecShowGridV = false;
  App::CollSpecGridLineColor = {4, 5, 6};
  App::CollSpecLogScaleMin = 0.0001;
  App::CollSpecRTScale = "0-1";
  App::CollSpecRTScaleFactor = 1.0;
  App::CollSpecScaleEmissiveLight = 2;
  App::CollSpecYAxisScaling = 1;

  App::DiffObserver = 1;
  App::DiffIlluminant = 18;
  App::DiffChartSurroundColor = {7, 8, 9};
  App::DiffCMCc = 1.0;
  App::DiffCMCl = 2.0;
  App::DiffCcoef = 0.59;
  App::DiffChromInductFactor = 0.95;
  App::DiffDegreeOfAdapt = 0.8;
  App::DiffLuminanceAmbient = 31.83;
  App::DiffkC94 = 1.5;
  App::DiffkH94 = 1.25;
  App::DiffkL94 = 2.0;
  App::DiffkC2000 = 1.1;
  App::DiffkH2000 = 1.2;
  App::DiffkL2000 = 1.3;
  App::DiffSpecAxesLineColor = {11, 12, 13};
  App::DiffSpecBackgroundColor = {14, 15, 16};
  App::DiffSpecLineColor = {17, 18, 19};
  App::DiffSpecLineWidth = 3;
  App::DiffSpecShowGridH = App::DiffSpecShowGridV = true;
  App::DiffSpecGridLineColor = {20, 21, 22};
  App::DiffZoneValues = {0.5, 1.5, 2.5, 3.5};
  App::DiffPassFailMetric = "dE2000";
  double* thresholds[] = {
      &App::DiffThreshdEab,    &App::DiffThreshdECMC,   &App::DiffThreshdE94,     &App::DiffThreshdE2000,
      &App::DiffThreshdXt,     &App::DiffThreshdYt,     &App::DiffThreshdZt,      &App::DiffThreshdxc,
      &App::DiffThreshdyc,     &App::DiffThreshdJCIE,   &App::DiffThreshdCCIE,    &App::DiffThreshdHCIE,
      &App::DiffThreshdacCIE,  &App::DiffThreshdbcCIE,  &App::DiffThreshdLstar,   &App::DiffThreshdastar,
      &App::DiffThreshdbstar,  &App::DiffThreshdCstarab, &App::DiffThreshdhab,    &App::DiffThreshdEC,
      &App::DiffThreshdustar,  &App::DiffThreshdvstar,  &App::DiffThreshdCstaruv, &App::DiffThreshdhuv,
      &App::DiffThreshdsuv,    &App::DiffThreshdcd,     &App::DiffThreshdlux,     &App::DiffThreshdCCT,
      &App::DiffThreshdVdens,  &App::DiffThreshdISO1,   &App::DiffThreshdISO2,    &App::DiffThreshdAdensR,
      &App::DiffThreshdAdensG, &App::DiffThreshdAdensB, &App::DiffThreshdEdensR,  &App::DiffThreshdEdensG,
      &App::DiffThreshdEdensB, &App::DiffThreshdIdensR, &App::DiffThreshdIdensG,  &App::DiffThreshdIdensB,
      &App::DiffThreshdMdensR, &App::DiffThreshdMdensG, &App::DiffThreshdMdensB,  &App::DiffThreshdTdensR,
      &App::DiffThreshdTdensG, &App::DiffThreshdTdensB};
  static_assert(sizeof(thresholds) / sizeof(thresholds[0]) == 46);
  for (int i = 0; i < 46; ++i) *thresholds[i] = 0.25 + i * 0.5;

  App::Graph2DShowAxes = true;
  App::Graph2DAxesLineColor = {23, 24, 25};
  App::Graph2DShowGridH = App::Graph2DShowGridV = true;
  App::Graph2DGridLineColor = {26, 27, 28};
  App::Graph2DBackgroundColor = {29, 30, 31};
  App::Graph2DShowArrows = true;
  App::Graph2DArrowLength = 4;
  App::Graph2DArrowWidth = 6;
  App::Graph2DConnectPoints = true;
  App::Graph2DConnectLineWidth = 3;
  App::Graph2DConnectLineColor = {32, 33, 34};
  App::Graph2DJoinEnds = true;
  App::Graph2DPairLineWidth = 5;
  App::Graph2DPairLineColor = {35, 36, 37};
  App::Graph2DMarkerSize = 7;
  App::Graph2DMarkerOutlineColor = {38, 39, 40};
  App::Graph2DMarkerColor = {41, 42, 43};
  App::Graph2DDrawWithGroupAttributes = true;
  App::Graph2DShowLocus = true;
  App::Graph2DLocusType = 1;
  App::Graph2DLocusLineWidth = 1;
  App::Graph2DLocusColor = {44, 45, 46};
  App::Graph2DHAxis = 5;   // the summation sign, the one non-ASCII keyword
  App::Graph2DVAxis = 24;  // written as the empty text

  bool* flags[] = {
      &App::ShowEmisSpectrum,   &App::ShowEmisCIEXYZ,     &App::ShowEmisCIELAB,     &App::ShowEmisCIELUV,
      &App::ShowEmisCIECAM02,   &App::ShowEmisDomPurity,  &App::ShowEmisCIEUCS,     &App::ShowEmisRGB,
      &App::ShowEmisPhotometry, &App::ShowEmisRendering,  &App::ShowMonSpectrum,    &App::ShowMonCIEXYZ,
      &App::ShowMonCIELAB,      &App::ShowMonCIELUV,      &App::ShowMonCIECAM02,    &App::ShowMonDomPurity,
      &App::ShowMonCIEUCS,      &App::ShowMonRGB,         &App::ShowMonPhotometry,  &App::ShowReflSpectrum,
      &App::ShowReflCIEXYZ,     &App::ShowReflCIELAB,     &App::ShowReflCIELUV,     &App::ShowReflCIECAM02,
      &App::ShowReflDomPurity,  &App::ShowReflCIEUCS,     &App::ShowReflRGB,        &App::ShowReflIndices,
      &App::ShowReflStatusV,    &App::ShowReflStatusISO1, &App::ShowReflStatusISO2, &App::ShowReflStatusA,
      &App::ShowReflStatusE,    &App::ShowReflStatusI,    &App::ShowReflStatusT,    &App::ShowTransSpectrum,
      &App::ShowTransCIEXYZ,    &App::ShowTransCIELAB,    &App::ShowTransCIELUV,    &App::ShowTransCIECAM02,
      &App::ShowTransDomPurity, &App::ShowTransCIEUCS,    &App::ShowTransRGB,       &App::ShowTransIndices,
      &App::ShowTransStatusV,   &App::ShowTransStatusA,   &App::ShowTransStatusM};
  static_assert(sizeof(flags) / sizeof(flags[0]) == 47);
  for (bool* f : flags) *f = false;
  App::ReportUseLogoImage = true;
  App::ReportLogoFile = "/home/user/Pictures/logo \u00e9t\u00e9.png";

  App::SearchTolerance = 0.05;
  App::SearchObserver = 1;
  App::SearchIlluminant = 4;
  App::SearchCcoef = 0.525;
  App::SearchChromInductFactor = 0.8;
  App::SearchDegreeOfAdapt = 0.85;
  App::SearchLuminanceAmbient = 100.0;
  App::SearchSpecBackgroundColor = {47, 48, 49};
  App::SearchSpecLineColor = {50, 51, 52};
  App::SearchSpecLineWidth = 5;
  App::SearchSpecShowGridH = App::SearchSpecShowGridV = true;
  App::SearchSpecGridLineColor = {250, 251, 252};
}

TEST_F(PreferencesTest, DefaultsMatchTheGoldenFile) {
  // Regenerate after a deliberate change of a key, a default or a mask with
  // QUORVEL_REGENERATE_GOLDEN=1 and review the difference.
  ASSERT_TRUE(Preferences::Save(path_));
  const QByteArray written = ReadAll(path_);
  if (qEnvironmentVariableIsSet("QUORVEL_REGENERATE_GOLDEN")) {
    QFile g(GoldenPath());
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(written);
  }
  EXPECT_EQ(written, ReadAll(GoldenPath()));
  // 190 keys, less the six of the undefined white reference and the logo file.
  EXPECT_EQ(Preferences::WriteLines().size(), 183);

  // Reading the defaults back changes nothing, and two saves give the same file.
  Preferences::ReadReport report;
  ASSERT_TRUE(Preferences::Open(path_, &report));
  EXPECT_TRUE(report.problems.isEmpty()) << report.problems.join(u'\n').toStdString();
  EXPECT_EQ(report.lines, 183);
  ASSERT_TRUE(Preferences::Save(path_));
  EXPECT_EQ(ReadAll(path_), written);
  EXPECT_FALSE(App::PR_RefSpecDefined);
  EXPECT_DOUBLE_EQ(App::LightThreshold, 0.08);
}

TEST_F(PreferencesTest, EverySettingSurvivesARoundTrip) {
  const QStringList defaults = Preferences::WriteLines();
  ChangeEverySetting();
  const QStringList changed = Preferences::WriteLines();
  EXPECT_EQ(changed.size(), 190);

  // Every line of the defaults differs from the changed one, so nothing below
  // can pass by a setting that was simply left alone.
  const auto before = ByKey(defaults);
  const auto after = ByKey(changed);
  for (auto it = before.begin(); it != before.end(); ++it)
    EXPECT_NE(it.value(), after.value(it.key())) << it.key().toStdString();

  ASSERT_TRUE(Preferences::Save(path_));
  ResetAppSettings();
  Preferences::ReadReport report;
  ASSERT_TRUE(Preferences::Open(path_, &report));
  EXPECT_TRUE(report.problems.isEmpty()) << report.problems.join(u'\n').toStdString();
  EXPECT_EQ(Preferences::WriteLines(), changed);

  // The settings that are derived on reading or not written at all.
  EXPECT_DOUBLE_EQ(App::ginvgamma, 1.0 / 1.8);
  EXPECT_DOUBLE_EQ(App::MonInvGamma, 1.0 / 2.2);
  EXPECT_NEAR(App::MonGamma, 2.2, 1e-12);
  EXPECT_EQ(App::MonCompand, 0);
  EXPECT_NEAR(App::MonWhite[0], 100.0 * 0.3457 / 0.3585, 1e-9);  // X = 100 x / y
  EXPECT_NEAR(App::MonWhite[2], 100.0 * (1 - 0.3457 - 0.3585) / 0.3585, 1e-9);
  EXPECT_FALSE(App::CollSpecShowGridV);
  EXPECT_TRUE(App::DiffSpecShowGridV);
  EXPECT_TRUE(App::Graph2DShowGridV);
  EXPECT_TRUE(App::SearchSpecShowGridV);
  EXPECT_EQ(App::Graph2DHAxis, 5);
  EXPECT_EQ(App::Graph2DVAxis, 24);
  EXPECT_EQ(App::ReportLogoFile, "/home/user/Pictures/logo \u00e9t\u00e9.png");

  // The 201-point reference: 203 fields, the last one empty; values to the
  // mask's seven significant digits; resampled and defined.
  const QString dec = changed.filter(QStringLiteral("PR655_REF_DEC\t")).value(0);
  EXPECT_EQ(dec.split(u'\t').size(), 203);
  EXPECT_TRUE(dec.endsWith(u'\t'));
  ASSERT_TRUE(App::PR_RefSpecDefined);
  const Specimen& ref = *App::PR_RefSpecimen;
  EXPECT_EQ(ref.Id1, "White tile 7");
  EXPECT_EQ(ref.NumData, 201);
  for (int i = 0; i < 201; ++i) EXPECT_NEAR(ref.DataOriginal(i), 0.5 + 0.00125 * i, 5e-7) << i;
  EXPECT_TRUE(ref.Data1nmAvailable);
  EXPECT_NEAR(ref.Data1nm(0), 0.5, 5e-7);      // 380 nm is a sample point
  EXPECT_NEAR(ref.Data1nm(400), 0.75, 5e-7);   // and so is 780 nm
}

TEST_F(PreferencesTest, ThroughTheApplicationOperations) {
  Preferences::ScopedFilePath at(path_);
  EXPECT_EQ(Preferences::FilePath(), path_);
  ChangeEverySetting();
  const QStringList changed = Preferences::WriteLines();
  App::Save_Preferences();
  ResetAppSettings();
  App::Open_Preferences();
  EXPECT_EQ(Preferences::WriteLines(), changed);
}

TEST_F(PreferencesTest, TheDefaultFileIsInThePerUserConfigurationFolder) {
  Preferences::ScopedFilePath reset{QString()};
  EXPECT_TRUE(Preferences::FilePath().endsWith(QStringLiteral("/Quorvel 5 Preferences")));
}

TEST_F(PreferencesTest, ReadsAFileWrittenUnderADecimalComma) {
  ChangeEverySetting();
  QStringList changed;
  {
    Platform::ScopedNumberFormat comma(Platform::NumberFormat::Comma());
    ASSERT_TRUE(Preferences::Save(path_));
  }
  changed = Preferences::WriteLines();
  EXPECT_TRUE(ReadAll(path_).contains("LIGHT_THRESHOLD_VALUE\t1,250000E-1"));
  ResetAppSettings();
  Preferences::ReadReport report;
  ASSERT_TRUE(Preferences::Open(path_, &report));
  EXPECT_TRUE(report.problems.isEmpty()) << report.problems.join(u'\n').toStdString();
  EXPECT_EQ(Preferences::WriteLines(), changed);
}

// ---- Odd lines ----

// The XYZ (white Y = 100) to RGB matrix of primaries and a white given as
// chromaticities, laid out as the program keeps it (m[XYZ][channel]): the
// primaries scaled to add up to the white, then inverted.
using Matrix3 = std::array<std::array<double, 3>, 3>;
Matrix3 Inverse(const Matrix3& a) {
  Matrix3 r{};
  const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                     a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                     a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
      r[i][j] = (a[i1][j1] * a[i2][j2] - a[i1][j2] * a[i2][j1]) / det;
    }
  return r;
}
Matrix3 XYZtoRGBOf(const double xy[4][2]) {  // red, green, blue, white
  Matrix3 P{};
  for (int c = 0; c < 3; ++c) {
    P[0][c] = xy[c][0] / xy[c][1];
    P[1][c] = 1;
    P[2][c] = (1 - xy[c][0] - xy[c][1]) / xy[c][1];
  }
  const double W[3] = {100 * xy[3][0] / xy[3][1], 100, 100 * (1 - xy[3][0] - xy[3][1]) / xy[3][1]};
  const Matrix3 Pinv = Inverse(P);
  Matrix3 m{};
  for (int c = 0; c < 3; ++c) {
    const double S = Pinv[c][0] * W[0] + Pinv[c][1] * W[1] + Pinv[c][2] * W[2];
    for (int k = 0; k < 3; ++k) m[k][c] = Pinv[c][k] / S;
  }
  return m;
}

struct OddCase {
  const char* name;
  QStringList lines;
  std::function<void()> check;
  int problems = 0;
};

TEST_F(PreferencesTest, OddLines) {
  const QString T = QStringLiteral("\t");
  const std::vector<OddCase> cases = {
      // The width reads as 0, which the window never stores: it keeps its default.
      {"a line without a TAB runs its rule with empty fields",
       {"COLLECTION_SPECTRUM_LINE_WIDTH", "SHOW_EMISSIVE_RGB", "no tab at all"},
       [] {
         EXPECT_EQ(App::CollSpecLineWidth, 2);
         EXPECT_FALSE(App::ShowEmisRGB);
       },
       1},
      {"unknown keys, empty lines and spaced keys are skipped; the next line is read",
       {"NO_SUCH_KEY\t\"10_DEGREE\"", "", " COLLECTION_OBSERVER\t\"10_DEGREE\"", "COLLECTION_OBSERVER \t\"10_DEGREE\"",
        "SEARCH_OBSERVER\t\"10_DEGREE\""},
       [] {
         EXPECT_EQ(App::CollObserver, 0);
         EXPECT_EQ(App::SearchObserver, 1);
       }},
      {"a key on two lines takes the later value",
       {"DEFAULT_OBSERVER\t\"10_DEGREE\"", "COLLECTION_OBSERVER\t\"2_DEGREE\"", "DIFFERENCE_ZONE_3\t1.0",
        "DIFFERENCE_ZONE_3\t2.5"},
       [] {
         EXPECT_EQ(App::CollObserver, 0);
         EXPECT_EQ(App::DiffZoneValues, (std::array<double, 4>{0, 0, 2.5, 0}));
       }},
      {"older key names",
       {"DEFAULT_OBSERVER\t\"10_DEGREE\"", "DEFAULT_ILLUMINANT\t\"F12\"", "DRAW_WITH_SPECIMEN_COLOR\t\"TRUE\"",
        "DRAW_WITH_SPECTRAL_BACKGROUND\t\"TRUE\"", "SPECTRUM_BACKGROUND_COLOR\t1\t2\t3", "SHOW_SPECTRUM_GRID\t\"FALSE\"",
        "SPECTRUM_GRID_COLOR\t4\t5\t6", "SPECTRUM_LINE_COLOR\t7\t8\t9", "SPECTRUM_LINE_WIDTH\t3",
        "LOG_SCALE_MIN\t-3", "RT_SCALE_FACTOR\t1", "RT_SPECTRUM_SCALE\t\"0-1\"", "LIGHT_THRESHOLD\t0.1"},
       [] {
         EXPECT_EQ(App::CollObserver, 1);
         EXPECT_EQ(App::CollIlluminant, 18);
         EXPECT_TRUE(App::CollSpecDrawWithSpecimenColor);
         EXPECT_TRUE(App::CollSpecDrawWithSpectralBackground);
         EXPECT_EQ(App::CollSpecBackgroundColor, (Color{1, 2, 3}));
         EXPECT_FALSE(App::CollSpecShowGridH);
         EXPECT_FALSE(App::CollSpecShowGridV);
         EXPECT_EQ(App::CollSpecGridLineColor, (Color{4, 5, 6}));
         EXPECT_EQ(App::CollSpecLineColor, (Color{7, 8, 9}));
         EXPECT_EQ(App::CollSpecLineWidth, 3);
         EXPECT_DOUBLE_EQ(App::CollSpecLogScaleMin, 0.001);  // 10 to the power -3
         EXPECT_DOUBLE_EQ(App::CollSpecRTScaleFactor, 1.0);
         EXPECT_EQ(App::CollSpecRTScale, "0-1");
         EXPECT_DOUBLE_EQ(App::LightThreshold, 0.1);
       }},
      {"a decimal comma from another system",
       {"LIGHT_THRESHOLD_VALUE\t1,500000E-1", "MONITOR_GAMMA\t1,80", "COLLECTION_LOG_SCALE_MIN\t0,05"},
       [] {
         EXPECT_DOUBLE_EQ(App::LightThreshold, 0.15);
         EXPECT_DOUBLE_EQ(App::MonGamma, 1.8);
         EXPECT_DOUBLE_EQ(App::CollSpecLogScaleMin, 0.05);
       }},
      {"keywords and keys ignore letter case; axis names do not",
       {"collection_illuminant\t\"d50\"", "SHOW_EMISSIVE_RGB\t\"true\"", "GRAPH2D_H_AXIS\t\"x\"",
        "GRAPH2D_V_AXIS\t\"y\""},
       [] {
         EXPECT_EQ(App::CollIlluminant, 2);
         EXPECT_TRUE(App::ShowEmisRGB);
         EXPECT_EQ(App::Graph2DHAxis, 3);
         EXPECT_EQ(App::Graph2DVAxis, 4);
       }},
      {"quoted values: missing quotes, a lone quote, a quote inside",
       {"SHOW_MONITOR_RGB\tTRUE", "DIFFERENCE_PASS/FAIL_METRIC\t\"dE94", "REPORT_LOGO_FILE\t\"/a/b\"c.png\"",
        "GRAPH2D_V_AXIS\tno quotes", "GRAPH2D_H_AXIS\t\"u'\""},
       [] {
         EXPECT_FALSE(App::ShowMonRGB);
         EXPECT_EQ(App::DiffPassFailMetric, "dE94");
         EXPECT_EQ(App::ReportLogoFile, "/a/b");
         EXPECT_EQ(App::Graph2DVAxis, 24);  // the empty text
         EXPECT_EQ(App::Graph2DHAxis, 0);   // not in the table: unchanged
       }},
      {"keyword lists: unknown texts",
       {"DIFFERENCE_ILLUMINANT\t\"D66\"", "COLLECTION_LIGHT_UNITS\t\"lux\"", "COLLECTION_MONITOR_UNITS\t\"cd/m^2\"",
        "COLLECTION_SPECTRUM_EMISSIVE_SCALING\t\"MAXIMUM OF ALL\"", "COLLECTION_SPECTRUM_Y_AXIS_SCALING\t\"\"",
        "GRAPH2D_LOCUS_TYPE\t\"2000\"", "SEARCH_ILLUMINANT\t\"F12\""},
       [] {
         EXPECT_EQ(App::DiffIlluminant, 4);
         EXPECT_EQ(App::CollLightUnits, 1);
         EXPECT_EQ(App::CollMonitorUnits, 0);
         EXPECT_EQ(App::CollSpecScaleEmissiveLight, 1);
         EXPECT_EQ(App::CollSpecYAxisScaling, 1);
         EXPECT_EQ(App::Graph2DLocusType, 1);
         EXPECT_EQ(App::SearchIlluminant, 18);
       }},
      // A marker size below 1 and a tolerance that is no number are what the
      // window refuses: each keeps its default and is noted.
      {"numbers: truncation toward zero, colours held to a byte, what the window refuses is refused",
       {"GRAPH2D_MARKER_SIZE\t-2.9", "SEARCH_SPECTRUM_LINE_WIDTH\t3.9", "GRAPH2D_MARKER_COLOR\t300\t-5\t12.7",
        "SEARCH_TOLERANCE\tabc", "COLLECTION_LOG_SCALE_MIN\t0"},
       [] {
         EXPECT_EQ(App::Graph2DMarkerSize, 0);
         EXPECT_EQ(App::SearchSpecLineWidth, 3);
         EXPECT_EQ(App::Graph2DMarkerColor, (Color{255, 0, 12}));
         EXPECT_DOUBLE_EQ(App::SearchTolerance, 0.0);
         EXPECT_DOUBLE_EQ(App::CollSpecLogScaleMin, 1.0);
       },
       2},
      {"a white reference with more points than it can hold is refused; the rest is read",
       {"PR655_REF_ID\t\"too long\"", "PR655_REF_START\t380", "PR655_REF_END\t780", "PR655_REF_INC\t1",
        "PR655_REF_NPTS\t402", "PR655_REF_DEC\t" + QStringList(403, QStringLiteral("1.0")).join(u'\t'),
        "COLLECTION_OBSERVER\t\"10_DEGREE\""},
       [] {
         EXPECT_FALSE(App::PR_RefSpecDefined);
         EXPECT_EQ(App::PR_RefSpecimen->NumData, 0);
         EXPECT_EQ(App::PR_RefSpecimen->Id1, "");
         EXPECT_EQ(App::PR_RefSpecimen->DataOriginal(0), 0.0);
         EXPECT_EQ(App::CollObserver, 1);
       },
       2},
      {"a refused point count without a values line still leaves the blank reference",
       {"PR655_REF_ID\t\"x\"", "PR655_REF_NPTS\t-1"},
       [] {
         EXPECT_FALSE(App::PR_RefSpecDefined);
         EXPECT_EQ(App::PR_RefSpecimen->Id1, "");
       },
       1},
      {"a white reference that does not fit the 380-780 nm grid is refused",
       {"PR655_REF_START\t0", "PR655_REF_END\t0", "PR655_REF_INC\t1", "PR655_REF_NPTS\t1", "PR655_REF_DEC\t1.0\t"},
       [] {
         EXPECT_FALSE(App::PR_RefSpecDefined);
         EXPECT_EQ(App::PR_RefSpecimen->DataStart, 0);
         EXPECT_EQ(App::PR_RefSpecimen->NumData, 0);
       },
       1},
      // The calibration divides by these values. Before, they were taken as
      // read: "1e400" as an infinity, "NaN" and "INF" as 0.
      {"a white reference value that is not a finite number is refused",
       {"PR655_REF_ID\t\"tile\"", "PR655_REF_START\t380", "PR655_REF_END\t780", "PR655_REF_INC\t10",
        "PR655_REF_NPTS\t41",
        "PR655_REF_DEC\t" + QStringList(20, QStringLiteral("9.0E-1")).join(u'\t') + "\t1e400\t" +
            QStringList(20, QStringLiteral("9.0E-1")).join(u'\t') + u'\t',
        "COLLECTION_OBSERVER\t\"10_DEGREE\""},
       [] {
         EXPECT_FALSE(App::PR_RefSpecDefined);
         EXPECT_EQ(App::PR_RefSpecimen->Id1, "");
         EXPECT_EQ(App::PR_RefSpecimen->DataOriginal(20), 0.0);
         EXPECT_EQ(App::CollObserver, 1);
       },
       1},
      {"white reference values that are no number: NaN, INF",
       {"PR655_REF_START\t380", "PR655_REF_END\t780", "PR655_REF_INC\t10", "PR655_REF_NPTS\t41",
        "PR655_REF_DEC\tNaN\t" + QStringList(40, QStringLiteral("9.0E-1")).join(u'\t') + u'\t',
        "PR655_REF_NPTS\t41", "PR655_REF_DEC\t" + QStringList(40, QStringLiteral("9.0E-1")).join(u'\t') + "\t-INF\t"},
       [] { EXPECT_FALSE(App::PR_RefSpecDefined); },
       2},
      {"a values line before any point count defines nothing",
       {"PR655_REF_DEC\t1.0\t"}, [] { EXPECT_FALSE(App::PR_RefSpecDefined); }, 1},
      {"fewer values than points: the missing ones read as 0; extra ones are ignored",
       {"PR655_REF_START\t380", "PR655_REF_END\t780", "PR655_REF_INC\t10", "PR655_REF_NPTS\t41",
        "PR655_REF_DEC\t0.5\t0.6\t", "COLLECTION_SPECTRUM_LINE_WIDTH\t5"},
       [] {
         EXPECT_TRUE(App::PR_RefSpecDefined);
         EXPECT_DOUBLE_EQ(App::PR_RefSpecimen->DataOriginal(1), 0.6);
         EXPECT_DOUBLE_EQ(App::PR_RefSpecimen->DataOriginal(2), 0.0);
         EXPECT_EQ(App::CollSpecLineWidth, 5);
       }},
      {"a working space without stored primaries is refused",
       {"RGB_SPACE\t\"Custom\"", "RGB_SPACE\t\"Bogus\""},
       [] {
         EXPECT_EQ(App::grgbname, "sRGB");
         EXPECT_DOUBLE_EQ(App::ginvgamma, 1.0 / 2.4);
         EXPECT_TRUE(std::isfinite(App::gXYZtoRGB[0][0]));
       },
       2},
      {"a monitor space that is not in the table is refused",
       {"MONITOR_RGB\t\"Bogus\""},
       [] {
         EXPECT_EQ(App::MonRGBName, "sRGB");
         EXPECT_EQ(App::MonCompand, 0);
       },
       1},
      {"monitor primaries that give no monitor space are refused",
       {"MONITOR_RGB\t\"Custom\"", "MONITOR_PRIMARIES\t0.3\t0\t0.64\t0.33\t0.3\t0.6\t0.15\t0.06"},
       [] {
         EXPECT_DOUBLE_EQ(App::MonPrimaries[1], 0.329);
         EXPECT_DOUBLE_EQ(App::MonWhite[0], 95.047);
         EXPECT_TRUE(std::isfinite(App::MonXYZtoRGB[1][1]));
       },
       1},
      // An older version stored a white x of 2. The line is refused, but the
      // colours are drawn in the space the name gives, not in the start-up
      // sRGB: Adobe RGB (1998) Color Image Encoding 2005-05, 4.3.1.1 and
      // 4.3.4.2 (red 0.64, 0.33; green 0.21, 0.71; blue 0.15, 0.06; white
      // D65 0.3127, 0.3290; XYZ to RGB 2.04159 -0.56501 -0.34473 / -0.96924
      // 1.87597 0.04156 / 0.01344 -0.11836 1.01517 with Y 1), with the space
      // table's gamma 2.2. The primaries in force are kept, and the white is
      // theirs as the window's closing would take it.
      {"a named monitor space is built though its stored primaries are refused",
       {"MONITOR_RGB\t\"Adobe 1998\"", "MONITOR_GAMMA\t2.2",
        "MONITOR_PRIMARIES\t2.0000\t0.3290\t0.6400\t0.3300\t0.2100\t0.7100\t0.1500\t0.0600"},
       [] {
         EXPECT_EQ(App::MonRGBName, "Adobe 1998");
         const double adobe[4][2] = {{0.64, 0.33}, {0.21, 0.71}, {0.15, 0.06}, {0.3127, 0.3290}};
         const Matrix3 m = XYZtoRGBOf(adobe);
         const double published[3][3] = {
             {2.04159, -0.56501, -0.34473}, {-0.96924, 1.87597, 0.04156}, {0.01344, -0.11836, 1.01517}};
         for (int i = 0; i < 3; ++i)
           for (int j = 0; j < 3; ++j) {
             EXPECT_NEAR(100 * m[i][j], published[j][i], 5e-6) << i << "," << j;
             EXPECT_NEAR(App::MonXYZtoRGB[i][j], m[i][j], 1e-12) << i << "," << j;
           }
         EXPECT_NEAR(App::MonInvGamma, 1 / 2.2, 1e-12);
         EXPECT_DOUBLE_EQ(App::MonPrimaries[0], 0.3127);
         EXPECT_DOUBLE_EQ(App::MonPrimaries[5], 0.6);
         EXPECT_NEAR(App::MonWhite[0], 100 * 0.3127 / 0.329, 1e-9);
       },
       1},
  };
  for (const OddCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetAppSettings();
    const Preferences::ReadReport report = Read(c.lines);
    EXPECT_EQ(report.problems.size(), c.problems) << report.problems.join(u'\n').toStdString();
    c.check();
  }
}

// A line width the preferences window would never store (its fields hold
// them to 1 .. 9 or 1 .. 99) is refused with a note and keeps its default; a
// width within the range is read. Before, 100000000 was taken and painted
// every spectrum graph black.
TEST_F(PreferencesTest, LineWidthsOutsideTheWindowsRangeKeepTheirDefaults) {
  struct Case {
    const char* key;
    const std::int64_t* setting;
    std::int64_t fallback;  // the default
    std::int64_t upper;
  };
  const Case cases[] = {
      {"COLLECTION_SPECTRUM_LINE_WIDTH", &App::CollSpecLineWidth, 2, 9},
      {"SPECTRUM_LINE_WIDTH", &App::CollSpecLineWidth, 2, 9},  // the older name
      {"DIFFERENCE_SPECTRUM_LINE_WIDTH", &App::DiffSpecLineWidth, 2, 9},
      {"SEARCH_SPECTRUM_LINE_WIDTH", &App::SearchSpecLineWidth, 2, 9},
      {"GRAPH2D_LOCUS_LINE_WIDTH", &App::Graph2DLocusLineWidth, 2, 9},
      {"GRAPH2D_CONNECTION_LINE_WIDTH", &App::Graph2DConnectLineWidth, 1, 99},
      {"GRAPH2D_PAIR_LINE_WIDTH", &App::Graph2DPairLineWidth, 1, 99},
  };
  for (const Case& c : cases) {
    const QString key = QString::fromLatin1(c.key);
    for (const QString& refused : {QStringLiteral("100000000"), QStringLiteral("0"), QStringLiteral("-3"),
                                   QString::number(c.upper + 1), QStringLiteral("1e300")}) {
      SCOPED_TRACE(c.key + (" " + refused.toStdString()));
      ResetAppSettings();
      EXPECT_EQ(*c.setting, c.fallback);
      const Preferences::ReadReport report = Read({key + u'\t' + refused, QStringLiteral("COLLECTION_OBSERVER\t\"10_DEGREE\"")});
      EXPECT_EQ(*c.setting, c.fallback);
      ASSERT_EQ(report.problems.size(), 1);
      EXPECT_TRUE(report.problems[0].contains(QStringLiteral("outside 1 to %1").arg(c.upper)))
          << report.problems[0].toStdString();
      EXPECT_EQ(App::CollObserver, 1);  // the lines after it are read
    }
    for (const std::int64_t accepted : {std::int64_t{1}, c.upper}) {
      ResetAppSettings();
      const Preferences::ReadReport report = Read({key + u'\t' + QString::number(accepted)});
      EXPECT_TRUE(report.problems.isEmpty()) << c.key;
      EXPECT_EQ(*c.setting, accepted) << c.key;
    }
  }
}

// Every number of the file is read as the preferences window takes it: a
// value the window refuses (no number, not finite, outside the field's range)
// keeps the setting's value and is noted; one within the range is read, and
// so is the value a setting already holds (a declared default of 0 where a
// user may type only 1 or more); a weighting factor and a pass/fail threshold
// take every finite value, as the window stores them. Before, "1e300" became
// 9223372036854775807, INF was read back as 0, -50 was taken and a negative
// threshold was refused.
TEST_F(PreferencesTest, NumbersAreReadAsTheWindowTakesThem) {
  const char* refused[] = {
      "DIFFERENCE_THRESHOLD_CIEXYZ_Y\tINF",
      "DIFFERENCE_THRESHOLD_CIEXYZ_Y\t1e400",
      "DIFFERENCE_THRESHOLD_DE_CMC\txyz",
      "SEARCH_TOLERANCE\tNaN",
      "SEARCH_TOLERANCE\t-0.5",
      "DIFFERENCE_CMC_LIGHTNESS_WEIGHTING\tINF",
      "DIFFERENCE_DE2000_HUE_WEIGHTING\t1e400",
      "COLLECTION_AMBIENT_LUMINANCE\t-50",
      "COLLECTION_AMBIENT_LUMINANCE\t0",
      "SEARCH_AMBIENT_LUMINANCE\t2e6",
      "DIFFERENCE_AMBIENT_LUMINANCE\t1e400",
      "COLLECTION_CCOEF\t5",
      "SEARCH_DEGREE_OF_ADAPTATION\t-1",
      "COLLECTION_RT_SCALE_FACTOR\t7",
      "COLLECTION_LOG_SCALE_MIN\t2",
      "DIFFERENCE_ZONE_2\t-1",
      "LIGHT_THRESHOLD_VALUE\t-1",
      "MONITOR_GAMMA\t1e400",
      "MONITOR_PRIMARIES\t0.3127\t0.3290\t1e400\t0.3300\t0.3000\t0.6000\t0.1500\t0.0600",
      // No chromaticity: a white x of 2, a white y above 1, a blue y of 0, a
      // red x and y adding up to more than 1.
      "MONITOR_PRIMARIES\t2.0000\t0.3290\t0.6400\t0.3300\t0.3000\t0.6000\t0.1500\t0.0600",
      "MONITOR_PRIMARIES\t0.3127\t1.5000\t0.6400\t0.3300\t0.3000\t0.6000\t0.1500\t0.0600",
      "MONITOR_PRIMARIES\t0.3127\t0.3290\t0.6400\t0.3300\t0.3000\t0.6000\t0.1500\t0.0000",
      "MONITOR_PRIMARIES\t0.3127\t0.3290\t0.6400\t0.3700\t0.3000\t0.6000\t0.1500\t0.0600",
      "GRAPH2D_MARKER_SIZE\t1e300",
      "GRAPH2D_ARROW_LENGTH\t1e20",
      "GRAPH2D_ARROW_WIDTH\t100",
      "COLLECTION_SPECTRUM_LINE_WIDTH\t1e20",
  };
  for (const char* line : refused) {
    SCOPED_TRACE(line);
    ResetAppSettings();
    const QStringList before = Preferences::WriteLines();
    const double white[3] = {App::MonWhite[0], App::MonWhite[1], App::MonWhite[2]};
    const Preferences::ReadReport report = Read({QString::fromLatin1(line)});
    EXPECT_EQ(report.problems.size(), 1);
    EXPECT_EQ(Preferences::WriteLines(), before);
    // The monitor white the colours are shown under stays the default's.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(App::MonWhite[i], white[i]) << i;
  }
  // A y of 0 is named as the range it lies outside.
  ResetAppSettings();
  const Preferences::ReadReport zeroY =
      Read({QStringLiteral("MONITOR_PRIMARIES\t0.3127\t0.3290\t0.6400\t0.3300\t0.3000\t0.6000\t0.1500\t0.0000")});
  ASSERT_EQ(zeroY.problems.size(), 1);
  EXPECT_TRUE(zeroY.problems[0].contains(QStringLiteral("the value 0.0000 is outside 0 to 1, 0 excluded")))
      << zeroY.problems[0].toStdString();
  const char* taken[] = {
      "DIFFERENCE_THRESHOLD_CIEXYZ_Y\t0", "DIFFERENCE_THRESHOLD_DE_CMC\t2,5", "COLLECTION_AMBIENT_LUMINANCE\t0.001",
      "COLLECTION_CCOEF\t0.59",          "DIFFERENCE_ZONE_2\t7.5",           "GRAPH2D_MARKER_SIZE\t99",
      "GRAPH2D_ARROW_LENGTH\t1",          "MONITOR_GAMMA\t1.8",               "SEARCH_TOLERANCE\t0.2",
      "DIFFERENCE_CMC_LIGHTNESS_WEIGHTING\t-2", "DIFFERENCE_DE1994_CHROMA_WEIGHTING\t5.0E+0",
      "DIFFERENCE_THRESHOLD_CIEXYZ_X\t-3",    "DIFFERENCE_THRESHOLD_STATUS_M_GREEN\t-1.5E+300",
      // ProPhoto's primaries and D50 white (ROMM RGB): its green lies on x + y = 1.
      "MONITOR_PRIMARIES\t0.3457\t0.3585\t0.7347\t0.2653\t0.1596\t0.8404\t0.0366\t0.0001",
  };
  for (const char* line : taken) {
    SCOPED_TRACE(line);
    ResetAppSettings();
    const QStringList before = Preferences::WriteLines();
    const Preferences::ReadReport report = Read({QString::fromLatin1(line)});
    EXPECT_TRUE(report.problems.isEmpty()) << report.problems.join(u'\n').toStdString();
    EXPECT_NE(Preferences::WriteLines(), before);
  }
  // The declared defaults the window would not let a user type read back
  // from a file written from them without a note.
  ResetAppSettings();
  EXPECT_EQ(App::Graph2DArrowLength, 0);
  EXPECT_TRUE(Read({QStringLiteral("GRAPH2D_ARROW_LENGTH\t0"), QStringLiteral("DIFFERENCE_CMC_CHROMA_WEIGHTING\t0.0E+0")})
                  .problems.isEmpty());
}

// Every number setting the window holds to a range, at each end of what the
// window accepts, is written and read back: the line is refused by no reader
// rule and the file reads as it was written. Before, a monitor gamma of 1e-9
// (which the field took) was written "0.00" with the file's mask, and the next
// start called the whole file damaged; a gamma of 1e308 came back as INF; a
// white x of 1e308 or a white y of 0, which the closing refused as a space,
// still reached the file.
TEST_F(PreferencesTest, EveryNumberAtTheEndsOfItsRangeReadsBack) {
  namespace PR = PreferencesRules;
  struct Setting {
    QString name;
    std::function<void(double)> set;  // as the window stores an accepted value
    PR::Range range;
  };
  std::vector<Setting> settings;
  auto real = [&](const QString& name, double* p) {
    const auto range = PR::RangeOf(p);
    ASSERT_TRUE(range) << name.toStdString();
    settings.push_back({name, [p](double v) { *p = v; }, *range});
  };
  for (const PR::NumberField& f : PR::NumberFields()) real(QString::fromLatin1(f.field), f.setting);
  for (const PR::LuminancePair& l : PR::LuminancePairs()) real(QString::fromLatin1(l.field), l.setting);
  for (const PR::SurroundPopup& s : PR::SurroundPopups())
    for (double* p : {s.c, s.Nc, s.F}) real(QString::fromLatin1(s.popup), p);
  for (int k = 0; k < 4; ++k) real(QStringLiteral("FldZone%1").arg(k), &App::DiffZoneValues[k]);
  real(QStringLiteral("FldLightThreshold"), &App::LightThreshold);
  real(QStringLiteral("FldCollLogScaleMin"), &App::CollSpecLogScaleMin);
  // The monitor fields reach the file through the closing, which takes the
  // nine values together as one space or keeps the one in force.
  for (const PR::MonitorField& m : PR::MonitorFields())
    settings.push_back({QString::fromLatin1(m.field),
                        [&m](double v) {
                          PR::MonitorValues typed = PR::MonitorValuesInForce();
                          (m.index < 0 ? typed.gamma : typed.primaries[m.index]) = v;
                          PR::StoreMonitorSpace(QStringLiteral("Custom"), typed, PR::MonitorValuesInForce());
                        },
                        PR::MonitorRange(m)});
  for (const PR::Stepper& s : PR::Steppers())
    settings.push_back({QString::fromLatin1(s.field), [p = s.setting](double v) { *p = static_cast<std::int64_t>(v); },
                        PR::StepperRange(s)});

  auto start = [] {
    ResetAppSettings();
    App::MonRGBName = "Custom";  // a named space would take its gamma from the space table
  };
  for (const Setting& s : settings) {
    const double ends[2] = {s.range.lowOpen ? std::nextafter(s.range.low, 1.0) : s.range.low, s.range.high};
    for (int e = 0; e < 2; ++e) {
      SCOPED_TRACE(s.name.toStdString() + " " + Platform::NumberToText(ends[e]).toStdString());
      ASSERT_TRUE(s.range.Holds(ends[e]));
      start();
      s.set(ends[e]);
      const QStringList written = Preferences::WriteLines();
      // Read over the other end, so a setting the file left alone shows.
      start();
      s.set(ends[1 - e]);
      const Preferences::ReadReport report = Read(written);
      EXPECT_TRUE(report.problems.isEmpty()) << report.problems.join(u'\n').toStdString();
      EXPECT_EQ(Preferences::WriteLines().join(u'\n').toStdString(), written.join(u'\n').toStdString());
    }
  }
}

// A damaged file (cut short, garbage, or holding values the window refuses)
// is said once in a message the user sees, kept beside a new file that holds
// the settings in force, and the next start reads the new file in silence.
// Before, the program started on defaults without a word and the next close
// of the preferences window overwrote the file.
TEST_F(PreferencesTest, ADamagedFileIsSaidOnceAndKept) {
  Preferences::ScopedFilePath at(path_);
  ChangeEverySetting();
  ASSERT_TRUE(Preferences::Save(path_));
  const QByteArray whole = ReadAll(path_);
  const QStringList changed = Preferences::WriteLines();
  ResetAppSettings();
  const QStringList defaults = Preferences::WriteLines();
  QByteArray wide = whole;
  wide.replace("GRAPH2D_PAIR_LINE_WIDTH\t5\r\n", "GRAPH2D_PAIR_LINE_WIDTH\t1e20\r\n");
  ASSERT_NE(wide, whole);
  // Binary bytes with no line end: NUL and the other controls, bytes that are
  // no UTF-8, far longer than a message should quote.
  QByteArray binary;
  for (int i = 0; i < 300; ++i)
    if (char b = static_cast<char>((i * 73 + 11) % 256); b != '\n' && b != '\r') binary += b;
  ASSERT_TRUE(binary.contains('\0'));
  // The same bytes over several lines, the last one cut short.
  QByteArray binaryLines;
  for (qsizetype i = 0; i < binary.size(); ++i) binaryLines += (i % 40 == 39) ? '\n' : binary[i];
  ASSERT_FALSE(binaryLines.endsWith('\n'));
  QByteArray binaryValue = whole;
  binaryValue.replace("GRAPH2D_PAIR_LINE_WIDTH\t5\r\n",
                      "GRAPH2D_PAIR_LINE_WIDTH\t" + QByteArray(binary).replace('\t', ' ') + "\r\n");
  const struct {
    const char* name;
    QByteArray bytes;
    const char* says;                 // in the message
    std::function<void()> inForce;  // the settings read
  } cases[] = {
      {"cut short inside its last line", whole.left(whole.size() - 5), "the file ends inside it",
       [&] {
         // Every line before the cut one was read.
         QStringList now = Preferences::WriteLines();
         EXPECT_EQ(now.mid(0, now.size() - 1), changed.mid(0, changed.size() - 1));
       }},
      // Bytes that are no UTF-8 are quoted as what is plainly text in them,
      // not as the Windows-1252 characters they would be.
      {"garbage", QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\xff\xfe", 18),
       "holds no setting; line 1 reads \"?PNG\"", [&] { EXPECT_EQ(Preferences::WriteLines(), defaults); }},
      {"binary bytes", binary, "line 1 (", [&] { EXPECT_EQ(Preferences::WriteLines(), defaults); }},
      {"binary bytes over several lines", binaryLines, "line 8 (",
       [&] { EXPECT_EQ(Preferences::WriteLines(), defaults); }},
      {"binary bytes as a value", binaryValue, "is not a number", [&] { EXPECT_EQ(App::Graph2DPairLineWidth, 1); }},
      {"a line width the window refuses", wide, "GRAPH2D_PAIR_LINE_WIDTH",
       [&] {
         EXPECT_EQ(App::Graph2DPairLineWidth, 1);  // its default
         EXPECT_EQ(App::SearchObserver, 1);        // the lines after it are read
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetAppSettings();
    for (const QString& f : QDir(dir_.path()).entryList(QDir::Files)) QFile::remove(dir_.filePath(f));
    {
      QFile f(path_);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.bytes);
    }
    QStringList messages;
    SpecModule::SetMessageSink([&](const std::string& m) { messages << QString::fromStdString(m); });
    App::Open_Preferences();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QString::fromUtf8(c.says))) << messages[0].toStdString();
    // What the file holds is quoted cleaned and short: every character is
    // printable ASCII (or the "…" of a piece cut short), and no quoted piece
    // runs on. The lines named come in the order of the file.
    std::vector<int> named;
    for (const QString& line : messages[0].split(u'\n')) {
      EXPECT_LE(line.size(), 300) << line.toStdString();
      for (QChar ch : line) {
        EXPECT_TRUE((ch.unicode() >= 0x20 && ch.unicode() < 0x7F) || ch == QChar(0x2026)) << line.toStdString();
      }
      const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\bline (\\d+)\\b")).match(line);
      if (m.hasMatch()) named.push_back(m.captured(1).toInt());
    }
    EXPECT_TRUE(std::is_sorted(named.begin(), named.end())) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(path_ + QStringLiteral(".bak"))))
        << messages[0].toStdString();
    c.inForce();
    // The damaged file is kept whole beside the new one, which holds the settings in force.
    EXPECT_EQ(ReadAll(path_ + QStringLiteral(".bak")), c.bytes);
    const QStringList inForce = Preferences::WriteLines();
    // The next start: silence, and the same settings.
    ResetAppSettings();
    App::Open_Preferences();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(Preferences::WriteLines(), inForce);
    SpecModule::SetMessageSink({});
  }
  // A sound file: no word and nothing kept aside.
  for (const QString& f : QDir(dir_.path()).entryList(QDir::Files)) QFile::remove(dir_.filePath(f));
  ASSERT_TRUE(Preferences::Save(path_));
  QStringList messages;
  SpecModule::SetMessageSink([&](const std::string& m) { messages << QString::fromStdString(m); });
  App::Open_Preferences();
  SpecModule::SetMessageSink({});
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_FALSE(QFile::exists(path_ + QStringLiteral(".bak")));
}

// ---- The monitor and working spaces ----

TEST_F(PreferencesTest, MonitorSpaceRules) {
  // Companding from the name.
  const struct {
    const char* name;
    std::int64_t compand;
  } names[] = {{"sRGB", 1}, {"eciRGB v2", 2}, {"Adobe 1998", 0}, {"Custom", 0}};
  for (const auto& n : names) {
    ResetAppSettings();
    Read({QStringLiteral("MONITOR_RGB\t\"%1\"").arg(QLatin1String(n.name))});
    EXPECT_EQ(App::MonCompand, n.compand) << n.name;
  }

  // A gamma the window refuses (0 or less, no number, an infinity) keeps the one in force.
  for (const char* g : {"0", "-2.2", "abc", "1e400"}) {
    ResetAppSettings();
    const Preferences::ReadReport report = Read({QStringLiteral("MONITOR_GAMMA\t%1").arg(QLatin1String(g))});
    EXPECT_EQ(report.problems.size(), 1) << g;
    EXPECT_DOUBLE_EQ(App::MonGamma, 2.4) << g;
    EXPECT_DOUBLE_EQ(App::MonInvGamma, 1.0 / 2.4) << g;
  }

  // A named space takes its gamma from the space table (Adobe RGB 1998: 2.2).
  ResetAppSettings();
  Read({"MONITOR_RGB\t\"Adobe 1998\"", "MONITOR_GAMMA\t1.80",
        "MONITOR_PRIMARIES\t0.3127\t0.3290\t0.6400\t0.3300\t0.2100\t0.7100\t0.1500\t0.0600"});
  EXPECT_NEAR(App::MonGamma, 2.2, 1e-12);
  EXPECT_DOUBLE_EQ(App::MonInvGamma, 1.0 / 2.2);
  EXPECT_DOUBLE_EQ(App::MonPrimaries[5], 0.71);

  // "Custom" keeps the gamma read and builds the matrix from the file's primaries:
  // the sRGB primaries give the sRGB matrix.
  ResetAppSettings();
  Read({"MONITOR_RGB\t\"Custom\"", "MONITOR_GAMMA\t2.00",
        "MONITOR_PRIMARIES\t0.3127\t0.3290\t0.6400\t0.3300\t0.3000\t0.6000\t0.1500\t0.0600"});
  EXPECT_DOUBLE_EQ(App::MonInvGamma, 0.5);
  EXPECT_DOUBLE_EQ(App::MonGamma, 2.0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(App::MonXYZtoRGB[i][j], App::gXYZtoRGB[i][j], 1e-9);

  // The start-up primaries read back give the white of the rule X = 100 x / y,
  // Z = 100 (1 - x - y) / y, not the start-up's 95.047 / 108.883.
  ResetAppSettings();
  Read({"MONITOR_PRIMARIES\t0.3127\t0.3290\t0.6400\t0.3300\t0.3000\t0.6000\t0.1500\t0.0600"});
  EXPECT_NEAR(App::MonWhite[0], 95.0456, 5e-5);
  EXPECT_EQ(App::MonWhite[1], 100.0);
  EXPECT_NEAR(App::MonWhite[2], 108.9058, 5e-5);

  // The working space: ProPhoto's gamma is 1.8; the monitor keeps its own matrix.
  ResetAppSettings();
  double monitor[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) monitor[i][j] = App::MonXYZtoRGB[i][j];
  Read({"RGB_SPACE\t\"ProPhoto\""});
  EXPECT_EQ(App::grgbname, "ProPhoto");
  EXPECT_DOUBLE_EQ(App::ginvgamma, 1.0 / 1.8);
  double prophoto[3][3];
  double inv = 0;
  ColorModule::CreateXYZtoRGBMatrix("ProPhoto", 0, 0, 0, 0, 0, 0, 0, 0, 0, prophoto, inv);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      EXPECT_EQ(App::gXYZtoRGB[i][j], prophoto[i][j]);
      EXPECT_EQ(App::MonXYZtoRGB[i][j], monitor[i][j]);
    }
}

// ---- Writer rules ----

TEST_F(PreferencesTest, ValuesOutsideTheirListsWriteNoLine) {
  App::CollObserver = 2;
  App::CollSpecYAxisScaling = 2;
  App::DiffIlluminant = 19;
  App::Graph2DHAxis = 49;
  App::Graph2DLocusType = 5;  // every value but 0 is the 1964 observer
  App::ReportUseLogoImage = false;
  App::ReportLogoFile = "/kept/only/while/used.png";
  const auto lines = ByKey(Preferences::WriteLines());
  EXPECT_FALSE(lines.contains(QStringLiteral("COLLECTION_OBSERVER")));
  EXPECT_FALSE(lines.contains(QStringLiteral("COLLECTION_SPECTRUM_Y_AXIS_SCALING")));
  EXPECT_FALSE(lines.contains(QStringLiteral("DIFFERENCE_ILLUMINANT")));
  EXPECT_FALSE(lines.contains(QStringLiteral("GRAPH2D_H_AXIS")));
  EXPECT_FALSE(lines.contains(QStringLiteral("REPORT_LOGO_FILE")));
  EXPECT_EQ(lines.value(QStringLiteral("GRAPH2D_LOCUS_TYPE")), QStringLiteral("\"1964\""));

  // A logo to be used but no file: no file line either.
  App::ReportUseLogoImage = true;
  App::ReportLogoFile.clear();
  EXPECT_FALSE(ByKey(Preferences::WriteLines()).contains(QStringLiteral("REPORT_LOGO_FILE")));
}

TEST_F(PreferencesTest, TextValuesStayOnTheirLine) {
  App::DiffPassFailMetric = "dE\t2000\r\nX";
  const QStringList lines = Preferences::WriteLines();
  EXPECT_TRUE(lines.contains(QStringLiteral("DIFFERENCE_PASS/FAIL_METRIC\t\"dE 2000  X\"")));
  for (const QString& l : lines) EXPECT_FALSE(l.contains(u'\n') || l.contains(u'\r'));
}

TEST_F(PreferencesTest, ThresholdsKeepSevenSignificantDigits) {
  App::DiffThreshdEab = 1.2345678;
  Read(Preferences::WriteLines());
  EXPECT_DOUBLE_EQ(App::DiffThreshdEab, 1.234568);
  App::DiffThreshdSum = 3.0;  // not kept in the file
  Read(Preferences::WriteLines());
  EXPECT_EQ(App::DiffThreshdSum, 3.0);
}

// ---- The file ----

TEST_F(PreferencesTest, MissingOrEmptyFileChangesNothing) {
  const QStringList defaults = Preferences::WriteLines();
  Preferences::ReadReport report;
  EXPECT_TRUE(Preferences::Open(path_, &report));  // no file
  EXPECT_EQ(report.lines, 0);
  QFile(path_).open(QIODevice::WriteOnly);  // empty file
  EXPECT_TRUE(Preferences::Open(path_, &report));
  EXPECT_EQ(Preferences::WriteLines(), defaults);
  EXPECT_TRUE(Preferences::Open(QString(), &report));  // no place for the file
  EXPECT_TRUE(Preferences::Save(QString()));
}

TEST_F(PreferencesTest, ReadsOtherLineEndsAByteOrderMarkAndWindows1252) {
  QFile f(path_);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("\xEF\xBB\xBFSHOW_EMISSIVE_RGB\t\"FALSE\"\rSHOW_MONITOR_RGB\t\"FALSE\"\n");
  f.write("PR655_REF_ID\t\"Caf\xE9\"\r\n");  // Windows-1252, not UTF-8
  f.close();
  ASSERT_TRUE(Preferences::Open(path_));
  EXPECT_FALSE(App::ShowEmisRGB);
  EXPECT_FALSE(App::ShowMonRGB);
  EXPECT_EQ(App::PR_RefSpecimen->Id1, "Caf\u00e9");
}

TEST_F(PreferencesTest, WritesUtf8WithCrLfAndCreatesTheFolder) {
  const QString nested = dir_.filePath(QStringLiteral("a/b/Quorvel 5 Preferences"));
  App::Graph2DHAxis = 5;
  ASSERT_TRUE(Preferences::Save(nested));
  const QByteArray bytes = ReadAll(nested);
  EXPECT_TRUE(bytes.startsWith("RGB_SPACE\t\"sRGB\"\r\n"));
  EXPECT_TRUE(bytes.contains("GRAPH2D_H_AXIS\t\"\xE2\x88\x91\"\r\n"));
  EXPECT_TRUE(bytes.endsWith("SEARCH_SPECTRUM_GRID_COLOR\t240\t240\t240\r\n"));
}

TEST_F(PreferencesTest, AFailedSaveKeepsTheOldFile) {
  ASSERT_TRUE(Preferences::Save(path_));
  const QByteArray old = ReadAll(path_);
  // A reference that claims more points than it holds cannot be written.
  App::LinkRGBToIlluminant = false;
  App::PR_RefSpecDefined = true;
  App::PR_RefSpecimen->NumData = 500;
  QString error;
  EXPECT_FALSE(Preferences::Save(path_, &error));
  EXPECT_TRUE(error.contains(path_));
  EXPECT_EQ(ReadAll(path_), old);

  // The application's writer passes the failure on to its caller.
  Preferences::ScopedFilePath at(path_);
  EXPECT_THROW(App::Save_Preferences(), std::runtime_error);
  EXPECT_EQ(ReadAll(path_), old);
}

TEST_F(PreferencesTest, AFolderThatCannotBeMadeIsAFailure) {
  QFile blocker(dir_.filePath(QStringLiteral("file")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  QString error;
  EXPECT_FALSE(Preferences::Save(dir_.filePath(QStringLiteral("file/Quorvel 5 Preferences")), &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST_F(PreferencesTest, AnOversizedFileIsReadOnlyAsFarAsAPreferencesFileReaches) {
  QFile f(path_);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("SEARCH_OBSERVER\t\"10_DEGREE\"\n");
  const QByteArray filler = QByteArray("UNKNOWN\t") + QByteArray(1000, 'x') + '\n';
  for (int i = 0; i < 1100; ++i) f.write(filler);
  f.write("SEARCH_SPECTRUM_LINE_WIDTH\t9\n");
  f.close();
  Preferences::ReadReport report;
  ASSERT_TRUE(Preferences::Open(path_, &report));
  EXPECT_EQ(App::SearchObserver, 1);
  EXPECT_EQ(App::SearchSpecLineWidth, 2);  // beyond the limit
  EXPECT_EQ(report.problems.size(), 1);
}

TEST(PreferencesAxisNames, FortyNineNamesWithTheStoredQuirks) {
  const QStringList& names = Preferences::AxisNames();
  ASSERT_EQ(names.size(), 49);
  EXPECT_EQ(names[5], QString(QChar(0x2211)));
  EXPECT_EQ(names[23], QStringLiteral("v'"));
  EXPECT_EQ(names[24], QString());
  EXPECT_EQ(names[48], QStringLiteral("Specimen"));
  EXPECT_EQ(names.indexOf(QStringLiteral("u'")), -1);
}

}  // namespace
