#pragma once
// What every window gets from the form-building code on this platform, so no
// window has to care:
//   - Text that fits. Forms give each control a design rectangle and a font
//     size; this platform's fonts are wider than the ones the rectangles were
//     drawn for. A caption that does not fit its control first takes free
//     room beside it (the way its text runs, inside its parent, over no
//     sibling it did not cover already, a space short of a label on its
//     row: a caption's text and its neighbour's never run together); a
//     caption keeps a space of its font inside the frame it stands in (a
//     group box's, or the border a framed widget keeps out of its contents
//     margins), and one whose rectangle reaches into that space gives way,
//     as to a neighbour; what
//     still does not fit is drawn in a smaller font, one pixel at a time,
//     down to kFloorPixels; only when even that is too wide is it elided,
//     with the whole text as the control's tool tip. A caption that shows a
//     number is never elided (its first digits would read as another
//     number): it shows "###" instead, with the whole number as its tip.
//     Labels, push, tool, check and radio buttons, group
//     box titles and popups (their current text) follow the rule, also when
//     their text changes later; a field (line edit) may get a smaller font
//     for its text, never a cut one: a text too long for it even at
//     kFloorPixels takes free room beside it, and a number that has no room
//     even then is covered by "###" while the field is not being edited,
//     with the number as the field's tip; a popup's items are never cut; a
//     tab bar's font shrinks until its tabs fit, then its tabs elide with
//     tips. Only the fixed rectangles of forms are fitted: a label that
//     wraps, a control a layout sizes (a dialog's message) and the texts of
//     the system's dialogs are never shrunk or cut (a note a window lays in
//     a fixed room over a drawing asks for shrinking itself: FitWrapped).
//   - Windows that stay on the screen. A window about to be shown is put
//     inside the available area of its screen; a window larger than that area
//     opens at the area's size and its minimum size never exceeds it. The
//     window system frames a window only some time after it is shown: until
//     then its frame is a guess, and the window is put inside again with its
//     own frame once it stands framed on the screen, wherever the program or
//     the window system placed it.
// Both are applied by one application-wide watcher (Install), which the
// anchored layout installs with the first form it builds.
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

class QFont;
class QLabel;
class QWidget;

namespace FormFit {

// The smallest font, in pixels, the rule shrinks a caption to.
constexpr int kFloorPixels = 9;

// The controls whose caption the rule fits (plain text only, in a fixed
// design rectangle).
bool Handles(const QWidget* control);
// The control's caption as the program set it (before any elision).
QString FullText(const QWidget* control);
// The caption as shown (a field's cover, while it covers the text).
QString ShownText(const QWidget* control);
// The room, in pixels, the control gives its caption, and the size the
// caption needs at the control's current font.
QSize TextRoom(const QWidget* control);
QSize TextNeeds(const QWidget* control);
// True when the caption is shown whole: not shortened (but for the part
// SetCaption allows), and inside its room at the control's font (a field's
// text too, with none of it scrolled out of view).
bool Fits(const QWidget* control);

// Sets a label's or button's caption `before` + `shortenable` + `after`, of
// which only `shortenable` may be cut (a patch's name in a sentence that
// says why a run stopped): where the rule would elide the caption, it
// shortens that part from its end instead, down to an ellipsis, and the rest
// reads whole. Such a caption fits when nothing else of it is cut. Only
// should the rest not fit even then is the caption elided as any other.
// A text set later in the ordinary way is fitted as any other.
void SetCaption(QWidget* control, const QString& before, const QString& shortenable, const QString& after);

// A label that wraps and stands in a fixed room over a drawing (a note that
// says why a map shows nothing): the rule for captions, line by line, and
// never cut. Its lines are broken at blanks in `design` when they fit the
// room there; else in a smaller font, a pixel at a time down to
// kFloorPixels; else, at kFloorPixels, broken inside words too (a line end
// put where a word is broken). Sets the label's font and text and returns
// the size the label takes at the room's width; nothing when the whole text
// needs more room even so (the label is left as set, for the caller to
// hide: shown, it would run over what lies beside the room).
std::optional<QSize> FitWrapped(QLabel* label, const QString& text, const QFont& design, QSize room);

// Applies the rule to one control now, or to every control of a window.
void FitControl(QWidget* control);
void FitWindow(QWidget* window);

// The frame the window system puts around a top-level window (left, top,
// right, bottom). A window is framed only once the window system has shown
// it; until then the frame of a window of its class already framed stands
// for it (a window manager frames windows of one kind alike), else that of a
// window of its type, else a title bar of the style's height. None for a
// frameless window.
QMargins FrameMargins(const QWidget* window);
// The rectangle a top-level window covers on the screen, frame and all: its
// own rectangle with FrameMargins around it. The widget's own
// frameGeometry() may have taken in no frame for good (a window the window
// manager framed long after the program placed it).
QRect FrameRect(const QWidget* window);
// Puts a top-level window so that its frame (`frame` around it, as
// FrameMargins gives it) has its top left corner at `at`. A window the window
// system has not framed yet is watched until it stands framed where it was
// put; should its frame then leave `area`, the window is moved back inside.
// While the watch lasts, the window has a child object named "FrameWatch".
void PlaceFrameAt(QWidget* window, QPoint at, const QMargins& frame, const QRect& area);

// Moves a top-level window as QWidget::move does (its frame's top left
// corner to `at`) and keeps it whole on its screen as a window being shown
// is kept: one shown already is put inside the available area at once,
// frame and all (watched until it stands framed, as PlaceFrameAt does); a
// hidden one is put inside when it is shown.
void MoveInside(QWidget* window, QPoint at);

// Keeps a top-level window inside `area`: caps its minimum size at the area,
// shrinks it to the area when larger, and moves it inside. `frame` is the
// window's frame margins (frame size minus content size).
void KeepInside(QWidget* window, const QRect& area, QSize frame);
// The available area of the screen a window opens on.
QRect AvailableArea(const QWidget* window);
// Pure placement: the top left corner that puts a frame of `size` at `at`
// inside `area` (pushed back from the right and bottom edges first, then from
// the left and top ones, so the title bar stays reachable).
QPoint InsidePosition(QPoint at, QSize size, const QRect& area);
// Pure placement, the one centring rule: the top left corner of a frame of
// `size` centred on the frame `over` (each offset halved and truncated toward
// zero), kept inside `area` (InsidePosition). A window centred on the screen
// passes the area itself as `over`.
QPoint CentredPosition(const QRect& over, QSize size, const QRect& area);
// Pure placement: the top left corner of a frame of `size` beside the frame
// `owner`, `gap` pixels from it and top in line with it: on its right when
// there is room, else on its left, else against the screen edge on the side
// with more room; always inside `area` (InsidePosition) when it fits there.
QPoint BesidePosition(const QRect& owner, QSize size, const QRect& area, int gap);

// Installs the application-wide watcher (once; needs a QApplication).
void Install();

}  // namespace FormFit
