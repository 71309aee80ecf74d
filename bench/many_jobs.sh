#!/usr/bin/env bash
# Many live background jobs: the time to start N children that all stay
# alive (proctool until go), list them with jobs, let them go and wait for
# them all, by sh and by busybox-w32's ash under Wine.  Run for a small and a
# large N, the per-job cost of each shows whether starting or reaping grows
# faster than the number of jobs.
#   bench/many_jobs.sh [small] [large] [runs]   (defaults 50, 300 and 3;
#   ZQV_PEERS names the folder of busybox-w32.exe, /work/shared/peers by default)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/bench-env.sh"
small=${1:-50}
large=${2:-300}
runs=${3:-3}
cp "$ZQV_BUILD/bin/sh.exe" "$ZQV_BUILD/tools/proctool.exe" \
   "${ZQV_PEERS:-/work/shared/peers}/busybox-w32.exe" "$work/"
cd "$work"
python3 - "$small" "$large" "$runs" <<'PY'
import os, statistics, subprocess, sys, time
small, large, runs = (int(a) for a in sys.argv[1:4])
script = ("i=0; while [ $i -lt {n} ]; do ./proctool.exe until go & i=$((i+1)); done; "
          "jobs > /dev/null; echo > go; wait")
shells = {"sh": ["wine", "./sh.exe", "-c"], "ash": ["wine", "./busybox-w32.exe", "sh", "-c"]}

def timed(command):
    if os.path.exists("go"):
        os.remove("go")
    start = time.perf_counter()
    subprocess.run(command, check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=600)
    return time.perf_counter() - start

per_job = {}
for shell, prefix in shells.items():
    for n in (small, large):
        t = statistics.median(timed(prefix + [script.format(n=n)]) for _ in range(runs))
        per_job[(shell, n)] = t / n
for shell in shells:
    a, b = per_job[(shell, small)], per_job[(shell, large)]
    print(f"{shell:4} per job: {a * 1000:6.1f} ms at {small}, {b * 1000:6.1f} ms at {large}; "
          f"large/small {b / a:.2f}")
for n in (small, large):
    print(f"sh/ash at {n}: {per_job[('sh', n)] / per_job[('ash', n)]:.2f}")
PY
