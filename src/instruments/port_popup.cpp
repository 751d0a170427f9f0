// SPDX-License-Identifier: MIT
#include "instruments/port_popup.h"

#include <QSignalBlocker>

#include "instruments/serial_transport.h"

PortPopup::PortPopup(QWidget* parent) : QComboBox(parent) {}

std::string PortPopup::Chosen() const { return currentIndex() < 0 ? std::string() : currentText().toStdString(); }

void PortPopup::Refill() {
  const QString chosen = currentIndex() < 0 ? QString() : currentText();
  // Filling the popup selects its first row by itself: no handler sees that.
  const QSignalBlocker quiet(this);
  clear();
  for (const std::string& name : SerialPorts::PortNames()) addItem(QString::fromStdString(name));
  setCurrentIndex(chosen.isEmpty() ? -1 : findText(chosen));
}

void PortPopup::Reset() {
  {
    const QSignalBlocker quiet(this);
    setCurrentIndex(-1);
  }
  Refill();
}

void PortPopup::showPopup() {
  Refill();
  QComboBox::showPopup();
}
