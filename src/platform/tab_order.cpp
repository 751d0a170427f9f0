// SPDX-License-Identifier: MIT
#include "platform/tab_order.h"

#include <QWidget>

namespace Platform {

// Links neighbouring controls pair by pair, front to back; fewer than two change nothing.
void SetTabOrder(const QList<QWidget*>& order) {
  for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

}  // namespace Platform
