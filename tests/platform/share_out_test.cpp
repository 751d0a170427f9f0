// SPDX-License-Identifier: MIT
// Work shared among threads: every piece is done once, the call returns only
// when every piece begun has ended (so what the pieces wrote is there to
// read), the first failure comes back to the caller, and the threads that
// wait between calls serve call after call, nested calls too.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/share_out.h"

namespace {

// A piece of work long enough that the threads overlap.
double Busy(std::size_t k) {
  double s = 0;
  for (int i = 0; i < 2000; ++i) s += std::sqrt(static_cast<double>(i + k));
  return s;
}

}  // namespace

TEST(ShareOut, EveryPieceOnceAndDoneOnReturn) {
  struct Case {
    std::size_t pieces;
    unsigned threads;
  };
  for (const Case& c : {Case{0, 8}, Case{1, 8}, Case{7, 3}, Case{1000, 1}, Case{1000, 8}, Case{3000, 64}}) {
    SCOPED_TRACE(std::to_string(c.pieces) + " pieces on " + std::to_string(c.threads) + " threads");
    for (int call = 0; call < 20; ++call) {
      // Plain numbers, each written by its own piece: read here only
      // because the call returned after every piece ended.
      std::vector<int> done(c.pieces, 0);
      std::vector<double> made(c.pieces, 0.0);
      Platform::ShareOut(c.pieces, c.threads, [&](std::size_t k) {
        made[k] = Busy(k);
        ++done[k];
      });
      for (std::size_t k = 0; k < c.pieces; ++k) {
        ASSERT_EQ(done[k], 1) << k;
        ASSERT_EQ(made[k], Busy(k)) << k;
      }
    }
  }
}

TEST(ShareOut, TheFirstFailureComesBackOnceEveryBegunPieceEnded) {
  for (unsigned threads : {1u, 8u}) {
    SCOPED_TRACE(threads);
    std::atomic<int> begun{0}, ended{0};
    std::vector<std::atomic<int>> done(2000);
    std::vector<double> made(done.size(), 0.0);
    try {
      Platform::ShareOut(done.size(), threads, [&](std::size_t k) {
        ++begun;
        made[k] = Busy(k);
        ++ended;
        if (k == 300) throw std::runtime_error("piece 300");
        ++done[k];
      });
      ADD_FAILURE() << "no failure came back";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "piece 300");
    }
    EXPECT_EQ(begun.load(), ended.load());
    for (const std::atomic<int>& d : done) EXPECT_LE(d.load(), 1);
  }
}

TEST(ShareOut, PiecesShareOutWorkOfTheirOwn) {
  std::vector<std::vector<int>> done(16, std::vector<int>(500, 0));
  Platform::ShareOut(done.size(), 8, [&](std::size_t i) {
    Platform::ShareOut(done[i].size(), 8, [&](std::size_t k) { done[i][k] += static_cast<int>(Busy(k) > 0); });
  });
  for (const std::vector<int>& inner : done)
    for (int d : inner) ASSERT_EQ(d, 1);
}
