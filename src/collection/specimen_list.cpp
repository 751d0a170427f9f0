#include "collection/specimen_list.h"

#include <QString>
#include <atomic>

#include "platform/errors.h"
#include "platform/number_format.h"

SpecimenList::SpecimenList() : headings_{" ", "ID1", ""} {}

std::uint64_t SpecimenList::NextChangeStamp() {
  static std::atomic<std::uint64_t> sequence{0};
  return sequence.fetch_add(1, std::memory_order_relaxed) + 1;
}

void SpecimenList::SetDataColumns(const std::vector<std::string>& headings) {
  std::vector<std::string> h{" ", "ID1"};
  h.insert(h.end(), headings.begin(), headings.end());
  h.push_back("");
  for (Row& r : rows_) {
    std::vector<std::string> c(h.size());
    c[0] = r.cells[0];
    c[1] = r.cells[1];
    c.back() = r.cells.back();
    r.cells = std::move(c);
  }
  headings_ = std::move(h);
  revision_ = NextChangeStamp();
  if (observer_) observer_->Reset();
}

std::int64_t SpecimenList::AddRow(const std::string& firstCell) {
  Row r;
  r.cells.resize(headings_.size());
  r.cells[0] = firstCell;
  rows_.push_back(std::move(r));
  lastAdded_ = RowCount() - 1;
  revision_ = NextChangeStamp();
  if (observer_) observer_->RowAppended(lastAdded_);
  return lastAdded_;
}

void SpecimenList::RemoveRow(std::int64_t row) {
  At(row);
  const bool wasSelected = rows_[static_cast<size_t>(row)].selected;
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row));
  if (lastAdded_ == row)
    lastAdded_ = -1;
  else if (lastAdded_ > row)
    --lastAdded_;
  revision_ = NextChangeStamp();
  if (observer_) observer_->RowRemoved(row);
  if (wasSelected) NotifySelection();
}

void SpecimenList::RemoveAllRows() {
  const bool anySelected = SelCount() > 0;
  rows_.clear();
  lastAdded_ = -1;
  revision_ = NextChangeStamp();
  if (observer_) observer_->Reset();
  if (anySelected) NotifySelection();
}

SpecimenList::Row& SpecimenList::At(std::int64_t row) {
  if (row < 0 || row >= RowCount()) throw OutOfBoundsException("list row " + std::to_string(row));
  return rows_[static_cast<size_t>(row)];
}
const SpecimenList::Row& SpecimenList::At(std::int64_t row) const {
  if (row < 0 || row >= RowCount()) throw OutOfBoundsException("list row " + std::to_string(row));
  return rows_[static_cast<size_t>(row)];
}

const std::string& SpecimenList::Cell(std::int64_t row, std::int64_t column) const {
  const Row& r = At(row);
  if (column < 0 || column >= ColumnCount()) throw OutOfBoundsException("list column " + std::to_string(column));
  return r.cells[static_cast<size_t>(column)];
}

void SpecimenList::SetCell(std::int64_t row, std::int64_t column, const std::string& text) {
  Row& r = At(row);
  if (column < 0 || column >= ColumnCount()) throw OutOfBoundsException("list column " + std::to_string(column));
  r.cells[static_cast<size_t>(column)] = text;
  if (column == ColumnCount() - 1) revision_ = NextChangeStamp();
  if (observer_) observer_->RowChanged(row);
}

namespace {

// True when the picture is a fill inside a one-pixel outline (at least one
// pixel of fill), with those two colours.
bool IsColourBox(const Picture& p, std::uint32_t& fill, std::uint32_t& outline) {
  if (p.width < 3 || p.height < 3 || p.argb.size() != static_cast<std::size_t>(p.width) * p.height) return false;
  outline = p.argb[0];
  fill = p.argb[static_cast<std::size_t>(p.width) + 1];
  for (int y = 0; y < p.height; ++y) {
    const bool edgeRow = y == 0 || y == p.height - 1;
    for (int x = 0; x < p.width; ++x) {
      const bool edge = edgeRow || x == 0 || x == p.width - 1;
      if (p.argb[static_cast<std::size_t>(y) * p.width + x] != (edge ? outline : fill)) return false;
    }
  }
  return true;
}

}  // namespace

Picture SpecimenList::RowPicture(std::int64_t row) const {
  const Row& r = At(row);
  if (r.picture) return *r.picture;
  if (r.boxWidth <= 0) return Picture();
  Picture p(r.boxWidth, r.boxHeight);
  p.FillRect(0, 0, r.boxWidth, r.boxHeight, r.boxFill);
  p.DrawRect(0, 0, r.boxWidth, r.boxHeight, r.boxOutline);
  return p;
}

void SpecimenList::SetRowPicture(std::int64_t row, Picture picture) {
  Row& r = At(row);
  std::uint32_t fill = 0, outline = 0;
  if (IsColourBox(picture, fill, outline)) {
    r.boxWidth = picture.width;
    r.boxHeight = picture.height;
    r.boxFill = fill;
    r.boxOutline = outline;
    r.picture.reset();
  } else {
    r.boxWidth = r.boxHeight = 0;
    r.picture = picture.width > 0 || picture.height > 0 || !picture.argb.empty()
                    ? std::make_unique<Picture>(std::move(picture))
                    : nullptr;
  }
  if (observer_) observer_->RowChanged(row);
}

std::int64_t SpecimenList::StoreIndex(std::int64_t row) const {
  const std::string& t = Cell(row, ColumnCount() - 1);
  // The index cells this program writes are plain digits; up to 15 of them
  // are read exactly without the general number reader, which is asked only
  // for anything else.
  if (!t.empty() && t.size() <= 15) {
    std::int64_t v = 0;
    bool digits = true;
    for (char ch : t) {
      if (ch < '0' || ch > '9') {
        digits = false;
        break;
      }
      v = v * 10 + (ch - '0');
    }
    if (digits) return v;
  }
  return Platform::TruncToInt64(Platform::PeriodTextToNumber(QString::fromLatin1(t.data(), static_cast<qsizetype>(t.size()))));
}

bool SpecimenList::Selected(std::int64_t row) const { return At(row).selected; }

void SpecimenList::SetSelected(std::int64_t row, bool selected) {
  Row& r = At(row);
  if (r.selected == selected) return;
  r.selected = selected;
  NotifySelection();
}

std::int64_t SpecimenList::SelCount() const {
  std::int64_t n = 0;
  for (const Row& r : rows_) n += r.selected ? 1 : 0;
  return n;
}

std::int64_t SpecimenList::ListIndex() const {
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].selected) return static_cast<std::int64_t>(i);
  return -1;
}

void SpecimenList::SetListIndex(std::int64_t row) {
  if (row >= 0) At(row);
  for (size_t i = 0; i < rows_.size(); ++i) rows_[i].selected = static_cast<std::int64_t>(i) == row;
  NotifySelection();
}

void SpecimenList::SetSelection(const std::vector<bool>& selected) {
  bool changed = false;
  for (size_t i = 0; i < rows_.size(); ++i) {
    const bool s = i < selected.size() && selected[i];
    changed = changed || rows_[i].selected != s;
    rows_[i].selected = s;
  }
  if (changed) NotifySelection();
}

void SpecimenList::Reorder(const std::vector<std::int64_t>& order) {
  if (order.size() != rows_.size()) throw OutOfBoundsException("reorder of " + std::to_string(order.size()) + " rows");
  std::vector<bool> used(rows_.size(), false);
  std::vector<Row> next;
  next.reserve(rows_.size());
  std::int64_t newLast = -1;
  for (size_t i = 0; i < order.size(); ++i) {
    const std::int64_t o = order[i];
    if (o < 0 || o >= RowCount() || used[static_cast<size_t>(o)])
      throw OutOfBoundsException("reorder index " + std::to_string(o));
    used[static_cast<size_t>(o)] = true;
    if (o == lastAdded_) newLast = static_cast<std::int64_t>(i);
    next.push_back(std::move(rows_[static_cast<size_t>(o)]));
  }
  rows_ = std::move(next);
  lastAdded_ = newLast;
  revision_ = NextChangeStamp();
  if (observer_) observer_->RowsReordered(order);
}

void SpecimenList::SetColumnCount(std::int64_t n) {
  if (n < 3) throw OutOfBoundsException("list of " + std::to_string(n) + " columns");
  const auto count = static_cast<std::size_t>(n);
  headings_.resize(count);
  for (Row& r : rows_) r.cells.resize(count);
  if (headingIndex_ >= n) headingIndex_ = -1;
  revision_ = NextChangeStamp();
  if (observer_) observer_->Reset();
}

void SpecimenList::SetHeading(std::int64_t column, const std::string& text) {
  if (column < 0 || column >= ColumnCount()) throw OutOfBoundsException("list column " + std::to_string(column));
  headings_[static_cast<std::size_t>(column)] = text;
  if (observer_) observer_->Reset();
}

void SpecimenList::SetColumnWidths(const std::string& widths) {
  widths_ = widths;
  if (observer_) observer_->Reset();
}

void SpecimenList::SetHeadingIndex(std::int64_t column) {
  headingIndex_ = column < 0 || column >= ColumnCount() ? -1 : column;
  if (observer_) observer_->Reset();
}

void SpecimenList::NotifySelection() {
  if (observer_) observer_->SelectionChanged();
  if (OnSelectionChange) OnSelectionChange();
}
