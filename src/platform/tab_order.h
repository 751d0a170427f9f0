// SPDX-License-Identifier: MIT
#pragma once
// The order Tab takes through a window's controls, given as one list.
#include <QList>

class QWidget;

namespace Platform {

// Tab goes from each control of `order` to the next.
void SetTabOrder(const QList<QWidget*>& order);

}  // namespace Platform
