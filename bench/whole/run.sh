#!/usr/bin/env bash
# Whole-program benchmark: the real programs as fresh processes on generated
# big files, beside anchors (wc -l, vim, kate-syntax-highlighter where
# installed). Run by hand:
#
#   bench/whole/run.sh [DATA_DIR] [BUILD_DIR]
#
# DATA_DIR (default /tmp/qx-whole) receives the generated inputs (about
# 200 MB; never inside the repository). BUILD_DIR defaults to build/.
# Every operation runs at full size and at a quarter of it, so work that
# grows faster than the file shows as a ratio above 4 between the two.
# Columns: ours and anchor in milliseconds, ratio = ours / anchor, memory =
# our peak resident memory as a multiple of the file size.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
data="${1:-/tmp/qx-whole}"
build="${2:-$root/build}"
syx="$root/data/Syntax"
qxtext="$build/bin/qxtext"
export_="$build/bin/qxmemo-export"
demo="$build/bin/qxmemo-demo"
for p in "$qxtext" "$export_" "$demo"; do
    [[ -x "$p" ]] || { echo "missing $p (build first)" >&2; exit 1; }
done
command -v /usr/bin/time >/dev/null || { echo "needs /usr/bin/time (apt-get install time)" >&2; exit 1; }
vim_bin="$(command -v vim || command -v vim.tiny || true)"
kate_bin="$(command -v kate-syntax-highlighter || true)"
export QT_QPA_PLATFORM=offscreen

python3 "$here/gen.py" "$data"
log="$data/run.log"
: >"$log"

# measure OUT CMD...: runs CMD as a fresh process; sets MS (wall time), KB
# (peak resident memory) and leaves its standard output in OUT.
MS=0
KB=0
measure() {
    local out="$1"
    shift
    local mem
    mem="$(mktemp)"
    local start end
    start=$(date +%s%N)
    timeout "${LIMIT:-600}" /usr/bin/time -f "%M" -o "$mem" "$@" >"$out" 2>>"$log" || echo "failed or over ${LIMIT:-600} s: $*" >>"$log"
    end=$(date +%s%N)
    MS=$(((end - start) / 1000000))
    KB=$(tail -n 1 "$mem" | grep -E '^[0-9]+$' || echo 0)
    rm -f "$mem"
}

size_of() { stat -c %s "$1"; }
human() { awk -v b="$1" 'BEGIN { if (b >= 1e6) printf "%.0f MB", b / 1e6; else printf "%.0f KB", b / 1e3 }'; }

printf '%-34s %-8s %10s %10s %7s %7s\n' work size ours_ms anchor_ms ratio mem_x
row() { # work file ours anchor kb
    local size ratio memx ours="$3"
    size=$(size_of "$2")
    # A program stopped at the time limit printed nothing.
    if [[ -z "$ours" ]]; then
        printf '%-34s %-8s %10s %10s %7s %7s\n' "$1" "$(human "$size")" ">${LIMIT:-600}s" "$4" "-" "-"
        return
    fi
    if [[ "$4" == "-" || "$4" == "0" ]]; then ratio="-"; else ratio=$(awk -v a="$3" -v b="$4" 'BEGIN { printf "%.2f", a / b }'); fi
    if [[ "$5" == "-" ]]; then memx="-"; else memx=$(awk -v k="$5" -v s="$size" 'BEGIN { printf "%.1f", k * 1024 / s }'); fi
    printf '%-34s %-8s %10s %10s %7s %7s\n' "$1" "$(human "$size")" "$3" "$4" "$ratio" "$memx"
}

out="$data/out.txt"

# Encoding detection against counting lines.
for f in c100q.c c100.c; do
    measure "$out" wc -l "$data/$f"
    anchor=$MS
    measure "$out" "$qxtext" detect "$data/$f"
    row "qxtext detect" "$data/$f" "$MS" "$anchor" "$KB"
done

# HTML export of the whole file, with the size of the page it makes
# ("output x input": ours and the anchor's page over the file's size).
for f in c10q.c c10.c c100q.c c100.c; do
    anchor="-"
    anchor_x="-"
    if [[ -n "$kate_bin" ]]; then
        measure "$out" "$kate_bin" -f html -s C "$data/$f"
        anchor=$MS
        anchor_x=$(awk -v o="$(stat -c %s "$out")" -v s="$(size_of "$data/$f")" 'BEGIN { printf "%.2f", o / s }')
    fi
    measure "$out" "$export_" "$data/$f" --syntax "$syx/CPP.syx"
    row "qxmemo-export" "$data/$f" "$MS" "$anchor" "$KB"
    row "  output x input" "$data/$f" "$(awk -v o="$(stat -c %s "$out")" -v s="$(size_of "$data/$f")" 'BEGIN { printf "%.2f", o / s }')" "$anchor_x" "-"
    row "  peak memory MiB" "$data/$f" "$((KB / 1024))" "-" "-"
done

# value STEP: the milliseconds the demo printed for STEP.
# settled STEP: until the work it left for the event loop was done; longest
# STEP: the longest single pass of the event loop meanwhile (a freeze).
value() { awk -v s="$1" -v n="${2:-1}" '$1 == s && ++k == n { print int($2 + 0.5) }' "$out"; }
# The number behind a word on the step's line (its nth run, default the first).
after() { awk -v s="$1" -v w="$2" -v n="${3:-1}" '$1 == s && ++k == n { v = $2; for (i = 3; i < NF; i++) if ($i == w) v = $(i + 1); print int(v + 0.5) }' "$out"; }
settled() { after "$1" settled "${2:-1}"; }
longest() { after "$1" longest-pass "${2:-1}"; }
# With folding on, the screen is coloured before the fold data is complete.
coloured() { if grep -q "^$1 .* coloured " "$out"; then after "$1" coloured "${2:-1}"; else settled "$1" "${2:-1}"; fi; }

# Opening alone, the whole process from start to its first screen and exit,
# beside vim opening the same file and wc -l counting its lines; memory is
# the peak of the whole process. A file of one line shows the start-up.
printf 'int main() { return 0; }\n' >"$data/tiny.c"
for f in tiny.c c10q.c c10.c c100q.c c100.c; do
    anchor="-"
    if [[ -n "$vim_bin" ]]; then
        measure /dev/null "$vim_bin" -es -u NONE -i NONE -n -c q "$data/$f"
        anchor=$MS
    fi
    measure /dev/null wc -l "$data/$f"
    wc_ms=$MS
    measure "$out" "$demo" "$data/$f" --syntax "$syx/CPP.syx" --script "open" --timings
    kb=$KB
    [[ "$f" == tiny.c ]] && kb="-" # a multiple of 26 bytes says nothing
    row "demo open, process vs vim" "$data/$f" "$MS" "$anchor" "$kb"
    row "  the same vs wc -l" "$data/$f" "$MS" "$wc_ms" "-"
    row "  open, first screen vs vim" "$data/$f" "$(value open)" "$anchor" "-"
done

# Opening and the first edits, each step to the end of its repaint.
for f in c1mq.c c1m.c c100q.c c100.c h200kq.html h200k.html; do
    case "$f" in *.html) s="$syx/HTML.syx" ;; *) s="$syx/CPP.syx" ;; esac
    anchor="-"
    if [[ -n "$vim_bin" ]]; then
        measure /dev/null "$vim_bin" -es -u NONE -i NONE -n -c q "$data/$f"
        anchor=$MS
    fi
    measure "$out" "$demo" "$data/$f" --syntax "$s" --script "open;enter-top;undo;ctrl-end;type-end;undo" --timings
    row "demo process (all steps)" "$data/$f" "$MS" "-" "$KB"
    row "  open, first screen" "$data/$f" "$(value open)" "$anchor" "-"
    row "  Enter at the top" "$data/$f" "$(value enter-top)" "-" "-"
    row "  Ctrl+End, first screen" "$data/$f" "$(value ctrl-end)" "-" "-"
    row "  Ctrl+End, coloured" "$data/$f" "$(settled ctrl-end)" "-" "-"
    row "  Ctrl+End, longest freeze" "$data/$f" "$(longest ctrl-end)" "-" "-"
    row "  type at the end" "$data/$f" "$(value type-end)" "-" "-"
    row "  undo" "$data/$f" "$(value undo | tail -n 1)" "-" "-"
done

# Soft wrap on the 1,000,000-line file, on the same with one line in 5,000
# wider than the window, and on 1,000,000 lines that all wrap.
for f in c1mq.c c1m.c c1mlongq.c c1mlong.c prose1mq.txt prose1m.txt; do
    measure "$out" "$demo" "$data/$f" --syntax "$syx/CPP.syx" --script "open;wrap;resize;select-all-delete;undo" --timings
    row "demo wrapped (all steps)" "$data/$f" "$MS" "-" "$KB"
    row "  wrap on, first screen" "$data/$f" "$(value wrap)" "-" "-"
    row "  wrap on, all rows (slices)" "$data/$f" "$(settled wrap)" "-" "-"
    row "  wrap on, longest freeze" "$data/$f" "$(longest wrap)" "-" "-"
    row "  resize, first screen" "$data/$f" "$(value resize)" "-" "-"
    row "  resize, all rows (slices)" "$data/$f" "$(settled resize)" "-" "-"
    row "  resize, longest freeze" "$data/$f" "$(longest resize)" "-" "-"
    row "  select all, Delete" "$data/$f" "$(value select-all-delete)" "-" "-"
    row "  undo" "$data/$f" "$(value undo)" "-" "-"
done

# The memory soft wrap adds to the whole process: the peak of opening and
# wrapping all rows less the peak of opening alone, in bytes a row of the
# wrapped text (the text itself is in both).
for f in prose1mq.txt prose1m.txt; do
    measure "$out" "$demo" "$data/$f" --syntax "$syx/CPP.syx" --script "open" --timings
    open_kb=$KB
    measure "$out" "$demo" "$data/$f" --syntax "$syx/CPP.syx" --script "open;wrap" --timings --rows
    rows=$(awk '$1 == "rows" { print $2 }' "$out")
    per_row=$(awk -v a="$KB" -v b="$open_kb" -v r="${rows:-0}" 'BEGIN { if (r > 0) printf "%d", (a - b) * 1024 / r; else print "-" }')
    row "wrap on, bytes a row beyond open" "$data/$f" "$per_row" "-" "-"
    row "  rows wrapped" "$data/$f" "${rows:--}" "-" "-"
done

# Opening the 1,000,000-line file and a keystroke with repaint at its end,
# beside Qt's plain text widget (bench/whole/plainanchor) on the same file.
# Both time keystrokes alike (bench/whole/keystrokes.h): the key event to the
# end of the paint it causes, and the same followed by a paint of the whole
# view; CPU medians beside, as they swing less on a busy machine.
plain="$build/bin/qx-plain-anchor"
exact() { awk -v s="$1" '$1 == s { print $2 }' "$out"; }
cpu() { awk -v s="$1" '$1 == s && $3 == "cpu" { print $4 }' "$out"; }
for f in c1mq.c c1m.c; do
    anchor_open="-"
    anchor_key="-"
    anchor_key_cpu="-"
    anchor_whole="-"
    anchor_kb="-"
    if [[ -x "$plain" ]]; then
        measure "$out" "$plain" "$data/$f" --script "open;keystrokes"
        anchor_open=$(value open)
        anchor_key=$(exact keystrokes)
        anchor_key_cpu=$(cpu keystrokes)
        anchor_whole=$(exact keystrokes-whole-view)
        anchor_kb=$KB
    fi
    measure "$out" "$demo" "$data/$f" --syntax "$syx/CPP.syx" --script "open;keystrokes" --timings
    row "demo against QPlainTextEdit" "$data/$f" "$MS" "-" "$KB"
    row "  QPlainTextEdit process memory" "$data/$f" "-" "-" "$anchor_kb"
    row "  open, first screen" "$data/$f" "$(value open)" "$anchor_open" "-"
    row "  keystroke + repaint, median" "$data/$f" "$(exact keystrokes)" "$anchor_key" "-"
    row "  keystroke + repaint, CPU median" "$data/$f" "$(cpu keystrokes)" "$anchor_key_cpu" "-"
    row "  keystroke + whole view, median" "$data/$f" "$(exact keystrokes-whole-view)" "$anchor_whole" "-"
done

# A minified one-line file, and folding on tag-dense XML beside plain C.
for f in min1mq.json min1m.json; do
    LIMIT=120 measure "$out" "$demo" "$data/$f" --syntax "$syx/JavaScript.syx" --script "open" --timings
    LIMIT=120 row "demo open one-line JSON" "$data/$f" "$(value open)" "-" "$KB"
done
for f in tagsq.xml tags.xml; do
    measure "$out" "$demo" "$data/$f" --syntax "$syx/XML.syx" --folding --script "open" --timings
    row "demo open folding XML" "$data/$f" "$(value open)" "-" "$KB"
done
for f in c10q.c c10.c; do
    measure "$out" "$demo" "$data/$f" --syntax "$syx/CPP.syx" --folding --script "open" --timings
    row "demo open folding C" "$data/$f" "$(value open)" "-" "$KB"
done
# The first edits with folding on, as the main window has it for C: the
# screen is coloured first, the fold data follows in slices.
for f in c1mq.c c1m.c c100q.c c100.c; do
    measure "$out" "$demo" "$data/$f" --syntax "$syx/CPP.syx" --folding --script "open;enter-top;undo;ctrl-end;enter-top;undo;type-end" --timings
    row "demo folding (all steps)" "$data/$f" "$MS" "-" "$KB"
    row "  open" "$data/$f" "$(value open)" "-" "-"
    row "  Enter at the top" "$data/$f" "$(value enter-top)" "-" "-"
    row "  undo" "$data/$f" "$(value undo)" "-" "-"
    row "  Ctrl+End, coloured" "$data/$f" "$(coloured ctrl-end)" "-" "-"
    row "  Ctrl+End, fold data complete" "$data/$f" "$(settled ctrl-end)" "-" "-"
    row "  Ctrl+End, longest freeze" "$data/$f" "$(longest ctrl-end)" "-" "-"
    row "  Enter at the top after it" "$data/$f" "$(value enter-top 2)" "-" "-"
    row "  undo after it" "$data/$f" "$(value undo 2)" "-" "-"
    row "  typing at the end" "$data/$f" "$(value type-end)" "-" "-"
done

# The fold data of the whole file beside the colour-only pass over it: with
# folding on, Ctrl+End colours the screen first and the fold data follows
# (its time is the settled time less the coloured one); without folding the
# same step is the colouring pass alone.
for f in c100q.c c100.c; do
    measure "$out" "$demo" "$data/$f" --syntax "$syx/CPP.syx" --script "open;ctrl-end" --timings
    colour_ms=$(settled ctrl-end)
    measure "$out" "$demo" "$data/$f" --syntax "$syx/CPP.syx" --folding --script "open;ctrl-end" --timings
    fold_ms=$(awk -v s="$(settled ctrl-end)" -v c="$(coloured ctrl-end)" 'BEGIN { print s - c }')
    row "fold data vs colour-only pass" "$data/$f" "$fold_ms" "$colour_ms" "$KB"
done

# Search in files beside ripgrep and grep.
source "$here/rows_search.sh"
# Printing beside QTextDocument::print.
source "$here/rows_print.sh"

if [[ -s "$log" ]]; then
    echo "(messages of the programs in $log)"
fi
