// SPDX-License-Identifier: MIT
// The search keeps every searched collection's candidates between searches,
// valid while the collection's ChangeCount stays the same. Here every path
// that adds, removes, reorders or edits a specimen of a collection window --
// the window's own handlers, the collection inspector, the calculator, the
// data editor, the measurement hand-over and paste -- is driven once, and
// each must move the count so the search takes the collection again; what
// only looks (selecting a row, copying) must not.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QtTest>
#include <functional>

#include "app/app.h"
#include "app/app_qt.h"
#include "app/list_copy_paste.h"
#include "app/window_links.h"
#include "collection/collection_windows.h"
#include "collection/colour_setup.h"
#include "collection/win_collection.h"
#include "collection/win_collection_inspector.h"
#include "measure/meas_window_parts.h"
#include "platform/recording_dialogs.h"
#include "tools/search_store.h"
#include "tools/win_calculate.h"
#include "tools/win_edit_data.h"

namespace {

// The integer division adds 0.002 for each whole 10 nm above 380, so a level of 0.4 gives 0.4 at
// 380 nm and 0.48 at 780 nm (40 steps).
Specimen Sloped(const std::string& id, double level) {
  return CollectionTest::Reflective10nm(id, [level](int nm) { return level + 0.002 * ((nm - 380) / 10); });
}

// Replaces the whole selection, since every flag starts false. Each row must lie in 0 to
// RowCount() - 1, because the index into the flags is not checked.
void Select(WinCollection& c, std::vector<std::int64_t> rows) {
  std::vector<bool> sel(static_cast<std::size_t>(c.LstId.RowCount()), false);
  for (std::int64_t r : rows) sel[static_cast<std::size_t>(r)] = true;
  c.LstId.SetSelection(sel);
}

// The candidates must be the collection as it now stands: its very
// specimens, in display order.
bool CopyMatches(const SearchSource& source, const WinCollection& c) {
  // Comparing the counts first keeps the index into specimens in range in the loop below.
  if (static_cast<std::int64_t>(source.specimens.size()) != c.LstId.RowCount()) return false;
  for (std::int64_t r = 0; r < c.LstId.RowCount(); ++r) {
    // A display row and its place in the store differ once the list is sorted or dragged, so the
    // row goes through StoreIndex first.
    const Specimen& s = *c.spec(c.LstId.StoreIndex(r));
    // Compares addresses, not values: a duplicate with equal data does not match. An edit made in
    // place keeps the address and would match, which is why the test also checks ChangeCount and
    // the number of copies made.
    if (source.specimens[static_cast<std::size_t>(r)].get() != &s) return false;
  }
  return true;
}

// The candidates as the search window comes to hold them after two searches.
const SearchSource& SearchedTwice(SearchStore& search, WinCollection& c) {
  // The return value is a third request for the same candidates. With the collection unchanged,
  // none of the three may add to CandidateCopiesMade, which the caller compares afterwards.
  search.SearchIn({&search.CandidatesOf(c, "C")});
  search.SearchIn({&search.CandidatesOf(c, "C")});
  return search.CandidatesOf(c, "C");
}

// One way to change a collection. The name is the text shown when a check on that path fails.
struct Path {
  const char* name;
  std::function<void(WinCollection&)> run;
};

}  // namespace

class CollectionChangesTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    CollectionTest::InitColour();
    AppWindows::Install();
  }

  void everyMutatingPathMovesTheCountAndRenewsTheSearchCopy() {
    RecordingDialogs dialogs;
    auto* other = CollectionTest::FrontCollection({Sloped("o1", 0.3), Sloped("o2", 0.35)});
    WinCollection* c = CollectionTest::FrontCollection({Sloped("a", 0.4), Sloped("b", 0.5), Sloped("c", 0.6)});
    c->EnableSaveAs = true;
    other->setWindowTitle(QStringLiteral("Other"));
    c->setWindowTitle(QStringLiteral("Changing"));
    WinCollectionInspector* ins = WinCollectionInspector::Instance();
    ins->SettingsPush(*c);

    // The paths run in this order on the one collection, and each starts from what the earlier
    // ones left: names, rows added or deleted, sort state. Moving or removing an entry can change
    // the rows a later one works on.
    const std::vector<Path> paths = {
        // ---- The collection window.
        {"sort", [](WinCollection& w) { w.LstId_SortColumn(1, false); }},
        {"drag reorder",
         [](WinCollection& w) {
           // Row 2 is the last of the three starting rows; moving it to the top gives a real
           // change of order.
           Select(w, {2});
           w.LstId_DragReorderRows(0);
         }},
        {"edit Id1",
         [](WinCollection& w) {
           Select(w, {0});
           // The button is pressed only while ToolEditValue is off. The next three paths change
           // fields without pressing it themselves, so they depend on this one having run.
           if (!w.ToolEditValue) w.CanBtnEdit_Action();
           w.FldIdentifier1->setText(QStringLiteral("renamed"));
         }},
        {"edit Id2", [](WinCollection& w) { w.FldIdentifier2->setText(QStringLiteral("second")); }},
        {"edit a date",
         [](WinCollection& w) {
           w.FldProdDate->setText(QStringLiteral("2024-05-06"));
           // Setting the text moves no keyboard focus, so the handler for leaving the field is
           // called directly.
           w.FldProdDate_LostFocus();
         }},
        {"change the type",
         [](WinCollection& w) { w.PopType->setCurrentIndex(w.PopType->currentIndex() == 4 ? 3 : 4); }},
        {"append the average",
         [](WinCollection& w) {
           Select(w, {0, 1});
           w.BtnAppendAverage_Action();
         }},
        {"drop rows of another collection",
         [other](WinCollection& w) {
           // The dropped text holds only the row numbers 0 and 1 and does not name a collection,
           // so the other window is in front during the drop and this one is brought back
           // afterwards.
           AppWindows::BringToFront(other);
           w.LstId_DropObject(QStringLiteral("0\t1"));
           AppWindows::BringToFront(&w);
         }},
        {"delete",
         [&dialogs](WinCollection& w) {
           Select(w, {w.LstId.RowCount() - 1});
           // The answer has to be queued before the key press, because the question is asked while
           // LstId_KeyDown runs.
           dialogs.questionAnswers.push_back(DialogButton::Action);
           w.LstId_KeyDown(Qt::Key_Delete);
         }},
        {"open a collection file",
         [](WinCollection& w) {
           WinCollection source;
           source.AddSpecimen(std::make_shared<Specimen>(Sloped("filed", 0.45)));
           // The directory and its file are removed when this lambda ends, so saving and opening
           // both have to happen inside it.
           QTemporaryDir dir;
           source.wcollectionfile = dir.filePath(QStringLiteral("c.cxf")).toStdString();
           QVERIFY(source.SaveCollectionV5());
           source.ResetListModified();
           w.wcollectionfile = source.wcollectionfile;
           QVERIFY(w.OpenCollection());
         }},
        // ---- The collection inspector.
        {"inspector: observer", [ins](WinCollection&) { ins->PopObserver->setCurrentIndex(1); }},
        {"inspector: illuminant", [ins](WinCollection&) { ins->PopIlluminant->setCurrentIndex(0); }},
        {"inspector: RGB space", [ins](WinCollection&) { ins->PopRGBSpace->setCurrentIndex(1); }},
        {"inspector: line colour",
         [ins](WinCollection& w) {
           Select(w, {0});
           ins->RdoLine_Action();
         }},
        {"inspector: draw in the specimen colour", [ins](WinCollection&) { ins->RdoSpecimen_Action(); }},
        {"inspector: columns", [ins](WinCollection&) { ins->PopNCol->setCurrentIndex(2); }},
        {"inspector: unsort",
         [ins](WinCollection& w) {
           w.LstId_SortColumn(1, false);
           w.NoteChange();  // the count is read below, after the unsort alone
           w.LstId.SetHeadingIndex(1);
           // The loop's own comparison starts before the sort, so the sort alone would satisfy it.
           // This second reading shows that the unsort moves the count by itself.
           const std::uint64_t before = w.ChangeCount();
           ins->BtnUnsort_Action();
           QVERIFY(w.ChangeCount() != before);
         }},
        {"inspector: transpose",
         [ins](WinCollection& w) {
           w.LstId.SetHeadingIndex(-1);
           // One column by as many rows as the list has, so the grid has exactly one cell for each
           // specimen.
           ins->TxtCols->setText(QStringLiteral("1"));
           ins->TxtRows->setText(QString::number(w.LstId.RowCount()));
           ins->PopTransposeSelect->setCurrentText(QStringLiteral("All"));
           ins->PopTransposeOrientation->setCurrentIndex(1);
           ins->BtnTranspose_Action();
         }},
        // ---- The calculator: a run adds its results to the front collection.
        {"calculator",
         [](WinCollection& w) {
           auto* calc = static_cast<WinCalculate*>(WindowLinks::WinCalculate());
           QVERIFY(calc);
           calc->Lst1_DropObject(QStringLiteral("0"));
           calc->PopOp1->setCurrentIndex(6);  // Scale by
           calc->FldVal1->setText(QStringLiteral("1.5"));
           const std::int64_t n = w.gnspec;
           calc->BtnCalculate_Action();
           QCOMPARE(w.gnspec, n + 1);
           delete calc;
         }},
        // ---- The data editor: Done hands its specimen to the front collection.
        {"data editor",
         [&dialogs](WinCollection& w) {
           WinEditData* e = WinEditData::Instance();
           e->CreateNewSpecimen();
           // 380 to 780 by 10 makes 41 rows. The range and the default value must be set before
           // BtnEnter_Action, which builds the rows from them.
           e->TxtNmStart->setText(QStringLiteral("380"));
           e->TxtNmEnd->setText(QStringLiteral("780"));
           e->TxtNmInc->setText(QStringLiteral("10"));
           e->TxtDefaultValue->setText(QStringLiteral("0.5"));
           e->BtnEnter_Action();
           e->PopType->setCurrentIndex(3);
           const std::int64_t n = w.gnspec;
           e->BtnDone_Action();
           // A refusal by the editor reaches the recorded dialogs, so their text is printed to
           // explain a missing specimen.
           QVERIFY2(w.gnspec == n + 1, qPrintable(dialogs.messages.join(QStringLiteral(" | "))));
         }},
        // ---- The measurement windows' hand-over.
        {"measurement hand-over",
         [](WinCollection& w) {
           MeasParts::AddAndSelectLast(&w, {std::make_shared<Specimen>(Sloped("measured", 0.55))});
         }},
        // ---- Paste from the clipboard into the front collection.
        {"paste",
         [](WinCollection& w) {
           // The collection's own copied text is pasted back into it, so the count of specimens
           // must grow although the content is a duplicate.
           QApplication::clipboard()->setText(QString::fromStdString(w.ProcessCopyString()));
           const std::int64_t n = w.gnspec;
           QVERIFY(w.LstIdView->EditPaste_Action());
           QVERIFY(w.gnspec > n);
         }},
    };

    SearchStore search;
    search.AddSpecimen(Sloped("reference", 0.5));
    const SearchSource* copy = &SearchedTwice(search, *c);
    QVERIFY(CopyMatches(*copy, *c));
    std::int64_t made = 0;
    for (const Path& p : paths) {
      AppWindows::BringToFront(c);
      Select(*c, {0});
      // Takes the candidates anew after the window and selection are set, so that made is a
      // baseline for this path alone.
      copy = &search.CandidatesOf(*c, "C");
      made = search.CandidateCopiesMade();
      // Looking changes nothing: the copy stays.
      QApplication::clipboard()->setText(QString::fromStdString(c->ProcessCopyString()));
      (void)c->SelectedSpecimenDisplay();
      QCOMPARE(&search.CandidatesOf(*c, "C"), copy);
      // The same address is not enough, since a store could refill its entry in place; the number
      // of copies must stand still too.
      QVERIFY2(search.CandidateCopiesMade() == made, p.name);

      const std::uint64_t before = c->ChangeCount();
      p.run(*c);
      // A failed QVERIFY or QCOMPARE inside a path returns only from that lambda, so the loop has
      // to stop the test itself.
      if (QTest::currentTestFailed()) return;
      QVERIFY2(c->ChangeCount() != before, p.name);
      copy = &search.CandidatesOf(*c, "C");
      // Exactly one more: no new copy would mean stale candidates, and two would mean the
      // collection was taken again needlessly.
      QVERIFY2(search.CandidateCopiesMade() == made + 1, p.name);
      // Taken again, as the collection now stands.
      QVERIFY2(CopyMatches(*copy, *c), p.name);
      copy = &SearchedTwice(search, *c);
      QVERIFY2(CopyMatches(*copy, *c), p.name);
      QVERIFY2(search.CandidateCopiesMade() == made + 1, p.name);
    }
    // Read again because made still holds the value from before the last path, and the comparison
    // with made + 1 below needs the present one.
    made = search.CandidateCopiesMade();
    QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join(QStringLiteral(" | "))));

    // A collection closed and another made in its place never reuse a copy.
    CollectionTest::DiscardCollection(c);
    // The new window may be given the address of the discarded one, and it is searched under the
    // same label "C", so neither can serve to recognise a collection.
    auto* fresh = new WinCollection();
    fresh->AddSpecimen(std::make_shared<Specimen>(Sloped("new", 0.5)));
    search.CandidatesOf(*fresh, "C");
    QCOMPARE(search.CandidateCopiesMade(), made + 1);
    CollectionTest::DiscardCollection(fresh);
    CollectionTest::DiscardCollection(other);
    // The data editor path opened this shared window through Instance; Existing is asked here so
    // that none is created just to be deleted.
    if (WinEditData* e = WinEditData::Existing()) delete e;
  }
};

// The windows are widgets and the test uses the clipboard, so it needs the application object that
// this macro creates. The moc include after it is needed because the Q_OBJECT class is defined in
// a source file.
QTEST_MAIN(CollectionChangesTest)
#include "collection_changes_qtest.moc"
