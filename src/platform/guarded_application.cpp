#include "platform/guarded_application.h"

#include <cstdio>
#include <cstdlib>
#include <typeinfo>
#if defined(__GNUG__)
#include <cxxabi.h>
#endif

#include "platform/dialogs.h"
#include "platform/errors.h"

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ++caught_;
    // The message box runs a nested event loop; an error raised while it is up
    // is only written to stderr, so errors cannot stack up dialogs.
    if (reporting_) {
      std::fprintf(stderr, "%s\n", qPrintable(Platform::UnhandledExceptionMessage(std::current_exception())));
      return false;
    }
    reporting_ = true;
    Platform::ReportUnhandledException(std::current_exception());
    reporting_ = false;
    return false;
  }
}

namespace {
QString TypeName(const std::type_info& t) {
#if defined(__GNUG__)
  int status = 0;
  char* name = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  if (status == 0 && name) {
    QString s = QString::fromLatin1(name);
    std::free(name);
    return s;
  }
  std::free(name);
#endif
  return QString::fromLatin1(t.name());
}
}  // namespace

namespace Platform {

QString ExceptionTypeName(std::exception_ptr e) {
  try {
    if (e) std::rethrow_exception(e);
  } catch (const NilObjectException&) {
    return QStringLiteral("NilObjectException");
  } catch (const OutOfBoundsException&) {
    return QStringLiteral("OutOfBoundsException");
  } catch (const std::exception& x) {
    return TypeName(typeid(x));
  } catch (...) {
  }
  return {};
}

QString UnhandledExceptionMessage(std::exception_ptr e) {
  QString kind = ExceptionTypeName(e), what;
  if (kind.isEmpty()) kind = QStringLiteral("unknown error");
  try {
    if (e) std::rethrow_exception(e);
  } catch (const std::exception& x) {
    what = QString::fromUtf8(x.what());
  } catch (...) {
  }
  QString msg = QStringLiteral("An unexpected error occurred (%1)").arg(kind);
  if (!what.isEmpty()) msg += QStringLiteral(": ") + what;
  // A message that ends its own sentence gets no second full stop.
  if (!msg.endsWith(QLatin1Char('.')) && !msg.endsWith(QLatin1Char('!')) && !msg.endsWith(QLatin1Char('?')))
    msg += QLatin1Char('.');
  msg += QStringLiteral(" The operation was stopped; the program keeps running.");
  return msg;
}

void ReportUnhandledException(std::exception_ptr e) {
  const QString msg = UnhandledExceptionMessage(e);
  try {
    Dialogs::instance().MsgBox(msg);
  } catch (...) {
    std::fprintf(stderr, "%s\n", qPrintable(msg));
  }
}

}  // namespace Platform
