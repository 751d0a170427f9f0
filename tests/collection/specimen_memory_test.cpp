// Arrays that hold nothing share one read-only block of zeros: they read as
// zeros of their full length, compare equal to zeros they own, and take
// storage of their own only when written. Reading, saving, copying and
// pasting specimens whose statistics are all zero leaves those arrays shared;
// any other value is kept exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "collection/collection_file.h"
#include "collection/specimen_clipboard.h"
#include "collection_support.h"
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
