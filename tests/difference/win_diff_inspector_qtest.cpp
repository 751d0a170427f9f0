// The difference inspector on the offscreen platform, with a difference
// window behind it: a new palette's form and its load from the window, the
// page buttons, each page's handlers carrying edits into the window (and
// only on focus loss for the number fields), the settings file through the
// buttons, and the palette's life (hide, close, the window's close).
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include "app/app.h"
#include "app/menu_bar.h"
#include "app/shared_controls.h"
#include "collection/collection_inspector_rules.h"
#include "collection/colour_setup.h"
#include "collection/win_collection_inspector.h"
#include "colour/illuminant_table.h"
#include "difference/diff_links.h"
#include "difference/diff_settings.h"
#include "difference/win_diff_inspector.h"
#include "difference/win_difference.h"
#include "graph/graph2d.h"
#include "platform/number_format.h"
#include "platform/recording_dialogs.h"
#include "difference_support.h"
#include "drawn_text.h"

namespace {

using DifferenceTest::Flat;

void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

void CloseAll() {
  if (WinDiffInspector* p = WinDiffInspector::Existing()) p->close();
  if (WinDifference* w = WinDifference::Existing()) w->close();
  Flush();
}

// The field loses the keyboard focus, as a Tab or a click elsewhere does.
void LeaveField(QLineEdit* f) {
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(f, &out);
}

void Type(QLineEdit* f, const QString& text) {
  f->setText(text);
  LeaveField(f);
}

// A reference and one test of the same type, the test row selected.
WinDifference& WithOnePair() {
  WinDifference& d = *WinDifference::Instance();
  d.AddReference(Flat("r", 1, 0.5));
  d.AddTest(Flat("t", 1, 0.4));
  d.CalculateDeltas();
  d.CalculatePassFail();
  d.LstTest.SetListIndex(0);
  d.SelectTest(0);
  return d;
}

}  // namespace

class WinDiffInspectorTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { CollectionTest::InitColour(); }
  void init() { App::ToolDiffInspectorValue = false; }
  void cleanup() { CloseAll(); }

  // The thresholds' "∆E" captions: each suffix ("ab", "CMC", "94", "2000")
  // is drawn after its "∆E", not over its "E", and ends before its field.
  void deltaESuffixesStandAfterTheirE() {
    WinDiffInspector* p = WinDiffInspector::Instance();
    const char* const pairs[][3] = {{"Label6", "Label10", "FldThreshdEab"},
                                    {"Label7", "Label11", "FldThreshdECMC"},
                                    {"Label8", "Label12", "FldThreshdE94"},
                                    {"Label9", "Label13", "FldThreshdE2000"}};
    for (const auto& [deltaName, subName, fieldName] : pairs) {
      const auto* delta = p->findChild<QLabel*>(QString::fromLatin1(deltaName));
      const auto* sub = p->findChild<QLabel*>(QString::fromLatin1(subName));
      const auto* field = p->findChild<QLineEdit*>(QString::fromLatin1(fieldName));
      QVERIFY(delta && sub && field && delta->parentWidget() == field->parentWidget());
      QCOMPARE(delta->text(), QStringLiteral("∆E"));
      const QRect d = DifferenceTest::DrawnText(delta), s = DifferenceTest::DrawnText(sub);
      QVERIFY2(d.right() < s.left(), qPrintable(QStringLiteral("∆E ends at %1, %2 starts at %3")
                                                    .arg(d.right()).arg(sub->text()).arg(s.left())));
      QVERIFY2(s.right() < field->x(), subName);
    }
  }

  void newPaletteIsHiddenOnTheDifferencePageAndLoaded() {
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    WinDifference& d = *WinDifference::Instance();
    WinDiffInspector* p = WinDiffInspector::Instance();
    QCOMPARE(WinDiffInspector::Instance(), p);
    QCOMPARE(static_cast<QWidget*>(p), DiffLinks::WinDiffInspector());
    QVERIFY(!p->isVisible());
    QCOMPARE(p->windowTitle(), QStringLiteral("Difference Inspector"));
    QCOMPARE(p->size(), QSize(320, 722));
    QCOMPARE(p->PnlProperties->currentIndex(), 0);
    QCOMPARE(p->PnlProperties->geometry(), QRect(0, 32, 320, 690));
    QVERIFY(p->BvlDeltaE->isChecked() && !p->BvlGraph->isChecked() && !p->BvlChromaticity->isChecked());
    QCOMPARE(p->BvlDeltaE->text(), QString(QChar(0x2206)));
    QCOMPARE(p->Control<QWidget>(QStringLiteral("Rectangle6"))->geometry(), QRect(0, 0, 320, 32));

    // The form: 58 fields, the grid's labels, the popups' items.
    QCOMPARE(p->findChildren<QLineEdit*>().size(), 58);
    QCOMPARE(p->findChildren<QComboBox*>().size(), 4);
    QCOMPARE(p->PopIlluminant->count(), 19);
    QCOMPARE(p->PopIlluminant->itemText(18), QStringLiteral("F12"));
    QCOMPARE(p->PopObserver->itemText(1), QStringLiteral("1964 10\u00b0"));
    QCOMPARE(p->PopPFMetric->count(), 5);
    QCOMPARE(p->PopPFMetric->itemText(1), QStringLiteral("dE(CMC)"));
    QCOMPARE(p->Control<QLabel>(QStringLiteral("Label25"))->text(), QStringLiteral("\u2206\u2211"));
    QCOMPARE(p->Control<QLabel>(QStringLiteral("Label11"))->text(), QStringLiteral("CMC"));
    QCOMPARE(p->Field(QStringLiteral("FldThreshdStatTB"))->geometry(), QRect(270, 692 - 32, 30, 20));

    // The load: the window's values in text form.
    QCOMPARE(p->CSelGrid->Color(), QColor(192, 192, 192));
    QCOMPARE(p->CSelLine->Color(), QColor(0, 0, 0));
    QCOMPARE(p->CSelBackground->Color(), QColor(255, 255, 255));
    QCOMPARE(p->FldLineWidth->text(), QStringLiteral("1"));
    QCOMPARE(p->SldLa->value(), 200);
    QCOMPARE(p->FldCIECAM02La->text(), QStringLiteral("200"));
    QCOMPARE(p->PopViewCond->currentText(), QStringLiteral("average"));
    QCOMPARE(p->PopPFMetric->currentText(), QStringLiteral("dE(ab)"));
    QCOMPARE(p->PopIlluminant->currentIndex(), static_cast<int>(d.IlluminantIndex));
    QVERIFY(!p->ChkShowGrid->isChecked());
    QVERIFY(p->LblDiffSetFile->text().isEmpty());
    for (const auto& f : DiffSettings::FactorFields())
      QCOMPARE(p->Field(QString::fromLatin1(f.field))->text(), QStringLiteral("1"));
    // Each threshold's text; empty for ΔH*ab, which has none yet.
    for (const auto& f : DiffSettings::ThresholdFields())
      QCOMPARE(p->Field(QString::fromLatin1(f.field))->text(),
               HasThreshold(d.*f.threshold) ? Platform::NumberToText(d.*f.threshold) : QString());
    QCOMPARE(p->Field(QStringLiteral("FldThreshdHstarab"))->text(), QString());
  }

  void loadMapsSurroundMetricObserverAndLuminance() {
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    WinDifference& d = *WinDifference::Instance();
    d.DegreeOfAdapt = 0.9;
    d.PassFail = "dCCT";
    d.LuminanceAmbient = 63.7;
    d.observer = 1;
    d.ThreshdHCIE = 0.25;
    WinDiffInspector* p = WinDiffInspector::Instance();
    QCOMPARE(p->PopViewCond->currentText(), QStringLiteral("dim"));
    QCOMPARE(d.DegreeOfAdapt, 0.9);
    QCOMPARE(p->PopPFMetric->currentIndex(), 4);
    QCOMPARE(p->PopObserver->currentIndex(), 1);
    QCOMPARE(d.observer, std::int64_t{1});
    QCOMPARE(p->SldLa->value(), 63);
    QCOMPARE(p->FldCIECAM02La->text(), QStringLiteral("63"));
    QCOMPARE(d.LuminanceAmbient, 63.0);
    QCOMPARE(p->Field(QStringLiteral("FldThreshdhCIE"))->text(), QStringLiteral("0.25"));
    p->close();
    Flush();
    // Unknown metric text and a surround of 0.85: the popups' first and "average".
    d.PassFail = "dE76";
    d.DegreeOfAdapt = 0.85;
    p = WinDiffInspector::Instance();
    QCOMPARE(p->PopPFMetric->currentIndex(), 0);
    QCOMPARE(p->PopViewCond->currentIndex(), 2);
  }

  void pageButtonsChooseThePageAndFitTheHeight() {
    WinDiffInspector* p = WinDiffInspector::Instance();
    const struct {
      QToolButton* button;
      int page, height;
    } steps[] = {{p->BvlGraph, 1, 220}, {p->BvlChromaticity, 2, 216}, {p->BvlDeltaE, 0, 724}};
    for (const auto& s : steps) {
      s.button->click();
      QCOMPARE(p->PnlProperties->currentIndex(), s.page);
      QCOMPARE(p->height(), s.height);
      for (QToolButton* b : {p->BvlDeltaE, p->BvlGraph, p->BvlChromaticity}) QCOMPARE(b->isChecked(), b == s.button);
      QCOMPARE(s.button->focusPolicy(), Qt::NoFocus);
    }
  }

  void thresholdFieldsActOnlyWhenLeftAndRejudgeAsListed() {
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    WinDifference& d = WithOnePair();
    WinDiffInspector* p = WinDiffInspector::Instance();
    const double dEab = d.dEab(0);
    QVERIFY(dEab > 0);
    QLineEdit* eab = p->Field(QStringLiteral("FldThreshdEab"));
    eab->setText(QStringLiteral("0"));
    QVERIFY(d.ThreshdEab != 0.0);  // typing alone changes nothing
    LeaveField(eab);
    QCOMPARE(d.ThreshdEab, 0.0);
    QCOMPARE(d.PassFailCell(0), std::string("Fail"));
    QCOMPARE(d.LstTestView->topLevelItem(0)->text(2), QStringLiteral("Fail"));
    // A difference equal to its threshold passes.
    Type(eab, Platform::NumberToText(dEab));
    QCOMPARE(d.ThreshdEab, dEab);
    QCOMPARE(d.LstTestView->topLevelItem(0)->text(2), QStringLiteral("Pass"));

    // A field that does not rejudge only stores: the verdict keeps its state.
    d.testpf(0) = DiffVerdict::Fail;
    Type(p->Field(QStringLiteral("FldThreshdLstar")), QStringLiteral("abc"));
    QCOMPARE(d.ThreshdLstar, 0.0);
    QCOMPARE(p->Field(QStringLiteral("FldThreshdLstar"))->text(), QStringLiteral("abc"));
    QVERIFY(d.testpf(0) == DiffVerdict::Fail);
    // A rejudging field of another quantity judges again.
    Type(p->Field(QStringLiteral("FldThreshdXt")), QStringLiteral("7"));
    QCOMPARE(d.ThreshdXt, 7.0);
    QVERIFY(d.testpf(0) == DiffVerdict::Pass);
    Type(p->Field(QStringLiteral("FldThreshdStatTB")), QStringLiteral("0.3"));
    QCOMPARE(d.ThreshdTdensB, 0.3);
  }

  // "dCCT" chosen in the inspector judges only pairs that both have a colour
  // temperature: the list reads Pass, Fail and a plain black "n/a", the panel
  // has no verdict for the "n/a" row, and the statistics cover the judged
  // rows (-80 and -120: mean -100, maximum -80, population deviation 20).
  // Reflective pairs alone: no verdict at all and empty statistics, even
  // when they carry temperatures that would pass and fail between lights.
  // Before, every reflective test read "Pass" with statistics of 0.00. The
  // light without a temperature shows "n/a" for its difference too.
  void cctMetricJudgesOnlyColourTemperatures_data() {
    QTest::addColumn<std::int64_t>("type");
    QTest::addColumn<double>("refCct");
    QTest::addColumn<QList<double>>("testCct");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("cctShown");  // the panel's ΔCCT, for lights
    QTest::addColumn<QString>("mean");
    QTest::addColumn<QString>("maximum");
    QTest::addColumn<QString>("deviation");
    QTest::newRow("lights") << std::int64_t{0} << 6500.0 << QList<double>{6420, 6380, -1}
                            << QStringList{"Pass", "Fail", "n/a"} << QStringList{"-80.0", "-120.0", "n/a"}
                            << "-100.00" << "-80.00" << "20.00";
    QTest::newRow("reflective") << std::int64_t{3} << 0.0 << QList<double>{6420, 6420, 6420}
                                << QStringList{"n/a", "n/a", "n/a"} << QStringList{} << "" << "" << "";
    QTest::newRow("reflective with temperatures") << std::int64_t{3} << 6500.0 << QList<double>{6420, 6380, 6500}
                                                  << QStringList{"n/a", "n/a", "n/a"} << QStringList{} << ""
                                                  << "" << "";
  }
  void cctMetricJudgesOnlyColourTemperatures() {
    QFETCH(std::int64_t, type);
    QFETCH(double, refCct);
    QFETCH(QList<double>, testCct);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, cctShown);
    QFETCH(QString, mean);
    QFETCH(QString, maximum);
    QFETCH(QString, deviation);
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    WinDifference& d = *WinDifference::Instance();
    d.AddReference(Flat("r", type, 0.5));
    for (int i = 0; i < 3; ++i) d.AddTest(Flat("t" + std::to_string(i), type, 0.5));
    // Lights whose temperatures were found but one; reflective specimens
    // carry whatever they were given.
    d.ref(0)->CCT = refCct;
    for (std::int64_t i = 0; i < 3; ++i) d.TestOfRow(i).CCT = testCct[i];
    d.CalculateDeltas();
    d.ThreshdCCT = 100;
    WinDiffInspector* p = WinDiffInspector::Instance();
    p->PopPFMetric->setCurrentIndex(p->PopPFMetric->findText(QStringLiteral("dCCT")));
    QCOMPARE(d.PassFail, std::string("dCCT"));
    for (int r = 0; r < 3; ++r) {
      QTreeWidgetItem* item = d.LstTestView->topLevelItem(r);
      QCOMPARE(item->text(2), cells[r]);
      const bool verdict = cells[r] != u"n/a";
      QCOMPARE(item->font(2).bold(), verdict);
      QCOMPARE(item->foreground(2).color(), cells[r] == u"Pass"   ? QColor(0, 208, 80)
                                            : cells[r] == u"Fail" ? QColor(255, 64, 32)
                                                                  : QColor(Qt::black));
      d.LstTestView->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      QCOMPARE(d.LblPassFail->text(), verdict ? cells[r] : QString());
    }
    for (int r = 0; r < cctShown.size(); ++r) {
      d.LstTestView->setCurrentItem(d.LstTestView->topLevelItem(r), 0,
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      QLabel* shown = d.LabelControl(QStringLiteral("LbldCCT"));
      QCOMPARE(shown->text(), cctShown[r]);
      if (cctShown[r] == u"n/a") { QCOMPARE(shown->palette().color(QPalette::WindowText), QColor(Qt::black)); }
    }
    QCOMPARE(d.LblMetric->text(), QStringLiteral("dCCT"));
    QCOMPARE(d.LblMean->text(), mean);
    QCOMPARE(d.LblMaximum->text(), maximum);
    QCOMPARE(d.LblStdDev->text(), deviation);
  }

  void factorMetricAndSettingsRowHandlers() {
    WinDifference& d = WithOnePair();
    WinDiffInspector* p = WinDiffInspector::Instance();
    p->PopPFMetric->setCurrentIndex(1);
    QCOMPARE(d.PassFail, std::string("dE(CMC)"));
    const DiffVerdict verdict = d.testpf(0);
    const double before = d.dECMC(0);
    Type(p->Field(QStringLiteral("FldCMCl")), QStringLiteral("2"));
    QCOMPARE(d.CMCl, 2.0);
    QVERIFY(d.dECMC(0) != before);  // the differences were computed again
    // and the tests judged again by them
    QCOMPARE(d.testpf(0) == DiffVerdict::Pass, d.dECMC(0) <= d.ThreshdECMC);
    Q_UNUSED(verdict);
    Type(p->Field(QStringLiteral("Fld2000kH")), QStringLiteral("3"));
    QCOMPARE(d.kH2000, 3.0);
    p->PopPFMetric->setCurrentIndex(4);
    QCOMPARE(d.PassFail, std::string("dCCT"));
  }

  // The selected pair's verdict in the test specimen panel follows every
  // change that judges again (the metric, its threshold, its formula's
  // factor) at once, and says what the pair's "P/F" cell says.
  void panelVerdictFollowsEachChange_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("metric") << QStringLiteral("metric");
    QTest::newRow("threshold") << QStringLiteral("threshold");
    QTest::newRow("factor") << QStringLiteral("factor");
  }
  void panelVerdictFollowsEachChange() {
    QFETCH(QString, change);
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    WinDifference& d = *WinDifference::Instance();
    // Reflective patches that differ mostly in lightness.
    d.AddReference(Flat("C4 ref", 3, 0.5));
    d.AddTest(Flat("C4", 3, 0.4));
    d.LstTest.SetListIndex(0);
    d.SelectTest(0);
    WinDiffInspector* p = WinDiffInspector::Instance();
    const double v = d.dE2000(0);
    QVERIFY(v > 1);
    auto shown = [&d] { return d.LabelControl(QStringLiteral("LblPassFail"))->text(); };
    // Passing by dE2000 first, or by dE(ab) for the change of metric.
    d.ThreshdE2000 = change == u"metric" ? v / 2 : v * 1.5;
    d.ThreshdEab = 1000;
    p->PopPFMetric->setCurrentIndex(change == u"metric" ? 0 : 3);
    d.CalculatePassFail();
    d.SelectTest(0);
    QCOMPARE(shown(), QStringLiteral("Pass"));
    QCOMPARE(d.LstTestView->topLevelItem(0)->text(2), QStringLiteral("Pass"));
    if (change == u"metric") {
      p->PopPFMetric->setCurrentIndex(3);
      QCOMPARE(d.PassFail, std::string("dE2000"));
    } else if (change == u"threshold") {
      Type(p->Field(QStringLiteral("FldThreshdE2000")), Platform::NumberToText(v / 2));
    } else {
      // A smaller lightness weight makes the same lightness difference larger.
      Type(p->Field(QStringLiteral("Fld2000kL")), QStringLiteral("0.5"));
      QVERIFY(d.dE2000(0) > v * 1.5);
    }
    QCOMPARE(d.LstTestView->topLevelItem(0)->text(2), QStringLiteral("Fail"));
    QCOMPARE(shown(), QStringLiteral("Fail"));
    QCOMPARE(d.Labels["LblPassFail"].colour, DiffColours::kRed);
  }

  // ΔH*ab has no threshold setting of its own: until one is typed into the
  // inspector its value is shown in black, not judged against 0 in the fail
  // colour; an empty field (Tab passing through) gives it none; a typed
  // threshold judges it at once.
  void hueDifferenceIsJudgedOnlyAgainstAThreshold() {
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    WinDifference& d = *WinDifference::Instance();
    // A yellowish reference and a bluish test: hues far apart.
    d.AddReference(Flat("r", 3, 0.2, 0.01));
    d.AddTest(Flat("t", 3, 0.6, -0.01));
    d.LstTest.SetListIndex(0);
    d.SelectTest(0);
    const double dH = std::abs(d.dHstarab(0));
    QVERIFY(dH > 0.05);  // shown as a difference, not as "0.0"
    QCOMPARE(d.Labels["LbldHstarab"].colour, DiffColours::kBlack);
    QVERIFY(!d.Labels["LbldHstarab"].text.empty());
    WinDiffInspector* p = WinDiffInspector::Instance();
    QLineEdit* field = p->Field(QStringLiteral("FldThreshdHstarab"));
    QCOMPARE(field->text(), QString());
    LeaveField(field);
    QCOMPARE(d.Labels["LbldHstarab"].colour, DiffColours::kBlack);
    Type(field, Platform::NumberToText(dH * 2));
    QCOMPARE(d.Labels["LbldHstarab"].colour, DiffColours::kGreen);
    Type(field, Platform::NumberToText(dH / 2));
    QCOMPARE(d.Labels["LbldHstarab"].colour, DiffColours::kRed);
  }

  void colorimetryPageWritesTheWindowsColorimetry() {
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    WinDifference& d = WithOnePair();
    WinDiffInspector* p = WinDiffInspector::Instance();
    p->PopIlluminant->setCurrentIndex(18);
    QCOMPARE(d.IlluminantIndex, std::int64_t{18});
    for (std::int64_t i : {0, 200, 400}) QCOMPARE(d.ColorimetryIlluminant(i), ColorModule::gcillum(18, i));
    QVERIFY(d.TxtObsIllum->text().contains(QStringLiteral("F12")));
    p->PopObserver->setCurrentIndex(1);
    QCOMPARE(d.observer, std::int64_t{1});
    QVERIFY(d.TxtObsIllum->text().startsWith(QStringLiteral("10")));
    p->PopViewCond->setCurrentIndex(1);
    QCOMPARE(d.DegreeOfAdapt, 0.9);
    QCOMPARE(d.ChromInductFactor, 0.9);
    QCOMPARE(d.Ccoef, 0.59);
    p->PopViewCond->setCurrentIndex(0);
    QCOMPARE(d.DegreeOfAdapt, 0.8);
    // A typed luminance goes in as typed, then the slider's whole number.
    p->FldCIECAM02La->setText(QStringLiteral("150.6"));
    QCOMPARE(d.LuminanceAmbient, 200.0);
    LeaveField(p->FldCIECAM02La);
    QCOMPARE(p->SldLa->value(), 151);
    QCOMPARE(p->FldCIECAM02La->text(), QStringLiteral("151"));
    QCOMPARE(d.LuminanceAmbient, 151.0);
    p->SldLa->setValue(40);
    QCOMPARE(p->FldCIECAM02La->text(), QStringLiteral("40"));
    QCOMPARE(d.LuminanceAmbient, 40.0);
    // La 0, which leaves CIECAM02 no luminance adaptation (every colour
    // J = 100), is reached neither by the slider nor by the field. Before,
    // both stored 0.
    p->SldLa->setValue(0);
    QCOMPARE(p->SldLa->value(), 1);
    QCOMPARE(d.LuminanceAmbient, 1.0);
    p->SldLa->setValue(40);
    RecordingDialogs dialogs;
    p->FldCIECAM02La->setText(QStringLiteral("0"));
    LeaveField(p->FldCIECAM02La);
    QCoreApplication::processEvents();
    QCOMPARE(dialogs.messages, QStringList{InspectorRules::LaRangeMessage()});
    QCOMPARE(d.LuminanceAmbient, 40.0);
    QCOMPARE(p->FldCIECAM02La->text(), QStringLiteral("40"));
  }

  // A change of the colorimetry (illuminant, observer, surround, adapting
  // luminance by the slider or the field) shows the selected pair's values
  // under the new settings at once: the panel is what choosing the row
  // again shows, and the value that the change moves has moved.
  void panelFollowsEachColorimetryChange_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("moved");  // a label whose value the change moves
    QTest::newRow("illuminant") << QStringLiteral("illuminant") << QStringLiteral("LbldEab");
    QTest::newRow("observer") << QStringLiteral("observer") << QStringLiteral("LbldEab");
    QTest::newRow("surround") << QStringLiteral("surround") << QStringLiteral("LbldJCIE");
    QTest::newRow("luminance slider") << QStringLiteral("slider") << QStringLiteral("LbldCCIE");
    QTest::newRow("luminance field") << QStringLiteral("field") << QStringLiteral("LbldCCIE");
  }
  void panelFollowsEachColorimetryChange() {
    QFETCH(QString, change);
    QFETCH(QString, moved);
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    WinDifference& d = *WinDifference::Instance();
    // A yellowish reference and a bluish test, whose difference depends on the light.
    d.AddReference(Flat("r", 3, 0.2, 0.01));
    d.AddTest(Flat("t", 3, 0.6, -0.01));
    d.CalculateDeltas();
    d.CalculatePassFail();
    d.LstTest.SetListIndex(0);
    d.SelectTest(0);
    WinDiffInspector* p = WinDiffInspector::Instance();
    const std::string before = d.Labels[moved.toStdString()].text;
    if (change == u"illuminant")
      p->PopIlluminant->setCurrentIndex(0);  // A
    else if (change == u"observer")
      p->PopObserver->setCurrentIndex(1);
    else if (change == u"surround")
      p->PopViewCond->setCurrentIndex(0);  // dark
    else if (change == u"slider")
      p->SldLa->setValue(5);
    else
      Type(p->FldCIECAM02La, QStringLiteral("7"));
    const auto shown = d.Labels;
    QVERIFY(shown.at(moved.toStdString()).text != before);
    d.SelectTest(0);
    for (const auto& [name, label] : d.Labels)
      QVERIFY2(shown.count(name) && shown.at(name) == label, name.c_str());
  }

  void graphPageWritesTheGraphAndTheLine() {
    WinDifference& d = WithOnePair();
    WinDiffInspector* p = WinDiffInspector::Instance();
    Graph2D* g = d.DiffGraph;
    QVERIFY(!g->DataGroups.empty());
    p->ChkShowGrid->setChecked(true);
    QVERIFY(g->ShowGridH && g->ShowGridV);
    p->ChkShowGrid->setChecked(false);
    QVERIFY(!g->ShowGridH && !g->ShowGridV);
    p->FldLineWidth->setText(QStringLiteral("3.9"));
    QCOMPARE(d.LineWidth, std::int64_t{3});
    QCOMPARE(g->DataGroups[0].LineWidth, 3.0);
    p->FldLineWidth->setText(QStringLiteral("12"));
    p->UpDownArrows3->UpButton->click();
    QCOMPARE(p->FldLineWidth->text(), QStringLiteral("9"));
    QCOMPARE(d.LineWidth, std::int64_t{9});
    p->UpDownArrows3->DownButton->click();
    QCOMPARE(d.LineWidth, std::int64_t{8});
    p->FldLineWidth->setText(QStringLiteral("0"));
    QCOMPARE(d.LineWidth, std::int64_t{0});  // a typed width is not bounded

    RecordingDialogs dialogs;
    dialogs.colorAnswers.push_back(QColor(10, 20, 30));
    QVERIFY(p->CSelGrid_MouseDown(0, 0));
    QCOMPARE(dialogs.calls.back().text, QStringLiteral("Select the grid color"));
    QCOMPARE(g->GridLineColor, (Color{10, 20, 30}));
    QCOMPARE(g->AxesColor, (Color{10, 20, 30}));
    QCOMPARE(d.GridColor, (Color{192, 192, 192}));  // the window's own grid colour stays
    g->AxesColor = Color{1, 1, 1};
    QVERIFY(p->CSelGrid_MouseDown(0, 0));  // cancelled: the swatch's colour still applies
    QCOMPARE(g->AxesColor, (Color{10, 20, 30}));
    dialogs.colorAnswers.push_back(QColor(200, 0, 0));
    QVERIFY(p->CSelBackground_MouseDown(0, 0));
    QCOMPARE(g->ScaleLineRectFillColor, (Color{200, 0, 0}));
    dialogs.colorAnswers.push_back(QColor(0, 0, 250));
    QVERIFY(p->CSelLine_MouseDown(0, 0));
    QCOMPARE(d.LineColor, (Color{0, 0, 250}));
    QCOMPARE(g->DataGroups[0].LineColor, (Color{0, 0, 250}));
    QCOMPARE(p->CSelLine->Color(), QColor(0, 0, 250));
  }

  void settingsFileThroughTheButtons() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    WinDifference& d = *WinDifference::Instance();
    WinDiffInspector* p = WinDiffInspector::Instance();
    RecordingDialogs dialogs;

    // Save writes the fields' texts, not the window's values.
    p->Field(QStringLiteral("FldThreshdEab"))->setText(QStringLiteral("3,5"));
    p->PopPFMetric->setCurrentIndex(3);
    const QString saved = dir.filePath(QStringLiteral("Saved.txt"));
    dialogs.saveAnswers.push_back(saved);
    p->BtnSaveDiffSet->click();
    QCOMPARE(dialogs.calls.back().name, QStringLiteral("Untitled.txt"));
    QCOMPARE(p->DiffSetFile, saved);
    QVERIFY(p->LblDiffSetFile->text().isEmpty());
    QFile f(saved);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QCOMPARE(bytes.count("\r\n"), 57);
    QVERIFY(bytes.contains("THRESHOLD_DE_1976\t3,5\r\n"));
    QVERIFY(bytes.contains("PASS_FAIL\t\"dE2000\"\r\n"));

    // Open puts the file's texts into the fields and nothing into the window.
    const double eabBefore = d.ThreshdEab;
    p->Field(QStringLiteral("FldThreshdEab"))->setText(QStringLiteral("9"));
    p->Field(QStringLiteral("FldThreshdHstarab"))->setText(QStringLiteral("8"));
    p->PopPFMetric->setCurrentIndex(0);
    dialogs.openAnswers.push_back(saved);
    p->BtnOpenDiffSet->click();
    QCOMPARE(p->LblDiffSetFile->text(), QStringLiteral("Saved"));
    QCOMPARE(p->Field(QStringLiteral("FldThreshdEab"))->text(), QStringLiteral("3,5"));
    QCOMPARE(p->Field(QStringLiteral("FldThreshdHstarab"))->text(), QStringLiteral("8"));
    QCOMPARE(p->PopPFMetric->currentIndex(), 0);
    QCOMPARE(d.ThreshdEab, eabBefore);
    QVERIFY(dialogs.messages.isEmpty());

    // Not a settings file: the message, the label names it, no field changes.
    const QString other = dir.filePath(QStringLiteral("notes.text"));
    QFile o(other);
    QVERIFY(o.open(QIODevice::WriteOnly));
    o.write("Quorvel Difference Settings \r\nTHRESHOLD_DE_1976\t1\r\n");
    o.close();
    dialogs.openAnswers.push_back(other);
    p->Open_Diff_Settings();
    QCOMPARE(dialogs.messages.value(0), QStringLiteral("The file is not a Quorvel difference settings file."));
    QCOMPARE(p->LblDiffSetFile->text(), QStringLiteral("notes.text"));
    QCOMPARE(p->Field(QStringLiteral("FldThreshdEab"))->text(), QStringLiteral("3,5"));

    // Cancelled dialogs and a missing file change nothing; a folder that
    // does not exist cannot be written.
    p->Open_Diff_Settings();
    dialogs.openAnswers.push_back(dir.filePath(QStringLiteral("gone.txt")));
    p->Open_Diff_Settings();
    QCOMPARE(p->LblDiffSetFile->text(), QStringLiteral("notes.text"));
    p->Save_Diff_Settings();
    QVERIFY(p->DiffSetFile.isEmpty());
    dialogs.saveAnswers.push_back(dir.filePath(QStringLiteral("no/such/x.txt")));
    p->Save_Diff_Settings();
    QCOMPARE(dialogs.messages.size(), 2);
    // The message, then the words of every failed write.
    QVERIFY(dialogs.messages.value(1).startsWith(QStringLiteral("Unable to open the difference settings file.\n\n")));
    QVERIFY(dialogs.messages.value(1).endsWith(QStringLiteral("No such file or directory. Nothing was written.")));
  }

  void showHideCloseAndMenus() {
    WinDifference* d = WinDifference::Instance();
    d->BvlInspector_Action();
    QPointer<WinDiffInspector> p = WinDiffInspector::Existing();
    QVERIFY(p && p->isVisible() && App::ToolDiffInspectorValue);
    p->BvlGraph->click();
    d->BvlInspector_Action();
    QVERIFY(!p->isVisible() && !App::ToolDiffInspectorValue);
    d->BvlInspector_Action();
    QVERIFY(p->isVisible());
    QCOMPARE(p->PnlProperties->currentIndex(), 1);  // hiding keeps the page
    QCOMPARE(p->height(), 220);

    QAction* paste = MenuBar1().Item(QStringLiteral("EditMenu"), QStringLiteral("EditPaste"));
    QVERIFY(paste);
    paste->setEnabled(false);
    p->Event_EnableMenuItems();
    QVERIFY(paste->isEnabled());

    // The close box: the flag is cleared and one click shows a new palette.
    p->close();
    Flush();
    QVERIFY(p.isNull());
    QVERIFY(!App::ToolDiffInspectorValue);
    d->BvlInspector_Action();
    p = WinDiffInspector::Existing();
    QVERIFY(p && p->isVisible());
    QCOMPARE(p->PnlProperties->currentIndex(), 0);
    QCOMPARE(p->height(), 722);

    // The difference window's close closes the palette too.
    d->close();
    Flush();
    QVERIFY(p.isNull());
    QVERIFY(!App::ToolDiffInspectorValue);
  }
};

QTEST_MAIN(WinDiffInspectorTest)
#include "win_diff_inspector_qtest.moc"
