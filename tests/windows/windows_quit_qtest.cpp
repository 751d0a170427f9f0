// SPDX-License-Identifier: MIT
// File > Quit with every window the program can open on the screen: every
// window holding unsaved work is asked before any window closes, so a Cancel
// at any question leaves every window as it was (the tool windows with what
// they hold, the palettes, the work the user declined to save); only when
// all agree does every window close.
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTreeWidget>
#include <QtTest>

#include "app/app.h"
#include "app/menu_bar.h"
#include "collection/win_collection.h"
#include "measure/win_define_chart_rect.h"
#include "platform/recording_dialogs.h"
#include "windows_support.h"

using namespace WindowsTest;

namespace {

// What the user sees of one window: whether it is there, and the rows of its
// lists and its unsaved-changes mark.
struct Seen {
  QPointer<QWidget> window;
  QString name;
  QList<int> rows;
  bool modified = false;
};

QList<int> Rows(QWidget* w) {
  QList<int> out;
  for (QTreeWidget* list : w->findChildren<QTreeWidget*>()) out << list->topLevelItemCount();
  return out;
}

std::vector<Seen> SeenNow() {
  std::vector<Seen> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) out.push_back({w, QString::fromLatin1(w->metaObject()->className()), Rows(w), w->isWindowModified()});
  return out;
}

void Quit() {
  MenuBar1().Item(QStringLiteral("FileQuit"))->trigger();
  Settle();
}

int Questions(const RecordingDialogs& d) {
  int n = 0;
  for (const RecordingDialogs::Call& c : d.calls) n += c.kind == RecordingDialogs::Kind::Question ? 1 : 0;
  return n;
}

}  // namespace

class WindowsQuitTest : public QObject {
  Q_OBJECT

  // Every window open, the lists filled with the sample rows (the lighting
  // window rating the sample light source), the collection changed.
  std::vector<Seen> OpenEverything() {
    for (const WindowCase& c : AllWindows()) Show(c);
    WinCollection* sample = SampleCollection();
    sample->SetListModified();
    Settle();
    return SeenNow();
  }

  void ExpectAsBefore(const std::vector<Seen>& before) {
    QVERIFY(before.size() >= 20);
    for (const Seen& s : before) {
      QVERIFY2(!s.window.isNull() && s.window->isVisible(), qPrintable(s.name + QStringLiteral(" was closed")));
      QVERIFY2(Rows(s.window) == s.rows, qPrintable(s.name + QStringLiteral(" lost rows")));
      QVERIFY2(s.window->isWindowModified() == s.modified, qPrintable(s.name + QStringLiteral(" changed its mark")));
    }
  }

 private slots:
  void initTestCase() { StartProgram(); }

  void cancelLeavesEveryWindow() {
    const std::vector<Seen> before = OpenEverything();
    const bool inspectorShown = App::ToolInspectorValue;
    RecordingDialogs dialogs;  // answers Cancel
    Quit();
    ExpectAsBefore(before);
    QCOMPARE(Questions(dialogs), 1);
    QCOMPARE(App::ToolInspectorValue, inspectorShown);
  }

  // "Do Not Save" for one window, Cancel for the next: nothing is let go,
  // and the first window keeps its unsaved work and its mark.
  void cancelAtTheSecondQuestionLetsNothingGo() {
    std::vector<Seen> before = OpenEverything();
    WinDefineChartRefl* chart = WinDefineChartRefl::Instance();
    chart->FldManufacturer->setText(QStringLiteral("Acme"));
    QVERIFY(chart->ChartModified);
    before = SeenNow();
    RecordingDialogs dialogs;
    dialogs.questionAnswers = {DialogButton::Alternate, DialogButton::Cancel};
    Quit();
    ExpectAsBefore(before);
    QCOMPARE(Questions(dialogs), 2);
    QVERIFY(chart->ChartModified && SampleCollection()->ListModified);
  }

  // Last: all agree, and every window closes.
  void allAgreeingClosesEveryWindow() {
    OpenEverything();
    QVERIFY(WinDefineChartRefl::Instance()->ChartModified);
    RecordingDialogs dialogs;
    dialogs.questionAnswers = {DialogButton::Alternate, DialogButton::Alternate};
    Quit();
    QCOMPARE(Questions(dialogs), 2);
    QStringList open;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) open << QString::fromLatin1(w->metaObject()->className());
    QVERIFY2(open.isEmpty(), qPrintable(open.join(QStringLiteral(", "))));
  }
};

QTEST_MAIN(WindowsQuitTest)
#include "windows_quit_qtest.moc"
