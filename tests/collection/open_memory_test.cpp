// SPDX-License-Identifier: MIT
// What opening a collection file holds at its most: the specimens it makes
// and a few blocks of the file's bytes, never the whole file beside them (the
// opening may cost at most four times the file's size). Measured at every
// step of the opening: the tick counter moves on a repaint's interval at each
// reading, so the opening lets the windows repaint after every specimen and
// every piece of rows.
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
#include "platform/felt_progress.h"
#include "platform/ticks.h"

// The sanitizers' allocator does not report through mallinfo2: the
// measurement is made in the plain build only.
#ifndef QUORVEL_SANITIZED

namespace {

std::size_t InUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// The most memory in use at any step of the opening.
class Watched : public CollectionTest::Store {
 public:
  std::size_t most = 0;
  int steps = 0;

 protected:
  void KeepDrawn() override {
    ++steps;
    most = std::max(most, InUse());
  }
};

}  // namespace

// 10,000 spectra of 401 values (380 to 780 nm by 1 nm): the collection made
// holds about three times the file's size (each spectrum, its specimen, its
// row); the file's bytes held beside it as well would make four. 3.5 is the
// line between the two.
TEST(OpenMemory, HoldsTheSpecimensNotTheFilesBytes) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("grid.quorvel"));
  std::size_t fileSize = 0;
  {
    const std::string bytes = CollectionTest::GridCollectionFile(10000, "memory");
    fileSize = bytes.size();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
  }
  std::int64_t now = 0;
  Platform::ScopedTickSource ticks([&now] { return now += Platform::FeltProgress::kEveryTicks; });
  malloc_trim(0);
  Watched w;
  w.wcollectionfile = path.toStdString();
  const std::size_t before = InUse();
  ASSERT_TRUE(w.OpenCollection());
  ASSERT_EQ(w.gnspec, 10000);
  ASSERT_GE(w.steps, 10000);  // a look after every specimen
  const double ratio = static_cast<double>(w.most - before) / static_cast<double>(fileSize);
  EXPECT_LE(ratio, 3.5) << "peak " << (w.most - before) << " bytes for a file of " << fileSize;
}

#endif  // QUORVEL_SANITIZED
