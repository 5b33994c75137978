# Search in files, sourced by run.sh (uses its measure, row and human): the
# real front end (worker pool, progress box, results tree) in a fresh
# process of bench_SearchInFiles on a generated tree of 5,000 files of 53 KB
# (266 MB) and a quarter of it, beside ripgrep on the same tree.
#   rare word  "needle_hit", in 5 % of the files (5,600 hits at full size);
#   many hits  "needle_not", on about every second line (2.4 M hits).
# Rows: "in the window" is the search as the user waits for it (start to the
# last hit in the tree, the process already up), "whole process" the fresh
# process from exec to exit; the anchors are whole processes of rg (8 threads,
# line numbers on) and grep -rn, each writing its hit lines to a file. mem_x is peak memory over the tree's size;
# "bytes a hit" is the whole process's peak memory over the hit count, and
# "longest freeze" the window thread's longest own busy stretch (ms).
sif="$build/bench/bench_SearchInFiles"
rg_bin="$(command -v rg || true)"
if [[ ! -x "$sif" ]]; then
    echo "search in files: missing $sif (build bench_SearchInFiles)" >&2
elif [[ -z "$rg_bin" ]]; then
    echo "search in files: needs ripgrep (scripts/install-deps.sh)" >&2
else
    # Trees are kept between runs when their file count is right.
    for files in 1250 5000; do
        tree="$data/sif$files"
        if [[ "$(find "$tree" -type f 2>/dev/null | wc -l)" != "$files" ]]; then
            rm -rf "$tree"
            "$sif" gen "$tree" "$files" 53 5 2>>"$log"
        fi
    done
    tree_row() { # work tree ours anchor kb
        local bytes ratio memx
        bytes=$(du -sb "$2" | cut -f1)
        if [[ "$4" == "-" || -z "$4" || "$4" == "0" ]]; then ratio="-"; else ratio=$(awk -v a="$3" -v b="$4" 'BEGIN { printf "%.2f", a / b }'); fi
        if [[ "$5" == "-" ]]; then memx="-"; else memx=$(awk -v k="$5" -v s="$bytes" 'BEGIN { printf "%.2f", k * 1024 / s }'); fi
        printf '%-34s %-8s %10s %10s %7s %7s\n' "$1" "$(human "$bytes")" "$3" "$4" "$ratio" "$memx"
    }
    # field WORD: the number before WORD on the find line of bench_SearchInFiles.
    field() { awk -v w="$1" '/^find:/ { for (i = 2; i <= NF; i++) if ($i == w || $i == w ",") { v = $(i - 1); gsub(/[^0-9.]/, "", v); print v; exit } }' "$out"; }
    after_word() { awk -v w="$1" '/^find:/ { for (i = 1; i < NF; i++) if ($i == w) { v = $(i + 1); gsub(/[^0-9.]/, "", v); print v; exit } }' "$out"; }
    for word in needle_hit needle_not; do
        case "$word" in needle_hit) what="rare word" ;; *) what="many hits" ;; esac
        for files in 1250 5000; do
            tree="$data/sif$files"
            cat $(find "$tree" -type f) >/dev/null # the page cache holds the tree for every run
            # Output to a file: on /dev/null rg and grep stop at a file's first hit.
            measure "$data/sif-anchor.out" "$rg_bin" -n -F "$word" "$tree"
            rg_ms=$MS
            measure "$data/sif-anchor.out" grep -rnF "$word" "$tree"
            grep_ms=$MS
            grep_kb=$KB
            measure "$out" "$sif" find "$tree" "$word" /dev/null
            whole=$MS
            kb=$KB
            window=$(awk '/^find:/ { printf "%d", $2 * 1000 + 0.5 }' "$out")
            hits=$(field hits)
            tree_row "search in files, $what" "$tree" "$window" "$rg_ms" "$kb"
            tree_row "  whole process" "$tree" "$whole" "$rg_ms" "-"
            tree_row "  against grep -rn" "$tree" "$whole" "$grep_ms" "$kb"
            tree_row "  grep -rn memory" "$tree" "-" "-" "$grep_kb"
            tree_row "  bytes a hit ($hits hits)" "$tree" "$(awk -v k="$kb" -v h="$hits" 'BEGIN { if (h > 0) printf "%.0f", k * 1024 / h; else print "-" }')" "-" "-"
            tree_row "  longest freeze" "$tree" "$(after_word stretch)" "-" "-"
        done
    done
fi
