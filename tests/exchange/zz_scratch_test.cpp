/*
 * Tries edited import files by hand or in bulk and prints what the import made of them. Both tests
 * follow the same path: a sound file is made, edits are applied to it, the resulting bytes are
 * imported, and the outcome is checked against the edits. Environment variables steer them, and
 * unless theirs are set they return without importing anything. Complaints go to standard output
 * rather than into a test expectation, so the printed text has to be read.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <map>
#include "row_edits_support.h"
using namespace RowEdits;
namespace {
void Show(Layout layout, std::vector<Edit> edits) {
  const Sound s = Make(layout, 5);
  const Edited e = Apply(s, edits);
  const Outcome o = Import(layout, Bytes(e));
  std::string what;
  for (const Edit& ed : edits) what += " [" + ed.Describe() + "]";
  std::printf("=== %s:%s\n", LayoutName(layout), what.c_str());
  for (const Row& r : o.kept) std::printf("  kept %s %zu values %lld/%lld first %g\n", r.name.substr(0,20).c_str(), r.values.size(), (long long)r.start, (long long)r.step, r.values.empty()?0.0:r.values[0]);
  std::printf("  said: %s\n", o.said.left(2000).toStdString().c_str());
  for (const std::string& b : Check(s, e, o)) std::printf("  BAD %s\n", b.c_str());
}
}
TEST(Scratch, Socs) {
  const Sound s = Make(Layout::Socs, 5);
  if (std::getenv("SCRATCH_LIST")) {
    for (std::size_t i = 0; i < s.lines.size(); ++i) std::printf("%zu: %s\n", i + 1, s.lines[i].text.left(60).constData());
  }
  const char* spec = std::getenv("SCRATCH");
  if (!spec) return;
  // "kind,line,field,arg;..." with 1-based lines and fields
  std::vector<Edit> edits;
  // Each entry needs at least a kind and a line; field falls back to index 0 and arg to empty.
  // "2,9,3,x" becomes kind 2, line index 8, field index 2, arg "x". An arg cannot hold a comma or
  // semicolon, as both split.
  for (const QByteArray& p : QByteArray(spec).split(';')) {
    const auto f = p.split(',');
    const auto k = static_cast<Edit::Kind>(f[0].toInt());
    edits.emplace_back(k, f[1].toInt() - 1, f.size() > 2 ? f[2].toInt() - 1 : 0, f.size() > 3 ? f[3] : QByteArray());
  }
  Layout l = Layout::Socs;
  if (const char* L = std::getenv("SCRATCH_LAYOUT")) l = kLayouts[std::atoi(L)];
  Show(l, edits);
}
TEST(Scratch, Wide) {
  const char* L = std::getenv("WIDE_LAYOUTS");
  if (!L) return;
  const int seeds = std::getenv("WIDE_SEEDS") ? std::atoi(std::getenv("WIDE_SEEDS")) : 3;
  const std::size_t pairs = std::getenv("WIDE_PAIRS") ? std::atoi(std::getenv("WIDE_PAIRS")) : 1000;
  const std::size_t chains = std::getenv("WIDE_CHAINS") ? std::atoi(std::getenv("WIDE_CHAINS")) : 400;
  std::map<std::string, int> seen;
  for (const char* c = L; *c; ++c) {
    // One digit per layout: "02" runs kLayouts[0], then kLayouts[2].
    const Layout layout = kLayouts[*c - '0'];
    for (int rows = 5; rows <= 8; ++rows) {
      const Sound s = Make(layout, rows);
      for (int seed = 0; seed < seeds; ++seed) {
        std::size_t n = 0, failed = 0;
        // Seeds step by 7 while rows spans only 5 to 8, so no two rounds of a layout share a
        // number: 1005 to 1008, then 1012 to 1015.
        for (const auto& edits : Plan(s, 1000 + seed * 7 + rows, pairs, chains)) {
          if (seed > 0 && edits.size() == 1) continue;  // singles once
          ++n;
          const Edited e = Apply(s, edits);
          const Outcome o = Import(layout, Bytes(e));
          const auto bad = Check(s, e, o);
          if (bad.empty()) continue;
          ++failed;
          std::string what = std::string(LayoutName(layout)) + " rows " + std::to_string(rows) + ":";
          for (const Edit& ed : edits) what += " [" + ed.Describe() + "]";
          // Complaints that begin with the same 40 characters count as one kind across the whole
          // run; three are printed, later ones only add to failed.
          if (seen[bad.front().substr(0, 40)]++ < 3) {
            std::printf("%s\n", what.c_str());
            for (const auto& b : bad) std::printf("    %s\n", b.substr(0, 250).c_str());
            std::printf("    said: %s\n", o.said.left(500).toStdString().c_str());
          }
        }
        std::printf("## %s rows %d seed %d: %zu of %zu failed\n", LayoutName(layout), rows, seed, failed, n);
      }
    }
  }
}
