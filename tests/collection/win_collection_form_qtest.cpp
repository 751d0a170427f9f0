// The collection window's form and handlers on the offscreen platform: the
// design rectangles and their anchors, the selection dispatcher's table, the
// page and edit-mode table, metadata edits reaching every selected specimen
// (and only edits), the type popup, the delete key, drops between windows,
// the close prompt, Save As by extension and the menu enabling.
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "app/app.h"
#include "app/app_qt.h"
#include "platform/spell_text_edit.h"
#include "app/color_patch.h"
#include "app/list_copy_paste.h"
#include "app/menu_bar.h"
#include "app/shared_controls.h"
#include "collection/color_values_canvas.h"
#include "collection/win_collection.h"
#include "graph/graph2d.h"
#include "collection_support.h"
#include "measure/win_meas_chart_refl.h"
#include "measure/win_meas_spec_emis.h"
#include "platform/multi_column_list.h"
#include "platform/recording_dialogs.h"

namespace {

std::shared_ptr<Specimen> Refl(const std::string& id) {
  return std::make_shared<Specimen>(CollectionTest::MakeReflective36(id));
}

WinCollection* WindowWith(std::initializer_list<const char*> ids) {
  auto* w = new WinCollection();
  for (const char* id : ids) w->AddSpecimen(Refl(id));
  return w;
}

void Select(WinCollection* w, std::initializer_list<int> rows) {
  std::vector<bool> sel(static_cast<std::size_t>(w->LstId.RowCount()), false);
  for (int r : rows) sel[static_cast<std::size_t>(r)] = true;
  w->LstId.SetSelection(sel);
}

void Discard(WinCollection* w) {
  w->ResetListModified();
  delete w;
}

}  // namespace

class WinCollectionFormTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    CollectionTest::InitColour();
    AppWindows::Install();
  }

  void designRectanglesFollowTheirAnchors() {
    RecordingDialogs dialogs;
    auto* w = new WinCollection();
    QWidget* content = w->centralWidget();
    QCOMPARE(content->minimumSize(), QSize(910, 720));
    QCOMPARE(w->PagePanel1->currentIndex(), 1);
    QVERIFY(w->FldDescription->isHidden());
    QCOMPARE(w->findChild<QWidget*>(QStringLiteral("CanBtnInspector")), static_cast<QWidget*>(w->CanBtnInspector));
    QCOMPARE(w->ScrollBar1->maximum(), 196);
    QCOMPARE(w->LstIdView->columnCount(), 3);
    QVERIFY(w->LstIdView->isColumnHidden(2));
    QCOMPARE(w->LstIdView->headerItem()->text(1), QStringLiteral("ID1"));

    content->resize(1010, 916);
    QCOMPARE(w->CanBtnInspector->geometry(), QRect(864, 0, 26, 26));
    QCOMPARE(w->Rectangle37->width(), 1010);
    QCOMPARE(w->PagePanel1->geometry(), QRect(322, 295, 396, 609));
    QCOMPARE(w->LstIdView->geometry(), QRect(10, 110, 300, 766));
    QCOMPARE(w->SpectrumGraph->geometry(), QRect(508, 45, 484, 200));
    QCOMPARE(w->BtnAddSpecimen->geometry(), QRect(288, 884, 22, 20));
    // The identifier bar's frame goes with its field, so no empty frame is
    // left over the widened list.
    QCOMPARE(w->Line1->x(), 320);
    QCOMPARE(w->Line1->x() + 4, w->FldIdentifier1->x());
    // A page control given in window coordinates lands at its place inside the panel.
    QCOMPARE(w->CanColorimetry->mapTo(content, QPoint(0, 0)), QPoint(324, 300));
    QCOMPARE(w->CanColorimetry->height(), 600);
    w->Event_Resizing();
    QCOMPARE(w->ScrollBar1->maximum(), 0);
    QVERIFY(w->ScrollBar1->isHidden());
    content->resize(910, 720);
    w->Event_Resizing();
    QCOMPARE(w->ScrollBar1->maximum(), 196);
    QVERIFY(!w->ScrollBar1->isHidden());
    delete w;
  }

  void dispatcherShowsOneTwoOrMore() {
    RecordingDialogs dialogs;
    WinCollection* w = WindowWith({"a", "b", "c", "d"});
    // No row selected: the last row becomes the selection.
    w->DeselectAll();
    w->UpdateList();
    QCOMPARE(w->LstId.SelCount(), std::int64_t(1));
    QVERIFY(w->LstId.Selected(3));
    QCOMPARE(w->FldIdentifier1->text(), QStringLiteral("d"));
    struct {
      std::initializer_list<int> rows;
      bool average, patch, identifier;
      std::int64_t colours;
    } table[] = {{{1}, false, true, true, 1}, {{0, 2}, true, true, false, 2}, {{0, 1, 2}, true, false, false, 2},
                 {{3}, false, true, true, 1}};
    for (const auto& t : table) {
      Select(w, t.rows);
      QCOMPARE(!w->BtnAppendAverage->isHidden(), t.average);
      QCOMPARE(!w->ColorPatch1->isHidden(), t.patch);
      QCOMPARE(!w->FldIdentifier1->isHidden(), t.identifier);
      if (t.patch) QCOMPARE(w->ColorPatch1->NumColorsToShow, t.colours);
    }
    // Two rows: the upper row is the reference, also after a re-sort.
    Select(w, {0, 2});
    QCOMPARE(w->ColorPatch1->RefSpecimen->Id1, std::string("a"));
    w->LstId_SortColumn(1, false);  // d c b a
    w->UpdateList();
    QCOMPARE(w->ColorPatch1->RefSpecimen->Id1, std::string("c"));
    QVERIFY(w->ListModified);
    // UpdateInProgress: nothing changes.
    w->UpdateInProgress = true;
    Select(w, {0});
    QVERIFY(!w->BtnAppendAverage->isHidden());
    w->UpdateInProgress = false;
    Discard(w);
  }

  void pagesAndEditMode() {
    RecordingDialogs dialogs;
    auto* w = new WinCollection();
    w->CanBtnEdit_Action();
    QVERIFY(w->ToolEditValue);
    QCOMPARE(w->PagePanel1->currentIndex(), 4);
    QVERIFY(!w->FldDescription->isHidden());
    QVERIFY(!w->FldIdentifier1->isReadOnly());
    // The description and the acquisition notes mark misspelt words.
    QVERIFY(qobject_cast<Platform::SpellTextEdit*>(w->FldDescription));
    QVERIFY(qobject_cast<Platform::SpellTextEdit*>(w->FldAcquireNotes));
    w->CanBtnMeasurement_Action();
    QCOMPARE(w->PagePanel1->currentIndex(), 5);
    w->CanBtnColorimetry_Action();
    QCOMPARE(w->PagePanel1->currentIndex(), 3);
    w->CanBtnEdit_Action();
    QCOMPARE(w->PagePanel1->currentIndex(), 3);
    QVERIFY(w->FldDescription->isHidden());
    QVERIFY(!w->ListModified);  // leaving the edit mode with no rows marks nothing
    w->AddSpecimen(Refl("a"));
    w->ResetListModified();
    w->CanBtnSpecimen_Action();
    w->CanBtnEdit_Action();
    w->CanBtnEdit_Action();
    QCOMPARE(w->PagePanel1->currentIndex(), 1);
    QVERIFY(w->ListModified);
    Discard(w);
  }

  // A notes area always has its vertical scroll bar and shows its selection
  // only while it has the focus: the collection window's measurement notes,
  // and the notes areas of the measurement windows.
  void notesHideTheirSelectionWithoutFocus_data() {
    QTest::addColumn<int>("window");
    QTest::newRow("collection window, measurement notes") << 0;
    QTest::newRow("light measurement window, acquisition notes") << 1;
    QTest::newRow("reflective chart window, comments") << 2;
  }
  void notesHideTheirSelectionWithoutFocus() {
    QFETCH(int, window);
    RecordingDialogs dialogs;
    QWidget* w = nullptr;
    QPlainTextEdit* notes = nullptr;
    QWidget* elsewhere = nullptr;  // a field of the same window
    if (window == 0) {
      auto* c = new WinCollection();
      c->CanBtnEdit_Action();
      c->CanBtnMeasurement_Action();
      w = c;
      notes = c->FldAcquireNotes;
      elsewhere = c->FldInstrument;
    } else if (window == 1) {
      auto* m = WinMeasSpecEmis::Instance();
      w = m;
      notes = m->FldAcquireNotes;
      elsewhere = m->FldMaterial;
    } else {
      auto* m = WinMeasChartRefl::Instance();
      w = m;
      notes = m->FldInfoNotes;
      elsewhere = m->FldMaterial;
    }
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(notes->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    notes->setPlainText(QStringLiteral("Measured twice under the hood"));
    notes->setFocus();
    notes->selectAll();
    const QRgb highlight = notes->palette().color(QPalette::Active, QPalette::Highlight).rgb();
    auto highlighted = [&] {
      const QImage img = notes->viewport()->grab().toImage();
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
          if ((img.pixel(x, y) & 0xFFFFFF) == (highlight & 0xFFFFFF)) return true;
      return false;
    };
    QVERIFY(notes->hasFocus());
    QVERIFY(highlighted());
    elsewhere->setFocus();
    QVERIFY(!notes->hasFocus());
    QVERIFY(notes->textCursor().hasSelection());
    QVERIFY(!highlighted());
    if (auto* c = qobject_cast<WinCollection*>(w)) {
      Discard(c);
    } else {
      w->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  // The specimen list shows a focus ring while it has the keyboard focus,
  // and only then.
  void specimenListShowsItsFocusRing() {
    WinCollection* w = WindowWith({"a", "b"});
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    MultiColumnList* list = w->LstIdView;
    const QRgb ring = list->palette().color(QPalette::Active, QPalette::Highlight).rgb() & 0xFFFFFF;
    // The ring colour on each side of the list's frame.
    auto ringed = [&] {
      const QImage img = list->grab().toImage();
      const int midX = img.width() / 2, midY = img.height() / 2;
      const QPoint sides[4] = {{0, midY}, {img.width() - 1, midY}, {midX, 0}, {midX, img.height() - 1}};
      for (const QPoint& p : sides)
        if ((img.pixel(p) & 0xFFFFFF) != ring) return false;
      return true;
    };
    w->FldIdentifier1->setFocus();
    QVERIFY(!list->hasFocus());
    QVERIFY(!ringed());
    list->setFocus(Qt::TabFocusReason);
    QVERIFY(list->hasFocus());
    QVERIFY(ringed());
    Discard(w);
  }

  // Tabbing onto the spectrum graph releases the Tab key over it: a key that
  // leaves the magnification at 1 shows no scroll bar, however often the
  // graph is drawn again.
  void tabOntoTheSpectrumGraphShowsNoScrollBar() {
    WinCollection* w = WindowWith({"a", "b"});
    Select(w, {0});
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    QWidget* canvas = w->SpectrumGraph->findChild<QWidget*>(QStringLiteral("CanGraph"));
    QVERIFY(canvas);
    auto barShown = [&] {
      for (QScrollBar* bar : w->SpectrumGraph->findChildren<QScrollBar*>())
        if (bar->isVisibleTo(w->SpectrumGraph)) return true;
      return false;
    };
    QCoreApplication::processEvents();
    QVERIFY(!barShown());
    canvas->setFocus(Qt::TabFocusReason);
    QVERIFY(w->SpectrumGraph->GraphHasFocus);
    QTest::keyRelease(canvas, Qt::Key_Tab);
    for (int i = 0; i < 2; ++i) {
      w->update();
      w->SpectrumGraph->NeedsRedrawing = true;
      w->SpectrumGraph->repaint();
      canvas->repaint();
      QCoreApplication::processEvents();
      QVERIFY(!barShown());
    }
    QCOMPARE(w->SpectrumGraph->MagV, 1.0);
    // Zoomed in, the bar is there to pan with; back at 1 it goes again.
    QTest::keyRelease(canvas, Qt::Key_Plus, Qt::ControlModifier);
    canvas->repaint();
    QVERIFY(barShown());
    QTest::keyRelease(canvas, Qt::Key_0, Qt::ControlModifier);
    canvas->repaint();
    QVERIFY(!barShown());
    Discard(w);
  }

  void editsReachEverySelectedSpecimenAndOnlyEdits() {
    RecordingDialogs dialogs;
    WinCollection* w = WindowWith({"a", "b", "c", "d"});
    w->LstId_SortColumn(1, false);  // d c b a
    Select(w, {0, 1, 2});
    w->ResetListModified();
    w->FldMaterial->setText(QStringLiteral("paper"));  // view mode: stored nowhere
    QVERIFY(!w->ListModified);
    w->CanBtnEdit_Action();
    w->FldMaterial->setText(QStringLiteral("card"));
    for (int k : {1, 2, 3}) QCOMPARE(w->spec(k)->Material, std::string("card"));
    QVERIFY(w->spec(0)->Material != "card");
    QCOMPARE(w->TxtMaterial->text(), QStringLiteral("card"));
    w->FldIdentifier1->setText(QStringLiteral("id"));
    QCOMPARE(w->LstId.Cell(0, 1), std::string("id"));
    QCOMPARE(w->LstId.Cell(3, 1), std::string("a"));
    w->FldNMeasure->setText(QStringLiteral("3.9"));
    QCOMPARE(w->spec(3)->NMeasurements, std::int64_t(3));
    // Filling the controls for a shown specimen writes nothing back, not even
    // the count or the type, with several rows selected.
    w->spec(0)->NMeasurements = 7;
    w->spec(0)->Type = 4;
    w->LstId.SetListIndex(3);  // shows a
    Select(w, {0, 1, 2, 3});
    {
      FlagScope filling(w->Selection_In_Progress, true);
      w->FldNMeasure->setText(QStringLiteral("7"));
      w->PopType->setCurrentIndex(4);
    }
    QCOMPARE(w->spec(1)->NMeasurements, std::int64_t(3));
    QCOMPARE(w->spec(1)->Type, std::int64_t(3));
    // The user's choice of type reaches every selected specimen.
    w->PopType->setCurrentIndex(2);
    for (int k = 0; k < 4; ++k) QCOMPARE(w->spec(k)->Type, std::int64_t(2));
    QCOMPARE(w->TxtType->text(), QStringLiteral("Observer"));
    // A rejected date empties the field and says so once.
    w->FldProdDate->setText(QStringLiteral("2020/01/15"));
    w->FldProdDate_LostFocus();
    QTRY_COMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0], QStringLiteral("Could not convert the text to a valid date."));
    QVERIFY(w->FldProdDate->text().isEmpty());
    w->FldProdDate->setText(QStringLiteral("2020-1-5"));
    w->FldProdDate_LostFocus();
    QCOMPARE(w->FldProdDate->text(), QStringLiteral("2020-01-05"));
    QCOMPARE(w->spec(2)->ProductionDate, std::string("2020-01-05"));
    Discard(w);
  }

  void deleteKeyAsksFirst() {
    RecordingDialogs dialogs;
    WinCollection* w = WindowWith({"a", "b", "c"});
    Select(w, {0});
    QVERIFY(!w->LstId_KeyDown(Qt::Key_U));
    QVERIFY(w->LstId_KeyDown(Qt::Key_Delete));  // no answer: cancelled
    QCOMPARE(w->LstId.RowCount(), std::int64_t(3));
    dialogs.questionAnswers.push_back(DialogButton::Action);
    QVERIFY(w->LstId_KeyDown(Qt::Key_Backspace));
    QCOMPARE(w->LstIdView->topLevelItemCount(), 2);
    QCOMPARE(w->TxtTotalSpecimens->text(), QStringLiteral("2 specimens"));
    QVERIFY(w->LstIdView->topLevelItem(1)->isSelected());
    QCOMPARE(dialogs.calls.back().buttons, (QStringList{QStringLiteral("Delete"), QStringLiteral("Cancel")}));
    Discard(w);
  }

  // A rename in edit mode reaches every view that names the specimen: the
  // list, the title the spectrum graph draws, and the names of both graphs'
  // points.
  void aRenameReachesTheGraphsThatNameTheSpecimen() {
    RecordingDialogs dialogs;
    WinCollection* w = WindowWith({"a", "b"});
    w->spec(1)->Type = 3;  // on the a*b* graph as well
    w->resize(1000, 700);
    Select(w, {1});
    w->CanBtnEdit_Action();
    w->FldIdentifier1->setText(QStringLiteral("renamed"));
    QCOMPARE(w->LstId.Cell(1, 1), std::string("renamed"));
    auto drawn = [](Graph2D* g) {
      g->grab();
      QStringList texts;
      for (const Graph2D::ShownText& t : g->ShownTexts) texts << t.text;
      return texts;
    };
    const QStringList spectrum = drawn(w->SpectrumGraph);
    QVERIFY2(spectrum.contains(QStringLiteral("renamed")), qPrintable(spectrum.join(QLatin1Char('|'))));
    QVERIFY(!spectrum.contains(QStringLiteral("b")));
    for (const Graph2D* g : {w->SpectrumGraph, w->GraphChromaticity}) {
      std::size_t named = 0;
      for (const G2DGroup& group : g->DataGroups) {
        for (const G2DPoint& p : group.Group) {
          QCOMPARE(p.Name, std::string("renamed"));
          ++named;
        }
      }
      QVERIFY(named > 0);
    }
    Discard(w);
  }

  // A specimen named with 5,000 characters, in one word and in words: the
  // spectrum graph on screen keeps a title, one line or more above its
  // frame, at a legible size, the name's start shortened with "…".
  void aVeryLongNameKeepsATitleOnTheSpectrumGraph_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("one word") << QString(5000, QLatin1Char('W'));
    QString words;
    while (words.size() < 5000) words += QStringLiteral("Tile%1 ").arg(words.size());
    QTest::newRow("words") << words.left(5000);
  }
  void aVeryLongNameKeepsATitleOnTheSpectrumGraph() {
    QFETCH(QString, name);
    RecordingDialogs dialogs;
    auto* w = new WinCollection();
    w->AddSpecimen(Refl(name.toStdString()));
    w->resize(1000, 700);
    Select(w, {0});
    Graph2D* g = w->SpectrumGraph;
    QCOMPARE(g->TitleText, name.toStdString());
    g->grab();
    QStringList title;
    for (const Graph2D::ShownText& t : g->ShownTexts) {
      if (!name.startsWith(t.text.left(4))) continue;  // the axes' texts
      title << t.text;
      QVERIFY2(t.pixelSize >= Graph2D::kLegiblePixels, qPrintable(QString::number(t.pixelSize)));
      QVERIFY2(t.box.left() >= 0 && t.box.right() <= g->width(), qPrintable(t.text));
    }
    QVERIFY(!title.isEmpty());
    const QString shown = title.join(QLatin1Char(' '));
    QVERIFY2(shown.endsWith(QChar(0x2026)) && name.startsWith(shown.chopped(1)) && shown.size() > 20,
             qPrintable(shown));
    Discard(w);
  }

  // Deleting every specimen, whatever was selected before (one, two, many):
  // the graphs and panels show what is selected, which is nothing.
  void deletingSpecimensShowsOnlyWhatIsSelected() {
    RecordingDialogs dialogs;
    auto points = [](const Graph2D* g) {
      std::size_t n = 0;
      for (const G2DGroup& group : g->DataGroups) n += group.Group.size();
      return n;
    };
    for (const std::initializer_list<int> shown : {std::initializer_list<int>{1}, {0, 2}, {0, 1, 2}}) {
      WinCollection* w = WindowWith({"a", "b", "c"});
      for (Specimen* s : {w->spec(0).get(), w->spec(1).get(), w->spec(2).get()}) s->Type = 3;  // on the a*b* graph
      Select(w, shown);
      QVERIFY(points(w->SpectrumGraph) > 0);
      QVERIFY(points(w->GraphChromaticity) > 0);
      Select(w, {0, 1, 2});
      dialogs.questionAnswers.push_back(DialogButton::Action);
      QVERIFY(w->LstId_KeyDown(Qt::Key_Delete));
      QCOMPARE(w->LstId.RowCount(), std::int64_t(0));
      QCOMPARE(points(w->SpectrumGraph), std::size_t{0});
      QCOMPARE(points(w->GraphChromaticity), std::size_t{0});
      QVERIFY(w->BtnAppendAverage->isHidden());
      QCOMPARE(w->ColorPatch1->NumColorsToShow, std::int64_t{0});
      QVERIFY(!w->GrpDifferences || w->GrpDifferences->isHidden());
      Discard(w);
    }
    // Deleting some of them: the one row left selected is what is shown,
    // without the averages' button of the rows that went.
    WinCollection* w = WindowWith({"a", "b", "c", "d"});
    Select(w, {0, 1, 2});
    QVERIFY(!w->BtnAppendAverage->isHidden());
    dialogs.questionAnswers.push_back(DialogButton::Action);
    QVERIFY(w->LstId_KeyDown(Qt::Key_Delete));
    QCOMPARE(w->LstId.SelCount(), std::int64_t(1));
    QVERIFY(points(w->SpectrumGraph) > 0);
    QVERIFY(w->BtnAppendAverage->isHidden());
    QCOMPARE(w->ColorPatch1->NumColorsToShow, std::int64_t{1});
    QCOMPARE(w->ColorPatch1->RefSpecimen->Id1, std::string("d"));
    Discard(w);
  }

  void dropsAddCopiesAndRefuseForeignText() {
    RecordingDialogs dialogs;
    WinCollection* a = WindowWith({"a0", "a1", "a2"});
    a->setWindowTitle(QStringLiteral("A[*]"));
    WinCollection* b = WindowWith({"b0"});
    b->setWindowTitle(QStringLiteral("B[*]"));
    // The windows' own activations first (a progress window lets them run),
    // then A in front, as the drag from it makes it.
    QCoreApplication::processEvents();
    AppWindows::BringToFront(a);
    QCOMPARE(App::GetFrontDocWindow(), a);
    b->ResetListModified();
    for (const char* bad : {"-1", "3", "x", "1\t99999999999999999999"}) b->LstId_DropObject(QString::fromLatin1(bad));
    QCOMPARE(b->LstId.RowCount(), std::int64_t(1));
    QVERIFY(!b->ListModified);
    b->LstId_DropObject(QStringLiteral("2\t0"));
    QCOMPARE(b->LstId.RowCount(), std::int64_t(3));
    QCOMPARE(b->LstId.Cell(1, 1), std::string("a2"));
    QCOMPARE(b->LstId.Cell(2, 1), std::string("a0"));
    QVERIFY(b->spec(1).get() != a->spec(2).get());  // a copy, not the other window's object
    QVERIFY(b->LstId.Selected(2) && b->LstId.SelCount() == 1);
    QVERIFY(b->ListModified);
    // A window's own rows dropped on itself change nothing.
    a->ResetListModified();
    a->LstId_DropObject(QStringLiteral("0"));
    QCOMPARE(a->LstId.RowCount(), std::int64_t(3));
    Discard(a);
    Discard(b);
  }

  // The close prompt's Cancel, and its Save... when the file dialog is
  // cancelled or the save fails, keep the window open with its work still
  // marked unsaved; only Do Not Save lets it go.
  void closePromptKeepsUnsavedWork() {
    RecordingDialogs dialogs;
    QTemporaryDir dir;
    QPointer<WinCollection> w = WindowWith({"a"});
    dialogs.questionAnswers.push_back(DialogButton::Cancel);
    QVERIFY(!w->close());
    dialogs.questionAnswers.push_back(DialogButton::Action);  // Save..., then the file dialog is cancelled
    QVERIFY(!w->close());
    QVERIFY(w->ListModified);
    QVERIFY(dialogs.messages.isEmpty());
    // Save..., into a folder that is not there: the save says it failed.
    dialogs.questionAnswers.push_back(DialogButton::Action);
    dialogs.saveAnswers.push_back(dir.filePath(QStringLiteral("missing/a.quorvel")));
    QVERIFY(!w->close());
    QVERIFY(w && w->isVisible());
    QVERIFY(w->ListModified);
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(dialogs.calls[0].text.startsWith(QStringLiteral("Do you want to save the changes you made in the collection")));
    dialogs.questionAnswers.push_back(DialogButton::Alternate);
    QVERIFY(w->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w.isNull());
  }

  void saveAsWithAnUnknownExtensionSavesNothing() {
    RecordingDialogs dialogs;
    QTemporaryDir dir;
    WinCollection* w = WindowWith({"a"});
    dialogs.saveAnswers.push_back(dir.filePath(QStringLiteral("a.txt")));
    QVERIFY(w->_FileSaveAs_Action());
    QVERIFY(w->ListModified);
    QVERIFY(!w->EnableSave);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("a.txt"))));
    QCOMPARE(dialogs.messages.size(), 1);
    Discard(w);
  }

  void menuEnabling() {
    RecordingDialogs dialogs;
    auto* w = new WinCollection();
    w->Event_EnableMenuItems();
    QVERIFY(!w->MenuItem(QStringLiteral("FileSave"))->isEnabled());
    QVERIFY(!w->MenuItem(QStringLiteral("FileSaveAs"))->isEnabled());
    QVERIFY(!w->MenuItem(QStringLiteral("EditCopy"))->isEnabled());
    QVERIFY(w->MenuItem(QStringLiteral("EditPaste"))->isEnabled());
    QVERIFY(!w->FileCreateReport()->isEnabled());
    QCOMPARE(w->ImportFileItem()->text(), QStringLiteral("File..."));
    QVERIFY(w->FileMenu() != nullptr);
    auto* other = new WinCollection();
    QCOMPARE(other->FileSave(), w->FileSave());  // one shared menu bar
    delete other;
    w->SetListModified();
    w->Event_EnableMenuItems();
    QVERIFY(w->MenuItem(QStringLiteral("FileSaveAs"))->isEnabled());
    QVERIFY(w->MenuItem(QStringLiteral("FileExport"))->isEnabled());
    QVERIFY(!w->MenuItem(QStringLiteral("FileSave"))->isEnabled());
    Discard(w);
  }
};

QTEST_MAIN(WinCollectionFormTest)
#include "win_collection_form_qtest.moc"
