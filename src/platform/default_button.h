// SPDX-License-Identifier: MIT
#pragma once
// A window's default button outside a dialog. Qt honours QPushButton's
// default only inside a QDialog; the program's palettes and document windows
// are not dialogs, so Return would press nothing there. Here Return and Enter
// that no control of the window takes (a one-line field passes them on, a
// multi-line text area keeps them) click the button while it is enabled and
// visible, so its `clicked` signal fires as for a mouse click.
class QPushButton;
class QWidget;

namespace Platform {

// Makes `button` the default button of its window `window` (drawn as the
// default too); a later call for the same window replaces it.
void SetDefaultButton(QWidget* window, QPushButton* button);
// The window's default button, or none.
QPushButton* DefaultButton(const QWidget* window);

}  // namespace Platform
