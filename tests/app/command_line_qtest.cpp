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

  // The framework's own options are accepted (and left to it) wherever they
  // stand, with a value in the next argument or after "="; help and version
  // win over everything else given with them.
  void frameworkOptions_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("platform then file") << QStringList{"quorvel", "-platform", "offscreen", "a.qvc"} << 0 << ""
                                        << QStringList{"a.qvc"};
    QTest::newRow("double dash, =value") << QStringList{"quorvel", "--style=Fusion", "-reverse", "a.qvc"} << 0 << ""
                                         << QStringList{"a.qvc"};
    QTest::newRow("x11 display") << QStringList{"quorvel", "a.qvc", "-display", ":3", "-geometry", "640x480"} << 0
                                 << "" << QStringList{"a.qvc"};
    QTest::newRow("version wins") << QStringList{"quorvel", "-platform", "offscreen", "--version"} << 0 << "Quorvel 5.0"
                                  << QStringList{};
    QTest::newRow("help wins over unknown") << QStringList{"quorvel", "--bogus", "--help"} << 0 << "Usage:"
                                            << QStringList{};
    QTest::newRow("missing value") << QStringList{"quorvel", "a.qvc", "-platform"} << 2 << "" << QStringList{};
    QTest::newRow("unknown after a file") << QStringList{"quorvel", "a.qvc", "-bogus"} << 2 << "" << QStringList{};
  }
  void frameworkOptions() {
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, out);
    QFETCH(QStringList, files);
    const CommandLine::Outcome o = CommandLine::Parse(args);
    QCOMPARE(o.exitCode, code);
    QCOMPARE(o.exit, code != 0 || !out.isEmpty());
    QVERIFY2(out.isEmpty() ? o.out.isEmpty() : o.out.contains(out), qPrintable(o.out));
    QCOMPARE(o.files, files);
  }

  // --help shows the program's options only; --help-all adds the
  // framework's, as --help says it does.
  void helpAll() {
    const QString help = CommandLine::Parse({"quorvel", "--help"}).out;
    const CommandLine::Outcome all = CommandLine::Parse({"quorvel", "--help-all"});
    QVERIFY2(help.contains(QStringLiteral("--help-all")), qPrintable(help));
    QVERIFY2(!help.contains(QStringLiteral("--platform")), qPrintable(help));
    QVERIFY(all.exit);
    QCOMPARE(all.exitCode, 0);
    for (const char* option : {"--version", "--platform <name[:options]>", "--style <style>", "--display <display>",
                               "--reverse"})
      QVERIFY2(all.out.contains(QLatin1String(option)), option);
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

  // The built program, started without any display (as from a terminal or
  // ssh): every option is decided before the framework looks for a display.
  void theProgram_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage:" << "";
    QTest::newRow("help-all") << QStringList{"--help-all"} << 0 << "--platform" << "";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "Quorvel 5.0" << "";
    QTest::newRow("unknown") << QStringList{"--bogus"} << 2 << "" << "Unknown option 'bogus'";
    QTest::newRow("unknown with a framework option")
        << QStringList{"-platform", "offscreen", "--frobnicate"} << 2 << "" << "Unknown option 'frobnicate'";
    QTest::newRow("unknown after a file") << QStringList{"a.qvc", "-x"} << 2 << "" << "Unknown option 'x'";
  }
  void theProgram() {
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, out);
    QFETCH(QString, err);
    if (!QFile::exists(Program())) QSKIP("the program is not built");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QLatin1String(name));
    p.setProcessEnvironment(env);
    p.start(Program(), args);
    QVERIFY(p.waitForFinished(-1));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    const QString o = QString::fromLocal8Bit(p.readAllStandardOutput());
    const QString e = QString::fromLocal8Bit(p.readAllStandardError());
    QVERIFY2(p.exitCode() == code, qPrintable(QStringLiteral("exit %1: %2").arg(p.exitCode()).arg(e)));
    QVERIFY2(out.isEmpty() || o.contains(out), qPrintable(o));
    QVERIFY2(err.isEmpty() || e.contains(err), qPrintable(e));
  }
};

QTEST_MAIN(CommandLineTest)
#include "command_line_qtest.moc"
