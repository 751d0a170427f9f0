// The difference window on the offscreen platform: the form as it opens,
// drops from a collection window, the widget lists following the model (the
// painted "P/F" column among them), the user's selection reaching the panel,
// Backspace, menu enabling, resizing, and the single instance's life.
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QtTest>
#include <bit>
#include <set>

#include "app/app.h"
#include "app/app_qt.h"
#include "app/color_patch.h"
#include "app/list_copy_paste.h"
#include "app/menu_bar.h"
#include "app/window_links.h"
#include "collection/colour_setup.h"
#include "collection/win_collection.h"
#include "difference/win_difference.h"
#include "graph/graph2d.h"
#include "graph/graph_shapes.h"
#include "platform/form_fit.h"
#include "platform/number_format.h"
#include "platform/recording_dialogs.h"
#include "difference_support.h"
#include "drawn_text.h"

namespace {

using DifferenceTest::Flat;

void CloseDifference() {
  if (WinDifference* w = WinDifference::Existing()) {
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The row clicked, as the user selects it.
void Click(QTreeWidget* list, int row) {
  list->setCurrentItem(list->topLevelItem(row), 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// The heights at which the difference graph draws its curve, in the curve's
// own colour (the axes and frame are black).
std::set<double> CurveHeights(WinDifference* w) {
  RecordingSink drawn;
  w->DiffGraph->Compose(drawn);
  std::set<double> heights;
  for (const RecordingSink::Shape& l : drawn.Of(RecordingSink::Kind::Line))
    if (l.colour == w->LineColor) heights.insert({l.a[1], l.a[3]});
  return heights;
}

// A red and a purplish red (its blue end raised): hues either side of 0° in
// CIELUV and CIECAM02 alike under D65 and the 2° observer.
Specimen RedOf(const std::string& id, double blue) {
  Specimen s = Flat(id, 3, 0.3);
  for (int i = 0; i < 41; ++i) {
    const int nm = 380 + 10 * i;
    if (nm >= 600) s.DataOriginal(i) += 0.3;
    if (nm <= 460) s.DataOriginal(i) += blue;
  }
  return s;
}

// The value the collection panel draws just right of its caption `caption`
// in the section headed `heading` (captions end where their values begin, 2
// pixels on), or "<none>".
std::string PanelValue(const RecordingSink& r, const std::string& heading, const std::string& caption) {
  const auto texts = r.Of(RecordingSink::Kind::Text);
  double top = -1, next = 1e9;
  for (const auto& t : texts)
    if (t.bold && t.text == heading) top = t.a[1];
  for (const auto& t : texts)
    if (t.bold && t.a[1] > top && t.a[1] < next) next = t.a[1];
  for (const auto& c : texts) {
    if (c.bold || c.text != caption || c.a[1] <= top || c.a[1] >= next) continue;
    for (const auto& v : texts)
      if (!v.bold && v.h == TextHAlign::Left && v.a[0] == c.a[0] + 2 && v.a[1] == c.a[1]) return v.text;
  }
  return "<none>";
}

}  // namespace

class WinDifferenceTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { CollectionTest::InitColour(); }
  void cleanup() { CloseDifference(); }

  void opensEmptyWithItsCaptions() {
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    auto* w = static_cast<WinDifference*>(WindowLinks::WinDifference());
    QVERIFY(w);
    QCOMPARE(WinDifference::Instance(), w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Difference"));
    QCOMPARE(w->LblNRefSpecimens->text(), QStringLiteral("0 specimens"));
    QCOMPARE(w->LblNTestSpecimens->text(), QStringLiteral("0 specimens"));
    QCOMPARE(w->TxtObsIllum->text(), QStringLiteral("2°/D65 Abs"));
    QCOMPARE(w->LblMean->text(), QString());
    QCOMPARE(w->PnlDensity->currentIndex(), 0);
    QCOMPARE(w->ColorPatch1->NumColorsToShow, std::int64_t{0});
    QVERIFY(w->DiffGraph->DataGroups.empty());
    QCOMPARE(w->LabelControl(QStringLiteral("StaticText25"))->text(), QStringLiteral("∆∑:"));
    QCOMPARE(w->LabelControl(QStringLiteral("StaticText25"))->text().at(0), QChar(0x2206));
    QCOMPARE(w->LabelControl(QStringLiteral("StaticText25"))->text().at(1), QChar(0x2211));
    QCOMPARE(w->LstTestView->headerItem()->text(2), QStringLiteral("P/F"));
    QVERIFY(w->LabelControl(QStringLiteral("LbldMdensBt")));
    QCOMPARE(w->SelectedList, std::int64_t{1});
    QVERIFY(!w->EnableDiffExport);
  }

  // The Test Specimen panel's "∆E" captions: each suffix ("ab", "CMC",
  // "94", "2000") is drawn after its "∆E", not over its "E", and ends before
  // the value beside it.
  void deltaESuffixesStandAfterTheirE() {
    auto* w = static_cast<WinDifference*>(WindowLinks::WinDifference());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const char* const pairs[][3] = {{"Label9", "Label13", "LbldEab"},
                                    {"Label10", "Label14", "LbldECMC"},
                                    {"Label11", "Label15", "LbldE94"},
                                    {"Label12", "Label16", "LbldE2000"}};
    for (const auto& [deltaName, subName, valueName] : pairs) {
      const QLabel* delta = w->LabelControl(QString::fromLatin1(deltaName));
      const QLabel* sub = w->LabelControl(QString::fromLatin1(subName));
      const QLabel* value = w->LabelControl(QString::fromLatin1(valueName));
      QVERIFY(delta && sub && value);
      QCOMPARE(delta->text(), QStringLiteral("∆E"));
      const QRect d = DifferenceTest::DrawnText(delta), s = DifferenceTest::DrawnText(sub);
      QVERIFY2(d.right() < s.left(), qPrintable(QStringLiteral("∆E ends at %1, %2 starts at %3")
                                                    .arg(d.right()).arg(sub->text()).arg(s.left())));
      QVERIFY2(s.right() < value->x(), subName);
    }
  }

  void resizingMovesThePanelAndStretchesTheTestList() {
    WinDifference* w = WinDifference::Instance();
    QWidget* content = w->centralWidget();
    const QRect group = w->GroupBox1->geometry(), ref = w->LstReferenceView->geometry(),
                test = w->LstTestView->geometry(), count = w->LblNTestSpecimens->geometry();
    const QPoint label = w->LblPassFail->mapTo(content, QPoint(0, 0));
    const QSize before = content->size();
    w->resize(w->width() + 100, w->height() + 40);
    QCoreApplication::processEvents();
    QCOMPARE(content->size(), before + QSize(100, 40));
    QCOMPARE(w->GroupBox1->geometry(), group.translated(100, 0));
    QCOMPARE(w->LblPassFail->mapTo(content, QPoint(0, 0)), label + QPoint(100, 0));
    QCOMPARE(w->LstReferenceView->geometry(), ref.adjusted(0, 0, 0, 40));
    QCOMPARE(w->LstTestView->geometry(), test.adjusted(0, 0, 100, 40));
    QCOMPARE(w->LblNTestSpecimens->geometry(), count.adjusted(0, 40, 100, 40));
  }

  void dropsFromTheFrontCollection() {
    RecordingDialogs dialogs;
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    auto* c = new WinCollection();
    c->AddSpecimen(std::make_shared<Specimen>(Flat("a", 3, 0.5)));
    c->AddSpecimen(std::make_shared<Specimen>(Flat("b", 3, 0.45)));
    c->AddSpecimen(std::make_shared<Specimen>(Flat("r", 3, 0.5)));
    c->show();
    AppWindows::BringToFront(c);
    QCOMPARE(App::GetFrontDocWindow(), c);

    WinDifference* w = WinDifference::Instance();
    w->LstTest_DropObject(QStringLiteral("0\t1"));
    QCOMPARE(w->LstTestView->topLevelItemCount(), 2);
    QCOMPARE(w->LstTestView->topLevelItem(1)->text(1), QStringLiteral("b"));
    QCOMPARE(w->LblNTestSpecimens->text(), QStringLiteral("2 specimens"));
    QVERIFY(!w->EnableDiffExport);
    QCOMPARE(w->LstTest.SelCount(), std::int64_t{0});
    QCOMPARE(w->LstTestView->topLevelItem(0)->text(2), QString());  // no reference: no verdict
    QCOMPARE(w->SelectedList, std::int64_t{2});

    // A text that is not wholly indexes of the front collection adds nothing.
    w->LstReference_DropObject(QStringLiteral("2\tfoo"));
    w->LstReference_DropObject(QStringLiteral("7"));
    QCOMPARE(w->LstReference.RowCount(), std::int64_t{0});

    w->ThreshdEab = 0.0;  // only an identical specimen passes
    w->LstReference_DropObject(QStringLiteral("2"));
    QCOMPARE(w->LstReference.RowCount(), std::int64_t{1});
    QCOMPARE(w->SelectedList, std::int64_t{1});
    QVERIFY(w->EnableDiffExport);
    QCOMPARE(w->LstTestView->topLevelItem(0)->text(2), QStringLiteral("Pass"));
    QCOMPARE(w->LstTestView->topLevelItem(1)->text(2), QStringLiteral("Fail"));
    QVERIFY(w->LstTestView->topLevelItem(1)->font(2).bold());
    // The collection's specimens were copied, never shared.
    QVERIFY(w->test(0).get() != c->spec(0).get());

    // The user's selection in the widget shows that test.
    w->LstTestView->topLevelItem(1)->setSelected(true);
    QCOMPARE(w->LstTest.ListIndex(), std::int64_t{1});
    QCOMPARE(w->LblPassFail->text(), QStringLiteral("Fail"));
    QCOMPARE(w->LblPassFail->palette().color(QPalette::WindowText), QColor(224, 32, 0));
    QCOMPARE(w->PnlDensity->currentIndex(), 2);
    QCOMPARE(w->ColorPatch1->NumColorsToShow, std::int64_t{2});
    QCOMPARE(w->DiffGraph->DataGroups.size(), std::size_t{1});
    QVERIFY(!w->LblMean->text().isEmpty());

    // Backspace deletes the selected test at once.
    w->LstTestView->setFocus();
    QVERIFY(w->LstTest_KeyDown(Qt::Key_Backspace));
    QVERIFY(!w->LstTest_KeyDown(Qt::Key_Delete));
    QCOMPARE(w->LstTestView->topLevelItemCount(), 1);
    QCOMPARE(w->LstTestView->topLevelItem(0)->text(1), QStringLiteral("a"));
    QCOMPARE(w->LblNTestSpecimens->text(), QStringLiteral("1 specimen"));
    QCOMPARE(w->LblPassFail->text(), QString());

    w->close();
    c->ResetListModified();
    c->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialogs.messages.isEmpty());
  }

  // One pair whose hues lie either side of 0° reads the same hue differences
  // in the collection window's panel and in the difference window's, the
  // short way round (the plain difference less a turn), and against a 25°
  // threshold the difference window draws them green. Before, the panels
  // read the plain differences, over 330°, drawn red.
  void aPairAcrossZeroHueReadsTheSameInBothWindows() {
    RecordingDialogs dialogs;
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    auto* c = new WinCollection();
    RecordingSink panel;
    c->PanelShapeRecorder = &panel;
    c->AddSpecimen(std::make_shared<Specimen>(RedOf("red", 0.0)));
    c->AddSpecimen(std::make_shared<Specimen>(RedOf("purplish red", 0.1)));
    c->show();
    AppWindows::BringToFront(c);
    const Specimen& first = *c->spec(0);
    const Specimen& second = *c->spec(1);
    const double luv = second.huv - first.huv, cam = second.HCAM02 - first.HCAM02;
    QVERIFY2(luv > 180 && cam > 180, qPrintable(QStringLiteral("%1 %2").arg(luv).arg(cam)));
    c->LstIdView->topLevelItem(0)->setSelected(true);
    panel.shapes.clear();  // the differences panel alone
    c->LstIdView->topLevelItem(1)->setSelected(true);
    const std::string D = "\xCE\x94";
    QCOMPARE(PanelValue(panel, "CIELUV 1976", D + "h:"), Platform::Format(luv - 360, u"-#0.00").toStdString());
    QCOMPARE(PanelValue(panel, "CIECAM02", D + "h:"), Platform::Format(cam - 360, u"-#0.00").toStdString());

    // The upper row the reference, the lower the test: second minus first.
    WinDifference* w = WinDifference::Instance();
    w->Threshdhuv = 25;
    w->ThreshdHCIE = 25;
    w->LstReference_DropObject(QStringLiteral("0"));
    w->LstTest_DropObject(QStringLiteral("1"));
    Click(w->LstTestView, 0);
    QCOMPARE(w->TestOfRow(0).huv, second.huv);
    QCOMPARE(w->ReferenceOfRow(0).HCAM02, first.HCAM02);
    for (const auto& [label, delta] : {std::pair{"Lbldhuv", luv}, {"LbldhCIE", cam}}) {
      const QLabel* l = w->LabelControl(QLatin1String(label));
      QCOMPARE(l->text(), Platform::Format(delta - 360, u"-#0.0"));
      QCOMPARE(l->palette().color(QPalette::WindowText), QColor(0, 144, 0));
    }
    w->close();
    c->ResetListModified();
    c->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialogs.messages.isEmpty());
  }

  // Many rows dropped at once leave what the same specimens added one by one
  // leave: every difference and verdict, the painted P/F cells and the
  // statistics. References onto more tests, some of another type.
  void aDropOfManyLeavesWhatOneByOneLeaves() {
    RecordingDialogs dialogs;
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    auto* c = new WinCollection();
    for (int i = 0; i < 32; ++i)
      c->AddSpecimen(std::make_shared<Specimen>(
          Flat("s" + std::to_string(i), i % 5 == 2 ? 4 : 3, 0.2 + 0.03 * (i % 9), 0.001 * (i % 4))));
    c->show();
    AppWindows::BringToFront(c);
    QString tests, refs;
    for (int i = 0; i < 20; ++i) tests += (i ? QStringLiteral("\t") : QString()) + QString::number(i);
    for (int i = 20; i < 32; ++i) refs += (i > 20 ? QStringLiteral("\t") : QString()) + QString::number(i);

    WinDifference* w = WinDifference::Instance();
    DifferenceStore one;
    one.OpenSettings();
    w->PassFail = one.PassFail = "dE2000";
    w->LstTest_DropObject(tests);
    w->LstReference_DropObject(refs);
    for (int i = 0; i < 20; ++i) one.AddTest(*c->spec(i));
    for (int i = 20; i < 32; ++i) one.AddReference(*c->spec(i));
    QCOMPARE(w->LstTest.RowCount(), std::int64_t{20});
    QCOMPARE(w->LstReference.RowCount(), std::int64_t{12});
    for (std::int64_t r = 0; r < 20; ++r) {
      for (const auto& [member, name] : DifferenceStore::DiffArrays())
        QVERIFY2(std::bit_cast<std::uint64_t>(static_cast<double>((w->*member)(r))) ==
                     std::bit_cast<std::uint64_t>(static_cast<double>((one.*member)(r))),
                 qPrintable(QStringLiteral("%1 of row %2").arg(QLatin1String(name)).arg(r)));
      QCOMPARE(static_cast<bool>(w->Mismatch(r)), static_cast<bool>(one.Mismatch(r)));
      QCOMPARE(w->LstTestView->topLevelItem(static_cast<int>(r))->text(2), QString::fromStdString(one.PassFailCell(r)));
    }
    QVERIFY(!w->LblMean->text().isEmpty());
    QCOMPARE(w->LblMean->text(), QString::fromStdString(one.Label("LblMean").text));
    QCOMPARE(w->LblStdDev->text(), QString::fromStdString(one.Label("LblStdDev").text));
    QCOMPARE(w->LblMaximum->text(), QString::fromStdString(one.Label("LblMaximum").text));
    w->close();
    c->ResetListModified();
    c->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialogs.messages.isEmpty());
  }

  // Every caption of the density pages reads whole, in each page, both with
  // its values empty (as ClearDifferences leaves them, a deleted test) and
  // with the widest values shown. Before, "∆ISO1:" and "∆ISO2:" showed "∆IS…"
  // beside empty values.
  void densityCaptionsReadWhole_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("value");
    for (int page = 1; page <= 3; ++page) {
      QTest::addRow("page %d, values empty", page) << page << QString();
      QTest::addRow("page %d, widest values", page) << page << QStringLiteral("-8.888");
    }
  }
  void densityCaptionsReadWhole() {
    QFETCH(int, page);
    QFETCH(QString, value);
    WinDifference* w = WinDifference::Instance();
    w->show();
    w->PnlDensity->setCurrentIndex(page);
    QWidget* shown = w->PnlDensity->currentWidget();
    const QList<QLabel*> labels = shown->findChildren<QLabel*>();
    for (QLabel* l : labels)
      if (l->objectName().startsWith(QLatin1String("Lbld"))) l->setText(value);
    QCoreApplication::processEvents();
    w->grab();  // captions are fitted as they are painted
    QStringList cut;
    for (QLabel* l : labels) {
      if (!FormFit::Handles(l)) continue;
      if (FormFit::ShownText(l) != FormFit::FullText(l) || !FormFit::Fits(l))
        cut << QStringLiteral("%1 shows \"%2\" of \"%3\"").arg(l->objectName(), FormFit::ShownText(l),
                                                                FormFit::FullText(l));
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
  }

  // Every value and caption of the Test Specimen panel is drawn at the
  // panel's own size (10 pt), on each of its pages, with a test's
  // differences shown: the drawing itself is recorded, not the labels'
  // fonts. Before, the density values ∆V and ∆ISO1 came out at 10 and 11
  // px, and the ∆a*, ∆H*, ∆u*, ∆v*, ∆ac and ∆bc captions smaller than
  // their neighbours.
  void testSpecimenPanelDrawsAtItsOwnSize_data() {
    QTest::addColumn<int>("type");  // the test's type chooses the page
    QTest::addColumn<double>("level");
    QTest::newRow("lamps: photometry") << 0 << 0.03;
    QTest::newRow("reflective: reflection densities") << 3 << 0.6;
    QTest::newRow("transmissive: transmission densities") << 4 << 0.6;
  }
  void testSpecimenPanelDrawsAtItsOwnSize() {
    QFETCH(int, type);
    QFETCH(double, level);
    RecordingDialogs dialogs;
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    auto* c = new WinCollection();
    // A darker, bluer test: differences of either sign, some with three
    // whole digits.
    c->AddSpecimen(std::make_shared<Specimen>(Flat("r", type, level, level / 150)));
    c->AddSpecimen(std::make_shared<Specimen>(Flat("t", type, level * 0.8, -level / 100)));
    c->show();
    AppWindows::BringToFront(c);
    WinDifference* w = WinDifference::Instance();
    w->show();
    w->LstReference_DropObject(QStringLiteral("0"));
    w->LstTest_DropObject(QStringLiteral("1"));
    w->LstTestView->topLevelItem(0)->setSelected(true);
    QCoreApplication::processEvents();
    QVERIFY(w->LabelControl(QStringLiteral("LbldLstar"))->text().startsWith(u'-'));
    QVERIFY(w->LabelControl(QStringLiteral("LbldLstar"))->text().size() >= 5);
    w->grab();  // captions are fitted as they are painted
    // The panel's own size; its title and the verdict have sizes of their own.
    const int own = QFontInfo([] {
                      QFont f;
                      f.setPointSize(10);
                      return f;
                    }()).pixelSize();
    const std::vector<DifferenceTest::DrawnTextItem> drawn = DifferenceTest::TextRecorder::Of(w->GroupBox1);
    QVERIFY(drawn.size() > 50);
    QStringList off;
    for (const DifferenceTest::DrawnTextItem& t : drawn)
      if (t.pixelSize != own && t.text != w->GroupBox1->title() && t.text != w->LblPassFail->text())
        off << QStringLiteral("\"%1\" at %2 px").arg(t.text).arg(t.pixelSize);
    QVERIFY2(off.isEmpty(), qPrintable(off.join(u'\n')));
    w->close();
    c->ResetListModified();
    c->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // After test rows move, the panel shows the selected row's new pair, as
  // clicking the row again would: its differences and verdict, the
  // reference highlight, the patch and the difference graph's curve. Tests
  // pair with references row by row; T03 is far from R03 (Fail, a curve at
  // +40 %) and identical to R01 and R02 (ΔE*ab 0, Pass, a curve at 0 %);
  // T04 and T05 stand beyond the last reference. Before, the panel kept
  // showing T03 against R03 after every move; and once the panel emptied
  // below the last reference, R03 stayed highlighted and its curve drawn.
  void panelFollowsTheSelectedRowAfterAMove_data() {
    QTest::addColumn<QString>("move");
    QTest::addColumn<int>("refRow");  // -1: nothing to compare with
    QTest::addColumn<QString>("verdict");
    QTest::newRow("selected row dragged to the top") << "top" << 0 << "Pass";
    QTest::newRow("another row moved to the bottom") << "other" << 1 << "Pass";
    QTest::newRow("selected row dragged below the last reference") << "end" << -1 << "";
  }
  void panelFollowsTheSelectedRowAfterAMove() {
    QFETCH(QString, move);
    QFETCH(int, refRow);
    QFETCH(QString, verdict);
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    WinDifference* w = WinDifference::Instance();
    w->ThreshdEab = 1;
    for (const auto& [id, level] : {std::pair{"R01", 0.5}, {"R02", 0.5}, {"R03", 0.1}})
      w->AddReference(Flat(id, 3, level));
    for (const auto& [id, level] : {std::pair{"T01", 0.3}, {"T02", 0.3}, {"T03", 0.5}, {"T04", 0.3}, {"T05", 0.3}})
      w->AddTest(Flat(id, 3, level));
    w->LineColor = Color{200, 30, 120};
    Click(w->LstTestView, 2);
    QCOMPARE(w->LblPassFail->text(), QStringLiteral("Fail"));
    const std::set<double> farCurve = CurveHeights(w);
    QCOMPARE(farCurve.size(), std::size_t{1});  // flat: T03 − R03 is +40 % everywhere

    if (move == u"top")
      w->LstTestView->ReorderRows(0);
    else if (move == u"end")
      w->LstTestView->ReorderRows(-1);
    else
      w->ReorderTests({1, 2, 3, 4, 0});  // T01 to the bottom, T03 still selected

    const std::int64_t row = w->LstTest.ListIndex();
    QCOMPARE(w->LstTest.Cell(row, 1), std::string("T03"));
    QCOMPARE(w->LblPassFail->text(), verdict);
    QCOMPARE(w->LstTestView->topLevelItem(static_cast<int>(row))->text(2), verdict);
    QCOMPARE(w->LblPassFail->palette().color(QPalette::WindowText),
             verdict.isEmpty() ? QColor(0, 0, 0) : QColor(0, 144, 0));
    if (refRow >= 0) {
      QCOMPARE(w->LabelControl(QStringLiteral("LbldEab"))->text(), QStringLiteral("0.0"));
      for (int r = 0; r < 3; ++r) QCOMPARE(w->LstReferenceView->topLevelItem(r)->isSelected(), r == refRow);
      QCOMPARE(w->PatchRefSpecimen->Id1, w->LstReference.Cell(refRow, 1));
      QCOMPARE(w->PatchTestSpecimen->Id1, std::string("T03"));
      QVERIFY(w->ColorPatch1->isVisibleTo(w));
      // The new pair's flat curve, at 0 %, not the old one's.
      const std::set<double> drawn = CurveHeights(w);
      QCOMPARE(drawn.size(), std::size_t{1});
      QVERIFY(drawn != farCurve);
    } else {
      QCOMPARE(w->LabelControl(QStringLiteral("LbldEab"))->text(), QString());
      QVERIFY(!w->ColorPatch1->isVisibleTo(w));
      // No pair: no reference lit, no curve.
      for (int r = 0; r < 3; ++r) QVERIFY(!w->LstReferenceView->topLevelItem(r)->isSelected());
      QVERIFY(w->LstReferenceView->selectedItems().isEmpty());
      QVERIFY(CurveHeights(w).empty());
    }
    // Clicking the row again changes nothing.
    const auto shown = w->Labels;
    w->LstTest_Change();
    QVERIFY(w->Labels == shown);
  }

  // After references are deleted (Backspace), the tests pair anew with the
  // references left, row by row, and the panel shows the selected test's new
  // pair as clicking it would: its verdict (the one its row reads), the
  // reference highlight, the patch and the curve; or no pair at all. P07 is
  // far from P02 (Fail, a curve at +40 %) and identical to P03 (ΔE*ab 0,
  // Pass); P10 fails against P05. Before, the graph and the patch kept the
  // deleted pair, with P01 highlighted, and with no test selected the curve
  // against a deleted reference stayed drawn.
  void panelFollowsTheSelectedRowAfterAReferenceIsDeleted_data() {
    QTest::addColumn<int>("test");  // the row selected; -1: none (after P06 was shown)
    QTest::addColumn<QList<int>>("deleted");
    QTest::addColumn<int>("lit");         // the reference row highlighted afterwards, -1 none
    QTest::addColumn<QString>("pair");    // the selected test's reference afterwards, none empty
    QTest::addColumn<QString>("verdict");
    QTest::newRow("the selected test's reference") << 1 << QList<int>{1} << 1 << "P03" << "Pass";
    QTest::newRow("no test selected") << -1 << QList<int>{0} << 0 << "" << "";
    QTest::newRow("the last reference, the selected test's") << 4 << QList<int>{4} << -1 << "" << "";
    QTest::newRow("every reference") << 1 << QList<int>{0, 1, 2, 3, 4} << -1 << "" << "";
  }
  void panelFollowsTheSelectedRowAfterAReferenceIsDeleted() {
    QFETCH(int, test);
    QFETCH(QList<int>, deleted);
    QFETCH(int, lit);
    QFETCH(QString, pair);
    QFETCH(QString, verdict);
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    WinDifference* w = WinDifference::Instance();
    w->ThreshdEab = 1;
    w->LineColor = Color{200, 30, 120};
    for (const auto& [id, level] : {std::pair{"P01", 0.3}, {"P02", 0.1}, {"P03", 0.5}, {"P04", 0.3}, {"P05", 0.2}})
      w->AddReference(Flat(id, 3, level));
    for (const auto& [id, level] : {std::pair{"P06", 0.4}, {"P07", 0.5}, {"P08", 0.4}, {"P09", 0.4}, {"P10", 0.4}})
      w->AddTest(Flat(id, 3, level));
    Click(w->LstTestView, std::max(test, 0));
    const std::set<double> before = CurveHeights(w);
    QCOMPARE(before.size(), std::size_t{1});
    if (test >= 0) {
      QCOMPARE(w->LblPassFail->text(), QStringLiteral("Fail"));
    } else {
      // The selection goes; the panel keeps what it showed.
      w->LstTestView->clearSelection();
      QCOMPARE(w->LstTest.ListIndex(), std::int64_t{-1});
      QCOMPARE(CurveHeights(w), before);
    }

    w->LstReferenceView->clearSelection();
    for (const int r : deleted) w->LstReferenceView->topLevelItem(r)->setSelected(true);
    w->LstReferenceView->setFocus();
    QTest::keyClick(w->LstReferenceView, Qt::Key_Backspace);
    QCOMPARE(w->LstReference.RowCount(), static_cast<std::int64_t>(5 - deleted.size()));

    QCOMPARE(w->LstTest.ListIndex(), std::int64_t{test});
    QCOMPARE(w->LblPassFail->text(), verdict);
    if (test >= 0) {
      QCOMPARE(w->LstTestView->topLevelItem(test)->text(2), verdict);
    }
    for (int r = 0; r < w->LstReferenceView->topLevelItemCount(); ++r)
      QCOMPARE(w->LstReferenceView->topLevelItem(r)->isSelected(), r == lit);
    if (!pair.isEmpty()) {
      QCOMPARE(w->LabelControl(QStringLiteral("LbldEab"))->text(), QStringLiteral("0.0"));
      QCOMPARE(QString::fromStdString(w->PatchRefSpecimen->Id1), pair);
      QCOMPARE(w->PatchTestSpecimen->Id1, w->LstTest.Cell(test, 1));
      QVERIFY(w->ColorPatch1->isVisibleTo(w));
      QCOMPARE(w->ColorPatch1->NumColorsToShow, std::int64_t{2});
      // The new pair's flat curve, at 0 %, not the deleted one's.
      const std::set<double> drawn = CurveHeights(w);
      QCOMPARE(drawn.size(), std::size_t{1});
      QVERIFY(drawn != before);
    } else {
      QCOMPARE(w->LabelControl(QStringLiteral("LbldEab"))->text(), QString());
      QVERIFY(!w->ColorPatch1->isVisibleTo(w) || w->ColorPatch1->NumColorsToShow == 0);
      QVERIFY(CurveHeights(w).empty());
    }
  }

  void menusFollowTheExportFlag() {
    WinDifference* w = WinDifference::Instance();
    QAction* exp = MenuBar1().Item(QStringLiteral("FileMenu"), QStringLiteral("FileExport"));
    QCOMPARE(w->FileExport(), exp);
    QVERIFY(w->EditMenu() && w->HelpAboutQuorvel() && w->FileQuit());
    QAction* copy = MenuBar1().Item(QStringLiteral("EditMenu"), QStringLiteral("EditCopy"));
    QAction* paste = MenuBar1().Item(QStringLiteral("EditMenu"), QStringLiteral("EditPaste"));
    exp->setText(QStringLiteral("Export"));
    w->Event_Activate();
    QCOMPARE(exp->text(), QStringLiteral("Export Differences..."));
    paste->setEnabled(false);
    w->AddTest(Flat("t", 3, 0.5));
    w->Event_EnableMenuItems();
    QVERIFY(!exp->isEnabled());
    QVERIFY(!copy->isEnabled());
    QVERIFY(paste->isEnabled());
    w->AddReference(Flat("r", 3, 0.5));
    w->AddTest(Flat("t2", 3, 0.5));
    w->Event_EnableMenuItems();
    QVERIFY(exp->isEnabled());
    QVERIFY(copy->isEnabled());
    QVERIFY(!w->_FileExport_Action());
    QVERIFY(w->HandleMenuCommand(QStringLiteral("FileExport")));
    QVERIFY(!w->HandleMenuCommand(QStringLiteral("FileSave")));
  }

  void closingEndsTheInstance() {
    QPointer<WinDifference> w = WinDifference::Instance();
    w->AddReference(Flat("r", 3, 0.5));
    w->ThreshdEab = 42;
    App::ToolDiffInspectorValue = false;
    w->BvlInspector_Action();
    QVERIFY(App::ToolDiffInspectorValue);
    w->BvlInspector_Action();
    QVERIFY(!App::ToolDiffInspectorValue);
    CloseDifference();
    QVERIFY(w.isNull());
    QVERIFY(!WinDifference::Existing());
    WinDifference* fresh = WinDifference::Instance();
    QCOMPARE(fresh->LstReference.RowCount(), std::int64_t{0});
    QCOMPARE(fresh->ThreshdEab, App::DiffThreshdEab);
    QCOMPARE(fresh->PassFail, std::string("dE(ab)"));
  }
};

QTEST_MAIN(WinDifferenceTest)
#include "win_difference_qtest.moc"
