#include "platform/beep.h"

#include <QApplication>

namespace Platform {

namespace {
void (*g_beep)() = nullptr;
}

void Beep() {
  if (g_beep != nullptr) {
    g_beep();
    return;
  }
  // A console test program has no QApplication to beep with.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) QApplication::beep();
}

void SetBeepHook(void (*hook)()) { g_beep = hook; }

}  // namespace Platform
