// The data editor's and the make-illuminant window's rules without a window:
// the rows Enter makes, the keys of the value editor, the data-range
// rescaling, Done's reading of values and the illuminants Create builds.
// Expected values follow the documented rules; the Planckian is checked
// against the published CIE illuminant A table.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "colour/colour_module.h"
#include "colour/light_metrics.h"
#include "colour/specimen.h"
#include "platform/number_format.h"
#include "tools/data_entry_rules.h"

namespace {

using namespace DataEntryRules;

TEST(DataEntryRules, EnterRowsAndRefusals) {
  Platform::ScopedNumberFormat fmt(Platform::NumberFormat::Period());
  struct Case {
    const char *start, *end, *inc;
    std::size_t rows;
    std::int64_t last;
    RangeField refused;
  };
  const Case cases[] = {
      {"380", "780", "10", 41, 780, RangeField::None},
      {"380", "780", "3", 134, 779, RangeField::None},
      {"500", "500", "5", 1, 500, RangeField::None},
      {"380", "780", "1", 401, 780, RangeField::None},
      {"400", "700", "8", 38, 696, RangeField::None},
      {"", "780", "10", 0, 0, RangeField::Start},
      {"781", "780", "10", 0, 0, RangeField::Start},
      {"379", "780", "10", 0, 0, RangeField::Start},
      {"400", "380", "10", 0, 0, RangeField::End},
      {"380", "781", "10", 0, 0, RangeField::End},
      {"380", "780", "7", 0, 0, RangeField::Inc},
      {"380", "780", "0", 0, 0, RangeField::Inc},
      {"380", "780", "11", 0, 0, RangeField::Inc},
      {"380", "780", "abc", 0, 0, RangeField::Inc},
  };
  for (const Case& c : cases) {
    const std::int64_t s = ReadInteger(QString::fromLatin1(c.start)), e = ReadInteger(QString::fromLatin1(c.end)),
                       i = ReadInteger(QString::fromLatin1(c.inc));
    const RangeCheck check = CheckRange(s, e, i);
    EXPECT_EQ(check.field, c.refused) << c.start << " " << c.end << " " << c.inc;
    const auto nm = Wavelengths(s, e, i);
    EXPECT_EQ(nm.size(), c.rows) << c.start << " " << c.end << " " << c.inc;
    if (!nm.empty()) {
      EXPECT_EQ(nm.front(), s);
      EXPECT_EQ(nm.back(), c.last);
    }
  }
  EXPECT_EQ(CheckRange(781, 780, 10).message,
            QStringLiteral("Error found. The starting wavelength must be greater than or equal to 380."));
  EXPECT_EQ(CheckRange(400, 380, 10).message,
            QStringLiteral("Error found. The ending wavelength must be less than or equal to 780."));
  EXPECT_EQ(CheckRange(380, 780, 7).message,
            QStringLiteral("Error found. The increment must be one of 1, 2, 3, 4, 5, 6, 8, 10."));
  EXPECT_EQ(ReadInteger(u"12.9"), 12);  // truncated toward zero
}

TEST(DataEntryRules, DoneRefusesRowsThatNoLongerFitTheRange) {
  auto texts = [](std::int64_t s, std::int64_t e, std::int64_t i) {
    std::vector<QString> t;
    for (std::int64_t nm : Wavelengths(s, e, i)) t.push_back(Platform::IntToText(nm));
    return t;
  };
  EXPECT_TRUE(SamplingProblem(380, 780, 10, texts(380, 780, 10)).isEmpty());
  EXPECT_TRUE(SamplingProblem(500, 500, 1, texts(500, 500, 1)).isEmpty());  // one value at 1 nm is enough
  const QString mismatch = QStringLiteral(
      "Error found. The data list does not match the start, end and increment; press Enter to make it again.");
  EXPECT_EQ(SamplingProblem(400, 780, 10, texts(380, 780, 10)), mismatch);  // start changed after Enter
  EXPECT_EQ(SamplingProblem(380, 780, 5, texts(380, 780, 10)), mismatch);
  EXPECT_EQ(SamplingProblem(380, 400, 10, texts(380, 400, 10)),
            QStringLiteral("Error found. At least six values are needed for this increment."));
}

TEST(DataEntryRules, EditorKeysWrapBothWays) {
  struct Case {
    int row, rows;
    EditKey key;
    bool shift;
    int target;
  };
  const Case cases[] = {
      {0, 5, EditKey::Tab, false, 1},     {4, 5, EditKey::Tab, false, 0},    {0, 5, EditKey::Tab, true, 4},
      {0, 5, EditKey::Backtab, false, 4}, {2, 5, EditKey::Return, false, 3}, {4, 5, EditKey::Return, false, 0},
      {4, 5, EditKey::Down, false, 0},    {3, 5, EditKey::Down, true, 2},    {0, 5, EditKey::Up, false, 4},
      {3, 5, EditKey::Up, false, 2},      {0, 1, EditKey::Tab, false, 0},    {2, 5, EditKey::Other, false, -1},
      {0, 0, EditKey::Tab, false, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EditTarget(c.row, c.rows, c.key, c.shift), c.target) << c.row << "/" << c.rows << " key "
                                                                       << static_cast<int>(c.key) << " shift " << c.shift;
}

TEST(DataEntryRules, RescalingAndValueReading) {
  {
    Platform::ScopedNumberFormat fmt(Platform::NumberFormat::Period());
    EXPECT_EQ(RescaledValue(u"0.5", 100), QStringLiteral("50"));
    EXPECT_EQ(RescaledValue(u"50", 0.01), QStringLiteral("0.5"));
    EXPECT_EQ(RescaledValue(u"abc", 100), QStringLiteral("0"));
    EXPECT_TRUE(AcceptValue(u"0.5", "."));
    EXPECT_TRUE(AcceptValue(u"-0.1", "."));  // a number; the negative check is Done's own
    EXPECT_FALSE(AcceptValue(u"0,5", "."));
    EXPECT_FALSE(AcceptValue(u"", "."));
    EXPECT_FALSE(AcceptValue(u"abc", "."));
    EXPECT_FALSE(AcceptValue(u"0.5x", "."));
    EXPECT_EQ(EditValueText(0.1234567), QStringLiteral("0.123457"));
    EXPECT_EQ(EditValueText(0.5), QStringLiteral("0.5"));
    EXPECT_EQ(EditValueText(12), QStringLiteral("12.0"));
  }
  Platform::ScopedNumberFormat fmt(Platform::NumberFormat::Comma());
  EXPECT_EQ(RescaledValue(u"0,5", 100), QStringLiteral("50"));
  EXPECT_EQ(RescaledValue(u"50", 0.01), QStringLiteral("0,5"));
  EXPECT_TRUE(AcceptValue(u"0,5", ","));
  EXPECT_FALSE(AcceptValue(u"0.5", ","));
  EXPECT_EQ(EditValueText(0.1234567), QStringLiteral("0,123457"));
}

// CIE illuminant A is Planck's law with c2 = 1.435e-2 m K at 2848 K; the
// same law with c2 = 1.4388e-2 at 2848 * 1.4388 / 1.435 K gives the same
// spectrum, which Create scales to 1 at 560 nm (A is 100 there).
TEST(DataEntryRules, PlanckianAt2855KIsIlluminantA) {
  const std::string path = std::string(QUORVEL_DATA_DIR) + "/cie/illuminant_A_1nm.csv";
  std::ifstream in(path);
  ASSERT_TRUE(in) << "reference table not read: " << path;
  std::vector<double> a(401, -1);
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::stringstream ss(line);
    std::string nm, v;
    std::getline(ss, nm, ',');
    std::getline(ss, v, ',');
    const int w = std::stoi(nm);
    if (w >= 380 && w <= 780) a[static_cast<std::size_t>(w - 380)] = std::stod(v);
  }
  const double T = 2848 * 0.014388 / 0.01435;
  const auto s = MakeIlluminant(T, true, "2026-01-02 03:04:05");
  EXPECT_EQ(s->Id1, "P2856");
  EXPECT_EQ(s->Type, 0);
  EXPECT_EQ(s->DataStart, 380);
  EXPECT_EQ(s->DataEnd, 780);
  EXPECT_EQ(s->DataInc, 1);
  EXPECT_EQ(s->NumData, 401);
  EXPECT_EQ(s->AcquireDate, "2026-01-02 03:04:05");
  EXPECT_TRUE(s->Data1nmAvailable);
  for (int i = 0; i <= 400; ++i) {
    ASSERT_GT(a[static_cast<std::size_t>(i)], 0) << 380 + i;
    EXPECT_NEAR(s->DataOriginal(i) * 100, a[static_cast<std::size_t>(i)], 5e-6 * a[static_cast<std::size_t>(i)])
        << 380 + i;
    EXPECT_EQ(s->Data1nm(i), s->DataOriginal(i));
  }
}

TEST(DataEntryRules, IlluminantIdentifiersAndTheDaylightSeries) {
  Platform::ScopedNumberFormat fmt(Platform::NumberFormat::Period());
  EXPECT_EQ(IlluminantId(6500, true), QStringLiteral("P6500"));
  EXPECT_EQ(IlluminantId(6500.4, true), QStringLiteral("P6500"));
  EXPECT_EQ(IlluminantId(6500.6, false), QStringLiteral("D6501"));
  EXPECT_EQ(IlluminantId(12000, false), QStringLiteral("D12000"));
  ColorModule::SetColorDefaults1();
  ColorModule::SetColorDefaults3();
  ColorModule::SetColorDefaults4();
  const auto p = MakeIlluminant(6500, true, "");
  EXPECT_DOUBLE_EQ(p->DataOriginal(180), 1.0);
  const auto d = MakeIlluminant(6500.4, false, "");
  EXPECT_EQ(d->Id1, "D6500");
  const auto d1500 = MakeIlluminant(1500, false, "");  // below 4000 K the formula still applies
  EXPECT_EQ(d1500->Id1, "D1500");
  EXPECT_TRUE(std::isfinite(d1500->DataOriginal(0)));
  EXPECT_NE(d->DataOriginal(0), d1500->DataOriginal(0));
}

// Create's reading of the CCT field. Text that holds no number reads as 0;
// a number with more text around it is a format error (before, "1,5" on a
// "." system made a P1 illuminant); Planck's law gives no finite, positive
// spectrum at 30 K or 1e300 K (before: NaN values and a 301-digit name); the
// daylight formula of CIE 15 leaves the daylight locus below 4000 K (before,
// D100 was bright green) and has no upper end.
TEST(DataEntryRules, CreateRefusesTemperaturesWithoutAUsableSpectrum) {
  ColorModule::SetColorDefaults1();
  ColorModule::SetColorDefaults3();
  ColorModule::SetColorDefaults4();
  const QString format = QStringLiteral("A numeric format error was discovered for the CCT.");
  const QString positive = QStringLiteral("Error: CCT values must be greater than 0.");
  const QString daylight = QStringLiteral("Error: D-Series CCT values must be 4000 or more.");
  const QString spectrum =
      QStringLiteral("Error: CCT values must give a spectrum that is finite and greater than 0 at every wavelength.");
  struct Case {
    const char* text;
    bool comma;  // the system's decimal character is ","
    bool planckian;
    QString problem;  // empty: accepted
    double cct;
  };
  const Case cases[] = {
      {"", false, true, positive, 0},
      {"  ", false, true, positive, 0},
      {"0", false, true, positive, 0},
      {"-100", false, false, positive, 0},
      {"abc", false, true, positive, 0},
      {"abc", false, false, positive, 0},
      {"-", false, true, positive, 0},
      {",", true, true, positive, 0},
      {"6500K", false, true, format, 0},
      {"1,5", false, true, format, 0},
      {"6500.5", true, true, format, 0},
      {"30", false, true, spectrum, 0},
      {"1e300", false, true, spectrum, 0},
      {"1e999", false, true, spectrum, 0},
      {"100", false, false, daylight, 0},
      {"3999.9", false, false, daylight, 0},
      {"1e999", false, false, spectrum, 0},
      {"4000", false, false, {}, 4000},
      {"25000", false, false, {}, 25000},
      {"25000.1", false, false, {}, 25000.1},
      {"40000", false, false, {}, 40000},
      {"100000", false, false, {}, 100000},
      {" 6500 ", false, false, {}, 6500},
      {"6500,5", true, false, {}, 6500.5},
      {"6500", false, true, {}, 6500},
      {"1000", false, true, {}, 1000},
      {"1e6", false, true, {}, 1e6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.comma ? " (comma)" : "") + (c.planckian ? " Planckian" : " D-Series"));
    Platform::ScopedNumberFormat fmt(c.comma ? Platform::NumberFormat::Comma() : Platform::NumberFormat::Period());
    const CctReading r = ReadCct(QString::fromLatin1(c.text), c.planckian, c.comma ? "," : ".");
    EXPECT_EQ(r.problem.toStdString(), c.problem.toStdString());
    if (!c.problem.isEmpty()) continue;
    EXPECT_EQ(r.cct, c.cct);
    // What is accepted makes a specimen whose every value is finite and positive.
    const auto s = MakeIlluminant(r.cct, c.planckian, "");
    for (int i = 0; i <= 400; ++i) ASSERT_TRUE(std::isfinite(s->DataOriginal(i)) && s->DataOriginal(i) > 0) << 380 + i;
  }
}

}  // namespace
