// The event-loop guard: an exception thrown by any handler is caught at the
// loop, reported through the dialogs by name, and the program keeps running.
#include <stdexcept>

#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "platform/checked_array.h"
#include "platform/event_loop.h"
#include "platform/guarded_application.h"
#include "platform/recording_dialogs.h"

namespace {

class Thrower : public QObject {
 public:
  int kind = 0;
  int handled = 0;
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    ++handled;
    switch (kind) {
      case 0: throw std::runtime_error("disk on fire");
      case 1: {
        DoubleArray a(3);
        return a(7) == 0;  // out of bounds
      }
      case 2: throw NilObjectException();
      default: throw 42;  // not even a std::exception
    }
  }
};

}  // namespace

class GuardedApplicationTest : public QObject {
  Q_OBJECT
 private slots:
  void handlerExceptionsAreReportedAndTheLoopGoesOn() {
    RecordingDialogs dialogs;
    auto* app = qobject_cast<GuardedApplication*>(QCoreApplication::instance());
    QVERIFY(app);
    const int before = app->caughtCount();
    Thrower t;
    const char* expected[] = {"disk on fire", "index 7 outside 0..2", "missing object", "unknown error"};
    for (int kind = 0; kind < 4; ++kind) {
      t.kind = kind;
      QCoreApplication::postEvent(&t, new QEvent(QEvent::User));
      QCoreApplication::sendPostedEvents(&t, QEvent::User);
      QCOMPARE(dialogs.messages.size(), kind + 1);
      QVERIFY2(dialogs.messages.last().contains(QLatin1String(expected[kind])), qPrintable(dialogs.messages.last()));
    }
    QVERIFY(dialogs.messages[1].contains("OutOfBoundsException"));
    QVERIFY(dialogs.messages[2].contains("NilObjectException"));
    QCOMPARE(app->caughtCount(), before + 4);
    QCOMPARE(t.handled, 4);
  }

  void throwingSlotInsideTheRunningLoop() {
    // A click handler that throws, run by the real event loop: the loop survives
    // and the next event (the quit timer) still runs.
    RecordingDialogs dialogs;
    QPushButton button("Go");
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
      ++clicks;
      throw std::logic_error("handler failed");
    });
    QTimer::singleShot(0, &button, [&] { button.click(); });
    QTimer::singleShot(0, &button, [&] { button.click(); });
    QTimer::singleShot(20, [] { QCoreApplication::exit(7); });
    QCOMPARE(QCoreApplication::exec(), 7);
    QCOMPARE(clicks, 2);
    QCOMPARE(dialogs.messages.size(), 2);
    QVERIFY(dialogs.messages[0].contains("std::logic_error"));
    QVERIFY(dialogs.messages[0].contains("handler failed"));
  }

  // The message ends each sentence once: a text that brings its own full
  // stop gets no second one.
  void unhandledMessageEndsEachSentenceOnce() {
    struct Case {
      std::exception_ptr e;
      QString want;
    } cases[] = {
        {std::make_exception_ptr(std::runtime_error("disk on fire")),
         "An unexpected error occurred (std::runtime_error): disk on fire. The operation was stopped; the program "
         "keeps running."},
        {std::make_exception_ptr(std::runtime_error("The connection to the Spectrolino was lost.")),
         "An unexpected error occurred (std::runtime_error): The connection to the Spectrolino was lost. The "
         "operation was stopped; the program keeps running."},
        {std::make_exception_ptr(std::runtime_error("Is it plugged in?")),
         "An unexpected error occurred (std::runtime_error): Is it plugged in? The operation was stopped; the "
         "program keeps running."},
        {std::make_exception_ptr(42),
         "An unexpected error occurred (unknown error). The operation was stopped; the program keeps running."},
    };
    for (const Case& c : cases) QCOMPARE(Platform::UnhandledExceptionMessage(c.e), c.want);
  }

  void doEventsOnceRunsPendingEvents() {
    int ran = 0;
    QTimer::singleShot(0, [&] { ++ran; });
    QTRY_COMPARE_WITH_TIMEOUT((Platform::DoEventsOnce(), ran), 1, 1000);
    int hooked = 0;
    auto saved = Platform::SetDoEventsHook([&] { ++hooked; });
    Platform::DoEventsOnce();
    QCOMPARE(hooked, 1);
    Platform::SetDoEventsHook(saved);
  }
};

int main(int argc, char** argv) {
  GuardedApplication app(argc, argv);
  GuardedApplicationTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "guarded_application_qtest.moc"
