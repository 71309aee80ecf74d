#!/usr/bin/env bash
# The command history of sh -i on piped input with a fixture HISTFILE: the
# file's bytes, fc -l ranges, fc -s and r, two shells sharing one file, and
# the trim of a login shell.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
find . -mindepth 1 -delete
source "$ZQV_SRC/tests/support/script-check.sh"
source "$ZQV_SRC/tests/support/run.sh"
mkdir tmp
printf 'HISTFILE=hist\nTMPDIR=tmp\nHOME=.\n' > hist.env
RUN_ENV=hist.env

# Records as the shell writes them: each text and a NUL.
records() {
    local r
    for r in "$@"; do printf '%s\n\0' "$r"; done
}
bytes() { od -An -c "$1" | tr -s ' \n' ' '; }
sh_input() { printf '%s\n' "$@" > in; run sh in -i; }

# The file's bytes: lines with their newline, one NUL a record; a
# definition typed at the prompt is one record of its own lines.
rm -f hist
sh_input 'echo a' 'f() {' 'echo in f' '}' 'f'
check "bytes: output" "$out" $'a\nin f'
check "bytes: file" "$(bytes hist)" "$(records 'echo a' $'f() {\necho in f\n}' f > want; bytes want)"

# HISTCMD is the number the command being run got.
rm -f hist
sh_input 'echo $HISTCMD' 'echo $HISTCMD'
check "HISTCMD" "$out" $'1\n2'

# fc -l over a fixture of ten records: the defaults, relative numbers,
# reversal, numbers without their numbers, the clamps and a failed lookup.
fixture() { records c1 c2 c3 c4 c5 c6 c7 c8 c9 c10 > hist; }
list_cases=(
    'fc -l 1 3|1\tc1\n2\tc2\n3\tc3\n'
    'fc -ln 2 3|\tc2\n\tc3\n'
    'fc -l 3 1|3\tc3\n2\tc2\n1\tc1\n'
    'fc -lr 9|11\tfc -lr 9\n10\tc10\n9\tc9\n'
    'fc -l -2|9\tc9\n10\tc10\n11\tfc -l -2\n'
    'fc -l -3 -2|8\tc8\n9\tc9\n'
    'fc -l 99999|10\tc10\n11\tfc -l 99999\n'
    'fc -l c9|9\tc9\n10\tc10\n11\tfc -l c9\n'
    'history 10|10\tc10\n11\thistory 10\n'
)
for c in "${list_cases[@]}"; do
    fixture
    sh_input "${c%%|*}"
    check "${c%%|*}" "$out_all" "$(printf "${c#*|}")"$'\n'
done
fixture
sh_input 'fc -l' 'echo $?'
check "fc -l: the last 16 records with itself" "$(printf '%s\n' "$out" | head -1; printf '%s\n' "$out" | tail -2)" \
      $'1\tc1\n11\tfc -l\n0'
fixture
sh_input 'fc -l nosuch' 'echo $?'
check "fc -l nosuch: output" "$out" "1"
check "fc -l nosuch: message" "$([[ $err == *'no command matches "nosuch"'* ]] && echo yes)" yes

# fc -s and r: the command echoed to standard error and run, with old=new
# applied once; the re-run command enters the history in place of r.
rm -f hist
sh_input 'echo one one' 'r' 'r one=two' 'fc -s ech' 'echo more' 'r e' 'fc -ln 1 99'
check "r: output" "$out" $'one one\none one\ntwo one\ntwo one\nmore\nmore\n\techo one one\n\techo one one\n\techo two one\n\techo two one\n\techo more\n\techo more'
check "r: echoed" "$(printf '%s' "$err" | grep -c '^.*echo ')" 4

# The fc file lies in a private directory: a planted file of that name in
# TMPDIR is never run, and nothing is left behind.
rm -f hist
printf 'echo planted\n' > tmp/sh1
sh_input 'echo mine' 'FCEDIT=: fc' 'echo $?'
check "fc with an editor: re-run" "$out" $'mine\nmine\n0'
rm -f tmp/sh1
check "fc: no temporary files left" "$(ls -A tmp)" ""

# Two shells appending to one file at once lose nothing.
rm -f hist
for s in a b; do
    for i in $(seq 1 25); do echo "echo $s$i"; done > in.$s
done
RUN_TIMEOUT=60 timeout 90 wine "$ZQV_TOOLS/wl.exe" -E -e hist.env "$ZQV_BIN/sh.exe" -i < in.a > out.a 2>/dev/null &
RUN_TIMEOUT=60 timeout 90 wine "$ZQV_TOOLS/wl.exe" -E -e hist.env "$ZQV_BIN/sh.exe" -i < in.b > out.b 2>/dev/null &
wait
check "shared: records" "$(tr '\0' '\n' < hist | grep -c .)" 50
check "shared: every command" "$(tr '\0' '\n' < hist | grep . | sort | tr '\n' ' ')" \
      "$(cat in.a in.b | sort | tr '\n' ' ')"

# Each sees the other's records after its next command: the second shell
# runs while the first waits on its input.
rm -f hist
mkfifo feed
timeout 90 wine "$ZQV_TOOLS/wl.exe" -E -e hist.env "$ZQV_BIN/sh.exe" -i < feed > out.first 2>/dev/null &
first=$!
exec 7>feed
echo 'echo first' >&7
wait_until 30 "the first shell's record in the history file" test -s hist
sh_input 'echo second' 'fc -ln 1 2'
check "shared: the second sees the first" "$out" $'second\n\techo first\n\techo second'
echo 'echo again' >&7
echo 'fc -ln 1 4' >&7
exec 7>&-
wait $first
check "shared: the first sees the second" "$(tr -d '\r' < out.first)" \
      $'first\nagain\n\techo first\n\techo second\n\tfc -ln 1 2\n\techo again'

# A login shell trims a full history to HISTSIZE - 1 records, the newest
# not carried over; a history that is not full stays as it is.
# ROOTDIR keeps the system's /etc/profile out of the login shell.
printf 'HISTFILE=hist\nTMPDIR=tmp\nHOME=.\nHISTSIZE=3\nROOTDIR=.\n' > trim.env
RUN_ENV=trim.env
records c1 c2 c3 c4 c5 > hist
printf 'fc -ln 1 9\n' > in
run sh in -o login -i
check "trim: listing" "$out" $'\tc3\n\tc4'
check "trim: file" "$(bytes hist)" "$(records c3 c4 'fc -ln 1 9' > want; bytes want)"
records c1 c2 > hist
run sh in -o login -i
check "trim: not full" "$out" $'\tc1\n\tc2'
RUN_ENV=hist.env

check_summary
