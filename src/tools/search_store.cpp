#include "tools/search_store.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <new>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <utility>

#include "app/app.h"
#include "collection/collection_store.h"
#include "collection/specimen_clipboard.h"
#include "collection/window_rules.h"
#include "colour/colour_module.h"
#include "colour/rmse_screen.h"
#include "colour/spec_module.h"
#include "colour/spectral_measures.h"
#include "graph/graph_model.h"
#include "graph/graph_types.h"
#include "platform/number_format.h"
#include "platform/share_out.h"
#include "platform/text.h"
#include "platform/text_compare.h"

namespace {

constexpr const char* kIlluminantNames[] = {"A",  "C",  "D50", "D55", "D65", "D75", "E",   "F1",  "F2",  "F3",
                                            "F4", "F5", "F6",  "F7",  "F8",  "F9",  "F10", "F11", "F12", "Cust."};

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

std::string SearchObsIllumCaption(std::int64_t observer, std::int64_t illuminant) {
  std::string caption = observer == 0 ? "2°/" : observer == 1 ? "10°/" : "";
  if (illuminant >= 0 && illuminant <= 19) caption += kIlluminantNames[illuminant];
  return caption;
}

std::string SearchNumberText(double v) { return Platform::NumberToTextPeriod(v).toStdString(); }

std::string SearchRmsdText(double v) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, v, std::chars_format::scientific, 3);
  double rounded = v;
  if (written.ec == std::errc() && std::isfinite(v)) std::from_chars(text, written.ptr, rounded);
  return SearchNumberText(rounded);
}

void SearchSpectra(const CheckedArray<std::shared_ptr<Specimen>>& references,
                   const std::vector<SearchSource>& sources, double tolerance,
                   CheckedArray<std::shared_ptr<SearchResultGroup>>& groups) {
  std::vector<const SearchSource*> list;
  list.reserve(sources.size());
  for (const SearchSource& s : sources) list.push_back(&s);
  SearchSpectraIn(references, list, tolerance, groups);
}

namespace {

constexpr std::int64_t kGridValues = 401;

// The sum of squared differences of two grids in four independent sums, so
// the additions overlap instead of each waiting on the one before: the search
// then runs at the speed memory delivers the values. Its rounding differs
// from RMSE's single sum, so it only screens candidates out.
double SquaredDifference4(const double* a, const double* b) {
  double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
  std::int64_t i = 0;
  for (; i + 4 <= kGridValues; i += 4) {
    const double d0 = a[i] - b[i], d1 = a[i + 1] - b[i + 1], d2 = a[i + 2] - b[i + 2], d3 = a[i + 3] - b[i + 3];
    s0 += d0 * d0;
    s1 += d1 * d1;
    s2 += d2 * d2;
    s3 += d3 * d3;
  }
  for (; i < kGridValues; ++i) {
    const double d = a[i] - b[i];
    s0 += d * d;
  }
  return (s0 + s1) + (s2 + s3);
}

// Comparisons (candidates times references) a search is worth sharing among
// threads for, the most threads, and the candidates a thread takes at a time.
constexpr std::size_t kShareFrom = 4096;
constexpr unsigned kMostThreads = 8;
constexpr std::size_t kStretch = 256;
// A stretch of a search with many references holds fewer candidates, so that
// it stays about this many comparisons (a millisecond or so of work: the
// screen tells most pairs apart in a few nanoseconds).
constexpr std::size_t kStretchComparisons = 65536;
// From this many references on, pairs are told apart by the screen's numbers.
constexpr std::size_t kScreenFrom = 6;
// The work of a round, shared out at once between two looks at the event
// loop, in comparisons, a candidate's grid (made or read) costing about
// four: enough that the threads seldom wait for each other at the end of a
// round, little enough that a round takes a fraction of a second even on
// one thread.
constexpr std::size_t kGridWork = 4;
constexpr std::size_t kRoundWork = std::size_t{1} << 20;
// How many candidates ahead a stretch asks memory for a specimen's grid, and
// for its values.
constexpr std::size_t kAskSpecimen = 8, kAskValues = 2;

// What one stretch of candidates found: the candidates below the tolerance
// by RMSE, with their references, in the candidates' order, and what stopped
// the comparison with a reference, if anything did (the search stops there,
// as it does on one thread, so nothing after it counts).
struct Stretch {
  const SearchSource* source = nullptr;
  std::size_t begin = 0, end = 0;
  struct Match {
    // The candidate, held from here on: its count of holders lies beside its
    // grid, which was just read, rather than anywhere in memory when the
    // groups are filled.
    std::shared_ptr<Specimen> s;
    double d;
    std::size_t r;  // the reference's place among those searched
  };
  std::vector<Match> matches;  // in the candidates' order
  std::vector<std::pair<std::size_t, std::exception_ptr>> failures;
};

// A match as its reference's group takes it.
struct Found {
  std::shared_ptr<Specimen> s;
  double d;
  const std::string* title;  // of its collection
};

// The places of `found` ranked by their differences, equal ones in the order
// found: a sort of the differences' bits (which order as the differences do,
// none of them negative or not a number), a byte at a time from the lowest,
// each pass keeping the order the one before left (a byte all of them share
// orders nothing and is passed over).
void RankFound(const std::vector<Found>& found, std::vector<std::uint32_t>& order, std::vector<std::uint32_t>& spare,
               std::vector<std::uint64_t>& keys) {
  const std::size_t n = found.size();
  keys.resize(n);
  order.resize(n);
  spare.resize(n);
  for (std::size_t k = 0; k < n; ++k) {
    keys[k] = std::bit_cast<std::uint64_t>(found[k].d);
    order[k] = static_cast<std::uint32_t>(k);
  }
  for (int shift = 0; shift < 64; shift += 8) {
    // Where the keys of each value of the byte go: first the count of each
    // value one place on, then the counts of the values before it added up.
    std::array<std::size_t, 257> start{};
    for (const std::uint32_t k : order) ++start[((keys[k] >> shift) & 0xff) + 1];
    if (std::find(start.begin() + 1, start.end(), n) != start.end()) continue;
    for (std::size_t value = 1; value < start.size(); ++value) start[value] += start[value - 1];
    for (const std::uint32_t k : order) spare[start[(keys[k] >> shift) & 0xff]++] = k;
    order.swap(spare);
  }
}

struct SearchedReference {
  const Specimen* specimen = nullptr;
  SearchResultGroup* group = nullptr;
  const DoubleArray* grid = nullptr;
  QString id;  // its Id1, which no match may bear
  const std::string* id1 = nullptr;  // the same, as it is kept
  bool ascii = false;                // whether that is all ASCII
  bool whole = false;  // its grid holds every value RMSE reads
};

// Compares the candidates of one stretch with every reference, reading each
// candidate's grid once. A grid the collection let go is made for this
// comparison alone: a search keeps no grid it read. Most pairs are far apart,
// and are told so first: with many references, by the few numbers of each
// grid that `screen` keeps of the references (the numbers of a candidate's
// grid cost about as much as a few direct comparisons); with few, by a sum of
// squares in four parts, whose rounding differs from RMSE's by far less than
// `limit` allows for. Every pair left is measured by RMSE itself, so the
// matches and their RMSD are exactly RMSE's.
void CompareStretch(Stretch& stretch, const std::vector<SearchedReference>& refs, const ColorModule::RmseScreen* screen,
                    double limit, double tolerance) {
  std::vector<std::exception_ptr> failed(refs.size());
  // The places of the references not told apart from a candidate; of those
  // measured side by side, with their grids and RMSE.
  std::vector<std::uint32_t> notApart(refs.size()), sideBySidePlaces(refs.size());
  std::vector<const double*> sideBySideGrids(refs.size());
  std::vector<double> sideBySideRmse(refs.size());
  DoubleArray scratch;
  const std::vector<std::shared_ptr<Specimen>>& specimens = stretch.source->specimens;
  const std::size_t count = specimens.size();
  for (std::size_t j = stretch.begin; j < stretch.end; ++j) {
    const std::shared_ptr<Specimen>& s = specimens[j];
    if (!s) continue;
    // Each spectrum lies in its own block, found through its specimen: ask
    // for the specimen's grid well ahead, and for the values themselves
    // (every line of them) two candidates ahead, so memory is not left
    // waiting at every jump from block to block.
    if (j + kAskSpecimen < count && specimens[j + kAskSpecimen]) {
      const char* grid = reinterpret_cast<const char*>(&specimens[j + kAskSpecimen]->Data1nm);
      __builtin_prefetch(grid);
      __builtin_prefetch(grid + sizeof(SpectrumGrid) - 1);
    }
    if (j + kAskValues < count && specimens[j + kAskValues]) {
      const SpectrumGrid& next = specimens[j + kAskValues]->Data1nm;
      const char* values = static_cast<const char*>(next.Storage());
      const std::size_t bytes = next.StorageBytes();
      for (std::size_t offset = 0; offset < bytes; offset += 64) __builtin_prefetch(values + offset);
    }
    // A grid that cannot be made is tried again for each reference below,
    // and fails for each.
    const DoubleArray* grid = nullptr;
    try {
      grid = &s->Data1nm.Values(scratch);
    } catch (...) {
    }
    const bool whole = grid && grid->Count() >= kGridValues;
    std::size_t notApartCount = 0;
    if (whole && screen) {
      notApartCount = screen->NotApart(ColorModule::RmseScreen::NumbersOf(*grid), notApart.data());
    } else {
      for (std::size_t r = 0; r < refs.size(); ++r)
        if (!whole || !refs[r].whole || !(SquaredDifference4(refs[r].grid->data(), grid->data()) > limit))
          notApart[notApartCount++] = static_cast<std::uint32_t>(r);
    }
    // Made only when the candidate lies close enough to a reference.
    std::optional<bool> ascii;
    std::optional<QString> id;
    const auto measured = [&](std::size_t r, double d) {
      // A reference whose comparison failed finds nothing after the failure,
      // as one pass stops there. NaN is never below the tolerance, so it
      // never matches.
      if (failed[r] || !(d < tolerance)) return;
      // A reference that also lies in a searched collection does not find
      // itself. Two identifiers all of ASCII are the same text exactly when
      // they are the same but for the case of A-Z (no other character's case
      // folds onto those), which needs no QString of either.
      if (!ascii) ascii = Platform::AllAscii(s->Id1);
      bool same = false;
      if (*ascii && refs[r].ascii) {
        same = Platform::SameTextAscii(s->Id1, *refs[r].id1);
      } else {
        if (!id) id = Q(s->Id1);
        same = Platform::SameText(*id, refs[r].id);
      }
      if (!same) stretch.matches.push_back({s, d, r});
    };
    // The pairs of whole grids are measured side by side; the others one by
    // one, as RMSE fails for them.
    std::size_t sideBySide = 0;
    if (whole) {
      for (std::size_t q = 0; q < notApartCount; ++q)
        if (refs[notApart[q]].whole) {
          sideBySideGrids[sideBySide] = refs[notApart[q]].grid->data();
          sideBySidePlaces[sideBySide++] = notApart[q];
        }
      ColorModule::RMSEOfEach(sideBySideGrids.data(), sideBySide, grid->data(), sideBySideRmse.data());
      for (std::size_t k = 0; k < sideBySide; ++k) measured(sideBySidePlaces[k], sideBySideRmse[k]);
    }
    if (sideBySide == notApartCount) continue;
    for (std::size_t q = 0; q < notApartCount; ++q) {
      const std::size_t r = notApart[q];
      if (failed[r] || (whole && refs[r].whole)) continue;
      try {
        if (!grid) grid = &s->Data1nm.Values(scratch);
        measured(r, ColorModule::RMSE(*refs[r].grid, *grid));
      } catch (...) {
        failed[r] = std::current_exception();
      }
    }
  }
  for (std::size_t r = 0; r < refs.size(); ++r)
    if (failed[r]) stretch.failures.emplace_back(r, failed[r]);
}

}  // namespace

bool SearchSpectraIn(const CheckedArray<std::shared_ptr<Specimen>>& references,
                     const std::vector<const SearchSource*>& sources, double tolerance,
                     CheckedArray<std::shared_ptr<SearchResultGroup>>& groups, const SearchTurns& turns) {
  for (std::int64_t i = 0; i < groups.Count(); ++i) {
    if (!groups(i)) groups(i) = std::make_shared<SearchResultGroup>();
    SearchResultGroup& g = *groups(i);
    g.Specimens = {};
    g.CollectionName = {};
    g.Metric1 = {};
  }
  // The references up to the first one without a group, which fails once
  // the ones before it have their matches. They and their groups are held
  // here: whatever happens to the window's lists while the windows repaint,
  // nothing the search reads or fills goes away under it.
  std::vector<SearchedReference> refs;
  std::vector<std::shared_ptr<const Specimen>> heldReferences;
  std::vector<std::shared_ptr<SearchResultGroup>> heldGroups;
  std::int64_t ungrouped = -1;
  for (std::int64_t i = 0; i < references.Count(); ++i) {
    const std::shared_ptr<Specimen>& ref = std::as_const(references)(i);
    if (!ref) continue;
    if (i >= groups.Count()) {
      ungrouped = i;
      break;
    }
    heldReferences.push_back(ref);
    heldGroups.push_back(groups(i));
    const DoubleArray* grid = &ref->Data1nm.Values();
    refs.push_back(
        {ref.get(), heldGroups.back().get(), grid, Q(ref->Id1), &ref->Id1, Platform::AllAscii(ref->Id1), grid->Count() >= kGridValues});
  }
  // Every candidate, a stretch at a time, in the sources' order: the
  // stretches' findings joined in that order are the matches in the order a
  // single pass over the candidates finds them.
  const std::size_t stretchLength =
      std::clamp<std::size_t>(kStretchComparisons / std::max<std::size_t>(refs.size(), 1), 1, kStretch);
  std::vector<Stretch> stretches;
  std::size_t candidates = 0;
  for (const SearchSource* source : sources) {
    if (!source) continue;
    const std::size_t count = source->specimens.size();
    candidates += count;
    for (std::size_t b = 0; b < count; b += stretchLength)
      stretches.push_back({source, b, std::min(count, b + stretchLength), {}, {}});
  }
  // Many references: their numbers for the screen, made once for the whole
  // search. Few: RMSD < tolerance  <=>  sum of squares < 401 tolerance², with
  // a margin, which holds for the tolerances the screen proves at: outside
  // them (a tolerance not a number, below zero, or one whose square is too
  // small to keep its digits) nothing is told apart.
  std::optional<ColorModule::RmseScreen> screen;
  if (refs.size() >= kScreenFrom) {
    std::vector<ColorModule::RmseScreen::Numbers> numbers;
    numbers.reserve(refs.size());
    for (const SearchedReference& ref : refs) numbers.push_back(ColorModule::RmseScreen::NumbersOf(*ref.grid));
    screen.emplace(numbers, tolerance);
  }
  const double limit = ColorModule::RmseScreen::Proves(tolerance)
                           ? tolerance * tolerance * static_cast<double>(kGridValues) * (1.0 + 1e-9)
                           : std::numeric_limits<double>::infinity();
  // The work goes a piece at a time: a round of stretches shared out, then
  // the matches of one reference put in its group. Between two pieces the
  // windows may repaint (every sixth of a second), and from half a second on
  // the progress shows (the comparisons its first 800 thousandths). What the
  // search reads may change only then: it is asked after every such turn,
  // and a change stops the search, its groups left empty.
  bool turned = false;
  Platform::FeltProgress::Hooks hooks = turns.progress;
  if (hooks.keepDrawn)
    hooks.keepDrawn = [&turned, keepDrawn = turns.progress.keepDrawn] {
      keepDrawn();
      turned = true;
    };
  if (hooks.progress)  // a progress window lets the windows repaint as it shows
    hooks.progress = [&turned, show = turns.progress.progress](std::int64_t perMille) {
      show(perMille);
      turned = true;
    };
  Platform::FeltProgress progress(std::move(hooks));
  const auto stillAsItWas = [&] {
    const bool same = !turned || !turns.unchanged || turns.unchanged();
    turned = false;
    return same;
  };
  constexpr std::int64_t kComparedAt = 800;
  if (!refs.empty()) {
    const unsigned threads = candidates * refs.size() < kShareFrom ? 1u : Platform::ShareThreads(kMostThreads);
    for (std::size_t from = 0, to = 0; from < stretches.size(); from = to) {
      for (std::size_t work = 0; to < stretches.size() && work < kRoundWork; ++to)
        work += (stretches[to].end - stretches[to].begin) * (refs.size() + kGridWork);
      Platform::ShareOut(to - from, threads,
                         [&](std::size_t k) {
                           CompareStretch(stretches[from + k], refs, screen ? &*screen : nullptr, limit, tolerance);
                         });
      progress.Step(
          [&] { return static_cast<std::int64_t>(to) * kComparedAt / static_cast<std::int64_t>(stretches.size()); });
      if (!stillAsItWas()) return false;
    }
  }
  // Each reference's findings, gathered from the stretches in their order
  // (one pass through them all, rather than one through every stretch for
  // each reference), up to the first failure of its comparisons, if any.
  std::vector<std::size_t> counts(refs.size(), 0);
  for (const Stretch& stretch : stretches)
    for (const Stretch::Match& m : stretch.matches) ++counts[m.r];
  std::vector<std::vector<Found>> found(refs.size());
  for (std::size_t r = 0; r < refs.size(); ++r) found[r].reserve(counts[r]);
  std::vector<std::exception_ptr> failures(refs.size());
  for (Stretch& stretch : stretches) {
    for (Stretch::Match& m : stretch.matches)
      if (!failures[m.r]) found[m.r].push_back({std::move(m.s), m.d, &stretch.source->title});
    for (const auto& [r, failure] : stretch.failures)
      if (!failures[r]) failures[r] = failure;
    stretch.matches = {};
  }
  std::vector<std::uint32_t> order, spare;
  std::vector<std::uint64_t> keys;
  for (std::size_t r = 0; r < refs.size(); ++r) {
    // The group takes its matches ranked, from the closest, those of equal
    // differences in the order found: its sort then finds them in order. A
    // reference whose comparison failed keeps what was found before the
    // failure as one pass leaves it, in the order found and not sorted.
    SearchResultGroup& g = *refs[r].group;
    const std::size_t n = found[r].size();
    if (failures[r]) {
      order.resize(n);
      std::iota(order.begin(), order.end(), std::uint32_t{0});
    } else {
      RankFound(found[r], order, spare, keys);
    }
    g.Specimens.Reserve(static_cast<std::int64_t>(n));
    g.CollectionName.Reserve(static_cast<std::int64_t>(n));
    g.Metric1.Reserve(static_cast<std::int64_t>(n));
    for (const std::uint32_t k : order) g.SpecimenAdd(std::move(found[r][k].s), *found[r][k].title, found[r][k].d);
    found[r] = {};
    if (failures[r]) std::rethrow_exception(failures[r]);
    g.Sort();
    progress.Step([&] {
      return kComparedAt + static_cast<std::int64_t>(r + 1) * (1000 - kComparedAt) / static_cast<std::int64_t>(refs.size());
    });
    if (!stillAsItWas()) {
      for (const SearchedReference& emptied : refs) {
        emptied.group->Specimens = {};
        emptied.group->CollectionName = {};
        emptied.group->Metric1 = {};
      }
      return false;
    }
  }
  if (ungrouped >= 0) (void)groups(ungrouped);
  return true;
}

SearchStore::SearchStore() {
  LstReference.SetColumnCount(3);
  LstReference.SetHeading(0, " ");
  LstReference.SetHeading(1, "Id1");
  LstReference.SetHeading(2, "");
  LstReference.SetColumnWidths("22,*,0");
  LstResults.SetColumnCount(5);
  LstResults.SetHeading(0, " ");
  LstResults.SetHeading(1, "Id1");
  LstResults.SetHeading(2, "Collection");
  LstResults.SetHeading(3, "RMSD");
  LstResults.SetHeading(4, "");
  LstResults.SetColumnWidths("22,138,*,50,0");
}

void SearchStore::ShowMessage(const std::string& text) { Messages.push_back(text); }

// ---- Opening ----------------------------------------------------------------------------

void SearchStore::OpenSettings(const std::vector<std::string>& collectionTitles) {
  LstCollection.clear();
  for (const std::string& t : collectionTitles) LstCollection.push_back({t, true});
  ObserverIndex = App::CollObserver;
  IlluminantIndex = App::CollIlluminant;
  LblObsIllum = SearchObsIllumCaption(ObserverIndex, IlluminantIndex);
  // A preferences value outside the table would index past it; the
  // default illuminant (D65) stands in, the caption still names the setting.
  const std::int64_t row = ColorModule::IsValidIlluminantIndex(App::CollIlluminant) ? App::CollIlluminant : 4;
  for (std::int64_t j = 0; j <= 400; ++j) CurrentIlluminant(j) = ColorModule::gcillum(row, j);
  LuminanceAmbient = 200;
  Ccoef = 0.69;
  ChromInductFactor = 1.0;
  DegreeOfAdapt = 1.0;
  matXYZtoRGB = App::gXYZtoRGB;
  minvgamma = App::ginvgamma;
  RelCalculate = false;
  RelSpec = std::make_shared<Specimen>();
  RelRefCalculate = false;
  RelRefSpec = std::make_shared<Specimen>();
}

void SearchStore::SetUpSpectrumGraph(Graph2DModel& g, int screenWidth) {
  g.SetDataRectangle(0.85, 0.3, 6, 2);
  g.SetDataRectSpacing(0.04);
  g.TickMarkLabelFormatH = "0";
  g.ScaleLabelV = "Reflection, %";
  g.SetScaleLabelSpacingV(0.85);
  g.SetScaleLabelFontSize(10);
  g.SetScaleLimitsH(380, 780);
  g.SetScaleLimitsV(0, 400);
  g.SetScaleH("linear", 380, 780, 100, 10);
  g.SetScaleV("linear", 0, 100, 25, 25);
  g.SetTickMarkLabelFontSize(10);
  g.TickMarkLabelFormatH = "0";
  g.TickMarkLabelFormatV = "0";
  g.ShowGridH = true;
  g.ShowGridV = true;
  g.ShowLegend = true;
  if (screenWidth < 2000)
    g.SetPickTolerance(3, 3);
  else
    g.SetPickTolerance(6, 6);
  g.ShowBackgroundImage = false;
  g.Initialize();
}

// ---- References ---------------------------------------------------------------------------

bool SearchStore::ResizeSpec(std::int64_t count) {
  try {
    spec.ResizeTo(spec.LastIndex() + count);
    return true;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  ShowMessage("** Error ** Unable to allocate storage.");
  return false;
}

void SearchStore::AddSpecimen(const Specimen& specimen) {
  auto group = std::make_shared<SearchResultGroup>();
  auto copy = std::make_shared<Specimen>();
  SpecModule::CopySpecimen(specimen, *copy);
  copy->ComputeColorimetry(ObserverIndex, CurrentIlluminant, RelCalculate, RelSpec.get(), RelRefCalculate,
                           RelRefSpec.get(), LuminanceAmbient, Ccoef, ChromInductFactor, DegreeOfAdapt,
                           matXYZtoRGB ? matXYZtoRGB : App::gXYZtoRGB, minvgamma, 0);
  spec.Append(copy);
  const std::int64_t k = spec.LastIndex();
  const std::int64_t row = LstReference.AddRow("");
  LstReference.SetCell(row, 1, copy->Id1);
  LstReference.SetCell(row, LstReference.ColumnCount() - 1, std::to_string(k));
  LstReference.SetRowPicture(row, SpecModule::MakeColorBox(*copy, ObserverIndex));
  matches.Append(group);
  // A new reference joins at the bottom, whatever its name: the rows are no
  // longer in the marked order, so they stay where they are and the mark goes.
  if (LstReference.HeadingIndex() >= 0) LstReference.SetHeadingIndex(-1);
}

void SearchStore::ProcessPasteString(const std::string& text) {
  SpecimenClipboard::Pasted pasted;
  {
    FlagScope busy(Updating, true);
    // The search computes its references under its own settings. A record
    // whose sampling cannot be put on the 1 nm grid fails in AddSpecimen
    // before anything of it is stored, and is named in the message.
    pasted = SpecimenClipboard::Paste(
        text,
        [this](std::shared_ptr<Specimen> s) {
          AddSpecimen(*s);
          return std::string();
        },
        false);
  }
  // The references read so far stay; what was left out, or that there was
  // nothing to paste, is said once.
  if (const std::string message = SpecimenClipboard::PasteMessage(pasted.taken, pasted.problems); !message.empty())
    ShowMessage(message);
}

void SearchStore::DropSpecimens(const std::string& dragText, const CheckedArray<std::shared_ptr<Specimen>>& source) {
  // Dropped text may come from anywhere: every field must name a specimen of
  // the collection, or the whole drop is refused.
  const auto indexes = CollectionRules::ParseDropText(dragText, source.Count());
  if (!indexes) return;
  for (const std::int64_t k : *indexes)
    if (const auto& s = source(k)) AddSpecimen(*s);
}

// ---- Search and Clear -----------------------------------------------------------------------

std::vector<std::string> SearchStore::CheckedTitles() const {
  std::vector<std::string> t;
  for (const SearchCollectionRow& r : LstCollection)
    if (r.checked) t.push_back(r.title);
  return t;
}

void SearchStore::Search(const std::vector<SearchSource>& sources) {
  std::vector<const SearchSource*> list;
  list.reserve(sources.size());
  for (const SearchSource& s : sources) list.push_back(&s);
  SearchIn(list);
}

const SearchSource& SearchStore::CandidatesOf(const CollectionStore& c, const std::string& title) {
  CachedSource* entry = nullptr;
  for (const auto& e : cache_)
    if (e->collection == &c) entry = e.get();
  if (!entry) {
    cache_.push_back(std::make_unique<CachedSource>());
    entry = cache_.back().get();
    entry->collection = &c;
  }
  entry->used = true;
  entry->source.title = title;
  const std::uint64_t now = c.ChangeCount();
  SearchSource& source = entry->source;
  if (entry->changeCount == now) return source;
  // The count of a specimen's holders lies with the specimen, one block of
  // memory per specimen: a list taken again after a change moves the
  // specimens it already held into their new places, which touches none of
  // them, and takes a new holder only of the specimens that joined it, on
  // several threads when there are many.
  std::vector<std::shared_ptr<Specimen>> held = std::move(source.specimens);
  const std::vector<std::int64_t> heldIndexes = std::move(entry->indexes);
  const std::int64_t stored = c.spec.Count();
  std::vector<std::int64_t> placeOf(static_cast<std::size_t>(std::max<std::int64_t>(stored, 0)), -1);
  for (std::size_t p = 0; p < held.size() && p < heldIndexes.size(); ++p)
    if (heldIndexes[p] >= 0 && heldIndexes[p] < stored) placeOf[static_cast<std::size_t>(heldIndexes[p])] = static_cast<std::int64_t>(p);
  const std::int64_t rows = c.LstId.RowCount();
  std::vector<std::shared_ptr<Specimen>>& list = source.specimens;
  list.clear();
  list.reserve(static_cast<std::size_t>(std::max<std::int64_t>(rows, 0)));
  entry->indexes.clear();
  std::vector<std::size_t> joined;  // places still to take their specimen
  for (std::int64_t row = 0; row < rows; ++row) {
    const std::int64_t k = c.LstId.StoreIndex(row);
    if (k < 0 || k >= stored || !c.spec(k)) continue;
    const std::int64_t p = placeOf[static_cast<std::size_t>(k)];
    if (p >= 0 && held[static_cast<std::size_t>(p)].get() == c.spec(k).get()) {
      list.push_back(std::move(held[static_cast<std::size_t>(p)]));  // a second row naming k takes its own
    } else {
      joined.push_back(list.size());
      list.emplace_back();
    }
    entry->indexes.push_back(k);
  }
  const auto take = [&](std::size_t piece) {
    const std::size_t end = std::min(joined.size(), (piece + 1) * kStretch);
    for (std::size_t j = piece * kStretch; j < end; ++j) list[joined[j]] = c.spec(entry->indexes[joined[j]]);
  };
  Platform::ShareOut((joined.size() + kStretch - 1) / kStretch,
                     joined.size() < kShareFrom ? 1u : Platform::ShareThreads(kMostThreads), take);
  entry->changeCount = now;
  ++copiesMade_;
  return source;
}

void SearchStore::ForgetUnusedSources() {
  std::erase_if(cache_, [](const std::unique_ptr<CachedSource>& e) { return !e->used; });
  for (const auto& e : cache_) e->used = false;
}

bool SearchStore::CandidatesCurrent(const std::function<bool(const CollectionStore*)>& open) const {
  for (const auto& e : cache_)
    if (!open(e->collection) || e->collection->ChangeCount() != e->changeCount) return false;
  return true;
}

bool SearchStore::SearchIn(const std::vector<const SearchSource*>& sources, const SearchTurns& turns) {
  Updating = true;
  LstResults.RemoveAllRows();
  SearchCompleted = false;
  bool completed = false;
  try {
    FlagScope searching(searching_, true);
    // One group per row of the reference list; they always agree, but a
    // shorter array must never be indexed past its end.
    while (matches.Count() < spec.Count()) matches.Append(std::make_shared<SearchResultGroup>());
    // The references are looked at as well: a paste, a drop or Clear while
    // the windows repaint changes the rows of their list.
    const std::uint64_t references = LstReference.Revision();
    SearchTurns watched{turns.progress, [&] {
                          return LstReference.Revision() == references && (!turns.unchanged || turns.unchanged());
                        }};
    completed = SearchSpectraIn(spec, sources, Tolerance, matches, watched);
  } catch (...) {
    Updating = false;
    throw;
  }
  Updating = false;
  if (!completed) return false;
  SearchCompleted = true;
  if (LstReference.RowCount() >= 1) {
    // Selecting the first reference, where none was, shows it through the
    // list's change handler (the window's): shown so, it is not shown again
    // (the same rows, thousands of them for a reference of many matches).
    const std::uint64_t shown = referencesShown_;
    if (LstReference.ListIndex() < 0) LstReference.SetListIndex(0);
    if (referencesShown_ == shown) SelectReference();
    LstResults.SetListIndex(0);
    SelectResults();
  }
  return true;
}

SearchStore::Forgotten SearchStore::ForgetClosed(const std::vector<std::string>& openTitles,
                                                 const std::function<bool(const Specimen&)>& held) {
  Forgotten out;
  const std::size_t rows = LstCollection.size();
  std::erase_if(LstCollection, [&](const SearchCollectionRow& r) {
    return std::none_of(openTitles.begin(), openTitles.end(),
                        [&](const std::string& t) { return Platform::SameText(Q(t), Q(r.title)); });
  });
  out.collections = LstCollection.size() != rows;

  // The group the results list shows, and its selected match.
  const std::int64_t shown = ShownReference();
  const std::int64_t selectedMatch = MatchOfRow(LstResults.ListIndex());
  std::shared_ptr<Specimen> selected;
  if (selectedMatch >= 0) selected = std::as_const(matches)(shown)->Specimens(selectedMatch);
  bool shownChanged = false;
  for (std::int64_t i = 0; i < matches.Count(); ++i) {
    const std::shared_ptr<SearchResultGroup>& g = std::as_const(matches)(i);
    if (!g) continue;
    for (std::int64_t k = g->Specimens.LastIndex(); k >= 0; --k) {
      const std::shared_ptr<Specimen>& s = std::as_const(g->Specimens)(k);
      if (s && held(*s)) continue;
      g->Specimens.RemoveAt(k);
      g->CollectionName.RemoveAt(k);
      g->Metric1.RemoveAt(k);
      out.matches = true;
      shownChanged = shownChanged || i == shown;
    }
  }
  if (PatchTestSpecimen && !held(*PatchTestSpecimen)) PatchTestSpecimen = nullptr;
  if (!shownChanged || Updating || !SearchCompleted) return out;
  SelectReference();
  if (!selected) return out;
  const SearchResultGroup& g = *std::as_const(matches)(shown);
  for (std::int64_t row = 0; row < LstResults.RowCount(); ++row) {
    const std::int64_t k = MatchOfRow(row);
    if (k < 0 || std::as_const(g.Specimens)(k) != selected) continue;
    LstResults.SetListIndex(row);
    SelectResults();
    break;
  }
  return out;
}

bool SearchStore::ShowMatchesAsTheyAre() {
  if (Updating || searching_ || !SearchCompleted) return false;
  const SearchResultGroup* g = ShownGroup();
  // Rows of another group (or the "No matches found" row) are not this group's.
  if (!g || g->Specimens.Count() == 0 || LstResults.RowCount() != g->Specimens.Count()) return false;
  bool changed = false, renamed = false;
  for (std::int64_t row = 0; row < LstResults.RowCount(); ++row) {
    const std::int64_t k = MatchOfRow(row);
    const std::shared_ptr<Specimen>& s = k >= 0 ? std::as_const(g->Specimens)(k) : nullptr;
    if (!s) continue;
    if (LstResults.Cell(row, 1) != s->Id1) {
      LstResults.SetCell(row, 1, s->Id1);
      changed = renamed = true;
    }
    Picture box = SpecModule::MakeColorBox(*s, ObserverIndex);
    if (LstResults.RowPicture(row).argb != box.argb) {
      LstResults.SetRowPicture(row, std::move(box));
      changed = true;
    }
  }
  // Rows sorted by their names are no longer in order once one is renamed:
  // they stay where they are, and the mark goes.
  if (renamed && LstResults.HeadingIndex() == 1) LstResults.SetHeadingIndex(-1);
  if (changed && LstResults.ListIndex() >= 0) SelectResults();
  return changed;
}

void SearchStore::Clear() {
  Updating = true;
  matches = {};
  spec = {};
  LstReference.RemoveAllRows();
  LstResults.RemoveAllRows();
  LstReference.SetHeadingIndex(-1);
  LstResults.SetHeadingIndex(-1);
  SearchCompleted = false;
}

// ---- Display ---------------------------------------------------------------------------------

double SearchStore::ApplyVerticalAxis(Graph2DModel* g, const Specimen& reference) {
  switch (reference.Type) {
    case 0:
    case 1: {
      if (g) {
        g->TickMarkLabelFormatV = "-0.0e-0";
        g->ScaleLabelV = reference.Type == 0 ? "Emission, W/m^2" : "Emission, W/(m^2 sr)";
        const double m = reference.MaxVal;
        // A peak of 0 or below (or not a number) gives no scale the tick
        // drawing can step through: the axis keeps its range.
        if (m > 0 && std::isfinite(m)) g->SetScaleV("linear", 0, m, m / 2, m / 10);
      }
      return 1;
    }
    case 2:
      if (g) g->ScaleLabelV = "";
      return 100;
    case 3:
    case 4:
      if (g) {
        g->TickMarkLabelFormatV = "0.0";
        g->ScaleLabelV = reference.Type == 3 ? "Reflection, %" : "Transmission, %";
        g->SetScaleV("linear", 0, 100, 50, 10);
      }
      return 100;
    default:
      return 0;
  }
}

void SearchStore::AddSpectrumGroup(const Specimen& s, double factor, Color colour) {
  G2DGroup group;
  G2DPoint point;
  point.Size = 2;
  group.DeleteAllPoints();
  group.Group.reserve(401);
  // Only where it was measured: its grid values elsewhere are no measurement.
  const NmRange measured = MeasuredRange(s);
  for (std::int64_t nm = measured.first; nm <= measured.last; ++nm) {
    point.X = static_cast<double>(nm);
    point.Y = s.Data1nm(nm - 380) * factor;
    group.AddPoint(point);
  }
  group.LineColor = colour;
  group.FillColor = colour;
  group.LineWidth = 2;
  group.Connect = true;
  group.DrawWithGroupAttributes = true;
  group.Size = 2;
  group.OutlineOpacity = 0;
  group.Visible = true;
  group.LegendMarkerSize = 10;
  group.Name = s.Id1;
  SpectrumGraphModel->AddGroup(group);
}

void SearchStore::SelectReference() {
  if (Updating || !SearchCompleted) return;
  const std::int64_t row = LstReference.ListIndex();
  if (row < 0) return;
  const std::int64_t r = LstReference.StoreIndex(row);
  if (r < 0 || r > spec.LastIndex() || !spec(r)) return;
  const std::shared_ptr<Specimen>& ref = spec(r);
  ++referencesShown_;
  PatchRefSpecimen = ref;
  PatchNumColorsToShow = 1;
  RepaintPatch();
  // Thousands of matches reach the list's view in one piece.
  LstResults.Refill([&] {
    LstResults.RemoveAllRows();
    const SearchResultGroup* g = r <= matches.LastIndex() ? matches(r).get() : nullptr;
    if (g && g->Specimens.Count() > 0) {
      LstResults.Reserve(g->Specimens.Count());
      for (std::int64_t k = 0; k < g->Specimens.Count(); ++k) {
        const std::int64_t n = LstResults.AddRow("");
        LstResults.SetCell(n, 1, g->Specimens(k)->Id1);
        LstResults.SetRowPicture(n, SpecModule::MakeColorBox(*g->Specimens(k), ObserverIndex));
        LstResults.SetCell(n, 2, g->CollectionName(k));
        LstResults.SetCell(n, 3, SearchRmsdText(g->Metric1(k)));
        LstResults.SetCell(n, 4, std::to_string(k));
      }
    } else {
      const std::int64_t n = LstResults.AddRow("");
      LstResults.SetCell(n, 1, "No matches found");
    }
  });
  // Another reference's matches, in their own order.
  LstResults.SetHeadingIndex(-1);
  if (!SpectrumGraphModel) return;
  Graph2DModel& graph = *SpectrumGraphModel;
  graph.DeleteAllGroups();
  const double factor = ApplyVerticalAxis(&graph, *ref);
  graph.TitleText = ref->Id1;
  graph.TitleFontBold = true;
  graph.SetTitleFontSize(12);
  graph.SetTitleSpacing(0.25);
  AddSpectrumGroup(*ref, factor, Color{0, 0, 0});
  RepaintGraph();
}

std::int64_t SearchStore::ShownReference() const {
  const std::int64_t row = LstReference.ListIndex();
  const std::int64_t r = row >= 0 ? LstReference.StoreIndex(row) : -1;
  if (r < 0 || r > spec.LastIndex() || !std::as_const(spec)(r)) return -1;
  return r;
}

const SearchResultGroup* SearchStore::ShownGroup() const {
  const std::int64_t r = ShownReference();
  return r >= 0 && r <= matches.LastIndex() ? std::as_const(matches)(r).get() : nullptr;
}

std::int64_t SearchStore::MatchOfRow(std::int64_t row) const {
  const SearchResultGroup* g = ShownGroup();
  if (!g || row < 0 || row >= LstResults.RowCount() || LstResults.RowCount() != g->Specimens.Count()) return -1;
  const std::int64_t k = LstResults.StoreIndex(row);
  return k >= 0 && k < g->Specimens.Count() ? k : -1;
}

void SearchStore::SortReferences(std::int64_t column, bool ascending) {
  LstReference.Reorder(CollectionRules::SortOrder(LstReference, column, false, ascending));
  LstReference.SetHeadingIndex(column);
}

void SearchStore::SortResults(std::int64_t column, bool ascending) {
  std::vector<std::int64_t> order = CollectionRules::SortOrder(LstResults, column, false, ascending);
  const SearchResultGroup* g = ShownGroup();
  if (column == 3 && g) {
    // The differences themselves: the column shows them rounded, and in
    // "." whatever the system's decimal character.
    std::vector<double> key(order.size(), 0.0);
    for (std::int64_t row = 0; row < LstResults.RowCount(); ++row)
      if (const std::int64_t k = MatchOfRow(row); k >= 0) key[static_cast<std::size_t>(row)] = g->Metric1(k);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::int64_t a, std::int64_t b) {
      const double x = key[static_cast<std::size_t>(a)], y = key[static_cast<std::size_t>(b)];
      return ascending ? x < y : y < x;
    });
  }
  LstResults.Reorder(order);
  LstResults.SetHeadingIndex(column);
}

void SearchStore::SelectResults() {
  if (Updating || !SearchCompleted) return;
  // Both lists may be sorted: the reference and its match are the ones their
  // rows name.
  const std::int64_t r = ShownReference();
  const std::int64_t k = MatchOfRow(LstResults.ListIndex());
  if (r < 0 || k < 0) return;
  const SearchResultGroup& g = *matches(r);
  const std::shared_ptr<Specimen>& match = g.Specimens(k);
  if (!match) return;
  PatchTestSpecimen = match;
  PatchNumColorsToShow = 2;
  RepaintPatch();
  if (!SpectrumGraphModel) return;
  Graph2DModel& graph = *SpectrumGraphModel;
  graph.DeleteAllGroups();
  const double factor = ApplyVerticalAxis(&graph, *spec(r));
  AddSpectrumGroup(*spec(r), factor, Color{0, 0, 0});
  AddSpectrumGroup(*match, factor, Color{255, 0, 0});
  RepaintGraph();
}

// ---- Search results file ---------------------------------------------------------------------

std::vector<std::string> SearchStore::ResultsLines() const {
  auto clean = [](const std::string& s) { return Platform::CleanField(Q(s)).toStdString(); };
  std::vector<std::string> lines;
  lines.push_back("Quorvel 5 Search Results");
  lines.push_back("");
  lines.push_back("Search Tolerance\t" + SearchNumberText(Tolerance));
  for (std::int64_t row = 0; row < LstReference.RowCount(); ++row) {
    lines.push_back("");
    const std::int64_t i = LstReference.StoreIndex(row);
    const bool haveRef = i >= 0 && i <= spec.LastIndex() && spec(i);
    lines.push_back(haveRef ? clean(spec(i)->Id1) : std::string());
    const SearchResultGroup* g = haveRef && i <= matches.LastIndex() ? matches(i).get() : nullptr;
    if (g && g->Specimens.Count() > 0) {
      for (std::int64_t k = 0; k < g->Specimens.Count(); ++k)
        lines.push_back("\t" + clean(g->Specimens(k) ? g->Specimens(k)->Id1 : std::string()) + "\t" +
                        clean(g->CollectionName(k)) + "\t" + SearchNumberText(g->Metric1(k)));
      lines.push_back("");
    } else {
      lines.push_back("\tNo matches found");
    }
  }
  return lines;
}

bool SearchStore::WriteResults(const std::string& path, QString* error) const {
  QStringList lines;
  for (const std::string& l : ResultsLines()) lines.push_back(Q(l));
  return Platform::WriteTextLines(Q(path), lines, Platform::LineEnd::CrLf, error);
}
