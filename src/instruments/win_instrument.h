#pragma once
// The instrument window, "Instrument Connection": choosing, connecting,
// configuring and calibrating the instrument, then opening the measurement
// window for the chosen specimen type. The driver work is done by
// InstrumentSession and the driver modules; this class builds the form and
// moves its controls.
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "instruments/call_hold.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class PortPopup;

class WinInstrument : public QWidget {
  Q_OBJECT

 public:
  // The one instrument window: the open one, or a new one (its opening runs).
  static WinInstrument* Instance();
  static WinInstrument* Existing();  // nullptr when none is open

  ~WinInstrument() override;

  // Control accessors, named after the controls.
  QGroupBox* GrpConnection() const { return GrpConnection_; }
  QLabel* TxtPort() const { return TxtPort_; }
  QPushButton* BtnConnect() const { return BtnConnect_; }
  QComboBox* PopPort() const;
  QLabel* TxtConnect() const { return TxtConnect_; }
  QFrame* Separator1() const { return Separator1_; }
  QLabel* TxtBaud() const { return TxtBaud_; }
  QComboBox* PopBaud() const { return PopBaud_; }
  QGroupBox* GrpInstrument() const { return GrpInstrument_; }
  QComboBox* PopInstrument() const { return PopInstrument_; }
  QLabel* StaticText1() const { return StaticText1_; }
  QGroupBox* GrpOptions() const { return GrpOptions_; }
  QLabel* TxtGeometry() const { return TxtGeometry_; }
  QLabel* TxtIlluminant() const { return TxtIlluminant_; }
  QLabel* TxtIlluminantLabel() const { return TxtIlluminantLabel_; }
  QComboBox* PopGeometry() const { return PopGeometry_; }
  QLabel* StaticText4() const { return StaticText4_; }
  QComboBox* PopAperture() const { return PopAperture_; }
  QLabel* StaticText5() const { return StaticText5_; }
  QComboBox* PopFilter() const { return PopFilter_; }
  QLabel* StaticText3() const { return StaticText3_; }
  QLabel* TxtType() const { return TxtType_; }
  QComboBox* PopType() const { return PopType_; }
  QLabel* StaticText2() const { return StaticText2_; }
  QLabel* TxtFilter() const { return TxtFilter_; }
  QLabel* TxtAperture() const { return TxtAperture_; }
  QComboBox* PopIlluminant() const { return PopIlluminant_; }
  QLabel* StaticText21() const { return StaticText21_; }
  QLabel* LblInstrSerNum() const { return LblInstrSerNum_; }
  QGroupBox* GrpCalibration() const { return GrpCalibration_; }
  QLabel* TxtCalibrate() const { return TxtCalibrate_; }
  QPushButton* BtnCalibrate() const { return BtnCalibrate_; }

  // Said once the call under way has ended, when a type change came while it ran.
  static constexpr const char* kTypeHeldMessage =
      "The specimen type cannot be changed while the instrument is reading or calibrating.";

  std::int64_t fdmeasmode = 0;  // FD-7 measurement condition: 0 M0, 2 M1, 160 M2

  // Handlers.
  void Event_Open();
  void Event_Close();
  void BtnConnect_Action();
  void BtnCalibrate_Action();
  void PopInstrument_Change();
  void PopPort_Change();
  void PopBaud_Change();
  void PopGeometry_Change();
  void PopAperture_Change();
  void PopType_Change();
  void PopFilter_Change();
  void PopIlluminant_Change();

  // Option lists (comma-separated values).
  void InitType(const std::string& list);
  void InitFilter(const std::string& list);
  void InitGeometry(const std::string& list);
  void InitAperture(const std::string& list);
  void InitIlluminant(const std::string& list);
  void InitInstrument(const std::string& list);

  void FinishCalibration(bool done);
  void ShowCalibrationSuccess();
  void ShowCalibrationFailed(const std::string& message);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  WinInstrument();
  QWidget* content_ = nullptr;  // the form, below the menu bar
  void BuildForm();
  void InitPair(QComboBox* pop, QLabel* label, const std::string& list, bool hideBothWhenEmpty);
  // The option pairs as the form first shows them: no values, the
  // single-value labels hidden (the illuminant's shown, empty).
  void ResetOptions();
  std::string PairValue(QComboBox* pop, QLabel* label) const;
  std::string InstrumentRowName() const;
  void SetStatus(const std::string& text, int r, int g, int b);
  // A driver's error in place of the connection's status; an empty text (a
  // good reading since) puts the connection's status back.
  void ShowDeviceError(const std::string& error);
  void ShowWorking(bool black);
  void Connect(const std::string& name);
  void Disconnect(const std::string& name);
  // The form of no connection (the instrument of that name was released).
  void ShowDisconnected(const std::string& name);
  // The same after the instrument of that name went away, with it (and its
  // port, while listed) still chosen for connecting again.
  void ShowLost(const std::string& name);
  void CalibrateI1Pro();
  void CalibrateEXact();
  void CalibrateFD7();
  void CalibratePR();
  void CalibrateSpectrolino();
  void CalibrateXTH();
  // The end of every calibration click: clicks on Calibrate queued while it
  // ran start nothing.
  void DropClicksMadeMeanwhile();
  void ShowFailure(const std::exception& e);
  // While a driver call runs, every choice of the window, Calibrate, and
  // Connect while it would connect are held (CallHold): the reading or
  // calibration under way keeps the instrument, port, type, filter,
  // geometry, aperture and mode it is for, and no second call starts inside it.
  std::vector<QWidget*> HeldDuringCalls() const;
  std::unique_ptr<CallHold> hold_;

  std::vector<std::int64_t> rowDevice_;  // i1Pro device index of each i1Pro row
  std::atomic<bool> cancelWait_{false};
  bool closing_ = false;
  bool success_ = false;  // the outcome of the click under way
  std::string connectedText_;  // the status of the connection made last
  bool deviceError_ = false;   // the status shows a driver's error
  int typeRow_ = -1;           // the row of the type choice last taken, which a refused change puts back

  QGroupBox* GrpConnection_;
  QLabel* TxtPort_;
  QPushButton* BtnConnect_;
  PortPopup* PopPort_;
  QLabel* TxtConnect_;
  QFrame* Separator1_;
  QLabel* TxtBaud_;
  QComboBox* PopBaud_;
  QGroupBox* GrpInstrument_;
  QComboBox* PopInstrument_;
  QLabel* StaticText1_;
  QGroupBox* GrpOptions_;
  QLabel* TxtGeometry_;
  QLabel* TxtIlluminant_;
  QLabel* TxtIlluminantLabel_;
  QComboBox* PopGeometry_;
  QLabel* StaticText4_;
  QComboBox* PopAperture_;
  QLabel* StaticText5_;
  QComboBox* PopFilter_;
  QLabel* StaticText3_;
  QLabel* TxtType_;
  QComboBox* PopType_;
  QLabel* StaticText2_;
  QLabel* TxtFilter_;
  QLabel* TxtAperture_;
  QComboBox* PopIlluminant_;
  QLabel* StaticText21_;
  QLabel* LblInstrSerNum_;
  QGroupBox* GrpCalibration_;
  QLabel* TxtCalibrate_;
  QPushButton* BtnCalibrate_;

  static QPointer<WinInstrument> instance_;
};
