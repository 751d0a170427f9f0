// SPDX-License-Identifier: MIT
// The monitor patch when its instrument goes away: it has nothing more to
// show, so it is hidden before the message says so (it used to cover the
// message, and the instrument window after it, until the measuring window
// was closed). The specimen window shows it again with the instrument.
#include <QCheckBox>
#include <QtTest>

#include "app/app.h"
#include "instruments/measurement_windows.h"
#include "measure/measure_support.h"
#include "measure/win_meas_chart_emis_mon.h"
#include "measure/win_meas_spec_emis_mon.h"
#include "platform/recording_dialogs.h"
#include "tools/win_monitor_spec.h"

namespace {

bool PatchShown() { return WinMonitorSpec::Existing() && WinMonitorSpec::Existing()->isVisible(); }

// Notes, with each message, whether the patch was up as it was shown.
class PatchAtMessage : public RecordingDialogs {
 public:
  QList<bool> shown;
  void MsgBox(const QString& text, QWidget* parent) override {
    shown << PatchShown();
    RecordingDialogs::MsgBox(text, parent);
  }
};

}  // namespace

class MonitorPatchLostTest : public MeasureTest::WindowTest {
  Q_OBJECT

 private slots:
  void initTestCase() { InitProgram(); }
  void init() {
    InitWindowTest("45/0", "A", 1);
    App::Instrument = "PR-670";
    App::InstrumentConnected = true;
    App::SpectrumType = 1;
  }
  void cleanup() {
    for (QWidget* w : {static_cast<QWidget*>(WinMeasSpecEmisMon::Existing()),
                       static_cast<QWidget*>(WinMeasChartEmisMon::Existing())})
      if (w) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (WinMonitorSpec* p = WinMonitorSpec::Existing()) p->hide();
    App::Instrument.clear();
    App::InstrumentConnected = false;
    CloseWindows();
  }

  void patchHiddenBeforeTheMessage_data() {
    QTest::addColumn<bool>("chart");
    QTest::newRow("Measure Monitor Specimens") << false;
    QTest::newRow("Measure Monitor Chart") << true;
  }
  void patchHiddenBeforeTheMessage() {
    QFETCH(bool, chart);
    if (chart) {
      // As a chart opened in it shows the patch.
      WinMeasChartEmisMon::Instance()->ChkAudio->setChecked(false);
      WinMonitorSpec::Instance()->ShowSwatch();
    } else {
      WinMeasSpecEmisMon::Instance()->ChkAudio->setChecked(false);
    }
    QVERIFY(PatchShown());

    PatchAtMessage dialogs;
    MeasurementWindows::ConnectionLost("The connection to the PR-670 was lost.");
    QCOMPARE(dialogs.messages, QStringList{QStringLiteral("The connection to the PR-670 was lost.")});
    QCOMPARE(dialogs.shown, QList<bool>{false});
    QVERIFY(!PatchShown());
  }

  // Connected again, the specimen window shows its colour again.
  void patchBackWithTheInstrument() {
    WinMeasSpecEmisMon::Instance()->ChkAudio->setChecked(false);
    MeasurementWindows::ConnectionLost("The connection to the PR-670 was lost.");
    QVERIFY(!PatchShown());
    App::InstrumentConnected = true;
    QVERIFY(MeasurementWindows::Open("WinMeasSpecEmisMon"));
    QVERIFY(PatchShown());
  }
};

QTEST_MAIN(MonitorPatchLostTest)
#include "monitor_patch_lost_qtest.moc"
