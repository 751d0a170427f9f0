// The collection window's rules without widgets: the list column texts and
// masks, the column choices the inspector shows, pages and edit mode, the
// measurement buttons, menu enabling, the Save As version, the drag text and
// the check of dropped text, sorting that never moves specimens, and
// deleting (all, some, none selected).
#include <gtest/gtest.h>

#include "collection/collection_store.h"
#include "collection/list_columns.h"
#include "collection/window_rules.h"
#include "collection_support.h"
#include "platform/number_format.h"

using namespace CollectionRules;

namespace {

class Store : public CollectionStore {
 public:
  Store() {
    CollectionTest::InitColour();
    TakeSettingsFromApp();
  }
  int selectCalls = 0;
  void SelectSpecimen() override { ++selectCalls; }
};

std::shared_ptr<Specimen> Refl(const std::string& id) {
  return std::make_shared<Specimen>(CollectionTest::MakeReflective36(id));
}

std::vector<std::string> Ids(const CollectionStore& st) {
  std::vector<std::string> v;
  for (std::int64_t r = 0; r < st.LstId.RowCount(); ++r) v.push_back(st.LstId.Cell(r, 1));
  return v;
}

}  // namespace

// ---- List columns ---------------------------------------------------------------

TEST(ListColumns, VocabularyAndChoiceSearch) {
  ASSERT_EQ(ListColumns::ColumnNames().size(), 64u);
  EXPECT_EQ(ListColumns::ColumnNameList().substr(0, 12), "ID2,ID3,Mate");
  struct {
    const char* heading;
    int item;
  } cases[] = {{"x", 18}, {"X", 15}, {"y", 19}, {"Y", 16}, {"CIECAM02 H", 33}, {"type", 11}, {"\u2211", 20},
               {"T:B/Y", 63}, {"", -1}, {"ID1", -1}, {"Model ", -1}};
  for (const auto& c : cases) EXPECT_EQ(ListColumns::ColumnChoiceIndex(c.heading), c.item) << c.heading;
}

TEST(ListColumns, MasksAndTypeRules) {
  Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
  Specimen s;
  s.Type = 3;
  s.Xt = 95.5;
  s.Yt = 100;
  s.Zt = 0.25;
  s.xc = 0.3127;
  s.yc = 0;
  s.SumSpectrum = 40.5;
  s.astar = -1.234;
  s.Cstarab = 0.5;
  s.Lstar = 100;
  s.hab = 359.996;
  s.domwave = -520.5;
  s.aCAM02 = -12.25;
  s.uprime = 0.197834;
  s.SpecColor = Color{255, 0, 96};
  s.RGBClipped = true;
  s.CCT = -1;
  s.Vdens = -0.5;
  s.MdensR = 1.0;
  auto cell = [&](const char* h, bool rel = false, std::int64_t units = 0) {
    return ListColumns::CellText(h, s, rel, units);
  };
  EXPECT_EQ(*cell("X"), "95.50");
  EXPECT_EQ(*cell("Y"), "100.00");
  EXPECT_EQ(*cell("Z"), "0.25");
  EXPECT_EQ(*cell("x"), "0.31270");
  EXPECT_EQ(*cell("y"), "0.00000");
  EXPECT_EQ(*cell("\u2211"), "40.50");
  EXPECT_EQ(*cell("a*"), "-1.23");
  EXPECT_EQ(*cell("C*(ab)"), "0.50");
  EXPECT_EQ(*cell("L*"), "100.00");
  EXPECT_EQ(*cell("h(ab)"), "360.00");
  EXPECT_EQ(*cell("nm"), "-520.5");
  EXPECT_EQ(*cell("CIECAM02 a"), "-12.25");
  EXPECT_EQ(*cell("u'"), "0.19783");
  EXPECT_EQ(*cell("R"), "255\u25B2");
  EXPECT_EQ(*cell("B"), "96\u25B2");
  EXPECT_EQ(*cell("CCT"), "-1");
  EXPECT_EQ(*cell("V"), "-0.500");
  EXPECT_EQ(*cell("M:R/C"), "");  // status M is transmissive only
  EXPECT_EQ(*cell("type"), "Reflective");
  EXPECT_FALSE(cell("Model ").has_value());
  s.RGBClipped = false;
  EXPECT_EQ(*cell("R"), "255");

  // Light: CIELAB, CIECAM02 and u'v' only relative to a reference; the plain
  // and colour columns always; no densities.
  s.Type = 0;
  EXPECT_EQ(*cell("a*"), "");
  EXPECT_EQ(*cell("a*", true), "-1.23");
  EXPECT_EQ(*cell("CIECAM02 J"), "");
  EXPECT_EQ(*cell("nm"), "-520.5");
  EXPECT_EQ(*cell("V"), "");
  EXPECT_EQ(*cell("X"), "95.50");
  // Observer and unknown types: never CIELAB; an unknown type keeps the Type cell.
  s.Type = 2;
  EXPECT_EQ(*cell("L*", true), "");
  s.Type = 5;
  EXPECT_EQ(*cell("L*", true), "");
  EXPECT_FALSE(cell("Type").has_value());
  // Transmissive densities; photometry by the light units.
  s.Type = 4;
  EXPECT_EQ(*cell("M:R/C"), "1.000");
  EXPECT_EQ(*cell("ISO1"), "");
  s.Photometric = 12.34;
  s.Radiometric = 0.1234;
  EXPECT_EQ(*cell("Photo.", false, 0), "12.3");
  EXPECT_EQ(*cell("Photo.", false, 1), "0.123");
  EXPECT_FALSE(cell("Photo.", false, 2).has_value());
}

TEST(ListColumns, FillColumnDataReachesTheRowsSpecimen) {
  Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
  Store st;
  st.LstId.SetDataColumns({"Model", "Type", "nonsense"});
  auto a = Refl("a"), b = Refl("b");
  a->Model = "MA";
  b->Model = "MB";
  st.AddSpecimen(a);
  st.AddSpecimen(b);
  st.LstId.Reorder({1, 0});
  st.LstId.SetCell(0, 4, "kept");
  st.ListRefresh();
  EXPECT_EQ(st.LstId.Cell(0, 2), "MB");
  EXPECT_EQ(st.LstId.Cell(1, 2), "MA");
  EXPECT_EQ(st.LstId.Cell(0, 3), "Reflective");
  EXPECT_EQ(st.LstId.Cell(0, 4), "kept");  // a heading outside the vocabulary writes nothing

  // Every row is refilled after a recalculation, whatever the selection.
  st.LstId.SetSelected(0, true);
  st.LstId.SetSelected(1, true);
  a->Model = "new";
  st.ListRefresh();
  EXPECT_EQ(st.LstId.Cell(1, 2), "new");
}

// ---- Pages, measurement, menus, files ------------------------------------------------------

TEST(WindowRules, PageAndEditModeStateTable) {
  // (edit, page) after each button, from the six states.
  struct Row {
    bool edit;
    int page;
    int specimen, measurement, colorimetry, editPage;
  } table[] = {{false, 1, 1, 2, 3, 4}, {false, 2, 1, 2, 3, 5}, {false, 3, 1, 2, 3, 3},
               {true, 4, 4, 5, 3, 1},  {true, 5, 4, 5, 3, 2},  {true, 3, 4, 5, 3, 3}};
  for (const Row& r : table) {
    EXPECT_EQ(PageForButton(PageButton::Specimen, r.edit), r.specimen);
    EXPECT_EQ(PageForButton(PageButton::Measurement, r.edit), r.measurement);
    EXPECT_EQ(PageForButton(PageButton::Colorimetry, r.edit), r.colorimetry);
    EXPECT_EQ(PageAfterEditToggle(r.page, !r.edit), r.editPage) << r.page;
  }
}

TEST(WindowRules, MeasurementButtonsDecisionTable) {
  using K = MeasureKind;
  // Another request waiting: nothing more.
  for (bool connected : {false, true}) {
    const MeasureAction a = DecideMeasure(K::Specimen, true, connected, 3);
    EXPECT_FALSE(a.openWindow || a.setRequest);
  }
  // Not connected: leave the request.
  EXPECT_TRUE(DecideMeasure(K::Specimen, false, false, 3).setRequest);
  EXPECT_TRUE(DecideMeasure(K::Chart, false, false, 0).setRequest);
  // Connected: the window for the type; light has no chart window, 2 none at all.
  struct {
    std::int64_t type;
    bool spec, chart;
  } types[] = {{0, true, false}, {1, true, true}, {2, false, false}, {3, true, true}, {4, true, true}, {7, false, false}};
  for (const auto& t : types) {
    const MeasureAction s = DecideMeasure(K::Specimen, false, true, t.type);
    const MeasureAction c = DecideMeasure(K::Chart, false, true, t.type);
    EXPECT_EQ(s.openWindow, t.spec) << t.type;
    EXPECT_EQ(c.openWindow, t.chart) << t.type;
    EXPECT_FALSE(s.setRequest || c.setRequest);
  }
}

TEST(WindowRules, MenuEnablingTable) {
  struct {
    bool save, saveAs, modified;
    bool expSave, expSaveAs;
  } table[] = {{false, false, false, false, false},
               {false, false, true, false, true},
               {true, false, false, true, false},
               {true, true, false, true, true},
               {false, true, false, false, true}};
  for (const auto& t : table) {
    const MenuStates m = CollectionMenuStates(t.save, t.saveAs, t.modified);
    EXPECT_TRUE(m.editPaste);
    EXPECT_EQ(m.fileSave, t.expSave);
    EXPECT_EQ(m.fileSaveAs, t.expSaveAs);
    EXPECT_EQ(m.fileExport, t.expSaveAs);
    EXPECT_EQ(m.editCopy, t.expSaveAs);
    EXPECT_FALSE(m.fileCreateReport);
  }
}

TEST(WindowRules, SaveAsVersionByExtension) {
  EXPECT_EQ(VersionForFileName("/a/b.quorvel"), 50);
  EXPECT_EQ(VersionForFileName("/a/b.QV3"), 32);
  EXPECT_EQ(VersionForFileName("b.qvc"), 2);
  EXPECT_EQ(VersionForFileName("b.txt"), 0);
  EXPECT_EQ(VersionForFileName("/a.quorvel/b"), 0);
  EXPECT_EQ(VersionForFileName("noext"), 0);
  EXPECT_EQ(SavePromptMessage("Untitled 1"),
            "Do you want to save the changes you made in the collection \"Untitled 1\"?");
}

// The close prompt's Save... proposes the collection's own file, in its
// folder, as ".quorvel" (the version it writes): taking the proposal saves
// the work where it came from. A collection without a file proposes
// "Untitled.quorvel", as Save As always does. Before, the prompt proposed
// "Untitled.quorvel" for an opened collection too, and the work went into
// another file while the one opened stayed as it was.
TEST(WindowRules, TheClosePromptProposesTheCollectionsOwnFile) {
  const struct {
    const char* file;
    const char* proposed;
  } cases[] = {
      {"/data/Tiles.quorvel", "/data/Tiles.quorvel"},
      {"/data/Old Tiles.QV3", "/data/Old Tiles.quorvel"},
      {"/data/v2.qvc", "/data/v2.quorvel"},
      {"/data/first.qvl", "/data/first.quorvel"},  // version 1 is read only
      {"/data/chart.txt", "/data/chart.quorvel"},  // an import's source
      {"/data.d/noext", "/data.d/noext.quorvel"},
      {"/data/.quorvel", "/data/.quorvel.quorvel"},
      {"C:\\Farben\\Fliesen.qv3", "C:\\Farben\\Fliesen.quorvel"},
      {"", "Untitled.quorvel"},
  };
  for (const auto& c : cases) EXPECT_EQ(ClosePromptSaveName(c.file), c.proposed) << c.file;
  EXPECT_STREQ(kSaveAsName, "Untitled.quorvel");
}

// ---- Drag, drop, sort, delete ---------------------------------------------------------------

TEST(WindowRules, DragTextInDisplayOrderAndDropCheck) {
  Store st;
  for (const char* id : {"a", "b", "c", "d"}) st.AddSpecimen(Refl(id));
  st.LstId.Reorder({3, 0, 2, 1});  // d a c b
  st.LstId.SetSelected(0, true);
  st.LstId.SetSelected(2, true);
  st.LstId.SetSelected(3, true);
  EXPECT_EQ(DragText(st.LstId), "3\t2\t1");
  st.DeselectAll();
  EXPECT_EQ(DragText(st.LstId), "");

  EXPECT_EQ(*ParseDropText("3\t0\t2", 4), (std::vector<std::int64_t>{3, 0, 2}));
  EXPECT_TRUE(ParseDropText("", 4)->empty());
  for (const char* bad : {"-1", "4", "abc", "1\t\t2", "1 ", "99999999999999999999", "1\t2\t3\t0\t1"})
    EXPECT_FALSE(ParseDropText(bad, 4).has_value()) << bad;
}

// The tool windows' lenient reading: bad fields are left out, not the drop.
TEST(WindowRules, DropIndexesLeaveOutBadFields) {
  struct Case {
    const char* text;
    std::int64_t count;
    std::vector<std::int64_t> want;
  };
  const Case cases[] = {{"0\t2\t5", 3, {0, 2}},   {"x\t1", 3, {1}},       {"", 3, {}},
                        {"2", 3, {2}},             {"1.9\t-1\t0", 3, {1, 0}}, {"1\t1", 2, {1, 1}},
                        {"\t\t", 3, {}},           {"3", 3, {}},           {"0\t2\t1", 5, {0, 2, 1}},
                        {"2.9", 5, {2}},           {"-0.5\t4", 5, {0, 4}},   {"\t\tx\t-3\t5\t1e400", 5, {}},
                        {" 1 \t2", 5, {1, 2}},     {"1e300", 5, {}}};
  for (const Case& c : cases) EXPECT_EQ(DropIndexes(c.text, c.count), c.want) << c.text;
}

TEST(WindowRules, SortingMovesRowsNeverSpecimens) {
  Store st;
  st.LstId.SetDataColumns({"Model"});
  const char* models[] = {"9", "10", "b", "A"};
  for (int i = 0; i < 4; ++i) {
    auto s = Refl("s" + std::to_string(i));
    s->Model = models[i];
    st.AddSpecimen(s);
  }
  st.LstId.Reorder(SortOrder(st.LstId, 2, true, true));  // by number: 9 before 10
  EXPECT_EQ(st.LstId.Cell(0, 2), "b");                    // non-numbers read as 0, kept in order
  EXPECT_EQ(st.LstId.Cell(2, 2), "9");
  EXPECT_EQ(st.LstId.Cell(3, 2), "10");
  st.LstId.Reorder(SortOrder(st.LstId, 2, false, true));  // as text, letter case ignored
  EXPECT_EQ(st.LstId.Cell(2, 2), "A");
  EXPECT_EQ(st.LstId.Cell(3, 2), "b");
  for (std::int64_t r = 0; r < 4; ++r) EXPECT_EQ(st.RowSpecimen(r)->Model, st.LstId.Cell(r, 2));
  // Unsort: the hidden column by number restores the order of addition.
  st.LstId.Reorder(SortOrder(st.LstId, st.LstId.ColumnCount() - 1, true, true));
  EXPECT_EQ(Ids(st), (std::vector<std::string>{"s0", "s1", "s2", "s3"}));
  // Reordering by dragging moves the selected rows before the target row.
  st.LstId.SetSelected(3, true);
  st.LstId.Reorder(ReorderSelectedBefore(st.LstId, 1));
  EXPECT_EQ(Ids(st), (std::vector<std::string>{"s0", "s3", "s1", "s2"}));
  EXPECT_EQ(st.RowSpecimen(1)->Id1, "s3");
}

TEST(WindowRules, DeletePaths) {
  {  // some: order kept, store compacted, last row selected and shown
    Store st;
    for (const char* id : {"a", "b", "c"}) st.AddSpecimen(Refl(id));
    st.LstId.Reorder({2, 0, 1});  // c a b
    st.LstId.SetSelected(1, true);
    st.DeleteSpecimens();
    EXPECT_EQ(Ids(st), (std::vector<std::string>{"c", "b"}));
    EXPECT_EQ(st.spec.Count(), 2);
    EXPECT_EQ(st.TotalSpecimensCaption, "2 specimens");
    EXPECT_TRUE(st.LstId.Selected(1));
    EXPECT_EQ(st.LstId.SelCount(), 1);
    EXPECT_EQ(st.selectCalls, 1);
    for (std::int64_t r = 0; r < 2; ++r) EXPECT_EQ(st.RowSpecimen(r)->Id1, st.LstId.Cell(r, 1));
    // A new specimen goes after every kept one.
    st.AddSpecimen(Refl("d"));
    EXPECT_EQ(st.LstId.Cell(2, st.LstId.ColumnCount() - 1), "2");
  }
  {  // none selected: every row rebuilt, last selected, modified
    Store st;
    for (const char* id : {"a", "b"}) st.AddSpecimen(Refl(id));
    st.DeselectAll();
    st.ResetListModified();
    st.DeleteSpecimens();
    EXPECT_EQ(Ids(st), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(st.LstId.Selected(1));
    EXPECT_TRUE(st.ListModified);
  }
  {  // down to one
    Store st;
    for (const char* id : {"a", "b"}) st.AddSpecimen(Refl(id));
    st.LstId.SetSelected(0, true);
    st.DeleteSpecimens();
    EXPECT_EQ(st.TotalSpecimensCaption, "1 specimen");
  }
  {  // all, and an empty list
    Store st;
    for (const char* id : {"a", "b"}) st.AddSpecimen(Refl(id));
    st.LstId.SetSelected(0, true);
    st.LstId.SetSelected(1, true);
    st.DeleteSpecimens();
    EXPECT_EQ(st.LstId.RowCount(), 0);
    EXPECT_EQ(st.gnspec, 0);
    EXPECT_EQ(st.spec.Count(), 0);
    EXPECT_EQ(st.TotalSpecimensCaption, "0 specimens");
    st.ResetListModified();
    st.DeleteSpecimens();
    EXPECT_EQ(st.TotalSpecimensCaption, "0 specimens");
    EXPECT_TRUE(st.ListModified);
  }
}
