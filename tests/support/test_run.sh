#!/usr/bin/env bash
# The black-box case runner itself: a case file that passes, one whose
# programs answer otherwise than it says, and broken case files, each run
# in a subshell of its own; the runner must count and name every fault.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
find . -mindepth 1 -delete
source "$ZQV_SRC/tests/support/script-check.sh"
cp "$ZQV_TOOLS/showargs.exe" "$ZQV_TOOLS/exitwith.exe" .
printf abc > abc
# A catalogue that names standard input otherwise: its use shows that a
# case's environment reached the program.
python3 "$ZQV_SRC/runtime/message/testdata/make_catalogue.py" "$ZQV_SRC/tests/install/fr.msg" zqv.cat

# cases FILE [PROGRAM]: runs the file with a fresh count; prints the
# runner's lines and then "PASS FAIL".
cases() {
    (
        source "$ZQV_SRC/tests/support/script-check.sh"
        source "$ZQV_SRC/tests/support/run.sh"
        run_cases "$@"
        echo "$pass $fail"
    )
}

cat > good.cases <<'CASES'
# Every keyword once.
case a literal command line
prog ./showargs.exe
args "a b"  c
out 3
out [.\\showargs.exe]
out [a b]
out [c]

case standard input as lines, CR LF folded, \c
in abc\c
out 1219131554\t3

case standard input from a file; several args lines
stdin abc
args -r
args -c
out 38712\t3

case fixtures, an error pattern and a status
file made.txt 123456789\c
file sub/none
args made.txt sub/none nothing.txt
out 930766865\t9\tmade.txt
out 4294967295\t0\tsub/none
err ^cksum: input file "nothing\.txt": 
err txt
status 1

case environment entries, one replacing an inherited one
env NLSPATH=%N.cat
env LANG=fr
args -
out 4294967295\t0\t[entree standard]

case a full exit code in hexadecimal
prog ./exitwith.exe
args -crash
err .*
status 0xC0000005
CASES
out=$(LANG=C.UTF-8 cases good.cases cksum)
check "a passing file: no failure" "$(tail -n 1 <<<"$out")" "19 0"
check "a passing file prints only the count" "$(sed '$d' <<<"$out" | grep -c FAIL)" 0

# Each aspect that differs fails on its own and says so.
cat > wrong.cases <<'CASES'
case wrong output
in abc\c
out 1219131554\t4

case missing newline
in abc\c
out 1219131554\t3\c

case unexpected error text
args nothing.txt
status 1

case wrong status
args abc
out 1219131554\t3\tabc
status 3
CASES
out=$(cases wrong.cases cksum)
check "differences: counts" "$(tail -n 1 <<<"$out")" "8 4"
for name in "wrong output: stdout" "missing newline: stdout" "unexpected error text: stderr" \
            "wrong status: status"; do
    check "reported: $name" "$(grep -c "^FAIL $name\$" <<<"$out")" 1
done

# Broken case files: each fault is a failure with the file's line.
cat > broken.cases <<'CASES'
args before any case
case
case a case with faults
frobnicate 1
status two
env NOEQUALS
out 4294967295\t0
CASES
out=$(cases broken.cases cksum)
check "broken: the case still runs, each fault fails" "$(tail -n 1 <<<"$out")" "3 5"
for want in 'broken.cases:1: "args" outside a case' 'broken.cases:2: a case needs a name' \
            'broken.cases:4: unknown keyword "frobnicate"' \
            'broken.cases:5: status wants a number, not "two"' 'broken.cases:6: env wants NAME=value'; do
    check "reported: $want" "$(grep -c -F "FAIL $want" <<<"$out")" 1
done
# RUN_CASE_AFTER runs after each case, with its name.
after_each() { echo "after [$1]"; }
out=$(RUN_CASE_AFTER=after_each cases good.cases cksum)
check "RUN_CASE_AFTER after every case, in order" "$(grep '^after ' <<<"$out")" "$(sed -n 's/^case \(.*\)/after [\1]/p' good.cases)"
out=$(cases no-such.cases cksum)
check "a missing case file fails" "$(tail -n 1 <<<"$out")" "0 1"
out=$(printf 'case no program\n' > noprog.cases; cases noprog.cases)
check "a case without a program fails" "$(tail -n 1 <<<"$out")" "0 1"

# run: out_all keeps the final newline that out drops; Wine's note about
# the device under Z: is left out of err; a program that never ends is
# stopped after RUN_TIMEOUT seconds with the status "none".
source "$ZQV_SRC/tests/support/run.sh"
run ./showargs.exe abc x
check "run: out without the final newline" "$out" "$(printf '2\n[./showargs.exe]\n[x]')"
check "run: out_all with it" "$out_all" "$out"$'\n'
check "run: status" "$st" 0x00000000
printf 'wine: Read access denied for device L"\\\\??\\\\Z:\\\\", FS volume label and serial are not available.\r\nprog: text\r\n' > note.raw
check "run: Wine's device note is no output" "$(run_err_text note.raw)" "prog: text"
mkfifo never
exec 4<>never
started=$SECONDS
RUN_TIMEOUT=3 run cksum /dev/fd/4
check "run: a program that never ends is stopped" "$st/$([ $((SECONDS - started)) -lt 30 ] && echo soon)" none/soon
exec 4>&-

check_summary
