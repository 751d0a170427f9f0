/*
 * Splits a row's cells among the Id1 string, a 30-bit store index and an optional side record, and
 * puts them together again when asked. SetCell and SetAllCells both write the last column through
 * SetIndexCell. Methods that alter rows finish the data, and the revision where it moves, before
 * they call the observer, because a view reads the model back inside that call. There are at least
 * three columns at all times, so column 1 is never the last one.
 */
#include "collection/specimen_list.h"

#include <QString>
#include <atomic>
#include <limits>
#include <utility>

#include "platform/errors.h"
#include "platform/number_format.h"

SpecimenList::SpecimenList() : headings_{" ", "ID1", ""} {}

// The first stamp handed out is 1. Relaxed order is enough because callers need only distinct
// values, not any ordering of other memory.
std::uint64_t SpecimenList::NextChangeStamp() {
  static std::atomic<std::uint64_t> sequence{0};
  return sequence.fetch_add(1, std::memory_order_relaxed) + 1;
}

void SpecimenList::SetIndexCell(Row& r, const std::string& text) {
  // Plain digits, no leading zero (a lone "0" aside), below 2^30: exactly
  // what formatting the number gives back.
  bool number = !text.empty() && text.size() <= 10 && (text[0] != '0' || text.size() == 1);
  // At most ten digits keep v under 10^10, so it cannot overflow. "1073741823" becomes a number,
  // while "1073741824", "007" and "-1" are kept as text.
  std::uint64_t v = 0;
  for (std::size_t i = 0; number && i < text.size(); ++i) {
    const char ch = text[i];
    if (ch < '0' || ch > '9')
      number = false;
    else
      v = v * 10 + static_cast<std::uint64_t>(ch - '0');
  }
  if (number && v < (std::uint64_t{1} << 30)) {
    r.index = static_cast<std::uint32_t>(v);
    r.indexIsNumber = 1;
    if (r.more) r.more->indexText.clear();
    return;
  }
  r.index = 0;
  r.indexIsNumber = 0;
  if (!text.empty() && !r.more) r.more = std::make_unique<RowMore>();
  if (r.more) r.more->indexText = text;
}

// Rebuilds the cells by column, the form in which columns can be moved or cut. `columns` must be
// the count the row was stored under, because the index cell goes into the last slot.
std::vector<std::string> SpecimenList::AllCells(const Row& r, std::size_t columns) {
  std::vector<std::string> c(columns);
  if (r.more)
    for (std::size_t i = 0; i < columns && i < r.more->cells.size(); ++i) c[i] = r.more->cells[i];
  c[1] = r.id1;
  c.back() = r.indexIsNumber ? std::to_string(r.index) : r.more ? r.more->indexText : std::string();
  return c;
}

// The reverse of AllCells: Id1 and the index are taken out first, then their slots are blanked so
// that only text in other columns decides whether cells are stored. A record that also holds a
// picture or index text survives with just its cells emptied.
void SpecimenList::SetAllCells(Row& r, std::vector<std::string> cells) {
  r.id1 = cells[1];
  SetIndexCell(r, cells.back());
  cells[1].clear();
  cells.back().clear();
  bool anyOther = false;
  for (const std::string& t : cells) anyOther = anyOther || !t.empty();
  if (anyOther) {
    if (!r.more) r.more = std::make_unique<RowMore>();
    r.more->cells = std::move(cells);
  } else if (r.more) {
    r.more->cells.clear();
  }
}

void SpecimenList::SetDataColumns(const std::vector<std::string>& headings) {
  std::vector<std::string> h{" ", "ID1"};
  h.insert(h.end(), headings.begin(), headings.end());
  h.push_back("");
  // Rows are converted while headings_ still has the old size, which AllCells needs to find the
  // index cell. Going from five columns to four, the index moves from slot 4 to slot 3 and the old
  // data cells are dropped.
  for (Row& r : rows_) {
    std::vector<std::string> old = AllCells(r, headings_.size());
    std::vector<std::string> c(h.size());
    c[0] = std::move(old[0]);
    c[1] = std::move(old[1]);
    c.back() = std::move(old.back());
    SetAllCells(r, std::move(c));
  }
  headings_ = std::move(h);
  revision_ = NextChangeStamp();
  if (observer_) observer_->Reset();
}

std::int64_t SpecimenList::AddRow(const std::string& firstCell) {
  Row r;
  if (!firstCell.empty()) {
    r.more = std::make_unique<RowMore>();
    r.more->cells.resize(headings_.size());
    r.more->cells[0] = firstCell;
  }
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
  // Keeps lastAdded_ on the same row: with 5 stored, removing row 2 makes it 4, removing 5 makes
  // it -1, and removing 7 leaves it alone.
  if (lastAdded_ == row)
    lastAdded_ = -1;
  else if (lastAdded_ > row)
    --lastAdded_;
  revision_ = NextChangeStamp();
  // The view must drop its row before the selection is reported, or the flags would be copied onto
  // a list one row too long.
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

// Only the observer is detached, so OnSelectionChange still runs during `fill`. A nested call
// finds no observer and restores none, which leaves a single Reset to the outermost one.
void SpecimenList::Refill(const std::function<void()>& fill) {
  Observer* const observer = std::exchange(observer_, nullptr);
  try {
    fill();
  } catch (...) {
    // Rows changed before the exception stay changed, so the view is rebuilt here too before the
    // exception goes on.
    observer_ = observer;
    if (observer_) observer_->Reset();
    throw;
  }
  observer_ = observer;
  if (observer_) observer_->Reset();
}

SpecimenList::Row& SpecimenList::At(std::int64_t row) {
  if (row < 0 || row >= RowCount()) throw OutOfBoundsException("list row " + std::to_string(row));
  return rows_[static_cast<size_t>(row)];
}
const SpecimenList::Row& SpecimenList::At(std::int64_t row) const {
  if (row < 0 || row >= RowCount()) throw OutOfBoundsException("list row " + std::to_string(row));
  return rows_[static_cast<size_t>(row)];
}

std::string SpecimenList::Cell(std::int64_t row, std::int64_t column) const {
  const Row& r = At(row);
  if (column < 0 || column >= ColumnCount()) throw OutOfBoundsException("list column " + std::to_string(column));
  if (column == 1) return r.id1;
  if (column == ColumnCount() - 1)
    return r.indexIsNumber ? std::to_string(r.index) : r.more ? r.more->indexText : std::string();
  const auto c = static_cast<std::size_t>(column);
  return r.more && c < r.more->cells.size() ? r.more->cells[c] : std::string();
}

void SpecimenList::SetCell(std::int64_t row, std::int64_t column, const std::string& text) {
  Row& r = At(row);
  if (column < 0 || column >= ColumnCount()) throw OutOfBoundsException("list column " + std::to_string(column));
  if (column == 1) {
    r.id1 = text;
  } else if (column == ColumnCount() - 1) {
    SetIndexCell(r, text);
    revision_ = NextChangeStamp();
  } else if (!text.empty() || r.more) {
    if (!r.more) r.more = std::make_unique<RowMore>();
    const auto c = static_cast<std::size_t>(column);
    if (r.more->cells.size() <= c) r.more->cells.resize(headings_.size());
    r.more->cells[c] = text;
  }
  if (observer_) observer_->RowChanged(row);
}

namespace {

// True when the picture is a fill inside a one-pixel outline (at least one
// pixel of fill), with those two colours.
bool IsColourBox(const Picture& p, std::uint32_t& fill, std::uint32_t& outline) {
  // The size test comes first because the reads below index argb directly. For a width of 5 the
  // fill is sampled at index 6, the pixel at x 1, y 1.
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
  // A stored picture wins over the box fields, so both setters have to clear the form they do not
  // use.
  if (r.more && r.more->picture) return *r.more->picture;
  if (r.boxWidth <= 0) return Picture();
  return ColourBox{r.boxWidth, r.boxHeight, r.boxFill, r.boxOutline}.Drawn();
}

void SpecimenList::SetRowColourBox(std::int64_t row, const ColourBox& box) {
  // A box of one or two pixels across is all outline, one past the sizes a
  // row keeps is no box it can keep: both are kept as the pictures they draw.
  constexpr int kLargest = std::numeric_limits<std::uint16_t>::max();
  if (box.width < 3 || box.height < 3 || box.width > kLargest || box.height > kLargest) {
    SetRowPicture(row, box.Drawn());
    return;
  }
  Row& r = At(row);
  r.boxWidth = static_cast<std::uint16_t>(box.width);
  r.boxHeight = static_cast<std::uint16_t>(box.height);
  r.boxFill = box.fill;
  r.boxOutline = box.outline;
  if (r.more) r.more->picture.reset();
  if (observer_) observer_->RowChanged(row);
}

void SpecimenList::SetRowPicture(std::int64_t row, Picture picture) {
  Row& r = At(row);
  std::uint32_t fill = 0, outline = 0;
  constexpr int kLargest = std::numeric_limits<std::uint16_t>::max();
  // The size limit is tested first so that the casts to 16 bits keep their value. A picture of one
  // colour, 3 by 3 or more, counts as a box too, with equal fill and outline.
  if (picture.width <= kLargest && picture.height <= kLargest && IsColourBox(picture, fill, outline)) {
    r.boxWidth = static_cast<std::uint16_t>(picture.width);
    r.boxHeight = static_cast<std::uint16_t>(picture.height);
    r.boxFill = fill;
    r.boxOutline = outline;
    if (r.more) r.more->picture.reset();
  } else {
    r.boxWidth = r.boxHeight = 0;
    const bool any = picture.width > 0 || picture.height > 0 || !picture.argb.empty();
    if (any && !r.more) r.more = std::make_unique<RowMore>();
    if (r.more) r.more->picture = any ? std::make_unique<Picture>(std::move(picture)) : nullptr;
  }
  if (observer_) observer_->RowChanged(row);
}

std::int64_t SpecimenList::StoreIndex(std::int64_t row) const {
  const Row& r = At(row);
  if (r.indexIsNumber) return r.index;
  const std::string t = Cell(row, ColumnCount() - 1);
  // The index cells this program writes are plain digits; up to 15 of them
  // are read exactly without the general number reader, which is asked only
  // for anything else.
  if (!t.empty() && t.size() <= 15) {
    // Fifteen digits stay below 10^15, well within 64 bits. "007", held as text for its leading
    // zero, comes out as 7.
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
  // Checked before any flag changes, so a bad row throws with the selection intact. A negative row
  // matches no index below and so clears them all.
  if (row >= 0) At(row);
  for (size_t i = 0; i < rows_.size(); ++i) rows_[i].selected = static_cast<std::int64_t>(i) == row;
  // Reported even when the flags end up as they were, unlike SetSelected and SetSelection.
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
  // With the sizes equal, refusing repeats and out-of-range entries means every old row is used
  // exactly once. For rows A, B, C the order 2, 0, 1 gives C, A, B, and a lastAdded_ of 2 becomes
  // 0. Selection flags travel inside the rows.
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
  if (count != headings_.size())
    for (Row& r : rows_) {
      // The index role belongs to the last position, not to the cell. Growing from four columns to
      // five leaves the old index as ordinary text in column 3 and the new last cell empty;
      // shrinking makes the text of column n - 1 the index cell.
      std::vector<std::string> c = AllCells(r, headings_.size());
      c.resize(count);
      SetAllCells(r, std::move(c));
    }
  headings_.resize(count);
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
  const std::int64_t marked = column < 0 || column >= ColumnCount() ? -1 : column;
  if (marked == headingIndex_) return;
  headingIndex_ = marked;
  if (observer_) observer_->SortMarkChanged();
}

void SpecimenList::NotifySelection() {
  // An attached view is told first, so the callback runs after it has had the change.
  if (observer_) observer_->SelectionChanged();
  if (OnSelectionChange) OnSelectionChange();
}
