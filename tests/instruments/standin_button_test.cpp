// SPDX-License-Identifier: MIT
// The own buttons of the i1Pro, eXact and FD-7 stand-ins, pressed from
// outside the program as quorvel-standin-button does, and seen through the
// drivers as the measuring windows and the FD-7 calibration see them.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <array>
#include <atomic>
#include <functional>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "app/app.h"
#include "instruments/exact_module.h"
#include "instruments/fd7_module.h"
#include "instruments/i1pro_module.h"
#include "instruments/instrument_session.h"
#include "instruments/vendor_library.h"
#include "instruments_support.h"
#include "standin_button.h"

namespace {

class StandinButtonTest : public ::testing::Test {
 protected:
  InstrumentTest::FastTicks ticks;
  void SetUp() override { InstrumentTest::ResetStandins(); }
  void TearDown() override {
    InstrumentTest::ResetStandins();
    VendorLibrary::SetFolder("");
  }
  static void Press(const char* instrument) {
    ASSERT_EQ(Standin::LeavePress(InstrumentTest::ButtonFolder(), instrument), "") << instrument;
  }
};

bool OpenI1() {
  std::int64_t count = 0;
  if (I1ProModule::I1GetDevices(App::i1DeviceList.data(), 9, count) != 0 || count < 1) return false;
  App::i1Device = App::i1DeviceList[0];
  return I1ProModule::I1OpenDevice(App::i1Device) == 0;
}

// The FD-7's status as a measuring window reads it: element 0 for light,
// element 1 for reflective specimens and charts.
std::array<std::int64_t, 4> FD7Status() {
  std::array<std::int64_t, 4> s{};
  FD7Module::FD_GetButtonStatus(FD7Module::FDDevice, s.data());
  return s;
}

struct Instrument {
  const char* name;
  std::function<bool()> connect;
  std::function<bool()> pressed;  // what the program sees when it looks at the button
};

const Instrument kInstruments[] = {
    {"i1pro", OpenI1, [] { return I1ProModule::I1ButtonPressed(App::i1Device); }},
    {"exact", [] { return InstrumentSession::ConnectEXact().ok; },
     [] {
       if (!eXactModule::eXact_IsDataReady()) return false;
       double s[31];
       for (int set = 0; set < 3; ++set) eXactModule::eXact_GetSpectrum(set, s);  // the reading taken
       return s[16] > 0.0;
     }},
    {"fd7", [] { return InstrumentSession::ConnectFD7().ok; },
     [] {
       const auto s = FD7Status();
       EXPECT_EQ(s[0], s[1]) << "one button for light and for reflective";
       return s[1] != 0;
     }},
};

TEST_F(StandinButtonTest, OnePressFromOutsideIsOnePress) {
  for (const Instrument& i : kInstruments) {
    SCOPED_TRACE(i.name);
    InstrumentTest::ResetStandins();
    // A press left while the program was not connected counts for nothing.
    Press(i.name);
    ASSERT_TRUE(i.connect());
    EXPECT_FALSE(i.pressed());
    Press(i.name);
    EXPECT_TRUE(i.pressed());
    EXPECT_FALSE(i.pressed());
    // Two presses before the program looks are one, as on a latching button.
    Press(i.name);
    bool waiting = false;
    EXPECT_EQ(Standin::LeavePress(InstrumentTest::ButtonFolder(), i.name, &waiting), "");
    EXPECT_TRUE(waiting);
    EXPECT_TRUE(i.pressed());
    EXPECT_FALSE(i.pressed());
    // A press of another instrument is not this one's.
    for (const Instrument& other : kInstruments)
      if (&other != &i) Press(other.name);
    EXPECT_FALSE(i.pressed());
    for (const Instrument& other : kInstruments) Standin::TakePress(InstrumentTest::ButtonFolder(), other.name);
  }
}

TEST_F(StandinButtonTest, FD7CalibrationTakesThePressFromOutside) {
  ASSERT_TRUE(InstrumentSession::ConnectFD7().ok);
  std::atomic<bool> cancel{false};
  Press("fd7");
  EXPECT_EQ(InstrumentSession::CalibrateFD7(true, cancel), "");
  // Nobody pressed again: the limit, and what to do.
  const std::string said = InstrumentSession::CalibrateFD7(true, cancel);
  EXPECT_EQ(said, "Not pressed in 2 minutes: press the FD-7's button after clicking Calibrate.");
}

// Only a folder of the user's own that nobody else may enter holds presses:
// nobody else can press, nor make the command write where it should not.
TEST_F(StandinButtonTest, PressesOnlyInAFolderOfTheUsersAlone) {
  QTemporaryDir base;
  ASSERT_TRUE(base.isValid());
  const std::string root = base.path().toStdString();
  struct Case {
    const char* what;
    std::function<std::string()> make;  // the folder
    bool holds;
  } cases[] = {
      {"private folder",
       [&] {
         const std::string f = root + "/own";
         ::mkdir(f.c_str(), 0700);
         return f;
       },
       true},
      {"group may enter",
       [&] {
         const std::string f = root + "/group";
         ::mkdir(f.c_str(), 0700);
         ::chmod(f.c_str(), 0750);
         return f;
       },
       false},
      {"others may write",
       [&] {
         const std::string f = root + "/others";
         ::mkdir(f.c_str(), 0700);
         ::chmod(f.c_str(), 0703);
         return f;
       },
       false},
      {"link to a private folder",
       [&] {
         const std::string f = root + "/link";
         ::mkdir((root + "/target").c_str(), 0700);
         EXPECT_EQ(::symlink((root + "/target").c_str(), f.c_str()), 0);
         return f;
       },
       false},
      {"a plain file",
       [&] {
         const std::string f = root + "/file";
         ::close(::open(f.c_str(), O_WRONLY | O_CREAT, 0600));
         return f;
       },
       false},
      {"missing", [&] { return root + "/missing"; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = c.make();
    EXPECT_EQ(Standin::PrivateFolder(folder), c.holds);
    EXPECT_EQ(Standin::LeavePress(folder, "fd7").empty(), c.holds);
    struct stat st {};
    EXPECT_EQ(::lstat(Standin::ButtonFile(folder, "fd7").c_str(), &st) == 0, c.holds) << "left only where it holds";
    if (!c.holds) {
      // A file put there some other way is no press either.
      ::close(::open(Standin::ButtonFile(folder, "fd7").c_str(), O_WRONLY | O_CREAT, 0600));
    }
    EXPECT_EQ(Standin::TakePress(folder, "fd7"), c.holds);
  }
  // Only the three stand-ins have a button.
  EXPECT_NE(Standin::LeavePress(root + "/own", "xth"), "");
  // A link where the press would be is not written through.
  const std::string aim = root + "/aim";
  ASSERT_EQ(::symlink(aim.c_str(), Standin::ButtonFile(root + "/own", "exact").c_str()), 0);
  EXPECT_NE(Standin::LeavePress(root + "/own", "exact"), "");
  struct stat st {};
  EXPECT_NE(::lstat(aim.c_str(), &st), 0);
}

// What the command says of /tmp/quorvel-<uid> when it cannot leave presses
// there, for a user without /run/user/<uid>. The folder is another user's in
// a sticky /tmp, where removing it is not the user's to do, or the user's
// own but open to others. Run as a user of an unused uid in a child (the
// suite may run as root, whose own folder the test must not touch).
TEST_F(StandinButtonTest, SaysWhyTheTmpFolderCannotHoldPresses) {
  // Two uids nobody has, with nothing of theirs under /run/user or /tmp.
  const auto unused = [](uid_t u) {
    struct stat st {};
    return ::getpwuid(u) == nullptr && ::lstat(("/run/user/" + std::to_string(u)).c_str(), &st) != 0 &&
           ::lstat(("/tmp/quorvel-" + std::to_string(u)).c_str(), &st) != 0;
  };
  uid_t user = 47000;
  while (!(unused(user) && unused(user + 1))) ++user;
  const uid_t other = user + 1;
  const std::string folder = "/tmp/quorvel-" + std::to_string(user);
  const struct Case {
    const char* what;
    uid_t owner;
    mode_t mode;
    std::string said;
  } cases[] = {
      {"another user's", other, 0700,
       folder + " belongs to another user (uid " + std::to_string(other) +
           "): only that user or the administrator can remove it"},
      {"the user's own, open to others", user, 0755,
       folder + " is not a folder of yours alone (remove it, and it is made again)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::chown(folder.c_str(), c.owner, c.owner), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(out[0]);
      std::string said;
      if (::setresgid(user, user, user) != 0 || ::setresuid(user, user, user) != 0) said = "could not become the user";
      else if (!Standin::ButtonFolder(true, &said).empty()) said = "the folder was taken";
      const ssize_t n = ::write(out[1], said.data(), said.size());
      ::_exit(n == static_cast<ssize_t>(said.size()) ? 0 : 1);
    }
    ::close(out[1]);
    std::string said;
    std::vector<char> buf(512);
    for (ssize_t n; (n = ::read(out[0], buf.data(), buf.size())) > 0;)
      said.append(buf.data(), static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::rmdir(folder.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(said, c.said);
  }
}

}  // namespace
