#!/usr/bin/env bash
# Times fnmatch over a large list of names with a dozen typical patterns:
# the host C library's fnmatch, our matcher compiled natively, and our
# matcher in the Windows build under Wine.  Usage: bash bench/fnmatch.sh
# Needs hyperfine, g++ and python3.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/bench-env.sh"

# 100000 names in the shapes of a source tree.
python3 - "$work/names.txt" <<'PY'
import random, sys
random.seed(7)
exts = ['c', 'h', 'o', 'txt', 'cpp', 'tar.gz', 'md', 'so.1', 'C', 'H']
dirs = ['src', 'include', 'lib', 'doc', 'tests', 'build/obj']
with open(sys.argv[1], 'w') as f:
    for i in range(100000):
        r = random.random()
        if r < 0.05:
            name = '.' + random.choice(['profile', 'cache', 'x.c', 'git'])
        elif r < 0.10:
            name = 'README' + random.choice(['', '.md', '.txt'])
        else:
            stem = ''.join(random.choice('abcdefghijklmnopqrstuvwxyz_0123456789')
                           for _ in range(random.randint(1, 12)))
            name = stem + '.' + random.choice(exts)
        if random.random() < 0.3:
            name = random.choice(dirs) + '/' + name
        f.write(name + '\n')
PY

PATTERNS=('*.c' '*.[ch]' '*.@(c|h)' 'a*' '*test*' '[a-m]*.txt' '?????' '*.tar.gz'
          '*[0-9]*' '!(*.o)' '*/include/*' 'README*')
REPS=${REPS:-5}

# Our headers for the native build of the matcher, beside the host's own.
mkdir -p "$work/inc/rt"
cp "$ROOT/runtime/include/ctype.h" "$ROOT/runtime/include/fnmatch.h" \
   "$ROOT/runtime/include/locale.h" "$work/inc/"
cp "$ROOT/runtime/include/rt/cdefs.h" "$ROOT/runtime/include/rt/pattern.h" \
   "$ROOT/runtime/include/rt/locale.h" "$work/inc/rt/"
g++ -O2 -o "$work/host_glibc" -x c++ "$ROOT/bench/fnmatch_driver.cpp" -D_GNU_SOURCE
g++ -O2 -std=c++17 -I "$work/inc" -o "$work/host_ours" "$ROOT/bench/fnmatch_driver.cpp" \
    "$ROOT/runtime/pattern/pattern_match.cpp" "$ROOT/runtime/locale/ctype.cpp" \
    "$ROOT/runtime/locale/classes.cpp"
WIN_EXE="$ZQV_BUILD/tools/fnmatchbench.exe"

# The three must agree on every count (our matcher folds case unless DUALCASE is set).
export DUALCASE=1
"$work/host_glibc" "$work/names.txt" 1 "${PATTERNS[@]}" > "$work/glibc.out"
"$work/host_ours" "$work/names.txt" 1 "${PATTERNS[@]}" > "$work/ours.out"
# Windows programs expand unquoted wildcard words at start-up: the patterns
# go to the Windows build in single quotes.
WPATTERNS=()
for p in "${PATTERNS[@]}"; do WPATTERNS+=("'$p'"); done
wine "$WIN_EXE" "$(winepath -w "$work/names.txt")" 1 "${WPATTERNS[@]}" | tr -d '\r' > "$work/win.out"
paste "$work/glibc.out" "$work/ours.out" "$work/win.out"
if ! cmp -s "$work/glibc.out" "$work/ours.out" || ! cmp -s "$work/ours.out" "$work/win.out"; then
    echo "fnmatch.sh: the matchers disagree" >&2
fi

q() { printf "'%s' " "$@"; }
qw() { printf "\"'%s'\" " "$@"; }
WNAMES=$(winepath -w "$work/names.txt")
hyperfine -N --warmup 1 --runs "${RUNS:-5}" \
    -n glibc "$work/host_glibc $work/names.txt $REPS $(q "${PATTERNS[@]}")" \
    -n ours-native "$work/host_ours $work/names.txt $REPS $(q "${PATTERNS[@]}")" \
    -n ours-wine "wine $WIN_EXE '$WNAMES' $REPS $(qw "${PATTERNS[@]}")"
