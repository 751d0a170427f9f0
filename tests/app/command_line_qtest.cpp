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

  // Before the framework exists (Early) only help and version are decided: an
  // option the program does not know may be the framework's, and waits. After
  // it (Parse, on what the framework left) such an option is unknown to both.
  // Help and version win over everything else given with them.
  void parsing_data() {
    QTest::addColumn<bool>("early");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("helpAll");
    const QStringList none;
    QTest::newRow("help") << false << QStringList{"quorvel", "--help"} << 0 << "Usage:" << "" << none << false;
    QTest::newRow("short help") << false << QStringList{"quorvel", "-h"} << 0 << "--version" << "" << none << false;
    QTest::newRow("version") << false << QStringList{"quorvel", "--version"} << 0 << "Quorvel 5.0" << "" << none
                             << false;
    QTest::newRow("unknown") << false << QStringList{"quorvel", "--frobnicate"} << 2 << "" << "frobnicate" << none
                             << false;
    QTest::newRow("files") << false << QStringList{"quorvel", "a.quorvel", "b c.qv3"} << 0 << "" << ""
                           << QStringList{"a.quorvel", "b c.qv3"} << false;
    QTest::newRow("dash file") << false << QStringList{"quorvel", "--", "-odd.qvc"} << 0 << "" << ""
                               << QStringList{"-odd.qvc"} << false;
    QTest::newRow("nothing") << false << QStringList{"quorvel"} << 0 << "" << "" << none << false;
    QTest::newRow("help wins over unknown") << false << QStringList{"quorvel", "--bogus", "--help"} << 0 << "Usage:"
                                            << "" << none << false;
    QTest::newRow("version wins over a file") << false << QStringList{"quorvel", "a.qvc", "--version"} << 0
                                              << "Quorvel 5.0" << "" << none << false;
    QTest::newRow("unknown after a file") << false << QStringList{"quorvel", "a.qvc", "-bogus"} << 2 << ""
                                          << "bogus" << none << false;
    // The framework takes "-platform offscreen", not "-platform=offscreen":
    // what it left is not taken for its option.
    QTest::newRow("a framework option in a form it does not take")
        << false << QStringList{"quorvel", "-platform=offscreen", "a.qvc"} << 2 << "" << "platform" << none << false;
    QTest::newRow("early: help") << true << QStringList{"quorvel", "-platform", "offscreen", "--help"} << 0 << "Usage:"
                                 << "" << none << false;
    QTest::newRow("early: version wins") << true << QStringList{"quorvel", "-platform", "offscreen", "--version"} << 0
                                         << "Quorvel 5.0" << "" << none << false;
    QTest::newRow("early: options it does not know wait for the framework")
        << true << QStringList{"quorvel", "-platform", "offscreen", "-qwindowtitle", "T", "-anewframeworkoption", "a.qvc"}
        << 0 << "" << "" << none << false;
    QTest::newRow("early: help-all asks the framework")
        << true << QStringList{"quorvel", "--help-all"} << 0 << "" << "" << none << true;
    // A framework option that takes a value, given last without one, is named
    // before the framework would take it silently or call it unknown.
    const QString needs = QStringLiteral("quorvel: option %1 needs a value\nTry 'quorvel --help' for more information.\n");
    QTest::newRow("early: -style without its value")
        << true << QStringList{"quorvel", "-style"} << 2 << "" << needs.arg("-style") << none << false;
    QTest::newRow("early: -platform without its value, after a file")
        << true << QStringList{"quorvel", "a.qvc", "-platform"} << 2 << "" << needs.arg("-platform") << none << false;
    QTest::newRow("early: --display without its value")
        << true << QStringList{"quorvel", "-platform", "offscreen", "--display"} << 2 << ""
        << needs.arg("--display") << none << false;
    QTest::newRow("early: help wins over an option without its value")
        << true << QStringList{"quorvel", "--help", "-style"} << 0 << "Usage:" << "" << none << false;
    QTest::newRow("early: a file after -- is no option")
        << true << QStringList{"quorvel", "--", "-style"} << 0 << "" << "" << none << false;
    QTest::newRow("early: an option with its value waits for the framework")
        << true << QStringList{"quorvel", "-style", "fusion"} << 0 << "" << "" << none << false;
  }
  void parsing() {
    QFETCH(bool, early);
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(QStringList, files);
    QFETCH(bool, helpAll);
    const CommandLine::Outcome o = early ? CommandLine::Early(args) : CommandLine::Parse(args);
    QCOMPARE(o.exit, code != 0 || !out.isEmpty());
    QCOMPARE(o.exitCode, code);
    QCOMPARE(o.helpAll, helpAll);
    QVERIFY2(out.isEmpty() ? o.out.isEmpty() : o.out.contains(out), qPrintable(o.out));
    QVERIFY2(err.isEmpty() ? o.err.isEmpty() : o.err.contains(err), qPrintable(o.err));
    QCOMPARE(o.files, files);
  }

  // --help shows the program's options only and names --help-all, which the
  // framework answers with its own (the built program, below).
  void help() {
    const QString help = CommandLine::Parse({"quorvel", "--help"}).out;
    QVERIFY2(help.contains(QStringLiteral("--help-all")), qPrintable(help));
    QVERIFY2(!help.contains(QStringLiteral("--platform")), qPrintable(help));
  }

  // The manual page lists the exit statuses the program ends with, and no
  // other: it once promised 2 for a mistyped option on a terminal without a
  // display, where the program says there is no display (3).
  void manualPageExitStatuses() {
    const QString page = QFINDTESTDATA("../../dist/quorvel.1");
    QVERIFY(!page.isEmpty());
    QFile f(page);
    QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(f.readAll());
    const qsizetype from = text.indexOf(QStringLiteral(".SH EXIT STATUS"));
    QVERIFY(from >= 0);
    const QStringList lines = text.mid(from, text.indexOf(QStringLiteral("\n.SH"), from) - from).split(u'\n');
    QStringList statuses;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
      if (lines[i] == QStringLiteral(".TP")) statuses << lines[i + 1];
    QCOMPARE(statuses, (QStringList{QStringLiteral(".B 0"), QStringLiteral(".B %1").arg(CommandLine::kUsageError),
                                    QStringLiteral(".B %1").arg(CommandLine::kNoDisplay)}));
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

  // The built program, started without a display (as from a terminal or
  // ssh): help and version are answered all the same, --help-all with the
  // framework's own options; without a display (none, or one that cannot be
  // opened) the program says so in one line and ends with its own code. With
  // the offscreen platform an option the framework did not take is named.
  void theProgram_data() {
    QTest::addColumn<QString>("display");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");  // contained in standard error; one whole line when it ends in "\n"
    const QString noDisplay = QStringLiteral(
        "quorvel: there is no display to show the windows on (neither DISPLAY nor WAYLAND_DISPLAY is set).\n");
    QTest::newRow("help") << "" << QStringList{"--help"} << 0 << "Usage:" << "";
    QTest::newRow("help-all") << "" << QStringList{"--help-all"} << 0 << "--platform <platformName[:options]>" << "";
    QTest::newRow("version") << "" << QStringList{"--version"} << 0 << "Quorvel 5.0" << "";
    QTest::newRow("a document, no display") << "" << QStringList{"a.quorvel"} << 3 << "" << noDisplay;
    QTest::newRow("an unknown option, no display") << "" << QStringList{"--bogus"} << 3 << "" << noDisplay;
    QTest::newRow("a display that cannot be opened")
        << ":86420" << QStringList{"a.quorvel"} << 3 << ""
        << "quorvel: the display could not be opened to show the windows on (DISPLAY=:86420).\n";
    // A mistyped platform is not taken for a missing display: the framework's
    // own line says what is wrong.
    QTest::newRow("a platform plugin that is not there")
        << ":86420" << QStringList{"-platform", "nosuchplugin"} << 3 << ""
        << "quorvel: Could not find the Qt platform plugin \"nosuchplugin\" in";
    QTest::newRow("a platform plugin that is not there, no display")
        << "" << QStringList{"-platform", "nosuchplugin", "--bogus"} << 3 << ""
        << "quorvel: Could not find the Qt platform plugin \"nosuchplugin\" in";
    QTest::newRow("unknown") << "" << QStringList{"-platform", "offscreen", "--bogus"} << 2 << ""
                             << "Unknown option 'bogus'";
    QTest::newRow("unknown with framework options")
        << "" << QStringList{"-platform", "offscreen", "-reverse", "--frobnicate"} << 2 << ""
        << "Unknown option 'frobnicate'";
    QTest::newRow("unknown after a file") << "" << QStringList{"-platform", "offscreen", "a.qvc", "-x"} << 2 << ""
                                          << "Unknown option 'x'";
    // An option of the framework without its value is named, with or without
    // a display: -platform alone once started the program without a word.
    const QString needs = QStringLiteral("quorvel: option %1 needs a value\nTry 'quorvel --help' for more information.\n");
    QTest::newRow("-style without its value") << "" << QStringList{"-platform", "offscreen", "-style"} << 2 << ""
                                              << needs.arg("-style");
    QTest::newRow("-platform without its value") << "" << QStringList{"-platform"} << 2 << "" << needs.arg("-platform");
    QTest::newRow("-display without its value") << ":86420" << QStringList{"a.quorvel", "-display"} << 2 << ""
                                                << needs.arg("-display");
  }
  void theProgram() {
    QFETCH(QString, display);
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QVERIFY2(QFile::exists(Program()), qPrintable(Program() + QStringLiteral(" is not built")));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QLatin1String(name));
    if (!display.isEmpty()) env.insert(QStringLiteral("DISPLAY"), display);
    p.setProcessEnvironment(env);
    p.start(Program(), args);
    QVERIFY(p.waitForFinished(-1));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    const QString o = QString::fromLocal8Bit(p.readAllStandardOutput());
    const QString e = QString::fromLocal8Bit(p.readAllStandardError());
    QVERIFY2(p.exitCode() == code, qPrintable(QStringLiteral("exit %1: %2").arg(p.exitCode()).arg(e)));
    QVERIFY2(out.isEmpty() || o.contains(out), qPrintable(o));
    if (err.endsWith(QLatin1Char('\n'))) {
      QCOMPARE(e, err);
    } else {
      QVERIFY2(err.isEmpty() || e.contains(err), qPrintable(e));
    }
  }
};

QTEST_MAIN(CommandLineTest)
#include "command_line_qtest.moc"
