#!/usr/bin/env bash
# The shell's interpreter speed on three workloads, against native mksh and
# dash and against busybox-w32's ash under Wine:
#   loop     i=0; while (( i < 300000 )); do (( i += 1 )); done
#   strings  ${x#*.} and case over 100,000 iterations
#   read     while read over a 10 MB file (skipped for a shell without read)
# dash and ash get the same loops in POSIX spelling ([ ] and $(( ))), since
# neither has the (( )) command.  Times under Wine are given with Wine's
# start-up (the median of `SHELL -c :`) and without it.  Prints the medians
# and the ratios of sh to each peer.
#   bench/sh-loops.sh [runs]   (default 5)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/bench-env.sh"
runs=${1:-5}
cp "$ZQV_BUILD/bin/sh.exe" "$work/"
cp /work/shared/peers/busybox-w32.exe "$work/"
data=$bench_data/sh-read-10mb.txt
[ -s "$data" ] || python3 -c "
import random
random.seed(7)
with open('$data', 'w') as f:
    n = 0
    while n < 10 * 1024 * 1024:
        line = ' '.join(random.choice(['alpha', 'beta', 'gamma', 'delta', '42', 'x']) for _ in range(8))
        f.write(line + '\n')
        n += len(line) + 1
"
cp "$data" "$work/data.txt"
cd "$work"
cat > loop.ksh <<'K'
i=0; while (( i < 300000 )); do (( i += 1 )); done; echo $i
K
cat > loop.posix <<'K'
i=0; while [ $i -lt 300000 ]; do i=$((i + 1)); done; echo $i
K
cat > strings.ksh <<'K'
i=0; n=0
while (( i < 100000 )); do
    x=abc.def.ghi; y=${x#*.}
    case $y in def*) (( n += 1 ));; esac
    (( i += 1 ))
done; echo $n
K
cat > strings.posix <<'K'
i=0; n=0
while [ $i -lt 100000 ]; do
    x=abc.def.ghi; y=${x#*.}
    case $y in def*) n=$((n + 1));; esac
    i=$((i + 1))
done; echo $n
K
cat > read.any <<'K'
n=0; while read a b c; do n=$((n + 1)); done < data.txt; echo $n
K
python3 - "$runs" <<'PY'
import statistics, subprocess, sys, time
runs = int(sys.argv[1])
shells = {   # name: (command, wine?, script suffix)
    "sh":     (["wine", "./sh.exe", "-K"], True, "ksh"),
    "mksh":   (["mksh"], False, "ksh"),
    "dash":   (["dash"], False, "posix"),
    "ash":    (["wine", "./busybox-w32.exe", "sh"], True, "posix"),
}
def timed(cmd):
    t0 = time.perf_counter()
    done = subprocess.run(cmd, stdin=subprocess.DEVNULL, capture_output=True, text=True)
    return time.perf_counter() - t0, done
def has_read(name):
    cmd = shells[name][0]
    return timed(cmd + ["-c", "read x <<E\nq\nE\necho $x"])[1].stdout.strip() == "q"
start = {n: statistics.median(timed(c + ["-c", ":"])[0] for _ in range(runs))
         for n, (c, wine, _) in shells.items() if wine}
print("Wine start-up (median of SHELL -c :): " +
      ", ".join(f"{n} {t * 1000:.0f} ms" for n, t in start.items()))
for work in ("loop", "strings", "read"):
    res = {}
    for name, (cmd, wine, suffix) in shells.items():
        script = f"{work}.{'any' if work == 'read' else suffix}"
        if work == "read" and not has_read(name):
            continue
        times, out = [], None
        for _ in range(runs):
            t, done = timed(cmd + [script])
            times.append(t)
            out = done.stdout.strip()
        m = statistics.median(times)
        res[name] = (m, m - start.get(name, 0.0), out)
    print(f"{work}:")
    for name, (m, net, out) in res.items():
        print(f"  {name:5s} {m * 1000:8.0f} ms  without start-up {net * 1000:8.0f} ms  output {out}")
    if "sh" in res:
        for peer in ("mksh", "dash", "ash"):
            if peer in res:
                print(f"  sh/{peer}: {res['sh'][0] / res[peer][0]:.2f} with start-up, "
                      f"{res['sh'][1] / res[peer][1]:.2f} without")
    else:
        print("  sh: no read built-in yet")
PY
