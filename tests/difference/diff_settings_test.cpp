// The difference settings file: what a save writes line by line, what a load
// takes from odd lines, the round trip through a real file, and the tables
// that tie the inspector's fields to the difference window's values.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <algorithm>
#include <set>
#include <vector>
#include <string>

#include "difference/diff_settings.h"
#include "platform/number_format.h"

namespace {

using DiffSettings::Parse;

QString Title() { return QString::fromLatin1(DiffSettings::kTitle); }

// Every control's text is its own name, the metric "dE94".
QString NameAsText(const QString& control) {
  // Echoing the control's name lets a test read from each composed line which control its key was
  // filled from, so a key tied to the wrong field shows up.
  return control == QLatin1String(DiffSettings::kMetricControl) ? QStringLiteral("dE94") : control;
}

// Pairs are applied in list order, so when a control occurs twice the later value overwrites the
// earlier one. The map can then hold fewer entries than r.values.
QMap<QString, QString> ValuesOf(const DiffSettings::ReadResult& r) {
  QMap<QString, QString> m;
  for (const auto& [c, v] : r.values) m[c] = v;
  return m;
}

TEST(DiffSettingsFile, SaveWritesTheTitleAnd56KeyLinesInOrder) {
  const QStringList lines = DiffSettings::Compose(NameAsText);
  // 57 lines are the title, 8 factors, the metric and 47 thresholds. The factors therefore take
  // indices 1 to 8, the metric 9 and the thresholds 10 to 56, which the spot checks below pin at
  // both ends of each group.
  ASSERT_EQ(lines.size(), 57);
  EXPECT_EQ(lines[0], Title());
  EXPECT_EQ(lines[1], QStringLiteral("DE_CMC_L\tFldCMCl"));
  EXPECT_EQ(lines[8], QStringLiteral("DE_2000_KH\tFld2000kH"));
  // The metric is the one value checked here that is written inside double quotes; fields follow
  // their TAB bare.
  EXPECT_EQ(lines[9], QStringLiteral("PASS_FAIL\t\"dE94\""));
  EXPECT_EQ(lines[10], QStringLiteral("THRESHOLD_DE_1976\tFldThreshdEab"));
  EXPECT_EQ(lines[11], QStringLiteral("THRESHOLD_DE_1994\tFldThreshdE94"));
  EXPECT_EQ(lines[13], QStringLiteral("THRESHOLD_DE_CMC\tFldThreshdECMC"));
  EXPECT_EQ(lines[25], QStringLiteral("THRESHOLD_DE_C\tFldThreshdEc"));
  EXPECT_EQ(lines[56], QStringLiteral("THRESHOLD_DSTATUS_T/B\tFldThreshdStatTB"));
  // The dH*ab threshold has no key and never reaches the file.
  EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("Hstarab")));
}

TEST(DiffSettingsFile, ValuesAreWrittenAsTheyStandButCannotSplitALine) {
  // Compose asks this callback for each control's text, so the awkward texts arrive just as a user
  // could have typed them. The plain "5" fills the other lines.
  const QStringList lines = DiffSettings::Compose([](const QString& c) -> QString {
    if (c == QLatin1String("FldCMCl")) return QString();
    if (c == QLatin1String("FldCMCc")) return QStringLiteral(" 1,5 x ");
    if (c == QLatin1String("Fld1994kL")) return QStringLiteral("2\t3\r\n4");
    if (c == QLatin1String(DiffSettings::kMetricControl)) return QString();
    return QStringLiteral("5");
  });
  // An empty field still gets its key and TAB, which keeps the later lines at their fixed indices.
  EXPECT_EQ(lines[1], QStringLiteral("DE_CMC_L\t"));
  EXPECT_EQ(lines[2], QStringLiteral("DE_CMC_C\t 1,5 x "));
  // TAB, CR and LF each turn into one space, so "2\t3\r\n4" becomes "2 3  4" with two spaces where
  // CR LF stood. Left in, the TAB would cut the value at "2" on loading and the line break would
  // start a new line.
  EXPECT_EQ(lines[3], QStringLiteral("DE_1994_KL\t2 3  4"));
  EXPECT_EQ(lines[9], QStringLiteral("PASS_FAIL\t\"\""));
}

TEST(DiffSettingsFile, OddLinesTable) {
  struct Case {
    const char* line;
    const char* control;  // nullptr: the line sets nothing
    const char* value;
    int skipped;
  };
  // The literal "1\x01" "2" is in two pieces because a hex escape takes in every hex digit that
  // follows; written as one piece it would read \x012, a different character.
  const Case cases[] = {
      {"DE_CMC_L\t2", "FldCMCl", "2", 0},
      {"de_cmc_l\t2", "FldCMCl", "2", 0},                        // keys in any letter case
      {"Threshold_DStatus_A/r\t0.3", "FldThreshdStatAR", "0.3", 0},
      {" DE_CMC_L\t2", nullptr, nullptr, 0},                     // a space makes another key
      {"DE_CMC_L \t2", nullptr, nullptr, 0},
      {"DE_CMC_L", "FldCMCl", "", 0},                            // no TAB: the field is emptied
      {"DE_CMC_L\t2\tignored", "FldCMCl", "2", 0},               // after a second TAB: dropped
      {"DE_CMC_L\t 2 x", "FldCMCl", " 2 x", 0},                  // kept exactly
      {"DE_CMC_L\t1,5", "FldCMCl", "1,5", 0},
      {"", nullptr, nullptr, 0},                                 // blank line
      {"UNKNOWN\t5", nullptr, nullptr, 0},
      {"PASS_FAIL\t\"dCCT\"", nullptr, nullptr, 0},              // the metric is never loaded
      {"THRESHOLD_DCCT\t1\x01" "2", nullptr, nullptr, 1},        // damaged: passed over
      {"THRESHOLD_DCCT\t\x7f", nullptr, nullptr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The line under test follows a valid title, so whatever happens to it the text still counts
    // as a settings file.
    const auto r = Parse(QStringList{Title(), QString::fromLatin1(c.line)});
    EXPECT_TRUE(r.isSettingsFile);
    // Only lines with a damaged value are counted as skipped. Blank lines, unknown keys and the
    // metric line are ignored without being counted.
    EXPECT_EQ(r.skippedLines, c.skipped);
    // A null control means that no pair is produced, which differs from a pair with an empty
    // value: "DE_CMC_L" without a TAB does produce a pair, and it empties the field.
    if (!c.control) {
      EXPECT_TRUE(r.values.empty());
      continue;
    }
    ASSERT_EQ(r.values.size(), 1u);
    EXPECT_EQ(r.values[0].first, QString::fromLatin1(c.control));
    EXPECT_EQ(r.values[0].second, QString::fromLatin1(c.value));
  }
}

TEST(DiffSettingsFile, TitleMustBeTheWholeFirstLine) {
  // Unlike the keys, the title is compared with its letter case and its outer spaces. The valid
  // key line after it shows that a wrong title stops any value from being taken.
  for (const char* first : {"Quorvel Difference Settings ", " Quorvel Difference Settings", "Quorvel Difference",
                            "quorvel difference settings", ""}) {
    SCOPED_TRACE(first);
    const auto r = Parse(QStringList{QString::fromLatin1(first), QStringLiteral("DE_CMC_L\t2")});
    EXPECT_FALSE(r.isSettingsFile);
    EXPECT_TRUE(r.values.empty());
  }
  EXPECT_FALSE(Parse(QString()).isSettingsFile);  // an empty file
  const auto titleOnly = Parse(Title() + "\r\n");
  EXPECT_TRUE(titleOnly.isSettingsFile);
  EXPECT_TRUE(titleOnly.values.empty());
}

TEST(DiffSettingsFile, LaterLineWinsAndOrderDoesNotMatter) {
  // Bare LF line ends are accepted here, as CR LF is elsewhere, and the repeated key matches
  // although its letter case differs.
  const auto r = Parse(Title() + "\nTHRESHOLD_DLUX\t40\nDE_CMC_C\t2\nthreshold_dlux\t45\n");
  const auto m = ValuesOf(r);
  EXPECT_EQ(m.value(QStringLiteral("FldThreshdlux")), QStringLiteral("45"));
  EXPECT_EQ(m.value(QStringLiteral("FldCMCc")), QStringLiteral("2"));
  // The last pair must come from the later line, so a caller that applies the pairs from front to
  // back ends on 45, not 40.
  EXPECT_EQ(r.values.back().second, QStringLiteral("45"));
}

TEST(DiffSettingsFile, RoundTripThroughAFileRestoresAll55Fields) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("Settings.txt"));
  int n = 0;
  QMap<QString, QString> texts;
  // Each field gets its own number, so two swapped fields cannot pass. The metric's branch leaves
  // n alone, which is why the numbers end at 55 although 56 controls are asked.
  const QStringList lines = DiffSettings::Compose([&](const QString& c) {
    const QString t = c == QLatin1String(DiffSettings::kMetricControl) ? QStringLiteral("dE(CMC)")
                                                                       : QStringLiteral("%1 \u00b5").arg(++n);
    texts[c] = t;
    return t;
  });
  ASSERT_TRUE(DiffSettings::WriteFile(path, lines));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  // The micro sign U+00B5 is the two bytes C2 B5 in UTF-8. Checking raw bytes fixes the encoding,
  // which a round trip alone would not, since a matching wrong pair of writer and reader would
  // also restore the text.
  EXPECT_TRUE(bytes.startsWith("Quorvel Difference Settings\r\nDE_CMC_L\t1 \xc2\xb5\r\n"));
  EXPECT_TRUE(bytes.endsWith("THRESHOLD_DSTATUS_T/B\t55 \xc2\xb5\r\n"));
  EXPECT_EQ(bytes.count("\r\n"), 57);
  EXPECT_TRUE(bytes.contains("PASS_FAIL\t\"dE(CMC)\"\r\n"));

  DiffSettings::ReadResult r;
  ASSERT_TRUE(DiffSettings::ReadFile(path, r));
  EXPECT_TRUE(r.isSettingsFile);
  // One fewer than the 56 keys written, because loading passes over the metric.
  EXPECT_EQ(r.values.size(), 55u);
  const auto m = ValuesOf(r);
  EXPECT_EQ(m.size(), 55);
  for (auto it = m.cbegin(); it != m.cend(); ++it) EXPECT_EQ(it.value(), texts.value(it.key())) << it.key().toStdString();

  // Saving again replaces the whole file.
  ASSERT_TRUE(DiffSettings::WriteFile(path, DiffSettings::Compose([](const QString&) { return QStringLiteral("9"); })));
  // r still holds the first read's values, so this also requires ReadFile to replace them instead
  // of appending.
  ASSERT_TRUE(DiffSettings::ReadFile(path, r));
  for (const auto& [c, v] : r.values) EXPECT_EQ(v, QStringLiteral("9"));
}

TEST(DiffSettingsFile, ReadFailsForAMissingFileAndRefusesAHugeOne) {
  QTemporaryDir dir;
  DiffSettings::ReadResult r;
  QString error;
  EXPECT_FALSE(DiffSettings::ReadFile(dir.filePath(QStringLiteral("none.txt")), r, &error));
  EXPECT_FALSE(error.isEmpty());
  const QString big = dir.filePath(QStringLiteral("big.txt"));
  QFile f(big);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The title is valid and its line alone adds 29 bytes to the kMaxFileBytes that follow, so the
  // refusal below comes from the size.
  f.write("Quorvel Difference Settings\r\n");
  f.write(QByteArray(DiffSettings::kMaxFileBytes, 'x'));
  f.close();
  // Reading an oversized file returns true with isSettingsFile false, while a missing file returns
  // false with an error text. Callers have to look at both results.
  ASSERT_TRUE(DiffSettings::ReadFile(big, r));
  EXPECT_FALSE(r.isSettingsFile);
}

TEST(DiffSettingsFile, WriteIntoAMissingFolderFails) {
  QTemporaryDir dir;
  QString error;
  EXPECT_FALSE(DiffSettings::WriteFile(dir.filePath(QStringLiteral("no/such/x.txt")), {Title()}, &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST(DiffSettingsFile, FileLabelTable) {
  // Only a final ".txt", in any letter case, is cut off; the dot is needed, and ".txt" alone
  // leaves an empty label.
  const std::pair<const char*, const char*> cases[] = {
      {"Settings.txt", "Settings"}, {"notes.text", "notes.text"}, {".txt", ""},
      {"A.TXT", "A"},               {"a.txt.bak", "a.txt.bak"},   {"txt", "txt"},
  };
  for (const auto& [name, label] : cases)
    EXPECT_EQ(DiffSettings::FileLabel(QString::fromLatin1(name)), QString::fromLatin1(label)) << name;
}

TEST(DiffSettingsFields, TablesCoverEveryThresholdAndFactorOnce) {
  std::set<std::string> fields;
  std::vector<double DifferenceStore::*> members;
  int rejudging = 0;
  for (const auto& f : DiffSettings::ThresholdFields()) {
    fields.insert(f.field);
    // Pointers to members can be compared for equality but have no order, so they cannot go into a
    // std::set and are searched for in a vector. 48 distinct ones prove that no two fields share a
    // threshold.
    if (std::find(members.begin(), members.end(), f.threshold) == members.end()) members.push_back(f.threshold);
    rejudging += f.rejudges ? 1 : 0;
  }
  EXPECT_EQ(fields.size(), 48u);
  EXPECT_EQ(members.size(), 48u);
  EXPECT_EQ(rejudging, 17);
  // Every threshold the verdict reads rejudges.
  for (const char* f : {"FldThreshdEab", "FldThreshdECMC", "FldThreshdE94", "FldThreshdE2000", "FldThreshdCCT"})
    EXPECT_TRUE(DiffSettings::FindThresholdField(QString::fromLatin1(f))->rejudges) << f;
  // These fields are spelled differently from the members they set, so the pairing is checked by
  // address.
  EXPECT_EQ(DiffSettings::FindThresholdField(QStringLiteral("FldThreshdhCIE"))->threshold, &DifferenceStore::ThreshdHCIE);
  EXPECT_EQ(DiffSettings::FindThresholdField(QStringLiteral("FldThreshdStatV"))->threshold, &DifferenceStore::ThreshdVdens);
  EXPECT_EQ(DiffSettings::FindThresholdField(QStringLiteral("FldThreshdStatTB"))->threshold, &DifferenceStore::ThreshdTdensB);

  // Each key names one field; 47 thresholds, 8 factors and the metric.
  std::set<std::string> keyed;
  for (const auto& k : DiffSettings::Keys()) keyed.insert(k.control);
  EXPECT_EQ(keyed.size(), 56u);
  EXPECT_EQ(keyed.count("FldThreshdHstarab"), 0u);
  for (const auto& f : DiffSettings::FactorFields()) EXPECT_EQ(keyed.count(f.field), 1u) << f.field;
  for (const auto& f : DiffSettings::ThresholdFields())
    if (std::string(f.field) != "FldThreshdHstarab") { EXPECT_EQ(keyed.count(f.field), 1u) << f.field; }
}

TEST(DiffSettingsFields, NumberTextsAndLineWidthArrows) {
  // Number texts follow the current decimal character; without this, "0.2" could come out as "0,2"
  // on some systems.
  Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
  EXPECT_EQ(DiffSettings::NumberText(5), QStringLiteral("5"));
  EXPECT_EQ(DiffSettings::NumberText(0.2), QStringLiteral("0.2"));
  EXPECT_EQ(DiffSettings::NumberText(200), QStringLiteral("200"));
  EXPECT_EQ(DiffSettings::TextNumber(QStringLiteral("abc")), 0.0);
  EXPECT_EQ(DiffSettings::LineWidthOf(QStringLiteral("3.9")), 3);
  // The fraction is cut towards zero: -2.5 gives -2, where rounding down would give -3.
  EXPECT_EQ(DiffSettings::LineWidthOf(QStringLiteral("-2.5")), -2);
  // Each row is text, result of down, result of up. The text is cut to a whole number first, so
  // "2.7" counts as 2 and gives 1 and 3. Down stops at 1 but does not pull 12 below 11, while up
  // is capped at 9, so 12 drops to 9. Empty text counts as 0.
  const std::tuple<const char*, const char*, const char*> arrows[] = {
      {"1", "1", "2"}, {"9", "8", "9"}, {"12", "11", "9"}, {"2.7", "1", "3"}, {"", "1", "1"}, {"0", "1", "1"}};
  for (const auto& [text, down, up] : arrows) {
    EXPECT_EQ(DiffSettings::LineWidthDown(QString::fromLatin1(text)), QString::fromLatin1(down)) << text;
    EXPECT_EQ(DiffSettings::LineWidthUp(QString::fromLatin1(text)), QString::fromLatin1(up)) << text;
  }
  EXPECT_EQ(DiffSettings::MetricItemFor("dE(ab)"), 0);
  EXPECT_EQ(DiffSettings::MetricItemFor("dCCT"), 4);
  // Metric names match by exact letter case, and -1 stands for no such item.
  EXPECT_EQ(DiffSettings::MetricItemFor("de94"), -1);
}

}  // namespace
