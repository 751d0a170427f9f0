#include "platform/multi_column_list.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelection>
#include <QKeyEvent>
#include <QMimeData>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QToolTip>
#include <algorithm>

#include "platform/number_format.h"
#include "platform/picture_image.h"

int ListCellDelegate::TextMargin(const QWidget* view) {
  const QStyle* style = view ? view->style() : QApplication::style();
  return style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
}

QString ListCellDelegate::ShownText(const QStyleOptionViewItem& option) {
  const QWidget* w = option.widget;
  if (const auto* list = qobject_cast<const MultiColumnList*>(w); list && !list->HoldsNumbers(option.index.column()))
    return option.text;
  const QStyle* style = w ? w->style() : QApplication::style();
  // The room the style draws the text in: the text's rectangle less the
  // margin it keeps on each side. The style cuts a text whose laid-out
  // width, in fractions of a pixel, passes it: a whole-pixel width rounded
  // down let "0.0007583" pass here and be drawn "0.00075…".
  const int room = style->subElementRect(QStyle::SE_ItemViewItemText, &option, w).width() - 2 * TextMargin(w);
  const QFontMetricsF fm(option.font);
  return Platform::NumberToFit(option.text, [&](const QString& t) { return fm.horizontalAdvance(t) <= room; });
}

void ListCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  opt.text = ShownText(opt);
  const QWidget* w = opt.widget;
  (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
}

bool ListCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) {
  if (event && view && event->type() == QEvent::ToolTip && index.isValid() &&
      !index.data(Qt::ToolTipRole).isValid()) {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (ShownText(opt) != opt.text) {
      QToolTip::showText(event->globalPos(), opt.text, view, view->visualRect(index));
      return true;
    }
  }
  return QStyledItemDelegate::helpEvent(event, view, option, index);
}

MultiColumnList::MultiColumnList(QWidget* parent) : QTreeWidget(parent) {
  setItemDelegate(new ListCellDelegate(this));
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setSortingEnabled(false);
  setAlternatingRowColors(false);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(false);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::CopyAction);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  header()->setSectionsClickable(true);
  // A heading is never drawn pressed for its column's selection: rows are
  // what the lists select, and finding out whether a whole column is selected
  // lists every selected cell at each paint of the headings (100,000 rows
  // selected made that a second).
  header()->setHighlightSections(false);
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(QHeaderView::Interactive);
  connect(header(), &QHeaderView::sectionClicked, this, [this](int c) { HeadingClicked(c); });
}

void MultiColumnList::SetColumnWidths(const QString& widths) {
  widths_ = widths;
  ApplyWidths();
}

void MultiColumnList::SetHeadings(const QStringList& headings) {
  setColumnCount(static_cast<int>(headings.size()));
  setHeaderLabels(headings);
  ApplyWidths();
}

void MultiColumnList::SetTextColumn(int column, bool text) {
  if (column < 0 || HoldsNumbers(column) != text) return;
  const auto at = static_cast<std::size_t>(column);
  if (at >= textColumns_.size()) textColumns_.resize(at + 1);
  textColumns_[at] = text;
  viewport()->update();
}

bool MultiColumnList::HoldsNumbers(int column) const {
  return column < 0 || static_cast<std::size_t>(column) >= textColumns_.size() ||
         !textColumns_[static_cast<std::size_t>(column)];
}

void MultiColumnList::ApplyWidths() {
  const QStringList parts = widths_.split(u',');
  const int n = columnCount();
  auto part = [&](int c) { return c < parts.size() ? parts[c].trimmed() : QStringLiteral("*"); };
  // Fixed widths first, then what they really take: the heading may widen a
  // narrow column to its smallest section, and the shares get what is left.
  int fixed = 0, shares = 0;
  for (int c = 0; c < n; ++c) {
    if (part(c) == u"*") {
      ++shares;
      continue;
    }
    const int w = part(c).toInt();
    setColumnHidden(c, w == 0);
    if (w == 0) continue;
    setColumnWidth(c, w);
    fixed += columnWidth(c);
  }
  const int avail = viewport()->width() - fixed;
  if (shares > 0) {
    const int share = std::max(20, avail / shares);
    for (int c = 0; c < n; ++c)
      if (part(c) == u"*") {
        setColumnHidden(c, false);
        setColumnWidth(c, share);
      }
  } else if (avail < 0 && horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) {
    // A list that never scrolls sideways keeps its columns out from under
    // its vertical scroll bar: the widest column gives way.
    int widest = -1;
    for (int c = 0; c < n; ++c)
      if (!isColumnHidden(c) && (widest < 0 || columnWidth(c) > columnWidth(widest))) widest = c;
    if (widest >= 0) setColumnWidth(widest, std::max(20, columnWidth(widest) + avail));
  }
}

void MultiColumnList::resizeEvent(QResizeEvent* event) {
  QTreeWidget::resizeEvent(event);
  ApplyWidths();
}

bool MultiColumnList::event(QEvent* event) {
  const bool handled = QTreeWidget::event(event);
  // The frame is the list's own paint; the rows and headings lie inside it.
  if (event->type() == QEvent::Paint && FocusRing && hasFocus()) {
    QPainter p(this);
    const int w = std::max(1, frameWidth());
    QPen pen(palette().color(QPalette::Active, QPalette::Highlight), w);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const qreal half = w / 2.0;
    p.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
  }
  return handled;
}

void MultiColumnList::focusInEvent(QFocusEvent* event) {
  QTreeWidget::focusInEvent(event);
  if (FocusRing) update();
}

void MultiColumnList::focusOutEvent(QFocusEvent* event) {
  QTreeWidget::focusOutEvent(event);
  if (FocusRing) update();
}

void MultiColumnList::MoveRows(const std::vector<std::int64_t>& order) {
  QTreeWidgetItem* root = invisibleRootItem();
  const bool blocked = blockSignals(true);
  QList<QTreeWidgetItem*> items = root->takeChildren();
  QList<QTreeWidgetItem*> moved;
  moved.reserve(static_cast<qsizetype>(order.size()));
  for (std::int64_t k : order)
    if (k >= 0 && k < items.size()) moved.append(items[static_cast<qsizetype>(k)]);
  root->addChildren(moved);
  blockSignals(blocked);
}

void MultiColumnList::SetSortMark(int column, bool ascending) {
  sortColumn_ = column;
  header()->setSortIndicatorShown(column >= 0);
  if (column >= 0) header()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void MultiColumnList::SelectRows(const std::vector<bool>& selected) {
  QItemSelectionModel* sm = selectionModel();
  QAbstractItemModel* m = model();
  if (!sm || !m) return;
  // Runs of adjacent rows become one range each: selecting row by row would
  // cost a selection change (and a merge of the whole selection) per row.
  QItemSelection sel;
  const int rows = topLevelItemCount();
  const int lastColumn = std::max(0, columnCount() - 1);
  for (int r = 0; r < rows; ++r) {
    if (static_cast<std::size_t>(r) >= selected.size() || !selected[static_cast<std::size_t>(r)]) continue;
    int end = r;
    while (end + 1 < rows && static_cast<std::size_t>(end + 1) < selected.size() &&
           selected[static_cast<std::size_t>(end + 1)])
      ++end;
    sel.append(QItemSelectionRange(m->index(r, 0), m->index(end, lastColumn)));
    r = end;
  }
  sm->select(sel, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

std::uint64_t MultiColumnList::PictureKey(const Picture& p) {
  std::uint64_t h = 1469598103934665603ull ^ (static_cast<std::uint64_t>(p.width) << 32 | static_cast<unsigned>(p.height));
  for (std::uint32_t v : p.argb) h = (h ^ v) * 1099511628211ull;
  return h;
}

QIcon MultiColumnList::PictureIcon(const Picture& p, std::uint64_t key) {
  auto it = icons_.find(key);
  if (it != icons_.end() && it->second.picture.width == p.width && it->second.picture.height == p.height &&
      it->second.picture.argb == p.argb)
    return it->second.icon;
  const QImage img = Platform::ToQImage(p);
  QIcon icon;
  if (!img.isNull()) {
    // A colour chip is the specimen's colour in every state: the style would
    // otherwise blend a selected row's chip with the selection colour and
    // grey a disabled list's.
    const QPixmap pixmap = QPixmap::fromImage(img);
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
      for (QIcon::State state : {QIcon::Off, QIcon::On}) icon.addPixmap(pixmap, mode, state);
  }
  // A list of many distinct colours must not hold on to icons without end.
  if (icons_.size() >= 4096) icons_.clear();
  icons_[key] = CachedIcon{p, icon};
  return icon;
}

void MultiColumnList::HeadingClicked(int column) {
  // A list that does not sort shows no mark: the arrow would promise an
  // order its rows do not have.
  if (column < 0 || !SortColumn) return;
  if (ascending_.size() <= static_cast<std::size_t>(column)) ascending_.resize(static_cast<std::size_t>(column) + 1, false);
  // A click on the sorted column reverses it; another column starts ascending.
  const bool asc = column == sortColumn_ ? !ascending_[static_cast<std::size_t>(column)] : true;
  ascending_[static_cast<std::size_t>(column)] = asc;
  SetSortMark(column, asc);
  if (SortColumn) SortColumn(column, asc);
}

void MultiColumnList::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  painter->fillRect(option.rect, QColor::fromRgb(index.row() % 2 == 0 ? kEvenRow : kOddRow));
  QTreeWidget::drawRow(painter, option, index);
}

namespace {
constexpr char kOwnRows[] = "application/x-quorvel-list-rows";
}

void MultiColumnList::MoveSelectedRowsBefore(int target) {
  const int n = topLevelItemCount();
  if (target < 0 || target > n) target = n;
  std::vector<std::int64_t> before, moved, after;
  for (int r = 0; r < n; ++r) {
    if (topLevelItem(r)->isSelected())
      moved.push_back(r);
    else
      (r < target ? before : after).push_back(r);
  }
  if (moved.empty()) return;
  before.insert(before.end(), moved.begin(), moved.end());
  before.insert(before.end(), after.begin(), after.end());
  MoveRows(before);
}

// A list takes a drop only when it does something with it: its own rows need
// ReorderRows, text from elsewhere needs DropText. Otherwise the drag is
// refused, so the pointer says so instead of a drop that does nothing.
bool MultiColumnList::Acceptable(const QDropEvent* event) const {
  const QMimeData* m = event->mimeData();
  if (!m) return false;
  if (event->source() == this)
    return (m->hasText() || m->hasFormat(QLatin1String(kOwnRows))) && static_cast<bool>(ReorderRows);
  return m->hasText() && static_cast<bool>(DropText);
}

void MultiColumnList::startDrag(Qt::DropActions) {
  if (!DragText && !DragWithinOnly) return;
  auto* mime = new QMimeData();
  if (DragWithinOnly)
    mime->setData(QLatin1String(kOwnRows), QByteArray());
  else
    mime->setText(DragText());
  auto* drag = new QDrag(this);
  drag->setMimeData(mime);
  // A drag copies: the rows stay in this list whatever the target does.
  drag->exec(Qt::CopyAction, Qt::CopyAction);
}

void MultiColumnList::dragEnterEvent(QDragEnterEvent* event) {
  if (Acceptable(event)) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void MultiColumnList::dragMoveEvent(QDragMoveEvent* event) {
  if (Acceptable(event)) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void MultiColumnList::dropEvent(QDropEvent* event) {
  if (!Acceptable(event)) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
  if (event->source() == this) {
    if (ReorderRows) {
      const QModelIndex at = indexAt(event->position().toPoint());
      ReorderRows(at.isValid() ? at.row() : -1);
    }
    return;
  }
  if (DropText) DropText(event->mimeData()->text());
}

void MultiColumnList::keyPressEvent(QKeyEvent* event) {
  if (KeyDown && KeyDown(event->key(), event->text())) {
    event->accept();
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

void MultiColumnList::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeWidget::mouseDoubleClickEvent(event);
  if (DoubleClick) DoubleClick();
}
