// SPDX-License-Identifier: MIT
// What opening a collection file holds at its most: the specimens it makes and
// the file's bytes while they are decoded, never the bytes beside the
// specimens' colour computation as well (the opening may cost at most four
// times the file's size). Measured through the progress hook, which runs once
// per specimen while the colour values are computed.
#include <gtest/gtest.h>
#include <malloc.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <string>
#include <vector>

#include "collection/collection_file.h"
#include "collection/collection_store.h"
#include "colour_setup.h"

// The sanitizers' allocator does not report through mallinfo2: the
// measurement is made in the plain build only.
#ifndef QUORVEL_SANITIZED

namespace {

std::size_t InUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// The most memory in use at any specimen's step of the opening.
class Watched : public CollectionTest::Store {
 public:
  std::size_t most = 0;

 protected:
  void ProgressValue(std::int64_t) override { most = std::max(most, InUse()); }
};

}  // namespace

// 10,000 spectra of 401 values (380 to 780 nm by 1 nm): the collection made
// holds about three times the file's size (each spectrum, its specimen, its
// row); the file's bytes held beside it as well would make four. 3.5 is the
// line between the two.
TEST(OpenMemory, TheFilesBytesGoBeforeTheColourComputation) {
  std::vector<Specimen> kinds(97);
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    Specimen& s = kinds[k];
    s.Id1 = "Patch " + std::to_string(k);
    s.Type = 3;
    s.DataStart = 380;
    s.DataEnd = 780;
    s.DataInc = 1;
    s.NumData = 401;
    for (int j = 0; j <= 400; ++j) s.DataOriginal(j) = 0.2 + 0.6 * static_cast<double>((k * 7 + j) % 97) / 97.0;
  }
  std::vector<const Specimen*> specimens;
  for (int i = 0; i < 10000; ++i) specimens.push_back(&kinds[static_cast<std::size_t>(i) % kinds.size()]);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("grid.quorvel"));
  std::size_t fileSize = 0;
  {
    const std::string bytes = CollectionFile::EncodeV50("memory", specimens);
    fileSize = bytes.size();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
  }
  malloc_trim(0);
  Watched w;
  w.wcollectionfile = path.toStdString();
  const std::size_t before = InUse();
  ASSERT_TRUE(w.OpenCollection());
  ASSERT_EQ(w.gnspec, 10000);
  const double ratio = static_cast<double>(w.most - before) / static_cast<double>(fileSize);
  EXPECT_LE(ratio, 3.5) << "peak " << (w.most - before) << " bytes for a file of " << fileSize;
}

#endif  // QUORVEL_SANITIZED
