#!/usr/bin/env bash
# What forked copies of the shell cost: a loop of N rounds of x=$(echo hi)
# (a built-in in a forked copy), x=$(helper) (an external program), a
# two-stage pipeline and ( : ), each run by sh and by busybox-w32's ash
# under Wine.  A loop with an empty body, timed the same way, is taken off,
# and each per-round cost is set against one bare spawn-and-wait of the
# same shell executable (CreateProcessA and WaitForSingleObject, rawloop).
#   bench/shell_jobs.sh [rounds] [runs]   (defaults 100 and 5; ZQV_PEERS names
#   the folder of busybox-w32.exe, /work/shared/peers by default)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/bench-env.sh"
rounds=${1:-100}
runs=${2:-5}
cp "$ZQV_BUILD/bin/sh.exe" "$ZQV_BUILD/tools/rawloop.exe" "$ZQV_BUILD/tools/exitwith.exe" \
   "$ZQV_BUILD/tools/blockcat.exe" "${ZQV_PEERS:-/work/shared/peers}/busybox-w32.exe" "$work/"
cd "$work"
python3 - "$rounds" "$runs" <<'PY'
import statistics, subprocess, sys, time
rounds, runs = int(sys.argv[1]), int(sys.argv[2])
bodies = {
    "x=$(echo hi)": "x=$(echo hi)",
    "x=$(helper)": "x=$(./exitwith.exe 0)",
    "a | b": "echo hi | ./blockcat.exe",
    "( : )": "( : )",
    "empty": ":",
}
# The same loop in each shell's own arithmetic; the empty body measures it.
loops = {
    "sh": lambda body: f"i=0; while let 'i < {rounds}'; do {body}; let i=i+1; done",
    "ash": lambda body: f"i=0; while [ $i -lt {rounds} ]; do {body}; i=$((i+1)); done",
}
shells = {"sh": ["wine", "./sh.exe", "-c"], "ash": ["wine", "./busybox-w32.exe", "sh", "-c"]}

def timed(command):
    start = time.perf_counter()
    subprocess.run(command, check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    return time.perf_counter() - start

results = {}
for _ in range(runs):
    for shell, prefix in shells.items():
        for name, body in bodies.items():
            results.setdefault((shell, name), []).append(timed(prefix + [loops[shell](body)]))
bare_runs = []
for _ in range(runs):
    done = subprocess.run(["wine", "./rawloop.exe", "20", "sh.exe", "t"], check=True,
                          stdin=subprocess.DEVNULL, capture_output=True, text=True)
    # Wine's own notes may come first on standard error; the time is last.
    ms = [w for w in done.stderr.split() if w.isdigit()][-1]
    bare_runs.append(int(ms) / 1000 / 20)
bare = statistics.median(bare_runs)
print(f"bare spawn-and-wait of sh.exe: {bare * 1000:.1f} ms")
for name in bodies:
    if name == "empty":
        continue
    line = []
    for shell in shells:
        per = (statistics.median(results[(shell, name)])
               - statistics.median(results[(shell, "empty")])) / rounds
        line.append((shell, per))
    (_, ours), (_, peer) = line
    print(f"{name:14} sh {ours * 1000:6.1f} ms ({ours / bare:.2f}x bare spawn), "
          f"busybox ash {peer * 1000:6.1f} ms; sh/ash {ours / peer:.2f}")
PY
