// SPDX-License-Identifier: MIT
// The three chart walks (monitor, reflective, transmissive) when the
// collection that takes their specimens goes away during the walk: the
// user closes it (Do Not Save) while the readings of the third patch are
// taken. Each walk says so once (the monitor's run, whose specimens all go
// to the collection it was started for, names that collection closed; the
// reflective and transmissive walks, which take the collection in front at
// each reading, find none), stops at that patch as its cancel stops it
// (the monitor's Start walk: progress bar hidden, Auto Measure back; the
// reflective and transmissive walks: as Stop, the timer off and Measure
// off), names the patch that was not kept, and takes no reading after it.
// Once there is a collection again, Start measures on from the patch the
// walk stopped at (the monitor's walk always starts at the first patch).
// The monitor's walk reads its repeat count once, as it starts, while a
// patch's series follows the field: with the count lowered to 1 between two
// patches, the third patch's first reading completes it and is refused,
// and the walk takes none of the readings its count still has to go.
// A Spectrolino on an in-process scripted port always holds a measurement.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "app/app.h"
#include "collection/win_collection.h"
#include "colour/specimen.h"
#include "instruments/spectrolino.h"
#include "measure/chart_file.h"
#include "measure/measure_support.h"
#include "measure/meas_window_parts.h"
#include "measure/win_meas_chart_emis_mon.h"
#include "measure/win_meas_chart_refl.h"
#include "measure/win_meas_chart_trans.h"
#include "platform/recording_dialogs.h"

namespace {

enum class Kind { Monitor, Reflective, Transmissive };

constexpr int kPatches = 8;
constexpr int kRepeats = 2;
constexpr int kClosedAtReading = 5;  // the third patch's first reading

}  // namespace

Q_DECLARE_METATYPE(Kind)

class ChartWalksWithoutCollectionTest : public MeasureTest::WindowTest {
  Q_OBJECT

  QTemporaryDir dir_;
  bool waiting_ = true;
  int readings_ = 0;  // spectra read from the instrument
  bool lowered_ = false;  // the collection goes between two patches, not during a reading
  QPointer<WinCollection> collection_;

  void CloseCollection() {
    dialogs_->questionAnswers.push_back(DialogButton::Alternate);  // "Do Not Save"
    collection_->close();
  }

  // The window of `kind` with the chart P1 to P8 open, two readings a patch.
  QWidget* Open(Kind kind) {
    if (kind == Kind::Monitor) {
      App::SpectrumType = 1;
      WinMeasChartEmisMon* w = WinMeasChartEmisMon::Instance();
      w->ChkAudio->setChecked(false);
      w->FldNMeasure->setText(QString::number(kRepeats));
      ChartFile::Chart file;
      file.Type = ChartFile::ChartType::EmissiveMonitor;
      for (int i = 0; i < kPatches; ++i)
        file.Rows.push_back({QStringLiteral("P%1").arg(i + 1), QString::number(20 * i), QStringLiteral("0"),
                             QStringLiteral("0")});
      const QString path = dir_.filePath(QStringLiteral("monitor.txt"));
      if (!ChartFile::WriteFile(path, file) || !w->ChartOpenFile(path)) return nullptr;
      return w;
    }
    WinMeasChart* w = nullptr;
    if (kind == Kind::Reflective) {
      App::SpectrumType = 3;
      w = WinMeasChartRefl::Instance();
    } else {
      App::SpectrumType = 4;
      MeasureTest::SetLightBox(0.6, 0.01);
      w = WinMeasChartTrans::Instance();
    }
    w->ChkAudio->setChecked(false);
    w->FldNMeasure->setText(QString::number(kRepeats));
    return w->TakeChart(MeasureTest::RowChart(kPatches, "P")) ? w : nullptr;
  }

  // Start, and the walk as it goes on by itself: the monitor's within its
  // Start, the others on their timer, one reading a tick, while it polls.
  static void Walk(Kind kind, QWidget* window) {
    if (kind == Kind::Monitor) {
      static_cast<WinMeasChartEmisMon*>(window)->BtnStartStop_Action();
      return;
    }
    auto* w = static_cast<WinMeasChart*>(window);
    w->BtnStartStop_Action();
    for (int tick = 0; tick < 3 * kPatches * kRepeats && w->Timer1->isActive(); ++tick) {
      w->Timer1_Action();
      // Between two ticks the event loop runs what waited for the reading
      // (a collection closed while it was read closes once it is in).
      QCoreApplication::sendPostedEvents();
    }
  }

  static QString Label(Kind kind, QWidget* window) {
    if (kind == Kind::Monitor) return static_cast<WinMeasChartEmisMon*>(window)->TxtCurrentPatch->text();
    return static_cast<WinMeasChart*>(window)->TxtInstructions->text();
  }

  // What the walk's cancel leaves: the monitor's Start walk ended; the
  // others stopped, their readings of the patch dropped.
  static QString EndedAsCancel(Kind kind, QWidget* window) {
    if (kind == Kind::Monitor) {
      auto* w = static_cast<WinMeasChartEmisMon*>(window);
      if (w->Running()) return QStringLiteral("still running");
      if (!w->PrgPatch->isHidden()) return QStringLiteral("progress bar shown");
      if (!w->ChkAutoMeasure->isEnabled()) return QStringLiteral("Auto Measure disabled");
      if (!w->BtnStartStop->isEnabled() || !w->BtnOpenChart->isEnabled()) return QStringLiteral("Start or Open off");
      if (!w->FldNMeasure->isEnabled() || w->walk.cursample != 1) return QStringLiteral("the series kept");
      return {};
    }
    auto* w = static_cast<WinMeasChart*>(window);
    if (w->Timer1->isActive()) return QStringLiteral("the timer still polls");
    if (w->BtnStartStop->text() != QStringLiteral("Start")) return QStringLiteral("the button reads ") + w->BtnStartStop->text();
    if (w->BtnMeasure->isEnabled()) return QStringLiteral("Measure enabled");
    if (!w->FldNMeasure->isEnabled() || w->walk.cursample != 1) return QStringLiteral("the series kept");
    if (w->walk.pindex != 2) return QStringLiteral("the walk moved to patch %1").arg(w->walk.pindex + 1);
    return {};
  }

 private slots:
  void initTestCase() {
    InitProgram();
    QVERIFY(dir_.isValid());
  }

  void init() {
    InitWindowTest("", "", 1);
    waiting_ = true;
    readings_ = 0;
    lowered_ = false;
    const auto answers = MeasureTest::LinoAnswers(waiting_, 0.3);
    Spectrolino::SerConLino = std::make_unique<MeasureTest::ScriptedPort>([this, answers](const std::string& r) {
      if (r == "; 184 9 0" && ++readings_ == kClosedAtReading && collection_ && !lowered_) CloseCollection();
      return answers(r);
    });
    App::Instrument = "Spectrolino";
    App::InstrumentConnected = true;
  }

  void cleanup() {
    App::Instrument.clear();
    if (QWidget* w = WinMeasChartEmisMon::Existing()) w->close();
    if (QWidget* w = WinMeasChartRefl::Existing()) w->close();
    if (QWidget* w = WinMeasChartTrans::Existing()) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Spectrolino::SerConLino.reset();
    App::RelSpecDefined = false;
    CloseWindows();
  }

  void stopsAtThePatchNotKept_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("lowered");        // one reading a patch, and the collection gone, as P3 comes up
    QTest::addColumn<int>("refused");         // the reading refused, the last one taken
    QTest::addColumn<QString>("firstAfter");  // the first patch measured once there is a collection again
    QTest::newRow("monitor") << Kind::Monitor << false << kClosedAtReading + 1 << QStringLiteral("P1");
    QTest::newRow("monitor, count lowered between patches")
        << Kind::Monitor << true << kClosedAtReading << QStringLiteral("P1");
    QTest::newRow("reflective") << Kind::Reflective << false << kClosedAtReading + 1 << QStringLiteral("P3");
    QTest::newRow("transmissive") << Kind::Transmissive << false << kClosedAtReading + 1 << QStringLiteral("P3");
  }

  void stopsAtThePatchNotKept() {
    QFETCH(Kind, kind);
    QFETCH(bool, lowered);
    QFETCH(int, refused);
    QFETCH(QString, firstAfter);
    collection_ = Collection();
    QWidget* w = Open(kind);
    QVERIFY(w);
    lowered_ = lowered;
    if (lowered) {
      // The user acts between the second and the third patch, while the
      // repeat count can be changed: the progress bar moves to P3 then.
      auto* m = static_cast<WinMeasChartEmisMon*>(w);
      connect(m->PrgPatch, &QProgressBar::valueChanged, m, [this, m](int value) {
        if (value != 3 || !collection_) return;
        QVERIFY(m->FldNMeasure->isEnabled());
        m->FldNMeasure->setText(QStringLiteral("1"));
        CloseCollection();
      });
    }

    Walk(kind, w);
    QVERIFY(collection_.isNull() || !collection_->isVisible());
    const QString said = kind == Kind::Monitor ? MeasParts::ClosedCollectionMessage(QStringLiteral("Untitled"))
                                               : QString::fromLatin1(MeasParts::kNoCollectionMessage);
    QCOMPARE(dialogs_->messages, QStringList{said});
    QCOMPARE(readings_, refused);  // none after the refused one
    QCOMPARE(Label(kind, w), QStringLiteral("Patch P3 not kept"));
    const QString left = EndedAsCancel(kind, w);
    QVERIFY2(left.isEmpty(), qPrintable(left));

    // A collection again, and Start: on from there.
    WinCollection* again = Collection();
    readings_ = 0;
    Walk(kind, w);
    QCOMPARE(dialogs_->messages.size(), 1);
    QVERIFY(again->gnspec > 0);
    QCOMPARE(QString::fromStdString(Spec(again, 0).Id1), firstAfter);
    QCOMPARE(QString::fromStdString(Spec(again, again->gnspec - 1).Id1), QStringLiteral("P%1").arg(kPatches));
  }
};

QTEST_MAIN(ChartWalksWithoutCollectionTest)
#include "chart_walks_without_collection_qtest.moc"
