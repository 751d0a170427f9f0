// The specimen clipboard text exactly as other copies of the program write
// and read it, pasting into a collection (bad records skipped, flags never
// left set), and the date check of the two date fields.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "collection/collection_store.h"
#include "collection/specimen_clipboard.h"
#include "collection_support.h"
#include "platform/number_format.h"

namespace {

using CollectionTest::Store;

Specimen Small() {
  Specimen s;
  s.Id1 = "A";
  s.Type = 3;
  s.observer = 0;
  s.IlluminantIndex = 4;
  s.CIECAM02La = 200;
  s.CIECAM02ccoef = 0.69;
  s.CIECAM02Nc = 1;
  s.CIECAM02F = 0.9;
  s.Material = "m\tx\ny\r\nz\fq";  // TAB and form feed become blanks; a multi-line text stays so
  s.DataStart = 380;
  s.DataEnd = 381;
  s.DataInc = 1;
  s.NumData = 2;
  s.DataOriginal(0) = 0.05;
  s.DataOriginal(1) = -1234.5;
  return s;
}

std::string Expected(const std::string& dec) {
  auto r = [&dec](const std::string& mant, const std::string& exp) {
    return mant.substr(0, mant.find('.')) + dec + mant.substr(mant.find('.') + 1) + "E" + exp;
  };
  std::string t = "A\t\t\tReflective\t1931 2-degree\t4\t" + r("2.000000", "02") + "\t" + r("6.900000", "-01") + "\t" +
                  r("1.000000", "00") + "\t" + r("9.000000", "-01") + "\tm x\ny\r\nz q\t";
  for (int i = 12; i <= 27; ++i) t += "\t";
  t += "0\t\t380\t381\t1\t2\t" + r("5.000000", "-02") + "\t" + r("-1.234500", "03") + "\f";
  return t;
}

}  // namespace

TEST(SpecimenClipboardText, ExactRecordInBothDecimalFormats) {
  const Specimen s = Small();
  {
    Platform::ScopedNumberFormat fmt(Platform::NumberFormat::Period());
    EXPECT_EQ(SpecimenClipboard::WriteRecord(s), Expected("."));
  }
  {
    Platform::ScopedNumberFormat fmt(Platform::NumberFormat::Comma());
    const std::string text = SpecimenClipboard::WriteRecord(s);
    EXPECT_EQ(text, Expected(","));
    const auto recs = SpecimenClipboard::Read(text);
    ASSERT_EQ(recs.size(), 1u);
    ASSERT_TRUE(recs[0].specimen);
    EXPECT_DOUBLE_EQ(recs[0].specimen->DataOriginal(1), -1234.5);
    EXPECT_DOUBLE_EQ(recs[0].specimen->CIECAM02F, 0.9);  // field 10 is F, field 9 Nc
    EXPECT_DOUBLE_EQ(recs[0].specimen->CIECAM02Nc, 1.0);
    EXPECT_EQ(recs[0].specimen->Material, "m x\ny\r\nz q");
  }
  // A record from a copy of the program with the other decimal character.
  Platform::ScopedNumberFormat fmt(Platform::NumberFormat::Period());
  const auto recs = SpecimenClipboard::Read(Expected(","));
  ASSERT_TRUE(recs[0].specimen);
  EXPECT_DOUBLE_EQ(recs[0].specimen->DataOriginal(0), 0.05);
}

// A text of thousands of records (the length a copy of a large collection
// measures and writes on several threads, each record straight into its
// place) is its records in order, each as written alone, in the number format
// in effect, with the specimens' own settings or the ones given, also as the
// clipboard's bytes. The records differ in length (names, texts with TABs,
// values whose texts grow a sign or change exponent when rounded). 10,007
// records are 40 stretches of 256 and a piece of one, several for each of
// the at most 8 threads, so every thread writes stretches that follow
// another thread's.
TEST(SpecimenClipboardText, ManyRecordsAreTheRecordsInOrder) {
  Platform::ScopedNumberFormat fmt(Platform::NumberFormat::Comma());
  std::vector<Specimen> many(10007, Small());
  std::vector<const Specimen*> all;
  for (std::size_t i = 0; i < many.size(); ++i) {
    many[i].Id1 = "S" + std::to_string(i);
    if (i % 7 == 0) many[i].Note = std::string(i % 300, 'n') + "\t" + std::to_string(i);
    many[i].DataOriginal(0) = 0.001 * static_cast<double>(i);
    many[i].DataOriginal(1) = (i % 2 ? -9.9999995 : 9.9999994) * std::pow(10.0, static_cast<int>(i % 201) - 100);
    all.push_back(&many[i]);
  }
  const SpecimenClipboard::ComputedWith with{1, 6, 100, 0.59, 0.9, 0.8};
  std::string own, given;
  for (const Specimen& s : many) {
    own += SpecimenClipboard::WriteRecord(s);
    given += SpecimenClipboard::WriteRecord(s, with);
  }
  EXPECT_TRUE(SpecimenClipboard::Write(all) == own);
  EXPECT_TRUE(SpecimenClipboard::Write(all, with) == given);
  EXPECT_TRUE(SpecimenClipboard::WriteBytes(all, with) == QByteArray::fromStdString(given));
  EXPECT_TRUE(SpecimenClipboard::WriteBytes({}, with).isEmpty());
}

// A record whose text comes out longer than it was measured (here its
// settings change between the measure and the writing) stops the copy with
// that error instead of running into the room of the records after it,
// which another thread may be writing; one that comes out shorter stops it
// too, instead of leaving unwritten bytes in the text. On one thread (300
// records) and on several (10,007); the record lies inside the text, so
// that overrunning its room would not leave the text.
TEST(SpecimenClipboardText, ARecordNotAsMeasuredStopsTheCopy) {
  Platform::ScopedNumberFormat fmt(Platform::NumberFormat::Period());
  struct Case {
    std::size_t records;
    std::int64_t measured, written;  // the record's illuminant index in each pass
    const char* error;
  };
  const Case cases[] = {
      {300, 4, 4000000, "a clipboard record was longer than measured"},
      {10007, 4, 4000000, "a clipboard record was longer than measured"},
      {300, 4000000, 4, "a clipboard record was shorter than measured"},
      {10007, 4000000, 4, "a clipboard record was shorter than measured"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.records) + " records, " + c.error);
    std::vector<Specimen> many(c.records, Small());
    std::vector<const Specimen*> all;
    for (const Specimen& s : many) all.push_back(&s);
    const Specimen* changing = all[c.records / 2];
    // Every record is measured before any is written.
    std::atomic<std::size_t> asked{0};
    const auto settingsOf = [&](const Specimen& s) {
      SpecimenClipboard::ComputedWith with = SpecimenClipboard::OwnSettings(s);
      const bool writing = asked++ >= c.records;
      if (&s == changing) with.illuminantIndex = writing ? c.written : c.measured;
      return with;
    };
    try {
      (void)SpecimenClipboard::Write(all, settingsOf);
      ADD_FAILURE() << "the copy went on";
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  }
}

TEST(SpecimenClipboardText, ReadingRules) {
  Platform::ScopedNumberFormat fmt(Platform::NumberFormat::Period());
  struct Case {
    std::string field4;
    std::int64_t type;
  } types[] = {{"REFLECTIVE", 3}, {"Reflective ", 0}, {"Unknown", -1}, {"emissive-MONITOR", 1}, {"", 0}};
  for (const auto& c : types) {
    const auto r = SpecimenClipboard::Read("x\t\t\t" + c.field4 + std::string(29, '\t') + "\f");
    ASSERT_TRUE(r[0].specimen);
    EXPECT_EQ(r[0].specimen->Type, c.type) << c.field4;
  }
  // Two form feeds in a row hold an empty record, which lacks the fields
  // every record has and is refused; the piece after the last form feed is
  // no record.
  const auto r = SpecimenClipboard::Read("\f\fno record");
  ASSERT_EQ(r.size(), 2u);
  EXPECT_FALSE(r[1].specimen);
  EXPECT_EQ(r[1].problem, "it holds 1 of the 33 fields that every record has before its spectral values");
  // Whole numbers are cut toward zero; empty fields are 0.
  const auto w = SpecimenClipboard::Read("a\t\t\tObserver\t1964 10-degree\t\t\t\t\t\t" + std::string(17, '\t') +
                                         "3.9\t\t380\t780\t1.9\t-2\f");
  EXPECT_EQ(w[0].specimen->NMeasurements, 3);
  EXPECT_EQ(w[0].specimen->observer, 1);
  EXPECT_EQ(w[0].specimen->IlluminantIndex, 0);
  EXPECT_EQ(w[0].specimen->DataInc, 1);
  EXPECT_EQ(w[0].specimen->NumData, -2);
  // A sampling that cannot give grid values is refused before any specimen
  // is built, and the record keeps its name for the message.
  const auto refused = SpecimenClipboard::Read("far" + std::string(29, '\t') + "200\t370\t10\t18\f" +
                                               "few" + std::string(29, '\t') + "380\t780\t10\t-2\f");
  ASSERT_EQ(refused.size(), 2u);
  for (const auto& rec : refused) EXPECT_FALSE(rec.specimen);
  EXPECT_EQ(refused[0].id, "far");
  EXPECT_EQ(refused[0].problem, "its spectrum from 200 to 370 nm by 10 nm has no sample between 380 and 780 nm");
  EXPECT_EQ(SpecimenClipboard::RecordLabel(2, refused[1]), "record 2 (\"few\")");
  EXPECT_NE(refused[1].problem.find("too few to interpolate"), std::string::npos);
  // Unknown type written and read back.
  Specimen u = Small();
  u.Type = -1;
  EXPECT_EQ(SpecimenClipboard::Read(SpecimenClipboard::WriteRecord(u))[0].specimen->Type, -1);
  // 36 values give 69 fields.
  Specimen s36 = CollectionTest::MakeReflective36("r");
  const std::string t = SpecimenClipboard::WriteRecord(s36);
  EXPECT_EQ(std::count(t.begin(), t.end(), '\t'), 68);
  EXPECT_EQ(t.back(), '\f');
}

TEST(SpecimenClipboardText, CopyAndPasteBetweenCollections) {
  Platform::ScopedNumberFormat fmt(Platform::NumberFormat::Period());
  Store from;
  for (const char* id : {"a", "b", "c"}) from.AddSpecimen(std::make_shared<Specimen>(CollectionTest::MakeReflective36(id)));
  EXPECT_EQ(from.ProcessCopyString(), "");
  from.LstId.Reorder({2, 1, 0});
  for (int r = 0; r < 3; ++r) from.LstId.SetSelected(r, true);
  const std::string text = from.ProcessCopyString();

  Store to;
  to.observerindex = 1;
  to.ProcessPasteString(text);
  EXPECT_FALSE(to.UpdateInProgress);
  EXPECT_TRUE(to.EnableSaveAs);
  ASSERT_EQ(to.gnspec, 3);
  EXPECT_EQ(to.spec(0)->Id1, "c");  // display order of the source
  EXPECT_EQ(to.spec(2)->Id1, "a");
  EXPECT_EQ(to.spec(0)->observer, 1);  // computed under the receiving collection
  EXPECT_EQ(to.spec(1)->NumData, 36);
  EXPECT_NEAR(to.spec(1)->DataOriginal(35), from.spec(1)->DataOriginal(35), 1e-7);
  EXPECT_EQ(to.LstId.ListIndex(), 2);
  EXPECT_EQ(to.LstId.SelCount(), 1);
  EXPECT_TRUE(to.Messages.empty());
  to.ProcessPasteString("");
  EXPECT_EQ(to.gnspec, 3);
}

TEST(SpecimenClipboardText, BadRecordsAreSkippedWithAMessage) {
  Platform::ScopedNumberFormat fmt(Platform::NumberFormat::Period());
  Store st;
  const std::string good = SpecimenClipboard::WriteRecord(CollectionTest::MakeReflective36("good"));
  std::string tooMany = "many\t\t\tReflective\t1931 2-degree" + std::string(24, '\t') + "\t380\t780\t1\t402";
  for (int j = 0; j < 402; ++j) tooMany += "\t1";
  tooMany += "\f";
  // An emissive specimen while relative values are asked for and no reference
  // exists: the colour computation refuses it.
  std::string emissive = good;
  emissive.replace(emissive.find("Reflective"), 10, "Emissive-light");
  st.RelCalculate = true;
  st.RelSpec.reset();
  st.ProcessPasteString(good + tooMany + emissive);
  EXPECT_FALSE(st.UpdateInProgress);
  EXPECT_FALSE(st.Selection_In_Progress);
  ASSERT_EQ(st.gnspec, 1);  // no orphan entries
  EXPECT_EQ(st.spec.Count(), 1);
  EXPECT_EQ(st.LstId.RowCount(), 1);
  ASSERT_EQ(st.Messages.size(), 1u);
  EXPECT_NE(st.Messages[0].find("record 2"), std::string::npos);
  EXPECT_NE(st.Messages[0].find("record 3"), std::string::npos);
}

namespace {
// The whole numbers of a clipboard text written as the "#" mask may write a 0:
// as an empty field (fields 6, 28 and 30 to 33 of each record).
std::string ZerosAsEmptyFields(const std::string& text) {
  std::string out;
  std::size_t field = 1;
  std::string current;
  for (const char c : text) {
    if (c != '\t' && c != '\f') {
      current += c;
      continue;
    }
    const bool whole = field == 6 || field == 28 || (field >= 30 && field <= 33);
    out += whole && current == "0" ? std::string() : current;
    out += c;
    current.clear();
    field = c == '\f' ? 1 : field + 1;
  }
  return out + current;
}
}  // namespace

// The program's own Copy of every kind of specimen pastes back whole and
// without a word: every type, both observers, every step the grid takes, a
// specimen without a spectrum, values of 0, below it and far from 1, in both
// decimal formats; also where its whole numbers of 0 (illuminant A, index 0;
// no measurement count; a specimen without a spectrum has no wavelengths and
// no count) are empty fields, as the "#" mask may write them. Copied again,
// the pasted specimens give the text they came from.
TEST(SpecimenClipboardText, TheProgramsOwnCopyOfEveryKindPastesBackWithNoMessage) {
  std::vector<Specimen> kinds;
  auto spectrum = [](Specimen s, std::int64_t start, std::int64_t end, std::int64_t inc) {
    s.DataStart = start;
    s.DataEnd = end;
    s.DataInc = inc;
    s.NumData = (end - start) / inc + 1;
    for (std::int64_t j = 0; j < s.NumData; ++j) s.DataOriginal(j) = 0.05 + 0.9 * static_cast<double>(j % 7) / 6.0;
    return s;
  };
  for (const std::int64_t type : {-1, 0, 1, 2, 3, 4}) {
    Specimen s = spectrum(CollectionTest::MakeReflective36("type " + std::to_string(type)), 380, 780, 10);
    s.Type = type;
    s.DataOriginal(0) = 0.0;
    s.DataOriginal(1) = -0.0125;
    s.DataOriginal(2) = 1.5e-30;
    s.DataOriginal(3) = 12345.678;
    kinds.push_back(s);
  }
  for (const std::int64_t inc : {1, 2, 4, 5, 10, 20})
    kinds.push_back(spectrum(CollectionTest::MakeReflective36("step " + std::to_string(inc)), 380, 780, inc));
  kinds.push_back(spectrum(CollectionTest::MakeReflective36("400 to 700"), 400, 700, 10));
  kinds.emplace_back();  // no spectrum, every number 0, every text empty
  Specimen unmeasured = kinds.front();
  unmeasured.Id1 = "no measurement count";
  unmeasured.NMeasurements = 0;
  kinds.push_back(unmeasured);
  std::vector<const Specimen*> all;
  for (const Specimen& s : kinds) all.push_back(&s);

  const SpecimenClipboard::ComputedWith settings[] = {{0, 0, 0, 0, 0, 0}, {1, 18, 318.31, 0.69, 1.0, 1.0}};
  for (const Platform::NumberFormat& format : {Platform::NumberFormat::Period(), Platform::NumberFormat::Comma()})
    for (const SpecimenClipboard::ComputedWith& with : settings) {
      Platform::ScopedNumberFormat fmt(format);
      const std::string text = SpecimenClipboard::Write(all, with);
      const std::string blanked = ZerosAsEmptyFields(text);
      ASSERT_NE(blanked, text);
      for (const std::string* pasting : {&text, &blanked}) {
        SCOPED_TRACE(std::string("decimal ") + format.decimal.toStdString() + ", illuminant " +
                     std::to_string(with.illuminantIndex) + (pasting == &text ? "" : ", zeros as empty fields"));
        Store to;
        to.ProcessPasteString(*pasting);
        EXPECT_TRUE(to.Messages.empty()) << (to.Messages.empty() ? std::string() : to.Messages.front());
        ASSERT_EQ(to.gnspec, static_cast<std::int64_t>(kinds.size()));
        std::vector<const Specimen*> pasted;
        for (std::int64_t i = 0; i < to.gnspec; ++i) pasted.push_back(to.spec(i).get());
        EXPECT_TRUE(SpecimenClipboard::Write(pasted, with) == text);
      }
    }
}

TEST(DateCheck, DocumentedTable) {
  struct Case {
    const char* text;
    bool ok;
    const char* out;
  } cases[] = {
      {"2020", true, "2020"},           {"1001", true, "1001"},           {"2999", true, "2999"},
      {"1000", false, "1000"},          {"3000", false, "3000"},          {"0999", false, "0999"},
      {"20", false, "20"},              {"202", false, "202"},            {"2020-7", true, "2020-07"},
      {"2020-07", true, "2020-07"},     {"202007", true, "2020-07"},      {"2020-7-4", true, "2020-07-04"},
      {"2020-07-4", true, "2020-07-04"}, {"2020-7-04", true, "2020-07-04"}, {"20200704", true, "2020-07-04"},
      {"2020-07-04", true, "2020-07-04"}, {"02020-7-04", true, "2020-07-04"}, {"2020-007-1", true, "2020-07-01"},
      {"2020-0", true, "2020"},         {"2020-00", true, "2020"},        {"20200015", true, "2020"},
      {"2020-00-15", true, "2020"},     {"2020-00-99", true, "2020"},     {"2020-0-x", true, "2020"},
      {"2020-05-00", true, "2020-05"},  {"20200500", true, "2020-05"},    {"2020-13", false, "2020"},
      {"2020-13-01", false, "2020"},    {"20201301", false, "2020"},      {"2020-01-32", false, "2020-01"},
      {"2020-02-30", true, "2020-02-30"}, {"2021-02-29", true, "2021-02-29"}, {"2020-1-", true, "2020-01"},
      {"2020-1-2-3", true, "2020-01-02"}, {"20201", false, "20201"},        {"2020-", false, "2020-"},
      {"-2020", false, "-2020"},        {"", false, ""},                  {"2020/07/04", false, "2020/07/04"},
      {"2020.07.04", false, "2020.07.04"}, {"04-07-2020", false, "04-07-2020"}, {"20-07-04", false, "20-07-04"},
      {"abcd", false, "abcd"},          {"2020-ab", false, "2020"},       {"2020-07-xy", false, "2020-07"},
      {"2020-07-04 12:30", true, "2020-07-04 12:30"}, {"2020-07-04 noon", true, "2020-07-04 noon"},
      {"2020-07-04T12:30", true, "2020-07-04"}, {"2020-07-04  12:30", true, "2020-07-04"},
  };
  for (const Case& c : cases) {
    QString out = QStringLiteral("stale");
    EXPECT_EQ(CollectionStore::ParseDateISO8601(QString::fromUtf8(c.text), out), c.ok) << c.text;
    EXPECT_EQ(out.toStdString(), c.out) << c.text;
  }
  QString out;
  EXPECT_FALSE(CollectionStore::ParseDateISO8601(QStringLiteral("2020-7-4 12:30"), out));  // day piece "4 1"
}
