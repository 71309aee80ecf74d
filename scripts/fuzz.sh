#!/usr/bin/env bash
# Fuzzing of the modules that include no windows.h, built natively with
# clang, libFuzzer, ASan and UBSan (tests/fuzz/CMakeLists.txt) into
# build/fuzz.
#
#   scripts/fuzz.sh [--time SECONDS] [--jobs N] [--keep-going] [TARGET...]
#       fuzzes each target (all by default) for SECONDS (default 60), N at
#       a time (default 4), starting from its kept inputs in
#       tests/fuzz/corpus/TARGET, which is then rewritten as a minimal set
#       of passing inputs covering what it and the run reached (files named
#       regress-* stay as they are); crashes, timeouts and leaks
#       are left in build/fuzz/findings/TARGET.  A target stops at its
#       first finding unless --keep-going is given.
#   scripts/fuzz.sh --replay [TARGET...]
#       builds and runs every target over its kept inputs once; fails when
#       any input fails.  This is what the test suite runs.
#   scripts/fuzz.sh --list
#
# An input that runs longer than the time limit (default 3 s, --timeout)
# counts as a failure, so exponential cases are found as such.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SRC=$ROOT/tests/fuzz
OUT=${ZQV_BUILD:-$ROOT/build}/fuzz
mode=fuzz seconds=60 jobs=4 timeout=3 keep_going=
targets=()
while [ $# -gt 0 ]; do
    case $1 in
    --replay) mode=replay ;;
    --list) mode=list ;;
    --time) seconds=$2; shift ;;
    --jobs) jobs=$2; shift ;;
    --timeout) timeout=$2; shift ;;
    --keep-going) keep_going="-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1" ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1") ;;
    esac
    shift
done

all=$(sed -n 's/^fuzz_target(\([a-z0-9_]*\) .*/\1/p' "$SRC/CMakeLists.txt")
if [ "$mode" = list ]; then
    echo "$all"
    exit 0
fi
[ ${#targets[@]} -gt 0 ] || read -r -a targets <<< "$(echo $all)"
for t in "${targets[@]}"; do
    grep -qx "$t" <<< "$all" || { echo "fuzz.sh: no target $t (fuzz.sh --list)" >&2; exit 2; }
done

command -v clang++ >/dev/null || { echo "fuzz.sh: clang++ is missing (scripts/setup.sh installs it)" >&2; exit 2; }
# Configured every time: a target added since the last run has no rule in
# the old makefiles, and asking make for it by name would not re-run cmake.
CXX=clang++ cmake -S "$SRC" -B "$OUT" -DCMAKE_BUILD_TYPE=None >/dev/null
cmake --build "$OUT" -j "$(nproc)" -- --no-print-directory $(printf 'fuzz_%s ' "${targets[@]}") >/dev/null

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

if [ "$mode" = replay ]; then
    passed=0 failed=0
    for t in "${targets[@]}"; do
        corpus=$SRC/corpus/$t
        files=()
        [ -d "$corpus" ] && mapfile -t files < <(find "$corpus" -type f | sort)
        if [ ${#files[@]} -eq 0 ]; then
            echo "FAIL $t: no kept inputs in tests/fuzz/corpus/$t"
            failed=$((failed + 1))
            continue
        fi
        log=$OUT/replay-$t.log
        if "$OUT/fuzz_$t" -timeout="$timeout" -rss_limit_mb=2048 "${files[@]}" >"$log" 2>&1; then
            echo "ok   $t: ${#files[@]} inputs"
            passed=$((passed + 1))
        else
            input=$(sed -n 's/^Running: //p' "$log" | tail -1)
            echo "FAIL $t: ${input#$ROOT/}: $(grep -m1 -E 'runtime error|FAILURE|ERROR' "$log" || echo "exit status")"
            # What the sanitizer or the harness said about that input.
            sed -n '/^Running: /h; /^Running: /!H; ${x; p}' "$log" | head -n 30
            failed=$((failed + 1))
        fi
    done
    echo "$passed passed, $failed failed"
    [ "$failed" = 0 ]
    exit
fi

run_one() {
    local t=$1 work=$OUT/work/$1 findings=$OUT/findings/$1 corpus=$SRC/corpus/$1
    mkdir -p "$work" "$findings" "$corpus"
    "$OUT/fuzz_$t" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 \
        -max_len=4096 -print_final_stats=1 -artifact_prefix="$findings/" $keep_going \
        "$work" "$corpus" >"$OUT/fuzz-$t.log" 2>&1 || true
    # The kept inputs become a small set that reaches every edge the old
    # set and this run reached, of inputs that pass in under a second
    # (the suite replays them); regress-* files are kept as they are.
    local fresh=$OUT/kept/$t
    rm -rf "$fresh" "$fresh"-*
    mkdir -p "$fresh"
    find "$corpus" -type f -name 'regress-*' -exec cp {} "$fresh" \;
    # Inputs that take longer are left beside it, not in the current directory.
    if "$OUT/fuzz_$t" -set_cover_merge=1 -use_counters=0 -timeout=1 -rss_limit_mb=2048 \
        -artifact_prefix="$fresh-" "$fresh" "$corpus" "$work" \
        >"$OUT/merge-$t.log" 2>&1 && [ -n "$(ls -A "$fresh")" ]; then
        find "$corpus" -type f -delete
        cp "$fresh"/* "$corpus"/
    fi
    local execs cov found
    execs=$(grep -aoE '^#[0-9]+' "$OUT/fuzz-$t.log" | tail -1)
    cov=$(grep -o 'cov: [0-9]*' "$OUT/fuzz-$t.log" | tail -1)
    found=$(find "$findings" -type f | wc -l)
    echo "$t: ${execs#\#} runs, ${cov:-cov: ?}, $(find "$corpus" -type f | wc -l) kept, $found findings in $findings"
}
export -f run_one
export OUT SRC seconds timeout keep_going
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'
