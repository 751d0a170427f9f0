// The PR-655/PR-670 memory import window on the offscreen platform against the
// simulated instrument: connecting, the directory, importing stored files into
// new collection windows, the specimen type dialog, and an instrument that
// answers garbage or nothing at all.
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include "app/app.h"
#include "app/app_qt.h"
#include "app/shell_windows.h"
#include "app/window_links.h"
#include "collection/win_collection.h"
#include "colour/specimen.h"
#include "instruments/pr655.h"
#include "instruments/serial_transport.h"
#include "instruments/win_import_pr655.h"
#include "instruments/win_import_pr655_type.h"
#include "instruments_support.h"
#include "../collection/colour_setup.h"
#include "platform/event_loop.h"
#include "platform/recording_dialogs.h"
#include "standin_spectra.h"

#include <functional>
#include <map>

namespace {

// A record reply: accessory 0 is the MS-75 lens, 1 the cosine receptor.
std::string Record(int accessory, double value) {
  std::string r = "00000,0\r\n00000," + std::to_string(accessory) + ",0,0\r\n";
  for (int nm = 380; nm <= 780; nm += 4) {
    char line[64];
    std::snprintf(line, sizeof line, " %3d,%9.3e\r\n", nm, value);
    r += line;
  }
  return r + ">";
}

// The stored files of the simulated instrument: LIGHT (emissive, two records),
// TILES (MS-75, three records), BAD (answers an error status).
std::optional<std::string> Memory(const std::string& c) {
  if (c == "D411") return "00000\r\nLIGHT.mea,2 records\r\nTILES.mea,3\r\nBAD.mea,1>";
  if (c == "D412,LIGHT.mea") return "D412,LIGHT.mea\r\n00000\r\n1,3-7-2012 14:05:09\r\n2,12-25-2011 09:30:00\r\n>";
  if (c == "D412,TILES.mea") return "D412,TILES.mea\r\n00000\r\n5,1-5-2012 8:00:00\r\n6,1-5-2012 8:01:00\r\n7,1-5-2012 8:02:00\r\n>";
  if (c == "D412,BAD.mea") return "D412,BAD.mea\r\n-5\r\n>";
  if (c == "R5,1,LIGHT.mea") return Record(1, 0.5);
  if (c == "R5,2,LIGHT.mea") return Record(1, 0.25);
  if (c == "R5,5,TILES.mea") return Record(0, 0.8);
  if (c == "R5,6,TILES.mea") return Record(0, 0.4);
  if (c == "R5,7,TILES.mea") return Record(0, 0.2);
  return std::nullopt;
}

QList<WinCollection*> Collections() {
  QList<WinCollection*> out;
  for (QWidget* w : AppWindows::WindowList())
    if (auto* c = qobject_cast<WinCollection*>(w)) out << c;
  return out;
}

WinCollection* CollectionTitled(const QString& title) {
  for (WinCollection* c : Collections())
    if (c->windowTitle().remove("[*]") == title) return c;
  return nullptr;
}

void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// A window on screen that the program runs on for: with none, Qt ends the
// program, a floating window such as the import window notwithstanding.
bool SomeWindowKeepsTheProgramRunning() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->testAttribute(Qt::WA_QuitOnClose)) return true;
  return false;
}

// Answers the next modal specimen type dialog with a choice and Done once it
// shows: a handshake on its Show event, not a timer that guesses when.
class TypeAnswer : public QObject {
 public:
  explicit TypeAnswer(QRadioButton* (WinPR655Type::*choice)() const) : choice_(choice) {
    qApp->installEventFilter(this);
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show)
      if (auto* d = dynamic_cast<WinPR655Type*>(o)) {
        qApp->removeEventFilter(this);
        const auto choice = choice_;
        // Answered from the dialog's own modal loop, after it has shown.
        QTimer::singleShot(0, d, [d, choice] {
          (d->*choice)()->setChecked(true);
          d->BtnDone()->click();
        });
        deleteLater();
      }
    return false;
  }

 private:
  QRadioButton* (WinPR655Type::*choice_)() const;
};

void AnswerType(QRadioButton* (WinPR655Type::*choice)() const) { new TypeAnswer(choice); }

// The instrument unplugged while the specimen type dialog asks, once it
// shows. Should the question still stand after that, it is answered as a
// user would (Reflective, Done) and `askedAfter` says it was.
class LoseWhileAsked : public QObject {
 public:
  LoseWhileAsked(InstrumentTest::SimulatedPort* port, bool* askedAfter) : port_(port), askedAfter_(askedAfter) {
    qApp->installEventFilter(this);
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show)
      if (auto* d = dynamic_cast<WinPR655Type*>(o)) {
        qApp->removeEventFilter(this);
        QTimer::singleShot(0, d, [d, port = port_, askedAfter = askedAfter_] {
          port->HangUp();
          if (!d->isVisible()) return;
          *askedAfter = true;
          d->RdoReflective()->setChecked(true);
          d->BtnDone()->click();
        });
        deleteLater();
      }
    return false;
  }

 private:
  InstrumentTest::SimulatedPort* port_;
  bool* askedAfter_;
};

// What a loss part-way through a stored file leaves: nothing of it, or the
// specimens read before, in its window.
QString LostNothingKept(const char* model, const char* file) {
  return QString("The connection to the %1 was lost while %2 was being imported, so nothing of that stored file "
                 "was kept. It is still in the instrument's memory: connect again to import it.")
      .arg(model, file);
}
QString LostSomeKept(const char* model, const char* file, const char* kept, const char* title) {
  return QString("The connection to the %1 was lost while %2 was being imported. %3 in the window %4; the rest "
                 "of that stored file was not read.")
      .arg(model, file, kept, title);
}

}  // namespace

class PR655ImportTest : public QObject {
  Q_OBJECT
  std::unique_ptr<InstrumentTest::FastTicks> ticks_;
  std::unique_ptr<RecordingDialogs> dialogs_;
  std::unique_ptr<InstrumentTest::SimulatedPort> port_;

  WinImportPR655* Connected() {
    auto* w = qobject_cast<WinImportPR655*>(WindowLinks::WinImportPR655());
    w->PopPort()->setCurrentIndex(0);
    w->BtnConnect()->click();
    return w;
  }
  void Select(WinImportPR655* w, QList<int> rows) {
    for (int r : rows) w->LstDirectory()->topLevelItem(r)->setSelected(true);
  }

 private slots:
  void initTestCase() {
    CollectionTest::InitColour();
    AppWindows::Install();
  }
  void init() {
    ticks_ = std::make_unique<InstrumentTest::FastTicks>();
    dialogs_ = std::make_unique<RecordingDialogs>();
    port_ = std::make_unique<InstrumentTest::SimulatedPort>(Standin::Protocol::PR655);
    port_->sim().SetReplyOverride(Memory);
    App::RelSpecimen = std::make_shared<Specimen>();
    App::PR_RefSpecimen = std::make_shared<Specimen>();
    App::PR_RefSpecDefined = false;
    PR655::prtype = 3;
  }
  void cleanup() {
    if (auto* w = WinImportPR655::Existing()) w->close();
    if (auto* d = WinPR655Type::Existing()) d->close();
    if (WinStart* s = WinStart::Existing()) s->close();
    for (WinCollection* c : Collections()) {
      c->setAttribute(Qt::WA_DeleteOnClose);
      c->ResetListModified();
      delete c;
    }
    Flush();
    port_.reset();
    SerialPorts::SetPortNames(std::nullopt);
    dialogs_.reset();
    ticks_.reset();
  }

  void openConnectSelectDisconnect() {
    auto* w = qobject_cast<WinImportPR655*>(WindowLinks::WinImportPR655());
    QVERIFY(w);
    QCOMPARE(WindowLinks::WinImportPR655(), w);  // one window
    QCOMPARE(w->windowTitle(), QString("Import PR-655/PR-670"));
    QCOMPARE(PR655::prtype, std::int64_t(0));  // opening forgets the last specimen type
    QCOMPARE(w->PopPort()->count(), 1);
    QCOMPARE(w->PopPort()->currentIndex(), -1);
    QVERIFY(!w->BtnConnect()->isEnabled());
    w->PopPort()->setCurrentIndex(0);
    QVERIFY(w->BtnConnect()->isEnabled());
    w->BtnConnect()->click();
    QCOMPARE(w->BtnConnect()->text(), QString("Disconnect"));
    QCOMPARE(w->TxtConnect()->text(), QString("Connected to SIMULATOR-PR-655"));
    QCOMPARE(w->TxtConnect()->palette().color(QPalette::WindowText), QColor(0, 160, 0));
    QCOMPARE(w->LstDirectory()->topLevelItemCount(), 3);
    QCOMPARE(w->LstDirectory()->topLevelItem(0)->text(0), QString("LIGHT.mea"));
    QCOMPARE(w->LstDirectory()->topLevelItem(0)->text(1), QString("2 records"));
    QVERIFY(!w->BtnImport()->isEnabled());
    Select(w, {0, 2});
    QVERIFY(w->BtnImport()->isEnabled());
    w->LstDirectory()->clearSelection();
    QVERIFY(!w->BtnImport()->isEnabled());
    port_->sim().ClearReceived();
    w->BtnConnect()->click();
    QCOMPARE(w->TxtConnect()->text(), QString("No PR-655 connected"));
    QCOMPARE(w->TxtConnect()->palette().color(QPalette::WindowText), QColor(224, 0, 0));
    QCOMPARE(w->BtnConnect()->text(), QString("Connect"));
    QVERIFY(!w->BtnConnect()->isEnabled());
    QCOMPARE(w->PopPort()->currentIndex(), -1);
    QCOMPARE(w->LstDirectory()->topLevelItemCount(), 0);
    QVERIFY(!PR655::SerConPR->IsOpen());
  }

  void emissiveFileBecomesACollection() {
    WinImportPR655* w = Connected();
    PR655::prtype = 0;
    Select(w, {0, 2});
    w->BtnImport_Action();
    // BAD answers an error status: no window, and the user is told why.
    QCOMPARE(dialogs_->messages,
             QStringList{"The instrument did not list the records of BAD.mea, so nothing was imported from it."});
    dialogs_->messages.clear();
    // LIGHT: cosine receptor records, as received, emissive light.
    WinCollection* light = CollectionTitled("LIGHT");
    QVERIFY(light);
    QCOMPARE(light->gnspec, std::int64_t(2));
    const Specimen& a = *light->spec(0);
    QCOMPARE(a.Id1, std::string("1"));
    QCOMPARE(a.Instrument, std::string("PR-655"));
    QCOMPARE(a.AcquireDate, std::string("2012-03-07 14:05:09"));
    QCOMPARE(a.Type, std::int64_t(0));
    QCOMPARE(a.DataInc, std::int64_t(4));
    QCOMPARE(a.NumData, std::int64_t(101));
    QCOMPARE(a.DataOriginal(100), 0.5);
    QCOMPARE(light->spec(1)->AcquireDate, std::string("2011-12-25 09:30:00"));
    QVERIFY(!CollectionTitled("BAD"));
    QCOMPARE(Collections().size(), 1);
    // Importing LIGHT again is refused while its window is open.
    port_->sim().ClearReceived();
    w->BtnImport_Action();
    QCOMPARE(dialogs_->messages.value(0), QString("This file has already been opened."));
    for (const std::string& c : port_->sim().Received()) QVERIFY(c.find("LIGHT") == std::string::npos);
  }

  void referenceRecordAndTypeDialog() {
    WinImportPR655* w = Connected();
    Select(w, {1});
    AnswerType(&WinPR655Type::RdoReflective);
    w->BtnImport_Action();
    QCOMPARE(PR655::prtype, std::int64_t(3));
    WinCollection* tiles = CollectionTitled("TILES");
    QVERIFY(tiles);
    QCOMPARE(tiles->gnspec, std::int64_t(2));  // record 1 is the reference, not listed
    QCOMPARE(App::RelSpecimen->Id1, std::string("5"));
    QCOMPARE(tiles->spec(0)->Type, std::int64_t(3));
    QCOMPARE(tiles->spec(0)->Id1, std::string("6"));
    QVERIFY(std::abs(tiles->spec(0)->DataOriginal(50) - 0.5) < 1e-9);
    QVERIFY(std::abs(tiles->spec(1)->DataOriginal(50) - 0.25) < 1e-9);
    QVERIFY(WinPR655Type::Existing());  // Done hides the dialog, it stays
    QVERIFY(WinPR655Type::Existing()->isHidden());
    QVERIFY(w->BtnImport()->isEnabled());
    QVERIFY(w->PrgImportFile()->isHidden());
    QVERIFY(w->TxtImportFile()->text().isEmpty());
  }

  void typeDialogPreselectionAndCloseBox() {
    PR655::prtype = 4;
    WinPR655Type* d = WinPR655Type::Instance();
    QVERIFY(d->RdoTransmissive()->isChecked());
    d->RdoReflective()->setChecked(true);
    d->BtnDone_Action();
    QCOMPARE(PR655::prtype, std::int64_t(3));
    PR655::prtype = 0;
    QCOMPARE(WinPR655Type::Instance(), d);  // the same instance keeps the last choice
    QVERIFY(d->RdoReflective()->isChecked());
    d->close();
    Flush();
    QVERIFY(!WinPR655Type::Existing());
    QCOMPARE(PR655::prtype, std::int64_t(0));
    QVERIFY(WinPR655Type::Instance()->RdoEmissiveMonitor()->isChecked());
  }

  void garbledRepliesAreReportedNotImported() {
    WinImportPR655* w = Connected();
    PR655::prtype = 0;
    port_->sim().SetReplyOverride([](const std::string& c) -> std::optional<std::string> {
      if (c == "R5,2,LIGHT.mea") return std::string("\xaa\x95\xaa\x95\xaa>");
      if (c == "D412,TILES.mea") return std::string("\x95\xaa\x95>");
      return Memory(c);
    });
    Select(w, {0, 1});
    w->BtnImport_Action();
    WinCollection* light = CollectionTitled("LIGHT");
    QVERIFY(light);
    QCOMPARE(light->gnspec, std::int64_t(1));
    QCOMPARE(dialogs_->messages,
             (QStringList{"1 of the records of LIGHT.mea could not be read from the instrument.",
                          "The instrument did not list the records of TILES.mea, so nothing was imported from it."}));
    QVERIFY(!CollectionTitled("TILES"));  // a garbled file reply makes no window
    QVERIFY(w->BtnImport()->isEnabled());
  }

  // Without a scripted memory: the simulator's own stored files, as a user
  // meets them with quorvel-instrument-sim, list their record counts and
  // import whole.
  void theSimulatorsMemoryImports() {
    port_->sim().SetReplyOverride({});
    WinImportPR655* w = Connected();
    QCOMPARE(w->LstDirectory()->topLevelItemCount(), 2);
    QCOMPARE(w->LstDirectory()->topLevelItem(0)->text(0), QString("LAMPS.mea"));
    QCOMPARE(w->LstDirectory()->topLevelItem(0)->text(1), QString("3"));
    QCOMPARE(w->LstDirectory()->topLevelItem(1)->text(0), QString("TILES.mea"));
    QCOMPARE(w->LstDirectory()->topLevelItem(1)->text(1), QString("4"));
    // The lamps, through the cosine receptor: emissive, values as stored.
    PR655::prtype = 0;
    Select(w, {0});
    w->BtnImport_Action();
    QVERIFY2(dialogs_->messages.isEmpty(), qPrintable(dialogs_->messages.join("|")));
    WinCollection* lamps = CollectionTitled("LAMPS");
    QVERIFY(lamps);
    QCOMPARE(lamps->gnspec, std::int64_t(3));
    QCOMPARE(lamps->spec(0)->Id1, std::string("001"));
    QCOMPARE(lamps->spec(0)->AcquireDate, std::string("2024-03-14 09:15:00"));
    QCOMPARE(lamps->spec(2)->Type, std::int64_t(0));
    QCOMPARE(lamps->spec(2)->Instrument, std::string("PR-655"));
    // The tiles, through the MS-75 lens and answered Reflective: the white
    // tile is the reference, the others are their reflectance relative to it.
    w->LstDirectory()->clearSelection();
    Select(w, {1});
    AnswerType(&WinPR655Type::RdoReflective);
    w->BtnImport_Action();
    QVERIFY2(dialogs_->messages.isEmpty(), qPrintable(dialogs_->messages.join("|")));
    WinCollection* tiles = CollectionTitled("TILES");
    QVERIFY(tiles);
    QCOMPARE(tiles->gnspec, std::int64_t(3));
    QCOMPARE(tiles->spec(0)->Id1, std::string("002"));
    QCOMPARE(tiles->spec(0)->Type, std::int64_t(3));
    for (int nm : {400, 500, 600, 700}) {
      const double expected = Standin::Reflectance("Red", nm) / Standin::Reflectance("White", nm);
      QVERIFY2(std::abs(tiles->spec(0)->DataOriginal((nm - 380) / 4) - expected) < 2e-3 * expected,
               qPrintable(QString::number(nm)));
    }
  }

  // The instrument goes away after listing a file's records: the loss is said
  // once and no empty window is left, so the same file imports once the
  // instrument is back.
  void aLossDuringAnImportLeavesNoWindow() {
    Standin::SerialSimulator& sim = port_->sim();
    sim.SetReplyOverride([&sim](const std::string& c) {
      if (c == "D412,LIGHT.mea") sim.Unplug(true);  // gone when the first record is asked for
      return Memory(c);
    });
    WinImportPR655* w = Connected();
    Select(w, {0});
    w->BtnImport_Action();
    QCOMPARE(dialogs_->messages, QStringList{LostNothingKept("PR-655", "LIGHT.mea")});
    QCOMPARE(w->TxtConnect()->text(), QString("No PR-655 connected"));
    Flush();
    QVERIFY(!CollectionTitled("LIGHT"));
    QVERIFY(Collections().isEmpty());

    // Back on a new port, as a USB adapter plugged in again may be.
    port_.reset();
    port_ = std::make_unique<InstrumentTest::SimulatedPort>(Standin::Protocol::PR655);
    port_->sim().SetReplyOverride(Memory);
    dialogs_->messages.clear();
    w->PopPort()->showPopup();  // the list is read again as the user opens it
    w->PopPort()->hidePopup();
    Connected();
    QVERIFY2(w->LstDirectory()->topLevelItemCount() > 0, qPrintable(dialogs_->messages.join("|")));
    Select(w, {0});
    w->BtnImport_Action();
    QVERIFY2(dialogs_->messages.isEmpty(), qPrintable(dialogs_->messages.join("|")));
    WinCollection* light = CollectionTitled("LIGHT");
    QVERIFY(light);
    QCOMPARE(light->gnspec, std::int64_t(2));
  }

  // The simulator's own memory (LAMPS.mea: three lamps through the cosine
  // receptor; TILES.mea: four tiles through the MS-75 lens, the first the
  // white reference) on a PR-655 or a PR-670, lost part-way: the loss is said
  // once, naming the instrument that is there and what of the file was kept;
  // nothing is asked after it, and a file that kept nothing leaves no window
  // and not its reference.
  void aLossPartWaySaysWhatWasKept_data() {
    QTest::addColumn<bool>("pr670");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("lostAfter");  // the last command answered; empty: lost while the type is asked
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("kept");  // specimens in the file's window; -1: no window
    QTest::newRow("PR-655, at the first lamp")
        << false << 0 << "D412,LAMPS.mea" << LostNothingKept("PR-655", "LAMPS.mea") << -1;
    QTest::newRow("PR-670, at the first lamp")
        << true << 0 << "D412,LAMPS.mea" << LostNothingKept("PR-670", "LAMPS.mea") << -1;
    QTest::newRow("PR-670, while the type is asked")
        << true << 1 << "" << LostNothingKept("PR-670", "TILES.mea") << -1;
    QTest::newRow("PR-670, after the reference")
        << true << 1 << "R5,001,TILES.mea" << LostNothingKept("PR-670", "TILES.mea") << -1;
    QTest::newRow("PR-670, after the first tile")
        << true << 1 << "R5,002,TILES.mea" << LostSomeKept("PR-670", "TILES.mea", "The 1 specimen read from it before stays", "TILES")
        << 1;
    QTest::newRow("PR-655, after two lamps")
        << false << 0 << "R5,002,LAMPS.mea" << LostSomeKept("PR-655", "LAMPS.mea", "The 2 specimens read from it before stay", "LAMPS")
        << 2;
  }
  void aLossPartWaySaysWhatWasKept() {
    QFETCH(bool, pr670);
    QFETCH(int, row);
    QFETCH(QString, lostAfter);
    QFETCH(QString, message);
    QFETCH(int, kept);
    port_.reset();
    port_ = std::make_unique<InstrumentTest::SimulatedPort>(pr670 ? Standin::Protocol::PR670
                                                                  : Standin::Protocol::PR655);
    Standin::SerialSimulator& sim = port_->sim();
    const std::string last = lostAfter.toStdString();
    sim.SetReplyOverride([&sim, last](const std::string& c) -> std::optional<std::string> {
      if (!last.empty() && c == last) sim.Unplug(true);  // gone for the command after this one
      return std::nullopt;
    });
    const std::shared_ptr<Specimen> reference = App::RelSpecimen;
    WinImportPR655* w = Connected();
    QCOMPARE(w->TxtConnect()->text(), QString::fromStdString("Connected to SIMULATOR-" +
                                                             std::string(pr670 ? "PR-670" : "PR-655")));
    Select(w, {row});
    const QString title = w->LstDirectory()->topLevelItem(row)->text(0).section('.', 0, 0);
    bool askedAfter = false;
    if (lostAfter.isEmpty())
      new LoseWhileAsked(port_.get(), &askedAfter);
    else if (row == 1)
      AnswerType(&WinPR655Type::RdoReflective);
    w->BtnImport_Action();
    QCOMPARE(dialogs_->messages, QStringList{message});
    QVERIFY(!askedAfter);
    QVERIFY(!WinPR655Type::Existing() || WinPR655Type::Existing()->isHidden());
    QCOMPARE(w->TxtConnect()->text(), QString("No PR-655 connected"));
    QCOMPARE(w->LstDirectory()->topLevelItemCount(), 0);
    QVERIFY(w->PrgImportFile()->isHidden());
    Flush();
    WinCollection* c = CollectionTitled(title);
    QCOMPARE(c ? int(c->gnspec) : -1, kept);
    if (kept < 0) {
      QCOMPARE(App::RelSpecimen, reference);  // the reference read before the loss was not kept either
    }
    // The window that closed was the last document: the start window takes
    // its place beside the import window, and the program runs on.
    QVERIFY(SomeWindowKeepsTheProgramRunning());
  }

  // An instrument that goes away while the window only lists its files is
  // named as the one connected.
  void anIdleLossNamesTheInstrument_data() {
    QTest::addColumn<bool>("pr670");
    QTest::addColumn<QString>("message");
    QTest::newRow("PR-655") << false << "The connection to the PR-655 was lost.";
    QTest::newRow("PR-670") << true << "The connection to the PR-670 was lost.";
  }
  void anIdleLossNamesTheInstrument() {
    QFETCH(bool, pr670);
    QFETCH(QString, message);
    port_.reset();
    port_ = std::make_unique<InstrumentTest::SimulatedPort>(pr670 ? Standin::Protocol::PR670
                                                                  : Standin::Protocol::PR655);
    WinImportPR655* w = Connected();
    QCOMPARE(w->LstDirectory()->topLevelItemCount(), 2);
    port_->HangUp();
    QCoreApplication::processEvents();
    QCOMPARE(dialogs_->messages, QStringList{message});
    QCOMPARE(w->TxtConnect()->text(), QString("No PR-655 connected"));
  }

  // An import that makes no specimen says why, once per stored file.
  void importingNothingSaysWhy() {
    struct Case {
      const char* name;
      std::map<std::string, std::string> replies;
      bool asksType;
      QString message;
    } cases[] = {
        {"no records",
         {{"D411", "00000\r\nEMPTY.mea,0>"}, {"D412,EMPTY.mea", "D412,EMPTY.mea\r\n00000>"}},
         false,
         "The instrument's directory lists no records in EMPTY.mea, so nothing was imported from it."},
        {"only the reference",
         {{"D411", "00000\r\nONE.mea,1>"},
          {"D412,ONE.mea", "D412,ONE.mea\r\n00000\r\n1,1-5-2012 8:00:00>"},
          {"R5,1,ONE.mea", Record(0, 0.8)}},
         true,
         "ONE.mea holds only its reference record (its first record), so no specimens were imported from it."},
        // The first record is the file's reference: without it the others
        // are not divided by whatever reference was left from before.
        {"reference unreadable",
         {{"D411", "00000\r\nREF.mea,2>"},
          {"D412,REF.mea", "D412,REF.mea\r\n00000\r\n1,1-5-2012 8:00:00\r\n2,1-5-2012 8:01:00>"},
          {"R5,1,REF.mea", "R5,1,REF.mea\r\n-1\r\n>"},
          {"R5,2,REF.mea", Record(0, 0.4)}},
         true,
         "The reference record of REF.mea (its first record) could not be read from the instrument, so nothing was "
         "imported from it."},
    };
    for (const Case& c : cases) {
      const auto replies = c.replies;
      port_->sim().SetReplyOverride([replies](const std::string& command) -> std::optional<std::string> {
        const auto it = replies.find(command);
        return it == replies.end() ? std::nullopt : std::optional<std::string>(it->second);
      });
      App::RelSpecimen = std::make_shared<Specimen>();
      const std::shared_ptr<Specimen> before = App::RelSpecimen;
      WinImportPR655* w = Connected();
      QCOMPARE(w->LstDirectory()->topLevelItemCount(), 1);
      Select(w, {0});
      if (c.asksType) AnswerType(&WinPR655Type::RdoReflective);
      dialogs_->messages.clear();
      w->BtnImport_Action();
      QCOMPARE(dialogs_->messages, QStringList{c.message});
      const QString title = QString::fromStdString(c.replies.at("D411")).section('\n', 1).section('.', 0, 0);
      Flush();
      QVERIFY2(!CollectionTitled(title), c.name);  // no empty window is left behind
      QVERIFY2(SomeWindowKeepsTheProgramRunning(), c.name);
      if (QString(c.name) == "reference unreadable") {
        QCOMPARE(App::RelSpecimen, before);
      }
      QVERIFY(w->BtnImport()->isEnabled());
      w->BtnConnect()->click();  // disconnect for the next case
    }
  }

  void silentInstrumentEndsTheImport() {
    WinImportPR655* w = Connected();
    Select(w, {0});
    port_->sim().SetFault(Standin::ReplyFault::Silent);
    w->BtnImport_Action();
    QCOMPARE(dialogs_->messages.size(), 1);
    QVERIFY(!CollectionTitled("LIGHT"));
    QVERIFY(w->BtnImport()->isEnabled());  // the window is usable again
    QVERIFY(w->PrgImportFile()->isHidden());
  }

  // A connection that fails says why, once, and leaves the window as it was:
  // a port that cannot be opened, an instrument that does not answer.
  void aFailedConnectionSaysWhy() {
    const std::string pr = port_->sim().PortPath();
    const std::string missing = "/dev/quorvel-no-such-port";
    const struct {
      std::string port;
      bool silent;
      QString message;
    } cases[] = {
        {pr, true,
         QString::fromStdString("The PR-655/PR-670 did not answer on the port " + pr +
                                ": check that it is switched on and connected to that port.")},
        {missing, false,
         QString::fromStdString("The port " + missing +
                                " could not be opened: another program may be using it, or you may not be allowed "
                                "to use it.")},
    };
    SerialPorts::SetPortNames(std::vector<std::string>{pr, missing});
    auto* w = qobject_cast<WinImportPR655*>(WindowLinks::WinImportPR655());
    for (const auto& c : cases) {
      port_->sim().SetFault(c.silent ? Standin::ReplyFault::Silent : Standin::ReplyFault::None);
      dialogs_->messages.clear();
      w->PopPort()->setCurrentIndex(w->PopPort()->findText(QString::fromStdString(c.port)));
      w->BtnConnect()->click();
      QCOMPARE(dialogs_->messages, QStringList{c.message});
      QCOMPARE(w->TxtConnect()->text(), QString("No PR-655 connected"));
      QCOMPARE(w->BtnConnect()->text(), QString("Connect"));
      QVERIFY(w->BtnConnect()->isEnabled());  // another try is one click away
      QCOMPARE(w->LstDirectory()->topLevelItemCount(), 0);
      QVERIFY(!PR655::SerConPR || !PR655::SerConPR->IsOpen());
    }
    // Once the instrument answers, the same window connects.
    port_->sim().SetFault(Standin::ReplyFault::None);
    w->PopPort()->setCurrentIndex(w->PopPort()->findText(QString::fromStdString(pr)));
    w->BtnConnect()->click();
    QCOMPARE(w->TxtConnect()->text(), QString("Connected to SIMULATOR-PR-655"));
  }

  // The window closed while LIGHT.mea, TILES.mea and BAD.mea are imported:
  // the import stops after the record under way, and its message says what
  // each file keeps in its collection window, what of the file under way was
  // kept, and which files were not read.
  void aCloseDuringTheImportSaysWhatWasKept() {
    const struct {
      const char* name;
      std::function<bool()> closeWhen;  // looked at whenever the import lets events run
      bool asksType;
      bool lightClosed;  // the user closes LIGHT's window first
      QString message;
      int tiles;  // specimens in TILES' window; -1: no window
    } cases[] = {
        {"before any record of TILES", [] { return CollectionTitled("TILES") != nullptr; }, false, false,
         "The import stopped as its window was closed. The 2 specimens of LIGHT.mea stay in the window LIGHT. "
         "Nothing of TILES.mea was kept. BAD.mea was not read.",
         -1},
        {"as the first tile of TILES is read", [] { return App::RelSpecimen->Id1 == "5"; }, true, false,
         "The import stopped as its window was closed. The 2 specimens of LIGHT.mea stay in the window LIGHT. The 1 "
         "specimen read from TILES.mea stays in the window TILES; the rest of it was not read. BAD.mea was not read.",
         1},
        {"as the last record of LIGHT is read",
         [] { return CollectionTitled("LIGHT") && CollectionTitled("LIGHT")->gnspec == 1; }, false, false,
         "The import stopped as its window was closed. The 2 specimens of LIGHT.mea stay in the window LIGHT. "
         "TILES.mea and BAD.mea were not read.",
         -1},
        {"after LIGHT's window was closed", [] { return CollectionTitled("TILES") != nullptr; }, false, true,
         "The import stopped as its window was closed. Nothing of TILES.mea was kept. BAD.mea was not read.", -1},
    };
    for (const auto& c : cases) {
      App::RelSpecimen = std::make_shared<Specimen>();
      PR655::prtype = 0;
      const QPointer<WinImportPR655> w = Connected();
      Select(w, {0, 1, 2});
      if (c.asksType) AnswerType(&WinPR655Type::RdoReflective);
      dialogs_->messages.clear();
      bool closed = false;
      const auto previous = Platform::SetDoEventsHook([&] {
        QCoreApplication::processEvents();
        if (!closed && c.closeWhen()) {
          closed = true;
          if (WinCollection* light = CollectionTitled("LIGHT"); light && c.lightClosed) {
            light->ResetListModified();
            QVERIFY(light->close());
          }
          QVERIFY(!w->close());  // put off until the record under way is in
        }
      });
      w->BtnImport_Action();
      Platform::SetDoEventsHook(previous);
      QVERIFY2(closed, c.name);
      QCOMPARE(dialogs_->messages, QStringList{c.message});
      Flush();
      QVERIFY2(!w, c.name);
      const WinCollection* light = CollectionTitled("LIGHT");
      QVERIFY2(c.lightClosed ? !light || !light->isVisible() : light && light->gnspec == 2, c.name);
      QCOMPARE(CollectionTitled("TILES") ? int(CollectionTitled("TILES")->gnspec) : -1, c.tiles);
      QVERIFY2(!CollectionTitled("BAD"), c.name);
      for (WinCollection* collection : Collections()) {
        collection->ResetListModified();
        delete collection;
      }
    }
  }

  void closingCallsCloseWithoutConnection() {
    auto* w = qobject_cast<WinImportPR655*>(WindowLinks::WinImportPR655());
    Connected();
    QVERIFY(PR655::SerConPR->IsOpen());
    w->close();
    Flush();
    QVERIFY(!WinImportPR655::Existing());
    QVERIFY(!PR655::SerConPR->IsOpen());
  }
};

QTEST_MAIN(PR655ImportTest)
#include "pr655_import_qtest.moc"
