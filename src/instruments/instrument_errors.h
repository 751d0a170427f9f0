#pragma once
// Failures of the instrument layer. A driver never shows a message itself: it
// throws one of these and the window that started the action turns it into a
// message, so a missing library or a silent device ends one user action and
// never the program.
#include <stdexcept>
#include <string>

// A vendor library, or one exported function of it, could not be bound.
class FunctionNotFoundException : public std::runtime_error {
 public:
  FunctionNotFoundException(std::string function, std::string library)
      : std::runtime_error("Function \"" + function + "\" not found in library \"" + library + "\"."),
        Function(std::move(function)),
        Library(std::move(library)) {}
  std::string Function;
  std::string Library;
};

// The instrument did not answer in time, answered with something that is not
// a reply of its protocol, or its port went away. what() is the text shown to
// the user.
class InstrumentError : public std::runtime_error {
 public:
  explicit InstrumentError(const std::string& message) : std::runtime_error(message) {}
};

// The instrument went away during an action (unplugged, switched off, its
// port hung up): the connection cannot be used any more. Whoever catches it
// releases the instrument (MeasurementWindows::ConnectionLost).
class InstrumentLostError : public InstrumentError {
 public:
  explicit InstrumentLostError(const std::string& instrument)
      : InstrumentError("The connection to the " + instrument + " was lost."), Instrument(instrument) {}
  std::string Instrument;
};

// A driver call was started while another one was still waiting for its
// device (a timer tick or a click arriving during a wait).
class InstrumentBusyError : public InstrumentError {
 public:
  InstrumentBusyError() : InstrumentError("The instrument is busy with another operation.") {}
};
