// The display chart measurement window driven through its handlers with the
// instruments on in-process scripted ports (and the i1Pro stand-in): charts
// opened from files, the automatic walk and the manual step, Esc and closing
// during a run, and the readings of each instrument; how a walk ends, with
// the PR-670 simulator (InstrumentTest::SimulatedPort). Expected values follow
// the documented rules (instrument values / 1000, the mean and the sample
// standard deviation of the readings).
#include <QCheckBox>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "app/app.h"
#include "app/app_qt.h"
#include "app/window_links.h"
#include "collection/win_collection.h"
#include "colour/specimen.h"
#include "instruments/i1pro_module.h"
#include "instruments/instrument_dialogs.h"
#include "instruments/measurement_windows.h"
#include "instruments/pr655.h"
#include "instruments/spectrolino.h"
#include "measure/chart_file.h"
#include "measure/emis_acquisition.h"
#include "measure/meas_window_parts.h"
#include "measure/measure_support.h"
#include "measure/win_meas_chart_emis_mon.h"
#include "platform/event_loop.h"
#include "platform/form_fit.h"
#include "platform/note_player.h"
#include "platform/recording_dialogs.h"
#include "platform/ticks.h"
#include "tools/win_monitor_spec.h"

namespace {

WinMonitorSpec* PatchWindow() { return qobject_cast<WinMonitorSpec*>(WindowLinks::WinMonitorSpec()); }

// A Spectrolino on a scripted port: each spectrum request answers the next
// of `levels` (the last one repeated) in all 36 bands, after `onReading`.
struct Lino {
  bool waiting = true;
  int skip = 0;          // status questions still to find nothing waiting
  bool garbled = false;  // the spectrum reply lacks ": 185 9 0"
  std::vector<double> levels{1000};
  int readings = 0;
  std::function<void()> onReading;

  void Connect() {
    Spectrolino::SerConLino = std::make_unique<MeasureTest::ScriptedPort>([this](const std::string& r) -> std::string {
      if (r == "; 7") {
        const bool none = !waiting || skip > 0;
        if (skip > 0) --skip;
        return none ? ": 18 0 0\r\n" : ": 18 1 0\r\n";
      }
      if (r != "; 184 9 0") return ": 9 1\r\n";
      if (garbled) return ": 9 1\r\n";
      const double level = levels[std::min<std::size_t>(static_cast<std::size_t>(readings), levels.size() - 1)];
      ++readings;
      if (onReading) onReading();
      std::string s = ": 185 9 0";
      for (int i = 0; i < 36; ++i) s += " " + std::to_string(level);
      return s + "\r\n";
    });
    App::Instrument = "Spectrolino";
    App::InstrumentConnected = true;
  }
};

// What happens to a walk once some of its patches are measured.
enum class AfterFirst { Nothing, Esc, GoneAsAsked, GoneIdle, Unanswered };

// What ends the wait of a patch to come on the screen: the patch closed
// again, a window system that does not show it in time, the measuring window
// closed, the instrument lost.
enum class DuringWait { PatchClosed, NotShown, WindowClosed, InstrumentLost };

// Why a walk stops at its second patch: the instrument lost or the patch
// closed again as the patch waits to come on the screen, the patch not shown
// in time, the PR-655 silent, nothing waiting in the Spectrolino; or at its
// first: no collection window to keep the patch.
enum class StopsFor { Lost, PatchClosed, PatchMinimised, NotShown, Unanswered, NotKept, NotWaiting };

// What the call of a walk's patch gets instead of a reading: no measurement
// waiting in the Spectrolino or no spectrum in its reply, a trigger the i1Pro
// refuses, the PR-670 with another lens than the MS-75.
enum class NoReading { NotWaiting, NoSpectrum, TriggerRefused, OtherLens };

// Puts back what DoEventsOnce does when the test ends, also when it ends early.
struct DoEventsHookReset {
  ~DoEventsHookReset() { Platform::SetDoEventsHook({}); }
};

}  // namespace

Q_DECLARE_METATYPE(AfterFirst)
Q_DECLARE_METATYPE(DuringWait)
Q_DECLARE_METATYPE(StopsFor)
Q_DECLARE_METATYPE(NoReading)

class WinMeasChartEmisMonTest : public MeasureTest::WindowTest {
  Q_OBJECT

  QTemporaryDir dir_;

  // A display chart file of n patches G1.. (or each named `patch`, numbered
  // from 1 where it holds %1) with colours (10·i, 20·i, 30·i).
  QString ChartPath(int n, const char* name = "Greys", const QString& patch = {}) {
    ChartFile::Chart c;
    c.Type = ChartFile::ChartType::EmissiveMonitor;
    c.Name = QString::fromLatin1(name);
    const auto id = [&patch](int i) {
      if (patch.isEmpty()) return QStringLiteral("G%1").arg(i + 1);
      return patch.contains(QLatin1String("%1")) ? patch.arg(i + 1) : patch;
    };
    for (int i = 0; i < n; ++i)
      c.Rows.push_back({id(i), QString::number(10 * i), QString::number(20 * i), QString::number(30 * i)});
    const QString path = dir_.filePath(QStringLiteral("%1-%2.txt").arg(QString::fromLatin1(name)).arg(n));
    if (!ChartFile::WriteFile(path, c)) return {};
    return path;
  }

  // The walk's first two patches: Start, or two manual steps with automatic
  // measuring off.
  static void MeasureTwoPatches(WinMeasChartEmisMon* w, bool automatic) {
    if (automatic) {
      w->BtnStartStop_Action();
      return;
    }
    w->ChkAutoMeasure->setChecked(false);
    w->ChkAutoMeasure_Action();
    w->BtnMeasure_Action();
    w->BtnMeasure_Action();
  }

  WinMeasChartEmisMon* Open(int patches, std::int64_t repeats = 1) {
    WinMeasChartEmisMon* w = WinMeasChartEmisMon::Instance();
    w->ChkAudio->setChecked(false);
    w->FldNMeasure->setText(QString::number(repeats));
    if (patches > 0) {
      dialogs_->openAnswers.push_back(ChartPath(patches));
      w->BtnOpenChart_Action();
    }
    return w;
  }

 private slots:
  void initTestCase() {
    InitProgram();
    QVERIFY(dir_.isValid());
  }

  void init() { InitWindowTest("", "", 1); }

  void cleanup() {
    if (WinMeasChartEmisMon* w = WinMeasChartEmisMon::Existing()) {
      App::Instrument.clear();
      w->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Spectrolino::SerConLino.reset();
    PR655::SerConPR.reset();
    CloseWindows();
  }

  void formAccessorAndOpening() {
    QVERIFY(MeasurementWindows::Registered("WinMeasChartEmisMon"));
    QVERIFY(!MeasurementWindows::IsVisible("WinMeasChartEmisMon"));
    QVERIFY(WinMeasChartEmisMon::Existing() == nullptr);  // asking creates nothing
    WinMeasChartEmisMon* w = WinMeasChartEmisMon::Instance();
    QCOMPARE(WindowLinks::WinMeasChart(1), static_cast<QWidget*>(w));
    QCOMPARE(w->windowTitle(), QStringLiteral("Measure Monitor Chart"));
    QCOMPARE(w->size(), QSize(334, 500));
    QCOMPARE(w->minimumSize(), w->maximumSize());
    QVERIFY(!w->BtnOpenChart->isEnabled());  // no instrument connected
    QVERIFY(!w->BtnStartStop->isEnabled() && !w->BtnMeasure->isEnabled());
    QVERIFY(w->BtnMeasure->isDefault());
    QVERIFY(w->ChkAudio->isChecked() && w->ChkAutoMeasure->isChecked());
    QCOMPARE(w->FldNSecs->text(), QStringLiteral("1"));
    QCOMPARE(w->SldNSecs->value(), 10);
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measuring 1 of 1"));
    QCOMPARE(w->FldProdDate->text(), QStringLiteral("YYYY-MM-DD"));
    QCOMPARE(w->walk.nsamples, std::int64_t{1});
    QCOMPARE(w->walk.cursample, std::int64_t{1});
    // Closed and reached again: a new window with no chart.
    App::InstrumentConnected = true;
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!App::MeasChartSelected);
    QVERIFY(PatchWindow()->isHidden());
    WinMeasChartEmisMon* again = Open(0);
    QVERIFY(again->BtnOpenChart->isEnabled());
    QCOMPARE(again->ChartNPatches(), std::int64_t{0});
    QVERIFY(again->TxtChartName->text().isEmpty() && again->TxtNPatches->text().isEmpty());
  }

  void openingCharts() {
    App::InstrumentConnected = true;
    WinMeasChartEmisMon* w = Open(3);
    QCOMPARE(w->TxtChartName->text(), QStringLiteral("Greys"));
    QCOMPARE(w->TxtNPatches->text(), QStringLiteral("Number of Patches: 3"));
    QVERIFY(w->BtnStartStop->isEnabled());
    QVERIFY(PatchWindow()->isVisible());
    QCOMPARE(w->PrgPatch->maximum(), 3);
    QCOMPARE(w->patches[2].b, std::int64_t{60});
    // Refused files keep the chart on show.
    const QString refl = dir_.filePath(QStringLiteral("refl.txt"));
    ChartFile::Chart r;
    r.Rows.push_back({"A1", "0", "0", "1", "1", "paper"});
    QVERIFY(ChartFile::WriteFile(refl, r));
    const QString junk = dir_.filePath(QStringLiteral("junk.txt"));
    {
      QFile f(junk);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("hello\n");
    }
    const QString empty = ChartPath(0, "Empty");
    {
      QFile f(empty);  // the writer writes no chart without patches: a header alone
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("Quorvel 5 Chart\r\nCHART_TYPE\t\"Emissive_monitor\"\r\nCHART_NAME\t\"Empty\"\r\nNUMBER_OF_SETS\t4\r\n");
    }
    const QString header = ChartPath(0, "Header");
    {
      QFile f(header);  // the two header lines alone
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("Quorvel 5 Chart\r\nCHART_TYPE\t\"Emissive_monitor\"\r\n");
    }
    const QString uncounted = ChartPath(0, "Uncounted");
    {
      QFile f(uncounted);  // rows without a count: the measuring reader takes none
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("Quorvel 5 Chart\r\nCHART_TYPE\t\"Emissive_monitor\"\r\nBEGIN_DATA\r\n\"M\"\t1\t2\t3\r\nEND_DATA\r\n");
    }
    const struct {
      QString path;
      QString message;
    } refused[] = {{QString(), "Error, unable to open chart file."},
                   {junk, "Error, not a recognized Quorvel chart file"},
                   {refl, "Error, not an emissive-monitor chart file"},
                   // A file cut short after its count is damaged, and says where.
                   {empty, "Error, the Quorvel chart file is damaged\n\n" + QFileInfo(empty).fileName() +
                               ", line 4: the file ends before its BEGIN_DATA line."},
                   // Opened, it would look like a chart taken while the one
                   // before stays to be measured.
                   {header, "Error, the Quorvel chart file is damaged\n\n" + QFileInfo(header).fileName() +
                                ", line 2: the file ends before its BEGIN_DATA line."},
                   {uncounted, "Error, the chart file holds no patches."}};
    for (const auto& c : refused) {
      dialogs_->openAnswers.push_back(c.path);
      w->BtnOpenChart_Action();
      QCOMPARE(dialogs_->messages.last(), c.message);
      QCOMPARE(w->ChartNPatches(), std::int64_t{3});
      QCOMPARE(w->TxtChartName->text(), QStringLiteral("Greys"));
    }
    // A second, smaller chart replaces it.
    dialogs_->openAnswers.push_back(ChartPath(2, "Pair"));
    w->BtnOpenChart_Action();
    QCOMPARE(w->ChartNPatches(), std::int64_t{2});
    QCOMPARE(w->TxtNPatches->text(), QStringLiteral("Number of Patches: 2"));
  }

  // A chart that counts 0 patches, with a row after BEGIN_DATA, opens: its
  // name, "Number of Patches: 0", Start enabled and the patch shown; the
  // chart before it is gone. Start ends "Finished" without a reading, and
  // Measure reads nothing.
  void aChartOfNoPatchesOpensAndMeasuresNothing() {
    Lino lino;
    lino.Connect();
    int asked = 0;  // every request to the instrument
    Spectrolino::SerConLino = std::make_unique<MeasureTest::ScriptedPort>(
        [&asked, answer = MeasureTest::LinoAnswers(lino.waiting, 1000.0)](const std::string& r) {
          ++asked;
          return answer(r);
        });
    WinCollection* c = Collection();
    WinMeasChartEmisMon* w = Open(3);
    const QString none = ChartPath(0, "None");
    {
      QFile f(none);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("Quorvel 5 Chart\r\nCHART_TYPE\t\"Emissive_monitor\"\r\nCHART_NAME\t\"None\"\r\nNUMBER_OF_SETS\t0\r\n"
              "BEGIN_DATA\r\n\"M\"\t10\t20\t30\r\nEND_DATA\r\n");
    }
    PatchWindow()->hide();
    dialogs_->openAnswers.push_back(none);
    w->BtnOpenChart_Action();
    QCOMPARE(dialogs_->messages, QStringList{});
    QCOMPARE(w->TxtChartName->text(), QStringLiteral("None"));
    QCOMPARE(w->TxtNPatches->text(), QStringLiteral("Number of Patches: 0"));
    QCOMPARE(w->ChartNPatches(), std::int64_t{0});
    QVERIFY(w->BtnStartStop->isEnabled());
    QVERIFY(PatchWindow()->isVisible());
    // An empty bar, not the busy indicator of a range of 0 to 0.
    QVERIFY(w->PrgPatch->isVisible());
    QCOMPARE(w->PrgPatch->value(), 0);
    QVERIFY(w->PrgPatch->maximum() > w->PrgPatch->minimum());

    w->BtnStartStop->click();
    QCOMPARE(w->TxtCurrentPatch->text(), QStringLiteral("Finished"));
    QVERIFY(w->ChkAutoMeasure->isEnabled());
    w->ChkAutoMeasure->click();
    QVERIFY(w->BtnMeasure->isEnabled());
    w->BtnMeasure->click();
    QCOMPARE(asked, 0);
    QCOMPARE(c->gnspec, std::int64_t{0});
    QCOMPARE(dialogs_->messages, QStringList{});
  }

  void repeatCountAndSettleTime() {
    WinMeasChartEmisMon* w = Open(0);
    const struct {
      const char* typed;
      const char* shown;
      std::int64_t n;
    } counts[] = {{"x", "1", 1}, {"", "1", 1}, {"0", "1", 1}, {"-2", "1", 1}, {"2.9", "2", 2}, {"150", "150", 150}};
    for (const auto& c : counts) {
      w->FldNMeasure->setText(QString::fromLatin1(c.typed));
      QCOMPARE(w->FldNMeasure->text(), QString::fromLatin1(c.shown));
      QCOMPARE(w->walk.nsamples, c.n);
      QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measure 1 of ") + QString::fromLatin1(c.shown));
    }
    w->UpDnNMeasure_Up();
    QCOMPARE(w->FldNMeasure->text(), QStringLiteral("99"));
    const struct {
      const char* typed;
      int slider;
      const char* shown;
    } settle[] = {{"2.34", 23, "2.3"}, {"0.04", 1, "0.1"}, {"25", 100, "10.0"}};
    for (const auto& c : settle) {
      w->FldNSecs->setText(QString::fromLatin1(c.typed));
      w->FldNSecs_LostFocus();
      QCOMPARE(w->SldNSecs->value(), c.slider);
      QCOMPARE(w->FldNSecs->text(), QString::fromLatin1(c.shown));
    }
    // A value the slider already holds leaves the typed text, which the run uses.
    w->FldNSecs->setText(QStringLiteral("30"));
    w->FldNSecs_LostFocus();
    QCOMPARE(w->FldNSecs->text(), QStringLiteral("30"));
  }

  void autoRunOverThreePatchesWithTwoReadings() {
    Lino lino;
    lino.Connect();
    WinCollection* c = Collection();
    WinMeasChartEmisMon* w = Open(3, 2);
    std::vector<std::int64_t> shown;  // the swatch's red at each reading: 10 × the patch
    bool cleared = true;
    bool locked = true;
    lino.onReading = [&] {
      shown.push_back(PatchWindow()->SwatchRed);
      if (w->walk.cursample == 1) cleared = cleared && w->walk.avgdata(0) == 0.0;
      locked = locked && !w->BtnOpenChart->isEnabled() && !w->BtnStartStop->isEnabled() &&
               !w->BtnMeasure->isEnabled() && !w->ChkAutoMeasure->isEnabled();
    };
    lino.levels = {1000, 3000};
    w->BtnStartStop_Action();
    QCOMPARE(shown, (std::vector<std::int64_t>{0, 0, 10, 10, 20, 20}));
    QVERIFY(cleared);
    QVERIFY(locked);  // Open, Start and Measure wait for the run
    QCOMPARE(c->gnspec, std::int64_t{3});
    for (int i = 0; i < 3; ++i) QCOMPARE(QString::fromStdString(Spec(c, i).Id1), QStringLiteral("G%1").arg(i + 1));
    // Each patch is a series of its own: the first holds 1 and 3, the others 3 and 3.
    QVERIFY(std::abs(Spec(c, 0).DataOriginal(0) - 2.0) < 1e-9);
    QVERIFY(std::abs(Spec(c, 2).DataOriginal(35) - 3.0) < 1e-9);
    QCOMPARE(Spec(c, 0).NMeasurements, std::int64_t{2});
    QCOMPARE(Spec(c, 0).Type, std::int64_t{1});
    QCOMPARE(w->TxtCurrentPatch->text(), QStringLiteral("Finished"));
    QVERIFY(w->PrgPatch->isHidden());
    QVERIFY(w->ChkAutoMeasure->isEnabled());
    QVERIFY(w->BtnStartStop->isEnabled() && w->BtnOpenChart->isEnabled() && !w->BtnMeasure->isEnabled());
    QVERIFY(c->EnableSaveAs);
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measure 1 of 2"));
  }

  void escAfterTheFirstReadingOfPatchFive() {
    Lino lino;
    lino.Connect();
    WinCollection* c = Collection();
    WinMeasChartEmisMon* w = Open(10, 2);
    std::int64_t lastRed = -1;
    lino.onReading = [&] {
      lastRed = PatchWindow()->SwatchRed;
      // The key arrives through the event queue while patch 5's first reading is taken.
      if (lino.readings == 9)
        QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    };
    w->BtnStartStop_Action();
    QCOMPARE(lino.readings, 9);
    QCOMPARE(PatchWindow()->SwatchRed, std::int64_t{40});  // no further colour
    QCOMPARE(lastRed, std::int64_t{40});
    QCOMPARE(c->gnspec, std::int64_t{4});
    // Patch 5 has one of its two readings: it is the first patch not measured.
    QCOMPARE(w->TxtCurrentPatch->text(), QStringLiteral("Stopped at G5: cancelled"));
    QVERIFY(w->ChkAutoMeasure->isEnabled());
    QVERIFY(c->EnableSaveAs);
    // The short series is gone: the repeat count can change again.
    QCOMPARE(w->walk.cursample, std::int64_t{1});
    QVERIFY(w->FldNMeasure->isEnabled());
  }

  // A walk of eight patches with a PR-670 runs to its end, is cancelled
  // (Esc) or is ended by the instrument after its first patch: gone as the
  // second patch is asked for (the reading meets the loss), gone while
  // nothing is asked of it (its port finds the hang-up as events pass), or
  // silent to the second patch's request until the reply's time limit. Each
  // ends as a cancel does; only a walk that measured its last patch reads
  // "Finished", the others name the first patch they did not measure and
  // why. A loss or a cancel found once the last patch is measured leaves
  // nothing unmeasured; a walk started again after a whole one starts at the
  // first patch.
  void walkEndings_data() {
    QTest::addColumn<AfterFirst>("after");
    QTest::addColumn<int>("measured");  // patches measured when it happens; 0: before Start, after a whole walk
    QTest::addColumn<std::int64_t>("kept");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("messages");
    const QString lost = QStringLiteral("The connection to the PR-670 was lost.");
    const QString atG2 = QStringLiteral("Stopped at G2: the instrument was lost");
    QTest::newRow("to the end") << AfterFirst::Nothing << 1 << std::int64_t{8} << QStringLiteral("Finished")
                                << QStringList{};
    QTest::newRow("cancelled") << AfterFirst::Esc << 1 << std::int64_t{1}
                               << QStringLiteral("Stopped at G2: cancelled") << QStringList{};
    QTest::newRow("cancelled once the last patch is measured")
        << AfterFirst::Esc << 8 << std::int64_t{8} << QStringLiteral("Finished") << QStringList{};
    QTest::newRow("gone as the second patch is asked for")
        << AfterFirst::GoneAsAsked << 1 << std::int64_t{1} << atG2 << QStringList{lost};
    QTest::newRow("gone while nothing is asked")
        << AfterFirst::GoneIdle << 1 << std::int64_t{1} << atG2 << QStringList{lost};
    QTest::newRow("second patch unanswered")
        << AfterFirst::Unanswered << 1 << std::int64_t{1}
        << QStringLiteral("Stopped at G2: the PR-670 did not send its reply within 60 s")
        << QStringList{QStringLiteral("The PR-670 did not send its reply within 60 s.")};
    QTest::newRow("gone once the last patch is measured")
        << AfterFirst::GoneIdle << 8 << std::int64_t{8} << QStringLiteral("Finished") << QStringList{lost};
    QTest::newRow("gone as a second walk asks for the first patch")
        << AfterFirst::GoneAsAsked << 0 << std::int64_t{8} << QStringLiteral("Stopped at G1: the instrument was lost")
        << QStringList{lost};
  }

  void walkEndings() {
    QFETCH(AfterFirst, after);
    QFETCH(int, measured);
    QFETCH(std::int64_t, kept);
    QFETCH(QString, label);
    QFETCH(QStringList, messages);
    InstrumentTest::SimulatedPort port{Standin::Protocol::PR670};
    MeasurementWindows::Connecting();
    QVERIFY(MeasureTest::ConnectSimulatedPR(port, "PR-670", "MS-75"));
    // The port is watched as the instrument window watches it on connecting.
    MeasurementWindows::WatchPort(*PR655::SerConPR, "PR-670");
    WinCollection* c = Collection();
    WinMeasChartEmisMon* w = Open(8);
    const auto act = [&] {
      switch (after) {
        case AfterFirst::Nothing: break;
        case AfterFirst::Esc: {
          QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
          QCoreApplication::sendEvent(w, &esc);
          break;
        }
        case AfterFirst::GoneAsAsked: port.sim().Unplug(true); break;
        case AfterFirst::GoneIdle: port.HangUp(); break;
        case AfterFirst::Unanswered:
          port.sim().SetReplyOverride([](const std::string& cmd) -> std::optional<std::string> {
            if (cmd == "M5") return std::string();
            return std::nullopt;
          });
          break;
      }
    };
    bool acted = false;
    if (measured == 0) {
      w->BtnStartStop_Action();
      QCOMPARE(c->gnspec, std::int64_t{8});
      act();
      acted = true;
    } else {
      connect(c, &WinCollection::SpecimenCountChanged, w, [&] {
        if (acted || c->gnspec != measured) return;
        acted = true;
        // At the walk's next pass of events, as a user or the system would.
        QTimer::singleShot(0, w, act);
      });
    }
    w->BtnStartStop_Action();
    QVERIFY(acted);
    QCOMPARE(c->gnspec, kept);
    QCOMPARE(w->TxtCurrentPatch->text(), label);
    QCOMPARE(dialogs_->messages, messages);
    // Ended as a cancel ends it.
    QVERIFY(!w->Running());
    QVERIFY(w->PrgPatch->isHidden());
    QVERIFY(w->ChkAutoMeasure->isEnabled());
    QVERIFY(c->EnableSaveAs);
    QCOMPARE(w->walk.cursample, std::int64_t{1});
    // Start again only with the instrument there.
    QCOMPARE(App::InstrumentConnected, after != AfterFirst::GoneAsAsked && after != AfterFirst::GoneIdle);
    QCOMPARE(w->BtnStartStop->isEnabled(), App::InstrumentConnected);
    if (App::InstrumentConnected) {
      // How a walk ended is not carried over: the next one, cancelled after
      // its first patch, says so alone.
      port.sim().SetReplyOverride({});
      after = AfterFirst::Esc;
      measured = static_cast<int>(c->gnspec) + 1;
      acted = false;
      w->BtnStartStop_Action();
      QVERIFY(acted);
      QCOMPARE(c->gnspec, std::int64_t{measured});
      QCOMPARE(w->TxtCurrentPatch->text(), QStringLiteral("Stopped at G2: cancelled"));
    }
    PR655::SerConPR.reset();
  }

  // The second patch of three, hidden after the first patch's reading, does
  // not come on the screen again: closed again while it waits to be shown,
  // or not shown within the limit. Neither Start nor Measure reads it: the
  // message says why, once, and the label names the patch and why as a lost
  // instrument's does; the next Measure reads that patch. The measuring
  // window closed, or the instrument lost, while the patch waits says
  // nothing of the patch.
  void aPatchNotOnTheScreenIsNotRead_data() {
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<DuringWait>("during");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("messages");
    const QString closed = QStringLiteral(
        "The patch \"Measure Monitor\" was closed before the reading, so nothing was measured.");
    const QString late = QStringLiteral(
        "The patch \"Measure Monitor\" did not come on the screen within 5 seconds, so nothing was measured.");
    const QString lost = QStringLiteral("The connection to the Spectrolino was lost.");
    for (const bool automatic : {true, false}) {
      const char* mode = automatic ? "Start" : "Measure";
      QTest::addRow("%s, patch closed again", mode)
          << automatic << DuringWait::PatchClosed << QStringLiteral("Stopped at G2: the patch was closed")
          << QStringList{closed};
      QTest::addRow("%s, patch not shown in time", mode)
          << automatic << DuringWait::NotShown << QStringLiteral("Stopped at G2: the patch was not shown")
          << QStringList{late};
      QTest::addRow("%s, instrument lost", mode)
          << automatic << DuringWait::InstrumentLost
          << (automatic ? QStringLiteral("Stopped at G2: the instrument was lost")
                        : QStringLiteral("Measuring Patch: G2"))
          << QStringList{lost};
      QTest::addRow("%s, window closed", mode) << automatic << DuringWait::WindowClosed << QString() << QStringList{};
    }
  }

  void aPatchNotOnTheScreenIsNotRead() {
    QFETCH(bool, automatic);
    QFETCH(DuringWait, during);
    QFETCH(QString, label);
    QFETCH(QStringList, messages);
    Lino lino;
    lino.Connect();
    MeasurementWindows::Connecting();
    WinCollection* c = Collection();
    const QPointer<WinMeasChartEmisMon> w = Open(3);
    bool armed = false;
    std::int64_t now = 0;
    const Platform::ScopedTickSource ticks([&] {
      return now += armed && during == DuringWait::NotShown ? WinMonitorSpec::kOnScreenLimit : 1;
    });
    const DoEventsHookReset reset;
    lino.onReading = [&] {
      if (lino.readings != 1) return;
      QVERIFY(!PatchWindow()->close());  // the window manager's close box
      armed = true;
      Platform::SetDoEventsHook([&] {
        if (!armed) return;
        armed = false;
        switch (during) {
          case DuringWait::PatchClosed: PatchWindow()->close(); break;
          case DuringWait::WindowClosed: w->close(); break;
          case DuringWait::InstrumentLost:
            MeasurementWindows::ConnectionLost("The connection to the Spectrolino was lost.");
            break;
          case DuringWait::NotShown: break;
        }
      });
    };
    MeasureTwoPatches(w, automatic);
    QCOMPARE(lino.readings, 1);
    QCOMPARE(c->gnspec, std::int64_t{1});
    QCOMPARE(dialogs_->messages, messages);
    if (during == DuringWait::WindowClosed) {
      QVERIFY(WinMeasChartEmisMon::Existing() == nullptr);
      return;
    }
    QVERIFY(!w->Running());
    QCOMPARE(w->TxtCurrentPatch->text(), label);
    // The whole reason is in sight (at most in a smaller font), not cut.
    FormFit::FitControl(w->TxtCurrentPatch);
    QVERIFY(FormFit::Fits(w->TxtCurrentPatch));
    if (automatic || during == DuringWait::InstrumentLost) return;
    // The step stayed on the patch it could not read: shown now, it is read.
    armed = false;
    Platform::SetDoEventsHook({});
    QCOMPARE(w->CurrentPatchNum, std::int64_t{1});
    w->BtnMeasure_Action();
    QCOMPARE(c->gnspec, std::int64_t{2});
    QCOMPARE(QString::fromStdString(Spec(c, 1).Id1), QStringLiteral("G2"));
    QCOMPARE(w->TxtCurrentPatch->text(), QStringLiteral("Measuring Patch: G3"));
    QCOMPARE(dialogs_->messages, messages);
  }

  // The label of a walk that stopped names the patch and says why. A patch
  // name too long for it is shortened, never the reason: for each reason a
  // walk stops for, at whatever font the text-fit rule gives the label, the
  // reason reads whole and the whole caption is the label's tip. A short
  // name reads whole.
  void aStoppedWalkSaysWhyWhole_data() {
    QTest::addColumn<QString>("patch");
    QTest::addColumn<StopsFor>("stop");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("cut");  // characters of the caption's start shortened: 0 none, else the name's
    const QString longName = QStringLiteral("R000-G128-B255 display corner, left of the centre mark");
    const struct {
      StopsFor stop;
      const char* before;
      const char* after;
    } reasons[] = {
        {StopsFor::Lost, "Stopped at ", ": the instrument was lost"},
        {StopsFor::PatchClosed, "Stopped at ", ": the patch was closed"},
        {StopsFor::PatchMinimised, "Stopped at ", ": the patch was minimised"},
        {StopsFor::NotShown, "Stopped at ", ": the patch was not shown"},
        {StopsFor::Unanswered, "Stopped at ", ": the PR-655 did not send its reply within 60 s"},
        {StopsFor::NotKept, "Patch ", " not kept"},
        {StopsFor::NotWaiting, "Stopped at ", ": no measurement was waiting in the instrument"},
    };
    QTest::newRow("short name, instrument lost")
        << QStringLiteral("G2") << StopsFor::Lost << QStringLiteral("Stopped at G2: the instrument was lost") << 0;
    for (const auto& r : reasons)
      QTest::addRow("long name, %s", r.after + (r.after[0] == ':' ? 2 : 1))
          << longName << r.stop << QString::fromLatin1(r.before) + longName + QString::fromLatin1(r.after)
          << static_cast<int>(std::strlen(r.before));
  }

  void aStoppedWalkSaysWhyWhole() {
    QFETCH(QString, patch);
    QFETCH(StopsFor, stop);
    QFETCH(QString, caption);
    QFETCH(int, cut);
    Lino lino;
    int accessory = 0;
    double level = 1000.0;
    bool silent = false;
    if (stop == StopsFor::Unanswered) {
      PR655::SerConPR = std::make_unique<MeasureTest::ScriptedPort>(MeasureTest::PRAnswers(accessory, level, silent));
      PR655::praccname = {"MS-75"};
      PR655::prmodel = "PR-655";
      App::Instrument = "PR-655";
      App::InstrumentConnected = true;
    } else {
      lino.Connect();
    }
    MeasurementWindows::Connecting();
    if (stop != StopsFor::NotKept) Collection();
    const QPointer<WinMeasChartEmisMon> w = WinMeasChartEmisMon::Instance();
    w->ChkAudio->setChecked(false);
    dialogs_->openAnswers.push_back(ChartPath(2, "Named", patch));
    w->BtnOpenChart_Action();
    QCOMPARE(w->ChartNPatches(), std::int64_t{2});
    // After the first patch's reading, the second patch stops the walk.
    bool armed = false;
    std::int64_t now = 0;
    const Platform::ScopedTickSource ticks([&] {
      return now += !armed ? 1 : stop == StopsFor::NotShown ? WinMonitorSpec::kOnScreenLimit : 60;
    });
    const DoEventsHookReset reset;
    const auto afterFirst = [&] {
      switch (stop) {
        case StopsFor::Lost:
        case StopsFor::PatchClosed:
          // Hidden by the window manager's close box: the walk waits for the
          // second patch to come on the screen, and meanwhile...
          QVERIFY(!PatchWindow()->close());
          Platform::SetDoEventsHook([&] {
            if (!std::exchange(armed, false)) return;
            if (stop == StopsFor::Lost) MeasurementWindows::ConnectionLost("The connection to the Spectrolino was lost.");
            else PatchWindow()->close();
          });
          break;
        case StopsFor::NotShown: QVERIFY(!PatchWindow()->close()); break;
        case StopsFor::Unanswered: silent = true; break;
        case StopsFor::NotWaiting: lino.waiting = false; break;
        case StopsFor::PatchMinimised:  // in the second patch's settle time, below
        case StopsFor::NotKept: break;
      }
      armed = true;
    };
    const Platform::YieldHook savedYield = Platform::SetYieldHook([&] {
      if (stop != StopsFor::PatchMinimised || !armed || w->PrgPatch->value() != 2) return;
      armed = false;
      PatchWindow()->setWindowState(PatchWindow()->windowState() | Qt::WindowMinimized);
    });
    lino.onReading = [&] {
      if (lino.readings == 1) afterFirst();
    };
    if (stop == StopsFor::Unanswered) {
      connect(Collection(), &WinCollection::SpecimenCountChanged, w, afterFirst);
    }
    w->BtnStartStop_Action();
    Platform::SetYieldHook(savedYield);
    QVERIFY(!w->Running());
    QLabel* label = w->TxtCurrentPatch;
    w->grab();  // fitted as it is painted
    QCOMPARE(FormFit::FullText(label), caption);
    const QString shown = FormFit::ShownText(label);
    QVERIFY2(FormFit::Fits(label), qPrintable(shown));
    QVERIFY(QFontInfo(label->font()).pixelSize() >= FormFit::kFloorPixels);
    if (cut == 0) {
      QCOMPARE(shown, caption);
      return;
    }
    // The reason, and what stands before the name, whole; the name shortened.
    const QString before = caption.left(cut), after = caption.mid(cut + patch.size());
    QVERIFY2(shown.startsWith(before) && shown.endsWith(after), qPrintable(shown));
    const QString name = shown.mid(before.size(), shown.size() - before.size() - after.size());
    QVERIFY2(name.endsWith(QChar(0x2026)) && patch.startsWith(name.chopped(1)), qPrintable(shown));
    QCOMPARE(label->toolTip(), caption);
  }

  // A patch that was on the screen and is closed or minimised before the
  // instrument reads it, during the settle time or between two readings of
  // the patch, is not read: the run stops at it as when it did not come on
  // the screen, and says which.
  void aPatchClosedBeforeItsReadingIsNotRead_data() {
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<bool>("betweenReadings");  // else during the settle time
    QTest::addColumn<bool>("minimise");         // else closed
    for (const bool automatic : {true, false})
      for (const bool minimise : {false, true}) {
        const char* mode = automatic ? "Start" : "Measure";
        const char* how = minimise ? "minimised" : "closed";
        QTest::addRow("%s, %s during the settle time", mode, how) << automatic << false << minimise;
        QTest::addRow("%s, %s between two readings", mode, how) << automatic << true << minimise;
      }
  }

  void aPatchClosedBeforeItsReadingIsNotRead() {
    QFETCH(bool, automatic);
    QFETCH(bool, betweenReadings);
    QFETCH(bool, minimise);
    Lino lino;
    lino.Connect();
    MeasurementWindows::Connecting();
    WinCollection* c = Collection();
    const std::int64_t repeats = betweenReadings ? 2 : 1;
    const QPointer<WinMeasChartEmisMon> w = Open(3, repeats);
    w->FldNSecs->setText(QStringLiteral("1"));
    std::int64_t now = 0;
    const Platform::ScopedTickSource ticks([&] { return ++now; });
    // The first reading of the second patch closes it at once (between its
    // readings); otherwise the settle time of the second patch closes it.
    bool armed = false, closedOnScreen = false;
    const auto closePatch = [&] {
      closedOnScreen = PatchWindow()->isVisible() && !PatchWindow()->isMinimized();
      if (minimise) PatchWindow()->setWindowState(PatchWindow()->windowState() | Qt::WindowMinimized);
      else PatchWindow()->close();
    };
    lino.onReading = [&] {
      if (lino.readings != repeats + 1 - (betweenReadings ? 0 : 1)) return;
      if (betweenReadings) closePatch();
      else armed = true;
    };
    const Platform::YieldHook savedYield = Platform::SetYieldHook([&] {
      // Past the first patch's readings, the next pause is the second patch's settle time.
      if (!armed || w->TxtCurrentPatch->text() != QStringLiteral("Measuring Patch: G2")) return;
      armed = false;
      closePatch();
    });
    MeasureTwoPatches(w, automatic);
    Platform::SetYieldHook(savedYield);
    QVERIFY(closedOnScreen);
    QCOMPARE(lino.readings, static_cast<int>(repeats) + (betweenReadings ? 1 : 0));
    QCOMPARE(c->gnspec, std::int64_t{1});
    const QString how = minimise ? QStringLiteral("minimised") : QStringLiteral("closed");
    QCOMPARE(dialogs_->messages,
             QStringList{QStringLiteral(
                 "The patch \"Measure Monitor\" was %1 before the reading, so nothing was measured.").arg(how)});
    QVERIFY(!w->Running());
    QCOMPARE(w->TxtCurrentPatch->text(), QStringLiteral("Stopped at G2: the patch was %1").arg(how));
    if (automatic) return;
    // The step stayed on the patch it did not read: shown again, it is read.
    QCOMPARE(w->CurrentPatchNum, std::int64_t{1});
    w->BtnMeasure_Action();
    QCOMPARE(c->gnspec, std::int64_t{2});
    QCOMPARE(QString::fromStdString(Spec(c, 1).Id1), QStringLiteral("G2"));
  }

  // A manual step of two readings whose instrument the port finds gone at
  // the pass of events after a reading: between the two readings of the
  // first or of the last patch the step stays on that patch, as when the
  // reading meets the loss; after the last reading of the last patch,
  // everything is measured and the step reads "Finished".
  void aLossBetweenTheReadingsOfAStepKeepsItsPatch_data() {
    QTest::addColumn<int>("lostAfter");  // the reading after which the port finds it
    QTest::addColumn<std::int64_t>("kept");
    QTest::addColumn<std::int64_t>("patch");
    QTest::addColumn<QString>("label");
    QTest::newRow("first patch") << 1 << std::int64_t{0} << std::int64_t{0} << QStringLiteral("Measuring Patch: G1");
    QTest::newRow("last patch") << 3 << std::int64_t{1} << std::int64_t{1} << QStringLiteral("Measuring Patch: G2");
    QTest::newRow("last reading of the last patch")
        << 4 << std::int64_t{2} << std::int64_t{0} << QStringLiteral("Finished");
  }

  void aLossBetweenTheReadingsOfAStepKeepsItsPatch() {
    QFETCH(int, lostAfter);
    QFETCH(std::int64_t, kept);
    QFETCH(std::int64_t, patch);
    QFETCH(QString, label);
    // Found gone by the port at the first pass of events after the driver
    // has taken that reading's reply: the reading itself is whole.
    struct LosingPort : MeasureTest::ScriptedPort {
      using ScriptedPort::ScriptedPort;
      int replies = 0, lostAfter = 0;
      std::string ReadAvailable() override {
        std::string r = ScriptedPort::ReadAvailable();
        if (!r.empty() && ++replies == lostAfter) QTimer::singleShot(0, qApp, [this] { HangUp(); });
        return r;
      }
    };
    auto owned = std::make_unique<LosingPort>([](const std::string& command) -> std::string {
      return command == "M5" ? MeasureTest::M5Reply(0, 4, [](int) { return 1.0; }) : std::string();
    });
    owned->lostAfter = lostAfter;
    PR655::SerConPR = std::move(owned);
    PR655::praccname = {"MS-75"};
    PR655::prmodel = "PR-655";
    App::Instrument = "PR-655";
    App::InstrumentConnected = true;
    MeasurementWindows::Connecting();
    MeasurementWindows::WatchPort(*PR655::SerConPR, "PR-655");
    WinCollection* c = Collection();
    WinMeasChartEmisMon* w = Open(2, 2);
    w->ChkAutoMeasure->setChecked(false);
    w->ChkAutoMeasure_Action();
    for (int step = 0; step < 2 && App::InstrumentConnected; ++step) w->BtnMeasure_Action();
    QVERIFY(!App::InstrumentConnected);
    QCOMPARE(dialogs_->messages, QStringList{QStringLiteral("The connection to the PR-655 was lost.")});
    QCOMPARE(c->gnspec, kept);
    QCOMPARE(w->CurrentPatchNum, patch);
    QCOMPARE(w->TxtCurrentPatch->text(), label);
    QCOMPARE(w->walk.cursample, std::int64_t{1});
    QVERIFY(!w->Running() && !w->BtnMeasure->isEnabled());
  }

  // A walk whose second patch went unanswered until the reply's time limit,
  // then the instrument's late answer to it: the next walk keeps each patch's
  // own reading (1 + the patch's red / 10), none of the late answer, which
  // would put the first patch's colour, and every one after it, a reading
  // behind.
  void aLateReplyIsNoReadingOfTheNextWalk() {
    int asked = 0;
    int unanswered = 2;
    PR655::SerConPR = std::make_unique<MeasureTest::ScriptedPort>([&](const std::string& command) -> std::string {
      if (command != "M5" || ++asked == unanswered) return {};
      const double v = 1.0 + static_cast<double>(PatchWindow()->SwatchRed) / 10.0;
      return MeasureTest::M5Reply(0, 4, [v](int) { return v; });
    });
    auto* port = static_cast<MeasureTest::ScriptedPort*>(PR655::SerConPR.get());
    PR655::praccname = {"MS-75"};
    PR655::prmodel = "PR-655";
    App::Instrument = "PR-655";
    App::InstrumentConnected = true;
    WinCollection* c = Collection();
    WinMeasChartEmisMon* w = Open(3);
    w->BtnStartStop_Action();
    QCOMPARE(dialogs_->messages, QStringList{QStringLiteral("The PR-655 did not send its reply within 60 s.")});
    QCOMPARE(c->gnspec, std::int64_t{1});
    port->Arrive(MeasureTest::M5Reply(0, 4, [](int) { return 2.0; }));  // the second patch's, too late
    unanswered = 0;
    w->BtnStartStop_Action();
    QCOMPARE(w->TxtCurrentPatch->text(), QStringLiteral("Finished"));
    QCOMPARE(c->gnspec, std::int64_t{4});
    for (int i = 0; i < 3; ++i) {
      const Specimen& s = Spec(c, i + 1);
      QCOMPARE(QString::fromStdString(s.Id1), QStringLiteral("G%1").arg(i + 1));
      QVERIFY2(std::abs(s.DataOriginal(50) - (1.0 + i)) < 1e-6, s.Id1.c_str());
    }
  }

  void manualCycleOverTwoPatches() {
    Lino lino;
    lino.Connect();
    WinCollection* c = Collection();
    WinMeasChartEmisMon* w = Open(2);
    w->ChkAutoMeasure->setChecked(false);
    w->ChkAutoMeasure_Action();
    QVERIFY(w->BtnMeasure->isEnabled() && !w->BtnStartStop->isEnabled());
    QCOMPARE(w->TxtCurrentPatch->text(), QStringLiteral("Measuring Patch: G1"));
    w->BtnMeasure_Action();
    QCOMPARE(PatchWindow()->SwatchRed, std::int64_t{0});
    QCOMPARE(w->TxtCurrentPatch->text(), QStringLiteral("Measuring Patch: G2"));
    // A window manager's close box hid the patch: the next patch measured is
    // on screen again before it is read.
    QVERIFY(!PatchWindow()->close());
    QVERIFY(PatchWindow()->isHidden());
    QVERIFY(!w->ChkAutoMeasure->isEnabled());
    w->BtnMeasure_Action();
    QCOMPARE(PatchWindow()->SwatchRed, std::int64_t{10});
    QVERIFY(PatchWindow()->isVisible());
    QCOMPARE(w->TxtCurrentPatch->text(), QStringLiteral("Finished"));
    QVERIFY(w->PrgPatch->isHidden());
    QCOMPARE(w->CurrentPatchNum, std::int64_t{0});
    w->BtnMeasure_Action();
    QVERIFY(!w->PrgPatch->isHidden());
    QCOMPARE(w->PrgPatch->value(), 1);
    QCOMPARE(c->gnspec, std::int64_t{3});
    QCOMPARE(QString::fromStdString(Spec(c, 2).Id1), QStringLiteral("G1"));
    QVERIFY(w->BtnMeasure->isEnabled() && !w->ChkAutoMeasure->isEnabled());
    // An index beyond the chart (a smaller chart opened since) starts again at the first patch.
    w->CurrentPatchNum = 5;
    w->BtnMeasure_Action();
    QCOMPARE(QString::fromStdString(Spec(c, c->gnspec - 1).Id1), QStringLiteral("G1"));
  }

  // A chart opened while measuring by hand stands at a later patch: the
  // next Measure reads the new chart's first patch, and the walk goes on
  // from there instead of ending "Finished" with patches unmeasured. A file
  // that is refused opens nothing and leaves the walk where it stood.
  void openingAChartRestartsMeasuringByHand_data() {
    QTest::addColumn<int>("steps");      // Measure presses on the 3-patch chart first
    QTest::addColumn<bool>("refused");   // the second file is no chart
    QTest::addColumn<QString>("read");   // the patch the next Measure reads
    QTest::addColumn<QString>("after");  // the label after it
    QTest::newRow("at P2, a 2-patch chart") << 1 << false << "P1" << "Measuring Patch: P2";
    QTest::newRow("at P3, a 2-patch chart") << 2 << false << "P1" << "Measuring Patch: P2";
    QTest::newRow("at P2, a file refused") << 1 << true << "G2" << "Measuring Patch: G3";
  }

  void openingAChartRestartsMeasuringByHand() {
    QFETCH(int, steps);
    QFETCH(bool, refused);
    QFETCH(QString, read);
    QFETCH(QString, after);
    Lino lino;
    std::vector<std::int64_t> reds;  // the patch's red at each reading
    lino.onReading = [&reds] { reds.push_back(PatchWindow()->SwatchRed); };
    lino.Connect();
    WinCollection* c = Collection();
    WinMeasChartEmisMon* w = Open(3);
    w->ChkAutoMeasure->setChecked(false);
    w->ChkAutoMeasure_Action();
    for (int k = 0; k < steps; ++k) w->BtnMeasure_Action();
    QCOMPARE(w->TxtCurrentPatch->text(), QStringLiteral("Measuring Patch: G%1").arg(steps + 1));
    // P1 (40, 41, 42) and P2 (50, 51, 52); the chart before held G1 (0, 0, 0) to G3 (20, 40, 60).
    ChartFile::Chart pair;
    pair.Type = ChartFile::ChartType::EmissiveMonitor;
    pair.Name = QStringLiteral("Pair");
    pair.Rows = {{"P1", "40", "41", "42"}, {"P2", "50", "51", "52"}};
    const QString path = dir_.filePath(QStringLiteral("pair.txt"));
    QVERIFY(ChartFile::WriteFile(path, pair));
    if (refused) {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("not a chart\r\n");
    }
    dialogs_->openAnswers.push_back(path);
    w->BtnOpenChart_Action();
    QCOMPARE(dialogs_->messages.size(), refused ? 1 : 0);
    // Opening leaves the label empty, as ever.
    QCOMPARE(w->TxtCurrentPatch->text(), QString());
    reds.clear();
    w->BtnMeasure_Action();
    QCOMPARE(QString::fromStdString(Spec(c, c->gnspec - 1).Id1), read);
    const std::int64_t red = read == QLatin1String("P1") ? 40 : 10;
    QCOMPARE(reds, std::vector<std::int64_t>{red});
    QCOMPARE(w->TxtCurrentPatch->text(), after);
    QVERIFY(w->PrgPatch->isVisible());
  }

  // A chart walk (Start) and a step (Measure) run on the patch, which stays
  // above every window, other programs' too, at each of their readings and
  // only while they run.
  void thePatchIsHeldAboveAllWhileMeasuring_data() {
    QTest::addColumn<bool>("automatic");
    QTest::newRow("Start") << true;
    QTest::newRow("Measure") << false;
  }
  void thePatchIsHeldAboveAllWhileMeasuring() {
    QFETCH(bool, automatic);
    Lino lino;
    lino.Connect();
    Collection();
    WinMeasChartEmisMon* w = Open(2);
    std::vector<bool> held;
    lino.onReading = [&] { held.push_back(PatchWindow()->MeasurementRuns()); };
    QVERIFY(!PatchWindow()->MeasurementRuns());
    if (automatic) {
      w->BtnStartStop_Action();
    } else {
      w->ChkAutoMeasure->setChecked(false);
      w->ChkAutoMeasure_Action();
      w->BtnMeasure_Action();
    }
    QCOMPARE(held, std::vector<bool>(automatic ? 2 : 1, true));
    QVERIFY(!PatchWindow()->MeasurementRuns());
  }

  // Patch 1's second call finds nothing waiting: the walk stops there with
  // nothing stored, and its first reading is dropped, so that the next walk
  // makes each specimen of its own two readings only.
  void aRefusedReadingMakesNoSpecimen() {
    Lino lino;
    lino.Connect();
    WinCollection* c = Collection();
    WinMeasChartEmisMon* w = Open(2, 2);
    lino.levels = {1000, 3000};
    lino.onReading = [&] {
      if (lino.readings == 1) lino.skip = 1;  // patch 1's second call finds nothing
    };
    w->BtnStartStop_Action();
    QCOMPARE(c->gnspec, std::int64_t{0});
    QCOMPARE(w->TxtCurrentPatch->text(), QStringLiteral("Stopped at G1: no measurement was waiting in the instrument"));
    QCOMPARE(w->walk.cursample, std::int64_t{1});
    QVERIFY(w->FldNMeasure->isEnabled());
    w->BtnStartStop_Action();
    QCOMPARE(c->gnspec, std::int64_t{2});
    QCOMPARE(w->TxtCurrentPatch->text(), QStringLiteral("Finished"));
    for (int i = 0; i < 2; ++i) {
      const Specimen& s = Spec(c, i);
      QCOMPARE(QString::fromStdString(s.Id1), QStringLiteral("G%1").arg(i + 1));
      QVERIFY(std::abs(s.DataOriginal(0) - 3.0) < 1e-9);  // only its own two readings
      QVERIFY(std::abs(s.DataMin(0) - 3.0) < 1e-9);
    }
  }

  // A walk stops at the first patch whose call gets no reading, whatever the
  // instrument: the label names the patch and why (a refusal with a message
  // of its own says it once), the patches stored before it stay, and nothing
  // of the patch is kept. Only a walk whose every call got a reading ends
  // "Finished".
  void aWalkStopsAtThePatchItCouldNotRead_data() {
    QTest::addColumn<NoReading>("fault");
    QTest::addColumn<int>("at");  // the patch, from 1, whose call gets nothing; 0: every call reads
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("beeps");
    const QString waiting = QStringLiteral(": no measurement was waiting in the instrument");
    QTest::newRow("Spectrolino, nothing waiting")
        << NoReading::NotWaiting << 1 << "Stopped at M-1" + waiting << QStringList{} << 0;
    QTest::newRow("Spectrolino, nothing waiting at the third patch")
        << NoReading::NotWaiting << 3 << "Stopped at M-3" + waiting << QStringList{} << 0;
    QTest::newRow("Spectrolino, no spectrum in the reply")
        << NoReading::NoSpectrum << 1 << QStringLiteral("Stopped at M-1: the Spectrolino sent no spectrum")
        << QStringList{} << 0;
    QTest::newRow("Spectrolino, every patch read")
        << NoReading::NotWaiting << 0 << QStringLiteral("Finished") << QStringList{} << 0;
    QTest::newRow("i1Pro, trigger refused")
        << NoReading::TriggerRefused << 1 << QStringLiteral("Stopped at M-1: the i1Pro refused the reading")
        << QStringList{} << 1;
    QTest::newRow("i1Pro, trigger refused at the last patch")
        << NoReading::TriggerRefused << 8 << QStringLiteral("Stopped at M-8: the i1Pro refused the reading")
        << QStringList{} << 1;
    QTest::newRow("PR-670, another lens")
        << NoReading::OtherLens << 1 << QStringLiteral("Stopped at M-1: the MS-75 lens was not in use")
        << QStringList{QString::fromLatin1(EmisAcquisition::kMS75Message)} << 0;
    QTest::newRow("PR-670, every patch read")
        << NoReading::OtherLens << 0 << QStringLiteral("Finished") << QStringList{} << 0;
  }

  void aWalkStopsAtThePatchItCouldNotRead() {
    QFETCH(NoReading, fault);
    QFETCH(int, at);
    QFETCH(QString, label);
    QFETCH(QStringList, messages);
    QFETCH(int, beeps);
    Lino lino;
    int asked = 0;  // the PR-670's readings asked for
    switch (fault) {
      case NoReading::NotWaiting:
      case NoReading::NoSpectrum:
        lino.Connect();
        lino.onReading = [&] {
          if (lino.readings != at - 1) return;
          if (fault == NoReading::NotWaiting) lino.waiting = false;
          else lino.garbled = true;
        };
        if (at == 1) lino.onReading();
        break;
      case NoReading::TriggerRefused:
        QVERIFY(MeasureTest::OpenSimulatedI1());
        I1ProModule::I1SetOption(App::i1Device, "MeasurementMode", "EmissionSpot");
        QCOMPARE(I1ProModule::I1Calibrate(App::i1Device), std::int64_t{0});
        App::Instrument = "i1Pro";
        App::InstrumentConnected = true;
        I1ProModule::I1SetGlobalOption("SimFault", QStringLiteral("I1_TriggerMeasurement=52@%1").arg(at).toStdString());
        break;
      case NoReading::OtherLens:
        PR655::SerConPR = std::make_unique<MeasureTest::ScriptedPort>([&](const std::string& command) {
          if (command != "M5") return std::string();
          return MeasureTest::M5Reply(++asked == at ? 1 : 0, 2, [](int) { return 1.0; });
        });
        PR655::praccname = {"MS-75", "SL-1X"};
        PR655::prmodel = "PR-670";
        App::Instrument = "PR-670";
        App::InstrumentConnected = true;
        break;
    }
    WinCollection* c = Collection();
    WinMeasChartEmisMon* w = WinMeasChartEmisMon::Instance();
    w->ChkAudio->setChecked(false);
    dialogs_->openAnswers.push_back(ChartPath(8, "Monitor", QStringLiteral("M-%1")));
    w->BtnOpenChart_Action();
    QCOMPARE(w->ChartNPatches(), std::int64_t{8});
    w->BtnStartStop_Action();
    I1ProModule::I1SetGlobalOption("SimFault", "");
    const std::int64_t stored = at == 0 ? 8 : at - 1;
    QCOMPARE(c->gnspec, stored);
    for (std::int64_t i = 0; i < stored; ++i)
      QCOMPARE(QString::fromStdString(Spec(c, i).Id1), QStringLiteral("M-%1").arg(i + 1));
    QCOMPARE(w->TxtCurrentPatch->text(), label);
    QCOMPARE(dialogs_->messages, messages);
    QCOMPARE(MeasureTest::gBeeps, beeps);
    // Ended as a walk ends: nothing of the patch left in the series.
    QVERIFY(!w->Running());
    QVERIFY(w->PrgPatch->isHidden());
    QVERIFY(w->ChkAutoMeasure->isEnabled() && w->BtnStartStop->isEnabled());
    QVERIFY(c->EnableSaveAs);
    QCOMPARE(w->walk.cursample, std::int64_t{1});
    QVERIFY(w->FldNMeasure->isEnabled());
  }

  void closingDuringARunEndsIt() {
    Lino lino;
    lino.Connect();
    WinCollection* c = Collection();
    App::MeasChartSelected = true;
    WinMeasChartEmisMon* w = Open(4);
    QPointer<WinMeasChartEmisMon> guard(w);
    lino.onReading = [&] {
      if (lino.readings == 2) QTimer::singleShot(0, w, [w] { w->close(); });
    };
    w->BtnStartStop_Action();
    QCOMPARE(lino.readings, 2);
    QCOMPARE(c->gnspec, std::int64_t{2});
    QVERIFY(!App::MeasChartSelected);
    QVERIFY(WinMeasChartEmisMon::Existing() == nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard.isNull());
  }

  void spectrolinoReadings() {
    Lino lino;
    lino.Connect();
    lino.levels = {2500};
    WinCollection* c = Collection();
    WinMeasChartEmisMon* w = Open(1);
    lino.waiting = false;
    w->BtnStartStop_Action();  // nothing waiting: silent, nothing counted
    lino.waiting = true;
    lino.garbled = true;
    w->BtnStartStop_Action();  // no spectrum in the reply: the same
    QCOMPARE(c->gnspec, std::int64_t{0});
    QVERIFY(dialogs_->messages.isEmpty());
    QCOMPARE(w->walk.cursample, std::int64_t{1});
    lino.garbled = false;
    w->FldModel->setText(QStringLiteral("Panel"));
    w->BtnStartStop_Action();
    QCOMPARE(c->gnspec, std::int64_t{1});
    const Specimen& s = Spec(c, 0);
    for (int b : {0, 35}) {
      QCOMPARE(s.DataOriginal(b), 2.5);
      QCOMPARE(s.DataMin(b), 2.5);
      QCOMPARE(s.DataMax(b), 2.5);
      QCOMPARE(s.DataStdDev(b), 0.0);  // one reading
    }
    QCOMPARE(s.DataOriginal.Count(), std::int64_t{36});  // a kept specimen holds its own values only
    QCOMPARE(s.DataStart, std::int64_t{380});
    QCOMPARE(s.DataEnd, std::int64_t{730});
    QCOMPARE(s.DataInc, std::int64_t{10});
    QCOMPARE(s.NumData, std::int64_t{36});
    QCOMPARE(QString::fromStdString(s.Instrument), QStringLiteral("Spectrolino"));
    QCOMPARE(QString::fromStdString(s.Model), QStringLiteral("Panel"));
    QCOMPARE(QString::fromStdString(s.Material), QStringLiteral("N/A"));
    QCOMPARE(QString::fromStdString(s.Surface), QStringLiteral("N/A"));
    QCOMPARE(QString::fromStdString(s.Backing), QStringLiteral("N/A"));
    QCOMPARE(QString::fromStdString(s.Reference), QStringLiteral("Absolute"));
    QCOMPARE(QString::fromStdString(s.ProductionDate), QString());
    // SpectroScan takes no readings.
    App::Instrument = "SpectroScan";
    const int before = lino.readings;
    w->BtnStartStop_Action();
    QCOMPARE(lino.readings, before);
    QCOMPARE(w->TxtCurrentPatch->text(), QStringLiteral("Finished"));
  }

  void tonesPerPatch() {
    Lino lino;
    lino.Connect();
    Collection();
    WinMeasChartEmisMon* w = Open(1, 3);
    RecordingNotePlayer player;
    w->ChkAudio->setChecked(true);
    w->BtnStartStop_Action();
    std::vector<int> sounded;
    for (const auto& n : player.notes) {
      QCOMPARE(n.instrument, 99);
      if (n.velocity == 127) sounded.push_back(n.note);
    }
    QCOMPARE(sounded, (std::vector<int>{90, 90, 72}));
    player.notes.clear();
    w->ChkAudio->setChecked(false);
    w->BtnStartStop_Action();
    QVERIFY(player.notes.empty());
  }

  void prReadings() {
    int accessory = 0;
    int step = 4;
    bool silent = false;
    std::vector<double> levels{1.0, 2.0, 6.0};
    std::size_t next = 0;
    PR655::SerConPR = std::make_unique<MeasureTest::ScriptedPort>([&](const std::string& command) -> std::string {
      if (silent || command != "M5") return {};
      const double v = levels[std::min(next++, levels.size() - 1)];
      return MeasureTest::M5Reply(accessory, step, [v](int) { return v; });
    });
    PR655::praccname = {"MS-75", "SL-1X"};
    App::Instrument = "PR-655";
    App::InstrumentConnected = true;
    WinCollection* c = Collection();
    WinMeasChartEmisMon* w = Open(2, 3);
    w->ChkAutoMeasure->setChecked(false);
    w->ChkAutoMeasure_Action();
    QVERIFY(w->BtnMeasure->isEnabled());
    w->BtnMeasure_Action();
    QCOMPARE(c->gnspec, std::int64_t{1});
    const Specimen& s = Spec(c, 0);
    QVERIFY(std::abs(s.DataOriginal(50) - 3.0) < 1e-6);
    QVERIFY(std::abs(s.DataStdDev(50) - std::sqrt(7.0)) < 1e-6);  // ((1+4+36) − 81/3) / 2 = 7
    QVERIFY(std::abs(s.DataMin(50) - 1.0) < 1e-6);
    QVERIFY(std::abs(s.DataMax(50) - 6.0) < 1e-6);
    QCOMPARE(s.NMeasurements, std::int64_t{3});
    QCOMPARE(s.DataInc, std::int64_t{4});
    QCOMPARE(s.NumData, std::int64_t{101});
    QCOMPARE(s.DataEnd, std::int64_t{780});
    QCOMPARE(s.DataOriginal.Count(), std::int64_t{101});  // a kept specimen holds its own values only
    QCOMPARE(PR655::prnpts, std::int64_t{101});
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measure 1 of 3"));
    // A 2 nm reply, one reading.
    step = 2;
    w->FldNMeasure->setText(QStringLiteral("1"));
    w->BtnMeasure_Action();
    QCOMPARE(c->gnspec, std::int64_t{2});
    QCOMPARE(Spec(c, 1).DataInc, std::int64_t{2});
    QCOMPARE(Spec(c, 1).NumData, std::int64_t{201});
    QCOMPARE(PR655::prnminc, std::int64_t{2});
    QCOMPARE(PR655::prnpts, std::int64_t{201});
    QCOMPARE(QString::fromStdString(Spec(c, 1).Id1), QStringLiteral("G2"));
    // Another lens: the message once for the step's two readings, nothing
    // counted, and the step stays on the patch it could not read.
    accessory = 1;
    w->FldNMeasure->setText(QStringLiteral("2"));
    const std::int64_t lensPatch = w->CurrentPatchNum;
    const auto before = dialogs_->messages.size();
    w->BtnMeasure_Action();
    QCOMPARE(dialogs_->messages.size(), before + 1);
    QCOMPARE(dialogs_->messages.last(),
             QStringLiteral("The MS-75 lens must be mounted and selected for monitor measurements."));
    QCOMPARE(c->gnspec, std::int64_t{2});
    QCOMPARE(w->CurrentPatchNum, lensPatch);
    QCOMPARE(w->TxtCurrentPatch->text(), QStringLiteral("Measuring Patch: G%1").arg(lensPatch + 1));
    QVERIFY(w->BtnMeasure->isEnabled() && !w->Running());
    // A silent instrument ends the run at its deadline with a message; the window stays usable,
    // and the step stays on the patch it could not read.
    accessory = 0;
    silent = true;
    w->FldNMeasure->setText(QStringLiteral("2"));
    const auto shown = dialogs_->messages.size();
    const std::int64_t patch = w->CurrentPatchNum;
    w->BtnMeasure_Action();
    QCOMPARE(dialogs_->messages.size(), shown + 1);
    QCOMPARE(c->gnspec, std::int64_t{2});
    QVERIFY(w->BtnMeasure->isEnabled() && !w->Running());
    QCOMPARE(w->CurrentPatchNum, patch);
    QCOMPARE(w->TxtCurrentPatch->text(), QStringLiteral("Measuring Patch: G%1").arg(patch + 1));
    silent = false;
    // Without a collection window the patch's specimen has nowhere to go:
    // said, and the step stays on its patch until there is one.
    w->FldNMeasure->setText(QStringLiteral("1"));
    c->hide();
    w->BtnMeasure_Action();
    QCOMPARE(dialogs_->messages.last(), QString::fromLatin1(MeasParts::kNoCollectionMessage));
    QCOMPARE(w->CurrentPatchNum, patch);
    c->show();
    AppWindows::BringToFront(c);
    w->BtnMeasure_Action();
    QCOMPARE(c->gnspec, std::int64_t{3});
    QCOMPARE(QString::fromStdString(Spec(c, 2).Id1), QStringLiteral("G%1").arg(patch + 1));
    // Closing hides the patch and forgets the chart choice; the PR stays connected.
    App::MeasChartSelected = true;
    PatchWindow()->show();
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(PatchWindow()->isHidden());
    QVERIFY(!App::MeasChartSelected);
    QVERIFY(App::InstrumentConnected);
    QCOMPARE(App::Instrument, std::string("PR-655"));
    QVERIFY(PR655::SerConPR && PR655::SerConPR->IsOpen());
  }

  void i1ProStandIn() {
    QVERIFY(MeasureTest::OpenSimulatedI1());
    I1ProModule::I1SetOption(App::i1Device, "MeasurementMode", "EmissionSpot");
    QCOMPARE(I1ProModule::I1Calibrate(App::i1Device), std::int64_t{0});
    App::Instrument = "i1Pro";
    App::InstrumentConnected = true;
    WinCollection* c = Collection();
    WinMeasChartEmisMon* w = Open(2, 2);
    w->BtnStartStop_Action();
    QCOMPARE(c->gnspec, std::int64_t{2});
    const Specimen& s = Spec(c, 1);
    QCOMPARE(QString::fromStdString(s.Instrument), QStringLiteral("i1Pro"));
    QCOMPARE(s.NumData, std::int64_t{36});
    QVERIFY(s.DataOriginal(20) > 0);
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measuring 1 of 2"));
    // A refused trigger (the second reading of patch 1) beeps; the walk stops
    // at that patch, which makes no specimen.
    I1ProModule::I1SetGlobalOption("SimFault", "I1_TriggerMeasurement=52@2");
    const int beeps = MeasureTest::gBeeps;
    w->BtnStartStop_Action();
    I1ProModule::I1SetGlobalOption("SimFault", "");
    QCOMPARE(MeasureTest::gBeeps, beeps + 1);
    QCOMPARE(c->gnspec, std::int64_t{2});
    QCOMPARE(w->TxtCurrentPatch->text(), QStringLiteral("Stopped at G1: the i1Pro refused the reading"));
    // A refused fetch is no reading either (not 36 zeros): patch 1 is kept
    // with its own reading, patch 2 makes nothing.
    w->FldNMeasure->setText(QStringLiteral("1"));
    I1ProModule::I1SetGlobalOption("SimFault", "I1_GetSpectrum=14@2");
    w->BtnStartStop_Action();
    I1ProModule::I1SetGlobalOption("SimFault", "");
    QCOMPARE(MeasureTest::gBeeps, beeps + 2);
    QCOMPARE(c->gnspec, std::int64_t{3});
    QCOMPARE(QString::fromStdString(Spec(c, 2).Id1), QStringLiteral("G1"));
    QVERIFY(Spec(c, 2).DataOriginal(20) > 0);
    QCOMPARE(w->TxtCurrentPatch->text(), QStringLiteral("Stopped at G2: the i1Pro refused the reading"));

    // Refusing every reading of a whole run: the refused reading beeps, and
    // the driver's error is shown, not only sounded; the walk stops at it.
    std::vector<std::string> shown;
    InstrumentDialogs::SetDeviceErrorHook([&shown](const std::string& e) { shown.push_back(e); });
    I1ProModule::I1SetGlobalOption("SimFault", "I1_TriggerMeasurement=52");
    w->BtnStartStop_Action();
    I1ProModule::I1SetGlobalOption("SimFault", "");
    QCOMPARE(MeasureTest::gBeeps, beeps + 3);
    QCOMPARE(shown, std::vector<std::string>(1, "i1Pro error reported: Device communication error"));
    QCOMPARE(c->gnspec, std::int64_t{3});

    // Unplugged: the run ends at once with one message, nothing is sounded,
    // and nothing that needs the i1Pro is offered until it is back.
    shown.clear();
    InstrumentDialogs::SetDeviceErrorHook([&shown](const std::string& e) { shown.push_back(e); });
    const auto messages = dialogs_->messages.size();
    I1ProModule::I1SetGlobalOption("SimUnplug", "1");
    w->BtnStartStop_Action();
    I1ProModule::I1SetGlobalOption("SimUnplug", "0");
    InstrumentDialogs::SetDeviceErrorHook({});
    QCOMPARE(dialogs_->messages.size(), messages + 1);
    QCOMPARE(dialogs_->messages.last(), QStringLiteral("The connection to the i1Pro was lost."));
    QVERIFY(shown.empty());
    QCOMPARE(MeasureTest::gBeeps, beeps + 3);
    QCOMPARE(c->gnspec, std::int64_t{3});
    QVERIFY(!App::InstrumentConnected);
    QVERIFY(!w->Running() && !w->BtnStartStop->isEnabled() && !w->BtnMeasure->isEnabled());
  }
};

QTEST_MAIN(WinMeasChartEmisMonTest)
#include "win_meas_chart_emis_mon_qtest.moc"
