// SPDX-License-Identifier: MIT
#pragma once
// The serial-port popup of the instrument and PR-655 import windows. Its rows
// are the ports there are now: read when the window fills it and again each
// time the user opens the list, so a device plugged in or gone since shows
// so. The port chosen is kept by its name while it is there.
#include <QComboBox>
#include <string>

class PortPopup : public QComboBox {
 public:
  explicit PortPopup(QWidget* parent = nullptr);

  // Reads the ports afresh. The chosen port stays chosen while it is listed;
  // a port that went away leaves no row chosen. No change handler runs: a
  // Connect pressed then asks for a port.
  void Refill();
  // Lists the ports with no row chosen (the window's opening).
  void Reset();
  // The name of the chosen port, "" when none is chosen.
  std::string Chosen() const;

  void showPopup() override;
};
