// SPDX-License-Identifier: MIT
#include "platform/modeless_dialog.h"

#include "platform/dialogs.h"

void ModelessDialog::setVisible(bool visible) {
  // Kept after Cancel and shown again: centred on the window the command
  // was chosen in this time.
  if (visible && !isVisible()) OpenAboveAll(this);
  QWidget::setVisible(visible);
}
