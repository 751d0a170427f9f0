// SPDX-License-Identifier: MIT
// A collection keeps no grid its specimens' samples can give again: its
// specimens' grids are let go as they join it, and what reads a whole
// collection (computing it anew under other settings, averaging a selection,
// searching, saving, drawing) reads each grid without keeping it. The colour
// values come out as a grid held all along gives them.
#include <gtest/gtest.h>
#include <malloc.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collection/collection_file.h"
#include "collection/collection_store.h"
#include "collection/spectrum_graph.h"
#include "colour_setup.h"
#include "colour/spec_module.h"
#include "graph/graph_model.h"
#include "tools/search_store.h"

namespace {

using CollectionTest::Store;

// Reflectances at 10 nm (36 values) and at 5 nm (81 values) in turn: the
// version-2 file writes the grid of the ones not measured at 10 nm.
Specimen Measured(int i) {
  Specimen s;
  s.Id1 = "S" + std::to_string(i);
  s.Type = 3;
  s.DataStart = 380;
  s.DataInc = i % 2 == 0 ? 10 : 5;
  s.DataEnd = i % 2 == 0 ? 730 : 780;
  s.NumData = (s.DataEnd - s.DataStart) / s.DataInc + 1;
  for (std::int64_t k = 0; k < s.NumData; ++k)
    s.DataOriginal(k) = 0.2 + 0.5 * (0.5 + 0.5 * std::sin(0.004 * double(k * s.DataInc) * (1 + i % 7)));
  return s;
}

constexpr int kCount = 12;

void Fill(Store& st) {
  for (int i = 0; i < kCount; ++i) st.AddSpecimen(std::make_shared<Specimen>(Measured(i)));
}

std::vector<const Specimen*> All(const Store& st) {
  std::vector<const Specimen*> all;
  for (int i = 0; i < kCount; ++i) all.push_back(st.spec(i).get());
  return all;
}

int Held(const Store& st) {
  int held = 0;
  for (const Specimen* s : All(st)) held += s->Data1nm.Released() ? 0 : 1;
  return held;
}

}  // namespace

TEST(KeptGrids, ReadersOfAWholeCollectionKeepNoGrid) {
  struct Reader {
    const char* what;
    std::function<void(Store&)> read;
  };
  const Reader readers[] = {
      {"computed anew under the 1964 observer",
       [](Store& st) {
         st.observerindex = 1;
         st.RecalcColorimetry();
       }},
      {"the selection averaged",
       [](Store& st) {
         st.LstId.SetSelection(std::vector<bool>(kCount, true));
         st.AppendAverage();
         ASSERT_EQ(st.gnspec, kCount + 1);
       }},
      {"searched",
       [](Store& st) {
         auto ref = std::make_shared<Specimen>(*st.spec(3));
         ref->Id1 = "R";  // a reference of another name finds its twin
         CheckedArray<std::shared_ptr<Specimen>> refs{ref};
         std::vector<std::shared_ptr<Specimen>> specimens;
         for (int i = 0; i < kCount; ++i) specimens.push_back(st.spec(i));
         CheckedArray<std::shared_ptr<SearchResultGroup>> groups(1);
         SearchSpectra(refs, {SearchSource("c", specimens)}, 0.05, groups);
         ASSERT_GE(groups(0)->Metric1.Count(), 1);
       }},
      {"copied for another window",
       [](Store& st) {
         DoubleArray scratch;
         for (const Specimen* s : All(st)) {
           Specimen copy;
           SpecModule::CopySpecimen(*s, copy);
           EXPECT_TRUE(copy.Data1nm.Released());
           EXPECT_EQ(copy.Data1nm, s->Data1nm.Values(scratch));
         }
       }},
      {"saved as version 2", [](Store& st) { EXPECT_FALSE(CollectionFile::EncodeV2(All(st)).empty()); }},
      {"drawn in the spectrum graph",
       [](Store& st) {
         using namespace SpectrumGraphing;
         Graph2DModel g;
         const AxisPrefs p;
         const AxisLimits base = SetSpectrumGraphVAxis(g, 0, p);
         PlotSpectra(g, All(st), GraphSettings{}, p, base);
         EXPECT_EQ(g.DataGroups.size(), std::size_t(kCount));
       }},
  };
  for (const Reader& r : readers) {
    SCOPED_TRACE(r.what);
    Store st;
    Fill(st);
    ASSERT_EQ(Held(st), 0);
    r.read(st);
    EXPECT_EQ(Held(st), 0);
  }
}

TEST(KeptGrids, ColourValuesOfLetGoGridsAreThoseOfHeldOnes) {
  Store st;
  Fill(st);
  for (const std::int64_t observer : {1, 0}) {
    st.observerindex = observer;
    st.RecalcColorimetry();
    for (int i = 0; i < kCount; ++i) {
      SCOPED_TRACE(i);
      const Specimen& kept = *st.spec(i);
      ASSERT_TRUE(kept.Data1nm.Released());
      Specimen held = Measured(i);  // never kept: its grid is made and held
      st.ComputeSpecimen(held);
      ASSERT_FALSE(held.Data1nm.Released());
      for (auto [a, b] : {std::pair{kept.Xt, held.Xt}, {kept.Yt, held.Yt}, {kept.Zt, held.Zt},
                          {kept.Lstar, held.Lstar}, {kept.astar, held.astar}, {kept.bstar, held.bstar},
                          {kept.SumSpectrum, held.SumSpectrum}, {kept.MaxVal1nm, held.MaxVal1nm},
                          {kept.SNI, held.SNI}, {kept.AdensR, held.AdensR}, {kept.ISO2dens, held.ISO2dens}})
        EXPECT_EQ(a, b);
      EXPECT_EQ(kept.Data1nm, held.Data1nm.Values());
    }
  }
}

// The plain build measures; under the sanitizers its allocator does not report through mallinfo2.
#ifndef QUORVEL_SANITIZED

// A specimen of 36 values kept without its grid holds its record, its
// samples and its row: about 2 KB, where its grid alone would add 3,208
// bytes more.
TEST(KeptGrids, ACollectionOfShortSpectraHoldsNoGrids) {
  constexpr int kMany = 4000;
  Store st;
  st.AddSpecimen(std::make_shared<Specimen>(Measured(0)));  // the first one's one-time tables
  malloc_trim(0);
  const auto inUse = [] {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
  };
  const std::size_t before = inUse();
  for (int i = 1; i <= kMany; ++i) st.AddSpecimen(std::make_shared<Specimen>(Measured(2 * i)));
  const double perSpecimen = static_cast<double>(inUse() - before) / kMany;
  EXPECT_LT(perSpecimen, 3000.0) << "bytes held per specimen kept";
}

#endif  // QUORVEL_SANITIZED
