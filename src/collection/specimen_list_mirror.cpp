/*
 * Shows a SpecimenList in a tree widget and carries the widget's selection back into the model.
 * Model changes arrive as observer calls that rewrite items by row number, so top-level item i has
 * to stand for model row i. Two guards stop the directions from feeding each other: the view's
 * signals are blocked while its items are written, and syncing_ mutes SelectionChanged while the
 * model takes the view's selection.
 */
#include "collection/specimen_list_mirror.h"

#include <QSignalBlocker>
#include <QTreeWidgetItem>

#include "platform/multi_column_list.h"

SpecimenListMirror::SpecimenListMirror(SpecimenList& model, MultiColumnList* view) : model_(model), view_(view) {
  model_.SetObserver(this);
  QObject::connect(view_, &QTreeWidget::itemSelectionChanged, view_, [this] { ViewSelectionChanged(); });
}

SpecimenListMirror::~SpecimenListMirror() { model_.SetObserver(nullptr); }

void SpecimenListMirror::RowAppended(std::int64_t row) {
  const QSignalBlocker block(view_);
  view_->insertTopLevelItem(static_cast<int>(row), new QTreeWidgetItem());
  // Fill looks the item up by row, so the empty item must be in the list first.
  Fill(row);
}

void SpecimenListMirror::RowRemoved(std::int64_t row) {
  const QSignalBlocker block(view_);
  // takeTopLevelItem hands the item's ownership to the caller, so it has to be deleted here.
  delete view_->takeTopLevelItem(static_cast<int>(row));
}

void SpecimenListMirror::RowChanged(std::int64_t row) { Fill(row); }

void SpecimenListMirror::SelectionChanged() {
  if (syncing_) return;
  const QSignalBlocker block(view_);
  std::vector<bool> sel(static_cast<std::size_t>(model_.RowCount()));
  for (std::int64_t r = 0; r < model_.RowCount(); ++r) sel[static_cast<std::size_t>(r)] = model_.Selected(r);
  view_->SelectRows(sel);
}

void SpecimenListMirror::Reset() {
  const QSignalBlocker block(view_);
  view_->clear();
  // Each row's item is made whole before the list takes them all at once:
  // an item in the list tells the view of every text and picture set on it.
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<qsizetype>(model_.RowCount()));
  for (std::int64_t r = 0; r < model_.RowCount(); ++r) {
    auto* item = new QTreeWidgetItem();
    FillItem(*item, r, true);
    items.append(item);
  }
  view_->addTopLevelItems(items);
  SortMarkChanged();
  // Comes after the items are added, because flags can only be applied to rows the view already
  // has.
  SelectionChanged();
}

void SpecimenListMirror::SortMarkChanged() {
  const auto marked = static_cast<int>(model_.HeadingIndex());
  if (marked != view_->SortMarkColumn()) view_->SetSortMark(marked, true);
}

void SpecimenListMirror::RowsReordered(const std::vector<std::int64_t>& order) {
  const QSignalBlocker block(view_);
  view_->MoveRows(order);
  // Painted is asked by row number, so its texts can differ once rows have moved.
  for (std::int64_t r = 0; r < model_.RowCount(); ++r) Fill(r);
  SelectionChanged();
}

void SpecimenListMirror::RefreshPainted() {
  // Only the texts can answer differently: the pictures are the rows' own.
  for (std::int64_t r = 0; r < model_.RowCount(); ++r) Fill(r, false);
}

void SpecimenListMirror::Fill(std::int64_t row, bool withPicture) {
  QTreeWidgetItem* item = view_->topLevelItem(static_cast<int>(row));
  if (!item) return;
  const QSignalBlocker block(view_);
  FillItem(*item, row, withPicture);
}

void SpecimenListMirror::FillItem(QTreeWidgetItem& item, std::int64_t row, bool withPicture) {
  for (std::int64_t c = 0; c < model_.ColumnCount(); ++c) {
    QString text = QString::fromStdString(model_.Cell(row, c));
    if (Painted) {
      // A null answer keeps the model's text, while an empty one that is not null blanks the cell.
      const QString painted = Painted(row, static_cast<int>(c));
      if (!painted.isNull()) text = painted;
    }
    item.setText(static_cast<int>(c), text);
  }
  if (withPicture) item.setIcon(0, view_->PictureIcon(model_.RowPicture(row)));
}

void SpecimenListMirror::ViewSelectionChanged() {
  std::vector<bool> sel(static_cast<std::size_t>(model_.RowCount()), false);
  for (int r = 0; r < view_->topLevelItemCount() && r < static_cast<int>(sel.size()); ++r)
    sel[static_cast<std::size_t>(r)] = view_->topLevelItem(r)->isSelected();
  syncing_ = true;
  // SetSelection can run OnSelectionChange, which may throw; a flag left set would make
  // SelectionChanged ignore later changes.
  try {
    model_.SetSelection(sel);
  } catch (...) {
    syncing_ = false;
    throw;
  }
  syncing_ = false;
}
