// The search window on the offscreen platform with two collection windows
// open: the collection list as it opens (front window first, both checked),
// drops from the front collection, the search over the checked collections
// with the lists, graph and patch following, unchecking a collection, closed
// collections and deleted specimens leaving the lists, Clear,
// the menus, the export through the save dialog, the inspector palette and
// its tolerance slider, and the single instance's life.
#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include "../difference/drawn_text.h"
#include "app/app.h"
#include "app/app_qt.h"
#include "app/color_patch.h"
#include "app/list_copy_paste.h"
#include "app/menu_bar.h"
#include "app/shell_windows.h"
#include "app/window_links.h"
#include "collection/colour_setup.h"
#include "collection/specimen_clipboard.h"
#include "collection/win_collection.h"
#include "graph/graph2d.h"
#include "platform/felt_progress.h"
#include "platform/multi_column_list.h"
#include "platform/number_format.h"
#include "platform/recording_dialogs.h"
#include "platform/ticks.h"
#include "tools/win_search.h"
#include "tools/win_search_inspector.h"

namespace {

std::shared_ptr<Specimen> Flat(const std::string& id, double level) {
  auto s = std::make_shared<Specimen>();
  s->Id1 = id;
  s->Type = 3;
  s->DataStart = 380;
  s->DataEnd = 780;
  s->DataInc = 10;
  s->NumData = 41;
  for (int i = 0; i < 41; ++i) s->DataOriginal(i) = level;
  return s;
}

void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

void CloseSearch() {
  if (WinSearchInspector* p = WinSearchInspector::Existing()) p->close();
  if (WinSearch* w = WinSearch::Existing()) w->close();
  Flush();
}

WinCollection* OpenCollection(const QString& title, const std::vector<std::shared_ptr<Specimen>>& specimens) {
  auto* c = new WinCollection();
  // Named as a collection window names itself: with the unsaved-changes
  // placeholder in its title, which the lists must not show.
  c->setWindowTitle(title + QStringLiteral("[*]"));
  for (const auto& s : specimens) c->AddSpecimen(s);
  c->show();
  AppWindows::BringToFront(c);
  return c;
}

void CloseCollection(WinCollection* c) {
  c->ResetListModified();
  c->close();
}

}  // namespace

class WinSearchTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { CollectionTest::InitColour(); }
  void cleanup() {
    CloseSearch();
    // A test that failed midway leaves its collections open: the next starts without them.
    for (QWidget* w : AppWindows::WindowList())
      if (auto* c = qobject_cast<WinCollection*>(w)) CloseCollection(c);
    Flush();
  }

  void searchesTheCheckedCollections() {
    RecordingDialogs dialogs;
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    WinCollection* a = OpenCollection(QStringLiteral("Alpha"), {Flat("a1", 0.51), Flat("a2", 0.9), Flat("ref", 0.5)});
    WinCollection* b = OpenCollection(QStringLiteral("Beta"), {Flat("b1", 0.505), Flat("b2", 0.53)});
    QCOMPARE(App::GetFrontDocWindow(), b);

    auto* w = static_cast<WinSearch*>(WindowLinks::WinSearch());
    QVERIFY(w);
    QCOMPARE(WinSearch::Instance(), w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Search"));
    QCOMPARE(w->LblObsIllumView->text(), QStringLiteral("2°/D65"));
    QCOMPARE(w->LstCollectionView->topLevelItemCount(), 2);
    QCOMPARE(w->LstCollectionView->topLevelItem(0)->text(1), QStringLiteral("Beta"));  // front one first
    QCOMPARE(w->LstCollectionView->topLevelItem(1)->text(1), QStringLiteral("Alpha"));
    QCOMPARE(w->LstCollectionView->topLevelItem(1)->checkState(0), Qt::Checked);
    QVERIFY(w->LstReferenceView->acceptDrops());
    QVERIFY(!w->LstResultsView->acceptDrops());

    // Rows dropped from the front collection (Beta) become references.
    w->LstReference_DropObject(QStringLiteral("1"));
    AppWindows::BringToFront(a);
    w->LstReference_DropObject(QStringLiteral("2\t0"));
    w->LstReference_DropObject(QString());
    QCOMPARE(w->LstReferenceView->topLevelItemCount(), 3);
    QCOMPARE(w->LstReferenceView->topLevelItem(0)->text(1), QStringLiteral("b2"));
    QCOMPARE(w->LstReferenceView->topLevelItem(1)->text(1), QStringLiteral("ref"));
    QCOMPARE(w->LstReferenceView->topLevelItem(2)->text(2), QStringLiteral("2"));
    QVERIFY(w->spec(1).get() != a->spec(2).get());
    QVERIFY(!w->Updating);

    QAction* exp = MenuBar1().Item(QStringLiteral("FileMenu"), QStringLiteral("FileExport"));
    QAction* paste = MenuBar1().Item(QStringLiteral("EditMenu"), QStringLiteral("EditPaste"));
    w->Event_EnableMenuItems();
    QVERIFY(!exp->isEnabled());
    QVERIFY(paste->isEnabled());
    exp->setText(QStringLiteral("Export..."));
    w->Event_Activate();
    QCOMPARE(exp->text(), QStringLiteral("Export Search Results..."));
    QCOMPARE(w->FileExport(), exp);

    // Select the reference "ref" and search both collections.
    w->LstReferenceView->setCurrentItem(w->LstReferenceView->topLevelItem(1));
    QCOMPARE(w->LstReference.ListIndex(), std::int64_t{1});
    w->BtnSearch->click();
    QVERIFY(w->SearchCompleted);
    QCOMPARE(w->LstReference.ListIndex(), std::int64_t{1});
    QCOMPARE(w->LstResultsView->topLevelItemCount(), 3);  // b1 0.005, a1 0.01, b2 0.03
    QCOMPARE(w->LstResultsView->topLevelItem(0)->text(1), QStringLiteral("b1"));
    QCOMPARE(w->LstResultsView->topLevelItem(0)->text(2), QStringLiteral("Beta"));
    QCOMPARE(w->LstResultsView->topLevelItem(1)->text(1), QStringLiteral("a1"));
    QCOMPARE(w->LstResultsView->topLevelItem(2)->text(1), QStringLiteral("b2"));
    QVERIFY(w->LstResultsView->topLevelItem(0)->isSelected());
    QCOMPARE(w->SpectrumGraph->DataGroups.size(), std::size_t{2});
    QCOMPARE(w->SpectrumGraph->TitleText, std::string("ref"));
    // The legend of reference and match stays clear of the graph's title.
    QVERIFY(w->SpectrumGraph->ShowLegend);
    w->show();
    w->SpectrumGraph->NeedsRedrawing = true;
    w->grab();
    {
      const auto& texts = w->SpectrumGraph->ShownTexts;
      QVERIFY(!texts.empty());
      for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j)
          QVERIFY2(!texts[i].box.adjusted(0.5, 0.5, -0.5, -0.5).intersects(texts[j].box.adjusted(0.5, 0.5, -0.5, -0.5)),
                   qPrintable(texts[i].text + QStringLiteral(" over ") + texts[j].text));
    }
    QCOMPARE(w->ColorPatch1->NumColorsToShow, std::int64_t{2});
    QCOMPARE(w->ColorPatch1->TestSpecimen.get(), b->spec(0).get());

    // The user picks another match.
    w->LstResultsView->setCurrentItem(w->LstResultsView->topLevelItem(2));
    QCOMPARE(w->SpectrumGraph->DataGroups[1].Name, std::string("b2"));
    w->Event_EnableMenuItems();
    QVERIFY(exp->isEnabled());

    // Export through the save dialog; a cancelled dialog writes nothing.
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/results.txt");
    dialogs.saveAnswers.push_back(path);
    QVERIFY(w->HandleMenuCommand(QStringLiteral("FileExport")));
    QCOMPARE(dialogs.calls.back().name, QStringLiteral("Untitled.txt"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith("Quorvel 5 Search Results\r\n\r\nSearch Tolerance\t0.05\r\n\r\nb2\r\n"));
    QVERIFY(bytes.contains("\r\nref\r\n\tb1\tBeta\t"));
    dialogs.saveAnswers.push_back(QString());
    QVERIFY(w->_FileExport_Action());
    dialogs.saveAnswers.push_back(dir.path() + QStringLiteral("/no/such/dir/x.txt"));
    QVERIFY(w->_FileExport_Action());
    QVERIFY(dialogs.messages.back().startsWith(
        QStringLiteral("** Error ** Unable to open the spectral search export file.\n\n")));
    QVERIFY(dialogs.messages.back().contains(QStringLiteral("No such file or directory")));

    // Unchecking Beta leaves only Alpha's match.
    w->LstCollectionView->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    QVERIFY(!w->LstCollection[0].checked);
    w->BtnSearch_Action();
    QCOMPARE(w->LstResultsView->topLevelItemCount(), 1);
    QCOMPARE(w->LstResultsView->topLevelItem(0)->text(1), QStringLiteral("a1"));

    // Clear empties the window and takes Export away.
    w->BtnClear->click();
    QCOMPARE(w->LstReferenceView->topLevelItemCount(), 0);
    QCOMPARE(w->LstResultsView->topLevelItemCount(), 0);
    w->Event_EnableMenuItems();
    QVERIFY(!exp->isEnabled());

    CloseSearch();
    CloseCollection(a);
    CloseCollection(b);
    Flush();
  }

  // The lists follow the collection windows: a deleted specimen leaves the
  // results (the selected match staying selected), and a closed collection
  // leaves the collection list and takes its matches with it. Before, both
  // stayed: a checked collection that was gone, and matches that were no
  // longer in any collection.
  // A heading clicked with the mouse sorts the results and the references as
  // the collection list sorts, its arrow shown; the row picked afterwards
  // shows its own match. The collection list does not sort and shows no
  // arrow. Before, every heading showed an arrow and no list sorted.
  void headingClicksSortTheLists() {
    RecordingDialogs dialogs;
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    WinCollection* a = OpenCollection(QStringLiteral("Alpha"), {Flat("a1", 0.51), Flat("ref", 0.5), Flat("Z", 0.6)});
    WinCollection* b = OpenCollection(QStringLiteral("Beta"), {Flat("b1", 0.505), Flat("b2", 0.53)});
    auto* w = WinSearch::Instance();
    AppWindows::BringToFront(a);
    w->LstReference_DropObject(QStringLiteral("1	2"));  // ref, Z
    w->LstReferenceView->setCurrentItem(w->LstReferenceView->topLevelItem(0));
    w->BtnSearch->click();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    auto click = [](MultiColumnList* list, int column) {
      QHeaderView* heading = list->header();
      const QPoint at(heading->sectionViewportPosition(column) + heading->sectionSize(column) / 2, heading->height() / 2);
      QTest::mouseClick(heading->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    };
    auto texts = [](MultiColumnList* list, int column) {
      QStringList out;
      for (int r = 0; r < list->topLevelItemCount(); ++r) out << list->topLevelItem(r)->text(column);
      return out;
    };
    QCOMPARE(texts(w->LstResultsView, 1), (QStringList{"b1", "a1", "b2"}));
    click(w->LstResultsView, 3);
    click(w->LstResultsView, 3);  // the closest last
    QCOMPARE(texts(w->LstResultsView, 1), (QStringList{"b2", "a1", "b1"}));
    QVERIFY(w->LstResultsView->header()->isSortIndicatorShown());
    QCOMPARE(w->LstResultsView->header()->sortIndicatorSection(), 3);
    QCOMPARE(w->LstResultsView->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    const QRect row0 = w->LstResultsView->visualItemRect(w->LstResultsView->topLevelItem(0));
    QTest::mouseClick(w->LstResultsView->viewport(), Qt::LeftButton, Qt::NoModifier, row0.center());
    QCOMPARE(w->ColorPatch1->TestSpecimen.get(), b->spec(1).get());
    QCOMPARE(w->SpectrumGraph->DataGroups[1].Name, std::string("b2"));

    click(w->LstReferenceView, 1);
    QCOMPARE(texts(w->LstReferenceView, 1), (QStringList{"ref", "Z"}));  // letter case ignored
    click(w->LstReferenceView, 1);
    QCOMPARE(texts(w->LstReferenceView, 1), (QStringList{"Z", "ref"}));
    QCOMPARE(texts(w->LstReferenceView, 2), (QStringList{"1", "0"}));
    auto pick = [&](int row) {
      const QRect r = w->LstReferenceView->visualItemRect(w->LstReferenceView->topLevelItem(row));
      QTest::mouseClick(w->LstReferenceView->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    };
    pick(0);
    QCOMPARE(w->SpectrumGraph->TitleText, std::string("Z"));
    QCOMPARE(texts(w->LstResultsView, 1), QStringList{"No matches found"});
    pick(1);
    QCOMPARE(w->SpectrumGraph->TitleText, std::string("ref"));
    // Its matches again, the closest first and unmarked.
    QCOMPARE(texts(w->LstResultsView, 1), (QStringList{"b1", "a1", "b2"}));
    QVERIFY(!w->LstResultsView->header()->isSortIndicatorShown());

    click(w->LstCollectionView, 1);
    QVERIFY(!w->LstCollectionView->header()->isSortIndicatorShown());
    QCOMPARE(texts(w->LstCollectionView, 1), (QStringList{"Beta", "Alpha"}));  // front window first, as before
    QVERIFY(dialogs.messages.isEmpty());
    CloseCollection(a);
    CloseCollection(b);
  }

  // References dropped or pasted on the sorted reference list join it at the
  // bottom in the order they came, so the heading's arrow goes: it would
  // stand over rows that are not sorted. A drop that adds nothing keeps it.
  // Before, the arrow stayed over the new rows.
  void aReferenceAddedTakesTheSortArrowAway_data() {
    QTest::addColumn<QString>("drop");   // dropped on the list; empty: a record pasted instead
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<bool>("arrow");
    QTest::newRow("a drop") << QStringLiteral("0\t2") << QStringList{"Z", "ref", "a1", "Z"} << false;
    QTest::newRow("a paste") << QString() << QStringList{"Z", "ref", "pasted"} << false;
    QTest::newRow("a drop that adds nothing") << QStringLiteral("7") << QStringList{"Z", "ref"} << true;
  }
  void aReferenceAddedTakesTheSortArrowAway() {
    QFETCH(QString, drop);
    QFETCH(QStringList, ids);
    QFETCH(bool, arrow);
    RecordingDialogs dialogs;
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    WinCollection* a = OpenCollection(QStringLiteral("Alpha"), {Flat("a1", 0.51), Flat("ref", 0.5), Flat("Z", 0.6)});
    WinSearch* w = WinSearch::Instance();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    AppWindows::BringToFront(a);
    w->LstReference_DropObject(QStringLiteral("1\t2"));  // ref, Z
    QHeaderView* heading = w->LstReferenceView->header();
    const QPoint id1(heading->sectionViewportPosition(1) + heading->sectionSize(1) / 2, heading->height() / 2);
    QTest::mouseClick(heading->viewport(), Qt::LeftButton, Qt::NoModifier, id1);
    QTest::mouseClick(heading->viewport(), Qt::LeftButton, Qt::NoModifier, id1);  // descending
    QVERIFY(heading->isSortIndicatorShown());
    QCOMPARE(heading->sortIndicatorSection(), 1);
    QCOMPARE(heading->sortIndicatorOrder(), Qt::DescendingOrder);

    if (drop.isEmpty()) {
      QGuiApplication::clipboard()->setText(QString::fromStdString(SpecimenClipboard::WriteRecord(*Flat("pasted", 0.4))));
      QVERIFY(w->LstReferenceView->EditPaste_Action());
    } else {
      w->LstReference_DropObject(drop);
    }
    QStringList shown;
    for (int r = 0; r < w->LstReferenceView->topLevelItemCount(); ++r)
      shown << w->LstReferenceView->topLevelItem(r)->text(1);
    QCOMPARE(shown, ids);
    QCOMPARE(heading->isSortIndicatorShown(), arrow);
    QCOMPARE(w->LstReference.HeadingIndex(), arrow ? std::int64_t{1} : std::int64_t{-1});
    QVERIFY(dialogs.messages.isEmpty());
    CloseCollection(a);
  }

  void followsDeletedSpecimensAndClosedCollections() {
    RecordingDialogs dialogs;
    WinCollection* a = OpenCollection(QStringLiteral("Alpha"), {Flat("a1", 0.51), Flat("a2", 0.9), Flat("ref", 0.5)});
    QPointer<WinCollection> b = OpenCollection(QStringLiteral("Beta"), {Flat("b1", 0.505), Flat("b2", 0.53)});
    auto* w = static_cast<WinSearch*>(WindowLinks::WinSearch());
    QVERIFY(w);
    AppWindows::BringToFront(a);
    w->LstReference_DropObject(QStringLiteral("2"));
    w->BtnSearch->click();
    auto results = [w] {
      QStringList rows;
      for (int r = 0; r < w->LstResultsView->topLevelItemCount(); ++r)
        rows << w->LstResultsView->topLevelItem(r)->text(1) + u'/' + w->LstResultsView->topLevelItem(r)->text(2);
      return rows;
    };
    QCOMPARE(results(), (QStringList{"b1/Beta", "a1/Alpha", "b2/Beta"}));
    w->LstResultsView->setCurrentItem(w->LstResultsView->topLevelItem(1));
    QCOMPARE(w->ColorPatch1->TestSpecimen.get(), a->spec(0).get());

    // b1 deleted from Beta.
    b->LstId.SetSelection({true, false});
    b->DeleteSpecimens();
    QCoreApplication::processEvents();
    QCOMPARE(results(), (QStringList{"a1/Alpha", "b2/Beta"}));
    QCOMPARE(w->LstResults.ListIndex(), std::int64_t{0});
    QCOMPARE(w->ColorPatch1->TestSpecimen.get(), a->spec(0).get());
    QCOMPARE(w->matches(0)->Specimens.Count(), std::int64_t{2});

    // Beta closed: gone from the collection list, its match with it.
    QCOMPARE(w->LstCollectionView->topLevelItemCount(), 2);
    CloseCollection(b);
    Flush();
    QVERIFY(b.isNull());
    QCoreApplication::processEvents();
    QCOMPARE(w->LstCollectionView->topLevelItemCount(), 1);
    QCOMPARE(w->LstCollectionView->topLevelItem(0)->text(1), QStringLiteral("Alpha"));
    QCOMPARE(w->LstCollection.size(), std::size_t{1});
    QCOMPARE(results(), QStringList{"a1/Alpha"});

    // The selected match deleted: the results say so, the patch shows the reference alone.
    a->LstId.SetSelection({true, false, false});
    a->DeleteSpecimens();
    QCoreApplication::processEvents();
    QCOMPARE(results(), QStringList{"No matches found/"});
    QVERIFY(!w->PatchTestSpecimen);
    QCOMPARE(w->ColorPatch1->NumColorsToShow, std::int64_t{1});
    QVERIFY(dialogs.messages.isEmpty());

    CloseSearch();
    CloseCollection(a);
    Flush();
  }

  // A found specimen renamed in its collection window (Identifier 1 in edit
  // mode) is shown by its new name: its results row, the graph's legend
  // while it is the selected match, and the export, whichever open
  // collection holds it and whichever is in front; the other rows, the
  // order and the selection stay. Before, the row kept the old name while
  // the legend and the export showed the new one.
  void resultsRowsFollowARename_data() {
    QTest::addColumn<QString>("holder");  // the collection of the renamed match
    QTest::addColumn<int>("row");         // its results row: b1, a1, b2
    QTest::addColumn<bool>("holderInFront");
    QTest::addColumn<bool>("selected");   // the renamed match is the selected one
    QTest::newRow("the selected match, its collection in front") << "Alpha" << 1 << true << true;
    QTest::newRow("the selected match, in a collection behind") << "Beta" << 0 << false << true;
    QTest::newRow("a match not selected, in a collection behind") << "Beta" << 2 << false << false;
  }
  void resultsRowsFollowARename() {
    QFETCH(QString, holder);
    QFETCH(int, row);
    QFETCH(bool, holderInFront);
    QFETCH(bool, selected);
    RecordingDialogs dialogs;
    WinCollection* a = OpenCollection(QStringLiteral("Alpha"), {Flat("a1", 0.51), Flat("a2", 0.9), Flat("ref", 0.5)});
    WinCollection* b = OpenCollection(QStringLiteral("Beta"), {Flat("b1", 0.505), Flat("b2", 0.53)});
    auto* w = static_cast<WinSearch*>(WindowLinks::WinSearch());
    QVERIFY(w);
    w->show();
    AppWindows::BringToFront(a);
    w->LstReference_DropObject(QStringLiteral("2"));
    w->BtnSearch->click();
    auto rows = [w] {
      QStringList out;
      for (int r = 0; r < w->LstResultsView->topLevelItemCount(); ++r)
        out << w->LstResultsView->topLevelItem(r)->text(1) + u'/' + w->LstResultsView->topLevelItem(r)->text(2);
      return out;
    };
    QCOMPARE(rows(), (QStringList{"b1/Beta", "a1/Alpha", "b2/Beta"}));
    const int shownRow = selected ? row : (row + 1) % 3;
    w->LstResultsView->setCurrentItem(w->LstResultsView->topLevelItem(shownRow));

    WinCollection* c = holder == u"Alpha" ? a : b;
    const std::int64_t specimenRow = row == 2 ? 1 : 0;  // a1 and b1 stand first in their collections, b2 second
    AppWindows::BringToFront(holderInFront ? c : (c == a ? b : a));
    std::vector<bool> pick(static_cast<std::size_t>(c->LstId.RowCount()), false);
    pick[static_cast<std::size_t>(specimenRow)] = true;
    c->LstId.SetSelection(pick);
    c->CanBtnEdit_Action();
    QVERIFY(c->ToolEditValue);
    const QString old = QString::fromStdString(c->LstId.Cell(specimenRow, 1));
    QCOMPARE(w->LstResultsView->topLevelItem(row)->text(1), old);
    // Typed a key at a time, as in the field.
    for (const QString& typed : {QStringLiteral("N"), QStringLiteral("Ne"), QStringLiteral("New")})
      c->FldIdentifier1->setText(typed);
    QCoreApplication::processEvents();

    QStringList expected{"b1/Beta", "a1/Alpha", "b2/Beta"};
    expected[row] = QStringLiteral("New/") + holder;
    QCOMPARE(rows(), expected);
    QCOMPARE(w->LstResults.ListIndex(), std::int64_t{shownRow});
    QVERIFY(w->LstResultsView->topLevelItem(shownRow)->isSelected());
    // The legend names the selected match as the row does.
    w->SpectrumGraph->NeedsRedrawing = true;
    w->grab();
    QStringList drawn;
    for (const Graph2D::ShownText& t : w->SpectrumGraph->ShownTexts) drawn << t.text;
    QVERIFY2(drawn.contains(w->LstResultsView->topLevelItem(shownRow)->text(1)), qPrintable(drawn.join(u'|')));
    QCOMPARE(drawn.contains(old), false);
    QCOMPARE(drawn.contains(QStringLiteral("New")), selected);
    // The export says what the rows say.
    const std::vector<std::string> lines = w->ResultsLines();
    QVERIFY(std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
              return l.starts_with("\tNew\t" + holder.toStdString() + "\t");
            }) != lines.end());
    QVERIFY(dialogs.messages.isEmpty());

    CloseSearch();
    CloseCollection(a);
    CloseCollection(b);
    Flush();
  }

  // Every RMSD of the results list reads whole in its column as the list
  // draws it, the widest forms too: before, "0.0007583" was drawn
  // "0.00075…" (its column sized and judged with whole-pixel widths). An
  // Id1 that reads as a number is a name: too long, it is elided as a text.
  void rmsdReadsWholeInItsColumn() {
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    const std::string longId = "123456789012345678901234567890";
    WinCollection* c = OpenCollection(QStringLiteral("Alpha"),
                                      {Flat("ref", 0.5), Flat("near", 0.5 + 4.5678e-5), Flat("close", 0.500123456),
                                       Flat("mid", 0.5 + 7.583e-4), Flat(longId, 0.5 + 8.888e-4),
                                       Flat("far", 0.5456789)});
    auto* w = static_cast<WinSearch*>(WindowLinks::WinSearch());
    w->show();
    w->LstReference_DropObject(QStringLiteral("0"));
    w->LstReferenceView->setCurrentItem(w->LstReferenceView->topLevelItem(0));
    w->BtnSearch->click();
    QTreeWidget* list = w->LstResultsView;
    QCOMPARE(list->topLevelItemCount(), 5);
    const SearchResultGroup& g = *w->matches(0);
    QStringList rmsd;
    bool longIdSeen = false;
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
      QTreeWidgetItem* item = list->topLevelItem(r);
      const QString text = item->text(3);
      rmsd << text;
      QCOMPARE(DifferenceTest::DrawnCell(list, item, 3), QStringList{text});
      // Four significant digits of the difference.
      const double shown = Platform::PeriodTextToNumber(text);
      QVERIFY2(std::abs(shown - g.Metric1(r)) <= 5e-4 * g.Metric1(r), qPrintable(text));
      if (item->text(1) == QString::fromStdString(longId)) {
        longIdSeen = true;
        const QStringList id = DifferenceTest::DrawnCell(list, item, 1);
        QVERIFY2(id.size() == 1 && id.front().size() > 1 && id.front().endsWith(QChar(0x2026)) &&
                     item->text(1).startsWith(id.front().chopped(1)),
                 qPrintable(id.join(u'|')));
      }
    }
    QVERIFY(longIdSeen);
    QVERIFY2(rmsd.contains(QStringLiteral("0.0007583")) && rmsd.contains(QStringLiteral("0.0008888")),
             qPrintable(rmsd.join(u'|')));
    CloseSearch();
    CloseCollection(c);
    Flush();
  }

  void pasteGoesToTheReferenceList() {
    WinSearch* w = WinSearch::Instance();
    std::string text = std::string("pasted\t\t\tReflective\t1931 2-degree\t4\t200\t0.69\t1\t1") +
                       std::string(17, '\t') + "\t1\t\t380\t780\t20\t21";
    for (int k = 0; k < 21; ++k) text += "\t0.4";
    text += "\f";
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    QVERIFY(w->LstReferenceView->EditPaste_Action());
    QCOMPARE(w->LstReferenceView->topLevelItemCount(), 1);
    QCOMPARE(w->LstReferenceView->topLevelItem(0)->text(1), QStringLiteral("pasted"));
    // Copy with the search window in front finds no collection to copy from, and does not fail.
    QVERIFY(w->LstReferenceView->EditCopy_Action());
  }

  void inspectorSetsTheTolerance() {
    App::ToolSearchInspectorValue = false;
    WinSearch* w = WinSearch::Instance();
    w->BvlSearchInspector_Action();
    QVERIFY(App::ToolSearchInspectorValue);
    WinSearchInspector* p = WinSearchInspector::Existing();
    QVERIFY(p && p->isVisible());
    QCOMPARE(p->SldTolerance->value(), 5);
    QCOMPARE(p->FldTolerance->text(), QStringLiteral("0.05"));
    QVERIFY(!p->FldTolerance->isEnabled());
    for (auto [value, text] : {std::pair{10, "0.1"}, std::pair{15, "0.15"}, std::pair{7, "0.07"}}) {
      p->SldTolerance->setValue(value);
      QCOMPARE(w->Tolerance, value / 100.0);
      QCOMPARE(p->FldTolerance->text(), QString::fromLatin1(text));
    }
    w->BvlSearchInspector_Action();
    QVERIFY(!App::ToolSearchInspectorValue);
    QVERIFY(!p->isVisible());
    w->BvlSearchInspector_Action();
    QCOMPARE(WinSearchInspector::Existing(), p);
    QCOMPARE(p->SldTolerance->value(), 7);  // hiding keeps the slider

    // Closing the palette clears the flag; with the search window closed, the
    // slider opens a fresh one and gives it its tolerance.
    QPointer<WinSearch> old = w;
    w->close();
    Flush();
    QVERIFY(old.isNull());
    p->SldTolerance->setValue(12);
    QVERIFY(WinSearch::Existing());
    QCOMPARE(WinSearch::Existing()->Tolerance, 0.12);
    QCOMPARE(WinSearch::Existing()->LstReference.RowCount(), std::int64_t{0});
    p->close();
    Flush();
    QVERIFY(!App::ToolSearchInspectorValue);
    QVERIFY(!WinSearchInspector::Existing());
    WinSearchInspector* fresh = WinSearchInspector::Instance();
    QVERIFY(!fresh->isVisible());
    QCOMPARE(fresh->SldTolerance->value(), 5);
    QCOMPARE(WinSearch::Existing()->Tolerance, 0.12);  // building the palette passes nothing on
  }

  // A long search lets the windows repaint (the tick counter moves a
  // repaint's interval at each reading, so the search's first round ends in
  // one), and what happens meanwhile is looked at: a searched collection
  // that closes and goes stops the search, which says so, shows no match
  // and reads nothing of the collection that went; the
  // search window closed meanwhile stops it too and closes once it stopped,
  // saying nothing. Left alone, the same search completes.
  void aSearchStopsWhenItsCollectionOrItsWindowClosesMeanwhile_data() {
    QTest::addColumn<QString>("closing");
    QTest::newRow("nothing") << QString();
    QTest::newRow("the searched collection") << QStringLiteral("collection");
    QTest::newRow("the search window") << QStringLiteral("search");
  }
  void aSearchStopsWhenItsCollectionOrItsWindowClosesMeanwhile() {
    QFETCH(QString, closing);
    RecordingDialogs dialogs;
    QPointer<WinCollection> a = OpenCollection(QStringLiteral("Alpha"), {Flat("a1", 0.51), Flat("a2", 0.9), Flat("ref", 0.5)});
    QPointer<WinSearch> w = static_cast<WinSearch*>(WindowLinks::WinSearch());
    w->LstReference_DropObject(QStringLiteral("2"));
    std::int64_t now = 0;
    Platform::ScopedTickSource ticks([&now] { return now += Platform::FeltProgress::kEveryTicks; });
    if (closing == u"collection")
      QTimer::singleShot(0, a, [a] {
        CloseCollection(a);
        Flush();  // and gone, while the search still holds its candidates
      });
    if (closing == u"search") QTimer::singleShot(0, w, [w] { w->close(); });
    w->BtnSearch->click();
    if (closing.isEmpty()) {
      QVERIFY(dialogs.messages.isEmpty());
      QVERIFY(w->SearchCompleted);
      QCOMPARE(w->matches(0)->Specimens.Count(), std::int64_t{1});
      QCOMPARE(w->LstResultsView->topLevelItem(0)->text(1), QStringLiteral("a1"));
    } else if (closing == u"collection") {
      QCOMPARE(dialogs.messages, QStringList{QString::fromLatin1(kSearchStopped)});
      QVERIFY(!w->SearchCompleted);
      QCOMPARE(w->matches(0)->Specimens.Count(), std::int64_t{0});
      QCOMPARE(w->LstResultsView->topLevelItemCount(), 0);
      QVERIFY(a.isNull());
      QCoreApplication::processEvents();
      QCOMPARE(w->LstCollectionView->topLevelItemCount(), 0);
    } else {
      QVERIFY(dialogs.messages.isEmpty());
      QVERIFY(w && !w->isVisible());
      QVERIFY(!w->SearchCompleted);  // stopped, and only then closed
      Flush();
      QVERIFY(w.isNull());
    }
    QVERIFY(!WinProgress::Existing() || !WinProgress::Existing()->isVisible());
    CloseSearch();
    if (a) CloseCollection(a);
    Flush();
  }

  void closingEndsTheInstance() {
    QPointer<WinSearch> w = WinSearch::Instance();
    w->AddSpecimen(*Flat("r", 0.5));
    w->Tolerance = 0.1;
    CloseSearch();
    QVERIFY(w.isNull());
    WinSearch* fresh = WinSearch::Instance();
    QCOMPARE(fresh->LstReference.RowCount(), std::int64_t{0});
    QCOMPARE(fresh->Tolerance, 0.05);
  }
};

QTEST_MAIN(WinSearchTest)
#include "win_search_qtest.moc"
