#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Random input for the program, as a hurried new user would give it.

  random_input.py run [--minutes 60] [--seed N] [--program PATH] [--out DIR]
  random_input.py replay EVENTS.jsonl [--session N] [--events N] [--program PATH] [--out DIR]

`run` starts Xvfb (1366 x 768) and openbox on a free display, then the program
as a user without root (made when absent, with the folder's home and settings
folders, and private /tmp, /var/tmp, /run/lock and /dev/shm, so a random Save
stays inside the run's folder). It opens a 36-specimen collection and sends
seeded random events through XTest to the program's windows: clicks, drags,
typing, Tab/Return/Escape and arrows, Alt+letter menus, the Ctrl shortcuts
except File > Quit's. When the program ends it is started again. Every few
seconds it checks that the program lives, answers the window manager's ping
(_NET_WM_PING) and does not spin. A crash or a hang keeps the sanitizer
report, the program's output, a backtrace and the session's events under
findings/. `replay` sends the events of a log again, with their timing.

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
PING_LIMIT = 30.0       # a ping not answered by then is a hang
SPIN_LIMIT = 60.0       # a core kept busy this long while nothing answers is a spin
NO_WINDOW_LIMIT = 60.0  # alive with no window this long: started again
PRIVATE_DIRS = ["/tmp", "/var/tmp", "/run/lock", "/dev/shm"]

# What a user types into fields: numbers good and bad, names, nothing.
TEXTS = ["12.5", "0", "-1", "100", "1e309", "abc", "3,5", "2.", ".5", "99999", "-0.001", "nan", "Lamp",
         "Patch 7", "50", "380", "730", "10", "x", "1.2.3", "  ", "%", "D65", "2", "5"]
KEYS = ["Tab", "Tab", "Tab", "ISO_Left_Tab", "Return", "Return", "Escape", "Escape", "Up", "Down", "Down",
        "Left", "Right", "Home", "End", "BackSpace", "Delete", "space", "Page_Up", "Page_Down"]
MENU_LETTERS = "FEWH"
# Ctrl shortcuts of the menus and controls; never Ctrl+Q (File > Quit).
CTRL_KEYS = ["n", "o", "w", "s", "S", "x", "c", "v", "a", "p", "P", "comma", "z"]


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
        self.program = os.path.abspath(args.program)
        self.events = open(os.path.join(self.out, "events.jsonl"), "a", buffering=1)
        self.checks = open(os.path.join(self.out, "checks.jsonl"), "a", buffering=1)
        self.start = time.monotonic()
        self.count = 0
        self.session = 0
        self.session_seed = None
        self.session_first_event = 0
        self.proc = None
        self.findings = []
        self.sessions = []
        self.stats = {"pings": 0, "ping_max_s": 0.0, "samples": 0, "in_poll": 0, "rss_max_kb": 0, "cpu_max": 0.0}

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
                      "WM_PROTOCOLS", "_NET_WM_PING"]}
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
            "ASAN_OPTIONS": f"log_path={sdir}/sanitizer:detect_leaks=0:handle_abort=1:symbolize=1",
            "UBSAN_OPTIONS": f"log_path={sdir}/sanitizer:print_stacktrace=1",
        }
        command = [self.program, doc]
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
        self.sessions.append({"session": self.session, "seed": seed, "started": now_iso(),
                              "first_event": self.count})
        self.log_check({"kind": "start", "session": self.session, "seed": seed})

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
        return out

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
        r = rng.random()
        e = {"win": title, "popup": popup}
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
        try:
            self.ping_d.send_event(w, msg, event_mask=0)
            self.ping_d.flush()
        except error.XError:
            return -1
        while time.monotonic() - sent < PING_LIMIT:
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
            if reports or code != 0:
                self.keep_finding("crash", {"exit": code, "reports": reports})
            else:
                self.log_check({"kind": "ended", "exit": code})
            return False
        pid = self.find_program_pid()
        if not pid:
            return True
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
            answer = self.ping(wins[0][0])
            if answer is None:
                fdir = self.keep_finding("hang", {"window": wins[0][5]})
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
        self.log_check({"kind": "alive", "ping_s": None if answer is None else round(answer, 3),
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
            return (logged[0].get("seed") if logged else None), iter(clean)
        return next_session

    def summary(self):
        s = dict(self.stats, command=self.args.command, events=self.count, sessions=self.sessions,
                 restarts=max(0, self.session - 1), findings=self.findings, out=self.out,
                 minutes=round((time.monotonic() - self.start) / 60, 2), program=self.program,
                 master_seed=getattr(self.args, "seed", None))
        if s["samples"]:
            s["in_poll_share"] = round(s["in_poll"] / s["samples"], 3)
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
        print(json.dumps({k: s[k] for k in ("events", "restarts", "findings", "out")}, indent=1))
    sys.exit(1 if run.findings else 0)


if __name__ == "__main__":
    main()
