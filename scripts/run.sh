#!/usr/bin/env bash
# Builds the system and runs one of its programs under Wine:
#   scripts/run.sh PROGRAM [ARGUMENT ...]
# (with no program it starts the shell).  The program gets a Windows parent,
# the launcher wl.exe: a program started from Linux has none, and a shell
# without a parent is a login shell that refuses to exit.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$ROOT/scripts/setup.sh"
source "$ROOT/scripts/wine-env.sh"
bash "$ROOT/scripts/build.sh" >/dev/null
bash "$ROOT/scripts/wine-prefix.sh"
prog=${1:-sh}
[ $# -gt 0 ] && shift
exe="$ZQV_BUILD/bin/$prog.exe"
if [ ! -f "$exe" ]; then
    echo "run.sh: no program named $prog (built programs: $(cd "$ZQV_BUILD/bin" && ls *.exe | sed 's/\.exe$//' | tr '\n' ' '))" >&2
    exit 2
fi
exec wine "$ZQV_BUILD/tools/wl.exe" "Z:$exe" "$@"
