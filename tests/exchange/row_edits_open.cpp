// SPDX-License-Identifier: MIT
// The edits of the readers' rule that the readers do not hold yet: the
// classes that Held (row_edits_support.cpp) names, read as the property test
// reads the others. Built, but not run by ctest: it fails until the readers
// hold them, and then their classes leave the list and the property test
// reads them. QUORVEL_ROW_EDITS_DUMP=folder writes each broken file there.
#include <gtest/gtest.h>

#include "row_edits_run.h"

using namespace RowEdits;

TEST(RowEditsOpen, EveryEditNotYetHeld) {
  for (const Variant v : kVariants) {
    const Sound s = Make(v.layout, kRows, v.shape);
    Tried t;
    for (const std::vector<Edit>& edits : Sample(s))
      if (!Held(s, edits)) Try(s, edits, t);
    EXPECT_EQ(t.failed, 0u) << VariantName(v) << ": " << Report(t);
  }
}

TEST(RowEditsOpen, TheFaultsFoundNotYetHeld) {
  for (const Fault& f : FaultsFound()) {
    const Sound s = Make(f.variant.layout, f.rows, f.variant.shape);
    if (!f.open) continue;
    Tried t;
    Try(s, f.edits, t);
    EXPECT_EQ(t.failed, 0u) << f.what << "\n" << VariantName(f.variant) << ": " << Report(t);
  }
}
