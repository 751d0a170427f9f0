// SPDX-License-Identifier: MIT
#pragma once
// What the X server and its window manager say about the program's windows,
// for the tests that judge what only a window manager shows (stacking,
// frames, states): read from the server through the program's own
// connection, never from Qt's idea of its windows.
#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QtEndian>
#include <QDeadlineTimer>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <xcb/xcb.h>

#include "window_manager_support.h"

namespace XServerTest {

using WindowManagerTest::kWindowManagerBound;

inline xcb_connection_t* Connection() {
  return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

inline xcb_window_t Root() { return xcb_setup_roots_iterator(xcb_get_setup(Connection())).data->root; }

// Returns once the server has carried out every request sent before.
inline void Sync() {
  xcb_connection_t* c = Connection();
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// The window's own window on the server: the one its QWindow has now. Qt
// makes the window anew when a window kept on top stops or starts being
// kept on top (the window manager reads that only as a window is mapped),
// so the widget's own id may name a window long gone.
inline xcb_window_t IdOf(const QWidget* w) {
  if (!w) return 0;
  if (const QWindow* h = w->windowHandle(); h && h->handle()) return static_cast<xcb_window_t>(h->winId());
  return static_cast<xcb_window_t>(w->internalWinId());
}

// The atom of that name.
inline xcb_atom_t Atom(const char* name) {
  xcb_connection_t* c = Connection();
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(qstrlen(name)), name), nullptr);
  const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(r);
  return a;
}

// The windows the window manager manages, bottom to top.
inline QList<xcb_window_t> Stacking() {
  xcb_connection_t* c = Connection();
  static const xcb_atom_t atom = Atom("_NET_CLIENT_LIST_STACKING");
  QList<xcb_window_t> out;
  xcb_get_property_reply_t* r =
      xcb_get_property_reply(c, xcb_get_property(c, 0, Root(), atom, XCB_ATOM_WINDOW, 0, 1024), nullptr);
  if (!r) return out;
  const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(r));
  const int n = xcb_get_property_value_length(r) / static_cast<int>(sizeof(xcb_window_t));
  for (int i = 0; i < n; ++i) out.append(ids[i]);
  std::free(r);
  return out;
}

// The window the window manager says is active.
inline xcb_window_t ActiveWindow() {
  xcb_connection_t* c = Connection();
  static const xcb_atom_t atom = Atom("_NET_ACTIVE_WINDOW");
  xcb_get_property_reply_t* r =
      xcb_get_property_reply(c, xcb_get_property(c, 0, Root(), atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
  xcb_window_t id = 0;
  if (r && xcb_get_property_value_length(r) >= static_cast<int>(sizeof id))
    id = *static_cast<const xcb_window_t*>(xcb_get_property_value(r));
  std::free(r);
  return id;
}

// Asks the window manager to activate the window as a user's click does
// (source 2: on the user's behalf), from the connection of its program.
inline void Activate(xcb_window_t window, xcb_connection_t* from) {
  xcb_client_message_event_t e{};
  e.response_type = XCB_CLIENT_MESSAGE;
  e.format = 32;
  e.window = window;
  e.type = Atom("_NET_ACTIVE_WINDOW");
  e.data.data32[0] = 2;
  e.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(from, 0, Root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&e));
  xcb_flush(from);
}

// Returns once the window manager has handled every request the server
// passed on to it before (false when it never answers): it answers a
// frame-extents request for a window that it does not manage, in the order
// of its events.
// With `letEventsRun` false the program's own events wait meanwhile: a wait
// of the code under test that lets none run is not made to run them.
inline bool WindowManagerDone(bool letEventsRun = true) {
  xcb_connection_t* c = Connection();
  static const xcb_atom_t request = Atom("_NET_REQUEST_FRAME_EXTENTS"), extents = Atom("_NET_FRAME_EXTENTS");
  const xcb_window_t probe = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, Root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  xcb_client_message_event_t e{};
  e.response_type = XCB_CLIENT_MESSAGE;
  e.format = 32;
  e.window = probe;
  e.type = request;
  xcb_send_event(c, 0, Root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&e));
  xcb_flush(c);
  const auto answer = [c, probe] {
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, probe, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    const bool set = r && xcb_get_property_value_length(r) > 0;
    std::free(r);
    return set;
  };
  bool answered = false;
  if (letEventsRun) {
    answered = QTest::qWaitFor(answer, kWindowManagerBound);
  } else {
    const QDeadlineTimer bound(kWindowManagerBound);
    while (!(answered = answer()) && !bound.hasExpired()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  xcb_destroy_window(c, probe);
  Sync();
  return answered;
}

// Lets the program and the window manager answer each other until neither
// has anything left to do: each request the window manager carries out may
// give the program an event it answers with another request (a window
// blocked by the message hands the focus on to it), so the two take turns
// until the stacking and the active window stay as they are.
// False when the window manager stopped answering.
inline bool Settle() {
  QList<xcb_window_t> before;
  xcb_window_t activeBefore = 0;
  for (int turn = 0; turn < 50; ++turn) {
    if (!WindowManagerDone()) return false;
    QCoreApplication::processEvents();
    if (!WindowManagerDone()) return false;
    const QList<xcb_window_t> now = Stacking();
    const xcb_window_t active = ActiveWindow();
    if (turn >= 3 && now == before && active == activeBefore) return true;
    before = now;
    activeBefore = active;
  }
  return false;
}

inline bool Managed(const QWidget* w) {
  return IdOf(w) && Stacking().contains(IdOf(w));
}

// The stacking order by window titles, for a failure's message.
inline QString Titles(const QList<xcb_window_t>& ids) {
  QStringList names;
  for (xcb_window_t id : ids) {
    QString name = QString::number(id);
    for (QWidget* w : QApplication::topLevelWidgets())
      if (IdOf(w) == id) name = QStringLiteral("%1 (%2)").arg(w->windowTitle(), w->metaObject()->className());
    names << name;
  }
  return QStringLiteral("bottom to top: ") + names.join(QStringLiteral(", "));
}

// The window's own area on the screen, as the server has it.
inline QRect OnScreen(const QWidget* w) {
  xcb_connection_t* c = Connection();
  xcb_translate_coordinates_reply_t* r = xcb_translate_coordinates_reply(
      c, xcb_translate_coordinates(c, IdOf(w), Root(), 0, 0), nullptr);
  const QPoint at = r ? QPoint(r->dst_x, r->dst_y) : QPoint();
  std::free(r);
  return QRect(at, w->size());
}

// The window's own size as the server has it (the program's may be ahead).
inline QSize ServerSize(const QWidget* w) {
  xcb_connection_t* c = Connection();
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, IdOf(w)), nullptr);
  const QSize s = g ? QSize(g->width, g->height) : QSize();
  std::free(g);
  return s;
}

// The frame the window manager put around the window, as the server has it:
// the window's ancestor that is a child of the root.
inline QRect FrameOnScreen(const QWidget* w) {
  xcb_connection_t* c = Connection();
  xcb_window_t id = IdOf(w);
  for (;;) {
    xcb_query_tree_reply_t* t = xcb_query_tree_reply(c, xcb_query_tree(c, id), nullptr);
    if (!t) return {};
    const xcb_window_t parent = t->parent;
    std::free(t);
    if (parent == Root() || parent == XCB_WINDOW_NONE) break;
    id = parent;
  }
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
  if (!g) return {};
  const QRect r(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
  std::free(g);
  return r;
}

// The window is mapped on the screen (a popup shown, not only made).
inline bool Viewable(const QWidget* w) {
  if (!IdOf(w)) return false;
  xcb_connection_t* c = Connection();
  xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(
      c, xcb_get_window_attributes(c, IdOf(w)), nullptr);
  const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
  std::free(a);
  return viewable;
}

// The window stands framed on the screen: the window manager manages it, has
// put a frame of its own around it and shows the two. Openbox lists a window
// it takes over (_NET_CLIENT_LIST_STACKING) as soon as it has put it into a
// new frame, while that frame is still 1 x 1 at the screen's corner with the
// window at its corner; it sizes and places the frame, moves the window to
// its place inside, and only then maps the frame.
inline bool StandsFramed(const QWidget* w) { return Managed(w) && Viewable(w) && FrameOnScreen(w) != OnScreen(w); }

// A property of the window that lists atoms, as their names.
inline QStringList AtomNames(const QWidget* w, const char* property) {
  xcb_connection_t* c = Connection();
  QStringList out;
  xcb_get_property_reply_t* r = xcb_get_property_reply(
      c, xcb_get_property(c, 0, IdOf(w), Atom(property), XCB_ATOM_ATOM, 0, 64), nullptr);
  if (!r) return out;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
  const int n = xcb_get_property_value_length(r) / static_cast<int>(sizeof(xcb_atom_t));
  for (int i = 0; i < n; ++i) {
    xcb_get_atom_name_reply_t* name = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atoms[i]), nullptr);
    if (name) out << QString::fromLatin1(xcb_get_atom_name_name(name), xcb_get_atom_name_name_length(name));
    std::free(name);
  }
  std::free(r);
  return out;
}

// The window's states as the window manager keeps them (_NET_WM_STATE).
inline QStringList States(const QWidget* w) { return AtomNames(w, "_NET_WM_STATE"); }

// The server's framebuffer (Xvfb -fbdir, which tests/scripts/with_xvfb.sh
// names in QUORVEL_XVFB_FRAMEBUFFER) as the bytes of its file hold it: an XWD file
// whose header is big-endian. The image shares the bytes; a null image when
// they are no 32-bit framebuffer.
inline QImage FramebufferIn(const uchar* b, qint64 size) {
  auto field = [b, size](int i) -> quint32 { return size < (i + 1) * 4 ? 0 : qFromBigEndian<quint32>(b + i * 4); };
  const quint32 headerSize = field(0), width = field(4), height = field(5), byteOrder = field(7), bits = field(11),
                bytesPerLine = field(12), colours = field(19);
  const qint64 start = qint64(headerSize) + qint64(colours) * 12;
  if (bits != 32 || byteOrder != 0 || start + qint64(bytesPerLine) * height > size) return {};
  return QImage(b + start, int(width), int(height), int(bytesPerLine), QImage::Format_RGB32);
}

inline QString FramebufferPath() { return QString::fromLocal8Bit(qgetenv("QUORVEL_XVFB_FRAMEBUFFER")); }

// The server's framebuffer now.
inline QImage Framebuffer() {
  QFile f(FramebufferPath());
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray b = f.readAll();
  return FramebufferIn(reinterpret_cast<const uchar*>(b.constData()), b.size()).copy();
}

}  // namespace XServerTest
