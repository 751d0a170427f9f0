// Arrays that hold nothing share one read-only block of zeros: they read as
// zeros of their full length, compare equal to zeros they own, and take
// storage of their own only when written. Reading, saving, copying and
// pasting specimens whose statistics are all zero leaves those arrays shared;
// any other value is kept exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "collection/collection_file.h"
#include "collection/collection_store.h"
#include "collection/specimen_clipboard.h"
#include "collection/specimen_list.h"
#include "collection_support.h"
#include "colour_setup.h"
#include "colour/spec_module.h"

namespace CF = CollectionFile;

TEST(SharedZeros, ReadAsZerosAndTakeStorageOnFirstWrite) {
  DoubleArray a = DoubleArray::SharedZeros(401);
  const DoubleArray& ca = a;
  EXPECT_TRUE(a.IsShared());
  EXPECT_EQ(ca.Count(), 401);
  EXPECT_EQ(ca.LastIndex(), 400);
  EXPECT_EQ(ca(400), 0.0);
  EXPECT_EQ(ca.data()[17], 0.0);
  EXPECT_EQ(a, DoubleArray(401));
  EXPECT_NE(a, DoubleArray(400));
  EXPECT_THROW((void)ca(401), OutOfBoundsException);
  EXPECT_THROW((void)ca(-1), OutOfBoundsException);
  EXPECT_TRUE(a.IsShared());  // reads (and failed reads) take no storage

  // Zeros written keep the array shared; -0.0 is a value of its own.
  a.Set(5, 0.0);
  EXPECT_TRUE(a.IsShared());
  a.Set(5, -0.0);
  EXPECT_FALSE(a.IsShared());
  EXPECT_TRUE(std::signbit(ca(5)));

  // A copy shares until one side writes; the other side keeps its zeros.
  DoubleArray b = DoubleArray::SharedZeros(401);
  DoubleArray c = b;
  c(3) = 2.5;
  EXPECT_TRUE(b.IsShared());
  EXPECT_EQ(std::as_const(b)(3), 0.0);
  EXPECT_EQ(c(3), 2.5);
  EXPECT_EQ(c.Count(), 401);

  // Every writing member gives the array its own storage first.
  DoubleArray d = DoubleArray::SharedZeros(3);
  d.Append(1.0);
  EXPECT_EQ(d, (DoubleArray{0.0, 0.0, 0.0, 1.0}));
  DoubleArray e = DoubleArray::SharedZeros(3);
  e.ResizeTo(0);
  EXPECT_EQ(e.Count(), 1);
  DoubleArray f = DoubleArray::SharedZeros(2);
  f.Fill(4.0);
  EXPECT_EQ(f, (DoubleArray{4.0, 4.0}));
  EXPECT_THROW(DoubleArray::SharedZeros(2)(2), OutOfBoundsException);
}

namespace {

bool StatisticsShared(const Specimen& s) {
  return s.DataMax.IsShared() && s.DataMin.IsShared() && s.DataStdDev.IsShared() && s.Data1nmRel.IsShared() &&
         s.Data1nmRef.IsShared();
}

}  // namespace

TEST(SharedZeros, FilesCopiesAndPastesOfSingleReadingsStayShared) {
  CollectionTest::InitColour();
  // A single reading: no statistics.
  Specimen plain = CollectionTest::MakeReflective36("P");
  plain.NMeasurements = 1;
  for (DoubleArray* a : {&plain.DataMin, &plain.DataMax, &plain.DataStdDev}) *a = DoubleArray::SharedZeros(401);
  ASSERT_TRUE(StatisticsShared(plain));

  // Saving reads only; every version reads back without storage for zeros.
  const std::vector<const Specimen*> one{&plain};
  for (const std::string& file : {CF::EncodeV50("n", one), CF::EncodeV32("n", one), CF::EncodeV2(one)}) {
    EXPECT_TRUE(StatisticsShared(plain));
    const CF::ReadResult r = CF::Decode(file.data(), file.size());
    ASSERT_FALSE(r.failed) << r.problem;
    ASSERT_EQ(r.specimens.size(), 1u);
    EXPECT_TRUE(StatisticsShared(*r.specimens[0]));
    EXPECT_EQ(r.specimens[0]->DataMin, DoubleArray(401));
  }

  Specimen copy;
  SpecModule::CopySpecimen(plain, copy);
  EXPECT_TRUE(StatisticsShared(copy));

  const std::vector<SpecimenClipboard::ReadRecord> pasted =
      SpecimenClipboard::Read(SpecimenClipboard::WriteRecord(plain));
  ASSERT_EQ(pasted.size(), 1u);
  ASSERT_TRUE(pasted[0].specimen);
  EXPECT_TRUE(StatisticsShared(*pasted[0].specimen));
}

TEST(SharedZeros, StatisticsOfASeriesAreKeptExactly) {
  CollectionTest::InitColour();
  Specimen series = CollectionTest::MakeReflective36("S");
  series.NMeasurements = 3;
  series.DataMin(0) = 0.25;
  series.DataMax(35) = 0.75;
  series.DataStdDev(1) = -0.0;  // a negative zero is a value, and is kept
  const std::vector<const Specimen*> one{&series};
  const std::string file = CF::EncodeV32("n", one);
  const CF::ReadResult r = CF::Decode(file.data(), file.size());
  ASSERT_EQ(r.specimens.size(), 1u);
  const Specimen& back = *r.specimens[0];
  EXPECT_EQ(back.DataMin(0), 0.25);
  EXPECT_EQ(back.DataMax(35), 0.75);
  EXPECT_TRUE(std::signbit(back.DataStdDev(1)));
  EXPECT_EQ(CF::EncodeV32("n", {&back}), file);

  Specimen copy;
  SpecModule::CopySpecimen(series, copy);
  EXPECT_EQ(copy.DataMin(0), 0.25);
  EXPECT_EQ(copy.DataMax(35), 0.75);
  EXPECT_TRUE(std::signbit(copy.DataStdDev(1)));
  EXPECT_TRUE(copy.Data1nmRel.IsShared());
}

// Two arrays reading one block: each reads the other's values until it is
// written, then has its own copy; the block goes when the last reader does.
TEST(SharedBlocks, ShareUntilWrittenThenCopy) {
  DoubleArray a{1.0, -0.0, 3.0};
  DoubleArray b(7, 9.0);
  b.ShareWith(a);
  EXPECT_TRUE(a.SharesWith(b) && b.SharesWith(a));
  EXPECT_EQ(std::as_const(b).Count(), 3);
  EXPECT_TRUE(std::signbit(std::as_const(b)(1)));
  DoubleArray c = b;  // a third reader
  EXPECT_TRUE(c.SharesWith(a));
  b.Set(1, 0.0);  // +0 over -0 is a change: b takes its own copy
  EXPECT_FALSE(b.IsShared());
  EXPECT_FALSE(std::signbit(std::as_const(b)(1)));
  EXPECT_TRUE(std::signbit(std::as_const(a)(1)));
  a(0) = 5.0;
  EXPECT_EQ(std::as_const(c)(0), 1.0);
  EXPECT_EQ(std::as_const(a)(0), 5.0);
  EXPECT_EQ(c, (DoubleArray{1.0, -0.0, 3.0}));
  DoubleArray moved = std::move(c);
  EXPECT_TRUE(moved.IsShared());
  moved = DoubleArray(2);
  EXPECT_EQ(moved.Count(), 2);
}

// Reading through a non-const array, as every reader of a specimen held by a
// shared pointer does (s->Data1nm(i)), reads the block without copying it:
// elements, the unchecked views and a range-for alike. Only a write gives the
// array its own copy, also when the value written was read from that block.
TEST(SharedBlocks, ReadsThroughNonConstAccessKeepTheBlockShared) {
  DoubleArray a{1.0, 2.0, 3.0};
  DoubleArray b;
  b.ShareWith(a);
  double sum = 0;
  for (std::int64_t i = 0; i < b.Count(); ++i) sum += b(i) + b[i];
  for (double v : b) sum += v;
  sum += b.data()[2] + b.vec()[0];
  EXPECT_EQ(sum, 2 * 6.0 + 6.0 + 3.0 + 1.0);
  const double first = b(0);
  EXPECT_EQ(first, 1.0);
  EXPECT_TRUE(b.SharesWith(a));
  b(0) = b(2);
  b(1) += b(1);
  ++b(2);
  EXPECT_FALSE(b.IsShared());
  EXPECT_EQ(b, (DoubleArray{3.0, 4.0, 4.0}));
  EXPECT_EQ(a, (DoubleArray{1.0, 2.0, 3.0}));
  // Arrays of anything else hand out references, as before.
  CheckedArray<std::string> names{"a", "b"};
  names(1) += "c";
  EXPECT_EQ(std::as_const(names)(1), "bc");
}

// An element of a non-const array is read or written where it stands.
// Kept in a variable (auto v = a(i)) it can be neither read nor written;
// whatever keeps one anyway (const auto v = a(i), a const reference to it)
// holds the number it had, not a view that follows later writes.
TEST(SharedBlocks, AKeptElementIsACopy) {
  using Element = DoubleArray::Access;
  static_assert(std::is_convertible_v<Element, double>);    // double v = a(i)
  static_assert(std::is_assignable_v<Element, double>);     // a(i) = x
  static_assert(!std::is_convertible_v<Element&, double>);  // auto v = a(i), then v read
  static_assert(!std::is_assignable_v<Element&, double>);   // auto v = a(i), then v written
  DoubleArray a{1.0, 2.0};
  const double v = a(0);
  const auto kept = a(1);
  a(0) = 5.0;
  a(1) = 7.0;
  EXPECT_EQ(v, 1.0);
  EXPECT_EQ(kept, 2.0);
  EXPECT_EQ(std::as_const(a)(0), 5.0);
  EXPECT_EQ(std::as_const(a)(1), 7.0);
}

// A kept specimen holds only its values: a 36-value spectrum keeps 36, and
// one on the 1 nm grid itself keeps one block for DataOriginal and Data1nm.
// Its colour values, file bytes and clipboard text are those of the specimen
// as it was before.
TEST(KeptSpecimen, KeepsOnlyItsValuesWithTheSameResults) {
  CollectionTest::InitColour();
  Specimen tenNm = CollectionTest::MakeReflective36("T");
  Specimen grid = CollectionTest::MakeReflective36("G");
  grid.DataStart = 380;
  grid.DataEnd = 780;
  grid.DataInc = 1;
  grid.NumData = 401;
  for (int i = 0; i <= 400; ++i) grid.DataOriginal(i) = 0.2 + 0.001 * i;
  for (Specimen* s : {&tenNm, &grid}) {
    CollectionStore whole, kept;
    auto a = std::make_shared<Specimen>(*s);
    whole.ComputeSpecimen(*a);  // computed and left at full size
    auto b = std::make_shared<Specimen>(*s);
    kept.AddSpecimen(b);
    EXPECT_EQ(b->DataOriginal.Count(), s->NumData);
    EXPECT_EQ(b->Data1nm.SharesWith(b->DataOriginal), s->NumData == 401);
    EXPECT_EQ(std::memcmp(&a->Lstar, &b->Lstar, sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(&a->bstar, &b->bstar, sizeof(double)), 0);
    EXPECT_EQ(std::as_const(*b).Data1nm, std::as_const(*a).Data1nm);
    EXPECT_EQ(SpecimenClipboard::WriteRecord(*b), SpecimenClipboard::WriteRecord(*a));
    EXPECT_EQ(CF::EncodeV50("k", {b.get()}), CF::EncodeV50("k", {a.get()}));
    // Recalculation and reading keep it so; writing the grid separates them.
    kept.RecalcColorimetry();
    EXPECT_EQ(b->DataOriginal.Count(), s->NumData);
    EXPECT_EQ(b->Data1nm.SharesWith(b->DataOriginal), s->NumData == 401);
    // So does a reader that reads it as the windows hold it, through a shared
    // pointer (the inspector's custom illuminant, a measurement's reference).
    double peak = 0;
    for (std::int64_t i = 0; i <= 400; ++i) peak = std::max<double>(peak, b->Data1nm(i));
    EXPECT_EQ(peak, b->MaxVal1nm);
    EXPECT_EQ(b->Data1nm.SharesWith(b->DataOriginal), s->NumData == 401);
    b->Data1nm(0) = 7.0;
    EXPECT_FALSE(b->Data1nm.IsShared());
    EXPECT_EQ(std::as_const(*b).DataOriginal(0), std::as_const(*a).DataOriginal(0));
  }
  // A copy made over a kept specimen (an editor's working copy) gets every
  // place of a spectrum again, whatever the two counts.
  CollectionStore store;
  auto small = std::make_shared<Specimen>(tenNm);
  auto large = std::make_shared<Specimen>(grid);
  store.AddSpecimen(small);
  store.AddSpecimen(large);
  ASSERT_EQ(small->DataOriginal.Count(), 36);
  SpecModule::CopySpecimen(*large, *small);
  EXPECT_EQ(small->DataOriginal.Count(), Specimen::kMaxValues);
  EXPECT_EQ(std::as_const(*small).DataOriginal(400), std::as_const(*large).DataOriginal(400));
  // The one step that makes a kept specimen a working one again keeps its
  // values; a working specimen stays as it is.
  Specimen again = tenNm;
  again.KeepOwnValuesOnly();
  ASSERT_EQ(again.DataOriginal.Count(), 36);
  again.MakeWorking();
  EXPECT_EQ(again.DataOriginal.Count(), Specimen::kMaxValues);
  for (std::int64_t i = 0; i < 36; ++i) EXPECT_EQ(again.DataOriginal(i), tenNm.DataOriginal(i)) << i;
  EXPECT_EQ(again.DataOriginal(400), 0.0);
  again.MakeWorking();
  EXPECT_EQ(again.DataOriginal.Count(), Specimen::kMaxValues);
}

// A row keeps a colour box as its size and two colours and gives back the
// very pixels it was given; any other picture comes back whole.
TEST(SpecimenListPictures, EveryPictureComesBackPixelForPixel) {
  SpecimenList list;
  std::vector<Picture> pictures;
  Picture box(20, 11);
  box.FillRect(0, 0, 20, 11, Picture::Opaque(10, 200, 30));
  box.DrawRect(0, 0, 20, 11, Picture::Opaque(0, 0, 0));
  pictures.push_back(box);
  Picture speck = box;
  speck.argb[25] = Picture::Opaque(1, 2, 3);  // one inner pixel differs: no box
  pictures.push_back(speck);
  Picture open = box;
  open.argb[3] = Picture::Opaque(10, 200, 30);  // a gap in the outline
  pictures.push_back(open);
  pictures.push_back(Picture(2, 2));  // no inside
  pictures.push_back(Picture());
  Picture uniform(4, 3);
  uniform.FillRect(0, 0, 4, 3, Picture::Opaque(5, 5, 5));  // a box whose outline is its fill
  pictures.push_back(uniform);
  for (const Picture& p : pictures) {
    const std::int64_t r = list.AddRow("");
    list.SetRowPicture(r, p);
  }
  for (std::size_t k = 0; k < pictures.size(); ++k) {
    const Picture back = list.RowPicture(static_cast<std::int64_t>(k));
    EXPECT_EQ(back.width, pictures[k].width) << k;
    EXPECT_EQ(back.height, pictures[k].height) << k;
    EXPECT_EQ(back.argb, pictures[k].argb) << k;
  }
}

// A colour box given by its size and colours is the row's picture as the box
// drawn would be, whatever picture the row held before; a box too small to
// have an inside or too large for the compact form is kept as its drawing.
TEST(SpecimenListPictures, AColourBoxGivenUndrawnComesBackAsItsDrawing) {
  const std::uint32_t fill = Picture::Opaque(10, 200, 30), outline = Picture::Opaque(0, 0, 0);
  const ColourBox boxes[] = {
      {20, 11, fill, outline}, {3, 3, fill, outline},    {4, 3, fill, fill},
      {2, 2, fill, outline},   {0, 0, fill, outline},    {70000, 3, fill, outline},
  };
  Picture speck(20, 11);
  speck.FillRect(0, 0, 20, 11, fill);
  speck.argb[25] = Picture::Opaque(1, 2, 3);  // no box: kept whole
  for (const ColourBox& box : boxes) {
    SCOPED_TRACE(std::to_string(box.width) + " x " + std::to_string(box.height));
    SpecimenList list;
    const std::int64_t plain = list.AddRow("");
    const std::int64_t over = list.AddRow("");
    list.SetRowPicture(over, speck);
    list.SetRowColourBox(plain, box);
    list.SetRowColourBox(over, box);
    const Picture drawn = box.Drawn();
    for (const std::int64_t r : {plain, over}) {
      const Picture back = list.RowPicture(r);
      EXPECT_EQ(back.width, drawn.width) << r;
      EXPECT_EQ(back.height, drawn.height) << r;
      EXPECT_EQ(back.argb, drawn.argb) << r;
    }
  }
}

// A row keeps its store index as a number only when formatting that number
// gives the very text written; every other text comes back as written, and
// changing the columns moves cells exactly as before.
TEST(SpecimenListCells, EveryCellComesBackAsWrittenThroughColumnChanges) {
  SpecimenList list;
  const std::vector<std::string> indexTexts{"0",  "7",   "1073741823", "1073741824", "007", "-1",
                                            "+3", "1.5", "12 ",        "abc",        "",    "99999999999"};
  const std::vector<std::int64_t> storeIndex{0, 7, 1073741823, 1073741824, 7, -1, 3, 1, 12, 0, 0, 99999999999};
  for (std::size_t k = 0; k < indexTexts.size(); ++k) {
    const std::int64_t r = list.AddRow(k == 2 ? "first" : "");
    list.SetCell(r, 1, "Id " + std::to_string(k));
    list.SetCell(r, list.ColumnCount() - 1, indexTexts[k]);
  }
  const auto rows = static_cast<std::int64_t>(indexTexts.size());
  for (std::int64_t r = 0; r < rows; ++r) {
    const auto k = static_cast<std::size_t>(r);
    EXPECT_EQ(list.Cell(r, 0), k == 2 ? "first" : "") << r;
    EXPECT_EQ(list.Cell(r, 1), "Id " + std::to_string(k)) << r;
    EXPECT_EQ(list.Cell(r, 2), indexTexts[k]) << r;
    EXPECT_EQ(list.StoreIndex(r), storeIndex[k]) << r;
  }
  // A number written over a text (and a text over a number) replaces it.
  list.SetCell(4, 2, "4");
  list.SetCell(0, 2, "x0");
  EXPECT_EQ(list.Cell(4, 2), "4");
  EXPECT_EQ(list.Cell(0, 2), "x0");

  // Data columns come empty and keep the picture, Id1 and index cells.
  list.SetDataColumns({"L*", "a*"});
  ASSERT_EQ(list.ColumnCount(), 5);
  list.SetCell(1, 2, "50.1");
  list.SetCell(1, 3, "");
  EXPECT_EQ(list.Cell(1, 2), "50.1");
  EXPECT_EQ(list.Cell(1, 3), "");
  EXPECT_EQ(list.Cell(1, 4), "7");
  EXPECT_EQ(list.Cell(2, 0), "first");
  EXPECT_EQ(list.StoreIndex(2), 1073741823);

  // Fewer columns: the last one kept becomes the index column with its text;
  // more columns: the old index text stays where it was, the new last is empty.
  list.SetColumnCount(3);
  EXPECT_EQ(list.Cell(1, 2), "50.1");
  EXPECT_EQ(list.StoreIndex(1), 50);
  EXPECT_EQ(list.Cell(3, 1), "Id 3");
  list.SetCell(5, 2, "12");
  list.SetColumnCount(4);
  EXPECT_EQ(list.Cell(5, 2), "12");
  EXPECT_EQ(list.Cell(5, 3), "");
  EXPECT_EQ(list.Cell(2, 0), "first");
  EXPECT_THROW((void)list.Cell(0, 4), OutOfBoundsException);
  EXPECT_THROW(list.SetCell(rows, 1, "x"), OutOfBoundsException);

  // Rows keep their cells through a reordering and a removal.
  std::vector<std::int64_t> order;
  for (std::int64_t r = rows - 1; r >= 0; --r) order.push_back(r);
  list.Reorder(order);
  EXPECT_EQ(list.Cell(rows - 1 - 2, 0), "first");
  EXPECT_EQ(list.Cell(rows - 1 - 5, 2), "12");
  list.RemoveRow(0);
  EXPECT_EQ(list.Cell(0, 1), "Id 10");
}

// A colour box too large for the row's compact form is kept whole.
TEST(SpecimenListPictures, AColourBoxWiderThanTheCompactFormComesBack) {
  SpecimenList list;
  Picture wide(70000, 3);
  wide.FillRect(0, 0, 70000, 3, Picture::Opaque(1, 2, 3));
  wide.DrawRect(0, 0, 70000, 3, Picture::Opaque(0, 0, 0));
  list.SetRowPicture(list.AddRow(""), wide);
  const Picture back = list.RowPicture(0);
  EXPECT_EQ(back.width, 70000);
  EXPECT_EQ(back.height, 3);
  EXPECT_EQ(back.argb, wide.argb);
}
