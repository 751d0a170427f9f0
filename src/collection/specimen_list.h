#pragma once
// The rows of a collection window's specimen list, without any widget: cell
// texts, the row picture (the colour box), and the selection. The window's
// list control shows this model; the collection store and its tests work on
// it directly.
//
// Column 0 holds the picture (empty text), column 1 the specimen's Id1, the
// last column (hidden) the index of the row's specimen in the store as
// decimal text; data columns lie between column 1 and the last.
//
// A collection keeps one row per specimen, so a row that holds only an Id1,
// a store index and a colour box keeps them in its own few bytes: the index
// as a number (its text is made when asked), nothing for empty cells.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "colour/picture.h"

class SpecimenList {
 public:
  // Told of every change so a view can follow it row by row.
  struct Observer {
    virtual ~Observer() = default;
    virtual void RowAppended(std::int64_t /*row*/) {}
    virtual void RowRemoved(std::int64_t /*row*/) {}
    virtual void RowChanged(std::int64_t /*row*/) {}  // a cell or the picture
    virtual void SelectionChanged() {}
    virtual void Reset() {}  // columns changed or rows cleared
    // Rows moved into a new order (order[i] is the old row now at i); a view
    // that cannot move its rows rebuilds them.
    virtual void RowsReordered(const std::vector<std::int64_t>& /*order*/) { Reset(); }
    // The sort mark moved to another heading or went (HeadingIndex).
    virtual void SortMarkChanged() {}
  };

  SpecimenList();

  void SetObserver(Observer* o) { observer_ = o; }
  // Runs after every change of the selection made through this model, as the
  // list's selection-change event does.
  std::function<void()> OnSelectionChange;

  std::int64_t RowCount() const { return static_cast<std::int64_t>(rows_.size()); }
  std::int64_t ColumnCount() const { return static_cast<std::int64_t>(headings_.size()); }
  const std::vector<std::string>& Headings() const { return headings_; }
  // Replaces the data columns (between column 1 and the hidden last column);
  // the picture, Id1 and index cells of every row are kept.
  void SetDataColumns(const std::vector<std::string>& headings);

  // Appends a row whose first cell has the given text; the other cells are
  // empty. Returns the new row's index.
  std::int64_t AddRow(const std::string& firstCell);
  // Index of the row added most recently, -1 when none was ever added (or it
  // has been removed since).
  std::int64_t LastIndex() const { return lastAdded_; }
  void RemoveRow(std::int64_t row);
  void RemoveAllRows();
  // Runs `fill`, which may remove rows, add them and set their cells,
  // telling the observer nothing meanwhile and then once that the list was
  // reset: a view builds each row once, whole, rather than again for every
  // cell set (thousands of rows take a fraction of the time).
  void Refill(const std::function<void()>& fill);
  // Room for `rows` rows in all, for a caller that knows how many come.
  void Reserve(std::int64_t rows) {
    if (rows > RowCount()) rows_.reserve(static_cast<std::size_t>(rows));
  }

  // Cell access; a row or column outside the list throws OutOfBoundsException.
  // The text is a copy: the index cell is made from the number it keeps.
  std::string Cell(std::int64_t row, std::int64_t column) const;
  void SetCell(std::int64_t row, std::int64_t column, const std::string& text);
  // The row's picture, made again from what the row keeps of it.
  Picture RowPicture(std::int64_t row) const;
  void SetRowPicture(std::int64_t row, Picture picture);
  // SetRowPicture(row, box.Drawn()) without drawing it.
  void SetRowColourBox(std::int64_t row, const ColourBox& box);

  // The store index named by the row's hidden last column: its text read as a
  // number and cut toward zero (0 for a text that is no number).
  std::int64_t StoreIndex(std::int64_t row) const;

  bool Selected(std::int64_t row) const;
  void SetSelected(std::int64_t row, bool selected);
  std::int64_t SelCount() const;
  // First selected row, -1 when none.
  std::int64_t ListIndex() const;
  // Selects this row alone; -1 clears the whole selection.
  void SetListIndex(std::int64_t row);
  // Several changes of the selection reported once (used by views that copy
  // a widget's selection into the model).
  void SetSelection(const std::vector<bool>& selected);

  // Moves rows into a new display order (sorting, dragging): order[i] is the
  // old index of the row that becomes row i.
  void Reorder(const std::vector<std::int64_t>& order);

  // Moves on every change of which specimens the rows name or in what order
  // (rows added or removed, a row's store index, a reordering or column
  // change). Its values come from NextChangeStamp, so no two states of any
  // list or collection ever carry the same one.
  std::uint64_t Revision() const { return revision_; }
  // The next value of the one process-wide sequence of change stamps.
  static std::uint64_t NextChangeStamp();

  // ---- Column layout and sort mark ----------------------------------------
  // A smaller count drops the columns from n on with their cells and
  // headings; a larger one appends empty columns with empty headings. A count
  // below 3 (colour box, Id1, index) throws OutOfBoundsException.
  void SetColumnCount(std::int64_t n);
  void SetHeading(std::int64_t column, const std::string& text);
  // One entry per column joined by commas: pixels, "*" for an equal share of
  // what the fixed entries leave, "0" for a hidden column.
  const std::string& ColumnWidths() const { return widths_; }
  void SetColumnWidths(const std::string& widths);
  // The column whose heading carries the sort mark, -1 when none does (the
  // list then counts as unsorted).
  std::int64_t HeadingIndex() const { return headingIndex_; }
  void SetHeadingIndex(std::int64_t column);
  // The column by which the next sort orders the rows.
  std::int64_t SortedColumn = 1;

 private:
  // What few rows have: text in column 0 or a data column, an index cell
  // that is not a store index as this program writes it, a picture that is
  // no colour box.
  struct RowMore {
    std::vector<std::string> cells;  // by column; columns 1 and the last unused
    std::string indexText;
    std::unique_ptr<Picture> picture;
  };
  struct Row {
    std::string id1;  // column 1
    std::unique_ptr<RowMore> more;
    // The picture when it is a colour box (a fill inside a one-pixel outline,
    // what the collections put in every row): its size and two colours.
    std::uint32_t boxFill = 0, boxOutline = 0;
    std::uint16_t boxWidth = 0, boxHeight = 0;
    // The index cell when its text is a plain decimal below 2^30 without a
    // leading zero, which formatting `index` gives back exactly.
    std::uint32_t index : 30 = 0;
    std::uint32_t indexIsNumber : 1 = 0;
    std::uint32_t selected : 1 = 0;
  };
  static_assert(sizeof(void*) != 8 || sizeof(std::string) != 32 || sizeof(Row) == 56,
                "a list row keeps its few cells in 56 bytes");
  static void SetIndexCell(Row& r, const std::string& text);
  static std::vector<std::string> AllCells(const Row& r, std::size_t columns);
  static void SetAllCells(Row& r, std::vector<std::string> cells);
  Row& At(std::int64_t row);
  const Row& At(std::int64_t row) const;
  void NotifySelection();

  std::vector<std::string> headings_;
  std::vector<Row> rows_;
  std::int64_t lastAdded_ = -1;
  std::uint64_t revision_ = NextChangeStamp();
  Observer* observer_ = nullptr;
  std::string widths_ = "22,*,0";
  std::int64_t headingIndex_ = -1;
};
