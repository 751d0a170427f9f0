// SPDX-License-Identifier: MIT
// The one paste loop every specimen list shares (SpecimenClipboard::Paste):
// records counted and labelled, each made ready or refused, handed to the
// list, a refusal or a failure of the list named, the paste going on; and
// what a paste says when it is over. Then the five lists that paste
// specimens, fed the same texts, name the same records the same way and say
// so when a text holds nothing to paste.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "collection/specimen_clipboard.h"
#include "colour_setup.h"
#include "difference/diff_clipboard.h"
#include "difference/difference_store.h"
#include "graph/graph2d_rules.h"
#include "lighting/lighting_clipboard.h"
#include "platform/number_format.h"
#include "tools/calc_clipboard.h"

namespace {

using SpecimenClipboard::kNothingToPaste;

// A reflective record 380..780 nm by `step` nm under illuminant
// `illuminant` (4 is D65), with `count` values of 0.5, the second one
// `second` when given.
std::string Record(const std::string& id, int illuminant = 4, int count = 41, int step = 10,
                   const std::string& second = "0.5") {
  std::string r = id + "\t\t\tReflective\t1931 2-degree\t" + std::to_string(illuminant);
  for (int f = 7; f <= 10; ++f) r += "\t0";
  for (int f = 11; f <= 27; ++f) r += "\t";
  r += "\t1\t\t380\t780\t" + std::to_string(step) + "\t" + std::to_string(count);
  for (int j = 0; j < count; ++j) r += j == 1 ? "\t" + second : std::string("\t0.5");
  return r + "\f";
}

// The record with field `field` (from 1) written as `text`.
std::string WithField(const std::string& record, int field, const std::string& text) {
  std::size_t from = 0;
  for (int f = 1; f < field; ++f) from = record.find('\t', from) + 1;
  const std::size_t to = record.find('\t', from);
  return record.substr(0, from) + text + record.substr(to);
}

// The record's first `fields` fields, as an edit that cut it leaves it.
std::string Cut(const std::string& record, int fields) {
  std::size_t at = 0;
  for (int f = 0; f < fields; ++f) at = record.find('\t', at) + 1;
  return record.substr(0, at - 1) + "\f";
}

// The record without its last value.
std::string LastValueGone(const std::string& record) {
  return record.substr(0, record.rfind('\t')) + "\f";
}

const std::string kTooMany = "it holds 402 values, more than the 401 a spectrum can hold";
std::string FixedFieldsShort(int fields) {
  return "it holds " + std::to_string(fields) + " of the 33 fields that every record has before its spectral values";
}

class SpecimenPasteTest : public ::testing::Test {
 protected:
  void SetUp() override { CollectionTest::InitColour(); }
  Platform::ScopedNumberFormat period{Platform::NumberFormat::Period()};
};

}  // namespace

TEST_F(SpecimenPasteTest, TheLoopNamesEveryRecordItLeavesOut) {
  const std::string text = Record("A") + Record("B", 4, 402) + Record("C", 40) + Record("D") + Record("E") +
                           Record("F") + "after the last form feed";
  // No record, and not pasted: named, as a record that lost its form feed.
  const std::string kUnended =
      std::string("record 7 (\"after the last form feed\"): ") + SpecimenClipboard::kNoClosingFormFeed;
  struct Case {
    bool prepare;
    std::vector<std::string> handed;  // Id1 of the records handed to the list
    std::vector<std::string> problems;
  } cases[] = {
      {true,
       {"A", "D", "E", "F"},
       {"record 2 (\"B\"): " + kTooMany, "record 3 (\"C\"): its illuminant index 40 names no CIE illuminant (0 to 18)",
        "record 5 (\"E\"): the list is full",
        "record 6 (\"F\"): its spectrum from 380 to 780 nm by 10 nm cannot be used (no room)", kUnended}},
      // A list that computes under its own settings gets C as it was read.
      {false,
       {"A", "C", "D", "E", "F"},
       {"record 2 (\"B\"): " + kTooMany, "record 5 (\"E\"): the list is full",
        "record 6 (\"F\"): its spectrum from 380 to 780 nm by 10 nm cannot be used (no room)", kUnended}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> handed;
    bool prepared = true;
    const SpecimenClipboard::Pasted pasted = SpecimenClipboard::Paste(
        text,
        [&](std::shared_ptr<Specimen> s) -> std::string {
          handed.push_back(s->Id1);
          prepared = prepared && s->Data1nmAvailable;
          if (s->Id1 == "E") return "the list is full";
          if (s->Id1 == "F") throw std::runtime_error("no room");
          return {};
        },
        c.prepare);
    EXPECT_EQ(handed, c.handed) << c.prepare;
    EXPECT_EQ(prepared, c.prepare);
    EXPECT_EQ(pasted.taken, c.handed.size() - 2) << c.prepare;
    ASSERT_EQ(pasted.problems.size(), c.problems.size()) << c.prepare;
    for (std::size_t i = 0; i < c.problems.size(); ++i) EXPECT_EQ(pasted.problems[i], c.problems[i]);
  }
}

// Every step up to 20 nm comes onto the 1 nm grid with its colour; a longer
// one is left out and named, never pasted as a spectrum of zeros.
TEST_F(SpecimenPasteTest, EveryStepUpTo20nmIsTakenAndALongerOneIsNamed) {
  const std::string text = Record("fine", 4, 21, 20) + Record("coarse", 4, 17, 25);
  std::vector<std::shared_ptr<Specimen>> handed;
  const SpecimenClipboard::Pasted pasted = SpecimenClipboard::Paste(
      text,
      [&](std::shared_ptr<Specimen> s) {
        handed.push_back(std::move(s));
        return std::string();
      },
      true);
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0]->Id1, "fine");
  // A flat reflectance of 0.5 over the whole grid: Y is 50.
  EXPECT_NEAR(handed[0]->Yt, 50.0, 1e-9);
  ASSERT_EQ(pasted.problems.size(), 1u);
  EXPECT_EQ(pasted.problems[0],
            "record 2 (\"coarse\"): its step of 25 nm cannot be resampled onto the 1 nm grid (steps of 1 to 20 nm "
            "can)");
}

// A record with neither a step nor values is a specimen without a spectrum,
// not a damaged one: it is still taken.
TEST_F(SpecimenPasteTest, ARecordWithoutASpectrumIsTaken) {
  std::vector<std::string> handed;
  const SpecimenClipboard::Pasted pasted = SpecimenClipboard::Paste(
      Record("empty", 4, 0, 0),
      [&](std::shared_ptr<Specimen> s) -> std::string {
        handed.push_back(s->Id1);
        return {};
      },
      true);
  EXPECT_EQ(handed, std::vector<std::string>{"empty"});
  EXPECT_EQ(pasted.taken, 1u);
  EXPECT_TRUE(pasted.problems.empty());
}

// A viewing condition that is not a finite number (La written 1e999) is left
// out with its reason, as a spectral value that is not one is: a window that
// computed with it would show NaN, and a copy of it would read back as 0.
TEST_F(SpecimenPasteTest, ARecordWhoseViewingConditionIsNotFiniteIsLeftOut) {
  const struct {
    int field;
    const char* text;
    const char* problem;
  } cases[] = {
      {7, "1e999", "its CIECAM02 adapting luminance La is not a finite number"},
      {8, "-1e999", "its CIECAM02 surround factor c is not a finite number"},
      {9, "1E999", "its CIECAM02 chromatic induction factor Nc is not a finite number"},
      {10, "-1e999", "its CIECAM02 degree of adaptation factor F is not a finite number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    const std::string text = Record("g") + WithField(Record("bad"), c.field, c.text) + Record("h");
    for (const bool prepare : {true, false}) {
      std::vector<std::string> handed;
      const SpecimenClipboard::Pasted pasted = SpecimenClipboard::Paste(
          text,
          [&](std::shared_ptr<Specimen> s) {
            handed.push_back(s->Id1);
            return std::string();
          },
          prepare);
      EXPECT_EQ(handed, (std::vector<std::string>{"g", "h"}));
      ASSERT_EQ(pasted.problems.size(), 1u);
      EXPECT_EQ(pasted.problems[0], std::string("record 2 (\"bad\"): ") + c.problem);
    }
  }
}

TEST_F(SpecimenPasteTest, WhatAPasteSays) {
  SpecimenClipboard::PasteProblems one;
  one.Add("record 1: why");
  EXPECT_EQ(SpecimenClipboard::PasteMessage(0, {}), kNothingToPaste);
  EXPECT_EQ(SpecimenClipboard::PasteMessage(3, {}), "");
  EXPECT_EQ(SpecimenClipboard::PasteMessage(0, one), "1 pasted specimen was left out:\nrecord 1: why");
  EXPECT_EQ(SpecimenClipboard::PasteMessage(2, one), "1 pasted specimen was left out:\nrecord 1: why");
}

// Each list that pastes specimens, as its window runs it: the names it shows
// of what it took, and the message the window shows.
TEST_F(SpecimenPasteTest, EveryListNamesRecordsAlikeAndSaysWhenNothingCame) {
  using Names = std::vector<std::string>;
  const auto namesOf = [](const std::vector<std::shared_ptr<Specimen>>& taken) {
    Names names;
    for (const auto& s : taken) names.push_back(s->Id1);
    return names;
  };
  const auto rowNames = [](const auto& list) {
    Names names;
    for (std::int64_t r = 0; r < list.RowCount(); ++r) names.push_back(list.Cell(r, 1));
    return names;
  };
  struct Reader {
    const char* name;
    std::function<std::string(const std::string&, Names&)> paste;  // message; the names taken
  } readers[] = {
      {"collection",
       [&](const std::string& text, Names& taken) {
         CollectionTest::Store st;
         st.ProcessPasteString(text);
         taken = rowNames(st.LstId);
         return st.Messages.empty() ? std::string() : st.Messages.back();
       }},
      {"2D graph",
       [&](const std::string& text, Names& taken) {
         const Graph2DRules::PasteResult r = Graph2DRules::ReadPaste(text);
         taken = namesOf(r.taken);
         return SpecimenClipboard::PasteMessage(taken.size(), r.problems);
       }},
      {"calculator",
       [&](const std::string& text, Names& taken) {
         const CalcClipboard::PasteResult r = CalcClipboard::ReadPaste(text);
         taken = namesOf(r.taken);
         return SpecimenClipboard::PasteMessage(taken.size(), r.problems);
       }},
      {"lighting test specimens",
       [&](const std::string& text, Names& taken) {
         const LightingClipboard::PasteResult r = LightingClipboard::ReadPaste(text, LightingClipboard::kTestSpecimens);
         taken = namesOf(r.taken);
         return SpecimenClipboard::PasteMessage(taken.size(), r.problems);
       }},
      {"difference test list",
       [&](const std::string& text, Names& taken) {
         DifferenceStore d;
         d.OpenSettings();
         d.SelectedList = 2;
         const std::string message = DiffClipboard::Paste(d, text);
         taken = rowNames(d.LstTest);
         return message;
       }},
  };
  // A reflective specimen without a spectrum, as the program's own Copy
  // writes it: its 33 fields and no value.
  Specimen noSpectrum;
  noSpectrum.Id1 = "none";
  noSpectrum.Type = 3;
  const std::string ownNoValues = SpecimenClipboard::WriteRecord(noSpectrum);
  struct Case {
    const char* what;
    std::string text;
    Names taken;
    std::string message;
  } cases[] = {
      {"good and unreadable", Record("g") + Record("big", 4, 402) + Record("h"), {"g", "h"},
       "1 pasted specimen was left out:\nrecord 2 (\"big\"): " + kTooMany},
      // Values that no step places, and a number too large for a double,
      // would give a black swatch and colour values of 0 or NaN.
      {"values without a step", Record("flat", 4, 41, 0) + Record("h"), {"h"},
       "1 pasted specimen was left out:\nrecord 1 (\"flat\"): its step of 0 nm is not a step"},
      {"a value past the largest number", Record("g") + Record("huge", 4, 41, 10, "1e400"), {"g"},
       "1 pasted specimen was left out:\nrecord 2 (\"huge\"): value 2 of its spectrum is not a finite number"},
      // A record cut short and value fields without a number, as an edit in
      // a text editor leaves them, would read as zeros, a colour the text
      // never held; the records around them are taken, a decimal comma read.
      {"records short of values or with values that hold no number",
       Record("g") + WithField(WithField(Record("Short 9", 4, 10), 31, "730"), 33, "36") +
           Record("Letters", 4, 41, 10, "abc") + Record("Comma", 4, 41, 10, "0,25") +
           Record("NaN", 4, 41, 10, "nan") + Record("Empty", 4, 41, 10, "") + Record("h"),
       {"g", "Comma", "h"},
       "4 pasted specimens were left out:\nrecord 2 (\"Short 9\"): it announces 36 spectral values but holds 10\n"
       "record 3 (\"Letters\"): value 2 of its spectrum, \"abc\", is not a number\n"
       "record 5 (\"NaN\"): value 2 of its spectrum, \"nan\", is not a number\n"
       "record 6 (\"Empty\"): value 2 of its spectrum is empty"},
      // The record that lacks only its last value is named by the count, as
      // any record short of values, not by the empty field past its end.
      {"a record one value short", Record("g") + LastValueGone(Record("One short")) + Record("h"), {"g", "h"},
       "1 pasted specimen was left out:\nrecord 2 (\"One short\"): it announces 41 spectral values but holds 40"},
      // Cut before its values: its sampling and count gone, it would be an
      // empty black specimen the text does not hold. The program's own record
      // of a specimen without a spectrum has its 33 fields and is taken; one
      // field fewer is not, nor an empty record.
      {"records cut before their values",
       Record("g") + Cut(Record("Cut 20"), 20) + Cut(Record("Cut 32"), 32) + ownNoValues + "\f" + Record("h"),
       {"g", "none", "h"},
       "3 pasted specimens were left out:\nrecord 2 (\"Cut 20\"): " + FixedFieldsShort(20) +
           "\nrecord 3 (\"Cut 32\"): " + FixedFieldsShort(32) + "\nrecord 5: " + FixedFieldsShort(1)},
      // Line ends after each form feed, as a text editor leaves them, are no
      // part of the next record's name; a line break inside a text stays.
      {"line ends after the form feeds",
       Record("g") + "\n\n" + Record("B2") + "\r\n" + Record("W2") + "\r\n" + WithField(Record("h"), 2, "two\nlines") +
           "\n",
       {"g", "B2", "W2", "h"}, ""},
      {"line ends before a record's first field and inside it", Record("g") + "\r\n" + Record("a\r\nb"), {"g", "a\r\nb"},
       ""},
      {"only line ends between two form feeds", Record("g") + "\r\n\f\n" + Record("h"), {"g", "h"},
       "1 pasted specimen was left out:\nrecord 2: " + FixedFieldsShort(1)},
      {"a viewing condition past the largest number", Record("g") + WithField(Record("hot"), 7, "1e999"), {"g"},
       "1 pasted specimen was left out:\nrecord 2 (\"hot\"): its CIECAM02 adapting luminance La is not a finite "
       "number"},
      {"no record at all", "garbage\ttext", {}, kNothingToPaste},
      {"a plain word", "word", {}, kNothingToPaste},
      // One copied specimen whose form feed was lost holds no record either,
      // but the paste says why it took nothing.
      {"one record alone without its form feed", Record("g").substr(0, Record("g").size() - 1), {},
       std::string("1 pasted specimen was left out:\nrecord 1 (\"g\"): ") + SpecimenClipboard::kNoClosingFormFeed},
      {"empty text", "", {}, kNothingToPaste},
      // The last record without its closing form feed is not pasted (no
      // record ends there), and the paste says so rather than look complete.
      {"the last record without its form feed", Record("g") + Record("h").substr(0, Record("h").size() - 1), {"g"},
       std::string("1 pasted specimen was left out:\nrecord 2 (\"h\"): ") + SpecimenClipboard::kNoClosingFormFeed},
      {"the last record without its form feed after a line end",
       Record("g") + "\r\n" + Record("h").substr(0, Record("h").size() - 1), {"g"},
       std::string("1 pasted specimen was left out:\nrecord 2 (\"h\"): ") + SpecimenClipboard::kNoClosingFormFeed},
      {"a piece without a name after the last form feed", Record("g") + "\t\tReflective", {"g"},
       std::string("1 pasted specimen was left out:\nrecord 2: ") + SpecimenClipboard::kNoClosingFormFeed},
      {"a refused record and the last without its form feed", Record("big", 4, 402) + "h\tx", {},
       "2 pasted specimens were left out:\nrecord 1 (\"big\"): " + kTooMany + "\nrecord 2 (\"h\"): " +
           SpecimenClipboard::kNoClosingFormFeed},
      // Blanks, TABs and line ends after the last form feed are no record.
      {"blanks and line ends after the last form feed", Record("g") + Record("h") + " \r\n\t\n", {"g", "h"}, ""},
  };
  for (const Reader& r : readers)
    for (const Case& c : cases) {
      Names taken;
      EXPECT_EQ(r.paste(c.text, taken), c.message) << r.name << ", " << c.what;
      EXPECT_EQ(taken, c.taken) << r.name << ", " << c.what;
    }
}
