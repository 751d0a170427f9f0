#pragma once
// WinRGBPrimaries: "Custom RGB". Fields for the chromaticities of three
// primaries and a white point and for a gamma; each field is checked as it
// loses the focus and the system beep sounds for a value that fails (a
// chromaticity of 0, a gamma of 0 or less). Nothing reads the values.
#include <QMainWindow>

#include "tools/tool_form.h"

class AnchoredLayout;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class WinRGBPrimaries : public QMainWindow, public SingleInstance<WinRGBPrimaries> {
  Q_OBJECT
 public:
  explicit WinRGBPrimaries(QWidget* parent = nullptr);

  QLabel *StaticText1 = nullptr, *StaticText2 = nullptr, *StaticText3 = nullptr, *StaticText4 = nullptr,
         *StaticText5 = nullptr, *StaticText6 = nullptr, *StaticText7 = nullptr;
  QPushButton* BtnDone = nullptr;
  QLineEdit *FldRx = nullptr, *FldRy = nullptr, *FldGx = nullptr, *FldGy = nullptr, *FldBx = nullptr, *FldBy = nullptr,
            *FldWx = nullptr, *FldWy = nullptr, *FldGamma = nullptr;
  QFrame* Separator1 = nullptr;

  // The one check of the eight chromaticity fields, given the field that
  // lost the focus; and the gamma check.
  void FldRx_LostFocus(QLineEdit* field);
  void FldGamma_LostFocus();

  // Whether a value passes its check (no beep).
  static bool ChromaticityPasses(const QString& text);
  static bool GammaPasses(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  AnchoredLayout* Placement = nullptr;
};
