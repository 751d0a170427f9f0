// The lighting window on the offscreen platform, with a collection window
// behind it: the form, drops from the collection, the results shown for the
// selected light source, sorting and unsorting, the clear buttons, the
// method and inconstancy popups, copy and paste through the lists' Edit
// handlers, the export through File Export, the menu states and the
// window's life cycle.
#include <cmath>
#include <utility>

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include "app/app.h"
#include "app/app_qt.h"
#include "app/color_patch.h"
#include "app/list_copy_paste.h"
#include "app/menu_bar.h"
#include "app/window_links.h"
#include "collection/specimen_clipboard.h"
#include "collection/win_collection.h"
#include "graph/graph2d.h"
#include "colour/light_metrics.h"
#include "lighting/lighting_clipboard.h"
#include "lighting/lighting_export.h"
#include "lighting/lighting_rules.h"
#include "lighting/win_lighting.h"
#include "lighting_support.h"
#include "../graph/print_dialogs_support.h"
#include "platform/number_format.h"
#include "platform/recording_dialogs.h"
#include "tools/win_make_illuminant.h"

namespace {

QAction* Item(const char* name) { return MenuBar1().Item(QString::fromLatin1(name)); }

// A shown collection window in front holding `specimens`.
WinCollection* Collection(const std::vector<Specimen>& specimens) {
  auto* w = new WinCollection();
  for (const Specimen& s : specimens) w->AddSpecimen(std::make_shared<Specimen>(s));
  w->show();
  AppWindows::BringToFront(w);
  return w;
}

void Discard(WinCollection* w) {
  w->ResetListModified();
  delete w;
}

Specimen Typed(Specimen s, std::int64_t type) {
  s.Type = type;
  return s;
}

QStringList Column(QTreeWidget* l, int c) {
  QStringList out;
  for (int r = 0; r < l->topLevelItemCount(); ++r) out << l->topLevelItem(r)->text(c);
  return out;
}

QColor Q(Color c) { return QColor(c.r, c.g, c.b); }

QString Shown(const ColorPatchRGB* p) {
  return QStringLiteral("%1 %2 %3 %4")
      .arg(p->objectName())
      .arg(p->NumColorsToShow)
      .arg(p->RefRGB.name(), p->TestRGB.name());
}

QString Shown(const Graph2D* g) {
  QString t = g->objectName() + (g->ShowLegend ? QStringLiteral(" legend") : QString());
  for (const auto& group : g->DataGroups)
    for (const auto& point : group.Group)
      t += QStringLiteral(" %1 (%2, %3)").arg(QString::fromStdString(point.Name)).arg(point.X).arg(point.Y);
  return t;
}

// What the light-source side shows: every result label with its colour,
// every sample patch and the CQS gamut graph.
QStringList LightViews(const WinLighting* w) {
  QStringList v;
  QList<const QLabel*> labels{w->LblCRI_Method8, w->LblCRI_Method14, w->LblCRI8, w->LblCRI14, w->LblCCT,
                              w->Lblduv, w->LblCCTRef, w->LblCQS, w->LblQg};
  for (const QLabel* l : w->LblR) labels << l;
  for (const QLabel* l : w->LblCRIdE) labels << l;
  for (const QLabel* l : w->LblQ) labels << l;
  for (const QLabel* l : w->LblCQSdE) labels << l;
  for (const QLabel* l : labels)
    v << l->objectName() + u' ' + l->palette().color(QPalette::WindowText).name() + u' ' + l->text();
  for (const ColorPatchRGB* p : w->PchR) v << Shown(p);
  for (const ColorPatchRGB* p : w->PchQ) v << Shown(p);
  v << Shown(w->Graphab);
  return v;
}

// What the test-specimen side shows of the selected specimen.
QStringList TestViews(const WinLighting* w) { return {Shown(w->PchTest), Shown(w->GraphTest)}; }

// A fresh lighting window (the previous one closed).
WinLighting* Fresh() {
  if (WinLighting* old = WinLighting::Existing()) delete old;
  WinLighting* w = WinLighting::Instance();
  AppWindows::BringToFront(w);
  return w;
}

}  // namespace

class WinLightingTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    LightingTest::InitColour();
    AppWindows::Install();
  }

  void cleanup() {
    if (WinLighting* w = WinLighting::Existing()) delete w;
  }

  void freshWindow() {
    WinLighting* w = Fresh();
    QCOMPARE(static_cast<QWidget*>(w), WindowLinks::WinLighting());
    QCOMPARE(WinLighting::Instance(), w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Lighting"));
    QCOMPARE(w->Content()->size(), QSize(955, 710));
    QCOMPARE(w->minimumSize(), w->maximumSize());
    QVERIFY(w->isVisible());
    QCOMPARE(w->SelectedList, std::int64_t{1});
    QVERIFY(!w->EnableExportCRI && !w->Updating);
    QCOMPARE(w->cri_method, std::int64_t{0});
    QCOMPARE(w->PopCRIMethod->itemText(1), QStringLiteral("ISO 3664"));
    QCOMPARE(w->PopCII->currentText(), QStringLiteral("a*b*"));
    QVERIFY(w->LblCRI8->text().isEmpty() && w->LblQ[14]->text().isEmpty());
    QCOMPARE(w->PchR[0]->NumColorsToShow, std::int64_t{0});
    QCOMPARE(w->Control<QLabel>(QStringLiteral("Label26"))->text(), QStringLiteral("TCS14"));
    QCOMPARE(w->Control<QLabel>(QStringLiteral("Label41"))->text(), QStringLiteral("VS15"));
    QVERIFY_THROWS_EXCEPTION(NilObjectException, w->Control<QComboBox>(QStringLiteral("Label26")));
    // Positions in window coordinates, whatever the parent (the patches 2 px
    // right of the form's, for the lamp's caption).
    QCOMPARE(w->PchQ[14]->mapTo(w->Content(), QPoint(0, 0)), QPoint(899, 283));
    QCOMPARE(w->PchR[13]->mapTo(w->Content(), QPoint(0, 0)), QPoint(856, 94));
    QCOMPARE(w->GraphTest->mapTo(w->Content(), QPoint(0, 0)), QPoint(375, 430));
    QCOMPARE(w->LstTestSpecimens->columnCount(), 3);
    QVERIFY(w->LstTestSpecimens->isColumnHidden(2));

    // The graphs' set-up.
    QCOMPARE(w->Graphab->TitleText, std::string("CQS Gamut"));
    QCOMPARE(w->GraphTest->TitleText, std::string("Test Specimen"));
    QCOMPARE(w->Graphab->ScaleLimitMinH, -100.0);
    QCOMPARE(w->GraphTest->ScaleLimitMaxV, 127.0);
    QCOMPARE(w->GraphTest->ScaleMinH, -125.0);
    QCOMPARE(w->GraphTest->ScaleMaxV, 125.0);
    QCOMPARE(w->Graphab->TickMarkLabelFormatH, std::string("-0"));
    QVERIFY(w->Graphab->PickToleranceH == 3.0 || w->Graphab->PickToleranceH == 6.0);
    QCOMPARE(w->Graphab->BackgroundImage.cacheKey(), w->GraphTest->BackgroundImage.cacheKey());
    QVERIFY(!w->Graphab->ShowLegend);

    // Menus: Paste always, Export and Copy only once there are results.
    MenuBar1().UpdateEnabling();
    w->Event_EnableMenuItems();
    QVERIFY(Item("EditPaste")->isEnabled());
    QVERIFY(!Item("EditCopy")->isEnabled());
    QVERIFY(!Item("FileExport")->isEnabled());
    w->Event_Activate();
    QCOMPARE(Item("FileExport")->text(), QStringLiteral("Export CRI/CQS..."));
    QVERIFY(w->Graphab->NeedsRedrawing && w->GraphTest->NeedsRedrawing);
  }

  // Drops take the types of each list, in the order of the drag text.
  void dropsFromTheCollection() {
    RecordingDialogs dialogs;
    const Specimen f2 = LightingTest::IlluminantLight(8, "F2");
    const Specimen red = LightingTest::Reflective("red", LightingTest::Reddish);
    const Specimen grey = LightingTest::Reflective("grey", [](int) { return 0.4; });
    WinCollection* c = Collection({f2, red, grey, Typed(red, 4), Typed(LightingTest::IlluminantLight(13, "F7"), 5)});
    WinLighting* w = Fresh();
    AppWindows::BringToFront(c);

    w->LstTestSpecimens_DropObject(QStringLiteral("0\t1\t2\t3\t9\tx"));
    QCOMPARE(Column(w->LstTestSpecimens, 0), (QStringList{"red", "grey"}));
    QCOMPARE(Column(w->LstTestSpecimens, 2), (QStringList{"0", "1"}));
    QCOMPARE(Column(w->LstTestSpecimens, 1), (QStringList{"", ""}));  // no light source yet
    QVERIFY(w->LstTestSpecimens->topLevelItem(0)->isSelected());
    QCOMPARE(w->PchTest->NumColorsToShow, std::int64_t{2});
    QVERIFY(!w->EnableExportCRI);

    w->LstTestIllum_DropObject(QStringLiteral("0\t1\t2\t3\t4"));
    QCOMPARE(Column(w->LstTestIllum, 0), (QStringList{"F2", "F7"}));
    QVERIFY(w->EnableExportCRI && !w->Updating);
    QVERIFY(w->LstTestIllum->topLevelItem(1)->isSelected());
    // The selected (last) light source is shown.
    QCOMPARE(w->LblCRI8->text(), Platform::Format(w->cri8(1), u"-###"));
    QCOMPARE(w->LblCRI_Method8->text(), QStringLiteral("CRI Ra"));
    QCOMPARE(w->PchQ[0]->NumColorsToShow, std::int64_t{2});
    QCOMPARE(w->PchR[3]->RefRGB, Q(w->cri_rgb_ref(1)[3]));
    QVERIFY(!Column(w->LstTestSpecimens, 1)[0].isEmpty());
    QCOMPARE(w->Graphab->DataGroups.size(), std::size_t{2});
    QCOMPARE(w->Graphab->DataGroups[0].Group.size(), std::size_t{15});
    QCOMPARE(w->GraphTest->DataGroups[1].Group[0].Name, std::string("Test red"));
    QVERIFY(w->Graphab->ShowLegend);
    QVERIFY(dialogs.messages.isEmpty());
    // The collection's specimens are not the window's.
    QVERIFY(c->spec(0).get() != w->cri_spec(0).get());

    // Selecting the first light source shows it.
    w->LstTestIllum->clearSelection();
    w->LstTestIllum->topLevelItem(0)->setSelected(true);
    QCOMPARE(w->LblCCT->text(), Platform::Format(w->cct(0), u"#####") + QStringLiteral(" K"));
    QCOMPARE(w->LblCCTRef->text().left(1), QStringLiteral("P"));  // F2 is below 5000 K
    QCOMPARE(w->LblQ[2]->text(), Platform::Format(w->Q(0)[2], u"##0"));

    // The method popup recomputes and relabels.
    w->PopCRIMethod->setCurrentIndex(1);
    QCOMPARE(w->cri_method, std::int64_t{1});
    QCOMPARE(w->LblCRI_Method14->text(), QStringLiteral("ISO 3664 CRI-14"));
    QCOMPARE(w->LblCCTRef->text(), QStringLiteral("D50"));
    QCOMPARE(w->cct_ref(0), 5000.0);

    // Menus with results.
    w->Event_EnableMenuItems();
    QVERIFY(Item("EditCopy")->isEnabled());
    QVERIFY(Item("FileExport")->isEnabled());

    // The light-source Clear empties the list and the store and keeps the
    // export state (what it shows: aClearShowsNothingOfWhatItRemoved).
    w->PushButton1_Action();
    QCOMPARE(w->LstTestIllum->topLevelItemCount(), 0);
    QCOMPARE(w->LightCount(), std::int64_t{0});
    QVERIFY(w->EnableExportCRI);
    QCOMPARE(w->LstTestSpecimens->topLevelItemCount(), 2);
    w->BtnClearAllSpecimens_Action();
    QCOMPARE(w->TestCount(), std::int64_t{0});
    QCOMPARE(w->LstTestSpecimens->topLevelItemCount(), 0);
    Discard(c);
  }

  // A front collection window titled like the lighting window is no source.
  void dropFromALightingTitledWindowIsIgnored() {
    WinCollection* c = Collection({LightingTest::IlluminantLight(8, "F2")});
    c->setWindowTitle(QStringLiteral("Lighting[*]"));
    WinLighting* w = Fresh();
    AppWindows::BringToFront(c);
    w->LstTestIllum_DropObject(QStringLiteral("0"));
    QCOMPARE(w->LstTestIllum->topLevelItemCount(), 0);
    QVERIFY(!w->EnableExportCRI);
    Discard(c);
    w->LstTestIllum_DropObject(QStringLiteral("0"));  // no collection window at all
    QCOMPARE(w->LstTestIllum->topLevelItemCount(), 0);
  }

  // Sorting moves rows, never specimens; Unsort restores the order of addition.
  void sortingFollowsTheHiddenIndex() {
    WinLighting* w = Fresh();
    for (int i = 0; i < 12; ++i)
      w->TestSpec_Add_Specimen(LightingTest::Reflective(QStringLiteral("s%1").arg(i).toStdString(),
                                                        [i](int nm) { return 0.05 + 0.07 * i * (nm > 560); }));
    w->CRI_Add_Specimen(LightingTest::IlluminantLight(8, "F2"));
    QVERIFY(!Column(w->LstTestSpecimens, 1)[5].isEmpty());
    // Highest inconstancy first.
    w->LstTestSpecimens_SortColumn(1, false);
    const QStringList sorted = Column(w->LstTestSpecimens, 1);
    for (int r = 1; r < sorted.size(); ++r)
      QVERIFY(Platform::FileTextToNumber(sorted[r - 1]) >= Platform::FileTextToNumber(sorted[r]));
    const std::int64_t first = Column(w->LstTestSpecimens, 2)[0].toLongLong();
    QVERIFY(first != 0);
    w->LstTestSpecimens->topLevelItem(0)->setSelected(true);
    QCOMPARE(w->PchTest->RefRGB, Q(w->test_rgb_ref(first)));
    QCOMPARE(w->PchTest->TestRGB, Q(w->test_rgb_test(first)));
    QCOMPARE(w->GraphTest->DataGroups[0].Group[0].Name, QStringLiteral("Ref. s%1").arg(first).toStdString());
    int rowResult = 0;
    QVERIFY(w->LstTestSpecimens_CompareRows(0, 1, 1, rowResult));
    QCOMPARE(rowResult, 1);
    QVERIFY(!w->LstTestSpecimens_CompareRows(0, 1, 0, rowResult));

    w->BtnUnsort_Action();
    QStringList order;
    for (int i = 0; i < 12; ++i) order << QString::number(i);
    QCOMPARE(Column(w->LstTestSpecimens, 2), order);
    // The same specimen stays selected.
    QCOMPARE(w->LstTestSpecimens->selectedItems().size(), 1);
    QCOMPARE(w->LstTestSpecimens->selectedItems()[0]->text(2), QString::number(first));

    // Another inconstancy index rewrites the column only.
    const QString before = Column(w->LstTestSpecimens, 1)[3];
    w->PopCII->setCurrentIndex(1);
    QVERIFY(Column(w->LstTestSpecimens, 1)[3] != before);
    w->PopCII->setCurrentIndex(0);
    QCOMPARE(Column(w->LstTestSpecimens, 1)[3], before);
  }

  // A Clear leaves nothing shown of what it removed: the light-source Clear
  // takes every rating of the removed sources away (result labels, sample
  // patches, gamut graph, the test list's ∆E column, the test patch and
  // graph) and the test-specimen Clear the test patch and graph, each side
  // then showing what it showed when the window opened. The light sources'
  // export stays available and asks its question, then writes nothing.
  // Before, the window went on showing "CRI Ra 64, CCT 4224 K, Ref. P4224 K"
  // and FL2's samples with no source listed (and, Method ISO 3664 chosen
  // after it, still "Ref. P4224 K"), and the test patch and graph a
  // specimen no longer listed.
  void aClearShowsNothingOfWhatItRemoved_data() {
    QTest::addColumn<bool>("lights");  // the light-source Clear, else the test-specimen Clear
    QTest::newRow("light sources") << true;
    QTest::newRow("test specimens") << false;
  }
  void aClearShowsNothingOfWhatItRemoved() {
    QFETCH(bool, lights);
    RecordingDialogs dialogs;
    WinLighting* w = Fresh();
    const QStringList lightsAtOpening = LightViews(w), testAtOpening = TestViews(w);
    QVERIFY(Shown(w->Graphab) == QStringLiteral("Graphab") && Shown(w->GraphTest) == QStringLiteral("GraphTest"));
    w->TestSpec_Add_Specimen(LightingTest::Reflective("red", LightingTest::Reddish));
    w->TestSpec_Add_Specimen(LightingTest::Reflective("grey", [](int) { return 0.4; }));
    w->LstTestSpecimens->topLevelItem(0)->setSelected(true);
    w->CRI_Add_Specimen(LightingTest::IlluminantLight(8, "F2"));
    w->EnableExportCRI = true;  // as the measuring window sets it
    const QStringList lightsShown = LightViews(w), testShown = TestViews(w);
    QVERIFY(lightsShown != lightsAtOpening && testShown != testAtOpening);
    QCOMPARE(w->PchTest->NumColorsToShow, std::int64_t{2});
    QCOMPARE(w->GraphTest->DataGroups.size(), std::size_t{2});
    QVERIFY(!Column(w->LstTestSpecimens, 1).contains(QString()));

    if (lights) {
      w->PushButton1_Action();
      QCOMPARE(LightViews(w), lightsAtOpening);
      QCOMPARE(TestViews(w), testAtOpening);
      QCOMPARE(Column(w->LstTestSpecimens, 0), (QStringList{"red", "grey"}));
      QCOMPARE(Column(w->LstTestSpecimens, 1), (QStringList{"", ""}));
      // Another method with no source changes nothing.
      w->PopCRIMethod->setCurrentIndex(1);
      QCOMPARE(w->LblCCTRef->text(), QString());
      // Another test row shows no colour of the removed source either.
      w->LstTestSpecimens->clearSelection();
      w->LstTestSpecimens->topLevelItem(1)->setSelected(true);
      QCOMPARE(w->PchTest->NumColorsToShow, std::int64_t{2});
      QCOMPARE(w->PchTest->RefRGB, QColor(Qt::black));
      QCOMPARE(w->PchTest->TestRGB, QColor(Qt::black));
      QCOMPARE(w->GraphTest->DataGroups[1].Group[0].X, 0.0);
      // Export and Copy stay available; the question is asked, and nothing follows.
      QVERIFY(w->EnableExportCRI);
      w->Event_EnableMenuItems();
      QVERIFY(Item("FileExport")->isEnabled() && Item("EditCopy")->isEnabled());
      dialogs.questionAnswers = {DialogButton::Action};
      w->_FileExport_Action();
      QCOMPARE(dialogs.calls.size(), std::size_t{1});
      QVERIFY(dialogs.calls[0].kind == RecordingDialogs::Kind::Question);
    } else {
      w->BtnClearAllSpecimens_Action();
      QCOMPARE(LightViews(w), lightsShown);
      QCOMPARE(TestViews(w), testAtOpening);
      QCOMPARE(w->LstTestSpecimens->topLevelItemCount(), 0);
    }
    QVERIFY(dialogs.messages.isEmpty());
  }

  // Another inconstancy index, with a light source and a test specimen
  // selected, redraws the specimen's patch and graph with the values the ∆E
  // column now shows; with no light source selected it changes nothing.
  // Under a Planckian source the "a*b*" reference illuminant is the source
  // itself, so the specimen reads 0.0 with its reference and test colours
  // alike. Before, the column read 0.0 while the patch and the graph kept
  // the CMCCON02 view until the row was chosen again.
  void anotherInconstancyIndexRedrawsTheSpecimen() {
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    WinLighting* w = Fresh();
    w->TestSpec_Add_Specimen(LightingTest::Reflective("grey", [](int) { return 0.4; }));
    w->TestSpec_Add_Specimen(LightingTest::Reflective("red", LightingTest::Reddish));
    w->CRI_Add_Specimen(LightingTest::PlanckianLight(2856, "P2856"));
    w->LstTestSpecimens->topLevelItem(1)->setSelected(true);
    // The patch and graph of the selected specimen (store index 1) as its
    // stored values give them.
    auto own = [w] {
      return QStringList{
          QStringLiteral("PchTest 2 %1 %2").arg(Q(w->test_rgb_ref(1)).name(), Q(w->test_rgb_test(1)).name()),
          QStringLiteral("GraphTest legend Ref. red (%1, %2) Test red (%3, %4)")
              .arg(w->test_as_ref(1))
              .arg(w->test_bs_ref(1))
              .arg(w->test_as_test(1))
              .arg(w->test_bs_test(1))};
    };
    QCOMPARE(Column(w->LstTestSpecimens, 1)[1], QStringLiteral("0.0"));
    const QStringList abView = TestViews(w);

    w->PopCII->setCurrentIndex(1);  // CMCCON02
    QVERIFY(Column(w->LstTestSpecimens, 1)[1] != QStringLiteral("0.0"));
    QCOMPARE(TestViews(w), own());
    const QStringList cmcView = TestViews(w);
    QVERIFY(cmcView != abView);

    w->PopCII->setCurrentIndex(0);  // a*b*
    QCOMPARE(Column(w->LstTestSpecimens, 1)[1], QStringLiteral("0.0"));
    QCOMPARE(TestViews(w), own());
    QCOMPARE(w->PchTest->RefRGB, w->PchTest->TestRGB);
    QCOMPARE(TestViews(w), abView);

    // No light source selected: neither the column nor the pictures change.
    w->LstTestIllum->clearSelection();
    const QStringList column = Column(w->LstTestSpecimens, 1);
    w->PopCII->setCurrentIndex(1);
    QCOMPARE(Column(w->LstTestSpecimens, 1), column);
    QCOMPARE(TestViews(w), abView);
  }

  // Duv is CIE 13.3's DC between the source and its reference illuminant,
  // as the manual says, not the distance from the Planckian locus. D65 (x
  // 0.31272, y 0.32903, CIE 15:2004 Table T.3) is under CIE 13 its own
  // reference (the daylight of its 6504 K) and shows about 0, though it lies
  // 0.0032 above the Planckian locus; under ISO 3664 its reference is D50 (x
  // 0.34567, y 0.35850, the same table), whose v is above D65's: their
  // distance in (u, v), negative, and in red beyond 0.0054.
  void duvIsTheDistanceFromTheReferenceIlluminant_data() {
    QTest::addColumn<int>("method");
    QTest::addColumn<double>("duv");
    QTest::addColumn<bool>("red");
    auto uv = [](double x, double y) {
      const double d = -2 * x + 12 * y + 3;
      return std::pair{4 * x / d, 6 * y / d};
    };
    const auto [u65, v65] = uv(0.31272, 0.32903);
    const auto [u50, v50] = uv(0.34567, 0.35850);
    QTest::newRow("CIE 13: a daylight of D65's temperature") << 0 << 0.0 << false;
    QTest::newRow("ISO 3664: D50") << 1 << -std::hypot(u65 - u50, v65 - v50) << true;
  }
  void duvIsTheDistanceFromTheReferenceIlluminant() {
    QFETCH(int, method);
    QFETCH(double, duv);
    QFETCH(bool, red);
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    WinLighting* w = Fresh();
    w->PopCRIMethod->setCurrentIndex(method);
    w->CRI_Add_Specimen(LightingTest::IlluminantLight(4, "D65"));
    w->LstTestIllum->topLevelItem(0)->setSelected(true);
    const double shown = Platform::FileTextToNumber(w->Lblduv->text());
    QVERIFY2(std::fabs(shown - duv) <= 3e-4, qPrintable(w->Lblduv->text()));
    QVERIFY2(std::fabs(shown - 0.0032) > 0.002, qPrintable(w->Lblduv->text()));  // not the Planckian distance
    QCOMPARE(w->Lblduv->palette().color(QPalette::WindowText), red ? QColor(255, 0, 0) : QColor(0, 0, 0));
    QFile f(QStringLiteral(QUORVEL_SOURCE_DIR "/doc/manual.md"));
    QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString manual = QString::fromUtf8(f.readAll()).simplified();
    for (const char* says :
         {"Duv is CIE 13.3's DC: the distance in the CIE 1960 (u, v) diagram between the source and that reference "
          "illuminant, negative where the source's v lies below the reference's, and shown in red beyond \u00b10.0054",
          "It is not the distance from the Planckian locus"})
      QVERIFY2(manual.contains(QString::fromUtf8(says)), says);
    QVERIFY(!manual.contains(QStringLiteral("distance from the Planckian locus in the CIE 1960 UCS")));
  }

  // A light is rated on the CIE 1931 2° observer, on which CIE 13.3's
  // rendering, CIE 15's CCT and the CQS are defined, whatever the collection
  // it came from computes with and however it came in. P2856 and D6504 made
  // with Create Illuminant are their own references (CIE 13.3: Ra 100 and
  // every Ri 100; the CQS of the reference itself is 100); a Planckian
  // radiator of 2856 K has a CCT of 2856 K, and D65's is 6504 K (CIE
  // 15:2004), within the few kelvin of Robertson's interpolation. Before, a
  // drop from a 10° collection showed P2856 at 2789 K against P2789 with Ra
  // 89, and D6504 at 6428 K with Ra 97. The collection keeps its own
  // observer's x, y; its CCT and lux, defined on the 1931 observer alone,
  // are the window's (before, its list read 2789 K and 77,719.0 lux for
  // P2856 under 10°).
  void aLightIsRatedOnThe1931ObserverHoweverItCameIn_data() {
    QTest::addColumn<int>("observer");  // the collection's
    QTest::addColumn<bool>("pasted");   // else dropped
    QTest::newRow("10°, dropped") << 1 << false;
    QTest::newRow("2°, dropped") << 0 << false;
    QTest::newRow("10°, pasted") << 1 << true;
    QTest::newRow("2°, pasted") << 0 << true;
  }
  void aLightIsRatedOnThe1931ObserverHoweverItCameIn() {
    QFETCH(int, observer);
    QFETCH(bool, pasted);
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    RecordingDialogs dialogs;
    const std::int64_t before = App::CollObserver;
    App::CollObserver = observer;
    WinCollection* c = Collection({});
    App::CollObserver = before;
    QCOMPARE(c->observerindex, std::int64_t{observer});
    auto* make = qobject_cast<WinMakeIlluminant*>(WindowLinks::WinMakeIlluminant());
    QVERIFY(make);
    make->FldCCT->setText(QStringLiteral("2856"));
    make->RdoPlanckian->setChecked(true);
    make->BtnCreate_Action();
    make->FldCCT->setText(QStringLiteral("6504"));
    make->RdoDSeries->setChecked(true);
    make->BtnCreate_Action();
    delete make;
    QCOMPARE(c->gnspec, std::int64_t{2});
    const double ownCct[] = {c->spec(0)->CCT, c->spec(1)->CCT};
    // The 1931 values of the two spectra.
    DoubleArray p2856(401), d6504(401);
    ColorModule::CreatePlanckianIlluminant(2856, p2856);
    ColorModule::CreateDIlluminant(6504, d6504);
    const Specimen on1931[] = {LightingTest::Light("P2856", p2856), LightingTest::Light("D6504", d6504)};
    if (observer == 1) {
      QVERIFY2(std::fabs(c->spec(0)->xc - on1931[0].xc) > 0.002, "the collection computes with the 10° observer");
    }
    // Its list shows the 1931 temperature and illuminance.
    c->LstId.SetDataColumns({"CCT", "Photo."});
    c->ListRefresh();
    for (int r = 0; r < 2; ++r) {
      QCOMPARE(QString::fromStdString(c->LstId.Cell(r, 2)), QString::number(on1931[r].CCT));
      QCOMPARE(QString::fromStdString(c->LstId.Cell(r, 3)), Platform::Format(on1931[r].Yt, u"#0.0"));
    }

    WinLighting* w = Fresh();
    if (pasted) {
      c->LstId.SetSelection({true, true});
      const std::string text = c->ProcessCopyString();
      QGuiApplication::clipboard()->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
      w->LstTestIllum_GotFocus();
      QVERIFY(w->LstTestIllum->EditPaste_Action());
    } else {
      AppWindows::BringToFront(c);
      w->LstTestIllum_DropObject(QStringLiteral("0\t1"));
    }
    QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join(u'|')));
    QCOMPARE(Column(w->LstTestIllum, 0), (QStringList{"P2856", "D6504"}));

    // D6504's CCT as the 1931 values of its own spectrum give it.
    const double dCct = on1931[1].CCT;
    QVERIFY2(std::fabs(dCct - 6504) <= 4, qPrintable(QString::number(dCct)));
    const struct {
      QString cct, ref;
    } shown[] = {{QStringLiteral("2856 K"), QStringLiteral("P2856 K")},
                 {QString::number(dCct) + QStringLiteral(" K"), QStringLiteral("D") + QString::number(dCct) +
                                                                     QStringLiteral(" K")}};
    for (int r = 0; r < 2; ++r) {
      w->LstTestIllum->clearSelection();
      w->LstTestIllum->topLevelItem(r)->setSelected(true);
      QCOMPARE(w->LblCCT->text(), shown[r].cct);
      QCOMPARE(w->LblCCTRef->text(), shown[r].ref);
      QCOMPARE(w->Lblduv->text(), QStringLiteral("0.0"));
      QCOMPARE(w->LblCRI8->text(), QStringLiteral("100"));
      QCOMPARE(w->LblCRI14->text(), QStringLiteral("100"));
      for (int j = 0; j < Lighting::kCriSamples; ++j) QCOMPARE(w->LblR[j]->text(), QStringLiteral("100"));
      QCOMPARE(w->LblCQS->text(), QStringLiteral("100"));
      // The collection's own values stay those of its observer, and its
      // list shows the temperature the window rates.
      QCOMPARE(c->spec(r)->CCT, ownCct[r]);
      QCOMPARE(QString::fromStdString(c->LstId.Cell(r, 2)) + QStringLiteral(" K"), w->LblCCT->text());
    }
    // The manual says so.
    QFile f(QStringLiteral(QUORVEL_SOURCE_DIR "/doc/manual.md"));
    QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString manual = QString::fromUtf8(f.readAll()).simplified();
    QVERIFY(manual.contains(QString::fromUtf8("collection keeps its own observer's values, except the CCT and the "
                                              "lux or cd/m², which are the 1931 ones under either observer")));
    QVERIFY(!manual.contains(QStringLiteral("collection keeps its own values;")));
    Discard(c);
  }

  // Copy and paste through the lists' Edit handlers, on the front window.
  void copyAndPaste() {
    RecordingDialogs dialogs;
    WinLighting* w = Fresh();
    const Specimen f2 = LightingTest::IlluminantLight(8, "F2");
    const Specimen red = LightingTest::Reflective("red", LightingTest::Reddish);
    QClipboard* cb = QGuiApplication::clipboard();
    cb->setText(QString::fromUtf8(SpecimenClipboard::WriteRecord(f2) + SpecimenClipboard::WriteRecord(red) +
                                  SpecimenClipboard::WriteRecord(LightingTest::IlluminantLight(13, "F7"))));
    w->LstTestIllum_GotFocus();
    QVERIFY(w->LstTestIllum->EditPaste_Action());
    QCOMPARE(Column(w->LstTestIllum, 0), (QStringList{"F2", "F7"}));
    // Mended: the record the list does not take is named, not dropped without a word.
    QCOMPARE(dialogs.messages,
             QStringList{"1 pasted specimen was left out:\nrecord 2 (\"red\"): its type is reflective; the light "
                         "sources are emissive-light specimens"});
    dialogs.clear();
    QVERIFY(w->LstTestIllum->topLevelItem(1)->isSelected());
    QCOMPARE(w->LblCRI8->text(), Platform::Format(w->cri8(1), u"-###"));
    QVERIFY(w->EnableExportCRI && !w->Updating);

    w->LstTestSpecimens_GotFocus();
    QCOMPARE(w->SelectedList, std::int64_t{2});
    QVERIFY(w->LstTestSpecimens->EditPaste_Action());
    QCOMPARE(Column(w->LstTestSpecimens, 0), (QStringList{"red"}));
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(dialogs.messages[0].startsWith("2 pasted specimens were left out:\nrecord 1 (\"F2\"): its type is "
                                           "emissive-light; the test specimens are reflective specimens"));
    dialogs.clear();
    QVERIFY(!Column(w->LstTestSpecimens, 1)[0].isEmpty());  // computed under F7

    // Copy of the focused list's selected row; nothing selected gives empty text.
    QVERIFY(w->LstTestSpecimens->EditCopy_Action());
    QCOMPARE(cb->text(), QString());
    w->LstTestSpecimens->topLevelItem(0)->setSelected(true);
    w->LstTestSpecimens->EditCopy_Action();
    const std::vector<SpecimenClipboard::ReadRecord> back = SpecimenClipboard::Read(cb->text().toStdString());
    QCOMPARE(back.size(), std::size_t{1});
    QCOMPARE(back[0].specimen->Id1, std::string("red"));
    w->LstTestIllum_GotFocus();
    w->LstTestIllum->EditCopy_Action();
    QCOMPARE(SpecimenClipboard::Read(cb->text().toStdString())[0].specimen->Id1, std::string("F7"));
    w->SelectedList = 3;
    QCOMPARE(w->ProcessCopyString(), QString());

    // A record the program cannot hold is named; the others are added. (The
    // record holds no spectrum: one value without a step would be refused
    // for that first.)
    w->SelectedList = 1;
    w->ProcessPasteString(QStringLiteral("a\tb\tc\tEmissive-light\t1931 2-degree\t40\t0\t0\t0\t0") +
                          QString(23, u'\t') + QStringLiteral("\f"));
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(dialogs.messages[0].contains(QStringLiteral("illuminant index 40")));
    QCOMPARE(w->LightCount(), std::int64_t{2});
    QVERIFY(!w->Updating);
  }

  // A light source that cannot be rated (a Planckian of 100000 K pasted in)
  // says so once, with the reason, and shows no ratings and no sample
  // colours, nor zeros that read as results; a rated source added after it
  // shows its own. Before: CRI Ra 0, "Ref. P0 K", Duv 0.0, every Ri, ΔE and
  // CQS 0, and no word.
  void aSourceThatCannotBeRatedSaysSo() {
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    RecordingDialogs dialogs;
    WinLighting* w = Fresh();
    Specimen hot = LightingTest::IlluminantLight(8, "P100000");
    ColorModule::CreatePlanckianIlluminant(100000, hot.DataOriginal);
    hot.DataStart = 380;
    hot.DataEnd = 780;
    hot.DataInc = 1;
    hot.NumData = 401;
    hot.Init1nmData();
    w->SelectedList = LightingClipboard::kLightSources;
    w->ProcessPasteString(QString::fromStdString(SpecimenClipboard::WriteRecord(hot)));
    QCOMPARE(w->LightCount(), std::int64_t{1});
    QCOMPARE(dialogs.messages.size(), qsizetype{1});
    QVERIFY2(dialogs.messages[0].startsWith(QStringLiteral("\u201cP100000\u201d cannot be rated: ")),
             qPrintable(dialogs.messages[0]));
    const QString none = QString::fromUtf16(LightingRules::kNoValue);
    for (QLabel* l : {w->LblCRI8, w->LblCRI14, w->Lblduv, w->LblCQS, w->LblQg}) QCOMPARE(l->text(), none);
    QCOMPARE(w->LblCCTRef->text(), QStringLiteral("not rated"));
    for (int j = 0; j < Lighting::kCriSamples; ++j) {
      QCOMPARE(w->LblR[j]->text(), none);
      QCOMPARE(w->PchR[j]->NumColorsToShow, std::int64_t{0});
    }
    QVERIFY(w->Graphab->DataGroups.empty() || w->Graphab->DataGroups[0].Group.empty());
    const QStringList exported = LightingExport::Lines(*w, true);
    QCOMPARE(exported[7].split(u'\t').mid(4), QStringList(61, QString()));

    // A rated source after it: its own results and colours, no word.
    dialogs.clear();
    w->ProcessPasteString(QString::fromStdString(SpecimenClipboard::WriteRecord(LightingTest::IlluminantLight(8, "F2"))));
    QVERIFY(dialogs.messages.isEmpty());
    QCOMPARE(w->LblCRI8->text(), Platform::Format(w->cri8(1), u"-###"));
    QCOMPARE(w->PchR[0]->NumColorsToShow, std::int64_t{2});
  }

  void exportThroughTheMenu() {
    RecordingDialogs dialogs;
    QTemporaryDir dir;
    WinLighting* w = Fresh();
    // No light source: the question, then nothing.
    dialogs.questionAnswers = {DialogButton::Action};
    QVERIFY(w->HandleMenuCommand(QStringLiteral("FileExport")));
    QCOMPARE(static_cast<int>(dialogs.calls.size()), 1);
    QCOMPARE(dialogs.calls[0].buttons, (QStringList{"Yes", "Cancel", "No"}));

    w->CRI_Add_Specimen(LightingTest::IlluminantLight(8, "F2"));
    dialogs.clear();
    dialogs.questionAnswers = {DialogButton::Cancel};
    w->_FileExport_Action();
    QCOMPARE(static_cast<int>(dialogs.calls.size()), 1);

    const QString path = dir.filePath("cri.txt");
    dialogs.clear();
    dialogs.questionAnswers = {DialogButton::Alternate};
    dialogs.saveAnswers = {path};
    w->_FileExport_Action();
    QCOMPARE(dialogs.calls.back().name, QStringLiteral("Untitled.txt"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    QCOMPARE(lines.size(), 10);  // nine lines and the empty piece after the last line end
    QVERIFY(lines[7].startsWith("\"F2\"\t"));
    f.close();

    dialogs.clear();
    dialogs.questionAnswers = {DialogButton::Action};
    dialogs.saveAnswers = {dir.filePath("none/cri.txt")};
    w->_FileExport_Action();
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(dialogs.messages[0].startsWith(QStringLiteral("** Error ** Unable to open the CRI export file.\n\n")));
    QVERIFY(dialogs.messages[0].contains(QStringLiteral("No such file or directory")));
  }

  // While one of the window's graphs has the focus (a click on it), File >
  // Save Graph and File > Print are that graph's, as in every window with a
  // graph: the File menu, opened from the window's menu bar, offers them
  // under the graph's captions, and choosing them saves the graph as a
  // picture or prints it. With no graph focused the window leaves them
  // alone. Before, the menu that opened took the focus from the graph, and
  // greyed both items.
  void aFocusedGraphSavesAndPrints_data() {
    QTest::addColumn<bool>("gamut");
    QTest::newRow("CQS Gamut") << true;
    QTest::newRow("Test Specimen") << false;
  }
  void aFocusedGraphSavesAndPrints() {
    QFETCH(bool, gamut);
    RecordingDialogs dialogs;
    QTemporaryDir dir;
    WinLighting* w = Fresh();
    w->CRI_Add_Specimen(LightingTest::IlluminantLight(8, "F2"));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(!w->HandleMenuCommand(QStringLiteral("FileSaveGraph")));
    QVERIFY(!w->HandleMenuCommand(QStringLiteral("FilePrint")));
    Graph2D* g = gamut ? w->Graphab : w->GraphTest;
    GraphCanvas* canvas = g->findChild<GraphCanvas*>();
    QVERIFY(canvas);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->rect().center());
    QVERIFY(g->GraphHasFocus);
    QVERIFY(!(gamut ? w->GraphTest : w->Graphab)->GraphHasFocus);
    QCoreApplication::processEvents();  // the graph drawn on the screen

    // Chooses a File item as the user does: a click on the menu bar's File,
    // then on the item; false when the item is not offered.
    QMenu* file = MenuBar1().Menu(QStringLiteral("FileMenu"));
    QMenuBar* bar = w->menuBar();
    auto choose = [&](const char* name, const char* caption) {
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
      if (!QTest::qWaitFor([file] { return file->isVisible(); })) return false;
      QAction* item = Item(name);
      const bool offered = item->isEnabled() && item->text() == QLatin1String(caption) && g->GraphHasFocus;
      if (offered)
        QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(item).center());
      else
        file->hide();
      return offered;
    };

    const QString picture = dir.filePath(QStringLiteral("graph.png"));
    dialogs.saveAnswers.push_back(picture);
    QVERIFY(choose("FileSaveGraph", "Save Graph..."));
    QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.value(0)));
    QCOMPARE(dialogs.calls.size(), std::size_t{1});
    QCOMPARE(dialogs.calls[0].text, QStringLiteral("Save Graph"));
    QImage saved(picture);
    QVERIFY(!saved.isNull());
    QCOMPARE(saved.size(), g->OffscreenPicture.size());

    ScriptedPrintDialogs print;
    print.pdf = dir.filePath(QStringLiteral("graph.pdf"));
    GraphPrintDialogs* previous = GraphPrintDialogs::setInstance(&print);
    const bool printed = choose("FilePrint", "Print Graph...");
    GraphPrintDialogs::setInstance(previous);
    QVERIFY(printed);
    QCOMPARE(print.prints, 1);
    QVERIFY(QFileInfo(print.pdf).size() > 0);
  }

  // Closing discards everything; the next use makes a new, empty window.
  void lifeCycle() {
    WinLighting* w = Fresh();
    w->CRI_Add_Specimen(LightingTest::IlluminantLight(8, "F2"));
    w->PopCRIMethod->setCurrentIndex(1);
    QPointer<WinLighting> old = w;
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(old.isNull());
    QVERIFY(!WinLighting::Existing());
    WinLighting* n = WinLighting::Instance();
    QCOMPARE(n->LightCount(), std::int64_t{0});
    QCOMPARE(n->cri_method, std::int64_t{0});
  }
};

QTEST_MAIN(WinLightingTest)
#include "win_lighting_qtest.moc"
