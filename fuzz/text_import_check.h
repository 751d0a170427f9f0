#pragma once
// Any text read by one of the text-export readers into a new collection: no
// crash, the count always equal to the rows, every row naming its own
// specimen, no kept value that is not a finite number nor a sampling that
// gives no grid values. Shared by the fuzz targets of the text-export versions.
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QStringList>

#include "../tests/collection/colour_setup.h"
#include "collection/collection_store.h"
#include "exchange/exchange_frame.h"
#include "exchange/text_import.h"
#include "platform/recording_dialogs.h"
#include "platform/text.h"

template <typename Import>
int CheckTextImport(const uint8_t* data, size_t size, Import import) {
  CollectionTest::InitColour();
  // Each row costs a full specimen, as in the program; keep a run quick.
  if (size > 65536) size = 65536;
  const QStringList lines = Platform::SplitLines(
      Platform::DecodeText(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))));
  RecordingDialogs dialogs;
  CollectionStore store;
  store.TakeSettingsFromApp();
  {
    Exchange::ImportFrame frame(store);
    import(frame, lines);
  }
  if (store.gnspec != store.LstId.RowCount() || store.spec.Count() != store.gnspec) __builtin_trap();
  for (std::int64_t r = 0; r < store.LstId.RowCount(); ++r) {
    if (store.LstId.StoreIndex(r) != r || !store.spec(r)) __builtin_trap();
    const Specimen& s = *store.spec(r);
    if (s.FirstValueNotFinite() >= 0) __builtin_trap();
    if (s.DataInc != 0 && !s.SamplingProblem().empty()) __builtin_trap();
  }
  return 0;
}
