#!/usr/bin/env bash
# dircmp and diff -r under Wine on two trees of 5,000 files (50 directories
# of 100 twenty-line files, one file in ten different) against Debian's
# diff -rq and diff -r; prints the times and ratios of one run.  Wine's
# process start-up (dircmp of two empty directories) is reported on its own.
#   bench/dircmp.sh [runs]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/bench-env.sh"
runs=${1:-3}
cp "$ZQV_BUILD/bin/dircmp.exe" "$ZQV_BUILD/bin/diff.exe" "$work/"
cd "$bench_data"
if [ ! -f trees.done ]; then
    rm -rf tree1 tree2
    python3 - <<'PY'
import os
for t in ("tree1", "tree2"):
    for d in range(50):
        os.makedirs(f"{t}/d{d:02d}")
        for f in range(100):
            text = "".join(f"line {i} of directory {d} file {f}\n" for i in range(20))
            if t == "tree2" and f % 10 == 0:
                text += "one more line\n"
            open(f"{t}/d{d:02d}/f{f:03d}.txt", "w").write(text)
PY
    touch trees.done
fi
mkdir -p "$work/empty1" "$work/empty2"
wine "$work/diff.exe" -r tree1 tree2 | tr -d '\r' > "$work/ours.out" || true
diff -r tree1 tree2 > "$work/gnu.out" || true
echo "diff -r: ours $(grep -c '^diff ' "$work/ours.out") differing files, Debian $(grep -c '^diff ' "$work/gnu.out"); $(cmp -s "$work/ours.out" "$work/gnu.out" && echo outputs identical || echo outputs differ)"
hyperfine --warmup 1 --runs "$runs" -i --export-json "$work/bench.json" \
    -n ours-dircmp "wine $work/dircmp.exe tree1 tree2 > /dev/null" \
    -n gnu-rq "diff -rq tree1 tree2 > /dev/null" \
    -n ours-r "wine $work/diff.exe -r tree1 tree2 > /dev/null" \
    -n gnu-r "diff -r tree1 tree2 > /dev/null" \
    -n ours-startup "wine $work/dircmp.exe $work/empty1 $work/empty2 > /dev/null"
python3 - "$work/bench.json" <<'PY'
import json, sys
r = {x["command"]: x["mean"] for x in json.load(open(sys.argv[1]))["results"]}
s = r["ours-startup"]
for ours, gnu, label in (("ours-dircmp", "gnu-rq", "dircmp against diff -rq"),
                         ("ours-r", "gnu-r", "diff -r against diff -r")):
    o, g = r[ours], r[gnu]
    print(f"{label}: ours {o:.2f} s, Debian {g:.3f} s, ratio {o / g:.1f}; "
          f"Wine start-up {s:.3f} s")
PY
