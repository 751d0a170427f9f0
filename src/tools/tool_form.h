#pragma once
// The building blocks the small tool windows share: the window frame (title,
// size and resizing, background, the shared menu bar, one content area whose
// controls AnchoredLayout places by design rectangles in window coordinates)
// and the kinds of control their forms are made of, in the small system font.
#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include "platform/anchored_layout.h"
#include "platform/single_instance.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QPushButton;
class QRadioButton;
class QWidget;

namespace ToolForm {


QFont Font(int points, bool bold = false);

struct Frame {
  QString title;
  QSize size;                 // of the content area
  QColor background;          // invalid: the platform's own
  bool resizable = false;     // otherwise the window keeps its size
  bool fixedWidth = false;    // resizable in height only
  bool maximizeBox = false;
  // The smallest size of a resizable window; empty: the form's own
  // size, so every control stays whole and in view.
  QSize minimum;
};

// Sets the window up as a document window with the shared menu bar and
// returns its content area, placed by `placement` (created here).
QWidget* SetUp(QMainWindow* window, const Frame& frame, AnchoredLayout*& placement);

// Controls, each named, in the small font at 10 points unless said, placed at
// a design rectangle in window coordinates with the given anchors.
class Builder {
 public:
  explicit Builder(AnchoredLayout* placement) : placement_(placement) {}

  template <class W>
  W* Place(W* w, const QString& name, const QRect& r, Anchors a = {}) {
    Name(w, name);
    placement_->Add(w, r, a);
    return w;
  }

  QLabel* Label(QWidget* parent, const QString& name, const QString& text, const QRect& r,
                Qt::Alignment align = Qt::AlignLeft, bool bold = false, QColor colour = {});
  QLineEdit* Field(QWidget* parent, const QString& name, const QString& text, const QRect& r,
                   Qt::Alignment align = Qt::AlignLeft);
  QComboBox* Popup(QWidget* parent, const QString& name, const QStringList& items, const QRect& r, int selected = 0);
  QPushButton* Button(QWidget* parent, const QString& name, const QString& caption, const QRect& r, int points = 10,
                      bool bold = false);
  // Group captions are bold.
  QGroupBox* Group(QWidget* parent, const QString& name, const QString& caption, const QRect& r, Anchors a = {});
  QRadioButton* Radio(QWidget* parent, const QString& name, const QString& caption, const QRect& r, bool checked);

 private:
  static void Name(QWidget* w, const QString& name);
  AnchoredLayout* placement_;
};

}  // namespace ToolForm
