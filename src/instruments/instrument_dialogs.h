#pragma once
// The few things the instrument layer shows or sounds, through the platform's
// replaceable dialogs (tests record them instead of blocking).
#include <functional>
#include <string>

#include "platform/beep.h"

namespace InstrumentDialogs {

void Message(const std::string& text);
// The one system beep (tests count it through SetBeepHook).
using Platform::Beep;
using Platform::SetBeepHook;

// A reading the instrument refused: the one beep, and the driver's error
// shown where the instrument window shows its state, so that a user without
// sound sees it too.
void ReadingRefused(const std::string& error);
// The driver's error alone, for a poll the user did not start by hand (the
// button poll of Start): shown, not sounded.
void DeviceError(const std::string& error);
// The instrument gave a good reading: an error shown before no longer holds.
void ReadingTaken();
// Where the errors show: the instrument window sets it while it is open; with
// none set they are only sounded. The hook gets each error, and an empty text
// for a good reading since (what it shows of an error then goes).
void SetDeviceErrorHook(std::function<void(const std::string&)> hook);

}  // namespace InstrumentDialogs
