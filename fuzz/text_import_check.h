#pragma once
// Any bytes as a file that one of the text-export readers reads into a new
// collection, through the reader's own file path as File > Import runs it
// (the line source's blocks, decoding and line ends included): no crash, the
// count always equal to the rows, every row naming its own specimen, no kept
// value that is not a finite number nor a sampling that gives no grid
// values. Shared by the fuzz targets of the text-export versions.
#include <cstddef>
#include <cstdint>

#include <QFile>
#include <QTemporaryDir>

#include "../tests/collection/colour_setup.h"
#include "collection/collection_store.h"
#include "exchange/exchange_frame.h"
#include "exchange/text_import.h"
#include "platform/recording_dialogs.h"

inline int CheckTextImport(const uint8_t* data, size_t size, Exchange::ImportFrame::Reader import) {
  CollectionTest::InitColour();
  // Each row costs a full specimen, as in the program; three of the line
  // source's 64 KiB blocks keep a run quick and still make it refill.
  if (size > 3 * 65536) size = 3 * 65536;
  static QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("fuzz.txt"));
  {
    // A new file each run: cutting the last one to nothing would make the
    // file system write it out first, which costs more than the reading.
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) __builtin_trap();
    if (file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) != static_cast<qint64>(size))
      __builtin_trap();
  }
  RecordingDialogs dialogs;
  CollectionStore store;
  store.TakeSettingsFromApp();
  store.wcollectionfile = path.toStdString();
  {
    Exchange::ImportFrame frame(store);
    frame.ReadWhole(import, path);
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
