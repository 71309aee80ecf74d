#!/usr/bin/env bash
# Times four awk programs over a generated 100 MB text (summing a column,
# word frequencies in an array, a regular-expression filter, heavy printf):
# our awk and busybox-w32's awk under Wine, against native gawk, mawk and
# original-awk, and prints the ratios to gawk, with and without Wine's
# start-up (a run of the same awk on an empty file).
# Usage: bash bench/awk.sh [runs]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/bench-env.sh"
runs=${1:-1}
text="$bench_data/awk-100mb.txt"
ours="$ZQV_BUILD/bin/awk.exe"
busybox=${PEERS:-/work/shared/peers}/busybox-w32.exe

if [ ! -f "$text" ]; then
    # Log-like lines: a date, a host, a number column, a float, then words.
    python3 - "$text" <<'PY'
import random, sys
random.seed(7)
words = ("the quick brown fox jumps over lazy dog error warning info debug user "
         "request response server client timeout connection accepted refused "
         "hello world from to subject date message value count total alpha "
         "beta gamma delta epsilon running testing parsing building").split()
out = open(sys.argv[1], "w", newline="\n")
size = 0
while size < 100 * 1024 * 1024:
    line = "2026-%02d-%02d host%02d %d %.3f %s" % (
        random.randint(1, 12), random.randint(1, 28), random.randint(0, 40),
        random.randint(0, 99999), random.random() * 1000,
        " ".join(random.choices(words, k=random.randint(3, 10))))
    out.write(line + "\n")
    size += len(line) + 1
PY
fi

names=(sum words filter printf)
declare -A progs=(
    [sum]='{ s += $4 } END { print s }'
    [words]='{ for (i = 6; i <= NF; i++) n[$i]++ } END { for (w in n) print w, n[w] }'
    [filter]='/error.*(timeout|refused)/ { c++ } END { print c + 0 }'
    [printf]='{ printf "%-8s %6d %10.2f %s\n", $3, $4, $5, $6 }'
)

time_of() {   # mean seconds of a command, by hyperfine
    hyperfine --output=pipe --warmup 0 --runs "$runs" --export-json "$work/h.json" "$1" >/dev/null 2>&1
    python3 -c 'import json,sys; print("%.3f" % json.load(open(sys.argv[1]))["results"][0]["mean"])' "$work/h.json"
}

# The programs go in files: no quoting through hyperfine's shell.
for n in "${names[@]}"; do printf '%s\n' "${progs[$n]}" > "$work/$n.awk"; done
cp "$ours" "$work/awk.exe"
cp "$busybox" "$work/busybox.exe"
cd "$work"
: > empty.txt

start_ours=$(time_of "wine ./awk.exe 'BEGIN{}' empty.txt")
start_bb=$(time_of "wine ./busybox.exe awk 'BEGIN{}' empty.txt")
echo "Wine start-up: ours ${start_ours}s, busybox-w32 ${start_bb}s (subtracted in the 'net' ratios)"

printf '%-7s %7s %7s %7s %7s %7s %8s %8s %8s %8s %8s\n' program gawk mawk orig ours bbw32 \
    ours/gawk net/gawk ours/orig bb/ours net-bb/ours
for n in "${names[@]}"; do
    # Same output (word counts sorted; ours ends lines in CR LF) or the row says so.
    gawk -f "$n.awk" "$text" | sort > want.txt
    wine ./awk.exe -f "$n.awk" "$text" | tr -d '\r' | sort > got.txt
    status=""
    cmp -s want.txt got.txt || status="  OUTPUT DIFFERS"
    tg=$(time_of "gawk -f $n.awk $text > out.txt")
    tm=$(time_of "mawk -f $n.awk $text > out.txt")
    to=$(time_of "original-awk -f $n.awk $text > out.txt")
    tw=$(time_of "wine ./awk.exe -f $n.awk $text > out.txt")
    tb=$(time_of "wine ./busybox.exe awk -f $n.awk $text > out.txt")
    python3 - "$n" "$tg" "$tm" "$to" "$tw" "$tb" "$start_ours" "$start_bb" "$status" <<'PY'
import sys
n, tg, tm, to, tw, tb, so, sb, status = sys.argv[1], *map(float, sys.argv[2:9]), sys.argv[9]
net = max(tw - so, 0.001)
netb = max(tb - sb, 0.001)
print("%-7s %7.2f %7.2f %7.2f %7.2f %7.2f %8.2f %8.2f %8.2f %8.2f %8.2f%s"
      % (n, tg, tm, to, tw, tb, tw / tg, net / tg, tw / to, tb / tw, netb / net, status))
PY
done
