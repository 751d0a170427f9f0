// The program's command line: help, version, unknown options and documents
// named on it, through the parser and through the built program itself.
#include <QDir>
#include <QFileOpenEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "app/app.h"
#include "app/app_qt.h"
#include "app/command_line.h"
#include "app/shell_windows.h"
#include "collection/win_collection.h"
#include "platform/config_folder.h"
#include "platform/recording_dialogs.h"

namespace {
void ProcessDeferred() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

bool StartWindowShown() { return WinStart::Existing() && WinStart::Existing()->isVisible(); }

QString Program() { return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/quorvel")); }
}  // namespace

class CommandLineTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setQuitOnLastWindowClosed(false);
    QCoreApplication::setApplicationName(QStringLiteral("Quorvel"));
    QCoreApplication::setApplicationVersion(QStringLiteral("5.0"));
  }

  void parsing_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("exits");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::addColumn<QStringList>("files");
    const QStringList none;
    QTest::newRow("help") << QStringList{"quorvel", "--help"} << true << 0 << "Usage:" << "" << none;
    QTest::newRow("short help") << QStringList{"quorvel", "-h"} << true << 0 << "--version" << "" << none;
    QTest::newRow("version") << QStringList{"quorvel", "--version"} << true << 0 << "Quorvel 5.0" << "" << none;
    QTest::newRow("unknown") << QStringList{"quorvel", "--frobnicate"} << true << 2 << "" << "frobnicate" << none;
    QTest::newRow("files") << QStringList{"quorvel", "a.quorvel", "b c.qv3"} << false << 0 << "" << ""
                           << QStringList{"a.quorvel", "b c.qv3"};
    QTest::newRow("dash file") << QStringList{"quorvel", "--", "-odd.qvc"} << false << 0 << "" << ""
                               << QStringList{"-odd.qvc"};
    QTest::newRow("nothing") << QStringList{"quorvel"} << false << 0 << "" << "" << none;
  }
  void parsing() {
    QFETCH(QStringList, args);
    QFETCH(bool, exits);
    QFETCH(int, code);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(QStringList, files);
    const CommandLine::Outcome o = CommandLine::Parse(args);
    QCOMPARE(o.exit, exits);
    QCOMPARE(o.exitCode, code);
    QVERIFY2(out.isEmpty() ? o.out.isEmpty() : o.out.contains(out), qPrintable(o.out));
    QVERIFY2(err.isEmpty() ? o.err.isEmpty() : o.err.contains(err), qPrintable(o.err));
    QCOMPARE(o.files, files);
  }

  // Help and version are answered before any display exists, and win over
  // the framework's own options given with them.
  void printOnly() {
    const QStringList args{"quorvel", "-platform", "offscreen", "--version"};
    QVERIFY(CommandLine::AsksOnlyToPrint(args));
    QCOMPARE(CommandLine::PrintOnly(args), (QStringList{"quorvel", "--version"}));
    QVERIFY(!CommandLine::AsksOnlyToPrint({"quorvel", "a.qvc"}));
    QVERIFY(!CommandLine::AsksOnlyToPrint({"quorvel", "--", "--version"}));
  }

  // A missing file or a folder named as a document gets the reading message,
  // opens no window and leaves the recent files alone.
  void unreadableDocuments() {
    RecordingDialogs dialogs;
    App::Event_Open();
    QTemporaryDir dir;
    const QString recents = QDir(Platform::ConfigFolder()).filePath(QStringLiteral("Quorvel 5 Recents"));
    QFile::remove(recents);
    App::Event_OpenDocument(dir.filePath(QStringLiteral("missing.quorvel")).toStdString());
    App::Event_OpenDocument(dir.path().toStdString());
    QCOMPARE(dialogs.messages.size(), 2);
    QVERIFY(dialogs.messages[0].startsWith(QStringLiteral("An error was encountered reading the file")));
    QVERIFY(dialogs.messages[0].contains(QStringLiteral("missing.quorvel: it could not be opened (")));
    QVERIFY(dialogs.messages[1].contains(QStringLiteral(": it could not be opened (it is a folder).")));
    QCOMPARE(App::GetFrontDocWindow(), nullptr);
    QVERIFY(!QFile::exists(recents));
  }

  // A file the collection reader refuses closes the window made for it. When
  // that leaves no window, the start window comes back, whichever way the
  // file came: named on the command line, handed over by the desktop while
  // the program runs, File Open or the start window's own Open. With another
  // window still open, the start window stays away.
  void refusedDocumentLeavesTheStartWindow_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("otherWindow");
    // Little-endian 961 where the version belongs, then noise.
    const QByteArray noise = QByteArray("\xC1\x03\x7F\x10\xFE\x00\x42\x99\x01\xAA", 10).repeated(20);
    const QByteArray cgats = "CGATS.17\r\nORIGINATOR\t\"other\"\r\nBEGIN_DATA_FORMAT\r\nSAMPLE_ID\r\nEND_DATA_FORMAT\r\n";
    for (const char* way : {"command line", "desktop", "File Open", "start window Open"}) {
      QTest::addRow("%s, noise", way) << QString::fromLatin1(way) << noise << false;
      QTest::addRow("%s, CGATS text", way) << QString::fromLatin1(way) << cgats << false;
    }
    QTest::newRow("command line, another window open") << QStringLiteral("command line") << noise << true;
    QTest::newRow("desktop, another window open") << QStringLiteral("desktop") << cgats << true;
  }
  void refusedDocumentLeavesTheStartWindow() {
    QFETCH(QString, way);
    QFETCH(QByteArray, content);
    QFETCH(bool, otherWindow);
    RecordingDialogs dialogs;
    if (!WinStart::Existing()) App::Event_Open();
    ShowAndRaise(WinStart::Instance());
    QVERIFY(StartWindowShown());
    QWidget* other = nullptr;
    if (otherWindow) {
      App::FileNew_Action();
      other = static_cast<QWidget*>(App::GetFrontDocWindow());
      QVERIFY(other && other->isVisible());
      QVERIFY(!StartWindowShown());
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken %1.quorvel").arg(QTest::currentDataTag()).replace(',', '_'));
    {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(content);
    }
    if (way == QLatin1String("command line")) {
      App::Event_OpenDocument(path.toStdString());
    } else if (way == QLatin1String("desktop")) {
      QFileOpenEvent event(path);
      QCoreApplication::sendEvent(QCoreApplication::instance(), &event);
    } else if (way == QLatin1String("File Open")) {
      dialogs.openAnswers.push_back(path);
      App::FileOpen_Action();
    } else {
      dialogs.openAnswers.push_back(path);
      WinStart::Instance()->BvlOpenExisting_Action();
    }
    ProcessDeferred();
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY2(dialogs.messages[0].startsWith(QStringLiteral("An error was encountered reading the file")),
             qPrintable(dialogs.messages[0]));
    if (otherWindow) {
      QCOMPARE(static_cast<QWidget*>(App::GetFrontDocWindow()), other);
      QVERIFY(!StartWindowShown());
      other->close();
      ProcessDeferred();
    } else {
      QCOMPARE(App::GetFrontDocWindow(), nullptr);
      QVERIFY(StartWindowShown());
      QVERIFY(AppWindows::WindowList().contains(WinStart::Existing()));
    }
  }

  // The built program: help and version print and end it, an unknown option
  // ends it with code 2 and its name on standard error.
  void theProgram_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage:" << "";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "Quorvel 5.0" << "";
    QTest::newRow("unknown") << QStringList{"-platform", "offscreen", "--frobnicate"} << 2 << ""
                             << "Unknown option 'frobnicate'";
  }
  void theProgram() {
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, out);
    QFETCH(QString, err);
    if (!QFile::exists(Program())) QSKIP("the program is not built");
    QProcess p;
    p.start(Program(), args);
    QVERIFY(p.waitForFinished(-1));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), code);
    const QString o = QString::fromLocal8Bit(p.readAllStandardOutput());
    const QString e = QString::fromLocal8Bit(p.readAllStandardError());
    QVERIFY2(out.isEmpty() || o.contains(out), qPrintable(o));
    QVERIFY2(err.isEmpty() || e.contains(err), qPrintable(e));
  }
};

QTEST_MAIN(CommandLineTest)
#include "command_line_qtest.moc"
