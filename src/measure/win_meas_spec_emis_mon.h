#pragma once
// The display measurement window ("Measure Monitor Specimens"): three sliders
// and fields set the RGB colour that the monitor patch window shows above
// every other window; the i1Pro, the PR-655/PR-670 with its MS-75 lens or the
// Spectrolino measures it, and the readings of one specimen are averaged into
// an emissive-monitor specimen of the front collection, named by a running
// number or by its RGB value (R255-G0_B12).
//
// The cycle, the record and the PR reading are shared with the light window
// (win_meas_spec_emis_base.h); naming, the repeat count, the date field and
// the delivery with every measurement window (win_meas_spec.h).
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "measure/win_meas_spec_emis_base.h"
#include "tools/win_monitor_spec.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class QStackedWidget;
class Specimen;

class WinMeasSpecEmisMon : public WinMeasSpecEmisBase {
  Q_OBJECT
 public:
  // The one window: the open one, or a new one built, shown and opened.
  static WinMeasSpecEmisMon* Instance();
  // The open window, or none.
  static WinMeasSpecEmisMon* Existing();
  ~WinMeasSpecEmisMon() override;

  // ---- Properties ------------------------------------------------------------
  std::string SeparatorStringRG, SeparatorStringGB;

  // ---- Controls ---------------------------------------------------------------
  QCheckBox* ChkRGBName = nullptr;
  QStackedWidget* PnlNaming = nullptr;  // page 0 numbered naming, page 1 RGB naming
  QLabel* TxtNameR = nullptr;
  QLabel* TxtNameG = nullptr;
  QLabel* TxtNameB = nullptr;
  QComboBox* CmbSeparatorRG = nullptr;
  QComboBox* CmbSeparatorGB = nullptr;
  QLineEdit* FldRed = nullptr;
  QLineEdit* FldGrn = nullptr;
  QLineEdit* FldBlu = nullptr;
  QSlider* SldRed = nullptr;
  QSlider* SldGrn = nullptr;
  QSlider* SldBlu = nullptr;

  // ---- Handlers ---------------------------------------------------------------
  void NamingControl_Change();  // ChkRGBName, FldIdRoot, FldIdNum, FldIdInc, PopNumDigits
  void CmbSeparatorRG_TextChanged();
  void CmbSeparatorGB_TextChanged();
  void FldRed_LostFocus();
  void FldGrn_LostFocus();
  void FldBlu_LostFocus();
  void SldRed_ValueChanged();
  void SldGrn_ValueChanged();
  void SldBlu_ValueChanged();
  void BtnMeasure_Action() override;
  void BtnStartStop_Action() override;
  void Timer1_Action() override;

  // ---- Methods ------------------------------------------------------------------
  // Numbered or RGB names; the page of the naming panel follows.
  void NamingChanged() override;
  // Each takes one reading into the caller's new specimen; the reading that
  // completes a series hands it to the front collection window. The i1Pro
  // and the PR measure at once: Measure and the i1Pro's button put the patch
  // on the screen first (PatchOnScreen).
  void GetSpecimeni1(const std::shared_ptr<Specimen>& spec);
  void GetSpecimenPR655(const std::shared_ptr<Specimen>& spec);
  void GetSpecimenSpectrolino(const std::shared_ptr<Specimen>& spec);

  // As every measuring window, and the monitor patch goes with the
  // instrument: it has nothing to show without one, and would only cover the
  // windows under it and the message that says so. It comes back with the
  // instrument.
  void InstrumentConnection(MeasurementWindows::Link link);

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  WinMeasSpecEmisMon();
  void CreateControls();
  void ConnectHandlers();
  void ShowMenuBar();
  void EnableForInstrument() override;
  // The i1Pro (Measure and its button), the PR-655/PR-670 (Measure) and the
  // Spectrolino (Measure, and a reading made on it); Save As offered after each.
  Readers Acquisitions();
  // One colour channel: its field, slider, name label, letter and patch component.
  struct Channel {
    QLineEdit* field;
    QSlider* slider;
    QLabel* name;
    const char* letter;
  };
  // Channel 0 red, 1 green, 2 blue.
  Channel ChannelOf(int c) const;
  // A typed component taken as the field's lost-focus handler takes it:
  // truncated and held to 0..255 into the slider, the field, the name and
  // the patch.
  void CommitTyped(int c);
  // Before a reading the window starts: a colour field being edited is taken
  // (CommitTyped), so the patch and the name are the colour the fields show.
  void TakeTypedColour();
  void TakeSlider(int c);
  // Gives the patch window the channel's value and repaints it at once,
  // showing it again for a display measurement if something hid it.
  static void PaintChannel(int c, std::int64_t value);
  // The colour this window gives the patch (the sliders' values): what a
  // reading measures and what RGB naming names.
  std::array<int, 3> PatchColour() const;
  // The patch window given the sliders' colour, not yet repainted; none before it exists.
  WinMonitorSpec* PatchInSliderColour() const;
  // Shows the patch window in the sliders' colour.
  void ShowPatch();
  // Before the instrument is asked to measure the display: the patch on the
  // screen in the colour the specimen will be named after, with no settle
  // time. False when it could not be shown, and the user is told why
  // (nothing to tell when this window closed or its instrument went away
  // meanwhile).
  bool PatchOnScreen();
  // Before the Spectrolino's reading is fetched: the patch shown again in
  // that colour if something hid it.
  void PatchBeforeReading();
  // Automatic measuring (Start until Stop) runs on the patch.
  std::optional<WinMonitorSpec::Measuring> automatic_;
  // The patch colour's controls, held while a driver call is under way: the
  // instrument reads the colour the patch shows.
  DriverCall::Watch colourHeld_;
};
