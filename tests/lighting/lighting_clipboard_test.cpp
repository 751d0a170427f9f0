// The lighting lists' clipboard text: the record copied for one specimen, and
// what a paste makes of each record for the list that receives it.
#include <gtest/gtest.h>

#include "collection/specimen_clipboard.h"
#include "lighting/lighting_clipboard.h"
#include "lighting_support.h"

namespace {

class LightingClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override { LightingTest::InitColour(); }
};

// A record of `type` with F2's spectrum at 5 nm (or a flat one).
std::string Record(const std::string& id, const char* type, const char* observer = "1931 2-degree",
                   int illuminant = 4, bool flat = false) {
  Specimen s = LightingTest::IlluminantLight(8, id);
  s.DataStart = 380;
  s.DataEnd = 780;
  s.DataInc = 5;
  s.NumData = 81;
  for (int j = 0; j < 81; ++j) s.DataOriginal(j) = flat ? 0.0 : ColorModule::gcillum(8, 5 * j);
  std::string r = SpecimenClipboard::WriteRecord(s);
  // Type, observer and illuminant words as given.
  auto replaceField = [&r](int field, const std::string& text) {
    std::size_t a = 0;
    for (int f = 1; f < field; ++f) a = r.find('\t', a) + 1;
    const std::size_t b = r.find('\t', a);
    r.replace(a, b - a, text);
  };
  replaceField(4, type);
  replaceField(5, observer);
  replaceField(6, std::to_string(illuminant));
  return r;
}

}  // namespace

TEST_F(LightingClipboardTest, CopyIsOneRecordOfTheSpecimen) {
  EXPECT_EQ(LightingClipboard::CopyText(nullptr), "");
  Specimen s = LightingTest::Reflective("tile", LightingTest::Reddish);
  s.Type = 7;
  const std::string text = LightingClipboard::CopyText(&s);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\f');
  EXPECT_NE(text[text.size() - 2], '\t');
  EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 1);
  EXPECT_NE(text.find("\tUnknown\t"), std::string::npos);
  Specimen none;
  none.NumData = 0;
  const std::string empty = LightingClipboard::CopyText(&none);
  EXPECT_EQ(empty.substr(empty.size() - 3), "\t0\f");
}

// Each list takes its own type; the rest is named, never dropped without a word.
TEST_F(LightingClipboardTest, EachListTakesItsType) {
  const std::string text = Record("light", "Emissive-light") + Record("refl", "reflective") +
                           Record("mon", "Emissive-monitor") + Record("unk", "unknown") +
                           Record("obs", "Observer") + Record("trans", "Transmissive") +
                           Record("misspelt", " emissive-light") + Record("upper", "EMISSIVE-LIGHT");
  const LightingClipboard::PasteResult lights = LightingClipboard::ReadPaste(text, LightingClipboard::kLightSources);
  ASSERT_EQ(lights.taken.size(), 3u);
  EXPECT_EQ(lights.taken[0]->Id1, "light");
  EXPECT_EQ(lights.taken[1]->Id1, "misspelt");  // no word: type 0
  EXPECT_EQ(lights.taken[2]->Id1, "upper");
  ASSERT_EQ(lights.problems.size(), 5u);
  EXPECT_EQ(lights.problems[1],
            "record 3 (\"mon\"): its type is emissive-monitor; the light sources are emissive-light specimens");
  const LightingClipboard::PasteResult tests = LightingClipboard::ReadPaste(text, LightingClipboard::kTestSpecimens);
  ASSERT_EQ(tests.taken.size(), 1u);
  EXPECT_EQ(tests.taken[0]->Id1, "refl");
  ASSERT_EQ(tests.problems.size(), 7u);
  EXPECT_EQ(tests.problems[1],
            "record 3 (\"mon\"): its type is emissive-monitor; the test specimens are reflective specimens");
  EXPECT_EQ(SpecimenClipboard::PasteMessage(tests.taken.size(), tests.problems).rfind("7 pasted specimens were left out:", 0),
            0u);
  EXPECT_TRUE(LightingClipboard::ReadPaste(text, 0).taken.empty());
}

// Only records closed by a form feed count.
TEST_F(LightingClipboardTest, RecordsNeedTheirFormFeed) {
  std::string open = Record("last", "Emissive-light");
  open.pop_back();
  const std::string text = Record("first", "Emissive-light") + open;
  const auto r = LightingClipboard::ReadPaste(text, LightingClipboard::kLightSources);
  ASSERT_EQ(r.taken.size(), 1u);
  EXPECT_EQ(r.taken[0]->Id1, "first");
  EXPECT_TRUE(LightingClipboard::ReadPaste("", LightingClipboard::kLightSources).taken.empty());
  EXPECT_TRUE(LightingClipboard::ReadPaste(open, LightingClipboard::kLightSources).taken.empty());
}

// The light source's values are absolute CIE 1931 ones whatever its observer,
// and its CCT comes from them (F2: 4230 K in CIE 15:2004, table T.8.1).
TEST_F(LightingClipboardTest, AbsoluteValuesAndTemperature) {
  const Specimen ref = LightingTest::IlluminantLight(8, "F2");
  for (const char* observer : {"1931 2-degree", "1964 10-degree", "another"}) {
    const auto r = LightingClipboard::ReadPaste(Record("F2", "Emissive-light", observer),
                                                LightingClipboard::kLightSources);
    ASSERT_EQ(r.taken.size(), 1u) << observer;
    const Specimen& s = *r.taken[0];
    EXPECT_EQ(s.observer, std::string(observer) == "1964 10-degree" ? 1 : 0);
    EXPECT_NEAR(s.xc, ref.xc, 2e-4) << observer;
    EXPECT_NEAR(s.yc, ref.yc, 2e-4) << observer;
    EXPECT_NEAR(s.uprime, 4 * s.Xt / (s.Xt + 15 * s.Yt + 3 * s.Zt), 1e-12);
    EXPECT_NEAR(s.CCT, 4230, 30) << observer;
  }
  const auto zero = LightingClipboard::ReadPaste(Record("dark", "Emissive-light", "1931 2-degree", 4, true),
                                                 LightingClipboard::kLightSources);
  ASSERT_EQ(zero.taken.size(), 1u);
  EXPECT_EQ(zero.taken[0]->xc, 0.0);
  EXPECT_EQ(zero.taken[0]->yc, 0.0);
  EXPECT_EQ(zero.taken[0]->uprime, 0.0);
  EXPECT_EQ(zero.taken[0]->vprime, 0.0);
  EXPECT_EQ(zero.taken[0]->CCT, -1.0);
}

// Records the program cannot hold are left out and named; the others stay.
TEST_F(LightingClipboardTest, UnusableRecordsAreNamed) {
  std::string tooMany = Record("many", "Emissive-light");
  const std::size_t at = tooMany.find("\t81\t");
  ASSERT_NE(at, std::string::npos);
  tooMany.replace(at, 4, "\t500\t");
  const std::string text = Record("ok1", "Emissive-light") + Record("badillum", "Emissive-light", "1931 2-degree", 25) +
                           tooMany + Record("neg", "Emissive-light", "1931 2-degree", -3) +
                           Record("ok2", "Emissive-light");
  const auto r = LightingClipboard::ReadPaste(text, LightingClipboard::kLightSources);
  ASSERT_EQ(r.taken.size(), 2u);
  EXPECT_EQ(r.taken[1]->Id1, "ok2");
  ASSERT_EQ(r.problems.size(), 3u);
  EXPECT_NE(r.problems[0].find("record 2 (\"badillum\")"), std::string::npos);
  EXPECT_NE(r.problems[1].find("500"), std::string::npos);
  const std::string msg = SpecimenClipboard::ProblemMessage(r.problems);
  EXPECT_EQ(msg.rfind("3 pasted specimens were left out:", 0), 0u);
  EXPECT_EQ(SpecimenClipboard::ProblemMessage(SpecimenClipboard::PasteProblems{}), "");
}
