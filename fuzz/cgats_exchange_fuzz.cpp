// Every reader of the CGATS and instrument-software exchange on any bytes:
// the first byte chooses the reader, the rest is the file. Whatever it reads,
// the collection stays consistent (count, store and rows in step, every row
// naming its own specimen, no value that is not finite) and nothing escapes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>

#include <QFile>
#include <QTemporaryDir>

#include "../tests/collection/colour_setup.h"
#include "collection/collection_store.h"
#include "exchange/cgats_exchange.h"
#include "exchange/cgats_text.h"
#include "exchange/importers_instrument.h"
#include "exchange/xrite_exchange.h"
#include "platform/recording_dialogs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  CollectionTest::InitColour();
  using Reader = std::function<void(Exchange::ImportFrame&, const QString&)>;
  static const Reader kReaders[] = {
      CgatsExchange::ImportCGATS17,          CgatsExchange::ImportPlainText,
      XRiteExchange::ImportXRiteCGATS17,     XRiteExchange::ImportSOCS,
      InstrumentImport::ImportMeasureTool,   InstrumentImport::ImportStellarNet,
      InstrumentImport::ImportSolarLaserSDH, InstrumentImport::ImportRadInst,
      InstrumentImport::ImportMurakamiExcel, InstrumentImport::ImportColorMunki,
  };
  const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
  const std::size_t which = data[0] % (std::size(kReaders) + 1);
  if (which == std::size(kReaders)) {
    // The tokeniser and quoted-value reader on each line.
    for (const QByteArray& line : bytes.split('\n')) {
      const QString t = CgatsText::ConvertLine(QString::fromUtf8(line));
      (void)CgatsText::GetQuotedString(t);
      (void)CgatsText::QuotedOrRest(CgatsText::Field(t, 1));
    }
    return 0;
  }
  static QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("in.txt"));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) std::abort();
    f.write(bytes);
  }
  RecordingDialogs dialogs;
  CollectionStore w;
  w.TakeSettingsFromApp();
  Exchange::ImportFrame frame(w);
  kReaders[which](frame, path);
  if (w.gnspec != w.LstId.RowCount() || w.spec.Count() != w.gnspec) std::abort();
  for (std::int64_t r = 0; r < w.gnspec; ++r) {
    const std::int64_t k = w.LstId.StoreIndex(r);
    if (k != r || !w.spec(k) || w.spec(k)->NumData > 401 || w.spec(k)->NumData < 0) std::abort();
    // A value that is no finite number never reaches a kept specimen, nor a
    // sampling that gives no grid values (a spectrum of zeros in its place).
    const Specimen& s = *w.spec(k);
    if (s.FirstValueNotFinite() >= 0) std::abort();
    if (s.DataInc != 0 && !Specimen::SamplingProblem(s.DataStart, s.DataEnd, s.DataInc, s.NumData).empty())
      std::abort();
  }
  return 0;
}
