#!/usr/bin/env bash
# Times counting matching lines of a 50 MB text with our regexec (the
# regexcount helper, per line as awk and ed match, and over the whole buffer
# as a grep would) against Debian's grep -E -c, and prints the ratios.
# Usage: bash bench/regex.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/bench-env.sh"
text="$bench_data/regex-50mb.txt"
prog="$ZQV_BUILD/tools/regexcount.exe"

if [ ! -f "$text" ]; then
    python3 - "$text" <<'PY'
import random, sys
random.seed(11)
words = ("the quick brown fox jumps over lazy dog error warning info debug user "
         "request response server client timeout connection accepted refused "
         "hello world from to subject date message value count total alpha "
         "beta gamma delta epsilon running testing parsing building").split()
out = open(sys.argv[1], "w", newline="\n")
size = 0
while size < 50 * 1024 * 1024:
    r = random.random()
    if r < 0.02:
        line = "From: user%d@example.com" % random.randint(1, 9999)
    elif r < 0.04:
        line = "ERROR %d %s" % (random.randint(1, 999), " ".join(random.choices(words, k=6)))
    elif r < 0.05:
        line = "call %03d-%04d %s" % (random.randint(0, 999), random.randint(0, 9999), random.choice(words))
    else:
        ws = random.choices(words, k=random.randint(4, 14))
        if random.random() < 0.3:
            ws[random.randrange(len(ws))] = "%s%d" % (random.choice(words), random.randint(0, 99))
        if random.random() < 0.1:
            ws[0] = ws[0].capitalize()
        line = " ".join(ws)
    out.write(line + "\n")
    size += len(line) + 1
PY
fi

# Literal-prefixed expressions first; the target is within 3x grep on those.
patterns=(
    'error'
    'quick brown fox'
    'ERROR [0-9]+'
    'hello.*world'
    '^From: user[0-9]+@'
    'timeout.*refused'
    'value[0-9]'
    '[0-9]{3}-[0-9]{4}'
    'alpha|omega'
    '(beta|gamma)+ delta'
    '[A-Z][a-z]+ing'
    '^[a-z ]+$'
    '\<dog\>'
)

run_ours() { wine "$prog" "$@" 2>/dev/null | tr -d '\r'; }
time_of() {   # mean seconds of a command, by hyperfine
    hyperfine --output=pipe --warmup 1 --runs "${RUNS:-5}" --export-json "$work/h.json" "$1" >/dev/null 2>&1
    python3 -c 'import json,sys; print("%.3f" % json.load(open(sys.argv[1]))["results"][0]["mean"])' "$work/h.json"
}

: > "$work/empty.txt"
base=$(time_of "wine $prog -b x < $work/empty.txt")
echo "Wine start-up of regexcount on an empty file: ${base}s (subtracted in the 'net' ratios)"
# '~' never occurs in the text: reading it into memory plus one literal scan,
# the floor of every whole-buffer run (subtracted in the 'match' ratios).
[ "$(grep -c -- '~' "$text" || true)" = 0 ]
read_s=$(time_of "wine $prog -b '~' < $text")
echo "Start-up, reading the file and one scan for an absent byte: ${read_s}s"
printf '%-22s %8s %8s %8s %8s %8s %9s %9s\n' pattern grep-s line-s buf-s line/grep buf/grep net-buf/grep match/grep
for p in "${patterns[@]}"; do
    want=$(grep -E -c -- "$p" "$text" || true)
    got_line=$(run_ours "$p" < "$text")
    got_buf=$(run_ours -b "$p" < "$text")
    status=""
    [ "$got_line" = "$want" ] && [ "$got_buf" = "$want" ] || status="  COUNT MISMATCH grep=$want line=$got_line buf=$got_buf"
    tg=$(time_of "grep -E -c -- '$p' $text")
    tl=$(time_of "wine $prog '$p' < $text")
    tb=$(time_of "wine $prog -b '$p' < $text")
    python3 - "$p" "$tg" "$tl" "$tb" "$base" "$read_s" "$status" <<'PY'
import sys
p, tg, tl, tb, base, read_s, status = sys.argv[1], *map(float, sys.argv[2:7]), sys.argv[7]
net = max(tb - base, 0.001)
match = max(tb - read_s, 0.001)
print("%-22s %8.3f %8.3f %8.3f %8.1f %8.1f %9.1f %9.1f%s" % (p, tg, tl, tb, tl / tg, tb / tg, net / tg, match / tg, status))
PY
done
