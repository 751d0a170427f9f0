#pragma once
// Where a label draws its text, in its parent: the text's own width and
// height aligned in the label's contents as the label aligns it.
#include <QLabel>
#include <QStyle>

namespace DifferenceTest {

inline QRect DrawnText(const QLabel* l) {
  const QSize text(l->fontMetrics().horizontalAdvance(l->text()), l->fontMetrics().height());
  return QStyle::alignedRect(l->layoutDirection(), l->alignment(), text, l->contentsRect().translated(l->pos()));
}

}  // namespace DifferenceTest
