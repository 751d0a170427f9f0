#pragma once
// The multi-column list of the program's windows: rows that move when sorted
// (saving, exporting and dragging walk rows in display order), a hidden last
// column, a picture per row, alternating white and light grey rows, sorting
// left to the owner (Qt's automatic sorting stays off: it would re-sort on
// every cell write), drags that carry text and always copy, dropped text
// handed to the owner, and reordering by dragging inside the list reported
// to the owner, who moves the rows.
#include <QIcon>
#include <QString>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "colour/picture.h"

// How the list draws a cell. A text too wide for its cell is elided, but a
// number is never cut inside (its first digits would read as another
// number): it is shown rounded to the decimals that fit, or as "###" when
// not even its whole part fits, and its whole text is the cell's tip. A
// column the list holds texts in (MultiColumnList::SetTextColumn) shows
// every cell as a text, however much it looks like a number. A list's own
// delegate derives from this one to keep that.
class ListCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;
  // The text a cell shows, for an option its text, font and rectangle are set in.
  static QString ShownText(const QStyleOptionViewItem& option);
  // The margin the style keeps between a cell's text and each side of the
  // cell, in the view `view` (null: the application's style).
  static int TextMargin(const QWidget* view);
};

class MultiColumnList : public QTreeWidget {
  Q_OBJECT
 public:
  explicit MultiColumnList(QWidget* parent = nullptr);

  // Widths as "22,*,0": pixels, or "*" for a share of the width left over.
  void SetColumnWidths(const QString& widths);
  QString ColumnWidths() const { return widths_; }
  void SetHeadings(const QStringList& headings);
  // A column of texts that may look like numbers (identifiers, names): "123456"
  // there is a name, shown as typed and elided as any text, never rounded.
  // The cells of every other column that read as a number are numbers.
  void SetTextColumn(int column, bool text = true);
  bool HoldsNumbers(int column) const;

  // Puts the top-level rows into a new order: order[i] is the old row that
  // becomes row i. The items themselves move; nothing is rebuilt.
  void MoveRows(const std::vector<std::int64_t>& order);

  // Sort mark of the headings; column -1 clears it.
  void SetSortMark(int column, bool ascending);
  // The column whose heading carries the sort mark, -1 for none.
  int SortMarkColumn() const { return sortColumn_; }

  // Moves the selected rows, in their order, before row `target` (-1 or a
  // row past the end: to the end); the other rows keep their order.
  void MoveSelectedRowsBefore(int target);

  // Selects exactly the top-level rows marked in `selected` (rows past its
  // end are deselected) in one change of the selection model, however many
  // rows there are.
  void SelectRows(const std::vector<bool>& selected);

  // A row picture as an icon (a null icon for an empty picture), drawn as it
  // is in every state (a selected row's too). Rows of one colour share one
  // icon, so a long list converts each distinct picture once.
  QIcon PictureIcon(const Picture& picture) { return PictureIcon(picture, PictureKey(picture)); }
  QIcon PictureIcon(const Picture& picture, std::uint64_t key);
  // A hash of the picture's size and pixels, to tell whether a row's picture changed.
  static std::uint64_t PictureKey(const Picture& picture);

  // Owner's hooks; each may be empty.
  std::function<QString()> DragText;                         // text of a drag of the selected rows
  std::function<void(const QString&)> DropText;              // text dropped from elsewhere
  std::function<void(int targetRow)> ReorderRows;            // own rows dropped before targetRow (-1: at the end)
  // A heading was clicked: the list's rows are to be sorted by that column.
  // A list without it does not sort, and its headings show no sort mark.
  std::function<void(int column, bool ascending)> SortColumn;
  std::function<bool(int key, const QString& text)> KeyDown;   // true: the key was consumed
  std::function<void()> DoubleClick;
  // Rows are dragged only to reorder them within this list: the drag carries
  // no text, so nothing else takes it (DragText is then not used).
  bool DragWithinOnly = false;
  // The frame is drawn in the highlight colour while the list has the
  // keyboard focus (the toolkit's own frame shows no focus).
  bool FocusRing = false;

  static constexpr QRgb kEvenRow = 0xFFFFFFFF;
  static constexpr QRgb kOddRow = 0xFFF8F8F8;

 protected:
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void startDrag(Qt::DropActions supportedActions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  bool Acceptable(const QDropEvent* event) const;
  void ApplyWidths();
  void HeadingClicked(int column);
  QString widths_ = QStringLiteral("*");
  std::vector<bool> textColumns_;
  int sortColumn_ = -1;
  std::vector<bool> ascending_;
  struct CachedIcon {
    Picture picture;  // compared in full on a hit, so a hash collision never shows a wrong icon
    QIcon icon;
  };
  std::unordered_map<std::uint64_t, CachedIcon> icons_;
};
