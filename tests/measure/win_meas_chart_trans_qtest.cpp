// The transmissive chart measurement window driven through its handlers
// against the i1Pro stand-in and the serial simulators. The stand-ins' light
// box is illuminant A; transmittances are checked against their own spectra.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cmath>

#include "app/app.h"
#include "app/window_links.h"
#include "collection/win_collection.h"
#include "collection/win_collection_inspector.h"
#include "colour/specimen.h"
#include "difference/win_difference.h"
#include "instruments/i1pro.h"
#include "instruments/i1pro_module.h"
#include "instruments/instrument_session.h"
#include "instruments/instruments_support.h"
#include "instruments/measurement_windows.h"
#include "instruments/pr655.h"
#include "instruments/spectrolino.h"
#include "measure/chart_file.h"
#include "measure/measure_support.h"
#include "measure/trans_acquisition.h"
#include "measure/win_meas_chart_trans.h"
#include "platform/recording_dialogs.h"

using MeasureTest::gBeeps;

class WinMeasChartTransTest : public MeasureTest::WindowTest {
  Q_OBJECT

  WinMeasChartTrans* Open(int patches = 3) {
    WinMeasChartTrans* w = WinMeasChartTrans::Instance();
    w->ChkAudio->setChecked(false);
    if (patches > 0) w->TakeChart(MeasureTest::RowChart(patches, "T"));
    return w;
  }

  // An i1Pro on the light box (illuminant A), optionally calibrated there.
  void ConnectI1(bool calibrate) {
    QVERIFY(MeasureTest::OpenSimulatedI1());
    I1ProModule::I1SetGlobalOption("SimSample", "A");
    I1ProModule::I1SetOption(App::i1Device, "MeasurementMode", "EmissionSpot");
    QCOMPARE(I1ProModule::I1Calibrate(App::i1Device), std::int64_t{0});
    if (calibrate) QVERIFY(I1Pro::Calibrate_i1_Transmissive2());
    App::Instrument = "i1Pro";
    App::InstrumentConnected = true;
  }

 private slots:
  void initTestCase() { InitProgram(); }

  void init() {
    InitWindowTest("0/0", "Light box", 4);
    App::LightThreshold = 0.08;
    App::RelSpecimen = std::make_shared<Specimen>();
    App::RelSpecDefined = false;
    App::RelSpecimenThreshold = 0.0;
  }

  void cleanup() {
    if (WinMeasChartTrans* w = WinMeasChartTrans::Existing()) {
      App::Instrument.clear();
      w->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    CloseWindows();
  }

  void formAccessorAndOpening() {
    QVERIFY(MeasurementWindows::Registered("WinMeasChartTrans"));
    QVERIFY(!MeasurementWindows::IsVisible("WinMeasChartTrans"));
    QVERIFY(WinMeasChartTrans::Existing() == nullptr);  // asking creates nothing
    WinMeasChartTrans* w = WinMeasChartTrans::Instance();
    QCOMPARE(WinMeasChartTrans::Instance(), w);
    QCOMPARE(WindowLinks::WinMeasChart(4), static_cast<QWidget*>(w));
    QCOMPARE(w->windowTitle(), QStringLiteral("Measure Transmissive Chart"));
    QCOMPARE(w->size(), QSize(785, 520));
    QCOMPARE(w->CanChart->size(), QSize(420, 420));
    QVERIFY(!w->BtnStartStop->isEnabled() && !w->BtnMeasure->isEnabled());
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measuring 1 of 1"));
    QCOMPARE(w->PopRouteDiff->currentText(), QStringLiteral("Test"));
    QVERIFY(w->ChkSearch->isHidden());
    QCOMPARE(w->FldProdDate->text(), QStringLiteral("YYYY-MM-DD"));
    w->FldNMeasure->setText(QStringLiteral("3"));

    // A cancelled open dialog says that no chart was opened, and changes nothing.
    dialogs_->messages.clear();
    dialogs_->openAnswers.push_back(QString());
    w->BtnOpenChart_Action();
    QVERIFY(dialogs_->openAnswers.empty());  // the dialog was asked
    QCOMPARE(dialogs_->messages, QStringList{QStringLiteral("Error, unable to open chart file.")});
    QVERIFY(!w->BtnStartStop->isEnabled() && !w->BtnMeasure->isEnabled());
    QCOMPARE(w->walk.npatches(), std::int64_t{0});

    // Transmissive chart files: the rows read are the patches.
    QTemporaryDir dir;
    ChartFile::Chart file;
    file.Type = ChartFile::ChartType::Transmissive;
    file.Name = QStringLiteral("Film");
    file.Width = QStringLiteral("12");
    file.Height = QStringLiteral("6");
    file.Rows = {{"F1", "1", "1", "2", "2"}, {"F2", "4", "1", "2", "2"}};
    const QString path = dir.filePath(QStringLiteral("film.txt"));
    QVERIFY(ChartFile::WriteFile(path, file));
    QVERIFY(w->ChartOpenFile(path));
    QCOMPARE(w->walk.npatches(), std::int64_t{2});
    QCOMPARE(w->TxtChartName->text(), QStringLiteral("Film"));
    QCOMPARE(w->TxtInstructions->text(), QStringLiteral("Measure patch: F1"));
    QCOMPARE(w->walk.chart().patches[1].left, 4.0);
    // With a second row block the chart is that block's patches, walked from
    // its first; the first block's are neither walked nor drawn.
    {
      QFile f(path);
      QVERIFY(f.open(QIODevice::Append));
      f.write("BEGIN_DATA\r\n\"G1\"\t7\t3\t2\t2\r\n\"G2\"\t10\t3\t1\t2\r\nEND_DATA\r\n");
    }
    QVERIFY(w->ChartOpenFile(path));
    QCOMPARE(w->walk.npatches(), std::int64_t{2});
    QCOMPARE(w->TxtInstructions->text(), QStringLiteral("Measure patch: G1"));
    QCOMPARE(w->walk.chart().patches[0].left, 7.0);
    const double scale = ChartWalk::Layout(w->walk.chart(), w->CanChart->width(), w->CanChart->height()).scale;
    const QImage shot = w->CanChart->grab().toImage();
    QCOMPARE(shot.pixelColor(qRound(8 * scale), qRound(4 * scale)), QColor(Qt::white));  // inside G1
    QVERIFY(shot.pixelColor(qRound(2 * scale), qRound(2 * scale)) != QColor(Qt::white));  // where F1 was
    file.Type = ChartFile::ChartType::Reflective;
    file.Rows = {{"R1", "Matte", "1", "1", "2", "2"}};
    QVERIFY(ChartFile::WriteFile(path, file));
    QVERIFY(!w->ChartOpenFile(path));
    QCOMPARE(dialogs_->messages.last(), QStringLiteral("Error, not a transmissive chart file"));
    QCOMPARE(w->walk.npatches(), std::int64_t{2});

    // Closed and asked for again: a new window with its defaults.
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(WinMeasChartTrans::Existing() == nullptr);
    QVERIFY(!MeasurementWindows::IsVisible("WinMeasChartTrans"));
    QVERIFY(WinMeasChartTrans::Existing() == nullptr);
    QVERIFY(MeasurementWindows::Open("WinMeasChartTrans"));
    QCOMPARE(WinMeasChartTrans::Existing()->walk.nsamples, std::int64_t{1});
    QCOMPARE(WinMeasChartTrans::Existing()->walk.npatches(), std::int64_t{0});
  }

  void i1ProNeedsTheLightBoxThenWalksAndRoutes() {
    WinCollection* c = Collection();
    ConnectI1(false);
    WinMeasChartTrans* w = Open(2);
    w->ChkDifference->setChecked(true);
    // No light-box reference: refused with its message, nothing counted.
    w->BtnMeasure_Action();
    QCOMPARE(dialogs_->messages.last(),
             QStringLiteral("Calibrate the instrument on the light box before measuring transmissive specimens."));
    QCOMPARE(w->walk.cursample, std::int64_t{1});
    QCOMPARE(c->gnspec, std::int64_t{0});

    QVERIFY(I1Pro::Calibrate_i1_Transmissive2());
    I1ProModule::I1SetGlobalOption("SimSample", "Daylight");
    w->FldNMeasure->setText(QStringLiteral("2"));
    w->BtnStartStop_Action();
    QCOMPARE(w->BtnStartStop->text(), QStringLiteral("Stop"));
    I1ProModule::I1SetGlobalOption("SimPressButton", "1");
    w->Timer1_Action();
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measure 2 of 2"));
    I1ProModule::I1SetGlobalOption("SimPressButton", "1");
    w->Timer1_Action();
    QCOMPARE(c->gnspec, std::int64_t{1});
    const Specimen& s = Spec(c, 0);
    QCOMPARE(s.Id1, std::string("T1"));
    QCOMPARE(s.NumData, std::int64_t{36});
    QCOMPARE(s.Surface, std::string());
    QCOMPARE(s.Backing, std::string());
    QCOMPARE(s.InstrSerNum, std::string());
    for (int b = 0; b < 36; ++b) {
      QVERIFY(s.DataOriginal(b) <= 1.0);
      QVERIFY(s.DataMax(b) >= s.DataMin(b));
      QVERIFY(!std::isnan(s.DataStdDev(b)));
    }
    // Daylight through a light box of illuminant A: more light in the blue than the reference.
    QCOMPARE(s.DataOriginal(5), 1.0);
    QVERIFY(s.DataOriginal(30) < 1.0 && s.DataOriginal(30) > 0.0);
    QCOMPARE(w->walk.pindex, std::int64_t{1});
    QVERIFY(w->walk.prgb[0] == s.SpecColor);
    QCOMPARE(WinDifference::Existing()->LstTest.RowCount(), std::int64_t{1});
  }

  void prAndSpectrolinoAreNotRouted() {
    int accessory = 0;
    double level = 0.88;
    bool silent = false;
    PR655::SerConPR = std::make_unique<MeasureTest::ScriptedPort>(MeasureTest::PRAnswers(accessory, level, silent));
    PR655::praccname = {"MS-75"};
    WinCollection* c = Collection();
    App::Instrument = "PR-670";
    App::InstrumentConnected = true;
    WinMeasChartTrans* w = Open(2);
    w->ChkDifference->setChecked(true);
    w->Timer1_Action();  // the timer never reads a PR
    w->BtnMeasure_Action();  // no light-box reference yet
    QCOMPARE(dialogs_->messages.last(),
             QStringLiteral("Calibrate the instrument on the light box before measuring transmissive specimens."));
    QVERIFY(PR655::PR655_Calibrate_Trans());  // the light box reads 0.88
    w->FldNMeasure->setText(QStringLiteral("3"));
    const double levels[] = {0.44, 0.22, 0.0};
    for (double v : levels) {
      level = v;
      w->BtnMeasure_Action();
    }
    QCOMPARE(c->gnspec, std::int64_t{1});
    const Specimen& s = Spec(c, 0);
    QCOMPARE(s.NMeasurements, std::int64_t{3});
    QCOMPARE(s.NumData, std::int64_t{101});
    QVERIFY(std::abs(s.DataOriginal(45) - 0.25) < 1e-3);  // the mean of 0.5, 0.25 and 0
    QVERIFY(std::abs(s.DataMax(45) - 0.5) < 1e-3);        // per-reading transmittances
    QVERIFY(WinDifference::Existing() == nullptr);
    // A silent instrument: the deadline's message, nothing counted, the window usable.
    silent = true;
    const auto shown = dialogs_->messages.size();
    w->BtnMeasure_Action();
    QCOMPARE(dialogs_->messages.size(), shown + 1);
    QCOMPARE(w->walk.cursample, std::int64_t{1});
    silent = false;
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!App::InstrumentConnected);  // closing released the PR
    PR655::SerConPR.reset();
  }

  // Another chart opened with a reading of a patch in hand (one of three):
  // that reading is dropped, so the new chart's first patch is stored from its
  // own three readings only; the count per patch, Start/Stop and the timer go on.
  void anotherChartDropsTheReadingsInHand_data() {
    QTest::addColumn<bool>("started");
    QTest::newRow("stopped, read with Measure") << false;
    QTest::newRow("started") << true;
  }
  void anotherChartDropsTheReadingsInHand() {
    QFETCH(bool, started);
    int accessory = 0;
    double level = 0.88;
    bool silent = false;
    PR655::SerConPR = std::make_unique<MeasureTest::ScriptedPort>(MeasureTest::PRAnswers(accessory, level, silent));
    PR655::praccname = {"MS-75"};
    WinCollection* c = Collection();
    App::Instrument = "PR-670";
    App::InstrumentConnected = true;
    WinMeasChartTrans* w = Open(3);
    QVERIFY(PR655::PR655_Calibrate_Trans());  // the light box reads 0.88
    AnotherChartStartsAfresh(w, c, level, started);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PR655::SerConPR.reset();
  }

  void spectrolinoFamilyOnTheTimerAndMeasure() {
    bool waiting = false;
    Spectrolino::SerConLino = std::make_unique<MeasureTest::ScriptedPort>(MeasureTest::LinoAnswers(waiting, 0.3));
    WinCollection* c = Collection();
    App::Instrument = "SpectroScan";
    App::InstrumentConnected = true;
    WinMeasChartTrans* w = Open(2);
    w->Timer1_Action();  // nothing waiting: silent
    QVERIFY(dialogs_->messages.isEmpty());
    waiting = true;
    w->BtnMeasure_Action();  // measured, but no light-box reference yet
    QCOMPARE(dialogs_->messages.last(),
             QStringLiteral("Calibrate the instrument on the light box before measuring transmissive specimens."));
    QCOMPARE(c->gnspec, std::int64_t{0});
    MeasureTest::SetLightBox(0.6, 0.01);
    w->Timer1_Action();  // the timer reads what its own button measured
    QCOMPARE(c->gnspec, std::int64_t{1});
    QCOMPARE(Spec(c, 0).DataOriginal(10), 0.5);
    QCOMPARE(Spec(c, 0).DataEnd, std::int64_t{730});
    QVERIFY(w->Timer1->isActive());
    Spectrolino::SerConLino.reset();
  }
};

QTEST_MAIN(WinMeasChartTransTest)
#include "win_meas_chart_trans_qtest.moc"
