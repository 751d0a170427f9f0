// The program's command line: help, version, unknown options and documents
// named on it, through the parser and through the built program itself.
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "app/app.h"
#include "app/command_line.h"
#include "platform/config_folder.h"
#include "platform/recording_dialogs.h"

namespace {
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
