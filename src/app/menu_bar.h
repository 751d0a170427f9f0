#pragma once
// The program's one menu bar. Its menus and actions exist once and are shared
// by every window's QMenuBar, so enabling an item enables it everywhere.
// Items are found by name (menu, then item), as the commands name them.
#include <QHash>
#include <QMenu>
#include <QObject>
#include <QString>

class QMenuBar;
class QWidget;

// Windows and controls that handle menu items or enable them implement this
// (next to their Qt base class). A command goes to the focused control and its
// parents first, then to the front window, then to the application.
class MenuCommandHandler {
 public:
  virtual ~MenuCommandHandler() = default;
  // True when the item was handled here.
  virtual bool HandleMenuCommand(const QString& item) = 0;
  // Enables or disables the items this window or control offers.
  virtual void EnableMenuItems() {}
  // True for an item this window or control carries out: automatic enabling
  // offers an item only while the application, the focused text control or a
  // handler in front carries it out, so nothing looks enabled that does nothing.
  virtual bool HandlesMenuItem(const QString& item) const {
    (void)item;
    return false;
  }
};

class MenuBar1Type : public QObject {
  Q_OBJECT
 public:
  MenuBar1Type();
  ~MenuBar1Type() override;

  // FileMenu, EditMenu, WindowMenu, HelpMenu, and the FileImport submenu.
  QMenu* Menu(const QString& name) const;
  // A menu's child item by name, or none.
  QAction* Item(const QString& menu, const QString& item) const;
  // Any item by its own name, or none.
  QAction* Item(const QString& item) const;

  // Puts the shared menus on a window's own bar: a QMainWindow's menu bar,
  // or a bar at the top of any other window.
  void AttachTo(QWidget* window);
  void AttachTo(QMenuBar* bar);

  // Brings every item's enabled state up to date: automatic enabling, the
  // application's Event_EnableMenuItems, then the front window's and the
  // focused control's own enabling.
  void UpdateEnabling();
  // Runs the command of the item: focused control, front window, application.
  void Dispatch(const QString& item);

  // A menu with no entries (the Window menu before any collection window)
  // is disabled, so that nothing drops down, and enabled as soon as it has one.
  static void OfferWhenFilled(QMenu* menu);

 protected:
  // Follows the entries that come and go in the menus; opens a window's
  // menu by its Alt+letter.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QAction* Add(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& key = {},
               bool autoEnable = true);
  void AddSeparator(QMenu* menu, const QString& name);
  // Opens the bar's menu whose mnemonic is `key`; false when it has none.
  bool OpenByMnemonic(QMenuBar* bar, const QKeySequence& key);
  // File > Quit: every window is asked and closed, then the program ends.
  void Quit();
  QHash<QString, QMenu*> menus_;
  QHash<QString, QAction*> items_;
  QHash<QString, QString> parentOf_;
  QHash<QString, bool> autoEnable_;
};

// The single menu bar, created on first use (needs a QApplication).
MenuBar1Type& MenuBar1();

// A window's view of the shared menu bar: its items by name (a menu stands
// for itself by its own action), one member per item.
class MenuBar1Items {
 public:
  QAction* MenuItem(const QString& name) const;
  QAction* HelpMenu() const { return MenuItem(QStringLiteral("HelpMenu")); }
  QAction* HelpAboutQuorvel() const { return MenuItem(QStringLiteral("HelpAboutQuorvel")); }
  QAction* HelpPreferences() const { return MenuItem(QStringLiteral("HelpPreferences")); }
  QAction* HelpHelp() const { return MenuItem(QStringLiteral("HelpHelp")); }
  QAction* UntitledMenu2() const { return MenuItem(QStringLiteral("UntitledMenu2")); }
  QAction* WindowMenu() const { return MenuItem(QStringLiteral("WindowMenu")); }
  QAction* UntitledMenu3() const { return MenuItem(QStringLiteral("UntitledMenu3")); }
  QAction* UntitledMenu4() const { return MenuItem(QStringLiteral("UntitledMenu4")); }
  QAction* EditMenu() const { return MenuItem(QStringLiteral("EditMenu")); }
  QAction* EditSelectAll() const { return MenuItem(QStringLiteral("EditSelectAll")); }
  QAction* UntitledSeparator2() const { return MenuItem(QStringLiteral("UntitledSeparator2")); }
  QAction* EditPaste() const { return MenuItem(QStringLiteral("EditPaste")); }
  QAction* EditCopy() const { return MenuItem(QStringLiteral("EditCopy")); }
  QAction* EditCut() const { return MenuItem(QStringLiteral("EditCut")); }
  QAction* FileMenu() const { return MenuItem(QStringLiteral("FileMenu")); }
  QAction* UntitledMenu5() const { return MenuItem(QStringLiteral("UntitledMenu5")); }
  QAction* FileQuit() const { return MenuItem(QStringLiteral("FileQuit")); }
  QAction* UntitledMenu0() const { return MenuItem(QStringLiteral("UntitledMenu0")); }
  QAction* FilePrint() const { return MenuItem(QStringLiteral("FilePrint")); }
  QAction* FilePageSetup() const { return MenuItem(QStringLiteral("FilePageSetup")); }
  QAction* UntitledSeparator1() const { return MenuItem(QStringLiteral("UntitledSeparator1")); }
  QAction* FileExport() const { return MenuItem(QStringLiteral("FileExport")); }
  QAction* FileImport() const { return MenuItem(QStringLiteral("FileImport")); }
  QAction* ImportPR655() const { return MenuItem(QStringLiteral("ImportPR655")); }
  QAction* ImportFile() const { return MenuItem(QStringLiteral("ImportFile")); }
  QAction* UntitledSeparator3() const { return MenuItem(QStringLiteral("UntitledSeparator3")); }
  QAction* FileCreateReport() const { return MenuItem(QStringLiteral("FileCreateReport")); }
  QAction* UntitledSeparator0() const { return MenuItem(QStringLiteral("UntitledSeparator0")); }
  QAction* FileReverttoSaved() const { return MenuItem(QStringLiteral("FileReverttoSaved")); }
  QAction* FileSaveGraph() const { return MenuItem(QStringLiteral("FileSaveGraph")); }
  QAction* FileSaveAs() const { return MenuItem(QStringLiteral("FileSaveAs")); }
  QAction* FileSave() const { return MenuItem(QStringLiteral("FileSave")); }
  QAction* UntitledSeparator() const { return MenuItem(QStringLiteral("UntitledSeparator")); }
  QAction* FileClose() const { return MenuItem(QStringLiteral("FileClose")); }
  QAction* FileOpenRecent() const { return MenuItem(QStringLiteral("FileOpenRecent")); }
  QAction* FileOpen() const { return MenuItem(QStringLiteral("FileOpen")); }
  QAction* FileNew() const { return MenuItem(QStringLiteral("FileNew")); }
  QAction* UntitledMenu1() const { return MenuItem(QStringLiteral("UntitledMenu1")); }

 protected:
  ~MenuBar1Items() = default;
};
