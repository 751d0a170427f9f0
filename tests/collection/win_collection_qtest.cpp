// The collection window on the offscreen platform: opening a file into the
// list (a long opening letting the event loop run), refusing a foreign file
// without leaving an empty window, Save As by extension, a failed save that
// keeps the collection modified, the list selection reaching the model, and
// a selection in a long list that leaves the list where the user acted.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QPointer>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include "collection/collection_file.h"
#include "app/color_patch.h"
#include "app/list_copy_paste.h"
#include "app/shell_windows.h"
#include "collection/win_collection.h"
#include "collection_support.h"
#include "graph/graph2d.h"
#include "platform/atomic_save.h"
#include "platform/felt_progress.h"
#include "platform/recording_dialogs.h"
#include "platform/ticks.h"

namespace {

// Paint events that reach a window or any of its controls while `on` is set.
class PaintCount : public QObject {
 public:
  PaintCount(QWidget* window, const bool& on) : window_(window), on_(on) { qApp->installEventFilter(this); }
  ~PaintCount() override { qApp->removeEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (on_ && e->type() == QEvent::Paint && o->isWidgetType() &&
        (o == window_ || window_->isAncestorOf(static_cast<QWidget*>(o))))
      ++paints;
    return false;
  }

 private:
  QWidget* window_;
  const bool& on_;
};

}  // namespace

class WinCollectionTest : public QObject {
  Q_OBJECT
 private:
  // Rows enough to scroll 2,000 rows down from the top.
  static constexpr int kLongList = 2400;
  QTemporaryDir dir;

  QString WriteFile(const QString& name, const std::string& bytes) {
    const QString path = dir.filePath(name);
    std::ofstream out(path.toStdString(), std::ios::binary);
    out << bytes;
    return path;
  }

  // What the event loop finds at each of its turns while a long piece of
  // work runs: the rows in the list widget, and whether the progress window
  // shows `message`; whether an event posted before the work ran during it,
  // and the paints of the window meanwhile.
  struct Turn {
    int rows;
    bool progress;
  };
  struct Watched {
    std::vector<Turn> turns;
    bool postedRan = false;
    int paints = 0;
  };
  Watched WatchTurns(WinCollection* w, const QString& message, const std::function<void()>& work) {
    Watched watched;
    bool working = true;
    QTimer everyTurn;
    everyTurn.setInterval(0);
    connect(&everyTurn, &QTimer::timeout, this, [&] {
      if (!working) return;
      const WinProgress* p = WinProgress::Existing();
      const bool shown = p && p->isVisible() && p->TxtMessage->text() == message;
      watched.turns.push_back({w->LstIdView->topLevelItemCount(), shown});
    });
    everyTurn.start();
    QMetaObject::invokeMethod(this, [&] { watched.postedRan = working; }, Qt::QueuedConnection);
    PaintCount drawn(w, working);
    work();
    working = false;
    watched.paints = drawn.paints;
    return watched;
  }
  // The work let the loop turn, drew the window and its progress, and the
  // rows joined the list in pieces between two turns; the progress is gone.
  static void ExpectLetRun(const Watched& watched, int count) {
    const std::vector<Turn>& turns = watched.turns;
    QVERIFY(watched.postedRan);
    QVERIFY2(turns.size() >= 10, qPrintable(QString::number(turns.size())));
    QVERIFY(std::any_of(turns.begin(), turns.end(), [](const Turn& t) { return t.progress; }));
    QVERIFY(std::any_of(turns.begin(), turns.end(), [count](const Turn& t) { return t.rows > 0 && t.rows < count; }));
    QVERIFY(watched.paints > 0);
    QVERIFY(!WinProgress::Existing() || !WinProgress::Existing()->isVisible());
  }

 private slots:
  void initTestCase() { CollectionTest::InitColour(); }

  void opensAFileIntoTheList() {
    RecordingDialogs dialogs;
    Specimen a = CollectionTest::MakeReflective36("first"), b = CollectionTest::MakeReflective36("second");
    const QString path = WriteFile("two.quorvel", CollectionFile::EncodeV50("n", {&a, &b}));
    auto* w = new WinCollection();
    w->wcollectionfile = path.toStdString();
    QVERIFY(w->OpenCollection());
    QCOMPARE(w->LstIdView->topLevelItemCount(), 2);
    QCOMPARE(w->LstIdView->topLevelItem(1)->text(1), QStringLiteral("second"));
    QCOMPARE(w->TxtTotalSpecimens->text(), QStringLiteral("2 specimens"));
    QVERIFY(w->LstIdView->topLevelItem(0)->isSelected());
    QVERIFY(!w->LstIdView->topLevelItem(0)->icon(0).isNull());
    QVERIFY(dialogs.messages.isEmpty());

    // Selecting both rows in the widget reaches the model and offers the average.
    w->LstIdView->topLevelItem(1)->setSelected(true);
    QCOMPARE(w->LstId.SelCount(), 2);
    QVERIFY(!w->BtnAppendAverage->isHidden());
    w->BtnAppendAverage->click();
    QCOMPARE(w->LstIdView->topLevelItemCount(), 3);
    QCOMPARE(w->LstIdView->topLevelItem(2)->text(1), QStringLiteral("Untitled average"));
    QVERIFY(w->ListModified);
    QVERIFY(w->isWindowModified());
    w->ResetListModified();
    delete w;
  }

  // Every opening, however short, shows its progress window before the first
  // record is read, drawn with its message and its bar over the records, the
  // bar drawn again at each record; the window is gone afterwards. The second
  // opening shows the window again, drawn as the first. The clock stands
  // still: nothing here is felt as long.
  void anOpeningShowsItsProgressDrawnFromTheStart() {
    RecordingDialogs dialogs;
    Specimen a = CollectionTest::MakeReflective36("a");
    Platform::ScopedTickSource ticks([] { return std::int64_t{0}; });
    WinProgress* p = WinProgress::Instance();
    // What each paint of the progress window's message and bar showed, with
    // the specimens read by then.
    struct Drawn {
      QString message;
      int maximum, value;
      std::int64_t read;
      bool operator==(const Drawn&) const = default;
    };
    for (const QString& name : {QStringLiteral("three.quorvel"), QStringLiteral("again.quorvel")}) {
      const QString path = WriteFile(name, CollectionFile::EncodeV50("", {&a, &a, &a}));
      auto* w = new WinCollection();
      w->wcollectionfile = path.toStdString();
      std::vector<Drawn> label, bar;
      struct Watch : QObject {
        std::function<void(QObject*)> paint;
        bool eventFilter(QObject* o, QEvent* e) override {
          if (e->type() == QEvent::Paint) paint(o);
          return false;
        }
      } watch;
      watch.paint = [&](QObject* o) {
        const Drawn d{p->TxtMessage->text(), p->ProgressBar1->maximum(), p->ProgressBar1->value(), w->LstId.RowCount()};
        if (o == p->TxtMessage) label.push_back(d);
        if (o == p->ProgressBar1) bar.push_back(d);
      };
      p->TxtMessage->installEventFilter(&watch);
      p->ProgressBar1->installEventFilter(&watch);
      QVERIFY(w->OpenCollection());
      p->TxtMessage->removeEventFilter(&watch);
      p->ProgressBar1->removeEventFilter(&watch);
      const QString message = QStringLiteral("Opening collection: ") + name;
      QVERIFY2(!label.empty(), qPrintable(name));
      QCOMPARE(label.front(), (Drawn{message, 2, 0, 0}));
      for (std::int64_t k = 0; k < 3; ++k)
        QVERIFY2(std::find(bar.begin(), bar.end(), Drawn{message, 2, static_cast<int>(k), k}) != bar.end(),
                 qPrintable(name + QString::number(k)));
      QVERIFY(!p->isVisible());
      QCOMPARE(w->LstIdView->topLevelItemCount(), 3);
      delete w;
    }
    QVERIFY(dialogs.messages.isEmpty());
  }

  // An opening felt as long lets the event loop run (input waits) with the
  // window drawn and the progress window up; its rows join the list a piece
  // at a time between two turns, and the list, its selection and the panels
  // come out as after a short opening. Each reading of the tick counter moves
  // it on by a repaint's interval, so the opening repaints at every step.
  void aLongOpeningLetsTheEventLoopRun() {
    RecordingDialogs dialogs;
    const int count = 2 * WinCollection::kRowsPerPiece + 10;
    Specimen a = CollectionTest::MakeReflective36("first"), b = CollectionTest::MakeReflective36("second");
    std::vector<const Specimen*> all;
    for (int i = 0; i < count; ++i) all.push_back(i % 2 == 0 ? &a : &b);
    const QString path = WriteFile("long.quorvel", CollectionFile::EncodeV50("long note", all));
    std::int64_t now = 0;
    Platform::ScopedTickSource ticks([&now] { return now += Platform::FeltProgress::kEveryTicks; });
    auto* w = new WinCollection();
    w->wcollectionfile = path.toStdString();
    const Watched watched = WatchTurns(w, QStringLiteral("Opening collection: long.quorvel"),
                                       [w] { QVERIFY(w->OpenCollection()); });
    ExpectLetRun(watched, count);
    QVERIFY(dialogs.messages.isEmpty());

    QCOMPARE(w->LstIdView->topLevelItemCount(), count);
    QCOMPARE(w->LstIdView->topLevelItem(0)->text(1), QStringLiteral("first"));
    QCOMPARE(w->LstIdView->topLevelItem(count - 1)->text(1), QStringLiteral("second"));
    QCOMPARE(w->LstIdView->topLevelItem(count - 1)->text(w->LstIdView->columnCount() - 1), QString::number(count - 1));
    QVERIFY(!w->LstIdView->topLevelItem(count - 1)->icon(0).isNull());
    QCOMPARE(w->TxtTotalSpecimens->text(), QStringLiteral("%1 specimens").arg(count));
    QCOMPARE(w->LstIdView->selectionModel()->selectedRows().size(), 1);
    QVERIFY(w->LstIdView->topLevelItem(0)->isSelected());
    QCOMPARE(w->LstIdView->currentItem(), w->LstIdView->topLevelItem(0));
    QCOMPARE(w->LstId.ListIndex(), 0);
    QCOMPARE(w->FldIdentifier1->text(), QStringLiteral("first"));
    QCOMPARE(w->TxtIdentifier2->text(), QStringLiteral("first-2"));
    QCOMPARE(w->TxtDescription->text(), QStringLiteral("long note"));
    QCOMPARE(w->ColorPatch1->RefSpecimen, w->spec(0));
    QVERIFY(w->BtnAppendAverage->isHidden());
    delete w;
  }

  // A long import too: its rows join the list a piece at a time between two
  // turns of the event loop, and the list and its selection come out whole.
  void aLongImportJoinsItsRowsInPieces() {
    RecordingDialogs dialogs;
    const int count = 2 * WinCollection::kRowsPerPiece + 10;
    std::string text = "CGATS.17\r\nNUMBER_OF_FIELDS\t73\r\nBEGIN_DATA_FORMAT\r\nSAMPLE_ID";
    for (int j = 0; j < 36; ++j) text += "\tSPECTRAL_NM\tSPECTRAL_PCT";
    text += "\r\nEND_DATA_FORMAT\r\nNUMBER_OF_SETS\t" + std::to_string(count) + "\r\nBEGIN_DATA\r\n";
    for (int i = 0; i < count; ++i) {
      text += "\"S" + std::to_string(i) + "\"";
      for (int j = 0; j < 36; ++j) text += "\t" + std::to_string(380 + 10 * j) + "\t" + std::to_string(20 + j + i % 7);
      text += "\r\n";
    }
    text += "END_DATA\r\n";
    const QString path = WriteFile("long.txt", text);
    std::int64_t now = 0;
    Platform::ScopedTickSource ticks([&now] { return now += Platform::FeltProgress::kEveryTicks; });
    auto* w = new WinCollection();
    w->setWindowTitle(QStringLiteral("long.txt[*]"));
    w->wcollectionfile = path.toStdString();
    const Watched watched =
        WatchTurns(w, QStringLiteral("Importing long.txt"), [w] { w->ImportCGATS17_ASCII(); });
    ExpectLetRun(watched, count);
    QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.value(0)));
    QCOMPARE(w->LstIdView->topLevelItemCount(), count);
    QCOMPARE(w->LstIdView->topLevelItem(count - 1)->text(1), QStringLiteral("S%1").arg(count - 1));
    QVERIFY(!w->LstIdView->topLevelItem(count - 1)->icon(0).isNull());
    QCOMPARE(w->TxtTotalSpecimens->text(), QStringLiteral("%1 specimens").arg(count));
    QCOMPARE(w->LstIdView->selectionModel()->selectedRows().size(), 1);
    QVERIFY(w->LstIdView->topLevelItem(0)->isSelected());
    QCOMPARE(w->FldIdentifier1->text(), QStringLiteral("S0"));
    w->ResetListModified();
    delete w;
  }

  void foreignFileLeavesNoWindow() {
    RecordingDialogs dialogs;
    const QString path = WriteFile("foreign.quorvel", "PK\x03\x04 not a collection");
    QPointer<WinCollection> w = new WinCollection();
    w->wcollectionfile = path.toStdString();
    QVERIFY(!w->OpenCollection());
    QCOMPARE(dialogs.messages, QStringList{QStringLiteral("foreign.quorvel is not a Quorvel collection.\n\n"
                                                          "foreign.quorvel, byte 0: unknown file version 19280.")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w.isNull());
  }

  // A file the system opens but will not read (the program's own memory, at
  // an address nothing is mapped at) is said to be unreadable, with the
  // system's reason, and leaves no window: it is not called a file of
  // another kind.
  void unreadableFileSaysSoAndLeavesNoWindow() {
    RecordingDialogs dialogs;
    const QString path = dir.filePath(QStringLiteral("memory.quorvel"));
    QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), path));
    QPointer<WinCollection> w = new WinCollection();
    w->wcollectionfile = path.toStdString();
    QVERIFY(!w->OpenCollection());
    QCOMPARE(dialogs.messages, QStringList{QStringLiteral("memory.quorvel could not be read.\n\n"
                                                          "memory.quorvel, byte 0: Input/output error.")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w.isNull());
  }

  // A file cut short inside its specimens keeps the ones read and the note of
  // its header, and shows the first of them as an opened collection does: the
  // note is there to edit, and what was read can be kept under a name chosen
  // with Save As, never written back over the file by Save.
  void cutShortFileKeepsItsNote() {
    RecordingDialogs dialogs;
    Specimen a = CollectionTest::MakeReflective36("first"), b = CollectionTest::MakeReflective36("second");
    const std::string whole = CollectionFile::EncodeV50("Batch 7, June", {&a, &b, &a});
    const QString path = WriteFile("cut.quorvel", whole.substr(0, whole.size() - 20));
    QPointer<WinCollection> w = new WinCollection();
    w->wcollectionfile = path.toStdString();
    QVERIFY(!w->OpenCollection());
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY2(dialogs.messages[0].endsWith(QStringLiteral("\nThe 2 specimens before it were read.")),
             qPrintable(dialogs.messages[0]));
    QCOMPARE(w->LstIdView->topLevelItemCount(), 2);
    QCOMPARE(w->TxtDescription->text(), QStringLiteral("Batch 7, June"));
    QVERIFY(w->LstIdView->topLevelItem(0)->isSelected());
    QCOMPARE(w->TxtIdentifier2->text(), QStringLiteral("first-2"));
    QCOMPARE(w->TxtSerialNum->text(), QStringLiteral("SN1"));
    w->Event_EnableMenuItems();
    QVERIFY(!w->MenuItem(QStringLiteral("FileSave"))->isEnabled());
    QVERIFY(w->MenuItem(QStringLiteral("FileSaveAs"))->isEnabled());

    // Editing the note edits the file's note, not an empty one.
    w->CanBtnEdit_Action();
    QVERIFY(w->FldDescription->isVisibleTo(w));
    QCOMPARE(w->FldDescription->toPlainText(), QStringLiteral("Batch 7, June"));
    w->FldDescription->moveCursor(QTextCursor::End);
    QTest::keyClicks(w->FldDescription, QStringLiteral(", kept"));
    w->CanBtnEdit_Action();
    QCOMPARE(w->Description, std::string("Batch 7, June, kept"));
    dialogs.saveAnswers.push_back(path);
    QVERIFY(w->_FileSaveAs_Action());
    std::ifstream in(path.toStdString(), std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const CollectionFile::ReadResult back = CollectionFile::Decode(saved.data(), saved.size());
    QVERIFY(!back.failed);
    QCOMPARE(back.note, std::string("Batch 7, June, kept"));
    QCOMPARE(back.specimens.size(), std::size_t(2));
    delete w;
  }

  // A collection window that shows no specimen shows no value: no
  // placeholder of the form passes for a specimen's data.
  void noSpecimenShowsNoValues() {
    auto* w = new WinCollection();
    for (const QLabel* l : {w->TxtIdentifier2, w->TxtIdentifier3, w->TxtMaterial, w->TxtManufacturer, w->TxtModel,
                            w->TxtProdDate, w->TxtSerialNum, w->TxtOriginator, w->TxtCreated, w->TxtSurface,
                            w->TxtInfoNotes, w->TxtInstrument, w->TxtInstrSerNum, w->TxtType, w->TxtGeometry,
                            w->TxtAperture, w->TxtFilter, w->TxtIlluminant, w->TxtNMeasure, w->TxtBacking,
                            w->TxtAcquireNotes})
      QVERIFY2(l->text().isEmpty(), qPrintable(l->objectName() + ": " + l->text()));
    for (const QLineEdit* f : {w->FldIdentifier2, w->FldIdentifier3, w->FldMaterial, w->FldManufacturer, w->FldModel,
                               w->FldSerialNum, w->FldOriginator, w->FldInstrument, w->FldInstrSerNum, w->FldGeometry,
                               w->FldAperture, w->FldFilter, w->FldIlluminant, w->FldNMeasure})
      QVERIFY2(f->text().isEmpty(), qPrintable(f->objectName() + ": " + f->text()));
    QVERIFY(w->FldAcquireNotes->toPlainText().isEmpty());
    delete w;
  }

  void saveAsChoosesTheVersionByExtension() {
    RecordingDialogs dialogs;
    auto* w = new WinCollection();
    w->AddSpecimen(std::make_shared<Specimen>(CollectionTest::MakeReflective36("x")));
    struct {
      const char* name;
      std::int16_t version;
    } cases[] = {{"a.qvc", 2}, {"a.QV3", 32}, {"a.quorvel", 50}};
    for (const auto& c : cases) {
      w->SetListModified();
      dialogs.saveAnswers.push_back(dir.filePath(QString::fromLatin1(c.name)));
      QVERIFY(w->_FileSaveAs_Action());
      QVERIFY(!w->ListModified);
      QVERIFY(w->EnableSave);
      std::ifstream in(dir.filePath(QString::fromLatin1(c.name)).toStdString(), std::ios::binary);
      char v[2] = {};
      in.read(v, 2);
      QCOMPARE(static_cast<int>(static_cast<unsigned char>(v[0])), static_cast<int>(c.version));
      QCOMPARE(w->windowTitle(), QStringLiteral("a[*]"));
    }
    // A save that cannot write says so and keeps the collection modified.
    w->SetListModified();
    w->wcollectionfile = dir.filePath("missing/folder/b.quorvel").toStdString();
    QVERIFY(w->_FileSave_Action());
    QVERIFY(w->ListModified);
    QCOMPARE(dialogs.messages.size(), 1);
    w->ResetListModified();
    delete w;
  }

  // Save As from a collection opened from sync.quorvel to y.quorvel. When the
  // new file stands in place but its folder could not be synced, the window
  // takes the new name and title and stays modified, so the next Save
  // writes y.quorvel again and leaves sync.quorvel as it was; before, the
  // window went back to sync.quorvel, and that Save overwrote the file the
  // user meant to keep. A Save As that wrote nothing there (no such folder,
  // a read-only file, a folder in the way, a refusal before writing) keeps
  // the old name, and Save writes sync.quorvel.
  void saveAsTakesTheNewNameWhereItsFileWasWritten_data() {
    QTest::addColumn<QString>("there");  // what stands at y.quorvel beforehand
    QTest::addColumn<bool>("syncFails");
    QTest::addColumn<QString>("written");  // "made" or "replaced" when the window takes the name
    QTest::newRow("made, the folder not synced") << "nothing" << true << "made";
    QTest::newRow("replaced, the folder not synced") << "a file" << true << "replaced";
    QTest::newRow("no such folder") << "no folder" << false << "";
    QTest::newRow("a read-only file, left as it was") << "a read-only file" << false << "";
    QTest::newRow("a folder in the way") << "a folder" << false << "";
    QTest::newRow("a row without a specimen") << "nothing" << false << "";
  }
  void saveAsTakesTheNewNameWhereItsFileWasWritten() {
    QFETCH(QString, there);
    QFETCH(bool, syncFails);
    QFETCH(QString, written);
    RecordingDialogs dialogs;
    QTemporaryDir folder;
    Specimen a = CollectionTest::MakeReflective36("first");
    const QString sync = folder.filePath(QStringLiteral("sync.quorvel"));
    {
      std::ofstream out(sync.toStdString(), std::ios::binary);
      out << CollectionFile::EncodeV50("", {&a});
    }
    const QByteArray kept = [&] {
      QFile f(sync);
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QPointer<WinCollection> w = new WinCollection();
    w->wcollectionfile = sync.toStdString();
    QVERIFY(w->OpenCollection());
    w->AddSpecimen(std::make_shared<Specimen>(CollectionTest::MakeReflective36("second")));
    w->SetListModified();
    const QString title = w->windowTitle();
    const bool enableSave = w->EnableSave, enableSaveAs = w->EnableSaveAs;

    const QString y = folder.filePath(there == u"no folder" ? QStringLiteral("gone/y.quorvel") : QStringLiteral("y.quorvel"));
    if (there == u"a folder") QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("y.quorvel")));
    if (there == u"a file" || there == u"a read-only file") {
      QFile f(y);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("an older y");
      f.close();
      if (there == u"a read-only file") QVERIFY(f.setPermissions(QFileDevice::ReadOwner));
    }
    // A row whose specimen is gone: the save is refused before anything is
    // written.
    const std::int64_t second = w->LstId.StoreIndex(1);
    std::shared_ptr<Specimen> unlisted;
    if (QTest::currentDataTag() == QLatin1String("a row without a specimen")) {
      unlisted = w->spec(second);
      w->spec(second) = nullptr;
    }
    if (syncFails)
      Platform::SetFolderSync([](int) {
        errno = EIO;
        return -1;
      });
    dialogs.saveAnswers.push_back(y);
    QVERIFY(w->_FileSaveAs_Action());
    Platform::SetFolderSync({});
    if (unlisted) w->spec(second) = unlisted;
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(w->ListModified);
    QVERIFY(w->isWindowModified());
    QCOMPARE(w->EnableSave, enableSave);
    QCOMPARE(w->EnableSaveAs, enableSaveAs);
    if (!written.isEmpty()) {
      QCOMPARE(dialogs.messages[0], QStringLiteral("The collection was written, but it stays marked as not saved.\n\n"
                                                   "The file \"%1\" was %2, but the disk did not confirm it: %3. The "
                                                   "new file may not survive a power cut.")
                                        .arg(y, written, QString::fromLocal8Bit(std::strerror(EIO))));
      QCOMPARE(QString::fromStdString(w->wcollectionfile), y);
      QCOMPARE(w->windowTitle(), QStringLiteral("y[*]"));
    } else {
      QVERIFY2(dialogs.messages[0].startsWith(QStringLiteral("The collection could not be saved")),
               qPrintable(dialogs.messages[0]));
      QCOMPARE(QString::fromStdString(w->wcollectionfile), sync);
      QCOMPARE(w->windowTitle(), title);
    }

    // File > Save goes where the window's name says, and only there.
    const QString saved = written.isEmpty() ? sync : y, other = written.isEmpty() ? y : sync;
    const QFileInfo before(other);
    const QByteArray otherBytes = [&] {
      QFile f(other);
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    dialogs.clear();
    QVERIFY(w->_FileSave_Action());
    QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.value(0)));
    QVERIFY(!w->ListModified);
    std::ifstream in(saved.toStdString(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const CollectionFile::ReadResult back = CollectionFile::Decode(bytes.data(), bytes.size());
    QVERIFY(!back.failed);
    QCOMPARE(back.specimens.size(), std::size_t(2));
    QCOMPARE(QFileInfo(other).exists(), before.exists());
    QCOMPARE(QFileInfo(other).isDir(), before.isDir());
    if (before.isFile()) {
      QFile f(other);
      QVERIFY(f.open(QIODevice::ReadOnly));
      QCOMPARE(f.readAll(), otherBytes);
    }
    if (!written.isEmpty()) {
      QCOMPARE(otherBytes, kept);  // sync.quorvel byte for byte as it was opened
    }
    delete w;
  }

  // Selecting in a long list leaves it where the user acted: a Shift+click
  // or Ctrl+click on a row far below the first selected one, or a selection
  // extended by keys, keeps the row acted on current and in view (the model
  // still takes the first selected row as its list index), and a click
  // scrolls nothing.
  void selectingKeepsTheListWhereTheUserActed_data() {
    QTest::addColumn<int>("act");  // the row clicked, or -1 for a key
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expectedCurrent");
    QTest::addColumn<int>("expectedSelected");
    const int far = 2050, last = kLongList - 1;
    QTest::newRow("Shift+click") << far << int(Qt::ShiftModifier) << 0 << far << far - 2 + 1;
    QTest::newRow("Ctrl+click") << far << int(Qt::ControlModifier) << 0 << far << 2;
    QTest::newRow("Shift+End") << -1 << int(Qt::ShiftModifier) << int(Qt::Key_End) << last << last - 2 + 1;
    QTest::newRow("Shift+Page Down") << -1 << int(Qt::ShiftModifier) << int(Qt::Key_PageDown) << -1 << -1;
  }
  void selectingKeepsTheListWhereTheUserActed() {
    QFETCH(int, act);
    QFETCH(int, modifiers);
    QFETCH(int, key);
    QFETCH(int, expectedCurrent);
    QFETCH(int, expectedSelected);
    WinCollection w;
    for (int i = 0; i < kLongList; ++i)
      w.AddSpecimen(std::make_shared<Specimen>(CollectionTest::MakeReflective36("tile " + std::to_string(i))));
    w.show();
    QTreeWidget* list = w.LstIdView;
    list->setFocus();
    auto click = [list](int row, Qt::KeyboardModifiers m) {
      QTest::mouseClick(list->viewport(), Qt::LeftButton, m, list->visualItemRect(list->topLevelItem(row)).center());
    };
    list->scrollToTop();
    click(2, Qt::NoModifier);
    QCOMPARE(w.LstId.ListIndex(), std::int64_t{2});
    const auto mods = Qt::KeyboardModifiers(modifiers);
    int scrolled = -1;
    if (act >= 0) {
      list->scrollToItem(list->topLevelItem(act));
      scrolled = list->verticalScrollBar()->value();
      QVERIFY(scrolled > 0);
      click(act, mods);
    } else {
      QTest::keyClick(list, Qt::Key(key), mods);
    }
    QTreeWidgetItem* current = list->currentItem();
    QVERIFY(current);
    const int currentRow = list->indexOfTopLevelItem(current);
    if (expectedCurrent >= 0) QCOMPARE(currentRow, expectedCurrent);
    QVERIFY2(currentRow > 2, "the current row went back to the first selected one");
    QVERIFY2(list->viewport()->rect().intersects(list->visualItemRect(current)), "the row acted on is out of view");
    if (scrolled >= 0) QCOMPARE(list->verticalScrollBar()->value(), scrolled);
    // The model has the selection the list shows.
    const int selected = static_cast<int>(list->selectionModel()->selectedRows().size());
    if (expectedSelected >= 0) QCOMPARE(selected, expectedSelected);
    QCOMPARE(w.LstId.SelCount(), std::int64_t{selected});
    QCOMPARE(w.LstId.ListIndex(), std::int64_t{2});
    w.ResetListModified();
  }

  // File > Save Graph proposes the graph's one group's name; the chromaticity
  // graph's group has none, so the window's own name is proposed, never a
  // file called ".png".
  void saveGraphProposesAName_data() {
    QTest::addColumn<bool>("spectrum");  // the spectrum graph has the focus
    QTest::addColumn<QString>("id");     // of the one selected specimen
    QTest::addColumn<QString>("proposed");
    QTest::newRow("chromaticity graph") << false << "first" << "Swatches.png";
    QTest::newRow("spectrum of a named specimen") << true << "first" << "first.png";
    QTest::newRow("spectrum of a specimen without a name") << true << "" << "Swatches.png";
  }
  void saveGraphProposesAName() {
    QFETCH(bool, spectrum);
    QFETCH(QString, id);
    QFETCH(QString, proposed);
    RecordingDialogs dialogs;
    auto* w = new WinCollection();
    w->setWindowTitle(QStringLiteral("Swatches[*]"));
    w->AddSpecimen(std::make_shared<Specimen>(CollectionTest::MakeReflective36(id.toStdString())));
    w->LstIdView->topLevelItem(0)->setSelected(true);
    QCOMPARE(w->LstId.SelCount(), 1);
    w->SpectrumGraph->GraphHasFocus = spectrum;
    w->HandleMenuCommand(QStringLiteral("FileSaveGraph"));
    QCOMPARE(dialogs.calls.size(), std::size_t(1));
    QCOMPARE(dialogs.calls[0].name, proposed);
    w->ResetListModified();
    delete w;
  }
};

QTEST_MAIN(WinCollectionTest)
#include "win_collection_qtest.moc"
