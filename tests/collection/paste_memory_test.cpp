// What a paste keeps follows the specimens it keeps, not the records it read:
// a refused or skipped record costs nothing once it is refused (it builds no
// specimen), so a megabyte of pasted junk cannot hold gigabytes.
#include <gtest/gtest.h>
#include <malloc.h>

#include <string>

#include "collection/collection_store.h"
#include "collection/specimen_clipboard.h"
#include "colour_setup.h"
#include "lighting/lighting_clipboard.h"
#include "tools/calc_clipboard.h"

// The plain build measures; under the sanitizers its allocator does not report through mallinfo2.
#ifndef QUORVEL_SANITIZED

namespace {

using CollectionTest::Store;

// Bytes the allocator holds for the program right now.
std::size_t InUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

constexpr std::size_t kMegabyte = 1 << 20;

// Records of one spectral value each (500 nm by 10 nm: too few to
// interpolate), about a megabyte of them.
std::string OneValueRecords() {
  const std::string record = "P" + std::string(29, '\t') + "500\t500\t10\t1\t0.5\f";
  std::string text;
  while (text.size() < kMegabyte) text += record;
  return text;
}

// Records of specimens without a spectrum, as Copy writes them (their 33
// fields, no value): each is a specimen with empty texts and no values.
const std::string kNoSpectrum = "E" + std::string(32, '\t') + "\f";
std::string NoSpectrumRecords(std::size_t n) {
  std::string text;
  text.reserve(n * kNoSpectrum.size());
  for (std::size_t k = 0; k < n; ++k) text += kNoSpectrum;
  return text;
}

}  // namespace

TEST(PasteMemory, RefusedRecordsCostNothingOnceRefused) {
  const std::string oneValue = OneValueRecords();
  const std::string empty = NoSpectrumRecords(kMegabyte / 8 / kNoSpectrum.size());

  // Every one-value record is refused by every paste; the collection says so.
  {
    Store st;
    const std::size_t before = InUse();
    st.ProcessPasteString(oneValue);
    EXPECT_EQ(st.gnspec, 0);
    ASSERT_EQ(st.Messages.size(), 1u);
    EXPECT_NE(st.Messages[0].find("(\"P\"): its spectrum from 500 to 500 nm by 10 nm has 1 values, too few"),
              std::string::npos)
        << st.Messages[0];
    EXPECT_LT(InUse() - std::min(InUse(), before), kMegabyte / 4);
  }
  for (const auto list : {LightingClipboard::kLightSources, LightingClipboard::kTestSpecimens}) {
    const std::size_t before = InUse();
    const LightingClipboard::PasteResult r = LightingClipboard::ReadPaste(oneValue, list);
    EXPECT_TRUE(r.taken.empty());
    EXPECT_FALSE(r.problems.empty());
    EXPECT_LT(InUse() - std::min(InUse(), before), kMegabyte / 4);
  }
  {
    const std::size_t before = InUse();
    const CalcClipboard::PasteResult r = CalcClipboard::ReadPaste(oneValue);
    EXPECT_TRUE(r.taken.empty());
    EXPECT_LT(InUse() - std::min(InUse(), before), kMegabyte / 4);
    // The message names the first ten and counts the rest.
    const std::string msg = SpecimenClipboard::ProblemMessage(r.problems);
    EXPECT_EQ(msg.rfind(std::to_string(r.problems.size()) + " pasted specimens were left out:\nrecord 1 (\"P\")", 0), 0u);
    EXPECT_NE(msg.find("\nand " + std::to_string(r.problems.size() - 10) + " more."), std::string::npos);
  }
  // Records without a spectrum are read (each is a specimen) and none is a
  // reflective test specimen, so the lighting window's test list keeps
  // none and holds nothing of them. (An eighth of a megabyte: each still
  // costs its reading.)
  {
    const std::size_t before = InUse();
    const LightingClipboard::PasteResult r = LightingClipboard::ReadPaste(empty, LightingClipboard::kTestSpecimens);
    EXPECT_TRUE(r.taken.empty());
    EXPECT_LT(InUse() - std::min(InUse(), before), kMegabyte / 4);
  }
}

TEST(PasteMemory, WhatACollectionKeepsFollowsItsSpecimens) {
  // The same 2000 records without a spectrum (kept), alone and with a
  // megabyte of refused one-value records: the memory kept is the same.
  const std::string kept = NoSpectrumRecords(2000);
  std::size_t alone = 0, mixed = 0;
  {
    Store st;
    const std::size_t before = InUse();
    st.ProcessPasteString(kept);
    ASSERT_EQ(st.gnspec, 2000);
    alone = InUse() - before;
  }
  {
    Store st;
    const std::size_t before = InUse();
    st.ProcessPasteString(OneValueRecords() + kept);
    ASSERT_EQ(st.gnspec, 2000);
    mixed = InUse() - before;
  }
  EXPECT_LT(mixed, alone + kMegabyte / 4) << "alone " << alone << ", with refused records " << mixed;
}

#endif  // QUORVEL_SANITIZED
