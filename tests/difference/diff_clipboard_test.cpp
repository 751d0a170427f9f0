// Copy and paste of the difference window's specimens as specimen clipboard
// text: which rows and specimens a copy takes (through the hidden store
// index), the paste's records and its refusals (a table of good and bad
// records), the list the focus chose, and a copy pasted back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/app.h"
#include "collection/colour_setup.h"
#include "collection/specimen_clipboard.h"
#include "difference/diff_clipboard.h"
#include "difference/difference_store.h"
#include "platform/number_format.h"
#include "difference_support.h"

namespace {

using DifferenceTest::Flat;

// A record with the given fields 4 (type), 6 (illuminant), 33 (count) and values.
std::string Record(const std::string& id, const std::string& type, const std::string& illuminant,
                   const std::string& count, const std::vector<std::string>& values,
                   const std::string& sampling = "380\t780\t10") {
  std::string r = id + "\t\t\t" + type + "\t1931 2-degree\t" + illuminant;
  for (int f = 7; f <= 10; ++f) r += "\t0";
  for (int f = 11; f <= 27; ++f) r += "\t";
  r += "\t1\t\t" + sampling + "\t" + count;
  for (const std::string& v : values) r += "\t" + v;
  return r + "\f";
}

std::vector<std::string> Values(int n, const char* v = "0.5") { return std::vector<std::string>(n, v); }

class DiffClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CollectionTest::InitColour();
    App::CollObserver = 0;
    App::CollIlluminant = 4;
    d.OpenSettings();
  }
  std::vector<std::string> Ids(const SpecimenList& list) {
    std::vector<std::string> v;
    for (std::int64_t r = 0; r < list.RowCount(); ++r) v.push_back(list.Cell(r, 1));
    return v;
  }
  Platform::ScopedNumberFormat period{Platform::NumberFormat::Period()};
  DifferenceStore d;
};

TEST_F(DiffClipboardTest, CopyTakesTheSelectedRowsOfTheFocusedList) {
  for (const char* id : {"r0", "r1", "r2"}) d.AddReference(Flat(id, 3, 0.5, 0.001));
  for (const char* id : {"t0", "t1"}) d.AddTest(Flat(id, 3, 0.4, 0.001));
  d.LstReference.SetSelection({true, false, true});
  d.LstTest.SetSelection({false, false});
  d.SelectedList = 1;
  // The copies carry the settings the window computes them under (D65 here),
  // not the ones the specimens came with (illuminant A, index 0).
  const SpecimenClipboard::ComputedWith with{d.observer, d.IlluminantIndex,   d.LuminanceAmbient,
                                             d.Ccoef,    d.ChromInductFactor, d.DegreeOfAdapt};
  EXPECT_EQ(with.illuminantIndex, 4);
  EXPECT_EQ(DiffClipboard::CopyText(d),
            SpecimenClipboard::WriteRecord(*d.ref(0), with) + SpecimenClipboard::WriteRecord(*d.ref(2), with));
  d.SelectedList = 2;
  EXPECT_EQ(DiffClipboard::CopyText(d), "");  // nothing selected in the test list
  d.SelectedList = 3;
  EXPECT_EQ(DiffClipboard::CopyText(d), "");
  // Moved rows copy their own specimens, in the rows' new order.
  d.ReorderTests({1, 0});
  d.LstTest.SetSelection({true, true});
  d.SelectedList = 2;
  EXPECT_EQ(DiffClipboard::CopyText(d),
            SpecimenClipboard::WriteRecord(*d.test(1), with) + SpecimenClipboard::WriteRecord(*d.test(0), with));
}

TEST_F(DiffClipboardTest, PasteRecordsAndRefusals) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> added;  // Id1 of the specimens added, in order
    bool message;                    // some record left out, or nothing to paste, and said so
  } cases[] = {
      {"empty text: nothing to paste, said so", "", {}, true},
      {"no form feed: no record, said so", "a\tReflective", {}, true},
      {"only a record followed by a form feed counts, and the rest is said not pasted",
       Record("a", "Reflective", "4", "41", Values(41)) + "b\tReflective", {"a"}, true},
      {"capitals and the copy's words", Record("b", "TRANSMISSIVE", "2", "6", Values(6), "400\t500\t20"), {"b"}, false},
      {"illuminant 2.9 reads as 2", Record("c", "reflective", "2.9", "41", Values(41)), {"c"}, false},
      // Short of the 33 fields every record has: a specimen the text does not hold.
      {"an empty record: left out, said so", "\f", {}, true},
      {"an identifier alone: left out, said so", "only\f", {}, true},
      {"the 33 fields and no value: a specimen without a spectrum",
       Record("none", "Reflective", "4", "0", {}, "0\t0\t0"), {"none"}, false},
      {"a negative count reads no values", Record("e", "Reflective", "4", "-3", Values(3), "0\t0\t0"), {"e"}, false},
      {"sampling that promises more values than the count: left out, said so",
       Record("short", "Reflective", "4", "0", Values(3)), {}, true},
      {"too many values", Record("big", "Reflective", "4", "402", Values(402)), {}, true},
      {"illuminant past the CIE rows", Record("i19", "Reflective", "19", "0", {}), {}, true},
      {"negative illuminant", Record("ineg", "Reflective", "-1", "41", Values(41)), {}, true},
      {"a bad record among good ones",
       Record("g1", "Reflective", "4", "41", Values(41)) + Record("bad", "Reflective", "40", "41", Values(41)) +
           Record("g2", "Reflective", "4", "41", Values(41)),
       {"g1", "g2"},
       true},
  };
  for (const Case& c : cases) {
    DifferenceStore w;
    w.OpenSettings();
    w.SelectedList = 2;
    const std::string message = DiffClipboard::Paste(w, c.text);
    EXPECT_EQ(Ids(w.LstTest), c.added) << c.what;
    EXPECT_EQ(!message.empty(), c.message) << c.what << ": " << message;
    EXPECT_TRUE(w.EnableDiffExport) << c.what;
    EXPECT_EQ(w.LstReference.RowCount(), 0) << c.what;
  }
}

TEST_F(DiffClipboardTest, PasteReadsFieldsAsTheSharedReaderDoes) {
  d.SelectedList = 1;
  // x: 400 to 500 nm by 20 is six values. "short" announces six and holds
  // three: the three it lacks would read as 0, so it is left out and named.
  const std::string text = Record("x", "Unknown", "4", "6", Values(6), "400\t500\t20") +
                           Record("short", "Unknown", "4", "6", Values(3), "400\t500\t20") +
                           Record("y", " reflective", "2.9", "41", Values(41));
  EXPECT_EQ(DiffClipboard::Paste(d, text),
            "1 pasted specimen was left out:\nrecord 2 (\"short\"): it announces 6 spectral values but holds 3");
  ASSERT_EQ(d.LstReference.RowCount(), 2);
  const Specimen& x = *d.ref(d.LstReference.StoreIndex(0));
  EXPECT_EQ(x.Type, -1);
  EXPECT_EQ(x.NumData, 6);
  EXPECT_EQ(x.DataOriginal(2), 0.5);
  EXPECT_EQ(x.DataOriginal(5), 0.5);
  EXPECT_EQ(d.ref(d.LstReference.StoreIndex(1))->Type, 0);  // a leading blank matches no word
  // The record is computed under its own illuminant before the window takes it.
  auto records = SpecimenClipboard::Read(Record("z", "Reflective", "2.9", "41", Values(41)));
  ASSERT_EQ(records.size(), 1u);
  ASSERT_TRUE(records[0].specimen);
  Specimen& z = *records[0].specimen;
  EXPECT_EQ(SpecimenClipboard::PreparePasted(z), "");
  EXPECT_EQ(z.IlluminantIndex, 2);
  EXPECT_TRUE(z.Data1nmAvailable);
}

TEST_F(DiffClipboardTest, CopyPastedBackGivesTheSameSpecimens) {
  Specimen a = Flat("alpha", 3, 0.25, 0.001);
  a.Id2 = "second";
  a.Note = "a note";
  a.NMeasurements = 3;
  a.IlluminantIndex = 2;
  a.observer = 1;
  Specimen b = Flat("beta", 4, 0.75, 0.001);
  b.DataStart = 400;
  b.DataEnd = 700;
  b.DataInc = 20;
  b.NumData = 16;
  d.AddReference(a);
  d.AddReference(b);
  d.LstReference.SetSelection({true, true});
  d.SelectedList = 1;
  const std::string text = DiffClipboard::CopyText(d);

  DifferenceStore other;
  other.OpenSettings();
  other.SelectedList = 2;
  EXPECT_EQ(DiffClipboard::Paste(other, text), "");
  ASSERT_EQ(other.LstTest.RowCount(), 2);
  for (std::int64_t row = 0; row < 2; ++row) {
    const Specimen& from = *d.ref(d.LstReference.StoreIndex(row));
    const Specimen& to = other.TestOfRow(row);
    EXPECT_EQ(to.Id1, from.Id1);
    EXPECT_EQ(to.Id2, from.Id2);
    EXPECT_EQ(to.Note, from.Note);
    EXPECT_EQ(to.Type, from.Type);
    EXPECT_EQ(to.observer, from.observer);
    EXPECT_EQ(to.IlluminantIndex, from.IlluminantIndex);
    EXPECT_EQ(to.NMeasurements, from.NMeasurements);
    EXPECT_EQ(to.DataStart, from.DataStart);
    EXPECT_EQ(to.DataEnd, from.DataEnd);
    EXPECT_EQ(to.DataInc, from.DataInc);
    ASSERT_EQ(to.NumData, from.NumData);
    // The copy writes seven significant digits.
    for (std::int64_t j = 0; j < from.NumData; ++j)
      EXPECT_NEAR(to.DataOriginal(j), from.DataOriginal(j), 1e-6 * std::fabs(from.DataOriginal(j))) << j;
  }
  // And the text copied back from the test list is the same text.
  other.LstTest.SetSelection({true, true});
  EXPECT_EQ(DiffClipboard::CopyText(other), text);
}

}  // namespace
