#pragma once
// Helpers of the exchange tests: a collection without a window, files in a
// temporary folder, and golden-file comparison.
#include <initializer_list>
#include <memory>
#include <string>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include "collection/collection_store.h"
#include "colour/specimen.h"
#include "exchange/cgats_text.h"
#include "exchange/import_format.h"

namespace ExchangeTest {

class Store : public CollectionStore {
 public:
  Store();
};

// A specimen from 380 nm by `inc` with n values v(k) = 0.05 + 0.01 k, added to
// the store (colour values computed), then its colour values and 1 nm data
// set to fixed numbers so written files do not depend on the colour core.
std::shared_ptr<Specimen> AddFixed(Store& s, const std::string& id, std::int64_t type, std::int64_t start = 380,
                                   std::int64_t inc = 10, std::int64_t n = 36);

// A transmissive specimen "P<i>" of 36 values from 380 to 730 nm by 10,
// v(k) = 0.1 + 0.02 k + shift, added to the store as a reading is (its colour
// values computed and its grid let go).
std::shared_ptr<Specimen> AddTransmissive380To730(Store& s, int i, double shift);

// Reads the file at `path` into the store as File > Import reads a file of
// the format: that format's reader, run as every import is run
// (ImportFrame::ReadWhole). False for a format File > Import has no reader
// for.
bool ImportAs(Store& w, const QString& path, Exchange::ImportFormat format);

// Writes text (as UTF-8 bytes, unchanged) into a file of the folder.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes);
QByteArray ReadBytes(const QString& path);
// The lines as a file's bytes, each ended by CR LF.
QByteArray Lines(std::initializer_list<const char*> lines);

// While it exists, every file the importers' line source opens reads as
// `bytes` up to byte `good`, and then fails with "Input/output error", as a
// failing disk or a network share that goes away does.
class FailingFiles {
 public:
  FailingFiles(QByteArray bytes, qint64 good);
  ~FailingFiles();
  FailingFiles(const FailingFiles&) = delete;
  FailingFiles& operator=(const FailingFiles&) = delete;

 private:
  CgatsText::FileOpener previous_;
};

}  // namespace ExchangeTest
