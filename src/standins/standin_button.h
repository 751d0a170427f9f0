// SPDX-License-Identifier: MIT
#pragma once
// The own button of a vendor-library stand-in (i1Pro, eXact, FD-7), pressed
// from outside the program. A stand-in runs inside the program, where nobody
// can reach it, so a person in another terminal presses by leaving an empty
// file in their own runtime folder (quorvel-standin-button does it); the
// stand-in takes the file away the next time the program looks at the
// instrument's button, and that is one press.
//
// Nothing from outside decides where: the folder follows from the user's id
// alone, /run/user/<uid> where the system made it, else /tmp/quorvel-<uid>,
// and either is used only while it is a folder of the user's own that nobody
// else may enter. The file's content is never read.
#include <string>

namespace Standin {

// The instruments as the command names them: "i1pro", "exact", "fd7".
bool IsButtonInstrument(const std::string& instrument);

// The user's folder for presses; empty, with the reason in `problem`, when
// there is none that is the user's alone. With `make`, /tmp/quorvel-<uid> is
// made (for the user only) when /run/user/<uid> is not there.
std::string ButtonFolder(bool make, std::string* problem = nullptr);

// A folder (not a link to one) of the user's own, closed to everyone else.
bool PrivateFolder(const std::string& folder);

// The file that stands for a press of the instrument's button.
std::string ButtonFile(const std::string& folder, const std::string& instrument);

// Leaves one press in `folder`: empty on success, else what went wrong.
// `alreadyWaiting` tells that an earlier press had not been taken yet (the
// two are one press, as on an instrument that latches its button).
std::string LeavePress(const std::string& folder, const std::string& instrument, bool* alreadyWaiting = nullptr);

// Takes the press waiting in `folder`, if any: true once per press.
bool TakePress(const std::string& folder, const std::string& instrument);

// What a stand-in keeps of its button: the folder it looks in (the user's,
// unless a test named one of its own through the stand-in's
// Sim_SetButtonFolder).
class OutsideButton {
 public:
  explicit OutsideButton(const char* instrument) : instrument_(instrument) {}
  // Null or empty: the user's folder again.
  void SetFolder(const char* folder) { folder_ = folder == nullptr ? "" : folder; }
  // True when a press was waiting (and is taken).
  bool Take();
  // A press left before the program was listening counts for nothing.
  void Drop() { Take(); }

 private:
  std::string instrument_;
  std::string folder_;
};

// The button of the stand-in this file is linked into: each stand-in library
// links a copy of its own, so each has one button, made for `instrument` at
// the first call, and its Sim_SetButtonFolder sets the folder of this one.
// Kept apart from the stand-in's state: a reset of the instrument leaves
// where presses are looked for.
OutsideButton& StandinButton(const char* instrument);

}  // namespace Standin
