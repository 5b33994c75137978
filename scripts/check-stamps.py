#!/usr/bin/env python3
"""Remembers which files passed the second compiler's check, so that a later
check of the same sources, in this clone or another, skips them.

Usage: check-stamps.py STAMPS ROOT COMPILER ARGS...   (a compile with -c, -MD, -MF)

Works as a compiler cache's direct mode does, without making code: a first
hash covers the compiler (its file's size and time), the flags and the source file; under it
lie manifests, each naming every file the source read (from the dependency
file the compiler wrote) with one hash over their contents. When all of a
manifest's files still hash the same, the check is skipped and the dependency
file is written from the manifest. Otherwise the file is checked for real and,
when it passes, a manifest is added. Paths under ROOT are kept as @ROOT@, in
the names and in the files (a unity build's batch includes its files by their
full paths), so clones in other folders share the stamps. Precompiled headers
are named in the dependency file but left out of the hash: their bytes differ
per build, and the headers they were made from are listed and hashed themselves.
"""
import hashlib
import os
import shutil
import subprocess
import sys


def option_value(args, name):
    return args[args.index(name) + 1] if name in args else None


def first_key(root, compiler, args):
    key = hashlib.sha256()
    # The compiler as its file's name, size and time, as a compiler cache checks it.
    binary = os.path.realpath(shutil.which(compiler) or compiler)
    stat = os.stat(binary)
    key.update(f"{binary}\0{stat.st_size}\0{stat.st_mtime_ns}\0".encode())
    skip = False
    for arg in args:
        if skip:
            skip = False
            continue
        if arg in ("-o", "-MF", "-MT"):
            skip = True
            continue
        key.update(arg.replace(root, "@ROOT@").encode() + b"\0")
    source = args[args.index("-c") + 1]
    with open(source, "rb") as f:
        key.update(f.read().replace(root.encode(), b"@ROOT@"))
    return key.hexdigest()


def read_depfile(path):
    """The files a dependency file names after its target."""
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        text = f.read().replace("\\\n", " ")
    text = text.split(":", 1)[1] if ":" in text else ""
    names, current, escaped = [], "", False
    for ch in text:
        if escaped:
            current += ch
            escaped = False
        elif ch == "\\":
            escaped = True
        elif ch.isspace():
            if current:
                names.append(current)
            current = ""
        else:
            current += ch
    if current:
        names.append(current)
    return names


def contents_hash(root, names):
    """One hash over the named files' contents, or None when one is gone."""
    digest = hashlib.sha256()
    for name in names:
        if name.endswith((".pch", ".gch")):
            continue
        try:
            with open(name, "rb") as f:
                digest.update(hashlib.sha256(f.read().replace(root.encode(), b"@ROOT@")).digest())
        except OSError:
            return None
        digest.update(name.replace(root, "@ROOT@").encode(errors="surrogateescape") + b"\0")
    return digest.hexdigest()


def write_depfile(path, target, names):
    with open(path, "w", encoding="utf-8", errors="surrogateescape") as f:
        f.write(target + ": " + " \\\n  ".join(n.replace(" ", "\\ ") for n in names) + "\n")


def main():
    stamps, root, compiler, args = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    depfile, target = option_value(args, "-MF"), option_value(args, "-MT")
    folder = os.path.join(stamps, first_key(root, compiler, args))
    for manifest in os.listdir(folder) if os.path.isdir(folder) else []:
        with open(os.path.join(folder, manifest), encoding="utf-8", errors="surrogateescape") as f:
            names = [line.replace("@ROOT@", root) for line in f.read().splitlines()]
        if contents_hash(root, names) == manifest:
            write_depfile(depfile, target, names)
            os.utime(os.path.join(folder, manifest))
            return 0
    status = subprocess.run([compiler] + args + ["-fsyntax-only"]).returncode
    if status != 0:
        return status
    names = read_depfile(depfile)
    manifest = contents_hash(root, names)
    if manifest is not None:
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, manifest), "w", encoding="utf-8", errors="surrogateescape") as f:
            f.write("".join(n.replace(root, "@ROOT@") + "\n" for n in names))
    return 0


if __name__ == "__main__":
    sys.exit(main())
