// Re-marking a notes text of 2,000 words, as the spell-checked text area does
// when a text is set or a paragraph changes. Target: under 20 ms, so typing
// stays smooth. "Known words" is the usual case (the checker remembers each
// word's answer); "new words" checks 2,000 words never seen before.
#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include "offscreen_app.h"
#include "platform/spell_text_edit.h"

namespace {

// 2,000 words of notes in paragraphs of 50, a few of them misspelt.
QString Notes(const QString& suffix) {
  const QStringList words = {"The",     "lamp",   "was",      "measured", "after",   "a",        "warm",
                             "up",      "of",     "twenty",   "minutes",  "under",   "measurment",
                             "the",     "diffuser", "readings", "varied",  "slightly", "between", "flashes",
                             "colour",  "temperature", "seemed", "stable", "recieved", "notes"};
  QString text;
  for (int i = 0; i < 2000; ++i) {
    text += words[i % words.size()] + suffix;
    text += (i % 50 == 49) ? QStringLiteral("\n") : QStringLiteral(" ");
  }
  return text;
}

void BM_RecheckKnownWords(benchmark::State& state) {
  Bench::OffscreenApp();
  Platform::SpellTextEdit edit(Notes(QString()));
  for (auto _ : state) edit.Recheck();
}
BENCHMARK(BM_RecheckKnownWords)->Unit(benchmark::kMillisecond);

void BM_CheckNewWords(benchmark::State& state) {
  Bench::OffscreenApp();
  Platform::SpellTextEdit edit;
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Letters only, so every word is one the checker has not seen.
    QString suffix;
    for (int r = ++round; r > 0; r /= 26) suffix += QChar('a' + r % 26);
    const QString text = Notes(suffix);
    state.ResumeTiming();
    edit.setPlainText(text);
  }
}
BENCHMARK(BM_CheckNewWords)->Unit(benchmark::kMillisecond);

}  // namespace
