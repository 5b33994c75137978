#!/usr/bin/env python3
"""Writes a C source file of about the given size: functions with comments,
strings, numbers, preprocessor lines and nested blocks, the same every run."""
import random
import sys

def main():
    if len(sys.argv) != 3:
        sys.exit("usage: gen_c.py OUT BYTES")
    out, target = sys.argv[1], int(sys.argv[2])
    rnd = random.Random(14)
    words = ["count", "index", "buffer", "length", "node", "value", "result", "state",
             "offset", "limit", "entry", "table", "cursor", "flags", "width", "height"]
    size = 0
    n = 0
    with open(out, "w", encoding="utf-8", newline="\n") as f:
        def put(line):
            nonlocal size
            f.write(line + "\n")
            size += len(line) + 1
        put("#include <stdio.h>")
        put("#include <string.h>")
        put("")
        while size < target:
            n += 1
            a, b, c = rnd.sample(words, 3)
            put("/* %s_%d: walks the %s and returns the %s.  */" % (a, n, b, c))
            put("static int %s_%d(const char *%s, int %s)" % (a, n, b, c))
            put("{")
            put("    int %s = %d; // running %s" % (a, rnd.randint(0, 99999), a))
            put("    for (int i = 0; i < %s; ++i) {" % c)
            put("        if (%s[i] == '\\n' || %s[i] == '\"')" % (b, b))
            put("            %s += 0x%X;" % (a, rnd.randint(0, 0xFFFF)))
            put("        else")
            put("            printf(\"%s %%d: %%s\\n\", i, \"<%s & %s>\");" % (a, b, c))
            put("    }")
            put("#ifdef DEBUG_%d" % n)
            put("    fprintf(stderr, \"%s=%%d\\n\", %s);" % (a, a))
            put("#endif")
            put("    return %s * %d.%d;" % (a, rnd.randint(1, 9), rnd.randint(0, 99)))
            put("}")
            put("")

if __name__ == "__main__":
    main()
