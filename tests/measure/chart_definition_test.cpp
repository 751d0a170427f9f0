// The chart definition windows' rules without a window: patch names, the
// rectangular grid (the worked example in both orders, refusals, the patch
// limit), the size rule, the editor moves, the preview geometry, and the
// display chart's levels, samples, names, digit counts and swatch.
#include <gtest/gtest.h>

#include "measure/chart_definition.h"
#include "platform/number_format.h"

namespace {

using namespace ChartDefinition;

// An id is the prefix, the separator and the number, padded with zeros to the digit count. The
// count is a minimum: "123" with 2 digits keeps all three. The number is read as a value, not
// copied, so "007" with 1 digit gives 7 and an empty number gives 0.
TEST(ChartNaming, IdsAndSeparators) {
  struct Case {
    const char *prefix, *separatorText, *number;
    int digits;
    const char* id;
  } cases[] = {
      {"Untitled", "-", "0", 1, "Untitled-0"},     {"Untitled", "none", "0", 1, "Untitled0"},
      {"Untitled", "space", "0", 1, "Untitled 0"}, {"Untitled", "_", "5", 3, "Untitled_005"},
      {"Untitled", ".", "1", 1, "Untitled.1"},     {"Untitled", "--", "1", 1, "Untitled--1"},
      {"Untitled", "-", "123", 2, "Untitled-123"}, {"Untitled", "-", "42", 5, "Untitled-00042"},
      {"", "-", "3", 1, "-3"},                     {"Untitled", "-", "007", 1, "Untitled-7"},
      {"F", "none", "7", 3, "F007"},               {"Patch", "_", "1234", 2, "Patch_1234"},
      {"Untitled", "#", "0", 1, "Untitled#0"},     {"Untitled", "-", "", 1, "Untitled-0"},
  };
  for (const Case& c : cases) {
    // The words "none" and "space" become "" and " " here; other texts, such as "--" or "#", pass
    // through unchanged.
    const auto id = PatchId(c.prefix, SeparatorFromText(c.separatorText), c.number, c.digits);
    // Stops the test before the next line dereferences an empty optional.
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(*id, c.id) << c.id;
  }
  EXPECT_FALSE(PatchId("U", "-", "1", 0).has_value());  // no digit count chosen
  // With the 5-digit row in the table, this fixes 5 as the largest digit count accepted.
  EXPECT_FALSE(PatchId("U", "-", "1", 6).has_value());
}

// The step between patches is size plus gap: 2 + 0.5 = 2.5 across and 1.5 + 0.25 = 1.75 down. The
// columns therefore start at 1, 3.5 and 6, and the rows at 2 and 3.75.
GridFields Example() {  // the worked example: 3 x 2 patches of 2 x 1.5, gaps 0.5 and 0.25, first at (1, 2)
  return {"3", "2", "0.5", "0.25", "2", "1.5", "1", "2"};
}

// The flag decides which direction runs first. Both orders give the same six corners; only their
// sequence, and so the patch each number belongs to, differs.
TEST(ChartGrid, WorkedExampleInBothOrders) {
  // The fields and the resulting positions are texts, so the expected strings hold only under a
  // fixed decimal character, whatever the machine's own settings.
  Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
  const Grid rows = MakeGrid(Example(), true, 1, 0);
  ASSERT_EQ(rows.status, GridStatus::Ok);
  const char* const byRows[6][2] = {{"1", "2"}, {"3.5", "2"}, {"6", "2"}, {"1", "3.75"}, {"3.5", "3.75"}, {"6", "3.75"}};
  // Must stop the test on a mismatch, because the loop indexes six patches.
  ASSERT_EQ(rows.patches.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(rows.patches[i].number, i + 1);
    EXPECT_EQ(rows.patches[i].left, byRows[i][0]) << i;
    EXPECT_EQ(rows.patches[i].top, byRows[i][1]) << i;
  }
  const Grid columns = MakeGrid(Example(), false, 1, 0);
  const char* const byColumns[6][2] = {{"1", "2"}, {"1", "3.75"}, {"3.5", "2"}, {"3.5", "3.75"}, {"6", "2"}, {"6", "3.75"}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(columns.patches[i].number, i + 1);  // numbered down each column
    EXPECT_EQ(columns.patches[i].left, byColumns[i][0]) << i;
    EXPECT_EQ(columns.patches[i].top, byColumns[i][1]) << i;
  }
  // The decimal comma of the system is the text's decimal character.
  Platform::ScopedNumberFormat comma(Platform::NumberFormat::Comma());
  GridFields f = Example();
  f.spaceH = "0,5";
  // Patch 1 is the next one in the first row, so its left is 1 + 2 + 0,5, and the result is
  // written with the comma as well.
  EXPECT_EQ(MakeGrid(f, true, 0, 0).patches[1].left, "3,5");
}

// Counts are cut to whole numbers, so "2.9" makes 2 columns, and an empty gap counts as 0. Fields
// are checked in a fixed order and only the first fault is reported: with everything empty, the
// message names Number: H alone.
TEST(ChartGrid, RefusalsAndLimit) {
  Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
  const std::string none = " No patches were added.";
  // The limit's message stands by itself, without the ending that the refusals share.
  const std::string tooMany = kTooManyPatches;
  struct Case {
    const char* what;
    GridFields fields;
    GridStatus status;
    std::size_t patches;
    std::string message;  // the first field at fault, or the limit; empty when made
  } cases[] = {
      {"all empty", {}, GridStatus::Refused, 0, "Number: H must be a whole number greater than 0." + none},
      {"2.9 columns", {"2.9", "1", "", "", "1", "1", "0", "0"}, GridStatus::Ok, 2, ""},
      {"corner at 0, 0 and empty gaps", {"2", "2", "", "", "1", "1", "0", "0"}, GridStatus::Ok, 4, ""},
      {"no rows", {"2", "0", "0", "0", "1", "1", "0", "0"}, GridStatus::Refused, 0,
       "Number: V must be a whole number greater than 0." + none},
      {"negative x1", {"2", "2", "0", "0", "1", "1", "-1", "0"}, GridStatus::Refused, 0,
       "Patch 1, UL: X must be a number not below 0." + none},
      {"negative y1", {"2", "2", "0", "0", "1", "1", "0", "-0.5"}, GridStatus::Refused, 0,
       "Patch 1, UL: Y must be a number not below 0." + none},
      // The patch rule of every chart reader: a patch no reader takes is never made.
      {"width 0", {"2", "2", "0", "0", "0", "1", "0", "0"}, GridStatus::Refused, 0,
       "Size: W is \"0\"; a patch's width must be a number greater than 0." + none},
      {"height 0", {"2", "2", "0", "0", "1", "0", "0", "0"}, GridStatus::Refused, 0,
       "Size: H is \"0\"; a patch's height must be a number greater than 0." + none},
      {"no height", {"2", "2", "0", "0", "1", "", "0", "0"}, GridStatus::Refused, 0,
       "Size: H is \"\", not a number." + none},
      {"negative gap", {"2", "2", "-1", "0", "1", "1", "0", "0"}, GridStatus::Refused, 0,
       "Spacing: H must be a number not below 0." + none},
      {"negative row gap", {"2", "2", "0", "-1", "1", "1", "0", "0"}, GridStatus::Refused, 0,
       "Spacing: V must be a number not below 0." + none},
      {"letters", {"abc", "2", "0", "0", "1", "1", "0", "0"}, GridStatus::Refused, 0,
       "Number: H must be a whole number greater than 0." + none},
      {"100 x 100", {"100", "100", "0", "0", "1", "1", "0", "0"}, GridStatus::Ok, 10000, ""},
      {"100 x 101", {"100", "101", "0", "0", "1", "1", "0", "0"}, GridStatus::TooMany, 0, tooMany},
      {"100000 x 100000", {"100000", "100000", "0", "0", "1", "1", "0", "0"}, GridStatus::TooMany, 0, tooMany},
      {"1e18 x 1e18", {"1e18", "1e18", "0", "0", "1", "1", "0", "0"}, GridStatus::TooMany, 0, tooMany},
  };
  // The largest rows guard the arithmetic: 1e18 x 1e18 is 1e36 patches, beyond any 64-bit integer,
  // and must still end as TooMany instead of wrapping to a small count.
  for (const Case& c : cases) {
    const Grid g = MakeGrid(c.fields, true, 0, 0);
    EXPECT_EQ(g.status, c.status) << c.what;
    // A grid is made whole or not at all: a refused or oversized one holds no patches.
    EXPECT_EQ(g.patches.size(), c.patches) << c.what;
    EXPECT_EQ(g.problem.toStdString(), c.message) << c.what;
  }
  // The limit counts the patches already in the list.
  const GridFields one{"1", "1", "0", "0", "1", "1", "0", "0"};
  // The limit is inclusive: 9999 + 1 makes exactly 10000 and passes, while one more patch is
  // refused.
  EXPECT_EQ(MakeGrid(one, true, 0, 9999).status, GridStatus::Ok);
  EXPECT_EQ(MakeGrid(one, true, 0, 10000).status, GridStatus::TooMany);
}

// The "Arbitrary" page's patch follows the same patch rule, its field named.
TEST(ChartGrid, ArbitraryPatchRule) {
  Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
  struct Case {
    const char* x;
    const char* y;
    // H is the width on this page and V the height. On the grid page the label "Size: H" means the
    // height, so the two sets of messages must not be swapped.
    const char* h;
    const char* v;
    std::string message;
  } cases[] = {
      {"1.5", "0", "2", "0.25", ""},
      {"", "0", "2", "1", "Location: X is \"\", not a number. The patch was not added."},
      {"1", "", "2", "1", "Location: Y is \"\", not a number. The patch was not added."},
      {"1", "0", "0", "1", "Size: H is \"0\"; a patch's width must be a number greater than 0. The patch was not added."},
      {"1", "0", "2", "", "Size: V is \"\", not a number. The patch was not added."},
  };
  // An empty result means the patch is accepted; otherwise the text names the field at fault. An
  // empty field is reported as not a number, a zero size as out of range.
  for (const Case& c : cases)
    EXPECT_EQ(ArbitraryPatchProblem(c.x, c.y, c.h, c.v).toStdString(), c.message) << c.x << "/" << c.y << "/" << c.h
                                                                                  << "/" << c.v;
}

// A size must be a number strictly above 0, with no smallest useful value: 0.001 counts as
// defined.
TEST(ChartSize, SizeRule) {
  Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
  for (const char* yes : {"12.5", "8", "0.001"}) EXPECT_TRUE(SizeDefined(yes)) << yes;
  for (const char* no : {"0", "-4", "", "abc"}) EXPECT_FALSE(SizeDefined(no)) << no;
}

// Tab goes across, then to the start of the next row; Return goes down, then to the top of the
// next column. Both wrap from the last cell to the first: of five rows, {4, 0} goes to {4, 1} with
// Tab but to {0, 1} with Return.
TEST(ChartEditor, TabAndReturnMoves) {
  // Five rows; the moves go by column number, so the reflective Id/Surface
  // and the transmissive Id/Left cells move alike.
  struct Case {
    Cell at;
    EditKey key;
    Cell to;
  } cases[] = {
      {{0, 0}, EditKey::Tab, {0, 1}},    {{0, 1}, EditKey::Tab, {1, 0}},    {{4, 1}, EditKey::Tab, {0, 0}},
      {{2, 0}, EditKey::Return, {3, 0}}, {{2, 1}, EditKey::Return, {3, 1}}, {{4, 0}, EditKey::Return, {0, 1}},
      {{4, 1}, EditKey::Return, {0, 0}}, {{4, 0}, EditKey::Tab, {4, 1}},
  };
  for (const Case& c : cases) {
    const Cell to = NextEditorCell(c.at, 5, c.key);
    EXPECT_EQ(to, c.to) << c.at.row << "," << c.at.column << (c.key == EditKey::Tab ? " Tab" : " Return");
  }
  EXPECT_EQ(NextEditorCell({0, 0}, 1, EditKey::Return), (Cell{0, 1}));  // one row: the last row too
}

TEST(ChartPreview, GeometryOnTheCanvas) {
  // The scale is the smaller of 369 / width and 369 / height, one pixel less than the canvas so
  // the far edge stays visible. Here 369 / 30 = 12.3 wins over 36.9, and the outline is 10 * 12.3
  // = 123 high.
  const Preview a = PreviewGeometry(370, 370, 30, 10, {});
  ASSERT_TRUE(a.drawn);
  EXPECT_DOUBLE_EQ(a.scale, 12.3);
  EXPECT_EQ(a.outline, (PixelRect{0, 0, 369, 123}));

  const Preview b = PreviewGeometry(370, 370, 20, 15, {{1, 2, 2, 1.5}, {-5, 100, 0, 1}});
  EXPECT_DOUBLE_EQ(b.scale, 18.45);
  EXPECT_EQ(b.outline, (PixelRect{0, 0, 369, 277}));  // 276.75 rounded
  ASSERT_EQ(b.patches.size(), 2u);
  // Each value is scaled by 18.45 and rounded by itself: 1 gives 18, 2 gives 36.9 and so 37, 1.5
  // gives 27.675 and so 28.
  EXPECT_EQ(b.patches[0], (PixelRect{18, 37, 37, 28}));
  EXPECT_EQ(b.patches[1], (PixelRect{-92, 1845, 0, 18}));  // drawn where it falls; the canvas clips it

  for (double W : {0.0, -3.0})
    EXPECT_FALSE(PreviewGeometry(370, 370, W, 10, {{0, 0, 1, 1}}).drawn);  // only cleared
  EXPECT_FALSE(PreviewGeometry(370, 370, 10, 0, {}).drawn);
  // The scale is about 3.69e302, so the patch's x overflows a double to infinity. Converting that
  // to int is undefined in C++, so the value has to be limited first.
  const Preview huge = PreviewGeometry(370, 370, 1e-300, 1e-300, {{1e300, 0, 1, 1}});
  ASSERT_TRUE(huge.drawn);
  EXPECT_LE(huge.patches[0].x, 1'000'000'000);  // far off the canvas, never undefined
}

// Level i of n is i * 255 / (n - 1) rounded half up, checked in whole numbers:
// floor((2 * i * 255 + (n - 1)) / (2 * (n - 1))).
TEST(ChartDisplay, LevelsForEveryCount) {
  // These rows contain exact halves, where rounding modes part: with 11 levels, level 3 is 76.5
  // and must become 77, while rounding half to even would give 76.
  const std::vector<std::vector<int>> telling = {
      {0, 255},
      {0, 128, 255},
      {0, 64, 128, 191, 255},
      {0, 43, 85, 128, 170, 213, 255},
      {0, 26, 51, 77, 102, 128, 153, 179, 204, 230, 255},
      {0, 16, 32, 48, 64, 80, 96, 112, 128, 143, 159, 175, 191, 207, 223, 239, 255},
  };
  for (const auto& row : telling) EXPECT_EQ(Levels(static_cast<int>(row.size())), row);
  for (int n = kMinSamples; n <= kMaxSamples; ++n) {
    const std::vector<int> l = Levels(n);
    ASSERT_EQ(static_cast<int>(l.size()), n);
    // For n = 3 and i = 1 this is (510 + 2) / 4 = 128, the rounded 127.5. Integer division does
    // the floor, as no term is negative.
    for (int i = 0; i < n; ++i) EXPECT_EQ(l[i], (2 * i * 255 + (n - 1)) / (2 * (n - 1))) << n << " " << i;
  }
}

TEST(ChartDisplay, SamplesNamesDigitsColoursAndSwatch) {
  Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
  struct Samples {
    const char* text;
    std::optional<int> n;
  } samples[] = {{"2", 2}, {"17", 17}, {"17.9", 17}, {"2.5", 2}, {"18", std::nullopt}, {"1.9", std::nullopt},
                 {"abc", std::nullopt}, {"", std::nullopt}, {"-40", std::nullopt}, {"1e300", std::nullopt}};
  // The fraction is cut before the range check, so "17.9" passes as 17 while "1.9" becomes 1 and
  // is refused. Out of range gives no value, not the nearest limit.
  for (const Samples& s : samples) EXPECT_EQ(SamplesForSet(s.text), s.n) << s.text;

  // Channels are padded to three digits; the first separator stands between R and G, the second
  // between G and B.
  EXPECT_EQ(RgbName(0, 128, 255, "-", "-"), "R000-G128-B255");
  EXPECT_EQ(RgbName(5, 10, 200, "", "_"), "R005G010_B200");

  struct Digits {
    const char* text;
    QStringList items;
  } digits[] = {{"2", {"1", "2", "3", "4"}}, {"3", {"2", "3", "4"}}, {"4", {"2", "3", "4"}},
                {"5", {"3", "4"}},           {"9", {"3", "4"}},      {"10", {"4"}},
                {"17", {"4"}},               {"1e300", {"4"}}};
  // The smallest count offered fits the digits of the sample count cubed: 4 gives 64 and starts at
  // 2, 5 gives 125 and starts at 3, 10 gives 1000 and leaves only 4. Huge input still offers 4.
  for (const Digits& d : digits) EXPECT_EQ(DigitItems(d.text), d.items) << d.text;

  // The first argument picks which channels carry the level, the rest staying 0: 0 is all three, 1
  // red, 4 green and blue, 6 red and green.
  EXPECT_EQ(SetColour(0, 43), (std::array<int, 3>{43, 43, 43}));
  EXPECT_EQ(SetColour(1, 43), (std::array<int, 3>{43, 0, 0}));
  EXPECT_EQ(SetColour(4, 9), (std::array<int, 3>{0, 9, 9}));
  EXPECT_EQ(SetColour(6, 9), (std::array<int, 3>{9, 9, 0}));
  // The tint follows the same set: the channels set 4 uses are at 255, the unused red at 175.
  EXPECT_EQ(SamplesTint(4), (std::array<int, 3>{175, 255, 255}));

  const Picture p = Swatch(-3, 300, 128);  // values outside 0 to 255 clamp for drawing only
  // The size is checked first so that the pixels read below lie inside the picture.
  ASSERT_EQ(p.width, 20);
  ASSERT_EQ(p.height, 11);
  EXPECT_EQ(p.Pixel(5, 5), Picture::Opaque(0, 255, 128));
  // The left edge and the last corner, 19 and 10 in a 20 x 11 picture, are black: a frame
  // surrounds the colour.
  EXPECT_EQ(p.Pixel(0, 5), Picture::Opaque(0, 0, 0));
  EXPECT_EQ(p.Pixel(19, 10), Picture::Opaque(0, 0, 0));
}

}  // namespace
