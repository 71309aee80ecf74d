#!/usr/bin/env bash
# Times one million formatted records (integers and doubles) written to a
# file by our fprintf under Wine, against the same C loop built natively
# with the host gcc and glibc, and prints the ratio.
#   bench/printf.sh [runs]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/bench-env.sh"
runs=${1:-5}
gcc -O2 -o "$work/printf_native" "$ROOT/bench/printf_bench.c"
cp "$ZQV_BUILD/tools/printf_bench.exe" "$work/"
cd "$work"
wine ./printf_bench.exe ours.out
./printf_native native.out
# Same records; ours ends lines in CR LF (text mode).
if cmp -s <(tr -d '\r' < ours.out) native.out; then
    echo "outputs identical ($(wc -l < native.out) lines)"
else
    echo "outputs differ:"; diff <(tr -d '\r' < ours.out) native.out | head -5
fi
# The start-up cost of a Wine process, measured on its own, is reported too.
hyperfine --warmup 1 --runs "$runs" --export-json bench.json \
    -n ours "wine ./printf_bench.exe ours.out" \
    -n ours-startup "wine ./printf_bench.exe empty.out 0" \
    -n native "./printf_native native.out"
python3 - <<'PY'
import json
r = {x["command"]: x["mean"] for x in json.load(open("bench.json"))["results"]}
ours, start, native = r["ours"], r["ours-startup"], r["native"]
print(f"ours {ours:.3f} s (of which Wine start-up {start:.3f} s), native {native:.3f} s")
print(f"ratio ours/native: {ours / native:.2f}; without start-up: {(ours - start) / native:.2f}")
PY
