#pragma once
// The system beep every window sounds when it refuses typed input. Tests
// install a hook that counts beeps instead of sounding them.

namespace Platform {

void Beep();
// nullptr restores the real beep.
void SetBeepHook(void (*hook)());

}  // namespace Platform
