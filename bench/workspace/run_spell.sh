#!/usr/bin/env bash
# Spell checking 1 MB of English text through the checker and its ispell
# child, beside hunspell -l on the same text, each a fresh process with its
# peak memory; full size and a quarter of it.
# Usage: bench/workspace/run_spell.sh [build-dir]
set -euo pipefail
build=${1:-build}
bin="$build/bench/bench_SpellCheck"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

dicts="$work/Dictionaries"
mkdir -p "$dicts/en"
cp /usr/share/hunspell/en_US.aff /usr/share/hunspell/en_US.dic "$dicts/en/"
printf '[English]\r\nCmd=hunspell -a -i utf-8 -d "%%VodIdi%%ispell/en/en_US"\r\nCharset=UTF-8\r\n' > "$dicts/en/ispell.ini"

make_text() { # bytes file rate: dictionary words, a share `rate` of them misspelt
    python3 - "$1" "$2" "$3" <<'EOF'
import random, sys
size, path, rate = int(sys.argv[1]), sys.argv[2], float(sys.argv[3])
words = [w.split("/")[0] for w in open("/usr/share/hunspell/en_US.dic", encoding="utf-8").read().split("\n")[1:]]
words = [w for w in words if w.isalpha() and w.islower() and 3 <= len(w) <= 10]
rnd = random.Random(4107)
out, line, total = [], [], 0
while total < size:
    w = rnd.choice(words)
    if rnd.random() < rate:
        w = w[::-1] + "q"
    line.append(w)
    if len(line) == 12:
        text = " ".join(line).capitalize() + "."
        out.append(text)
        total += len(text) + 1
        line = []
open(path, "w", encoding="utf-8").write("\n".join(out) + "\n")
EOF
}

measure() { # label command...
    local out
    out=$( { /usr/bin/time -f "__time %e s, peak %M KB" "${@:2}" >"$work/stdout"; } 2>&1 )
    printf "%-18s %s | %s\n" "$1" "$(grep -o "__time.*" <<<"$out" | sed "s/__time //")" "$(head -c 300 "$work/stdout" | grep "^words" || true)"
}

for run in "262144 0" "1048576 0" "262144 0.01" "1048576 0.01"; do
    read -r bytes rate <<<"$run"
    doc="$work/doc-$bytes-$rate.txt"
    make_text "$bytes" "$doc" "$rate"
    words=$(wc -w < "$doc")
    echo "== $(du -k "$doc" | cut -f1) KB, $words words, misspelt share $rate"
    start=$(date +%s.%N)
    measure "hunspell -l" sh -c "hunspell -l -i utf-8 -d '$dicts/en/en_US' < '$doc'"
    end=$(date +%s.%N)
    awk -v w="$words" -v s="$start" -v e="$end" 'BEGIN { printf "   hunspell -l: %.0f words/s\n", w / (e - s) }'
    # The child alone on the same words, one per line as the checker sends them.
    tr -s ' .\n' '\n' < "$doc" | sed 's/^/^/' > "$work/words.txt"
    start=$(date +%s.%N)
    measure "hunspell -a" sh -c "(echo '!'; cat '$work/words.txt') | hunspell -a -i utf-8 -d '$dicts/en/en_US'"
    end=$(date +%s.%N)
    awk -v w="$words" -v s="$start" -v e="$end" 'BEGIN { printf "   hunspell -a, one word a line: %.0f words/s\n", w / (e - s) }'
    measure "scrivo checker" "$bin" "$doc" "$dicts" English
done
