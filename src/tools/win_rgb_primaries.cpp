/*
 * Builds the "Custom RGB" form and answers a failed value with a beep. The constructor places the
 * controls, fills the fields with starting numbers, puts this window as an event filter on the
 * nine fields and shows itself. From then on eventFilter turns each real loss of focus into one of
 * two checks, FldGamma_LostFocus for the gamma and FldRx_LostFocus for the other eight. A failed
 * check changes neither the text nor the focus, so the user can go on with the value as typed.
 */
#include "tools/win_rgb_primaries.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/beep.h"
#include "platform/number_format.h"
#include "tools/tool_form.h"

WinRGBPrimaries::WinRGBPrimaries(QWidget* parent) : QMainWindow(parent) {
  QWidget* c =
      ToolForm::SetUp(this, {QStringLiteral("Custom RGB"), QSize(200, 221), QColor(255, 255, 255), false, false, false, {}},
                      Placement);
  ToolForm::Builder b(Placement);
  const Qt::Alignment right = Qt::AlignRight;
  StaticText7 = b.Label(c, QStringLiteral("StaticText7"), QStringLiteral("x"), {70, 8, 55, 18}, Qt::AlignHCenter, true);
  StaticText6 = b.Label(c, QStringLiteral("StaticText6"), QStringLiteral("y"), {132, 8, 55, 18}, Qt::AlignHCenter, true);
  // Makes one line of the form: a coloured label and its x and y fields at height y. The controls
  // come back through the three reference parameters, which are the window's own members in the
  // calls below.
  auto row = [&](const char* labelName, const char* text, QColor colour, const char* xName, const char* yName, int y,
                 QLabel*& label, QLineEdit*& fx, QLineEdit*& fy) {
    label = b.Label(c, QString::fromLatin1(labelName), QString::fromLatin1(text), {4, y, 62, 22}, right, true, colour);
    // In the system's number format, which the fields' checks read.
    fx = b.Field(c, QString::fromLatin1(xName), Platform::Format(0.0, u"0.0000"), {70, y, 55, 22});
    fy = b.Field(c, QString::fromLatin1(yName), Platform::Format(0.0, u"0.0000"), {132, y, 55, 22});
  };
  row("StaticText5", "Red:", QColor(239, 0, 0), "FldRx", "FldRy", 30, StaticText5, FldRx, FldRy);
  row("StaticText4", "Green:", QColor(0, 192, 0), "FldGx", "FldGy", 58, StaticText4, FldGx, FldGy);
  row("StaticText3", "Blue:", QColor(0, 0, 255), "FldBx", "FldBy", 86, StaticText3, FldBx, FldBy);
  row("StaticText2", "White:", QColor(0, 0, 0), "FldWx", "FldWy", 114, StaticText2, FldWx, FldWy);
  Separator1 = b.Place(new QFrame(c), QStringLiteral("Separator1"), {8, 144, 184, 4});
  Separator1->setFrameShape(QFrame::HLine);
  Separator1->setFrameShadow(QFrame::Sunken);
  StaticText1 = b.Label(c, QStringLiteral("StaticText1"), QStringLiteral("Gamma:"), {30, 156, 62, 22}, right, true,
                        QColor(0, 0, 0));
  FldGamma = b.Field(c, QStringLiteral("FldGamma"), Platform::Format(2.2, u"0.0"), {98, 156, 55, 22}, Qt::AlignRight);
  BtnDone = b.Button(c, QStringLiteral("BtnDone"), QStringLiteral("Done"), {60, 190, 80, 24});
  Placement->Apply();
  // Tab goes from the blue y field to Done and only then to the white point and the gamma. The
  // pairs are linked from first to last, because setTabOrder puts its second widget directly after
  // its first.
  QWidget* order[] = {FldRx, FldRy, FldGx, FldGy, FldBx, FldBy, BtnDone, FldWx, FldWy, FldGamma};
  for (std::size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
  for (QLineEdit* f : {FldRx, FldRy, FldGx, FldGy, FldBx, FldBy, FldWx, FldWy, FldGamma}) f->installEventFilter(this);
  // A Done that did nothing would be a dead button: it closes the dialog.
  connect(BtnDone, &QPushButton::clicked, this, [this] { close(); });
  show();
}

// Only zero fails. The fields start as a formatted 0, so leaving one untouched already beeps,
// while 0.3127 passes.
bool WinRGBPrimaries::ChromaticityPasses(const QString& text) { return Platform::TextToNumber(text) != 0; }
// Unlike a chromaticity, a negative number fails here too: 2.2 passes, 0 and -1 beep.
bool WinRGBPrimaries::GammaPasses(const QString& text) { return Platform::TextToNumber(text) > 0; }

void WinRGBPrimaries::FldRx_LostFocus(QLineEdit* field) {
  if (!ChromaticityPasses(field->text())) Platform::Beep();
}

void WinRGBPrimaries::FldGamma_LostFocus() {
  if (!GammaPasses(FldGamma->text())) Platform::Beep();
}

bool WinRGBPrimaries::eventFilter(QObject* watched, QEvent* event) {
  // Focus that leaves with the whole window (another window activated, a
  // menu opened) has not left the field.
  if (event->type() == QEvent::FocusOut &&
      static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
      static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
    if (watched == FldGamma)
      FldGamma_LostFocus();
    else if (auto* f = qobject_cast<QLineEdit*>(watched))
      FldRx_LostFocus(f);
  }
  // The event still goes on to the field, which needs its own FocusOut handling.
  return QMainWindow::eventFilter(watched, event);
}
