#!/usr/bin/env bash
# Cost of starting and waiting for a child: N rounds of spawnve and waitpid
# of a minimal program built on the runtime (exitwith.exe), against the same
# N rounds with bare CreateProcessA and WaitForSingleObject in a plain Win32
# program (rawloop.exe).  Prints both times and their ratio.
#   bench/spawn.sh [rounds] [runs]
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
rounds=${1:-200}
runs=${2:-5}
source "$ROOT/scripts/wine-env.sh"
bash "$ROOT/scripts/build.sh" >/dev/null
bash "$ROOT/scripts/wine-prefix.sh"
work=$(mktemp -d "$ZQV_BUILD/bench.XXXXXX")
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
cp "$ZQV_BUILD/bin/proctool.exe" "$ZQV_BUILD/bin/rawloop.exe" "$ZQV_BUILD/bin/exitwith.exe" "$work/"
cd "$work"
setsid wineserver -p </dev/null >/dev/null 2>&1 &
wine ./exitwith.exe >/dev/null 2>&1 || true
wine ./proctool.exe loop 3 exitwith.exe
wine ./rawloop.exe 3 exitwith.exe
hyperfine --warmup 1 --runs "$runs" --export-json bench.json \
    -n runtime "wine ./proctool.exe loop $rounds exitwith.exe" \
    -n bare "wine ./rawloop.exe $rounds exitwith.exe"
python3 - "$rounds" <<'PY'
import json, sys
rounds = int(sys.argv[1])
r = {x["command"]: x["mean"] for x in json.load(open("bench.json"))["results"]}
ours, bare = r["runtime"], r["bare"]
print(f"runtime spawnve+waitpid: {ours:.3f} s for {rounds} children ({ours / rounds * 1000:.2f} ms each)")
print(f"bare CreateProcessA:     {bare:.3f} s for {rounds} children ({bare / rounds * 1000:.2f} ms each)")
print(f"ratio runtime/bare: {ours / bare:.3f} (the runtime adds {(ours / bare - 1) * 100:+.1f}%)")
PY
