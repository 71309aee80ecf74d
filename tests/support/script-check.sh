# Sourced by script tests that compare what they got with what they want:
# check counts each case, check_summary prints the closing line and fails
# the script when any case failed.  A failure shows both values quoted, so
# that a stray CR or blank is visible.
pass=0 fail=0
check() {   # name got want
    if [ "$2" = "$3" ]; then
        pass=$((pass + 1))
    else
        fail=$((fail + 1))
        printf 'FAIL %s\n got: %q\nwant: %q\n' "$1" "$2" "$3"
    fi
}
check_summary() {
    echo "$pass passed, $fail failed"
    [ "$fail" = 0 ]
}
# timed_out WHAT: a failed check for a wait that ran out, said as such, so
# that the later checks' failures are not taken for the fault.
timed_out() {
    fail=$((fail + 1))
    printf 'FAIL timed out waiting for %s\n' "$1"
}
# wait_until SECONDS WHAT COMMAND...: runs COMMAND every tenth of a second
# until it succeeds; when SECONDS pass first, timed_out WHAT and status 1.
wait_until() {
    local tenths=$(($1 * 10)) what=$2 i
    shift 2
    for ((i = 0; i < tenths; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    timed_out "$what"
    return 1
}
