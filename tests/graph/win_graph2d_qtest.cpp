// The "Graph 2D" window on the offscreen platform, through its handlers and
// controls: the fresh form and page buttons, sets from drops and pastes,
// the two lists, deletion, the Group page's arrows, fields and colour wells,
// the locus settings, the axis popups, menus, resizing, saving and printing.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIntValidator>
#include <QLineEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QtTest>

#include "app/app.h"
#include "app/app_qt.h"
#include "app/shared_controls.h"
#include "app/window_links.h"
#include "collection/collection_windows.h"
#include "collection/colour_setup.h"
#include "collection/specimen_clipboard.h"
#include "collection/win_collection.h"
#include "colour/colour_module.h"
#include "graph/graph2d.h"
#include "graph/print_dialogs_support.h"
#include "graph/win_graph2d.h"
#include "platform/number_format.h"
#include "platform/recording_dialogs.h"

namespace {

// A spectrum of 401 values, one per step from 380 to 780 with both ends counted. It rises in a
// straight line from 0.05 to 0.05 + slope. Init1nmData comes last, when the range and the values
// are in place.
Specimen Ramp(double slope, const std::string& id) {
  Specimen s;
  s.Id1 = id;
  s.Type = 3;
  s.DataStart = 380;
  s.DataEnd = 780;
  s.DataInc = 1;
  s.NumData = 401;
  for (std::int64_t i = 0; i < 401; ++i) s.DataOriginal(i) = 0.05 + slope * static_cast<double>(i) / 400.0;
  s.Init1nmData();
  return s;
}

// A front collection window of n specimens "S0", "S1", ... of varied colours.
WinCollection* Collection(int n) {
  // The first four slopes are 0, -0.1, -0.2 and 0.6, so neighbouring specimens differ in colour
  // and a mixed-up order shows in the points.
  std::vector<Specimen> specimens;
  for (int i = 0; i < n; ++i)
    specimens.push_back(Ramp(0.2 * (i % 5) - 0.3 * (i % 3), std::string("S").append(std::to_string(i))));
  return CollectionTest::FrontCollection(specimens);
}

void Discard(WinCollection* w) { CollectionTest::DiscardCollection(w); }

// Instance returns the open window while there is one, so the old one must go first to get a form
// with its starting values. Pointers taken from an earlier window are dead after this call.
WinGraph2D* Fresh() {
  if (WinGraph2D* old = WinGraph2D::Existing()) delete old;
  return WinGraph2D::Instance();
}

// The whole four places of every set, for "nothing changed" checks.
struct Snapshot {
  // Row i of the list, set i, its visibility flag and group i of the graph all describe one set,
  // so the four counts must agree after every operation.
  int rows;
  std::size_t sets, flags, groups;
  bool operator==(const Snapshot&) const = default;
};
// Compares counts alone. A change inside a set does not show here and needs its own check.
Snapshot Take(WinGraph2D* w) {
  return {w->LstGraphSets->topLevelItemCount(), w->setlist.size(), w->ShowGraphSet.size(),
          w->ClrGraph->DataGroups.size()};
}

// Making the row current is enough to load the set into the Group page and the specimen list. No
// click handler has to be called.
void Select(WinGraph2D* w, int row) { w->LstGraphSets->setCurrentItem(w->LstGraphSets->topLevelItem(row)); }

std::string PasteRecord(const Specimen& s) { return SpecimenClipboard::WriteRecord(s); }


}  // namespace

class WinGraph2DTest : public QObject {
  Q_OBJECT
 private slots:
  // Runs once, before the first test. The fixed number format makes texts such as "2.5" read and
  // print the same whatever the system's locale.
  void initTestCase() {
    Platform::SetNumberFormat(Platform::NumberFormat::Period());
    CollectionTest::InitColour();
    AppWindows::Install();
  }
  // QtTest calls this after each test function, also after a failed one, so no window or selection
  // carries over into the next.
  void cleanup() {
    if (WinGraph2D* w = WinGraph2D::Existing()) delete w;
  }

  void freshWindow() {
    WinGraph2D* w = Fresh();
    QCOMPARE(static_cast<QWidget*>(w), WindowLinks::WinGraph2D());
    QCOMPARE(w->windowTitle(), QStringLiteral("Graph 2D"));
    QCOMPARE(w->Content()->size(), QSize(942, 563));
    QCOMPARE(w->ClrGraph->geometry(), QRect(400, 20, 527, 527));
    QCOMPARE(w->Pnl2DProperties->currentIndex(), 0);
    QVERIFY(w->BvlGraph2D->isChecked() && !w->BvlGroup2D->isChecked() && !w->BvlLocus2D->isChecked());
    // Later tests choose axes by their index in this list: 3 is x, 4 is y, 6 is L* and 48 is the
    // specimen's place in its set.
    QCOMPARE(w->PopHAxis->count(), 49);
    QCOMPARE(w->PopHAxis->currentText(), QStringLiteral("a*"));
    QCOMPARE(w->PopVAxis->currentText(), QStringLiteral("b*"));
    QCOMPARE(w->PopHAxis->itemText(5), QString(QChar(0x2211)));
    QCOMPARE(w->PopLocus->currentText(), QStringLiteral("1931 2-degree"));
    QCOMPARE(w->FldLocusLineWidth->text(), QStringLiteral("1"));
    QVERIFY(w->FldTitle->text().isEmpty() && !w->ChkShowGrid->isChecked() && !w->ChkShowLocus->isChecked());
    QVERIFY(w->RdoSpecimen->isChecked() && !w->RdoMarker->isChecked());
    QCOMPARE(w->FldMarkerSize->text(), QStringLiteral("7"));
    QCOMPARE(w->FldConnectLineWidth->text(), QStringLiteral("1"));
    QCOMPARE(w->FldPairLineWidth->text(), QStringLiteral("1"));
    QCOMPARE(w->FldArrowLength->text(), QStringLiteral("6"));
    QCOMPARE(w->FldArrowWidth->text(), QStringLiteral("6"));
    QCOMPARE(w->PopPairGroup->count(), 0);
    for (ColorSelector* c : {w->CSelMarker, w->CSelMarkerOutline, w->CSelPair, w->CSelGrid, w->CSelBackground})
      QCOMPARE(c->Color(), QColor(Qt::white));
    // The lines' wells show the black their lines are drawn in (lineWellsShowTheColourTheirLinesAreDrawnIn).
    for (ColorSelector* c : {w->CSelConnect, w->CSelLocus}) QCOMPARE(c->Color(), QColor(Qt::black));
    // The numeric fields take whole numbers up to 99, so an arrow's "10" stays "10".
    for (QLineEdit* f : {w->FldMarkerSize, w->FldConnectLineWidth, w->FldPairLineWidth, w->FldArrowLength,
                         w->FldArrowWidth}) {
      auto* v = qobject_cast<const QIntValidator*>(f->validator());
      QVERIFY(v && v->bottom() == 0 && v->top() == 99);
    }
    // This field has no validator, so fractions, negative numbers and values above 9 can be typed.
    // locusSettings pins down what is stored for them.
    QVERIFY(!w->FldLocusLineWidth->validator());
    QCOMPARE(w->Locus.LocusLineWidth, std::int64_t{1});
    QCOMPARE(w->Locus.LocusType, std::int64_t{0});
    QVERIFY(!w->Locus.ShowLocus);
    // Height over width of the starting form. Resizing uses this ratio to derive the height from a
    // new width.
    QCOMPARE(w->aspect_ratio, 563.0 / 942.0);
    QCOMPARE(w->Axes.AxisLabel.Count(), std::int64_t{49});
    QCOMPARE(w->ClrGraph->ScaleLabelH, std::string("a*"));
    QVERIFY(w->setlist.empty() && w->ShowGraphSet.empty());
    QCOMPARE(w->ProcessCopyString(), QString());
    // Controls of the panel sit at their window coordinates.
    QCOMPARE(w->FldTitle->mapTo(w->Content(), QPoint(0, 0)), QPoint(30, 365));
    QCOMPARE(w->BvlLocus2D->mapTo(w->Content(), QPoint(0, 0)), QPoint(90, 310));
    // The same window while it is open.
    QCOMPARE(WinGraph2D::Instance(), w);
    // The pick tolerance follows the main screen's width.
    const auto screen = WinGraph2D::ScreenWidth;
    for (int width : {1999, 2000}) {
      WinGraph2D::ScreenWidth = [width] { return width; };
      // The tolerance is chosen when the window is made, which is why each width needs a fresh
      // one. 1999 and 2000 are the two sides of the boundary: 3 below 2000, 6 from there on. The
      // earlier w is gone after the first round.
      QCOMPARE(Fresh()->ClrGraph->PickToleranceH, width < 2000 ? 3.0 : 6.0);
    }
    WinGraph2D::ScreenWidth = screen;
  }

  void pageButtonsPressExactlyOne() {
    WinGraph2D* w = Fresh();
    struct Step {
      QToolButton* button;
      void (WinGraph2D::*action)();
      int page;
    } steps[] = {{w->BvlGroup2D, &WinGraph2D::BvlGroup2D_Action, 1},
                 {w->BvlLocus2D, &WinGraph2D::BvlLocus2D_Action, 2},
                 {w->BvlLocus2D, &WinGraph2D::BvlLocus2D_Action, 2},
                 {w->BvlGraph2D, &WinGraph2D::BvlGraph2D_Action, 0}};
    // The locus button comes twice in a row because an ordinary checkable button would pop out on
    // the second click and leave none pressed.
    for (const Step& s : steps) {
      QTest::mouseClick(s.button, Qt::LeftButton);
      QCOMPARE(w->Pnl2DProperties->currentIndex(), s.page);
      int pressed = 0;
      for (QToolButton* b : {w->BvlGraph2D, w->BvlGroup2D, w->BvlLocus2D}) pressed += b->isChecked() ? 1 : 0;
      QCOMPARE(pressed, 1);
      QVERIFY(s.button->isChecked());
    }
  }

  void dropKeepsOrderAndTakesThePanel() {
    WinCollection* c = Collection(4);
    WinGraph2D* w = Fresh();
    // The dropped text holds nothing but row numbers. The specimens themselves are looked up in
    // the front collection window, so that must be the right one.
    AppWindows::BringToFront(c);
    w->FldMarkerSize->setText(QStringLiteral("5"));
    w->ChkArrowHeads->setChecked(true);    // not taken by a new set
    w->FldPairLineWidth->setText(QStringLiteral("3"));  // nor this
    // Rows are separated by tabs and keep the order of the text, so row 2 becomes the first
    // specimen of the set and row 0 the second.
    w->LstGraphSets_DropObject(QStringLiteral("2\t0"));
    QCOMPARE(Take(w), (Snapshot{1, 1, 1, 1}));
    QCOMPARE(w->LstGraphSets->topLevelItem(0)->text(1), QStringLiteral("Untitled-0"));
    QCOMPARE(w->LstGraphSets->topLevelItem(0)->checkState(0), Qt::Checked);
    QCOMPARE(w->SelectedSetRow(), 0);
    QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->LstGraphSets));
    QCOMPARE(w->setlist[0].Specimens(0)->Id1, std::string("S2"));
    QCOMPARE(w->setlist[0].Specimens(1)->Id1, std::string("S0"));
    QVERIFY(w->setlist[0].Specimens(0).get() != c->spec(2).get());  // an own copy
    QCOMPARE(w->LstSpecimens->topLevelItemCount(), 2);
    QCOMPARE(w->LstSpecimens->topLevelItem(1)->text(2), QStringLiteral("S0"));
    QCOMPARE(w->LstSpecimens->topLevelItem(1)->checkState(1), Qt::Checked);
    const G2DGroup& g = w->ClrGraph->DataGroups[0];
    // The marker size on the page goes into the new set, while the arrowheads and the pair line
    // width start from their defaults whatever the page shows.
    QCOMPARE(g.Size, 5.0);
    QVERIFY(!g.Arrows);
    QCOMPARE(g.PairLineWidth, 1.0);
    // -1 stands for "paired with no set". The popup shows the same by having no current entry,
    // although it already lists the new set.
    QCOMPARE(g.PairGroup, std::int64_t{-1});
    QCOMPARE(g.Group[0].X, c->spec(2)->astar);
    QCOMPARE(g.Group[0].Y, c->spec(2)->bstar);
    QCOMPARE(g.Group[1].Name, std::string("S0"));
    QCOMPARE(w->PopPairGroup->count(), 1);
    QCOMPARE(w->PopPairGroup->currentIndex(), -1);

    // Refused drops change none of the four places.
    const Snapshot before = Take(w);
    // The collection has rows 0 to 3, so 4 is the first one past the end. One bad field, such as
    // the empty one in "0\t\t1", refuses the whole drop: no set is made from the rows that could
    // be read.
    for (const char* text : {"4", "-1", "1.9", "abc", "0\t\t1", ""}) {
      w->LstGraphSets_DropObject(QString::fromLatin1(text));
      QCOMPARE(Take(w), before);
    }
    Discard(c);
    w->LstGraphSets_DropObject(QStringLiteral("0"));  // no collection window
    QCOMPARE(Take(w), before);
  }

  void pasteBuildsASetAndCountsSkippedRecords() {
    WinGraph2D* w = Fresh();
    RecordingDialogs dialogs;
    const std::string A = PasteRecord(Ramp(0.5, "A")), B = PasteRecord(Ramp(0.2, "B"));
    struct Case {
      std::string text;
      int specimens;
      QStringList said;
    } cases[] = {
        // The last record without its form feed is not pasted, and said so.
        {A + B.substr(0, B.size() - 1), 1,
         {QStringLiteral("1 pasted specimen was left out:\nrecord 2 (\"B\"): ") +
          QString::fromLatin1(SpecimenClipboard::kNoClosingFormFeed)}},
        {A + B, 2, {}}};
    // The window is kept between the cases, so the sets add up. n is both the row of the newest
    // set and the number in its name.
    int n = 0;
    for (const Case& k : cases) {
      dialogs.clear();
      w->ProcessPasteString(QString::fromStdString(k.text));
      QCOMPARE(w->setlist.back().Specimens.Count(), std::int64_t{k.specimens});
      QCOMPARE(w->ClrGraph->DataGroups.back().Group.size(), static_cast<std::size_t>(k.specimens));
      QCOMPARE(w->LstGraphSets->topLevelItem(n)->text(1), QStringLiteral("Untitled-%1").arg(n));
      QCOMPARE(w->SelectedSetRow(), n);
      QCOMPARE(dialogs.messages, k.said);
      ++n;
    }
    dialogs.clear();
    // Mended: a text that holds no record (garbage) makes no empty set, and says so.
    for (const char* garbage : {"no form feed", "", "Lorem ipsum\tdolor"}) {
      w->ProcessPasteString(QString::fromLatin1(garbage));
      // Still the two sets from the cases above.
      QCOMPARE(w->setlist.size(), std::size_t{2});
      QCOMPARE(w->LstGraphSets->topLevelItemCount(), 2);
      QCOMPARE(dialogs.messages, QStringList{QString::fromLatin1(SpecimenClipboard::kNothingToPaste)});
      dialogs.clear();
    }
    // Two specimens without a spectrum, as Copy writes them, still make one
    // set, its points matching its specimens.
    Specimen none;
    none.Id1 = "none";
    w->ProcessPasteString(QString::fromStdString(PasteRecord(none) + PasteRecord(none)));
    QCOMPARE(w->setlist.size(), std::size_t{3});
    QCOMPARE(w->ClrGraph->DataGroups.back().Group.size(),
             static_cast<std::size_t>(w->setlist.back().Specimens.Count()));

    // Too many values and an illuminant outside the CIE ones are skipped and counted.
    Specimen tooLong = Ramp(0.1, "long");
    Specimen badIlluminant = Ramp(0.1, "illum");
    badIlluminant.IlluminantIndex = 19;
    std::string longText = PasteRecord(tooLong);
    // The record is kept consistent in itself: the count says 402 and one more value is put in
    // just before the last character, the closing form feed. It is then refused for its length and
    // not for a count that does not match.
    longText.replace(longText.find("\t401\t"), 5, "\t402\t");
    longText.insert(longText.size() - 1, "\t0.5");
    dialogs.clear();
    w->ProcessPasteString(QString::fromStdString(A + longText + PasteRecord(badIlluminant)));
    // The good record is pasted although the two after it are refused. One message covers both and
    // names them by record number and Id1.
    QCOMPARE(w->setlist.back().Specimens.Count(), std::int64_t{1});
    QCOMPARE(dialogs.messages.size(), qsizetype{1});
    QVERIFY2(dialogs.messages.front().startsWith(QStringLiteral("2 pasted specimens were left out")),
             qPrintable(dialogs.messages.front()));
    QVERIFY(dialogs.messages.front().contains(QStringLiteral("record 2")));
    QVERIFY(dialogs.messages.front().contains(QStringLiteral("illum")));

    // A 1964 record is computed for its own observer.
    Specimen s64 = Ramp(0.5, "A");
    // This ramp is the same as that of A, so a difference in x between the two points can come
    // from the observer alone.
    s64.observer = 1;
    w->PopHAxis->setCurrentIndex(3);
    w->PopVAxis->setCurrentIndex(4);
    w->ProcessPasteString(QString::fromStdString(A + PasteRecord(s64)));
    const SpecimenGroup& set = w->setlist.back();
    QCOMPARE(set.Specimens(1)->observer, std::int64_t{1});
    const G2DGroup& g = w->ClrGraph->DataGroups.back();
    QVERIFY(std::abs(g.Group[0].X - g.Group[1].X) > 1e-5);
    QCOMPARE(g.Group[1].X, set.Specimens(1)->xc);
  }

  void editMenuCopyAndPasteReachTheWindow() {
    WinGraph2D* w = Fresh();
    w->show();
    AppWindows::BringToFront(w);
    QGuiApplication::clipboard()->setText(QString::fromStdString(PasteRecord(Ramp(0.3, "P"))));
    w->LstSpecimens->EditPaste_Action();
    QCOMPARE(w->setlist.size(), std::size_t{1});
    // A paste on the specimen list also makes a set, as the window handles the text and not the
    // list.
    QCOMPARE(w->setlist[0].Specimens(0)->Id1, std::string("P"));
    w->LstGraphSets->EditCopy_Action();
    // The window has nothing to copy, since ProcessCopyString returns an empty text. Copy
    // therefore replaces the record that was on the clipboard with nothing.
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
  }

  void clickLoadsTheGroupPageWithoutRewritingASet() {
    WinCollection* c = Collection(3);
    WinGraph2D* w = Fresh();
    AppWindows::BringToFront(c);
    w->LstGraphSets_DropObject(QStringLiteral("0\t1"));
    w->LstGraphSets_DropObject(QStringLiteral("2"));
    G2DGroup& g0 = w->ClrGraph->DataGroups[0];
    // The group is filled directly, past the controls, with values that differ from those of a
    // fresh page. A control that was not loaded then shows up in the checks.
    g0.DrawWithGroupAttributes = true;
    g0.FillColor = Color{10, 20, 30};
    g0.Size = 2.5;
    g0.OutlineColor = Color{40, 50, 60};
    g0.Connect = true;
    g0.JoinEnds = true;
    g0.LineColor = Color{70, 80, 90};
    g0.LineWidth = 3;
    g0.Pair = true;
    g0.PairGroup = 1;
    g0.PairLineColor = Color{1, 2, 3};
    g0.PairLineWidth = 4;
    g0.Arrows = true;
    g0.ArrowLength = 8;
    g0.ArrowWidth = 9;
    g0.Group[1].Visible = false;
    // Kept for comparison, because loading fills the very controls whose handlers write to the
    // selected set.
    const G2DGroup copy = g0;
    Select(w, 0);
    w->LstGraphSets_CellClick(0, 0, 0, 0);
    // The flag is up while the page is being filled and must be down again afterwards, or handlers
    // that test it would ignore the user.
    QVERIFY(!w->Updating);
    QVERIFY(w->RdoMarker->isChecked() && !w->RdoSpecimen->isChecked());
    QCOMPARE(w->CSelMarker->Color(), QColor(10, 20, 30));
    QCOMPARE(w->FldMarkerSize->text(), QStringLiteral("2.5"));
    QCOMPARE(w->CSelMarkerOutline->Color(), QColor(40, 50, 60));
    QVERIFY(w->ChkConnect->isChecked() && w->ChkJoin->isChecked() && w->ChkPair->isChecked());
    QCOMPARE(w->CSelConnect->Color(), QColor(70, 80, 90));
    QCOMPARE(w->FldConnectLineWidth->text(), QStringLiteral("3"));
    QCOMPARE(w->PopPairGroup->currentIndex(), 1);
    QCOMPARE(w->CSelPair->Color(), QColor(1, 2, 3));
    QCOMPARE(w->FldPairLineWidth->text(), QStringLiteral("4"));
    QVERIFY(w->ChkArrowHeads->isChecked());
    QCOMPARE(w->FldArrowLength->text(), QStringLiteral("8"));
    QCOMPARE(w->FldArrowWidth->text(), QStringLiteral("9"));
    QCOMPARE(w->LstSpecimens->topLevelItemCount(), 2);
    QCOMPARE(w->LstSpecimens->topLevelItem(1)->checkState(1), Qt::Unchecked);
    const G2DGroup& after = w->ClrGraph->DataGroups[0];
    QCOMPARE(after.Size, copy.Size);
    // Size was set on the group alone, so the points still have the size they got at the drop. Had
    // filling the field run its handler, 2.5 would have been written into them.
    QCOMPARE(after.Group[0].Size, copy.Group[0].Size);
    QVERIFY(after.DrawWithGroupAttributes && after.Pair && after.Arrows);
    QCOMPARE(after.PairGroup, std::int64_t{1});
    QCOMPARE(after.LineWidth, 3.0);
    // Set 1 shows its own values, unpaired.
    Select(w, 1);
    QCOMPARE(w->PopPairGroup->currentIndex(), -1);
    QVERIFY(w->RdoSpecimen->isChecked() && !w->ChkArrowHeads->isChecked());
    // Loading an unpaired set clears the popup. That change must not be stored in the set that was
    // shown before, which still pairs with 1.
    QCOMPARE(w->ClrGraph->DataGroups[0].PairGroup, std::int64_t{1});
    Discard(c);
  }

  void keyboardMoveLoadsTheSetItActsOn() {
    WinCollection* c = Collection(3);
    WinGraph2D* w = Fresh();
    AppWindows::BringToFront(c);
    w->LstGraphSets_DropObject(QStringLiteral("0\t1"));
    w->LstGraphSets_DropObject(QStringLiteral("2"));
    Select(w, 0);
    QCOMPARE(w->LstSpecimens->topLevelItemCount(), 2);
    // A real key event: the move itself must load the set, or the specimen list would show one set
    // while its boxes acted on another.
    QTest::keyClick(w->LstGraphSets, Qt::Key_Down);
    QCOMPARE(w->SelectedSetRow(), 1);
    QCOMPARE(w->LstSpecimens->topLevelItemCount(), 1);
    QCOMPARE(w->LstSpecimens->topLevelItem(0)->text(2), QStringLiteral("S2"));
    w->LstSpecimens->topLevelItem(0)->setCheckState(1, Qt::Unchecked);
    // The box belongs to set 1 after the move. The first point of set 0 is checked as well, since
    // it sits in the same row of its own list.
    QVERIFY(!w->ClrGraph->DataGroups[1].Group[0].Visible);
    QVERIFY(w->ClrGraph->DataGroups[0].Group[0].Visible);
    // Hiding and showing the set keeps its hidden point hidden.
    w->LstGraphSets->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    // The set's box drives two records of its visibility, the graph's group and the window's own
    // flag, and they must change together. The points have separate flags.
    QVERIFY(!w->ClrGraph->DataGroups[1].Visible && !w->ShowGraphSet[1]);
    w->LstGraphSets->topLevelItem(1)->setCheckState(0, Qt::Checked);
    QVERIFY(w->ClrGraph->DataGroups[1].Visible && w->ShowGraphSet[1]);
    QVERIFY(!w->ClrGraph->DataGroups[1].Group[0].Visible);
    // A rename reaches the cell and the pair popup only.
    w->LstGraphSets->topLevelItem(1)->setText(1, QStringLiteral("Renamed"));
    QCOMPARE(w->PopPairGroup->itemText(1), QStringLiteral("Renamed"));
    QCOMPARE(w->ClrGraph->DataGroups[1].Name, std::string("Untitled-1"));
    QCOMPARE(w->setlist[1].Name, std::string("Untitled-1"));
    Discard(c);
  }

  void deleteKeepsSetsAndPairsInStep() {
    WinCollection* c = Collection(3);
    WinGraph2D* w = Fresh();
    AppWindows::BringToFront(c);
    for (const char* t : {"0", "1", "2"}) w->LstGraphSets_DropObject(QString::fromLatin1(t));
    // Written directly to get both cases of renumbering: set 2 pairs with the set about to go, and
    // set 0 with one that moves down.
    w->ClrGraph->DataGroups[2].PairGroup = 1;
    w->ClrGraph->DataGroups[0].PairGroup = 2;
    RecordingDialogs dialogs;
    // The comparison is case-sensitive: "U" is no delete key, so it is not handled and no question
    // is asked. The "u" below asks just as Backspace does.
    QVERIFY(!w->LstGraphSets_KeyDown(QStringLiteral("U")));
    QVERIFY(dialogs.calls.empty());
    Select(w, 1);
    QVERIFY(w->LstGraphSets_KeyDown(QStringLiteral("u")));  // Cancel: nothing goes
    QCOMPARE(Take(w), (Snapshot{3, 3, 3, 3}));
    QCOMPARE(dialogs.calls.front().text, QStringLiteral("Do you want to delete the selected group from the graph"));
    QCOMPARE(dialogs.calls.front().buttons, (QStringList{QStringLiteral("Delete"), QStringLiteral("Cancel")}));
    // Answers are queued before the question comes up. The deletion above had none waiting and
    // went the way of Cancel.
    dialogs.questionAnswers.push_back(DialogButton::Action);
    QTest::keyClick(w->LstGraphSets, Qt::Key_Backspace);
    QCOMPARE(Take(w), (Snapshot{2, 2, 2, 2}));
    QVERIFY(!w->Updating);
    QCOMPARE(w->SelectedSetRow(), -1);
    QCOMPARE(w->LstGraphSets->topLevelItem(1)->text(1), QStringLiteral("Untitled-2"));
    // This is the former set 2. Its partner was deleted, so it is unpaired. Set 0 pointed at index
    // 2, which is now 1, and still pairs with the same set.
    QCOMPARE(w->ClrGraph->DataGroups[1].PairGroup, std::int64_t{-1});
    QCOMPARE(w->ClrGraph->DataGroups[0].PairGroup, std::int64_t{1});
    QCOMPARE(w->PopPairGroup->count(), 2);
    QCOMPARE(w->PopPairGroup->itemText(1), QStringLiteral("Untitled-2"));
    // None selected: nothing goes, the graph is still redrawn.
    dialogs.questionAnswers.push_back(DialogButton::Action);
    // Lowered first, so that a raised flag below can only come from the key.
    w->ClrGraph->NeedsRedrawing = false;
    w->LstGraphSets_KeyDown(QString(QChar(8)));
    QCOMPARE(Take(w), (Snapshot{2, 2, 2, 2}));
    QVERIFY(w->ClrGraph->NeedsRedrawing);
    // Names repeat after a deletion.
    w->LstGraphSets_DropObject(QStringLiteral("0"));
    // The number in the name is the count of sets before the drop, two here, and not a running
    // counter. The set in row 1 already has this name, so names cannot serve as keys.
    QCOMPARE(w->LstGraphSets->topLevelItem(2)->text(1), QStringLiteral("Untitled-2"));
    Discard(c);
  }

  void deleteTheOnlySetKeepsTheLocus() {
    WinCollection* c = Collection(1);
    WinGraph2D* w = Fresh();
    AppWindows::BringToFront(c);
    w->ChkShowLocus->setChecked(true);
    w->LstGraphSets_DropObject(QStringLiteral("0"));
    RecordingDialogs dialogs;
    dialogs.questionAnswers.push_back(DialogButton::Action);
    w->LstGraphSets_KeyDown(QString(QChar(8)));
    QCOMPARE(Take(w), (Snapshot{0, 0, 0, 0}));
    // The locus is a region and not one of the groups, so removing the last set leaves it on the
    // graph.
    QCOMPARE(w->ClrGraph->Regions.size(), std::size_t{1});
    Discard(c);
  }

  void arrowsStepTheirFieldAndTheSelectedSet() {
    WinCollection* c = Collection(2);
    WinGraph2D* w = Fresh();
    AppWindows::BringToFront(c);
    struct Pair {
      // A field goes with its two arrow handlers and the group member it feeds, held as member
      // pointers, so one loop can test the five alike.
      QLineEdit* field;
      void (WinGraph2D::*down)();
      void (WinGraph2D::*up)();
      double G2DGroup::*member;
    } pairs[] = {
        {w->FldMarkerSize, &WinGraph2D::ArwMarkerSize_Down, &WinGraph2D::ArwMarkerSize_Up, &G2DGroup::Size},
        {w->FldConnectLineWidth, &WinGraph2D::ArwConnectLineWidth_Down, &WinGraph2D::ArwConnectLineWidth_Up,
         &G2DGroup::LineWidth},
        {w->FldPairLineWidth, &WinGraph2D::ArwPairLineWidth_Down, &WinGraph2D::ArwPairLineWidth_Up,
         &G2DGroup::PairLineWidth},
        {w->FldArrowLength, &WinGraph2D::ArwArrowLength_Down, &WinGraph2D::ArwArrowLength_Up,
         &G2DGroup::ArrowLength},
        {w->FldArrowWidth, &WinGraph2D::ArwArrowWidth_Down, &WinGraph2D::ArwArrowWidth_Up, &G2DGroup::ArrowWidth},
    };
    struct Step {
      // The arrows keep the field within 1 to 99: 98 stepped up twice stops at 99, 1 stepped down
      // stays, and 0 goes to 1 in either direction.
      const char* start;
      bool up;
      int times;
      const char* expect;
    } steps[] = {{"1", false, 1, "1"}, {"98", true, 2, "99"}, {"0", false, 1, "1"}, {"0", true, 1, "1"}};
    // The first round runs with no set at all: the fields must step on their own and nothing may
    // ask for a redraw. The set is dropped after that round.
    for (bool withSet : {false, true}) {
      if (withSet) {
        w->LstGraphSets_DropObject(QStringLiteral("0\t1"));
        Select(w, 0);
      }
      for (const Pair& p : pairs) {
        for (const Step& s : steps) {
          p.field->setText(QString::fromLatin1(s.start));
          w->ClrGraph->NeedsRedrawing = false;
          for (int i = 0; i < s.times; ++i) (w->*(s.up ? p.up : p.down))();
          QCOMPARE(p.field->text(), QString::fromLatin1(s.expect));
          // With a set selected the redraw is asked for even when the field stays at its bound, as
          // with 1 stepped down.
          QCOMPARE(w->ClrGraph->NeedsRedrawing, withSet);
          if (withSet) QCOMPARE(w->ClrGraph->DataGroups[0].*p.member, Platform::TextToNumber(p.field->text()));
        }
      }
    }
    // The marker size reaches every point of the set; the other set keeps its own.
    QCOMPARE(w->ClrGraph->DataGroups[0].Group[1].Size, 1.0);
    w->FldMarkerSize->setText(QStringLiteral("12"));
    w->ArwMarkerSize_Up();
    // The arrow starts from the text in the field, 12, and not from the 1 still stored in the set.
    QCOMPARE(w->ClrGraph->DataGroups[0].Group[1].Size, 13.0);
    Discard(c);
  }

  void typedValuesAndChecksGoToTheSelectedSetOnly() {
    WinCollection* c = Collection(2);
    WinGraph2D* w = Fresh();
    AppWindows::BringToFront(c);
    // Without a selected set the controls change only themselves.
    w->ChkConnect->setChecked(true);
    w->FldConnectLineWidth->setText(QStringLiteral("2.5"));
    // Setting the text stores nothing by itself. A typed value is taken when the field loses the
    // focus, so the handler is called as that event would.
    w->FldConnectLineWidth_LostFocus();
    w->LstGraphSets_DropObject(QStringLiteral("0"));
    w->LstGraphSets_DropObject(QStringLiteral("1"));
    QVERIFY(w->ClrGraph->DataGroups[1].Connect);  // a new set takes the page
    QCOMPARE(w->ClrGraph->DataGroups[1].LineWidth, 2.5);
    Select(w, 1);
    w->FldConnectLineWidth->setText(QStringLiteral("0.75"));
    w->FldConnectLineWidth_LostFocus();
    QCOMPARE(w->ClrGraph->DataGroups[1].LineWidth, 0.75);  // unrounded
    QCOMPARE(w->FldConnectLineWidth->text(), QStringLiteral("0.75"));
    w->FldMarkerSize->setText(QStringLiteral("4.5"));
    w->FldMarkerSize_LostFocus();
    // Like the arrows, a typed marker size goes into the points as well as the group.
    QCOMPARE(w->ClrGraph->DataGroups[1].Group[0].Size, 4.5);
    w->RdoMarker->setChecked(true);
    QVERIFY(w->ClrGraph->DataGroups[1].DrawWithGroupAttributes);
    w->RdoSpecimen->setChecked(true);
    QVERIFY(!w->ClrGraph->DataGroups[1].DrawWithGroupAttributes);
    w->ChkJoin->setChecked(true);
    w->ChkArrowHeads->setChecked(true);
    w->PopPairGroup->setCurrentIndex(1);  // the set itself may be chosen
    QVERIFY(w->ClrGraph->DataGroups[1].JoinEnds && w->ClrGraph->DataGroups[1].Arrows);
    QCOMPARE(w->ClrGraph->DataGroups[1].PairGroup, std::int64_t{1});
    // Set 0 was never selected while these controls changed, so none of the changes may be found
    // in it.
    QVERIFY(!w->ClrGraph->DataGroups[0].JoinEnds && !w->ClrGraph->DataGroups[0].Arrows);
    QCOMPARE(w->ClrGraph->DataGroups[0].PairGroup, std::int64_t{-1});
    // The title, with or without sets, when the field loses the focus.
    w->FldTitle->setText(QStringLiteral("Chroma plot"));
    // The window is not shown in this test and has no real focus to lose, so the event is sent by
    // hand.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w->FldTitle, &out);
    QCOMPARE(w->ClrGraph->TitleText, std::string("Chroma plot"));
    Discard(c);
  }

  void colourWellsStoreTheColourThePickerLeaves() {
    WinCollection* c = Collection(2);
    WinGraph2D* w = Fresh();
    AppWindows::BringToFront(c);
    RecordingDialogs dialogs;
    const QColor red(255, 0, 0), blue(0, 0, 255);
    // No set selected: only the well changes, and the next set takes it.
    dialogs.colorAnswers.push_back(red);
    // The queued answer must be there before the handler runs, because the picker is opened and
    // answered inside this call.
    QVERIFY(w->CSelMarker_MouseDown(0, 0));
    QCOMPARE(w->CSelMarker->Color(), red);
    QCOMPARE(dialogs.calls.back().text, QStringLiteral("Select the marker color"));
    w->LstGraphSets_DropObject(QStringLiteral("0\t1"));
    QCOMPARE(w->ClrGraph->DataGroups[0].FillColor, (Color{255, 0, 0}));
    Select(w, 0);
    // A well with its handler and the prompt its picker must show, so that a handler opening the
    // picker for another well is found out.
    struct Well {
      ColorSelector* well;
      bool (WinGraph2D::*handler)(int, int);
      const char* prompt;
    } wells[] = {
        {w->CSelMarkerOutline, &WinGraph2D::CSelMarkerOutline_MouseDown, "Select the marker outline color"},
        {w->CSelConnect, &WinGraph2D::CSelConnect_MouseDown, "Select the connection line color"},
        {w->CSelPair, &WinGraph2D::CSelPair_MouseDown, "Select the pair line color"},
        {w->CSelGrid, &WinGraph2D::CSelGrid_MouseDown, "Select the grid color"},
        {w->CSelBackground, &WinGraph2D::CSelBackground_MouseDown, "Select the background color"},
        {w->CSelLocus, &WinGraph2D::CSelLocus_MouseDown, "Select the spectral locus line color"},
    };
    for (const Well& k : wells) {
      dialogs.colorAnswers.push_back(blue);
      QVERIFY((w->*k.handler)(0, 0));
      QCOMPARE(dialogs.calls.back().text, QString::fromLatin1(k.prompt));
      QCOMPARE(k.well->Color(), blue);
      // Cancelled: the well keeps blue, which is stored again.
      dialogs.colorAnswers.push_back(QColor());
      QVERIFY((w->*k.handler)(0, 0));
      QCOMPARE(k.well->Color(), blue);
    }
    const Color b{0, 0, 255};
    const G2DGroup& g = w->ClrGraph->DataGroups[0];
    QCOMPARE(g.OutlineColor, b);
    // The outline colour is copied into every point of the set, as the marker size is.
    QCOMPARE(g.Group[1].OutlineColor, b);
    QCOMPARE(g.LineColor, b);
    QCOMPARE(g.PairLineColor, b);
    // The grid, axes and background colours belong to the graph as a whole and the locus colour to
    // the window's Locus settings, so these need no selected set.
    QCOMPARE(w->ClrGraph->GridLineColor, b);
    QCOMPARE(w->ClrGraph->AxesColor, b);
    QCOMPARE(w->ClrGraph->ScaleLineRectFillColor, b);
    QCOMPARE(w->Locus.LocusColor, b);
    // The marker colour picked at the start is still red: none of the six wells wrote into it.
    QCOMPARE(w->ClrGraph->DataGroups[0].FillColor, (Color{255, 0, 0}));
    // While the window fills its page the grid and background wells open no picker.
    w->Updating = true;
    const auto calls = dialogs.calls.size();
    w->CSelGrid_MouseDown(0, 0);
    w->CSelBackground_MouseDown(0, 0);
    QCOMPARE(dialogs.calls.size(), calls);
    w->Updating = false;
    Discard(c);
  }

  // A line's colour well shows the colour its lines are drawn in, from the
  // window's opening on: the spectral locus and the connecting lines of the
  // next set are drawn black, and the wells show black (they showed white).
  // A colour picked with no set selected goes to the next set's lines.
  void lineWellsShowTheColourTheirLinesAreDrawnIn() {
    WinCollection* c = Collection(3);
    struct Discarded {
      WinCollection* c;
      ~Discarded() { Discard(c); }
    } discarded{c};  // also when a check fails, for the tests after this one
    WinGraph2D* w = Fresh();
    AppWindows::BringToFront(c);
    RecordingDialogs dialogs;
    w->show();
    w->PopHAxis->setCurrentIndex(3);  // x, y: the locus has its points
    w->PopVAxis->setCurrentIndex(4);
    w->ChkShowLocus->setChecked(true);
    w->ChkConnect->setChecked(true);
    w->LstGraphSets_DropObject(QStringLiteral("0\t1\t2"));
    // What the well shows on the screen, in the middle of its colour.
    auto shown = [](ColorSelector* well) {
      // Reads a painted pixel and not Color(), so a well that holds one colour and paints another
      // does not pass.
      const QImage img = well->grab().toImage();
      return QColor(img.pixel(img.width() / 2, img.height() / 2));
    };
    auto drawn = [w](Color colour) {
      // A new sink for each call, as a composition adds to what the sink already holds. The lines
      // are counted by exact colour.
      RecordingSink sink;
      w->ClrGraph->Compose(sink);
      int lines = 0;
      for (const auto& s : sink.Of(RecordingSink::Kind::Line)) lines += s.colour == colour ? 1 : 0;
      return lines;
    };
    QCOMPARE(shown(w->CSelLocus), QColor(Qt::black));
    QCOMPARE(shown(w->CSelConnect), QColor(Qt::black));
    QCOMPARE(w->ClrGraph->Regions[0].LineColor, (Color{0, 0, 0}));
    QCOMPARE(w->ClrGraph->DataGroups[0].LineColor, (Color{0, 0, 0}));
    // Three points joined in a row make two lines. The locus adds many more, and a hundred of them
    // is enough to show that it is drawn in black as well.
    QVERIFY(drawn(Color{0, 0, 0}) >= 2 + 100);  // the set's two lines and the locus's
    // Picked with no set selected: the well shows it, and the next set's lines are drawn in it.
    w->LstGraphSets->clearSelection();
    // In Qt clearing the selection does not reset the current item, so both are dropped to leave
    // the window without a chosen set.
    w->LstGraphSets->setCurrentItem(nullptr);
    dialogs.colorAnswers.push_back(QColor(0, 160, 0));
    QVERIFY(w->CSelConnect_MouseDown(0, 0));
    QCOMPARE(shown(w->CSelConnect), QColor(0, 160, 0));
    w->LstGraphSets_DropObject(QStringLiteral("1\t2"));
    QCOMPARE(w->ClrGraph->DataGroups[1].LineColor, (Color{0, 160, 0}));
    // Two points make one connecting line, and the first set keeps its black.
    QCOMPARE(drawn(Color{0, 160, 0}), 1);
  }

  void drawnThroughTheRecordingSink() {
    WinCollection* c = Collection(2);
    WinGraph2D* w = Fresh();
    AppWindows::BringToFront(c);
    RecordingDialogs dialogs;
    w->LstGraphSets_DropObject(QStringLiteral("0\t1"));
    w->LstGraphSets_DropObject(QStringLiteral("1\t0"));
    // Both sets sit in view: the points are their own specimens' a*, b*; put them apart.
    w->ClrGraph->DataGroups[0].Group[0].X = -50;
    w->ClrGraph->DataGroups[0].Group[1].X = 50;
    w->ClrGraph->DataGroups[1].Group[0].X = -50;
    w->ClrGraph->DataGroups[1].Group[0].Y = 100;
    w->ClrGraph->DataGroups[1].Group[1].X = 50;
    w->ClrGraph->DataGroups[1].Group[1].Y = 100;
    Select(w, 0);
    w->RdoMarker->setChecked(true);
    dialogs.colorAnswers.push_back(QColor(255, 0, 0));
    w->CSelMarker_MouseDown(0, 0);
    dialogs.colorAnswers.push_back(QColor(0, 128, 0));
    w->CSelPair_MouseDown(0, 0);
    w->ChkPair->setChecked(true);
    w->PopPairGroup->setCurrentIndex(1);
    w->ChkArrowHeads->setChecked(true);
    RecordingSink sink;
    w->ClrGraph->Compose(sink);
    int redMarkers = 0;
    for (const auto& s : sink.Of(RecordingSink::Kind::Oval)) redMarkers += s.colour == Color{255, 0, 0} ? 1 : 0;
    // The group's marker colour is used for set 0 alone, which has two points. Set 1 still draws
    // in its specimens' own colours.
    QCOMPARE(redMarkers, 2);
    int pairLines = 0;
    for (const auto& s : sink.Of(RecordingSink::Kind::Line)) pairLines += s.colour == Color{0, 128, 0} ? 1 : 0;
    // Each set has two points, which gives two lines between the sets, and each line carries one
    // arrowhead in the same colour.
    QCOMPARE(pairLines, 2);
    int heads = 0;
    for (const auto& s : sink.Of(RecordingSink::Kind::Triangle)) heads += s.colour == Color{0, 128, 0} ? 1 : 0;
    QCOMPARE(heads, 2);
    Discard(c);
  }

  void locusSettings() {
    WinGraph2D* w = Fresh();
    w->ChkShowLocus->setChecked(true);
    // The region exists as soon as the box is checked, even on axes where it has no points, so its
    // settings have somewhere to go.
    QCOMPARE(w->ClrGraph->Regions.size(), std::size_t{1});
    QVERIFY(w->ClrGraph->Regions[0].Group.empty());  // a* / b*: no locus points
    w->PopHAxis->setCurrentIndex(3);
    w->PopVAxis->setCurrentIndex(4);
    // Changing the axes fills the region again at once. The box need not be unchecked and checked.
    QCOMPARE(w->ClrGraph->Regions[0].Group.size(), std::size_t{401});
    // The width: arrows bound their own direction, a typed value is stored truncated.
    struct Step {
      const char* text;
      int action;  // 0 typed and left, 1 up, -1 down
      const char* field;
      std::int64_t stored;
    } steps[] = {{"1", -1, "1", 1},  {"9", 1, "9", 9},   {"2.7", 0, "2.7", 2}, {"2.7", 1, "3", 3},
                 {"15", 0, "15", 15}, {"15", 1, "9", 9}, {"15", -1, "14", 14}, {"0", 0, "0", 0},
                 {"0", -1, "1", 1},   {"-4", 0, "-4", -4}, {"-4", 1, "-3", -3}};
    // Up stops at 9 and down at 1, but neither mends the other end: 15 down is 14 and -4 up is -3,
    // while 15 up drops to 9 and 0 down rises to 1. Typing has no bounds: 15 and -4 are stored as
    // they are, and 2.7 stays in the field while 2 is stored.
    for (const Step& s : steps) {
      w->FldLocusLineWidth->setText(QString::fromLatin1(s.text));
      if (s.action == 0) w->FldLocusLineWidth_LostFocus();
      if (s.action == 1) w->ArwLocusLineWidth_Up();
      if (s.action == -1) w->ArwLocusLineWidth_Down();
      QCOMPARE(w->FldLocusLineWidth->text(), QString::fromLatin1(s.field));
      QCOMPARE(w->Locus.LocusLineWidth, s.stored);
      QCOMPARE(w->ClrGraph->Regions[0].LineWidth, static_cast<double>(s.stored));
    }
    // The observer: redrawn at once while shown, kept for later while not.
    const double x31 = w->ClrGraph->Regions[0].Group[100].X;
    w->PopLocus->setCurrentIndex(1);
    QVERIFY(w->ClrGraph->Regions[0].Group[100].X != x31);
    w->ChkShowLocus->setChecked(false);
    QVERIFY(w->ClrGraph->Regions.empty());
    w->PopLocus->setCurrentIndex(0);
    // Choosing an observer while the locus is hidden must not bring a region back.
    QVERIFY(w->ClrGraph->Regions.empty());
    w->ChkShowLocus->setChecked(true);
    // An exact comparison is right here, as the same calculation with the same observer gives the
    // same value.
    QCOMPARE(w->ClrGraph->Regions[0].Group[100].X, x31);
    // The grid follows its box on both axes.
    w->ChkShowGrid->setChecked(true);
    QVERIFY(w->ClrGraph->ShowGridH && w->ClrGraph->ShowGridV);
  }

  void axisChoiceAppliesWithoutASelectedSet() {
    // Choosing x and y before any set exists puts them on the axes at once.
    WinGraph2D* w = Fresh();
    w->ChkShowLocus->setChecked(true);
    w->PopHAxis->setCurrentIndex(3);
    w->PopVAxis->setCurrentIndex(4);
    QCOMPARE(w->ClrGraph->ScaleLabelH, std::string("x"));
    QCOMPARE(w->ClrGraph->ScaleMaxH, 1.0);
    QCOMPARE(w->ClrGraph->ScaleLabelV, std::string("y"));
    QCOMPARE(w->ClrGraph->ScaleMaxV, 1.0);
    QCOMPARE(w->ClrGraph->TickMarkLabelFormatV, std::string("#.00"));
    QCOMPARE(w->ClrGraph->Regions[0].Group.size(), std::size_t{401});
    // And with sets, none selected: every point moves.
    WinCollection* c = Collection(2);
    AppWindows::BringToFront(c);
    w->LstGraphSets_DropObject(QStringLiteral("0\t1"));
    w->LstGraphSets->clearSelection();
    w->PopHAxis->setCurrentIndex(6);
    QCOMPARE(w->ClrGraph->DataGroups[0].Group[1].X, c->spec(1)->Lstar);
    // The vertical axis was left on y. Changing one axis recomputes the points without disturbing
    // the other coordinate.
    QCOMPARE(w->ClrGraph->DataGroups[0].Group[1].Y, c->spec(1)->yc);
    // "Specimen" clears a locus drawn before.
    w->PopHAxis->setCurrentIndex(48);
    QVERIFY(w->ClrGraph->Regions[0].Group.empty());
    // On this axis a point's value is its place in the set, counted from 0, so the second one
    // stands at 1.
    QCOMPARE(w->ClrGraph->DataGroups[0].Group[1].X, 1.0);
    Discard(c);
  }

  void menusResizeSaveAndPrint() {
    WinGraph2D* w = Fresh();
    w->Event_EnableMenuItems();
    QCOMPARE(w->FilePrint()->text(), QStringLiteral("Print Graph.."));
    for (QAction* a : {w->FilePrint(), w->FilePageSetup(), w->FileSaveGraph(), w->EditCopy(), w->EditPaste()})
      QVERIFY(a->isEnabled());
    QVERIFY(w->ImportPR655() != nullptr);
    w->close();
    // The menu bar is shared with the other windows, so closing this one must take back the text
    // it gave the print item.
    QCOMPARE(MenuBar1().Item(QStringLiteral("FilePrint"))->text(), QStringLiteral("Print.."));
    QVERIFY(WinGraph2D::Existing() == nullptr || !WinGraph2D::Existing()->isVisible());

    w = Fresh();
    w->show();
    // The width alone is changed. The height follows from the form's ratio.
    w->resize(1200, w->height());
    QCOMPARE(w->Content()->height(), 717);  // 1200 * 563 / 942, to the nearest pixel
    // The graph keeps its corner and takes up all the growth, 258 across and 154 down, which makes
    // it 785 by 681. The list beside it keeps its size.
    QCOMPARE(w->ClrGraph->geometry(), QRect(400, 20, 527 + 1200 - 942, 527 + 717 - 563));
    QCOMPARE(w->LstGraphSets->geometry(), QRect(10, 25, 170, 275));

    QTemporaryDir dir;
    RecordingDialogs dialogs;
    dialogs.saveAnswers.push_back(dir.filePath(QStringLiteral("graph.png")));
    QVERIFY(w->HandleMenuCommand(QStringLiteral("FileSaveGraph")));
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("graph.png"))));
    // The proposed name already carries the .png ending, so accepting it unchanged gives a file of
    // that format.
    QCOMPARE(dialogs.calls.front().name, QStringLiteral("Untitled Graph.png"));  // saves as proposed

    // No collection window: the window's own page setup serves.
    ScriptedPrintDialogs print;
    print.pdf = dir.filePath(QStringLiteral("graph.pdf"));
    GraphPrintDialogs* previous = GraphPrintDialogs::setInstance(&print);
    QVERIFY(App::GetFrontDocWindow() == nullptr);
    QVERIFY(w->_FilePageSetup_Action());
    QCOMPARE(print.setups, 1);
    // An accepted page setup is remembered in PrintSettings. That is what lets the print below go
    // ahead without asking for it again.
    QVERIFY(!w->PrintSettings.empty());
    QVERIFY(w->_FilePrint_Action());
    QCOMPARE(print.setups, 1);  // no second page setup
    QCOMPARE(print.prints, 1);
    QVERIFY(QFileInfo(print.pdf).size() > 0);
    GraphPrintDialogs::setInstance(previous);
  }
};

// Starts the application object and runs the private slots in order. The .moc file is included
// after it because a class with Q_OBJECT defined in a .cpp file needs its generated code in the
// same file.
QTEST_MAIN(WinGraph2DTest)
#include "win_graph2d_qtest.moc"
