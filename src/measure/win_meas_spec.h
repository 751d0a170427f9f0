#pragma once
// What the reflective and transmissive specimen measurement windows have in
// common: the naming of each new specimen, the number of readings per
// specimen and the series counter, the production date field, the tones, the
// hand-over of a finished specimen to the front collection window, and the
// controls both forms carry. Each window places its own controls and keeps
// its own instruments, readings and routing.
#include <QFont>
#include <QWidget>
#include <initializer_list>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "instruments/measurement_windows.h"
#include "measure/meas_window_parts.h"
#include "measure/refl_acquisition.h"
#include "platform/checked_array.h"

class QCheckBox;
class QColor;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class Specimen;
class UpDownArrows;
class WinCollection;

class WinMeasSpec : public QWidget {
  Q_OBJECT
 public:
  ~WinMeasSpec() override;

  // ---- Properties ------------------------------------------------------------
  std::string SeparatorString;
  std::int64_t IdNum = 0;
  std::int64_t cursample = 0;
  std::int64_t nsamples = 0;
  DoubleArray avgdata = DoubleArray(401);
  // The running minimum and maximum of the series under way.
  DoubleArray runMin = DoubleArray(401), runMax = DoubleArray(401);

  // ---- Controls both forms carry ------------------------------------------------
  QCheckBox* ChkAutoNaming = nullptr;
  QGroupBox* GrpNaming = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QGroupBox* GrpMeasurement = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QPushButton* BtnStartStop = nullptr;
  QPushButton* BtnMeasure = nullptr;
  QTimer* Timer1 = nullptr;
  QLineEdit* FldIdRoot = nullptr;
  QComboBox* CmbSeparator = nullptr;
  QLineEdit* FldIdNum = nullptr;
  QLineEdit* FldIdInc = nullptr;
  QComboBox* PopNumDigits = nullptr;
  QLabel* TxtExampleId = nullptr;
  QLineEdit* FldIdentifier1 = nullptr;
  QLineEdit* FldIdentifier2 = nullptr;
  QLineEdit* FldIdentifier3 = nullptr;
  QLineEdit* FldMaterial = nullptr;
  QLineEdit* FldManufacturer = nullptr;
  QLineEdit* FldModel = nullptr;
  QLineEdit* FldSerialNum = nullptr;
  QLineEdit* FldProdDate = nullptr;
  QLineEdit* FldOriginator = nullptr;
  QLabel* TxtAcquireDate = nullptr;
  QPlainTextEdit* FldInfoNotes = nullptr;
  QLineEdit* FldNMeasure = nullptr;
  UpDownArrows* UpDnNMeasure = nullptr;
  QLabel* TxtMeasureNum = nullptr;
  QCheckBox* ChkAudio = nullptr;
  QPlainTextEdit* FldAcquireNotes = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QCheckBox* ChkDifference = nullptr;
  QComboBox* PopRouteDiff = nullptr;

  // ---- Shared handlers ----------------------------------------------------------
  void CmbSeparator_TextChanged();
  void FldNMeasure_TextChange();
  void UpDnNMeasure_Down();
  void UpDnNMeasure_Up();
  void FldProdDate_LostFocus();
  void FldProdDate_Open();
  void FldProdDate_GotFocus();
  void ChkAutoNaming_Action();
  virtual void BtnMeasure_Action() = 0;
  virtual void BtnStartStop_Action() = 0;
  virtual void Timer1_Action() = 0;

  // ---- Shared methods -------------------------------------------------------------
  // Resets naming and the series; the buttons follow the connected instrument.
  void Event_Open();
  void Event_Close();
  // The example name (and FldIdentifier1 with automatic naming); a window
  // with other kinds of names adds them.
  virtual void NamingChanged();
  void AudioDone(bool play);
  void AudioNext(bool play);
  void ClearSpecimen();
  // The instrument went away or its port was closed: measuring stops, the
  // specimen under way is abandoned and Start and Measure are off until it is
  // connected again, when the window offers what its instrument allows.
  void InstrumentConnection(MeasurementWindows::Link link);

 protected:
  explicit WinMeasSpec(const QString& title);

  void closeEvent(QCloseEvent* e) override;

  // Shows a newly built window and opens it (production date hint, naming,
  // buttons, series).
  void ShowAndOpen();
  // Which of Start and Measure the connected instrument allows at opening.
  virtual void EnableForInstrument() = 0;
  // The half-second tone of `note`; the windows wait for it each in their own way.
  virtual void Tone(int note, bool play) = 0;

  // ---- Building a form: positions are given relative to the window; a
  // control inside a group is placed relative to that group.
  struct FormFonts {
    QFont small, size11, bold11, boldSmall;
  };
  // Gives the window its 10-point font; the variants the forms use.
  FormFonts SetFormFonts();
  void place(QWidget* w, QWidget* parent, int l, int t, int wd, int h) const;
  QGroupBox* group(const char* caption, int l, int t, int wd, int h);
  QLabel* label(QWidget* parent, const char* text, int l, int t, int wd, int h, bool right = false) const;
  QLineEdit* field(QWidget* parent, const char* text, int l, int t, int wd, int h) const;
  QComboBox* combo(QWidget* parent, std::initializer_list<const char*> items, bool editable, int l, int t, int wd,
                   int h) const;
  QPlainTextEdit* area(QWidget* parent, int l, int t, int wd, int h) const;
  QCheckBox* check(QWidget* parent, const char* caption, int l, int t, int wd, int h, bool on) const;

  // Connects the handlers of the controls both forms carry, except the naming
  // fields, whose handlers each window names itself.
  void ConnectCommonHandlers();
  // The record fields both windows take from their forms and the instrument.
  ReflAcquisition::RecordFields CommonFields() const;
  // The front collection window when this reading can be taken: a reading
  // that would complete the series needs one, and without it the user is
  // told and nothing is counted (false); any other reading needs none (none
  // given). A reading whose call waits takes it before the call, and keeps
  // it through the wait (MeasParts::CollectionFor).
  bool FrontWindowFor(WinCollection*& front);
  // A driver failure ends the action: polling stops until Start is pressed
  // again; a lost instrument is released and every window shows it not
  // connected (MeasurementWindows::ReportFailure), any other failure is shown.
  void ReadingFailed(const std::exception& e);
  // Runs `action` under the one rule of what a measuring window catches
  // (MeasParts::Attempt), a failure going to ReadingFailed. True when the
  // action ended normally.
  bool Attempt(const std::function<void()>& action);

  // The acquisition routines of a window, each taking one reading into the
  // new, empty specimen it is given and delivering it when the series is
  // complete. An instrument the window does not read has none.
  struct Readers {
    std::function<void(const std::shared_ptr<Specimen>&)> i1, pr, lino, fd7;
    // A window whose readings measure what the screen shows: run before the
    // instrument is asked to measure, true once that is on the screen; false
    // (having said why, where there is anything to say) when no reading is
    // to be taken.
    std::function<bool()> onScreen;
    // The front collection window offers Save As after each press and tick.
    bool offerSaveAs = false;
  };
  // The Measure button: one reading of the connected instrument (the
  // Spectrolino is made to measure first, and read when it confirms), once
  // what it measures is on the screen. A click that arrives while a reading
  // waits for its instrument or the screen is dropped.
  void MeasureReading(const Readers& r);
  // A tick of the poll timer: the i1Pro is read when its own button was
  // pressed (once what it measures is on the screen), the Spectrolino and
  // the FD-7 routines look for a reading made on the instrument themselves.
  // A tick during a reading is skipped.
  void TickReading(const Readers& r);
  // Readers::onScreen, if the window has one, counted as a reading under way
  // (events run while the screen catches up). False also when the window went
  // away meanwhile: the caller then touches nothing of it.
  bool ReadyToRead(const Readers& r);
  // Adds the finished specimens to the front window, selects the last row
  // alone, advances the name and resets the series; `beforeDone` runs just
  // before the completion tone.
  void Deliver(WinCollection* front, const std::vector<std::shared_ptr<Specimen>>& set,
               const std::function<void()>& beforeDone = {});
  // Fills the records of a finished series (one variant each) with the same
  // acquisition date, shows that date and delivers them.
  void Complete(WinCollection* front, const std::vector<std::shared_ptr<Specimen>>& set,
                const ReflAcquisition::RecordFields& fields, const std::vector<ReflAcquisition::RecordVariant>& variants,
                const std::function<void()>& beforeDone = {});

  MeasParts::ReadingUnderWay busy_;  // an acquisition routine is running (its tones let events in)
  bool lost_ = false;  // the instrument went away and has not been connected again

 private:
  MeasParts::FormBuilder form_;
  // Measure, Start/Stop and the readings per specimen, held while a driver call is under way.
  DriverCall::Watch heldDuringCalls_;
};

// Small helpers of the measurement windows' forms.
namespace MeasSpecForm {
std::string Text(const QLineEdit* f);
std::string Text(const QComboBox* c);
std::string Text(const QPlainTextEdit* t);
QString Q(const std::string& s);
// The grey of the production date's hint text.
QColor HintGrey();
void SetTextColour(QLineEdit* f, const QColor& c);

// A record variant with its own wavelength range, and optionally an Id1
// suffix and a condition of its own.
ReflAcquisition::RecordVariant Range(std::int64_t start, std::int64_t end, std::int64_t inc, std::int64_t count,
                                     const char* suffix = "", const char* illuminant = nullptr);

// Marks a reading routine under way for the lifetime of the guard.
struct BusyGuard {
  MeasParts::ReadingUnderWay& reading;
  explicit BusyGuard(MeasParts::ReadingUnderWay& r) : reading(r) { reading.Begin(); }
  ~BusyGuard() { reading.End(); }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;
};
}  // namespace MeasSpecForm
