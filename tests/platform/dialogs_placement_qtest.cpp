// SPDX-License-Identifier: MIT
// Where the real dialogs (QtDialogs) open: each kind stays on top, as the
// floating windows it must not fall under do, and opens centred on the
// window it belongs to, also when that window is off the middle of the
// screen, and a message of no window on the window the user works in. What
// the window manager then stacks, and where it puts a dialog before it has
// framed it, is checked under openbox by floating_windows_xvfb.
#include <QApplication>
#include <QColor>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "platform/dialogs.h"

namespace {
using Call = std::function<void(QWidget* parent)>;
}  // namespace
Q_DECLARE_METATYPE(Call)

class DialogsPlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void dialogOnTopCentredOnItsWindow_data() {
    QTest::addColumn<Call>("call");
    QTest::addColumn<QRect>("window");
    const QList<QPair<const char*, Call>> kinds = {
        {"message", [](QWidget* p) { QtDialogs().MsgBox(QStringLiteral("The file could not be read."), p); }},
        // A message of a layer that knows no window (the instruments'):
        // centred on the window the user is working in, the active one.
        {"message without a window",
         [](QWidget*) { QtDialogs().MsgBox(QStringLiteral("The connection to the Spectrolino was lost.")); }},
        {"question",
         [](QWidget* p) {
           QuestionRequest r;
           r.message = QStringLiteral("Save changes to Untitled 1?");
           r.parent = p;
           QtDialogs().Ask(r);
         }},
        {"open dialog",
         [](QWidget* p) {
           FileRequest r;
           r.title = QStringLiteral("Open");
           r.filter = QStringLiteral("Quorvel 5 (*.quorvel)");
           r.parent = p;
           QtDialogs().OpenFile(r);
         }},
        {"save dialog",
         [](QWidget* p) {
           FileRequest r;
           r.title = QStringLiteral("Save Collection");
           r.filter = QStringLiteral("Quorvel 5 (*.quorvel)");
           r.name = QStringLiteral("Untitled.quorvel");
           r.parent = p;
           QtDialogs().SaveFile(r);
         }},
        {"colour dialog",
         [](QWidget* p) {
           QColor c(Qt::red);
           QtDialogs().SelectColor(c, QStringLiteral("Choose the graph colour"), p);
         }},
    };
    // On the 1600 x 1000 screen of the window tests.
    for (const auto& [kind, call] : kinds) {
      QTest::addRow("%s, window in the middle", kind) << call << QRect(400, 250, 800, 500);
      QTest::addRow("%s, window off the middle", kind) << call << QRect(150, 120, 700, 560);
    }
  }

  void dialogOnTopCentredOnItsWindow() {
    QFETCH(Call, call);
    QFETCH(QRect, window);
    QWidget parent;
    parent.setGeometry(window);
    parent.show();
    parent.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&parent));
    bool onTop = false;
    QRect frame;
    QTimer::singleShot(0, this, [&] {
      if (QWidget* d = QApplication::activeModalWidget()) {
        onTop = d->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        frame = d->frameGeometry();
        d->close();
      }
    });
    call(&parent);
    QVERIFY2(frame.isValid(), "no dialog came up");
    QVERIFY(onTop);
    const QPoint off = frame.center() - parent.frameGeometry().center();
    QVERIFY2(std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1,
             qPrintable(QStringLiteral("%1,%2 off the window's centre").arg(off.x()).arg(off.y())));
  }
};

QTEST_MAIN(DialogsPlacementTest)
#include "dialogs_placement_qtest.moc"
