// The reflective chart measurement window driven through its handlers against
// the stand-in libraries and the serial simulators.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTemporaryDir>
#include <QtTest>
#include <array>
#include <cmath>

#include "app/app.h"
#include "app/app_qt.h"
#include "app/window_links.h"
#include "collection/win_collection.h"
#include "collection/win_collection_inspector.h"
#include "colour/specimen.h"
#include "difference/win_difference.h"
#include "instruments/coloreye_xth.h"
#include "instruments/exact_module.h"
#include "instruments/fd7_module.h"
#include "instruments/i1pro_module.h"
#include "instruments/instrument_session.h"
#include "instruments/instruments_support.h"
#include "instruments/measurement_windows.h"
#include "instruments/win_instrument.h"
#include "instruments/pr655.h"
#include "instruments/spectrolino.h"
#include "instruments/tick_clock.h"
#include "lighting/win_lighting.h"
#include "measure/measure_support.h"
#include "measure/win_meas_chart_refl.h"
#include "platform/note_player.h"
#include "platform/recording_dialogs.h"

using MeasureTest::gBeeps;

namespace {

// Builds a chart in memory, 20 units wide and 16 high. Patches are 3 units square and start 4
// units apart, so patch 0 spans 1 to 4 and patch 4 spans 17 to 20; from the sixth patch on they
// lie beyond xmax, which a chart of 30 uses on purpose to put patches off the canvas. Chart(0)
// gives a chart with no patches, the case TakeChart must refuse.
ChartWalk::Chart Chart(int n) {
  ChartWalk::Chart c;
  c.name = "Test chart";
  c.xmax = 20;
  c.ymax = 16;
  for (int i = 0; i < n; ++i)
    c.patches.push_back({"A" + std::to_string(i + 1), "Matte", 1.0 + 4 * i, 1, 3, 3});
  return c;
}

// A reflective chart file: the keyword lines given, a count, then the rows.
QByteArray ChartText(const char* keywords, const char* count, int rows, const char* after = "") {
  // The rows written and the count announced are independent, so a test can make them disagree. An
  // empty count leaves the NUMBER_OF_SETS line out altogether, and the text in after follows
  // END_DATA, where a late count or a second block of rows can be put.
  QByteArray t = "Quorvel 5 Chart\r\nCHART_TYPE\t\"Reflective\"\r\n";
  t += keywords;
  t += "#\r\nBEGIN_DATA_FORMAT\r\nID\tSURFACE\tPATCH_LEFT\tPATCH_TOP\tPATCH_WIDTH\tPATCH_HEIGHT\r\n"
       "END_DATA_FORMAT\r\n#\r\n";
  if (count[0] != 0) t += QByteArray("NUMBER_OF_SETS\t") + count + "\r\n";
  t += "BEGIN_DATA\r\n";
  // Row i starts at 1 + 3 * i, so the second row is R2 with left 4. The width is written "2,5"
  // with a comma, to have the reader take it as 2.5.
  for (int i = 0; i < rows; ++i)
    t += "\"R" + QByteArray::number(i + 1) + "\"\t\"Gloss\"\t" + QByteArray::number(1 + 3 * i) + "\t2\t2,5\t2\r\n";
  t += "END_DATA\r\n";
  t += after;
  return t;
}

}  // namespace

// Each test names an instrument in the App globals, opens the window and calls its handlers
// directly, so a timer tick happens exactly where the test asks for it. What comes out is read
// from the collection window, the walk, the recorded dialogs and the beep count. QtTest runs init
// and cleanup around every test function and every data row.
class WinMeasChartReflTest : public MeasureTest::WindowTest {
  Q_OBJECT

  WinMeasChartRefl* Open(int patches = 3) {
    // The window is a single shared instance, and cleanup has to destroy it for the next test to
    // see a new one. Audio is on in a new window, so it is switched off here and a test that wants
    // the notes turns it on again. With patches at 0 the window stays without a chart.
    WinMeasChartRefl* w = WinMeasChartRefl::Instance();
    w->ChkAudio->setChecked(false);
    if (patches > 0) w->TakeChart(Chart(patches));
    return w;
  }

  // The condition does two jobs: it picks the measurement mode of the device and becomes
  // App::InstrumentIlluminant. Only the exact text "M0+M1+M2" selects the dual mode; "A" and other
  // texts get the single reflectance spot.
  void ConnectI1(const char* condition = "A") {
    QVERIFY(MeasureTest::OpenSimulatedI1());
    const bool dual = std::string(condition) == "M0+M1+M2";
    I1ProModule::I1SetOption(App::i1Device, "MeasurementMode", dual ? "DualReflectanceSpot" : "ReflectanceSpot");
    QCOMPARE(I1ProModule::I1Calibrate(App::i1Device), std::int64_t{0});
    App::Instrument = "i1Pro";
    App::InstrumentIlluminant = condition;
    App::InstrumentConnected = true;
  }

  // A press only sets the state of the simulated button. The reading is taken by the next
  // Timer1_Action that finds it.
  static void Press() { I1ProModule::I1SetGlobalOption("SimPressButton", "1"); }

 private slots:
  void initTestCase() { InitProgram(); }
  void init() { InitWindowTest("45/0", "A", 3); }

  // Runs after a failed test too, so it looks windows up with Existing() instead of Instance(),
  // which would build one only to close it.
  void cleanup() {
    if (WinMeasChartRefl* w = WinMeasChartRefl::Existing()) {
      // Closing the window with an instrument named can act on that instrument, as the PR-655 test
      // shows when its port gets closed. The name is emptied first so that the close at the end of
      // a test has no instrument to release.
      App::Instrument.clear();
      w->close();
      // A deferred delete normally waits for the event loop, which does not run between these
      // lines. Sending it by hand destroys the closed window now, so the next Instance() starts
      // from default settings.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (WinLighting* l = WinLighting::Existing()) l->close();
    CloseWindows();
  }

  // Uses Instance() and not Open(), because Open() would switch the audio box off and load a
  // chart, and the first checks are about the untouched window.
  void formOpeningAndCharts() {
    QVERIFY(MeasurementWindows::Registered("WinMeasChartRefl"));
    WinMeasChartRefl* w = WinMeasChartRefl::Instance();
    QCOMPARE(WindowLinks::WinMeasChart(3), static_cast<QWidget*>(w));
    QCOMPARE(w->windowTitle(), QStringLiteral("Measure Reflective Chart Patches Individually"));
    QCOMPARE(w->size(), QSize(845, 560));
    QCOMPARE(w->CanChart->size(), QSize(480, 480));
    QVERIFY(!w->BtnStartStop->isEnabled() && !w->BtnMeasure->isEnabled());
    QVERIFY(w->BtnMeasure->isDefault());
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measuring 1 of 1"));
    QCOMPARE(w->CmbBacking->currentText(), QStringLiteral("White"));
    QCOMPARE(w->PopRouteDiff->currentText(), QStringLiteral("Test"));
    QVERIFY(w->CheckBox1->isChecked() && !w->CheckBox1->isEnabled() && w->ChkAudio->isChecked());
    QCOMPARE(w->FldProdDate->text(), QStringLiteral("YYYY-MM-DD"));
    QCOMPARE(w->Timer1->interval(), 1000);

    // A file without patches is refused and nothing changes.
    QVERIFY(!w->TakeChart(Chart(0)));
    QCOMPARE(dialogs_->messages.last(), QStringLiteral("Error, the chart file holds no patches."));
    QVERIFY(!w->BtnStartStop->isEnabled());
    QVERIFY(w->TakeChart(Chart(30)));
    QVERIFY(w->BtnStartStop->isEnabled() && w->BtnMeasure->isEnabled());
    QCOMPARE(w->TxtInstructions->text(), QStringLiteral("Measure patch: A1"));
    // Refusing an empty chart is tested twice: first with nothing loaded, where the buttons must
    // stay off, and here with 30 patches loaded, which must survive.
    QVERIFY(!w->TakeChart(Chart(0)));
    QCOMPARE(w->walk.npatches(), std::int64_t{30});
    // A second, smaller chart replaces it whole.
    w->walk.pindex = 7;
    // The index was moved to 7 beforehand, so finding it at 0 shows that taking a chart restarts
    // the walk. The colour list must shrink from 30 to 24 with the patches, or it would hold
    // colours of the chart that was replaced.
    QVERIFY(w->TakeChart(Chart(24)));
    QCOMPARE(w->walk.npatches(), std::int64_t{24});
    QCOMPARE(w->walk.prgb.size(), std::size_t{24});
    QCOMPARE(w->walk.pindex, std::int64_t{0});
    // The drawing of the chart: one full paint, nothing outside the canvas.
    const QImage shot = w->CanChart->grab().toImage();
    QCOMPARE(shot.pixelColor(0, 0), QColor(Qt::black));          // the chart's border
    // The 480 pixel canvas shows 20 chart units at 479 / 20 = 23.95 pixels each. The point is
    // about x 61, y 47, or 2.6 and 2 in chart units, well within the first patch, which spans 1 to
    // 4 both ways.
    QCOMPARE(shot.pixelColor(3 * 23.95 - 10, 2 * 23.95), QColor(Qt::white));  // inside the first patch
  }

  void chartFilesOpenAsTheirRows() {
    QTemporaryDir dir;
    // Writes the text to the temporary folder and returns its path. The QFile is closed when the
    // lambda returns, so the window reads a complete file. Opening for writing truncates, which
    // lets the test use the name short.txt twice with different contents.
    auto file = [&dir](const char* name, const QByteArray& text) {
      const QString path = dir.filePath(QString::fromLatin1(name));
      QFile f(path);
      f.open(QIODevice::WriteOnly);
      f.write(text);
      return path;
    };
    const char* keys =
        "CHART_NAME\t\"ColorChecker\"\r\nCHART_WIDTH\t20\r\nCHART_HEIGHT\t16\r\nMANUFACTURER\t\"X\"\r\n"
        "MATERIAL\t\"Card\"\r\n";
    // Starts without a chart, so that the cancelled dialog can be seen to leave zero patches and
    // both buttons off.
    WinMeasChartRefl* w = Open(0);
    // Through the open dialog; a cancelled dialog changes nothing and says nothing.
    dialogs_->openAnswers.push_back(QString());
    // The empty string queued as the answer plays the part of Cancel. A queued path, as used
    // further down, plays a chosen file.
    w->BtnOpenChart_Action();
    QVERIFY(dialogs_->openAnswers.empty());  // the dialog was asked
    QCOMPARE(dialogs_->messages, QStringList{});
    QVERIFY(!w->BtnStartStop->isEnabled() && !w->BtnMeasure->isEnabled());
    QCOMPARE(w->walk.npatches(), std::int64_t{0});
    dialogs_->messages.clear();
    dialogs_->openAnswers.push_back(file("full.txt", ChartText(keys, "4", 4)));
    w->BtnOpenChart_Action();
    QCOMPARE(w->walk.npatches(), std::int64_t{4});
    QCOMPARE(w->TxtChartName->text(), QStringLiteral("ColorChecker"));
    QCOMPARE(w->FldManufacturer->text(), QStringLiteral("X"));
    QCOMPARE(w->FldMaterial->text(), QStringLiteral("Card"));
    QCOMPARE(w->TxtInstructions->text(), QStringLiteral("Measure patch: R1"));
    // The second row was written with left 1 + 3 * 1 = 4.
    QCOMPARE(w->walk.chart().patches[1].left, 4.0);
    QCOMPARE(w->walk.chart().patches[1].width, 2.5);  // "," read as the decimal point
    QCOMPARE(w->walk.chart().patches[1].surface, std::string("Gloss"));
    QVERIFY(w->BtnStartStop->isEnabled() && w->BtnMeasure->isEnabled());

    // A block shorter than its count is a damaged file: refused with the line
    // named, and the chart on show stays.
    QVERIFY(!w->ChartOpenFile(file("short.txt", ChartText("", "30", 3))));
    QVERIFY(dialogs_->messages.last().startsWith(QStringLiteral("Error, the Quorvel chart file is damaged\n\n"
                                                                "short.txt, line ")));
    QVERIFY(dialogs_->messages.last().endsWith(
        QStringLiteral(": NUMBER_OF_SETS announces 30 patches, but END_DATA comes after 3.")));
    QCOMPARE(w->walk.npatches(), std::int64_t{4});
    // Without a name the earlier one stays.
    QVERIFY(w->ChartOpenFile(file("short.txt", ChartText("", "3", 3))));
    QCOMPARE(w->walk.npatches(), std::int64_t{3});
    QCOMPARE(w->TxtChartName->text(), QStringLiteral("ColorChecker"));
    // This file gives no CHART_WIDTH either, and the chart keeps the width of 20 that full.txt
    // set.
    QCOMPARE(w->walk.chart().xmax, 20.0);
    // A count after the rows sizes nothing, and a second count cannot raise it.
    const int shown = dialogs_->messages.size();
    // Five rows are present but no count stands before them, so the reader ends up with no patches
    // and the file is refused as empty. The message count is compared to make sure that one
    // refusal gives exactly one message.
    QVERIFY(!w->ChartOpenFile(file("late.txt", ChartText(keys, "", 5, "NUMBER_OF_SETS\t5\r\n"))));
    QCOMPARE(dialogs_->messages.size(), shown + 1);
    QCOMPARE(dialogs_->messages.last(), QStringLiteral("Error, the chart file holds no patches."));
    QCOMPARE(w->walk.npatches(), std::int64_t{3});  // the chart on show stays
    // The later count of 900 comes after a block that was already complete with two rows. Both the
    // patches and their colour list must stay at 2.
    QVERIFY(w->ChartOpenFile(file("twice.txt", ChartText(keys, "2", 2, "NUMBER_OF_SETS\t900\r\n"))));
    QCOMPARE(w->walk.npatches(), std::int64_t{2});
    QCOMPARE(w->walk.prgb.size(), std::size_t{2});
    // Other files are refused with the reader's message and change nothing.
    QVERIFY(!w->ChartOpenFile(file("trans.txt", ChartText(keys, "2", 2).replace("Reflective", "Transmissive"))));
    QCOMPARE(dialogs_->messages.last(), QStringLiteral("Error, not a reflective chart file"));
    QVERIFY(!w->ChartOpenFile(file("none.txt", "Quorvel 4 Chart\r\n")));
    QCOMPARE(dialogs_->messages.last(), QStringLiteral("Error, not a recognized Quorvel chart file"));
    QVERIFY(!w->ChartOpenFile(dir.filePath(QStringLiteral("missing.txt"))));
    QCOMPARE(dialogs_->messages.last(), QStringLiteral("Error, unable to open chart file."));
    QCOMPARE(w->walk.npatches(), std::int64_t{2});

    // A file of two row blocks: the chart is the second block's patches,
    // walked from its first; the first block's are neither walked nor drawn.
    QVERIFY(w->ChartOpenFile(file("blocks.txt", ChartText(keys, "2", 2,
                                                          "BEGIN_DATA\r\n\"S1\"\t\"Matte\"\t10\t8\t2\t2\r\n"
                                                          "\"S2\"\t\"Matte\"\t14\t8\t2\t2\r\nEND_DATA\r\n"))));
    QCOMPARE(w->walk.npatches(), std::int64_t{2});
    QCOMPARE(w->TxtInstructions->text(), QStringLiteral("Measure patch: S1"));
    QCOMPARE(w->walk.chart().patches[0].left, 10.0);
    // The scale is taken from the same Layout calculation for the present canvas size, so the test
    // points are given in chart units. S1 spans 10 to 12 across and 8 to 10 down, which puts (11,
    // 9) at its centre; (2, 3) would lie inside R1, at 1 to 3.5 across and 2 to 4 down.
    const double scale = ChartWalk::Layout(w->walk.chart(), w->CanChart->width(), w->CanChart->height()).scale;
    const QImage shot = w->CanChart->grab().toImage();
    QCOMPARE(shot.pixelColor(qRound(11 * scale), qRound(9 * scale)), QColor(Qt::white));  // inside S1
    QVERIFY(shot.pixelColor(qRound(2 * scale), qRound(3 * scale)) != QColor(Qt::white));  // where R1 was
  }

  // The count field corrects itself as soon as its text is set, so what is read back is already
  // the accepted value. Text that is no number and values below 1 become 1, and a fraction is cut
  // off, so 2.9 gives 2.
  void repeatCountAndProductionDate() {
    WinMeasChartRefl* w = Open();
    struct Case {
      const char* typed;
      const char* shown;
    } cases[] = {{"abc", "1"}, {"0", "1"}, {"-4", "1"}, {"2.9", "2"}, {"150", "150"}};
    for (const Case& c : cases) {
      w->FldNMeasure->setText(QString::fromLatin1(c.typed));
      QCOMPARE(w->FldNMeasure->text(), QString::fromLatin1(c.shown));
      QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measure 1 of ") + QString::fromLatin1(c.shown));
    }
    QCOMPARE(w->walk.nsamples, std::int64_t{150});
    // A typed count may go above 99, but the arrows work within 1 to 99: Up from 150 lands on 99,
    // and Down from 1 stays at 1.
    w->UpDnNMeasure_Up();
    QCOMPARE(w->FldNMeasure->text(), QStringLiteral("99"));
    w->FldNMeasure->setText(QStringLiteral("1"));
    w->UpDnNMeasure_Down();
    QCOMPARE(w->FldNMeasure->text(), QStringLiteral("1"));
    w->FldProdDate_GotFocus();
    w->FldProdDate->setText(QStringLiteral("2019-5-3"));
    // Leaving the field rewrites the date with two-digit month and day, so 2019-5-3 becomes
    // 2019-05-03.
    w->FldProdDate_LostFocus();
    QCOMPARE(w->FldProdDate->text(), QStringLiteral("2019-05-03"));
    // Entering and leaving without typing brings the placeholder back, even though the field held
    // a valid date before.
    w->FldProdDate_GotFocus();
    w->FldProdDate_LostFocus();
    QCOMPARE(w->FldProdDate->text(), QStringLiteral("YYYY-MM-DD"));
  }

  // The reading traced from the i1Pro's button to the collection window.
  void i1ProTwoReadingsPerPatchToTheDifferenceWindow() {
    // The collection window is opened before any reading, because the reading that completes a
    // patch is refused without one.
    WinCollection* c = Collection();
    ConnectI1();
    WinMeasChartRefl* w = Open();
    RecordingNotePlayer notes;
    w->ChkAudio->setChecked(true);
    w->FldNMeasure->setText(QStringLiteral("2"));
    w->ChkDifference->setChecked(true);
    w->BtnStartStop_Action();
    QCOMPARE(w->BtnStartStop->text(), QStringLiteral("Stop"));
    QVERIFY(w->Timer1->isActive());
    w->Timer1_Action();  // no press: nothing
    QCOMPARE(w->walk.cursample, std::int64_t{1});
    Press();
    w->Timer1_Action();
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measure 2 of 2"));
    // The count is locked while a patch is partly read, since changing it then would alter how
    // many readings the patch still needs. It is released again once the specimen is stored.
    QVERIFY(!w->FldNMeasure->isEnabled() && !w->UpDnNMeasure->isEnabled());
    // The first of two readings is held by the walk only. The collection gets a specimen when the
    // second one completes the patch.
    QCOMPARE(c->gnspec, std::int64_t{0});
    QVERIFY(c->EnableSaveAs);
    Press();
    w->Timer1_Action();
    QCOMPARE(c->gnspec, std::int64_t{1});
    const Specimen& s = Spec(c, 0);
    QCOMPARE(s.Id1, std::string("A1"));
    QCOMPARE(s.Surface, std::string("Matte"));
    QCOMPARE(s.NMeasurements, std::int64_t{2});
    QCOMPARE(s.InstrSerNum, std::string("SN-1"));
    QCOMPARE(s.Backing, std::string("White"));
    QVERIFY(s.DataOriginal(10) > 0.8 && s.DataOriginal(10) < 0.95);  // the stand-in's white tile
    // The new specimen is the last in the list and the only one selected, and its colour goes into
    // the walk at the index of the patch just measured, not at that of the next one.
    QCOMPARE(c->LstId.SelCount(), std::int64_t{1});
    QVERIFY(c->LstId.Selected(c->LstId.LastIndex()));
    QVERIFY(w->walk.prgb[0] == s.SpecColor);
    QCOMPARE(w->walk.pindex, std::int64_t{1});
    QCOMPARE(w->TxtInstructions->text(), QStringLiteral("Measure patch: A2"));
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measure 1 of 2"));
    QVERIFY(w->FldNMeasure->isEnabled());
    QCOMPARE(QString::fromStdString(s.AcquireDate), w->TxtAcquireDate->text());
    QVERIFY(c->ListModified);
    WinDifference* d = WinDifference::Existing();
    QVERIFY(d && d->isVisible());
    // The routing choice was left on "Test", so the specimen goes to the test list of the
    // difference window.
    QCOMPARE(d->LstTest.RowCount(), std::int64_t{1});
    QCOMPARE(d->LstTest.Cell(0, 1), std::string("A1"));
    QVERIFY(w->Timer1->isActive());
    // Pairs of note and velocity, where velocity 0 releases the note: 90 is struck and released,
    // then 72. Four entries in all also show that the tick without a press made no sound.
    const int expected[][2] = {{90, 127}, {90, 0}, {72, 127}, {72, 0}};
    QCOMPARE(notes.notes.size(), std::size_t{4});
    for (std::size_t i = 0; i < 4; ++i) {
      QCOMPARE(notes.notes[i].note, expected[i][0]);
      QCOMPARE(notes.notes[i].velocity, expected[i][1]);
    }
  }

  void i1ProMeasureBeforeStartFailedFetchAndTheChartsEnd() {
    WinCollection* c = Collection();
    ConnectI1();
    WinMeasChartRefl* w = Open(2);
    w->FldNMeasure->setText(QStringLiteral("2"));
    w->BtnMeasure_Action();  // while stopped: counted, the timer polls, "Start" shown
    QCOMPARE(w->walk.cursample, std::int64_t{2});
    QVERIFY(w->Timer1->isActive());
    QCOMPARE(w->BtnStartStop->text(), QStringLiteral("Start"));
    w->BtnStartStop_Action();  // Start drops the reading taken before it
    QCOMPARE(w->walk.cursample, std::int64_t{1});
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measuring 1 of 2"));
    QVERIFY(w->FldNMeasure->isEnabled());

    // A failed fetch is no reading: one beep, nothing counted.
    w->BtnMeasure_Action();
    I1ProModule::I1SetGlobalOption("SimFault", "I1_GetSpectrum=14@1");
    // The first reading of this patch stays in hand across the failure, so cursample remains 2 and
    // a single further good reading completes the patch.
    w->BtnMeasure_Action();
    QCOMPARE(gBeeps, 1);
    QCOMPARE(w->walk.cursample, std::int64_t{2});
    QCOMPARE(c->gnspec, std::int64_t{0});
    w->BtnMeasure_Action();
    QCOMPARE(c->gnspec, std::int64_t{1});
    QVERIFY(Spec(c, 0).DataMin(5) > 0.5);  // no zeros were counted

    // The last patch ends the walk: the timer stops and nothing more is read.
    w->BtnMeasure_Action();
    w->BtnMeasure_Action();
    QCOMPARE(c->gnspec, std::int64_t{2});
    QVERIFY(w->walk.Done());
    QCOMPARE(w->TxtInstructions->text(), QStringLiteral("Measure patch: "));
    QVERIFY(!w->Timer1->isActive());
    QCOMPARE(w->BtnStartStop->text(), QStringLiteral("Start"));
    QVERIFY(!w->BtnStartStop->isEnabled() && !w->BtnMeasure->isEnabled());
    // A press and a click on Measure after the last patch must both be ignored. The handlers are
    // called directly, so the disabled buttons do not stand in the way and the handlers themselves
    // have to refuse.
    Press();
    w->Timer1_Action();
    w->BtnMeasure_Action();
    QCOMPARE(c->gnspec, std::int64_t{2});
    QCOMPARE(w->walk.cursample, std::int64_t{1});
    // Opening a chart starts the walk again.
    QVERIFY(w->TakeChart(Chart(1)));
    QVERIFY(w->BtnStartStop->isEnabled() && w->BtnMeasure->isEnabled());
  }

  // One reading gives three specimens, one per condition, with the condition added to the patch
  // name. They share one acquire date, and together they count as a single step of the walk.
  void i1ProThreeConditionsPerPatch() {
    WinCollection* c = Collection();
    ConnectI1("M0+M1+M2");
    WinMeasChartRefl* w = Open();
    w->ChkLighting->setChecked(true);
    w->ChkDifference->setChecked(true);
    // Index 0 routes to the reference list, where the default choice goes to the test list.
    w->PopRouteDiff->setCurrentIndex(0);
    w->BtnMeasure_Action();
    QCOMPARE(c->gnspec, std::int64_t{3});
    const char* ids[] = {"A1 M0", "A1 M1", "A1 M2"};
    const char* conditions[] = {"M0 (Illum. A)", "M1 (D50)", "M2 (UV Cut)"};
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(Spec(c, i).Id1, std::string(ids[i]));
      QCOMPARE(Spec(c, i).InstrIlluminant, std::string(conditions[i]));
      QCOMPARE(Spec(c, i).AcquireDate, Spec(c, 0).AcquireDate);
    }
    // The first two values of the UV Cut condition are zero, while M0 has a real value in the same
    // place.
    QCOMPARE(Spec(c, 2).DataOriginal(0), 0.0);
    QCOMPARE(Spec(c, 2).DataOriginal(1), 0.0);
    QVERIFY(Spec(c, 0).DataOriginal(0) > 0.0);
    QCOMPARE(c->LstId.SelCount(), std::int64_t{1});
    // Of the three specimens only the last, M2, is selected, and its colour is the one drawn for
    // the patch.
    QVERIFY(c->LstId.Selected(2));
    QVERIFY(w->walk.prgb[0] == Spec(c, 2).SpecColor);
    QCOMPARE(w->walk.pindex, std::int64_t{1});
    QCOMPARE(WinLighting::Existing()->TestCount(), std::int64_t{3});
    QCOMPARE(WinDifference::Existing()->LstReference.RowCount(), std::int64_t{3});
    QCOMPARE(WinDifference::Existing()->LstReference.Cell(2, 1), std::string("A1 M2"));
    // A refused condition refuses the whole reading.
    I1ProModule::I1SetGlobalOption("SimFault", "I1_GetSpectrum=14@2");
    // The count is raised to 2 so that the check can tell the cases apart: a counted reading would
    // now show cursample 2, whereas with a count of 1 it returns to 1 in any case.
    w->FldNMeasure->setText(QStringLiteral("2"));
    w->BtnMeasure_Action();
    QCOMPARE(gBeeps, 1);
    QCOMPARE(w->walk.cursample, std::int64_t{1});
  }

  void eXactResultSetAndTheWalk() {
    WinCollection* c = Collection();
    QVERIFY(InstrumentSession::ConnectEXact().ok);
    App::Instrument = "eXact";
    App::InstrumentConnected = true;
    App::InstrumentIlluminant = "A";
    App::InstrumentFilter = "D65";  // no result set: nothing taken
    WinMeasChartRefl* w = Open();
    w->BtnStartStop_Action();
    // Measured once, but looked for twice. The tick with the unsuitable filter takes nothing and
    // leaves the result waiting, so the tick after the filter is changed picks up the same
    // measurement.
    eXactModule::eXact_Execute("SIM MEASURE");
    w->Timer1_Action();
    QCOMPARE(c->gnspec, std::int64_t{0});
    App::InstrumentFilter = "Polarizer";
    w->Timer1_Action();
    QCOMPARE(c->gnspec, std::int64_t{1});
    QCOMPARE(Spec(c, 0).NumData, std::int64_t{31});
    QCOMPARE(Spec(c, 0).DataStart, std::int64_t{400});
    QVERIFY(Spec(c, 0).DataOriginal(15) > 0.8 && Spec(c, 0).DataOriginal(15) < 0.95);
    QCOMPARE(w->walk.pindex, std::int64_t{1});  // the eXact walk moves on too
    // The condition is looked up at each reading, so it can change between patches. This reading
    // adds three specimens at indexes 1 to 3, and the walk goes on by one patch.
    App::InstrumentIlluminant = "M0+M2+M3";
    eXactModule::eXact_Execute("SIM MEASURE");
    w->Timer1_Action();
    QCOMPARE(c->gnspec, std::int64_t{4});
    QCOMPARE(Spec(c, 1).Id1, std::string("A2 M0"));
    QCOMPARE(Spec(c, 3).Id1, std::string("A2 M3"));
    QCOMPARE(Spec(c, 2).InstrIlluminant, std::string("M2 (UV Cut)"));
    QCOMPARE(w->walk.pindex, std::int64_t{2});
  }

  // Three outcomes are kept apart: no press is silent, a failed spectrum read gives a beep and the
  // timer goes on, and a button status that cannot be read gives a message and stops the timer.
  void fd7PressesAndRefusals() {
    WinCollection* c = Collection();
    QVERIFY(InstrumentSession::ConnectFD7().ok);
    QCOMPARE(FD7Module::FD_DoCalibration(FD7Module::FDDevice, 37), std::int64_t{0});
    App::Instrument = "FD-7";
    App::InstrumentConnected = true;
    WinMeasChartRefl* w = Open();
    w->BtnStartStop_Action();
    w->Timer1_Action();  // no press: silent
    QCOMPARE(gBeeps, 0);
    QCOMPARE(w->walk.cursample, std::int64_t{1});
    QVERIFY(w->Timer1->isActive());
    std::int64_t press = 1, fail = 5;
    FD7Module::FD_SetProperty(nullptr, 1108, fail);  // the spectrum read fails
    FD7Module::FD_SetProperty(nullptr, 1005, press);
    w->Timer1_Action();
    QCOMPARE(gBeeps, 1);
    QCOMPARE(c->gnspec, std::int64_t{0});
    QCOMPARE(w->walk.cursample, std::int64_t{1});
    std::int64_t ok = 0;
    // The simulated error stays in force until it is set back to 0, so it is cleared before the
    // next press.
    FD7Module::FD_SetProperty(nullptr, 1108, ok);
    FD7Module::FD_SetProperty(nullptr, 1005, press);
    w->Timer1_Action();
    QCOMPARE(c->gnspec, std::int64_t{1});
    QCOMPARE(Spec(c, 0).InstrSerNum, std::string());
    QCOMPARE(Spec(c, 0).DataEnd, std::int64_t{730});
    // A button status the library cannot give is no "nobody pressed": the
    // reading ends with a message and the timer stops, where looking on
    // would wait on a dead device.
    std::int64_t refused = 9;
    FD7Module::FD_SetProperty(nullptr, 1105, refused);
    FD7Module::FD_SetProperty(nullptr, 1005, press);
    dialogs_->messages.clear();
    w->Timer1_Action();
    QCOMPARE(dialogs_->messages, QStringList{QStringLiteral("The FD-7 could not report its button (error 9).")});
    QVERIFY(!w->Timer1->isActive());
    QCOMPARE(c->gnspec, std::int64_t{1});
    // Clears the refused status so that later use of the library in this process does not meet it.
    FD7Module::FD_SetProperty(nullptr, 1105, ok);
  }

  void spectrolinoPollsAndMeasures() {
    bool waiting = false;
    // The scripted port looks at the variable waiting each time it is asked, so changing the local
    // further down changes how the instrument answers. The 0.5 is the reflectance it reports.
    Spectrolino::SerConLino = std::make_unique<MeasureTest::ScriptedPort>(MeasureTest::LinoAnswers(waiting, 0.5));
    WinCollection* c = Collection();
    App::Instrument = "Spectrolino";
    App::InstrumentConnected = true;
    App::InstrumentFilter = "UV-Cut";
    WinMeasChartRefl* w = Open();
    w->ChkLighting->setChecked(true);
    w->ChkDifference->setChecked(true);
    // The windows may or may not exist at this point, so their counts are noted now and compared
    // at the end, with a missing window counted as zero.
    const std::int64_t lit = WinLighting::Existing() ? WinLighting::Existing()->TestCount() : 0;
    const std::int64_t tests = WinDifference::Existing() ? WinDifference::Existing()->LstTest.RowCount() : 0;
    w->FldNMeasure->setText(QStringLiteral("2"));
    w->Timer1_Action();  // nothing waiting leaves everything
    QCOMPARE(w->walk.cursample, std::int64_t{1});
    QCOMPARE(w->TxtMeasureNum->text(), QStringLiteral("Measure 1 of 2"));
    // The tick keeps the timer running although Start was never pressed.
    QVERIFY(w->Timer1->isActive());
    waiting = true;
    w->Timer1_Action();  // a press of the instrument's own button
    QCOMPARE(w->walk.cursample, std::int64_t{2});
    w->BtnMeasure_Action();  // Measure makes it measure, then reads
    QCOMPARE(c->gnspec, std::int64_t{1});
    const Specimen& s = Spec(c, 0);
    QCOMPARE(s.DataOriginal(1), 0.0);
    QCOMPARE(s.DataOriginal(18), 0.5);
    QCOMPARE(s.Id1, std::string("A1"));
    QCOMPARE(s.NumData, std::int64_t{36});
    // The Spectrolino's specimens go to the collection only, whatever the routing boxes say.
    QCOMPARE(WinLighting::Existing() ? WinLighting::Existing()->TestCount() : 0, lit);
    QCOMPARE(WinDifference::Existing() ? WinDifference::Existing()->LstTest.RowCount() : 0, tests);
    // The port answers from a local variable of this test, so it is removed before that variable
    // goes out of scope.
    Spectrolino::SerConLino.reset();
  }

  // The simulated instrument sends over a real port in real time, so this test polls with short
  // waits. The window keeps two pieces of state between ticks: whether the instrument is armed,
  // and the part of a reply received so far.
  void xthArmedRepliesSplitRefusedAndStopped() {
    InstrumentTest::SimulatedPort port{Standin::Protocol::ColorEyeXTH};
    QVERIFY(InstrumentSession::ConnectXTH(port.sim().PortPath()).ok);
    WinCollection* c = Collection();
    App::Instrument = "ColorEye XTH";
    App::InstrumentConnected = true;
    App::InstrumentGeometry = "Sphere-SCI+SCE";
    App::InstrumentAperture = "10 mm";
    WinMeasChartRefl* w = Open();
    // Both geometries at once take no reading: the user is asked to choose.
    w->BtnStartStop_Action();
    QCOMPARE(w->BtnStartStop->text(), QStringLiteral("Start"));
    QVERIFY(dialogs_->messages.last().contains("Sphere-SCE"));
    w->BtnMeasure_Action();
    // One message from Start and one from Measure. The last check of the test expects still 2, so
    // any message caused by a garbled reply would show.
    QCOMPARE(dialogs_->messages.size(), 2);
    QCOMPARE(c->gnspec, std::int64_t{0});

    App::InstrumentGeometry = "Sphere-SCE";
    w->BtnStartStop_Action();
    QVERIFY(ColorEyeXTH::xthtriggered);
    // A reply split over ticks is joined.
    port.sim().SetSplitPauseMs(400);
    port.sim().SetFault(Standin::ReplyFault::Split);
    port.PressButton();
    bool sawHalf = false;
    for (int i = 0; i < 400 && c->gnspec == 0; ++i) {
      w->Timer1_Action();
      if (!ColorEyeXTH::xthbuf.empty()) sawHalf = true;
      InstrumentTiming::Wait(1);
    }
    QVERIFY(sawHalf);
    QCOMPARE(c->gnspec, std::int64_t{1});
    QCOMPARE(Spec(c, 0).Id1, std::string("A1"));
    QCOMPARE(Spec(c, 0).Geometry, std::string("Sphere-SCE"));
    QCOMPARE(Spec(c, 0).NumData, std::int64_t{38});
    QCOMPARE(Spec(c, 0).DataEnd, std::int64_t{750});
    QVERIFY(ColorEyeXTH::xthbuf.empty());
    // Arming again is the work of the tick after a stored reading. It must not store a second
    // specimen.
    w->Timer1_Action();  // armed again for the next specimen
    QVERIFY(ColorEyeXTH::xthtriggered);
    QCOMPARE(c->gnspec, std::int64_t{1});

    // Stop with half a reply: Start begins from nothing.
    port.PressButton();
    // Polls only until the first part has arrived, so that Stop comes in the middle of a reply.
    // Stop must empty the buffer and drop the armed state.
    for (int i = 0; i < 400 && ColorEyeXTH::xthbuf.empty(); ++i) {
      w->Timer1_Action();
      InstrumentTiming::Wait(1);
    }
    QVERIFY(!ColorEyeXTH::xthbuf.empty());
    w->BtnStartStop_Action();  // Stop
    QVERIFY(ColorEyeXTH::xthbuf.empty());
    QVERIFY(!ColorEyeXTH::xthtriggered);
    // The rest of the abandoned reply arrives after the reset; Start drops it.
    InstrumentTiming::Wait(600);
    port.sim().SetFault(Standin::ReplyFault::None);
    w->BtnStartStop_Action();  // Start arms afresh
    QVERIFY(ColorEyeXTH::xthtriggered);
    port.PressButton();
    for (int i = 0; i < 400 && c->gnspec == 1; ++i) {
      w->Timer1_Action();
      InstrumentTiming::Wait(1);
    }
    QCOMPARE(c->gnspec, std::int64_t{2});
    QCOMPARE(Spec(c, 1).Id1, std::string("A2"));
    QVERIFY(dialogs_->messages.size() == 2);  // nothing garbled on the way
    // Disconnects while the simulated port still exists, since port is a local that ends with the
    // test.
    ColorEyeXTH::ColorEyeXTH_Disconnect();
  }

  void prReferenceDeadlineAndClosing() {
    WinInstrument* instrument = WinInstrument::Instance();  // open first, as when measuring
    int accessory = 0;
    double level = 0.88;
    bool silent = false;
    // The scripted instrument follows accessory, level and silent as they change, so the test
    // mounts another lens, puts another sample under it or makes it stop answering by assigning to
    // these locals.
    PR655::SerConPR = std::make_unique<MeasureTest::ScriptedPort>(MeasureTest::PRAnswers(accessory, level, silent));
    // The accessory number is an index into this list: 0 is the MS-75 that reflective readings
    // need, and 1 is the lens that must be refused.
    PR655::praccname = {"MS-75", "CR-655"};
    App::RelSpecimen = std::make_shared<Specimen>();
    App::RelSpecDefined = false;
    App::PR_RefSpecDefined = false;
    App::LightThreshold = 0.08;
    WinCollection* c = Collection();
    App::Instrument = "PR-655";
    App::InstrumentConnected = true;
    WinMeasChartRefl* w = Open();
    w->BtnMeasure_Action();  // no white reference yet
    QCOMPARE(c->gnspec, std::int64_t{0});
    QVERIFY(dialogs_->messages.last().contains("white tile"));
    QVERIFY(PR655::PR655_Calibrate_Refl());  // the white tile reads 0.88
    level = 0.18;
    w->BtnMeasure_Action();
    QCOMPARE(c->gnspec, std::int64_t{1});
    const Specimen& s = Spec(c, 0);
    QCOMPARE(s.NumData, std::int64_t{101});
    QCOMPARE(s.DataInc, std::int64_t{4});
    // With 101 values in steps of 4 ending at 780, the spectrum starts at 780 - 100 * 4 = 380.
    QCOMPARE(s.DataEnd, std::int64_t{780});
    QCOMPARE(s.InstrSerNum, std::string());
    // Reflectance is the sample's reading divided by that of the white tile: 0.18 / 0.88 is about
    // 0.2045.
    QVERIFY(std::abs(s.DataOriginal(45) - 0.18 / 0.88) < 1e-3);
    QVERIFY(!w->Timer1->isActive());  // the PR reading leaves the timer alone
    // Another lens: refused with its message, nothing counted.
    accessory = 1;
    w->BtnMeasure_Action();
    QCOMPARE(dialogs_->messages.last(),
             QStringLiteral("The MS-75 lens must be mounted and selected for reflective measurements."));
    QCOMPARE(w->walk.pindex, std::int64_t{1});
    accessory = 0;
    // A silent instrument: the deadline's message, nothing counted, the window usable.
    silent = true;
    const auto shown = dialogs_->messages.size();
    w->BtnMeasure_Action();
    QCOMPARE(dialogs_->messages.size(), shown + 1);
    QCOMPARE(c->gnspec, std::int64_t{1});
    QCOMPARE(w->walk.pindex, std::int64_t{1});
    silent = false;
    w->BtnMeasure_Action();
    QCOMPARE(c->gnspec, std::int64_t{2});
    // Closing releases the PR: its port is closed, it is no longer connected,
    // and the instrument window offers to connect again.
    instrument->BtnConnect()->setText(QStringLiteral("Disconnect"));
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!PR655::SerConPR->IsOpen());
    QVERIFY(!App::InstrumentConnected);
    QCOMPARE(instrument->BtnConnect()->text(), QStringLiteral("Connect"));
    QVERIFY(!instrument->BtnCalibrate()->isEnabled());
    PR655::SerConPR.reset();
    instrument->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Another chart opened with a reading of a patch in hand (one of three):
  // that reading is dropped, so the new chart's first patch is stored from its
  // own three readings only; the count per patch, Start/Stop and the timer go on.
  void anotherChartDropsTheReadingsInHand_data() {
    // The test runs once for each row, with init and cleanup around each run, because a reading
    // can be in hand both before Start and after it.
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
    App::RelSpecimen = std::make_shared<Specimen>();
    App::RelSpecDefined = false;
    App::PR_RefSpecDefined = false;
    WinCollection* c = Collection();
    App::Instrument = "PR-655";
    App::InstrumentConnected = true;
    WinMeasChartRefl* w = Open(3);
    // The white reference comes first, since without it every Measure would be refused and there
    // would be no reading in hand to drop.
    QVERIFY(PR655::PR655_Calibrate_Refl());  // the white tile reads 0.88
    AnotherChartStartsAfresh(w, c, level, started);
    // Closing the window closes the port of the PR-655, so the port object is removed only after
    // the window is gone.
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PR655::SerConPR.reset();
  }

  // The other tests call the handlers directly. This one clicks the real buttons, which shows that
  // they are connected to those handlers; the clicks need a window that is on screen, hence the
  // wait.
  void theMouseMeasuresAndStarts() {
    WinCollection* c = Collection();
    ConnectI1();
    WinMeasChartRefl* w = Open(2);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTest::mouseClick(w->BtnMeasure, Qt::LeftButton);
    QCOMPARE(c->gnspec, std::int64_t{1});
    QTest::mouseClick(w->BtnStartStop, Qt::LeftButton);
    QCOMPARE(w->BtnStartStop->text(), QStringLiteral("Stop"));
    QTest::mouseClick(w->BtnStartStop, Qt::LeftButton);
    QCOMPARE(w->BtnStartStop->text(), QStringLiteral("Start"));
    // Stop leaves Measure switched off, while a chart just taken has it on before the first Start.
    QVERIFY(!w->BtnMeasure->isEnabled());
  }

  // No collection window is opened here. The reading would complete the patch, but with nowhere to
  // store it the walk stays on the first patch, which can then be measured again.
  void noCollectionRefusesTheCompletingReading() {
    ConnectI1();
    WinMeasChartRefl* w = Open();
    w->BtnMeasure_Action();
    QVERIFY(dialogs_->messages.last().contains("No collection window"));
    QCOMPARE(w->walk.pindex, std::int64_t{0});
    QCOMPARE(w->walk.cursample, std::int64_t{1});
  }
};

// Supplies main() with a QApplication, which the windows need. The class with Q_OBJECT is defined
// in a .cpp file, so its generated moc code has to be included after it.
QTEST_MAIN(WinMeasChartReflTest)
#include "win_meas_chart_refl_qtest.moc"
