#!/usr/bin/env bash
# ed and red as users run them: tables of cases (commands from a file, and
# through a pipe, which counts as interactive), written bytes, long lines,
# the encryption round trip through the test crypt, command pipes, the
# scratch file, and GNU ed as an oracle where the two agree.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
# The scratch directory is kept between runs: start from an empty one.
find . -mindepth 1 -delete
source "$ZQV_SRC/tests/support/script-check.sh"
source "$ZQV_SRC/tests/support/run.sh"
cases=$ZQV_SRC/ed/tests

# Fixtures.
seq 1 500000 > lines500000
seq 1 500001 > lines500001
seq 1 5000 > lines5000
aaa() { head -c "$1" /dev/zero | tr '\0' a; }
aaa 1100 > long1100; echo >> long1100
{ for i in 1 2 3; do aaa 700; echo; done; } > long700
{ aaa 2048; echo; echo next; } > long2048
{ aaa 3000; echo; } > long3000
{ aaa 2100; echo; } > long.in
printf 'a\r\nb\r\n' > crlf
# Text lines longer than a line holds, and a command line at its limit.
{ echo a; aaa 2100; echo; head -c 2048 /dev/zero | tr '\0' b; echo; echo 1d; echo .
  printf '$=\n3s/^a\\{52\\}$/ok/p\n5p\n4s/b*/x/p\n'; } > textlong.in
printf 'a\nx\0y\n1d\n.\n,p\n' > textnul.in
{ printf '1s/one/'; aaa 2039; printf '/\n1s/^a*$/ok/p\n'; } > cmd2047.in

# Every case leaves the scratch folder empty: the scratch file goes with ed.
mkdir scratch
printf 'TMPDIR=%s\n' "$(run_windows_path "$PWD/scratch")" > scratch.env
scratch_empty() {
    check "$1: scratch file removed" "$(ls -A scratch)" ""
}
export RUN_ENV=$PWD/scratch.env
RUN_CASE_AFTER=scratch_empty

for area in protocol address subst commands files; do
    run_cases "$cases/$area.cases" ed
done
RUN_STDIN_PIPE=1 run_cases "$cases/pipe.cases" ed
RUN_STDIN_PIPE=1 run_cases "$cases/red.cases" ed
unset RUN_CASE_AFTER

# A file that cannot be read on start-up: "?" and the system's text in
# help mode; through a pipe, editing goes on with the name remembered.
printf 'a\ntext\n.\nw\nq\n' > new.in
cat new.in | { timeout 60 wine "$ZQV_TOOLS/wl.exe" -s status "$ZQV_BIN/ed.exe" -s -H new >out.raw 2>err.raw; }
out=$(tr -d '\r' < out.raw)
check "missing file on start-up" "$([[ $out =~ ^\?$'\n'File\ new:\ .+ ]] && echo reported)" reported
check "missing file on start-up: status" "$(cat status)" 0x00000001
check "missing file on start-up: name kept" "$(tr -d '\r' < new)" text

# Written files end lines in CR LF, or in a bare LF with -T or -r.
printf 'one\ntwo\n' > plain
printf 'w crlf\nq\n' > write.in
run ed write.in -s plain
check "w writes CR LF" "$(od -An -c crlf | tr -s ' ')" "$(printf 'one\r\ntwo\r\n' | od -An -c | tr -s ' ')"
for opt in -T -r; do
    printf 'w bare%s\nq\n' "$opt" > write.in
    run ed write.in -s "$opt" plain
    check "w with $opt writes LF" "$(od -An -c "bare$opt" | tr -s ' ')" "$(od -An -c plain | tr -s ' ')"
done

# A line of 2048 bytes reads and writes back whole; one of 3000 comes back
# as its first 2048.
printf 'w back2048\nq\n' > write.in
run ed write.in -s -T long2048
check "2048-byte line round trip" "$(cmp long2048 back2048 && echo same)" same
printf 'w back3000\nq\n' > write.in
run ed write.in -s -T long3000
check "3000-byte line written as 2048" "$(wc -c < back3000)" 2049

# Commands through a pipe: the system's own cksum reads what w !cmd writes
# and its output is what r !cmd reads.
printf 'PATH=%s\nSHELL=C:\\windows\\system32\\cmd.exe\n' "$(run_windows_path "$ZQV_BIN")" > pipes.env
printf 'one\ntwo\n' > two
printf 'w !cksum\nr !cksum two\n$p\nq\n' > pipes.in
RUN_ENV=$PWD/pipes.env run ed pipes.in -s two
want_w=$(printf 'one\r\ntwo\r\n' | cksum | awk '{ print $1 "\t" $2 }')
want_r=$(cksum two | awk '{ print $1 "\t" $2 "\ttwo" }')
check "w !cksum status" "$st" 0x00000000
check "w !cksum and r !cksum" "$out" "$want_w"$'\n'"$want_r"

# GNU ed as the oracle: the same scripts, the same output and file.  The
# deliberate differences stay out of the table: "\." in text input enters
# a "." here (GNU keeps the backslash); -s suppresses the unsaved-buffer
# warning here; the "l" width and the byte counts of files with CR LF.
oracle=(
    ',p'
    '2;+2p'
    '/f/p|?e?p|//p'
    '$-3,$-1n'
    'ka|3,4m0|'"'"'ap|,p'
    '2,3t5|,p'
    'g/e/s//E/|,p'
    'v/e/d|,p'
    'g/o/s/o/0/g\|p'
    '2s/\(t\)\(w\)/\2\1&/p'
    ',s/e/X/2|,p'
    '1,3j|,p|u|,p|u|,p'
    '5,$c|.|p'
    '2,4d|.=|p'
    '0a|top|.|1,2p'
    '1,2c|changed|.|,n'
    'g/i/m0|,p'
    '2,3m5|.=|,p'
    '7,$m1|.=|,p'
    '3,4t0|.=|2,5t$|.=|,p'
    'v/n/t$|,p'
    '$r lines5000|$-2,$p|g/^4/d|=|w result'
    'g/e/s/e/[&&]/g|w result'
)
for script in "${oracle[@]}"; do
    printf '%s\nQ\n' "$script" | tr '|' '\n' > oracle.in
    printf 'one\ntwo\nthree\nfour\nfive\nsix\nseven\neight\nnine\nten\n' > o.txt
    rm -f result
    ed -s o.txt < oracle.in > gnu.out 2>&1
    gnu_result=$(cat result 2>/dev/null)
    printf 'one\ntwo\nthree\nfour\nfive\nsix\nseven\neight\nnine\nten\n' > o.txt
    rm -f result
    run ed oracle.in -s -T o.txt
    check "oracle: $script" "$out" "$(sed -n 'p' gnu.out)"
    check "oracle: $script: file" "$(cat result 2>/dev/null)" "$gnu_result"
done

# w !cmd leaves no remembered name behind: a later w must name a file.
printf 'a\nx\n.\nw !cksum\nw\nq\n' > pipename.in
RUN_ENV=$PWD/pipes.env run ed pipename.in -s -H
check "w !cmd is not remembered" "$(printf '%s' "$out" | tail -2)" "?"$'\n'"No remembered file name"

# A command that reads nothing: the write fails with "?" instead of ending
# ed through SIGPIPE (status 0x10d) with the buffer unsaved.
printf 'w !exit 0\nq\n' > nopipe.in
RUN_ENV=$PWD/pipes.env run ed nopipe.in -s lines5000
check "w !cmd that reads nothing" "$out/$st" "?/0x00000001"

# The scratch file goes also when ed is killed.  Its input is a pipe held
# open by this script, so that ed waits for a command meanwhile.
mkdir killed
printf 'TMPDIR=%s\n' "$(run_windows_path "$PWD/killed")" > killed.env
mkfifo hold
wine "$ZQV_TOOLS/wl.exe" -E -e killed.env "$ZQV_BIN/ed.exe" plain <hold >/dev/null 2>&1 &
exec 8>hold
for i in $(seq 1 100); do [ -n "$(ls -A killed)" ] && break; sleep 0.1; done
check "killed: scratch file made" "$(ls -A killed | wc -l)" 1
# ed's own process (its command line, unlike wl's, begins with its path).
ed_pid=$(pgrep -af 'ed\.exe plain' | grep -v 'wl\.exe' | awk 'NR == 1 { print $1 }')
[ -n "$ed_pid" ] && kill -9 "$ed_pid"
for i in $(seq 1 50); do [ -z "$(ls -A killed)" ] && break; sleep 0.1; done
check "killed: scratch file removed" "$(ls -A killed)" ""
exec 8>&-
wait

# Encryption and interrupts, on a console.
source "$cases/crypt-console.sh"

check_summary
