// The application shell on the offscreen platform: start-up, the window
// register and Window menu, file commands, import dispatch, recents, the
// shell's windows and the shared controls.
#include <QAbstractButton>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QMenu>
#include <QMouseEvent>
#include <QMutex>
#include <QSet>
#include <QPdfView>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <functional>
#include <malloc.h>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_qt.h"
#include "app/color_patch.h"
#include "app/list_copy_paste.h"
#include "app/menu_bar.h"
#include "app/pictures.h"
#include "app/shared_controls.h"
#include "app/collection_link.h"
#include "app/shell_windows.h"
#include "app/window_links.h"
#include "drawn_ink.h"
#include "collection/collection_file.h"
#include "collection/colour_setup.h"
#include "colour/colour_module.h"
#include "colour/spec_module.h"
#include "exchange/cgats_text.h"
#include "collection/win_collection.h"
#include "platform/config_folder.h"
#include "platform/failing_device.h"
#include "platform/number_format.h"
#include "platform/recording_dialogs.h"

// Qt's object hooks, the ones object inspectors use: every QObject made or
// destroyed, on any thread, passes through them.
extern Q_CORE_EXPORT quintptr qtHookData[];

namespace {

constexpr int kHookAddObject = 3, kHookRemoveObject = 4;

// The objects made while `make` runs that are still alive: objects made
// afterwards are not counted, objects destroyed at any time leave the set.
class ObjectsMade {
 public:
  ObjectsMade() {
    saved_[0] = qtHookData[kHookAddObject];
    saved_[1] = qtHookData[kHookRemoveObject];
    current_ = this;
    qtHookData[kHookAddObject] = reinterpret_cast<quintptr>(&Added);
    qtHookData[kHookRemoveObject] = reinterpret_cast<quintptr>(&Removed);
  }
  ~ObjectsMade() {
    qtHookData[kHookAddObject] = saved_[0];
    qtHookData[kHookRemoveObject] = saved_[1];
    const QMutexLocker lock(&mutex_);
    current_ = nullptr;
  }
  void While(const std::function<void()>& make) {
    recording_ = true;
    make();
    recording_ = false;
  }
  QStringList Alive() const {
    const QMutexLocker lock(&mutex_);
    QStringList out;
    for (const QObject* o : live_) out << QString::fromLatin1(o->metaObject()->className());
    out.sort();
    return out;
  }

 private:
  static void Added(QObject* o) {
    const QMutexLocker lock(&mutex_);
    if (current_ && current_->recording_) current_->live_.insert(o);
  }
  static void Removed(QObject* o) {
    const QMutexLocker lock(&mutex_);
    if (current_) current_->live_.remove(o);
  }
  static inline QMutex mutex_;
  static inline ObjectsMade* current_ = nullptr;
  std::atomic<bool> recording_{false};
  QSet<QObject*> live_;
  quintptr saved_[2];
};

QStringList WindowMenuTexts() {
  QStringList out;
  for (QAction* a : MenuBar1().Menu(QStringLiteral("WindowMenu"))->actions()) out.append(a->text());
  return out;
}

#ifndef QUORVEL_SANITIZED
// Bytes the allocator holds for the program right now.
std::size_t HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}
#endif

void ProcessDeferred() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

QWidget* FrontDoc() { return static_cast<QMainWindow*>(App::GetFrontDocWindow()); }

// A window that asks before closing, as a collection window with unsaved
// changes does: its close handling calls App::CloseThisWindow with itself,
// and the user may cancel.
class PromptingWindow : public QMainWindow {
 public:
  bool cancel = false;
  int prompts = 0;

 protected:
  void closeEvent(QCloseEvent* e) override {
    ++prompts;
    App::CloseThisWindow(this);
    if (cancel)
      e->ignore();
    else
      e->accept();
  }
};

}  // namespace

class ShellTest : public QObject {
  Q_OBJECT
 private:
  QTemporaryDir dir_;
  RecordingDialogs* dialogs_ = nullptr;

  QString WriteCollection(const QString& name) {
    Specimen s;
    s.Id1 = "Tile";
    s.Type = 3;
    s.DataStart = 380;
    s.DataEnd = 780;
    s.DataInc = 10;
    s.NumData = 41;
    for (int i = 0; i < 41; ++i) s.DataOriginal(i) = 0.5;
    const std::string bytes = CollectionFile::EncodeV50("note", {&s});
    const QString path = QDir(dir_.path()).filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes.data(), qint64(bytes.size()));
    return path;
  }

  QString WriteText(const QString& name, const QByteArray& content) {
    const QString path = QDir(dir_.path()).filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
  }

  QString RecentsFile() { return QDir(Platform::ConfigFolder()).filePath(QStringLiteral("Quorvel 5 Recents")); }

 private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setQuitOnLastWindowClosed(false);
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).removeRecursively();
    dialogs_ = new RecordingDialogs;
    // A recents file edited by hand to 30 lines, with an empty line among them.
    QByteArray recents;
    for (int i = 0; i < 30; ++i) recents += "/gone/" + QByteArray::number(i) + ".qvc\r\n";
    recents += "\r\n";
    QFile f(RecentsFile());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(recents);
    f.close();
    // Start up on a system whose decimal separator is a comma.
    Platform::ScopedNumberFormat comma(Platform::NumberFormat::Comma());
    App::Event_Open();
  }

  void cleanupTestCase() { delete dialogs_; }

  void startUpDefaults() {
    QCOMPARE(App::grgbname, std::string("sRGB"));
    QCOMPARE(App::MonRGBName, std::string("sRGB"));
    QVERIFY(qAbs(App::MonGamma - 2.4) < 1e-12);
    QCOMPARE(App::MonCompand, std::int64_t(0));
    QCOMPARE(App::DecimalChar, std::string(","));
    QCOMPARE(App::CollIlluminant, std::int64_t(4));
    QCOMPARE(App::DiffIlluminant, std::int64_t(4));
    QCOMPARE(App::SearchIlluminant, std::int64_t(0));
    for (std::int64_t v : {App::WInstrumentLeft, App::WMeasSpecLeft, App::WMeasChartLeft}) QCOMPARE(v, std::int64_t(151));
    for (std::int64_t v : {App::WInstrumentTop, App::WMeasSpecTop, App::WMeasChartTop}) QCOMPARE(v, std::int64_t(80));
    QVERIFY(App::PR_RefSpecimen && App::RelSpecimen);
    QVERIFY(!App::PR_RefSpecDefined && !App::RelSpecDefined);
    const bool show[] = {
        App::ShowEmisSpectrum,   App::ShowEmisCIEXYZ,     App::ShowEmisCIELAB,     App::ShowEmisCIELUV,
        App::ShowEmisCIECAM02,   App::ShowEmisDomPurity,  App::ShowEmisCIEUCS,     App::ShowEmisRGB,
        App::ShowEmisPhotometry, App::ShowEmisRendering,  App::ShowMonSpectrum,    App::ShowMonCIEXYZ,
        App::ShowMonCIELAB,      App::ShowMonCIELUV,      App::ShowMonCIECAM02,    App::ShowMonDomPurity,
        App::ShowMonCIEUCS,      App::ShowMonRGB,         App::ShowMonPhotometry,  App::ShowReflSpectrum,
        App::ShowReflCIEXYZ,     App::ShowReflCIELAB,     App::ShowReflCIELUV,     App::ShowReflCIECAM02,
        App::ShowReflDomPurity,  App::ShowReflCIEUCS,     App::ShowReflRGB,        App::ShowReflIndices,
        App::ShowReflStatusV,    App::ShowReflStatusISO1, App::ShowReflStatusISO2, App::ShowReflStatusA,
        App::ShowReflStatusE,    App::ShowReflStatusI,    App::ShowReflStatusT,    App::ShowTransSpectrum,
        App::ShowTransCIEXYZ,    App::ShowTransCIELAB,    App::ShowTransCIELUV,    App::ShowTransCIECAM02,
        App::ShowTransDomPurity, App::ShowTransCIEUCS,    App::ShowTransRGB,       App::ShowTransIndices,
        App::ShowTransStatusV,   App::ShowTransStatusA,   App::ShowTransStatusM};
    QCOMPARE(int(std::size(show)), 47);
    for (bool b : show) QVERIFY(b);
    // The colour tables were built: CIE 1931 x-bar at 555 nm, 19 illuminants, D65 at 560 nm
    // (CIE 15:2004 tables), the perfect diffuser.
    QVERIFY(qAbs(ColorModule::gx31(175) - 0.5121) < 1e-4);
    QCOMPARE(ColorModule::gnillum, std::int64_t(19));
    QVERIFY(qAbs(ColorModule::gcillum(4, 180) - 1.0) < 1e-3);
    QCOMPARE(ColorModule::gperfectdiffuser(200), 1.0);
    // The working matrix is sRGB's, and the monitor's is a copy of its own.
    QVERIFY(qAbs(App::gXYZtoRGB[0][0] - 0.032404542) < 1e-5);
    const double saved = App::gXYZtoRGB[1][1];
    App::gXYZtoRGB[1][1] = 7;
    QVERIFY(App::MonXYZtoRGB[1][1] != 7);
    App::gXYZtoRGB[1][1] = saved;
    // The start window is shown; the about window waits hidden.
    QVERIFY(WinStart::Existing() && WinStart::Existing()->isVisible());
    QVERIFY(WinAbout::Existing() && !WinAbout::Existing()->isVisible());
    // The hand-edited recents file was read whole (its empty line gave nothing).
    QCOMPARE(App::RecentCollections.size(), std::size_t(30));
    QCOMPARE(App::RecentCollections.front(), std::string("/gone/0.qvc"));
  }

  void menusAfterStartUp() {
    MenuBar1().UpdateEnabling();
    for (const char* item : {"FileNew", "FileOpen", "FileClose", "ImportFile", "ImportPR655", "HelpPreferences",
                             "HelpAboutQuorvel"})
      QVERIFY2(MenuBar1().Item(QLatin1String(item))->isEnabled(), item);
    QVERIFY(!MenuBar1().Item(QStringLiteral("FileOpenRecent"))->isVisible());
    QCOMPARE(MenuBar1().Item(QStringLiteral("FileMenu"), QStringLiteral("FileClose"))->shortcut(),
             QKeySequence(Qt::CTRL | Qt::Key_W));
    QCOMPARE(MenuBar1().Item(QStringLiteral("FileImport"), QStringLiteral("ImportPR655"))->text(),
             QStringLiteral("PR-655..."));
    QCOMPARE(MenuBar1().Item(QStringLiteral("HelpPreferences"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    QVERIFY(MenuBar1().Menu(QStringLiteral("WindowMenu"))->actions().isEmpty());
    // Close Window with no collection window acts on none.
    App::FileClose_Action();
    QVERIFY(WinStart::Existing()->isVisible());
  }

  // The colour core's own errors reach the user as the program's message box,
  // not standard error.
  void colourCoreErrorsAreMessages() {
    const qsizetype before = dialogs_->messages.size();
    DoubleArray three(3);
    double mean = 0, minimum = 0, maximum = 0, deviation = 0;
    SpecModule::CalculateStatistics(5, three, mean, minimum, maximum, deviation);
    QCOMPARE(dialogs_->messages.size(), before + 1);
    QCOMPARE(dialogs_->messages.last(), QStringLiteral("Out of bounds error in statistics calculations"));
  }

  void newAndOpenNumberTitleAndCascade() {
    QCOMPARE(App::mWinID, std::int64_t(0));
    App::FileNew_Action();
    QWidget* w0 = FrontDoc();
    QVERIFY(w0);
    QCOMPARE(w0->windowTitle().remove(QStringLiteral("[*]")), QStringLiteral("Untitled 0"));
    QCOMPARE(w0->pos(), QPoint(0, 44));
    // Every document window carries the shared menus.
    QCOMPARE(static_cast<QMainWindow*>(w0)->menuBar()->actions().size(), 4);
    QCOMPARE(static_cast<QMainWindow*>(w0)->menuBar()->actions().first()->menu(),
             MenuBar1().Menu(QStringLiteral("FileMenu")));
    QVERIFY(!static_cast<WinCollection*>(App::GetFrontDocWindow())->ListModified);

    const QString sample = WriteCollection(QStringLiteral("sample.qvc"));
    const QString sampleUpper = WriteCollection(QStringLiteral("Sample.quorvel"));
    App::Event_OpenDocument(sample.toStdString());
    App::Event_OpenDocument(sampleUpper.toStdString());
    App::Event_OpenDocument(sampleUpper.toStdString());
    App::FileNew_Action();
    QWidget* w4 = FrontDoc();
    QCOMPARE(w4->windowTitle().remove(QStringLiteral("[*]")), QStringLiteral("Untitled 4"));
    QCOMPARE(w4->pos(), QPoint(40, 132));
    QCOMPARE(WindowMenuTexts(), (QStringList{"Untitled 0", "sample", "Sample copy", "Sample copy", "Untitled 4"}));
    // A file named like another window (of any kind) also gets " copy".
    QMainWindow difference;
    difference.setWindowTitle(QStringLiteral("Difference"));
    App::Event_OpenDocument(WriteCollection(QStringLiteral("Difference.qvc")).toStdString());
    QCOMPARE(WindowMenuTexts().last(), QStringLiteral("Difference copy"));
  }

  void windowMenuEntryBringsItsWindowToTheFront() {
    QAction* first = MenuBar1().Menu(QStringLiteral("WindowMenu"))->actions().first();
    auto* item = qobject_cast<WindowMenuItem*>(first);
    QVERIFY(item);
    QWidget* w0 = item->Window();
    QVERIFY(FrontDoc() != w0);
    first->trigger();
    QCOMPARE(FrontDoc(), w0);
    QVERIFY(item->IsWindow(w0));
    QVERIFY(!item->IsWindow(FrontDoc() == w0 ? nullptr : FrontDoc()));
  }

  // Saving under a new name retitles the window, and its Window-menu entry
  // says the new name, in the menu every window shows; the other entries
  // keep theirs and their places.
  void windowMenuEntryFollowsTheTitle() {
    App::FileNew_Action();
    QWidget* renamed = FrontDoc();
    App::FileNew_Action();
    QWidget* other = FrontDoc();
    const QString otherTitle = other->windowTitle().remove(QStringLiteral("[*]"));
    renamed->activateWindow();
    AppWindows::BringToFront(renamed);
    QCOMPARE(FrontDoc(), renamed);
    const QStringList before = WindowMenuTexts();
    const qsizetype place = before.indexOf(renamed->windowTitle().remove(QStringLiteral("[*]")));
    QVERIFY(place >= 0);

    dialogs_->saveAnswers.push_back(QDir(dir_.path()).filePath(QStringLiteral("c1.quorvel")));
    MenuBar1().Dispatch(QStringLiteral("FileSaveAs"));
    QCOMPARE(renamed->windowTitle().remove(QStringLiteral("[*]")), QStringLiteral("c1"));
    QStringList expected = before;
    expected[place] = QStringLiteral("c1");
    QCOMPARE(WindowMenuTexts(), expected);
    QCOMPARE(AppWindows::EntryFor(renamed)->text(), QStringLiteral("c1"));
    QCOMPARE(AppWindows::EntryFor(other)->text(), otherTitle);
    // The menu the other window shows is the same menu.
    QCOMPARE(static_cast<QMainWindow*>(other)->menuBar()->actions().at(2)->menu(),
             MenuBar1().Menu(QStringLiteral("WindowMenu")));
    for (QWidget* w : {renamed, other}) {
      CollectionLink::AsCollection(w)->ResetListModified();
      App::CloseThisWindow(w);
    }
    ProcessDeferred();
  }

  // A file name holding "&" is shown in the Window menu as it stands, when
  // the window opens and when it is retitled: no letter of it becomes the
  // entry's mnemonic, and the "&" is not dropped.
  void windowMenuShowsTitlesAsTheyAre() {
    App::Event_OpenDocument(WriteCollection(QStringLiteral("Tom & Jerry.qvc")).toStdString());
    QWidget* w = FrontDoc();
    QVERIFY(w);
    QAction* entry = AppWindows::EntryFor(w);
    QVERIFY(entry);
    for (const QString& title : {QStringLiteral("Tom & Jerry"), QStringLiteral("R&D && QA")}) {
      w->setWindowTitle(title + QStringLiteral("[*]"));
      // What the menu draws: the text with its mnemonic markers taken out.
      QCOMPARE(entry->iconText(), title);
      QVERIFY2(QKeySequence::mnemonic(entry->text()).isEmpty(), qPrintable(entry->text()));
    }
    CollectionLink::AsCollection(w)->ResetListModified();
    App::CloseThisWindow(w);
    ProcessDeferred();
  }

  void frontWindowsSkipHiddenPalettesAndOtherDocuments() {
    QWidget* collection = FrontDoc();
    QVERIFY(collection);
    QMainWindow difference;
    difference.setWindowTitle(QStringLiteral("Difference"));
    difference.show();
    AppWindows::BringToFront(&difference);
    QCOMPARE(FrontDoc(), collection);
    QCOMPARE(App::GetFrontCopyWindow(), static_cast<QWidget*>(&difference));
    QWidget palette(nullptr, Qt::Tool);
    palette.show();
    QCOMPARE(FrontDoc(), collection);
    QCOMPARE(App::GetFrontCopyWindow(), static_cast<QWidget*>(&difference));
    difference.hide();
    // A hidden collection window in front of a visible one is passed over.
    App::FileNew_Action();
    QWidget* hidden = FrontDoc();
    QVERIFY(hidden != collection);
    hidden->hide();
    QCOMPARE(FrontDoc(), collection);
    App::CloseThisWindow(hidden);
    ProcessDeferred();
  }

  void closeWindowClosesTheFrontCollection() {
    const int entries = WindowMenuTexts().size();
    QPointer<QWidget> front = FrontDoc();
    const QString title = front->windowTitle().remove(QStringLiteral("[*]"));
    MenuBar1().Dispatch(QStringLiteral("FileClose"));
    ProcessDeferred();
    QVERIFY(front.isNull() || !front->isVisible());
    QCOMPARE(WindowMenuTexts().size(), entries - 1);
    QVERIFY(!WindowMenuTexts().contains(title) || title.endsWith(QStringLiteral("copy")));
    // A window without an entry is not touched.
    QMainWindow plain;
    plain.show();
    App::CloseThisWindow(&plain);
    QVERIFY(plain.isVisible());
    App::CloseThisWindow(nullptr);
  }

  // Closing with unsaved changes: the entry stays while the user cancels and
  // goes only when the window really closes.
  void cancelledCloseKeepsTheWindowMenuEntry() {
    QMenu* menu = MenuBar1().Menu(QStringLiteral("WindowMenu"));
    auto* w = new PromptingWindow;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(QStringLiteral("Unsaved"));
    w->show();
    menu->addAction(new WindowMenuItem(w, menu));
    QPointer<PromptingWindow> p(w);

    w->cancel = true;
    App::CloseThisWindow(w);  // File Close
    ProcessDeferred();
    QVERIFY(p && p->isVisible());
    QCOMPARE(p->prompts, 1);  // one prompt, no second close from inside
    QVERIFY(WindowMenuTexts().contains(QStringLiteral("Unsaved")));

    w->close();  // the window's own close box
    ProcessDeferred();
    QVERIFY(p && p->isVisible());
    QVERIFY(WindowMenuTexts().contains(QStringLiteral("Unsaved")));

    p->cancel = false;
    p->close();
    ProcessDeferred();
    QVERIFY(p.isNull());
    QVERIFY(!WindowMenuTexts().contains(QStringLiteral("Unsaved")));

    auto* w2 = new PromptingWindow;
    w2->setAttribute(Qt::WA_DeleteOnClose);
    w2->setWindowTitle(QStringLiteral("Saved"));
    w2->show();
    menu->addAction(new WindowMenuItem(w2, menu));
    App::CloseThisWindow(w2);
    QVERIFY(!WindowMenuTexts().contains(QStringLiteral("Saved")));
    ProcessDeferred();
  }

  // A window closed and then deleted leaves nothing of it in the register of
  // windows: another window made later at its address is listed, shown or
  // not, as the new window it is.
  void aDeletedWindowLeavesNoAddressBehind() {
    alignas(QMainWindow) unsigned char place[sizeof(QMainWindow)];
    QMainWindow* window = new (place) QMainWindow;
    const auto gone = qScopeGuard([&window] {
      if (window) window->~QMainWindow();
    });
    window->show();
    ProcessDeferred();  // shown and activated
    QVERIFY(AppWindows::WindowList().contains(window));
    window->close();
    ProcessDeferred();
    QVERIFY(!AppWindows::WindowList().contains(window));
    window->~QMainWindow();
    window = nullptr;
    window = new (place) QMainWindow;  // at the same address, never shown
    QVERIFY(AppWindows::WindowList().contains(window));
  }

  void fileOpenAsksForACollectionFile() {
    const std::int64_t before = App::mWinID;
    dialogs_->clear();
    App::FileOpen_Action();  // cancelled
    QCOMPARE(App::mWinID, before);
    QCOMPARE(dialogs_->calls.size(), std::size_t(1));
    QVERIFY(dialogs_->calls[0].filter.contains(QStringLiteral("*.qvl")));
    dialogs_->openAnswers.push_back(WriteCollection(QStringLiteral("Opened.qv3")));
    App::FileOpen_Action();
    QCOMPARE(App::mWinID, before + 1);
    auto* w = App::GetFrontDocWindow();
    QVERIFY(w);
    QCOMPARE(static_cast<QWidget*>(static_cast<QMainWindow*>(w))->windowTitle().remove(QStringLiteral("[*]")),
             QStringLiteral("Opened"));
    QCOMPARE(w->wcollectionfile, QDir(dir_.path()).filePath(QStringLiteral("Opened.qv3")).toStdString());
  }

  // A collection opened from a file is named as it is when it asks to be
  // saved: the close question (also when quitting) names its window, and its
  // Save... proposes the collection's own file in its folder, as ".quorvel"
  // (the version it writes). Save As proposes "Untitled.quorvel" whatever
  // the window holds.
  void savingAnOpenedCollectionProposesItsOwnFile() {
    const QString path = WriteCollection(QStringLiteral("Glazed Tiles.qv3"));
    const QString asCurrent = QDir(dir_.path()).filePath(QStringLiteral("Glazed Tiles.quorvel"));
    dialogs_->clear();
    dialogs_->openAnswers.push_back(path);
    App::FileOpen_Action();
    auto* w = static_cast<WinCollection*>(App::GetFrontDocWindow());
    QVERIFY(w && w->wcollectionfile == path.toStdString());
    QCOMPARE(w->LstId.RowCount(), std::int64_t(1));
    w->SetListModified();

    dialogs_->clear();
    QVERIFY(w->_FileSaveAs_Action());  // the dialog is cancelled
    QCOMPARE(dialogs_->calls.size(), std::size_t(1));
    QCOMPARE(dialogs_->calls[0].name, QStringLiteral("Untitled.quorvel"));

    const QString question = QStringLiteral("Do you want to save the changes you made in the collection \"Glazed Tiles\"?");
    for (const bool quitting : {false, true}) {
      dialogs_->clear();
      dialogs_->questionAnswers.push_back(DialogButton::Action);  // Save..., then the file dialog is cancelled
      if (quitting) {
        QVERIFY(!w->AgreeToQuit());
      } else {
        QVERIFY(!static_cast<QWidget*>(w)->close());
      }
      QCOMPARE(dialogs_->calls.size(), std::size_t(2));
      QCOMPARE(dialogs_->calls[0].text, question);
      QCOMPARE(dialogs_->calls[1].name, asCurrent);
    }
    QVERIFY(w->ListModified);
    w->ResetListModified();
    QVERIFY(static_cast<QWidget*>(w)->close());
    ProcessDeferred();
  }

  // File Import makes the window first: a file no importer reads, or one
  // that cannot be opened, is named in the message (with what File > Import
  // reads), and an import that makes no specimen says why; the new window
  // stays open, empty, in front, with its Window menu entry. A Quorvel 2.0
  // text, recognised but not read, says so instead of opening silently empty.
  void importDispatch() {
    const QString reads = QStringLiteral(
        "File > Import reads CGATS.17 (X-Rite's among them), Quorvel 3.0 text, Quorvel 5.0 text, MeasureTool, "
        "Murakami/Excel, ColorMunki, StellarNet, Solar Laser SDH and SOCS files.");
    const QString layouts = QStringLiteral(
        "\n\nFile > Import reads the spectra of a CGATS.17 file as pairs of columns, SPECTRAL_NM (the wavelength) "
        "followed by SPECTRAL_DEC or SPECTRAL_PCT (its value), or as one column for each wavelength, named SPECTRAL_NM "
        "and the wavelength (SPECTRAL_NM380, SPECTRAL_NM390 and so on), as X-Rite's programs write them.");
    const struct {
      QString path;
      QString message;
    } refused[] = {
        {WriteText(QStringLiteral("old.txt"), "Quorvel 2.0\r\n"),
         QStringLiteral("old.txt could not be imported: it is a Quorvel 2.0 text file, which File > Import does not "
                        "read.\n\n") +
             reads},
        {WriteText(QStringLiteral("older.txt"), "Quorvel 1.0\r\n"),
         QStringLiteral("older.txt could not be imported: it is a Quorvel 1.0 text file, which File > Import does "
                        "not read.\n\n") +
             reads},
        {WriteText(QStringLiteral("junk.csv"), ""),
         QStringLiteral("Unknown import file format\n\njunk.csv: its first line names none of the files File > "
                        "Import reads.\n\n") +
             reads},
        {QDir(dir_.path()).filePath(QStringLiteral("missing.txt")),
         QStringLiteral("An error was encountered reading the file\n\nmissing.txt: it could not be opened (No such "
                        "file or directory).")},
        {WriteText(QStringLiteral("bare.txt"), "CGATS.17\r\nORIGINATOR\t\"x\"\r\n"),
         QStringLiteral("Unable to process the CGATS.17 file because it does not contain spectral data.")},
        // Spectra in columns of a layout File > Import does not read: the
        // refusal names them, from the pre-scan and from the reader's end.
        {WriteText(QStringLiteral("columns.txt"),
                   "CGATS.17\r\nNUMBER_OF_FIELDS\t3\r\nBEGIN_DATA_FORMAT\r\nSAMPLE_ID SPECTRAL_380 SPECTRAL_390\r\n"
                   "END_DATA_FORMAT\r\nNUMBER_OF_SETS\t1\r\nBEGIN_DATA\r\n1 0.2 0.3\r\nEND_DATA\r\n"),
         QStringLiteral("columns.txt holds no spectral values in a layout File > Import reads, so nothing was "
                        "imported: its data format names 2 columns by their wavelengths, from SPECTRAL_380 to "
                        "SPECTRAL_390.") +
             layouts},
        {WriteText(QStringLiteral("nm_columns.txt"),
                   "CGATS.17\r\nNUMBER_OF_FIELDS\t3\r\nBEGIN_DATA_FORMAT\r\nSAMPLE_ID SPECTRAL_NM_380 "
                   "SPECTRAL_NM_390\r\nEND_DATA_FORMAT\r\nNUMBER_OF_SETS\t1\r\nBEGIN_DATA\r\n1 0.2 0.3\r\n"
                   "END_DATA\r\n"),
         QStringLiteral("nm_columns.txt holds no spectral values in a layout File > Import reads, so nothing was "
                        "imported: its data format names 2 columns by their wavelengths, from SPECTRAL_NM_380 to "
                        "SPECTRAL_NM_390.") +
             layouts},
    };
    const QStringList windows = WindowMenuTexts();
    for (const auto& c : refused) {
      const QString name = QFileInfo(c.path).fileName();
      dialogs_->clear();
      dialogs_->openAnswers.push_back(c.path);
      App::ImportFile_Action();
      ProcessDeferred();
      QCOMPARE(dialogs_->messages, QStringList{c.message});
      QCOMPARE(WindowMenuTexts(), windows + QStringList{name});
      auto* w = static_cast<WinCollection*>(App::GetFrontDocWindow());
      QVERIFY(w);
      QCOMPARE(static_cast<QWidget*>(static_cast<QMainWindow*>(w))->windowTitle().remove(QStringLiteral("[*]")), name);
      QCOMPARE(w->wcollectionfile, c.path.toStdString());
      QCOMPARE(w->gnspec, std::int64_t(0));
      QCOMPARE(w->LstId.RowCount(), std::int64_t(0));
      QVERIFY(static_cast<QWidget*>(static_cast<QMainWindow*>(w))->close());
      ProcessDeferred();
      QCOMPARE(WindowMenuTexts(), windows);
    }
    QVERIFY(dialogs_->calls[0].filter.contains(QStringLiteral("*.csv")));

    // A file that imports opens in a window of its name; a second import of it
    // is refused before anything is made.
    const QString data = WriteText(
        QStringLiteral("data.txt"),
        "CGATS.17\r\nNUMBER_OF_FIELDS\t13\r\nBEGIN_DATA_FORMAT\r\nSAMPLE_ID SPECTRAL_NM SPECTRAL_PCT SPECTRAL_NM "
        "SPECTRAL_PCT SPECTRAL_NM SPECTRAL_PCT SPECTRAL_NM SPECTRAL_PCT SPECTRAL_NM SPECTRAL_PCT SPECTRAL_NM "
        "SPECTRAL_PCT\r\nEND_DATA_FORMAT\r\nNUMBER_OF_SETS\t1\r\nBEGIN_DATA\r\n\"A\" 400 50 410 51 420 52 430 53 "
        "440 54 450 55\r\nEND_DATA\r\n");
    dialogs_->clear();
    dialogs_->openAnswers.push_back(data);
    App::ImportFile_Action();
    QVERIFY(dialogs_->messages.isEmpty());
    QCOMPARE(WindowMenuTexts().last(), QStringLiteral("data.txt"));
    QCOMPARE(static_cast<WinCollection*>(App::GetFrontDocWindow())->gnspec, std::int64_t(1));
    const std::int64_t before = App::mWinID;
    dialogs_->openAnswers.push_back(data);
    App::ImportFile_Action();
    QCOMPARE(dialogs_->messages, QStringList{QStringLiteral("This spectral file is already open.")});
    QCOMPARE(App::mWinID, before);
  }

  // File Import reads the file's first line as the importers read theirs: a
  // read error there is said as one (where and why), never taken for the end
  // of a file of unknown format; the window made for it stays open, empty.
  // On disk lies what the device gives before it fails: the file the error
  // would pass for.
  void importOfAFileThatCannotBeRead() {
    const QByteArray bytes = "Quorvel 5.0\r\n1\r\n";
    const QStringList windows = WindowMenuTexts();
    const struct {
      qint64 good;
      const char* where;
    } cases[] = {{0, "at its start"}, {5, "after line 1"}};
    for (const auto& c : cases) {
      const QString path = WriteText(QStringLiteral("failing.txt"), bytes.left(c.good));
      const CgatsText::FileOpener previous =
          CgatsText::SetFileOpener([&bytes, &c](const QString&) -> std::unique_ptr<QIODevice> {
            auto device = std::make_unique<Platform::FailingDevice>(bytes, c.good);
            device->open(QIODevice::ReadOnly);
            return device;
          });
      dialogs_->clear();
      dialogs_->openAnswers.push_back(path);
      App::ImportFile_Action();
      CgatsText::SetFileOpener(previous);
      ProcessDeferred();
      QCOMPARE(dialogs_->messages,
               QStringList{QStringLiteral("The import file could not be read.\n\n%1: the file could not be read %2 "
                                          "(Input/output error). Nothing of it was imported.")
                               .arg(path, QString::fromLatin1(c.where))});
      QCOMPARE(WindowMenuTexts(), windows + QStringList{QStringLiteral("failing.txt")});
      auto* w = static_cast<WinCollection*>(App::GetFrontDocWindow());
      QVERIFY(w && w->gnspec == 0 && w->LstId.RowCount() == 0);
      QVERIFY(static_cast<QWidget*>(static_cast<QMainWindow*>(w))->close());
      ProcessDeferred();
      QCOMPARE(WindowMenuTexts(), windows);
    }
  }

  void startWindowButtons() {
    // Earlier cases opened collection windows, whose first opening closes the
    // start window; show it again as File menu users would see it.
    WinStart* s = WinStart::Instance();
    s->show();
    QVERIFY(s);
    QCOMPARE(s->BvlOpenExisting->geometry(), QRect(20, 20, 220, 22));
    QVERIFY(!s->BvlOpenRecent->isVisible() && !s->BvlOpenRecent->isEnabled());
    QCOMPARE(s->windowTitle(), QStringLiteral("Quorvel™ 5"));

    const std::int64_t id = App::mWinID;
    App::MeasSpecSelected = App::MeasChartSelected = false;
    s->BvlMeasSpecimens_Action();
    QCOMPARE(WindowMenuTexts().last(), QStringLiteral("Untitled ") + QString::number(id));
    QVERIFY(App::MeasSpecSelected);
    s->BvlMeasChart_Action();  // the instrument window waits for specimens: no flag changes
    QVERIFY(App::MeasSpecSelected && !App::MeasChartSelected);
    QCOMPARE(App::mWinID, id + 2);
    App::MeasSpecSelected = false;

    // A file named like an open window is refused before anything is made.
    dialogs_->clear();
    dialogs_->openAnswers.push_back(WriteCollection(QStringLiteral("data.txt.qvc")));
    s->BvlOpenExisting_Action();
    QCOMPARE(dialogs_->messages, QStringList{QStringLiteral("This spectral file is already open.")});
    QCOMPARE(App::mWinID, id + 2);
    s->BvlOpenExisting_Action();  // cancelled
    QCOMPARE(App::mWinID, id + 2);

    s->BtnCancel_Action();
    ProcessDeferred();
    QVERIFY(!WinStart::Existing());
  }

  // A click whose instrument window is set up for the other kind of
  // measurement says so in one message, from either window's buttons, and
  // changes no request.
  void measureButtonsWithTheOtherKindWaiting() {
    WinStart* s = WinStart::Instance();
    s->show();
    struct Case {
      const char* way;
      bool chart;
      std::function<void()> click;
    };
    if (!App::GetFrontDocWindow()) App::FileNew_Action();
    WinCollection* front = App::GetFrontDocWindow();
    QVERIFY(front);
    const Case cases[] = {
        {"start window, Measure Chart", true, [s] { s->BvlMeasChart_Action(); }},
        {"start window, Measure Specimens", false, [s] { s->BvlMeasSpecimens_Action(); }},
        {"collection window, Measure Chart", true, [front] { front->CanBtnMeasChart_Action(); }},
        {"collection window, Measure Specimen", false, [front] { front->CanBtnMeasSpec_Action(); }},
    };
    for (const Case& c : cases) {
      dialogs_->clear();
      // Measure Chart finds specimens waiting, Measure Specimens a chart.
      App::MeasSpecSelected = c.chart;
      App::MeasChartSelected = !c.chart;
      App::InstrumentConnected = true;  // a measuring window holds the instrument
      c.click();
      QVERIFY2(dialogs_->messages.size() == 1, qPrintable(QString::fromLatin1(c.way) + QStringLiteral(": ") + dialogs_->messages.join(u'|')));
      QCOMPARE(dialogs_->messages.first(), c.chart ? QStringLiteral(
                                                         "The instrument window is set up for measuring specimens. "
                                                         "To measure a chart, close the instrument window, then "
                                                         "choose Measure Chart again.")
                                                   : QStringLiteral(
                                                         "The instrument window is set up for measuring a chart. "
                                                         "To measure specimens, close the instrument window, then "
                                                         "choose Measure Specimens again."));
      QCOMPARE(App::MeasSpecSelected, c.chart);
      QCOMPARE(App::MeasChartSelected, !c.chart);
    }
    App::MeasSpecSelected = App::MeasChartSelected = App::InstrumentConnected = false;
    dialogs_->clear();
    s->BtnCancel_Action();
    ProcessDeferred();
  }

  // With no instrument connected, every measurement button, of the start
  // window and of a collection window, asks for its kind and brings the
  // instrument window, hidden or left elsewhere, back to its place at
  // (151, 80), shown, for the user to connect one.
  void measureButtonsWithNoInstrumentShowTheInstrumentWindow() {
    WinStart* s = WinStart::Instance();
    s->show();
    if (!App::GetFrontDocWindow()) App::FileNew_Action();
    WinCollection* front = App::GetFrontDocWindow();
    QVERIFY(front);
    QWidget* instrument = WindowLinks::WinInstrument();
    QVERIFY(instrument);
    const struct {
      const char* way;
      bool chart;
      bool hidden;  // else shown at another place
      std::function<void()> click;
    } cases[] = {
        {"start window, Measure Chart", true, true, [s] { s->BvlMeasChart_Action(); }},
        {"start window, Measure Specimens", false, false, [s] { s->BvlMeasSpecimens_Action(); }},
        {"collection window, Measure Chart", true, false, [front] { front->CanBtnMeasChart_Action(); }},
        {"collection window, Measure Specimen", false, true, [front] { front->CanBtnMeasSpec_Action(); }},
    };
    for (const auto& c : cases) {
      dialogs_->clear();
      App::MeasSpecSelected = App::MeasChartSelected = App::InstrumentConnected = false;
      instrument->show();
      instrument->move(700, 420);
      if (c.hidden) instrument->hide();
      c.click();
      QVERIFY2(instrument->isVisible(), c.way);
      QCOMPARE(instrument->frameGeometry().topLeft(), QPoint(151, 80));
      QCOMPARE(App::MeasChartSelected, c.chart);
      QCOMPARE(App::MeasSpecSelected, !c.chart);
      QVERIFY2(dialogs_->messages.isEmpty(), qPrintable(dialogs_->messages.join(u'|')));
    }
    App::MeasSpecSelected = App::MeasChartSelected = false;
    instrument->close();
    s->BtnCancel_Action();
    ProcessDeferred();
  }

  // Every message the progress window shows keeps the form's margins, 20
  // pixels from each side of its 290 pixels and above the bar, in the
  // window's one font: a message of one line in the form's 290 × 76 and its
  // places, a longer one on as many lines as it needs (broken at blanks, a
  // long file name inside the name), the window as high as they need.
  void progressMessagesKeepTheFormsMargins_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("lines");
    QTest::newRow("one line") << QStringLiteral("Copying 10 specimens") << 1;
    QTest::newRow("two lines") << QStringLiteral("Computing the colour values of 100000 specimens") << 2;
    QTest::newRow("a long file name")
        << QStringLiteral("Opening collection: Glazed_Tiles_Batch_2026_Measured_Under_D65_Second_Run.quorvel") << 4;
    QTest::newRow("a line break") << QStringLiteral("Exporting tiles.txt\n3 of 5 specimens written") << 2;
  }
  void progressMessagesKeepTheFormsMargins() {
    QFETCH(QString, message);
    QFETCH(int, lines);
    WinProgress::Begin(10, message);
    WinProgress* p = WinProgress::Existing();
    const QImage picture = p->grab().toImage();
    const QRect bar = p->ProgressBar1->geometry();
    const int line = QFontMetrics(p->font()).lineSpacing();
    QCOMPARE(p->TxtMessage->font(), p->font());
    QCOMPARE(p->font().pointSize(), 11);
    QCOMPARE(p->width(), 290);
    if (lines == 1) {
      QCOMPARE(p->size(), QSize(290, 76));
      QCOMPARE(p->TxtMessage->geometry(), QRect(20, 14, 250, 20));
      QCOMPARE(bar, QRect(20, 44, 250, 12));
    } else {
      QCOMPARE(p->TxtMessage->height(), lines * line);
      QCOMPARE(bar, QRect(20, 14 + lines * line + 10, 250, 12));
      QCOMPARE(p->height(), bar.bottom() + 1 + 20);
    }
    // The text's ink: every dark pixel off the bar.
    const QRect ink = DarkArea(picture, bar);
    QVERIFY2(ink.left() >= 20 && ink.right() < 270 && ink.top() >= 14 && ink.bottom() < bar.top(),
             qPrintable(QStringLiteral("drawn over x %1 to %2, y %3 to %4; the bar from y %5")
                            .arg(ink.left())
                            .arg(ink.right())
                            .arg(ink.top())
                            .arg(ink.bottom())
                            .arg(bar.top())));
    // Its last line is drawn: the ink reaches into it.
    QVERIFY2(ink.bottom() >= p->TxtMessage->geometry().bottom() - line, qPrintable(QString::number(ink.bottom())));
    WinProgress::End();
    QCOMPARE(p->size(), QSize(290, 76));
  }

  void helpAboutAndProgressWindows() {
    App::HelpHelp_Action();
    WinHelp* h = WinHelp::Existing();
    QVERIFY(h && h->isVisible());
    QCOMPARE(h->windowTitle(), QStringLiteral("Quorvel Manual"));
    // The build lays out the manual where the help window looks for it, so
    // the window shows the manual, not the line that says it is missing.
    QVERIFY2(QFile::exists(WinHelp::ManualPath()), qPrintable(WinHelp::ManualPath()));
    QVERIFY(h->TxtMissing->isHidden());
    h->resize(600, 400);
    // The shared menu bar on top, the viewer 14 below it with 20 px margins.
    auto* bar = h->findChild<QMenuBar*>();
    QVERIFY(bar && bar->isVisible() && bar->actions().size() == 4);
    const int top = bar->geometry().bottom() + 1 + 14;
    QCOMPARE(h->HTMLViewer1->geometry(), QRect(20, top, 560, 400 - top - 20));
    // The page's lines read whole at any width: the page fits the viewer's width.
    QCoreApplication::processEvents();
    QCOMPARE(h->HTMLViewer1->horizontalScrollBar()->maximum(), 0);
    // Edit > Select All then Copy puts the manual's text on the clipboard,
    // its first heading first; Copy offers nothing before.
    ShowAndRaise(h);
    h->HTMLViewer1->setFocus();
    MenuBar1().UpdateEnabling();
    QVERIFY(MenuBar1().Item(QStringLiteral("EditSelectAll"))->isEnabled());
    QVERIFY(!MenuBar1().Item(QStringLiteral("EditCopy"))->isEnabled());
    QGuiApplication::clipboard()->clear();
    MenuBar1().Dispatch(QStringLiteral("EditSelectAll"));
    QVERIFY(MenuBar1().Item(QStringLiteral("EditCopy"))->isEnabled());
    MenuBar1().Dispatch(QStringLiteral("EditCopy"));
    QVERIFY(!QGuiApplication::clipboard()->text().isEmpty());
    QCOMPARE(QGuiApplication::clipboard()->text(), h->SelectedText());
    QVERIFY2(QGuiApplication::clipboard()->text().simplified().startsWith(QStringLiteral("Quorvel 5 User Manual")),
             qPrintable(QGuiApplication::clipboard()->text().left(200)));
    h->close();
    ProcessDeferred();
    QVERIFY(!WinHelp::Existing());

    App::HelpAboutQuorvel_Action();
    WinAbout* a = WinAbout::Existing();
    QVERIFY(a && a->isVisible());
    QCOMPARE(a->TxtVersion->text(), QStringLiteral("Version 5.0.33"));
    a->close();
    ProcessDeferred();
    QVERIFY(!WinAbout::Existing());
    App::HelpAboutQuorvel_Action();  // a new one
    QVERIFY(WinAbout::Existing() && WinAbout::Existing()->isVisible());
    // It has no button, so the keyboard closes it with Escape.
    QTest::keyClick(WinAbout::Existing(), Qt::Key_Escape);
    ProcessDeferred();
    QVERIFY(!WinAbout::Existing());
    App::HelpAboutQuorvel_Action();
    QVERIFY(WinAbout::Existing() && WinAbout::Existing()->isVisible());

    WinProgress::Begin(10, QStringLiteral("Copying 10 specimens"));
    WinProgress* p = WinProgress::Existing();
    QVERIFY(p->isVisible());
    QCOMPARE(p->ProgressBar1->maximum(), 10);
    WinProgress::Step(3);
    QCOMPARE(p->ProgressBar1->value(), 3);
    WinProgress::End();
    QVERIFY(!p->isVisible());
    QVERIFY(p->TxtMessage->text().isEmpty());
    QCOMPARE(FrameKindOf(p), FrameKind::Floating);
    // Menu items whose windows are not part of the program do nothing.
    App::HelpPreferences_Action();
    App::ImportPR655_Action();
  }

  // Without the manual the help window says so, over the viewer's place,
  // and Select All then Copy gives that line: an empty window would leave
  // the user guessing why there is no manual.
  void helpWithoutTheManualSaysSo() {
    App::HelpHelp_Action();
    WinHelp* h = WinHelp::Existing();
    QVERIFY(h && h->TxtMissing->isHidden());
    h->LoadManual(QDir(dir_.path()).filePath(QStringLiteral("Quorvel 5 Manual.pdf")));
    const QString line = QStringLiteral("The manual \"Quorvel 5 Manual.pdf\" is not in the program's folder.");
    QVERIFY(!h->TxtMissing->isHidden());
    QCOMPARE(h->TxtMissing->text(), line);
    QCOMPARE(h->TxtMissing->geometry(), h->HTMLViewer1->geometry());
    h->resize(640, 420);
    QCOMPARE(h->TxtMissing->geometry(), h->HTMLViewer1->geometry());
    QVERIFY(h->HandleMenuCommand(QStringLiteral("EditSelectAll")));
    QCOMPARE(h->SelectedText(), line);
    // The manual found again: the line goes.
    h->LoadManual(WinHelp::ManualPath());
    QVERIFY(h->TxtMissing->isHidden());
    h->close();
    ProcessDeferred();
    QVERIFY(!WinHelp::Existing());
  }

  // A closed manual window takes with it everything it made, the viewer's
  // page renderer's thread included (Qt 6.4's renderer quits it and waits
  // for it but never deletes it): each manual window opened and closed would
  // leave one behind, found by the leak check at Quit.
  void aClosedManualWindowLeavesNothingBehind() {
    // The first window makes what the program keeps once it is made.
    App::HelpHelp_Action();
    QCoreApplication::processEvents();
    WinHelp::Existing()->close();
    ProcessDeferred();
    ObjectsMade made;
    made.While([] {
      App::HelpHelp_Action();
      QCoreApplication::processEvents();
    });
    QVERIFY(WinHelp::Existing() && WinHelp::Existing()->isVisible());
    QVERIFY(!made.Alive().isEmpty());
    WinHelp::Existing()->close();
    ProcessDeferred();
    QVERIFY(!WinHelp::Existing());
    // The gestures of a destroyed widget go on the gesture manager's next pass,
    // over any event of a widget with gestures.
    QScrollArea other;
    other.show();
    QCoreApplication::processEvents();
    // The shared pool's threads, which the viewer's work may have started,
    // belong to the pool; emptied, it lets them go.
    QThreadPool::globalInstance()->waitForDone();
    QVERIFY2(made.Alive().isEmpty(), qPrintable(made.Alive().join(QStringLiteral(", "))));
  }

  // The manual's keys: Home and End, alone or with Ctrl, go to its first and
  // its last page from wherever the reader is.
  void manualHomeAndEnd_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("toEnd");
    QTest::newRow("End") << int(Qt::Key_End) << Qt::KeyboardModifiers() << true;
    QTest::newRow("Ctrl+End") << int(Qt::Key_End) << Qt::KeyboardModifiers(Qt::ControlModifier) << true;
    QTest::newRow("Home") << int(Qt::Key_Home) << Qt::KeyboardModifiers() << false;
    QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
  }
  void manualHomeAndEnd() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, toEnd);
    App::HelpHelp_Action();
    WinHelp* h = WinHelp::Existing();
    QVERIFY(h && h->TxtMissing->isHidden());
    h->resize(600, 400);
    QCoreApplication::processEvents();
    QScrollBar* bar = h->HTMLViewer1->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    // From somewhere in the middle, so either way is a move.
    bar->setValue(bar->maximum() / 2);
    QTest::keyClick(h->HTMLViewer1, Qt::Key(key), modifiers);
    QCOMPARE(bar->value(), toEnd ? bar->maximum() : bar->minimum());
    h->close();
    ProcessDeferred();
  }

  void listCopyAndPaste() {
    App::FileNew_Action();
    auto* w = App::GetFrontDocWindow();
    QVERIFY(w);
    CustomListBoxCollection list(static_cast<QMainWindow*>(w));
    QGuiApplication::clipboard()->setText(QStringLiteral("held before"));
    QVERIFY(list.EditCopy_Action());
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdString(w->ProcessCopyString()));
    QGuiApplication::clipboard()->clear();
    const std::int64_t n = w->gnspec;
    QVERIFY(list.EditPaste_Action());  // nothing on the clipboard: nothing changes
    QCOMPARE(w->gnspec, n);
    QVERIFY(list.HandleMenuCommand(QStringLiteral("EditCopy")));
    QVERIFY(!list.HandleMenuCommand(QStringLiteral("FileSave")));
    // A copy is held as its UTF-8 bytes alone; the text, a paste back and the
    // bytes other programs read all carry a name that is not ASCII whole.
    const std::string name = "Gr\xC3\xBCn \xE2\x84\x96" "5";  // "Grün №5"
    w->AddSpecimen(std::make_shared<Specimen>(CollectionTest::Reflective10nm(name, [](int nm) { return nm / 1000.0; })));
    w->LstId.SetListIndex(w->LstId.RowCount() - 1);
    const std::string copied = w->ProcessCopyString();
    QVERIFY(list.EditCopy_Action());
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain")),
             QByteArray::fromStdString(copied));
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdString(copied));
    QVERIFY(list.EditPaste_Action());
    QCOMPARE(w->LstId.RowCount(), 2);
    QCOMPARE(w->spec(w->LstId.StoreIndex(1))->Id1, name);
    w->ResetListModified();
    // The 2D graph list with no graph window in front leaves the clipboard alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    CustomListBoxGraph2D graphList;
    QVERIFY(graphList.EditCopy_Action());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
  }

  // Copy of a long list (one the writer shares among threads) leaves the
  // clipboard holding its text once: the bytes written, handed out shared
  // on every request, with nothing kept beside them.
  void copyOfALongListHoldsItsTextOnce() {
    App::FileNew_Action();
    auto* w = App::GetFrontDocWindow();
    QVERIFY(w);
    for (int i = 0; i < 5000; ++i)
      w->AddSpecimen(std::make_shared<Specimen>(
          CollectionTest::Reflective10nm("Patch " + std::to_string(i), [i](int nm) { return (nm + i % 97) / 1000.0; })));
    w->LstId.SetSelection(std::vector<bool>(static_cast<std::size_t>(w->LstId.RowCount()), true));
    QGuiApplication::clipboard()->clear();
#ifndef QUORVEL_SANITIZED
    const std::size_t before = HeapInUse();
#endif
    QVERIFY(w->LstIdView->EditCopy_Action());
    const QMimeData* held = QGuiApplication::clipboard()->mimeData();
    QVERIFY(held);
    const QByteArray bytes = held->data(QStringLiteral("text/plain"));
    QVERIFY(bytes.size() > 2'000'000);
    QVERIFY(held->data(QStringLiteral("text/plain")).constData() == bytes.constData());
#ifndef QUORVEL_SANITIZED
    // The text and the clipboard's own small objects; a second copy of the
    // text (a QString of it, parts joined, a converted array) would double it.
    const std::size_t grown = HeapInUse() - std::min(HeapInUse(), before);
    QVERIFY2(grown >= static_cast<std::size_t>(bytes.size()) && grown < static_cast<std::size_t>(bytes.size()) + (256 << 10),
             qPrintable(QStringLiteral("%1 bytes held for a text of %2").arg(grown).arg(bytes.size())));
#endif
    QCOMPARE(bytes, QByteArray::fromStdString(w->ProcessCopyString()));
    QGuiApplication::clipboard()->clear();
    w->ResetListModified();
    App::CloseThisWindow(w);
    ProcessDeferred();
  }

  void picturesLoadOnceAndRetryWhenMissing() {
    int loads = 0;
    Pictures::ClearCache();
    Pictures::SetLoader([&loads](const QString& name) {
      ++loads;
      return name == QLatin1String("graph_icon.png") ? QImage(4, 4, QImage::Format_ARGB32) : QImage();
    });
    const QImage a = Pictures::graph_icon(), b = Pictures::graph_icon();
    QVERIFY(!a.isNull());
    QCOMPARE(a.cacheKey(), b.cacheKey());
    QCOMPARE(loads, 1);
    QVERIFY(Pictures::locus_icon().isNull());
    QVERIFY(Pictures::locus_icon().isNull());
    QCOMPARE(loads, 3);
    // The shipped pictures: all 31 are compiled in and load through the
    // default loader, wherever the program runs from.
    Pictures::SetLoader({});
    Pictures::ClearCache();
    QCOMPARE(Pictures::FileNames().size(), 31);
    for (const QString& name : Pictures::FileNames())
      QVERIFY2(!Pictures::LoadFromResources(name).isNull(), qPrintable(name));
    QCOMPARE(Pictures::ab_T25_255x255().size(), QSize(255, 255));
    Pictures::ClearCache();
  }

  void canvasButtonAndColourSelector() {
    CanvasButton button;
    button.resize(32, 32);
    int actions = 0;
    connect(&button, &CanvasButton::Action, [&actions] { ++actions; });
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(200, 200));  // released outside
    QCOMPARE(actions, 1);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(5, 5));  // no press before it
    QCOMPARE(actions, 1);
    const QImage icon(8, 8, QImage::Format_ARGB32);
    button.SetIcon(icon);
    QCOMPARE(button.Icon().cacheKey(), icon.cacheKey());

    ColorSelector sel;
    QCOMPARE(sel.Rectangle1->FillColor(), QColor(204, 204, 204));
    QCOMPARE(sel.Color(), QColor(255, 255, 255));
    QCOMPARE(sel.RctColor->geometry(), QRect(3, 3, 34, 14));
    dialogs_->clear();
    dialogs_->colorAnswers.push_back(QColor(10, 20, 30));
    QVERIFY(sel.PickColor(QStringLiteral("Select the grid color")));
    QCOMPARE(sel.Color(), QColor(10, 20, 30));
    QCOMPARE(dialogs_->calls.back().colour, QColor(255, 255, 255));
    QVERIFY(!sel.PickColor(QStringLiteral("Select the grid color")));  // cancelled
    QCOMPARE(sel.Color(), QColor(10, 20, 30));
  }

  void shutDownWritesTheRecents() {
    App::RecentCollections = {"/b/one.qvc", "/b/two.qvl"};
    App::Event_Close();
    QFile f(RecentsFile());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("/b/one.qvc\r\n/b/two.qvl\r\n"));
    f.close();
    App::RecentCollections.clear();
    App::Open_Recents();
    QCOMPARE(App::RecentCollections, (std::vector<std::string>{"/b/one.qvc", "/b/two.qvl"}));
    QFile::remove(RecentsFile());
    App::Open_Recents();  // a missing file changes nothing
    QCOMPARE(App::RecentCollections.size(), std::size_t(2));
  }
};

QTEST_MAIN(ShellTest)
#include "shell_qtest.moc"
