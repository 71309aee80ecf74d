#!/usr/bin/env bash
# Start-up cost of the system's programs against a bare executable (rawcmd,
# plain Win32 that prints its command line and exits).  Two measures:
#   in Windows: rawloop starts each program N times from one Wine process and
#     times the loop itself, so only the child's creation, loading, start-up
#     and exit count;
#   from Linux: `wine PROGRAM` as a user types it, Wine's own start included.
# Every program reads an empty standard input and does almost nothing
# (cksum, zcat and asciify of nothing, diff's usage error, exitwith 0), so
# what is timed is loading and start-up: the libraries each imports and the
# runtime's _main.  Prints the medians and each program's ratio to the bare one.
#   bench/startup.sh [rounds] [runs]   (defaults 40 and 11)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/bench-env.sh"
rounds=${1:-40}
runs=${2:-11}
programs="rawcmd exitwith cksum zcat asciify diff"
for p in $programs rawloop; do
    cp "$ZQV_BUILD/bin/$p.exe" "$work/"
done
cd "$work"
python3 - "$rounds" "$runs" $programs <<'PY'
import re, statistics, subprocess, sys, time
rounds, runs, programs = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3:]
quiet = dict(stdin=subprocess.DEVNULL, capture_output=True, text=True)

def in_windows(p):   # seconds per start, as rawloop timed its own loop
    done = subprocess.run(["wine", "./rawloop.exe", str(rounds), p + ".exe", "t"], check=True, **quiet)
    # The children's messages share the stream; the loop's time comes last.
    return int(re.findall(r"(\d+) ms", done.stderr)[-1]) / 1000 / rounds

def from_linux(p):   # seconds for one `wine PROGRAM`
    t0 = time.perf_counter()
    subprocess.run(["wine", "./" + p + ".exe"], **quiet)
    return time.perf_counter() - t0

for p in programs:   # warm the caches and the server
    in_windows(p)
    from_linux(p)
for label, measure, repeat in (("in Windows (rawloop)", in_windows, 1), ("from Linux (wine PROGRAM)", from_linux, 3)):
    times = {p: [] for p in programs}
    # The programs alternate, run by run, so a change of the machine's load
    # falls on all of them.
    for _ in range(runs):
        for p in programs:
            for _ in range(repeat):
                times[p].append(measure(p))
    bare = statistics.median(times["rawcmd"])
    print(f"{label}: median per start; ratio to the bare rawcmd")
    for p in programs:
        m = statistics.median(times[p])
        print(f"  {p:10s} {m * 1000:7.1f} ms  ratio {m / bare:.3f}")
PY
