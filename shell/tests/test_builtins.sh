#!/usr/bin/env bash
# The built-in commands as users run them: each case file of builtins/ is
# one built-in, run through the driver that calls the handlers.
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
find . -mindepth 1 -delete
source "$ZQV_SRC/tests/support/script-check.sh"
source "$ZQV_SRC/tests/support/run.sh"

for cases in "$ZQV_SRC"/shell/tests/builtins/*.cases; do
    run_cases "$cases" "$ZQV_TESTS/shbuiltin.exe"
done

# A write to standard output that fails makes printf fail, after its
# message, as it does print.
wine "$ZQV_TOOLS/wl.exe" -s status "$ZQV_TESTS/shbuiltin.exe" printf 'hello\n' >/dev/full 2>full.err
check "printf to a full device" "$(cat status):$(tr -d '\r' <full.err | grep -v '^wine: Read')" \
      "0x00000001:writing: Disk full. "

# pwd prints PWD, which starts as the directory the shell began in and
# follows cd.
mkdir -p place/inner
run "$ZQV_TESTS/shbuiltin.exe" /dev/null pwd
check "pwd prints the starting directory" "$st:$out" "0x00000000:Z:$PWD"
run "$ZQV_TESTS/shbuiltin.exe" /dev/null cd place/inner \; cd .. \; pwd
check "pwd after cd" "$st:$out" "0x00000000:Z:$PWD/place"

# File tests over fixtures with the Windows attributes that stat reports in
# mode bits: read-only as no write bit, hidden as set-user-id, system as
# set-group-id, archive (every file Wine makes, never a directory) as sticky.
mkdir attrs && cd attrs
printf x > plain
: > empty
for f in readonly hidden system; do printf x > $f; done
wine attrib +r readonly >/dev/null 2>&1
wine attrib +h hidden >/dev/null 2>&1
wine attrib +s system >/dev/null 2>&1
mkdir dir
file_test() {   # operator file want-status
    run "$ZQV_TESTS/shbuiltin.exe" /dev/null test "$1" "$2"
    check "test $1 $2" "$st$err" "0x0000000$3"
}
while read -r op yes no; do
    file_test "$op" "$yes" 0
    file_test "$op" "$no" 1
done <<'TABLE'
-e plain missing
-a dir missing
-f plain dir
-d dir plain
-r readonly missing
-w plain readonly
-s plain empty
-u hidden plain
-g system plain
-k plain dir
-O plain missing
-G plain missing
TABLE
for op in -c -b -p -S -h -L; do
    file_test "$op" plain 1
done
cd ..

# uname as on Windows NT 4.0 and Windows 95: Wine gives each program name
# its own Windows version.
source "$ZQV_SRC/tests/support/unit-run.sh"
uname_as() {   # version name: the driver as name.exe under that version
    cp "$ZQV_TESTS/shbuiltin.exe" "$2.exe"
    wine reg add "HKCU\\Software\\Wine\\AppDefaults\\$2.exe" /v Version /d "$1" /f >/dev/null 2>&1
}
uname_as nt40 uname_nt40
uname_as win95 uname_win95
run ./uname_nt40.exe /dev/null uname -a
[[ $out =~ ^Windows_NT\ [^\ ]+\ 4\ 00\ [0-9]+$ ]] && got=ok || got="$st:$out:$err"
check "uname -a on Windows NT 4.0" "$got" ok
run ./uname_nt40.exe /dev/null uname -rv
check "uname -rv on Windows NT 4.0" "$st:$out" "0x00000000:4 00"
run ./uname_win95.exe /dev/null uname
check "uname on Windows 95" "$st:$out" "0x00000000:Windows_95"
run ./uname_win95.exe /dev/null uname -srv
check "uname -srv on Windows 95" "$st:$out" "0x00000000:Windows_95 4 00"
run ./uname_win95.exe /dev/null uname -n
check "uname -n is the computer name" "$st:$out" "0x00000000:$(wine hostname 2>/dev/null | tr -d '\r')"
win95_forget uname_nt40
win95_forget uname_win95

check_summary
