// SPDX-License-Identifier: MIT
#pragma once
// Where a window's own picture (QWidget::grab) has text drawn: the rectangle
// its dark pixels cover, black text on a light ground.
#include <QImage>
#include <QRect>

inline QRect DarkArea(const QImage& picture, const QRect& leftOut) {
  QRect area;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (!leftOut.contains(x, y) && qGray(picture.pixel(x, y)) < 160) area |= QRect(x, y, 1, 1);
  return area;
}
