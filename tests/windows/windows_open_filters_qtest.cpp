// SPDX-License-Identifier: MIT
// The open dialogs for text files, as each window asks for its file: the
// difference settings, every "Open Chart" and File > Import offer the whole
// plain-text type (".csv" as well as ".txt") and "All files (*)" last,
// Import CGATS files (.cgats, .cgt, .it8) first. Difference settings used to
// offer "*.txt" only, and Import hid CGATS files and had no way to all files.
#include <QPushButton>
#include <QtTest>

#include "app/app.h"
#include "platform/recording_dialogs.h"
#include "windows_support.h"

using namespace WindowsTest;

namespace {

// The window's button that asks for a file to open.
QPushButton* OpenButton(QWidget* w, const QString& name) {
  for (QPushButton* b : w->findChildren<QPushButton*>())
    if (b->window() == w && (name.isEmpty() ? b->text().startsWith(QStringLiteral("Open")) : b->objectName() == name))
      return b;
  return nullptr;
}

// The entries of the open dialog that the window's button (or File > Import,
// for no window) asks with; empty when none was asked.
QStringList AskedFilter(const QString& window, const QString& button, QString* title = nullptr) {
  RecordingDialogs dialogs;  // every dialog cancelled
  if (window.isEmpty()) {
    App::ImportFile_Action();
  } else {
    QWidget* w = Show(window);
    if (!w) return {};
    QPushButton* open = OpenButton(w, button);
    if (!open) return {};
    open->setEnabled(true);  // the monitor's waits for an instrument; the dialog is what is looked at
    open->click();
  }
  for (const RecordingDialogs::Call& c : dialogs.calls)
    if (c.kind == RecordingDialogs::Kind::Open) {
      if (title) *title = c.text;
      return c.filter.split(QStringLiteral(";;"));
    }
  return {};
}

}  // namespace

class WindowsOpenFiltersTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { StartProgram(); }
  void cleanup() { CloseWindows(); }

  void textFilesOfOtherPrograms_data() {
    QTest::addColumn<QString>("window");  // "" for File > Import
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("cgats");
    QTest::newRow("File > Import") << QString() << QString() << true;
    QTest::newRow("WinDiffInspector settings")
        << QStringLiteral("WinDiffInspector") << QStringLiteral("BtnOpenDiffSet") << false;
  }
  void textFilesOfOtherPrograms() {
    QFETCH(QString, window);
    QFETCH(QString, button);
    QFETCH(bool, cgats);
    const QStringList entries = AskedFilter(window, button);
    QVERIFY2(!entries.isEmpty(), "no open dialog");
    QCOMPARE(entries.last(), QStringLiteral("All files (*)"));
    QVERIFY2(entries.contains(QStringLiteral("text/plain (*.asc *.ascii *.bas *.c *.class *.cp *.cpp *.csv *.h *.hp "
                                             "*.hpp *.i3 *.int *.irr *.java *.m2 *.m3 *.mak *.text *.txt)")),
             qPrintable(entries.join(";;")));
    const qsizetype cgatsEntry = entries.indexOf(QStringLiteral("CGATS (*.cgats *.cgt *.it8)"));
    if (cgats) {
      // The first entry offers every type at once, CGATS first; then CGATS alone.
      QVERIFY2(entries.first().startsWith(QStringLiteral("CGATS, text/plain (*.cgats *.cgt *.it8 ")),
               qPrintable(entries.first()));
      QCOMPARE(cgatsEntry, qsizetype(1));
    } else {
      QCOMPARE(cgatsEntry, qsizetype(-1));
    }
  }

  // Every window that opens a chart definition: the definition windows, the
  // measuring chart windows and the difference chart.
  void chartFilesAreTextFiles_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("button");
    for (const char* w : {"WinDefineChartRefl", "WinDefineChartTrans", "WinDefineChartEmisMon"})
      QTest::newRow(w) << QString::fromLatin1(w) << QStringLiteral("BtnOpen");
    for (const char* w : {"WinMeasChartMonitor", "WinMeasChartRefl", "WinMeasChartTrans"})
      QTest::newRow(w) << QString::fromLatin1(w) << QString();
    QTest::newRow("WinDiffGraphChart") << QStringLiteral("WinDiffGraphChart") << QStringLiteral("BtnOpenChart");
  }
  void chartFilesAreTextFiles() {
    QFETCH(QString, window);
    QFETCH(QString, button);
    QString title;
    const QStringList entries = AskedFilter(window, button, &title);
    QCOMPARE(title, QStringLiteral("Open Chart"));
    QCOMPARE(entries, (QStringList{QStringLiteral("text/plain (*.asc *.ascii *.bas *.c *.class *.cp *.cpp *.csv *.h *.hp "
                                                  "*.hpp *.i3 *.int *.irr *.java *.m2 *.m3 *.mak *.text *.txt)"),
                                   QStringLiteral("All files (*)")}));
  }
};

QTEST_MAIN(WindowsOpenFiltersTest)
#include "windows_open_filters_qtest.moc"
