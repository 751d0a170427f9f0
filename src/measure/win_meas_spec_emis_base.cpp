/*
 * Turns single instrument readings into one averaged specimen. CountPerMille scales raw values and
 * TakePRReading fetches and parses a reply; both end in CountReading, which adds to running sums,
 * two of them kept in SpecModule, and on the last reading passes the finished specimen on. The
 * sample counter, starting at 1, tells the first reading of a series from the last. A reading that
 * is refused or fails to parse returns before the counter moves, so the series can go on.
 */
#include "measure/win_meas_spec_emis_base.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QLabel>
#include <vector>

#include "app/app.h"
#include "app/app_qt.h"
#include "collection/win_collection.h"
#include "collection/win_collection_inspector.h"
#include "colour/spec_module.h"
#include "colour/specimen.h"
#include "instruments/instrument_dialogs.h"
#include "instruments/pr655.h"
#include "measure/emis_acquisition.h"
#include "platform/default_button.h"
#include "platform/note_player.h"
#include "platform/number_format.h"

using namespace MeasSpecForm;

void WinMeasSpecEmisBase::CreateButtonsAndTimer(int top) {
  QFont size11 = font();
  size11.setPointSize(11);
  BtnMeasure = new QPushButton(QStringLiteral("Measure"), this);
  BtnMeasure->setFont(size11);
  BtnMeasure->setGeometry(200, top, 80, 20);
  // Stays disabled until StartMeasuring or a window's own instrument setup enables it.
  BtnMeasure->setEnabled(false);
  Platform::SetDefaultButton(this, BtnMeasure);
  BtnStartStop = new QPushButton(QStringLiteral("Start"), this);
  BtnStartStop->setFont(size11);
  BtnStartStop->setGeometry(60, top, 80, 20);
  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  Timer1->setSingleShot(false);
}

bool WinMeasSpecEmisBase::CountReading(WinCollection* front, const double* values, const Flow& flow,
                                       const std::shared_ptr<Specimen>& spec) {
  const bool first = cursample == 1;
  // The repeat count is locked once a series has begun, since the test for completion below
  // compares against it after each reading.
  if (first) {
    FldNMeasure->setEnabled(false);
    UpDnNMeasure->setEnabled(false);
  }
  const ReflAcquisition::SeriesArrays a{avgdata, SpecModule::sumx, SpecModule::sumx2, runMin, runMax};
  ReflAcquisition::AddReading(a, values, flow.bands, first);
  ++cursample;
  spec->Type = App::SpectrumType;
  // The counter already points at the next reading: with nsamples 3, the first two calls leave it
  // at 2 and 3 and return, the third makes it 4 and falls through to completion.
  if (cursample <= nsamples) {
    AudioNext(ChkAudio->isChecked());
    TxtMeasureNum->setText(QString::fromLatin1(flow.progress) + Platform::IntToText(cursample) +
                           QStringLiteral(" of ") + Platform::IntToText(nsamples));
    return false;
  }
  ReflAcquisition::Finish(a, flow.bands, nsamples, *spec);
  ReflAcquisition::RecordFields fields = CommonFields();
  fields.Surface = "N/A";
  fields.Backing = "N/A";
  // The default flow gives 380 to 730 by 10, which is 36 bands. With setRange false an empty
  // variant goes along, because TakePRReading has already written the grid into the specimen.
  const ReflAcquisition::RecordVariant range =
      flow.setRange ? Range(380, flow.end, flow.inc, flow.bands) : ReflAcquisition::RecordVariant{};
  // The callback holds flow by reference, and flow is a local of the callers, so it must not be
  // kept beyond this call.
  Complete(front, {spec}, fields, {range}, [this, &flow] {
    TxtMeasureNum->setText(QString::fromLatin1(flow.resting) + Platform::IntToText(nsamples));
  });
  return true;
}

WinMeasSpecEmisBase::Counted WinMeasSpecEmisBase::CountPerMille(const double* raw, const Flow& flow,
                                                                 const std::shared_ptr<Specimen>& spec) {
  WinCollection* front = nullptr;
  if (!FrontWindowFor(front)) return Counted::Refused;
  std::vector<double> values(static_cast<std::size_t>(flow.bands));
  for (std::size_t b = 0; b < values.size(); ++b) values[b] = raw[b] / 1000.0;
  return CountReading(front, values.data(), flow, spec) ? Counted::Delivered : Counted::Taken;
}

bool WinMeasSpecEmisBase::TakePRReading(const std::shared_ptr<Specimen>& spec,
                                        const std::vector<std::string>& accepted, const char* message) {
  // The collection in front as Measure is clicked takes the reading: the
  // wait for the reply lets another one come to the front meanwhile.
  WinCollection* front = nullptr;
  if (!FrontWindowFor(front)) return false;
  const MeasParts::CollectionFor taken(front);
  std::string reply;
  // "M5" with its pacing; the reply is gathered up to ">" within a time
  // limit, and a silent instrument ends with a message.
  if (!Attempt([&] { reply = PR655::PR655_Measure(); })) return false;
  const EmisAcquisition::PREmisReading r =
      EmisAcquisition::ParsePREmisReply(reply, PR655::praccname, accepted, message);
  if (!r.ok) {
    InstrumentDialogs::Message(r.message);
    return false;
  }
  // Checked after the wait and before the driver's grid or the series is touched.
  if (!taken.StillOpen()) return false;
  PR655::prnminc = r.step;
  PR655::prnpts = r.points;
  spec->DataStart = 380;
  spec->DataEnd = 780;
  spec->DataInc = r.step;
  spec->NumData = r.points;
  Flow flow;
  flow.bands = r.points;
  flow.setRange = false;
  flow.resting = "Measure 1 of ";
  return CountReading(front, r.values.data(), flow, spec);
}

void WinMeasSpecEmisBase::StartMeasuring(bool measureEnabled) {
  Timer1->start();
  BtnStartStop->setText(QStringLiteral("Stop"));
  for (std::int64_t k = 0; k <= 400; ++k) avgdata(k) = 0.0;
  BtnMeasure->setEnabled(measureEnabled);
}

void WinMeasSpecEmisBase::StopMeasuring() {
  Timer1->stop();
  BtnStartStop->setText(QStringLiteral("Start"));
  BtnMeasure->setEnabled(false);
  // Drops a half-finished series; the count locked by its first reading is then opened again.
  ClearSpecimen();
  FldNMeasure->setEnabled(true);
  UpDnNMeasure->setEnabled(true);
}

void WinMeasSpecEmisBase::Tone(int note, bool play) {
  // Leaving here also skips the wait, so a muted tone costs no time.
  if (!play) return;
  constexpr int kInstrument = 99;
  NotePlayer::Instance().PlayNote(kInstrument, note, 127);
  SpecModule::Wait(30);
  NotePlayer::Instance().PlayNote(kInstrument, note, 0);
}
