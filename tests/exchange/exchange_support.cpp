/*
 * Builds the fixtures for the exchange tests: specimens with predictable spectra, files with exact
 * bytes, and imports run without a window. Specimens go into a Store, whose constructor first sets
 * up colour and takes the settings. ImportAs picks a reader for a format and runs it on a path,
 * which WriteFile can supply. FailingFiles swaps the file opener shared by CgatsText for as long
 * as it lives.
 */
#include "exchange_support.h"

#include <QFile>

#include "collection/colour_setup.h"
#include "exchange/cgats_exchange.h"
#include "exchange/exchange_frame.h"
#include "exchange/importers_instrument.h"
#include "exchange/text_import.h"
#include "exchange/xrite_exchange.h"
#include "platform/failing_device.h"

namespace ExchangeTest {

Store::Store() {
  CollectionTest::InitColour();
  TakeSettingsFromApp();
}

std::shared_ptr<Specimen> AddTransmissive380To730(Store& s, int i, double shift) {
  auto sp = std::make_shared<Specimen>();
  sp->Id1 = "P" + std::to_string(i);
  sp->Type = 3;
  sp->DataStart = 380;
  sp->DataEnd = 730;
  sp->DataInc = 10;
  // Must agree with the range above: (730 - 380) / 10 + 1 = 36. The last value, at k = 35, is 0.8
  // + shift.
  sp->NumData = 36;
  for (std::int64_t k = 0; k < 36; ++k) sp->DataOriginal(k) = 0.1 + 0.02 * static_cast<double>(k) + shift;
  s.AddSpecimen(sp);
  return sp;
}

std::shared_ptr<Specimen> AddFixed(Store& s, const std::string& id, std::int64_t type, std::int64_t start,
                                   std::int64_t inc, std::int64_t n) {
  auto sp = std::make_shared<Specimen>();
  sp->Id1 = id;
  sp->Type = type;
  sp->DataStart = start;
  sp->DataInc = inc;
  sp->NumData = n;
  // The end is inclusive, hence n - 1: 380 + 35 * 10 = 730 with the defaults.
  sp->DataEnd = start + (n - 1) * inc;
  for (std::int64_t k = 0; k < n; ++k) sp->DataOriginal(k) = 0.05 + 0.01 * static_cast<double>(k);
  s.AddSpecimen(sp);
  // Has to follow AddSpecimen, which computes colour values that would otherwise replace these.
  // The constants are independent of each other: Xt / (Xt + Yt + Zt) is about 0.321, not the xc
  // set here.
  for (std::int64_t i = 0; i <= 400; ++i) sp->Data1nm(i) = 0.001 * static_cast<double>(i);
  sp->Xt = 20.5;
  sp->Yt = 21.25;
  sp->Zt = 22.125;
  sp->xc = 0.3125;
  sp->yc = 0.328125;
  sp->Lstar = 52.1034;
  sp->astar = -3.25;
  sp->bstar = 14.2;
  sp->Cstarab = 14.567;
  sp->hab = 102.9;
  sp->Instrument = "Spectrolino";
  sp->Geometry = "45/0";
  sp->InstrIlluminant = "D50";
  return sp;
}

bool ImportAs(Store& w, const QString& path, Exchange::ImportFormat format) {
  using F = Exchange::ImportFormat;
  Exchange::ImportFrame::Reader reader = nullptr;
  switch (format) {
    case F::XRiteCGATS: reader = XRiteExchange::ImportXRiteCGATS17; break;
    case F::CGATS: reader = CgatsExchange::ImportCGATS17; break;
    case F::Quorvel3: reader = TextExchange::ImportQuorvel3; break;
    case F::Quorvel5: reader = TextExchange::ImportQuorvel5; break;
    case F::MeasureTool: reader = InstrumentImport::ImportMeasureTool; break;
    case F::MurakamiExcel: reader = InstrumentImport::ImportMurakamiExcel; break;
    case F::ColorMunki: reader = InstrumentImport::ImportColorMunki; break;
    case F::StellarNet: reader = InstrumentImport::ImportStellarNet; break;
    case F::SolarLaserSDH: reader = InstrumentImport::ImportSolarLaserSDH; break;
    case F::SOCS: reader = XRiteExchange::ImportSOCS; break;
    default: break;
  }
  // Returns before a frame exists, so an unsupported format leaves the store untouched. True means
  // that a reader was run, not that it accepted the file.
  if (!reader) return false;
  Exchange::ImportFrame f(w);
  f.ReadWhole(reader, path);
  return true;
}

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString p = dir.filePath(name);
  QFile f(p);
  // Without the Text flag Qt leaves line endings alone, so CR LF reaches the disk as given.
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
  return p;
}

QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray Lines(std::initializer_list<const char*> lines) {
  QByteArray b;
  // "A", "B" becomes the six bytes A CR LF B CR LF; an empty list gives no bytes.
  for (const char* l : lines) b += QByteArray(l) + "\r\n";
  return b;
}

// The lambda holds its own copy of the bytes and ignores the path, so each open gets a fresh
// device that starts at byte 0.
FailingFiles::FailingFiles(QByteArray bytes, qint64 good)
    : previous_(CgatsText::SetFileOpener([bytes, good](const QString&) -> std::unique_ptr<QIODevice> {
        auto device = std::make_unique<Platform::FailingDevice>(bytes, good);
        device->open(QIODevice::ReadOnly);
        return device;
      })) {}

// Puts back the opener that was in place before, so nested instances must end in reverse order.
FailingFiles::~FailingFiles() { CgatsText::SetFileOpener(std::move(previous_)); }

}  // namespace ExchangeTest
