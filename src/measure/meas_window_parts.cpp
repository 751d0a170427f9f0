#include "measure/meas_window_parts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QPointer>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "app/app.h"
#include "app/app_qt.h"
#include "collection/win_collection.h"
#include "colour/spec_module.h"
#include "instruments/i1pro_module.h"
#include "instruments/instrument_dialogs.h"
#include "instruments/measurement_windows.h"
#include "instruments/spectrolino.h"
#include "colour/specimen.h"
#include "difference/win_difference.h"
#include "lighting/win_lighting.h"
#include "instruments/tick_clock.h"
#include "measure/refl_acquisition.h"
#include "measure/win_meas_spec.h"
#include "platform/event_loop.h"
#include "platform/note_player.h"
#include "platform/spell_text_edit.h"
#include "platform/number_format.h"

namespace MeasParts {

using MeasSpecForm::Q;
using MeasSpecForm::Text;

const FormBuilder::Fonts& FormBuilder::SetFonts() {
  QFont small = window_->font();
  small.setPointSize(10);
  small.setBold(false);
  window_->setFont(small);
  QFont size11 = small;
  size11.setPointSize(11);
  QFont bold11 = size11;
  bold11.setBold(true);
  QFont boldSmall = small;
  boldSmall.setBold(true);
  QFont bold12 = small;
  bold12.setPointSize(12);
  bold12.setBold(true);
  fonts_ = {small, size11, bold11, boldSmall, bold12};
  return fonts_;
}

void FormBuilder::place(QWidget* w, QWidget* parent, int l, int t, int wd, int h) const {
  if (parent != nullptr && parent != window_) w->setGeometry(l - parent->x(), t - parent->y(), wd, h);
  else w->setGeometry(l, t, wd, h);
}

QGroupBox* FormBuilder::group(const char* caption, int l, int t, int wd, int h) const {
  auto* g = new QGroupBox(QString::fromUtf8(caption), window_);
  g->setFont(fonts_.bold11);
  g->setGeometry(l, t, wd, h);
  return g;
}

QLabel* FormBuilder::label(QWidget* parent, const char* text, int l, int t, int wd, int h, bool right) const {
  auto* lb = new QLabel(QString::fromUtf8(text), parent);
  lb->setFont(fonts_.small);
  place(lb, parent, l, t, wd, h);
  if (right) lb->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return lb;
}

QLineEdit* FormBuilder::field(QWidget* parent, const char* text, int l, int t, int wd, int h) const {
  auto* f = new QLineEdit(QString::fromUtf8(text), parent);
  f->setFont(fonts_.small);
  place(f, parent, l, t, wd, h);
  return f;
}

QComboBox* FormBuilder::combo(QWidget* parent, std::initializer_list<const char*> items, bool editable, int l, int t,
                              int wd, int h) const {
  auto* c = new QComboBox(parent);
  c->setFont(fonts_.small);
  c->setEditable(editable);
  if (editable) c->setCompleter(nullptr);
  for (const char* i : items) c->addItem(QString::fromUtf8(i));
  c->setCurrentIndex(0);
  place(c, parent, l, t, wd, h);
  return c;
}

QPlainTextEdit* FormBuilder::area(QWidget* parent, int l, int t, int wd, int h) const {
  auto* a = new Platform::SpellTextEdit(parent);
  a->setFont(fonts_.small);
  a->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  a->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  a->setTabChangesFocus(true);
  a->HideSelectionWithoutFocus();
  place(a, parent, l, t, wd, h);
  return a;
}

QCheckBox* FormBuilder::check(QWidget* parent, const char* caption, int l, int t, int wd, int h, bool on) const {
  auto* c = new QCheckBox(QString::fromUtf8(caption), parent);
  c->setFont(fonts_.small);
  place(c, parent, l, t, wd, h);
  c->setChecked(on);
  return c;
}

void RepeatCountChanged(QLineEdit* field, QLabel* caption, std::int64_t& nsamples) {
  nsamples = std::max<std::int64_t>(ReflAcquisition::FieldInteger(Text(field)), 1);
  field->setText(Platform::IntToText(nsamples));
  caption->setText(QStringLiteral("Measure 1 of ") + field->text());
}

void RepeatCountUp(QLineEdit* field) {
  const std::int64_t n = ReflAcquisition::FieldInteger(Text(field));
  field->setText(Platform::IntToText(std::min<std::int64_t>(n + 1, 99)));
}

void RepeatCountDown(QLineEdit* field) {
  const std::int64_t n = ReflAcquisition::FieldInteger(Text(field));
  field->setText(Platform::IntToText(std::max<std::int64_t>(n - 1, 1)));
}

void ProdDateOpen(QLineEdit* field) {
  if (Text(field) != ReflAcquisition::kProdDateHint) MeasSpecForm::SetTextColour(field, Qt::black);
}

void ProdDateGotFocus(QLineEdit* field) {
  MeasSpecForm::SetTextColour(field, Qt::black);
  field->setText(QString());
}

void ProdDateLostFocus(QLineEdit* field) {
  if (auto date = ReflAcquisition::NormaliseProductionDate(Text(field))) {
    field->setText(Q(*date));
  } else {
    MeasSpecForm::SetTextColour(field, MeasSpecForm::HintGrey());
    field->setText(QString::fromLatin1(ReflAcquisition::kProdDateHint));
  }
}

namespace {
// Sees the production-date field's focus changes.
class ProdDateWatcher : public QObject {
 public:
  explicit ProdDateWatcher(QLineEdit* field) : QObject(field), field_(field) {}
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == field_) {
      if (e->type() == QEvent::FocusIn) ProdDateGotFocus(field_);
      else if (e->type() == QEvent::FocusOut) ProdDateLostFocus(field_);
    }
    return false;
  }

 private:
  QLineEdit* field_;
};
}  // namespace

void WatchProdDate(QLineEdit* field) { field->installEventFilter(new ProdDateWatcher(field)); }

void InstrumentFields(ReflAcquisition::RecordFields& f) {
  f.Instrument = App::Instrument;
  f.InstrumentSerialNumber = App::InstrumentSerialNumber;
  f.InstrumentFilter = App::InstrumentFilter;
  f.InstrumentGeometry = App::InstrumentGeometry;
  f.InstrumentAperture = App::InstrumentAperture;
  f.InstrumentIlluminant = App::InstrumentIlluminant;
  f.SpectrumType = App::SpectrumType;
}

void ReadingUnderWay::End() {
  if (depth_ > 0 && --depth_ > 0) return;
  closable_ = false;
  for (auto& f : std::exchange(after_, {})) f();
}

bool CloseWaits(QWidget* window, QCloseEvent* e, ReadingUnderWay& reading) {
  if ((!reading || reading.Closable()) && !DriverCall::Busy()) return false;
  e->ignore();
  // A close that keeps the instrument (another specimen type chosen) keeps it
  // when it is done.
  const bool keep = MeasurementWindows::ClosingKeepsInstrument();
  const QPointer<QWidget> w(window);
  auto again = [w, keep] {
    if (!w || !w->isVisible()) return;  // closed meanwhile by another close that waited
    if (keep) MeasurementWindows::CloseKeepingInstrument(w);
    else w->close();
  };
  // From the event loop, once the routine has left the window's handlers
  // (a close that still finds a reading under way waits again).
  if (reading) reading.AfterReturn([again] { Platform::Post(again); });
  else DriverCall::WhenIdle(again);
  return true;
}

void ShowRun(QTimer* timer, QPushButton* startStop, QPushButton* measure, bool running) {
  if (running) timer->start();
  else timer->stop();
  startStop->setText(running ? QStringLiteral("Stop") : QStringLiteral("Start"));
  measure->setEnabled(running);
}

void CloseMeasuring(QTimer* timer, QPushButton* startStop, QPushButton* measure) {
  ShowRun(timer, startStop, measure, false);
  MeasurementWindows::ReleaseOnClose(startStop->window());
}

void Tone(int note, bool play, TonePause pause) {
  if (!play) return;
  constexpr int kInstrument = 99;
  constexpr std::int64_t kHalfSecond = 30;
  NotePlayer::Instance().PlayNote(kInstrument, note, 127);
  if (pause == TonePause::Busy) {
    SpecModule::Wait(kHalfSecond);
  } else {
    InstrumentTiming::Deadline d(kHalfSecond);
    while (!d.Expired()) InstrumentTiming::YieldOnce();
  }
  NotePlayer::Instance().PlayNote(kInstrument, note, 0);
}

CollectionFor::CollectionFor(WinCollection* taken)
    : window_(taken), name_(AppWindows::DocumentName(taken)), taken_(taken != nullptr) {}

CollectionFor CollectionFor::Front() { return CollectionFor(App::GetFrontDocWindow()); }

bool CollectionFor::StillOpen() const {
  // A closed window may wait for its deletion: hidden, it is closed.
  if (!taken_ || (window_ && window_->isVisible())) return true;
  InstrumentDialogs::Message(ClosedCollectionMessage(name_).toStdString());
  return false;
}

WinCollection* CollectionFor::OrSay() const {
  if (!taken_) {
    InstrumentDialogs::Message(kNoCollectionMessage);
    return nullptr;
  }
  return StillOpen() ? window_.data() : nullptr;
}

QString ClosedCollectionMessage(const QString& name) {
  return QStringLiteral("The collection \"%1\", which this specimen was measured for, has been closed: the "
                        "specimen is kept in no collection. Measure it again to keep it.")
      .arg(name);
}

std::int64_t AddAndSelectLast(WinCollection* front, const std::vector<std::shared_ptr<Specimen>>& set) {
  for (const auto& s : set) front->AddSpecimen(s);
  // One change of the selection, so the collection shows the new row once.
  const std::int64_t last = front->LstId.LastIndex();
  std::vector<bool> selected(static_cast<std::size_t>(front->LstId.RowCount()), false);
  selected.at(static_cast<std::size_t>(last)) = true;
  front->LstId.SetSelection(selected);
  return front->LstId.StoreIndex(last);
}

void Route(const std::vector<std::shared_ptr<Specimen>>& set, bool lighting, bool difference, int diffRoute) {
  if (lighting) {
    WinLighting* l = WinLighting::Instance();
    if (!l->isVisible()) l->show();
    for (const auto& s : set) l->TestSpec_Add_Specimen(*s);
  }
  if (difference) {
    WinDifference* d = WinDifference::Instance();
    if (!d->isVisible()) d->show();
    for (const auto& s : set) {
      if (diffRoute == 0) d->AddReference(*s);
      else if (diffRoute == 1) d->AddTest(*s);
    }
  }
}

// ---- Readings of 36 values -----------------------------------------------------------

bool Attempt(const std::function<void()>& action, const std::function<void(const std::exception&)>& failed) {
  try {
    action();
  } catch (const std::exception& e) {
    failed(e);
    return false;
  }
  return true;
}

void EnableFrontSaveAs() {
  if (WinCollection* front = App::GetFrontDocWindow()) front->EnableSaveAs = true;
}

bool ReadI1(double* reading) {
  std::int64_t r = I1ProModule::I1TriggerMeasurement(App::i1Device);
  if (r == 0) r = I1ProModule::I1GetSpectrum(App::i1Device, reading, 0);
  if (r != 0) {
    I1ProModule::I1Refused(r);
    return false;
  }
  return true;
}

bool ReadSpectrolino(double* reading, LinoMiss* missed) {
  const auto miss = [missed](LinoMiss why) {
    if (missed != nullptr) *missed = why;
    return false;
  };
  if (Spectrolino::Spectrolino_IsMeasurementAvailable() != 1) return miss(LinoMiss::NotWaiting);
  if (Spectrolino::Spectrolino_GetSpectrum(reading) < 0) return miss(LinoMiss::NoSpectrum);
  return true;
}

}  // namespace MeasParts
