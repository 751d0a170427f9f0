// SPDX-License-Identifier: MIT
// A command that is enabled acts: in every document window the program can
// open, with specimens on the clipboard, Edit > Paste (the menu item and
// Ctrl+V) either adds them to one of the window's lists or says why not,
// wherever the window's focus is: on nothing (as a window opens), on a
// button or on a popup (as after choosing an axis in the 2D graph).
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QTreeWidget>
#include <QtTest>

#include "app/app_qt.h"
#include "app/menu_bar.h"
#include "collection/specimen_clipboard.h"
#include "collection/win_collection.h"
#include "platform/recording_dialogs.h"
#include "windows_support.h"

using namespace WindowsTest;

namespace {

int Rows(QWidget* w) {
  int n = 0;
  for (QTreeWidget* list : w->findChildren<QTreeWidget*>())
    if (list->window() == w) n += list->topLevelItemCount();
  return n;
}

// A control of the window that is neither a list nor a text field.
QWidget* PlainControl(QWidget* w, bool popup) {
  for (QWidget* c : w->findChildren<QWidget*>()) {
    if (c->window() != w || !c->isVisibleTo(w) || !c->isEnabled() || c->focusPolicy() == Qt::NoFocus) continue;
    auto* combo = qobject_cast<QComboBox*>(c);
    if (popup ? (combo && !combo->isEditable()) : qobject_cast<QAbstractButton*>(c) != nullptr) return c;
  }
  return nullptr;
}

}  // namespace

class WindowsPasteTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { StartProgram(); }
  void cleanup() { CloseWindows(); }

  void anEnabledPasteActs_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("focus");
    for (const WindowCase& c : AllWindows())
      for (const char* focus : {"nothing", "a button", "a popup"})
        QTest::addRow("%s, focus on %s", qPrintable(c.name), focus) << c.name << QString::fromLatin1(focus);
  }
  void anEnabledPasteActs() {
    QFETCH(QString, window);
    QFETCH(QString, focus);
    QWidget* w = Show(window);
    if (!w) QSKIP("not built yet");
    if (FrameKindOf(w) != FrameKind::Document || w->windowModality() != Qt::NonModal) QSKIP("not a document window");
    QVERIFY(Activate(w));
    // A reflective specimen and a light source, as another window copied them.
    WinCollection* sample = SampleCollection();
    std::vector<const Specimen*> specimens;
    for (std::int64_t r = 0; r < sample->LstId.RowCount(); ++r) specimens.push_back(sample->RowSpecimen(r));
    QApplication::clipboard()->setText(QString::fromStdString(SpecimenClipboard::Write(specimens)));
    QVERIFY(Activate(w));

    if (focus == QLatin1String("nothing")) {
      if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
    } else {
      QWidget* c = PlainControl(w, focus == QLatin1String("a popup"));
      if (!c) QSKIP("no such control");
      c->setFocus(Qt::MouseFocusReason);
      QCOMPARE(QApplication::focusWidget(), c);
    }
    QAction* paste = MenuBar1().Item(QStringLiteral("EditMenu"), QStringLiteral("EditPaste"));
    MenuBar1().UpdateEnabling();
    if (!paste->isEnabled()) return;  // nothing offered, nothing to act

    RecordingDialogs dialogs;
    int rows = Rows(w);
    paste->trigger();
    Settle();
    QVERIFY2(Rows(w) > rows || !dialogs.messages.isEmpty(), "Edit > Paste did nothing");

    // The shortcut, as the user presses it.
    rows = Rows(w);
    dialogs.clear();
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w;
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    Settle();
    QVERIFY2(Rows(w) > rows || !dialogs.messages.isEmpty(), "Ctrl+V did nothing");
  }
};

QTEST_MAIN(WindowsPasteTest)
#include "windows_paste_qtest.moc"
