// SPDX-License-Identifier: MIT
#include "standin_button.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Standin {

bool IsButtonInstrument(const std::string& instrument) {
  return instrument == "i1pro" || instrument == "exact" || instrument == "fd7";
}

bool PrivateFolder(const std::string& folder) {
  struct stat st {};
  if (folder.empty() || ::lstat(folder.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

std::string ButtonFolder(bool make, std::string* problem) {
  const std::string uid = std::to_string(::getuid());
  const std::string run = "/run/user/" + uid;
  if (PrivateFolder(run)) return run;
  const std::string tmp = "/tmp/quorvel-" + uid;
  if (make && ::mkdir(tmp.c_str(), 0700) != 0 && errno != EEXIST) {
    if (problem != nullptr) *problem = "cannot make " + tmp + ": " + std::strerror(errno);
    return {};
  }
  if (PrivateFolder(tmp)) return tmp;
  if (problem != nullptr) {
    struct stat st {};
    if (::lstat(tmp.c_str(), &st) != 0)
      *problem = "neither " + run + " nor " + tmp + " is there";
    else if (st.st_uid != ::getuid())
      // Only its owner (or the administrator) can take it out of the sticky /tmp.
      *problem = tmp + " belongs to another user (uid " + std::to_string(st.st_uid) +
                 "): only that user or the administrator can remove it";
    else
      *problem = tmp + " is not a folder of yours alone (remove it, and it is made again)";
  }
  return {};
}

std::string ButtonFile(const std::string& folder, const std::string& instrument) {
  return folder + "/quorvel-" + instrument + "-button";
}

std::string LeavePress(const std::string& folder, const std::string& instrument, bool* alreadyWaiting) {
  if (alreadyWaiting != nullptr) *alreadyWaiting = false;
  if (!IsButtonInstrument(instrument)) return "no stand-in is called " + instrument;
  if (!PrivateFolder(folder)) return folder + " is not a folder of yours alone";
  const std::string file = ButtonFile(folder, instrument);
  // Made new, never followed through a link: nothing already there is written to.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    return {};
  }
  if (errno == EEXIST) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      if (alreadyWaiting != nullptr) *alreadyWaiting = true;
      return {};
    }
    return file + " is there but is not a plain file";
  }
  return "cannot make " + file + ": " + std::strerror(errno);
}

bool TakePress(const std::string& folder, const std::string& instrument) {
  if (!PrivateFolder(folder)) return false;
  // Taking the file away is the press: two who look at once cannot both take it.
  return ::unlink(ButtonFile(folder, instrument).c_str()) == 0;
}

bool OutsideButton::Take() {
  const std::string folder = folder_.empty() ? ButtonFolder(false) : folder_;
  return !folder.empty() && TakePress(folder, instrument_);
}

OutsideButton& StandinButton(const char* instrument) {
  static OutsideButton b(instrument);
  return b;
}

}  // namespace Standin
