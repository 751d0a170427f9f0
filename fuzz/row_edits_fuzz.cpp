// Random edits of larger sound files in each layout of rows, read as File >
// Import reads them and judged by the readers' rule against what the edits
// touched (tests/exchange/row_edits_support.h): a file that breaks the rule
// stops the run with the edits and what broke.
//
// The input chooses the layout and shape (byte 0), the rows (byte 1: 5 to 16) and up to
// kEdits edits of different lines (two bytes each, an index into every single
// edit of the file); an edit that ends the file or changes it as a whole
// stands alone. Three edits take in pairs and chains on any lines, beside
// the fixed sample that the test of every edit reads.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "../tests/exchange/row_edits_support.h"

constexpr std::size_t kEdits = 3;

namespace {
const char* LayoutEnumName(RowEdits::Layout l) {
  using L = RowEdits::Layout;
  switch (l) {
    case L::Cgats: return "Cgats";
    case L::XRite: return "XRite";
    case L::Socs: return "Socs";
    case L::MeasureTool: return "MeasureTool";
    case L::Quorvel5: return "Quorvel5";
    case L::Quorvel3: return "Quorvel3";
    case L::ColorMunki: return "ColorMunki";
    case L::Murakami: return "Murakami";
  }
  return "?";
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace RowEdits;
  if (size < 4) return 0;
  const Variant v = kVariants[data[0] % std::size(kVariants)];
  const Layout layout = v.layout;
  const int rows = 5 + data[1] % 12;
  const Sound s = Make(layout, rows, v.shape);
  const std::vector<Edit> all = SingleEdits(s);
  std::vector<Edit> edits;
  std::set<int> lines;
  for (size_t at = 2; at + 1 < size && edits.size() < kEdits; at += 2) {
    const Edit& e = all[((std::size_t{data[at]} << 8) | data[at + 1]) % all.size()];
    if (lines.count(e.line)) continue;
    if (!Combinable(e) && !edits.empty()) continue;
    edits.push_back(e);
    lines.insert(e.line);
    if (!Combinable(e)) break;
  }
  // The classes the readers do not hold yet are read by row_edits_open;
  // the run looks for files beyond them.
  if (!Held(s, edits)) return 0;
  const Edited e = Apply(s, edits);
  const Outcome o = Import(layout, Bytes(e));
  const std::vector<std::string> bad = Check(s, e, o);
  if (bad.empty()) return 0;
  std::fprintf(stderr, "%s, %d rows:", VariantName(v).c_str(), rows);
  for (const Edit& ed : edits) std::fprintf(stderr, " [%s]", ed.Describe().c_str());
  for (const std::string& b : bad) std::fprintf(stderr, "\n  %s", b.c_str());
  std::fprintf(stderr, "\n  said: %s\n", o.said.left(600).toLocal8Bit().constData());
  // As a row of the faults found (row_edits_run.h).
  std::fprintf(stderr, "  row: {Layout::%s, Shape::%s, %d, {", LayoutEnumName(layout),
               v.shape == Shape::Names ? "Names" : v.shape == Shape::Wide ? "Wide" : "Plain", rows);
  for (const Edit& ed : edits) std::fprintf(stderr, "%s%s", &ed == &edits.front() ? "" : ", ", ed.Cpp().c_str());
  std::fprintf(stderr, "}}\n");
  // (QUORVEL_ROW_EDITS_GO_ON=1: a long run says every such file and goes on.)
  static const bool goOn = std::getenv("QUORVEL_ROW_EDITS_GO_ON") != nullptr;
  if (goOn) return 0;
  __builtin_trap();
}
