// The display measurement window driven through its handlers against the
// i1Pro stand-in and the PR-655/PR-670 and Spectrolino simulators, with the
// monitor patch window it paints. The PR case reads an M5 reply written from
// the published CIE D65 table.
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <tuple>
#include <utility>

#include "app/app.h"
#include "app/app_qt.h"
#include "app/window_links.h"
#include "collection/win_collection.h"
#include "collection/win_collection_inspector.h"
#include "colour/cie_data_support.h"
#include "colour/spec_module.h"
#include "instruments/i1pro_module.h"
#include "instruments/instrument_session.h"
#include "instruments/measurement_windows.h"
#include "instruments/pr655.h"
#include "instruments/serial_transport.h"
#include "instruments/spectrolino.h"
#include "measure/emis_acquisition.h"
#include "measure/measure_support.h"
#include "measure/win_meas_spec_emis_mon.h"
#include "platform/event_loop.h"
#include "platform/spell_text_edit.h"
#include "platform/ticks.h"
#include "standin_spectra.h"
#include "tools/win_monitor_spec.h"

using MeasureTest::gBeeps;
using MeasureTest::ConnectSimulatedPR;
using MeasureTest::M5Reply;

namespace {

void LoseFocus(QWidget* w) {
  QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(w, &e);
}

// A Spectrolino on an in-process port: every request ("; 7", "; 184 9 0",
// "; 32") is answered at once by the test's function, so the readings do not
// wait on another thread however loaded the machine is.
class ScriptedLino : public SerialTransport {
 public:
  explicit ScriptedLino(std::function<std::string(const std::string&)> answer) : answer_(std::move(answer)) {}
  bool OpenPort(std::int64_t) override { return open_ = true; }
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }
  void Flush() override { pending_.clear(); }
  bool Write(const std::string& bytes) override {
    pending_ += answer_(bytes.substr(0, bytes.find('\r')));
    return true;
  }
  void WaitWritten() override {}
  std::string ReadAvailable() override { return std::exchange(pending_, std::string()); }
  bool Lost() const override { return false; }
  std::string Name() const override { return "scripted Spectrolino"; }

 private:
  std::function<std::string(const std::string&)> answer_;
  std::string pending_;
  bool open_ = true;
};

// A Spectrolino spectrum answer with every one of its 36 values `v`.
std::string LinoSpectrum(double v) {
  std::string r = ": 185 9 0";
  for (int i = 0; i < 36; ++i) r += " " + QString::number(v, 'f', 1).toStdString();
  return r + "\r\n";
}

}  // namespace

class WinMeasSpecEmisMonTest : public MeasureTest::WindowTest {
  Q_OBJECT

  WinMeasSpecEmisMon* Open() {
    WinMeasSpecEmisMon* w = WinMeasSpecEmisMon::Instance();
    w->ChkAudio->setChecked(false);
    return w;
  }

  void Close(WinMeasSpecEmisMon* w) {
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // An i1Pro calibrated for emission, looking at a daylight-coloured patch.
  void ConnectI1() {
    QVERIFY(MeasureTest::OpenSimulatedI1());
    I1ProModule::I1SetGlobalOption("SimSample", "Daylight");
    I1ProModule::I1SetOption(App::i1Device, "MeasurementMode", "EmissionSpot");
    QCOMPARE(I1ProModule::I1Calibrate(App::i1Device), std::int64_t{0});
    App::Instrument = "i1Pro";
    App::InstrumentConnected = true;
  }



  // What the instruments on in-process ports answer (a Spectrolino
  // measurement waiting, a PR that does not answer, its accessory and
  // level), and the i1Pro stand-in's trigger observer.
  struct Scripted {
    bool waiting = false, silent = false;
    int accessory = 0;
    double level = 1000.0;
    std::optional<MeasureTest::I1TriggerObserver> observer;
  };

  // Connects `instrument` ("i1Pro" on its stand-in, "PR-655" or
  // "Spectrolino" on a scripted port answering as `answers` says) so that
  // `started` runs as each reading starts: at the i1Pro's trigger, at the
  // PR's "M5", at the Spectrolino's `linoStart`.
  void ConnectWatched(const QString& instrument, Scripted& answers, std::function<void()> started,
                      const char* linoStart = "; 32") {
    const auto watched = [started](std::function<std::string(const std::string&)> answer, const char* start) {
      return std::make_unique<MeasureTest::ScriptedPort>([started, answer, start](const std::string& command) {
        if (command == start) started();
        return answer(command);
      });
    };
    if (instrument == QLatin1String("i1Pro")) {
      ConnectI1();
      answers.observer.emplace(started);
      return;
    }
    if (instrument == QLatin1String("PR-655")) {
      PR655::SerConPR = watched(MeasureTest::PRAnswers(answers.accessory, answers.level, answers.silent), "M5");
      PR655::praccname = {"MS-75"};
      App::Instrument = "PR-655";
    } else {
      Spectrolino::SerConLino = watched(MeasureTest::LinoAnswers(answers.waiting, answers.level), linoStart);
      App::Instrument = "Spectrolino";
    }
    App::InstrumentConnected = true;
  }

  static void ExpectPatch(WinMeasSpecEmisMon* w, int c, const QString& field, int slider, const QString& name,
                          std::int64_t patch) {
    QLineEdit* f[] = {w->FldRed, w->FldGrn, w->FldBlu};
    QSlider* s[] = {w->SldRed, w->SldGrn, w->SldBlu};
    QLabel* n[] = {w->TxtNameR, w->TxtNameG, w->TxtNameB};
    WinMonitorSpec* p = WinMonitorSpec::Instance();
    const std::int64_t swatch[] = {p->SwatchRed, p->SwatchGreen, p->SwatchBlue};
    QCOMPARE(f[c]->text(), field);
    QCOMPARE(s[c]->value(), slider);
    QCOMPARE(n[c]->text(), name);
    QCOMPARE(swatch[c], patch);
  }

 private slots:
  void initTestCase() { InitProgram(); }

  void init() { InitWindowTest("", "", 1); }

  void cleanup() {
    if (WinMeasSpecEmisMon* w = WinMeasSpecEmisMon::Existing()) {
      App::Instrument.clear();
      Close(w);
    }
    PR655::praccname.clear();
    CloseWindows();
  }

  void formAndOpening() {
    QVERIFY(MeasurementWindows::Registered("WinMeasSpecEmisMon"));
    WinMeasSpecEmisMon* w = WinMeasSpecEmisMon::Instance();
    QCOMPARE(WindowLinks::WinMeasSpec(1), static_cast<QWidget*>(w));
    QCOMPARE(w->windowTitle(), QStringLiteral("Measure Monitor Specimens"));
    // The form, 340 x 660, lies under the application's menu bar.
    auto* bar = w->findChild<QMenuBar*>(QStringLiteral("MenuBar1"));
    QVERIFY(bar && bar->isVisibleTo(w));
    const QPoint form(0, bar->height());
    QCOMPARE(w->size(), QSize(340, 660 + form.y()));
    QCOMPARE(w->minimumSize(), w->size());  // not resizable
    QCOMPARE(w->maximumSize(), w->size());
    QCOMPARE(w->PnlNaming->currentIndex(), 0);
    QVERIFY(!w->ChkRGBName->isChecked());
    QCOMPARE(w->TxtExampleId->text(), QStringLiteral("Untitled-0"));
    QCOMPARE(w->SeparatorStringRG, std::string("-"));
    QCOMPARE(w->SeparatorStringGB, std::string("-"));
    for (QSlider* s : {w->SldRed, w->SldGrn, w->SldBlu}) {
      QCOMPARE(s->minimum(), 0);
      QCOMPARE(s->maximum(), 255);
      QCOMPARE(s->pageStep(), 20);
      QVERIFY(!s->hasTracking());
      QCOMPARE(s->value(), 0);
    }
    QCOMPARE(w->FldRed->text(), QStringLiteral("0"));
    QVERIFY(qobject_cast<Platform::SpellTextEdit*>(w->FldInfoNotes));
    QVERIFY(qobject_cast<Platform::SpellTextEdit*>(w->FldAcquireNotes));
    // The naming controls sit on their page where the form's coordinates put them.
    QCOMPARE(w->FldIdRoot->mapTo(w, QPoint(0, 0)) - form, QPoint(18, 67));
    QCOMPARE(w->CmbSeparatorGB->mapTo(w, QPoint(0, 0)) - form, QPoint(179, 67));
    QCOMPARE(w->SldBlu->mapTo(w, QPoint(0, 0)) - form, QPoint(62, 600));
  }

  void openingStartStopAndClosingPerInstrument() {
    struct Case {
      const char* instrument;
      bool connected, startEnabled, measureAtOpening;
      std::int64_t spectrumType;
    };
    const Case cases[] = {
        {"i1Pro", true, true, false, 1},  {"Spectrolino", true, true, false, 1}, {"PR-655", true, false, true, 1},
        {"PR-670", true, false, true, 1}, {"", false, false, false, 1},          {"i1Pro", true, true, false, 3},
    };
    for (const Case& c : cases) {
      App::Instrument = c.instrument;
      App::InstrumentConnected = c.connected;
      App::SpectrumType = c.spectrumType;
      if (WinMonitorSpec* p = WinMonitorSpec::Existing()) p->hide();
      WinMeasSpecEmisMon* w = Open();
      // Opening shows the patch in the sliders' colour, for display measurements only.
      QCOMPARE(WinMonitorSpec::Existing() != nullptr && WinMonitorSpec::Existing()->isVisible(),
               c.spectrumType == 1);
      QCOMPARE(w->BtnStartStop->isEnabled(), c.startEnabled);
      QCOMPARE(w->BtnMeasure->isEnabled(), c.measureAtOpening);
      QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measuring 1 of 1"));
      if (c.startEnabled) {
        w->BtnStartStop->click();
        QVERIFY(w->Timer1->isActive() && w->BtnMeasure->isEnabled());
        QCOMPARE(w->BtnStartStop->text(), QStringLiteral("Stop"));
        w->FldNMeasure->setText(QStringLiteral("4"));
        w->BtnStartStop->click();
        QVERIFY(!w->Timer1->isActive() && !w->BtnMeasure->isEnabled());
        QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measuring 1 of 4"));
      }
      const bool shown = WinMonitorSpec::Existing() != nullptr && WinMonitorSpec::Existing()->isVisible();
      App::Instrument.clear();
      Close(w);
      // Closing hides the patch of a display measurement; it lives on.
      if (c.spectrumType == 1) QVERIFY(!WinMonitorSpec::Existing()->isVisible());
      else QCOMPARE(WinMonitorSpec::Existing() != nullptr && WinMonitorSpec::Existing()->isVisible(), shown);
    }
  }

  void naming() {
    WinMeasSpecEmisMon* w = Open();
    struct Case {
      const char* separator;
      int digitsIndex;
      const char* number;
      const char* example;
    };
    const Case cases[] = {
        {"-", 2, "7", "Untitled-007"},   {"-", 1, "1234", "Untitled-1234"}, {"none", 0, "7", "Untitled7"},
        {"space", 0, "7", "Untitled 7"}, {"#", 0, "7", "Untitled#7"},
    };
    for (const Case& c : cases) {
      w->CmbSeparator->setEditText(QString::fromLatin1(c.separator));
      w->PopNumDigits->setCurrentIndex(c.digitsIndex);
      w->FldIdNum->setText(QString::fromLatin1(c.number));
      QCOMPARE(w->TxtExampleId->text(), QString::fromLatin1(c.example));
      QCOMPARE(w->FldIdentifier1->text(), QString::fromLatin1(c.example));
    }
    QCOMPARE(w->IdNum, std::int64_t{7});
    // RGB names: the page, the example and the identifier change at once; IdNum stays.
    w->SldRed->setValue(255);
    w->FldBlu->setText(QStringLiteral("12"));
    LoseFocus(w->FldBlu);
    w->CmbSeparatorGB->setEditText(QStringLiteral("_"));
    w->ChkRGBName->click();
    QCOMPARE(w->PnlNaming->currentIndex(), 1);
    QCOMPARE(w->TxtExampleId->text(), QStringLiteral("R255-G0_B12"));
    QCOMPARE(w->FldIdentifier1->text(), QStringLiteral("R255-G0_B12"));
    QCOMPARE(w->IdNum, std::int64_t{7});
    w->ChkRGBName->click();
    QCOMPARE(w->PnlNaming->currentIndex(), 0);
    QCOMPARE(w->TxtExampleId->text(), QStringLiteral("Untitled#7"));
    // Automatic naming off: the example follows, the identifier is the user's.
    w->ChkAutoNaming->click();
    QVERIFY(w->GrpNaming->isHidden());
    w->FldIdentifier1->setText(QStringLiteral("Grey ramp"));
    w->FldIdNum->setText(QStringLiteral("9"));
    w->SldGrn->setValue(30);
    QCOMPARE(w->TxtExampleId->text(), QStringLiteral("Untitled#9"));
    QCOMPARE(w->FldIdentifier1->text(), QStringLiteral("Grey ramp"));
    w->ChkAutoNaming->click();
    QCOMPARE(w->FldIdentifier1->text(), QStringLiteral("Untitled#9"));
  }

  void thePatchFollowsFieldsAndSliders() {
    WinMeasSpecEmisMon* w = Open();
    WinMonitorSpec* p = WinMonitorSpec::Instance();
    QVERIFY(p->isVisible());
    w->ChkRGBName->click();
    w->FldRed->setText(QStringLiteral("128"));
    LoseFocus(w->FldRed);
    ExpectPatch(w, 0, "128", 128, "R128", 128);
    QCOMPARE(p->CanSwatch->grab().toImage().pixel(10, 10), qRgb(128, 0, 0));
    w->SldRed->setValue(40);
    ExpectPatch(w, 0, "40", 40, "R40", 40);
    QCOMPARE(p->CanSwatch->grab().toImage().pixel(10, 10), qRgb(40, 0, 0));
    // Typed components outside 0..255 or no number: held, so everything agrees.
    struct Case {
      int channel;
      const char* typed;
      int shown;
    };
    const Case cases[] = {{0, "300", 255}, {0, "300", 255}, {1, "-5", 0}, {2, "abc", 0}, {1, "77.9", 77}};
    const char* letters[] = {"R", "G", "B"};
    QLineEdit* fields[] = {w->FldRed, w->FldGrn, w->FldBlu};
    for (const Case& c : cases) {
      fields[c.channel]->setText(QString::fromLatin1(c.typed));
      LoseFocus(fields[c.channel]);
      ExpectPatch(w, c.channel, QString::number(c.shown), c.shown,
                  QString::fromLatin1(letters[c.channel]) + QString::number(c.shown), c.shown);
    }
    QCOMPARE(w->TxtExampleId->text(), QStringLiteral("R255-G77-B0"));
    QCOMPARE(p->CanSwatch->grab().toImage().pixel(10, 10), qRgb(255, 77, 0));
  }

  // A window manager that offers a close box can hide the patch; every way a
  // colour is set or a reading taken shows it again in the colour the
  // specimen is named after, so nothing is measured that the screen never showed.
  void aHiddenPatchComesBackForEveryColourAndReading() {
    WinCollection* c = Collection();
    ConnectI1();
    WinMeasSpecEmisMon* w = Open();
    WinMonitorSpec* p = WinMonitorSpec::Instance();
    w->ChkRGBName->click();
    struct Case {
      const char* way;
      std::function<void()> act;
      QRgb shown;
    };
    const Case cases[] = {
        {"slider", [w] { w->SldRed->setValue(255); }, qRgb(255, 0, 0)},
        {"typed",
         [w] {
           w->FldGrn->setText(QStringLiteral("12"));
           LoseFocus(w->FldGrn);
         },
         qRgb(255, 12, 0)},
        {"Measure", [w] { w->BtnMeasure_Action(); }, qRgb(255, 12, 200)},
    };
    for (const Case& k : cases) {
      if (QByteArray(k.way) == "Measure") {
        // The patch was hidden after the last colour was set.
        w->SldBlu->setValue(200);
        w->BtnStartStop->click();
      }
      QVERIFY(p->close() == false);  // the window manager's close box
      QVERIFY2(!p->isVisible(), k.way);
      k.act();
      QVERIFY2(p->isVisible(), k.way);
      QCOMPARE(p->CanSwatch->grab().toImage().pixel(10, 10), k.shown);
    }
    QCOMPARE(c->gnspec, std::int64_t{1});
    QCOMPARE(c->spec(0)->Id1, std::string("R255-G12-B200"));
  }

  // Where the patch does not come on the screen before the instrument would
  // be asked to measure (closed again meanwhile, or not shown within its
  // limit), no reading is taken and the message says why: Measure with each
  // instrument, and the i1Pro's own button during automatic measuring. The
  // next reading, with the patch shown, is taken as ever.
  void aReadingGivenUpOnThePatchMeasuresNothing_data() {
    QTest::addColumn<QString>("instrument");
    QTest::addColumn<bool>("button");
    QTest::addColumn<bool>("closedAgain");
    QTest::addColumn<QString>("message");
    const QString closed = QStringLiteral(
        "The patch \"Measure Monitor\" was closed before the reading, so nothing was measured.");
    const QString late = QStringLiteral(
        "The patch \"Measure Monitor\" did not come on the screen within 5 seconds, so nothing was measured.");
    for (const auto& [name, instrument, button] :
         {std::tuple{"i1Pro, Measure", "i1Pro", false}, std::tuple{"i1Pro, its button", "i1Pro", true},
          std::tuple{"PR-655, Measure", "PR-655", false}, std::tuple{"Spectrolino, Measure", "Spectrolino", false}}) {
      QTest::addRow("%s, closed again", name) << QString::fromLatin1(instrument) << button << true << closed;
      QTest::addRow("%s, not shown in time", name) << QString::fromLatin1(instrument) << button << false << late;
    }
  }

  void aReadingGivenUpOnThePatchMeasuresNothing() {
    QFETCH(QString, instrument);
    QFETCH(bool, button);
    QFETCH(bool, closedAgain);
    QFETCH(QString, message);
    WinCollection* c = Collection();
    // The readings started: the i1Pro's trigger, "M5", "; 32".
    int started = 0;
    Scripted answers;
    answers.waiting = true;
    ConnectWatched(instrument, answers, [&started] { ++started; });
    WinMeasSpecEmisMon* w = Open();
    if (w->BtnStartStop->isEnabled()) w->BtnStartStop->click();
    QVERIFY(w->BtnMeasure->isEnabled());
    const QString progress = w->TxtMeasureNum->text();
    auto read = [w, button] {
      if (button) {
        I1ProModule::I1SetGlobalOption("SimPressButton", "1");
        w->Timer1_Action();
      } else {
        w->BtnMeasure->click();
      }
    };
    WinMonitorSpec* p = WinMonitorSpec::Instance();
    {
      QVERIFY(!p->close());  // the window manager's close box
      QVERIFY(!p->isVisible());
      // Closed again while the patch waits to be shown, or a window system that never shows it.
      std::int64_t now = 0;
      std::optional<Platform::ScopedTickSource> neverShown;
      if (closedAgain) {
        Platform::SetDoEventsHook([p] { p->close(); });
      } else {
        neverShown.emplace([&now] { return now += WinMonitorSpec::kOnScreenLimit; });
      }
      read();
      Platform::SetDoEventsHook({});
    }
    QCOMPARE(dialogs_->messages, QStringList{message});
    QCOMPARE(started, 0);
    QCOMPARE(w->cursample, std::int64_t{1});
    QCOMPARE(w->TxtMeasureNum->text(), progress);
    QCOMPARE(c->gnspec, std::int64_t{0});
    // Automatic measuring goes on.
    QCOMPARE(w->Timer1->isActive(), w->BtnStartStop->text() == QLatin1String("Stop"));

    read();
    QCOMPARE(dialogs_->messages.size(), 1);
    QCOMPARE(started, 1);
    QCOMPARE(c->gnspec, std::int64_t{1});
    App::Instrument.clear();
    Close(w);
    PR655::SerConPR.reset();
    Spectrolino::SerConLino.reset();
  }

  // The window closed, or its instrument lost, while the patch waits to be
  // shown: no reading, and no message about the patch (the window is gone;
  // the loss is said where it is seen).
  void aReadingEndedWhileThePatchWaitsSaysNothing_data() {
    QTest::addColumn<bool>("closeWindow");
    QTest::newRow("window closed") << true;
    QTest::newRow("instrument lost") << false;
  }

  void aReadingEndedWhileThePatchWaitsSaysNothing() {
    QFETCH(bool, closeWindow);
    WinCollection* c = Collection();
    ConnectI1();
    int started = 0;
    const MeasureTest::I1TriggerObserver observer([&started] { ++started; });
    const QPointer<WinMeasSpecEmisMon> w = Open();
    w->BtnStartStop->click();
    WinMonitorSpec* p = WinMonitorSpec::Instance();
    QVERIFY(!p->close());
    Platform::SetDoEventsHook([w, closeWindow] {
      if (!w || !w->isVisible()) return;
      if (closeWindow) w->close();
      else w->InstrumentConnection(MeasurementWindows::Link::Lost);
    });
    w->BtnMeasure->click();
    Platform::SetDoEventsHook({});
    QVERIFY(dialogs_->messages.isEmpty());
    QCOMPARE(started, 0);
    QCOMPARE(c->gnspec, std::int64_t{0});
    QVERIFY(!p->isVisible());
    QCOMPARE(w && w->isVisible(), !closeWindow);
  }

  // A colour typed into a field and, with the focus still in it, Return
  // pressed at once (Measure is the default button), or the i1Pro's own
  // button pressed: the reading measures the typed colour, taken as the
  // field's lost-focus handler takes it (300 is held to 255), and the
  // specimen is named after it. A Spectrolino reading fetched because the
  // instrument's own button took it was of the colour shown before: that
  // fetch takes nothing typed.
  void aTypedColourIsTakenBeforeTheReading_data() {
    QTest::addColumn<QString>("instrument");
    QTest::addColumn<bool>("button");  // the instrument's button, else Return
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QRgb>("read");  // the patch at the trigger (the Spectrolino's: at its fetch)
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("field");  // the field afterwards
    QTest::newRow("i1Pro, Return") << "i1Pro" << false << 0 << "255" << qRgb(255, 0, 0) << "R255-G0-B0" << "255";
    QTest::newRow("i1Pro, its button") << "i1Pro" << true << 1 << "128" << qRgb(0, 128, 0) << "R0-G128-B0" << "128";
    QTest::newRow("PR-655, Return") << "PR-655" << false << 2 << "300" << qRgb(0, 0, 255) << "R0-G0-B255" << "255";
    QTest::newRow("Spectrolino, Return")
        << "Spectrolino" << false << 1 << "128" << qRgb(0, 128, 0) << "R0-G128-B0" << "128";
    QTest::newRow("Spectrolino, a reading its button took")
        << "Spectrolino" << true << 0 << "255" << qRgb(0, 0, 0) << "R0-G0-B0" << "255";
  }

  void aTypedColourIsTakenBeforeTheReading() {
    QFETCH(QString, instrument);
    QFETCH(bool, button);
    QFETCH(int, channel);
    QFETCH(QString, typed);
    QFETCH(QRgb, read);
    QFETCH(QString, name);
    QFETCH(QString, field);
    WinCollection* c = Collection();
    WinMonitorSpec* p = WinMonitorSpec::Instance();
    // The patch as its canvas paints it when the instrument is asked to measure.
    std::vector<QRgb> seen;
    const auto look = [&seen, p] { seen.push_back(p->CanSwatch->grab().toImage().pixel(10, 10)); };
    // Measure asks the Spectrolino for a measurement ("; 32"); a tick fetches
    // what the instrument's button measured ("; 184 9 0").
    Scripted answers;
    ConnectWatched(instrument, answers, look, button ? "; 184 9 0" : "; 32");
    WinMeasSpecEmisMon* w = Open();
    w->ChkRGBName->click();
    if (w->BtnStartStop->isEnabled()) w->BtnStartStop->click();
    QVERIFY(w->BtnMeasure->isEnabled() && w->BtnMeasure->isDefault());
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    QLineEdit* f = std::array{w->FldRed, w->FldGrn, w->FldBlu}[static_cast<std::size_t>(channel)];
    f->setFocus();
    QVERIFY(f->hasFocus());
    f->selectAll();
    QTest::keyClicks(f, typed);
    // A Spectrolino holds the measurement it was asked for, or the one its button took.
    answers.waiting = true;
    if (button) {
      if (instrument == QLatin1String("i1Pro")) I1ProModule::I1SetGlobalOption("SimPressButton", "1");
      w->Timer1_Action();
    } else {
      QTest::keyClick(f, Qt::Key_Return);
    }
    QCOMPARE(seen, std::vector<QRgb>{read});
    QCOMPARE(c->gnspec, std::int64_t{1});
    QCOMPARE(QString::fromStdString(Spec(c, 0).Id1), name);
    QCOMPARE(f->text(), field);
    QVERIFY(f->hasFocus());
    App::Instrument.clear();
    Close(w);
    PR655::SerConPR.reset();
    Spectrolino::SerConLino.reset();
  }

  // Readings made by the instrument's own button while a typed component is
  // not yet taken (the focus still in its field): each is named after the
  // colour the patch showed when it was read, and so is the next (the
  // example and Identifier 1), never after the typed text. The Spectrolino
  // measured before the window heard of it, so the patch keeps its colour;
  // the i1Pro's press only asks for a reading, and the typed colour is taken
  // and shown first.
  void aButtonReadingIsNamedAfterThePatch_data() {
    QTest::addColumn<QString>("instrument");
    QTest::addColumn<QRgb>("read");  // the patch at each reading (the Spectrolino's: at its fetch)
    QTest::newRow("Spectrolino") << "Spectrolino" << qRgb(0, 128, 0);
    QTest::newRow("i1Pro") << "i1Pro" << qRgb(77, 128, 0);
  }

  void aButtonReadingIsNamedAfterThePatch() {
    QFETCH(QString, instrument);
    QFETCH(QRgb, read);
    WinCollection* c = Collection();
    WinMonitorSpec* p = WinMonitorSpec::Instance();
    const auto shown = [p] { return p->CanSwatch->grab().toImage().pixel(10, 10); };
    const auto nameOf = [](QRgb rgb) {
      return QStringLiteral("R%1-G%2-B%3").arg(qRed(rgb)).arg(qGreen(rgb)).arg(qBlue(rgb));
    };
    std::vector<QRgb> seen;
    Scripted answers;
    ConnectWatched(instrument, answers, [&seen, &shown] { seen.push_back(shown()); }, "; 184 9 0");
    WinMeasSpecEmisMon* w = Open();
    w->ChkRGBName->click();
    w->SldGrn->setValue(128);
    w->BtnStartStop->click();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->FldRed->setFocus();
    QVERIFY(w->FldRed->hasFocus());
    w->FldRed->selectAll();
    QTest::keyClicks(w->FldRed, QStringLiteral("77"));
    answers.waiting = true;
    for (int k = 0; k < 2; ++k) {
      if (instrument == QLatin1String("i1Pro")) I1ProModule::I1SetGlobalOption("SimPressButton", "1");
      w->Timer1_Action();
      QCOMPARE(seen.size(), static_cast<std::size_t>(k + 1));
      QCOMPARE(seen[static_cast<std::size_t>(k)], read);
      QCOMPARE(c->gnspec, std::int64_t{k + 1});
      QCOMPARE(QString::fromStdString(Spec(c, k).Id1), nameOf(read));
      // The next reading's name: the patch as it now stands.
      QCOMPARE(shown(), read);
      QCOMPARE(w->TxtExampleId->text(), nameOf(read));
      QCOMPARE(w->FldIdentifier1->text(), nameOf(read));
      QCOMPARE(w->TxtNameR->text(), QStringLiteral("R%1").arg(qRed(read)));
    }
    QVERIFY(w->FldRed->hasFocus());
    App::Instrument.clear();
    Close(w);
    Spectrolino::SerConLino.reset();
  }

  void i1ProReadingsAndTheRefusedFetch() {
    WinCollection* c = Collection();
    ConnectI1();
    WinMeasSpecEmisMon* w = Open();
    w->FldNMeasure->setText(QStringLiteral("2"));
    w->BtnStartStop->click();
    w->BtnMeasure->click();
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measuring 2 of 2"));
    // A fetch the library refuses is no reading (mended): one beep, nothing counted.
    I1ProModule::I1SetGlobalOption("SimFault", "I1_GetSpectrum=14");
    w->BtnMeasure->click();
    I1ProModule::I1SetGlobalOption("SimFault", "");
    QCOMPARE(gBeeps, 1);
    QCOMPARE(w->cursample, std::int64_t{2});
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measuring 2 of 2"));
    QVERIFY(w->Timer1->isActive());
    w->BtnMeasure->click();
    QCOMPARE(c->gnspec, std::int64_t{1});
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measuring 1 of 2"));
    const Specimen& s = Spec(c, 0);
    QCOMPARE(s.Type, std::int64_t{1});
    QCOMPARE(s.Instrument, std::string("i1Pro"));
    QCOMPARE(s.NumData, std::int64_t{36});
    QCOMPARE(s.DataEnd, std::int64_t{730});
    QCOMPARE(s.Surface, std::string("N/A"));
    QCOMPARE(s.InstrSerNum, std::string());
    QCOMPARE(s.Reference, std::string("Absolute"));
    for (int b = 0; b < 36; ++b) {
      // The stand-in's "Daylight" sample arrives divided by 1000 (±0.2 % wobble).
      const double library = Standin::Emission("Daylight", 380.0 + 10.0 * b);
      QVERIFY(std::abs(s.DataOriginal(b) / (library / 1000.0) - 1.0) < 0.003);
    }
    QCOMPARE(s.Id1, std::string("Untitled-0"));
    QCOMPARE(w->FldIdentifier1->text(), QStringLiteral("Untitled-1"));
  }

  void spectrolinoReadings() {
    // What the instrument answers: `available` to "; 7", the spectrum of
    // `level` (or none) to "; 184 9 0", a finished measurement to "; 32".
    std::string available = ": 18 1 0\r\n";
    std::optional<double> level;
    Spectrolino::SerConLino = std::make_unique<ScriptedLino>([&](const std::string& request) -> std::string {
      if (request == "; 7") return available;
      if (request == "; 184 9 0") return level ? LinoSpectrum(*level) : std::string(": 9 2\r\n");
      if (request == "; 32") return ": 37 0\r\n";
      return ": 9 1\r\n";
    });
    App::Instrument = "Spectrolino";
    App::InstrumentConnected = true;
    WinCollection* c = Collection();
    WinMeasSpecEmisMon* w = Open();
    w->FldNMeasure->setText(QStringLiteral("3"));
    w->BtnStartStop->click();
    // Availability other than 1, or a reply without the spectrum: nothing changes.
    for (const char* answer : {": 18 2 0\r\n", ": 18 0 0\r\n", ""}) {
      available = answer;
      level.reset();
      if (*answer == 0) available = ": 18 1 0\r\n";  // waiting, but the spectrum request fails
      gBeeps = 0;
      w->Timer1_Action();
      QCOMPARE(w->cursample, std::int64_t{1});
      QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measure 1 of 3"));
      QCOMPARE(gBeeps, 0);
      QVERIFY(w->Timer1->isActive());
    }
    // Three readings of 1000, 2000 and 3000: mean 2, SD 1, minimum 1, maximum 3.
    available = ": 18 1 0\r\n";
    level = 1000.0;
    w->Timer1_Action();
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measure 2 of 3"));
    level = 2000.0;
    w->Timer1_Action();
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measure 3 of 3"));
    level = 3000.0;
    w->BtnMeasure->click();  // Measure asks the instrument to measure first
    QCOMPARE(c->gnspec, std::int64_t{1});
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measure 1 of 3"));
    const Specimen& s = Spec(c, 0);
    QCOMPARE(s.Instrument, std::string("Spectrolino"));
    QCOMPARE(s.DataInc, std::int64_t{10});
    QCOMPARE(s.NumData, std::int64_t{36});
    for (int b : {0, 18, 35}) {
      QCOMPARE(s.DataOriginal(b), 2.0);
      QCOMPARE(s.DataStdDev(b), 1.0);
      QCOMPARE(s.DataMin(b), 1.0);
      QCOMPARE(s.DataMax(b), 3.0);
    }
    // 2500 is 2.5; a UV-cut filter zeroes nothing on a display.
    App::InstrumentFilter = "UV-Cut";
    w->FldNMeasure->setText(QStringLiteral("1"));
    level = 2500.0;
    w->Timer1_Action();
    QCOMPARE(c->gnspec, std::int64_t{2});
    QCOMPARE(Spec(c, 1).DataOriginal(0), 2.5);
    QCOMPARE(Spec(c, 1).DataOriginal(1), 2.5);
    QCOMPARE(Spec(c, 1).DataOriginal(35), 2.5);
    App::Instrument.clear();
    Close(w);
    Spectrolino::SerConLino.reset();
  }

  // A measurement runs on the patch, which then stays above every window,
  // other programs' too: during a reading asked for with Measure, and from
  // Start until Stop, the window's closing or the instrument's loss; not
  // otherwise.
  void thePatchIsHeldAboveAllWhileMeasuring() {
    std::vector<bool> held;  // at each request to the instrument
    Spectrolino::SerConLino = std::make_unique<ScriptedLino>([&](const std::string& request) -> std::string {
      held.push_back(WinMonitorSpec::Instance()->MeasurementRuns());
      if (request == "; 7") return ": 18 0 0\r\n";
      if (request == "; 184 9 0") return LinoSpectrum(1000.0);
      if (request == "; 32") return ": 37 0\r\n";
      return ": 9 1\r\n";
    });
    App::Instrument = "Spectrolino";
    App::InstrumentConnected = true;
    Collection();
    WinMeasSpecEmisMon* w = Open();
    const WinMonitorSpec* p = WinMonitorSpec::Instance();
    QVERIFY(!p->MeasurementRuns());
    w->BtnMeasure_Action();
    QVERIFY(!held.empty());
    QVERIFY(std::all_of(held.begin(), held.end(), [](bool h) { return h; }));
    QVERIFY(!p->MeasurementRuns());

    const std::vector<std::pair<const char*, std::function<void()>>> ends = {
        {"Stop", [w] { w->BtnStartStop->click(); }},
        {"instrument lost", [w] { w->InstrumentConnection(MeasurementWindows::Link::Lost); }},
        {"window closed", [this, w] { Close(w); }},
    };
    for (const auto& [end, act] : ends) {
      App::InstrumentConnected = true;
      WinMeasSpecEmisMon* open = Open();
      open->InstrumentConnection(MeasurementWindows::Link::Connected);
      QCOMPARE(open->BtnStartStop->text(), QStringLiteral("Start"));
      open->BtnStartStop->click();
      QVERIFY2(p->MeasurementRuns(), end);
      act();
      QVERIFY2(!p->MeasurementRuns(), end);
    }
    App::Instrument.clear();
    Spectrolino::SerConLino.reset();
  }

  void prReadingsMatchD65() {
    const std::string file = cie_data::DataFile("illuminant_D65_1nm.csv");
    const auto d65 = cie_data::Grid(file, 1);
    QVERIFY2(!d65.empty(), ("reference table not read: " + file).c_str());
    auto table = [&d65](int nm) { return d65[0][static_cast<std::size_t>(nm - 380)]; };
    InstrumentTest::SimulatedPort port{Standin::Protocol::PR670};
    QVERIFY(ConnectSimulatedPR(port, "PR-670", "MS-75"));
    WinCollection* c = Collection();
    port.sim().SetReplyOverride([&table](const std::string& cmd) -> std::optional<std::string> {
      if (cmd != "M5") return std::nullopt;
      return M5Reply(0, 2, [&table](int i) { return table(380 + 2 * i); });
    });
    WinMeasSpecEmisMon* w = Open();
    QVERIFY(w->BtnMeasure->isEnabled() && !w->BtnStartStop->isEnabled());
    w->FldNMeasure->setText(QStringLiteral("2"));
    w->BtnMeasure->click();
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measure 2 of 2"));
    w->BtnMeasure->click();
    QCOMPARE(c->gnspec, std::int64_t{1});
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measure 1 of 2"));
    const Specimen& s = Spec(c, 0);
    QCOMPARE(s.DataInc, std::int64_t{2});
    QCOMPARE(s.NumData, std::int64_t{201});
    QCOMPARE(s.DataEnd, std::int64_t{780});
    QCOMPARE(s.Type, std::int64_t{1});
    for (int i = 0; i < 201; ++i) {
      // The table as the instrument writes it (four significant digits), unscaled.
      const double sent = QString::asprintf("%9.3e", table(380 + 2 * i)).toDouble();
      QVERIFY(std::abs(s.DataOriginal(i) - sent) <= 1e-12 * sent);
      QVERIFY(std::abs(sent / table(380 + 2 * i) - 1.0) < 0.001);
    }
    // Any lens but the MS-75: the message, and nothing counted.
    port.sim().SetReplyOverride([](const std::string& cmd) -> std::optional<std::string> {
      if (cmd != "M5") return std::nullopt;
      return M5Reply(1, 2, [](int) { return 2500.0; });  // "CR-670"
    });
    w->BtnMeasure->click();
    QCOMPARE(dialogs_->messages.last(),
             QStringLiteral("The MS-75 lens must be mounted and selected for monitor measurements."));
    QCOMPARE(w->cursample, std::int64_t{1});
    QCOMPARE(c->gnspec, std::int64_t{1});
    // The values stay as the instrument reports them: 2500 is 2500.
    port.sim().SetReplyOverride([](const std::string& cmd) -> std::optional<std::string> {
      if (cmd != "M5") return std::nullopt;
      return M5Reply(0, 4, [](int) { return 2500.0; });
    });
    w->FldNMeasure->setText(QStringLiteral("1"));
    w->BtnMeasure->click();
    QCOMPARE(c->gnspec, std::int64_t{2});
    QCOMPARE(Spec(c, 1).DataOriginal(0), 2500.0);
    QCOMPARE(Spec(c, 1).NumData, std::int64_t{101});
  }
};

QTEST_MAIN(WinMeasSpecEmisMonTest)
#include "win_meas_spec_emis_mon_qtest.moc"
