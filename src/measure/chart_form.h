#pragma once
// What the three chart definition windows share of their forms and their
// file dialogs: controls made and placed by their design rectangles, the
// length and digit validators, Return pressing the window's "+", the patch
// list's in-place editor keys, the save prompts, the preview drawing, and
// saving and opening a chart file with the file's own messages.
#include <QList>
#include <QRect>
#include <QStringList>
#include <functional>
#include <optional>

#include "measure/chart_definition.h"
#include "measure/chart_file.h"
#include "platform/anchored_layout.h"
#include "platform/dialogs.h"

class MultiColumnList;
class QComboBox;
class QFocusEvent;
class QFont;
class QGroupBox;
class QImage;
class QLabel;
class QLineEdit;
class QMainWindow;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QValidator;

namespace ChartForm {

// The window's content area: grey (204, 204, 204), the small 10-point font
// (a point of the form is a pixel, as the other forms take it).
// A fixed content keeps the window at that size.
QWidget* NewContent(QMainWindow* window, QSize size, bool fixed = true);
QFont SmallFont(int points, bool bold = false);

struct TabPanel {
  QTabBar* bar = nullptr;
  QStackedWidget* pages = nullptr;
};

// Controls named and placed at design rectangles in window coordinates.
struct Form {
  AnchoredLayout* layout;
  QWidget* content;

  void Place(QWidget* w, const char* name, QRect r, Anchors a = {});
  QGroupBox* Group(const char* name, const char* title, QRect r, Anchors a = {});
  QPushButton* Button(QWidget* parent, const char* name, const char* caption, QRect r, Anchors a = {});
  QLineEdit* Field(QWidget* parent, const char* name, const char* text, QRect r, Anchors a = {});
  QLabel* Label(QWidget* parent, const char* name, const char* text, QRect r, Qt::Alignment align,
                bool bold = false, Anchors a = {});
  QComboBox* Combo(QWidget* parent, const char* name, const QStringList& items, bool editable, QRect r,
                   Anchors a = {});
  // A multi-line plain-text area with spell checking for descriptions:
  // vertical scroll bar, Tab moves on.
  QPlainTextEdit* TextArea(QWidget* parent, const char* name, QRect r);
  // A checkable tool button with a picture, taking no focus; its handler
  // sets its pressed state.
  QToolButton* Bevel(QWidget* parent, const char* name, const QImage& picture, QRect r, bool pressed);
  // Tabs over pages, one page per caption; `r` holds both.
  TabPanel Tabs(const char* name, const QStringList& captions, QRect r);
  // A page panel (no tabs) of `pages` pages.
  QStackedWidget* Pages(QWidget* parent, const char* name, int pages, QRect r);
  // The patch list: several rows selectable, rows reordered by dragging
  // within it, fixed column widths, grid lines, cells edited only when the
  // program opens them.
  MultiColumnList* PatchList(QWidget* parent, const char* name, QRect r, Anchors a = {});
};

// Tab and Return in a cell's in-place editor: the text is kept, the editor
// closed, and keyDown(row, column, key) may open the next one.
void CellEditorKeys(MultiColumnList* list, std::function<bool(int row, int column, int key)> keyDown);

// "9999.999" with the system's decimal character, and up to `digits` digits.
QValidator* LengthValidator(QObject* parent);
QValidator* DigitsValidator(QObject* parent, int digits);

// A focus loss the user caused (not a window or popup taking the focus).
bool LeftByUser(const QFocusEvent* event);

// The save prompts: Done names the chart, closing does not.
QuestionRequest DonePrompt(const QString& chartName);
QuestionRequest ClosePrompt();

// Done: while the chart is modified asks "Save...", "Cancel" or "Do Not
// Save"; "Save..." runs `save` and "Do Not Save" `discard`, and both then
// close the window, whose close check asks again when nothing was written.
void DoneCheck(QWidget* window, const QString& chartName, bool modified, const std::function<void()>& save,
               const std::function<void()>& discard);
// The close check, true to keep the window open (which also stops a quit).
// `save` runs "Save..." and says whether the window may close: a cancelled
// file dialog or a failed write must not lose the chart.
bool CloseCheck(QWidget* window, bool modified, const std::function<bool()>& save,
                const std::function<void()>& discard);
// The close check's question for a quit: asked and saved alike, but "Do Not
// Save" lets nothing go yet (another window may still stop the quit). True
// when the quit may go on.
bool QuitCheck(QWidget* window, bool modified, const std::function<bool()>& save);

// The preview: cleared, each patch white outlined in black, then the chart's
// outline, all in pixels of the canvas.
void PaintPreview(QPainter& g, QWidget* canvas, const ChartDefinition::Preview& preview);

// Asks for a file (proposing the chart name and ".txt") and writes the chart;
// true when the file was written. A failure shows the file's message.
bool SaveChartFile(QWidget* window, const QString& chartName, const ChartFile::Chart& chart);
// Asks for a file and reads it as the window's chart type, as the
// definition windows read it (ChartFile::Reader::Definition); none when the
// dialog was cancelled, the file is missing, or the file was refused (its
// message shown), so the window keeps its chart.
std::optional<ChartFile::Chart> OpenChartFile(QWidget* window, ChartFile::ChartType type);

}  // namespace ChartForm
