#!/usr/bin/env bash
# Times our diff under Wine against Debian's diff on two cases: two
# 200,000-line files with 1% of the lines changed, and two unrelated
# 20,000-line files; prints the ratios of one run.  Wine's process start-up
# (diff of two empty files) is reported on its own.
#   bench/diff.sh [runs]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/bench-env.sh"
runs=${1:-5}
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
: > empty
for c in "big1 big2" "un1 un2"; do
    wine ./diff.exe $c | tr -d '\r' > ours.out || true
    diff $c > gnu.out || true
    same=$(cmp -s ours.out gnu.out && echo "outputs identical" || echo "outputs differ")
    echo "$c: ours $(grep -c '^[0-9]' ours.out) changes, Debian $(grep -c '^[0-9]' gnu.out) changes; $same"
done
hyperfine --warmup 1 --runs "$runs" -i --export-json bench.json \
    -n ours-1pct "wine ./diff.exe big1 big2 > ours.out" \
    -n gnu-1pct "diff big1 big2 > gnu.out" \
    -n ours-unrelated "wine ./diff.exe un1 un2 > ours.out" \
    -n gnu-unrelated "diff un1 un2 > gnu.out" \
    -n ours-startup "wine ./diff.exe empty empty"
python3 - <<'PY'
import json
r = {x["command"]: x["mean"] for x in json.load(open("bench.json"))["results"]}
s = r["ours-startup"]
for case in ("1pct", "unrelated"):
    o, g = r["ours-" + case], r["gnu-" + case]
    print(f"{case}: ours {o:.3f} s, Debian diff {g:.3f} s, ratio {o / g:.2f}; "
          f"without Wine start-up ({s:.3f} s) {(o - s) / g:.2f}")
PY
