#pragma once
// The model of the spectral search window: the reference specimens (its own
// copies), one result group per reference, the colorimetry settings under
// which references are evaluated, the tolerance, the rows of its three lists
// and what its colour patch and spectrum graph show. No widgets: WinSearch
// inherits this class and mirrors the lists on screen through the hooks at
// the end; tests and the benchmark use the class as it stands.
//
// Reference k is spec(k), its matches are matches(k), and its row of
// LstReference carries k in the hidden last column; a row of LstResults
// carries the match's place in its group there. Both lists sort by a
// column: their rows move, and whatever a row shows is found through that
// hidden index, never through the row's place.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "collection/specimen_list.h"
#include "colour/specimen.h"
#include "colour/specimen_group.h"
#include "platform/checked_array.h"
#include "platform/felt_progress.h"

class Graph2DModel;

// One row of the collection list: the title of a collection window and
// whether it is searched.
struct SearchCollectionRow {
  std::string title;
  bool checked = true;
};

// The candidates of one collection window, in its list's display order.
struct SearchSource {
  SearchSource() = default;
  SearchSource(std::string t, std::vector<std::shared_ptr<Specimen>> s)
      : title(std::move(t)), specimens(std::move(s)) {}
  std::string title;
  std::vector<std::shared_ptr<Specimen>> specimens;
};

class CollectionStore;

// "2°/D65": the observer text followed by the illuminant text; an
// illuminant outside 0..19 leaves the observer text alone.
std::string SearchObsIllumCaption(std::int64_t observer, std::int64_t illuminant);

// The default text of a double used for the RMS differences and the
// tolerance, in the list and in the results file alike (shortest text that
// reads back to the same value, "." as decimal point).
std::string SearchNumberText(double v);
// An RMS difference as the results list shows it: rounded to four
// significant digits, in that text form, so that it reads whole in its
// column (the results file keeps every digit).
std::string SearchRmsdText(double v);
// The widest such texts of a difference the search can find, for the
// column's width.
inline constexpr const char* kWidestRmsdTexts[] = {"0.0008888", "8.888e-05"};
// What a search says that stopped because what it searched changed while it ran.
inline constexpr const char* kSearchStopped =
    "The search stopped before its end: a collection it searched, or its references, changed or closed while it "
    "ran.\n\nSearch again to search them as they are now.";

// How a long search is felt: a piece of its work at a time, the windows
// repaint every sixth of a second and from half a second on its progress
// shows, in thousandths of the work (Platform::FeltProgress). After every
// such turn of the windows the search asks `unchanged` whether what it reads
// is still as it was when it began; a false answer stops it.
struct SearchTurns {
  Platform::FeltProgress::Hooks progress;
  std::function<bool()> unchanged;
};

// Fills group i with the candidates of `sources` (in order) whose RMS
// spectral difference from reference i lies strictly below `tolerance` and
// whose Id1 is not the reference's, then sorts it. The groups are emptied
// first; there must be one group per reference.
void SearchSpectra(const CheckedArray<std::shared_ptr<Specimen>>& references,
                   const std::vector<SearchSource>& sources, double tolerance,
                   CheckedArray<std::shared_ptr<SearchResultGroup>>& groups);
// The same over sources held elsewhere (the search window's kept copies),
// felt as `turns` says: false when what it reads changed and it stopped, the
// groups then left empty. The matches and their order are those of one pass
// over the candidates, however the work was shared out and in how many pieces.
bool SearchSpectraIn(const CheckedArray<std::shared_ptr<Specimen>>& references,
                     const std::vector<const SearchSource*>& sources, double tolerance,
                     CheckedArray<std::shared_ptr<SearchResultGroup>>& groups, const SearchTurns& turns = {});

class SearchStore {
 public:
  SearchStore();
  virtual ~SearchStore() = default;
  SearchStore(const SearchStore&) = delete;
  SearchStore& operator=(const SearchStore&) = delete;

  // ---- State ------------------------------------------------------------------
  CheckedArray<std::shared_ptr<Specimen>> spec;                 // the references, in the order added
  CheckedArray<std::shared_ptr<SearchResultGroup>> matches;    // group k: the matches of reference k
  std::int64_t ObserverIndex = 0;
  std::int64_t IlluminantIndex = 0;
  DoubleArray CurrentIlluminant = DoubleArray(401);
  double LuminanceAmbient = 0, Ccoef = 0, ChromInductFactor = 0, DegreeOfAdapt = 0;
  const double (*matXYZtoRGB)[3] = nullptr;  // App::gXYZtoRGB itself once opened, never a copy
  double minvgamma = 0;
  bool RelCalculate = false;
  std::shared_ptr<Specimen> RelSpec;
  bool RelRefCalculate = false;
  std::shared_ptr<Specimen> RelRefSpec;
  bool Updating = false;
  bool SearchCompleted = false;
  double Tolerance = 0.05;

  // ---- List rows -----------------------------------------------------------------
  std::vector<SearchCollectionRow> LstCollection;
  SpecimenList LstReference;  // colour box, "Id1", hidden index into spec
  SpecimenList LstResults;    // colour box, "Id1", "Collection", "RMSD", hidden index into the group

  // ---- What the window shows --------------------------------------------------------
  std::string LblObsIllum = "Untitled";
  std::shared_ptr<Specimen> PatchRefSpecimen, PatchTestSpecimen;
  std::int64_t PatchNumColorsToShow = 0;
  Graph2DModel* SpectrumGraphModel = nullptr;  // the window's graph; none in model-only use

  // ---- Opening ------------------------------------------------------------------------
  // The settings the window takes from App when it opens, and one checked
  // collection row per title (front window first). The graph is set up by
  // SetUpSpectrumGraph.
  void OpenSettings(const std::vector<std::string>& collectionTitles);

  // ---- References -----------------------------------------------------------------------
  // Stores a copy of the specimen with its colour values computed under the
  // window's settings, its row and an empty result group. The row joins at
  // the bottom, so a sort mark on LstReference goes.
  void AddSpecimen(const Specimen& specimen);
  bool ResizeSpec(std::int64_t count);
  // Specimen clipboard text: one reference per record ended by a form feed.
  // A record that cannot be read is skipped and reported once at the end.
  void ProcessPasteString(const std::string& text);
  // A collection drag text naming specimens of `source` (a collection's
  // store): a reference per index, in order. A text that is not wholly
  // indexes inside the store adds nothing.
  void DropSpecimens(const std::string& dragText, const CheckedArray<std::shared_ptr<Specimen>>& source);

  // ---- Search and Clear ------------------------------------------------------------------
  // `sources`: for each checked row of LstCollection, top to bottom, the
  // collection windows bearing its title in window-list order. SearchIn is
  // felt as `turns` says (SearchSpectraIn); a search stopped because its
  // references or what `turns.unchanged` watches changed while the windows
  // repainted completes nothing (no matches, SearchCompleted false) and
  // returns false (the window then says kSearchStopped).
  void Search(const std::vector<SearchSource>& sources);
  bool SearchIn(const std::vector<const SearchSource*>& sources, const SearchTurns& turns = {});
  // True while a search runs (the windows may repaint meanwhile).
  bool Searching() const { return searching_; }
  // Whether every collection whose candidates the store keeps is still open
  // (`open` says it of a collection without reading it) and as it was when
  // they were taken (its ChangeCount).
  bool CandidatesCurrent(const std::function<bool(const CollectionStore*)>& open) const;
  // The candidates of collection c in its list's display order. The list is
  // kept between searches and taken again only when c's ChangeCount differs
  // from the one it was taken at. It shares the collection's specimens: every
  // search reads their spectra where they are, so a repeated search costs
  // what the first one costs and holds no copy of them. Lists of collections
  // not asked for since the last ForgetUnusedSources are dropped then.
  const SearchSource& CandidatesOf(const CollectionStore& c, const std::string& title);
  void ForgetUnusedSources();
  // How many times CandidatesOf took a collection's candidates afresh (for tests).
  std::int64_t CandidateCopiesMade() const { return copiesMade_; }
  // The checked rows' titles, top to bottom.
  std::vector<std::string> CheckedTitles() const;
  void Clear();

  // ---- Collections that close, specimens that go ----------------------------------------
  // The lists follow what is open: a row of LstCollection whose title no open
  // collection window bears (`openTitles`) goes, and so does every match
  // whose specimen no open collection window holds (`held`). The results list
  // then shows the selected reference's matches that are left, the selected
  // one still selected. Says which lists changed.
  struct Forgotten {
    bool collections = false;
    bool matches = false;
  };
  Forgotten ForgetClosed(const std::vector<std::string>& openTitles,
                         const std::function<bool(const Specimen&)>& held);
  // The matches are the collections' own specimens, which their windows
  // change in place (a rename): the results rows are read from them again,
  // each row's Id1 and colour box as its specimen has them now, and a
  // selected match is shown again (the graph's legend names it). True when
  // a row changed.
  bool ShowMatchesAsTheyAre();

  // ---- Display ------------------------------------------------------------------------------
  // Shows the selected reference and its matches in their group's order (the
  // closest first; the results list's sort mark goes).
  void SelectReference();
  void SelectResults();
  // A heading click: the rows sorted by the column, as the collection list
  // sorts (texts without regard to case; the RMSD by the differences
  // themselves), and its heading marked. The selection stays with its rows.
  void SortReferences(std::int64_t column, bool ascending);
  void SortResults(std::int64_t column, bool ascending);

  // ---- Search results file ------------------------------------------------------------------
  // The lines of the file, without line ends (fields cleaned of TAB, CR, LF, FF):
  // the references in the order their list shows them, each with its
  // matches from the closest.
  std::vector<std::string> ResultsLines() const;
  // Writes the lines atomically, UTF-8, CR LF; false when it cannot be written,
  // with the message naming the file and the system's reason in *error.
  bool WriteResults(const std::string& path, QString* error = nullptr) const;

  // The vertical axis and display factor for a reference type (sets the
  // axis on the graph when one is given).
  static double ApplyVerticalAxis(Graph2DModel* g, const Specimen& reference);
  // Sets up the spectrum graph as the window's opening does.
  static void SetUpSpectrumGraph(Graph2DModel& g, int screenWidth);

 protected:
  // Hooks for the window; the model alone records messages and does nothing else.
  virtual void ShowMessage(const std::string& text);
  virtual void RepaintGraph() {}
  virtual void RepaintPatch() {}

 public:
  std::vector<std::string> Messages;  // every message shown, for tests

 private:
  void AddSpectrumGroup(const Specimen& s, double factor, Color colour);
  // The reference the selected row of LstReference names, and its group;
  // -1 and null when none.
  std::int64_t ShownReference() const;
  const SearchResultGroup* ShownGroup() const;
  // The match a row of LstResults names in the shown group, -1 when none.
  std::int64_t MatchOfRow(std::int64_t row) const;

  struct CachedSource {
    const CollectionStore* collection = nullptr;
    std::uint64_t changeCount = 0;
    bool used = false;
    SearchSource source;
    std::vector<std::int64_t> indexes;  // the store index of each candidate
  };
  std::vector<std::unique_ptr<CachedSource>> cache_;
  std::int64_t copiesMade_ = 0;
  bool searching_ = false;
  std::uint64_t referencesShown_ = 0;  // how many times SelectReference showed a reference
};
