// The preferences window on the offscreen platform: its frame and roster,
// the page handlers of every page, the loading and the closing with the
// preferences file, the failures of a loading step, a closing step and the
// save, and the white reference and logo file through the dialogs.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <vector>

#include "app/app.h"
#include "app/shared_controls.h"
#include "collection/collection_support.h"
#include "collection/win_collection.h"
#include "colour/spec_module.h"
#include "graph/graph2d.h"
#include "platform/beep.h"
#include "platform/recording_dialogs.h"
#include "platform/up_down_arrows.h"
#include "preferences/preferences_file.h"
#include "preferences/preferences_rules.h"
#include "preferences/white_reference.h"
#include "preferences/win_preferences.h"
#include "preferences/win_preferences_form.h"
#include "preferences_support.h"

namespace {

int gBeeps = 0;
void CountBeep() { ++gBeeps; }

void Flush() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The field loses the keyboard focus, as a Tab or a click elsewhere does;
// the refusal messages it posts are shown.
void Leave(QLineEdit* f) {
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(f, &out);
  QCoreApplication::processEvents();
}

void Type(QLineEdit* f, const QString& text) {
  f->setText(text);
  Leave(f);
}

template <class T>
T* C(WinPreferences* w, const char* name) {
  return w->Control<T>(QString::fromLatin1(name));
}

QLineEdit* F(WinPreferences* w, const char* name) { return C<QLineEdit>(w, name); }
QComboBox* P(WinPreferences* w, const char* name) { return C<QComboBox>(w, name); }
QCheckBox* K(WinPreferences* w, const char* name) { return C<QCheckBox>(w, name); }

void Close(WinPreferences* w) {
  w->close();
  Flush();
}

QStringList Items(QComboBox* p) {
  QStringList out;
  for (int i = 0; i < p->count(); ++i) out << p->itemText(i);
  return out;
}

// Every setting the window shows, away from its default and consistent with
// what the loading's handlers write back (grid flags together, surrounds from
// their table, whole luminances, widths in range, a tolerance on a step).
void SetEverySettingOffDefault() {
  App::CollObserver = 1;
  App::CollIlluminant = 2;
  App::LinkRGBToIlluminant = true;
  App::grgbname = "Colormatch";
  App::CollSpecYAxisScaling = 1;
  App::CollSpecRTScale = "0-1";
  App::CollSpecRTScaleFactor = 1.0;
  App::CollSpecLogScaleMin = 0.001;
  App::CollSpecScaleEmissiveLight = 2;
  App::CollSpecShowGridH = App::CollSpecShowGridV = false;
  App::CollSpecGridLineColor = {1, 2, 3};
  App::CollSpecLineWidth = 5;
  App::CollSpecDrawWithSpecimenColor = false;
  App::CollSpecLineColor = {4, 5, 6};
  App::CollSpecDrawWithSpectralBackground = false;
  App::CollSpecBackgroundColor = {7, 8, 9};
  App::CollSpecDrawWithOriginalData = true;
  App::CollLightUnits = 1;
  App::CollMonitorUnits = 1;
  App::CollLuminanceAmbient = 318;
  App::CollCcoef = 0.59;
  App::CollChromInductFactor = 0.9;
  App::CollDegreeOfAdapt = 0.9;
  bool flip = false;
  for (const auto& d : PreferencesRules::DisplayItems()) *d.setting = (flip = !flip);
  App::Graph2DHAxis = 12;
  App::Graph2DVAxis = 30;
  App::Graph2DShowGridH = App::Graph2DShowGridV = App::Graph2DShowAxes = true;
  App::Graph2DGridLineColor = {10, 11, 12};
  App::Graph2DAxesLineColor = {13, 14, 15};
  App::Graph2DBackgroundColor = {16, 17, 18};
  App::Graph2DDrawWithGroupAttributes = true;
  App::Graph2DMarkerColor = {19, 20, 21};
  App::Graph2DMarkerSize = 12;
  App::Graph2DMarkerOutlineColor = {22, 23, 24};
  App::Graph2DConnectPoints = true;
  App::Graph2DJoinEnds = true;
  App::Graph2DConnectLineColor = {25, 26, 27};
  App::Graph2DConnectLineWidth = 3;
  App::Graph2DPairLineColor = {28, 29, 30};
  App::Graph2DPairLineWidth = 4;
  App::Graph2DShowArrows = true;
  App::Graph2DArrowLength = 8;
  App::Graph2DArrowWidth = 7;
  App::Graph2DShowLocus = true;
  App::Graph2DLocusType = 1;
  App::Graph2DLocusColor = {31, 32, 33};
  App::Graph2DLocusLineWidth = 3;
  App::DiffSpecShowGridH = App::DiffSpecShowGridV = true;
  App::DiffSpecGridLineColor = {34, 35, 36};
  App::DiffSpecAxesLineColor = {37, 38, 39};
  App::DiffSpecBackgroundColor = {40, 41, 42};
  App::DiffSpecLineColor = {43, 44, 45};
  App::DiffSpecLineWidth = 4;
  App::DiffChartSurroundColor = {46, 47, 48};
  App::DiffZoneValues = {1.25, 2.5, 3.75, 5};
  App::DiffObserver = 1;
  App::DiffIlluminant = 9;
  App::DiffLuminanceAmbient = 64;
  App::DiffCcoef = 0.525;
  App::DiffChromInductFactor = 0.8;
  App::DiffDegreeOfAdapt = 0.8;
  App::DiffCMCl = 2;
  App::DiffCMCc = 1.5;
  App::DiffkL94 = 1.25;
  App::DiffkC94 = 0.75;
  App::DiffkH94 = 0.5;
  App::DiffkL2000 = 2.5;
  App::DiffkC2000 = 1.125;
  App::DiffkH2000 = 0.625;
  App::DiffPassFailMetric = "dCCT";
  double v = 0.1;
  for (const auto& t : PreferencesRules::ThresholdFields()) *t.setting = (v += 0.37);
  App::SearchTolerance = 0.07;
  App::SearchSpecShowGridH = App::SearchSpecShowGridV = true;
  App::SearchSpecGridLineColor = {49, 50, 51};
  App::SearchSpecBackgroundColor = {52, 53, 54};
  App::SearchSpecLineColor = {55, 56, 57};
  App::SearchSpecLineWidth = 6;
  App::SearchObserver = 1;
  App::SearchIlluminant = 12;
  App::SearchLuminanceAmbient = 150;
  App::SearchCcoef = 0.525;
  App::SearchChromInductFactor = 0.8;
  App::SearchDegreeOfAdapt = 0.8;
  App::LightThreshold = 0.05;
  App::MonRGBName = "Custom";
  const double p[8] = {0.3127, 0.329, 0.64, 0.33, 0.3, 0.6, 0.15, 0.06};
  std::copy(p, p + 8, App::MonPrimaries);
  App::MonGamma = 2.4;
  App::MonInvGamma = 1 / 2.4;
  App::ReportUseLogoImage = true;
  App::ReportLogoFile = "/tmp/logo.png";
}

// A collection file of version 1 holding one specimen (type code 1 is
// reflective) at the given sampling.
QString WriteV1(const QString& dir, const char* name, std::int64_t typeCode, std::int64_t start, std::int64_t end,
                std::int64_t inc, std::int64_t n) {
  CollectionTest::Bytes b;
  b.I16(1).I32(1).Str(name);
  for (int i = 0; i < 9; ++i) b.Str("");
  b.I16(typeCode).I16(0).I16(0);
  for (int i = 0; i < 4; ++i) b.Str("");
  b.I16(1).I16(start).I16(end).I16(inc).I16(n);
  for (std::int64_t i = 0; i < n; ++i) b.F32(0.9);
  const QString path = dir + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".qvl");
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(b.b.data(), static_cast<qint64>(b.b.size()));
  return path;
}

}  // namespace

class WinPreferencesTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;
  QString file_;
  std::unique_ptr<Preferences::ScopedFilePath> at_;

 private slots:
  void initTestCase() {
    CollectionTest::InitColour();
    Platform::SetBeepHook(CountBeep);
  }
  void init() {
    ResetAppSettings();
    gBeeps = 0;
    file_ = dir_.filePath(QStringLiteral("prefs"));
    QFile::remove(file_);
    at_ = std::make_unique<Preferences::ScopedFilePath>(file_);
    WinPreferences::StepHook = nullptr;
  }
  void cleanup() {
    WinPreferences::StepHook = nullptr;
    if (WinPreferences* w = WinPreferences::Existing()) Close(w);
    at_.reset();
  }

  // ---- Frame ----------------------------------------------------------------------------------

  void frameRosterAndSingleInstance() {
    RecordingDialogs dialogs;
    WinPreferences* w = WinPreferences::Instance();
    QCOMPARE(WinPreferences::Instance(), w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Preferences"));
    QCOMPARE(w->size(), QSize(820, 629));
    QCOMPARE(w->minimumSize(), w->maximumSize());
    QCOMPARE(w->ControlCount(), 397);
    // Each row's control is registered under its name with the kind it records.
    for (const PreferencesForm::Row& r : PreferencesForm::Rows()) {
      QWidget* c = w->Registered(r.name.toUpper());
      QVERIFY2(c, qPrintable(r.name));
      bool kindOk = true;
      switch (r.kind) {
        case PreferencesForm::Kind::TextField: kindOk = qobject_cast<QLineEdit*>(c); break;
        case PreferencesForm::Kind::CheckBox: kindOk = qobject_cast<QCheckBox*>(c); break;
        case PreferencesForm::Kind::Radio: kindOk = qobject_cast<QRadioButton*>(c); break;
        case PreferencesForm::Kind::Popup: kindOk = qobject_cast<QComboBox*>(c); break;
        case PreferencesForm::Kind::ColourWell: kindOk = qobject_cast<ColorSelector*>(c); break;
        case PreferencesForm::Kind::Arrows: kindOk = qobject_cast<UpDownArrows*>(c); break;
        case PreferencesForm::Kind::Label: kindOk = qobject_cast<QLabel*>(c); break;
        default: break;
      }
      QVERIFY2(kindOk, qPrintable(r.name));
      // Every control stands where its row puts it, in window coordinates;
      // the "∆E" labels and their suffixes stand by their texts' widths
      // (deltaESuffixesStandClear).
      bool placedByText = false;
      for (const PreferencesRules::ThresholdField& t : PreferencesRules::ThresholdFields())
        if (t.subLabel && (r.name == QLatin1String(t.label) || r.name == QLatin1String(t.subLabel)))
          placedByText = true;
      if (r.kind != PreferencesForm::Kind::SegmentedControl && !placedByText)
        QCOMPARE(QRect(c->mapTo(w, QPoint(0, 0)), c->size()), QRect(r.x, r.y, r.w, r.h));
    }
    QVERIFY_THROWS_EXCEPTION(NilObjectException, w->Control<QLineEdit>(QStringLiteral("PopHAxis")));
    QVERIFY(dialogs.messages.isEmpty());
  }

  // The threshold fields take the focus bottom row first, each row from the
  // right, after the metric popup; the zone fields from the right.
  void keyboardOrder() {
    RecordingDialogs dialogs;
    WinPreferences* w = WinPreferences::Instance();
    auto next = [](QWidget* from) {
      QWidget* n = from->nextInFocusChain();
      while (!(n->focusPolicy() & Qt::TabFocus) || qobject_cast<QLabel*>(n)) n = n->nextInFocusChain();
      return n->objectName();
    };
    QCOMPARE(next(P(w, "PopPFMetric")), QStringLiteral("FldThreshdStatTB"));
    QCOMPARE(next(F(w, "FldThreshdStatTB")), QStringLiteral("FldThreshdStatTG"));
    QCOMPARE(next(F(w, "FldThreshdStatTR")), QStringLiteral("FldThreshdStatMB"));
    QCOMPARE(next(F(w, "FldThreshdECMC")), QStringLiteral("FldThreshdEab"));
    QCOMPARE(next(F(w, "FldZone3")), QStringLiteral("FldZone2"));
    QCOMPARE(next(K(w, "ChkEmisCIEXYZ")), QStringLiteral("ChkEmisSpectrum"));
  }

  void pagesFollowTheSelector() {
    RecordingDialogs dialogs;
    WinPreferences* w = WinPreferences::Instance();
    w->show();
    auto* panel = C<PagePanel>(w, "PnlPrefs");
    auto* selector = C<SegmentedControl>(w, "SegmentedControl1");
    QCOMPARE(panel->Value(), 0);
    QCOMPARE(selector->Selected(), 0);
    selector->Click(5);
    QCOMPARE(panel->Value(), 5);
    QVERIFY(C<QPushButton>(w, "BtnOpenLogoFile")->isVisible());
    QVERIFY(!K(w, "ChkReflSpectrum")->isVisible());
    selector->Click(0);
    C<TabPanel>(w, "TabPanel1")->SetValue(2);
    QVERIFY(K(w, "ChkReflSpectrum")->isVisible());
    QVERIFY(!K(w, "ChkReflIndices")->isVisible());  // hidden box
    QVERIFY(!K(w, "ChkEmisSpectrum")->isVisible());
  }

  void closingWritesTheFileOnceWithNoMessage() {
    RecordingDialogs dialogs;
    WinPreferences* w = WinPreferences::Instance();
    w->show();
    QLineEdit* t = F(w, "FldLightThreshold");
    t->setFocus();
    t->setText(QStringLiteral("0"));
    Close(w);
    QVERIFY(dialogs.messages.isEmpty());
    QCOMPARE(gBeeps, 0);
    // A value the window refuses never reaches the setting, nor the file.
    QCOMPARE(App::LightThreshold, 0.08);
    QVERIFY(QFile::exists(file_));
    QCOMPARE(WinPreferences::Existing(), nullptr);
  }

  // Help > Preferences... shows the window; asking again brings the same one
  // forward without reloading it. A setting changed there survives a restart
  // and a new collection window starts with it.
  void fromTheHelpMenuToTheNextStart() {
    RecordingDialogs dialogs;
    App::HelpPreferences_Action();
    WinPreferences* w = WinPreferences::Existing();
    QVERIFY(w && w->isVisible());
    P(w, "PopDefObs")->setCurrentIndex(1);
    P(w, "PopDefIllum")->setCurrentIndex(2);
    F(w, "FldThreshdEab")->setText(QStringLiteral("2.5"));
    App::HelpPreferences_Action();
    QCOMPARE(WinPreferences::Existing(), w);
    QCOMPARE(F(w, "FldThreshdEab")->text(), QStringLiteral("2.5"));
    Close(w);
    ResetAppSettings();
    App::Open_Preferences();
    QCOMPARE(App::CollObserver, 1);
    QCOMPARE(App::CollIlluminant, 2);
    QCOMPARE(App::DiffThreshdEab, 2.5);
    QCOMPARE(App::grgbname, std::string("Beta"));
    auto* c = new WinCollection();
    c->TakeSettingsFromApp();
    QCOMPARE(c->observerindex, 1);
    QCOMPARE(c->illuminantindex, 2);
    c->close();
    delete c;
  }

  // The Collection settings a new collection window does not take: whatever
  // they hold, the window starts from its own values, and the manual names
  // each of them where it says so rather than calling them the defaults of
  // new windows.
  void collectionSettingsKeptButNotApplied() {
    struct Kept {
      const char* named;  // as the manual names it
      std::function<void()> setOffDefault;
      std::function<bool(const WinCollection&)> startsOwnValue;
    };
    const std::vector<Kept> kept = {
        {"vertical axis", [] { App::CollSpecYAxisScaling = 1; },
         [](const WinCollection& c) { return c.YAxisScaling == 0; }},
        {"**Emissive Scaling**", [] { App::CollSpecScaleEmissiveLight = 2; },
         [](const WinCollection& c) { return c.ScaleEmissiveLight == 0; }},
        {"**Show 1 nm data**", [] { App::CollSpecDrawWithOriginalData = false; },
         [](const WinCollection& c) { return c.DrawWithOriginalData; }},
        {"grid colour", [] { App::CollSpecGridLineColor = {1, 2, 3}; },
         [](const WinCollection& c) { return c.SpectrumGraph->GridLineColor == Color{224, 224, 224}; }},
        {"background colour", [] { App::CollSpecBackgroundColor = {7, 8, 9}; },
         [](const WinCollection& c) { return c.SpectrumBackgroundColor == Color{255, 255, 255}; }},
        {"light and monitor units", [] { App::CollLightUnits = App::CollMonitorUnits = 1; },
         [](const WinCollection& c) { return c.LightUnits == 0 && c.MonitorUnits == 0; }},
        {"CIECAM02 ambient luminance and surround",
         [] {
           App::CollLuminanceAmbient = 318;
           App::CollCcoef = 0.59;
           App::CollChromInductFactor = App::CollDegreeOfAdapt = 0.9;
         },
         [](const WinCollection& c) {
           return c.LuminanceAmbient == 200 && c.Ccoef == 0.69 && c.ChromInductFactor == 1.0 &&
                  c.DegreeOfAdapt == 1.0;
         }},
    };
    QFile f(QStringLiteral(QUORVEL_SOURCE_DIR "/doc/manual.md"));
    QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString manual = QString::fromUtf8(f.readAll());
    const qsizetype from = manual.indexOf(QStringLiteral("## 14. Preferences"));
    QVERIFY(from >= 0);
    const QString section =
        manual.mid(from, manual.indexOf(QStringLiteral("\n## "), from + 1) - from).simplified();
    QVERIFY2(!section.contains(QStringLiteral("defaults of new windows")), qPrintable(section));
    const QString said = QStringLiteral("are kept in the preferences file but not applied");
    const qsizetype at = section.indexOf(said);
    QVERIFY2(at >= 0, qPrintable(section));
    const qsizetype start = section.lastIndexOf(QStringLiteral(". "), at);
    const QString sentence = section.mid(start, at - start);
    for (const Kept& k : kept) {
      ResetAppSettings();
      k.setOffDefault();
      auto* c = new WinCollection();
      QVERIFY2(k.startsOwnValue(*c), k.named);
      delete c;
      QVERIFY2(sentence.contains(QString::fromUtf8(k.named)), k.named);
    }
  }

  // The Difference page's "∆E" labels: each suffix ("ab", "94", "CMC",
  // "2000") stands after its "∆E" and before its field, and neither text
  // runs into another control's.
  void deltaESuffixesStandClear() {
    WinPreferences* w = WinPreferences::Instance();
    // Where a control's text (a label's) or the control itself is drawn, in its parent.
    auto extent = [](const QWidget* c) {
      const auto* l = qobject_cast<const QLabel*>(c);
      if (!l) return c->geometry();
      const QSize text(l->fontMetrics().horizontalAdvance(l->text()), l->fontMetrics().height());
      return QStyle::alignedRect(l->layoutDirection(), l->alignment(), text,
                                 l->contentsRect().translated(l->pos()));
    };
    int pairs = 0;
    for (const PreferencesRules::ThresholdField& t : PreferencesRules::ThresholdFields()) {
      if (!t.subLabel) continue;
      ++pairs;
      auto* delta = C<QLabel>(w, t.label);
      auto* sub = C<QLabel>(w, t.subLabel);
      QLineEdit* field = F(w, t.field);
      QVERIFY(delta && sub && field && delta->parentWidget() == field->parentWidget());
      const QRect d = extent(delta), s = extent(sub);
      QVERIFY2(d.right() < s.left(), t.field);
      QVERIFY2(s.right() < field->x(), t.field);
      for (const QWidget* other : delta->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other == delta || other == sub || other->isHidden()) continue;
        const QRect o = extent(other);
        QVERIFY2(!o.intersects(d) && !o.intersects(s), qPrintable(QString::fromLatin1(t.field) + u' ' +
                                                                  other->objectName()));
      }
    }
    QCOMPARE(pairs, 4);
  }

  // ---- Round trip and failures --------------------------------------------------------------

  void openAndCloseKeepEverySetting() {
    RecordingDialogs dialogs;
    SetEverySettingOffDefault();
    const QStringList before = Preferences::WriteLines();
    Close(WinPreferences::Instance());
    QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join('\n')));
    const QStringList after = Preferences::WriteLines();
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i) QCOMPARE(after[i], before[i]);
  }

  void aFailedLoadingStepLeavesTheRestAlone() {
    RecordingDialogs dialogs;
    App::MonPrimaries[2] = 0.7;  // red x, loaded after the failing step
    WinPreferences::StepHook = [](const QString& step) {
      if (step == QLatin1String("FldThreshdxc")) throw NilObjectException("injected");
    };
    WinPreferences* w = WinPreferences::Instance();
    QCOMPARE(dialogs.messages, QStringList{QStringLiteral("There is a problem initializing the Preference window.")});
    QCOMPARE(F(w, "FldThreshdxc")->text(), QStringLiteral("5"));  // the form's text
    WinPreferences::StepHook = nullptr;
    F(w, "FldThreshdXt")->setText(QStringLiteral("7"));
    Close(w);
    QCOMPARE(App::DiffThreshdXt, 7.0);      // loaded before the failure: stored
    QCOMPARE(App::DiffThreshdxc, 0.002);    // never loaded: kept, not the form's 5
    QCOMPARE(App::MonPrimaries[2], 0.7);    // never loaded: kept, not the form's 0.33
    QCOMPARE(App::DiffThreshdlux, 10.0);
    QVERIFY(QFile::exists(file_));
  }

  void aFailedClosingStepKeepsWhatWasStoredAndWritesNoFile() {
    RecordingDialogs dialogs;
    WinPreferences* w = WinPreferences::Instance();
    F(w, "FldDiffLineWidth")->setText(QStringLiteral("7"));
    F(w, "FldSearchLineWidth")->setText(QStringLiteral("8"));
    WinPreferences::StepHook = [](const QString& step) {
      if (step == QLatin1String("PopPFMetric")) throw std::runtime_error("injected failure");
    };
    Close(w);
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(dialogs.messages[0].contains(QStringLiteral("injected failure")));
    QCOMPARE(App::DiffSpecLineWidth, 7);   // stored before the failure
    QVERIFY(!QFile::exists(file_));
    QCOMPARE(WinPreferences::Existing(), nullptr);
  }

  void aFailedSaveIsReported() {
    RecordingDialogs dialogs;
    QFile blocker(dir_.filePath(QStringLiteral("blocker")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Preferences::ScopedFilePath bad(dir_.filePath(QStringLiteral("blocker/sub/prefs")));
    WinPreferences* w = WinPreferences::Instance();
    F(w, "FldSearchLineWidth")->setText(QStringLiteral("8"));
    Close(w);
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(dialogs.messages[0].startsWith(QStringLiteral("The preferences could not be saved")));
    QCOMPARE(App::SearchSpecLineWidth, 8);
  }

  // ---- Collection page -----------------------------------------------------------------------

  void rgbListsThroughHandlersAndLoading() {
    RecordingDialogs dialogs;
    struct Case {
      std::int64_t illum;
      bool link;
      const char* stored;
      int rows;
      const char* shown;
    } cases[] = {
        {1, true, "sRGB", 1, "NTSC"},        {6, true, "sRGB", 1, "CIE"},
        {2, true, "ColorMatch", 6, "Colormatch"}, {4, true, "ProPhoto", 5, "Adobe 1998"},
        {0, true, "HDTV", 14, "HDTV"},       {2, false, "eciRGB V2", 14, "eciRGB v2"},
    };
    for (const Case& c : cases) {
      ResetAppSettings();
      App::CollIlluminant = c.illum;
      App::LinkRGBToIlluminant = c.link;
      App::grgbname = c.stored;
      WinPreferences* w = WinPreferences::Instance();
      QCOMPARE(P(w, "PopRGBSpace")->count(), c.rows);
      QCOMPARE(P(w, "PopRGBSpace")->currentText(), QString::fromLatin1(c.shown));
      Close(w);
      QCOMPARE(App::grgbname, std::string(c.shown));  // stored as shown
    }
    ResetAppSettings();
    WinPreferences* w = WinPreferences::Instance();
    P(w, "PopDefIllum")->setCurrentIndex(2);  // D50, link on: first row
    QCOMPARE(P(w, "PopRGBSpace")->currentText(), QStringLiteral("Beta"));
    P(w, "PopRGBSpace")->setCurrentIndex(1);  // Colormatch
    K(w, "ChkLinkRGBToIlluminant")->setChecked(false);
    QCOMPARE(P(w, "PopRGBSpace")->count(), 14);
    QCOMPARE(P(w, "PopRGBSpace")->currentText(), QStringLiteral("ColorMatch"));
    QCOMPARE(App::LinkRGBToIlluminant, false);
    P(w, "PopRGBSpace")->setCurrentIndex(9);  // ProPhoto
    P(w, "PopDefIllum")->setCurrentIndex(5);  // link off: every space, the first selected
    QCOMPARE(P(w, "PopRGBSpace")->currentText(), QStringLiteral("Adobe 1998"));
    QCOMPARE(Items(P(w, "PopRGBSpace")).size(), 14);
  }

  void collectionSteppersLuminanceAndSurround() {
    RecordingDialogs dialogs;
    WinPreferences* w = WinPreferences::Instance();
    QLineEdit* width = F(w, "FldCollLineWidth");
    width->setText(QStringLiteral("0"));
    QCOMPARE(App::CollSpecLineWidth, 1);
    width->setText(QStringLiteral("12"));
    QCOMPARE(App::CollSpecLineWidth, 9);
    QCOMPARE(width->text(), QStringLiteral("12"));  // still being typed
    Type(width, QStringLiteral("12"));
    QCOMPARE(width->text(), QStringLiteral("12"));  // left: as typed, the width held to 9
    QCOMPARE(App::CollSpecLineWidth, 9);
    width->setText(QStringLiteral("15"));
    w->Arrows_Down(QStringLiteral("UpDownArrows4"));
    QCOMPARE(width->text(), QStringLiteral("14"));
    QCOMPARE(App::CollSpecLineWidth, 9);
    C<UpDownArrows>(w, "UpDownArrows4")->UpButton->click();
    QCOMPARE(width->text(), QStringLiteral("9"));

    Type(F(w, "FldCIECAM02La"), QStringLiteral("123.6"));
    QCOMPARE(C<QSlider>(w, "SldCollLa")->value(), 124);
    QCOMPARE(App::CollLuminanceAmbient, 124.0);
    QCOMPARE(F(w, "FldCIECAM02La")->text(), QStringLiteral("124"));

    P(w, "PopCollViewCond")->setCurrentIndex(1);
    QCOMPARE(App::CollCcoef, 0.59);
    QCOMPARE(App::CollChromInductFactor, 0.9);
    QCOMPARE(App::CollDegreeOfAdapt, 0.9);
    Close(w);
    App::CollDegreeOfAdapt = 0.85;
    w = WinPreferences::Instance();
    QCOMPARE(P(w, "PopCollViewCond")->currentText(), QStringLiteral("average"));

    Type(F(w, "FldCollLogScaleMin"), QStringLiteral("0"));
    QCOMPARE(gBeeps, 1);
    QCOMPARE(dialogs.messages.last(), QStringLiteral("The value must be a number between 0.00001 and 1.0, inclusive."));
    QCOMPARE(App::CollSpecLogScaleMin, 0.01);
  }

  void allAndNoneAndEachBoxItsOwnSetting() {
    RecordingDialogs dialogs;
    WinPreferences* w = WinPreferences::Instance();
    C<QPushButton>(w, "BtnReflNone")->click();
    for (const auto& d : PreferencesRules::DisplayItems())
      if (d.tab == 2) QVERIFY(!K(w, d.check)->isChecked());
      else QCOMPARE(K(w, d.check)->isChecked(), *d.setting);  // the other tabs keep what was loaded
    C<QPushButton>(w, "BtnEmisAll")->click();
    QVERIFY(K(w, "ChkEmisRendering")->isChecked());
    QVERIFY(App::ShowReflSpectrum);  // nothing stored before the closing
    Close(w);
    QVERIFY(App::ShowEmisRendering);
    QVERIFY(!App::ShowReflIndices && !App::ShowReflStatusT);
    // Each box reaches its own setting only.
    for (const auto& only : PreferencesRules::DisplayItems()) {
      for (const auto& d : PreferencesRules::DisplayItems()) *d.setting = false;
      WinPreferences* v = WinPreferences::Instance();
      K(v, only.check)->setChecked(true);
      Close(v);
      for (const auto& d : PreferencesRules::DisplayItems()) QCOMPARE(*d.setting, &d == &only);
    }
  }

  // ---- Difference page -----------------------------------------------------------------------

  void zoneLimitsStayIncreasing() {
    RecordingDialogs dialogs;
    struct Case {
      int field;
      const char* text;
      std::array<double, 4> after;
      const char* message;
    } cases[] = {
        {0, "2.5", {2.5, 3.5, 4.5, 5.5}, nullptr},
        {1, "3.2", {1, 3.2, 4.2, 5.2}, nullptr},
        {0, "1.5", {1.5, 2, 3, 4}, nullptr},
        {2, "2", {1, 2, 3, 4}, "The difference zone value must be greater than 2.00"},
        {0, "0", {1, 2, 3, 4}, "The difference zone value must be greater than 0."},
    };
    for (const Case& c : cases) {
      App::DiffZoneValues = {1, 2, 3, 4};
      dialogs.clear();
      WinPreferences* w = WinPreferences::Instance();
      QLineEdit* f = F(w, qPrintable(QStringLiteral("FldZone%1").arg(c.field)));
      Type(f, QString::fromLatin1(c.text));
      QCOMPARE(App::DiffZoneValues, c.after);
      if (c.message) {
        QCOMPARE(dialogs.messages, QStringList{QString::fromLatin1(c.message)});
        QCOMPARE(f->text(), QString::number(c.after[c.field], 'f', 2));
        QCOMPARE(f->selectedText(), f->text());
      } else {
        QVERIFY(dialogs.messages.isEmpty());
        // The edited field and every pushed one show two decimals; the others
        // keep the loaded text.
        const std::array<double, 4> before = {1, 2, 3, 4};
        for (int k = 0; k < 4; ++k)
          QCOMPARE(F(w, qPrintable(QStringLiteral("FldZone%1").arg(k)))->text(),
                   k == c.field || c.after[k] != before[k] ? QString::number(c.after[k], 'f', 2)
                                                           : PreferencesRules::NumberText(before[k]));
      }
      Close(w);
    }
    QCOMPARE(gBeeps, 0);
  }

  void thresholdPairsThroughHandlerAndClosing() {
    RecordingDialogs dialogs;
    WinPreferences* w = WinPreferences::Instance();
    // Without a preferences file the fields show the settings' defaults.
    QCOMPARE(F(w, "FldThreshdxc")->text(), QStringLiteral("0.002"));
    QCOMPARE(F(w, "FldThreshdlux")->text(), QStringLiteral("10"));
    QCOMPARE(F(w, "FldThreshdStatIB")->text(), QStringLiteral("5"));
    QCOMPARE(P(w, "PopPFMetric")->currentText(), QStringLiteral("dE(ab)"));
    double v = 1;
    for (const auto& t : PreferencesRules::ThresholdFields()) {
      const double before = App::DiffThreshdSum;
      Type(F(w, t.field), QString::number(v += 1));
      QCOMPARE(*t.setting, v);
      QCOMPARE(App::DiffThreshdSum, before);
    }
    v = 100;
    for (const auto& t : PreferencesRules::ThresholdFields()) F(w, t.field)->setText(QString::number(v += 1));
    P(w, "PopDiffIlluminant")->setCurrentIndex(9);
    P(w, "PopDiffObserver")->setCurrentIndex(1);
    QCOMPARE(App::DiffIlluminant, 9);
    QCOMPARE(App::DiffObserver, 1);
    Close(w);
    v = 100;
    for (const auto& t : PreferencesRules::ThresholdFields()) QCOMPARE(*t.setting, v += 1);
    QCOMPARE(App::DiffPassFailMetric, std::string("dE(ab)"));  // none stored: the row shown
    w = WinPreferences::Instance();
    P(w, "PopPFMetric")->setCurrentIndex(4);
    QCOMPARE(App::DiffPassFailMetric, std::string("dCCT"));
    Close(w);
    w = WinPreferences::Instance();
    QCOMPARE(P(w, "PopPFMetric")->currentIndex(), 4);
  }

  // ---- Graph 2D and Search ---------------------------------------------------------------------

  void graph2DFieldsAndSteppers() {
    RecordingDialogs dialogs;
    WinPreferences* w = WinPreferences::Instance();
    // A field left keeps its text as typed; the setting is held to the
    // field's range (the field showed the stored value before).
    const struct {
      const char* field;
      const char* typed;
      std::int64_t* setting;
      std::int64_t stored;
    } typed[] = {
        {"FldLocusLineWidth", "12", &App::Graph2DLocusLineWidth, 9},
        {"FldLocusLineWidth", "2.9", &App::Graph2DLocusLineWidth, 2},
        {"FldLocusLineWidth", "-3", &App::Graph2DLocusLineWidth, 1},
        {"FldArrowWidth", "0", &App::Graph2DArrowWidth, 1},
        {"FldMarkerSize", "0", &App::Graph2DMarkerSize, 0},  // was held to 1
        {"FldMarkerSize", "1e300", &App::Graph2DMarkerSize, 99},
    };
    for (const auto& t : typed) {
      Type(F(w, t.field), QString::fromLatin1(t.typed));
      QCOMPARE(*t.setting, t.stored);
      QCOMPARE(F(w, t.field)->text(), QString::fromLatin1(t.typed));
    }
    // An arrow writes its field and stores what it wrote.
    F(w, "FldLocusLineWidth")->setText(QStringLiteral("12"));
    w->Arrows_Down(QStringLiteral("ArwLocusLineWidth"));
    QCOMPARE(App::Graph2DLocusLineWidth, 11);
    QCOMPARE(F(w, "FldLocusLineWidth")->text(), QStringLiteral("11"));
    F(w, "FldPairLineWidth")->setText(QStringLiteral("9"));
    w->Arrows_Up(QStringLiteral("ArwPairLineWidth"));
    QCOMPARE(App::Graph2DPairLineWidth, 10);
    QCOMPARE(F(w, "FldPairLineWidth")->text(), QStringLiteral("10"));
    F(w, "FldMarkerSize")->setText(QStringLiteral("0"));
    w->Arrows_Up(QStringLiteral("ArwMarkerSize"));
    QCOMPARE(App::Graph2DMarkerSize, 1);
    F(w, "FldMarkerSize")->setText(QStringLiteral("99"));
    w->Arrows_Up(QStringLiteral("ArwMarkerSize"));
    QCOMPARE(App::Graph2DMarkerSize, 99);
    K(w, "ChkGraph2DShowGrid")->setChecked(true);
    QVERIFY(App::Graph2DShowGridH && App::Graph2DShowGridV && App::Graph2DShowAxes);
    K(w, "ChkGraph2DShowGrid")->setChecked(false);
    QVERIFY(!App::Graph2DShowGridH && !App::Graph2DShowGridV && !App::Graph2DShowAxes);
    C<QRadioButton>(w, "RdoMarker")->setChecked(true);
    QVERIFY(App::Graph2DDrawWithGroupAttributes);
    C<QRadioButton>(w, "RdoSpecimen1")->setChecked(true);
    QVERIFY(!App::Graph2DDrawWithGroupAttributes);
    // The mask keeps typing to digits; text set by code stays whole.
    QVERIFY(F(w, "FldConnectLineWidth")->validator());
    F(w, "FldConnectLineWidth")->setText(QStringLiteral("12"));
    QCOMPARE(F(w, "FldConnectLineWidth")->text(), QStringLiteral("12"));
  }

  // La 0 leaves CIECAM02 no luminance adaptation: no slider reaches it.
  void ambientLuminanceSlidersStopAtOne() {
    WinPreferences* w = WinPreferences::Instance();
    for (const PreferencesRules::LuminancePair& l : PreferencesRules::LuminancePairs()) {
      C<QSlider>(w, l.slider)->setValue(0);
      QCOMPARE(C<QSlider>(w, l.slider)->value(), 1);
      QCOMPARE(*l.setting, 1.0);
      QCOMPARE(F(w, l.field)->text(), QStringLiteral("1"));
    }
  }

  void searchTolerance() {
    RecordingDialogs dialogs;
    WinPreferences* w = WinPreferences::Instance();
    C<QSlider>(w, "SldSearchTolerance")->setValue(7);
    QCOMPARE(App::SearchTolerance, 0.07);
    QCOMPARE(F(w, "FldSearchTolerance")->text(), QStringLiteral("0.07"));
    Type(F(w, "FldSearchTolerance"), QStringLiteral("0.075"));
    QCOMPARE(App::SearchTolerance, 0.075);
    QCOMPARE(C<QSlider>(w, "SldSearchTolerance")->value(), 7);
  }

  // A number field the window refuses (no number, out of its range, not
  // finite) says so, keeps its last good value and shows it again, and
  // nothing else reaches the file; the closing, which reads every field once
  // more, refuses it the same way. Before, "xyz" was stored as 0, -3 and -50
  // were stored, 1e400 was written as "INF" and gamma "abc" as 0.00.
  void refusedFieldsKeepTheirLastGoodValue_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");  // its line in the file
    QTest::newRow("Y threshold, beyond a double") << "FldThreshdYt" << "1e400" << "DIFFERENCE_THRESHOLD_CIEXYZ_Y";
    QTest::newRow("CMC l, beyond a double") << "FldCMCl" << "1e400" << "DIFFERENCE_CMC_LIGHTNESS_WEIGHTING";
    QTest::newRow("search tolerance, no number") << "FldSearchTolerance" << "abc" << "SEARCH_TOLERANCE";
    QTest::newRow("collection ambient luminance, negative") << "FldCIECAM02La" << "-50" << "COLLECTION_AMBIENT_LUMINANCE";
    QTest::newRow("difference ambient luminance, negative") << "FldDiffCIECAM02La" << "-50"
                                                            << "DIFFERENCE_AMBIENT_LUMINANCE";
    QTest::newRow("collection ambient luminance, zero") << "FldCIECAM02La" << "0" << "COLLECTION_AMBIENT_LUMINANCE";
    QTest::newRow("collection ambient luminance, beyond a double")
        << "FldCIECAM02La" << "1e400" << "COLLECTION_AMBIENT_LUMINANCE";
    QTest::newRow("difference ambient luminance, above its range")
        << "FldDiffCIECAM02La" << "2000000" << "DIFFERENCE_AMBIENT_LUMINANCE";
    QTest::newRow("search ambient luminance, zero") << "FldSearchCIECAM02La" << "0" << "SEARCH_AMBIENT_LUMINANCE";
    QTest::newRow("log scale minimum, no number") << "FldCollLogScaleMin" << "x" << "COLLECTION_LOG_SCALE_MIN";
    QTest::newRow("gamma, no number") << "FldGamma" << "abc" << "MONITOR_GAMMA";
    QTest::newRow("red x, beyond a double") << "FldRx" << "1e400" << "MONITOR_PRIMARIES";
  }
  void refusedFieldsKeepTheirLastGoodValue() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, key);
    SetEverySettingOffDefault();
    RecordingDialogs dialogs;
    WinPreferences* w = WinPreferences::Instance();
    const QStringList before = Preferences::WriteLines();
    QLineEdit* f = F(w, qPrintable(field));
    const QString shown = f->text();
    Type(f, text);
    QCOMPARE(gBeeps, 1);
    QCOMPARE(dialogs.messages.size(), qsizetype{1});
    QCOMPARE(f->text(), shown);
    QCOMPARE(Preferences::WriteLines(), before);
    // Typed again and the window closed with the focus still in the field.
    f->setText(text);
    Close(w);
    QFile file(file_);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList written = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    QCOMPARE(written.filter(QRegularExpression(QLatin1Char('^') + key + QLatin1Char('\t'))),
             before.filter(QRegularExpression(QLatin1Char('^') + key + QLatin1Char('\t'))));
    // No value anywhere that is not a number.
    const QRegularExpression notFinite(QStringLiteral("\\t[-+]?(inf|nan)"), QRegularExpression::CaseInsensitiveOption);
    QVERIFY2(written.filter(notFinite).isEmpty(), qPrintable(written.filter(notFinite).join(u'\n')));
    QCOMPARE(dialogs.messages.size(), qsizetype{1});
  }

  // A weighting factor or a pass/fail threshold is stored as typed, text
  // that holds no number as 0, without a word, and the file the closing
  // writes reads back at the next start with the value in force and no line
  // refused. A value that is not finite is refused with a beep and a message
  // that names the field by its caption on the page; the field and the
  // setting keep the value before. Before, a threshold of 0 or below and one
  // that was no number were refused, and the refusal of 1e400 named no field.
  void weightingFactorsAndThresholdsStoredAsTypedAndReadBack_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("refusal");  // none when the value is stored
    const QString none;  // the setting holds 3.25 before
    QTest::newRow("CMC l, zero") << "FldCMCl" << "0" << 0.0 << none;
    QTest::newRow("CMC c, negative") << "FldCMCc" << "-1" << -1.0 << none;
    QTest::newRow("1994 kL, no number") << "Fld1994kL" << "abc" << 0.0 << none;
    QTest::newRow("1994 kH, a number and more") << "Fld1994kH" << "1.5abc" << 1.5 << none;
    QTest::newRow("2000 kC, far from 1") << "Fld2000kC" << "-2.5e300" << -2.5e300 << none;
    QTest::newRow("CMC l, beyond a double")
        << "FldCMCl" << "1e400" << 3.25 << QString::fromUtf8("The ∆E CMC l weighting factor must be a finite number.");
    QTest::newRow("2000 kH, beyond a double") << "Fld2000kH" << "-1e400" << 3.25
                                              << QString::fromUtf8("The ∆E 2000 kH weighting factor must be a finite number.");
    QTest::newRow("Eab threshold, zero") << "FldThreshdEab" << "0" << 0.0 << none;
    QTest::newRow("X threshold, negative") << "FldThreshdXt" << "-1" << -1.0 << none;
    QTest::newRow("E CMC threshold, no number") << "FldThreshdECMC" << "abc" << 0.0 << none;
    QTest::newRow("M/G density threshold, a number and more") << "FldThreshdStatMG" << "1.5abc" << 1.5 << none;
    QTest::newRow("CIECAM02 h threshold, far from 5") << "FldThreshdhCIE" << "9.5e307" << 9.5e307 << none;
    QTest::newRow("E2000 threshold, beyond a double")
        << "FldThreshdE2000" << "1e400" << 3.25 << QString::fromUtf8("The ∆E2000 threshold must be a finite number.");
    QTest::newRow("Y threshold, beyond a double")
        << "FldThreshdYt" << "1e400" << 3.25 << QString::fromUtf8("The ∆Y threshold must be a finite number.");
  }
  void weightingFactorsAndThresholdsStoredAsTypedAndReadBack() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(double, stored);
    QFETCH(QString, refusal);
    RecordingDialogs dialogs;
    const PreferencesRules::NumberField* n = PreferencesRules::FindNumberField(field);
    QVERIFY(n);
    *n->setting = 3.25;
    WinPreferences* w = WinPreferences::Instance();
    QLineEdit* f = F(w, qPrintable(field));
    const QString shown = f->text();
    Type(f, text);
    QCOMPARE(*n->setting, stored);
    if (refusal.isEmpty()) {
      QCOMPARE(gBeeps, 0);
      QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join(u'\n')));
      QCOMPARE(f->text(), text);  // the field keeps the text as typed
    } else {
      QCOMPARE(gBeeps, 1);
      QCOMPARE(dialogs.messages, QStringList{refusal});
      QCOMPARE(f->text(), shown);
    }
    Close(w);
    QCOMPARE(*n->setting, stored);
    // The next start, over another value.
    ResetAppSettings();
    *n->setting = 7;
    Preferences::ReadReport report;
    QVERIFY(Preferences::Open(file_, &report));
    QVERIFY2(report.problems.isEmpty(), qPrintable(report.problems.join(u'\n')));
    QCOMPARE(*n->setting, stored);
  }

  void closingStoresFieldsAsTheyRead() {
    RecordingDialogs dialogs;
    WinPreferences* w = WinPreferences::Instance();
    struct Row {
      const char* field;
      const char* text;
    } rows[] = {{"FldMarkerSize", "7.9"},  {"FldConnectLineWidth", "0.5"}, {"FldDiffCIECAM02La", "150.5"},
                {"FldZone0", "3"},        {"FldZone1", "2"},              {"FldZone2", "1"},
                {"FldZone3", "0.5"},      {"FldSearchLineWidth", "12"},   {"FldCollLineWidth", "15"},
                {"FldSearchTolerance", "0.07"}, {"FldGamma", "2,2"},      {"FldWx", "0,31"}};
    P(w, "PopRGBMonitor")->setCurrentText(QStringLiteral("Custom"));
    for (const Row& r : rows) F(w, r.field)->setText(QString::fromLatin1(r.text));
    P(w, "PopDiffViewCond")->setCurrentIndex(1);
    App::DiffCcoef = 0.1;
    K(w, "ChkDiffShowGrid")->setChecked(true);
    App::DiffSpecShowGridV = false;
    Close(w);
    // As the fields' own handlers take them: the widths held to their
    // arrows' range, each zone limit above the one before (3 pushes the
    // others up; 2, 1 and 0.5 lie below it and are refused), a monitor
    // field with its decimal comma.
    QCOMPARE(App::Graph2DMarkerSize, 7);
    QCOMPARE(App::Graph2DConnectLineWidth, 1);
    QCOMPARE(App::DiffLuminanceAmbient, 150.5);
    QCOMPARE(App::DiffZoneValues, (std::array<double, 4>{3, 3, 3, 3}));
    QCOMPARE(App::SearchSpecLineWidth, 9);
    QCOMPARE(App::CollSpecLineWidth, 9);
    QCOMPARE(App::SearchTolerance, 0.07);
    QCOMPARE(App::MonGamma, 2.2);
    QCOMPARE(App::MonPrimaries[0], 0.31);
    QCOMPARE(App::DiffDegreeOfAdapt, 0.9);
    QCOMPARE(App::DiffCcoef, 0.1);              // c and Nc are not stored at closing
    QVERIFY(App::DiffSpecShowGridH && !App::DiffSpecShowGridV);  // the horizontal flag alone
  }

  // The closing reads the marker size field as its handler does: 0 is a
  // size, and the upper end holds (1e300 stays 99, never 9223372036854775807).
  void closingStoresTheMarkerSizeAsItsFieldDoes_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("stored");
    QTest::newRow("zero") << QStringLiteral("0") << qint64{0};
    QTest::newRow("fraction") << QStringLiteral("7.9") << qint64{7};
    QTest::newRow("beyond the arrows") << QStringLiteral("1e300") << qint64{99};
  }
  void closingStoresTheMarkerSizeAsItsFieldDoes() {
    QFETCH(QString, typed);
    QFETCH(qint64, stored);
    RecordingDialogs dialogs;
    WinPreferences* w = WinPreferences::Instance();
    F(w, "FldMarkerSize")->setText(typed);
    Close(w);
    QCOMPARE(App::Graph2DMarkerSize, stored);
    // The file keeps it, and reads it back.
    App::Graph2DMarkerSize = 12;
    App::Open_Preferences();
    QCOMPARE(App::Graph2DMarkerSize, stored);
  }

  // ---- Miscellaneous and Reports ---------------------------------------------------------------

  void monitorPresetsAndFields() {
    RecordingDialogs dialogs;
    WinPreferences* w = WinPreferences::Instance();
    P(w, "PopRGBMonitor")->setCurrentText(QStringLiteral("Adobe 1998"));
    P(w, "PopRGBMonitor")->setCurrentText(QStringLiteral("sRGB"));
    const char* fields[9] = {"FldRx", "FldRy", "FldGx", "FldGy", "FldBx", "FldBy", "FldWx", "FldWy", "FldGamma"};
    const char* srgb[9] = {"0.6400", "0.3300", "0.3000", "0.6000", "0.1500", "0.0600", "0.3127", "0.3290", "2.4000"};
    for (int i = 0; i < 9; ++i) QCOMPARE(F(w, fields[i])->text(), QString::fromLatin1(srgb[i]));
    P(w, "PopRGBMonitor")->setCurrentText(QStringLiteral("Custom"));
    for (int i = 0; i < 9; ++i) QCOMPARE(F(w, fields[i])->text(), QString::fromLatin1(srgb[i]));

    struct Case {
      const char* field;
      const char* text;
      int index;  // -1 gamma
      double stored;
      const char* message;
    } cases[] = {
        {"FldWx", "0,3127", 0, 0.3127, nullptr},
        {"FldRx", "-0.01", 2, 0.64, "The red x value must be between 0 and 1"},
        {"FldRx", "0", 2, 0.0, nullptr},
        {"FldBy", "1.5", 7, 0.06, "The blue y value must be greater than 0 and at most 1"},
        {"FldBy", "0", 7, 0.06, "The blue y value must be greater than 0 and at most 1"},
        {"FldWx", "2", 0, 0.3127, "The white x value must be between 0 and 1"},
        {"FldWy", "0.7", 1, 0.329, "The white x and y values must not add up to more than 1"},
        {"FldWy", "0,6873", 1, 0.6873, nullptr},  // on the line x + y = 1
        {"FldWy", "0.329", 1, 0.329, nullptr},
        {"FldGamma", "2,20", -1, 2.2, nullptr},
        {"FldGamma", "0", -1, 2.2, "The gamma value must be between 0.01 and 100"},
        {"FldGamma", "0.004", -1, 2.2, "The gamma value must be between 0.01 and 100"},
        {"FldGamma", "0.01", -1, 0.01, nullptr},
    };
    for (const Case& c : cases) {
      dialogs.clear();
      const int beeps = gBeeps;
      Type(F(w, c.field), QString::fromLatin1(c.text));
      QCOMPARE(c.index < 0 ? App::MonGamma : App::MonPrimaries[c.index], c.stored);
      QCOMPARE(gBeeps - beeps, c.message ? 1 : 0);
      QCOMPARE(dialogs.messages, c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList{});
      // A refused text gives way to the value in force.
      QCOMPARE(F(w, c.field)->text(), c.message ? WinPreferences::MonitorText(*PreferencesRules::FindMonitorField(
                                                     QString::fromLatin1(c.field)))
                                                : QString::fromLatin1(c.text));
    }
    // The other coordinate is the one its field shows: a space chosen from the
    // popup writes its white there (Wide Gamut: y 0.3585), not yet in force.
    P(w, "PopRGBMonitor")->setCurrentText(QStringLiteral("Wide Gamut"));
    dialogs.clear();
    Type(F(w, "FldWx"), QStringLiteral("0.66"));
    QCOMPARE(dialogs.messages, QStringList{QStringLiteral("The white x and y values must not add up to more than 1")});
    QCOMPARE(App::MonPrimaries[0], 0.3127);
    QCOMPARE(F(w, "FldWx")->text(), QStringLiteral("0.3127"));
  }

  void lightThreshold() {
    RecordingDialogs dialogs;
    App::RelSpecDefined = true;
    App::RelSpecimenAverage = 50;
    WinPreferences* w = WinPreferences::Instance();
    Type(F(w, "FldLightThreshold"), QStringLiteral("0"));
    QCOMPARE(gBeeps, 1);
    QCOMPARE(dialogs.messages, QStringList{QStringLiteral("The Light Threshold Value was read as 0. The value must be "
                                                          "greater than 0.0, resetting to 0.0001")});
    QCOMPARE(App::LightThreshold, 0.0001);
    QCOMPARE(App::RelSpecimenThreshold, 0.005);
    QCOMPARE(F(w, "FldLightThreshold")->text(), QStringLiteral("0.0001"));  // the value in force, never "1e-04"
    Type(F(w, "FldLightThreshold"), QStringLiteral("0,5"));
    QCOMPARE(App::LightThreshold, 5.0);
    App::RelSpecDefined = false;
    // Opened again over the value the refusal left: the same text, which the
    // closing reads back as that value.
    Close(w);
    App::LightThreshold = 0.0001;
    w = WinPreferences::Instance();
    QCOMPARE(F(w, "FldLightThreshold")->text(), QStringLiteral("0.0001"));
    Close(w);
    QCOMPARE(App::LightThreshold, 0.0001);
  }

  // The collection windows draw their swatches again after a closing that
  // changed what the swatches are drawn from: the monitor white, a primary or
  // the gamma of "Custom" under the name it had, as well as another name.
  // A closing that changed none of them leaves them. Before, only another
  // name counted: edited "Custom" values left swatches in colours the
  // settings no longer gave.
  void swatchesFollowTheMonitorSpace_data() {
    QTest::addColumn<QString>("field");  // empty: the space's name changes
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("redrawn");
    QTest::newRow("white, D50") << "FldWy" << "0.3585" << true;
    QTest::newRow("red primary") << "FldRx" << "0.66" << true;
    QTest::newRow("gamma") << "FldGamma" << "1.8" << true;
    QTest::newRow("another name") << "" << "sRGB" << true;
    QTest::newRow("as it was") << "FldGamma" << "2.4" << false;
  }
  void swatchesFollowTheMonitorSpace() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, redrawn);
    RecordingDialogs dialogs;
    App::MonRGBName = "Custom";  // the start-up's sRGB values, typed
    Close(WinPreferences::Instance());  // and built as the closing builds them
    auto* c = new WinCollection();
    // A tile seen under D65 (its colour values are all a swatch is drawn from).
    auto s = std::make_shared<Specimen>();
    s->Id1 = "tile";
    s->Type = 3;
    s->Xt = 40, s->Yt = 30, s->Zt = 20;
    s->Xn = 95.047, s->Yn = 100, s->Zn = 108.883;
    c->AddComputedSpecimen(s);
    const Picture before = c->LstId.RowPicture(0);
    QCOMPARE(before.argb, SpecModule::MakeColorBox(*s, 0).argb);
    WinPreferences* w = WinPreferences::Instance();
    if (field.isEmpty())
      P(w, "PopRGBMonitor")->setCurrentText(text);
    else
      Type(F(w, qPrintable(field)), text);
    Close(w);
    QVERIFY(dialogs.messages.isEmpty());
    QCOMPARE(App::MonRGBChanged, redrawn);
    c->Event_Activate();
    const Picture now = SpecModule::MakeColorBox(*s, 0);
    QCOMPARE(c->LstId.RowPicture(0).argb, redrawn ? now.argb : before.argb);
    QCOMPARE(now.argb != before.argb, redrawn && !field.isEmpty());  // sRGB's own values give the same colour
    c->ResetListModified();
    delete c;
  }

  // Typed and left without a Tab, each value within its field's range: a
  // white x and y that add up to more than 1 is no white (Z below 0), and the
  // closing keeps the space in force.
  void closingKeepsAMonitorSpaceThatIsNoSpace() {
    RecordingDialogs dialogs;
    WinPreferences* w = WinPreferences::Instance();
    P(w, "PopRGBMonitor")->setCurrentText(QStringLiteral("Custom"));
    F(w, "FldWx")->setText(QStringLiteral("0.6"));
    F(w, "FldWy")->setText(QStringLiteral("0.5"));
    const double before[3] = {App::MonWhite[0], App::MonWhite[1], App::MonWhite[2]};
    const double inv = App::MonInvGamma;
    Close(w);
    QCOMPARE(dialogs.messages, QStringList{QStringLiteral("The monitor RGB space was not changed: its white point or "
                                                          "primaries do not define a colour space.")});
    QCOMPARE(App::MonRGBName, std::string("sRGB"));
    QCOMPARE(App::MonWhite[0], before[0]);
    QCOMPARE(App::MonWhite[2], before[2]);
    QCOMPARE(App::MonInvGamma, inv);
    QVERIFY(!App::MonRGBChanged);
    QVERIFY(QFile::exists(file_));
  }

  // A monitor value the field stored as the user left it, in a space the
  // closing refuses, goes back with the rest of the space: the file keeps the
  // space in force and the next start reads it in silence. Before, the white
  // y of 0.00001 (a space as typed, written as 0.0000) and the white x of
  // 1e307 (no space at all) stayed in the settings, reached the file and made
  // the next start call it damaged.
  void closingRefusingASpaceKeepsTheFileReadable_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::newRow("white y the file writes as 0") << "FldWy" << "0.00001";
    QTest::newRow("red on the line of green and blue") << "FldRx" << "0.225";
  }
  void closingRefusingASpaceKeepsTheFileReadable() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    RecordingDialogs dialogs;
    const QStringList before = Preferences::WriteLines();
    WinPreferences* w = WinPreferences::Instance();
    P(w, "PopRGBMonitor")->setCurrentText(QStringLiteral("Custom"));
    Type(F(w, qPrintable(field)), text);
    QVERIFY(dialogs.messages.isEmpty());  // the field itself takes it
    Close(w);
    QCOMPARE(dialogs.messages, QStringList{QString::fromLatin1(PreferencesRules::kMonitorSpaceKept)});
    const QRegularExpression monitor(QStringLiteral("^MONITOR_"));
    QCOMPARE(Preferences::WriteLines().filter(monitor), before.filter(monitor));
    Preferences::ReadReport report;
    QVERIFY(Preferences::Open(file_, &report));
    QVERIFY2(report.problems.isEmpty(), qPrintable(report.problems.join(u'\n')));
  }

  void whiteReferenceFromAFile() {
    RecordingDialogs dialogs;
    WinPreferences* w = WinPreferences::Instance();
    QLabel* label = C<QLabel>(w, "TxtPR655WhiteReference");
    dialogs.openAnswers.push_back(WriteV1(dir_.path(), "Tile", 1, 380, 780, 10, 41));
    w->BtnOpenPR655Ref_Action();
    QVERIFY(dialogs.messages.isEmpty());
    QVERIFY(App::PR_RefSpecDefined);
    QCOMPARE(label->text(), QStringLiteral("Tile"));
    QVERIFY(App::PR_RefSpecimen->Data1nmAvailable);
    QCOMPARE(App::PR_RefSpecimen->Data1nm(5), 0.9f * 1.0);
    const auto kept = App::PR_RefSpecimen;

    // A sampling the resampling cannot use changes nothing.
    dialogs.openAnswers.push_back(WriteV1(dir_.path(), "Short", 1, 380, 400, 10, 3));
    w->BtnOpenPR655Ref_Action();
    QCOMPARE(dialogs.messages.last(),
             QStringLiteral("The selected reference specimen was not opened because its spectral data "
                            "cannot be used."));
    QCOMPARE(App::PR_RefSpecimen, kept);
    QVERIFY(App::PR_RefSpecDefined);
    QCOMPARE(label->text(), QStringLiteral("Tile"));

    // A transmissive specimen leaves no reference in force; the label stays.
    dialogs.openAnswers.push_back(WriteV1(dir_.path(), "Filter", 2, 380, 780, 10, 41));
    w->BtnOpenPR655Ref_Action();
    QCOMPARE(dialogs.messages.last(),
             QStringLiteral("The selected reference specimen was not opened because it was not a "
                            "reflective specimen."));
    QVERIFY(!App::PR_RefSpecDefined);
    QCOMPARE(App::PR_RefSpecimen, kept);
    QCOMPARE(label->text(), QStringLiteral("Tile"));

    dialogs.openAnswers.push_back(dir_.filePath(QStringLiteral("missing.qvl")));
    w->BtnOpenPR655Ref_Action();
    QCOMPARE(dialogs.messages.last(), QStringLiteral("The Photo Research reference file does not exist"));
    const int before = static_cast<int>(dialogs.messages.size());
    w->BtnOpenPR655Ref_Action();  // cancelled
    QCOMPARE(dialogs.messages.size(), before);
    QVERIFY(dialogs.calls.back().filter.contains(QStringLiteral("*.qvl")));
  }

  void logoFile() {
    RecordingDialogs dialogs;
    WinPreferences* w = WinPreferences::Instance();
    QVERIFY(!C<QPushButton>(w, "BtnOpenLogoFile")->isEnabled());
    K(w, "ChkReportLogoImage")->setChecked(true);
    QVERIFY(App::ReportUseLogoImage);
    QVERIFY(C<QPushButton>(w, "BtnOpenLogoFile")->isEnabled());
    dialogs.openAnswers.push_back(QStringLiteral("/pictures/logo.png"));
    C<QPushButton>(w, "BtnOpenLogoFile")->click();
    QCOMPARE(C<QLabel>(w, "LblReportLogoFile")->text(), QStringLiteral("logo.png"));
    QVERIFY(dialogs.calls.back().filter.contains(QStringLiteral("*.png")));
    C<QPushButton>(w, "BtnOpenLogoFile")->click();  // cancelled: the file chosen before stays
    QCOMPARE(C<QLabel>(w, "LblReportLogoFile")->text(), QStringLiteral("logo.png"));
    QCOMPARE(QString::fromStdString(App::ReportLogoFile), QDir::toNativeSeparators(QStringLiteral("/pictures/logo.png")));
    Close(w);
    w = WinPreferences::Instance();
    QCOMPARE(C<QLabel>(w, "LblReportLogoFile")->text(), QString::fromStdString(App::ReportLogoFile));
    QVERIFY(C<QPushButton>(w, "BtnOpenLogoFile")->isEnabled());
  }

  void wellsStoreWhatThePickerLeaves() {
    RecordingDialogs dialogs;
    WinPreferences* w = WinPreferences::Instance();
    dialogs.colorAnswers.push_back(QColor(10, 20, 30));
    QVERIFY(w->Well_MouseDown(QStringLiteral("CSelLocus")));
    QCOMPARE(App::Graph2DLocusColor, (Color{10, 20, 30}));
    QCOMPARE(dialogs.calls.back().text, QStringLiteral("Select the spectral locus line color"));
    QVERIFY(w->Well_MouseDown(QStringLiteral("CSelLocus")));  // cancelled: the same colour again
    QCOMPARE(App::Graph2DLocusColor, (Color{10, 20, 30}));
  }
};

QTEST_MAIN(WinPreferencesTest)
#include "win_preferences_qtest.moc"
