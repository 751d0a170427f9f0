// SPDX-License-Identifier: MIT
// A kept specimen's grid lets its values go only when resampling its samples
// gives them back bit for bit; read again, a released grid is the grid it
// was, whichever way it is read, copied or written.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "colour/specimen.h"
#include "sampled_specimen.h"

namespace {

Specimen Sampled(std::int64_t start, std::int64_t end, std::int64_t inc) {
  Specimen s = ColourTest::Sampled(start, end, inc);
  s.Id1 = "grid";
  s.Type = 3;
  return s;
}

bool SameBits(const DoubleArray& a, const DoubleArray& b) {
  return a.Count() == b.Count() && std::memcmp(a.data(), b.data(), sizeof(double) * std::size_t(a.Count())) == 0;
}

// A specimen sampled from 380 to 730 nm by 10 nm, its grid let go, and the
// values the grid held.
struct Released {
  Specimen s;
  DoubleArray held;
};

Released LetGo() {
  Released r{Sampled(380, 730, 10), {}};
  r.s.Init1nmData();
  r.held = r.s.Data1nm.Values();
  r.s.KeepOwnValuesOnly();
  return r;
}

struct Sampling {
  std::int64_t start, end, inc;
};

std::string Name(const Sampling& c) {
  return std::to_string(c.start) + ".." + std::to_string(c.end) + " by " + std::to_string(c.inc);
}

}  // namespace

TEST(SpectrumGrid, AKeptGridIsLetGoAndReadBackBitForBit) {
  // Every way a spectrum is put on the grid: interpolated at each step, a
  // 1 nm copy over part of the grid, and ranges reaching past it. One
  // scratch serves them all, as it does a reader walking a collection.
  DoubleArray scratch;
  for (const Sampling& c : {Sampling{380, 730, 10}, Sampling{400, 700, 5}, Sampling{380, 780, 2},
                            Sampling{380, 779, 3}, Sampling{400, 780, 4}, Sampling{380, 776, 6},
                            Sampling{380, 780, 8}, Sampling{400, 700, 1}, Sampling{360, 830, 5},
                            Sampling{340, 800, 10}, Sampling{379, 700, 1}}) {
    SCOPED_TRACE(Name(c));
    Specimen s = Sampled(c.start, c.end, c.inc);
    s.Init1nmData();
    const DoubleArray held = s.Data1nm.Values();
    s.KeepOwnValuesOnly();
    ASSERT_TRUE(s.Data1nm.Released());
    EXPECT_EQ(s.Data1nm.Count(), 401);

    // Read through scratch: the same values, and nothing kept.
    EXPECT_TRUE(SameBits(std::as_const(s.Data1nm).Values(scratch), held));
    EXPECT_TRUE(s.Data1nm.Released());

    // A copy is released too and reads the same; its writes are its own.
    Specimen copy = s;
    EXPECT_TRUE(copy.Data1nm.Released());
    copy.Data1nm(200) = -1.0;
    EXPECT_TRUE(s.Data1nm.Released());
    EXPECT_EQ(std::as_const(copy.Data1nm)(200), -1.0);

    // The samples written afterwards do not change the grid made from them.
    s.DataOriginal(0) = 99.0;
    EXPECT_TRUE(SameBits(std::as_const(s.Data1nm).Values(scratch), held));

    // Any other read makes the values again and keeps them.
    EXPECT_TRUE(SameBits(std::as_const(s.Data1nm).Values(), held));
    EXPECT_FALSE(s.Data1nm.Released());
  }
}

TEST(SpectrumGrid, AGridThatIsNotItsSamplesResampledIsKept) {
  struct Case {
    const char* what;
    Sampling sampling;
    void (*change)(Specimen&);
  };
  const Case cases[] = {
      {"written after it was made", {380, 730, 10}, [](Specimen& s) { s.Data1nm(100) = 0.123; }},
      {"written through its storage", {380, 730, 10}, [](Specimen& s) { s.Data1nm.WritableData()[100] = 0.123; }},
      {"filled", {400, 700, 5}, [](Specimen& s) { s.Data1nm.Fill(0.5); }},
      {"given other values", {380, 780, 2}, [](Specimen& s) { s.Data1nm = DoubleArray(401, 0.25); }},
      {"resampled from other samples", {380, 730, 10},
       [](Specimen& s) { s.Data1nm.Resample(DoubleArray(36, 0.4), 380, 730, 10, 36); }},
      {"resampled from its samples with another sampling", {380, 730, 10},
       [](Specimen& s) { s.Data1nm.Resample(s.DataOriginal, 390, 740, 10, 36); }},
      {"a 1 nm copy over values from before", {400, 700, 1}, [](Specimen&) {}},
      {"a step that is not resampled", {380, 780, 25}, [](Specimen&) {}},
      {"samples changed after the grid was made", {380, 730, 10}, [](Specimen& s) { s.DataOriginal(3) = 0.9; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Specimen s = Sampled(c.sampling.start, c.sampling.end, c.sampling.inc);
    if (c.sampling.inc == 1) s.Data1nm.Fill(7.0);  // held before, outside the new range
    s.Init1nmData();
    c.change(s);
    const DoubleArray held = s.Data1nm.Values();
    s.KeepOwnValuesOnly();
    EXPECT_FALSE(s.Data1nm.Released());
    EXPECT_TRUE(SameBits(std::as_const(s.Data1nm).Values(), held));
  }
}

TEST(SpectrumGrid, AGridOnTheSamplesThemselvesSharesThem) {
  // 380 to 780 nm by 1 nm: the grid is the samples, read from their block.
  Specimen s = Sampled(380, 780, 1);
  s.Init1nmData();
  s.KeepOwnValuesOnly();
  EXPECT_FALSE(s.Data1nm.Released());
  EXPECT_TRUE(s.Data1nm.SharesWith(s.DataOriginal));
}

TEST(SpectrumGrid, WritesToAReleasedGridStartFromItsValues) {
  Released r = LetGo();
  Specimen& s = r.s;
  const DoubleArray& held = r.held;
  ASSERT_TRUE(s.Data1nm.Released());
  s.Data1nm(7) = 2.0;
  EXPECT_FALSE(s.Data1nm.Released());
  for (std::int64_t i = 0; i <= 400; ++i) {
    if (i == 7) continue;
    ASSERT_EQ(std::as_const(s.Data1nm)(i), held(i)) << i;
  }
  // Released again only for what the samples give: not after that write.
  s.KeepOwnValuesOnly();
  EXPECT_FALSE(s.Data1nm.Released());
  EXPECT_EQ(std::as_const(s.Data1nm)(7), 2.0);

  // A whole new grid assigned, or moved in, replaces the released one.
  Specimen t = LetGo().s;
  ASSERT_TRUE(t.Data1nm.Released());
  t.Data1nm = DoubleArray(401, 0.5);
  EXPECT_EQ(t.Data1nm, DoubleArray(401, 0.5));
  Specimen u = std::move(t);
  EXPECT_EQ(u.Data1nm, DoubleArray(401, 0.5));
}

// Several threads reading one released grid at once (a search shares its
// candidates among threads): one of them makes the values again, and every
// one reads them whole, never a grid another thread is still making or is
// replacing under it. Each round lets the threads go at one fresh released
// grid together, all waiting on one word so they start within moments of
// each other; a read is judged by the values it gives.
TEST(SpectrumGrid, AReleasedGridReadFromSeveralThreadsAtOnceReadsWhole) {
  const Released r = LetGo();
  const Specimen& s = r.s;
  const DoubleArray& held = r.held;
  ASSERT_TRUE(s.Data1nm.Released());
  constexpr int kThreads = 5;
  constexpr std::size_t kRounds = 2000;
  std::vector<SpectrumGrid> grids(kRounds, s.Data1nm);  // copies of a released grid are released
  for (const SpectrumGrid& g : grids) ASSERT_TRUE(g.Released());
  std::atomic<std::size_t> ready{0}, go{0}, wrong{0};
  const auto read = [&] {
    for (std::size_t round = 0; round < kRounds; ++round) {
      ++ready;
      while (go.load() <= round) std::this_thread::yield();
      if (!SameBits(grids[round].Values(), held)) ++wrong;
    }
  };
  std::vector<std::thread> readers;
  for (int t = 0; t < kThreads; ++t) readers.emplace_back(read);
  for (std::size_t round = 0; round < kRounds; ++round) {
    while (ready.load() < (round + 1) * kThreads) std::this_thread::yield();
    go.store(round + 1);
  }
  for (std::thread& r : readers) r.join();
  EXPECT_EQ(wrong.load(), 0u) << "of " << kRounds * kThreads << " reads";
  for (const SpectrumGrid& g : grids) EXPECT_FALSE(g.Released());
}
