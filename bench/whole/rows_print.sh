# Printing, sourced by run.sh (uses its row formatting): bench_Print prints a
# coloured C document of 10,000 lines (and a quarter of it) to the PDF
# printer through the main window's job, each run a fresh process, and
# prints the same text with QTextDocument::print in that same process: the
# anchor (same face, size and paper, in black without line numbers or header,
# so it draws less than the job). Rows: wall time of the job and of the anchor (median of three
# processes), the same as thread CPU time (steadier on a busy machine), and
# the process's peak memory in MiB.
bp="$build/bench/bench_Print"
if [[ ! -x "$bp" ]]; then
    echo "printing: missing $bp (build bench_Print)" >&2
else
    csv="$data/print.csv"
    QX_BENCH_DIR="$data/print" "$bp" --benchmark_filter=PrintToPdf --benchmark_format=csv >"$csv" 2>>"$log" || true
    # column NAME ROW: a counter of the benchmark row named ROW.
    column() {
        awk -F, -v c="$1" -v r="$2" 'NR == 1 || /^name,/ { for (i = 1; i <= NF; i++) { h = $i; gsub(/"/, "", h); idx[h] = i }; next }
            { n = $1; gsub(/"/, "", n) } n == r { v = $idx[c]; printf "%d", v + 0.5; exit }' "$csv"
    }
    for lines in 2500 10000; do
        name="BM_PrintToPdf/$lines/iterations:3/manual_time"
        ours=$(column real_time "$name")
        anchor=$(column anchor_ms "$name")
        if [[ -z "$ours" ]]; then
            printf '%-34s %-8s %10s\n' "print $lines coloured lines" "-" "failed (see $log)"
            continue
        fi
        ratio=$(awk -v a="$ours" -v b="$anchor" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
        printf '%-34s %-8s %10s %10s %7s %7s\n' "print $lines coloured lines" "$lines l" "$ours" "$anchor" "$ratio" "-"
        ours=$(column cpu_ms "$name")
        anchor=$(column anchor_cpu_ms "$name")
        ratio=$(awk -v a="$ours" -v b="$anchor" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
        printf '%-34s %-8s %10s %10s %7s %7s\n' "  CPU time" "$lines l" "$ours" "$anchor" "$ratio" "-"
        printf '%-34s %-8s %10s %10s %7s %7s\n' "  peak memory MiB" "$lines l" "$(column peak_MB "$name")" "-" "-" "-"
    done
fi
