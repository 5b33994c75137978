#!/usr/bin/env python3
"""Checks every header of the product on its own with the second compiler:
each one gets a file of one line that includes it, checked as a source file
is (scripts/syntax-only-compiler.sh, stamps and all), so a header that leans
on what its includers happened to include before it fails here.

Usage: check-headers.py BUILD_DIR JOBS   (BUILD_DIR: a configured build-clang/)

The flags are those of the build's compile commands joined: every include
folder and every Qt module's definition, the language level and warnings as
errors. Headers of the tests and benchmarks are left out, and so is the web
helper's, which is built against GTK rather than Qt.
"""
import concurrent.futures
import json
import os
import shlex
import subprocess
import sys

SKIPPED_FOLDERS = ("tests/", "bench/", "browser/scrivo-webkit/")


def joined_flags(commands):
    flags, seen = [], set()
    for entry in commands:
        args = shlex.split(entry["command"])
        i = 0
        while i < len(args):
            arg = args[i]
            flag = None
            if arg == "-isystem" and i + 1 < len(args):
                flag = (arg, args[i + 1])
                i += 1
            elif arg.startswith("-I") or arg.startswith("-DQT_"):
                flag = (arg,)
            if flag and flag not in seen:
                seen.add(flag)
                flags.extend(flag)
            i += 1
    return flags


def product_headers(root):
    listed = subprocess.run(["git", "-C", root, "ls-files", "*.h"], check=True,
                            capture_output=True, text=True).stdout.split()
    return [h for h in listed if not h.startswith(SKIPPED_FOLDERS)]


def unit_for(units, header):
    """The one-line source of a header, rewritten only when it changes so the
    stamps and the file times stay put."""
    path = os.path.join(units, header.replace("/", "__") + ".cpp")
    text = f'#include "{header}"\n'
    try:
        with open(path) as f:
            if f.read() == text:
                return path
    except FileNotFoundError:
        pass
    with open(path, "w") as f:
        f.write(text)
    return path


def main():
    build, jobs = sys.argv[1], int(sys.argv[2])
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    with open(os.path.join(build, "compile_commands.json")) as f:
        flags = joined_flags(json.load(f))
    units = os.path.join(build, "headers")
    os.makedirs(units, exist_ok=True)
    launcher = os.path.join(root, "scripts", "syntax-only-compiler.sh")

    def check(header):
        unit = unit_for(units, header)
        command = [launcher, "clang++", *flags, "-std=c++20", "-fPIC", "-Wall", "-Wextra", "-Werror",
                   "-MD", "-MF", unit + ".d", "-MT", unit + ".o", "-o", unit + ".o", "-c", unit]
        done = subprocess.run(command, capture_output=True, text=True)
        return header, done.returncode, done.stdout + done.stderr

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for header, code, output in pool.map(check, product_headers(root)):
            if code != 0:
                failed += 1
                print(f"FAILED: {header} does not compile on its own\n{output}", end="")
    if failed:
        print(f"{failed} header(s) do not compile on their own", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
