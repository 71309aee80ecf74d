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
