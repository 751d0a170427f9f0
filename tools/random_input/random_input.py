#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Random input for the program, as a hurried new user would give it.

  random_input.py run [--minutes 60] [--seed N] [--program PATH] [--out DIR]
  random_input.py replay EVENTS.jsonl [--session N] [--events N] [--full-stacks] [--program PATH] [--out DIR]

`run` starts Xvfb (1366 x 768) and openbox on a free display, then the program
as a user without root (made when absent, with the folder's home and settings
folders, and private /tmp, /var/tmp, /run/lock and /dev/shm, so a random Save
stays inside the run's folder). Most sessions open a 36-specimen collection,
every fourth none (the start window). It sends seeded random events through
XTest to the program's windows: clicks, drags, typing, Tab/Return/Escape and
arrows, Alt+letter menus, whole menu walks (Alt+letter, Down, Right into a
submenu, Return), the Ctrl shortcuts except File > Quit's, the start window's
buttons, the close box of the front window (_NET_CLOSE_WINDOW, through the
window manager) and the stand-ins' own buttons (quorvel-standin-button).
When the program ends it is started again, and so it is when a while passes
without a window it had not shown before (File > Quit first, then a signal).
Every few seconds it checks that the program lives, answers the window
manager's ping (_NET_WM_PING) and does not spin; the time the machine gave
the program and the X server no processor (their wait in the run queue) does
not count towards the ping's limit, so a busy machine is not taken for a
hang. The sanitizer's leak check runs at every clean Quit. A crash, a hang, a
spin or a leak keeps the sanitizer report, the program's output, a backtrace
and the session's events under findings/. The summary lists the windows
reached. `replay` sends the events of a log again, with their timing.

Run it as root (to make the user and the private folders) or as a user without
root (then the program runs as that user, without private temporary folders).
Its Debian packages: tools/random_input/packages.txt.
"""

import argparse
import datetime
import json
import os
import pwd
import random
import re
import select
import shutil
import signal
import subprocess
import sys
import time

from Xlib import X, XK, display, error
from Xlib.ext import xtest
from Xlib.protocol import event as xevent

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
COLLECTION = os.path.join(REPO, "tests", "collection", "fixtures", "thirty_six_specimens.quorvel")
USER = "quorvel-random"
SCREEN = "1366x768x24"
CHECK_EVERY = 5.0       # seconds between liveness checks
PING_LIMIT = 30.0       # a ping not answered by then is a hang (time the machine gave no processor left out)
PING_WALL_LIMIT = 600.0  # ... and this long by the clock, however busy the machine
SPIN_LIMIT = 60.0       # a core kept busy this long while nothing answers is a spin
NO_WINDOW_LIMIT = 60.0  # alive with no window this long: started again
NEW_WINDOW_LIMIT = 90.0  # this long without a window the session had not shown: started again
QUIT_GRACE = 20.0       # a File > Quit of the driver's own not done by then: the program is ended
PRIVATE_DIRS = ["/tmp", "/var/tmp", "/run/lock", "/dev/shm"]
# What the leak check does not count, all of it inside other libraries and
# out of the program's reach. Qt's D-Bus thread leaves a read buffer of
# libdbus when the program ends (with or without a bus to talk to).
# Fontconfig keeps a pattern's elements at an offset from the pattern, not
# through a pointer, so the elements of every pattern still alive at the end
# (the fonts Qt loaded) look unreachable to the leak check.
LEAK_SUPPRESSIONS = ["leak:libdbus-1.so", "leak:libfontconfig.so"]

# What a user types into fields: numbers good and bad, names, nothing.
TEXTS = ["12.5", "0", "-1", "100", "1e309", "abc", "3,5", "2.", ".5", "99999", "-0.001", "nan", "Lamp",
         "Patch 7", "50", "380", "730", "10", "x", "1.2.3", "  ", "%", "D65", "2", "5"]
KEYS = ["Tab", "Tab", "Tab", "ISO_Left_Tab", "Return", "Return", "Escape", "Escape", "Up", "Down", "Down",
        "Left", "Right", "Home", "End", "BackSpace", "Delete", "space", "Page_Up", "Page_Down"]
MENU_LETTERS = "FEWH"
# Ctrl shortcuts of the menus and controls; never Ctrl+Q (File > Quit).
CTRL_KEYS = ["n", "o", "w", "s", "S", "x", "c", "v", "a", "p", "P", "comma", "z"]
# The stand-ins whose own button quorvel-standin-button presses.
STANDINS = ["i1pro", "exact", "fd7"]
# The start window: its title, and its buttons' centres from the left and the
# bottom of its client area (a 260 x 280 body under the menu bar).
START_TITLE = "Quorvel\u2122 5"
START_BUTTONS = {"Open an Existing Collection...": (130, 249), "Measure Specimens": (130, 189),
                 "Measure Chart": (130, 129), "Cancel": (130, 30)}


def now_iso():
    return datetime.datetime.now().isoformat(timespec="milliseconds")


def free_display():
    """Starts Xvfb on a display it chooses itself; returns (process, number)."""
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", SCREEN, "-nolisten", "tcp"],
                            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    number = b""
    while not number.endswith(b"\n"):
        ready, _, _ = select.select([r], [], [], 30)
        if not ready:
            raise SystemExit("Xvfb did not start")
        chunk = os.read(r, 16)
        if not chunk:
            raise SystemExit("Xvfb did not start")
        number += chunk
    os.close(r)
    return xvfb, int(number.strip())


class User:
    """Who the program runs as: the user without root, made when absent."""

    def __init__(self, home):
        self.root = os.geteuid() == 0
        if self.root:
            try:
                pwd.getpwnam(USER)
            except KeyError:
                subprocess.run(["useradd", "--system", "--no-create-home", "--home-dir", home, "--shell",
                                "/usr/sbin/nologin", USER], check=True)
            p = pwd.getpwnam(USER)
            self.uid, self.gid = p.pw_uid, p.pw_gid
        else:
            self.uid, self.gid = os.getuid(), os.getgid()

    def own(self, path):
        if self.root:
            for d, dirs, files in os.walk(path):
                os.chown(d, self.uid, self.gid)
                for f in files:
                    os.chown(os.path.join(d, f), self.uid, self.gid)


class Run:
    def __init__(self, args):
        self.args = args
        self.out = os.path.abspath(args.out or os.path.join(os.getcwd(), "random-input",
                                                            datetime.datetime.now().strftime("%Y%m%d-%H%M%S")))
        for d in PRIVATE_DIRS:
            if self.out == d or self.out.startswith(d + "/"):
                raise SystemExit(f"the run's folder cannot be under {d}, which the program gets a private copy of")
            if os.path.abspath(args.program).startswith(d + "/"):
                raise SystemExit(f"the program cannot be under {d}, which the program gets a private copy of")
        os.makedirs(self.out, exist_ok=True)
        os.chmod(self.out, 0o755)
        self.home = os.path.join(self.out, "home")
        os.makedirs(self.home, exist_ok=True)
        self.user = User(self.home)
        self.suppressions = os.path.join(self.out, "leak-suppressions.txt")
        with open(self.suppressions, "w") as f:
            f.write("\n".join(LEAK_SUPPRESSIONS) + "\n")
        self.program = os.path.abspath(args.program)
        self.events = open(os.path.join(self.out, "events.jsonl"), "a", buffering=1)
        self.checks = open(os.path.join(self.out, "checks.jsonl"), "a", buffering=1)
        self.start = time.monotonic()
        self.count = 0
        self.session = 0
        self.session_seed = None
        self.replayed_session = None
        self.session_first_event = 0
        self.proc = None
        self.findings = []
        self.sessions = []
        self.stats = {"pings": 0, "ping_max_s": 0.0, "ping_starved_max_s": 0.0, "samples": 0, "in_poll": 0,
                      "rss_max_kb": 0, "cpu_max": 0.0, "load_max": 0.0, "load_sum": 0.0, "load_samples": 0, "clean_quits": 0,
                      "wm_closes": 0, "menu_walks": 0, "standin_presses": 0, "start_buttons": 0,
                      "restarts_without_new_window": 0}
        # Every window reached: its name, the session and time it first showed, and in how many sessions.
        self.reached = {}
        self.session_windows = set()
        self.last_new_window = time.monotonic()
        self.quitting_since = None

    # ---- the X server, the window manager ----

    def start_x(self):
        self.xvfb, self.display_number = free_display()
        self.display_name = f":{self.display_number}"
        wm_home = os.path.join(self.out, "wm-home")
        os.makedirs(wm_home, exist_ok=True)
        env = dict(os.environ, DISPLAY=self.display_name, HOME=wm_home, XDG_CONFIG_HOME=os.path.join(wm_home, ".config"))
        self.wm = subprocess.Popen(["openbox", "--sm-disable", "--startup", "echo managing"], env=env,
                                   stdout=subprocess.PIPE, stderr=open(os.path.join(self.out, "openbox.log"), "w"))
        # openbox runs its start-up command once it manages the screen.
        deadline = time.monotonic() + 30
        said = b""
        while b"managing" not in said:
            ready, _, _ = select.select([self.wm.stdout], [], [], max(0, deadline - time.monotonic()))
            line = self.wm.stdout.readline() if ready else b""
            if not line:
                raise SystemExit("openbox never began to manage the screen")
            said += line
        self.d = display.Display(self.display_name)
        self.ping_d = display.Display(self.display_name)
        self.root = self.d.screen().root
        self.ping_root = self.ping_d.screen().root
        # Qt answers to the root window for those selecting its structure events.
        self.ping_root.change_attributes(event_mask=X.StructureNotifyMask)
        self.atom = {n: self.d.intern_atom(n) for n in
                     ["_NET_CLIENT_LIST", "_NET_WM_PID", "_NET_ACTIVE_WINDOW", "_NET_WM_NAME", "UTF8_STRING",
                      "WM_PROTOCOLS", "_NET_WM_PING", "_NET_CLOSE_WINDOW", "_NET_WM_ALLOWED_ACTIONS",
                      "_NET_WM_ACTION_CLOSE"]}
        self.log_check({"kind": "display", "display": self.display_name})

    def stop_x(self):
        for p in (getattr(self, "wm", None), getattr(self, "xvfb", None)):
            if p and p.poll() is None:
                p.terminate()
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()

    # ---- the program ----

    def start_program(self, seed):
        self.session += 1
        self.session_seed = seed
        self.session_first_event = self.count
        sdir = os.path.join(self.out, "sessions", str(self.session))
        os.makedirs(sdir, exist_ok=True)
        for d in ("Documents", ".config", ".local/share", ".cache", "runtime"):
            os.makedirs(os.path.join(self.home, d), exist_ok=True)
        os.chmod(os.path.join(self.home, "runtime"), 0o700)
        # Each session starts from the same 36 specimens; a Save goes there.
        doc = os.path.join(self.home, "Documents", "Thirty six.quorvel")
        shutil.copyfile(COLLECTION, doc)
        self.user.own(self.home)
        self.user.own(sdir)
        env = {
            "PATH": "/usr/local/bin:/usr/bin:/bin",
            "HOME": self.home,
            "USER": USER,
            "LANG": "C.UTF-8",
            "DISPLAY": self.display_name,
            "QT_QPA_PLATFORM": "xcb",
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local/share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_RUNTIME_DIR": os.path.join(self.home, "runtime"),
            # The leak check runs when the program ends by itself (a clean Quit);
            # ended by a signal, it does not.
            "ASAN_OPTIONS": f"log_path={sdir}/sanitizer:detect_leaks=1:handle_abort=1:symbolize=1"
                            + (":fast_unwind_on_malloc=0" if getattr(self.args, "full_stacks", False) else ""),
            "LSAN_OPTIONS": f"suppressions={self.suppressions}:print_suppressions=0",
            "UBSAN_OPTIONS": f"log_path={sdir}/sanitizer:print_stacktrace=1",
        }
        # Every fourth session opens no collection: the program shows its start
        # window. A replayed session starts as its run started it.
        bare = (self.replayed_session or self.session) % 4 == 0
        command = [self.program] + ([] if bare else [doc])
        if self.user.root:
            # A mount namespace of its own: private temporary folders; the X
            # server's socket folder stays reachable, read-only.
            x11 = os.path.join(self.out, "x11-socket")
            scratch = os.path.join(self.out, "scratch")
            os.makedirs(x11, exist_ok=True)
            script = [f"mount --bind /tmp/.X11-unix {x11}"]
            for d in PRIVATE_DIRS:
                if os.path.isdir(d):
                    s = os.path.join(scratch, d.strip("/").replace("/", "_"))
                    os.makedirs(s, exist_ok=True)
                    os.chmod(s, 0o1777)
                    script.append(f"mount --bind {s} {d}")
            script += ["mkdir -p /tmp/.X11-unix", f"mount --bind {x11} /tmp/.X11-unix",
                       "mount -o remount,bind,ro /tmp/.X11-unix",
                       f'exec setpriv --reuid={self.user.uid} --regid={self.user.gid} --clear-groups "$@"']
            command = ["unshare", "--mount", "--propagation", "private", "sh", "-ec", "\n".join(script), "sh"] + command
        self.stdout = open(os.path.join(sdir, "output.txt"), "w")
        self.proc = subprocess.Popen(command, env=env, cwd=self.home, stdout=self.stdout, stderr=subprocess.STDOUT,
                                     start_new_session=True)
        self.program_pid = None
        self.cpu_last = None
        self.busy_since = None
        self.no_window_since = None
        self.session_windows = set()
        self.last_new_window = time.monotonic()
        self.quitting_since = None
        self.sessions.append({"session": self.session, "seed": seed, "started": now_iso(),
                              "first_event": self.count, "collection": not bare})
        self.log_check({"kind": "start", "session": self.session, "seed": seed, "collection": not bare})

    def find_program_pid(self):
        """The program's own process (under unshare and setpriv: the one exec'd)."""
        if self.program_pid:
            return self.program_pid
        if self.proc.poll() is not None:
            return None
        # exec keeps the pid: unshare execs sh, sh execs setpriv, setpriv execs the program.
        try:
            exe = os.readlink(f"/proc/{self.proc.pid}/exe")
        except OSError:
            return None
        if os.path.realpath(exe) == os.path.realpath(self.program):
            self.program_pid = self.proc.pid
        return self.program_pid

    def stop_program(self, sig=signal.SIGTERM, wait=20):
        if self.proc and self.proc.poll() is None:
            try:
                os.killpg(self.proc.pid, sig)
            except ProcessLookupError:
                pass
            try:
                self.proc.wait(wait)
            except subprocess.TimeoutExpired:
                os.killpg(self.proc.pid, signal.SIGKILL)
                self.proc.wait()
        if self.proc:
            self.stdout.close()

    # ---- windows ----

    def prop(self, w, name, kind=X.AnyPropertyType):
        try:
            p = w.get_full_property(self.atom[name], kind)
        except error.XError:
            return None
        return p.value if p else None

    def windows(self):
        """The program's managed windows and its popups: (window, x, y, w, h, title, popup)."""
        pid = self.find_program_pid()
        out = []
        if not pid:
            return out
        clients = self.prop(self.root, "_NET_CLIENT_LIST") or []
        try:
            tops = self.root.query_tree().children
        except error.XError:
            tops = []
        for wid, popup in [(c, False) for c in clients] + [(t.id, True) for t in tops]:
            w = self.d.create_resource_object("window", wid)
            try:
                if (self.prop(w, "_NET_WM_PID") or [None])[0] != pid:
                    continue
                attrs = w.get_attributes()
                if attrs.map_state != X.IsViewable or (popup and not attrs.override_redirect):
                    continue
                g = w.get_geometry()
                t = w.translate_coords(self.root, 0, 0)
                name = self.prop(w, "_NET_WM_NAME", self.atom["UTF8_STRING"])
                title = name.decode("utf-8", "replace") if isinstance(name, bytes) else (name or "")
            except error.XError:
                continue
            out.append((w, -t.x, -t.y, g.width, g.height, title, popup))
        self.note_reached(out)
        return out

    @staticmethod
    def window_name(title):
        """A window as the summary names it: its title without the unsaved mark; every
        untitled collection is one."""
        t = title.strip().rstrip("*").strip()
        t = re.sub(r"^Untitled \d+$", "Untitled", t)
        return t or "(no title)"

    def note_reached(self, wins):
        for w in wins:
            if w[6]:
                continue
            name = self.window_name(w[5])
            if name not in self.session_windows:
                self.session_windows.add(name)
                self.last_new_window = time.monotonic()
                r = self.reached.setdefault(name, {"first_session": self.session,
                                                   "first_t": round(time.monotonic() - self.start, 1), "sessions": 0})
                r["sessions"] += 1

    def still_shown(self, w):
        try:
            return w.get_attributes().map_state == X.IsViewable
        except error.XError:
            return False

    def closable(self, w):
        """Whether the window manager offers the window a close box."""
        return self.atom["_NET_WM_ACTION_CLOSE"] in (self.prop(w, "_NET_WM_ALLOWED_ACTIONS") or [])

    def close_window(self, title):
        """Closes the program's window of that title (the front one first) as its close box does:
        the window manager is asked (_NET_CLOSE_WINDOW) and asks the program."""
        wins = [w for w in self.windows() if not w[6] and w[5] == title]
        if not wins:
            return
        active = (self.prop(self.root, "_NET_ACTIVE_WINDOW") or [0])[0]
        w = next((x for x in wins if x[0].id == active), wins[0])[0]
        msg = xevent.ClientMessage(window=w, client_type=self.atom["_NET_CLOSE_WINDOW"],
                                   data=(32, [X.CurrentTime, 2, 0, 0, 0]))
        self.root.send_event(msg, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.d.sync()

    def press_standin(self, instrument):
        """Presses a stand-in's own button with quorvel-standin-button, as the program's user
        and, under root, inside the program's own temporary folders."""
        tool = os.path.join(os.path.dirname(self.program), "quorvel-standin-button")
        pid = self.find_program_pid()
        if not os.access(tool, os.X_OK) or not pid:
            return
        command = [tool, instrument]
        if self.user.root:
            command = ["nsenter", f"--target={pid}", "--mount", "--", "setpriv", f"--reuid={self.user.uid}",
                       f"--regid={self.user.gid}", "--clear-groups"] + command
        env = {"PATH": "/usr/local/bin:/usr/bin:/bin", "HOME": self.home, "LANG": "C.UTF-8",
               "ASAN_OPTIONS": "detect_leaks=0"}
        try:
            r = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=20)
            self.log_check({"kind": "standin", "instrument": instrument, "exit": r.returncode,
                            "said": r.stdout.decode("utf-8", "replace").strip()})
        except (OSError, subprocess.TimeoutExpired) as x:
            self.log_check({"kind": "standin", "instrument": instrument, "error": str(x)})

    # ---- input through XTest ----

    def keycode(self, name):
        sym = XK.string_to_keysym(name)
        code = self.d.keysym_to_keycode(sym)
        shifted = code and self.d.keycode_to_keysym(code, 0) != sym
        return code, shifted

    def key(self, name, mods=()):
        code, shifted = self.keycode(name)
        if not code:
            return
        held = [self.keycode(m)[0] for m in mods] + ([self.keycode("Shift_L")[0]] if shifted else [])
        for m in held:
            xtest.fake_input(self.d, X.KeyPress, m)
        xtest.fake_input(self.d, X.KeyPress, code)
        xtest.fake_input(self.d, X.KeyRelease, code)
        for m in reversed(held):
            xtest.fake_input(self.d, X.KeyRelease, m)
        self.d.sync()

    def type_text(self, text):
        names = {" ": "space", ".": "period", ",": "comma", "-": "minus", "+": "plus", "%": "percent"}
        for ch in text:
            self.key(names.get(ch, ch))

    def move(self, x, y):
        xtest.fake_input(self.d, X.MotionNotify, x=int(x), y=int(y))
        self.d.sync()

    def button(self, b, press):
        xtest.fake_input(self.d, X.ButtonPress if press else X.ButtonRelease, b)
        self.d.sync()

    def send(self, e):
        """Sends one logged event (as run makes them and replay reads them)."""
        k = e["kind"]
        counted = {"close": "wm_closes", "walk": "menu_walks", "standin": "standin_presses"}
        if k in counted:
            self.stats[counted[k]] += 1
        if e.get("what"):
            self.stats["start_buttons"] += 1
        if k in ("click", "double", "right", "wheel"):
            self.move(e["x"], e["y"])
            b = {"click": 1, "double": 1, "right": 3}.get(k, e.get("button", 4))
            for _ in range(2 if k == "double" else 1):
                self.button(b, True)
                self.button(b, False)
        elif k == "drag":
            self.move(e["x"], e["y"])
            self.button(1, True)
            for x, y in e["path"]:
                self.move(x, y)
                time.sleep(0.02)
            self.button(1, False)
        elif k == "key":
            self.key(e["key"], e.get("mods", []))
        elif k == "text":
            self.type_text(e["text"])
        elif k == "walk":
            # A menu walk: each key once the menu before it has had time to open.
            for key, mods in e["keys"]:
                self.key(key, mods)
                time.sleep(0.15)
        elif k == "close":
            self.close_window(e["win"])
        elif k == "standin":
            self.press_standin(e["instrument"])
        elif k == "quit":
            # The driver's own File > Quit, to start the program again: what is open
            # over the window first goes.
            for _ in range(2):
                self.key("Escape")
                time.sleep(0.1)
            self.key("q", ["Control_L"])

    # ---- the random events ----

    def choose(self, rng):
        wins = self.windows()
        if not wins:
            return None
        popups = [w for w in wins if w[6]]
        active = (self.prop(self.root, "_NET_ACTIVE_WINDOW") or [0])[0]
        front = [w for w in wins if w[0].id == active]
        if popups and rng.random() < 0.7:
            target = popups[-1]
        elif front and rng.random() < 0.75:
            target = front[0]
        else:
            target = rng.choice(wins)
        _, x, y, w, h, title, popup = target
        point = (x + rng.randrange(max(1, w)), y + rng.randrange(max(1, h)))
        e = {"win": title, "popup": popup}
        if not popup and title == START_TITLE and rng.random() < 0.4:
            # The start window's buttons, at their places under its menu bar.
            name = rng.choice(sorted(START_BUTTONS))
            bx, from_bottom = START_BUTTONS[name]
            return dict(e, kind="click", x=x + bx, y=y + h - from_bottom, what=name)
        r = rng.random()
        if r < 0.006 and front and not popups and self.closable(front[0][0]):
            return dict(e, kind="close", win=front[0][5])
        if r < 0.03:
            keys = [[rng.choice(MENU_LETTERS).lower(), ["Alt_L"]]] + [["Down", []]] * rng.randrange(0, 14)
            if rng.random() < 0.35:
                keys += [["Right", []]] + [["Down", []]] * rng.randrange(0, 4)
            return dict(e, kind="walk", keys=keys + [["Return", []]])
        if r < 0.033:
            return dict(e, kind="standin", instrument=rng.choice(STANDINS))
        r = rng.random()
        if r < 0.30:
            e.update(kind="click", x=point[0], y=point[1])
        elif r < 0.34:
            e.update(kind="double", x=point[0], y=point[1])
        elif r < 0.37:
            e.update(kind="right", x=point[0], y=point[1])
        elif r < 0.39:
            e.update(kind="wheel", x=point[0], y=point[1], button=rng.choice([4, 5]))
        elif r < 0.45:
            steps = rng.randrange(3, 9)
            tx, ty = x + rng.randrange(max(1, w)), y + rng.randrange(max(1, h))
            path = [(point[0] + (tx - point[0]) * i // steps, point[1] + (ty - point[1]) * i // steps)
                    for i in range(1, steps + 1)]
            e.update(kind="drag", x=point[0], y=point[1], path=path)
        elif r < 0.60:
            e.update(kind="text", text=rng.choice(TEXTS) if rng.random() < 0.8 else str(rng.randrange(1000)))
        elif r < 0.86:
            e.update(kind="key", key=rng.choice(KEYS), mods=["Shift_L"] if rng.random() < 0.05 else [])
        elif r < 0.95:
            letter = rng.choice(MENU_LETTERS) if rng.random() < 0.85 else rng.choice("abcdgimnoprstuvxyz")
            e.update(kind="key", key=letter.lower(), mods=["Alt_L"])
        else:
            k = rng.choice(CTRL_KEYS)
            e.update(kind="key", key=k.lower() if k != "comma" else k,
                     mods=["Control_L"] + (["Shift_L"] if k.isupper() else []))
        assert not (e.get("key") == "q" and "Control_L" in e.get("mods", [])), "never File > Quit's shortcut"
        return e

    def log_event(self, e):
        self.count += 1
        e = dict(e, i=self.count, session=self.session, seed=self.session_seed,
                 t=round(time.monotonic() - self.start, 3), wall=now_iso())
        self.events.write(json.dumps(e) + "\n")
        return e

    def log_check(self, c):
        c = dict(c, t=round(time.monotonic() - self.start, 3), wall=now_iso(), session=self.session)
        self.checks.write(json.dumps(c) + "\n")

    # ---- checks ----

    def ping(self, w):
        """The program's answer to the window manager's ping, in seconds, or None."""
        stamp = int(time.monotonic() * 1000) & 0xFFFFFFFF
        msg = xevent.ClientMessage(window=w, client_type=self.atom["WM_PROTOCOLS"],
                                   data=(32, [self.atom["_NET_WM_PING"], stamp, w.id, 0, 0]))
        sent = time.monotonic()
        starved_at_send = self.starved()
        try:
            self.ping_d.send_event(w, msg, event_mask=0)
            self.ping_d.flush()
        except error.XError:
            return -1
        while True:
            waited = time.monotonic() - sent
            starved = self.starved() - starved_at_send
            self.stats["ping_starved_max_s"] = max(self.stats["ping_starved_max_s"], round(starved, 3))
            if waited - starved >= PING_LIMIT or waited >= PING_WALL_LIMIT:
                break
            if not self.ping_d.pending_events():
                select.select([self.ping_d.fileno()], [], [], 0.5)
                if self.proc.poll() is not None:
                    return -1
            while self.ping_d.pending_events():
                ev = self.ping_d.next_event()
                if ev.type == X.ClientMessage and ev.window.id == self.ping_root.id:
                    fmt, data = ev.data
                    if data[0] == self.atom["_NET_WM_PING"] and data[1] == stamp:
                        return time.monotonic() - sent
        return None

    def starved(self):
        """Seconds that the program's main thread, the X server and the driver have waited
        in the run queue, ready to run while the machine ran others: a ping's answer waits
        for all three."""
        total = 0
        for pid in (self.find_program_pid(), self.xvfb.pid, os.getpid()):
            if not pid:
                continue
            try:
                with open(f"/proc/{pid}/task/{pid}/schedstat") as f:
                    total += int(f.read().split()[1])
            except (OSError, IndexError, ValueError):
                pass
        return total / 1e9

    def sample(self, pid):
        """CPU share since the last sample, memory, and whether the main thread waits in poll."""
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            ticks = int(fields[11]) + int(fields[12])
            with open(f"/proc/{pid}/status") as f:
                rss = next((int(l.split()[1]) for l in f if l.startswith("VmRSS:")), 0)
        except (OSError, IndexError, ValueError):
            return None
        try:
            with open(f"/proc/{pid}/task/{pid}/syscall") as f:
                call = f.read().split()[0]
        except (OSError, IndexError):
            call = ""
        t = time.monotonic()
        cpu = None
        if self.cpu_last:
            cpu = (ticks - self.cpu_last[0]) / os.sysconf("SC_CLK_TCK") / max(1e-3, t - self.cpu_last[1])
        self.cpu_last = (ticks, t)
        # 7 poll, 271 ppoll (x86-64): waiting for events.
        return {"cpu": cpu, "rss_kb": rss, "in_poll": call in ("7", "271")}

    def backtrace(self, pid, where):
        with open(where, "w") as f:
            subprocess.run(["gdb", "-p", str(pid), "-batch", "-ex", "thread apply all bt 30"], stdout=f,
                           stderr=subprocess.STDOUT, timeout=120)

    def keep_finding(self, kind, detail):
        n = len(self.findings) + 1
        fdir = os.path.join(self.out, "findings", f"{n}-{kind}")
        os.makedirs(fdir, exist_ok=True)
        sdir = os.path.join(self.out, "sessions", str(self.session))
        for name in os.listdir(sdir):
            shutil.copy(os.path.join(sdir, name), fdir)
        # The session's events, the ones before the finding, to replay.
        with open(os.path.join(self.out, "events.jsonl")) as src, open(os.path.join(fdir, "events.jsonl"), "w") as dst:
            for line in src:
                if json.loads(line).get("session") == self.session:
                    dst.write(line)
        f = {"finding": n, "kind": kind, "session": self.session, "seed": self.session_seed,
             "events_in_session": self.count - self.session_first_event, "wall": now_iso(), "folder": fdir}
        f.update(detail)
        self.findings.append(f)
        self.log_check(dict(f, kind="finding:" + kind))
        return fdir

    def check(self):
        """False when the program must be started again."""
        code = self.proc.poll()
        if code is not None:
            self.stdout.close()
            sdir = os.path.join(self.out, "sessions", str(self.session))
            reports = [n for n in os.listdir(sdir) if n.startswith("sanitizer")]
            texts = []
            for n in reports:
                with open(os.path.join(sdir, n), errors="replace") as f:
                    texts.append(f.read())
            # A report of leaks alone comes from the leak check at a clean end.
            leaks_only = texts and all("LeakSanitizer: detected memory leaks" in t and "ERROR: AddressSanitizer" not in t
                                       and "runtime error" not in t for t in texts)
            if reports or code != 0:
                self.keep_finding("leak" if leaks_only else "crash", {"exit": code, "reports": reports})
            else:
                self.stats["clean_quits"] += 1
                self.log_check({"kind": "ended", "exit": code, "leak_check": "clean"})
            return False
        pid = self.find_program_pid()
        if not pid:
            return True
        load = os.getloadavg()[0]
        self.stats["load_max"] = max(self.stats["load_max"], load)
        self.stats["load_sum"] += load
        self.stats["load_samples"] += 1
        s = self.sample(pid)
        if s:
            self.stats["samples"] += 1
            self.stats["in_poll"] += 1 if s["in_poll"] else 0
            self.stats["rss_max_kb"] = max(self.stats["rss_max_kb"], s["rss_kb"])
            if s["cpu"] is not None:
                self.stats["cpu_max"] = max(self.stats["cpu_max"], s["cpu"])
        wins = [w for w in self.windows() if not w[6]]
        answer = None
        if wins:
            self.no_window_since = None
            pinged = wins[0]
            answer = self.ping(pinged[0])
            # A window that went while its ping was on the way is never answered for:
            # the program is asked again through a window it still shows.
            for _ in range(3):
                if answer is not None or self.still_shown(pinged[0]):
                    break
                self.log_check({"kind": "ping-window-gone", "window": pinged[5]})
                now_shown = [w for w in self.windows() if not w[6]]
                if not now_shown:
                    answer = -1
                    break
                pinged = now_shown[0]
                answer = self.ping(pinged[0])
            if answer is None:
                fdir = self.keep_finding("hang", {"window": pinged[5]})
                self.backtrace(pid, os.path.join(fdir, "backtrace.txt"))
                self.stop_program(signal.SIGABRT)
                return False
            if answer >= 0:
                self.stats["pings"] += 1
                self.stats["ping_max_s"] = max(self.stats["ping_max_s"], answer)
        else:
            self.no_window_since = self.no_window_since or time.monotonic()
            if time.monotonic() - self.no_window_since > NO_WINDOW_LIMIT:
                self.log_check({"kind": "no-window", "seconds": NO_WINDOW_LIMIT})
                self.stop_program()
                return False
        if s and s["cpu"] is not None and s["cpu"] > 0.95 and not s["in_poll"]:
            self.busy_since = self.busy_since or time.monotonic()
            if time.monotonic() - self.busy_since > SPIN_LIMIT:
                fdir = self.keep_finding("spin", {"seconds": SPIN_LIMIT})
                self.backtrace(pid, os.path.join(fdir, "backtrace.txt"))
                self.busy_since = None
        else:
            self.busy_since = None
        self.log_check({"kind": "alive", "ping_s": None if answer is None else round(answer, 3), "load": load,
                        "windows": [w[5] for w in wins], **(s or {})})
        return True

    # ---- the two commands ----

    def loop(self, events_for_session, minutes):
        end = self.start + minutes * 60
        next_check = time.monotonic() + CHECK_EVERY
        while time.monotonic() < end:
            seed, source = events_for_session()
            if source is None:
                break
            self.start_program(seed)
            time.sleep(3)
            alive = True
            for e in source:
                if time.monotonic() >= end:
                    break
                if time.monotonic() >= next_check:
                    next_check = time.monotonic() + CHECK_EVERY
                    alive = self.check()
                    if not alive:
                        break
                if self.proc.poll() is not None:
                    alive = self.check()
                    break
                if self.args.command == "run" and self.find_program_pid():
                    waited = time.monotonic() - self.last_new_window
                    if self.quitting_since is None and waited > NEW_WINDOW_LIMIT:
                        # Nothing new for a while: File > Quit (its leak check), then again.
                        self.stats["restarts_without_new_window"] += 1
                        self.log_check({"kind": "no-new-window", "seconds": round(waited, 1)})
                        self.quitting_since = time.monotonic()
                        self.last_quit = 0.0
                    if self.quitting_since is not None:
                        if time.monotonic() - self.quitting_since > QUIT_GRACE:
                            self.log_check({"kind": "quit-not-done", "seconds": QUIT_GRACE})
                            break
                        if time.monotonic() - self.last_quit > 5.0:
                            self.last_quit = time.monotonic()
                            e = {"kind": "quit", "_gap": 0.5}
                if e is None:
                    time.sleep(0.2)
                    continue
                try:
                    self.send(e)
                except error.XError as x:
                    self.log_check({"kind": "x-error", "error": str(x)})
                self.log_event(e)
                time.sleep(e.pop("_gap", 0.05))
            else:
                # A replayed log ran out: watch the program a while longer.
                for _ in range(6):
                    time.sleep(CHECK_EVERY)
                    if not self.check():
                        alive = False
                        break
            if alive:
                self.stop_program()
                self.log_check({"kind": "stopped"})
            self.sessions[-1]["events"] = self.count - self.sessions[-1]["first_event"]
            self.sessions[-1]["windows"] = sorted(self.session_windows)
            # A program that ends before any window shows, again and again,
            # would only be started again.
            if len(self.sessions) >= 5 and all(x["events"] == 0 for x in self.sessions[-5:]):
                self.log_check({"kind": "gave-up", "why": "five sessions ended before a window showed"})
                print("the program ended five times before showing a window: see sessions/*/output.txt",
                      file=sys.stderr)
                break
            if self.args.command == "replay":
                break

    def random_sessions(self):
        master = random.Random(self.args.seed)

        def next_session():
            seed = master.randrange(1 << 32)
            rng = random.Random(seed)

            def events():
                while True:
                    e = self.choose(rng)
                    if e is not None:
                        e["_gap"] = 0.04 + rng.random() * 0.08
                    yield e
            return seed, events()
        return next_session

    def replay_sessions(self):
        with open(self.args.log) as f:
            logged = [json.loads(l) for l in f if l.strip()]
        if self.args.session is not None:
            logged = [e for e in logged if e.get("session") == self.args.session]
        elif logged:
            logged = [e for e in logged if e.get("session") == logged[0].get("session")]
        if self.args.events is not None:
            logged = logged[:self.args.events]
        for a, b in zip(logged, logged[1:]):
            a["_gap"] = max(0.0, min(2.0, b["t"] - a["t"]))
        done = []

        def next_session():
            if done:
                return None, None
            done.append(True)
            clean = [{k: v for k, v in e.items() if k not in ("i", "session", "seed", "t", "wall")} for e in logged]
            self.replayed_session = logged[0].get("session") if logged else None
            return (logged[0].get("seed") if logged else None), iter(clean)
        return next_session

    def summary(self):
        s = dict(self.stats, command=self.args.command, events=self.count, sessions=self.sessions,
                 restarts=max(0, self.session - 1), findings=self.findings, out=self.out,
                 minutes=round((time.monotonic() - self.start) / 60, 2), program=self.program,
                 master_seed=getattr(self.args, "seed", None))
        if s["samples"]:
            s["in_poll_share"] = round(s["in_poll"] / s["samples"], 3)
        if s["load_samples"]:
            s["load_mean"] = round(s["load_sum"] / s["load_samples"], 2)
        s["windows_reached"] = len(self.reached)
        s["windows"] = dict(sorted(self.reached.items()))
        with open(os.path.join(self.out, "summary.json"), "w") as f:
            json.dump(s, f, indent=1)
        return s


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = p.add_subparsers(dest="command", required=True)
    for name in ("run", "replay"):
        c = sub.add_parser(name)
        if name == "replay":
            c.add_argument("log", help="an events.jsonl of a run or of a finding")
            c.add_argument("--session", type=int, help="the session to replay (default: the log's first)")
            c.add_argument("--events", type=int, help="only the first N events of the session")
            c.add_argument("--full-stacks", action="store_true",
                           help="whole call chains in the sanitizer's reports, a leak's callers in other "
                                "libraries included (every allocation is slower)")
            c.add_argument("--minutes", type=float, default=600)
        else:
            c.add_argument("--minutes", type=float, default=60)
            c.add_argument("--seed", type=int, default=int(time.time()))
        c.add_argument("--program", default=os.path.join(REPO, "build-sanitize", "bin", "quorvel"))
        c.add_argument("--out", help="the run's folder (default: random-input/<date-time> here)")
    args = p.parse_args()
    if not os.access(args.program, os.X_OK):
        raise SystemExit(f"no program at {args.program} (build it, or name it with --program)")
    run = Run(args)

    def interrupted(*_):
        raise KeyboardInterrupt()
    signal.signal(signal.SIGTERM, interrupted)
    try:
        run.start_x()
        run.loop(run.random_sessions() if args.command == "run" else run.replay_sessions(), args.minutes)
    except KeyboardInterrupt:
        pass
    finally:
        run.stop_program()
        run.stop_x()
        s = run.summary()
        print(json.dumps({k: s.get(k) for k in ("events", "restarts", "findings", "clean_quits", "windows_reached",
                                                 "load_mean", "load_max", "ping_max_s", "out")}, indent=1))
        print("windows reached: " + "; ".join(s["windows"]))
    sys.exit(1 if run.findings else 0)


if __name__ == "__main__":
    main()
