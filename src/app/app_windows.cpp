// The register of open windows, the front-window searches, the Window menu and
// the File menu's New, Open and Close.
#include <QApplication>
#include <QDir>
#include <QFileOpenEvent>
#include <QFileInfo>
#include <QHash>
#include <QMainWindow>
#include <QMenu>
#include <QSet>
#include <QTimer>
#include <QWindow>

#include "app/app.h"
#include "app/app_qt.h"
#include "app/app_rules.h"
#include "platform/form_fit.h"
#include "app/collection_link.h"
#include "app/file_types.h"
#include "app/menu_bar.h"
#include "collection/collection_store.h"
#include "platform/dialogs.h"
#include "platform/errors.h"

namespace {

const char* const kFrameKindProperty = "quorvelFrameKind";

bool IsAppWindow(const QWidget* w) {
  if (!w || !w->isWindow()) return false;
  switch (w->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
    case Qt::SubWindow:
    case Qt::ForeignWindow:
    case Qt::CoverWindow:
      return false;
    default:
      break;
  }
  return !w->inherits("QMenu");
}

// Keeps the windows in the order they were last shown or activated, notes
// which were closed, and gives new document windows the shared menus.
class WindowOrder : public QObject {
 public:
  QList<QPointer<QWidget>> order;  // front first
  // Closed but not (yet) deleted, each with the connection that lets it go
  // when the window is destroyed: a window made later at the same address is
  // another window, not a closed one.
  QHash<const QWidget*, QMetaObject::Connection> closed;
  QSet<const QWidget*> closing;  // inside their close handling

  void Front(QWidget* w) {
    if (const auto it = closed.constFind(w); it != closed.cend()) {
      disconnect(it.value());
      closed.erase(it);
    }
    for (qsizetype i = order.size() - 1; i >= 0; --i)
      if (order[i].isNull() || order[i] == w) order.removeAt(i);
    order.prepend(QPointer<QWidget>(w));
  }

  bool eventFilter(QObject* o, QEvent* e) override {
    const QEvent::Type t = e->type();
    if (t == QEvent::FileOpen && o == QCoreApplication::instance()) {
      // A document handed over by the system while the program runs.
      const QString file = static_cast<QFileOpenEvent*>(e)->file();
      if (!file.isEmpty()) App::Event_OpenDocument(file.toStdString());
      return true;
    }
    if (t != QEvent::Show && t != QEvent::WindowActivate && t != QEvent::Close) return false;
    auto* w = qobject_cast<QWidget*>(o);
    if (!IsAppWindow(w)) return false;
    if (t == QEvent::Close) {
      // Whether the window really closes is known only after its handler ran.
      closing.insert(w);
      QTimer::singleShot(0, this, [this, p = QPointer<QWidget>(w), raw = static_cast<const QWidget*>(w)] {
        closing.remove(raw);
        FinishClose(p, raw);
      });
      return false;
    }
    Front(w);
    if (t == QEvent::Show && FrameKindOf(w) == FrameKind::Document)
      if (auto* mw = qobject_cast<QMainWindow*>(w); mw && !mw->menuWidget()) MenuBar1().AttachTo(mw);
    return false;
  }

  // After a close: a window that is gone or hidden has closed, and its
  // Window-menu entry goes with it. A close that was cancelled keeps both.
  void FinishClose(const QPointer<QWidget>& p, const QWidget* raw) {
    if (!p.isNull() && p->isVisible()) return;
    if (!p.isNull() && !closed.contains(raw))
      closed.insert(raw, connect(p.data(), &QObject::destroyed, this, [this, raw] { closed.remove(raw); }));
    QMenu* menu = MenuBar1().Menu(QStringLiteral("WindowMenu"));
    for (QAction* a : menu->actions()) {
      auto* item = qobject_cast<WindowMenuItem*>(a);
      if (item && (item->Window() == nullptr || item->Window() == raw)) {
        menu->removeAction(item);
        item->deleteLater();
      }
    }
  }
};

WindowOrder* gOrder = nullptr;

const char* const kAboveAllProperty = "quorvelAboveAll";

// A window the program keeps on top of its own windows (a floating palette,
// the progress window); dialogs keep themselves on top (OpenAboveAll).
bool KeptOnTop(const QWidget* w) {
  return w && w->isWindow() && w->windowType() == Qt::Tool && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// Above every window while the program is in use or while held; otherwise
// only above the program's own windows, which the window system keeps under
// the program's floating windows anyway (they belong to it).
void Stack(QWidget* w) {
  if (!KeptOnTop(w)) return;
  if (QWindow* h = w->windowHandle())
    h->setFlag(Qt::WindowStaysOnTopHint,
               QGuiApplication::applicationState() == Qt::ApplicationActive || HeldAboveAll(w));
}

// The dialogs up are raised over every floating window again, back to front,
// while the program is in use; while it is not, they are under other
// programs' windows and stay where they are.
void RaiseDialogsUp() {
  if (QGuiApplication::applicationState() != Qt::ApplicationActive) return;
  const QList<QWidget*> windows = AppWindows::WindowList();  // front first
  for (auto it = windows.crbegin(); it != windows.crend(); ++it)
    if ((*it)->isVisible() && OpensAboveAll(*it)) (*it)->raise();
}

// Raises a window held above every window over the program's floating
// windows that share part of the screen with it and came to the front after
// it (the measuring window the user clicked, over the monitor patch a
// reading starts on), never over a dialog. Where none did, it stays where it
// is: the window manager raises a window to the top of every window kept on
// top, and another program's window that came over it since is not the
// program's to cover.
void RaiseOverOwnFloating(QWidget* w) {
  const QRect at = FormFit::FrameRect(w);
  bool cameOver = false;
  for (const QWidget* o : AppWindows::WindowList()) {  // front first
    if (o == w) break;
    cameOver = cameOver ||
               (o->isVisible() && !o->isMinimized() && KeptOnTop(o) && FormFit::FrameRect(o).intersects(at));
  }
  if (!cameOver) return;
  w->raise();
  AppWindows::BringToFront(w);
  RaiseDialogsUp();
}

// Restacks the windows kept on top when the user turns to another program
// and back, and each one as it is shown.
class FloatingStacking : public QObject {
 public:
  explicit FloatingStacking(QObject* parent) : QObject(parent) {
    // Connected before any dialog is shown: the dialogs, restacked after
    // the floating windows, stay above them.
    if (auto* g = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
      connect(g, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState state) {
        // The window manager puts each window it keeps on top again, or no
        // longer, over those of the program changed before it (under the one
        // it has just focused, which the user clicked): changed back to
        // front, they keep the order the user left them in. Raising them
        // instead would undo a click the program has not heard of yet.
        const QList<QWidget*> windows = AppWindows::WindowList();  // front first
        for (auto it = windows.crbegin(); it != windows.crend(); ++it)
          if ((*it)->isVisible()) Stack(*it);
        // The windows held above every window were not changed, and are put
        // back over the others (the monitor patch over the measuring window
        // a reading runs from).
        if (state == Qt::ApplicationActive)
          for (auto it = windows.crbegin(); it != windows.crend(); ++it)
            if ((*it)->isVisible() && KeptOnTop(*it) && HeldAboveAll(*it)) (*it)->raise();
      });
  }

  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show && o->isWidgetType()) Stack(static_cast<QWidget*>(o));
    return false;
  }
};

QString DisplayName(const QString& path) { return QFileInfo(path).fileName(); }

QString CollectionFilter() { return FileTypes::DialogFilter(QStringLiteral("Quorvel 5;Quorvel 3;Quorvel 2;Quorvel 1")); }

// The entry shows the window's name as it stands: an "&" in a file name is
// no mnemonic of the menu.
QString EntryText(const QWidget* window) {
  QString t = AppWindows::DocumentName(window);
  t.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return t;
}

}  // namespace

void SetFrameKind(QWidget* window, FrameKind kind) {
  if (window) window->setProperty(kFrameKindProperty, static_cast<int>(kind));
}

void MakeFloating(QWidget* window, Qt::WindowFlags buttons) {
  if (!window) return;
  AppWindows::Install();
  window->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         buttons);
  SetFrameKind(window, FrameKind::Floating);
}

void HoldAboveAll(QWidget* window, bool held) {
  if (!window) return;
  AppWindows::Install();
  const bool was = HeldAboveAll(window);
  window->setProperty(kAboveAllProperty, held);
  if (!window->isVisible()) return;
  Stack(window);
  // From now on above every window: the program's floating windows too.
  if (held && !was) RaiseOverOwnFloating(window);
}

bool HeldAboveAll(const QWidget* window) { return window && window->property(kAboveAllProperty).toBool(); }

FrameKind FrameKindOf(const QWidget* window) {
  if (!window) return FrameKind::Document;
  const QVariant v = window->property(kFrameKindProperty);
  if (v.isValid()) return static_cast<FrameKind>(v.toInt());
  switch (window->windowType()) {
    case Qt::Tool:
      return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) ? FrameKind::Floating : FrameKind::Palette;
    case Qt::Dialog:
    case Qt::Sheet:
      return FrameKind::Dialog;
    default:
      return FrameKind::Document;
  }
}

namespace AppWindows {

void Install() {
  if (gOrder) return;
  gOrder = new WindowOrder;
  gOrder->setParent(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(gOrder);
  QObject::connect(gOrder, &QObject::destroyed, [] { gOrder = nullptr; });
  auto* stacking = new FloatingStacking(gOrder);
  QCoreApplication::instance()->installEventFilter(stacking);
  // Windows that already exist keep the order they have.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (IsAppWindow(w) && w->isVisible()) gOrder->Front(w);
}

void BringToFront(QWidget* window) {
  Install();
  if (IsAppWindow(window)) gOrder->Front(window);
}

QList<QWidget*> WindowList() {
  Install();
  QList<QWidget*> out;
  for (const QPointer<QWidget>& p : std::as_const(gOrder->order))
    if (!p.isNull() && IsAppWindow(p) && !gOrder->closed.contains(p.data())) out.append(p.data());
  for (QWidget* w : QApplication::topLevelWidgets())
    if (IsAppWindow(w) && !out.contains(w) && !gOrder->closed.contains(w)) out.append(w);
  return out;
}

QStringList OpenTitles() {
  QStringList titles;
  for (QWidget* w : WindowList()) titles.append(DocumentName(w));
  return titles;
}

QString DocumentName(const QWidget* window) {
  if (!window) return {};
  QString t = window->windowTitle();
  t.remove(QStringLiteral("[*]"));
  return t;
}

QWidget* FrontWindow() { return App::GetFrontCopyWindow(); }

bool CloseAllForQuit() {
  // Closing window by window would let the tool windows go (with what they
  // hold) before a document could refuse: every guard is asked first.
  QList<QPointer<QWidget>> guarded;
  for (QWidget* w : WindowList())
    if (dynamic_cast<QuitGuard*>(w)) guarded.append(QPointer<QWidget>(w));
  for (const QPointer<QWidget>& w : std::as_const(guarded))
    if (!w.isNull() && !dynamic_cast<QuitGuard*>(w.data())->AgreeToQuit()) return false;
  for (const QPointer<QWidget>& w : std::as_const(guarded))
    if (!w.isNull()) dynamic_cast<QuitGuard*>(w.data())->LetGoForQuit();
  // Then each window is closed in turn: one that only hides when closed (a
  // palette kept for later) stops none of the others.
  QList<QPointer<QWidget>> shown;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) shown.append(QPointer<QWidget>(w));
  for (const QPointer<QWidget>& w : std::as_const(shown))
    if (!w.isNull() && w->isVisible()) w->close();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && FrameKindOf(w) == FrameKind::Document) return false;
  return true;
}

WinCollection* RegisterNewCollectionWindow(const QString& title) {
  WinCollection* win = CollectionLink::Create();
  QWidget* w = CollectionLink::Widget(win);
  if (!w) return nullptr;
  // Cascaded inside the screen it opens on, frame and all. The window system
  // frames a new window some time after it is shown: the frame of the windows
  // it framed before stands for it, and the window is moved back inside
  // should its own frame turn out larger.
  const QRect area = FormFit::AvailableArea(w);
  const QMargins frame = FormFit::FrameMargins(w);
  FormFit::PlaceFrameAt(w, AppRules::CascadePosition(App::mWinID, area, w->size().grownBy(frame)), frame, area);
  // A window that shows its unsaved state in the title keeps the placeholder.
  w->setWindowTitle(w->windowTitle().contains(QStringLiteral("[*]")) ? title + QStringLiteral("[*]") : title);
  App::mWinID += 1;
  QMenu* menu = MenuBar1().Menu(QStringLiteral("WindowMenu"));
  menu->addAction(new WindowMenuItem(w, menu));
  if (!w->isVisible()) w->show();
  BringToFront(w);
  return win;
}

WindowMenuItem* EntryFor(const QWidget* window) {
  if (!window) return nullptr;
  for (QAction* a : MenuBar1().Menu(QStringLiteral("WindowMenu"))->actions())
    if (auto* item = qobject_cast<WindowMenuItem*>(a); item && item->IsWindow(window)) return item;
  return nullptr;
}

}  // namespace AppWindows

WindowMenuItem::WindowMenuItem(QWidget* window, QObject* parent) : QAction(parent), mWin(window) {
  if (window) {
    setText(EntryText(window));
    // Saving under a new name retitles the window: the entry says the name
    // the user now sees in the title bar, so open collections stay apart.
    connect(window, &QWidget::windowTitleChanged, this, [this] { setText(EntryText(mWin.data())); });
    connect(window, &QObject::destroyed, this, [this] {
      if (QMenu* m = MenuBar1().Menu(QStringLiteral("WindowMenu"))) m->removeAction(this);
      deleteLater();
    });
  }
  connect(this, &QAction::triggered, this, &WindowMenuItem::Event_Action);
}

void WindowMenuItem::Event_Action() {
  QWidget* w = mWin.data();
  if (!w) return;
  w->show();
  w->raise();
  w->activateWindow();
  AppWindows::BringToFront(w);
}

// ---- App: front windows, closing, file commands ----

WinCollection* App::GetFrontDocWindow() {
  for (QWidget* w : AppWindows::WindowList())
    if (FrameKindOf(w) == FrameKind::Document && w->isVisible())
      if (WinCollection* c = CollectionLink::AsCollection(w)) return c;
  return nullptr;
}

QWidget* App::GetFrontCopyWindow() {
  for (QWidget* w : AppWindows::WindowList())
    if (FrameKindOf(w) == FrameKind::Document && w->isVisible()) return w;
  return nullptr;
}

void App::CloseThisWindow(QWidget* w) {
  if (!w || !AppWindows::EntryFor(w)) return;
  AppWindows::Install();
  // Called again from the window's own close handling: the close under way
  // decides, and the entry goes only if the window really closes.
  if (gOrder->closing.contains(w)) return;
  gOrder->closing.insert(w);
  const QPointer<QWidget> p(w);
  p->close();
  gOrder->closing.remove(w);
  gOrder->FinishClose(p, w);
}

std::string App::RemoveExtension(const std::string& file) {
  return AppRules::RemoveExtension(DisplayName(QString::fromStdString(file))).toStdString();
}

void App::FileNew_Action() {
  WinCollection* w = AppWindows::RegisterNewCollectionWindow(AppRules::UntitledTitle(App::mWinID));
  if (!w) return;
  CollectionLink::SetListModified(w, false);
  CollectionLink::SetEnableSave(w, false);
}

namespace {
WinCollection* OpenDocument(const QString& path) {
  const QString name = AppRules::RemoveExtension(DisplayName(path));
  const QString title = AppRules::TitleForOpen(name, AppWindows::OpenTitles());
  WinCollection* w = AppWindows::RegisterNewCollectionWindow(title);
  if (w) CollectionLink::SetFile(w, path);
  return w;
}
}  // namespace

void App::FileOpen_Action() {
  FileRequest request;
  request.title = QStringLiteral("Open");
  request.filter = CollectionFilter();
  const QString path = Dialogs::instance().OpenFile(request);
  if (path.isEmpty()) return;
  try {
    WinCollection* w = OpenDocument(path);
    if (!w) return;
    CollectionLink::SetListModified(w, false);
    CollectionLink::SetEnableSave(w, false);
    CollectionLink::SetEnableSaveAs(w, false);
    CollectionLink::OpenCollection(w);
  } catch (const NilObjectException&) {
    Dialogs::instance().MsgBox(QStringLiteral("The spectral file does not exist"));
  }
}

void App::Event_OpenDocument(const std::string& file) {
  const QString path = QString::fromStdString(file);
  if (path.isEmpty()) return;
  // A name that is no readable file (a typo on the command line, a folder)
  // gets the reading message and opens no window.
  if (const std::string refused = CollectionStore::CannotOpenMessage(path); !refused.empty()) {
    Dialogs::instance().MsgBox(QString::fromStdString(refused));
    return;
  }
  if (WinCollection* w = OpenDocument(path)) CollectionLink::OpenCollection(w);
}

void App::FileClose_Action() { CloseThisWindow(CollectionLink::Widget(GetFrontDocWindow())); }
