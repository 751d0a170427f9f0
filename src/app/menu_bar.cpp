#include "app/menu_bar.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWindow>

#include "app/app.h"
#include "app/app_qt.h"
#include "app/list_copy_paste.h"
#include "instruments/call_hold.h"

namespace {
MenuBar1Type* gMenuBar = nullptr;

bool IsTextControl(QWidget* w) {
  return qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
         qobject_cast<QAbstractSpinBox*>(w);
}

// The specimen list of a window that carries Copy and Paste: the first one
// shown (the lists of one window act alike: the window knows which of them
// last had the focus).
CustomListBox* SpecimenListOf(QWidget* window) {
  CustomListBox* first = nullptr;
  for (CustomListBox* list : window->findChildren<CustomListBox*>()) {
    if (list->window() != window) continue;
    if (list->isVisibleTo(window)) return list;
    if (!first) first = list;
  }
  return first;
}

// The handlers a command is offered to, in order: the focused control and
// its parents up to its window, then the front window when it is another,
// then the front window's specimen list, so that Copy and Paste, which such
// a window enables while it is in front, act wherever its focus is.
QList<MenuCommandHandler*> Handlers() {
  QList<MenuCommandHandler*> out;
  QWidget* focus = QApplication::focusWidget();
  for (QWidget* w = focus; w; w = w->isWindow() ? nullptr : w->parentWidget())
    if (auto* h = dynamic_cast<MenuCommandHandler*>(w)) out.append(h);
  QWidget* front = AppWindows::FrontWindow();
  if (front && (!focus || focus->window() != front))
    if (auto* h = dynamic_cast<MenuCommandHandler*>(front)) out.append(h);
  if (front)
    if (CustomListBox* list = SpecimenListOf(front); list && !out.contains(list)) out.append(list);
  return out;
}
}  // namespace

MenuBar1Type& MenuBar1() {
  if (!gMenuBar) {
    gMenuBar = new MenuBar1Type;
    gMenuBar->UpdateEnabling();
  }
  return *gMenuBar;
}

MenuBar1Type::MenuBar1Type() {
  setObjectName(QStringLiteral("MenuBar1"));
  auto menu = [this](const QString& name, const QString& caption) {
    auto* m = new QMenu(caption);
    m->setObjectName(name);
    menus_.insert(name, m);
    connect(m, &QMenu::aboutToShow, this, &MenuBar1Type::UpdateEnabling);
    m->installEventFilter(this);
    OfferWhenFilled(m);
    return m;
  };
  // Every title has its mnemonic: Alt with the underlined letter opens it.
  QMenu* file = menu(QStringLiteral("FileMenu"), QStringLiteral("&File"));
  Add(file, QStringLiteral("FileNew"), QStringLiteral("New"), QKeySequence(Qt::CTRL | Qt::Key_N));
  Add(file, QStringLiteral("FileOpen"), QStringLiteral("Open..."), QKeySequence(Qt::CTRL | Qt::Key_O));
  Add(file, QStringLiteral("FileOpenRecent"), QStringLiteral("Open Recent"))->setVisible(false);
  Add(file, QStringLiteral("FileClose"), QStringLiteral("Close Window"), QKeySequence(Qt::CTRL | Qt::Key_W), false);
  AddSeparator(file, QStringLiteral("UntitledSeparator"));
  Add(file, QStringLiteral("FileSave"), QStringLiteral("Save..."), QKeySequence(Qt::CTRL | Qt::Key_S));
  Add(file, QStringLiteral("FileSaveAs"), QStringLiteral("Save As..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  Add(file, QStringLiteral("FileSaveGraph"), QStringLiteral("Save Graph..."));
  Add(file, QStringLiteral("FileReverttoSaved"), QStringLiteral("Revert to Saved..."));
  AddSeparator(file, QStringLiteral("UntitledSeparator0"));
  Add(file, QStringLiteral("FileCreateReport"), QStringLiteral("Create Report..."));
  AddSeparator(file, QStringLiteral("UntitledSeparator3"));
  QMenu* import = menu(QStringLiteral("FileImport"), QStringLiteral("&Import"));
  file->addMenu(import);
  items_.insert(QStringLiteral("FileImport"), import->menuAction());
  parentOf_.insert(QStringLiteral("FileImport"), QStringLiteral("FileMenu"));
  autoEnable_.insert(QStringLiteral("FileImport"), true);
  Add(import, QStringLiteral("ImportFile"), QStringLiteral("File..."));
  Add(import, QStringLiteral("ImportPR655"), QStringLiteral("PR-655..."));
  Add(file, QStringLiteral("FileExport"), QStringLiteral("Export..."));
  AddSeparator(file, QStringLiteral("UntitledSeparator1"));
  Add(file, QStringLiteral("FilePageSetup"), QStringLiteral("Page Setup..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
  Add(file, QStringLiteral("FilePrint"), QStringLiteral("Print..."), QKeySequence(Qt::CTRL | Qt::Key_P));
  AddSeparator(file, QStringLiteral("UntitledMenu0"));
  Add(file, QStringLiteral("FileQuit"), QStringLiteral("Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q))
      ->setMenuRole(QAction::QuitRole);

  QMenu* edit = menu(QStringLiteral("EditMenu"), QStringLiteral("&Edit"));
  Add(edit, QStringLiteral("EditCut"), QStringLiteral("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X));
  Add(edit, QStringLiteral("EditCopy"), QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
  Add(edit, QStringLiteral("EditPaste"), QStringLiteral("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
  AddSeparator(edit, QStringLiteral("UntitledSeparator2"));
  Add(edit, QStringLiteral("EditSelectAll"), QStringLiteral("Select All"), QKeySequence(Qt::CTRL | Qt::Key_A));

  menu(QStringLiteral("WindowMenu"), QStringLiteral("&Window"));

  QMenu* help = menu(QStringLiteral("HelpMenu"), QStringLiteral("&Help"));
  Add(help, QStringLiteral("HelpHelp"), QStringLiteral("Quorvel Help"));
  Add(help, QStringLiteral("HelpPreferences"), QStringLiteral("Preferences..."), QKeySequence(Qt::CTRL | Qt::Key_Comma))
      ->setMenuRole(QAction::PreferencesRole);
  Add(help, QStringLiteral("HelpAboutQuorvel"), QStringLiteral("About Quorvel..."))->setMenuRole(QAction::AboutRole);

  if (auto* g = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    connect(g, &QGuiApplication::focusWindowChanged, this, &MenuBar1Type::UpdateEnabling);
}

MenuBar1Type::~MenuBar1Type() {
  for (QMenu* m : std::as_const(menus_))
    if (!m->parent()) delete m;
  if (gMenuBar == this) gMenuBar = nullptr;
}

QAction* MenuBar1Type::Add(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& key,
                           bool autoEnable) {
  auto* a = new QAction(caption, menu);
  a->setObjectName(name);
  if (!key.isEmpty()) a->setShortcut(key);
  menu->addAction(a);
  items_.insert(name, a);
  parentOf_.insert(name, menu->objectName());
  autoEnable_.insert(name, autoEnable);
  connect(a, &QAction::triggered, this, [this, name] { Dispatch(name); });
  return a;
}

void MenuBar1Type::AddSeparator(QMenu* menu, const QString& name) {
  QAction* s = menu->addSeparator();
  s->setObjectName(name);
  items_.insert(name, s);
  parentOf_.insert(name, menu->objectName());
}

void MenuBar1Type::OfferWhenFilled(QMenu* menu) {
  // A menu without entries that drops down shows an empty popup that Qt
  // then never maps again, even once the menu has entries.
  bool filled = false;
  for (const QAction* a : menu->actions()) filled = filled || (a->isVisible() && !a->isSeparator());
  menu->menuAction()->setEnabled(filled);
}

namespace {

// The bar of the active window that a menu drops down from; none for a
// submenu.
QMenuBar* BarOf(const QMenu* menu) {
  for (QObject* o : menu->menuAction()->associatedObjects())
    if (auto* bar = qobject_cast<QMenuBar*>(o); bar && bar->window() == QApplication::activeWindow()) return bar;
  return nullptr;
}

}  // namespace

bool MenuBar1Type::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type t = event->type();
  if (t == QEvent::Shortcut)
    if (auto* bar = qobject_cast<QMenuBar*>(watched))
      return OpenByMnemonic(bar, static_cast<QShortcutEvent*>(event)->key());
  if (t == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
    if (auto* m = qobject_cast<QMenu*>(watched))
      if (QMenuBar* bar = BarOf(m)) {
        // Qt would close the menu and keep the bar in keyboard mode with no
        // title marked (the style marks a title only while its menu is
        // open): Tab then moved a cursor no one sees, and another Escape was
        // needed. Escape closes the menu and leaves the bar, the focus back
        // where it was.
        m->hide();
        if (bar->hasFocus()) {
          QKeyEvent leave(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
          QCoreApplication::sendEvent(bar, &leave);
        }
        return true;
      }
  if (t == QEvent::ActionAdded || t == QEvent::ActionRemoved || t == QEvent::ActionChanged)
    if (auto* m = qobject_cast<QMenu*>(watched)) OfferWhenFilled(m);
  return QObject::eventFilter(watched, event);
}

QMenu* MenuBar1Type::Menu(const QString& name) const { return menus_.value(name, nullptr); }

QAction* MenuBar1Type::Item(const QString& menu, const QString& item) const {
  QMenu* m = Menu(menu);
  if (!m) return nullptr;
  for (QAction* a : m->actions())
    if (a->objectName() == item || (a->menu() && a->menu()->objectName() == item)) return a;
  return nullptr;
}

QAction* MenuBar1Type::Item(const QString& item) const { return items_.value(item, nullptr); }

QAction* MenuBar1Items::MenuItem(const QString& name) const {
  if (QAction* a = MenuBar1().Item(name)) return a;
  QMenu* m = MenuBar1().Menu(name);
  return m ? m->menuAction() : nullptr;
}

void MenuBar1Type::AttachTo(QMenuBar* bar) {
  if (!bar) return;
  for (const char* name : {"FileMenu", "EditMenu", "WindowMenu", "HelpMenu"}) bar->addMenu(Menu(QLatin1String(name)));
  bar->installEventFilter(this);
}

bool MenuBar1Type::OpenByMnemonic(QMenuBar* bar, const QKeySequence& key) {
  // Opening a menu takes the focus from the field that has it, and a field
  // that checks its value as the focus leaves may show a message, which
  // closes every open menu: Qt's own Alt+letter opening reads the menu again
  // once it is shown and would find it gone. So the menu opens as a click
  // opens it, and its first entry is chosen afterwards only while it is
  // still open.
  for (QAction* a : bar->actions()) {
    if (!a->isVisible() || QKeySequence::mnemonic(a->text()) != key) continue;
    QPointer<QMenu> menu = a->menu();
    if (!menu) {
      a->trigger();
      return true;
    }
    bar->setActiveAction(a);
    if (menu && menu->isVisible() && !menu->activeAction()) {
      QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
      QCoreApplication::sendEvent(menu, &down);
    }
    return true;
  }
  return false;
}

void MenuBar1Type::AttachTo(QWidget* window) {
  if (!window) return;
  if (auto* mw = qobject_cast<QMainWindow*>(window)) {
    AttachTo(mw->menuBar());
    return;
  }
  auto* bar = new QMenuBar(window);
  bar->setObjectName(QStringLiteral("MenuBar1"));
  AttachTo(bar);
  if (window->layout())
    window->layout()->setMenuBar(bar);
  else
    bar->setGeometry(0, 0, window->width(), bar->sizeHint().height());
}

void MenuBar1Type::UpdateEnabling() {
  // The application's own items; the Edit items belong to a focused text control.
  static const QSet<QString> appItems = {
      QStringLiteral("FileNew"),     QStringLiteral("FileOpen"),        QStringLiteral("FileOpenRecent"),
      QStringLiteral("FileClose"),   QStringLiteral("FileImport"),      QStringLiteral("ImportFile"),
      QStringLiteral("ImportPR655"), QStringLiteral("FileQuit"),        QStringLiteral("HelpHelp"),
      QStringLiteral("HelpPreferences"), QStringLiteral("HelpAboutQuorvel")};
  static const QSet<QString> editItems = {QStringLiteral("EditCut"), QStringLiteral("EditCopy"),
                                          QStringLiteral("EditPaste"), QStringLiteral("EditSelectAll")};
  const QList<MenuCommandHandler*> handlers = Handlers();
  QWidget* focus = QApplication::focusWidget();
  const bool textFocus = focus && IsTextControl(focus);
  auto carriedOut = [&](const QString& name) {
    if (appItems.contains(name) || (textFocus && editItems.contains(name))) return true;
    for (const MenuCommandHandler* h : handlers)
      if (h->HandlesMenuItem(name)) return true;
    return false;
  };
  for (auto it = items_.cbegin(); it != items_.cend(); ++it)
    if (!it.value()->isSeparator())
      it.value()->setEnabled(autoEnable_.value(it.key(), true) && carriedOut(it.key()));
  if (QMenu* w = Menu(QStringLiteral("WindowMenu")))
    for (QAction* a : w->actions()) a->setEnabled(true);
  App::Event_EnableMenuItems();
  // The windows' own enabling runs after the application's, so a window can
  // take back what the application offered.
  for (auto it = handlers.crbegin(); it != handlers.crend(); ++it) (*it)->EnableMenuItems();
}

void MenuBar1Type::Quit() {
  // During an instrument's call, whose waits let this command through, the
  // windows close once it has ended: its reading is kept where it was
  // taken for, and the save questions are asked of what it brought.
  if (DriverCall::Busy()) {
    WhenCallsHaveEnded(this, "quit", [this] { Quit(); });
    return;
  }
  // The program ends only when every window agreed and closed.
  if (AppWindows::CloseAllForQuit()) QCoreApplication::quit();
}

void MenuBar1Type::Dispatch(const QString& item) {
  bool handled = false;
  QWidget* focus = QApplication::focusWidget();
  // A text control (or the help window's viewer) serves the Edit items itself.
  static const QHash<QString, const char*> editSlots = {{QStringLiteral("EditCut"), "cut"},
                                                        {QStringLiteral("EditCopy"), "copy"},
                                                        {QStringLiteral("EditPaste"), "paste"},
                                                        {QStringLiteral("EditSelectAll"), "selectAll"}};
  if (focus && editSlots.contains(item) && IsTextControl(focus))
    handled = QMetaObject::invokeMethod(focus, editSlots.value(item));
  if (!handled)
    for (MenuCommandHandler* h : Handlers())
      if ((handled = h->HandleMenuCommand(item))) break;
  if (!handled) {
    if (item == QLatin1String("FileNew")) App::FileNew_Action();
    else if (item == QLatin1String("FileOpen")) App::FileOpen_Action();
    else if (item == QLatin1String("FileClose")) App::FileClose_Action();
    else if (item == QLatin1String("ImportFile")) App::ImportFile_Action();
    else if (item == QLatin1String("ImportPR655")) App::ImportPR655_Action();
    else if (item == QLatin1String("HelpHelp")) App::HelpHelp_Action();
    else if (item == QLatin1String("HelpAboutQuorvel")) App::HelpAboutQuorvel_Action();
    else if (item == QLatin1String("HelpPreferences")) App::HelpPreferences_Action();
    else if (item == QLatin1String("FileQuit")) {
      Quit();
    }
  }
  UpdateEnabling();
}
