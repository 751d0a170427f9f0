// SPDX-License-Identifier: MIT
// A command that is enabled acts: in each document window that takes
// specimens, with specimens on the clipboard, Edit > Paste is enabled, and
// the menu item and Ctrl+V each add them to one of the window's lists, or
// say why the window takes none of them, wherever the window's focus is: on
// nothing (as a window opens), on a button or on a popup (as after choosing
// an axis in the 2D graph). Every other document window offers no Paste.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QTreeWidget>
#include <QtTest>
#include <string_view>

#include "app/app_qt.h"
#include "app/menu_bar.h"
#include "collection/specimen_clipboard.h"
#include "collection/win_collection.h"
#include "platform/recording_dialogs.h"
#include "windows_support.h"

using namespace WindowsTest;

namespace {

// The document windows that take specimens pasted: whether the window has a
// popup to hold the focus, and what a paste of the clipboard's specimens
// (three reflective specimens and a light source) says: nothing where the
// window takes every one of them, which it leaves out and why where it
// takes only some.
struct PasteWindow {
  const char* name;
  bool popup;
  const char* message;
};
constexpr PasteWindow kPasteWindows[] = {
    {"WinCollection", false, ""},
    {"WinGraph2D", true, ""},
    {"WinLighting", true,
     "3 pasted specimens were left out:\n"
     "record 1 (\"Brick red\"): its type is reflective; the light sources are emissive-light specimens\n"
     "record 2 (\"Leaf green\"): its type is reflective; the light sources are emissive-light specimens\n"
     "record 3 (\"Sky blue\"): its type is reflective; the light sources are emissive-light specimens"},
    {"WinCalculate", true, ""},
    {"WinDifference", false, ""},
    {"WinSearch", false, ""},
};

bool IsDocumentWindow(const QWidget* w) {
  return FrameKindOf(w) == FrameKind::Document && w->windowModality() == Qt::NonModal;
}

// The sample's three reflective specimens and its light source on the
// clipboard, as another window copied them (rows pasted into the sample
// itself come after them).
void CopySampleSpecimens() {
  WinCollection* sample = SampleCollection();
  std::vector<const Specimen*> specimens;
  for (std::int64_t r = 0; r < 4; ++r) specimens.push_back(sample->RowSpecimen(r));
  QApplication::clipboard()->setText(QString::fromStdString(SpecimenClipboard::Write(specimens)));
}

// The number of rows of each list of the window.
QMap<QTreeWidget*, int> ListRows(QWidget* w) {
  QMap<QTreeWidget*, int> out;
  for (QTreeWidget* list : w->findChildren<QTreeWidget*>())
    if (list->window() == w) out.insert(list, list->topLevelItemCount());
  return out;
}

// Whether a list of the window has more rows than before: a list that shows
// the chosen set's specimens may show fewer once the new set is chosen.
bool AListGrew(const QMap<QTreeWidget*, int>& before, QWidget* w) {
  const QMap<QTreeWidget*, int> now = ListRows(w);
  for (auto it = now.cbegin(); it != now.cend(); ++it)
    if (it.value() > before.value(it.key(), 0)) return true;
  return false;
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
    QTest::addColumn<QString>("message");
    for (const PasteWindow& d : kPasteWindows)
      for (const char* focus : {"nothing", "a button", "a popup"})
        if (d.popup || focus != std::string_view("a popup"))
          QTest::addRow("%s, focus on %s", d.name, focus)
              << QString::fromLatin1(d.name) << QString::fromLatin1(focus) << QString::fromUtf8(d.message);
  }
  void anEnabledPasteActs() {
    QFETCH(QString, window);
    QFETCH(QString, focus);
    QFETCH(QString, message);
    QWidget* w = Show(window);
    QVERIFY2(w, "the window did not open");
    QVERIFY(IsDocumentWindow(w));
    CopySampleSpecimens();
    QVERIFY(Activate(w));

    if (focus == QLatin1String("nothing")) {
      if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
    } else {
      QWidget* c = PlainControl(w, focus == QLatin1String("a popup"));
      QVERIFY(c);
      c->setFocus(Qt::MouseFocusReason);
      QCOMPARE(QApplication::focusWidget(), c);
    }
    QAction* paste = MenuBar1().Item(QStringLiteral("EditMenu"), QStringLiteral("EditPaste"));
    QVERIFY(paste);
    MenuBar1().UpdateEnabling();
    QVERIFY2(paste->isEnabled(), "Edit > Paste is greyed out");

    // What a paste must have done: rows added, and the window's message
    // where it leaves specimens out.
    RecordingDialogs dialogs;
    const QStringList said = message.isEmpty() ? QStringList() : QStringList{message};
    QMap<QTreeWidget*, int> rows = ListRows(w);
    paste->trigger();
    Settle();
    QVERIFY2(AListGrew(rows, w), "Edit > Paste added no row");
    QCOMPARE(dialogs.messages, said);

    // The shortcut, as the user presses it.
    rows = ListRows(w);
    dialogs.clear();
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w;
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    Settle();
    QVERIFY2(AListGrew(rows, w), "Ctrl+V added no row");
    QCOMPARE(dialogs.messages, said);
  }

  // The other document windows grey Paste out with specimens on the
  // clipboard.
  void otherDocumentWindowsOfferNoPaste_data() {
    AddWindowRows([](QWidget* w) {
      for (const PasteWindow& d : kPasteWindows)
        if (w->inherits(d.name)) return false;
      return IsDocumentWindow(w);
    });
  }
  void otherDocumentWindowsOfferNoPaste() {
    QFETCH(int, index);
    QWidget* w = ShowRow(index);
    QVERIFY2(w, "the window did not open");
    CopySampleSpecimens();
    QVERIFY(Activate(w));
    if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
    QAction* paste = MenuBar1().Item(QStringLiteral("EditMenu"), QStringLiteral("EditPaste"));
    QVERIFY(paste);
    MenuBar1().UpdateEnabling();
    QVERIFY(!paste->isEnabled());
  }
};

QTEST_MAIN(WindowsPasteTest)
#include "windows_paste_qtest.moc"
