// SPDX-License-Identifier: MIT
// A window's menus opened by their Alt+letter on the offscreen platform,
// while the focus is in a field: the menu that opens, its first entry, and a
// field whose check of its value shows a window as the focus leaves it (as a
// refused value's message does), which closes the menu while it opens.
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

#include "app/menu_bar.h"

namespace {

// Shows its message window whenever the field loses the focus, for whatever
// reason, as the lost-focus checks of several windows do.
class MessageOnFocusLoss : public QObject {
 public:
  explicit MessageOnFocusLoss(QLineEdit* field) : QObject(field) { field->installEventFilter(this); }
  QPointer<QWidget> message;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::FocusOut && !message) {
      message = new QWidget(nullptr, Qt::Window);
      message->setAttribute(Qt::WA_DeleteOnClose);
      message->setWindowTitle(QStringLiteral("Refused"));
      message->resize(200, 80);
      message->show();
    }
    return false;
  }
};

}  // namespace

class MenuBarTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

  void init() {
    window_ = std::make_unique<QWidget>(nullptr, Qt::Window);
    window_->setObjectName(QStringLiteral("Form"));
    auto* layout = new QVBoxLayout(window_.get());
    field_ = new QLineEdit(window_.get());
    field_->setObjectName(QStringLiteral("Field"));
    layout->addWidget(field_);
    MenuBar1().AttachTo(window_.get());
    window_->resize(400, 200);
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    field_->setFocus();
    QCOMPARE(QApplication::focusWidget(), field_.data());
  }

  void cleanup() {
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isWindow() && w != window_.get() && w->testAttribute(Qt::WA_DeleteOnClose)) w->close();
    window_.reset();
  }

  // The menu a window's Alt+letter opens, from that window's own bar and
  // under its title, with its first entry chosen, as the keyboard expects.
  void altLetterOpensTheMenuAtItsFirstEntry_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("first");
    QTest::newRow("Alt+F") << int(Qt::Key_F) << "FileMenu" << "New";
    QTest::newRow("Alt+E") << int(Qt::Key_E) << "EditMenu" << "Cut";
    QTest::newRow("Alt+H") << int(Qt::Key_H) << "HelpMenu" << "Quorvel Help";
  }
  void altLetterOpensTheMenuAtItsFirstEntry() {
    QFETCH(int, key);
    QFETCH(QString, menu);
    QFETCH(QString, first);
    QTest::keyClick(field_, static_cast<Qt::Key>(key), Qt::AltModifier);
    QMenu* open = MenuBar1().Menu(menu);
    QVERIFY(open->isVisible());
    QCOMPARE(QApplication::activePopupWidget(), open);
    auto* bar = window_->findChild<QMenuBar*>();
    QVERIFY(bar);
    QCOMPARE(bar->activeAction(), open->menuAction());
    QVERIFY(open->activeAction());
    QCOMPARE(open->activeAction()->text(), first);
    // Shown under its title in this window's bar.
    const QPoint title = bar->mapToGlobal(bar->actionGeometry(open->menuAction()).bottomLeft());
    QVERIFY(qAbs(open->geometry().top() - title.y()) <= 2);
    QTest::keyClick(open, Qt::Key_Escape);
    QVERIFY(!open->isVisible());
  }

  // Escape closes a menu opened by its Alt+letter or by a click and leaves
  // the bar: no title chosen, the focus back in the field, where the next
  // keys go. Before, the bar stayed in keyboard mode with no title marked: a
  // Tab moved along the titles unseen, Down opened a menu, and a second
  // Escape was needed.
  void escapeLeavesTheBar_data() {
    QTest::addColumn<bool>("byClick");
    QTest::addColumn<int>("next");  // the key pressed after Escape
    QTest::newRow("Alt+F, then Tab") << false << int(Qt::Key_Tab);
    QTest::newRow("Alt+F, then Down") << false << int(Qt::Key_Down);
    QTest::newRow("a click, then Down") << true << int(Qt::Key_Down);
  }
  void escapeLeavesTheBar() {
    QFETCH(bool, byClick);
    QFETCH(int, next);
    auto* bar = window_->findChild<QMenuBar*>();
    QVERIFY(bar);
    QMenu* file = MenuBar1().Menu(QStringLiteral("FileMenu"));
    if (byClick)
      QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(file->menuAction()).center());
    else
      QTest::keyClick(field_, Qt::Key_F, Qt::AltModifier);
    QVERIFY(file->isVisible());
    QTest::keyClick(file, Qt::Key_Escape);
    QVERIFY(!file->isVisible());
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QCOMPARE(bar->activeAction(), nullptr);
    QVERIFY(!bar->hasFocus());
    QCOMPARE(QApplication::focusWidget(), field_.data());
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(next));
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QCOMPARE(bar->activeAction(), nullptr);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ok"));
    QCOMPARE(field_->text(), QStringLiteral("ok"));
  }

  // The field's message closes the menu while it is still opening: the bar
  // lets it go, nothing is left chosen, and the message stays in view.
  void messageAsTheFocusLeavesClosesTheOpeningMenu_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("menu");
    QTest::newRow("Alt+E") << int(Qt::Key_E) << "EditMenu";
    QTest::newRow("Alt+W") << int(Qt::Key_W) << "WindowMenu";
    QTest::newRow("Alt+H") << int(Qt::Key_H) << "HelpMenu";
  }
  void messageAsTheFocusLeavesClosesTheOpeningMenu() {
    QFETCH(int, key);
    QFETCH(QString, menu);
    QMenu* m = MenuBar1().Menu(menu);
    // The Window menu offers itself once it has an entry.
    QAction* entry = menu == QLatin1String("WindowMenu") ? m->addAction(QStringLiteral("Untitled 0")) : nullptr;
    auto* watcher = new MessageOnFocusLoss(field_);
    QTest::keyClick(field_, static_cast<Qt::Key>(key), Qt::AltModifier);
    QVERIFY(watcher->message);
    QVERIFY(watcher->message->isVisible());
    QVERIFY(!m->isVisible());
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    auto* bar = window_->findChild<QMenuBar*>();
    QVERIFY(bar);
    QCOMPARE(bar->activeAction(), nullptr);
    delete entry;
  }

 private:
  std::unique_ptr<QWidget> window_;
  QPointer<QLineEdit> field_;
};

QTEST_MAIN(MenuBarTest)
#include "menu_bar_qtest.moc"
