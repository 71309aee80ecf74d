#!/usr/bin/env bash
# Times our diff under Wine against Debian's diff and prints the ratios of
# one run, with and without Wine's process start-up (diff of two empty
# files, reported on its own).  Cases:
#   1pct       two synthetic 200,000-line files, 1% of the lines changed
#   unrelated  two synthetic unrelated 20,000-line files
#   real20k, real60k, real200k
#              the first 20,000, 60,000 and 200,000 lines of real text
#              (licences, headers, man pages: bench/realtext.py) against
#              the same with 1% of the lines changed (fixed seed)
#   realunrel  two unrelated 20,000-line stretches of that text
# Also the peak memory (resident, of the Linux process that runs the
# program) of each run, the changed lines against Debian's fewest, and the
# candidates of the unrelated real-text case from a model of the engine's
# loop (bench/diff_candidates.py).
#   bench/diff.sh [runs]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/bench-env.sh"
runs=${1:-5}
here=$ROOT/bench
cp "$ZQV_BUILD/bin/diff.exe" "$work/"
cd "$work"
python3 - <<'PY'
import random
r = random.Random(13)
words = ["alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"]
def line(i):
    return f"{i:06d} {r.choice(words)} {r.randrange(10**9)} {r.choice(words)}\n"
big = [line(i) for i in range(200000)]
changed = list(big)
for i in r.sample(range(200000), 2000):
    changed[i] = f"changed {i} {r.randrange(10**9)}\n"
open("big1", "w").write("".join(big))
open("big2", "w").write("".join(changed))
open("un1", "w").write("".join(f"one {r.randrange(10**12)} {r.choice(words)}\n" for _ in range(20000)))
open("un2", "w").write("".join(f"two {r.randrange(10**12)} {r.choice(words)}\n" for _ in range(20000)))
PY
for n in 20 60 200; do
    python3 "$here/realtext.py" real$n.1 $((n * 1000))
    python3 "$here/realtext.py" --edit real$n.1 real$n.2
done
python3 "$here/realtext.py" realunrel.1 20000
python3 "$here/realtext.py" realunrel.2 20000 300000
echo "real text: $(grep -c '^$' real200.1) of 200000 lines blank, $(sort real200.1 | uniq -d | wc -l) lines repeated"
: > empty
cases="1pct:big1:big2 unrelated:un1:un2 real20k:real20.1:real20.2 real60k:real60.1:real60.2
       real200k:real200.1:real200.2 realunrel:realunrel.1:realunrel.2"
peak() {   # peak KB of one run of a command
    /usr/bin/time -f %M -o peak.txt "$@" >/dev/null 2>&1 || true
    cat peak.txt | tail -1
}
empty_kb=$(peak wine ./diff.exe empty empty)
echo "start-up: ours $empty_kb KB"
for c in $cases; do
    IFS=: read -r name f1 f2 <<<"$c"
    wine ./diff.exe "$f1" "$f2" | tr -d '\r' > ours.out || true
    diff --minimal "$f1" "$f2" > gnu.out || true
    ours=$(grep -c '^[<>]' ours.out || true)
    gnu=$(grep -c '^[<>]' gnu.out || true)
    kb=$(peak wine ./diff.exe "$f1" "$f2")
    gkb=$(peak diff "$f1" "$f2")
    echo "$name: changed lines ours $ours, Debian's fewest $gnu; peak ours $kb KB ($((kb - empty_kb)) KB above start-up), Debian $gkb KB"
done
python3 "$here/diff_candidates.py" realunrel.1 realunrel.2
args=()
for c in $cases; do
    IFS=: read -r name f1 f2 <<<"$c"
    args+=(-n "ours-$name" "wine ./diff.exe $f1 $f2 > ours.out" -n "gnu-$name" "diff $f1 $f2 > gnu.out")
done
hyperfine --warmup 1 --runs "$runs" -i --export-json bench.json "${args[@]}" \
    -n ours-startup "wine ./diff.exe empty empty" >/dev/null 2>&1
CASES="$cases" python3 - <<'PY'
import json, os
r = {x["command"]: x["mean"] for x in json.load(open("bench.json"))["results"]}
s = r["ours-startup"]
print(f"start-up {s:.3f} s")
for c in os.environ["CASES"].split():
    case = c.split(":")[0]
    o, g = r["ours-" + case], r["gnu-" + case]
    print(f"{case}: ours {o:.3f} s, Debian diff {g:.3f} s, ratio {o / g:.2f}; "
          f"without Wine start-up {(o - s) / g:.2f}")
PY
