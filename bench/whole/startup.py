#!/usr/bin/env python3
"""Start-up: a one-line C file from a fresh process to its first painted
screen, Scrivo on a virtual X display with a window manager beside vim drawing
the same file in a terminal, run after run in turn. Run by hand:

    bench/whole/startup.py [--build BUILD_DIR] [--runs N] [--program PATH] [--before PATH]

Scrivo: the real program with the first-paint probe preloaded
(tests/common/FirstPaintProbe.cpp); its time is from the fork to the moment its
editor's first paint has been flushed to the X server; CPU time and peak memory
are the process's by then; "libraries" counts the shared libraries it has
mapped by then and "engine" those of the web engine, Qt Quick and Qml among
them. A first run, not counted, makes its user data folder; the runs after it
start as a user's every start does. --program times another build of it
(its data folder is then named by QX_DATA_DIR, the repository's data/).
--before times an earlier build too, in the same runs (vim, the earlier build,
this one, run after run), so that a loaded machine weighs on all alike.

The floor: qx-start-floor (bench/whole/startfloor, built with the benchmarks),
a bare Qt main window showing the file in Qt's plain text widget, timed the
same way as scrivo (the probe, on its first painted text widget) in the same
runs: how far below it a program on this toolkit can start. --floor names
another build of it; without it built the floor is left out with a message.

vim: `vim -u DEFAULTS -i NONE -n` (defaults.vim: syntax colouring on, no user
configuration, no viminfo, no swap file) on an 80x24 pseudo-terminal, from
the fork to the moment its screen shows both the file's text and its
'"one.c" 1L, 25B' message; no terminal emulator draws it. Its CPU time and
peak memory are the whole process's, quit right after.

Columns are medians over the runs (default 9); ratio = ours / vim (and
before / vim with --before).
Needs Xvfb, openbox and vim.
"""

import argparse
import os
import pty
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import fcntl
import struct
import termios

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
ENGINE = ("libQt6WebEngine", "libQt6Quick", "libQt6Qml")


def start_display(home):
    """Xvfb and openbox; returns (display, processes)."""
    read_fd, write_fd = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24",
                               "-nolisten", "tcp"], pass_fds=(write_fd,),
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
    return display, [manager, server]


def run_scrivo(program, probe, env, file, mark, widget=None):
    """One fresh start to the first paint: (ms, cpu ms, peak kB, libraries, engine libraries)."""
    if os.path.exists(mark):
        os.unlink(mark)
    env = dict(env, LD_PRELOAD=probe, QX_PROBE_OUT=mark, QX_PROBE_QUIT="1")
    if widget:
        env["QX_PROBE_WIDGET"] = widget
    start = time.monotonic_ns()
    child = subprocess.Popen([program, file], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        child.wait(timeout=120)
    except subprocess.TimeoutExpired:
        child.kill()
        child.wait()
    if not os.path.exists(mark):
        return None
    with open(mark) as f:
        first = f.readline().split()
        maps = f.read().splitlines()
    libraries = {line.split()[-1] for line in maps if ".so" in line.split()[-1]}
    engine = [lib for lib in libraries if any(name in lib for name in ENGINE)]
    return ((int(first[0]) - start) / 1e6, int(first[1]) / 1e6, int(first[2]), len(libraries), len(engine))


def run_vim(vim, file):
    """vim to its first full screen: (ms, cpu ms, peak kB)."""
    name = os.path.basename(file)
    size = os.path.getsize(file)
    message = ('"%s" 1L, %dB' % (name, size)).encode()
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
    env = dict(os.environ, TERM="xterm-256color")
    start = time.monotonic_ns()
    child = subprocess.Popen([vim, "-u", "DEFAULTS", "-i", "NONE", "-n", name], stdin=slave, stdout=slave,
                             stderr=slave, env=env, start_new_session=True, cwd=os.path.dirname(file))
    os.close(slave)
    screen = b""
    drawn = None
    deadline = time.monotonic() + 30
    while drawn is None and time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], 1)
        if ready:
            try:
                chunk = os.read(master, 65536)
            except OSError:
                break
            screen += chunk
            # Some terminals' questions (the background colour) go unanswered.
            if b"return" in screen and message in screen:
                drawn = time.monotonic_ns()
    os.write(master, b"\x1b:qa!\r")
    usage = None
    end = time.monotonic() + 10
    while usage is None and time.monotonic() < end:
        select.select([master], [], [], 0.05)
        try:
            os.read(master, 65536)
        except OSError:
            pass
        pid, status, rusage = os.wait4(child.pid, os.WNOHANG)
        if pid:
            usage = rusage
    if usage is None:
        child.kill()
        _, _, usage = os.wait4(child.pid, 0)
    os.close(master)
    if drawn is None:
        return None
    return ((drawn - start) / 1e6, (usage.ru_utime + usage.ru_stime) * 1000, usage.ru_maxrss)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--program", help="the scrivo to time (default: BUILD_DIR/bin/scrivo)")
    parser.add_argument("--before", help="an earlier build's scrivo, timed in the same runs")
    parser.add_argument("--floor", help="the bare Qt program (default: BUILD_DIR/bin/qx-start-floor)")
    args = parser.parse_args()
    program = args.program or os.path.join(args.build, "bin", "scrivo")
    floor = args.floor or os.path.join(args.build, "bin", "qx-start-floor")
    if not os.path.exists(floor):
        print("no floor: %s is not built (target qx-start-floor)" % floor, file=sys.stderr)
        floor = None
    probe = os.path.join(args.build, "tests", "libqx-first-paint-probe.so")
    vim = shutil.which("vim")
    checked = [(program, "scrivo"), (probe, "the probe (target qx-first-paint-probe)")]
    if args.before:
        checked.append((args.before, "the earlier scrivo"))
    for path, what in checked:
        if not os.path.exists(path):
            sys.exit("missing %s: %s (build first)" % (what, path))
    for tool in ("Xvfb", "openbox", "xprop"):
        if not shutil.which(tool):
            sys.exit("needs %s" % tool)
    if not vim:
        sys.exit("needs vim")

    scratch = tempfile.mkdtemp(prefix="qx-startup-")
    processes = []
    try:
        display, processes = start_display(scratch)
        runtime = os.path.join(scratch, "run")
        os.makedirs(runtime, mode=0o700)
        file = os.path.join(scratch, "one.c")
        with open(file, "w") as f:
            f.write("int main() { return 0; }\n")
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", HOME=scratch,
                   XDG_CONFIG_HOME=os.path.join(scratch, "config"), XDG_RUNTIME_DIR=runtime)
        other = dict(env, QX_DATA_DIR=env.get("QX_DATA_DIR", os.path.join(ROOT, "data")))
        if args.program:
            env = other
        mark = os.path.join(scratch, "painted")
        if run_scrivo(program, probe, env, file, mark) is None:  # the first run makes the data folder
            sys.exit("scrivo did not paint (run it by hand to see why)")
        if args.before and run_scrivo(args.before, probe, other, file, mark) is None:
            sys.exit("the earlier scrivo did not paint")
        ours, anchor, before, bare = [], [], [], []
        for _ in range(args.runs):
            a = run_vim(vim, file)
            f = run_scrivo(floor, probe, env, file, mark, "QPlainTextEdit") if floor else ()
            b = run_scrivo(args.before, probe, other, file, mark) if args.before else ()
            o = run_scrivo(program, probe, env, file, mark)
            if a is None or f is None or b is None or o is None:
                sys.exit("a run failed: vim %s, floor %s, earlier scrivo %s, scrivo %s" % (a, f, b, o))
            anchor.append(a)
            bare.append(f)
            before.append(b)
            ours.append(o)
    finally:
        for process in processes:
            process.send_signal(signal.SIGTERM)
            process.wait()
        shutil.rmtree(scratch, ignore_errors=True)

    def median(rows, i):
        return statistics.median(row[i] for row in rows)

    if args.before:
        print_with_before(args.runs, ours, before, anchor, median)
    else:
        print_ours(args.runs, ours, anchor, median)
    if floor:
        print_floor(args.runs, bare, ours, anchor, median)


def print_floor(runs, bare, ours, anchor, median):
    print("%-34s %9s %9s %9s %7s %7s" % ("the floor: a bare Qt window", "floor", "ours", "vim", "floor", "ours"))
    print("%-34s %9s %9s %9s %7s %7s" % ("", "", "", "", "/vim", "/floor"))
    for label, i, scale in (("wall ms", 0, 1), ("cpu ms", 1, 1), ("peak memory MB", 2, 1024)):
        f, o, a = median(bare, i) / scale, median(ours, i) / scale, median(anchor, i) / scale
        print("%-34s %9.1f %9.1f %9.1f %7.2f %7.2f" % (label, f, o, a, f / a, o / f))
    print("%-34s %9d %9d %9s" % ("shared libraries mapped", median(bare, 3), median(ours, 3), "-"))
    print("(%d runs, medians; wall ms of each run: floor %s)" % (runs, " ".join("%.0f" % r[0] for r in bare)))


def print_ours(runs, ours, anchor, median):
    print("%-40s %9s %9s %7s" % ("one-line file to the first paint", "ours", "vim", "ratio"))
    for label, i in (("wall ms", 0), ("cpu ms", 1)):
        o, a = median(ours, i), median(anchor, i)
        print("%-40s %9.1f %9.1f %7.2f" % (label, o, a, o / a))
    print("%-40s %9.1f %9.1f %7.2f" % ("peak memory MB", median(ours, 2) / 1024, median(anchor, 2) / 1024,
                                        median(ours, 2) / median(anchor, 2)))
    print("%-40s %9d %9s" % ("shared libraries mapped", median(ours, 3), "-"))
    print("%-40s %9d %9s" % ("  of them web engine, Quick, Qml", median(ours, 4), "-"))
    print("(%d runs, medians; wall ms of each run: ours %s; vim %s)" % (
        runs, " ".join("%.0f" % r[0] for r in ours), " ".join("%.0f" % r[0] for r in anchor)))


def print_with_before(runs, ours, before, anchor, median):
    print("%-34s %9s %9s %9s %7s %7s" % ("one-line file to the first paint", "before", "ours", "vim",
                                          "before", "ours"))
    print("%-34s %9s %9s %9s %7s %7s" % ("", "", "", "", "/vim", "/vim"))
    for label, i, scale in (("wall ms", 0, 1), ("cpu ms", 1, 1), ("peak memory MB", 2, 1024)):
        b, o, a = median(before, i) / scale, median(ours, i) / scale, median(anchor, i) / scale
        print("%-34s %9.1f %9.1f %9.1f %7.2f %7.2f" % (label, b, o, a, b / a, o / a))
    print("%-34s %9d %9d %9s" % ("shared libraries mapped", median(before, 3), median(ours, 3), "-"))
    print("%-34s %9d %9d %9s" % ("  of them web engine, Quick, Qml", median(before, 4), median(ours, 4), "-"))
    print("(%d runs, medians; wall ms of each run: before %s; ours %s; vim %s)" % (
        runs, " ".join("%.0f" % r[0] for r in before), " ".join("%.0f" % r[0] for r in ours),
        " ".join("%.0f" % r[0] for r in anchor)))


if __name__ == "__main__":
    main()
