// SPDX-License-Identifier: MIT
#pragma once
// Work that splits into independent pieces, shared among a few threads. Each
// piece writes only into what is its own (its room in a buffer, its own list
// of results), so the work's result is exactly the one a single thread gives.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace Platform {

namespace ShareOutDetail {
// Hands `task` to `helpers` of the threads kept waiting for work, starting
// more of them (up to a fixed number) when too few are waiting. A task that
// a helper takes only once its work is over finds nothing left to do.
void Offer(const std::function<void()>& task, unsigned helpers);
unsigned Cores();
}  // namespace ShareOutDetail

// How many threads to share work among: the system's cores, at most `most`.
inline unsigned ShareThreads(unsigned most) { return std::clamp(ShareOutDetail::Cores(), 1u, most); }

// work(k) for every k in [0, count), on up to `threads` threads, this one
// among them; the others are helpers kept waiting between calls, since
// starting a thread costs more than many a piece of work. Each takes the next
// k when it is done with one, so a thread the system holds back (other
// programs at work) leaves its share to the others instead of keeping them
// all waiting; a helper that comes only once every piece is taken finds
// nothing to do and is not waited for. The first failure stops the work
// (pieces not begun are left undone) and is thrown here, once every piece
// begun has ended.
template <class Work>
void ShareOut(std::size_t count, unsigned threads, const Work& work) {
  // What a helper reads after the last piece ended outlives this call.
  struct Shared {
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> ended{0};  // pieces done, or given up after a failure
    std::atomic<bool> failed{false};
    std::mutex failureLock;
    std::exception_ptr failure;
  };
  const auto shared = std::make_shared<Shared>();
  const Work* const job = &work;
  const auto run = [shared, job, count] {
    for (std::size_t k = shared->next++; k < count; k = shared->next++) {
      if (!shared->failed) {
        try {
          (*job)(k);
        } catch (...) {
          const std::lock_guard<std::mutex> lock(shared->failureLock);
          if (!shared->failure) shared->failure = std::current_exception();
          shared->failed = true;
        }
      }
      if (shared->ended.fetch_add(1, std::memory_order_acq_rel) + 1 == count) shared->ended.notify_all();
    }
  };
  // No more threads than pieces: a helper called for nothing costs as much
  // as a piece of work.
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, count));
  if (threads > 1) {
    try {
      ShareOutDetail::Offer(run, threads - 1);
    } catch (...) {
      // No helpers to be had: this thread does the work alone.
    }
  }
  run();
  // Every piece is taken once this thread's own loop ends; wait for the ones
  // still being worked on.
  for (std::size_t ended = shared->ended.load(std::memory_order_acquire); ended < count;
       ended = shared->ended.load(std::memory_order_acquire))
    shared->ended.wait(ended, std::memory_order_acquire);
  // The failure leaves the shared state before it is thrown: a helper may
  // drop the last hold on that state after this call, and the exception,
  // read by the caller, must not be freed with it on the helper's thread.
  if (std::exception_ptr failure = std::exchange(shared->failure, nullptr)) std::rethrow_exception(failure);
}

}  // namespace Platform
