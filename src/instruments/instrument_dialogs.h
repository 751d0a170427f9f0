#pragma once
// The few things the instrument layer shows or sounds, through the platform's
// replaceable dialogs (tests record them instead of blocking).
#include <string>

#include "platform/beep.h"

namespace InstrumentDialogs {

void Message(const std::string& text);
// The one system beep (tests count it through SetBeepHook).
using Platform::Beep;
using Platform::SetBeepHook;

}  // namespace InstrumentDialogs
