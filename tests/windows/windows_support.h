#pragma once
// Every window the program can open, in one table, for the tests that hold
// for all of them (reachable by the mouse, captions that fit, resizing,
// placement on a small screen, drops, the gallery). The table asks each
// window's accessor, or whatever else opens the window; a new window is
// added here by one line.
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;
class QAbstractItemView;
class WinCollection;
class Specimen;

namespace WindowsTest {

// Calls `look` with a name for what the window now shows.
using Look = std::function<void(const QString&)>;

struct WindowCase {
  QString name;
  std::function<QWidget*()> open;  // the window, made and filled with sample data; none when it did not open
  // The states beyond its pages in which the window shows other texts (each
  // export format's note, a graph on each quantity, a light source rated
  // under each method): each brought about in turn, with `look` called for
  // it. None for a window without such states.
  std::function<void(QWidget*, const Look&)> states = nullptr;
};

// A specimen of the type sampled 380..780 nm at 10 nm from a function of the wavelength.
std::shared_ptr<Specimen> Sample(const std::string& id, std::int64_t type, double (*value)(double nm));

// Starts the program as the user does (start window), with answered dialogs
// and per-user files in a test folder.
void StartProgram();
// The front collection window with sample specimens (reflective, a light
// source), its first row selected.
WinCollection* SampleCollection();
// Selects the first row (a reflective specimen) and no other.
void SelectOnlyFirstRow(WinCollection* c);
// The collection drag text of all rows of the sample collection.
QString SampleDragText();

std::vector<WindowCase> AllWindows();
// Opens a case's window and shows it with sample data (a real drop of the
// sample rows onto each list that takes drops); none when it did not open.
QWidget* Show(const WindowCase& c);
// The same for the case of that name; none when there is no such case.
QWidget* Show(const QString& name);

// The table of a test that holds for each window `applies` picks (for every
// window without it): the column "index" into AllWindows() and a row named
// after each window. `applies` is asked of the window as Show opens it, in a
// pass of its own; a window that does not open keeps its row, so that the
// test fails on it.
void AddWindowRows(const std::function<bool(QWidget*)>& applies = nullptr);
// The window of the row at `index` of that table, as Show opens it.
QWidget* ShowRow(int index);

// Calls `look` for the window as opened ("as opened"), then for each of the
// case's states.
void ForEachState(const WindowCase& c, QWidget* w, const Look& look);

// The window's controls a user acts on: visible, enabled buttons, fields,
// popups, lists, sliders, check and radio boxes, picture buttons.
QList<QWidget*> Controls(QWidget* window);
// Its lists that take a dragged text from elsewhere (whose viewport accepts
// the drag).
QList<QAbstractItemView*> DropLists(QWidget* window);
// A drag of `text` entering, moving over and dropped on the list's viewport,
// as the window system delivers it; true when the list accepted the drop.
bool DropThroughViewport(QAbstractItemView* list, const QString& text);

// Presses Tab from `first` until the focus comes back or leaves the window
// (or `limit` presses); the widgets the focus visited, in order.
QList<QWidget*> TabWalk(QWidget* first, int limit = 120);

// Shows the window and makes it the active, front window, as a click on it
// does: the keyboard focus and the menus' front window are then its own.
// Returns whether the window became active.
[[nodiscard]] bool Activate(QWidget* w);
// The window's title, class, frame and minimum size, for a failure's message.
QString Where(const QWidget* w, const QRect& frame);
// Lets posted events (layout, paint, deferred deletes) run.
void Settle();
// Closes every window but the start window and the sample collection.
void CloseWindows();

}  // namespace WindowsTest
