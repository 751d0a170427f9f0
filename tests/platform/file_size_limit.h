#pragma once
// A ceiling on the size of files this process writes, for tests of failed
// saves without root or a full disk: a write past `bytes` fails with EFBIG
// ("File too large") instead of killing the process with SIGXFSZ. The old
// limit and signal disposition come back when the object goes.
#include <sys/resource.h>

#include <csignal>
#include <cstring>

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = old_;
    lowered.rlim_cur = bytes;
    ok_ = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldSignal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool ok() const { return ok_; }
  // The system's words for the failure the limit causes.
  static const char* Reason() { return std::strerror(EFBIG); }

 private:
  rlimit old_{};
  void (*oldSignal_)(int) = SIG_DFL;
  bool ok_ = false;
};
