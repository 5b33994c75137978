#!/usr/bin/env python3
"""Start-up: a one-line C file from a fresh process to its settled first
window, Scrivo beside the desktop editors KWrite, FeatherPad and Geany, vim in
xterm and a bare Qt window, on a virtual X display with a window manager, run
after run in turn. Run by hand:

    bench/whole/startup.py [--build BUILD_DIR] [--runs N] [--program PATH] [--before PATH]
                           [--only NAME,...]

Every program is timed the same way, as a user sees it: from the fork to the
moment the screen stops changing. The display's frame buffer is read after
every burst of drawing the X server reports (the Damage extension on the root
window), and each picture is told by a checksum. The watch ends once no new
picture has come for 1.5 s; the pictures of that last stretch are the settled
screen (a blinking caret alternates between two of them), and "settled" is
the moment the screen took the first of them and kept to them. "first" is the
first picture that differs from the empty screen (the window manager's frame
counts), and "pictures" counts the different pictures from the first to the
settled one: 1 is a window that comes up whole; a splash, an empty frame or a
late change adds to it. Reading the frame buffer costs the watcher about a
millisecond a picture; the X server is not asked for it.

CPU time and peak memory are those of the program's whole session (xterm and
vim together, Scrivo and any helper it starts) at the end of the watch: the
start-up, the settled window and 1.5 s of idling.

The peers: `geany --new-instance`, `kwrite`, `featherpad`, `xterm -e vim -u
DEFAULTS -i NONE -n` (syntax colouring on, no user configuration) and the
floor, qx-start-floor (bench/whole/startfloor, built with the benchmarks), a
bare Qt main window showing the file in Qt's plain text widget: how far below
Scrivo a program on this toolkit can start. A peer not installed is installed
here with apt-get when the script runs as root, else left out with a message.
Each program is started once before the runs, not counted: it makes its
configuration in the scratch home (KWrite builds its service cache), so the
runs start as a user's every start does. Output: nothing is written by any
side; the file and the libraries are in the page cache after that first start.

--program times another build of Scrivo (its data folder is then named by
QX_DATA_DIR, the repository's data/); --before times an earlier build too, in
the same runs. Columns are medians over the runs (default 7); ratios are ours
over each peer, medians of the run-by-run ratios.
Needs Xvfb (with -fbdir), openbox, xprop and the X libraries (libX11, libXdamage).
"""

import argparse
import ctypes
import mmap
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
WIDTH, HEIGHT = 1280, 1024
QUIET = 1.5     # seconds without a new picture that end a watch
LIMIT = 30.0    # seconds a watch lasts at most
PEER_PACKAGES = {"geany": "geany", "kwrite": "kwrite", "featherpad": "featherpad", "xterm": "xterm"}


def ensure_peers():
    """Installs the peers that are missing (as root); returns the names still missing."""
    missing = [tool for tool in PEER_PACKAGES if not shutil.which(tool)]
    if missing and os.geteuid() == 0 and shutil.which("apt-get"):
        print("installing %s" % " ".join(PEER_PACKAGES[t] for t in missing), file=sys.stderr)
        env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        subprocess.run(["apt-get", "update"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["apt-get", "install", "-y", "--no-install-recommends"]
                       + [PEER_PACKAGES[t] for t in missing], env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        missing = [tool for tool in PEER_PACKAGES if not shutil.which(tool)]
    return missing


class Screen:
    """The virtual display: its frame buffer read from Xvfb's file, its
    changes heard through the Damage extension on the root window."""

    def __init__(self, display, fbfile):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xd = ctypes.CDLL("libXdamage.so.1")
        x11, xd = self.x11, self.xd
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
        x11.XPending.argtypes = [ctypes.c_void_p]
        x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        xd.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                             ctypes.POINTER(ctypes.c_int)]
        xd.XDamageCreate.restype = ctypes.c_ulong
        xd.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        self.dpy = x11.XOpenDisplay(display.encode())
        if not self.dpy:
            sys.exit("cannot open display %s" % display)
        base, error = ctypes.c_int(), ctypes.c_int()
        if not xd.XDamageQueryExtension(self.dpy, ctypes.byref(base), ctypes.byref(error)):
            sys.exit("the X server has no Damage extension")
        self.notify = base.value  # XDamageNotify is the extension's first event
        xd.XDamageCreate(self.dpy, x11.XDefaultRootWindow(self.dpy), 0)  # every drawn rectangle
        x11.XFlush(self.dpy)
        self.fd = x11.XConnectionNumber(self.dpy)
        self.event = ctypes.create_string_buffer(192)
        with open(fbfile, "rb") as f:
            self.fb = mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ)

    def picture(self):
        return zlib.crc32(self.fb)

    def damaged(self, timeout):
        """Waits up to timeout seconds; true when something was drawn."""
        if not self.x11.XPending(self.dpy):
            select.select([self.fd], [], [], max(timeout, 0))
        seen = False
        while self.x11.XPending(self.dpy):
            self.x11.XNextEvent(self.dpy, self.event)
            if ctypes.c_int.from_buffer(self.event).value == self.notify:
                seen = True
        return seen

    def wait_for(self, picture, limit):
        """Until the screen shows picture again (the last window gone)."""
        end = time.monotonic() + limit
        while time.monotonic() < end:
            if self.picture() == picture:
                self.damaged(0)
                return True
            self.damaged(0.02)
        return False


def session_usage(session):
    """CPU ms and peak resident kB of every process in the session."""
    cpu, peak = 0.0, 0
    tick = os.sysconf("SC_CLK_TCK")
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            if int(fields[3]) != session:  # the fields after the name: state ppid pgrp session
                continue
            cpu += (int(fields[11]) + int(fields[12])) * 1000.0 / tick
            with open("/proc/%s/status" % pid) as f:
                for line in f:
                    if line.startswith("VmHWM:"):
                        peak += int(line.split()[1])
        except (OSError, IndexError, ValueError):
            continue
    return cpu, peak


def watch(screen, empty, argv, env, cwd):
    """One fresh start: {first, settled, pictures, cpu, peak} or None."""
    pictures = []  # (time ms, checksum), a new entry for each change
    start = time.monotonic()
    child = subprocess.Popen(argv, env=env, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                             start_new_session=True)
    last_new = start
    seen = {empty}
    dirty_at = None
    while True:
        now = time.monotonic()
        if now - start > LIMIT or (pictures and now - last_new > QUIET):
            break
        # A burst of drawing is read once it pauses for 3 ms (or every 15 ms).
        if screen.damaged(0.003 if dirty_at else 0.05):
            dirty_at = dirty_at or time.monotonic()
            if time.monotonic() - dirty_at < 0.015:
                continue
        if dirty_at is None:
            continue
        dirty_at = None
        sum_ = screen.picture()
        now = time.monotonic()
        if not pictures or pictures[-1][1] != sum_:
            pictures.append(((now - start) * 1000, sum_))
        if sum_ not in seen:
            seen.add(sum_)
            last_new = now
    cpu, peak = session_usage(child.pid)
    try:
        os.killpg(child.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    child.wait()
    screen.wait_for(empty, 10)
    if not pictures:
        return None
    # The settled screen: the pictures of the last QUIET seconds, kept to since.
    final = {s for t, s in pictures if t >= (last_new - start) * 1000 - 1}
    cut = len(pictures)
    while cut > 0 and pictures[cut - 1][1] in final:
        cut -= 1
    settled_index = min(cut, len(pictures) - 1)
    first = next((t for t, s in pictures if s != empty), pictures[0][0])
    changes = len({s for t, s in pictures[:settled_index + 1] if s != empty})
    return {"first": first, "settled": pictures[settled_index][0], "pictures": changes, "cpu": cpu, "peak": peak}


def start_display(home):
    """Xvfb with its frame buffer in a file, and openbox; returns (display, fbfile, processes)."""
    fbdir = os.path.join(home, "fb")
    os.makedirs(fbdir)
    read_fd, write_fd = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "%dx%dx24" % (WIDTH, HEIGHT),
                               "-fbdir", fbdir, "-nolisten", "tcp"], pass_fds=(write_fd,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_fd, 16)
        if not chunk:
            sys.exit("Xvfb named no display")
        number += chunk
    os.close(read_fd)
    display = ":" + number.decode().strip()
    env = dict(os.environ, DISPLAY=display, HOME=home)
    manager = subprocess.Popen(["openbox", "--sm-disable"], env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(200):
        out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                             capture_output=True, text=True).stdout
        if "window id" in out:
            break
        time.sleep(0.05)
    else:
        sys.exit("openbox did not take charge")
    return display, os.path.join(fbdir, "Xvfb_screen0"), [manager, server]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--program", help="the scrivo to time (default: BUILD_DIR/bin/scrivo)")
    parser.add_argument("--before", help="an earlier build's scrivo, timed in the same runs")
    parser.add_argument("--floor", help="the bare Qt program (default: BUILD_DIR/bin/qx-start-floor)")
    parser.add_argument("--only", help="the sides to run, by name (scrivo and the peers' names)")
    args = parser.parse_args()
    program = args.program or os.path.join(args.build, "bin", "scrivo")
    floor = args.floor or os.path.join(args.build, "bin", "qx-start-floor")
    if not os.path.exists(program):
        sys.exit("missing scrivo: %s (build first)" % program)
    if args.before and not os.path.exists(args.before):
        sys.exit("missing the earlier scrivo: %s" % args.before)
    for tool in ("Xvfb", "openbox", "xprop"):
        if not shutil.which(tool):
            sys.exit("needs %s" % tool)
    missing = ensure_peers()
    for tool in missing:
        print("left out: %s is not installed" % tool, file=sys.stderr)

    scratch = tempfile.mkdtemp(prefix="qx-startup-")
    processes = []
    try:
        display, fbfile, processes = start_display(scratch)
        runtime = os.path.join(scratch, "run")
        os.makedirs(runtime, mode=0o700)
        file = os.path.join(scratch, "one.c")
        with open(file, "w") as f:
            f.write("int main() { return 0; }\n")
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", HOME=scratch,
                   XDG_CONFIG_HOME=os.path.join(scratch, "config"), XDG_RUNTIME_DIR=runtime,
                   XDG_CACHE_HOME=os.path.join(scratch, "cache"), XDG_DATA_HOME=os.path.join(scratch, "data"))
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        other = dict(env, QX_DATA_DIR=env.get("QX_DATA_DIR", os.path.join(ROOT, "data")))
        sides = []  # (name, argv, env)
        if args.before:
            sides.append(("before", [args.before, file], other))
        sides.append(("scrivo", [program, file], other if args.program else env))
        if os.path.exists(floor):
            sides.append(("bare Qt", [floor, file], env))
        else:
            print("left out: the floor %s is not built (target qx-start-floor)" % floor, file=sys.stderr)
        peers = [("geany", ["geany", "--new-instance", file]), ("kwrite", ["kwrite", file]),
                 ("featherpad", ["featherpad", file]),
                 ("vim in xterm", ["xterm", "-e", "vim", "-u", "DEFAULTS", "-i", "NONE", "-n", file])]
        for name, argv in peers:
            if argv[0] not in missing:
                sides.append((name, argv, env))
        if args.only:
            wanted = set(args.only.split(","))
            sides = [s for s in sides if s[0] in wanted or s[0] == "scrivo"]
        screen = Screen(display, fbfile)
        empty = screen.picture()
        results = {name: [] for name, _, _ in sides}
        for name, argv, side_env in sides:  # the first start of each, not counted
            if watch(screen, empty, argv, side_env, scratch) is None:
                sys.exit("%s showed nothing (run it by hand to see why)" % name)
        for _ in range(args.runs):
            for name, argv, side_env in sides:
                r = watch(screen, empty, argv, side_env, scratch)
                if r is None:
                    sys.exit("a run of %s showed nothing" % name)
                results[name].append(r)
    finally:
        for process in processes:
            process.send_signal(signal.SIGTERM)
            process.wait()
        shutil.rmtree(scratch, ignore_errors=True)
    report(args.runs, results)


def report(runs, results):
    def med(name, key):
        return statistics.median(r[key] for r in results[name])

    ours = results["scrivo"]
    print("%-13s %8s %8s %8s %8s %8s | %9s %9s" % ("one-line file", "first", "settled", "pictures", "cpu_ms",
                                                   "peak_MB", "scrivo/it", "cpu ratio"))
    print("%-13s %8s %8s %8s %8s %8s | %9s %9s" % ("", "ms", "ms", "", "", "", "settled", ""))
    for name, rows in results.items():
        ratio = statistics.median(o["settled"] / r["settled"] for o, r in zip(ours, rows))
        cpu = statistics.median(o["cpu"] / r["cpu"] for o, r in zip(ours, rows) if r["cpu"] > 0)
        print("%-13s %8.0f %8.0f %8.0f %8.0f %8.1f | %9.2f %9.2f" % (
            name, med(name, "first"), med(name, "settled"), med(name, "pictures"), med(name, "cpu"),
            med(name, "peak") / 1024, ratio, cpu))
    print("(%d runs, medians; settled ms of each run:)" % runs)
    for name, rows in results.items():
        print("  %-13s %s" % (name, " ".join("%.0f" % r["settled"] for r in rows)))
    print("  load average at the end: %s" % " ".join(open("/proc/loadavg").read().split()[:3]))


if __name__ == "__main__":
    main()
