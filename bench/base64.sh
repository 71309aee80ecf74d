#!/usr/bin/env bash
# asciify against Debian's base64, and deasciify against base64 -d, on 100 MB
# of random data, output to /dev/null.  Run from the worktree:
#   bash bench/base64.sh [size-in-MB]
# BENCH_BIN names another directory of asciify.exe and deasciify.exe (an
# older build, say) to measure instead of this build's.
# The ratios are printed with and without the start-up of a Wine process
# (the time of exitwith.exe, a program that only exits, taken off ours);
# medians of 15 runs, which a busy machine disturbs less than means.
set -eu
source "$(dirname "${BASH_SOURCE[0]}")/bench-env.sh"
MB=${1:-100}
bin=${BENCH_BIN:-$ZQV_BUILD/bin}
cd "$bench_data"
if [ ! -f data.$MB ]; then
    openssl enc -aes-128-ctr -K 000102030405060708090a0b0c0d0e0f -iv 0 -nosalt </dev/zero 2>/dev/null | head -c ${MB}M > data.$MB
fi
[ -f data.$MB.b64 ] || base64 data.$MB > data.$MB.b64
# Our encoder writes text mode (CR LF); the lines are the same.
cmp <(wine "$bin/asciify.exe" data.$MB | tr -d '\r') data.$MB.b64 && echo "asciify output identical to base64 (CR dropped)"
cmp <(wine "$bin/deasciify.exe" data.$MB.b64) data.$MB && echo "deasciify output identical to base64 -d"
hyperfine -w 2 -r 15 -N --export-json "$work/enc.json" \
    "base64 data.$MB" "wine $bin/asciify.exe data.$MB" --output=null
hyperfine -w 2 -r 15 -N --export-json "$work/dec.json" \
    "base64 -d data.$MB.b64" "wine $bin/deasciify.exe data.$MB.b64" --output=null
hyperfine -w 1 -r 10 -N --export-json "$work/start.json" "wine $ZQV_BUILD/bin/exitwith.exe" --output=null
python3 - "$work" <<'PY'
import json, sys
w = sys.argv[1]
mean = lambda f: [r["median"] for r in json.load(open(f"{w}/{f}"))["results"]]
start = mean("start.json")[0]
for name, f in (("asciify / base64", "enc.json"), ("deasciify / base64 -d", "dec.json")):
    debian, ours = mean(f)
    print(f"{name}: {ours / debian:.2f}x, without start-up {(ours - start) / debian:.2f}x"
          f"  (Debian {debian:.3f} s, ours {ours:.3f} s, start-up {start:.3f} s)")
PY
