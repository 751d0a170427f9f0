// SPDX-License-Identifier: MIT
// A document the collection reader refuses, whichever way it came, never
// leaves the program running without a window: the window made for it
// closes, and when no other window is left the start window comes back. The
// message says first that the file is not a collection.
#include <QDir>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "app/app.h"
#include "app/app_qt.h"
#include "app/shell_windows.h"
#include "collection/win_collection.h"
#include "platform/recording_dialogs.h"

namespace {
void ProcessDeferred() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

bool StartWindowShown() { return WinStart::Existing() && WinStart::Existing()->isVisible(); }
}  // namespace

class RefusedDocumentTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setQuitOnLastWindowClosed(false);
    RecordingDialogs dialogs;
    App::Event_Open();
    QVERIFY(StartWindowShown());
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
    // Not a collection, said first; a text File > Import reads sends the user there.
    const QString name = QFileInfo(path).fileName();
    const QString expected =
        content.startsWith("CGATS")
            ? QStringLiteral("%1 is not a Quorvel collection.\n\nIt is a text file that File > Import reads: choose "
                             "File > Import to read its specimens into a new collection.")
                  .arg(name)
            : QStringLiteral("%1 is not a Quorvel collection.\n\n%1, byte 0: unknown file version 961.").arg(name);
    QCOMPARE(dialogs.messages, QStringList{expected});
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

};

QTEST_MAIN(RefusedDocumentTest)
#include "refused_document_qtest.moc"
