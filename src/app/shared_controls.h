#pragma once
// Two small shared controls: the colour well (ColorSelector) and the picture
// button (CanvasButton).
#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

// A framed rectangle with a one-pixel border and a fill colour.
class RectangleShape : public QWidget {
  Q_OBJECT
 public:
  RectangleShape(QWidget* parent, QColor fill);
  QColor FillColor() const { return fill_; }
  void SetFillColor(QColor c);
  QColor BorderColor = Qt::black;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QColor fill_;
};

// A colour well: the fill of RctColor is the colour it stands for. The window
// that places one handles its mouse-down (mouseDown) and keeps the colour.
class ColorSelector : public QWidget {
  Q_OBJECT
 public:
  explicit ColorSelector(QWidget* parent = nullptr);
  RectangleShape* Rectangle1;
  RectangleShape* RctColor;

  QColor Color() const { return RctColor->FillColor(); }
  void SetColor(QColor c) { RctColor->SetFillColor(c); }
  // The users' mouse-down pattern: the colour picker with the prompt, starting
  // at the well's colour; true with the new colour in the well when accepted.
  bool PickColor(const QString& prompt);

 signals:
  void mouseDown();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
};

// A picture button: paints its Icon at (0, 0) at the picture's own size and
// raises Action when the mouse is released after a press on it, wherever the
// release happens.
class CanvasButton : public QWidget {
  Q_OBJECT
 public:
  explicit CanvasButton(QWidget* parent = nullptr);
  QImage Icon() const { return mIcon; }
  void SetIcon(const QImage& picture);
  // The picture painted under the icon, as a canvas backdrop.
  void SetBackdrop(const QImage& picture);
  // Lets the button take the focus by Tab (never by a click, so a click
  // leaves the focus where it was) and Space press it, as a push button;
  // the focused button is framed.
  void TakeKeyboardFocus();

 signals:
  void Action();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void paintEvent(QPaintEvent*) override;

 private:
  QImage mIcon;
  QImage backdrop_;
  bool pressed_ = false;
  bool spaceDown_ = false;
};
