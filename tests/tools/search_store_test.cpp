// The spectral search's model: the observer/illuminant caption, opening
// settings, references by paste and drop (copies, never shared), matching by
// RMS spectral difference below the tolerance with the reference's own Id1
// left out, the ranking (ascending, stable), Clear, the display of a
// reference and a match in the graph, and the search results file (golden).
//
// Expected differences follow from the documented rule: two flat spectra of
// levels a and b differ by sqrt(401 (a - b)^2 / 401) = |a - b|.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "collection/colour_setup.h"
#include "collection/specimen_clipboard.h"
#include "colour/illuminant_table.h"
#include "colour/rmse_screen.h"
#include "colour/spec_module.h"
#include "colour/spectral_measures.h"
#include "graph/graph_model.h"
#include "platform/errors.h"
#include "platform/felt_progress.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "platform/ticks.h"
#include "tools/search_store.h"

namespace {

// A flat spectrum 380..780 nm at 10 nm, with its 1 nm grid built as a
// collection window would have it.
std::shared_ptr<Specimen> Flat(const std::string& id, double level, std::int64_t type = 3) {
  auto s = std::make_shared<Specimen>();
  s->Id1 = id;
  s->Type = type;
  s->DataStart = 380;
  s->DataEnd = 780;
  s->DataInc = 10;
  s->NumData = 41;
  for (int i = 0; i < 41; ++i) s->DataOriginal(i) = level;
  for (int i = 0; i <= 400; ++i) s->Data1nm(i) = level;
  s->Data1nmAvailable = true;
  return s;
}

// One specimen clipboard record, built field by field (not by the program's writer).
std::string Record(const std::string& id, const std::string& typeWord, const std::string& observerWord,
                   int numData, double level) {
  std::string r = id + "\t\t\t" + typeWord + "\t" + observerWord + "\t4\t200\t0.69\t1\t1";
  for (int i = 0; i < 17; ++i) r += "\t";
  r += "\t1\t\t380\t780\t10\t" + std::to_string(numData);
  for (int i = 0; i < numData; ++i) r += "\t" + std::to_string(level);
  return r + "\f";
}

std::vector<std::string> Ids(const SearchResultGroup& g) {
  std::vector<std::string> v;
  for (std::int64_t k = 0; k < g.Specimens.Count(); ++k) v.push_back(g.Specimens(k)->Id1);
  return v;
}

class Search : public ::testing::Test {
 protected:
  void SetUp() override {
    CollectionTest::InitColour();
    App::CollObserver = 0;
    App::CollIlluminant = 4;
    s.OpenSettings({"Coll A", "Coll B"});
  }
  // The spectrum graph as the window sets it up, shown on by the store.
  Graph2DModel& WithGraph() {
    SearchStore::SetUpSpectrumGraph(graph_, 1920);
    s.SpectrumGraphModel = &graph_;
    return graph_;
  }
  Platform::ScopedNumberFormat period{Platform::NumberFormat::Period()};
  Graph2DModel graph_;
  SearchStore s;
};

TEST(SearchCaption, ObserverThenIlluminant) {
  struct Case {
    std::int64_t observer, illuminant;
    const char* caption;
  } cases[] = {{0, 4, "2°/D65"},  {1, 6, "10°/E"}, {0, 18, "2°/F12"}, {1, 19, "10°/Cust."},
               {0, 7, "2°/F1"},   {0, 0, "2°/A"},  {2, 4, "D65"},     {0, 20, "2°/"},
               {1, -1, "10°/"}};
  for (const Case& c : cases) EXPECT_EQ(SearchObsIllumCaption(c.observer, c.illuminant), c.caption);
}

TEST_F(Search, OpensWithTheApplicationsSettings) {
  EXPECT_EQ(s.LblObsIllum, "2°/D65");
  ASSERT_EQ(s.LstCollection.size(), 2u);
  EXPECT_EQ(s.LstCollection[0].title, "Coll A");
  EXPECT_TRUE(s.LstCollection[0].checked && s.LstCollection[1].checked);
  for (int j = 0; j <= 400; ++j) ASSERT_EQ(s.CurrentIlluminant(j), ColorModule::gcillum(4, j));
  EXPECT_EQ(s.LuminanceAmbient, 200);
  EXPECT_EQ(s.Ccoef, 0.69);
  EXPECT_EQ(s.matXYZtoRGB, App::gXYZtoRGB);  // the application's matrix itself
  EXPECT_EQ(s.Tolerance, 0.05);
  EXPECT_FALSE(s.SearchCompleted);
}

TEST_F(Search, ReferencesAreOwnCopies) {
  auto source = Flat("a", 0.5);
  source->observer = 1;
  source->CIECAM02La = 64;
  CheckedArray<std::shared_ptr<Specimen>> coll{source, Flat("b", 0.4), Flat("c", 0.3)};
  s.DropSpecimens("2\t0\t0", coll);
  ASSERT_EQ(s.spec.Count(), 3);
  EXPECT_EQ(s.matches.Count(), 3);
  EXPECT_EQ(s.LstReference.Cell(0, 1), "c");
  EXPECT_EQ(s.LstReference.Cell(1, 1), "a");
  EXPECT_EQ(s.LstReference.Cell(2, 2), "2");
  EXPECT_NE(s.spec(1).get(), source.get());
  EXPECT_NE(s.spec(1).get(), s.spec(2).get());
  EXPECT_FALSE(s.LstReference.RowPicture(0).argb.empty());
  // The collection's own specimen keeps its settings.
  EXPECT_EQ(source->observer, 1);
  EXPECT_EQ(source->CIECAM02La, 64);
  // A text that is not wholly indexes of the collection adds nothing.
  s.DropSpecimens("0\tx", coll);
  s.DropSpecimens("3", coll);
  s.DropSpecimens("-1", coll);
  EXPECT_EQ(s.spec.Count(), 3);
}

TEST_F(Search, PasteReadsEveryRecordEndedByAFormFeed) {
  s.ProcessPasteString(Record("p1", "REFLECTIVE", "1964 10-degree", 41, 0.5) +
                       Record("p2", "unknown", "1931 2-degree", 41, 0.25) + Record("p3", "foo", "x", 41, 0.1) +
                       "p4\tno form feed");
  ASSERT_EQ(s.spec.Count(), 3);
  EXPECT_FALSE(s.Updating);
  EXPECT_EQ(s.spec(0)->Type, 3);
  EXPECT_EQ(s.spec(1)->Type, -1);
  EXPECT_EQ(s.spec(2)->Type, 0);
  EXPECT_NEAR(s.spec(0)->Data1nm(180), 0.5, 1e-12);  // the 1 nm grid was built from the pasted values
  // The piece after the last form feed is not pasted, and said so.
  ASSERT_EQ(s.Messages.size(), 1u);
  EXPECT_EQ(s.Messages.back(), std::string("1 pasted specimen was left out:\nrecord 4 (\"p4\"): ") +
                                   SpecimenClipboard::kNoClosingFormFeed);

  // A text without a record pastes nothing, and says so.
  s.ProcessPasteString("lonely record without form feed");
  EXPECT_EQ(s.spec.Count(), 3);
  ASSERT_EQ(s.Messages.size(), 2u);
  EXPECT_EQ(s.Messages.back(), SpecimenClipboard::kNothingToPaste);
  // A record with more values than a specimen holds is refused; the others stay.
  s.ProcessPasteString(Record("big", "reflective", "", 402, 0.5) + Record("ok", "reflective", "", 41, 0.5));
  ASSERT_EQ(s.spec.Count(), 4);
  EXPECT_EQ(s.spec(3)->Id1, "ok");
  ASSERT_EQ(s.Messages.size(), 3u);
  EXPECT_EQ(s.Messages.back().rfind("1 pasted specimen was left out:\nrecord 1 (\"big\"): ", 0), 0u) << s.Messages.back();
  // Two values said to span 380..780 nm at 10 nm cannot be resampled: refused, the next one kept.
  s.ProcessPasteString(Record("short", "reflective", "", 2, 0.5) + Record("ok2", "reflective", "", 41, 0.5));
  ASSERT_EQ(s.spec.Count(), 5);
  EXPECT_EQ(s.spec(4)->Id1, "ok2");
  EXPECT_EQ(s.LstReference.RowCount(), 5);
  EXPECT_EQ(s.matches.Count(), 5);
  ASSERT_EQ(s.Messages.size(), 4u);
  EXPECT_EQ(s.Messages.back().rfind("1 pasted specimen was left out:\nrecord 1 (\"short\"): ", 0), 0u)
      << s.Messages.back();
  EXPECT_FALSE(s.Updating);
}

// The search window pastes as every list does: each record left out is named
// with its place in the text and its Id1, in one message.
TEST_F(Search, PasteNamesEveryRecordItLeavesOut) {
  s.ProcessPasteString(Record("big", "reflective", "", 402, 0.5) + Record("kept", "reflective", "", 41, 0.5) +
                       Record("short", "reflective", "", 2, 0.5));
  ASSERT_EQ(s.spec.Count(), 1);
  EXPECT_EQ(s.spec(0)->Id1, "kept");
  ASSERT_EQ(s.Messages.size(), 1u);
  const std::string& m = s.Messages.front();
  EXPECT_EQ(m.rfind("2 pasted specimens were left out:\nrecord 1 (\"big\"): ", 0), 0u) << m;
  EXPECT_NE(m.find("\nrecord 3 (\"short\"): "), std::string::npos) << m;
  EXPECT_EQ(m.find("kept"), std::string::npos) << m;
}

TEST_F(Search, MatchesBelowTheToleranceRankedFromTheClosest) {
  s.AddSpecimen(*Flat("r", 0.5));
  s.AddSpecimen(*Flat("lonely", 0.9));
  const std::vector<SearchSource> sources = {
      {"Coll A",
       {Flat("a", 0.52), Flat("b", 0.47), Flat("c", 0.6), Flat("R", 0.5), Flat("e", 0.52), Flat("n", NAN),
        Flat("edge", 0.55)}},
      {"Coll B", {Flat("f", 0.51)}},
  };
  s.Search(sources);
  ASSERT_TRUE(s.SearchCompleted);
  const SearchResultGroup& g = *s.matches(0);
  // c (0.1), the same identifier in another case, NaN and 0.05 itself (not strictly below) never match.
  EXPECT_EQ(Ids(g), (std::vector<std::string>{"f", "a", "e", "b"}));
  EXPECT_NEAR(g.Metric1(0), 0.01, 1e-12);
  EXPECT_NEAR(g.Metric1(1), 0.02, 1e-12);
  EXPECT_EQ(g.Metric1(1), g.Metric1(2));  // equal differences keep the order found
  EXPECT_NEAR(g.Metric1(3), 0.03, 1e-12);
  EXPECT_EQ(g.CollectionName(0), "Coll B");
  EXPECT_EQ(g.CollectionName(1), "Coll A");
  EXPECT_EQ(g.Specimens(0).get(), sources[1].specimens[0].get());  // the collection's own object
  EXPECT_EQ(s.matches(1)->Specimens.Count(), 0);

  // The first reference is selected and its matches listed, the closest first.
  EXPECT_EQ(s.LstReference.ListIndex(), 0);
  ASSERT_EQ(s.LstResults.RowCount(), 4);
  EXPECT_EQ(s.LstResults.Cell(0, 1), "f");
  EXPECT_EQ(s.LstResults.Cell(0, 2), "Coll B");
  EXPECT_EQ(s.LstResults.Cell(0, 3), SearchRmsdText(g.Metric1(0)));
  EXPECT_EQ(s.LstResults.Cell(0, 3), "0.01");
  EXPECT_EQ(s.LstResults.ListIndex(), 0);

  // A second run gives the same groups: nothing of the first survives.
  s.Search(sources);
  EXPECT_EQ(Ids(*s.matches(0)), (std::vector<std::string>{"f", "a", "e", "b"}));

  // An already selected reference stays selected; one without matches lists one row.
  s.LstReference.SetListIndex(1);
  s.Search(sources);
  EXPECT_EQ(s.LstReference.ListIndex(), 1);
  ASSERT_EQ(s.LstResults.RowCount(), 1);
  EXPECT_EQ(s.LstResults.Cell(0, 1), "No matches found");
  EXPECT_EQ(s.LstResults.Cell(0, 3), "");

  // Tolerance 0: not even an identical spectrum under another name matches.
  s.Tolerance = 0;
  s.Search({{"Coll A", {Flat("twin", 0.5)}}});
  EXPECT_EQ(s.matches(0)->Specimens.Count(), 0);
}

// A candidate bearing its reference's identifier is never a match, whatever
// the case of its letters, as the program compares texts (Platform::SameText):
// letters of plain ASCII, letters beyond it (Ü and ü), and letters beyond it
// that fold onto ASCII ones (ſ onto s, the Kelvin sign onto k), in a search
// of one reference and in one of many (which the screen serves).
TEST_F(Search, TheReferencesOwnIdentifierNeverMatchesWhateverItsCase) {
  const struct {
    const char* reference;
    const char* candidate;
  } cases[] = {
      {"r1", "R1"},           {"r1", "r1"},           {"r1", "r2"},
      {"r1", "r1 "},          {"Überzug", "üBERZUG"}, {"Überzug", "Uberzug"},
      {"s1", "\u017f1"},     {"k1", "\u212a1"},     {"\u017f1", "S1"},
  };
  int same = 0, different = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.reference) + " / " + c.candidate);
    const bool expected = !Platform::SameText(QString::fromUtf8(c.reference), QString::fromUtf8(c.candidate));
    ++(expected ? different : same);
    for (const int references : {1, 8}) {
      CheckedArray<std::shared_ptr<Specimen>> refs{Flat(c.reference, 0.5)};
      for (int k = 1; k < references; ++k) refs.Append(Flat("far" + std::to_string(k), 5.0 + k));
      CheckedArray<std::shared_ptr<SearchResultGroup>> groups(refs.Count());
      const SearchSource source("Coll A", {Flat(c.candidate, 0.5)});
      ASSERT_TRUE(SearchSpectraIn(refs, {&source}, 0.05, groups));
      EXPECT_EQ(groups(0)->Specimens.Count(), expected ? 1 : 0) << references << " references";
    }
  }
  EXPECT_GT(same, 4);
  EXPECT_GT(different, 2);
}

// Repeated searches of a collection read its specimens where they are: the
// candidates kept between searches are the collection's very specimens in
// display order (no copy of them or of their spectra), taken again only
// after a change; every search finds the same, bit for bit. A search
// without references reads nothing and does not count.
TEST_F(Search, RepeatedSearchesReadTheCollectionsOwnSpecimens) {
  CollectionTest::Store c;
  for (int k = 0; k < 30; ++k) c.AddSpecimen(Flat("c" + std::to_string(k), 0.403 + 0.01 * k));
  s.SearchIn({&s.CandidatesOf(c, "C")});
  s.AddSpecimen(*Flat("r", 0.5));
  std::vector<std::vector<std::string>> found;
  std::vector<std::vector<double>> rmsd;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "opened" : "after a change");
    for (int search = 0; search < 3; ++search) {
      const SearchSource& source = s.CandidatesOf(c, "C");
      ASSERT_EQ(source.specimens.size(), 30u);
      for (std::int64_t row = 0; row < 30; ++row) {
        EXPECT_EQ(source.specimens[static_cast<std::size_t>(row)].get(), c.spec(c.LstId.StoreIndex(row)).get());
      }
      s.SearchIn({&source});
      found.push_back(Ids(*s.matches(0)));
      rmsd.emplace_back();
      for (std::int64_t k = 0; k < s.matches(0)->Metric1.Count(); ++k) rmsd.back().push_back(s.matches(0)->Metric1(k));
    }
    c.NoteChange();
  }
  EXPECT_EQ(s.CandidateCopiesMade(), 2);  // once opened, once changed
  // Levels 0.453 to 0.543 lie within 0.05 of 0.5, 0.443 and 0.553 beyond it.
  ASSERT_EQ(found[0].size(), 10u);
  for (std::size_t k = 1; k < found.size(); ++k) {
    EXPECT_EQ(found[k], found[0]);
    EXPECT_EQ(0, std::memcmp(rmsd[k].data(), rmsd[0].data(), rmsd[0].size() * sizeof(double)));
  }
}

// A search of many candidates (shared among threads, a stretch of them at a
// time) finds what one pass over them in order finds by the rule: for each
// reference, every candidate below the tolerance by RMSE whose Id1 is not the
// reference's, ranked by RMSD, equal ones in the order found; the RMSD
// bit for bit. The candidates take few levels, so nearly every match ties
// with hundreds of others and their order shows every stretch's place; some
// grids are let go as a collection lets them go, some are NaN, some empty
// places, one candidate bears a reference's name. Searched at once, and with
// the references many times over, which the search does a round of
// stretches at a time, the windows repainting between two (the tick counter
// moves 15 ticks at each reading, so every round ends in a repaint and the
// progress shows from the second on, in thousandths of the work, until it
// closes once at the end).
TEST_F(Search, ASearchOfManyCandidatesFindsWhatOnePassFinds) {
  // Resampled from its samples, as a collection keeps it, and let go.
  auto released = [](const std::string& id, double level) {
    std::shared_ptr<Specimen> c = Flat(id, level);
    c->Init1nmData();
    c->KeepOwnValuesOnly();
    return c;
  };
  std::vector<SearchSource> sources = {{"Coll A", {}}, {"Coll B", {}}, {"Coll C", {}}};
  for (int n = 0; n < 9000; ++n) {
    const double level = 0.45 + 0.01 * (n % 11);
    const std::string id = "c" + std::to_string(n);
    SearchSource& to = sources[n < 5000 ? 0 : n < 5003 ? 1 : 2];
    if (n % 97 == 0) {
      to.specimens.push_back(nullptr);
    } else if (n % 5 == 0) {
      to.specimens.push_back(released(id, level));
      ASSERT_TRUE(to.specimens.back()->Data1nm.Released());
    } else {
      to.specimens.push_back(Flat(n == 4321 ? "R2" : n % 89 == 0 ? id + "nan" : id, n % 89 == 0 ? NAN : level));
    }
  }
  const std::vector<std::shared_ptr<Specimen>> kinds = {Flat("r1", 0.5), nullptr, Flat("r2", 0.47), Flat("far", 9.0)};
  struct Match {
    const Specimen* s;
    std::string collection;
    double d;
  };
  // What one pass finds for each kind of reference.
  std::vector<std::vector<Match>> expected(kinds.size());
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (!kinds[i]) continue;
    for (const SearchSource& source : sources)
      for (const auto& c : source.specimens) {
        if (!c) continue;
        const double d = ColorModule::RMSE(kinds[i]->Data1nm.Values(), c->Data1nm.Values());
        if (d < 0.05 && !Platform::SameText(QString::fromStdString(c->Id1), QString::fromStdString(kinds[i]->Id1)))
          expected[i].push_back({c.get(), source.title, d});
      }
    std::stable_sort(expected[i].begin(), expected[i].end(), [](const Match& a, const Match& b) { return a.d < b.d; });
  }
  ASSERT_GT(expected[0].size(), 2000u);
  EXPECT_TRUE(expected[3].empty());

  for (const int times : {1, 100}) {
    SCOPED_TRACE(times == 1 ? "at once" : "in rounds, the windows repainting between them");
    CheckedArray<std::shared_ptr<Specimen>> refs;
    for (int t = 0; t < times; ++t)
      for (const auto& k : kinds) refs.Append(k);
    CheckedArray<std::shared_ptr<SearchResultGroup>> groups(refs.Count());
    std::int64_t now = 0;
    Platform::ScopedTickSource ticks([&now] { return now += 15; });
    std::vector<std::int64_t> drawnAt, shown;
    int looks = 0, ends = 0;
    SearchTurns turns;
    if (times > 1) {
      turns.progress.keepDrawn = [&] { drawnAt.push_back(now); };
      turns.progress.progress = [&](std::int64_t perMille) {
        EXPECT_EQ(ends, 0);
        shown.push_back(perMille);
      };
      turns.progress.progressEnd = [&] { ++ends; };
      turns.unchanged = [&] {
        ++looks;
        return true;
      };
    }
    std::vector<const SearchSource*> list;
    for (const SearchSource& source : sources) list.push_back(&source);
    ASSERT_TRUE(SearchSpectraIn(refs, list, 0.05, groups, turns));

    for (std::int64_t i = 0; i < refs.Count(); ++i) {
      SCOPED_TRACE(i);
      const std::vector<Match>& want = expected[static_cast<std::size_t>(i) % kinds.size()];
      const SearchResultGroup& g = *groups(i);
      ASSERT_EQ(g.Specimens.Count(), static_cast<std::int64_t>(want.size()));
      for (std::size_t k = 0; k < want.size(); ++k) {
        const auto at = static_cast<std::int64_t>(k);
        ASSERT_EQ(g.Specimens(at).get(), want[k].s) << k;
        ASSERT_EQ(g.CollectionName(at), want[k].collection) << k;
        ASSERT_EQ(std::memcmp(&g.Metric1(at), &want[k].d, sizeof(double)), 0) << k;
      }
    }
    if (times > 1) {
      EXPECT_GE(drawnAt.size(), 3u) << "rounds";
      EXPECT_EQ(looks, static_cast<int>(drawnAt.size())) << "a look after every repaint";
      ASSERT_GE(shown.size(), 2u);
      EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
      EXPECT_LT(shown.front(), shown.back());
      EXPECT_EQ(shown.back(), 1000);
      EXPECT_EQ(ends, 1);
    }
  }
}

// A candidate whose grid cannot be compared (fewer than 401 values) stops
// the comparisons of every reference there, as one pass over the candidates
// stops: the search fails with RMSE's error, the first reference keeps the
// matches found before that candidate, in the order found, and none after it
// (though they lie in the same stretch of candidates and are measured side by
// side), and the references after it keep none. With one reference, and with
// many (which the screen serves).
TEST_F(Search, ACandidateThatCannotBeComparedStopsTheSearchWhereOnePassStops) {
  for (const int references : {1, 8}) {
    SCOPED_TRACE(std::to_string(references) + " references");
    CheckedArray<std::shared_ptr<Specimen>> refs{Flat("r", 0.5)};
    for (int k = 1; k < references; ++k) refs.Append(Flat("far" + std::to_string(k), 5.0 + k));
    auto cut = Flat("cut", 0.5);
    DoubleArray values(400);
    values.Fill(0.5);
    cut->Data1nm = values;
    const SearchSource source("Coll A", {Flat("a", 0.52), Flat("b", 0.51), cut, Flat("c", 0.505), Flat("d", 0.5)});
    CheckedArray<std::shared_ptr<SearchResultGroup>> groups(refs.Count());
    EXPECT_THROW(SearchSpectraIn(refs, {&source}, 0.05, groups), OutOfBoundsException);
    EXPECT_EQ(Ids(*groups(0)), (std::vector<std::string>{"a", "b"}));
    for (std::int64_t k = 1; k < groups.Count(); ++k) EXPECT_EQ(groups(k)->Specimens.Count(), 0) << k;
  }
}

// A search of many references tells most pairs apart by the few numbers it
// keeps of each grid, and keeps every match the full computation keeps, at
// the tolerance itself: candidates that differ from a reference along one of
// the screen's curves, or two of them (where its bound is all of the RMSE),
// placed a few roundings inside and outside the tolerance, for spectra of
// several sizes against the tolerance (the roundings of the bound grow with
// the spectra, those of the RMSE with the tolerance; spectra near zero leave
// the screen no more room than a part in 1e12 of the tolerance, so that a
// bound only a little too strong drops matches). It finds what one pass
// finds by RMSE: the same matches in the same order, their RMSD bit for bit.
// (The curves, as the screen's header gives them: the constant, whose
// projection is the mean, and 1/√m over each block of m grid points.)
TEST_F(Search, TheScreenOfManyReferencesKeepsEveryMatchAtTheTolerance) {
  using ColorModule::RmseScreen;
  const struct {
    const char* what;
    double level, swing, tolerance, step;  // step: the candidates' spacing about the tolerance, relative
  } rows[] = {
      {"reflectances", 0.5, 0.2, 0.05, 1e-15},
      {"large values, a small tolerance", 1000, 400, 1e-3, 1e-11},
      {"small values, a smaller tolerance", 1e-3, 4e-4, 1e-6, 1e-11},
      {"spectra near zero beside the tolerance", 0, 1e-4, 0.05, 1e-13},
  };
  // The directions, of length 1 over the grid: the constant, each block's
  // curve (1/√m over its m points), two blocks together, and a tilt over
  // one block (which the blocks' curves leave out: the screen then proves
  // less, and the full computation decides).
  std::vector<std::vector<double>> directions;
  directions.emplace_back(401, 1 / std::sqrt(401.0));
  const auto block = [](int k, double weight) {
    std::vector<double> d(401, 0.0);
    const std::int64_t from = RmseScreen::BlockStart(k), to = RmseScreen::BlockStart(k + 1);
    for (std::int64_t n = from; n < to; ++n) d[static_cast<std::size_t>(n)] = weight / std::sqrt(static_cast<double>(to - from));
    return d;
  };
  for (int k = 0; k < RmseScreen::kBlocks; ++k) directions.push_back(block(k, 1));
  {
    std::vector<double> two = block(2, std::sqrt(0.5)), seventh = block(7, std::sqrt(0.5));
    for (std::size_t n = 0; n < two.size(); ++n) two[n] += seventh[n];
    directions.push_back(two);
  }
  {
    std::vector<double> tilt(401, 0.0);
    const std::int64_t from = RmseScreen::BlockStart(5), to = RmseScreen::BlockStart(6);
    double squares = 0;
    for (std::int64_t n = from; n < to; ++n) squares += std::pow(static_cast<double>(n) - (from + to - 1) / 2.0, 2);
    for (std::int64_t n = from; n < to; ++n)
      tilt[static_cast<std::size_t>(n)] = (static_cast<double>(n) - (from + to - 1) / 2.0) / std::sqrt(squares);
    directions.push_back(tilt);
  }
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    CheckedArray<std::shared_ptr<Specimen>> refs;
    SearchSource source{"Coll A", {}};
    for (int r = 0; r < 8; ++r) {
      auto ref = Flat("r" + std::to_string(r), 0);
      for (std::int64_t n = 0; n <= 400; ++n)
        ref->Data1nm(n) = row.level + row.swing * std::sin(static_cast<double>(n) / 50 + r);
      refs.Append(ref);
      for (std::size_t k = 0; k < directions.size(); ++k)
        for (int j = -8; j <= 8; ++j) {
          const double c = std::sqrt(401.0) * row.tolerance * (1 + j * row.step);
          auto candidate = Flat("c" + std::to_string(r) + "." + std::to_string(k) + "." + std::to_string(j), 0);
          for (std::int64_t n = 0; n <= 400; ++n)
            candidate->Data1nm(n) = ref->Data1nm(n) + c * directions[k][static_cast<std::size_t>(n)];
          source.specimens.push_back(candidate);
        }
    }
    // What one pass finds by RMSE, and how close to the tolerance it lies.
    std::vector<std::vector<std::pair<const Specimen*, double>>> expected(8);
    int justInside = 0, justOutside = 0;
    for (std::int64_t r = 0; r < refs.Count(); ++r) {
      for (const auto& c : source.specimens) {
        const double d = ColorModule::RMSE(refs(r)->Data1nm.Values(), c->Data1nm.Values());
        if (d < row.tolerance) expected[static_cast<std::size_t>(r)].push_back({c.get(), d});
        if (std::fabs(d / row.tolerance - 1) < 1e-9) ++(d < row.tolerance ? justInside : justOutside);
      }
      std::stable_sort(expected[static_cast<std::size_t>(r)].begin(), expected[static_cast<std::size_t>(r)].end(),
                       [](const auto& a, const auto& b) { return a.second < b.second; });
    }
    EXPECT_GT(justInside, 100);
    EXPECT_GT(justOutside, 100);
    CheckedArray<std::shared_ptr<SearchResultGroup>> groups(refs.Count());
    ASSERT_TRUE(SearchSpectraIn(refs, {&source}, row.tolerance, groups));
    for (std::size_t r = 0; r < expected.size(); ++r) {
      const SearchResultGroup& g = *groups(static_cast<std::int64_t>(r));
      ASSERT_EQ(g.Specimens.Count(), static_cast<std::int64_t>(expected[r].size())) << "reference " << r;
      for (std::size_t k = 0; k < expected[r].size(); ++k) {
        const auto at = static_cast<std::int64_t>(k);
        ASSERT_EQ(g.Specimens(at).get(), expected[r][k].first) << r << ", " << k;
        ASSERT_EQ(std::memcmp(&g.Metric1(at), &expected[r][k].second, sizeof(double)), 0) << r << ", " << k;
      }
    }
  }
}

// What a rounded sum s = a + b lost by its rounding (Knuth's TwoSum),
// negative where it gained.
double LostBySum(double a, double b, double s) {
  const double bb = s - a;
  return (a - (s - bb)) + (b - bb);
}

// Of the 2·k + 1 numbers nearest `around`, the one worth most (the first of
// equals).
double WorthMostNear(double around, int k, const std::function<long double(double)>& worth) {
  double v = around;
  for (int i = 0; i < k; ++i) v = std::nextafter(v, 0.0);
  double best = v;
  long double most = -std::numeric_limits<long double>::infinity();
  for (int i = -k; i <= k; ++i, v = std::nextafter(v, std::numeric_limits<double>::infinity())) {
    const long double w = worth(v);
    if (w > most) {
      most = w;
      best = v;
    }
  }
  return best;
}

// The sums RmseScreen::NumbersOf makes of a grid's values, a value at a time
// in the grid's order: each block's values in two lanes (its even and its
// odd places), the lanes joined at the block's end and a last odd value
// added to them, each block's sum added to the total. Lost(n, v) is what the
// additions that value v at point n takes part in lose by rounding; Add
// makes them. The pairs below are made of values chosen to round one way:
// were the screen to add in another order, they would be chosen less well,
// and the gaps the test asks of them would say so.
class ScreenSums {
 public:
  long double Lost(std::int64_t n, double v) const {
    ScreenSums then = *this;
    return then.Add(n, v);
  }
  long double Add(std::int64_t n, double v) {
    int k = 0;
    while (ColorModule::RmseScreen::BlockStart(k + 1) <= n) ++k;
    const std::int64_t from = ColorModule::RmseScreen::BlockStart(k), to = ColorModule::RmseScreen::BlockStart(k + 1);
    if (n == from) lanes_[0] = lanes_[1] = 0;
    long double lost = 0;
    if (n < from + (to - from) / 2 * 2) {
      double& lane = lanes_[(n - from) % 2];
      const double sum = lane + v;
      lost += LostBySum(lane, v, sum);
      lane = sum;
    }
    if (n == to - 1) {
      double block = lanes_[0] + lanes_[1];
      lost += LostBySum(lanes_[0], lanes_[1], block);
      if ((to - from) % 2 != 0) {
        const double sum = block + v;
        lost += LostBySum(block, v, sum);
        block = sum;
      }
      const double sum = total_ + block;
      lost += LostBySum(total_, block, sum);
      total_ = sum;
    }
    return lost;
  }

 private:
  double lanes_[2] = {0, 0};
  double total_ = 0;
};

// A reference of zeros and a candidate whose RMSE from it the full
// computation rounds down about as far as a sum of 401 squares can round,
// while the screen's bound lies at the exact RMSE or a little beyond. Over
// the first block the candidate holds 25 values near 0.1, whose squares add
// up to just over 1/4; over the other 376 points a value whose square lies
// just under 2^-55, half a unit in the last place of a sum between 1/4 and
// 1/2, so that the full computation's sum loses each of those squares
// whole: that alone puts its RMSE 188 units of 2^-53 (2.09e-14) below the
// exact one, as far as 376 roundings of a sum can put it. The difference is
// constant over each block but the first, whose values lie within a few
// units of each other, so that the blocks' bound is the exact RMSE to far
// better than that. Each of the first block's values is the one of the 129
// numbers nearest 0.1·√(1 + 1e-6) that makes the sum of squares so far lose
// most and the screen's sum of the block gain most, as each counts in the
// gap between the two (a unit lost by the sum of squares, about 1/4, lowers
// the RMSE as much as five gained by the block's sum, about 5/2 and scaled
// by 1/5, raise the bound).
std::pair<std::shared_ptr<Specimen>, std::shared_ptr<Specimen>> RoundedDownPair() {
  auto reference = Flat("r", 0), candidate = Flat("c", 0);
  const double halfUnit = std::ldexp(1.0, -55);
  double small = std::sqrt(halfUnit);
  while (small * small >= halfUnit) small = std::nextafter(small, 0.0);
  for (std::int64_t n = 25; n <= 400; ++n) candidate->Data1nm(n) = small;
  ScreenSums block;
  double squares = 0;
  for (std::int64_t n = 0; n < 25; ++n) {
    const auto squaresLost = [&squares](double v) {
      const double square = v * v;
      return static_cast<long double>(std::fma(v, v, -square)) + LostBySum(squares, square, squares + square);
    };
    const double v = WorthMostNear(0.1 * std::sqrt(1 + 1e-6), 64,
                                   [&](double x) { return squaresLost(x) - 0.2L * block.Lost(n, x); });
    block.Add(n, v);
    squares += v * v;
    candidate->Data1nm(n) = v;
  }
  return {reference, candidate};
}

// A pair far from zero whose difference is 2^-17 (to a few parts in 1e10 of
// it, so that its mean is all of its RMSE), the reference's values each the
// one of the 129 numbers nearest 0.65 whose additions in the screen's
// numbers lose most by rounding, the candidate's each the one of the 65
// nearest the reference's value plus 2^-17 whose additions gain most: the
// screen's difference of the means then lies beyond the exact one by about
// 10 units of 2^-53 of the two grids' norms (by more than the blocks' bound,
// whose sums have fewer roundings).
std::pair<std::shared_ptr<Specimen>, std::shared_ptr<Specimen>> RoundedApartPair() {
  auto reference = Flat("r", 0), candidate = Flat("c", 0);
  ScreenSums referenceSums, candidateSums;
  for (std::int64_t n = 0; n <= 400; ++n) {
    const double r = WorthMostNear(0.65, 64, [&](double v) { return referenceSums.Lost(n, v); });
    referenceSums.Add(n, r);
    const double c =
        WorthMostNear(r + std::ldexp(1.0, -17), 32, [&](double v) { return -candidateSums.Lost(n, v); });
    candidateSums.Add(n, c);
    reference->Data1nm(n) = r;
    candidate->Data1nm(n) = c;
  }
  return {reference, candidate};
}

// The screen keeps a match, at a tolerance the next number above the pair's
// RMSE, where either computation rounds as far as it can toward dropping it:
// the full computation's RMSE rounded down, the screen's bound by the blocks
// beyond √401 times the tolerance by 2.25e-14 of that (ρ - 1, and α times
// the candidate's norm, which is √401 times the tolerance, must add up to
// more); and the screen's numbers of two grids far from zero rounded apart,
// its bound by the means beyond √401 times the tolerance by 1.1e-15 of the
// grids' norms (which dwarf the tolerance: α alone must be more). Beside the
// reference, references 0.01 to 0.07 below it, of smaller norms, so that
// they widen no range the screen takes by the means.
//
// No pair lies much farther from its bounds. The full computation's RMSE
// lies at most about 203 units of 2^-53 (2.25e-14) below the exact one (its
// 401 roundings of at most half a unit of its sum, halved by the root), and
// the screen's numbers of a grid add a few units of their own and lie at
// most γ30 (3.3e-15) of the grid's norm from the exact ones (30 roundings
// in the deepest of their sums); the norms of two grids add up to at least
// √401 times their RMSE.
TEST_F(Search, TheScreenKeepsAMatchWhereEitherComputationRoundsAsFarAsItCan) {
  using ColorModule::RmseScreen;
  enum class Bound { Blocks, Means };
  const struct {
    const char* what;
    std::function<std::pair<std::shared_ptr<Specimen>, std::shared_ptr<Specimen>>()> pair;
    Bound bound;
    bool inNorms;   // the gap in the grids' norms, not in √401 times the tolerance
    double beyond;  // the least gap
  } rows[] = {
      {"the RMSE rounded down, a reference of zeros", RoundedDownPair, Bound::Blocks, false, 2.25e-14},
      {"the means rounded apart, spectra far from zero", RoundedApartPair, Bound::Means, true, 1.1e-15},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const auto [reference, candidate] = row.pair();
    const double rmse = ColorModule::RMSE(reference->Data1nm.Values(), candidate->Data1nm.Values());
    const double tolerance = std::nextafter(rmse, std::numeric_limits<double>::infinity());
    const RmseScreen::Numbers r = RmseScreen::NumbersOf(reference->Data1nm.Values()),
                              c = RmseScreen::NumbersOf(candidate->Data1nm.Values());
    const long double scale = std::sqrt(401.0L) * tolerance;
    const long double norms = static_cast<long double>(r.norm) + c.norm;
    double squares = 0;
    for (int k = 0; k < RmseScreen::kBlocks; ++k) squares += (r.block[k] - c.block[k]) * (r.block[k] - c.block[k]);
    const long double bound = row.bound == Bound::Blocks ? std::sqrt(static_cast<long double>(squares))
                                                         : std::fabs(static_cast<long double>(c.mean) - r.mean);
    const long double gap = (bound - scale) / (row.inNorms ? norms : scale);
    long double exact = 0;
    for (std::int64_t n = 0; n <= 400; ++n) {
      const long double d = static_cast<long double>(candidate->Data1nm(n)) - reference->Data1nm(n);
      exact += d * d;
    }
    EXPECT_GT(gap, row.beyond) << "the bound lies beyond the tolerance";
    if (row.inNorms) {
      EXPECT_GT(norms, 1e5L * scale) << "the norms dwarf the tolerance";
    } else {
      EXPECT_GT(std::sqrt(exact / 401) / rmse - 1, 2.09e-14L) << "the RMSE rounds down";
      EXPECT_LT(norms / scale - 1, 1e-13L) << "the candidate's norm is √401 times the tolerance";
    }

    CheckedArray<std::shared_ptr<Specimen>> refs{reference};
    for (int k = 1; k < 8; ++k) {
      auto below = Flat("below" + std::to_string(k), 0);
      for (std::int64_t n = 0; n <= 400; ++n) below->Data1nm(n) = reference->Data1nm(n) - 0.01 * k;
      refs.Append(below);
    }
    const SearchSource source("Coll A", {candidate});
    CheckedArray<std::shared_ptr<SearchResultGroup>> groups(refs.Count());
    ASSERT_TRUE(SearchSpectraIn(refs, {&source}, tolerance, groups));
    const SearchResultGroup& g = *groups(0);
    ASSERT_EQ(g.Specimens.Count(), 1);
    EXPECT_EQ(g.Specimens(0).get(), candidate.get());
    EXPECT_EQ(std::memcmp(&g.Metric1(0), &rmse, sizeof(double)), 0);
    for (std::int64_t k = 1; k < groups.Count(); ++k) EXPECT_EQ(groups(k)->Specimens.Count(), 0) << k;
  }
}

// At a tolerance whose square is too small for all its digits (below
// 2^-1022, where numbers are whole multiples of 2^-1074), no pair is told
// apart before RMSE measures it: there the square of the tolerance loses a
// part in 4,000, more than any margin allows for. A candidate whose RMSE lies
// just below such a tolerance, though its sum of squares lies above 401 times
// the square as computed, is a match, with one reference and with many.
TEST_F(Search, ATinyToleranceLeavesEveryPairToRMSE) {
  // 2024.49 and 401 × 2024.3 units of 2^-1074 squared; 401 × 2024 lies between.
  const double tolerance = std::ldexp(std::sqrt(2024.49), -537);
  auto candidate = Flat("c", 0);
  candidate->Data1nm(0) = std::ldexp(std::sqrt(401 * 2024.3), -537);
  ASSERT_LT(tolerance * tolerance, std::numeric_limits<double>::min());
  for (const int references : {1, 8}) {
    SCOPED_TRACE(std::to_string(references) + " references");
    CheckedArray<std::shared_ptr<Specimen>> refs{Flat("r", 0)};
    for (int k = 1; k < references; ++k) refs.Append(Flat("far" + std::to_string(k), 5.0 + k));
    const double rmse = ColorModule::RMSE(refs(0)->Data1nm.Values(), candidate->Data1nm.Values());
    ASSERT_LT(rmse, tolerance);
    const SearchSource source("Coll A", {candidate});
    CheckedArray<std::shared_ptr<SearchResultGroup>> groups(refs.Count());
    ASSERT_TRUE(SearchSpectraIn(refs, {&source}, tolerance, groups));
    const SearchResultGroup& g = *groups(0);
    ASSERT_EQ(g.Specimens.Count(), 1);
    EXPECT_EQ(std::memcmp(&g.Metric1(0), &rmse, sizeof(double)), 0);
  }
}

// What a search reads may change only while the windows repaint between two
// pieces of its work (a round of comparisons, or the matches of one
// reference put in its group): a searched collection that gains a specimen
// (a reading arrives) or closes, a reference added or the references
// cleared. The search then stops at its next look: it completes nothing,
// shows no match (a group filled before is emptied again) and reads nothing
// of what went (the references and collections that go are freed here, in
// the repaint). Left alone, the same search completes.
TEST_F(Search, ASearchStopsWhenWhatItReadsChangesWhileTheWindowsRepaint) {
  using Change = std::function<void(SearchStore&, std::unique_ptr<CollectionTest::Store>&)>;
  const Change addToCollection = [](SearchStore&, std::unique_ptr<CollectionTest::Store>& c) {
    c->AddSpecimen(Flat("late", 0.5));
  };
  struct Case {
    const char* what;
    Change change;
    int atRepaint;  // 1: after the comparisons, 2: after the first reference's matches went in
  };
  const Case cases[] = {
      {"nothing changes", nullptr, 0},
      {"a searched collection gains a specimen", addToCollection, 1},
      {"a searched collection gains a specimen once matches are in a group", addToCollection, 2},
      {"a searched collection closes", [](SearchStore&, std::unique_ptr<CollectionTest::Store>& c) { c.reset(); }, 1},
      {"a reference is added",
       [](SearchStore& s, std::unique_ptr<CollectionTest::Store>&) { s.AddSpecimen(*Flat("r3", 0.5)); }, 1},
      {"the references are cleared", [](SearchStore& s, std::unique_ptr<CollectionTest::Store>&) { s.Clear(); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SearchStore store;
    store.OpenSettings({"C"});
    store.AddSpecimen(*Flat("r1", 0.5));
    store.AddSpecimen(*Flat("r2", 0.47));
    auto collection = std::make_unique<CollectionTest::Store>();
    for (int k = 0; k < 40; ++k) collection->AddSpecimen(Flat("c" + std::to_string(k), 0.452 + 0.005 * k));
    const CollectionStore* searched = collection.get();
    std::int64_t now = 0;
    Platform::ScopedTickSource ticks([&now] { return now += Platform::FeltProgress::kEveryTicks; });
    SearchTurns turns;
    int repaints = 0;
    std::int64_t foundMeanwhile = 0;
    turns.progress.keepDrawn = [&] {
      if (++repaints != c.atRepaint) return;
      for (std::int64_t i = 0; i < store.matches.Count(); ++i) foundMeanwhile += store.matches(i)->Specimens.Count();
      c.change(store, collection);
    };
    turns.unchanged = [&] {
      return store.CandidatesCurrent([&](const CollectionStore* k) { return collection && k == collection.get(); });
    };
    const bool stops = c.change != nullptr;
    EXPECT_EQ(store.SearchIn({&store.CandidatesOf(*searched, "C")}, turns), !stops);
    EXPECT_EQ(store.SearchCompleted, !stops);
    EXPECT_FALSE(store.Updating);
    EXPECT_FALSE(store.Searching());
    std::int64_t found = 0;
    for (std::int64_t i = 0; i < store.matches.Count(); ++i) found += store.matches(i)->Specimens.Count();
    if (stops) {
      EXPECT_EQ(repaints, c.atRepaint) << "stopped at its next look";
      EXPECT_EQ(found, 0);
      EXPECT_EQ(store.LstResults.RowCount(), 0);
    } else {
      EXPECT_EQ(found, 20 + 14);  // levels 0.452 to 0.547, and to 0.517: less than 0.05 from 0.5 and 0.47
    }
    if (c.atRepaint == 2 && store.matches.Count() > 0) {
      EXPECT_EQ(foundMeanwhile, 20) << "the first reference's matches were in";
    }
  }
}

// The candidates taken again after a change are the collection's specimens
// in its new display order (rows sorted, one specimen replaced, a row gone,
// one added), each held once by the list and by nothing else of the search.
TEST_F(Search, CandidatesTakenAgainFollowTheList) {
  CollectionTest::Store c;
  for (int k = 0; k < 30; ++k) c.AddSpecimen(Flat("c" + std::to_string(k), 0.5));
  (void)s.CandidatesOf(c, "C");
  std::vector<std::int64_t> reversed;
  for (std::int64_t row = 29; row >= 0; --row) reversed.push_back(row);
  c.LstId.Reorder(reversed);
  const std::shared_ptr<Specimen> replaced = c.spec(7);
  c.spec(7) = Flat("new 7", 0.5);
  const std::int64_t gone = c.LstId.StoreIndex(4);
  c.LstId.RemoveRow(4);
  c.AddSpecimen(Flat("c30", 0.5));
  c.NoteChange();
  const SearchSource& source = s.CandidatesOf(c, "C");
  ASSERT_EQ(source.specimens.size(), 30u);
  for (std::int64_t row = 0; row < 30; ++row) {
    const std::shared_ptr<Specimen>& candidate = source.specimens[static_cast<std::size_t>(row)];
    EXPECT_EQ(candidate.get(), c.spec(c.LstId.StoreIndex(row)).get()) << row;
    EXPECT_EQ(candidate.use_count(), 2) << row;  // the collection and the list
  }
  EXPECT_EQ(replaced.use_count(), 1);
  EXPECT_EQ(c.spec(gone).use_count(), 1);  // its row went
}

// The results list reaches its view in one piece: a view that follows the
// list is told once that it was reset, with every row whole, rather than of
// every row and every cell set (thousands of matches took the view seconds),
// and once only where selecting the first reference has shown it already.
TEST_F(Search, TheResultsReachTheListsViewInOnePiece) {
  struct Told : SpecimenList::Observer {
    int resets = 0, appended = 0, changed = 0, removed = 0;
    void Reset() override { ++resets; }
    void RowAppended(std::int64_t) override { ++appended; }
    void RowChanged(std::int64_t) override { ++changed; }
    void RowRemoved(std::int64_t) override { ++removed; }
  } told;
  s.LstResults.SetObserver(&told);
  // As the window's list does: a selected reference is shown.
  s.LstReference.OnSelectionChange = [this] { s.SelectReference(); };
  s.AddSpecimen(*Flat("r", 0.5));
  std::vector<std::shared_ptr<Specimen>> candidates;
  for (int k = 0; k < 300; ++k) candidates.push_back(Flat("c" + std::to_string(k), 0.49 + 0.0001 * k));
  s.Search({{"Coll A", candidates}});
  s.LstResults.SetObserver(nullptr);
  ASSERT_EQ(s.LstResults.RowCount(), 300);
  EXPECT_EQ(s.LstResults.Cell(0, 1), "c100");
  EXPECT_EQ(told.appended + told.changed + told.removed, 0);
  EXPECT_EQ(told.resets, 2) << "emptied as the search starts, then filled at its end";
  EXPECT_EQ(s.LstReference.ListIndex(), 0);
}

TEST_F(Search, ClearEmptiesReferencesAndResults) {
  s.AddSpecimen(*Flat("r", 0.5));
  s.Search({{"Coll A", {Flat("a", 0.51)}}});
  s.Clear();
  EXPECT_EQ(s.spec.Count(), 0);
  EXPECT_EQ(s.matches.Count(), 0);
  EXPECT_EQ(s.LstReference.RowCount(), 0);
  EXPECT_EQ(s.LstResults.RowCount(), 0);
  EXPECT_FALSE(s.SearchCompleted);
  EXPECT_TRUE(s.Updating);
  EXPECT_EQ(s.LstCollection.size(), 2u);
  s.Search({});
  EXPECT_TRUE(s.SearchCompleted);
  EXPECT_FALSE(s.Updating);
  EXPECT_EQ(s.LstResults.RowCount(), 0);
  EXPECT_EQ(s.LstReference.ListIndex(), -1);
}

TEST_F(Search, DisplaysTheReferenceAndTheSelectedMatch) {
  Graph2DModel graph;
  SearchStore::SetUpSpectrumGraph(graph, 1920);
  EXPECT_EQ(graph.PickToleranceH, 3);
  s.SpectrumGraphModel = &graph;
  s.AddSpecimen(*Flat("r", 0.5));
  // Before any search, selecting changes nothing.
  s.LstReference.SetListIndex(0);
  s.SelectReference();
  EXPECT_TRUE(graph.DataGroups.empty());
  EXPECT_EQ(s.PatchNumColorsToShow, 0);

  auto emissive = Flat("m", 0.52, 0);
  s.Search({{"Coll A", {emissive}}});
  ASSERT_EQ(graph.DataGroups.size(), 2u);
  const G2DGroup& ref = graph.DataGroups[0];
  const G2DGroup& match = graph.DataGroups[1];
  EXPECT_EQ(ref.Name, "r");
  EXPECT_EQ(ref.LineColor, (Color{0, 0, 0}));
  EXPECT_EQ(match.LineColor, (Color{255, 0, 0}));
  EXPECT_EQ(ref.LineWidth, 2);
  EXPECT_TRUE(ref.Connect && ref.DrawWithGroupAttributes);
  EXPECT_EQ(ref.OutlineOpacity, 0);
  EXPECT_EQ(ref.LegendMarkerSize, 10);
  ASSERT_EQ(ref.Group.size(), 401u);
  EXPECT_EQ(ref.Group[180].X, 560);
  EXPECT_NEAR(ref.Group[180].Y, 50, 1e-9);     // reflective 0.5 in percent
  EXPECT_NEAR(match.Group[180].Y, 52, 1e-9);   // the reference's factor applies to an emissive match
  EXPECT_EQ(graph.TitleText, "r");
  EXPECT_TRUE(graph.TitleFontBold);
  EXPECT_EQ(graph.ScaleLabelV, "Reflection, %");
  EXPECT_EQ(s.PatchNumColorsToShow, 2);
  EXPECT_EQ(s.PatchTestSpecimen.get(), emissive.get());
}

// The matches are the collections' own specimens: changed in place (a new
// name, new colour values), the results rows and the selected match's curve
// read them again; rows that already read right are left alone, and rows of
// another reference's group are not this group's to read.
TEST_F(Search, ResultsRowsReadTheMatchesAsTheyAreNow) {
  Graph2DModel& graph = WithGraph();
  s.AddSpecimen(*Flat("r", 0.5));
  s.AddSpecimen(*Flat("lone", 0.1));
  auto near = Flat("near", 0.51), far = Flat("far", 0.53);
  for (const auto& m : {near, far}) {
    m->Xt = 40;
    m->Yt = 42;
    m->Zt = 45;
    m->Xn = 95.047;
    m->Yn = 100;
    m->Zn = 108.883;
  }
  s.LstReference.SetListIndex(0);
  s.Search({{"Coll A", {near, far}}});
  ASSERT_EQ(s.LstResults.RowCount(), 2);
  s.LstResults.SetListIndex(1);
  s.SelectResults();
  EXPECT_FALSE(s.ShowMatchesAsTheyAre());  // nothing changed

  far->Id1 = "far renamed";
  const Picture before = s.LstResults.RowPicture(0);
  near->Xt = 20;  // a redder box
  ASSERT_NE(SpecModule::MakeColorBox(*near, 0).argb, before.argb);
  EXPECT_TRUE(s.ShowMatchesAsTheyAre());
  EXPECT_EQ(s.LstResults.Cell(0, 1), "near");
  EXPECT_EQ(s.LstResults.Cell(1, 1), "far renamed");
  EXPECT_EQ(s.LstResults.RowPicture(0).argb, SpecModule::MakeColorBox(*near, 0).argb);
  EXPECT_EQ(s.LstResults.ListIndex(), 1);
  ASSERT_EQ(graph.DataGroups.size(), 2u);
  EXPECT_EQ(graph.DataGroups[1].Name, "far renamed");
  EXPECT_FALSE(s.ShowMatchesAsTheyAre());

  // The other reference's group: its "No matches found" row stays as it is.
  s.LstReference.SetListIndex(1);
  s.SelectReference();
  near->Id1 = "near renamed";
  EXPECT_FALSE(s.ShowMatchesAsTheyAre());
  EXPECT_EQ(s.LstResults.Cell(0, 1), "No matches found");
}

// Both lists sort by a clicked column as the collection list does: the rows
// move, and what a row shows (the reference, its matches, the match in the
// graph and the patch, the results file's order) is found through the index
// in its hidden column. Before, a click showed an arrow and sorted nothing,
// and the display went by the rows' places.
TEST_F(Search, SortedListsShowEachRowsOwnReferenceAndMatch) {
  Graph2DModel& graph = WithGraph();
  s.AddSpecimen(*Flat("r", 0.5));
  s.AddSpecimen(*Flat("b", 0.2));
  s.AddSpecimen(*Flat("A", 0.8));
  // Differences from r: f 0.01, a 0.02, tiny 5e-05 (shown "5e-05", which a
  // text sort puts after "0.02"); from b: m 0.01.
  auto f = Flat("f", 0.51), a = Flat("a", 0.52), tiny = Flat("tiny", 0.50005), m = Flat("m", 0.21);
  s.Search({{"Coll A", {a, tiny, m}}, {"Coll B", {f}}});
  ASSERT_EQ(Ids(*s.matches(0)), (std::vector<std::string>{"tiny", "f", "a"}));

  auto refs = [&] {
    std::vector<std::string> v;
    for (std::int64_t row = 0; row < s.LstReference.RowCount(); ++row)
      v.push_back(s.LstReference.Cell(row, 1) + "@" + s.LstReference.Cell(row, 2));
    return v;
  };
  auto results = [&] {
    std::vector<std::string> v;
    for (std::int64_t row = 0; row < s.LstResults.RowCount(); ++row) v.push_back(s.LstResults.Cell(row, 1));
    return v;
  };
  s.SortReferences(1, true);  // letter case ignored
  EXPECT_EQ(refs(), (std::vector<std::string>{"A@2", "b@1", "r@0"}));
  EXPECT_EQ(s.LstReference.HeadingIndex(), 1);
  s.LstReference.SetListIndex(2);  // r
  s.SelectReference();
  EXPECT_EQ(graph.TitleText, "r");
  EXPECT_EQ(results(), (std::vector<std::string>{"tiny", "f", "a"}));

  // By the differences themselves, whatever the system's decimal character.
  {
    const Platform::ScopedNumberFormat comma(Platform::NumberFormat::Comma());
    s.SortResults(3, false);
  }
  EXPECT_EQ(results(), (std::vector<std::string>{"a", "f", "tiny"}));
  EXPECT_EQ(s.LstResults.HeadingIndex(), 3);
  s.LstResults.SetListIndex(0);
  s.SelectResults();
  EXPECT_EQ(s.PatchTestSpecimen.get(), a.get());
  EXPECT_EQ(s.PatchRefSpecimen->Id1, "r");
  ASSERT_EQ(graph.DataGroups.size(), 2u);
  EXPECT_EQ(graph.DataGroups[0].Name, "r");
  EXPECT_EQ(graph.DataGroups[1].Name, "a");

  // The selection stays with its row.
  s.SortResults(2, false);  // Coll B before Coll A, each keeping its order
  EXPECT_EQ(results(), (std::vector<std::string>{"f", "a", "tiny"}));
  EXPECT_EQ(s.LstResults.ListIndex(), 1);
  s.SortResults(3, true);
  EXPECT_EQ(results(), (std::vector<std::string>{"tiny", "f", "a"}));
  s.LstResults.SetListIndex(1);
  s.SelectResults();
  EXPECT_EQ(s.PatchTestSpecimen.get(), f.get());

  // A match renamed while the rows are sorted by their names: the rows stay
  // where they are and the mark goes.
  s.SortResults(1, true);
  EXPECT_EQ(results(), (std::vector<std::string>{"a", "f", "tiny"}));
  a->Id1 = "z";
  EXPECT_TRUE(s.ShowMatchesAsTheyAre());
  EXPECT_EQ(results(), (std::vector<std::string>{"z", "f", "tiny"}));
  EXPECT_EQ(s.LstResults.HeadingIndex(), -1);

  // The results file lists the references as the list shows them.
  std::vector<std::string> named;
  for (const std::string& line : s.ResultsLines())
    if (line == "A" || line == "b" || line == "r") named.push_back(line);
  EXPECT_EQ(named, (std::vector<std::string>{"A", "b", "r"}));

  // Another reference: its matches, the closest first, unmarked.
  s.SortResults(3, false);
  s.LstReference.SetListIndex(1);  // b
  s.SelectReference();
  EXPECT_EQ(results(), (std::vector<std::string>{"m"}));
  EXPECT_EQ(s.LstResults.HeadingIndex(), -1);
  s.LstResults.SetListIndex(0);
  s.SelectResults();
  EXPECT_EQ(s.PatchTestSpecimen.get(), m.get());
}

// A spectrum measured over part of the grid is drawn over that part only:
// its grid values beyond are no measurement (zeros here), and drawing them
// pulled each curve down to 0 at the end of the axis.
TEST_F(Search, CurvesOnlyWhereMeasured) {
  Graph2DModel& graph = WithGraph();
  auto part = [](const std::string& id, double level, std::int64_t start, std::int64_t end) {
    auto p = Flat(id, level);
    p->DataStart = start;
    p->DataEnd = end;
    p->NumData = (end - start) / 10 + 1;
    for (int i = 0; i <= 400; ++i) p->Data1nm(i) = (i + 380 >= start && i + 380 <= end) ? level : 0;
    return p;
  };
  s.AddSpecimen(*part("r", 0.5, 380, 730));
  s.Tolerance = 0.5;  // the match's missing 380..390 nm count as a difference
  s.Search({{"Coll A", {part("m", 0.505, 400, 730)}}});
  ASSERT_EQ(graph.DataGroups.size(), 2u);
  const struct {
    std::size_t group;
    double first, last;
  } drawn[] = {{0, 380, 730}, {1, 400, 730}};
  for (const auto& d : drawn) {
    const std::vector<G2DPoint>& points = graph.DataGroups[d.group].Group;
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points.front().X, d.first) << d.group;
    EXPECT_EQ(points.back().X, d.last) << d.group;
    EXPECT_EQ(points.size(), static_cast<std::size_t>(d.last - d.first + 1)) << d.group;
    for (const G2DPoint& p : points) EXPECT_GT(p.Y, 0) << d.group << " at " << p.X;
  }
}

// The results list shows an RMS difference rounded to four significant
// digits, short enough to read whole in its column; the file keeps them all.
TEST(SearchRmsdText, FourSignificantDigits) {
  const Platform::ScopedNumberFormat period{Platform::NumberFormat::Period()};
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0045681234, "0.004568"},        {4.5681234e-05, "4.568e-05"}, {0.010000000000000009, "0.01"},
      {0.12346, "0.1235"},                {0.00012346, "0.0001235"},   {0, "0"},
      {0.05, "0.05"},                     {1234567, "1235000"},
  };
  for (const auto& c : cases) EXPECT_EQ(SearchRmsdText(c.value), c.text) << c.value;
  EXPECT_EQ(SearchNumberText(0.0045681234), "0.0045681234");  // the file's text, every digit
}

TEST_F(Search, VerticalAxisByReferenceType) {
  struct Case {
    std::int64_t type;
    double maxVal;
    double factor;
    const char* title;
    const char* pattern;
    double max, major, minor;
  } cases[] = {
      {3, 1, 100, "Reflection, %", "0.0", 100, 50, 10},
      {4, 1, 100, "Transmission, %", "0.0", 100, 50, 10},
      {0, 2.0e-3, 1, "Emission, W/m^2", "-0.0e-0", 2.0e-3, 1.0e-3, 2.0e-4},
      {1, 2.0e-3, 1, "Emission, W/(m^2 sr)", "-0.0e-0", 2.0e-3, 1.0e-3, 2.0e-4},
      {0, 1000, 1, "Emission, W/m^2", "-0.0e-0", 400, 500, 100},  // the graph's limit
      // Unchanged axis: observer (title emptied), an unknown type, an emissive peak of 0.
      {2, 1, 100, "", "0", 100, 25, 25},
      {-1, 1, 0, "Reflection, %", "0", 100, 25, 25},
      {0, 0, 1, "Emission, W/m^2", "-0.0e-0", 100, 25, 25},
  };
  for (const Case& c : cases) {
    Graph2DModel g;
    SearchStore::SetUpSpectrumGraph(g, 2560);
    EXPECT_EQ(g.PickToleranceH, 6);
    Specimen ref;
    ref.Type = c.type;
    ref.MaxVal = c.maxVal;
    EXPECT_EQ(SearchStore::ApplyVerticalAxis(&g, ref), c.factor) << c.type;
    EXPECT_EQ(g.ScaleLabelV, c.title) << c.type;
    EXPECT_EQ(g.TickMarkLabelFormatV, c.pattern) << c.type;
    EXPECT_DOUBLE_EQ(g.ScaleMaxV, c.max) << c.type << " " << c.maxVal;
    EXPECT_DOUBLE_EQ(g.ScaleDivMajorV, c.major) << c.type << " " << c.maxVal;
    EXPECT_DOUBLE_EQ(g.ScaleDivMinorV, c.minor) << c.type << " " << c.maxVal;
  }
}

// Compares with tests/tools/golden/search_results.txt; with
// QUORVEL_REGENERATE_GOLDEN set the golden file is rewritten instead (regenerate,
// then read the diff before committing it).
TEST_F(Search, ResultsFileGolden) {
  s.AddSpecimen(*Flat("ref one", 0.5));
  s.AddSpecimen(*Flat("ref\ttwo", 0.5));  // a TAB inside a text becomes a space
  auto m1 = Flat("m1", 0.51), m2 = Flat("m\n2", 0.52);
  s.matches(0)->SpecimenAdd(m1, "Coll A", 0.01);
  s.matches(0)->SpecimenAdd(m2, "Coll B", 0.025);
  s.SearchCompleted = true;
  QTemporaryDir dir;
  const std::string path = (dir.path() + "/out.txt").toStdString();
  ASSERT_TRUE(s.WriteResults(path));
  QFile out(QString::fromStdString(path));
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  const QByteArray written = out.readAll();
  const QString golden = QStringLiteral(QUORVEL_SOURCE_DIR "/tests/tools/golden/search_results.txt");
  if (qEnvironmentVariableIsSet("QUORVEL_REGENERATE_GOLDEN")) {
    QFile g(golden);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(written);
    return;
  }
  QFile g(golden);
  ASSERT_TRUE(g.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.toStdString(), g.readAll().toStdString());
  // An unwritable place fails without a partial file.
  EXPECT_FALSE(s.WriteResults((dir.path() + "/missing/dir/out.txt").toStdString()));
}

}  // namespace
