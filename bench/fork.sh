#!/usr/bin/env bash
# fork-and-wait against spawn-and-wait of the same executable, under Wine:
# test_fork.exe with a heap of about a megabyte forks a child that exits at
# once, N times, and starts itself N times (the spawned copy builds the same
# heap and exits).  The loops' start-up, measured on its own, is taken off
# both before the ratio is formed.
#   bench/fork.sh [rounds] [runs]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/bench-env.sh"
rounds=${1:-20}
runs=${2:-5}
cp "$ZQV_BUILD/tests/test_fork.exe" "$work/"
cd "$work"
wine ./test_fork.exe bench fork 1
hyperfine --warmup 1 --runs "$runs" --export-json bench.json \
    -n fork "wine ./test_fork.exe bench fork $rounds" \
    -n spawn "wine ./test_fork.exe bench spawn $rounds" \
    -n startup "wine ./test_fork.exe bench none 0"
ROUNDS=$rounds python3 - <<'PY'
import json, os
n = int(os.environ["ROUNDS"])
r = {x["command"]: x["mean"] for x in json.load(open("bench.json"))["results"]}
fork, spawn, start = r["fork"] - r["startup"], r["spawn"] - r["startup"], r["startup"]
print(f"per child: fork-and-wait {fork / n * 1000:.1f} ms, spawn-and-wait {spawn / n * 1000:.1f} ms"
      f" (start-up of the loop {start * 1000:.0f} ms)")
print(f"ratio fork/spawn: {fork / spawn:.2f} (target at most 1.5)")
PY
