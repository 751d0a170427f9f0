#include "measure/meas_window_parts.h"

#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "collection/win_collection.h"
#include "colour/spec_module.h"
#include "colour/specimen.h"
#include "difference/win_difference.h"
#include "lighting/win_lighting.h"
#include "instruments/tick_clock.h"
#include "measure/refl_acquisition.h"
#include "measure/win_meas_spec.h"
#include "platform/note_player.h"
#include "platform/number_format.h"

namespace MeasParts {

using MeasSpecForm::Q;
using MeasSpecForm::Text;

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

}  // namespace MeasParts
