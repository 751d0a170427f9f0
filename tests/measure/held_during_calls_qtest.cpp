// SPDX-License-Identifier: MIT
// What the user can do while an instrument's call waits and lets events
// through, in the windows around the measuring ones: the instrument window,
// the PR memory import window, the collection the reading goes to, and Quit.
// One table of actions, each tried once as the call waits; every one is held
// (disabled for the call), waited for (done once the call has ended), or
// refused and said. The reading under way is kept in its collection, a
// collection closed after the wait still asks its save question, and no
// window meets "the instrument is busy".
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "app/app.h"
#include "app/app_qt.h"
#include "app/menu_bar.h"
#include "app/window_links.h"
#include "collection/win_collection.h"
#include "colour/specimen.h"
#include "instruments/fd7_module.h"
#include "instruments/measurement_windows.h"
#include "instruments/pr655.h"
#include "instruments/tick_clock.h"
#include "instruments/win_import_pr655.h"
#include "instruments/win_instrument.h"
#include "measure/measure_support.h"
#include "measure/win_meas_spec_emis_mon.h"
#include "platform/event_loop.h"

namespace {

// The call the action comes during: a PR-670's reading of the display in the
// monitor specimen window, the PR memory import reading a stored record, or
// the FD-7's calibration waiting for the instrument's button.
enum class Call { PRReading, PRImport, FD7Calibration };

// What the user does as it waits.
enum class Act {
  CloseBox,      // the window's close box
  Disconnect,    // the instrument window's Disconnect
  Connect,       // the instrument window's Connect, an instrument and port chosen
  Calibrate,     // the instrument window's Calibrate
  Type,          // the specimen type popup
  Port,          // the port popup
  Filter,        // the filter popup
  Mode,          // the measurement mode popup
  FileClose,     // File > Close Window (Ctrl+W), the collection in front
  Delete,        // Delete in the collection's list, a row selected
  Reselect,      // another row of the collection selected
  Quit,          // File > Quit (Ctrl+Q)
  ImportAgain,   // another stored file selected in the import window, then Import
};

// The window acted in.
enum class In { Instrument, Import, Collection, Program };

void Choose(QComboBox* c, const QString& text) {
  const int i = c->findText(text);
  QVERIFY2(i >= 0, qPrintable(text));
  c->setCurrentIndex(i);
}

void Flush() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(Act)
Q_DECLARE_METATYPE(In)

class HeldDuringCallsTest : public MeasureTest::WindowTest {
  Q_OBJECT

  std::unique_ptr<InstrumentTest::SimulatedPort> port_;

  static WinInstrument* Window() { return WinInstrument::Existing(); }
  static WinImportPR655* Import() { return WinImportPR655::Existing(); }

  // The instrument window connected to the simulator of `protocol` as `row`.
  void Connect(Standin::Protocol protocol, const char* row) {
    port_ = std::make_unique<InstrumentTest::SimulatedPort>(protocol);
    WinInstrument* w = WinInstrument::Instance();
    Choose(w->PopInstrument(), row);
    if (w->PopPort()->isVisible()) ChoosePort(w->PopPort());
    w->BtnConnect_Action();
    QCOMPARE(w->BtnConnect()->text(), QString("Disconnect"));
  }
  void ChoosePort(QComboBox* pop) {
    // The list is read afresh when it is opened.
    pop->showPopup();
    pop->hidePopup();
    Choose(pop, QString::fromStdString(port_->sim().PortPath()));
  }

  // A PR-670 measuring the display from the collection's button, one reading
  // taken into `c` and the collection left unmodified; its readings from here
  // on come from an in-process port.
  void MeasuringTheDisplay(WinCollection* c) {
    App::MeasSpecSelected = false;
    App::MeasChartSelected = false;
    Connect(Standin::Protocol::PR670, "PR-670");
    if (QTest::currentTestFailed()) return;
    Choose(Window()->PopType(), "Emissive-Monitor");
    QVERIFY(App::InstrumentConnected);
    c->CanBtnMeasSpec_Action();
    WinMeasSpecEmisMon* m = WinMeasSpecEmisMon::Existing();
    QVERIFY(m && m->isVisible());
    m->ChkAudio->setChecked(false);
    const auto lens = std::find(PR655::praccname.begin(), PR655::praccname.end(), "MS-75");
    QVERIFY(lens != PR655::praccname.end());
    accessory_ = static_cast<int>(lens - PR655::praccname.begin());
    PR655::SerConPR = std::make_unique<MeasureTest::ScriptedPort>(MeasureTest::PRAnswers(accessory_, level_, silent_));
    m->BtnMeasure_Action();
    QCOMPARE(c->gnspec, std::int64_t{1});
    c->ResetListModified();
  }
  int accessory_ = 0;
  double level_ = 1.0;
  bool silent_ = false;

  // The import window connected to a PR-655, LAMPS.mea (three records) selected.
  void ImportWindowConnected() {
    port_ = std::make_unique<InstrumentTest::SimulatedPort>(Standin::Protocol::PR655);
    auto* w = qobject_cast<WinImportPR655*>(WindowLinks::WinImportPR655());
    QVERIFY(w);
    ChoosePort(w->PopPort());
    w->BtnConnect()->click();
    QCOMPARE(w->BtnConnect()->text(), QString("Disconnect"));
    QCOMPARE(w->LstDirectory()->topLevelItemCount(), 2);
    QCOMPARE(w->LstDirectory()->topLevelItem(0)->text(0), QString("LAMPS.mea"));
    w->LstDirectory()->topLevelItem(0)->setSelected(true);
    QVERIFY(w->BtnImport()->isEnabled());
  }
  static WinCollection* Titled(const QString& title) {
    for (QWidget* w : AppWindows::WindowList())
      if (auto* c = qobject_cast<WinCollection*>(w); c && c->windowTitle().remove("[*]") == title) return c;
    return nullptr;
  }

  // Runs `call` with `act` tried once as it waits (at the first pass of its
  // wait that `ready` allows), then lets the event loop run.
  void During(const std::function<void()>& call, const std::function<void()>& act,
              const std::function<bool()>& ready = {}) {
    bool tried = false;
    const auto previous = Platform::SetDoEventsHook([&] {
      QCoreApplication::processEvents();
      if (tried || !DriverCall::Busy() || (ready && !ready())) return;
      tried = true;
      act();
    });
    call();
    Platform::SetDoEventsHook(previous);
    QVERIFY2(tried, "the action came during no call");
  }
  int Questions() const {
    return static_cast<int>(std::count_if(dialogs_->calls.begin(), dialogs_->calls.end(), [](const auto& c) {
      return c.kind == RecordingDialogs::Kind::Question;
    }));
  }

 private slots:
  void initTestCase() {
    InitProgram();
    AppWindows::Install();
  }
  void init() {
    InitWindowTest("45/0", "A", 1);
    SerialPorts::SetPortNames(std::vector<std::string>{});
    App::RelSpecimen = std::make_shared<Specimen>();
    App::PR_RefSpecimen = std::make_shared<Specimen>();
    App::PR_RefSpecDefined = false;
    App::LightThreshold = 0.08;
    PR655::prtype = 0;
  }
  void cleanup() {
    for (QWidget* w : {static_cast<QWidget*>(WinMeasSpecEmisMon::Existing()), static_cast<QWidget*>(Import()),
                       static_cast<QWidget*>(Window())})
      if (w) w->close();
    if (QWidget* patch = WindowLinks::WinMonitorSpec()) patch->hide();
    for (QWidget* w : AppWindows::WindowList())
      if (auto* c = qobject_cast<WinCollection*>(w); c && !collections_.contains(c)) collections_.append(c);
    Flush();
    CloseWindows();
    port_.reset();
    SerialPorts::SetPortNames(std::nullopt);
    InstrumentTest::ResetStandins();
  }

  void actionsDuringACall_data() {
    QTest::addColumn<In>("in");
    QTest::addColumn<Act>("act");
    QTest::addColumn<Call>("call");
    const struct {
      const char* name;
      In in;
      Act act;
      Call call;
    } rows[] = {
        {"instrument window, close box, during a reading: closes after it", In::Instrument, Act::CloseBox,
         Call::PRReading},
        {"instrument window, Disconnect, during a reading: disconnects after it", In::Instrument, Act::Disconnect,
         Call::PRReading},
        {"instrument window, Calibrate, during a reading: held", In::Instrument, Act::Calibrate, Call::PRReading},
        {"instrument window, type, during a reading: held", In::Instrument, Act::Type, Call::PRReading},
        {"instrument window, port, during a reading: held", In::Instrument, Act::Port, Call::PRReading},
        {"instrument window, Connect, during the memory import: held", In::Instrument, Act::Connect, Call::PRImport},
        // Only the Spectrolino offers filters, and its own waits let no event
        // through: another window's call is waited on.
        {"instrument window, filter, during the memory import: held", In::Instrument, Act::Filter, Call::PRImport},
        {"instrument window, mode, during a calibration: held", In::Instrument, Act::Mode, Call::FD7Calibration},
        {"import window, close box, during its import: stops it and closes", In::Import, Act::CloseBox,
         Call::PRImport},
        {"import window, close box, during a reading: closes after it", In::Import, Act::CloseBox, Call::PRReading},
        {"import window, another file and Import, during its import: held", In::Import, Act::ImportAgain,
         Call::PRImport},
        {"import window, a file selected, during a reading: Import held, then offered", In::Import,
         Act::ImportAgain, Call::PRReading},
        {"collection, close box, during its reading: asks once the reading is kept", In::Collection, Act::CloseBox,
         Call::PRReading},
        {"collection, File > Close, during its reading: asks once the reading is kept", In::Collection,
         Act::FileClose, Call::PRReading},
        {"collection, Delete, during its reading: refused and said", In::Collection, Act::Delete, Call::PRReading},
        {"collection, another row selected, during its reading: the reading's row is selected", In::Collection,
         Act::Reselect, Call::PRReading},
        {"Quit, during a reading: asks once the reading is kept", In::Program, Act::Quit, Call::PRReading},
    };
    for (const auto& r : rows) QTest::newRow(r.name) << r.in << r.act << r.call;
  }

  void actionsDuringACall() {
    QFETCH(In, in);
    QFETCH(Act, act);
    QFETCH(Call, call);
    switch (call) {
      case Call::PRReading: return DuringAReading(in, act);
      case Call::PRImport: return DuringTheImport(in, act);
      case Call::FD7Calibration: return DuringACalibration(act);
    }
  }

 private:
  // ---- A PR-670 reading of the display --------------------------------------------
  void DuringAReading(In in, Act act) {
    WinCollection* c = Collection();
    if (in == In::Import) {
      WindowLinks::WinImportPR655();
      // A directory as a connection lists it; the reading has the one connection to the PR.
      Import()->AddDirectoryRows({{"LAMPS.mea", "3"}});
    }
    AppWindows::BringToFront(c);
    MeasuringTheDisplay(c);
    if (QTest::currentTestFailed()) return;
    const QPointer<WinMeasSpecEmisMon> measuring = WinMeasSpecEmisMon::Existing();
    const QPointer<WinInstrument> instrument = Window();
    const QPointer<WinCollection> collection = c;
    const QPointer<WinImportPR655> import = Import();
    c->LstId.SetListIndex(0);
    dialogs_->clear();
    QComboBox* port = instrument->PopPort();
    const QString portChosen = port->currentText();
    bool offered = true, stillThere = true;
    int questionsMeanwhile = 0;
    During([&] { measuring->BtnMeasure_Action(); },
           [&] {
             switch (act) {
               case Act::CloseBox:
                 if (in == In::Instrument) stillThere = !instrument->close() && instrument->isVisible();
                 else if (in == In::Import) stillThere = !import->close() && import->isVisible();
                 else stillThere = !collection->close() && collection->isVisible();
                 break;
               case Act::Disconnect:
                 instrument->BtnConnect()->click();
                 stillThere = instrument->BtnConnect()->text() == "Disconnect";
                 break;
               case Act::Calibrate:
                 offered = instrument->BtnCalibrate()->isEnabled();
                 instrument->BtnCalibrate()->click();
                 break;
               case Act::Type: offered = instrument->PopType()->isEnabled(); break;
               case Act::Port: offered = port->isEnabled(); break;
               case Act::FileClose:
                 MenuBar1().Dispatch(QStringLiteral("FileClose"));
                 stillThere = collection && collection->isVisible();
                 break;
               case Act::Delete: collection->LstId_KeyDown(Qt::Key_Delete); break;
               case Act::Reselect: collection->LstId.SetListIndex(0); break;
               case Act::Quit: MenuBar1().Dispatch(QStringLiteral("FileQuit")); break;
               case Act::ImportAgain:
                 import->LstDirectory()->topLevelItem(0)->setSelected(true);
                 offered = import->BtnImport()->isEnabled();
                 break;
               default: QFAIL("no such row"); break;
             }
             questionsMeanwhile = Questions();
           });
    if (QTest::currentTestFailed()) return;
    // Nothing asks or says anything while the call waits.
    QCOMPARE(questionsMeanwhile, 0);
    QVERIFY(stillThere);
    QVERIFY(collection);
    QCOMPARE(collection->gnspec, std::int64_t{2});  // the reading is kept in its collection
    QVERIFY(collection->ListModified);
    Flush();
    const auto busy = std::find_if(dialogs_->messages.begin(), dialogs_->messages.end(),
                                   [](const QString& m) { return m.contains("busy"); });
    QVERIFY2(busy == dialogs_->messages.end(), qPrintable(dialogs_->messages.join(" | ")));
    switch (act) {
      case Act::CloseBox:
        if (in == In::Instrument) {
          // Closed once the reading was kept, with the measuring window, the PR released.
          QVERIFY(instrument.isNull());
          QVERIFY(measuring.isNull() || measuring->isHidden());
          QVERIFY(!PR655::SerConPR->IsOpen());
          QVERIFY(!App::InstrumentConnected);
        } else if (in == In::Import) {
          QVERIFY(import.isNull());
        } else {
          // The save question once the reading is in it; Cancel keeps it open.
          QCOMPARE(Questions(), 1);
          QVERIFY(collection && collection->isVisible());
        }
        break;
      case Act::FileClose:
      case Act::Quit:
        QCOMPARE(Questions(), 1);
        QVERIFY(collection && collection->isVisible());
        QVERIFY(instrument && measuring && measuring->isVisible());
        break;
      case Act::Disconnect:
        QCOMPARE(instrument->BtnConnect()->text(), QString("Connect"));
        QVERIFY(measuring.isNull() || measuring->isHidden());
        QVERIFY(!App::InstrumentConnected);
        break;
      case Act::Calibrate:
        QVERIFY(!offered);
        QVERIFY(instrument->BtnCalibrate()->isEnabled());
        QVERIFY(App::InstrumentConnected);
        break;
      case Act::Type:
        QVERIFY(!offered);
        QVERIFY(instrument->PopType()->isEnabled());
        break;
      case Act::Port:
        QVERIFY(!offered);
        QVERIFY(port->isEnabled());
        QCOMPARE(port->currentText(), portChosen);
        break;
      case Act::ImportAgain:
        QVERIFY(!offered);
        QVERIFY(import->BtnImport()->isEnabled());
        break;
      case Act::Delete:
        QCOMPARE(dialogs_->messages, QStringList{QString::fromLatin1(WinCollection::kDeleteHeldMessage)});
        QCOMPARE(Questions(), 0);
        QCOMPARE(collection->gnspec, std::int64_t{2});
        break;
      case Act::Reselect:
        // The reading's row alone is selected, and shown.
        QCOMPARE(collection->LstId.SelCount(), std::int64_t{1});
        QCOMPARE(collection->LstId.ListIndex(), std::int64_t{1});
        QCOMPARE(collection->LstId.StoreIndex(1), std::int64_t{1});
        break;
      default: break;
    }
  }

  // ---- The PR memory import reading a stored record ---------------------------------
  void DuringTheImport(In in, Act act) {
    std::unique_ptr<InstrumentTest::SimulatedPort> lino;
    if (act == Act::Filter) {
      Connect(Standin::Protocol::Spectrolino, "Spectrolino");
      if (QTest::currentTestFailed()) return;
      Choose(Window()->PopType(), "Reflective");
      QVERIFY(Window()->PopFilter()->isEnabled() && Window()->PopFilter()->isVisibleTo(Window()));
      lino = std::move(port_);
    } else if (in == In::Instrument) {
      WinInstrument* w = WinInstrument::Instance();
      Choose(w->PopInstrument(), "PR-655");
    }
    ImportWindowConnected();
    if (QTest::currentTestFailed()) return;
    const QPointer<WinImportPR655> w = Import();
    if (act == Act::Connect) {
      ChoosePort(Window()->PopPort());
      QVERIFY(Window()->BtnConnect()->isEnabled());
    }
    dialogs_->clear();
    bool offered = true, stillThere = true;
    // The action comes as the second record is read, the first one kept.
    const auto secondRecord = [] {
      const WinCollection* lamps = Titled("LAMPS");
      return lamps && lamps->gnspec == 1;
    };
    During([&] { w->BtnImport_Action(); },
           [&] {
             switch (act) {
               case Act::Connect:
                 offered = Window()->BtnConnect()->isEnabled();
                 break;
               case Act::Filter:
                 offered = Window()->PopFilter()->isEnabled();
                 break;
               case Act::CloseBox:
                 stillThere = !w->close() && w->isVisible();
                 break;
               case Act::ImportAgain:
                 w->LstDirectory()->topLevelItem(1)->setSelected(true);
                 offered = w->BtnImport()->isEnabled();
                 w->BtnImport()->click();
                 break;
               default: QFAIL("no such row"); break;
             }
           },
           secondRecord);
    if (QTest::currentTestFailed()) return;
    QVERIFY(stillThere);
    Flush();
    WinCollection* lamps = Titled("LAMPS");
    QVERIFY(lamps);
    switch (act) {
      case Act::Connect:
      case Act::Filter:
        QVERIFY(!offered);
        QVERIFY((act == Act::Connect ? static_cast<QWidget*>(Window()->BtnConnect()) : Window()->PopFilter())
                    ->isEnabled());
        QCOMPARE(lamps->gnspec, std::int64_t{3});
        QVERIFY(dialogs_->messages.isEmpty());
        break;
      case Act::CloseBox:
        // The record under way is kept, the rest is not asked for, and that is said.
        QVERIFY(w.isNull());
        QCOMPARE(lamps->gnspec, std::int64_t{2});
        QCOMPARE(dialogs_->messages, QStringList{QString::fromLatin1(WinImportPR655::kImportCutMessage)});
        break;
      case Act::ImportAgain:
        // Only the file selected as Import was clicked is imported.
        QVERIFY(!offered);
        QCOMPARE(lamps->gnspec, std::int64_t{3});
        QVERIFY(!Titled("TILES"));
        QVERIFY(dialogs_->messages.isEmpty());
        break;
      default: break;
    }
  }

  // ---- A calibration of the instrument window ------------------------------------------
  void DuringACalibration(Act act) {
    QVERIFY(act == Act::Mode);
    WinInstrument* w = WinInstrument::Instance();
    Choose(w->PopInstrument(), "FD-7");
    w->BtnConnect_Action();
    Choose(w->PopType(), "Reflective");
    Choose(w->PopIlluminant(), "M1 (D50)");
    QCOMPARE(w->fdmeasmode, std::int64_t{2});
    QComboBox* pop = w->PopIlluminant();
    const QString before = pop->currentText();
    QVERIFY(pop->isEnabled() && pop->isVisibleTo(Window()));
    dialogs_->clear();
    bool offered = true;
    During([&] { Window()->BtnCalibrate_Action(); },
           [&] {
             offered = pop->isEnabled();
             // The FD-7's button, pressed after the try.
             std::int64_t press = 1;
             FD7Module::FD_SetProperty(nullptr, 1005, press);
           });
    if (QTest::currentTestFailed()) return;
    Flush();
    QVERIFY(!offered);
    QVERIFY(pop->isEnabled());
    QCOMPARE(pop->currentText(), before);
    QCOMPARE(Window()->TxtCalibrate()->text(), QString("Calibration successful."));
    QCOMPARE(App::InstrumentIlluminant, std::string("D50"));
    QCOMPARE(w->fdmeasmode, std::int64_t{2});
  }
};

QTEST_MAIN(HeldDuringCallsTest)
#include "held_during_calls_qtest.moc"
