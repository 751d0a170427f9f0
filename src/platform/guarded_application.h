#pragma once
// The application object of the program. No exception may leave an event
// handler into Qt: this is the one place where one is caught. The user is shown
// a message naming the error, and the program goes on with the next event.
#include <exception>

#include <QApplication>
#include <QString>

class GuardedApplication : public QApplication {
  Q_OBJECT
 public:
  GuardedApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

  // How many exceptions were caught since start (for tests and diagnostics).
  int caughtCount() const { return caught_; }

 private:
  int caught_ = 0;
  bool reporting_ = false;
};

namespace Platform {
// The full name of the exception's type ("NilObjectException",
// "std::out_of_range"); empty when it cannot be told.
QString ExceptionTypeName(std::exception_ptr e);
// The message shown for an exception that escaped a handler.
QString UnhandledExceptionMessage(std::exception_ptr e);
// Shows that message through the dialogs interface; never throws.
void ReportUnhandledException(std::exception_ptr e);
}  // namespace Platform
