#!/usr/bin/env bash
# Cost of starting and waiting for a child: N rounds of spawnve and waitpid
# of a minimal program built on the runtime (exitwith.exe), against the same
# N rounds with bare CreateProcessA and WaitForSingleObject in a plain Win32
# program (rawloop.exe), each loop timed inside its own process.  Prints both
# times and their ratio.
#   bench/spawn.sh [rounds] [runs]   (defaults 40 and 21)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/bench-env.sh"
rounds=${1:-40}
runs=${2:-21}
cp "$ZQV_BUILD/tools/proctool.exe" "$ZQV_BUILD/tools/rawloop.exe" "$ZQV_BUILD/tools/exitwith.exe" "$work/"
cd "$work"
wine ./proctool.exe loop 3 exitwith.exe
wine ./rawloop.exe 3 exitwith.exe
# The two loops alternate, run by run, so that a change of the machine's
# load falls on both.  Each loop times itself (its own start-up is left out)
# and prints the time on standard error; the ratio is taken of the medians.
python3 - "$rounds" "$runs" <<'PY'
import statistics, subprocess, sys
rounds, runs = int(sys.argv[1]), int(sys.argv[2])
commands = {
    "runtime": ["wine", "./proctool.exe", "loop", str(rounds), "exitwith.exe", "t"],
    "bare": ["wine", "./rawloop.exe", str(rounds), "exitwith.exe", "t"],
}
times = {name: [] for name in commands}
for _ in range(runs):
    for name, command in commands.items():
        done = subprocess.run(command, check=True, capture_output=True, text=True)
        times[name].append(int(done.stderr.split()[0]) / 1000)
ours, bare = statistics.median(times["runtime"]), statistics.median(times["bare"])
for name, label in (("runtime", "runtime spawnve+waitpid"), ("bare", "bare CreateProcessA    ")):
    t = times[name]
    m = statistics.median(t)
    print(f"{label}: median {m:.3f} s (min {min(t):.3f}, max {max(t):.3f}) for {rounds} children, "
          f"{m / rounds * 1000:.2f} ms each")
pairs = sorted(a / b for a, b in zip(times["runtime"], times["bare"]))
print(f"ratio runtime/bare: {ours / bare:.3f} of the medians (the runtime adds {(ours / bare - 1) * 100:+.1f}%)")
print(f"per-run ratios: median {statistics.median(pairs):.3f}, from {pairs[0]:.3f} to {pairs[-1]:.3f}")
PY
