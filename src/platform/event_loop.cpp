#include "platform/event_loop.h"

#include <utility>

#include <QCoreApplication>

namespace Platform {

namespace {
std::function<void()>& Hook() {
  static std::function<void()> h;
  return h;
}
}  // namespace

void DoEventsOnce() {
  if (Hook()) {
    Hook()();
    return;
  }
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void DoWindowEventsOnce() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

std::function<void()> SetDoEventsHook(std::function<void()> hook) { return std::exchange(Hook(), std::move(hook)); }

void Post(std::function<void()> f) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) {
    f();
    return;
  }
  QMetaObject::invokeMethod(app, std::move(f), Qt::QueuedConnection);
}

}  // namespace Platform
