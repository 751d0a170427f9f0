#pragma once
// The small pair of up and down arrows (13 x 21) beside a number field. They
// never take the focus, so stepping a value does not end the field's editing.
#include <QWidget>

class QToolButton;

class UpDownArrows : public QWidget {
  Q_OBJECT
 public:
  explicit UpDownArrows(QWidget* parent = nullptr);
  QToolButton* UpButton;
  QToolButton* DownButton;
 signals:
  void Up();
  void Down();
};
