/*
 * Turns a press of Measure or a tick of the poll timer into a call of the reader that fits
 * App::Instrument, and stores and announces a finished series before moving on to the next name. A
 * derived window creates its controls, then calls ConnectCommonHandlers, then ShowAndOpen, as both
 * use the control pointers unchecked. cursample and nsamples carry the series: FrontWindowFor asks
 * for a collection at its last reading, and Deliver sets the counter back to 1. Events can run
 * during a reading, so busy_ and DriverCall::Busy turn away a second one. Driver failures pass
 * through Attempt to ReadingFailed, which stops polling.
 */
#include "measure/win_meas_spec.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "app/app.h"
#include "app/app_qt.h"
#include "collection/win_collection.h"
#include "colour/spec_module.h"
#include "colour/specimen.h"
#include "instruments/call_hold.h"
#include "instruments/i1pro_module.h"
#include "instruments/instrument_dialogs.h"
#include "instruments/measurement_windows.h"
#include "instruments/spectrolino.h"
#include "instruments/tick_clock.h"
#include "measure/meas_window_parts.h"
#include "platform/clock.h"
#include "platform/number_format.h"
#include "platform/spell_text_edit.h"
#include "platform/up_down_arrows.h"

namespace MeasSpecForm {

std::string Text(const QLineEdit* f) { return f->text().toStdString(); }
std::string Text(const QComboBox* c) { return c->currentText().toStdString(); }
std::string Text(const QPlainTextEdit* t) { return t->toPlainText().toStdString(); }
QString Q(const std::string& s) { return QString::fromStdString(s); }
QColor HintGrey() { return QColor(160, 160, 160); }

void SetTextColour(QLineEdit* f, const QColor& c) {
  QPalette p = f->palette();
  p.setColor(QPalette::Text, c);
  f->setPalette(p);
}

// The count is taken as given and must agree with the range: 380 to 730 by 10 makes 36 values. A
// null illuminant leaves the variant's own default in place.
ReflAcquisition::RecordVariant Range(std::int64_t start, std::int64_t end, std::int64_t inc, std::int64_t count,
                                     const char* suffix, const char* illuminant) {
  ReflAcquisition::RecordVariant v;
  v.suffix = suffix;
  if (illuminant != nullptr) v.illuminant = illuminant;
  v.hasRange = true;
  v.start = start, v.end = end, v.inc = inc, v.count = count;
  return v;
}

}  // namespace MeasSpecForm

using namespace MeasSpecForm;

WinMeasSpec::WinMeasSpec(const QString& title) : QWidget(nullptr), form_(this) {
  // An accepted close deletes the window, so code that lets events run has to hold it through a
  // QPointer, as ReadyToRead does.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(title);
  MakeFloating(this, Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(204, 204, 204));
  setPalette(p);
}

WinMeasSpec::~WinMeasSpec() = default;

// ---- The form ----------------------------------------------------------------------

WinMeasSpec::FormFonts WinMeasSpec::SetFormFonts() {
  const MeasParts::FormBuilder::Fonts& f = form_.SetFonts();
  return {f.small, f.size11, f.bold11, f.boldSmall};
}

void WinMeasSpec::place(QWidget* w, QWidget* parent, int l, int t, int wd, int h) const {
  form_.place(w, parent, l, t, wd, h);
}
QGroupBox* WinMeasSpec::group(const char* caption, int l, int t, int wd, int h) {
  return form_.group(caption, l, t, wd, h);
}
QLabel* WinMeasSpec::label(QWidget* parent, const char* text, int l, int t, int wd, int h, bool right) const {
  return form_.label(parent, text, l, t, wd, h, right);
}
QLineEdit* WinMeasSpec::field(QWidget* parent, const char* text, int l, int t, int wd, int h) const {
  return form_.field(parent, text, l, t, wd, h);
}
QComboBox* WinMeasSpec::combo(QWidget* parent, std::initializer_list<const char*> items, bool editable, int l, int t,
                              int wd, int h) const {
  return form_.combo(parent, items, editable, l, t, wd, h);
}
QPlainTextEdit* WinMeasSpec::area(QWidget* parent, int l, int t, int wd, int h) const {
  return form_.area(parent, l, t, wd, h);
}
QCheckBox* WinMeasSpec::check(QWidget* parent, const char* caption, int l, int t, int wd, int h, bool on) const {
  return form_.check(parent, caption, l, t, wd, h, on);
}

// ---- Handlers ----------------------------------------------------------------------

void WinMeasSpec::ConnectCommonHandlers() {
  connect(CmbSeparator, &QComboBox::currentTextChanged, this, [this] { CmbSeparator_TextChanged(); });
  connect(FldNMeasure, &QLineEdit::textChanged, this, [this] { FldNMeasure_TextChange(); });
  connect(UpDnNMeasure, &UpDownArrows::Down, this, [this] { UpDnNMeasure_Down(); });
  connect(UpDnNMeasure, &UpDownArrows::Up, this, [this] { UpDnNMeasure_Up(); });
  connect(BtnMeasure, &QPushButton::clicked, this, [this] { BtnMeasure_Action(); });
  connect(BtnStartStop, &QPushButton::clicked, this, [this] { BtnStartStop_Action(); });
  MeasParts::WatchProdDate(FldProdDate);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Action(); });
  // clicked comes from the user and not from setChecked, so code that sets the box has to call
  // ChkAutoNaming_Action itself to show or hide the naming group.
  connect(ChkAutoNaming, &QCheckBox::clicked, this, [this] { ChkAutoNaming_Action(); });
  // A click that came during a driver call would measure or stop while the
  // call's reading is still on its way, or change how many readings it
  // completes.
  heldDuringCalls_ = CallHold::Controls({BtnMeasure, BtnStartStop, FldNMeasure, UpDnNMeasure});
}

// ---- Opening and closing --------------------------------------------------------------

void WinMeasSpec::ShowAndOpen() {
  // Runs after the derived constructor has finished, because Event_Open calls the virtual
  // EnableForInstrument.
  show();
  FldProdDate_Open();
  Event_Open();
}

void WinMeasSpec::Event_Open() {
  // Set before the name fields, whose change handlers build the example name with it.
  SeparatorString = "-";
  IdNum = 0;
  FldIdNum->setText(Platform::IntToText(IdNum));
  FldIdInc->setText(QStringLiteral("1"));
  FldNMeasure->setEnabled(true);
  UpDnNMeasure->setEnabled(true);
  // Without an instrument just Start is switched off here; Measure keeps the state the form gave
  // it.
  if (!App::InstrumentConnected) BtnStartStop->setEnabled(false);
  else EnableForInstrument();
  // Has to precede ClearSpecimen, which writes it into the counter text, here "Measuring 1 of 1".
  nsamples = 1;
  cursample = 1;
  ClearSpecimen();
}

void WinMeasSpec::InstrumentConnection(MeasurementWindows::Link link) {
  if (link != MeasurementWindows::Link::Connected) {
    lost_ = true;
    MeasParts::ShowRun(Timer1, BtnStartStop, BtnMeasure, false);
    BtnStartStop->setEnabled(false);
    ClearSpecimen();
    FldNMeasure->setEnabled(true);
    UpDnNMeasure->setEnabled(true);
    return;
  }
  // A Connected message to a window that lost nothing changes nothing, so a series under way there
  // goes on.
  if (!lost_) return;
  lost_ = false;
  // Measure goes off first and EnableForInstrument then decides: in the light window a PR-655
  // turns it on again, while an i1Pro turns on Start alone.
  BtnMeasure->setEnabled(false);
  BtnStartStop->setEnabled(App::InstrumentConnected);
  if (App::InstrumentConnected) EnableForInstrument();
}

void WinMeasSpec::ReadingFailed(const std::exception& e) {
  // Stopped before the report, so that no further tick asks the failing instrument while the user
  // is being told.
  Timer1->stop();
  MeasurementWindows::ReportFailure(e);
}

bool WinMeasSpec::Attempt(const std::function<void()>& action) {
  return MeasParts::Attempt(action, [this](const std::exception& e) { ReadingFailed(e); });
}

bool WinMeasSpec::ReadyToRead(const Readers& r) {
  if (!r.onScreen) return true;
  const QPointer<WinMeasSpec> self(this);
  // Nothing is asked of the instrument before the screen shows what it
  // reads: a close meanwhile ends the reading at once.
  busy_.Begin(true);
  const bool ready = r.onScreen();
  // If the window was deleted while events ran, busy_ went with it, so this test has to come
  // before End.
  if (!self) return false;
  busy_.End();
  return ready;
}

void WinMeasSpec::MeasureReading(const Readers& r) {
  if (busy_ || DriverCall::Busy()) return;
  auto spec = std::make_shared<Specimen>();
  const std::string& i = App::Instrument;
  // An instrument whose reader is empty counts as no match, so a press does nothing for it. The
  // FD-7 has no branch here at all; it is read by the timer.
  const bool i1 = i == "i1Pro" && r.i1, pr = (i == "PR-655" || i == "PR-670") && r.pr,
             lino = i == "Spectrolino" && r.lino;
  // A reading given up before the instrument was asked ends as one the
  // Spectrolino did not confirm.
  if ((i1 || pr || lino) && ReadyToRead(r)) {
    if (i1) {
      r.i1(spec);
    } else if (pr) {
      r.pr(spec);
    } else {
      std::int64_t triggered = 0;
      // A failed trigger has already been reported, so the press ends here and does not offer Save
      // As either.
      if (!Attempt([&] { triggered = Spectrolino::Spectrolino_TriggerMeasurement(); })) return;
      if (triggered == 1) r.lino(spec);
    }
  }
  // Uses r, which the caller holds, and no member: the window may have gone during ReadyToRead.
  // The line is also reached when no reading was taken.
  if (r.offerSaveAs) MeasParts::EnableFrontSaveAs();
}

void WinMeasSpec::TickReading(const Readers& r) {
  if (busy_ || DriverCall::Busy()) return;
  auto spec = std::make_shared<Specimen>();
  const std::string& i = App::Instrument;
  if (i == "i1Pro" && r.i1) {
    bool pressed = false;
    // A failed poll stops the timer through ReadingFailed, so the same error does not come back at
    // each tick.
    if (!Attempt([&] { pressed = I1ProModule::I1ButtonPressed(App::i1Device); })) return;
    // The press only asks for a reading: the window triggers it.
    if (pressed && ReadyToRead(r)) r.i1(spec);
  } else if (i == "Spectrolino" && r.lino) {
    // Only fetches what the instrument's own button measured.
    r.lino(spec);
  } else if (i == "FD-7" && r.fd7) {
    r.fd7(spec);
  }
  if (r.offerSaveAs) MeasParts::EnableFrontSaveAs();
}

void WinMeasSpec::Event_Close() { MeasParts::CloseMeasuring(Timer1, BtnStartStop, BtnMeasure); }

void WinMeasSpec::closeEvent(QCloseEvent* e) {
  // The window stays until its reading has returned into it.
  if (MeasParts::CloseWaits(this, e, busy_)) return;
  // Uses the timer and both buttons, so it runs before the base class accepts the close and the
  // window is deleted.
  Event_Close();
  QWidget::closeEvent(e);
}

// ---- Naming -------------------------------------------------------------------------------

void WinMeasSpec::NamingChanged() {
  // The number is taken over even when no name can be formed from the fields; the example then
  // keeps its last text.
  IdNum = ReflAcquisition::FieldInteger(Text(FldIdNum));
  if (auto name = ReflAcquisition::ExampleName(Text(FldIdRoot), SeparatorString, Text(FldIdNum),
                                               Text(PopNumDigits)))
    TxtExampleId->setText(Q(*name));
  if (ChkAutoNaming->isChecked()) {
    FldIdentifier1->setText(TxtExampleId->text());
    // Paints the new name at once instead of waiting for the event loop.
    FldIdentifier1->repaint();
  }
}

void WinMeasSpec::CmbSeparator_TextChanged() {
  // The list holds words such as "space" and "none", so the choice is translated first;
  // NamingChanged then builds the name from the result.
  SeparatorString = ReflAcquisition::SeparatorFor(Text(CmbSeparator));
  NamingChanged();
}

void WinMeasSpec::ChkAutoNaming_Action() {
  if (ChkAutoNaming->isChecked()) {
    GrpNaming->setVisible(true);
    // Replaces whatever Identifier 1 held. Switching automatic naming off leaves the last name
    // there to be edited.
    FldIdentifier1->setText(TxtExampleId->text());
  } else {
    GrpNaming->setVisible(false);
  }
}

// ---- Readings per specimen -------------------------------------------------------------

void WinMeasSpec::FldNMeasure_TextChange() { MeasParts::RepeatCountChanged(FldNMeasure, TxtMeasureNum, nsamples); }
void WinMeasSpec::UpDnNMeasure_Up() { MeasParts::RepeatCountUp(FldNMeasure); }
void WinMeasSpec::UpDnNMeasure_Down() { MeasParts::RepeatCountDown(FldNMeasure); }

void WinMeasSpec::ClearSpecimen() {
  // Index 400 is included: avgdata has 401 elements. The two sums belong to SpecModule and not to
  // this window, so clearing them here clears them for other code that uses them.
  for (std::int64_t i = 0; i <= 400; ++i) {
    SpecModule::sumx(i) = 0.0;
    SpecModule::sumx2(i) = 0.0;
    avgdata(i) = 0.0;
  }
  cursample = 1;
  TxtMeasureNum->setText(QStringLiteral("Measuring 1 of ") + Platform::IntToText(nsamples));
}

// ---- Production date ---------------------------------------------------------------------

void WinMeasSpec::FldProdDate_Open() { MeasParts::ProdDateOpen(FldProdDate); }
void WinMeasSpec::FldProdDate_GotFocus() { MeasParts::ProdDateGotFocus(FldProdDate); }
void WinMeasSpec::FldProdDate_LostFocus() { MeasParts::ProdDateLostFocus(FldProdDate); }

// ---- Tones ---------------------------------------------------------------------------------

void WinMeasSpec::AudioNext(bool play) { Tone(MeasParts::kNoteNext, play); }
void WinMeasSpec::AudioDone(bool play) { Tone(MeasParts::kNoteDone, play); }

// ---- Handing over a finished specimen ---------------------------------------------------------

ReflAcquisition::RecordFields WinMeasSpec::CommonFields() const {
  // The texts are copied at the call, so what the user types afterwards does not reach a record
  // already being made.
  ReflAcquisition::RecordFields f;
  f.Identifier1 = Text(FldIdentifier1);
  f.Identifier2 = Text(FldIdentifier2);
  f.Identifier3 = Text(FldIdentifier3);
  f.Material = Text(FldMaterial);
  f.Manufacturer = Text(FldManufacturer);
  f.Model = Text(FldModel);
  f.SerialNum = Text(FldSerialNum);
  f.ProdDate = Text(FldProdDate);
  f.Originator = Text(FldOriginator);
  f.InfoNotes = Text(FldInfoNotes);
  f.NMeasure = Text(FldNMeasure);
  f.AcquireNotes = Text(FldAcquireNotes);
  MeasParts::InstrumentFields(f);
  // Each window decides whether its record carries the instrument's serial number.
  f.InstrumentSerialNumber.clear();
  return f;
}

bool WinMeasSpec::FrontWindowFor(WinCollection*& front) {
  // Only the reading that finishes the specimen needs a collection.
  if (cursample < nsamples) {
    // A null front together with true is a success. With nsamples 3, readings 1 and 2 pass this
    // way and the third needs a window, so callers must not use front unless the series is
    // complete.
    front = nullptr;
    return true;
  }
  front = MeasParts::CollectionFor::Front().OrSay();
  return front != nullptr;
}

void WinMeasSpec::Deliver(WinCollection* front, const std::vector<std::shared_ptr<Specimen>>& set,
                          const std::function<void()>& beforeDone) {
  MeasParts::AddAndSelectLast(front, set);
  if (ChkAutoNaming->isChecked()) {
    // Setting the number field renames through NamingChanged; the advanced
    // number is what counts.
    const std::int64_t next = ReflAcquisition::AdvanceIdNum(IdNum, Text(FldIdInc));
    // With IdNum 4 and an increment of 1 the field becomes 5, and its change signal renews the
    // example name copied below. An unchanged number sends no signal, and the name stays as it
    // was.
    FldIdNum->setText(Platform::IntToText(next));
    IdNum = next;
    FldIdentifier1->setText(TxtExampleId->text());
  } else {
    // The old name stays but is selected, so typing replaces it.
    FldIdentifier1->selectAll();
  }
  // The series is reset before the tone, which may let events run, so nothing that looks at the
  // counter meanwhile finds the finished series.
  cursample = 1;
  TxtMeasureNum->setText(QStringLiteral("Measure 1 of ") + Platform::IntToText(nsamples));
  FldNMeasure->setEnabled(true);
  UpDnNMeasure->setEnabled(true);
  // With one reading per specimen the name is selected under automatic naming too, ready to be
  // typed over.
  if (nsamples <= 1) FldIdentifier1->setSelection(0, static_cast<int>(FldIdentifier1->text().size()));
  // The default argument is an empty function, and calling that would throw.
  if (beforeDone) beforeDone();
  // The reflective window's tone lets the user interface run, and a close of
  // the collection answered "Do Not Save" may delete it meanwhile.
  QPointer<WinCollection> stored(front);
  AudioDone(ChkAudio->isChecked());
  if (stored) stored->SetListModified();
}

void WinMeasSpec::Complete(WinCollection* front, const std::vector<std::shared_ptr<Specimen>>& set,
                           const ReflAcquisition::RecordFields& fields,
                           const std::vector<ReflAcquisition::RecordVariant>& variants,
                           const std::function<void()>& beforeDone) {
  const std::string date = Platform::SqlDateTimeNow().toStdString();
  // variants is indexed in step with set, so it needs at least as many entries. The records are
  // filled before Deliver hands the specimens to the collection.
  for (std::size_t c = 0; c < set.size(); ++c) ReflAcquisition::FillRecord(*set[c], fields, variants[c], date);
  TxtAcquireDate->setText(Q(date));
  Deliver(front, set, beforeDone);
}
