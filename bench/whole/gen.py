#!/usr/bin/env python3
"""Writes the inputs of the whole-program benchmark into a folder.

usage: gen.py DIR [NAME...]
C files of about 10 MB, 36 MB (1,000,000 lines) and 100 MB and a quarter of
each, an HTML file of 200,000 lines, a tag-dense XML file (300 lines of
about 1,900 characters with 470 tags), a minified one-line JSON file of 1 MB,
the 1,000,000-line C file with some long lines, 1,000,000 lines of prose
that all wrap, and a quarter of each; one line of words and one line of
HTML of 5, 10 and 20 MB (only the NAMEs given, when some are).
Files that exist with the right size are kept.
"""
import os
import sys

C_BLOCK = """/* Block comment of the generated module,
 * spanning lines { [ ( with some words in it */
#include <stdio.h>  /* standard input and output */
static int table_%d[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
int function_%d(int argument, const char *string)
{
    // line comment with "quotes" and an 'apostrophe'
    if (argument > 10 && string[0] != '\\n') {
        printf("value %%d of the function\\n", argument * %d);
        return argument + table_%d[argument & 3];
    }
    for (int index = 0; index < argument; ++index)
        argument += index * 2 - (index >> 1);
    return 0;
}
"""


def write_c(path, lines):
    block_lines = C_BLOCK.count("\n")
    with open(path, "w") as f:
        n = 0
        k = 0
        out = []
        while n < lines:
            text = C_BLOCK % (k, k, k, k)
            take = min(block_lines, lines - n)
            if take < block_lines:
                text = "".join(text.splitlines(True)[:take])
            out.append(text)
            n += take
            k += 1
            if len(out) >= 4096:
                f.write("".join(out))
                out = []
        f.write("".join(out))


def c_lines_for(size):
    one = sum(len(C_BLOCK % (k, k, k, k)) for k in range(1000, 1010)) / 10.0
    return int(size / one * C_BLOCK.count("\n"))


def write_html(path, lines):
    row = ('<tr><td class="c%d">Cell <b>%d</b></td><td><a href="/p/%d.html">link</a>'
           ' &amp; text</td></tr>\n')
    with open(path, "w") as f:
        f.write("<!DOCTYPE html>\n<html>\n<head><title>t</title>\n<style>td { color: red; }</style>\n"
                "<script>var x = \"<b>\"; // script\n</script>\n</head>\n<body>\n<table>\n")
        for i in range(lines - 12):
            f.write(row % (i % 7, i, i))
        f.write("</table>\n</body>\n</html>\n")


def write_xml(path, lines):
    tag = '<a k="%d">x</a>'
    with open(path, "w") as f:
        f.write('<?xml version="1.0"?>\n<root>\n')
        for i in range(lines):
            f.write("<row>" + "".join(tag % (j % 10) for j in range(235)) + "</row>\n")
        f.write("</root>\n")


def write_c_some_long(path, lines):
    # The C file with one line in 5,000 as long as three screens: soft wrap
    # changes only those.
    write_c(path, lines)
    with open(path) as f:
        text = f.read().split("\n")
    for i in range(0, len(text), 5000):
        text[i] += " // " + "word " * 40
    with open(path, "w") as f:
        f.write("\n".join(text))


def write_prose(path, lines):
    # Lines of about 100 characters: soft wrap splits every one of them.
    words = ["alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta", "iota", "kappa"]
    with open(path, "w") as f:
        out = []
        for i in range(lines):
            out.append(" ".join(words[(i * 7 + k * 3) % 10] for k in range(18)) + "\n")
            if len(out) >= 4096:
                f.write("".join(out))
                out = []
        f.write("".join(out))


def write_json(path, size):
    parts = []
    total = 0
    i = 0
    while total < size:
        item = '{"id":%d,"name":"item %d","tags":["a","b"],"pos":{"x":%d,"y":[1,2,3]}},' % (i, i, i)
        parts.append(item)
        total += len(item)
        i += 1
    with open(path, "w") as f:
        f.write("[" + "".join(parts)[:-1] + "]")


def write_word_line(path, size):
    # One line of words and nothing else (no line break): minified text
    # the long-line wrap holds as rows.
    words = ["alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta", "iota", "kappa"]
    parts = []
    total = 0
    i = 0
    while total < size:
        w = words[(i * 7) % 10] + " "
        parts.append(w)
        total += len(w)
        i += 1
    with open(path, "w") as f:
        f.write("".join(parts)[:size])


def write_html_line(path, size):
    # One line of table rows with comments (no line break): minified HTML
    # the long-line wrap holds as rows.
    row = ('<tr><td class="c%d">Cell <b>%d</b></td><td><a href="/p/%d.html">link</a>'
           ' &amp; text</td></tr><!-- row %d -->')
    parts = ['<table>']
    total = len(parts[0])
    i = 0
    while total < size:
        parts.append(row % (i % 7, i, i, i))
        total += len(parts[-1])
        i += 1
    with open(path, "w") as f:
        f.write("".join(parts)[:size])


def main():
    folder = sys.argv[1]
    wanted = set(sys.argv[2:])
    os.makedirs(folder, exist_ok=True)
    jobs = []
    for name, size in (("c10", 10_000_000), ("c100", 100_000_000)):
        jobs.append((name + ".c", lambda p, s=size: write_c(p, c_lines_for(s))))
        jobs.append((name + "q.c", lambda p, s=size: write_c(p, c_lines_for(s // 4))))
    jobs.append(("c1m.c", lambda p: write_c(p, 1_000_000)))
    jobs.append(("c1mq.c", lambda p: write_c(p, 250_000)))
    jobs.append(("c1mlong.c", lambda p: write_c_some_long(p, 1_000_000)))
    jobs.append(("c1mlongq.c", lambda p: write_c_some_long(p, 250_000)))
    jobs.append(("prose1m.txt", lambda p: write_prose(p, 1_000_000)))
    jobs.append(("prose1mq.txt", lambda p: write_prose(p, 250_000)))
    jobs.append(("h200k.html", lambda p: write_html(p, 200_000)))
    jobs.append(("h200kq.html", lambda p: write_html(p, 50_000)))
    jobs.append(("tags.xml", lambda p: write_xml(p, 300)))
    jobs.append(("tagsq.xml", lambda p: write_xml(p, 75)))
    jobs.append(("min1m.json", lambda p: write_json(p, 1_000_000)))
    jobs.append(("min1mq.json", lambda p: write_json(p, 250_000)))
    for mb in (5, 10, 20):
        jobs.append(("line%dm.txt" % mb, lambda p, s=mb * 1_000_000: write_word_line(p, s)))
        jobs.append(("line%dm.html" % mb, lambda p, s=mb * 1_000_000: write_html_line(p, s)))
    for name, make in jobs:
        if wanted and name not in wanted:
            continue
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            make(path)


if __name__ == "__main__":
    main()
