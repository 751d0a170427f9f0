// SPDX-License-Identifier: MIT
#include "platform/share_out.h"

#include <condition_variable>
#include <deque>
#include <thread>

namespace Platform::ShareOutDetail {
namespace {

// The most helpers ever started; more work than they can take is done by the
// threads that share it out.
constexpr unsigned kMostHelpers = 16;

class Helpers {
 public:
  void Offer(const std::function<void()>& task, unsigned helpers) {
    unsigned start = 0;
    {
      const std::lock_guard<std::mutex> hold(lock_);
      for (unsigned h = 0; h < helpers; ++h) tasks_.push_back(task);
      const std::size_t waiting = idle_ + starting_;
      if (tasks_.size() > waiting)
        start = static_cast<unsigned>(std::min<std::size_t>(tasks_.size() - waiting, kMostHelpers - started_));
      started_ += start;
      starting_ += start;
    }
    wake_.notify_all();
    for (unsigned t = 0; t < start; ++t) {
      try {
        std::thread([this] { Serve(); }).detach();
      } catch (...) {
        // No more threads to be had: the tasks wait for the helpers there
        // are, and the work is done by whoever shares it out.
        const std::lock_guard<std::mutex> hold(lock_);
        started_ -= start - t;
        starting_ -= start - t;
        break;
      }
    }
  }

 private:
  [[noreturn]] void Serve() {
    std::unique_lock<std::mutex> hold(lock_);
    --starting_;
    for (;;) {
      ++idle_;
      wake_.wait(hold, [this] { return !tasks_.empty(); });
      --idle_;
      const std::function<void()> task = std::move(tasks_.front());
      tasks_.pop_front();
      hold.unlock();
      task();
      hold.lock();
    }
  }

  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  std::size_t idle_ = 0, starting_ = 0;
  unsigned started_ = 0;
};

}  // namespace

void Offer(const std::function<void()>& task, unsigned helpers) {
  // Kept to the end of the process (its helpers wait on it until then).
  static Helpers* const kHelpers = new Helpers;
  kHelpers->Offer(task, helpers);
}

unsigned Cores() { return std::thread::hardware_concurrency(); }

}  // namespace Platform::ShareOutDetail
