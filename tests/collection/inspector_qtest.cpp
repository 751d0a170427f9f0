// The collection inspector on the offscreen platform, with a collection window
// behind it: the Updating guard, the settings push, every setting written into
// the front window and recomputed, the list columns, unsorting, transposition,
// pasted and dropped specimens, and the palette's life cycle.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QHeaderView>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include "app/app.h"
#include "app/app_qt.h"
#include "app/shared_controls.h"
#include "app/shell_windows.h"
#include "app/window_links.h"
#include "collection/collection_inspector_rules.h"
#include "collection/specimen_clipboard.h"
#include "collection/win_collection.h"
#include "collection/win_collection_inspector.h"
#include "collection_support.h"
#include "../app/drawn_ink.h"
#include "../difference/drawn_text.h"
#include "colour/illuminant_table.h"
#include "graph/graph2d.h"
#include "platform/felt_progress.h"
#include "platform/number_format.h"
#include "platform/recording_dialogs.h"
#include "platform/ticks.h"

// The inspector redraws the selection displays through this; it must stay
// reachable from outside the window.
static_assert(requires(WinCollection& w) { w.UpdateList(); });

namespace {

// A shown collection window with `n` reflective specimens "s0".."s<n-1>",
// marked as having come in by a paste.
WinCollection* MakeWindow(int n, std::int64_t type = 3) {
  auto* w = new WinCollection();
  for (int k = 0; k < n; ++k) {
    auto s = std::make_shared<Specimen>(CollectionTest::MakeReflective36("s" + std::to_string(k)));
    s->Type = type;
    w->AddSpecimen(s);
  }
  w->EnableSaveAs = true;
  w->show();
  AppWindows::BringToFront(w);
  return w;
}

void Discard(WinCollection* w) {
  w->ResetListModified();
  delete w;
}

std::vector<std::int64_t> RowIndexes(const WinCollection& w) {
  std::vector<std::int64_t> out;
  for (std::int64_t r = 0; r < w.LstId.RowCount(); ++r) out.push_back(w.LstId.StoreIndex(r));
  return out;
}

QStringList Items(const QComboBox* c) {
  QStringList out;
  for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
  return out;
}

// An emissive-light record with a flat spectrum of `value`.
std::string EmissiveRecord(const std::string& id, double value, const char* type = "Emissive-light") {
  Specimen s;
  s.Id1 = id;
  s.Type = SpecimenClipboard::TypeFromWord(type);
  s.observer = 0;
  s.IlluminantIndex = 4;
  s.CIECAM02La = 200;
  s.CIECAM02ccoef = 0.69;
  s.CIECAM02Nc = 1;
  s.CIECAM02F = 1;
  s.DataStart = 380;
  s.DataEnd = 780;
  s.DataInc = 10;
  s.NumData = 41;
  for (int i = 0; i < 41; ++i) s.DataOriginal(i) = value + i;  // a slope, so it differs from every CIE row
  return SpecimenClipboard::WriteRecord(s);
}

}  // namespace

class InspectorTest : public QObject {
  Q_OBJECT
 private:
  WinCollectionInspector* ins = nullptr;

 private slots:
  void initTestCase() {
    CollectionTest::InitColour();
    AppWindows::Install();
  }

  void init() {
    App::LinkRGBToIlluminant = true;
    ins = WinCollectionInspector::Instance();
  }

  // A test that failed early leaves no window behind for the next one.
  void cleanup() {
    // Deleting one window may delete other top-level widgets with it: each
    // is held by a guard that notices.
    std::vector<QPointer<WinCollection>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* c = qobject_cast<WinCollection*>(w)) windows.emplace_back(c);
    for (const QPointer<WinCollection>& c : windows)
      if (c) Discard(c);
  }

  void theRegisterAndTheLinkFindThePalette() {
    QCOMPARE(static_cast<QWidget*>(ins), WindowLinks::WinCollectionInspector());
    QCOMPARE(FrameKindOf(ins), FrameKind::Floating);
    QCOMPARE(ins->windowTitle(), QStringLiteral("Collection Inspector"));
    QCOMPARE(ins->findChild<QComboBox*>(QStringLiteral("PopRGBSpace")), ins->PopRGBSpace);
    QCOMPARE(ins->findChild<ColorSelector*>(QStringLiteral("CSelLine")), ins->CSelLine);
    WinCollection* w = MakeWindow(1);
    QCOMPARE(App::GetFrontDocWindow(), w);  // the palette is never the front document
    Discard(w);
  }

  void updatingGuardKeepsTheWindowUnchanged() {
    RecordingDialogs dialogs;
    WinCollection* w = MakeWindow(3);
    ins->PopRGBSpace->setCurrentText(QStringLiteral("sRGB"));
    const std::string space = w->RGBspace;
    const double X = w->spec(0)->Xt;
    // The palette's flag is set by name, as a window reaching it as a QWidget does.
    ins->setProperty("Updating", true);
    QVERIFY(ins->Updating);
    ins->PopObserver->setCurrentIndex(1);
    ins->PopIlluminant->setCurrentIndex(0);
    ins->PopRGBSpace->setCurrentIndex(2);
    ins->SldLa->setValue(ins->SldLa->value() == 7 ? 8 : 7);
    ins->PopLightUnits->setCurrentIndex(1);
    ins->PopYAxisScaling->setCurrentIndex(1);
    ins->ChkDataDisplay->toggle();
    ins->FldLineWidth->setText(QStringLiteral("7"));
    ins->PopNCol->setCurrentIndex(3);
    ins->PopCol3->setCurrentIndex(20);
    ins->BtnTranspose->click();
    ins->BtnUnsort->click();
    ins->setProperty("Updating", false);
    QCOMPARE(w->observerindex, std::int64_t{0});
    QCOMPARE(w->illuminantindex, App::CollIlluminant);
    QCOMPARE(w->RGBspace, space);
    QCOMPARE(w->LuminanceAmbient, 200.0);
    QCOMPARE(w->LightUnits, std::int64_t{0});
    QCOMPARE(w->YAxisScaling, std::int64_t{0});
    QVERIFY(w->DrawWithOriginalData);
    QCOMPARE(w->SpectrumLineWidth, App::CollSpecLineWidth);
    QCOMPARE(w->LstId.ColumnCount(), std::int64_t{3});
    QCOMPARE(w->spec(0)->Xt, X);
    QVERIFY(dialogs.messages.isEmpty());
    Discard(w);
  }

  void settingsPushShowsTheWindowWithoutApplyingIt() {
    WinCollection* w = MakeWindow(2);
    // A window under D65 in sRGB, 10 degree, dim surround, two added columns.
    w->illuminantindex = 4;
    w->UpdateRGB("sRGB", 0, 0, 0, 0, 0, 0, 0, 0, 0);
    w->observerindex = 1;
    w->Ccoef = 0.59, w->ChromInductFactor = 0.9, w->DegreeOfAdapt = 0.9;
    w->LuminanceAmbient = 63.5;
    w->YAxisScaling = 1;
    w->DrawWithOriginalData = false;
    w->LstId.SetColumnCount(5);
    w->LstId.SetHeading(2, "x");
    w->LstId.SetHeading(3, "CCT");
    ins->SettingsPush(*w);
    QVERIFY(!ins->Updating);
    QCOMPARE(ins->PopObserver->currentIndex(), 1);
    QCOMPARE(ins->PopIlluminant->currentText(), QStringLiteral("D65"));
    QCOMPARE(Items(ins->PopRGBSpace), (QStringList{"Adobe 1998", "Apple", "HDTV", "SMPTE-C", "sRGB"}));
    QCOMPARE(ins->PopRGBSpace->currentText(), QStringLiteral("sRGB"));  // the window's own space
    QCOMPARE(ins->FldCIECAM02La->text(), QStringLiteral("63.5"));
    QCOMPARE(ins->SldLa->value(), 63);
    QCOMPARE(ins->PopViewCond->currentText(), QStringLiteral("dim"));
    QCOMPARE(ins->PopYAxisScaling->currentIndex(), 1);
    QVERIFY(ins->ChkDataDisplay->isChecked());
    QCOMPARE(ins->PopNCol->currentIndex(), -1);
    QCOMPARE(ins->PopCol3->currentText(), QStringLiteral("x"));
    QCOMPARE(ins->PopCol4->currentText(), QStringLiteral("CCT"));
    QVERIFY(!ins->PopCol3->isHidden() && !ins->TxtCol4->isHidden());
    QVERIFY(ins->PopCol5->isHidden() && ins->TxtCol9->isHidden());
    // Nothing went back into the window.
    QCOMPARE(w->RGBspace, std::string("sRGB"));
    QCOMPARE(w->compand, std::int64_t{1});
    QCOMPARE(w->observerindex, std::int64_t{1});
    QCOMPARE(w->illuminantindex, std::int64_t{4});
    QCOMPARE(w->LuminanceAmbient, 63.5);
    QCOMPARE(w->DegreeOfAdapt, 0.9);
    QCOMPARE(w->Ccoef, 0.59);
    QCOMPARE(w->LstId.Headings()[2], std::string("x"));
    QCOMPARE(w->YAxisScaling, std::int64_t{1});
    QVERIFY(!w->DrawWithOriginalData);
    // With the link off every space is offered, the window's still shown.
    App::LinkRGBToIlluminant = false;
    ins->SettingsPush(*w);
    QCOMPARE(ins->PopRGBSpace->count(), 14);
    QCOMPARE(ins->PopRGBSpace->currentText(), QStringLiteral("sRGB"));
    Discard(w);
  }

  // Activation pushes through the palette: the window's own RGB space is
  // shown, headings match their chooser items without regard to letter case,
  // and a surround other than the one shown before is shown without being
  // applied: neither window is computed again or given another surround.
  void activationShowsTheWindowsOwnSpaceAndWritesOnlyIntoIt() {
    WinCollection* behind = MakeWindow(1);
    behind->Ccoef = 0.525, behind->ChromInductFactor = 0.8, behind->DegreeOfAdapt = 0.8;
    behind->Event_Activate();
    QCOMPARE(ins->PopViewCond->currentText(), QStringLiteral("dark"));
    WinCollection* w = MakeWindow(2);
    w->illuminantindex = 4;
    w->UpdateRGB("Apple", 0, 0, 0, 0, 0, 0, 0, 0, 0);
    w->Ccoef = 0.59, w->ChromInductFactor = 0.9, w->DegreeOfAdapt = 0.9;  // dim
    w->LstId.SetColumnCount(4);
    w->LstId.SetHeading(2, "cct");
    AppWindows::BringToFront(behind);  // Qt reports the activation before the register hears of it
    const bool shown = ins->isVisible();
    // A value no computation gives, which a recalculation would replace.
    w->spec(0)->Lstar = -1.0;
    const std::uint64_t changes = w->ChangeCount();
    w->Event_Activate();
    QCOMPARE(w->ChangeCount(), changes);
    QCOMPARE(w->spec(0)->Lstar, -1.0);
    QVERIFY(!ins->Updating);
    QCOMPARE(ins->isVisible(), shown);
    QCOMPARE(App::GetFrontDocWindow(), w);
    QCOMPARE(Items(ins->PopRGBSpace), (QStringList{"Adobe 1998", "Apple", "HDTV", "SMPTE-C", "sRGB"}));
    QCOMPARE(ins->PopRGBSpace->currentText(), QStringLiteral("Apple"));
    QCOMPARE(w->RGBspace, std::string("Apple"));
    QCOMPARE(ins->PopViewCond->currentText(), QStringLiteral("dim"));
    QCOMPARE(ins->PopCol3->currentText(), QStringLiteral("CCT"));
    QCOMPARE(behind->DegreeOfAdapt, 0.8);
    QCOMPARE(behind->Ccoef, 0.525);
    QCOMPARE(w->DegreeOfAdapt, 0.9);
    QCOMPARE(w->Ccoef, 0.59);
    Discard(w);
    Discard(behind);
  }

  // A window whose own space is not among those its illuminant offers (a
  // collection in sRGB opened under D50) is shown with that space on top of
  // the offered ones and selected, and keeps it: the first offered space
  // would show a space the window does not use.
  void activationShowsTheWindowsOwnSpaceBeyondItsIlluminantsList() {
    WinCollection* w = MakeWindow(1);
    w->illuminantindex = 2;  // D50
    w->UpdateRGB("sRGB", 0, 0, 0, 0, 0, 0, 0, 0, 0);
    w->Event_Activate();
    QCOMPARE(Items(ins->PopRGBSpace),
             (QStringList{"sRGB", "Beta", "Colormatch", "eciRGB v2", "ProPhoto", "ProStar", "Wide Gamut"}));
    QCOMPARE(ins->PopRGBSpace->currentText(), QStringLiteral("sRGB"));
    QCOMPARE(w->RGBspace, std::string("sRGB"));
    Discard(w);
  }

  // Sorted by an added a* column with a click on its heading, the list and
  // the heading carry the mark. Another illuminant changes every a*: the rows
  // keep the order they show, and the mark goes from the list and the heading.
  void anotherIlluminantTakesTheMarkOfTheSortedColumn() {
    auto* w = new WinCollection();
    for (int k = 0; k < 8; ++k) {
      auto s = std::make_shared<Specimen>(CollectionTest::MakeReflective36("s" + std::to_string(k)));
      for (int j = 0; j < 36; ++j) s->DataOriginal(j) = 0.1 + 0.8 * ((k * 5 + j * (k + 1)) % 36) / 36.0;
      s->Init1nmData();
      w->AddSpecimen(s);
    }
    w->EnableSaveAs = true;
    w->show();
    AppWindows::BringToFront(w);
    ins->SettingsPush(*w);
    ins->PopNCol->setCurrentIndex(1);
    ins->PopCol3->setCurrentText(QStringLiteral("a*"));
    QHeaderView* heading = w->LstIdView->header();
    emit heading->sectionClicked(2);
    QCOMPARE(w->LstId.HeadingIndex(), std::int64_t{2});
    QVERIFY(heading->isSortIndicatorShown());
    QCOMPARE(heading->sortIndicatorSection(), 2);
    const std::vector<std::int64_t> order = RowIndexes(*w);
    QVERIFY(order != (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    for (std::int64_t r = 1; r < 8; ++r) QVERIFY(w->RowSpecimen(r - 1)->astar <= w->RowSpecimen(r)->astar);
    ins->PopIlluminant->setCurrentIndex(0);  // A
    QCOMPARE(w->LstId.HeadingIndex(), std::int64_t{-1});
    QVERIFY(!heading->isSortIndicatorShown());
    QCOMPARE(RowIndexes(*w), order);
    QCOMPARE(w->LstId.Cell(0, 2), Platform::Format(w->RowSpecimen(0)->astar, u"-#0.00").toStdString());
    Discard(w);
  }

  // A choice of illuminant computes every colour twice (under the first
  // space of its list, then under the illuminant) and shows the new values:
  // each piece of that work is short, the whole is felt as long. The event
  // loop turns throughout, the progress window is up from half a second into
  // the choice, and it is gone afterwards. Each reading of the tick counter
  // moves it on by a repaint's interval.
  void aLongIlluminantChoiceShowsItsProgressAndLetsTheLoopRun() {
    WinCollection* w = MakeWindow(50);
    ins->SettingsPush(*w);
    std::int64_t now = 0;
    Platform::ScopedTickSource ticks([&now] { return now += Platform::FeltProgress::kEveryTicks; });
    int turns = 0, turnsWithProgress = 0;
    bool working = true;
    QTimer everyTurn;
    everyTurn.setInterval(0);
    connect(&everyTurn, &QTimer::timeout, this, [&] {
      if (!working) return;
      ++turns;
      const WinProgress* p = WinProgress::Existing();
      if (p && p->isVisible()) ++turnsWithProgress;
    });
    everyTurn.start();
    ins->PopIlluminant->setCurrentIndex(2);  // D50
    working = false;
    QVERIFY2(turns >= 4, qPrintable(QString::number(turns)));
    QVERIFY2(turnsWithProgress > 0, qPrintable(QString::number(turns)));
    QVERIFY(!WinProgress::Existing() || !WinProgress::Existing()->isVisible());
    for (std::int64_t i = 0; i < 50; ++i) QCOMPARE(w->spec(i)->IlluminantIndex, std::int64_t{2});
    Discard(w);
  }

  // A choice that computes every colour again runs several long works under
  // one progress window (each computation a recalculation and the colour
  // boxes, an illuminant two computations, a pasted custom illuminant the
  // list's cells as well), whose bar only grows, to the whole bar when the
  // choice is done; so does the collection window's choice of a type. Before, each work started the bar again from its start,
  // three times in one illuminant choice. Each reading of the tick counter
  // moves it on by a repaint's interval, so every piece of the work is drawn;
  // 20000 specimens make each work three pieces.
  void aChoiceGrowsOneBar_data() {
    QTest::addColumn<QString>("choice");
    for (const char* c : {"observer", "illuminant", "RGB space", "custom illuminant pasted", "specimen type"})
      QTest::newRow(c) << QString::fromLatin1(c);
  }
  void aChoiceGrowsOneBar() {
    QFETCH(QString, choice);
    WinCollection* w = MakeWindow(20000);
    ins->SettingsPush(*w);
    QProgressBar* bar = WinProgress::Instance()->ProgressBar1;
    bar->reset();
    if (choice == u"specimen type") {
      // The collection window's own choice, of the selected specimen's type.
      w->ToolEditValue = true;
      w->LstId.SetListIndex(0);
    }
    std::vector<int> values;
    const QMetaObject::Connection watch =
        connect(bar, &QProgressBar::valueChanged, this, [&values](int v) { values.push_back(v); });
    {
      std::int64_t now = 0;
      Platform::ScopedTickSource ticks([&now] { return now += Platform::FeltProgress::kEveryTicks; });
      if (choice == u"observer") {
        ins->PopObserver->setCurrentIndex(1);
      } else if (choice == u"illuminant") {
        ins->PopIlluminant->setCurrentIndex(2);  // D50
      } else if (choice == u"RGB space") {
        ins->PopRGBSpace->setCurrentIndex(1);
      } else if (choice == u"custom illuminant pasted") {
        ins->FldCustomIlluminant_GotFocus();
        ins->ProcessPasteString(QString::fromStdString(EmissiveRecord("lamp", 50)));
      } else {
        w->PopType->setCurrentIndex(4);  // transmissive
      }
    }
    disconnect(watch);
    QVERIFY2(values.size() >= 4, qPrintable(QString::number(values.size())));
    QString seen;
    for (int v : values) seen += QString::number(v) + u' ';
    QVERIFY2(std::is_sorted(values.begin(), values.end()), qPrintable(seen));
    QCOMPARE(values.back(), 1000);
    QVERIFY(!WinProgress::Existing()->isVisible());
    Discard(w);
  }

  // A choice's one progress goes through two works, each with its message
  // ("Computing the colour values of 20000 specimens", then "Filling the list
  // of 20000 specimens"): both are shown in the progress window's one font,
  // the window's 11 points, and what they draw keeps the form's margins: 20
  // pixels from each side of the 290-pixel window, below the message's top
  // and above the bar. Before, the fitting of captions drew the first in a
  // smaller font and the second in the larger one, widened to the window's
  // right edge.
  void aChoicesProgressShowsEachMessageInTheWindowsOneFont() {
    WinCollection* w = MakeWindow(20000);
    ins->SettingsPush(*w);
    WinProgress* p = WinProgress::Instance();
    struct Shown {
      QString message;
      QFont font;
      QImage picture;
      QRect bar;
    };
    std::vector<Shown> shown;
    QTimer everyTurn;
    everyTurn.setInterval(0);
    connect(&everyTurn, &QTimer::timeout, this, [&] {
      const QString message = p->TxtMessage->text();
      if (!p->isVisible() || message.isEmpty() || (!shown.empty() && shown.back().message == message)) return;
      shown.push_back({message, p->TxtMessage->font(), p->grab().toImage(), p->ProgressBar1->geometry()});
    });
    everyTurn.start();
    {
      std::int64_t now = 0;
      Platform::ScopedTickSource ticks([&now] { return now += Platform::FeltProgress::kEveryTicks; });
      ins->PopObserver->setCurrentIndex(1);
    }
    everyTurn.stop();
    QStringList messages;
    for (const Shown& s : shown) messages << s.message;
    QCOMPARE(messages, (QStringList{QStringLiteral("Computing the colour values of 20000 specimens"),
                                    QStringLiteral("Filling the list of 20000 specimens")}));
    QCOMPARE(p->font().pointSize(), 11);
    constexpr int kMargin = 20, kTop = 14;
    for (const Shown& s : shown) {
      QCOMPARE(s.font, p->font());
      QCOMPARE(s.picture.width(), 290);
      // The text's ink: every dark pixel off the bar.
      const QRect ink = DarkArea(s.picture, s.bar);
      QVERIFY2(!ink.isEmpty(), qPrintable(s.message));
      QVERIFY2(ink.left() >= kMargin && ink.right() < s.picture.width() - kMargin && ink.top() >= kTop &&
                   ink.bottom() < s.bar.top(),
               qPrintable(QStringLiteral("%1: drawn over x %2 to %3, y %4 to %5; the bar from y %6")
                              .arg(s.message)
                              .arg(ink.left())
                              .arg(ink.right())
                              .arg(ink.top())
                              .arg(ink.bottom())
                              .arg(s.bar.top())));
      QCOMPARE(s.bar.left(), kMargin);
      QCOMPARE(s.bar.right(), s.picture.width() - kMargin - 1);
      QCOMPARE(s.picture.height() - 1 - s.bar.bottom(), kMargin);
    }
    QVERIFY(!p->isVisible());
    Discard(w);
  }

  // The unit popups and the reference field show the activated window's own
  // units and reference, never those of the window that was in front
  // before: a popup left on the other window's unit shows a unit this
  // window does not use, and choosing that unit for it then does nothing.
  void activationShowsTheWindowsOwnUnitsAndReference() {
    WinCollection* behind = MakeWindow(1);
    behind->LightUnits = 1;
    behind->MonitorUnits = 1;
    behind->RelSpec = std::make_shared<Specimen>(CollectionTest::MakeReflective36("white tile"));
    behind->Event_Activate();
    QCOMPARE(ins->PopLightUnits->currentIndex(), 1);
    QCOMPARE(ins->PopMonitorUnits->currentIndex(), 1);
    QCOMPARE(ins->FldRelative->topLevelItemCount(), 1);
    QCOMPARE(ins->FldRelative->topLevelItem(0)->text(0), QStringLiteral("white tile"));
    // A new window: units 0 and the blank reference it got when it opened.
    WinCollection* w = MakeWindow(1);
    w->Event_Activate();
    QCOMPARE(ins->PopLightUnits->currentIndex(), 0);
    QCOMPARE(ins->PopMonitorUnits->currentIndex(), 0);
    QCOMPARE(ins->FldRelative->topLevelItemCount(), 0);
    // The user's choice of the other unit reaches this window.
    ins->PopLightUnits->setCurrentIndex(1);
    QCOMPARE(w->LightUnits, std::int64_t{1});
    QCOMPARE(behind->LightUnits, std::int64_t{1});
    ins->PopLightUnits->setCurrentIndex(0);
    QCOMPARE(w->LightUnits, std::int64_t{0});
    QCOMPARE(behind->LightUnits, std::int64_t{1});
    // Back to the first window: its own units and reference again.
    behind->Event_Activate();
    QCOMPARE(ins->PopLightUnits->currentIndex(), 1);
    QCOMPARE(ins->PopMonitorUnits->currentIndex(), 1);
    QCOMPARE(ins->FldRelative->topLevelItem(0)->text(0), QStringLiteral("white tile"));
    // A window without any reference object leaves the field as it was.
    w->RelSpec.reset();
    w->Event_Activate();
    QCOMPARE(ins->FldRelative->topLevelItemCount(), 1);
    QCOMPARE(ins->FldRelative->topLevelItem(0)->text(0), QStringLiteral("white tile"));
    Discard(w);
    Discard(behind);
  }

  void observerRecomputesAndRelists() {
    WinCollection* w = MakeWindow(2);
    ins->SettingsPush(*w);
    w->LstId.SetColumnCount(4);
    w->LstId.SetHeading(2, "X");
    w->ListRefresh();
    const std::string before = w->LstId.Cell(0, 2);
    const double X = w->spec(0)->Xt;
    ins->PopObserver->setCurrentIndex(1);
    QCOMPARE(w->observerindex, std::int64_t{1});
    QVERIFY(w->ObsIllum.rfind("10\xC2\xB0", 0) == 0);
    QVERIFY(w->spec(0)->Xt != X);
    QCOMPARE(w->LstId.Cell(0, 2), Platform::Format(w->spec(0)->Xt, u"#0.00").toStdString());
    QVERIFY(w->LstId.Cell(0, 2) != before);
    Discard(w);
  }

  void illuminantInstallsItsSpectrumAndItsSpaces() {
    WinCollection* w = MakeWindow(2);
    ins->SettingsPush(*w);
    ins->PopIlluminant->setCurrentIndex(2);  // D50
    QCOMPARE(w->illuminantindex, std::int64_t{2});
    QCOMPARE(Items(ins->PopRGBSpace),
             (QStringList{"Beta", "Colormatch", "eciRGB v2", "ProPhoto", "ProStar", "Wide Gamut"}));
    QCOMPARE(w->RGBspace, std::string("Beta"));
    for (std::int64_t i = 0; i <= 400; i += 50) QCOMPARE(w->CurrentIlluminant(i), ColorModule::gcillum(2, i));
    ins->PopRGBSpace->setCurrentIndex(1);
    QCOMPARE(w->RGBspace, std::string("Colormatch"));
    QCOMPARE(w->mgamma, 1.8);
    ins->PopIlluminant->setCurrentIndex(1);  // C
    QCOMPARE(Items(ins->PopRGBSpace), QStringList{"NTSC"});
    QCOMPARE(w->RGBspace, std::string("NTSC"));
    ins->PopIlluminant->setCurrentIndex(4);  // D65
    ins->PopRGBSpace->setCurrentText(QStringLiteral("sRGB"));
    QCOMPARE(w->compand, std::int64_t{1});
    // Emptying a popup reports index -1, which is no choice: nothing happens.
    const std::string space = w->RGBspace;
    ins->PopRGBSpace->clear();
    ins->PopObserver->setCurrentIndex(-1);
    ins->PopViewCond->setCurrentIndex(-1);
    QCOMPARE(w->RGBspace, space);
    QCOMPARE(w->observerindex, std::int64_t{0});
    QCOMPARE(w->DegreeOfAdapt, 1.0);
    QVERIFY(w->matXYZtoRGB[0][0] == w->matXYZtoRGB[0][0]);  // never a NaN matrix
    Discard(w);
  }

  // A palette of its own, whatever the tests before it gave the palette.
  void customIlluminantNeedsASpecimen() {
    RecordingDialogs dialogs;
    ins->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ins = WinCollectionInspector::Instance();
    QVERIFY(!ins->CustomIlluminantDefined);
    WinCollection* w = MakeWindow(2);
    ins->SettingsPush(*w);
    ins->PopIlluminant->setCurrentIndex(5);  // D75
    const double X = w->spec(0)->Xt;
    ins->PopIlluminant->setCurrentIndex(19);  // "Custom" without a specimen
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(dialogs.messages[0].contains(QStringLiteral("D75")));
    QCOMPARE(w->illuminantindex, std::int64_t{5});
    QCOMPARE(ins->PopIlluminant->currentIndex(), 5);
    QCOMPARE(w->spec(0)->Xt, X);

    // Pasted into the custom field, then chosen: the spectrum as given, a copy.
    ins->FldCustomIlluminant_GotFocus();
    ins->ProcessPasteString(QString::fromStdString(EmissiveRecord("lamp", 50)));
    QVERIFY(ins->CustomIlluminantDefined);
    QCOMPARE(ins->FldCustomIlluminant->topLevelItem(0)->text(0), QStringLiteral("lamp"));
    QCOMPARE(w->CustomIlluminant, ins->CustomIlluminant);  // the same object until chosen
    ins->PopIlluminant->setCurrentIndex(19);
    QCOMPARE(w->illuminantindex, std::int64_t{19});
    QVERIFY(w->CustomIlluminant != ins->CustomIlluminant);
    QCOMPARE(w->CustomIlluminant->Id1, std::string("lamp"));
    for (std::int64_t i = 0; i <= 400; i += 40) QCOMPARE(w->CurrentIlluminant(i), ins->CustomIlluminant->Data1nm(i));
    QVERIFY(w->ObsIllum.find("Cust.") != std::string::npos);
    QCOMPARE(ins->PopRGBSpace->count(), 14);
    Discard(w);
  }

  void pastedAndDroppedSpecimensAreChecked() {
    RecordingDialogs dialogs;
    WinCollection* w = MakeWindow(3);
    ins->SettingsPush(*w);
    // A reflective specimen is no custom illuminant; an observer no reference.
    ins->FldCustomIlluminant_GotFocus();
    ins->ProcessPasteString(QString::fromStdString(EmissiveRecord("refl", 1, "Reflective")));
    ins->FldRelative_GotFocus();
    ins->ProcessPasteString(QString::fromStdString(EmissiveRecord("obs", 1, "Observer")));
    ins->FldRelative_DropObject(QStringLiteral("7\t1"));  // no such specimen
    ins->FldRelative_DropObject(QStringLiteral("abc"));
    ins->FldCustomIlluminant_DropObject(QStringLiteral("1"));  // reflective
    // 402 values and illuminant 19.
    std::string big = EmissiveRecord("big", 1);
    big.replace(big.find("\t41\t"), 4, "\t402\t");
    ins->ProcessPasteString(QString::fromStdString(big));
    QCOMPARE(dialogs.messages.size(), 6);
    QCOMPARE(dialogs.messages[0], QStringLiteral("The custom illuminant specimen must be of the type emissive-light."));
    QCOMPARE(dialogs.messages[1],
             QStringLiteral("The reference illuminant specimen cannot be of the type observer."));
    QVERIFY(dialogs.messages[2].contains(QStringLiteral("not a specimen")));
    QVERIFY(dialogs.messages[3].contains(QStringLiteral("not a specimen")));
    QCOMPARE(dialogs.messages[4], QStringLiteral("The custom illuminant specimen must be of the type emissive-light."));
    QVERIFY(dialogs.messages[5].contains(QStringLiteral("402")));
    QVERIFY(!w->RelCalculate);

    // The topmost dragged row becomes the reference, the window's own object.
    ins->ChkRelative->setChecked(false);
    ins->FldRelative_DropObject(QStringLiteral("2\t0\t1"));
    QCOMPARE(w->RelSpec, w->spec(2));
    QVERIFY(w->RelCalculate);
    QVERIFY(ins->ChkRelative->isChecked());
    QVERIFY(w->ObsIllum.find("Rel.") != std::string::npos);
    QCOMPARE(ins->FldRelative->topLevelItem(0)->text(0), QStringLiteral("s2"));
    // The relative check box acts only on a window that has a file or data.
    w->EnableSaveAs = false;
    ins->ChkRelative->setChecked(false);
    QVERIFY(w->RelCalculate);
    w->EnableSaveAs = true;
    ins->ChkRelative->setChecked(true);
    ins->ChkRelative->setChecked(false);
    QVERIFY(!w->RelCalculate);
    Discard(w);
  }

  void laSliderFieldAndSurround() {
    WinCollection* w = MakeWindow(2);
    ins->SettingsPush(*w);
    ins->SldLa->setValue(500);
    QCOMPARE(w->LuminanceAmbient, 500.0);
    QCOMPARE(ins->FldCIECAM02La->text(), QStringLiteral("500"));
    QCOMPARE(w->spec(1)->CIECAM02La, 500.0);
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    // 0.4 rounds the slider to its least, 1, whose handler then stores 1.
    const std::pair<const char*, int> typed[] = {{"123.4", 123}, {"1500", 1000}, {"0.4", 1}};
    for (const auto& [text, slider] : typed) {
      ins->FldCIECAM02La->setText(QString::fromUtf8(text));
      ins->FldCIECAM02La_LostFocus();
      QCOMPARE(ins->SldLa->value(), slider);
      QCOMPARE(w->LuminanceAmbient, static_cast<double>(slider));
      QCOMPARE(ins->FldCIECAM02La->text(), QString::number(slider));
    }
    // An La the model cannot take (0 gives every colour J = 100) is refused:
    // the window keeps its La and the field shows it again. Before, "-20"
    // and "0" were stored and the slider went to 0.
    ins->SldLa->setValue(200);
    ins->SldLa->setValue(ins->SldLa->minimum() - 1);
    QCOMPARE(w->LuminanceAmbient, 1.0);
    for (const char* text : {"0", "-20", "abc", "2e6"}) {
      RecordingDialogs dialogs;
      ins->SldLa->setValue(200);
      ins->FldCIECAM02La->setText(QString::fromUtf8(text));
      ins->FldCIECAM02La_LostFocus();
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
      QCOMPARE(dialogs.messages, QStringList{InspectorRules::LaRangeMessage()});
      QCOMPARE(w->LuminanceAmbient, 200.0);
      QCOMPARE(w->spec(1)->CIECAM02La, 200.0);
      QCOMPARE(ins->SldLa->value(), 200);
      QCOMPARE(ins->FldCIECAM02La->text(), QStringLiteral("200"));
    }
    ins->PopViewCond->setCurrentText(QStringLiteral("dim"));
    QCOMPARE(w->Ccoef, 0.59);
    QCOMPARE(w->ChromInductFactor, 0.9);
    QCOMPARE(w->DegreeOfAdapt, 0.9);
    QCOMPARE(w->spec(0)->CIECAM02F, 0.9);
    ins->PopMonitorUnits->setCurrentIndex(1);
    QCOMPARE(w->MonitorUnits, std::int64_t{1});
    ins->PopLightUnits->setCurrentIndex(1);
    QCOMPARE(w->LightUnits, std::int64_t{1});
    Discard(w);
  }

  void graphPageWritesTheWindowGraphAndSelection() {
    RecordingDialogs dialogs;
    WinCollection* w = MakeWindow(3);
    ins->SettingsPush(*w);
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    ins->FldLineWidth->setText(QStringLiteral("12"));
    QCOMPARE(w->SpectrumLineWidth, std::int64_t{9});
    ins->UpDownArrows3_Down();
    QCOMPARE(ins->FldLineWidth->text(), QStringLiteral("11"));
    ins->FldLineWidth->setText(QStringLiteral("2.9"));
    QCOMPARE(w->SpectrumLineWidth, std::int64_t{2});
    ins->PopYAxisScaling->setCurrentIndex(1);
    QCOMPARE(w->YAxisScaling, std::int64_t{1});
    ins->ChkDataDisplay->setChecked(true);
    QVERIFY(!w->DrawWithOriginalData);
    ins->PopEmisLightScale->setCurrentText(QStringLiteral("560 nm"));
    QCOMPARE(w->ScaleEmissiveLight, std::int64_t{2});
    ins->RdoBackSpectrum->setChecked(true);
    QVERIFY(w->DrawWithSpectralBackground);
    ins->RdoBackColor->setChecked(true);
    QVERIFY(!w->DrawWithSpectralBackground);
    if (w->SpectrumGraph) {
      ins->ChkShowGrid->setChecked(false);
      QVERIFY(!w->SpectrumGraph->ShowGridH && !w->SpectrumGraph->ShowGridV);
      dialogs.colorAnswers.push_back(QColor(10, 20, 30));
      ins->CSelGrid_MouseDown(0, 0);
      QCOMPARE(w->SpectrumGraph->GridLineColor, (Color{10, 20, 30}));
    }
    // Line colours go to the selected specimens only.
    w->LstId.SetSelection({true, false, true});
    ins->RdoSpecimen->setChecked(true);
    dialogs.colorAnswers.push_back(QColor(200, 0, 0));
    ins->CSelLine_MouseDown(0, 0);
    QCOMPARE(w->spec(0)->SpotColor, (Color{200, 0, 0}));
    QCOMPARE(w->spec(2)->SpotColor, (Color{200, 0, 0}));
    QVERIFY(w->spec(0)->DrawWithSpecColor);
    QVERIFY(!(w->spec(1)->SpotColor == (Color{200, 0, 0})));
    ins->RdoLine->setChecked(true);
    QVERIFY(!w->spec(2)->DrawWithSpecColor);
    QVERIFY(!w->spec(1)->DrawWithSpecColor);
    // A cancelled picker keeps the colour shown.
    ins->CSelBackground->SetColor(QColor(1, 2, 3));
    ins->CSelBackground_MouseDown(0, 0);
    QCOMPARE(w->SpectrumBackgroundColor, (Color{1, 2, 3}));
    // The mirror follows one specimen without writing anything back.
    ins->SpecimenMirror(Color{4, 5, 6}, true);
    QVERIFY(ins->RdoSpecimen->isChecked());
    Discard(w);
  }

  // The identifier and the data columns of texts show a name that reads as
  // a number as typed, elided as a text where it is too long; the data
  // columns of numbers round theirs, and a column's kind follows its heading.
  void identifiersAndTextColumnsShowTheirTexts() {
    RecordingDialogs dialogs;
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    auto* w = new WinCollection();
    auto s = std::make_shared<Specimen>(CollectionTest::MakeReflective36("123456789012345678901234567890"));
    s->Id2 = "987654321098765432109876543210";
    w->AddSpecimen(s);
    w->show();
    AppWindows::BringToFront(w);
    ins->SettingsPush(*w);
    ins->PopNCol->setCurrentIndex(2);
    ins->PopCol3->setCurrentText(QStringLiteral("X"));
    ins->PopCol4->setCurrentText(QStringLiteral("ID2"));
    MultiColumnList* list = w->LstIdView;
    QTreeWidgetItem* row = list->topLevelItem(0);
    // Room for four digits inside the margins the style keeps.
    const double digits = QFontMetricsF(list->font()).horizontalAdvance(QStringLiteral("1234"));
    const int narrow = static_cast<int>(std::ceil(digits)) +
                       2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    list->header()->setMinimumSectionSize(1);
    list->SetColumnWidths(QStringLiteral("22,%1,%1,%1,0").arg(narrow));
    QCoreApplication::processEvents();
    QCOMPARE(list->columnWidth(1), narrow);
    QCOMPARE(list->columnWidth(2), narrow);
    auto drawn = [&](int column) {
      const QStringList texts = DifferenceTest::DrawnCell(list, row, column);
      return texts.size() == 1 ? texts.front() : texts.join(u'|');
    };
    auto elidedFrom = [](const QString& shown, const std::string& typed) {
      return shown.size() > 1 && shown.endsWith(QChar(0x2026)) &&
             QString::fromStdString(typed).startsWith(shown.chopped(1));
    };
    QVERIFY2(elidedFrom(drawn(1), s->Id1), qPrintable(drawn(1)));
    QVERIFY2(elidedFrom(drawn(3), s->Id2), qPrintable(drawn(3)));
    // X and Z with their two decimals ("45.00"): rounded to one, never cut.
    auto rounded = [&](int column, double value) {
      const QString shown = drawn(column);
      return shown != row->text(column) && !shown.contains(QChar(0x2026)) && std::abs(shown.toDouble() - value) <= 0.05;
    };
    QVERIFY2(rounded(2, s->Xt), qPrintable(drawn(2) + QStringLiteral(" of ") + row->text(2)));
    ins->PopCol4->setCurrentText(QStringLiteral("Z"));
    QVERIFY2(rounded(3, s->Zt), qPrintable(drawn(3) + QStringLiteral(" of ") + row->text(3)));
    Discard(w);
  }

  void columnsContentsAndUnsort() {
    RecordingDialogs dialogs;
    WinCollection* w = MakeWindow(12);
    ins->SettingsPush(*w);
    ins->PopNCol->setCurrentIndex(2);
    QCOMPARE(w->LstId.ColumnCount(), std::int64_t{5});
    QVERIFY(!ins->PopCol4->isHidden() && ins->PopCol5->isHidden());
    for (std::int64_t r = 0; r < 12; ++r) QCOMPARE(w->LstId.StoreIndex(r), r);
    ins->PopCol3->setCurrentText(QStringLiteral("Y"));
    QCOMPARE(w->LstId.Headings()[2], std::string("Y"));
    QVERIFY(w->ColNumSort[2]);
    QCOMPARE(w->LstId.Cell(3, 2), Platform::Format(w->spec(3)->Yt, u"#0.00").toStdString());
    ins->PopCol4->setCurrentText(QStringLiteral("ID2"));
    QVERIFY(!w->ColNumSort[3]);
    QCOMPARE(w->LstId.Cell(3, 3), std::string("s3-2"));
    // "8" is more than the list holds.
    ins->PopNCol->setCurrentIndex(8);
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(w->LstId.ColumnCount(), std::int64_t{5});
    // Unsort: back to the store order, the mark gone, the modified state kept.
    w->ResetListModified();
    w->LstId.Reorder({11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0});
    w->LstId.SetHeadingIndex(2);
    ins->BtnUnsort->click();
    for (std::int64_t r = 0; r < 12; ++r) QCOMPARE(w->LstId.StoreIndex(r), r);
    QCOMPARE(w->LstId.HeadingIndex(), std::int64_t{-1});
    QVERIFY(!w->ListModified);
    Discard(w);
  }

  // The list widget shows the rows as they stand after every change of
  // the columns, the values, the order and the number of rows: each cell the
  // text of its row's cell, each row its colour box.
  void theListShowsItsRowsAfterEveryChange() {
    RecordingDialogs dialogs;
    WinCollection* w = MakeWindow(9);
    ins->SettingsPush(*w);
    const auto shown = [w](const char* step) {
      QTreeWidget* view = w->LstIdView;
      QCOMPARE(view->topLevelItemCount(), static_cast<int>(w->LstId.RowCount()));
      QCOMPARE(view->columnCount(), static_cast<int>(w->LstId.ColumnCount()));
      for (int r = 0; r < view->topLevelItemCount(); ++r) {
        for (int c = 1; c < view->columnCount(); ++c)
          QVERIFY2(view->topLevelItem(r)->text(c) == QString::fromStdString(w->LstId.Cell(r, c)),
                   qPrintable(QStringLiteral("%1: row %2, column %3").arg(QLatin1String(step)).arg(r).arg(c)));
        QVERIFY2(!view->topLevelItem(r)->icon(0).isNull(), step);
      }
    };
    shown("opened");
    ins->PopNCol->setCurrentIndex(3);
    shown("three columns");
    ins->PopCol3->setCurrentText(QStringLiteral("a*"));
    ins->PopCol4->setCurrentText(QStringLiteral("ID2"));
    ins->PopCol5->setCurrentText(QStringLiteral("Y"));
    shown("columns chosen");
    const std::string before = w->LstId.Cell(0, 4);
    ins->PopObserver->setCurrentIndex(1);
    QVERIFY(w->LstId.Cell(0, 4) != before);
    shown("observer");
    w->LstId_SortColumn(2, false);
    shown("sorted by a*");
    w->LstId_SortColumn(1, false);
    QCOMPARE(w->LstId.Cell(0, 1), std::string("s8"));
    shown("sorted by the identifier");
    w->LstId.SetListIndex(4);
    w->DeleteSpecimens();
    shown("a row deleted");
    ins->PopNCol->setCurrentIndex(1);
    shown("one column");
    Discard(w);
  }

  void transposeReordersRowsNotSpecimens() {
    RecordingDialogs dialogs;
    WinCollection* w = MakeWindow(6);
    ins->SettingsPush(*w);
    w->ResetListModified();
    Specimen* first = w->spec(1).get();
    ins->TxtCols->setText(QStringLiteral("2"));
    ins->TxtRows->setText(QStringLiteral("3"));
    ins->PopTransposeSelect->setCurrentText(QStringLiteral("All"));
    ins->PopTransposeOrientation->setCurrentIndex(0);
    ins->BtnTranspose->click();
    QVERIFY(dialogs.messages.isEmpty());
    QCOMPARE(RowIndexes(*w), (std::vector<std::int64_t>{0, 2, 4, 1, 3, 5}));
    QCOMPARE(w->LstId.Cell(3, 1), std::string("s1"));
    QCOMPARE(w->spec(1).get(), first);
    QVERIFY(w->ListModified);
    QCOMPARE(w->LstId.SelCount(), std::int64_t{0});
    QCOMPARE(w->LstId.RowPicture(0).width, 20);
    ins->PopTransposeOrientation->setCurrentIndex(1);
    ins->BtnTranspose->click();
    QCOMPARE(RowIndexes(*w), (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5}));
    // A sorted list is refused once, and the mark is gone afterwards.
    w->LstId.SetHeadingIndex(1);
    ins->BtnTranspose->click();
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(RowIndexes(*w), (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5}));
    QCOMPARE(w->LstId.HeadingIndex(), std::int64_t{-1});
    Discard(w);
  }

  void withoutAWindowOnlyThePaletteChanges() {
    RecordingDialogs dialogs;
    QVERIFY(App::GetFrontDocWindow() == nullptr);
    const QString field = ins->FldCIECAM02La->text();
    ins->SldLa->setValue(ins->SldLa->value() == 300 ? 301 : 300);
    QCOMPARE(ins->FldCIECAM02La->text(), field);
    ins->FldLineWidth->setText(QStringLiteral("3"));
    ins->UpDownArrows3_Up();
    QCOMPARE(ins->FldLineWidth->text(), QStringLiteral("4"));
    ins->PopNCol->setCurrentIndex(4);
    QVERIFY(!ins->PopCol6->isHidden() && ins->PopCol7->isHidden());
    ins->BtnTranspose->click();
    ins->ProcessPasteString(QString::fromStdString(EmissiveRecord("lamp", 1)));
    QVERIFY(dialogs.messages.isEmpty());
    ins->BvlList->click();
    QCOMPARE(ins->PnlProperties->currentIndex(), 2);
    QCOMPARE(ins->height(), 300);
    QVERIFY(ins->BvlList->isChecked() && !ins->BvlGraph->isChecked());
    ins->BvlList->click();  // a second press keeps the page pressed
    QVERIFY(ins->BvlList->isChecked());
    ins->BvlChromaticity->click();
    QCOMPARE(ins->height(), 438);
  }

  // The window is as high as the page shown, and the user cannot resize it.
  void heightFollowsThePageAndCannotBeDragged() {
    const struct {
      QToolButton* button;
      int height;
    } pages[] = {{ins->BvlChromaticity, 438}, {ins->BvlList, 300}, {ins->BvlTranspose, 300}, {ins->BvlGraph, 360}};
    for (const auto& p : pages) {
      p.button->click();
      QCOMPARE(ins->size(), QSize(215, p.height));
      QCOMPARE(ins->minimumSize(), ins->size());
      QCOMPARE(ins->maximumSize(), ins->size());
    }
  }

  void closingDiscardsThePalette() {
    App::ToolInspectorValue = true;
    ins->show();
    QPointer<WinCollectionInspector> old = ins;
    ins->close();
    QVERIFY(!App::ToolInspectorValue);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(old.isNull());
    QVERIFY(WinCollectionInspector::Existing() == nullptr);
    WinCollectionInspector* fresh = WinCollectionInspector::Instance();
    QVERIFY(fresh->isHidden());
    QVERIFY(!fresh->CustomIlluminantDefined);
    QCOMPARE(fresh->height(), 486);
    QCOMPARE(fresh->minimumSize(), QSize(215, 486));  // not resizable
    QCOMPARE(fresh->maximumSize(), QSize(215, 486));
    QCOMPARE(fresh->PnlProperties->currentIndex(), 0);
    QCOMPARE(fresh->PopIlluminant->currentText(), QStringLiteral("D65"));
    QCOMPARE(fresh->FldLineWidth->text(), QStringLiteral("2"));
  }
};

QTEST_MAIN(InspectorTest)
#include "inspector_qtest.moc"
