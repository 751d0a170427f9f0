// SPDX-License-Identifier: MIT
#pragma once
// A dialog that is a window of its own rather than a QDialog: it stays open
// beside the program's windows, Cancel hides it and keeps its choices, and
// the command that asked for it shows it again. Each time it is shown it
// opens above every window of the program, the floating ones included,
// centred on the window the user acted in that time (OpenAboveAll).
#include <QWidget>

class ModelessDialog : public QWidget {
 public:
  using QWidget::QWidget;
  void setVisible(bool visible) override;
};
