#include "platform/up_down_arrows.h"

#include <QToolButton>

UpDownArrows::UpDownArrows(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  UpButton = new QToolButton(this);
  DownButton = new QToolButton(this);
  UpButton->setArrowType(Qt::UpArrow);
  DownButton->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {UpButton, DownButton}) b->setFocusPolicy(Qt::NoFocus);
  UpButton->setGeometry(0, 0, 13, 10);
  DownButton->setGeometry(0, 11, 13, 10);
  connect(UpButton, &QToolButton::clicked, this, &UpDownArrows::Up);
  connect(DownButton, &QToolButton::clicked, this, &UpDownArrows::Down);
}
