#include "instruments/instrument_dialogs.h"

#include <QString>

#include "platform/dialogs.h"

namespace InstrumentDialogs {

void Message(const std::string& text) { Dialogs::instance().MsgBox(QString::fromStdString(text)); }

}  // namespace InstrumentDialogs
