// The colour values panels of a real collection window on the offscreen
// platform: selecting one, two and three rows in the list widget draws the
// one-specimen, differences and averages panels (read from the shapes the
// window records, not from pixels), fills or hides the measures box and the
// colour patch, and replots the spectrum graph.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QtTest>

#include "app/color_patch.h"
#include "app/list_copy_paste.h"
#include "collection/colour_values_panel.h"
#include "collection/win_collection.h"
#include "collection_support.h"
#include "graph/graph2d.h"
#include "platform/errors.h"
#include "platform/recording_dialogs.h"

namespace {

// The shapes of the last panel drawn: every panel starts with its background.
RecordingSink LastPanel(const RecordingSink& all) {
  RecordingSink last;
  for (const auto& s : all.shapes) {
    if (s.kind == RecordingSink::Kind::Rect) last.shapes.clear();
    last.shapes.push_back(s);
  }
  return last;
}

std::vector<std::string> BoldTexts(const RecordingSink& all) {
  const RecordingSink r = LastPanel(all);
  std::vector<std::string> out;
  for (const auto& t : r.Of(RecordingSink::Kind::Text))
    if (t.bold) out.push_back(t.text);
  return out;
}

bool HasText(const RecordingSink& all, const std::string& text) {
  const RecordingSink r = LastPanel(all);
  for (const auto& t : r.Of(RecordingSink::Kind::Text))
    if (t.text == text) return true;
  return false;
}

}  // namespace

class PanelsWindowTest : public QObject {
  Q_OBJECT
 private:
  WinCollection* w = nullptr;
  RecordingSink rec;
  RecordingDialogs* dialogs = nullptr;

  void Select(std::initializer_list<int> rows) {
    w->LstIdView->clearSelection();
    rec.shapes.clear();
    // Each row selected runs the dispatcher; the last panel drawn is the one shown.
    for (int r : rows) w->LstIdView->topLevelItem(r)->setSelected(true);
  }

 private slots:
  void initTestCase() { CollectionTest::InitColour(); }

  void init() {
    dialogs = new RecordingDialogs;
    w = new WinCollection();
    w->PanelShapeRecorder = &rec;
    for (int i = 0; i < 3; ++i) {
      Specimen s = CollectionTest::MakeReflective36("refl" + std::to_string(i));
      for (std::int64_t k = 0; k < s.NumData; ++k) s.DataOriginal(k) *= 0.5 + 0.2 * i;
      w->AddSpecimen(std::make_shared<Specimen>(s));
    }
    Specimen t = CollectionTest::MakeReflective36("trans");
    t.Type = 4;
    w->AddSpecimen(std::make_shared<Specimen>(t));
  }

  void cleanup() {
    w->ResetListModified();
    delete w;
    w = nullptr;
    delete dialogs;
    dialogs = nullptr;
  }

  void oneRowShowsItsColourValues() {
    Select({1});
    QVERIFY(!w->PicColor.isNull());
    const auto bold = BoldTexts(rec);
    QVERIFY(!bold.empty());
    QCOMPARE(bold.front(), std::string("Colorimetry"));
    QVERIFY(std::find(bold.begin(), bold.end(), "CIE XYZ") != bold.end());
    QVERIFY(std::find(bold.begin(), bold.end(), "Status T") != bold.end());
    QVERIFY(w->GrpDifferences->isHidden());
    QCOMPARE(w->SpectrumGraph->DataGroups.size(), std::size_t(1));
    QCOMPARE(w->SpectrumGraph->TitleText, std::string("refl1"));
    QVERIFY(!w->Selection_In_Progress);
  }

  void twoRowsShowTheirDifferences() {
    Select({2, 0});
    const auto bold = BoldTexts(rec);
    QVERIFY(!bold.empty());
    QCOMPARE(bold.front(), std::string("Colorimetric Differences"));
    QVERIFY(std::find(bold.begin(), bold.end(), "\xCE\x94Status V") != bold.end());
    QVERIFY(!w->GrpDifferences->isHidden());
    // A real difference between the two spectra.
    QVERIFY(w->LbldEab->text() != QStringLiteral("n/a"));
    QVERIFY(w->LbldEab->text().toDouble() > 0);
    QVERIFY(w->LblRMSE->text().toDouble() > 0);
    // The upper row is the reference whatever the order of selecting.
    QCOMPARE(w->ColorPatch1->RefSpecimen.get(), w->spec(0).get());
    QCOMPARE(w->ColorPatch1->TestSpecimen.get(), w->spec(2).get());
    QCOMPARE(w->ColorPatch1->NumColorsToShow, std::int64_t(2));
    QCOMPARE(w->SpectrumGraph->DataGroups.size(), std::size_t(2));
    QVERIFY(w->SpectrumGraph->ShowLegend);
    QVERIFY(!w->Selection_In_Progress);
  }

  void twoRowsOfDifferentTypesAreNotCompared() {
    Select({0, 3});
    QVERIFY(HasText(rec, "Specimens of different types cannot be compared."));
    QCOMPARE(BoldTexts(rec).size(), std::size_t(1));  // the title alone
    // No zeros, which would read as two identical colours.
    for (QLabel* l : {w->LbldEab, w->LbldE2000, w->LbldE94, w->LbldECMC, w->LblRMSE})
      QCOMPARE(l->text(), QStringLiteral("n/a"));
  }

  void threeRowsShowTheirMeans() {
    Select({0, 1, 2});
    const auto bold = BoldTexts(rec);
    QVERIFY(!bold.empty());
    QCOMPARE(bold.front(), std::string("Colorimetric Averages"));
    QVERIFY(std::find(bold.begin(), bold.end(), "\xCE\xBCStatus V") != bold.end());
    QVERIFY(w->GrpDifferences->isHidden());
    QVERIFY(w->FldIdentifier1->isHidden());
    QCOMPARE(w->SpectrumGraph->DataGroups.size(), std::size_t(3));
    QVERIFY(!w->Selection_In_Progress);
  }

  // Every panel paints on the window's own colour, the content area's 204 grey.
  void panelsPaintOnTheWindowColour() {
    for (std::initializer_list<int> rows : {std::initializer_list<int>{1}, {2, 0}, {0, 1, 2}}) {
      w->LstIdView->clearSelection();
      Select(rows);
      const QImage& pic = w->PicColor;
      QVERIFY(!pic.isNull());
      QCOMPARE(QColor(pic.pixel(pic.width() - 1, pic.height() - 1)), QColor(204, 204, 204));
    }
  }

  void aFailedReadingClearsTheSelectionFlag() {
    Select({0, 1});
    rec.shapes.clear();
    // A hidden index naming no specimen: the panel fails, the metadata
    // fields must not stay deaf.
    w->LstId.SetCell(1, w->LstId.ColumnCount() - 1, "99");
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, w->ShowDifferences());
    QVERIFY(!w->Selection_In_Progress);
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, w->ShowAverages());
    QVERIFY(!w->Selection_In_Progress);
    QVERIFY(rec.shapes.empty());
    w->LstId.SetCell(1, w->LstId.ColumnCount() - 1, "1");
  }
};

QTEST_MAIN(PanelsWindowTest)
#include "panels_qtest.moc"
