#!/usr/bin/env bash
# Times one million formatted records (integers and doubles) written to a
# file by our fprintf under Wine, against the same C loop built natively
# with the host gcc and glibc, and prints the ratio.
#   bench/printf.sh [runs]
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ "$(id -u)" = 0 ] && [ "${1:-}" != "--inner" ]; then
    # Wine refuses a prefix of another user; the build belongs to zqvtest.
    id zqvtest >/dev/null 2>&1 || useradd --create-home --shell /bin/bash zqvtest
    mkdir -p "$ROOT/build"
    chown -R zqvtest: "$ROOT/build"
    exec runuser -u zqvtest -- env HOME="$ROOT/build/home" bash "$0" --inner "$@"
fi
[ "${1:-}" = "--inner" ] && shift
runs=${1:-5}
source "$ROOT/scripts/wine-env.sh"
bash "$ROOT/scripts/build.sh" >/dev/null
bash "$ROOT/scripts/wine-prefix.sh"
work=$(mktemp -d "$ZQV_BUILD/bench.XXXXXX")
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
gcc -O2 -o "$work/printf_native" "$ROOT/bench/printf_bench.c"
cp "$ZQV_BUILD/bin/printf_bench.exe" "$work/"
cd "$work"
setsid wineserver -p </dev/null >/dev/null 2>&1 &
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
