/*
 * Builds the chart windows' controls at designed rectangles and runs their shared steps for
 * opening, saving, closing and drawing a preview. NewContent makes the central widget, and the
 * Form methods then create controls and pass them through Place, which names them, settles their
 * font and hands them to the layout. Tab and Return in a patch cell go from the list's delegate to
 * a callback of the window once the typed text is committed. CloseCheck and QuitCheck rest on one
 * decision but report it with opposite signs. SaveChartFile and OpenChartFile show a message when
 * the file fails and stay silent when the user cancels.
 */
#include "measure/chart_form.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QToolButton>

#include "app/app_qt.h"
#include "app/file_types.h"
#include "platform/multi_column_list.h"
#include "platform/number_format.h"
#include "platform/spell_text_edit.h"
#include "platform/text.h"

namespace ChartForm {

namespace {

// Shared by the content's palette and the preview's fill, so the empty part of a preview blends
// into the window.
const QColor kBackground(204, 204, 204);

// The patch list's cells: grid lines around each, and the editor's Tab and
// Return handed to the window.
class PatchCellDelegate : public ListCellDelegate {
 public:
  PatchCellDelegate(QObject* parent, std::function<bool(int, int, int)> keyDown)
      : ListCellDelegate(parent), keyDown_(std::move(keyDown)) {}

  // The event filter is given only the editor, so the cell's row and column travel with it as
  // dynamic properties.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (editor) {
      editor->setProperty("row", index.row());
      editor->setProperty("column", index.column());
    }
    return editor;
  }

  // Draws just the right and bottom edges; the neighbours above and to the left supply the other
  // two, so no line is doubled.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    ListCellDelegate::paint(painter, option, index);
    painter->save();
    painter->setPen(QColor(192, 192, 192));
    const QRect r = option.rect;
    painter->drawLine(r.topRight(), r.bottomRight());
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->restore();
  }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* editor = qobject_cast<QWidget*>(object);
    // An empty callback must not be called, as std::function would throw; without one these keys
    // get Qt's usual handling.
    if (editor && event->type() == QEvent::KeyPress && keyDown_) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Row and column are read first, because the editor may be on its way to deletion once
        // closeEditor is emitted.
        const int row = editor->property("row").toInt(), column = editor->property("column").toInt();
        // The text stays as typed; then the window may open the next cell.
        emit commitData(editor);
        // NoHint stops the view from opening a neighbouring cell itself; that choice belongs to
        // the callback.
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        keyDown_(row, column, key);
        return true;
      }
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

 private:
  std::function<bool(int, int, int)> keyDown_;
};

}  // namespace

QFont SmallFont(int points, bool bold) {
  // The form's sizes are the framework's points, which are pixels on screen.
  QFont f;
  f.setPixelSize(points);
  f.setBold(bold);
  return f;
}

// The window owns the content through setCentralWidget. With fixed set the size holds for good;
// otherwise it is just a starting size that the window's layout may change.
QWidget* NewContent(QMainWindow* window, QSize size, bool fixed) {
  auto* content = new QWidget(window);
  content->setObjectName(QStringLiteral("Content"));
  content->setAutoFillBackground(true);
  QPalette pal = content->palette();
  pal.setColor(QPalette::Window, kBackground);
  content->setPalette(pal);
  content->setFont(SmallFont(10));
  if (fixed)
    content->setFixedSize(size);
  else
    content->resize(size);
  window->setCentralWidget(content);
  return content;
}

// A font set on the control before this call is kept, which is how bold captions survive; any
// other control gets the plain 10-pixel font.
void Form::Place(QWidget* w, const char* name, QRect r, Anchors a) {
  w->setObjectName(QString::fromLatin1(name));
  // Each control takes the form's font itself: a group's bold caption font
  // must not reach the controls inside it.
  if (!w->testAttribute(Qt::WA_SetFont)) w->setFont(SmallFont(10));
  layout->Add(w, r, a);
}

QGroupBox* Form::Group(const char* name, const char* title, QRect r, Anchors a) {
  auto* g = new QGroupBox(QString::fromUtf8(title), content);
  g->setFont(SmallFont(10, true));
  Place(g, name, r, a);
  return g;
}

QPushButton* Form::Button(QWidget* parent, const char* name, const char* caption, QRect r, Anchors a) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setAutoDefault(false);
  Place(b, name, r, a);
  return b;
}

QLineEdit* Form::Field(QWidget* parent, const char* name, const char* text, QRect r, Anchors a) {
  auto* f = new QLineEdit(QString::fromUtf8(text), parent);
  Place(f, name, r, a);
  return f;
}

QLabel* Form::Label(QWidget* parent, const char* name, const char* text, QRect r, Qt::Alignment align, bool bold,
                    Anchors a) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  l->setAlignment(align | Qt::AlignVCenter);
  if (bold) l->setFont(SmallFont(10, true));
  Place(l, name, r, a);
  return l;
}

QComboBox* Form::Combo(QWidget* parent, const char* name, const QStringList& items, bool editable, QRect r,
                       Anchors a) {
  auto* c = new QComboBox(parent);
  c->setEditable(editable);
  c->addItems(items);
  if (editable) {
    // Without a completer the typed text is left alone instead of being extended to a matching
    // item.
    c->setCompleter(nullptr);
    c->setInsertPolicy(QComboBox::NoInsert);  // a typed text is used, never added to the items
  }
  c->setCurrentIndex(0);
  Place(c, name, r, a);
  return c;
}

QPlainTextEdit* Form::TextArea(QWidget* parent, const char* name, QRect r) {
  auto* t = new Platform::SpellTextEdit(parent);
  t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Tab moves on to the next control instead of entering a TAB, which separates fields in the
  // chart file and would be written as a blank.
  t->setTabChangesFocus(true);
  Place(t, name, r);
  return t;
}

QToolButton* Form::Bevel(QWidget* parent, const char* name, const QImage& picture, QRect r, bool pressed) {
  auto* b = new QToolButton(parent);
  b->setCheckable(true);
  b->setChecked(pressed);
  // A click leaves the keyboard focus where it was, so toggling the button does not end the
  // editing of a field.
  b->setFocusPolicy(Qt::NoFocus);
  b->setIcon(QIcon(QPixmap::fromImage(picture)));
  // Leaves 3 pixels around the picture on each side: a 32 x 32 button shows a 26 x 26 icon.
  b->setIconSize(QSize(r.width() - 6, r.height() - 6));
  Place(b, name, r);
  return b;
}

// Splits the rectangle between bar and pages: 200 high at y 40 gives the bar 40 to 61 and the
// pages 178 pixels from 62. Page n belongs to caption n, and both start at the first.
TabPanel Form::Tabs(const char* name, const QStringList& captions, QRect r) {
  TabPanel t;
  t.bar = new QTabBar(content);
  for (const QString& c : captions) t.bar->addTab(c);
  t.bar->setDrawBase(true);
  const int barHeight = 22;
  Place(t.bar, name, QRect(r.x(), r.y(), r.width(), barHeight));
  // The joined name is a temporary that lasts until this call ends, which is enough because Place
  // copies it into a QString.
  t.pages = Pages(content, (QByteArray(name) + "Pages").constData(), static_cast<int>(captions.size()),
                  QRect(r.x(), r.y() + barHeight, r.width(), r.height() - barHeight));
  t.pages->setFrameShape(QFrame::NoFrame);
  QObject::connect(t.bar, &QTabBar::currentChanged, t.pages, &QStackedWidget::setCurrentIndex);
  return t;
}

QStackedWidget* Form::Pages(QWidget* parent, const char* name, int pages, QRect r) {
  auto* s = new QStackedWidget(parent);
  s->setFrameShape(QFrame::NoFrame);  // pages at the panel's corner, so their controls land where designed
  for (int i = 0; i < pages; ++i) s->addWidget(new QWidget(s));
  Place(s, name, r);
  // The pages take the panel's size now: their controls are placed by
  // mapping through them before the panel is first laid out.
  for (int i = 0; i < pages; ++i) s->widget(i)->setGeometry(0, 0, r.width(), r.height());
  return s;
}

MultiColumnList* Form::PatchList(QWidget* parent, const char* name, QRect r, Anchors a) {
  auto* l = new MultiColumnList(parent);
  l->setRootIsDecorated(false);
  // The view opens no editor by itself; the window has to start each edit.
  l->setEditTriggers(QAbstractItemView::NoEditTriggers);
  l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  l->header()->setSectionResizeMode(QHeaderView::Fixed);
  l->header()->setSectionsClickable(false);
  l->DragWithinOnly = true;
  Place(l, name, r, a);
  return l;
}

// A view does not own its delegate, so the list is made its parent and deletes it. The callback
// receives row, column and Qt key code, and whatever it captures must outlive the list.
void CellEditorKeys(MultiColumnList* list, std::function<bool(int, int, int)> keyDown) {
  list->setItemDelegate(new PatchCellDelegate(list, std::move(keyDown)));
}

// Takes up to four digits, then optionally the decimal mark and up to three more: "1234.567", ".5"
// and "12." pass with a point as mark, "12345" does not. The mark is escaped since a bare point
// would match any character, and it is read once, when the validator is made. Empty text and "0"
// pass too, so a size still needs its own check.
QValidator* LengthValidator(QObject* parent) {
  const QString decimal = QRegularExpression::escape(Platform::CurrentNumberFormat().decimal);
  return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}(%1[0-9]{0,3})?").arg(decimal)),
                                         parent);
}

// With digits 3, "", "7" and "007" pass, while "1000" and "-1" are refused.
QValidator* DigitsValidator(QObject* parent, int digits) {
  return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digits)), parent);
}

// False when the window is deactivated or a popup opens, since the field is then still the one
// being edited. Focus moved by code counts as leaving.
bool LeftByUser(const QFocusEvent* event) {
  return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

namespace {
QuestionRequest SavePrompt(const QString& message) {
  QuestionRequest q;
  q.message = message;
  q.explanation = QStringLiteral("Your changes will be lost if you do not save them.");
  q.actionCaption = QStringLiteral("Save...");
  q.cancelCaption = QStringLiteral("Cancel");
  q.alternateCaption = QStringLiteral("Do Not Save");
  return q;
}
}  // namespace

QuestionRequest DonePrompt(const QString& chartName) {
  return SavePrompt(QStringLiteral("Do you want to save the changes you made in the chart \"") + chartName +
                    QStringLiteral("\"?"));
}

QuestionRequest ClosePrompt() { return SavePrompt(QStringLiteral("Do you want to save the changes you made to the chart?")); }

namespace {
DialogButton AskToSave(QWidget* window, QuestionRequest prompt) {
  prompt.parent = window;
  return Dialogs::instance().Ask(prompt);
}
}  // namespace

// Save and Do Not Save both go on to close(), while Cancel returns before it. close() sends a
// close event, so the window's handler can still keep it open.
void DoneCheck(QWidget* window, const QString& chartName, bool modified, const std::function<void()>& save,
               const std::function<void()>& discard) {
  if (modified) {
    switch (AskToSave(window, DonePrompt(chartName))) {
      case DialogButton::Action:
        save();
        break;
      case DialogButton::Alternate:
        discard();
        break;
      case DialogButton::Cancel:
        return;
    }
  }
  window->close();
}

namespace {
CloseAnswer AskBeforeClosing(QWidget* window, bool modified, const std::function<bool()>& save) {
  if (!modified) return CloseAnswer::Go;
  switch (AskToSave(window, ClosePrompt())) {
    case DialogButton::Action:
      // A save that reports false, as SaveChartFile does when cancelled or failed, keeps the
      // window open so the changes are not lost.
      return save() ? CloseAnswer::Go : CloseAnswer::Keep;
    case DialogButton::Alternate:
      return CloseAnswer::Discard;
    case DialogButton::Cancel:
      return CloseAnswer::Keep;
  }
  return CloseAnswer::Keep;
}
}  // namespace

// True means the window must stay open, the reverse of QuitCheck. The discard callback runs just
// for Do Not Save.
bool CloseCheck(QWidget* window, bool modified, const std::function<bool()>& save,
                const std::function<void()>& discard) {
  switch (AskBeforeClosing(window, modified, save)) {
    case CloseAnswer::Go:
      return false;
    case CloseAnswer::Discard:
      discard();
      return false;
    case CloseAnswer::Keep:
      return true;
  }
  return true;
}

// True means quitting may go on. Do Not Save also gives true, but nothing is discarded here.
bool QuitCheck(QWidget* window, bool modified, const std::function<bool()>& save) {
  return AskBeforeClosing(window, modified, save) != CloseAnswer::Keep;
}

void PaintPreview(QPainter& g, QWidget* canvas, const ChartDefinition::Preview& p) {
  // Filled before the drawn test, so a chart that cannot be shown clears the previous picture.
  g.fillRect(canvas->rect(), kBackground);
  if (!p.drawn) return;
  g.setPen(QPen(Qt::black, 1));
  // A rectangle of w x h pixels covers x to x + w - 1, as the outline does.
  auto outline = [&g](const ChartDefinition::PixelRect& r) {
    // drawRect with a 1-pixel pen reaches one pixel past the size: x 10 and w 5 would end at 15,
    // so the rectangle shrinks by one to end at 14.
    if (r.w > 0 && r.h > 0) g.drawRect(QRect(r.x, r.y, r.w, r.h).adjusted(0, 0, -1, -1));
  };
  for (const ChartDefinition::PixelRect& r : p.patches) {
    g.fillRect(QRect(r.x, r.y, r.w, r.h), Qt::white);
    outline(r);
  }
  // The chart's outline comes last, over the patches, and must have no brush or it would cover
  // them.
  g.setBrush(Qt::NoBrush);
  outline(p.outline);
}

// True only once the file is written, so a caller can clear its modified mark on true and may pass
// this as the save step of a closing check.
bool SaveChartFile(QWidget* window, const QString& chartName, const ChartFile::Chart& chart) {
  FileRequest request;
  request.title = QStringLiteral("Save Chart");
  request.filter = FileTypes::TextSaveFilter();
  request.name = chartName + QStringLiteral(".txt");
  request.parent = window;
  const QString path = Dialogs::instance().SaveFile(request);
  if (path.isEmpty()) return false;
  QString error;
  if (!ChartFile::WriteFile(path, chart, &error)) {
    Dialogs::instance().MsgBox(Platform::SaveFailedMessage(QString::fromLatin1(ChartFile::kCannotWrite), error),
                               window);
    return false;
  }
  return true;
}

std::optional<ChartFile::Chart> OpenChartFile(QWidget* window, ChartFile::ChartType type) {
  const QString path = FileTypes::AskOpenChart(window);
  if (path.isEmpty()) return std::nullopt;
  // The Definition reader lets a user open a faulty chart to mend it, so cells and sizes may be
  // empty or not numbers, and Holds tells which keys the file had.
  ChartFile::ReadResult read = ChartFile::ReadFile(path, type, ChartFile::Reader::Definition);
  if (read.status != ChartFile::ReadStatus::Ok) {
    Dialogs::instance().MsgBox(read.message, window);
    return std::nullopt;
  }
  // A member of a local is not moved implicitly on return; without the move all rows would be
  // copied.
  return std::move(read.chart);
}

}  // namespace ChartForm
